// An adapter that behaves as the benchmark's 1,000-state model
// (complete1000.h): "ready" to a reset, then per step the actions of the
// transition its inputs fire, so that vorn run --complete passes.

#include "bench/conformance/complete1000.h"

#include <cstdio>
#include <cstring>

int main() {
    const complete1000::table table = complete1000::make();
    static char line[1 << 16];
    int state = 0;
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strstr(line, "\"reset\"")) {
            state = 0;
            std::fputs("{\"type\":\"ready\"}\n", stdout);
        } else if (std::strstr(line, "\"step\"")) {
            const bool a = std::strstr(line, "\"a\":true") != nullptr;
            const bool b = std::strstr(line, "\"b\":true") != nullptr;
            const int k = 4 * state + (a ? 0 : 2) + (b ? 0 : 1);
            static const char* answers[] = {"{\"type\":\"outputs\",\"actions\":[\"x\"]}\n",
                                            "{\"type\":\"outputs\",\"actions\":[\"y\"]}\n",
                                            "{\"type\":\"outputs\",\"actions\":[]}\n"};
            std::fputs(answers[table.action[static_cast<std::size_t>(k)]], stdout);
            state = table.target[static_cast<std::size_t>(k)];
        } else {
            break;
        }
        std::fflush(stdout);
    }
    return 0;
}
