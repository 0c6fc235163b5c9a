// The round driver end to end: edges of a cube rounded by fillet and chamfer, one edge and
// three edges meeting at a corner; zero radii; the rail container; the faces next to a
// rounded edge.

#include "SMeshDriveKit.h"
#include "mesh/smesh/OFlat.h"
#include "mesh/smesh/RoundEdg.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

using namespace drivekit;

namespace {

constexpr double kSMeshDriveRoundEps = 1e-7;
constexpr int kSMeshDriveRoundFillet = 0;
constexpr int kSMeshDriveRoundChamfer = 1;
constexpr int kSMeshDriveRoundBlend = 2;

// The setback of a rounding of value r on a right-angled cube edge: the fillet's (and the
// blend's) tangent distance, or half the chamfer's width across the two faces.
double SMeshDriveRoundSetback(int mode, double r) {
    return mode == kSMeshDriveRoundChamfer ? r / std::sqrt(2.0) : r;
}

std::string SMeshDriveRoundWhere(V3 const& p) {
    return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
}

void SMeshDriveRoundExpectClosed(Build& run) {
    for (Open const& o : OpenBoundary(run.Model()))
        ADD_FAILURE() << "open boundary at " << SMeshDriveRoundWhere(o.at);
}

// The output surfaces whose boundary box lies inside [lo, hi] (within eps).
std::vector<Surf*> SMeshDriveRoundInside(Build& run, V3 lo, V3 hi,
                                         double eps = kSMeshDriveRoundEps) {
    std::vector<Surf*> found;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k) {
        Surf* s = run.out.m_surfs[k];
        if (s == nullptr) continue;
        BBox<double> const b = BoxOf(*s);
        if (b.min.x > lo.x - eps && b.min.y > lo.y - eps && b.min.z > lo.z - eps &&
            b.max.x < hi.x + eps && b.max.y < hi.y + eps && b.max.z < hi.z + eps)
            found.push_back(s);
    }
    return found;
}

// The flat output face lying in the plane of a cube face (coordinate axis at value c).
Surf* FaceIn(Build& run, int axis, double c) {
    Surf* found = nullptr;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k) {
        Surf* s = run.out.m_surfs[k];
        if (s == nullptr || !s->IsFSurf()) continue;
        BBox<double> const b = BoxOf(*s);
        double const lo = axis == 0 ? b.min.x : axis == 1 ? b.min.y : b.min.z;
        double const hi = axis == 0 ? b.max.x : axis == 1 ? b.max.y : b.max.z;
        if (std::fabs(lo - c) < kSMeshDriveRoundEps && std::fabs(hi - c) < kSMeshDriveRoundEps) {
            EXPECT_EQ(found, nullptr) << "two faces in plane " << axis << " = " << c;
            found = s;
        }
    }
    return found;
}

int Count(Build& run, bool flat) {
    int n = 0;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k)
        if (run.out.m_surfs[k] != nullptr && run.out.m_surfs[k]->IsFSurf() == flat) ++n;
    return n;
}

// The cut-off corner of a cube face next to one rounded edge end: a fillet removes the square
// of the setback less the quarter disc, a chamfer the triangle.
double CornerLoss(int mode, double d) {
    return mode == kSMeshDriveRoundChamfer ? d * d / 2.0 : d * d * (1.0 - std::numbers::pi / 4.0);
}

struct SMeshDriveRoundModeCase {
    char const* name;
    int mode;
};
SMeshDriveRoundModeCase const kSMeshDriveRoundModes[] = {{"fillet", kSMeshDriveRoundFillet},
                                                         {"chamfer", kSMeshDriveRoundChamfer},
                                                         {"blend", kSMeshDriveRoundBlend}};

} // namespace

