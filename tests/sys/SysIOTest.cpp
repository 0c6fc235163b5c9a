/*
 * Checks the path, launch, clock and user helpers of SysIO, the address filter of Web, and the
 * services object that is made on first use and kept in the global sys. Tests that depend on the
 * home folder point HOME at a temporary folder, so the expected paths can be spelled out and
 * folders are created there. Tests that depend on the host either swap sys.m_obj by hand or bring
 * up scripted services. Path arguments are often filled with an old value first, to show that a
 * failing call clears them.
 */
#include "sys/SysIO.h"

#include "SysTestKit.h"

#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// A services object with only the operations every host must give; the base forms stay.
class BareSysIO : public SysIO {
public:
    void MessageInfo(const char*, const char*) override {}
    void MessageWarning(const char*, const char*) override {}
    void MessageError(const char*, const char*) override {}
    int MessageOkCancel(const char*, const char*) override { return 0; }
    bool OpenFileDialog(Path<char>&, const char*, e_FileFilter) override { return false; }
    bool SaveFileDialog(Path<char>&, const char*, e_FileFilter) override { return false; }
    bool SelectFolderDialog(Path<char>&, const char*) override { return false; }
    bool PathToCurrentDLLDir(Path<char>&) override { return false; }
    double PlatfVersion() override { return 2023.0; }
    const char* PlatfFullName() const override { return "Modeler"; }
    const char* PlatfShortName() const override { return "LW"; }
};

TEST(SysIOTest, BaseFormsOfTheVirtualOperations) {
    BareSysIO io;
    // The prefill is not echoed back, and the result is an empty string rather than null, since a
    // string comparison with null would fail here.
    EXPECT_STREQ(io.GetStringDialog("prefill"), "");
    EXPECT_EQ(io.GetDongle(), 0);
    // Compared by address: both accessors must give the same object, not two equal ones.
    EXPECT_EQ(&io.GetWeb(), &io.GetWebM());
    struct Case {
        int filter;
        const char* mask;
    };
    // Filters 1 to 6 have a file mask. The values 0, 7 and -1 must still give a valid empty
    // string.
    const Case cases[] = {{0, ""},      {1, "txt"},   {2, "s1d"}, {3, "s2d"}, {4, "s3d"},
                          {5, "vemro"}, {6, "nurbs"}, {7, ""},    {-1, ""}};
    for (const Case& c : cases) {
        EXPECT_STREQ(io.FileFilterToMask(static_cast<e_FileFilter>(c.filter)), c.mask) << c.filter;
        EXPECT_STREQ(io.FileFilterToName(static_cast<e_FileFilter>(c.filter)), "") << c.filter;
    }
}

// Each call makes a new object, so two equal pointers from SysIOAccess show that the factory ran
// only once.
SysIO* SysIOTestFactory() {
    return new BareSysIO();
}

TEST(SysIOTest, AccessMakesTheServicesObjectOnFirstUse) {
    // sys.m_obj is global state, so the current object is set aside here and put back at the end.
    SysIO* saved = sys.m_obj;
    sys.m_obj = nullptr;
    SetSysIOFactory(nullptr);
    // With neither an object nor a factory, the access gives null.
    EXPECT_EQ(SysIOAccess(), nullptr);
    SetSysIOFactory(&SysIOTestFactory);
    SysIO* made = SysIOAccess();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SysIOAccess(), made);
    // The reset has to come before the saved pointer is put back, or it would act on the saved
    // object instead of the one made here.
    sys.ResetObj();
    SetSysIOFactory(nullptr);
    sys.m_obj = saved;
}

TEST(SysIOTest, PerUserFolderComesFromHome) {
    SysTempFolder tmp;
    SysEnvGuard home("HOME", tmp.Path().c_str());
    Path<char> path;
    // With false the call only composes the path, so Library must still be missing afterwards.
    // With true it also creates the whole chain of folders.
    EXPECT_TRUE(SysIO::PathToUsersOlvanta3DDir(path, false));
    EXPECT_EQ(std::string(path.Str()), tmp / "Library/Preferences/Olvanta3D");
    EXPECT_FALSE(SysExists(tmp / "Library"));
    EXPECT_TRUE(SysIO::PathToUsersOlvanta3DDir(path, true));
    EXPECT_TRUE(SysIO::IsDir(path.Str()));

    // The programs folder hangs off HOME as well, but under Applications instead of
    // Library/Preferences.
    EXPECT_TRUE(SysIO::PathToProgramsOlvanta3DDir(path, false));
    EXPECT_EQ(std::string(path.Str()), tmp / "Applications/Olvanta3D");
}

