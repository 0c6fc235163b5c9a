// The options command through the stand-in host's form panels: values shown, corrected while
// typed, copied back in their ranges, the defaults button, and the options files written (or
// the failure reported) only when the panel is confirmed.

#include "tests/module/ModuleHostKit.h"

#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/SnapOpt.h"
#include "servers/LwOptionsCmd.h"

#include "SimXPanel.h"

#include <filesystem>
#include <fstream>

namespace {

using Step = SimXPanelAnswer::Step;

// Each test builds this host, whose Run queues one panel answer and then activates the options
// command, so the answer is waiting before the panel asks for it. What happened is read back from
// the globals options and g_opt, from the host's messages and from the files on disk. The change
// callback test does without the command: it creates a panel itself and calls ChgFunc on it
// directly.
struct OptionsHost : ModuleHost {
    SimXPanels panels;
    // The base's globals already exist when this body runs, so the panel service is in place
    // before the first activation.
    OptionsHost() { panels.Install(&globals); }
    int Run(std::vector<Step> steps, bool confirm) {
        panels.answers.push_back({"", std::move(steps), confirm});
        return module.Activate("MENU_VEMRO2023_VEMROOptions", command.Local(), &SimGlobals::Access);
    }
    static Step Enter(char const* control, std::string text) {
        return {Step::Action::Enter, control, std::move(text)};
    }
    // True needs both files: the path from OptionsBlockPath and the same path with "g" appended.
    // False therefore means that at least one is missing, or that no path could be made.
    static bool FilesExist() {
        Path<char> p;
        return OptionsBlockPath(p, false) && std::filesystem::exists(p.Str()) &&
               std::filesystem::exists(std::string(p.Str()) + "g");
    }
    // This is the snap tag in the g_opt tree, a different object from the record that
    // options.m_obj->Snap() returns; the two step precisions are read from here.
    SnapOpt& Snap() { return *g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
};

} // namespace

TEST(LwOptionsCmd, ConfirmedValuesAreKeptInTheirRangesAndSaved) {
    OptionsHost h;
    // The options command may make the preset folder: it lies in the test's own home.
    std::string const presets = h.home / "presets";
    // Several entries lie outside their range on purpose: threshold 0 must come back as 1,
    // divisions 300 as 256 and knot precision 1 as 2. Distance precision 0 is itself in range and
    // stays 0.
    int const r = h.Run({OptionsHost::Enter("Snap Threshold [pix]", "0"),
                         OptionsHost::Enter("Nurbs Divisions", "300"),
                         OptionsHost::Enter("Knot Precision [digit]", "1"),
                         OptionsHost::Enter("Distance Precision [digit]", "0"),
                         OptionsHost::Enter("Mouse Weight Step", "0.001"),
                         OptionsHost::Enter("Mouse Angle Step", "0.1[deg]"),
                         OptionsHost::Enter("Dimension Unit", "English"),
                         OptionsHost::Enter("preset path", presets)},
                        true);
    EXPECT_EQ(r, VH_ACTIVATE_OK);
    // The streamed operand is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(h.panels.errors.empty()) << h.panels.errors.front();
    EXPECT_EQ(options.m_obj->Snap().snap_pixels, 1);
    EXPECT_EQ(options.m_obj->NurbsDiv(), 256);
    GlobalOpt& global = g_opt.m_obj->Global();
    EXPECT_EQ(global.KnotDigits(), 2);
    EXPECT_EQ(global.UnitsDigits(), 0);
    EXPECT_EQ(global.UnitsSystem(), 1);
    // The steps are kept as a count of decimals, not as the typed number: 0.001 gives 3, and
    // 0.1[deg] gives 1.
    EXPECT_EQ(h.Snap().IntAt(SnapOpt::e_DeltaWeightPrec), 3);
    EXPECT_EQ(h.Snap().IntAt(SnapOpt::e_DeltaAnglePrec), 1);
    EXPECT_EQ(global.PresetPath(), presets);
    EXPECT_EQ(global.PresetPathType(), 1);
    EXPECT_EQ(h.MessagesWith("VEMRO options saved."), 1);
    EXPECT_TRUE(OptionsHost::FilesExist());

    // The next activation shows what was saved; a threshold above the range is brought down.
    options.m_obj->Snap().snap_pixels = 20; // in memory only: the load restores 1
    EXPECT_EQ(h.Run({OptionsHost::Enter("Snap Threshold [pix]", "45")}, true), VH_ACTIVATE_OK);
    EXPECT_EQ(options.m_obj->Snap().snap_pixels, 30);
    // The divisions were not entered in this second run, so 256 has to survive the load, the panel
    // and the copy back.
    EXPECT_EQ(options.m_obj->NurbsDiv(), 256);
}

TEST(LwOptionsCmd, ChangeCallbackCorrectsAFieldAsItChanges) {
    OptionsHost h;
    // No activation happens in this test, so both panel globals are set by hand.
    xpanfoptions = SimXPanels::Funcs();
    // Controls and data are paired by id, and a zero entry ends each table.
    st_XPanelControl const controls[] = {{e_OptNurbsDiv, "Nurbs Divisions", "integer"},
                                         {e_OptKnotDigits, "Knot Precision [digit]", "integer"},
                                         {e_OptUnits, "Dimension Unit", "integer"},
                                         {0, nullptr, nullptr}};
    st_XPanelData const data[] = {{e_OptNurbsDiv, "Nurbs Divisions", "integer"},
                                  {e_OptKnotDigits, "Knot Precision [digit]", "integer"},
                                  {e_OptUnits, "Dimension Unit", "integer"},
                                  {0, nullptr, nullptr}};
    paneloptions = xpanfoptions->create(VH_XPANEL_FORM, controls);
    ASSERT_NE(paneloptions, nullptr);
    xpanfoptions->describe(paneloptions, data, nullptr, nullptr);
    struct Case {
        unsigned long id;
        int in, out;
    };
    Case const cases[] = {{e_OptNurbsDiv, 300, 256},
                          {e_OptNurbsDiv, 0, 1},
                          {e_OptNurbsDiv, 17, 17},
                          {e_OptKnotDigits, 1, 2},
                          {e_OptUnits, 99, 99}}; // not a ranged field: left alone
    for (Case const& c : cases) {
        // A mutable copy is needed because the value is passed by address and the cases are const.
        int v = c.in;
        xpanfoptions->writeValue(paneloptions, c.id, &v);
        ChgFunc(paneloptions, c.id, c.id, VH_XPEVENT_VALUE);
        EXPECT_EQ(*static_cast<int*>(xpanfoptions->readValue(paneloptions, c.id)), c.out) << c.in;
    }
    // Other host events change nothing.
    int v = 500;
    xpanfoptions->writeValue(paneloptions, e_OptNurbsDiv, &v);
    // With event 0 instead of VH_XPEVENT_VALUE the 500 stays, although a value event would bring
    // it down to 256.
    ChgFunc(paneloptions, e_OptNurbsDiv, e_OptNurbsDiv, 0);
    EXPECT_EQ(*static_cast<int*>(xpanfoptions->readValue(paneloptions, e_OptNurbsDiv)), 500);
    xpanfoptions->destroy(paneloptions);
    // The global outlives this test, so it must not keep pointing at the destroyed panel.
    paneloptions = nullptr;
}

TEST(LwOptionsCmd, CancelSavesNothingEvenAfterDefaults) {
    OptionsHost h;
    options.m_obj->Snap().snap_pixels = 25;
    EXPECT_EQ(h.Run({{Step::Action::Press, "Default Settings", ""}}, false), VH_ACTIVATE_OK);
    EXPECT_EQ(h.MessagesWith("Default options loaded!"), 1);
    EXPECT_EQ(h.MessagesWith("Default (legacy) options loaded!"), 1);
    // "saved" and "cfg" are parts of the success and the failure message, so finding neither shows
    // that no save was even tried.
    EXPECT_EQ(h.MessagesWith("saved"), 0);
    EXPECT_EQ(h.MessagesWith("cfg"), 0);
    EXPECT_FALSE(OptionsHost::FilesExist());
}

TEST(LwOptionsCmd, DefaultsButtonRefreshesThePanel) {
    OptionsHost h;
    // SaveOptions is called below before any activation, so the host access function is set by
    // hand.
    lwGlobalFunc = &SimGlobals::Access;
    options.m_obj->SetNurbsDiv(99);
    // The 99 has to be on disk: the command loads the files first, and a value held only in memory
    // would be lost before the button is pressed.
    ASSERT_TRUE(SaveOptions(options, g_opt));
    // After the reset the confirmed panel carries the defaults back.
    EXPECT_EQ(h.Run({{Step::Action::Press, "Default Settings", ""}}, true), VH_ACTIVATE_OK);
    EXPECT_EQ(options.m_obj->NurbsDiv(), OptLeg::c_nurbs_div_default);
    EXPECT_EQ(h.MessagesWith("VEMRO options saved."), 1);
}

TEST(LwOptionsCmd, TooLongPresetPathFallsBackToTheModuleFolder) {
    OptionsHost h;
    std::string const longPath(300, 'p');
    // With the leading slash the path is 301 characters long.
    EXPECT_EQ(h.Run({OptionsHost::Enter("preset path", "/" + longPath),
                     OptionsHost::Enter("Distance Precision [digit]", "4")},
                    true),
              VH_ACTIVATE_OK);
    EXPECT_EQ(h.MessagesWith("Preset path too long!"), 1);
    // Type 0 goes with the module folder; a path that was accepted gives type 1, as in the first
    // test.
    EXPECT_EQ(g_opt.m_obj->Global().PresetPathType(), 0);
    EXPECT_NE(std::string(g_opt.m_obj->Global().PresetPath()), "/" + longPath);
    EXPECT_EQ(g_opt.m_obj->Global().UnitsDigits(), 4); // the other values are still taken
}

TEST(LwOptionsCmd, AFileThatCannotBeWrittenIsReportedAsAFailure) {
    OptionsHost h;
    // A file where the settings folder chain must go: no folder can be made, not even by root.
    std::ofstream(h.home.Path() + "/Library") << "in the way";
    // No field is touched: confirming alone starts the save, and its failure comes back as the
    // command's own result code.
    EXPECT_EQ(h.Run({}, true), c_options_not_saved);
    EXPECT_EQ(h.MessagesWith("Cannot write to cfg file!"), 1);
    EXPECT_EQ(h.MessagesWith("VEMRO options saved."), 0);
}

TEST(LwOptionsCmd, OtherVersionsAndAMissingPanelServiceDoNothing) {
    OptionsHost h;
    EXPECT_EQ(h.module.ActivateWithVersion("MENU_VEMRO2023_VEMROOptions", 4, h.command.Local(),
                                           &SimGlobals::Access),
              VH_ACTIVATE_WRONG_VERSION);
    // The version is refused before any panel is posted.
    EXPECT_TRUE(h.panels.postedTitles.empty());
    // Without the service the command still returns OK, but the queued confirmation is never used
    // and nothing is written.
    h.globals.formPanels = nullptr;
    EXPECT_EQ(h.Run({}, true), VH_ACTIVATE_OK);
    EXPECT_FALSE(OptionsHost::FilesExist());
}
