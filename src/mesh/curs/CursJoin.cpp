// Curs: joining, exploding, connecting and reducing curves in place.

#include "base/ArrayCompare.h"
#include "base/BRay.h"
#include "base/ContainerAlgo.h"
#include "base/PairObj.h"
#include "mesh/curs/CurPnt.h"
#include "mesh/curs/CurTopo.h"
#include "mesh/curs/Curs.h"

#include <cmath>
#include <limits>

namespace {

using BSeg = BaseSegment<double>;
using V3 = Vec3<double>;
using EndPair = PairObj<BRay<double>, CurPick<double>>;

using curs_pnt::CpPos;
using curs_pnt::IsMatch;

bool IsZero(V3 const& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// The unit direction of the nearest line of non-zero length at or before segment k (going
// round a closed curve, at most once); zero when a segment that is not a line or the start of
// an open curve comes first.
V3 LineDirBefore(Container<BSeg> const& segs, int k, bool closed, Points<double> const& store) {
    int const ns = segs.Length();
    for (int step = 0; step < ns; ++step) {
        int j = k - step;
        if (j < 0) {
            if (!closed) break;
            j += ns;
        }
        BSeg const* s = segs[j];
        if (s == nullptr || s->Count() != 2) break;
        V3 const d = (CpPos(*s, 1, store) - CpPos(*s, 0, store)).Unit();
        if (!IsZero(d)) return d;
    }
    return V3(0, 0, 0);
}

// The stored-point indices of all control points of a segment, in order.
void SegPnts(BSeg const& s, DynamicArray<int>& out) {
    out.Reset();
    int const n = s.Count();
    for (int k = 0; k < n; ++k) out.Add(s.Pnt(k), n);
}

// Destroys curve i of the list and leaves its slot empty.
void DropCur(Container<Cur>& curs, int i) {
    delete curs[i];
    curs[i] = nullptr;
}

// Drops the empty slots, keeping the order of the rest.
void Compact(Container<Cur>& curs) {
    int kept = 0;
    for (int j = 0; j < curs.m_count; ++j)
        if (curs.m_items[j] != nullptr) curs.m_items[kept++] = curs.m_items[j];
    curs.m_count = kept;
}

} // namespace

// ---- Join
// -----------------------------------------------------------------------------------------

int Curs::Join(double tol) {
    int const n = CurCount();
    if (n <= 0) return 0;
    DynamicArray<unsigned char> changed(n);
    for (int i = 0; i < n; ++i) changed[i] = 0;
    bool any = false;
    auto mark = [&](int i) {
        any = true;
        if (i >= 0 && i < n) changed[i] = 1;
    };

    // Coincident control points become one stored point: inside each curve, then between
    // curves, the earlier curve's point winning.
    for (int i = 0; i < n; ++i)
        if (m_curs[i] != nullptr && m_curs[i]->MergeCurPnts(tol)) mark(i);
    for (int i = 0; i + 1 < n; ++i) {
        if (m_curs[i] == nullptr) continue;
        for (int k = i + 1; k < n; ++k)
            if (m_curs[k] != nullptr && m_curs[k]->MergeCurPnts(*m_curs[i], tol)) mark(k);
    }

    // Segments collapsed onto one stored point go; a curve left without segments goes too.
    for (int i = 0; i < n; ++i) {
        Cur* const c = m_curs[i];
        if (c == nullptr || !c->DelSingularSegLeg()) continue;
        mark(i);
        if (c->SegCount() == 0)
            DropCur(m_curs, i);
        else
            c->RefreshBoxRecur();
    }

    CurTopo<Cur, BSeg> topo(m_curs, m_pnts.Length());

    // Curves are split where their path breaks: at joints that are not shared, and at loop and
    // branch points. Only the curves present now are visited.
    int const before = CurCount();
    for (int i = 0; i < before; ++i) {
        if (m_curs[i] == nullptr) continue;
        DynamicArray<Interval> paths;
        if (!topo.CalculatePaths(paths, i)) continue;
        topo.RemoveCur(i, false);
        DynamicArray<int> made;
        m_curs[i]->ExcludeSegments(m_pnts, m_curs, made, paths);
        for (int k = 0; k < made.Length(); ++k) {
            topo.AddCur(made[k]);
            topo.RefreshCurPntsFlag(made[k]);
        }
        DropCur(m_curs, i);
        mark(i);
    }

    // One-segment curves over the same stored points (either direction): the later one goes.
    DynamicArray<int> pj;
    DynamicArray<int> pk;
    for (int j = 0; j + 1 < CurCount(); ++j) {
        Cur const* const cj = m_curs[j];
        if (cj == nullptr || cj->SegCount() != 1 || cj->Seg()[0] == nullptr) continue;
        SegPnts(*cj->Seg()[0], pj);
        for (int k = j + 1; k < CurCount(); ++k) {
            Cur const* const ck = m_curs[k];
            if (ck == nullptr || ck->SegCount() != 1 || ck->Seg()[0] == nullptr) continue;
            SegPnts(*ck->Seg()[0], pk);
            if (!IsEqualOpArray(pj, pk) && !IsEqualOpArrayRev(pj, pk)) continue;
            topo.RemoveCur(k, true);
            DropCur(m_curs, k);
            mark(k);
            break;
        }
    }

    // Curves whose ends meet pairwise are chained in one ascending pass over the points: every
    // chaining refreshes the kinds at the far ends of the new curve, and a point already passed
    // cannot become a two-curve point again.
    int const pointCount = topo.m_ends.Length();
    for (int p = 0; p < pointCount; ++p) {
        if (topo.m_kinds[p] != e_PntCurTwoCur) continue;
        DynamicArray<CSP> const* ends = topo.m_ends[p];
        if (ends == nullptr || ends->Length() != 2) continue;
        CSP const c1 = (*ends)[0];
        CSP const c2 = (*ends)[1];
        if (c1.m_cur == c2.m_cur || c1.m_cur < 0 || c2.m_cur < 0 || c1.m_cur >= CurCount() ||
            c2.m_cur >= CurCount() || m_curs[c1.m_cur] == nullptr || m_curs[c2.m_cur] == nullptr)
            continue;
        topo.RemoveCur(c1.m_cur, false);
        topo.RemoveCur(c2.m_cur, false);
        int const made = m_curs[c1.m_cur]->JoinCurveExclude(m_pnts, m_curs, *m_curs[c2.m_cur], c1,
                                                            c2, CurCount());
        if (made < 0) {
            // Cannot happen for a consistent topology; put the curves back as they were.
            topo.AddCur(c1.m_cur);
            topo.AddCur(c2.m_cur);
            topo.RefreshPntFlag(p);
            continue;
        }
        DropCur(m_curs, c1.m_cur);
        DropCur(m_curs, c2.m_cur);
        mark(c1.m_cur);
        mark(c2.m_cur);
        topo.AddCur(made);
        topo.RefreshCurPntsFlag(made);
    }

    if (!any) return 0;
    Compact(m_curs);
    for (int i = 0; i < CurCount(); ++i) m_curs[i]->RefreshClosed();
    int count = 0;
    for (int i = 0; i < n; ++i) count += changed[i];
    return count;
}

// ---- Exploding ----------------------------------------------------------------------------------

int Curs::ExplodeCurs(bool unshare) {
    int const n = CurCount();
    int total = 0;
    for (int i = 0; i < n; ++i)
        if (m_curs[i] != nullptr) total += m_curs[i]->SegCount();
    if (total <= 0) total = 1;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (m_curs[i] == nullptr) continue;
        int const ns = m_curs[i]->SegCount();
        if (ns >= 2) {
            for (int s = 1; s < ns; ++s) {
                int const c = AddEmptyCur(m_curs[i]->m_sketch, m_curs[i]->m_srcElem, total);
                AddCurSeg(c, *this, i, s, false, 1);
                m_curs[c]->RefreshBoxRecur();
            }
            Cur& cur = *m_curs[i];
            for (int s = ns - 1; s >= 1; --s) cur.SegM().DeleteLast();
            cur.m_closed = false;
            cur.RefreshBoxRecur();
            ++count;
        } else if (ns == 1 && unshare) {
            Cur& cur = *m_curs[i];
            bool const closed = cur.m_closed;
            cur.ClearPnt();
            cur.m_closed = closed;
            BSeg::RefreshNoPntCur(m_pnts, cur.SegM(), closed);
        }
    }
    return count;
}

