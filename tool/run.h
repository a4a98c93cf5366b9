#pragma once
/// The walkforge command: read the command line, load and check the model, write the paths,
/// showing every message through the dialog helpers.

#include <vector>

#include "paths/model_check.h"
#include "tool/command_line.h"
#include "tool/messages.h"
#include "util/Stringpp.h"

/// Runs the whole command on the arguments that follow the program name and returns
/// its exit status; messages are shown through the dialog helpers.
int run_walkforge(const std::vector<String>& args);
