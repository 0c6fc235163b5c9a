// The stand-in host's mesh and edit operation: handle identity across undone builds, scans by
// layer selector, the point-removal policy, tags with chains, vertex maps, and the text and
// OBJ round trips.

#include "SimMesh.h"
#include "SimCallLog.h"
#include "SimCommand.h"
#include "SimEdit.h"
#include "SimMeshText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Collected {
    std::vector<st_EDPointInfo> points;
    std::vector<st_EDPolygonInfo> polygons;
};

HostResult CollectPoint(void* data, st_EDPointInfo const* info) {
    static_cast<Collected*>(data)->points.push_back(*info);
    return VH_OK;
}
HostResult CollectPolygon(void* data, st_EDPolygonInfo const* info) {
    static_cast<Collected*>(data)->polygons.push_back(*info);
    return VH_OK;
}

Collected ScanAll(st_MeshEditOp* op, int layer) {
    Collected c;
    op->pointScan(op->editState, CollectPoint, &c, layer);
    op->polygonScan(op->editState, CollectPolygon, &c, layer);
    return c;
}

// Area of a planar polygon from its host positions (Newell), independent of the host.
double Area(SimMesh& m, HostPolygonId pol) {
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
    HostPointId p[4]{};
    HostPolygonId face{};
    Square() {
        SimEdit e(mesh);
        auto* op = e.Op();
        double const c[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i) p[i] = op->newPoint(op->editState, c[i]);
        face = op->newFace(op->editState, "Wood", 4, p);
        op->done(op->editState, VH_OK, 0);
    }
};

TEST(SimEdit, HandlesAreMonotonicAndNeverReused) {
    Square s;
    std::vector<void*> h = {s.p[0], s.p[1], s.p[2], s.p[3], s.face};
    EXPECT_TRUE(std::is_sorted(h.begin(), h.end()));
    SimEdit e(s.mesh);
    auto* op = e.Op();
    double const c[3] = {5, 5, 5};
    HostPointId q = op->newPoint(op->editState, c);
    EXPECT_GT(static_cast<void*>(q), static_cast<void*>(s.face));
    e.BeginBuild(); // undoes the point
    EXPECT_EQ(op->describePoint(op->editState, q), nullptr);
    HostPointId r = op->newPoint(op->editState, c);
    EXPECT_NE(r, q);
    EXPECT_GT(static_cast<void*>(r), static_cast<void*>(q));
    EXPECT_EQ(
        op->describePoint(op->editState, reinterpret_cast<HostPointId>(std::uintptr_t(12345))),
        nullptr);
    EXPECT_EQ(op->describePolygon(op->editState, reinterpret_cast<HostPolygonId>(s.p[0])), nullptr)
        << "a point handle is not a polygon";
    // Addresses beside the handles name nothing: between two slots, just below the arena, just
    // past the last slot, far beyond, and null.
    auto const at = [](void const* h, std::intptr_t by) {
        return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(h) + std::uintptr_t(by));
    };
    for (void* h : {at(s.p[1], 1), at(s.p[1], 4), at(s.p[1], -3), at(SimMesh::Handle(0), -8),
                    SimMesh::Handle(s.mesh.SlotCount()), at(s.face, std::intptr_t(1) << 40),
                    static_cast<void*>(nullptr)}) {
        EXPECT_EQ(op->describePoint(op->editState, static_cast<HostPointId>(h)), nullptr) << h;
        EXPECT_EQ(op->describePolygon(op->editState, static_cast<HostPolygonId>(h)), nullptr) << h;
        EXPECT_EQ(op->isPolygonSelected(op->editState, static_cast<HostPolygonId>(h)), 0) << h;
        EXPECT_EQ(s.mesh.Users(static_cast<HostPointId>(h)), 0) << h;
        EXPECT_EQ(s.mesh.Serial(h), SimMesh::c_noSerial) << h;
    }
    EXPECT_EQ(s.mesh.Serial(s.p[1]), 1u);
}

TEST(SimEdit, NewBuildUndoesThePreviousOneWithHandleIdentity) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    // Build 1: remove the face and a corner, move another, retag, reselect, add a triangle.
    op->removePolygon(op->editState, s.face);
    op->removePoint(op->editState, s.p[3]);
    double const moved[3] = {2, 0, 0};
    op->movePoint(op->editState, s.p[1], moved);
    HostPointId tri[3] = {s.p[0], s.p[1], s.p[2]};
    HostPolygonId made = op->newFace(op->editState, "Glass", 3, tri);
    EXPECT_NEAR(Area(s.mesh, made), 1.0, 1e-12); // (0,0) (2,0) (1,1)
    EXPECT_EQ(op->describePolygon(op->editState, s.face), nullptr);
    EXPECT_EQ(op->describePoint(op->editState, s.p[3]), nullptr);

    e.BeginBuild();
    st_EDPolygonInfo const* f = op->describePolygon(op->editState, s.face);
    ASSERT_NE(f, nullptr) << "the removed face comes back under its handle";
    EXPECT_EQ(f->pointCount, 4);
    EXPECT_TRUE(std::equal(f->pointIds, f->pointIds + 4, s.p));
    EXPECT_STREQ(f->surfaceName, "Wood");
    EXPECT_NE(op->describePoint(op->editState, s.p[3]), nullptr);
    EXPECT_EQ(op->describePoint(op->editState, s.p[1])->position[0], 1.0);
    EXPECT_EQ(op->describePolygon(op->editState, made), nullptr)
        << "the undone build's face stays dead";
    EXPECT_NEAR(Area(s.mesh, s.face), 1.0, 1e-12);
    Collected c = ScanAll(op, VH_LAYERS_PRIMARY);
    EXPECT_EQ(c.points.size(), 4u);
    ASSERT_EQ(c.polygons.size(), 1u);
    EXPECT_EQ(c.polygons[0].id, s.face);
    EXPECT_EQ(s.mesh.Users(s.p[1]), 1) << "use counts follow the undo";
}

