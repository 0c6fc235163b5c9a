#pragma once

// The scene the transform servers' end-to-end tests work on, and the check of what a transform
// made of it. Include after ServerHostKit.h.
//
// The scene, in the current object's first layer: a selected unit cube on the surface "Brick"
// with a UV value at every corner (corner k has (k / 8, 0.5)), a selected NURBS curve and a
// selected NURBS surface (a bilinear patch), then an unselected face. The check takes the maps
// (one per copy the layer must hold, the source's own place included when it stays) and finds
// every copy exactly (1e-12): the curve's points in order, the surface's points, every face of
// the cube with its UV values, the cube closed and of the volume given; the unselected face
// where it was and no point left without a polygon.

#include "ArchTestKit.h"
#include "NurbsPolHost.h"
#include "SimMeshText.h"
#include "SimTool.h"

#include "cell/Tag.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

inline std::vector<SrvVec> const c_xform_cube{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// The cube's faces turned outwards.
inline std::vector<std::vector<int>> const c_xform_cube_faces{
    {0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
inline std::vector<SrvVec> const c_xform_curve{{0, 0, 2}, {1, 0, 2}};
inline std::vector<SrvVec> const c_xform_surface{{0, 2, 0}, {1, 2, 0}, {0, 2, 1}, {1, 2, 1}};
// Where the unselected face lies: away from everything the tests transform.
inline std::vector<SrvVec> const c_xform_other{{10, 0, 10}, {12, 0, 10}, {12, 0, 12}};

// A NURBS curve or surface polygon (type) over new points at verts with the record's texts in
// its tags, as the module writes one, in the current object's first layer.
inline void XformNurbsPolygon(ServerHost& h, HostId type, std::vector<SrvVec> const& verts,
                              NurbsPolTexts3 const& t) {
    SimMesh& m = h.Mesh();
    std::vector<HostPointId> v;
    for (SrvVec const& p : verts) v.push_back(m.NewPoint(h.Object(), 0, p.data()));
    HostPolygonId pol = m.NewPolygon(h.Object(), 0, type, v, nullptr);
    SimEdit edit(m);
    st_MeshEditOp* op = edit.Op();
    LwPol::WritePolTag(op, pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN,
                       DynamicString<char>(t.nurb.c_str()));
    LwPol::WritePolTag(op, pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN,
                       DynamicString<char>(t.knots.c_str()));
    LwPol::WritePolTag(op, pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN,
                       DynamicString<char>(t.weights.c_str()));
    op->writeTag(op->editState, pol, VH_TAG_CHCK,
                 NurbsPolText().I(int(verts.size())).Str().c_str());
    edit.Commit();
}

inline void XformScene(ServerHost& h) {
    SimMesh& m = h.Mesh();
    int const obj = h.Object();
    std::vector<HostPointId> ids;
    for (SrvVec const& p : c_xform_cube) ids.push_back(m.NewPoint(obj, 0, p.data()));
    for (std::vector<int> const& f : c_xform_cube_faces) {
        std::vector<HostPointId> corners;
        for (int i : f) corners.push_back(ids[std::size_t(i)]);
        m.NewPolygon(obj, 0, VH_TYPE_FACE, corners, "Brick");
    }
    SimVMap& uv = m.VMap(VH_VMAP_TXUV, "Base", 2);
    for (std::size_t k = 0; k < ids.size(); ++k)
        uv.pointValues[m.Serial(ids[k])] = {float(k) * 0.125f, 0.5f};
    auto const nurbs = [&](HostId type, std::vector<SrvVec> const& verts, NurbsPolTexts3 const& t) {
        XformNurbsPolygon(h, type, verts, t);
    };
    nurbs(VH_TYPE_CUR2, c_xform_curve,
          NurbsPolCurveTexts({NurbsPolLine(c_xform_curve[0], c_xform_curve[1])}));
    NurbsPolGrid g;
    g.nu = g.nv = 2;
    g.degU = g.degV = 1;
    g.knotsU = g.knotsV = {0, 0, 1, 1};
    g.pts = c_xform_surface;
    nurbs(VH_TYPE_WSUR, c_xform_surface, NurbsPolGridTexts(g));
    h.SelectAll();
    h.AddPolygon(VH_TYPE_FACE, c_xform_other);
}

// Selects what the scene's selection became (every polygon but the unselected face), as a user
// selects a result the host wrote unselected before working on it again.
inline void XformSelectScene(ServerHost& h) {
    SimMesh& m = h.Mesh();
    m.ForEachPolygon([&](SimPolygon& p) {
        if (p.object != h.Object()) return;
        std::vector<SrvVec> corners;
        for (HostPointId id : p.points) {
            SimPoint const* s = m.FindPoint(id);
            corners.push_back({s->info.position[0], s->info.position[1], s->info.position[2]});
        }
        m.Select(p, corners != c_xform_other);
    });
}

// The NURBS tags of the curve and the surface, by type (read back from the host); every copy
// of a type must carry the same.
inline std::map<HostId, std::vector<std::pair<HostId, std::string>>> XformTags(ServerHost& h) {
    std::map<HostId, std::vector<std::pair<HostId, std::string>>> out;
    for (HostId t : {HostId(VH_TYPE_CUR2), HostId(VH_TYPE_WSUR)})
        for (SrvPolygon const& p : h.Polygons(t)) {
            std::vector<std::pair<HostId, std::string>> tags = p.tags;
            std::sort(tags.begin(), tags.end());
            if (out.count(t) == 0)
                out[t] = tags;
            else
                EXPECT_EQ(out[t], tags);
        }
    return out;
}

// Stores the copies' spacing ("ModifySegFull": 0 "Segment", 1 "Full") into the options files.
inline void XformSegFull(int segFull) {
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_ModifySegFull))) *v = segFull;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// How many of the host's reports so far hold text.
inline int XformTold(ServerHost& h, char const* text) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find(text) != std::string::npos) ++n;
    return n;
}

