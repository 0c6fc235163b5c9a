// The stand-in host's mesh and edit operation: handle identity across undone builds, scans by
// layer selector, the point-removal policy, tags with chains, vertex maps, and the text and
// OBJ round trips.

#include "SimMesh.h"
#include "SimCallLog.h"
#include "SimEdit.h"
#include "SimMeshText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

struct Collected {
    std::vector<st_EDPointInfo> points;
    std::vector<st_EDPolygonInfo> polygons;
};

EDError CollectPoint(void* data, st_EDPointInfo const* info) {
    static_cast<Collected*>(data)->points.push_back(*info);
    return EDERR_NONE;
}
EDError CollectPolygon(void* data, st_EDPolygonInfo const* info) {
    static_cast<Collected*>(data)->polygons.push_back(*info);
    return EDERR_NONE;
}

Collected ScanAll(st_MeshEditOp* op, int layer) {
    Collected c;
    op->pointScan(op->state, CollectPoint, &c, layer);
    op->polyScan(op->state, CollectPolygon, &c, layer);
    return c;
}

// Area of a planar polygon from its host positions (Newell), independent of the host.
double Area(SimMesh& m, LWPolID pol) {
    SimPolygon const* p = m.LivePolygon(pol);
    double n[3] = {0, 0, 0};
    for (std::size_t i = 0; i < p->points.size(); ++i) {
        double const* a = m.FindPoint(p->points[i])->info.position;
        double const* b = m.FindPoint(p->points[(i + 1) % p->points.size()])->info.position;
        n[0] += a[1] * b[2] - a[2] * b[1];
        n[1] += a[2] * b[0] - a[0] * b[2];
        n[2] += a[0] * b[1] - a[1] * b[0];
    }
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// A unit square in the primary layer, committed.
struct Square {
    SimMesh mesh;
    LWPntID p[4]{};
    LWPolID face{};
    Square() {
        SimEdit e(mesh);
        auto* op = e.Op();
        double const c[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i) p[i] = op->addPoint(op->state, c[i]);
        face = op->addFace(op->state, "Wood", 4, p);
        op->done(op->state, EDERR_NONE, 0);
    }
};

TEST(SimEdit, HandlesAreMonotonicAndNeverReused) {
    Square s;
    std::vector<void*> h = {s.p[0], s.p[1], s.p[2], s.p[3], s.face};
    EXPECT_TRUE(std::is_sorted(h.begin(), h.end()));
    SimEdit e(s.mesh);
    auto* op = e.Op();
    double const c[3] = {5, 5, 5};
    LWPntID q = op->addPoint(op->state, c);
    EXPECT_GT(static_cast<void*>(q), static_cast<void*>(s.face));
    e.BeginBuild(); // undoes the point
    EXPECT_EQ(op->pointInfo(op->state, q), nullptr);
    LWPntID r = op->addPoint(op->state, c);
    EXPECT_NE(r, q);
    EXPECT_GT(static_cast<void*>(r), static_cast<void*>(q));
    EXPECT_EQ(op->pointInfo(op->state, reinterpret_cast<LWPntID>(std::uintptr_t(12345))), nullptr);
    EXPECT_EQ(op->polyInfo(op->state, reinterpret_cast<LWPolID>(s.p[0])), nullptr)
        << "a point handle is not a polygon";
}

TEST(SimEdit, NewBuildUndoesThePreviousOneWithHandleIdentity) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    // Build 1: remove the face and a corner, move another, retag, reselect, add a triangle.
    op->remPoly(op->state, s.face);
    op->remPoint(op->state, s.p[3]);
    double const moved[3] = {2, 0, 0};
    op->pntMove(op->state, s.p[1], moved);
    LWPntID tri[3] = {s.p[0], s.p[1], s.p[2]};
    LWPolID made = op->addFace(op->state, "Glass", 3, tri);
    EXPECT_NEAR(Area(s.mesh, made), 1.0, 1e-12); // (0,0) (2,0) (1,1)
    EXPECT_EQ(op->polyInfo(op->state, s.face), nullptr);
    EXPECT_EQ(op->pointInfo(op->state, s.p[3]), nullptr);

    e.BeginBuild();
    st_EDPolygonInfo const* f = op->polyInfo(op->state, s.face);
    ASSERT_NE(f, nullptr) << "the removed face comes back under its handle";
    EXPECT_EQ(f->numPnts, 4);
    EXPECT_TRUE(std::equal(f->points, f->points + 4, s.p));
    EXPECT_STREQ(f->surface, "Wood");
    EXPECT_NE(op->pointInfo(op->state, s.p[3]), nullptr);
    EXPECT_EQ(op->pointInfo(op->state, s.p[1])->position[0], 1.0);
    EXPECT_EQ(op->polyInfo(op->state, made), nullptr) << "the undone build's face stays dead";
    EXPECT_NEAR(Area(s.mesh, s.face), 1.0, 1e-12);
    Collected c = ScanAll(op, OPLYR_PRIMARY);
    EXPECT_EQ(c.points.size(), 4u);
    ASSERT_EQ(c.polygons.size(), 1u);
    EXPECT_EQ(c.polygons[0].pol, s.face);
    EXPECT_EQ(s.mesh.LivePoint(s.p[1])->users, 1) << "use counts follow the undo";
}

