// The surface clone object: copies scattered over picked surfaces stand on them (every copy's
// pivot on the surface, its Z axis along the surface normal), the count in all or per area
// unit (a square foot in the imperial mode), the seeded scatter repeats and spreads by area,
// the random size stays in range, and the sampling cache follows the picks and the geometry.

#include "CloneKit.h"

#include "geom/surface/FSurPick.h"
#include "geom/surface/SurPick.h"
#include "objects/clone/BRand.h"
#include "objects/clone/SurfaceClone.h"
#include "options/GlobalOpt.h"
#include "tool/SegTool.h"
#include "tool/Zone.h"

#include <cmath>

namespace {

class SurfaceCloneTest : public CloneFixture {
protected:
    MemElements m_plane;
    std::unique_ptr<GObj> m_scene;

    // The scene object: flat faces over the quads of the ground plane (z = 0) given by their
    // x ranges (y from 0 to h).
    void Ground(std::vector<std::pair<double, double>> const& xs, double h) {
        for (auto const& [a, b] : xs) {
            int const v0 = m_plane.AddVertex(SCV3(a, 0, 0));
            int const v1 = m_plane.AddVertex(SCV3(b, 0, 0));
            int const v2 = m_plane.AddVertex(SCV3(b, h, 0));
            int const v3 = m_plane.AddVertex(SCV3(a, h, 0));
            m_plane.AddPolygon(MemElements::e_Face, {v0, v1, v2, v3});
        }
        m_plane.Load();
        m_scene = std::make_unique<GObj>(m_plane);
        m_scene->Alloc(e_AllocPolys | e_AllocTopo);
        m_scene->m_polys.PolysToFSurf(nullptr);
    }
    // The object, its source the box seen along "Back", every face of the ground picked.
    std::unique_ptr<SurfaceCloneObj> Make() {
        auto obj = std::make_unique<SurfaceCloneObj>(m_src, nullptr);
        obj->IniObj();
        SetInt(*obj->SrcM(), CloneSrcOpt::e_Axis, 5);
        Pick(*obj);
        return obj;
    }
    void Pick(SurfaceCloneObj& obj) {
        ExtrSurfTool& t = *obj.ExtrM();
        for (int s = 0; s < m_scene->m_polys.m_surfs.Length(); ++s)
            t.AddZone(0, new SurfZone(t, 0, ESurPick<double>(s, 0, -1, -1, c_pick_unset<double>)));
    }
    void Rebuild(SurfaceCloneObj& obj) {
        obj.ResetGeom();
        obj.Dirty();
        obj.Refresh();
        obj.AllocClone(m_scene.get(), 1e-6);
    }
    static void SetUnits(int mode) {
        GlobalOpt* g = g_opt.m_obj->TagAs<GlobalOpt>(Opt::e_Global);
        ASSERT_NE(g, nullptr);
        auto* units = dynamic_cast<HCell*>(g->TagM(GlobalOpt::e_Units).GetM());
        ASSERT_NE(units, nullptr);
        *units->TagM(UnitsData::e_System).IntDirt() = mode;
    }
};

// The box corners of copy c and the (x, y) of their centre.
struct CopyBox {
    SCV3 lo{1e300, 1e300, 1e300};
    SCV3 hi{-1e300, -1e300, -1e300};
};
CopyBox BoxOf(std::vector<SCV3> const& pts) {
    CopyBox b;
    for (SCV3 const& p : pts)
        for (int a = 0; a < 3; ++a) {
            b.lo[a] = std::fmin(b.lo[a], p[a]);
            b.hi[a] = std::fmax(b.hi[a], p[a]);
        }
    return b;
}

} // namespace

