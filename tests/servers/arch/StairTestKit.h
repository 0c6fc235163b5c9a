#pragma once

// What the stair server tests share: the step, stair and railing options stored before a tool
// is activated, the checks of the stairs they build in the host mesh (one point per place, the
// treads at whole step heights, a stair a falling step height turns down, the heights the
// options and the panel show after each build), and the count of the layer reads a build makes.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "SimXPanel.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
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
