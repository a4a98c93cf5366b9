// On random models the Esterel module nests its constructs properly, has one
// handler per state of each component and one start_ signal per state.

#include "translate_fixture.h"

#include <random>

#include "util/diagnostics.h"
#include "util/string_edit.h"

using namespace translate_test;

namespace {

// Leading and trailing spaces are cut, so the module's indentation does not affect which construct
// a line is taken for.
String trimmed(const String& line) {
    return cancel_begin_end_spaces(line);
}

// What closes each construct the module opens, checked with a stack: a
// checker of the nesting, not of the language.
std::string nesting_fault(const std::string& module) {
    // Stack of the constructs opened so far, innermost last; each closing line must match its top.
    std::vector<std::string> open;
    std::istringstream lines(module);
    std::string line;
    int number = 0;
    // Pops the stack only when its top is this construct. Otherwise it returns a message naming
    // the line and what is actually open; an empty string means the close matched.
    auto close = [&](const std::string& construct) -> std::string {
        if (open.empty() || open.back() != construct)
            return "line " + std::to_string(number) + " closes " + construct + " but " +
                   (open.empty() ? std::string("nothing") : open.back()) + " is open";
        open.pop_back();
        return "";
    };
    while (std::getline(lines, line)) {
        ++number;
        const String t = trimmed(line);
        std::string fault;
        // Openers are the exact lines loop, abort, weak abort, suspend and "[", plus any line
        // starting with "signal" or "present ". "each tick" closes a loop like "end loop" does,
        // "when [" closes a weak abort, and "when immediate " closes a suspend.
        if (t == "loop" || t == "abort" || t == "weak abort" || t == "suspend" || t == "[")
            open.push_back(t);
        else if (t.starts_with("signal"))
            open.push_back("signal");
        else if (t.starts_with("present "))
            open.push_back("present");
        else if (t == "end loop" || t == "each tick")
            fault = close("loop");
        else if (t == "end abort")
            fault = close("abort");
        else if (t == "end weak abort" || t.starts_with("when ["))
            fault = close("weak abort");
        else if (t.starts_with("when immediate "))
            fault = close("suspend");
        else if (t == "end signal")
            fault = close("signal");
        else if (t == "end present")
            fault = close("present");
        else if (t == "]")
            fault = close("[");
        // Stops at the first mismatch; later lines are not read.
        if (!fault.empty())
            return fault;
    }
    // Only the innermost construct left open is named, although more may remain.
    return open.empty() ? "" : open.back() + " never closed";
}

// Draws a model of kind 1 or 3 with two actions and two outputs, and 1 to 8 states of type 1 or 2,
// each with 0 to 2 actions. It then adds 0 to 13 transitions with a type of 0 to 3, a priority of
// -1 to 2, one of five receptivity forms and at most one emitted action.
vorn_tpen_fichier random_model(std::mt19937& random) {
    const std::list<String> actions = {"a0", "a1"};
    const std::list<vorn_declaration_variables> outputs = {{"pure", "o0"}, {"integer", "o1"}};
    vorn_tpen_fichier m = model_header(random() % 2 ? 1 : 3, {.outputs = outputs}, actions);
    const int states = 1 + static_cast<int>(random() % 8);
    for (int s = 0; s < states; ++s) {
        vorn_tpen_etat e = state("s" + std::to_string(s), 0, 0, 1 + static_cast<int>(random() % 2));
        for (int a = static_cast<int>(random() % 3); a > 0; --a)
            e.add_action(static_cast<int>(random() % 2));
        m.add_fin_etat(e);
    }
    const int transitions = static_cast<int>(random() % 14);
    for (int t = 0; t < transitions; ++t) {
        // The source is drawn from states + 1 values and shifted down by one. With 3 states it is
        // -1 to 2, where -1 makes an initial transition.
        const int from = static_cast<int>(random() % (states + 1)) - 1;
        const int to = static_cast<int>(random() % states);
        std::list<int> emitted;
        if (random() % 2)
            emitted.push_back(static_cast<int>(random() % 2));
        const char* receptivities[] = {"a", "1", "#b", "<2> a and b", "not c"};
        m.add_fin_transition(transition(from, to, static_cast<int>(random() % 4),
                                        receptivities[random() % 5],
                                        static_cast<int>(random() % 4) - 1, emitted));
    }
    return m;
}

// The fixed seed makes all 300 rounds repeat exactly. captured_warnings keeps the warnings of
// models with no initial transition out of the output.
TEST(EsterelPropertyTest, RandomModelsNestAndCoverEveryState) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const vorn_tpen_fichier m = random_model(random);
        captured_warnings warnings;
        const std::string module = esterel_of(m, "M");
        // Attaches the whole generated module to every failure below in this round.
        SCOPED_TRACE("round " + std::to_string(round) + "\n" + module);
        EXPECT_EQ(nesting_fault(module), "");

        // Per constellation, in order: its start_ signals and its handlers.
        std::vector<std::vector<std::string>> signals, handlers;
        std::istringstream lines(module);
        std::string line;
        while (std::getline(lines, line)) {
            // Each "% constellation " comment starts a new group; the start_ declarations and
            // handlers that follow are counted in it.
            if (line.starts_with("% constellation ")) {
                signals.emplace_back();
                handlers.emplace_back();
            } else if (line.starts_with("  signal start_") || line.starts_with("       , start_")) {
                // A start_ signal is declared either on the "signal" line or on a "," continuation
                // line. The text after "start_" (6 characters) must be exactly the state's name.
                signals.back().push_back(line.substr(line.find("start_") + 6));
            } else if (line.starts_with("        % handling star ")) {
                // 24 is the length of the eight spaces plus "% handling star ", so what is left is
                // the state name.
                handlers.back().push_back(line.substr(24));
            }
        }
        // There must be one constellation group per component that nombre_SC counts.
        ASSERT_EQ(static_cast<int>(signals.size()), m.nombre_SC());
        for (int i = 0; i < m.nombre_SC(); ++i) {
            std::vector<std::string> names;
            // The states of a component, in SC_liste_etats order, must match both the order of the
            // start_ signals and the order of the handlers.
            for (int s : m.SC_liste_etats(i))
                names.push_back(m.nom_etat(s));
            EXPECT_EQ(signals[i], names) << "component " << i;
            EXPECT_EQ(handlers[i], names) << "component " << i;
        }
    }
}

} // namespace
