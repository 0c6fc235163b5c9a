/*
 * Checks the window option sets: the order and classes of their tags, the values calculated from
 * them, their reset, and the presets of their popup forms. The option sets lean on global state,
 * the cell table and g_opt, which WindowOptWorld sets up and tears down. The fixture
 * WindowSetsTest holds one such world per test and writes single tags through its setters, after
 * which the tests read back the calculations. The last test builds its own world on a temporary
 * folder, because it saves a preset through the popup and loads it again from disk.
 */
#include "objects/arch/WindowOpt.h"
#include "base/Container.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Elements.h"
#include "objbase/ObjCells.h"
#include "options/Opt.h"
#include "options/OptionSetCells.h"
#include "options/PopupRectToolSize.h"
#include "sys/Chunk.h"
#include "sys/HddGate.h"

#include "SysTestKit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The registry and the options tree with a preset path, for the life of the object.
class WindowOptWorld {
public:
    // The order matters: the cell table is allocated before the Register calls, and the Opt tree
    // is created after them. The preset path can only be set once g_opt holds that tree.
    explicit WindowOptWorld(const std::string& presetPath) {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterGateCells();
        RegisterOptionSetCells();
        RegisterObjCells();
        RegisterWindowOptCells();
        g_opt.m_obj = new Opt();
        g_opt.m_obj->Global().SetPresetPath(presetPath.c_str());
    }
    // Teardown runs in reverse: the options tree goes first, while the cell table it was built on
    // still exists.
    ~WindowOptWorld() {
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }
    // The object stands for global state, so a copy would reset g_opt and free the cell table a
    // second time.
    WindowOptWorld(WindowOptWorld const&) = delete;
    WindowOptWorld& operator=(WindowOptWorld const&) = delete;
};

// The registry alone, for the tests of the sets' tags and calculations.
class WindowSetsTest : public ::testing::Test {
protected:
    WindowSetsTest() : world("") {}
    WindowOptWorld world;

    // The cast is unchecked, so the caller must pass the index of a tag that really holds an
    // IntCell. The same goes for the two setters below with their own cell classes.
    static void SetInt(HCell& set, int tag, int v) {
        static_cast<IntCell*>(set.TagM(tag).GetM())->Ini(v);
    }
    static void SetDbl(HCell& set, int tag, double v) {
        static_cast<DblCell*>(set.TagM(tag).GetM())->Ini(v);
    }
    static void SetEnum(HCell& set, int tag, int v) {
        static_cast<EnumICell*>(set.TagM(tag).GetM())->IntM() = v;
    }
};

