// The host mesh view over the stand-in host: what a read holds (positions, topology, host ids,
// filters), change detection, and what the writers leave in the host, read back by coordinates
// and topology, including the NURBS tags read back through the view's own conversions.

#include "host/LwElements.h"
#include "host/LwBuild.h"
#include "host/LwResultCheck.h"

#include "geom/knot/BKnot.h"
#include "geom/segment/NurbsSegment.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwGlobal.h"
#include "host/LwPol.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/UVMap.h"

#include "SimCallLog.h"
#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using P3 = std::array<double, 3>;

// A stand-in host with its globals installed for the module.
struct Host {
    SimMesh mesh;
    SimCallLog log;
    SimGlobals globals{mesh};
    Host() {
        globals.Install();
        lwGlobalFunc = &SimGlobals::Access;
    }
    ~Host() { lwGlobalFunc = nullptr; }

    HostPointId Pt(P3 p, int layer = 0, int flags = 0) {
        HostPointId id = mesh.NewPoint(0, layer, p.data());
        mesh.SetFlags(*mesh.FindPoint(id), flags);
        return id;
    }
    HostPolygonId Poly(std::vector<HostPointId> pts, HostId type = VH_TYPE_FACE, int layer = 0,
                       int flags = 0) {
        HostPolygonId id = mesh.NewPolygon(0, layer, type, std::move(pts), "Default");
        mesh.SetFlags(*mesh.FindPolygon(id), flags);
        return id;
    }
    P3 Pos(HostPointId id) {
        double const* p = mesh.FindPoint(id)->info.position;
        return {p[0], p[1], p[2]};
    }
    std::vector<SimPolygon const*> Live(HostId type) {
        std::vector<SimPolygon const*> out;
        mesh.ForEachPolygon([&](SimPolygon const& p) {
            if (p.info.typeId == type) out.push_back(&p);
        });
        return out;
    }
    int LivePoints() {
        int n = 0;
        mesh.ForEachPoint([&](SimPoint const&) { ++n; });
        return n;
    }
};

// Area by the shoelace sum in space (Newell), from the host's own positions.
double Area(Host& h, SimPolygon const& p) {
    double n[3] = {0, 0, 0};
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        P3 a = h.Pos(p.points[i]);
        P3 b = h.Pos(p.points[(i + 1) % p.points.size()]);
        n[0] += a[1] * b[2] - a[2] * b[1];
        n[1] += a[2] * b[0] - a[0] * b[2];
        n[2] += a[0] * b[1] - a[1] * b[0];
    }
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

Vec3<double> LwElemV(P3 p) {
    return Vec3<double>(p[0], p[1], p[2]);
}

// Two unit quads sharing the edge x = 1, and a CUR2 polygon through one corner.
struct TwoQuads : Host {
    HostPointId p[6]{};
    HostPolygonId a{}, b{}, curve{};
    TwoQuads() {
        P3 const c[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 6; ++i) p[i] = Pt(c[i]);
        a = Poly({p[0], p[1], p[4], p[5]});
        b = Poly({p[1], p[2], p[3], p[4]});
        curve = Poly({p[5], p[0]}, VH_TYPE_CUR2);
    }
};

std::vector<int> List(DynamicArray<int> const& a) {
    return std::vector<int>(a.m_buffer, a.m_buffer + a.Length());
}

} // namespace

// ---- Reading ------------------------------------------------------------------------------------

TEST(LwElementsRead, PositionsTopologyAndIdsMatchTheHost) {
    TwoQuads h;
    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    ASSERT_EQ(view.InPntCount(), 6);
    ASSERT_EQ(view.ElemCount(), 3);
    for (int i = 0; i < 6; ++i) {
        P3 const q = h.Pos(view.m_pntIds[i]);
        EXPECT_EQ(view.m_inPnts[i], LwElemV(q));
    }
    // Every element lists the view indexes of its host points, in the host's order.
    HostPolygonId const pols[3] = {h.a, h.b, h.curve};
    for (int j = 0; j < 3; ++j) {
        SimPolygon const* sp = h.mesh.LivePolygon(pols[j]);
        ASSERT_EQ(view.m_polIds[j], pols[j]);
        ASSERT_EQ(view.m_elemPnts[j]->Length(), int(sp->points.size()));
        for (int k = 0; k < view.m_elemPnts[j]->Length(); ++k)
            EXPECT_EQ(view.m_pntIds[(*view.m_elemPnts[j])[k]], sp->points[std::size_t(k)]);
    }
    EXPECT_TRUE(view.IsFace(0));
    EXPECT_TRUE(view.IsNurbsCurve2(2));
    EXPECT_FALSE(view.IsFace(2));
    // The shared edge's points list both faces; the curve enters no point's list.
    EXPECT_EQ(List(*view.m_pntElems[1]), (std::vector<int>{0, 1}));
    EXPECT_EQ(List(*view.m_pntElems[4]), (std::vector<int>{0, 1}));
    EXPECT_EQ(List(*view.m_pntElems[5]), (std::vector<int>{0}));
    EXPECT_EQ(List(*view.m_pntElems[2]), (std::vector<int>{1}));
}

TEST(LwElementsRead, RepeatedPointIsListedOnceInItsElementList) {
    Host h;
    HostPointId a = h.Pt({0, 0, 0}), b = h.Pt({1, 0, 0}), c = h.Pt({1, 1, 0});
    h.Poly({a, b, a, c});
    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    EXPECT_EQ(List(*view.m_elemPnts[0]), (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(List(*view.m_pntElems[0]), (std::vector<int>{0}));
}

TEST(LwElementsRead, SelectedPolygonFetchesItsUnselectedPoints) {
    Host h;
    HostPointId q[5];
    P3 const c[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
    for (int i = 0; i < 5; ++i) q[i] = h.Pt(c[i], 0, i == 4 ? VH_FLAG_SELECTED : 0);
    h.Poly({q[2], q[3], q[0], q[1]}, VH_TYPE_FACE, 0, VH_FLAG_SELECTED);
    h.Poly({q[0], q[1], q[4]}); // not selected
    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, edit.Op());
    ASSERT_EQ(view.ElemCount(), 1);
    ASSERT_EQ(view.InPntCount(), 5);
    // The selected point first (scanned), then the polygon's points as it reaches them.
    std::vector<HostPointId> const order = {q[4], q[2], q[3], q[0], q[1]};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view.m_pntIds[i], order[std::size_t(i)]);
    EXPECT_EQ(List(*view.m_elemPnts[0]), (std::vector<int>{1, 2, 3, 4}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view.m_inPnts[i], LwElemV(h.Pos(view.m_pntIds[i])));
}

// A grid of selected quads over unselected points: every point is fetched alone, once, in the
// order the polygons reach it, however many there are (the lookup of fetched points grows).
TEST(LwElementsRead, ManySelectedPolygonsFetchEachUnselectedPointOnce) {
    Host h;
    int const side = 30;
    std::vector<HostPointId> grid;
    for (int i = 0; i <= side; ++i)
        for (int j = 0; j <= side; ++j) grid.push_back(h.Pt({double(i), double(j), 0}));
    auto at = [&](int i, int j) { return grid[std::size_t(i * (side + 1) + j)]; };
    std::vector<HostPointId> order;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            std::vector<HostPointId> const q = {at(i, j), at(i + 1, j), at(i + 1, j + 1),
                                                at(i, j + 1)};
            h.Poly(q, VH_TYPE_FACE, 0, VH_FLAG_SELECTED);
            for (HostPointId id : q)
                if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
        }
    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, edit.Op());
    ASSERT_EQ(view.ElemCount(), side * side);
    ASSERT_EQ(view.InPntCount(), int(grid.size()));
    for (int i = 0; i < view.InPntCount(); ++i) {
        EXPECT_EQ(view.m_pntIds[i], order[std::size_t(i)]) << i;
        EXPECT_EQ(view.m_inPnts[i], LwElemV(h.Pos(view.m_pntIds[i])));
    }
    // Every corner names the view point of its own host point.
    for (int e = 0; e < view.ElemCount(); ++e)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(view.m_pntIds[(*view.m_elemPnts[e])[k]], view.PolPntId(e, k)) << e;
}

