// The automatic roof object over parent geometry: the footprint found from polygons (their
// union, holes kept) and closed curves at the top of the parent, the roof of the skeleton
// heights over it, the bottom facing down, no stray points, the iteration limit, the material
// and the option set.

#include "MemElements.h"
#include "RoofKit.h"

#include "tests/objbase/SolidCheck.h"
#include "../arch/ArchNode.h"

#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "objbase/ObjCells.h"
#include "objbase/ObjectCells.h"
#include "objects/roof/AutoRoofObj.h"
#include "objects/roof/RoofObjs.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/OptionSetCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace roofkit;

class AutoRoofObjTest : public RoofObjTest {
protected:
    CSys<double> m_cs = WorkPlane(); // up +Y, a local point (x, y) is the world (x, 0, y)

    // A polygon of the parent over a local loop at height h above the work plane.
    void AddPolygon(GObj& g, Loop const& l, double h = 0.0) {
        RoofObjTest::AddPolygon(g, m_cs, l, h);
    }
    // A closed polyline of the parent over a local loop at height h above the work plane.
    void AddCurve(GObj& g, Loop const& l, double h = 0.0) {
        VectorArray<Vec3<double>, double> pts;
        for (V2 const& p : l) {
            V3 w;
            m_cs.CalcPntCsToWorld(w, p.x, p.y, h);
            pts.Add(w, int(l.size()));
        }
        g.m_curs.AddPolyLine(pts, true, -1, 1);
    }
};

} // namespace

TEST_F(AutoRoofObjTest, ARectanglePolygonGetsItsHipRoofAndAFaceDownBottom) {
    GObj parent(m_parentElems);
    AddPolygon(parent, Rect(2, 1));
    AutoRoofObj o(m_sink);
    o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 10000, 0.05, 1e-6, m_cs);
    std::vector<Face> roofs, bottoms;
    Split(o, m_cs, roofs, bottoms);
    ASSERT_EQ(bottoms.size(), 1u);
    ASSERT_EQ(roofs.size(), 4u);
    int tri = 0, quad = 0;
    for (Face const& f : roofs) {
        (f.pts.size() == 3 ? tri : quad) += 1;
        EXPECT_NEAR(std::acos(std::fabs(f.normal.z)), std::numbers::pi / 4, 1e-9);
        for (V3 const& p : f.pts) EXPECT_NEAR(p.z, OrthoDepth(Rect(2, 1), {p.x, p.y}), 1e-9);
    }
    EXPECT_EQ(tri, 2);
    EXPECT_EQ(quad, 2);
    SolidCheck const s(o.m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    // A hip roof over 2 x 1 at 45 degrees: a prism of 1 x 0.5 / 2 over 1 and a pyramid.
    EXPECT_NEAR(std::fabs(s.SignedVolume()), 0.25 + 0.5 / 3, 1e-9);
    // No material of its own with the default options; the list of the sink is emptied.
    for (int k = 0; k < o.m_polys.m_pols.Length(); ++k) EXPECT_EQ(o.m_polys.m_pols[k]->m_matI, -1);
    EXPECT_EQ(m_sink.m_materials.Length(), 0);
    // Every stored point is used by a polygon: nothing merged away is left as a stray point.
    std::set<int> used;
    for (int k = 0; k < o.m_polys.m_pols.Length(); ++k)
        for (int j = 0; j < o.m_polys.m_pols[k]->m_polPnt.Length(); ++j)
            used.insert(o.m_polys.m_pols[k]->m_polPnt[j]);
    EXPECT_EQ(static_cast<int>(used.size()), o.m_polys.m_pnts.Length());
}

TEST_F(AutoRoofObjTest, TheFootprintIsTheUnionOfThePolygonsAtTheTop) {
    // An L of two rectangles sharing an edge, a lower polygon that is not at the top, and the
    // roof over the L at its heights above the top plane.
    GObj parent(m_parentElems);
    AddPolygon(parent, {{0, 0}, {4, 0}, {4, 1}, {0, 1}}, 2.0);
    AddPolygon(parent, {{0, 1}, {1, 1}, {1, 3}, {0, 3}}, 2.0);
    AddPolygon(parent, {{-5, -5}, {-4, -5}, {-4, -4}}, 0.0);
    AutoRoofObj o(m_sink);
    o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 10000, 0.05, 1e-6, m_cs);
    std::vector<Face> roofs, bottoms;
    Split(o, m_cs, roofs, bottoms);
    ASSERT_EQ(bottoms.size(), 1u);
    EXPECT_EQ(roofs.size(), 6u);
    double area = 0.0;
    for (Face const& f : roofs) {
        area += std::fabs(ProjectedArea(f));
        for (V3 const& p : f.pts) EXPECT_NEAR(p.z - 2.0, OrthoDepth(LShape(), {p.x, p.y}), 1e-9);
    }
    EXPECT_NEAR(area, 6.0, 1e-9);
    EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());
}

