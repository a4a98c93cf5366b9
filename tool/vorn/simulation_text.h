#pragma once
/// The lines `vorn simulate` writes for each step, in both of its modes.

#include "checks/simulation.h"
#include "util/string_type.h"

#include <vector>

class vorn_tpen_fichier;

namespace walkforge::vorn_cli {

/// `0 "NAME"`: the state the simulation starts in.
String initial_line(const vorn_tpen_fichier& model, int state);

/// Step k from `from`: `k T "SRC" -> "TGT" /` and ` "ACTION"` for each action
/// emitted, or `k none "STATE"` when no transition was enabled.
String step_line(const vorn_tpen_fichier& model, long k, int from, const simulation_step& step);

/// Remarks on step k for standard error (without "vorn: "): a choice between
/// transitions of the same priority, a transition without target state.
std::vector<String> step_remarks(const vorn_tpen_fichier& model, long k, int from,
                                 const simulation_step& step);

} // namespace walkforge::vorn_cli