TEST(LwElementsRead, UnselectedModeLooksAtTheSelectionBitOnlyForOneType) {
    Host h;
    HostPointId a = h.Pt({0, 0, 0}), b = h.Pt({1, 0, 0}), c = h.Pt({0, 1, 0});
    h.Poly({a, b, c}, VH_TYPE_FACE, 0, 2); // another flag bit, not selected
    h.Poly({a, c, b}, VH_TYPE_FACE, 0, VH_FLAG_SELECTED);
    SimEdit edit(h.mesh);
    LwElements one, all;
    one.AddLwMesh(LwElements::c_selUnselected, int(VH_TYPE_FACE), VH_LAYERS_PRIMARY, edit.Op());
    all.AddLwMesh(LwElements::c_selUnselected, 0, VH_LAYERS_PRIMARY, edit.Op());
    EXPECT_EQ(one.ElemCount(), 1);
    EXPECT_EQ(all.ElemCount(), 0);
}

TEST(LwElementsRead, TypeFilterKeepsOneType) {
    TwoQuads h;
    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(0, int(VH_TYPE_CUR2), VH_LAYERS_PRIMARY, edit.Op());
    ASSERT_EQ(view.ElemCount(), 1);
    EXPECT_EQ(view.m_polIds[0], h.curve);
    EXPECT_EQ(view.m_pntElems[0]->Length(), 0);
}

TEST(LwElementsRead, AllLayersFollowTheSelectedLayerList) {
    Host h;
    h.mesh.Object(0).foreground = {0};
    h.mesh.Object(0).background = {2};
    for (int layer = 0; layer < 3; ++layer) {
        HostPointId a = h.Pt({0, 0, double(layer)}, layer), b = h.Pt({1, 0, double(layer)}, layer),
                    c = h.Pt({0, 1, double(layer)}, layer);
        h.Poly({a, b, c}, VH_TYPE_FACE, layer);
    }
    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(0, 0, VH_LAYERS_ALL, edit.Op());
    ASSERT_EQ(view.ElemCount(), 2);
    ASSERT_EQ(view.InPntCount(), 6);
    std::set<double> zs;
    for (int i = 0; i < view.InPntCount(); ++i) zs.insert(view.m_inPnts[i].z);
    EXPECT_EQ(zs, (std::set<double>{0.0, 2.0}));
    EXPECT_GE(view.m_layerMask.Length(), 128);
    EXPECT_TRUE(view.m_layerMask[0]);
    EXPECT_FALSE(view.m_layerMask[1]);
    EXPECT_TRUE(view.m_layerMask[2]);
}

TEST(LwElementsRead, RereadDropsEverythingHeldBefore) {
    TwoQuads h;
    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    view.m_materials.AddEmpty(1);
    view.AddLwMesh(0, int(VH_TYPE_CUR2), VH_LAYERS_PRIMARY, edit.Op());
    EXPECT_EQ(view.ElemCount(), 1);
    EXPECT_EQ(view.InPntCount(), 6);
    // Only the curve's host point ids are left of the first read.
    ASSERT_EQ(view.m_polPntStart.Length(), 2);
    ASSERT_EQ(view.PolPntCount(0), 2);
    EXPECT_EQ(view.m_polPntIds.Length(), 2);
    EXPECT_EQ(view.PolPntId(0, 0), h.p[5]);
    EXPECT_EQ(view.PolPntId(0, 1), h.p[0]);
    EXPECT_EQ(view.m_materials.Length(), 0);
}

TEST(LwElementsRead, PointLookupTable) {
    std::vector<st_GCoreVertex*> ids;
    for (std::uintptr_t k : {50u, 10u, 40u, 20u, 30u})
        ids.push_back(reinterpret_cast<st_GCoreVertex*>(k));
    PNTPNTID* t = createArray123PNTPNTID(ids.data(), 5, 8);
    std::sort(t, t + 5, [](PNTPNTID const& a, PNTPNTID const& b) {
        return reinterpret_cast<std::uintptr_t>(a.id) < reinterpret_cast<std::uintptr_t>(b.id);
    });
    for (int i = 0; i < 5; ++i) EXPECT_EQ(binstrom(ids[std::size_t(i)], t, 5), i);
    EXPECT_EQ(binstrom(reinterpret_cast<st_GCoreVertex*>(std::uintptr_t(35)), t, 5), -1);
    EXPECT_EQ(binstrom(reinterpret_cast<st_GCoreVertex*>(std::uintptr_t(60)), t, 5), -1);
    EXPECT_EQ(binstrom(ids[0], t, 0), -1);
    EXPECT_EQ(binstrom(ids[1], t, 1), 1) << "a table of one entry answers its own id";
    EXPECT_EQ(binstrom(ids[0], t, 1), -1);
    freeArray(t);
}

TEST(LwElementsRead, SketchColorAndSelection) {
    TwoQuads h;
    SimMesh::SetTag(*h.mesh.FindPolygon(h.a), VH_TAG_COLR, "Orang");
    SimMesh::SetTag(*h.mesh.FindPolygon(h.b), VH_TAG_COLR, "orang");
    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    EXPECT_EQ(view.SketchColor(0), 11);
    EXPECT_EQ(view.SketchColor(1), -1);
    EXPECT_EQ(view.SketchColor(2), -1);
    EXPECT_FALSE(view.IsElemSel(1));
    view.SetElemSelection(1, 1);
    EXPECT_TRUE(view.IsElemSel(1));
    view.SetElemSelection(1, 0);
    EXPECT_FALSE(view.IsElemSel(1));
}

// ---- Change detection ---------------------------------------------------------------------------

TEST(LwElementsDirty, NoticesAddedMovedAndRemovedItems) {
    using Step = void (*)(st_MeshEditOp*, TwoQuads&);
    struct Change {
        char const* what;
        int selMode;
        void (*before)(TwoQuads&); // before the read; null for nothing
        Step apply;                // in the next edit
        bool dirty;
    };
    auto const selectA = [](TwoQuads& h) {
        h.mesh.SetFlags(*h.mesh.FindPolygon(h.a), VH_FLAG_SELECTED);
    };
    auto const nothing = [](st_MeshEditOp*, TwoQuads&) {};
    std::vector<Change> const changes = {
        {"nothing", 0, nullptr, nothing, false},
        {"point added", 0, nullptr,
         [](st_MeshEditOp* op, TwoQuads&) {
             double const c[3] = {9, 9, 9};
             op->newPoint(op->editState, c);
         },
         true},
        {"polygon added", 0, nullptr,
         [](st_MeshEditOp* op, TwoQuads& h) {
             HostPointId q[3] = {h.p[0], h.p[2], h.p[3]};
             op->newFace(op->editState, nullptr, 3, q);
         },
         true},
        {"point moved", 0, nullptr,
         [](st_MeshEditOp* op, TwoQuads& h) {
             double const c[3] = {0, 0, 0.5};
             op->movePoint(op->editState, h.p[0], c);
         },
         true},
        {"point moved, then taken back by the next build", 0, nullptr,
         [](st_MeshEditOp* op, TwoQuads& h) {
             double const c[3] = {0, 0, 0.5};
             op->movePoint(op->editState, h.p[0], c);
             reinterpret_cast<SimEdit*>(op->editState)->BeginBuild();
         },
         false},
        {"polygon removed", 0, nullptr,
         [](st_MeshEditOp* op, TwoQuads& h) { op->removePolygon(op->editState, h.b); }, true},
        {"point removed", 0, nullptr,
         [](st_MeshEditOp* op, TwoQuads& h) { op->removePoint(op->editState, h.p[2]); }, true},
        // The counts stay as they were: only the ids tell.
        {"polygon replaced", 0, nullptr,
         [](st_MeshEditOp* op, TwoQuads& h) {
             op->removePolygon(op->editState, h.b);
             HostPointId q[4] = {h.p[1], h.p[2], h.p[3], h.p[4]};
             op->newFace(op->editState, nullptr, 4, q);
         },
         true},
        {"point replaced", 0, nullptr,
         [](st_MeshEditOp* op, TwoQuads& h) {
             op->removePoint(op->editState, h.p[2]);
             double const c[3] = {2, 0, 0};
             op->newPoint(op->editState, c);
         },
         true},
        // What the check leaves to the tools: a tag or a surface is not geometry.
        {"tag changed", 0, nullptr,
         [](st_MeshEditOp* op, TwoQuads& h) {
             op->writeTag(op->editState, h.a, VH_TAG_COLR, "Red");
         },
         false},
        {"surface changed", 0, nullptr,
         [](st_MeshEditOp* op, TwoQuads& h) { op->setSurface(op->editState, h.a, "Stone"); },
         false},
        // A point the host keeps at NaN is as unchanged as any other.
        {"point at NaN, nothing changed", 0,
         [](TwoQuads& h) {
             double const c[3] = {std::nan(""), 0, 0};
             h.mesh.NewPoint(0, 0, c);
         },
         nothing, false},
        {"selection view, nothing changed", LwElements::c_selSelected, selectA, nothing, false},
        {"selection view, another polygon selected", LwElements::c_selSelected, selectA,
         [](st_MeshEditOp* op, TwoQuads& h) { op->selectPolygon(op->editState, h.b, 1); }, true},
        {"selection view, the selected polygon removed", LwElements::c_selSelected, selectA,
         [](st_MeshEditOp* op, TwoQuads& h) { op->removePolygon(op->editState, h.a); }, true},
        // Their ids still exist, and the count may stay as it was.
        {"selection view, the selected polygon deselected", LwElements::c_selSelected, selectA,
         [](st_MeshEditOp* op, TwoQuads& h) { op->selectPolygon(op->editState, h.a, 0); }, true},
        {"selection view, the selected polygon deselected and another selected",
         LwElements::c_selSelected, selectA,
         [](st_MeshEditOp* op, TwoQuads& h) {
             op->selectPolygon(op->editState, h.a, 0);
             op->selectPolygon(op->editState, h.b, 1);
         },
         true},
        {"unselected view, its polygon selected", LwElements::c_selUnselected, nullptr,
         [](st_MeshEditOp* op, TwoQuads& h) { op->selectPolygon(op->editState, h.a, 1); }, true},
    };
    for (Change const& c : changes) {
        TwoQuads h;
        if (c.before) c.before(h);
        LwElements view;
        {
            SimEdit first(h.mesh);
            view.AddLwMesh(c.selMode, 0, VH_LAYERS_PRIMARY, first.Op());
            ASSERT_GT(view.InPntCount(), 0) << c.what;
            EXPECT_FALSE(view.CheckDirty()) << c.what;
            first.Commit();
        }
        SimEdit next(h.mesh);
        c.apply(next.Op(), h);
        EXPECT_EQ(view.CheckDirty(next.Op()), c.dirty) << c.what;
        EXPECT_TRUE(h.mesh.CountsHold()) << c.what;
    }
}

