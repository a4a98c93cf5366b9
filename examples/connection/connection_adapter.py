"""vorn run's adapter for the connection handler, which it drives through the
handler's own line interface (connection_server, built with the project):
    vorn run connection.vorn -- python3 connection_adapter.py [--server PROGRAM] [--fault NAME]

PROGRAM defaults to build/examples/connection/connection_server under the
project root, where the project's build puts it.
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "adapters", "python"))

import vorn_adapter  # noqa: E402

SERVER = os.path.join(HERE, "..", "..", "build", "examples", "connection", "connection_server")

# A step is one event on the handler's line interface. When a step holds
# several inputs, the first of these is the event sent: the model gives its
# transitions the same precedence.
EVENTS = ("close", "syn", "fin", "data", "ack")

parser = argparse.ArgumentParser(description="vorn run's adapter for connection_server")
parser.add_argument("--server", default=SERVER, help="the connection_server program")
parser.add_argument("--fault", help="the fault for connection_server to plant")
args = parser.parse_args()
if not os.access(args.server, os.X_OK):
    sys.exit("connection_adapter.py: no program %s: build the project, or name it with --server"
             % os.path.normpath(args.server))

command = [args.server] + (["--fault", args.fault] if args.fault else [])
server = None
state = None


def ask(line):
    """Sends one line to the handler; its answer as (state, actions)."""
    server.stdin.write(line + "\n")
    server.stdin.flush()
    answer = server.stdout.readline()
    if not answer:
        raise RuntimeError("connection_server ended (status %s)" % server.wait())
    if answer.startswith("error:"):
        raise RuntimeError("connection_server: " + answer.strip())
    words = answer.split()
    return words[0], words[1:]


def reset():
    # One handler program for the whole run, reset by a line: learning runs
    # thousands of tests of a few steps, and starting a program for each would
    # cost more than the tests themselves. The reset line builds the handler
    # afresh, so nothing of a test survives into the next.
    global server, state
    if server is None or server.poll() is not None:
        server = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    state, _ = ask("reset")


def step(inputs):
    global state
    event = next((name for name in EVENTS if inputs.get(name)), None)
    if event is None:  # no event: the handler has nothing to do
        return [], state
    state, actions = ask(event)
    return actions, state


vorn_adapter.serve(reset, step)
if server is not None:
    server.stdin.close()
    server.wait()
