#pragma once
/// The reports of a run, in one place: a summary for people, JUnit XML for CI
/// servers, JSON Lines for programs, the reproductions, and the picture and
/// HTML page of reports/html_report.h. All are written from the run's
/// runner::run_report.

#include "runner/result.h"

#include <ostream>
#include <string>
#include <vector>

class vorn_tpen_fichier;

namespace walkforge::reports {

/// The files a run writes; an empty name writes nothing.
struct report_files {
    std::string junit;
    std::string json;
    std::string reproductions; ///< each failure's shortest reproduction, one line each
    std::string picture;       ///< .png, .svg or .pdf: the model with each transition's verdict
    std::string html;          ///< one self-contained page: the picture, the summary, each test
};

/// How the tests were run, for the command that replays each failure.
struct replay_context {
    std::string model;                ///< as named on the command line
    std::vector<std::string> adapter; ///< program and arguments
};

/// Writes the summary to `summary`, then every file `files` names: each that
/// cannot be written leaves what stood at its name and adds a line to
/// `messages` (as do Graphviz's warnings). False when a file was not written.
bool write_run_reports(const vorn_tpen_fichier& model, const runner::run_report& report,
                       const report_files& files, const replay_context& how, std::ostream& summary,
                       std::vector<std::string>& messages);

/// What went wrong in a test, in lines (each ended by a line break): the
/// reason, the inputs, expected and observed actions and states of the step
/// that failed, the adapter's last lines of standard error, the reproduction.
/// Empty for a test that passed.
std::string failure_text(const runner::test_result& test);

/// Each test that did not pass, then the totals: tests run, passed, failed,
/// adapter errors, skipped, transitions and states covered.
void write_summary(std::ostream& out, const runner::run_report& report);

/// A step's inputs as "name=1 name=0 ...".
std::string inputs_text(const runner::input_values& inputs);

/// One test suite of one test case per test ("test N"), the failure text in
/// a failure, error or skipped element.
void write_junit(std::ostream& out, const runner::run_report& report);

/// One JSON object per test and line (docs/adapter-protocol.md describes it).
void write_json_lines(std::ostream& out, const runner::run_report& report);

/// The text with the five XML special characters escaped and every
/// character XML 1.0 does not allow replaced by U+FFFD.
std::string xml_text(const std::string& text);

/// A word as one shell argument: unchanged when it needs no quoting, else in
/// single quotes.
std::string shell_word(const std::string& word);

} // namespace walkforge::reports
