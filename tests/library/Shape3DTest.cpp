/*
 * Writes shape files into named library folders through S3dFixtureLibrary, loads them with
 * Shape3D::LoadFile and compares the loaded fields, or the polygons placed from them, with numbers
 * worked out by hand. The path tests come first, then reading of file versions 4, 2 and 1 with cut
 * and damaged input, then placement. A loading test owns a MemElements that outlives its shapes,
 * because loading merges a file's materials into it and polygons refer to them by index. Placement
 * tests write into a fresh Polys and mostly judge the result by the box of its polygon points. One
 * placement test fills a shape by hand instead of loading it.
 */
#include "library/Shape3D.h"

#include "base/CSys.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/ShpInst.h"

#include "MemElements.h"
#include "S3dFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The box of the placed polygons' points.
BBox<double> Shape3DTestBox(Polys const& out) {
    // Points are reached through the polygons' index lists, so a point that no polygon uses does
    // not widen the box. SetEmpty has to come before the first AddPnt, and with no polygons the
    // box stays empty.
    BBox<double> box;
    box.SetEmpty();
    for (int p = 0; p < out.m_pols.Length(); ++p)
        for (int k = 0; k < out.m_pols[p]->m_polPnt.Length(); ++k)
            box.AddPnt(out.m_pnts.m_pnts[out.m_pols[p]->m_polPnt[k]].m_pos);
    return box;
}

// The tolerance is absolute and applies to each coordinate on its own. EXPECT rather than ASSERT
// lets one failing call report all three coordinates.
void Shape3DTestExpectNear(Vec3<double> const& a, Vec3<double> const& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The axes are the world axes, so a placement through this frame is scaled and moved to o but not
// turned. Expected boxes can then be read straight off size and origin.
CSys<double> Shape3DTestWorld(Vec3<double> const& o) {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), o);
}

} // namespace

// ---- Identity and paths -------------------------------------------------------------------------

TEST(Shape3DPaths, RenderAbsPathJoinsWithOneSeparator) {
    // The second case has a slash at the end of the folder and another at the start of the file,
    // yet the result holds just one between them. With an empty folder the file follows ShapeLib1D
    // directly, without a doubled slash.
    struct Case {
        char const* folder;
        char const* file;
        char const* want;
    } const cases[] = {
        {"F", "a.s1d", "R/ShapeLib1D/F/a.s1d"},
        {"F/", "/a.s1d", "R/ShapeLib1D/F/a.s1d"},
        {"", "a.s1d", "R/ShapeLib1D/a.s1d"},
        {"F/G", "a.s1d", "R/ShapeLib1D/F/G/a.s1d"},
    };
    for (auto const& c : cases) {
        st_FileIdentifier id;
        id.type = e_LibType1D;
        id.folder.SetString(c.folder);
        id.file.SetString(c.file);
        Path<char> out;
        id.RenderAbsPath(out, "R");
        EXPECT_STREQ(out.Str(), c.want) << c.folder << " + " << c.file;
    }
}

// Two dots count only as a whole path component, split at either kind of slash: "a..b" and "..a"
// pass, while "a/.." is refused even though it would only lead back to the start. A leading slash
// of either kind and a colon in the listed positions are refused too.
TEST(Shape3DPaths, NamesThatLeaveTheLibraryAreRefused) {
    struct Case {
        char const* name;
        bool inside;
    } const cases[] = {
        {"", true},
        {"doors", true},
        {"doors/wood", true},
        {"doors\\wood", true},
        {"a..b", true},
        {"..a", true},
        {".", true},
        {"..", false},
        {"../x", false},
        {"..\\x", false},
        {"a/../../x", false},
        {"a\\..\\..\\x", false},
        {"a/..", false},
        {"/etc/passwd", false},
        {"\\server\\share", false},
        {"C:\\x", false},
        {"c:x", false},
        {"a:b", false},
    };
    for (auto const& c : cases) EXPECT_EQ(IsLibraryRelativePath(c.name), c.inside) << c.name;
    // Null is refused, unlike the empty name, which passes as the library folder itself.
    EXPECT_FALSE(IsLibraryRelativePath(nullptr));
}

