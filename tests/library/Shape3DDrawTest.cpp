#include "library/Shape3D.h"

#include "base/CSys.h"
#include "mesh/polys/Pol.h"
#include "scene/Viewport.h"

#include "MemElements.h"
#include "RecordingViewport.h"
#include "S3dFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

using DrawTestView = RecordingViewport<double, Viewport>;

// The file goes into the folder of the type, since LoadFile finds it from the library root and the
// shape's type; the + 1 skips the first character of the folder name. The caller's pointer owns
// the shape, so the returned reference is valid as long as that pointer keeps it. A failed load is
// recorded but does not stop the calling test.
Shape3D& DrawTestLoad(S3dFixtureLibrary& lib, Elements& elems, std::unique_ptr<Shape3D>& keep,
                      e_LibType type, S3dFixtureShape const& shape) {
    lib.Write(std::string(LibTypeFolder(type) + 1) + "/s.s3d", S3dFixtureText(shape));
    keep = std::make_unique<Shape3D>(elems, type);
    EXPECT_TRUE(keep->LoadFile(lib.Root().c_str(), "", "s.s3d"));
    return *keep;
}

} // namespace

TEST(Shape3DDraw, AnEmptyShapeDrawsNothing) {
    MemElements elems;
    Shape3D s(elems, e_LibTypeWindow);
    s.polys.m_pnts.AddPoint(Vec3<double>(0, 0, 0), 1); // points alone make no usable shape
    s.outline.Add(Vec3<double>(0, 0, 0), 2);
    s.outline.Add(Vec3<double>(1, 0, 0), 2);
    DrawTestView view;
    CSys<double> frame;
    s.drawShapeViewport(&view, frame);
    EXPECT_TRUE(view.m_calls.empty());
}

TEST(Shape3DDraw, ThePreviewFitsTheLargestDimensionToOne) {
    S3dFixtureLibrary lib("gx");
    MemElements elems;
    elems.AddMatNameUniq("Wood", Vec3<double>(0.5, 0.4, 0.3), 2);
    S3dFixtureShape f = S3dFixtureCube();
    // The largest dimension, 4, becomes 1 and the others shrink by the same factor: 2 / 4 = 0.5
    // and 1 / 4 = 0.25.
    f.dim = {4, 2, 1};
    f.materials = {"Wood"};
    f.polMats = {0, 0, 0, 0, 0, 0};
    f.outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    std::unique_ptr<Shape3D> keep;
    Shape3D& s = DrawTestLoad(lib, elems, keep, e_LibType3D, f);
    MemElements sink;
    // The sink starts with a different material, so the checks below show that its list is
    // replaced and not appended to.
    sink.AddMatNameUniq("Other", Vec3<double>(0, 0, 0), 2);
    BBox<double> box;
    s.DrawGx(box, sink);
    ASSERT_TRUE(box.valid);
    EXPECT_NEAR(box.max.x - box.min.x, 1.0, 1e-12);
    EXPECT_NEAR(box.max.y - box.min.y, 0.5, 1e-12);
    EXPECT_NEAR(box.max.z - box.min.z, 0.25, 1e-12);
    // The sink's materials are the shape's own, so the written indexes stay valid.
    ASSERT_EQ(sink.m_materials.Length(), elems.m_materials.Length());
    EXPECT_STREQ(sink.m_materials[0]->m_name.Str(), "Wood");
    ASSERT_EQ(sink.pols.size(), 6u);
    EXPECT_EQ(sink.pols[0].surface, "Wood");
}

TEST(Shape3DDraw, TheCapturePreviewShowsFrameFacesAndIntervals) {
    S3dFixtureLibrary lib("capture");
    MemElements elems;
    S3dFixtureShape f = S3dFixtureCube();
    f.subType = 1;
    f.outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    // A fraction of the width along x: with the frame 2 wide and starting at x = 1, it runs from 1
    // to 1 + 0.25 * 2 = 1.5.
    f.intervals[0] = {{0.0, 0.25}};
    std::unique_ptr<Shape3D> keep;
    Shape3D& s = DrawTestLoad(lib, elems, keep, e_LibTypeWindow, f);
    // The captured window: 2 wide, 1 high, 0.5 deep, at (1, 0, 0).
    CSys<double> frame(Vec3<double>(2, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0.5),
                       Vec3<double>(1, 0, 0));
    DrawTestView view;
    // Ten pixels at this size are 0.1 units, which gives the y of -0.1 expected for the interval
    // line.
    view.m_pixSize = 0.01;
    s.drawShapeViewport(&view, frame);
    auto const lines = view.CallsOf(DrawTestView::Line);
    int outline = 0, faces = 0, intervals = 0;
    // Colour is what tells the three kinds of line apart. The five outline points end where they
    // began, so they make four lines.
    for (auto const& l : lines) {
        if (l.col == e_ColPressed) ++outline;
        if (l.col == e_ColLabel) {
            ++faces;
            // Front face at z = 0, back face at z = -0.5.
            EXPECT_TRUE(std::fabs(l.a.z) < 1e-12 || std::fabs(l.a.z + 0.5) < 1e-12);
        }
        if (l.col == e_ColTool) {
            ++intervals;
            // The x interval: a quarter of the width, 10 pixels below the frame.
            EXPECT_NEAR(l.a.x, 1.0, 1e-12);
            EXPECT_NEAR(l.b.x, 1.5, 1e-12);
            EXPECT_NEAR(l.a.y, -0.1, 1e-12);
        }
    }
    EXPECT_EQ(outline, 4);
    EXPECT_EQ(faces, 8); // front and back rectangles
    EXPECT_EQ(intervals, 1);
    EXPECT_EQ(view.CallsOf(DrawTestView::Pnt).size(), 2u);
}

