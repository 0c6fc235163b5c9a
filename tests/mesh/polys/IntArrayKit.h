#pragma once

// Index lists of the polygon set tests: a DynamicArray<int> from a literal list and back.

#include "base/DynamicArray.h"

#include <vector>

inline std::vector<int> Vec(DynamicArray<int> const& a) {
    return std::vector<int>(a.m_buffer, a.m_buffer + a.Length());
}

inline DynamicArray<int> Arr(std::vector<int> const& v) {
    DynamicArray<int> a;
    for (int x : v) a.Add(x, 8);
    return a;
}