// What the clone tools say when a count asks for more copies than one edit writes.
inline constexpr char const* c_xform_too_many = "More than a million copies: nothing is copied.";

using XformMap = std::function<SrvVec(SrvVec const&)>;

inline bool XformNear(SrvVec const& a, SrvVec const& b, double tol = 1e-12) {
    return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol &&
           std::fabs(a[2] - b[2]) <= tol;
}

inline std::vector<SrvVec> XformApply(XformMap const& f, std::vector<SrvVec> const& pts) {
    std::vector<SrvVec> out;
    for (SrvVec const& p : pts) out.push_back(f(p));
    return out;
}

// Whether the corners are want's, in order (ordered), as a cycle in either direction (cyclic),
// or as a set of points.
enum class XformOrder { Ordered, Cyclic, Set };
inline bool XformSameCorners(std::vector<SrvVec> const& got, std::vector<SrvVec> const& want,
                             XformOrder order) {
    std::size_t const n = want.size();
    if (got.size() != n) return false;
    if (order == XformOrder::Set) {
        std::vector<bool> used(n, false);
        for (SrvVec const& w : want) {
            bool found = false;
            for (std::size_t i = 0; i < n && !found; ++i)
                if (!used[i] && XformNear(got[i], w)) used[i] = found = true;
            if (!found) return false;
        }
        return true;
    }
    for (std::size_t s = 0; s < (order == XformOrder::Cyclic ? n : 1); ++s)
        for (int dir : {1, -1}) {
            if (order == XformOrder::Ordered && dir < 0) continue;
            bool same = true;
            for (std::size_t i = 0; i < n && same; ++i)
                same = XformNear(got[(s + n + dir * std::ptrdiff_t(i)) % n], want[i]);
            if (same) return true;
        }
    return false;
}

