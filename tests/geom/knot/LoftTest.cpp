// Lofting: the surface must contain every section curve as an iso line at the curve's
// parameter (averaged chord-length parameters of the homogeneous control points, computed here
// independently), honour prescribed end differences, close periodically, tie an open loft's
// border columns to the curves' stored points, and refuse what it cannot loft.

#include "geom/knot/Loft.h"
#include "SurfRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Curves = Container<NetSeg<double>>;

// Grows the container by one slot and stores the pointer itself there. The old length is read
// first because it is the index of the new slot.
void AddSeg(Curves& c, NetSeg<double>* s) {
    int const n = c.Length();
    c.ReAllocNull(n + 1);
    c[n] = s;
}

// Nine knots at degree 3 describe five control points, the default count of Section. Changing one
// without the other gives curves whose knots and points do not fit together.
Knots const kCubic{0, 0, 0, 0, 0.35L, 1, 1, 1, 1};

// Section k: a rational cubic of 5 control points, moved along z and twisted a little.
std::vector<HPnt> Section(int k, int n = 5, LD lift = 1) {
    std::vector<HPnt> P;
    // Weights run through 0.7, 0.95 and 1.2, shifted by one from section to section, so
    // neighbouring sections differ in weight too. For i = 2, k = 2 the remainder is 1 and the
    // weight 0.95.
    for (int i = 0; i < n; ++i) {
        LD const w = 0.7L + 0.25L * ((i + k) % 3);
        LD const x = i + 0.3L * std::sin(LD(k + i));
        LD const y = 0.5L * std::cos(0.7L * i + 0.4L * k);
        LD const z = lift * k + 0.1L * i * k;
        P.push_back({x * w, y * w, z * w, w});
    }
    return P;
}

// Curves of the sections with knots K (degree p); curve k names stored points 100 (k + 1) + i.
void MakeCurves(Curves& c, std::vector<std::vector<HPnt>> const& sections, Knots const& K, int p) {
    for (std::size_t k = 0; k < sections.size(); ++k)
        AddSeg(c, MakeSeg<double>(K, p, sections[k], 100 * static_cast<int>(k + 1)));
}

// Averaged chord-length parameters across the sections (rows: control point i of every
// section, the first m of them), in homogeneous space.
std::vector<LD> LoftParams(std::vector<std::vector<HPnt>> const& s, int m, bool closed) {
    int const n = static_cast<int>(s.size());
    // A closed loft gets one parameter more than it has sections: the last stands for the return
    // to section 0, which k % n picks up below.
    int const L = closed ? n + 1 : n;
    std::vector<LD> sum(L, 0);
    int used = 0;
    for (int i = 0; i < m; ++i) {
        std::vector<LD> chord(L, 0);
        LD total = 0;
        for (int k = 1; k < L; ++k) {
            LD d = 0;
            for (int c = 0; c < 4; ++c) {
                LD const e = s[k % n][i][c] - s[k - 1][i][c];
                d += e * e;
            }
            total += chord[k] = std::sqrt(d);
        }
        // A row whose points all coincide has no length to divide by. It is left out of the sum
        // and out of `used`, so it does not pull the average down. At least one row must have
        // length, or the final division has nothing to divide by.
        if (total <= 0) continue;
        LD acc = 0;
        // The running sum over the total gives the row's own parameters: chords 1 and 3 yield 0,
        // 0.25 and 1. A second row yielding 0.35 in the middle would bring the average there to
        // 0.3.
        for (int k = 1; k < L; ++k) sum[k] += (acc += chord[k]) / total;
        ++used;
    }
    for (LD& v : sum) v /= used;
    return sum;
}

