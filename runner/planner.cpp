// The one place where the runner meets the path analyses and the simulator:
// selections, expectations and routes all come from here.

#include "runner/planner.h"

#include "runner/detail/json_line.h"
#include "runner/protocol.h"

#include "checks/simulation.h"
#include "model/vorn_norm.h"
#include "paths/conformance.h"
#include "paths/count.h"
#include "paths/path_json.h"
#include "paths/suite.h"
#include "paths/walk.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace walkforge::runner {

namespace {

using ordered_json = nlohmann::ordered_json;

// UTF-8 text as Latin-1; false when a character is beyond Latin-1 or the
// text is not UTF-8 (such a name is no name of the model).
bool utf8_to_latin1(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // Only two-byte sequences led by C2 or C3 map to Latin-1. For example, C3 A9 gives ((0xC3
        // & 0x1F) << 6) | (0xA9 & 0x3F) = 0xE9.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            out += static_cast<char>(((c & 0x1F) << 6) |
                                     (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            ++i;
            continue;
        }
        // Any other lead byte, or a lead byte without a continuation byte, means the text cannot
        // be a name of the model.
        return false;
    }
    return true;
}

// A small, fixed generator, so that a seed walks the same way everywhere.
struct splitmix64 {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Reduces by modulo, so below(n) needs n above zero.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

} // namespace

// Holds the model and everything derived from it once: the analysis that prepare fills, the input
// finder, the simulator, and per-transition caches built on first use.
struct planner::impl {
    impl(const vorn_tpen_fichier& m) : model(m), finder(m), simulator(m) {}

    const vorn_tpen_fichier& model;
    analysed_model analysed;
    input_finder finder;
    vorn_simulator simulator;
    /// Per transition: whether its inputs fire it from its source (-1 not yet known).
    std::vector<signed char> usable;
    // Per transition: the state the simulator reached when the transition proved usable, and -1
    // otherwise; filled together with usable.
    std::vector<int> usable_target;
    std::vector<shared_inputs> inputs; ///< per transition, once built

    // Gives an empty name for an index outside the model's states, such as -1.
    std::string state_name(int s) const {
        return s >= 0 && s < model.nbr_etats() ? latin1_to_utf8(model.ma_table_etats()[s].mon_nom())
                                               : std::string();
    }

    // Test `number` through these transitions, from the initial state.
    planned_test test_of(std::int64_t number, std::span<const int> path) {
        planned_test test;
        test.number = number;
        // A transition whose inputs were not found still gets its step, with no inputs and the
        // finder's reason.
        for (int t : path)
            test.steps.push_back(step_for(t));
        return test;
    }

    // Test `number` sending these classes' values, from the initial state;
    // the steps of a class share its values, made once in `values_of_class`.
    planned_test test_of(std::int64_t number, const conformance_model& c,
                         const std::vector<int>& word,
                         std::vector<shared_inputs>& values_of_class) {
        planned_test test;
        test.number = number;
        // Walks the class machine alongside the word, so that each step records the transition its
        // class fires from the current state.
        int state = c.classes().machine().initial();
        for (int k : word) {
            planned_step step;
            step.transition = c.classes().fired(state, k);
            // values_of_class grows to cover class k when k is first seen. Its shared values then
            // serve every later test of the same source.
            if (values_of_class.size() <= static_cast<std::size_t>(k))
                values_of_class.resize(static_cast<std::size_t>(k) + 1);
            shared_inputs& shared = values_of_class[static_cast<std::size_t>(k)];
            if (!shared) {
                input_values values;
                for (const auto& [name, value] : c.classes().inputs(k))
                    values.emplace_back(latin1_to_utf8(name), value);
                shared = std::make_shared<const input_values>(std::move(values));
            }
            step.inputs = shared;
            test.steps.push_back(std::move(step));
            state = c.classes().machine().next(state, k);
        }
        return test;
    }