TEST_F(SurfaceCloneTest, CopiesStandOnThePickedSurfaceAlongItsNormal) {
    Ground({{0, 10}}, 10);
    auto obj = Make();
    Rand::m_lcr_value = 77;
    Rebuild(*obj);
    auto const copies = CloneRefCopies(obj->m_refs, 8);
    // Defaults: 16 copies in all, unscaled.
    ASSERT_EQ(copies.size(), 16u);
    ASSERT_GT(obj->m_cacheTris.Length(), 0);
    EXPECT_NEAR(obj->m_cacheSums[obj->m_cacheSums.Length() - 1], 100.0, 1e-9);
    for (auto const& c : copies) {
        CopyBox const b = BoxOf(c);
        // The box minimum of the source in its frame (its top, z = 0.5) stands on the plane,
        // the box rises along the normal; the footprint keeps its size 2 x 1 (unturned: the X
        // axis along the triangle's first edge, on the world's axes here).
        EXPECT_NEAR(std::fmin(std::fabs(b.lo.z), std::fabs(b.hi.z)), 0.0, 1e-9);
        EXPECT_NEAR(b.hi.z - b.lo.z, 0.5, 1e-9);
        double const w = b.hi.x - b.lo.x;
        double const d = b.hi.y - b.lo.y;
        EXPECT_NEAR(std::fmax(w, d), 2.0, 1e-9);
        EXPECT_NEAR(std::fmin(w, d), 1.0, 1e-9);
        // The pivot (centre of the footprint) lies on the picked face.
        double const cx = (b.lo.x + b.hi.x) / 2;
        double const cy = (b.lo.y + b.hi.y) / 2;
        EXPECT_GE(cx, -1e-9);
        EXPECT_LE(cx, 10 + 1e-9);
        EXPECT_GE(cy, -1e-9);
        EXPECT_LE(cy, 10 + 1e-9);
    }
    // The same seed gives the same scatter; another seed another one.
    Rand::m_lcr_value = 77;
    Rebuild(*obj);
    auto const again = CloneRefCopies(obj->m_refs, 8);
    ASSERT_EQ(again.size(), copies.size());
    for (size_t c = 0; c < copies.size(); ++c) EXPECT_EQ(again[c][0], copies[c][0]);
    Rebuild(*obj);
    EXPECT_NE(CloneRefCopies(obj->m_refs, 8)[0][0], copies[0][0]);
}

TEST_F(SurfaceCloneTest, CountsPerAreaUnitUseSquareUnits) {
    Ground({{0, 10}}, 10);
    auto obj = Make();
    SetInt(*obj->DataM(), SurfaceCloneOpt::e_CountMode, 1);
    SetInt(*obj->DataM(), SurfaceCloneOpt::e_Count, 2);
    struct Case {
        int units;
        int expected;
    } const cases[] = {
        {0, 200},                                                // metric: 100 m2
        {2, 200},                                                // any other mode: m2
        {1, static_cast<int>(std::trunc(100 / 0.09290304)) * 2}, // 1076 square feet
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.units);
        SetUnits(c.units);
        Rebuild(*obj);
        EXPECT_EQ(obj->CalcCopyCount(), c.expected);
        EXPECT_EQ(obj->m_refs.m_refPnts.Length(), 8 * c.expected);
    }
    EXPECT_EQ(cases[2].expected, 2152);
}

TEST_F(SurfaceCloneTest, TrianglesAreDrawnByAreaAndTheSizeStaysInRange) {
    // Faces of areas 1 and 3 (x 0..1 and 1..4, y 0..1).
    Ground({{0, 1}, {1, 4}}, 1);
    auto obj = Make();
    SetInt(*obj->DataM(), SurfaceCloneOpt::e_Count, 4000);
    SetDbl(*obj->DataM(), SurfaceCloneOpt::e_RandScale, 0.25);
    Rand::m_lcr_value = 5;
    Rebuild(*obj);
    auto const copies = CloneRefCopies(obj->m_refs, 8);
    ASSERT_EQ(copies.size(), 4000u);
    int first = 0;
    for (auto const& c : copies) {
        CopyBox const b = BoxOf(c);
        double const f = (b.hi.z - b.lo.z) / 0.5;
        EXPECT_GE(f, 0.75 - 1e-12);
        EXPECT_LE(f, 1.25 + 1e-12);
        if ((b.lo.x + b.hi.x) / 2 < 1.0) ++first;
    }
    // About a quarter land on the first face (binomial: sd about 27).
    EXPECT_NEAR(first, 1000, 120);
}

TEST_F(SurfaceCloneTest, TheCacheFollowsThePicksTheGeometryAndTheDensity) {
    Ground({{0, 10}}, 10);
    auto obj = Make();
    Rebuild(*obj);
    int const tris = obj->m_cacheTris.Length();
    ASSERT_GT(tris, 0);
    // A change of the count keeps the cache.
    SetInt(*obj->DataM(), SurfaceCloneOpt::e_Count, 3);
    obj->Dirty();
    obj->Refresh();
    EXPECT_EQ(obj->m_cacheTris.Length(), tris);
    // A change of the picks empties it.
    obj->TagM(CloneObj::e_TagTool).Dirty();
    obj->Refresh();
    EXPECT_EQ(obj->m_cacheTris.Length(), 0);
    Rebuild(*obj);
    EXPECT_EQ(obj->m_cacheTris.Length(), tris);
    // The layers changed (the plane moved up by 2): the copies follow the new surface.
    for (int k = 0; k < m_scene->m_polys.m_pnts.Length(); ++k)
        m_scene->m_polys.m_pnts.m_pnts[k].m_pos.z += 2;
    for (int s = 0; s < m_scene->m_polys.m_surfs.Length(); ++s)
        m_scene->m_polys.m_surfs[s]->Move(SCV3(0, 0, 2));
    Rebuild(*obj);
    for (auto const& c : CloneRefCopies(obj->m_refs, 8)) {
        CopyBox const b = BoxOf(c);
        EXPECT_NEAR(std::fmin(std::fabs(b.lo.z - 2), std::fabs(b.hi.z - 2)), 0.0, 1e-9);
    }
    // Picks that name no surface of the scene any more are skipped.
    auto stale = std::make_unique<SurfaceCloneObj>(m_src, nullptr);
    stale->IniObj();
    ExtrSurfTool& t = *stale->ExtrM();
    t.AddZone(0, new SurfZone(t, 0, ESurPick<double>(7, 0, -1, -1, c_pick_unset<double>)));
    Rebuild(*stale);
    EXPECT_EQ(stale->m_cacheTris.Length(), 0);
    EXPECT_EQ(stale->m_refs.m_refPnts.Length(), 0);
}

