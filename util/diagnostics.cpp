/*
 * Keeps a redirected stream in one file-local pointer; null means diagnostics() falls back to
 * standard error.
 */
#include "util/diagnostics.h"

#include <iostream>

namespace walkforge {

namespace {
std::ostream* current = nullptr;
}

std::ostream& diagnostics() {
    return current ? *current : std::cerr;
}

std::ostream* set_diagnostics(std::ostream* stream) {
    std::ostream* previous = current;
    current = stream;
    return previous;
}

} // namespace walkforge