// Rebuilds work in the records of the build before: what each build made is scanned in the
// order it was made, over its own points, and the handles of what earlier builds made answer
// null everywhere, however their records were used again. Polygons of a few points and of more
// than a short run of them (which take the runs of earlier builds of their length or a little
// longer), and builds that make fewer items than the one before.
TEST(SimEdit, RebuildsReuseRecordsAndKeepOrderAndHandles) {
    constexpr double c_pi = 3.141592653589793;
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    std::vector<HostPointId> earlierPoints;
    std::vector<HostPolygonId> earlierPolygons;
    std::size_t lastPoints = 0;
    for (int build = 0; build < 6; ++build) {
        e.BeginBuild();
        int const rings = build % 2 == 0 ? 5 : 2;
        int const sides = build < 3 ? 3 + build % 2 : 100 + (5 - build);
        auto const x = [&](int ring, int k) {
            return 10.0 * build + 3 * ring + std::cos(2 * c_pi * k / sides);
        };
        std::vector<HostPointId> made;
        std::vector<HostPolygonId> faces;
        for (int r = 0; r < rings; ++r) {
            std::vector<HostPointId> ring;
            for (int k = 0; k < sides; ++k) {
                double const c[3] = {x(r, k), std::sin(2 * c_pi * k / sides), 0.0};
                ring.push_back(op->newPoint(op->editState, c));
            }
            made.insert(made.end(), ring.begin(), ring.end());
            faces.push_back(op->newFace(op->editState, "Wood", sides, ring.data()));
            ASSERT_NE(faces.back(), nullptr);
        }
        Collected const c = ScanAll(op, VH_LAYERS_PRIMARY);
        ASSERT_EQ(c.points.size(), 4 + made.size()) << "build " << build;
        ASSERT_EQ(c.polygons.size(), 1 + faces.size());
        EXPECT_EQ(c.polygons[0].id, s.face);
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(c.points[4 + i].id, made[i]) << "made order, build " << build;
            EXPECT_EQ(c.points[4 + i].position[0], x(int(i) / sides, int(i) % sides));
        }
        for (std::size_t f = 0; f < faces.size(); ++f) {
            st_EDPolygonInfo const& p = c.polygons[1 + f];
            EXPECT_EQ(p.id, faces[f]);
            ASSERT_EQ(p.pointCount, sides);
            EXPECT_TRUE(std::equal(p.pointIds, p.pointIds + sides,
                                   made.begin() + std::ptrdiff_t(f) * sides));
            EXPECT_STREQ(p.surfaceName, "Wood");
            EXPECT_EQ(s.mesh.Users(p.pointIds[0]), 1);
        }
        for (HostPointId q : earlierPoints) {
            EXPECT_EQ(op->describePoint(op->editState, q), nullptr);
            EXPECT_EQ(s.mesh.FindPoint(q), nullptr) << "a dropped point has no record";
        }
        for (HostPolygonId q : earlierPolygons) {
            EXPECT_EQ(op->describePolygon(op->editState, q), nullptr);
            EXPECT_EQ(s.mesh.FindPolygon(q), nullptr);
        }
        EXPECT_TRUE(s.mesh.CountsHold());
        earlierPoints.insert(earlierPoints.end(), made.begin(), made.end());
        earlierPolygons.insert(earlierPolygons.end(), faces.begin(), faces.end());
        lastPoints = made.size();
    }
    // A template that an earlier build made is gone: it lends neither surface nor tags.
    HostPointId const tri[3] = {s.p[0], s.p[1], s.p[2]};
    HostPolygonId const t =
        op->newPolygon(op->editState, VH_TYPE_FACE, earlierPolygons[0], nullptr, 3, tri);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(op->describePolygon(op->editState, t)->surfaceName, "Default");
    e.Commit();
    EXPECT_EQ(s.mesh.CountPoints(0, VH_LAYERS_PRIMARY, VH_COUNT_ALL), int(4 + lastPoints));
    EXPECT_EQ(s.mesh.CountPolygons(0, VH_LAYERS_PRIMARY, VH_COUNT_ALL), 1 + 2 + 1);
    EXPECT_TRUE(s.mesh.CountsHold());
}

// Builds of more items than a chunk of handle slots holds: the slots of each build taken back
// are given up chunk by chunk, and scans, handles and the walks over the records still see
// exactly what lives, in the order it was made.
TEST(SimEdit, RebuildsOfManyItemsGiveUpTheirSlots) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    std::vector<HostPointId> earlier;
    std::vector<HostPointId> made;
    for (int build = 0; build < 4; ++build) {
        e.BeginBuild();
        made.clear();
        int const n = 5000 + 3000 * (build % 2);
        for (int i = 0; i < n; ++i) {
            double const c[3] = {double(build), double(i), 0.0};
            made.push_back(op->newPoint(op->editState, c));
        }
        HostPointId const tri[3] = {made[0], made[1], made[std::size_t(n) - 1]};
        ASSERT_NE(op->newFace(op->editState, nullptr, 3, tri), nullptr);
        Collected const c = ScanAll(op, VH_LAYERS_PRIMARY);
        ASSERT_EQ(c.points.size(), 4 + made.size()) << "build " << build;
        ASSERT_EQ(c.polygons.size(), 2u);
        for (std::size_t i = 0; i < made.size(); ++i) {
            ASSERT_EQ(c.points[4 + i].id, made[i]);
            ASSERT_EQ(c.points[4 + i].position[1], double(i));
        }
        for (HostPointId q : earlier) ASSERT_EQ(op->describePoint(op->editState, q), nullptr);
        // Nor does a polygon take a point dropped with its build, whether its chunk of slots
        // is kept for the live ones beside it (the first, beside the square's) or was given up
        // (by the later builds, one amid them).
        if (!earlier.empty())
            for (HostPointId q : {earlier.front(), earlier[earlier.size() / 2], earlier.back()}) {
                HostPointId const over[3] = {made[0], made[1], q};
                EXPECT_EQ(op->newFace(op->editState, nullptr, 3, over), nullptr);
                EXPECT_EQ(s.mesh.Users(made[0]), 1) << "the refused face's uses are taken back";
                EXPECT_EQ(s.mesh.Users(q), 0);
            }
        EXPECT_TRUE(s.mesh.CountsHold());
        earlier.insert(earlier.end(), made.begin(), made.end());
    }
    e.Commit();
    std::size_t records = 0;
    for (SimPoint const& p : s.mesh.Points()) {
        EXPECT_EQ(p.state, SimItemState::Alive);
        ++records;
    }
    EXPECT_EQ(records, 4 + made.size()) << "the records of the builds taken back are gone";
    int polygons = 0;
    s.mesh.ForEachPolygon([&polygons](SimPolygon const&) { ++polygons; });
    EXPECT_EQ(polygons, 2);
}

