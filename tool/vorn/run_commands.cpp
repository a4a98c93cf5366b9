// vorn run: the model's tests against the real system, through an adapter
// program named after "--".

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <unistd.h>

#include "model/vorn_norm.h"
#include "reports/run_reports.h"
#include "runner/adapter.h"
#include "runner/planner.h"
#include "runner/run.h"
#include "tool/command_line.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"
#include "tool/vorn/picture_output.h"
#include "util/output_file.h"

namespace walkforge::vorn_cli {

namespace {

// The raw option values of one `vorn run`. The callback reads this object through the shared
// pointer after parsing. Timeouts, walk, seed and shard stay as text so that `run` can check them
// and give its own usage messages.
struct run_arguments {
    std::string model;
    std::vector<std::string> adapter;
    std::string suite;
    bool complete = false;
    int extra_states = 0;
    std::string paths;
    bool noloop = false;
    long long max_tests = 10000;
    std::string walk;
    std::string seed;
    std::string replay;
    bool ordered = false;
    std::string step_timeout = "10";
    std::string start_timeout = "60";
    bool fail_fast = false;
    bool no_shrink = false;
    std::string junit;
    std::string json;
    std::string reproductions;
    std::string picture;
    std::string html;
    int jobs = 1;
    std::string shard;
    /// The report options as given, to tell an empty name from none.
    struct output {
        const char* flag;
        // Points at one of the string fields of this same object. A copy of `run_arguments` would
        // still point into the original, so the object is used only through the shared pointer and
        // by const reference.
        const std::string* name;
        const CLI::Option* option;
    };
    // Filled by `add_run_commands` in the order junit, json, reproductions, picture, html. That
    // order decides which name is reported when two outputs clash.
    std::vector<output> outputs;
};

// Whole decimal digits, at most `most`; the value in `out`.
bool read_digits(const std::string& text, unsigned long long most, unsigned long long& out) {
    // The digit-only test also rejects a sign and leading spaces, which `strtoull` would otherwise
    // accept. Twenty digits can still exceed the range of `unsigned long long`, and `errno`
    // catches that case. Leading zeros are allowed: "0005" reads as 5.
    if (text.empty() || text.size() > 20 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 && out <= most;
}

// Seconds from 0.001 to a day, as a number of milliseconds.
bool read_seconds(const std::string& text, std::chrono::milliseconds& out) {
    // `strtod` would skip leading whitespace, and a trailing character is caught by `*end`. "inf"
    // and "nan" parse but fail `isfinite`.
    if (text.empty() || text.find_first_of(" \t\n") != std::string::npos)
        return false;
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(seconds) || seconds < 0.001 || seconds > 86400)
        return false;
    // For example, "2.5" becomes 2500 ms and "1.25" becomes 1250 ms.
    out = std::chrono::milliseconds(std::llround(seconds * 1000));
    return true;
}

// "K/N" with 0 <= K < N.
bool read_shard(const std::string& text, runner::shard& out) {
    // Accepts exactly one slash with digits on both sides. Each side is at most 18 digits, so
    // `stoll` cannot overflow. "2/5" gives index 2 of 5, while "5/5" and "0/0" fail the final
    // test.
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size() || slash > 18 ||
        text.size() - slash - 1 > 18 ||
        text.find_first_not_of("0123456789/") != std::string::npos ||
        text.find('/', slash + 1) != std::string::npos)
        return false;
    out.index = std::stoll(text.substr(0, slash));
    out.count = std::stoll(text.substr(slash + 1));
    return out.count >= 1 && out.index < out.count;
}

// The help text documents `bad_usage` as exit status 2. It is kept apart from `failure` so scripts
// can tell a mistyped command from a failed test.
int usage(const std::string& message) {
    std::cerr << "vorn run: " << message << "\nRun with --help for more information.\n";
    return bad_usage;
}

// Whether two names are one file: the same file already, or the same name once
// the folders of each are resolved.
bool same_path(const std::string& a, const std::string& b) {
    // If the path texts cannot be resolved, they are compared exactly.
    if (output_file::same_file(a, b))
        return true;
    std::error_code error;
    // `weakly_canonical` resolves only the part of the path that exists. A report not yet written,
    // such as "./r.xml", therefore still matches "r.xml".
    const auto one = std::filesystem::weakly_canonical(a, error);
    if (error)
        return a == b;
    const auto two = std::filesystem::weakly_canonical(b, error);
    return error ? a == b : one == two;
}

// The steps run in this order: check every option's text, check the report names, load and prepare
// the model, build one test source, run it, then write the reports. Any usage problem returns
// `bad_usage` before the model is read.
int run(const run_arguments& a) {
    // Before anything is written: a closed standard output must not end vorn.
    runner::protect_process();
    if (a.adapter.empty())
        return usage("name the adapter program after --, for example: vorn run " +
                     (a.model.empty() ? std::string("MODEL.vorn") : a.model) +
                     " -- python3 adapter.py");
    runner::shard part;
    if (!a.shard.empty() && !read_shard(a.shard, part))
        return usage("--shard wants K/N with K from 0 to N-1: " + a.shard);
    long long diameter = 0;
    if (!a.paths.empty()) {
        const std::optional<int> read = read_diameter(a.paths);
        if (!read)
            return usage("--paths wants a whole number from 1 to 2147483647 or inf: " + a.paths);
        diameter = *read;
    }
    unsigned long long walk = 0;
    // Zero is refused because `walk > 0` is what selects walk mode below. A zero would otherwise
    // fall through silently to another kind of test.
    if (!a.walk.empty() && (!read_digits(a.walk, 1000000000, walk) || walk == 0))
        return usage("--walk wants whole digits, from 1 to 1000000000: " + a.walk);
    std::uint64_t seed = 0;
    if (!a.seed.empty()) {
        unsigned long long read = 0;
        // Nineteen nines fit below the largest `unsigned long long`. Twenty-digit values are
        // stopped by this limit or by `errno`.
        if (!read_digits(a.seed, 9999999999999999999ull, read))
            return usage("--seed wants whole digits, from 0 to 9999999999999999999: " + a.seed);
        seed = read;
    } else {
        std::random_device device;
        // Two draws from the random device are combined into 64 bits, then reduced below 10^19.
        // That keeps the random seed within the range `--seed` accepts, so the seed printed in the
        // selection can be passed back to repeat the walk.
        seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        seed %= 10000000000000000000ull;
    }
    runner::run_options options;
    if (!read_seconds(a.step_timeout, options.step_timeout))
        return usage("--step-timeout wants seconds, from 0.001 to 86400: " + a.step_timeout);
    if (!read_seconds(a.start_timeout, options.start_timeout))
        return usage("--start-timeout wants seconds, from 0.001 to 86400: " + a.start_timeout);
    // Reports never replace an input nor one another, and each is checked
    // before the first test: a run of hours must not end in an unwritable path.
    std::vector<std::pair<std::string, std::string>> named; // (what, path)
    named.emplace_back("the model", a.model);
    if (!a.replay.empty())
        named.emplace_back("the --replay file", a.replay);
    for (const run_arguments::output& out : a.outputs) {
        // A count of zero means the option was not given. An explicitly empty name such as
        // `--junit ""` is an error rather than a missing report, and that distinction is why the
        // option pointer is kept.
        if (out.option->count() == 0)
            continue;
        if (out.name->empty())
            return usage(std::string(out.flag) + " wants a file name, not an empty one");
        for (const auto& [what, path] : named)
            if (same_path(*out.name, path))
                return usage(std::string(out.flag) + " " + *out.name + " would replace " + what);
        named.emplace_back(std::string("the ") + out.flag + " file", *out.name);
    }

    // This is a second pass, so every name clash is reported as bad usage before any report path
    // is checked.
    for (const run_arguments::output& out : a.outputs)
        if (out.option->count() > 0 && !check_output(*out.name))
            return failure;

    const auto loaded = load_model(a.model);
    if (!loaded)
        return failure;
    std::string reason;
    const auto model = runner::planner::prepare(*loaded, reason);
    if (!model) {
        std::cerr << "vorn run: " << a.model << ": " << reason << "\n";
        return failure;
    }

    runner::run_report report;
    std::unique_ptr<runner::test_source> tests;
    // CLI11's excludes leave at most one selector set. When none is set, the else branch runs the
    // transition suite; it also runs for `--suite transitions`.
    if (!a.paths.empty()) {
        std::string count;
        // The paths are counted first, as decimal text or "inf", and the count is printed. An
        // oversized set is refused here without building its tests.
        if (!model->count_paths(static_cast<int>(diameter), a.noloop, part, count, reason)) {
            std::cerr << "vorn run: " << a.model << ": " << reason << "\n";
            return failure;
        }
        std::cout << "paths: " << count << std::endl;
        // A finite diameter can still yield "inf". The message then says that the given diameter
        // counts as inf.
        if (count == "inf")
            return usage(std::string("a cycle is reachable and the diameter is ") +
                         (a.paths == "inf" ? "inf" : a.paths + ", which counts as inf") +
                         ": the paths never end");
        // A count longer than 18 digits is refused without conversion, which keeps `stoll` from
        // overflowing.
        if (count.size() > 18 || std::stoll(count) > a.max_tests)
            return usage(count + " tests are more than --max-tests " + std::to_string(a.max_tests) +
                         " allows; choose a smaller diameter, --noloop, --shard or a larger "
                         "--max-tests");
        tests = model->paths(static_cast<int>(diameter), a.noloop, part);
        report.selection = "paths of diameter " + a.paths + (a.noloop ? " without loops" : "");
    } else if (walk > 0) {
        tests = model->walk(static_cast<std::int64_t>(walk), seed, part);
        // Only a walk records its seed, because only a walk uses one.
        report.seed = seed;
        report.selection =
            "walk of " + std::to_string(walk) + " steps, seed " + std::to_string(seed);
    } else if (!a.replay.empty()) {
        std::string text;
        if (!read_input_file(a.replay, text, "vorn run"))
            return failure;
        std::vector<runner::planned_test> replayed;
        if (!model->replay(text, part, replayed, reason)) {
            std::cerr << "vorn run: " << a.replay << ": " << reason << "\n";
            return failure;
        }
        // The replayed tests are wrapped as a listed source, the same kind the suites use.
        tests = runner::listed_tests(std::move(replayed));
        report.selection = "replay of " + a.replay;
    } else if (a.complete) {
        // A null source means the suite could not be built, and `reason` says why.
        tests = model->complete_suite(a.extra_states, a.ordered, part, reason);
        if (!tests) {
            std::cerr << "vorn run: " << a.model << ": " << reason << "\n";
            return failure;
        }
        report.selection = "complete suite, " + std::to_string(a.extra_states) +
                           (a.extra_states == 1 ? " extra state" : " extra states");
    } else {
        const bool states = a.suite == "states";
        tests = runner::listed_tests(model->suite(
            states ? runner::suite_cover::states : runner::suite_cover::transitions, part));
        report.selection = states ? "state suite" : "transition suite";
    }
    report.model = a.model;
    // For example, "transition suite" becomes "transition suite, shard 2/5".
    if (part.count > 1)
        report.selection += ", shard " + a.shard;
    // The planned count is printed before any adapter starts, for example "vorn run: m.vorn: 1
    // test (state suite)".
    const std::int64_t planned = tests->count();
    std::cout << "vorn run: " << a.model << ": " << planned
              << (planned == 1 ? " test (" : " tests (") << report.selection << ")" << std::endl;

    options.adapter = a.adapter;
    options.ordered = a.ordered;
    options.fail_fast = a.fail_fast;
    options.jobs = a.jobs;
    options.shrink = !a.no_shrink;
    // Progress goes to standard error only on a terminal, since the leading carriage return
    // redraws one line. The newline afterwards ends that line so later messages start fresh.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    if (terminal)
        options.progress = [](std::int64_t done, std::int64_t total) {
            std::cerr << "\rvorn run: " << done << " of " << total << " tests" << std::flush;
        };
    runner::run_report ran = runner::run_tests(*model, *tests, options);
    if (terminal && planned > 0)
        std::cerr << "\n";
    // The labels built here are copied into the report that the run returned, so the reports
    // describe the selection.
    ran.model = report.model;
    ran.selection = report.selection;
    ran.seed = report.seed;

    std::vector<std::string> messages;
    // Each report name is passed even when empty, and `write_run_reports` is given all of them.
    // Its messages are printed only after standard output is finished.
    const bool written = walkforge::reports::write_run_reports(
        *loaded, ran, {a.junit, a.json, a.reproductions, a.picture, a.html}, {a.model, a.adapter},
        std::cout, messages);
    int status = finish_standard_output("the summary");
    for (const std::string& line : messages)
        std::cerr << "vorn: " << line << "\n";
    if (!written)
        status = failure;
    // A failing test makes the exit status `failure` even when every report was written. Otherwise
    // the status reflects standard output and the reports.
    return ran.green() ? status : failure;
}

} // namespace

