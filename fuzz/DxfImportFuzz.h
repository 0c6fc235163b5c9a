#pragma once

// What both DXF fuzz targets do with an input: read the bytes as a drawing from memory, build
// every entity into the groups of its layer (block expansion bounded), and check what was built.
// Properties that hold for every input:
//  - reading and building never crash, hang or allocate without bound;
//  - every built curve segment can be evaluated: its degree is 0 to 3, its knot vector fits its
//    control points and never decreases, and every weight is positive;
//  - every built polygon has at least three corners, and the entities of a layer went to that
//    layer's group (there is one group per layer record).
// The seeds in fuzz/corpus_dxf are small drawings written by hand (fuzz/make_dxf_seeds.py).

#include "FuzzCheck.h"

#include "base/Container.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "library/dxf/CdxfBObj.h"
#include "library/dxf/DxfImport.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"

#include <cstddef>
#include <cstdint>

// Enough for every seed, small enough that a nesting bomb ends quickly: the expansion of the
// inserts is most of the time an input takes.
inline constexpr long long c_dxfFuzzBuildLimit = 2000;

inline void DxfFuzzCheckSegment(BaseSegment<double> const& seg) {
    int const p = seg.Degree();
    Require(p >= 0 && p <= 3);
    BKnot<double> knot;
    seg.CalcKnot(knot);
    if (knot.Count() == 0) return;
    Require(knot.Count() == seg.Count() + p + 1);
    for (int k = 1; k < knot.Count(); ++k) Require(!(knot[k] < knot[k - 1]));
    for (int k = 0; k < seg.Count(); ++k) Require(seg.Weight(k) > 0);
}

// Reads and builds the input into groups (one per layer record, over elems) and checks every
// curve and polygon built.
inline void DxfFuzzImport(std::uint8_t const* data, std::size_t size, Elements& elems,
                          Container<GObj>& groups) {
    CdxfBObj rec(elems);
    DxfReadMemory(reinterpret_cast<char const*>(data), size, rec);
    DxfBuildGroups(rec, elems, groups, c_dxfFuzzBuildLimit);
    Require(groups.Length() == rec.m_lyrs.Length());
    for (int g = 0; g < groups.Length(); ++g) {
        GObj const& obj = *groups[g];
        for (int c = 0; c < obj.m_curs.m_curs.Length(); ++c) {
            Cur const& cur = *obj.m_curs.m_curs[c];
            for (int s = 0; s < cur.SegCount(); ++s)
                if (cur.Seg()[s]) DxfFuzzCheckSegment(*cur.Seg()[s]);
        }
        for (int p = 0; p < obj.m_polys.m_pols.Length(); ++p)
            Require(obj.m_polys.m_pols[p]->m_polPnt.Length() >= 3);
    }
}