TEST(SimEdit, DoneCommitsOrRevertsAndRecordsSelectionFlags) {
    struct Case {
        HostResult error;
        bool kept;
    };
    for (Case c : {Case{VH_OK, true}, Case{VH_ERR_CANCELLED, false}}) {
        Square s;
        SimCallLog log;
        HostPointId added;
        {
            SimEdit e(s.mesh, &log);
            auto* op = e.Op();
            double const x[3] = {3, 3, 3};
            added = op->newPoint(op->editState, x);
            op->done(op->editState, c.error, VH_SELECT_NEW);
            EXPECT_TRUE(e.IsDone());
            EXPECT_EQ(e.DoneSelection(), VH_SELECT_NEW);
            EXPECT_EQ(op->newPoint(op->editState, x), nullptr)
                << "a finished operation adds nothing";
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
    HostPointId kept = first.Op()->newPoint(first.Op()->editState, x);
    first.Op()->done(first.Op()->editState, VH_OK, 0);
    SimEdit second(s.mesh);
    second.BeginBuild();
    EXPECT_NE(second.Op()->describePoint(second.Op()->editState, kept), nullptr);
    EXPECT_NE(second.Op()->editState, first.Op()->editState);
}

TEST(SimEdit, ScansHonourEachLayerSelector) {
    SimMesh m;
    SimObject& o = m.Current();
    o.foreground = {0, 2};
    o.background = {1};
    double const c[3] = {0, 0, 0};
    for (int layer = 0; layer < 4; ++layer) {
        HostPointId p = m.NewPoint(0, layer, c);
        m.NewPolygon(0, layer, VH_TYPE_FACE, {p}, nullptr);
    }
    struct Case {
        int selector;
        std::set<int> layers;
    } const cases[] = {{VH_LAYERS_PRIMARY, {0}},
                       {VH_LAYERS_FOREGROUND, {0, 2}},
                       {VH_LAYERS_BACKGROUND, {1}},
                       {VH_LAYERS_SELECTED, {0, 1, 2}},
                       {VH_LAYERS_ALL, {0, 1, 2, 3}}};
    SimEdit e(m);
    auto* op = e.Op();
    for (Case const& k : cases) {
        Collected col = ScanAll(op, k.selector);
        std::set<int> pl, ql;
        for (auto const& p : col.points) pl.insert(p.layerIndex);
        for (auto const& q : col.polygons) ql.insert(q.layerIndex);
        EXPECT_EQ(pl, k.layers) << "selector " << k.selector;
        EXPECT_EQ(ql, k.layers) << "selector " << k.selector;
        EXPECT_EQ(op->countPoints(op->editState, k.selector, VH_COUNT_ALL), int(k.layers.size()));
    }
}

TEST(SimEdit, ScansDeliverFlagsAndCountModesSplitTheSelection) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    op->selectPoint(op->editState, s.p[2], 1);
    op->selectPolygon(op->editState, s.face, 1);
    Collected c = ScanAll(op, VH_LAYERS_PRIMARY);
    ASSERT_EQ(c.points.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.points[i].flags & VH_FLAG_SELECTED, i == 2 ? 1 : 0);
    EXPECT_EQ(c.polygons[0].flags & VH_FLAG_SELECTED, 1);
    EXPECT_EQ(op->countPoints(op->editState, VH_LAYERS_PRIMARY, VH_COUNT_SELECTED), 1);
    EXPECT_EQ(op->countPoints(op->editState, VH_LAYERS_PRIMARY, VH_COUNT_UNSELECTED), 3);
    EXPECT_EQ(op->isPolygonSelected(op->editState, s.face), 1);
    std::vector<HostPolygonId> fast;
    op->polygonIdScan(
        op->editState,
        [](void* d, HostPolygonId p) -> HostResult {
            static_cast<std::vector<HostPolygonId>*>(d)->push_back(p);
            return VH_OK;
        },
        &fast, VH_LAYERS_PRIMARY, 1);
    EXPECT_EQ(fast, std::vector<HostPolygonId>{s.face});
}

// The counts are kept as items come, go and change selection; the scans, which visit the records
// themselves, are the oracle. Every selector and mode after every step of one history.
TEST(SimEdit, CountsFollowSelectionRemovalUndoAndCommit) {
    SimMesh m;
    SimObject& o = m.Current();
    o.foreground = {0, 2};
    o.background = {1};
    int const other = m.AddObject("Other");
    // Object 0: a strip of two squares in layer 0, a triangle in layer 1, a lone point in
    // layer 3; object 1: a triangle in layer 0, counted by no edit of object 0.
    std::vector<HostPointId> strip, tri;
    for (int i = 0; i < 6; ++i) {
        double const c[3] = {double(i % 3), double(i / 3), 0};
        strip.push_back(m.NewPoint(0, 0, c));
    }
    HostPolygonId const left =
        m.NewPolygon(0, 0, VH_TYPE_FACE, {strip[0], strip[1], strip[4], strip[3]}, nullptr);
    HostPolygonId const right =
        m.NewPolygon(0, 0, VH_TYPE_FACE, {strip[1], strip[2], strip[5], strip[4]}, nullptr);
    for (int i = 0; i < 3; ++i) {
        double const c[3] = {double(i), 5, 0};
        tri.push_back(m.NewPoint(0, 1, c));
    }
    HostPolygonId const t = m.NewPolygon(0, 1, VH_TYPE_FACE, tri, nullptr);
    double const lone[3] = {9, 9, 9};
    m.NewPoint(0, 3, lone);
    std::vector<HostPointId> far;
    for (int i = 0; i < 3; ++i) far.push_back(m.NewPoint(other, 0, lone));
    m.NewPolygon(other, 0, VH_TYPE_FACE, far, nullptr);

    auto edit = std::make_unique<SimEdit>(m);
    std::unique_ptr<SimEdit> committed;
    struct Step {
        char const* what;
        std::function<void(std::unique_ptr<SimEdit>&)> apply;
    };
    auto op = [](std::unique_ptr<SimEdit>& e) { return e->Op(); };
    std::vector<Step> const steps = {
        {"as made", [](std::unique_ptr<SimEdit>&) {}},
        {"points selected",
         [&](std::unique_ptr<SimEdit>& e) {
             for (HostPointId p : {strip[0], strip[4], tri[2]})
                 op(e)->selectPoint(op(e)->editState, p, 1);
         }},
        {"a point selected twice, another deselected",
         [&](std::unique_ptr<SimEdit>& e) {
             op(e)->selectPoint(op(e)->editState, strip[0], 1);
             op(e)->selectPoint(op(e)->editState, strip[4], 0);
         }},
        {"polygons selected",
         [&](std::unique_ptr<SimEdit>& e) {
             op(e)->selectPolygon(op(e)->editState, right, 1);
             op(e)->selectPolygon(op(e)->editState, t, 1);
         }},
        {"a selected polygon removed",
         [&](std::unique_ptr<SimEdit>& e) { op(e)->removePolygon(op(e)->editState, right); }},
        {"a selected point still in use removed (detached)",
         [&](std::unique_ptr<SimEdit>& e) { op(e)->removePoint(op(e)->editState, strip[0]); }},
        {"points no polygon uses any more removed",
         [&](std::unique_ptr<SimEdit>& e) {
             op(e)->removePoint(op(e)->editState, strip[2]);
             op(e)->removePoint(op(e)->editState, strip[5]);
         }},
        {"the detached point revived by a new polygon",
         [&](std::unique_ptr<SimEdit>& e) {
             HostPointId q[3] = {strip[0], strip[1], strip[4]};
             op(e)->newFace(op(e)->editState, nullptr, 3, q);
         }},
        {"the build taken back", [](std::unique_ptr<SimEdit>& e) { e->BeginBuild(); }},
        {"removed and selected again, then committed",
         [&](std::unique_ptr<SimEdit>& e) {
             op(e)->removePolygon(op(e)->editState, left);
             for (HostPointId p : {strip[0], strip[1], strip[3]})
                 op(e)->removePoint(op(e)->editState, p);
             op(e)->selectPolygon(op(e)->editState, t, 1);
             e->Commit();
             committed = std::move(e);
         }},
        {"the committed edit taken back",
         [&](std::unique_ptr<SimEdit>& e) {
             e.reset(); // the open edit, empty, goes first
             EXPECT_TRUE(committed->TakeBack());
         }},
        {"the host's select-all and clear",
         [&](std::unique_ptr<SimEdit>& e) {
             SimCommand command(m);
             EXPECT_EQ(command.Run("SEL_POLYGON ALL"), 0);
             EXPECT_EQ(command.Run("SEL_POINT CLEAR"), 0);
             e = std::make_unique<SimEdit>(m);
         }},
    };
    int const selectors[] = {VH_LAYERS_PRIMARY, VH_LAYERS_FOREGROUND, VH_LAYERS_BACKGROUND,
                             VH_LAYERS_SELECTED, VH_LAYERS_ALL};
    int const modes[] = {VH_COUNT_ALL, VH_COUNT_SELECTED, VH_COUNT_UNSELECTED};
    for (Step const& step : steps) {
        step.apply(edit);
        if (!edit) edit = std::make_unique<SimEdit>(m);
        EXPECT_TRUE(m.CountsHold()) << step.what;
        st_MeshEditOp* const eop = edit->Op();
        for (int selector : selectors) {
            Collected const c = ScanAll(eop, selector);
            for (int mode : modes) {
                auto const want = [mode](auto const& infos) {
                    return int(std::count_if(infos.begin(), infos.end(), [mode](auto const& i) {
                        bool const sel = (i.flags & VH_FLAG_SELECTED) != 0;
                        return mode == VH_COUNT_ALL || (mode == VH_COUNT_SELECTED) == sel;
                    }));
                };
                EXPECT_EQ(eop->countPoints(eop->editState, selector, mode), want(c.points))
                    << step.what << ", selector " << selector << ", mode " << mode;
                EXPECT_EQ(eop->countPolygons(eop->editState, selector, mode), want(c.polygons))
                    << step.what << ", selector " << selector << ", mode " << mode;
            }
        }
    }
}

TEST(SimEdit, ScanStopsAtTheCallbacksResult) {
    Square s;
    SimEdit e(s.mesh);
    int seen = 0;
    HostResult r = e.Op()->pointScan(
        e.Op()->editState,
        [](void* d, st_EDPointInfo const*) { return ++*static_cast<int*>(d) == 2 ? 5 : 0; }, &seen,
        VH_LAYERS_PRIMARY);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(seen, 2);
}

// The policy for points removed while polygons use them.
TEST(SimEdit, RemovedPointIsDetachedRevivedOrDeletedAtCommit) {
    // Two squares sharing the edge p1-p2: removing the left face's points must not cut the
    // right face.
    Square s;
    HostPointId right[4];
    {
        SimEdit e(s.mesh);
        auto* op = e.Op();
        double const c[2][3] = {{2, 0, 0}, {2, 1, 0}};
        HostPointId a = op->newPoint(op->editState, c[0]);
        HostPointId b = op->newPoint(op->editState, c[1]);
        right[0] = s.p[1];
        right[1] = a;
        right[2] = b;
        right[3] = s.p[2];
        op->newFace(op->editState, "Wood", 4, right);
        op->done(op->editState, VH_OK, 0);
    }
    SimEdit e(s.mesh);
    auto* op = e.Op();
    op->removePolygon(op->editState, s.face);
    for (HostPointId p : s.p) EXPECT_EQ(op->removePoint(op->editState, p), VH_OK);
    for (HostPointId p : s.p)
        EXPECT_EQ(op->describePoint(op->editState, p), nullptr) << "detached now";
    EXPECT_EQ(op->countPoints(op->editState, VH_LAYERS_PRIMARY, VH_COUNT_ALL), 2);
    // A later polygon names p0: it comes back at once.
    double const x[3] = {0, -1, 0};
    HostPointId n = op->newPoint(op->editState, x);
    HostPointId tri[3] = {s.p[0], s.p[1], n};
    ASSERT_NE(op->newFace(op->editState, nullptr, 3, tri), nullptr);
    EXPECT_NE(op->describePoint(op->editState, s.p[0]), nullptr);
    op->done(op->editState, VH_OK, 0);
    EXPECT_NE(s.mesh.LivePoint(s.p[0]), nullptr) << "revived";
    EXPECT_NE(s.mesh.LivePoint(s.p[1]), nullptr) << "still used by both faces";
    EXPECT_NE(s.mesh.LivePoint(s.p[2]), nullptr) << "still used by the right face";
    EXPECT_EQ(s.mesh.LivePoint(s.p[3]), nullptr) << "unused: deleted";
    SimPolygon const* r = nullptr;
    s.mesh.ForEachPolygon([&](SimPolygon const& p) {
        if (p.points.size() == 4) r = &p;
    });
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(Area(s.mesh, r->info.id), 1.0, 1e-12) << "the neighbour keeps its shape";
}

TEST(SimEdit, PolygonOverAPointThatIsGoneIsRefused) {
    Square s;
    {
        SimEdit e(s.mesh);
        e.Op()->removePolygon(e.Op()->editState, s.face);
        e.Op()->removePoint(e.Op()->editState, s.p[3]);
        e.Op()->done(e.Op()->editState, VH_OK, 0);
    }
    SimEdit e(s.mesh);
    HostPointId tri[3] = {s.p[0], s.p[1], s.p[3]};
    EXPECT_EQ(e.Op()->newFace(e.Op()->editState, nullptr, 3, tri), nullptr);
}

// A polygon that names a point many times, as a mark over a mesh's triangles names each shared
// corner: the point counts one use per time it is named, past the count beside its slot (16383)
// and past 65535, and every way the polygon goes (removal, a new build, a refused polygon, a
// revert, the host's undo) takes back exactly what it added.
TEST(SimEdit, UsesCountEveryTimeAPolygonNamesAPoint) {
    for (int const times : {1, 3, 16381, 16382, 16383, 16384, 65534, 65535, 65536, 200000}) {
        SCOPED_TRACE(times);
        Square s;
        std::vector<HostPointId> corners;
        for (int k = 0; k < times; ++k) corners.insert(corners.end(), {s.p[0], s.p[1], s.p[2]});
        int const n = int(corners.size());
        auto const users = [&] {
            return std::vector<int>{s.mesh.Users(s.p[0]), s.mesh.Users(s.p[1]),
                                    s.mesh.Users(s.p[2]), s.mesh.Users(s.p[3])};
        };
        std::vector<int> const before = {1, 1, 1, 1};
        ASSERT_EQ(users(), before);
        std::vector<int> const with = {1 + times, 1 + times, 1 + times, 1};

        SimEdit e(s.mesh);
        auto* op = e.Op();
        HostPolygonId mark =
            op->newPolygon(op->editState, VH_TYPE_WDIM, nullptr, "Dimension", n, corners.data());
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(users(), with);
        EXPECT_EQ(op->countPolygons(op->editState, VH_LAYERS_PRIMARY, VH_COUNT_ALL), 2);
        EXPECT_EQ(op->countPoints(op->editState, VH_LAYERS_PRIMARY, VH_COUNT_ALL), 4);
        st_EDPolygonInfo const* info = op->describePolygon(op->editState, mark);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->pointCount, n);
        EXPECT_TRUE(std::equal(info->pointIds, info->pointIds + n, corners.begin()));
        EXPECT_TRUE(s.mesh.CountsHold());

        // A polygon that names the points as often and then no point is refused whole: a
        // polygon, a handle past the slots, one between two slots.
        std::vector<HostPointId> bad = corners;
        void* const between = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(s.p[1]) + 4);
        for (void* h :
             {static_cast<void*>(mark), SimMesh::Handle(s.mesh.SlotCount() + 7), between}) {
            bad.push_back(static_cast<HostPointId>(h));
            EXPECT_EQ(op->newFace(op->editState, nullptr, int(bad.size()), bad.data()), nullptr);
            EXPECT_EQ(users(), with) << "the refused polygon's uses are taken back";
            bad.pop_back();
        }

        EXPECT_EQ(op->removePolygon(op->editState, mark), VH_OK);
        EXPECT_EQ(users(), before);
        e.BeginBuild();
        EXPECT_EQ(users(), before) << "the removal and the mark are undone";
        EXPECT_EQ(op->describePolygon(op->editState, mark), nullptr);

        // The build after makes a point of its own and names it as often; the next build drops
        // the point, whose uses all went with the polygon.
        double const c[3] = {5, 5, 0};
        HostPointId q = op->newPoint(op->editState, c);
        std::vector<HostPointId> own(std::size_t(times), q);
        own.push_back(s.p[0]);
        ASSERT_NE(op->newFace(op->editState, nullptr, times + 1, own.data()), nullptr);
        EXPECT_EQ(s.mesh.Users(q), times);
        e.BeginBuild();
        EXPECT_EQ(s.mesh.FindPoint(q), nullptr)
            << "an unused point an undone build made is dropped";
        EXPECT_EQ(s.mesh.Users(q), 0);
        HostPointId r = op->newPoint(op->editState, c);
        EXPECT_EQ(s.mesh.Users(r), 0) << "the point taking its record starts unused";
        EXPECT_TRUE(s.mesh.CountsHold());

        // A removed point that the mark names comes back with it and stays at commit; the
        // host's undo takes the mark back and leaves the square as it was.
        e.BeginBuild();
        EXPECT_EQ(op->removePolygon(op->editState, s.face), VH_OK);
        for (HostPointId p : s.p) EXPECT_EQ(op->removePoint(op->editState, p), VH_OK);
        mark = op->newPolygon(op->editState, VH_TYPE_WDIM, nullptr, "Dimension", n, corners.data());
        ASSERT_NE(mark, nullptr);
        op->done(op->editState, VH_OK, 0);
        EXPECT_EQ(users(), (std::vector<int>{times, times, times, 0}));
        for (int k = 0; k < 3; ++k) EXPECT_NE(s.mesh.LivePoint(s.p[k]), nullptr) << k;
        EXPECT_EQ(s.mesh.LivePoint(s.p[3]), nullptr) << "unused: deleted";
        EXPECT_TRUE(s.mesh.CountsHold());
        ASSERT_TRUE(e.TakeBack());
        EXPECT_EQ(users(), before);
        for (HostPointId p : s.p) EXPECT_NE(s.mesh.LivePoint(p), nullptr);
        EXPECT_NEAR(Area(s.mesh, s.face), 1.0, 1e-12);
        EXPECT_EQ(s.mesh.LivePolygon(mark), nullptr);
        EXPECT_TRUE(s.mesh.CountsHold());
    }
}

