// The boolean click tool driven end to end through the stand-in host: of two selected unit
// boxes overlapping by half, the clicked one is added to, subtracted from or intersected with
// the other, the result closed with the volume 1 + 1 - overlap, 1 - overlap or the overlap;
// with "keep cut object" the clicked box stays as a closed solid of its own; a clicked closed
// curve combines likewise with the other curves of the ground plane, by area; clicks beside the
// elements, the switches and the panel.

#include "LegacyTestKit.h"
#include "SimMeshText.h"

#include "servers/legacy/BoolServer.h"

#include <cmath>
#include <cstdio>

namespace {

// A unit box like the walk's, moved along x by dx.
void BlBox(ServerHost& h, double dx) {
    std::vector<SrvVec> pts = c_srv_box_points;
    for (SrvVec& p : pts) p[0] += dx;
    h.AddMesh(pts, c_srv_box_faces);
}

// Two selected boxes, the second moved by half a unit along x: they overlap in a volume of 0.5.
void BlTwoBoxes(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    BlBox(h, 0);
    BlBox(h, 0.5);
    h.SelectAll();
}

// The area the curves of the layer enclose on the ground: the pieces the boolean writes chained
// end to end into loops, each loop counted by its magnitude. -1 when a piece is left over that
// closes no loop.
double BlCurveArea(ServerHost& h) {
    std::vector<std::vector<SrvVec>> pieces;
    for (SrvCurve const& c : h.Curves()) pieces.push_back(c.samples);
    double area = 0;
    while (!pieces.empty()) {
        std::vector<SrvVec> loop = pieces.back();
        pieces.pop_back();
        while (SrvDist(loop.front(), loop.back()) > 1e-6) {
            auto next = std::find_if(pieces.begin(), pieces.end(), [&](auto const& p) {
                return SrvDist(p.front(), loop.back()) < 1e-6 ||
                       SrvDist(p.back(), loop.back()) < 1e-6;
            });
            if (next == pieces.end()) return -1;
            std::vector<SrvVec> p = *next;
            pieces.erase(next);
            if (SrvDist(p.front(), loop.back()) >= 1e-6) std::reverse(p.begin(), p.end());
            loop.insert(loop.end(), p.begin() + 1, p.end());
        }
        area += std::abs(SrvGroundArea(loop));
    }
    return area;
}

// The total length of the curves of the layer.
double BlCurveLength(ServerHost& h) {
    double l = 0;
    for (SrvCurve const& c : h.Curves()) l += c.length;
    return l;
}

// A unit square on the ground from (x0, z0).
std::vector<SrvVec> BlSquare(double x0, double z0) {
    return {{x0, 0, z0}, {x0 + 1, 0, z0}, {x0 + 1, 0, z0 + 1}, {x0, 0, z0 + 1}};
}

} // namespace

