/*
 * Builds, line by line, a report of a model in the viewer's markup: three tables, each opened by a
 * "#C" line and closed by "#T", holding a title, then the states, then the transitions. Every row
 * is made by row from cells passed through cell, so model text cannot add cells or rows. Numbers
 * go through long2S, and action indices become action names where they fall inside the model's
 * actions.
 */
#include "tool/vorn/model_tables.h"

#include "model/vorn_norm.h"
#include "util/string_convert.h"

#include <list>

namespace walkforge::vorn_cli {

namespace {

// Model text as cell text: '#' would split the cell and a line break the row.
String cell(const String& text) {
    // '#', carriage return and line feed all become spaces, so "a#b\nc" gives "a b c".
    String safe = text;
    for (char& c : safe)
        if (c == '#' || c == '\n' || c == '\r')
            c = ' ';
    return safe;
}

// Cells joined into a row; the byte after each '#' is the space the printed
// page skips.
String row(std::initializer_list<String> cells) {
    // {"1", "idle"} gives "1# idle"; no separator comes before the first cell.
    String line;
    bool first = true;
    for (const String& text : cells) {
        if (!first)
            line += "# ";
        first = false;
        line += cell(text);
    }
    return line;
}

String action_list(const vorn_tpen_fichier& model, const std::list<int>& actions) {
    String text;
    for (int action : actions) {
        if (!text.empty())
            text += ", ";
        // An index outside 0..nbr_actions()-1 prints as its number instead of a name.
        text += action >= 0 && action < model.nbr_actions() ? model.action(action) : long2S(action);
    }
    return text;
}

String plural(int count, const char* one, const char* many) {
    // plural(1, ...) gives "1 state"; plural(0, ...) and plural(3, ...) give "0 states" and "3
    // states".
    return long2S(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::vector<String> model_tables(const vorn_tpen_fichier& model, const String& file_name) {
    std::vector<String> lines;
    lines.push_back("#C 104 ");
    lines.push_back(cell(file_name + ": module " + model.mon_nom_module() + ", " +
                         plural(model.nbr_etats(), "state", "states") + ", " +
                         plural(model.nbr_transitions(), "transition", "transitions")));
    lines.push_back("#T");

    lines.push_back("#C T6 T5 T35 T58 T");
    lines.push_back(row({"index", "type", "name", "actions"}));
    lines.push_back("#T");
    const vorn_tpen_etat* states = model.ma_table_etats();
    for (int i = 0; i < model.nbr_etats(); ++i)
        lines.push_back(row({long2S(i), states[i].convert_type(), states[i].mon_nom(),
                             action_list(model, states[i].mes_actions())}));
    lines.push_back("#T");

    lines.push_back("#C T6 T7 T7 T9 T35 T40 T");
    lines.push_back(row({"index", "source", "target", "priority", "receptivity", "actions"}));
    lines.push_back("#T");
    const vorn_tpen_transition* transitions = model.ma_table_transitions();
    for (int i = 0; i < model.nbr_transitions(); ++i) {
        const vorn_tpen_transition& t = transitions[i];
        // Source and target print as state indices, matching the first column of the state table.
        lines.push_back(row({long2S(i), long2S(t.mon_ident_etat_amont()),
                             long2S(t.mon_ident_etat_aval()), long2S(t.ma_priorite()),
                             t.ma_receptivite(), action_list(model, t.mes_actions())}));
    }
    lines.push_back("#T");
    return lines;
}

} // namespace walkforge::vorn_cli