TEST(SimEdit, TemplatesCarrySurfaceAndTagsAndSurfacesAreInterned) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    op->writeTag(op->editState, s.face, VH_TAG_COLR, "Red");
    op->writeTag(op->editState, s.face, VH_TAG_PART, "");
    op->removePolygon(op->editState, s.face); // a removed template still lends surface and tags
    HostPolygonId copy = op->newPolygon(op->editState, VH_TYPE_FACE, s.face, nullptr, 4, s.p);
    st_EDPolygonInfo const* ci = op->describePolygon(op->editState, copy);
    ASSERT_NE(ci, nullptr);
    EXPECT_STREQ(op->readTag(op->editState, copy, VH_TAG_COLR), "Red");
    ASSERT_NE(op->readTag(op->editState, copy, VH_TAG_PART), nullptr) << "present and empty";
    EXPECT_STREQ(op->readTag(op->editState, copy, VH_TAG_PART), "");
    EXPECT_EQ(op->readTag(op->editState, copy, VH_TAG_SDIR), nullptr);
    HostPointId tri[3] = {s.p[0], s.p[1], s.p[2]};
    HostPolygonId other = op->newFace(op->editState, "Wood", 3, tri);
    EXPECT_EQ(op->describePolygon(op->editState, other)->surfaceName, ci->surfaceName)
        << "one pointer per surface";
    op->setSurface(op->editState, other, "Glass");
    EXPECT_STREQ(op->describePolygon(op->editState, other)->surfaceName, "Glass");
    EXPECT_NE(op->describePolygon(op->editState, other)->surfaceName, ci->surfaceName);
    op->writeTag(op->editState, copy, VH_TAG_COLR, nullptr);
    EXPECT_EQ(op->readTag(op->editState, copy, VH_TAG_COLR), nullptr) << "null removes";
    HostPolygonId plain = op->newFace(op->editState, nullptr, 3, tri);
    EXPECT_STREQ(op->describePolygon(op->editState, plain)->surfaceName, "Default")
        << "the current surface";
}

