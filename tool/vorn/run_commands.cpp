// vorn run: the model's tests against the real system, through an adapter
// program named after "--".

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <unistd.h>

#include "model/vorn_norm.h"
#include "runner/adapter.h"
#include "runner/reports.h"
#include "runner/run.h"
#include "runner/test_model.h"
#include "tool/command_line.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"
#include "tool/vorn/picture_output.h"
#include "tool/vorn/run_html.h"

namespace vorn_cli {

namespace {

struct run_arguments {
    std::string model;
    std::vector<std::string> adapter;
    std::string suite;
    bool complete = false;
    int extra_states = 0;
    std::string paths;
    bool noloop = false;
    long long max_tests = 10000;
    long long walk = 0;
    std::string seed;
    std::string replay;
    bool ordered = false;
    double step_timeout = 10;
    bool fail_fast = false;
    bool no_shrink = false;
    std::string junit;
    std::string json;
    std::string reproductions;
    std::string picture;
    std::string html;
    int jobs = 1;
    std::string shard;
};

// "K/N" with 0 <= K < N.
bool read_shard(const std::string& text, runner::shard& out) {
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

int usage(const std::string& message) {
    std::cerr << "vorn run: " << message << "\nRun with --help for more information.\n";
    return bad_usage;
}

bool read_text(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "vorn run: cannot read " << path << ": " << std::strerror(errno) << "\n";
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) {
        std::cerr << "vorn run: cannot read " << path << "\n";
        return false;
    }
    text = all.str();
    return true;
}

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
    std::uint64_t seed = 0;
    if (!a.seed.empty()) {
        if (a.seed.size() > 19 || a.seed.find_first_not_of("0123456789") != std::string::npos)
            return usage("--seed wants a whole number: " + a.seed);
        seed = std::stoull(a.seed);
    } else {
        std::random_device device;
        seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        seed %= 10000000000000000000ull;
    }

    const auto loaded = load_model(a.model);
    if (!loaded)
        return failure;
    std::string reason;
    const auto model = runner::test_model::prepare(*loaded, reason);
    if (!model) {
        std::cerr << "vorn run: " << a.model << ": " << reason << "\n";
        return failure;
    }

    runner::run_report report;
    std::vector<runner::planned_test> tests;
    if (!a.paths.empty()) {
        std::string count;
        if (!model->count_paths(static_cast<int>(diameter), a.noloop, part, count, reason)) {
            std::cerr << "vorn run: " << a.model << ": " << reason << "\n";
            return failure;
        }
        std::cout << "paths: " << count << std::endl;
        if (count == "inf")
            return usage("a cycle is reachable and the diameter is inf: the paths never end");
        if (count.size() > 18 || std::stoll(count) > a.max_tests)
            return usage(count + " tests are more than --max-tests " + std::to_string(a.max_tests) +
                         " allows; choose a smaller diameter, --noloop, --shard or a larger "
                         "--max-tests");
        tests = model->paths(static_cast<int>(diameter), a.noloop, part);
        report.selection = "paths of diameter " + a.paths + (a.noloop ? " without loops" : "");
    } else if (a.walk > 0) {
        tests = model->walk(a.walk, seed, part);
        report.seed = seed;
        report.selection =
            "walk of " + std::to_string(a.walk) + " steps, seed " + std::to_string(seed);
    } else if (!a.replay.empty()) {
        std::string text;
        if (!read_text(a.replay, text))
            return failure;
        if (!model->replay(text, part, tests, reason)) {
            std::cerr << "vorn run: " << a.replay << ": " << reason << "\n";
            return failure;
        }
        report.selection = "replay of " + a.replay;
    } else if (a.complete) {
        if (!model->complete_suite(a.extra_states, a.ordered, part, tests, reason)) {
            std::cerr << "vorn run: " << a.model << ": " << reason << "\n";
            return failure;
        }
        report.selection = "complete suite, " + std::to_string(a.extra_states) +
                           (a.extra_states == 1 ? " extra state" : " extra states");
    } else {
        const bool states = a.suite == "states";
        tests = model->suite(
            states ? runner::suite_cover::states : runner::suite_cover::transitions, part);
        report.selection = states ? "state suite" : "transition suite";
    }
    report.model = a.model;
    if (part.count > 1)
        report.selection += ", shard " + a.shard;
    std::cout << "vorn run: " << a.model << ": " << tests.size()
              << (tests.size() == 1 ? " test (" : " tests (") << report.selection << ")"
              << std::endl;

