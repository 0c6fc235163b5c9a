#include "servers/draw/PipeServer.h"

#include "base/BuildBudget.h"
#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/BoolObj.h"
#include "objbase/GObj.h"
#include "objects/prim/PrimOpt.h"
#include "objects/prim/PrimPipe.h"
#include "objects/prim/_PrimObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "scene/HVal.h"
#include "scene/Ucs.h"
#include "scene/UcsBut.h"
#include "servers/frame/PrimServerKit.h"
#include "snap/CSnap.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <string>

namespace {

ServerToolFuncs s_pipe_tool{{&DonePipe, &DrawPipe, &HelpPipe, &DirtyPipe, &CountPipe, &HandlePipe,
                             nullptr, &AdjustPipe, &DownPipe, nullptr, nullptr, &EventPipe,
                             &PanelPipe},
                            &TestPipe,
                            &BuildPipe,
                            &EndPipe};

// The rail-mode buttons: row 2, bound to the "Pipe" set's "Mode".
struct PipeModeButton {
    int column;
    int value;
    char const* label;
};
constexpr PipeModeButton c_pipe_mode_buttons[] = {{1, 0, "Line"}, {2, 1, "Cur"}, {3, 2, "Rnd"}};
constexpr int c_pipe_mode_button_row = 2;

// What a chain point's value is for each rail mode ("Type", "Adjust", "Range" of ValType):
// nothing on a polyline; a weight on a curve and a corner radius on a rounded polyline, both
// changed by a drag with Shift and kept positive.
constexpr int c_pipe_val_type[3][3] = {{-1, -1, -1}, {0, 1, 1}, {1, 1, 1}};

constexpr auto& PipeData = ServerCalls<st_PipeData>::Data;

// The mitred sides of a pipe whose bends take more from a leg than it is long run backwards
// behind the leg's start: the pipe folds, or has faces of no area. Refused, as the road is.
constexpr char const* c_pipe_too_wide =
    "The pipe is wider than a bend of its rail allows (\"Width/Diameter\" must leave each side "
    "of the pipe some length along every segment): a side would turn back; nothing is built.";

int PipeOpt(int tag) {
    return ServerPrimOptInt(Opt::e_Pipe, tag);
}

} // namespace

int ServerPipeRailDiv() {
    return std::clamp(ServerPrimLegInt(c_pipe_rail_div, 1), 1, c_primMaxRailDiv);
}

void ServerPipeSetRailDiv(int div) {
    ServerPrimLegSetInt(c_pipe_rail_div, std::clamp(div, 1, c_primMaxRailDiv));
}

void PipeRefreshToolVal(st_PipeData& d) {
    Tag* mode = ServerOptSetTag(Opt::e_Pipe, PipeObjOpt::e_Mode);
    if (mode != nullptr && mode->IsDirty()) {
        mode->Refresh();
        int const m = PipeOpt(PipeObjOpt::e_Mode);
        if (m >= 0 && m < 3)
            if (auto* v = dynamic_cast<ValType*>(d.tool->ToolValTypeTag().GetM()))
                for (int k = 0; k < 3; ++k)
                    if (int* p = v->TagM(k).IntDirt()) *p = c_pipe_val_type[m][k];
    }
    d.tool->Refresh();
}

int Activate_w_PipeTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_PipeData> d(version, global, local, s_pipe_tool);
    if (!d) return d.result;
    ServerPrimMakeModels(*d);
    // A count stored by an older version may lie past what the builder takes: the panel shows,
    // and the options keep, the count the pipe is built with.
    if (ServerPrimLegInt(c_pipe_rail_div, 1) != ServerPipeRailDiv())
        ServerPipeSetRailDiv(ServerPipeRailDiv());
    NetTool* t = d->tool = new NetTool();
    t->IniMode(NetTool::e_ModeFree);
    // The rail mode, not the line tool's line type, says what the points' values are.
    t->m_ownerValType = true;
    if (Tag* radius = ServerOptTag(Opt::e_PipeRadius)) t->RadiusTag().ConnectOptRecur(*radius);
    Tag* mode = ServerOptSetTag(Opt::e_Pipe, PipeObjOpt::e_Mode);
    if (mode != nullptr) mode->Dirty();
    PipeRefreshToolVal(*d);
    // The offset is the flatness: with none the pipe is offered as a slice ("SLC").
    if (Tag* boolMode = ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)) {
        Tag* offset = ServerOptSetTag(Opt::e_Pipe, PipeObjOpt::e_Offset);
        d->autobool._Initialize(*t, *boolMode,
                                offset != nullptr ? SSlave<Cell>(static_cast<Cell&>(*offset))
                                                  : SSlave<Cell>());
    }
    if (mode != nullptr)
        for (PipeModeButton const& b : c_pipe_mode_buttons)
            t->AddBToolButton(c_pipe_mode_button_row, b.column, e_ButSize25, e_ButValue, b.value,
                              b.label, *mode);
    return ServerToolReady(*t, d->codes);
}

