"""A vending machine adapter that misbehaves on purpose, for vorn run's tests.

Usage: fake_adapter.py MODE
Answers as the correct vending machine does, except at every step whose inputs
hold "take": true, where MODE says what goes wrong:
  exit       exits with status 3 after a line on standard error
  crash      kills itself with SIGSEGV
  nonjson    writes a line that is not JSON
  longline   writes a line over 1 MB
  timeout    never answers
  wrongtype  answers "ready" instead of "outputs"
  badactions answers actions that are not a list
  error      answers an error message
  noread     (at its second reset, whatever the inputs) closes its standard
             input, answers, and exits a moment later
  child      starts a child that sleeps (in the adapter's process group), writes its
             pid to $FAKE_PIDS, then never answers
  linger     like correct, but leaves a sleeping child behind when it ends
             (its pid in $FAKE_PIDS), and ignores end and the closed input
  wrong      answers actions the model does not expect (a failure, not an
             error), and writes its pid to $FAKE_PIDS when it starts
  controls   writes terminal control bytes to its standard error, then a
             line that is not JSON holding some
  ctlerror   answers an error message holding terminal control bytes and a NUL
  bignumber  correct, every answer with a member holding a number beyond a
             double's range
  slowstart  correct, after sleeping $FAKE_SLEEP seconds before it reads anything
  correct    answers correctly
  log        correct, and appends every line it reads to $FAKE_LOG
"""
import json
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "examples", "vending"))
from vending_machine import VendingMachine  # noqa: E402

mode = sys.argv[1]
machine = VendingMachine()
resets = 0


def note_pid(pid):
    with open(os.environ["FAKE_PIDS"], "a") as f:
        f.write("%d\n" % pid)


def sleeper():
    return subprocess.Popen(["sleep", "300"], stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def say(obj):
    text = json.dumps(obj)
    if mode == "bignumber":
        text = text[:-1] + ', "big": 1e999999, "huge": -' + "9" * 400 + "}"
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


if mode == "linger":
    note_pid(sleeper().pid)
if mode == "slowstart":
    time.sleep(float(os.environ["FAKE_SLEEP"]))
if mode == "wrong":
    note_pid(os.getpid())
for line in sys.stdin:
    if mode == "log":
        with open(os.environ["FAKE_LOG"], "a") as f:
            f.write(line)
    message = json.loads(line)
    if message["type"] == "end":
        if mode == "linger":
            time.sleep(300)
        break
    if message["type"] == "reset":
        machine = VendingMachine()
        resets += 1
        if mode == "noread" and resets == 2:
            os.close(0)  # before the answer, so that vorn's next line finds no reader
            say({"type": "ready"})
            time.sleep(0.2)
            sys.exit(0)
        say({"type": "ready"})
        continue
    inputs = message["inputs"]
    if inputs["take"] and mode not in ("correct", "log", "linger", "noread", "bignumber",
                                       "slowstart"):
        sys.stderr.write("fake adapter: going wrong (%s)\n" % mode)
        sys.stderr.flush()
        if mode == "exit":
            sys.exit(3)
        if mode == "crash":
            os.kill(os.getpid(), signal.SIGSEGV)
        if mode == "nonjson":
            sys.stdout.write("this is not json\n")
        elif mode == "longline":
            sys.stdout.write("x" * (1024 * 1024 + 10) + "\n")
        elif mode == "timeout":
            time.sleep(300)
        elif mode == "wrongtype":
            say({"type": "ready"})
        elif mode == "badactions":
            say({"type": "outputs", "actions": "deliver"})
        elif mode == "error":
            say({"type": "error", "message": "the tray is jammed"})
        elif mode == "controls":
            sys.stderr.write("\x1b[2J\x1b]0;owned\x07cleared\n")
            sys.stdout.write("\x1b[31mred\x00\n")
        elif mode == "ctlerror":
            say({"type": "error", "message": "jam\x1b[31m\x00\x9b2J"})
        elif mode == "wrong":
            say({"type": "outputs", "actions": ["not_an_action"]})
        elif mode == "child":
            note_pid(sleeper().pid)
            time.sleep(300)
        sys.stdout.flush()
        continue
    actions = machine.tick(inputs["coin"], inputs["select"], inputs["cancel"], inputs["take"])
    say({"type": "outputs", "actions": actions, "state": machine.state()})
if mode == "linger":
    time.sleep(300)