TEST(LwElementsDirty, EmptyViewIsAlwaysDirty) {
    Host h;
    SimEdit edit(h.mesh);
    LwElements view;
    EXPECT_TRUE(view.CheckDirty());
    view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    EXPECT_TRUE(view.CheckDirty());
}

// ---- Writing ------------------------------------------------------------------------------------

namespace {

// A build over a fresh edit: the view reads the layer, then BuildBegin; Commit ends the view's
// own bracket (its build judged, its removals carried out), then commits the edit. describes
// false: a host whose operation describes no polygon.
struct Build {
    SimEdit edit;
    LwElements view;
    explicit Build(Host& h, bool describes = true) : edit(h.mesh, &h.log) {
        if (!describes) edit.Op()->describePolygon = nullptr;
        view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        view.BuildBegin();
    }
    void Commit() {
        view.BuildEnd();
        edit.Commit();
    }
};

Pol* NewPol(Points<double>& store, std::vector<int> idx) {
    DynamicArray<int> a;
    for (int i : idx) a.Add(i, int(idx.size()));
    return new Pol(store, a);
}

// Appends an item the container then owns.
template <class T>
void Own(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 4);
}

void AddPol(Container<Pol>& pols, Pol* p) {
    Own(pols, p);
}

} // namespace

TEST(LwElementsWrite, SharedNewPointsAreWrittenOnceAndFacesKeepTheirGeometry) {
    Host h;
    h.mesh.Current().currentSurface = "Brick";
    Build b(h);
    Points<double> store;
    P3 const c[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
    for (P3 p : c) store.AddPoint(LwElemV(p), 6);
    Container<Pol> pols;
    AddPol(pols, NewPol(store, {0, 1, 4, 5}));
    AddPol(pols, NewPol(store, {1, 2, 3, 4}));
    Polys::Maps maps;
    b.view.WritePolys(pols, maps, nullptr);
    b.Commit();
    EXPECT_EQ(h.log.Matching("newPoint").size(), 6u);
    EXPECT_EQ(h.LivePoints(), 6);
    auto faces = h.Live(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 2u);
    for (auto* f : faces) {
        EXPECT_NEAR(Area(h, *f), 1.0, 1e-12);
        EXPECT_STREQ(h.mesh.SurfaceName(*f), "Brick");
    }
    // The shared edge is one pair of host points in both faces.
    EXPECT_EQ(faces[0]->points[1], faces[1]->points[0]);
    EXPECT_EQ(faces[0]->points[2], faces[1]->points[3]);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(h.Pos(faces[0]->points[std::size_t(k)]),
                  (P3{store.m_pnts[pols[0]->m_polPnt[k]].m_pos.x,
                      store.m_pnts[pols[0]->m_polPnt[k]].m_pos.y, 0.0}));
    EXPECT_EQ(pols[0]->m_elemI, 0);
    EXPECT_EQ(pols[1]->m_elemI, 1);
}

// A face of no source element and no material is made on the active surface, the one the
// module chose over the host's current one included, in one host call; its sketch colour still
// comes as a tag.
TEST(LwElementsWrite, PlainFacesAreMadeOnTheActiveSurfaceInOneCallEach) {
    struct Case {
        char const* chosen; // the module's choice of surface; null: none
        int sketch;
        char const* surface; // the surface the faces are on
        char const* colour;  // their colour tag; null: none
    };
    Case const cases[] = {{nullptr, -1, "Brick", nullptr},
                          {"Chosen", -1, "Chosen", nullptr},
                          {"Chosen", 12, "Chosen", "White"}};
    for (Case const& c : cases) {
        Host h;
        h.mesh.Current().currentSurface = "Brick";
        set_active_surface_name(c.chosen);
        Build b(h);
        Points<double> store;
        P3 const at[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
        for (P3 p : at) store.AddPoint(LwElemV(p), 6);
        Container<Pol> pols;
        AddPol(pols, NewPol(store, {0, 1, 4, 5}));
        AddPol(pols, NewPol(store, {1, 2, 3, 4}));
        for (int k = 0; k < pols.Length(); ++k) pols[k]->m_sketchColor = c.sketch;
        Polys::Maps maps;
        b.view.WritePolys(pols, maps, nullptr);
        b.Commit();
        set_active_surface_name(nullptr);
        std::string const what = c.chosen != nullptr ? c.chosen : "none";
        EXPECT_EQ(h.log.Matching("newFace").size(), 2u) << what;
        EXPECT_EQ(h.log.Matching("setSurface").size(), 0u) << what;
        auto faces = h.Live(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 2u) << what;
        for (auto* f : faces) {
            EXPECT_NEAR(Area(h, *f), 1.0, 1e-12) << what;
            EXPECT_STREQ(h.mesh.SurfaceName(*f), c.surface) << what;
            std::string const* colour = f->Tag(VH_TAG_COLR);
            if (c.colour == nullptr)
                EXPECT_EQ(colour, nullptr) << what;
            else
                EXPECT_EQ(colour != nullptr ? *colour : "", c.colour) << what;
        }
    }
}

TEST(LwElementsWrite, MovedHostPointIsMovedOnceAndKeepsItsId) {
    TwoQuads h;
    Build b(h);
    Points<double> store;
    for (int i = 0; i < b.view.InPntCount(); ++i) store.AddElemPoint(b.view.m_inPnts[i], i, 6);
    store.m_pnts[1].m_status = Pnt<double>::c_moved;
    store.m_pnts[1].m_pos = Vec3<double>(1, -1, 0);
    Container<Pol> pols;
    AddPol(pols, NewPol(store, {0, 1, 4, 5}));
    AddPol(pols, NewPol(store, {1, 2, 3, 4}));
    Polys::Maps maps;
    b.view.WritePolys(pols, maps, nullptr);
    b.view.WritePolys(pols, maps, nullptr); // a second write in the same build moves nothing
    EXPECT_EQ(h.log.Matching("movePoint").size(), 1u);
    EXPECT_EQ(h.log.Matching("newPoint").size(), 0u);
    EXPECT_EQ(h.Pos(h.p[1]), (P3{1, -1, 0}));
    b.Commit();
    EXPECT_EQ(h.LivePoints(), 6);
}

// The build's writer judges what it wrote as a whole: a point that is not finite or beyond the
// coordinate bound, or faces whose points all coincide, are taken back (new points and faces
// removed, moved points moved back) with the reason; a flat or a sound result stays.
TEST(LwElementsWrite, AnUnsoundResultIsTakenBackWholeWithItsReason) {
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        char const* name;
        std::vector<P3> face; // a new face over new points
        P3 moveTo;            // where host point 1 of the two quads is moved
        char const* why;      // null: sound
    } const cases[] = {
        {"sound", {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, {1, -1, 0}, nullptr},
        {"flat face of no area", {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}, {1, 0, 0}, nullptr},
        {"a coordinate beyond the bound",
         {{0, 0, 1}, {1e300, 0, 1}, {1, 1, 1}},
         {1, 0, 0},
         LwResultCheck::c_notFinite},
        {"NaN", {{0, 0, 1}, {nan, 0, 1}, {1, 1, 1}}, {1, 0, 0}, LwResultCheck::c_notFinite},
        {"a point moved to infinity",
         {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}},
         {inf, 0, 0},
         LwResultCheck::c_notFinite},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TwoQuads h;
        Build b(h);
        Points<double> store;
        for (int i = 0; i < b.view.InPntCount(); ++i) store.AddElemPoint(b.view.m_inPnts[i], i, 6);
        store.m_pnts[1].m_status = Pnt<double>::c_moved;
        store.m_pnts[1].m_pos = LwElemV(c.moveTo);
        int const first = store.Length();
        for (P3 const& p : c.face) store.AddPoint(LwElemV(p), 8);
        Container<Pol> pols;
        AddPol(pols, NewPol(store, {0, 1, 4, 5}));
        AddPol(pols, NewPol(store, {first, first + 1, first + 2}));
        Polys::Maps maps;
        b.view.WritePolys(pols, maps, nullptr);
        char const* why = LwBuild::End();
        b.edit.Commit();
        EXPECT_STREQ(why, c.why);
        if (c.why) {
            EXPECT_EQ(h.LivePoints(), 6);
            EXPECT_EQ(h.Live(VH_TYPE_FACE).size(), 2u);
            EXPECT_EQ(h.Pos(h.p[1]), (P3{1, 0, 0}));
        } else {
            EXPECT_EQ(h.LivePoints(), 9);
            EXPECT_EQ(h.Live(VH_TYPE_FACE).size(), 4u);
            EXPECT_EQ(h.Pos(h.p[1]), c.moveTo);
        }
        // The judgement ends with the call: a second one has nothing to judge.
        EXPECT_STREQ(LwBuild::End(), nullptr);
    }
}

// Faces whose points all coincide have no extent; single points have none by nature.
TEST(LwElementsWrite, AResultOfCoincidentPointsHasNoExtent) {
    for (bool face : {true, false}) {
        SCOPED_TRACE(face);
        Host h;
        Build b(h);
        Points<double> store;
        for (int i = 0; i < 3; ++i) store.AddPoint(Vec3<double>(2, 3, 4), 3);
        Container<Pol> pols;
        Polys::Maps maps;
        if (face) {
            AddPol(pols, NewPol(store, {0, 1, 2}));
            b.view.WritePolys(pols, maps, nullptr);
        } else {
            for (int i = 0; i < 3; ++i) b.view.WritePnt(store, i);
        }
        bool wrote = false;
        char const* why = LwBuild::End(&wrote);
        b.edit.Commit();
        EXPECT_TRUE(wrote);
        EXPECT_STREQ(why, face ? LwResultCheck::c_noExtent : nullptr);
        EXPECT_EQ(h.LivePoints(), face ? 0 : 3);
    }
}

TEST(LwElementsWrite, PointsSharedByFacesCurvesAndSurfacesAreWrittenOnce) {
    Host h;
    Build b(h);
    Points<double> store;
    P3 const c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (P3 p : c) store.AddPoint(LwElemV(p), 4);
    Container<Pol> pols;
    AddPol(pols, NewPol(store, {0, 1, 2, 3}));
    Polys::Maps maps;
    Container<Cur> curs;
    auto* cur = new Cur(store, 3, -1);
    DynamicArray<int> idx;
    for (int i : {0, 1, 2, 3}) idx.Add(i, 4);
    cur->AddCurSeg(idx, nullptr, e_p3, false, 1);
    Own(curs, cur);
    Container<Surf> surfs;
    auto* fs = new FSurf(store);
    NurbsCurve<double>* loop = fs->AddEmptyCurM(1);
    for (int i = 0; i < 4; ++i) loop->MoveSegBB(new NurbsSegment<double>(store, i, (i + 1) % 4), 4);
    Own<Surf>(surfs, fs);
    // Any order of the writers: curves first here.
    b.view.WriteCurs(curs, store, nullptr);
    b.view.WritePolys(pols, maps, nullptr);
    b.view.WriteSurfaces(surfs, store);
    b.Commit();
    EXPECT_EQ(h.log.Matching("newPoint").size(), 4u);
    EXPECT_EQ(h.LivePoints(), 4);
    ASSERT_EQ(h.Live(VH_TYPE_CUR2).size(), 1u);
    ASSERT_EQ(h.Live(VH_TYPE_WSUR).size(), 1u);
    SimPolygon const* face = h.Live(VH_TYPE_FACE)[0];
    SimPolygon const* curve = h.Live(VH_TYPE_CUR2)[0];
    SimPolygon const* surf = h.Live(VH_TYPE_WSUR)[0];
    EXPECT_EQ(curve->points, face->points);
    EXPECT_EQ(surf->points.size(), 8u);
    EXPECT_EQ(surf->points[1], surf->points[2]) << "a segment joint is listed twice";
    EXPECT_STREQ(h.mesh.SurfaceName(*curve), "Nurbs Curve");
    ASSERT_NE(curve->Tag(VH_TAG_COLR), nullptr);
    EXPECT_EQ(*curve->Tag(VH_TAG_COLR), "DkRed");
    ASSERT_NE(surf->Tag(VH_TAG_CHCK), nullptr);
    LWChunkString chck(surf->Tag(VH_TAG_CHCK)->c_str());
    int n = 0;
    ASSERT_TRUE(chck.ChunkReadInt(n));
    EXPECT_EQ(n, 8);
}

namespace {

// Compares a curve read back with the one written: control positions, weights, degrees and
// knots segment by segment.
void ExpectSameCurve(Cur const& a, Cur const& b) {
    ASSERT_EQ(a.SegCount(), b.SegCount());
    for (int s = 0; s < a.SegCount(); ++s) {
        BaseSegment<double> const& x = *a.Seg()[s];
        BaseSegment<double> const& y = *b.Seg()[s];
        ASSERT_EQ(x.Count(), y.Count()) << s;
        EXPECT_EQ(x.Degree(), y.Degree()) << s;
        for (int i = 0; i < x.Count(); ++i) {
            Vec3<double> p, q;
            x.CalcCp(p, i);
            y.CalcCp(q, i);
            EXPECT_NEAR((p - q).Length(), 0.0, 1e-12) << s << " " << i;
            EXPECT_DOUBLE_EQ(x.Weight(i), y.Weight(i));
        }
        BKnot<double> kx, ky;
        x.CalcKnot(kx);
        y.CalcKnot(ky);
        ASSERT_EQ(kx.Length(), ky.Length());
        for (int i = 0; i < kx.Length(); ++i) EXPECT_EQ(kx[i], ky[i]);
    }
}

} // namespace

// Every polygon a build writes (face, curve, surface) is selected while the view is asked to,
// and left unselected otherwise; what was read keeps its selection either way.
TEST(LwElementsWrite, WrittenPolygonsAreSelectedOnlyWhenAsked) {
    for (bool select : {false, true}) {
        SCOPED_TRACE(select);
        TwoQuads h;
        Build b(h);
        b.view.m_selectWritten = select;
        Points<double> store;
        P3 const c[4] = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
        for (P3 p : c) store.AddPoint(LwElemV(p), 4);
        Container<Pol> pols;
        AddPol(pols, NewPol(store, {0, 1, 2, 3}));
        Polys::Maps maps;
        Container<Cur> curs;
        auto* cur = new Cur(store, -1, -1);
        DynamicArray<int> idx;
        for (int i : {0, 1, 2, 3}) idx.Add(i, 4);
        cur->AddCurSeg(idx, nullptr, e_p3, false, 1);
        Own(curs, cur);
        Container<Surf> surfs;
        auto* fs = new FSurf(store);
        NurbsCurve<double>* loop = fs->AddEmptyCurM(1);
        for (int i = 0; i < 4; ++i)
            loop->MoveSegBB(new NurbsSegment<double>(store, i, (i + 1) % 4), 4);
        Own<Surf>(surfs, fs);
        b.view.WritePolys(pols, maps, nullptr);
        b.view.WriteCurs(curs, store, nullptr);
        b.view.WriteSurfaces(surfs, store);
        b.Commit();
        int written = 0;
        h.mesh.ForEachPolygon([&](SimPolygon const& p) {
            bool const read = p.info.id == h.a || p.info.id == h.b || p.info.id == h.curve;
            EXPECT_EQ(h.mesh.IsLivePolygonSelected(p.info.id), !read && select) << p.info.typeId;
            written += read ? 0 : 1;
        });
        EXPECT_EQ(written, 3);
    }
}

TEST(LwElementsWrite, NurbsCurveOfTwoSegmentsReadsBackEqual) {
    Host h;
    Points<double> store;
    for (int i = 0; i < 7; ++i) store.AddPoint(Vec3<double>(i, (i % 2) * 0.5, i * 0.1), 7);
    Container<Cur> curs;
    auto* cur = new Cur(store, -1, -1);
    DynamicArray<int> s0, s1;
    DynamicArray<double> w1;
    for (int i : {0, 1, 2, 3}) s0.Add(i, 4);
    for (int i : {3, 4, 5, 6}) s1.Add(i, 4);
    for (double w : {1.0, 2.5, 0.75, 1.0}) w1.Add(w, 4);
    cur->AddCurSeg(s0, nullptr, e_p3, false, 2);
    cur->AddCurSeg(s1, &w1, e_p2, false, 2);
    Own(curs, cur);
    {
        Build b(h);
        b.view.WriteCurs(curs, store, nullptr);
        b.Commit();
    }
    auto written = h.Live(VH_TYPE_CUR2);
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(written[0]->points.size(), 8u);
    EXPECT_EQ(written[0]->points[3], written[0]->points[4]);
    EXPECT_EQ(h.LivePoints(), 7);

    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    Points<double> back;
    DynamicArray<int> remap(view.InPntCount());
    for (int i = 0; i < remap.Length(); ++i) remap[i] = -1;
    std::unique_ptr<Cur> read(view.AcquireNCur2(back, 0, remap));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(back.Length(), 7) << "the joint is one stored point";
    ExpectSameCurve(*cur, *read);
    EXPECT_EQ(read->m_srcElem, 0);
}

TEST(LwElementsConvert, CurveRecordsThatCannotBeEvaluatedGiveNothing) {
    struct Case {
        char const* why;
        std::vector<int> nurb; // ints
        std::vector<double> knots;
        int degree;
        int vertices;
        bool read;
    };
    // One segment of 3 points.
    std::vector<Case> const cases = {
        {"sound", {1, 3}, {0, 0, 0, 1, 1, 1}, 2, 3, true},
        {"degree lowered to fit", {1, 3}, {0, 0, 0, 1, 1, 1}, 3, 3, true},
        {"fewer vertices than the tags", {1, 3}, {0, 0, 0, 1, 1, 1}, 2, 2, false},
        {"segment count 0", {0}, {}, 2, 3, false},
        {"no control point", {1, 0}, {0, 0, 0}, 2, 3, false},
        {"huge count", {1, 1 << 30}, {0, 0, 0, 1, 1, 1}, 2, 3, false},
        {"knots missing", {1, 3}, {0, 0, 0}, 2, 3, false},
    };
    for (Case const& c : cases) {
        Host h;
        std::vector<HostPointId> pts;
        for (int i = 0; i < c.vertices; ++i) pts.push_back(h.Pt({double(i), 0, 0}));
        HostPolygonId pol = h.Poly(pts, VH_TYPE_CUR2);
        LWChunkString nurb, knots, weights;
        for (int v : c.nurb) nurb.ChunkWriteInt(v);
        knots.ChunkWriteInt(c.degree);
        for (double k : c.knots) knots.ChunkWriteDouble(k);
        for (int i = 0; i < 3; ++i) weights.ChunkWriteDouble(1.0);
        SimPolygon& sp = *h.mesh.FindPolygon(pol);
        SimMesh::SetTag(sp, VH_TAG_NURB, nurb.Str());
        SimMesh::SetTag(sp, VH_TAG_NKNT, knots.Str());
        SimMesh::SetTag(sp, VH_TAG_NWGT, weights.Str());
        SimEdit edit(h.mesh);
        LwElements view;
        view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        Points<double> store;
        DynamicArray<int> remap(view.InPntCount());
        for (int i = 0; i < remap.Length(); ++i) remap[i] = -1;
        std::unique_ptr<Cur> cur(view.AcquireNCur2(store, 0, remap));
        EXPECT_EQ(cur != nullptr, c.read) << c.why;
        if (cur) {
            ASSERT_EQ(cur->SegCount(), 1);
            EXPECT_LT(cur->Seg()[0]->Degree(), cur->Seg()[0]->Count()) << c.why;
        }
    }
}

TEST(LwElementsWrite, FlatSurfaceReadsBackWithItsCheckCount) {
    Host h;
    Points<double> store;
    P3 const c[4] = {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}};
    for (P3 p : c) store.AddPoint(LwElemV(p), 4);
    Container<Surf> surfs;
    auto* fs = new FSurf(store);
    NurbsCurve<double>* loop = fs->AddEmptyCurM(1);
    for (int i = 0; i < 4; ++i) loop->MoveSegBB(new NurbsSegment<double>(store, i, (i + 1) % 4), 4);
    Own<Surf>(surfs, fs);
    {
        Build b(h);
        b.view.WriteSurfaces(surfs, store);
        b.Commit();
    }
    SimPolygon* sp = h.mesh.LivePolygon(h.Live(VH_TYPE_WSUR)[0]->info.id);
    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    auto readSurf = [&]() {
        Points<double> back;
        DynamicArray<int> remap(view.InPntCount());
        for (int i = 0; i < remap.Length(); ++i) remap[i] = -1;
        return std::unique_ptr<Surf>(view.AcquireSurf(back, 0, remap));
    };
    std::unique_ptr<Surf> s = readSurf();
    ASSERT_NE(s, nullptr);
    FSurf const& f = static_cast<FSurf const&>(*s);
    ASSERT_EQ(f.loops.Length(), 1);
    ASSERT_EQ(f.loops[0]->SegCount(), 4);
    // The outline's corners, in order.
    for (int i = 0; i < 4; ++i) {
        Vec3<double> p;
        f.loops[0]->Seg()[i]->CalcCp(p, 0);
        EXPECT_EQ(p, LwElemV(c[i]));
    }
    // A check count that disagrees with the vertices refuses the record; none is accepted.
    SimMesh::SetTag(*sp, VH_TAG_CHCK, "G");
    EXPECT_EQ(readSurf(), nullptr);
    SimMesh::SetTag(*sp, VH_TAG_CHCK, nullptr);
    EXPECT_NE(readSurf(), nullptr);
}

