// The queries of Curs: free curve ends, edit handles, curves inside loops, curves shared with
// another set, curves with cuts or in a plane, what a curve pick designates, the shape
// normalisers of the shape library and the flat-axis check.

#include "mesh/curs/Curs.h"

#include "mesh/curs/CurPnt.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/DynamicArray2D.h"
#include "base/PairObj.h"
#include "base/Vec2.h"
#include "geom/elem/Remap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using BSeg = BaseSegment<double>;
using V3 = Vec3<double>;
using EndPair = PairObj<BRay<double>, CurPick<double>>;

// The largest double marks a pick that carries no parameter. It compares as past any segment's
// midpoint, so CalcNearestEndSegPntI has to test for it before comparing with MidT.
constexpr double c_unsetT = std::numeric_limits<double>::max();

// The position of control point k: the stored point it names, else its cached position.
V3 StoredPos(Points<double> const& store, BSeg const& s, int k) {
    int const p = s.Pnt(k);
    if (p >= 0 && p < store.Length()) return store.m_pnts[p].m_pos;
    V3 out;
    s.CalcCp(out, k);
    return out;
}

// Whether the curve holds at least one cut record.
bool HasCuts(Cur const& c) {
    Cur::CutState const* state = c.m_cut.m_obj;
    if (state == nullptr) return false;
    // A cut state with null slots, or with slots whose lists are empty, still counts as uncut; a
    // single non-empty list is enough.
    for (int k = 0; k < state->slots.Length(); ++k)
        if (state->slots[k] != nullptr && state->slots[k]->cuts.Length() > 0) return true;
    return false;
}

// Cuts the curve against itself in the view plane of axis with tolerance 1e-10, then empties
// its cut slots; whether any cut was found.
bool CrossesItself(Cur& c, e_PAxis axis) {
    Container<Index> tokens;
    c.CutCurveBB(tokens, c, axis, 1e-10);
    bool const any = HasCuts(c);
    // Without this the trial records would stay on the curve, and ExportCutsCurI would then list
    // it as cut.
    if (c.m_cut.m_obj != nullptr) c.m_cut.m_obj->slots.ResetItemsNULL();
    return any;
}

// The axis rule of CheckAxis on a box.
int AxisOfBox(BBox<double> const& box) {
    double const dx = std::abs(box.max.x - box.min.x);
    double const dy = std::abs(box.max.y - box.min.y);
    double const dz = std::abs(box.max.z - box.min.z);
    // Picks the thin direction of the box. Sides 10 x 4 x 1 give 2, since 4 > 1; 10 x 1 x 4 give 1
    // and 1 x 10 x 4 give 0. Ties fall through, so a cube gives 0.
    if (std::min(dx, dy) > dz) return 2;
    return dx > dy ? 1 : 0;
}

// Every point record p becomes (p[c1], p[c2], 0) for the view plane of axis (0 to 5).
void FlattenStore(Points<double>& store, int axis) {
    // The axis indexes both tables directly, so callers must have resolved 6 and 7 and refused
    // values outside 0 to 5.
    int const c1 = s_xpaxis[axis];
    int const c2 = s_ypaxis[axis];
    for (int i = 0; i < store.Length(); ++i) {
        V3& p = store.m_pnts[i].m_pos;
        // The new vector is built in full before it is assigned, so p can be both source and
        // target even when the coordinates change places.
        p = V3(p[c1], p[c2], 0.0);
    }
}

// Reloads every segment of the curve from the store and refits its box.
void RefreshFit(Cur& c, Points<double> const& store) {
    Container<BSeg>& segs = c.SegM();
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k] != nullptr) segs[k]->RefreshP(store);
    // The box comes after the reload: a change to the store reaches the curve's geometry through
    // its segments.
    c.RefreshBoxFit();
}

} // namespace

// ---- Ends, handles, loops and extraction -----------------------------------------------------