// A copy takes the template's surface and tags as they are when it is made, whatever the
// template's kind and whatever happens to the template afterwards; a template of another object
// lends its surface's name, which the edit's object finds or makes for itself; a surface named
// in the call wins over the template's.
TEST(SimEdit, CopiesOfATemplateKeepWhatItLentThem) {
    Square s;
    int const other = s.mesh.AddObject("Other");
    HostPolygonId foreign{};
    HostPointId gone{};
    {
        s.mesh.SetCurrentObject(other);
        SimEdit e(s.mesh);
        auto* op = e.Op();
        double const c[3][3] = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}};
        HostPointId q[3];
        for (int i = 0; i < 3; ++i) q[i] = op->newPoint(op->editState, c[i]);
        foreign = op->newFace(op->editState, "Brass", 3, q);
        op->writeTag(op->editState, foreign, VH_TAG_PART, "Lid");
        gone = op->newPoint(op->editState, c[0]);
        op->removePoint(op->editState, gone); // used by nothing: deleted at commit
        op->done(op->editState, VH_OK, 0);
        s.mesh.SetCurrentObject(0);
    }
    SimEdit e(s.mesh);
    auto* op = e.Op();
    op->writeTag(op->editState, s.face, VH_TAG_COLR, "Red");
    HostPointId const tri[3] = {s.p[0], s.p[1], s.p[2]};
    HostPolygonId const curve = op->newCurve(op->editState, "Wire", 3, tri, 0);
    op->writeTag(op->editState, curve, VH_TAG_PART, "Rail");
    st_EDPolygonInfo const* face = op->describePolygon(op->editState, s.face);
    char const* const wood = face->surfaceName;

    struct Case {
        char const* what;
        HostId type;
        HostPolygonId from;
        char const* surface;
        char const* wantSurface;
        HostId tag;
        char const* wantTag;
    };
    Case const cases[] = {
        {"a face of a face", VH_TYPE_FACE, s.face, nullptr, "Wood", VH_TAG_COLR, "Red"},
        {"an empty name takes the template's", VH_TYPE_FACE, s.face, "", "Wood", VH_TAG_COLR,
         "Red"},
        {"a named surface wins", VH_TYPE_FACE, s.face, "Glass", "Glass", VH_TAG_COLR, "Red"},
        {"a face of a curve", VH_TYPE_FACE, curve, nullptr, "Wire", VH_TAG_PART, "Rail"},
        {"a curve of a face", VH_TYPE_CURV, s.face, nullptr, "Wood", VH_TAG_COLR, "Red"},
        {"of another object", VH_TYPE_FACE, foreign, nullptr, "Brass", VH_TAG_PART, "Lid"},
    };
    std::vector<HostPolygonId> copies;
    for (Case const& c : cases) {
        HostPolygonId const id = op->newPolygon(op->editState, c.type, c.from, c.surface, 3, tri);
        ASSERT_NE(id, nullptr) << c.what;
        copies.push_back(id);
        st_EDPolygonInfo const* info = op->describePolygon(op->editState, id);
        EXPECT_EQ(info->typeId, c.type) << c.what;
        EXPECT_STREQ(info->surfaceName, c.wantSurface) << c.what;
        EXPECT_STREQ(op->readTag(op->editState, id, c.tag), c.wantTag) << c.what;
        EXPECT_EQ(s.mesh.FindPolygon(id)->object, 0) << c.what;
    }
    EXPECT_EQ(op->describePolygon(op->editState, copies[0])->surfaceName, wood)
        << "the template's own surface, not another of the same name";
    EXPECT_NE(op->describePolygon(op->editState, copies[5])->surfaceName,
              s.mesh.LivePolygon(foreign)->info.surfaceName)
        << "the surface of the edit's object";
    EXPECT_EQ(s.mesh.SurfaceIndex(0, "Brass", false), s.mesh.FindPolygon(copies[5])->surface);

    // A copy's own tags written leave the template and the other copies as they were.
    op->writeTag(op->editState, copies[1], VH_TAG_COLR, "Green");
    op->writeTag(op->editState, copies[4], VH_TAG_COLR, nullptr);
    EXPECT_STREQ(op->readTag(op->editState, copies[1], VH_TAG_COLR), "Green");
    EXPECT_EQ(op->readTag(op->editState, copies[4], VH_TAG_COLR), nullptr);
    EXPECT_STREQ(op->readTag(op->editState, copies[0], VH_TAG_COLR), "Red");
    EXPECT_STREQ(op->readTag(op->editState, s.face, VH_TAG_COLR), "Red");
    // The template changed, then removed: the copies keep what they were given.
    op->setSurface(op->editState, s.face, "Stone");
    op->writeTag(op->editState, s.face, VH_TAG_COLR, "Blue");
    op->writeTag(op->editState, s.face, VH_TAG_PART, "New");
    op->removePolygon(op->editState, s.face);
    for (std::size_t i : {0u, 1u, 4u}) {
        EXPECT_STREQ(op->describePolygon(op->editState, copies[i])->surfaceName, "Wood") << i;
        EXPECT_EQ(op->readTag(op->editState, copies[i], VH_TAG_PART), nullptr) << i;
    }
    EXPECT_STREQ(op->readTag(op->editState, copies[0], VH_TAG_COLR), "Red");
    EXPECT_STREQ(op->readTag(op->editState, copies[1], VH_TAG_COLR), "Green");
    EXPECT_EQ(op->readTag(op->editState, copies[4], VH_TAG_COLR), nullptr);
    // A template removed in this edit still lends what it has now.
    HostPolygonId const late = op->newPolygon(op->editState, VH_TYPE_FACE, s.face, nullptr, 3, tri);
    EXPECT_STREQ(op->describePolygon(op->editState, late)->surfaceName, "Stone");
    EXPECT_STREQ(op->readTag(op->editState, late, VH_TAG_COLR), "Blue");
    EXPECT_STREQ(op->readTag(op->editState, late, VH_TAG_PART), "New");
    // A copy over a point that does not exist is refused and makes nothing, not even a surface.
    HostPointId const bad[3] = {s.p[0], s.p[1], gone};
    EXPECT_EQ(op->newPolygon(op->editState, VH_TYPE_FACE, foreign, "Never", 3, bad), nullptr);
    EXPECT_EQ(s.mesh.SurfaceIndex(0, "Never", false), -1);
    EXPECT_TRUE(s.mesh.CountsHold());
    e.Commit();
    EXPECT_EQ(s.mesh.CountPolygons(0, VH_LAYERS_PRIMARY, VH_COUNT_ALL), int(copies.size()) + 2)
        << "the copies, the late copy and the curve";
    {
        // A tag written on one copy, then taken back with its edit: both copies that share the
        // template's tags read its text again.
        SimEdit undone(s.mesh);
        auto* u = undone.Op();
        u->writeTag(u->editState, copies[0], VH_TAG_COLR, "Blue");
        EXPECT_STREQ(u->readTag(u->editState, copies[0], VH_TAG_COLR), "Blue");
        EXPECT_STREQ(u->readTag(u->editState, copies[2], VH_TAG_COLR), "Red");
    }
    for (std::size_t i : {0u, 2u})
        EXPECT_EQ(*s.mesh.LivePolygon(copies[i])->Tag(VH_TAG_COLR), "Red") << i;
}

