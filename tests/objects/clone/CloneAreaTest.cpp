// The area cut of the clone base: with a polygon picked by the work plane and "Boolean" on, a
// scene source's copies are cut to the picked polygon extruded along its normal, and only the
// parts inside it are made, as polygons; with "Boolean" off or without a pick the copies are
// whole reference copies. Through an edit tool the picked polygons (holes kept) and the picked
// NURBS surfaces (flat faces and grids) of the scene object become closed slabs of the same
// thickness, and copies are cut to them.

#include "CloneKit.h"

#include "../../mesh/polys/NSurfKit.h"

#include "geom/elem/PolPick.h"
#include "geom/surface/FSurPick.h"
#include "geom/surface/SurPick.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Pol.h"
#include "objects/clone/ArrayClone.h"
#include "objects/clone/SurfaceClone.h"
#include "tool/SegTool.h"
#include "tool/Zone.h"
#include "tool/construct/ArrayTool.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace {

class CloneAreaTest : public CloneFixture {
protected:
    // A press in the perspective view lands on the unit square and picks it; one copy.
    void PickSquare(ArrayCloneObj& obj) {
        PressPersp(*obj.ArrM(), SCV3(0.4, 0.3, 0));
        obj.ArrM()->MouseUp(m_ev, *m_scene);
        obj.ArrM()->Refresh();
        ASSERT_TRUE(obj.IsAreaPick());
        *obj.DataM()->TagM(ArrayCloneOpt::e_CountX).IntDirt() = 1;
        *obj.DataM()->TagM(ArrayCloneOpt::e_CountY).IntDirt() = 1;
    }
};

// An axis box; empty while lo exceeds hi on some axis.
struct AreaTestBox {
    SCV3 lo{1e300, 1e300, 1e300};
    SCV3 hi{-1e300, -1e300, -1e300};
    void Add(SCV3 const& p) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::fmin(lo[a], p[a]);
            hi[a] = std::fmax(hi[a], p[a]);
        }
    }
    bool Empty() const { return lo.x > hi.x || lo.y > hi.y || lo.z > hi.z; }
    double Volume() const { return Empty() ? 0.0 : (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z); }
    AreaTestBox Meet(AreaTestBox const& o) const {
        AreaTestBox b;
        for (int a = 0; a < 3; ++a) {
            b.lo[a] = std::fmax(lo[a], o.lo[a]);
            b.hi[a] = std::fmin(hi[a], o.hi[a]);
        }
        return b;
    }
};

AreaTestBox AreaTestPolsBox(Polys const& ps) {
    AreaTestBox b;
    for (int p = 0; p < ps.m_pols.Length(); ++p)
        if (Pol const* pol = ps.m_pols[p])
            for (int k = 0; k < pol->Length(); ++k) b.Add(ps.m_pnts.m_pnts[pol->m_polPnt[k]].m_pos);
    return b;
}

// The volume the polygons enclose, positive when they face outwards (the fan of each chain
// is its shoelace sum, so bridged holes count right).
double AreaTestVolume(Polys const& ps) {
    double v = 0.0;
    for (int p = 0; p < ps.m_pols.Length(); ++p) {
        Pol const* pol = ps.m_pols[p];
        if (pol == nullptr || pol->Length() < 3) continue;
        SCV3 const& o = ps.m_pnts.m_pnts[pol->m_polPnt[0]].m_pos;
        for (int k = 1; k + 1 < pol->Length(); ++k) {
            SCV3 const& a = ps.m_pnts.m_pnts[pol->m_polPnt[k]].m_pos;
            SCV3 const& b = ps.m_pnts.m_pnts[pol->m_polPnt[k + 1]].m_pos;
            v += o.Dot(a.Cross(b)) / 6.0;
        }
    }
    return v;
}

