#include "bdd/Stringexp.h"

#include <algorithm>
#include <ostream>

#include "bdd/detail/token_cursor.h"
#include "util/diagnostics.h"

namespace {

// States of the checking machine.
constexpr int expect_operand = 1;
constexpr int expect_operator = 2;
constexpr int level_end = 3;
constexpr int failure = 4;

bool ends_text(const String& token) {
    return token.empty() || token == " ";
}

} // namespace

void expressions_checker::add_operator(const String& op, int arity) {
    operators_.push_back(op);
    arities_.push_back(arity);
}

void expressions_checker::add_variable(const String& name) {
    variables_.push_back(name);
    variable_set_.insert(name);
}

void expressions_checker::add_factor(const String& open, const String& close) {
    openers_.push_back(open);
    closers_.push_back(close);
}

void expressions_checker::accept_numbers() {
    numbers_accepted_ = 1;
}

bool expressions_checker::listed(const std::vector<String>& list, const String& token) {
    return std::find(list.begin(), list.end(), token) != list.end();
}

int expressions_checker::operator_index(const String& token) const {
    auto it = std::find(operators_.begin(), operators_.end(), token);
    return it == operators_.end() ? -1 : static_cast<int>(it - operators_.begin());
}

bdd_detail::token_span expressions_checker::next_token(const String& text, std::size_t from) const {
    bdd_detail::token_span t = bdd_detail::next_token_span(text, from);
    // The word tokenizer cuts symbol runs into single characters, which would split
    // operators such as ">=" in two; a configured operator longer than the cut token
    // wins, so names that merely begin like an operator ("andy") stay whole.
    const std::size_t start = text.find_first_not_of(' ', from);
    if (start == String::npos)
        return t;
    const String* longest = nullptr;
    for (const String& op : operators_)
        if (op.size() > t.length && (!longest || op.size() > longest->size()) &&
            text.compare(start, op.size(), op) == 0)
            longest = &op;
    if (!longest)
        return t;
    t.begin = start;
    t.length = longest->size();
    t.rest = start + longest->size();
    return t;
}

String expressions_checker::rec_check(const String& text, int* depth, int* failed, int* position) {
    return text.substr(scan_level(text, 0, depth, failed, position));
}

std::size_t expressions_checker::scan_level(const String& text, std::size_t from, int* depth,
                                            int* failed, int* position) {
    // The levels opened by brackets are counted rather than recursed into, so deep
    // nesting cannot exhaust the call stack; the trace keeps the nested shape: an
    // opener's " state=" line follows the lines of the level it opened.
    std::ostream& trace = walkforge::diagnostics();
    std::size_t rest = from;
    String token;
    long inner_levels = 0;
    int state = expect_operand;
    for (;;) {
        const bdd_detail::token_span t = next_token(text, rest);
        token.assign(text, t.begin, t.length);
        rest = t.rest;
        trace << "tok=" << token;
        int next;
        if (state == expect_operand) {
            int op = operator_index(token);
            if (ends_text(token))
                next = failure;
            else if (variable_set_.count(token) != 0)
                next = expect_operator;
            else if (op >= 0)
                next = arities_[op] == 1 ? expect_operand : failure;
            else if (listed(openers_, token)) {
                ++*depth;
                // An opener never ends a level, so its length always counts.
                *position += static_cast<int>(token.size()) + 1;
                ++inner_levels;
                continue;
            } else
                next = numbers_accepted_ ? expect_operator : failure;
        } else {
            int op = operator_index(token);
            if (ends_text(token))
                next = level_end;
            else if (op >= 0)
                next = arities_[op] == 2 ? expect_operand : failure;
            else if (listed(closers_, token)) {
                --*depth;
                next = level_end;
            } else
                next = failure;
        }
        if (next != level_end)
            *position += static_cast<int>(token.size()) + 1;
        trace << " state=" << next << '\n';
        // Back in the enclosing level: a closed inner level is an operand there, a
        // failure fails every level.
        while (inner_levels > 0 && (next == level_end || next == failure)) {
            --inner_levels;
            next = next == failure ? failure : expect_operator;
            trace << " state=" << next << '\n';
        }
        if (next == failure) {
            *failed = 1;
            return rest;
        }
        if (next == level_end)
            return rest;
        state = next;
    }
}

int expressions_checker::check(const String& text) {
    int position = 1;
    int depth = 0;
    int failed = 0;
    const std::size_t rest = scan_level(text, 0, &depth, &failed, &position);
    if (rest >= text.size() && failed == 0 && depth == 0)
        return 0;
    return position;
}

int Stringtype(const String&) {
    return 2;
}