TEST_F(AutoRoofObjTest, AHoleIsCoveredWithItsOutlineAndTwoFootprintsAreRoofedEach) {
    // A square frame of four polygons around a hole, and a separate square.
    GObj parent(m_parentElems);
    AddPolygon(parent, {{0, 0}, {4, 0}, {4, 1}, {0, 1}});
    AddPolygon(parent, {{3, 1}, {4, 1}, {4, 3}, {3, 3}});
    AddPolygon(parent, {{0, 3}, {4, 3}, {4, 4}, {0, 4}});
    AddPolygon(parent, {{0, 1}, {1, 1}, {1, 3}, {0, 3}});
    AddPolygon(parent, {{5, 0}, {6, 0}, {6, 1}, {5, 1}});
    AutoRoofObj o(m_sink);
    o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 10000, 0.05, 1e-6, m_cs);
    std::vector<Face> roofs, bottoms;
    Split(o, m_cs, roofs, bottoms);
    // The bottoms span the whole outlines, the hole of the frame included, as the roof does.
    ASSERT_EQ(bottoms.size(), 2u);
    double bottom = 0.0;
    for (Face const& f : bottoms) bottom += std::fabs(ProjectedArea(f));
    EXPECT_NEAR(bottom, 16.0 + 1.0, 1e-9);
    // The pyramid over the whole outer square of the frame (apex 2 high) and over the small one.
    ASSERT_EQ(roofs.size(), 8u);
    double top = 0.0;
    for (Face const& f : roofs)
        for (V3 const& p : f.pts) top = std::max(top, p.z);
    EXPECT_NEAR(top, 2.0, 1e-9);
    SolidCheck const s(o.m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(std::fabs(s.SignedVolume()), 16.0 * 2 / 3 + 1.0 * 0.5 / 3, 1e-9);
}

TEST_F(AutoRoofObjTest, IterationLimitMaterialAndNothingToBuild) {
    GObj parent(m_parentElems);
    AddPolygon(parent, Rect(2, 1));
    {
        // One event closes one end of the rectangle: its triangle and the bottom.
        AutoRoofObj o(m_sink);
        o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 1, 0.05, 1e-6, m_cs);
        std::vector<Face> roofs, bottoms;
        Split(o, m_cs, roofs, bottoms);
        EXPECT_EQ(bottoms.size(), 1u);
        ASSERT_EQ(roofs.size(), 1u);
        EXPECT_EQ(roofs[0].pts.size(), 3u);
    }
    {
        AutoRoofObj o(m_sink);
        OptSetSetInt(*o.DataM(), AutoRoofObjOpt::e_CustMat, 1);
        o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 10000, 0.05, 1e-6, m_cs);
        ASSERT_EQ(m_sink.m_materials.Length(), 1);
        EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "roof");
        for (int k = 0; k < o.m_polys.m_pols.Length(); ++k)
            EXPECT_EQ(o.m_polys.m_pols[k]->m_matI, 0);
    }
    {
        // Switched off: no material, and the name chosen before is cleared.
        AutoRoofObj o(m_sink);
        auto* named = dynamic_cast<CMaterial*>(o.DataM()->TagM(AutoRoofObjOpt::e_RoofMat).GetM());
        ASSERT_NE(named, nullptr);
        *named = CMaterial("slate", Vec3<double>(0.2, 0.2, 0.3));
        o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 10000, 0.05, 1e-6, m_cs);
        EXPECT_EQ(m_sink.m_materials.Length(), 0);
        ASSERT_GT(o.m_polys.m_pols.Length(), 0);
        for (int k = 0; k < o.m_polys.m_pols.Length(); ++k)
            EXPECT_EQ(o.m_polys.m_pols[k]->m_matI, -1);
        EXPECT_STREQ(named->Name().Str(), "");
    }
    {
        // An up axis that is no principal direction, or a parent without geometry: nothing.
        AutoRoofObj o(m_sink);
        CSys<double> tilted(V3(1, 0, 0), V3(0, 0.6, 0.8), V3(0, 0.8, -0.6), V3(0, 0, 0));
        o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 10000, 0.05, 1e-6, tilted);
        EXPECT_EQ(o.m_polys.m_pols.Length() + o.m_polys.m_surfs.Length(), 0);
        GObj empty(m_parentElems);
        o.AllocAutoRoof(empty, 0, std::numbers::pi / 4, 10000, 0.05, 1e-6, m_cs);
        EXPECT_EQ(o.m_polys.m_pols.Length() + o.m_polys.m_surfs.Length(), 0);
    }
    {
        // A vertical, overturned or negative slope is no roof: nothing is built.
        for (double a : {std::numbers::pi / 2, 2.0, -0.1, std::nan("")}) {
            AutoRoofObj o(m_sink);
            o.AllocAutoRoof(parent, 0, a, 10000, 0.05, 1e-6, m_cs);
            EXPECT_EQ(o.m_polys.m_pols.Length() + o.m_polys.m_surfs.Length(), 0) << a;
        }
    }
}

