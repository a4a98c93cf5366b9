"""Adapter helper for `vorn run`: copy this file beside your adapter (standard
library only) and write two functions.

    import vorn_adapter

    def reset():
        ...                      # put the system in its initial state

    def step(inputs):            # inputs: {"coin": True, "select": False, ...}
        ...                      # drive the system for one step
        return ["accept_coin"]   # the actions it performed
        # or (actions, "paid") to report the state it is in as well

    vorn_adapter.serve(reset, step)

Anything you print goes to the protocol: write your own messages to
sys.stderr (vorn shows its last lines when a test errs). An exception in
reset or step is reported to vorn as an error of that test.
"""
import json
import sys
import traceback


def serve(reset, step, infile=None, outfile=None):
    """Answers vorn's messages until it says "end" or closes the input."""
    infile = infile or sys.stdin
    outfile = outfile or sys.stdout
    for line in infile:
        message = json.loads(line)
        kind = message.get("type")
        if kind == "end":
            break
        try:
            if kind == "reset":
                reset()
                answer = {"type": "ready"}
            elif kind == "step":
                result = step(message["inputs"])
                if isinstance(result, tuple):
                    actions, state = result
                    answer = {"type": "outputs", "actions": list(actions), "state": state}
                else:
                    answer = {"type": "outputs", "actions": list(result)}
            else:
                answer = {"type": "error", "message": "unknown message type %r" % kind}
        except Exception as e:  # the system's fault is this test's error, not the adapter's end
            traceback.print_exc(file=sys.stderr)
            answer = {"type": "error", "message": "%s: %s" % (type(e).__name__, e)}
        outfile.write(json.dumps(answer) + "\n")
        outfile.flush()
