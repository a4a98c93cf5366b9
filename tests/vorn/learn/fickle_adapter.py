"""A vending machine adapter whose machine forgets a coin now and then: from its
40th step on, every 7th coin while idle is not taken. For vorn learn's test
of a system that answers the same inputs in two ways.

Usage: fickle_adapter.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "adapters", "python"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "examples", "vending"))

import vorn_adapter  # noqa: E402
from vending_machine import VendingMachine  # noqa: E402

machine = None
steps = 0
coins = 0


def reset():
    global machine
    machine = VendingMachine()


def step(inputs):
    global steps, coins
    steps += 1
    if inputs["coin"] and machine.state() == "idle":
        coins += 1
        if steps >= 40 and coins % 7 == 0:
            return []
    return machine.tick(inputs["coin"], inputs["select"], inputs["cancel"], inputs["take"])


vorn_adapter.serve(reset, step)
