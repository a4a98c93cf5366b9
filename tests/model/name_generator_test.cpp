// Runs in a process of its own: the generated names depend on how many were
// drawn before, and this checks the first ones of a run.

#include <gtest/gtest.h>

#include "model/vorn_norm.h"

namespace {

TEST(GeneratedNames, FirstNamesOfARunAreFixed) {
    EXPECT_EQ(vorn_norm_genere_nom(), "AOFVPMJXVTEWSNHA");
    // Every constructed state draws the next name; copies draw none.
    vorn_tpen_etat etat;
    vorn_tpen_etat copie = etat;
    EXPECT_EQ(copie.un_nom(), "CJDEZLDAAJNOPPER");
    EXPECT_NE(vorn_tpen_etat().un_nom(), etat.un_nom());
}

} // namespace
