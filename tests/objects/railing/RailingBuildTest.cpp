/*
 * Checks the geometry a RailingObj builds by counting its surfaces and curves and comparing their
 * bounding boxes with values worked out by hand. A typical test makes a MemElements sink, a
 * RailingObj on it and an option set, changes a few tags and leaves the rest at their initial
 * values. It then runs either the whole builder through Build or one stage such as AllocPost or
 * AllocFill, which take the results of earlier stages as arguments. Surfaces are found by index,
 * so the expectations also fix the order in which rails, posts and filling are appended.
 */
#include "MemElements.h"
#include "RailingTestKit.h"

#include "base/BBox.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Surf.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Chain = Container<BaseSegment<double>>;

// Holds the frame and tolerance the tests share, and the helpers that build and measure. Surfaces
// accumulate in the RailingObj, so a case that indexes from 0 needs a new object.
class RailingBuildTest : public RailingRegistry {
protected:
    // The railing frame: world axes, Z up.
    CSys<double> const frame{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                             Vec3<double>(0, 0, 0)};
    // Given to the builder as its geometric tolerance; the comparisons pass their own eps, for
    // instance 1e-9.
    static constexpr double tol = 1e-6;
    // The NURBS division the railing is counted at against the build budget.
    static constexpr int div = 16;

    // Runs the builder on one poly-line path.
    static void Build(RailingObj& obj, RailingOpt const& opt, std::vector<Vec3<double>> const& pts,
                      bool closed, CSys<double> const& cs) {
        // The builder takes a list of paths. The single chain is filled in place inside that list,
        // which lives only until this function returns.
        Container<Chain> paths;
        RailTestPath(paths.AddEmptyM(1), pts, closed);
        obj.AllocRailing(paths, opt, cs, tol, div);
    }
    // The box of the surfaces [first, first + count).
    static BBox<double> SurfBox(RailingObj const& obj, int first, int count) {
        // The range must lie within the surfaces already built, so callers check the count first.
        BBox<double> box;
        for (int i = first; i < first + count; ++i) box.AddBox(obj.m_polys.m_surfs[i]->Box());
        return box;
    }
    static int SurfCount(RailingObj const& obj) { return obj.m_polys.m_surfs.Length(); }
    // The name of the material of surface i.
    static std::string SurfMat(RailingObj const& obj, MemElements const& sink, int i) {
        // matI indexes the materials held by the sink. An index outside that list gives a text
        // that matches no expected name, so the check fails with a readable message instead of
        // reading past the list.
        int const m = obj.m_polys.m_surfs[i]->matI;
        if (m < 0 || m >= sink.m_materials.Length()) return "<none>";
        return sink.m_materials[m]->Name().Str();
    }
    static void ExpectBox(BBox<double> const& b, Vec3<double> const& lo, Vec3<double> const& hi,
                          double eps, char const* what) {
        // All six bounds are checked without stopping, so one run shows each axis that is off.
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(b.min[a], lo[a], eps) << what << " axis " << a;
            EXPECT_NEAR(b.max[a], hi[a], eps) << what << " axis " << a;
        }
    }
};

