// A model as a Graphviz DOT graph, with an optional overlay of marks.

#include "model/dot.h"

#include <array>
#include <cstddef>
#include <ostream>
#include <string>

#include "model/container.h"
#include "util/utf8.h"

namespace walkforge {

namespace {

struct mark_style {
    const char* name;
    const char* colour;
    const char* line;  // DOT style: solid, dashed, dotted, bold
    const char* width; // pen width
};

// Line style and width differ between every two marks shown together, so
// the colour is never the only difference.
constexpr std::array<mark_style, 6> styles = {{
    {"", "black", "solid", "1"},
    {"reached", "#1a7f37", "solid", "2.5"},
    {"never reached", "#8c8c8c", "dashed", "1"},
    {"passed", "#1a7f37", "solid", "2.5"},
    {"failed", "#cf222e", "bold", "4"},
    {"not exercised", "#8c8c8c", "dotted", "1.5"},
}};

const mark_style& style_of(dot_mark mark) {
    return styles[static_cast<std::size_t>(mark)];
}

// Model text (Latin-1) as the inside of a DOT quoted string, UTF-8: quotes
// and backslashes escaped, & as an entity (Graphviz reads entities in plain
// labels too), control bytes as a visible \xHH. The escapes are ASCII, so
// they are made on the Latin-1 text, which is converted last.
std::string quoted_text(const std::string& latin1) {
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(latin1.size());
    for (char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '&') {
            text += "&amp;";
        } else if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) {
            text += "\\\\x";
            text += hex[byte >> 4];
            text += hex[byte & 15];
        } else {
            text += c;
        }
    }
    return latin1_to_utf8(text);
}

// Text already in UTF-8 (notes, titles) as the inside of a DOT quoted string.
std::string quoted_utf8(const std::string& utf8) {
    std::string text;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            text += std::string("\\") + c;
        else if (c == '&')
            text += "&amp;";
        else if (byte < 0x20 || byte == 0x7F)
            text += ' ';
        else
            text += c;
    }
    return text;
}

template <typename T> T entry(const std::vector<T>& list, int i, T fallback) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                               : fallback;
}

// The action texts of `ids` joined by ", "; identifiers outside the table
// are left out (the checks report them).
std::string action_list(const vorn_tpen_fichier& model, const std::list<int>& ids) {
    std::string text;
    for (int a : ids) {
        if (a < 0 || a >= model.nbr_actions())
            continue;
        if (!text.empty())
            text += ", ";
        text += quoted_text(model.ma_table_actions()[a]);
    }
    return text;
}

// The overlay attributes of a mark; `shape_style` is the node style the mark's
// line style joins ("" for plain nodes and for edges).
void style_attributes(std::ostream& out, dot_mark mark, bool edge,
                      const std::string& shape_style = "") {
    if (mark == dot_mark::plain) {
        if (!shape_style.empty())
            out << ", style=\"" << shape_style << "\"";
        return;
    }
    const mark_style& s = style_of(mark);
    out << ", color=\"" << s.colour << "\", fontcolor=\"" << s.colour << "\", penwidth=" << s.width;
    std::string line = edge || std::string(s.line) != "solid" ? s.line : "";
    if (!shape_style.empty())
        line = line.empty() ? shape_style : shape_style + "," + line;
    if (!line.empty())
        out << ", style=\"" << line << "\"";
    std::string css = s.name;
    for (char& c : css)
        if (c == ' ')
            c = '-';
    out << ", class=\"" << css << "\"";
}

void write_states(const vorn_tpen_fichier& model, std::ostream& out, const dot_overlay* overlay) {
    for (int s = 0; s < model.nbr_etats(); ++s) {
        const vorn_tpen_etat& state = model.ma_table_etats()[s];
        const std::string name = state.mon_nom();
        std::string label = name.empty() ? "#" + std::to_string(s) : quoted_text(name);
        const std::string actions = action_list(model, state.mes_actions());
        if (!actions.empty())
            label += "\\n/ " + actions;
        const dot_mark mark =
            overlay ? entry(overlay->states, s, dot_mark::plain) : dot_mark::plain;
        const std::string note =
            overlay ? entry(overlay->state_notes, s, std::string()) : std::string();
        if (!note.empty())
            label += "\\n" + quoted_utf8(note);
        out << "  s" << s << " [id=\"state" << s << "\", label=\"" << label << "\"";
        if (state.convert_type() == "FS")
            out << ", shape=doublecircle";
        style_attributes(out, mark, false);
        out << "];\n";
    }
}

std::string transition_label(const vorn_tpen_fichier& model, const vorn_tpen_transition& t) {
    std::string label;
    if (t.ma_priorite() == -1)
        label = "<other> ";
    else if (t.ma_priorite() != 0)
        label = "<" + std::to_string(t.ma_priorite()) + "> ";
    label += quoted_text(t.ma_receptivite());
    const std::string actions = action_list(model, t.mes_actions());
    if (!actions.empty())
        label += " / " + actions;
    return label;
}

