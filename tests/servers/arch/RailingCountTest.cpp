// The railing builder's count of what a railing writes (RailingObj::CountRailing), taken before
// any part of it is built, through the stand-in host: a railing counted past the build budget is
// refused with none of its surfaces or points made, and told once naming its controls; a railing
// within it is counted at no less than it leaves in the host, and at most three times that: the
// points and faces of the object saved as OBJ, which holds the host's points and polygons and
// each surface as the host shows it at the display division.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "RefusalKit.h"

#include "base/BuildBudget.h"
#include "host/LwElements.h"
#include "host/NurbsPolRead.h"
#include "mesh/polys/Polys.h"
#include "objects/railing/LineRailingObj.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "options/OptLeg.h"
#include "options/OptSetTags.h"
#include "servers/arch/ArchServerKit.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// An option of the railing set and the value it takes over the defaults.
struct RcSet {
    int tag;
    double value;
};

// The ground plane's frame the railing tools pass: x, then z, up along y.
CSys<double> const c_rc_ground(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0),
                               Vec3<double>(0, 0, 0));

void RcApply(PopupRailingObjOpt& opt, std::vector<RcSet> const& set) {
    for (RcSet const& s : set) {
        bool const set = OptSetSetInt(opt, s.tag, static_cast<int>(s.value)) ||
                         OptSetSetDbl(opt, s.tag, s.value);
        EXPECT_TRUE(set) << "tag " << s.tag;
    }
}

// What one railing along a chain did: its count, whether it was built, what it holds after the
// build (surfaces, points) and what the host holds of it: the most of the points and the faces
// the saved OBJ holds.
struct RcBuilt {
    long double count = 0;
    bool built = false;
    int surfaces = 0;
    int points = 0;
    long double shown = 0;
    bool written = false;
};

// The railing along chain (a poly-line, or a closed one; a curve through its points at mode 1, a
// spline at 2, as the railing tool's "Mode" makes them), its options the defaults with set over
// them, counted and built over the host's current object shown at the NURBS display division div,
// then written as the railing tools write it.
RcBuilt RcBuild(ServerHost& h, std::vector<SrvVec> const& chain, bool closed,
                std::vector<RcSet> const& set, int div, int mode = 0) {
    RcBuilt out;
    EXPECT_NE(options.m_obj, nullptr);
    if (options.m_obj == nullptr) return out;
    options.m_obj->SetNurbsDiv(div);
    EXPECT_EQ(NurbsDisplayDiv(), div);
    SimEdit edit(h.Mesh());
    LwElements sink;
    sink.m_op = edit.Op();
    sink.BuildBegin();
    NetTool::Pts3 pts;
    for (SrvVec const& p : chain) pts.Add(Vec3<double>(p[0], p[1], p[2]), 8);
    Container<Container<BaseSegment<double>>> paths;
    auto* path = new Container<BaseSegment<double>>();
    EXPECT_TRUE(LineRailingPath(*path, pts, DynamicArray<double>(), mode, closed));
    paths.m_items = MoveItemToCont(paths.m_items, paths.m_count, paths.m_capacity, path, 1);
    PopupRailingObjOpt opt;
    RcApply(opt, set);
    RailingObj railing(sink);
    out.count = railing.CountRailing(paths, opt, c_rc_ground, 1e-6, NurbsDisplayDiv());
    out.built = railing.AllocRailing(paths, opt, c_rc_ground, 1e-6, NurbsDisplayDiv());
    out.surfaces = railing.m_polys.m_surfs.Length();
    out.points = railing.m_polys.m_pnts.Length() + railing.m_curs.m_pnts.Length();
    int warned = 0;
    out.written = ArchWriteRailing(railing, opt, warned);
    sink.BuildEnd();
    edit.Commit();
    EXPECT_TRUE(h.Run("save rc\n"));
    std::ifstream obj(h.out.Path() + "/rc.obj");
    long double vertices = 0;
    long double faces = 0;
    for (std::string line; std::getline(obj, line);) {
        if (line.rfind("v ", 0) == 0) ++vertices;
        if (line.rfind("f ", 0) == 0) ++faces;
    }
    out.shown = std::max(vertices, faces);
    options.m_obj->SetNurbsDiv(c_nurbsDisplayDivDefault);
    return out;
}

