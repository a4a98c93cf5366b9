#pragma once
/// How many paths walkforge writes, and how many bytes, found without writing
/// them: one pass over the path lengths that keeps, per state, how many written
/// prefixes end there and how long their lines are.

#include "paths/analysed_model.h"

#include <gmpxx.h>

namespace walkforge {

/// The figures of one walkforge run.
struct path_count {
    bool infinite = false; ///< a cycle keeps paths growing: paths, complete and bytes are infinite
    bool infinite_incomplete = false; ///< infinitely many paths end in a state without exits
    mpz_class complete;               ///< paths written as "PATH: n"
    mpz_class incomplete;             ///< paths written as "PATH (incomplete): n"
    mpz_class bytes;                  ///< size of the report walkforge writes to its target file

    /// Every path written; meaningful when not infinite.
    mpz_class paths() const { return complete + incomplete; }
};

/// Counts the paths of the given diameter (infinite_diameter for "inf"). False,
/// with the reason, when the figures would not fit in memory.
bool count_paths(const analysed_model& model, int diameter, bool noloop, path_count& out,
                 String& reason);

/// Total number of decimal digits of the numbers 1 to n.
mpz_class digits_up_to(const mpz_class& n);

} // namespace walkforge