// Every edge between distinct positions is run as often one way as the other.
::testing::AssertionResult AreaTestClosed(Polys const& ps) {
    using Key = std::array<long long, 3>;
    auto key = [&](int i) {
        SCV3 const& p = ps.m_pnts.m_pnts[i].m_pos;
        return Key{std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)};
    };
    std::map<std::pair<Key, Key>, int> runs;
    for (int p = 0; p < ps.m_pols.Length(); ++p) {
        Pol const* pol = ps.m_pols[p];
        if (pol == nullptr) continue;
        for (int k = 0; k < pol->Length(); ++k) {
            Key const a = key(pol->m_polPnt[k]);
            Key const b = key(pol->m_polPnt[(k + 1) % pol->Length()]);
            if (a != b) ++runs[{a, b}];
        }
    }
    if (runs.empty()) return ::testing::AssertionFailure() << "no edges";
    for (auto const& [edge, n] : runs) {
        auto const back = runs.find({edge.second, edge.first});
        int const m = back != runs.end() ? back->second : 0;
        if (n != m)
            return ::testing::AssertionFailure()
                   << "edge run " << n << " times one way, " << m << " the other";
    }
    return ::testing::AssertionSuccess();
}

// The surface clone (whose tool is an edit tool) over a scene object: a flat face over the
// square 0..4 x 0..4 in z = 0 (polygon 0 and surface 0), a flat grid surface over 10..14 x
// 0..4 (surface 1) and a polygon over 20..24 x 0..4 with a hole over 21..23 x 1..3 (polygon
// 1).
class CloneAreaEditTest : public CloneFixture {
protected:
    MemElements m_plane;
    MemElements m_pair;
    std::unique_ptr<GObj> m_scene;
    // The area's thickness: the diagonal of the scene source.
    double const m_d = SCV3(2, 1, 0.5).Length();

    void SetUp() override {
        CloneFixture::SetUp();
        int const v0 = m_plane.AddVertex(SCV3(0, 0, 0));
        int const v1 = m_plane.AddVertex(SCV3(4, 0, 0));
        int const v2 = m_plane.AddVertex(SCV3(4, 4, 0));
        int const v3 = m_plane.AddVertex(SCV3(0, 4, 0));
        m_plane.AddPolygon(MemElements::e_Face, {v0, v1, v2, v3});
        m_plane.Load();
        m_scene = std::make_unique<GObj>(m_plane);
        m_scene->Alloc(e_AllocPolys | e_AllocTopo);
        Polys& ps = m_scene->m_polys;
        ps.PolysToFSurf(nullptr);
        ASSERT_EQ(ps.m_surfs.Length(), 1);
        // Rows along x, columns down y: the grid faces +z like the face.
        NSurf* grid = nsk::MakeNSurf(ps.m_pnts, nsk::AddGridPoints(ps.m_pnts, 3, 3, 10, 4, 2, -2));
        ps.m_surfs.m_items = MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count,
                                            ps.m_surfs.m_capacity, static_cast<Surf*>(grid), 2);
        Container<DynamicArray<int>> loops;
        for (auto const& ring :
             {std::vector<SCV3>{{20, 0, 0}, {24, 0, 0}, {24, 4, 0}, {20, 4, 0}},
              std::vector<SCV3>{{21, 1, 0}, {21, 3, 0}, {23, 3, 0}, {23, 1, 0}}}) {
            DynamicArray<int>& idx = loops.AddEmptyM(2);
            for (SCV3 const& p : ring) idx.Add(ps.m_pnts.AddPoint(p, 8), 4);
        }
        ps.m_pols.m_items =
            MoveItemToCont(ps.m_pols.m_items, ps.m_pols.m_count, ps.m_pols.m_capacity,
                           new Pol(ps.m_pnts, loops, 1e-9), 2);
    }

    // The scene object instead: two flat faces over 0..4 and 4..8 (x) by 0..4 (y) in z = 0,
    // sharing their edge at x = 4.
    void PairScene() {
        int v[6];
        for (int k = 0; k < 3; ++k) {
            v[k] = m_pair.AddVertex(SCV3(4 * k, 0, 0));
            v[3 + k] = m_pair.AddVertex(SCV3(4 * k, 4, 0));
        }
        m_pair.AddPolygon(MemElements::e_Face, {v[0], v[1], v[4], v[3]});
        m_pair.AddPolygon(MemElements::e_Face, {v[1], v[2], v[5], v[4]});
        m_pair.Load();
        m_scene = std::make_unique<GObj>(m_pair);
        m_scene->Alloc(e_AllocPolys | e_AllocTopo);
        m_scene->m_polys.PolysToFSurf(nullptr);
        ASSERT_EQ(m_scene->m_polys.m_surfs.Length(), 2);
    }

    // The object with its tool's one zone holding the pick (and more, when given), its area
    // built.
    std::unique_ptr<SurfaceCloneObj> Make(GeomPick<double> const& pick,
                                          GeomPick<double> const* more = nullptr) {
        auto obj = std::make_unique<SurfaceCloneObj>(m_src, nullptr);
        obj->IniObj();
        SetInt(*obj->SrcM(), CloneSrcOpt::e_Axis, 5);
        ExtrSurfTool& t = *obj->ExtrM();
        auto* zone = new SurfZone(t, 0, pick);
        if (more != nullptr) {
            // The zone takes a pick it touches in the scene, as the tool joins it while the scene
            // is its object.
            t.m_sceneObj = SSlave<Cell>(static_cast<Cell&>(*m_scene));
            EXPECT_GE(zone->AddPick(*more), 0) << "the picks do not touch";
            t.m_sceneObj = SSlave<Cell>();
        }
        t.AddZone(0, zone);
        // The area is built only for a cut ("Area Cut" on).
        *obj->TagM(CloneObj::e_TagBoolean).IntDirt() = 1;
        obj->Dirty();
        obj->Refresh();
        // The base's part of a build alone: the area, no scattered copies.
        obj->CloneObj::AllocClone(m_scene.get(), 1e-6);
        return obj;
    }

    // One copy of the source with its pivot at o: its polygons when the area cuts it, else the
    // box of its reference copy. The copy frame has the source frame's (left-handed) axes, so
    // the copy is the source moved; with mirror set it has the world's right-handed axes, and
    // the copy comes out mirrored, its faces turned inwards.
    static AreaTestBox Copy(SurfaceCloneObj& obj, SCV3 const& o, bool mirror = false) {
        obj.ResetGeom();
        SrcCloneDat src;
        EXPECT_TRUE(obj.CalcSrcCloneDat(src));
        CSys<double> f(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), o);
        if (!mirror) obj.CalcSrcSceneCSys(f);
        f.origin = o;
        obj.AddClone(&f, nullptr, src, nullptr, 1e-6, 1);
        AreaTestBox b;
        for (int k = 0; k < obj.m_refs.m_refPnts.Length(); ++k) b.Add(obj.m_refs.m_refPnts[k]);
        return b;
    }
};

} // namespace

