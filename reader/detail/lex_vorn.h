#pragma once
/// Scanner of `.vorn` model files: class `vornFlexLexer` and token display names.

#include "util/string_type.h"

#ifndef yyFlexLexerOnce
#define yyFlexLexer vornFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

/// Line counter of the scanner: set to 1 when a scan starts, never advanced.
extern int gtlineno;

/// Display text of a token code, for tracing ("OTHER" for codes without one).
String type_lexeme(int code);