TEST_F(RailingBuildTest, RailProfilesAlongOpenAndClosedPaths) {
    // profile is the stored number of the cross-section: 0 none, 1 curve, 2 rectangle, 3 circle.
    // The same numbers serve for sub-rails and posts.
    struct Case {
        char const* name;
        int profile;
        std::vector<Vec3<double>> pts;
        bool closed;
        int surfaces;
        int curves;
    };
    std::vector<Vec3<double>> const straight = {{0, 0, 0}, {2, 0, 0}};
    std::vector<Vec3<double>> const square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // A swept section gives four surfaces per segment, and an open path adds a cap at both ends: 1
    // * 4 + 2 = 6 on the line, but 4 * 4 = 16 on the closed square, where a fourth segment returns
    // to the first point.
    Case const cases[] = {
        {"rect on a line: four sides and two caps", 2, straight, false, 6, 0},
        {"circle on a line: four quarters and two caps", 3, straight, false, 6, 0},
        {"rect on a closed square: no caps", 2, square, true, 16, 0},
        {"curve: one curve, no surface", 1, straight, false, 0, 1},
        {"none: nothing", 0, straight, false, 0, 0},
    };
    for (Case const& c : cases) {
        // The sink is declared before the object constructed on it, so it is destroyed after it.
        MemElements sink;
        RailingObj obj(sink);
        PopupRailingObjOpt opt;
        RailTestSetN(opt, RailingOpt::e_RailProfile, c.profile);
        Build(obj, opt, c.pts, c.closed, frame);
        EXPECT_EQ(SurfCount(obj), c.surfaces) << c.name;
        EXPECT_EQ(obj.m_curs.CurCount(), c.curves) << c.name;
        // RailMat has an empty name here, and the material then appears under the part's own name,
        // Rail.
        for (int i = 0; i < SurfCount(obj); ++i) EXPECT_EQ(SurfMat(obj, sink, i), "Rail") << c.name;
    }
}

TEST_F(RailingBuildTest, TheTopRailRunsAtItsHeightAndExtendsBeyondOpenEnds) {
    // x0 and x1 are the expected ends on a path from x = 0 to x = 2: x0 = -extend and x1 = 2 +
    // extend, so -0.3 gives 0.3 and 1.7.
    struct Case {
        char const* name;
        double extend;
        double x0, x1;
    };
    Case const cases[] = {
        {"prolonged", 0.1, -0.1, 2.1}, {"kept", 0.0, 0.0, 2.0}, {"shortened", -0.3, 0.3, 1.7}};
    for (Case const& c : cases) {
        MemElements sink;
        RailingObj obj(sink);
        PopupRailingObjOpt opt;
        RailTestSetN(opt, RailingOpt::e_RailProfile, 2);
        RailTestSet(opt, RailingOpt::e_RailExtend, c.extend);
        Build(obj, opt, {{0, 0, 0}, {2, 0, 0}}, false, frame);
        ASSERT_EQ(SurfCount(obj), 6) << c.name;
        // The rail is centred on High, 0.9, and RailSize is 0.04, so it spans 0.88 to 0.92 in
        // height and 0.02 to either side of the path.
        ExpectBox(SurfBox(obj, 0, 6), {c.x0, -0.02, 0.88}, {c.x1, 0.02, 0.92}, 1e-9, c.name);
    }
    // Shortened to nothing: no rail.
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    // Taking 1.5 off both ends of a path 2 long leaves 2 - 3 = -1. A negative length must give no
    // surfaces, not a reversed rail.
    RailTestSet(opt, RailingOpt::e_RailExtend, -1.5);
    Build(obj, opt, {{0, 0, 0}, {2, 0, 0}}, false, frame);
    EXPECT_EQ(SurfCount(obj), 0);
}

