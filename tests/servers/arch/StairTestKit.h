#pragma once

// What the stair server tests share: the step, stair and railing options stored before a tool
// is activated, the checks of the stairs they build in the host mesh (one point per place, the
// treads at whole step heights, a stair a falling step height turns down, the heights the
// options and the panel show after each build, the curved walls that "Geometry Type" NURBS
// keeps as surfaces), and the count of the layer reads a build makes.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "SimEdit.h"
#include "SimXPanel.h"

#include "base/BRay.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurFoot.h"
#include "host/LwElements.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Polys.h"
#include "objects/railing/RailingOpt.h"
#include "objects/stair/StepsOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/StairServerKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct StairSettings {
    int type = e_StepsBox;
    double stepDepth = 0.3;
    double stepHeight = 0.15;
    double thickness = 0.05;
    double stepOffset = 0.0; // "Step Depth Offset": how far each tread reaches over the next
    int platf = e_PlatfNone;
    int rail = e_StairRailNone;
    int beam = e_BeamNone;
    int beamCount = 1;
    int reduce = 0;
    int heightType = 1; // 3D
    double height = 1.0;
    int side = 0; // left
    double width = 1.0;
    int polygonsNurbs = 0;
    int sides = 8;     // the legacy count: the tools' curved sides and frozen NURBS faces
    int stepSides = 4; // the steps' own count: the stair objects' (the tools take the legacy one)
    int autoHeight = 0;
    int forceHeight = 0;
};

inline void StairSetInt(Tag* t, int v) {
    if (int* p = ServerTagInt(t)) *p = v;
}
inline void StairSetDbl(Tag* t, double v) {
    if (double* p = ServerTagDouble(t)) *p = v;
}
inline void StairSetBool(Tag* t, bool v) {
    Cell* c = t != nullptr ? t->GetM() : nullptr;
    if (c != nullptr && c->IsInherited(BoolCell::c_skey))
        static_cast<BoolCell*>(c)->ValM() = v;
    else
        StairSetInt(t, v ? 1 : 0);
}

// Stores the settings into the options files (the activation reads them).
inline void StairOptions(StairSettings const& s) {
    StairSetInt(StairStepsTag(StepsOpt::e_Type), s.type);
    StairSetDbl(StairStepsTag(StepsOpt::e_StepDepth), s.stepDepth);
    StairSetDbl(StairStepsTag(StepsOpt::e_StepHeight), s.stepHeight);
    StairSetDbl(StairStepsTag(StepsOpt::e_Thickness), s.thickness);
    StairSetDbl(StairStepsTag(StepsOpt::e_StepOffset), s.stepOffset);
    StairSetInt(StairStepsTag(StepsOpt::e_Platf), s.platf);
    StairSetInt(StairStepsTag(StepsOpt::e_Rail), s.rail);
    StairSetInt(StairStepsTag(StepsOpt::e_Beam), s.beam);
    StairSetInt(StairStepsTag(StepsOpt::e_BeamCount), s.beamCount);
    StairSetInt(StairStepsTag(StepsOpt::e_Reduce), s.reduce);
    StairSetInt(StairStepsTag(StepsOpt::e_SidesPerSeg), s.stepSides);
    StairSetInt(StairStairsTag(StairsOpt::e_Snap), 0);
    StairSetInt(StairStairsTag(StairsOpt::e_HeightType), s.heightType);
    StairSetDbl(StairStairsTag(StairsOpt::e_Height), s.height);
    StairSetInt(StairStairsTag(StairsOpt::e_ChainSide), s.side);
    StairSetDbl(StairStairsTag(StairsOpt::e_ChainWidth), s.width);
    StairSetBool(StairStairsTag(StairsOpt::e_AutoHeight), s.autoHeight != 0);
    StairSetBool(StairStairsTag(StairsOpt::e_ForceHeight), s.forceHeight != 0);
    StairSetInt(ServerOptTag(Opt::e_PolygonsNurbs), s.polygonsNurbs);
    if (OptLeg* leg = options.m_obj) leg->SetInt32(1400, s.sides);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

inline double StairOptDbl(Tag* t) {
    double const* v = ServerTagDouble(t);
    return v != nullptr ? *v : std::nan("");
}

// Whether no two points of the current object lie at one place (the step solids share theirs).
inline bool StairPointsShared(std::vector<SrvVec> const& pts) {
    std::set<std::array<long long, 3>> seen;
    for (SrvVec const& p : pts)
        if (!seen.insert(
                     {std::llround(p[0] * 1e7), std::llround(p[1] * 1e7), std::llround(p[2] * 1e7)})
                 .second)
            return false;
    return true;
}

// The distinct heights (y) of the points, rounded to 1e-7.
inline std::set<long long> StairLevels(std::vector<SrvVec> const& pts) {
    std::set<long long> out;
    for (SrvVec const& p : pts) out.insert(std::llround(p[1] * 1e7));
    return out;
}

// Whether every point lies at a whole number of step heights h above base.
inline bool StairOnSteps(std::vector<SrvVec> const& pts, double base, double h) {
    for (SrvVec const& p : pts) {
        double const k = (p[1] - base) / h;
        if (std::fabs(k - std::round(k)) > 1e-6) return false;
    }
    return true;
}

// Whether a face's outline crosses itself (a bow-tie, a folded tread), seen along its facing:
// two of its edges that do not meet at a corner cross, to the rounding of the face's size.
inline bool StairFaceCrosses(SrvPolygon const& f) {
    std::vector<SrvVec> const& c = f.corners;
    std::size_t const k = c.size();
    SrvVec const n = SrvNewell(c);
    if (k < 4 || (n[0] == 0 && n[1] == 0 && n[2] == 0)) return false;
    int const drop = std::fabs(n[0]) >= std::fabs(n[1]) && std::fabs(n[0]) >= std::fabs(n[2]) ? 0
                     : std::fabs(n[1]) >= std::fabs(n[2])                                     ? 1
                                                                                              : 2;
    int const u = (drop + 1) % 3, v = (drop + 2) % 3;
    ArchBox const b = ArchBounds(c);
    double const size = std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
    double const tol = 1e-9 * size * size;
    auto side = [&](SrvVec const& a, SrvVec const& e, SrvVec const& p) {
        double const d = (e[u] - a[u]) * (p[v] - a[v]) - (e[v] - a[v]) * (p[u] - a[u]);
        return d > tol ? 1 : d < -tol ? -1 : 0;
    };
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = i + 2; j < k; ++j) {
            if (i == 0 && j == k - 1) continue;
            SrvVec const &a = c[i], &e = c[i + 1], &p = c[j], &q = c[(j + 1) % k];
            if (side(a, e, p) * side(a, e, q) < 0 && side(p, q, a) * side(p, q, e) < 0) return true;
        }
    return false;
}