    planned_step step_for(int t) {
        planned_step step;
        step.transition = t;
        const transition_inputs& in = finder.inputs(t);
        if (!in.found) {
            step.reason = latin1_to_utf8(in.reason);
            return step;
        }
        // Every step of a transition shares its inputs: a long test of a
        // model with many inputs costs a pointer per step, not a copy.
        if (inputs.empty())
            inputs.resize(static_cast<std::size_t>(model.nbr_transitions()));
        shared_inputs& shared = inputs[static_cast<std::size_t>(t)];
        if (!shared) {
            input_values values;
            for (const auto& [name, value] : in.values)
                values.emplace_back(latin1_to_utf8(name), value);
            shared = std::make_shared<const input_values>(std::move(values));
        }
        step.inputs = shared;
        return step;
    }

    // Builds the simulator's input vector. Every variable starts at 0, and each input whose name
    // converts to Latin-1 and names a known variable is set to 1 or 0. Other names are ignored.
    std::vector<int> values_of(const input_values& inputs) const {
        std::vector<int> values(simulator.variables().size(), 0);
        std::string name;
        for (const auto& [utf8, value] : inputs) {
            if (!utf8_to_latin1(utf8, name))
                continue;
            const int i = simulator.variable_index(name);
            if (i >= 0)
                values[static_cast<std::size_t>(i)] = value ? 1 : 0;
        }
        return values;
    }

    /// Whether transition t, driven by its inputs, fires from its source.
    bool is_usable(int t) {
        // Both caches are sized together on the first query.
        if (usable.empty()) {
            usable.assign(static_cast<std::size_t>(model.nbr_transitions()), -1);
            usable_target.assign(usable.size(), -1);
        }
        signed char& known = usable[static_cast<std::size_t>(t)];
        if (known < 0) {
            // Marked not usable before the check, so a transition without a source or without
            // inputs stays 0 and is never simulated again.
            known = 0;
            const int s = model.ma_table_transitions()[t].mon_ident_etat_amont();
            const planned_step step = step_for(t);
            if (s >= 0 && step.inputs) {
                const simulation_step fired = simulator.step(s, values_of(*step.inputs));
                // Usable only when the simulator, starting from the source with these inputs,
                // fires this very transition and not another.
                if (fired.transition == t) {
                    known = 1;
                    usable_target[static_cast<std::size_t>(t)] = fired.state;
                }
            }
        }
        return known == 1;
    }

    /// Usable transitions leaving s, in walkforge's order.
    std::vector<int> usable_from(int s) {
        std::vector<int> out;
        const path_graph& g = analysed.graph;
        // The graph lists each state's exits in order, from first[s] up to first[s + 1], so the
        // result keeps that order.
        for (int k = g.first[s]; k < g.first[s + 1]; ++k)
            if (is_usable(g.order[k]))
                out.push_back(g.order[k]);
        return out;
    }

    /// Breadth-first search over usable transitions from `from`: the
    /// transition that reaches each state first (-1: not reached).
    std::vector<int> reach(int from, std::vector<int>& distance) {
        const int n = model.nbr_etats();
        std::vector<int> parent(static_cast<std::size_t>(n), -1);
        distance.assign(static_cast<std::size_t>(n), -1);
        std::deque<int> queue{from};
        distance[static_cast<std::size_t>(from)] = 0;
        while (!queue.empty()) {
            const int s = queue.front();
            queue.pop_front();
            // A state is enqueued once, at its first and so shortest distance; a transition with
            // an unknown target is skipped.
            for (int t : usable_from(s)) {
                const int d = usable_target[static_cast<std::size_t>(t)];
                if (d < 0 || distance[static_cast<std::size_t>(d)] >= 0)
                    continue;
                distance[static_cast<std::size_t>(d)] = distance[static_cast<std::size_t>(s)] + 1;
                parent[static_cast<std::size_t>(d)] = t;
                queue.push_back(d);
            }
        }
        return parent;
    }

    // Follows parent transitions back from s to the initial state, then reverses them. s must have
    // been reached by a call of reach made from the initial state.
    std::vector<int> route_to(const std::vector<int>& parent, int s) {
        std::vector<int> route;
        while (s != analysed.initial_state) {
            const int t = parent[static_cast<std::size_t>(s)];
            route.push_back(t);
            s = model.ma_table_transitions()[t].mon_ident_etat_amont();
        }
        std::reverse(route.begin(), route.end());
        return route;
    }
};

