// The edge layout: a stair between picked edges of existing geometry, and the helpers of the
// edge tool's height handles.

#include "base/Vec3.h"
#include "base/WrapIndex.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StairSeg.h"
#include "tool/Zone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The picked segment of a segment zone; null for another zone kind or an empty pick.
BaseSegment<double> const* StairZoneSeg(Zone const* z) {
    if (z == nullptr || !z->IsInherited(SegZone::c_skey)) return nullptr;
    return static_cast<SegZone const*>(z)->PickSegC();
}

// The fixed frame of a view axis; a stored axis outside 0..7 is folded into the range, so that
// the frame always gets its axes.
CSys<double> StairAxisFrame(e_PAxis axis) {
    CSys<double> cs;
    cs.AllocRCSysInLeft(WrapIndex(static_cast<int>(axis), 8));
    return cs;
}

bool StairZoneEnd(Zone const* z, Vec3<double>& out) {
    return z != nullptr && z->IsInherited(SegZone::c_skey) &&
           static_cast<SegZone const*>(z)->CalcEndCp(out);
}

// The frame's plane coordinates of p.
Vec2<double> StairPlane(CSys<double> const& cs, Vec3<double> const& p) {
    Vec3<double> q;
    cs.CalcPntWorldToCs(q, p);
    return Vec2<double>(q[0], q[1]);
}

// Whether the plane segments a0-a1 and b0-b1 cross within their interiors (tol in the plane).
bool StairCrossing(Vec2<double> a0, Vec2<double> a1, Vec2<double> b0, Vec2<double> b1, double tol) {
    Vec2<double> const r(a1.x - a0.x, a1.y - a0.y), s(b1.x - b0.x, b1.y - b0.y);
    double const den = r.x * s.y - r.y * s.x;
    if (std::fabs(den) <= tol * tol) return false;
    double const t = ((b0.x - a0.x) * s.y - (b0.y - a0.y) * s.x) / den;
    double const u = ((b0.x - a0.x) * r.y - (b0.y - a0.y) * r.x) / den;
    double const lt = tol / std::max(std::hypot(r.x, r.y), tol),
                 lu = tol / std::max(std::hypot(s.x, s.y), tol);
    return t > lt && t < 1 - lt && u > lu && u < 1 - lu;
}

// Whether q is to be turned round to be paired with p: its ends are taken in the order whose
// sides joining them to p's do not cross, else the order of the shorter sides (the plane
// distances), so that the pairing does not hang on the way each edge was drawn.
bool StairTurnRound(CSys<double> const& cs, BaseSegment<double> const& p,
                    BaseSegment<double> const& q, double tol) {
    Vec2<double> const p0 = StairPlane(cs, StairCp(p, 0)), p1 = StairPlane(cs, StairLastCp(p));
    Vec2<double> const q0 = StairPlane(cs, StairCp(q, 0)), q1 = StairPlane(cs, StairLastCp(q));
    bool const crossAsDrawn = StairCrossing(p0, q0, p1, q1, tol);
    bool const crossTurned = StairCrossing(p0, q1, p1, q0, tol);
    if (crossAsDrawn != crossTurned) return crossAsDrawn;
    auto dist = [](Vec2<double> a, Vec2<double> b) { return std::hypot(a.x - b.x, a.y - b.y); };
    double const asDrawn = dist(p0, q0) + dist(p1, q1), turned = dist(p0, q1) + dist(p1, q0);
    // Only a clearly nearer pairing turns the edge: a tie keeps the edges as drawn.
    return turned < asDrawn - tol;
}

// The existing edges a side may follow: the segments of every curve of the object, then the
// outer edges of every surface, in that order (the first that joins a side's two ends is
// taken), found by the cell of their first control point. The edges are gathered once per
// build and looked up by the side's two ends, so that a build costs the picks plus the edges,
// not their product.
class StairSideEdges {
public:
    StairSideEdges(GObj const* obj, e_PAxis axis, double tol) : m_axis(axis), m_tol(tol) {
        int const a = static_cast<int>(axis);
        if (a >= 0 && a <= 5) {
            m_dims = 2;
            m_coord[0] = s_xpaxis[a];
            m_coord[1] = s_ypaxis[a];
        }
        // No two points are closer than a tolerance that is not above 0: nothing can match.
        if (obj == nullptr || !(tol > 0.0) || !std::isfinite(tol)) return;
        for (int c = 0; c < obj->m_curs.CurCount(); ++c) {
            Cur const* cur = obj->m_curs.m_curs[c];
            if (cur == nullptr) continue;
            for (int k = 0; k < cur->Seg().Length(); ++k) Add(cur->Seg()[k]);
        }
        for (int f = 0; f < obj->m_polys.m_surfs.Length(); ++f) {
            Surf const* surf = obj->m_polys.m_surfs[f];
            if (surf == nullptr) continue;
            // The edges Surf::ExportEdges gives, without copying them.
            for (int ih = 0; ih < surf->IhCount(); ++ih) {
                Container<BaseSegment<double>> const& segs = (*surf)[ih];
                int const n = std::min(surf->EdgCount(ih), segs.Length());
                for (int e = 0; e < n; ++e)
                    if (segs[e] != nullptr && surf->IsEdgOuterNotSing(ih, e)) Add(segs[e]);
            }
        }
    }

