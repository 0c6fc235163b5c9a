/*
 * Marks the surface edges or curve ends of a model that match a chosen kind of connection, and
 * draws them over the view. Processing takes in the options and the model, Alloc turns them into
 * records in m_sel, and Draw and Vault read those records. Alloc does nothing until both inputs
 * have arrived. The records hold indexes into the input model, not geometry, so they are only
 * meaningful together with that model.
 */
#include "ntools/edit/TopologyNurbs.h"

#include "base/BRay.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Element.h"
#include "geom/segment/BaseSegment.h"
#include "ntools/edit/VaultObj.h"
#include "options/OptSetTags.h"
#include "options/TopologyOpt.h"

#include <cstdio>

namespace {

constexpr e_Col c_topo_col = e_ColTool;

template <class T>
bool TopoIsCurve(Element<T> const& e) {
    // Only bits 2 to 7 of the flag decide; an element with any of them set is treated as a surface
    // by Alloc.
    return (static_cast<unsigned>(e.Flag()) & 0xfcu) == 0;
}

// The stored point index stays -1: TopoPntUses asks the element for the point instead of reading
// it from the record.
PntTopo TopoRec(int elem, int ih, int edg, int pt) {
    PntTopo r;
    r.m_elem = elem;
    r.m_ih = ih;
    r.m_edg = edg;
    r.m_pt = pt;
    r.m_u = 0;
    r.m_v = 0;
    r.m_pnt = -1;
    return r;
}

// The number of point-use records of the stored point a record names; 0 for none.
template <class T>
int TopoPntUses(Nurbs<T> const& m, Element<T> const& e, PntTopo const& r) {
    int const p = e.Pnt(r);
    if (p < 0 || p >= m.m_points.Length()) return 0;
    return m.m_points.m_pnts[p].m_topo.count;
}

void TopoLabel(char (&buf)[16], int i) {
    std::snprintf(buf, sizeof buf, "%d", i);
}

} // namespace

template <class T>
TopologyNurbs<T>::~TopologyNurbs() = default;

// The two messages may come in either order, and a later one replaces the earlier of its kind.
// Nothing is computed here, and the result is empty in every case. The operation is itself a
// model, so it refuses itself as its input.
template <class T>
SSlave<Cell> TopologyNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == TopologyOpt::c_skey) {
        if (auto const* o = dynamic_cast<TopologyOpt const*>(&message)) m_opt = *o;
    } else if (auto const* m = dynamic_cast<Nurbs<T> const*>(&message);
               m != nullptr && m != this && message.IsInherited(Nurbs<T>::c_skey)) {
        m_in = m;
    }
    return SSlave<Cell>();
}

template <class T>
int TopologyNurbs<T>::Mode() const {
    TopologyOpt const* o = m_opt.GetObj();
    return o != nullptr ? OptSetIndex(*o, TopologyOpt::e_Mode, e_TopoModeCount, 0) : 0;
}

template <class T>
void TopologyNurbs<T>::Alloc() {
    if (m_opt.GetObj() == nullptr || m_in == nullptr) return;
    Nurbs<T> const& m = *m_in;
    DynamicArray<PntTopo>& out = m_sel.ValM();
    int const mode = Mode();
    int const n = m.m_elems.Length();
    for (int i = 0; i < n; ++i) {
        Element<T> const* e = m.m_elems[i];
        if (e == nullptr) continue;
        if (mode == e_TopoOpenSurfEdg || mode == e_TopoShaSurfEdg) {
            if (TopoIsCurve(*e)) continue;
            EdgTopo g{i, 0, 0};
            do {
                // In this do-while, continue jumps to the IterElemEdgFwd test, so a skipped edge
                // still advances the loop.
                if (e->IsEdgNone(g)) continue;
                bool const open = m.IsOpenEdg(g.m_elem, g.m_ih, g.m_edg);
                // One comparison serves both modes: an open edge gives true == true in the open
                // mode, a shared one false == false in the other.
                if (open == (mode == e_TopoOpenSurfEdg))
                    out.Add(TopoRec(i, g.m_ih, g.m_edg, 0), 16);
            } while (e->IterElemEdgFwd(g));
        } else if (mode >= e_TopoCurEnds && mode <= e_TopoConCurEnds) {
            // A closed curve has no ends, and without an edge there is no last segment to ask for.
            if (!TopoIsCurve(*e) || e->IsIhClosedLocked() || e->EdgCount(0) < 1) continue;
            int const last = e->EdgCount(0) - 1;
            BaseSegment<T> const* s = e->EdgSeg(EdgTopo{i, 0, last});
            int const lastPt = s != nullptr ? s->Count() - 1 : 0;
            // Example: a curve of 3 edges whose last segment has 4 points gives edge 0, point 0
            // and edge 2, point 3.
            for (PntTopo const& r : {TopoRec(i, 0, 0, 0), TopoRec(i, 0, last, lastPt)}) {
                // A count of 1 is this curve's own use of the point; more means something else
                // uses it too. An end without a valid stored point counts 0 and is in neither the
                // connected nor the disconnected set.
                int const uses = mode == e_TopoCurEnds ? 0 : TopoPntUses(m, *e, r);
                if (mode == e_TopoCurEnds || (mode == e_TopoDisconCurEnds && uses == 1) ||
                    (mode == e_TopoConCurEnds && uses > 1))
                    out.Add(r, 16);
            }
        }
    }
}

