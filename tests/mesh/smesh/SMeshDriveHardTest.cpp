// The drivers on the cases a modeller tries after the cube: a concave edge of an L-shaped block
// alone and with its convex neighbours, a plate with a hole (the rim and the outline of a face
// with a hole), different radii meeting at a corner, radii too large for their faces, and a
// closed chain of edges around a face offset on one side or both.

#include "SMeshDriveHardKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace hardkit;

namespace {

// The setback of a rounding of value r on a right-angled edge (convex or concave): the fillet's
// and the blend's tangent distance, or half the chamfer's chord across the two faces.
double Setback(int mode, double r) {
    return mode == kChamfer ? r / std::sqrt(2.0) : r;
}

struct ModeCase {
    char const* name;
    int mode;
};
ModeCase const kModes[] = {{"fillet", kFillet}, {"chamfer", kChamfer}, {"blend", kBlend}};

} // namespace

// ---- The L-shaped block ------------------------------------------------------------------------

// The concave edge alone: the step face (z = 1) and the wall (x = 1) are pulled back from the
// inner corner by the setback; the strip lies in the corner square and (fillet) at the radius
// from the axis (1 + r, y, 1 + r); the end caps gain the filled corner; the model is closed.
TEST(SMeshDriveHard, LBlockConcaveEdgeAlone) {
    double const r = 0.2;
    for (ModeCase const& m : kModes) {
        SCOPED_TRACE(m.name);
        double const d = Setback(m.mode, r);
        LBlock b;
        Build run(b, {{PickEdge(b.polys, Prism::Side(2), b.Front(3), b.Back(3)), r}});
        ASSERT_EQ(Selected(run).size(), 1u);
        run.Round(m.mode);
        ASSERT_NE(Selected(run).at(0)->roundEdg.m_obj, nullptr);
        ExpectFinite(run.out);
        ExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);

        std::vector<Surf*> step = FacesIn(run, 2, 1.0);
        std::vector<Surf*> wall = FacesIn(run, 0, 1.0);
        ASSERT_EQ(step.size(), 1u);
        ASSERT_EQ(wall.size(), 1u);
        EXPECT_NEAR(BoxOf(*step[0]).min.x, 1.0 + d, 1e-6);
        EXPECT_NEAR(BoxOf(*wall[0]).min.z, 1.0 + d, 1e-6);
        EXPECT_NEAR(Area(*step[0]), 1.0 - d, 1e-6);
        EXPECT_NEAR(Area(*wall[0]), 1.0 - d, 1e-6);

        std::vector<Surf*> strip = Inside(run, V3(1, 0, 1), V3(1 + d, 1, 1 + d), 1e-6);
        ASSERT_EQ(strip.size(), 1u);
        EXPECT_EQ(strip[0]->IsFSurf(), m.mode == kChamfer);
        if (m.mode == kFillet) {
            for (BaseSegment<double> const* g : Boundary(*strip[0]))
                for (int j = 0; j <= 16; ++j) {
                    V3 const p = At(*g, j / 16.0);
                    EXPECT_NEAR(std::hypot(p.x - 1 - r, p.z - 1 - r), r, 1e-3) << Where(p);
                }
        }
        // The caps gain the corner the rounding fills.
        double const gain = m.mode == kChamfer ? d * d / 2.0 : r * r * (1.0 - std::numbers::pi / 4);
        for (double y : {0.0, 1.0}) {
            std::vector<Surf*> cap = FacesIn(run, 1, y);
            ASSERT_EQ(cap.size(), 1u);
            if (m.mode != kBlend) {
                EXPECT_NEAR(Area(*cap[0]), 3.0 + gain, 1e-3);
            }
            EXPECT_GT(Area(*cap[0]), 3.0);
        }
    }
}