TEST(SimEdit, DoneCommitsOrRevertsAndRecordsSelectionFlags) {
    struct Case {
        EDError error;
        bool kept;
    };
    for (Case c : {Case{EDERR_NONE, true}, Case{EDERR_USERABORT, false}}) {
        Square s;
        SimCallLog log;
        LWPntID added;
        {
            SimEdit e(s.mesh, &log);
            auto* op = e.Op();
            double const x[3] = {3, 3, 3};
            added = op->addPoint(op->state, x);
            op->done(op->state, c.error, EDSELM_SELECTNEW);
            EXPECT_TRUE(e.IsDone());
            EXPECT_EQ(e.DoneSelection(), EDSELM_SELECTNEW);
            EXPECT_EQ(op->addPoint(op->state, x), nullptr) << "a finished operation adds nothing";
            e.BeginBuild(); // must not take back a commit
        }
        EXPECT_EQ(s.mesh.LivePoint(added) != nullptr, c.kept);
        EXPECT_EQ(log.Matching("done").size(), 1u);
    }
}

TEST(SimEdit, BuildThatCallsDoneLeavesTheNextBuildAFreshOperation) {
    Square s;
    SimEdit first(s.mesh);
    double const x[3] = {4, 0, 0};
    LWPntID kept = first.Op()->addPoint(first.Op()->state, x);
    first.Op()->done(first.Op()->state, EDERR_NONE, 0);
    SimEdit second(s.mesh);
    second.BeginBuild();
    EXPECT_NE(second.Op()->pointInfo(second.Op()->state, kept), nullptr);
    EXPECT_NE(second.Op()->state, first.Op()->state);
}

TEST(SimEdit, ScansHonourEachLayerSelector) {
    SimMesh m;
    SimObject& o = m.Current();
    o.foreground = {0, 2};
    o.background = {1};
    double const c[3] = {0, 0, 0};
    for (int layer = 0; layer < 4; ++layer) {
        LWPntID p = m.NewPoint(0, layer, c);
        m.NewPolygon(0, layer, LWPOLTYPE_FACE, {p}, nullptr);
    }
    struct Case {
        int selector;
        std::set<int> layers;
    } const cases[] = {{OPLYR_PRIMARY, {0}},
                       {OPLYR_FG, {0, 2}},
                       {OPLYR_BG, {1}},
                       {OPLYR_SELECT, {0, 1, 2}},
                       {OPLYR_ALL, {0, 1, 2, 3}}};
    SimEdit e(m);
    auto* op = e.Op();
    for (Case const& k : cases) {
        Collected col = ScanAll(op, k.selector);
        std::set<int> pl, ql;
        for (auto const& p : col.points) pl.insert(p.layer);
        for (auto const& q : col.polygons) ql.insert(q.layer);
        EXPECT_EQ(pl, k.layers) << "selector " << k.selector;
        EXPECT_EQ(ql, k.layers) << "selector " << k.selector;
        EXPECT_EQ(op->pointCount(op->state, k.selector, EDCOUNT_ALL), int(k.layers.size()));
    }
}

