// libFuzzer target: arbitrary bytes as a receptivity expression.

#include <cstddef>
#include <cstdint>

#include "fuzz_inputs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silence_diagnostics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_expression_input(String(reinterpret_cast<const char*>(data), size));
    return 0;
}
