/*
 * Checks 1D and 2D profile shapes in three areas: their text files, their drawing, and their
 * capture from the curves of a scene. The file tests put text into a temporary library, load it by
 * root, folder and name, then inspect the curves or save again and compare bytes. The drawing
 * tests pass recording objects to the shape and read back the calls these received. The capture
 * tests fill a GObj with curves and hand CreateShape a cursor that selects one of them and is
 * moved on by the call. Where user messages are checked, the scripted services object is created
 * before the captures that send them.
 */
#include "library/ProfileShape.h"

#include "library/ParamPreset.h"
#include "objbase/GObj.h"

#include "CommaLocale.h"
#include "LibStoreKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Type folders below the library root. LoadFile is given only root, folder and file name, so the
// folder used with Put has to fit the type the shape was constructed with, or the file will not be
// found.
constexpr char const* c_pf1D = "/ShapeLib1D";
constexpr char const* c_pf2D = "/ShapeLib2D";

// Turns a braced point list into the array type the curve functions take. The second argument of
// Add is the full number of points on each call, not a running index.
VectorArray<Vec3<double>, double> ProfileTestPts(std::vector<Vec3<double>> const& v) {
    VectorArray<Vec3<double>, double> out;
    for (auto const& p : v) out.Add(p, int(v.size()));
    return out;
}

// Control point k of segment s of curve c, with its weight.
Vec3<double> ProfileTestCp(ProfileShape const& s, int c, int seg, int k, double* w = nullptr) {
    // None of the indices is checked here, so the curve, segment and point must exist. Points
    // count from 0: k = 1 is the second point line of the segment in the file.
    BaseSegment<double> const* sg = s.m_curs.m_curs[c]->Seg()[seg];
    Vec3<double> p;
    sg->CalcCp(p, k);
    // The weight is optional; callers that compare only the position leave the pointer out.
    if (w) *w = sg->Weight(k);
    return p;
}

} // namespace

// ---- Files
// ---------------------------------------------------------------------------------------

TEST(ProfileShapeFile, OneDimensionalRoundTripIsExact) {
    LibRoot lib;
    // After the header come the shape type (1), the dimensions, the sketch value (5) and the
    // segment count (2). Each segment then gives its point count and one line of x, y, z and
    // weight per point. The numbers have six decimals because the saved file is compared with this
    // text byte for byte.
    std::string const text = "shape library 1D version 2\n1\n4.000000 1.000000 0.000000\n5\n2\n"
                             "4\n0.000000 0.000000 0.000000 1.000000\n"
                             "0.250000 1.000000 0.000000 0.500000\n"
                             "0.750000 1.000000 0.000000 2.000000\n"
                             "1.000000 0.000000 0.000000 1.000000\n"
                             "2\n1.000000 0.000000 0.000000 1.000000\n"
                             "1.000000 0.500000 0.000000 1.000000\n";
    lib.Put(c_pf1D, "F", "a.s1d", text);
    MemElements mem;
    Shape1D s(mem, e_LibType(0));
    std::string const root = lib.Root();
    // ASSERT rather than EXPECT: the lines below dereference the first curve, which exists only if
    // the load worked.
    ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "a.s1d"));
    EXPECT_TRUE(s.m_valid);
    // 1 marks a shape that came from a file. The damaged files further down leave this at 0.
    EXPECT_EQ(s.m_loadState, 1);
    EXPECT_EQ(s.m_shapeType, 1);
    EXPECT_EQ(s.m_dim, Vec3<double>(4, 1, 0));
    ASSERT_EQ(s.m_curs.CurCount(), 1);
    Cur const& c = *s.m_curs.m_curs[0];
    EXPECT_EQ(c.m_sketch, 5);
    EXPECT_FALSE(c.m_closed);
    ASSERT_EQ(c.SegCount(), 2);
    EXPECT_EQ(c.Seg()[0]->Count(), 4);
    EXPECT_EQ(c.Seg()[1]->Count(), 2);
    double w = 0;
    EXPECT_EQ(ProfileTestCp(s, 0, 0, 1, &w), Vec3<double>(0.25, 1, 0));
    EXPECT_EQ(w, 0.5);
    EXPECT_TRUE(s.IsPresetValid());
    // The two segments share their joint in the store.
    EXPECT_EQ(c.Seg()[0]->Pnt(3), c.Seg()[1]->Pnt(0));

    // Saved under another name outside the type folder, so the comparison cannot read the input
    // file by mistake.
    std::string const out = lib.tmp / "b.s1d";
    ASSERT_TRUE(s.SaveFile(out.c_str()));
    EXPECT_EQ(SysReadFile(out), text);
}