TEST_F(CloneAreaTest, CopiesAreCutToThePickedPolygonsPrism) {
    for (int boolean : {1, 0}) {
        SCOPED_TRACE(boolean);
        ArrayCloneObj obj(m_src, nullptr);
        obj.IniObj();
        *obj.TagM(CloneObj::e_TagBoolean).IntDirt() = boolean;
        ASSERT_NO_FATAL_FAILURE(PickSquare(obj));
        obj.ResetGeom();
        obj.Dirty();
        obj.Refresh();
        obj.AllocClone(nullptr, 1e-6);
        if (boolean == 0) {
            EXPECT_EQ(obj.m_refs.m_refPnts.Length(), 8);
            EXPECT_EQ(obj.m_polys.m_pols.Length(), 0);
            continue;
        }
        ASSERT_NE(obj.m_area.m_obj, nullptr);
        EXPECT_EQ(obj.m_refs.m_refPnts.Length(), 0);
        // The prism over the unit square, as high as the source's diagonal.
        double const h = SCV3(2, 1, 0.5).Length();
        CSys<double> cs;
        ASSERT_TRUE(obj.CalcObjRCSys(cs));
        int used = 0;
        for (int p = 0; p < obj.m_polys.m_pols.Length(); ++p) {
            Pol const* pol = obj.m_polys.m_pols[p];
            if (pol == nullptr) continue;
            for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
                SCV3 w;
                cs.CalcPntCsToWorld(w, obj.m_polys.m_pnts.m_pnts[pol->m_polPnt[k]].m_pos);
                EXPECT_GE(w.x, -1e-6);
                EXPECT_LE(w.x, 1 + 1e-6);
                EXPECT_GE(w.y, -1e-6);
                EXPECT_LE(w.y, 1 + 1e-6);
                EXPECT_GE(w.z, -1e-6);
                EXPECT_LE(w.z, h + 1e-6);
                ++used;
            }
        }
        EXPECT_GT(used, 0);
    }
}