TEST(SysIOTest, WithoutAUsableHomeThereIsNoPerUserFolder) {
    // Null stands for an unset variable. The root is absolute and exists, yet it is refused like
    // the relative path, even when written with two slashes.
    const char* const homes[] = {nullptr, "", "relative/home", "/", "//"};
    for (const char* value : homes) {
        SysEnvGuard home("HOME", value);
        Path<char> path;
        // The old value makes the emptiness check meaningful: a refused call must not leave an
        // earlier path for the caller to use by mistake.
        path.SetString("/previous");
        EXPECT_FALSE(SysIO::PathToUsersOlvanta3DDir(path, false)) << (value ? value : "unset");
        EXPECT_TRUE(path.IsEmpty());
        path.SetString("/previous");
        EXPECT_FALSE(SysIO::PathToProgramsOlvanta3DDir(path, false));
        EXPECT_TRUE(path.IsEmpty());
        EXPECT_FALSE(SysIO::PathToLogDir(path, true));
        EXPECT_TRUE(path.IsEmpty());
    }
}

TEST(SysIOTest, PlatformVersionFolderIsBuiltAndCreatedOnRequest) {
    SysTempFolder tmp;
    SysEnvGuard home("HOME", tmp.Path().c_str());
    EXPECT_STREQ(SysIO::VemroVersionDirName().Str(), "ver2023.0");
    Path<char> path;
    {
        // The folder path contains the platform's name, which needs a services object. Without one
        // the call fails, although HOME is usable.
        SysIO* saved = sys.m_obj;
        sys.m_obj = nullptr;
        EXPECT_FALSE(SysIO::PathToUsersOlvanta3DPlatfVerDir(path, false));
        sys.m_obj = saved;
    }
    SysScriptedServices services;
    EXPECT_TRUE(SysIO::PathToUsersOlvanta3DPlatfVerDir(path, false));
    // The order of the levels is home, the fixed preferences folder, the platform name, then the
    // version folder.
    const std::string expected = tmp / "Library/Preferences/Olvanta3D/Modeler/ver2023.0";
    EXPECT_EQ(std::string(path.Str()), expected);
    EXPECT_FALSE(SysExists(tmp / "Library"));
    EXPECT_TRUE(SysIO::PathToUsersOlvanta3DPlatfVerDir(path, true));
    EXPECT_TRUE(SysIO::IsDir(expected.c_str()));

    // The programs side ends at the platform name and has no version level.
    EXPECT_TRUE(SysIO::PathToProgramsOlvanta3DPlatfDir(path, true));
    EXPECT_EQ(std::string(path.Str()), tmp / "Applications/Olvanta3D/Modeler");
    EXPECT_TRUE(SysIO::IsDir(path.Str()));

    EXPECT_TRUE(SysIO::PathToLogDir(path, false));
    EXPECT_EQ(std::string(path.Str()), tmp / "Library/Preferences/Olvanta3D/Log");
    // The parent folder already exists from the creating call above, so this shows that false
    // leaves even the last level uncreated.
    EXPECT_FALSE(SysExists(path.Str()));
    EXPECT_TRUE(SysIO::PathToLogDir(path, true));
    EXPECT_TRUE(SysIO::IsDir(path.Str()));
}

