// Cutting and dividing curve sets: crossings stored on both curves, self-crossings, cutting in
// a frame's plane, equal-length subdivision cuts, cut-point export, division into another set,
// and placing a curve by a frame or between two points.

#include "CurGeomKit.h"

#include "base/CSys.h"
#include "mesh/curs/Curs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace curgeom_test;

namespace {

int Add(Curs& set, std::unique_ptr<Cur> c) {
    Append(set.m_curs, c.release());
    return set.m_curs.Length() - 1;
}

// The cut parameters of segment i, in list order.
std::vector<double> CutTs(Cur const& c, int i) {
    std::vector<double> out;
    if (c.m_cut.m_obj == nullptr || i >= c.m_cut.m_obj->slots.Length()) return out;
    CutSegLeg<double> const* slot = c.m_cut.m_obj->slots[i];
    if (slot == nullptr) return out;
    for (int k = 0; k < slot->cuts.Length(); ++k) out.push_back(slot->cuts[k]->t);
    return out;
}

bool AllSlotsEmpty(Cur const& c) {
    if (c.m_cut.m_obj == nullptr) return true;
    for (int k = 0; k < c.m_cut.m_obj->slots.Length(); ++k)
        if (c.m_cut.m_obj->slots[k] != nullptr) return false;
    return true;
}

} // namespace

// ---- Cutting -----------------------------------------------------------------------------------