planner::planner(std::unique_ptr<impl> self) : self_(std::move(self)) {}
planner::~planner() = default;

std::unique_ptr<planner> planner::prepare(const vorn_tpen_fichier& model, std::string& reason) {
    auto self = std::make_unique<impl>(model);
    String why;
    // A planner exists only when the model passes the analysis and the simulator was built without
    // error.
    if (!prepare_model(model, self->analysed, why)) {
        reason = latin1_to_utf8(why);
        return nullptr;
    }
    if (!self->simulator.error().empty()) {
        reason = latin1_to_utf8(self->simulator.error());
        return nullptr;
    }
    return std::unique_ptr<planner>(new planner(std::move(self)));
}

std::vector<planned_test> planner::suite(suite_cover cover, const shard& part) {
    const test_suite suite =
        build_suite(self_->analysed,
                    cover == suite_cover::states ? cover_kind::states : cover_kind::transitions);
    std::vector<planned_test> tests;
    std::int64_t number = 0;
    // Tests are numbered over the whole suite before the shard filters them, so each job keeps the
    // same numbers. With count 2 and index 1, paths 1, 3, 5 and so on are taken.
    for (const std::vector<int>& path : suite.paths) {
        if (part.takes(++number))
            tests.push_back(self_->test_of(number, path));
    }
    return tests;
}

namespace {

// The complete suite's tests, read off its prefix tree as they are taken.
class complete_source final : public test_source {
  public:
    complete_source(planner::impl& model, std::unique_ptr<conformance_model> conformance,
                    int extra_states, const shard& part)
        : model_(model), conformance_(std::move(conformance)),
          tree_(conformance_->complete_tree(extra_states)), reader_(tree_), part_(part) {}

    // The count comes from the tree's figures, without reading its words.
    std::int64_t count() override { return part_.taken<std::int64_t>(tree_.figures().tests); }

    bool next(planned_test& test) override {
        // Every word advances the number, taken or not, so numbers match those of the unsharded
        // suite.
        while (reader_.next(word_))
            if (part_.takes(++number_)) {
                test = model_.test_of(number_, *conformance_, word_, values_of_class_);
                return true;
            }
        return false;
    }

  private:
    planner::impl& model_;
    std::unique_ptr<conformance_model> conformance_;
    mealy::suite_tree tree_;
    mealy::suite_tree::reader reader_; ///< reads tree_: the source is never moved
    shard part_;
    std::vector<int> word_;
    std::vector<shared_inputs> values_of_class_;
    std::int64_t number_ = 0;
};

} // namespace

std::unique_ptr<test_source> planner::complete_suite(int extra_states, bool ordered,
                                                     const shard& part, std::string& reason) {
    String why;
    // Each call prepares a new conformance model, which the source then owns together with the
    // tree built from it.
    auto conformance = conformance_model::prepare(self_->model, self_->analysed, ordered, why);
    if (!conformance) {
        reason = latin1_to_utf8(why);
        return nullptr;
    }
    return std::make_unique<complete_source>(*self_, std::move(conformance), extra_states, part);
}

bool planner::count_paths(int diameter, bool noloop, const shard& part, std::string& count,
                          std::string& reason) {
    path_count figures;
    String why;
    if (!walkforge::count_paths(self_->analysed, diameter, noloop, figures, why)) {
        reason = latin1_to_utf8(why);
        return false;
    }
    // An infinite count is reported as the text inf. Otherwise it is the shard's share of the GMP
    // count: 10 paths with count 3 and index 1 give (10 - 1) / 3 + 1 = 4.
    if (figures.infinite) {
        count = "inf";
        return true;
    }
    count = part.taken<mpz_class>(figures.paths()).get_str();
    return true;
}

