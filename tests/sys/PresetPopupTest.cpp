#include "base/Container.h"
#include "cell/Crc64.h"
#include "sys/Chunk.h"
#include "sys/HddGate.h"
#include "sys/PresetPopupCellManager.h"

#include "GateCells.h"
#include "SysTestKit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string s_preset_test_root;

const char* PresetTestRoot() {
    return s_preset_test_root.c_str();
}

// A second option-set class, for presets saved by another popup.
class PresetOtherCell : public GateTestCell {
    CELL_IDENTITY(GateTestCell, "PresetOtherCell")
    static PresetOtherCell* Create() { return new PresetOtherCell(); }
};

class PresetPopupTest : public ::testing::Test {
protected:
    PresetPopupTest() {
        RegisterCellClass<PresetOtherCell>();
        s_preset_test_root = tmp.Path();
        PresetPopupCellManager::SetPresetPathSource(&PresetTestRoot);
        owner.m_iniName = "Window1";
        owner.m_bytes = "width=1.2;height=1.5";
    }
    ~PresetPopupTest() override { PresetPopupCellManager::SetPresetPathSource(nullptr); }

    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = 0; i < popup.PopupCount(); ++i) items.push_back(popup.PopupName(i));
        return items;
    }
    // Saves the owner's current bytes under a name through the popup.
    bool SaveAs(const char* name) {
        services.Services().SetReply(name);
        return popup.SavePreset();
    }

    GateRegistry registry;
    SysTempFolder tmp;
    SysScriptedServices services;
    GateTestCell owner;
    PresetPopupCellManager popup{owner, "Window"};
};

TEST_F(PresetPopupTest, EmptyFolderGivesTheTwoCommands) {
    EXPECT_EQ(popup.PopupCount(), 0);
    EXPECT_EQ(popup.PopupName(0), nullptr);
    popup.PopupRefreshName();
    EXPECT_EQ(Items(), (std::vector<std::string>{"<Save Preset>", "<Open Folder>"}));
    EXPECT_EQ(popup.PopupName(2), nullptr);
    EXPECT_EQ(popup.PopupName(-1), nullptr);

    // Item 0 saves: the proposal is the set's own name, the file lands in the set's folder.
    services.Services().SetReply("Mine");
    popup.ChangePopupI(0);
    ASSERT_EQ(services.Services().prompts.size(), 1u);
    EXPECT_EQ(services.Services().prompts[0], "Window1");
    EXPECT_TRUE(SysIO::IsFile((tmp / "Window/Mine.vemro").c_str()));
    EXPECT_EQ(Items(), (std::vector<std::string>{"Mine.vemro", "<Save Preset>", "<Open Folder>"}));

    // The file is one chunk of the set's class at version 2023.
    Container<Chunk> chunks;
    DynamicString<char> path;
    path.SetString((tmp / "Window/Mine.vemro").c_str());
    HddGate gate(path);
    ASSERT_TRUE(gate.LoadChunks(chunks));
    ASSERT_EQ(chunks.Length(), 1);
    EXPECT_EQ(chunks[0]->m_key, GateTestCell::c_skey);
    EXPECT_STREQ(chunks[0]->m_version.Str(), "2023.0000");
    EXPECT_EQ(GatePayloadOf(chunks[0]->m_payload), owner.m_bytes);
}

TEST_F(PresetPopupTest, ItemsLoadSaveAndOpenByPosition) {
    const char* const names[] = {"a", "b", "c"};
    for (const char* n : names) {
        owner.m_bytes = std::string("data of ") + n;
        ASSERT_TRUE(SaveAs(n));
    }
    ASSERT_EQ(popup.PopupCount(), 5);
    const int promptsBefore = static_cast<int>(services.Services().prompts.size());

    // -1 does nothing.
    popup.ChangePopupI(-1);
    EXPECT_EQ(owner.m_dirtyRecur, 0);

    // Items 0 to 2 load the preset they name.
    for (int i = 0; i < 3; ++i) {
        owner.m_bytes = "changed";
        popup.ChangePopupI(i);
        EXPECT_EQ(owner.m_bytes, std::string("data of ") + popup.PopupName(i)[0]);
        EXPECT_EQ(owner.m_importedVersion, 2023.0);
    }
    EXPECT_EQ(owner.m_dirtyRecur, 3);
    EXPECT_EQ(static_cast<int>(services.Services().prompts.size()), promptsBefore);

    // Item 4 and beyond open the folder: nothing is asked, loaded or saved.
    owner.m_bytes = "kept";
    popup.ChangePopupI(4);
    popup.ChangePopupI(40);
    EXPECT_EQ(owner.m_bytes, "kept");
    EXPECT_EQ(static_cast<int>(services.Services().prompts.size()), promptsBefore);
    EXPECT_EQ(popup.PopupCount(), 5);

    // Item 3 saves and refreshes.
    services.Services().SetReply("d");
    popup.ChangePopupI(3);
    EXPECT_EQ(popup.PopupCount(), 6);
}

