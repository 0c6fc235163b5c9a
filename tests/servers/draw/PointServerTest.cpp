// The point tool server driven end to end through the stand-in host: activation, clicks and
// drags in the top and the perspective view, rebuilds that replace the previous build, accept,
// cancel, the alternate button, the panel's "Position", events, and the split of curves and
// polygon edges under the point.

#include "ServerHostKit.h"

#include "SolidCheck.h"

#include "scene/Scene.h"
#include "servers/draw/PointServer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

// Two points of the ground plane the tests click at, well inside every view.
SrvVec const c_a{1.0, 0.0, 0.5};
SrvVec const c_b{-0.5, 0.0, 1.3};

} // namespace

TEST(PointServer, AnotherVersionIsRefusedAndLeavesTheRecordAlone) {
    ServerHost h;
    st_HostEditTool record{};
    for (int version : {3, 5, 0}) {
        EXPECT_EQ(Activate_w_Point(version, nullptr, &record, nullptr), VH_ACTIVATE_WRONG_VERSION);
        EXPECT_EQ(record.instance, nullptr);
        EXPECT_EQ(record.callbacks, nullptr);
    }
    // No record to fill: nothing is made.
    EXPECT_EQ(Activate_w_Point(VH_TOOL_VERSION, nullptr, nullptr, nullptr), VH_ACTIVATE_NO_SERVICE);
}

TEST(PointServer, TwoActivationsEachPutTheirOwnEngineIntoTheScene) {
    ServerHost h;
    st_HostEditTool first{}, second{};
    ASSERT_EQ(Activate_w_Point(VH_TOOL_VERSION, nullptr, &first, nullptr), VH_ACTIVATE_OK);
    auto* a = static_cast<st_PointData*>(first.instance);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ServerScene()->m_snap.GetObj(), a->snap);
    EXPECT_EQ(first.test(a), VH_TEST_REBUILD);
    ASSERT_EQ(Activate_w_Point(VH_TOOL_VERSION, nullptr, &second, nullptr), VH_ACTIVATE_OK);
    auto* b = static_cast<st_PointData*>(second.instance);
    EXPECT_EQ(ServerScene()->m_snap.GetObj(), b->snap);
    second.callbacks->done(b);
    // The slot reads empty once the engine it held is gone.
    EXPECT_EQ(ServerScene()->m_snap.GetObj(), nullptr);
    first.callbacks->done(a);
}

TEST(PointServer, EventsOtherThanDropResetAndActivateChangeNothing) {
    ServerHost h;
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_Point(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    auto* d = static_cast<st_PointData*>(r.instance);
    d->codes.Set(0, 0);
    r.callbacks->event(d, 3);
    EXPECT_EQ(d->codes.test, 0);
    EXPECT_EQ(r.callbacks->dirty(d), 0);
    r.callbacks->event(d, VH_TOOL_RESET);
    EXPECT_EQ(d->codes.test, VH_TEST_REBUILD);
    EXPECT_EQ(r.callbacks->dirty(d), VH_REDRAW_WIRE | VH_REDRAW_HELP);
    // A control the panel does not have: nothing done.
    d->codes.Set(0, 0);
    int v = 1;
    EXPECT_EQ(SetPoint(d, 0x8001, &v), VH_XPSET_IGNORED);
    EXPECT_EQ(GetPoint(d, 0x8001), nullptr);
    EXPECT_EQ(d->codes.test, 0);
    r.callbacks->done(d);
}

TEST(PointServer, BuildBeforeAnyClickWritesNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PointTool\n"));
    EXPECT_GT(h.host.Log().Matching("tool.build").size(), 0u);
    EXPECT_TRUE(h.Points().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(PointServer, AClickInEmptySpaceWritesOneFreePointUnderTheCursor) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PointTool\nclick " + std::string(v.name) + " " +
                          SrvAt(c_a) + "\naccept\n"));
        std::vector<SrvVec> const pts = h.Points();
        ASSERT_EQ(pts.size(), 1u);
        EXPECT_TRUE(h.Polygons().empty());
        if (v.kind == SimViewKind::Top) {
            EXPECT_LT(SrvDist(pts[0], c_a), 1e-9);
        } else {
            // In perspective the point lies on the ray from the eye through the clicked pixel.
            SimViews views;
            SimView const& pv = views.Get(v.kind);
            SimVec3 const eye = pv.Eye();
            SrvVec const o{eye[0], eye[1], eye[2]};
            SrvVec const d{c_a[0] - o[0], c_a[1] - o[1], c_a[2] - o[2]};
            EXPECT_LT(SrvDistToLine(pts[0], o, d), 1e-6);
        }
    }
}

