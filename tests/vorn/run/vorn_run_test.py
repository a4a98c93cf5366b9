"""vorn run end to end: the vending machine through both adapter languages,
its faulty variants, every adapter fault, the reports read back.

Usage: vorn_run_test.py VORN CPP_VENDING_ADAPTER SOURCE_DIR [unittest arguments]
Runs with the system python (jsonschema and junitparser).
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import xml.dom.minidom

import jsonschema
import junitparser

VORN, CPP_ADAPTER, ROOT = (os.path.abspath(a) for a in sys.argv[1:4])
del sys.argv[1:4]
PY = sys.executable
VENDING = "vending.vorn"  # copied into each test's folder, where its trace file goes
PY_ADAPTER = [PY, os.path.join(ROOT, "examples", "vending", "vending_adapter.py")]
FAKE = [PY, os.path.join(ROOT, "tests", "vorn", "run", "fake_adapter.py")]
FAULTS = ["wrong-action", "missed-transition", "wrong-priority", "stuck-state"]
ADAPTERS = {"python": PY_ADAPTER, "cpp": [CPP_ADAPTER]}

with open(os.path.join(ROOT, "docs", "adapter.schema.json"), encoding="utf-8") as f:
    SCHEMA = json.load(f)
with open(os.path.join(ROOT, "docs", "paths.schema.json"), encoding="utf-8") as f:
    PATHS_SCHEMA = json.load(f)


def validate(doc, name, schema=SCHEMA):
    jsonschema.validate(doc, dict(schema["$defs"][name], **{"$defs": schema["$defs"]}),
                        cls=jsonschema.Draft202012Validator)


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie is gone for good; only its parent has yet to reap it.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class RunTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.pids = os.path.join(self.dir.name, "pids")
        self.env = dict(os.environ, FAKE_PIDS=self.pids,
                        FAKE_LOG=os.path.join(self.dir.name, "log"))
        shutil.copy(os.path.join(ROOT, "examples", "vending", "vending.vorn"), self.dir.name)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def vorn(self, *args, adapter=None, timeout=120, **kw):
        command = [VORN, "run", *args] + (["--", *adapter] if adapter else [])
        return subprocess.run(command, capture_output=True, timeout=timeout, env=self.env,
                              cwd=self.dir.name, **kw)

    def summary(self, out):
        lines = out.decode("utf-8").splitlines()
        return dict(line.split(": ", 1) for line in lines
                    if ": " in line and not line.startswith(("FAILED", "ERROR", "SKIPPED", " ")))

    def results(self, path):
        with open(path, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f]
        for line in lines:
            validate(line, "result")
        return lines

    def junit(self, path):
        xml.dom.minidom.parse(path)  # well-formed
        return list(junitparser.JUnitXml.fromfile(path))[0]

    def running(self):
        if not os.path.exists(self.pids):
            return []
        with open(self.pids) as f:
            return [int(p) for p in f.read().split() if alive(int(p))]

    def leftover(self):
        if not os.path.exists(self.pids):
            return []
        with open(self.pids) as f:
            pids = [int(p) for p in f.read().split()]
        # A process killed with its group dies when the system next runs it:
        # on a loaded machine that may be a little after vorn has ended.
        deadline = time.monotonic() + 5
        while any(alive(p) for p in pids) and time.monotonic() < deadline:
            time.sleep(0.05)
        return [p for p in pids if alive(p)]


class SystemTest(RunTest):
    def test_correct_systems_pass_through_both_adapters(self):
        for language, adapter in ADAPTERS.items():
            with self.subTest(language):
                junit = self.path("junit-%s.xml" % language)
                done = self.vorn(VENDING, "--junit", junit, adapter=adapter)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                s = self.summary(done.stdout)
                self.assertEqual(s["failed"], "0")
                self.assertEqual(s["transitions covered"], "10 of 10 (100.00%)")
                self.assertEqual(s["states covered"], "3 of 3 (100.00%)")
                suite = self.junit(junit)
                cases = list(suite)
                self.assertEqual(len(cases), int(s["tests run"].split()[0]))
                self.assertTrue(all(case.is_passed for case in cases))

    def test_every_faulty_variant_is_caught_through_both_adapters(self):
        for language, adapter in ADAPTERS.items():
            for fault in FAULTS:
                with self.subTest(language=language, fault=fault):
                    junit, results = self.path("j.xml"), self.path("r.jsonl")
                    repro = self.path("repro.jsonl")
                    done = self.vorn(VENDING, "--junit", junit, "--json", results,
                                     "--reproductions", repro,
                                     adapter=adapter + ["--fault", fault])
                    self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                    s = self.summary(done.stdout)
                    self.assertNotEqual(s["failed"], "0")
                    self.assertEqual(s["adapter errors"], "0")
                    failures = [c for c in self.junit(junit)
                                if c.result and isinstance(c.result[0], junitparser.Failure)]
                    self.assertTrue(failures)
                    self.assertIn("expected:", failures[0].result[0].text)
                    failed = [r for r in self.results(results) if r["verdict"] == "failed"]
                    self.assertEqual(len(failed), len(failures))
                    # The reproduction fails the same way when replayed, and is no longer
                    # than the failing part of its test.
                    for r in failed:
                        validate(r["reproduction"], "path", PATHS_SCHEMA)
                        self.assertLessEqual(len(r["reproduction"]["steps"]), len(r["steps"]))
                    again = self.vorn(VENDING, "--replay", repro,
                                      adapter=adapter + ["--fault", fault])
                    self.assertEqual(again.returncode, 1)
                    self.assertEqual(self.summary(again.stdout)["passed"], "0")

    def test_wrong_priority_reproduction_is_one_step(self):
        results = self.path("r.jsonl")
        self.vorn(VENDING, "--json", results, adapter=PY_ADAPTER + ["--fault", "wrong-priority"])
        failed = [r for r in self.results(results) if r["verdict"] == "failed"]
        steps = failed[0]["reproduction"]["steps"]
        self.assertEqual(len(steps), 1)
        self.assertEqual(steps[0]["inputs"]["coin"], True)
        self.assertEqual(steps[0]["inputs"]["select"], True)

    def test_selections(self):
        cases = [
            (["--suite", "states"], None),
            (["--paths", "4", "--noloop"], None),
            (["--walk", "60", "--seed", "7"], "7"),
        ]
        for args, seed in cases:
            with self.subTest(args=args):
                done = self.vorn(VENDING, *args, adapter=[CPP_ADAPTER])
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                if seed:
                    self.assertIn(b"seed " + seed.encode(), done.stdout)

    def test_complete_suite(self):
        # The correct machine passes, sharded over two adapters; each faulty one
        # fails, and its reproductions, with steps where nothing fires among
        # them, fail again when replayed.
        done = self.vorn(VENDING, "--complete", "--extra-states", "1", "--jobs", "2",
                         adapter=[CPP_ADAPTER])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn(b"(complete suite, 1 extra state)", done.stdout)
        for fault in FAULTS:
            with self.subTest(fault=fault):
                repro, junit = self.path("repro.jsonl"), self.path("j.xml")
                done = self.vorn(VENDING, "--complete", "--reproductions", repro, "--junit",
                                 junit, adapter=[CPP_ADAPTER, "--fault", fault])
                self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                self.assertNotEqual(self.summary(done.stdout)["failed"], "0")
                with open(repro, encoding="utf-8") as f:
                    for line in f:
                        validate(json.loads(line), "path", PATHS_SCHEMA)
                again = self.vorn(VENDING, "--replay", repro,
                                  adapter=[CPP_ADAPTER, "--fault", fault])
                self.assertEqual(again.returncode, 1, again.stdout + again.stderr)
        half = [self.vorn(VENDING, "--complete", "--shard", f"{k}/2", adapter=[CPP_ADAPTER])
                for k in (0, 1)]
        runs = [int(self.summary(h.stdout)["tests run"].split()[0]) for h in half]
        whole = self.summary(done.stdout)["tests run"].split()[-1]
        self.assertEqual(sum(runs), int(whole))

    def test_walk_is_replayed_exactly_by_its_seed(self):
        one, two = self.path("1.jsonl"), self.path("2.jsonl")
        for out in (one, two):
            self.vorn(VENDING, "--walk", "40", "--seed", "12345", "--json", out,
                      adapter=[CPP_ADAPTER])
        strip = lambda rs: [[(s["inputs"], s["expected"]) for s in r["steps"]] for r in rs]
        self.assertEqual(strip(self.results(one)), strip(self.results(two)))
        self.assertEqual(sum(len(r["steps"]) for r in self.results(one)), 40)

    def test_a_long_walk_keeps_its_last_steps_and_all_its_coverage(self):
        results = self.path("r.jsonl")
        done = self.vorn(VENDING, "--walk", "5000", "--seed", "3", "--json", results,
                         adapter=[CPP_ADAPTER])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(self.summary(done.stdout)["transitions covered"], "10 of 10 (100.00%)")
        [r] = self.results(results)
        self.assertEqual(r["planned_steps"], 5000)
        self.assertEqual(r["steps_dropped"], 3000)
        self.assertEqual([s["step"] for s in r["steps"]], list(range(3001, 5001)))

    def test_paths_over_max_tests_are_refused(self):
        done = self.vorn(VENDING, "--paths", "12", "--max-tests", "5", adapter=[CPP_ADAPTER])
        self.assertEqual(done.returncode, 2)
        self.assertTrue(done.stdout.startswith(b"paths: "))
        self.assertIn(b"--max-tests", done.stderr)

    def test_replay_of_vorn_paths(self):
        paths = subprocess.run([VORN, "paths", VENDING, "3", "--json"], capture_output=True,
                               check=True, cwd=self.dir.name).stdout
        with open(self.path("p.jsonl"), "wb") as f:
            f.write(paths)
        done = self.vorn(VENDING, "--replay", "p.jsonl", adapter=[CPP_ADAPTER])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(self.summary(done.stdout)["passed"], str(len(paths.splitlines())))

    def test_jobs_and_shards_give_the_same_results_in_order(self):
        base = self.path("base.jsonl")
        self.vorn(VENDING, "--paths", "5", "--json", base, adapter=[CPP_ADAPTER])
        jobs = self.path("jobs.jsonl")
        self.vorn(VENDING, "--paths", "5", "--jobs", "2", "--json", jobs, adapter=[CPP_ADAPTER])
        key = lambda rs: [(r["number"], r["verdict"], r["steps"]) for r in rs]
        self.assertEqual(key(self.results(base)), key(self.results(jobs)))
        merged = []
        for k in range(3):
            out = self.path("shard%d.jsonl" % k)
            self.vorn(VENDING, "--paths", "5", "--shard", "%d/3" % k, "--json", out,
                      adapter=[CPP_ADAPTER])
            shard = self.results(out)
            self.assertTrue(all(r["number"] % 3 == k for r in shard))
            merged += shard
        self.assertEqual(key(sorted(merged, key=lambda r: r["number"])), key(self.results(base)))

    def test_fail_fast_stops_at_the_first_failure(self):
        done = self.vorn(VENDING, "--paths", "4", "--fail-fast",
                         adapter=[CPP_ADAPTER, "--fault", "wrong-action"])
        self.assertEqual(done.returncode, 1)
        s = self.summary(done.stdout)
        run, planned = s["tests run"].split(" of ")
        self.assertLess(int(run), int(planned))
        self.assertEqual(s["failed"], "1")
        self.assertIn(b"--fail-fast", done.stdout)

    def test_steps_sent_past_a_failure_are_answered_and_the_adapter_kept(self):
        # A test's steps are written ahead of their answers: those past the
        # failing step are read and dropped, and the same adapter goes on.
        results = self.path("r.jsonl")
        done = self.vorn(VENDING, "--paths", "4", "--no-shrink", "--json", results,
                         adapter=FAKE + ["wrong"])
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        rs = self.results(results)
        self.assertEqual({r["verdict"] for r in rs}, {"passed", "failed"})
        cut = [r for r in rs if r["verdict"] == "failed" and len(r["steps"]) < r["planned_steps"]]
        self.assertTrue(cut)
        self.assertTrue(any(r["verdict"] == "passed" for r in rs[rs.index(cut[0]):]))
        with open(self.pids) as f:
            self.assertEqual(len(f.read().split()), 1)

    def test_ordered_actions(self):
        # The correct machine's one two-action step emits them in the model's order.
        done = self.vorn(VENDING, "--ordered", adapter=[CPP_ADAPTER])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_usage(self):
        # (arguments, what the message says); every one is status 2.
        cases = [
            ([VENDING], "name the adapter program"),
            ([VENDING, "--shard", "3/3", "--", "x"], "--shard"),
            ([VENDING, "--paths", "0", "--", "x"], "--paths"),
            ([VENDING, "--suite", "states", "--walk", "3", "--", "x"], "excludes"),
            ([VENDING, "--seed", "3", "--", "x"], "requires"),
            ([VENDING, "--jobs", "0", "--", "x"], "--jobs"),
            ([VENDING, "--walk", "1e9", "--", "x"], "--walk wants whole digits, from 1 to 1000000000"),
            ([VENDING, "--walk", "1000000001", "--", "x"], "from 1 to 1000000000"),
            ([VENDING, "--walk", "3", "--seed", "-1", "--", "x"],
             "--seed wants whole digits, from 0 to 9999999999999999999: -1"),
            ([VENDING, "--walk", "3", "--seed", "10000000000000000000", "--", "x"],
             "from 0 to 9999999999999999999"),
            ([VENDING, "--step-timeout", "nan", "--", "x"], "--step-timeout wants seconds"),
            ([VENDING, "--step-timeout", "inf", "--", "x"], "--step-timeout wants seconds"),
            ([VENDING, "--step-timeout", "0", "--", "x"], "from 0.001 to 86400"),
            ([VENDING, "--start-timeout", "-nan", "--", "x"], "--start-timeout wants seconds"),
            ([VENDING, "--paths", "2147483647", "--", "x"],
             "the diameter is 2147483647, which counts as inf"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                done = self.vorn(*args)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr.decode())

    def test_protocol_lines_follow_the_schema(self):
        self.vorn(VENDING, adapter=FAKE + ["log"])
        with open(self.path("log"), encoding="utf-8") as f:
            lines = [json.loads(line) for line in f]
        self.assertEqual(lines[0], {"type": "reset"})
        self.assertEqual(lines[-1], {"type": "end"})
        for line in lines:
            validate(line, "request")
        for answer in ({"type": "ready"}, {"type": "outputs", "actions": ["a"], "state": "s"},
                       {"type": "error", "message": "m"}):
            validate(answer, "answer")


class FaultTest(RunTest):
    def test_every_adapter_fault_is_an_error_and_the_run_goes_on(self):
        cases = {
            "exit": "the adapter exited with status 3",
            "crash": "the adapter was killed by signal 11",
            "nonjson": "not JSON: this is not json",
            "longline": "a line over 1 MB",
            "timeout": "did not answer within 3 s",
            "wrongtype": "the type \"ready\" where \"outputs\" was expected",
            "badactions": "no list of actions",
            "error": "the adapter reports an error: the tray is jammed",
            "noread": "stopped reading its input",
        }
        for mode, reason in cases.items():
            with self.subTest(mode):
                junit, results = self.path("j.xml"), self.path("r.jsonl")
                # A short timeout for the adapter that never answers; a long one for the
                # others, however slowly a loaded machine starts them.
                timeout = "3" if mode == "timeout" else "60"
                done = self.vorn(VENDING, "--paths", "3", "--step-timeout", timeout, "--junit",
                                 junit, "--json", results, adapter=FAKE + [mode])
                self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                rs = self.results(results)
                errors = [r for r in rs if r["verdict"] == "error"]
                self.assertTrue(errors)
                self.assertIn(reason, errors[0]["reason"])
                # Restarted: the tests without the faulty step still pass.
                self.assertTrue(any(r["verdict"] == "passed" for r in rs))
                if mode in ("exit", "crash", "timeout"):
                    self.assertIn("going wrong (%s)" % mode, errors[0]["adapter_stderr"])
                case = [c for c in self.junit(junit)
                        if c.result and isinstance(c.result[0], junitparser.Error)][0]
                self.assertIn(reason.split(":")[0], case.result[0].message)

    def test_no_process_is_left_behind(self):
        for mode in ("child", "linger"):
            with self.subTest(mode):
                done = self.vorn(VENDING, "--paths", "3", "--step-timeout", "3",
                                 adapter=FAKE + [mode])
                self.assertIn(done.returncode, (0, 1))
                self.assertTrue(os.path.exists(self.pids))
                self.assertEqual(self.leftover(), [])

    def test_an_interrupted_run_ends_its_adapters(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(sig=sig):
                if os.path.exists(self.pids):
                    os.remove(self.pids)
                run = subprocess.Popen([VORN, "run", VENDING, "--paths", "3", "--jobs", "2", "--",
                                        *FAKE, "child"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       env=self.env, cwd=self.dir.name)
                deadline = time.time() + 30
                while not self.running() and time.time() < deadline:
                    time.sleep(0.05)
                self.assertTrue(self.running())
                run.send_signal(sig)
                self.assertEqual(run.wait(timeout=30), -sig)
                time.sleep(0.2)
                self.assertEqual(self.leftover(), [])

    def test_a_closed_standard_output_does_not_kill_vorn(self):
        read, write = os.pipe()
        os.close(read)
        done = subprocess.run([VORN, "run", VENDING, "--junit", "j.xml", "--", CPP_ADAPTER],
                              stdout=write, stderr=subprocess.PIPE, cwd=self.dir.name,
                              timeout=60)
        os.close(write)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"cannot write", done.stderr)
        self.assertTrue(os.path.exists(self.path("j.xml")))

    def test_a_missing_adapter_program_is_an_error(self):
        done = self.vorn(VENDING, adapter=[self.path("no-such-adapter")])
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"cannot start", done.stdout)


class ReportPathTest(RunTest):
    """Reports never replace an input nor one another, and a report that cannot
    be written is found before the first test."""

    def test_outputs_that_name_an_input_or_each_other_are_refused(self):
        with open(self.path("r.jsonl"), "wb") as f:
            f.write(subprocess.run([VORN, "paths", VENDING, "1", "--json"], capture_output=True,
                                   check=True, cwd=self.dir.name).stdout)
        with open(self.path("r.jsonl"), "rb") as f:
            replay = f.read()
        cases = [
            (["--replay", "r.jsonl", "--reproductions", "r.jsonl"], "would replace the --replay file"),
            (["--replay", "r.jsonl", "--junit", "./r.jsonl"], "would replace the --replay file"),
            (["--junit", "x.xml", "--json", "x.xml"], "--json x.xml would replace the --junit file"),
            (["--html", VENDING], "would replace the model"),
            (["--junit", ""], "--junit wants a file name"),
            (["--reproductions", ""], "--reproductions wants a file name"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                done = self.vorn(VENDING, *args, adapter=FAKE + ["log"])
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                self.assertIn(message, done.stderr.decode())
                self.assertFalse(os.path.exists(self.path("log")))  # no test ran
                self.assertFalse(os.path.exists(self.path("x.xml")))
                with open(self.path("r.jsonl"), "rb") as f:
                    self.assertEqual(f.read(), replay)

    def test_an_unwritable_report_is_found_before_the_first_test(self):
        os.mkdir(self.path("folder"))
        for flag in ("--junit", "--json", "--reproductions", "--html", "--picture"):
            with self.subTest(flag):
                target = "folder" if flag != "--picture" else "no/such/dir/p.svg"
                done = self.vorn(VENDING, "--paths", "3", flag, target, adapter=FAKE + ["log"])
                self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                self.assertIn(("cannot write " + target).encode(), done.stderr)
                self.assertEqual(done.stdout, b"")
                self.assertFalse(os.path.exists(self.path("log")))
        self.assertEqual(os.listdir(self.path("folder")), [])


class ReplayFileTest(RunTest):
    def replay(self, text):
        with open(self.path("r.jsonl"), "w") as f:
            f.write(text)
        return self.vorn(VENDING, "--replay", "r.jsonl", adapter=FAKE + ["log"])

    def test_a_replay_that_runs_no_test_is_no_success(self):
        os.mkdir(self.path("folder"))
        done = self.vorn(VENDING, "--replay", "folder", adapter=FAKE + ["log"])
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"cannot read folder: Is a directory", done.stderr)
        for text in ("", "\n  \n"):
            with self.subTest(repr(text)):
                done = self.replay(text)
                self.assertEqual(done.returncode, 1)
                self.assertIn(b"r.jsonl: holds no path to replay", done.stderr)

    def test_a_path_that_is_no_route_of_the_model_is_refused_at_its_first_wrong_step(self):
        idle = {"coin": False, "select": False, "cancel": False, "take": False}
        coin = dict(idle, coin=True)
        step = lambda t, inputs: {"transition": t, "inputs": inputs}
        good = {"number": 1, "steps": [step(2, coin), step(6, coin)]}
        bad = {"number": 2, "steps": [step(2, coin), step(7, idle), step(4, idle)]}
        done = self.replay(json.dumps(good) + "\n" + json.dumps(bad) + "\n")
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        self.assertIn(b'r.jsonl: line 2: path 2, step 2: transition 7 leaves state "', done.stderr)
        self.assertIn(b'not "paid" where the steps before lead', done.stderr)
        self.assertFalse(os.path.exists(self.path("log")))

    def test_nesting_and_numbers_in_members_that_are_not_read(self):
        step = '{"transition":2,"inputs":{"coin":true,"select":false,"cancel":false,"take":false}}'
        deep = '{"number":1,"steps":[%s],"x":%s%s}\n' % (step, "[" * 50000, "]" * 50000)
        done = self.replay(deep)
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        self.assertIn(b"line 1: arrays and objects nested deeper than 256", done.stderr)
        done = self.replay('{"number":1,"steps":[%s],"x":1e999999,"y":[%s]}\n'
                           % (step, "[" * 200 + "]" * 200))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


class AdapterTextTest(RunTest):
    def test_control_bytes_from_the_adapter_reach_the_summary_escaped(self):
        for mode, shown in (("controls", rb"\u001b[31mred\u0000"),
                            ("ctlerror", rb"jam\u001b[31m\u0000\u009b2J")):
            with self.subTest(mode):
                done = self.vorn(VENDING, "--paths", "3", adapter=FAKE + [mode])
                self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
                for raw in (b"\x1b", b"\x00", b"\x07", b"\xc2\x9b"):
                    self.assertNotIn(raw, done.stdout)
                self.assertIn(shown, done.stdout)
                if mode == "controls":
                    self.assertIn(rb"| \u001b[2J\u001b]0;owned\u0007cleared", done.stdout)

    def test_numbers_beyond_a_double_in_members_not_read_are_accepted(self):
        done = self.vorn(VENDING, adapter=FAKE + ["bignumber"])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_the_start_of_an_adapter_has_its_own_deadline(self):
        self.env["FAKE_SLEEP"] = "1.5"
        done = self.vorn(VENDING, "--step-timeout", "0.5", adapter=FAKE + ["slowstart"])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        done = self.vorn(VENDING, "--start-timeout", "0.5", "--step-timeout", "60",
                         adapter=FAKE + ["slowstart"])
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        self.assertIn(b"at the reset: the adapter did not answer within 0.5 s", done.stdout)


class Latin1Test(RunTest):
    def test_latin1_names_travel_as_utf8(self):
        model = shutil.copy(os.path.join(ROOT, "tests", "vorn", "run", "data", "latin1.vorn"),
                            self.dir.name)
        adapter = os.path.join(ROOT, "tests", "vorn", "run", "data", "latin1_adapter.py")
        results, junit = self.path("r.jsonl"), self.path("j.xml")
        done = self.vorn(model, "--json", results, "--junit", junit, adapter=[PY, adapter])
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        done.stdout.decode("utf-8")
        rs = self.results(results)
        self.assertEqual(rs[0]["steps"][0]["expected"]["actions"], ["café", "süß"])
        self.assertEqual(rs[0]["steps"][0]["expected"]["target"]["name"], "état")
        self.assertEqual(rs[0]["steps"][0]["observed"]["actions"], ["café"])
        case = list(self.junit(junit))[0]
        self.assertIn("süß", case.result[0].text)


if __name__ == "__main__":
    unittest.main()
