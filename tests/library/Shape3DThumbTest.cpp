/*
 * Draws loaded shapes through drawShapeThumb into a recording BThumbDraw, and through
 * DrawHelpersGx into a recording viewport, then checks segments, labels and layout. The recorder
 * stores points after Map, so the tests see where they land in the unit square. The expected
 * extents come from projecting the shape's box on the view axes and fitting the longer side to 1.
 * One table test covers shapes that are taller than wide in the view, and a separate test covers a
 * wide one.
 */
#include "library/BThumbDraw.h"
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

// Records what a shape draws into its thumbnail, as the points land in the unit square.
class ThumbTestDraw : public BThumbDraw {
public:
    // The ends are kept as mapped coordinates, and the color lets Count tell polygon edges from
    // other lines.
    struct Seg {
        Vec3<double> a, b;
        int color;
    };
    std::vector<Seg> segs;
    std::vector<std::string> texts;
    std::vector<Vec3<double>> textAt;

    void DRAW_LINE_SEG(Vec3<double>& a, Vec3<double>& b, int color) override {
        segs.push_back({Map(a), Map(b), color});
    }
    void DRAW_TEXT(char* text, Vec3<double>& p, int color) override {
        (void)color;
        // The vector holds std::string, so the characters are copied here and stay valid if the
        // caller reuses its buffer.
        texts.push_back(text);
        textAt.push_back(Map(p));
    }
    int Count(int color) const {
        int n = 0;
        // The comparison yields 0 or 1, so adding it counts the matches.
        for (auto const& s : segs) n += s.color == color;
        return n;
    }
};

using ThumbTestView = RecordingViewport<double, Viewport>;

// The returned reference points into keep, which owns the shape. It goes stale as soon as keep is
// reset or loaded again.
Shape3D& ThumbTestLoad(S3dFixtureLibrary& lib, Elements& elems, std::unique_ptr<Shape3D>& keep,
                       e_LibType type, S3dFixtureShape const& shape) {
    // The + 1 skips the first character of the folder string, leaving the relative form that Write
    // takes.
    lib.Write(std::string(LibTypeFolder(type) + 1) + "/s.s3d", S3dFixtureText(shape));
    keep = std::make_unique<Shape3D>(elems, type);
    EXPECT_TRUE(keep->LoadFile(lib.Root().c_str(), "", "s.s3d"));
    return *keep;
}

} // namespace

TEST(Shape3DThumb, AShapeWithoutPolygonsDrawsNoThumbnail) {
    MemElements elems;
    Shape3D s(elems, e_LibTypeWindow);
    s.polys.m_pnts.AddPoint(Vec3<double>(0, 0, 0), 1); // points alone make no usable shape
    s.outline.Add(Vec3<double>(0, 0, 0), 2);
    s.outline.Add(Vec3<double>(1, 0, 0), 2);
    ThumbTestDraw thumb;
    // Labels are asked for, yet no text may appear: the missing polygons rule out the whole
    // thumbnail, the outline and label included.
    s.drawShapeThumb(thumb, true);
    EXPECT_TRUE(thumb.segs.empty());
    EXPECT_TRUE(thumb.texts.empty());
    ThumbTestView view;
    s.DrawHelpersGx(view);
    EXPECT_TRUE(view.m_calls.empty());
}