std::vector<SrvVec> const c_rc_chain{{-1, 0, 0}, {1, 0, 0}, {1, 0, 1.5}};
std::vector<SrvVec> const c_rc_square{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};

// A square wave of n segments 2 m long on the ground.
std::vector<SrvVec> RcWave(int n) {
    std::vector<SrvVec> out;
    for (int i = 0; i <= n; ++i) out.push_back({2.0 * ((i + 1) / 2), 0, 2.0 * ((i / 2) % 2)});
    return out;
}

// n points of a sine wave on the ground, 0.08 m apart across it and 2 m high: the path the
// railing tool's "Curve" and "Spline" modes pass through them.
std::vector<SrvVec> RcSine(int n) {
    std::vector<SrvVec> out;
    for (int i = 0; i < n; ++i) out.push_back({-4 + 8.0 * i / 99, 0, 2 * std::sin(0.4 * i)});
    return out;
}

// A round top rail, square sub-rails, square posts at the segment ends, square sub-posts counted
// a segment and slabs between the posts.
std::vector<RcSet> RcWaveRailing(int subRails, int subPosts) {
    return {{RailingOpt::e_RailProfile, 3},
            {RailingOpt::e_SubRailProfile, 2},
            {RailingOpt::e_SubRailCount, double(subRails)},
            {RailingOpt::e_Post, 2},
            {RailingOpt::e_SubPost, 2},
            {RailingOpt::e_SubPostDivide, 1},
            {RailingOpt::e_SubPostCount, double(subPosts)},
            {RailingOpt::e_Fill, 1}};
}

// Round sub-posts and nothing else but the top rail: the counts of the cases below add to it.
std::vector<RcSet> RcSubPosts(std::vector<RcSet> more) {
    std::vector<RcSet> set{{RailingOpt::e_RailProfile, 2},    {RailingOpt::e_Post, 0},
                           {RailingOpt::e_SubRailProfile, 0}, {RailingOpt::e_SubPost, 3},
                           {RailingOpt::e_SubPostPlace, 0},   {RailingOpt::e_Fill, 0}};
    set.insert(set.end(), more.begin(), more.end());
    return set;
}

} // namespace

