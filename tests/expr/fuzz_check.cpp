// libFuzzer target: arbitrary bytes through the expression syntax checker.

#include <cstddef>
#include <cstdint>

#include "fuzz_inputs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silence_diagnostics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_checker_input(String(reinterpret_cast<const char*>(data), size));
    return 0;
}
