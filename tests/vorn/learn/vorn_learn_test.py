"""vorn learn end to end: the vending machine learned through both adapter
languages and checked against its model by an independent simulation, its
faulty variants learned and run back, a system that contradicts itself,
broken adapters, bad alphabets, and the commands of docs/learning.md.

Usage: vorn_learn_test.py VORN CPP_VENDING_ADAPTER SAME_BEHAVIOUR SOURCE_DIR [unittest arguments]
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

VORN, CPP_ADAPTER, SAME, ROOT = (os.path.abspath(a) for a in sys.argv[1:5])
del sys.argv[1:5]
PY = sys.executable
HERE = os.path.dirname(os.path.abspath(__file__))
VENDING = os.path.join(ROOT, "examples", "vending")
ALPHABET = os.path.join(VENDING, "inputs.jsonl")
PY_ADAPTER = [PY, os.path.join(VENDING, "vending_adapter.py")]
FAKE = [PY, os.path.join(ROOT, "tests", "vorn", "run", "fake_adapter.py")]
FAULTS = ["wrong-action", "missed-transition", "wrong-priority", "stuck-state"]


class LearnTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.out = os.path.join(self.dir.name, "learned.vorn")

    def learn(self, *args, adapter=PY_ADAPTER, alphabet=ALPHABET, timeout=300):
        command = [VORN, "learn", "--alphabet", alphabet, "--out", self.out, *args]
        if adapter:
            command += ["--", *adapter]
        return subprocess.run(command, capture_output=True, timeout=timeout, cwd=self.dir.name)

    def summary(self, run):
        return dict(line.split(": ", 1) for line in run.stdout.decode().splitlines()
                    if ": " in line and not line.startswith(" "))

    def same(self, model):
        return subprocess.run([SAME, ALPHABET, self.out, model], capture_output=True, timeout=60)

    def test_vending_machine_learned_through_both_adapters(self):
        for adapter, jobs in ((PY_ADAPTER, "1"), ([CPP_ADAPTER], "1"), (PY_ADAPTER, "3")):
            with self.subTest(adapter=adapter[-1], jobs=jobs):
                run = self.learn("--jobs", jobs, adapter=adapter)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr, b"")
                s = self.summary(run)
                self.assertTrue(s["learned"].startswith("3 states over 16 inputs"), s)
                self.assertIn("no system of at most 4 states", s["confirmed"])
                self.assertRegex(s["total"], r"^\d+ resets, \d+ steps$")
                self.assertRegex(s["wall time"], r"^\d+\.\d\d s$")
                same = self.same(os.path.join(VENDING, "vending.vorn"))
                self.assertEqual((same.returncode, same.stdout), (0, b"same\n"), same.stderr)
                check = subprocess.run([VORN, "determinism", self.out], capture_output=True,
                                       cwd=self.dir.name, timeout=60)
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_a_models_input_classes_as_the_alphabet(self):
        model = os.path.join(self.dir.name, "vending.vorn")
        shutil.copy(os.path.join(VENDING, "vending.vorn"), model)
        run = self.learn(alphabet=model)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr.decode(), "reading " + model + "\n")
        same = self.same(model)
        self.assertEqual((same.returncode, same.stdout), (0, b"same\n"), same.stderr)
        diff = subprocess.run([VORN, "diff", model, self.out], capture_output=True,
                              cwd=self.dir.name, timeout=60)
        self.assertEqual(diff.returncode, 0, diff.stdout + diff.stderr)
        self.assertTrue(diff.stdout.startswith(b"equivalent\n"), diff.stdout)

    def test_faulty_machines_learned_as_they_are(self):
        # Each fault shows as a difference from the model, and the learned
        # model passes its own tests against the faulty system.
        for fault in FAULTS:
            with self.subTest(fault=fault):
                adapter = PY_ADAPTER + ["--fault", fault]
                run = self.learn(adapter=adapter)
                self.assertEqual(run.returncode, 0, run.stderr)
                same = self.same(os.path.join(VENDING, "vending.vorn"))
                self.assertEqual(same.returncode, 1, same.stdout + same.stderr)
                back = subprocess.run([VORN, "run", self.out, "--", *adapter], capture_output=True,
                                      cwd=self.dir.name, timeout=300)
                self.assertEqual(back.returncode, 0, back.stdout + back.stderr)

    def test_two_answers_to_the_same_inputs_stop_learning(self):
        with open(self.out, "w") as f:
            f.write("precious")
        run = self.learn(adapter=[PY, os.path.join(HERE, "fickle_adapter.py")])
        self.assertEqual(run.returncode, 1)
        out = run.stdout.decode()
        self.assertIn("not learned: the system answered the same inputs in two ways\n", out)
        runs = re.findall(r"step (\d+): (.*)\n  earlier: (.*)\n  later:   (.*)\n", out)
        self.assertTrue(runs, out)
        self.assertEqual([int(r[0]) for r in runs], list(range(1, len(runs) + 1)))
        self.assertEqual([r[2] for r in runs[:-1]], [r[3] for r in runs[:-1]])
        self.assertNotEqual(runs[-1][2], runs[-1][3])
        self.assertEqual(run.stderr.decode(),
                         "vorn learn: the system is not deterministic: no model written\n")
        with open(self.out) as f:
            self.assertEqual(f.read(), "precious")

    def test_broken_adapters_stop_learning_as_vorn_run_reports_them(self):
        cases = {
            "exit": "the adapter exited with status 3",
            "crash": "killed by signal 11",
            "nonjson": "the adapter wrote a line that is not JSON",
            "timeout": "the adapter did not answer within 2 s",
            "error": "",
        }
        for mode, words in cases.items():
            with self.subTest(mode=mode):
                with open(self.out, "w") as f:
                    f.write("precious")
                run = self.learn("--step-timeout", "2" if mode == "timeout" else "20",
                                 adapter=FAKE + [mode])
                self.assertEqual(run.returncode, 1)
                err = run.stderr.decode()
                self.assertRegex(err, r"^vorn learn: at step \d+: .*: no model written\n")
                self.assertIn(words, err)
                self.assertTrue(self.summary(run)["not learned"].startswith("at step "))
                with open(self.out) as f:
                    self.assertEqual(f.read(), "precious")
        run = self.learn(adapter=[os.path.join(self.dir.name, "missing")])
        self.assertEqual(run.returncode, 1)
        self.assertIn("vorn learn: at the reset: ", run.stderr.decode())

    def test_budget_and_usage(self):
        run = self.learn("--max-steps", "10")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr.decode(),
                         "vorn learn: the budget of 10 steps is spent: no model written\n")
        self.assertIn("total: ", run.stdout.decode())
        self.assertFalse(os.path.exists(self.out))
        run = self.learn(adapter=None)
        self.assertEqual(run.returncode, 2)
        self.assertIn("name the adapter program after --", run.stderr.decode())
        bad = {
            "": "no inputs",
            '{"inputs": {"a": true}}\n{"inputs": {"a": true}}\n': "line 2: the same inputs as line 1",
            '{"inputs": {"a": true}}\n\n{"inputs": {"b": true}}\n':
                "line 3: its inputs are not those of the first line",
            '{"inputs": {"a": 1}}\n': "line 1: input a is not true or false",
            '{"inputs": {"a b": true}}\n': "is not an input name",
            '{"inputs": {"xor": true}}\n': "is not an input name",
            "[1]\n": "line 1: not a JSON object",
        }
        path = os.path.join(self.dir.name, "bad.jsonl")
        for text, words in bad.items():
            with self.subTest(alphabet=text):
                with open(path, "w") as f:
                    f.write(text)
                run = self.learn(alphabet=path)
                self.assertEqual(run.returncode, 1)
                self.assertIn("vorn learn: " + path + ": ", run.stderr.decode())
                self.assertIn(words, run.stderr.decode())
        run = self.learn(alphabet=os.path.join(self.dir.name, "none.jsonl"))
        self.assertEqual(run.returncode, 1)
        self.assertIn("cannot read", run.stderr.decode())

    def test_commands_of_the_learning_guide(self):
        # Run from a copy of the examples and adapters, with vorn on the PATH.
        for folder in ("examples", "adapters"):
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(self.dir.name, folder))
        env = dict(os.environ, PATH=os.path.dirname(VORN) + os.pathsep + os.environ["PATH"])
        with open(os.path.join(ROOT, "docs", "learning.md"), encoding="utf-8") as f:
            commands = [line[2:] for line in f.read().splitlines() if line.startswith("$ ")]
        self.assertTrue(commands)
        for command in commands:
            with self.subTest(command=command):
                run = subprocess.run(shlex.split(command), capture_output=True, env=env,
                                     cwd=self.dir.name, timeout=300)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
