#pragma once
/// A model as a Graphviz DOT graph, optionally marked up by an overlay (what
/// the paths reach, how each transition fared in a test run).

#include <ostream>
#include <string>
#include <vector>

class vorn_tpen_fichier;

namespace walkforge {

/// How a state or transition is shown. Each mark differs from the others by
/// its line style or width as well as by its colour, so the picture still
/// reads in black and white.
enum class dot_mark {
    plain,         ///< no overlay information
    reached,       ///< on a path (solid, wide, green)
    never_reached, ///< on no path (dashed, grey)
    passed,        ///< every test through it passed (solid, wide, green)
    failed,        ///< a test failed on it (bold, red)
    not_exercised, ///< no test went through it (dotted, grey)
};

/// The text of a mark as the legend shows it ("never reached", ...).
const char* dot_mark_name(dot_mark mark);

/// What to draw over the model: marks and notes are indexed like the state
/// and transition tables; missing entries are plain and without note. Notes
/// are UTF-8 and appear under the label ("failed in test 12").
struct dot_overlay {
    std::vector<dot_mark> states;
    std::vector<dot_mark> transitions;
    std::vector<std::string> state_notes;
    std::vector<std::string> transition_notes;
    /// Shown above the picture when not empty (UTF-8).
    std::string title;
};

/// Writes the model as a DOT digraph: states as circles (final states double
/// circles, actions under the name), each initial transition as an arrow
/// from a point, transitions labelled "receptivity / actions" with "<n> "
/// in front when the priority n is not 0 ("<other> " for -1). Model text is
/// Latin-1 and written as UTF-8, with quotes, backslashes, ampersands and
/// control bytes escaped. With an overlay, marked elements get their style
/// and a legend lists the marks in use. Nodes and edges get stable ids
/// ("state3", "transition7") that survive into SVG.
void write_dot(const vorn_tpen_fichier& model, std::ostream& out,
               const dot_overlay* overlay = nullptr);

} // namespace walkforge