TEST(LwElementsWrite, ShapeInstanceTagsAndPlacementReadBack) {
    struct Case {
        e_LibType type;
        int coll;
        std::set<HostId> tags;
    };
    std::vector<Case> const cases = {
        {e_LibType2D, 0, {VH_TAG_SDIR, VH_TAG_PART, VH_TAG_SLIB}},
        {e_LibTypeWindow, 2, {VH_TAG_SDIR, VH_TAG_PART, VH_TAG_SLIB, VH_TAG_SCOR, VH_TAG_SCOT}},
    };
    for (Case const& c : cases) {
        Host h;
        CSys<double> frame(Vec3<double>(0, 1, 0), Vec3<double>(-1, 0, 0), Vec3<double>(0, 0, 1),
                           Vec3<double>(5, 6, 7));
        Vec4<double> const corn(0.1, 0.2, 0.3, 0.4);
        ShpInst inst(frame, Vec3<double>(2, 3, 4), nullptr, &corn, c.type, "Chairs", "oak.s3d");
        inst.collType.IntM() = c.coll;
        inst.collScale = 0.5;
        {
            Build b(h);
            b.view.WriteShpInst(inst);
            b.Commit();
        }
        auto shp = h.Live(VH_TYPE_SHP3);
        ASSERT_EQ(shp.size(), 1u);
        std::set<HostId> tags;
        for (auto const& t : shp[0]->tags) tags.insert(t.first);
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(h.Pos(shp[0]->points[1]), (P3{5, 8, 7})) << "origin + 2 i";
        EXPECT_EQ(h.Pos(shp[0]->points[3]), (P3{5, 6, 11})) << "origin + 4 k";

        SimEdit edit(h.mesh);
        LwElements view;
        view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        std::unique_ptr<ShpInst> back(view.acquireShpInst(0));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->libType, c.type);
        EXPECT_STREQ(back->dir.Str(), "Chairs");
        EXPECT_STREQ(back->part.Str(), "oak.s3d");
        EXPECT_NEAR((back->cs.origin - frame.origin).Length(), 0, 1e-12);
        EXPECT_NEAR((back->cs.i - frame.i).Length(), 0, 1e-12);
        EXPECT_NEAR((back->size - Vec3<double>(2, 3, 4)).Length(), 0, 1e-12);
        EXPECT_EQ(back->collType.Int(), c.coll);
        if (c.type == e_LibTypeWindow) {
            EXPECT_NEAR(back->cornAngles.w, 0.4, 1e-6);
        }
    }
}

