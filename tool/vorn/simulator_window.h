#pragma once
/// The window of `vorn simulate`: inputs panel, outputs panel and the
/// automaton drawn on a sheet.

#include "util/string_type.h"

class vorn_simulator;
class vorn_tpen_fichier;

namespace walkforge::vorn_cli {

/// Shows the window and runs the simulation until QUIT or the window is
/// closed; each step's line goes to standard error. Needs an X display.
void run_simulator_window(const vorn_tpen_fichier& model, const vorn_simulator& simulator,
                          const String& title);

} // namespace walkforge::vorn_cli