// One rounded edge of a cube, between the bottom (z = 0) and the front (y = 0): both faces
// pulled back by the setback, one rounded strip between them, the end faces' corners cut by
// the strip's ends, and the whole closed.
TEST(SMeshDriveRound, OneCubeEdge) {
    double const r = 0.2;
    for (SMeshDriveRoundModeCase const& m : kSMeshDriveRoundModes) {
        SCOPED_TRACE(m.name);
        double const d = SMeshDriveRoundSetback(m.mode, r);
        Cube c;
        Build run(c, {{PickEdge(c.polys, Cube::Front, 0, 1), r}});
        ASSERT_EQ(run.mesh.spols.Length(), 6);
        run.Round(m.mode);

        SEdg* e = run.mesh.sedgs[0];
        ASSERT_TRUE(e->selected);
        EXPECT_NE(e->roundEdg.m_obj, nullptr);

        // Six faces and one strip: a NURBS patch (fillet, blend) or a flat four-sided face
        // (chamfer).
        EXPECT_EQ(run.out.m_surfs.Length(), 7);
        EXPECT_EQ(Count(run, false), m.mode == kSMeshDriveRoundChamfer ? 0 : 1);

        // The faces at the edge keep only their pulled-back part.
        Surf* bottom = FaceIn(run, 2, 0.0);
        Surf* front = FaceIn(run, 1, 0.0);
        ASSERT_NE(bottom, nullptr);
        ASSERT_NE(front, nullptr);
        EXPECT_NEAR(BoxOf(*bottom).min.y, d, 1e-6);
        EXPECT_NEAR(BoxOf(*front).min.z, d, 1e-6);
        EXPECT_NEAR(Area(*bottom), 1.0 - d, 1e-6);
        EXPECT_NEAR(Area(*front), 1.0 - d, 1e-6);
        // The end faces lose their corner at the edge; the far faces stay whole.
        for (double x : {0.0, 1.0}) {
            Surf* end = FaceIn(run, 0, x);
            ASSERT_NE(end, nullptr);
            EXPECT_NEAR(Area(*end), 1.0 - CornerLoss(m.mode, d), 1e-3);
        }
        for (auto [axis, at] : {std::pair{2, 1.0}, std::pair{1, 1.0}}) {
            Surf* far = FaceIn(run, axis, at);
            ASSERT_NE(far, nullptr);
            EXPECT_NEAR(Area(*far), 1.0, 1e-6);
        }
        // Nothing else lies in the strip that the rounding replaces.
        std::vector<Surf*> strip = SMeshDriveRoundInside(run, V3(0, 0, 0), V3(1, d, d));
        ASSERT_EQ(strip.size(), 1u);
        EXPECT_EQ(strip[0]->IsFSurf(), m.mode == kSMeshDriveRoundChamfer);
        SMeshDriveRoundExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
    }
}

// Three rounded edges meeting at the cube's corner 0: one corner piece there (a patch for a
// fillet, a flat triangle for a chamfer), never one per edge.
TEST(SMeshDriveRound, ThreeEdgesAtOneCorner) {
    double const r = 0.2;
    for (SMeshDriveRoundModeCase const& m : kSMeshDriveRoundModes) {
        SCOPED_TRACE(m.name);
        double const d = SMeshDriveRoundSetback(m.mode, r);
        Cube c;
        Build run(c, {{PickEdge(c.polys, Cube::Front, 0, 1), r},
                      {PickEdge(c.polys, Cube::Left, 0, 2), r},
                      {PickEdge(c.polys, Cube::Front, 0, 4), r}});
        ASSERT_EQ(run.mesh.spols.Length(), 6);
        run.Round(m.mode);
        for (int k = 0; k < 3; ++k) EXPECT_NE(run.mesh.sedgs[k]->roundEdg.m_obj, nullptr);

        // Six faces, three strips, one corner piece.
        EXPECT_EQ(run.out.m_surfs.Length(), 10);
        std::vector<Surf*> corner = SMeshDriveRoundInside(run, V3(0, 0, 0), V3(d, d, d));
        ASSERT_EQ(corner.size(), 1u);
        if (m.mode == kSMeshDriveRoundChamfer) {
            EXPECT_TRUE(corner[0]->IsFSurf());
            EXPECT_EQ(corner[0]->EdgCount(0), 3);
        } else {
            EXPECT_TRUE(corner[0]->IsNSurf());
        }
        // The three faces at the corner keep a square less a strip along two sides.
        for (int axis = 0; axis < 3; ++axis) {
            Surf* f = FaceIn(run, axis, 0.0);
            ASSERT_NE(f, nullptr);
            EXPECT_NEAR(Area(*f), (1.0 - d) * (1.0 - d), 1e-3);
        }
        SMeshDriveRoundExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
        // The corner links of the points went with the corners.
        for (int k = 0; k < run.mesh.spols.Length(); ++k)
            for (int i = 0; i < run.mesh.spols[k]->pnts[0]->Length(); ++i)
                EXPECT_EQ((*run.mesh.spols[k]->pnts[0])[i]->corner.GetObj(), nullptr);
    }
}

