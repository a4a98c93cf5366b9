#pragma once
/// The automaton as the path analyses see it: walkforge's walk structure, built
/// after walkforge's own model checks, so every analysis speaks of the paths the
/// command would write.

#include "tool/enumeration.h"
#include "util/Stringpp.h"

#include <string>

class vorn_tpen_fichier;

/// A checked model ready for the analyses.
struct analysed_model {
    path_graph graph;       ///< walkforge's walk structure
    int initial_state = -1; ///< target of the single initial transition
};

/// Runs walkforge's model checks and builds the walk structure. On a fault,
/// false and the fault's words (title and detail on one line) in `reason`.
bool prepare_model(const vorn_tpen_fichier& model, analysed_model& out, String& reason);

/// Largest diameter, which "inf" stands for.
inline constexpr int infinite_diameter = 2147483647;

/// Whether state s has no outgoing transition.
inline bool is_dead_end(const path_graph& graph, int s) {
    return graph.first[s] == graph.first[s + 1];
}

/// Latin-1 model text as UTF-8, the encoding JSON requires.
std::string latin1_to_utf8(const String& text);