template <class Pair>
void Curs::CalculateUnconnectedEnds(Container<Pair>& ends, double tol) const {
    // Works in three passes: collect the segment ends, sort and sweep them to mark the connected
    // curve ends, then append a ray and a pick to ends for each end left unmarked. What ends
    // already holds is kept.
    int const n = m_curs.Length();
    // Every segment end of every curve, sorted: an end is connected when it coincides with an end
    // of a segment of another curve, which one sweep over the sorted ends finds without
    // testing every pair of curves. A curve's own ends are the ends of its first and last
    // segments (the same evaluations), so the sweep marks them directly: slot 2k is curve k's
    // start, 2k + 1 its end, -1 an inner segment end.
    struct SegEnd {
        V3 p;
        int cur;
        int slot;
    };
    std::vector<SegEnd> all; // sorted along one axis below
    std::vector<unsigned char> linked(2 * std::size_t(std::max(n, 0)), 0);
    // Two ends per segment is an upper bound, as null segments add none, so the reserve below
    // covers every push.
    int segEnds = 0;
    for (int k = 0; k < n; ++k)
        if (m_curs[k] != nullptr) segEnds += 2 * m_curs[k]->SegCount();
    all.reserve(std::size_t(segEnds));
    for (int k = 0; k < n; ++k) {
        Cur const* c = m_curs[k];
        if (c == nullptr) continue;
        int const ns = c->SegCount();
        for (int i = 0; i < ns; ++i) {
            BSeg const* s = c->Seg()[i];
            if (s == nullptr) continue;
            V3 a, b;
            curs_pnt::SegEnds(*s, a, b);
            // A curve 3 with one segment fills slots 6 and 7 from that segment. With three
            // segments, the four inner ends get -1: they can't be reported themselves, but another
            // curve touching such a joint still becomes connected.
            all.push_back({a, k, i == 0 ? 2 * k : -1});
            all.push_back({b, k, i == ns - 1 ? 2 * k + 1 : -1});
        }
    }
    // Sorted along the axis of the widest spread: curves drawn in a side view share one x.
    V3 low(0, 0, 0), high(0, 0, 0);
    // Starting from a real point keeps the origin out of the spread; otherwise curves far from it
    // could get the wrong sort axis.
    if (!all.empty()) low = high = all.front().p;
    for (SegEnd const& e : all)
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], e.p[a]);
            high[a] = std::max(high[a], e.p[a]);
        }
    V3 const spread = high - low;
    int const ax = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    std::sort(all.begin(), all.end(),
              [ax](SegEnd const& a, SegEnd const& b) { return a.p[ax] < b.p[ax]; });
    for (std::size_t i = 0; i < all.size(); ++i) {
        SegEnd const& a = all[i];
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            SegEnd const& b = all[j];
            // Along the sorted axis the gap only grows with j, so the first gap not below tol ends
            // the search for a. With tol 0.01 and a at 5.0, an end at 5.004 is compared and one at
            // 5.012 stops the loop. A tol of 0 compares nothing, so both ends of each open curve
            // come out as free.
            if (!(b.p[ax] - a.p[ax] < tol)) break;
            // Ends of the same curve don't connect each other: a curve whose end meets its own
            // start without being marked closed still has both reported, unless another curve
            // touches them.
            if (a.cur == b.cur || !curs_pnt::IsMatch(a.p, b.p, tol)) continue;
            if (a.slot >= 0) linked[std::size_t(a.slot)] = 1;
            if (b.slot >= 0) linked[std::size_t(b.slot)] = 1;
        }
    }
    for (int j = 0; j < n; ++j) {
        Cur const* c = m_curs[j];
        // Closed curves have no free ends to report, yet their segment ends took part in the sweep
        // and can connect other curves.
        if (c == nullptr || c->m_closed) continue;
        int const ns = c->SegCount();
        if (ns <= 0 || c->Seg()[0] == nullptr || c->Seg()[ns - 1] == nullptr) continue;
        if (!linked[2 * std::size_t(j)]) {
            Pair& pair = *ends[ends.AddEmpty(2 * n)];
            BSeg const& s = *c->Seg()[0];
            s.CalcTan(pair.m_a, s.StartT());
            pair.m_b = CurPick<double>(j, 0, 0, s.StartT());
        }
        if (!linked[2 * std::size_t(j) + 1]) {
            Pair& pair = *ends[ends.AddEmpty(2 * n)];
            c->CalcEndTan(pair.m_a);
            // The end tangent is turned round while the start tangent is kept, so with tangents
            // running along the curve both rays lead from the free end into it.
            pair.m_a.direction = pair.m_a.direction * -1.0;
            c->CalculateEndPick(pair.m_b, j);
        }
    }
}

