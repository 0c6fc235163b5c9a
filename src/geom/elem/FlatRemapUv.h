#pragma once

// FlatRemapUv<T>: the UV remap record of a flat element (a polygon island, later also a flat
// trimmed surface). It reduces the element's UV mapping to four corner samples per UV map
// (FlatUv<T>), taken when the record is built, so that a query is one or two barycentric
// solves whatever the element's size.
//
// FlatUv<T>, per map: the box of the map's UVs on the element's points and four corner
// records (the element point whose UV lies nearest to each corner of that box, counted
// (min u, min v), (max u, min v), (max u, max v), (min u, max v)), each with its UV and its
// 3-D position.
//
// Instanced for double and float (the members compiled once in FlatRemapUv.cpp; the
// builders are templates over the element kind, defined here).

#include "base/BBox.h"
#include "base/Container.h"
#include "geom/elem/ElemRemapUv.h"
#include "geom/elem/Element.h"
#include "geom/elem/Points.h"

template <class T>
struct FlatUvCorn {
    PntTopo m_pt;       // the element point
    Vec2<T> m_uv;       // its UV in the record's map
    Vec3<T> m_pos;      // its position
    bool m_set = false; // false until a point is offered
};

template <class T>
class FlatUv {
public:
    BBox2D<T> m_box;         // the UVs of the map on the element's points
    FlatUvCorn<T> m_corn[4]; // nearest to the box corners, in the order above

    virtual ~FlatUv() = default;
    FlatUv* Clone() const { return new FlatUv(*this); }

    // Fills the per-map records of a flat element: mapCount null entries first when the
    // container is empty; every UV entry of every point (the reference's own entries, then its
    // stored point's) grows the box of its map and competes for the corners (strictly nearer
    // wins). Entries of a map at or beyond mapCount, or not below the container's length,
    // are skipped.
    template <class E>
    static void Alloc(Container<FlatUv>& recs, E const& elem, int mapCount);

    // The UV at a position for map m: in the triangle of corners 0, 1, 2 when the position
    // lies in it, else extrapolated in the triangle 2, 3, 0.
    PntUv<T> CalcPntUv(Vec3<T> const& p, int m) const;

private:
    void Offer(PntTopo const& t, Vec2<T> const& uv);
};

template <class T>
class FlatRemapUv : public ElemRemapUv<T> {
public:
    Container<FlatUv<T>> m_uvs; // entry m: the records of map m; null when the points have none

    template <class E>
    FlatRemapUv(E const& elem, int mapCount) {
        FlatUv<T>::Alloc(m_uvs, elem, mapCount);
        AllocUvMapI();
    }

    // The UV map list becomes the indexes of the non-null entries, ascending.
    void AllocUvMapI();
    // Entry m's answer; map -1 for a map the record does not hold.
    PntUv<T> CalcPntUv(Vec3<T> const& p, int map) const override;
};

template <class T>
template <class E>
void FlatUv<T>::Alloc(Container<FlatUv>& recs, E const& elem, int mapCount) {
    if (recs.Length() == 0 && mapCount >= 1) recs.ReAllocNull(mapCount);
    Points<T> const& store = *elem.m_points;
    auto visit = [&](PntTopo const& t, Interval const& r) {
        if (!IsIntrUsed(r) || r.count > store.m_uvs.Length() - r.start) return;
        for (int k = 0; k < r.count; ++k) {
            PntUv<T> const& e = store.m_uvs[r.start + k];
            if (e.m_map < 0 || e.m_map >= mapCount || e.m_map >= recs.Length()) continue;
            recs.GetDeferM(e.m_map).Offer(t, e.m_uv);
        }
    };
    if (elem.CalcPRefCount() > 0) {
        PntTopo t;
        do {
            visit(t, elem.PC(t).m_uv);
            int const s = elem.Pnt(t);
            if (s >= 0 && s < store.Length()) visit(t, store.m_pnts[s].m_uv);
        } while (elem.IterElemShaP(t));
    }
    for (int m = 0; m < recs.Length(); ++m) {
        if (recs[m] == nullptr) continue;
        for (auto& c : recs[m]->m_corn)
            if (c.m_set) elem.CalcIsoPnt(c.m_pos, c.m_pt);
    }
}

extern template class FlatUv<double>;
extern template class FlatUv<float>;
extern template class FlatRemapUv<double>;
extern template class FlatRemapUv<float>;
