#pragma once

// NURBS curve and surface polygons ("CUR2", "WSUR") written into the stand-in host for the
// tests of the polygon types and the host mesh view: the tag texts are encoded with the real
// codec and stored through the real tag writer (chains included), so the readers under test
// see what a writer leaves in the host.

#include "host/LwPol.h"

#include "SimEdit.h"
#include "SimMesh.h"

#include <array>
#include <string>
#include <vector>

using NurbsPolP3 = std::array<double, 3>;

// A field list encoded with the tag codec.
class NurbsPolText {
public:
    NurbsPolText& I(int v) {
        m_s.ChunkWriteInt(v);
        return *this;
    }
    NurbsPolText& D(double v) {
        m_s.ChunkWriteDouble(v);
        return *this;
    }
    NurbsPolText& Ds(std::vector<double> const& vs) {
        for (double v : vs) D(v);
        return *this;
    }
    std::string Str() const { return m_s.Length() > 0 ? std::string(m_s.Str()) : std::string(); }

private:
    LWChunkString m_s;
};

// One segment (or loop segment) of a record: degree code, knots, control points and weights.
struct NurbsPolSeg {
    int degree = 1;
    std::vector<double> knots;
    std::vector<NurbsPolP3> pts;
    std::vector<double> weights; // empty: 1 each
};

// The three texts of a record.
struct NurbsPolTexts3 {
    std::string nurb, knots, weights;
};

// The texts of a curve record of the segments (vertices: their points in order).
inline NurbsPolTexts3 NurbsPolCurveTexts(std::vector<NurbsPolSeg> const& segs) {
    NurbsPolText n, k, w;
    n.I(int(segs.size()));
    for (NurbsPolSeg const& s : segs) {
        n.I(int(s.pts.size()));
        k.I(s.degree).Ds(s.knots);
        for (std::size_t i = 0; i < s.pts.size(); ++i) w.D(s.weights.empty() ? 1.0 : s.weights[i]);
    }
    return {n.Str(), k.Str(), w.Str()};
}

// The texts of a flat trimmed surface record of the loops.
inline NurbsPolTexts3 NurbsPolFlatTexts(std::vector<std::vector<NurbsPolSeg>> const& loops) {
    NurbsPolText n, k, w;
    n.I(1).I(int(loops.size()));
    for (auto const& loop : loops) {
        n.I(int(loop.size()));
        for (NurbsPolSeg const& s : loop) {
            n.I(int(s.pts.size()));
            k.I(s.degree).Ds(s.knots);
            for (std::size_t i = 0; i < s.pts.size(); ++i)
                w.D(s.weights.empty() ? 1.0 : s.weights[i]);
        }
    }
    return {n.Str(), k.Str(), w.Str()};
}

// A grid surface: nu rows of nv points, row by row.
struct NurbsPolGrid {
    int nu = 0, nv = 0;
    int degU = 1, degV = 1;
    std::vector<double> knotsU, knotsV;
    std::vector<NurbsPolP3> pts; // nu * nv
    std::vector<double> weights; // empty: 1 each
};

inline NurbsPolTexts3 NurbsPolGridTexts(NurbsPolGrid const& g) {
    NurbsPolText n, k, w;
    n.I(0).I(g.nu).I(g.nv);
    k.I(g.degU).Ds(g.knotsU).I(g.degV).Ds(g.knotsV);
    for (std::size_t i = 0; i < g.pts.size(); ++i) w.D(g.weights.empty() ? 1.0 : g.weights[i]);
    return {n.Str(), k.Str(), w.Str()};
}

// A bicubic patch of one span over the 4 x 4 points origin + (u, 0, v), its four inner control
// points raised by height.
inline NurbsPolGrid NurbsPolBulge(NurbsPolP3 const& origin, double height) {
    NurbsPolGrid g;
    g.nu = g.nv = 4;
    g.degU = g.degV = 3;
    g.knotsU = g.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 4; ++v) {
            bool const inner = (u == 1 || u == 2) && (v == 1 || v == 2);
            g.pts.push_back({origin[0] + u, origin[1] + (inner ? height : 0.0), origin[2] + v});
        }
    return g;
}

