/*
 * Runs the rectangle tool from activation to release. Activation makes the models, the two curve
 * sets, the tool and the shape library, and ties the tool to its options; each build then turns
 * the tool's corners and frame into new curves and passes them to the curve boolean, which writes
 * the layer. The crossings found on the way stay in rect_cuts, where the drawing picks them up.
 */
#include "servers/draw/RectangleServer.h"
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/OldLibFile.h"
#include "mesh/curs/Curs.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "options/RectObjOpt.h"
#include "scene/Ucs.h"
#include "servers/frame/LibServerKit.h"
#include "snap/CSnap.h"
#include "tool/construct/RectTool.h"

// One list for all instances: a build hands it to the boolean, and DrawRectangle shows what the
// latest build left there.
VectorArray<Vec3<double>, double> rect_cuts;

namespace {

// The entries are matched by position, so a nullptr must stay in its place; dropping one would
// shift the later functions into the wrong slots.
ServerToolFuncs s_rectangle_tool{{&DoneRectangle, &DrawRectangle, &HelpRectangle, &DirtyRectangle,
                                  &CountRectangle, &HandleRectangle, nullptr, &AdjustRectangle,
                                  &DownRectangle, nullptr, nullptr, &EventRectangle,
                                  &PanelRectangle},
                                 &TestRectangle,
                                 &BuildRectangle,
                                 &EndRectangle};

// The freeze tolerance a plain rectangle is cut into polygons with: a polyline has nothing to
// freeze.
constexpr double c_rectangle_freeze = 1.0;

// The legacy block's library records of the three primitives, in the order of "Prim".
constexpr std::size_t c_rectangle_lib_records[] = {556, 588, 620};
// Passed beside the bare array pointer, which carries no length: it must be changed together with
// the records above.
constexpr int c_rectangle_lib_record_count = 3;

constexpr auto& RectangleData = ServerCalls<st_RectangleData>::Data;

// A missing option reads as 0, which for "Prim" means the plain rectangle.
int RectangleOpt(int tag) {
    return ServerPrimOptInt(Opt::e_Rect, tag);
}

} // namespace

int Activate_w_Rectangle(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_RectangleData> d(version, global, local, s_rectangle_tool);
    if (!d) return d.result;
    // Must come before the library is made, which needs the primary layer.
    ServerPrimMakeModels(*d);
    // The boolean in BuildRectangle takes both sets: existing as the curves already there, fresh
    // as the new outline.
    d->existing = new Curs();
    d->fresh = new Curs();
    RectTool* t = d->tool = new RectTool();
    if (Tag* mode = ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Mode)) t->IniModeSize(*mode, false);
    if (Tag* size = ServerOptTag(Opt::e_RectSize)) t->SetSize(*size);
    d->lib = ServerMakeLibrary(*d->primary, c_rectangle_lib_records, c_rectangle_lib_record_count,
                               RectangleOpt(RectObjOpt::e_Prim));
    d->autobool.InitializeFromOptions(t, d->work);
    if (Tag* o = ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_OrientHV))
        static_cast<Tag&>(t->TagM(CsTool::e_OrientHV)).ConnectOptRecur(*o);
    t->m_shapeLib = d->lib;
    t->IniDefBut();
    if (Tag* fix = ServerOptTag(Opt::e_Fix)) t->IniFix(*fix);
    return ServerToolReady(*t, d->codes);
}

void DoneRectangle(void* inst) {
    auto* d = static_cast<st_RectangleData*>(inst);
    if (d == nullptr) return;
    // The tool reads the library while it lives: the library goes after it.
    CShapeLibrary* lib = d->lib;
    // The instance is handed over here and not read afterwards, which is why the library pointer
    // was copied out first.
    AutoBoolCurToolDone(d);
    delete lib;
}

void DrawRectangle(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_RectangleData>(inst, access, [](st_RectangleData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, RectangleOpt(RectObjOpt::e_ShowDim) != 0);
        if (d.tool->IsPhased()) DrawPrimCur_boolean_helpers(rect_cuts, *d.fresh, vp, d.autobool);
    });
}

char const* BuildRectangle(void* inst, st_MeshEditOp* op) {
    st_RectangleData& d = RectangleData(inst);
    double tol = 0;
    bool const edit = AutoBoolCurBuildBegin(d, rect_cuts, op, tol);
    RectTool& t = *d.tool;
    VectorArray<Vec3<double>, double> corners;
    CSys<double> frame;
    // Evaluated from left to right: the two Calc calls also fill corners and frame, which may be
    // used only past this test. Like the other early exits, this one still goes through
    // ServerBuildEnd.
    if (!edit || !t.IsPhased() || !t.CalcRectangle(corners) || !t.CalcToolRCSys(frame))
        return ServerBuildEnd(d.codes);
    // A rectangle without width or height is no outline: nothing is written. Narrower than the
    // view tells apart, it is said which.
    if (corners.Length() != 4 || !(t.SizeX() > tol) || !(t.SizeY() > tol)) {
        // The message needs a real rectangle of four corners. Width is looked at first: with a
        // tolerance of 0.001, a width of 0.0005 and a height of 0, the user is told about the
        // width. The form !(size > tol) also catches NaN.
        if (corners.Length() == 4)
            d.autobool.SayNothingToDo(
                !(t.SizeX() > tol)
                    ? "The rectangle's \"Width\" is 0 or too small to tell apart: nothing is "
                      "built. Raise it."
                    : "The rectangle's \"Height\" is 0 or too small to tell apart: nothing is "
                      "built. Raise it.");
        return ServerBuildEnd(d.codes);
    }
    int const prim = RectangleOpt(RectObjOpt::e_Prim);
    // A library primitive without a shape to take writes nothing.
    Shape* shape = prim != 0 ? ServerLibShape(d.lib) : nullptr;
    Curs* shapeCurves = shape != nullptr ? shape->CursMP() : nullptr;
    CSys<double> fit;
    if (prim != 0 &&
        (shapeCurves == nullptr || shapeCurves->CurCount() == 0 || !t.CalcTransfCS(fit, true)))
        return ServerBuildEnd(d.codes);

    // The edit is opened only after every check has passed, so a refused rectangle leaves the
    // layer alone.
    d.primary->BuildBegin(*lw_wrap.m_obj);
    t.Refresh();
    Opt const* opt = g_opt.m_obj;
    double const freezeErr = opt != nullptr ? opt->Number(Opt::e_FreezeErr) : 0.0;
    if (prim == 0) {
        int const sketch = ServerPrimSketch();
        d.fresh->AddPolyLine(corners, true, sketch, 1);
    } else {
        // The shape's unit square onto the rectangle.
        d.fresh->AddCurs(d.fresh->m_pnts, *shapeCurves);
        // The transform acts on the points held by d.fresh, so the shape has to be copied in
        // before it.
        d.fresh->TransfPointsCsToWorld(fit);
    }
    CSys<double> const plane = ServerWorkPlane(t, frame);
    // The last argument points at the constant 1.0 for a plain rectangle and at the local
    // freezeErr for a library shape; the latter is valid only during this call.
    d.autobool.Write(*d.work, *d.primary, *d.existing, *d.fresh, frame, plane,
                     d.autobool.IsAreaPol(), tol, rect_cuts,
                     prim == 0 ? &c_rectangle_freeze : &freezeErr);
    return ServerBuildEnd(d.codes);
}

// Keeping and dropping the result end alike, as keep is not used. The boolean is told first, while
// the models and the tool are still as the build left them.
void EndRectangle(void* inst, int /*keep*/) {
    st_RectangleData& d = RectangleData(inst);
    d.autobool.Ended();
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