template <class Table>
void Curs::CalculateCursHndPos(VectorArray<Vec3<double>, double>& positions, Table& curveHandles,
                               DynamicArray<int>& handleCurve, DynamicArray<int>& corners) {
    int const n = m_curs.Length();
    curveHandles.AllocMem(n);
    // Null curves get a row too, which receives no handles, so a row number is always the curve's
    // index.
    curveHandles.m_row_count = n > 0 ? n : 0;
    positions.Reset();
    handleCurve.Reset();
    int step = 0;
    for (int k = 0; k < n; ++k)
        if (m_curs[k] != nullptr) step += m_curs[k]->SegCount() + 1;
    if (step <= 0) step = 1;
    auto add = [&](int k, V3 const& p, bool corner) {
        // The handle number is the position count before the new position goes in. Positions and
        // handleCurve grow together, so entry h of both describes the same handle.
        int const h = positions.Length();
        curveHandles.Add(k, h, step, 1);
        if (corner) corners.Add(h, step);
        positions.Add(p, step);
        handleCurve.Add(k, step);
    };
    for (int k = 0; k < n; ++k) {
        Cur const* c = m_curs[k];
        if (c == nullptr) continue;
        int const ns = c->SegCount();
        for (int l = 0; l < ns; ++l) {
            BSeg const* s = c->Seg()[l];
            if (s == nullptr || s->Count() <= 0) continue;
            // Each segment gives a handle at its first point, which is a corner from the second
            // segment on. An open curve of 3 segments, if first in the set, gets handles 0 to 3,
            // with 1 and 2 as corners.
            add(k, StoredPos(m_pnts, *s, 0), l > 0);
        }
        // On a closed curve the last point is where the first segment starts, which already has
        // its handle.
        if (!c->m_closed && ns > 0) {
            BSeg const* s = c->Seg()[ns - 1];
            if (s != nullptr && s->Count() > 0)
                add(k, StoredPos(m_pnts, *s, s->Count() - 1), false);
        }
    }
}

// Counts for each curve the loops it lies inside, so a curve within two nested loops gets 2. Null
// curves keep 0, and depth stays indexed by curve.
void Curs::CalculateInsideLoopCurs(DynamicArray<int>& depth, Curs& loops, double tol,
                                   e_PAxis axis) {
    int const n = m_curs.Length();
    depth.Reset();
    for (int j = 0; j < n; ++j) depth.Add(0, n);
    for (int j = 0; j < n; ++j) {
        if (m_curs[j] == nullptr) continue;
        for (int l = 0; l < loops.m_curs.Length(); ++l)
            if (loops.m_curs[l] != nullptr &&
                m_curs[j]->IsCurveInsideLoop(*loops.m_curs[l], tol, axis))
                ++depth[j];
    }
}

void Curs::CalculateInsideLoopCurs(DynamicArray<int>& depth, DynamicArray<int> listed, Curs& loops,
                                   double tol, e_PAxis axis) {
    int const n = m_curs.Length();
    depth.Reset();
    for (int j = 0; j < n; ++j) depth.Add(0, n);
    for (int q = 0; q < listed.Length(); ++q) {
        int const c = listed[q];
        // Indices that name no curve are skipped, and curves not listed keep 0. An index listed
        // twice is counted twice: inside one loop it ends at 2.
        if (c < 0 || c >= n || m_curs[c] == nullptr) continue;
        for (int l = 0; l < loops.m_curs.Length(); ++l)
            if (loops.m_curs[l] != nullptr &&
                m_curs[c]->IsCurveInsideLoop(*loops.m_curs[l], tol, axis))
                ++depth[c];
    }
}

