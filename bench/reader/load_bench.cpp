// Loads a generated basic model of 100 000 states and 1 000 000 transitions,
// laid out as the model writer lays files out, trace file included.
// Reports model text per second and peak memory over the model text size.
//
// Run: wf_reader_bench [--benchmark_...]; the model and its trace are written
// to a temporary directory and removed at the end.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/support/vorn_text.h"
#include "model/vorn_norm.h"
#include "reader/parse.h"

namespace {

namespace fs = std::filesystem;

constexpr int state_count = 100000;
constexpr int transition_count = 1000000;
constexpr int action_count = 8;

// Deterministic pseudo-random numbers, so every run loads the same text.
struct Sequence {
    std::uint64_t x = 88172645463325252ull;
    std::uint32_t next(std::uint32_t bound) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return static_cast<std::uint32_t>(x % bound);
    }
};

void write_model(const fs::path& path) {
    Sequence random;
    bench_support::vorn_model model;
    model.name = "bench";
    model.inputs = {"go", "stop", "a", "b"};
    for (int i = 0; i < action_count; ++i)
        model.actions.push_back("act" + std::to_string(i));
    model.states = state_count;
    model.state = [&random](int s) {
        bench_support::vorn_state state{"S" + std::to_string(s), 40.0 * (s % 250),
                                        12.5 * (s / 250), {}};
        for (std::uint32_t k = random.next(3); k > 0; --k)
            state.actions.push_back(static_cast<int>(random.next(action_count)));
        return state;
    };
    static const char* const receptivities[] = {"go", "not go", "a and not b", "go and (a or stop)",
                                                "1"};
    model.transitions = transition_count;
    model.transition = [&random](int t) {
        bench_support::vorn_transition transition;
        transition.label_x = transition.label_y = 5;
        transition.receptivity = "1";
        if (t == 0)
            return transition; // the initial transition
        // One draw per statement, in the order the numbers appear in the text.
        transition.source = (t - 1) % state_count;
        transition.target = static_cast<int>(random.next(state_count));
        if (random.next(4) == 0) {
            const double x = random.next(9000);
            const double y = random.next(4000);
            transition.points = {x, y};
        }
        transition.label_x = random.next(9000);
        transition.label_y = 0.5 * random.next(8000);
        transition.priority = static_cast<int>(random.next(3));
        transition.receptivity = receptivities[random.next(5)];
        for (std::uint32_t k = random.next(3); k > 0; --k)
            transition.actions.push_back(static_cast<int>(random.next(action_count)));
        return transition;
    };
    std::ofstream out(path);
    bench_support::write_vorn(out, model);
}

long peak_rss_bytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

void BM_LoadBasicModel(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("wf_reader_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path model_path = dir / "bench.vorn";
    write_model(model_path);
    const auto text_size = static_cast<std::int64_t>(fs::file_size(model_path));

    // The loader's "reading" line would interleave with the report.
    std::ostringstream discard;
    const long rss_before = peak_rss_bytes();
    int states = 0;
    int transitions = 0;
    for (auto _ : state) {
        vorn_tpen_fichier* model = parse(model_path.string(), discard);
        if (model == nullptr) {
            state.SkipWithError("the generated model did not load");
            break;
        }
        states = model->nbr_etats();
        transitions = model->nbr_transitions();
        delete model;
    }
    const long rss_after = peak_rss_bytes();
    const auto trace_size = static_cast<double>(fs::file_size(model_path.string() + ".log"));
    fs::remove_all(dir);

    state.SetBytesProcessed(state.iterations() * text_size);
    state.counters["text_MB"] = static_cast<double>(text_size) / 1e6;
    state.counters["trace_MB"] = trace_size / 1e6;
    state.counters["states"] = states;
    state.counters["transitions"] = transitions;
    // Peak resident memory of the process (the generator streams its text, so
    // the peak is the load's) as a multiple of the model text size.
    state.counters["peak_rss_MB"] = static_cast<double>(rss_after) / 1e6;
    state.counters["peak_over_text"] =
        static_cast<double>(rss_after) / static_cast<double>(text_size);
    state.counters["rss_before_MB"] = static_cast<double>(rss_before) / 1e6;
}

BENCHMARK(BM_LoadBasicModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