TEST_F(AutoRoofObjTest, OptionSetAndTags) {
    std::unique_ptr<Cell> made(Cell::CreateBySKey(AutoRoofObj::c_skey));
    ASSERT_NE(made, nullptr);
    auto* o = dynamic_cast<AutoRoofObj*>(made.get());
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->TagCount(), 5);
    char const* const names[] = {"Materials", "UV", "Data", "Roof", "Pan"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(o->TagC(i).m_name.Str(), names[i]);
    EXPECT_EQ(AutoRoofObj::FindTagName("Roof"), 3);
    EXPECT_STREQ(o->ChoiceName(), "Roof");
    AutoRoofObjOpt& d = *o->DataM();
    char const* const opts[] = {"CustMat", "RoofMat", "ObjPortAxis", "ParentGeom", "MaxIter"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(d.TagC(i).m_name.Str(), opts[i]);
        EXPECT_EQ(AutoRoofObjOpt::FindTagName(opts[i]), i);
    }
    EXPECT_EQ(OptSetInt(d, AutoRoofObjOpt::e_MaxIter, 0), 10000);
    EXPECT_EQ(d.TagC(AutoRoofObjOpt::e_ParentGeom).Int(), 1);
    OptSetSetInt(d, AutoRoofObjOpt::e_MaxIter, 5);
    *ObjTagCell<CMaterial>(d, AutoRoofObjOpt::e_RoofMat) = CMaterial("slate", V3(0, 0, 1));
    o->DefaultTags();
    EXPECT_EQ(OptSetInt(d, AutoRoofObjOpt::e_MaxIter, 0), 10000);
    EXPECT_STREQ(ObjTagCell<CMaterial>(d, AutoRoofObjOpt::e_RoofMat)->Name().Str(), "slate");
    // Without a scene node Refresh builds nothing.
    o->Refresh();
    EXPECT_EQ(o->m_polys.m_pols.Length(), 0);
}

TEST_F(AutoRoofObjTest, AClosedCurveAtTheTopIsAFootprintToo) {
    GObj parent(m_parentElems);
    AddCurve(parent, Rect(3, 3));
    AutoRoofObj o(m_sink);
    o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 10000, 0.05, 1e-6, m_cs);
    std::vector<Face> roofs, bottoms;
    Split(o, m_cs, roofs, bottoms);
    ASSERT_EQ(bottoms.size(), 1u);
    ASSERT_EQ(roofs.size(), 4u);
    double top = 0.0;
    for (Face const& f : roofs)
        for (V3 const& p : f.pts) top = std::max(top, p.z);
    EXPECT_NEAR(top, 1.5, 1e-9);
    EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());
}

namespace {

// The courtyard of the object tests: the square 5 round the square 2 in its middle.
Loop const c_yardOuter = Rect(5, 5);
Loop const c_yardHole{{1.5, 1.5}, {1.5, 3.5}, {3.5, 3.5}, {3.5, 1.5}}; // clockwise

// How the parent gives the courtyard.
enum class YardSource { Curves, FlatFace, PolygonAndCurve };

} // namespace