// A thousand round sub-posts on each segment counted, or spaced 1e-5 apart (held to a thousand),
// a thousand round sub-rails, or a filling band between each two of them, shown at a display
// division of 64, are millions of points: the builder makes no surface and no point of them,
// ArchWriteRailing writes nothing and tells once, naming the controls that repeat the parts.
TEST(RailingCount, ARailingCountedPastTheBudgetIsRefusedWithNoPartBuilt) {
    struct Case {
        char const* name;
        std::vector<RcSet> set;
        char const* told;
    } const cases[] = {
        {"counted sub-posts",
         RcSubPosts({{RailingOpt::e_SubPostDivide, 1}, {RailingOpt::e_SubPostCount, 1000}}),
         "The product of \"Count#2\" (1000), the path's segments"},
        {"spaced sub-posts",
         RcSubPosts({{RailingOpt::e_SubPostDivide, 0}, {RailingOpt::e_SubPostDistance, 1e-5}}),
         "The product of the path's length over \"Distance (aprox)\" (1e-05), the path's "
         "segments and the display division (\"Nurbs Divisions\" of the \"VEMRO Options\" "
         "command) is too large: the build would write more than 2000000 points or faces. "
         "Nothing is built: ask for a larger \"Distance (aprox)\"."},
        {"sub-rails",
         {{RailingOpt::e_Post, 0},
          {RailingOpt::e_SubPost, 0},
          {RailingOpt::e_SubRailProfile, 3},
          {RailingOpt::e_SubRailCount, 1000},
          {RailingOpt::e_Fill, 0}},
         "The product of \"Count#1\" (1000), the path's segments"},
        {"filling between sub-rails and sub-posts",
         {{RailingOpt::e_Post, 0},
          {RailingOpt::e_SubPost, 1},
          {RailingOpt::e_SubPostDivide, 1},
          {RailingOpt::e_SubPostCount, 1000},
          {RailingOpt::e_SubRailProfile, 1},
          {RailingOpt::e_SubRailCount, 1000},
          {RailingOpt::e_Fill, 1},
          {RailingOpt::e_FillThickness, 0.02},
          {RailingOpt::e_FillH, 3},
          {RailingOpt::e_FillV, 1}},
         "The product of \"Count#1\" (1000), \"Count#2\" (1000), the path's segments and the "
         "display division (\"Nurbs Divisions\" of the \"VEMRO Options\" command) is too large: "
         "the build would write more than 2000000 points or faces. Nothing is built: ask for "
         "fewer through \"Count#1\" or fewer through \"Count#2\"."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        // The tool started, as its build would be, so that its messages reach the host.
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Railing\n"));
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        std::size_t const reported = h.host.Reports().size();
        RcBuilt const r = RcBuild(h, c_rc_chain, false, c.set, 64);
        // The host hands on what the module told at its next step.
        ASSERT_TRUE(h.Run("layers 1\n"));
        EXPECT_TRUE(BuildOverBudget(r.count));
        EXPECT_FALSE(r.built);
        EXPECT_EQ(r.surfaces, 0);
        EXPECT_EQ(r.points, 0);
        EXPECT_FALSE(r.written);
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        EXPECT_EQ(RefusedTold(h, reported, c.told), 1);
        EXPECT_EQ(h.host.Reports().size(), reported + 1);
    }
}

// A filling band between each two of a thousand flat sub-rails, shown at a display division of
// 64: the bands and the rails are flat faces of straight edges, which the display shows as they
// are, so the railing is some twenty thousand points, far within the budget, and is built and
// written, counted at no less than the host holds of it and at most three times that.
TEST(RailingCount, AFillingBetweenAThousandFlatSubRailsIsWithinTheBudget) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Railing\n"));
    RcBuilt const r = RcBuild(h, c_rc_chain, false,
                              {{RailingOpt::e_Post, 0},
                               {RailingOpt::e_SubPost, 0},
                               {RailingOpt::e_SubRailProfile, 1},
                               {RailingOpt::e_SubRailCount, 1000},
                               {RailingOpt::e_Fill, 1},
                               {RailingOpt::e_FillThickness, 0.02},
                               {RailingOpt::e_FillH, 0},
                               {RailingOpt::e_FillV, 1}},
                              64);
    EXPECT_FALSE(BuildOverBudget(r.count));
    EXPECT_TRUE(r.built);
    EXPECT_GT(r.surfaces, 2000);
    EXPECT_TRUE(r.written);
    EXPECT_GT(r.shown, 10000);
    EXPECT_GE(r.count, r.shown);
    EXPECT_LE(r.count, 3 * r.shown);
}

