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

// Two boxes that touch face to face, overlap by half or a tenth of their width, lie apart by a
// twentieth of their size, or a small one stands in the other's top face, at sizes from the
// least length the module takes to 500 m, at the origin, moved up to 1e5 m away (9.9e5 m, at
// the edge of the range, turned), turned 30 degrees about the vertical or about a skew axis, and
// both: each mode gives what it gives at the origin at that size, and there what it gives at
// 1 m. A union of touching boxes is one closed solid of both volumes, of boxes apart the two
// boxes; a subtraction leaves the other box less the overlap (with "keep cut object" the
// clicked box beside it); an intersection is the overlap, and one that leaves nothing is said
// and changes nothing. Moved back, the result has the origin's faces, and its volume and area
// within 1e-6 of the origin's, relative to those of the boxes as they were placed (a box 1e-5 m
// wide at 1e5 m is itself rounded by a millionth of its size), or within what the rounding of
// the placed corners allows.
TEST(BoolServer, BoxesThatTouchOverlapOrLieApartCombineAlikeAtEverySizeAndPlace) {
    struct Placement {
        char const* what;
        SrvVec shift;
        SrvVec axis;            // of the turn
        double turn;            // degrees
        bool worldTurn = false; // about the origin after the move (else about the boxes first)
    } const placements[] = {
        {"at the origin", {0, 0, 0}, {0, 1, 0}, 0},
        {"moved (1e4, 0, 1e4)", {1e4, 0, 1e4}, {0, 1, 0}, 0},
        {"moved (1e5, 0, -1e5)", {1e5, 0, -1e5}, {0, 1, 0}, 0},
        {"turned about the vertical", {0, 0, 0}, {0, 1, 0}, 30},
        {"turned about (1, 2, 3)", {0, 0, 0}, {1, 2, 3}, 30},
        {"moved (1e4, 0, -1e4), turned about the vertical", {1e4, 0, -1e4}, {0, 1, 0}, 30},
        {"moved (1e4, 0, 1e4), turned about (1, 2, 3)", {1e4, 0, 1e4}, {1, 2, 3}, 30},
        {"moved (1e5, 0, -1e5), turned about (1, 2, 3)", {1e5, 0, -1e5}, {1, 2, 3}, 30},
        {"moved (9.9e5, 0, -9.9e5), turned about (1, 2, 3)", {9.9e5, 0, -9.9e5}, {1, 2, 3}, 30},
        {"moved (1e5, 0, -1e5), then turned about (1, 2, 3) through the origin",
         {1e5, 0, -1e5},
         {1, 2, 3},
         30,
         true},
    };
    double const sizes[] = {1e-5, 5e-3, 1, 500};
    struct Mode {
        char const* what;
        int choice;
        int keep;      // "keep cut object"
        SrvVec at;     // the second box's bottom centre, in units of the first
        double side;   // of the second box, in units of the first
        int faces;     // of the layer after the click, at the origin at 1 m
        double volume; // of the layer, in units of the box
        bool told;     // the empty intersection
        bool closed;   // the faces close one solid or solids apart
        double within; // relative, of volume and area against the origin's
    } const modes[] = {
        {"touching, add", 0, 0, {1, 0, 0}, 1, 10, 2, false, true, 1e-6},
        {"touching, sub", 1, 0, {1, 0, 0}, 1, 6, 1, false, true, 1e-6},
        {"touching, sub keeping", 1, 1, {1, 0, 0}, 1, 12, 2, false, false, 1e-6},
        {"touching, int", 2, 0, {1, 0, 0}, 1, 12, 2, true, false, 1e-6},
        {"overlapping, add", 0, 0, {0.5, 0, 0}, 1, 14, 1.5, false, true, 1e-6},
        {"overlapping, sub", 1, 0, {0.5, 0, 0}, 1, 6, 0.5, false, true, 1e-6},
        {"overlapping, sub keeping", 1, 1, {0.5, 0, 0}, 1, 12, 1.5, false, false, 1e-6},
        {"overlapping, int", 2, 0, {0.5, 0, 0}, 1, 6, 0.5, false, true, 1e-6},
        {"overlapping a tenth, add", 0, 0, {0.9, 0, 0}, 1, 14, 1.9, false, true, 1e-6},
        {"overlapping a tenth, sub", 1, 0, {0.9, 0, 0}, 1, 6, 0.9, false, true, 1e-6},
        {"overlapping a tenth, sub keeping", 1, 1, {0.9, 0, 0}, 1, 12, 1.9, false, false, 1e-6},
        // The overlap is 1e-6 m thick at the least size: moved to 1e5 m, where a coordinate is
        // rounded to 1.5e-11 m, its two faces lie up to 1.5e-5 of its thickness off before any
        // boolean. The other rows lie within 1e-6.
        {"overlapping a tenth, int", 2, 0, {0.9, 0, 0}, 1, 6, 0.1, false, true, 2e-5},
        {"apart, add", 0, 0, {1.05, 0, 0}, 1, 12, 2, false, true, 1e-6},
        {"apart, int", 2, 0, {1.05, 0, 0}, 1, 12, 2, true, true, 1e-6},
        // A box 0.4 wide standing in the middle of the other's top face and out of it by 0.1:
        // the top face is cut round a hole.
        {"peg, add", 0, 0, {0, 0.7, 0}, 0.4, 11, 1.016, false, true, 1e-6},
        {"peg, sub", 1, 0, {0, 0.7, 0}, 0.4, 11, 0.952, false, true, 1e-6},
        {"peg, sub keeping", 1, 1, {0, 0.7, 0}, 0.4, 17, 1.016, false, false, 1e-6},
        // The part of the peg inside is 3e-6 m by 4e-6 m at the least size: at 1e5 m its sides
        // are rounded by up to 5e-6 of themselves.
        {"peg, int", 2, 0, {0, 0.7, 0}, 0.4, 6, 0.048, false, true, 2e-5},
    };
    // The faces' total area.
    auto area = [](std::vector<SrvPolygon> const& faces) {
        double a = 0;
        for (SrvPolygon const& f : faces) a += LegArea(f);
        return a;
    };
    // The faces' total edge length.
    auto edges = [](std::vector<SrvPolygon> const& faces) {
        double l = 0;
        for (SrvPolygon const& f : faces)
            for (std::size_t i = 0; i < f.corners.size(); ++i)
                l += SrvDist(f.corners[i], f.corners[(i + 1) % f.corners.size()]);
        return l;
    };
    // How far the corners of the faces lie at most from the planes through their centres.
    auto bend = [](std::vector<SrvPolygon> const& faces) {
        double most = 0;
        for (SrvPolygon const& f : faces) {
            SrvVec const n = SrvNewell(f.corners);
            double const nl = std::hypot(n[0], n[1], n[2]);
            SrvVec o{0, 0, 0};
            for (SrvVec const& p : f.corners)
                for (int k = 0; k < 3; ++k) o[k] += p[k] / double(f.corners.size());
            for (SrvVec const& p : f.corners)
                most = std::max(most, std::abs((p[0] - o[0]) * n[0] + (p[1] - o[1]) * n[1] +
                                               (p[2] - o[2]) * n[2]) /
                                          nl);
        }
        return most;
    };
    for (double const size : sizes)
        for (Mode const& m : modes) {
            int refFaces = 0;
            double refVolume = 0, refArea = 0; // at the origin, of the result over the input's
            for (Placement const& at : placements) {
                SCOPED_TRACE(::testing::Message() << size << " m " << at.what << ", " << m.what);
                // The turn about the unit axis (Rodrigues).
                double const len = std::hypot(at.axis[0], at.axis[1], at.axis[2]);
                SrvVec const u{at.axis[0] / len, at.axis[1] / len, at.axis[2] / len};
                double const c = std::cos(at.turn * M_PI / 180), s = std::sin(at.turn * M_PI / 180);
                auto turn = [&](SrvVec const& q) {
                    double const d = u[0] * q[0] + u[1] * q[1] + u[2] * q[2];
                    SrvVec const x{u[1] * q[2] - u[2] * q[1], u[2] * q[0] - u[0] * q[2],
                                   u[0] * q[1] - u[1] * q[0]};
                    SrvVec r;
                    for (int k = 0; k < 3; ++k) r[k] = q[k] * c + x[k] * s + u[k] * d * (1 - c);
                    return r;
                };
                auto place = [&](SrvVec const& p) {
                    SrvVec const q{p[0] * size, p[1] * size, p[2] * size};
                    if (at.worldTurn)
                        return turn({at.shift[0] + q[0], at.shift[1] + q[1], at.shift[2] + q[2]});
                    SrvVec const r = turn(q);
                    return SrvVec{at.shift[0] + r[0], at.shift[1] + r[1], at.shift[2] + r[2]};
                };
                // Where the boxes' frame lies.
                SrvVec const offset = at.worldTurn ? turn(at.shift) : at.shift;
                auto back = [&](std::vector<SrvPolygon> faces) {
                    for (SrvPolygon& f : faces)
                        for (SrvVec& p : f.corners)
                            for (int k = 0; k < 3; ++k) p[k] -= offset[k];
                    return faces;
                };
                ServerHost h;
                ASSERT_TRUE(h.Run("new\nlayers 1\n"));
                // The views zoomed onto the boxes, as a user would to click one of them.
                for (SimView& v : h.host.Views().All()) {
                    if (v.IsPerspective()) continue;
                    v.SetCenter({offset[0], offset[1], offset[2]});
                    v.SetPixelSize(SimView::c_defaultPixelSize * size);
                    v.SetGridStep(SimView::c_defaultGridStep * size);
                }
                auto addBox = [&](SrvVec const& at, double side) {
                    std::vector<SrvVec> pts;
                    for (SrvVec const& p : c_srv_box_points)
                        pts.push_back(
                            place({at[0] + p[0] * side, at[1] + p[1] * side, at[2] + p[2] * side}));
                    h.AddMesh(pts, c_srv_box_faces);
                };
                addBox({0, 0, 0}, 1);
                addBox(m.at, m.side);
                h.SelectAll();
                std::string const before = SimDumpText(h.Mesh(), h.Object());
                std::vector<SrvPolygon> const input = back(LegFaces(h));
                double const inVolume = LegVolume(input), inArea = area(input);
                // Turned far from the origin, each corner is rounded on its own, and the faces
                // are flat only to this: a face cut by them may lie off by as much.
                double const bent = bend(input);
                // The click lies on the outline of the second box only.
                SrvVec const click = place({m.at[0] + m.side / 2, m.at[1], m.at[2] + 0.1 * m.side});
                char text[160];
                std::snprintf(text, sizeof text, "click top at %.17g 0 %.17g\n", click[0],
                              click[2]);
                ASSERT_TRUE(h.Run("activate BoolTool\nset boolean " + std::to_string(m.choice) +
                                  "\nset \"keep cut object\" " + std::to_string(m.keep) + "\n" +
                                  text));
                bool told = false;
                for (std::string const& r : h.host.Reports())
                    told = told || r.find(c_bool_empty_int) != std::string::npos;
                EXPECT_EQ(told, m.told);
                EXPECT_EQ(h.host.Reports().size(), m.told ? 1u : 0u);
                // Moved back to the origin, so that volume and area are summed over small
                // coordinates.
                std::vector<SrvPolygon> const faces = back(LegFaces(h));
                int const n = static_cast<int>(faces.size());
                double const volume = LegVolume(faces) / inVolume, a = area(faces) / inArea;
                if (&at == &placements[0]) {
                    refFaces = n;
                    refVolume = volume;
                    refArea = a;
                    EXPECT_EQ(n, m.faces);
                    EXPECT_NEAR(volume, m.volume / (1 + m.side * m.side * m.side), 1e-6);
                } else {
                    EXPECT_EQ(n, refFaces);
                    double const rounding = 2 * bent;
                    EXPECT_NEAR(volume, refVolume,
                                std::max(m.within * refVolume, rounding * area(faces) / inVolume));
                    EXPECT_NEAR(a, refArea,
                                std::max(m.within * refArea, rounding * edges(faces) / inArea));
                }
                if (m.told) {
                    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
                }
                if (m.closed) {
                    EXPECT_TRUE(LegClosed(faces, 1e-4 * size));
                }
            }
        }
}

