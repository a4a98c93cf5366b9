/*
 * Turns a runner report into the report library's run_results and writes the HTML page and the
 * picture from them. report_results walks the tests in order and converts every step with step_of.
 * For each test that has a shortest reproduction, it builds a replay command with replay_command.
 * Reproductions are numbered in that order, so the kth one is named as line k of the reproductions
 * file. shell_word quotes every word of the command. write_run_pictures writes the page before the
 * picture, tries both even when one fails, and returns failure if either did.
 */
#include "tool/vorn/run_html.h"

#include <iostream>
#include <sstream>

#include "runner/reports.h"
#include "runner/result.h"
#include "tool/vorn/command.h"
#include "tool/vorn/picture_output.h"

namespace vorn_cli {

namespace {

// Joins the names with ", ", or gives "none" for an empty list so that an empty action list still
// reads as something; {"up", "stop"} gives "up, stop".
std::string joined(const std::vector<std::string>& names) {
    if (names.empty())
        return "none";
    std::string text;
    // The separator is added only once the text is non-empty, so none leads the list.
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// answered is passed through unchanged; report_results makes it false only for the last step of a
// test whose verdict is error.
run_step step_of(const runner::step_result& s, bool answered) {
    run_step step;
    step.transition = s.expected.transition;
    // inputs is dereferenced without a check, so every step result must carry inputs.
    step.inputs = runner::inputs_text(*s.inputs);
    step.expected = joined(s.expected.actions) + " (state " + s.expected.target.name + ")";
    step.observed = joined(s.observed_actions);
    // The observed state is appended only when the runner recorded one; the expected side always
    // names its target state.
    if (s.observed_state)
        step.observed += " (state " + *s.observed_state + ")";
    step.passed = s.matched;
    step.answered = answered;
    return step;
}

// The replay of one failure: the reproductions file when it was asked for
// (it holds every failure's), else the line saved under a name of its own.
std::string replay_command(const replay_context& how, long long number, long long line) {
    // The line number is only used in the message when a reproductions file was asked for.
    std::string file = how.reproductions;
    std::string text;
    // With no reproductions file, each failure is named after its test number; test 7 gives
    // test-7.jsonl.
    if (file.empty()) {
        file = "test-" + std::to_string(number) + ".jsonl";
        text = "# the reproduction above, saved as " + file + ":\n";
    } else {
        text = "# line " + std::to_string(line) + " of " + file +
               " is this reproduction; the file replays every failure:\n";
    }
    // The model, the file and every adapter word go through shell_word, so the line still pastes
    // as intended when a path holds spaces or quotes; the adapter's program and arguments follow
    // the -- .
    text += "vorn run " + shell_word(how.model) + " --replay " + shell_word(file) + " --";
    for (const std::string& word : how.adapter)
        text += " " + shell_word(word);
    return text;
}

} // namespace

// Words made only of letters, digits and _./=:,+-@% are left bare; anything else, including the
// empty word, is single-quoted so the shell sees exactly one argument.
std::string shell_word(const std::string& word) {
    const bool plain = !word.empty() &&
                       word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789_./=:,+-@%") == std::string::npos;
    if (plain)
        return word;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The title joins the model as named on the command line with the runner's selection.
run_results report_results(const runner::run_report& ran, const replay_context& how) {
    run_results results;
    results.title = "vorn run " + how.model + ": " + ran.selection;
    // Counts only the tests with a shortest reproduction, so the kth such test is given line k.
    long long reproductions = 0;
    for (const runner::test_result& t : ran.tests) {
        run_test test;
        test.number = t.number;
        test.passed = t.outcome == runner::verdict::passed;
        test.verdict = runner::verdict_name(t.outcome);
        test.message = t.reason;
        // Only the last step of a test whose verdict is error is marked as not answered; an error
        // test with no steps marks nothing.
        const bool broke = t.outcome == runner::verdict::error;
        for (std::size_t k = 0; k < t.steps.size(); ++k)
            test.steps.push_back(step_of(t.steps[k], !(broke && k + 1 == t.steps.size())));
        if (t.shortest) {
            test.reproduction = t.shortest->json;
            test.replay = replay_command(how, t.number, ++reproductions);
        }
        results.tests.push_back(std::move(test));
    }
    return results;
}

int write_run_pictures(const vorn_tpen_fichier& model, const run_results& results,
                       const std::string& picture, const std::string& html) {
    // status only moves from success to failure, so one failing file fails the whole call while
    // the other is still attempted.
    int status = success;
    // The page first: a picture, a raster one above all, is the more likely
    // to fail, and neither keeps the other from being written.
    if (!html.empty()) {
        // The page is built in memory first, so a drawing failure writes nothing at html.
        std::ostringstream page;
        std::string reason;
        if (!write_run_report_html(model, results, page, reason)) {
            std::cerr << "vorn: cannot draw " << html << ": " << reason << "\n";
            status = failure;
        } else {
            const std::string text = page.str();
            if (!write_file(html, [&](std::ostream& out) {
                    out.write(text.data(), static_cast<std::streamsize>(text.size()));
                }))
                status = failure;
        }
    }
    if (!picture.empty()) {
        // The overlay carries the results onto the model's drawing, titled like the page.
        dot_overlay overlay = run_overlay(model, results);
        overlay.title = results.title;
        if (write_picture(model, &overlay, picture) != success)
            status = failure;
    }
    return status;
}

} // namespace vorn_cli