void write_transitions(const vorn_tpen_fichier& model, std::ostream& out,
                       const dot_overlay* overlay, const char* label_attribute) {
    const int states = model.nbr_etats();
    auto known = [states](int s) { return s >= 0 && s < states; };
    for (int i = 0; i < model.nbr_transitions(); ++i) {
        const vorn_tpen_transition& t = model.ma_table_transitions()[i];
        const int from = t.mon_ident_etat_amont();
        const int to = t.mon_ident_etat_aval();
        // An initial transition comes from a point of its own; a transition to
        // no state ends in one. Anything else outside the table is not drawn.
        std::string tail, head;
        if (from == -1 && known(to)) {
            out << "  i" << i << " [id=\"entry" << i << "\", shape=point, width=0.12];\n";
            tail = "i" + std::to_string(i);
        } else if (known(from)) {
            tail = "s" + std::to_string(from);
        } else {
            continue;
        }
        if (known(to)) {
            head = "s" + std::to_string(to);
        } else if (to == -1 && from != -1) {
            out << "  n" << i << " [id=\"nowhere" << i
                << "\", shape=point, width=0.05, label=\"\"];\n";
            head = "n" + std::to_string(i);
        } else {
            continue;
        }
        const dot_mark mark =
            overlay ? entry(overlay->transitions, i, dot_mark::plain) : dot_mark::plain;
        const std::string note =
            overlay ? entry(overlay->transition_notes, i, std::string()) : std::string();
        std::string label = from == -1 ? std::string() : transition_label(model, t);
        if (!note.empty())
            label += (label.empty() ? "" : "\\n") + quoted_utf8(note);
        out << "  " << tail << " -> " << head << " [id=\"transition" << i << "\", "
            << label_attribute << "=\"" << label << "\", tooltip=\"transition " << i << "\"";
        style_attributes(out, mark, true);
        out << "];\n";
    }
}

// A cluster with one sample per mark in use: a state in its style and an
// arrow in its style, each named.
void write_legend(std::ostream& out, const dot_overlay& overlay) {
    std::array<bool, styles.size()> used_states{}, used_transitions{};
    for (dot_mark m : overlay.states)
        used_states[static_cast<std::size_t>(m)] = true;
    for (dot_mark m : overlay.transitions)
        used_transitions[static_cast<std::size_t>(m)] = true;
    bool any = false;
    for (std::size_t m = 1; m < styles.size(); ++m)
        any = any || used_states[m] || used_transitions[m];
    if (!any)
        return;
    out << "  subgraph cluster_legend {\n"
        << "    id=\"legend\"; label=\"legend\"; style=rounded; color=\"#555555\";\n";
    for (std::size_t m = 1; m < styles.size(); ++m) {
        const auto mark = static_cast<dot_mark>(m);
        if (used_states[m]) {
            out << "    legend_state" << m << " [label=\"state " << styles[m].name
                << "\", shape=box";
            style_attributes(out, mark, false, "rounded");
            out << "];\n";
        }
        if (used_transitions[m]) {
            out << "    legend_from" << m << " [label=\"\", shape=point, width=0.05];\n"
                << "    legend_to" << m << " [label=\"\", shape=point, width=0.05];\n"
                << "    legend_from" << m << " -> legend_to" << m << " [label=\"transition "
                << styles[m].name << "\"";
            style_attributes(out, mark, true);
            out << "];\n";
        }
    }
    out << "  }\n";
}

} // namespace

const char* dot_mark_name(dot_mark mark) {
    return style_of(mark).name;
}

void write_dot(const vorn_tpen_fichier& model, std::ostream& out, const dot_overlay* overlay) {
    // Graphviz's dot lays a small graph out well, but its cost grows much
    // faster than the graph: an edge label is a node of its own, and crossing
    // minimisation and the placement iterate over every rank. Measured by the
    // pictures benchmark, 500 labelled transitions took minutes and 1 500 did
    // not finish. So the settings follow the size: past 150 transitions, dot
    // with short searches, straight lines and labels placed after the layout
    // (xlabel); past 500, the force-directed sfdp, which stays in seconds at
    // 5 000. The layout engine is named in the graph, so Graphviz's own
    // programs lay `vorn dot`'s output out the same way.
    const int transitions = model.nbr_transitions();
    const bool large = transitions > 500;
    const bool medium = !large && transitions > 150;
    out << "digraph \"" << quoted_text(model.mon_nom_module()) << "\" {\n"
        << "  graph [rankdir=LR, fontname=\"Helvetica\", nodesep=0.4, ranksep=0.6";
    if (medium)
        out << ", splines=line, nslimit=2, nslimit1=2, mclimit=0.1, searchsize=10, "
               "remincross=false";
    else if (large)
        out << ", layout=sfdp, splines=false, overlap=prism";
    if (overlay && !overlay->title.empty())
        out << ", label=\"" << quoted_utf8(overlay->title) << "\", labelloc=t, fontsize=16";
    out << "];\n"
        << "  node [shape=circle, fontname=\"Helvetica\", fontsize=12, margin=0.04];\n"
        << "  edge [fontname=\"Helvetica\", fontsize=10, arrowsize=0.8];\n";
    write_states(model, out, overlay);
    write_transitions(model, out, overlay, medium || large ? "xlabel" : "label");
    if (overlay)
        write_legend(out, *overlay);
    out << "}\n";
}

} // namespace walkforge
