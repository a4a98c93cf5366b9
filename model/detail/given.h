#pragma once
// The loader's constructors take their values by pointer; a null pointer
// leaves the field at its default.

#include <list>
#include <vector>

namespace vorn_detail {

/// Copies *given into the field unless given is null.
template <class T> void copy_if_given(T& field, const T* given) {
    if (given)
        field = *given;
}

/// Copies the given list into the field unless given is null.
template <class T> void copy_if_given(std::vector<T>& field, const std::list<T>* given) {
    if (given)
        field.assign(given->begin(), given->end());
}

} // namespace vorn_detail
