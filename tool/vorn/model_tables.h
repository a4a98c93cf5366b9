#pragma once
/// The model's state and transition tables as a report in the viewer's markup.

#include "util/string_type.h"

#include <vector>

class vorn_tpen_fichier;

namespace walkforge::vorn_cli {

/// The report `vorn view` shows and `vorn tables` exports: a title row naming
/// `file_name`, then the states (index, type, name, actions), a rule, and the
/// transitions (index, source, target, priority, receptivity, actions).
std::vector<String> model_tables(const vorn_tpen_fichier& model, const String& file_name);

} // namespace walkforge::vorn_cli
