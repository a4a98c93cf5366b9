#pragma once
/// The receptivity expression parser: a hand-written scanner and an LALR(1)
/// grammar that build the expression's function in a `bddpp_manager`.
///
/// Callers normally use `bddpp_manager::Parse_expression`, which adds the
/// pre-checks and messages. The scanner and the grammar actions find their
/// parser through the process-wide `pexp_bdd_parser`, so one parse runs at a time.

#include <cstddef>

#include "bdd/bddpp.h"
#include "util/Stringpp.h"

/// Semantic value of the grammar (defined by the generated grammar).
union EXP_BDDSTYPE;

/// One parse of one expression text in a given manager.
class class_exp_bdd_parser {
  public:
    /// Makes the new parser the current one (`pexp_bdd_parser`); the manager is
    /// not owned and must outlive the parser.
    explicit class_exp_bdd_parser(bddpp_manager* manager);
    /// Frees the result; stops being the current parser.
    ~class_exp_bdd_parser();
    class_exp_bdd_parser(const class_exp_bdd_parser&) = delete;
    class_exp_bdd_parser& operator=(const class_exp_bdd_parser&) = delete;

    /// Parses the text: 0 success, 1 syntax or priority error, 2 stack exhausted.
    int parse(const String& text);
    /// The parsed function (after `parse` returned 0); false when there is none.
    bdd bddexpression();
    /// The priority prefix's value, 0 when none was written.
    int prio();

    /// The manager in which names are looked up and functions built.
    bddpp_manager* manager() const { return manager_; }
    /// The text of the token the scanner returned last.
    const String& current_token() const { return current_token_; }
    /// Sets the text the scanner reads from.
    void set_input(const String& text);
    /// Takes the next token off the remaining input; returns its text.
    const String& take_token();
    /// Records a complete parse: the priority and the function (taken over).
    void accept(int priority, bdd* result);

  private:
    bddpp_manager* manager_;
    // The whole text and the place where the unread part begins: the scanner
    // moves the place instead of copying what is left after each token.
    String input_;
    std::size_t cursor_ = 0;
    String current_token_;
    int priority_ = 0;
    bdd* result_ = nullptr;
};

/// Whether the scanner reads `token` as an operator, a bracket or a constant
/// rather than a name (one table serves the parser and this question).
bool is_expression_keyword(const String& token);

/// The parser that the scanner and the grammar work for.
extern class_exp_bdd_parser* pexp_bdd_parser;

/// Class of the next token of the current parser (`TOK_END` at the end of the
/// text); the token's text is left in the parser. The value is not written.
int exp_bddlex(EXP_BDDSTYPE* value);
/// The grammar driver over the current parser: 0 success, 1 error, 2 stack exhausted.
int exp_bddparse();
/// Writes the message and a newline to the diagnostics stream.
void exp_bdderror(const char* message);