TEST(Shape3DThumb, LabelsFollowTypeSubtypeAndPivots) {
    S3dFixtureLibrary lib("labels");
    MemElements elems;
    // topView picks which of the two sets of view axes below is expected. It depends on the
    // subtype as well as the type: furniture labelled "floor" uses the first set, and furniture
    // labelled "wall" the second.
    struct Case {
        e_LibType type;
        int subType;
        int pivots;
        char const* label; // null: no label drawn
        bool topView;
    } const cases[] = {
        {e_LibTypeWindow, 1, 0, "front-back", false},
        {e_LibTypeDoor, 0, 0, "front", false},
        {e_LibTypeShingle, 9, 0, "barge-right", true},
        {e_LibTypeElement, 0, 1, "1-pivot", false},
        {e_LibTypeElement, 0, 2, "2-pivot", false},
        {e_LibTypeFurniture, 1, 0, "wall", false},
        {e_LibTypeFurniture, 0, 0, "floor", true},
        {e_LibTypeFurniture, 5, 0, "", false},
        {e_LibType3D, 0, 0, nullptr, true},
        {e_LibTypeFence, 0, 0, nullptr, false},
    };
    for (auto const& c : cases) {
        S3dFixtureShape f = S3dFixtureCube();
        f.subType = c.subType;
        for (int p = 0; p < c.pivots; ++p) f.pivots.push_back({0.5 * p, 0, 0});
        std::unique_ptr<Shape3D> keep;
        Shape3D& s = ThumbTestLoad(lib, elems, keep, c.type, f);
        ThumbTestDraw thumb;
        s.drawShapeThumb(thumb, true);
        // Each quad draws its own four edges, 6 * 4 = 24, so an edge shared by two faces is drawn
        // twice.
        EXPECT_EQ(thumb.Count(3), 24) << c.type; // six quads
        if (c.label == nullptr) {
            EXPECT_TRUE(thumb.texts.empty()) << c.type;
        } else {
            ASSERT_EQ(thumb.texts.size(), 1u);
            EXPECT_EQ(thumb.texts[0], c.label) << c.type;
            EXPECT_NEAR(thumb.textAt[0].y, 1.0, 1e-12);
        }
        // The view: the unit cube's projection on the table's axes, fitted into the unit
        // square and centred across.
        Vec3<double> const vx =
            c.topView ? Vec3<double>(0.7825458632811686, 0.6194294552950832, 0.06268270713974564)
                      : Vec3<double>(0.8574929257125443, 0, 0.5144957554275266);
        Vec3<double> const vy =
            c.topView ? Vec3<double>(-0.3604866558388586, 0.36871186888203816, 0.8567969005007143)
                      : Vec3<double>(0.16151387344901041, 0.9494472740166542, -0.26918978908168406);
        // A unit cube's extent along an axis is the sum of the absolute components. For the second
        // view this gives a width of about 1.372 and a height of about 1.380.
        double const w = std::fabs(vx.x) + std::fabs(vx.y) + std::fabs(vx.z);
        double const h = std::fabs(vy.x) + std::fabs(vy.y) + std::fabs(vy.z);
        // The margin formulas below hold only while the height sets the scale. In the second view
        // the margin on each side is just (h - w) / 2 / h, about 0.003.
        ASSERT_LT(w, h);
        // The limits start at opposite extremes, so the first point replaces both.
        double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
        for (auto const& seg : thumb.segs)
            for (Vec3<double> const* p : {&seg.a, &seg.b})
                for (int a = 0; a < 2; ++a) {
                    lo[a] = std::min(lo[a], (*p)[a]);
                    hi[a] = std::max(hi[a], (*p)[a]);
                }
        EXPECT_NEAR(lo[1], 0.0, 1e-9) << c.type;
        EXPECT_NEAR(hi[1], 1.0, 1e-9) << c.type;
        EXPECT_NEAR(lo[0], (h - w) * 0.5 / h, 1e-9) << c.type;
        EXPECT_NEAR(hi[0], (h - w) * 0.5 / h + w / h, 1e-9) << c.type;
        ThumbTestDraw plain;
        s.drawShapeThumb(plain, false);
        EXPECT_TRUE(plain.texts.empty());

        ThumbTestView view;
        s.DrawHelpersGx(view);
        auto const texts = view.CallsOf(ThumbTestView::Text);
        ASSERT_EQ(texts.size(), c.label ? 2u : 1u) << c.type;
        // One pivot: a cross of two lines; two: a line between them.
        EXPECT_EQ(view.CallsOf(ThumbTestView::Line).size(), c.pivots == 0 ? 0u : 3u - c.pivots)
            << c.type;
        if (c.label) {
            EXPECT_EQ(texts[0].text, c.label);
        }
        // The file name is drawn last, after the label if there is one.
        EXPECT_EQ(texts.back().text, "s.s3d");
    }
}

TEST(Shape3DThumb, AWideThumbnailIsCentredUpAndDown) {
    S3dFixtureLibrary lib("wide");
    MemElements elems;
    // A flat plate seen in the second view: x projects on (0.857, 0, 0.514), y on the second
    // axis; a long, thin, flat shape is wider than tall.
    S3dFixtureShape f;
    f.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    f.polygons = {{0, 1, 2, 3}};
    // The loaded dimensions stretch the unit plate to 4 by 0.01, which makes it wide in the view.
    f.dim = {4, 0.01, 0};
    std::unique_ptr<Shape3D> keep;
    Shape3D& s = ThumbTestLoad(lib, elems, keep, e_LibTypeColumn, f);
    ThumbTestDraw thumb;
    s.drawShapeThumb(thumb, false);
    ASSERT_EQ(thumb.Count(3), 4);
    // Both components of the second axis used here are positive, so the two extents simply add up.
    // This gives w of about 3.430 and h of about 0.656.
    double const w = 4 * 0.8574929257125443;
    double const h = 4 * 0.16151387344901041 + 0.01 * 0.9494472740166542;
    ASSERT_GT(w, h);
    double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
    for (auto const& seg : thumb.segs)
        for (Vec3<double> const* p : {&seg.a, &seg.b})
            for (int a = 0; a < 2; ++a) {
                lo[a] = std::min(lo[a], (*p)[a]);
                hi[a] = std::max(hi[a], (*p)[a]);
            }
    EXPECT_NEAR(lo[0], 0.0, 1e-9);
    EXPECT_NEAR(hi[0], 1.0, 1e-9);
    // Now the width fills the square and the spare height is split: y runs from about 0.404 to
    // 0.596.
    EXPECT_NEAR(lo[1], (w - h) * 0.5 / w, 1e-9);
    EXPECT_NEAR(hi[1] - lo[1], h / w, 1e-9);
    EXPECT_NEAR(lo[1] + hi[1], 1.0, 1e-9); // centred
}