namespace {

class path_source final : public test_source {
  public:
    path_source(planner::impl& model, const walk_limits& limits, const shard& part)
        : model_(model), limits_(limits), part_(part),
          cursor_(model.analysed.graph, model.analysed.initial_state, limits) {}

    std::int64_t count() override {
        // The count runs a second cursor through every path once and caches the result; the cursor
        // that yields tests is not touched.
        if (count_ < 0) {
            path_cursor all(model_.analysed.graph, model_.analysed.initial_state, limits_);
            count_ = 0;
            // Adding the bool counts one for each path the shard takes.
            while (all.next())
                count_ += part_.takes(all.number());
        }
        return count_;
    }

    bool next(planned_test& test) override {
        while (cursor_.next())
            if (part_.takes(cursor_.number())) {
                test = model_.test_of(cursor_.number(), cursor_.path());
                return true;
            }
        return false;
    }

  private:
    planner::impl& model_;
    walk_limits limits_;
    shard part_;
    path_cursor cursor_;
    std::int64_t count_ = -1;
};

} // namespace

std::unique_ptr<test_source> planner::paths(int diameter, bool noloop, const shard& part) {
    // Paths are enumerated by the cursor only as tests are taken.
    return std::make_unique<path_source>(*self_, walk_limits{diameter, noloop}, part);
}

namespace {

// Where a walk stands: all that its next steps depend on. Bounded by the
// model, whatever the walk's length, so a test can start again from a copy.
struct walk_state {
    splitmix64 random;
    std::vector<char> covered; ///< per transition
    int state = -1;
    std::int64_t done = 0;  ///< steps taken
    std::int64_t steps = 0; ///< steps the walk takes in all

    // The next transition of the current test, -1 when it ends here (a state
    // without usable exit, or the end of the walk).
    int next(planner::impl& m) {
        // The walk ends once done reaches steps, even in the middle of a test.
        if (done >= steps)
            return -1;
        const std::vector<int> exits = m.usable_from(state);
        if (exits.empty())
            return -1;
        // Exits not yet covered are preferred, and one of them is picked at random.
        std::vector<int> fresh;
        for (int t : exits)
            if (!covered[static_cast<std::size_t>(t)])
                fresh.push_back(t);
        int chosen = -1;
        if (!fresh.empty()) {
            chosen = fresh[random.below(fresh.size())];
        } else {
            // Head for the nearest state with an exit not yet gone through.
            std::vector<int> distance;
            const std::vector<int> parent = m.reach(state, distance);
            // Looks for the reachable state at the smallest positive distance that still has an
            // uncovered usable exit. Distance 0 is the current state, whose exits are all covered
            // here, and -1 means unreachable.
            int best = -1;
            for (int s = 0; s < m.model.nbr_etats(); ++s) {
                if (distance[static_cast<std::size_t>(s)] <= 0 ||
                    (best >= 0 && distance[static_cast<std::size_t>(s)] >=
                                      distance[static_cast<std::size_t>(best)]))
                    continue;
                for (int t : m.usable_from(s))
                    if (!covered[static_cast<std::size_t>(t)]) {
                        best = s;
                        break;
                    }
            }
            if (best >= 0) {
                int s = best;
                // Walks parent links back from that state until reaching the transition that
                // leaves the current state, which is the first hop of the shortest route there.
                while (true) {
                    const int t = parent[static_cast<std::size_t>(s)];
                    const int from = m.model.ma_table_transitions()[t].mon_ident_etat_amont();
                    if (from == state) {
                        chosen = t;
                        break;
                    }
                    s = from;
                }
            } else {
                // When every reachable exit is covered, a random exit is taken.
                chosen = exits[random.below(exits.size())];
            }
        }
        // The chosen transition is usable, so its target in usable_target is known.
        covered[static_cast<std::size_t>(chosen)] = 1;
        state = m.usable_target[static_cast<std::size_t>(chosen)];
        ++done;
        return chosen;
    }

    // Whether a test starting here (from the initial state) takes no step.
    bool over(planner::impl& m) { return done >= steps || m.usable_from(state).empty(); }

