// The shingle builder's preset values, its tool list with the shapes loaded from it, and the
// shape set it hands to the laying code.

#include "S3dFixture.h"
#include "ShingleKit.h"

#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "library/BShapeLibrary.h"
#include "sys/SysIO.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace shinglekit;

namespace {

// The name is whatever follows the last slash. A path without one gives npos, and npos + 1 wraps
// to 0, so the whole path becomes the name. snprintf cuts text that is too long for the fixed
// arrays and still terminates it.
WFILE BuilderScan(std::string const& path) {
    WFILE f{};
    std::snprintf(f.path, sizeof f.path, "%s", path.c_str());
    std::snprintf(f.name, sizeof f.name, "%s", path.substr(path.rfind('/') + 1).c_str());
    return f;
}

// Only the part kind and the width vary. The kind travels in subType, and the width lets a test
// tell which file a loaded shape came from.
std::string BuilderShapeText(int kind, double w) {
    S3dFixtureShape s = S3dFixtureCube();
    s.subType = kind;
    s.dim = {w, 0.4, 0.02};
    return S3dFixtureText(s);
}

// A preset library whose root holds shingle shapes, and a builder over it.
struct BuilderFixture {
    // Members are destroyed in reverse order, so the roof goes before the presets and elements it
    // was built on. Keep it declared last.
    S3dFixtureLibrary lib{"shingle"};
    MemElements elems;
    BShapeLibrary presets;
    std::unique_ptr<ShingleRoof> roof;
    BuilderFixture() {
        presets.rootPath = lib.Root().c_str();
        roof = std::make_unique<ShingleRoof>(elems, &presets, nullptr, nullptr);
    }
    // Writes the file only; the builder's list does not change until Add.
    void Put(std::string const& folder, std::string const& file, int kind, double w) {
        lib.Write("ShapeLibShingle/" + folder + "/" + file, BuilderShapeText(kind, w));
    }
    // Passes on the builder's answer: false for a file already listed, but true for one that is
    // not on disk.
    bool Add(std::string const& folder, std::string const& file) {
        WFILE f = BuilderScan(lib.Root() + "/ShapeLibShingle/" + folder + "/" + file);
        return roof->AddListFile(f, e_LibTypeShingle);
    }
    int Index() { return roof->Preset().ListIndex(); }
};

} // namespace

TEST(ShingleBuilder, PresetValuesGoThroughTheCellBothWays) {
    ShinglesPresetCell cell;
    // Asserted rather than expected, because the TagC calls below index into these tags.
    ASSERT_EQ(cell.TagCount(), 16);
    EXPECT_EQ(ShinglesPresetCell::FindTagName("DriftX"), 3);
    EXPECT_EQ(ShinglesPresetCell::FindTagName("InnerOffset"), 15);
    EXPECT_EQ(cell.TagC(3).Get()->CellSKey(), DblCell::c_skey);
    EXPECT_EQ(cell.TagC(2).Get()->CellSKey(), DistCell::c_skey);
    EXPECT_EQ(cell.TagC(0).Get()->CellSKey(), BoolCell::c_skey);

    ShinglesPreset in;
    in.m_flags = 0x7; // bit 2 is no switch and is lost
    // Each slot gets its own value (0.5, 1.5, 2.5 and so on), so swapped slots would show. These
    // are exact in binary, which allows comparing with EXPECT_EQ.
    for (int v = 0; v < c_shingleValueCount; ++v) in.m_values[v] = 0.5 + v;
    cell.Import(in);
    EXPECT_TRUE(cell.Flag(ShinglesPresetCell::e_Scaling));
    EXPECT_TRUE(cell.Flag(ShinglesPresetCell::e_OverlayYFix));
    ShinglesPreset out;
    cell.Export(out);
    EXPECT_EQ(out.m_flags, 0x3);
    for (int v = 0; v < c_shingleValueCount; ++v) EXPECT_EQ(out.m_values[v], 0.5 + v) << v;

    ShinglesPresetCell copy;
    copy.Import(out);
    ShinglesPreset again;
    copy.Export(again);
    EXPECT_EQ(again.m_flags, out.m_flags);
    for (int v = 0; v < c_shingleValueCount; ++v) EXPECT_EQ(again.m_values[v], out.m_values[v]);

    // out still holds flags 0x3 and nonzero values from the first export, so the zeros below also
    // show that Export overwrites what it is given.
    cell.DefaultTags();
    cell.Export(out);
    EXPECT_EQ(out.m_flags, 0);
    for (int v = 0; v < c_shingleValueCount; ++v) EXPECT_EQ(out.m_values[v], 0.0);
    // A cell holding its tags gets no second set.
    cell.AllocTags();
    EXPECT_EQ(cell.TagCount(), 16);
}

