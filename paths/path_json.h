#pragma once
/// The JSON form of paths, with concrete inputs for every step, and the walk's
/// visitor that writes walkforge's paths as JSON Lines.

#include "paths/path_inputs.h"
#include "util/string_type.h"
#include "util/utf8.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <span>
#include <string>

class vorn_tpen_fichier;

namespace walkforge {

/// One step of a path: transition t with its states, receptivity, actions and inputs.
nlohmann::ordered_json step_json(const vorn_tpen_fichier& model, input_finder& finder, int t);

/// One step sending `inputs` (an object of values, or null): transition t,
/// or with t = -1 a step of state `state` where nothing fires (transition,
/// receptivity and priority null, no actions, the state stays).
nlohmann::ordered_json step_json(const vorn_tpen_fichier& model, int state, int t,
                                 nlohmann::ordered_json inputs);

/// One path: its number, "complete" or "incomplete", and its steps.
nlohmann::ordered_json path_json(const vorn_tpen_fichier& model, input_finder& finder,
                                 std::int64_t number, bool complete,
                                 std::span<const int> transitions);

/// Writes each path the walk hands it as one line of JSON (`path_json`); stops the
/// walk once the stream has failed.
class json_lines_writer {
  public:
    /// The model, the finder and the stream must outlive the writer.
    json_lines_writer(const vorn_tpen_fichier& model, input_finder& finder, std::ostream& out)
        : model_(model), finder_(finder), out_(out) {}

    bool path(std::int64_t number, bool complete, std::span<const int> transitions);

  private:
    const vorn_tpen_fichier& model_;
    input_finder& finder_;
    std::ostream& out_;
};

} // namespace walkforge
