#pragma once
/// The model file parser object, reached by the grammar through `pvorn_parser`.

#include <iosfwd>
#include <string_view>

#include "reader/detail/lex_vorn.h"

class vorn_tpen_fichier;

/// State of one load: the grammar's actions reach it only through `pvorn_parser`,
/// so one load runs at a time per process.
class class_vorn_parser {
  public:
    /// Makes `pvorn_parser` point here.
    class_vorn_parser();
    ~class_vorn_parser();
    class_vorn_parser(const class_vorn_parser&) = delete;
    class_vorn_parser& operator=(const class_vorn_parser&) = delete;

    /// Runs the grammar over `lexer`'s tokens; the result of `vornparse`.
    int parse(std::ostream* trace, int trace_flag);

    int trace_flag = 0;
    std::ostream* trace = nullptr;
    vornFlexLexer* lexer = nullptr;
    /// The model built from the header, owned by the loader once parsing ends.
    vorn_tpen_fichier* model = nullptr;
};

/// The parser object of the load in progress.
extern class_vorn_parser* pvorn_parser;

/// 0 when the whole file was accepted, 1 after a syntax error, 2 when the stack is exhausted.
int vornparse();

/// Writes a grammar error message and a line break on the diagnostics stream.
void vornerror(const char* message);

/// Writes the trace line "group[,alternative] --> text" when the flag is not 0.
void vorn_debuger_law(int group, int alternative, std::string_view text, int flag,
                      std::ostream* stream);
