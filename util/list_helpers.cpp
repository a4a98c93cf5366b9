// The shared empty lists.

#include "util/list_String.h"
#include "util/list_int.h"
#include "util/list_long.h"

// Defined once here, so every file that includes the headers shares these objects.
const std::list<int> empty_list_int;
const std::list<long> empty_list_long;
const std::list<String> empty_list_String;
