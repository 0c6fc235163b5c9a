/*
 * Checks the lowest layer of the shape library: the lookups from a type number to kind, folder and
 * extension, the factory that turns a type into an object, and the text and array helpers. The
 * type and factory tests work in memory alone. The number and header tests write real files under
 * the root of an S3dFixtureLibrary and read them back through WFScanf, so that writer and reader
 * are held to the same format.
 */
#include "library/OldLibFile.h"
#include "library/Shape3D.h"

#include "CommaLocale.h"
#include "MemElements.h"
#include "S3dFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Binary mode hands back the bytes as stored, so the searches below see the line ends and decimal
// signs that really reached the disk.
std::string LibFileTestRead(std::filesystem::path const& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// ---- Library types and the factory --------------------------------------------------------------

TEST(LibFileTypes, EveryTypeHasItsKindFolderAndExtension) {
    // The row's position is the type number. Types 2 to 9 share kind 2 and the extension .s3d, so
    // the folder alone tells them apart. A row too many would not compile; a row too few would
    // leave null strings that fail the comparison.
    struct Row {
        int kind;
        char const* folder;
        char const* ext;
    } const rows[c_libTypeCount] = {
        {0, "/ShapeLib1D", ".s1d"},      {1, "/ShapeLib2D", ".s2d"},
        {2, "/ShapeLib3D", ".s3d"},      {2, "/ShapeLibWindow", ".s3d"},
        {2, "/ShapeLibDoor", ".s3d"},    {2, "/ShapeLibFence", ".s3d"},
        {2, "/ShapeLibColumn", ".s3d"},  {2, "/ShapeLibShingle", ".s3d"},
        {2, "/ShapeLibElement", ".s3d"}, {2, "/ShapeLibFurniture", ".s3d"},
        {3, "/ShingleRoof", ".psr"},
    };
    for (int t = 0; t < c_libTypeCount; ++t) {
        EXPECT_EQ(LibTypeKind(e_LibType(t)), rows[t].kind) << t;
        EXPECT_STREQ(LibTypeFolder(e_LibType(t)), rows[t].folder) << t;
        EXPECT_STREQ(LibTypeExt(e_LibType(t)), rows[t].ext) << t;
    }
    // 11 is the first number past the last type, 10. Unknown types answer with an empty string and
    // not with null.
    for (int t : {-1, 11, 1000}) {
        EXPECT_EQ(LibTypeKind(e_LibType(t)), -1);
        EXPECT_STREQ(LibTypeFolder(e_LibType(t)), "");
        EXPECT_STREQ(LibTypeExt(e_LibType(t)), "");
    }
    // Wrapping works over any distance: with 11 types, -23 + 3 * 11 = 10, the roof preset. A bare
    // remainder would give -1, because C++ keeps the sign of the dividend.
    EXPECT_EQ(WrapLibType(-1), e_LibTypeRoofPreset);
    EXPECT_EQ(WrapLibType(11), e_LibType1D);
    EXPECT_EQ(WrapLibType(-23), e_LibTypeRoofPreset);
}

TEST(LibFileFactory, SolidTypesGiveSolidShapesThatDifferOnlyInType) {
    MemElements elems;
    for (int t = e_LibType3D; t <= e_LibTypeFurniture; ++t) {
        // The caller owns the object that the factory returns.
        std::unique_ptr<OldLibFile> f(OldLibFile::FactoryLibFile(elems, e_LibType(t)));
        ASSERT_NE(f, nullptr) << t;
        auto* shape = dynamic_cast<Shape3D*>(f.get());
        ASSERT_NE(shape, nullptr) << t;
        EXPECT_EQ(shape->m_id.type, e_LibType(t));
        EXPECT_TRUE(f->IsGeometry());
        EXPECT_STREQ(f->Ext(), ".s3d");
        EXPECT_EQ(shape->getShapeID(), 2);
        EXPECT_STREQ(f->CellName(), "Shape3D");
        // A fresh object has loaded nothing yet: it is not valid and its load state is 0.
        EXPECT_FALSE(f->m_valid);
        EXPECT_EQ(f->m_loadState, 0);
        EXPECT_FALSE(f->IsPresetValid());
        // The shape refers to the caller's elements and holds no copy, so they must outlive it.
        EXPECT_EQ(&shape->m_elems, &elems);
        EXPECT_EQ(shape->CursM(), nullptr);
        EXPECT_EQ(shape->CursMP(), nullptr);
        EXPECT_EQ(shape->PolysMP(), &shape->polys);
    }
    EXPECT_EQ(OldLibFile::FactoryLibFile(elems, e_LibTypeNone), nullptr);
    EXPECT_EQ(OldLibFile::FactoryLibFile(elems, e_LibType(11)), nullptr);
}

TEST(LibFileFactory, OnlyTheModifiedStateIsDirty) {
    MemElements elems;
    Shape3D s(elems, e_LibType3D);
    for (int state : {0, 1, 2}) {
        s.m_loadState = state;
        EXPECT_EQ(s.IsDirty(), state == 2) << state;
    }
}

// ---- Formatted text I/O -------------------------------------------------------------------------

TEST(LibFileText, NumbersRoundTripToSixDecimalsInAnyLocale) {
    S3dFixtureLibrary lib("text");
    std::filesystem::path const p = lib.root / "n.txt";
    double const values[] = {1.0, -2.25, 3.1415926535, 1e6 + 0.5, -0.0000004, 0.0};
    // The second pass repeats everything under a locale with a decimal comma; the file must look
    // the same. If the machine has no such locale, the first pass has already run before the skip.
    for (bool comma : {false, true}) {
        std::unique_ptr<CommaLocaleScope> scope;
        if (comma) {
            scope = std::make_unique<CommaLocaleScope>();
            if (!scope->Active()) GTEST_SKIP() << "no comma-decimal locale on this machine";
        }
        {
            FILE* f = std::fopen(p.c_str(), "w+");
            ASSERT_NE(f, nullptr);
            for (double v : values) EXPECT_GT(WFPrintf(f, "%lf\n", v), 0);
            // The result counts characters: two numbers of eight, one space and one line end make
            // 18.
            EXPECT_EQ(WFPrintf(f, "%lf %lf\n", 0.5, 2.0), 18);
            std::fclose(f);
        }
        std::string const text = LibFileTestRead(p);
        EXPECT_NE(text.find("1.000000\n-2.250000\n3.141593\n"), std::string::npos) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        FILE* f = std::fopen(p.c_str(), "r");
        ASSERT_NE(f, nullptr);
        for (double v : values) {
            double r = 99;
            EXPECT_EQ(WFScanf(f, "%lf", &r), 1);
            // The tolerance is half of the sixth decimal. The value -0.0000004 is written as zero
            // and comes back 4e-7 off, which still passes.
            EXPECT_NEAR(r, v, 5e-7) << comma;
        }
        double a = 0, b = 0;
        EXPECT_EQ(WFScanf(f, "%lf %lf", &a, &b), 2);
        EXPECT_EQ(a, 0.5);
        EXPECT_EQ(b, 2.0);
        EXPECT_EQ(WFScanf(f, "%lf", &a), -1); // the end of the input
        std::fclose(f);
    }
}

TEST(LibFileText, AHeaderThatDoesNotMatchReadsAsVersionZero) {
    S3dFixtureLibrary lib("hdr");
    struct Case {
        char const* text;
        int version;
    } const cases[] = {
        {"shape library 3D version 4\n", 4},
        {"shape   library\n3D version\t7\n", 7}, // white space is any white space
        {"shape library 2D version 4\n", 0},
        {"garbage\n", 0},
    };
    for (auto const& c : cases) {
        lib.Write("h.txt", c.text);
        FILE* f = std::fopen((lib.root / "h.txt").c_str(), "r");
        ASSERT_NE(f, nullptr);
        // A header that stops matching leaves the variable untouched, so its start value 0 is the
        // answer. "2D" fails at the 2, before the number is reached, and the result is still not
        // -1: callers must test the version.
        int version = 0;
        EXPECT_NE(WFScanf(f, "shape library 3D version %d", &version), -1) << c.text;
        EXPECT_EQ(version, c.version) << c.text;
        std::fclose(f);
    }
}

TEST(LibFileText, SetArrayReusesOrReplacesTheBuffer) {
    int count = 0;
    int capacity = 10;
    int* const big = new int[10];
    // Count and capacity are updated through references. Four elements fit into ten, so the buffer
    // stays and only the count shrinks to fit.
    int* buf = setArray<int>(big, count, capacity, 7, 4);
    EXPECT_EQ(buf, big);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(capacity, 10);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(buf[k], 7);
    buf = setArray<int>(buf, count, capacity, -1, 12); // grows: the old buffer is freed
    EXPECT_EQ(capacity, 12);
    EXPECT_EQ(count, 12);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(buf[k], -1);
    delete[] buf;

    // Capacity 0: the buffer given is not the array's (it may be a fixed one) and is not freed.
    double fixed[2] = {1, 2};
    int dc = 0;
    int dcap = 0;
    double* d = setArray<double>(fixed, dc, dcap, 0.5, 4);
    EXPECT_NE(d, fixed);
    EXPECT_EQ(dcap, 4);
    EXPECT_EQ(dc, 4);
    EXPECT_EQ(d[3], 0.5);
    EXPECT_EQ(fixed[0], 1);
    delete[] d;

    int bc = 5;
    int bcap = 0;
    // Nothing is allocated for a length of 0, and the old count of 5 is overwritten.
    bool* none = setArray<bool>(nullptr, bc, bcap, true, 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(bc, 0);
}