// ---- Removal ------------------------------------------------------------------------------------

TEST(LwElementsRemove, NeighbourKeepsItsSharedPoints) {
    TwoQuads h;
    double const areaB = Area(h, *h.mesh.LivePolygon(h.b));
    {
        Build b(h);
        b.view.Remove(0);
        LwBuild::End();
        b.edit.Commit();
    }
    EXPECT_EQ(h.mesh.LivePolygon(h.a), nullptr);
    SimPolygon const* nb = h.mesh.LivePolygon(h.b);
    ASSERT_NE(nb, nullptr);
    for (HostPointId q : nb->points) EXPECT_NE(h.mesh.LivePoint(q), nullptr);
    EXPECT_DOUBLE_EQ(Area(h, *nb), areaB);
    // Points p0 and p5 are kept by the curve; nothing of quad a is lost but its polygon.
    EXPECT_EQ(h.LivePoints(), 6);
}

TEST(LwElementsRemove, LoneElementTakesItsPointsAndRemoveAllPolygonsFirst) {
    TwoQuads h;
    {
        Build b(h);
        DynamicArray<int> all;
        for (int j : {2, 0, 1}) all.Add(j, 3);
        b.view.Remove(all);
        LwBuild::End();
        b.edit.Commit();
    }
    EXPECT_EQ(h.LivePoints(), 0);
    TwoQuads g;
    {
        Build b(g);
        g.log.Clear();
        b.view.RemoveAll();
        LwBuild::End();
        b.edit.Commit();
    }
    auto const& calls = g.log.calls;
    ASSERT_FALSE(calls.empty());
    std::size_t lastPol = 0, firstPnt = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] == "removePolygon") lastPol = i;
        if (calls[i] == "removePoint" && firstPnt == calls.size()) firstPnt = i;
    }
    EXPECT_LT(lastPol, firstPnt);
    EXPECT_EQ(g.LivePoints(), 0);
}

