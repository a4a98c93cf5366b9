// What the grammar's actions call.

#include "reader/detail/build_vorn.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <istream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "model/vorn_norm.h"
#include "reader/detail/vorn_parser.h"
#include "util/diagnostics.h"
#include "util/string_check.h"
#include "util/string_convert.h"
#include "util/string_edit.h"

using walkforge::diagnostics;

namespace {

template <typename T> T take(T* value) {
    std::unique_ptr<T> owned(value);
    return owned ? std::move(*owned) : T();
}

// A table of a million transitions touches tens of thousands of pages, and their
// faults took a quarter of such a load. Tables that grow past a huge page move to
// storage that asks for huge pages (where the system grants them on request) before
// anything touches it.
constexpr std::size_t huge_page = std::size_t{1} << 21;

template <typename T> void make_room(std::vector<T>& table, std::size_t first_capacity = 64) {
    if (table.size() < table.capacity())
        return;
    const std::size_t capacity =
        table.empty() ? std::max<std::size_t>(first_capacity, 64) : 2 * table.capacity();
    if (capacity * sizeof(T) < huge_page) {
        table.reserve(capacity);
        return;
    }
    std::vector<T> grown;
    try {
        grown.reserve(capacity);
    } catch (const std::exception&) {
        // Only a guess may ask for more than the system grants: the table then
        // starts small and doubles as it would without one.
        if (!table.empty())
            throw;
        table.reserve(64);
        return;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(grown.data());
    const std::uintptr_t first = (begin + huge_page - 1) / huge_page * huge_page;
    const std::uintptr_t end = begin + capacity * sizeof(T);
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    std::move(table.begin(), table.end(), std::back_inserter(grown));
    table.swap(grown);
}

// Room for the transitions that the rest of the text may hold, so that a big table
// is built where it stays instead of being moved at each doubling (which took time
// and held the old table beside the new). Written files spend well over this many
// bytes on a transition; pages never written are never given memory, and a table
// that outgrows the guess goes on doubling.
constexpr std::size_t min_transition_text = 32;

std::size_t transition_room_guess(const class_vorn_parser& parser) {
    if (parser.text == nullptr || parser.text_size == 0)
        return 0;
    // Asked of the buffer, which leaves the stream's state alone.
    std::streambuf* buffer = parser.text->rdbuf();
    if (buffer == nullptr)
        return 0;
    const std::streamoff read = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    if (read < 0 || static_cast<std::size_t>(read) >= parser.text_size)
        return 0;
    return (parser.text_size - static_cast<std::size_t>(read)) / min_transition_text;
}

} // namespace

std::string_view vorn_token_text() {
    const vornFlexLexer* lexer = pvorn_parser->lexer;
    return {lexer->YYText(), static_cast<std::size_t>(lexer->YYLeng())};
}

void vorn_trace(std::string_view prefix, std::string_view text) {
    vorn_trace_line(prefix, text, pvorn_parser->trace_flag, pvorn_parser->trace);
}

void vorn_trace_always(std::string_view line) {
    if (std::ostream* trace = pvorn_parser->trace) {
        trace->write(line.data(), static_cast<std::streamsize>(line.size()));
        trace->put('\n');
    }
}

void vorn_report_error(const char* message) {
    diagnostics() << message << '\n';
}

int vorn_int_value(std::string_view text) {
    // Beyond the int range a NUMBER saturates, which later checks report as a bad identifier.
    return read_int(text).value;
}

double vorn_real_value(std::string_view text) {
    // The scanner also accepts texts that Stod refuses ("3.", "05.5"): those get
    // the C library's reading instead of silently becoming 0.
    const String number(text);
    if (checkdouble(number, '.'))
        return Stod(number, '.');
    return std::strtod(number.c_str(), nullptr);
}

int vorn_numeric_model(std::string_view text) {
    const int n = vorn_int_value(text);
    if (n > 0 && n < INT_MAX)
        return n + 1;
    return n;
}

String* vorn_string_value(std::string_view quoted) {
    // A STRING token is quoted at both ends and holds no other quote.
    return new String(quoted.substr(1, quoted.size() - 2));
}

vorn_declaration_variables* vorn_make_variable(String* name, String* type) {
    return new vorn_declaration_variables(take(type), take(name));
}

vorn_declaration_progs* vorn_make_run_split(String* path_and_file, String* module) {
    const String whole = take(path_and_file);
    String file;
    const String path = last_record(whole, '/', file);
    const vorn_declaration_progs::variables none;
    return new vorn_declaration_progs(path, file, take(module), none, none, none);
}

vorn_declaration_progs* vorn_make_run(String* path, String* file, String* module,
                                      std::list<vorn_declaration_variables>* inputs,
                                      std::list<vorn_declaration_variables>* sensors,
                                      std::list<vorn_declaration_variables>* outputs) {
    return new vorn_declaration_progs(take(path), take(file), take(module), take(inputs),
                                      take(sensors), take(outputs));
}

vorn_declaration_functions* vorn_make_function(String* result, String* name,
                                               std::list<String>* arguments) {
    return new vorn_declaration_functions(take(result), take(name), take(arguments));
}

vorn_declaration_constants* vorn_make_constant(String* type, String* name,
                                               std::list<std::pair<int, String>>* values) {
    const String t = take(type);
    const String n = take(name);
    const auto v = take(values);
    return new vorn_declaration_constants(&t, &n, &v);
}

std::pair<int, String>* vorn_make_assign(int index, String* text) {
    return new std::pair<int, String>(index, take(text));
}

vorn_declaration_pres* vorn_make_pre(String* prename, String* actualname, String* initialname) {
    return new vorn_declaration_pres(take(prename), take(actualname),
                                     initialname ? take(initialname) : String("---"));
}

vorn_run_instance* vorn_make_run_instance(int ident, String* renaming) {
    return new vorn_run_instance(ident, take(renaming));
}

void vorn_add_state(int type, String* name, double x, double y, vorn_run_instance* run) {
    class_vorn_parser& parser = *pvorn_parser;
    make_room(parser.states);
    String n = take(name);
    if (run == nullptr) {
        parser.states.emplace_back(type, std::move(n), x, y, vorn_run_instance(),
                                   std::vector<int>());
        return;
    }
    parser.states.emplace_back(type, std::move(n), x, y, take(run),
                               std::vector<int>(parser.entry_actions));
}

void vorn_entry_actions_clear() {
    pvorn_parser->entry_actions.clear();
}

void vorn_entry_action(int action) {
    pvorn_parser->entry_actions.push_back(action);
}

void vorn_entry_points_clear() {
    pvorn_parser->entry_points.clear();
}

void vorn_entry_point(double x, double y) {
    std::vector<double>& points = pvorn_parser->entry_points;
    points.push_back(x);
    points.push_back(y);
}

void vorn_entry_receptivity(std::string_view quoted) {
    pvorn_parser->entry_receptivity.assign(quoted.substr(1, quoted.size() - 2));
}

void vorn_add_transition(int source, int target, int type, double label_x, double label_y,
                         int priority) {
    // The entry's parts are copied at their own size, the scratch keeping its room
    // for the next entry.
    class_vorn_parser& parser = *pvorn_parser;
    make_room(parser.transitions,
              parser.transitions.capacity() == 0 ? transition_room_guess(parser) : 0);
    parser.transitions.emplace_back(source, target, type,
                                    std::vector<double>(parser.entry_points), label_x, label_y,
                                    priority, String(parser.entry_receptivity),
                                    std::vector<int>(parser.entry_actions));
}

std::list<String>* vorn_actions_from_outputs(const std::list<vorn_declaration_variables>& outputs) {
    diagnostics() << "Construction de la table des actions a partir de celle des outputs..." << '\n';
    auto* actions = new std::list<String>;
    for (const vorn_declaration_variables& output : outputs)
        actions->push_back(output.nom());
    return actions;
}

void vorn_create_model(String* name, int kind, const vorn_header_lists& lists) {
    const std::unique_ptr<String> n(name);
    const std::unique_ptr<std::list<String>> types(lists.types), actions(lists.actions);
    const std::unique_ptr<std::list<vorn_declaration_variables>> inputs(lists.inputs),
        sensors(lists.sensors), outputs(lists.outputs), locals(lists.locals),
        variables(lists.variables);
    const std::unique_ptr<std::list<vorn_declaration_progs>> runs(lists.runs);
    const std::unique_ptr<std::list<vorn_declaration_functions>> functions(lists.functions);
    const std::unique_ptr<std::list<vorn_declaration_constants>> constants(lists.constants);
    const std::unique_ptr<std::list<vorn_declaration_pres>> pres(lists.pres);
    delete pvorn_parser->model;
    pvorn_parser->model = new vorn_tpen_fichier(
        n.get(), kind, types.get(), inputs.get(), sensors.get(), outputs.get(), locals.get(),
        variables.get(), runs.get(), functions.get(), constants.get(), pres.get(), actions.get());
}

void vorn_hand_states() {
    pvorn_parser->model->adopt_etats(std::move(pvorn_parser->states));
}

void vorn_hand_transitions() {
    pvorn_parser->model->adopt_transitions(std::move(pvorn_parser->transitions));
}

void vorn_set_encapsulation() {
    pvorn_parser->model->set_encapsulation();
}

void vorn_finish_model() {
    vorn_tpen_fichier* model = pvorn_parser->model;
    model->normalise_diametre_etats();
    model->update_simple_connexite();
    model->raj_pre_post_transitions();
}
