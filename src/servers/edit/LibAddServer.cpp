#include "servers/edit/LibAddServer.h"

#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/ProfileShape.h"
#include "library/Shape3D.h"
#include "library/Shape3dSettings.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "servers/edit/LibAddServerKit.h"

namespace {

ServerToolFuncs s_lib1d_tool{{&Donelib1d, &Drawlib1d, &Helplib1d, &Dirtylib1d, nullptr, nullptr,
                              nullptr, nullptr, &Downlib1d, nullptr, nullptr, nullptr, &Panel1dlib},
                             &Testlib1d,
                             &Buildlib1d,
                             &Endlib1d};
ServerToolFuncs s_lib2d_tool{{&Donelib2d, &Drawlib2d, &Helplib2d, &Dirtylib2d, nullptr, nullptr,
                              nullptr, nullptr, &Downlib2d, nullptr, nullptr, nullptr, &Panel2dlib},
                             &Testlib1d,
                             &Buildlib2d,
                             &Endlib2d};
ServerToolFuncs s_lib3d_tool{{&Donelib3d, &Drawlib3d, &Helplib3d, &Dirtylib3d, nullptr, nullptr,
                              nullptr, nullptr, &Downlib3d, nullptr, nullptr, nullptr, &Panel3dlib},
                             &Testlib1d,
                             &Buildlib3d,
                             &Endlib3d};

constexpr auto& LibAddData = ServerCalls<st_LibAddData>::Data;

// The first steps of the three activations: the record with its primary model, working object
// and library (the legacy block's record at offset current), installed; test 1.
int LibAddActivate(int version, HostGlobalFunc* global, void* local, ServerToolFuncs& funcs,
                   std::size_t record) {
    ServerToolRecord<st_LibAddData> d(version, global, local, funcs);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->work = new GObj(*d->primary);
    d->lib = ServerMakeLibrary(*d->primary, &record, 1, 0);
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

// The current record's library type and shape type; -1 and 0 without one.
int LibAddType(st_LibAddData const& d) {
    return d.lib != nullptr ? d.lib->CurLibType() : -1;
}
int LibAddShapeType(st_LibAddData const& d) {
    return d.lib != nullptr && d.lib->current != nullptr ? d.lib->current->shapeType : 0;
}

// The selection read again: the curves and, for solids, the polygons with their connected parts
// and their materials.
void LibAddRead(st_LibAddData& d, st_MeshEditOp* op, bool solids) {
    d.work->ResetGeom();
    d.primary->AddLwMesh(1, 0, VH_LAYERS_PRIMARY, op);
    d.work->AllocObjectTopo(solids);
    if (!solids) return;
    d.work->AllocVolumesUV(true, false);
    LibAddMapMaterials(*d.primary, *d.work);
}

// The viewport the user last clicked into, whose frame a 3D shape is measured in; null before.
BaseViewport<double> const* LibAddClickedView() {
    LwEvent const* ev = ServerEvent();
    return ev != nullptr ? ev->VptC() : nullptr;
}

// A 3D shape captured from the selection in the clicked view's frame (the part index stepped
// on when step is set, else a copy used); null when nothing was captured.
Shape3D* LibAddCapture3D(st_LibAddData& d, BaseViewport<double> const& view, bool step, bool report,
                         CSys<double>& frame) {
    auto* s = new Shape3D(*d.primary, e_LibType(LibAddType(d)));
    Shape3dSettings settings;
    int copy = d.index;
    if (s->CreateFromScene(d.lib->rootPath, d.work, step ? &d.index : &copy, LibAddShapeType(d), -1,
                           frame, view.RCSysC(), settings, report))
        return s;
    delete s;
    return nullptr;
}

template <class S>
void LibAddDrawProfile(void* inst, st_LWWireDrawAccess* access) {
    st_LibAddData& d = LibAddData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    if (d.lib != nullptr && LibAddType(d) >= 0) {
        S shape(*d.primary, e_LibType(LibAddType(d)));
        int copy = d.index;
        shape.drawShapeViewport(&vp, LibAddShapeType(d), d.work, &copy);
    }
    d.codes.dirty = 0;
}

// "add shape" of a profile server: the curve (or curves) made a shape and stored.
template <class S>
void LibAddProfile(st_LibAddData* d, st_XPanelFuncs const* xpanf, XPanelId panel) {
    if (d == nullptr) return;
    if (d->lib != nullptr && LibAddType(*d) >= 0) {
        auto* shape = new S(*d->primary, e_LibType(LibAddType(*d)));
        if (shape->CreateShape(d->work, &d->index, LibAddShapeType(*d))) {
            if (LibAddStore(*d->lib, shape)) LibAddShowLists(xpanf, panel, d->lib, false);
        } else {
            delete shape;
        }
    }
    d->codes.Set(VH_TEST_REBUILD, 1);
}

} // namespace

// The panels' function tables and the instances their buttons reach.
extern st_XPanelFuncs* xpanfLib1d;
extern st_XPanelFuncs* xpanfLib2d;
extern st_XPanelFuncs* xpanfLib3d;

int Activate_w_lib1d(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return LibAddActivate(version, global, local, s_lib1d_tool, OptLeg::c_off_lib_1d);
}

int Activate_w_lib2d(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return LibAddActivate(version, global, local, s_lib2d_tool, OptLeg::c_off_lib_2d);
}

int Activate_w_lib3d(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return LibAddActivate(version, global, local, s_lib3d_tool, OptLeg::c_off_lib_3d);
}

void Donelib1d(void* inst) {
    ServerDone<st_LibAddData>(inst, &st_LibAddData::lib, &st_LibAddData::work,
                              &st_LibAddData::primary);
}

int Downlib1d(void* /*inst*/, st_LWToolEvent* /*ev*/) {
    return 1;
}

void Drawlib1d(void* inst, st_LWWireDrawAccess* access) {
    LibAddDrawProfile<Shape1D>(inst, access);
}

void Drawlib2d(void* inst, st_LWWireDrawAccess* access) {
    LibAddDrawProfile<Shape2D>(inst, access);
}

char const* Buildlib1d(void* inst, st_MeshEditOp* op) {
    st_LibAddData& d = LibAddData(inst);
    // The curves shown and taken follow the selection at every build.
    if (op != nullptr) LibAddRead(d, op, false);
    return ServerBuildEnd(d.codes);
}

char const* Buildlib2d(void* inst, st_MeshEditOp* op) {
    st_LibAddData& d = LibAddData(inst);
    if (op != nullptr && d.primary->CheckDirty(op)) LibAddRead(d, op, false);
    return ServerBuildEnd(d.codes);
}

char const* Buildlib3d(void* inst, st_MeshEditOp* op) {
    st_LibAddData& d = LibAddData(inst);
    if (op != nullptr && d.primary->CheckDirty(op)) LibAddRead(d, op, true);
    return ServerBuildEnd(d.codes);
}

void Endlib1d(void* inst, int /*keep*/) {
    st_LibAddData& d = LibAddData(inst);
    // The options are not saved here: the panel saves them at every change.
    ServerEndClear(d.work, nullptr, nullptr, d.primary, nullptr);
    d.warned = 0;
    d.codes.test = VH_TEST_REBUILD;
}

void Endlib3d(void* inst, int keep) {
    Endlib1d(inst, keep);
}

int Downlib3d(void* inst, st_LWToolEvent* ev) {
    st_LibAddData& d = LibAddData(inst);
    // The click only says which view the shape is measured in.
    ServerLoadDown(ev, ServerCalls<st_LIB3D>::DownViewport());
    d.codes.Set(VH_TEST_REBUILD, 1);
    return 1;
}

void Drawlib3d(void* inst, st_LWWireDrawAccess* access) {
    st_LibAddData& d = LibAddData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    BaseViewport<double> const* clicked = LibAddClickedView();
    if (clicked != nullptr && d.lib != nullptr && LibAddType(d) >= 0) {
        CSys<double> frame;
        // The preview is redrawn all the time: what keeps it empty is said once an edit.
        bool const report = d.warned == 0;
        if (Shape3D* s = LibAddCapture3D(d, *clicked, false, report, frame)) {
            s->drawShapeViewport(&vp, frame);
            delete s;
        } else if (report) {
            d.warned = 1;
        }
    }
    d.codes.dirty = 0;
}

void Btn_addLIB1D(XPanelId panel, int /*controlId*/) {
    LibAddProfile<Shape1D>(
        static_cast<st_LibAddData*>(ServerPanelInstance(xpanfLib1d, panel, e_LibAddCtlAdd)),
        xpanfLib1d, panel);
}

void Btn_addLIB2D(XPanelId panel, int /*controlId*/) {
    LibAddProfile<Shape2D>(
        static_cast<st_LibAddData*>(ServerPanelInstance(xpanfLib2d, panel, e_LibAddCtlAdd)),
        xpanfLib2d, panel);
}

void Btn_addLIB3D(XPanelId panel, int /*controlId*/) {
    auto* d = static_cast<st_LibAddData*>(ServerPanelInstance(xpanfLib3d, panel, e_LibAddCtlAdd));
    if (d == nullptr) return;
    BaseViewport<double> const* clicked = LibAddClickedView();
    // Without a click into a view there is no frame to measure the shape in.
    if (clicked != nullptr && d->lib != nullptr && LibAddType(*d) >= 0) {
        CSys<double> frame;
        LibAddStore(*d->lib, LibAddCapture3D(*d, *clicked, true, true, frame));
        LibAddShowLists(xpanfLib3d, panel, d->lib, false);
    }
    d->codes.Set(VH_TEST_REBUILD, 1);
}