// The concave edge with the two convex edges parallel to it on either side (step/right face
// and wall/top face): three strips, the step face and the wall pulled back from both ends.
TEST(SMeshDriveHard, LBlockConcaveWithParallelConvexEdges) {
    double const r = 0.2;
    for (ModeCase const& m : kModes) {
        SCOPED_TRACE(m.name);
        double const d = Setback(m.mode, r);
        LBlock b;
        Build run(b, {{PickEdge(b.polys, Prism::Side(2), b.Front(3), b.Back(3)), r},
                      {PickEdge(b.polys, Prism::Side(2), b.Front(2), b.Back(2)), r},
                      {PickEdge(b.polys, Prism::Side(3), b.Front(4), b.Back(4)), r}});
        ASSERT_EQ(Selected(run).size(), 3u);
        run.Round(m.mode);
        for (int k = 0; k < 3; ++k) EXPECT_NE(Selected(run).at(k)->roundEdg.m_obj, nullptr);
        ExpectFinite(run.out);
        ExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
        // Eight faces and three strips.
        EXPECT_EQ(run.out.m_surfs.Length(), 11);
        EXPECT_EQ(CountKind(run, false), m.mode == kChamfer ? 0 : 3);

        std::vector<Surf*> step = FacesIn(run, 2, 1.0);
        std::vector<Surf*> wall = FacesIn(run, 0, 1.0);
        std::vector<Surf*> top = FacesIn(run, 2, 2.0);
        std::vector<Surf*> right = FacesIn(run, 0, 2.0);
        ASSERT_EQ(step.size(), 1u);
        ASSERT_EQ(wall.size(), 1u);
        ASSERT_EQ(top.size(), 1u);
        ASSERT_EQ(right.size(), 1u);
        EXPECT_NEAR(Area(*step[0]), 1.0 - 2 * d, 1e-6);
        EXPECT_NEAR(Area(*wall[0]), 1.0 - 2 * d, 1e-6);
        EXPECT_NEAR(Area(*top[0]), 1.0 - d, 1e-6);
        EXPECT_NEAR(Area(*right[0]), 1.0 - d, 1e-6);
        EXPECT_NEAR(BoxOf(*step[0]).min.x, 1.0 + d, 1e-6);
        EXPECT_NEAR(BoxOf(*step[0]).max.x, 2.0 - d, 1e-6);
        EXPECT_NEAR(BoxOf(*wall[0]).min.z, 1.0 + d, 1e-6);
        EXPECT_NEAR(BoxOf(*wall[0]).max.z, 2.0 - d, 1e-6);
        // The caps: the filled inner corner less the two cut outer corners.
        if (m.mode != kBlend) {
            double const gain =
                m.mode == kChamfer ? d * d / 2.0 : r * r * (1.0 - std::numbers::pi / 4);
            for (double y : {0.0, 1.0}) {
                std::vector<Surf*> cap = FacesIn(run, 1, y);
                ASSERT_EQ(cap.size(), 1u);
                EXPECT_NEAR(Area(*cap[0]), 3.0 - gain, 1e-3);
            }
        }
    }
}

// The concave edge with the two convex cap edges meeting it at the front (step/front and
// wall/front): one corner where a concave and two convex roundings meet.
TEST(SMeshDriveHard, LBlockConcaveMeetsConvexAtACorner) {
    double const r = 0.2;
    for (ModeCase const& m : kModes) {
        SCOPED_TRACE(m.name);
        LBlock b;
        Build run(b, {{PickEdge(b.polys, Prism::Side(2), b.Front(3), b.Back(3)), r},
                      {PickEdge(b.polys, 0, b.Front(2), b.Front(3)), r},
                      {PickEdge(b.polys, 0, b.Front(3), b.Front(4)), r}});
        ASSERT_EQ(Selected(run).size(), 3u);
        run.Round(m.mode);
        for (int k = 0; k < 3; ++k) EXPECT_NE(Selected(run).at(k)->roundEdg.m_obj, nullptr);
        ExpectFinite(run.out);
        ExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
        // The step face and the wall are pulled back from the concave edge and from the front.
        double const d = Setback(m.mode, r);
        std::vector<Surf*> step = FacesIn(run, 2, 1.0);
        std::vector<Surf*> wall = FacesIn(run, 0, 1.0);
        ASSERT_EQ(step.size(), 1u);
        ASSERT_EQ(wall.size(), 1u);
        EXPECT_NEAR(BoxOf(*step[0]).min.x, 1.0 + d, 1e-6);
        EXPECT_NEAR(BoxOf(*step[0]).min.y, d, 1e-6);
        EXPECT_NEAR(BoxOf(*wall[0]).min.z, 1.0 + d, 1e-6);
        EXPECT_NEAR(BoxOf(*wall[0]).min.y, d, 1e-6);
        // Eight faces, three strips and one corner piece.
        EXPECT_EQ(run.out.m_surfs.Length(), 12);
    }
}