template <class T>
void TopologyNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* /*cs*/) const {
    TopologyOpt const* o = m_opt.GetObj();
    if (o == nullptr || m_in == nullptr) return;
    Nurbs<T> const& m = *m_in;
    // The mode is read afresh and not kept with the records, so after a mode change Alloc must run
    // before the marks are drawn.
    int const mode = Mode();
    DynamicArray<PntTopo> const& recs = m_sel.Val();
    for (int k = 0; k < recs.Length(); ++k) {
        PntTopo const& r = recs[k];
        Element<T> const* e =
            r.m_elem >= 0 && r.m_elem < m.m_elems.Length() ? m.m_elems[r.m_elem] : nullptr;
        if (e == nullptr) continue;
        if (mode == e_TopoOpenSurfEdg || mode == e_TopoShaSurfEdg) {
            e->DrawEdg(vpt, r, c_topo_col, nullptr, nullptr);
            continue;
        }
        BaseSegment<T> const* s = e->EdgSeg(static_cast<EdgTopo const&>(r));
        if (s == nullptr) continue;
        // Both rays point into the curve.
        BRay<T> ray;
        // On a curve of one edge both records name edge 0, so the point index alone tells start
        // from end.
        bool const start = r.m_pt == 0;
        s->CalcTan(ray, start ? s->StartT() : s->EndT());
        if (!start) ray.direction = ray.direction * T(-1);
        vpt.DRAW_RAY(ray, e_BrushSize(3), 10, c_topo_col);
    }
    char buf[16];
    // The number overlays cover the whole input model, whatever the mode and the marks.
    if (OptSetInt(*o, TopologyOpt::e_ShowElemI, 0) != 0)
        for (int i = 0; i < m.m_elems.Length(); ++i) {
            Element<T> const* e = m.m_elems[i];
            if (e == nullptr) continue;
            Vec3<T> mid;
            e->CalcMid(mid);
            vpt.DRAW_PNT(mid, e_BrushSize(3), c_topo_col);
            TopoLabel(buf, i);
            vpt.DRAW_TEXT_UP(mid, 8, buf, c_topo_col);
        }
    if (OptSetInt(*o, TopologyOpt::e_ShowEdgI, 0) != 0)
        for (int i = 0; i < m.m_elems.Length(); ++i) {
            Element<T> const* e = m.m_elems[i];
            if (e == nullptr) continue;
            EdgTopo g{i, 0, 0};
            do {
                BRay<T> ray;
                if (!e->CalcEdgMidPerpIn(ray, g)) continue;
                vpt.DRAW_PNT(ray.origin, e_BrushSize(2), c_topo_col);
                TopoLabel(buf, g.m_edg);
                // The offset is scaled by PixSize, so the label's distance from the edge follows
                // the zoom.
                vpt.DRAW_TEXT(ray.origin + ray.direction * (T(16) * vpt.PixSize()), buf,
                              c_topo_col);
            } while (e->IterElemEdgFwd(g));
        }
    // Runs over the point store, not the elements, so a point shared by several curves is labelled
    // once.
    if (OptSetInt(*o, TopologyOpt::e_ShowPntI, 0) != 0)
        for (int j = 0; j < m.m_points.Length(); ++j) {
            Vec3<T> const& p = m.m_points.m_pnts[j].m_pos;
            vpt.DRAW_PNT(p, e_BrushSize(2), c_topo_col);
            TopoLabel(buf, j);
            vpt.DRAW_TEXT_UP(p, 8, buf, c_topo_col);
        }
}

template <class T>
VaultObj* TopologyNurbs<T>::Vault() const {
    TopologyOpt const* opt = m_opt.GetObj();
    auto* sel = new DArPtCell();
    sel->ValM() = m_sel.Val();
    // The marks are the result: recorded as the expected output selection, which a vault case
    // compares with the marks of its run (the model of the operation stays empty).
    return new VaultObj(0.0, this->CellSKey(), opt ? opt->Clone() : nullptr, nullptr, sel,
                        m_in ? m_in->Clone() : nullptr, nullptr);
}

void RegisterTopologyNurbsCells() {
    RegisterCellClass<TopologyNurbs<double>>();
    RegisterCellClass<TopologyNurbs<float>>();
}

template class TopologyNurbs<double>;
template class TopologyNurbs<float>;