// Leaving S0 or S1 null means no end difference is prescribed at that end of the V direction.
bool Loft(ObjectGrid<PntPw<double>>& g, BKnot<double>& KU, BKnot<double>& KV, Curves const& c,
          bool closed, VectorArray<Vec3<double>, double> const* S0 = nullptr,
          VectorArray<Vec3<double>, double> const* S1 = nullptr) {
    return Loft_NSegU<double, Vec4<double>, PntPw<double>, NetSeg<double>>(g, KU, KV, c, closed, S0,
                                                                           S1);
}

// Compares the line of constant V at v[k] with curve k. The count is separate from v because a
// closed loft has one parameter more than it has curves.
void ExpectContainsSections(ObjectGrid<PntPw<double>> const& g, BKnot<double> const& KU,
                            BKnot<double> const& KV, Curves const& c, std::vector<LD> const& v,
                            int count) {
    RefSurf const s = MakeSurf(KU, KV, g);
    for (int k = 0; k < count; ++k)
        EXPECT_LT(IsoVDistance(s, v[k], SegCurve(*c[k])), 1e-12) << "section " << k;
}

// One vector per row of control points, with x growing along the rows so that mixed-up rows would
// show. With scale 0.3, row 2 is (0.06, 0.06, 0.15).
VectorArray<Vec3<double>, double> Diffs(int n, double scale) {
    VectorArray<Vec3<double>, double> d(n);
    for (int i = 0; i < n; ++i) d[i] = Vec3<double>(0.1 * i * scale, 0.2 * scale, 0.5 * scale);
    return d;
}

TEST(Loft, TwoCurvesGiveARuledSurface) {
    Curves c;
    MakeCurves(c, {Section(0), Section(1)}, kCubic, 3);
    // Two curves give the same linear surface whether or not a closed loft is asked for. The
    // points are taken over unchanged, so they are compared exactly.
    for (bool closed : {false, true}) {
        ObjectGrid<PntPw<double>> g;
        BKnot<double> KU;
        BKnot<double> KV;
        ASSERT_TRUE(Loft(g, KU, KV, c, closed));
        EXPECT_TRUE(KU.IsEqualKnot(c[0]->m_knot));
        ExpectValues(KV, {0, 0, 1, 1});
        ASSERT_EQ(g.m_count_u, 5);
        ASSERT_EQ(g.m_count_v, 2);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(g[i][0].m_pw, c[0]->m_cp[i].m_pw);
            EXPECT_EQ(g[i][1].m_pw, c[1]->m_cp[i].m_pw);
        }
    }
}

// The uneven lifts make the distances between sections unequal, so a loft with evenly spaced
// parameters would miss the inner curves. Five sections are interpolated by five columns at degree
// 3.
TEST(Loft, OpenLoftContainsItsSectionsAndSharesItsBorder) {
    std::vector<std::vector<HPnt>> const sec{Section(0), Section(1, 5, 0.4L), Section(2),
                                             Section(3, 5, 1.7L), Section(4)};
    Curves c;
    MakeCurves(c, sec, kCubic, 3);
    ObjectGrid<PntPw<double>> g;
    BKnot<double> KU;
    BKnot<double> KV;
    ASSERT_TRUE(Loft(g, KU, KV, c, false));
    EXPECT_EQ(KV.m_p, 3);
    EXPECT_EQ(KV[0], KV[3]);
    ExpectAscending(KV);
    ASSERT_EQ(g.m_count_u, 5);
    ASSERT_EQ(g.m_count_v, 5);
    ExpectContainsSections(g, KU, KV, c, LoftParams(sec, 5, false), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g[i][0].m_pnt, c[0]->Pnt(i));
        EXPECT_EQ(g[i][4].m_pnt, c[4]->Pnt(i));
        // A tied border point is expected with m_refresh at -1 and an m_uv equal to a default
        // Interval, in addition to the curve's stored reference.
        EXPECT_EQ(g[i][0].m_refresh, -1);
        EXPECT_TRUE(g[i][0].m_uv.IsEqual(Interval{}));
        for (int j = 1; j < 4; ++j) EXPECT_EQ(g[i][j].m_pnt, -1) << i << " " << j;
        // The first column is the first curve's control points, whatever the tie.
        Vec4<double> const& a = g[i][0].m_pw;
        Vec4<double> const& b = c[0]->m_cp[i].m_pw;
        EXPECT_NEAR(a.x, b.x, 1e-12);
        EXPECT_NEAR(a.y, b.y, 1e-12);
        EXPECT_NEAR(a.z, b.z, 1e-12);
        EXPECT_NEAR(a.w, b.w, 1e-12);
    }
}