TEST(PointServer, DragRebuildsReplaceThePreviousPointAndReadTheLayerOnce) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PointTool\n"));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("drag top " + SrvAt(c_a) + " to " + SrvAt(c_b) + " steps 6\n"));
    // One point only, where the drag ended: every build undid the one before.
    std::vector<SrvVec> pts = h.Points();
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_LT(SrvDist(pts[0], c_b), 1e-9);
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 7u);
    // The empty layer was read again by every build (an empty model always counts as changed).
    // With a point in the layer the models are read once, by the build the host makes after the
    // accept, and then not again while nothing changes.
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 2u); // primary and snap model
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("drag top " + SrvAt(c_b) + " to " + SrvAt(c_a) + " steps 6\n"));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 7u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    pts = h.Points();
    ASSERT_EQ(pts.size(), 2u);
}

TEST(PointServer, AcceptKeepsCancelDropsAndASecondEditAdds) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PointTool\nclick top " + SrvAt(c_a) + "\naccept\n"));
    ASSERT_EQ(h.Points().size(), 1u);
    // After accept the tool starts over: the next click is a new point.
    ASSERT_TRUE(h.Run("click top " + SrvAt(c_b) + "\n"));
    ASSERT_EQ(h.Points().size(), 2u);
    ASSERT_TRUE(h.Run("cancel\n"));
    std::vector<SrvVec> pts = h.Points();
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_LT(SrvDist(pts[0], c_a), 1e-9);
    // A second edit in the perspective view.
    ASSERT_TRUE(h.Run("click perspective " + SrvAt(c_b) + "\naccept\n"));
    EXPECT_EQ(h.Points().size(), 2u);
}

TEST(PointServer, TheAlternateButtonKeepsThePointAndBuildsANewEdit) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PointTool\nclick top " + SrvAt(c_a) + "\n"));
    // The press with the alternate button keeps the point built so far and places the next.
    ASSERT_TRUE(h.Run("click top " + SrvAt(c_b) + " alternate\n"));
    ASSERT_EQ(h.Points().size(), 2u);
    // Cancelling drops only the new edit.
    ASSERT_TRUE(h.Run("cancel\n"));
    std::vector<SrvVec> pts = h.Points();
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_LT(SrvDist(pts[0], c_a), 1e-9);
}

TEST(PointServer, PositionPanelMovesThePointAndAnswersNullWithoutOne) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PointTool\n"));
    // Before the first click: nothing to move, nothing written, the options still saved.
    ASSERT_TRUE(h.Run("set \"Position\" 1 2 3\n"));
    EXPECT_TRUE(h.Points().empty());
    ASSERT_TRUE(h.Run("click front " + SrvAt({0.25, 0.75, 0}) + "\nset \"Position\" 1 2 3\n"));
    std::vector<SrvVec> pts = h.Points();
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_LT(SrvDist(pts[0], {1, 2, 3}), 1e-12);
    // Escape resets the tool: the rebuild writes no point.
    ASSERT_TRUE(h.Run("key escape\n"));
    EXPECT_TRUE(h.Points().empty());
}

TEST(PointServer, APointOnACurveSplitsItIntoTwoCurvesMeetingThere) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{-1, 0, 0}, {2, 0, 0}});
        ASSERT_EQ(h.Polygons().size(), 1u);
        SrvVec const on{0.5, 0.0, 0.0};
        ASSERT_TRUE(h.Run("activate PointTool\nclick " + std::string(v.name) + " " + SrvAt(on) +
                          "\naccept\n"));
        std::vector<SrvPolygon> curves;
        for (SrvPolygon const& p : h.Polygons())
            if (p.type != VH_TYPE_FACE) curves.push_back(p);
        ASSERT_EQ(curves.size(), 2u);
        // The two pieces together run from one end to the other and meet at the point.
        std::vector<SrvVec> ends;
        double length = 0;
        for (SrvPolygon const& c : curves) {
            ASSERT_GE(c.corners.size(), 2u);
            ends.push_back(c.corners.front());
            ends.push_back(c.corners.back());
            length += SrvDist(c.corners.front(), c.corners.back());
        }
        EXPECT_NEAR(length, 3.0, 1e-6);
        int atPoint = 0;
        for (SrvVec const& e : ends)
            if (SrvDist(e, on) < 1e-6) ++atPoint;
        EXPECT_EQ(atPoint, 2);
    }
}

