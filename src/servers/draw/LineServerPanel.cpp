#include "servers/draw/LineServer.h"

#include "cell/Tag.h"
#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "tool/construct/NetTool.h"

// The panel function table of the line tool's panel.
st_XPanelFuncs* xpanfLine = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_line_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlBoolGeometry, "Boolean Geometry", "iChoice"},
    {e_CtlBoolMode, "Boolean Mode", "iChoice"},
    {e_LineCtlPolygon, "Polygon", "iBoolean"},
    {e_LineCtlMode, "Mode", "iChoice"},
    {e_LineCtlSmoothEnds, "Smooth Ends", "iBoolean"},
    {e_CtlFreezeErr, "max freeze error", "distance"},
    {e_LineCtlDegree, "max curve degree", "integer"},
    {e_CtlChainLocked, "Locked", "iBoolean"},
    {e_CtlChainAutoLock, "Auto Lock", "iBoolean"},
    {e_CtlChainClose, "Close", "vButton"},
    {e_CtlChainDelete, "Delete", "vButton"},
    {e_CtlChainIndex, "Point Index", "integer"},
    {e_CtlChainPos, "Position", "distance3"},
    {e_CtlChainWeight, "Weight", "float"},
    {e_CtlChainDist, "Distance", "distance"},
    {e_CtlChainAngle, "Angle", "angle"},
    {e_LineCtlShowId, "Show Point Index", "iBoolean"},
    {e_LineCtlShowDist, "Show Distance", "iBoolean"},
    {e_LineCtlShowAng, "Show Angle", "iBoolean"},
    {e_LineCtlShowWi, "Show Weight", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_line_geometry_names[] = {"curves", "polygons", nullptr};
char const* const c_line_bool_names[] = {"off", "add", "sub", "int", "cut", nullptr};
char const* const c_line_type_names[] = {"Line", "Curve", "Spline", nullptr};
constexpr int c_line_type_count = 3;
// The largest and smallest curve degree a user may choose.
constexpr int c_line_degree_min = 2;
constexpr int c_line_degree_max = 3;

// A copy of "LineType" that the "Mode" control shows.
int s_line_mode = 0;

void* const c_line_hints[] = {ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_CtlSketchColor),
                              ServerHintPtr(c_server_sketch_color_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_CtlBoolGeometry),
                              ServerHintPtr(c_line_geometry_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_CtlBoolMode),
                              ServerHintPtr(c_line_bool_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_LineCtlMode),
                              ServerHintPtr(c_line_type_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_BUTTON),
                              ServerHintWord(e_CtlChainClose),
                              ServerHintFunc(&BtnLineCloseClickFunc),
                              ServerHintWord(VH_XPHINT_BUTTON),
                              ServerHintWord(e_CtlChainDelete),
                              ServerHintFunc(&BtnLineUndoClickFunc),
                              ServerHintWord(VH_XPHINT_GROUP_END),
                              ServerHintWord(e_LineCtlPolygon),
                              ServerHintWord(e_LineCtlDegree),
                              ServerHintWord(e_CtlChainDelete),
                              ServerHintWord(e_CtlChainWeight),
                              ServerHintWord(e_CtlChainAngle),
                              nullptr,
                              nullptr};

Tag* LineSetTag(int tag) {
    return ServerOptSetTag(Opt::e_Line, tag);
}
int LineTypeNow() {
    int const* v = ServerTagInt(LineSetTag(LineObjOpt::e_LineType));
    return v != nullptr ? *v : 0;
}

st_LineData* LineFromPanel(XPanelId panel) {
    return static_cast<st_LineData*>(ServerPanelInstance(xpanfLine, panel, e_CtlChainDelete));
}

} // namespace

void* PanelLine(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_line_ctl);
    ServerPanelDesc const desc{c_line_ctl, cdata.data(), &GetLine,
                               &SetLine,   c_line_hints, e_CtlChainDelete};
    return ServerPanel(xpanfLine, desc, inst);
}

void BtnLineCloseClickFunc(XPanelId panel, int /*controlId*/) {
    if (st_LineData* d = LineFromPanel(panel)) {
        d->tool->Close();
        d->codes.test = VH_TEST_REBUILD;
    }
}