TEST(CursCutCut, CrossingLinesGetOneCutEachAndShareExportIndex) {
    Curs set;
    Kit k(set.m_pnts);
    Add(set, k.Poly({V3(0, 0, 0), V3(4, 4, 0)}, false));
    Add(set, k.Poly({V3(0, 4, 0), V3(4, 0, 0)}, false));
    Add(set, k.Poly({V3(10, 0, 0), V3(11, 0, 0)}, false));
    Container<Index> tokens;
    EXPECT_EQ(set.CutCurs(tokens, 1e-9, e_PAxisPosZ), 3);
    EXPECT_EQ(CountCuts(*set.m_curs[0]), 1);
    EXPECT_EQ(CountCuts(*set.m_curs[1]), 1);
    EXPECT_EQ(CountCuts(*set.m_curs[2]), 0);
    ASSERT_EQ(CutTs(*set.m_curs[0], 0).size(), 1u);
    EXPECT_NEAR(CutTs(*set.m_curs[0], 0)[0], 0.5, 1e-12);

    VectorArray<Vec3<double>, double> points;
    Container<CurPick<double>> picks;
    set.ExportCutPoints(points, &picks);
    ASSERT_EQ(points.Length(), 2);
    ASSERT_EQ(picks.Length(), 2);
    EXPECT_NEAR(Dist(points[0], V3(2, 2, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(points[1], V3(2, 2, 0)), 0, 1e-12);
    EXPECT_EQ(picks[0]->m_item, 0);
    EXPECT_EQ(picks[1]->m_item, 1);
    EXPECT_EQ(picks[0]->m_edgPnt, 0);
    EXPECT_EQ(picks[1]->m_edgPnt, 0); // the index of the first exported position
}

TEST(CursCutCut, SelfCrossingStoredOnBothSegments) {
    Curs set;
    Kit k(set.m_pnts);
    Add(set, k.Poly({V3(0, 0, 0), V3(4, 4, 0), V3(4, 0, 0), V3(0, 4, 0)}, false));
    Container<Index> tokens;
    set.CutCurs(tokens, 1e-9, e_PAxisPosZ);
    Cur const& c = *set.m_curs[0];
    ASSERT_EQ(CutTs(c, 0).size(), 1u);
    ASSERT_EQ(CutTs(c, 2).size(), 1u);
    EXPECT_NEAR(CutTs(c, 0)[0], 0.5, 1e-12);
    EXPECT_NEAR(CutTs(c, 2)[0], 0.5, 1e-12);
    EXPECT_EQ(CutTs(c, 1).size(), 0u);
    set.ResetCuts();
    EXPECT_EQ(CountCuts(c), 0);
}

TEST(CursCutCut, OtherSetCutsOnlyAcross) {
    Curs set;
    Kit k(set.m_pnts);
    Add(set, k.Poly({V3(0, 0, 0), V3(4, 4, 0)}, false));
    Add(set, k.Poly({V3(0, 4, 0), V3(4, 0, 0)}, false)); // crosses the first, same set
    Curs empty;
    Container<Index> tokens;
    set.CutCursCurs(tokens, empty, 1e-9, e_PAxisPosZ);
    EXPECT_EQ(set.m_curs[0]->m_cut.m_obj, nullptr);
    EXPECT_EQ(set.m_curs[1]->m_cut.m_obj, nullptr);

    Curs other;
    Kit ko(other.m_pnts);
    Add(other, ko.Poly({V3(0, 1, 0), V3(4, 1, 0)}, false));
    set.CutCursCurs(tokens, other, 1e-9, e_PAxisPosZ);
    EXPECT_EQ(CountCuts(*other.m_curs[0]), 2);
    EXPECT_EQ(CountCuts(*set.m_curs[0]), 1);
    EXPECT_EQ(CountCuts(*set.m_curs[1]), 1);
    ASSERT_EQ(CutTs(*set.m_curs[0], 0).size(), 1u);
    EXPECT_NEAR(CutTs(*set.m_curs[0], 0)[0], 0.25, 1e-12); // not at the two lines' crossing
}

TEST(CursCutCut, OneCurveInFramePlane) {
    // The plane 0.9 y + 0.1 z = 0 through the origin: its nearest principal plane is axis 1.
    CSys<double> cs(V3(1, 0, 0), V3(0, 0.1, -0.9), V3(0, 0.9, 0.1), V3(0, 0, 0));
    Curs set;
    Kit k(set.m_pnts);
    Add(set, k.Poly({V3(0, -1, 9), V3(0, 1, -9)}, false));
    Add(set, k.Poly({V3(5, -1, 9), V3(6, 1, -9)}, false)); // in the plane, not crossing
    Add(set, k.Poly({V3(-1, 3, 0), V3(1, 3, 0)}, false));  // off the plane
    Curs cutter;
    Kit kc(cutter.m_pnts);
    Add(cutter, kc.Poly({V3(-2, 0, 0), V3(2, 0, 0)}, false));
    Container<Index> tokens;
    EXPECT_TRUE(set.CutCurveCursUCS(tokens, *cutter.m_curs[0], cs, 1e-6));
    EXPECT_EQ(CountCuts(*cutter.m_curs[0]), 1);
    EXPECT_EQ(CountCuts(*set.m_curs[0]), 1);
    EXPECT_EQ(CountCuts(*set.m_curs[1]), 0);
    EXPECT_EQ(set.m_curs[2]->m_cut.m_obj, nullptr);

    // A curve lifted 1.0 above the world XY plane is not cut.
    CSys<double> world(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
    Curs flat;
    Kit kf(flat.m_pnts);
    Add(flat, kf.Poly({V3(0, 0, 0), V3(4, 4, 0)}, false));
    Curs lifted;
    Kit kl(lifted.m_pnts);
    Add(lifted, kl.Poly({V3(0, 4, 1), V3(4, 0, 1)}, false));
    EXPECT_FALSE(flat.CutCurveCursUCS(tokens, *lifted.m_curs[0], world, 0.001));
    EXPECT_EQ(lifted.m_curs[0]->m_cut.m_obj, nullptr);
    EXPECT_EQ(flat.m_curs[0]->m_cut.m_obj, nullptr);
}

TEST(CursCutCut, FramePlaneChoosesNearestPrincipalAxis) {
    // Within a tolerance of 1 of the plane 0.9 y + 0.1 z = 0, the second curve crosses the
    // first only as seen along Y (x and z); seen along Z it stays above it.
    CSys<double> cs(V3(1, 0, 0), V3(0, 0.1, -0.9), V3(0, 0.9, 0.1), V3(0, 0, 0));
    Curs set;
    Kit k(set.m_pnts);
    Add(set, k.Poly({V3(0, 0.5, -3), V3(0, 0.2, 3)}, false));
    Curs cutter;
    Kit kc(cutter.m_pnts);
    Add(cutter, kc.Poly({V3(-2, 0, 0), V3(2, 0, 0)}, false));
    Container<Index> tokens;
    ASSERT_TRUE(set.CutCurveCursUCS(tokens, *cutter.m_curs[0], cs, 1.0));
    ASSERT_EQ(CutTs(*cutter.m_curs[0], 0).size(), 1u);
    EXPECT_NEAR(CutTs(*cutter.m_curs[0], 0)[0], 0.5, 1e-12);

    // The same curves cut as seen along Z do not meet.
    Curs again;
    Kit ka(again.m_pnts);
    Add(again, ka.Poly({V3(0, 0.5, -3), V3(0, 0.2, 3)}, false));
    Add(again, ka.Poly({V3(-2, 0, 0), V3(2, 0, 0)}, false));
    again.CutCurs(tokens, 1e-9, e_PAxisPosZ);
    EXPECT_EQ(CountCuts(*again.m_curs[1]), 0);

    // Export without picks: positions only.
    VectorArray<Vec3<double>, double> points;
    cutter.ExportCutPoints(points, nullptr);
    ASSERT_EQ(points.Length(), 1);
    EXPECT_NEAR(Dist(points[0], V3(0, 0, 0)), 0, 1e-12);
}

// ---- Subdivision cuts ---------------------------------------------------------------------------

TEST(CursCutSubdivide, EqualArcLengths) {
    Curs set;
    Kit k(set.m_pnts);
    Add(set, k.Poly({V3(0, 0, 0), V3(8, 0, 0)}, false));
    Add(set, k.Arc(V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0)));
    set.CutSubdivide(4);
    std::vector<double> const ts = CutTs(*set.m_curs[0], 0);
    ASSERT_EQ(ts.size(), 3u);
    EXPECT_NEAR(ts[0], 0.25, 1e-12);
    EXPECT_NEAR(ts[1], 0.5, 1e-12);
    EXPECT_NEAR(ts[2], 0.75, 1e-12);
    CutSegLeg<double> const& slot = *set.m_curs[0]->m_cut.m_obj->slots[0];
    EXPECT_NEAR(Dist(*slot.cuts[1]->pos.m_obj, V3(4, 0, 0)), 0, 1e-12);

    // The arc's cuts lie at equal arc lengths: their angles about the centre are 22.5 degrees
    // apart.
    CutSegLeg<double> const& arc = *set.m_curs[1]->m_cut.m_obj->slots[0];
    ASSERT_EQ(arc.cuts.Length(), 3);
    for (int j = 0; j < 3; ++j) {
        V3 const p = *arc.cuts[j]->pos.m_obj;
        EXPECT_NEAR(Dist(p, V3(0, 0, 0)), 3.0, 1e-9);
        EXPECT_NEAR(std::atan2(p.y, p.x), (j + 1) * 3.141592653589793 / 8, 1e-5);
    }

    Curs none;
    Kit kn(none.m_pnts);
    Add(none, kn.Poly({V3(0, 0, 0), V3(8, 0, 0)}, false));
    none.CutSubdivide(1);
    none.CutSubdivide(0);
    none.CutSubdivide(-3);
    EXPECT_EQ(none.m_curs[0]->m_cut.m_obj, nullptr);
}

// ---- Dividing ---------------------------------------------------------------------------------

TEST(CursCutDivide, OnlyCutCurvesAndCutsCleared) {
    Curs set;
    Kit k(set.m_pnts);
    Add(set, k.Poly({V3(0, 0, 0), V3(8, 0, 0)}, false));
    Add(set, k.Poly({V3(0, 5, 0), V3(8, 5, 0)}, false));
    set.m_curs[0]->IniCutCur();
    SegCutLeg<double> const cut(V3(2, 0, 0), 0.25);
    set.m_curs[0]->m_cut.m_obj->AddFootCutThresh(cut, 0, 1e-10);

    Curs out;
    set.DivideCutCurs(out, true, f_CutCurSplit, 1e-10);
    ASSERT_EQ(out.m_curs.Length(), 2);
    EXPECT_NEAR(CurLength(*out.m_curs[0]), 2.0, 1e-12);
    EXPECT_NEAR(CurLength(*out.m_curs[1]), 6.0, 1e-12);
    EXPECT_EQ(out.m_curs[0]->m_points, &out.m_pnts);
    // The two ends, and one point at the cut for each piece; the uncut curve's are not copied.
    EXPECT_EQ(out.m_pnts.Length(), 4);
    int const endI = out.m_curs[0]->Seg()[0]->Pnt(1);
    int const startI = out.m_curs[1]->Seg()[0]->Pnt(0);
    ASSERT_GE(endI, 0);
    ASSERT_GE(startI, 0);
    EXPECT_EQ(out.m_pnts.m_pnts[endI].m_pos, V3(2, 0, 0));
    EXPECT_EQ(out.m_pnts.m_pnts[startI].m_pos, V3(2, 0, 0));
    EXPECT_TRUE(AllSlotsEmpty(*set.m_curs[0]));
    EXPECT_TRUE(AllSlotsEmpty(*set.m_curs[1]));
    EXPECT_EQ(set.m_curs.Length(), 2);
    EXPECT_EQ(set.m_curs[0]->SegCount(), 1);

    // Without onlyCut every curve goes over, uncut ones as copies.
    set.m_curs[0]->m_cut.m_obj->AddFootCutThresh(cut, 0, 1e-10);
    Curs all;
    set.DivideCutCurs(all, false, f_CutCurSplit, 1e-10);
    ASSERT_EQ(all.m_curs.Length(), 3);
    EXPECT_NEAR(CurLength(*all.m_curs[2]), 8.0, 1e-12);
    EXPECT_TRUE(AllSlotsEmpty(*set.m_curs[0]));
}

TEST(CursCutDivide, CrossingCurvesDivideAtCrossing) {
    Curs set;
    Kit k(set.m_pnts);
    Add(set, k.Circle(2.0));
    Add(set, k.Poly({V3(-5, 0.5, 0), V3(5, 0.5, 0)}, false));
    Container<Index> tokens;
    set.CutCurs(tokens, 1e-9, e_PAxisPosZ);
    Curs out;
    set.DivideCutCurs(out, true, f_CutCurSplit, 1e-9);
    // The circle splits into two arcs, the line into three pieces.
    ASSERT_EQ(out.m_curs.Length(), 5);
    double circle = 0;
    double line = 0;
    for (int j = 0; j < out.m_curs.Length(); ++j) {
        Cur const& c = *out.m_curs[j];
        bool const onLine = std::abs(CurStart(c).y - 0.5) < 1e-9 &&
                            std::abs(CurEnd(c).y - 0.5) < 1e-9 && c.IsPolyLine();
        (onLine ? line : circle) += CurLength(c);
        EXPECT_FALSE(c.m_closed);
    }
    EXPECT_NEAR(line, 10.0, 1e-9);
    EXPECT_NEAR(circle, 2 * 3.141592653589793 * 2.0, 1e-5);
}

// ---- Placing a curve ---------------------------------------------------------------------------

TEST(CursCutPlace, TransfCurveMovesEveryPointOnce) {
    Curs set;
    Kit k(set.m_pnts);
    Add(set, k.Poly({V3(7, 7, 7), V3(8, 7, 7)}, false)); // another curve, untouched
    Add(set, k.Circle(1.0));
    std::vector<V3> before;
    for (int p = 0; p < set.m_pnts.Length(); ++p) before.push_back(k.Pos(p));
    CSys<double> const cs(V3(0, 1, 0), V3(-1, 0, 0), V3(0, 0, 1), V3(10, 20, 30));
    set.TransfCurve(cs, 1);
    for (int p = 0; p < set.m_pnts.Length(); ++p) {
        V3 want = before[p];
        if (p >= 2) cs.CalcPntCsToWorld(want, before[p]);
        EXPECT_NEAR(Dist(k.Pos(p), want), 0, 1e-12) << p;
    }
    Cur const& c = *set.m_curs[1];
    EXPECT_NEAR(Dist(CurStart(c), V3(11, 20, 30)), 0, 1e-12); // (0, -1, 0) carried
    EXPECT_NEAR(c.m_box.min.z, 30, 1e-12);
    EXPECT_TRUE(c.m_closed);
    set.TransfCurve(cs, 5); // no such curve: nothing
}

TEST(CursCutPlace, FitCurveToLine) {
    CSys<double> world(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
    {
        Curs set;
        Kit k(set.m_pnts);
        Add(set, k.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}, false));
        set.FitCurveToLine(world, 0, V3(1, 1, 0), V3(1, 5, 0));
        EXPECT_NEAR(Dist(k.Pos(0), V3(1, 1, 0)), 0, 1e-12);
        EXPECT_NEAR(Dist(k.Pos(1), V3(1, 3, 0)), 0, 1e-12);
        EXPECT_EQ(k.Pos(2), V3(1, 5, 0));
        EXPECT_NEAR(Dist(CurEnd(*set.m_curs[0]), V3(1, 5, 0)), 0, 1e-12);
    }
    {
        // An arc keeps its shape: the bulge scales with the chord and stays on its side.
        Curs set;
        Kit k(set.m_pnts);
        Add(set, k.Arc(V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0)));
        set.FitCurveToLine(world, 0, V3(0, 0, 0), V3(0, -4, 0));
        Cur const& c = *set.m_curs[0];
        V3 mid;
        c.CalcPnt(mid, 0, c.Seg()[0]->MidT());
        // Before: the middle (1, sqrt(2) - 1) left of the chord going +x; after a turn by
        // -90 degrees and a scale of 2 it lies at (2 (sqrt(2) - 1), -2).
        EXPECT_NEAR(Dist(mid, V3(2 * (std::sqrt(2.0) - 1), -2, 0)), 0, 1e-9);
        EXPECT_NEAR(Dist(k.Pos(1), V3(2, -2, 0)), 0, 1e-12);
    }
    {
        // Start and end on one point: left alone; no segments: left alone.
        Curs set;
        Kit k(set.m_pnts);
        Add(set, k.Poly({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0)}, true));
        set.FitCurveToLine(world, 0, V3(5, 5, 0), V3(6, 5, 0));
        EXPECT_EQ(k.Pos(1), V3(2, 0, 0));
        Append(set.m_curs, new Cur(set.m_pnts, -1, -1));
        set.FitCurveToLine(world, 1, V3(5, 5, 0), V3(6, 5, 0));
        set.FitCurveToLine(world, 7, V3(5, 5, 0), V3(6, 5, 0));
        EXPECT_EQ(k.Pos(0), V3(0, 0, 0));
    }
}

