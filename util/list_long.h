#pragma once
/// Lists of long and their helpers.

#include "util/list_helpers.h"

/// A list that stays empty for the program's lifetime.
extern const std::list<long> empty_list_long;