// Takes the curves found in both sets out of both and puts one copy in shared. One curve here
// removes all its equals from other, so if this set holds two equal curves and other holds one,
// the first takes the match and the second stays.
void Curs::ExludeEqualCurs(Curs& shared, Curs& other, double tol) {
    // With two of the sets being the same object, a curve could match itself or the walk would run
    // over a set it is adding to, so nothing is done.
    if (&other == this || &shared == this || &shared == &other) return;
    Remap<double> remap(shared.m_pnts, m_pnts, e_RemapCopyAll);
    int const growth = m_curs.Length() > 0 ? m_curs.Length() : 1;
    // Every pass either moves on or deletes a curve, so both walks end.
    int j = 0;
    while (j < m_curs.Length()) {
        Cur* const cj = m_curs[j];
        if (cj == nullptr) {
            ++j;
            continue;
        }
        bool found = false;
        int k = 0;
        while (k < other.m_curs.Length()) {
            Cur const* ck = other.m_curs[k];
            // The cheap box test, widened by tol, spares most distant pairs the full curve
            // comparison.
            if (ck != nullptr && cj->m_box.IsBoxOverlap(ck->m_box, tol) &&
                cj->IsCurveEqual(*ck, tol)) {
                // The index stays put, because slot k now holds a curve that hasn't been compared
                // yet.
                other.m_curs.DeleteFast(k);
                found = true;
                continue;
            }
            ++k;
        }
        if (!found) {
            ++j;
            continue;
        }
        // The copy must come before the deletion, since cj points to the curve owned by this set.
        shared.AddCurEx(remap, *cj, growth);
        m_curs.DeleteFast(j);
    }
}

// Lists indices in ascending order. Null curves appear neither here nor in ExportCutsCurI, so the
// two lists together can be shorter than the set.
void Curs::ExportUnCutsCurI(DynamicArray<int>& list) {
    int const n = m_curs.Length();
    list.Reset();
    list.ReAllocMem(n);
    for (int j = 0; j < n; ++j)
        if (m_curs[j] != nullptr && !HasCuts(*m_curs[j])) list.Add(j, n);
}

void Curs::ExportCutsCurI(DynamicArray<int>& list) {
    int const n = m_curs.Length();
    list.Reset();
    list.ReAllocMem(n);
    for (int j = 0; j < n; ++j)
        if (m_curs[j] != nullptr && HasCuts(*m_curs[j])) list.Add(j, n);
}

// Matching curves are copied with their points through the remap; they stay in this set, and out
// keeps the curves it had.
void Curs::ExportCursOnCS(Curs& out, CSys<double> const& cs, double tol) {
    int const n = m_curs.Length();
    Remap<double> remap(out.m_pnts, m_pnts, e_RemapCopyAll);
    // Only the curves there at the start: out may be this very set.
    for (int j = 0; j < n; ++j)
        if (m_curs[j] != nullptr && m_curs[j]->IsCurveOnCS(cs, tol))
            out.AddCurEx(remap, *m_curs[j], n);
}

// ---- Picks -----------------------------------------------------------------------------------

namespace {

// The picked curve and segment, or nulls when the pick names none of this set.
struct PickedSeg {
    Cur const* cur = nullptr;
    BSeg const* seg = nullptr;
};

// Resolves a pick in two steps. A valid curve with a bad segment index returns cur without seg,
// which is enough for IsOpenCurPick and IsCornPick; the other callers test seg, and a non-null seg
// implies a non-null cur.
PickedSeg Picked(Container<Cur> const& curs, CurPick<double> const& pick) {
    PickedSeg out;
    if (pick.m_item < 0 || pick.m_item >= curs.Length() || curs[pick.m_item] == nullptr) return out;
    out.cur = curs[pick.m_item];
    if (pick.m_edg < 0 || pick.m_edg >= out.cur->SegCount()) return out;
    out.seg = out.cur->Seg()[pick.m_edg];
    return out;
}

} // namespace