    // Goes through the rest of the current test and back to the initial state.
    void skip_test(planner::impl& m) {
        while (next(m) >= 0) {
        }
        // Each test after the first starts again from the initial state, whatever state the
        // skipped test ended in.
        state = m.analysed.initial_state;
    }
};

// One test of a walk, from a copy of the walk where the test starts.
class walk_steps final : public step_source {
  public:
    // start_ stays unchanged so that restart can replay the same steps, while at_ advances.
    walk_steps(planner::impl& model, const walk_state& start, std::size_t size)
        : model_(model), start_(start), at_(start), size_(size) {}
    bool next(planned_step& step) override {
        const int t = at_.next(model_);
        if (t < 0)
            return false;
        step = model_.step_for(t);
        return true;
    }
    std::shared_ptr<step_source> restart() const override {
        // A copy of the same starting walk state replays the same choices, random ones included,
        // since the generator state is copied with it.
        return std::make_shared<walk_steps>(model_, start_, size_);
    }
    std::size_t size() const override { return size_; }

  private:
    planner::impl& model_;
    walk_state start_, at_;
    std::size_t size_;
};

class walk_source final : public test_source {
  public:
    walk_source(planner::impl& model, std::int64_t steps, std::uint64_t seed, const shard& part)
        : model_(model), part_(part) {
        at_.random = splitmix64{seed};
        at_.covered.assign(static_cast<std::size_t>(model.model.nbr_transitions()), 0);
        at_.state = model.analysed.initial_state;
        at_.steps = steps;
        // first_ keeps the walk's starting point, so count can go through the walk again without
        // disturbing at_.
        first_ = at_;
    }

    std::int64_t count() override {
        if (count_ < 0) {
            // The walk is gone through once without its steps: test
            // boundaries are where it meets a state without usable exit.
            walk_state all = first_;
            std::int64_t number = 0;
            count_ = 0;
            // For example, a walk of 10 steps whose first test hits a state without usable exit
            // after 4 steps, and whose second test takes the other 6, counts two tests.
            while (!all.over(model_)) {
                all.skip_test(model_);
                count_ += part_.takes(++number);
            }
        }
        return count_;
    }

    bool next(planned_test& test) override {
        while (!at_.over(model_)) {
            // The test's start is copied before its steps are skipped; the difference in done
            // gives its length.
            const walk_state start = at_;
            at_.skip_test(model_);
            if (part_.takes(++number_)) {
                test = planned_test{};
                test.number = number_;
                // The test holds no steps itself: more gives them as they are run, and its size is
                // the number of steps the skip went through.
                test.more = std::make_shared<walk_steps>(
                    model_, start, static_cast<std::size_t>(at_.done - start.done));
                return true;
            }
        }
        return false;
    }

  private:
    planner::impl& model_;
    shard part_;
    walk_state first_, at_;
    std::int64_t number_ = 0;
    std::int64_t count_ = -1;
};

} // namespace

std::unique_ptr<test_source> planner::walk(std::int64_t steps, std::uint64_t seed,
                                           const shard& part) {
    return std::make_unique<walk_source>(*self_, steps, seed, part);
}