// The layer reads (point scans) the host saw since the log was last cleared.
inline std::size_t StairReads(ServerHost& h) {
    return h.host.Log().Matching("pointScan").size();
}

// A step height typed negative after the stair was drawn turns it downwards on the build the
// value causes: its top tread on the work plane (y = 0), its foot a whole number of rises below
// it, every point on a rise. Typing the same again builds the same stair, and the height written
// back is the foot's.
inline void StairExpectTurnedDown(ServerHost& h) {
    ASSERT_TRUE(h.Run("set \"Step Height\" -0.15\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    std::vector<SrvVec> const pts = h.Points();
    EXPECT_TRUE(StairPointsShared(pts));
    EXPECT_TRUE(StairOnSteps(pts, 0.0, 0.15));
    ArchBox const b = ArchBounds(pts);
    EXPECT_NEAR(b.hi[1], 0.0, 1e-9);
    // Box steps: a level at the foot and one at every rise.
    std::size_t const levels = StairLevels(pts).size();
    ASSERT_GT(levels, 2u);
    EXPECT_NEAR(b.lo[1], -0.15 * static_cast<double>(levels - 1), 1e-9);

    ASSERT_TRUE(h.Run("set \"Step Height\" -0.15\n"));
    EXPECT_NEAR(StairOptDbl(StairStairsTag(StairsOpt::e_Height)), b.lo[1], 1e-12);
    std::vector<SrvPolygon> const again = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(again.size(), faces.size());
    double moved = 0.0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        ASSERT_EQ(again[f].corners.size(), faces[f].corners.size());
        for (std::size_t c = 0; c < faces[f].corners.size(); ++c)
            moved = std::max(moved, SrvDist(again[f].corners[c], faces[f].corners[c]));
    }
    EXPECT_LT(moved, 1e-12);
}

// The length the shown panel's control of the label holds as the host last read it, which is
// what the user sees: the host reads a panel again only after a value it took or when the
// module asks it to. NaN without a shown panel, such a control or a length there.
inline double StairPanelShown(std::string const& label) {
    SimXPanels* panels = SimXPanels::Installed();
    SimXPanel* p = panels != nullptr ? panels->Shown() : nullptr;
    if (p == nullptr) return std::nan("");
    for (SimXControl const& c : p->Controls())
        if (c.label == label)
            if (double const* v = std::get_if<double>(&c.value)) return *v;
    return std::nan("");
}

// The stair a build just made shows in the options and the panel at once: its total height (the
// top tread over the work plane y = 0 for a stair that goes up, the foot under it for one that
// goes down) in the options' "Height" when the tool's height is theirs (withOption), and in the
// panel's height control (heightLabel); the options' step height, on which every corner lies, in
// the panel's "Step Height".
inline void StairExpectBuiltShown(ServerHost& h, std::string const& heightLabel, bool withOption) {
    std::vector<SrvVec> corners;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        corners.insert(corners.end(), f.corners.begin(), f.corners.end());
    ASSERT_FALSE(corners.empty());
    ArchBox const b = ArchBounds(corners);
    double const height = b.hi[1] > 1e-9 ? b.hi[1] : b.lo[1];
    double const step = StairOptDbl(StairStepsTag(StepsOpt::e_StepHeight));
    EXPECT_TRUE(StairOnSteps(corners, 0.0, std::fabs(step)));
    if (withOption) {
        EXPECT_NEAR(StairOptDbl(StairStairsTag(StairsOpt::e_Height)), height, 1e-9);
    }
    EXPECT_NEAR(StairPanelShown(heightLabel), height, 1e-9);
    EXPECT_NEAR(StairPanelShown("Step Height"), step, 1e-12);
}

// Each build of a drawn box stair is shown as it is built, not from the next build on: the
// stair as drawn, after a typed step height (a taller stair), after a falling one (a stair
// going down), and after a typed height, which the steps share (another step height). The
// tools' "Height" is the options' "Height".
inline void StairExpectEachBuildShown(ServerHost& h) {
    {
        SCOPED_TRACE("drawn");
        StairExpectBuiltShown(h, "Height", true);
    }
    struct Typed {
        char const* what;
        char const* step;
    } const typed[] = {{"a taller step", "set \"Step Height\" 0.2\n"},
                       {"a falling step", "set \"Step Height\" -0.15\n"},
                       {"a typed height", "set \"Height\" 2.4\n"}};
    for (Typed const& t : typed) {
        SCOPED_TRACE(t.what);
        double const before = StairOptDbl(StairStairsTag(StairsOpt::e_Height));
        ASSERT_TRUE(h.Run(t.step));
        // Every step changes the stair's height.
        EXPECT_GT(std::fabs(StairOptDbl(StairStairsTag(StairsOpt::e_Height)) - before), 0.1);
        StairExpectBuiltShown(h, "Height", true);
    }
    EXPECT_NEAR(StairPanelShown("Height"), 2.4, 1e-9);
}

// ---- Curved walls kept as surfaces (y up, the stair's axis on the y axis)
// -------------------------

inline double StairRadius(SrvVec const& p) {
    return std::hypot(p[0], p[2]);
}

// The faces of a polygon build that stand on one cylinder about the y axis facing one way: its
// radius (the middle of the corners' distances from the axis), whether they face away from the
// axis (+1) or towards it (-1), the heights they cover and their area.
struct StairCylinder {
    double r = 0;
    int facing = 0;
    double lo = 1e300, hi = -1e300, area = 0;
    double rLo = 1e300, rHi = 0;
    std::vector<SrvPolygon> faces;
};

// A polygon build's faces on cylinders (upright, every corner at one distance from the axis
// within 1 %, in more than one place), by cylinder (radii within 5 % taken as one) and facing,
// ascending by radius; and its other faces.
struct StairSplit {
    std::vector<StairCylinder> cylinders;
    std::vector<SrvPolygon> others;
};

inline StairSplit StairSplitCylinders(std::vector<SrvPolygon> const& faces) {
    StairSplit out;
    for (SrvPolygon const& f : faces) {
        SrvVec const n = ArchNormal(f);
        double const len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        double lo = 1e300, hi = 0;
        SrvVec mid{0, 0, 0};
        std::set<std::array<long long, 2>> plan;
        for (SrvVec const& c : f.corners) {
            lo = std::min(lo, StairRadius(c));
            hi = std::max(hi, StairRadius(c));
            plan.insert({std::llround(c[0] * 1e7), std::llround(c[2] * 1e7)});
            for (int k = 0; k < 3; ++k) mid[k] += c[k] / double(f.corners.size());
        }
        if (!(len > 0) || std::fabs(n[1]) > 1e-9 * len || plan.size() < 2 || hi - lo > 1e-2 * hi) {
            out.others.push_back(f);
            continue;
        }
        double const r = (lo + hi) / 2;
        int const facing = n[0] * mid[0] + n[2] * mid[2] > 0 ? 1 : -1;
        auto it = std::find_if(
            out.cylinders.begin(), out.cylinders.end(), [r, facing](StairCylinder const& c) {
                return c.facing == facing && std::fabs((c.rLo + c.rHi) / 2 - r) < 0.05 * r;
            });
        if (it == out.cylinders.end()) {
            StairCylinder fresh;
            fresh.facing = facing;
            it = out.cylinders.insert(out.cylinders.end(), fresh);
        }
        for (SrvVec const& c : f.corners) {
            it->lo = std::min(it->lo, c[1]);
            it->hi = std::max(it->hi, c[1]);
            it->rLo = std::min(it->rLo, StairRadius(c));
            it->rHi = std::max(it->rHi, StairRadius(c));
        }
        it->area += len / 2;
        it->faces.push_back(f);
    }
    for (StairCylinder& c : out.cylinders) c.r = (c.rLo + c.rHi) / 2;
    std::sort(out.cylinders.begin(), out.cylinders.end(),
              [](StairCylinder const& a, StairCylinder const& b) { return a.r < b.r; });
    return out;
}

// The grid surfaces of the current layer as the module reads them back.
struct StairSurfaces {
    SimEdit edit;
    LwElements r;
    Polys ps{r};
    std::vector<NSurf const*> all;

    explicit StairSurfaces(ServerHost& h) : edit(h.Mesh()) {
        r.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        ps.AddFromElem(false, false, true, false, false);
        for (int s = 0; s < ps.m_surfs.Length(); ++s)
            if (auto const* n = dynamic_cast<NSurf const*>(ps.m_surfs[s])) all.push_back(n);
    }
};

// The same faces, corner for corner and on the same surface, in any order.
inline bool StairSameFaces(std::vector<SrvPolygon> a, std::vector<SrvPolygon> const& b) {
    if (a.size() != b.size()) return false;
    for (SrvPolygon const& f : b) {
        auto it = std::find_if(a.begin(), a.end(), [&f](SrvPolygon const& g) {
            if (g.surface != f.surface || g.corners.size() != f.corners.size()) return false;
            for (std::size_t c = 0; c < f.corners.size(); ++c)
                if (SrvDist(g.corners[c], f.corners[c]) > 1e-12) return false;
            return true;
        });
        if (it == a.end()) return false;
        a.erase(it);
    }
    return true;
}

// The surface's points on a grid over its valid ranges: a direction of degree 1 by its ends
// only, which is all of it along a ruled line, any other one finer than the faces' samples.
inline std::vector<std::vector<std::pair<SrvVec, SrvVec>>> StairSurfaceGrid(NSurf const& s) {
    NurbsSurface<double> const& n = s.Nurbs();
    int const nu = n.DegU() <= 1 ? n.CountU() - 1 : 32 * n.CountU();
    int const nv = n.DegV() <= 1 ? n.CountV() - 1 : 32 * n.CountV();
    double const u0 = n.m_knot_u.StartT(), u1 = n.m_knot_u.EndT();
    double const v0 = n.m_knot_v.StartT(), v1 = n.m_knot_v.EndT();
    std::vector<std::vector<std::pair<SrvVec, SrvVec>>> out(
        nu + 1, std::vector<std::pair<SrvVec, SrvVec>>(nv + 1));
    for (int i = 0; i <= nu; ++i)
        for (int j = 0; j <= nv; ++j) {
            double const u = u0 + (u1 - u0) * i / nu, v = v0 + (v1 - v0) * j / nv;
            Vec3<double> p;
            n.CalcPnt(p, u, v);
            BRay<double> ray;
            n.CalcRayNorm(ray, u, v);
            out[i][j] = {{p.x, p.y, p.z}, {ray.direction.x, ray.direction.y, ray.direction.z}};
        }
    return out;
}

// What a stair built as `polygons` (its faces with "Geometry Type" polygons) has become in h
// after the same build with "Geometry Type" NURBS: its faces on cylinders about the y axis are
// NURBS surfaces on the faces' surface, none of them a face any more; each surface lies on one
// of those cylinders (within `radial` of its radius, the stair's own curves being cubics close
// to circles), facing as its faces did, over the heights they covered; the surfaces of each are
// of the faces' area
// (which the chords of their samples make a little smaller) and pass through every corner of
// them. Every other face is as it was, and every point is used, once. The cylinders of the
// faces.
inline std::vector<StairCylinder>
StairExpectCurvedWallSurfaces(ServerHost& h, std::vector<SrvPolygon> const& polygons,
                              double radial) {
    StairSplit const split = StairSplitCylinders(polygons);
    std::vector<StairCylinder> const& cyls = split.cylinders;
    EXPECT_FALSE(cyls.empty());
    EXPECT_TRUE(StairSameFaces(h.Polygons(VH_TYPE_FACE), split.others));
    EXPECT_TRUE(StairSplitCylinders(h.Polygons(VH_TYPE_FACE)).cylinders.empty());
    StairSurfaces const read(h);
    std::vector<SrvPolygon> const written = h.Polygons(VH_TYPE_WSUR);
    EXPECT_EQ(read.all.size(), written.size());
    EXPECT_FALSE(read.all.empty());
    // On the faces' surface.
    for (SrvPolygon const& w : written)
        EXPECT_EQ(w.surface, cyls.empty() ? "" : cyls[0].faces[0].surface);
    std::vector<double> area(cyls.size(), 0.0);
    for (NSurf const* s : read.all) {
        auto const grid = StairSurfaceGrid(*s);
        // The cylinder of the surface's first point, facing as its normal does there.
        auto const& [p0, n0] = grid[0][0];
        int const facing = n0[0] * p0[0] + n0[2] * p0[2] > 0 ? 1 : -1;
        int on = -1;
        for (int c = 0; c < int(cyls.size()); ++c)
            if (cyls[c].facing == facing && (on < 0 || std::fabs(StairRadius(p0) - cyls[c].r) <
                                                           std::fabs(StairRadius(p0) - cyls[on].r)))
                on = c;
        EXPECT_GE(on, 0);
        if (on < 0) continue;
        StairCylinder const& cyl = cyls[on];
        double off = 0, below = 0, above = 0, upright = 0, against = 0;
        for (auto const& row : grid)
            for (auto const& [p, nrm] : row) {
                off = std::max(off, std::fabs(StairRadius(p) - cyl.r));
                below = std::max(below, cyl.lo - p[1]);
                above = std::max(above, p[1] - cyl.hi);
                upright = std::max(upright, std::fabs(nrm[1]));
                against = std::max(against, -(nrm[0] * p[0] + nrm[2] * p[2]) * facing);
            }
        EXPECT_LT(off, radial * cyl.r);
        EXPECT_LT(below, 1e-9);
        EXPECT_LT(above, 1e-9);
        EXPECT_LT(upright, 1e-9);
        EXPECT_LE(against, 0.0);
        for (std::size_t i = 0; i + 1 < grid.size(); ++i)
            for (std::size_t j = 0; j + 1 < grid[i].size(); ++j) {
                SrvPolygon cell;
                cell.corners = {grid[i][j].first, grid[i + 1][j].first, grid[i + 1][j + 1].first,
                                grid[i][j + 1].first};
                SrvVec const m = ArchNormal(cell);
                area[on] += std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]) / 2;
            }
    }
    for (std::size_t c = 0; c < cyls.size(); ++c) {
        SCOPED_TRACE("radius " + std::to_string(cyls[c].r) + " facing " +
                     std::to_string(cyls[c].facing));
        EXPECT_GT(area[c], cyls[c].area * (1 - 1e-9));
        EXPECT_LT(area[c], cyls[c].area * (1 + 1e-2));
        // Every corner of the faces lies on a surface: the horizontal ray from the axis through
        // it meets one there.
        std::map<std::array<long long, 3>, SrvVec> corners;
        for (SrvPolygon const& f : cyls[c].faces)
            for (SrvVec const& p : f.corners)
                corners[{std::llround(p[0] * 1e7), std::llround(p[1] * 1e7),
                         std::llround(p[2] * 1e7)}] = p;
        double worst = 0;
        for (auto const& [key, p] : corners) {
            double const r = StairRadius(p);
            BRay<double> const ray(Vec3<double>(0, p[1], 0), Vec3<double>(p[0] / r, 0, p[2] / r));
            double nearest = 1e300;
            for (NSurf const* s : read.all) {
                BBox<double> const& box = s->Box();
                bool inside = true;
                for (int k = 0; k < 3; ++k)
                    inside = inside && p[k] > box.min[k] - 1e-6 && p[k] < box.max[k] + 1e-6;
                SurFoot<double, Vec3<double>> foot;
                if (inside && s->Nurbs().IterateRay(foot, ray, 1e-12))
                    nearest =
                        std::min(nearest, SrvDist({foot.m_pnt.x, foot.m_pnt.y, foot.m_pnt.z}, p));
            }
            worst = std::max(worst, nearest);
        }
        EXPECT_LT(worst, 1e-7);
    }
    EXPECT_TRUE(StairPointsShared(h.Points()));
    EXPECT_TRUE(h.FreePoints().empty());
    return cyls;
}
