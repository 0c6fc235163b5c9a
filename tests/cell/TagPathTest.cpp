/*
 * Checks how a tag path is followed from a cell and how paths are compared, copied, printed and
 * stored. An evaluation walks the steps: each step but the last leads into the value of a tag or
 * up to a parent, and the last one yields a cell and a tag index. Steps are followed by index when
 * the version is -1.0 and m_by_name is unset, and otherwise by name, where a data version also
 * brings in legacy tags. The later tests deal with the path object and the cell that stores it,
 * whose stream holds less than the path in memory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "CellBytes.h"
#include "TagTestCells.h"

namespace {

using TagPathEval = TagRegistry;
using TagPathForm = TagRegistry;

// A reference and an index that a failed evaluation must leave as they were.
struct Result {
    HCell marker;
    // Declared after marker, so it is destroyed first and does not outlive the cell it refers to.
    SSlave<HCell> out;
    Index index{77};
    Result() { out = &marker; }
    bool Unchanged() const { return out.GetObj() == &marker && index.m_val == 77; }
};

// ---- Index mode --------------------------------------------------------------------------------

TEST_F(TagPathEval, SingleStepNamesTheCellAndIndexWithoutTouchingTags) {
    TestSet set; // two tags only: index 3 is not checked by a one-step path
    TagPath path;
    path.AddStep(TestSet::c_skey, 3, IntCell::c_skey, "Fourth");
    Result r;
    // The version -1.0 means no data version. With m_by_name unset it selects index mode, so the
    // name "Fourth" plays no part.
    ASSERT_TRUE(set.EvalTagPath(r.out, r.index, path, -1.0));
    EXPECT_EQ(r.out.GetObj(), &set);
    EXPECT_EQ(r.index.m_val, 3);
}

TEST_F(TagPathEval, FirstStepClassMustBeTheCellsOrABase) {
    TestCircTool circ;
    TagPath base;
    // An index taken from the base class also holds in the derived cell, so Depth is 1 in both.
    base.AddStep(TestCsTool::c_skey, TestCsTool::TagIndex("Depth"), DblCell::c_skey, "Depth");
    Result ok;
    ASSERT_TRUE(circ.EvalTagPath(ok.out, ok.index, base, -1.0));
    EXPECT_EQ(ok.out.GetObj(), &circ);
    EXPECT_EQ(ok.index.m_val, 1);

    TagPath unrelated;
    unrelated.AddStep(TestTool::c_skey, 0, DblCell::c_skey, "Width");
    TagPath derived;
    // The is-a test runs one way only: a TestCsTool is no TestCircTool, so a step made for the
    // derived class fails on the base.
    derived.AddStep(TestCircTool::c_skey, 0, 0, "DepthType");
    TagPath empty;
    TestCsTool cs;
    // One pass in index mode and one in name mode. The same Result goes through all three calls,
    // so a write by any of them would show.
    for (double version : {-1.0, 2023.0}) {
        Result r;
        EXPECT_FALSE(circ.EvalTagPath(r.out, r.index, unrelated, version));
        EXPECT_FALSE(cs.EvalTagPath(r.out, r.index, derived, version));
        EXPECT_FALSE(circ.EvalTagPath(r.out, r.index, empty, version));
        EXPECT_TRUE(r.Unchanged());
    }
}

TEST_F(TagPathEval, IndexModeDescendsThroughTaggedValues) {
    TestTool tool;
    TagPath path;
    // The first step goes through tag 2 of the tool into its TestSet; the second is the last, so
    // it is not entered but gives index 1 in that set.
    path.AddStep(TestTool::c_skey, TestTool::TagIndex("Set"), TestSet::c_skey, "Set")
        .AddStep(TestSet::c_skey, TestSet::TagIndex("Size"), DblCell::c_skey, "Size");
    Result r;
    ASSERT_TRUE(tool.EvalTagPath(r.out, r.index, path, -1.0));
    EXPECT_EQ(r.out.GetObj(), &ValueOf<TestSet>(tool, "Set"));
    EXPECT_EQ(r.index.m_val, 1);

    // The later steps' classes are checked against the values reached (is-a).
    TagPath viaBase;
    // The value key 0 does not stop the descent, and HCell is accepted because TestSet derives
    // from it.
    viaBase.AddStep(TestTool::c_skey, 2, 0, "Set").AddStep(HCell::c_skey, 0, 0, "Active");
    ASSERT_TRUE(tool.EvalTagPath(r.out, r.index, viaBase, -1.0));
    EXPECT_EQ(r.index.m_val, 0);

    struct Case {
        char const* what;
        int first;
        unsigned long long second;
    };
    // Each case breaks the step from the first tag into the second. The tool has tags 0 to 3, so 4
    // is just past the end; in the last case the class does match, but a DblCell has no tags to go
    // on to.
    Case const bad[] = {
        {"index past the tags", 4, TestSet::c_skey},
        {"value of another class", 2, TestTool::c_skey},
        {"value that has no tags", 0, DblCell::c_skey},
    };
    for (Case const& c : bad) {
        TagPath p;
        p.AddStep(TestTool::c_skey, c.first, 0, "X").AddStep(c.second, 0, 0, "Y");
        Result f;
        EXPECT_FALSE(tool.EvalTagPath(f.out, f.index, p, -1.0)) << c.what;
        EXPECT_TRUE(f.Unchanged()) << c.what;
    }
}

TEST_F(TagPathEval, IndexModeStopsAtANegativeIndex) {
    TestTool tool;
    TagPath path;
    // The negative index ends the path at the cell itself, reported as index -1. The steps behind
    // it are not looked at: the tool is no TestSet, and index 5 would lie past that class's two
    // tags.
    path.AddStep(TestTool::c_skey, -1, 0, "")
        .AddStep(TestSet::c_skey, 1, 0, "Size")
        .AddStep(TestSet::c_skey, 5, 0, "Nothing");
    Result r;
    ASSERT_TRUE(tool.EvalTagPath(r.out, r.index, path, -1.0));
    EXPECT_EQ(r.out.GetObj(), &tool);
    EXPECT_EQ(r.index.m_val, -1);
}

TEST_F(TagPathEval, IndexModeRefusesExternalTags) {
    TestTool target;
    HCell cell;
    cell.AddExTag("Ext").SetTag(TagOf(target, "Set"));
    TagPath path;
    // The tag referred to does hold a TestSet with "Active" at index 0, so the steps would fit.
    // The refusal is due to the tag being external, in index mode and in name mode alike.
    path.AddStep(HCell::c_skey, 0, 0, "Ext").AddStep(TestSet::c_skey, 0, 0, "Active");
    Result r;
    EXPECT_FALSE(cell.EvalTagPath(r.out, r.index, path, -1.0));
    path.m_by_name = true;
    EXPECT_FALSE(cell.EvalTagPath(r.out, r.index, path, -1.0));
    EXPECT_TRUE(r.Unchanged());
}

// ---- Name mode ---------------------------------------------------------------------------------

TEST_F(TagPathEval, NameModeFindsTagsByName) {
    TestTool tool;
    TagPath path;
    // With index -1 in the steps, index mode would stop at the tool and report -1. Getting the set
    // and index 1 shows that the names were used.
    path.AddStep(TestTool::c_skey, -1, 0, "Set").AddStep(TestSet::c_skey, -1, 0, "Size");
    path.m_by_name = true;
    Result r;
    ASSERT_TRUE(tool.EvalTagPath(r.out, r.index, path, -1.0));
    EXPECT_EQ(r.out.GetObj(), &ValueOf<TestSet>(tool, "Set"));
    EXPECT_EQ(r.index.m_val, 1);

    // An empty name names the cell reached, whatever follows.
    TagPath self;
    self.AddStep(TestTool::c_skey, -1, 0, "Set").AddStep(0, -1, 0, "").AddStep(0, -1, 0, "Zz");
    ASSERT_TRUE(tool.EvalTagPath(r.out, r.index, self, 2023.0));
    EXPECT_EQ(r.out.GetObj(), &ValueOf<TestSet>(tool, "Set"));
    EXPECT_EQ(r.index.m_val, -1);

    TagPath missing;
    // Names are case-sensitive. The first step succeeds here, yet the outputs must stay untouched,
    // so they may be written only once the whole path has been resolved.
    missing.AddStep(TestTool::c_skey, -1, 0, "Set").AddStep(TestSet::c_skey, -1, 0, "size");
    Result f;
    EXPECT_FALSE(tool.EvalTagPath(f.out, f.index, missing, 2023.0));
    EXPECT_TRUE(f.Unchanged());
}

TEST_F(TagPathEval, ParentStepsClimb) {
    TestTool tool;
    TestSet& set = ValueOf<TestSet>(tool, "Set");
    // From the value of a tag to the tag's owner.
    TagPath up;
    // In name mode a later step may carry class key 0. The path climbs from the set to the tool
    // and there finds "Label" at index 3.
    up.AddStep(TestSet::c_skey, -1, 0, c_tag_path_parent).AddStep(0, -1, 0, "Label");
    Result r;
    ASSERT_TRUE(set.EvalTagPath(r.out, r.index, up, 2023.0));
    EXPECT_EQ(r.out.GetObj(), &tool);
    EXPECT_EQ(r.index.m_val, 3);

    TagPath upOnly;
    upOnly.AddStep(TestSet::c_skey, -1, 0, c_tag_path_parent);
    ASSERT_TRUE(set.EvalTagPath(r.out, r.index, upOnly, 2023.0));
    EXPECT_EQ(r.out.GetObj(), &tool);
    EXPECT_EQ(r.index.m_val, -1);

    // From a child to its parent cell.
    HCell parent;
    parent.AddTag("Here", new IntCell(1));
    auto* child = new TestSet();
    parent.MoveChild(child, 1);
    child->ConnectParent(*parent.ThisSLC());
    ASSERT_TRUE(child->EvalTagPath(r.out, r.index, upOnly, 2023.0));
    EXPECT_EQ(r.out.GetObj(), &parent);

    // From a root there is nowhere to go.
    TestSet root;
    Result f;
    EXPECT_FALSE(root.EvalTagPath(f.out, f.index, upOnly, 2023.0));
    EXPECT_TRUE(f.Unchanged());
}

TEST_F(TagPathEval, LegacyTagsAreConsultedOnlyWithADataVersion) {
    TestCircTool circ;
    TagPath path;
    path.AddStep(TestCircTool::c_skey, -1, 0, "SizeZ");
    // Needed for the first call below: without it, version -1.0 would select index mode, where
    // index -1 succeeds by naming the cell itself.
    path.m_by_name = true;
    Result r;
    // By name with version -1: "SizeZ" is no current tag, and legacy tags are not asked.
    EXPECT_FALSE(circ.EvalTagPath(r.out, r.index, path, -1.0));
    EXPECT_TRUE(r.Unchanged());
    // With a data version the old "SizeZ" leads on to "Depth".
    ASSERT_TRUE(circ.EvalTagPath(r.out, r.index, path, 5.2038));
    EXPECT_EQ(r.out.GetObj(), &circ);
    // The index is that of the current tag the legacy path ends at, not an index into the legacy
    // table.
    EXPECT_EQ(r.index.m_val, TestCsTool::TagIndex("Depth"));
}

TEST_F(TagPathEval, OldTagWinsOnlyAtExactlyItsVersion) {
    // "Size" is both a current tag and a legacy tag of version 5.5103.
    TestCircTool circ;
    TagPath path;
    path.AddStep(TestCircTool::c_skey, -1, 0, "Size");
    Result r;
    ASSERT_TRUE(circ.EvalTagPath(r.out, r.index, path, 5.5103));
    EXPECT_EQ(r.index.m_val, TestCsTool::TagIndex("Depth"));
    // Even 0.0001 below the legacy version the current "Size" at index 2 wins. An older version
    // reaches a legacy tag only when no current tag has the name, as with "SizeZ" above.
    for (double version : {5.2, 5.5102, 2023.0}) {
        ASSERT_TRUE(circ.EvalTagPath(r.out, r.index, path, version)) << version;
        EXPECT_EQ(r.out.GetObj(), &circ);
        EXPECT_EQ(r.index.m_val, 2) << version;
    }
}

TEST_F(TagPathEval, DescentThroughAnOldTaggedValue) {
    // "Pan" exists only as a legacy tag holding a TestPanel; the path goes on into it. The
    // cell reached belongs to the legacy tag, which the evaluation deletes before it returns.
    TestCircTool circ;
    TagPath path;
    path.AddStep(TestCircTool::c_skey, -1, 0, "Pan").AddStep(TestPanel::c_skey, -1, 0, "Pos");
    Result r;
    ASSERT_TRUE(circ.EvalTagPath(r.out, r.index, path, 5.5103));
    // The call succeeds and still leaves a null reference, as the cell reached is gone by then. A
    // caller must test the reference as well as the return value.
    EXPECT_EQ(r.out.GetObj(), nullptr);
    EXPECT_EQ(r.index.m_val, 0);
}

TEST_F(TagPathEval, NullStepFails) {
    TestTool tool;
    TagPath path;
    path.AddStep(TestTool::c_skey, 2, 0, "Set");
    // Puts a null entry behind a valid step. The first step alone would succeed, so the failure
    // comes from the entry after it, in both modes.
    path.m_items =
        MoveItemToCont<s_TagPathItem>(path.m_items, path.m_count, path.m_capacity, nullptr, 1);
    for (double version : {-1.0, 2023.0}) {
        Result r;
        EXPECT_FALSE(tool.EvalTagPath(r.out, r.index, path, version));
        EXPECT_TRUE(r.Unchanged());
    }
}

// ---- Steps, paths and the path cell ------------------------------------------------------------

TEST_F(TagPathForm, StepEquality) {
    // Steps are equal when index and value key agree and one class is the same as, or a base of,
    // the other. The name does not count.
    s_TagPathItem const a(TestCsTool::c_skey, 2, DblCell::c_skey, "A");
    struct Case {
        s_TagPathItem b;
        bool equal;
    };
    Case const cases[] = {
        {s_TagPathItem(TestCsTool::c_skey, 2, DblCell::c_skey, "Other name"), true},
        {s_TagPathItem(TestCircTool::c_skey, 2, DblCell::c_skey, "A"), true}, // derived
        {s_TagPathItem(HCell::c_skey, 2, DblCell::c_skey, "A"), true},        // base
        {s_TagPathItem(TestTool::c_skey, 2, DblCell::c_skey, "A"), false},    // unrelated
        {s_TagPathItem(TestCsTool::c_skey, 3, DblCell::c_skey, "A"), false},
        {s_TagPathItem(TestCsTool::c_skey, 2, IntCell::c_skey, "A"), false},
        {s_TagPathItem(0, 2, DblCell::c_skey, "A"), false},
    };
    // Compared in both orders, because a check for derivation in one direction only would make
    // equality depend on which step stands on the left.
    for (Case const& c : cases) {
        EXPECT_EQ(a == c.b, c.equal) << c.b.skey;
        EXPECT_EQ(c.b == a, c.equal) << c.b.skey;
    }
    // Two zero class keys match each other, although a zero key does not match a real one, as the
    // last case shows.
    EXPECT_TRUE(s_TagPathItem(0, 1, 0, "") == s_TagPathItem(0, 1, 0, "x"));

    // A clone has the same fields and a token of its own.
    s_TagPathItem* clone = a.Clone();
    EXPECT_TRUE(*clone == a);
    EXPECT_STREQ(clone->name, "A");
    EXPECT_NE(clone->index.ThisSLC()->Block(), a.index.ThisSLC()->Block());
    // Clone returns a heap object that the caller owns.
    delete clone;
}

TEST_F(TagPathForm, PathEqualityAndCopies) {
    TagPath a;
    a.AddStep(TestCsTool::c_skey, 1, 0, "Depth");
    a.m_name = "Depth";
    a.m_by_name = true;
    a.SetStringPath("TestCsTool", TestCsTool::c_skey, "Depth", 0);

    TagPath copy(a);
    // Equal although only the source has m_by_name set, so the flag is no part of path equality.
    EXPECT_TRUE(copy == a);
    EXPECT_FALSE(copy.m_by_name); // a copy starts by index
    EXPECT_STREQ(copy.m_text.Str(), a.m_text.Str());
    // The steps are cloned, not shared, so each path can free its own.
    EXPECT_NE(copy[0], a[0]);

    TagPath renamed(a);
    // The path's own name counts in the comparison, unlike the names of its steps.
    renamed.m_name = "Other";
    EXPECT_FALSE(renamed == a);
    TagPath longer(a);
    longer.AddStep(0, 0, 0, "");
    EXPECT_FALSE(longer == a);

    TagPath target;
    target.m_by_name = true;
    // Two steps to begin with, so Copy has to drop them to end up equal to the one-step source.
    target.AddStep(1, 2, 3, "x").AddStep(4, 5, 6, "y");
    target.Copy(a);
    EXPECT_TRUE(target == a);
    EXPECT_TRUE(target.m_by_name); // kept as it was
    // The source's flag is true, so staying false shows that Copy leaves the target's flag alone,
    // whichever value it has.
    target.m_by_name = false;
    target.Copy(a);
    EXPECT_FALSE(target.m_by_name);
}

TEST_F(TagPathForm, TextForm) {
    TagPath p;
    p.SetStringPath("GObj", 0xe5c5a9c57e4526baull, "UV", 0x9024a2d9309f72afull, "Active",
                    0xdf95f7aa8d070204ull);
    EXPECT_STREQ(p.m_text.Str(),
                 "GObj(e5c5a9c57e4526ba)->UV(9024a2d9309f72af)->Active(df95f7aa8d070204)");
    // A null name leaves out its pair together with the key 5. Keys print as lower-case hex
    // without leading zeros, so 0x1f becomes 1f.
    p.SetStringPath("A", 0, nullptr, 5, "C", 0x1f);
    EXPECT_STREQ(p.m_text.Str(), "A(0)->C(1f)");
    p.SetStringPath("A", 1, "B", 2, "C", 3, "D", 4, "E", 5);
    EXPECT_STREQ(p.m_text.Str(), "A(1)->B(2)->C(3)->D(4)->E(5)");
    EXPECT_EQ(p.Length(), 0); // the steps are not touched
}

TEST_F(TagPathForm, PathCellStoredForm) {
    // Pinned as a literal because tag records carry class keys: with another key, data already
    // stored would no longer match this class.
    EXPECT_EQ(TagPathCell::c_skey, 0x41F4A378256C8694ull);
    Cell* made = Cell::CreateBySKey(TagPathCell::c_skey);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<TagPathCell*>(made)->m_path.Length(), 0);
    delete made;

    TagPath path;
    path.AddStep(TestTool::c_skey, 2, TestSet::c_skey, "Set")
        .AddStep(TestSet::c_skey, 1, DblCell::c_skey, "Size");
    path.m_name = "Size";
    path.m_by_name = true;
    path.SetStringPath("TestTool", TestTool::c_skey, "Set", TestSet::c_skey);
    TagPathCell src;
    src.Ini(path);
    EXPECT_TRUE(src.m_path == path);
    // Ini takes over the flag, whereas the copy constructor clears it and Copy keeps the target's.
    EXPECT_TRUE(src.m_path.m_by_name);

    Bytes const bytes = ExportBytes(src);
    // Text (count and units), count 2, then per step a presence byte and 20 bytes.
    std::size_t const text = 4 + 2 * static_cast<std::size_t>(path.m_text.CharCount());
    // The 20 bytes are the class key (8), the index (4) and the value key (8). Step names, the
    // path's name and m_by_name are not stored, which is why they are missing after the import
    // below.
    ASSERT_EQ(bytes.size(), text + 4 + 2 * 21);
    // Only the low byte of the 4-byte count is checked, which comes first in little-endian order.
    EXPECT_EQ(bytes[text], 2);
    EXPECT_EQ(bytes[text + 4], 1);
    unsigned long long key = 0;
    int index = 0;
    std::memcpy(&key, &bytes[text + 5], 8);
    std::memcpy(&index, &bytes[text + 13], 4);
    EXPECT_EQ(key, TestTool::c_skey);
    EXPECT_EQ(index, 2);

    TagPathCell dst;
    // A value set beforehand shows that Import leaves the name alone rather than clearing it.
    dst.m_path.m_name = "Kept";
    ASSERT_TRUE(ImportBytes(dst, bytes));
    ASSERT_EQ(dst.m_path.Length(), 2);
    EXPECT_STREQ(dst.m_path.m_text.Str(), path.m_text.Str());
    EXPECT_STREQ(dst.m_path.m_name, "Kept");
    EXPECT_FALSE(dst.m_path.m_by_name);
    EXPECT_STREQ(dst.m_path[0]->name, "");
    EXPECT_EQ(dst.m_path[1]->index.m_val, 1);
    EXPECT_EQ(dst.m_path[1]->value_skey, DblCell::c_skey);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(*dst.m_path[i] == *path[i]);
    // Names differ, so the cells are not equal until the name agrees.
    EXPECT_FALSE(dst.IsEqual(src));
    dst.m_path.m_name = "Size";
    EXPECT_TRUE(dst.IsEqual(src));
    EXPECT_FALSE(dst.IsEqual(TestValCell(1)));
}

TEST_F(TagPathForm, PathImportRefusesBadCounts) {
    auto head = [](int count) {
        Bytes b(8, 0); // empty text, then the count
        std::memcpy(b.data() + 4, &count, 4);
        return b;
    };
    Bytes step = {1};
    // Behind the presence byte, k 0 to 7 is the class key, 8 to 11 the index and 12 to 19 the
    // value key, so k == 8 is the lowest byte of the index.
    for (int k = 0; k < 20; ++k) step.push_back(static_cast<unsigned char>(k == 8 ? 0xFF : 0));
    // The step's index bytes: 0xFF then 0 0 0 = 255.

    TagPathCell cell;
    cell.m_path.AddStep(1, 1, 1, "old");
    EXPECT_FALSE(ImportBytes(cell, head(-1)));
    // Each step takes at least its presence byte, so 1000 steps cannot fit when nothing follows
    // the count.
    EXPECT_FALSE(ImportBytes(cell, head(1000)));
    // A refused import does not restore the old path: the step added above is gone.
    EXPECT_EQ(cell.m_path.Length(), 0);

    // Two steps announced, one and a half there: the first stays.
    Bytes partial = head(2);
    partial.insert(partial.end(), step.begin(), step.end());
    // Eleven bytes are the presence byte, the class key and two of the four index bytes.
    partial.insert(partial.end(), step.begin(), step.begin() + 11);
    EXPECT_FALSE(ImportBytes(cell, partial));
    // At least one, since the test leaves open whether the half-read second step stays as an
    // entry.
    ASSERT_GE(cell.m_path.Length(), 1);
    EXPECT_EQ(cell.m_path[0]->index.m_val, 255);

    // A zero presence byte gives an empty entry.
    Bytes holes = head(2);
    // The zero byte stands alone; no 20 bytes of step data follow it.
    holes.push_back(0);
    holes.insert(holes.end(), step.begin(), step.end());
    ASSERT_TRUE(ImportBytes(cell, holes));
    ASSERT_EQ(cell.m_path.Length(), 2);
    EXPECT_EQ(cell.m_path[0], nullptr);
    ASSERT_NE(cell.m_path[1], nullptr);
    EXPECT_EQ(cell.m_path[1]->index.m_val, 255);
    // Written back, the empty entry stays empty.
    EXPECT_EQ(ExportBytes(cell), holes);
}

// A stream may carry a text form with a NUL inside it. Every way of duplicating the path keeps
// the whole text, so that the duplicate writes the same bytes as the path read.
TEST_F(TagPathForm, DuplicatesKeepATextWithAnEmbeddedNul) {
    // Copying this as a NUL-terminated string would stop after 'a' and lose three of the four
    // units.
    std::int16_t const units[] = {'a', 0, 'b', '>'};
    Bytes stored = RawBytes(4);
    for (std::int16_t u : units) stored = Cat({stored, RawBytes(u)});
    stored = Cat({stored, RawBytes(1), Bytes{1}, RawBytes(TestTool::c_skey), RawBytes(2),
                  RawBytes(TestSet::c_skey)});
    TagPathCell read;
    ASSERT_TRUE(ImportBytes(read, stored));
    ASSERT_EQ(ExportBytes(read), stored);

    TagPath const copied(read.m_path);
    TagPath assigned;
    // A longer text beforehand shows whether Copy also takes over the length, as leftover
    // characters would appear in the exported bytes.
    assigned.m_text.SetString("longer text than the one copied");
    assigned.Copy(read.m_path);
    // The cast gives both list elements the same pointer type, without which the type of the list
    // could not be deduced.
    for (TagPath const* p : {&copied, static_cast<TagPath const*>(&assigned)}) {
        TagPathCell c;
        c.Ini(*p);
        EXPECT_EQ(ExportBytes(c), stored);
    }

    std::unique_ptr<Cell> clone(read.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ExportBytes(*clone), stored);
    TagPathCell processed;
    processed.Processing(read);
    EXPECT_EQ(ExportBytes(processed), stored);
    TagPathCell initialised;
    initialised.Ini(read.m_path);
    EXPECT_EQ(ExportBytes(initialised), stored);
}

TEST_F(TagPathForm, PathCellCopyProcessingAndReset) {
    TagPathCell src;
    src.m_path.AddStep(TestTool::c_skey, 0, 0, "Width");
    src.m_path.m_name = "Width";
    src.m_path.m_by_name = true;
    src.m_path.m_text.SetString("T");

    TagPathCell dst;
    // Processing takes over the whole path from another path cell, including m_by_name, and
    // returns no object.
    EXPECT_EQ(dst.Processing(src).GetObj(), nullptr);
    EXPECT_TRUE(dst.IsEqual(src));
    EXPECT_TRUE(dst.m_path.m_by_name);

    TagPathCell other;
    other.Processing(TestValCell(3)); // not a path: ignored
    EXPECT_EQ(other.m_path.Length(), 0);

    Cell* clone = src.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsEqual(src));
    delete clone;

    // Reset removes only the steps. Text, name and flag stay, so the text may then describe a path
    // that has no steps.
    dst.Reset();
    EXPECT_EQ(dst.m_path.Length(), 0);
    EXPECT_STREQ(dst.m_path.m_text.Str(), "T");
    EXPECT_STREQ(dst.m_path.m_name, "Width");
    EXPECT_TRUE(dst.m_path.m_by_name);
}

} // namespace
