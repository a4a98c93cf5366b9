#pragma once
// Helpers of the container's tables, shared by the sources that define its members:
// range checks, checked accessors with their misuse report, lookups by name, hand-over.

#include <list>
#include <type_traits>
#include <vector>

#include "model/detail/diagnostics.h"
#include "util/string_type.h"

namespace vorn_detail {

/// Whether i indexes an entry of the table.
template <class T> bool in_table(const std::vector<T>& table, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < table.size();
}

/// How a checked accessor reports a bad index.
struct Misuse {
    const char* accessor;
    String (*second_line)(int i);
    char opening_quote = '\''; // before the accessor's name in the first line
};

/// The field of entry i among the first `count` of the table; for an index outside them,
/// the two-line misuse report and the neutral result.
template <class T, class Field>
std::invoke_result_t<Field, const T&> checked(const std::vector<T>& table, int count, int i,
                                              Field field, const Misuse& misuse,
                                              std::invoke_result_t<Field, const T&> neutral) {
    if (i >= 0 && i < count)
        return field(table[i]);
    report_misuse(String("PROBLEME DANS L'UTILISATION DE ") + misuse.opening_quote +
                      misuse.accessor + "()':",
                  misuse.second_line(i));
    return neutral;
}

/// Index of the first entry whose name is nom, -1 when none has it.
template <class T, class Name>
int first_named(const std::vector<T>& table, const String& nom, Name name_of) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (name_of(table[i]) == nom)
            return static_cast<int>(i);
    return -1;
}

/// Moves the records over one at a time, releasing each list node as it goes, so that a
/// big model is not held twice at the peak.
template <class T> void drain_into(std::list<T>& from, std::vector<T>& to) {
    while (!from.empty()) {
        to.push_back(std::move(from.front()));
        from.pop_front();
    }
}

} // namespace vorn_detail