bool planner::replay(const std::string& text, const shard& part, std::vector<planned_test>& out,
                     std::string& reason) {
    std::istringstream lines(text);
    std::string line;
    int line_number = 0;
    const vorn_tpen_transition* table = self_->model.ma_table_transitions();
    std::int64_t read = 0;
    // Every error is prefixed with the number of the input line.
    auto fail = [&](const std::string& why) {
        reason = "line " + std::to_string(line_number) + ": " + why;
        return false;
    };
    auto read_path = [&](const ordered_json& path) {
        // A path needs an integer number from 1 and an array of steps; any other member is
        // ignored.
        if (!path.is_object() || !path.contains("number") || !path["number"].is_number_integer() ||
            path["number"].get<std::int64_t>() < 1 || !path.contains("steps") ||
            !path["steps"].is_array())
            return fail("not a path of vorn paths --json (a number from 1 and a list of steps)");
        planned_test test;
        test.number = path["number"].get<std::int64_t>();
        // The path must be a route of the model: each transition leaves the
        // state the one before entered, the first the initial state.
        int state = self_->analysed.initial_state;
        for (const ordered_json& step : path["steps"]) {
            // A null transition is a step where nothing fires.
            if (!step.is_object() || !step.contains("transition") ||
                !(step["transition"].is_number_integer() || step["transition"].is_null()))
                return fail("a step without the number of its transition");
            // A null transition is read as -1, the value planned steps use when no transition
            // fires.
            const long long t =
                step["transition"].is_null() ? -1 : step["transition"].get<long long>();
            // A transition outside the table, or one without a source state, is refused before it
            // is checked against the route.
            if (t != -1 && (t < 0 || t >= self_->model.nbr_transitions() ||
                            table[t].mon_ident_etat_amont() < 0))
                return fail("transition " + std::to_string(t) +
                            " is no transition leaving a state of the model");
            if (t != -1 && table[t].mon_ident_etat_amont() != state)
                return fail("path " + std::to_string(test.number) + ", step " +
                            std::to_string(test.steps.size() + 1) + ": transition " +
                            std::to_string(t) + " leaves state " +
                            json_string(self_->state_name(table[t].mon_ident_etat_amont())) +
                            ", not " + json_string(self_->state_name(state)) +
                            " where the steps before lead");
            if (t != -1)
                state = table[t].mon_ident_etat_aval(); // where nothing fires, the state stays
            planned_step planned;
            planned.transition = static_cast<int>(t);
            const auto inputs = step.find("inputs");
            // A step with no inputs, or with null inputs, keeps its own reason or a default one,
            // and has no inputs to drive it.
            if (inputs == step.end() || inputs->is_null()) {
                const auto why = step.find("reason");
                planned.reason = why != step.end() && why->is_string()
                                     ? why->get<std::string>()
                                     : std::string("the step has no inputs");
            } else if (!inputs->is_object()) {
                return fail("the inputs of a step are not an object");
            } else {
                input_values values;
                // Input values must be true or false, and are kept in the order the object lists
                // them.
                for (const auto& [name, value] : inputs->items()) {
                    if (!value.is_boolean())
                        return fail("the input \"" + name + "\" is not true or false");
                    values.emplace_back(name, value.get<bool>());
                }
                planned.inputs = std::make_shared<const input_values>(std::move(values));
            }
            test.steps.push_back(std::move(planned));
        }
        // Empty paths are refused. read counts every valid path, taken by the shard or not, so a
        // file whose paths all go to other jobs is still accepted.
        if (test.steps.empty())
            return fail("a path without steps");
        ++read;
        if (part.takes(test.number))
            out.push_back(std::move(test));
        return true;
    };
    while (std::getline(lines, line)) {
        ++line_number;
        // Lines holding only spaces, tabs and carriage returns are skipped, but they still count
        // in the line numbers.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        ordered_json value;
        std::string why;
        if (!detail::read_json_line(line, value, why))
            return fail(why);
        // A line may hold one path, or an object whose paths array holds several.
        if (value.is_object() && value.contains("paths") && value["paths"].is_array()) {
            for (const ordered_json& path : value["paths"])
                if (!read_path(path))
                    return false;
        } else if (!read_path(value)) {
            return false;
        }
    }
    if (read == 0) {
        reason = "holds no path to replay";
        return false;
    }
    return true;
}

std::vector<expected_step> planner::expect(const planned_test& test) const {
    std::vector<expected_step> out;
    int state = self_->analysed.initial_state;
    for (const planned_step& step : test.steps) {
        // No step after one without inputs gets an expectation.
        if (!step.inputs)
            break;
        out.push_back(expect_step(state, step));
        // Each step is simulated from the state the previous step reached, not from the planned
        // transition's target.
        state = out.back().target.index;
    }
    return out;
}

