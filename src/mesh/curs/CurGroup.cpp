// CurGroup: gathering a group of connected curves and finding its outline and hole loops.

#include "mesh/curs/CurGroup.h"

#include "base/BoxPairs.h"
#include "base/ContainerAlgo.h"
#include "base/RawArray.h"
#include "base/Sort.h"
#include "base/Vec2.h"
#include "mesh/curs/CurPnt.h"
#include "mesh/curs/Val.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using BSeg = BaseSegment<double>;
using V3 = Vec3<double>;

constexpr double c_2pi = 6.283185307179586;
constexpr double c_pi = 3.141592653589793;
constexpr double c_oneDeg = 0.017453292519943295;

using curs_pnt::CpPos;
using curs_pnt::IsMatch;
using curs_pnt::SegEnds;

// The queue of loop starts grows by the segment count (at least 4): linear in the number of
// entries, whatever the count, and small for the many small groups of a large set.
int QueueStep(int n) {
    return n > 4 ? n : 4;
}

// Most segment ends meet one or two others: an incidence list starts with room for two and
// doubles, so that the many small groups of a large set hold little memory.
void AddIncid(DynamicArray<st_CURPNT>& list, st_CURPNT const& p) {
    list.Add(p, list.Length() > 2 ? list.Length() : 2);
}

} // namespace

// ---- Construction -------------------------------------------------------------------------------

CurGroup::CurGroup() = default;

CurGroup::CurGroup(CurGroup& src) : allocated(src.allocated), axis(src.axis), box(src.box) {
    openCurs.AddCurs(openCurs.m_pnts, src.openCurs);
    outline.AddCurs(outline.m_pnts, src.outline);
    innerLoops.AddCurs(innerLoops.m_pnts, src.innerLoops);
}

CurGroup::~CurGroup() {
    Reset();
}

void CurGroup::Reset() {
    if (!allocated) return;
    auto empty = [](Curs& set) {
        set.m_curs.Reset();
        set.m_ownPnts.m_pnts.Reset();
        set.m_ownPnts.m_topo.Reset();
        set.m_ownPnts.m_uvs.Reset();
    };
    empty(outline);
    empty(innerLoops);
    empty(openCurs);
    if (work.CurCount() > 0) {
        segs.Reset();
        startSeg.queue.Reset();
        empty(work);
    }
    allocated = false;
}

// ---- Gathering ----------------------------------------------------------------------------------

void CurGroup::Alloc(PendingCurs& pending, e_PAxis ax, double tol) {
    if (allocated) Reset();
    axis = ax;
    if (pending.Count() > 0 && pending.CurveCount() > 0) {
        if (pending.IsValidAt(0)) {
            // The working list grows with the group (doubling), not by the pending count: most
            // groups are a few curves, and room for every pending curve in each of them makes
            // the gathering quadratic in memory.
            auto const growth = [this] { return std::max(4, work.CurCount()); };
            work.AddCurEx(work.m_pnts, *pending.CurveAt(0), growth());
            pending.Take(0);
            box = work.m_curs[0]->m_box;
            pending.StartGroup();
            pending.Reach(*work.m_curs[0], box);
            // Each curve taken leaves the pending list, so the gathering ends.
            for (int j = pending.First(); j >= 0; j = pending.First()) {
                int const w = work.AddCurEx(work.m_pnts, *pending.CurveAt(j), growth());
                pending.Take(j);
                box.AddBox(work.m_curs[w]->m_box);
                pending.Reach(*work.m_curs[w], box);
            }
        } else {
            pending.Take(0);
        }
    }
    AllocLoops(tol);
}

void CurGroup::AllocLoops(double tol) {
    // A closed polyline whose joints are shared and lie apart is joined already: the join would
    // weld, drop and split nothing.
    if (walkAlways || !JoinKeepsLoop(tol)) work.Join(tol);
    if (work.CurCount() == 0) {
        allocated = true;
        return;
    }
    if (work.CurCount() == 1) {
        Cur const& only = *work.m_curs[0];
        if (!only.IsIhClosedLocked()) {
            openCurs.AddCurEx(openCurs.m_pnts, only, 1);
            allocated = true;
            return;
        }
        if (only.SegCount() == 1) {
            outline.AddCurEx(outline.m_pnts, only, 1);
            innerLoops.AddCurEx(innerLoops.m_pnts, only, 1);
            allocated = true;
            return;
        }
    }
    if (!walkAlways && IsOrthoPAxis(axis) && work.CurCount() == 1 && AllocSimpleLoop(tol)) {
        allocated = true;
        return;
    }
    work.ExplodeCurs(false);
    // The plane tables may only be indexed by 0 .. 5: any other axis finds no loops.
    if (work.CurCount() > 0 && IsOrthoPAxis(axis)) {
        cgcurSEGInitialize(tol);
        sortSEGnormsACW();
        findStartSegPnt();
        findOutlineLoop(tol);
        findInlineLoops(tol);
    }
    allocated = true;
}