TEST_F(RailingBuildTest, SubRailsStandEvenlyBelowTheTopRail) {
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    RailTestSetN(opt, RailingOpt::e_SubRailProfile, 2);
    RailTestSetN(opt, RailingOpt::e_SubRailCount, 2);
    Chain path;
    RailTestPath(path, {{0, 0, 0}, {2, 0, 0}}, false);
    DynamicArray<double> heights;
    // The stage is called directly because its heights, which Build does not hand back, are part
    // of the check.
    RailRange const r = obj.AllocSubRail(heights, path, opt, frame, tol);
    ASSERT_EQ(heights.Length(), 2);
    // The heights start at SubRailLowDrift, 0.3, and split the way up to High by the count: the
    // step is (0.9 - 0.3) / 2 = 0.3, giving 0.3 and 0.6. The next step would land on the top rail
    // and is left out.
    EXPECT_NEAR(heights[0], 0.3, 1e-12);
    EXPECT_NEAR(heights[1], 0.6, 1e-12);
    ASSERT_EQ(r.count, 12);
    // The lowest sub-rail comes first, six surfaces each. Half of SubRailSize 0.03 gives the 0.015
    // around each height.
    ExpectBox(SurfBox(obj, r.first, 6), {0, -0.015, 0.285}, {2, 0.015, 0.315}, 1e-9, "lower");
    ExpectBox(SurfBox(obj, r.first + 6, 6), {0, -0.015, 0.585}, {2, 0.015, 0.615}, 1e-9, "upper");

    // A stored count of two thousand million is bounded; none or fewer gives nothing.
    for (int count : {2147483647, 0, -5}) {
        MemElements sink2;
        RailingObj obj2(sink2);
        // With profile 0 no sub-rail is drawn, yet the heights are still expected, since filling
        // can use them as its limits.
        RailTestSetN(opt, RailingOpt::e_SubRailProfile, 0);
        RailTestSetN(opt, RailingOpt::e_SubRailCount, count);
        DynamicArray<double> h;
        obj2.AllocSubRail(h, path, opt, frame, tol);
        EXPECT_LE(h.Length(), RailingObj::c_maxSubRails) << count;
        EXPECT_EQ(h.Length() > 0, count > 0) << count;
    }
}

TEST_F(RailingBuildTest, PostsStandFromLowAboveTheirFootToHighAboveThePath) {
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    RailTestSetN(opt, RailingOpt::e_RailProfile, 0);
    RailTestSetN(opt, RailingOpt::e_Post, 2);
    // Low lifts the foot and leaves the top alone: the posts run from 0.1 to High 0.9, not to 1.0.
    RailTestSet(opt, RailingOpt::e_Low, 0.1);
    Build(obj, opt, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, frame);
    // Three posts of four sides and two caps each.
    ASSERT_EQ(SurfCount(obj), 18);
    Vec3<double> const at[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    for (int k = 0; k < 3; ++k) {
        // Posts are appended in path order, so post k starts at surface 6 * k.
        BBox<double> const b = SurfBox(obj, 6 * k, 6);
        EXPECT_NEAR(b.min.z, 0.1, 1e-9) << k;
        EXPECT_NEAR(b.max.z, 0.9, 1e-9) << k;
        Vec3<double> const mid = (b.min + b.max) * 0.5;
        EXPECT_NEAR(mid.x, at[k].x, 1e-9) << k;
        EXPECT_NEAR(mid.y, at[k].y, 1e-9) << k;
        EXPECT_NEAR(b.max.x - b.min.x, 0.05, 1e-9) << k;
    }
}

TEST_F(RailingBuildTest, RisersAreDroppedAndEachRunGetsItsOwnRail) {
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    RailTestSetN(opt, RailingOpt::e_RailProfile, 2);
    RailTestSet(opt, RailingOpt::e_RailExtend, 0.0);
    // Two treads joined by a vertical riser.
    Build(obj, opt, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0.2}, {2, 0, 0.2}}, false, frame);
    // The riser splits the path into two runs of 4 + 2 = 6 surfaces, each with its own caps. One
    // rail swept through all three segments would have 3 * 4 + 2 = 14.
    ASSERT_EQ(SurfCount(obj), 12);
    ExpectBox(SurfBox(obj, 0, 6), {0, -0.02, 0.88}, {1, 0.02, 0.92}, 1e-9, "first run");
    // Height is measured from the run's own tread: 0.2 + 0.9 = 1.1, give or take 0.02.
    ExpectBox(SurfBox(obj, 6, 6), {1, -0.02, 1.08}, {2, 0.02, 1.12}, 1e-9, "second run");
}