// A weight too small for the file's six decimals is written as the smallest it holds, not as
// 0, which would read back as 1: a second save gives the bytes of the first.
TEST(ProfileShapeFile, ATinyWeightStaysTinyThroughASaveAndALoad) {
    LibRoot lib;
    // The weight 0.0000002 is below half of the last decimal the file format writes, so plain
    // rounding to six decimals would give 0.
    lib.Put(c_pf1D, "F", "t.s1d",
            "shape library 1D version 2\n1\n1 1 0\n-1\n1\n3\n0 0 0 1\n0.5 1 0 0.0000002\n"
            "1 0 0 1\n");
    MemElements mem;
    std::string const root = lib.Root();
    Shape1D s(mem, e_LibType(0));
    ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "t.s1d"));
    double w = 0;
    ProfileTestCp(s, 0, 0, 1, &w);
    // Loading keeps the small weight as it is; the limit applies only when the shape is written.
    EXPECT_EQ(w, 2e-7);
    std::string const first = lib.tmp / "first.s1d";
    ASSERT_TRUE(s.SaveFile(first.c_str()));
    lib.Put(c_pf1D, "F", "again.s1d", SysReadFile(first));
    Shape1D again(mem, e_LibType(0));
    ASSERT_TRUE(again.LoadFile(root.c_str(), "F", "again.s1d"));
    ProfileTestCp(again, 0, 0, 1, &w);
    // The first save raised 2e-7 to 1e-6. That value fits six decimals exactly, so later rounds no
    // longer change it.
    EXPECT_EQ(w, 1e-6);
    std::string const second = lib.tmp / "second.s1d";
    ASSERT_TRUE(again.SaveFile(second.c_str()));
    EXPECT_EQ(SysReadFile(second), SysReadFile(first));
    // Pins the written line itself, with the weight at 0.000001, in addition to the comparison of
    // the two saves.
    EXPECT_NE(SysReadFile(first).find("0.500000 1.000000 0.000000 0.000001\n"), std::string::npos);
}

// The 2D layout has one more line than the 1D layout: a curve count after the dimensions, here 2.
// Each curve then brings its own sketch value and segment count: the first has sketch 3 and one
// segment of four points, the second sketch -1 and two segments of two points.
TEST(ProfileShapeFile, TwoDimensionalRoundTripIsExact) {
    LibRoot lib;
    std::string const text = "shape library 2D version 2\n0\n2.000000 1.000000 0.000000\n2\n"
                             "3\n1\n4\n0.000000 0.000000 0.000000 1.000000\n"
                             "1.000000 0.000000 0.000000 1.000000\n"
                             "0.500000 1.000000 0.000000 1.000000\n"
                             "0.000000 0.000000 0.000000 1.000000\n"
                             "-1\n2\n2\n0.000000 0.000000 0.000000 1.000000\n"
                             "1.000000 1.000000 0.000000 1.000000\n"
                             "2\n1.000000 1.000000 0.000000 1.000000\n"
                             "0.000000 0.000000 0.000000 1.000000\n";
    lib.Put(c_pf2D, "F", "a.s2d", text);
    MemElements mem;
    Shape2D s(mem, e_LibType(1));
    std::string const root = lib.Root();
    ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "a.s2d"));
    ASSERT_EQ(s.m_curs.CurCount(), 2);
    // Its single segment begins and ends at (0, 0), so the curve closes within one segment.
    EXPECT_TRUE(s.m_curs.m_curs[0]->m_closed);
    EXPECT_EQ(s.m_curs.m_curs[0]->m_sketch, 3);
    EXPECT_EQ(s.m_curs.m_curs[1]->m_sketch, -1);
    // Four control points make a cubic.
    EXPECT_EQ(s.m_curs.m_curs[0]->Seg()[0]->Degree(), 3);
    // The closed chain ends on the point it starts at.
    EXPECT_EQ(s.m_curs.m_curs[1]->Seg()[1]->Pnt(1), s.m_curs.m_curs[1]->Seg()[0]->Pnt(0));
    std::string const out = lib.tmp / "b.s2d";
    ASSERT_TRUE(s.SaveFile(out.c_str()));
    EXPECT_EQ(SysReadFile(out), text);
}

