// The round driver end to end on folds between a flat face and a NURBS patch, and between two
// NURBS patches on a fold both face into. The face A lies in z = 0 (x in [0, 1], y in [0, 1]);
// the patch B rises from A's edge x = 1 at the angle a inside the fold. Every model is
// consistently oriented: the shared edge runs one way in A's loop and the other way in B's.
// A flat face's loop runs anticlockwise about its normal and a grid surface's about the
// opposite of its normal (dS/dv x dS/du), so of a flat face and a patch one faces into the
// fold and the other out of it. Fillet, chamfer and blend each pull both faces back from the
// edge and put one strip in their place; the setbacks and the strip follow from the ball of
// radius r (fillet) or the chord of length d (chamfer) across the fold, whichever way the
// faces face.

#include "SMeshDriveKit.h"
#include "mesh/smesh/RoundEdg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace drivekit;

namespace {

constexpr int kFillet = 0;
constexpr int kChamfer = 1;
constexpr int kBlend = 2;

std::string Where(V3 const& p) {
    return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
}

// The kinds of fold: A flat facing into the fold (+z) and B facing out of it; A flat facing
// out of it (-z) and B into it; A and B both NURBS patches facing into it.
enum Kind { FlatIn, FlatOut, NurbsIn };

// The fold: A, then B from the edge (1, y, 0) along w = (-cos a, 0, sin a), one unit wide.
struct Fold {
    Faces f;
    V3 w;
    int a10 = -1;
    int a11 = -1;

    Fold(double a, Kind kind) : w(-std::cos(a), 0, std::sin(a)) {
        int const a00 = f.Pnt(V3(0, 0, 0));
        a10 = f.Pnt(V3(1, 0, 0));
        int const a01 = f.Pnt(V3(0, 1, 0));
        a11 = f.Pnt(V3(1, 1, 0));
        int const b0 = f.Pnt(V3(1, 0, 0) + w);
        int const b1 = f.Pnt(V3(1, 1, 0) + w);
        switch (kind) {
        case FlatIn:
            f.Face({a00, a10, a11, a01});
            f.Patch({{b1, b0}, {a11, a10}});
            break;
        case FlatOut:
            f.Face({a00, a01, a11, a10});
            f.Patch({{b0, b1}, {a10, a11}});
            break;
        case NurbsIn:
            f.Patch({{a00, a10}, {a01, a11}});
            f.Patch({{b0, b1}, {a10, a11}});
            break;
        }
        f.Topo();
    }
    // The normal of B (kind given), the normal of A and the fold's inner bisector.
    static void Check(Fold& fold, Kind kind) {
        V3 const in = V3(-1, 0, 0) + fold.w; // between A's and B's directions from the edge
        V3 nA;
        V3 nB;
        BRay<double> r;
        Surf& A = *fold.f.polys.m_surfs[0];
        Surf& B = *fold.f.polys.m_surfs[1];
        if (A.IsNSurf()) {
            static_cast<NSurf&>(A).Nurbs().CalcRayNorm(r, 0.5, 0.5);
            nA = r.direction;
        } else {
            ASSERT_TRUE(A.CalcNorm(nA));
        }
        static_cast<NSurf&>(B).Nurbs().CalcRayNorm(r, 0.5, 0.5);
        nB = r.direction;
        EXPECT_EQ(nA.Dot(in) > 0, kind != FlatOut)
            << "A faces " << (kind != FlatOut ? "in" : "out");
        EXPECT_EQ(nB.Dot(in) > 0, kind != FlatIn) << "B faces " << (kind != FlatIn ? "in" : "out");
    }
};

// The setback on both faces of a rounding of value v across a fold of angle a: the ball's
// tangent distance, half the chord over the sine of half the angle, or the blend's distance.
double SMeshDriveMixedSetback(int mode, double v, double a) {
    if (mode == kFillet) return v / std::tan(a / 2);
    if (mode == kChamfer) return v / 2 / std::sin(a / 2);
    return v;
}

// The boundary samples of a surface, 33 a segment.
std::vector<V3> Samples(Surf& s) {
    std::vector<V3> out;
    for (BaseSegment<double> const* g : Boundary(s))
        for (int j = 0; j <= 32; ++j) out.push_back(At(*g, j / 32.0));
    return out;
}

struct Result {
    Surf* face = nullptr;  // what is left of A
    Surf* patch = nullptr; // what is left of B
    Surf* strip = nullptr;
};

// Sorts the output of a rounded fold: A's remainder lies in z = 0, B's remainder in B's plane;
// the strip is the third.
Result Sort(Build& run, Fold const& fold) {
    Result r;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k) {
        Surf* s = run.out.m_surfs[k];
        if (s == nullptr) continue;
        bool inA = true;
        bool inB = true;
        for (V3 const& p : Samples(*s)) {
            V3 const q = p - V3(1, p.y, 0);
            inA = inA && std::fabs(p.z) < 1e-9;
            inB = inB && std::fabs(q.x * fold.w.z - q.z * fold.w.x) < 1e-9;
        }
        (inA ? r.face : inB ? r.patch : r.strip) = s;
    }
    return r;
}