TEST(SysIOTest, AppBundleWalk) {
    struct Case {
        const char* exe;
        bool found;
        const char* bundle;
    };
    // The path is cut back to the nearest enclosing component that ends in .app, so the nested
    // case stops at Inner.app and not at Outer.app. A trailing slash is dropped, .application does
    // not count as a match, and a path without a bundle ends up empty.
    const Case cases[] = {
        {"/Applications/Host.app/Contents/MacOS/host", true, "/Applications/Host.app"},
        {"/Apps/Outer.app/Contents/Inner.app/Contents/MacOS/x", true,
         "/Apps/Outer.app/Contents/Inner.app"},
        {"/Apps/Host.app/", true, "/Apps/Host.app"},
        {"/usr/bin/program", false, ""},
        {"/opt/tool.application/bin/x", false, ""},
        {"relative.app", true, "relative.app"},
        {"/", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        Path<char> path;
        path.SetString(c.exe);
        EXPECT_EQ(SysIO::CutToAppBundle(path), c.found) << c.exe;
        EXPECT_STREQ(path.Str(), c.bundle) << c.exe;
    }
    // The test program lies in no bundle.
    Path<char> exe;
    exe.SetString("stale");
    EXPECT_FALSE(SysIO::PathToCurrentExe(exe));
    EXPECT_TRUE(exe.IsEmpty());
    EXPECT_EQ(SysIO::DetectExeBits("/bin/sh"), -1);
}

TEST(SysIOTest, ParamMapFileNeedsTheModuleFolder) {
    SysScriptedServices services;
    Path<char> path;
    path.SetString("/whatever/was/here");
    // The scripted services do not know the module folder until the test sets it, so the first
    // call fails and clears the path.
    EXPECT_FALSE(SysIO::PathToParamMapFile(path));
    EXPECT_TRUE(path.IsEmpty());
    services.Services().dllDirKnown = true;
    services.Services().dllDir = "/opt/module";
    // Knowing the folder is enough: the file name is appended to /opt/module, and the test creates
    // no such file.
    EXPECT_TRUE(SysIO::PathToParamMapFile(path));
    EXPECT_STREQ(path.Str(), "/opt/module/param_map.vemro");
}

// A program that writes its arguments, one a line, beside itself.
std::string SysIOEchoProgram(const SysTempFolder& tmp, const std::string& name) {
    const std::string path = tmp / name;
    // The quoted "$@" keeps each argument whole, so one output line is one argument. The output
    // name comes from $0, which puts the file next to the program whatever the working folder is.
    SysWriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
    // The script needs the execute permission before it can be started as a program.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST(SysIOTest, ExecuteHandsEveryArgumentOverAsItStands) {
    SysTempFolder tmp;
    // Blanks, quotes and shell syntax in the path and the arguments mean nothing.
    const std::string program = SysIOEchoProgram(tmp, "my prog;$(touch pwned)'\"");
    Path<char> path;
    path.SetString(program.c_str());
    DynamicString<char> args;
    // Blanks separate arguments, and double quotes group words and are then dropped. This gives
    // five arguments: one, two words, $(touch, pwned) and ;ls.
    args.SetString("one \"two words\" $(touch pwned) ;ls");
    // The last argument must make the call wait for the program to end, because its output is read
    // on the next line.
    EXPECT_TRUE(SysIO::Execute(path, args, true));
    EXPECT_EQ(SysReadFile(program + ".out"), "one\ntwo words\n$(touch\npwned)\n;ls\n");
    EXPECT_FALSE(SysExists(tmp / "pwned"));
    // A shell would run touch in the working folder, so that place is checked as well as the
    // temporary one.
    EXPECT_FALSE(SysExists("pwned"));
}

TEST(SysIOTest, ExecuteRefusesWhatItCannotStart) {
    SysTempFolder tmp;
    Path<char> empty;
    EXPECT_FALSE(SysIO::Execute(empty, DynamicString<char>(), true));
    SysWriteFile(tmp / "document.txt", "text");
    Path<char> doc;
    doc.SetString((tmp / "document.txt").c_str());
    DynamicString<char> args;
    args.SetString("--flag");
    // A document cannot take arguments: refused rather than opened without them.
    EXPECT_FALSE(SysIO::Execute(doc, args, true));
    // Only folders open as folders.
    EXPECT_FALSE(SysIO::OpenFolder(doc));
    Path<char> missing;
    missing.SetString((tmp / "missing").c_str());
    EXPECT_FALSE(SysIO::OpenFolder(missing));
}

TEST(SysIOTest, OnlyWebAddressesReachTheBrowser) {
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.com/help", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"-e", false},
        {"https://", false},
        {"https:///path", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Web::IsWebAddress(c.address), c.accepted) << (c.address ? c.address : "null");
        // Only refused addresses go on to OpenWebPage, since an accepted one could open a browser
        // on the machine running the tests.
        if (!c.accepted) {
            EXPECT_FALSE(Web::OpenWebPage(c.address));
        }
    }
}

TEST(SysIOTest, KeysClockDateAndUser) {
    EXPECT_FALSE(SysIO::IsKeyPressed(static_cast<e_Key>(3)));
    EXPECT_FALSE(SysIO::IsKeyPressed(static_cast<e_Key>(-1)));

    const double t0 = SysIO::Ticks();
    const double t1 = SysIO::Ticks();
    // Two readings may fall into the same millisecond, so equality is allowed.
    EXPECT_GE(t1, t0);
    // Whole milliseconds.
    EXPECT_NEAR(t1 * 1000.0, std::round(t1 * 1000.0), 1e-3);

    auto today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        ::gmtime_r(&now, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%d.%m.%Y", &utc);
        return std::string(text);
    };
    // The date is taken before and after the call, so a run that crosses midnight UTC still
    // matches one of the two.
    const std::string before = today();
    DynamicString<char> date;
    SysIO::DateUTC(date);
    const std::string after = today();
    EXPECT_TRUE(before == date.Str() || after == date.Str()) << date.Str();
    EXPECT_EQ(std::string(date.Str()).size(), 10u);

    DynamicString<char> user;
    {
        SysEnvGuard guard("USER", "anna");
        SysIO::CurrentUserName(user);
        EXPECT_STREQ(user.Str(), "anna");
    }
    {
        // The variable still holds anna from the block above, so an unset USER must overwrite it
        // with an empty string.
        SysEnvGuard guard("USER", nullptr);
        SysIO::CurrentUserName(user);
        EXPECT_STREQ(user.Str(), "");
    }
}

} // namespace
