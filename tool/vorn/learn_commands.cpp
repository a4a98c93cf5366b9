// vorn learn: the state machine of a running system, learned through the
// adapter vorn run uses and written as a model.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

#include "learning/lsharp.h"
#include "model/vorn_norm.h"
#include "paths/input_classes.h"
#include "runner/alphabet.h"
#include "runner/conversation.h"
#include "runner/planner.h"
#include "tool/vorn/command.h"
#include "tool/vorn/commands.h"

namespace walkforge::vorn_cli {

namespace {

// The parsed options of vorn learn; add_learn_commands binds CLI11 to one shared instance, which
// the subcommand's callback hands to learn.
struct learn_arguments {
    std::string alphabet;
    std::string out;
    std::vector<std::string> adapter;
    // K of the final complete suite, checked to 0..20; the summary's bound of learned states plus
    // K rests on it.
    int extra_states = 1;
    long long max_steps = 0;
    unsigned seed = 1;
    // Seconds, fractions allowed, checked to 0.001..86400; learn multiplies by 1000 and truncates,
    // so 0.25 gives a 250 ms wait for each answer.
    double step_timeout = 10;
    int jobs = 1;
};

// The answers seen, numbered in order of first sight and shared by every
// adapter of a run, so that equal answers have equal numbers.
class answer_table {
  public:
    // Takes the answer by value and sorts and deduplicates its actions before locking, so ["b",
    // "a", "b"] and ["a", "b"] with the same state get one number; numbers go out 0, 1, 2 in order
    // of first sight.
    int number(runner::outputs_answer answer) {
        std::sort(answer.actions.begin(), answer.actions.end());
        answer.actions.erase(std::unique(answer.actions.begin(), answer.actions.end()),
                             answer.actions.end());
        // The map and the vector change together under one lock, since every adapter of the run
        // numbers its answers in this table.
        const std::lock_guard<std::mutex> lock(mutex_);
        // The candidate number is the current count; emplace keeps an existing entry and reports
        // fresh as false, so a repeated answer gets its first number back.
        const auto [it, fresh] = ids_.emplace(std::pair{answer.actions, answer.state},
                                              static_cast<int>(answers_.size()));
        if (fresh)
            answers_.push_back(std::move(answer));
        return it->second;
    }
    // Unlocked; learn reads it only after learning::learn has returned, to turn output numbers
    // back into answers.
    const std::vector<runner::outputs_answer>& answers() const { return answers_; }

  private:
    std::mutex mutex_;
    std::map<std::pair<std::vector<std::string>, std::optional<std::string>>, int> ids_;
    std::vector<runner::outputs_answer> answers_;
};

// An adapter as the learner's system: the alphabet's valuations are its
// inputs, each distinct answer (the set of actions, and the state when the
// adapter reports one) one output.
class adapter_system : public learning::system {
  public:
    // Keeps references only: the alphabet, conversation and table must outlive it, and learn
    // declares all three before the systems.
    adapter_system(const std::vector<runner::input_values>& alphabet, runner::conversation& talk,
                   answer_table& table)
        : alphabet_(alphabet), talk_(talk), table_(table) {}
    int inputs() const override { return static_cast<int>(alphabet_.size()); }
    bool reset() override { return talk_.reset(error_); }
    // Output numbers come from the shared table, so two adapters answering alike give the learner
    // the same output; -1 marks a failed step, with the reason left in error_.
    int step(int input) override {
        runner::outputs_answer answer;
        if (!talk_.step(alphabet_[static_cast<std::size_t>(input)], answer, error_))
            return -1;
        return table_.number(std::move(answer));
    }
    std::string error() const override { return error_; }

  private:
    const std::vector<runner::input_values>& alphabet_;
    runner::conversation& talk_;
    answer_table& table_;
    std::string error_;
};

int usage(const std::string& message) {
    std::cerr << "vorn learn: " << message << "\nRun with --help for more information.\n";
    return bad_usage;
}

// The alphabet: the lines of a file, or one representative valuation per
// input class of a model (a .vorn file), with the class's condition that the
// learned model takes it under.
bool read_alphabet(const std::string& path, std::vector<runner::input_values>& alphabet,
                   std::vector<std::string>& conditions) {
    std::string reason;
    // A path of more than five characters ending in ".vorn" is read as a model: "m.vorn" is, while
    // ".vorn" alone is read as a file of lines.
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".vorn") == 0) {
        const auto model = load_model(path);
        if (!model)
            return false;
        // The input classes are built only once prepare has succeeded; a null from either leaves
        // the reason that is printed below.
        const auto tests = runner::planner::prepare(*model, reason);
        const auto classes = tests ? input_class_machine::build(*model, false, reason) : nullptr;
        if (!classes) {
            std::cerr << "vorn learn: " << path << ": " << reason << "\n";
            return false;
        }
        // One representative valuation and one condition per input class, pushed together, so the
        // learner's input c, alphabet[c] and conditions[c] all mean class c.
        for (int c = 0; c < classes->machine().inputs(); ++c) {
            alphabet.push_back(classes->inputs(c));
            conditions.push_back(classes->condition(c));
        }
        // A model with no input classes, or whose first valuation sets no input, leaves nothing to
        // learn over.
        if (alphabet.empty() || alphabet.front().empty()) {
            std::cerr << "vorn learn: " << path << ": the model has no inputs\n";
            return false;
        }
        return true;
    }
    std::string text;
    if (!read_input_file(path, text, "vorn learn"))
        return false;
    if (!runner::read_alphabet(text, alphabet, reason)) {
        std::cerr << "vorn learn: " << path << ": " << reason << "\n";
        return false;
    }
    return true;
}

