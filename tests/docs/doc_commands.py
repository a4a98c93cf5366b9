#!/usr/bin/env python3
"""doc_commands.py DOCUMENT SOURCE_DIR BUILD_DIR

Runs every command a document shows, as a reader pasting them into one
terminal would: the lines of its ```sh blocks, and the `walkforge ...` and
`vorn ...` commands written inline in its prose, in document order, in one
bash session (a cd or an export holds for what follows). The session starts
in a scratch copy of the project's examples/ (README.md: in a scratch project
root holding that copy, adapters/ and a link to the build folder), with the
built programs first on PATH and no X display.

Each command must end with status 0, unless the block is preceded by
<!-- doc-test: status N -->; <!-- doc-test: skip REASON --> leaves a block out
(commands that build or install this very project). Inline commands that show
a refusal are listed with their status in INLINE_STATUS below. An inline span
with a placeholder (MODEL, [--option], ...) is a synopsis, not a command.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Inline commands the documents show failing on purpose.
INLINE_STATUS = {
    "vorn tables lift.vorn --pdf lift.vorn": 1,  # an output that is the model itself
    # the samples but plant.vorn leave situations uncovered, as the documents say
    "vorn check lift.vorn": 1,
    "vorn determinism lift.vorn": 1,
    "vorn simulate lift.vorn": 1,  # a window, and the test has no X display
    # the reproduction of a failure, replayed against the faulty adapter
    "vorn run vending.vorn --replay repro.jsonl -- python3 vending_adapter.py --fault missed-transition": 1,
}

DIRECTIVE = re.compile(r"<!--\s*doc-test:\s*(skip|status)\s*(.*?)\s*-->")
FENCE = re.compile(r"^(\s*)```\s*([\w+-]*)")
SPAN = re.compile(r"`([^`]+)`")
PLACEHOLDER = re.compile(r"^[\[(]?[A-Z][A-Z0-9_]*(\.\.\.)?[\])]?[,.;:]?$")


def is_inline_command(span):
    if not re.match(r"(walkforge|vorn) ", span):
        return False
    if any("[" in word or "..." in word or PLACEHOLDER.match(word) for word in span.split()):
        return False
    return bool(re.search(r"\w\.\w", span) or '"' in span or re.match(r"walkforge \S+ (\d+|inf)\b", span)
                or re.search(r" (--help|--version|-h|-v)$", span))


def commands(text):
    """(line, command, expected status) in document order; None status: skipped."""
    found = []
    lines = text.split("\n")
    directive = None
    paragraph = []  # (line number, text) of prose since the last block

    def flush_prose():
        joined = ""
        starts = []
        for number, line in paragraph:
            starts.append((len(joined), number))
            joined += line + " "
        for m in SPAN.finditer(joined):
            span = " ".join(m.group(1).split())
            if not is_inline_command(span):
                continue
            number = max(n for start, n in starts if start <= m.start())
            found.append((number, span, INLINE_STATUS.get(span, 0)))
        paragraph.clear()

    i = 0
    while i < len(lines):
        line = lines[i]
        fence = FENCE.match(line)
        if fence:
            flush_prose()
            indent, language = fence.group(1), fence.group(2)
            i += 1
            body = []
            while i < len(lines) and not lines[i].strip().startswith("```"):
                body.append((i + 1, lines[i][len(indent):] if lines[i].startswith(indent) else lines[i]))
                i += 1
            i += 1
            if language == "sh":
                status = 0
                if directive and directive[0] == "skip":
                    status = None
                elif directive:
                    status = int(directive[1])
                pending = ""
                first = 0
                for number, text_line in body:
                    if not pending:
                        first = number
                    if text_line.rstrip().endswith("\\"):
                        pending += text_line.rstrip()[:-1] + " "
                        continue
                    command = (pending + text_line).strip()
                    pending = ""
                    if command and not command.startswith("#"):
                        found.append((first, command, status))
            directive = None
            continue
        d = DIRECTIVE.search(line)
        if d:
            directive = (d.group(1), d.group(2))
        elif line.strip() == "":
            flush_prose()
        else:
            paragraph.append((i + 1, line))
        i += 1
    flush_prose()
    return found


def main():
    document, source, build = (os.path.abspath(a) for a in sys.argv[1:4])
    with open(document, encoding="utf-8") as f:
        found = commands(f.read())
    work = tempfile.mkdtemp(prefix="doc-commands-")
    try:
        root = os.path.join(work, "project")
        os.mkdir(root)
        shutil.copytree(os.path.join(source, "examples"), os.path.join(root, "examples"))
        shutil.copytree(os.path.join(source, "adapters"), os.path.join(root, "adapters"))
        os.symlink(build, os.path.join(root, "build"))
        adapter = os.path.join(build, "examples", "vending", "vending_adapter")
        if os.path.exists(adapter):
            shutil.copy(adapter, os.path.join(root, "examples", "vending"))
        start = root if os.path.basename(document) == "README.md" else os.path.join(root, "examples")
        logs = os.path.join(work, "logs")
        os.mkdir(logs)

        script = ["failures=0"]
        shown = 0
        for number, (line, command, status) in enumerate(found):
            if status is None:
                print(f"line {line}: not run: {command}")
                continue
            shown += 1
            log = os.path.join(logs, str(number))
            script += [
                "{",
                command,
                f"}} >'{log}' 2>&1 </dev/null",
                "status=$?",
                f"if [ $status -ne {status} ]; then",
                f"  printf '%s\\n' 'FAIL line {line}: status '$status', expected {status}: '{shlex_quote(command)}",
                f"  sed 's/^/    /' '{log}' | tail -n 20",
                "  failures=$((failures + 1))",
                "else",
                f"  printf '%s\\n' 'ok   line {line}: '{shlex_quote(command)}",
                "fi",
            ]
        script.append('exit $(( failures > 0 ))')
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env["PATH"] = os.pathsep.join(
            [os.path.join(build, "tool"), os.path.join(build, "tool", "vorn"), env.get("PATH", "")])
        result = subprocess.run(["bash", "--norc", "--noprofile"], input="\n".join(script) + "\n",
                                text=True, cwd=start, env=env, timeout=900)
        if shown == 0:
            print(f"{document}: no command to run")
        return result.returncode
    finally:
        shutil.rmtree(work, ignore_errors=True)


def shlex_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


if __name__ == "__main__":
    sys.exit(main())
