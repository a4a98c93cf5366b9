/*
 * Checks the drawing geometry of transitions and models: boxes that join a transition's points
 * with its label, editing and shifting points, lining points up between two states, the drawing
 * extent, boxes for each component and the placing of self-loops around a state. Transitions are
 * built with drawn() and models with the fixture's loaded(), and results are read back through the
 * accessors. The expected values are worked out from the geometry. A label is its character count
 * divided by 3.4 wide and 0.5 high, and self-loop points sit one diameter from the state centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/model/editing_fixture.h"

namespace {

using namespace editing_test;
using points = std::list<double>;

// Builds a type 1 transition from state from to state to, with p as flat x,y pairs and its label
// at (lx, ly); the receptivity is set afterwards, and its text fixes the label width that the
// boxes use.
vorn_tpen_transition drawn(int from, int to, const points& p, double lx, double ly,
                           const String& receptivite = "") {
    vorn_tpen_transition t(from, to, 1, p, lx, ly);
    t.modif_receptivite(receptivite);
    return t;
}

// ---- Transition bounding box ----------------------------------------------------------------

TEST(TransitionBox, PointsAgainstTheLabel) {
    struct {
        const char* what;
        vorn_tpen_transition t;
        double xmax, ymax, xmin, ymin;
    } cases[] = {
        // The label is 3.4 characters per unit wide and 0.5 high.
        {"label_only", drawn(0, 1, {}, 100, 50, "seventeen letters"), 105, 50.5, 100, 50},
        {"points_win", drawn(0, 1, {3, -2, 200, 80}, 10, 5), 200, 80, 3, -2},
        // The maxima start from 0, the minima from far away.
        {"left_of_the_origin", drawn(0, 1, {-5, -7}, -1, -1, "ab"), 0, 0, -5, -7},
        {"nothing_drawn", drawn(0, 1, {}, 0, 0), 0, 0.5, 0, 0},
    };
    // 'seventeen letters' has 17 characters, and 17 / 3.4 = 5 units, so its box runs from x 100 to
    // 105 and from y 50 to 50.5; in the third case the label 'ab' at (-1, -1) stays below 0, so
    // the maxima stay at 0.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.t.posxmax(), c.xmax) << c.what;
        EXPECT_DOUBLE_EQ(c.t.posymax(), c.ymax) << c.what;
        EXPECT_DOUBLE_EQ(c.t.posxmin(), c.xmin) << c.what;
        EXPECT_DOUBLE_EQ(c.t.posymin(), c.ymin) << c.what;
    }
}

// ---- Point editing --------------------------------------------------------------------------

TEST(PointEditing, SetMoveAndTranslate) {
    auto t = drawn(0, 1, {1, 2, 3, 4, 5, 6}, 7, 8);
    // Index 1 names the second x,y pair, which is set outright; the first and last point calls add
    // their offsets instead, as the expected {11, 22} from {1, 2} + (10, 20) and {0, 0} from {5,
    // 6} + (-5, -6) show.
    t.modif_coords_point(1, 30, 40);
    t.modif_coords_premier_point(10, 20);
    t.modif_coords_dernier_point(-5, -6);
    EXPECT_EQ(t.liste_positions(), (points{11, 22, 30, 40, 0, 0}));
    // Translation shifts every point and the label too: the label built at (7, 8) reads (8, 7)
    // after adding (1, -1).
    t.translation_points(1, -1);
    EXPECT_EQ(t.liste_positions(), (points{12, 21, 31, 39, 1, -1}));
    EXPECT_EQ(t.posx_receptivite(), 8);
    EXPECT_EQ(t.posy_receptivite(), 7);
    // Sets the label position directly rather than shifting it.
    t.modif_coords_condition(-3, 4.5);
    EXPECT_EQ(t.posx_receptivite(), -3);
    EXPECT_EQ(t.posy_receptivite(), 4.5);
}

TEST(PointEditing, AMissingPointIsReportedAndNothingMoves) {
    auto t = drawn(0, 1, {1, 2}, 0, 0);
    // With one point, index 1 is past the end and -1 is before the start; each attempt writes the
    // diagnostic and leaves the list unchanged.
    for (int i : {1, -1}) {
        std::ostringstream captured;
        walkforge::diagnostics_redirect r(captured);
        t.modif_coords_point(i, 9, 9);
        EXPECT_EQ(captured.str(), "probleme dans vorn_tpen_transition:: modif_coords_point();\n"
                                  "point " +
                                      std::to_string(i) + " non trouve ...\n");
    }
    EXPECT_EQ(t.liste_positions(), (points{1, 2}));

    // On an empty list the first and last point edits do nothing and report nothing.
    auto empty = drawn(0, 1, {}, 0, 0);
    empty.modif_coords_premier_point(1, 1);
    empty.modif_coords_dernier_point(1, 1);
    EXPECT_TRUE(empty.liste_positions().empty());
}

TEST(PointEditing, AddPointStopsAtTwo) {
    auto t = drawn(0, 1, {}, 0, 0);
    // The third pair is dropped: the list does not grow past two points through add_point.
    for (double v : {1.0, 2.0, 3.0})
        t.add_point(v, -v);
    EXPECT_EQ(t.liste_positions(), (points{1, -1, 2, -2}));
}

TEST(PointEditing, AlignedOnTheLineBetweenTheStates) {
    const vorn_tpen_etat etats[] = {state("a", 0, 0), state("b", 30, 0), state("c", 0, 40)};
    struct {
        const char* what;
        vorn_tpen_transition t;
        points after;
        double lx, ly;
    } cases[] = {
        {"one_point", drawn(0, 1, {7, 7}, 9, 9), {15, 0}, 15, 0.2},
        {"two_points", drawn(0, 1, {7, 7, 7, 7}, 9, 9), {10, 0, 20, 0}, 15, 0.2},
        // Steeper than wide: the label moves aside in x.
        {"vertical", drawn(2, 0, {7, 7, 7, 7, 7, 7}, 9, 9), {0, 30, 0, 20, 0, 10}, 0.2, 20},
        {"no_point", drawn(1, 2, {}, 9, 9), {}, 15.2, 20},
        {"initial_unchanged", drawn(-1, 1, {7, 7}, 9, 9), {7, 7}, 9, 9},
        {"dangling_unchanged", drawn(1, -1, {7, 7}, 9, 9), {7, 7}, 9, 9},
    };
    // Points are spread evenly between the two state centres: one at the middle, two at the
    // thirds, three at the quarters. The label goes to the midpoint, pushed 0.2 aside, in y when
    // the line is wider than steep and in x otherwise; for 1 -> 2, dx = -30 and dy = 40, so it
    // lands at (15.2, 20). Transitions with a -1 end are left alone.
    for (auto& c : cases) {
        c.t.aligne_points(etats);
        EXPECT_EQ(c.t.liste_positions(), c.after) << c.what;
        EXPECT_DOUBLE_EQ(c.t.posx_receptivite(), c.lx) << c.what;
        EXPECT_DOUBLE_EQ(c.t.posy_receptivite(), c.ly) << c.what;
    }
    // Without a state table nothing moves.
    auto t = drawn(0, 1, {7, 7}, 9, 9);
    t.aligne_points(nullptr);
    EXPECT_EQ(t.liste_positions(), (points{7, 7}));
}

// ---- Extent of the drawing and component boxes ----------------------------------------------

TEST(DrawingExtent, FurthestStatePlusTheMargin) {
    struct {
        std::vector<std::pair<double, double>> positions;
        double width, height;
    } cases[] = {
        {{{10, 5}, {40, 30}, {25, 0}}, 50, 30},
        {{}, 10, 0},
        {{{-20, -3}}, 10, 0},
    };
    // Width is the largest state x plus 10 and height is the largest y, both starting from 0, so
    // an empty model, or one with states only left of and above the origin, gives 10 by 0.
    for (const auto& c : cases) {
        vorn_tpen_fichier m;
        for (auto [x, y] : c.positions)
            m.add_fin_etat(state("s", x, y));
        EXPECT_EQ(m.largueur_max(), c.width);
        EXPECT_EQ(m.hauteur_max(), c.height);
    }
}

TEST(ComponentBoxes, StatesAndTouchingTransitionsWithHalfAUnitAround) {
    auto m = loaded(1, 3, {});
    vorn_tpen_etat* etats = m.ma_table_etats();
    etats[0].change_ma_posx(10);
    etats[0].change_ma_posy(10);
    etats[1].change_ma_posx(30);
    etats[1].change_ma_posy(5);
    etats[2].change_ma_posx(100);
    etats[2].change_ma_posy(100);
    etats[2].change_mon_diametre(4);
    m.add_fin_transition(drawn(0, 1, {50, -20, -5, 12}, 20, 30, "ten chars."));
    ASSERT_EQ(components(m), (std::vector<ids>{{0, 1}, {2}}));
    // Component {0, 1} spans the transition's points and its label box (20 to 22.94 by 30 to
    // 30.5), widened by 0.5: x from -5.5 to 50.5, y from -20.5 to 31. State 2 alone covers its
    // centre plus or minus half its diameter of 4, also widened by 0.5, which gives 97.5 to 102.5.
    EXPECT_EQ(m.SC_xmax(), (std::list<double>{50.5, 102.5}));
    EXPECT_EQ(m.SC_ymax(), (std::list<double>{31, 102.5}));
    EXPECT_EQ(m.SC_xmin(), (std::list<double>{-5.5, 97.5}));
    EXPECT_EQ(m.SC_ymin(), (std::list<double>{-20.5, 97.5}));

    // A loaded basic automaton has no components, hence no boxes.
    EXPECT_TRUE(loaded(0, 2, {{0, 1}}).SC_xmax().empty());
}

// ---- Self-loops -----------------------------------------------------------------------------

constexpr double turn = 6.283;

// Reads point i of t as the values at positions 2i and 2i+1 and checks that it lies at the given
// angle and distance rho from (x0, y0); the assert stops this check when the list is too short.
void expect_point(const vorn_tpen_transition& t, int i, double angle, double rho, double x0,
                  double y0) {
    const points list = t.liste_positions();
    const std::vector<double> p(list.begin(), list.end());
    ASSERT_GT(p.size(), static_cast<std::size_t>(2 * i + 1));
    EXPECT_NEAR(p[2 * i], x0 + rho * std::cos(angle), 1e-9) << "point " << i;
    EXPECT_NEAR(p[2 * i + 1], y0 + rho * std::sin(angle), 1e-9) << "point " << i;
}

TEST(SelfLoops, SpreadEvenlyAroundTheState) {
    auto m = loaded(1, 2, {{0, 0}, {0, 1}, {0, 0}, {0, 0}});
    m.ma_table_etats()[0].change_mon_diametre(10);
    // Drawn with three points: only the first two move.
    m.ma_table_transitions()[3] = drawn(0, 0, {1, 1, 2, 2, 3, 3}, 0, 0);
    // Three loops on state 0 (transitions 0, 2 and 3) share the circle in thirds: loop p gets its
    // points at turn/3 times p - 0.2 and p + 0.2, one diameter (10) out, and its label 1.2
    // diameters (12) out at turn/3 times p. Transition 1 goes to state 1 and is left alone.
    m.homogenise_boucles_etat(0);
    const vorn_tpen_transition* t = m.ma_table_transitions();
    EXPECT_DOUBLE_EQ(t[0].posx_receptivite(), 12);
    EXPECT_DOUBLE_EQ(t[0].posy_receptivite(), 0);
    EXPECT_NEAR(t[2].posx_receptivite(), 12 * std::cos(turn / 3), 1e-9);
    EXPECT_NEAR(t[2].posy_receptivite(), 12 * std::sin(turn / 3), 1e-9);
    const int loops[] = {0, 2, 3};
    for (int p = 0; p < 3; ++p) {
        expect_point(t[loops[p]], 0, turn / 3 * (p - 0.2), 10, 0, 0);
        expect_point(t[loops[p]], 1, turn / 3 * (p + 0.2), 10, 0, 0);
    }
    // Loops drawn without points got their two; the third point stayed.
    EXPECT_EQ(t[0].liste_positions().size(), 4u);
    EXPECT_EQ(t[3].liste_positions().back(), 3);
    EXPECT_TRUE(t[1].liste_positions().empty());
    EXPECT_EQ(t[1].posx_receptivite(), 0);
}

TEST(SelfLoops, ASingleLoopSitsToTheRight) {
    auto m = loaded(1, 1, {{0, 0}});
    vorn_tpen_etat& e = m.ma_table_etats()[0];
    e.change_ma_posx(5);
    e.change_ma_posy(7);
    e.change_mon_diametre(2);
    // A lone loop opens to the right: its points sit at plus and minus an eighth of a turn, 2
    // units out, and its label at 5 + 1.2 * 2 = 7.4 on the state's row.
    m.ma_table_transitions()[0] = drawn(0, 0, {9, 9}, 0, 0);
    m.homogenise_boucles_etat(0);
    const vorn_tpen_transition& t = m.ma_table_transitions()[0];
    expect_point(t, 0, turn / 8, 2, 5, 7);
    expect_point(t, 1, -turn / 8, 2, 5, 7);
    EXPECT_DOUBLE_EQ(t.posx_receptivite(), 7.4);
    EXPECT_DOUBLE_EQ(t.posy_receptivite(), 7);
}

TEST(SelfLoops, NoLoopOrNoStateChangesNothing) {
    auto m = loaded(1, 2, {{0, 1}});
    // -1 and 2 name no state of the two, and state 0 has no loop, since its only transition goes
    // to state 1.
    for (int s : {-1, 0, 2})
        m.homogenise_boucles_etat(s);
    EXPECT_TRUE(m.ma_table_transitions()[0].liste_positions().empty());
}

} // namespace