TEST_F(RailingBuildTest, MaterialsComeFromTheSetPassedIn) {
    MemElements sink;
    RailingObj obj(sink);
    // The object's own set names nothing; the set passed in names the user's materials.
    PopupRailingObjOpt opt;
    RailTestSetN(opt, RailingOpt::e_RailProfile, 2);
    RailTestSetN(opt, RailingOpt::e_Fill, 1);
    // FillH 1 runs the filling along the whole rail. The initial value 2 fills between posts and
    // would give nothing here, as Post is 0.
    RailTestSetN(opt, RailingOpt::e_FillH, 1);
    static_cast<BMaterial*>(opt.TagM(RailingOpt::e_RailMat).GetM())
        ->Ini(DynamicString<char>("Steel"));
    Build(obj, opt, {{0, 0, 0}, {2, 0, 0}}, false, frame);
    // More than six surfaces means that filling exists; otherwise the last loop would have nothing
    // to check.
    ASSERT_GT(SurfCount(obj), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(SurfMat(obj, sink, i), "Steel");
    for (int i = 6; i < SurfCount(obj); ++i) EXPECT_EQ(SurfMat(obj, sink, i), "Fill");
}

TEST_F(RailingBuildTest, FillingKeepsItsDistanceFromPostsAndHeights) {
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    RailTestSetN(opt, RailingOpt::e_RailProfile, 0);
    RailTestSetN(opt, RailingOpt::e_Post, 3);
    RailTestSetN(opt, RailingOpt::e_Fill, 1);
    Chain path;
    RailTestPath(path, {{0, 0, 0}, {2, 0, 0}}, false);
    DynamicArray<double> posts;
    // AllocPost must run first: it fills in the positions between which AllocFill places the slab.
    obj.AllocPost(posts, path, opt, frame, tol);
    ASSERT_EQ(posts.Length(), 2);
    DynamicArray<double> subRails;
    Container<DynamicArray<double>> subPosts;
    RailRange const r = obj.AllocFill(path, opt, frame, subRails, posts, subPosts, tol);
    // One slab: its two faces and the four faces closing them.
    ASSERT_EQ(r.count, 6);
    // The 0.02 at either end is FillStartEndDrift, measured from the post positions 0 and 2 and
    // not from the posts' outer faces. Height runs from 0 + 0.02 to 0.9 - 0.02 = 0.88, and half of
    // FillThickness 0.01 lies on either side of the path.
    ExpectBox(SurfBox(obj, r.first, r.count), {0.02, -0.005, 0.02}, {1.98, 0.005, 0.88}, 1e-9,
              "slab");
}

TEST_F(RailingBuildTest, FillingKinds) {
    struct Case {
        char const* name;
        int fillH;
        int fillV;
        double thickness;
        int subRails;
        int surfaces;
    };
    // A sheet is one surface and a slab six, so the two-segment path gives 2 or 12. Three
    // sub-rails bound two rows, and 2 rows * 2 segments = 4.
    Case const cases[] = {
        {"a sheet per segment", 0, 0, 0.0, 0, 2},
        {"a slab per segment", 0, 0, 0.01, 0, 12},
        {"one sheet along the rail", 1, 0, 0.0, 0, 2},
        {"between sub-rails: two rows", 0, 1, 0.0, 3, 4},
        {"between sub-rails with one sub-rail: none", 0, 1, 0.0, 1, 0},
        {"between posts without posts: none", 2, 0, 0.0, 0, 0},
        {"unknown extent: none", 9, 0, 0.0, 0, 0},
    };
    for (Case const& c : cases) {
        MemElements sink;
        RailingObj obj(sink);
        PopupRailingObjOpt opt;
        RailTestSetN(opt, RailingOpt::e_FillH, c.fillH);
        RailTestSetN(opt, RailingOpt::e_FillV, c.fillV);
        RailTestSet(opt, RailingOpt::e_FillThickness, c.thickness);
        RailTestSet(opt, RailingOpt::e_FillStartEndDrift, 0.0);
        Chain path;
        RailTestPath(path, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
        DynamicArray<double> subRails;
        for (int i = 0; i < c.subRails; ++i) subRails.Add(0.2 * (i + 1), 4);
        DynamicArray<double> posts;
        Container<DynamicArray<double>> subPosts;
        // Fill stays at its initial 0 and surfaces are still expected: AllocFill does not consult
        // that switch, so its caller has to.
        RailRange const r = obj.AllocFill(path, opt, frame, subRails, posts, subPosts, tol);
        EXPECT_EQ(r.count, c.surfaces) << c.name;
    }
}

TEST_F(RailingBuildTest, PanelsBetweenPostsOfAClosedPathStayBetweenThem) {
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    RailTestSet(opt, RailingOpt::e_FillThickness, 0.0);
    Chain square;
    RailTestPath(square, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    DynamicArray<double> posts;
    // Position 4 is the start point again, after four unit sides. Listing it provides the fourth
    // gap, from 3 to 4.
    for (double p : {0.0, 1.0, 2.0, 3.0, 4.0}) posts.Add(p, 5);
    DynamicArray<double> subRails;
    Container<DynamicArray<double>> subPosts;
    RailRange const r = obj.AllocFill(square, opt, frame, subRails, posts, subPosts, tol);
    ASSERT_EQ(r.count, 4);
    // Each sheet lies along its own side, short of both corners.
    for (int k = 0; k < 4; ++k) {
        BBox<double> const b = SurfBox(obj, r.first + k, 1);
        // Each side runs along x or y, so the longer extent is the sheet's length, 1 - 2 * 0.02 =
        // 0.96. A sheet cutting across a corner would show a depth above zero.
        double const along = std::max(b.max.x - b.min.x, b.max.y - b.min.y);
        double const across = std::min(b.max.x - b.min.x, b.max.y - b.min.y);
        EXPECT_NEAR(along, 0.96, 1e-9) << k;
        EXPECT_NEAR(across, 0.0, 1e-9) << k;
        EXPECT_NEAR(b.min.z, 0.02, 1e-9) << k;
        EXPECT_NEAR(b.max.z, 0.88, 1e-9) << k;
    }
}

TEST_F(RailingBuildTest, AnOffsetRailingFollowsTheOffsetLineAndItsFeetReachBack) {
    // A left-handed frame, as every caller passes: a positive offset moves along the posts'
    // side vector, so the feet run back to the drawn line.
    CSys<double> const left(Vec3<double>(1, 0, 0), Vec3<double>(0, -1, 0), Vec3<double>(0, 0, 1),
                            Vec3<double>(0, 0, 0));
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    RailTestSetN(opt, RailingOpt::e_RailProfile, 2);
    RailTestSet(opt, RailingOpt::e_RailExtend, 0.0);
    RailTestSetN(opt, RailingOpt::e_Post, 2);
    RailTestSetN(opt, RailingOpt::e_PostLShape, 1);
    RailTestSet(opt, RailingOpt::e_Offset, 0.1);
    Build(obj, opt, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, left);
    // The rail: two segments of four sides, two caps; then three posts of two pieces.
    ASSERT_EQ(SurfCount(obj), 10 + 3 * 10);
    // The offset line runs along y = 0.1 and then x = 1.9, and the rail reaches 0.02 beyond it:
    // 0.1 - 0.02 = 0.08 and 1.9 + 0.02 = 1.92. The open ends stay at x = 0 and y = 2.
    ExpectBox(SurfBox(obj, 0, 10), {0, 0.08, 0.88}, {1.92, 2, 0.92}, 1e-6, "rail");
    Vec3<double> const drawn[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    Vec3<double> const placed[] = {{0, 0.1, 0.5}, {1.9, 0.1, 0.5}, {1.9, 2, 0.5}};
    for (int k = 0; k < 3; ++k) {
        BBox<double> const b = SurfBox(obj, 10 + 10 * k, 10);
        // A post's box holds both the drawn point at height 0 and the offset point at height 0.5
        // only if its foot spans the 0.1 between the two lines.
        EXPECT_TRUE(b.IsPntInside(drawn[k], 1e-6)) << k;
        EXPECT_TRUE(b.IsPntInside(placed[k], 1e-6)) << k;
    }
}

TEST_F(RailingBuildTest, ASlopedPathGivesSlopedRails) {
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    RailTestSetN(opt, RailingOpt::e_RailProfile, 2);
    RailTestSet(opt, RailingOpt::e_RailExtend, 0.0);
    Build(obj, opt, {{0, 0, 0}, {3, 0, 1}}, false, frame);
    ASSERT_EQ(SurfCount(obj), 6);
    BBox<double> const b = SurfBox(obj, 0, 6);
    // The rail rises with the path from 0.9 to 1.9. The wide tolerance leaves room for a section
    // square to the slope, whose half height would be 0.02 * 3 / sqrt(10), about 0.019.
    EXPECT_NEAR(b.min.z, 0.9 - 0.02, 0.01);
    EXPECT_NEAR(b.max.z, 1.9 + 0.02, 0.01);
}

TEST_F(RailingBuildTest, ObjectTagsAndLookup) {
    MemElements sink;
    RailingObj obj(sink);
    ASSERT_EQ(obj.TagCount(), 3);
    EXPECT_STREQ(obj.TagC(2).m_name.Str(), "Railing");
    // The constructor has already made the tags, so a further call must not add any.
    obj.AllocTags();
    EXPECT_EQ(obj.TagCount(), 3);
    ASSERT_NE(obj.RailingM(), nullptr);
    struct Case {
        char const* name;
        int index;
    };
    for (Case const& c : {Case{"Railing", 2}, Case{"Materials", 0}, Case{"UV", 1}, Case{"Rail", -1},
                          Case{nullptr, -1}}) {
        // The number written is 1234 for hits, misses and a null name alike, so only the returned
        // index tells them apart. Rail shows that a prefix does not match.
        int n = 0;
        EXPECT_EQ(RailingObj::StatTagFind1234(c.name, n), c.index);
        EXPECT_EQ(n, 1234);
    }
}

} // namespace

namespace {

TEST_F(RailingBuildTest, IniObjBindsTheRailingSetToTheGlobalOptions) {
    // The global options must exist before IniObj runs. ResetObj at the end drops them, so later
    // tests do not meet the changed values.
    g_opt.m_obj = new Opt();
    HCell& global = static_cast<HCell&>(*g_opt.m_obj->TagM(Opt::e_Railing).GetM());
    // The setters below address tags by RailingOpt position, so the cell must really be the
    // railing set.
    ASSERT_EQ(global.CellSKey(), PopupRailingObjOpt::c_skey);
    OptSetSetDbl(global, RailingOpt::e_High, 1.2);
    OptSetSetInt(global, RailingOpt::e_Post, 3);
    MemElements sink;
    RailingObj obj(sink);
    obj.IniObj();
    RailingOpt const& mine = *obj.RailingM();
    // 1.2 and 3 differ from the initial 0.9 and 0, so they must have come from the global set.
    EXPECT_DOUBLE_EQ(mine.Dbl(RailingOpt::e_High), 1.2);
    EXPECT_EQ(mine.Int(RailingOpt::e_Post), 3);
    // Every one of the 39 tags is linked.
    for (int i = 0; i < mine.TagCount(); ++i) EXPECT_GT(mine.TagC(i).LinkCount(), 0) << i;
    g_opt.ResetObj();
}

TEST_F(RailingBuildTest, ACurveRailIsDrawnButNeverWritten) {
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    RailTestSetN(opt, RailingOpt::e_RailProfile, 1);
    Build(obj, opt, {{0, 0, 0}, {2, 0, 0}}, false, frame);
    ASSERT_EQ(obj.m_curs.CurCount(), 1);
    // The curve stays in m_curs for drawing; Write must pass neither a curve nor a surface to the
    // sink.
    obj.Write();
    EXPECT_EQ(sink.writtenCurs, 0);
    EXPECT_TRUE(sink.writtenSurfs.empty());
}

} // namespace
