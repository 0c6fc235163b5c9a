// Every option set of the tools and objects that the options tree holds is reachable under its
// tree tag, and a tree stored and read back keeps what a user changed in those sets.

#include "OptionSetRows.h"

#include "base/MemBlock.h"
#include "cell/RegisterAllCells.h"
#include "options/Opt.h"
#include "options/OptionCells.h"
#include "options/RoadLanesCell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives each test its own cell table, so no registration carries over from one test to the next.
class OptionSetsTreeTest : public ::testing::Test {
protected:
    // Runs before each test body. The table is allocated before the two registration calls, and
    // both come before the first Opt is built or a set is made by key.
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionCells();
    }
    // Runs after the test body has returned, also when an ASSERT ended it early, so the trees and
    // sets local to the test are destroyed before the table is freed.
    void TearDown() override { Cell::FreeCellTable(); }
};

// Pairs a tag of the tree with the class expected under it. The two names often differ, as with
// ReduceEdg, which holds an OptimizeOpt.
struct OptSetsTreeRow {
    char const* tag;
    // Hashed with Crc64 to get the class key, so it must match the registered class name letter
    // for letter.
    char const* cls;
};

// clang-format off
OptSetsTreeRow const c_optSetsTreeRows[] = {
        {"Line", "LineObjOpt"},
        {"Rect", "RectObjOpt"},
        {"Circ", "CircObjOpt"},
        {"Arc", "ArcObjOpt"},
        {"Pol", "PolObjOpt"},
        {"Prim", "PrimOpt"},
        {"Profile", "ProfileObjOpt"},
        {"Road", "RoadOpt"},
        {"RectSize", "PopupRectToolSize"},
        {"ArcSize", "ArcToolSize"},
        {"CircSize", "CircToolSize"},
        {"Join", "JoinOpt"},
        {"Explode", "ExplodeOpt"},
        {"Refine", "RefineOpt"},
        {"ReduceEdg", "OptimizeOpt"},
        {"DivEdg", "DivEdgOpt"},
        {"Freeze", "FreezeOpt"},
        {"Patch", "PatchOpt"},
        {"FlatPatch", "FlatPatchOpt"},
        {"TerPatch", "TerPatchOpt"},
        {"QuadPatch", "QuadsPatchOpt"},
        {"OffsetCur", "OCurOpt"},
        {"OffsetEdg", "OEdgOpt"},
        {"RoundEdg", "REdgOpt"},
        {"RoundCorn", "RCornOpt"},
        {"Round", "RoundObjOpt"},
        {"SoftEdg", "SoftOpt"},
        {"Extrude", "ExtrudeOpt"},
        {"Topology", "TopologyOpt"},
        {"Vault", "VaultOpt"},
        {"UtilUV", "UVUtilOpt"},
        {"RectUV", "RectUVOpt"},
        {"QuadUV", "QuadUVOpt"},
        {"RandUV", "RandUVOpt"},
        {"Modify", "ModifyOpt"},
        {"CutSha", "CutUtilShaOpt"},
        {"Cut", "CutUtilOpt"},
};
// clang-format on

// The set under the tree tag of that name, or null.
HCell* OptSetsTreeSet(Opt& tree, char const* tag) {
    int const i = tree.FindTag(tag);
    Cell* const v = tree.TagValue(i);
    // The null test has to come before the IsInherited call made through v. The key check is what
    // makes the static_cast valid; a tag that holds a plain value, such as an integer, gives null
    // as well.
    return v != nullptr && v->IsInherited(HCell::c_skey) ? static_cast<HCell*>(v) : nullptr;
}

// Turns a cell into its stored bytes, which lets whole sets be compared with one vector
// comparison, nested sets included as far as they are stored.
std::vector<unsigned char> OptSetsTreeBytes(Cell const& cell) {
    MemBlock stream(64);
    MemBlockW out(stream);
    // EXPECT and not ASSERT, because the fatal form returns without a value and so cannot be used
    // in a function that returns the bytes.
    EXPECT_TRUE(cell.Export(out));
    std::vector<unsigned char> bytes(stream.DataSize());
    MemBlockR in(stream);
    // An empty vector may have a null data pointer, so nothing is read in that case.
    if (!bytes.empty()) in.ReadNextRaw(bytes.data(), bytes.size());
    return bytes;
}