// A hole given as a hole is a courtyard, whether the parent draws it as a closed curve inside a
// closed curve, as the hole loop of a flat face, or as a closed curve inside a polygon: the roof
// goes round it, a face on every edge of both loops rising to the ridge half-way across the ring,
// closed over a bottom that keeps the courtyard; at the top of the parent wherever that is.
TEST_F(AutoRoofObjTest, AHoleGivenAsAHoleIsACourtyardTheRoofGoesRound) {
    // The ring between the squares 5 and 2 at height z lies between 5 - 2z and 2 + 2z up to the
    // ridge at z = 0.75: the integral of 21 - 28 z.
    double const ridge = 0.75, volume = 21 * ridge - 14 * ridge * ridge;
    struct Case {
        char const* name;
        YardSource source;
        double h;
    } const cases[] = {
        {"two curves", YardSource::Curves, 0.0},
        {"a flat face", YardSource::FlatFace, 0.0},
        {"a polygon round a curve", YardSource::PolygonAndCurve, 0.0},
        {"two curves, raised", YardSource::Curves, 2.0},
        {"a flat face, raised", YardSource::FlatFace, 2.0},
        {"a polygon round a curve, raised", YardSource::PolygonAndCurve, 2.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        GObj parent(m_parentElems);
        auto curve = [&](Loop const& l) { AddCurve(parent, l, c.h); };
        if (c.source == YardSource::Curves) {
            curve(c_yardOuter);
            curve(c_yardHole);
        } else if (c.source == YardSource::PolygonAndCurve) {
            AddPolygon(parent, c_yardOuter, c.h);
            curve(c_yardHole);
        } else {
            auto* f = new FSurf(parent.m_polys.m_pnts);
            for (Loop const& l : {c_yardOuter, c_yardHole}) {
                DynamicArray<int> idx;
                for (V2 const& p : l) {
                    V3 w;
                    m_cs.CalcPntCsToWorld(w, p.x, p.y, c.h);
                    idx.Add(parent.m_polys.m_pnts.AddPoint(w, 8), 8);
                }
                f->AllocPolygon(idx);
            }
            parent.m_polys.m_surfs.m_items =
                MoveItemToCont(parent.m_polys.m_surfs.m_items, parent.m_polys.m_surfs.m_count,
                               parent.m_polys.m_surfs.m_capacity, static_cast<Surf*>(f), 4);
        }
        AutoRoofObj o(m_sink);
        EXPECT_EQ(o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 10000, 0.05, 1e-6, m_cs), 0);
        std::vector<Face> roofs, bottoms;
        Split(o, m_cs, roofs, bottoms);
        ASSERT_EQ(bottoms.size(), 1u);
        EXPECT_NEAR(std::fabs(ProjectedArea(bottoms[0])), 21.0, 1e-9);
        ASSERT_EQ(roofs.size(), 8u);
        double top = 0.0;
        for (Face const& f : roofs) {
            EXPECT_NEAR(std::acos(std::fabs(f.normal.z)), std::numbers::pi / 4, 1e-9);
            for (V3 const& p : f.pts) {
                top = std::max(top, p.z - c.h);
                EXPECT_NEAR(p.z - c.h,
                            std::min(OrthoDepth(c_yardOuter, {p.x, p.y}),
                                     OrthoDepth(c_yardHole, {p.x, p.y})),
                            1e-9);
            }
        }
        EXPECT_NEAR(top, ridge, 1e-9);
        std::vector<Face> all = roofs;
        all.insert(all.end(), bottoms.begin(), bottoms.end());
        EXPECT_TRUE(IsClosedSurface(all));
        EXPECT_NEAR(std::fabs(EnclosedVolume(all)), volume, 1e-9);
    }
}

// A courtyard whose roof would not close within the cycle limit is left out whole, bottom too,
// and counted; a footprint without one beside it is built as ever.
TEST_F(AutoRoofObjTest, ACourtyardRoofThatWouldNotCloseIsLeftOutAndCounted) {
    GObj parent(m_parentElems);
    for (Loop const& l : {c_yardOuter, c_yardHole}) AddCurve(parent, l);
    Loop side = Rect(2, 1);
    for (V2& p : side) p.x += 7.0;
    AddPolygon(parent, side);
    AutoRoofObj o(m_sink);
    EXPECT_EQ(o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 3, 0.05, 1e-6, m_cs), 1);
    std::vector<Face> roofs, bottoms;
    Split(o, m_cs, roofs, bottoms);
    ASSERT_EQ(bottoms.size(), 1u);
    EXPECT_EQ(roofs.size(), 4u);
    for (Face const& f : bottoms)
        for (V3 const& p : f.pts) EXPECT_GE(p.x, 7.0 - 1e-9);
    EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());
}

