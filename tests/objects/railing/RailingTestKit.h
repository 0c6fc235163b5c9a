#pragma once

// Shared pieces of the railing tests: the registry with the object and railing cells, and
// rail paths made from point lists.

#include "base/Container.h"
#include "base/Vec3.h"
#include "cell/RegisterAllCells.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "objbase/ObjectCells.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "scene/SceneCells.h"

#include <gtest/gtest.h>
#include <vector>

class RailingRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterSceneCells();
        RegisterObjectCells();
        RegisterRailingOptCells();
        RegisterRailingObjCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// A poly-line rail path through the points, closed by a last line when asked, with its
// arc-length tables built.
inline void RailTestPath(Container<BaseSegment<double>>& out, std::vector<Vec3<double>> const& pts,
                         bool closed) {
    size_t const n = pts.size();
    size_t const lines = closed ? n : n - 1;
    for (size_t i = 0; i < lines; ++i) {
        BaseSegment<double>* s = new LineSegment<double>(pts[i], pts[(i + 1) % n]);
        s->AllocLength(1e-10);
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, s, 8);
    }
}

inline void RailTestSet(RailingOpt& opt, int tag, double v) {
    OptSetSetDbl(opt, tag, v);
}

// Integers and enumeration values alike.
inline void RailTestSetN(RailingOpt& opt, int tag, int v) {
    ASSERT_TRUE(OptSetSetInt(opt, tag, v));
}