// The info record's surface name is kept with the polygon's surface, so that an answer need not
// look the name up: after a change, after the change is undone, and in a scan.
TEST(SimEdit, TheSurfaceNameFollowsChangesAndTheirUndo) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    auto const named = [&] {
        std::string const info = op->describePolygon(op->editState, s.face)->surfaceName;
        Collected const c = ScanAll(op, VH_LAYERS_PRIMARY);
        EXPECT_EQ(c.polygons.size(), 1u);
        EXPECT_EQ(std::string(c.polygons.at(0).surfaceName), info);
        return info;
    };
    EXPECT_EQ(named(), "Wood");
    ASSERT_EQ(op->setSurface(op->editState, s.face, "Stone"), VH_OK);
    EXPECT_EQ(named(), "Stone");
    e.BeginBuild();
    EXPECT_EQ(named(), "Wood");
}

TEST(SimEdit, LongTagsAsChainsAndTagUndo) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    std::string const text(600, 'k');
    // The module stores a text over 255 characters as pieces under chain id + k.
    for (std::size_t k = 0; k * 255 < text.size(); ++k)
        op->writeTag(op->editState, s.face, VH_TAG_NURB_CHAIN + std::uint32_t(k),
                     text.substr(k * 255, 255).c_str());
    std::string back;
    for (std::uint32_t k = 0;; ++k) {
        char const* piece = op->readTag(op->editState, s.face, VH_TAG_NURB_CHAIN + k);
        if (!piece) break;
        back += piece;
    }
    EXPECT_EQ(back, text);
    EXPECT_EQ(op->readTag(op->editState, s.face, VH_TAG_NURB), nullptr)
        << "chains are their own ids";
    op->writeTag(op->editState, s.face, VH_TAG_NURB, "single");
    e.BeginBuild();
    EXPECT_EQ(op->readTag(op->editState, s.face, VH_TAG_NURB_CHAIN), nullptr);
    EXPECT_EQ(op->readTag(op->editState, s.face, VH_TAG_NURB), nullptr);
}

TEST(SimEdit, VertexMapsPerPointAndPerPolygon) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    float const uv[2] = {0.25f, 0.75f};
    float const seam[2] = {1.0f, 0.5f};
    EXPECT_EQ(op->writeMapValue(op->editState, s.p[0], VH_VMAP_TXUV, "UV", 2, uv), VH_OK);
    EXPECT_EQ(op->writePolygonMapValue(op->editState, s.p[1], s.face, VH_VMAP_TXUV, "UV", 2, seam),
              VH_OK);
    void* map = op->chooseMap(op->editState, nullptr, VH_VMAP_TXUV, "UV");
    ASSERT_NE(map, nullptr);
    float got[2] = {-1, -1};
    EXPECT_EQ(op->readMapValue(op->editState, s.p[0], got), 1);
    EXPECT_EQ(got[0], 0.25f);
    EXPECT_EQ(got[1], 0.75f);
    EXPECT_EQ(op->readMapValue(op->editState, s.p[1], got), 0) << "only a per-polygon value";
    EXPECT_EQ(op->readPolygonMapValue(op->editState, s.p[1], s.face, got), 1);
    EXPECT_EQ(got[0], 1.0f);
    EXPECT_EQ(op->readPolygonMapValue(op->editState, s.p[0], s.face, got), 0);
    // Another map by name, then back by handle.
    float const w = 0.5f;
    op->writeMapValue(op->editState, s.p[0], VH_VMAP_WGHT, "NURBS Weight", 1, &w);
    op->chooseMap(op->editState, nullptr, VH_VMAP_WGHT, "NURBS Weight");
    EXPECT_EQ(op->readMapValue(op->editState, s.p[0], got), 1);
    EXPECT_EQ(got[0], 0.5f);
    op->chooseMapByHandle(op->editState, map);
    EXPECT_EQ(op->readMapValue(op->editState, s.p[0], got), 1);
    EXPECT_EQ(got[0], 0.25f);
    // A per-polygon value needs the point to be one of the polygon's.
    HostPointId tri[3] = {s.p[0], s.p[1], s.p[2]};
    HostPolygonId t = op->newFace(op->editState, nullptr, 3, tri);
    EXPECT_EQ(op->writePolygonMapValue(op->editState, s.p[3], t, VH_VMAP_TXUV, "UV", 2, uv),
              VH_ERR_ARGUMENT);
    e.BeginBuild();
    op->chooseMapByHandle(op->editState, map);
    EXPECT_EQ(op->readMapValue(op->editState, s.p[0], got), 0) << "undone";
    EXPECT_EQ(op->readPolygonMapValue(op->editState, s.p[1], s.face, got), 0) << "undone";
}

