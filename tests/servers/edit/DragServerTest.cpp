// The drag-and-weight tool server driven end to end through the stand-in host: a point of a
// selected polygon, NURBS curve or NURBS surface dragged with snapping in the top and the
// perspective view moves exactly to the snapped place, the polygons and surfaces that use it
// following, with their surfaces, tags and vertex-map values, and the rest of the layer left
// alone; Shift at the press changes a NURBS weight instead; every release keeps the drag and the
// next one starts from its result; a drag cancelled before its release leaves the mesh exactly
// as it was; the panel.

#include "ServerHostKit.h"

#include "XformTestKit.h"

#include "options/ModifyOpt.h"
#include "servers/edit/DragServer.h"
#include "tool/DragTool.h"

#include <map>
#include <string>

namespace {

std::vector<SrvVec> const c_drag_quad{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
std::vector<SrvVec> const c_drag_curve{{4, 0, 0}, {5, 0, 1}, {6, 0, 0}};
std::vector<SrvVec> const c_drag_surface{{0, 0, 4}, {2, 0, 4}, {0, 0, 6}, {2, 0, 6}};

// The scene: a selected quad on "Brick" with a UV value at every corner (corner k has
// (k / 4, 0.25)), a selected NURBS curve of degree 2 over three control points and a selected
// NURBS surface, all in the plane y = 0, then an unselected face away from them.
void DragScene(ServerHost& h) {
    SimMesh& m = h.Mesh();
    int const obj = h.Object();
    std::vector<HostPointId> ids;
    for (SrvVec const& p : c_drag_quad) ids.push_back(m.NewPoint(obj, 0, p.data()));
    m.NewPolygon(obj, 0, VH_TYPE_FACE, ids, "Brick");
    SimVMap& uv = m.VMap(VH_VMAP_TXUV, "Base", 2);
    for (std::size_t k = 0; k < ids.size(); ++k)
        uv.pointValues[m.Serial(ids[k])] = {float(k) * 0.25f, 0.25f};
    NurbsPolSeg curve{2, {0, 0, 0, 1, 1, 1}, {}, {}};
    for (SrvVec const& p : c_drag_curve) curve.pts.push_back({p[0], p[1], p[2]});
    XformNurbsPolygon(h, VH_TYPE_CUR2, c_drag_curve, NurbsPolCurveTexts({curve}));
    NurbsPolGrid g;
    g.nu = g.nv = 2;
    g.degU = g.degV = 1;
    g.knotsU = g.knotsV = {0, 0, 1, 1};
    g.pts = c_drag_surface;
    XformNurbsPolygon(h, VH_TYPE_WSUR, c_drag_surface, NurbsPolGridTexts(g));
    h.SelectAll();
    h.AddPolygon(VH_TYPE_FACE, c_xform_other);
}

std::vector<SrvVec> DragReplaced(std::vector<SrvVec> pts, std::size_t i, SrvVec const& to) {
    pts[i] = to;
    return pts;
}

// The layer as the drags left it: each kind's one polygon with the corners given (in order, the
// face's as a cycle), the quad's UV values where its corners went, the unselected face where it
// was and no point without a polygon.
void DragExpect(ServerHost& h, std::vector<SrvVec> const& quad, std::vector<SrvVec> const& curve,
                std::vector<SrvVec> const& surface) {
    std::vector<SrvPolygon> faces, other;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE))
        (p.surface == "Brick" ? faces : other).push_back(p);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(XformSameCorners(faces[0].corners, quad, XformOrder::Cyclic));
    std::vector<SrvPolygon> const curves = h.Polygons(VH_TYPE_CUR2);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_TRUE(XformSameCorners(curves[0].corners, curve, XformOrder::Ordered));
    std::vector<SrvPolygon> const surfaces = h.Polygons(VH_TYPE_WSUR);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_TRUE(XformSameCorners(surfaces[0].corners, surface, XformOrder::Set));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].corners, c_xform_other);
    EXPECT_TRUE(h.FreePoints().empty());
    // Every corner of the quad keeps the UV value of the corner it was.
    SimMesh& m = h.Mesh();
    SimVMap const* uv = m.FindVMap(VH_VMAP_TXUV, "Base");
    ASSERT_NE(uv, nullptr);
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != h.Object() || p.info.typeId != VH_TYPE_FACE || p.points.size() != 4) return;
        if (m.Current().surfaces[std::size_t(p.surface)]->name != "Brick") return;
        for (HostPointId id : p.points) {
            SimPoint const* sp = m.FindPoint(id);
            SrvVec const at{sp->info.position[0], sp->info.position[1], sp->info.position[2]};
            auto const poly = uv->polyValues.find({m.Serial(p.info.id), m.Serial(id)});
            auto const pnt = uv->pointValues.find(m.Serial(id));
            std::vector<float> const* val = poly != uv->polyValues.end()   ? &poly->second
                                            : pnt != uv->pointValues.end() ? &pnt->second
                                                                           : nullptr;
            ASSERT_NE(val, nullptr);
            for (std::size_t c = 0; c < quad.size(); ++c)
                if (XformNear(quad[c], at)) {
                    EXPECT_FLOAT_EQ((*val)[0], float(c) * 0.25f);
                    EXPECT_FLOAT_EQ((*val)[1], 0.25f);
                }
        }
    });
}

