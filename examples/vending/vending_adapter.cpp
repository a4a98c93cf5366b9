// vorn run's adapter for the vending machine:
//     vorn run vending.vorn -- ./vending_adapter [--fault NAME]

#include "adapters/cpp/vorn_adapter.h"
#include "examples/vending/vending_machine.h"

#include <cstring>
#include <iostream>

namespace {

// The fault chosen on the command line is kept so that reset can rebuild the machine with the same
// faulty variant.
struct vending_adapter {
    vending_fault fault = vending_fault::none;
    vending_machine machine;

    void reset() { machine = vending_machine(fault); }

    // Reads the four named inputs for one tick and answers with the machine's actions followed by
    // its state after the tick.
    vorn_adapter::outputs step(const vorn_adapter::inputs& in) {
        return {machine.tick(in.at("coin"), in.at("select"), in.at("cancel"), in.at("take")),
                machine.state()};
    }
};

} // namespace

int main(int argc, char** argv) {
    vending_adapter adapter;
    // Only "--fault NAME" or no arguments at all are accepted. An unknown fault name or any other
    // argument count exits with status 2 before serving starts.
    if (argc == 3 && std::strcmp(argv[1], "--fault") == 0) {
        const std::string name = argv[2];
        if (name == "wrong-action")
            adapter.fault = vending_fault::wrong_action;
        else if (name == "missed-transition")
            adapter.fault = vending_fault::missed_transition;
        else if (name == "wrong-priority")
            adapter.fault = vending_fault::wrong_priority;
        else if (name == "stuck-state")
            adapter.fault = vending_fault::stuck_state;
        else {
            std::cerr << "vending_adapter: unknown fault " << name << "\n";
            return 2;
        }
    } else if (argc != 1) {
        std::cerr << "usage: vending_adapter [--fault wrong-action|missed-transition|"
                     "wrong-priority|stuck-state]\n";
        return 2;
    }
    // The exit status is whatever vorn_adapter::serve returns.
    return vorn_adapter::serve(adapter);
}
