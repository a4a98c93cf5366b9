#pragma once
/// Mealy machines exchanged with learning tools, as models.
///
/// A machine becomes a basic model: one boolean input per machine input, one
/// action per output (the empty output emits none), and in every state one
/// transition per input, taken when that input alone is true, plus a
/// catch-all self-loop of the weakest priority (-1) that does nothing in
/// every other situation. The one-hot conditions exclude one another and the
/// catch-all yields to them, so the model passes the determinism checks as it
/// stands.
///
/// Names the model cannot hold as they are go through a reversible mangling,
/// so that a machine read, imported and exported again keeps its names:
/// - an input is kept when it is a word of letters, digits and underscores
///   beginning with a letter and no receptivity keyword (`and`, `not`, ...);
///   any other is written `_` then its UTF-8 bytes, letters and digits as they
///   are, `_` as `__` and every other byte as `_` and two lower-case hex digits
///   (`SYN(V)` is `_SYN_28V_29`);
/// - a state name or an output is Latin-1 text without double quotes: a
///   character outside Latin-1, a double quote and a backslash are written
///   `\x{HEX}` (the code point), and the empty state name `\x{}`.
///
/// Any model goes the other way through its input classes
/// (paths/model_machines.h). When every class but those of the valuations
/// with one variable alone true does nothing in every state (stays, emits
/// nothing), as in the models import writes, the machine's inputs are those
/// variables, by name, and the other classes are left out. Otherwise each
/// class is an input named by its valuation: the variables true, joined by
/// `+`, or `0` when none is. An output is the set of actions of a step,
/// sorted and joined by `, `; none is the empty output. Unnamed states take
/// their generated names, and a name met again gets `#` and its index.

#include "mealy/dot.h"
#include "util/string_type.h"

#include <memory>
#include <optional>
#include <string>

class vorn_tpen_fichier;

namespace walkforge {

/// The model input for a machine input (UTF-8); "" when the name is no UTF-8.
String model_input_name(const std::string& utf8);
/// The machine input (UTF-8) a model input stands for: the mangling undone,
/// a name that no mangling gives kept as it is.
std::string machine_input_name(const String& input);

/// The model text (a state name, an action) for a machine name (UTF-8); false
/// when the name is no UTF-8.
bool model_text(const std::string& utf8, String& text);
/// The machine name (UTF-8) for a model text: `\x{HEX}` undone.
std::string machine_text(const String& text);

/// The basic model of a machine, under the module name `module`; null with
/// the reason when a name is no UTF-8 text.
std::unique_ptr<vorn_tpen_fichier> model_from_machine(const mealy::named_machine& nm,
                                                      const String& module, String& reason);

/// The machine of a model, as above; none with the reason when the model
/// cannot be simulated or its classes are too many.
std::optional<mealy::named_machine> machine_from_model(const vorn_tpen_fichier& model,
                                                       String& reason);

} // namespace walkforge
