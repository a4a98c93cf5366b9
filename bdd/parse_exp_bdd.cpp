/*
 * Holds the scanner, the grammar actions and the entry points of the expression parser.
 * `Parse_expression` pre-checks the text and builds a local parser, which becomes
 * `pexp_bdd_parser`; `parse` runs the generated driver, which pulls tokens from `exp_bddlex` and
 * calls the `exp_bdd_*` actions. The actions build functions in the current parser's manager and
 * pass heap-allocated `bdd` values up the grammar, and `accept` takes over the final one. Since
 * every callback reaches the parser through the global, one parse runs at a time.
 */
#include "bdd/parse_exp_bdd.h"

#include <climits>
#include <ostream>

#include "bdd/detail/exp_bdd_actions.h"
#include "bdd/detail/token_cursor.h"
#include "parse_exp_bdd.tab.hh"
#include "util/diagnostics.h"
#include "util/string_case.h"
#include "util/string_check.h"
#include "util/string_convert.h"

using walkforge::diagnostics;

// Set by the constructor and by each `parse`, cleared by the destructor of the parser it points
// to.
class_exp_bdd_parser* pexp_bdd_parser = nullptr;

namespace {

struct token_spelling {
    const char* text;
    int token_class;
};

// Compared in this order; any other non-empty token is a name.
// clang-format off
constexpr token_spelling spellings[] = {
    {"(", TOK_OPEN}, {"[", TOK_OPEN},
    {")", TOK_CLOSE}, {"]", TOK_CLOSE},
    {"<", TOK_PRIO_OPEN},
    {">", TOK_PRIO_CLOSE},
    {"and", TOK_AND}, {"AND", TOK_AND}, {".", TOK_AND}, {"&", TOK_AND},
    {"or", TOK_OR}, {"OR", TOK_OR}, {"+", TOK_OR}, {"|", TOK_OR},
    {"not", TOK_NOT}, {"NOT", TOK_NOT}, {"!", TOK_NOT}, {"~", TOK_NOT},
    {"xor", TOK_XOR}, {"XOR", TOK_XOR},
    {"xnor", TOK_XNOR}, {"XNOR", TOK_XNOR},
    {"0", TOK_ZERO},
    {"1", TOK_ONE},
};
// clang-format on

int token_class(const String& token) {
    // The empty token is how the scanner reports the end of the text.
    if (token.empty())
        return TOK_END;
    // The first exact match wins and case counts: "AND" is an operator, "And" a name.
    for (const token_spelling& s : spellings)
        if (token == s.text)
            return s.token_class;
    return TOK_NAME;
}

} // namespace

bool is_expression_keyword(const String& token) {
    const int c = token_class(token);
    // The end marker is excluded, so the empty string counts as no keyword.
    return c != TOK_NAME && c != TOK_END;
}

namespace {

/// Decimal digits read as a priority; values beyond an int saturate instead of wrapping.
long saturated_priority(const String& digits) {
    // Leading zeros are stripped, and a text of zeros only is 0.
    size_t first = digits.find_first_not_of('0');
    if (first == String::npos)
        return 0;
    String significant = digits.substr(first);
    // More than ten significant digits saturate before `Stoll` sees them; "0002147483648" has ten,
    // is read as 2147483648 and becomes INT_MAX with a 32-bit int.
    if (significant.size() > 10)
        return INT_MAX;
    long long value = Stoll(significant);
    return value > INT_MAX ? INT_MAX : static_cast<long>(value);
}

bddpp_manager* current_manager() {
    return pexp_bdd_parser->manager();
}

void write_parsing_error(const String& text, const char* detail) {
    diagnostics() << "PARSING ERROR about expression: \"" << text << '"' << detail << std::endl;
}

} // namespace

// ---- The parser object ----

class_exp_bdd_parser::class_exp_bdd_parser(bddpp_manager* manager) : manager_(manager) {
    pexp_bdd_parser = this;
}

class_exp_bdd_parser::~class_exp_bdd_parser() {
    delete result_;
    // A dangling current parser would turn the next stray parse into a use after free.
    if (pexp_bdd_parser == this)
        pexp_bdd_parser = nullptr;
}

int class_exp_bdd_parser::parse(const String& text) {
    // A parser constructed after this one may have taken the current place.
    pexp_bdd_parser = this;
    set_input(text);
    // Nothing of an earlier parse outlives a new one.
    delete result_;
    result_ = nullptr;
    priority_ = 0;
    return exp_bddparse();
}

void class_exp_bdd_parser::set_input(const String& text) {
    input_ = text;
    cursor_ = 0;
    current_token_.clear();
}

bdd class_exp_bdd_parser::bddexpression() {
    if (result_)
        return *result_;
    // Without a result the answer is the manager's zero, or an empty handle when there is no
    // manager.
    return manager_ ? manager_->Bdd_zero() : bdd();
}

