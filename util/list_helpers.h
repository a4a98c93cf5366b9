#pragma once
/// Helpers over standard lists, shared by the int, long and String instances.
///
/// Positions are 1-based, as the callers count them.

#include <iterator>
#include <list>
#include <ostream>

/// Position of the first element equal to the value, 0 when absent.
template <typename T> int item_where(const std::list<T>& l, const T& value) {
    int position = 1;
    for (const T& element : l) {
        if (element == value)
            return position;
        ++position;
    }
    return 0;
}

/// Element at a position, the type's zero value when the position is outside 1..size.
template <typename T> T read_number(const std::list<T>& l, int position) {
    if (position < 1 || static_cast<size_t>(position) > l.size())
        return T{};
    return *std::next(l.begin(), position - 1);
}

/// Replaces the element at a position when it exists.
template <typename T> void replace_number(std::list<T>& l, int position, const T& value) {
    if (position < 1 || static_cast<size_t>(position) > l.size())
        return;
    *std::next(l.begin(), position - 1) = value;
}

/// Newly allocated array of copies of the elements, null for an empty list; the caller
/// releases it with delete[].
template <typename T> T* array_convert(const std::list<T>& l) {
    if (l.empty())
        return nullptr;
    T* array = new T[l.size()];
    size_t i = 0;
    for (const T& element : l)
        array[i++] = element;
    return array;
}

/// Writes the list as "(" elements separated by ", " and ")".
template <typename T> std::ostream& operator<<(std::ostream& out, const std::list<T>& l) {
    out << "(";
    bool first = true;
    for (const T& element : l) {
        if (!first)
            out << ", ";
        out << element;
        first = false;
    }
    return out << ")";
}
