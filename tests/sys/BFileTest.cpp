#include "sys/BFile.h"

#include "CommaLocale.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(BFileTest, NumbersRoundTripWithSixDecimals) {
    SysTempFolder tmp;
    const std::string path = tmp / "n.txt";
    {
        BFile out;
        ASSERT_TRUE(out.Open(path.c_str(), e_RW_WRITE));
        EXPECT_EQ(out.WriteDBLuni(1.5), 9);
        EXPECT_GT(out.WriteVEC3Duni(Vec3<double>(1.0, -2.25, 3.125)), 0);
        EXPECT_TRUE(out.Close());
    }
    EXPECT_EQ(SysReadFile(path), "1.500000\n1.000000 -2.250000 3.125000\n");
    BFile in;
    ASSERT_TRUE(in.Open(path.c_str(), e_RW_READ));
    double v = 0;
    EXPECT_TRUE(in.ReadDBLuni(v));
    EXPECT_EQ(v, 1.5);
    Vec3<double> p(0, 0, 0);
    EXPECT_TRUE(in.ReadVEC3Duni(p));
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, -2.25);
    EXPECT_EQ(p.z, 3.125);
    EXPECT_FALSE(in.ReadDBLuni(v)); // end of the file
    EXPECT_FALSE(in.ReadVEC3Duni(p));
}

TEST(BFileTest, UnparsableLinesAreReportedAndPassed) {
    SysTempFolder tmp;
    const std::string path = tmp / "bad.txt";
    SysWriteFile(path, "abc\n2.5\n1 2\n4 5 6\n" + std::string(5000, '7') + "x\n8");
    BFile in;
    ASSERT_TRUE(in.Open(path.c_str(), e_RW_READ));
    double v = -1;
    EXPECT_FALSE(in.ReadDBLuni(v));
    EXPECT_EQ(v, -1);
    EXPECT_TRUE(in.ReadDBLuni(v));
    EXPECT_EQ(v, 2.5);
    Vec3<double> p(9, 9, 9);
    EXPECT_FALSE(in.ReadVEC3Duni(p)); // only two numbers: the line is used up, p unchanged
    EXPECT_EQ(p.x, 9);
    EXPECT_TRUE(in.ReadVEC3Duni(p));
    EXPECT_EQ(p.z, 6);
    EXPECT_TRUE(in.ReadDBLuni(v)); // a very long line: its head is read, the rest skipped
    EXPECT_TRUE(in.ReadDBLuni(v)); // a last line without newline
    EXPECT_EQ(v, 8);
    EXPECT_FALSE(in.ReadDBLuni(v));

    // A reading loop over damaged lines always ends.
    BFile again;
    ASSERT_TRUE(again.Open(path.c_str(), e_RW_READ));
    int lines = 0;
    for (int guard = 0; guard < 100; ++guard) {
        if (!again.ReadDBLuni(v) && std::feof(again.File())) break;
        ++lines;
    }
    EXPECT_LT(lines, 100);
}

TEST(BFileTest, PlaneVectorsReadTwoNumbersALine) {
    SysTempFolder tmp;
    const std::string path = tmp / "vec2.txt";
    SysWriteFile(path, "1.5 -2\n7\nx y\n3 4 5\n");
    BFile in;
    ASSERT_TRUE(in.Open(path.c_str(), e_RW_READ));
    Vec2<double> p(9, 9);
    EXPECT_TRUE(in.ReadVEC2D(p));
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, -2.0);
    p = Vec2<double>(9, 9);
    EXPECT_FALSE(in.ReadVEC2D(p)); // one number: the line is used up, p unchanged
    EXPECT_FALSE(in.ReadVEC2D(p)); // no numbers
    EXPECT_EQ(p.x, 9);
    EXPECT_EQ(p.y, 9);
    EXPECT_TRUE(in.ReadVEC2D(p)); // a third number is left alone
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
    EXPECT_FALSE(in.ReadVEC2D(p)); // end of the file
}

