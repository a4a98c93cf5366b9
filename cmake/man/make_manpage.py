#!/usr/bin/env python3
"""Writes the man page of walkforge or vorn from the program's own help.

    make_manpage.py walkforge|vorn PROGRAM VERSION OUTPUT [EXTRA]

vorn: the page's description and options come from "vorn --help", and each
subcommand listed there gets a section made from "vorn SUBCOMMAND --help":
its description, usage, arguments and options, its exit statuses (the shared
ones of "vorn --help" unless it states its own) and its example. walkforge:
from "walkforge -h". EXTRA holds sections the help does not give, as roff
after ".SH TITLE" lines; they follow the generated ones.

The programs run without an X display, so that no help opens a window.
"""

import os
import re
import subprocess
import sys


def run_help(argv):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    result = subprocess.run(argv, capture_output=True, text=True, env=env, timeout=60)
    if result.returncode != 0:
        sys.exit(f"make_manpage: {' '.join(argv)} exited with status {result.returncode}")
    return result.stdout


def roff(text):
    """Text escaped for a roff text line."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def bold(text):
    return "\\fB" + roff(text) + "\\fR"


def example_block(lines):
    out = [".PP", ".RS 4", ".nf"]
    out += [roff(line) for line in lines]
    out += [".fi", ".RE"]
    return out


def cli_sections(help_text):
    """A CLI11 help cut into (description lines, usage, {section: [(term, text)]})."""
    description, usage, sections = [], "", {}
    current = None
    for line in help_text.splitlines():
        if line.startswith("Usage: "):
            usage = line[len("Usage: "):].strip()
            current = None
        elif re.fullmatch(r"[A-Z][A-Za-z ]*:", line):
            current = sections.setdefault(line[:-1], [])
        elif current is not None and re.match(r"  \S", line):
            term, _, text = line.strip().partition("  ")
            current.append([term.strip(), text.strip()])
        elif current is not None and line.startswith("   ") and current:
            current[-1][1] = (current[-1][1] + "\n" + line.strip()).strip()
        elif current is None and not usage and line.strip():
            description.append(line.strip())
    return description, usage, sections


def term_roff(term):
    """An option or positional of CLI11's help: its names bold, its value italic."""
    names, _, value = term.partition(" ")
    words = [bold(n) for n in names.split(",")]
    text = ", ".join(words)
    if value:
        text += " \\fI" + roff(value) + "\\fR"
    return text


def entries(items):
    out = []
    for term, text in items:
        out += [".TP", term_roff(term)]
        out += [roff(line) for line in text.splitlines()] or [""]
    return out


def split_description(lines):
    """Description lines into (prose, exit statuses, examples)."""
    prose, statuses, examples = [], [], []
    for line in lines:
        m = re.match(r"Examples?: (.*)", line)
        if m:
            examples.append(m.group(1))
        elif re.match(r"Exit status", line):
            statuses.append(line)
        else:
            prose.append(line)
    return prose, statuses, examples


def vorn_page(program, version):
    main_help = run_help([program, "--help"])
    description, usage, sections = cli_sections(main_help)
    prose, statuses, _ = split_description(description)
    summary = re.sub(r"^vorn: ", "", prose[0]) if prose else "automaton model tool"
    summary = re.sub(r"\.$", "", summary.replace("\n", " "))
    shared_status = " ".join(statuses) or "Exit status: 0 success."

    out = [f'.TH VORN 1 "" "walkforge {version}" "User Commands"', ".SH NAME",
           "vorn \\- " + roff(summary), ".SH SYNOPSIS",
           ".B vorn", "\\fISUBCOMMAND\\fR [\\fIOPTIONS\\fR] \\fIARGS\\fR...", ".br",
           ".B vorn", "\\fISUBCOMMAND\\fR \\fB\\-\\-help\\fR", ".br",
           ".B vorn", "\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR", ".SH DESCRIPTION"]
    out += [roff(line) for line in prose]
    out += [".SH OPTIONS"] + entries(sections.get("Options", []))

    out.append(".SH SUBCOMMANDS")
    missing = []
    for name, _ in sections.get("Subcommands", []):
        sub_description, sub_usage, sub_sections = cli_sections(run_help([program, name, "--help"]))
        sub_prose, sub_statuses, sub_examples = split_description(sub_description)
        out += [".SS " + bold("vorn " + name)]
        out += [roff(line) for line in sub_prose]
        if sub_usage:
            out += [".PP", "Usage: " + roff(sub_usage)]
        out += entries(sub_sections.get("Positionals", []))
        # Every subcommand has -h,--help: said once, in SYNOPSIS.
        out += entries([o for o in sub_sections.get("Options", []) if o[0] != "-h,--help"])
        out += [".PP", roff(" ".join(sub_statuses) or shared_status)]
        if sub_examples:
            out += [".PP", "Example:" if len(sub_examples) == 1 else "Examples:"]
            out += example_block(sub_examples)
        else:
            missing.append(name)
    if missing:
        print("make_manpage: no example in the help of vorn " + ", ".join(missing), file=sys.stderr)

    out += [".SH EXIT STATUS", roff(shared_status)]
    return out


def walkforge_page(program, version):
    help_lines = run_help([program, "-h"]).splitlines()
    summary = next(line.strip() for line in help_lines if line.strip())
    summary = re.sub(r"^walkforge: ", "", summary)

    block, syntax, options, notes = None, [], [], []
    for line in help_lines:
        text = line.strip()
        if text in ("syntax:", "options:"):
            block = text
        elif text.startswith("note:"):
            block = "note"
            notes.append(text[len("note:"):].strip())
        elif not text:
            continue
        elif block == "syntax:":
            syntax.append(re.sub(r"^or ", "", text))
        elif block == "options:":
            term, _, meaning = text.partition(" : ")
            options.append((term.strip(), meaning.strip()))
        elif block == "note":
            notes.append(text)

    out = [f'.TH WALKFORGE 1 "" "walkforge {version}" "User Commands"', ".SH NAME",
           "walkforge \\- " + roff(summary), ".SH SYNOPSIS"]
    for i, line in enumerate(syntax):
        if i:
            out.append(".br")
        command, _, args = line.partition(" ")
        out += [".B " + roff(command), roff(args)]
    out += [".SH OPTIONS"]
    for term, meaning in options:
        out += [".TP", bold(term.split(" ")[0]) + ("" if " " not in term else " \\fI" +
                roff(term.split(" ", 1)[1]) + "\\fR"), roff(meaning)]
    if notes:
        out += [".SH NOTES", roff(" ".join(notes))]
    return out


def add_sections(page, extra):
    """The page with the .SH sections of `extra`: a DESCRIPTION goes after the
    SYNOPSIS (before the generated OPTIONS), the others at the end."""
    sections = re.split(r"(?m)^(?=\.SH )", extra)
    description = [s for s in sections if s.startswith(".SH DESCRIPTION")]
    others = [s for s in sections if s.startswith(".SH ") and s not in description]
    if description:
        at = page.index(".SH OPTIONS")
        page = page[:at] + description[0].rstrip("\n").split("\n") + page[at:]
    for section in others:
        page += section.rstrip("\n").split("\n")
    return page


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    kind, program, version, output = sys.argv[1:5]
    page = vorn_page(program, version) if kind == "vorn" else walkforge_page(program, version)
    if len(sys.argv) == 6:
        with open(sys.argv[5], encoding="utf-8") as extra:
            page = add_sections(page, extra.read())
    text = "\n".join(page) + "\n"
    with open(output + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