expected_step planner::expect_step(int state, const planned_step& step) const {
    const impl& m = *self_;
    // The simulator decides which transition fires, with its target and actions; the planned
    // transition is not consulted.
    const simulation_step fired = m.simulator.step(state, m.values_of(*step.inputs));
    expected_step e;
    e.transition = fired.transition;
    e.source = {state, m.state_name(state)};
    e.target = {fired.state, m.state_name(fired.state)};
    for (int a : fired.actions)
        e.actions.push_back(latin1_to_utf8(m.model.action(a)));
    return e;
}

std::vector<planned_test> planner::shorter_routes(const planned_test& test,
                                                  const std::vector<expected_step>& expected,
                                                  std::size_t length, std::size_t most) {
    impl& m = *self_;
    // length is clamped to the steps that have both a plan and an expectation.
    length = std::min({length, expected.size(), test.steps.size()});
    std::vector<int> distance;
    const std::vector<int> parent = m.reach(m.analysed.initial_state, distance);
    std::vector<std::pair<std::size_t, std::size_t>> starts; // (length, i)
    for (std::size_t i = 0; i < length; ++i) {
        // Candidate i keeps the original steps from i on, preceded by the shortest usable route to
        // the state that step i starts from.
        const int s = i == 0 ? m.analysed.initial_state : expected[i - 1].target.index;
        if (s < 0 || distance[static_cast<std::size_t>(s)] < 0)
            continue;
        // A candidate is worth trying only when it is shorter. With length 10, a start at i = 6
        // whose state is 2 steps from the initial state gives 2 + 4 = 6.
        const std::size_t size =
            static_cast<std::size_t>(distance[static_cast<std::size_t>(s)]) + (length - i);
        if (size < length)
            starts.emplace_back(size, i);
    }
    // Shortest first; among equals, the one keeping fewer of the original steps.
    std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    // Only the few tried are built: a long test has as many routes as steps.
    if (starts.size() > most)
        starts.resize(most);
    std::vector<planned_test> out;
    for (const auto& [size, i] : starts) {
        const int s = i == 0 ? m.analysed.initial_state : expected[i - 1].target.index;
        planned_test candidate;
        candidate.number = test.number;
        for (int t : m.route_to(parent, s))
            candidate.steps.push_back(m.step_for(t));
        // The original steps are copied, and they share their input pointers with the test.
        for (std::size_t k = i; k < length; ++k)
            candidate.steps.push_back(test.steps[k]);
        out.push_back(std::move(candidate));
    }
    return out;
}

std::string planner::path_json(const planned_test& test) {
    impl& m = *self_;
    ordered_json steps = ordered_json::array();
    bool complete = true;
    int state = m.analysed.initial_state; // where a step that fires nothing stays
    for (const planned_step& planned : test.steps) {
        ordered_json values = nullptr;
        if (planned.inputs) {
            values = ordered_json::object();
            for (const auto& [name, value] : *planned.inputs)
                values[name] = value;
        }
        ordered_json step = step_json(m.model, state, planned.transition, std::move(values));
        if (!planned.inputs)
            step["reason"] = planned.reason;
        steps.push_back(step);
        // A step with no transition, or with a transition whose target is negative, leaves the
        // state as it was.
        const int d =
            planned.transition < 0
                ? state
                : m.model.ma_table_transitions()[planned.transition].mon_ident_etat_aval();
        if (d >= 0)
            state = d;
        // Only the last step decides completeness: the path is complete unless it ends in a dead
        // end of the graph.
        complete = d < 0 || !m.analysed.graph.is_dead_end(d);
    }
    const ordered_json path = {
        {"number", test.number}, {"kind", complete ? "complete" : "incomplete"}, {"steps", steps}};
    // Dumps the path on one line; invalid UTF-8 in a name is replaced instead of throwing.
    return path.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int planner::transition_count() const {
    int n = 0;
    // Only transitions that have a source state are counted.
    for (int t = 0; t < self_->model.nbr_transitions(); ++t)
        n += self_->model.ma_table_transitions()[t].mon_ident_etat_amont() >= 0;
    return n;
}

int planner::state_count() const {
    return self_->model.nbr_etats();
}

int planner::initial_state() const {
    return self_->analysed.initial_state;
}

} // namespace walkforge::runner
