// The connection handler behind a line interface of its own, the way a real
// system has one:
//     connection_server [--fault wrong-action|wrong-target]
// Each line of standard input is one event: close, syn, fin, data or ack, or
// reset for a fresh connection. Each gets one line on standard output: the
// state the connection is in, then what it did, separated by spaces
// ("established deliver send_ack"), or "error: ..." for a line it does not
// know. The program ends at the end of its input.

#include "examples/connection/connection.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    connection_fault fault = connection_fault::none;
    if (argc == 3 && std::strcmp(argv[1], "--fault") == 0) {
        const auto named = parse_fault(argv[2]);
        if (!named) {
            std::cerr << "connection_server: unknown fault " << argv[2] << "\n";
            return 2;
        }
        fault = *named;
    } else if (argc != 1) {
        std::cerr << "usage: connection_server [--fault wrong-action|wrong-target]\n";
        return 2;
    }
    connection handler(fault);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> done;
        if (line == "reset") {
            handler = connection(fault);
        } else if (const auto event = parse_event(line)) {
            done = handler.handle(*event);
        } else {
            std::cout << "error: unknown event \"" << line << "\"" << std::endl;
            continue;
        }
        std::cout << state_name(handler.state());
        for (const auto& action : done)
            std::cout << ' ' << action;
        std::cout << std::endl; // the other end waits for this answer before its next line
    }
    return 0;
}
