#pragma once

// Small helpers shared by the array tests: build a DynamicArray from a list, read it back as a
// std::vector for comparisons with readable failure output.

#include "base/DynamicArray.h"

#include <initializer_list>
#include <vector>

template <class T>
DynamicArray<T> Make(std::initializer_list<T> values) {
    DynamicArray<T> a;
    for (T const& v : values) a.Add(v, 1);
    return a;
}

// Sizes an int array in place to the given length and capacity, elements 1, 2, ... (a copy
// would trim the capacity to the length).
inline void Fill(DynamicArray<int>& a, int len, int cap) {
    a.ReAllocMem(cap);
    a.ReAlloc(len);
    for (int k = 0; k < len; ++k) a[k] = k + 1;
}

template <class T>
std::vector<T> Values(DynamicArray<T> const& a) {
    return std::vector<T>(a.m_buffer, a.m_buffer + a.m_length);
}