// ---- Many curves ---------------------------------------------------------------------------

namespace {

// A set of short random polylines in a square, many crossing each other, some along the same
// line, some repeated in place, some far off, some closed.
void ManyCurves(Curs& set, unsigned seed, int count, bool flat) {
    Kit k(set.m_pnts);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-20.0, 20.0);
    std::uniform_real_distribution<double> step(-3.0, 3.0);
    std::uniform_int_distribution<int> corners(2, 6);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<V3> last;
    for (int c = 0; c < count; ++c) {
        std::vector<V3> pts;
        int const r = kind(rng);
        if (r == 0 && !last.empty()) {
            pts = last; // the same curve again
        } else {
            V3 p(u(rng), u(rng), flat ? 0.0 : 0.1 * step(rng));
            if (r == 1) p = p + V3(500, 0, 0);
            for (int q = corners(rng); q > 0; --q) {
                pts.push_back(p);
                p = r == 2 ? p + V3(1.5, 0, 0) : p + V3(step(rng), step(rng), 0);
            }
        }
        Add(set, k.Poly(pts, r == 3 && pts.size() >= 3));
        last = pts;
    }
}

// Per curve: whether it has a cut state, per slot whether its list was made and its cut
// parameters; the crossings numbered in the order first met.
std::vector<std::vector<double>> CutStates(Curs const& set) {
    std::vector<Index const*> seen;
    std::vector<std::vector<double>> out;
    for (int c = 0; c < set.m_curs.Length(); ++c) {
        Cur const* cur = set.m_curs[c];
        if (cur == nullptr || cur->m_cut.m_obj == nullptr) {
            out.push_back({-2.0});
            continue;
        }
        auto const& slots = cur->m_cut.m_obj->slots;
        for (int i = 0; i < slots.Length(); ++i) {
            std::vector<double> row{double(c)};
            if (slots[i] == nullptr) {
                row.push_back(-1.0);
            } else {
                for (int k = 0; k < slots[i]->cuts.Length(); ++k) {
                    SegCutLeg<double> const& rec = *slots[i]->cuts[k];
                    Index const* token = rec.index.GetObj();
                    auto const at = std::find(seen.begin(), seen.end(), token);
                    if (at == seen.end()) seen.push_back(token);
                    row.push_back(rec.t);
                    row.push_back(
                        double(std::find(seen.begin(), seen.end(), token) - seen.begin()));
                }
            }
            out.push_back(row);
        }
    }
    return out;
}

} // namespace