// A build's removals wait for its end: a sound result has them carried out, keeping the removed
// points that its faces use; an unsound one is taken back with them, the removed elements still
// there as they were.
TEST(LwElementsRemove, RemovalsWaitForTheEndOfTheBuildAndGoBackWithAnUnsoundResult) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        TwoQuads h;
        double const areaA = Area(h, *h.mesh.LivePolygon(h.a));
        Build b(h);
        DynamicArray<int> all;
        for (int j : {0, 1, 2}) all.Add(j, 3);
        b.view.Remove(all);
        // Nothing goes before the build ends: the writes may still use what is removed.
        EXPECT_NE(h.mesh.LivePolygon(h.a), nullptr);
        Points<double> store;
        for (int i = 0; i < b.view.InPntCount(); ++i) store.AddElemPoint(b.view.m_inPnts[i], i, 6);
        // Quad a written anew over its own host points, and a triangle over new points.
        int const first = store.Length();
        for (P3 p : {P3{0, 0, 1}, P3{sound ? 1.0 : 1e300, 0, 1}, P3{1, 1, 1}})
            store.AddPoint(LwElemV(p), 8);
        Container<Pol> pols;
        AddPol(pols, NewPol(store, {0, 1, 4, 5}));
        AddPol(pols, NewPol(store, {first, first + 1, first + 2}));
        Polys::Maps maps;
        b.view.WritePolys(pols, maps, nullptr);
        bool wrote = false;
        char const* why = LwBuild::End(&wrote);
        b.edit.Commit();
        EXPECT_TRUE(wrote);
        std::vector<SimPolygon const*> const faces = h.Live(VH_TYPE_FACE);
        if (sound) {
            EXPECT_EQ(why, nullptr);
            // The two quads and the curve are gone, the copy of a and the triangle stand; of
            // the old points only the copy's four stay.
            EXPECT_EQ(h.mesh.LivePolygon(h.a), nullptr);
            EXPECT_EQ(h.mesh.LivePolygon(h.b), nullptr);
            EXPECT_EQ(h.mesh.LivePolygon(h.curve), nullptr);
            ASSERT_EQ(faces.size(), 2u);
            EXPECT_EQ(h.LivePoints(), 4 + 3);
            for (SimPolygon const* f : faces)
                for (HostPointId q : f->points) EXPECT_NE(h.mesh.LivePoint(q), nullptr);
        } else {
            EXPECT_STREQ(why, LwResultCheck::c_notFinite);
            // As it was: both quads and the curve over the six points, nothing added.
            ASSERT_EQ(faces.size(), 2u);
            ASSERT_NE(h.mesh.LivePolygon(h.a), nullptr);
            ASSERT_NE(h.mesh.LivePolygon(h.b), nullptr);
            EXPECT_NE(h.mesh.LivePolygon(h.curve), nullptr);
            EXPECT_DOUBLE_EQ(Area(h, *h.mesh.LivePolygon(h.a)), areaA);
            EXPECT_EQ(h.LivePoints(), 6);
        }
    }
}

// The removed points that a written face uses are not even asked to go (the stand-in host would
// keep them for the face; another host might not), whichever comes first in the build, the face
// or the removal, and whether or not the host describes the polygons written: the points of the
// faces written before the first removal are asked of the host then, or kept from the start when
// it describes none.
TEST(LwElementsRemove, AWrittenFaceKeepsTheRemovedPointsItUsesInEitherOrder) {
    struct Case {
        bool writeFirst;
        bool describes;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << "write first " << c.writeFirst << ", describes " << c.describes);
        TwoQuads h;
        Build b(h, c.describes);
        Points<double> store;
        for (int i = 0; i < b.view.InPntCount(); ++i) store.AddElemPoint(b.view.m_inPnts[i], i, 6);
        // Quad b written anew over its own host points, and a triangle over new points.
        int const first = store.Length();
        for (P3 p : {P3{0, 0, 1}, P3{1, 0, 1}, P3{1, 1, 1}}) store.AddPoint(LwElemV(p), 8);
        Container<Pol> pols;
        AddPol(pols, NewPol(store, {1, 2, 3, 4}));
        AddPol(pols, NewPol(store, {first, first + 1, first + 2}));
        Polys::Maps maps;
        DynamicArray<int> all;
        for (int j : {0, 1, 2}) all.Add(j, 3);
        h.log.Clear();
        if (c.writeFirst) b.view.WritePolys(pols, maps, nullptr);
        b.view.Remove(all);
        if (!c.writeFirst) b.view.WritePolys(pols, maps, nullptr);
        EXPECT_EQ(LwBuild::End(), nullptr);
        b.edit.Commit();
        // All six points were asked for; only p0 and p5, which the copy does not use, go.
        EXPECT_EQ(h.log.Matching("removePoint").size(), 2u);
        EXPECT_EQ(h.mesh.LivePolygon(h.a), nullptr);
        EXPECT_EQ(h.mesh.LivePolygon(h.b), nullptr);
        EXPECT_EQ(h.mesh.LivePolygon(h.curve), nullptr);
        std::vector<SimPolygon const*> const faces = h.Live(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 2u);
        // Of the six old points only the copy's four stay, and the copy is the unit quad it was.
        EXPECT_EQ(h.LivePoints(), 4 + 3);
        for (SimPolygon const* f : faces) {
            for (HostPointId q : f->points) EXPECT_NE(h.mesh.LivePoint(q), nullptr);
            EXPECT_DOUBLE_EQ(Area(h, *f), f->points.size() == 4 ? 1.0 : 0.5);
        }
    }
}