// ---- Pending curves -----------------------------------------------------------------------------

namespace {

bool IsFinite(V3 const& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The grid's cells are at least this fraction of the largest coordinate, so that cell
// indexes stay below 2^36, where the division that finds them errs by far less than the
// margin below.
constexpr double kFinestCell = 0x1p-36;
// And a little over twice tol: the points within tol of a point then lie in its cell or in the
// neighbouring cell on the side of the nearer cell boundary, on each axis, with a margin of
// half a percent of a cell for rounding.
constexpr double kCellOverTol = 2.01;

} // namespace

PendingCurs::PendingCurs(DynamicArray<int>& pending, Container<Cur>& curves, double tol)
    : m_pending(pending), m_curves(curves), m_tol(tol) {
    int const n = pending.Length();
    m_slotAt.resize(n);
    m_posOf.resize(n);
    m_valid.resize(n);
    m_state.assign(n, SlotState::Waiting);
    for (int j = 0; j < n; ++j) {
        m_slotAt[j] = j;
        m_posOf[j] = j;
        Cur const* c = CurveAt(j);
        m_valid[j] = c != nullptr && c->IsValidCount();
    }
    // Ends meet when every coordinate differs by less than tol: never for a tol that is not
    // positive. Only open curves meet others.
    if (!(tol > 0)) return;
    std::vector<std::pair<V3, int>> ends;
    double largest = 0;
    for (int j = 0; j < n; ++j) {
        Cur const* c = CurveAt(j);
        if (!m_valid[j] || c->m_closed) continue;
        for (int k = 0; k < c->SegCount(); ++k) {
            BSeg const* s = c->Seg()[k];
            if (s == nullptr) continue;
            V3 e[2];
            SegEnds(*s, e[0], e[1]);
            for (V3 const& p : e) {
                if (!IsFinite(p)) continue; // meets no point
                ends.emplace_back(p, j);
                largest = std::max({largest, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
            }
        }
    }
    m_cell = std::max(tol * kCellOverTol, largest * kFinestCell);
    m_reachLimit = largest + m_cell;
    m_grid.reserve(ends.size());
    for (auto const& [p, slot] : ends) {
        std::int64_t c[3];
        int side[3];
        if (CellOf(p, c, side)) m_grid.emplace_back(CellKey(c[0], c[1], c[2]), slot);
    }
    std::sort(m_grid.begin(), m_grid.end());
    m_grid.erase(std::unique(m_grid.begin(), m_grid.end()), m_grid.end());
    // Buckets by the key's low bits, at least two per entry, so that a look-up reads a few
    // neighbouring entries instead of searching the whole grid.
    std::uint64_t buckets = 1;
    while (buckets < 2 * m_grid.size()) buckets *= 2;
    m_bucketMask = buckets - 1;
    std::stable_sort(m_grid.begin(), m_grid.end(), [this](auto const& x, auto const& y) {
        return (x.first & m_bucketMask) < (y.first & m_bucketMask);
    });
    m_bucketFrom.assign(buckets + 1, 0);
    for (auto const& e : m_grid) ++m_bucketFrom[(e.first & m_bucketMask) + 1];
    for (std::uint64_t b = 0; b < buckets; ++b) m_bucketFrom[b + 1] += m_bucketFrom[b];
}

Cur const* PendingCurs::CurveAt(int j) const {
    int const ci = m_pending[j];
    return ci >= 0 && ci < m_curves.Length() ? m_curves[ci] : nullptr;
}

bool PendingCurs::CellOf(V3 const& p, std::int64_t (&cell)[3], int (&side)[3]) const {
    for (int a = 0; a < 3; ++a) {
        // Beyond every indexed end by more than a cell: near none of them.
        if (!(std::abs(p[a]) <= m_reachLimit)) return false;
        double const q = p[a] / m_cell;
        double const f = std::floor(q);
        cell[a] = static_cast<std::int64_t>(f);
        side[a] = q - f < 0.5 ? -1 : 1;
    }
    return true;
}

std::uint64_t PendingCurs::CellKey(std::int64_t x, std::int64_t y, std::int64_t z) const {
    // Cells sharing a key only bring more curves to the exact test.
    auto const mix = [](std::uint64_t v) {
        v ^= v >> 33;
        v *= 0xff51afd7ed558ccdULL;
        v ^= v >> 33;
        return v;
    };
    return mix(static_cast<std::uint64_t>(x)) ^ (mix(static_cast<std::uint64_t>(y)) * 3) ^
           (mix(static_cast<std::uint64_t>(z)) * 7);
}

void PendingCurs::Take(int j) {
    int const slot = m_slotAt[j];
    if (m_state[slot] == SlotState::Candidate) m_candidates.erase({j, slot});
    m_state[slot] = SlotState::Taken;
    m_posOf[slot] = -1;
    int const last = m_pending.Length() - 1;
    if (j != last) {
        int const moved = m_slotAt[last];
        if (m_state[moved] == SlotState::Candidate) {
            m_candidates.erase({last, moved});
            m_candidates.insert({j, moved});
        }
        m_slotAt[j] = moved;
        m_posOf[moved] = j;
    }
    m_slotAt.pop_back();
    m_pending.DeleteFast(j);
}

void PendingCurs::StartGroup() {
    for (int slot : m_touched)
        if (m_state[slot] != SlotState::Taken) m_state[slot] = SlotState::Waiting;
    m_touched.clear();
    m_candidates.clear();
    m_deferred.clear();
}

void PendingCurs::Meet(int slot, Cur const& added, BBox<double> const& box) {
    if (m_state[slot] != SlotState::Waiting) return;
    Cur const* c = CurveAt(m_posOf[slot]);
    if (!c->IsCurSegEndsConnectBB(added, m_tol)) return;
    m_touched.push_back(slot);
    if (box.IsBoxOverlap(c->m_box, m_tol)) {
        m_state[slot] = SlotState::Candidate;
        m_candidates.insert({m_posOf[slot], slot});
    } else {
        m_state[slot] = SlotState::Deferred;
        m_deferred.push_back(slot);
    }
}

void PendingCurs::Reach(Cur const& added, BBox<double> const& box) {
    // The group's box grew: curves that met it earlier may overlap it now.
    for (size_t k = 0; k < m_deferred.size();) {
        int const slot = m_deferred[k];
        if (m_state[slot] == SlotState::Deferred &&
            box.IsBoxOverlap(CurveAt(m_posOf[slot])->m_box, m_tol)) {
            m_state[slot] = SlotState::Candidate;
            m_candidates.insert({m_posOf[slot], slot});
        }
        if (m_state[slot] != SlotState::Deferred) {
            m_deferred[k] = m_deferred.back();
            m_deferred.pop_back();
        } else {
            ++k;
        }
    }
    if (m_cell <= 0 || added.m_closed) return;
    for (int k = 0; k < added.SegCount(); ++k) {
        BSeg const* s = added.Seg()[k];
        if (s == nullptr) continue;
        V3 e[2];
        SegEnds(*s, e[0], e[1]);
        for (V3 const& p : e) {
            std::int64_t c[3];
            int side[3];
            if (!IsFinite(p) || !CellOf(p, c, side)) continue;
            for (int n = 0; n < 8; ++n) {
                std::uint64_t const key =
                    CellKey(c[0] + (n & 1 ? side[0] : 0), c[1] + (n & 2 ? side[1] : 0),
                            c[2] + (n & 4 ? side[2] : 0));
                std::uint64_t const b = key & m_bucketMask;
                for (int e = m_bucketFrom[b]; e < m_bucketFrom[b + 1]; ++e)
                    if (m_grid[e].first == key) Meet(m_grid[e].second, added, box);
            }
        }
    }
}

int PendingCurs::First() const {
    return m_candidates.empty() ? -1 : m_candidates.begin()->first;
}

// ---- Incidences ---------------------------------------------------------------------------------

namespace {

// The end data of a working curve: rays and inner directions at its first and last point.
void SetEndData(st_CGCUR& r, Cur const* c, Points<double> const& store) {
    if (c == nullptr || c->SegCount() <= 0) return;
    BSeg const* first = c->Seg()[0];
    BSeg const* last = c->Seg()[c->SegCount() - 1];
    if (first != nullptr && first->Count() >= 1) {
        int const m = first->Count();
        V3 const p0 = CpPos(*first, 0, store);
        r.startRay.origin = p0;
        r.startRay.direction = m >= 2 ? (CpPos(*first, 1, store) - p0).Unit() : V3(0, 0, 0);
        if (m >= 3) {
            V3 q;
            first->CalcPnt(q, first->FastIsoT(1));
            r.startInner = (q - p0).Unit();
        }
    }
    if (last != nullptr && last->Count() >= 1) {
        int const m = last->Count();
        V3 const pe = CpPos(*last, m - 1, store);
        r.endRay.origin = pe;
        r.endRay.direction = m >= 2 ? (CpPos(*last, m - 2, store) - pe).Unit() : V3(0, 0, 0);
        if (m >= 3) {
            V3 q;
            last->CalcPnt(q, last->FastIsoT(m - 2));
            r.endInner = (q - pe).Unit();
        }
    }
}

} // namespace

void CurGroup::cgcurSEGInitialize(double tol) {
    int const n = work.CurCount();
    segs.Reset();
    segs.AllocNew(n);
    Points<double> const& store = work.m_pnts;
    for (int i = 0; i < n; ++i) SetEndData(*segs[i], work.m_curs[i], store);
    // The pairs whose boxes overlap, in the order of the full double loop.
    std::vector<BBox<double>> boxes(n);
    std::vector<char> has(n, 0);
    for (int i = 0; i < n; ++i)
        if (work.m_curs[i] != nullptr) {
            has[i] = 1;
            boxes[i] = work.m_curs[i]->m_box;
        }
    LaterBoxLists later;
    LaterOverlappingBoxes(boxes, has, tol, false, later);
    for (int i = 0; i < n; ++i) {
        setSEGinidenceItself(i, tol);
        for (int j : later[i]) setSEGinidence(i, j, tol);
    }
}

void CurGroup::setSEGinidenceItself(int i, double tol) {
    st_CGCUR& r = *segs[i];
    if (IsMatch(r.startRay.origin, r.endRay.origin, tol)) {
        AddIncid(r.startIncid, st_CURPNT{i, 1});
        AddIncid(r.endIncid, st_CURPNT{i, 0});
    }
}

void CurGroup::setSEGinidence(int a, int b, double tol) {
    st_CGCUR& ra = *segs[a];
    st_CGCUR& rb = *segs[b];
    if (IsMatch(ra.startRay.origin, rb.startRay.origin, tol)) {
        AddIncid(ra.startIncid, st_CURPNT{b, 0});
        AddIncid(rb.startIncid, st_CURPNT{a, 0});
    }
    if (IsMatch(ra.startRay.origin, rb.endRay.origin, tol)) {
        AddIncid(ra.startIncid, st_CURPNT{b, 1});
        AddIncid(rb.endIncid, st_CURPNT{a, 0});
    }
    if (IsMatch(ra.endRay.origin, rb.startRay.origin, tol)) {
        AddIncid(ra.endIncid, st_CURPNT{b, 0});
        AddIncid(rb.startIncid, st_CURPNT{a, 1});
    }
    if (IsMatch(ra.endRay.origin, rb.endRay.origin, tol)) {
        AddIncid(ra.endIncid, st_CURPNT{b, 1});
        AddIncid(rb.endIncid, st_CURPNT{a, 1});
    }
}

// ---- Angles -------------------------------------------------------------------------------------

double CurGroup::AcwAngle(V3 const& u3, V3 const& v3) const {
    int const ax = s_xpaxis[axis];
    int const ay = s_ypaxis[axis];
    auto plane = [&](V3 const& p) {
        Vec2<double> d(p[ax], p[ay]);
        double const len = d.Length();
        if (len > 1e-10)
            d = Vec2<double>(d.x / len, d.y / len);
        else
            d = Vec2<double>(0, 0);
        return d;
    };
    Vec2<double> const u = plane(u3);
    Vec2<double> const v = plane(v3);
    double a = u.Angle(v);
    if (u.Cross(v) < 0) a = c_2pi - a;
    return a;
}

void CurGroup::sortSEGnormsACW() {
    int const ns = SegCount();
    DynamicArray<CGAngle> pairs;
    DynamicArray<unsigned char> marks;
    Container<DynamicArray<int>> groups;
    for (int j = 0; j < ns; ++j) {
        for (int e = 0; e < 2; ++e) {
            DynamicArray<st_CURPNT>& list = segs[j]->Incid(e);
            int const n = list.Length();
            if (n < 1) continue;
            V3 const own = segs[j]->Ray(e).direction;
            pairs.ReAlloc(n + 1);
            for (int k = 0; k < n; ++k) {
                st_CURPNT const o = list[k];
                pairs[k].pnt = o;
                pairs[k].angle = AcwAngle(own, segs[o.cur]->Ray(o.end).direction);
            }
            pairs[n].angle = 0;
            pairs[n].pnt = st_CURPNT{j, e};
            SortArray<CGAngle>(&pairs[0], 0, n);

            // Ends whose directions agree within a degree are told apart by their inner
            // directions; each group gets its members ordered by the signed inner angle.
            marks.ReAlloc(n + 1);
            for (int k = 0; k <= n; ++k) marks[k] = 0;
            groups.Reset();
            for (int k = 0; k <= n; ++k) {
                marks[k] = 1;
                for (int l = 0; l <= n; ++l) {
                    if (marks[l]) continue;
                    Val<double> const vk(pairs[k].angle);
                    Val<double> const vl(pairs[l].angle);
                    if (!vk.IsEqualThreshLoop(vl, c_2pi, c_oneDeg)) continue;
                    int const g = groups.Length();
                    if (g == 0 || (*groups[g - 1])[0] != k) {
                        pairs[k].angle = 0;
                        groups[groups.AddEmpty(4)]->Add(k, 4);
                    }
                    st_CURPNT const pk = pairs[k].pnt;
                    st_CURPNT const pl = pairs[l].pnt;
                    double const E =
                        AcwAngle(segs[pk.cur]->Inner(pk.end), segs[pl.cur]->Inner(pl.end));
                    pairs[l].angle = E <= c_pi ? E : E - c_2pi;
                    groups[groups.Length() - 1]->Add(l, 4);
                }
            }
            for (int g = 0; g < groups.Length(); ++g) {
                DynamicArray<int>& grp = *groups[g];
                int const m = grp.Length();
                if (m <= 1) continue;
                int const first = grp[0];
                for (int q = 1; q < m; ++q) {
                    if (grp[q] != (first + q) % (n + 1)) {
                        ArrayShiftFnc<int>(grp, m, -q);
                        break;
                    }
                }
                pairs.Sort(grp);
            }

            list.Reset();
            int b = -1;
            for (int k = 0; k <= n; ++k)
                if (pairs[k].pnt.cur == j) {
                    b = k;
                    break;
                }
            for (int k = 1; k <= n; ++k) AddIncid(list, pairs[(b + k) % (n + 1)].pnt);
        }
    }
}

// ---- Walks --------------------------------------------------------------------------------------

double CurGroup::StartAngle(st_CGCUR const& r, int end) const {
    // A segment without an inner direction (a line) is judged by its own direction.
    V3 const& inner = r.Inner(end);
    bool const hasInner = inner.x != 0 || inner.y != 0 || inner.z != 0;
    V3 unitX(0, 0, 0);
    unitX[s_xpaxis[axis]] = 1.0;
    return AcwAngle(unitX, hasInner ? inner : r.Ray(end).direction);
}

void CurGroup::findStartSegPnt() {
    int const ns = SegCount();
    if (ns <= 0) return;
    int const ax = s_xpaxis[axis];
    st_CURPNT best{0, 0};
    double bestX = segs[0]->startRay.origin[ax];
    for (int i = 0; i < ns; ++i)
        for (int e = 0; e < 2; ++e) {
            double const x = segs[i]->Ray(e).origin[ax];
            if (x > bestX) {
                bestX = x;
                best = st_CURPNT{i, e};
            }
        }
    // Of the ends at that point, the one leaving with the smallest anticlockwise angle from
    // the first in-plane axis: it runs the outer boundary anticlockwise.
    st_CURPNT choice = best;
    double bound = c_2pi;
    auto consider = [&](st_CURPNT const& p) {
        double const a = StartAngle(*segs[p.cur], p.end);
        if (a < bound) {
            bound = a;
            choice = p;
        }
    };
    consider(best);
    DynamicArray<st_CURPNT> const& list = segs[best.cur]->Incid(best.end);
    for (int k = 0; k < list.Length(); ++k) consider(list[k]);
    startSeg.start = choice;
}

void CurGroup::findOutlineLoop(double /*tol*/) {
    int const ns = SegCount();
    if (ns <= 0) return;
    std::int64_t const queueLimit = static_cast<std::int64_t>(ns) * ns;
    int const step = QueueStep(ns);
    queueCursor = 0;
    st_CURPNT const start = startSeg.start;
    startSeg.queue.Add(start, step);
    segs[start.cur]->flags |= f_CGCurQueued;
    st_CURPNT current = start;
    for (;;) {
        int const b = current.cur;
        int a = current.end;
        if (outline.CurCount() == 0) outline.AddEmptyCur(work.m_curs[b]->m_sketch, -1, 1);
        outline.AddCurSeg(0, work, b, 0, a == 1, 2 * ns);
        st_CGCUR& r = *segs[b];
        r.flags |= (r.flags & f_CGCurOutline) != 0 ? f_CGCurOutline2 : f_CGCurOutline;
        a = 1 - a;
        DynamicArray<st_CURPNT> const& list = r.Incid(a);
        if (list.Length() > 0) {
            if (list.Length() >= 2) {
                segs[list[0].cur]->flags |= f_CGCurQueued;
                startSeg.queue.Add(list[0], step);
            }
            current = list[0];
        } else {
            current = st_CURPNT{b, a};
        }
        if (current == start) break;
        if (outline.m_curs[0]->SegCount() >= 2 * ns) break;
        if (startSeg.queue.Length() >= queueLimit) break;
    }
    for (int i = 0; i < outline.CurCount(); ++i) outline.m_curs[i]->LockCurve();
}

void CurGroup::findInlineLoops(double /*tol*/) {
    int const ns = SegCount();
    if (ns <= 0) return;
    int const step = QueueStep(ns);
    int h = 0;
    DynamicArray<st_CURPNT> trail;
    // The queue grows only by segments not queued before, so the loop ends.
    while (queueCursor < startSeg.queue.Length()) {
        st_CURPNT const start = startSeg.queue[queueCursor];
        st_CURPNT current = start;
        bool done = false;
        for (;;) {
            int const c = current.cur;
            int b = current.end;
            int const fl = segs[c]->flags;
            if ((fl & f_CGCurOutline2) != 0 || (b == 0 && (fl & f_CGCurHoleStart) != 0) ||
                (b == 1 && (fl & f_CGCurHoleEnd) != 0) || innerLoops.CurCount() >= 2 * ns)
                break;
            if (innerLoops.CurCount() > h) {
                Cur const& loop = *innerLoops.m_curs[h];
                int const at = loop.SegCount();
                if (trail.Length() <= at) {
                    // Doubling room: one slot more per step made the walk quadratic.
                    if (trail.Capacity() <= at) trail.ReAllocMem(2 * at + 2);
                    trail.ReAlloc(at + 1);
                }
                trail[at] = current;
                innerLoops.AddCurSeg(h, work, c, 0, b == 1, std::max(4, at));
            } else {
                trail.Reset();
                trail.Add(current, 16);
                int const k = innerLoops.AddCurEx(innerLoops.m_pnts, *work.m_curs[c],
                                                  std::max(4, innerLoops.CurCount()));
                if (b == 1) innerLoops.m_curs[k]->Reverse();
            }
            b = 1 - b;
            DynamicArray<st_CURPNT> const& list = segs[c]->Incid(b);
            int const m = list.Length();
            if (m >= 2)
                for (int k = 0; k + 1 < m; ++k) {
                    st_CGCUR& o = *segs[list[k].cur];
                    if ((o.flags & (f_CGCurOutline | f_CGCurHole | f_CGCurQueued)) != 0) continue;
                    o.flags |= f_CGCurQueued;
                    startSeg.queue.Add(list[k], step);
                }
            current = m > 0 ? list[m - 1] : st_CURPNT{c, b};
            if (current == start) {
                Cur const& loop = *innerLoops.m_curs[h];
                int const count = loop.SegCount();
                for (int k = 0; k < count && k < trail.Length(); ++k) {
                    st_CGCUR& o = *segs[trail[k].cur];
                    o.flags |=
                        f_CGCurHole | (trail[k].end == 1 ? f_CGCurHoleEnd : f_CGCurHoleStart);
                }
                ++h;
                done = true;
                break;
            }
            if (innerLoops.m_curs[h]->SegCount() > 2 * ns) break;
        }
        if (!done && innerLoops.CurCount() > h) {
            // An abandoned walk leaves no loop behind.
            delete innerLoops.m_curs[h];
            innerLoops.m_curs[h] = nullptr;
            innerLoops.m_curs.m_count = h;
        }
        ++queueCursor;
    }
    for (int i = 0; i < innerLoops.CurCount(); ++i) innerLoops.m_curs[i]->LockCurve();
}

// ---- One simple closed curve --------------------------------------------------------------------

namespace {

// A segment end of the one curve: its position, its segment and which end (0 start, 1 end).
struct LoopEnd {
    V3 p;
    int seg;
    int end;
};

// Whether two ends are those of neighbouring segments that the curve joins: the end of one and
// the start of the next (round the closing joint too).
bool IsJoint(LoopEnd const& a, LoopEnd const& b, int ns) {
    if (a.seg == b.seg) return false;
    if (a.end == 1 && b.end == 0) return b.seg == (a.seg + 1) % ns;
    if (a.end == 0 && b.end == 1) return a.seg == (b.seg + 1) % ns;
    return false;
}

// Visits the pairs of points (lower index first) that may lie within tol of each other on every
// axis (IsMatch): the points sorted along the axis on which they spread most, each paired with
// those that follow it closer than tol on that axis. visit answers whether to go on; false when
// it stops or when the points crowd so that the pairs would cost more than a few per point (the
// caller then takes the general way).
template <class Visit>
bool ForNearPairs(std::vector<V3> const& pts, double tol, Visit visit) {
    int const m = static_cast<int>(pts.size());
    if (m == 0) return true;
    V3 lo = pts[0];
    V3 hi = lo;
    for (V3 const& p : pts)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p[c]);
            hi[c] = std::max(hi[c], p[c]);
        }
    int ax = 0;
    for (int c = 1; c < 3; ++c)
        if (hi[c] - lo[c] > hi[ax] - lo[ax]) ax = c;
    // (coordinate, index) pairs, ordered by both: the sort reads each pair where it lies.
    std::vector<std::pair<double, int>> order(m);
    for (int k = 0; k < m; ++k) order[k] = {pts[k][ax], k};
    std::sort(order.begin(), order.end(), [](auto const& a, auto const& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    constexpr long long kTriesPerPoint = 16;
    long long tries = 0;
    for (int u = 0; u < m; ++u) {
        double const a = order[u].first;
        for (int w = u + 1; w < m; ++w) {
            // IsMatch compares each coordinate's difference with tol: past this, no later point
            // can meet a.
            if (!(std::abs(a - order[w].first) < tol)) break;
            if (++tries > kTriesPerPoint * m) return false;
            int const i = order[u].second, k = order[w].second;
            if (!visit(std::min(i, k), std::max(i, k))) return false;
        }
    }
    return true;
}

// Whether every end meets (IsMatch within tol) exactly the end joined to it and no other, the
// start and end of one segment included.
bool OnlyJointsMeet(std::vector<LoopEnd> const& ends, int ns, double tol) {
    int const m = static_cast<int>(ends.size());
    std::vector<V3> pts(m);
    for (int k = 0; k < m; ++k) pts[k] = ends[k].p;
    std::vector<unsigned char> met(m, 0);
    bool const swept = ForNearPairs(pts, tol, [&](int a, int b) {
        if (!IsMatch(pts[a], pts[b], tol)) return true;
        return IsJoint(ends[a], ends[b], ns) && ++met[a] == 1 && ++met[b] == 1;
    });
    if (!swept) return false;
    for (int k = 0; k < m; ++k)
        if (met[k] != 1) return false;
    return true;
}

} // namespace

bool CurGroup::JoinKeepsLoop(double tol) const {
    if (work.CurCount() != 1 || work.m_curs[0] == nullptr) return false;
    Cur const& only = *work.m_curs[0];
    int const ns = only.SegCount();
    // Two segments over the same two points make a loop point, which the join splits.
    if (!only.IsIhClosedLocked() || ns < 3) return false;
    Points<double> const& store = work.m_pnts;
    int const stored = store.Length();
    std::vector<unsigned char> used(stored, 0);
    std::vector<V3> joints(ns);
    for (int k = 0; k < ns; ++k) {
        BSeg const* s = only.Seg()[k];
        BSeg const* prev = only.Seg()[(k + ns - 1) % ns];
        if (s == nullptr || prev == nullptr || s->Count() != 2 || prev->Count() != 2) return false;
        int const p = s->Pnt(0);
        // Each joint one stored point, shared by the segments on either side, none twice.
        if (p < 0 || p >= stored || prev->Pnt(1) != p || used[p] != 0) return false;
        used[p] = 1;
        joints[k] = store.m_pnts[p].m_pos;
        if (!IsFinite(joints[k])) return false;
    }
    // No two joints within tol: the merge of coincident points finds nothing to weld.
    return ForNearPairs(joints, tol,
                        [&](int a, int b) { return !IsMatch(joints[a], joints[b], tol); });
}

bool CurGroup::AllocSimpleLoop(double tol) {
    Cur const& only = *work.m_curs[0];
    int const ns = only.SegCount();
    if (!only.IsIhClosedLocked() || ns < 2) return false;
    Points<double> const& store = work.m_pnts;
    std::vector<LoopEnd> ends(2 * static_cast<size_t>(ns));
    for (int k = 0; k < ns; ++k) {
        BSeg const* s = only.Seg()[k];
        // A periodic segment's ends are not its first and last control points.
        if (s == nullptr || s->Count() < 2 || s->m_closed) return false;
        ends[2 * k] = {CpPos(*s, 0, store), k, 0};
        ends[2 * k + 1] = {CpPos(*s, s->Count() - 1, store), k, 1};
        for (int e = 0; e < 2; ++e)
            if (!IsFinite(ends[2 * k + e].p)) return false;
    }
    if (!OnlyJointsMeet(ends, ns, tol)) return false;

    // The single-segment curves the explosion would make of segments s (the first segment keeps
    // the curve itself, shortened; the others are new curves with copied points), for the ends
    // at which the walks start.
    Curs pieces(work.m_pnts);
    auto piece = [&](int s) -> Cur const& {
        if (s == 0) {
            auto* c = new Cur(work.m_pnts, only.m_sketch, only.m_srcElem);
            c->CopyElem(only, false);
            c->MoveSegBB(only.Seg()[0]->Clone(), 1);
            c->RefreshBoxRecur();
            pieces.m_curs.m_items = MoveItemToCont(pieces.m_curs.m_items, pieces.m_curs.m_count,
                                                   pieces.m_curs.m_capacity, c, 2);
            return *c;
        }
        int const c = pieces.AddEmptyCur(only.m_sketch, only.m_srcElem, 2);
        pieces.AddCurSeg(c, work, 0, s, false, 1);
        pieces.m_curs[c]->RefreshBoxRecur();
        return *pieces.m_curs[c];
    };

    // The outline's start as findStartSegPnt finds it: the end of greatest first in-plane
    // coordinate (the first in order), then of it and the end on its point the one leaving
    // with the smallest angle.
    int const ax = s_xpaxis[axis];
    int bestK = 0;
    for (int k = 1; k < 2 * ns; ++k)
        if (ends[k].p[ax] > ends[bestK].p[ax]) bestK = k;
    st_CURPNT const best{ends[bestK].seg, ends[bestK].end};
    // The end on best's point, and the end met at the far end of a segment entered at p.
    st_CURPNT const other =
        best.end == 1 ? st_CURPNT{(best.cur + 1) % ns, 0} : st_CURPNT{(best.cur + ns - 1) % ns, 1};
    auto next = [ns](st_CURPNT const& p) {
        return p.end == 0 ? st_CURPNT{(p.cur + 1) % ns, 0} : st_CURPNT{(p.cur + ns - 1) % ns, 1};
    };
    st_CURPNT start = best;
    {
        // Value-initialised, as the records of the search are: no inner direction unless set.
        st_CGCUR rb{};
        st_CGCUR ro{};
        SetEndData(rb, &piece(best.cur), store);
        SetEndData(ro, &piece(other.cur), store);
        double bound = c_2pi;
        for (auto const& [p, r] : {std::pair{best, &rb}, std::pair{other, &ro}}) {
            double const a = StartAngle(*r, p.end);
            if (a < bound) {
                bound = a;
                start = p;
            }
        }
    }
    Cur const& first = *pieces.m_curs[start == best ? 0 : 1];

    // Both walks go round the curve from the start: every end has one other end on its point.
    outline.AddEmptyCur(only.m_sketch, -1, 1);
    st_CURPNT at = start;
    for (int k = 0; k < ns; ++k, at = next(at))
        outline.AddCurSeg(0, work, 0, at.cur, at.end == 1, 2 * ns);
    outline.m_curs[0]->LockCurve();

    int const loop = innerLoops.AddCurEx(innerLoops.m_pnts, first, 4);
    if (start.end == 1) innerLoops.m_curs[loop]->Reverse();
    at = next(start);
    for (int k = 1; k < ns; ++k, at = next(at))
        innerLoops.AddCurSeg(loop, work, 0, at.cur, at.end == 1, std::max(4, k));
    innerLoops.m_curs[loop]->LockCurve();
    return true;
}
