// The real-time boolean of boxes: the host after the call (the volume objects' polygons that
// were not reported, plus the result) must be closed and enclose the exact volume. Volumes are
// computed here by the divergence theorem over the polygons' Newell vectors, independently of
// the mesh model.

#include "CutKit.h"

#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/RTBool.h"

#include "base/CSys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

namespace {

using namespace cutkit;

constexpr double kRTBoolTol = 1e-6;

struct RTBoolBox {
    V3 lo, hi;
    double Volume() const { return (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z); }
};

double RTBoolOverlap(RTBoolBox const& a, RTBoolBox const& b) {
    double v = 1.0;
    for (int ax = 0; ax < 3; ++ax) {
        double const lo = std::max(a.lo[ax], b.lo[ax]);
        double const hi = std::min(a.hi[ax], b.hi[ax]);
        if (hi <= lo) return 0.0;
        v *= hi - lo;
    }
    return v;
}

// Sum of the polygons' Newell vectors (zero for a closed surface) and the enclosed volume
// (sum of p0 . Newell / 6, origin-independent only when the surface is closed).
struct RTBoolMeasure {
    V3 newell{0.0, 0.0, 0.0};
    double volume = 0.0;
    int polygons = 0;
    void Add(Points<double> const& pts, DynamicArray<int> const& chain) {
        if (chain.Length() < 3) return;
        V3 const n = Newell(pts, chain);
        newell = newell + n;
        volume += pts.m_pnts[chain[0]].m_pos.Dot(n) / 6.0;
        ++polygons;
    }
    void AddAll(Polys const& p, std::set<int> const* skipElems) {
        for (int i = 0; i < p.m_pols.Length(); ++i) {
            Pol const* q = p.m_pols[i];
            if (q == nullptr) continue;
            if (skipElems != nullptr && skipElems->count(q->m_elemI) > 0) continue;
            Add(p.m_pnts, q->m_polPnt);
        }
    }
};

// Every index of every result polygon lies in its point store.
void ExpectIndexesValid(Polys const& r) {
    for (int i = 0; i < r.m_pols.Length(); ++i) {
        ASSERT_NE(r.m_pols[i], nullptr);
        for (int k = 0; k < r.m_pols[i]->m_polPnt.Length(); ++k) {
            ASSERT_GE(r.m_pols[i]->m_polPnt[k], 0);
            ASSERT_LT(r.m_pols[i]->m_polPnt[k], r.m_pnts.Length());
        }
    }
}

// A run: object boxes (each its own set, element ids distinct per object) and a tool box, all
// moved by m; the host after the call is measured.
struct BoolRun {
    std::vector<std::unique_ptr<Set>> objs;
    Set tool;
    Set resultSet;
    DynamicArray<int> touched;
    RTBoolMeasure m;

