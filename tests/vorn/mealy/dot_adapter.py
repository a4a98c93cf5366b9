#!/usr/bin/python3
"""An adapter for vorn run that plays a Mealy machine of the DOT form vorn
import reads (plain ids, one input true per step): python3 dot_adapter.py FILE.dot"""
import json
import re
import sys

EDGE = re.compile(r'^\s*"?([^"\s]+)"?\s*->\s*"?([^"\s;]+)"?\s*\[label="([^"/]*)/([^"]*)"\]')
table, initial = {}, None
with open(sys.argv[1], encoding="utf-8") as dot:
    for line in dot:
        start = re.match(r'^\s*__start0\s*->\s*"?([^"\s;]+)', line)
        if start:
            initial = start.group(1)
            continue
        edge = EDGE.match(line)
        if edge:
            source, target, given, out = edge.groups()
            table[(source, given.strip())] = (target, out.strip())

state = initial
for line in sys.stdin:
    message = json.loads(line)
    if message["type"] == "reset":
        state = initial
        answer = {"type": "ready"}
    elif message["type"] == "step":
        given = [name for name, value in message["inputs"].items() if value]
        actions = []
        if len(given) == 1 and (state, given[0]) in table:
            state, out = table[(state, given[0])]
            actions = [out] if out else []
        answer = {"type": "outputs", "actions": actions}
    else:
        break
    print(json.dumps(answer), flush=True)