int Curs::ExplodeCurve(Curs& out, int cur) const {
    if (cur < 0 || cur >= CurCount() || m_curs[cur] == nullptr) return 0;
    Cur const& src = *m_curs[cur];
    int const ns = src.SegCount();
    int count = 0;
    for (int s = 0; s < ns; ++s) {
        int const c = out.AddEmptyCur(src.m_sketch, src.m_srcElem, ns);
        if (out.AddCurSeg(c, *this, cur, s, false, 1) < 0) {
            // Nothing to copy: no empty curve is left behind.
            out.m_curs.DeleteLast();
            continue;
        }
        out.m_curs[c]->RefreshBoxRecur();
        ++count;
    }
    return count;
}

// ---- Connecting ---------------------------------------------------------------------------------

void Curs::Connect2Curs(int a, int b, int sketch, e_PAxis axis) {
    if (a < 0 || b < 0 || a >= CurCount() || b >= CurCount()) return;
    if (m_curs[a] == nullptr || m_curs[b] == nullptr) return;
    auto ends = [](Cur const& c, V3& s, V3& e) {
        int const ns = c.SegCount();
        if (ns <= 0 || c.Seg()[0] == nullptr || c.Seg()[ns - 1] == nullptr) return false;
        c.Seg()[0]->CalcPnt(s, c.Seg()[0]->StartT());
        c.Seg()[ns - 1]->CalcPnt(e, c.Seg()[ns - 1]->EndT());
        return true;
    };
    if (!m_curs[a]->m_closed && !m_curs[b]->m_closed) {
        V3 sa, ea, sb, eb;
        if (!ends(*m_curs[a], sa, ea) || !ends(*m_curs[b], sb, eb)) return;
        AddLine(ea, eb, sketch, 2);
        AddLine(sa, sb, sketch, 2);
        return;
    }
    auto closeAtCorner = [&](int i) {
        Cur& c = *m_curs[i];
        int const ns = c.SegCount();
        if (c.m_closed || ns <= 0 || c.Seg()[0] == nullptr || c.Seg()[ns - 1] == nullptr) return;
        BRay<double> start;
        c.Seg()[0]->CalcTan(start, c.Seg()[0]->StartT());
        BRay<double> end;
        c.CalcEndTan(end);
        end.direction = end.direction * -1.0;
        V3 corner;
        if (!start.IntersectRayRayAxis(corner, end, axis)) return;
        int const p = m_pnts.AddPoint(corner, 16);
        c.ExtendCurve(p, true, true);
        c.RefreshClosed();
    };
    closeAtCorner(a);
    if (b != a) closeAtCorner(b);
}

