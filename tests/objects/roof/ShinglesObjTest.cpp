// The shingles object: its tags, its actions, its presets through the library tree, the shape
// set it hands to the builder, and the names it lets reach the disk.

#include "S3dFixture.h"
#include "ShingleKit.h"
#include "SysTestKit.h"

#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "library/Lib.h"
#include "library/LibStoreCells.h"
#include "objbase/ObjCells.h"
#include "objects/roof/ShinglesObj.h"
#include "sys/SysIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace shinglekit;

namespace {

// Builds the text of a cube shape whose depth and thickness are fixed at 0.4 and 0.02. The width
// and the number of pivots are therefore what tells one loaded shape from another in the tests
// below.
std::string ObjShapeText(int kind, double w, int pivots = 0) {
    S3dFixtureShape s = S3dFixtureCube();
    s.subType = kind;
    s.dim = {w, 0.4, 0.02};
    // Pivots differ only in y: three of them lie at 0.5, 0.6 and 0.7.
    for (int k = 0; k < pivots; ++k) s.pivots.push_back({0.5, 0.5 + 0.1 * k, 0.0});
    return S3dFixtureText(s);
}

// A registry, a library tree over a temporary root installed as g_lib, and an object.
struct ObjFixture {
    // The order matters: the cell types are registered before any cell is made, the shape files
    // are written before the tree is built over them, and the object comes last because it works
    // on the finished library.
    ObjFixture() {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterLibraryStoreCells();
        RegisterShingleCells();
        lib.Write("ShapeLibShingle/Clay/a.s3d", ObjShapeText(e_PartShingle, 0.3));
        lib.Write("ShapeLibShingle/Clay/b.s3d", ObjShapeText(e_PartShingle, 0.5));
        lib.Write("ShapeLibShingle/Clay/barge.s3d", ObjShapeText(e_PartBargeLeft, 0.2));
        lib.Write("ShapeLibShingle/Clay/top.s3d", ObjShapeText(e_PartTop, 0.25));
        // Connector k carries 3 + k pivots, so c0, c1 and c2 can be recognised later by 3, 4 and 5
        // pivots.
        for (int k = 0; k < 3; ++k)
            lib.Write("ShapeLibShingle/Clay/c" + std::to_string(k) + ".s3d",
                      ObjShapeText(e_PartConnect, 0.4, 3 + k));
        // The tag belongs to holder and path only points at it, so holder must live as long as
        // path is used. Tests pass the same tag again whenever they rebuild the tree.
        path =
            &holder.AddTag("PresetPath", new StringCell(DynamicString<char>(lib.Root().c_str())));
        RebuildLibTree(*path);
        obj = std::make_unique<ShinglesObj>(elems);
    }
    // The object is released by hand while the library tree and the cell table still exist. Left
    // to the member destructors, it would go only after this body had already freed the table.
    ~ObjFixture() {
        obj.reset();
        g_lib.ResetObj();
        Cell::FreeCellTable();
    }
    // Appends one library entry to the preset's list. The array may move as it grows, so the
    // returned pointer has to be stored back in m_items. Nothing here checks that the file exists,
    // which lets a test list missing ones.
    void Entry(ShinglesPreset& p, char const* folder, char const* file) {
        p.m_list.m_items = MoveItemToCont(p.m_list.m_items, p.m_list.m_count, p.m_list.m_capacity,
                                          new PFile(folder, file, e_LibTypeShingle), 4);
    }
    // Gives the file name currently chosen in a library view; the folder is not part of it.
    std::string Chosen(int viewTag) { return obj->View(viewTag)->OwnOption()->File(); }

    S3dFixtureLibrary lib{"shingles_obj"};
    HCell holder;
    Tag* path = nullptr;
    MemElements elems;
    // Declared after elems, which it is built on, so it could never outlive that mesh.
    std::unique_ptr<ShinglesObj> obj;
};

} // namespace

