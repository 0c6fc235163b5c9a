/*
 * Holds the surface operations that do not depend on the kind of surface: they reach loops, edges
 * and normals through the virtual operations, so a grid surface and a flat face are treated alike.
 * Edge segments may be absent or null, so the edge walks test for both before using one.
 */
#include "mesh/polys/Surf.h"

#include "base/Container.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/BTopo.h"

#include <cmath>

void Surf::CopyAttributes(Surf const& other) {
    elemI = other.elemI;
    sketchColor = other.sketchColor;
    matI = other.matI;
}

void Surf::SetElemSketchMat(int elem, int sketch, int mat) {
    elemI = elem;
    sketchColor = sketch;
    matI = mat;
}

int Surf::CalcEdgCount() const {
    int n = 0;
    int const loops = IhCount();
    for (int ih = 0; ih < loops; ++ih) n += EdgCount(ih);
    return n;
}

void Surf::ExportEdges(Container<BaseSegment<double>>& out, bool noPnt) const {
    // The total edge count serves as the growth step, so one growth can take a copy of each edge;
    // it is at least 1 even for a surface without edges.
    int const step = CalcEdgCount() > 0 ? CalcEdgCount() : 1;
    int const loops = IhCount();
    for (int ih = 0; ih < loops; ++ih) {
        Container<BaseSegment<double>> const& segs = (*this)[ih];
        // The edges are built on demand; a loop whose segments do not exist yet has none to give.
        int const n = EdgCount(ih) < segs.Length() ? EdgCount(ih) : segs.Length();
        for (int e = 0; e < n; ++e) {
            BaseSegment<double> const* seg = segs[e];
            if (seg == nullptr || !IsEdgOuterNotSing(ih, e)) continue;
            BaseSegment<double>* copy = noPnt ? seg->CloneNoPnt() : seg->Clone();
            if (copy == nullptr) continue;
            out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, copy, step);
        }
    }
}

void Surf::SnapPickToCenter(ESurPick<double>& pick) const {
    int const ih = pick.Ih();
    int const e = pick.EdgI();
    if (ih < 0 || ih >= IhCount() || e < 0) return;
    Container<BaseSegment<double>> const& segs = (*this)[ih];
    // A pick on an edge whose segment is not built keeps its parameter unchanged.
    if (e >= segs.Length() || segs[e] == nullptr) return;
    pick.SetEdgT(segs[e]->MidT());
}

SIEO Surf::FindMostAlignedSurfI(Vec3<double> const& dir, Container<Surf> const& surfs,
                                DynamicArray<SIEO> cand) {
    SIEO best;
    double bestAngle = 0.0;
    bool found = false;
    for (int k = 0; k < cand.Length(); ++k) {
        int const s = cand[k].m_surf;
        if (s < 0 || s >= surfs.Length() || surfs[s] == nullptr) continue;
        Vec3<double> n;
        surfs[s]->CalcNorm(n);
        // The angle runs from 0 to pi, so a normal opposite to dir ranks last: of 30 and 150
        // degrees the first wins.
        double const a = std::acos(Vec3<double>::AngleCos(n, dir));
        if (!found || a < bestAngle) {
            best = cand[k];
            bestAngle = a;
            found = true;
        }
    }
    return best;
}