// Many curves are cut only where their boxes meet: the same cuts, crossings and cut states as
// cutting every pair of curves in order, in a plan view, a side view and in perspective.
TEST(CursCutCut, ManyCurvesAreCutAsEveryPairWouldCutThem) {
    for (unsigned seed : {1u, 2u})
        for (int count : {3, 12, 150})
            for (e_PAxis axis : {e_PAxisPosZ, e_PAxisPosX, e_PAxis(6)}) {
                SCOPED_TRACE(std::to_string(count) + " curves, seed " + std::to_string(seed) +
                             ", axis " + std::to_string(int(axis)));
                Curs set, every;
                ManyCurves(set, seed, count, axis == e_PAxis(6));
                ManyCurves(every, seed, count, axis == e_PAxis(6));
                Container<Index> tokens, everyTokens;
                EXPECT_EQ(set.CutCurs(tokens, 1e-9, axis), count);
                for (int j = 0; j < count; ++j)
                    for (int k = j; k < count; ++k)
                        every.m_curs[j]->CutCurveBB(everyTokens, *every.m_curs[k], axis, 1e-9);
                EXPECT_EQ(CutStates(set), CutStates(every));
                EXPECT_EQ(tokens.Length(), everyTokens.Length());
                if (count >= 150 && axis == e_PAxisPosZ) {
                    EXPECT_GT(tokens.Length(), count); // the curves do cross
                }
            }
}

