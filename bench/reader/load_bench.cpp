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
    std::ofstream out(path);
    Sequence random;
    out << "Name: bench : basic_model:;\n\n";
    out << "Type:\n;\n\n";
    out << "Input:\ngo: bool,\nstop: bool,\na: bool,\nb: bool\n;\n\n";
    for (const char* section :
         {"Sensor:", "Output:", "Local:", "Variable:", "Run:", "Function:", "Constant:", "Pre:"})
        out << section << "\n;\n\n";
    out << "Action:\n";
    for (int i = 0; i < action_count; ++i)
        out << "\"act" << i << "\"" << (i + 1 < action_count ? ",\n" : "\n");
    out << ";\n\nStar:\n";
    for (int s = 0; s < state_count; ++s) {
        out << "NS: \"S" << s << "\" " << 40 * (s % 250) << " " << 12.5 * (s / 250) << " : -1 : ";
        for (std::uint32_t k = random.next(3); k > 0; --k)
            out << random.next(action_count) << " ";
        out << " " << (s + 1 < state_count ? ",\n" : "\n");
    }
    out << ";\n\nTransition:\n";
    static const char* const receptivities[] = {"go", "not go", "a and not b", "go and (a or stop)",
                                                "1"};
    out << "From: -1 To: 0 By: : 5 5 0 \"1\" / ,\n";
    for (int t = 1; t < transition_count; ++t) {
        const int source = (t - 1) % state_count;
        out << "From: " << source << " To: " << random.next(state_count) << " By:";
        if (random.next(4) == 0)
            out << " " << random.next(9000) << "," << random.next(4000);
        out << " : " << random.next(9000) << " " << 0.5 * random.next(8000) << " " << random.next(3)
            << " \"" << receptivities[random.next(5)] << "\" / ";
        for (std::uint32_t k = random.next(3); k > 0; --k)
            out << random.next(action_count) << (k > 1 ? " " : "");
        out << (t + 1 < transition_count ? ",\n" : "\n");
    }
    out << ";\n";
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
