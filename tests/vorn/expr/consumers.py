#!/usr/bin/python3
"""Real tools read what `vorn expr` writes.

Usage: consumers.py VORN vhdl|blif [COUNT]

Random expressions over up to six variables (plain names and names the
target languages refuse) are written by `vorn expr`; their truth tables are
computed here from the expression tree, independently of the BDD package.
  vhdl: ghdl analyses and elaborates each entity (--format vhdl-gates) with a
        testbench that drives every input combination and asserts the output.
  blif: berkeley-abc checks both BLIF forms (--format blif, blif-gates)
        equivalent to a reference table written from the truth table.
Exits 0 when every function passes, 1 otherwise.
"""

import os
import random
import re
import subprocess
import sys
import tempfile

PLAIN = ["a", "b", "c", "d", "x1", "go", "Stop", "sensor_2"]
# Names the expression parser reads but VHDL or BLIF tools may not take as they are.
# (--vars separates names by commas, so no name here holds one.)
ODD = ["in", "out", "_x", "2a", "a.b", "x__y", "n_3", "f", "n", "gates", "expr",
       "A", "Signal", "v@w", "end_"]


def random_names(rng):
    count = rng.randint(1, 6)
    pool = PLAIN + ODD if rng.random() < 0.6 else PLAIN
    names = []
    while len(names) < count:
        name = rng.choice(pool)
        # VHDL ignores case; both spellings are still distinct variables.
        if name not in names:
            names.append(name)
    return names


def random_tree(rng, names, depth):
    if depth == 0 or rng.random() < 0.25:
        leaf = rng.random()
        if leaf < 0.05:
            return ("const", rng.choice([0, 1]))
        return ("var", rng.randrange(len(names)))
    op = rng.choice(["and", "or", "xor", "xnor", "not"])
    if op == "not":
        return ("not", random_tree(rng, names, depth - 1))
    return (op, random_tree(rng, names, depth - 1), random_tree(rng, names, depth - 1))


def text(tree, names):
    kind = tree[0]
    if kind == "const":
        return str(tree[1])
    if kind == "var":
        return names[tree[1]]
    if kind == "not":
        return "not ( " + text(tree[1], names) + " )"
    return "( " + text(tree[1], names) + " " + kind + " " + text(tree[2], names) + " )"


def value(tree, row):
    kind = tree[0]
    if kind == "const":
        return tree[1]
    if kind == "var":
        return (row >> tree[1]) & 1
    if kind == "not":
        return 1 - value(tree[1], row)
    x, y = value(tree[1], row), value(tree[2], row)
    return {"and": x & y, "or": x | y, "xor": x ^ y, "xnor": 1 - (x ^ y)}[kind]


def functions(count, seed):
    rng = random.Random(seed)
    for _ in range(count):
        names = random_names(rng)
        tree = random_tree(rng, names, rng.randint(1, 5))
        table = [value(tree, row) for row in range(1 << len(names))]
        yield names, text(tree, names), table


def vorn_expr(vorn, expression, names, fmt):
    run = subprocess.run([vorn, "expr", expression, "--vars", ",".join(names), "--format", fmt],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError("vorn expr failed (%d): %s" % (run.returncode, run.stderr))
    return run.stdout


def check_vhdl(vorn, work, index, names, expression, table):
    source = vorn_expr(vorn, expression, names, "vhdl-gates")
    entity = re.search(r"^entity (\S+) is", source, re.M).group(1)
    folder = os.path.join(work, "f%d" % index)
    os.mkdir(folder)
    with open(os.path.join(folder, "expr.vhd"), "w") as out:
        out.write(source)
    n = len(names)
    expected = "".join(str(v) for v in table)
    ports = ", ".join("s(%d)" % j for j in range(n))
    with open(os.path.join(folder, "tb.vhd"), "w") as out:
        out.write(f"""library ieee;
use ieee.std_logic_1164.all;
entity tb is end entity;
architecture run of tb is
  signal s : std_logic_vector(0 to {n - 1});
  signal y : std_logic;
  constant expected : std_logic_vector(0 to {len(table) - 1}) := "{expected}";
begin
  uut: entity work.{entity} port map ({ports}, y);
  process
  begin
    for i in 0 to {len(table) - 1} loop
      for j in 0 to {n - 1} loop
        if (i / (2 ** j)) mod 2 = 1 then s(j) <= '1'; else s(j) <= '0'; end if;
      end loop;
      wait for 1 ns;
      assert y = expected(i) report "row " & integer'image(i) severity failure;
    end loop;
    report "checked" severity note;
    wait;
  end process;
end architecture;
""")
    steps = [["ghdl", "-a", "--std=08", "expr.vhd", "tb.vhd"], ["ghdl", "-e", "--std=08", "tb"],
             ["ghdl", "-r", "--std=08", "tb"]]
    for step in steps:
        run = subprocess.run(step, cwd=folder, capture_output=True, text=True)
        if run.returncode != 0:
            return "%s: %s%s" % (" ".join(step[:2]), run.stdout, run.stderr)
    return None


def reference_blif(names, output, table):
    lines = [".model ref", ".inputs " + " ".join(names), ".outputs " + output]
    if any(table):
        lines.append(".names " + " ".join(names + [output]))
        for row, v in enumerate(table):
            if v:
                lines.append("".join(str((row >> j) & 1) for j in range(len(names))) + " 1")
    else:
        lines.append(".names " + output)
    lines.append(".end")
    return "\n".join(lines) + "\n"


def blif_checks(vorn, work, index, names, expression, table):
    """Writes the three files and returns the abc commands that compare them."""
    ref = os.path.join(work, "ref%d.blif" % index)
    commands = []
    for fmt in ("blif", "blif-gates"):
        path = os.path.join(work, "%s%d.blif" % (fmt, index))
        model = vorn_expr(vorn, expression, names, fmt)
        with open(path, "w") as out:
            out.write(model)
        commands.append("cec %s %s" % (path, ref))
    # The output is named so that it clashes with no input.
    output = re.search(r"^\.outputs (\S+)$", model, re.M).group(1)
    with open(ref, "w") as out:
        out.write(reference_blif(names, output, table))
    return commands


def main():
    vorn, kind = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        cases = list(functions(count, seed=13))
        if kind == "vhdl":
            for i, (names, expression, table) in enumerate(cases):
                problem = check_vhdl(vorn, work, i, names, expression, table)
                if problem:
                    failures += 1
                    print("FAIL %s over %s\n%s" % (expression, ",".join(names), problem))
        else:
            commands = []
            for i, (names, expression, table) in enumerate(cases):
                commands += blif_checks(vorn, work, i, names, expression, table)
            run = subprocess.run(["berkeley-abc", "-c", "; ".join(commands)],
                                 capture_output=True, text=True)
            verdicts = re.findall(r"^Networks are (equivalent|NOT EQUIVALENT)", run.stdout, re.M)
            equivalent = verdicts.count("equivalent")
            if run.returncode != 0 or equivalent != len(commands):
                failures = len(commands) - equivalent
                print(run.stdout[-4000:], run.stderr[-2000:])
        print("%s: %d functions, %d failures" % (kind, count, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
