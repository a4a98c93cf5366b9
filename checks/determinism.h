#pragma once
/// The determinism check writing its findings as it finds them, so a large
/// report is never held whole (`vorn_tpen_fichier::test_determinisme` collects
/// the same text into a string).

#include <ostream>

#include "model/container.h"

/// Checks `model` as `test_determinisme` does, writing the findings to
/// `findings`: 1 when coherent, otherwise 0.
int write_determinism_findings(const vorn_tpen_fichier& model, std::ostream& findings);