// A zero radius on one of two selected edges: no rounding and no corner for it, but its faces
// are divided and drawn all the same.
TEST(SMeshDriveRound, ZeroRadiusEdgeIsNotRounded) {
    double const r = 0.2;
    Cube c;
    Build run(
        c, {{PickEdge(c.polys, Cube::Front, 0, 1), r}, {PickEdge(c.polys, Cube::Back, 6, 7), 0.0}});
    ASSERT_EQ(run.mesh.sedgs[1]->selected, true);
    run.Round(kSMeshDriveRoundFillet);
    EXPECT_NE(run.mesh.sedgs[0]->roundEdg.m_obj, nullptr);
    EXPECT_EQ(run.mesh.sedgs[1]->roundEdg.m_obj, nullptr);
    // The six faces and the one strip; the top and back faces meet along their old edge.
    EXPECT_EQ(run.out.m_surfs.Length(), 7);
    EXPECT_EQ(Count(run, false), 1);
    Surf* top = FaceIn(run, 2, 1.0);
    Surf* back = FaceIn(run, 1, 1.0);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(Area(*top), 1.0, 1e-6);
    EXPECT_NEAR(Area(*back), 1.0, 1e-6);
    EXPECT_NEAR(BoxOf(*top).max.y, 1.0, 1e-9);
    SMeshDriveRoundExpectClosed(run);
}

TEST(SMeshDriveRound, AllRadiiZeroGiveTheFacesBack) {
    Cube c;
    Build run(c, {{PickEdge(c.polys, Cube::Front, 0, 1), 0.0}});
    run.Round(kSMeshDriveRoundFillet);
    EXPECT_EQ(run.mesh.sedgs[0]->roundEdg.m_obj, nullptr);
    EXPECT_EQ(run.out.m_surfs.Length(), 6);
    EXPECT_EQ(Count(run, false), 0);
    for (int k = 0; k < run.out.m_surfs.Length(); ++k)
        EXPECT_NEAR(Area(*run.out.m_surfs[k]), 1.0, 1e-6);
    SMeshDriveRoundExpectClosed(run);
}

TEST(SMeshDriveRound, RailsAreEmptiedWhateverTheyHeld) {
    for (double r : {0.0, 0.2}) {
        SCOPED_TRACE(r);
        Cube c;
        Build run(c, {{PickEdge(c.polys, Cube::Front, 0, 1), r}});
        Container<NurbsSegment<double>> rails;
        for (int k = 0; k < 3; ++k)
            rails.m_items = MoveItemToCont(rails.m_items, rails.m_count, rails.m_capacity,
                                           new NurbsSegment<double>(V3(0, 0, k), V3(1, 0, k)), 2);
        run.Round(kSMeshDriveRoundFillet, rails);
        EXPECT_EQ(rails.Length(), 0);
    }
}

TEST(SMeshDriveRound, WithoutSourceSetOnlyEmptiesTheRails) {
    MemElements elems;
    Polys out(elems);
    SMesh mesh;
    Container<NurbsSegment<double>> rails;
    rails.m_items = MoveItemToCont(rails.m_items, rails.m_count, rails.m_capacity,
                                   new NurbsSegment<double>(V3(0, 0, 0), V3(1, 0, 0)), 2);
    ec_RoundMode const mode(0);
    mesh.Round(out, mode, rails, 1e-6);
    EXPECT_EQ(rails.Length(), 0);
    EXPECT_EQ(out.m_surfs.Length(), 0);
}

// A flat face next to a rounded edge gives only its pulled-back face: the offset polygon's
// side strips are dropped before drawing.
TEST(SMeshDriveRound, FlatFacesLoseTheirSideStrips) {
    Cube c;
    Build run(c, {{PickEdge(c.polys, Cube::Front, 0, 1), 0.2}});
    run.Round(kSMeshDriveRoundChamfer);
    for (int k = 0; k < run.mesh.spols.Length(); ++k) {
        auto* flat = dynamic_cast<OFlat*>(run.mesh.spols[k]->opol.m_obj);
        ASSERT_NE(flat, nullptr);
        EXPECT_EQ(flat->sideCurs.Length(), 0);
    }
}