TEST(BoolServer, TheClickedBoxCombinesWithTheOtherByTheMode) {
    struct Case {
        int mode;
        double volume;
    };
    for (Case const k : {Case{0, 1.5}, Case{1, 0.5}, Case{2, 0.5}}) {
        SCOPED_TRACE(k.mode);
        ServerHost h;
        BlTwoBoxes(h);
        // The click lies on the moved box's outline only.
        ASSERT_TRUE(h.Run("activate BoolTool\nset boolean " + std::to_string(k.mode) +
                          "\nclick top at 1 0.5 0.1\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const faces = LegFaces(h);
        EXPECT_TRUE(LegClosed(faces));
        EXPECT_NEAR(LegVolume(faces), k.volume, 1e-9);
        // What is left lies where the mode says along x.
        double lo = 1e9, hi = -1e9;
        for (SrvPolygon const& f : faces)
            for (SrvVec const& p : f.corners) {
                lo = std::min(lo, p[0]);
                hi = std::max(hi, p[0]);
            }
        double const wantLo = k.mode == 2 ? 0.0 : -0.5;
        double const wantHi = k.mode == 0 ? 1.0 : k.mode == 1 ? 0.0 : 0.5;
        EXPECT_NEAR(lo, wantLo, 1e-9);
        EXPECT_NEAR(hi, wantHi, 1e-9);
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_NEAR(LegVolume(LegFaces(h)), k.volume, 1e-9);
    }
}

TEST(BoolServer, KeepCutObjectLeavesTheClickedBoxAfterASubtraction) {
    ServerHost h;
    BlTwoBoxes(h);
    ASSERT_TRUE(h.Run("activate BoolTool\nset boolean 1\nset \"keep cut object\" 1\n"
                      "click top at 1 0.5 0.1\n"));
    std::vector<SrvPolygon> const faces = LegFaces(h);
    // The first box less the overlap, and the clicked box whole again beside it.
    std::vector<SrvPolygon> cut, kept;
    for (SrvPolygon const& f : faces) {
        bool const inKept = std::all_of(f.corners.begin(), f.corners.end(),
                                        [](SrvVec const& p) { return p[0] >= -1e-9; });
        bool const inCut = std::all_of(f.corners.begin(), f.corners.end(),
                                       [](SrvVec const& p) { return p[0] <= 1e-9; });
        // Both solids have a face at x = 0, facing away from each other.
        if (inKept && inCut) {
            (SrvNewell(f.corners)[0] < 0 ? kept : cut).push_back(f);
            continue;
        }
        (inKept ? kept : cut).push_back(f);
    }
    EXPECT_TRUE(LegClosed(kept));
    EXPECT_NEAR(LegVolume(kept), 1.0, 1e-9);
    EXPECT_TRUE(LegClosed(cut));
    EXPECT_NEAR(LegVolume(cut), 0.5, 1e-9);
    EXPECT_NEAR(LegVolume(faces), 1.5, 1e-9);
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

// Two unit squares overlapping in a quarter: the clicked one added gives the outline of both
// (1 + 1 - 0.25), subtracted the first less the overlap (0.75); intersected, the curves are
// split where they cross and every piece kept (the length of both outlines).
TEST(BoolServer, AClickedSquareCombinesWithTheOtherCurvesByArea) {
    struct Case {
        int mode;
        double area;
        double length;
    };
    for (Case const k : {Case{0, 1.75, 6}, Case{1, 0.75, 4}, Case{2, -1, 8}}) {
        SCOPED_TRACE(k.mode);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine(BlSquare(-0.5, -0.5), true);
        h.AddPolyLine(BlSquare(0, 0), true);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate BoolTool\nset boolean " + std::to_string(k.mode) +
                          "\nclick top at 1 0 0.5\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        EXPECT_NEAR(BlCurveLength(h), k.length, 1e-6);
        if (k.area > 0)
            EXPECT_NEAR(BlCurveArea(h), k.area, 1e-6);
        else
            EXPECT_GT(h.Curves().size(), 2u);
        ASSERT_TRUE(h.Run("accept\n"));
    }
}

TEST(BoolServer, AClickBesideOrWithTheSwitchesOffChangesNothing) {
    struct Case {
        char const* what;
        char const* script;
    };
    Case const cases[] = {
        {"beside", "click top at 3 0.5 3\n"},
        {"polygons off", "set \"bool_tool polygons\" 0\nclick top at 1 0.5 0.1\n"},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.what);
        ServerHost h;
        BlTwoBoxes(h);
        ASSERT_TRUE(h.Run(std::string("activate BoolTool\n") + k.script + "accept\n"));
        EXPECT_EQ(LegFaces(h).size(), 12u);
        EXPECT_NEAR(LegVolume(LegFaces(h)), 2.0, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
        ASSERT_TRUE(h.Run("activate BoolTool\nset \"bool_tool polygons\" 1\ncancel\n"));
    }
}

TEST(BoolServer, KeepCutObjectShowsOnlyWhileSubtracting) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoolTool\n"));
    void* inst = LegInstance(h);
    EXPECT_EQ(LegInt(GetBool(inst, e_BoolCtlMode)), 0);
    EXPECT_EQ(GetBool(inst, e_BoolCtlKeep), nullptr);
    int v = 1;
    ASSERT_EQ(SetBool(inst, e_BoolCtlMode, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetBool(inst, e_BoolCtlKeep)), 0);
    // A choice out of range wraps into the three.
    v = -1;
    ASSERT_EQ(SetBool(inst, e_BoolCtlMode, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetBool(inst, e_BoolCtlMode)), 2);
    EXPECT_EQ(GetBool(inst, e_BoolCtlKeep), nullptr);
    EXPECT_EQ(LegInt(GetBool(inst, e_BoolCtlCurves)), 1);
    EXPECT_EQ(LegInt(GetBool(inst, e_BoolCtlPolygons)), 1);
    EXPECT_EQ(SetBool(inst, 0x8777, &v), VH_XPSET_IGNORED);
    EXPECT_EQ(BoolModeOf(0), e_RTBoolAdd);
    EXPECT_EQ(BoolModeOf(1), e_RTBoolSub);
    EXPECT_EQ(BoolModeOf(2), e_RTBoolInt);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

// Two boxes that touch face to face, or lie apart by a twentieth of their size, at sizes from
// the least length the module takes to 500 m, at the origin and moved 1e4 m away, square to the
// axes and turned 30 degrees about the vertical: each mode gives what it gives at 1 m. A union
// of touching boxes is one closed solid of both volumes, of boxes apart the two boxes; a
// subtraction leaves the other box whole; an intersection that leaves nothing is said and
// changes nothing.
TEST(BoolServer, BoxesThatTouchOrLieApartCombineAlikeAtEverySizeAndPlace) {
    struct Place {
        char const* what;
        double scale;
        SrvVec shift;
        double turn; // degrees about the vertical
    } const places[] = {
        {"1 m at the origin", 1, {0, 0, 0}, 0},
        {"1e-5 m at the origin", 1e-5, {0, 0, 0}, 0},
        {"5 mm moved", 0.005, {1e4, 0, 1e4}, 0},
        {"500 m turned", 500, {0, 0, 0}, 30},
        {"1e-5 m turned", 1e-5, {0, 0, 0}, 30},
        {"5 mm moved and turned", 0.005, {1e4, 0, -1e4}, 30},
    };
    struct Mode {
        int choice;
        double gap;
        int faces;     // of the layer after the click
        double volume; // of the layer, in units of the box
        bool told;     // the empty intersection
    } const modes[] = {
        {0, 0, 10, 2, false},    {1, 0, 6, 1, false},    {2, 0, 12, 2, true},
        {0, 0.05, 12, 2, false}, {2, 0.05, 12, 2, true},
    };
    for (Place const& at : places)
        for (Mode const& m : modes) {
            SCOPED_TRACE(::testing::Message()
                         << at.what << ", mode " << m.choice << ", gap " << m.gap);
            double const c = std::cos(at.turn * M_PI / 180), s = std::sin(at.turn * M_PI / 180);
            auto place = [&](SrvVec const& p) {
                double const x = p[0] * at.scale, z = p[2] * at.scale;
                return SrvVec{at.shift[0] + c * x - s * z, p[1] * at.scale,
                              at.shift[2] + s * x + c * z};
            };
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            for (double dx : {0.0, 1.0 + m.gap}) {
                std::vector<SrvVec> pts;
                for (SrvVec const& p : c_srv_box_points)
                    pts.push_back(place({p[0] + dx, p[1], p[2]}));
                h.AddMesh(pts, c_srv_box_faces);
            }
            h.SelectAll();
            std::string const before = SimDumpText(h.Mesh(), h.Object());
            // The click lies on the outline of the second box only.
            SrvVec const click = place({1.5 + m.gap, 0, 0.1});
            char text[160];
            std::snprintf(text, sizeof text, "click top at %.17g 0 %.17g\n", click[0], click[2]);
            ASSERT_TRUE(
                h.Run("activate BoolTool\nset boolean " + std::to_string(m.choice) + "\n" + text));
            bool told = false;
            for (std::string const& r : h.host.Reports())
                told = told || r.find(c_bool_empty_int) != std::string::npos;
            EXPECT_EQ(told, m.told);
            EXPECT_EQ(h.host.Reports().size(), m.told ? 1u : 0u);
            // Moved back to the origin, so that the volume is summed over small coordinates.
            std::vector<SrvPolygon> faces = LegFaces(h);
            for (SrvPolygon& f : faces)
                for (SrvVec& p : f.corners)
                    for (int k = 0; k < 3; ++k) p[k] -= at.shift[k];
            EXPECT_EQ(static_cast<int>(faces.size()), m.faces);
            double const unit = at.scale * at.scale * at.scale;
            EXPECT_NEAR(LegVolume(faces) / unit, m.volume, 1e-6);
            if (m.told) {
                EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
            } else if (m.faces != 12) {
                EXPECT_TRUE(LegClosed(faces, 1e-7 * at.scale));
            }
        }
}