TEST_F(WindowSetsTest, TagsComeInTheirOrderWithTheirClasses) {
    struct Case {
        HCell const* set;
        std::vector<std::pair<char const*, unsigned long long>> tags;
    };
    WindowShapeOpt shape;
    WindowOpt window;
    WindowObjOpt obj;
    // The position in each list is the tag index, so inserting or moving a tag in a set fails here
    // even when its name and class stay the same.
    Case const cases[] = {
        {&shape,
         {{"HCount", IntCell::c_skey},
          {"VCount", IntCell::c_skey},
          {"TopType", ec_WindowTopType::c_skey},
          {"TopSlope", AngleCell::c_skey}}},
        {&window,
         {{"GeomType", ec_WinGeom::c_skey},
          {"Sides", IntCell::c_skey},
          {"Materials", IntCell::c_skey},
          {"GlassMat", BMaterial::c_skey},
          {"FrameMat", BMaterial::c_skey},
          {"WindowShape", WindowShapeOpt::c_skey},
          {"InFrame", IntCell::c_skey},
          {"InFrameSize", DistCell::c_skey},
          {"InFrameDepth", DistCell::c_skey},
          {"OutFrame", IntCell::c_skey},
          {"OutFrameLeft", IntCell::c_skey},
          {"OutFrameRight", IntCell::c_skey},
          {"OutFrameDown", IntCell::c_skey},
          {"OutFrameUp", IntCell::c_skey},
          {"OutFrameSize", DistCell::c_skey},
          {"OutFrameDepth", DistCell::c_skey},
          {"OutFrameDepthFrom", ec_WinAlign::c_skey},
          {"Sill", IntCell::c_skey},
          {"SillWall", IntCell::c_skey},
          {"SillHeight", DistCell::c_skey},
          {"SillDepth", DistCell::c_skey},
          {"SillExtend", DistCell::c_skey},
          {"SillDepthFrom", ec_WinAlign::c_skey},
          {"Glass", IntCell::c_skey},
          {"GlassThick", DistCell::c_skey}}},
        {&obj,
         {{"Name", StringCell::c_skey},
          {"DrillMode", ec_DrillMode::c_skey},
          {"DrillDepth", DistCell::c_skey},
          {"Offset", DblCell::c_skey},
          {"Size", PopupRectToolSize::c_skey},
          {"ShowDim", IntCell::c_skey},
          {"Preset", PopupWindowOpt::c_skey}}},
    };
    // The count is asserted before the loop, so a set with too few tags ends the test instead of
    // being read past its last tag.
    for (Case const& c : cases) {
        ASSERT_EQ(c.set->TagCount(), static_cast<int>(c.tags.size())) << c.set->CellName();
        for (size_t i = 0; i < c.tags.size(); ++i) {
            EXPECT_STREQ(c.set->TagC(static_cast<int>(i)).m_name.Str(), c.tags[i].first);
            EXPECT_EQ(c.set->TagC(static_cast<int>(i)).Get()->CellSKey(), c.tags[i].second)
                << c.tags[i].first;
        }
    }
    // Initial enumeration values as the tags make them.
    EXPECT_EQ(window.Int(WindowOpt::e_GeomType), 2);
    EXPECT_EQ(window.Int(WindowOpt::e_OutFrameDepthFrom), 1);
    EXPECT_EQ(window.Int(WindowOpt::e_SillDepthFrom), 1);
    EXPECT_EQ(obj.DrillMode(), 1);
    EXPECT_EQ(shape.TopType(), 0);
    // This is pi / 4, so a fresh slope is 45 degrees held in radians.
    EXPECT_DOUBLE_EQ(shape.TopSlope(), 0.7853981633974483);
    EXPECT_EQ(ec_WindowTopType().Cnt(), 7);
    EXPECT_EQ(ec_WinGeom().Cnt(), 3);
    EXPECT_EQ(ec_WinAlign().Cnt(), 2);
    EXPECT_EQ(ec_DrillMode().Cnt(), 3);
    // An enumeration cell made by Create starts at -1, unlike those above, which already carry the
    // initial value given by their tag.
    std::unique_ptr<ec_DrillMode> fresh(ec_DrillMode::Create());
    EXPECT_EQ(fresh->Int(), -1);
}