// Every want list matched by one got list of its own.
inline void XformExpectMatched(std::vector<std::vector<SrvVec>> const& got,
                               std::vector<std::vector<SrvVec>> const& want, XformOrder order) {
    ASSERT_EQ(got.size(), want.size());
    std::vector<bool> used(got.size(), false);
    for (std::size_t w = 0; w < want.size(); ++w) {
        bool found = false;
        for (std::size_t g = 0; g < got.size() && !found; ++g)
            if (!used[g] && XformSameCorners(got[g], want[w], order)) used[g] = found = true;
        EXPECT_TRUE(found) << "copy " << w << " starting at " << want[w][0][0] << " "
                           << want[w][0][1] << " " << want[w][0][2];
    }
}

// The check (see the top): one copy per map, the cube of volume volumeEach in each copy.
inline void XformExpectScene(ServerHost& h, std::vector<XformMap> const& maps,
                             double volumeEach = 1.0,
                             XformOrder surfaceOrder = XformOrder::Ordered) {
    std::vector<std::vector<SrvVec>> curves, surfaces, faces, wantCurves, wantSurfaces, wantFaces;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_CUR2)) curves.push_back(p.corners);
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_WSUR)) surfaces.push_back(p.corners);
    std::vector<SrvPolygon> cube, other;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE))
        (p.surface == "Brick" ? cube : other).push_back(p);
    for (SrvPolygon const& p : cube) faces.push_back(p.corners);
    for (XformMap const& f : maps) {
        wantCurves.push_back(XformApply(f, c_xform_curve));
        wantSurfaces.push_back(XformApply(f, c_xform_surface));
        for (std::vector<int> const& face : c_xform_cube_faces) {
            std::vector<SrvVec> c;
            for (int i : face) c.push_back(f(c_xform_cube[std::size_t(i)]));
            wantFaces.push_back(c);
        }
    }
    {
        SCOPED_TRACE("curves");
        XformExpectMatched(curves, wantCurves, XformOrder::Ordered);
    }
    {
        SCOPED_TRACE("surfaces");
        XformExpectMatched(surfaces, wantSurfaces, surfaceOrder);
    }
    {
        SCOPED_TRACE("faces");
        XformExpectMatched(faces, wantFaces, XformOrder::Cyclic);
    }
    // Copies that lie on each other (a full turn) share their edges: closed means each alone.
    bool apart = true;
    for (std::size_t a = 0; a < maps.size(); ++a)
        for (std::size_t b = a + 1; b < maps.size(); ++b)
            if (XformNear(maps[a](c_xform_cube[6]), maps[b](c_xform_cube[6]), 1e-9)) apart = false;
    if (apart) {
        EXPECT_TRUE(ArchClosed(cube));
    }
    EXPECT_NEAR(ArchVolume(cube), volumeEach * double(maps.size()), 1e-9);
    // Every corner of every copy carries the UV value of the source corner it copies.
    SimMesh& m = h.Mesh();
    SimVMap const* uv = m.FindVMap(VH_VMAP_TXUV, "Base");
    ASSERT_NE(uv, nullptr);
    int carried = 0;
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != h.Object() || p.info.typeId != VH_TYPE_FACE || p.surface < 0) return;
        if (m.Current().surfaces[std::size_t(p.surface)]->name != "Brick") return;
        for (HostPointId id : p.points) {
            SimPoint const* sp = m.FindPoint(id);
            auto const poly = uv->polyValues.find({m.Serial(p.info.id), m.Serial(id)});
            auto const pnt = uv->pointValues.find(m.Serial(id));
            std::vector<float> const* val = poly != uv->polyValues.end()   ? &poly->second
                                            : pnt != uv->pointValues.end() ? &pnt->second
                                                                           : nullptr;
            ASSERT_NE(val, nullptr);
            SrvVec const at{sp->info.position[0], sp->info.position[1], sp->info.position[2]};
            bool found = false;
            for (XformMap const& f : maps)
                for (std::size_t c = 0; c < c_xform_cube.size(); ++c)
                    if (XformNear(f(c_xform_cube[c]), at)) {
                        found = true;
                        EXPECT_FLOAT_EQ((*val)[0], float(c) * 0.125f);
                        EXPECT_FLOAT_EQ((*val)[1], 0.5f);
                    }
            EXPECT_TRUE(found);
            ++carried;
        }
    });
    EXPECT_EQ(carried, int(24 * maps.size()));
    // The unselected face is untouched.
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].corners, c_xform_other);
    EXPECT_TRUE(h.FreePoints().empty());
}