void Curs::ConnectCurs(DynamicArray<int>& added, int sketch, double tol) {
    if (CurCount() <= 0) return;
    Container<EndPair> ends;
    CalculateUnconnectedEnds(ends, tol);
    int const m = ends.Length();
    if (m <= 0) return;
    DynamicArray<unsigned char> used(m);
    for (int k = 0; k < m; ++k) used[k] = 0;
    auto onSameSeg = [&](int x, int y) {
        CurPick<double> const& px = ends[x]->m_b;
        CurPick<double> const& py = ends[y]->m_b;
        return px.m_item == py.m_item && px.m_edg == py.m_edg;
    };
    auto dist = [&](int x, int y) { return ends[x]->m_a.origin.Dist(ends[y]->m_a.origin); };
    // The nearest end to x that is free and not on x's segment; best/bestD seed the search.
    auto nearest = [&](int x, int best, double bestD) {
        for (int y = 0; y < m; ++y) {
            if (y == x || used[y] || onSameSeg(x, y)) continue;
            double const d = dist(x, y);
            if (d < bestD) {
                bestD = d;
                best = y;
            }
        }
        return best;
    };
    for (int e = 0; e < m; ++e) {
        if (used[e]) continue;
        int const c = nearest(e, -1, std::numeric_limits<double>::infinity());
        if (c < 0) continue;
        double const d = dist(e, c);
        if (d < tol) {
            CurPick<double> const& pe = ends[e]->m_b;
            CurPick<double> const& pc = ends[c]->m_b;
            Cur* const ce = m_curs[pe.m_item];
            Cur const* const cc = m_curs[pc.m_item];
            if (ce != nullptr && cc != nullptr && pc.m_edg >= 0 && pc.m_edg < cc->SegCount() &&
                cc->Seg()[pc.m_edg] != nullptr) {
                int const target = cc->Seg()[pc.m_edg]->Pnt(pc.m_edgPnt);
                bool const atStart = pe.m_edg == 0 && pe.m_edgPnt == 0;
                ce->ExtendCurve(target, atStart, !atStart);
            }
            used[e] = 1;
            used[c] = 1;
            continue;
        }
        int const f = nearest(c, e, d);
        used[f] = 1;
        used[c] = 1;
        int const line = AddLine(ends[f]->m_a.origin, ends[c]->m_a.origin, sketch, m);
        if (line >= 0) added.Add(line, m);
    }
}