// Version 1 labels its header values with words, has no shape type line and gives only two
// dimensions, so type and third dimension are expected as 0. The row "0.5 1 2 3" shows the other
// difference: version 1 reads weight 0.5 at point (1, 2, 3), version 2 reads point (0.5, 1, 2)
// with weight 3.
TEST(ProfileShapeFile, VersionOneHasTheWeightFirst) {
    LibRoot lib;
    lib.Put(c_pf1D, "F", "v1.s1d",
            "shape library 1D version 1\norigin dim 3.5 2\nsketch color 4\nsegcount 1\n"
            "segpntcount 2\n0.5 1 2 3\n1 4 5 6\n");
    // Holds the same first row as the version 1 file, so a reader that mixes up the two column
    // orders fails on one of them.
    lib.Put(c_pf1D, "F", "v2.s1d",
            "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0.5 1 2 3\n4 5 6 1\n");
    MemElements mem;
    std::string const root = lib.Root();
    Shape1D v1(mem, e_LibType(0));
    ASSERT_TRUE(v1.LoadFile(root.c_str(), "F", "v1.s1d"));
    double w = 0;
    EXPECT_EQ(ProfileTestCp(v1, 0, 0, 0, &w), Vec3<double>(1, 2, 3));
    EXPECT_EQ(w, 0.5);
    EXPECT_EQ(v1.m_dim, Vec3<double>(3.5, 2, 0));
    EXPECT_EQ(v1.m_curs.m_curs[0]->m_sketch, 4);
    EXPECT_EQ(v1.m_shapeType, 0);
    Shape1D v2(mem, e_LibType(0));
    ASSERT_TRUE(v2.LoadFile(root.c_str(), "F", "v2.s1d"));
    EXPECT_EQ(ProfileTestCp(v2, 0, 0, 0, &w), Vec3<double>(0.5, 1, 2));
    EXPECT_EQ(w, 3.0);

    // A version 1 file has no curve count even in 2D; it is read as exactly one curve.
    lib.Put(c_pf2D, "F", "v1.s2d",
            "shape library 2D version 1\norigin dim 1 1\nsketch color 0\nsegcount 1\n"
            "segpntcount 3\n1 0 0 0\n1 1 0 0\n1 0 1 0\n");
    Shape2D s2(mem, e_LibType(1));
    ASSERT_TRUE(s2.LoadFile(root.c_str(), "F", "v1.s2d"));
    ASSERT_EQ(s2.m_curs.CurCount(), 1);
    // The points run from (0, 0) to (0, 1) and do not return to the start, yet the curve is
    // expected to be closed.
    EXPECT_TRUE(s2.m_curs.m_curs[0]->m_closed);
}

// The file stores no degree. It is one less than the number of points but at most 3: three points
// give 2, two give 1, seven give 3. Weights of 0 and -2 are replaced by 1 and do not make the load
// fail.
TEST(ProfileShapeFile, DegreeFollowsThePointCountAndBadWeightsReadAsOne) {
    LibRoot lib;
    std::string text = "shape library 1D version 2\n0\n1 1 0\n-1\n4\n";
    text += "3\n0 0 0 1\n1 0 0 0\n2 0 0 -2\n";
    text += "2\n2 0 0 1\n3 0 0 1\n";
    text += "7\n3 0 0 1\n4 0 0 1\n5 0 0 1\n6 0 0 1\n7 0 0 1\n8 0 0 1\n9 0 0 1\n";
    text += "1\n9 9 9 1\n"; // one point rebuilds no segment
    lib.Put(c_pf1D, "F", "d.s1d", text);
    MemElements mem;
    Shape1D s(mem, e_LibType(0));
    std::string const root = lib.Root();
    ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "d.s1d"));
    Cur const& c = *s.m_curs.m_curs[0];
    // The file announces four segments and the load succeeds with three, so the segment count in
    // the file is not always the count in the curve.
    ASSERT_EQ(c.SegCount(), 3);
    EXPECT_EQ(c.Seg()[0]->Degree(), 2);
    EXPECT_EQ(c.Seg()[1]->Degree(), 1);
    EXPECT_EQ(c.Seg()[2]->Degree(), 3);
    EXPECT_EQ(c.Seg()[0]->Weight(1), 1.0);
    EXPECT_EQ(c.Seg()[0]->Weight(2), 1.0);
}

