// A test run as a picture overlay and as one self-contained HTML file.

#include "reports/html_report.h"

#include <cstdio>
#include <map>
#include <sstream>

#include "model/container.h"
#include "pictures/graphviz_render.h"
#include "util/utf8.h"

namespace walkforge::reports {

namespace {

void json_char(std::string& out, char32_t code) {
    switch (code) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    // `<` and `>` as escapes keep "</script>" and "<!--" out of the script
    // element that holds the data; U+2028 and U+2029 end lines in scripts.
    if (code < 0x20 || code == '<' || code == '>' || code == '&' || code == 0x2028 ||
        code == 0x2029 || (code >= 0x7F && code < 0xA0)) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
        out += escaped;
        return;
    }
    utf8_append(out, code);
}

// Result text: UTF-8; a byte that does not start a well-formed sequence
// (overlong, surrogate, beyond U+10FFFF, cut short) becomes U+FFFD.
std::string json_utf8(const std::string& text) {
    // Walks the text one well-formed sequence at a time and re-emits each code point through
    // json_char, wrapped in double quotes.
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0xFFFD;
        const std::size_t n = utf8_sequence(text, i, &code);
        json_char(out, code);
        // A length of 0 means no sequence starts at i, so only that byte is skipped; the loop
        // always advances, and each such byte yields one U+FFFD.
        i += n == 0 ? 1 : n;
    }
    return out + "\"";
}

// Model text: Latin-1.
std::string json_latin1(const std::string& text) {
    // Model strings are widened from Latin-1 first, so each byte becomes one code point and none
    // is replaced.
    return json_utf8(latin1_to_utf8(text));
}

