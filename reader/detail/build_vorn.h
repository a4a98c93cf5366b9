#pragma once
// What the grammar's actions call: conversions of token texts, record builders
// and the hand-over of the parsed tables to the model. Builders take ownership
// of the heap values the grammar hands them (null standing for an empty value).

#include <list>
#include <string_view>
#include <utility>

#include "model/declarations.h"
#include "model/records.h"
#include "util/string_type.h"

/// Text of the token just scanned, NUL bytes included.
std::string_view vorn_token_text();
/// A trace line of the current load, `prefix` then `text`, written when its trace flag is set.
void vorn_trace(std::string_view prefix, std::string_view text);
/// A trace line written whatever the flag.
void vorn_trace_always(std::string_view line);
/// Writes a grammar error message on the diagnostics stream.
void vorn_report_error(const char* message);

/// A NUMBER's value, saturated to the int range.
int vorn_int_value(std::string_view text);
/// A DNUMBER's value.
double vorn_real_value(std::string_view text);
/// Model kind of a numeric header: n + 1 for n > 0, n otherwise.
int vorn_numeric_model(std::string_view text);
/// A STRING's text without its quotes.
String* vorn_string_value(std::string_view text);

template <typename T> std::list<T>* vorn_list_of(T* first) {
    auto* list = new std::list<T>;
    list->push_back(std::move(*first));
    delete first;
    return list;
}

template <typename T> std::list<T>* vorn_append(std::list<T>* list, T* last) {
    list->push_back(std::move(*last));
    delete last;
    return list;
}

vorn_declaration_variables* vorn_make_variable(String* name, String* type);
/// Run whose string is split at its last "/" into path and file name.
vorn_declaration_progs* vorn_make_run_split(String* path_and_file, String* module);
vorn_declaration_progs* vorn_make_run(String* path, String* file, String* module,
                                      std::list<vorn_declaration_variables>* inputs,
                                      std::list<vorn_declaration_variables>* sensors,
                                      std::list<vorn_declaration_variables>* outputs);
vorn_declaration_functions* vorn_make_function(String* result, String* name,
                                               std::list<String>* arguments);
vorn_declaration_constants* vorn_make_constant(String* type, String* name,
                                               std::list<std::pair<int, String>>* values);
std::pair<int, String>* vorn_make_assign(int index, String* text);
/// A null initial name stands for "---".
vorn_declaration_pres* vorn_make_pre(String* prename, String* actualname, String* initialname);
vorn_run_instance* vorn_make_run_instance(int ident, String* renaming);
/// Appends a state entry; a null run stands for the short entry (no run, no actions),
/// otherwise the actions are those of the entry being read.
void vorn_add_state(int type, String* name, double x, double y, vorn_run_instance* run);
/// Empties the action identifiers of the entry being read.
void vorn_entry_actions_clear();
/// Appends an action identifier to the entry being read.
void vorn_entry_action(int action);
/// Empties the drawn points of the transition being read.
void vorn_entry_points_clear();
/// Appends a drawn point to the transition being read.
void vorn_entry_point(double x, double y);
/// Sets the receptivity of the transition being read from its quoted STRING.
void vorn_entry_receptivity(std::string_view quoted);
/// Appends a transition entry with the points, receptivity and actions read for it.
void vorn_add_transition(int source, int target, int type, double label_x, double label_y,
                         int priority);

/// The output names, for files whose header has no action section; says so on the diagnostics stream.
std::list<String>* vorn_actions_from_outputs(const std::list<vorn_declaration_variables>& outputs);
/// The header's declaration lists as the grammar hands them over; null stands for empty.
struct vorn_header_lists {
    std::list<String>* types = nullptr;
    std::list<vorn_declaration_variables>* inputs = nullptr;
    std::list<vorn_declaration_variables>* sensors = nullptr;
    std::list<vorn_declaration_variables>* outputs = nullptr;
    std::list<vorn_declaration_variables>* locals = nullptr;
    std::list<vorn_declaration_variables>* variables = nullptr;
    std::list<vorn_declaration_progs>* runs = nullptr;
    std::list<vorn_declaration_functions>* functions = nullptr;
    std::list<vorn_declaration_constants>* constants = nullptr;
    std::list<vorn_declaration_pres>* pres = nullptr;
    std::list<String>* actions = nullptr;
};
/// Creates the parser's model from the header, taking the name and the lists over.
void vorn_create_model(String* name, int kind, const vorn_header_lists& lists);
/// Hands the states read to the model.
void vorn_hand_states();
/// Hands the transitions read to the model.
void vorn_hand_transitions();
void vorn_set_encapsulation();
/// Computes the derived structure of the accepted model.
void vorn_finish_model();
