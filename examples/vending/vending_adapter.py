"""vorn run's adapter for the vending machine:
    vorn run vending.vorn -- python3 vending_adapter.py [--fault NAME]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "adapters", "python"))
sys.path.insert(0, HERE)

import vorn_adapter  # noqa: E402
from vending_machine import VendingMachine  # noqa: E402

fault = sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--fault" else None
machine = None


def reset():
    global machine
    machine = VendingMachine(fault)


def step(inputs):
    actions = machine.tick(inputs["coin"], inputs["select"], inputs["cancel"], inputs["take"])
    return actions, machine.state()


vorn_adapter.serve(reset, step)
