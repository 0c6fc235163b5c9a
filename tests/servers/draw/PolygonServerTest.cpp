// The polygon tool server driven end to end through the stand-in host: chains clicked in the
// top and the perspective view written as one polygon through their points, rebuilt on every
// click, accepted (also with the alternate button), cancelled and drawn again; chains of two
// points; the overlapping selected polygons rewritten beside the new one, welded to it with
// "Join", keeping their surfaces and UVs; the new polygon turned to face the viewer; and its
// panel values.

#include "ServerHostKit.h"

#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PolObjOpt.h"
#include "servers/draw/PolygonServer.h"

#include <algorithm>
#include <map>

namespace {

std::string PolyClicks(char const* view, std::vector<SrvVec> const& pts) {
    std::string s;
    for (SrvVec const& p : pts) s += "click " + std::string(view) + " " + SrvAt(p) + "\n";
    return s;
}

int PolyOpt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : -1;
}

// Stores "Join" and "Align" before the tool is activated (the activation reads the options).
void PolySetOptions(int join, int align) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Pol, PolObjOpt::e_Join))) *v = join;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Pol, PolObjOpt::e_Align))) *v = align;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// Whether the polygon's corners are exactly these points, as the same cycle in either
// direction.
bool PolySameCycle(std::vector<SrvVec> const& corners, std::vector<SrvVec> const& want) {
    std::size_t const n = want.size();
    if (corners.size() != n) return false;
    for (std::size_t s = 0; s < n; ++s)
        for (int dir : {1, -1}) {
            bool same = true;
            for (std::size_t k = 0; k < n && same; ++k) {
                std::size_t const j = (s + n + std::size_t(dir) * k) % n;
                same = SrvDist(corners[k], want[j]) < 1e-9;
            }
            if (same) return true;
        }
    return false;
}

// The quad clicked in most tests, anticlockwise seen from above (+Y): 2 by 1 on the ground.
std::vector<SrvVec> const c_poly_quad{{0, 0, 0}, {0, 0, 1}, {2, 0, 1}, {2, 0, 0}};
// The selected polygon beside it, sharing its edge at x = 2.
std::vector<SrvVec> const c_poly_square{{2, 0, 0}, {2, 0, 1}, {4, 0, 1}, {4, 0, 0}};

} // namespace

TEST(PolygonServer, AChainClickedInEachViewIsOnePolygonThroughItsPoints) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        PolySetOptions(1, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PolygonTool\n" + c_srv_calibrate +
                          PolyClicks(v.name, c_poly_quad) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons();
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0].type, VH_TYPE_FACE);
        EXPECT_TRUE(PolySameCycle(faces[0].corners, c_poly_quad));
        EXPECT_NEAR(std::fabs(SrvGroundArea(faces[0].corners)), 2.0, 1e-9);
        EXPECT_EQ(h.Points().size(), 4u);
        EXPECT_TRUE(h.FreePoints().empty());
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(PolygonServer, EveryClickRebuildsTheOnePolygonAndTwoPointsBuildNothing) {
    ServerHost h;
    PolySetOptions(1, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PolygonTool\n" +
                      PolyClicks("top", {c_poly_quad[0], c_poly_quad[1]})));
    // Two points are drawn as a line and build nothing.
    EXPECT_TRUE(h.Polygons().empty());
    EXPECT_TRUE(h.Points().empty());
    ASSERT_TRUE(h.Run(PolyClicks("top", {c_poly_quad[2]})));
    std::vector<SrvPolygon> faces = h.Polygons();
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].corners.size(), 3u);
    ASSERT_TRUE(h.Run(PolyClicks("top", {c_poly_quad[3]})));
    faces = h.Polygons();
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(PolySameCycle(faces[0].corners, c_poly_quad));
    EXPECT_EQ(h.Points().size(), 4u);
    // Delete takes the last point back: the triangle again, then nothing.
    ASSERT_TRUE(h.Run("button \"Delete\"\n"));
    faces = h.Polygons();
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(PolySameCycle(faces[0].corners, {c_poly_quad[0], c_poly_quad[1], c_poly_quad[2]}));
    ASSERT_TRUE(h.Run("button \"Delete\"\naccept\n"));
    EXPECT_TRUE(h.Polygons().empty());
    EXPECT_TRUE(h.Points().empty());
}

