#pragma once
/// The input valuations a learner tries, and the model it writes of what it
/// learned: one state per learned state, one transition per state and
/// valuation, the valuation's conjunction (or the condition of the class it
/// stands for) as its receptivity and the actions observed as its actions.

#include "mealy/machine.h"
#include "runner/protocol.h"
#include "runner/result.h"

#include <string>
#include <vector>

class vorn_tpen_fichier;

namespace walkforge::runner {

/// Reads an alphabet: one JSON object per line, {"inputs": {"NAME": true,
/// ...}}, blank lines skipped. Every line names the same boolean inputs
/// (in any order; kept in the first line's order), and no valuation comes twice.
/// False with the reason, "line N: ...", when it is not so.
bool read_alphabet(const std::string& text, std::vector<input_values>& alphabet,
                   std::string& reason);

/// The conjunction of a valuation: "coin and not select".
std::string valuation_receptivity(const input_values& inputs);

/// A basic model of `machine` (initial state 0) over the alphabet; output id
/// o of the machine is the answer `answers[o]`. Input i is taken under
/// `conditions[i]`, or under its valuation's conjunction when `conditions` is
/// empty: a valuation that stands for a class of them takes its class's
/// condition, so that the model does on every valuation of the class what the
/// system did on the one sent. A state is named after the
/// state every answer entering it reports, when each state has such a name of
/// its own, so that vorn run checks the states the adapter reports; otherwise
/// states are "s0", "s1", .... The inputs are declared boolean, each action a
/// pure output.
vorn_tpen_fichier learned_model(const mealy::machine& machine,
                                const std::vector<input_values>& alphabet,
                                const std::vector<outputs_answer>& answers,
                                const std::string& module,
                                const std::vector<std::string>& conditions = {});

} // namespace walkforge::runner