// The module is named after the output file when its name is one word.
std::string module_name(const std::string& out) {
    // Without a '/', find_last_of gives npos and npos + 1 wraps to 0, keeping the whole name; the
    // stem stops at the first dot, so "out/lift.v2.vorn" gives "lift".
    std::string stem = out.substr(out.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find('.'));
    // check_module_name returns an empty text for an acceptable name; any problem, or an empty
    // stem as for ".vorn", falls back to "learned".
    return check_module_name(stem).empty() && !stem.empty() ? stem : "learned";
}

// Actions open and beep with state s2 read "open, beep (state s2)"; no actions and no state read
// "no actions".
std::string answer_text(const runner::outputs_answer& answer) {
    std::string text;
    for (const std::string& a : answer.actions)
        text += (text.empty() ? "" : ", ") + a;
    if (text.empty())
        text = "no actions";
    return answer.state ? text + " (state " + *answer.state + ")" : text;
}

void print_cost(const char* what, const learning::cost& c) {
    std::cout << what << c.resets << " resets, " << c.steps << " steps\n";
}

// Reads the alphabet, starts one conversation per job, runs the learner, finishes the
// conversations, prints the summary, and writes the model only when the machine was learned.
int learn(const learn_arguments& a) {
    runner::protect_process();
    if (a.adapter.empty())
        return usage("name the adapter program after --, for example: vorn learn --alphabet "
                     "inputs.jsonl --out learned.vorn -- python3 adapter.py");
    std::vector<runner::input_values> alphabet;
    std::vector<std::string> conditions;
    if (!read_alphabet(a.alphabet, alphabet, conditions))
        return failure;

    // One conversation per job; the first also runs the learner's own queries.
    const std::chrono::milliseconds timeout(static_cast<long long>(a.step_timeout * 1000));
    // Declared before the conversations and systems, so it is destroyed after them and outlives
    // every adapter_system that holds it.
    answer_table table;
    std::vector<std::unique_ptr<runner::conversation>> talks;
    std::vector<std::unique_ptr<adapter_system>> systems;
    std::vector<learning::system*> helpers;
    // With --jobs 3 there are three conversations and three systems; systems 1 and 2 go to
    // helpers, and system 0 is passed to learning::learn as the main one.
    for (int j = 0; j < a.jobs; ++j) {
        talks.push_back(std::make_unique<runner::conversation>(a.adapter, timeout));
        systems.push_back(std::make_unique<adapter_system>(alphabet, *talks.back(), table));
        if (j > 0)
            helpers.push_back(systems.back().get());
    }
    learning::options opts;
    opts.extra_states = a.extra_states;
    opts.max_steps = a.max_steps;
    opts.seed = a.seed;
    // Progress goes to standard error only when it is a terminal, since each report rewrites its
    // line with '\r'.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto shown = start;
    if (terminal)
        opts.report = [&shown](const learning::progress& p) {
            const auto now = clock::now();
            if (now - shown < std::chrono::milliseconds(200))
                return;
            shown = now;
            std::cerr << "\rvorn learn: " << p.states << " states, " << p.rounds << " rounds, "
                      << p.spent.resets << " resets, " << p.spent.steps << " steps" << std::flush;
        };
    const learning::outcome got = learning::learn(*systems.front(), opts, helpers);
    // Every conversation is finished, whatever the outcome, before the summary and the adapters'
    // last words are read.
    for (const auto& talk : talks)
        talk->finish();
    const double seconds = std::chrono::duration<double>(clock::now() - start).count();
    // shown moved past start only if a progress line was drawn; the newline then ends that '\r'
    // line.
    if (terminal && shown != start)
        std::cerr << "\n";

    using status = learning::outcome::status;
    // The learner's outputs are this table's numbers, so answers[n] is what output n stood for, in
    // the summary and in the written model.
    const std::vector<runner::outputs_answer>& answers = table.answers();
    int result = success;
    // With 4 learned states and K = 1, the summary says no system of at most 5 states differs from
    // the model unseen.
    if (got.result == status::learned) {
        std::cout << "learned: " << got.machine.states() << " states over " << alphabet.size()
                  << " inputs, " << answers.size() << " distinct answers, written to " << a.out
                  << "\n"
                  << "confirmed: a complete suite for " << a.extra_states << " extra state"
                  << (a.extra_states == 1 ? "" : "s") << " passed: no system of at most "
                  << got.machine.states() + a.extra_states
                  << " states differs from the model unseen\n";
    } else if (got.result == status::nondeterministic) {
        // For each step k, inputs[k] indexes the alphabet, and first[k] and second[k] are the
        // output numbers the two runs got there.
        const learning::nondeterminism& c = *got.contradiction;
        std::cout << "not learned: the system answered the same inputs in two ways\n";
        for (std::size_t k = 0; k < c.inputs.size(); ++k) {
            std::cout
                << "step " << k + 1 << ": "
                << runner::valuation_receptivity(alphabet[static_cast<std::size_t>(c.inputs[k])])
                << "\n  earlier: " << answer_text(answers[static_cast<std::size_t>(c.first[k])])
                << "\n  later:   " << answer_text(answers[static_cast<std::size_t>(c.second[k])])
                << "\n";
        }
        std::cerr << "vorn learn: the system is not deterministic: no model written\n";
        result = failure;
    } else {
        std::cout << "not learned: " << got.error << "\n";
        std::cerr << "vorn learn: " << got.error << ": no model written\n";
        // Each adapter's non-empty standard-error tail is shown only for an error text starting
        // with "at "; rfind at position 0 is a prefix test.
        for (const auto& talk : talks)
            if (const std::string tail = talk->stderr_tail();
                !tail.empty() && got.error.rfind("at ", 0) == 0)
                std::cerr << "the adapter's last words:\n"
                          << tail << (tail.back() == '\n' ? "" : "\n");
        result = failure;
    }
    std::cout << "equivalence rounds: " << got.rounds << "\n";
    print_cost("learning: ", got.learning);
    print_cost("equivalence: ", got.equivalence);
    print_cost("total: ", {got.learning.resets + got.equivalence.resets,
                           got.learning.steps + got.equivalence.steps});
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.2f", seconds);
    std::cout << "wall time: " << wall << " s\n";
    // The summary's write status is kept: a failed standard output does not stop the model from
    // being written, but it becomes the exit status.
    int written = finish_standard_output("the summary");
    // After a failed learning nothing is written, and the learning's status wins over the
    // summary's.
    if (result != success)
        return result;
    const vorn_tpen_fichier model =
        runner::learned_model(got.machine, alphabet, answers, module_name(a.out), conditions);
    if (!write_file(a.out, [&](std::ostream& out) { model.put_vorn(out, model.mon_nom_module()); }))
        return failure;
    return written;
}

} // namespace