// The clicks that draw a vector from `from` to `to` in the view, or, with drag, the clicks to a
// point one unit along x and the end handle dragged from there to `to`.
inline std::string XformVectorDraw(char const* view, SrvVec const& from, SrvVec const& to,
                                   bool drag) {
    if (!drag) return ArchClicks(view, {from, to});
    SrvVec const first{from[0] + 1, from[1], from[2]};
    return ArchClicks(view, {from, first}) + "drag " + std::string(view) + " " + SrvAt(first) +
           " to " + SrvAt(to) + " steps 4\n";
}

// The turn about the axis through c along the work plane's normal (y) that carries the x axis
// towards the z axis by a (the direction of the first arm onto the second), then a rise along
// the normal.
inline XformMap XformTurn(SrvVec const& c, double a, double rise = 0.0) {
    return [c, a, rise](SrvVec const& p) {
        double const x = p[0] - c[0], z = p[2] - c[2];
        return SrvVec{c[0] + x * std::cos(a) - z * std::sin(a), p[1] + rise,
                      c[2] + x * std::sin(a) + z * std::cos(a)};
    };
}

inline double XformDeg(double d) {
    return d * std::numbers::pi / 180.0;
}

// The centre and the start of the first arm of an angle, clicked in the view (calibrated first).
inline std::string XformArm(char const* view, SrvVec const& c) {
    return c_srv_calibrate + ArchClicks(view, {c, {c[0] + 1, c[1], c[2]}});
}

// What a turning tool (record D, its angle tool in `tool`, started by activate) builds without
// a centre, with an angle of 0, or about a work plane without a normal: nothing; a typed angle
// of 0 is told once (idle: what the tool says), as is the work plane without a normal, not at
// every build; the arms placed before the angle say nothing.
template <class D>
void XformExpectNoTurn(std::string const& activate, char const* idle) {
    ServerHost h;
    XformSegFull(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // A typed angle without a centre, then a centre and an arm with an angle of 0.
    ASSERT_TRUE(h.Run(activate + "set \"Angle\" \"90deg\"\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    ASSERT_TRUE(h.Run("key escape\n" + XformArm("top", {4, 0, 4})));
    EXPECT_TRUE(h.host.Reports().empty());
    ASSERT_TRUE(h.Run("set \"Angle\" 0\nset \"Angle\" 0\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, idle), 1);
    auto& d = *static_cast<D*>(h.host.Tool().Record().instance);
    d.tool->WorkUcsM()->m_cs.k = Vec3<double>(0, 0, 0);
    d.tool->DirtyToolCsys();
    ASSERT_TRUE(h.Run("set \"Angle\" \"90deg\"\nset \"Angle\" \"45deg\"\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, "The rotation axis has no length"), 1);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
}

inline SrvVec XformIdentity(SrvVec const& p) {
    return p;
}

// An integer control set to value, and the value it must read back.
struct XformIntCase {
    unsigned long id;
    int value;
    int want;
};
// Every case set through the panel's Set (which must take it) and read back through its Get.
inline void XformExpectInts(void* inst, void* (*get)(void*, unsigned long),
                            int (*set)(void*, unsigned long, void*),
                            std::vector<XformIntCase> const& cases) {
    for (XformIntCase const& c : cases) {
        SCOPED_TRACE(c.id * 100 + c.value);
        int v = c.value;
        EXPECT_EQ(set(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(get(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(get(inst, c.id)), c.want);
    }
}
// The clone rows' cases while cloning: the mode wraps into its two values, "Cloned" is a flag,
// the count at least 1; the count is left at 4.
inline std::vector<XformIntCase> XformCloneCases(unsigned long cloned, unsigned long count,
                                                 unsigned long mode) {
    return {{mode, 3, 1},   {mode, -1, 1}, {mode, 2, 0}, {cloned, 5, 1},
            {count, -2, 1}, {count, 0, 1}, {count, 4, 4}};
}