// ---- The plate with a hole ---------------------------------------------------------------------

// The four top rim edges of the hole rounded: the top face's hole grows by the setback all
// round, the hole walls drop by it, and the model stays closed.
TEST(SMeshDriveHard, HoleRimRounded) {
    double const r = 0.2;
    for (ModeCase const& m : kModes) {
        SCOPED_TRACE(m.name);
        double const d = Setback(m.mode, r);
        HolePlate p;
        Picks picks;
        for (int k = 0; k < 4; ++k)
            picks.push_back(
                {PickAny(p.polys, 1, HolePlate::H(k, 1), HolePlate::H((k + 1) % 4, 1)), r});
        for (auto const& pk : picks) ASSERT_GE(pk.first.m_edg, 0);
        Build run(p, picks);
        ASSERT_EQ(Selected(run).size(), 4u);
        run.Round(m.mode);
        for (int k = 0; k < 4; ++k) EXPECT_NE(Selected(run).at(k)->roundEdg.m_obj, nullptr);
        ExpectFinite(run.out);
        ExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);

        std::vector<Surf*> top = FacesIn(run, 2, 1.0);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0]->IhCount(), 2);
        EXPECT_NEAR(Area(*top[0]), 9.0 - (1 + 2 * d) * (1 + 2 * d), 1e-6);
        std::vector<Surf*> bottom = FacesIn(run, 2, 0.0);
        ASSERT_EQ(bottom.size(), 1u);
        EXPECT_NEAR(Area(*bottom[0]), 8.0, 1e-6);
        // The hole walls stop at the setback below the top.
        for (auto [axis, at] :
             {std::pair{1, 1.0}, std::pair{0, 2.0}, std::pair{1, 2.0}, std::pair{0, 1.0}}) {
            std::vector<Surf*> w = FacesIn(run, axis, at);
            ASSERT_EQ(w.size(), 1u);
            EXPECT_NEAR(BoxOf(*w[0]).max.z, 1.0 - d, 1e-6);
            EXPECT_NEAR(BoxOf(*w[0]).min.z, 0.0, 1e-9);
        }
    }
}

// Offsetting the hole's rim edges in the top face: the top face's side of the closed chain
// and the hole walls' side are opposite, so in single mode one sign moves the top face (its hole
// grows, a ring with a hole fills the band) and the other the walls (each pulled down, a strip
// above it); double mode moves both. The plate stays tiled and closed.
TEST(SMeshDriveHard, HoleRimOffset) {
    double const d = 0.2;
    struct C {
        int mode;
        double sign;
    } const cases[] = {{0, 1.0}, {0, -1.0}, {1, 1.0}, {1, -1.0}};
    int topMoves = 0;
    int wallMoves = 0;
    for (C const& c : cases) {
        SCOPED_TRACE(c.mode * 10 + (c.sign > 0));
        HolePlate p;
        Picks picks;
        for (int k = 0; k < 4; ++k)
            picks.push_back({PickAny(p.polys, 1, HolePlate::H(k, 1), HolePlate::H((k + 1) % 4, 1)),
                             c.sign * d});
        Build run(p, picks);
        ASSERT_EQ(Selected(run).size(), 4u);
        run.Offset(c.mode);
        ExpectFinite(run.out);
        ExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
        // The pieces in the top plane still cover it; the walls still cover the hole's sides.
        EXPECT_NEAR(AreaOf(FacesIn(run, 2, 1.0)), 8.0, 1e-6);
        EXPECT_NEAR(AreaOf(FacesIn(run, 1, 1.0)) + AreaOf(FacesIn(run, 1, 2.0)) +
                        AreaOf(FacesIn(run, 0, 1.0)) + AreaOf(FacesIn(run, 0, 2.0)),
                    4.0, 1e-6);
        double total = 0.0;
        for (int k = 0; k < run.out.m_surfs.Length(); ++k) total += Area(*run.out.m_surfs[k]);
        double replacedArea = 0.0;
        for (int k = 0; k < run.replaced.Length(); ++k)
            replacedArea += Area(*p.polys.m_surfs[run.replaced[k]]);
        EXPECT_NEAR(total, replacedArea, 1e-6);

        // The top face moved: it and the ring both have a hole.
        std::vector<Surf*> top = FacesIn(run, 2, 1.0);
        bool const topMoved = top.size() == 2;
        if (topMoved) {
            Surf* big = Area(*top[0]) > Area(*top[1]) ? top[0] : top[1];
            Surf* ring = big == top[0] ? top[1] : top[0];
            EXPECT_EQ(big->IhCount(), 2);
            EXPECT_EQ(ring->IhCount(), 2);
            EXPECT_NEAR(Area(*big), 9.0 - (1 + 2 * d) * (1 + 2 * d), 1e-6);
            EXPECT_NEAR(Area(*ring), (1 + 2 * d) * (1 + 2 * d) - 1.0, 1e-6);
        } else {
            EXPECT_EQ(top.size(), 1u);
        }
        // The walls moved: each wall plane holds the pulled-down wall and the strip above it.
        int walls = 0;
        for (auto [axis, at] :
             {std::pair{1, 1.0}, std::pair{0, 2.0}, std::pair{1, 2.0}, std::pair{0, 1.0}})
            for (Surf* w : FacesIn(run, axis, at))
                if (std::fabs(BoxOf(*w).max.z - (1 - d)) < 1e-9 &&
                    std::fabs(Area(*w) - (1 - d)) < 1e-9)
                    ++walls;
        bool const wallsMoved = walls == 4;
        EXPECT_TRUE(walls == 0 || walls == 4) << walls;
        if (c.mode == 1) {
            EXPECT_TRUE(topMoved);
            EXPECT_TRUE(wallsMoved);
        } else {
            EXPECT_NE(topMoved, wallsMoved);
            topMoves += topMoved;
            wallMoves += wallsMoved;
        }
    }
    EXPECT_EQ(topMoves, 1);
    EXPECT_EQ(wallMoves, 1);
}

