#pragma once

// The point store of one model: every element refers to stored points by index through
// control-point references (geom/elem/PRef.h), so neighbouring elements share their points.
//
// Only what the foundation library relies on is here: the point list and appending a point.

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Vec3.h"

#include <cstdint>

// One stored point.
template <class T>
struct Pnt {
    Vec3<T> m_pos;             // world position
    int m_status = 2;          // state towards the host mesh; 2: a new point the host lacks
    std::uintptr_t m_host = 0; // the host vertex this point stands for; 0: none
    Interval m_topo;           // the point's records in the topology list
    Interval m_uv;             // the point's own UV entries
    int m_tag = -1;            // index in the host exchange list or source store; -1: none
};

template <class T>
class Points {
public:
    DynamicArray<Pnt<T>> m_pnts; // a stored point index is an index into this list

    virtual ~Points() = default;

    // Appends a new point at p (status 2, no host vertex, empty ranges, tag -1) and returns
    // its index. A full list grows by growth records, and always by at least one.
    int AddPoint(Vec3<T> const& p, int growth) {
        Pnt<T> rec;
        rec.m_pos = p;
        return m_pnts.Add(rec, growth > 0 ? growth : 1);
    }
};
