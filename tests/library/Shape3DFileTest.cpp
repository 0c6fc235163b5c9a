/*
 * Checks that a shape survives the trip through its text file: it is filled in memory, saved,
 * loaded into a fresh shape with its own material list, and compared both field by field and as
 * file text. Further tests look at the written text itself, at saves that cannot succeed, and at a
 * locale whose decimal sign is a comma. Loading needs the file inside the folder of the shape's
 * type below the library root, while saving takes a plain path, so files that are only compared as
 * text can lie anywhere.
 */
#include "library/Shape3D.h"

#include "base/CSys.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/UVMap.h"

#include "CommaLocale.h"
#include "MemElements.h"
#include "S3dFixture.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps line ends as they are on disk, which the byte comparisons rely on. A file that
// cannot be opened gives an empty string.
std::string S3dFileTestRead(std::filesystem::path const& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A window shape with every section filled: two materials, an instance, a UV map, intervals and
// pivots.
void S3dFileTestFill(Shape3D& s, Elements& elems) {
    S3dFixtureShape f = S3dFixtureCube();
    // The shift in z takes heights of 0 to 1 to -1 to 0, the side on which the z interval added
    // below lies.
    for (auto& p : f.points) p = {p[0] * 0.5, p[1], p[2] - 1.0};
    for (auto const& p : f.points) s.polys.m_pnts.AddPoint(Vec3<double>(p[0], p[1], p[2]), 8);
    for (auto const& pol : f.polygons) {
        DynamicArray<int> idx;
        for (int i : pol) idx.Add(i, 4);
        // A failed assertion leaves this helper only; the calling test runs on with a partly
        // filled shape.
        ASSERT_TRUE(s.polys.AddPol(idx, 6));
    }
    int const wood = elems.AddMatNameUniq("Wood", Vec3<double>(0.5, 0.25, 0.125), 4);
    int const glass = elems.AddMatNameUniq("Glass", Vec3<double>(0.1, 0.2, 0.3), 4);
    // The values differ from polygon to polygon so that a mix-up shows: wood on 0, 2 and 4, glass
    // on 1 and 3, nothing on 5, and extra indexes 100 to 104.
    for (int p = 0; p < 6; ++p) {
        s.polys.m_pols[p]->m_sketchColor = p % 3;
        s.polys.m_pols[p]->m_matI = p == 5 ? -1 : (p % 2 ? glass : wood);
        // A polygon without material takes no attributes from the file: its fourth one stays
        // as construction made it.
        s.polys.m_pols[p]->m_extraI = p == 5 ? -1 : 100 + p;
    }
    auto* map = new UVMap<Polys, Pol, double>(DynamicString<char>("uv"), 6);
    map->m_uv.Add(Vec2<double>(0, 0), 4);
    map->m_uv.Add(Vec2<double>(1, 0.5), 4);
    // The four corners of polygon 0 take the UV points 0, 1, 0, 1. Sharing them shows that the
    // file keeps indexes rather than one UV point per corner.
    for (int k = 0; k < 4; ++k) map->m_uvPol[0]->Add(k % 2, 4); // the other polygons carry none
    LibAppendOwned(s.polys.m_maps, map, 1);
    ShpInst::Pts3 piv;
    piv.Add(Vec3<double>(0.1, 0.2, 0.3), 1);
    // A quarter turn about z, so that swapped or lost axes would be noticed when the instance is
    // read back.
    CSys<double> const frame(Vec3<double>(0, 1, 0), Vec3<double>(-1, 0, 0), Vec3<double>(0, 0, 1),
                             Vec3<double>(0.5, 0.5, 0));
    LibAppendOwned(s.polys.m_shpInsts,
                   new ShpInst(frame, Vec3<double>(0.25, 0.5, 1), &piv, nullptr, e_LibTypeElement,
                               " sub dir", "part.s3d"),
                   1);
    s.volumeKind = 1;
    s.subType = 1;
    s.m_dim = Vec3<double>(1.2, 2.1, 0.3);
    s.patternRange = Range<double>(0.25, 0.75);
    for (auto const& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0),
                          Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0)})
        s.outline.Add(p, 5);
    s.fixedIntervals[0].Add(Range<double>(0, 0.1), 2);
    s.fixedIntervals[0].Add(Range<double>(0.9, 1), 2);
    s.fixedIntervals[2].Add(Range<double>(-1, -0.5), 1);
    s.pivots.Add(Vec3<double>(0.5, 0, 0), 2);
}

} // namespace