// Offsetting an outer edge of the face with the hole: the face is pulled back from it and
// keeps its hole.
TEST(SMeshDriveHard, OuterEdgeOfFaceWithHoleOffset) {
    double const d = 0.25;
    HolePlate p;
    Build run(p, {{PickAny(p.polys, 1, HolePlate::O(0, 1), HolePlate::O(1, 1)), d}});
    ASSERT_EQ(Selected(run).size(), 1u);
    run.Offset(1);
    ExpectFinite(run.out);
    ExpectClosed(run);
    EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
    std::vector<Surf*> top = FacesIn(run, 2, 1.0);
    EXPECT_NEAR(AreaOf(top), 8.0, 1e-6);
    Surf* big = nullptr;
    for (Surf* s : top)
        if (big == nullptr || Area(*s) > Area(*big)) big = s;
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->IhCount(), 2);
    EXPECT_NEAR(Area(*big), 3.0 * (3.0 - d) - 1.0, 1e-6);
    EXPECT_NEAR(BoxOf(*big).min.y, d, 1e-9);
    // The front wall is pulled back from the top by the other side.
    EXPECT_NEAR(AreaOf(FacesIn(run, 1, 0.0)), 3.0, 1e-6);
}

// Rounding an outer edge of the face with the hole: the face keeps its hole.
TEST(SMeshDriveHard, OuterEdgeOfFaceWithHoleRounded) {
    double const r = 0.25;
    for (ModeCase const& m : kModes) {
        SCOPED_TRACE(m.name);
        double const d = Setback(m.mode, r);
        HolePlate p;
        Build run(p, {{PickAny(p.polys, 1, HolePlate::O(0, 1), HolePlate::O(1, 1)), r}});
        run.Round(m.mode);
        ASSERT_NE(Selected(run).at(0)->roundEdg.m_obj, nullptr);
        ExpectFinite(run.out);
        ExpectClosed(run);
        std::vector<Surf*> top = FacesIn(run, 2, 1.0);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0]->IhCount(), 2);
        EXPECT_NEAR(Area(*top[0]), 3.0 * (3.0 - d) - 1.0, 1e-6);
    }
}

// ---- Radii at a corner; radii too large -----------------------------------------------------

