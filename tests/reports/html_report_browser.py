#!/usr/bin/python3
"""The HTML run report in a real browser: headless Chromium (Debian's, driven
by chromedriver) opens the file with the network cut, and the test reads the
rendered page: the summary, the first batch of rows and more after scrolling,
the model picture with its legend, a failing row's steps after a click, and
that nothing was fetched. A screenshot of the opened row is kept.

Usage: html_report_browser.py SAMPLE_PROGRAM MODEL SCREENSHOT [TESTS]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("--- " + what)


def wait_for(driver, script, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.1)
    return None


def offline_chromium(work):
    """Headless Chromium with its profile in WORK and the network cut."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", f"--user-data-dir={work}/profile",
                     "--window-size=1280,1600",
                     # Whatever the page asked for would go nowhere.
                     "--proxy-server=http://127.0.0.1:9", "--proxy-bypass-list=<-loopback>",
                     "--host-resolver-rules=MAP * ~NOTFOUND"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})
    return driver


def nothing_fetched(driver):
    """Checks that the page fetched nothing and logged no error."""
    fetched = driver.execute_script(
        "return performance.getEntriesByType('resource').map(e => e.name)")
    check(fetched == [], f"resources fetched: {fetched}")
    errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    check(errors == [], f"console errors: {errors}")


def main():
    program, model, screenshot = sys.argv[1:4]
    tests = int(sys.argv[4]) if len(sys.argv) > 4 else 10000
    work = tempfile.mkdtemp(prefix="wf_report_")
    try:
        report = os.path.join(work, "report.html")
        subprocess.run([program, model, report, str(tests)], check=True)
        print(f"report: {os.path.getsize(report)} bytes for {tests} tests")

        driver = offline_chromium(work)
        try:
            started = time.time()
            driver.get("file://" + report)
            first = wait_for(driver, "return document.querySelectorAll('#rows tr.test').length")
            print(f"first rows after {time.time() - started:.2f} s")

            text = lambda css: driver.find_element(By.CSS_SELECTOR, css).text
            check(text("#tests-total") == str(tests), "summary total " + text("#tests-total"))
            failed = tests // 97
            check(text("#tests-failed") == str(failed), "summary failed " + text("#tests-failed"))
            check(first is not None and 0 < first < tests,
                  f"rows rendered lazily: {first} of {tests} at first")

            # Scrolling to the end brings the next batch.
            driver.execute_script("document.getElementById('sentinel').scrollIntoView()")
            more = wait_for(driver, "var n = document.querySelectorAll('#rows tr.test').length;"
                            f"return n > {first or 0} ? n : 0;", 10)
            check(more is not None, "no more rows after scrolling")

            # The picture: SVG with the model's transitions, marks and legend.
            svg = driver.execute_script(
                "var s = document.querySelector('#model svg'); if (!s) return null;"
                "var r = s.getBoundingClientRect();"
                "return [r.width, r.height, s.querySelectorAll('g.edge').length,"
                " s.querySelectorAll('g.failed').length, !!s.querySelector('#legend')];")
            check(svg is not None and svg[0] > 50 and svg[1] > 50, f"picture drawn: {svg}")
            check(svg is not None and svg[2] > 0 and svg[3] > 0 and svg[4],
                  f"picture has edges, a failed one and a legend: {svg}")

            top = os.path.splitext(screenshot)[0] + "_top.png"
            driver.execute_script("window.scrollTo(0, 0)")
            driver.save_screenshot(top)
            print("screenshot: " + top)

            # A failing row opens to its steps and the replay command.
            row = driver.find_element(By.CSS_SELECTOR, "#rows tr.test.failed")
            driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", row)
            row.click()
            details = wait_for(driver, "var d = document.querySelector('#rows tr.details');"
                               "return d ? d.innerText : null;", 5)
            check(details is not None, "no details after clicking a failed row")
            if details:
                check("expected" in details and "observed" in details, "details: " + details)
                check("vorn run vending.vorn --replay test-97.jsonl -- ./sut" in details, "replay: " + details)
                check("refund </script><b>x</b>" in details, "observed text kept: " + details)
            focused = driver.execute_script(
                "return document.querySelectorAll('#model g.focus').length")
            check(focused and focused > 0, "the failed transition is not highlighted")
            driver.save_screenshot(screenshot)
            print("screenshot: " + screenshot)

            # Only what the file holds: nothing fetched, no script error.
            nothing_fetched(driver)
        finally:
            driver.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
