// The scale tool server driven end to end through the stand-in host: a reference vector clicked
// with snapping in the top and the perspective view and a typed, clicked or dragged factor scale
// the selected box, NURBS curve and NURBS surface exactly about the pivot, along the vector, in
// the work plane or in space, with their surfaces, tags and vertex-map values, and leave the
// unselected geometry alone; twice and then half gives every point back; rebuilds, accept,
// keep-and-continue, cancel and a second edit; the panel, and a length typed against a
// reference vector without a length.

#include "ServerHostKit.h"

#include "XformTestKit.h"

#include "options/ModifyOpt.h"
#include "servers/edit/ScaleServer.h"
#include "tool/construct/VectorTool.h"

#include <cmath>

namespace {

SrvVec const c_scale_pivot{4, 0, 4};

// Scaling about c by s: type 0 along x only, 1 in the ground plane (x, z; the height y stays),
// 2 in space with the height scaled by |s|.
XformMap ScaleBy(SrvVec const& c, int type, double s) {
    return [c, type, s](SrvVec const& p) {
        SrvVec q = p;
        q[0] = c[0] + s * (p[0] - c[0]);
        if (type >= 1) q[2] = c[2] + s * (p[2] - c[2]);
        if (type == 2) q[1] = c[1] + std::fabs(s) * (p[1] - c[1]);
        return q;
    };
}

void ScaleType(int type) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_ScaleType))) *v = type;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The pivot and the reference vector's end, one unit along x, clicked in the view.
std::string ScaleVector(char const* view, SrvVec const& c = c_scale_pivot) {
    return "activate ScaleTool\n" + c_srv_calibrate + ArchClicks(view, {c, {c[0] + 1, c[1], c[2]}});
}

std::string ScaleFactor(double percent) {
    return "set \"Factor\" \"" + std::to_string(percent) + "%\"\n";
}

// The normal of the scene's one NURBS surface, the bilinear patch, from its grid of corners as
// the host holds them (row by row): across the rows crossed with along them, its area in size.
SrvVec ScaleSurfaceNormal(ServerHost& h) {
    std::vector<SrvPolygon> const surfaces = h.Polygons(VH_TYPE_WSUR);
    EXPECT_EQ(surfaces.size(), 1u);
    if (surfaces.size() != 1 || surfaces[0].corners.size() != 4) return {0, 0, 0};
    std::vector<SrvVec> const& c = surfaces[0].corners;
    SrvVec const u{c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
    SrvVec const v{c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

} // namespace

TEST(ScaleServer, ATypedFactorScalesAboutTheClickedPivotInEachViewAndType) {
    struct Case {
        int type;
        double volume; // of the scaled cube
    } const cases[] = {{0, 2}, {1, 4}, {2, 8}};
    for (SrvView const& view : c_srv_views)
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(view.name) + " type " + std::to_string(c.type));
            ServerHost h;
            ScaleType(c.type);
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            XformScene(h);
            auto const tags = XformTags(h);
            ASSERT_TRUE(h.Run(ScaleVector(view.name) + ScaleFactor(200) + "accept\n"));
            XformExpectScene(h, {ScaleBy(c_scale_pivot, c.type, 2)}, c.volume);
            EXPECT_EQ(XformTags(h), tags);
            EXPECT_TRUE(h.host.Reports().empty());
        }
}

TEST(ScaleServer, TheScaleHandleClickedOrDraggedSetsTheFactor) {
    ServerHost h;
    ScaleType(2);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    // The third click puts the scale handle three units from the pivot along the vector.
    ASSERT_TRUE(h.Run(ScaleVector("top") + ArchClicks("top", {{7, 0, 4}})));
    XformExpectScene(h, {ScaleBy(c_scale_pivot, 2, 3)}, 27);
    // Dragged behind the pivot, the factor turns negative: the plane's coordinates are mirrored
    // through the pivot, the heights keep their size, and the cube its volume's sign.
    ASSERT_TRUE(
        h.Run("drag top " + SrvAt({7, 0, 4}) + " to " + SrvAt({3, 0, 4}) + " steps 6\naccept\n"));
    XformExpectScene(h, {ScaleBy(c_scale_pivot, 2, -1)}, 1);
}

