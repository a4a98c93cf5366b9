// The files of a run, written from its report: JUnit, JSON Lines, the
// reproductions, and the picture and HTML page, for which the runner's results
// become the page's own terms.

#include "reports/run_reports.h"

#include <functional>
#include <sstream>

#include "pictures/graphviz_render.h"
#include "reports/html_report.h"
#include "util/output_file.h"

namespace walkforge::reports {

namespace {

std::string joined(const std::vector<std::string>& names) {
    if (names.empty())
        return "none";
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

run_step step_of(const runner::step_result& s, bool answered) {
    run_step step;
    step.transition = s.expected.transition;
    step.inputs = inputs_text(*s.inputs);
    step.expected = joined(s.expected.actions) + " (state " + s.expected.target.name + ")";
    step.observed = joined(s.observed_actions);
    if (s.observed_state)
        step.observed += " (state " + *s.observed_state + ")";
    step.passed = s.matched;
    step.answered = answered;
    return step;
}

// The replay of one failure: the reproductions file when there is one (it
// holds every failure's), else the line saved under a name of its own.
std::string replay_command(const replay_context& how, const std::string& reproductions,
                           long long number, long long line) {
    std::string file = reproductions;
    std::string text;
    if (file.empty()) {
        file = "test-" + std::to_string(number) + ".jsonl";
        text = "# the reproduction above, saved as " + file + ":\n";
    } else {
        text = "# line " + std::to_string(line) + " of " + file +
               " is this reproduction; the file replays every failure:\n";
    }
    text += "vorn run " + shell_word(how.model) + " --replay " + shell_word(file) + " --";
    for (const std::string& word : how.adapter)
        text += " " + shell_word(word);
    return text;
}

// The run as the page takes it: every test with its verdict and steps, and for
// each failure its reproduction and the command that replays it.
run_results page_results(const runner::run_report& ran, const replay_context& how,
                         const std::string& reproductions) {
    run_results results;
    results.title = "vorn run " + how.model + ": " + ran.selection;
    long long saved = 0;
    for (const runner::test_result& t : ran.tests) {
        run_test test;
        test.number = t.number;
        test.passed = t.outcome == runner::verdict::passed;
        test.verdict = runner::verdict_name(t.outcome);
        test.message = t.reason;
        const bool broke = t.outcome == runner::verdict::error;
        for (std::size_t k = 0; k < t.steps.size(); ++k)
            test.steps.push_back(step_of(t.steps[k], !(broke && k + 1 == t.steps.size())));
        if (t.shortest) {
            test.reproduction = t.shortest->json;
            test.replay = replay_command(how, reproductions, t.number, ++saved);
        }
        results.tests.push_back(std::move(test));
    }
    return results;
}

// Writes one file; a failure leaves what stood at its name and says why.
bool write_one(const std::string& path, const std::function<void(std::ostream&)>& write,
               std::vector<std::string>& messages) {
    const output_file::outcome written = output_file::write(path, write);
    if (!written.written)
        messages.push_back("cannot write " + path + ": " + written.reason());
    return written.written;
}

} // namespace

std::string shell_word(const std::string& word) {
    const bool plain = !word.empty() &&
                       word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789_./=:,+-@%") == std::string::npos;
    if (plain)
        return word;
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool write_run_reports(const vorn_tpen_fichier& model, const runner::run_report& report,
                       const report_files& files, const replay_context& how, std::ostream& summary,
                       std::vector<std::string>& messages) {
    write_summary(summary, report);
    bool written = true;
    if (!files.junit.empty())
        written &= write_one(
            files.junit, [&](std::ostream& out) { write_junit(out, report); }, messages);
    if (!files.json.empty())
        written &= write_one(
            files.json, [&](std::ostream& out) { write_json_lines(out, report); }, messages);
    if (!files.reproductions.empty())
        written &= write_one(
            files.reproductions,
            [&](std::ostream& out) {
                for (const runner::test_result& t : report.tests)
                    if (t.shortest)
                        out << t.shortest->json << "\n";
            },
            messages);
    if (files.picture.empty() && files.html.empty())
        return written;
    const run_results results = page_results(report, how, files.reproductions);
    // The page first: a picture, a raster one above all, is the more likely
    // to fail, and neither keeps the other from being written.
    if (!files.html.empty()) {
        std::ostringstream page;
        std::string reason;
        if (!write_run_report_html(model, results, page, reason)) {
            messages.push_back("cannot draw " + files.html + ": " + reason);
            written = false;
        } else {
            const std::string text = page.str();
            written &= write_one(
                files.html,
                [&](std::ostream& out) {
                    out.write(text.data(), static_cast<std::streamsize>(text.size()));
                },
                messages);
        }
    }
    if (!files.picture.empty()) {
        dot_overlay overlay = run_overlay(model, results);
        overlay.title = results.title;
        written &= write_picture_file(model, &overlay, files.picture, messages);
    }
    return written;
}

} // namespace walkforge::reports