TEST(Shape3DPaths, LoadFileRefusesEscapesEvenWhenTheFileExists) {
    S3dFixtureLibrary lib("escape");
    std::string const text = S3dFixtureText(S3dFixtureCube());
    // The same readable text lies inside the library, beside it and at its root. A refusal below
    // therefore comes from the path check and not from a file that could not be opened.
    lib.Write("ShapeLib3D/in/cube.s3d", text);
    lib.Write("outside/cube.s3d", text);
    lib.Write("ShapeLib3D/cube.s3d", text);
    MemElements elems;
    {
        // This load goes through an allowed folder and must succeed, which shows that the text
        // itself is loadable before the refused paths are tried.
        Shape3D ok(elems, e_LibType3D);
        EXPECT_TRUE(ok.LoadFile(lib.Root().c_str(), "in", "cube.s3d"));
    }
    struct Case {
        char const* folder;
        char const* file;
    } const cases[] = {
        {"../outside", "cube.s3d"},
        {"..\\outside", "cube.s3d"},
        {"in/../../outside", "cube.s3d"},
        {"", "../outside/cube.s3d"},
        {"in", "../../outside/cube.s3d"},
        {"/", "cube.s3d"},
        {"in", "/cube.s3d"},
    };
    // A fresh shape for each case keeps one result from leaking into the next. A refusal must
    // leave the shape invalid and without polygons, not just return false.
    for (auto const& c : cases) {
        Shape3D s(elems, e_LibType3D);
        EXPECT_FALSE(s.LoadFile(lib.Root().c_str(), c.folder, c.file)) << c.folder << c.file;
        EXPECT_FALSE(s.m_valid);
        EXPECT_EQ(s.polys.m_pols.Length(), 0);
    }
}

// ---- Reading
// --------------------------------------------------------------------------------------