    // take(seg, dir) for the edges whose ends are a and b (dir 0) or b and a (dir 1), in their
    // order, until one gives a side: that side, or null.
    template <class Take>
    BaseSegment<double>* First(Vec3<double> const& a, Vec3<double> const& b, Take take) const {
        m_found.clear();
        Near(a);
        Near(b);
        std::sort(m_found.begin(), m_found.end());
        m_found.erase(std::unique(m_found.begin(), m_found.end()), m_found.end());
        for (int k : m_found) {
            BaseSegment<double> const& seg = *m_edges[std::size_t(k)];
            int const dir = seg.IsEqualEndCP(a, b, m_axis, m_tol);
            if (dir < 0) continue;
            if (BaseSegment<double>* side = take(seg, dir)) return side;
        }
        return nullptr;
    }

private:
    using Key = std::array<long long, 3>;
    struct KeyHash {
        std::size_t operator()(Key const& k) const {
            std::size_t h = 0;
            for (long long v : k) h = h * 1000003u ^ std::hash<long long>()(v);
            return h;
        }
    };

    // The cell of p along the coordinates that count; false for a point that matches nothing.
    // Cells twice the tolerance wide: points closer than the tolerance lie in neighbouring
    // cells however the divisions round.
    bool Cell(Vec3<double> const& p, Key& key) const {
        key = {0, 0, 0};
        for (int d = 0; d < m_dims; ++d) {
            double const c = std::floor(p[m_coord[d]] / (2.0 * m_tol));
            if (!std::isfinite(c)) return false;
            // Cells this far out are merged: a lookup there only tests more edges.
            key[std::size_t(d)] = static_cast<long long>(std::clamp(c, -4e18, 4e18));
        }
        return true;
    }
    void Add(BaseSegment<double> const* seg) {
        Key key;
        if (seg == nullptr || seg->Count() < 1) return;
        Vec3<double> start;
        seg->CalcCp(start, 0);
        if (!Cell(start, key)) return;
        m_cells[key].push_back(static_cast<int>(m_edges.size()));
        m_edges.push_back(seg);
    }
    // The edges starting in the cells around p: any start closer to p than the tolerance.
    void Near(Vec3<double> const& p) const {
        Key centre;
        if (m_cells.empty() || !Cell(p, centre)) return;
        int const n = m_dims == 2 ? 9 : 27;
        for (int m = 0; m < n; ++m) {
            Key key = centre;
            key[0] += m % 3 - 1;
            key[1] += m / 3 % 3 - 1;
            if (m_dims == 3) key[2] += m / 9 - 1;
            auto const it = m_cells.find(key);
            if (it != m_cells.end())
                m_found.insert(m_found.end(), it->second.begin(), it->second.end());
        }
    }

    e_PAxis m_axis;
    double m_tol;
    int m_dims = 3;
    int m_coord[3] = {0, 1, 2};
    std::vector<BaseSegment<double> const*> m_edges;
    std::unordered_map<Key, std::vector<int>, KeyHash> m_cells;
    mutable std::vector<int> m_found;
};

} // namespace

bool Stair::AllocEdgToStair(Container<Zone>& zones, e_PAxis axis, double tol) {
    if (zones.Length() < 2) return false;
    Zone* const last = zones[zones.Length() - 1];
    if (last == nullptr) return false;
    return AllocEdgToStairAt(zones, axis, ZoneDblVal(*last, 0), tol);
}