void BtnLineUndoClickFunc(XPanelId panel, int /*controlId*/) {
    if (st_LineData* d = LineFromPanel(panel)) {
        d->tool->DeletePnt();
        d->codes.test = VH_TEST_REBUILD;
    }
}

void* GetLine(void* inst, unsigned long id) {
    auto* d = static_cast<st_LineData*>(inst);
    if (d == nullptr) return nullptr;
    int const lineType = LineTypeNow();
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlChainAutoLock:
        return ServerGetCommon(id);
    case e_CtlFreezeErr:
        // Curves become polygons only for a polygon boolean; the tolerance is shown for curves
        // and splines then.
        if (lineType == 0 || d->autobool.CurBoolean() == 0 || d->autobool.CurPolBoolean() == 0)
            return nullptr;
        return ServerGetCommon(id);
    case e_CtlBoolGeometry:
    case e_CtlBoolMode:
    case e_LineCtlPolygon:
        return d->autobool.PanelGet(*d->work, id);
    case e_LineCtlMode:
        s_line_mode = lineType;
        return &s_line_mode;
    case e_LineCtlSmoothEnds:
        if (lineType != NetTool::e_LineSpline || d->tool->IsLocked()) return nullptr;
        return ServerTagInt(LineSetTag(LineObjOpt::e_SmoothEnds));
    case e_LineCtlDegree:
        if (lineType != NetTool::e_LineCurve) return nullptr;
        return ServerTagInt(LineSetTag(LineObjOpt::e_Degree));
    case e_LineCtlShowId:
        return ServerTagInt(LineSetTag(LineObjOpt::e_ShowId));
    case e_LineCtlShowDist:
        return ServerTagInt(LineSetTag(LineObjOpt::e_ShowDist));
    case e_LineCtlShowAng:
        return ServerTagInt(LineSetTag(LineObjOpt::e_ShowAng));
    case e_LineCtlShowWi:
        if (lineType != NetTool::e_LineCurve) return nullptr;
        return ServerTagInt(LineSetTag(LineObjOpt::e_ShowWi));
    default:
        return ServerGetChain(*d->tool, id);
    }
}

namespace {

// Stores an integer option (nothing without the tag or a value).
void LineStoreInt(Tag* tag, void const* value) {
    if (int* v = ServerTagInt(tag); v != nullptr && value != nullptr)
        *v = *static_cast<int const*>(value);
}

} // namespace

int SetLine(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_LineData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlFreezeErr:
    case e_CtlChainAutoLock:
        ServerSetCommon(id, value);
        break;
    case e_CtlBoolGeometry:
    case e_CtlBoolMode:
    case e_LineCtlPolygon:
        d->autobool.PanelSet(id, value);
        break;
    case e_LineCtlMode: {
        int const type = ((in % c_line_type_count) + c_line_type_count) % c_line_type_count;
        if (Tag* t = LineSetTag(LineObjOpt::e_LineType))
            if (int* v = t->IntDirt()) *v = type;
        break;
    }
    case e_LineCtlSmoothEnds:
        LineStoreInt(LineSetTag(LineObjOpt::e_SmoothEnds), value);
        break;
    case e_LineCtlDegree: {
        int const degree = in < c_line_degree_min   ? c_line_degree_min
                           : in > c_line_degree_max ? c_line_degree_max
                                                    : in;
        LineStoreInt(LineSetTag(LineObjOpt::e_Degree), &degree);
        break;
    }
    case e_LineCtlShowId:
        LineStoreInt(LineSetTag(LineObjOpt::e_ShowId), value);
        break;
    case e_LineCtlShowDist:
        LineStoreInt(LineSetTag(LineObjOpt::e_ShowDist), value);
        break;
    case e_LineCtlShowAng:
        LineStoreInt(LineSetTag(LineObjOpt::e_ShowAng), value);
        break;
    case e_LineCtlShowWi:
        LineStoreInt(LineSetTag(LineObjOpt::e_ShowWi), value);
        break;
    default:
        if (!ServerSetChain(*d->tool, id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
