// The library thumbnail panel through the stand-in host's panels: the shingles panel's library
// block built from its rows, thumbnails drawn into the host's draw area, clicks that pick a file
// or turn the page, the pop-ups' entries and the preset buttons.

#include "host/LwShapeLibrary.h"

#include "host/LwGlobal.h"
#include "library/ParamPreset.h"
#include "servers/frame/LibServerKit.h"

#include "LibStoreKit.h"
#include "SimCallLog.h"
#include "SimClassicPanel.h"
#include "SimGlobals.h"
#include "SimMesh.h"
#include "SimXPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char const* c_lwThumbLine =
    "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0 0 0 1\n1 0 0 1\n";

// The values the panel shows: a view panel asks the tool instance; the buttons and the draw area
// keep what the module last wrote to them.
struct LwLibInstance {
    st_LIB_OPTIONS* shapes = nullptr;  // the thumbnail library's descriptor
    st_LIB_OPTIONS* presets = nullptr; // the preset library's descriptor
    std::map<unsigned long, int> written;
    std::vector<unsigned long> sets;
};

void* LwLibGet(void* inst, unsigned long id) {
    auto* t = static_cast<LwLibInstance*>(inst);
    switch (id) {
    case c_shingleShapePopupId:
        return &t->shapes->fileIndex;
    case c_shingleShapeLibId:
        return &t->shapes->dirIndex;
    case c_shinglePreviewRowsId:
        return &t->shapes->previewRows;
    case c_shinglePresetPopupId:
        return &t->presets->fileIndex;
    case c_shingleLibraryPopupId:
        return &t->presets->dirIndex;
    default:
        return &t->written[id];
    }
}

int LwLibSet(void* inst, unsigned long id, void* value) {
    auto* t = static_cast<LwLibInstance*>(inst);
    t->sets.push_back(id);
    if (value != nullptr) t->written[id] = *static_cast<int*>(value);
    return VH_XPSET_REFRESH;
}

// The shingles panel's library block, as its rows are: the preset pop-ups and buttons, then the
// frame's library block with the thumbnails in the host's own area style and at least one
// preview row.
constexpr std::array<ServerRow, 4> LwLibBlockRows() {
    std::array<ServerRow, 4> rows = c_server_lib_block_rows;
    rows[0].areaStyle = 0;
    return rows;
}
constexpr auto c_lwLibRows =
    ServerRowsOf(RowPop(c_shinglePresetPopupId, "Preset").Popup(&PopCnt_preset_P, &PopFnc_preset_P),
                 RowButton(c_shingleSaveId, "Save").Click(&Btn_savePreset_P),
                 RowButton(c_shingleDeleteId, "Delete").Click(&Btn_delPreset_P),
                 RowPop(c_shingleLibraryPopupId, "Library").Popup(&PopCnt_dir_P, &PopFnc_dir_P),
                 RowButton(c_shingleNewLibId, "New").Click(&Btn_newlib_P),
                 RowButton(c_shingleDelLibId, "Delete").Click(&Btn_dellib_P).EndsGroup(),
                 LwLibBlockRows(), OnRow(c_shinglePreviewRowsId).Least(1));

class LwShapeLibraryTest : public ::testing::Test {
protected:
    LibCellRegistry m_registry;
    LibServices m_services;
    LibRoot m_lib;
    std::string m_root = m_lib.Root();
    MemElements m_mem;
    st_LIB_OPTIONS m_shapeDesc{};
    st_LIB_OPTIONS m_presetDesc{};
    CShapeLibrary m_shapes;
    BShapeLibrary m_presets;
    LwLibInstance m_inst;

    SimCallLog m_log;
    SimMesh m_mesh;
    SimGlobals m_globals{m_mesh, &m_log};
    SimXPanels m_xpanels{&m_log};
    SimClassicPanels m_cpanels{&m_log};
    SimXPanel* m_panel = nullptr;
    ServerRowTables m_tables{c_lwLibRows, {}};

    void SetUp() override {
        for (int k = 0; k < 20; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "s%02d.s1d", k);
            m_lib.Put("/ShapeLib1D", "Tiles", name, c_lwThumbLine);
        }
        m_shapeDesc.libType = 0;
        m_shapeDesc.primitive = -1;
        m_shapeDesc.previewRows = 2;
        m_shapes.IniElemRootPathNotify(&m_mem, m_root.c_str(), SSlave<Cell>());
        m_shapes.libraries.Add(&m_shapeDesc, 1);
        m_shapes.ChangeLibIndex_LOCK(0, true);