void DonePipe(void* inst) {
    ServerPrimDone<st_PipeData>(inst);
}

void DrawPipe(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_PipeData>(inst, access, [](st_PipeData& d, LwViewport& vp) {
        LwEvent const* ev = ServerEvent();
        int const mode = PipeOpt(PipeObjOpt::e_Mode);
        bool const values = mode == 1   ? PipeOpt(PipeObjOpt::e_ShowWght) != 0
                            : mode == 2 ? PipeOpt(PipeObjOpt::e_ShowRad) != 0
                                        : false;
        d.tool->DrawHelpers(
            vp, ev != nullptr && ev->IsShift(), PipeOpt(PipeObjOpt::e_ShowDist) != 0,
            PipeOpt(PipeObjOpt::e_ShowAng) != 0, values, PipeOpt(PipeObjOpt::e_ShowId) != 0, true);
    });
}

namespace {

// The polygon pipe the builder refused as more than one build writes (PrimPipePolys counts it
// before it allocates): told once (warned), naming the controls that multiply the rail's
// pieces; nothing is written, the chain stays.
void PipeTellOverBudget(int& warned) {
    int const shape = PipeOpt(PipeObjOpt::e_ShapeType);
    int const mode = PipeOpt(PipeObjOpt::e_Mode);
    bool const round = shape == e_PipeShapeCircle;
    bool const divided = mode != e_PipePrimLine;
    static std::string const both =
        BuildBudgetRefusal({"Sides per Seg", "Rail Divisions"}, {"the rail's pieces"});
    static std::string const sides = BuildBudgetRefusal({"Sides per Seg"}, {"the rail's pieces"});
    static std::string const divisions =
        BuildBudgetRefusal({"Rail Divisions"}, {"the rail's pieces"});
    std::string const& text = round && divided ? both : round ? sides : divisions;
    ServerErrorOnce(warned, text.c_str());
}

} // namespace

char const* BuildPipe(void* inst, st_MeshEditOp* op) {
    st_PipeData& d = PipeData(inst);
    bool const polygons = ServerPrimBuildBegin(d, op);
    PipeRefreshToolVal(d);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);

    NetTool& t = *d.tool;
    int const ofsMode = PipeOpt(PipeObjOpt::e_OfsMode);
    double const offset =
        ofsMode != 0 ? ServerPrimOptDouble(Opt::e_Pipe, PipeObjOpt::e_Offset) : 0.0;
    NetTool::Pts3 rail;
    NetTool::Pts3 norms;
    DynamicArray<double> values;
    if (!t.ExportChainOffset(rail, &values, &norms, offset, ofsMode == 2) || rail.Length() < 2)
        return ServerBuildEnd(d.codes);

    double const tol = ServerViewThresh();
    st_UV_OPTIONS uv;
    ServerPrimUVOptions(uv);
    CSys<double> const plane = ServerWorkPlane(t, t.WorkCSys());

    // The rail is swept mitred at its corners (those of the lines a curved or rounded rail is
    // divided into): a profile wider than a bend allows folds there.
    double const width = ServerPrimOptDouble(Opt::e_Pipe, PipeObjOpt::e_Width);
    if (PrimPipeRailTurned(width, PipeOpt(PipeObjOpt::e_Mode), ServerPipeRailDiv(), rail, values,
                           t.IsLocked(), tol) > 0) {
        ServerErrorOnce(d.tooWide, c_pipe_too_wide);
        return ServerBuildEnd(d.codes);
    }

    d.primary->BuildBegin(*lw_wrap.m_obj);
    _PrimObj pipe(*d.primary);
    // The rail is in world coordinates already: the pipe needs no move.
    if (!pipe.AllocPipe(polygons ? 0 : 1, PipeOpt(PipeObjOpt::e_ShapeType), width,
                        PipeOpt(PipeObjOpt::e_Sides), PipeOpt(PipeObjOpt::e_Mode),
                        ServerPipeRailDiv(), rail, values, plane.k, t.IsLocked(),
                        ServerPrimSketch(), get_active_UVmap_name(), uv, tol)) {
        PipeTellOverBudget(d.warned);
        return ServerBuildEnd(d.codes);
    }
    d.warned = 0;
    pipe.Draw(true, e_RTBOOL(d.autobool.Mode()), 1.0,
              ServerPrimOptInt(Opt::e_BoolOpt, BoolObjOpt::e_Reduce), d.work, plane, false, tol,
              nullptr);
    return ServerBuildEnd(d.codes);
}

void EndPipe(void* inst, int /*keep*/) {
    st_PipeData& d = PipeData(inst);
    d.warned = 0;
    d.tooWide = 0;
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
