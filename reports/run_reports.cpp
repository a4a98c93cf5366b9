/*
 * Turns a runner's run_report into text for people and tools: a terminal summary of non-passed
 * tests and totals, a JUnit XML document, and JSON Lines with one object per test. failure_text is
 * shared, giving the summary its entries and JUnit its element bodies; the JUnit body goes through
 * xml_text. Text that comes from outside, such as input names and adapter stderr, passes through
 * terminal_text on its way into the summary. inputs_text is also used by the HTML page to describe
 * a step's inputs.
 */
#include "reports/run_reports.h"

#include "runner/protocol.h"
#include "util/utf8.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace walkforge::reports {

using runner::input_values;
using runner::json_string;
using runner::run_report;
using runner::state_ref;
using runner::step_result;
using runner::terminal_text;
using runner::test_result;
using runner::verdict;

namespace {

using ordered_json = nlohmann::ordered_json;

// Names are rendered by json_string and joined with single spaces; an empty list reads "none".
std::string quoted_list(const std::vector<std::string>& names) {
    if (names.empty())
        return "none";
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + json_string(name);
    return text;
}

// A whole of zero counts as fully covered, 100.00%; otherwise two decimals, so 3 of 8 gives
// "37.50%".
std::string percent(int part, int whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%",
                  whole == 0 ? 100.0 : 100.0 * part / static_cast<double>(whole));
    return text;
}

// Three decimals, the form of the JUnit time attributes.
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

// Indents every line of text by the prefix; the lines are someone else's
// output, shown safe for a terminal.
std::string indented(const std::string& text, const std::string& prefix) {
    // Each line, including a last one without a newline, gets the prefix and a newline. A trailing
    // newline adds no empty line, and empty text gives empty output. "a\nb\n" with "  | " gives "
    // | a\n  | b\n".
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out += prefix + terminal_text(text.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return out;
}

ordered_json state_json(const state_ref& s) {
    // A negative index means there is no state, written as JSON null instead of an object.
    if (s.index < 0)
        return nullptr;
    return {{"index", s.index}, {"name", s.name}};
}

} // namespace

std::string inputs_text(const input_values& inputs) {
    std::string text;
    // Each input is shown as "name=1" or "name=0", space-separated, in the order the container
    // iterates; no inputs gives "".
    for (const auto& [name, value] : inputs)
        text += (text.empty() ? "" : " ") + terminal_text(name) + "=" + (value ? "1" : "0");
    return text;
}

// The reason line comes first. Only a failed verdict with steps adds the last step's inputs,
// expected transition and actions, and observed actions and state. Adapter stderr and the shortest
// reproduction follow when present. A passed test gives an empty string.
std::string failure_text(const test_result& test) {
    if (test.outcome == verdict::passed)
        return {};
    std::string text = test.reason + "\n";
    if (test.outcome == verdict::failed && !test.steps.empty()) {
        const step_result& s = test.steps.back();
        text += "  inputs:" + (s.inputs->empty() ? "" : " " + inputs_text(*s.inputs)) +
                "\n  expected: ";
        // A negative transition means the model expected no transition, so the text names the
        // state that should stay.
        if (s.expected.transition >= 0)
            text += "transition " + std::to_string(s.expected.transition) + " " +
                    json_string(s.expected.source.name) + " -> " +
                    json_string(s.expected.target.name);
        else
            text += "no transition, the state stays " + json_string(s.expected.source.name);
        text += ", actions " + quoted_list(s.expected.actions) + "\n";
        text += "  observed: actions " + quoted_list(s.observed_actions);
        if (s.observed_state)
            text += ", state " + json_string(*s.observed_state);
        text += "\n";
    }
    if (!test.adapter_stderr.empty())
        text += "  adapter standard error (last lines):\n" + indented(test.adapter_stderr, "  | ");
    if (test.shortest)
        text += "  reproduction (" + std::to_string(test.shortest->transitions.size()) +
                (test.shortest->transitions.size() == 1 ? " step): " : " steps): ") +
                test.shortest->json + "\n";
    return text;
}

void write_summary(std::ostream& out, const run_report& report) {
    for (const test_result& test : report.tests) {
        if (test.outcome == verdict::passed)
            continue;
        // Every verdict other than failed and error is labelled SKIPPED.
        const char* word = test.outcome == verdict::failed  ? "FAILED"
                           : test.outcome == verdict::error ? "ERROR"
                                                            : "SKIPPED";
        out << word << " test " << test.number << ": " << failure_text(test);
    }
    // Skipped tests are not counted as run, so "tests run" can be less than the planned number.
    const std::int64_t run = report.count(verdict::passed) + report.count(verdict::failed) +
                             report.count(verdict::error);
    out << "tests run: " << run << " of " << report.planned << "\n"
        << "passed: " << report.count(verdict::passed) << "\n"
        << "failed: " << report.count(verdict::failed) << "\n"
        << "adapter errors: " << report.count(verdict::error) << "\n"
        << "skipped: " << report.count(verdict::skipped) << "\n"
        << "transitions covered: " << report.transitions_covered << " of "
        << report.transitions_total << " ("
        << percent(report.transitions_covered, report.transitions_total) << ")\n"
        << "states covered: " << report.states_covered << " of " << report.states_total << " ("
        << percent(report.states_covered, report.states_total) << ")\n";
    if (report.stopped_early)
        out << "stopped at the first failure (--fail-fast)\n";
}