// A typed negative factor is kept as typed: in 3D -100 % mirrors the plane's coordinates
// through the pivot and keeps the heights; in 1D it mirrors along the vector, and the faces and
// the surface are turned round with it (the surface's grid written in another order), so that
// the box stays outward.
TEST(ScaleServer, ATypedNegativeFactorMirrorsThroughThePivot) {
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        ServerHost h;
        ScaleType(type);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        ASSERT_TRUE(h.Run(ScaleVector("top") + ScaleFactor(-100) + "accept\n"));
        XformExpectScene(h, {ScaleBy(c_scale_pivot, type, -1)}, 1,
                         type == 0 ? XformOrder::Set : XformOrder::Ordered);
    }
}

// Any negative factor along the vector mirrors the box: it is written outward, its volume the
// factor's size times its own, however much it shrinks or grows. The NURBS surface is turned
// round with it rather than coming out inside out: the patch, which faces across the vector,
// keeps facing the same way (a mirror along x leaves a normal along y as it was), its area
// scaled by the factor's size.
TEST(ScaleServer, ANegativeFactorAlongTheVectorKeepsTheBoxAndTheSurfaceOutward) {
    for (double percent : {-100.0, -50.0, -250.0}) {
        SCOPED_TRACE(percent);
        ServerHost h;
        ScaleType(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        SrvVec const before = ScaleSurfaceNormal(h);
        ASSERT_GT(std::fabs(before[1]), 0.5);
        ASSERT_TRUE(h.Run(ScaleVector("top") + ScaleFactor(percent) + "accept\n"));
        double const f = percent / 100;
        XformExpectScene(h, {ScaleBy(c_scale_pivot, 0, f)}, std::fabs(f), XformOrder::Set);
        SrvVec const after = ScaleSurfaceNormal(h);
        EXPECT_NEAR(after[0], 0, 1e-12);
        EXPECT_NEAR(after[1], std::fabs(f) * before[1], 1e-12);
        EXPECT_NEAR(after[2], 0, 1e-12);
        EXPECT_TRUE(h.host.Reports().empty());
        // What was selected stays so, written again or not: the next edit takes all of it.
        SimMesh& m = h.Mesh();
        m.ForEachPolygon([&](SimPolygon const& pol) {
            if (pol.object != h.Object()) return;
            std::vector<SrvVec> corners;
            for (HostPointId id : pol.points) {
                SimPoint const* sp = m.FindPoint(id);
                corners.push_back(
                    {sp->info.position[0], sp->info.position[1], sp->info.position[2]});
            }
            EXPECT_EQ(m.IsLivePolygonSelected(pol.info.id), corners != c_xform_other)
                << "polygon of type " << pol.info.typeId;
        });
    }
}

TEST(ScaleServer, TwiceAndThenHalfGivesEveryPointBack) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        ServerHost h;
        ScaleType(type);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        SrvVec const c{0.3, 0, 0.7};
        ASSERT_TRUE(h.Run(ScaleVector("top", c) + ScaleFactor(200) + "accept\n"));
        ASSERT_TRUE(h.Run(ScaleVector("top", c) + ScaleFactor(50) + "accept\n"));
        XformExpectScene(h, {&XformIdentity});
        EXPECT_EQ(XformTags(h), tags);
    }
}

