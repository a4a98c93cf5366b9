// 200 generated models, with the names that trouble a drawing (quotes,
// backslashes, Latin-1 accents, control bytes, empty texts) and up to
// hundreds of transitions: Graphviz's own dot reads their DOT without a word,
// and the pictures it draws and those the library renders (its warnings
// caught) open in the programs that check them.

#include "model/dot.h"
#include "pictures/graphviz_render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <random>
#include <sstream>

#include "model/vorn_norm.h"
#include "tests/pictures/tool_run.h"

using namespace walkforge;

namespace {

using pictures_test::run_tool;

// These texts fill names, receptivities, actions and the module name. They include empty text,
// quotes, backslashes before letters, Latin-1 bytes, tab and newline, other control bytes,
// entity-like text, characters special to DOT or HTML labels, and text shaped like DOT syntax or a
// priority prefix.
const char* const texts[] = {
    "",
    "idle",
    "say \"hi\"",
    "C:\\path\\N\\n",
    "\\",
    "\"",
    "caf\xE9 cr\xE8me br\xFBl\xE9\x65",
    "\xC0\xC9\xCE\xD5\xDC \xDF\xFF\xA0\xA9",
    "tab\there",
    "line\nbreak",
    "bell\x07 del\x7F c1\x85\x9F",
    "a & b &amp; &lt;c&gt; &#x41;",
    "<html> {record|field} [x] ; -> --",
    "a and not b or (c xor d)",
    "<2> a",
    "node [shape=box]",
    "x\xE9\"\\\x01",
};
constexpr int text_count = sizeof texts / sizeof texts[0];

// One generated case. with_overlay says whether the overlay is passed to write_dot or a null
// pointer is passed instead.
struct generated {
    vorn_tpen_fichier model;
    walkforge::dot_overlay overlay;
    bool with_overlay;
};

// Model `seed`: every 25th one has hundreds of transitions, every other of
// those past 600 (the sizes laid out by dot with short searches, and by sfdp);
// text of every kind in names, receptivities, actions and the module name.
generated make(int seed) {
    // The generator is seeded with the test parameter, so each seed rebuilds the same model on
    // every run.
    std::mt19937 rng(static_cast<unsigned>(seed));
    // pick(n) returns a value in [0, n) and needs n to be positive.
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Seeds 24, 74, 124 and 174 get 200 to 299 transitions. Seeds 49, 99, 149 and 199 get 600 to
    // 899. For example, seed 49 gives 49 % 25 == 24 and 49 % 50 == 49, so 600 + pick(300). Other
    // seeds get 0 to 4 × states.
    const bool big = seed % 25 == 24;
    const int states = big ? 30 + pick(20) : 1 + pick(20);
    const int transitions = !big              ? pick(4 * states + 1)
                            : seed % 50 == 49 ? 600 + pick(300)
                                              : 200 + pick(100);

    std::list<String> action_table;
    for (int a = pick(5); a > 0; --a)
        action_table.push_back(texts[pick(text_count)]);
    const int actions = static_cast<int>(action_table.size());
    auto some_actions = [&] {
        std::list<int> list;
        // The zero check avoids calling pick(0), which would take a remainder by zero.
        for (int k = actions == 0 ? 0 : pick(3); k > 0; --k)
            list.push_back(pick(actions));
        return list;
    };
    const String module = texts[pick(text_count)];
    const std::list<vorn_declaration_variables> none;
    // Only the module name and the action table are given. The declaration lists are empty and the
    // remaining pointers are null.
    generated g{vorn_tpen_fichier(&module, 0, nullptr, &none, &none, &none, &none, &none, nullptr,
                                  nullptr, nullptr, nullptr, &action_table),
                {},
                seed % 2 == 0};

    std::list<vorn_tpen_etat> state_list;
    for (int s = 0; s < states; ++s) {
        // One name in three is a bare text, so it may be empty or repeat another state's name. The
        // others start with "s" and the state index.
        const String name = pick(3) == 0 ? String(texts[pick(text_count)])
                                         : "s" + std::to_string(s) + texts[pick(text_count)];
        const std::list<int> state_actions = some_actions();
        // About one state in five gets type 2, the type drawn as a double circle.
        state_list.emplace_back(pick(5) == 0 ? 2 : 1, &name, 0.0, 0.0, vorn_run_instance(),
                                &state_actions);
    }
    g.model.parse_etats(std::move(state_list));
    // The choices are weighted toward priority 0, and -1 and 17 are included as well.
    static const int priorities[] = {0, 0, 0, -1, 1, 2, 17};
    std::list<vorn_tpen_transition> transition_list;
    // Zero to two initial transitions come from -1 with receptivity "1", ahead of the ordinary
    // ones.
    for (int k = pick(3); k > 0; --k)
        transition_list.emplace_back(-1, pick(states), 0, 0.0, 0.0, 0, "1", std::list<int>());
    for (int i = 0; i < transitions; ++i) {
        const int from = pick(states);
        // About one transition in twelve goes to -1, the missing target.
        const int to = pick(12) == 0 ? -1 : pick(states);
        const String receptivity = pick(4) == 0 ? String() : String(texts[pick(text_count)]);
        transition_list.emplace_back(from, to, 0, 0.0, 0.0, priorities[pick(7)], receptivity,
                                     some_actions());
    }
    g.model.parse_transitions(std::move(transition_list));
    // Refreshes each state's pre and post transition lists from the transitions just loaded.
    g.model.raj_pre_post_transitions();

    for (int s = 0; s < states; ++s)
        g.overlay.states.push_back(static_cast<walkforge::dot_mark>(pick(6)));
    for (int i = 0; i < g.model.nbr_transitions(); ++i) {
        g.overlay.transitions.push_back(static_cast<walkforge::dot_mark>(pick(6)));
        g.overlay.transition_notes.push_back(
            pick(4) == 0 ? "failed in test \"" + std::to_string(i) + "\" \\ \xC3\xA9" : "");
    }
    // Every third seed has a title with an ampersand and quotes, and the rest have an empty one.
    g.overlay.title = seed % 3 == 0 ? "r\xC3\xA9sultat & \"run\"" : "";
    return g;
}

class pictures_generated : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        // Each test gets its own temporary folder. An empty string means mkdtemp failed, and the
        // assertion stops the test.
        dir_ = pictures_test::fresh_folder();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string put(const std::string& name, const std::string& bytes) const {
        const std::string path = dir_ + "/" + name;
        // The file is written in binary so the bytes reach disk unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string dir_;
};

TEST_P(pictures_generated, graphviz_reads_the_dot_and_the_pictures_open) {
    const int seed = GetParam();
    const generated g = make(seed);
    const walkforge::dot_overlay* overlay = g.with_overlay ? &g.overlay : nullptr;
    std::ostringstream dot;
    walkforge::write_dot(g.model, dot, overlay);
    const std::string dot_file = put("model.dot", dot.str());

    // Graphviz's own program: no warning, and an SVG a strict XML parser takes.
    const auto checked = run_tool({"dot", "-Tsvg", dot_file, "-o", dir_ + "/dot.svg"}, dir_);
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.err, "");
    const auto parsed = run_tool({"xmllint", "--noout", dir_ + "/dot.svg"}, dir_);
    EXPECT_EQ(parsed.status, 0) << parsed.err;
    // The library's picture, one format per model in turn.
    const picture_format format = static_cast<picture_format>(seed % 3);
    std::string picture, warnings, reason;
    // The library renders the same DOT text that dot read above.
    ASSERT_TRUE(render_dot(dot.str(), format, picture, warnings, reason)) << reason;
    EXPECT_EQ(warnings, "");
    pictures_test::tool_result opened;
    switch (format) {
    case picture_format::png:
        opened = run_tool({"pngcheck", "-q", put("model.png", picture)}, dir_);
        break;
    case picture_format::svg:
        opened = run_tool({"xmllint", "--noout", put("model.svg", picture)}, dir_);
        break;
    case picture_format::pdf:
        opened = run_tool({"qpdf", "--check", put("model.pdf", picture)}, dir_);
        break;
    }
    EXPECT_EQ(opened.status, 0) << opened.out << opened.err;
}

INSTANTIATE_TEST_SUITE_P(pictures, pictures_generated, ::testing::Range(0, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The parameter goes up to 199. Zero-padding to three digits makes
                             // test names sort by seed.
                             char name[16];
                             std::snprintf(name, sizeof name, "model_%03d", info.param);
                             return std::string(name);
                         });

} // namespace
