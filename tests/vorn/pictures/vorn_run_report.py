#!/usr/bin/python3
"""vorn run --picture and --html end to end: the vending machine, correct and
with a wrong action, through its Python adapter. The pictures open in their
consumers (xmllint, pngcheck); the faulty run's HTML report opens in headless
Chromium with the network cut, the failed row opens to its steps and replay
command, and that command replays the failure. A screenshot of the opened
row is kept.

Usage: vorn_run_report.py VORN SOURCE_DIR SCREENSHOT
"""
import os
import shutil
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By

# The browser harness is the report library's own, beside its tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "reports"))
import html_report_browser as browser  # noqa: E402
from html_report_browser import check, wait_for  # noqa: E402


def run(work, *args):
    return subprocess.run(list(args), cwd=work, capture_output=True, timeout=300)


def opens(path):
    tool = {".svg": ["/usr/bin/xmllint", "--noout"], ".png": ["/usr/bin/pngcheck", "-q"]}
    done = subprocess.run(tool[os.path.splitext(path)[1]] + [path], capture_output=True)
    check(done.returncode == 0, f"{path} does not open: {done.stdout} {done.stderr}")


def main():
    vorn, root, screenshot = sys.argv[1:4]
    adapter = ["/usr/bin/python3", os.path.join(root, "examples", "vending", "vending_adapter.py")]
    work = tempfile.mkdtemp(prefix="wf_run_report_")
    try:
        shutil.copy(os.path.join(root, "examples", "vending", "vending.vorn"), work)
        good = run(work, vorn, "run", "vending.vorn", "--picture", "good.svg", "--html",
                   "good.html", "--", *adapter)
        check(good.returncode == 0, f"correct system: status {good.returncode} {good.stderr}")
        with open(os.path.join(work, "good.svg"), encoding="utf-8") as f:
            svg = f.read()
        check('class="edge passed"' in svg and 'class="edge failed"' not in svg,
              "correct system: every exercised transition passed")

        bad = run(work, vorn, "run", "vending.vorn", "--picture", "bad.svg", "--html", "bad.html",
                  "--", *adapter, "--fault", "wrong-action")
        check(bad.returncode == 1, f"faulty system: status {bad.returncode} {bad.stderr}")
        bad_png = run(work, vorn, "run", "vending.vorn", "--picture", "bad.png", "--",
                      *adapter, "--fault", "wrong-action")
        check(bad_png.returncode == 1, f"faulty system, PNG: status {bad_png.returncode}")
        for name in ("good.svg", "bad.svg", "bad.png"):
            opens(os.path.join(work, name))
        with open(os.path.join(work, "bad.svg"), encoding="utf-8") as f:
            svg = f.read()
        check('class="edge failed"' in svg and "failed in test 1" in svg and 'id="legend"' in svg,
              "faulty system: a failed transition, its test and the legend")
        check(not any(n.endswith(".log") for n in os.listdir(work)), "a trace file was left")
        # A picture of no known format is bad usage, found before any test runs;
        # a report that cannot be written fails the run and says so.
        wrong = run(work, vorn, "run", "vending.vorn", "--picture", "run.gif", "--", *adapter)
        check(wrong.returncode == 2 and b".png, .svg or .pdf" in wrong.stderr
              and b"tests run" not in wrong.stdout, f"--picture run.gif: {wrong}")
        lost = run(work, vorn, "run", "vending.vorn", "--html", "nowhere/run.html", "--", *adapter)
        check(lost.returncode == 1 and b"nowhere/run.html" in lost.stderr,
              f"--html nowhere/run.html: {lost}")

        driver = browser.offline_chromium(work)
        try:
            driver.get("file://" + os.path.join(work, "bad.html"))
            rows = wait_for(driver, "return document.querySelectorAll('#rows tr.test').length")
            check(rows == 1, f"one row per test: {rows}")
            text = lambda css: driver.find_element(By.CSS_SELECTOR, css).text
            check(text("#tests-failed") == "1", "summary failed " + text("#tests-failed"))
            marks = driver.execute_script(
                "var s = document.querySelector('#model svg'); if (!s) return null;"
                "return [s.querySelectorAll('g.passed').length, s.querySelectorAll('g.failed')"
                ".length, s.querySelectorAll('g.not-exercised').length];")
            check(marks is not None and all(n > 0 for n in marks),
                  f"picture with passed, failed and not exercised transitions: {marks}")
            driver.find_element(By.CSS_SELECTOR, "#rows tr.test.failed").click()
            details = wait_for(driver, "var d = document.querySelector('#rows tr.details');"
                               "return d ? d.innerText : null;", 5)
            check(details is not None, "no details after clicking the failed row")
            details = details or ""
            for part in ("inputs", "expected", "observed", "coin=1", "refund (state paid)",
                         "accept_coin (state paid)", '"kind":"complete"',
                         "vorn run vending.vorn --replay test-1.jsonl --"):
                check(part in details, f"details lack {part!r}: {details}")
            driver.save_screenshot(screenshot)
            print("screenshot: " + screenshot)
            browser.nothing_fetched(driver)
            # The command the row gives replays the failure.
            reproduction = driver.execute_script(
                "return document.querySelectorAll('#rows tr.details code.replay')[0]"
                ".textContent")
            command = driver.execute_script(
                "return document.querySelectorAll('#rows tr.details code.replay')[1]"
                ".textContent")
        finally:
            driver.quit()
        with open(os.path.join(work, "test-1.jsonl"), "w", encoding="utf-8") as f:
            f.write(reproduction + "\n")
        words = command.splitlines()[-1].split()
        check(words[:6] == ["vorn", "run", "vending.vorn", "--replay", "test-1.jsonl", "--"],
              f"replay command: {command}")
        replay = run(work, vorn, *words[1:])
        check(replay.returncode == 1 and b"FAILED test 1" in replay.stdout,
              f"the replay fails again: {replay.returncode} {replay.stdout}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if browser.failures else 0


if __name__ == "__main__":
    sys.exit(main())
