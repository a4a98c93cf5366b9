#pragma once
/// walkforge's paths one at a time, in its order and numbering, handed to a
/// caller instead of written as text; and their JSON form with concrete inputs.

#include "tool/analysis/analysed_model.h"
#include "tool/analysis/path_inputs.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

/// Calls `visit(number, complete, transitions)` for every path walkforge writes
/// for these settings, in its order; stops early when visit returns false.
/// Returns the number of paths visited.
std::int64_t
walk_paths(const path_graph& graph, int initial_state, int diameter, bool noloop,
           const std::function<bool(std::int64_t, bool, const std::vector<int>&)>& visit);

/// One step of a path: transition t with its states, receptivity, actions and inputs.
nlohmann::ordered_json step_json(const vorn_tpen_fichier& model, input_finder& finder, int t);

/// One path: its number, "complete" or "incomplete", and its steps.
nlohmann::ordered_json path_json(const vorn_tpen_fichier& model, input_finder& finder,
                                 std::int64_t number, bool complete,
                                 const std::vector<int>& transitions);