std::string DragFrom(char const* view, SrvVec const& from, SrvVec const& to,
                     char const* mods = "") {
    return "drag " + std::string(view) + " " + SrvAt(from) + " to " + SrvAt(to) + " steps 4" +
           mods + "\n";
}

} // namespace

TEST(DragServer, APolygonCornerDraggedInEachViewMovesExactlyToTheSnappedPoint) {
    // Onto the curve's first control point, where the drag snaps in every view.
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        DragScene(h);
        ASSERT_TRUE(h.Run("activate Drag\n" + c_srv_calibrate +
                          DragFrom(view.name, {2, 0, 2}, {4, 0, 0}) + "accept\n"));
        DragExpect(h, DragReplaced(c_drag_quad, 2, {4, 0, 0}), c_drag_curve, c_drag_surface);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(DragServer, CurveAndSurfacePointsDragAndTheNextDragStartsFromTheLast) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    DragScene(h);
    // The curve's last control point, then the surface's far corner; each release keeps its
    // drag, so the quad's corner dragged twice ends where the second drag put it.
    ASSERT_TRUE(h.Run("activate Drag\n" + c_srv_calibrate + DragFrom("top", {6, 0, 0}, {6, 0, 1})));
    DragExpect(h, c_drag_quad, DragReplaced(c_drag_curve, 2, {6, 0, 1}), c_drag_surface);
    ASSERT_TRUE(h.Run(DragFrom("top", {2, 0, 6}, {3, 0, 7})));
    DragExpect(h, c_drag_quad, DragReplaced(c_drag_curve, 2, {6, 0, 1}),
               DragReplaced(c_drag_surface, 3, {3, 0, 7}));
    // A dragged element stays selected: the quad dragged once is dragged on from where the
    // first drag left it, in the same use of the tool and in the next.
    ASSERT_TRUE(h.Run(DragFrom("top", {2, 0, 2}, {3, 0, 3}) +
                      DragFrom("top", {3, 0, 3}, {3, 0, 4}) + "accept\n"));
    DragExpect(h, DragReplaced(c_drag_quad, 2, {3, 0, 4}), DragReplaced(c_drag_curve, 2, {6, 0, 1}),
               DragReplaced(c_drag_surface, 3, {3, 0, 7}));
    ASSERT_TRUE(h.Run("activate Drag\n" + DragFrom("top", {3, 0, 4}, {4, 0, 4}) +
                      DragFrom("top", {6, 0, 1}, {7, 0, 1}) +
                      DragFrom("top", {3, 0, 7}, {4, 0, 7}) + "accept\n"));
    DragExpect(h, DragReplaced(c_drag_quad, 2, {4, 0, 4}), DragReplaced(c_drag_curve, 2, {7, 0, 1}),
               DragReplaced(c_drag_surface, 3, {4, 0, 7}));
}

