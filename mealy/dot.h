#pragma once
/// Mealy machines in the DOT form that learning tools and benchmark
/// collections exchange: one edge per transition, `s0 -> s1 [label="IN /
/// OUT"]`, and the initial state marked by an edge from a node whose id
/// begins with `__start`. Names are kept as the file spells them (UTF-8).

#include "mealy/machine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace walkforge::mealy {

/// A machine with names: output id k is named outputs[k].
struct named_machine {
    machine m;
    std::vector<std::string> states, inputs, outputs;
};

/// Reads the DOT form. States are numbered in the order the file first names
/// them, inputs and outputs in the order labels first use them. Every state
/// must have one transition per input. On failure, none and `error` says
/// what and where ("line 4: ...").
std::optional<named_machine> read_dot(std::string_view text, std::string& error);

/// Writes the DOT form: the states in order, then each state's transitions in
/// input order, then the start marker. read_dot gives the machine back with
/// the same numbering, provided no input name holds a `/` and no input or
/// output name begins or ends with white space.
std::string write_dot(const named_machine& nm);

} // namespace walkforge::mealy
