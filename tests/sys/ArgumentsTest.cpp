#include "sys/Arguments.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string ArgsText(Arguments const& a) {
    DynamicString<char> out;
    a.Export(out);
    return out.Str();
}

std::string ArgText(Arg const& a) {
    DynamicString<char> out;
    a.Export(out);
    return out.Str();
}

std::vector<std::string> ArgsKinds(Arguments const& a) {
    std::vector<std::string> kinds;
    for (int k = 0; k < a.Count(); ++k) kinds.push_back(a.Get(k)->CellName());
    return kinds;
}

Arguments* ArgsFromLine(char const* line) {
    auto* a = new Arguments();
    a->Ini(DynamicString<char>(line));
    return a;
}

template <class T>
T const& ArgsAs(Arguments const& a, int i) {
    Arg const* const arg = a.Get(i);
    EXPECT_NE(arg, nullptr);
    EXPECT_EQ(arg->CellSKey(), T::c_skey);
    return *static_cast<T const*>(arg);
}

// A folder of its own with a few files, removed at the end.
class ArgsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char const* const tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && tmp[0] != 0 ? tmp : "/tmp") + "/vemro_args_XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        m_dir = buf.data();
    }
    void TearDown() override {
        for (std::string const& f : m_files) std::remove(f.c_str());
        rmdir(m_dir.c_str());
    }
    std::string MakeFile(char const* name) {
        std::string const path = m_dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr);
        if (f != nullptr) std::fclose(f);
        m_files.push_back(path);
        return path;
    }
    std::string m_dir;
    std::vector<std::string> m_files;
};

} // namespace

TEST(Arguments, DebugAndWindowPositionRoundTrip) {
    std::unique_ptr<Arguments> a(ArgsFromLine("-debug -window_pos 10 20"));
    ASSERT_EQ(ArgsKinds(*a), (std::vector<std::string>{"DebugArg", "WindowPosArg"}));
    WindowPosArg const& w = ArgsAs<WindowPosArg>(*a, 1);
    EXPECT_EQ(w.X(), 10);
    EXPECT_EQ(w.Y(), 20);
    EXPECT_EQ(ArgsText(*a), "-debug -window_pos 10 20");
}

TEST(Arguments, EveryKindParsesAndWritesItself) {
    struct Case {
        char const* line;
        std::vector<std::string> kinds;
        char const* text;
    };
    Case const cases[] = {
        {"-cell_list", {"CellListArg"}, "-cell_list"},
        {"-drop -debug -cell_list",
         {"DropArg", "DebugArg", "CellListArg"},
         "-drop -debug -cell_list"},
        {"-admin_service my_20svc 42", {"AdminServiceArg"}, "-admin_service my_20svc 42"},
        {"-vemro_ver 2023.0", {"VemroVerArg"}, "-vemro_ver 2023.0"},
        {"-platf mac_20os 14 arm", {"PlatfArg"}, "-platf mac_20os 14 arm"},
        {"-window_pos -5 +7", {"WindowPosArg"}, "-window_pos -5 7"},
        {"-window_pos x y", {"WindowPosArg"}, "-window_pos 0 0"},
        {"-admin_service s -3", {"AdminServiceArg"}, "-admin_service s 4294967293"},
        {"", {}, ""},
        {"   ", {}, ""},
        {"unknown -DEBUG -debug", {"DebugArg"}, "-debug"}, // option words are case-sensitive
        {"-debug -debug", {"DebugArg", "DebugArg"}, "-debug -debug"},
        {"\"-debug\" \"-drop\"", {"DebugArg", "DropArg"}, "-debug -drop"},
    };
    for (Case const& c : cases) {
        std::unique_ptr<Arguments> a(ArgsFromLine(c.line));
        EXPECT_EQ(ArgsKinds(*a), c.kinds) << c.line;
        EXPECT_EQ(ArgsText(*a), c.text) << c.line;
    }
}

