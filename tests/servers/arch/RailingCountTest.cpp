// The railing builder's count of what a railing writes (RailingObj::CountRailing), taken before
// any part of it is built, through the stand-in host: a railing counted past the build budget is
// refused with none of its surfaces or points made, and told once naming its controls; a railing
// within it is counted at no less than it writes, and not many times more.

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
// build (surfaces, points) and what it writes as ArchWriteRailing counts it.
struct RcBuilt {
    long double count = 0;
    bool built = false;
    int surfaces = 0;
    int points = 0;
    long double shown = 0;
    bool written = false;
};

// The railing along chain (a poly-line, or a closed one), its options the defaults with set over
// them, counted and built over the host's current object shown at the NURBS display division div,
// then written as the railing tools write it.
RcBuilt RcBuild(ServerHost& h, std::vector<SrvVec> const& chain, bool closed,
                std::vector<RcSet> const& set, int div) {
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
    EXPECT_TRUE(LineRailingPath(*path, pts, DynamicArray<double>(), 0, closed));
    paths.m_items = MoveItemToCont(paths.m_items, paths.m_count, paths.m_capacity, path, 1);
    PopupRailingObjOpt opt;
    RcApply(opt, set);
    RailingObj railing(sink);
    out.count = railing.CountRailing(paths, opt, c_rc_ground, 1e-6, NurbsDisplayDiv());
    out.built = railing.AllocRailing(paths, opt, c_rc_ground, 1e-6, NurbsDisplayDiv());
    out.surfaces = railing.m_polys.m_surfs.Length();
    out.points = railing.m_polys.m_pnts.Length() + railing.m_curs.m_pnts.Length();
    out.shown = BuildSum(out.points, railing.m_polys.FreezeCount(div));
    int warned = 0;
    out.written = ArchWriteRailing(railing, opt, warned);
    sink.BuildEnd();
    edit.Commit();
    options.m_obj->SetNurbsDiv(c_nurbsDisplayDivDefault);
    return out;
}

std::vector<SrvVec> const c_rc_chain{{-1, 0, 0}, {1, 0, 0}, {1, 0, 1.5}};
std::vector<SrvVec> const c_rc_square{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};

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
// or a thousand round sub-rails, shown at a display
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
         "The product of \"Count#2\", the path's segments"},
        {"spaced sub-posts",
         RcSubPosts({{RailingOpt::e_SubPostDivide, 0}, {RailingOpt::e_SubPostDistance, 1e-5}}),
         "The product of \"Distance (aprox)\", the path's segments"},
        {"sub-rails",
         {{RailingOpt::e_Post, 0},
          {RailingOpt::e_SubPost, 0},
          {RailingOpt::e_SubRailProfile, 3},
          {RailingOpt::e_SubRailCount, 1000},
          {RailingOpt::e_Fill, 0}},
         "The product of \"Count#1\", the path's segments"},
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
// written (a count that divided every straight edge refused it).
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
    EXPECT_FALSE(BuildOverBudget(r.shown));
    EXPECT_TRUE(r.written);
}

// Railings of every part and placement, open and closed, shown at two divisions: each is built
// and written, its count is at least what it writes (its points, its curves' points and its
// surfaces frozen at the division) and less than four times as much.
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
        for (int div : {4, 16}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(div));
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            RcBuilt const r = RcBuild(h, c.closed ? c_rc_square : c_rc_chain, c.closed, c.set, div);
            EXPECT_TRUE(r.built);
            EXPECT_TRUE(r.written);
            EXPECT_GT(r.points, 0);
            EXPECT_GT(r.shown, 0);
            EXPECT_GE(r.count, r.shown);
            EXPECT_LT(r.count, 4 * r.shown);
            // Every point the host holds is one the count counted.
            EXPECT_LE(static_cast<long double>(h.Points().size()), r.count);
        }
}