TEST(BFileTest, WithoutAStreamNothingHappens) {
    BFile none;
    double v = 3;
    Vec3<double> p(1, 2, 3);
    EXPECT_FALSE(none.ReadDBLuni(v));
    EXPECT_FALSE(none.ReadVEC3Duni(p));
    EXPECT_LT(none.WriteDBLuni(1.0), 0);
    EXPECT_LT(none.WriteVEC3Duni(p), 0);
    EXPECT_TRUE(none.Close());
    EXPECT_FALSE(none.Open("/nonexistent-folder-of-vemro/x", e_RW_READ));
    SysTempFolder tmp;
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(none.Open((tmp / "pipe").c_str(), e_RW_READ));
}

TEST(BFileTest, StringLinesRoundTripByteForByte) {
    SysTempFolder tmp;
    const std::string path = tmp / "s.txt";
    const char* const texts[] = {"ab", "", " lead", "two words", "trail ", "  "};
    {
        BFile out;
        ASSERT_TRUE(out.Open(path.c_str(), e_RW_WRITE));
        for (const char* t : texts) EXPECT_GT(out.WriteSTR(DynamicString<char>(t)), 0) << t;
        EXPECT_TRUE(out.Close());
    }
    EXPECT_EQ(SysReadFile(path), "2 ab\n0 \n5  lead\n9 two words\n6 trail \n2   \n");
    BFile in;
    ASSERT_TRUE(in.Open(path.c_str(), e_RW_READ));
    for (const char* t : texts) {
        DynamicString<char> s("old");
        ASSERT_TRUE(in.ReadSTR(s)) << t;
        EXPECT_STREQ(s.Str(), t);
    }
    DynamicString<char> s("kept");
    EXPECT_FALSE(in.ReadSTR(s)); // end of the file
    EXPECT_STREQ(s.Str(), "kept");
}

TEST(BFileTest, DamagedStringLinesFailWithoutReadingPastTheInput) {
    SysTempFolder tmp;
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        const char* text;
    } const cases[] = {
        {"length past the end", "2000000000 abc", false, "kept"},
        {"negative length", "-3 abc\n", false, "kept"},
        {"text cut short", "5 abc", false, "kept"},
        {"empty input", "", false, "kept"},
        {"no blank before the end", "0", true, ""},
        {"exact text, no line end", "3 abc", true, "abc"},
        {"text holding a line break", "3 a\nb\n", true, "a\nb"},
    };
    for (const auto& c : cases) {
        const std::string path = tmp / "d.txt";
        SysWriteFile(path, c.bytes);
        BFile in;
        ASSERT_TRUE(in.Open(path.c_str(), e_RW_READ));
        DynamicString<char> s("kept");
        EXPECT_EQ(in.ReadSTR(s), c.ok) << c.what;
        EXPECT_STREQ(s.Str(), c.text) << c.what;
    }
    DynamicString<char> s;
    EXPECT_FALSE(BFile::ReadSTR(nullptr, s));
    EXPECT_LT(BFile::WriteSTR(nullptr, s), 0);
}

TEST(BFileTest, NumbersKeepThePointUnderACommaLocale) {
    CommaLocaleScope comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale on this machine";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5");
    SysTempFolder tmp;
    const std::string path = tmp / "n.txt";
    {
        BFile out;
        ASSERT_TRUE(out.Open(path.c_str(), e_RW_WRITE));
        out.WriteDBLuni(1.5);
        out.WriteVEC3Duni(Vec3<double>(1.0, -2.25, 3.125));
    }
    EXPECT_EQ(SysReadFile(path), "1.500000\n1.000000 -2.250000 3.125000\n");
    BFile in;
    ASSERT_TRUE(in.Open(path.c_str(), e_RW_READ));
    double v = 0;
    ASSERT_TRUE(in.ReadDBLuni(v));
    EXPECT_EQ(v, 1.5);
    Vec3<double> p(0, 0, 0);
    ASSERT_TRUE(in.ReadVEC3Duni(p));
    EXPECT_EQ(p.y, -2.25);
    EXPECT_EQ(p.z, 3.125);
    // The thread's own locale is back after each call.
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5");
}

} // namespace