TEST(Shape3DRead, Version4KeepsEverySection) {
    S3dFixtureLibrary lib("v4");
    S3dFixtureShape s = S3dFixtureCube();
    s.volumeKind = 1;
    s.subType = 1;
    s.dim = {2.5, 0.5, 1.25};
    // The range is written with its larger end first. The checks below expect min 0.2 and max 0.8,
    // so loading has to put the ends in order.
    s.pattern = {0.8, 0.2};
    s.outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    s.materials = {"Wood", "Glass"};
    // These are positions in the file's own material list, with -1 for none. Polygon 0 holds 1,
    // the file's "Glass", and must end up as 0, because "Glass" is already entry 0 of elems;
    // polygon 1 holds 0, "Wood", and must become 1.
    s.polMats = {1, 0, -1, 1};
    s.insts.push_back({-1, "sub", "part.s3d", {0.5, 0.5, 0}, {0.25, 0.5, 1}, {{0.1, 0.2, 0.3}}});
    s.intervals[0] = {{0, 0.1}, {0.9, 1}};
    s.intervals[2] = {{0.4, 0.6}};
    s.pivots = {{0.5, 0, 0}, {0.5, 1, 0}};
    lib.Write("ShapeLibWindow/w/win.s3d", S3dFixtureText(s));

    MemElements elems;
    // Adding "Glass" before the load makes the file's numbering differ from that of elems. Without
    // it, a loader that copied the file's indices unchanged could go unnoticed.
    elems.AddMatNameUniq("Glass", Vec3<double>(1, 1, 1), 4);
    Shape3D shape(elems, e_LibTypeWindow);
    ASSERT_TRUE(shape.LoadFile(lib.Root().c_str(), "w", "win.s3d"));
    EXPECT_TRUE(shape.m_valid);
    EXPECT_EQ(shape.m_loadState, 1);
    EXPECT_EQ(shape.volumeKind, 1);
    EXPECT_EQ(shape.subType, 1);
    Shape3DTestExpectNear(shape.m_dim, Vec3<double>(2.5, 0.5, 1.25));
    EXPECT_DOUBLE_EQ(shape.patternRange.min, 0.2);
    EXPECT_DOUBLE_EQ(shape.patternRange.max, 0.8);
    EXPECT_EQ(shape.outline.Length(), 4);
    EXPECT_EQ(shape.polys.m_pnts.Length(), 8);
    ASSERT_EQ(shape.polys.m_pols.Length(), 6);
    // Materials merge by name: "Glass" existed (takes the file's colour), "Wood" is new.
    ASSERT_EQ(elems.m_materials.Length(), 2);
    int const glass = 0;
    int const wood = 1;
    EXPECT_STREQ(elems.m_materials[wood]->m_name.Str(), "Wood");
    EXPECT_DOUBLE_EQ(elems.m_materials[glass]->m_color.x, 0.5);
    EXPECT_EQ(shape.polys.m_pols[0]->m_matI, glass);
    EXPECT_EQ(shape.polys.m_pols[1]->m_matI, wood);
    EXPECT_EQ(shape.polys.m_pols[2]->m_matI, -1);
    EXPECT_EQ(shape.polys.m_pols[0]->m_extraI, 100);
    EXPECT_EQ(shape.polys.m_pols[2]->m_extraI, -1);
    // ASSERT ends the test when the count is wrong, since the next line takes element 0 and would
    // otherwise index an empty list.
    ASSERT_EQ(shape.polys.m_shpInsts.Length(), 1);
    ShpInst const& in = *shape.polys.m_shpInsts[0];
    EXPECT_EQ(in.libType, e_LibTypeRoofPreset); // -1 wraps to 10
    EXPECT_STREQ(in.dir.Str(), "sub");
    EXPECT_STREQ(in.part.Str(), "part.s3d");
    Shape3DTestExpectNear(in.size, Vec3<double>(0.25, 0.5, 1));
    ASSERT_EQ(in.pivots.Length(), 1);
    EXPECT_EQ(shape.fixedIntervals[0].Length(), 2);
    EXPECT_EQ(shape.fixedIntervals[1].Length(), 0);
    EXPECT_EQ(shape.fixedIntervals[2].Length(), 1);
    EXPECT_EQ(shape.pivots.Length(), 2);
    EXPECT_TRUE(shape.IsPresetValid());
    EXPECT_FALSE(shape.IsSHapeRTBool());
}

TEST(Shape3DRead, EveryTruncationFailsCleanly) {
    S3dFixtureLibrary lib("cut");
    S3dFixtureShape s = S3dFixtureCube();
    // Materials, an instance, an interval and a pivot are filled in so that cuts also fall inside
    // those sections, not only among the cube's points and polygons.
    s.materials = {"M"};
    s.polMats = {0};
    s.insts.push_back({2, "a", "b.s3d", {0, 0, 0}, {1, 1, 1}, {}});
    s.intervals[1] = {{0.2, 0.3}};
    s.pivots = {{0, 0, 0}};
    std::string const text = S3dFixtureText(s);
    MemElements elems;
    // Cut after every line but the last: each prefix misses a value the reader needs.
    std::size_t pos = text.find('\n');
    int cuts = 0;
    // The condition pos + 1 < text.size() stops before the final newline, where the prefix would
    // be the complete text and would load. Each prefix keeps its closing newline, so a cut falls
    // between lines and never inside a number.
    while (pos != std::string::npos && pos + 1 < text.size()) {
        lib.Write("ShapeLib3D/cut.s3d", text.substr(0, pos + 1));
        Shape3D shape(elems, e_LibType3D);
        EXPECT_FALSE(shape.LoadFile(lib.Root().c_str(), "", "cut.s3d")) << "cut at " << pos;
        EXPECT_FALSE(shape.m_valid);
        EXPECT_EQ(shape.polys.m_pols.Length(), 0);
        pos = text.find('\n', pos + 1);
        ++cuts;
    }
    // Guards against the loop passing because it hardly ran: a fixture text with few lines would
    // otherwise prove little.
    EXPECT_GT(cuts, 40);
    lib.Write("ShapeLib3D/cut.s3d", text);
    // The uncut text has to load through the same path, so the failures above are due to the cuts
    // alone.
    Shape3D whole(elems, e_LibType3D);
    EXPECT_TRUE(whole.LoadFile(lib.Root().c_str(), "", "cut.s3d"));
}