// Railings along a curve and a spline through 10 to 1 000 points of a sine wave, as the railing
// tool's "Mode" makes them: each is counted at no less than the host holds of it and at most
// three times that, whether its segments are sampled at the curve's turning and prolonged at its
// ends (the rails), cropped between posts (the filling) or placed along it (the sub-posts); the
// rails through 1 000 points, millions of points, are refused.
TEST(RailingCount, ARailingAlongACurveIsCountedAsTheHostHoldsIt) {
    std::vector<RcSet> const every{
        {RailingOpt::e_RailProfile, 3},  {RailingOpt::e_SubRailProfile, 2},
        {RailingOpt::e_SubRailCount, 2}, {RailingOpt::e_Post, 2},
        {RailingOpt::e_SubPost, 2},      {RailingOpt::e_Fill, 1}};
    std::vector<RcSet> const rails{
        {RailingOpt::e_RailProfile, 3},  {RailingOpt::e_SubRailProfile, 2},
        {RailingOpt::e_SubRailCount, 2}, {RailingOpt::e_Post, 0},
        {RailingOpt::e_SubPost, 0},      {RailingOpt::e_Fill, 0}};
    std::vector<RcSet> const filling{{RailingOpt::e_RailProfile, 1},
                                     {RailingOpt::e_Post, 2},
                                     {RailingOpt::e_SubPost, 0},
                                     {RailingOpt::e_Fill, 1},
                                     {RailingOpt::e_FillThickness, 0.02}};
    std::vector<RcSet> const subPosts{{RailingOpt::e_RailProfile, 1},
                                      {RailingOpt::e_Post, 0},
                                      {RailingOpt::e_SubPost, 3},
                                      {RailingOpt::e_Fill, 0}};
    struct Case {
        char const* name;
        int mode;
        int points;
        std::vector<RcSet> const& set;
        bool built;
    } const cases[] = {
        {"every part along a curve", 1, 10, every, true},
        {"every part along a spline", 2, 10, every, true},
        {"every part along a curve", 1, 30, every, true},
        {"rails along a curve", 1, 100, rails, true},
        {"rails along a spline", 2, 100, rails, true},
        {"filling along a curve", 1, 100, filling, true},
        {"sub-posts along a spline", 2, 100, subPosts, true},
        {"filling along a spline", 2, 1000, filling, true},
        // Some twelve million points: refused, with nothing left in the host.
        {"rails along a curve", 1, 1000, rails, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " through " + std::to_string(c.points) + " points");
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        RcBuilt const r =
            RcBuild(h, RcSine(c.points), false, c.set, c_nurbsDisplayDivDefault, c.mode);
        EXPECT_EQ(r.built, c.built);
        EXPECT_EQ(r.written, c.built);
        if (!c.built) {
            EXPECT_TRUE(BuildOverBudget(r.count));
            EXPECT_TRUE(h.Points().empty());
            continue;
        }
        EXPECT_GT(r.shown, 0);
        EXPECT_GE(r.count, r.shown);
        EXPECT_LE(r.count, 3 * r.shown);
        EXPECT_LE(static_cast<long double>(h.Points().size()), r.count);
    }
}