// Stores a record's three texts and its check count on a polygon of the mesh, in one edit.
inline void NurbsPolWriteTexts(SimMesh& mesh, HostPolygonId pol, NurbsPolTexts3 const& t,
                               int check) {
    SimEdit edit(mesh);
    st_MeshEditOp* op = edit.Op();
    LwPol::WritePolTag(op, pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN,
                       DynamicString<char>(t.nurb.c_str()));
    LwPol::WritePolTag(op, pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN,
                       DynamicString<char>(t.knots.c_str()));
    LwPol::WritePolTag(op, pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN,
                       DynamicString<char>(t.weights.c_str()));
    op->writeTag(op->editState, pol, VH_TAG_CHCK, NurbsPolText().I(check).Str().c_str());
    edit.Commit();
}

// The grid surface polygon of g in the object's first layer, over new points at its control
// points in grid order (as many as its check count); answers the points.
inline std::vector<HostPointId> NurbsPolAddGrid(SimMesh& mesh, int object, NurbsPolGrid const& g) {
    std::vector<HostPointId> ids;
    for (NurbsPolP3 const& p : g.pts) ids.push_back(mesh.NewPoint(object, 0, p.data()));
    HostPolygonId const pol = mesh.NewPolygon(object, 0, VH_TYPE_WSUR, ids, nullptr);
    NurbsPolWriteTexts(mesh, pol, NurbsPolGridTexts(g), int(ids.size()));
    return ids;
}

// A stand-in host mesh with helpers that add NURBS polygons.
struct NurbsPolHost {
    SimMesh mesh;

    HostPolygonId Polygon(HostId type, std::vector<NurbsPolP3> const& verts) {
        std::vector<HostPointId> ids;
        for (NurbsPolP3 const& p : verts) ids.push_back(mesh.NewPoint(0, 0, p.data()));
        return mesh.NewPolygon(0, 0, type, ids, nullptr);
    }
    // Sets (text) or removes (null) a tag through the tag writer: long texts become chains.
    void Tag(HostPolygonId pol, HostId id, unsigned chain, char const* text) {
        SimEdit edit(mesh);
        st_MeshEditOp* op = edit.Op();
        if (text && chain != 0)
            LwPol::WritePolTag(op, pol, id, chain, DynamicString<char>(text));
        else
            op->writeTag(op->editState, pol, id, text);
        edit.Commit();
    }
    void Texts(HostPolygonId pol, NurbsPolTexts3 const& t) {
        Tag(pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN, t.nurb.c_str());
        Tag(pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN, t.knots.c_str());
        Tag(pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN, t.weights.c_str());
    }
    void Check(HostPolygonId pol, int n) {
        Tag(pol, VH_TAG_CHCK, 0, NurbsPolText().I(n).Str().c_str());
    }

    HostPolygonId Curve(std::vector<NurbsPolSeg> const& segs) {
        std::vector<NurbsPolP3> verts;
        for (NurbsPolSeg const& s : segs) verts.insert(verts.end(), s.pts.begin(), s.pts.end());
        HostPolygonId pol = Polygon(VH_TYPE_CUR2, verts);
        Texts(pol, NurbsPolCurveTexts(segs));
        return pol;
    }
    HostPolygonId Flat(std::vector<std::vector<NurbsPolSeg>> const& loops, bool check = true) {
        std::vector<NurbsPolP3> verts;
        for (auto const& loop : loops)
            for (NurbsPolSeg const& s : loop) verts.insert(verts.end(), s.pts.begin(), s.pts.end());
        HostPolygonId pol = Polygon(VH_TYPE_WSUR, verts);
        Texts(pol, NurbsPolFlatTexts(loops));
        if (check) Check(pol, int(verts.size()));
        return pol;
    }
    HostPolygonId Grid(NurbsPolGrid const& g, bool check = true) {
        HostPolygonId pol = Polygon(VH_TYPE_WSUR, g.pts);
        Texts(pol, NurbsPolGridTexts(g));
        if (check) Check(pol, int(g.pts.size()));
        return pol;
    }
    void Move(HostPolygonId pol, int vertex, NurbsPolP3 const& to) {
        SimPolygon* p = mesh.FindPolygon(pol);
        double* q = mesh.FindPoint(p->points[std::size_t(vertex)])->info.position;
        q[0] = to[0];
        q[1] = to[1];
        q[2] = to[2];
    }
    // Drops the polygon's last vertex, as deleting a point in the host does.
    void DropLastVertex(HostPolygonId pol) { mesh.DropLastPoint(*mesh.FindPolygon(pol)); }
};

// A straight segment a to b: degree 1, two points, knots 0 0 1 1.
inline NurbsPolSeg NurbsPolLine(NurbsPolP3 a, NurbsPolP3 b) {
    return {1, {0, 0, 1, 1}, {a, b}, {}};
}