// ---- Reducing -----------------------------------------------------------------------------------

void Curs::ReduceLines(Curs& out, DynamicArray<int>& replaced, double angleTol) {
    int const n = CurCount();
    DynamicArray<unsigned char> removable;
    for (int i = 0; i < n; ++i) {
        if (m_curs[i] == nullptr) continue;
        int const ns = m_curs[i]->SegCount();
        if (ns < 2) continue;
        bool const closed = m_curs[i]->m_closed;
        {
            Container<BSeg> const& segs = m_curs[i]->Seg();
            removable.ReAlloc(ns);
            bool anyRemovable = false;
            for (int k = 0; k < ns; ++k) {
                removable[k] = 0;
                if (!closed && k == ns - 1) continue;
                BSeg const* s0 = segs[k];
                BSeg const* s1 = segs[(k + 1) % ns];
                if (s0 == nullptr || s1 == nullptr || s0->Count() != 2 || s1->Count() != 2)
                    continue;
                V3 const a = CpPos(*s0, 0, m_pnts);
                V3 const b = CpPos(*s1, 0, m_pnts);
                V3 const c = CpPos(*s1, 1, m_pnts);
                V3 d1 = (b - a).Unit();
                V3 const d2 = (c - b).Unit();
                // A zero-length line counts as collinear, but the line after it is compared
                // with the last line of length before it: two lines meeting at a corner through
                // a zero-length line are not merged into a diagonal.
                if (IsZero(d1) && !IsZero(d2)) d1 = LineDirBefore(segs, k, closed, m_pnts);
                if (IsZero(d1) || d1.Angle(d2) < angleTol) {
                    removable[k] = 1;
                    anyRemovable = true;
                }
            }
            if (!anyRemovable) continue;
        }
        int start = 0;
        if (closed)
            for (int k = 0; k < ns; ++k)
                if (!removable[(k + ns - 1) % ns]) {
                    start = k;
                    break;
                }
        int const c = out.AddEmptyCur(m_curs[i]->m_sketch, -1, n);
        int run = start;
        for (int w = 0; w < ns; ++w) {
            int const k = (start + w) % ns;
            if (removable[k]) continue;
            // m_curs[i] is read afresh: appending to out may move this set's list (out may be
            // this set).
            Container<BSeg> const& segs = m_curs[i]->Seg();
            if (run == k) {
                out.AddCurSeg(c, *this, i, k, false, ns);
            } else if (segs[run] != nullptr && segs[k] != nullptr) {
                V3 const p0 = CpPos(*segs[run], 0, m_pnts);
                V3 const p1 = CpPos(*segs[k], segs[k]->Count() - 1, m_pnts);
                out.AddLineSeg(c, p0, p1, ns);
            }
            run = (k + 1) % ns;
        }
        if (closed) out.m_curs[c]->LockCurve();
        out.m_curs[c]->RefreshBoxRecur();
        replaced.Add(i, n);
    }
}

void Curs::ReduceLines(double /*unused*/) {
    DynamicArray<int> list;
    ReduceLines(*this, list, 0.001);
    if (list.Length() > 0) m_curs.Delete(list);
}

void Curs::DeleteShortCurs(double tol) {
    int i = 0;
    while (i < CurCount()) {
        Cur const* const c = m_curs[i];
        bool drop = false;
        if (c != nullptr && c->SegCount() == 1) {
            BSeg const* s = c->Seg()[0];
            int const cnt = s != nullptr ? s->Count() : 0;
            if (cnt < 2) {
                drop = true;
            } else if (cnt == 2) {
                drop = IsMatch(CpPos(*s, 0, m_pnts), CpPos(*s, 1, m_pnts), tol);
            } else {
                drop = IsMatch(CpPos(*s, 0, m_pnts), CpPos(*s, 1, m_pnts), tol) ||
                       IsMatch(CpPos(*s, cnt - 2, m_pnts), CpPos(*s, cnt - 1, m_pnts), tol);
            }
        }
        if (drop)
            m_curs.DeleteFast(i);
        else
            ++i;
    }
}

bool Curs::FixNumErrCurs(double /*a*/, double /*b*/) {
    return false;
}
