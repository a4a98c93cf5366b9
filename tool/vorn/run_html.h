#pragma once
/// vorn run's picture and HTML report: the runner's results in the report
/// library's terms (model/run_report.h), and the files written from them.

#include <string>
#include <vector>

#include "model/run_report.h"

class vorn_tpen_fichier;
namespace runner {
struct run_report;
}

namespace vorn_cli {

/// How the tests were run, for the replay command of each failure.
struct replay_context {
    std::string model;                ///< as named on the command line
    std::vector<std::string> adapter; ///< program and arguments
    std::string reproductions;        ///< --reproductions FILE, "" when not asked for
};

/// A word as one shell argument: unchanged when it needs no quoting, else in
/// single quotes.
std::string shell_word(const std::string& word);

/// The run as the report library takes it: every test with its verdict and
/// steps (inputs, expected and observed actions and states), and for each
/// failure its reproduction and the command that replays it.
run_results report_results(const runner::run_report& ran, const replay_context& how);

/// Writes the run's picture (`picture`, .png, .svg or .pdf) and HTML report
/// (`html`), each when named: `success`, or `failure` after a line naming the
/// file that could not be written.
int write_run_pictures(const vorn_tpen_fichier& model, const run_results& results,
                       const std::string& picture, const std::string& html);

} // namespace vorn_cli