TEST(Shape3DFile, SavedShapeReadsBackWhole) {
    S3dFixtureLibrary lib("save");
    // SaveFile makes no folders, so the target folder has to exist first.
    std::filesystem::create_directories(lib.root / "ShapeLibWindow" / "w");
    MemElements elems;
    Shape3D src(elems, e_LibTypeWindow);
    S3dFileTestFill(src, elems);
    std::filesystem::path const first = lib.root / "ShapeLibWindow" / "w" / "a.s3d";
    ASSERT_TRUE(src.SaveFile(first.c_str()));
    EXPECT_EQ(src.m_loadState, 0); // saving changes nothing in the shape

    // A separate element store with its own material list. Indexes need not match between the two
    // stores, so the comparison below goes through the materials they point to.
    MemElements other;
    Shape3D back(other, e_LibTypeWindow);
    ASSERT_TRUE(back.LoadFile(lib.Root().c_str(), "w", "a.s3d"));
    EXPECT_EQ(back.volumeKind, 1);
    EXPECT_EQ(back.subType, 1);
    EXPECT_DOUBLE_EQ(back.m_dim.y, 2.1);
    EXPECT_DOUBLE_EQ(back.patternRange.min, 0.25);
    EXPECT_DOUBLE_EQ(back.patternRange.max, 0.75);
    ASSERT_EQ(back.outline.Length(), 5);
    ASSERT_EQ(back.polys.m_pnts.Length(), 8);
    for (int q = 0; q < 8; ++q) {
        Vec3<double> const a = src.polys.m_pnts.m_pnts[q].m_pos;
        Vec3<double> const b = back.polys.m_pnts.m_pnts[q].m_pos;
        EXPECT_NEAR((a - b).Length(), 0.0, 1e-6);
    }
    ASSERT_EQ(back.polys.m_pols.Length(), 6);
    for (int p = 0; p < 6; ++p) {
        Pol const& a = *src.polys.m_pols[p];
        Pol const& b = *back.polys.m_pols[p];
        EXPECT_EQ(b.m_sketchColor, a.m_sketchColor);
        ASSERT_EQ(b.m_polPnt.Length(), a.m_polPnt.Length());
        for (int k = 0; k < a.m_polPnt.Length(); ++k) EXPECT_EQ(b.m_polPnt[k], a.m_polPnt[k]);
        // Polygon 5 has no material, so there is neither a list entry to look up nor an extra
        // index to compare.
        if (a.m_matI < 0) {
            EXPECT_EQ(b.m_matI, -1);
            continue;
        }
        // Materials by name and colour, in the reading shape's own list.
        ASSERT_GE(b.m_matI, 0);
        EXPECT_TRUE(other.m_materials[b.m_matI]->IsEqual(*elems.m_materials[a.m_matI]));
        EXPECT_DOUBLE_EQ(other.m_materials[b.m_matI]->m_color.z,
                         elems.m_materials[a.m_matI]->m_color.z);
        EXPECT_EQ(b.m_extraI, a.m_extraI);
    }
    ASSERT_EQ(back.polys.m_shpInsts.Length(), 1);
    ShpInst const& in = *back.polys.m_shpInsts[0];
    EXPECT_EQ(in.libType, e_LibTypeElement);
    EXPECT_STREQ(in.dir.Str(), " sub dir"); // a leading blank survives
    EXPECT_STREQ(in.part.Str(), "part.s3d");
    EXPECT_NEAR((in.cs.i - Vec3<double>(0, 1, 0)).Length(), 0.0, 1e-9);
    EXPECT_NEAR((in.size - Vec3<double>(0.25, 0.5, 1)).Length(), 0.0, 1e-9);
    ASSERT_EQ(in.pivots.Length(), 1);
    ASSERT_EQ(back.polys.m_maps.Length(), 1);
    auto const& map = *back.polys.m_maps[0];
    EXPECT_STREQ(map.m_name.Str(), "uv");
    ASSERT_EQ(map.m_uv.Length(), 2);
    EXPECT_EQ(map.m_uv[1].y, 0.5);
    ASSERT_EQ(map.m_uvPol.Length(), 6);
    ASSERT_EQ(map.m_uvPol[0]->Length(), 4);
    EXPECT_EQ((*map.m_uvPol[0])[1], 1);
    // Polygon 3 had an empty UV list when saved. It comes back with entries of -1, so code that
    // walks the list has to accept -1 as no UV point.
    EXPECT_EQ((*map.m_uvPol[3])[0], -1);
    EXPECT_EQ(back.fixedIntervals[0].Length(), 2);
    // The y axis has no intervals and stands between two axes that do, so a reader that lost the
    // empty section would shift the z interval.
    EXPECT_EQ(back.fixedIntervals[1].Length(), 0);
    EXPECT_DOUBLE_EQ(back.fixedIntervals[2][0].min, -1.0);
    ASSERT_EQ(back.pivots.Length(), 1);

    // Written again, the file is the same byte for byte.
    std::filesystem::path const second = lib.root / "b.s3d";
    ASSERT_TRUE(back.SaveFile(second.c_str()));
    // Covers what the checks above only count or leave out, such as the outline points and the
    // position of the pivot. A value that changed on its way through the loader would change the
    // second text.
    EXPECT_EQ(S3dFileTestRead(first), S3dFileTestRead(second));
}

