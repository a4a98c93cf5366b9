#pragma once
/// Esterel and light Esterel translation helpers (library wf_model_translate).
/// The translations themselves are members of `vorn_tpen_fichier` and of the
/// records: `put_strl5`, `put_le`.

#include "model/records.h"
#include "util/string_type.h"

/// The Esterel expression of a receptivity: "#" becomes "immediate ", a
/// leading "<priority>" prefix is dropped, a text with and/or/not is put in
/// brackets, and "1" becomes "tick".
String strl5_recept(const String& receptivite);

/// The transition table the priority comparison reads; `sort_transitions_list`
/// sets it (and `nbr_transitions_prio`) for the time of its sort.
extern const vorn_tpen_transition* table_transitions_prio;
/// Number of transitions in `table_transitions_prio`; identifiers outside it
/// count as priority -1.
extern int nbr_transitions_prio;

/// True when transition a sorts before b: a has a priority other than -1 and
/// b has -1 or a larger one.
bool compare_prio(int a, int b);

/// True when the receptivity is a data expression for light Esterel: it holds
/// "#", "<", ">", "<=", ">=", "==" or "!=".
bool data_LE_expression(const String& texte);

/// Receives the translators' warnings (a missing initial transition).
using translation_warning_handler = void (*)(const String& text);

/// Sends the warnings to `handler` instead of a message box; null restores the
/// message box (standard error without a display). Returns the previous one.
translation_warning_handler set_translation_warning_handler(translation_warning_handler handler);