TEST_F(WindowSetsTest, FreshWindowHasNoOuterFrameAndItsInnerFrameThickness) {
    WindowOpt w;
    w.DefaultTags();
    EXPECT_FALSE(w.IsOutFrame());
    EXPECT_EQ(w.CalcDrifts(), Vec4<double>(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(w.CalcMaxThick(), 0.08);
    // With OutFrameDepthFrom at its initial 1 the result is -0.02 and not the 0.3 passed in. The
    // next test sets the tag to 0 and gets its argument back.
    EXPECT_DOUBLE_EQ(w.CalcOutFrameDrift(0.3), -0.02);
}

TEST_F(WindowSetsTest, OuterFrameSidesDriftsAndThickness) {
    WindowOpt w;
    SetInt(w, WindowOpt::e_OutFrame, 1);
    // The main switch is on and all four sides are off, which separates the two conditions:
    // IsOutFrame needs the switch and at least one side.
    for (int s : {WindowOpt::e_OutFrameLeft, WindowOpt::e_OutFrameRight, WindowOpt::e_OutFrameDown,
                  WindowOpt::e_OutFrameUp})
        SetInt(w, s, 0);
    // On with every side off: no frame at all.
    EXPECT_FALSE(w.IsOutFrame());
    EXPECT_EQ(w.CalcDrifts(), Vec4<double>(0, 0, 0, 0));
    // The range reaches past both ends of the codes 1 to 8, so that -1, 0 and 9 are proved to
    // match no side.
    for (int code = -1; code <= 9; ++code) EXPECT_FALSE(w.IsOutSegFrame(code)) << code;

    // Each side code follows its own switch; 4 and 8 the top one.
    struct Case {
        int side;
        std::vector<int> codes;
        Vec4<double> drifts;
    };
    // The drifts come in the order left, bottom, right, top. Left and bottom move by +0.1 and
    // right and top by -0.1, so each framed side moves inwards.
    Case const cases[] = {
        {WindowOpt::e_OutFrameLeft, {1, 5}, Vec4<double>(0.1, 0, 0, 0)},
        {WindowOpt::e_OutFrameDown, {2, 6}, Vec4<double>(0, 0.1, 0, 0)},
        {WindowOpt::e_OutFrameRight, {3, 7}, Vec4<double>(0, 0, -0.1, 0)},
        {WindowOpt::e_OutFrameUp, {4, 8}, Vec4<double>(0, 0, 0, -0.1)},
    };
    for (Case const& c : cases) {
        SetInt(w, c.side, 1);
        EXPECT_TRUE(w.IsOutFrame());
        for (int code = -1; code <= 9; ++code) {
            bool const expect = std::find(c.codes.begin(), c.codes.end(), code) != c.codes.end();
            EXPECT_EQ(w.IsOutSegFrame(code), expect) << code;
        }
        EXPECT_EQ(w.CalcDrifts(), c.drifts);
        // The side goes off again so that the next case sees its own switch alone; otherwise the
        // drifts and codes would pile up.
        SetInt(w, c.side, 0);
    }

    // The sill raises the bottom; the positions of framed codes are listed.
    SetInt(w, WindowOpt::e_OutFrameDown, 1);
    SetInt(w, WindowOpt::e_Sill, 1);
    // The frame's 0.1 and the sill's 0.02 add up to 0.12.
    EXPECT_DOUBLE_EQ(w.CalcDrifts().y, 0.12);
    DynamicArray<int> codes;
    // The result has one entry per input code: its own index where the side is framed, otherwise
    // -1. Only the bottom is on, so 2 and 6 give 0 and 2, while 3 and 0 give -1.
    for (int code : {2, 3, 6, 0}) codes.Add(code, 4);
    DynamicArray<int> framed;
    w.CalcOutFrameSegI(framed, codes);
    ASSERT_EQ(framed.Length(), 4);
    EXPECT_EQ(framed[0], 0);
    EXPECT_EQ(framed[1], -1);
    EXPECT_EQ(framed[2], 2);
    EXPECT_EQ(framed[3], -1);

    // A thick frame aligned to the window sets the thickness and its own start.
    SetEnum(w, WindowOpt::e_OutFrameDepthFrom, 0);
    SetDbl(w, WindowOpt::e_OutFrameDepth, 0.12);
    // The thickness is the largest among the parts switched on: the outer frame's 0.12 beats the
    // inner frame's 0.08. With both frames off the glass leaves 0.004, and with the glass off too
    // it is 0.
    EXPECT_DOUBLE_EQ(w.CalcMaxThick(), 0.12);
    EXPECT_DOUBLE_EQ(w.CalcOutFrameDrift(0.05), 0.05);
    SetInt(w, WindowOpt::e_InFrame, 0);
    SetInt(w, WindowOpt::e_OutFrame, 0);
    EXPECT_DOUBLE_EQ(w.CalcMaxThick(), 0.004);
    SetInt(w, WindowOpt::e_Glass, 0);
    EXPECT_DOUBLE_EQ(w.CalcMaxThick(), 0.0);
}

TEST_F(WindowSetsTest, ColumnCountMattersForFlatTopsAndSeveralRows) {
    struct Case {
        int top, rows;
        bool expect;
    };
    // Top 0 uses the columns even with one row. The shaped tops 2 and 6 need more than one row, so
    // two rows give true, and one row or none gives false.
    Case const cases[] = {{0, 1, true}, {2, 1, false}, {2, 2, true}, {6, 0, false}, {1, 3, true}};
    WindowShapeOpt s;
    for (Case const& c : cases) {
        SetEnum(s, WindowShapeOpt::e_TopType, c.top);
        SetInt(s, WindowShapeOpt::e_HCount, c.rows);
        EXPECT_EQ(s.IsVCount(), c.expect) << c.top << " " << c.rows;
    }
}

TEST_F(WindowSetsTest, ResetKeepsNameAndMaterialsAndResetsNestedSets) {
    WindowObjOpt o;
    static_cast<StringCell*>(o.TagM(WindowObjOpt::e_Name).GetM())
        ->Ini(DynamicString<char>("Kitchen"));
    SetEnum(o, WindowObjOpt::e_DrillMode, 2);
    auto& size = static_cast<HCell&>(*o.TagM(WindowObjOpt::e_Size).GetM());
    SetDbl(size, RectToolSize::e_X, 2.5);
    auto& preset = static_cast<WindowOpt&>(*o.TagM(WindowObjOpt::e_Preset).GetM());
    SetInt(preset, WindowOpt::e_Sill, 1);
    // This reference is read again after DefaultTags, so the reset has to work on the nested cells
    // in place; replacing them would leave it dangling.
    auto& glass = static_cast<BMaterial&>(*preset.TagM(WindowOpt::e_GlassMat).GetM());
    glass.Ini(DynamicString<char>("Clear"));
    auto& shape = static_cast<HCell&>(*preset.TagM(WindowOpt::e_WindowShape).GetM());
    SetInt(shape, WindowShapeOpt::e_HCount, 4);

    o.DefaultTags();
    EXPECT_STREQ(static_cast<StringCell const*>(o.TagC(WindowObjOpt::e_Name).Get())->Val().Str(),
                 "Kitchen");
    // Mode 2, width 2.5, the sill and four rows were all set above, so each value checked from
    // here on differs from what it was before the reset, except the kept glass name.
    EXPECT_EQ(o.DrillMode(), 1);
    ASSERT_NE(o.Size(), nullptr);
    EXPECT_DOUBLE_EQ(o.Size()->X(), 1.0);
    ASSERT_NE(o.Preset(), nullptr);
    EXPECT_FALSE(o.Preset()->IsOn(WindowOpt::e_Sill));
    EXPECT_STREQ(glass.Name().Str(), "Clear");
    ASSERT_NE(o.Preset()->Shape(), nullptr);
    EXPECT_EQ(o.Preset()->Shape()->HCount(), 1);
}

TEST(WindowOptTest, PopupSetsNameTheirFoldersAndProposals) {
    PopupWindowOpt window;
    PopupWindowSizeOpt size;
    EXPECT_TRUE(window.IsPopupCell());
    EXPECT_TRUE(size.IsPopupCell());
    EXPECT_FALSE(WindowOpt().IsPopupCell());
    // Addresses are compared, so each popup has to hand out its own m_preset and not a shared
    // manager.
    EXPECT_EQ(window.PopupManager(), &window.m_preset);
    EXPECT_EQ(window.PopupManagerM(), &window.m_preset);
    EXPECT_EQ(size.PopupManagerM(), &size.m_preset);
    EXPECT_STREQ(window.m_preset.Folder().Str(), "Window");
    EXPECT_STREQ(size.m_preset.Folder().Str(), "Window Size");

    DynamicString<char> name;
    EXPECT_TRUE(window.PopupIniName(name));
    EXPECT_STREQ(name.Str(), "Window1");
    // The size set proposes its size, as every rectangle size does.
    DynamicString<char> sizeName;
    EXPECT_TRUE(size.PopupIniName(sizeName));
    EXPECT_NE(std::string(sizeName.Str()).find(" x "), std::string::npos);
    EXPECT_EQ(PopupWindowSizeOpt::BaseCellSKeyStat(), RectToolSize::c_skey);
    EXPECT_EQ(size.TagCount(), RectToolSize::c_tagCount);
    EXPECT_EQ(PopupWindowOpt::BaseCellSKeyStat(), WindowOpt::c_skey);
}

TEST(WindowOptTest, PresetsGoBelowTheGlobalPresetPath) {
    // Locals are destroyed in reverse order: the popup goes before the services and the world, and
    // the folder, declared first, outlives them all.
    SysTempFolder tmp;
    WindowOptWorld world(tmp.Path());
    SysScriptedServices services;
    PopupWindowOpt window;
    Path<char> dir;
    ASSERT_TRUE(window.m_preset.CalcLibDirPath(dir));
    EXPECT_EQ(std::string(dir.Str()), tmp / "Window");

    // The popup saves under the proposed name into its own folder, as one chunk of its class.
    window.m_preset.PopupRefreshName();
    // With no preset saved yet the popup already has two entries, and choosing index 0 starts the
    // save. Once a preset exists it takes index 0 and the count is 3, so an index means something
    // only for the current list.
    ASSERT_EQ(window.m_preset.PopupCount(), 2);
    // The reply must be in place before ChangePopupI, which asks for the name during the call.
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
    // The copy has a valid name in the right folder, so only the class of its chunk can make the
    // load fail.
    SysWriteFile(tmp / "Window Size/Window1.vemro", SysReadFile(tmp / "Window/Window1.vemro"));
    size.m_preset.PopupRefreshName();
    // The foreign file is still listed: the list doesn't look at the class inside, and the refusal
    // comes from LoadPreset.
    ASSERT_EQ(size.m_preset.PopupCount(), 3);
    EXPECT_FALSE(size.m_preset.LoadPreset(0));

    // Without a preset path the popup keeps its items.
    g_opt.m_obj->Global().SetPresetPath("");
    window.m_preset.PopupRefreshName();
    EXPECT_EQ(window.m_preset.PopupCount(), 3);
    EXPECT_FALSE(window.m_preset.CalcLibDirPath(dir));
}

} // namespace