// Two small boxes that touch or overlap, selected together with a box 500 m wide 2 km away:
// each mode gives for the small ones what it gives without the large one, whose faces stay as
// they were. The tolerance is that of the volumes the clicked one meets, not of the selection.
TEST(BoolServer, SmallBoxesCombineAsAloneBesideALargeOne) {
    struct Mode {
        int choice;
        double at; // of the second box along x, in units of the box
    } const modes[] = {{0, 1}, {1, 1}, {0, 0.5}, {1, 0.5}, {2, 0.5}};
    for (double const size : {1e-5, 5e-3})
        for (Mode const& m : modes)
            for (bool const large : {false, true}) {
                SCOPED_TRACE(::testing::Message() << size << " m, mode " << m.choice << " at "
                                                  << m.at << (large ? ", beside" : ", alone"));
                ServerHost h;
                ASSERT_TRUE(h.Run("new\nlayers 1\n"));
                for (SimView& v : h.host.Views().All()) {
                    if (v.IsPerspective()) continue;
                    v.SetPixelSize(SimView::c_defaultPixelSize * size);
                    v.SetGridStep(SimView::c_defaultGridStep * size);
                }
                auto addBox = [&](double x, double z, double side) {
                    std::vector<SrvVec> pts;
                    for (SrvVec const& p : c_srv_box_points)
                        pts.push_back({x + p[0] * side, p[1] * side, z + p[2] * side});
                    h.AddMesh(pts, c_srv_box_faces);
                };
                addBox(0, 0, size);
                addBox(m.at * size, 0, size);
                if (large) addBox(2000, 2000, 500);
                h.SelectAll();
                char text[160];
                std::snprintf(text, sizeof text, "click top at %.17g 0 %.17g\n",
                              (m.at + 0.5) * size, 0.1 * size);
                ASSERT_TRUE(h.Run("activate BoolTool\nset boolean " + std::to_string(m.choice) +
                                  "\n" + text));
                EXPECT_TRUE(h.host.Reports().empty());
                std::vector<SrvPolygon> small, big;
                for (SrvPolygon const& f : LegFaces(h))
                    (f.corners[0][0] > 1000 ? big : small).push_back(f);
                EXPECT_EQ(big.size(), large ? 6u : 0u);
                if (large) {
                    EXPECT_TRUE(LegClosed(big, 1e-6));
                    EXPECT_NEAR(LegVolume(big), 500.0 * 500 * 500, 1e-3);
                }
                double const want = m.choice == 0 ? 1 + m.at : m.choice == 1 ? m.at : 1 - m.at;
                EXPECT_TRUE(LegClosed(small, 1e-4 * size));
                EXPECT_NEAR(LegVolume(small) / (size * size * size), want, 1e-6);
                int const faces = m.choice == 0 ? (m.at == 1 ? 10 : 14) : 6;
                EXPECT_EQ(static_cast<int>(small.size()), faces);
            }
}
