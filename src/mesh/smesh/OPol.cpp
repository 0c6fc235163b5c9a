#include "mesh/smesh/OPol.h"

#include "base/DynamicArray.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/Surf.h"
#include "mesh/smesh/SMesh.h"
#include "mesh/smesh/ShaEdgLeg.h"
#include "mesh/smesh/UniCut.h"

#include <cmath>

OPol::OPol(SPol& polygon) : spol(polygon) {
    for (int k = 0; k < spol.pnts.Length() && k < spol.segs.Length(); ++k) {
        Container<SPnt>* loop = spol.pnts[k];
        Container<BaseSegment<double>> const* segs = spol.segs[k];
        if (loop == nullptr || segs == nullptr) continue;
        int const n = segs->Length() < loop->Length() ? segs->Length() : loop->Length();
        for (int i = 0; i < n; ++i) {
            SPnt* p = (*loop)[i];
            SEdg* e = p != nullptr ? p->edg.GetObj() : nullptr;
            if (e == nullptr || e->shaEdgLeg.m_obj != nullptr) continue;
            e->shaEdgLeg.m_obj = new ShaEdgLeg(*e);
        }
    }
}

namespace {

// The parameter range of p's segment; false without a segment or parameter length.
bool SegRange(SPnt const* p, double& s0, double& s1) {
    BaseSegment<double> const* s = p != nullptr ? p->Seg() : nullptr;
    if (s == nullptr) return false;
    s0 = s->StartT();
    s1 = s->EndT();
    return s1 != s0 && std::isfinite(s0) && std::isfinite(s1);
}

} // namespace

SSlave<UniCut<double>> OPol::AddShaEdgUCut(double t, SrcObj const& src, SPnt* pnt, double tol) {
    SSlave<UniCut<double>> result;
    if (pnt == nullptr || pnt->edg.GetObj() == nullptr) return result;
    double s0 = 0.0;
    double s1 = 0.0;
    if (!SegRange(pnt, s0, s1)) return result;
    double const r = (t - s0) / (s1 - s0);

    // Points already passed: a malformed ring that never comes back to pnt ends the walk here.
    DynamicArray<SPnt const*> visited;
    SPnt* cur = pnt;
    double tt = t;
    for (;;) {
        visited.Add(cur, 8);
        SEdg* e = cur->edg.GetObj();
        if (e == nullptr) break;
        if (ShaEdgLeg* leg = e->shaEdgLeg.m_obj) {
            SSlave<UniCut<double>> got = leg->AddUniCutT(tt, src, cur, tol);
            if (result.GetObj() == nullptr) result = got;
        }
        if (cur->end != 0 && cur->end != 1) break;
        SPnt* other = e->SPntMP(static_cast<e_StartEnd>(cur->end == 0 ? 1 : 0));
        if (other == nullptr || other == cur) break;
        SPol* opol = other->pol.GetObj();
        if (opol == nullptr || opol->surf == nullptr || opol->surf->IsFSurf()) break;
        if (opol->pnts.Length() < 1 || opol->pnts[0] == nullptr) break;
        Container<SPnt> const& loop0 = *opol->pnts[0];
        int const pos = other->index.position;
        if (pos < 0) break;
        int const q = (pos + 2) % 4;
        if (q >= loop0.Length()) break;
        cur = loop0[q];
        if (cur == nullptr || cur->edg.GetObj() == nullptr) break;
        double c0 = 0.0;
        double c1 = 0.0;
        if (!SegRange(cur, c0, c1)) break;
        tt = c0 + r * (c1 - c0);
        bool seen = false;
        for (int k = 0; k < visited.Length(); ++k) seen = seen || visited[k] == cur;
        if (seen) break;
    }
    return result;
}

// ---- [create] ----
#include "mesh/smesh/OFlat.h"
#include "mesh/smesh/ONurb.h"

OPol* OPol::Create(SPol& polygon, bool /*flag*/, double tol) {
    // A polygon without a surface has nothing to offset.
    if (polygon.surf == nullptr) return nullptr;
    // The flat kind's flag does not change what it builds.
    if (polygon.surf->IsFSurf()) return new OFlat(polygon, true, tol);
    return new ONurb(polygon, tol);
}
// ---- end [create] ----
