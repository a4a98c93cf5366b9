// The DOT form of a model: labels, escapes, shapes, overlays and legend; and
// the pictures Graphviz renders from it in memory.

#include "model/dot.h"
#include "pictures/graphviz_render.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>

#include "model/vorn_norm.h"
#include "tests/support/model_builder.h"

using namespace walkforge;

namespace {

using test_support::model_tables;

// Writes the model's DOT text into a string; with a null overlay the drawing has no marks, notes,
// title or legend.
std::string dot_of(const vorn_tpen_fichier& model, const walkforge::dot_overlay* overlay = nullptr) {
    std::ostringstream out;
    walkforge::write_dot(model, out, overlay);
    return out.str();
}

// Two states (the second final), an initial transition, a loop with
// priority 2 and two actions, and a transition of priority -1 to nowhere.
vorn_tpen_fichier small_model() {
    model_tables t;
    t.actions = {"go", "ring"};
    t.states = {{"idle", {1}}, {"done", {}}};
    t.transitions = {
        {-1, 0, "1", {}}, {0, 1, "a and b", {0}}, {0, 0, "not a", {0, 1}}, {1, -1, "", {}}};
    vorn_tpen_fichier model = test_support::loaded_model(t);
    // The state list is rebuilt so that the second entry has type 2, which is drawn as a double
    // circle; the first entry is copied unchanged from the loaded table.
    std::list<vorn_tpen_etat> states = {
        model.ma_table_etats()[0],
        vorn_tpen_etat(2, nullptr, 0.0, 0.0, vorn_run_instance(), nullptr)};
    states.back().replace_nom("done");
    model.parse_etats(states);
    // Priorities are set by table index after loading: priority 2 shows as "<2>" before the
    // receptivity, and -1 shows as "<other>". Transitions left at priority 0 get no prefix.
    model.ma_table_transitions()[2].modif_priorite(2);
    model.ma_table_transitions()[3].modif_priorite(-1);
    return model;
}

TEST(pictures_dot, draws_states_transitions_and_priorities) {
    const std::string dot = dot_of(small_model());
    // Each expected line shows one rule. A state's actions follow "/" on a second label line. A
    // transition from -1 starts at a point node. A transition to -1 ends at node n3. A transition
    // without actions has no "/" part, as transitions 0 and 3 show.
    for (const char* line : {
             "  s0 [id=\"state0\", label=\"idle\\n/ ring\"];\n",
             "  s1 [id=\"state1\", label=\"done\", shape=doublecircle];\n",
             "  i0 [id=\"entry0\", shape=point, width=0.12];\n",
             "  i0 -> s0 [id=\"transition0\", label=\"\", tooltip=\"transition 0\"];\n",
             "  s0 -> s1 [id=\"transition1\", label=\"a and b / go\", tooltip=\"transition 1\"];\n",
             "  s0 -> s0 [id=\"transition2\", label=\"<2> not a / go, ring\", "
             "tooltip=\"transition 2\"];\n",
             "  s1 -> n3 [id=\"transition3\", label=\"<other> \", tooltip=\"transition 3\"];\n",
         })
        EXPECT_NE(dot.find(line), std::string::npos) << line << "\nin\n" << dot;
    EXPECT_EQ(dot.find("legend"), std::string::npos) << "no overlay, no legend";
}

TEST(pictures_dot, escapes_latin1_text_for_dot) {
    struct case_row {
        std::string name, written;
    };
    // Each row gives a stored name and the text expected between the label's quotes. A quote and a
    // backslash each get a backslash, so "\N" is not read by Graphviz as the node name. Bytes from
    // 0xA0 up become two UTF-8 bytes. Control bytes, 0x7F and 0x80 to 0x9F become an escaped
    // backslash followed by xHH. "&" is written as "&amp;", while "<" is kept.
    const case_row cases[] = {
        {"say \"hi\"", "say \\\"hi\\\""},
        {"a\\b", "a\\\\b"},
        {"back\\", "back\\\\"},
        {"\\N", "\\\\N"},
        {"caf\xE9 \xFC\xDF\xFF", "caf\xC3\xA9 \xC3\xBC\xC3\x9F\xC3\xBF"},
        {"nb\xA0sp", "nb\xC2\xA0sp"},
        {std::string("x\x01y\ny\tz", 7), "x\\\\x01y\\\\x0Ay\\\\x09z"},
        {"del\x7F c1\x85", "del\\\\x7F c1\\\\x85"},
        {"a &amp; b < c", "a &amp;amp; b < c"},
    };
    for (const case_row& c : cases) {
        model_tables t;
        t.states = {{c.name, {}}};
        const std::string dot = dot_of(test_support::loaded_model(t));
        EXPECT_NE(dot.find("label=\"" + c.written + "\""), std::string::npos) << c.name << "\n"
                                                                              << dot;
    }
}

TEST(pictures_dot, leaves_out_what_points_outside_the_tables) {
    model_tables t;
    t.actions = {"go"};
    t.states = {{"", {7}}};
    // Transition 0 targets state 5 and transition 2 starts at state 9, both outside a one-state
    // table. Transition 1 goes from -1 to -1. Transition 3 lists action 3 of a one-action table.
    // State 0 lists action 7, which is also outside the table.
    t.transitions = {{0, 5, "a", {}}, {-1, -1, "1", {}}, {9, 0, "b", {}}, {0, 0, "c", {0, 3}}};
    const std::string dot = dot_of(test_support::loaded_model(t));
    EXPECT_NE(dot.find("label=\"#0\""), std::string::npos) << "an unnamed state shows its index";
    EXPECT_NE(dot.find("label=\"c / go\""), std::string::npos);
    // Transitions whose ends lie outside the state table are dropped whole. Transition 3 keeps its
    // valid action "go" and silently loses action 3.
    for (const char* absent : {"transition0", "transition1", "transition2"})
        EXPECT_EQ(dot.find(absent), std::string::npos) << absent;
}

TEST(pictures_dot, overlay_marks_with_style_notes_and_legend) {
    walkforge::dot_overlay overlay;
    // Overlay vectors are indexed like the model's tables. An entry past the end of a vector
    // leaves that state or transition unmarked.
    overlay.states = {walkforge::dot_mark::reached, walkforge::dot_mark::never_reached};
    overlay.transitions = {walkforge::dot_mark::plain, walkforge::dot_mark::failed, walkforge::dot_mark::not_exercised};
    // A note is appended to the label after a "\n" and is escaped like a name, so its quotes gain
    // backslashes.
    overlay.transition_notes = {"", "failed in test \"12\""};
    overlay.title = "run of 3 tests";
    const std::string dot = dot_of(small_model(), &overlay);
    for (const char* part : {
             "label=\"run of 3 tests\"",
             "label=\"done\", shape=doublecircle, color=\"#8c8c8c\", fontcolor=\"#8c8c8c\", "
             "penwidth=1, style=\"dashed\", class=\"never-reached\"",
             "label=\"a and b / go\\nfailed in test \\\"12\\\"\", tooltip=\"transition 1\", "
             "color=\"#cf222e\", fontcolor=\"#cf222e\", penwidth=4, style=\"bold\", "
             "class=\"failed\"",
             "style=\"dotted\", class=\"not-exercised\"",
             "subgraph cluster_legend",
             "[label=\"state reached\", shape=box, color=\"#1a7f37\"",
             "[label=\"state never reached\", shape=box",
             "style=\"rounded,dashed\"",
             "[label=\"transition failed\"",
             "[label=\"transition not exercised\"",
         })
        EXPECT_NE(dot.find(part), std::string::npos) << part << "\nin\n" << dot;
    // Marks not in use stay out of the legend; transition 3 has no mark.
    EXPECT_EQ(dot.find("transition passed"), std::string::npos);
    // The legend lists only the marks that occur in the overlay.
    EXPECT_EQ(dot.find("state failed"), std::string::npos);
    // Transition 3 lies past the end of overlay.transitions, so its attributes stop at the
    // tooltip, with no colour, width, style or class.
    EXPECT_NE(dot.find("label=\"<other> \", tooltip=\"transition 3\"];"), std::string::npos);
}

TEST(pictures_render, formats_from_names) {
    // The expected value is the picture_format as an int (png 0, svg 1, pdf 2), or -1 when the
    // name is refused. The extension is read from the last path component, case-insensitively.
    // "dir.png/b" and "a." are refused, while ".svg" is accepted.
    const std::pair<const char*, int> cases[] = {
        {"a.png", 0}, {"A.SVG", 1},      {"dir.x/b.Pdf", 2}, {"a.gif", -1},
        {"png", -1},  {"dir.png/b", -1}, {"a.", -1},         {".svg", 1},
    };
    for (const auto& [name, expected] : cases) {
        picture_format format = picture_format::png;
        const bool known = picture_format_of(name, format);
        // Folding both results into one int makes a refused name compare as -1, whatever is left
        // in format.
        EXPECT_EQ(known ? static_cast<int>(format) : -1, expected) << name;
    }
}

TEST(pictures_render, every_format_starts_as_its_kind) {
    const std::pair<picture_format, std::string> cases[] = {
        {picture_format::png, "\x89PNG\r\n\x1a\n"},
        {picture_format::svg, "<?xml"},
        {picture_format::pdf, "%PDF-"},
    };
    walkforge::dot_overlay overlay;
    // The passed mark adds a styled transition and a legend entry, so every format draws the
    // overlay path too.
    overlay.transitions = {walkforge::dot_mark::plain, walkforge::dot_mark::passed};
    for (const auto& [format, magic] : cases) {
        std::string picture, warnings, reason;
        ASSERT_TRUE(render_model(small_model(), &overlay, format, picture, warnings, reason))
            << reason;
        EXPECT_EQ(picture.substr(0, magic.size()), magic);
        // Rendering the DOT that write_dot produced must raise no Graphviz warning.
        EXPECT_EQ(warnings, "");
    }
}

TEST(pictures_render, refuses_a_graph_it_cannot_read) {
    std::string picture = "untouched", warnings, reason;
    // The DOT text ends mid-edge, so Graphviz's parser fails.
    EXPECT_FALSE(render_dot("digraph { a -> ", picture_format::svg, picture, warnings, reason));
    // A failed render leaves the output string as it was.
    EXPECT_EQ(picture, "untouched");
    // rfind with position 0 returns 0 only when reason starts with the given text.
    EXPECT_EQ(reason.rfind("Graphviz cannot read the graph", 0), 0u) << reason;
    // The library is usable again after a failure.
    EXPECT_TRUE(render_dot("digraph { a -> b }", picture_format::svg, picture, warnings, reason));
}

} // namespace