// Loading and being usable are separate results. A well-formed file without curves, or with a
// curve that has no segments, loads with true, but IsPresetValid is false, so a caller has to ask
// both.
TEST(ProfileShapeFile, EmptyShapesLoadButAreNotUsable) {
    LibRoot lib;
    lib.Put(c_pf2D, "F", "e.s2d", "shape library 2D version 2\n1\n1 1 0\n0\n");
    lib.Put(c_pf1D, "F", "e.s1d", "shape library 1D version 2\n0\n1 1 0\n-1\n0\n");
    MemElements mem;
    std::string const root = lib.Root();
    Shape2D s2(mem, e_LibType(1));
    EXPECT_TRUE(s2.LoadFile(root.c_str(), "F", "e.s2d"));
    EXPECT_FALSE(s2.IsPresetValid());
    Shape1D s1(mem, e_LibType(0));
    EXPECT_TRUE(s1.LoadFile(root.c_str(), "F", "e.s1d"));
    EXPECT_FALSE(s1.IsPresetValid());
}

TEST(ProfileShapeFile, DamagedFilesFailWithoutRunningAway) {
    // The text is the complete file content; the name serves only to tell in a failure message
    // which case broke.
    struct Case {
        char const* name;
        char const* text;
    } const cases[] = {
        {"version 3", "shape library 1D version 3\n0\n1 1 0\n-1\n0\n"},
        {"other text", "shape library 2D version 2\n0\n1 1 0\n-1\n0\n"},
        {"empty", ""},
        {"ends in the header", "shape library 1D version 2\n0\n"},
        {"ends in a point", "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0 0 0 1\n"},
        {"count beyond the file", "shape library 1D version 2\n0\n1 1 0\n-1\n2000000000\n"},
        {"point count beyond the file", "shape library 1D version 2\n0\n1 1 0\n-1\n1\n99999999\n1"},
        {"garbage counts", "shape library 1D version 2\n0\n1 1 0\n-1\n100000\nx"},
    };
    // One library serves all cases. Each round writes its text to the same file name.
    LibRoot lib;
    MemElements mem;
    std::string const root = lib.Root();
    for (auto const& c : cases) {
        lib.Put(c_pf1D, "F", "x.s1d", c.text);
        // A new shape per round, so that nothing left by the previous case can influence the state
        // checked below.
        Shape1D s(mem, e_LibType(0));
        EXPECT_FALSE(s.LoadFile(root.c_str(), "F", "x.s1d")) << c.name;
        // A failed load has to leave both state fields at their unloaded values, not only return
        // false.
        EXPECT_EQ(s.m_loadState, 0) << c.name;
        EXPECT_FALSE(s.m_valid) << c.name;
    }
    // The 2D reader has a further count to guard, the number of curves. The file claims 1500000000
    // of them and ends one line later, so the load has to fail instead of working through the
    // count.
    lib.Put(c_pf2D, "F", "x.s2d", "shape library 2D version 2\n0\n1 1 0\n1500000000\n1\n");
    Shape2D s2(mem, e_LibType(1));
    EXPECT_FALSE(s2.LoadFile(root.c_str(), "F", "x.s2d"));
}

TEST(ProfileShapeFile, CompletedCurvesStayAfterAFailure) {
    LibRoot lib;
    // Three curves are announced. The first is complete; the second promises three points and the
    // file ends after one.
    lib.Put(c_pf2D, "F", "p.s2d",
            "shape library 2D version 2\n0\n1 1 0\n3\n"
            "0\n1\n3\n0 0 0 1\n1 0 0 1\n0 1 0 1\n"
            "0\n1\n3\n0 0 0 1\n");
    MemElements mem;
    Shape2D s(mem, e_LibType(1));
    std::string const root = lib.Root();
    EXPECT_FALSE(s.LoadFile(root.c_str(), "F", "p.s2d"));
    // A return of false does not mean an empty shape: the finished curve is kept and the half-read
    // one is not added.
    EXPECT_EQ(s.m_curs.CurCount(), 1);
}

TEST(ProfileShapeFile, NamesThatLeaveTheLibraryAreRefused) {
    LibRoot lib;
    // Valid content, so a refusal in the loop below can come only from the folder or file name.
    std::string const good = "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0 0 0 1\n1 0 0 1\n";
    // A file one level above the type folder, reachable only through "..".
    SysWriteFile(lib.tmp / "out.s1d", good);
    lib.Put(c_pf1D, "F", "in.s1d", good);
    MemElements mem;
    std::string const root = lib.Root();
    // The control case: the same content under a plain name inside the library loads.
    Shape1D ok(mem, e_LibType(0));
    EXPECT_TRUE(ok.LoadFile(root.c_str(), "F", "in.s1d"));
    struct Case {
        char const* folder;
        // The first three pairs all resolve to out.s1d above the type folder, with the parent
        // steps in the folder, in the file name, or split between both. The fourth uses
        // backslashes as separators, and the last gives an absolute folder.
        char const* file;
    } const cases[] = {{"..", "out.s1d"},
                       {"F", "../../out.s1d"},
                       {"F/..", "../out.s1d"},
                       {"F", "..\\..\\out.s1d"},
                       {"/tmp", "out.s1d"}};
    for (auto const& c : cases) {
        Shape1D s(mem, e_LibType(0));
        EXPECT_FALSE(s.LoadFile(root.c_str(), c.folder, c.file)) << c.folder << " " << c.file;
    }
}

