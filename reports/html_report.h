#pragma once
/// A test run over a model, as a picture overlay and as one self-contained
/// HTML report (inline SVG, CSS and script; nothing fetched). The results are
/// a small struct of their own, so that any runner can fill them in.

#include <ostream>
#include <string>
#include <vector>

#include "model/dot.h"

class vorn_tpen_fichier;

namespace walkforge::reports {

/// One step of a test: the transition it should take and what was seen.
struct run_step {
    int transition = -1;  ///< index in the model's transition table, -1 unknown
    std::string inputs;   ///< the inputs applied, e.g. "coin=1 select=0"
    std::string expected; ///< the actions expected, e.g. "accept_coin"
    std::string observed; ///< the actions the system emitted
    bool passed = true;   ///< observed matched expected
    /// False for a step the system never answered (its adapter broke): it
    /// says nothing about the transition.
    bool answered = true;
};

/// One test: its number, verdict, steps and how to replay it.
struct run_test {
    long long number = 0; ///< as the runner numbers its tests (from 1)
    bool passed = true;
    /// The verdict's word when it did not pass: "failed" (default), or the
    /// runner's own ("error", "skipped").
    std::string verdict = "failed";
    std::string message; ///< why it failed, one line ("" when it passed)
    std::vector<run_step> steps;
    std::string reproduction; ///< the shortest test failing the same way, as the runner reads it
    std::string replay;       ///< the command that replays its reproduction
};

/// A whole run. Texts are UTF-8; a byte that is not is shown as U+FFFD.
struct run_results {
    std::string title; ///< e.g. "vorn run vending.vorn ./vending-sut"
    std::vector<run_test> tests;
};

/// Each transition's verdict: failed when a test failed on one of its steps
/// (noted "failed in test N", the first such test, and how many more), passed
/// when tests went through it and none failed there, not exercised otherwise
/// (an unanswered step counts for nothing).
/// Initial transitions stay plain; states are not marked.
dot_overlay run_overlay(const vorn_tpen_fichier& model, const run_results& results);

/// Writes the HTML report: the model laid out by Graphviz with the run
/// overlay (inline SVG), the summary, and one row per test, rows rendered as
/// they scroll into view; a failing row opens to its steps (inputs, expected
/// and observed actions) and its replay command. False with `reason` when the
/// picture cannot be drawn (nothing is written then).
bool write_run_report_html(const vorn_tpen_fichier& model, const run_results& results,
                           std::ostream& out, std::string& reason);

} // namespace walkforge::reports
