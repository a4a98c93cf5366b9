#pragma once
// What the fuzz targets do with one input, shared with the corpus replay test.

#include "util/string_type.h"

/// Parses the text with both entry points and the parser object, in a manager
/// with a few variables; traps when the entry points disagree.
void run_expression_input(const String& text);
/// Checks the text with a checker configured as the model checks do, numbers
/// accepted or not according to the first byte; traps on a negative position.
void run_checker_input(const String& text);
/// Sends the diagnostics (messages, checker traces) nowhere, for the fuzzers' speed.
void silence_diagnostics();
