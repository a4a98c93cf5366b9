// Loads a generated basic model of 100 000 states and 1 000 000 transitions,
// laid out as the model writer lays files out, trace file included, then
// writes it back. Reports model text per second of each, the peak memory of
// the load over the model text size, and whether the written text is the
// generated one byte for byte. Then models made of one long token (a 10 MB
// string, 8 MB of blank lines) against the same size in short tokens: their
// scanning time must stay linear in the token's length.
//
// Run: wf_reader_bench [--benchmark_...]; the models and their traces are
// written to a temporary directory and removed at the end.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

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

// The benchmarks' folder, removed when the program ends.
const fs::path& bench_dir() {
    static const struct Dir {
        fs::path path = fs::temp_directory_path() / ("wf_reader_bench_" + std::to_string(getpid()));
        Dir() { fs::create_directories(path); }
        ~Dir() { fs::remove_all(path); }
    } dir;
    return dir.path;
}

// The generated model, written once for every benchmark that needs it.
const fs::path& big_model() {
    static const fs::path path = [] {
        const fs::path p = bench_dir() / "bench.vorn";
        write_model(p);
        return p;
    }();
    return path;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads a model with the loader's "reading" line kept out of the report.
vorn_tpen_fichier* quiet_parse(const fs::path& path) {
    std::ostringstream discard;
    return parse(path.string(), discard);
}

void BM_LoadBasicModel(benchmark::State& state) {
    const fs::path model_path = big_model();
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

// Writes the loaded model back; the text must be the generated one, and must
// load again.
void BM_WriteBasicModel(benchmark::State& state) {
    const std::unique_ptr<vorn_tpen_fichier> model(quiet_parse(big_model()));
    if (!model) {
        state.SkipWithError("the generated model did not load");
        return;
    }
    const fs::path written = bench_dir() / "written.vorn";
    for (auto _ : state)
        model->put_vorn(written.string(), model->mon_nom_module());
    const std::string text = read_file(written);
    const bool identical = text == read_file(big_model());
    const std::unique_ptr<vorn_tpen_fichier> again(quiet_parse(written));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["identical"] = identical ? 1 : 0;
    state.counters["reads_back"] =
        again && again->nbr_transitions() == model->nbr_transitions() ? 1 : 0;
    if (!identical)
        state.SkipWithError("the written text differs from the generated one");
}

// A model whose text is mostly one long token, or the same size in short ones.
enum LongTokenCase { long_string, blank_lines, short_strings };

void write_long_token_model(const fs::path& path, LongTokenCase kind) {
    std::ofstream out(path, std::ios::binary);
    out << "Name: m : basic_model:;\n";
    if (kind == blank_lines)
        out << std::string(8 << 20, '\n');
    out << "Type: ; Input: ; Sensor: ; Output: ; Local: ; Variable: ; Run: ; Function: ; "
           "Constant: ; Pre: ;\nAction: ";
    if (kind == long_string)
        out << '"' << std::string(10 << 20, 'x') << '"';
    if (kind == short_strings)
        for (int i = 0; i < (10 << 20) / 12; ++i)
            out << (i > 0 ? ",\n" : "") << "\"abcdefgh\"";
    out << " ;\nStar: ; Transition: ;\n";
}

void BM_LongToken(benchmark::State& state) {
    const auto kind = static_cast<LongTokenCase>(state.range(0));
    const fs::path path = bench_dir() / ("long" + std::to_string(state.range(0)) + ".vorn");
    write_long_token_model(path, kind);
    const auto text_size = static_cast<std::int64_t>(fs::file_size(path));
    for (auto _ : state) {
        const std::unique_ptr<vorn_tpen_fichier> model(quiet_parse(path));
        if (!model) {
            state.SkipWithError("the long-token model did not load");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * text_size);
    state.counters["text_MB"] = static_cast<double>(text_size) / 1e6;
    state.SetLabel(kind == long_string   ? "one 10 MB string"
                   : kind == blank_lines ? "8 MB of blank lines"
                                         : "10 MB of short strings");
}

BENCHMARK(BM_LoadBasicModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WriteBasicModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LongToken)
    ->Arg(long_string)
    ->Arg(blank_lines)
    ->Arg(short_strings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