TEST(ScaleServer, RebuildsReplaceTheScaleAndCancelKeepAndASecondEditWork) {
    ServerHost h;
    ScaleType(1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // Each typed factor rebuilds the edit from the selection as read: only the last counts.
    ASSERT_TRUE(h.Run(ScaleVector("top") + ScaleFactor(300) + ScaleFactor(150)));
    XformExpectScene(h, {ScaleBy(c_scale_pivot, 1, 1.5)}, 2.25);
    // "Mode" changes the type of the running edit.
    ASSERT_TRUE(h.Run("set \"Mode\" 0\n"));
    XformExpectScene(h, {ScaleBy(c_scale_pivot, 0, 1.5)}, 1.5);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // A second edit scales the kept result on; a press with the alternate button keeps it and
    // the same factor builds again into a new edit.
    ASSERT_TRUE(h.Run(ScaleVector("top") + ScaleFactor(200) + "accept\n"));
    XformExpectScene(h, {ScaleBy(c_scale_pivot, 0, 2)}, 2);
    ASSERT_TRUE(h.Run(ScaleVector("top") + ScaleFactor(50)));
    XformExpectScene(h, {&XformIdentity});
    ASSERT_TRUE(h.Run("click top " + SrvAt({5, 0, 4}) + " alternate\n"));
    XformExpectScene(h, {ScaleBy(c_scale_pivot, 0, 0.5)}, 0.5);
    ASSERT_TRUE(h.Run("accept\n"));
    XformExpectScene(h, {ScaleBy(c_scale_pivot, 0, 0.5)}, 0.5);
}

TEST(ScaleServer, OnlyAPivotOrAFactorOfOneChangesNothing) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        ServerHost h;
        ScaleType(type);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run("activate ScaleTool\nclick top " + SrvAt(c_scale_pivot) + "\n" +
                          ScaleFactor(200)));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        ASSERT_TRUE(h.Run("key escape\n" + ArchClicks("top", {c_scale_pivot, {5, 0, 4}}) +
                          ScaleFactor(100) + "accept\n"));
        XformExpectScene(h, {&XformIdentity});
    }
}

TEST(ScaleServer, PanelValues) {
    ServerHost h;
    ScaleType(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ScaleTool\n"));
    void* inst = h.host.Tool().Record().instance;
    ASSERT_NE(inst, nullptr);
    VectorTool& t = *static_cast<st_ScaleData*>(inst)->tool;
    // Without the scale handle there is no length to type.
    EXPECT_EQ(GetScale(inst, e_ScaleCtlDist), nullptr);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetScale(inst, e_ScaleCtlFactor)), 1.0);
    XformExpectInts(inst, &GetScale, &SetScale,
                    {{e_ScaleCtlMode, 4, 1},
                     {e_ScaleCtlMode, -1, 2},
                     {e_ScaleCtlMode, 0, 0},
                     {e_ScaleCtlShowDist, 0, 0},
                     {e_ScaleCtlShowDist, 3, 1}});
    int one = 1;
    EXPECT_EQ(SetScale(inst, 0x8004, &one), VH_XPSET_IGNORED);
    EXPECT_EQ(SetScale(inst, 0x8000, &one), VH_XPSET_IGNORED);
    // A reference vector of length 2: a typed length of twice it is a factor of 200 %.
    ASSERT_TRUE(h.Run(ArchClicks("top", {c_scale_pivot, {6, 0, 4}})));
    ASSERT_NE(GetScale(inst, e_ScaleCtlDist), nullptr);
    EXPECT_NEAR(t.Dist(), 2.0, 1e-12);
    double v = 4.0;
    EXPECT_EQ(SetScale(inst, e_ScaleCtlDist, &v), VH_XPSET_REFRESH);
    EXPECT_NEAR(t.Scale(), 2.0, 1e-12);
    EXPECT_NEAR(*static_cast<double*>(GetScale(inst, e_ScaleCtlDist)), 4.0, 1e-12);
    // A factor is stored as typed: a negative one mirrors.
    v = -0.5;
    EXPECT_EQ(SetScale(inst, e_ScaleCtlFactor, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(v, -0.5);
    EXPECT_EQ(t.Scale(), -0.5);
    v = 1.25;
    EXPECT_EQ(SetScale(inst, e_ScaleCtlFactor, &v), VH_XPSET_REFRESH);
    EXPECT_NEAR(*static_cast<double*>(GetScale(inst, e_ScaleCtlDist)), 2.5, 1e-12);
    // Against a reference vector without a length a typed length gives no factor: the factor
    // stays and the length reads what it gives.
    ASSERT_TRUE(h.Run("key escape\n" + ArchClicks("top", {c_scale_pivot, c_scale_pivot})));
    ASSERT_NE(GetScale(inst, e_ScaleCtlDist), nullptr);
    EXPECT_EQ(t.Dist(), 0.0);
    double const factor = t.Scale();
    v = 3.0;
    EXPECT_EQ(SetScale(inst, e_ScaleCtlDist, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(t.Scale(), factor);
    EXPECT_TRUE(std::isfinite(t.Scale()));
    EXPECT_EQ(*static_cast<double*>(GetScale(inst, e_ScaleCtlDist)), 0.0);
}
