// The fuzzers' seeds and kept crashers, replayed in every test run (and so
// under the sanitizers too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fuzz_inputs.h"
#include "util/diagnostics.h"

namespace {

TEST(ExpressionCorpus, EveryCaseRunsThroughParserAndChecker) {
    std::ostringstream messages;
    walkforge::diagnostics_redirect redirect(messages);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(EXPR_TEST_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        String text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().string());
        run_expression_input(text);
        run_checker_input(text);
        ++files;
    }
    EXPECT_GT(files, 0);
}

} // namespace
