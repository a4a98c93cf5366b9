#!/usr/bin/python3
"""Checks that no include and no link points upward between the libraries.

Usage: scripts/check_layers.py [BUILD_DIR]   (default: build, configured already)

Includes: every project source compiled into a library target (read from the
build's compile_commands.json) and every header of a library folder may include
only the folders its target or folder may use. Links: the target graph that
CMake writes with --graphviz may only have the edges below. Exits 1 and lists
each offence when there is one.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# What each library target may include and link (its own folder included).
MAY_USE = {
    "wf_util": {"util"},
    "wf_bdd": {"bdd", "util"},
    "wf_mealy": {"mealy"},
    "wf_learning": {"learning", "mealy"},
    "wf_model": {"model", "util"},
    "wf_model_translate": {"translate", "model", "ui", "util"},
    "wf_model_checks": {"checks", "model", "bdd", "util"},
    "wf_model_graphviz": {"pictures", "model", "util"},
    "wf_reader": {"reader", "model", "util"},
    "wf_ui": {"ui", "util"},
    "wf_paths": {"paths", "model", "util"},
    "wf_paths_analysis": {"paths", "checks", "mealy", "model", "bdd", "util"},
    "wf_tool": {"tool", "paths", "reader", "model", "ui", "util"},
    "wf_runner": {"runner", "paths", "checks", "mealy", "model", "bdd", "util"},
    "wf_reports": {"reports", "runner", "pictures", "model", "util"},
}
# What each library target may link; the others' own links (FLTK, X11, ...) may
# not enter these, so that the reader, its fuzzer and the benchmarks stay free of them.
MAY_LINK = {
    "wf_util": set(),
    "wf_bdd": {"wf_util"},
    "wf_mealy": set(),
    "wf_learning": {"wf_mealy"},
    "wf_model": {"wf_util"},
    "wf_model_translate": {"wf_model", "wf_ui", "wf_util"},
    "wf_model_checks": {"wf_model", "wf_bdd", "wf_util"},
    "wf_model_graphviz": {"wf_model", "wf_util"},
    "wf_reader": {"wf_model", "wf_util"},
    "wf_ui": {"wf_util"},
    "wf_paths": {"wf_model", "wf_util"},
    "wf_paths_analysis": {"wf_paths", "wf_model_checks", "wf_model", "wf_bdd", "wf_util",
                          "wf_mealy"},
    "wf_tool": {"wf_paths", "wf_model", "wf_reader", "wf_ui", "wf_util"},
    "wf_runner": {"wf_paths_analysis", "wf_model_checks", "wf_model", "wf_util", "wf_mealy"},
    "wf_reports": {"wf_runner", "wf_model_graphviz", "wf_model", "wf_util"},
}
NO_OUTSIDE_LINKS = {"wf_util", "wf_mealy", "wf_model", "wf_reader", "wf_paths"}
# The Graphviz library enters through this target only.
GRAPHVIZ_TARGET = "wf_model_graphviz"
GRAPHVIZ_LINK = re.compile(r"gvc|cgraph", re.IGNORECASE)
# Headers of a library folder: what the folder's base library may use, so that a
# public header never drags an upper library into a lower one.
HEADER_MAY_USE = {
    "util": {"util"},
    "bdd": {"bdd", "util"},
    "mealy": {"mealy"},
    "learning": MAY_USE["wf_learning"],
    "model": {"model", "util"},
    "translate": MAY_USE["wf_model_translate"],
    "checks": MAY_USE["wf_model_checks"],
    "pictures": MAY_USE["wf_model_graphviz"],
    "reader": {"reader", "model", "util"},
    "ui": {"ui", "util"},
    "paths": MAY_USE["wf_paths_analysis"],
    "tool": MAY_USE["wf_tool"],
    "runner": MAY_USE["wf_runner"],
    "reports": MAY_USE["wf_reports"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def included_folders(path):
    with open(path, encoding="latin-1") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match and match.group(1) in HEADER_MAY_USE:
                yield number, match.group(1)


def check_includes(build, offences):
    with open(os.path.join(build, "compile_commands.json")) as db:
        commands = json.load(db)
    for command in commands:
        source = os.path.relpath(command["file"], ROOT)
        output = command.get("output") or re.search(r"-o (\S+)", command["command"]).group(1)
        target = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
        if source.startswith("..") or target is None or target.group(1) not in MAY_USE:
            continue
        allowed = MAY_USE[target.group(1)]
        for number, folder in included_folders(os.path.join(ROOT, source)):
            if folder not in allowed:
                offences.append(f"{source}:{number}: {target.group(1)} includes {folder}/")
    for folder, allowed in HEADER_MAY_USE.items():
        for directory, _, files in os.walk(os.path.join(ROOT, folder)):
            # vorn's own headers belong to the program, which may use every library.
            if os.path.relpath(directory, ROOT).startswith(os.path.join("tool", "vorn")):
                continue
            for name in files:
                if not name.endswith((".h", ".hh", ".hpp")):
                    continue
                path = os.path.join(directory, name)
                for number, used in included_folders(path):
                    if used not in allowed:
                        offences.append(f"{os.path.relpath(path, ROOT)}:{number}: "
                                        f"a {folder}/ header includes {used}/")


def check_links(build, offences):
    with tempfile.TemporaryDirectory() as graph_dir:
        graph = os.path.join(graph_dir, "targets.dot")
        subprocess.run(["cmake", "-S", ROOT, "-B", build, f"--graphviz={graph}"],
                       check=True, stdout=subprocess.DEVNULL)
        with open(graph) as text:
            dot = text.read()
    names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', dot))
    for source, dependency in re.findall(r'"(node\d+)" -> "(node\d+)"', dot):
        user, used = names[source], names[dependency]
        if GRAPHVIZ_LINK.search(used) and user != GRAPHVIZ_TARGET and user.startswith("wf_"):
            offences.append(f"{user} links {used}: only {GRAPHVIZ_TARGET} may link Graphviz")
        if user not in MAY_LINK:
            continue
        if used in MAY_LINK and used not in MAY_LINK[user]:
            offences.append(f"{user} links {used}")
        elif used not in MAY_LINK and user in NO_OUTSIDE_LINKS:
            offences.append(f"{user} links {used}, which lower libraries may not use")


def main():
    build = os.path.join(ROOT, sys.argv[1] if len(sys.argv) > 1 else "build")
    offences = []
    check_includes(build, offences)
    check_links(build, offences)
    for offence in offences:
        print(offence)
    if offences:
        print(f"{len(offences)} include(s) or link(s) point upward", file=sys.stderr)
        return 1
    print("layers: no include or link points upward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