// Three edges at the cube's corner 0 with three different radii: the faces are pulled back by
// each edge's own setback, one corner piece, closed.
TEST(SMeshDriveHard, DifferentRadiiAtACorner) {
    double const rx = 0.1; // edge along x: bottom / front
    double const ry = 0.2; // edge along y: bottom / left
    double const rz = 0.3; // edge along z: front / left
    for (ModeCase const& m : kModes) {
        SCOPED_TRACE(m.name);
        Cube c;
        Build run(c, {{PickEdge(c.polys, Cube::Front, 0, 1), rx},
                      {PickEdge(c.polys, Cube::Left, 0, 2), ry},
                      {PickEdge(c.polys, Cube::Front, 0, 4), rz}});
        run.Round(m.mode);
        for (int k = 0; k < 3; ++k) EXPECT_NE(Selected(run).at(k)->roundEdg.m_obj, nullptr);
        ExpectFinite(run.out);
        ExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
        EXPECT_EQ(run.out.m_surfs.Length(), 10);
        double const dx = Setback(m.mode, rx), dy = Setback(m.mode, ry), dz = Setback(m.mode, rz);
        Surf* bottom = FacesIn(run, 2, 0.0).at(0);
        Surf* front = FacesIn(run, 1, 0.0).at(0);
        Surf* left = FacesIn(run, 0, 0.0).at(0);
        EXPECT_NEAR(BoxOf(*bottom).min.y, dx, 1e-6);
        EXPECT_NEAR(BoxOf(*bottom).min.x, dy, 1e-6);
        EXPECT_NEAR(BoxOf(*front).min.z, dx, 1e-6);
        EXPECT_NEAR(BoxOf(*front).min.x, dz, 1e-6);
        EXPECT_NEAR(BoxOf(*left).min.z, dy, 1e-6);
        EXPECT_NEAR(BoxOf(*left).min.y, dz, 1e-6);
    }
}

// Radii too large for the faces: two parallel edges of the bottom face whose setbacks overlap,
// and one edge whose setback passes the far side. Nothing crashes, nothing is infinite.
TEST(SMeshDriveHard, RadiusTooLargeFailsCleanly) {
    struct C {
        char const* name;
        double r;
        bool twoEdges;
    } const cases[] = {{"overlapping setbacks", 0.6, true},
                       {"setbacks meeting", 0.5, true},
                       {"setback past the face", 1.5, false},
                       {"setback equal to the face", 1.0, false}};
    for (C const& c : cases)
        for (ModeCase const& m : kModes) {
            SCOPED_TRACE(std::string(c.name) + " " + m.name);
            Cube cube;
            Picks picks{{PickEdge(cube.polys, Cube::Front, 0, 1), c.r}};
            if (c.twoEdges) picks.push_back({PickEdge(cube.polys, Cube::Back, 2, 3), c.r});
            Build run(cube, picks);
            run.Round(m.mode);
            ExpectFinite(run.out);
            for (int k = 0; k < run.out.m_surfs.Length(); ++k)
                if (run.out.m_surfs[k] != nullptr) {
                    EXPECT_TRUE(std::isfinite(Area(*run.out.m_surfs[k])));
                }
        } // The concave edge of the L-shaped block with a setback wider than the step face.
    for (double r : {1.0, 1.2})
        for (ModeCase const& m : kModes) {
            SCOPED_TRACE(std::string("concave ") + std::to_string(r) + " " + m.name);
            LBlock b;
            Build run(b, {{PickEdge(b.polys, Prism::Side(2), b.Front(3), b.Back(3)), r}});
            run.Round(m.mode);
            ExpectFinite(run.out);
            for (int k = 0; k < run.out.m_surfs.Length(); ++k)
                if (run.out.m_surfs[k] != nullptr) {
                    EXPECT_TRUE(std::isfinite(Area(*run.out.m_surfs[k])));
                }
        }
}

// ---- A closed chain of edges around a face --------------------------------------------------