TEST(Shape3DRead, DamagedFilesAreRefused) {
    S3dFixtureLibrary lib("bad");
    std::string const good = S3dFixtureText(S3dFixtureCube());
    auto replaceFirst = [&](std::string const& from, std::string const& to) {
        std::string t = good;
        // If the pattern is not in the text, find returns npos and replace throws
        // std::out_of_range. A change in the fixture's format therefore shows up as a failing test
        // instead of an undamaged file being tested.
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Each case damages one spot and leaves the rest well formed. The cube has 8 points, so valid
    // indices run from 0 to 7 and the replacement 8 is the first one past the end.
    struct Case {
        char const* what;
        std::string text;
    } const cases[] = {
        {"version 5", replaceFirst("version 4", "version 5")},
        {"version 0", replaceFirst("version 4", "version 0")},
        {"other header", replaceFirst("shape library 3D", "shape library 2D")},
        {"empty", ""},
        {"point index past the points", replaceFirst("4\n0\n2\n3\n1\n", "4\n0\n2\n3\n8\n")},
        {"negative point index", replaceFirst("4\n0\n2\n3\n1\n", "4\n0\n2\n3\n-1\n")},
        {"negative polygon count", replaceFirst("6\n8\n", "-6\n8\n")},
        {"huge polygon count", replaceFirst("6\n8\n", "2000000000\n8\n")},
        {"material index past the list", replaceFirst("0\n-1\n100\n", "0\n3\n100\n")},
    };
    MemElements elems;
    for (auto const& c : cases) {
        lib.Write("ShapeLib3D/bad.s3d", c.text);
        // The file is overwritten on each round, but the shape is new, so m_valid and m_loadState
        // show the outcome of this load and not of an earlier one.
        Shape3D shape(elems, e_LibType3D);
        EXPECT_FALSE(shape.LoadFile(lib.Root().c_str(), "", "bad.s3d")) << c.what;
        EXPECT_FALSE(shape.m_valid) << c.what;
        EXPECT_EQ(shape.m_loadState, 0) << c.what;
    }
    // No file of this name was written to the library, so this covers the failure to open rather
    // than bad content.
    Shape3D missing(elems, e_LibType3D);
    EXPECT_FALSE(missing.LoadFile(lib.Root().c_str(), "", "none.s3d"));
}

// A value that does not convert keeps the value it held, and the read goes on: only the end of
// the input fails a load.
TEST(Shape3DRead, UnconvertedValuesKeepWhatTheyHeld) {
    S3dFixtureLibrary lib("lenient");
    S3dFixtureShape cube = S3dFixtureCube();
    cube.dim = {2, 3, 4};
    cube.pivots = {{0.25, 0.5, 0.75}};
    std::string const good = S3dFixtureText(cube);
    // Searches from the end, because the pivot is written late in the file and the same digits may
    // already occur among earlier values.
    auto replaceLast = [&](std::string const& from, std::string const& to) {
        std::string t = good;
        t.replace(t.rfind(from), from.size(), to);
        return t;
    };
    MemElements elems;

    // A garbled last pivot coordinate: the ones before it convert, the rest keep their start.
    lib.Write("ShapeLib3D/l.s3d", replaceLast("0.500000 0.750000", "oops 0.750000"));
    Shape3D a(elems, e_LibType3D);
    ASSERT_TRUE(a.LoadFile(lib.Root().c_str(), "", "l.s3d"));
    ASSERT_EQ(a.pivots.Length(), 1);
    // An exact comparison works here because 0.25 has an exact binary form and survives the trip
    // through decimal text.
    EXPECT_EQ(a.pivots[0].x, 0.25);
    EXPECT_EQ(a.polys.m_pols.Length(), 6);

    // Text where the polygon count belongs: nothing after it converts, every count stays 0, and
    // the shape loads empty (not a usable preset).
    std::string t = good;
    // The length 4 covers both digits and both newlines, so the polygon count turns into text
    // while the point count is written back unchanged. The dimensions stand before this spot and
    // still load as 2, 3, 4.
    t.replace(t.find("6\n8\n"), 4, "six\n8\n");
    lib.Write("ShapeLib3D/six.s3d", t);
    Shape3D b(elems, e_LibType3D);
    // LoadFile returns true although nothing usable was read, so its result alone does not tell a
    // caller that there is geometry; IsPresetValid does.
    ASSERT_TRUE(b.LoadFile(lib.Root().c_str(), "", "six.s3d"));
    Shape3DTestExpectNear(b.m_dim, Vec3<double>(2, 3, 4));
    EXPECT_EQ(b.polys.m_pols.Length(), 0);
    EXPECT_EQ(b.polys.m_pnts.Length(), 0);
    EXPECT_FALSE(b.IsPresetValid());

    // A version line that does not match reads as version 0: refused, the shape untouched.
    lib.Write("ShapeLib3D/v.s3d", "shape library 3D version x\n" + good.substr(good.find('\n')));
    Shape3D c(elems, e_LibType3D);
    // A marker value set before the load. Finding it unchanged afterwards shows that the version
    // is checked before this field is written.
    c.subType = 5;
    EXPECT_FALSE(c.LoadFile(lib.Root().c_str(), "", "v.s3d"));
    EXPECT_EQ(c.subType, 5);
}

TEST(Shape3DRead, Version2And1) {
    S3dFixtureLibrary lib("old");
    // Version 2 window: no subtype line, a curve block for the outline, no instances.
    std::string v2 = "shape library 3D version 2\n0\n1 2 3\n"
                     "1\n7\n3\n1\n0 0 0 9\n1\n1 0 0 9\n2\n1 1 0 9\n1 1 1 9\n"
                     "1\n3\n0 0 0\n1 0 0\n0 1 0\n"
                     "-1\n3\n0\n1\n2\n"
                     "1\n4 Wood\n0.1 0.2 0.3\n0\n"
                     "0\n0\n0\n0\n";
    lib.Write("ShapeLibWindow/v2.s3d", v2);
    MemElements elems;
    Shape3D win(elems, e_LibTypeWindow);
    ASSERT_TRUE(win.LoadFile(lib.Root().c_str(), "", "v2.s3d"));
    // Version 2 has no subtype line, so -1 stands for a subtype that the file did not give.
    EXPECT_EQ(win.subType, -1);
    Shape3DTestExpectNear(win.m_dim, Vec3<double>(1, 2, 3));
    EXPECT_EQ(win.outline.Length(), 4); // three curve starts, the first repeated
    EXPECT_EQ(win.polys.m_pols.Length(), 1);
    // The element list was empty before this load, so "Wood" becomes its first entry.
    EXPECT_EQ(win.polys.m_pols[0]->m_matI, 0);

    // Version 1: labelled; z negated; a material name of length 3 gains a blank.
    std::string v1 = "shape library 3D version 1\n"
                     "origin dim 2 2 2\nsketch color 3\nsegcount 1\nsegpntcount 1\n0 5 6 7\n"
                     "pol count 1\npnt count 3\n1 2 3\n0 0 0\n1 0 0\n"
                     "sketch color 2\npolpnt count 3\n0 \n1 \n2 \n"
                     "surf count 1\n3\nabc\n0.5 0.5 0.5\n0\n";
    lib.Write("ShapeLib3D/v1.s3d", v1);
    Shape3D old(elems, e_LibType3D);
    ASSERT_TRUE(old.LoadFile(lib.Root().c_str(), "", "v1.s3d"));
    Shape3DTestExpectNear(old.polys.m_pnts.m_pnts[0].m_pos, Vec3<double>(1, 2, -3));
    EXPECT_EQ(old.volumeKind, 2);
    EXPECT_EQ(old.outline.Length(), 2);
    // This shape shares elems with the window above, which has already added "Wood". The index is
    // therefore taken from the polygon, and checked to be 0 or more before it is used, instead of
    // being assumed.
    int const mat = old.polys.m_pols[0]->m_matI;
    ASSERT_GE(mat, 0);
    EXPECT_STREQ(elems.m_materials[mat]->m_name.Str(), "abc ");
}

// ---- Placement
// ------------------------------------------------------------------------------------

TEST(Shape3DPlace, DestinationSpansKeepFixedPartsWhileTheyFit) {
    MemElements elems;
    Shape3D s(elems, e_LibType3D);
    s.m_box.SetEmpty();
    s.m_box.AddPnt(Vec3<double>(0, 0, 0));
    s.m_box.AddPnt(Vec3<double>(1, 1, 1));
    s.fixedIntervals[0].Add(Range<double>(0, 0.1), 2);
    s.fixedIntervals[0].Add(Range<double>(0.9, 1), 2);
    // Runs after the box and the fixed intervals are set and before CalculateDestIntervals. The
    // two fixed ranges on x leave a gap from 0.1 to 0.9, which becomes the stretchable span
    // between them, three in all.
    s.CalculateSrcIntervals();
    ASSERT_EQ(s.spans[0].Length(), 3);
    EXPECT_TRUE(s.spanFixed[0][0]);
    EXPECT_FALSE(s.spanFixed[0][1]);
    // Expected spans are fractions of the new size. At size 2 a fixed part of 0.1 keeps its length
    // and takes 0.1 / 2 = 0.05. At size 0.1 the fixed parts need 0.2 and no longer fit, so each
    // shrinks to half and the middle span has no width. At size 1 nothing changes.
    struct Case {
        double size;
        double want[6];
    } const cases[] = {
        {2.0, {0, 0.05, 0.05, 0.95, 0.95, 1}},
        {0.1, {0, 0.5, 0.5, 0.5, 0.5, 1}},
        {1.0, {0, 0.1, 0.1, 0.9, 0.9, 1}},
    };
    for (auto const& c : cases) {
        Shape3D::Spans dest[3];
        s.CalculateDestIntervals(dest, Vec3<double>(c.size, 1, 1), nullptr);
        ASSERT_EQ(dest[0].Length(), 3);
        // The expected values are stored in pairs, so span k has its min at 2k and its max at 2k +
        // 1.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(dest[0][k].min, c.want[2 * k], 1e-12) << c.size;
            EXPECT_NEAR(dest[0][k].max, c.want[2 * k + 1], 1e-12) << c.size;
        }
        // Without fixed parts an axis scales uniformly.
        ASSERT_EQ(dest[1].Length(), 1);
        EXPECT_NEAR(dest[1][0].max, 1.0, 1e-12);
    }
}