// What a drag writes anew in place of an element keeps what the user gave the element: its
// selection and its surface, for each kind (a curve given a surface of the user's too).
TEST(DragServer, ADraggedElementKeepsItsSelectionAndSurface) {
    struct Case {
        char const* name;
        SrvVec from, to;
    } const cases[] = {
        {"quad", {2, 0, 2}, {3, 0, 3}},
        {"curve", {6, 0, 0}, {6, 0, 1}},
        {"surface", {2, 0, 6}, {3, 0, 7}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        DragScene(h);
        SimMesh& m = h.Mesh();
        int const obj = h.Object();
        m.ForEachPolygon([&](SimPolygon& p) {
            if (p.object != obj) return;
            if (p.info.typeId == VH_TYPE_CUR2) m.SetSurface(p, m.SurfaceIndex(obj, "Rail", true));
            if (p.info.typeId == VH_TYPE_WSUR) m.SetSurface(p, m.SurfaceIndex(obj, "Glass", true));
        });
        ASSERT_TRUE(h.Run("activate Drag\n" + c_srv_calibrate + DragFrom("top", c.from, c.to) +
                          "accept\n"));
        std::map<HostId, std::string> const want{{HostId(VH_TYPE_FACE), "Brick"},
                                                 {HostId(VH_TYPE_CUR2), "Rail"},
                                                 {HostId(VH_TYPE_WSUR), "Glass"}};
        // The quad, the curve and the surface with their surfaces and selected, the face that
        // was not selected as it was.
        int seen = 0;
        m.ForEachPolygon([&](SimPolygon const& p) {
            if (p.object != obj) return;
            std::vector<SrvVec> corners;
            for (HostPointId id : p.points) {
                SimPoint const* sp = m.FindPoint(id);
                corners.push_back(
                    {sp->info.position[0], sp->info.position[1], sp->info.position[2]});
            }
            bool const other = corners == c_xform_other;
            EXPECT_EQ(m.IsLivePolygonSelected(p.info.id), !other) << p.info.typeId;
            EXPECT_STREQ(m.SurfaceName(p), other ? "Default" : want.at(p.info.typeId).c_str())
                << p.info.typeId;
            ++seen;
        });
        EXPECT_EQ(seen, 4);
    }
}

TEST(DragServer, ShiftAtThePressChangesTheWeightAndLeavesThePoints) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    DragScene(h);
    std::vector<std::pair<HostId, std::string>> const before = h.Polygons(VH_TYPE_CUR2)[0].tags;
    ASSERT_TRUE(h.Run("activate Drag\n" + c_srv_calibrate +
                      DragFrom("top", {5, 0, 1}, {7, 0, 1}, " shift") + "accept\n"));
    DragExpect(h, c_drag_quad, c_drag_curve, c_drag_surface);
    EXPECT_NE(h.Polygons(VH_TYPE_CUR2)[0].tags, before);
}

TEST(DragServer, ADragCancelledBeforeItsReleaseLeavesTheMeshAsItWas) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        DragScene(h);
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        std::string const v = view.name;
        ASSERT_TRUE(h.Run("activate Drag\n" + c_srv_calibrate + "down " + v + " " +
                          SrvAt({2, 0, 2}) + "\nmove " + v + " " + SrvAt({4, 0, 0}) + "\n"));
        DragExpect(h, DragReplaced(c_drag_quad, 2, {4, 0, 0}), c_drag_curve, c_drag_surface);
        ASSERT_TRUE(h.Run("cancel\n"));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    }
}

TEST(DragServer, PanelValuesAndEvents) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Drag\n"));
    void* inst = h.host.Tool().Record().instance;
    ASSERT_NE(inst, nullptr);
    st_DragData& d = *static_cast<st_DragData*>(inst);
    XformExpectInts(inst, &GetDrag, &SetDrag,
                    {{e_DragCtlConstraint, 7, 2},
                     {e_DragCtlConstraint, -1, 4},
                     {e_DragCtlConstraint, 0, 0},
                     {e_DragCtlEdgePoints, -1, 1},
                     {e_DragCtlEdgePoints, 2, 0}});
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_DragCtrl)), 0);
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_DragRefine)), 0);
    EXPECT_EQ(DragTool::DragCtrl(), 0);
    // "Edge Points" shows for point drags only; no control changes the drag mode.
    for (int mode : {1, 2}) {
        *ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_DragMode)) = mode;
        EXPECT_EQ(GetDrag(inst, e_DragCtlEdgePoints), nullptr);
        EXPECT_NE(GetDrag(inst, e_DragCtlConstraint), nullptr);
    }
    *ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_DragMode)) = 0;
    EXPECT_NE(GetDrag(inst, e_DragCtlEdgePoints), nullptr);
    int on = 1;
    EXPECT_EQ(SetDrag(inst, 0x8000, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(SetDrag(inst, 0x8003, &on), VH_XPSET_IGNORED);
    // Without a drag, drop and activate change nothing; reset resets.
    d.codes.Set(0, 0);
    EventDrag(inst, VH_TOOL_DROP);
    EventDrag(inst, VH_TOOL_ACTIVATE);
    EXPECT_EQ(d.codes.test, 0);
    EventDrag(inst, VH_TOOL_RESET);
    EXPECT_EQ(d.codes.test, VH_TEST_REBUILD);
}
