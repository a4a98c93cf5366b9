#pragma once
/// Which states and transitions the paths of a diameter go through, found
/// without writing the paths.

#include "paths/analysed_model.h"

#include <vector>

namespace walkforge {

/// Coverage of one walkforge run, indexed like the model's tables.
struct path_coverage {
    std::vector<char> state_reached;      ///< as walkforge -state reports them
    std::vector<char> transition_reached; ///< lies on a written path; initial transitions never
    /// Smallest diameter whose paths go through the element, -1 for none.
    std::vector<long long> state_first_diameter;
    std::vector<long long> transition_first_diameter;
    /// Smallest diameter that reaches every transition some diameter reaches
    /// (0 when none does).
    long long diameter_for_all = 0;
};

/// Computes the coverage of the paths of this diameter (infinite_diameter for "inf").
path_coverage cover_paths(const analysed_model& model, int diameter, bool noloop);

} // namespace walkforge