// A 1D file has no curve count, so it can hold only a single curve. Saving with none or with two
// returns false, while a 2D shape may be saved with no curves at all.
TEST(ProfileShapeFile, OneDimensionalSaveNeedsExactlyOneCurve) {
    LibRoot lib;
    MemElements mem;
    Shape1D s(mem, e_LibType(0));
    std::string const path = lib.tmp / "keep.s1d";
    // Existing content that a refused save must leave alone; a writer that opened the file before
    // checking the curve count would truncate it.
    SysWriteFile(path, "old");
    EXPECT_FALSE(s.SaveFile(path.c_str()));
    s.m_curs.AddLine(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), -1, 1);
    s.m_curs.AddLine(Vec3<double>(0, 1, 0), Vec3<double>(1, 1, 0), -1, 1);
    EXPECT_FALSE(s.SaveFile(path.c_str()));
    EXPECT_EQ(SysReadFile(path), "old");
    Shape2D s2(mem, e_LibType(1));
    std::string const empty = lib.tmp / "none.s2d";
    // The file shows the defaults of a new shape: type 0, dimensions 1 by 1 by 0, and a curve
    // count of 0.
    ASSERT_TRUE(s2.SaveFile(empty.c_str()));
    EXPECT_EQ(SysReadFile(empty), "shape library 2D version 2\n0\n1.000000 1.000000 0.000000\n0\n");
    // Missing folders are not created on the way; the save reports failure.
    EXPECT_FALSE(s2.SaveFile((lib.tmp / "no/such/folder/x.s2d").c_str()));
}

// ---- Thumbnails and previews
// ------------------------------------------------------------------------

TEST(ProfileShapeDraw, ThumbnailKeepsTheAspectRatio) {
    // Expected scale and offset for a shape drawn into a unit square. The longer side gets scale
    // 1, the shorter one the ratio of the sides, and the offset centres what remains: 2 by 1 gives
    // a y scale of 0.5 and an offset of (1 - 0.5) / 2 = 0.25.
    struct Case {
        Vec3<double> dim;
        double sx, sy, ox, oy;
    } const cases[] = {
        {{2, 1, 0}, 1, 0.5, 0, 0.25},
        {{1, 4, 0}, 0.25, 1, 0.375, 0},
        {{1, 1, 0}, 1, 1, 0, 0},
    };
    MemElements mem;
    for (auto const& c : cases) {
        Shape2D s(mem, e_LibType(1));
        s.m_dim = c.dim;
        ThumbRecorder t;
        s.drawShapeThumb(t, false);
        EXPECT_DOUBLE_EQ(t.m_scaleX, c.sx);
        EXPECT_DOUBLE_EQ(t.m_scaleY, c.sy);
        EXPECT_DOUBLE_EQ(t.m_offsetX, c.ox);
        EXPECT_DOUBLE_EQ(t.m_offsetY, c.oy);
        ASSERT_EQ(t.texts.size(), 1u);
        // The letter depends on the shape type: "s" here for type 0, "f" for the 1D shape of type
        // 1 below.
        EXPECT_EQ(t.texts[0].text, "s");
        EXPECT_EQ(t.texts[0].p, Vec3<double>(0, 1, 0));
        EXPECT_EQ(t.texts[0].color, 10);
    }
    // A shape without size neither divides by zero nor leaves the square.
    Shape1D z(mem, e_LibType(0));
    z.m_dim = Vec3<double>(0, 0, 0);
    z.m_shapeType = 1;
    ThumbRecorder t;
    z.drawShapeThumb(t, false);
    // With both dimensions 0 the ratio of the sides is 0 / 0. Only finite results are required
    // here; no particular scale is fixed.
    EXPECT_TRUE(std::isfinite(t.m_scaleX) && std::isfinite(t.m_scaleY));
    EXPECT_EQ(t.texts[0].text, "f");
}

