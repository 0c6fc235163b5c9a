/*
 * Builds editable copies of picked curves in a target point store, applies position or weight
 * drags to them, draws the result against the sources and finally writes the copies out as
 * replacements. The set constructor finds or creates one copy per picked curve and hands it each
 * pick in turn, so later picks see what earlier ones changed. Applied picks and the control points
 * they moved are recorded per copy. The drawing code reads only those records, taking old geometry
 * from the source and new geometry from the copy. Writing comes last and needs the sources still
 * alive, since the elements to remove are read from them.
 */
#include "mesh/curs/DragCurs.h"

#include "base/DynamicString.h"
#include "base/StaticArray.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/Elements.h"

#include <cmath>

namespace {

using V3 = Vec3<double>;
using BSeg = BaseSegment<double>;

constexpr unsigned c_cross_px = 4;       // size of the reference crosses, pixels
constexpr int c_text_px = 30;            // offset of the weight text from its control point
constexpr int c_text_room = 64;          // longest weight text
constexpr e_Col c_col_src = e_ColHelper; // the source geometry before the drag
constexpr e_Col c_col_pick = e_ColTool;  // picks, moved points, the guide's foot and text

// Appends an item, which may be null, and stores the returned array back because growing can
// replace it. A step of 0 or less becomes 1.
template <class T>
void Append(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

bool HasPnt(Points<double> const& pts, int p) {
    return p >= 0 && p < pts.Length();
}

// Segment s of the curve, or null.
BSeg const* SegAt(NurbsCurve<double> const& c, int s) {
    if (s < 0 || s >= c.SegCount()) return nullptr;
    return c.Seg()[s];
}

BSeg* SegAtM(NurbsCurve<double>& c, int s) {
    if (s < 0 || s >= c.SegCount()) return nullptr;
    return c.SegM()[s];
}

// NaN, infinity, zero and negative numbers all fail, so 0.5 passes while 0 and -1 do not.
bool IsUsableWeight(double w) {
    return std::isfinite(w) && w > 0.0;
}

bool IsUsableParam(double t) {
    return std::isfinite(t);
}

} // namespace

// ---- DragCur ------------------------------------------------------------------------------------

DragCur::DragCur(Remap<double>& map, Cur const& src) : Cur(*map.m_target, -1, -1) {
    Copy(src);
    m_srcElem = -1;
    m_src = &src;
    DirtyPnt();
    RemapPntLegacy(map);
    int const n = src.SegCount();
    // One null slot per source segment makes the list index equal the segment index. A slot stays
    // null until a point of that segment moves.
    for (int s = 0; s < n; ++s) Append(m_movedPnts, static_cast<DynamicArray<int>*>(nullptr), n);
}

DragCur::~DragCur() {
    m_movedPnts.Reset();
    m_picks.Reset();
}

DynamicArray<int> const* DragCur::MovedPnts(int s) const {
    if (s < 0 || s >= m_movedPnts.Length()) return nullptr;
    return m_movedPnts[s];
}

// The list is created on the first move, so a null slot means an untouched segment, which DragPos
// tests. A control point picked twice is listed once.
void DragCur::AddMoved(int s, int cp) {
    if (s < 0 || s >= m_movedPnts.Length()) return;
    if (m_movedPnts[s] == nullptr) m_movedPnts.m_items[s] = new DynamicArray<int>();
    m_movedPnts[s]->AddUnique(cp, 2);
}

// The pick belongs to the caller's container, so a clone is kept for drawing later.
void DragCur::AddPick(CurPick<double> const& pick) {
    Append(m_picks, static_cast<CurPick<double>*>(pick.Clone()), 2);
}

// Only a pick that takes effect is recorded, so a refused one leaves neither a cross nor a dot.
void DragCur::DragPos(Points<double>& pts, CurPick<double> const& pick, V3 const& pos, e_PAxis axis,
                      bool dual) {
    int const s = pick.EdgI();
    BSeg* seg = SegAtM(*this, s);
    if (seg == nullptr || s >= m_movedPnts.Length()) return;
    if (pick.IsCurSegPntI()) {
        int const k = pick.EdgPntI();
        if (k < 0 || k >= seg->Count()) return;
        if (!DragCP(pts, s, k, pos, axis)) return;
        AddMoved(s, k);
        AddPick(pick);
    } else if (pick.IsCurSegT()) {
        // A curve-point pick acts only on a segment with no moved points yet. Of two such picks on
        // one segment the second is ignored, whereas control-point picks add up.
        if (m_movedPnts[s] != nullptr || !IsUsableParam(pick.EdgT())) return;
        StaticArray<int, 0, 2> const cps = seg->DragFootPnt(pos, pick.EdgT(), axis, dual);
        // Copies the control points, as the segment holds them after DragFootPnt, into the point
        // store. Points without a valid store index are skipped here but still recorded as moved
        // by the next loop.
        for (int j = 0; j < cps.m_count; ++j) {
            int const i = cps[j];
            if (i < 0 || i >= seg->Count()) continue;
            int const p = seg->Pnt(i);
            if (!HasPnt(pts, p)) continue;
            V3 c;
            seg->CalcCp(c, i);
            pts.m_pnts[p].Drag(c, axis);
        }
        for (int j = 0; j < cps.m_count; ++j)
            if (cps[j] >= 0 && cps[j] < seg->Count()) AddMoved(s, cps[j]);
        AddPick(pick);
    }
}

// A control-point pick uses w and ignores pos; a curve-point pick does the reverse, and the
// segment chooses which weight to change.
void DragCur::DragWeight(CurPick<double> const& pick, V3 const& pos, double w, e_PAxis axis) {
    int const s = pick.EdgI();
    BSeg* seg = SegAtM(*this, s);
    if (seg == nullptr || s >= m_movedPnts.Length()) return;
    int k = -1;
    if (pick.IsCurSegPntI()) {
        k = pick.EdgPntI();
        // A weight must stay finite and positive: anything else is refused.
        if (k < 0 || k >= seg->Count() || !IsUsableWeight(w)) return;
        seg->ChangeWeight(k, w);
    } else if (pick.IsCurSegT()) {
        if (!IsUsableParam(pick.EdgT())) return;
        // Returns the index of the control point whose weight changed; an index outside the
        // segment means there is nothing to record.
        k = seg->DragFootPntWght(pos, pick.EdgT(), axis);
        if (k < 0 || k >= seg->Count()) return;
    } else {
        return;
    }
    AddMoved(s, k);
    AddPick(pick);
}

// Crosses and spans come from the source, so they stay at the geometry before the drag, while the
// dots come from this copy and follow it.
void DragCur::Draw(BaseViewport<double>& vpt) const {
    if (m_src == nullptr) return;
    for (int j = 0; j < m_picks.Length(); ++j) {
        CurPick<double> const* pick = m_picks[j];
        if (pick == nullptr || !pick->IsEdgI()) continue;
        int const s = pick->EdgI();
        BSeg const* S = SegAt(*m_src, s);
        if (S == nullptr) continue;
        V3 at;
        if (pick->IsCurSegPntI()) {
            if (pick->EdgPntI() < 0 || pick->EdgPntI() >= S->Count()) continue;
            S->CalcCp(at, pick->EdgPntI());
        } else {
            S->CalcPnt(at, pick->EdgT());
        }
        vpt.DRAW_CROSS(at, c_cross_px, c_col_pick);
        DynamicArray<int> const* moved = MovedPnts(s);
        // Straight or two-point segments, and those without moved points, get only the cross.
        if (!S->IsNSEG() || S->Count() == 2 || moved == nullptr) continue;
        BKnot<double> const* knot = S->Knot();
        if (knot == nullptr) continue;
        // Collects the knot spans influenced by the moved points, each once. If two points gave
        // spans 3, 4 and 4, 5, the curve would be drawn over 3, 4 and 5 without repeating 4.
        DynamicArray<int> spans;
        for (int k = 0; k < moved->Length(); ++k) {
            StaticArray<int, 4, 4> sp;
            knot->CalcCpSpans(sp, (*moved)[k]);
            for (int m = 0; m < sp.m_count; ++m) spans.AddUnique(sp[m], 4);
        }
        // Kept within 1 to 1000: the value divides below, and it bounds the lines drawn per span.
        int div = vpt.NurbsDiv();
        if (div < 1) div = 1;
        if (div > 1000) div = 1000;
        for (int k = 0; k < spans.Length(); ++k) {
            int const sp = spans[k];
            // Span sp runs from knot sp to knot sp + 1, so both must exist.
            if (sp < 0 || sp + 1 >= knot->Count()) continue;
            double const t0 = (*knot)[sp];
            double const t1 = (*knot)[sp + 1];
            V3 prev;
            S->CalcPnt(prev, t0);
            for (int m = 1; m <= div; ++m) {
                V3 next;
                // With t0 = 0, t1 = 0.5 and div = 2 the points lie at 0, 0.25 and 0.5, giving two
                // chords.
                S->CalcPnt(next, t0 + (t1 - t0) * double(m) / double(div));
                vpt.DRAW_LINE(prev, next, c_col_src);
                prev = next;
            }
        }
    }
    for (int s = 0; s < m_movedPnts.Length(); ++s) {
        DynamicArray<int> const* moved = m_movedPnts[s];
        BSeg const* seg = SegAt(*this, s);
        if (moved == nullptr || seg == nullptr) continue;
        for (int k = 0; k < moved->Length(); ++k) {
            int const i = (*moved)[k];
            if (i < 0 || i >= seg->Count()) continue;
            V3 c;
            seg->CalcCp(c, i);
            vpt.DRAW_PNT(c, e_BrushSmall, c_col_pick);
        }
    }
}

void DragCur::DrawShift(BaseViewport<double>& vpt, V3 const& pos, e_PAxis axis) const {
    if (m_src == nullptr) return;
    for (int j = 0; j < m_picks.Length(); ++j) {
        CurPick<double> const* pick = m_picks[j];
        if (pick == nullptr || !pick->IsEdgI() || !pick->IsCurSegT()) continue;
        int const s = pick->EdgI();
        DynamicArray<int> const* moved = MovedPnts(s);
        BSeg const* S = SegAt(*m_src, s);
        BSeg const* now = SegAt(*this, s);
        // With two or more moved points no single weight explains the shift, so no guide is drawn.
        if (moved == nullptr || moved->Length() != 1 || S == nullptr || now == nullptr) continue;
        int const k = (*moved)[0];
        if (k < 0 || k >= S->Count() || k >= now->Count()) continue;
        V3 P;
        V3 C;
        S->CalcPnt(P, pick->EdgT());
        S->CalcCp(C, k);
        // Changing one weight of a rational curve slides the curve point along the line through
        // that control point, so the guide follows this direction.
        V3 dir = P - C;
        dir.Normalize();
        BRay<double> const ray(C, dir);
        // g is the distance along the guide from C, which makes F the foot of the drag position on
        // it.
        double const g = ray.ProjPntToRayNorm(pos, axis);
        V3 const F = C + dir * g;
        vpt.DRAW_LINE(pos, F, c_col_src);
        vpt.DRAW_LINE(C, F, c_col_src);
        vpt.DRAW_PNT(F, e_BrushSmall, c_col_pick);
        DynamicString<char> text;
        // The number is the weight after the drag, read from the copy, though it is placed at the
        // source control point.
        text.Printf(c_text_room, "%.*f", vpt.WghtDigits(), now->Weight(k));
        vpt.DRAW_TEXT_RIGHT(C, c_text_px, text.Str(), c_col_pick);
    }
}

// ---- DragCurs -----------------------------------------------------------------------------------

DragCurs::DragCurs(Points<double>& target, Curs const& src,
                   Container<GeomPick<double>> const& picks, V3 const& pos, double weight,
                   e_PAxis axis, bool dual, bool weightMode)
    : Curs(target), m_pos(pos), m_axis(axis), m_weightMode(weightMode) {
    Remap<double> map(target, src.m_pnts, e_RemapCopyAll);
    map.IniCursLeg(src.m_curs, picks);
    int const n = picks.Length();
    for (int j = 0; j < n; ++j) {
        GeomPick<double> const* gp = picks[j];
        if (gp == nullptr || !gp->IsCurPick()) continue;
        int const item = gp->ItemI();
        if (item < 0 || item >= src.m_curs.Length() || src.m_curs[item] == nullptr) continue;
        Cur const& cur = *src.m_curs[item];
        // The copy is found by its source curve (or, for host curves, by their element):
        // program-made curves all carry element -1 and must never share a copy.
        DragCur* copy = nullptr;
        // A further pick on the same curve must reach the existing copy, or its change would end
        // up in a second curve. The cast relies on this set holding only DragCur objects.
        for (int k = 0; k < m_curs.Length() && copy == nullptr; ++k) {
            auto* d = static_cast<DragCur*>(m_curs[k]);
            if (d == nullptr || d->m_src == nullptr) continue;
            if (d->m_src == &cur || (cur.m_srcElem >= 0 && d->m_src->m_srcElem == cur.m_srcElem))
                copy = d;
        }
        if (copy == nullptr) {
            copy = new DragCur(map, cur);
            Append(m_curs, static_cast<Cur*>(copy), n);
        }
        // The cast is valid because IsCurPick was checked above.
        auto const& pick = static_cast<CurPick<double> const&>(*gp);
        if (weightMode)
            copy->DragWeight(pick, pos, weight, axis);
        else
            copy->DragPos(m_pnts, pick, pos, axis, dual);
    }
}

DragCurs::~DragCurs() = default;

DragCur const* DragCurs::DragCurAt(int k) const {
    if (k < 0 || k >= m_curs.Length()) return nullptr;
    return static_cast<DragCur const*>(m_curs[k]);
}

void DragCurs::Draw(BaseViewport<double>& vpt) const {
    for (int k = 0; k < m_curs.Length(); ++k)
        if (DragCur const* d = DragCurAt(k); d != nullptr) d->Draw(vpt);
    // The guides are drawn in a second pass, after the marks of all copies.
    if (!m_weightMode) return;
    for (int k = 0; k < m_curs.Length(); ++k)
        if (DragCur const* d = DragCurAt(k); d != nullptr) d->DrawShift(vpt, m_pos, m_axis);
}

// The element indices are read through m_src because the copies themselves carry -1. Sources with
// a negative element have nothing to remove in the host.
void DragCurs::WriteRemove(Elements& elements) {
    DynamicArray<int> removed;
    for (int k = 0; k < m_curs.Length(); ++k) {
        DragCur const* d = DragCurAt(k);
        if (d != nullptr && d->m_src != nullptr && d->m_src->m_srcElem >= 0)
            removed.AddUnique(d->m_src->m_srcElem, 4);
    }
    // The copies first: they reuse the host points of their sources (moved in place where
    // dragged), which the host keeps only while a live polygon still uses them.
    elements.WriteCurs(m_curs, m_pnts, nullptr);
    elements.Remove(removed);
}