// Every edge of a cube rounded: six pulled-back faces, twelve strips and one corner piece at
// each of the eight vertices, all closed.
TEST(SMeshDriveRound, AllTwelveCubeEdges) {
    double const r = 0.15;
    for (SMeshDriveRoundModeCase const& m : kSMeshDriveRoundModes) {
        SCOPED_TRACE(m.name);
        double const d = SMeshDriveRoundSetback(m.mode, r);
        Cube c;
        Picks picks;
        for (int f = 0; f < 6; ++f)
            for (int e = 0; e < 4; ++e) picks.push_back({opolkit::Edge(f, e), r});
        // Every edge is picked twice, once from each face: the second pick is not taken.
        Build run(c, picks);
        ASSERT_EQ(run.mesh.sedgs.Length(), 12);
        EXPECT_EQ(run.params.Length(), 24);
        run.Round(m.mode);
        EXPECT_EQ(run.out.m_surfs.Length(), 6 + 12 + 8);
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y)
                for (int z = 0; z < 2; ++z) {
                    V3 const lo(x == 0 ? 0.0 : 1.0 - d, y == 0 ? 0.0 : 1.0 - d,
                                z == 0 ? 0.0 : 1.0 - d);
                    EXPECT_EQ(SMeshDriveRoundInside(run, lo, lo + V3(d, d, d)).size(), 1u)
                        << "corner " << x << y << z;
                }
        for (int axis = 0; axis < 3; ++axis)
            for (double at : {0.0, 1.0}) {
                Surf* f = FaceIn(run, axis, at);
                ASSERT_NE(f, nullptr);
                EXPECT_NEAR(Area(*f), (1.0 - 2.0 * d) * (1.0 - 2.0 * d), 1e-6);
            }
        SMeshDriveRoundExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
    }
}

// Four rounded edges meeting at the apex of a square pyramid: one four-sided corner piece.
TEST(SMeshDriveRound, FourEdgesAtAnApex) {
    for (SMeshDriveRoundModeCase const& m : kSMeshDriveRoundModes) {
        SCOPED_TRACE(m.name);
        Faces p;
        p.Pnt(V3(0, 0, 0));
        p.Pnt(V3(1, 0, 0));
        p.Pnt(V3(1, 1, 0));
        p.Pnt(V3(0, 1, 0));
        p.Pnt(V3(0.5, 0.5, 0.7));
        p.Face({0, 3, 2, 1});
        for (int k = 0; k < 4; ++k) p.Face({k, (k + 1) % 4, 4});
        p.Topo();
        Picks picks;
        for (int k = 0; k < 4; ++k)
            picks.push_back({PickEdge(p.polys, 1 + k, (k + 1) % 4, 4), 0.1});
        Build run(p, picks);
        ASSERT_EQ(run.mesh.spols.Length(), 5);
        run.Round(m.mode);
        // Five faces, four strips, one piece at the apex; the base corners are cut by the
        // strips' ends.
        EXPECT_EQ(run.out.m_surfs.Length(), 10);
        std::vector<Surf*> apex = SMeshDriveRoundInside(run, V3(0.3, 0.3, 0.4), V3(0.7, 0.7, 0.7));
        ASSERT_EQ(apex.size(), 1u);
        if (m.mode == kSMeshDriveRoundChamfer) {
            EXPECT_TRUE(apex[0]->IsFSurf());
            EXPECT_EQ(apex[0]->EdgCount(0), 4);
        } else {
            EXPECT_TRUE(apex[0]->IsNSurf());
        }
        SMeshDriveRoundExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
    }
}

// Two NURBS patches folded at a right angle along x = 1, z = 0 (a convex edge for their
// normals, which a grid surface takes as Sv x Su): the bottom patch A (u along x, v along y,
// normal -z) over [0, 1] x [0, 1] and the side patch B (u down from z = 1, v along -y, normal
// +x). Rounding their shared edge divides both at the setback, drops the sub-patches along the
// edge, and puts the rounded strip in their place.
TEST(SMeshDriveRound, FoldedNurbsPatches) {
    double const r = 0.2;
    for (SMeshDriveRoundModeCase const& m : kSMeshDriveRoundModes) {
        SCOPED_TRACE(m.name);
        Faces f;
        int const a00 = f.Pnt(V3(0, 0, 0));
        int const a10 = f.Pnt(V3(1, 0, 0));
        int const a01 = f.Pnt(V3(0, 1, 0));
        int const a11 = f.Pnt(V3(1, 1, 0));
        int const b0 = f.Pnt(V3(1, 0, 1));
        int const b1 = f.Pnt(V3(1, 1, 1));
        f.Patch({{a00, a01}, {a10, a11}});
        f.Patch({{b1, b0}, {a11, a10}});
        f.Topo();
        Build run(f, {{PickEdge(f.polys, 0, a10, a11), r}});
        ASSERT_EQ(run.mesh.spols.Length(), 2);
        SEdg* e = run.mesh.sedgs[0];
        ASSERT_NE(e->startPnt.GetObj(), nullptr);
        ASSERT_NE(e->endPnt.GetObj(), nullptr);
        run.Round(m.mode);
        EXPECT_NE(e->roundEdg.m_obj, nullptr);

        // What is left of each patch, and the strip: a patch, or a flat face for a straight
        // chamfer.
        ASSERT_EQ(run.out.m_surfs.Length(), 3);
        double const d = SMeshDriveRoundSetback(m.mode, r);
        // The NURBS setbacks are solved to the tolerance.
        double const eps = 1e-5;
        std::vector<Surf*> bottom = SMeshDriveRoundInside(run, V3(0, 0, 0), V3(1.0 - d, 1, 0), eps);
        std::vector<Surf*> side = SMeshDriveRoundInside(run, V3(1, 0, d), V3(1, 1, 1), eps);
        std::vector<Surf*> strip = SMeshDriveRoundInside(run, V3(1.0 - d, 0, 0), V3(1, 1, d), eps);
        ASSERT_EQ(bottom.size(), 1u);
        ASSERT_EQ(side.size(), 1u);
        ASSERT_EQ(strip.size(), 1u);
        EXPECT_TRUE(bottom[0]->IsNSurf());
        EXPECT_TRUE(side[0]->IsNSurf());
        EXPECT_EQ(strip[0]->IsFSurf(), m.mode == kSMeshDriveRoundChamfer);
        EXPECT_NEAR(BoxOf(*bottom[0]).max.x, 1.0 - d, 1e-5);
        EXPECT_NEAR(BoxOf(*side[0]).min.z, d, 1e-5);
        // Closed along the strip; open only at the sheet's outline (the strip's ends lie on
        // y = 0 and y = 1, where no corner closes a border vertex).
        for (Open const& o : OpenBoundary(run.Model())) {
            bool const outline = std::fabs(o.at.x) < 1e-6 || std::fabs(o.at.y) < 1e-6 ||
                                 std::fabs(o.at.y - 1.0) < 1e-6 || std::fabs(o.at.z - 1.0) < 1e-6;
            EXPECT_TRUE(outline) << "open at " << SMeshDriveRoundWhere(o.at);
        }
    }
}

