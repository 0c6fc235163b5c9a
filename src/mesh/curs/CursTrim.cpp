// Pick-driven edits of one curve of a set: trimming the piece under a pick between the
// crossings, extending a picked end to the nearest crossing, and removing picked segments.

#include "mesh/curs/Curs.h"

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/elem/Remap.h"

#include <cmath>
#include <vector>

namespace {

using BSeg = BaseSegment<double>;
using V3 = Vec3<double>;

// The curve and segment a pick names, or nulls when it names none of the set.
struct Named {
    Cur* cur = nullptr;
    BSeg* seg = nullptr;
};

Named NamedBy(Container<Cur> const& curs, int c, int s) {
    Named r;
    if (c < 0 || c >= curs.Length() || curs[c] == nullptr) return r;
    Cur* const cur = curs[c];
    if (s < 0 || s >= cur->SegCount() || cur->Seg()[s] == nullptr) return r;
    r.cur = cur;
    r.seg = cur->SegM()[s];
    return r;
}

// Takes over a curve into a list; the growth step is at least one.
void Take(Container<Cur>& curs, Cur* cur, int growth) {
    curs.m_items =
        MoveItemToCont(curs.m_items, curs.m_count, curs.m_capacity, cur, growth > 0 ? growth : 1);
}

// Drops the empty slots, keeping the order of the rest.
void TrimCompact(Container<Cur>& curs) {
    int kept = 0;
    for (int j = 0; j < curs.m_count; ++j)
        if (curs.m_items[j] != nullptr) curs.m_items[kept++] = curs.m_items[j];
    curs.m_count = kept;
}

// Whether a and b coincide within tol on every axis (strictly).
bool Match(V3 const& a, V3 const& b, double tol) {
    return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

// Start and end point of a whole curve; false without a segment.
bool CurEnds(Cur const& c, V3& start, V3& end) {
    int const n = c.SegCount();
    if (n <= 0 || c.Seg()[0] == nullptr || c.Seg()[n - 1] == nullptr) return false;
    BSeg const& first = *c.Seg()[0];
    BSeg const& last = *c.Seg()[n - 1];
    first.CalcPnt(start, first.StartT());
    last.CalcPnt(end, last.EndT());
    return true;
}

// Whether a piece segment cut from the picked segment lies under the pick. A line keeps the
// range 0 to 1 whatever part of the line it is, so a line piece is judged by where the pick's
// point lies along it; any other kind keeps its sub-range of the parameter.
bool UnderPick(BSeg const& piece, bool line, V3 const& at, double t) {
    if (!line) return piece.StartT() <= t && t <= piece.EndT();
    V3 a;
    V3 b;
    piece.CalcPnt(a, piece.StartT());
    piece.CalcPnt(b, piece.EndT());
    V3 const d = b - a;
    double const dd = d.Dot(d);
    if (!(dd > 0.0)) return false; // a collapsed piece holds no part of the line
    double const u = (at - a).Dot(d) / dd;
    // The pick's point is evaluated on the whole line, the piece's ends on the cut records:
    // allow for their rounding, so that a pick on a cut still takes both sides.
    double const slack = 1e-12;
    return u >= -slack && u <= 1.0 + slack;
}

} // namespace

// ---- Trim ------------------------------------------------------------------------------------

void Curs::Trim(Curs& out, CurPick<double> const& pick, e_PAxis axis, double tol) {
    Named const p = NamedBy(m_curs, pick.m_item, pick.m_edg);
    // Without a parameter nothing tells which piece lies under the pick.
    if (p.cur == nullptr || !pick.IsEdgT() || !std::isfinite(pick.m_edgT)) return;
    if (&out == this) return; // the pieces are built from this set while out receives them
    Cur& picked = *p.cur;
    picked.SetSegId123(0);
    int const pickedId = p.seg->m_id;
    double const t = pick.m_edgT;
    bool const line = p.seg->SegType() == e_SegLine;
    V3 at;
    p.seg->CalcPnt(at, t);

    Container<Index> tokens; // the shared index tokens of the crossings, alive until ResetCuts
    int const n = m_curs.Length();
    for (int j = 0; j < n; ++j)
        if (m_curs[j] != nullptr) m_curs[j]->CutCurveBB(tokens, picked, axis, tol);

    // The pieces go to a set over out's store first, so that joining them leaves the curves
    // out held before untouched.
    Curs pieces(out.m_pnts);
    {
        Remap<double> remap(out.m_pnts, m_pnts, e_RemapCopyAll);
        picked.DivideFromCuts(remap, pieces.m_curs, f_CutCurSplit, tol);
    }
    int const np = pieces.m_curs.Length();
    for (int k = 0; k < np; ++k) {
        Cur* const piece = pieces.m_curs[k];
        if (piece == nullptr) continue;
        bool drop = false;
        for (int l = 0; l < piece->SegCount() && !drop; ++l) {
            BSeg const* s = piece->Seg()[l];
            drop = s != nullptr && s->m_id == pickedId && UnderPick(*s, line, at, t);
        }
        if (drop) {
            delete piece;
            pieces.m_curs[k] = nullptr;
        }
    }
    TrimCompact(pieces.m_curs);
    pieces.Join(tol);
    TrimCompact(pieces.m_curs);
    int const kept = pieces.m_curs.Length();
    for (int k = 0; k < kept; ++k) {
        Cur* const piece = pieces.m_curs[k];
        pieces.m_curs[k] = nullptr;
        if (piece != nullptr) Take(out.m_curs, piece, kept);
    }
    pieces.m_curs.m_count = 0;
    ResetCuts();
}

// ---- Extend ----------------------------------------------------------------------------------

bool Curs::Extend(Curs& out, bool moveEnd, CurPick<double> const& pick, CSys<double> const& cs,
                  double tol) {
    if (!pick.IsCurPick()) return false;
    Named const p = NamedBy(m_curs, pick.m_item, pick.m_edg);
    if (p.cur == nullptr) return false;
    // A pick on neither a control point nor a parameter names no end.
    if (!pick.IsEdgPntI() && !pick.IsEdgT()) return false;
    if (&out == this) return false;
    // A closed curve has no free end: moving its seam point would bend both its neighbours.
    if (moveEnd && p.cur->m_closed) return false;

    BBox<double> box;
    CalcBox(box);
    if (!box.valid || !(box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z))
        return false;
    V3 const centre = (box.min + box.max) * 0.5;
    double const reach = 2.0 * (centre - box.min).Length();

    bool start = false;
    if (IsSegStartPick(pick))
        start = true;
    else if (!IsSegEndPick(pick))
        return false;
    BRay<double> ray;
    p.seg->CalcTan(ray, start ? e_TanStartRev : e_TanEnd);

    // Declared first so that the tokens outlive every cut record that refers to them.
    Container<Index> tokens;
    Curs line;
    int const li = line.AddLine(ray.origin, ray.origin + ray.direction * reach, p.cur->m_sketch, 1);
    if (li < 0 || line.m_curs[li] == nullptr) return false;

    V3 const k = cs.k;
    double const ax = std::abs(k.x);
    double const ay = std::abs(k.y);
    double const az = std::abs(k.z);
    e_PAxis axis = e_PAxisPosZ;
    if (ax > ay && ax > az)
        axis = e_PAxisPosX;
    else if (ay >= ax && ay > az)
        axis = e_PAxisPosY;

    Cur& ext = *line.m_curs[li];
    int const n = m_curs.Length();
    for (int j = 0; j < n; ++j)
        if (m_curs[j] != nullptr) ext.CutCurveBB(tokens, *m_curs[j], axis, tol);
    ResetCuts();
    Curs pieces;
    line.DivideCutCurs(pieces, false, f_CutCurSplit, tol);

    // A crossing at the ray's origin (the picked curve itself) may leave a piece of no length;
    // it is neither an extension nor a sign of a crossing.
    int const np = pieces.m_curs.Length();
    std::vector<int> real;
    for (int q = 0; q < np; ++q) {
        Cur const* c = pieces.m_curs[q];
        V3 a;
        V3 b;
        if (c == nullptr || !CurEnds(*c, a, b)) continue;
        if (Match(a, b, tol)) continue;
        real.push_back(q);
    }
    if (real.size() < 2) return false;

    if (!moveEnd) {
        Remap<double> remap(out.m_pnts, pieces.m_pnts, e_RemapCopyAll);
        out.AddCurEx(remap, *pieces.m_curs[real[0]], 1);
        return true;
    }

    int ci;
    {
        Remap<double> remap(out.m_pnts, m_pnts, e_RemapCopyAll);
        ci = out.AddCurEx(remap, *p.cur, 1);
    }
    Cur& copy = *out.m_curs[ci];
    int const ns = copy.SegCount();
    BSeg const* endSeg = start ? copy.Seg()[0] : copy.Seg()[ns - 1];
    if (endSeg == nullptr || endSeg->Count() <= 0) return false;
    int const b = start ? endSeg->Pnt(0) : endSeg->Pnt(endSeg->Count() - 1);
    if (b < 0 || b >= out.m_pnts.Length()) return false;
    for (int q = 0; q + 1 < np; ++q) {
        Cur const* c = pieces.m_curs[q];
        V3 a;
        V3 e;
        if (c == nullptr || !CurEnds(*c, a, e)) continue;
        if (Match(a, e, tol)) continue;
        if (!Match(out.m_pnts.m_pnts[b].m_pos, a, tol)) continue;
        out.m_pnts.m_pnts[b].m_pos = e;
        out.m_pnts.m_pnts[b].m_status = Pnt<double>::c_moved;
        out.RefreshP();
        return true;
    }
    return false;
}

// ---- Removing picked segments ----------------------------------------------------------------

void Curs::RemoveUsedPicks(Curs& out, DynamicArray<int>& replaced,
                           Container<GeomPick<double>>& picks) {
    int const n = m_curs.Length();
    if (n <= 0 || &out == this) return;
    std::vector<std::vector<char>> used(static_cast<size_t>(n));
    for (int i = 0; i < picks.Length(); ++i) {
        GeomPick<double> const* g = picks[i];
        if (g == nullptr || !g->IsCurPick() || !g->IsCurSegI()) continue;
        Named const p = NamedBy(m_curs, g->ItemI(), g->EdgI());
        if (p.cur == nullptr) continue;
        std::vector<char>& marks = used[static_cast<size_t>(g->ItemI())];
        if (marks.empty()) marks.assign(static_cast<size_t>(p.cur->SegCount()), 0);
        marks[static_cast<size_t>(g->EdgI())] = 1;
    }
    Remap<double> remap(out.m_pnts, m_pnts, e_RemapCopyAll);
    for (int c = 0; c < n; ++c) {
        std::vector<char> const& marks = used[static_cast<size_t>(c)];
        if (marks.empty() || m_curs[c] == nullptr) continue;
        Cur const& src = *m_curs[c];
        replaced.Add(c, n);
        int const ns = src.SegCount() < static_cast<int>(marks.size())
                           ? src.SegCount()
                           : static_cast<int>(marks.size());
        for (int s = 0; s < ns; ++s) {
            if (marks[static_cast<size_t>(s)] != 0 || src.Seg()[s] == nullptr) continue;
            // Built over this set's store, then mapped into out's store.
            auto* piece = new Cur(m_pnts, src.m_sketch, src.m_srcElem);
            piece->AddExCurSeg(src, s, 1);
            Cur* const copy = static_cast<Cur*>(piece->CloneDirtyPnt(out.m_pnts));
            delete piece;
            copy->m_srcElem = src.m_srcElem;
            copy->m_sketch = src.m_sketch;
            Take(out.m_curs, copy, ns);
            copy->RemapPntLegacy(remap);
        }
    }
}

void Curs::RemoveCurveSegment(int, int, double) {}
