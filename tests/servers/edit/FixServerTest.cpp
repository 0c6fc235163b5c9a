// The fix polygons command and the analyse tool through the stand-in host: the command repairs
// the selected faces, reports every counter in its exact text and leaves no repeated point and
// no degenerate face; the analyse tool marks open curve ends and unconnected ends with rays.

#include "ServerHostKit.h"

#include "CmdTestKit.h"

#include "SimEdit.h"
#include "SimTool.h"
#include "host/LwElements.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/edit/EditCmdKit.h"
#include "servers/edit/FixServer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

std::string FixReport(std::vector<int> const& c) {
    int total = 0;
    for (int n : c) total += n;
    return "Total result: " + std::to_string(total) +
           " problem(s) fixed\n.............................................\n"
           "Remove 0 point polygon: " +
           std::to_string(c[0]) + " \nRemove 1 point polygon: " + std::to_string(c[1]) +
           " \nRemove 2 point polygon: " + std::to_string(c[2]) +
           " \nDelete redundant points: " + std::to_string(c[3]) +
           " \nFix scratch polygon: " + std::to_string(c[4]) +
           " \nFix degenerate polygon: " + std::to_string(c[5]) +
           " \nDelete degenerate polygon: " + std::to_string(c[6]) +
           " \n.............................................";
}

// No face repeats a point, none has fewer than three points or no area.
void FixExpectSound(ServerHost& h) {
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) {
        ASSERT_GE(f.corners.size(), 3u);
        for (std::size_t a = 0; a < f.corners.size(); ++a)
            for (std::size_t b = a + 1; b < f.corners.size(); ++b)
                EXPECT_NE(f.corners[a], f.corners[b]);
        SrvVec n{0, 0, 0};
        for (std::size_t i = 0; i < f.corners.size(); ++i) {
            SrvVec const& p = f.corners[i];
            SrvVec const& q = f.corners[(i + 1) % f.corners.size()];
            n[0] += (p[1] - q[1]) * (p[2] + q[2]);
            n[1] += (p[2] - q[2]) * (p[0] + q[0]);
            n[2] += (p[0] - q[0]) * (p[1] + q[1]);
        }
        EXPECT_GT(std::hypot(n[0], n[1], n[2]), 1e-12);
    }
}

} // namespace

TEST(FixPolygons, RepairsAndReportsEveryCounter) {
    struct Case {
        char const* name;
        std::vector<SrvVec> face;
        std::vector<int> counts;
        std::size_t faces; // left
        std::size_t corners;
    } const cases[] = {
        {"a repeated consecutive point",
         {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}},
         {0, 0, 0, 1, 0, 0, 0},
         1,
         4},
        {"a spike",
         {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {1, 0, 1}, {1, 0, 0}},
         {0, 0, 0, 0, 1, 0, 0},
         1,
         4},
        {"two points", {{0, 0, 0}, {1, 0, 0}}, {0, 0, 1, 0, 0, 0, 0}, 0, 0},
        {"a sound square",
         {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}},
         {0, 0, 0, 0, 0, 0, 0},
         1,
         4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        std::vector<SrvVec> pts;
        std::vector<int> face;
        for (SrvVec const& p : c.face) {
            auto const at = std::find(pts.begin(), pts.end(), p);
            bool const consecutive = !face.empty() && pts[std::size_t(face.back())] == p;
            if (at != pts.end() && !consecutive) {
                face.push_back(int(at - pts.begin()));
                continue;
            }
            face.push_back(int(pts.size()));
            pts.push_back(p);
        }
        h.AddMesh(pts, {face});
        h.SelectAll();
        std::vector<std::string> const infos = CmdInfos(h, "activate FixPolygons\n");
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0], FixReport(c.counts));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), c.faces);
        if (c.faces == 1) {
            EXPECT_EQ(faces[0].corners.size(), c.corners);
        }
        FixExpectSound(h);
    }
}

// A face that names one point twice in a row (as "f 1 2 3 3 4" does) has it merged: the
// cleaned face keeps each point once.
TEST(FixPolygons, APointNamedTwiceInARowIsMerged) {
    for (std::vector<int> const& face :
         {std::vector<int>{0, 1, 2, 2, 3}, std::vector<int>{0, 0, 1, 2, 3},
          std::vector<int>{0, 1, 2, 3, 0}}) {
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {face});
        h.SelectAll();
        std::vector<std::string> const infos = CmdInfos(h, "activate FixPolygons\n");
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0], FixReport({0, 0, 0, 1, 0, 0, 0}));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0].corners.size(), 4u);
        FixExpectSound(h);
    }
}

TEST(FixPolygons, ASecondLayerChangesNothingAndAnUnselectedFaceStays) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1 2\n"));
    h.AddPolygon(VH_TYPE_FACE, {{0, 0, 0}, {1, 0, 0}});
    h.SelectAll();
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    EXPECT_TRUE(CmdInfos(h, "activate FixPolygons\n").empty());
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_NE(h.host.Reports().back().find("error: Select only one foreground layer!"),
              std::string::npos);
    ASSERT_TRUE(h.Run("layers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, {{5, 0, 0}, {6, 0, 0}}); // not selected
    std::vector<std::string> const infos = CmdInfos(h, "activate FixPolygons\n");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], FixReport({0, 0, 1, 0, 0, 0, 0}));
    ASSERT_EQ(h.Polygons(VH_TYPE_FACE).size(), 1u);
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE)[0].corners[0][0], 5);
}