    runner::run_options options;
    options.adapter = a.adapter;
    options.step_timeout = std::chrono::milliseconds(static_cast<long long>(a.step_timeout * 1000));
    options.ordered = a.ordered;
    options.fail_fast = a.fail_fast;
    options.jobs = a.jobs;
    options.shrink = !a.no_shrink;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    if (terminal)
        options.progress = [](std::int64_t done, std::int64_t total) {
            std::cerr << "\rvorn run: " << done << " of " << total << " tests" << std::flush;
        };
    runner::run_report ran = runner::run_tests(*model, tests, options);
    if (terminal && !tests.empty())
        std::cerr << "\n";
    ran.model = report.model;
    ran.selection = report.selection;
    ran.seed = report.seed;

    runner::write_summary(std::cout, ran);
    int status = finish_standard_output("the summary");
    if (!a.junit.empty() &&
        !write_file(a.junit, [&](std::ostream& out) { runner::write_junit(out, ran); }))
        status = failure;
    if (!a.json.empty() &&
        !write_file(a.json, [&](std::ostream& out) { runner::write_json_lines(out, ran); }))
        status = failure;
    if (!a.reproductions.empty() && !write_file(a.reproductions, [&](std::ostream& out) {
            for (const runner::test_result& t : ran.tests)
                if (t.shortest)
                    out << t.shortest->json << "\n";
        }))
        status = failure;
    if (!a.picture.empty() || !a.html.empty()) {
        const run_results results = report_results(ran, {a.model, a.adapter, a.reproductions});
        if (write_run_pictures(*loaded, results, a.picture, a.html) != success)
            status = failure;
    }
    return ran.green() ? status : failure;
}

} // namespace

void add_run_commands(CLI::App& app) {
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
                                  "tests: a walk of STEPS steps that prefers what it has not "
                                  "gone through yet")
                     ->option_text("STEPS")
                     ->check(CLI::Range(1LL, 1000000000LL));
    command->add_option("--seed", a->seed, "with --walk: the seed (default: a random one, printed)")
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
    command
        ->add_option("--extra-states", a->extra_states,
                     "with --complete: K (default 0)")
        ->check(CLI::Range(0, 8))
        ->option_text("K")
        ->needs(complete);
    complete->excludes(suite)->excludes(paths)->excludes(walk)->excludes(replay);
    suite->excludes(paths)->excludes(walk)->excludes(replay);
    paths->excludes(walk)->excludes(replay);
    walk->excludes(replay);
    command->add_flag("--ordered", a->ordered, "compare actions as lists, not as sets");
    command
        ->add_option("--step-timeout", a->step_timeout,
                     "seconds to wait for each answer of the adapter (default 10)")
        ->check(CLI::Range(0.001, 86400.0));
    command->add_flag("--fail-fast", a->fail_fast, "start no test after a failure or an error");
    command->add_flag("--no-shrink", a->no_shrink, "look for no shorter reproduction of failures");
    command->add_option("--junit", a->junit, "write a JUnit XML report to FILE")
        ->option_text("FILE");
    command->add_option("--json", a->json, "write one JSON object per test to FILE")
        ->option_text("FILE");
    command
        ->add_option("--reproductions", a->reproductions,
                     "write the reproduction of each failure to FILE, for --replay")
        ->option_text("FILE");
    command
        ->add_option("--picture", a->picture,
                     "draw the model laid out by Graphviz, each transition by its verdict: "
                     "passed, failed (with the first failing test) or not exercised "
                     "(.png, .svg or .pdf)")
        ->option_text("OUT")
        ->check(CLI::Validator(picture_name_problem, "PICTURE"));
    command
        ->add_option("--html", a->html,
                     "write one self-contained HTML report to FILE: the picture, the summary, "
                     "one row per test, a failure's steps and replay command")
        ->option_text("FILE");
    command->add_option("--jobs", a->jobs, "adapters run at once (default 1)")
        ->check(CLI::Range(1, 256));
    command
        ->add_option("--shard", a->shard,
                     "run only the tests whose number is K modulo N (K from 0 to N-1)")
        ->option_text("K/N");
}

} // namespace vorn_cli