TEST(SimEdit, ScansDeliverFlagsAndCountModesSplitTheSelection) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    op->pntSelect(op->state, s.p[2], 1);
    op->polSelect(op->state, s.face, 1);
    Collected c = ScanAll(op, OPLYR_PRIMARY);
    ASSERT_EQ(c.points.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.points[i].flags & EDDF_SELECT, i == 2 ? 1 : 0);
    EXPECT_EQ(c.polygons[0].flags & EDDF_SELECT, 1);
    EXPECT_EQ(op->pointCount(op->state, OPLYR_PRIMARY, EDCOUNT_SELECT), 1);
    EXPECT_EQ(op->pointCount(op->state, OPLYR_PRIMARY, EDCOUNT_UNSELECT), 3);
    EXPECT_EQ(op->polSelected(op->state, s.face), 1);
    std::vector<LWPolID> fast;
    op->fastPolyScan(
        op->state,
        [](void* d, LWPolID p) -> EDError {
            static_cast<std::vector<LWPolID>*>(d)->push_back(p);
            return EDERR_NONE;
        },
        &fast, OPLYR_PRIMARY, 1);
    EXPECT_EQ(fast, std::vector<LWPolID>{s.face});
}

TEST(SimEdit, ScanStopsAtTheCallbacksResult) {
    Square s;
    SimEdit e(s.mesh);
    int seen = 0;
    EDError r = e.Op()->pointScan(
        e.Op()->state,
        [](void* d, st_EDPointInfo const*) { return ++*static_cast<int*>(d) == 2 ? 5 : 0; }, &seen,
        OPLYR_PRIMARY);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(seen, 2);
}

// The policy for points removed while polygons use them.
TEST(SimEdit, RemovedPointIsDetachedRevivedOrDeletedAtCommit) {
    // Two squares sharing the edge p1-p2: removing the left face's points must not cut the
    // right face.
    Square s;
    LWPntID right[4];
    {
        SimEdit e(s.mesh);
        auto* op = e.Op();
        double const c[2][3] = {{2, 0, 0}, {2, 1, 0}};
        LWPntID a = op->addPoint(op->state, c[0]);
        LWPntID b = op->addPoint(op->state, c[1]);
        right[0] = s.p[1];
        right[1] = a;
        right[2] = b;
        right[3] = s.p[2];
        op->addFace(op->state, "Wood", 4, right);
        op->done(op->state, EDERR_NONE, 0);
    }
    SimEdit e(s.mesh);
    auto* op = e.Op();
    op->remPoly(op->state, s.face);
    for (LWPntID p : s.p) EXPECT_EQ(op->remPoint(op->state, p), EDERR_NONE);
    for (LWPntID p : s.p) EXPECT_EQ(op->pointInfo(op->state, p), nullptr) << "detached now";
    EXPECT_EQ(op->pointCount(op->state, OPLYR_PRIMARY, EDCOUNT_ALL), 2);
    // A later polygon names p0: it comes back at once.
    double const x[3] = {0, -1, 0};
    LWPntID n = op->addPoint(op->state, x);
    LWPntID tri[3] = {s.p[0], s.p[1], n};
    ASSERT_NE(op->addFace(op->state, nullptr, 3, tri), nullptr);
    EXPECT_NE(op->pointInfo(op->state, s.p[0]), nullptr);
    op->done(op->state, EDERR_NONE, 0);
    EXPECT_NE(s.mesh.LivePoint(s.p[0]), nullptr) << "revived";
    EXPECT_NE(s.mesh.LivePoint(s.p[1]), nullptr) << "still used by both faces";
    EXPECT_NE(s.mesh.LivePoint(s.p[2]), nullptr) << "still used by the right face";
    EXPECT_EQ(s.mesh.LivePoint(s.p[3]), nullptr) << "unused: deleted";
    SimPolygon const* r = nullptr;
    s.mesh.ForEachPolygon([&](SimPolygon const& p) {
        if (p.points.size() == 4) r = &p;
    });
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(Area(s.mesh, r->info.pol), 1.0, 1e-12) << "the neighbour keeps its shape";
}

