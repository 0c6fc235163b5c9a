// Writes the seed corpus of the tag-stream fuzzer from real exports: one file per seed, a
// selector byte followed by the exported tag stream. Usage: cell_make_corpus <folder>

#include "CellStreamFuzz.h"
#include "SeedFile.h"

#include "base/MemBlock.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Index of a version in c_fuzz_versions.
enum FuzzVersion {
    // The position is the value: fv_current is 0 and fv_newer is 7, so an enumerator inserted or
    // moved here must be matched in that table, or seeds get saved under the wrong version.
    fv_current,
    fv_options,
    fv_5_2036,
    fv_5_5103,
    fv_2018_1,
    fv_5_2037,
    fv_nan,
    fv_newer
};

bool Save(std::string const& folder, char const* name, unsigned char selector, HCell const& cell) {
    return SaveSeed(folder, name, selector, cell);
}

// Looks the tag up by name and returns its cell by reference, so changes land in the cell that is
// later saved. The static_cast is unchecked: T must be the class the tag really holds, and the
// name must exist in the cell.
template <class T>
T& Value(HCell& cell, char const* name) {
    return *static_cast<T*>(cell.TagM(cell.FindTag(name)).GetM());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string const folder = argv[1];
    StartCellFuzzRegistry();
    // Gathered with &=, which does not short-circuit, so one failed save still lets the remaining
    // seeds be written; the failure shows only in the exit code.
    bool ok = true;

    FuzzTool tool;
    Value<DblCell>(tool, "Depth").Ini(12.5);
    Value<ec_2D3D>(tool, "DepthType").IntM() = 1;
    // The last two bytes are the UTF-8 form of one accented letter, so the text has four
    // characters in five bytes.
    Value<StringCell>(tool, "Label").Ini(DynamicString<char>("caf\xC3\xA9"));
    Value<IntCell>(Value<FuzzSet>(tool, "Set"), "Active").Ini(-4);
    TagPath path;
    // The first step finds its tag index by name, but the second gives index 1 literally, which
    // has to stay the place of "Size" in FuzzSet.
    path.AddStep(FuzzTool::c_skey, tool.FindTag("Set"), FuzzSet::c_skey, "Set")
        .AddStep(FuzzSet::c_skey, 1, DblCell::c_skey, "Size");
    path.m_name = "Size";
    path.SetStringPath("FuzzTool", FuzzTool::c_skey, "Set", FuzzSet::c_skey, "Size",
                       DblCell::c_skey);
    Value<TagPathCell>(tool, "Path").Ini(path);
    // The tool is not changed between these three saves; they vary the selector over the same
    // content.
    ok &= Save(folder, "tool_current", CellFuzzSelector(fv_current, true, 0), tool);
    ok &= Save(folder, "tool_options", CellFuzzSelector(fv_options, true, 2), tool);
    ok &= Save(folder, "tool_newer", CellFuzzSelector(fv_newer, true, 0), tool);

    // The stored forms that only tag values have, holding data.
    FuzzStore& store = Value<FuzzStore>(tool, "Store");
    for (int i : {4, 0, 9}) Value<DArElemICell>(store, "Elems").ValM().Add(i, 3);
    auto& corners = Value<ContVec3DCell>(store, "Corners").ValM();
    // The call returns the item array, which has to be stored back because adding an item may move
    // it. The new cell is handed over to the container and not deleted here.
    corners.m_items = MoveItemToCont(corners.m_items, corners.m_count, corners.m_capacity,
                                     new Vec3DCell(Vec3<double>(1.0, 2.0, 3.0)), 1);
    auto& names = Value<StringContCell>(store, "Names").ValM();
    names.m_items = MoveItemToCont(names.m_items, names.m_count, names.m_capacity,
                                   new DynamicString<char>("Steel"), 1);
    Value<Vec3DIoCell>(store, "At").m_point = Vec3<double>(-1.0, 0.5, 8.0);
    // Saved only now, so these two seeds carry the store's data while the earlier tool seeds do
    // not.
    ok &= Save(folder, "tool_store", CellFuzzSelector(fv_current, true, 2), tool);
    ok &= Save(folder, "tool_store_2018_1", CellFuzzSelector(fv_2018_1, true, 1), tool);

    FuzzSet set;
    Value<StringCell>(set, "Name").Ini(DynamicString<char>(""));
    ok &= Save(folder, "set_current", CellFuzzSelector(fv_current, false, 1), set);
    ok &= Save(folder, "set_nan", CellFuzzSelector(fv_nan, false, 3), set);

    // Older layouts, written as such a build wrote them: the old tags beside current ones.
    HCell old2036;
    // A plain HCell takes whatever tags are added, so it can hold a mix of names that no current
    // class has to declare.
    old2036.AddTag("But2d", new IntCell(1));
    old2036.AddTag("RadiusA", new DblCell(3.0));
    old2036.AddTag("RadiusC", new DblCell(4.0));
    old2036.AddTag("Depth", new DblCell(5.0));
    old2036.AddTag("Label", new StringCell(DynamicString<char>("old")));
    ok &= Save(folder, "legacy_5_2036", CellFuzzSelector(fv_5_2036, true, 4), old2036);
    // The same tags under a second version, so version-dependent reading can be compared on equal
    // content.
    ok &= Save(folder, "legacy_5_2037", CellFuzzSelector(fv_5_2037, true, 0), old2036);

    HCell old5103;
    old5103.AddTag("SizeZ", new DblCell(6.0));
    old5103.AddTag("Pan", new FuzzPanel());
    old5103.AddTag("Lost", new DblCell(7.0));
    old5103.AddTag("Back", new DblCell(8.0));
    old5103.AddTag("Loop", new DblCell(9.0));
    old5103.AddTag("Set", new FuzzSet());
    ok &= Save(folder, "legacy_5_5103", CellFuzzSelector(fv_5_5103, true, 1), old5103);
    ok &= Save(folder, "legacy_2018_1", CellFuzzSelector(fv_2018_1, true, 5), old5103);

    Cell::FreeCellTable();
    if (!ok) std::fprintf(stderr, "could not write the corpus to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
