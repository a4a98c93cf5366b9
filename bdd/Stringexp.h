#pragma once
/// Syntax checker for infix expressions over a vocabulary configured at run time.

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "bdd/detail/token_cursor.h"

#include "util/Stringpp.h"

/// Decides whether a text is a well-formed infix expression: operands (declared
/// variables, and optionally any other word), prefix unary and binary operators,
/// and bracket pairs matched by count. Traces every token on the diagnostics stream.
class expressions_checker {
  public:
    /// An empty vocabulary; numbers are refused.
    expressions_checker() = default;
    ~expressions_checker() = default;

    /// Appends an operator: arity 1 is a prefix unary operator, 2 a binary one.
    void add_operator(const String& op, int arity);
    /// Appends an accepted operand name.
    void add_variable(const String& name);
    /// Appends a bracket pair.
    void add_factor(const String& open, const String& close);
    /// From now on an unrecognised token in operand position is an operand.
    void accept_numbers();

    /// 0 when the text is a complete expression, otherwise the 1-based position
    /// just past the offending token.
    int check(const String& text);
    /// Checks one bracket level (and the levels it opens) from the start of `text`;
    /// returns the text after the last token examined. Updates the bracket depth, the
    /// failure flag and the position as `check` reports them.
    String rec_check(const String& text, int* depth, int* failed, int* position);

  private:
    /// The level scan of `rec_check` from a place in the text; returns the place
    /// after the last token examined.
    std::size_t scan_level(const String& text, std::size_t from, int* depth, int* failed,
                           int* position);
    bdd_detail::token_span next_token(const String& text, std::size_t from) const;
    /// Index of the operator, -1 when the token is none.
    int operator_index(const String& token) const;
    static bool listed(const std::vector<String>& list, const String& token);

    int numbers_accepted_ = 0;
    std::vector<int> arities_;
    std::vector<String> operators_;
    std::vector<String> openers_;
    std::vector<String> closers_;
    std::vector<String> variables_;
    // The same names, looked up once per token whatever their number.
    std::unordered_set<String> variable_set_;
};

/// Type code of a text for the checker's callers: always 2.
int Stringtype(const String& text);