TEST(Shape3DPlace, ShapeFillsItsFrameAndSize) {
    S3dFixtureLibrary lib("place");
    lib.Write("ShapeLib3D/cube.s3d", S3dFixtureText(S3dFixtureCube()));
    MemElements elems;
    Shape3D s(elems, e_LibType3D);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "cube.s3d"));
    // Moved, rotated a quarter turn about z, and sized.
    CSys<double> frame(Vec3<double>(0, 1, 0), Vec3<double>(-1, 0, 0), Vec3<double>(0, 0, 1),
                       Vec3<double>(5, -2, 1));
    Vec3<double> size(2, 3, 4);
    Polys out(elems);
    auto const r = s._TransfShape(out, frame, size, 0);
    // The target started empty, so the added polygons begin at index 0, and the cube brings six.
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.second, 6);
    EXPECT_EQ(out.m_shpInsts.Length(), 0);
    BBox<double> const box = Shape3DTestBox(out);
    // The frame's x axis points along world y and its y axis along negative world x. The cube's
    // far corner lands at (5 - 3, -2 + 2, 1 + 4) = (2, 0, 5), so size.y extends the box towards
    // smaller x from the origin at 5.
    Shape3DTestExpectNear(box.min, Vec3<double>(5 - 3, -2, 1));
    Shape3DTestExpectNear(box.max, Vec3<double>(5, 0, 5));
    // Mode 1: one record and no polygon; mode 3: both.
    Polys rec(elems);
    s._TransfShape(rec, frame, size, 1);
    EXPECT_EQ(rec.m_pols.Length(), 0);
    ASSERT_EQ(rec.m_shpInsts.Length(), 1);
    Shape3DTestExpectNear(rec.m_shpInsts[0]->size, size);
    Polys both(elems);
    s._TransfShape(both, frame, size, 3);
    EXPECT_EQ(both.m_pols.Length(), 6);
    EXPECT_EQ(both.m_shpInsts.Length(), 1);
}

