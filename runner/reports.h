#pragma once
/// The reports of a run: a summary for people, JUnit XML for CI servers, JSON
/// Lines for programs. All are written from a run_report alone.

#include "runner/result.h"

#include <ostream>
#include <string>

namespace runner {

/// What went wrong in a test, in lines (each ended by a line break): the
/// reason, the inputs, expected and observed actions and states of the step
/// that failed, the adapter's last lines of standard error, the reproduction.
/// Empty for a test that passed.
std::string failure_text(const test_result& test);

/// Each test that did not pass, then the totals: tests run, passed, failed,
/// adapter errors, skipped, transitions and states covered.
void write_summary(std::ostream& out, const run_report& report);

/// A step's inputs as "name=1 name=0 ...".
std::string inputs_text(const input_values& inputs);

/// One test suite of one test case per test ("test N"), the failure text in
/// a failure, error or skipped element.
void write_junit(std::ostream& out, const run_report& report);

/// One JSON object per test and line (docs/adapter-protocol.md describes it).
void write_json_lines(std::ostream& out, const run_report& report);

/// The text with the five XML special characters escaped and every
/// character XML 1.0 does not allow replaced by U+FFFD.
std::string xml_text(const std::string& text);

} // namespace runner
