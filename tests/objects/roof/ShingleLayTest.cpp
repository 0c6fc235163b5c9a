// Shingles laid over roof faces: rows and columns with the preset's overlaps, clipped by the
// roof volume, checked by positions, counts, coverage and the outline they may not leave.

#include "ShingleKit.h"

#include "mesh/boolean/CVolumes.h"
#include "objects/roof/ShingleEdge.h"
#include "objects/roof/ShingleFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace shinglekit;

namespace {

constexpr double kEps = 1e-6;

// The faces of Gable(w, d, h): front rises from y = 0, back from y = d.
FaceAxes GableFront(double d, double h) {
    V3 const b = V3(0, d / 2, h).Unit();
    return {V3(0, 0, 0), V3(1, 0, 0), b, V3(0, -h, d / 2).Unit()};
}
FaceAxes GableBack(double d, double h) {
    V3 const b = V3(0, -d / 2, h).Unit();
    return {V3(0, d, 0), V3(1, 0, 0), b, V3(0, h, d / 2).Unit()};
}

// The polygons of out whose middle lies on the front (y below d / 2) or the back.
std::vector<int> PolsOnSide(Polys const& out, double d, bool front) {
    std::vector<int> r;
    for (int i = 0; i < out.m_pols.Length(); ++i) {
        Pol const* q = out.m_pols[i];
        if (q == nullptr || q->Length() == 0) continue;
        V3 m(0, 0, 0);
        for (int k = 0; k < q->Length(); ++k) m += q->Pos(k);
        if ((m.y / q->Length() < d / 2) == front) r.push_back(i);
    }
    return r;
}

struct Extent {
    V3 lo{1e300, 1e300, 1e300};
    V3 hi{-1e300, -1e300, -1e300};
    void Add(V3 const& p) {
        lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
};

Extent LocalExtent(Polys const& out, FaceAxes const& f, std::vector<int> const& pols) {
    Extent e;
    for (int i : pols)
        for (int k = 0; k < out.m_pols[i]->Length(); ++k) e.Add(f.Local(out.m_pols[i]->Pos(k)));
    return e;
}

// The 4 x 4 gable at 45 degrees with 0.3 x 0.4 pieces overlapping 0.05 across and 0.1 up.
Shape3D* LayGable(ShingleRun& r, bool splitFrontEave = false) {
    r.Gable(4, 4, 2, splitFrontEave);
    Shape3D* s = r.Shape(e_PartShingle, V3(0.3, 0.4, 0.02));
    r.shapes.Take(s);
    r.Val(e_ValOverlayX) = 0.05;
    r.Val(e_ValOverlayY) = 0.1;
    return s;
}

} // namespace

// ---- Layouts ------------------------------------------------------------------------------------

TEST(ShingleLayout, ColumnsFitBetweenTheEndPiecesOrRunPastTheWidth) {
    struct Case {
        char const* name;
        ShingleColumnInput in;
        int count;
        bool endsAtWidth; // the last piece ends exactly at the width
        bool overlapKept; // the overlap in use is the preset's
    };
    auto input = [](double w, bool left, bool right, bool scaling, double drift) {
        ShingleColumnInput in;
        in.width = w;
        in.shingle = 0.3;
        in.left = 0.35;
        in.right = 0.4;
        in.overlap = 0.05;
        in.drift = drift;
        in.hasLeft = left;
        in.hasRight = right;
        in.scaling = scaling;
        return in;
    };
    // Both ends, refitted: n = ceil((4.4 - 0.75 + 0.05) / 0.25) = 15 regular pieces.
    Case const cases[] = {
        {"both ends, overlap refitted", input(4.4, true, true, false, 0.0), 17, true, false},
        {"both ends, scaled", input(4.4, true, true, true, 0.0), 17, true, true},
        {"left end only", input(4.4, true, false, false, 0.0), 18, false, true},
        {"right end only", input(4.4, false, true, false, 0.0), 19, true, true},
        {"no ends", input(4.4, false, false, false, 0.0), 18, false, true},
        {"drift adds a column left of the face", input(4.4, true, true, false, 0.5), 19, false,
         true},
        {"narrower than its end pieces", input(0.5, true, true, false, 0.0), 2, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ShingleColumns const cols = ShingleColumnLayout(c.in);
        ASSERT_EQ(cols.x.Length(), c.count);
        if (c.overlapKept) {
            EXPECT_DOUBLE_EQ(cols.o, c.in.overlap);
        }
        bool const right = c.in.hasRight && c.in.drift == 0.0;
        double const lastWidth = (right ? c.in.right : c.in.shingle) * cols.sx;
        if (c.endsAtWidth) {
            EXPECT_NEAR(cols.x[c.count - 1] + lastWidth, c.in.width, kEps);
        }
        // Neighbours overlap by the overlap in use, and the row covers [0, width].
        bool const left = c.in.hasLeft && c.in.drift == 0.0;
        for (int k = 0; k + 1 < c.count; ++k) {
            double const w = (k == 0 && left ? c.in.left : c.in.shingle) * cols.sx;
            if (c.in.drift == 0.0 || k > 0) {
                EXPECT_NEAR(cols.x[k] + w - cols.x[k + 1], cols.o, kEps);
            }
        }
        EXPECT_LE(cols.x[0], kEps);
        EXPECT_GE(cols.x[c.count - 1] + lastWidth, c.in.width - kEps);
    }
    // Without a pitch the layout is empty rather than endless.
    ShingleColumnInput bad = input(4.4, false, false, false, 0.0);
    bad.overlap = 0.3;
    EXPECT_EQ(ShingleColumnLayout(bad).x.Length(), 0);
    bad = input(4.4, true, true, false, 0.0);
    bad.overlap = 0.31;
    EXPECT_EQ(ShingleColumnLayout(bad).x.Length(), 0);
}

TEST(ShingleLayout, RowsEndAtTheHeightUnlessTheOverlapIsFixed) {
    double const H = 3.1284, hs = 0.4, oy = 0.1;
    ShingleRows const fit = ShingleRowLayout(H, hs, oy, false, false);
    ASSERT_EQ(fit.y.Length(), 11); // ceil((3.1284 - 0.1) / 0.3)
    EXPECT_NEAR(fit.y[10] + hs, H, kEps);
    EXPECT_GT(fit.oy, oy);
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(fit.y[k] + hs - fit.y[k + 1], fit.oy, kEps);

    ShingleRows const fixed = ShingleRowLayout(H, hs, oy, false, true);
    ASSERT_EQ(fixed.y.Length(), 11);
    EXPECT_DOUBLE_EQ(fixed.oy, oy);
    EXPECT_GT(fixed.y[10] + hs, H); // the last row is clipped at the top

    ShingleRows const scaled = ShingleRowLayout(H, hs, oy, true, false);
    ASSERT_EQ(scaled.y.Length(), 11);
    EXPECT_NEAR(scaled.y[10] + hs * scaled.sy, H, kEps);
    EXPECT_DOUBLE_EQ(scaled.oy, oy);

    EXPECT_EQ(ShingleRowLayout(H, hs, hs, false, false).y.Length(), 0);
    EXPECT_EQ(ShingleRowLayout(0.0, hs, oy, false, false).y.Length(), 0);
    ShingleRows const one = ShingleRowLayout(0.3, hs, oy, false, false);
    ASSERT_EQ(one.y.Length(), 1);
    EXPECT_TRUE(std::isfinite(one.oy));
}

// ---- Faces --------------------------------------------------------------------------------------

TEST(ShingleFaces, GableFacesAreCoveredInRowsClippedToTheOverhangs) {
    ShingleRun r;
    double const w = 4, d = 4, h = 2;
    LayGable(r);
    r.Val(e_ValOverhangX) = 0.2;
    r.Val(e_ValOverhangY) = 0.3;
    r.Build();
    double const L = std::hypot(d / 2, h);
    // Columns: 0, 0.25, ... below 4.4; rows: ceil((L + 0.3 - 0.1) / 0.3) on each face.
    int const cols = 18, rows = int(std::ceil((L + 0.3 - 0.1) / 0.3));
    // The first and last columns count as left and right pieces (both edges are borders), laid
    // with the regular shape since no end shapes are set.
    EXPECT_EQ(r.stat.m_counts[e_PartShingle], 2 * (cols - 2) * rows);
    EXPECT_EQ(r.stat.m_counts[e_PartLeft], 2 * rows);
    EXPECT_EQ(r.stat.m_counts[e_PartRight], 2 * rows);
    EXPECT_GT(r.stat.m_cutCounts[e_PartShingle], 0);
    ASSERT_EQ(r.stat.m_areas.Length(), 2);
    EXPECT_NEAR(r.stat.m_areas[0], w * L, 1e-9);
    EXPECT_NEAR(r.stat.m_slopes[0], std::atan2(h, d / 2), 1e-9);

    for (bool front : {true, false}) {
        SCOPED_TRACE(front ? "front" : "back");
        FaceAxes const f = front ? GableFront(d, h) : GableBack(d, h);
        std::vector<int> const pols = PolsOnSide(r.out, d, front);
        ASSERT_FALSE(pols.empty());
        // Nothing leaves the face outline beyond the overhangs, and the pieces reach them.
        Extent const e = LocalExtent(r.out, f, pols);
        EXPECT_NEAR(e.lo.x, -0.2, 1e-4);
        EXPECT_NEAR(e.hi.x, w + 0.2, 1e-4);
        EXPECT_NEAR(e.lo.y, -0.3, 1e-4);
        EXPECT_NEAR(e.hi.y, L, 1e-4);
        EXPECT_GE(e.lo.z, -1e-4);
        EXPECT_LE(e.hi.z, 0.02 + 1e-4);
        // Every point of the face is under a shingle.
        for (double a = -0.15; a < w + 0.2; a += 0.37)
            for (double b = -0.25; b < L; b += 0.23)
                EXPECT_TRUE(Covered(r.out, f, V2(a, b), pols)) << a << " " << b;
    }
}

TEST(ShingleFaces, UncutPiecesSitAtTheirRowAndColumnAsClosedSolids) {
    ShingleRun r;
    double const w = 4, d = 4, h = 2;
    LayGable(r);
    r.preset.m_flags = c_shingleFlagOverlayYFix;
    r.Build();
    // A piece is 6 quads; collect the minimum corners of the solids found whole.
    FaceAxes const f = GableFront(d, h);
    std::vector<V3> corners;
    for (int i = 0; i + 6 <= r.out.m_pols.Length();) {
        bool box = true;
        for (int k = 0; k < 6 && box; ++k) box = r.out.m_pols[i + k]->Length() == 4;
        if (!box) {
            ++i;
            continue;
        }
        Extent e;
        for (int k = 0; k < 6; ++k)
            for (int m = 0; m < 4; ++m) e.Add(f.Local(r.out.m_pols[i + k]->Pos(m)));
        if (std::fabs(e.hi.x - e.lo.x - 0.3) < 1e-9 && std::fabs(e.hi.y - e.lo.y - 0.4) < 1e-9 &&
            std::fabs(e.hi.z - e.lo.z - 0.02) < 1e-9 && e.lo.y > -1e-9 && e.lo.y < d / 2) {
            EXPECT_GT(Volume(r.out, i, i + 6), 0.0);
            EXPECT_NEAR(Volume(r.out, i, i + 6), 0.3 * 0.4 * 0.02, 1e-12);
            corners.push_back(e.lo);
        }
        i += 6;
    }
    ASSERT_GT(corners.size(), 50u);
    for (V3 const& c : corners) {
        // Rows every 0.3 (the overlap is kept); columns every 0.25 from the face frame's
        // origin, which on the front face lies at world x = w (its x axis runs along -X).
        double const row = c.y / 0.3;
        EXPECT_NEAR(row, std::round(row), 1e-6) << c.y;
        double const col = (w - (c.x + 0.3)) / 0.25;
        EXPECT_NEAR(col, std::round(col), 1e-6) << c.x;
        EXPECT_NEAR(c.z, 0.0, 1e-9);
    }
}

TEST(ShingleFaces, ACollinearEaveVertexKeepsTheOverhang) {
    ShingleRun r;
    double const w = 4, d = 4, h = 2;
    LayGable(r, true);
    r.Val(e_ValOverhangY) = 0.3;
    r.Build();
    FaceAxes const f = GableFront(d, h);
    std::vector<int> const pols = PolsOnSide(r.out, d, true);
    // Under the split vertex the eave overhang is as deep as anywhere else.
    for (double a = 0.1; a < w; a += 0.2) EXPECT_TRUE(Covered(r.out, f, V2(a, -0.28), pols)) << a;
    EXPECT_NEAR(LocalExtent(r.out, f, pols).lo.y, -0.3, 1e-4);
}

TEST(ShingleFaces, DriftShiftsOddRowsByHalfAPitch) {
    ShingleRun r;
    double const w = 4, d = 4, h = 2;
    LayGable(r);
    r.Val(e_ValDriftX) = 0.5;
    r.Build();
    double const L = std::hypot(d / 2, h);
    int const rows = int(std::ceil((L - 0.1) / 0.3));
    // One more column at o - R = -0.25; every column stays on the face.
    EXPECT_EQ(r.stat.m_counts[e_PartShingle], 2 * (17 - 2) * rows);
    EXPECT_EQ(r.stat.m_counts[e_PartLeft] + r.stat.m_counts[e_PartRight], 2 * 2 * rows);
    FaceAxes const f = GableFront(d, h);
    std::vector<int> const pols = PolsOnSide(r.out, d, true);
    Extent const e = LocalExtent(r.out, f, pols);
    EXPECT_NEAR(e.lo.x, 0.0, 1e-4);
    EXPECT_NEAR(e.hi.x, w, 1e-4);
    for (double a = 0.05; a < w; a += 0.31)
        for (double b = 0.05; b < L; b += 0.29) EXPECT_TRUE(Covered(r.out, f, V2(a, b), pols));
}

TEST(ShingleFaces, ThePresetIsNotChangedByTheFacesItFits) {
    ShingleRun r;
    Shape3D* s = LayGable(r);
    r.shapes.m_slots[e_PartLeft] = s;
    r.shapes.m_slots[e_PartRight] = s;
    ShinglesPreset before;
    before.Copy(&r.preset);
    r.Build();
    for (int v = 0; v < c_shingleValueCount; ++v)
        EXPECT_EQ(r.preset.m_values[v], before.m_values[v]) << v;
    EXPECT_GT(r.stat.m_counts[e_PartLeft], 0);
    EXPECT_EQ(r.stat.m_counts[e_PartLeft], r.stat.m_counts[e_PartRight]);
}

TEST(ShingleFaces, WithoutAShingleShapeNothingIsLaid) {
    ShingleRun r;
    r.Gable(4, 4, 2);
    r.shapes.m_slots[e_PartLeft] = r.Shape(e_PartLeft, V3(0.3, 0.4, 0.02));
    r.Build();
    EXPECT_EQ(r.out.m_pols.Length(), 0);
    // A shingle shape without geometry builds no volume: no piece, not even a left one.
    ShingleRun e;
    e.Gable(4, 4, 2);
    e.owned.push_back(std::make_unique<Shape3D>(e.elems, e_LibTypeShingle));
    e.shapes.Take(e.owned.back().get());
    e.shapes.m_slots[e_PartLeft] = e.Shape(e_PartLeft, V3(0.3, 0.4, 0.02));
    e.Build();
    EXPECT_EQ(e.out.m_pols.Length(), 0);
}

TEST(ShingleFaces, FlatRoofsWallsAndTooLargeSourcesGetNothing) {
    ShingleRun flat;
    flat.F({flat.V(0, 0, 1), flat.V(4, 0, 1), flat.V(4, 4, 1), flat.V(0, 4, 1)});
    flat.F({flat.V(0, 0, 0), flat.V(4, 0, 0), flat.V(4, 0, 1), flat.V(0, 0, 1)});
    flat.shapes.Take(flat.Shape(e_PartShingle, V3(0.3, 0.4, 0.02)));
    flat.Build();
    EXPECT_EQ(flat.out.m_pols.Length(), 0);
    EXPECT_EQ(flat.stat.m_areas.Length(), 0);

    for (int extra : {4092, 4093}) {
        ShingleRun r;
        r.Gable(4, 4, 2);
        for (int k = 0; k < extra; ++k) {
            double const x = 100 + 2 * k;
            r.F({r.V(x, 0, 0), r.V(x + 1, 0, 0), r.V(x, 0, 1)});
        }
        r.shapes.Take(r.Shape(e_PartShingle, V3(1.0, 1.0, 0.02)));
        r.Build(false);
        EXPECT_EQ(r.out.m_pols.Length() > 0, extra + 4 <= ShingleRoof::c_maxShingleSource)
            << extra + 4 << " elements";
    }
}