// The removed points that a written face uses stay, however the host's handles of the removed
// points lie: side by side, or far apart with thousands of other points made between them.
TEST(LwElementsRemove, AWrittenFaceKeepsItsRemovedPointsWhereverTheirHandlesLie) {
    for (int between : {0, 5000}) {
        SCOPED_TRACE(between);
        Host h;
        HostPointId a[4], b[4];
        P3 const square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int k = 0; k < 4; ++k) a[k] = h.Pt(square[k]);
        for (int k = 0; k < between; ++k) h.Pt({double(k), 5, 0});
        for (int k = 0; k < 4; ++k) b[k] = h.Pt({square[k][0] + 3, square[k][1], 0});
        HostPolygonId const qa = h.Poly({a[0], a[1], a[2], a[3]});
        HostPolygonId const qb = h.Poly({b[0], b[1], b[2], b[3]});
        Build w(h);
        DynamicArray<int> both;
        for (int j : {0, 1}) both.Add(j, 2);
        w.view.Remove(both);
        // Quad a written anew over its own four points.
        Points<double> store;
        for (int i = 0; i < w.view.InPntCount(); ++i)
            store.AddElemPoint(w.view.m_inPnts[i], i, w.view.InPntCount());
        DynamicArray<int> const* corners = w.view.m_elemPnts[0];
        ASSERT_NE(corners, nullptr);
        Container<Pol> pols;
        AddPol(pols, NewPol(store, List(*corners)));
        Polys::Maps maps;
        h.log.Clear();
        w.view.WritePolys(pols, maps, nullptr);
        w.Commit();
        EXPECT_EQ(w.view.m_buildRefused, nullptr);
        // Quad b's four points go; quad a's stay under its copy.
        EXPECT_EQ(h.log.Matching("removePoint").size(), 4u);
        EXPECT_EQ(h.mesh.LivePolygon(qa), nullptr);
        EXPECT_EQ(h.mesh.LivePolygon(qb), nullptr);
        for (HostPointId q : a) EXPECT_NE(h.mesh.LivePoint(q), nullptr);
        for (HostPointId q : b) EXPECT_EQ(h.mesh.LivePoint(q), nullptr);
        std::vector<SimPolygon const*> const faces = h.Live(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_DOUBLE_EQ(Area(h, *faces[0]), 1.0);
        EXPECT_EQ(h.LivePoints(), 4 + between);
    }
}

// A view that writes without beginning a build (one made for a single build, handed the
// operation) writes into the running build all the same, and is judged with it.
TEST(LwElementsWrite, AViewThatBeganNoBuildIsJudgedWithTheRunningOne) {
    Host h;
    SimEdit edit(h.mesh);
    LwElements sink;
    sink.m_op = edit.Op();
    Points<double> store;
    for (P3 p : {P3{0, 0, 0}, P3{1, 0, 0}, P3{0, std::numeric_limits<double>::infinity(), 0}})
        store.AddPoint(LwElemV(p), 3);
    Container<Pol> pols;
    AddPol(pols, NewPol(store, {0, 1, 2}));
    Polys::Maps maps;
    sink.WritePolys(pols, maps, nullptr);
    EXPECT_STREQ(LwBuild::End(), LwResultCheck::c_notFinite);
    edit.Commit();
    EXPECT_EQ(h.LivePoints(), 0);
    EXPECT_TRUE(h.Live(VH_TYPE_FACE).empty());
}

// ---- A view's own bracket ----------------------------------------------------------------------

namespace {

// Quad a of the host removed through the view and a triangle written over new points, one
// corner at x (1e300: beyond the coordinate bound, an unsound result).
void RemoveAAndWriteTriangle(LwElements& view, double x) {
    view.Remove(0);
    Points<double> store;
    for (P3 p : {P3{0, 0, 1}, P3{x, 0, 1}, P3{1, 1, 1}}) store.AddPoint(LwElemV(p), 3);
    Container<Pol> pols;
    AddPol(pols, NewPol(store, {0, 1, 2}));
    Polys::Maps maps;
    view.WritePolys(pols, maps, nullptr);
}

// Whether the host holds quad a as it was and no triangle (true), or the triangle in place of
// quad a (false), quad b standing either way.
void ExpectAsItWas(TwoQuads& h, bool asItWas) {
    EXPECT_NE(h.mesh.LivePolygon(h.b), nullptr);
    std::vector<SimPolygon const*> const faces = h.Live(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 2u);
    if (asItWas) {
        ASSERT_NE(h.mesh.LivePolygon(h.a), nullptr);
        EXPECT_DOUBLE_EQ(Area(h, *h.mesh.LivePolygon(h.a)), 1.0);
        EXPECT_EQ(h.LivePoints(), 6);
        return;
    }
    EXPECT_EQ(h.mesh.LivePolygon(h.a), nullptr);
    for (SimPolygon const* f : faces) {
        for (HostPointId q : f->points) EXPECT_NE(h.mesh.LivePoint(q), nullptr);
        EXPECT_DOUBLE_EQ(Area(h, *f), f->points.size() == 4 ? 1.0 : 0.5);
    }
    // Quad a's points all stay, used by quad b or the curve; the triangle's three are added.
    EXPECT_EQ(h.LivePoints(), 6 + 3);
}

} // namespace

// Where the frame runs no build, a view's own bracket is a build of its own, ended at its
// BuildEnd as the frame would end it before the host's commit: a sound result has its removals
// carried out, an unsound one is taken back whole and its reason kept on the view. A bracket
// within the bracket (a working object's write) ends nothing: the outermost ends the build.
TEST(LwElementsBracket, AViewsOwnBracketEndsItsBuildAtItsBuildEnd) {
    struct Case {
        char const* name;
        bool sound;
        bool nested;
    } const cases[] = {
        {"sound", true, false},
        {"unsound", false, false},
        {"sound, with a bracket within", true, true},
        {"unsound, with a bracket within", false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TwoQuads h;
        SimEdit edit(h.mesh);
        {
            LwElements view;
            view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
            view.BuildBegin();
            if (c.nested) {
                view.BuildBegin();
                view.Remove(1);
                view.BuildEnd();
                // The inner end carried nothing out: quad b is still there.
                EXPECT_NE(h.mesh.LivePolygon(h.b), nullptr);
            }
            RemoveAAndWriteTriangle(view, c.sound ? 1.0 : 1e300);
            EXPECT_NE(h.mesh.LivePolygon(h.a), nullptr) << "nothing goes before the end";
            view.BuildEnd();
            EXPECT_STREQ(view.m_buildRefused, c.sound ? nullptr : LwResultCheck::c_notFinite);
            // Ended: nothing is left for another end to judge.
            EXPECT_STREQ(LwBuild::End(), nullptr);
        }
        edit.Commit();
        if (c.nested && c.sound) {
            // Quad b went too, and the curve and the triangle stand over their own points.
            EXPECT_EQ(h.mesh.LivePolygon(h.a), nullptr);
            EXPECT_EQ(h.mesh.LivePolygon(h.b), nullptr);
            ASSERT_EQ(h.Live(VH_TYPE_FACE).size(), 1u);
            EXPECT_DOUBLE_EQ(Area(h, *h.Live(VH_TYPE_FACE)[0]), 0.5);
            EXPECT_EQ(h.LivePoints(), 2 + 3);
        } else {
            ExpectAsItWas(h, !c.sound);
        }
    }
}

// Inside the frame's build a view's bracket ends nothing: the frame judges the build once, at
// its end, removals and writes of every view together.
TEST(LwElementsBracket, InsideTheFramesBuildAViewsBuildEndEndsNothing) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        TwoQuads h;
        SimEdit edit(h.mesh);
        LwBuild::Begin(edit.Op());
        LwElements view;
        view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        view.BuildBegin();
        RemoveAAndWriteTriangle(view, sound ? 1.0 : 1e300);
        view.BuildEnd();
        EXPECT_EQ(view.m_buildRefused, nullptr);
        // Neither carried out nor taken back yet: quad a and the triangle both stand.
        EXPECT_NE(h.mesh.LivePolygon(h.a), nullptr);
        EXPECT_EQ(h.Live(VH_TYPE_FACE).size(), 3u);
        bool wrote = false;
        EXPECT_STREQ(LwBuild::End(&wrote), sound ? nullptr : LwResultCheck::c_notFinite);
        EXPECT_TRUE(wrote);
        edit.Commit();
        ExpectAsItWas(h, !sound);
    }
}

