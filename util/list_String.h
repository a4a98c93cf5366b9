#pragma once
/// Lists of String and their helpers.

#include "util/list_helpers.h"
#include "util/string_type.h"

/// A list that stays empty for the program's lifetime.
extern const std::list<String> empty_list_String;
