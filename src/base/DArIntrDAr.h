#pragma once

// An array of values grouped into runs: the values, and intervals {start, count} each naming
// consecutive values (groups of merged points, offset distances per loop). The value array is
// a plain DynamicArray and can be handed on wherever one is expected.

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/RawArray.h"

template <class T>
struct DArIntrDAr {
    DynamicArray<T> m_values;
    DynamicArray<Interval> m_intervals;

    // Appends the run [a, b] and returns its interval's index. The values grow by step2 when
    // full, the intervals by step1. Further values of the last run are appended by the owner,
    // which also raises that interval's count.
    int AddIntr2Item(T const& a, T const& b, int step1, int step2) {
        int const i = m_values.m_length;
        EnlargeArray(m_values, i + 1, step2);
        m_values[i] = a;
        m_values[i + 1] = b;
        int const k = AddEmptyItemToArray(m_intervals.m_buffer, m_intervals.m_length,
                                          m_intervals.m_capacity, step1);
        m_intervals[k] = Interval{i, 2};
        return m_intervals.m_length - 1;
    }
};