TEST(Loft, ThreeCurvesClosedArePeriodic) {
    std::vector<std::vector<HPnt>> const sec{Section(0), Section(1, 5, 0.8L), Section(2)};
    Curves c;
    MakeCurves(c, sec, kCubic, 3);
    ObjectGrid<PntPw<double>> g;
    BKnot<double> KU;
    BKnot<double> KV;
    ASSERT_TRUE(Loft(g, KU, KV, c, true));
    // Three sections give degree 2 here. Differing first knots show that the vector is not
    // clamped, and 3 + 2 columns result, the last two repeating the first two exactly.
    EXPECT_EQ(KV.m_p, 2);
    EXPECT_NE(KV[0], KV[2]);
    ASSERT_EQ(g.m_count_v, 5);
    for (int i = 0; i < g.m_count_u; ++i)
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(g[i][3 + j].m_pw, g[i][j].m_pw);
            EXPECT_EQ(g[i][j].m_pnt, -1); // a closed loft has no border to tie
        }
    std::vector<LD> const v = LoftParams(sec, 5, true);
    // The fourth parameter closes the loop back to section 0, so three sections are compared.
    ASSERT_EQ(v.size(), 4u);
    ExpectContainsSections(g, KU, KV, c, v, 3);
}

TEST(Loft, EndDifferencesAcrossThreeCurves) {
    std::vector<std::vector<HPnt>> const sec{Section(0), Section(1), Section(2, 5, 1.3L)};
    Curves c;
    MakeCurves(c, sec, kCubic, 3);
    auto const S0 = Diffs(5, 0.3);
    auto const S1 = Diffs(5, -0.4);
    ObjectGrid<PntPw<double>> g;
    BKnot<double> KU;
    BKnot<double> KV;
    ASSERT_TRUE(Loft(g, KU, KV, c, false, &S0, &S1));
    EXPECT_EQ(KV.m_p, 3);
    // Three curves and two end conditions make five conditions per row and therefore five columns,
    // enough for degree 3.
    ASSERT_EQ(g.m_count_v, 5);
    for (int i = 0; i < 5; ++i) {
        Vec4<double> const d0 = g[i][1].m_pw - g[i][0].m_pw;
        // The end difference is last column minus the one before it, so S1 points in the direction
        // of increasing V, as S0 does. Both change the homogeneous x, y and z and leave the weight
        // alone, hence the zero in w.
        Vec4<double> const d1 = g[i][4].m_pw - g[i][3].m_pw;
        EXPECT_NEAR(d0.x, S0[i].x, 1e-12);
        EXPECT_NEAR(d0.y, S0[i].y, 1e-12);
        EXPECT_NEAR(d0.z, S0[i].z, 1e-12);
        EXPECT_NEAR(d0.w, 0, 1e-12);
        EXPECT_NEAR(d1.x, S1[i].x, 1e-12);
        EXPECT_NEAR(d1.y, S1[i].y, 1e-12);
        EXPECT_NEAR(d1.z, S1[i].z, 1e-12);
        EXPECT_NEAR(d1.w, 0, 1e-12);
    }
    ExpectContainsSections(g, KU, KV, c, LoftParams(sec, 5, false), 3);
}