TEST(SimEdit, PolygonOverAPointThatIsGoneIsRefused) {
    Square s;
    {
        SimEdit e(s.mesh);
        e.Op()->remPoly(e.Op()->state, s.face);
        e.Op()->remPoint(e.Op()->state, s.p[3]);
        e.Op()->done(e.Op()->state, EDERR_NONE, 0);
    }
    SimEdit e(s.mesh);
    LWPntID tri[3] = {s.p[0], s.p[1], s.p[3]};
    EXPECT_EQ(e.Op()->addFace(e.Op()->state, nullptr, 3, tri), nullptr);
}

TEST(SimEdit, TemplatesCarrySurfaceAndTagsAndSurfacesAreInterned) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    op->polTag(op->state, s.face, LWPTAG_COLR, "Red");
    op->polTag(op->state, s.face, LWPTAG_PART, "");
    op->remPoly(op->state, s.face); // a removed template still lends surface and tags
    LWPolID copy = op->addPoly(op->state, LWPOLTYPE_FACE, s.face, nullptr, 4, s.p);
    st_EDPolygonInfo const* ci = op->polyInfo(op->state, copy);
    ASSERT_NE(ci, nullptr);
    EXPECT_STREQ(op->polyTag(op->state, copy, LWPTAG_COLR), "Red");
    ASSERT_NE(op->polyTag(op->state, copy, LWPTAG_PART), nullptr) << "present and empty";
    EXPECT_STREQ(op->polyTag(op->state, copy, LWPTAG_PART), "");
    EXPECT_EQ(op->polyTag(op->state, copy, LWPTAG_SDIR), nullptr);
    LWPntID tri[3] = {s.p[0], s.p[1], s.p[2]};
    LWPolID other = op->addFace(op->state, "Wood", 3, tri);
    EXPECT_EQ(op->polyInfo(op->state, other)->surface, ci->surface) << "one pointer per surface";
    op->polSurf(op->state, other, "Glass");
    EXPECT_STREQ(op->polyInfo(op->state, other)->surface, "Glass");
    EXPECT_NE(op->polyInfo(op->state, other)->surface, ci->surface);
    op->polTag(op->state, copy, LWPTAG_COLR, nullptr);
    EXPECT_EQ(op->polyTag(op->state, copy, LWPTAG_COLR), nullptr) << "null removes";
    LWPolID plain = op->addFace(op->state, nullptr, 3, tri);
    EXPECT_STREQ(op->polyInfo(op->state, plain)->surface, "Default") << "the current surface";
}

TEST(SimEdit, LongTagsAsChainsAndTagUndo) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    std::string const text(600, 'k');
    // The module stores a text over 255 characters as pieces under chain id + k.
    for (std::size_t k = 0; k * 255 < text.size(); ++k)
        op->polTag(op->state, s.face, LWPTAG_NURB_CHAIN + std::uint32_t(k),
                   text.substr(k * 255, 255).c_str());
    std::string back;
    for (std::uint32_t k = 0;; ++k) {
        char const* piece = op->polyTag(op->state, s.face, LWPTAG_NURB_CHAIN + k);
        if (!piece) break;
        back += piece;
    }
    EXPECT_EQ(back, text);
    EXPECT_EQ(op->polyTag(op->state, s.face, LWPTAG_NURB), nullptr) << "chains are their own ids";
    op->polTag(op->state, s.face, LWPTAG_NURB, "single");
    e.BeginBuild();
    EXPECT_EQ(op->polyTag(op->state, s.face, LWPTAG_NURB_CHAIN), nullptr);
    EXPECT_EQ(op->polyTag(op->state, s.face, LWPTAG_NURB), nullptr);
}