TEST(ShingleBuilder, TheToolListKeepsItsShapesInStep) {
    BuilderFixture f;
    f.Put("Clay", "a.s3d", e_PartShingle, 0.3);
    f.Put("Clay", "b.s3d", e_PartShingle, 0.5);
    // On disk from the start but not listed until the replacement further down.
    f.Put("Clay", "top.s3d", e_PartTop, 0.25);
    EXPECT_TRUE(f.Add("Clay", "a.s3d"));
    EXPECT_FALSE(f.Add("Clay", "a.s3d")); // listed once
    EXPECT_TRUE(f.Add("Clay", "b.s3d"));
    // A file that cannot be loaded still takes a list entry and a shape without geometry, so index
    // i means the same in the list and in m_shapes.
    EXPECT_TRUE(f.Add("Clay", "missing.s3d"));
    ASSERT_EQ(f.roof->m_shapes.Length(), 3);
    EXPECT_TRUE(ShingleHasGeometry(f.roof->m_shapes[0]));
    EXPECT_FALSE(ShingleHasGeometry(f.roof->m_shapes[2]));
    // Adding makes the new entry current: the third one, index 2. The replacement below relies on
    // this.
    EXPECT_EQ(f.Index(), 2);

    // Two regular shapes: the later one is the shingle, and it stands in for left and right.
    RoofShapes const set(f.roof.get());
    ASSERT_NE(set.Slot(e_PartShingle), nullptr);
    EXPECT_DOUBLE_EQ(ShingleSize(*set.Slot(e_PartShingle)).x, 0.5);
    EXPECT_EQ(set.Slot(e_PartLeft), set.Slot(e_PartShingle));
    EXPECT_EQ(set.Slot(e_PartRight), set.Slot(e_PartShingle));

    // Replacing the current (third) entry loads the new file in its place.
    WFILE top = BuilderScan(f.lib.Root() + "/ShapeLibShingle/Clay/top.s3d");
    EXPECT_TRUE(f.roof->ReplaceListFile(top, e_LibTypeShingle));
    EXPECT_EQ(ShinglePartKind(*f.roof->m_shapes[2]), int(e_PartTop));
    // A new set is needed, as the earlier one was sorted while the third shape had no geometry.
    EXPECT_EQ(RoofShapes(f.roof.get()).Slot(e_PartTop), f.roof->m_shapes[2]);

    // SetListIndex wraps onto the list; removing the first entry leaves no current entry.
    f.roof->SetListIndex(5);
    EXPECT_EQ(f.Index(), 2);
    f.roof->SetListIndex(0);
    EXPECT_EQ(f.roof->GetSelListShapeP(), f.roof->m_shapes[0]);
    EXPECT_TRUE(f.roof->RemoveListFile());
    EXPECT_EQ(f.Index(), -1);
    EXPECT_EQ(f.roof->m_shapes.Length(), 2);
    EXPECT_EQ(f.roof->GetSelListShapeP(), nullptr);
    // With the index at -1, removing and replacing are both refused and the two remaining shapes
    // stay.
    EXPECT_FALSE(f.roof->RemoveListFile());
    EXPECT_FALSE(f.roof->ReplaceListFile(top, e_LibTypeShingle));
    EXPECT_EQ(f.roof->m_shapes.Length(), 2);
}