TEST(ProfileShapeDraw, CurvesAreDrawnAsEightPiecesPerSpan) {
    MemElements mem;
    Shape1D s(mem, e_LibType(0));
    DynamicArray<double> w;
    // Four points of degree 3 form a single span, which is why exactly eight lines are expected.
    s.m_curs.AddNCur2(ProfileTestPts({{0, 0, 0}, {0.3, 1, 0}, {0.6, 1, 0}, {1, 0, 0}}), nullptr,
                      e_p(3), false, -1, 1);
    ThumbRecorder t;
    s.drawShapeThumb(t, false);
    ASSERT_EQ(t.lines.size(), 8u);
    EXPECT_EQ(t.lines.front().a, Vec3<double>(0, 0, 0));
    // The start is compared exactly, but the end is evaluated on the curve and may differ by
    // rounding.
    EXPECT_NEAR(t.lines.back().b.x, 1.0, 1e-12);
    // Exact equality on purpose: each piece must begin at the very point where the one before
    // ended, so the drawn curve has no gaps.
    for (size_t k = 1; k < t.lines.size(); ++k) EXPECT_EQ(t.lines[k].a, t.lines[k - 1].b);
    for (auto const& l : t.lines) EXPECT_EQ(l.color, 3);

    Shape1D line(mem, e_LibType(0));
    line.m_curs.AddLine(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), -1, 1);
    ThumbRecorder t2;
    line.drawShapeThumb(t2, false);
    // A straight segment needs no subdivision and is drawn as one line, not eight.
    EXPECT_EQ(t2.lines.size(), 1u);
}

TEST(ProfileShapeDraw, PreviewShowsTheTrueAspectRatio) {
    LibRoot lib;
    // Dimensions of 4 by 1 with points normalised to 0..1 in both directions. In true proportion
    // the curve keeps x from 0 to 1 and y shrinks to a quarter.
    lib.Put(c_pf1D, "F", "f.s1d",
            "shape library 1D version 2\n1\n4 1 0\n-1\n1\n4\n0 0 0 1\n0.3 1 0 1\n0.6 0 0 1\n"
            "1 1 0 1\n");
    MemElements mem;
    Shape1D s(mem, e_LibType(0));
    std::string const root = lib.Root();
    ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "f.s1d"));
    CurveSink sink;
    BBox<double> box;
    s.DrawGx(box, sink);
    ASSERT_EQ(sink.curves.size(), 1u);
    // Start values far outside the drawing, so the first point replaces all four.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (auto const& p : sink.curves[0]) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_DOUBLE_EQ(minX, 0.0);
    EXPECT_DOUBLE_EQ(maxX, 1.0);
    EXPECT_DOUBLE_EQ(minY, 0.0);
    // The curve ends at its last control point (1, 1), so the greatest drawn y is 1 * 1/4 = 0.25.
    EXPECT_DOUBLE_EQ(maxY, 0.25);
    EXPECT_NEAR(box.max.y, 0.25, 1e-12);
    // The shape's own curves stay normalised.
    EXPECT_EQ(ProfileTestCp(s, 0, 0, 1), Vec3<double>(0.3, 1, 0));

    LibViewport view;
    view.height = 120;
    s.DrawHelpersGx(view);
    ASSERT_EQ(view.m_calls.size(), 1u);
    EXPECT_EQ(view.m_calls[0].text, "f.s1d");
    // For a view height of 120 the name is expected at y = 104, 16 below the height.
    EXPECT_EQ(view.m_calls[0].a, Vec3<double>(0, 104, 0));
    Shape2D s2(mem, e_LibType(1));
    s2.m_shapeType = 1;
    LibViewport v2;
    s2.DrawHelpersGx(v2);
    // A 2D shape of type 1 gets an additional "m" ahead of the file name. The 1D shape above is
    // also of type 1 but produced only the name.
    ASSERT_EQ(v2.m_calls.size(), 2u);
    EXPECT_EQ(v2.m_calls[0].text, "m");
    EXPECT_EQ(v2.m_calls[1].text, "");
}

// ---- Capture
// -------------------------------------------------------------------------------------