struct SMeshDriveMixedModeCase {
    char const* name;
    int mode;
};
SMeshDriveMixedModeCase const kSMeshDriveMixedModes[] = {
    {"fillet", kFillet}, {"chamfer", kChamfer}, {"blend", kBlend}};

void CheckRounded(Build& run, Fold const& fold, int mode, double v, double a) {
    double const s = SMeshDriveMixedSetback(mode, v, a);
    EXPECT_NE(run.mesh.sedgs[0]->roundEdg.m_obj, nullptr);
    ASSERT_EQ(run.out.m_surfs.Length(), 3);
    Result const r = Sort(run, fold);
    ASSERT_NE(r.face, nullptr);
    ASSERT_NE(r.patch, nullptr);
    ASSERT_NE(r.strip, nullptr);
    EXPECT_TRUE(r.patch->IsNSurf());
    // A pulled back by the setback.
    EXPECT_NEAR(BoxOf(*r.face).max.x, 1.0 - s, 1e-5);
    EXPECT_NEAR(Area(*r.face), 1.0 - s, 1e-5);
    // B pulled back by the setback along w (the blend measures arc length, here straight).
    double nearest = 1e300;
    for (V3 const& p : Samples(*r.patch))
        nearest = std::min(nearest, (p - V3(1, p.y, 0)).Dot(fold.w));
    EXPECT_NEAR(nearest, s, 1e-5);
    // The strip: a flat face for the chamfer, a patch else.
    EXPECT_EQ(r.strip->IsFSurf(), mode == kChamfer);
    std::vector<V3> const strip = Samples(*r.strip);
    if (mode == kChamfer) {
        // Its width across the fold is the chord, whose length is the chamfer distance.
        double width = 0.0;
        for (V3 const& p : strip)
            for (V3 const& q : strip) width = std::max(width, std::hypot(p.x - q.x, p.z - q.z));
        EXPECT_NEAR(width, v, 1e-5);
    }
    if (mode == kFillet) {
        // Every point of its border lies on the ball of radius v touching both faces: centre
        // (1 - s, y, v), v above A and the setback in from the edge. The strip's ends are
        // polynomial arcs, within a small part of the radius of the circle.
        for (V3 const& p : strip)
            EXPECT_NEAR(std::hypot(p.x - (1.0 - s), p.z - v), v, 2.5e-3 * v) << Where(p);
    }
    // Closed along the strip: open only at the sheet's outline.
    for (Open const& o : OpenBoundary(run.Model())) {
        V3 const q = o.at - V3(1, o.at.y, 0);
        bool const outline = std::fabs(o.at.x) < 1e-6 || std::fabs(o.at.y) < 1e-6 ||
                             std::fabs(o.at.y - 1.0) < 1e-6 || std::fabs(q.Dot(fold.w) - 1) < 1e-6;
        EXPECT_TRUE(outline) << "open at " << Where(o.at);
    }
}

} // namespace

// A flat face and a patch, each facing into the fold or out of it, every mode, on folds of a
// right angle, a sharper and a wider one. (The chamfer was not made on these: the flat face's
// normal was taken against the patch's, so its chord ran away from the flat face. With the
// flat face facing out of the fold, the fillet took the ball outside the fold, which touches
// the flat face's plane beyond the edge: its setbacks were r tan(a / 2), right only for a
// right angle.)
TEST(SMeshDriveMixed, FlatFaceAgainstNurbsPatchEveryMode) {
    double const v = 0.2;
    for (Kind const kind : {FlatIn, FlatOut})
        for (double const deg : {90.0, 60.0, 120.0}) {
            double const a = deg * std::numbers::pi / 180.0;
            for (SMeshDriveMixedModeCase const& m : kSMeshDriveMixedModes) {
                SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(deg) +
                             (kind == FlatIn ? ", flat face facing in" : ", flat face facing out"));
                Fold fold(a, kind);
                Fold::Check(fold, kind);
                Build run(fold.f, {{PickEdge(fold.f.polys, 0, fold.a10, fold.a11), v}});
                ASSERT_EQ(run.mesh.spols.Length(), 2);
                run.Round(m.mode);
                CheckRounded(run, fold, m.mode, v, a);
            }
        }
}

// Two patches both facing into the fold. (The fillet found the ball behind the patches, which
// stays the radius from the other patch only at the shared edge: a strip about
// sqrt(r * tolerance) wide.)
TEST(SMeshDriveMixed, NurbsPatchesOnAConcaveFoldEveryMode) {
    double const v = 0.2;
    for (double const deg : {90.0, 60.0, 120.0}) {
        double const a = deg * std::numbers::pi / 180.0;
        for (SMeshDriveMixedModeCase const& m : kSMeshDriveMixedModes) {
            SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(deg));
            Fold fold(a, NurbsIn);
            Fold::Check(fold, NurbsIn);
            Build run(fold.f, {{PickEdge(fold.f.polys, 0, fold.a10, fold.a11), v}});
            ASSERT_EQ(run.mesh.spols.Length(), 2);
            run.Round(m.mode);
            CheckRounded(run, fold, m.mode, v, a);
        }
    }
}