TEST(SimEdit, PolygonNormalAndCallLogOrder) {
    Square s;
    SimCallLog log;
    SimEdit e(s.mesh, &log);
    auto* op = e.Op();
    double n[3];
    ASSERT_EQ(op->polygonNormal(op->editState, s.face, n), 1);
    EXPECT_NEAR(n[2], 1.0, 1e-15);
    op->removePolygon(op->editState, s.face);
    op->removePoint(op->editState, s.p[0]);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"polygonNormal", "removePolygon", "removePoint"}));
}

std::string Fixture() {
    Square s;
    SimMesh& m = s.mesh;
    m.Current().name = "Fixture \"one\"";
    m.Current().background = {3};
    m.Current().currentUvMap = "UV";
    SimEdit e(m);
    auto* op = e.Op();
    op->writeTag(op->editState, s.face, VH_TAG_COLR, "Orang");
    op->writeTag(op->editState, s.face, VH_TAG_NURB_CHAIN + 1, "a\tb\\c");
    op->writeTag(op->editState, s.face, VH_TAG_PART, "");
    op->selectPoint(op->editState, s.p[1], 1);
    double const odd[3] = {0.1, -1e-300, 1.0 / 3.0};
    op->movePoint(op->editState, s.p[3], odd);
    float const uv[2] = {0.1f, 0.2f};
    op->writeMapValue(op->editState, s.p[0], VH_VMAP_TXUV, "UV", 2, uv);
    op->writePolygonMapValue(op->editState, s.p[2], s.face, VH_VMAP_TXUV, "UV", 2, uv);
    op->newPolygon(op->editState, VH_TYPE_CUR2, nullptr, "Nurbs Curve", 2, s.p);
    op->done(op->editState, VH_OK, 0);
    return SimDumpText(m, 0);
}

TEST(SimMeshText, TextFormRoundTripsEverything) {
    std::string const once = Fixture();
    SimMesh m;
    SimLoadResult r = SimLoadText(m, once);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(m.CountsHold()) << "the loaded flags and layers are counted";
    EXPECT_EQ(SimDumpText(m, r.object), once);
    SimObject const& o = m.Object(r.object);
    EXPECT_EQ(o.name, "Fixture \"one\"");
    EXPECT_EQ(o.background, std::vector<int>{3});
    // Meaning, not only text: the square's area and its tags survive.
    SimPolygon const* face = nullptr;
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object == r.object && p.info.typeId == VH_TYPE_FACE) face = &p;
    });
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->Tag(VH_TAG_PART), nullptr);
    EXPECT_EQ(*face->Tag(VH_TAG_NURB_CHAIN + 1), "a\tb\\c");
    EXPECT_EQ(m.FindPoint(face->points[3])->info.position[2], 1.0 / 3.0);
    EXPECT_NE(once.find("tag COLR \"Orang\""), std::string::npos) << once;
}

TEST(SimMeshText, ObjRoundTripKeepsFacesAndSurfacesAsGroups) {
    Square s;
    {
        SimEdit e(s.mesh);
        auto* op = e.Op();
        double const apex[3] = {0.5, 0.5, 2};
        HostPointId a = op->newPoint(op->editState, apex);
        HostPointId tri[3] = {s.p[0], s.p[1], a};
        op->newFace(op->editState, "Glass", 3, tri);
        op->done(op->editState, VH_OK, 0);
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
        total += Area(m, p.info.id);
        surfaces.insert(m.SurfaceName(p));
    });
    double const triangle = 0.5 * std::sqrt(4.0 + 0.25) * 1.0; // base 1, slant height
    EXPECT_NEAR(total, 1.0 + triangle, 1e-12);
    EXPECT_EQ(surfaces, (std::set<std::string>{"Glass", "Wood"}));
}

// A tool's edit still running removed the square's points, which its face still uses (a tool
// rebuilding in place): the dumps taken then name those corners as the points the commit will
// keep, and read back as the square.
TEST(SimMeshText, DumpsDuringAnEditNameThePointsItRemovedButStillUses) {
    Square s;
    SimEdit e(s.mesh);
    auto* op = e.Op();
    for (HostPointId p : s.p) ASSERT_EQ(op->removePoint(op->editState, p), VH_OK);
    std::string obj, text;
    ASSERT_NO_THROW(obj = SimDumpObj(s.mesh, 0));
    ASSERT_NO_THROW(text = SimDumpText(s.mesh, 0));
    struct Dump {
        std::string const& text;
        SimLoadResult (*load)(SimMesh&, std::string_view);
    };
    for (Dump const& dump : {Dump{obj, &SimLoadObj}, Dump{text, &SimLoadText}}) {
        SimMesh m;
        SimLoadResult const r = dump.load(m, dump.text);
        ASSERT_TRUE(r.ok) << r.message;
        double total = 0;
        int faces = 0;
        m.ForEachPolygon([&](SimPolygon const& p) {
            if (p.object != r.object) return;
            total += Area(m, p.info.id);
            ++faces;
        });
        EXPECT_EQ(faces, 1);
        EXPECT_NEAR(total, 1.0, 1e-12);
    }
    op->done(op->editState, VH_OK, 0);
}