// A courtyard curve of thousands of segments in a large square is gone round: the roof covers
// the ring between them once, closed, and the bottom keeps the courtyard; a polygon of the same
// outline is material, covered by the square's hip roof.
TEST_F(AutoRoofObjTest, ACourtyardOfThousandsOfSegmentsIsGoneRoundAndItsPolygonCovered) {
    double const side = 40.0;
    Loop yard = Reversed(JitteredPolygon(3000, 12.0, 0.02, 9));
    for (V2& p : yard) p = V2{p.x + side / 2, p.y + side / 2};
    double const yardArea = std::fabs(SignedArea(yard));
    auto roofArea = [](std::vector<Face> const& roofs) {
        double a = 0.0;
        for (Face const& f : roofs) a += std::fabs(ProjectedArea(f));
        return a;
    };
    // The square and the courtyard outline, as a curve or as a polygon: the roof, closed.
    auto build = [&](bool yardCurve, std::vector<Face>& roofs, std::vector<Face>& bottoms) {
        GObj parent(m_parentElems);
        AddPolygon(parent, Rect(side, side));
        if (yardCurve)
            AddCurve(parent, yard);
        else
            AddPolygon(parent, yard);
        AutoRoofObj o(m_sink);
        EXPECT_EQ(o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 100000, 0.05, 1e-6, m_cs), 0);
        Split(o, m_cs, roofs, bottoms);
        EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());
    };
    {
        SCOPED_TRACE("a courtyard curve");
        std::vector<Face> roofs, bottoms;
        build(true, roofs, bottoms);
        ASSERT_EQ(bottoms.size(), 1u);
        // The ring is roofed once over, by a face on each side and on nearly every courtyard
        // segment: where two segments meet at less than the angle limit of the merging of
        // straight runs, they are one line, which cuts off a sliver of at most half their
        // lengths' product times that limit.
        double const bottom = std::fabs(ProjectedArea(bottoms[0]));
        EXPECT_NEAR(roofArea(roofs), bottom, 1e-9 * side * side);
        ASSERT_GT(roofs.size(), size_t(4 + 0.99 * yard.size()));
        ASSERT_LE(roofs.size(), 4 + yard.size());
        double longest = 0.0;
        for (size_t k = 0; k < yard.size(); ++k)
            longest = std::max(longest, (yard[(k + 1) % yard.size()] - yard[k]).Length());
        double const merged = double(4 + yard.size() - roofs.size());
        EXPECT_NEAR(bottom, side * side - yardArea,
                    merged * 0.5 * longest * longest * 0.001 + 1e-9 * side * side);
        for (Face const& f : roofs) {
            V2 mid{0, 0};
            for (V3 const& p : f.pts)
                mid = V2{mid.x + p.x / f.pts.size(), mid.y + p.y / f.pts.size()};
            EXPECT_FALSE(InsideLoop(yard, mid));
        }
    }
    {
        SCOPED_TRACE("a polygon of its outline");
        std::vector<Face> roofs, bottoms;
        build(false, roofs, bottoms);
        ASSERT_EQ(bottoms.size(), 1u);
        EXPECT_NEAR(std::fabs(ProjectedArea(bottoms[0])), side * side, 1e-9 * side * side);
        EXPECT_EQ(roofs.size(), 4u);
        for (Face const& f : roofs)
            for (V3 const& p : f.pts)
                EXPECT_NEAR(p.z, ConvexDepth(Rect(side, side), {p.x, p.y}), 1e-9);
    }
}

namespace {

// A regular outline of n corners of radius 5 whose radii are drawn from 5 (1 +- jitter) by a
// seeded generator: about half its corners reflex, so that many of them split the wavefront.
Loop JitteredOutline(int n, double jitter, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-jitter, jitter);
    Loop l;
    for (int k = 0; k < n; ++k) {
        double const a = 2 * std::numbers::pi * k / n;
        double const r = 5 * (1 + d(rng));
        l.push_back(V2{r * std::cos(a), r * std::sin(a)});
    }
    return l;
}