// Text for HTML element content or attribute values (UTF-8 checked as above).
std::string html_text(const std::string& utf8) {
    // Reuses the JSON escaper for its UTF-8 checking and its choice of characters to escape, then
    // rewrites the escapes as HTML. The loop skips the surrounding quotes by running from index 1
    // to size-2.
    const std::string json = json_utf8(utf8);
    std::string out;
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        const char c = json[i];
        if (c == '\\') {
            // Undo the JSON escapes; what needs it becomes an HTML reference.
            const char e = json[++i];
            if (e == 'u') {
                out += "&#x" + json.substr(i + 1, 4) + ";";
                i += 4;
            } else if (e == 'n' || e == 't') {
                out += ' ';
            } else if (e == '"') {
                out += "&quot;";
            } else {
                // What is left here is the backslash itself, emitted as is.
                out += e;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Builds the transition's label as "source -> target: ma_receptivite / action, action". A state
// index outside the table prints as "?", and an action index outside the table is dropped. The
// transition index t itself is not checked. Example: states "idle" and "paid", text "coin",
// actions {accept} give "idle -> paid: coin / accept".
std::string transition_text(const vorn_tpen_fichier& model, int t) {
    const vorn_tpen_transition& tr = model.ma_table_transitions()[t];
    auto state_name = [&](int s) {
        return s >= 0 && s < model.nbr_etats() ? std::string(model.ma_table_etats()[s].mon_nom())
                                               : std::string("?");
    };
    std::string text = state_name(tr.mon_ident_etat_amont()) + " -> " +
                       state_name(tr.mon_ident_etat_aval()) + ": " + tr.ma_receptivite();
    std::string actions;
    for (int a : tr.mes_actions())
        if (a >= 0 && a < model.nbr_actions())
            actions += (actions.empty() ? "" : ", ") + model.ma_table_actions()[a];
    if (!actions.empty())
        text += " / " + actions;
    return text;
}

// The SVG document without its XML prolog and doctype, to sit inside HTML.
std::string inline_svg(const std::string& svg) {
    // Keeps everything from the first "<svg" on; with no "<svg" the result is empty and the
    // picture box stays blank.
    const auto start = svg.find("<svg");
    return start == std::string::npos ? std::string() : svg.substr(start);
}

// The `.picture g.focus` rule thickens the lines of the SVG group that the page script marks when
// a failed row opens. The `::before` contents draw the closed and open arrows of clickable rows.
const char* const style_sheet = R"css(
body { font: 14px/1.4 system-ui, sans-serif; margin: 1.5em; color: #1f2328; }
h1 { font-size: 1.4em; margin: 0 0 .5em; }
h2 { font-size: 1.15em; margin: 1.2em 0 .4em; }
#summary table, #tests table { border-collapse: collapse; }
#summary td, #summary th { padding: .15em .8em .15em 0; text-align: left; }
.verdict-passed { color: #1a7f37; }
.verdict-failed { color: #cf222e; font-weight: bold; }
.picture { overflow: auto; max-height: 70vh; border: 1px solid #d0d7de; padding: .5em; }
.picture svg { max-width: none; }
.picture g.focus path, .picture g.focus polygon { stroke-width: 7; }
#tests table { width: 100%; }
#tests th { text-align: left; border-bottom: 2px solid #d0d7de; position: sticky; top: 0; background: #fff; }
#tests td { padding: .2em .6em; border-bottom: 1px solid #eaeef2; vertical-align: top; }
tr.test.failed { cursor: pointer; background: #fff5f5; }
tr.test.failed:hover { background: #ffe5e5; }
tr.test.failed td.mark::before { content: "\25B6  "; }
tr.test.failed.open td.mark::before { content: "\25BC  "; }
tr.details td { background: #fafbfc; }
table.steps td, table.steps th { padding: .1em .6em; border-bottom: 1px solid #eaeef2; }
table.steps tr.bad { background: #ffebe9; font-weight: bold; }
table.steps tr.unanswered { font-style: italic; }
code.replay { display: block; margin: .5em 0; padding: .4em; background: #f6f8fa; white-space: pre-wrap; }
#sentinel { height: 1px; }
)css";

// Rows are built from the data as they come into view, a batch at a time, so
// that ten thousand tests open at once; details are built on the first click.
const char* const script = R"js(
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("run-data").textContent);
  var rows = document.getElementById("rows");
  var sentinel = document.getElementById("sentinel");
  var onlyFailed = document.getElementById("only-failed");
  var shown = [], next = 0, batch = 200;
  function cell(tr, text, cls) {
    var td = document.createElement("td");
    td.textContent = text;
    if (cls) td.className = cls;
    tr.appendChild(td);
    return td;
  }
  function focusTransition(t, on) {
    var g = document.getElementById("transition" + t);
    if (g) g.classList.toggle("focus", on);
  }
  function details(test) {
    var tr = document.createElement("tr");
    tr.className = "details";
    var td = document.createElement("td");
    td.colSpan = 4;
    var table = document.createElement("table");
    table.className = "steps";
    var head = table.insertRow();
    ["step", "transition", "inputs", "expected", "observed"].forEach(function (h) {
      var th = document.createElement("th"); th.textContent = h; head.appendChild(th);
    });
    test.steps.forEach(function (s, i) {
      var r = table.insertRow();
      if (!s[4]) r.className = s.length > 5 ? "unanswered" : "bad";
      cell(r, String(i + 1));
      cell(r, s[0] >= 0 ? s[0] + " " + (data.transitions[s[0]] || "") : "none");
      cell(r, s[1]); cell(r, s[2]); cell(r, s.length > 5 ? "(no answer)" : s[3]);
    });
    if (test.steps.length) td.appendChild(table);
    [["Reproduction:", test.repro], ["Replay:", test.replay]].forEach(function (part) {
      if (!part[1]) return;
      var code = document.createElement("code");
      code.className = "replay";
      code.textContent = part[1];
      td.appendChild(document.createTextNode(part[0]));
      td.appendChild(code);
    });
    tr.appendChild(td);
    return tr;
  }
  function toggle(tr, test) {
    var open = !tr.classList.contains("open");
    tr.classList.toggle("open", open);
    if (open) {
      if (!tr.detailRow) tr.detailRow = details(test);
      tr.parentNode.insertBefore(tr.detailRow, tr.nextSibling);
    } else if (tr.detailRow && tr.detailRow.parentNode) {
      tr.detailRow.parentNode.removeChild(tr.detailRow);
    }
    test.steps.forEach(function (s) {
      if (!s[4] && s.length < 6 && s[0] >= 0) focusTransition(s[0], open);
    });
  }
  function row(test) {
    var tr = document.createElement("tr");
    tr.className = "test " + (test.ok ? "passed" : "failed");
    tr.id = "test" + test.n;
    cell(tr, String(test.n), "mark");
    cell(tr, test.ok ? "passed" : test.v, test.ok ? "verdict-passed" : "verdict-failed");
    cell(tr, String(test.count));
    cell(tr, test.msg);
    if (!test.ok) {
      tr.tabIndex = 0;
      tr.addEventListener("click", function () { toggle(tr, test); });
      tr.addEventListener("keydown", function (e) {
        if (e.key === "Enter" || e.key === " ") { e.preventDefault(); toggle(tr, test); }
      });
    }
    return tr;
  }
  function more() {
    var end = Math.min(next + batch, shown.length);
    var fragment = document.createDocumentFragment();
    for (; next < end; ++next) fragment.appendChild(row(shown[next]));
    rows.appendChild(fragment);
    document.getElementById("rendered").textContent = next + " of " + shown.length + " shown";
  }
  function reset() {
    shown = onlyFailed.checked ? data.tests.filter(function (t) { return !t.ok; }) : data.tests;
    next = 0;
    rows.textContent = "";
    more();
  }
  if ("IntersectionObserver" in window) {
    new IntersectionObserver(function (entries) {
      if (entries.some(function (e) { return e.isIntersecting; }) && next < shown.length) more();
    }, { rootMargin: "600px" }).observe(sentinel);
  } else {
    window.addEventListener("scroll", function () {
      if (sentinel.getBoundingClientRect().top < window.innerHeight + 600) more();
    });
  }
  onlyFailed.addEventListener("change", reset);
  reset();
})();
)js";

} // namespace

// Gathers, per transition index, whether any answered step passed on it, and for failures the
// first failing test and the count of failing steps. Tests are taken in the order of
// results.tests. Then one mark and one note are produced for each transition, so both vectors have
// exactly nbr_transitions() entries.
dot_overlay run_overlay(const vorn_tpen_fichier& model, const run_results& results) {
    const int count = model.nbr_transitions();
    std::vector<bool> passed(static_cast<std::size_t>(count), false);
    std::map<int, std::pair<long long, int>> failed; // first failing test, failures
    for (const run_test& test : results.tests)
        for (const run_step& step : test.steps) {
            // Steps without a transition in range, and steps never answered, leave no trace in
            // either tally.
            if (step.transition < 0 || step.transition >= count || !step.answered)
                continue;
            if (step.passed) {
                passed[static_cast<std::size_t>(step.transition)] = true;
            } else {
                // try_emplace only inserts when the transition is absent, so the stored test
                // number stays the first failing test, while the counter counts every failing
                // step. Failing steps in tests 4, 4 and 9 on one transition note "failed in test 4
                // (+2 more)".
                auto [it, first] = failed.try_emplace(step.transition, test.number, 0);
                ++it->second.second;
            }
        }
    dot_overlay overlay;
    for (int t = 0; t < count; ++t) {
        const auto f = failed.find(t);
        std::string note;
        dot_mark mark = dot_mark::not_exercised;
        // Initial transitions are checked first, so they stay plain even when a step on them
        // failed. After them a failure outranks any pass.
        if (model.ma_table_transitions()[t].est_initiale()) {
            mark = dot_mark::plain;
        } else if (f != failed.end()) {
            mark = dot_mark::failed;
            note = "failed in test " + std::to_string(f->second.first);
            if (f->second.second > 1)
                note += " (+" + std::to_string(f->second.second - 1) + " more)";
        } else if (passed[static_cast<std::size_t>(t)]) {
            mark = dot_mark::passed;
        }
        overlay.transitions.push_back(mark);
        overlay.transition_notes.push_back(note);
    }
    return overlay;
}

// Renders the SVG before writing anything, so on failure `out` is untouched. Then it emits, in
// order: head, summary, picture, the empty test table, the JSON data, and the script. The script
// runs last, after every element it looks up by id ("run-data", "rows", "sentinel", "only-failed",
// "rendered") exists.
bool write_run_report_html(const vorn_tpen_fichier& model, const run_results& results,
                           std::ostream& out, std::string& reason) {
    const dot_overlay overlay = run_overlay(model, results);
    std::string svg, warnings;
    if (!render_model(model, &overlay, picture_format::svg, svg, warnings, reason))
        return false;

    // Tests by verdict: passed and failed always, the runner's other words
    // (error, skipped) when they occur.
    std::map<std::string, long long> verdicts{{"passed", 0}, {"failed", 0}};
    // Passed tests count under "passed" and every other test under its own verdict word. The two
    // seeded keys make "passed" and "failed" print 0 rather than be absent.
    for (const run_test& t : results.tests)
        ++verdicts[t.passed ? std::string("passed") : t.verdict];
    // Counts the marks, using each dot_mark's numeric value as the index.
    int marks[6] = {};
    for (dot_mark m : overlay.transitions)
        ++marks[static_cast<int>(m)];

    const std::string title = results.title.empty() ? "Test run" : results.title;
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        // Nothing may be fetched: the report stands alone, offline.
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:\">\n"
        << "<title>" << html_text(title) << "</title>\n<style>" << style_sheet
        << "</style>\n</head>\n<body>\n"
        << "<h1>" << html_text(title) << "</h1>\n"
        << "<section id=\"summary\">\n<table>\n"
        << "<tr><th>tests</th><td id=\"tests-total\">" << results.tests.size() << "</td></tr>\n"
        << "<tr><th>passed</th><td id=\"tests-passed\" class=\"verdict-passed\">"
        << verdicts["passed"] << "</td></tr>\n"
        << "<tr><th>failed</th><td id=\"tests-failed\" class=\"verdict-failed\">"
        << verdicts["failed"] << "</td></tr>\n";
    // The map is ordered, so extra verdict words follow in alphabetical order, "error" before
    // "skipped".
    for (const auto& [word, number] : verdicts)
        if (word != "passed" && word != "failed")
            out << "<tr><th>" << html_text(word) << "</th><td class=\"verdict-failed\">" << number
                << "</td></tr>\n";
    out << "<tr><th>transitions passed</th><td>" << marks[static_cast<int>(dot_mark::passed)]
        << "</td></tr>\n"
        << "<tr><th>transitions failed</th><td>" << marks[static_cast<int>(dot_mark::failed)]
        << "</td></tr>\n"
        << "<tr><th>transitions not exercised</th><td>"
        << marks[static_cast<int>(dot_mark::not_exercised)] << "</td></tr>\n"
        << "</table>\n</section>\n"
        << "<section id=\"model\">\n<h2>Model</h2>\n<div class=\"picture\">\n"
        << inline_svg(svg) << "</div>\n</section>\n"
        << "<section id=\"tests\">\n<h2>Tests</h2>\n"
        << "<p><label><input type=\"checkbox\" id=\"only-failed\"> failed tests only</label> "
           "&middot; <span id=\"rendered\"></span> &middot; click a failed test for its "
           "steps</p>\n"
        << "<table>\n<thead><tr><th>test</th><th>verdict</th><th>steps</th><th>message</th>"
           "</tr></thead>\n<tbody id=\"rows\"></tbody>\n</table>\n<div id=\"sentinel\"></div>\n"
        << "<noscript>The rows of this report need JavaScript.</noscript>\n</section>\n";

    // The data, as JSON no "</script>" can cut short. Steps of passed tests
    // are not needed: only failed rows open.
    out << "<script type=\"application/json\" id=\"run-data\">{\"transitions\":[";
    // The array position is the transition index, which the script uses to look up
    // data.transitions[s[0]] for a step's label.
    for (int t = 0; t < model.nbr_transitions(); ++t)
        out << (t ? "," : "") << json_latin1(transition_text(model, t));
    out << "],\n\"tests\":[";
    bool first = true;
    // Every test carries n, ok, count and msg. Only failing tests add v, repro, replay and steps,
    // because only their rows open. Count is the number of steps, for passed tests too.
    for (const run_test& test : results.tests) {
        out << (first ? "" : ",\n") << "{\"n\":" << test.number
            << ",\"ok\":" << (test.passed ? "true" : "false") << ",\"count\":" << test.steps.size()
            << ",\"msg\":" << json_utf8(test.message);
        if (!test.passed) {
            out << ",\"v\":" << json_utf8(test.verdict)
                << ",\"repro\":" << json_utf8(test.reproduction)
                << ",\"replay\":" << json_utf8(test.replay) << ",\"steps\":[";
            for (std::size_t s = 0; s < test.steps.size(); ++s) {
                const run_step& step = test.steps[s];
                // A step is the array [transition, inputs, expected, observed, passed], plus a
                // sixth false when unanswered. The script shows such a step as "(no answer)",
                // styles it differently, and marks in the picture only failing steps that have
                // five entries and a transition of 0 or more. [3,"coin=1","accept (state
                // paid)","none",false] is a failed step on transition 3.
                out << (s ? "," : "") << "[" << step.transition << "," << json_utf8(step.inputs)
                    << "," << json_utf8(step.expected) << "," << json_utf8(step.observed) << ","
                    << (step.passed ? "true" : "false") << (step.answered ? "" : ",false") << "]";
            }
            out << "]";
        }
        out << "}";
        first = false;
    }
    out << "]}</script>\n<script>" << script << "</script>\n</body>\n</html>\n";
    return true;
}

} // namespace walkforge::reports