TEST_F(PresetPopupTest, SavingUnderAnExistingNameReplacesIt) {
    owner.m_bytes = "first";
    ASSERT_TRUE(SaveAs("same"));
    owner.m_bytes = "second";
    ASSERT_TRUE(SaveAs("same"));
    EXPECT_EQ(Items(), (std::vector<std::string>{"same.vemro", "<Save Preset>", "<Open Folder>"}));
    owner.m_bytes = "";
    EXPECT_TRUE(popup.LoadPreset(0));
    EXPECT_EQ(owner.m_bytes, "second");
}

TEST_F(PresetPopupTest, OnlyPresetFilesAreListed) {
    fs::create_directories(tmp / "Window/sub");
    SysWriteFile(tmp / "Window/notes.txt", "");
    SysWriteFile(tmp / "Window/upper.VEMRO", "");
    SysWriteFile(tmp / "Window/sub/deep.vemro", "");
    SysWriteFile(tmp / "Window/real.vemro", "");
    popup.PopupRefreshName();
    EXPECT_EQ(Items(), (std::vector<std::string>{"real.vemro", "<Save Preset>", "<Open Folder>"}));
}

TEST_F(PresetPopupTest, NamesThatLeaveTheFolderAreRefused) {
    popup.PopupRefreshName();
    const char* const names[] = {"../escape", "a/b",       "a\\b", ".",      "..",
                                 "",          "tab\there", "/abs", "C:drive"};
    auto& messages = services.Services().messages;
    for (const char* n : names) {
        messages.clear();
        EXPECT_FALSE(SaveAs(n)) << n;
        // The user learns why nothing was saved.
        ASSERT_EQ(messages.size(), 1u) << n;
        EXPECT_EQ(messages[0], "Invalid preset name!");
    }
    messages.clear();
    EXPECT_FALSE(SaveAs(nullptr)); // cancelled: nothing to tell
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(SysExists(tmp / "escape.vemro"));
    EXPECT_FALSE(SysExists(tmp / "abs.vemro"));
    EXPECT_FALSE(SysExists(tmp / "Window"));
    EXPECT_EQ(popup.PopupCount(), 2);
}

