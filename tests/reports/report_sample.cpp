// Writes the HTML report of a synthetic run over a model, for the browser
// test: TESTS tests (default 10 000) of a few steps each, every 97th failing
// on its last step, with texts that need escaping in HTML and JSON.
// Usage: wf_reports_sample MODEL.vorn OUT.html [TESTS]

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "model/vorn_norm.h"
#include "reader/parse.h"
#include "reports/html_report.h"

using namespace walkforge::reports;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: wf_reports_sample MODEL.vorn OUT.html [TESTS]\n";
        return 2;
    }
    const long long tests = argc > 3 ? std::atoll(argv[3]) : 10000;
    std::ostringstream trace;
    const std::unique_ptr<vorn_tpen_fichier> model(parse(argv[1], trace));
    if (!model || model->nbr_transitions() < 2) {
        std::cerr << "cannot load " << argv[1] << "\n";
        return 1;
    }
    // The steps walk the non-initial transitions in table order; the last one
    // is never exercised.
    std::vector<int> steps;
    for (int t = 0; t < model->nbr_transitions(); ++t)
        if (!model->ma_table_transitions()[t].est_initiale())
            steps.push_back(t);
    steps.pop_back();
    run_results results;
    results.title = std::string("vorn run ") + argv[1] + " ./sut <fast> & \"quoted\"";
    for (long long n = 1; n <= tests; ++n) {
        run_test test;
        test.number = n;
        test.passed = n % 97 != 0;
        const std::size_t length = 1 + static_cast<std::size_t>(n) % steps.size();
        for (std::size_t s = 0; s < length; ++s) {
            const bool bad = !test.passed && s + 1 == length;
            test.steps.push_back({steps[s], "coin=" + std::to_string(s % 2) + " select=1",
                                  "accept_coin", bad ? "refund </script><b>x</b>" : "accept_coin",
                                  !bad});
        }
        if (!test.passed) {
            test.message = "step " + std::to_string(length) + ": expected accept_coin, saw refund";
            test.replay =
                "vorn run vending.vorn --replay test-" + std::to_string(n) + ".jsonl -- ./sut";
        }
        results.tests.push_back(std::move(test));
    }
    std::ofstream out(argv[2], std::ios::binary);
    std::string reason;
    if (!write_run_report_html(*model, results, out, reason)) {
        std::cerr << reason << "\n";
        return 1;
    }
    out.close();
    return out ? 0 : 1;
}
