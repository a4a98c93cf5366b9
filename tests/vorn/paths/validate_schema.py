"""Validates vorn paths --json and vorn suite --json (--complete too) outputs against the schema.

Usage: validate_schema.py VORN SCHEMA MODEL...
Runs with the system python, which has the jsonschema module.
"""
import json
import subprocess
import sys

import jsonschema


def run(args):
    done = subprocess.run(args, capture_output=True, check=True)
    return done.stdout.decode("utf-8")


def main():
    vorn, schema_path, models = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    defs = schema["$defs"]
    path_schema = dict(defs["path"], **{"$defs": defs})
    suite_schema = dict(defs["suite"], **{"$defs": defs})
    complete_schema = dict(defs["complete_suite"], **{"$defs": defs})
    checked = 0
    for model in models:
        for args in (["3"], ["4", "-noloop"]):
            for line in run([vorn, "paths", model, *args, "--json"]).splitlines():
                jsonschema.validate(json.loads(line), path_schema,
                                    cls=jsonschema.Draft202012Validator)
                checked += 1
        for cover in ("states", "transitions"):
            out = run([vorn, "suite", model, "--cover", cover, "--json"])
            jsonschema.validate(json.loads(out), suite_schema,
                                cls=jsonschema.Draft202012Validator)
            checked += 1
        for extra in ("0", "1"):
            out = run([vorn, "suite", model, "--complete", "--extra-states", extra, "--json"])
            jsonschema.validate(json.loads(out), complete_schema,
                                cls=jsonschema.Draft202012Validator)
            checked += 1
    if checked == 0:
        sys.exit("nothing was validated")
    print(f"{checked} documents valid")


main()