TEST_F(PresetPopupTest, AFailedWriteIsReportedAndKeepsTheItems) {
    popup.PopupRefreshName();
    ASSERT_TRUE(SaveAs("kept"));
    ASSERT_EQ(popup.PopupCount(), 3);
    // A folder in the way of the file: the gate cannot write it.
    fs::create_directories(tmp / "Window/blocked.vemro");
    auto& messages = services.Services().messages;
    messages.clear();
    EXPECT_FALSE(SaveAs("blocked"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Cannot write the preset file!");
    EXPECT_EQ(popup.PopupCount(), 3);

    // Without a preset folder the save is refused with its own message.
    s_preset_test_root.clear();
    messages.clear();
    EXPECT_FALSE(SaveAs("other"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "No preset folder is set!");
}

TEST_F(PresetPopupTest, WithoutPresetPathItemsStayAndSavingFails) {
    popup.PopupRefreshName();
    ASSERT_TRUE(SaveAs("kept"));
    ASSERT_EQ(popup.PopupCount(), 3);
    s_preset_test_root.clear();
    popup.PopupRefreshName();
    EXPECT_EQ(popup.PopupCount(), 3);
    EXPECT_FALSE(SaveAs("other"));
    Path<char> path;
    EXPECT_FALSE(popup.CalcLibRootPath(path));
    EXPECT_FALSE(popup.CalcLibDirPath(path));
    EXPECT_FALSE(popup.CalcLibFilePath(path, 0));
    PresetPopupCellManager::SetPresetPathSource(nullptr);
    EXPECT_FALSE(popup.CalcLibRootPath(path));
}

TEST_F(PresetPopupTest, PathsAreJoinedWithExactlyOneSeparator) {
    struct Case {
        const char* root;
        const char* folder;
        const char* dir;
    };
    const Case cases[] = {
        {"/lib", "Window", "/lib/Window"},           {"/lib/", "Window", "/lib/Window"},
        {"/lib/", "/Window", "/lib/Window"},         {"/lib", "/Window", "/lib/Window"},
        {"/lib", "Window Size", "/lib/Window Size"},
    };
    for (const Case& c : cases) {
        s_preset_test_root = c.root;
        PresetPopupCellManager manager(owner, c.folder);
        Path<char> path;
        EXPECT_TRUE(manager.CalcLibDirPath(path)) << c.root << " " << c.folder;
        EXPECT_STREQ(path.Str(), c.dir);
    }
    PresetPopupCellManager noFolder(owner, "");
    Path<char> path;
    EXPECT_FALSE(noFolder.CalcLibDirPath(path));
    EXPECT_FALSE(popup.CalcLibFilePath(path, 0)); // no items yet
}

TEST_F(PresetPopupTest, ForeignAndDamagedPresetsLeaveTheSetAlone) {
    popup.PopupRefreshName();
    fs::create_directories(tmp / "Window");
    const auto write = [&](const std::string& name, const std::string& bytes) {
        SysWriteFile(tmp / ("Window/" + name), bytes);
    };
    const auto chunk = [](unsigned long long key, int marker, const std::string& payload) {
        GateBytes b;
        b.U64(key)
            .I32(marker)
            .U64(0)
            .U32(0)
            .U64(payload.size())
            .U64(Crc64(payload.data(), payload.size()));
        if (marker == -2) b.VersionBlock("2023.0000");
        return b.Raw(payload).Str();
    };
    write("1_foreign.vemro", GateBytes().U32(1).Raw(chunk(PresetOtherCell::c_skey, -2, "x")).Str());
    write("2_two.vemro", GateBytes()
                             .U32(2)
                             .Raw(chunk(GateTestCell::c_skey, -2, "x"))
                             .Raw(chunk(GateTestCell::c_skey, -2, "y"))
                             .Str());
    write("3_refused.vemro",
          GateBytes().U32(1).Raw(chunk(GateTestCell::c_skey, -2, "refuse")).Str());
    write("4_garbage.vemro", "not a chunk file");
    write("5_old.vemro", GateBytes().U32(1).Raw(chunk(GateTestCell::c_skey, 0, "old data")).Str());
    popup.PopupRefreshName();
    ASSERT_EQ(popup.PopupCount(), 7);
    std::vector<std::string> items = Items();
    std::vector<std::string> sorted(items.begin(), items.begin() + 5);
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.front(), "1_foreign.vemro");

    owner.m_bytes = "precious";
    for (int i = 0; i < 5; ++i) {
        const std::string name = popup.PopupName(i);
        if (name == "5_old.vemro") continue;
        EXPECT_FALSE(popup.LoadPreset(i)) << name;
        EXPECT_EQ(owner.m_bytes, "precious") << name;
    }
    EXPECT_EQ(owner.m_dirtyRecur, 0);
    EXPECT_FALSE(popup.LoadPreset(5)); // the save command is no preset
    EXPECT_FALSE(popup.LoadPreset(-1));

    // An older chunk without version block passes the old version on.
    for (int i = 0; i < 5; ++i) {
        if (std::string(popup.PopupName(i)) != "5_old.vemro") continue;
        EXPECT_TRUE(popup.LoadPreset(i));
        EXPECT_EQ(owner.m_bytes, "old data");
        EXPECT_EQ(owner.m_importedVersion, 5.2036);
        EXPECT_EQ(owner.m_dirtyRecur, 1);
    }
}

} // namespace