TEST_F(SurfaceCloneTest, PicksThatNoLongerFitTheirSurfaceAreNotPicked) {
    // Faces 0 (x 0..4) and 1 (x 4..8); every pick names face 1 by its index.
    Ground({{0, 4}, {4, 8}}, 4);
    double const u = c_pick_unset<double>;
    struct Case {
        char const* name;
        std::unique_ptr<GeomPick<double>> pick;
        bool fits;
    };
    Case cases[] = {
        {"face", std::make_unique<ESurPick<double>>(1, 0, -1, -1, u), true},
        {"hit on the face", std::make_unique<FSurPick<double>>(1, SCV3(6, 2, 0)), true},
        {"edge of the face", std::make_unique<ESurPick<double>>(1, 0, 3, -1, u), true},
        // Made on another face that now lies at that index.
        {"hit on another face", std::make_unique<FSurPick<double>>(1, SCV3(2, 2, 0)), false},
        {"hit off the plane", std::make_unique<FSurPick<double>>(1, SCV3(6, 2, 0.5)), false},
        {"grid pick", std::make_unique<GSurPick<double>>(1, -1, -1, -1, u, -1, -1, -1, -1, u, u),
         false},
        {"no such loop", std::make_unique<ESurPick<double>>(1, 2, -1, -1, u), false},
        {"no such edge", std::make_unique<ESurPick<double>>(1, 0, 9, -1, u), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto obj = std::make_unique<SurfaceCloneObj>(m_src, nullptr);
        obj->IniObj();
        SetInt(*obj->SrcM(), CloneSrcOpt::e_Axis, 5);
        ExtrSurfTool& t = *obj->ExtrM();
        t.AddZone(0, new SurfZone(t, 0, *c.pick));
        Rebuild(*obj);
        auto const copies = CloneRefCopies(obj->m_refs, 8);
        if (!c.fits) {
            EXPECT_EQ(obj->m_cacheTris.Length(), 0);
            EXPECT_EQ(copies.size(), 0u);
            continue;
        }
        ASSERT_EQ(copies.size(), 16u);
        EXPECT_NEAR(obj->m_cacheSums[obj->m_cacheSums.Length() - 1], 16.0, 1e-9);
        for (auto const& cp : copies) {
            CopyBox const b = BoxOf(cp);
            double const cx = (b.lo.x + b.hi.x) / 2;
            EXPECT_GE(cx, 4 - 1e-9);
            EXPECT_LE(cx, 8 + 1e-9);
        }
    }
}

TEST_F(SurfaceCloneTest, ClampsAndNothingWithoutPicksOrScene) {
    Ground({{0, 10}}, 10);
    auto obj = std::make_unique<SurfaceCloneObj>(m_src, nullptr);
    obj->IniObj();
    SetInt(*obj->DataM(), SurfaceCloneOpt::e_Count, -3);
    SetDbl(*obj->DataM(), SurfaceCloneOpt::e_RandScale, -0.5);
    Rebuild(*obj);
    EXPECT_EQ(obj->DataM()->TagC(SurfaceCloneOpt::e_Count).Int(), 1);
    EXPECT_EQ(
        static_cast<DblCell const*>(obj->DataM()->TagC(SurfaceCloneOpt::e_RandScale).Get())->Val(),
        0.0);
    EXPECT_EQ(obj->m_refs.m_refPnts.Length(), 0);
    Pick(*obj);
    obj->AllocClone(nullptr, 1e-6);
    EXPECT_EQ(obj->m_refs.m_refPnts.Length(), 0);
    ec_CloneSurCount made;
    EXPECT_EQ(made.Cnt(), 2);
}