TEST(Shape3DDraw, FencePreviewShowsThePatternFromAbove) {
    S3dFixtureLibrary lib("fenceview");
    MemElements elems;
    S3dFixtureShape f = S3dFixtureCube();
    // Fractions of the fence length: on the frame's length of 4 the pattern lines stand at x = 1
    // and x = 3.
    f.pattern = {0.25, 0.75};
    std::unique_ptr<Shape3D> keep;
    Shape3D& s = DrawTestLoad(lib, elems, keep, e_LibTypeFence, f);
    CSys<double> frame(Vec3<double>(4, 0, 0), Vec3<double>(0, 0.2, 0), Vec3<double>(0, 0, 1),
                       Vec3<double>(0, 0, 0));
    struct Case {
        Vec3<double> look;
        int axis;
        std::size_t lines;
    } const cases[] = {
        {{0, 0, -1}, 2, 5}, // from above: axis, two half axes, two pattern lines
        {{0, 1, 0}, 1, 1},  // from the front: the axis only
        {{0, 1, 0}, 6, 5},  // perspective
    };
    for (auto const& c : cases) {
        DrawTestView view;
        view.m_pixSize = 0.01;
        view.m_camRay = BRay<double>(Vec3<double>(0, 0, 10), c.look);
        view.m_axis = e_PAxis(c.axis);
        // Confirms that the camera really is what the case claims. The perspective case looks from
        // the front, yet still expects the five lines of the view from above.
        EXPECT_EQ(view.IsUcsTop(frame), c.look.z < 0);
        s.drawShapeViewport(&view, frame);
        auto const lines = view.CallsOf(DrawTestView::Line);
        // Stops the test on a wrong count, because the checks below index into the list. They also
        // fix the drawing order: the axis first, the pattern lines last.
        ASSERT_EQ(lines.size(), c.lines) << c.axis;
        // The axis reaches 1000 pixels past both ends.
        EXPECT_NEAR(lines[0].a.x, -10.0, 1e-9);
        EXPECT_NEAR(lines[0].b.x, 14.0, 1e-9);
        if (c.lines == 5) {
            EXPECT_NEAR(lines[3].a.x, 1.0, 1e-12); // pattern start at a quarter of 4
            EXPECT_NEAR(lines[4].a.x, 3.0, 1e-12);
        }
    }
}

TEST(Shape3DDraw, SmallQueries) {
    MemElements elems;
    for (int t = e_LibType3D; t <= e_LibTypeFurniture; ++t) {
        Shape3D s(elems, e_LibType(t));
        // Starting from 5 shows whether thumbXY writes its arguments: for types below 8 they
        // become 0 and 1, for the others both stay as they were.
        int x = 5, y = 5;
        s.thumbXY(x, y);
        EXPECT_EQ(x, t < 8 ? 0 : 5);
        EXPECT_EQ(y, t < 8 ? 1 : 5);
    }
    S3dFixtureLibrary lib("queries");
    std::unique_ptr<Shape3D> keep;
    Shape3D& cube = DrawTestLoad(lib, elems, keep, e_LibType3D, S3dFixtureCube());
    EXPECT_TRUE(cube.isShapeSingleObject());
    EXPECT_TRUE(cube.isShapeVolume());
    S3dFixtureShape open = S3dFixtureCube();
    // Without one face the cube's surface is open, so it no longer encloses a volume.
    open.polygons.pop_back();
    std::unique_ptr<Shape3D> keep2;
    Shape3D& box = DrawTestLoad(lib, elems, keep2, e_LibType3D, open);
    EXPECT_FALSE(box.isShapeVolume());
    Shape3D none(elems, e_LibType3D);
    EXPECT_FALSE(none.isShapeSingleObject());
}