TEST(SimEdit, VertexMapsPerPointAndPerPolygon) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    float const uv[2] = {0.25f, 0.75f};
    float const seam[2] = {1.0f, 0.5f};
    EXPECT_EQ(op->pntVMap(op->state, s.p[0], LWVMAP_TXUV, "UV", 2, uv), EDERR_NONE);
    EXPECT_EQ(op->pntVPMap(op->state, s.p[1], s.face, LWVMAP_TXUV, "UV", 2, seam), EDERR_NONE);
    void* map = op->pointVSet(op->state, nullptr, LWVMAP_TXUV, "UV");
    ASSERT_NE(map, nullptr);
    float got[2] = {-1, -1};
    EXPECT_EQ(op->pointVGet(op->state, s.p[0], got), 1);
    EXPECT_EQ(got[0], 0.25f);
    EXPECT_EQ(got[1], 0.75f);
    EXPECT_EQ(op->pointVGet(op->state, s.p[1], got), 0) << "only a per-polygon value";
    EXPECT_EQ(op->pointVPGet(op->state, s.p[1], s.face, got), 1);
    EXPECT_EQ(got[0], 1.0f);
    EXPECT_EQ(op->pointVPGet(op->state, s.p[0], s.face, got), 0);
    // Another map by name, then back by handle.
    float const w = 0.5f;
    op->pntVMap(op->state, s.p[0], LWVMAP_WGHT, "NURBS Weight", 1, &w);
    op->pointVSet(op->state, nullptr, LWVMAP_WGHT, "NURBS Weight");
    EXPECT_EQ(op->pointVGet(op->state, s.p[0], got), 1);
    EXPECT_EQ(got[0], 0.5f);
    op->pointVSelect(op->state, map);
    EXPECT_EQ(op->pointVGet(op->state, s.p[0], got), 1);
    EXPECT_EQ(got[0], 0.25f);
    // A per-polygon value needs the point to be one of the polygon's.
    LWPntID tri[3] = {s.p[0], s.p[1], s.p[2]};
    LWPolID t = op->addFace(op->state, nullptr, 3, tri);
    EXPECT_EQ(op->pntVPMap(op->state, s.p[3], t, LWVMAP_TXUV, "UV", 2, uv), EDERR_BADARGS);
    e.BeginBuild();
    op->pointVSelect(op->state, map);
    EXPECT_EQ(op->pointVGet(op->state, s.p[0], got), 0) << "undone";
    EXPECT_EQ(op->pointVPGet(op->state, s.p[1], s.face, got), 0) << "undone";
}

TEST(SimEdit, PolygonNormalAndCallLogOrder) {
    Square s;
    SimCallLog log;
    SimEdit e(s.mesh, &log);
    auto* op = e.Op();
    double n[3];
    ASSERT_EQ(op->polyNormal(op->state, s.face, n), 1);
    EXPECT_NEAR(n[2], 1.0, 1e-15);
    op->remPoly(op->state, s.face);
    op->remPoint(op->state, s.p[0]);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"polyNormal", "remPoly", "remPoint"}));
}

std::string Fixture() {
    Square s;
    SimMesh& m = s.mesh;
    m.Current().name = "Fixture \"one\"";
    m.Current().background = {3};
    m.Current().currentUvMap = "UV";
    SimEdit e(m);
    auto* op = e.Op();
    op->polTag(op->state, s.face, LWPTAG_COLR, "Orang");
    op->polTag(op->state, s.face, LWPTAG_NURB_CHAIN + 1, "a\tb\\c");
    op->polTag(op->state, s.face, LWPTAG_PART, "");
    op->pntSelect(op->state, s.p[1], 1);
    double const odd[3] = {0.1, -1e-300, 1.0 / 3.0};
    op->pntMove(op->state, s.p[3], odd);
    float const uv[2] = {0.1f, 0.2f};
    op->pntVMap(op->state, s.p[0], LWVMAP_TXUV, "UV", 2, uv);
    op->pntVPMap(op->state, s.p[2], s.face, LWVMAP_TXUV, "UV", 2, uv);
    op->addPoly(op->state, LWPOLTYPE_CUR2, nullptr, "Nurbs Curve", 2, s.p);
    op->done(op->state, EDERR_NONE, 0);
    return SimDumpText(m, 0);
}