// Runs the text through valid_utf8 first, then escapes the five XML specials, apostrophe included,
// so the result fits inside either kind of quoted attribute or element text. Controls other than
// tab, newline and CR, and U+FFFE and U+FFFF, become the U+FFFD bytes. "a<b" becomes "a&lt;b".
std::string xml_text(const std::string& raw) {
    const std::string text = valid_utf8(raw);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '\'':
            out += "&apos;";
            continue;
        default:
            break;
        }
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            out += "\xEF\xBF\xBD";
            continue;
        }
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no XML characters either.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
            out += "\xEF\xBF\xBD";
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

void write_junit(std::ostream& out, const run_report& report) {
    // One attribute string serves both testsuites and the single testsuite, so their counts always
    // agree.
    const std::string counts = " tests=\"" + std::to_string(report.tests.size()) +
                               "\" failures=\"" + std::to_string(report.count(verdict::failed)) +
                               "\" errors=\"" + std::to_string(report.count(verdict::error)) +
                               "\" skipped=\"" + std::to_string(report.count(verdict::skipped)) +
                               "\" time=\"" + seconds(report.seconds) + "\"";
    const std::string model = xml_text(report.model);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<testsuites name=\"vorn run\"" << counts << ">\n"
        << "  <testsuite name=\"" << model << "\"" << counts << ">\n";
    // The properties block is written only when there is a selection or a seed; the seed is
    // printed as is, unescaped.
    if (!report.selection.empty() || report.seed) {
        out << "    <properties>\n";
        if (!report.selection.empty())
            out << "      <property name=\"selection\" value=\"" << xml_text(report.selection)
                << "\"/>\n";
        if (report.seed)
            out << "      <property name=\"seed\" value=\"" << *report.seed << "\"/>\n";
        out << "    </properties>\n";
    }
    for (const test_result& test : report.tests) {
        out << "    <testcase classname=\"" << model << "\" name=\"test " << test.number
            << "\" time=\"" << seconds(test.seconds) << "\"";
        // Passed tests are self-closing testcase elements with no body.
        if (test.outcome == verdict::passed) {
            out << "/>\n";
            continue;
        }
        out << ">\n";
        const std::string message = xml_text(test.reason);
        const std::string body = xml_text(failure_text(test));
        switch (test.outcome) {
        case verdict::failed:
            out << "      <failure message=\"" << message << "\" type=\"failed\">" << body
                << "</failure>\n";
            break;
        case verdict::error:
            // For an adapter error the stderr lines appear twice: indented in the body through
            // failure_text, and whole in system-err.
            out << "      <error message=\"" << message << "\" type=\"adapter\">" << body
                << "</error>\n";
            if (!test.adapter_stderr.empty())
                out << "      <system-err>" << xml_text(test.adapter_stderr) << "</system-err>\n";
            break;
        default:
            out << "      <skipped message=\"" << message << "\"/>\n";
            break;
        }
        out << "    </testcase>\n";
    }
    out << "  </testsuite>\n</testsuites>\n";
}

void write_json_lines(std::ostream& out, const run_report& report) {
    for (const test_result& test : report.tests) {
        // ordered_json keeps keys in insertion order. Reason, steps_dropped, adapter_stderr and
        // reproduction appear only when present.
        ordered_json line;
        line["number"] = test.number;
        line["verdict"] = verdict_name(test.outcome);
        if (!test.reason.empty())
            line["reason"] = test.reason;
        line["planned_steps"] = test.planned_steps;
        if (test.steps_dropped > 0)
            line["steps_dropped"] = test.steps_dropped;
        ordered_json steps = ordered_json::array();
        for (const step_result& s : test.steps) {
            ordered_json inputs = ordered_json::object();
            for (const auto& [name, value] : *s.inputs)
                inputs[name] = value;
            ordered_json observed = {{"actions", s.observed_actions}};
            if (s.observed_state)
                observed["state"] = *s.observed_state;
            steps.push_back(
                {{"step", s.step},
                 {"inputs", inputs},
                 {"expected",
                  {{"transition", s.expected.transition >= 0 ? ordered_json(s.expected.transition)
                                                             : ordered_json(nullptr)},
                   {"source", state_json(s.expected.source)},
                   {"target", state_json(s.expected.target)},
                   {"actions", s.expected.actions}}},
                 {"observed", observed},
                 {"matched", s.matched}});
        }
        line["steps"] = steps;
        if (!test.adapter_stderr.empty())
            line["adapter_stderr"] = test.adapter_stderr;
        if (test.shortest) {
            // Parsing without exceptions yields a discarded value on bad input, and then the
            // reproduction key is left out rather than the line failing.
            const ordered_json path = ordered_json::parse(test.shortest->json, nullptr, false);
            if (!path.is_discarded())
                line["reproduction"] = path;
        }
        line["seconds"] = test.seconds;
        // Compact output (-1) escapes newlines inside strings, so each test stays on one line. The
        // replace handler writes U+FFFD for invalid UTF-8 instead of throwing.
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }
}

} // namespace walkforge::reports