void add_learn_commands(CLI::App& app) {
    auto a = std::make_shared<learn_arguments>();
    CLI::App* command = add_command(
        app, "learn",
        "Learn the state machine of a running system through an adapter (the program vorn run "
        "talks to, named after --) and write it as a model: one state per state learned, one "
        "transition per state and input valuation of the alphabet (taken under its input "
        "class's condition when the alphabet is a model), the actions observed as its "
        "actions. Each query goes to the system once; the last hypothesis is confirmed by a "
        "complete suite. A summary goes to standard output.\n"
        "Exit status: 0 learned and written, 1 the system answered the same inputs in two ways, "
        "the adapter broke, the step budget was spent or a file could not be read or written, 2 "
        "bad usage.\n"
        "Example: vorn learn --alphabet inputs.jsonl --out learned.vorn -- python3 "
        "vending_adapter.py",
        [a] { return learn(*a); });
    command
        ->add_option("--alphabet", a->alphabet,
                     "the input valuations to try: one JSON object a line, "
                     "{\"inputs\": {\"NAME\": true, ...}}; or a model (.vorn), whose input "
                     "classes give one valuation each")
        ->option_text("FILE")
        ->required();
    command->add_option("--out", a->out, "the model file to write")
        ->option_text("LEARNED.vorn")
        ->required();
    command->add_option("adapter", a->adapter, "the adapter program and its arguments, after --");
    command
        ->add_option("--extra-states", a->extra_states,
                     "the complete suites cover systems with up to K more states than the "
                     "hypothesis (default 1)")
        ->option_text("K")
        ->check(CLI::Range(0, 20));
    command
        ->add_option("--max-steps", a->max_steps,
                     "stop, writing nothing, once the system took N steps (default: no limit)")
        ->option_text("N")
        ->check(CLI::Range(1LL, 1000000000000LL));
    command->add_option("--seed", a->seed, "the seed of the random tests (default 1)")
        ->option_text("S");
    command
        ->add_option("--jobs", a->jobs,
                     "adapters run at once: each round's queries and the tests of the "
                     "equivalence rounds are shared among them (default 1)")
        ->option_text("N")
        ->check(CLI::Range(1, 256));
    command
        ->add_option("--step-timeout", a->step_timeout,
                     "seconds to wait for each answer of the adapter (default 10)")
        ->check(CLI::Range(0.001, 86400.0));
}

} // namespace walkforge::vorn_cli