void add_run_commands(CLI::App& app) {
    // The shared pointer is captured by the callback, so the parsed values outlive this function
    // until `run` is called.
    auto a = std::make_shared<run_arguments>();
    CLI::App* command = add_command(
        app, "run",
        "Run the model's tests against the real system through an adapter: a program named "
        "after --, started without a shell, that reads JSON Lines on its standard input and "
        "answers on its standard output (docs/adapter-protocol.md). Default tests: the "
        "transition suite of vorn suite. A summary goes to standard output.\n"
        "Exit status: 0 every test passed, 1 a test failed, the adapter broke, the model could "
        "not be loaded or a report not written, 2 bad usage.\n"
        "Example: vorn run vending.vorn --junit report.xml -- python3 vending_adapter.py",
        [a] { return run(*a); });
    add_model_argument(command, a->model);
    // The words after "--" fill this list as the adapter command.
    command->add_option("adapter", a->adapter, "the adapter program and its arguments, after --");
    auto* suite = command
                      ->add_option("--suite", a->suite,
                                   "tests: the suite through every transition (default) or "
                                   "every state")
                      ->check(CLI::IsMember({"states", "transitions"}));
    auto* paths = command
                      ->add_option("--paths", a->paths,
                                   "tests: every path of vorn paths up to DIAMETER transitions "
                                   "(a number or inf)")
                      ->option_text("DIAMETER");
    command
        ->add_flag("--noloop", a->noloop,
                   "with --paths: a path ending with a loop is not "
                   "extended")
        ->needs(paths);
    command
        ->add_option("--max-tests", a->max_tests,
                     "with --paths: refuse more tests than this (default 10000)")
        ->check(CLI::PositiveNumber)
        ->needs(paths);
    auto* walk = command
                     ->add_option("--walk", a->walk,
                                  "tests: a walk of STEPS steps (1 to 1000000000) that prefers "
                                  "what it has not gone through yet")
                     ->option_text("STEPS");
    command
        ->add_option("--seed", a->seed,
                     "with --walk: the seed, 0 to 9999999999999999999 (default: a random one, "
                     "printed)")
        ->option_text("S")
        ->needs(walk);
    auto* replay = command
                       ->add_option("--replay", a->replay,
                                    "tests: the paths of FILE, JSON Lines of vorn paths --json "
                                    "(or a reproduction)")
                       ->option_text("FILE");
    auto* complete = command->add_flag(
        "--complete", a->complete,
        "tests: the complete suite of vorn suite --complete, which every system with at most K "
        "more states than the minimal model passes only if it does what the model does");
    command->add_option("--extra-states", a->extra_states, "with --complete: K (default 0)")
        ->check(CLI::Range(0, 8))
        ->option_text("K")
        ->needs(complete);
    // Every pair among the five test selectors is excluded, so parsing rejects more than one.
    complete->excludes(suite)->excludes(paths)->excludes(walk)->excludes(replay);
    suite->excludes(paths)->excludes(walk)->excludes(replay);
    paths->excludes(walk)->excludes(replay);
    walk->excludes(replay);
    command->add_flag("--ordered", a->ordered, "compare actions as lists, not as sets");
    command
        ->add_option("--step-timeout", a->step_timeout,
                     "seconds to wait for each answer of the adapter (default 10)")
        ->option_text("SECONDS");
    command
        ->add_option("--start-timeout", a->start_timeout,
                     "seconds a newly started adapter has to answer its first reset (default "
                     "60)")
        ->option_text("SECONDS");
    command->add_flag("--fail-fast", a->fail_fast, "start no test after a failure or an error");
    command->add_flag("--no-shrink", a->no_shrink, "look for no shorter reproduction of failures");
    // Records the address of a string member inside `*a`. That object lives on the heap for as
    // long as the callback, so the pointer stays valid in `run`.
    const auto output = [&](const char* flag, std::string& name, CLI::Option* option) {
        a->outputs.push_back({flag, &name, option});
    };
    output("--junit", a->junit,
           command->add_option("--junit", a->junit, "write a JUnit XML report to FILE")
               ->option_text("FILE"));
    output("--json", a->json,
           command->add_option("--json", a->json, "write one JSON object per test to FILE")
               ->option_text("FILE"));
    output("--reproductions", a->reproductions,
           command
               ->add_option("--reproductions", a->reproductions,
                            "write the reproduction of each failure to FILE, for --replay")
               ->option_text("FILE"));
    output("--picture", a->picture,
           command
               ->add_option("--picture", a->picture,
                            "draw the model laid out by Graphviz, each transition by its verdict: "
                            "passed, failed (with the first failing test) or not exercised "
                            "(.png, .svg or .pdf)")
               ->check(CLI::Validator(picture_name_problem, "PICTURE")));
    output("--html", a->html,
           command
               ->add_option("--html", a->html,
                            "write one self-contained HTML report to FILE: the picture, the "
                            "summary, one row per test, a failure's steps and replay command")
               ->option_text("FILE"));
    command->add_option("--jobs", a->jobs, "adapters run at once (default 1)")
        ->check(CLI::Range(1, 256));
    command
        ->add_option("--shard", a->shard,
                     "run only the tests whose number is K modulo N (K from 0 to N-1)")
        ->option_text("K/N");
}

} // namespace walkforge::vorn_cli
