#include "servers/legacy/RoadLinesServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwViewport.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "snap/CSnap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

ServerToolFuncs s_road_lines_funcs{{&DoneRoadLines, &DrawRoadLines, &HelpRoadLines, &DirtyRoadLines,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, &PanelRoadLines},
                                   &TestRoadLines,
                                   &BuildRoadLines,
                                   &EndRoadLines};

constexpr auto& RoadData = ServerCalls<st_RoadLinesData>::Data;

// The polygons of the primary layer now, those this build wrote among them.
int RoadPolygonCount(st_MeshEditOp* op) {
    return op->countPolygons != nullptr
               ? op->countPolygons(op->editState, VH_LAYERS_PRIMARY, VH_COUNT_ALL)
               : 0;
}

// The controls that set how wide the lines are, how long the used lines' marks and spaces are
// (a solid line has none), and for a double line how far apart the two lie.
std::string RoadLinesMarkControls(OptLeg const& leg) {
    bool const dbl = leg.Int32(LegacyLeg::c_road_mode) != 0;
    bool used[4] = {false, false, false, false};
    used[std::clamp(leg.Int32(LegacyLeg::c_road_line1), 0, 3)] = true;
    if (dbl) used[std::clamp(leg.Int32(LegacyLeg::c_road_line2), 0, 3)] = true;
    std::vector<char const*> names;
    auto add = [&](char const* n) {
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    add("Width");
    if (used[1] || used[3]) add("Length");
    if (used[1]) add("Dash Space");
    if (used[2]) add("DotSpace");
    if (used[3]) add("Dash-Dot Space");
    if (dbl) add("Lines Space");
    std::string out;
    for (std::size_t k = 0; k < names.size(); ++k)
        out += std::string(k == 0                  ? ""
                           : k + 1 == names.size() ? " and "
                                                   : ", ") +
               "\"" + names[k] + "\"";
    return out;
}

// Says that no selected curve got a road line, once until a build paints one again.
void RoadLinesNothing(st_RoadLinesData& d, OptLeg const& leg) {
    if (d.told != 0) return;
    d.told = 1;
    std::string const controls = RoadLinesMarkControls(leg);
    std::string const text =
        "No road line fits on the selected curves: each is shorter than one mark with its space, "
        "or the lines lie too close for the view; nothing is painted and the curves are kept "
        "(see " +
        controls + ").";
    ServerErrorMessage(text.c_str());
}

// The paint width, the starting "Width", for which the threshold of an event with no view is
// the length it names.
constexpr double c_road_reach_width = 0.13;

// The threshold the marks are grouped, outlined and joined by. A view's threshold follows its
// zoom and is taken as it is. With no view (a build from a panel change alone) the event's
// threshold is a fixed length, which would outline paint of millimetres in a few coarse
// pieces (and round a dash-dot's dash off its curve) and paint of hundreds of metres in many
// more: it is taken for paint of the starting width and scaled with the width painted.
double RoadLinesTol(double width) {
    LwEvent const* ev = ServerEvent();
    double const thresh = ServerViewThresh();
    if (ev != nullptr && ev->VptC() != nullptr) return thresh;
    return width > 0.0 && std::isfinite(width) ? thresh * (width / c_road_reach_width) : thresh;
}

} // namespace

int Activate_w_RoadLines(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_RoadLinesData> d(version, global, local, s_road_lines_funcs);
    if (!d) return d.result;
    LegacyMakePickShape(d->primary, d->snap);
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void DoneRoadLines(void* inst) {
    ServerDone<st_RoadLinesData>(inst, &st_RoadLinesData::snap, &st_RoadLinesData::primary);
}

void DrawRoadLines(void* inst, st_LWWireDrawAccess* access) {
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    setSketchSurfacesColor();
    RoadData(inst).codes.dirty = 0;
}

char const* BuildRoadLines(void* inst, st_MeshEditOp* op) {
    st_RoadLinesData& d = RoadData(inst);
    OptLeg const* leg = options.m_obj;
    if (op == nullptr || op->editState == nullptr || leg == nullptr) return ServerBuildEnd(d.codes);
    if (d.primary->CheckDirty(op)) {
        d.primary->AddLwMesh(LwElements::c_selSelected, VH_TYPE_CUR2, VH_LAYERS_PRIMARY, op);
        d.snap->AllocObjectTopo(false);
    } else {
        d.primary->m_op = op;
    }
    d.built = 1;
    Curs& curs = d.snap->m_curs;
    if (curs.CurCount() == 0 || d.idle != 0) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin();
    int const* sketch = ServerTagInt(ServerOptTag(Opt::e_SketchColor));
    e_PAxis const axis = e_PAxis(curs.CheckAxis());
    // Each curve on its own, so that one that gets no piece is kept.
    bool painted = false;
    for (int c = 0; c < curs.CurCount(); ++c) {
        Cur* cur = curs.m_curs[c];
        if (cur == nullptr) continue;
        if (sketch != nullptr) cur->m_sketch = *sketch;
        Curs one;
        one.AddCurEx(one.m_pnts, *cur, 1);
        int const before = RoadPolygonCount(op);
        d.snap->buildRoadLines(
            one, leg->Int32(LegacyLeg::c_road_mode), leg->Double(LegacyLeg::c_offset_tol),
            leg->Double(LegacyLeg::c_road_space), leg->Int32(LegacyLeg::c_road_line1),
            leg->Int32(LegacyLeg::c_road_line2), leg->Double(LegacyLeg::c_road_width),
            leg->Double(LegacyLeg::c_road_length), leg->Double(LegacyLeg::c_road_dash),
            leg->Double(LegacyLeg::c_road_dot), leg->Double(LegacyLeg::c_road_dash_dot), axis,
            RoadLinesTol(leg->Double(LegacyLeg::c_road_width)));
        if (RoadPolygonCount(op) <= before) continue;
        painted = true;
        if (cur->m_srcElem >= 0) d.primary->Remove(cur->m_srcElem);
    }
    if (painted)
        d.told = 0;
    else
        RoadLinesNothing(d, *leg);
    return ServerBuildEnd(d.codes);
}

void EndRoadLines(void* inst, int /*keep*/) {
    st_RoadLinesData& d = RoadData(inst);
    // The working object is the snapping engine over the model: only its geometry goes.
    ServerEndReset(nullptr, d.snap, nullptr, d.primary, nullptr, d.codes, ServerEndSnap::Geometry);
    d.built = 0;
    d.idle = 1;
    d.told = 0;
}