        m_lib.Folder("/ShingleRoof", "Roofs");
        m_presetDesc.libType = 10;
        m_presetDesc.primitive = -1;
        m_presetDesc.previewRows = 1;
        m_presets.IniElemRootPathNotify(&m_mem, m_root.c_str(), SSlave<Cell>());
        m_presets.libraries.Add(&m_presetDesc, 1);
        m_presets.ChangeLibIndex_LOCK(0, true);
        m_inst.shapes = &m_shapeDesc;
        m_inst.presets = &m_presetDesc;

        m_globals.Install();
        m_xpanels.Install(&m_globals);
        m_cpanels.Install(&m_globals);
        lwGlobalFunc = &SimGlobals::Access;
        // As a panel-building function does: bind, then create, describe and hint.
        auto* funcs = LwGlobal<st_XPanelFuncs>(VH_GLOBAL_FORM_PANELS);
        ASSERT_NE(funcs, nullptr);
        LwLibPanelBind(funcs, &m_shapes, nullptr, &m_presets, nullptr);
        XPanelId id = funcs->create(VH_XPANEL_VIEW, m_tables.ctl.data());
        ASSERT_NE(id, nullptr);
        funcs->describe(id, m_tables.cdata.data(), &LwLibGet, &LwLibSet);
        funcs->hint(id, 0, m_tables.hints.data());
        m_panel = m_xpanels.Show(id, &m_inst);
        ASSERT_NE(m_panel, nullptr);
        ASSERT_TRUE(m_xpanels.errors.empty()) << m_xpanels.errors.front();
    }
    void TearDown() override {
        LwLibPanelBind(nullptr, nullptr, nullptr, nullptr, nullptr);
        lwGlobalFunc = nullptr;
    }

    std::vector<SimDrawCall> const& Drawing() {
        return m_panel->Control(c_shingleThumbId)->drawing;
    }
    int CountKind(SimDrawCall::Kind k) {
        int n = 0;
        for (auto const& c : Drawing()) n += c.kind == k;
        return n;
    }
};

} // namespace

TEST_F(LwShapeLibraryTest, ThumbnailsDrawIntoTheHostArea) {
    std::string why;
    int const refreshes = m_panel->RefreshCount();
    ASSERT_TRUE(m_panel->Draw(c_shingleThumbId, 300, 146, &why)) << why;
    ASSERT_FALSE(Drawing().empty());
    SimDrawCall const& bg = Drawing().front();
    EXPECT_EQ(bg.kind, SimDrawCall::Kind::Fill);
    EXPECT_EQ(bg.r, 130);
    EXPECT_EQ(bg.width, 300);
    EXPECT_EQ(bg.height, 146);
    // Eight 73-pixel cells on the first page, each a horizontal line through the cell's middle
    // row, left to right.
    ASSERT_EQ(CountKind(SimDrawCall::Kind::Line), 8);
    int cell = 0;
    for (auto const& c : Drawing()) {
        if (c.kind != SimDrawCall::Kind::Line) continue;
        int const left = (cell % 4) * 73, top = (cell / 4) * 73;
        EXPECT_EQ(c.y, c.y2) << "a straight shape draws level";
        EXPECT_GE(c.x, left);
        EXPECT_LE(c.x2, left + 73);
        EXPECT_GE(c.y, top);
        EXPECT_LE(c.y, top + 73);
        EXPECT_GT(c.x2 - c.x, 30) << "the line spans most of its cell";
        ++cell;
    }
    // Three pages: the scroll bar's thumb is a border of a third of the track.
    bool thumb = false;
    for (auto const& c : Drawing())
        thumb = thumb || (c.kind == SimDrawCall::Kind::Border && c.x == 300 - 13 && c.y == 12 &&
                          c.height == (146 - 24) / 3);
    EXPECT_TRUE(thumb);
    EXPECT_GT(m_panel->RefreshCount(), refreshes) << "the view is refreshed after drawing";
}

