// One long receptivity, "go or go or ...", of 1, 4 and 16 MB: the parser
// (`Parse_expression`) and the syntax checker (`expressions_checker::check`,
// its trace thrown away) read it in place. Side by side, the tokenizer that
// copied the rest of the text after every token, on 256 KB and 1 MB (beyond,
// it takes minutes). Times are CPU seconds.
//
// Usage: wf_expr_receptivity_bench

#include <cstdio>
#include <ctime>
#include <ostream>
#include <streambuf>

#include "bdd/Stringexp.h"
#include "bdd/bddpp.h"
#include "util/diagnostics.h"
#include "util/string_tokens.h"

namespace {

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class null_buffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

String receptivity(size_t bytes) {
    String text = "go";
    text.reserve(bytes + 6);
    while (text.size() + 6 <= bytes)
        text += " or go";
    return text;
}

} // namespace

int main() {
    null_buffer sink;
    std::ostream nothing(&sink);
    walkforge::diagnostics_redirect quiet(nothing);

    std::printf("%8s %10s %10s %12s\n", "size", "parse s", "check s", "copying s");
    for (size_t mib : {1, 4, 16}) {
        const String text = receptivity(mib << 20);
        bddpp_manager m;
        const bdd go = m.New_var_last("go");
        double start = cpu_seconds();
        int err = -1;
        const bool parsed = m.Parse_expression(text, &err) == go && err == 0;
        const double parse = cpu_seconds() - start;

        expressions_checker checker;
        checker.add_operator("or", 2);
        checker.add_variable("go");
        start = cpu_seconds();
        const bool checked = checker.check(text) == 0;
        const double check = cpu_seconds() - start;

        char copying[32] = "-";
        if (mib == 1) {
            // The former scanner's cost alone: the rest copied after each token.
            start = cpu_seconds();
            String rest = text.substr(0, text.size() / 4), next;
            while (!next_Stringtoken(rest, ' ', next).empty())
                rest.swap(next);
            const double quarter = cpu_seconds() - start;
            start = cpu_seconds();
            rest = text;
            while (!next_Stringtoken(rest, ' ', next).empty())
                rest.swap(next);
            std::snprintf(copying, sizeof copying, "%.2f / %.2f", quarter, cpu_seconds() - start);
        }
        std::printf("%5zu MB %10.3f %10.3f %12s%s\n", mib, parse, check, copying,
                    parsed && checked ? "" : "  (WRONG RESULT)");
    }
    std::printf("copying: 256 KB / 1 MB\n");
    return 0;
}