// A build that wrote or asked for removals is never dropped without a word: dropped unended
// (its view gone, or a build through another operation begun), it is reported, and with
// assertions on the program stops. One that did nothing goes quietly.
TEST(LwBuildDeathTest, ABuildDroppedUnendedThatDidSomethingIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        char const* name;
        void (*run)();
    } const cases[] = {
        {"a view's bracket that removed, its view gone",
         [] {
             TwoQuads h;
             SimEdit edit(h.mesh);
             LwElements view;
             view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
             view.BuildBegin();
             view.Remove(0);
             edit.Commit();
         }},
        {"a write, then a write through another operation",
         [] {
             Host h;
             SimEdit one(h.mesh), two(h.mesh);
             LwBuild::NewPoint(one.Op(), Vec3<double>(0, 0, 0));
             LwBuild::NewPoint(two.Op(), Vec3<double>(1, 0, 0));
         }},
        {"the frame's build that wrote, and the next begun",
         [] {
             Host h;
             SimEdit edit(h.mesh);
             LwBuild::Begin(edit.Op());
             LwBuild::NewPoint(edit.Op(), Vec3<double>(0, 0, 0));
             LwBuild::Begin(edit.Op());
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEBUG_DEATH(c.run(), "dropped unended");
    }
    // A bracket that wrote nothing, and a frame's build that wrote nothing, go without a word.
    TwoQuads h;
    SimEdit edit(h.mesh);
    {
        LwElements view;
        view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        view.BuildBegin();
    }
    LwBuild::Begin(edit.Op());
    LwBuild::Begin(edit.Op());
    EXPECT_STREQ(LwBuild::End(), nullptr);
    edit.Commit();
    ExpectAsItWas(h, true);
}

// ---- Tags, colours, UVs -------------------------------------------------------------------------

TEST(LwElementsWrite, SketchColourOnlyForTheThirteenNames) {
    TwoQuads h;
    Build b(h);
    for (int c : {-1, 13, 99}) b.view.drawSketchColor(h.a, c);
    EXPECT_EQ(h.mesh.LivePolygon(h.a)->Tag(VH_TAG_COLR), nullptr);
    b.view.drawSketchColor(h.a, 12);
    EXPECT_EQ(*h.mesh.LivePolygon(h.a)->Tag(VH_TAG_COLR), "White");
}

TEST(LwElementsWrite, UvsWrittenPerPolygonReadBackThroughTheView) {
    Host h;
    Points<double> store;
    P3 const c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (P3 p : c) store.AddPoint(LwElemV(p), 4);
    Container<Pol> pols;
    AddPol(pols, NewPol(store, {0, 1, 2, 3}));
    AddPol(pols, NewPol(store, {0, 2, 3})); // its UV polygon is too short: skipped
    Polys::Maps maps;
    int const m = maps.AddEmptyMap("Base", 2);
    for (int i = 0; i < 4; ++i) maps[m]->m_uv.Add(Vec2<double>(0.25 * i, 1.0 - 0.25 * i), 4);
    for (int k = 0; k < 4; ++k) maps[m]->m_uvPol[0]->Add(k, 4);
    maps[m]->m_uvPol[1]->Add(0, 1);
    {
        Build b(h);
        b.view.WritePolys(pols, maps, nullptr);
        b.Commit();
    }
    SimVMap* map = h.mesh.FindVMap(VH_VMAP_TXUV, "Base");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->polyValues.size(), 4u);

    SimEdit edit(h.mesh);
    LwElements view;
    view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    Polys polys(view);
    polys.AddFromElem(false, true, false, false, false);
    ASSERT_EQ(polys.m_pols.Length(), 2);
    view.ReadUv(polys);
    ASSERT_EQ(polys.m_maps.Length(), 1);
    auto const& back = *polys.m_maps[0];
    // The quad's corners carry their UVs whatever order the view gave its points.
    Pol const& quad = *polys.m_pols[0];
    for (int k = 0; k < 4; ++k) {
        int const idx = (*back.m_uvPol[0])[k];
        ASSERT_GE(idx, 0);
        Vec3<double> const p = polys.m_pnts.m_pnts[quad.m_polPnt[k]].m_pos;
        int corner = 0;
        while (!(LwElemV(c[corner]) == p)) ++corner;
        EXPECT_NEAR(back.m_uv[idx].x, 0.25 * corner, 1e-7);
        EXPECT_NEAR(back.m_uv[idx].y, 1.0 - 0.25 * corner, 1e-7);
    }
    for (int k = 0; k < back.m_uvPol[1]->Length(); ++k) EXPECT_EQ((*back.m_uvPol[1])[k], -1);
}

TEST(LwElementsConvert, LegacyWeightedCurveSplitsAtNegativeWeights) {
    struct Case {
        std::vector<float> weights;
        std::vector<std::vector<double>> segs; // weights of each segment read back
    };
    std::vector<Case> const cases = {
        {{1, 1, -1, 1, 1}, {{1, 1, 1}, {1, 1, 1}}},
        {{0, 2, 1}, {{0.0001, 2, 1}}},
        {{-1, 1, 1}, {{1, 1, 1}}}, // a negative weight with one point gathered ends nothing
    };
    for (Case const& c : cases) {
        Host h;
        std::vector<HostPointId> pts;
        for (std::size_t i = 0; i < c.weights.size(); ++i) {
            pts.push_back(h.Pt({double(i), double(i * i), 0}));
            h.mesh.VMap(VH_VMAP_WGHT, "NURBS Weight", 1).pointValues[h.mesh.Serial(pts.back())] = {
                c.weights[i]};
        }
        h.Poly(pts, VH_TYPE_WCUR);
        SimEdit edit(h.mesh);
        LwElements view;
        view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        ASSERT_TRUE(view.IsNurbsCurve(0));
        Points<double> store;
        DynamicArray<int> remap(view.InPntCount());
        for (int i = 0; i < remap.Length(); ++i) remap[i] = -1;
        std::unique_ptr<Cur> cur(view.AcquireNCurlegacy(store, 0, remap));
        ASSERT_NE(cur, nullptr);
        EXPECT_EQ(store.Length(), int(c.weights.size())) << "each host point stored once";
        ASSERT_EQ(cur->SegCount(), int(c.segs.size()));
        int first = 0;
        for (int s = 0; s < cur->SegCount(); ++s) {
            BaseSegment<double> const& seg = *cur->Seg()[s];
            ASSERT_EQ(seg.Count(), int(c.segs[std::size_t(s)].size()));
            for (int i = 0; i < seg.Count(); ++i) {
                EXPECT_NEAR(seg.Weight(i), c.segs[std::size_t(s)][std::size_t(i)], 1e-7);
                Vec3<double> p;
                seg.CalcCp(p, i);
                EXPECT_NEAR(
                    (p - Vec3<double>(first + i, double((first + i) * (first + i)), 0)).Length(),
                    0.0, 1e-9);
            }
            first += seg.Count() - 1;
        }
    }
}
