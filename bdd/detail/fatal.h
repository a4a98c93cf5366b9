#pragma once
/// The package's way out on misuse it cannot continue from.

#include <ostream>

namespace bdd_detail {

/// Flushes the diagnostics stream and ends the process with status 1.
[[noreturn]] void fatal_exit();

} // namespace bdd_detail