TEST(Arguments, DecodedTextsAndNumbers) {
    std::unique_ptr<Arguments> a(
        ArgsFromLine("-admin_service a_20b__c 7 -platf x_20y p__q _ -vemro_ver 1.2_20beta"));
    ASSERT_EQ(ArgsKinds(*a),
              (std::vector<std::string>{"AdminServiceArg", "PlatfArg", "VemroVerArg"}));
    AdminServiceArg const& s = ArgsAs<AdminServiceArg>(*a, 0);
    EXPECT_STREQ(s.Service(), "a b_c");
    EXPECT_EQ(s.Number(), 7u);
    PlatfArg const& p = ArgsAs<PlatfArg>(*a, 1);
    EXPECT_STREQ(p.Text(0), "x y");
    EXPECT_STREQ(p.Text(1), "p_q");
    EXPECT_STREQ(p.Text(2), "_"); // a malformed escape stays as written
    EXPECT_STREQ(p.Text(3), "");
    EXPECT_STREQ(p.Text(-1), "");
    VemroVerArg const& v = ArgsAs<VemroVerArg>(*a, 2);
    EXPECT_STREQ(v.Version(), "1.2_beta"); // the blank is replaced by "_"
    EXPECT_EQ(ArgText(v), "-vemro_ver 1.2__beta");
    EXPECT_EQ(ArgText(s), "-admin_service a_20b__c 7");

    // Written and read again, the values come back.
    std::unique_ptr<Arguments> again(ArgsFromLine(ArgsText(*a).c_str()));
    EXPECT_EQ(ArgsText(*again), ArgsText(*a));
    EXPECT_STREQ(ArgsAs<AdminServiceArg>(*again, 0).Service(), "a b_c");
    EXPECT_STREQ(ArgsAs<VemroVerArg>(*again, 2).Version(), "1.2_beta");
}

TEST(Arguments, IncompleteOptionsAreDroppedWithTheirWords) {
    struct Case {
        char const* line;
        std::vector<std::string> kinds;
    };
    Case const cases[] = {
        {"-window_pos 10", {}},
        {"-debug -window_pos 10", {"DebugArg"}},
        {"-window_pos 10 -drop", {"WindowPosArg"}}, // "-drop" is read as the y value
        {"-admin_service name", {}},
        {"-platf a b", {}},
        {"-platf a b -debug", {"PlatfArg"}},
        {"-vemro_ver", {}},
        {"-drop -vemro_ver", {"DropArg"}},
        {"-window_pos -window_pos 1 2", {"WindowPosArg"}},
    };
    for (Case const& c : cases) {
        std::unique_ptr<Arguments> a(ArgsFromLine(c.line));
        EXPECT_EQ(ArgsKinds(*a), c.kinds) << c.line;
    }
    std::unique_ptr<Arguments> a(ArgsFromLine("-window_pos -window_pos 1 2"));
    EXPECT_EQ(ArgsText(*a), "-window_pos 0 1"); // the second option word reads as 0
}

TEST(Arguments, EmptyTextsReadBack) {
    std::unique_ptr<Arguments> a(
        ArgsFromLine("-admin_service \"\" 5 -vemro_ver \"\" -platf \"\" b \"\""));
    ASSERT_EQ(ArgsKinds(*a),
              (std::vector<std::string>{"AdminServiceArg", "VemroVerArg", "PlatfArg"}));
    EXPECT_STREQ(ArgsAs<AdminServiceArg>(*a, 0).Service(), "");
    EXPECT_STREQ(ArgsAs<PlatfArg>(*a, 2).Text(1), "b");
    std::string const text = ArgsText(*a);
    EXPECT_EQ(text, "-admin_service \"\" 5 -vemro_ver \"\" -platf \"\" b \"\"");
    std::unique_ptr<Arguments> again(ArgsFromLine(text.c_str()));
    EXPECT_EQ(ArgsKinds(*again), ArgsKinds(*a));
    EXPECT_EQ(ArgsText(*again), text);
}

TEST(Arguments, TextFormsAreCut) {
    std::string const longName(200, 'a');
    std::unique_ptr<Arguments> a(ArgsFromLine(("-admin_service " + longName + " 1").c_str()));
    ASSERT_EQ(a->Count(), 1);
    EXPECT_EQ(ArgText(*a->Get(0)).size(), 64u);
    std::unique_ptr<Arguments> p(
        ArgsFromLine(("-platf " + longName + " " + longName + " x").c_str()));
    ASSERT_EQ(p->Count(), 1);
    EXPECT_EQ(ArgText(*p->Get(0)).size(), 128u);
}

