#include <gtest/gtest.h>

#include <cmath>

#include "model/layout.h"
#include "tests/support/model_builder.h"

namespace {

using test_support::arc;
using test_support::edited_model;

const std::vector<String> inputs{"a"};

double distance(const vorn_tpen_etat& a, const vorn_tpen_etat& b) {
    return std::hypot(a.ma_posx() - b.ma_posx(), a.ma_posy() - b.ma_posy());
}

// The spacing the layout uses: four diameters of the largest state, at least 1.
double spacing(const vorn_tpen_fichier& m) {
    double d = 1.0;
    for (int s = 0; s < m.nbr_etats(); ++s)
        d = std::max(d, m.ma_table_etats()[s].mon_diametre());
    return walkforge::picture_spacing * d;
}

TEST(Layout, GeneratedStatesGoOnACircleThenOnAGrid) {
    // Five states: neighbours on the circle are one spacing apart, a loop's label
    // sits above its state and a transition's label halfway.
    auto circle = edited_model(0, inputs, 5, {{-1, 0, 0, "1"}, {0, 1, 0, "a"}, {2, 2, 0, "a"}});
    walkforge::lay_out_for_picture(*circle);
    const vorn_tpen_etat* s = circle->ma_table_etats();
    const double step = spacing(*circle);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(distance(s[i], s[(i + 1) % 5]), step, 1e-9) << i;
    const vorn_tpen_transition* t = circle->ma_table_transitions();
    EXPECT_DOUBLE_EQ(t[1].posx_receptivite(), (s[0].ma_posx() + s[1].ma_posx()) / 2);
    EXPECT_LT(t[2].posy_receptivite(), s[2].ma_posy());
    // The initial transition comes in from the left of its state.
    ASSERT_EQ(t[0].liste_positions().size(), 2u);
    EXPECT_LT(t[0].liste_positions().front(), s[0].ma_posx());
    EXPECT_DOUBLE_EQ(t[0].liste_positions().back(), s[0].ma_posy());

    // Thirteen states: a grid of four columns.
    auto grid = edited_model(0, inputs, 13, {});
    walkforge::lay_out_for_picture(*grid);
    const double grid_step = spacing(*grid);
    EXPECT_DOUBLE_EQ(grid->ma_table_etats()[5].ma_posx(), grid_step);
    EXPECT_DOUBLE_EQ(grid->ma_table_etats()[5].ma_posy(), grid_step);
    EXPECT_DOUBLE_EQ(grid->ma_table_etats()[12].ma_posx(), 0.0);
    EXPECT_DOUBLE_EQ(grid->ma_table_etats()[12].ma_posy(), 3 * grid_step);
}

TEST(Layout, DrawnStatesFarApartComeCloserAndCloseOnesStay) {
    auto far = edited_model(0, inputs, 2, {{0, 1, 0, "a"}});
    far->ma_table_etats()[1].change_ma_posx(1000);
    walkforge::lay_out_for_picture(*far);
    EXPECT_NEAR(distance(far->ma_table_etats()[0], far->ma_table_etats()[1]), spacing(*far), 1e-9);

    auto near = edited_model(0, inputs, 2, {{0, 1, 0, "a"}});
    near->ma_table_etats()[1].change_ma_posx(2);
    walkforge::lay_out_for_picture(*near);
    EXPECT_DOUBLE_EQ(near->ma_table_etats()[1].ma_posx(), 2.0);
}

TEST(Layout, MagnificationKeepsTheLongSideWithinFortyInches) {
    // Drawing units are 1000 XFig units, 1200 of which make an inch: 96 units is
    // 80 inches, drawn at half size; a small drawing keeps its size.
    auto wide = edited_model(0, inputs, 2, {});
    wide->ma_table_etats()[1].change_ma_posx(96);
    EXPECT_DOUBLE_EQ(walkforge::xfig_magnification(*wide), 0.5);
    auto small = edited_model(0, inputs, 2, {});
    small->ma_table_etats()[1].change_ma_posx(10);
    EXPECT_DOUBLE_EQ(walkforge::xfig_magnification(*small), 1.0);
    // Coordinates past the int range are clamped: the result stays a usable number.
    wide->ma_table_etats()[1].change_ma_posx(1e300);
    EXPECT_GE(walkforge::xfig_magnification(*wide), 1e-6);
    EXPECT_LT(walkforge::xfig_magnification(*wide), 1e-3);
}

} // namespace
