#pragma once
// Adapter helper for `vorn run`, header only (needs nlohmann/json.hpp, e.g.
// Debian's nlohmann-json3-dev). Write a class with two members and serve it:
//
//     struct my_adapter {
//         void reset() { ... }                          // the initial state
//         vorn_adapter::outputs step(const vorn_adapter::inputs& in) {
//             if (in.at("coin")) ...                   // drive one step
//             return {{"accept_coin"}, "paid"};        // actions, and the state ("" for none)
//         }
//     };
//     int main() { my_adapter a; return vorn_adapter::serve(a); }
//
// Standard output belongs to the protocol: write diagnostics to std::cerr.
// An exception thrown by reset or step is reported as that test's error.

#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vorn_adapter {

/// Every input, local and pre of the model, true or false, by name (UTF-8).
using inputs = std::map<std::string, bool>;

/// What the system did on one step.
struct outputs {
    std::vector<std::string> actions;
    std::string state; ///< empty: not reported
};

/// Answers the messages of standard input until "end" or its end; 0 then.
template <class Adapter>
int serve(Adapter& adapter, std::istream& in = std::cin, std::ostream& out = std::cout) {
    using json = nlohmann::json;
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(in, line)) {
        const json message = json::parse(line, nullptr, false);
        const std::string type =
            message.is_object() && message.contains("type") && message["type"].is_string()
                ? message["type"].get<std::string>()
                : std::string();
        if (type == "end")
            break;
        json answer;
        try {
            if (type == "reset") {
                adapter.reset();
                answer = {{"type", "ready"}};
            } else if (type == "step") {
                inputs values;
                for (const auto& [name, value] : message.at("inputs").items())
                    values[name] = value.template get<bool>();
                const outputs done = adapter.step(values);
                answer = {{"type", "outputs"}, {"actions", done.actions}};
                if (!done.state.empty())
                    answer["state"] = done.state;
            } else {
                answer = {{"type", "error"}, {"message", "unknown message: " + line}};
            }
        } catch (const std::exception& e) {
            std::cerr << "adapter: " << e.what() << "\n";
            answer = {{"type", "error"}, {"message", e.what()}};
        }
        out << answer.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
    }
    return 0;
}

} // namespace vorn_adapter