// Gives the control point index at the nearer end, judged by parameter and not by distance. With a
// midpoint of 0.5 and 4 control points, 0.3 gives 0 and 0.5 gives 3; -1 means there is no answer.
int Curs::CalcNearestEndSegPntI(CurPick<double> const& pick) const {
    if (pick.m_edgT == c_unsetT) return -1;
    PickedSeg const p = Picked(m_curs, pick);
    if (p.seg == nullptr) return -1;
    return p.seg->MidT() > pick.m_edgT ? 0 : p.seg->Count() - 1;
}

// Gives the picks on both sides of a joint: the given pick is one of them and the neighbouring
// segment supplies the other. A pick that isn't at a segment end is treated as being at its start.
// If the pick names no segment, both outputs are left untouched.
void Curs::CalcCornPicks(CurPick<double>& before, CurPick<double>& after,
                         CurPick<double> const& pick) const {
    PickedSeg const p = Picked(m_curs, pick);
    if (p.seg == nullptr) return;
    int const n = p.cur->SegCount();
    int const s = pick.m_edg;
    if (IsSegEndPick(pick)) {
        before = pick;
        // The remainder wraps round the curve: from segment 3 of 4 the next is 0. Open curves wrap
        // as well.
        after = CurPick<double>(pick.m_item, (s + 1) % n, 0, c_unsetT);
    } else {
        after = pick;
        // Adding n first keeps the remainder from going negative: for segment 0 of 4 it gives 3,
        // where (0 - 1) % 4 would be -1.
        int const prev = (s + n - 1) % n;
        BSeg const* ps = p.cur->Seg()[prev];
        int const last = ps != nullptr ? ps->Count() - 1 : -1;
        before = CurPick<double>(pick.m_item, prev, last, c_unsetT);
    }
}

bool Curs::PickSegTanStart(Vec3<double>& tangent, CurPick<double> const& pick) const {
    PickedSeg const p = Picked(m_curs, pick);
    if (p.seg == nullptr) return false;
    p.seg->CalcTan(tangent, p.seg->StartT());
    return true;
}

// The tangent keeps the direction of evaluation, unlike the end rays of CalculateUnconnectedEnds.
// On false it is left untouched, as in PickSegTanStart.
bool Curs::PickSegTanEnd(Vec3<double>& tangent, CurPick<double> const& pick) const {
    PickedSeg const p = Picked(m_curs, pick);
    if (p.seg == nullptr) return false;
    p.seg->CalcTan(tangent, p.seg->EndT());
    return true;
}

bool Curs::IsSegStartPick(CurPick<double> const& pick) const {
    PickedSeg const p = Picked(m_curs, pick);
    if (p.seg == nullptr) return false;
    // Either the point index or the parameter is enough, so a pick can be both start and end:
    // point 0 with parameter 0.8 and midpoint 0.5 passes both tests. CalcCornPicks asks for the
    // end first, which settles such a pick.
    return pick.m_edgPnt == 0 || p.seg->MidT() > pick.m_edgT;
}

bool Curs::IsSegEndPick(CurPick<double> const& pick) const {
    PickedSeg const p = Picked(m_curs, pick);
    if (p.seg == nullptr) return false;
    return pick.m_edgPnt == p.seg->Count() - 1 || pick.m_edgT > p.seg->MidT();
}

// Looks only at the pick's own numbers, not at the set, so callers must first check that the curve
// exists and is open.
bool Curs::IsOpenSegStartPick(CurPick<double> const& pick) const {
    return pick.m_edg == 0 && pick.m_edgPnt == 0;
}

bool Curs::IsOpenSegEndPick(CurPick<double> const& pick) const {
    PickedSeg const p = Picked(m_curs, pick);
    if (p.seg == nullptr) return false;
    return pick.m_edg == p.cur->SegCount() - 1 && pick.m_edgPnt == p.seg->Count() - 1;
}