    BoolRun(std::vector<RTBoolBox> const& objects, RTBoolBox const& t, Motion const& mo,
            e_RTBOOL mode, bool withTouched = true) {
        CVolumes vol(resultSet.elems, false, false);
        for (size_t o = 0; o < objects.size(); ++o) {
            objs.push_back(std::make_unique<Set>());
            AddBox(*objs.back(), objects[o].lo, objects[o].hi, mo);
            // Distinct element ids per object, as host faces have.
            for (int i = 0; i < objs.back()->polys->m_pols.Length(); ++i)
                objs.back()->polys->m_pols[i]->m_elemI = 100 * static_cast<int>(o + 1) + i;
            vol.AddObject(*objs.back()->polys, false, 4, nullptr);
        }
        AddBox(tool, t.lo, t.hi, mo);
        for (int i = 0; i < tool.polys->m_pols.Length(); ++i) tool.polys->m_pols[i]->m_elemI = -1;
        BooleanRT_UV(vol, *resultSet.polys, withTouched ? &touched : nullptr, *tool.polys, nullptr,
                     mode, kRTBoolTol);
        std::set<int> gone(touched.m_buffer, touched.m_buffer + touched.Length());
        for (auto& s : objs) m.AddAll(*s->polys, &gone);
        m.AddAll(*resultSet.polys, nullptr);
    }
};

struct RTBoolCase {
    char const* name;
    RTBoolBox obj;
    RTBoolBox tool;
};

// RTBoolExpected volume of the host after the operation on one object. An object the tool does not
// meet (boxes apart) is not part of the operation: it stays in the host in every mode.
double RTBoolExpected(RTBoolBox const& o, RTBoolBox const& t, e_RTBOOL mode) {
    double const ov = RTBoolOverlap(o, t);
    bool apart = false;
    for (int ax = 0; ax < 3; ++ax)
        apart = apart || o.lo[ax] > t.hi[ax] + 1e-3 || t.lo[ax] > o.hi[ax] + 1e-3;
    if (apart) return o.Volume() + (mode == e_RTBoolAdd ? t.Volume() : 0.0);
    switch (mode) {
    case e_RTBoolAdd:
        return o.Volume() + t.Volume() - ov;
    case e_RTBoolSub:
        return o.Volume() - ov;
    case e_RTBoolInt:
        return ov;
    default:
        return 0.0;
    }
}

std::vector<RTBoolCase> const& RTBoolCases() {
    static std::vector<RTBoolCase> const c = {
        {"corner", {{0, 0, 0}, {2, 2, 2}}, {{1, 1, 1}, {3, 3, 3}}},
        {"through", {{0, 0, 0}, {2, 2, 2}}, {{0.5, 0.5, -1}, {1.5, 1.5, 3}}},
        {"notch", {{0, 0, 0}, {2, 2, 2}}, {{0.5, 0.5, 1}, {1.5, 1.5, 3}}},
        {"sharedCoplanar", {{0, 0, 0}, {2, 2, 2}}, {{1, 0, 0}, {3, 2, 2}}},
        {"sharedTwoFaces", {{0, 0, 0}, {2, 2, 2}}, {{1, 0, 0}, {3, 1, 2}}},
        {"touchingFace", {{0, 0, 0}, {2, 2, 2}}, {{2, 0.5, 0.5}, {3, 1.5, 1.5}}},
        {"toolInside", {{0, 0, 0}, {2, 2, 2}}, {{0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}}},
        {"objectInside", {{0, 0, 0}, {2, 2, 2}}, {{-1, -1, -1}, {3, 3, 3}}},
        {"apart", {{0, 0, 0}, {2, 2, 2}}, {{5, 5, 5}, {6, 6, 6}}},
    };
    return c;
}

std::vector<std::pair<std::string, Motion>> const& RTBoolMotions() {
    static std::vector<std::pair<std::string, Motion>> const m = {
        {"identity", Identity()},
        {"translated", Motion{V3(0, 0, 1), 0.0, V3(10.25, -3.5, 7.0)}},
        {"rotated", Motion{V3(1, 2, 3), 0.7, V3(0.3, 0.2, -0.1)}},
    };
    return m;
}

void CheckRun(RTBoolBox const& obj, RTBoolBox const& tool, Motion const& mo, e_RTBOOL mode,
              std::string const& what) {
    SCOPED_TRACE(what);
    BoolRun r({obj}, tool, mo, mode);
    ExpectIndexesValid(*r.resultSet.polys);
    EXPECT_LT(r.m.newell.Length(), 1e-6) << "not closed";
    EXPECT_NEAR(r.m.volume, RTBoolExpected(obj, tool, mode), 1e-6);
}

TEST(RTBool, BoxesGiveClosedResultsOfTheRightVolume) {
    e_RTBOOL const modes[] = {e_RTBoolAdd, e_RTBoolSub, e_RTBoolInt};
    for (auto const& c : RTBoolCases())
        for (auto const& mo : RTBoolMotions())
            for (e_RTBOOL mode : modes)
                CheckRun(c.obj, c.tool, mo.second, mode,
                         std::string(c.name) + " " + mo.first + " mode " + std::to_string(mode));
}

TEST(RTBool, SwappedOperands) {
    // The tool becomes the object and the object the tool: the union and the intersection
    // keep their volumes, the subtraction gives the other difference.
    e_RTBOOL const modes[] = {e_RTBoolAdd, e_RTBoolSub, e_RTBoolInt};
    for (auto const& c : RTBoolCases())
        for (auto const& mo : RTBoolMotions())
            for (e_RTBOOL mode : modes)
                CheckRun(c.tool, c.obj, mo.second, mode,
                         std::string("swapped ") + c.name + " " + mo.first + " mode " +
                             std::to_string(mode));
}

TEST(RTBool, ToolAcrossTwoObjects) {
    RTBoolBox const a{{0, 0, 0}, {2, 2, 2}};
    RTBoolBox const b{{3, 0, 0}, {5, 2, 2}};
    RTBoolBox const t{{1, 0.5, 0.5}, {4, 1.5, 1.5}};
    for (auto const& mo : RTBoolMotions()) {
        SCOPED_TRACE(mo.first);
        {
            BoolRun r({a, b}, t, mo.second, e_RTBoolSub);
            EXPECT_LT(r.m.newell.Length(), 1e-6);
            EXPECT_NEAR(r.m.volume, 16.0 - 2.0, 1e-6);
        }
        {
            BoolRun r({a, b}, t, mo.second, e_RTBoolInt);
            EXPECT_LT(r.m.newell.Length(), 1e-6);
            EXPECT_NEAR(r.m.volume, 2.0, 1e-6);
        }
        {
            BoolRun r({a, b}, t, mo.second, e_RTBoolAdd);
            EXPECT_LT(r.m.newell.Length(), 1e-6);
            EXPECT_NEAR(r.m.volume, 16.0 + 1.0, 1e-6);
        }
    }
}

TEST(RTBool, SubtractionReportsTheReplacedHostPolygons) {
    // A tool half inside: the object's face at x = 2 is split, the rest of the object stays.
    BoolRun r({{{0, 0, 0}, {2, 2, 2}}}, {{1, 0.5, 0.5}, {3, 1.5, 1.5}}, Identity(), e_RTBoolSub);
    std::set<int> gone(r.touched.m_buffer, r.touched.m_buffer + r.touched.Length());
    EXPECT_EQ(gone.count(105), 1u); // x = hi face
    EXPECT_EQ(gone.count(104), 0u); // x = lo face untouched
    EXPECT_EQ(gone.size(), static_cast<size_t>(r.touched.Length())) << "reported twice";
    // The tool's faces inside the object face inwards: the cavity's Newell vectors sum to the
    // negative of the removed face part's, and the total volume is 8 - 1.
    EXPECT_NEAR(r.m.volume, 7.0, 1e-6);
}

TEST(RTBool, ToolInsideAnObject) {
    RTBoolBox const o{{0, 0, 0}, {2, 2, 2}};
    RTBoolBox const t{{0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}};
    {
        // Union: nothing added, nothing reported.
        BoolRun r({o}, t, Identity(), e_RTBoolAdd);
        EXPECT_EQ(r.resultSet.polys->m_pols.Length(), 0);
        EXPECT_EQ(r.touched.Length(), 0);
    }
    {
        // Subtraction: the object stays, the tool becomes an inward-facing cavity.
        BoolRun r({o}, t, Identity(), e_RTBoolSub);
        EXPECT_EQ(r.touched.Length(), 0);
        EXPECT_EQ(r.resultSet.polys->m_pols.Length(), 6);
        RTBoolMeasure cav;
        cav.AddAll(*r.resultSet.polys, nullptr);
        EXPECT_NEAR(cav.volume, -1.0, 1e-9);
    }
    {
        // Intersection: the whole tool, and the object is reported.
        BoolRun r({o}, t, Identity(), e_RTBoolInt);
        EXPECT_EQ(r.resultSet.polys->m_pols.Length(), 6);
        EXPECT_EQ(r.touched.Length(), 6);
    }
}

TEST(RTBool, ModeOffAndCutOnlyWithEmptySetAddTheToolUnchanged) {
    for (e_RTBOOL mode : {e_RTBoolOff, e_RTBoolCut}) {
        Set tool, res;
        AddBox(tool, V3(0, 0, 0), V3(1, 1, 1));
        // A point already present: the tool's indexes are shifted behind it.
        res.Point(V3(9, 9, 9));
        CVolumes vol(res.elems, false, false);
        if (mode == e_RTBoolOff) {
            Set other;
            AddBox(other, V3(0, 0, 0), V3(2, 2, 2));
            vol.AddObject(*other.polys, false, 4, nullptr);
        }
        DynamicArray<int> touched;
        BooleanRT_UV(vol, *res.polys, &touched, *tool.polys, nullptr, mode, kRTBoolTol);
        ASSERT_EQ(res.polys->m_pols.Length(), 6);
        ASSERT_EQ(res.polys->m_pnts.Length(), 9);
        EXPECT_EQ(touched.Length(), 0);
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(res.polys->m_pols[i]->m_polPnt[k],
                          tool.polys->m_pols[i]->m_polPnt[k] + 1);
    }
}

TEST(RTBool, EmptyToolAndUnknownModeChangeNothing) {
    Set obj, res, empty, tool;
    AddBox(obj, V3(0, 0, 0), V3(2, 2, 2));
    AddBox(tool, V3(1, 1, 1), V3(3, 3, 3));
    CVolumes vol(res.elems, false, false);
    vol.AddObject(*obj.polys, false, 4, nullptr);
    for (int mode = 0; mode <= 4; ++mode) {
        DynamicArray<int> touched;
        BooleanRT_UV(vol, *res.polys, &touched, *empty.polys, nullptr, static_cast<e_RTBOOL>(mode),
                     kRTBoolTol);
        EXPECT_EQ(res.polys->m_pols.Length(), 0);
        EXPECT_EQ(res.polys->m_pnts.Length(), 0);
        EXPECT_EQ(touched.Length(), 0);
    }
    for (int mode : {-1, 5, 99}) {
        DynamicArray<int> touched;
        BooleanRT_UV(vol, *res.polys, &touched, *tool.polys, nullptr, static_cast<e_RTBOOL>(mode),
                     kRTBoolTol);
        EXPECT_EQ(res.polys->m_pols.Length(), 0);
        EXPECT_EQ(touched.Length(), 0);
    }
}

TEST(RTBool, CutOnlyReportsCutPolygonsAndAddsNoPiece) {
    BoolRun r({{{0, 0, 0}, {2, 2, 2}}}, {{1, 1, 1}, {3, 3, 3}}, Identity(), e_RTBoolCut);
    EXPECT_EQ(r.resultSet.polys->m_pols.Length(), 0);
    std::set<int> gone(r.touched.m_buffer, r.touched.m_buffer + r.touched.Length());
    // The three faces at the high sides are split.
    EXPECT_EQ(gone, (std::set<int>{101, 103, 105}));
}

TEST(RTBool, WithoutTouchedKeptHostPolygonsAreAddedAgain) {
    BoolRun with({{{0, 0, 0}, {2, 2, 2}}}, {{1, 0.5, 0.5}, {3, 1.5, 1.5}}, Identity(), e_RTBoolSub);
    BoolRun without({{{0, 0, 0}, {2, 2, 2}}}, {{1, 0.5, 0.5}, {3, 1.5, 1.5}}, Identity(),
                    e_RTBoolSub, false);
    EXPECT_GT(without.resultSet.polys->m_pols.Length(), with.resultSet.polys->m_pols.Length());
    // The result alone is then the whole subtracted object.
    RTBoolMeasure alone;
    alone.AddAll(*without.resultSet.polys, nullptr);
    EXPECT_LT(alone.newell.Length(), 1e-6);
    EXPECT_NEAR(alone.volume, 7.0, 1e-6);
}

TEST(RTBool, SetServesTheNextCall) {
    Set obj, res1, res2, tool;
    AddBox(obj, V3(0, 0, 0), V3(2, 2, 2));
    AddBox(tool, V3(1, 1, 1), V3(3, 3, 3));
    CVolumes vol(res1.elems, false, false);
    vol.AddObject(*obj.polys, false, 4, nullptr);
    DynamicArray<int> t1, t2;
    BooleanRT_UV(vol, *res1.polys, &t1, *tool.polys, nullptr, e_RTBoolSub, kRTBoolTol);
    BooleanRT_UV(vol, *res2.polys, &t2, *tool.polys, nullptr, e_RTBoolSub, kRTBoolTol);
    EXPECT_EQ(vol.objects.Length(), 1);
    EXPECT_EQ(vol.objects[0]->m_pols.Length(), 6);
    EXPECT_EQ(res1.polys->m_pols.Length(), res2.polys->m_pols.Length());
    EXPECT_EQ(t1.Length(), t2.Length());
}

TEST(RTBool, ToolGivenInAFrame) {
    // The tool's points are given in a frame turned a quarter about z and moved to (2,0,0.5):
    // its box [0,4]x[0,1]x[0,1] is [1,2]x[0,4]x[0.5,1.5] in the world and takes 1x2x1 out of
    // the object.
    CSys<double> cs(V3(0, 1, 0), V3(-1, 0, 0), V3(0, 0, 1), V3(2, 0, 0.5));
    Set obj, tool, res;
    AddBox(obj, V3(0, 0, 0), V3(2, 2, 2));
    AddBox(tool, V3(0, 0, 0), V3(4, 1, 1)); // world: x in [1,2], y in [0,4], z in [0.5,1.5]
    for (int i = 0; i < tool.polys->m_pols.Length(); ++i) tool.polys->m_pols[i]->m_elemI = -1;
    CVolumes vol(res.elems, false, false);
    vol.AddObject(*obj.polys, false, 4, nullptr);
    DynamicArray<int> touched;
    BooleanRT_UV(vol, *res.polys, &touched, *tool.polys, &cs, e_RTBoolSub, kRTBoolTol);
    std::set<int> gone(touched.m_buffer, touched.m_buffer + touched.Length());
    RTBoolMeasure m;
    m.AddAll(*obj.polys, &gone);
    m.AddAll(*res.polys, nullptr);
    EXPECT_LT(m.newell.Length(), 1e-6);
    EXPECT_NEAR(m.volume, 8.0 - 1.0 * 2.0 * 1.0, 1e-6);
    // The tool copy's points are in the world.
    BBox<double> box;
    res.polys->CalcBox(box);
    EXPECT_NEAR(box.max.x, 2.0, 1e-9);
    EXPECT_NEAR(box.min.z, 0.0, 1e-9);
}

TEST(RTBool, OpenSheetKeepsOnlyItsOwnPiecesInSubtraction) {
    Set sheet, tool, res;
    int const a = sheet.Point(V3(0, 0, 1)), b = sheet.Point(V3(2, 0, 1));
    int const c = sheet.Point(V3(2, 2, 1)), d = sheet.Point(V3(0, 2, 1));
    sheet.Polygon({a, b, c, d});
    AddBox(tool, V3(1, 0.5, 0), V3(3, 1.5, 2));
    for (int i = 0; i < tool.polys->m_pols.Length(); ++i) tool.polys->m_pols[i]->m_elemI = -1;
    CVolumes vol(res.elems, false, false);
    vol.AddObject(*sheet.polys, false, 4, nullptr);
    DynamicArray<int> touched;
    BooleanRT_UV(vol, *res.polys, &touched, *tool.polys, nullptr, e_RTBoolSub, kRTBoolTol);
    ASSERT_GT(res.polys->m_pols.Length(), 0);
    double area = 0.0;
    for (int i = 0; i < res.polys->m_pols.Length(); ++i) {
        DynamicArray<int> const& ch = res.polys->m_pols[i]->m_polPnt;
        for (int k = 0; k < ch.Length(); ++k)
            EXPECT_NEAR(res.polys->m_pnts.m_pnts[ch[k]].m_pos.z, 1.0, 1e-9) << "a tool face";
        area += Area(res.polys->m_pnts, ch);
    }
    EXPECT_NEAR(area, 4.0 - 1.0, 1e-9);
    ASSERT_EQ(touched.Length(), 1);
    EXPECT_EQ(touched[0], 100);
}

TEST(RTBool, IntersectionAddsNoToolPolygonTwice) {
    // The tool lies wholly inside one object and is cut by another that overlaps it: its
    // untouched polygons placed by the cut object must not be added whole again.
    Set big, cutter, tool, res;
    AddBox(big, V3(0, 0, 0), V3(4, 4, 4));
    AddBox(cutter, V3(1.5, -1, -1), V3(6, 5, 5));
    for (int i = 0; i < cutter.polys->m_pols.Length(); ++i) cutter.polys->m_pols[i]->m_elemI += 100;
    AddBox(tool, V3(1, 1, 1), V3(2, 2, 2));
    CVolumes vol(res.elems, false, false);
    vol.AddObject(*big.polys, false, 4, nullptr);
    vol.AddObject(*cutter.polys, false, 4, nullptr);
    DynamicArray<int> touched;
    BooleanRT_UV(vol, *res.polys, &touched, *tool.polys, nullptr, e_RTBoolInt, kRTBoolTol);
    ExpectIndexesValid(*res.polys);
    std::set<std::vector<std::tuple<double, double, double>>> seen;
    for (int i = 0; i < res.polys->m_pols.Length(); ++i) {
        std::vector<std::tuple<double, double, double>> key;
        DynamicArray<int> const& ch = res.polys->m_pols[i]->m_polPnt;
        for (int k = 0; k < ch.Length(); ++k) {
            V3 const& p = res.polys->m_pnts.m_pnts[ch[k]].m_pos;
            key.emplace_back(std::round(p.x * 1e6), std::round(p.y * 1e6), std::round(p.z * 1e6));
        }
        std::sort(key.begin(), key.end());
        EXPECT_TRUE(seen.insert(key).second) << "polygon " << i << " added twice";
    }
}

TEST(RTBool, OpenAndDegenerateToolsEndCleanly) {
    // An open sheet as the tool, and a tool whose only polygon has all its points in one place
    // or a single edge: every mode ends, and the result's indexes stay in its store.
    for (int kind = 0; kind < 3; ++kind)
        for (int mode = 1; mode <= 4; ++mode) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " mode " + std::to_string(mode));
            Set obj, tool, res;
            AddBox(obj, V3(0, 0, 0), V3(2, 2, 2));
            if (kind == 0) {
                int const a = tool.Point(V3(-1, -1, 1)), b = tool.Point(V3(1, -1, 1));
                int const c = tool.Point(V3(1, 1, 1)), d = tool.Point(V3(-1, 1, 1));
                tool.Polygon({a, b, c, d});
            } else if (kind == 1) {
                int const a = tool.Point(V3(1, 1, 1)), b = tool.Point(V3(1, 1, 1));
                int const c = tool.Point(V3(1, 1, 1));
                tool.Polygon({a, b, c});
            } else {
                int const a = tool.Point(V3(1, 1, 1)), b = tool.Point(V3(3, 1, 1));
                tool.Polygon({a, b});
            }
            CVolumes vol(res.elems, false, false);
            vol.AddObject(*obj.polys, false, 4, nullptr);
            DynamicArray<int> touched;
            BooleanRT_UV(vol, *res.polys, &touched, *tool.polys, nullptr,
                         static_cast<e_RTBOOL>(mode), kRTBoolTol);
            ExpectIndexesValid(*res.polys);
            for (int k = 0; k < touched.Length(); ++k) {
                EXPECT_GE(touched[k], 100);
                EXPECT_LT(touched[k], 106);
            }
            EXPECT_EQ(vol.objects[0]->m_pols.Length(), 6);
        }
}

} // namespace