// Two sets are cut only where their boxes meet: the same cuts, crossings and cut states in
// both sets as cutting every curve of the other set with every curve of this one, in order.
TEST(CursCutCut, ManyCurvesOfTwoSetsAreCutAsEveryPairWouldCutThem) {
    for (unsigned seed : {3u, 4u})
        for (auto [count, otherCount] : {std::pair{1, 5}, std::pair{12, 1}, std::pair{150, 90}})
            for (e_PAxis axis : {e_PAxisPosZ, e_PAxisPosY, e_PAxis(6)}) {
                SCOPED_TRACE(std::to_string(count) + " and " + std::to_string(otherCount) +
                             " curves, seed " + std::to_string(seed) + ", axis " +
                             std::to_string(int(axis)));
                bool const flat = axis == e_PAxis(6);
                Curs set, other, every, everyOther;
                ManyCurves(set, seed, count, flat);
                ManyCurves(every, seed, count, flat);
                ManyCurves(other, seed + 10, otherCount, flat);
                ManyCurves(everyOther, seed + 10, otherCount, flat);
                // A slot left empty takes no part.
                Append(set.m_curs, static_cast<Cur*>(nullptr));
                Append(every.m_curs, static_cast<Cur*>(nullptr));
                Container<Index> tokens, everyTokens;
                set.CutCursCurs(tokens, other, 1e-9, axis);
                for (int j = 0; j < otherCount; ++j)
                    for (int k = 0; k < count; ++k)
                        everyOther.m_curs[j]->CutCurveBB(everyTokens, *every.m_curs[k], axis, 1e-9);
                EXPECT_EQ(CutStates(set), CutStates(every));
                EXPECT_EQ(CutStates(other), CutStates(everyOther));
                EXPECT_EQ(tokens.Length(), everyTokens.Length());
                if (count >= 150 && axis == e_PAxisPosZ) {
                    EXPECT_GT(tokens.Length(), otherCount); // the sets do cross
                }
            }
}