TEST(ShingleBuilder, LeftAndRightShapesAndDrift) {
    BuilderFixture f;
    f.Put("S", "left.s3d", e_PartLeft, 0.35);
    f.Put("S", "right.s3d", e_PartRight, 0.4);
    EXPECT_TRUE(f.Add("S", "left.s3d"));
    EXPECT_TRUE(f.Add("S", "right.s3d"));
    // Without a regular shingle the slots stay as sorted.
    RoofShapes const bare(f.roof.get());
    EXPECT_EQ(bare.Slot(e_PartShingle), nullptr);
    EXPECT_EQ(bare.Slot(e_PartLeft), f.roof->m_shapes[0]);
    EXPECT_EQ(bare.Slot(e_PartRight), f.roof->m_shapes[1]);

    f.Put("S", "s.s3d", e_PartShingle, 0.3);
    EXPECT_TRUE(f.Add("S", "s.s3d"));
    RoofShapes const own(f.roof.get());
    // DriftX has not been set yet, so a listed left shape takes precedence over the regular one.
    EXPECT_EQ(own.Slot(e_PartLeft), f.roof->m_shapes[0]);
    // With a drift the regular shingle fills the left and right slots, although both side shapes
    // are still listed.
    f.roof->Preset().m_values[e_ValDriftX] = 0.5;
    RoofShapes const shifted(f.roof.get());
    EXPECT_EQ(shifted.Slot(e_PartLeft), shifted.Slot(e_PartShingle));
    EXPECT_EQ(shifted.Slot(e_PartRight), shifted.Slot(e_PartShingle));
}

TEST(ShingleBuilder, EntriesNamingOtherFoldersLoadNothing) {
    BuilderFixture f;
    f.Put("Sub", "x.s3d", e_PartShingle, 0.3);
    f.Put("Clay/Sub", "x.s3d", e_PartShingle, 0.3);
    // This is where ".." leads from ShapeLibShingle. All three entries thus name files that exist,
    // and a shape without geometry comes from the folder name alone.
    f.lib.Write("x.s3d", BuilderShapeText(e_PartShingle, 0.3));
    ShinglesPreset& p = f.roof->Preset();
    // The entries go straight into the list, past AddListFile. The returned array must be stored
    // back, as growing can move it.
    p.m_list.m_items = MoveItemToCont(p.m_list.m_items, p.m_list.m_count, p.m_list.m_capacity,
                                      new PFile("Sub", "x.s3d", e_LibTypeShingle), 4);
    p.m_list.m_items = MoveItemToCont(p.m_list.m_items, p.m_list.m_count, p.m_list.m_capacity,
                                      new PFile("Clay/Sub", "x.s3d", e_LibTypeShingle), 4);
    p.m_list.m_items = MoveItemToCont(p.m_list.m_items, p.m_list.m_count, p.m_list.m_capacity,
                                      new PFile("..", "x.s3d", e_LibTypeShingle), 4);
    // Makes one shape per entry; the refused ones keep their place without geometry.
    f.roof->ReAllocListShapes();
    ASSERT_EQ(f.roof->m_shapes.Length(), 3);
    EXPECT_TRUE(ShingleHasGeometry(f.roof->m_shapes[0]));
    EXPECT_FALSE(ShingleHasGeometry(f.roof->m_shapes[1]));
    EXPECT_FALSE(ShingleHasGeometry(f.roof->m_shapes[2]));
}

TEST(ShingleBuilder, ABuilderLaysItsListedShapesOverARoof) {
    BuilderFixture f;
    f.Put("Clay", "s.s3d", e_PartShingle, 0.3);
    ASSERT_TRUE(f.Add("Clay", "s.s3d"));
    // The overlays set the spacing: 0.3 - 0.05 = 0.25 across and 0.4 - 0.1 = 0.3 up the slope. The
    // slope is hypot(2, 2) = 2.83 long.
    f.roof->Preset().m_values[e_ValOverlayX] = 0.05;
    f.roof->Preset().m_values[e_ValOverlayY] = 0.1;
    ShingleRun r;
    r.Gable(4, 4, 2);
    r.elems.Load();
    // The builder reads its own element source: give it the roof.
    ShingleRoof builder(r.elems, &f.presets, nullptr, nullptr);
    // Copy brings over the list and the values; the shapes for this builder are then loaded from
    // that list, before RoofShapes sorts them.
    builder.Preset().Copy(&f.roof->Preset());
    builder.ReAllocListShapes();
    builder.AllocVolumesUV(false, false);
    RoofStatistic stat;
    builder.BuildShingles(r.out, UpZ(), builder.Preset(), RoofShapes(&builder),
                          ShingleRoof::c_shingleTol, &stat);
    int laid = 0;
    // Summing the kinds up to e_PartRight keeps the total independent of which of them a piece is
    // counted under.
    for (int k = 0; k <= e_PartRight; ++k) laid += stat.m_counts[k];
    // 4 / 0.25 = 16 columns, ceil((2.83 - 0.1) / 0.3) = 10 rows on each face.
    EXPECT_EQ(laid, 2 * 16 * 10);
    EXPECT_GT(Volume(r.out), 0.0);
}