TEST(PointServer, APointOnAPolygonEdgeIsInsertedIntoIt) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A square in the ground plane; its edge along x at z = 0 gets the point.
    h.AddPolygon(VH_TYPE_FACE, {{-1, 0, 0}, {1, 0, 0}, {1, 0, 2}, {-1, 0, 2}});
    SrvVec const on{0.3, 0.0, 0.0};
    ASSERT_TRUE(h.Run("activate PointTool\nclick top " + SrvAt(on) + "\naccept\n"));
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(faces[0].corners.size(), 5u);
    EXPECT_TRUE(std::any_of(faces[0].corners.begin(), faces[0].corners.end(),
                            [&](SrvVec const& c) { return SrvDist(c, on) < 1e-6; }));
    // The outline is unchanged: the same area (Newell, about y).
    double area = 0;
    auto const& c = faces[0].corners;
    for (std::size_t i = 0; i < c.size(); ++i) {
        SrvVec const& p = c[i];
        SrvVec const& q = c[(i + 1) % c.size()];
        area += p[2] * q[0] - p[0] * q[2];
    }
    EXPECT_NEAR(std::fabs(area) / 2, 4.0, 1e-9);
}

namespace {

// The facing of a polygon: its unit Newell vector.
SrvVec PointFacing(ServerHost& h, SimPolygon const& p) {
    std::vector<SrvVec> corners;
    for (HostPointId id : p.points)
        if (SimPoint const* q = h.Mesh().LivePoint(id))
            corners.push_back({q->info.position[0], q->info.position[1], q->info.position[2]});
    SrvVec const n = SrvNewell(corners);
    double const l = std::hypot(n[0], n[1], n[2]);
    return l > 0 ? SrvVec{n[0] / l, n[1] / l, n[2] / l} : SrvVec{0, 0, 0};
}

// The facings (rounded) of the selected faces of the current object: on a box each face has
// its own.
std::set<std::array<long, 3>> PointSelectedFacings(ServerHost& h) {
    std::set<std::array<long, 3>> out;
    h.Mesh().ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != h.Object() || p.info.typeId != VH_TYPE_FACE ||
            !h.Mesh().IsLivePolygonSelected(p.info.id))
            return;
        SrvVec const n = PointFacing(h, p);
        out.insert({std::lround(n[0] * 1e6), std::lround(n[1] * 1e6), std::lround(n[2] * 1e6)});
    });
    return out;
}

} // namespace

// The point clicked onto a corner or an edge of a box writes the faces there again: those that
// were selected stay selected and the others not, so a move of the selection next moves what
// was selected, and the whole box when it all was, still closed with its volume.
TEST(PointServer, FacesWrittenAgainUnderThePointKeepTheirSelection) {
    struct Case {
        char const* name;
        SrvVec at;
        bool all; // every face selected, else the top and the +x face only
        // Corners the point adds: none at a corner; on an edge seen end on from above, the
        // edge of the top and the one of the bottom each split, each in its two faces.
        int inserted;
    };
    for (Case const& c : {Case{"corner, all", {0.5, 1, 0.5}, true, 0},
                          Case{"corner, two faces", {0.5, 1, 0.5}, false, 0},
                          Case{"edge, all", {0.5, 1, 0}, true, 4},
                          Case{"edge, two faces", {0.5, 1, 0}, false, 4}}) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddBox();
        if (c.all) {
            h.SelectAll();
        } else {
            h.Mesh().ForEachPolygon([&](SimPolygon& p) {
                SrvVec const n = PointFacing(h, p);
                if (n[1] > 0.5 || n[0] > 0.5) h.Mesh().Select(p, true);
            });
        }
        auto const selected = PointSelectedFacings(h);
        ASSERT_EQ(selected.size(), c.all ? 6u : 2u);
        auto corners = [&h] {
            std::size_t n = 0;
            for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) n += f.corners.size();
            return n;
        };
        std::size_t const faces = h.Polygons(VH_TYPE_FACE).size(), before = corners();
        ASSERT_TRUE(h.Run("activate PointTool\nclick top " + SrvAt(c.at) + "\naccept\n"));
        ASSERT_EQ(h.Polygons(VH_TYPE_FACE).size(), faces);
        EXPECT_EQ(corners(), before + std::size_t(c.inserted));
        EXPECT_EQ(PointSelectedFacings(h), selected);
        if (!c.all) continue;
        ASSERT_TRUE(h.Run("key space\nactivate MoveTool\n" + c_srv_calibrate + "click top " +
                          SrvAt({0, 0, 0}) + "\nclick top " + SrvAt({2, 0, 0}) +
                          "\nset \"Offset\" 2 0 0\naccept\n"));
        std::vector<SrvPolygon> const moved = h.Polygons(VH_TYPE_FACE);
        EXPECT_TRUE(SrvClosed(moved));
        EXPECT_NEAR(SrvVolume(moved), 1, 1e-9);
        for (SrvPolygon const& f : moved)
            for (SrvVec const& p : f.corners) {
                EXPECT_GE(p[0], 1.5 - 1e-9);
                EXPECT_LE(p[0], 2.5 + 1e-9);
            }
    }
}

