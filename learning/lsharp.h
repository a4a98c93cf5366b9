#pragma once
/// Active learning of a Mealy machine by apartness: L# (F. Vaandrager, B.
/// Garhewal, J. Rot, T. Wißmann, "A New Approach for Active Automata Learning
/// Based on Apartness", TACAS 2022). Equivalence queries are answered by tests
/// drawn from complete suites of the hypothesis, and the last hypothesis is
/// confirmed by a whole complete suite, which bounds what it can have missed.

#include "learning/observation_tree.h"
#include "mealy/machine.h"

#include <functional>
#include <optional>
#include <string>

namespace walkforge::learning {

/// Where a learning run is, for a progress line.
struct progress {
    int states = 0;  ///< of the current hypothesis, or the basis so far
    int rounds = 0;  ///< equivalence rounds begun
    cost spent;
};

struct options {
    /// The final hypothesis is confirmed against every system with at most
    /// this many more states than it.
    int extra_states = 1;
    /// Stop once the system took this many steps (0: no limit).
    long long max_steps = 0;
    /// Seeds the random tests of the equivalence rounds.
    unsigned seed = 1;
    /// Random tests per equivalence round before the whole suite is run; a
    /// negative count chooses by the hypothesis's size.
    long long random_tests = -1;
    /// Called as the run goes (may be empty).
    std::function<void(const progress&)> report;
};

struct outcome {
    enum class status {
        learned,          ///< the machine below passed the whole complete suite
        nondeterministic, ///< the system answered one word in two ways
        failed,           ///< the system failed, or the step budget was spent
    };
    status result = status::failed;
    /// The last hypothesis (minimal, states in the order they were found, 0 initial).
    mealy::machine machine;
    /// The access word of each state of `machine`.
    std::vector<word> access;
    cost learning;    ///< what learning and counterexample analysis sent
    cost equivalence; ///< what the equivalence rounds and the confirmation sent
    int rounds = 0;   ///< equivalence rounds
    std::optional<nondeterminism> contradiction;
    std::string error;
};

/// Learns the system's machine. The helpers, copies of the same system, run
/// queries beside it: each round's extensions and separations, then the
/// tests of the equivalence rounds. With helpers, the queries of a round are
/// chosen before their answers come (no adaptive identification): fewer
/// rounds trip to the system, at the cost of more steps in all.
outcome learn(system& sys, const options& opts, const std::vector<system*>& helpers = {});

} // namespace walkforge::learning