TEST_F(OptionSetsTreeTest, EverySetHangsUnderItsTreeTag) {
    Opt tree;
    for (OptSetsTreeRow const& row : c_optSetsTreeRows) {
        SCOPED_TRACE(row.tag);
        HCell* const set = OptSetsTreeSet(tree, row.tag);
        // The set is dereferenced below, so a missing one ends the whole test here; the trace
        // names the tag.
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->CellSKey(), Crc64(row.cls));
        EXPECT_STREQ(set->CellName(), row.cls);
        // A complete set, equal in its stored form to a new one of its class.
        std::unique_ptr<Cell> fresh(Cell::CreateBySKey(Crc64(row.cls)));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(OptSetsTreeBytes(*set), OptSetsTreeBytes(*fresh));
    }
    // Every set of the tables that the tree holds is listed above.
    int listed = 0;
    for (OptSetRow const& row : OptionSetRows())
        for (OptSetsTreeRow const& t : c_optSetsTreeRows)
            if (std::string(t.cls) == row.name) ++listed;
    EXPECT_EQ(listed, static_cast<int>(sizeof(c_optSetsTreeRows) / sizeof(c_optSetsTreeRows[0])));
}

// Changes a spread of tags in one tree, stores it, reads it into a second tree, and compares the
// two set by set.
TEST_F(OptionSetsTreeTest, StoredTreeKeepsTheSetsValues) {
    Opt tree;
    struct Change {
        char const* tag;
        // Position in the set's tag list, so reordering the tags of a class silently points a
        // change at another tag. For Line, 2 is Degree.
        int index;
        // One double serves both setters: a whole number for an integer tag, the exact value for a
        // floating one.
        double value;
    } const changes[] = {{"Line", 2, 5.0},      {"Rect", 0, 2.0},     {"RectSize", 0, 2.5},
                         {"ArcSize", 3, 0.25},  {"Join", 2, 0.002},   {"Freeze", 1, 16.0},
                         {"OffsetCur", 1, 1.0}, {"Topology", 4, 1.0}, {"RectUV", 1, 0.05},
                         {"Cut", 2, 0.3},       {"Modify", 9, 0.0},   {"Road", 0, 4.0}};
    for (Change const& c : changes) {
        HCell* const set = OptSetsTreeSet(tree, c.tag);
        ASSERT_NE(set, nullptr) << c.tag;
        // The integer setter is tried first and has to refuse a floating tag for the second call
        // to run. For RectSize index 0, a distance, it is offered 2, and after its refusal the
        // other setter writes 2.5.
        bool const written = OptSetSetInt(*set, c.index, static_cast<int>(c.value)) ||
                             OptSetSetDbl(*set, c.index, c.value);
        ASSERT_TRUE(written) << c.tag;
    }
    // Tag 1 of RoundEdg is itself a set, so this change sits one level deeper than the ones in the
    // table.
    HCell* const round = static_cast<HCell*>(OptSetsTreeSet(tree, "RoundEdg")->TagM(1).GetM());
    ASSERT_TRUE(OptSetSetDbl(*round, 2, 0.4)); // BlendScale of the nested rounding
    // Index 5 of Road is its RoadLanes tag; the cast relies on that position.
    RoadLanesCell* const lanes =
        static_cast<RoadLanesCell*>(OptSetsTreeSet(tree, "Road")->TagM(5).GetM());
    lanes->ValM()[3]->m_count = 6;

    std::vector<unsigned char> const bytes = OptSetsTreeBytes(tree);
    // A new tree with initial values, so a changed value found in it later can only have come from
    // the stream.
    Opt read;
    MemBlock stream(64);
    MemBlockW out(stream);
    out.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR in(stream);
    ASSERT_TRUE(read.Import(in, c_cell_data_version));
    // Compared per tag and not as one stream, so that a failure names the set that differs.
    for (OptSetsTreeRow const& row : c_optSetsTreeRows)
        EXPECT_EQ(OptSetsTreeBytes(*OptSetsTreeSet(read, row.tag)),
                  OptSetsTreeBytes(*OptSetsTreeSet(tree, row.tag)))
            << row.tag;
    HCell* const readRound = static_cast<HCell*>(OptSetsTreeSet(read, "RoundEdg")->TagM(1).GetM());
    // The value is stored as it is, so an exact comparison holds. The 0.0 passed in differs from
    // 0.4 and cannot be mistaken for the stored value.
    EXPECT_EQ(OptSetDbl(*readRound, 2, 0.0), 0.4);
    EXPECT_EQ(static_cast<RoadLanesCell*>(OptSetsTreeSet(read, "Road")->TagM(5).GetM())
                  ->Val()[3]
                  ->m_count,
              6);
}

} // namespace