TEST(PolygonServer, CancelDropsAndASecondEditAndTheAlternateButtonAdd) {
    ServerHost h;
    PolySetOptions(1, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PolygonTool\n" + PolyClicks("top", c_poly_quad) +
                      "cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    EXPECT_TRUE(h.Points().empty());
    std::vector<SrvVec> const far{{5, 0, 5}, {6, 0, 5}, {6, 0, 6}};
    ASSERT_TRUE(
        h.Run(PolyClicks("top", c_poly_quad) + "accept\n" + PolyClicks("perspective", far)));
    EXPECT_EQ(h.Polygons().size(), 2u);
    // The alternate button keeps the triangle and goes on in a new edit (the chain now with a
    // fourth point), which cancel drops.
    ASSERT_TRUE(h.Run("click top " + SrvAt({5, 0, 6}) + " alternate\n"));
    EXPECT_EQ(h.Polygons().size(), 3u);
    ASSERT_TRUE(h.Run("cancel\n"));
    std::vector<SrvPolygon> faces = h.Polygons();
    ASSERT_EQ(faces.size(), 2u);
    int triangles = 0, quads = 0;
    for (SrvPolygon const& f : faces) {
        if (f.corners.size() == 3) {
            ++triangles;
            EXPECT_TRUE(PolySameCycle(f.corners, far));
        } else {
            ++quads;
            EXPECT_TRUE(PolySameCycle(f.corners, c_poly_quad));
        }
    }
    EXPECT_EQ(triangles, 1);
    EXPECT_EQ(quads, 1);
}

TEST(PolygonServer, APolygonOverlappingNoSelectedPolygonIsWrittenAlone) {
    ServerHost h;
    PolySetOptions(1, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, {{10, 0, 10}, {11, 0, 10}, {11, 0, 11}});
    h.SelectAll();
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("activate PolygonTool\n" + PolyClicks("top", c_poly_quad)));
    // The layer was read once, by the first build; the other clicks built on what was read.
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 2u);
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 4u);
    ASSERT_TRUE(h.Run("accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons();
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_TRUE(PolySameCycle(faces[0].corners, {{10, 0, 10}, {11, 0, 10}, {11, 0, 11}}));
    EXPECT_TRUE(PolySameCycle(faces[1].corners, c_poly_quad));
    EXPECT_EQ(h.Points().size(), 7u);
}

TEST(PolygonServer, OverlappingPolygonsAreRewrittenBesideTheNewOneAndJoinWeldsThem) {
    struct Case {
        int join;
        std::size_t points;
    } const cases[] = {{0, 8u}, {1, 6u}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.join);
        ServerHost h;
        PolySetOptions(c.join, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        // The selected square on its own surface, with UVs at its corners.
        SimMesh& m = h.Mesh();
        std::vector<HostPointId> ids;
        for (SrvVec const& p : c_poly_square) ids.push_back(m.NewPoint(h.Object(), 0, p.data()));
        m.NewPolygon(h.Object(), 0, VH_TYPE_FACE, ids, "Brick");
        SimVMap& uv = m.VMap(VH_VMAP_TXUV, "Base", 2);
        for (std::size_t k = 0; k < ids.size(); ++k)
            uv.pointValues[m.Serial(ids[k])] = {float(k) * 0.25f, 1.0f - float(k) * 0.25f};
        h.SelectAll();
        // The quad shares the edge x = 2 of the square: welded, the two share its points.
        ASSERT_TRUE(h.Run("activate PolygonTool\n" + PolyClicks("top", c_poly_quad) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons();
        ASSERT_EQ(faces.size(), 2u);
        int found = 0;
        for (SrvPolygon const& f : faces) {
            if (PolySameCycle(f.corners, c_poly_square)) {
                ++found;
                EXPECT_EQ(f.surface, "Brick");
            } else {
                EXPECT_TRUE(PolySameCycle(f.corners, c_poly_quad));
            }
        }
        EXPECT_EQ(found, 1);
        EXPECT_EQ(h.Points().size(), c.points);
        EXPECT_TRUE(h.FreePoints().empty());
        // The rewritten square still carries its UVs at every corner.
        SimVMap const* back = m.FindVMap(VH_VMAP_TXUV, "Base");
        ASSERT_NE(back, nullptr);
        int withUv = 0;
        m.ForEachPolygon([&](SimPolygon const& p) {
            if (p.object != h.Object() || p.surface < 0) return;
            if (m.Current().surfaces[std::size_t(p.surface)]->name != "Brick") return;
            for (HostPointId id : p.points) {
                SimPoint const* sp = m.FindPoint(id);
                auto const poly = back->polyValues.find({m.Serial(p.info.id), m.Serial(id)});
                auto const pnt = back->pointValues.find(m.Serial(id));
                std::vector<float> const* val = poly != back->polyValues.end()   ? &poly->second
                                                : pnt != back->pointValues.end() ? &pnt->second
                                                                                 : nullptr;
                if (val == nullptr) continue;
                // Corner k of the square had (k / 4, 1 - k / 4).
                for (std::size_t k = 0; k < c_poly_square.size(); ++k) {
                    SrvVec const pos{sp->info.position[0], sp->info.position[1],
                                     sp->info.position[2]};
                    if (SrvDist(pos, c_poly_square[k]) < 1e-9) {
                        EXPECT_FLOAT_EQ((*val)[0], float(k) * 0.25f);
                        EXPECT_FLOAT_EQ((*val)[1], 1.0f - float(k) * 0.25f);
                        ++withUv;
                    }
                }
            }
        });
        EXPECT_EQ(withUv, 4);
    }
}

TEST(PolygonServer, AlignToViewTurnsTheNewPolygonTowardsTheViewer) {
    // The quad clicked anticlockwise and clockwise as seen from above.
    std::vector<SrvVec> reversed(c_poly_quad.rbegin(), c_poly_quad.rend());
    struct Case {
        int align;
        std::vector<SrvVec> const* clicks;
        double sign; // of the normal's Y, towards the viewer of the top view when positive
    } const cases[] = {
        {1, &c_poly_quad, 1.0}, {1, &reversed, 1.0}, {0, &c_poly_quad, 1.0}, {0, &reversed, -1.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.align) + (c.clicks == &reversed ? " clockwise" : ""));
        ServerHost h;
        PolySetOptions(1, c.align);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PolygonTool\n" + PolyClicks("top", *c.clicks) +
                          "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons();
        ASSERT_EQ(faces.size(), 1u);
        SrvVec const n = SrvNewell(faces[0].corners);
        EXPECT_NEAR(n[1], 4.0 * c.sign, 1e-9); // twice the area, along Y
        EXPECT_NEAR(n[0], 0.0, 1e-9);
        EXPECT_NEAR(n[2], 0.0, 1e-9);
    }
}

TEST(PolygonServer, ActivationDrawsTheChainAsLinesAndPanelValuesAreStored) {
    ServerHost h;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Line, LineObjOpt::e_LineType))) *v = 2;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_Polygon(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    EXPECT_EQ(PolyOpt(Opt::e_Line, LineObjOpt::e_LineType), 0);
    struct Case {
        unsigned long id;
        int tag;
        int value;
        int want;
    } const cases[] = {{e_PolygonCtlJoin, PolObjOpt::e_Join, 0, 0},
                       {e_PolygonCtlJoin, PolObjOpt::e_Join, 3, 1},
                       {e_PolygonCtlAlign, PolObjOpt::e_Align, 0, 0},
                       {e_PolygonCtlShowDist, PolObjOpt::e_ShowDist, 1, 1},
                       {e_PolygonCtlShowAng, PolObjOpt::e_ShowAng, 1, 1},
                       {e_PolygonCtlShowId, PolObjOpt::e_ShowId, -2, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.value));
        int v = c.value;
        EXPECT_EQ(SetPolygon(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetPolP(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetPolP(inst, c.id)), c.want);
        EXPECT_EQ(PolyOpt(Opt::e_Pol, c.tag), c.want);
        EXPECT_EQ(r.test(inst), VH_TEST_REBUILD);
    }
    // No chain: no hovered point, no position; setting them changes nothing and answers 2.
    EXPECT_EQ(GetPolP(inst, e_PolygonCtlPoint), nullptr);
    EXPECT_EQ(GetPolP(inst, e_PolygonCtlPosition), nullptr);
    double pos[3] = {1, 2, 3};
    EXPECT_EQ(SetPolygon(inst, e_PolygonCtlPosition, pos), VH_XPSET_REFRESH);
    // A control the panel does not have changes nothing.
    auto* d = static_cast<st_PolygonData*>(inst);
    d->codes.Set(0, 0);
    int one = 1;
    EXPECT_EQ(SetPolygon(inst, 0x8099, &one), VH_XPSET_IGNORED);
    EXPECT_EQ(GetPolP(inst, 0x8099), nullptr);
    EXPECT_EQ(SetPolygon(inst, e_CtlBoolMode, &one), VH_XPSET_IGNORED);
    EXPECT_EQ(d->codes.test, 0);
    r.callbacks->done(inst);
}