// The four top edges of a cube offset: double mode shrinks the top face to the inner square and
// pulls the sides down; single mode moves one side of the chain only.
TEST(SMeshDriveHard, TopFaceChainOffset) {
    double const d = 0.2;
    struct C {
        int mode;
        double sign;
    } const cases[] = {{0, 1.0}, {0, -1.0}, {1, 1.0}};
    int topMoved = 0, sidesMoved = 0;
    for (C const& c : cases) {
        SCOPED_TRACE(c.mode * 10 + (c.sign > 0));
        Cube cube;
        Picks picks;
        for (int e = 0; e < 4; ++e) picks.push_back({opolkit::Edge(Cube::Top, e), c.sign * d});
        Build run(cube, picks);
        ASSERT_EQ(Selected(run).size(), 4u);
        run.Offset(c.mode);
        ExpectFinite(run.out);
        ExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
        double total = 0.0;
        for (int k = 0; k < run.out.m_surfs.Length(); ++k) total += Area(*run.out.m_surfs[k]);
        EXPECT_NEAR(total, static_cast<double>(run.replaced.Length()), 1e-6);
        // The top plane still covered; the inner face at the offset or whole.
        EXPECT_NEAR(AreaOf(FacesIn(run, 2, 1.0)), 1.0, 1e-6);
        bool const top = !Inside(run, V3(d, d, 1), V3(1 - d, 1 - d, 1)).empty();
        // A side pulled down: a face of the front plane ending at 1 - d.
        bool side = false;
        for (Surf* s : FacesIn(run, 1, 0.0))
            side = side || (std::fabs(BoxOf(*s).max.z - (1 - d)) < 1e-9 && Area(*s) > 0.5);
        if (c.mode == 1) {
            EXPECT_TRUE(top);
            EXPECT_TRUE(side);
        } else { // one side of the chain only
            EXPECT_NE(top, side);
            topMoved += top;
            sidesMoved += side;
        }
        if (top) {
            std::vector<Surf*> inner = Inside(run, V3(d, d, 1), V3(1 - d, 1 - d, 1));
            ASSERT_EQ(inner.size(), 1u);
            EXPECT_NEAR(Area(*inner[0]), (1 - 2 * d) * (1 - 2 * d), 1e-6);
        }
    }
    EXPECT_EQ(topMoved, 1);
    EXPECT_EQ(sidesMoved, 1);
}

// The four top edges of a cube rounded: a chain with a corner of two rounded edges and one sharp
// edge at each top vertex.
TEST(SMeshDriveHard, TopFaceChainRounded) {
    double const r = 0.2;
    for (ModeCase const& m : kModes) {
        SCOPED_TRACE(m.name);
        double const d = Setback(m.mode, r);
        Cube cube;
        Picks picks;
        for (int e = 0; e < 4; ++e) picks.push_back({opolkit::Edge(Cube::Top, e), r});
        Build run(cube, picks);
        run.Round(m.mode);
        for (int k = 0; k < 4; ++k) EXPECT_NE(Selected(run).at(k)->roundEdg.m_obj, nullptr);
        ExpectFinite(run.out);
        ExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
        std::vector<Surf*> top = FacesIn(run, 2, 1.0);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_NEAR(Area(*top[0]), (1 - 2 * d) * (1 - 2 * d), 1e-3);
        for (auto [axis, at] :
             {std::pair{0, 0.0}, std::pair{0, 1.0}, std::pair{1, 0.0}, std::pair{1, 1.0}}) {
            std::vector<Surf*> s = FacesIn(run, axis, at);
            ASSERT_EQ(s.size(), 1u);
            EXPECT_NEAR(BoxOf(*s[0]).max.z, 1 - d, 1e-6);
        }
    }
}

namespace {

// The control points of a patch's side (anticlockwise sides: 0 v = 0, 1 u = last, 2 v = last,
// 3 u = 0), in the side's own order.
std::vector<int> SidePoints(NSurf& s, int side) {
    auto const& g = s.Nurbs().m_cp_grid;
    int const nu = g.m_count_u;
    int const nv = g.m_count_v;
    std::vector<int> out;
    if (side == 0 || side == 2)
        for (int i = 0; i < nu; ++i) out.push_back(g[i][side == 0 ? 0 : nv - 1].m_pnt);
    else
        for (int j = 0; j < nv; ++j) out.push_back(g[side == 1 ? nu - 1 : 0][j].m_pnt);
    return out;
}

// The rounded strips of the top chain (fillet or blend): the patches in the output.
std::vector<NSurf*> Strips(Build& run) {
    std::vector<NSurf*> out;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k)
        if (run.out.m_surfs[k] != nullptr && run.out.m_surfs[k]->IsNSurf())
            out.push_back(static_cast<NSurf*>(run.out.m_surfs[k]));
    return out;
}

} // namespace

