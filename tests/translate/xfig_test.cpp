// The XFig drawing: geometry of states and arrows, labels, texts that read
// back, values outside the int range, and fig2dev reading every file written.

#include "translate_fixture.h"

#include <cmath>
#include <limits>
#include <random>

#include "model/xfig.h"
#include "util/diagnostics.h"

using namespace translate_test;

namespace {

// Tests the XFig export. It covers frontieres_corrections moving arrow ends, the put_xfig texts of
// states and transitions, escaping in labels, clamping of coordinates past the int range, and
// skipping out-of-range indexes with messages. fig_header is the preamble a whole model writes
// first. arrow builds a polyline with one forward arrowhead, label builds a left-aligned text
// object, and transition_text writes one transition against a state table. Whole drawings, forty
// random models included, must also convert with fig2dev without complaint.
const std::string fig_header = "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n"
                               "-2\n1200 2\n";

// count is the number of point pairs in the polyline; points carry their own trailing space, as
// put_xfig writes them.
std::string arrow(const std::string& points, int count) {
    return "2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 1 0 " + std::to_string(count) +
           "\n        1 1 1.00 120.00 240.00\n         " + points + "\n";
}

// Ends with the \001 terminator and no newline, so a transition's output ends there; callers add a
// newline only where the model output has one.
std::string label(const std::string& where, const std::string& text) {
    return "4 0 0 50 -1 0 24 0.0000 4 135 780 " + where + " " + text + "\\001";
}

std::string transition_text(const std::vector<vorn_tpen_etat>& states,
                            const vorn_tpen_transition& t,
                            const std::vector<String>& actions = {}) {
    std::ostringstream out;
    t.put_xfig(out, states, actions);
    return out.str();
}

// frontieres_corrections(ax, ay, r, &x, &y) moves (x,y) by r along the line towards (ax,ay). For
// example, from (1,1) towards (3,1) with r 0.5 it lands at (1.5,1), and from (1,1) towards (4,4)
// with r 1 it moves by sqrt(0.5) on each axis.
TEST(XfigTest, BorderCorrections) {
    const struct {
        double ax, ay, r, x, y, want_x, want_y;
    } cases[] = {
        {3, 1, 0.5, 1, 1, 1.5, 1}, // horizontal, towards the right
        {1, 1, 0.5, 3, 1, 2.5, 1}, // horizontal, towards the left
        {1, 4, 1, 1, 1, 1, 2},     // vertical, downwards
        {1, 1, 1, 1, 4, 1, 3},     // vertical, upwards
        {0, 0, 1, 0, 0, 0, 1},     // the same point: straight down
        {4, 4, 1, 1, 1, 1 + std::sqrt(0.5), 1 + std::sqrt(0.5)},
        {1, 1, 1, 4, 4, 4 - std::sqrt(0.5), 4 - std::sqrt(0.5)},
        {0, 0, 20, 1, 5, 1, -15}, // |dx| = 1 = r / 20: not almost vertical
        {0, 0, -1, 0, 0, -1, 0},  // atan(0/0) counts as angle 0
    };
    for (const auto& c : cases) {
        double x = c.x, y = c.y;
        frontieres_corrections(c.ax, c.ay, c.r, &x, &y);
        if (c.r == 20) { // θ = atan(5): the point moves by r along the segment
            EXPECT_NEAR(std::hypot(x - c.x, y - c.y), 20, 1e-9);
            continue;
        }
        EXPECT_NEAR(x, c.want_x, 1e-12) << c.x << "," << c.y << " -> " << c.ax << "," << c.ay;
        EXPECT_NEAR(y, c.want_y, 1e-12) << c.x << "," << c.y << " -> " << c.ax << "," << c.ay;
    }
}

// Coordinates are written times 1000. A state is a circle of radius 500 round its centre, followed
// by its name as a centred text 580 lower in y.
TEST(XfigTest, StateObjects) {
    const std::vector<vorn_declaration_progs> progs = {
        vorn_declaration_progs("lib", "f", "sub", {}, {}, {})};
    const std::vector<String> actions = {"ring", "open"};
    const auto text = [&](const vorn_tpen_etat& s) {
        std::ostringstream out;
        s.put_xfig(out, progs, actions);
        return out.str();
    };
    // Type 2 adds an inner circle of radius 400. An empty name is still written as a text of its
    // own.
    EXPECT_EQ(text(state("", 2, 2, 2)),
              " 1 3 0 1 0 7 50 -1 -1 0.000 1 0.0000 2000 2000 500 500 2000 2000 2500 2000\n"
              " 1 3 0 1 0 7 50 -1 -1 0.000 1 0.0000 2000 2000 400 400 2000 2000 2500 2000\n"
              "4 1 0 50 -1 0 24 0.0000 4 135 780 2000 1420 \\001\n");
    const String name = "B";
    vorn_tpen_etat runner(1, &name, 1.5, -1, vorn_run_instance(0, ""), nullptr);
    runner.add_action(1);
    runner.add_action(0);
    // The module name of the run instance, taken from progs, sits 100 below the centre. Actions
    // come in the order added, open before ring, 900 to the right and 300 apart.
    EXPECT_EQ(text(runner),
              " 1 3 0 1 0 7 50 -1 -1 0.000 1 0.0000 1500 -1000 500 500 1500 -1000 2000 -1000\n"
              "4 1 0 50 -1 0 24 0.0000 4 135 780 1500 -1580 B\\001\n"
              "4 1 0 50 -1 0 24 0.0000 4 135 780 1500 -900 sub\\001\n"
              "4 0 0 50 -1 0 24 0.0000 4 135 780 2400 -900 open\\001\n"
              "4 0 0 50 -1 0 24 0.0000 4 135 780 2400 -600 ring\\001\n");
}

TEST(XfigTest, ArrowsAndLabels) {
    std::vector<vorn_tpen_etat> states = {state("a", 1, 1), state("b", 3, 1), state("c", 1, 4),
                                          state("d", 2, 2)};
    states[2].change_mon_diametre(2);
    states[0].change_mon_diametre(1);
    // A label sits at the transition's x and y times 1000, with y moved 500 further: (1,2) gives
    // 1000 2500. Priority 2 is written as <2> and -1 as <other> before the receptivity, and
    // actions follow a slash, comma-separated. A transition with neither source nor target writes
    // nothing.
    const struct {
        vorn_tpen_transition t;
        std::string text;
    } cases[] = {
        {vorn_tpen_transition(0, 1, 1, 0, 0, 0, "a", {}),
         arrow("1500 1000 2500 1000 ", 2) + label("0 500", "a")},
        {vorn_tpen_transition(-1, 3, 1, 0, 0, 0, "1", {}),
         arrow("2000 2000 2000 2500 ", 2) + label("0 500", "1")},
        {vorn_tpen_transition(0, 1, 1, 1, 2, 2, "a", {0}),
         arrow("1500 1000 2500 1000 ", 2) + label("1000 2500", "<2> a/go")},
        {vorn_tpen_transition(0, 1, 1, 0, 0, -1, "a", {0, 1}),
         arrow("1500 1000 2500 1000 ", 2) + label("0 500", "<other> a/go,stop")},
        {vorn_tpen_transition(-1, -1, 1, 0, 0, 0, "x", {}), ""},
        // A transition without target and points points at its label.
        {vorn_tpen_transition(1, -1, 1, 3, 3, 0, "z", {}),
         arrow("3000 1500 3000 3000 ", 2) + label("3000 3500", "z")},
    };
    const std::vector<String> actions = {"go", "stop"};
    for (const auto& c : cases)
        EXPECT_EQ(transition_text(states, c.t, actions), c.text);

    // Vertical, source and target of diameter 2.
    std::vector<vorn_tpen_etat> column = {state("a", 1, 1), state("b", 1, 4)};
    column[0].change_mon_diametre(2);
    column[1].change_mon_diametre(2);
    // Diameter 2 moves each end by 1000, so from (1,1) down to (1,4) the arrow runs from y 2000 to
    // 3000.
    EXPECT_EQ(transition_text(column, vorn_tpen_transition(0, 1, 0.0, 0.0)),
              arrow("1000 2000 1000 3000 ", 2) + label("0 500", ""));

    // Through points; an initial transition starts at its first point.
    EXPECT_EQ(transition_text(states, vorn_tpen_transition(0, 1, 1, {1, 3, 3, 3}, 0, 0)),
              arrow("1000 1500 1000 3000 3000 3000 3000 1500 ", 4) + label("0 500", ""));
    // The last point (4,1) leads to b at (3,1), whose border end 3500 is appended, so three points
    // are written.
    EXPECT_EQ(transition_text(states, vorn_tpen_transition(-1, 1, 1, {5, 1, 4, 1}, 0, 0)),
              arrow("5000 1000 4000 1000 3500 1000 ", 3) + label("0 500", ""));
    // One free point and no target: the header is still written, and counts 2.
    EXPECT_EQ(transition_text(states, vorn_tpen_transition(-1, -1, 1, {5, 5}, 0, 0)),
              arrow("5000 5000 0 0 ", 2) + label("0 500", ""));
    // A loop without points goes round above its state.
    EXPECT_EQ(transition_text(states, vorn_tpen_transition(3, 3, 0.0, 0.0)),
              arrow("1776 1552 1400 800 2600 800 2223 1552 ", 4) + label("0 500", ""));
}

// Control characters, DEL and bytes above 127 become three-digit octal escapes and a backslash is
// doubled, so fig2dev reads each text back as stored. The third model_header argument is the
// action table used by both states and transitions.
TEST(XfigTest, TextsReadBack) {
    vorn_tpen_fichier m = model_header(1, {}, {"a\\b", "caf\xe9"});
    vorn_tpen_etat s = state("two\nlines \x01 \x7f", 1, 1);
    s.add_action(0);
    s.add_action(1);
    m.add_fin_etat(s);
    m.add_fin_transition(vorn_tpen_transition(0, 0, 1, 0, 0, 0, "x \\ y\r", {1}));
    const std::string drawing = xfig_of(m);
    // The newline in the name is escaped as \012, so the whole name stays on one text line.
    EXPECT_NE(drawing.find(" two\\012lines \\001 \\177\\001\n"), std::string::npos);
    EXPECT_NE(drawing.find(" a\\\\b\\001\n"), std::string::npos);
    EXPECT_NE(drawing.find(" caf\\351\\001\n"), std::string::npos);
    EXPECT_NE(drawing.find(" x \\\\ y\\015/caf\\351\\001\n"), std::string::npos);
    EXPECT_EQ(fig2dev_complaints(drawing), "");
}

// Coordinates are multiplied by 1000 and clamped to the int range, with NaN written as 0. 3e6
// overflows too once multiplied, and sums such as centre plus radius stay clamped.
TEST(XfigTest, ValuesOutsideTheIntRangeAreClamped) {
    const double huge = 1e300;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    vorn_tpen_fichier m = model_header(1);
    m.add_fin_etat(state("far", huge, -huge));
    m.add_fin_etat(state("nan", nan, 3e6));
    m.add_fin_transition(vorn_tpen_transition(0, 1, 1, {huge, nan}, -huge, huge));
    const std::string drawing = xfig_of(m);
    EXPECT_NE(drawing.find("2147483647 -2147483648 500 500 2147483647 -2147483648 2147483647 "
                           "-2147483648\n"),
              std::string::npos);
    EXPECT_NE(drawing.find(" 0 2147483647 500 500 0 2147483647 0 2147483647\n"), std::string::npos);
    // The label position clamps both ways, even after the 500 added to y.
    EXPECT_NE(drawing.find(label("-2147483648 2147483647", "")), std::string::npos);
    EXPECT_EQ(fig2dev_complaints(drawing), "");
}

// Each out-of-range index is left out of the drawing and reported under 'XFig:'. A state is named
// by its name and a transition by its source and target.
TEST(XfigTest, OutOfRangeIdentifiersSkipTheirPieceWithAMessage) {
    vorn_tpen_fichier m = model_header(1, {}, {"go"});
    const String name = "s";
    vorn_tpen_etat s(1, &name, 1.0, 1.0, vorn_run_instance(3, ""), nullptr);
    s.add_action(4);
    m.add_fin_etat(s);
    vorn_tpen_transition t(0, 9, 1, 2, 2, 0, "a", {0, 6});
    std::ostringstream errors;
    std::string drawing;
    {
        walkforge::diagnostics_redirect r(errors);
        m.parse_transitions({t}); // keeps the target outside the state table
        drawing = xfig_of(m);
    }
    // For a missing target no arrow is written, only the label at (2,2); action 0 still shows as
    // go.
    EXPECT_EQ(drawing, fig_header +
                           " 1 3 0 1 0 7 50 -1 -1 0.000 1 0.0000 1000 1000 500 500 1000 1000 "
                           "1500 1000\n"
                           "4 1 0 50 -1 0 24 0.0000 4 135 780 1000 420 s\\001\n\n" +
                           label("2000 2500", "a/go") + "\n");
    EXPECT_EQ(errors.str(), "XFig: state \"s\": external program 3 out of range, skipped\n"
                            "XFig: state \"s\": action 4 out of range, skipped\n"
                            "XFig: transition 0->9: target state 9 out of range, skipped\n"
                            "XFig: transition 0->9: action 6 out of range, skipped\n");
}

// The file written through the path overload of put_xfig must match the stream output byte for
// byte; its second argument does not change the output here.
TEST(XfigTest, DrawingMatchesItsExpectedFile) {
    const auto m = load_fixture("light.vorn");
    ASSERT_TRUE(m);
    const std::string drawing = xfig_of(*m);
    EXPECT_EQ(drawing, read_file(data_path("light.fig")));
    EXPECT_EQ(fig2dev_complaints(drawing), "");
    const auto path = std::filesystem::temp_directory_path() / "wf_translate_tests" / "l.fig";
    m->put_xfig(path.string(), "ignored");
    EXPECT_EQ(read_file(path.string()), drawing);
}

// Random models with ordinary, exponent-size (written 1e+06 and up, clamped
// past the int range) and degenerate (all equal, zero, negative) coordinates.
TEST(XfigTest, Fig2devReadsRandomDrawings) {
    // A fixed seed gives the same forty models on every run, so a failing round printed below can
    // be reproduced.
    std::mt19937 random(20240611);
    const double scales[] = {10, 1e6, 1e7, 0, -50};
    for (int round = 0; round < 40; ++round) {
        const double scale = scales[round % 5];
        std::uniform_real_distribution<double> coordinate(-scale, scale);
        // Each draw is rounded to one decimal; with scale 0 every coordinate is 0 and nothing is
        // drawn.
        auto value = [&] { return scale == 0 ? 0.0 : std::round(coordinate(random) * 10) / 10; };
        // The kind cycles from 1 to 3. The action table mixes a plain name, a backslash and bytes
        // above 127 that need escapes.
        vorn_tpen_fichier m = model_header(1 + round % 3, {}, {"act", "x\\y", "\xe9t\xe9"});
        const int states = 1 + static_cast<int>(random() % 6);
        for (int s = 0; s < states; ++s) {
            vorn_tpen_etat e = state("s" + std::to_string(s), value(), value(),
                                     1 + static_cast<int>(random() % 2));
            if (random() % 2)
                e.add_action(static_cast<int>(random() % 3));
            m.add_fin_etat(e);
        }
        m.normalise_diametre_etats();
        const int transitions = static_cast<int>(random() % 10);
        for (int t = 0; t < transitions; ++t) {
            std::list<double> points;
            for (int p = static_cast<int>(random() % 3); p > 0; --p)
                points.insert(points.end(), {value(), value()});
            // Source and target range from -1 to states - 1, so initial, final, loop and endless
            // transitions all occur.
            const int from = static_cast<int>(random() % (states + 1)) - 1;
            const int to = static_cast<int>(random() % (states + 1)) - 1;
            vorn_tpen_transition tr(from, to, static_cast<int>(random() % 4), points, value(),
                                    value());
            // Priorities from -1 to 2 cover <other>, no priority and numbered ones.
            tr.modif_priorite(static_cast<int>(random() % 4) - 1);
            // Both receptivities hold a backslash or a newline, so label escaping is exercised
            // every time.
            tr.modif_receptivite(random() % 2 ? "a and \\b" : "#x\n");
            tr.modif_actions({static_cast<int>(random() % 3)});
            m.add_fin_transition(tr);
        }
        const std::string drawing = xfig_of(m);
        // On failure the whole drawing is printed with its round number.
        EXPECT_EQ(fig2dev_complaints(drawing), "") << "round " << round << "\n" << drawing;
    }
}

} // namespace