// A flat face A in z = 0 (loop anticlockwise about +z) folded at x = 1 against the NURBS patch
// B of the test above, whose loop runs the other way along the shared edge: fillet and blend
// put a strip between the pulled-back face and the remaining sub-patch.
TEST(SMeshDriveRound, FlatFaceFoldedAgainstNurbsPatch) {
    double const r = 0.2;
    for (SMeshDriveRoundModeCase const& m :
         {SMeshDriveRoundModeCase{"fillet", kSMeshDriveRoundFillet},
          SMeshDriveRoundModeCase{"blend", kSMeshDriveRoundBlend}}) {
        SCOPED_TRACE(m.name);
        Faces f;
        int const a00 = f.Pnt(V3(0, 0, 0));
        int const a10 = f.Pnt(V3(1, 0, 0));
        int const a01 = f.Pnt(V3(0, 1, 0));
        int const a11 = f.Pnt(V3(1, 1, 0));
        int const b0 = f.Pnt(V3(1, 0, 1));
        int const b1 = f.Pnt(V3(1, 1, 1));
        f.Face({a00, a10, a11, a01});
        f.Patch({{b1, b0}, {a11, a10}});
        f.Topo();
        Build run(f, {{PickEdge(f.polys, 0, a10, a11), r}});
        ASSERT_EQ(run.mesh.spols.Length(), 2);
        run.Round(m.mode);
        EXPECT_NE(run.mesh.sedgs[0]->roundEdg.m_obj, nullptr);

        ASSERT_EQ(run.out.m_surfs.Length(), 3);
        double const eps = 1e-5;
        std::vector<Surf*> face = SMeshDriveRoundInside(run, V3(0, 0, 0), V3(1.0 - r, 1, 0), eps);
        std::vector<Surf*> side = SMeshDriveRoundInside(run, V3(1, 0, r), V3(1, 1, 1), eps);
        std::vector<Surf*> strip = SMeshDriveRoundInside(run, V3(1.0 - r, 0, 0), V3(1, 1, r), eps);
        ASSERT_EQ(face.size(), 1u);
        ASSERT_EQ(side.size(), 1u);
        ASSERT_EQ(strip.size(), 1u);
        EXPECT_TRUE(face[0]->IsFSurf());
        EXPECT_NEAR(Area(*face[0]), 1.0 - r, 1e-5);
        EXPECT_TRUE(side[0]->IsNSurf());
        EXPECT_TRUE(strip[0]->IsNSurf());
        for (Open const& o : OpenBoundary(run.Model())) {
            bool const outline = std::fabs(o.at.x) < 1e-6 || std::fabs(o.at.y) < 1e-6 ||
                                 std::fabs(o.at.y - 1.0) < 1e-6 || std::fabs(o.at.z - 1.0) < 1e-6;
            EXPECT_TRUE(outline) << "open at " << SMeshDriveRoundWhere(o.at);
        }
    }
}
