#pragma once
/// Byte strings and their conversions, checks and editing.
///
/// Nothing here throws or keeps state between calls: malformed text gives a neutral result
/// (0, 0.0, false or the value of the digit rule), and callers that must know whether text
/// is well formed call the matching check first (`checkint` before `Stol`, `checkdouble`
/// before `Stod`).
///
/// One header per concern; this one includes them all.

#include "util/paths.h"
#include "util/string_case.h"
#include "util/string_check.h"
#include "util/string_convert.h"
#include "util/string_edit.h"
#include "util/string_filters.h"
#include "util/string_tokens.h"
#include "util/string_type.h"