// Curves and NURBS surfaces written again under the point keep their selection as faces do: a
// selected line split in two leaves both pieces selected, a selected NURBS box clicked on an
// edge leaves every surface selected, and the next move of the selection takes all of it.
TEST(PointServer, CurvesAndSurfacesWrittenAgainUnderThePointKeepTheirSelection) {
    struct Case {
        char const* name;
        bool nurbs; // a NURBS box, else a line
        SrvVec at;
    };
    for (Case const& c : {Case{"line", false, {0.5, 0, 0}}, Case{"NURBS box", true, {0.5, 1, 0}}}) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        if (c.nurbs)
            ASSERT_TRUE(h.Run("activate BoxTool\nset \"Geometry Type\" 1\nset \"\" 1\n"
                              "drag top " +
                              SrvAt({0, 0, 0}) + " to " + SrvAt({1, 0, 1}) +
                              " steps 4\naccept\nkey space\n"));
        else
            h.AddPolyLine({{-1, 0, 0}, {2, 0, 0}});
        h.SelectAll();
        auto count = [&h](bool selectedOnly) {
            std::size_t n = 0;
            h.Mesh().ForEachPolygon([&](SimPolygon const& p) {
                if (p.object == h.Object() && p.info.typeId != VH_TYPE_FACE &&
                    (!selectedOnly || h.Mesh().IsLivePolygonSelected(p.info.id)))
                    ++n;
            });
            return n;
        };
        std::size_t const before = count(false);
        ASSERT_GT(before, 0u);
        ASSERT_EQ(count(true), before);
        ASSERT_TRUE(h.Run("activate PointTool\nclick top " + SrvAt(c.at) + "\naccept\n"));
        std::size_t const after = count(false);
        EXPECT_GT(after, before) << "the point split what it was put on";
        EXPECT_EQ(count(true), after);
        // A move of the selection takes every piece along.
        ASSERT_TRUE(h.Run("key space\nactivate MoveTool\n" + c_srv_calibrate + "click top " +
                          SrvAt({0, 0, 0}) + "\nclick top " + SrvAt({2, 0, 0}) +
                          "\nset \"Offset\" 5 0 0\naccept\n"));
        for (SrvVec const& p : h.Points()) EXPECT_GE(p[0], 4 - 1e-9);
    }
}

// The current object changes (a new one) while the tool still holds the layer it read; the next
// press, with the alternate button, keeps the point built so far in the first object and builds
// anew in the new one. The tool reads the new object, which holds no face to split: the point
// goes there alone, and the first object keeps its face whole. The press once split the first
// object's face from the new object's edit, writing into the new object a face over the first
// one's points, which its save could not number.
TEST(PointServer, APressAfterTheObjectChangedBuildsInTheNewObjectOnly) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    int const first = h.Object();
    h.AddMesh({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, {{0, 3, 2, 1}});
    ASSERT_TRUE(h.Run("activate PointTool\nclick top " + SrvAt({3, 0, 3}) +
                      "\ncommand NEW\nclick top " + SrvAt({1, 0, 2}) +
                      " alternate\naccept\nsave s\n"));
    int const second = h.Object();
    ASSERT_NE(second, first);
    EXPECT_EQ(h.Mesh().PolygonOverAPointNotKept(), nullptr);
    // The new object: the point alone.
    EXPECT_TRUE(h.Polygons().empty());
    std::vector<SrvVec> const placed = h.Points();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_LT(SrvDist(placed[0], {1, 0, 2}), 1e-9);
    // The first object: its face as it was, and the point of the first press.
    h.Mesh().SetCurrentObject(first);
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(faces[0].corners.size(), 4u);
    SrvVec const n = SrvNewell(faces[0].corners);
    EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 2 * 4.0, 1e-9) << "twice the area of the square";
    EXPECT_EQ(h.FreePoints().size(), 1u);
}