TEST(Shape3DPlace, WindowDepthLiesBehindTheFrontFace) {
    S3dFixtureLibrary lib("win");
    S3dFixtureShape w;
    S3dFixtureAddBox(w, {0, 0, -1}, {1, 1, 0});
    lib.Write("ShapeLibWindow/w.s3d", S3dFixtureText(w));
    MemElements elems;
    Shape3D s(elems, e_LibTypeWindow);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "w.s3d"));
    Vec4<double> const noCorners(0, 0, 0, 0);
    Vec3<double> size(2, 1.5, 0.3);
    Polys out(elems);
    s._TransfWinDoor(out, Shape3DTestWorld(Vec3<double>(0, 0, 0)), &noCorners, size, 0, 1e-5);
    // The source box runs from -1 to 0 in z, and a depth of 0.3 scales that to -0.3 to 0. The
    // front face stays at z = 0, whatever the depth.
    BBox<double> const box = Shape3DTestBox(out);
    Shape3DTestExpectNear(box.min, Vec3<double>(0, 0, -0.3));
    Shape3DTestExpectNear(box.max, Vec3<double>(2, 1.5, 0));
}

TEST(Shape3DPlace, FenceRepeatsItsPattern) {
    S3dFixtureLibrary lib("fence");
    S3dFixtureShape f;
    f.pattern = {0.2, 0.8};
    S3dFixtureAddBox(f, {0, 0, -0.5}, {0.1, 1, 0.5});   // start post
    S3dFixtureAddBox(f, {0.3, 0, -0.5}, {0.7, 1, 0.5}); // pattern board
    S3dFixtureAddBox(f, {0.9, 0, -0.5}, {1, 1, 0.5});   // end post
    lib.Write("ShapeLibFence/f.s3d", S3dFixtureText(f));
    MemElements elems;
    Shape3D s(elems, e_LibTypeFence);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "f.s3d"));
    // The pattern covers 0.2 to 0.8, which leaves 0.2 at each end. Length 2.6 has 2.2 left for a
    // pattern 0.6 wide, about 3.67 repeats, and 4 copies are expected. Length 0.3 is shorter than
    // the two ends together, so no board is placed; length 1 takes exactly one.
    struct Case {
        double length;
        int copies;
    } const cases[] = {{2.6, 4}, {0.3, 0}, {1.0, 1}};
    for (auto const& c : cases) {
        Vec3<double> size(c.length, 1, 1);
        Polys out(elems);
        s._TransfFence(out, Shape3DTestWorld(Vec3<double>(0, 0, 0)), size, 0);
        // Each box has six faces: the two posts are there at every length, and each copy adds one
        // board. Length 2.6 gives 6 * (2 + 4) = 36 polygons.
        EXPECT_EQ(out.m_pols.Length(), 6 * (2 + c.copies)) << c.length;
        BBox<double> const box = Shape3DTestBox(out);
        EXPECT_NEAR(box.min.x, 0.0, 1e-9);
        // The fence has to end exactly at the asked length, even where the repeats do not divide
        // it evenly or the posts must be squeezed.
        EXPECT_NEAR(box.max.x, c.length, 1e-9) << c.length;
    }
}