TEST(Loft, EndDifferencesAcrossTwoCurvesGiveCubicBezierRows) {
    Curves c;
    MakeCurves(c, {Section(0), Section(1)}, kCubic, 3);
    auto const S0 = Diffs(5, 0.3);
    auto const S1 = Diffs(5, 0.2);
    for (int which = 0; which < 3; ++which) {
        // The three rounds prescribe the start alone, the end alone, and both.
        bool const s = which != 1;
        bool const e = which != 0;
        ObjectGrid<PntPw<double>> g;
        BKnot<double> KU;
        BKnot<double> KV;
        // The closed flag is set although differences are given. With two curves that is accepted
        // and the result is open, whereas the four-curve closed case in the refusal test is turned
        // down.
        ASSERT_TRUE(Loft(g, KU, KV, c, true, s ? &S0 : nullptr, e ? &S1 : nullptr));
        if (s && e) {
            ExpectValues(KV, {0, 0, 0, 0, 1, 1, 1, 1});
            for (int i = 0; i < 5; ++i) {
                Vec4<double> const P0 = c[0]->m_cp[i].m_pw;
                Vec4<double> const P3 = c[1]->m_cp[i].m_pw;
                // The inner points lie one difference after the first curve's point and one before
                // the second's. S1 is subtracted because it leads towards the end.
                Vec4<double> const want[4] = {P0, P0 + Vec4<double>(S0[i].x, S0[i].y, S0[i].z, 0),
                                              P3 - Vec4<double>(S1[i].x, S1[i].y, S1[i].z, 0), P3};
                for (int j = 0; j < 4; ++j) {
                    EXPECT_NEAR(g[i][j].m_pw.x, want[j].x, 1e-12);
                    EXPECT_NEAR(g[i][j].m_pw.y, want[j].y, 1e-12);
                    EXPECT_NEAR(g[i][j].m_pw.z, want[j].z, 1e-12);
                    EXPECT_NEAR(g[i][j].m_pw.w, want[j].w, 1e-12);
                }
            }
        } else {
            // One list: three conditions, degree 2.
            ExpectValues(KV, {0, 0, 0, 1, 1, 1});
        }
        ExpectContainsSections(g, KU, KV, c, {0, 1}, 2);
    }
}

TEST(Loft, ProfilesClosedInU) {
    BKnot<double> K;
    // Eight control points are five distinct ones plus three repeated for a closed cubic, which is
    // what WrapPoints is asked to append to each section.
    K.AllocDefKnot(e_p3, true, 5 + 3);
    Knots const ku = KnotValues(K);
    std::vector<std::vector<HPnt>> sec;
    for (int k = 0; k < 4; ++k) sec.push_back(WrapPoints(Section(k, 5, 0.6L + 0.3L * k), 3));
    Curves c;
    MakeCurves(c, sec, ku, 3);
    ObjectGrid<PntPw<double>> g;
    BKnot<double> KU;
    BKnot<double> KV;
    ASSERT_TRUE(Loft(g, KU, KV, c, false));
    EXPECT_TRUE(KU.IsEqualKnot(K));
    ASSERT_EQ(g.m_count_u, 8);
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < g.m_count_v; ++j) EXPECT_EQ(g[5 + r][j].m_pw, g[r][j].m_pw);
    // Averaging over five rows leaves out the repeated ones, which would otherwise count twice and
    // shift the parameters.
    ExpectContainsSections(g, KU, KV, c, LoftParams(sec, 5, false), 4);
}

TEST(Loft, StraightLineSections) {
    Curves c;
    for (int k = 0; k < 3; ++k) {
        AddSeg(c, MakeSeg<double>({0, 0, 1, 1}, 1,
                                  {{0, LD(k), 0.2L * k * k, 1}, {1, LD(k), 0.1L * k, 1}}, 10 * k));
        c[k]->m_line = true;
    }
    ObjectGrid<PntPw<double>> g;
    BKnot<double> KU;
    BKnot<double> KV;
    ASSERT_TRUE(Loft(g, KU, KV, c, false));
    ExpectValues(KU, {0, 0, 1, 1});
    // Three sections allow no more than degree 2 across the loft, while U keeps the degree 1 of
    // the lines.
    EXPECT_EQ(KV.m_p, 2);
    ASSERT_EQ(g.m_count_u, 2);
    ASSERT_EQ(g.m_count_v, 3);
}

