/*
 * Checks the option sets of the clone objects as plain data: the tags a new set holds, their
 * initial values, lookup by name, return to defaults, the source view frame and the clamping of
 * values. The first tests work from expected-row tables, whose index is the tag index, and read
 * any tag as one double through a shared helper. A second helper overwrites a whole set and clears
 * its dirty marks, so that a mark seen later must come from the call under test. The cell registry
 * must exist before a set is made, so the fixture builds it ahead of each test body and frees it
 * afterwards.
 */
#include "objects/clone/CloneOpt.h"

#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"

#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <numbers>

namespace {

// The cell registry with the clone cells, for the life of the fixture.
class CloneOptTest : public ::testing::Test {
protected:
    // The table has to be allocated before the two register calls fill it. Sets declared in a test
    // body are destroyed before the fixture's destructor frees the table.
    CloneOptTest() {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterCloneOptCells();
    }
    ~CloneOptTest() override { Cell::FreeCellTable(); }
};

// One expected tag. The key decides which cell class the value may be cast to, so it is compared
// before the value is read.
struct CloneTagRow {
    char const* name;
    unsigned long long key;
    double value; // x of a vector
};

// The number a tag holds: an int, an enumeration value, a double or x of a vector.
double CloneTagNumber(HCell const& set, int i) {
    // Enumerations each have their own key, so they are recognised by their common base instead.
    // Whatever matches none of the three tests is read as a DblCell; the DistCell of "Gap" takes
    // that path too.
    Cell const* v = set.TagC(i).Get();
    if (v->CellSKey() == IntCell::c_skey) return static_cast<IntCell const*>(v)->Val();
    if (v->IsInherited(EnumICell::c_skey)) return static_cast<EnumICell const*>(v)->Int();
    if (v->CellSKey() == Vec3DCell::c_skey) return static_cast<Vec3DCell const*>(v)->Val().x;
    return static_cast<DblCell const*>(v)->Val();
}

// Sets any number tag of the set to value (vectors to (value, value, value)) and clears the
// dirty marks of the tags.
void SetAllCloneTags(HCell& set, double value) {
    // The same order of type tests as in CloneTagNumber, with the same fallback to DblCell. A new
    // kind of tag needs a branch in both.
    for (int i = 0; i < set.TagCount(); ++i) {
        Cell* v = set.TagM(i).GetM();
        if (v->CellSKey() == IntCell::c_skey)
            static_cast<IntCell*>(v)->Ini(static_cast<int>(value));
        else if (v->IsInherited(EnumICell::c_skey))
            static_cast<EnumICell*>(v)->IntM() = static_cast<int>(value);
        else if (v->CellSKey() == Vec3DCell::c_skey)
            static_cast<Vec3DCell*>(v)->Ini(Vec3<double>(value, value, value));
        else
            static_cast<DblCell*>(v)->Ini(value);
        // Clearing the mark here lets a later IsDirty tell a tag that was written again from one
        // that was left alone, even when the value is the same.
        set.TagM(i).Refresh();
        EXPECT_FALSE(set.TagC(i).IsDirty());
    }
}

// The ASSERTs leave only this helper, not the calling test. They stop it before a wrong count
// reads past the rows or a wrong key leads to a bad cast.
void ExpectCloneRows(HCell const& set, CloneTagRow const* rows, int count) {
    ASSERT_EQ(set.TagCount(), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_STREQ(set.TagC(i).m_name.Str(), rows[i].name) << i;
        ASSERT_EQ(set.TagC(i).Get()->CellSKey(), rows[i].key) << rows[i].name;
        EXPECT_DOUBLE_EQ(CloneTagNumber(set, i), rows[i].value) << rows[i].name;
    }
}

CloneTagRow const c_srcRows[] = {
    {"Type", ec_SceneLib::c_skey, 0},  {"Axis", IntCell::c_skey, 0},
    {"Pivot", Vec3DCell::c_skey, 0.5}, {"Scale", DblCell::c_skey, 1.0},
    {"Instance", IntCell::c_skey, 0},  {"NurbsDiv", IntCell::c_skey, 16},
};
CloneTagRow const c_railRows[] = {
    {"Spacing", ec_CloneSpacing::c_skey, 0}, {"Priority", ec_ClonePriority::c_skey, 0},
    {"Scaling", IntCell::c_skey, 1},         {"Count", IntCell::c_skey, 3},
    {"Gap", DistCell::c_skey, 0.0},          {"Align", ec_CloneAlign::c_skey, 1},
};
CloneTagRow const c_randRows[] = {
    {"Enabled", IntCell::c_skey, 0},
    {"Pos", Vec3DCell::c_skey, 0.0},
    {"Rot", DblCell::c_skey, 0.0},
    {"Scale", DblCell::c_skey, 0.0},
};
CloneTagRow const c_collRows[] = {
    {"Type", ec_CollType::c_skey, 0},  {"Ratio", DblCell::c_skey, 1.0},
    {"Self", ec_CloneColl::c_skey, 0}, {"Scene", ec_CloneColl::c_skey, 0},
    {"Boolean", IntCell::c_skey, 1},
};

TEST_F(CloneOptTest, NewSetsHoldTheirTagsInStoredOrderWithInitialValues) {
    // Ties each table's length to its set's tag count at compile time, so a tag added without a
    // row fails to build.
    static_assert(std::size(c_srcRows) == CloneSrcOpt::c_tagCount);
    static_assert(std::size(c_railRows) == CloneRailOpt::c_tagCount);
    static_assert(std::size(c_randRows) == CloneRandOpt::c_tagCount);
    static_assert(std::size(c_collRows) == CloneCollOpt::c_tagCount);
    CloneSrcOpt src;
    CloneRailOpt rail;
    CloneRandOpt rand;
    CloneCollOpt coll;
    ExpectCloneRows(src, c_srcRows, CloneSrcOpt::c_tagCount);
    ExpectCloneRows(rail, c_railRows, CloneRailOpt::c_tagCount);
    ExpectCloneRows(rand, c_randRows, CloneRandOpt::c_tagCount);
    ExpectCloneRows(coll, c_collRows, CloneCollOpt::c_tagCount);
    // The row check sees only x of a vector, so y and z are compared here: the pivot is centred in
    // x and y but has z = 0.
    EXPECT_EQ(src.Pivot(), Vec3<double>(0.5, 0.5, 0.0));
    EXPECT_EQ(rand.Pos(), Vec3<double>(0.0, 0.0, 0.0));
    EXPECT_EQ(rail.Count(), 3);
    EXPECT_EQ(rail.Align(), 1);
    EXPECT_EQ(src.NurbsDiv(), 16);
    // AllocTags on a complete set adds nothing and changes nothing.
    static_cast<IntCell*>(src.TagM(CloneSrcOpt::e_NurbsDiv).GetM())->Ini(5);
    // Had the call made the tags anew, NurbsDiv would be back at 16 instead of 5.
    src.AllocTags();
    EXPECT_EQ(src.TagCount(), CloneSrcOpt::c_tagCount);
    EXPECT_EQ(src.NurbsDiv(), 5);
}

TEST_F(CloneOptTest, RegistryMakesEverySetAndEnumeration) {
    struct Case {
        unsigned long long key;
        int tags;  // tag count of a set, -1 for an enumeration
        int count; // Cnt of an enumeration
    };
    Case const cases[] = {
        {CloneSrcOpt::c_skey, CloneSrcOpt::c_tagCount, 0},
        {CloneRailOpt::c_skey, CloneRailOpt::c_tagCount, 0},
        {CloneRandOpt::c_skey, CloneRandOpt::c_tagCount, 0},
        {CloneCollOpt::c_skey, CloneCollOpt::c_tagCount, 0},
        {ec_SceneLib::c_skey, -1, 2},
        {ec_CloneSpacing::c_skey, -1, 2},
        {ec_ClonePriority::c_skey, -1, 2},
        {ec_CloneAlign::c_skey, -1, 2},
        {ec_CloneColl::c_skey, -1, 2},
        {ec_CloneLibType::c_skey, -1, 3},
    };
    for (Case const& c : cases) {
        Cell* made = Cell::CreateBySKey(c.key);
        ASSERT_NE(made, nullptr) << c.key;
        EXPECT_EQ(made->CellSKey(), c.key);
        // The tag count chooses the cast: -1 marks a key whose cell is an EnumICell and has no
        // tags to count.
        if (c.tags >= 0) {
            EXPECT_EQ(static_cast<HCell*>(made)->TagCount(), c.tags);
        } else {
            auto* e = static_cast<EnumICell*>(made);
            // A factory-made enumeration holds -1 until its owner sets it.
            EXPECT_EQ(e->Int(), -1);
            EXPECT_EQ(e->Cnt(), c.count);
        }
        delete made;
    }
}

TEST_F(CloneOptTest, DefaultsComeBackExceptInstanceAndJitterRange) {
    CloneSrcOpt src;
    CloneRailOpt rail;
    CloneRandOpt rand;
    CloneCollOpt coll;
    SetAllCloneTags(src, 1.0);
    // 7 differs from every initial value in the rail rows, so the row check further down can pass
    // only if each tag was really reset.
    SetAllCloneTags(rail, 7.0);
    SetAllCloneTags(rand, 1.0);
    // Written after the helper has cleared the marks. The later check that Pos is clean therefore
    // also relies on Ini not setting the mark.
    static_cast<Vec3DCell*>(rand.TagM(CloneRandOpt::e_Pos).GetM())->Ini(Vec3<double>(1, 2, 3));
    SetAllCloneTags(coll, 1.0);
    src.DefaultTags();
    rail.DefaultTags();
    rand.DefaultTags();
    coll.DefaultTags();

    // Instance and Pos keep their values and stay clean; every other tag is back and dirty.
    EXPECT_EQ(src.Instance(), 1);
    EXPECT_FALSE(src.TagC(CloneSrcOpt::e_Instance).IsDirty());
    EXPECT_EQ(rand.Pos(), Vec3<double>(1, 2, 3));
    EXPECT_FALSE(rand.TagC(CloneRandOpt::e_Pos).IsDirty());
    EXPECT_EQ(src.Pivot(), Vec3<double>(0.5, 0.5, 0.0));
    // Scale was set to 1, which is also its default, so for that tag only the dirty mark shows
    // that DefaultTags wrote it.
    for (int i = 0; i < CloneSrcOpt::c_tagCount; ++i) {
        if (i == CloneSrcOpt::e_Instance) continue;
        EXPECT_DOUBLE_EQ(CloneTagNumber(src, i), c_srcRows[i].value) << c_srcRows[i].name;
        EXPECT_TRUE(src.TagC(i).IsDirty()) << c_srcRows[i].name;
    }
    ExpectCloneRows(rail, c_railRows, CloneRailOpt::c_tagCount);
    ExpectCloneRows(coll, c_collRows, CloneCollOpt::c_tagCount);
    EXPECT_EQ(rand.Enabled(), 0);
    EXPECT_EQ(rand.Rot(), 0.0);
    EXPECT_EQ(rand.Scale(), 0.0);
}

// Matching respects case, and both an unknown name and a null pointer give -1, which is no valid
// tag index.
TEST_F(CloneOptTest, LookupByNameIsExact) {
    EXPECT_EQ(CloneSrcOpt::FindTagName("NurbsDiv"), CloneSrcOpt::e_NurbsDiv);
    EXPECT_EQ(CloneRailOpt::FindTagName("Align"), CloneRailOpt::e_Align);
    EXPECT_EQ(CloneRandOpt::FindTagName("Pos"), CloneRandOpt::e_Pos);
    EXPECT_EQ(CloneCollOpt::FindTagName("Boolean"), CloneCollOpt::e_Boolean);
    EXPECT_EQ(CloneCollOpt::FindTagName("boolean"), -1);
    EXPECT_EQ(CloneSrcOpt::FindTagName(nullptr), -1);
}

TEST_F(CloneOptTest, SourceAxisGivesTheViewFrameAndWrapsAnyStoredValue) {
    struct Case {
        int axis;
        Vec3<double> i, j, k; // expected axes; zero i means "left as they were"
    };
    Vec3<double> const none(0, 0, 0);
    // Axes 0 to 5 each give a frame in which k is the opposite of i cross j, so they are
    // left-handed: for 5, x cross y is +z while k is -z. Making one right-handed would mirror the
    // source. 6 and 7 write no axes. Other values wrap by 8: -6 + 8 = 2 and 13 - 8 = 5.
    Case const cases[] = {
        {0, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {1, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {2, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {3, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
        {4, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {5, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {6, none, none, none},
        {7, none, none, none},
        {-1, none, none, none},                 // read as 7
        {-6, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, // read as 2
        {13, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, // read as 5
        // Far below -8 a plain remainder would stay negative; it still reads as 1.
        {-2000000007, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    };
    for (Case const& c : cases) {
        CloneSrcOpt src;
        static_cast<IntCell*>(src.TagM(CloneSrcOpt::e_Axis).GetM())->Ini(c.axis);
        CSys<double> f;
        // A unit frame turned off the world axes, equal to none of the six view frames, so axes
        // left untouched can't be mistaken for written ones.
        Vec3<double> const i0(0.6, 0.8, 0), j0(-0.8, 0.6, 0), k0(0, 0, 1);
        f.i = i0;
        f.j = j0;
        f.k = k0;
        f.origin = Vec3<double>(4, 5, 6);
        src.CalcSrcCSys(f);
        // The origin is reset in every case, including those that leave the axes as they were.
        EXPECT_EQ(f.origin, Vec3<double>(0, 0, 0)) << c.axis;
        if (c.i == none) {
            EXPECT_EQ(f.i, i0) << c.axis;
            EXPECT_EQ(f.j, j0) << c.axis;
            EXPECT_EQ(f.k, k0) << c.axis;
        } else {
            EXPECT_EQ(f.i, c.i) << c.axis;
            EXPECT_EQ(f.j, c.j) << c.axis;
            EXPECT_EQ(f.k, c.k) << c.axis;
        }
    }
    // An exact negative multiple gives 0, not the count, and -4 gives -4 + 6 = 2. The last value
    // is the smallest int, which has no positive counterpart, so wrapping by negating it would
    // overflow; it is a multiple of 8 and gives 0.
    EXPECT_EQ(CloneWrapIndex(-3, 3), 0);
    EXPECT_EQ(CloneWrapIndex(-4, 3), 2);
    EXPECT_EQ(CloneWrapIndex(-2147483647 - 1, 8), 0);
}

TEST_F(CloneOptTest, RefreshClampsScaleJitterAndTurn) {
    struct Case {
        double srcScale;
        Vec3<double> pos;
        double rot, scale;
        double wantSrcScale;
        Vec3<double> wantPos;
        double wantRot, wantScale;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Scales and jitter have a floor of 0, taken per component for Pos, and the turn is held to
    // 0..pi. The second row is in range and must come through unchanged. NaN must end as 0, though
    // every ordered comparison with it is false, so a plain "less than 0" test would let it pass.
    Case const cases[] = {
        {-2.0, {-1, 2, -3}, 4.0, -0.5, 0.0, {0, 2, 0}, std::numbers::pi, 0.0},
        {1.5, {0.5, 0, 1}, 0.3, 0.2, 1.5, {0.5, 0, 1}, 0.3, 0.2},
        {nan, {nan, 1, 1}, -1.0, nan, 0.0, {0, 1, 1}, 0.0, 0.0},
    };
    for (Case const& c : cases) {
        CloneSrcOpt src;
        CloneRandOpt rand;
        static_cast<DblCell*>(src.TagM(CloneSrcOpt::e_Scale).GetM())->Ini(c.srcScale);
        static_cast<Vec3DCell*>(rand.TagM(CloneRandOpt::e_Pos).GetM())->Ini(c.pos);
        static_cast<DblCell*>(rand.TagM(CloneRandOpt::e_Rot).GetM())->Ini(c.rot);
        static_cast<DblCell*>(rand.TagM(CloneRandOpt::e_Scale).GetM())->Ini(c.scale);
        // The clamp looks only at dirty tags, so the new sets must reach it without a Refresh in
        // between.
        CloneClampOpts(src, rand);
        EXPECT_EQ(src.Scale(), c.wantSrcScale);
        EXPECT_EQ(rand.Pos(), c.wantPos);
        EXPECT_EQ(rand.Rot(), c.wantRot);
        EXPECT_EQ(rand.Scale(), c.wantScale);
        // Clamping also uses up the mark, so a second call would skip this tag.
        EXPECT_FALSE(rand.TagC(CloneRandOpt::e_Rot).IsDirty());
    }
    // A tag that is not dirty is left as it is.
    CloneRandOpt rand;
    CloneSrcOpt src;
    // 9 lies above pi, so it would come back as pi if the clean tag were clamped after all.
    static_cast<DblCell*>(rand.TagM(CloneRandOpt::e_Rot).GetM())->Ini(9.0);
    rand.TagM(CloneRandOpt::e_Rot).Refresh();
    CloneClampOpts(src, rand);
    EXPECT_EQ(rand.Rot(), 9.0);
}

} // namespace