TEST(ProfileShapeCapture, RefusalsTellTheUserAndMoveTheCursorAsDefined) {
    // Has to exist before the first refusal, since the messages checked at the end are collected
    // in it.
    SysScriptedServices services;
    CurveSink mem;
    GObj scene(mem);
    MemElements own;
    int cursor = 0;
    {
        // The scene has no curves yet, so each type gives the same first message.
        Shape1D s(own, e_LibType(0));
        EXPECT_FALSE(s.CreateShape(&scene, &cursor, 0));
        Shape2D s2(own, e_LibType(1));
        EXPECT_FALSE(s2.CreateShape(&scene, &cursor, 0));
    }
    // Curve 0 is open and curve 1 is closed. The cursor values below choose between them: 0 is
    // wrong for a 2D shape, 1 is wrong for a 1D shape.
    scene.m_curs.AddPolyLine(ProfileTestPts({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}), false, -1, 1);
    scene.m_curs.AddPolyLine(ProfileTestPts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), true, -1,
                             1);
    {
        Shape2D s(own, e_LibType(1));
        cursor = 0;
        EXPECT_FALSE(s.CreateShape(&scene, &cursor, 0));
        // A refused 2D capture leaves the cursor where it was. The 1D refusal below moves it from
        // 1 to 2, so a repeated call there would look at another curve.
        EXPECT_EQ(cursor, 0);
        // Mode 1 takes all curves of the scene, so the single open one is enough to refuse the
        // capture.
        Shape2D m(own, e_LibType(1));
        EXPECT_FALSE(m.CreateShape(&scene, &cursor, 1));
        // A mode with no rule returns false without a message.
        Shape2D other(own, e_LibType(1));
        EXPECT_FALSE(other.CreateShape(&scene, &cursor, 7));
    }
    {
        Shape1D s(own, e_LibType(0));
        cursor = 1;
        EXPECT_FALSE(s.CreateShape(&scene, &cursor, 0));
        EXPECT_EQ(cursor, 2);
    }
    auto const& msgs = services.Services().messages;
    // Six refusals but five messages: the count proves that mode 7 stayed silent. The order of the
    // texts follows the order of the calls above.
    ASSERT_EQ(msgs.size(), 5u);
    EXPECT_EQ(msgs[0], "No curve in scene!");
    EXPECT_EQ(msgs[1], "No curve in scene!");
    EXPECT_EQ(msgs[2], "2D shape must be closed curve!");
    EXPECT_EQ(msgs[3], "2D shape must have closed curves!");
    EXPECT_EQ(msgs[4], "1D shape must be opened curve");
}

TEST(ProfileShapeCapture, CapturedShapesAreNormalisedAndRoundTrip) {
    SysScriptedServices services;
    LibRoot lib;
    CurveSink mem;
    GObj scene(mem);
    scene.m_curs.AddPolyLine(ProfileTestPts({{1, 1, 0}, {5, 1, 0}, {5, 3, 0}}), false, 2, 1);
    scene.m_curs.AddPolyLine(ProfileTestPts({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}), true, -1,
                             1);
    MemElements own;
    // With two curves, 2 mod 2 selects curve 0. The cursor itself is not wrapped but only counted
    // on, so it reads 3 afterwards.
    int cursor = 2; // wraps onto curve 0
    Shape1D s(own, e_LibType(0));
    ASSERT_TRUE(s.CreateShape(&scene, &cursor, 1));
    EXPECT_EQ(cursor, 3);
    EXPECT_TRUE(s.m_valid);
    // The dimensions keep the size in the scene: 5 - 1 = 4 and 3 - 1 = 2.
    EXPECT_EQ(s.m_dim.x, 4.0);
    EXPECT_EQ(s.m_dim.y, 2.0);
    BBox<double> box;
    // The curve itself is moved to the origin and divided by the dimensions, so the corner (5, 3)
    // becomes (4 / 4, 2 / 2) = (1, 1).
    s.m_curs.CalcBox(box);
    EXPECT_NEAR(box.min.x, 0, 1e-12);
    EXPECT_NEAR(box.max.x, 1, 1e-12);
    EXPECT_NEAR(box.max.y, 1, 1e-12);
    // The scene keeps its curves.
    EXPECT_EQ(scene.m_curs.CurCount(), 2);

    // Saved straight into the library folder, so that LoadFile can find the file by folder and
    // name.
    std::string const folder = lib.Folder(c_pf1D, "F");
    ASSERT_TRUE(s.SaveFile((folder + "/cap.s1d").c_str()));
    Shape1D back(own, e_LibType(0));
    std::string const root = lib.Root();
    ASSERT_TRUE(back.LoadFile(root.c_str(), "F", "cap.s1d"));
    EXPECT_EQ(back.m_shapeType, 1);
    // The sketch value 2 was given to the scene curve; it has survived both the capture and the
    // file.
    EXPECT_EQ(back.m_curs.m_curs[0]->m_sketch, 2);

    Shape2D m(own, e_LibType(1));
    cursor = 0;
    EXPECT_FALSE(m.CreateShape(&scene, &cursor, 1)) << "one curve is open";
    Shape2D single(own, e_LibType(1));
    // Points directly at the closed curve, which mode 0 accepts although the other curve in the
    // scene is open.
    cursor = 1;
    ASSERT_TRUE(single.CreateShape(&scene, &cursor, 0));
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(single.m_dim, Vec3<double>(4, 2, 0));
    EXPECT_TRUE(single.IsPresetValid());
}