bool Curs::IsOpenCurPick(CurPick<double> const& pick) const {
    PickedSeg const p = Picked(m_curs, pick);
    if (p.cur == nullptr || p.cur->m_closed) return false;
    return IsOpenSegStartPick(pick) || IsOpenSegEndPick(pick);
}

bool Curs::IsCornPick(CurPick<double> const& pick) const {
    PickedSeg const p = Picked(m_curs, pick);
    if (p.cur == nullptr) return false;
    if (p.cur->m_closed) {
        // With several segments, any pick on a closed curve counts as a corner. With a single one
        // it depends on the segment: if it is itself closed or locked, its ends meet without a
        // corner.
        if (p.cur->SegCount() != 1) return true;
        BSeg const* only = p.cur->Seg()[0];
        return !(only != nullptr && (only->m_closed || only->IsLocked()));
    }
    // On an open curve only the two outer ends are excluded, so a pick on an inner control point
    // counts too.
    return !IsOpenSegStartPick(pick) && !IsOpenSegEndPick(pick);
}

// ---- Normalising and axis --------------------------------------------------------------------

bool Curs::NormalizeShape1d(Vec3<double>& size, int mode, e_PAxis axis) {
    // Takes exactly one open curve. All refusals come before the first change to the points, so a
    // false return leaves their positions as they were.
    if (m_curs.Length() != 1 || m_curs[0] == nullptr) return false;
    Cur& c = *m_curs[0];
    int const ns = c.SegCount();
    if (ns <= 0 || c.m_closed || c.Seg()[0] == nullptr || c.Seg()[ns - 1] == nullptr) return false;
    int ax = static_cast<int>(axis);
    if (ax == 6 || ax == 7) ax = AxisOfBox(c.m_box);
    if (ax < 0 || ax > 5) return false;
    // The crossing test runs in the original view plane because the points aren't flattened yet;
    // NormalizeShape2d flattens first and therefore tests along Z.
    if (CrossesItself(c, static_cast<e_PAxis>(ax))) return false;

    Points<double>& store = m_pnts;
    FlattenStore(store, ax);
    BSeg& first = *c.SegM()[0];
    BSeg& last = *c.SegM()[ns - 1];
    int const iS = first.Count() > 0 ? first.Pnt(0) : -1;
    int const iE = last.Count() > 0 ? last.Pnt(last.Count() - 1) : -1;
    bool const ends = iS >= 0 && iS < store.Length() && iE >= 0 && iE < store.Length();
    if (mode == 0 && ends) {
        // Must be a copy: the loop moves this very point to zero, and a reference would then
        // subtract zero from the points after it.
        V3 const s = store.m_pnts[iS].m_pos;
        for (int i = 0; i < store.Length(); ++i) store.m_pnts[i].m_pos = store.m_pnts[i].m_pos - s;
        V3 const e = store.m_pnts[iE].m_pos;
        Vec2<double> const u(1.0, 0.0);
        Vec2<double> v(e.x, e.y);
        double const len = v.Length();
        // An end on the start gives no direction to turn onto the axis: no turn.
        if (len > 1e-10) {
            v = Vec2<double>(v.x / len, v.y / len);
            double const a = u.Angle(v);
            // The angle from the x axis is taken as unsigned, so an end above the axis needs the
            // full turn minus a. An end at (0, 2) gives a = pi/2 and a turn of 3pi/2, with cosine
            // 0 and sine -1, which moves it to (2, 0).
            double const angle = v.y > 0 ? 2.0 * 3.141592653589793 - a : a;
            double const ca = std::cos(angle);
            double const sa = std::sin(angle);
            for (int i = 0; i < store.Length(); ++i) {
                V3& p = store.m_pnts[i].m_pos;
                p = V3(p.x * ca - p.y * sa, p.x * sa + p.y * ca, p.z);
            }
        }
    }
    // The box must follow the flattened and turned points before the size is read from it.
    RefreshFit(c, store);
    BBox<double> const box = c.m_box;
    size = V3(std::abs(box.max.x - box.min.x), std::abs(box.max.y - box.min.y),
              std::abs(box.max.z - box.min.z));
    // An extent of exactly zero, as a flat line has, keeps the factor 1 and avoids a division by
    // zero.
    double const sx = size.x != 0.0 ? 1.0 / size.x : 1.0;
    double const sy = size.y != 0.0 ? 1.0 / size.y : 1.0;
    for (int i = 0; i < store.Length(); ++i) {
        V3& p = store.m_pnts[i].m_pos;
        // Mode 1 puts the box's low corner at the origin: for a box from (2, 1) to (6, 3), point
        // (4, 2) becomes (0.5, 0.5). Other modes only scale, so in mode 0 the start stays at the
        // origin and y can be negative.
        if (mode == 1) {
            p.x -= box.min.x;
            p.y -= box.min.y;
        }
        p.x *= sx;
        p.y *= sy;
    }
    // Sets both ends exactly, whatever the scaling gave. When the curve bulges past its ends, say
    // a box 5 wide with ends 4 apart, the end would otherwise land at 0.8.
    if (mode == 0 && ends) {
        store.m_pnts[iS].m_pos = V3(0.0, 0.0, 0.0);
        store.m_pnts[iE].m_pos = V3(1.0, 0.0, 0.0);
    }
    RefreshFit(c, store);
    return true;
}