// The up-facing faces of a roof, each its corners mapped back by back, matched to the faces of
// base (the face whose corners lie within tol of its own, in the same cyclic order): false with
// the first face that has no match.
bool SameRoof(std::vector<Face> const& base, std::vector<Face> const& moved,
              std::function<V3(V3 const&)> const& back, double tol, std::string& why) {
    if (base.size() != moved.size()) {
        why = "face count " + std::to_string(moved.size()) + " for " + std::to_string(base.size());
        return false;
    }
    auto near = [&](V3 const& p, V3 const& q) {
        return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol &&
               std::fabs(p.z - q.z) <= tol;
    };
    std::vector<bool> taken(base.size(), false);
    for (Face const& f : moved) {
        std::vector<V3> pts;
        for (V3 const& p : f.pts) pts.push_back(back(p));
        bool found = false;
        for (size_t b = 0; b < base.size() && !found; ++b) {
            Face const& g = base[b];
            if (taken[b] || g.pts.size() != pts.size()) continue;
            size_t const n = pts.size();
            for (size_t r = 0; r < n && !found; ++r) {
                bool all = true;
                for (size_t k = 0; k < n && all; ++k) all = near(g.pts[k], pts[(k + r) % n]);
                if (all) found = taken[b] = true;
            }
        }
        if (!found) {
            why = "a face of " + std::to_string(pts.size()) + " corners has no match";
            return false;
        }
    }
    return true;
}

} // namespace

// The roof over a jittered outline of 300 corners, read as a polygon of the parent, is the
// same face by face (within 1e-9) when the outline starts at another corner, runs the other way,
// is moved or is turned in the work plane; closed, and of the same volume.
TEST_F(AutoRoofObjTest, AJitteredFootprintGivesOneRoofMovedTurnedOrStartedElsewhere) {
    Loop const outline = JitteredOutline(300, 0.05, 11);
    int reflex = 0;
    for (size_t k = 0; k < outline.size(); ++k) {
        V2 const& a = outline[(k + outline.size() - 1) % outline.size()];
        V2 const& b = outline[k];
        V2 const& c = outline[(k + 1) % outline.size()];
        if ((b - a).Cross(c - b) < 0) ++reflex;
    }
    ASSERT_GT(reflex, 100);
    auto build = [&](Loop const& l, std::vector<Face>& roofs, double& volume) {
        GObj parent(m_parentElems);
        AddPolygon(parent, l);
        AutoRoofObj o(m_sink);
        o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 100000, 0.05, 1e-6, m_cs);
        std::vector<Face> bottoms;
        Split(o, m_cs, roofs, bottoms);
        SolidCheck const s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented());
        volume = std::fabs(s.SignedVolume());
    };
    std::vector<Face> base;
    double baseVolume = 0;
    build(outline, base, baseVolume);
    ASSERT_EQ(base.size(), outline.size());

    struct Variant {
        char const* name;
        int start;     // the corner the outline starts at
        bool reversed; // clockwise
        double angle;  // turned about the origin
        V2 shift;      // then moved
    };
    Variant const variants[] = {
        {"started at corner 123", 123, false, 0.0, V2{0, 0}},
        {"clockwise", 0, true, 0.0, V2{0, 0}},
        {"clockwise from corner 7", 7, true, 0.0, V2{0, 0}},
        {"moved", 0, false, 0.0, V2{31.25, -17.5}},
        {"turned", 0, false, 0.7, V2{0, 0}},
        {"turned, moved, from corner 200", 200, false, -2.3, V2{-4.0, 9.5}},
    };
    for (Variant const& v : variants) {
        SCOPED_TRACE(v.name);
        Loop l = outline;
        std::rotate(l.begin(), l.begin() + v.start, l.end());
        if (v.reversed) std::reverse(l.begin(), l.end());
        double const c = std::cos(v.angle);
        double const s = std::sin(v.angle);
        for (V2& p : l) p = V2{c * p.x - s * p.y + v.shift.x, s * p.x + c * p.y + v.shift.y};
        std::vector<Face> roofs;
        double volume = 0;
        build(l, roofs, volume);
        auto back = [&](V3 const& p) {
            double const x = p.x - v.shift.x;
            double const y = p.y - v.shift.y;
            return V3(c * x + s * y, -s * x + c * y, p.z);
        };
        std::string why;
        EXPECT_TRUE(SameRoof(base, roofs, back, 1e-9, why)) << why;
        EXPECT_NEAR(volume, baseVolume, 1e-9 * baseVolume);
    }
}

