// libFuzzer target: arbitrary bytes as a DOT Mealy machine. What reads is
// written and read again, and must come back the same machine.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "mealy/dot.h"

using namespace walkforge;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto first = mealy::read_dot(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!first)
        return 0;
    const std::string written = mealy::write_dot(*first);
    const auto again = mealy::read_dot(written, error);
    if (!again || mealy::write_dot(*again) != written || again->states != first->states ||
        again->inputs != first->inputs)
        std::abort();
    return 0;
}