// Fits the whole set into the unit square, scaling x and y separately; size returns the flattened
// extents, from which the proportions can be restored. The crossing test comes after the
// flattening, so a false return from it leaves the points flattened.
bool Curs::NormalizeShape2d(Vec3<double>& size, int /*mode*/, e_PAxis axis) {
    BBox<double> box;
    CalcBox(box);
    int ax = static_cast<int>(axis);
    if (ax == 6 || ax == 7) ax = AxisOfBox(box);
    if (ax < 0 || ax > 5) return false;
    Points<double>& store = m_pnts;
    FlattenStore(store, ax);
    int const n = m_curs.Length();
    for (int j = 0; j < n; ++j) {
        Cur* const c = m_curs[j];
        if (c == nullptr || !c->m_closed) continue;
        // The segments must take up the flattened points before the cut, which then looks along Z.
        // Open curves aren't tested, so they may cross themselves.
        RefreshFit(*c, store);
        if (CrossesItself(*c, e_PAxisPosZ)) return false;
    }
    // The open curves' boxes must follow the flattened points too before the set's box is read.
    for (int j = 0; j < n; ++j)
        if (m_curs[j] != nullptr && !m_curs[j]->m_closed) RefreshFit(*m_curs[j], store);
    // Replaces the box that served to choose the axis, which was measured before the flattening.
    CalcBox(box);
    size = V3(std::abs(box.max.x - box.min.x), std::abs(box.max.y - box.min.y), 0.0);
    double const sx = size.x != 0.0 ? 1.0 / size.x : 1.0;
    double const sy = size.y != 0.0 ? 1.0 / size.y : 1.0;
    for (int i = 0; i < store.Length(); ++i) {
        V3& p = store.m_pnts[i].m_pos;
        p.x = (p.x - box.min.x) * sx;
        p.y = (p.y - box.min.y) * sy;
    }
    for (int j = 0; j < n; ++j)
        if (m_curs[j] != nullptr) RefreshFit(*m_curs[j], store);
    return true;
}

// Gives 0, 1 or 2 by the rule of AxisOfBox on the box of the whole set, or -1 when the set has no
// curve slots.
int Curs::CheckAxis() const {
    if (m_curs.Length() <= 0) return -1;
    BBox<double> box;
    CalcBox(box);
    return AxisOfBox(box);
}

// The template bodies live in this source file, so other sources can link only to the types
// instantiated here; a new pair or table type needs its own line.
template void Curs::CalculateUnconnectedEnds<EndPair>(Container<EndPair>&, double) const;
template void
Curs::CalculateCursHndPos<DynamicArray2D<int, 1, 1>>(VectorArray<Vec3<double>, double>&,
                                                     DynamicArray2D<int, 1, 1>&, DynamicArray<int>&,
                                                     DynamicArray<int>&);
