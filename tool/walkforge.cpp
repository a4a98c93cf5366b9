// walkforge: explicit test generation from an explicit automaton.
#include "tool/run.h"

#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    std::vector<String> args(argv + 1, argv + argc);
    // exit, not return: streams are flushed and the model is left to the process end.
    std::exit(run_walkforge(args));
}