TEST_F(LwShapeLibraryTest, AClickPicksAThumbnailAndFlashesAPanel) {
    std::string why;
    ASSERT_TRUE(m_panel->Draw(c_shingleThumbId, 300, 146, &why)) << why;
    m_log.Clear();
    // Second row, third cell: index 6 on page 0.
    ASSERT_TRUE(m_panel->ClickArea(c_shingleThumbId, 2 * 73 + 10, 73 + 10, 1, &why)) << why;
    EXPECT_EQ(m_shapeDesc.fileIndex, 6);
    EXPECT_EQ(m_shapes.TagM(CShapeLibrary::e_FileIndex).Int(), 6);
    EXPECT_EQ(m_inst.written[c_shingleThumbId], 1) << "the area's value is set to 1";
    EXPECT_EQ(m_log.Matching("cpanel.create").size(), 1u);
    EXPECT_EQ(m_log.Matching("cpanel.destroy").size(), 1u);
    EXPECT_TRUE(m_cpanels.Panels().empty()) << "the empty panel is gone again";
    EXPECT_TRUE(m_cpanels.errors.empty());

    // The same position again changes nothing and flashes nothing.
    m_log.Clear();
    ASSERT_TRUE(m_panel->ClickArea(c_shingleThumbId, 2 * 73 + 10, 73 + 10, 1, &why)) << why;
    EXPECT_TRUE(m_log.Matching("cpanel.create").empty());

    // A click low in the scroll bar column turns to the next page.
    ASSERT_TRUE(m_panel->ClickArea(c_shingleThumbId, 295, 140, 1, &why)) << why;
    EXPECT_EQ(m_shapes.page, 1);
    ASSERT_TRUE(m_panel->Draw(c_shingleThumbId, 300, 146, &why)) << why;
    EXPECT_EQ(CountKind(SimDrawCall::Kind::Line), 8) << "files 8 to 15";
}

TEST_F(LwShapeLibraryTest, PopupsListFoldersAndFiles) {
    std::vector<std::string> files = m_panel->Entries(c_shingleShapePopupId);
    ASSERT_EQ(files.size(), 20u);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files.front(), "s00.s1d");
    EXPECT_EQ(files.back(), "s19.s1d");
    std::vector<std::string> dirs = m_panel->Entries(c_shingleShapeLibId);
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0], "Tiles");
    EXPECT_EQ(m_panel->Entries(c_shingleLibraryPopupId), std::vector<std::string>{"Roofs"});
    EXPECT_TRUE(m_panel->Entries(c_shinglePresetPopupId).empty());
    // Without libraries the pop-ups are empty and the area shows only its background.
    LwLibPanelBind(glvXPanelFuncs, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_panel->Entries(c_shingleShapePopupId).empty());
    EXPECT_TRUE(m_panel->Entries(c_shingleLibraryPopupId).empty());
    std::string why;
    ASSERT_TRUE(m_panel->Draw(c_shingleThumbId, 120, 60, &why)) << why;
    ASSERT_EQ(Drawing().size(), 1u);
    EXPECT_EQ(Drawing()[0].r, 130);
    EXPECT_EQ(Drawing()[0].width, 120);
    m_log.Clear();
    ASSERT_TRUE(m_panel->ClickArea(c_shingleThumbId, 10, 10, 1, &why)) << why;
    EXPECT_TRUE(m_log.Matching("cpanel.create").empty());
    std::string pressWhy;
    EXPECT_TRUE(m_panel->Press(c_shingleDelLibId, &pressWhy)) << pressWhy;
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/ShingleRoof/Roofs"));
}

TEST_F(LwShapeLibraryTest, LibraryButtonsChangeTheFoldersOnDisk) {
    std::string why;
    // "Delete" of the library removes the empty folder and shows no folder in the pop-up.
    ASSERT_TRUE(m_panel->Press(c_shingleDelLibId, &why)) << why;
    EXPECT_FALSE(std::filesystem::exists(m_root + "/ShingleRoof/Roofs"));
    EXPECT_EQ(m_presets.folders.Length(), 0);
    EXPECT_TRUE(m_panel->Entries(c_shingleLibraryPopupId).empty());
    EXPECT_EQ(m_presetDesc.dirIndex, -1);
    // "New" asks for a name through the services and makes the folder; the library pop-up then
    // shows it as its value.
    m_inst.sets.clear();
    m_inst.written[c_shingleLibraryPopupId] = 99;
    m_services.SetReply("Slate");
    ASSERT_TRUE(m_panel->Press(c_shingleNewLibId, &why)) << why;
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/ShingleRoof/Slate"));
    EXPECT_EQ(m_panel->Entries(c_shingleLibraryPopupId), std::vector<std::string>{"Slate"});
    EXPECT_NE(std::find(m_inst.sets.begin(), m_inst.sets.end(), c_shingleLibraryPopupId),
              m_inst.sets.end());
    EXPECT_EQ(m_inst.written[c_shingleLibraryPopupId], 0);
    // Deleting a preset from an empty folder deletes nothing and fails quietly.
    ASSERT_TRUE(m_panel->Press(c_shingleDeleteId, &why)) << why;
    EXPECT_EQ(m_presetDesc.fileIndex, 0);
}
