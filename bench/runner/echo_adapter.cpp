// The fastest adapter there is, for the runner's benchmark: "ready" to a
// reset, no action to a step, nothing else read.

#include <cstdio>
#include <cstring>

int main() {
    static char line[1 << 20];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strstr(line, "\"reset\""))
            std::fputs("{\"type\":\"ready\"}\n", stdout);
        else if (std::strstr(line, "\"step\""))
            std::fputs("{\"type\":\"outputs\",\"actions\":[]}\n", stdout);
        else
            break;
        std::fflush(stdout);
    }
    return 0;
}