TEST_F(CloneAreaEditTest, EachPickedPolygonOrSurfaceBecomesAClosedSlab) {
    double const u = c_pick_unset<double>;
    SCV3 const none(u, u, u);
    struct Case {
        char const* name;
        std::unique_ptr<GeomPick<double>> pick;
        double x0;   // the slab's x range starts here (4 wide, y 0..4, z 0..d)
        double hole; // the area of the hole
    };
    Case cases[] = {
        {"polygon", std::make_unique<PolPick<double>>(0, -1, -1, -1, u, SCV3(2, 2, 0)), 0, 0},
        {"polygon with hole", std::make_unique<PolPick<double>>(1, -1, -1, -1, u, none), 20, 4},
        {"face", std::make_unique<ESurPick<double>>(0, 0, -1, -1, u), 0, 0},
        {"face hit", std::make_unique<FSurPick<double>>(0, SCV3(1, 3, 0)), 0, 0},
        {"grid", std::make_unique<GSurPick<double>>(1, -1, -1, -1, u, -1, -1, -1, -1, u, u), 10, 0},
        {"grid hit",
         std::make_unique<GSurPick<double>>(1, -1, -1, -1, u, -1, -1, -1, -1, 0.25, 0.75), 10, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto obj = Make(*c.pick);
        ASSERT_TRUE(obj->IsAreaPick());
        ASSERT_NE(obj->m_area.m_obj, nullptr);
        CVolumes const& vols = obj->m_area.m_obj->m_volumes;
        ASSERT_EQ(vols.objects.Length(), 1);
        CutEdgLeg const& slab = *vols.objects[0];
        EXPECT_EQ(slab.m_surfs.Length(), 0);
        EXPECT_TRUE(AreaTestClosed(slab));
        EXPECT_NEAR(AreaTestVolume(slab), (16 - c.hole) * m_d, 1e-6);
        AreaTestBox const b = AreaTestPolsBox(slab);
        EXPECT_TRUE(CloneNear(b.lo, SCV3(c.x0, 0, 0), 1e-9));
        EXPECT_TRUE(CloneNear(b.hi, SCV3(c.x0 + 4, 4, m_d), 1e-9));
        for (int p = 0; p < slab.m_pols.Length(); ++p) {
            ASSERT_NE(slab.m_pols[p], nullptr);
            EXPECT_NE(slab.m_pols[p]->m_pol2d.m_obj, nullptr);
        }
    }
}

TEST_F(CloneAreaEditTest, PicksThatNoLongerFitWhatTheyNameGiveNoArea) {
    double const u = c_pick_unset<double>;
    struct Case {
        char const* name;
        std::unique_ptr<GeomPick<double>> pick;
    };
    Case cases[] = {
        {"no such surface", std::make_unique<ESurPick<double>>(5, 0, -1, -1, u)},
        {"no such loop", std::make_unique<ESurPick<double>>(0, 3, -1, -1, u)},
        {"face hit off the face", std::make_unique<FSurPick<double>>(0, SCV3(6, 2, 0))},
        {"face hit above the face", std::make_unique<FSurPick<double>>(0, SCV3(2, 2, 1))},
        {"grid pick on a face",
         std::make_unique<GSurPick<double>>(0, -1, -1, -1, u, -1, -1, -1, -1, u, u)},
        {"face pick on a grid", std::make_unique<FSurPick<double>>(1, SCV3(11, 1, 0))},
        {"grid hit off its range",
         std::make_unique<GSurPick<double>>(1, -1, -1, -1, u, -1, -1, -1, -1, 3.0, 0.5)},
        {"polygon hit off the polygon",
         std::make_unique<PolPick<double>>(0, -1, -1, -1, u, SCV3(22, 2, 0))},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto obj = Make(*c.pick);
        EXPECT_EQ(obj->m_area.m_obj, nullptr);
    }
}

TEST_F(CloneAreaEditTest, ACopyKeepsOnlyItsPartInsideThePickedSurfacesSlab) {
    double const u = c_pick_unset<double>;
    struct Case {
        char const* name;
        std::unique_ptr<GeomPick<double>> pick;
        SCV3 at; // where the copy is placed: across the slab's side at x = x0 + 4 and its bottom
        double x0;
        bool mirror;
    };
    Case cases[] = {
        {"face", std::make_unique<FSurPick<double>>(0, SCV3(2, 2, 0)), SCV3(4, 2, 0.4), 0, false},
        {"grid", std::make_unique<GSurPick<double>>(1, -1, -1, -1, u, -1, -1, -1, -1, u, u),
         SCV3(14, 2, 0.4), 10, false},
        // An inside-out copy is still cut to its part inside, not to the slab's rest.
        {"face, mirrored copy", std::make_unique<FSurPick<double>>(0, SCV3(2, 2, 0)),
         SCV3(4, 2, 0.2), 0, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto obj = Make(*c.pick);
        ASSERT_NE(obj->m_area.m_obj, nullptr);
        // Without the cut the copy is whole and sticks out of the slab.
        *obj->TagM(CloneObj::e_TagBoolean).IntDirt() = 0;
        AreaTestBox const whole = Copy(*obj, c.at, c.mirror);
        ASSERT_FALSE(whole.Empty());
        EXPECT_EQ(obj->m_polys.m_pols.Length(), 0);
        AreaTestBox slab;
        slab.Add(SCV3(c.x0, 0, 0));
        slab.Add(SCV3(c.x0 + 4, 4, m_d));
        AreaTestBox const inside = whole.Meet(slab);
        ASSERT_FALSE(inside.Empty());
        ASSERT_LT(inside.Volume(), whole.Volume() - 1e-3);
        // With it only the part inside the slab is made, as polygons.
        *obj->TagM(CloneObj::e_TagBoolean).IntDirt() = 1;
        AreaTestBox const refs = Copy(*obj, c.at, c.mirror);
        EXPECT_TRUE(refs.Empty());
        ASSERT_GT(obj->m_polys.m_pols.Length(), 0);
        AreaTestBox const kept = AreaTestPolsBox(obj->m_polys);
        EXPECT_TRUE(CloneNear(kept.lo, inside.lo, 1e-6));
        EXPECT_TRUE(CloneNear(kept.hi, inside.hi, 1e-6));
        EXPECT_TRUE(AreaTestClosed(obj->m_polys));
        EXPECT_NEAR(std::fabs(AreaTestVolume(obj->m_polys)), inside.Volume(), 1e-6);
    }
}

TEST_F(CloneAreaEditTest, ACopyOverAPickedPolygonsHoleLosesThePartOverTheHole) {
    double const u = c_pick_unset<double>;
    auto obj = Make(PolPick<double>(1, -1, -1, -1, u, SCV3(u, u, u)));
    ASSERT_NE(obj->m_area.m_obj, nullptr);
    *obj->TagM(CloneObj::e_TagBoolean).IntDirt() = 0;
    // A copy over the hole's corner at (23, 3).
    SCV3 const at(23, 3, 0.4);
    AreaTestBox const whole = Copy(*obj, at);
    AreaTestBox slab, hole;
    slab.Add(SCV3(20, 0, 0));
    slab.Add(SCV3(24, 4, m_d));
    hole.Add(SCV3(21, 1, 0));
    hole.Add(SCV3(23, 3, m_d));
    AreaTestBox const inside = whole.Meet(slab);
    double const lost = whole.Meet(hole).Volume();
    ASSERT_GT(lost, 1e-3);
    ASSERT_GT(inside.Volume() - lost, 1e-3);
    *obj->TagM(CloneObj::e_TagBoolean).IntDirt() = 1;
    Copy(*obj, at);
    ASSERT_GT(obj->m_polys.m_pols.Length(), 0);
    EXPECT_TRUE(AreaTestClosed(obj->m_polys));
    EXPECT_NEAR(std::fabs(AreaTestVolume(obj->m_polys)), inside.Volume() - lost, 1e-6);
    // No kept corner lies strictly over the hole.
    Polys const& kept = obj->m_polys;
    for (int p = 0; p < kept.m_pols.Length(); ++p)
        for (int k = 0; kept.m_pols[p] != nullptr && k < kept.m_pols[p]->Length(); ++k) {
            SCV3 const& q = kept.m_pnts.m_pnts[kept.m_pols[p]->m_polPnt[k]].m_pos;
            EXPECT_FALSE(q.x > 21 + 1e-6 && q.x < 23 - 1e-6 && q.y > 1 + 1e-6 && q.y < 3 - 1e-6)
                << q.x << " " << q.y;
        }
}

TEST_F(CloneAreaEditTest, AZonesConnectedSurfacesMakeOneSlab) {
    PairScene();
    FSurPick<double> const left(0, SCV3(2, 2, 0));
    FSurPick<double> const right(1, SCV3(6, 2, 0));
    auto obj = Make(left, &right);
    ASSERT_NE(obj->m_area.m_obj, nullptr);
    CVolumes const& vols = obj->m_area.m_obj->m_volumes;
    ASSERT_EQ(vols.objects.Length(), 1);
    CutEdgLeg const& slab = *vols.objects[0];
    EXPECT_TRUE(AreaTestClosed(slab));
    EXPECT_NEAR(AreaTestVolume(slab), 32 * m_d, 1e-6);
    AreaTestBox const b = AreaTestPolsBox(slab);
    EXPECT_TRUE(CloneNear(b.lo, SCV3(0, 0, 0), 1e-9));
    EXPECT_TRUE(CloneNear(b.hi, SCV3(8, 4, m_d), 1e-9));
    // No wall stands on the shared edge: no polygon lies in the plane x = 4.
    for (int p = 0; p < slab.m_pols.Length(); ++p) {
        Pol const& pol = *slab.m_pols[p];
        bool inPlane = true;
        for (int k = 0; k < pol.Length(); ++k)
            inPlane = inPlane && std::fabs(slab.m_pnts.m_pnts[pol.m_polPnt[k]].m_pos.x - 4) < 1e-9;
        EXPECT_FALSE(inPlane) << "polygon " << p;
    }
    // A copy across the shared edge is kept whole across it, as one closed piece.
    *obj->TagM(CloneObj::e_TagBoolean).IntDirt() = 0;
    SCV3 const at(4.5, 2, 0.4);
    AreaTestBox slabBox;
    slabBox.Add(SCV3(0, 0, 0));
    slabBox.Add(SCV3(8, 4, m_d));
    AreaTestBox const inside = Copy(*obj, at).Meet(slabBox);
    ASSERT_FALSE(inside.Empty());
    ASSERT_LT(inside.lo.x, 4);
    ASSERT_GT(inside.hi.x, 4);
    *obj->TagM(CloneObj::e_TagBoolean).IntDirt() = 1;
    Copy(*obj, at);
    AreaTestBox const kept = AreaTestPolsBox(obj->m_polys);
    EXPECT_TRUE(CloneNear(kept.lo, inside.lo, 1e-6));
    EXPECT_TRUE(CloneNear(kept.hi, inside.hi, 1e-6));
    EXPECT_TRUE(AreaTestClosed(obj->m_polys));
    EXPECT_NEAR(AreaTestVolume(obj->m_polys), inside.Volume(), 1e-6);
    // In two zones the faces make two slabs.
    auto split = Make(left);
    ExtrSurfTool& t = *split->ExtrM();
    t.AddZone(0, new SurfZone(t, 0, right));
    split->CloneObj::AllocClone(m_scene.get(), 1e-6);
    ASSERT_NE(split->m_area.m_obj, nullptr);
    CVolumes const& two = split->m_area.m_obj->m_volumes;
    ASSERT_EQ(two.objects.Length(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(AreaTestClosed(*two.objects[k]));
        EXPECT_NEAR(AreaTestVolume(*two.objects[k]), 16 * m_d, 1e-6);
    }
}

TEST_F(CloneAreaTest, TheCutKeepsExactlyTheCommonPartOfCopyAndPrism) {
    ArrayCloneObj obj(m_src, nullptr);
    obj.IniObj();
    ASSERT_NO_FATAL_FAILURE(PickSquare(obj));
    CSys<double> cs;
    AreaTestBox whole;
    AreaTestBox kept;
    for (int boolean : {0, 1}) {
        *obj.TagM(CloneObj::e_TagBoolean).IntDirt() = boolean;
        obj.ResetGeom();
        obj.Dirty();
        obj.Refresh();
        obj.AllocClone(nullptr, 1e-6);
        ASSERT_TRUE(obj.CalcObjRCSys(cs));
        SCV3 w;
        for (int k = 0; k < obj.m_refs.m_refPnts.Length(); ++k) {
            cs.CalcPntCsToWorld(w, obj.m_refs.m_refPnts[k]);
            whole.Add(w);
        }
        for (int p = 0; p < obj.m_polys.m_pols.Length(); ++p)
            for (int k = 0; k < obj.m_polys.m_pols[p]->Length(); ++k) {
                cs.CalcPntCsToWorld(
                    w, obj.m_polys.m_pnts.m_pnts[obj.m_polys.m_pols[p]->m_polPnt[k]].m_pos);
                kept.Add(w);
            }
    }
    // The prism over the unit square, as high as the source's diagonal.
    AreaTestBox prism;
    prism.Add(SCV3(0, 0, 0));
    prism.Add(SCV3(1, 1, SCV3(2, 1, 0.5).Length()));
    AreaTestBox const inside = whole.Meet(prism);
    ASSERT_FALSE(inside.Empty());
    ASSERT_LT(inside.Volume(), whole.Volume() - 1e-3);
    EXPECT_TRUE(CloneNear(kept.lo, inside.lo, 1e-6));
    EXPECT_TRUE(CloneNear(kept.hi, inside.hi, 1e-6));
    EXPECT_TRUE(AreaTestClosed(obj.m_polys));
    // The object frame keeps lengths: the volume is the same in it.
    EXPECT_NEAR(std::fabs(AreaTestVolume(obj.m_polys)), inside.Volume(), 1e-6);
}

TEST_F(CloneAreaEditTest, ACurvedGridGivesAClosedShellAlongItsNormals) {
    // A grid over 30..36 x 0..6 whose four inner control points are raised by 1.
    Polys& ps = m_scene->m_polys;
    auto bump = [](int u, int v) { return (u == 1 || u == 2) && (v == 1 || v == 2) ? 1.0 : 0.0; };
    NSurf* grid =
        nsk::MakeNSurf(ps.m_pnts, nsk::AddGridPoints(ps.m_pnts, 4, 4, 30, 6, 2, -2, bump));
    ps.m_surfs.m_items = MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count,
                                        ps.m_surfs.m_capacity, static_cast<Surf*>(grid), 2);
    auto obj = Make(ESurPick<double>(2, 0, -1, -1, c_pick_unset<double>));
    ASSERT_NE(obj->m_area.m_obj, nullptr);
    ASSERT_EQ(obj->m_area.m_obj->m_volumes.objects.Length(), 1);
    CutEdgLeg const& shell = *obj->m_area.m_obj->m_volumes.objects[0];
    EXPECT_TRUE(AreaTestClosed(shell));
    // About the surface's area (a little over its 36 in plan) times the thickness, facing out.
    EXPECT_NEAR(AreaTestVolume(shell), 36 * m_d, 0.05 * 36 * m_d);
    AreaTestBox const b = AreaTestPolsBox(shell);
    EXPECT_NEAR(b.lo.z, 0, 1e-9);
    EXPECT_GT(b.hi.z, m_d);
    EXPECT_GE(b.lo.x, 30 - m_d);
    EXPECT_LE(b.hi.x, 36 + m_d);
}

TEST_F(CloneAreaEditTest, AFaceWithAHoleGivesASlabWithThatHole) {
    // Faces over the polygons too: surface 3 is the face of the polygon with the hole.
    Polys& ps = m_scene->m_polys;
    ps.PolysToFSurf(nullptr);
    ASSERT_EQ(ps.m_surfs.Length(), 4);
    ASSERT_EQ(ps.m_surfs[3]->IhCount(), 2);
    auto obj = Make(FSurPick<double>(3, SCV3(20.5, 2, 0)));
    ASSERT_NE(obj->m_area.m_obj, nullptr);
    ASSERT_EQ(obj->m_area.m_obj->m_volumes.objects.Length(), 1);
    CutEdgLeg const& slab = *obj->m_area.m_obj->m_volumes.objects[0];
    EXPECT_TRUE(AreaTestClosed(slab));
    EXPECT_NEAR(AreaTestVolume(slab), 12 * m_d, 1e-6);
    AreaTestBox const b = AreaTestPolsBox(slab);
    EXPECT_TRUE(CloneNear(b.lo, SCV3(20, 0, 0), 1e-9));
    EXPECT_TRUE(CloneNear(b.hi, SCV3(24, 4, m_d), 1e-9));
    // A hit in the hole is on no face.
    EXPECT_EQ(Make(FSurPick<double>(3, SCV3(22, 2, 0)))->m_area.m_obj, nullptr);
}