TEST(ShinglesObj, TagsInTheirOrderWithTheirFirstValues) {
    ObjFixture f;
    ShinglesObj& o = *f.obj;
    // Has to be an ASSERT, since the loop below indexes tags up to 24 and must not run over a
    // shorter set.
    ASSERT_EQ(o.TagCount(), ShinglesObj::c_tagCount);
    char const* const names[] = {"ObjPortAxis",
                                 "PresetLib",
                                 "Shingle",
                                 "ShingleLib",
                                 "Left",
                                 "LeftLib",
                                 "Right",
                                 "RightLib",
                                 "Slope",
                                 "SlopeLib",
                                 "SlopeEnd",
                                 "SlopeEndLib",
                                 "Top",
                                 "TopLib",
                                 "TopStart",
                                 "TopStartLib",
                                 "TopEnd",
                                 "TopEndLib",
                                 "ConnectorShapeLib",
                                 "ConnectorList",
                                 "ConnectorListAct",
                                 "Param",
                                 "Pan"};
    // The named tags start at index 2, so names[0] is tag 2 and names[22] is tag 24. The order
    // itself is under test, not just the presence of the names.
    for (int k = 0; k < 23; ++k) EXPECT_STREQ(o.TagC(k + 2).m_name.Str(), names[k]) << k;
    EXPECT_EQ(o.PortAxis(), 1);
    EXPECT_EQ(o.View(ShinglesObj::e_PresetLib)->OwnOption()->LType(), 10);
    struct Filter {
        int tag, kind, kind2;
    };
    // Each row gives a list's tag and the shape kinds it offers. Left and right take two kinds,
    // the plain end piece and a barge piece; the others have -1 as the second.
    Filter const filters[] = {
        {ShinglesObj::e_ShingleLib, 0, -1},        {ShinglesObj::e_LeftLib, 1, 8},
        {ShinglesObj::e_RightLib, 2, 9},           {ShinglesObj::e_SlopeLib, 6, -1},
        {ShinglesObj::e_SlopeEndLib, 7, -1},       {ShinglesObj::e_TopLib, 3, -1},
        {ShinglesObj::e_TopStartLib, 4, -1},       {ShinglesObj::e_TopEndLib, 5, -1},
        {ShinglesObj::e_ConnectorShapeLib, 10, -1}};
    for (Filter const& fl : filters) {
        LibTypeView* v = o.View(fl.tag);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->OwnOption()->LType(), 7);
        EXPECT_EQ(v->SubType(), fl.kind);
        EXPECT_EQ(v->SubType2(), fl.kind2);
        EXPECT_FALSE(o.Switch(fl.tag - 1));
    }
    // A new object counts as modified, because its settings do not come from a loaded preset.
    EXPECT_TRUE(o.m_modified);
    ASSERT_NE(o.Param(), nullptr);
    EXPECT_EQ(o.Param()->TagCount(), 16);
    // Nothing more is appended to a full set.
    o.AllocTags();
    EXPECT_EQ(o.TagCount(), ShinglesObj::c_tagCount);
    // Old stored data names the first layout's tags; they are read and dropped.
    EXPECT_GE(o.LegacyTagFindByVerName(5.5103, "ShingleEnabled", 1e9), 0);
    EXPECT_GE(o.LegacyTagFindByVerNameKey(5.5, "Pan", ObjPanel::c_skey, 1e9), 0);
    // The same name is found for version 5.5103 but gives a negative index for 2023.0, so the
    // lookup depends on the version and not on the name alone.
    EXPECT_LT(o.LegacyTagFindByVerName(2023.0, "ShingleEnabled", 1e-9), 0);
}

