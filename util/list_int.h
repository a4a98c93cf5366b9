#pragma once
/// Lists of int and their helpers.

#include "util/list_helpers.h"

/// A list that stays empty for the program's lifetime.
extern const std::list<int> empty_list_int;
