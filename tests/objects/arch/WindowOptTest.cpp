#include "objects/arch/WindowOpt.h"
#include "base/Container.h"
#include "cell/RegisterAllCells.h"
#include "options/Opt.h"
#include "scene/sys/Chunk.h"
#include "scene/sys/HddGate.h"

#include "SysTestKit.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The registry and the options tree with a preset path, for the life of the object.
class WindowOptWorld {
public:
    explicit WindowOptWorld(const std::string& presetPath) {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterGateCells();
        RegisterWindowOptCells();
        g_opt.m_obj = new Opt();
        g_opt.m_obj->Global().SetPresetPath(presetPath.c_str());
    }
    ~WindowOptWorld() {
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }
    WindowOptWorld(WindowOptWorld const&) = delete;
    WindowOptWorld& operator=(WindowOptWorld const&) = delete;
};

TEST(WindowOptTest, PopupSetsNameTheirFoldersAndProposals) {
    PopupWindowOpt window;
    PopupWindowSizeOpt size;
    EXPECT_TRUE(window.IsPopupCell());
    EXPECT_TRUE(size.IsPopupCell());
    EXPECT_FALSE(WindowOpt().IsPopupCell());
    EXPECT_EQ(window.PopupManager(), &window.m_preset);
    EXPECT_EQ(window.PopupManagerM(), &window.m_preset);
    EXPECT_EQ(size.PopupManagerM(), &size.m_preset);
    EXPECT_STREQ(window.m_preset.Folder().Str(), "Window");
    EXPECT_STREQ(size.m_preset.Folder().Str(), "Window Size");

    DynamicString<char> name;
    EXPECT_TRUE(window.PopupIniName(name));
    EXPECT_STREQ(name.Str(), "Window1");
    DynamicString<char> none;
    EXPECT_FALSE(size.PopupIniName(none));
    EXPECT_EQ(PopupWindowOpt::BaseCellSKeyStat(), WindowOpt::c_skey);
}

TEST(WindowOptTest, PresetsGoBelowTheGlobalPresetPath) {
    SysTempFolder tmp;
    WindowOptWorld world(tmp.Path());
    SysScriptedServices services;
    PopupWindowOpt window;
    Path<char> dir;
    ASSERT_TRUE(window.m_preset.CalcLibDirPath(dir));
    EXPECT_EQ(std::string(dir.Str()), tmp / "Window");

    // The popup saves under the proposed name into its own folder, as one chunk of its class.
    window.m_preset.PopupRefreshName();
    ASSERT_EQ(window.m_preset.PopupCount(), 2);
    services.Services().SetReply("Window1");
    window.m_preset.ChangePopupI(0);
    ASSERT_EQ(services.Services().prompts.size(), 1u);
    EXPECT_EQ(services.Services().prompts[0], "Window1");
    ASSERT_EQ(window.m_preset.PopupCount(), 3);
    EXPECT_STREQ(window.m_preset.PopupName(0), "Window1.vemro");
    Container<Chunk> chunks;
    DynamicString<char> file;
    file.SetString((tmp / "Window/Window1.vemro").c_str());
    HddGate gate(file);
    ASSERT_TRUE(gate.LoadChunks(chunks));
    ASSERT_EQ(chunks.Length(), 1);
    EXPECT_EQ(chunks[0]->m_key, PopupWindowOpt::c_skey);

    // It loads back into a window set, never into the size set.
    EXPECT_TRUE(window.m_preset.LoadPreset(0));
    PopupWindowSizeOpt size;
    std::filesystem::create_directories(tmp / "Window Size");
    SysWriteFile(tmp / "Window Size/Window1.vemro", SysReadFile(tmp / "Window/Window1.vemro"));
    size.m_preset.PopupRefreshName();
    ASSERT_EQ(size.m_preset.PopupCount(), 3);
    EXPECT_FALSE(size.m_preset.LoadPreset(0));

    // Without a preset path the popup keeps its items.
    g_opt.m_obj->Global().SetPresetPath("");
    window.m_preset.PopupRefreshName();
    EXPECT_EQ(window.m_preset.PopupCount(), 3);
    EXPECT_FALSE(window.m_preset.CalcLibDirPath(dir));
}

} // namespace