// The concave edge offset: single mode moves one of its faces, double mode both; the faces
// still tile the block's planes and the model stays closed.
TEST(SMeshDriveHard, LBlockConcaveEdgeOffset) {
    double const d = 0.25;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        LBlock b;
        Build run(b, {{PickEdge(b.polys, Prism::Side(2), b.Front(3), b.Back(3)), d}});
        run.Offset(mode);
        ExpectFinite(run.out);
        ExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
        // Six faces replaced (the two faces at the edge, the caps, and the faces beyond the
        // step and the wall that the offset lines reach), one strip per moved side.
        EXPECT_EQ(run.out.m_surfs.Length(), mode == 0 ? 7 : 8);
        double total = 0.0;
        for (int k = 0; k < run.out.m_surfs.Length(); ++k) total += Area(*run.out.m_surfs[k]);
        double replacedArea = 0.0;
        for (int k = 0; k < run.replaced.Length(); ++k)
            replacedArea += Area(*b.polys.m_surfs[run.replaced[k]]);
        EXPECT_NEAR(total, replacedArea, 1e-6);
        EXPECT_NEAR(AreaOf(FacesIn(run, 2, 1.0)), 1.0, 1e-6);
        EXPECT_NEAR(AreaOf(FacesIn(run, 0, 1.0)), 1.0, 1e-6);
        int moved = 0;
        for (Surf* s : FacesIn(run, 2, 1.0))
            if (std::fabs(BoxOf(*s).min.x - (1 + d)) < 1e-9 && std::fabs(Area(*s) - (1 - d)) < 1e-9)
                ++moved;
        for (Surf* s : FacesIn(run, 0, 1.0))
            if (std::fabs(BoxOf(*s).min.z - (1 + d)) < 1e-9 && std::fabs(Area(*s) - (1 - d)) < 1e-9)
                ++moved;
        EXPECT_EQ(moved, mode == 0 ? 1 : 2);
    }
}

// The hole's four top rim edges (convex) and its four vertical edges (concave) rounded: at each
// top corner of the hole two convex roundings meet a concave one. Eight strips, four corner
// pieces, closed, the top face's hole grown by the setback.
TEST(SMeshDriveHard, HoleRimAndConcaveHoleEdgesRounded) {
    double const r = 0.2;
    for (ModeCase const& m : kModes) {
        SCOPED_TRACE(m.name);
        double const d = Setback(m.mode, r);
        HolePlate p;
        Picks picks;
        for (int k = 0; k < 4; ++k) {
            picks.push_back(
                {PickAny(p.polys, 1, HolePlate::H(k, 1), HolePlate::H((k + 1) % 4, 1)), r});
            picks.push_back({PickAny(p.polys, 6 + k, HolePlate::H(k, 0), HolePlate::H(k, 1)), r});
        }
        Build run(p, picks);
        ASSERT_EQ(Selected(run).size(), 8u);
        run.Round(m.mode);
        for (SEdg* e : Selected(run)) EXPECT_NE(e->roundEdg.m_obj, nullptr);
        ExpectFinite(run.out);
        ExpectClosed(run);
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
        EXPECT_EQ(run.out.m_surfs.Length(), 10 + 8 + 4);
        std::vector<Surf*> top = FacesIn(run, 2, 1.0);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_NEAR(Area(*top[0]), 9.0 - (1 + 2 * d) * (1 + 2 * d), 1e-6);
        // The bottom face's hole keeps its sides but gains the four corners the concave
        // roundings fill where they end on it.
        if (m.mode != kBlend) {
            double const gain =
                m.mode == kChamfer ? d * d / 2.0 : r * r * (1.0 - std::numbers::pi / 4);
            EXPECT_NEAR(AreaOf(FacesIn(run, 2, 0.0)), 8.0 + 4 * gain, 1e-3);
        }
        EXPECT_GT(AreaOf(FacesIn(run, 2, 0.0)), 8.0);
    }
}

