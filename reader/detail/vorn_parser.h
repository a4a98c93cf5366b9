#pragma once
/// The model file parser object, reached by the grammar through `pvorn_parser`.

#include <iosfwd>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "reader/detail/lex_vorn.h"
#include "util/string_type.h"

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
    /// The model text the lexer reads and its size in bytes (0 when unknown), from
    /// which the transition table's room is guessed.
    std::istream* text = nullptr;
    std::size_t text_size = 0;
    /// The model built from the header, owned by the loader once parsing ends.
    vorn_tpen_fichier* model = nullptr;

    /// The body's tables, built in place entry by entry and handed to the model whole
    /// at the end of their section: a big model is never held twice.
    std::vector<vorn_tpen_etat> states;
    std::vector<vorn_tpen_transition> transitions;
    /// Parts of the state or transition entry being read. Entries do not nest, so one
    /// of each suffices; the grammar empties them where an entry's list begins.
    std::vector<int> entry_actions;
    std::vector<double> entry_points;
    String entry_receptivity;
};

/// The parser object of the load in progress.
extern class_vorn_parser* pvorn_parser;

/// 0 when the whole file was accepted, 1 after a syntax error, 2 when the stack is exhausted.
int vornparse();

/// Writes a grammar error message and a line break on the diagnostics stream.
void vornerror(const char* message);

/// Writes the trace line `prefix` + `text` when the flag is not 0.
void vorn_trace_line(std::string_view prefix, std::string_view text, int flag,
                     std::ostream* stream);

/// Writes the trace line "group[,alternative] --> text" when the flag is not 0.
void vorn_debuger_law(int group, int alternative, std::string_view text, int flag,
                      std::ostream* stream);
