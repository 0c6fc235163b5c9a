#pragma once

// What the conversion servers (curves to surface, quads to NURBS, curve convert, the legacy
// NURBS freeze) do alike beyond the tool server frame (ToolServer.h). They follow the frame in a
// reduced form: no core tool, no snapping engine in the scene's slot, no handles. A record D
// served here begins with `primary` (LwElements*, owned: the selection of the primary layer and
// the sink of Build), may hold `work` (CSnap*, owned: a working object over the primary model,
// used only for its curves and polygons; never put into the scene's slot) and `convert` (the
// conversion request: Build converts only while it is 1), and ends with `codes`.
//
// The life of an instance: the activation reads the options, makes the models and asks for a
// build with the request set, so that the tool converts at once; a click (where the tool has a
// Down) and every panel change convert again; End drops the request, so that a rebuild the host
// asks for after it converts nothing until the next click. The options are saved at each panel
// change (ServerForm), not at End.
//
// Host user-interface thread only.

#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "options/OptLeg.h"
#include "servers/frame/PrimServerKit.h"
#include "servers/frame/ToolServer.h"
#include "snap/CSnap.h"

#include <cstddef>

// The first steps of a conversion tool's activation: the version checked and the options read
// (ServerToolBegin), the record allocated and installed with the server's functions, the primary
// model and the working object made (where the record has one), the request set and test 1.
// No record, with the answer in result, when the host's call is refused.
template <class D>
ServerToolRecord<D> ConvertBegin(int version, HostGlobalFunc* global, void* local,
                                 ServerToolFuncs& funcs) {
    ServerToolRecord<D> d(version, global, local, funcs);
    if (!d) return d;
    d->primary = new LwElements();
    if constexpr (requires { d->work; }) d->work = new CSnap(*d->primary, options.m_obj->Snap());
    if constexpr (requires { d->convert; }) d->convert = 1;
    d->codes.test = VH_TEST_REBUILD;
    return d;
}

// The callbacks the conversion tools serve alike, over the record D.
template <class D>
struct ConvertCalls {
    static D& Data(void* inst) { return *static_cast<D*>(inst); }
    // Done: the working object, then the primary model, then the record.
    static void Done(void* inst) {
        D* d = static_cast<D*>(inst);
        if (d == nullptr) return;
        if constexpr (requires { d->work; }) delete d->work;
        delete d->primary;
        delete d;
    }
    static char const* Help(void* /*inst*/, st_LWToolEvent* /*ev*/) { return nullptr; }
    static int Dirty(void* inst) { return ServerDirty(Data(inst).codes); }
    static int Test(void* inst) { return Data(inst).codes.test; }
    // Down: convert again; the mouse position is not used.
    static int Down(void* inst, st_LWToolEvent* /*ev*/) {
        Data(inst).convert = 1;
        Data(inst).codes.test = VH_TEST_REBUILD;
        return 1;
    }
    // End: the request dropped, what was read let go (the next build reads again), test 1.
    static void End(void* inst, int /*keep*/) {
        D& d = Data(inst);
        if constexpr (requires { d.convert; }) d.convert = 0;
        if constexpr (requires { d.work; }) d.work->ResetGeom();
        d.primary->Reset(true);
        d.codes.test = VH_TEST_REBUILD;
    }
};

// The re-read step of a conversion tool's Build: when the primary model reports a change (or
// was never read), it reads the selected elements of the primary layer (of the type when type
// is not 0) and true; otherwise it is handed the current operation and false. False as well,
// with nothing done, without an edit.
bool ConvertRead(LwElements& primary, int type, st_MeshEditOp* op);
// Whether the build has an edit to write into.
bool ConvertHasEdit(st_MeshEditOp const* op);

// Draw: a fresh viewport from the host's draw access with the working object's (empty) snap
// result, then the sketch-colour surfaces given their colours.
void ConvertDraw(LwViewport& vp, st_LWWireDrawAccess* access, CSnap const* work);
