#pragma once
/// Two models compared as Mealy machines (paths/model_machines.h): the
/// shortest sequence of inputs after which they differ, with a path of the
/// first model (or of the second, when the first fires nothing on the way)
/// that `vorn run --replay` runs, and the pairs of states they reach together,
/// matched when the two agree on everything after.

#include "util/string_type.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

class vorn_tpen_fichier;

namespace walkforge {

/// The comparison as one JSON object (its fields are those of `vorn diff
/// --json`); none with the reason when a model cannot be compared.
std::optional<nlohmann::ordered_json> diff_models(const vorn_tpen_fichier& a, const String& a_name,
                                                  const vorn_tpen_fichier& b, const String& b_name,
                                                  String& reason);

/// The comparison as text, from its JSON object.
void write_diff_text(const nlohmann::ordered_json& diff, std::ostream& out);

} // namespace walkforge
