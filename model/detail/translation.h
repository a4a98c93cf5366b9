#pragma once
// Shared by the translators: how a piece that names something outside its
// table is reported before it is skipped.

#include <string>

#include "util/diagnostics.h"
#include "util/string_type.h"

namespace vorn_detail {

/// Shows a translator's warning: a message box, or the handler installed with
/// `set_translation_warning_handler` (wf_model_translate).
void translation_warning(const String& text);

/// One line on the diagnostics stream, for example
/// "Esterel: transition 3: action 9 out of range, skipped".
inline void report_skipped(const char* format, const String& subject, const char* what, long id) {
    walkforge::diagnostics() << format << ": " << subject << ": " << what << " " << id
                    << " out of range, skipped\n";
}

/// "transition 0->4", how a transition record names itself.
inline String transition_subject(int amont, int aval) {
    return "transition " + std::to_string(amont) + "->" + std::to_string(aval);
}

/// "state \"idle\"", how a state record names itself.
inline String state_subject(const String& nom) {
    return "state \"" + nom + "\"";
}

/// Whether i indexes a table of `count` entries.
template <class Count> bool in_range(long i, Count count) {
    return i >= 0 && i < static_cast<long>(count);
}

} // namespace vorn_detail