bool Stair::AllocEdgToStairAt(Container<Zone>& zones, e_PAxis axis, double height, double tol) {
    Vec3<double> start;
    if (zones.Length() < 2 || !StairZoneEnd(zones[0], start)) return false;
    KeepLayout(height, [&zones, axis, tol](Stair& s, double d) {
        s.AllocEdgToStairAt(zones, axis, d, tol);
    });
    CSys<double> cs = StairAxisFrame(axis);
    cs.origin = start;
    if (height < 0) cs.origin = cs.origin + cs.k * height;
    Frame = std::make_unique<CSys<double>>(cs);
    auto project = [this](BaseSegment<double> const* seg) -> BaseSegment<double>* {
        return seg != nullptr ? seg->CloneProjectNoPnt(*Frame) : nullptr;
    };
    BaseSegment<double>* first = project(StairZoneSeg(zones[0]));
    if (first == nullptr) {
        Frame.reset();
        return false;
    }
    StairOwn(CrossEdges, first);
    StairSideEdges const existing(zones[0]->GObjC(), axis, tol);
    // A side from a to b: an existing curve or surface edge joining them, else a straight one.
    auto side = [&](Vec3<double> const& a, Vec3<double> const& b) -> BaseSegment<double>* {
        // The candidates are compared as they lie; a match is laid onto the base plane.
        auto match = [&](BaseSegment<double> const& seg, int dir) -> BaseSegment<double>* {
            BaseSegment<double>* copy = seg.CloneProjectNoPnt(*Frame);
            if (copy != nullptr && dir == 1) copy->Reverse();
            return copy;
        };
        if (BaseSegment<double>* m = existing.First(a, b, match)) return m;
        Vec3<double> pa, pb;
        Frame->CalcPntWorldToCs(pa, a);
        Frame->CalcPntWorldToCs(pb, b);
        pa[2] = pb[2] = 0.0;
        Frame->CalcPntCsToWorld(pa, pa);
        Frame->CalcPntCsToWorld(pb, pb);
        return StairLine(pa, pb);
    };
    for (int j = 1; j < zones.Length(); ++j) {
        BaseSegment<double>* Q = project(StairZoneSeg(zones[j]));
        if (Q == nullptr) continue;
        // A pick left out adds no edge: the flight runs from the last edge kept.
        BaseSegment<double>* const P = CrossEdges[CrossEdges.Length() - 1];
        // The second edge is turned round when it was drawn the other way: its ends are paired
        // with the first edge's so that the sides do not cross, and, where neither way crosses,
        // each end with the nearer, so that two edges meeting at a corner (or drawn in opposite
        // directions) give treads with area instead of bow-ties.
        if (StairTurnRound(*Frame, *P, *Q, tol)) Q->Reverse();
        // The flight turns anticlockwise about the frame: Q backwards, then P.
        VectorArray<Vec3<double>, double> ring;
        for (int k = Q->Count() - 1; k >= 0; --k) ring.Add(StairCp(*Q, k), 8);
        for (int k = 0; k < P->Count(); ++k) ring.Add(StairCp(*P, k), 8);
        if (Frame->CalcAcwWorld(ring) == e_CwAcw(0)) {
            P->Reverse();
            Q->Reverse();
        }
        StairOwn(CrossEdges, Q);
        StairOwn(LeftEdges, side(StairCp(*P, 0), StairCp(*Q, 0)));
        StairOwn(RightEdges, side(StairLastCp(*P), StairLastCp(*Q)));
    }
    for (int j = 0; j < CrossEdges.Length(); ++j) {
        CrossEdges[j]->ClearPnt();
        CrossEdges[j]->AllocLength(1e-10);
    }
    for (auto* list : {&LeftEdges, &RightEdges})
        for (int j = 0; j < list->Length(); ++j)
            if ((*list)[j] != nullptr) (*list)[j]->AllocLength(1e-10);
    if (height < 0) {
        // Going down: the flights are walked from the last edge back to the first, so every
        // edge turns round and left and right change places.
        LeftEdges.Reverse();
        RightEdges.Reverse();
        CrossEdges.Reverse();
        std::swap(LeftEdges.m_items, RightEdges.m_items);
        std::swap(LeftEdges.m_count, RightEdges.m_count);
        std::swap(LeftEdges.m_capacity, RightEdges.m_capacity);
        for (auto* list : {&LeftEdges, &RightEdges, &CrossEdges})
            for (int j = 0; j < list->Length(); ++j)
                if ((*list)[j] != nullptr) (*list)[j]->Reverse();
    }
    return true;
}

void Stair::RefreshEdgHnds(Container<Zone>& zones, bool on) {
    for (int j = 0; j < zones.Length(); ++j)
        if (zones[j] != nullptr) zones[j]->EnableSubHnd(on && (j == zones.Length() - 1));
}

void Stair::RefreshAutoEdgHeight(Container<Zone>& zones, e_PAxis axis) {
    if (zones.Length() < 2 || zones[zones.Length() - 1] == nullptr) return;
    Vec3<double> p0, p1;
    if (!StairZoneEnd(zones[0], p0) || !StairZoneEnd(zones[zones.Length() - 1], p1)) return;
    CSys<double> const cs = StairAxisFrame(axis);
    double const kk = cs.k.Dot(cs.k);
    zones[zones.Length() - 1]->SetValues(kk != 0.0 ? (p1 - p0).Dot(cs.k) / kk : 0.0);
}