TEST(ProfileShapeCapture, ViewportPreviewShowsWhatWouldBeCaptured) {
    CurveSink mem;
    GObj scene(mem);
    scene.m_curs.AddPolyLine(ProfileTestPts({{1, 1, 0}, {5, 1, 0}, {5, 3, 0}}), false, -1, 1);
    MemElements own;
    int cursor = 0;
    Shape1D s(own, e_LibType(0));
    LibViewport aligned;
    // Mode 0 makes one call that spans the bounding box of the selected curve, from its lower
    // corner (1, 1) to its upper corner (5, 3).
    s.drawShapeViewport(&aligned, 0, &scene, &cursor);
    ASSERT_EQ(aligned.m_calls.size(), 1u);
    EXPECT_EQ(aligned.m_calls[0].a, Vec3<double>(1, 1, 0));
    EXPECT_EQ(aligned.m_calls[0].b, Vec3<double>(5, 3, 0));
    EXPECT_EQ(aligned.m_calls[0].col, e_ColTool);
    LibViewport free;
    s.drawShapeViewport(&free, 1, &scene, &cursor);
    ASSERT_EQ(free.m_calls.size(), 4u);
    // Mode 1 draws the box with four calls. Each must start on a corner coordinate of the box; the
    // order of the calls is left open.
    for (auto const& c : free.m_calls) {
        EXPECT_TRUE(c.a.x == 1 || c.a.x == 5);
        EXPECT_TRUE(c.a.y == 1 || c.a.y == 3);
    }
    LibViewport none;
    // An unknown mode draws nothing. The same view is then used with an empty scene and must still
    // be without calls.
    s.drawShapeViewport(&none, 5, &scene, &cursor);
    EXPECT_TRUE(none.m_calls.empty());
    GObj empty(mem);
    s.drawShapeViewport(&none, 0, &empty, &cursor);
    EXPECT_TRUE(none.m_calls.empty());
}

TEST(ProfileShapeFile, ACommaDecimalLocaleChangesNothing) {
    LibRoot lib;
    // The values have fractions on purpose: number parsing that follows a comma-decimal locale
    // would stop at the point and read 4.500000 as 4.
    std::string const text = "shape library 1D version 2\n1\n4.500000 1.250000 0.000000\n-1\n1\n"
                             "2\n0.500000 0.000000 0.000000 1.000000\n"
                             "1.000000 0.750000 0.000000 0.250000\n";
    lib.Put(c_pf1D, "F", "c.s1d", text);
    // Created ahead of the load and the save, so that both run with the comma locale in force.
    CommaLocaleScope comma;
    // Without such a locale the test would pass without proving a thing, so it is reported as
    // skipped.
    if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale on this machine";
    MemElements mem;
    Shape1D s(mem, e_LibType(0));
    std::string const root = lib.Root();
    ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "c.s1d"));
    EXPECT_EQ(s.m_dim, Vec3<double>(4.5, 1.25, 0));
    double w = 0;
    EXPECT_EQ(ProfileTestCp(s, 0, 0, 1, &w), Vec3<double>(1, 0.75, 0));
    EXPECT_EQ(w, 0.25);
    std::string const out = lib.tmp / "back.s1d";
    ASSERT_TRUE(s.SaveFile(out.c_str()));
    EXPECT_EQ(SysReadFile(out), text);

    ShinglesPreset p;
    // 0.375 is exact both in binary and with six decimals, so the reloaded value can be compared
    // with ==.
    p.m_values[2] = 0.375;
    std::string const psr = lib.Folder("/ShingleRoof", "F") + "/c.psr";
    ASSERT_TRUE(p.SaveFile(psr.c_str()));
    EXPECT_NE(SysReadFile(psr).find("0.375000\n"), std::string::npos);
    ShinglesPreset q;
    ASSERT_TRUE(q.LoadFile(root.c_str(), "F", "c.psr"));
    EXPECT_EQ(q.m_values[2], 0.375);
}
