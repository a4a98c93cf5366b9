"""The connection handler of examples/connection end to end: its hand-written
model tested against it, its state machine learned through its Python adapter
and compared with that model by vorn diff, each planted fault found as the
shortest differing sequence, which vorn run --replay then fails on the faulty
system only. The handler's own line interface and the adapter's refusals too.

Usage: connection_test.py VORN CONNECTION_SERVER SOURCE_DIR [unittest arguments]
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

VORN, SERVER, ROOT = (os.path.abspath(a) for a in sys.argv[1:4])
del sys.argv[1:4]
EXAMPLE = os.path.join(ROOT, "examples", "connection")
MODEL = os.path.join(EXAMPLE, "connection.vorn")
ADAPTER = [sys.executable, os.path.join(EXAMPLE, "connection_adapter.py"), "--server", SERVER]

STATES = ["listen", "syn_received", "established", "close_wait", "last_ack", "fin_wait_1",
          "fin_wait_2", "closed"]

# Each fault, and the inputs true at each step of the shortest sequence that
# tells the faulty system from the model.
FAULTS = {
    "wrong-target": ["syn", "ack", "fin", "data"],  # FIN acknowledged, then data still delivered
    "wrong-action": ["fin"],
}


def adapter(fault=None):
    return ADAPTER + (["--fault", fault] if fault else [])


class ConnectionTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def vorn(self, *args, timeout=300):
        return subprocess.run([VORN, *args], capture_output=True, text=True, cwd=self.dir.name,
                              timeout=timeout)

    def learn(self, fault=None, alphabet=os.path.join(EXAMPLE, "inputs.jsonl")):
        out = os.path.join(self.dir.name, (fault or "correct") + ".vorn")
        run = self.vorn("learn", "--alphabet", alphabet, "--out", out, "--", *adapter(fault))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        return out

    def test_the_model_passes_the_system_and_fails_each_fault(self):
        check = self.vorn("check", MODEL)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        for options in ([], ["--complete"]):
            with self.subTest(options=options):
                run = self.vorn("run", MODEL, *options, "--", *adapter())
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertIn("transitions covered: 38 of 38", run.stdout)
        for fault in FAULTS:
            with self.subTest(fault=fault):
                run = self.vorn("run", MODEL, "--complete", "--", *adapter(fault))
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                self.assertIn("FAILED test", run.stdout)

    def test_the_learned_system_is_the_model(self):
        learned = self.learn()
        diff = self.vorn("diff", MODEL, learned, "--json")
        self.assertEqual(diff.returncode, 0, diff.stdout + diff.stderr)
        found = json.loads(diff.stdout)
        self.assertTrue(found["equivalent"])
        self.assertEqual(found["drifted"], [])
        # Each learned state is named after the handler's state, the model's own.
        self.assertEqual(sorted((p["a"]["name"], p["b"]["name"]) for p in found["matched"]),
                         sorted((name, name) for name in STATES))

    def test_learned_over_the_models_input_classes_is_the_model(self):
        # Six classes stand for the 32 valuations: the learned model takes each
        # class's condition, so it does what the handler does on all of them.
        learned = self.learn(alphabet=MODEL)
        with open(learned) as f:
            text = f.read()
        self.assertIn('"not close and syn"', text)
        diff = self.vorn("diff", MODEL, learned)
        self.assertEqual(diff.returncode, 0, diff.stdout + diff.stderr)
        self.assertTrue(diff.stdout.startswith("equivalent\n"), diff.stdout)
        faulty = self.learn("wrong-action", alphabet=MODEL)
        diff = self.vorn("diff", MODEL, faulty)
        self.assertEqual(diff.returncode, 1, diff.stdout + diff.stderr)
        self.assertTrue(diff.stdout.startswith("differ after 1 step\n"), diff.stdout)

    def test_each_fault_is_the_shortest_difference_and_replays(self):
        for fault, inputs in FAULTS.items():
            with self.subTest(fault=fault):
                learned = self.learn(fault)
                diff = self.vorn("diff", MODEL, learned, "--json")
                self.assertEqual(diff.returncode, 1, diff.stdout + diff.stderr)
                found = json.loads(diff.stdout)
                self.assertFalse(found["equivalent"])
                self.assertEqual([[name for name, value in step["inputs"].items() if value]
                                  for step in found["difference"]], [[name] for name in inputs])
                self.assertEqual(found["replay"]["model"], MODEL)
                path = os.path.join(self.dir.name, fault + ".jsonl")
                with open(path, "w") as f:
                    f.write(json.dumps(found["replay"]["path"]) + "\n")
                for against, status in ((fault, 1), (None, 0)):
                    run = self.vorn("run", MODEL, "--replay", path, "--", *adapter(against))
                    self.assertEqual(run.returncode, status, run.stdout + run.stderr)

    def test_the_line_interface(self):
        session = subprocess.run([SERVER], input="syn\nack\ndata\nfin\nsyn ack\nclose\nack\nreset\nack\n",
                                 capture_output=True, text=True, timeout=60)
        self.assertEqual(session.returncode, 0, session.stderr)
        self.assertEqual(session.stdout.splitlines(), [
            "syn_received send_syn_ack",
            "established",
            "established deliver send_ack",
            "close_wait send_ack",
            'error: unknown event "syn ack"',
            "last_ack send_fin",
            "closed",
            "listen",
            "listen send_rst",
        ])
        for args in (["--fault", "nonsense"], ["extra"]):
            with self.subTest(args=args):
                run = subprocess.run([SERVER, *args], input="", capture_output=True, text=True,
                                     timeout=60)
                self.assertEqual((run.returncode, run.stdout), (2, ""))
                self.assertTrue(run.stderr.startswith("connection_server: unknown fault")
                                or run.stderr.startswith("usage: "), run.stderr)

    def test_a_missing_or_failing_server_is_the_adapters_error(self):
        missing = os.path.join(self.dir.name, "missing")
        run = self.vorn("run", MODEL, "--", *ADAPTER[:2], "--server", missing)
        self.assertEqual(run.returncode, 1)
        self.assertIn("connection_adapter.py: no program " + missing, run.stdout + run.stderr)
        run = self.vorn("run", MODEL, "--", *adapter("nonsense"))
        self.assertEqual(run.returncode, 1)
        self.assertIn("connection_server: unknown fault nonsense", run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
