// Layout and rendering of large models by the Graphviz library, at three
// sizes side by side: 100 states and 500 transitions, 300 and 1 500, 1 000 and
// 5 000 (each state on a ring, the rest to random targets, every transition
// labelled "receptivity / action"). Each is timed as DOT text, then laid out
// and rendered to SVG and to PNG, then the same graph with a coverage overlay;
// wall-clock seconds and the peak memory of the process so far.
//
// Usage: wf_pictures_bench                          the three sizes
//        wf_pictures_bench STATES TRANSITIONS       one size
//        wf_pictures_bench --dot STATES TRANSITIONS the DOT text on standard output

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "model/dot.h"
#include "model/vorn_norm.h"
#include "pictures/graphviz_render.h"

using namespace walkforge;

namespace {

// Seed 1 makes every call with the same sizes build the same model. The first `states` transitions
// close a ring t to (t + 1) mod states, and the rest pick source and target at random; main
// requires transitions >= states, so the ring is always whole.
vorn_tpen_fichier big_model(int states, int transitions) {
    std::mt19937 rng(1);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const String name = "big";
    std::list<String> actions;
    for (int a = 0; a < 20; ++a)
        actions.push_back("out" + std::to_string(a));
    const std::list<vorn_declaration_variables> none;
    vorn_tpen_fichier model(&name, 0, nullptr, &none, &none, &none, &none, &none, nullptr, nullptr,
                            nullptr, nullptr, &actions);
    std::list<vorn_tpen_etat> state_list;
    for (int s = 0; s < states; ++s) {
        const String state_name = "state" + std::to_string(s);
        // States 49, 99, 149 and so on (index % 50 == 49) get 2 as their first argument, all
        // others 1.
        state_list.emplace_back(s % 50 == 49 ? 2 : 1, &state_name, 0.0, 0.0, vorn_run_instance(),
                                nullptr);
    }
    model.parse_etats(std::move(state_list));
    std::list<vorn_tpen_transition> list;
    // The initial transition from -1 into state 0 is in addition to the requested count, which is
    // why bench prints transitions + 1.
    list.emplace_back(-1, 0, 0, 0.0, 0.0, 0, "1", std::list<int>());
    for (int t = 0; t < transitions; ++t) {
        const int from = t < states ? t : pick(states);
        const int to = t < states ? (t + 1) % states : pick(states);
        // The two input numbers are drawn independently from 0 to 15 and may be equal; the action
        // is one of out0 to out19.
        const String receptivity =
            "in" + std::to_string(pick(16)) + " and not in" + std::to_string(pick(16));
        list.emplace_back(from, to, 0, 0.0, 0.0, pick(4) == 0 ? 1 : 0, receptivity,
                          std::list<int>{pick(20)});
    }
    model.parse_transitions(std::move(list));
    model.raj_pre_post_transitions();
    return model;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in KiB, so dividing by 1024 gives whole MiB; it is the peak of the
    // whole process, so each row shows the highest value reached so far, not that step's own use.
    return usage.ru_maxrss / 1024;
}

bool render(const std::string& what, const std::string& dot, picture_format format) {
    const auto start = std::chrono::steady_clock::now();
    std::string picture, warnings, reason;
    // Only render_dot is timed, and the picture's byte count comes from its output string.
    const bool done = render_dot(dot, format, picture, warnings, reason);
    const double took = seconds_since(start);
    if (!done) {
        std::printf("%-34s failed: %s\n", what.c_str(), reason.c_str());
        return false;
    }
    std::printf("%-34s %8.2f s  %10zu bytes  peak %ld MiB\n", what.c_str(), took, picture.size(),
                peak_mib());
    if (!warnings.empty())
        std::printf("  graphviz said: %s", warnings.c_str());
    std::fflush(stdout);
    return true;
}

bool bench(int states, int transitions) {
    const vorn_tpen_fichier model = big_model(states, transitions);
    std::printf("model: %d states, %d transitions\n", states, transitions + 1);

    auto start = std::chrono::steady_clock::now();
    std::ostringstream plain;
    walkforge::write_dot(model, plain);
    std::printf("%-34s %8.2f s  %10zu bytes\n", "DOT text", seconds_since(start),
                plain.str().size());

    walkforge::dot_overlay overlay;
    for (int s = 0; s < states; ++s)
        overlay.states.push_back(s % 3 == 0 ? walkforge::dot_mark::never_reached : walkforge::dot_mark::reached);
    // t runs from 0 to transitions inclusive, giving one mark per transition, the initial one
    // included; with 100 states, 34 states (indices divisible by 3) are marked never reached.
    for (int t = 0; t <= transitions; ++t)
        overlay.transitions.push_back(t % 3 == 0 ? walkforge::dot_mark::never_reached : walkforge::dot_mark::reached);
    std::ostringstream marked;
    walkforge::write_dot(model, marked, &overlay);

    bool ok = render("layout + SVG", plain.str(), picture_format::svg);
    // render comes before && ok so every render still runs after an earlier one failed.
    ok = render("layout + PNG", plain.str(), picture_format::png) && ok;
    ok = render("layout + SVG, coverage overlay", marked.str(), picture_format::svg) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const bool dot = argc == 4 && std::string(argv[1]) == "--dot";
    const int states = argc >= 3 ? std::atoi(argv[argc - 2]) : 0;
    const int transitions = argc >= 3 ? std::atoi(argv[argc - 1]) : 0;
    // States and transitions come from the last two arguments, so "--dot 10 5" is refused because
    // transitions < states, and a lone argument or four without --dot is also refused.
    if ((argc != 1 && argc != 3 && !dot) || (argc > 1 && (states < 1 || transitions < states))) {
        std::fprintf(stderr, "usage: wf_pictures_bench [[--dot] STATES TRANSITIONS>=STATES]\n");
        return 2;
    }
    if (dot) {
        walkforge::write_dot(big_model(states, transitions), std::cout);
        // A failed write to standard output makes the exit status 1.
        return std::cout ? 0 : 1;
    }
    if (argc == 3)
        return bench(states, transitions) ? 0 : 1;
    bool ok = true;
    for (const auto& [s, t] : {std::pair{100, 500}, std::pair{300, 1500}, std::pair{1000, 5000}})
        ok = bench(s, t) && ok;
    return ok ? 0 : 1;
}