TEST(PolygonServer, ClosingTheChainOnItsFirstPointGivesThePolygonOnce) {
    for (int join : {0, 1}) {
        SCOPED_TRACE(join);
        ServerHost h;
        PolySetOptions(join, 0);
        std::vector<SrvVec> clicks = c_poly_quad;
        clicks.push_back(c_poly_quad.front());
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PolygonTool\n" + PolyClicks("top", clicks) +
                          "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons();
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_TRUE(PolySameCycle(faces[0].corners, c_poly_quad));
        EXPECT_EQ(h.Points().size(), 4u);
    }
}

TEST(PolygonServer, AChainOnOneLineBoundsNoAreaAndBuildsNothing) {
    for (int join : {0, 1}) {
        SCOPED_TRACE(join);
        ServerHost h;
        PolySetOptions(join, 1);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PolygonTool\n" +
                          PolyClicks("top", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})));
        EXPECT_TRUE(h.Polygons().empty());
        EXPECT_TRUE(h.Points().empty());
        // A point off the line makes it a polygon again.
        ASSERT_TRUE(h.Run(PolyClicks("top", {{1, 0, 1}}) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons();
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_NEAR(std::fabs(SrvGroundArea(faces[0].corners)), 1.0, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

// The selected polygons the new one overlaps are written again beside it, and stay selected as
// they were, welded or not, so that the next edit of the selection still finds them; a selected
// polygon apart is not touched and stays selected too.
TEST(PolygonServer, TheSelectedPolygonsWrittenAgainStaySelected) {
    for (int join : {0, 1}) {
        SCOPED_TRACE(join);
        ServerHost h;
        PolySetOptions(join, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolygon(VH_TYPE_FACE, c_poly_square);
        h.AddPolygon(VH_TYPE_FACE, {{10, 0, 10}, {11, 0, 10}, {11, 0, 11}});
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate PolygonTool\n" + PolyClicks("top", c_poly_quad) + "accept\n"));
        int square = 0, apart = 0, fresh = 0;
        h.Mesh().ForEachPolygon([&](SimPolygon const& p) {
            if (p.object != h.Object() || p.info.typeId != VH_TYPE_FACE) return;
            std::vector<SrvVec> corners;
            for (HostPointId id : p.points) {
                SimPoint const* sp = h.Mesh().FindPoint(id);
                corners.push_back(
                    {sp->info.position[0], sp->info.position[1], sp->info.position[2]});
            }
            bool const sel = h.Mesh().IsLivePolygonSelected(p.info.id);
            if (PolySameCycle(corners, c_poly_square)) {
                ++square;
                EXPECT_TRUE(sel) << "the square written again";
            } else if (PolySameCycle(corners, c_poly_quad)) {
                ++fresh;
            } else {
                ++apart;
                EXPECT_TRUE(sel) << "the polygon apart";
            }
        });
        EXPECT_EQ(square, 1);
        EXPECT_EQ(fresh, 1);
        EXPECT_EQ(apart, 1);
    }
}