TEST(SimMeshText, ObjCarriesEverySurfaceNameAndLayerBothWays) {
    // Names OBJ cannot hold as they stand: blanks at either end and inside, a '#', a backslash
    // and what looks like our escape; UTF-8 stands as it is. (A name with a control byte is
    // none the text form holds, and the loader refuses it: see the test below.)
    std::string const names[] = {
        "Red ",        " Lead", "two words", "dot.ted",           "hash#tag",
        "back\\slash", "\\20",  "star*",     "\xc3\xa9t\xc3\xa9", "Plain"};
    SimMesh mesh;
    int const object = mesh.AddObject("names");
    for (std::size_t i = 0; i < std::size(names); ++i) {
        double const c[3][3] = {{double(i), 0, 0}, {double(i) + 1, 0, 0}, {double(i), 1, 0}};
        int const layer = int(i % 3); // layers 0, 1 and 2
        std::vector<HostPointId> pts;
        for (auto const& q : c) pts.push_back(mesh.NewPoint(object, layer, q));
        mesh.NewPolygon(object, layer, VH_TYPE_FACE, pts, names[i].c_str());
    }
    std::string const obj = SimDumpObj(mesh, object);
    // One group line per layer and surface, each name one word.
    EXPECT_NE(obj.find("\ng layer1 Red\\20\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("\ng layer2 \\20Lead\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("\ng layer3 two\\20words\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("\ng layer2 hash\\23tag\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("\ng layer1 \\5C20\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("\ng layer3 \xc3\xa9t\xc3\xa9\n"), std::string::npos) << obj;
    SimMesh back;
    SimLoadResult const r = SimLoadObj(back, obj);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(back.CountsHold()) << "points moved to the layer of their first face";
    std::vector<std::pair<std::string, int>> read;
    back.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object == r.object) read.emplace_back(back.SurfaceName(p), p.info.layerIndex);
    });
    std::vector<std::pair<std::string, int>> made;
    mesh.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object == object) made.emplace_back(mesh.SurfaceName(p), p.info.layerIndex);
    });
    std::sort(read.begin(), read.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(read, made);
    // Another program's groups: a plain name by its whole text, blanks inside kept, a tab
    // between two names read as the blank it stands for.
    for (char const* group : {"g  Red Green \n", "g Red\tGreen\t\n"}) {
        SCOPED_TRACE(group);
        SimMesh other;
        SimLoadResult const o =
            SimLoadObj(other, std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\n") + group + "f 1 2 3\n");
        ASSERT_TRUE(o.ok) << o.message;
        other.ForEachPolygon([&](SimPolygon const& p) {
            if (p.object == o.object) {
                EXPECT_STREQ(other.SurfaceName(p), "Red Green");
            }
        });
        SimMesh again;
        EXPECT_TRUE(SimLoadText(again, SimDumpText(other, o.object)).ok);
    }
}

// The OBJ loader takes the names the text form takes: a group or material name holding a
// control byte, written as it stands or escaped, is refused naming its line, and the load
// leaves nothing; whatever loads is saved in a text form that loads again.
TEST(SimMeshText, AnObjNameHoldingAControlByteIsRefusedNamingTheLine) {
    std::string const head = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Case {
        std::string text;
        int line;
    } const cases[] = {
        {head + "g Red\x01\nf 1 2 3\n", 4},
        {head + "f 1 2 3\nusemtl bell\\07\nf 3 2 1\n", 5},
        {head + "g layer2 tab\\09here\n", 4},
        {head + "g Cut\\00Short\nf 1 2 3\n", 4},
        {head + "usemtl \x1b[31mRed\nf 1 2 3\n", 4},
        {head + "g D\x7F\nf 1 2 3\n", 4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        SimMesh m;
        SimLoadResult const r = SimLoadObj(m, c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, c.line) << r.message;
        EXPECT_NE(r.message.find("line " + std::to_string(c.line) + ": "), std::string::npos);
        EXPECT_NE(r.message.find("control byte"), std::string::npos) << r.message;
        int live = 0;
        m.ForEachPoint([&](SimPoint const&) { ++live; });
        m.ForEachPolygon([&](SimPolygon const&) { ++live; });
        EXPECT_EQ(live, 0) << "a failed load leaves no items";
        EXPECT_TRUE(m.CountsHold());
    }
    // The scene of a user's OBJ whose group names a plain surface saves a text form that loads.
    SimMesh m;
    SimLoadResult const r = SimLoadObj(m, head + "g Red\nf 1 2 3\n");
    ASSERT_TRUE(r.ok) << r.message;
    SimMesh again;
    SimLoadResult const back = SimLoadText(again, SimDumpText(m, r.object));
    ASSERT_TRUE(back.ok) << back.message;
    int faces = 0;
    again.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != back.object) return;
        EXPECT_STREQ(again.SurfaceName(p), "Red");
        ++faces;
    });
    EXPECT_EQ(faces, 1);
}

TEST(SimMeshText, TheTextFormKeepsLayerNames) {
    Square s;
    s.mesh.Object(0).layerNames = {{0, "walls"}, {4, "roof \"top\""}};
    std::string const text = SimDumpText(s.mesh, 0);
    EXPECT_NE(text.find("layer 4 \"roof \\\"top\\\"\"\n"), std::string::npos) << text;
    SimMesh m;
    SimLoadResult const r = SimLoadText(m, text);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(m.Object(r.object).layerNames, s.mesh.Object(0).layerNames);
    EXPECT_EQ(SimDumpText(m, r.object), text);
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
        // Its polygons without a surface would be on a surface without a name.
        {"vemro-sim-object 1\nobject \"a\"\ncurrent-surface \"\"\n", 3},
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
        EXPECT_TRUE(m.CountsHold()) << c.text;
        (void)before;
    }
    SimMesh m;
    SimLoadResult r = SimLoadObj(m, "v 0 0 0\nv 1 0 0\nf 1 2 3\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 3);
}

TEST(SimMeshText, ANameHoldingAControlByteIsRefusedNamingTheLine) {
    // Each line names one thing by a name with a control byte; the points and the polygon read
    // before it are taken back. A current surface "G" and NUL would reach the module as "G".
    std::string const head = "vemro-sim-object 1\nobject \"a\"\npoint 0 0 0 0 0 0\n"
                             "point 1 0 0 1 0 0\npoint 2 0 0 0 1 0\n"
                             "polygon 0 FACE 0 0 \"Wood\" 3 0 1 2\n";
    struct Case {
        std::string text;
        int line;
    } const cases[] = {
        {"vemro-sim-object 1\nobject \"a\\x01\"\n", 2},
        {head + "current-surface \"G\\x00\"\n", 7},
        {head + "current-uvmap \"\\x00\"\n", 7},
        {head + "layer 0 \"L\\x1F\"\n", 7},
        {head + "surface \"S\\x7F\" 1 0 0\n", 7},
        {head + "polygon 1 FACE 0 0 \"\\x09\" 3 0 1 2\n", 7},
        {head + "vmap TXUV \"U\\x0A\" 2\n", 7},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        SimMesh m;
        SimLoadResult const r = SimLoadText(m, c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, c.line) << r.message;
        EXPECT_NE(r.message.find("line " + std::to_string(c.line) + ": "), std::string::npos);
        EXPECT_NE(r.message.find("control byte"), std::string::npos) << r.message;
        int live = 0;
        m.ForEachPoint([&](SimPoint const&) { ++live; });
        m.ForEachPolygon([&](SimPolygon const&) { ++live; });
        EXPECT_EQ(live, 0) << "a failed load leaves no items";
        EXPECT_TRUE(m.CountsHold());
    }
    // Blanks, quotes and bytes past ASCII (UTF-8) are names' own; tag texts keep their bytes.
    std::string const plain = head + "current-surface \"G \\\"x\\\"\"\n"
                                     "surface \"Stahl-\\xC3\\x9C\" 0.5 0 0\n"
                                     "tag NWGT \"!\\x7FC\\x09\"\n";
    SimMesh m;
    SimLoadResult const r = SimLoadText(m, plain);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(m.Object(r.object).currentSurface, "G \"x\"");
    EXPECT_GE(m.SurfaceIndex(r.object, "Stahl-\xC3\x9C", false), 0);
    EXPECT_EQ(SimLoadText(m, SimDumpText(m, r.object)).ok, true);
}

} // namespace
