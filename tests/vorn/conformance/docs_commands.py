"""Runs every command of docs/complete-suites.md, as written, in a copy of
examples/vending (and adapters/) with vorn first on the PATH; each must end
with status 0.

Usage: docs_commands.py VORN SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def main():
    vorn, root = (os.path.abspath(a) for a in sys.argv[1:3])
    with open(os.path.join(root, "docs", "complete-suites.md"), encoding="utf-8") as f:
        blocks = re.findall(r"```sh\n(.*?)```", f.read(), re.S)
    commands = [line.split("  #")[0].strip() for block in blocks for line in block.splitlines()]
    commands = [c for c in commands if c]
    with tempfile.TemporaryDirectory() as work:
        # The Python adapter finds its helper two folders up, as in the source tree.
        folder = os.path.join(work, "examples", "vending")
        shutil.copytree(os.path.join(root, "examples", "vending"), folder)
        shutil.copytree(os.path.join(root, "adapters"), os.path.join(work, "adapters"))
        bin_dir = os.path.join(work, "bin")
        os.mkdir(bin_dir)
        os.symlink(vorn, os.path.join(bin_dir, "vorn"))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        for command in commands:
            done = subprocess.run(["bash", "-c", command], cwd=folder, env=env,
                                  capture_output=True, timeout=240)
            if done.returncode != 0:
                sys.exit(f"{command}: status {done.returncode}\n"
                         f"{done.stdout.decode()[-2000:]}{done.stderr.decode()[-2000:]}")
    if not commands:
        sys.exit("no command found")
    print(f"{len(commands)} commands ran")


main()
