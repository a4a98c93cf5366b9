"""Adapter for latin1.vorn: reads vorn's lines as strict UTF-8 and always
answers the action "café" alone (the model expects "café" and "süß" on the
way to "état")."""
import json
import sys

for raw in sys.stdin.buffer:
    message = json.loads(raw.decode("utf-8", errors="strict"))
    if message["type"] == "end":
        break
    answer = {"type": "ready"} if message["type"] == "reset" else \
        {"type": "outputs", "actions": ["café"]}
    sys.stdout.write(json.dumps(answer, ensure_ascii=False) + "\n")
    sys.stdout.flush()