TEST(Arguments, WordListIsJoinedThenSplit) {
    char const* words[] = {"/no/such/program", "-drop", "-window_pos 3", "4"};
    Arguments a(4, words);
    EXPECT_EQ(ArgsKinds(a), (std::vector<std::string>{"DropArg", "WindowPosArg"}));
    EXPECT_EQ(ArgsText(a), "-drop -window_pos 3 4");

    Arguments none(-3, words);
    EXPECT_EQ(none.Count(), 0);
    Arguments nullList(2, static_cast<char const**>(nullptr));
    EXPECT_EQ(nullList.Count(), 0);
    char const* withNull[] = {"-debug", nullptr, "-drop"};
    Arguments skipped(3, withNull);
    EXPECT_EQ(ArgsText(skipped), "-debug -drop");
    Arguments partial(1, words + 1);
    EXPECT_EQ(ArgsText(partial), "-drop");
    EXPECT_EQ(a.Get(2), nullptr);
    EXPECT_EQ(a.Get(-1), nullptr);
}

TEST(Arguments, WideLine) {
    Arguments a(0, L"-debug -vemro_ver \u00e9t\u00e9 -window_pos 1 2");
    EXPECT_EQ(ArgsKinds(a), (std::vector<std::string>{"DebugArg", "VemroVerArg", "WindowPosArg"}));
    EXPECT_STREQ(ArgsAs<VemroVerArg>(a, 1).Version(), "\xC3\xA9t\xC3\xA9");
    Arguments none(0, static_cast<wchar_t const*>(nullptr));
    EXPECT_EQ(none.Count(), 0);
}

TEST(Arguments, ExportAppendsToWhatTheStringHeld) {
    std::unique_ptr<Arguments> a(ArgsFromLine("-debug -drop"));
    DynamicString<char> out("prog ");
    a->Export(out);
    EXPECT_STREQ(out.Str(), "prog -debug -drop");
    std::unique_ptr<Arguments> none(ArgsFromLine("nothing known"));
    DynamicString<char> kept("kept");
    none->Export(kept);
    EXPECT_STREQ(kept.Str(), "kept");
}

TEST(Arguments, ParserTakesSeveralArgumentsInOnePassAndConsumesTheWords) {
    Container<Arg> args;
    ArgWords words;
    DynamicString<char>("x -cell_list -debug -drop y -debug").SeparateArguments(words);
    ASSERT_EQ(words.Length(), 6);
    Arg::CreateArguments(args, words);
    EXPECT_EQ(words.Length(), 0);
    ASSERT_EQ(args.Length(), 4);
    EXPECT_STREQ(args[0]->CellName(), "CellListArg");
    EXPECT_STREQ(args[1]->CellName(), "DebugArg");
    EXPECT_STREQ(args[2]->CellName(), "DropArg");
    EXPECT_STREQ(args[3]->CellName(), "DebugArg");

    // A kind tried early in a pass does not see the words that a later kind of the same pass
    // uncovers: the cell list behind the debug switch waits for the next pass, and the drop
    // switch behind it is taken in that pass.
    Container<Arg> order;
    ArgWords w1;
    DynamicString<char>("-debug -cell_list -drop").SeparateArguments(w1);
    Arg::CreateArguments(order, w1);
    ASSERT_EQ(order.Length(), 3);
    EXPECT_STREQ(order[0]->CellName(), "DebugArg");
    EXPECT_STREQ(order[1]->CellName(), "CellListArg");
    EXPECT_STREQ(order[2]->CellName(), "DropArg");

    // One kind alone looks at the first word only.
    Container<Arg> one;
    ArgWords w2;
    DynamicString<char>("-debug -drop").SeparateArguments(w2);
    Arg::CreateArgument<DropArg>(one, w2);
    EXPECT_EQ(one.Length(), 0);
    EXPECT_EQ(w2.Length(), 2);
    Arg::CreateArgument<DebugArg>(one, w2);
    EXPECT_EQ(one.Length(), 1);
    ASSERT_EQ(w2.Length(), 1);
    EXPECT_STREQ(w2[0]->Str(), "-drop");
    ArgWords empty;
    Arg::CreateArgument<DebugArg>(one, empty);
    EXPECT_EQ(one.Length(), 1);
}