namespace {

// A flat disc of radius r about the origin in the plane of x and y: a trimmed face whose one
// loop is the four arcs of a circle, its points added to pnts.
FSurf* Disc(Points<double>& pnts, double r) {
    Curs circle(pnts);
    if (circle.AddCircle(r, -1, 1) < 0) return nullptr;
    Container<Container<BaseSegment<double>>> loops;
    loops.AllocNew(1);
    Container<BaseSegment<double>> const& arcs = circle.m_curs[0]->Seg();
    for (int k = 0; k < arcs.Length(); ++k)
        loops[0]->m_items = MoveItemToCont(loops[0]->m_items, loops[0]->m_count,
                                           loops[0]->m_capacity, arcs[k]->Clone(), arcs.Length());
    Container<Surf> out;
    FSurf::Extrude(out, pnts, loops, V3(0, 0, 1), 0.0, 0.0, -1);
    if (out.Length() != 1) return nullptr;
    auto* disc = static_cast<FSurf*>(out[0]);
    out[0] = nullptr;
    return disc;
}

} // namespace

// The roof a node rebuilds freezes the round edges of its parent within the options' freeze
// tolerance, as the tool that made it does: the same faces as a build given that tolerance, and
// fewer for a coarser one.
TEST_F(AutoRoofObjTest, ARebuildFreezesRoundEdgesWithinTheOptionsTolerance) {
    CSys<double> cs;
    cs.AllocRCSysInLeft(2); // the disc lies in the plane of x and y
    GObj parent(m_parentElems);
    parent.m_polys.m_surfs.m_items = MoveItemToCont(
        parent.m_polys.m_surfs.m_items, parent.m_polys.m_surfs.m_count,
        parent.m_polys.m_surfs.m_capacity, static_cast<Surf*>(Disc(parent.m_polys.m_pnts, 5.0)), 1);
    ASSERT_NE(parent.m_polys.m_surfs[0], nullptr);
    auto built = [&](double freeze) {
        AutoRoofObj o(m_sink);
        o.AllocAutoRoof(parent, 0, std::numbers::pi / 4, 100000, freeze, 1e-6, cs);
        return o.m_polys.m_pols.Length();
    };
    int const fine = built(0.05), coarse = built(0.2);
    ASSERT_GT(fine, coarse);

    // The node's parent hands the disc as a NURBS surface element of its mesh.
    ArchNode parentNode(&parent);
    std::unique_ptr<AutoRoofObj> roof = std::make_unique<AutoRoofObj>(m_sink);
    ArchNode node(roof.get());
    node.parent = &parentNode;
    parentNode.exportMesh = [](Elements& elems) {
        auto* mem = dynamic_cast<MemElements*>(&elems);
        if (mem == nullptr) return;
        if (mem->verts.empty()) {
            std::vector<int> v;
            for (V3 const& p : {V3(5, 0, 0), V3(0, 5, 0), V3(-5, 0, 0), V3(0, -5, 0)})
                v.push_back(mem->AddVertex(p));
            mem->AddPolygon(MemElements::e_NurbsSurf, v);
            mem->surfHook = [](MemElements&, Points<double>& pnts, int, DynamicArray<int>&) {
                return static_cast<Surf*>(Disc(pnts, 5.0));
            };
        }
        mem->Load();
    };
    roof->SetNode(&node);
    auto* port = ObjTagCell<PortAxisOpt>(*roof->DataM(), AutoRoofObjOpt::e_ObjPortAxis);
    ASSERT_NE(port, nullptr);
    static_cast<IntCell*>(port->TagM(0).GetDirt())->Ini(2);

    struct Case {
        char const* name;
        double freeze; // the options' tolerance; 0: no options
        int faces;
    } const cases[] = {
        {"no options: the initial tolerance", 0.0, fine},
        {"the initial tolerance", 0.05, fine},
        {"a coarser tolerance", 0.2, coarse},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.freeze > 0.0) {
            g_opt.m_obj = new Opt();
            static_cast<DblCell*>(g_opt.m_obj->TagM(Opt::e_FreezeErr).GetM())->Ini(c.freeze);
        }
        roof->Dirty();
        roof->Refresh();
        g_opt.ResetObj();
        EXPECT_EQ(roof->m_polys.m_pols.Length(), c.faces);
        EXPECT_TRUE(SolidCheck(roof->m_polys).IsClosedOriented());
    }
    roof->SetNode(nullptr);
}