// Where two rounded edges meet at a vertex with a sharp third edge, their end patches are
// welded: the control grids of the two strips share the stored points of their common seam.
TEST(SMeshDriveHard, TopChainStripsShareTheirSeamInTheGrid) {
    for (ModeCase const& m : {ModeCase{"fillet", kFillet}, ModeCase{"blend", kBlend}}) {
        SCOPED_TRACE(m.name);
        Cube cube;
        Picks picks;
        for (int e = 0; e < 4; ++e) picks.push_back({opolkit::Edge(Cube::Top, e), 0.2});
        Build run(cube, picks);
        run.Round(m.mode);
        std::vector<NSurf*> strips = Strips(run);
        ASSERT_EQ(strips.size(), 4u);
        // Every strip shares every control point of one of its side rows with another strip:
        // four seams, each shared by two strips. A strip turned to face out of the solid has
        // its sides among its other pair of edges, so all four are looked at.
        int seams = 0;
        for (size_t a = 0; a < strips.size(); ++a)
            for (size_t b = a + 1; b < strips.size(); ++b)
                for (int sa : {0, 1, 2, 3})
                    for (int sb : {0, 1, 2, 3}) {
                        std::vector<int> pa = SidePoints(*strips[a], sa);
                        std::vector<int> pb = SidePoints(*strips[b], sb);
                        std::sort(pa.begin(), pa.end());
                        std::sort(pb.begin(), pb.end());
                        if (pa == pb && !pa.empty() && pa.front() >= 0) ++seams;
                    }
        EXPECT_EQ(seams, 4);
    }
}

// Two rounded edges welded at a corner share their seam: the welded patches' boundary segments
// name the points of their rewritten grids, and no seam point is held twice. Fillet and blend
// only; chamfer strips are flat faces.
TEST(SMeshDriveHard, WeldedStripsKeepTheirEdgesInStep) {
    for (ModeCase const& m : {ModeCase{"fillet", kFillet}, ModeCase{"blend", kBlend}}) {
        SCOPED_TRACE(m.name);
        Cube cube;
        Picks picks;
        for (int e = 0; e < 4; ++e) picks.push_back({opolkit::Edge(Cube::Top, e), 0.2});
        Build run(cube, picks);
        run.Round(m.mode);
        // The boundary as drawn shares the seam points.
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
        // Every edge segment of a strip runs through its grid's side points.
        for (NSurf* s : Strips(run)) {
            ASSERT_EQ(s->IhCount(), 1);
            ASSERT_EQ(s->EdgCount(0), 4);
            for (int e = 0; e < 4; ++e) {
                BaseSegment<double> const* g = (*s)[0][e];
                ASSERT_NE(g, nullptr);
                std::vector<int> side = SidePoints(*s, e);
                std::vector<int> seg;
                for (int c = 0; c < g->Count(); ++c) seg.push_back(g->Pnt(c));
                std::sort(side.begin(), side.end());
                std::sort(seg.begin(), seg.end());
                EXPECT_EQ(seg, side) << "edge " << e;
            }
        }
    }
}

// A negative radius rounds nothing: the faces come back whole and closed.
TEST(SMeshDriveHard, NegativeRadiusLeavesTheEdgeSharp) {
    for (ModeCase const& m : kModes) {
        SCOPED_TRACE(m.name);
        Cube cube;
        Build run(cube, {{PickEdge(cube.polys, Cube::Front, 0, 1), -0.2}});
        run.Round(m.mode);
        EXPECT_EQ(Selected(run).at(0)->roundEdg.m_obj, nullptr);
        EXPECT_EQ(run.out.m_surfs.Length(), 6);
        for (int k = 0; k < run.out.m_surfs.Length(); ++k)
            EXPECT_NEAR(Area(*run.out.m_surfs[k]), 1.0, 1e-9);
        ExpectClosed(run);
    }
}

// A radius that is not a number or infinite rounds nothing, as a damaged offset value moves
// nothing: the faces come back whole and closed.
TEST(SMeshDriveHard, DamagedRadiusMovesNothing) {
    for (double r :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        for (ModeCase const& m : kModes) {
            SCOPED_TRACE(std::to_string(r) + " " + m.name);
            Cube cube;
            Build run(cube, {{PickEdge(cube.polys, Cube::Front, 0, 1), r}});
            run.Round(m.mode);
            EXPECT_EQ(Selected(run).at(0)->roundEdg.m_obj, nullptr);
            EXPECT_EQ(run.out.m_surfs.Length(), 6);
            for (int k = 0; k < run.out.m_surfs.Length(); ++k)
                EXPECT_NEAR(Area(*run.out.m_surfs[k]), 1.0, 1e-9);
            ExpectClosed(run);
        }
}