TEST(AnalyzeTool, MarksOpenEndsAndUnconnectedEnds) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    h.AddPolyLine({{1, 0, 1}, {3, 0, 1}}); // its start meets the first curve's end
    h.AddPolyLine({{5, 0, 0}, {6, 0, 0}, {6, 0, 1}}, true);
    struct Case {
        int show;
        std::size_t rays;
    } const cases[] = {{0, 4}, {1, 2}, {2, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.show);
        options.m_obj->SetInt32(2888, c.show);
        ASSERT_TRUE(SaveOptions(options, g_opt));
        ASSERT_TRUE(h.Run("activate AnalyzeTool\nclick top " + SrvAt({9, 0, 9}) + "\n"));
        auto& d = *static_cast<st_AnalyzeData*>(h.host.Tool().Record().instance);
        std::vector<BRay<double>> rays;
        AnalyzeRays(d, rays);
        EXPECT_EQ(rays.size(), c.rays);
        if (c.show == 1 && rays.size() == 2) {
            std::vector<SrvVec> at;
            for (BRay<double> const& r : rays) at.push_back({r.origin.x, r.origin.y, r.origin.z});
            std::sort(at.begin(), at.end());
            EXPECT_LT(SrvDist(at[0], {0, 0, 0}), 1e-12);
            EXPECT_LT(SrvDist(at[1], {3, 0, 1}), 1e-12);
        }
        int v = c.show + 2;
        EXPECT_EQ(SetAnalyze(&d, e_AnalyzeCtlShow, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(*static_cast<int*>(GetAnalyze(&d, e_AnalyzeCtlShow)), (c.show + 2) % 2);
        EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 0u);
    }
}

// The repair reads only the faces that may need it: on a layer that mixes sound faces with
// every kind of fault (and faces close to one), it deletes and rewrites the same faces, with
// the same corners and counters, as the repair of every selected face.
TEST(FixPolygons, TheRepairOfTheFacesThatMayNeedItIsTheRepairOfAll) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    double const t = c_cmd_tol;
    std::vector<SrvVec> pts = {{0, 0, 0},   {0, 0, 1},     {1, 0, 1},  {1, 0, 0}, // 0-3 a square
                               {2, 0, 1},   {t / 2, 0, 1}, {-1, 0, 0}, {2, 0, 0}, // 4-7
                               {0.5, 0, 0}, {1, 0, 0.01},  {3, 0, 3}};            // 8-10
    // A fine circle: a long face.
    for (int k = 0; k < 40; ++k) {
        double const a = 2 * std::numbers::pi * k / 40;
        pts.push_back({5 + std::cos(a), 0, std::sin(a)});
    }
    std::vector<int> circle;
    for (int k = 0; k < 40; ++k) circle.push_back(11 + k);
    std::vector<std::vector<int>> const faces = {
        {0, 1, 2, 3},       // sound
        {0, 1, 1, 2, 3},    // a point named twice in a row
        {0, 1, 2, 4, 2, 3}, // a spike
        {0, 1, 5, 2, 3},    // two corners within the tolerance
        {0, 6, 1, 2, 7},    // sound
        {8, 3, 2, 1, 6},    // the first corner straight on
        {0, 8, 3},          // all on one line
        {0, 1},             // two points
        {8, 9, 2, 1, 0},    // a first corner nearly straight on, still a corner
        {0, 10, 3},         // sound triangle
        circle,
    };
    h.AddMesh(pts, faces);
    h.SelectAll();
    SimEdit edit(h.Mesh());
    LwElements mesh;
    mesh.AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, edit.Op());
    GObj all(mesh), some(mesh);
    all.m_polys.AddFromElem(true, true, false, false, true);
    DynamicArray<int> badAll, fixedAll, badSome, fixedSome;
    Polys::st_FIXPOLYS countsAll, countsSome;
    all.m_polys.FixPolysUV(badAll, fixedAll, countsAll, c_cmd_tol);
    FixPolygonsRepair(some, badSome, fixedSome, countsSome);
    EXPECT_GT(some.m_polys.m_pols.Length(), 0);
    EXPECT_LT(some.m_polys.m_pols.Length(), all.m_polys.m_pols.Length());
    EXPECT_EQ(countsSome.nPnt0, countsAll.nPnt0);
    EXPECT_EQ(countsSome.nPnt1, countsAll.nPnt1);
    EXPECT_EQ(countsSome.nPnt2, countsAll.nPnt2);
    EXPECT_EQ(countsSome.nRedundantPnt, countsAll.nRedundantPnt);
    EXPECT_EQ(countsSome.nScratch, countsAll.nScratch);
    EXPECT_EQ(countsSome.nDegenerateFixed, countsAll.nDegenerateFixed);
    EXPECT_EQ(countsSome.nDegenerateDeleted, countsAll.nDegenerateDeleted);
    EXPECT_GT(countsAll.nRedundantPnt + countsAll.nScratch + countsAll.nDegenerateFixed, 2);
    // The faces by their elements, each fixed one with its corners' positions.
    auto listed = [](Polys const& ps, DynamicArray<int> const& list, bool corners) {
        std::vector<std::vector<double>> out;
        for (int k = 0; k < list.Length(); ++k) {
            Pol const* p = ps.m_pols[list[k]];
            std::vector<double> row{double(p->m_elemI)};
            if (corners)
                for (int c = 0; c < p->Length(); ++c) {
                    Vec3<double> const& q = ps.m_pnts.m_pnts[p->m_polPnt[c]].m_pos;
                    row.insert(row.end(), {q.x, q.y, q.z});
                }
            out.push_back(row);
        }
        return out;
    };
    EXPECT_EQ(listed(some.m_polys, badSome, false), listed(all.m_polys, badAll, false));
    EXPECT_EQ(listed(some.m_polys, fixedSome, true), listed(all.m_polys, fixedAll, true));
}