TEST(Shape3DPlace, ElementAtOnePointPutsItsPivotThere) {
    S3dFixtureLibrary lib("elem");
    S3dFixtureShape e = S3dFixtureCube();
    e.dim = {2, 2, 2};
    e.pivots = {{0.5, 0.5, 0}};
    lib.Write("ShapeLibElement/e.s3d", S3dFixtureText(e));
    MemElements elems;
    Shape3D s(elems, e_LibTypeElement);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "e.s3d"));
    Polys out(elems);
    // No size is passed, so the shape's own dimensions of 2 apply. The pivot lies at (0.5, 0.5, 0)
    // * 2 = (1, 1, 0) from the corner, which puts the corner at (10 - 1, 20 - 1, 30) = (9, 19,
    // 30).
    s._TransfElement1P(out, Vec3<double>(10, 20, 30), Shape3DTestWorld(Vec3<double>(0, 0, 0)), 0);
    BBox<double> const box = Shape3DTestBox(out);
    Shape3DTestExpectNear(box.min, Vec3<double>(9, 19, 30));
    Shape3DTestExpectNear(box.max, Vec3<double>(11, 21, 32));
}

TEST(Shape3DPlace, NestedShapesLoadOnceAndSelfNestingEnds) {
    S3dFixtureLibrary lib("nest");
    S3dFixtureShape outer = S3dFixtureCube();
    outer.insts.push_back({2, "", "missing.s3d", {0, 0, 0}, {0.5, 0.5, 0.5}, {}});
    outer.insts.push_back({2, "", "inner.s3d", {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {}});
    // The shape names its own file as a part. Unless nesting is limited, placing it would never
    // end.
    outer.insts.push_back({2, "", "outer.s3d", {0, 0, 0}, {0.5, 0.5, 0.5}, {}});
    lib.Write("ShapeLib3D/outer.s3d", S3dFixtureText(outer));
    lib.Write("ShapeLib3D/inner.s3d", S3dFixtureText(S3dFixtureCube()));
    MemElements elems;
    Shape3D s(elems, e_LibType3D);
    ASSERT_TRUE(s.LoadFile(lib.Root().c_str(), "", "outer.s3d"));
    Vec3<double> size(2, 2, 2);
    Polys out(elems);
    s._TransfShape(out, Shape3DTestWorld(Vec3<double>(0, 0, 0)), size, 0);
    // The outer cube, the inner cube, and the outer shape nested once (its own self-reference
    // and its inner cube beneath it are placed, the self-reference below that is not).
    ASSERT_EQ(s.shapeCache.Length(), 3);
    // The count is only required to be whole cubes and at least two of them, the outer and the
    // inner. The second placement is then compared with this number.
    int const first = out.m_pols.Length();
    EXPECT_EQ(first % 6, 0);
    EXPECT_GE(first, 12);
    // The same shape is placed again, so its cache is already filled. The entry for the missing
    // file is what keeps that file from being looked up a second time.
    Polys again(elems);
    s._TransfShape(again, Shape3DTestWorld(Vec3<double>(0, 0, 0)), size, 0);
    EXPECT_EQ(s.shapeCache.Length(), 3); // the missing file is not tried again
    EXPECT_EQ(again.m_pols.Length(), first);
    // The inner cube sits in the upper half of the placed box.
    bool found = false;
    // Starts at 6 to pass over the outer cube's own faces. The inner cube covers 0.5 to 1 of a box
    // of size 2, that is 1 to 2, so one face with that x extent is enough; faces at a constant x
    // do not match.
    for (int p = 6; p < out.m_pols.Length() && !found; ++p) {
        BBox<double> b;
        b.SetEmpty();
        for (int k = 0; k < out.m_pols[p]->m_polPnt.Length(); ++k)
            b.AddPnt(out.m_pnts.m_pnts[out.m_pols[p]->m_polPnt[k]].m_pos);
        found = std::fabs(b.max.x - 2) < 1e-9 && std::fabs(b.min.x - 1) < 1e-9;
    }
    EXPECT_TRUE(found);
}
