// The surface builders of the mesh model: walls between two segments and side walls bridging
// two surfaces. They only append to a surface container over a given point store; nothing here
// writes to the host.

#include "base/BRay.h"
#include "base/Container.h"
#include "geom/elem/Points.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Surf.h"

namespace {

void AppendSurf(Container<Surf>& out, Surf* s) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, s, 1);
}

} // namespace

int Surf::CreateExtrude2Seg(Container<Surf>& out, ::Points<double>& store,
                            BaseSegment<double> const& a, BaseSegment<double> const& b) {
    int const na = a.Count();
    int const nb = b.Count();
    if (na == 2 && nb == 2) {
        // Two straight segments: the flat quad A start, B start, B end, A end.
        int const p[4] = {a.Pnt(0), b.Pnt(0), b.Pnt(1), a.Pnt(1)};
        for (int k = 0; k < 4; ++k)
            if (p[k] < 0 || p[k] >= store.Length()) return -1;
        DynamicArray<int> idx;
        for (int k = 0; k < 4; ++k) idx.Add(p[k], 4);
        auto* f = new FSurf(store);
        f->AllocPolygon(idx);
        AppendSurf(out, f);
        return out.Length() - 1;
    }
    if (na == 2 || nb == 2) return -1;
    // The ruled surface takes A's knot vector for both rows: it runs through B only when B
    // has the same control-point count and knot vector, anything else is refused.
    if (na < 2 || nb != na) return -1;
    BKnot<double> ka;
    BKnot<double> kb;
    a.CalcKnot(ka);
    b.CalcKnot(kb);
    if (!ka.IsEqualKnot(kb)) return -1;
    auto* ns = new NSurf(store);
    ns->Nurbs().Alloc2SegU(a, b);
    if (ns->Nurbs().CountU() != na || ns->Nurbs().CountV() != 2) {
        delete ns;
        return -1;
    }
    ns->Nurbs().RefreshNoPnt(store);
    ns->Nurbs().RefreshBox();
    ns->ReAllocEdgSeg();
    AppendSurf(out, ns);
    return out.Length() - 1;
}

void Surf::CreateBridge2Surf(Container<Surf>& out, ::Points<double>& store, Surf const& s,
                             Surf const& t) {
    int const loops = s.IhCount();
    if (loops < 1 || loops != t.IhCount()) return;
    e_CwAcw const orient = s.CalcOrient(0);
    if (orient == e_CwAcw::c_undecided || !(orient == t.CalcOrient(0))) return;
    for (int ih = 0; ih < loops; ++ih) {
        int const n = s.EdgCount(ih);
        if (n != t.EdgCount(ih)) continue;
        Container<BaseSegment<double>> const& sa = s[ih];
        Container<BaseSegment<double>> const& ta = t[ih];
        for (int k = 0; k < n && k < sa.Length() && k < ta.Length(); ++k) {
            if (!s.IsEdgOuterNotSing(ih, k) || !t.IsEdgOuterNotSing(ih, k)) continue;
            BaseSegment<double> const* es = sa[k];
            BaseSegment<double> const* et = ta[k];
            if (es == nullptr || et == nullptr || es->Count() != et->Count()) continue;
            int const w = CreateExtrude2Seg(out, store, *es, *et);
            if (w < 0) continue;
            Surf& wall = *out[w];
            wall.CopyAttributes(s);
            BRay<double> ray;
            if (s.CalcEdgPerpOut(ray, orient, IhEdgT<double>{ih, k, es->StartT()}))
                wall.AlignSurf(ray.direction);
            // A flipped grid surface drops its edge segments: they are rebuilt here.
            if (wall.IsNSurf()) wall.ReAllocEdgSeg();
        }
    }
}