TEST(Arguments, LongLinesParseInOneSweep) {
    // Many unknown words and arguments: every word is looked at a bounded number of times.
    std::string line;
    for (int k = 0; k < 20000; ++k) line += k % 5 == 0 ? "-window_pos 1 2 " : "junk ";
    std::unique_ptr<Arguments> a(ArgsFromLine(line.c_str()));
    EXPECT_EQ(a->Count(), 4000);
}

TEST_F(ArgsFiles, PathsOfExistingFilesWithTheirExtension) {
    std::string const scene = MakeFile("scene.VEMRO");
    std::string const cfg = MakeFile("setup.Vemro_Cfg");
    std::string const other = MakeFile("notes.txt");
    std::string const noExt = MakeFile("plain");
    std::string const line = "-debug " + scene + " " + cfg + " " + other + " " + noExt + " " +
                             m_dir + "/missing.vemro " + m_dir + " " + m_dir + "/";
    std::unique_ptr<Arguments> a(ArgsFromLine(line.c_str()));
    ASSERT_EQ(ArgsKinds(*a),
              (std::vector<std::string>{"DebugArg", "ScenePathArg", "ConfigPathArg"}));
    EXPECT_STREQ(ArgsAs<ScenePathArg>(*a, 1).GetPath().Str(), scene.c_str());
    EXPECT_STREQ(ArgsAs<ConfigPathArg>(*a, 2).GetPath().Str(), cfg.c_str());
    EXPECT_EQ(ArgsText(*a), "-debug " + scene + " " + cfg);

    // The same tests through the kind's own entry.
    ArgWords words;
    DynamicString<char>((other + " " + scene).c_str()).SeparateArguments(words);
    EXPECT_EQ(PathArg::Create<ScenePathArg>(words, "vemro"), nullptr);
    EXPECT_EQ(words.Length(), 2);
    ArgWords one;
    DynamicString<char>(scene.c_str()).SeparateArguments(one);
    EXPECT_EQ(PathArg::Create<ScenePathArg>(one, "vemro_cfg"), nullptr);
    std::unique_ptr<Arg> made(PathArg::Create<ScenePathArg>(one, "vemro"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(one.Length(), 0);
    EXPECT_EQ(ArgText(*made), scene);
}

TEST_F(ArgsFiles, ProgramPathIsParsedLikeAnyWord) {
    std::string const program = MakeFile("vemro_host");
    char const* words[] = {program.c_str(), "-drop"};
    Arguments a(2, words);
    EXPECT_EQ(ArgsKinds(a), (std::vector<std::string>{"DropArg"}));
    std::string const sceneProgram = MakeFile("odd.vemro");
    char const* words2[] = {sceneProgram.c_str(), "-drop"};
    Arguments b(2, words2);
    EXPECT_EQ(ArgsKinds(b), (std::vector<std::string>{"ScenePathArg", "DropArg"}));
}

TEST(ArgCells, RegisteredButNeverMadeByKey) {
    Cell::AllocCellTable();
    RegisterArgCells();
    unsigned long long const keys[] = {
        Arg::c_skey,     AdminServiceArg::c_skey, CellListArg::c_skey,  DebugArg::c_skey,
        DropArg::c_skey, VemroVerArg::c_skey,     PlatfArg::c_skey,     WindowPosArg::c_skey,
        PathArg::c_skey, ConfigPathArg::c_skey,   ScenePathArg::c_skey,
    };
    for (unsigned long long key : keys) {
        EXPECT_NE(Cell::FindCellDesc(key), nullptr) << key;
        EXPECT_EQ(Cell::CreateBySKey(key), nullptr) << key;
        EXPECT_TRUE(Cell::IsSKeyInherited(key, Arg::c_skey)) << key;
    }
    EXPECT_TRUE(Cell::IsSKeyInherited(ConfigPathArg::c_skey, PathArg::c_skey));
    EXPECT_TRUE(Cell::IsSKeyInherited(ScenePathArg::c_skey, PathArg::c_skey));
    EXPECT_FALSE(Cell::IsSKeyInherited(DebugArg::c_skey, PathArg::c_skey));
    EXPECT_EQ(Arg::c_skey, Crc64("Arg"));
    Cell::FreeCellTable();
}
