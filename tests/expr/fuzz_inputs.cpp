#include "fuzz_inputs.h"

#include "bdd/Stringexp.h"
#include "bdd/parse_exp_bdd.h"
#include "util/diagnostics.h"
#include "util/discard_stream.h"

void silence_diagnostics() {
    static walkforge::discard_stream nowhere;
    walkforge::set_diagnostics(&nowhere);
}

void run_expression_input(const String& text) {
    // One manager for the whole run (a fresh one per input costs more than the
    // parse); what an input built is collected at its end.
    static bddpp_manager m;
    if (m.Id_var_by_name("a") < 0)
        for (const char* name : {"a", "b", "c", "x_1", "s.t", "other"})
            m.New_var_last(name);
    {
        int prio = -7, err = -7;
        bdd with_priority = m.Parse_expression(text, &prio, &err);
        int plain_err = -7;
        bdd plain = m.Parse_expression(text, &plain_err);
        // The variants differ only on a prefix of non-zero value.
        if (plain_err != err || (prio == 0 && plain != with_priority) ||
            (prio != 0 && plain != m.Bdd_zero()))
            __builtin_trap();
        class_exp_bdd_parser parser(&m);
        if (parser.parse(text) == 0 && parser.bddexpression().manager_ref() != &m)
            __builtin_trap();
    }
    m.Bdd_gc();
}

void run_checker_input(const String& text) {
    expressions_checker checker;
    if (!text.empty() && (text[0] & 1))
        checker.accept_numbers();
    for (const char* op : {"not", "NOT", "-"})
        checker.add_operator(op, 1);
    for (const char* op : {"+", "or", "OR", "*", "and", "AND", ">", ">=", "<", "<=", "==", "!="})
        checker.add_operator(op, 2);
    checker.add_factor("(", ")");
    checker.add_factor("[", "]");
    checker.add_variable("a");
    checker.add_variable("b");
    if (checker.check(text) < 0)
        __builtin_trap();
}