// Railings of every part and placement, open and closed, shown at the display division the
// host shows them at when it saves them: each is built
// and written, its count is at least what the host holds of it and at most three times that.
TEST(RailingCount, ABuiltRailingsCountIsAtLeastWhatItWrites) {
    struct Case {
        char const* name;
        std::vector<RcSet> set;
        bool closed;
    } const cases[] = {
        {"the defaults", {}, false},
        {"the defaults closed", {}, true},
        {"round rails, posts at corners, sub-posts by distance",
         {{RailingOpt::e_RailProfile, 3},
          {RailingOpt::e_SubRailProfile, 3},
          {RailingOpt::e_SubRailCount, 3},
          {RailingOpt::e_Post, 3},
          {RailingOpt::e_PostPlace, 1},
          {RailingOpt::e_SubPost, 3},
          {RailingOpt::e_SubPostDivide, 0},
          {RailingOpt::e_SubPostDistance, 0.1}},
         false},
        {"L-shaped posts and sub-posts offset, at the rail's ends",
         {{RailingOpt::e_Offset, 0.1},
          {RailingOpt::e_Post, 2},
          {RailingOpt::e_PostLShape, 1},
          {RailingOpt::e_PostPlace, 2},
          {RailingOpt::e_SubPost, 2},
          {RailingOpt::e_SubPostLShape, 1},
          {RailingOpt::e_SubPostPlace, 3},
          {RailingOpt::e_SubPostDivide, 1},
          {RailingOpt::e_SubPostCount, 7}},
         false},
        {"curve rails, sub-posts over the whole rail",
         {{RailingOpt::e_RailProfile, 1},
          {RailingOpt::e_SubRailProfile, 1},
          {RailingOpt::e_SubRailCount, 4},
          {RailingOpt::e_SubPost, 2},
          {RailingOpt::e_SubPostPlace, 2},
          {RailingOpt::e_SubPostDivide, 1},
          {RailingOpt::e_SubPostCount, 20}},
         true},
        {"sheets between posts and sub-posts",
         {{RailingOpt::e_Post, 2},
          {RailingOpt::e_SubPost, 2},
          {RailingOpt::e_SubPostDivide, 1},
          {RailingOpt::e_SubPostCount, 5},
          {RailingOpt::e_Fill, 1},
          {RailingOpt::e_FillThickness, 0},
          {RailingOpt::e_FillH, 4},
          {RailingOpt::e_FillV, 0}},
         false},
        {"slabs between sub-posts, between sub-rails",
         {{RailingOpt::e_SubRailProfile, 2},
          {RailingOpt::e_SubRailCount, 3},
          {RailingOpt::e_SubPost, 2},
          {RailingOpt::e_SubPostDivide, 1},
          {RailingOpt::e_SubPostCount, 4},
          {RailingOpt::e_Fill, 1},
          {RailingOpt::e_FillThickness, 0.02},
          {RailingOpt::e_FillH, 3},
          {RailingOpt::e_FillV, 1}},
         true},
        {"a slab along the whole rail, one between posts",
         {{RailingOpt::e_Post, 3},
          {RailingOpt::e_Fill, 1},
          {RailingOpt::e_FillThickness, 0.03},
          {RailingOpt::e_FillH, 1},
          {RailingOpt::e_FillStartEndDrift, 0.05}},
         false},
        {"slabs between posts",
         {{RailingOpt::e_Post, 3},
          {RailingOpt::e_Fill, 1},
          {RailingOpt::e_FillThickness, 0.03},
          {RailingOpt::e_FillH, 2},
          {RailingOpt::e_FillStartEndDrift, 0.05}},
         true},
    };
    for (Case const& c : cases)
        for (int div : {c_nurbsDisplayDivDefault}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(div));
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            RcBuilt const r = RcBuild(h, c.closed ? c_rc_square : c_rc_chain, c.closed, c.set, div);
            EXPECT_TRUE(r.built);
            EXPECT_TRUE(r.written);
            EXPECT_GT(r.points, 0);
            EXPECT_GT(r.shown, 0);
            EXPECT_GE(r.count, r.shown);
            EXPECT_LE(r.count, 3 * r.shown);
            // Every point the host holds is one the count counted.
            EXPECT_LE(static_cast<long double>(h.Points().size()), r.count);
        }
}

// The railing of every part along square waves of 10 to 1 000 segments, and with 20 sub-rails and
// 100 sub-posts a segment along 60: each is built (the count no longer grows faster than what
// is built), at no less than the host holds of it and at most three times that; the same
// railing at the sub-rails' and sub-posts' ceilings along 10 segments is refused.
TEST(RailingCount, ARailingAlongAWaveIsCountedAsTheHostHoldsIt) {
    struct Case {
        int segments;
        int subRails;
        int subPosts;
        bool built;
    } const cases[] = {{10, 2, 2, true},
                       {100, 2, 2, true},
                       {457, 2, 2, true},
                       {1000, 2, 2, true},
                       {60, 20, 100, true},
                       {10, RailingObj::c_maxSubRails, 2, true},
                       {10, 2, RailingObj::c_maxSubPostsPerRange, true},
                       {100, RailingObj::c_maxSubRails, RailingObj::c_maxSubPostsPerRange, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments, " + std::to_string(c.subRails) +
                     " sub-rails, " + std::to_string(c.subPosts) + " sub-posts");
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        RcBuilt const r = RcBuild(h, RcWave(c.segments), false,
                                  RcWaveRailing(c.subRails, c.subPosts), c_nurbsDisplayDivDefault);
        EXPECT_EQ(r.built, c.built);
        EXPECT_EQ(r.written, c.built);
        if (!c.built) {
            EXPECT_TRUE(BuildOverBudget(r.count));
            EXPECT_TRUE(h.Points().empty());
            continue;
        }
        EXPECT_GT(r.shown, 0);
        EXPECT_GE(r.count, r.shown);
        EXPECT_LE(r.count, 3 * r.shown);
    }
}
