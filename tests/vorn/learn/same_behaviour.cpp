// same_behaviour ALPHABET MODEL MODEL: whether two models answer every word
// over the alphabet's valuations with the same sets of actions, each model
// run by the simulator and the pair of states explored breadth first. Prints
// "same", or "differ:" and a shortest word (one valuation a line); exit 0 or 1.

#include "checks/simulation.h"
#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "runner/alphabet.h"

#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

using namespace walkforge;

namespace {

using action_set = std::set<std::string>;

struct simulated {
    std::unique_ptr<vorn_tpen_fichier> model;
    std::unique_ptr<vorn_simulator> sim;

    // One step on a valuation: the next state and the action names.
    std::pair<int, action_set> step(int state, const runner::input_values& letter) const {
        std::vector<int> values(sim->variables().size(), 0);
        for (const auto& [name, value] : letter)
            if (const int v = sim->variable_index(name); v >= 0)
                values[static_cast<std::size_t>(v)] = value;
        const simulation_step s = sim->step(state, values);
        action_set names;
        for (const int a : s.actions)
            names.insert(model->action(a));
        return {s.state, names};
    }
};

bool load(const char* path, simulated& out) {
    std::ostringstream progress; // the reader's "reading" line
    out.model.reset(parse(path, progress, false));
    if (!out.model)
        return false;
    out.sim = std::make_unique<vorn_simulator>(*out.model);
    if (!out.sim->error().empty()) {
        std::cerr << path << ": " << out.sim->error() << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: same_behaviour ALPHABET MODEL MODEL\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<runner::input_values> alphabet;
    std::string reason;
    simulated a, b;
    if (!runner::read_alphabet(text.str(), alphabet, reason)) {
        std::cerr << argv[1] << ": " << reason << "\n";
        return 2;
    }
    if (!load(argv[2], a) || !load(argv[3], b))
        return 2;
    using pair = std::pair<int, int>;
    const pair start{a.sim->initial_state(), b.sim->initial_state()};
    std::map<pair, std::pair<pair, int>> came_from{{start, {start, -1}}};
    std::vector<pair> queue{start};
    for (std::size_t k = 0; k < queue.size(); ++k)
        for (std::size_t i = 0; i < alphabet.size(); ++i) {
            const auto [sa, out_a] = a.step(queue[k].first, alphabet[i]);
            const auto [sb, out_b] = b.step(queue[k].second, alphabet[i]);
            if (out_a != out_b) {
                std::vector<int> word{static_cast<int>(i)};
                for (pair p = queue[k]; came_from[p].second >= 0; p = came_from[p].first)
                    word.insert(word.begin(), came_from[p].second);
                std::cout << "differ:\n";
                for (const int letter : word)
                    std::cout << runner::valuation_receptivity(
                                     alphabet[static_cast<std::size_t>(letter)])
                              << "\n";
                return 1;
            }
            if (came_from.emplace(pair{sa, sb}, std::pair{queue[k], static_cast<int>(i)}).second)
                queue.emplace_back(sa, sb);
        }
    std::cout << "same\n";
    return 0;
}
