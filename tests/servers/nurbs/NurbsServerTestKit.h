#pragma once

// The scenes the NURBS edit-tool servers' end-to-end tests work on, and the layer read back
// through the module's own NURBS reader. Curves are written as the drawing tools write them
// (the curve-set writer, each curve over host points of its own), grid surfaces as "WSUR"
// polygons with their tag texts stored through the real tag writer, each over its own points.
// The scenes lie in the ground plane (y = 0) so that the top view picks them.

#include "ServerHostKit.h"

#include "NurbsPolHost.h"
#include "SimGlobals.h"
#include "SimMeshText.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/segment/BaseSegment.h"
#include "host/LwNurbs.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A bilinear grid surface over new points: rows a-b and c-d.
inline void NurbsAddPatch(ServerHost& h, SrvVec const& a, SrvVec const& b, SrvVec const& c,
                          SrvVec const& d) {
    SimMesh& m = h.Mesh();
    int const obj = h.Object();
    std::vector<SrvVec> const verts{a, b, c, d};
    std::vector<HostPointId> ids;
    for (SrvVec const& p : verts) ids.push_back(m.NewPoint(obj, 0, p.data()));
    HostPolygonId pol = m.NewPolygon(obj, 0, VH_TYPE_WSUR, ids, nullptr);
    NurbsPolGrid g;
    g.nu = g.nv = 2;
    g.degU = g.degV = 1;
    g.knotsU = g.knotsV = {0, 0, 1, 1};
    for (SrvVec const& p : verts) g.pts.push_back(p);
    NurbsPolWriteTexts(m, pol, NurbsPolGridTexts(g), 4);
}

// The layer as the module reads it, with its point topology.
inline std::unique_ptr<LwNurbs> NurbsReadLayer(ServerHost& h) {
    SimEdit edit(h.Mesh());
    auto m = std::make_unique<LwNurbs>(edit.Op(), &SimGlobals::Access, 0, false);
    m->AllocPntTopo();
    return m;
}

// One curve of the layer: its control points in order (the shared point of two segments once)
// and its segment count.
struct NurbsCurveRead {
    int segments = 0;
    bool closed = false;
    std::vector<SrvVec> cps;
    std::vector<int> pnts; // the stored point of each control point listed
};

inline SrvVec NurbsVec(Vec3<double> const& v) {
    return {v.x, v.y, v.z};
}

inline std::vector<NurbsCurveRead> NurbsCurves(Nurbs<double> const& m) {
    std::vector<NurbsCurveRead> out;
    for (int k = 0; k < m.m_elems.Length(); ++k) {
        auto const* c = dynamic_cast<NurbsCurve<double> const*>(m.m_elems[k]);
        if (c == nullptr) continue;
        NurbsCurveRead r;
        r.segments = c->SegCount();
        r.closed = c->m_closed;
        for (int s = 0; s < c->SegCount(); ++s) {
            BaseSegment<double> const* seg = c->Seg()[s];
            for (int i = s == 0 ? 0 : 1; i < seg->Count(); ++i) {
                Vec3<double> p;
                seg->CalcCp(p, i);
                r.cps.push_back(NurbsVec(p));
                r.pnts.push_back(seg->Pnt(i));
            }
        }
        out.push_back(r);
    }
    return out;
}

inline std::vector<NurbsCurveRead> NurbsCurves(ServerHost& h) {
    return NurbsCurves(*NurbsReadLayer(h));
}

// The number of elements of the layer that are not curves.
inline int NurbsSurfaceCount(Nurbs<double> const& m) {
    int n = 0;
    for (int k = 0; k < m.m_elems.Length(); ++k)
        if (m.m_elems[k] != nullptr && m.m_elems[k]->Type() != e_ElemCurve) ++n;
    return n;
}

// The current object's text form: the whole host mesh, for comparing before and after.
inline std::string NurbsText(ServerHost& h) {
    return SimDumpText(h.Mesh(), h.Object());
}

// Whether two point lists hold the same points (1e-12), in any order.
inline bool NurbsSamePoints(std::vector<SrvVec> a, std::vector<SrvVec> b) {
    if (a.size() != b.size()) return false;
    auto less = [](SrvVec const& p, SrvVec const& q) { return p < q; };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    for (std::size_t k = 0; k < a.size(); ++k)
        if (SrvDist(a[k], b[k]) > 1e-12) return false;
    return true;
}

// The views the pick tests click in; the perspective view is calibrated first.
inline std::string NurbsClick(char const* view, SrvVec const& p, char const* mods = "") {
    std::string s = "click " + std::string(view) + " " + SrvAt(p);
    if (mods[0] != 0) s += std::string(" ") + mods;
    return s + "\n";
}
inline std::string NurbsViewStart(char const* view) {
    return std::string(view) == "perspective" ? c_srv_calibrate : std::string();
}