int class_exp_bdd_parser::prio() {
    return priority_;
}

const String& class_exp_bdd_parser::take_token() {
    // Only the token is copied; the cursor moves to the rest.
    const bdd_detail::token_span t = bdd_detail::next_token_span(input_, cursor_);
    current_token_.assign(input_, t.begin, t.length);
    cursor_ = t.rest;
    return current_token_;
}

void class_exp_bdd_parser::accept(int priority, bdd* result) {
    priority_ = priority;
    // The parser takes ownership of the result and frees any earlier one.
    delete result_;
    result_ = result;
}

// ---- Scanner and error report ----

int exp_bddlex(EXP_BDDSTYPE*) {
    // Without a parser (or a manager to build in) the text ends at once: a syntax error.
    if (!pexp_bdd_parser || !pexp_bdd_parser->manager())
        return TOK_END;
    return token_class(pexp_bdd_parser->take_token());
}

void exp_bdderror(const char* message) {
    diagnostics() << message << std::endl;
}

// ---- Grammar actions ----

bdd* exp_bdd_combine(exp_bdd_connective connective, bdd* left, bdd* right) {
    // The result is written into `left`, which is reused as the semantic value, and `right` is
    // freed.
    bddpp_manager* m = current_manager();
    switch (connective) {
    case exp_bdd_connective::conjunction:
        *left = m->Bdd_and(*left, *right);
        break;
    case exp_bdd_connective::disjunction:
        *left = m->Bdd_or(*left, *right);
        break;
    case exp_bdd_connective::exclusion:
        *left = m->Bdd_xor(*left, *right);
        break;
    case exp_bdd_connective::equivalence:
        *left = m->Bdd_xnor(*left, *right);
        break;
    }
    delete right;
    return left;
}

bdd* exp_bdd_negate(bdd* operand) {
    *operand = current_manager()->Bdd_not(*operand);
    return operand;
}

bdd* exp_bdd_variable() {
    return new bdd(current_manager()->Bdd_var_by_name(pexp_bdd_parser->current_token()));
}

bdd* exp_bdd_constant(bool value) {
    bddpp_manager* m = current_manager();
    return new bdd(value ? m->Bdd_one() : m->Bdd_zero());
}

bool exp_bdd_priority_name(long* priority) {
    const String& token = pexp_bdd_parser->current_token();
    // "other" and "default" give priority -1; any other non-digit token is an error.
    if (token == "other" || token == "default") {
        *priority = -1;
        return true;
    }
    if (checkuint(token)) {
        *priority = saturated_priority(token);
        return true;
    }
    diagnostics() << "parsing error in expression: name \"" << token
                  << "\" is not a correct priority value ..." << std::endl;
    return false;
}

void exp_bdd_zero_priority() {
    diagnostics() << "parsing error in expression: \"0\" is not a correct priority value ..."
                  << std::endl;
}

void exp_bdd_accept(long priority, bdd* result) {
    // The cast keeps every value: saturation caps priorities at INT_MAX, and -1 fits.
    pexp_bdd_parser->accept(static_cast<int>(priority), result);
}

// ---- Entry points ----

namespace {

// The pre-checks and the parse shared by both entry points; true when the
// parser accepted the text, with its function and priority.
bool parse_checked(bddpp_manager* manager, const String& text, int* err, bdd& function,
                   int& priority) {
    if (text.empty())
        return false;
    if (text.find('/') != String::npos) {
        write_parsing_error(text, ": / char detection!");
        return false;
    }
    // Only counts are compared, so ")(" passes here and fails in the grammar; square brackets are
    // not counted.
    if (char_occurences(text, '(') != char_occurences(text, ')')) {
        write_parsing_error(text, ": bad parenthesing!");
        return false;
    }
    // The parser is local: on return it frees its result and clears the global, so the function is
    // copied out first.
    class_exp_bdd_parser parser(manager);
    *err = parser.parse(text);
    if (*err != 0) {
        write_parsing_error(text, "");
        return false;
    }
    function = parser.bddexpression();
    priority = parser.prio();
    return true;
}

} // namespace

bdd bddpp_manager::Parse_expression(const String& text, int* prio, int* err) {
    *prio = 0;
    bdd function;
    int priority = 0;
    if (!parse_checked(this, text, err, function, priority))
        return Bdd_zero();
    *prio = priority;
    return function;
}

bdd bddpp_manager::Parse_expression(const String& text, int* err) {
    bdd function;
    int priority = 0;
    if (!parse_checked(this, text, err, function, priority))
        return Bdd_zero();
    // Any prefix is refused here, "<other>" too, since it gives -1.
    if (priority != 0) {
        write_parsing_error(text, ": unknown symbols '<' and '>' ");
        return Bdd_zero();
    }
    return function;
}
