#pragma once

// A snapping engine over a small model of polyline curves and flat four-sided surfaces, for the
// edit tools that pick curve ends, corners and surface edges. Surfaces share the stored points
// of equal corners, so that neighbouring surfaces share their edges in the topology.

#include "../mesh/polys/NSurfKit.h"
#include "../snap/SnapCoreKit.h"
#include "EditToolKit.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/NSurf.h"
#include "objbase/GObj.h"
#include "snap/CSnap.h"

#include <array>
#include <memory>
#include <vector>

struct EdgeModel {
    CurveMemElements mem;
    SNAP_OPTIONS opts = SnapCoreOptions();
    std::unique_ptr<CSnap> snap;

    // Each curve a polyline through its points (closed back to its first when closed); each
    // surface the bilinear patch a, b over c, d (rows a-b and c-d).
    struct Curve {
        std::vector<EV3> pts;
        bool closed = false;
    };
    EdgeModel(std::vector<Curve> const& curves, std::vector<std::array<EV3, 4>> const& surfs) {
        for (Curve const& c : curves) mem.AddCurve(c.pts, c.closed);
        mem.Load();
        snap = std::make_unique<CSnap>(mem, opts);
        snap->Alloc(e_AllocCurs | e_AllocPolys);
        Polys& ps = snap->m_polys;
        std::vector<EV3> seen;
        auto id = [&](EV3 const& p) {
            for (size_t k = 0; k < seen.size(); ++k)
                if (seen[k] == p) return static_cast<int>(k);
            seen.push_back(p);
            return ps.m_pnts.AddPoint(p, 16);
        };
        for (auto const& s : surfs) {
            DynamicGrid<int> const ids = nsk::Ids({{id(s[0]), id(s[1])}, {id(s[2]), id(s[3])}});
            ZoneContAdd(ps.m_surfs, static_cast<Surf*>(nsk::MakeNSurf(ps.m_pnts, ids)));
        }
        ps.m_surfTopo.Reset();
        ps.m_surfTopo.AllocPntSurfI();
        ps.m_surfTopo.AllocEdges();
    }
    CSnap& Obj() { return *snap; }

    // The pick of the edge of surface s whose middle lies at mid (ih 0, parameter at the
    // middle); an unset pick when there is none.
    ESurPick<double> EdgPick(int s, EV3 const& mid) const {
        Surf const& surf = *snap->m_polys.m_surfs[s];
        for (int e = 0; e < surf.EdgCount(0); ++e) {
            BaseSegment<double> const& seg = *surf[0][e];
            EV3 m;
            seg.CalcPnt(m, seg.MidT());
            if (m.Dist(mid) < 1e-9) return ESurPick<double>(s, 0, e, -1, seg.MidT());
        }
        return ESurPick<double>();
    }
    // The pick of segment seg of curve c at parameter fraction f of the segment.
    CurPick<double> SegPick(int c, int seg, double f) const {
        BaseSegment<double> const& s = *snap->m_curs.m_curs[c]->Seg()[seg];
        return CurPick<double>(c, seg, -1, s.StartT() + f * (s.EndT() - s.StartT()));
    }
};