// ---- Refusals ----------------------------------------------------------------------------------

struct Outputs {
    ObjectGrid<PntPw<double>> g;
    BKnot<double> KU = MakeKnot<double>({0, 1}, 0);
    BKnot<double> KV = MakeKnot<double>({0, 1}, 0);
};

TEST(Loft, RefusesBeforeChangingAnything) {
    auto const S = Diffs(5, 1);
    struct Case {
        char const* name;
        // Each change is applied to four freshly made sections and is meant to break one
        // condition, so that a failure points at a single check.
        std::function<void(Curves&)> damage;
        bool closed;
        bool diffs;
    };
    std::vector<Case> const cases = {
        {"one curve", [](Curves& c) { c.DeleteLast(), c.DeleteLast(), c.DeleteLast(); }, false,
         false},
        {"a null curve", [](Curves& c) { c.Replace(nullptr, 1); }, false, false},
        {"a curve with another control-point count",
         [](Curves& c) {
             // Ten knots at degree 3 match six points, so this curve is valid by itself and
             // differs from the others just in its count.
             c[2]->m_knot = MakeKnot<double>({0, 0, 0, 0, 0.3L, 0.6L, 1, 1, 1, 1}, 3);
             c[2]->m_cp.ReAlloc(6);
             c[2]->m_cp[5] = c[2]->m_cp[4];
         },
         false, false},
        {"a curve of another degree",
         [](Curves& c) {
             // Eight knots at degree 2 still match five points, so the degree is the one thing
             // that differs.
             c[1]->m_knot = MakeKnot<double>({0, 0, 0, 0.4L, 0.7L, 1, 1, 1}, 2);
         },
         false, false},
        {"knots not describing the control points", [](Curves& c) { c[3]->m_cp.ReAlloc(4); }, false,
         false},
        {"differences on a closed loft", [](Curves&) {}, true, true},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        Curves c;
        MakeCurves(c, {Section(0), Section(1), Section(2), Section(3)}, kCubic, 3);
        k.damage(c);
        Outputs o;
        EXPECT_FALSE(
            Loft(o.g, o.KU, o.KV, c, k.closed, k.diffs ? &S : nullptr, k.diffs ? &S : nullptr));
        ExpectValues(o.KU, {0, 1});
        ExpectValues(o.KV, {0, 1});
        EXPECT_EQ(o.g.m_count_u, 0);
    }
}

TEST(Loft, RefusesWhatCannotBeInterpolated) {
    // Three entries are too few for the five rows of control points.
    auto const shortList = Diffs(3, 1);
    struct Case {
        char const* name;
        std::vector<std::vector<HPnt>> sections;
        bool diffs;
    };
    // Coinciding neighbours have zero chord length in each row, which gives two sections the same
    // parameter. If all sections coincide, there is no length left to form parameters from.
    std::vector<Case> const cases = {
        {"neighbouring curves coincide", {Section(0), Section(1), Section(1), Section(2)}, false},
        {"every curve the same", {Section(0), Section(0), Section(0)}, false},
        {"a difference list shorter than the rows", {Section(0), Section(1), Section(2)}, true},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        Curves c;
        MakeCurves(c, k.sections, kCubic, 3);
        Outputs o;
        EXPECT_FALSE(Loft(o.g, o.KU, o.KV, c, false, k.diffs ? &shortList : nullptr, nullptr));
        // The U knot vector has been replaced; the V knots and the grid have not.
        EXPECT_TRUE(o.KU.IsEqualKnot(c[0]->m_knot));
        ExpectValues(o.KV, {0, 1});
        EXPECT_EQ(o.g.m_count_u, 0);
    }
}

} // namespace
