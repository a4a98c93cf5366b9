// The texts every report escapes, the run overlay's verdict per transition, and what the HTML
// report holds: nothing fetched, texts that cannot break out of their element, the data every row
// needs.

#include "reports/html_report.h"
#include "reports/run_reports.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model/vorn_norm.h"
#include "tests/support/model_builder.h"

using namespace walkforge::reports;

namespace {

// Control bytes and U+FFFF both become U+FFFD; a word that needs no quoting is kept as it is; an
// empty word becomes ''; a single quote closes the quoting, is escaped and is then reopened; $ and
// ; are kept inside single quotes.
TEST(run_reports, texts_escaped_for_xml_and_the_shell) {
    EXPECT_EQ(xml_text("<a & \"b\">\x02\xEF\xBF\xBF"),
              "&lt;a &amp; &quot;b&quot;&gt;\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(shell_word("vending.vorn"), "vending.vorn");
    EXPECT_EQ(shell_word(""), "''");
    EXPECT_EQ(shell_word("my model's.vorn"), "'my model'\\''s.vorn'");
    EXPECT_EQ(shell_word("$HOME;rm"), "'$HOME;rm'");
}

// Transition 0 is the initial one (from -1); 1 goes A to B on "a" with action 0, "go"; 2 goes back
// on "b"; 3 is a loop on the second state.
vorn_tpen_fichier three_transitions() {
    test_support::model_tables t;
    t.actions = {"go"};
    // The second state's name holds a Latin-1 byte, which the report must show as UTF-8.
    t.states = {{"A", {}}, {"B\xE9", {}}};
    t.transitions = {{-1, 0, "1", {}}, {0, 1, "a", {0}}, {1, 0, "b", {}}, {1, 1, "c", {}}};
    return test_support::loaded_model(t);
}

// A test fails if any of its steps fails; if none fails, passed keeps run_test's default value.
// The replay text is set so the report can be checked for it.
run_test test_of(long long n, std::vector<run_step> steps, std::string message = "") {
    run_test t;
    t.number = n;
    t.steps = std::move(steps);
    for (const run_step& s : t.steps)
        t.passed = t.passed && s.passed;
    t.message = std::move(message);
    t.replay = "replay " + std::to_string(n);
    return t;
}

TEST(html_report, verdict_per_transition) {
    run_results r;
    r.tests.push_back(test_of(1, {{1, "a=1", "go", "go", true}, {2, "b=1", "", "", true}}));
    r.tests.push_back(test_of(2, {{1, "a=1", "go", "go", true}, {2, "b=1", "", "go", false}}));
    r.tests.push_back(test_of(3, {{2, "b=1", "", "go", false}}));
    // Transitions 9 and -1 are out of the table's range; the marks show they change nothing.
    r.tests.push_back(test_of(4, {{9, "", "", "", false}, {-1, "", "", "", true}}));
    // The adapter broke before answering: the step says nothing of transition 3.
    r.tests.push_back(test_of(5, {{3, "c=1", "", "", false, false}}));
    const walkforge::dot_overlay o = run_overlay(three_transitions(), r);
    // Indexed by transition: the initial one stays plain, 1 only passes, 2 fails in tests 2 and 3,
    // and 3 is reached only by a step the adapter never answered.
    const std::vector<walkforge::dot_mark> marks = {walkforge::dot_mark::plain, walkforge::dot_mark::passed, walkforge::dot_mark::failed,
                                         walkforge::dot_mark::not_exercised};
    EXPECT_EQ(o.transitions, marks);
    // The first failing test is named and the others are counted: tests 2 and 3 give "(+1 more)".
    EXPECT_EQ(o.transition_notes[2], "failed in test 2 (+1 more)");
    EXPECT_EQ(o.transition_notes[1], "");
}

// The title, expected text, observed text and message carry markup, an invalid byte sequence and
// U+2028; each must stay inside its element or JSON string.
TEST(html_report, html_stands_alone_and_keeps_texts_in_place) {
    run_results r;
    r.title = "run <b>&</b>";
    r.tests.push_back(test_of(1, {{1, "a=1", "go", "go", true}}));
    r.tests.push_back(test_of(2,
                              {{2, "b=1", "", "</script><script>alert(1)</script>\xFF\xC3", false}},
                              "bad \xE2\x80\xA8"));
    r.tests.push_back(test_of(3, {{3, "c=1", "", "", false, false}}, "the adapter closed"));
    // A verdict other than a plain failure, which the summary must count on its own row.
    r.tests.back().verdict = "error";
    r.tests.back().reproduction = "{\"steps\":[]}";
    std::ostringstream out;
    std::string reason;
    ASSERT_TRUE(write_run_report_html(three_transitions(), r, out, reason)) << reason;
    const std::string html = out.str();
    // The document must begin with the doctype, at offset 0.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    for (const char* part : {
             "default-src 'none'",
             "<title>run &#x003c;b&#x003e;&#x0026;&#x003c;/b&#x003e;</title>",
             "<td id=\"tests-total\">3</td>",
             "<tr><th>error</th><td class=\"verdict-failed\">1</td></tr>",
             "\"v\":\"error\",\"repro\":\"{\\\"steps\\\":[]}\"",
             "[3,\"c=1\",\"\",\"\",false,false]",
             "<td id=\"tests-failed\" class=\"verdict-failed\">1</td>",
             "<svg",
             "id=\"legend\"",
             "\"B\xC3\xA9 -\\u003e A: b\"",
             "{\"n\":1,\"ok\":true,\"count\":1,\"msg\":\"\"}",
             "\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e"
             "\xEF\xBF\xBD\xEF\xBF\xBD\"",
             "\"msg\":\"bad \\u2028\"",
             "\"replay\":\"replay 2\"",
         })
        EXPECT_NE(html.find(part), std::string::npos) << part;
    // Nothing to fetch (the SVG namespaces are names, not links).
    for (const char* absent : {"href=", " src=", "<link", "@import", "url(", "alert(1)</script"})
        EXPECT_EQ(html.find(absent), std::string::npos) << absent;
}

} // namespace
