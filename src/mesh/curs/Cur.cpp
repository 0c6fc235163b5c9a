// Cur: construction, copies, segment appenders, end picks and the legacy cut state.

#include "mesh/curs/Cur.h"

#include "base/BRay.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/NurbsSegment.h"

#include <limits>

// ---- Construction and destruction --------------------------------------------------------------

Cur::Cur(Points<double> const& store, int sketch, int srcElem)
    : NurbsCurve<double>(store), m_sketch(sketch), m_srcElem(srcElem) {}

Cur::Cur(Points<double> const& store, BaseSegment<double>* seg, int sketch)
    : NurbsCurve<double>(store, seg, seg != nullptr && (seg->IsLocked() || seg->m_closed)),
      m_sketch(sketch) {}

Cur::~Cur() {
    // The cut lists point at the segments: they go first.
    m_cut.ResetObj();
}

// ---- Copies ------------------------------------------------------------------------------------

Cur* Cur::Clone(Points<double> const& store) const {
    Cur* const out = new Cur(store, m_sketch, -1);
    out->Copy(*this);
    return out;
}

void Cur::Copy(Element<double> const& src) {
    // NurbsCurve::Copy takes only curves; anything else leaves the curve as it was, colour too.
    if (dynamic_cast<BaseCurve<double> const*>(&src) == nullptr || &src == this) return;
    NurbsCurve<double>::Copy(src);
    m_sketch = src.SketchColor();
}

Cur* Cur::CloneEmpty(Points<double> const& store) const {
    return new Cur(store, m_sketch, m_srcElem);
}

// ---- Logging -----------------------------------------------------------------------------------

void Cur::Log(char const* text, int /*n*/) const {
    Container<BaseSegment<double>> const& segs = Seg();
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k] != nullptr) segs[k]->Log(text, k);
}

// ---- Segments ----------------------------------------------------------------------------------

int Cur::AddCurSeg(DynamicArray<int> const& pnts, DynamicArray<double> const* weights, e_p degree,
                   bool closed, int growth) {
    if (pnts.Length() <= 0) return -1;
    // A weight list shorter than the point list would be read past its end: take weight 1.
    DynamicArray<double> const* const w =
        weights != nullptr && weights->Length() >= pnts.Length() ? weights : nullptr;
    auto* const seg = new NurbsSegment<double>(*m_points, pnts, w, degree, closed);
    int const i = MoveSegBB(seg, growth);
    RefreshClosed();
    return i;
}

int Cur::AddExCurSeg(Cur const& src, int seg, int growth) {
    if (seg < 0 || seg >= src.SegCount() || src.Seg()[seg] == nullptr) return -1;
    int const i = MoveSegBB(src.Seg()[seg]->Clone(), growth);
    RefreshClosed();
    return i;
}

void Cur::AddExCurSeg(Cur const& src) {
    // src may be this very curve: its count is read once, so only the original segments go.
    int const n = src.SegCount();
    for (int k = 0; k < n; ++k) AddExCurSeg(src, k, n);
}

bool Cur::IsCurveLastPntValid() const {
    int const n = SegCount();
    return n > 0 && Seg()[n - 1] != nullptr && Seg()[n - 1]->Count() > 0;
}

// ---- Ends and handles --------------------------------------------------------------------------

void Cur::CalculateEndPick(CurPick<double>& pick, int cur) const {
    int const n = SegCount();
    if (n <= 0 || Seg()[n - 1] == nullptr) return;
    BaseSegment<double> const& s = *Seg()[n - 1];
    pick.m_item = cur;
    pick.m_edg = n - 1;
    pick.m_edgPnt = s.Count() - 1;
    pick.m_edgT = s.EndT();
}

Vec3<double> Cur::CalculateCPDrawPosition(int seg, int cp, double dist) const {
    Vec3<double> out(0.0, 0.0, 0.0);
    if (seg < 0 || seg >= SegCount() || Seg()[seg] == nullptr) return out;
    BaseSegment<double> const& s = *Seg()[seg];
    int const n = s.Count();
    if (cp < 0 || cp >= n) return out;
    s.CalcCp(out, cp);
    Vec3<double> tan(0.0, 0.0, 0.0);
    if (cp == 0) {
        s.CalcTan(tan, s.StartT());
        out = out + tan * dist;
    } else if (cp == n - 1) {
        s.CalcTan(tan, s.EndT());
        out = out - tan * dist;
    }
    return out;
}

// ---- Cut state ---------------------------------------------------------------------------------

void Cur::IniCutCur() {
    if (m_cut.m_obj == nullptr) m_cut.m_obj = new CutState(*this);
}

void Cur::CutCurveBB(Container<Index>& tokens, Cur& other, e_PAxis axis, double tol) {
    IniCutCur();
    other.IniCutCur();
    m_cut.m_obj->CutCurveBB(tokens, *other.m_cut.m_obj, axis, tol);
}

int Cur::ExportCutPoints(VectorArray<Vec3<double>, double>& out, int cur,
                         Container<CurPick<double>>* picks) {
    if (m_cut.m_obj == nullptr) return out.Length();
    Container<CutSegLeg<double>>& slots = m_cut.m_obj->slots;
    for (int j = 0; j < slots.Length(); ++j) {
        CutSegLeg<double> const* const list = slots[j];
        if (list == nullptr) continue;
        int const n = list->cuts.Length();
        for (int r = 0; r < n; ++r) {
            SegCutLeg<double> const* const rec = list->cuts[r];
            if (rec == nullptr) continue;
            if (picks != nullptr) {
                int cp = -1;
                Index* const token = rec->index.GetObj();
                if (token != nullptr) {
                    if (token->m_val < 0) token->m_val = out.Length();
                    cp = token->m_val < -1 ? -1 : token->m_val;
                }
                auto* const pick =
                    new CurPick<double>(cur, j, cp, std::numeric_limits<double>::max());
                picks->m_items =
                    MoveItemToCont(picks->m_items, picks->m_count, picks->m_capacity, pick, n);
            }
            // A record without a position (never made by the cutters) still takes its place in
            // the output, at the segment's point of its parameter, so that indices stay in step.
            Vec3<double> p(0.0, 0.0, 0.0);
            if (rec->pos.m_obj != nullptr)
                p = *rec->pos.m_obj;
            else if (j < SegCount() && Seg()[j] != nullptr)
                Seg()[j]->CalcPnt(p, rec->t);
            out.Add(p, n);
        }
    }
    return out.Length();
}