TEST(Shape3DFile, MaterialsAreListedInIncreasingOrder) {
    S3dFixtureLibrary lib("mats");
    MemElements elems;
    for (char const* n : {"m0", "m1", "m2", "m3", "m4", "m5"})
        elems.AddMatNameUniq(n, Vec3<double>(0.5, 0.5, 0.5), 8);
    Shape3D s(elems, e_LibType3D);
    // Gives (0, 0), (1, 1) and (2, 4), which are not on one line, so the triangle has an area.
    for (int q = 0; q < 3; ++q) s.polys.m_pnts.AddPoint(Vec3<double>(q, q * q, 0), 3);
    DynamicArray<int> tri;
    for (int q = 0; q < 3; ++q) tri.Add(q, 3);
    ASSERT_TRUE(s.polys.AddPol(tri, 2));
    ASSERT_TRUE(s.polys.AddPol(tri, 2));
    // The first polygon uses the higher index. A list in order of first use would begin with m5,
    // while the expected text begins with m2.
    s.polys.m_pols[0]->m_matI = 5;
    s.polys.m_pols[1]->m_matI = 2;
    std::filesystem::path const p = lib.root / "m.s3d";
    ASSERT_TRUE(s.SaveFile(p.c_str()));
    std::string const text = S3dFileTestRead(p);
    // Two materials are listed, each with its index, name and colour. The polygons then refer to
    // positions in this short list: 1 is m5 for the first polygon, 0 is m2 for the second.
    EXPECT_NE(text.find("\n2\n2 m2\n0.500000 0.500000 0.500000\n2 m5\n0.500000 0.500000 0.500000\n"
                        "1\n-1\n0\n-1\n"),
              std::string::npos)
        << text;

    // A material index outside the list is written as "Default".
    s.polys.m_pols[0]->m_matI = 9;
    // Index 9 lies past the six materials 0 to 5. The save still succeeds, replacing the file
    // written before.
    ASSERT_TRUE(s.SaveFile(p.c_str()));
    EXPECT_NE(S3dFileTestRead(p).find("7 Default\n0.700000 0.700000 0.700000\n"),
              std::string::npos);
}

TEST(Shape3DFile, AFailedSaveLeavesTheOldFile) {
    S3dFixtureLibrary lib("fail");
    MemElements elems;
    Shape3D s(elems, e_LibType3D);
    // A folder stands where the file should go: nothing can replace it.
    std::filesystem::create_directories(lib.root / "dir.s3d");
    EXPECT_FALSE(s.SaveFile((lib.root / "dir.s3d").c_str()));
    // The failed save must not have removed the folder to make room for its file.
    EXPECT_TRUE(std::filesystem::is_directory(lib.root / "dir.s3d"));
    // The parent folder does not exist and is not created. An empty or null path likewise returns
    // false instead of failing harder.
    EXPECT_FALSE(s.SaveFile((lib.root / "missing" / "a.s3d").c_str()));
    EXPECT_FALSE(s.SaveFile(""));
    EXPECT_FALSE(s.SaveFile(nullptr));

    // Writes that fail half-way: false, and the library's file keeps its old contents.
    S3dFileTestFill(s, elems);
    lib.Write("old.s3d", "old contents");
    {
        // The limit holds for this block. The filled shape needs more than 200 bytes, so writing
        // breaks off after it has begun, unlike the cases above, where no file can be put in
        // place.
        SysFileSizeLimit limit(200);
        EXPECT_FALSE(s.SaveFile((lib.root / "old.s3d").c_str()));
    }
    EXPECT_EQ(S3dFileTestRead(lib.root / "old.s3d"), "old contents");
    // The same shape and path work once the limit is gone, so the failed attempt left nothing that
    // blocks a later save.
    ASSERT_TRUE(s.SaveFile((lib.root / "old.s3d").c_str()));
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the header.
    EXPECT_EQ(S3dFileTestRead(lib.root / "old.s3d").rfind("shape library 3D version 4\n", 0), 0u);
}

TEST(Shape3DFile, ACommaLocaleChangesNothing) {
    S3dFixtureLibrary lib("comma");
    MemElements elems;
    Shape3D s(elems, e_LibTypeWindow);
    S3dFileTestFill(s, elems);
    // Saved before the locale changes, as the reference for the file written under it.
    std::filesystem::path const plain = lib.root / "plain.s3d";
    ASSERT_TRUE(s.SaveFile(plain.c_str()));
    // Stays in force until the end of the test, so both the save and the load below run with a
    // comma as decimal sign.
    CommaLocaleScope comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale on this machine";
    std::filesystem::path const p = lib.root / "ShapeLibWindow" / "c.s3d";
    std::filesystem::create_directories(p.parent_path());
    ASSERT_TRUE(s.SaveFile(p.c_str()));
    EXPECT_EQ(S3dFileTestRead(p), S3dFileTestRead(plain));
    MemElements other;
    Shape3D back(other, e_LibTypeWindow);
    ASSERT_TRUE(back.LoadFile(lib.Root().c_str(), "", "c.s3d"));
    // A reader that followed the locale would stop at the point in 1.2 and return 1.
    EXPECT_DOUBLE_EQ(back.m_dim.x, 1.2);
    EXPECT_DOUBLE_EQ(back.patternRange.min, 0.25);
    EXPECT_EQ(back.polys.m_pols.Length(), 6);
}