// Takes a preset through the object and back: import sorts the files into switches and lists by
// the kind stored in each shape, RoofShapes loads them for the builder, and export writes the list
// again.
TEST(ShinglesObj, PresetsImportByPartKindAndExportInTheirOrder) {
    ObjFixture f;
    ShinglesPreset p;
    f.Entry(p, "Clay", "a.s3d");
    f.Entry(p, "Clay", "b.s3d"); // a second regular shape wins
    // This entry and the next must leave no trace. They come after b.s3d, so if either were
    // accepted as a regular shape it would replace b.s3d as the last one.
    f.Entry(p, "Clay", "missing.s3d");
    f.Entry(p, "..", "a.s3d");
    f.Entry(p, "Clay", "barge.s3d");
    f.Entry(p, "Clay", "top.s3d");
    for (int k = 0; k < 3; ++k) f.Entry(p, "Clay", ("c" + std::to_string(k) + ".s3d").c_str());
    p.m_flags = 1;
    p.m_values[e_ValOverlayX] = 0.05;
    ShinglesObj& o = *f.obj;
    o.ImportShinglePreset(&p);
    EXPECT_TRUE(o.Switch(ShinglesObj::e_Shingle));
    EXPECT_EQ(f.Chosen(ShinglesObj::e_ShingleLib), "b.s3d");
    EXPECT_TRUE(o.Switch(ShinglesObj::e_Left));
    // A barge piece shares the switch and list of the left end piece. Only the shape set further
    // down separates the two kinds into their own slots.
    EXPECT_EQ(f.Chosen(ShinglesObj::e_LeftLib), "barge.s3d");
    EXPECT_TRUE(o.Switch(ShinglesObj::e_Top));
    EXPECT_FALSE(o.Switch(ShinglesObj::e_Right));
    EXPECT_EQ(o.Connectors()->Count(), 3);
    // The active connector is the first one, while the file chooser checked next stays on the last
    // one imported.
    EXPECT_EQ(o.ConnectorAct(), 0);
    EXPECT_EQ(f.Chosen(ShinglesObj::e_ConnectorShapeLib), "c2.s3d");
    EXPECT_TRUE(o.Param()->Flag(ShinglesPresetCell::e_Scaling));
    EXPECT_DOUBLE_EQ(o.Param()->Value(e_ValOverlayX), 0.05);

    // The shape set: the barge shape leaves the left slot; the three connectors in order.
    RoofShapes const set(o);
    ASSERT_NE(set.Slot(e_PartShingle), nullptr);
    // The width identifies the file: 0.5 is b.s3d, whereas a.s3d would give 0.3.
    EXPECT_DOUBLE_EQ(ShingleSize(*set.Slot(e_PartShingle)).x, 0.5);
    EXPECT_EQ(set.Slot(e_PartLeft), nullptr);
    ASSERT_NE(set.Slot(e_PartBargeLeft), nullptr);
    EXPECT_EQ(set.Slot(e_PartRight), nullptr);
    ASSERT_EQ(set.m_connectors.Length(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(set.m_connectors[k]->pivots.Length(), 3 + k);

    ShinglesPreset out;
    o.ExportShinglePreset(out);
    std::vector<std::string> files;
    for (int k = 0; k < out.m_list.Length(); ++k) {
        files.push_back(out.m_list[k]->m_file.Str());
        EXPECT_EQ(out.m_list[k]->m_type, e_LibTypeShingle);
    }
    // The export follows the object's order, parts first and then connectors. The list has six
    // names from nine entries: a.s3d lost its place to b.s3d, and the two unusable entries were
    // dropped.
    EXPECT_EQ(files, (std::vector<std::string>{"b.s3d", "barge.s3d", "top.s3d", "c0.s3d", "c1.s3d",
                                               "c2.s3d"}));
    EXPECT_EQ(out.m_flags, 1);
    EXPECT_DOUBLE_EQ(out.m_values[e_ValOverlayX], 0.05);

    // A connector file that is gone is skipped; the others keep their order.
    std::filesystem::remove(f.lib.root / "ShapeLibShingle/Clay/c1.s3d");
    RebuildLibTree(*f.path); // the tree as a new options load finds it
    RoofShapes const later(o);
    ASSERT_EQ(later.m_connectors.Length(), 2);
    // Pivot counts 3 and 5 belong to c0 and c2, which shows that it is c1 that dropped out.
    EXPECT_EQ(later.m_connectors[0]->pivots.Length(), 3);
    EXPECT_EQ(later.m_connectors[1]->pivots.Length(), 5);
}

TEST(ShinglesObj, ActionsEditTheConnectorsAndStartANewPreset) {
    ObjFixture f;
    ShinglesObj& o = *f.obj;
    // Without a chosen file nothing is added.
    o.Processing(ShinglesObj_AddConnector());
    EXPECT_EQ(o.Connectors()->Count(), 0);
    LibOpt* choice = o.View(ShinglesObj::e_ConnectorShapeLib)->OwnOption();
    for (char const* name : {"c0.s3d", "c1.s3d", "c2.s3d"}) {
        choice->SetDir("Clay");
        choice->SetFile(name);
        o.Processing(ShinglesObj_AddConnector());
        // Each added connector becomes the active one, so the active index follows the end of the
        // list.
        EXPECT_EQ(o.ConnectorAct(), o.Connectors()->Count() - 1);
    }
    ASSERT_EQ(o.Connectors()->Count(), 3);
    *o.TagM(ShinglesObj::e_ConnectorListAct).IntDirt() = 1;
    o.Processing(ShinglesObj_DeleteConnector());
    ASSERT_EQ(o.Connectors()->Count(), 2);
    // Deleting index 1 of three moves c2.s3d from index 2 to 1. The active index stays at 1 and
    // now means that connector.
    EXPECT_EQ(o.Connectors()->Name(1).Str(), std::string("c2.s3d"));
    EXPECT_EQ(o.ConnectorAct(), 1);
    *o.TagM(ShinglesObj::e_ConnectorListAct).IntDirt() = 5;
    o.Processing(ShinglesObj_DeleteConnector());
    // Index 5 lies past the two remaining connectors, so the delete must change nothing.
    EXPECT_EQ(o.Connectors()->Count(), 2);

    o.SetSwitch(ShinglesObj::e_Top, true);
    o.Param()->SetValue(e_ValOverlayY, 0.2);
    // Cleared so that the last check proves the action sets the flag itself.
    o.m_modified = false;
    o.Processing(ShinglesObj_NewPreset());
    EXPECT_FALSE(o.Switch(ShinglesObj::e_Top));
    EXPECT_EQ(o.Connectors()->Count(), 0);
    EXPECT_EQ(o.Param()->Value(e_ValOverlayY), 0.0);
    EXPECT_TRUE(o.m_modified);
}

TEST(ShinglesObj, NewPresetFoldersAreSinglePlainNames) {
    ObjFixture f;
    SysScriptedServices services;
    std::filesystem::path const presets = f.lib.root / "ShingleRoof";
    // The checks look where the names would lead if used as paths: "a/b" to a folder a among the
    // presets, "../Escaped" one level up into the library root, and "/abs" to the root of the file
    // system.
    for (char const* bad : {"../Escaped", "a/b", "/abs", "", ".."}) {
        services.Services().SetReply(bad);
        f.obj->Processing(ShinglesObj_NewLib());
        EXPECT_FALSE(std::filesystem::exists(presets / "a")) << bad;
        EXPECT_FALSE(std::filesystem::exists(f.lib.root / "Escaped")) << bad;
        EXPECT_FALSE(std::filesystem::exists("/abs")) << bad;
    }
    services.Services().SetReply(nullptr); // cancelled
    f.obj->Processing(ShinglesObj_NewLib());
    services.Services().SetReply("Slate");
    f.obj->Processing(ShinglesObj_NewLib());
    EXPECT_TRUE(std::filesystem::is_directory(presets / "Slate"));
    // Creating the folder also selects it in the preset view.
    EXPECT_STREQ(f.obj->View(ShinglesObj::e_PresetLib)->OwnOption()->Dir(), "Slate");
}

TEST(ShinglesObj, AWorkingAxisOutsideTheViewsFallsBackToTheDefault) {
    ObjFixture f;
    // The axis tag holds a cell of its own, and the stored number is that cell's first tag.
    // Writing there bypasses the object, as loaded data with an odd value would.
    Cell* axis = f.obj->TagM(ShinglesObj::e_ObjPortAxis).GetM();
    ASSERT_NE(axis, nullptr);
    for (int stored : {-9, -3, 6, 7, 13, 2, 10}) {
        *static_cast<HCell*>(axis)->TagM(0).IntM() = stored;
        int const a = f.obj->PortAxis();
        EXPECT_GE(a, 0) << stored;
        EXPECT_LE(a, 5) << stored;
        CSys<double> frame;
        frame.AllocRCSysInLeft(a);
        // A number in range is not enough; it must also yield a usable frame.
        EXPECT_TRUE(frame.IsActive()) << stored;
    }
    *static_cast<HCell*>(axis)->TagM(0).IntM() = 10;
    // A stored 10 reads as 2, not as the 1 a new object reports, so not every value outside 0 to 5
    // ends at the same axis.
    EXPECT_EQ(f.obj->PortAxis(), 2);
}

TEST(ShinglesObj, PiecesTakeTheirShapesMaterialsFromTheObjectsList) {
    ObjFixture f;
    S3dFixtureShape s = S3dFixtureCube();
    s.subType = e_PartShingle;
    s.dim = {0.3, 0.4, 0.02};
    s.materials = {"Clay red", "Clay dark"};
    // These index the shape's own material list: polygons 0 and 1 are "Clay red", the other four
    // "Clay dark".
    s.polMats = {0, 0, 1, 1, 1, 1};
    f.lib.Write("ShapeLibShingle/Clay/red.s3d", S3dFixtureText(s));
    // The fixture built its tree before red.s3d was written, so it has to be built again before
    // the file can be chosen.
    RebuildLibTree(*f.path);
    // The object's list already holds another material: the shape's indexes do not carry over.
    f.elems.AddMatUniq(CMaterial("Slate", V3(0.2, 0.2, 0.2)), 4);
    ShinglesObj& o = *f.obj;
    LibOpt* choice = o.View(ShinglesObj::e_ShingleLib)->OwnOption();
    choice->SetDir("Clay");
    choice->SetFile("red.s3d");
    o.SetSwitch(ShinglesObj::e_Shingle, true);
    RoofShapes const set(o);
    ASSERT_NE(set.Slot(e_PartShingle), nullptr);
    // The piece shares the object's mesh, so its material indexes refer to f.elems.m_materials.
    Polys piece(f.elems);
    set.PlaceCopy(piece, *set.Slot(e_PartShingle), UpZ());
    ASSERT_EQ(piece.m_pols.Length(), 6);
    for (int i = 0; i < 6; ++i) {
        int const m = piece.m_pols[i]->m_matI;
        ASSERT_GE(m, 0);
        ASSERT_LT(m, f.elems.m_materials.Length());
        // Names are compared instead of indexes, because the shape's index 0 must not end up
        // meaning "Slate" in the object's list.
        EXPECT_STREQ(f.elems.m_materials[m]->Name().Str(), i < 2 ? "Clay red" : "Clay dark");
    }
}

TEST(ShinglesObj, ALoadedPresetStaysChosenUntilThePartsChange) {
    ObjFixture f;
    ShinglesPreset saved;
    f.Entry(saved, "Clay", "a.s3d");
    f.Entry(saved, "Clay", "c0.s3d");
    saved.m_values[e_ValOverlayY] = 0.15;
    std::filesystem::create_directories(f.lib.root / "ShingleRoof/Roofs");
    ASSERT_TRUE(saved.SaveFile((f.lib.root / "ShingleRoof/Roofs/p.psr").c_str()));
    // The saved preset must be in the tree before it can be chosen, and the object is then made
    // anew over that tree.
    RebuildLibTree(*f.path);
    f.obj = std::make_unique<ShinglesObj>(f.elems);
    ShinglesObj& o = *f.obj;
    LibOpt* preset = o.View(ShinglesObj::e_PresetLib)->OwnOption();
    preset->SetDir("Roofs");
    preset->SetFile("p.psr");
    // The choice was written straight into the option, so the tag is marked dirty by hand; the
    // refresh that follows then imports the preset.
    o.TagM(ShinglesObj::e_PresetLib).Dirty();
    o.Refresh();
    EXPECT_FALSE(o.m_modified);
    EXPECT_TRUE(o.Switch(ShinglesObj::e_Shingle));
    EXPECT_EQ(f.Chosen(ShinglesObj::e_ShingleLib), "a.s3d");
    EXPECT_EQ(o.Connectors()->Count(), 1);
    EXPECT_DOUBLE_EQ(o.Param()->Value(e_ValOverlayY), 0.15);

    // Changing only the connectors keeps the preset chosen.
    o.Processing(ShinglesObj_DeleteConnector());
    o.Refresh();
    EXPECT_FALSE(o.m_modified);
    EXPECT_STREQ(preset->File(), "p.psr");

    // Switching a part on marks the settings changed and lets go of the preset.
    o.SetSwitch(ShinglesObj::e_Top, true);
    o.Refresh();
    // The flag and the released file name are checked after the refresh, which is where the
    // changed parts are taken into account.
    EXPECT_TRUE(o.m_modified);
    EXPECT_STREQ(preset->File(), "");

    // A save the user cancels leaves the settings changed.
    SysScriptedServices services;
    // A null reply stands for a cancelled prompt. The flag was already true, so the check below
    // shows that the cancelled save did not clear it.
    services.Services().SetReply(nullptr);
    o.Processing(ShinglesObj_SavePreset());
    EXPECT_TRUE(o.m_modified);
}