TEST(SimMeshText, TextFormRoundTripsEverything) {
    std::string const once = Fixture();
    SimMesh m;
    SimLoadResult r = SimLoadText(m, once);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(SimDumpText(m, r.object), once);
    SimObject const& o = m.Object(r.object);
    EXPECT_EQ(o.name, "Fixture \"one\"");
    EXPECT_EQ(o.background, std::vector<int>{3});
    // Meaning, not only text: the square's area and its tags survive.
    SimPolygon const* face = nullptr;
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object == r.object && p.info.type == LWPOLTYPE_FACE) face = &p;
    });
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->Tag(LWPTAG_PART), nullptr);
    EXPECT_EQ(*face->Tag(LWPTAG_NURB_CHAIN + 1), "a\tb\\c");
    EXPECT_EQ(m.FindPoint(face->points[3])->info.position[2], 1.0 / 3.0);
    EXPECT_NE(once.find("tag COLR \"Orang\""), std::string::npos) << once;
}

TEST(SimMeshText, ObjRoundTripKeepsFacesAndSurfacesAsGroups) {
    Square s;
    {
        SimEdit e(s.mesh);
        auto* op = e.Op();
        double const apex[3] = {0.5, 0.5, 2};
        LWPntID a = op->addPoint(op->state, apex);
        LWPntID tri[3] = {s.p[0], s.p[1], a};
        op->addFace(op->state, "Glass", 3, tri);
        op->done(op->state, EDERR_NONE, 0);
    }
    std::string const obj = SimDumpObj(s.mesh, 0);
    SimMesh m;
    SimLoadResult r = SimLoadObj(m, obj);
    ASSERT_TRUE(r.ok) << r.message;
    std::string const again = SimDumpObj(m, r.object);
    EXPECT_EQ(again.substr(again.find('\n')), obj.substr(obj.find('\n'))) << "all but the name";
    double total = 0;
    std::set<std::string> surfaces;
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != r.object) return;
        total += Area(m, p.info.pol);
        surfaces.insert(m.SurfaceName(p));
    });
    double const triangle = 0.5 * std::sqrt(4.0 + 0.25) * 1.0; // base 1, slant height
    EXPECT_NEAR(total, 1.0 + triangle, 1e-12);
    EXPECT_EQ(surfaces, (std::set<std::string>{"Glass", "Wood"}));
}

TEST(SimMeshText, MalformedInputFailsNamingTheLine) {
    struct Case {
        char const* text;
        int line;
    } const cases[] = {
        {"", 1},
        {"something else\n", 1},
        {"vemro-sim-object 1\npoint 0 0 0 1 2 3\n", 2},
        {"vemro-sim-object 1\nobject \"a\"\npoint 0 0 0 1 2\n", 3},
        {"vemro-sim-object 1\nobject \"a\"\npoint 0 0 0 1 2 3\npolygon 0 FACE 0 0 \"\" 2 0 7\n", 4},
        {"vemro-sim-object 1\nobject \"a\"\npoint 1 0 0 1 2 3\n", 3},
        {"vemro-sim-object 1\nobject \"a\"\ntag COLR \"x\"\n", 3},
        {"vemro-sim-object 1\nobject \"unterminated\n", 2},
        {"vemro-sim-object 1\nobject \"a\"\npoint 0 0 0 nan 0 0\n", 3},
        {"vemro-sim-object 1\nobject \"a\"\nvalue 0 1\n", 3},
        {"vemro-sim-object 1\nobject \"a\"\nforeground 99999999999\n", 3},
    };
    for (Case const& c : cases) {
        SimMesh m;
        int const before = m.ObjectCount();
        SimLoadResult r = SimLoadText(m, c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text << " -> " << r.message;
        EXPECT_NE(r.message.find("line " + std::to_string(c.line)), std::string::npos);
        int live = 0;
        m.ForEachPoint([&](SimPoint const&) { ++live; });
        EXPECT_EQ(live, 0) << "a failed load leaves no items";
        (void)before;
    }
    SimMesh m;
    SimLoadResult r = SimLoadObj(m, "v 0 0 0\nv 1 0 0\nf 1 2 3\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 3);
}

} // namespace
