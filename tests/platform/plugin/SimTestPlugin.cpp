/*
 * Fills callback tables and server records through which a host drives two kinds of mouse tool,
 * two commands and a polygon handler, and counts the host's calls in the shared g_stats. The host
 * starts from a module descriptor, walks g_servers and calls an activation, which checks the
 * version before it touches the record it was given. For a tool, the mouse callbacks change the
 * instance, the test callback reports what is wanted, and the build callback clears that request
 * and writes the geometry. Commands do all their work inside the activation.
 */
#include "SimTestPlugin.h"

#include "hostsdk/MeshEditOp.h"
#include "hostsdk/PolygonHandler.h"
#include "hostsdk/ToolInterface.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Internal linkage gives each built copy its own counters: a loaded library and the copy linked
// into the tests count separately.
st_SimTestPluginStats g_stats{};

using V3 = double[3];

void Copy(double* to, double const* from) {
    for (int k = 0; k < 3; ++k) to[k] = from[k];
}
double Dot(double const* a, double const* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// A zero vector gives zeros instead of a division by zero. For example (3, 0, 4) has length 5 and
// becomes (0.6, 0, 0.8).
void Unit(double* out, double const* v) {
    double const n = std::sqrt(Dot(v, v));
    for (int k = 0; k < 3; ++k) out[k] = n > 0 ? v[k] / n : 0;
}
void ToFloat(float* out, double const* v) {
    for (int k = 0; k < 3; ++k) out[k] = float(v[k]);
}

// PointUp does not call this, so after a point tool's release the two fields still hold the values
// of its last press or drag.
void Note(st_LWToolEvent const* e) {
    g_stats.lastFlags = e->flags;
    g_stats.lastModifiers = e->modifiers;
}

// ---- Quad tool -------------------------------------------------------------------------------

struct QuadTool {
    // The press and the current or released position. They are opposite corners as long as b - a
    // lies in the plane of u and v.
    V3 a{}, b{};
    V3 u{}, v{}; // the view's screen directions at the press
    bool pressed = false;
    // Set only by a release that ended away from the press. Handles and builds depend on it, while
    // drawing also accepts a running drag.
    bool have = false;
    int test = VH_TEST_REBUILD;
    int dirty = 0;
};

// The rectangle's corners in order: a, along u, opposite, along v.
void QuadCorners(QuadTool const& t, double c[4][3]) {
    V3 d;
    for (int k = 0; k < 3; ++k) d[k] = t.b[k] - t.a[k];
    double const du = Dot(d, t.u), dv = Dot(d, t.v);
    for (int k = 0; k < 3; ++k) {
        c[0][k] = t.a[k];
        c[1][k] = t.a[k] + du * t.u[k];
        c[2][k] = t.a[k] + du * t.u[k] + dv * t.v[k];
        c[3][k] = t.a[k] + dv * t.v[k];
    }
}

QuadTool* Quad(void* i) {
    return static_cast<QuadTool*>(i);
}

void QuadDone(void* i) {
    delete Quad(i);
}

void QuadDraw(void* i, st_LWWireDrawAccess* access) {
    QuadTool* t = Quad(i);
    ++g_stats.draws;
    // Cleared before the early return, so a redraw asked for by a reset, which leaves nothing to
    // draw, is also settled.
    t->dirty = 0;
    if (!t->pressed && !t->have) return;
    double c[4][3];
    QuadCorners(*t, c);
    float f[3];
    ToFloat(f, c[0]);
    access->movePen(access->hostData, f, 0);
    // The index runs 1, 2, 3, 0, so the fourth line returns to the start and closes the outline.
    for (int k = 1; k <= 4; ++k) {
        ToFloat(f, c[k % 4]);
        access->drawLine(access->hostData, f, 0);
    }
    ToFloat(f, t->a);
    access->movePen(access->hostData, f, 1);
    access->drawCircle(access->hostData, 4 * access->pixelScale, 0);
    access->drawText(access->hostData, "quad", 1);
}

char const* QuadHelp(void*, st_LWToolEvent*) {
    return "Drag a rectangle";
}

int QuadDirty(void* i) {
    return Quad(i)->dirty;
}

int QuadCount(void* i, st_LWToolEvent*) {
    return Quad(i)->have ? 2 : 0;
}

int QuadHandle(void* i, st_LWToolEvent*, int index, double position[3]) {
    QuadTool* t = Quad(i);
    if (!t->have || index < 0 || index > 1) return 0;
    Copy(position, index == 0 ? t->a : t->b);
    // The result is one more than the index, because 0 already means that there is no such handle.
    return index + 1;
}

int QuadDown(void* i, st_LWToolEvent* e) {
    QuadTool* t = Quad(i);
    Note(e);
    // Returns before pressed is set, so the matching QuadUp leaves early and the request to keep
    // and copy survives the release. The finished rectangle stays as it is, ready for the next
    // build.
    if (e->flags & VH_EVENT_ALT_BUTTON) {
        t->test = VH_TEST_KEEP_AND_NEW;
        return 1;
    }
    Copy(t->a, e->rawPosition);
    Copy(t->b, e->rawPosition);
    // The screen directions are frozen at the press, so the rectangle keeps its plane for the
    // whole drag.
    Unit(t->u, e->screenX);
    Unit(t->v, e->screenY);
    t->pressed = true;
    t->have = false;
    t->dirty = VH_REDRAW_WIRE;
    return 1;
}

int QuadAdjust(void* i, st_LWToolEvent* e, int index) {
    QuadTool* t = Quad(i);
    Note(e);
    g_stats.lastAdjustIndex = index;
    // The index is recorded above even for this button, but the corner does not move.
    if (e->flags & VH_EVENT_ALT_BUTTON) return index;
    Copy(t->b, e->rawPosition);
    t->dirty = VH_REDRAW_WIRE;
    return index;
}

void QuadUp(void* i, st_LWToolEvent* e) {
    QuadTool* t = Quad(i);
    Note(e);
    if (!t->pressed) return;
    Copy(t->b, e->rawPosition);
    t->pressed = false;
    // An exact comparison: a click without movement leaves have false, and the build requested
    // below then writes nothing.
    t->have = t->a[0] != t->b[0] || t->a[1] != t->b[1] || t->a[2] != t->b[2];
    t->test = VH_TEST_REBUILD;
    t->dirty = VH_REDRAW_WIRE | VH_REDRAW_HELP;
}

// Codes other than these two leave the tool untouched.
void QuadEvent(void* i, int code) {
    QuadTool* t = Quad(i);
    if (code == VH_TOOL_RESET || code == VH_TOOL_DROP) {
        t->have = t->pressed = false;
        t->test = VH_TEST_REBUILD;
        t->dirty = VH_REDRAW_WIRE;
    }
}

int QuadTest(void* i) {
    return Quad(i)->test;
}

// Returns null both on success and when there is nothing to write; text comes back only when
// newFace fails.
char const* QuadBuild(void* i, st_MeshEditOp* op) {
    QuadTool* t = Quad(i);
    ++g_stats.builds;
    // Cleared before the early return, so a build without a rectangle does not leave its request
    // standing.
    t->test = VH_TEST_NONE;
    if (!op->editState || !t->have) return nullptr;
    double c[4][3];
    QuadCorners(*t, c);
    HostPointId p[4];
    for (int k = 0; k < 4; ++k) p[k] = op->newPoint(op->editState, c[k]);
    return op->newFace(op->editState, "SimQuad", 4, p) ? nullptr : "the host refused the quad";
}

// Forgets the rectangle whatever the second argument says. The rebuild request left here writes
// nothing until a new drag has ended.
void QuadEnd(void* i, int) {
    QuadTool* t = Quad(i);
    t->have = t->pressed = false;
    t->test = VH_TEST_REBUILD;
}

// The slots are filled by position, so their order must follow the struct's declaration. All quad
// instances share this table, and their own state travels in the instance pointer.
st_HostToolCallbacks g_quadCallbacks = {QuadDone,   QuadDraw,  QuadHelp,   QuadDirty, QuadCount,
                                        QuadHandle, nullptr,   QuadAdjust, QuadDown,  nullptr,
                                        QuadUp,     QuadEvent, nullptr};

// ---- Trail and stubborn tools: one point at the cursor ---------------------------------------

struct PointTool {
    // Starts at the origin, so a build ahead of the first press would write its point there.
    V3 at{};
    int test = VH_TEST_REBUILD;
    bool stubborn = false;
};

PointTool* Pt(void* i) {
    return static_cast<PointTool*>(i);
}

void PointDone(void* i) {
    delete Pt(i);
}

int PointDirty(void*) {
    return 0;
}

int PointDown(void* i, st_LWToolEvent* e) {
    Note(e);
    Copy(Pt(i)->at, e->rawPosition);
    Pt(i)->test = VH_TEST_REBUILD;
    return 1;
}

int PointAdjust(void* i, st_LWToolEvent* e, int index) {
    Note(e);
    // A stubborn tool ignores the drag position, so its builds repeat the point of the last press.
    if (!Pt(i)->stubborn) Copy(Pt(i)->at, e->rawPosition);
    Pt(i)->test = VH_TEST_REBUILD;
    return index;
}

void PointUp(void* i, st_LWToolEvent*) {
    Pt(i)->test = VH_TEST_ACCEPT;
}

int PointTest(void* i) {
    // The stubborn flag overrides the stored state, so neither the clearing in PointBuild nor the
    // accept from PointUp is ever reported for such a tool.
    return Pt(i)->stubborn ? VH_TEST_REBUILD : Pt(i)->test;
}

char const* PointBuild(void* i, st_MeshEditOp* op) {
    ++g_stats.builds;
    Pt(i)->test = VH_TEST_NONE;
    if (op->editState) op->newPoint(op->editState, Pt(i)->at);
    return nullptr;
}

void PointEnd(void* i, int) {
    Pt(i)->test = VH_TEST_NONE;
}

st_HostToolCallbacks g_pointCallbacks = {PointDone, nullptr, nullptr,     PointDirty, nullptr,
                                         nullptr,   nullptr, PointAdjust, PointDown,  nullptr,
                                         PointUp,   nullptr, nullptr};

// ---- Activations -----------------------------------------------------------------------------

bool VersionIs(int version, int wanted) {
    ++g_stats.activations;
    if (version == wanted) return true;
    ++g_stats.refusedVersions;
    return false;
}

int ActivateQuad(int version, HostGlobalFunc*, void* local, void*) {
    if (!VersionIs(version, VH_TOOL_VERSION)) return VH_ACTIVATE_WRONG_VERSION;
    auto* tool = static_cast<st_HostEditTool*>(local);
    // Ownership passes to the host's record; QuadDone deletes the instance.
    tool->instance = new QuadTool;
    tool->callbacks = &g_quadCallbacks;
    tool->test = QuadTest;
    tool->build = QuadBuild;
    tool->end = QuadEnd;
    return VH_ACTIVATE_OK;
}

// Both point tools share one table and differ only in the flag stored in the instance, which
// PointDone deletes.
int ActivatePointTool(int version, void* local, bool stubborn) {
    if (!VersionIs(version, VH_TOOL_VERSION)) return VH_ACTIVATE_WRONG_VERSION;
    auto* tool = static_cast<st_HostEditTool*>(local);
    auto* p = new PointTool;
    p->stubborn = stubborn;
    tool->instance = p;
    tool->callbacks = &g_pointCallbacks;
    tool->test = PointTest;
    tool->build = PointBuild;
    tool->end = PointEnd;
    return VH_ACTIVATE_OK;
}

int ActivateTrail(int version, HostGlobalFunc*, void* local, void*) {
    return ActivatePointTool(version, local, false);
}

int ActivateStubborn(int version, HostGlobalFunc*, void* local, void*) {
    return ActivatePointTool(version, local, true);
}

int ActivateNewSave(int version, HostGlobalFunc*, void* local, void*) {
    if (!VersionIs(version, VH_COMMAND_VERSION)) return VH_ACTIVATE_WRONG_VERSION;
    auto* cmd = static_cast<st_HostCommand*>(local);
    cmd->runCommand(cmd->hostData, "NEW");
    st_MeshEditOp* op = cmd->editBegin(0, 0, 1);
    if (op && op->editState) {
        double const c[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        HostPointId p[3];
        for (int k = 0; k < 3; ++k) p[k] = op->newPoint(op->editState, c[k]);
        op->newFace(op->editState, nullptr, 3, p);
        // The edit is ended before the save command runs, so the triangle is handed over first.
        // Without a usable edit this block is skipped, but the save is still issued.
        op->done(op->editState, VH_OK, 0);
    }
    // The command word, two quotes and the terminator take 7 bytes, leaving 593 for the argument;
    // snprintf keeps within the buffer.
    char save[600];
    std::snprintf(save, sizeof save, "SAVE\"%s\"", cmd->argument ? cmd->argument : "newsave.obj");
    cmd->runCommand(cmd->hostData, save);
    return VH_ACTIVATE_OK;
}

// A faulty command: it writes a triangle into the edit it opens and returns without ending it.
int ActivateOpenEdit(int version, HostGlobalFunc*, void* local, void*) {
    if (!VersionIs(version, VH_COMMAND_VERSION)) return VH_ACTIVATE_WRONG_VERSION;
    auto* cmd = static_cast<st_HostCommand*>(local);
    st_MeshEditOp* op = cmd->editBegin(0, 0, 1);
    if (op && op->editState) {
        double const c[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        HostPointId p[3];
        for (int k = 0; k < 3; ++k) p[k] = op->newPoint(op->editState, c[k]);
        op->newFace(op->editState, nullptr, 3, p);
    }
    return VH_ACTIVATE_OK;
}

// ---- Polygon handler -------------------------------------------------------------------------

void TypeDraw(void*, HostPolygonId pol, st_LWPtypeWireDrawAccess const* draw,
              st_LWPolygonTypeAccess* access) {
    ++g_stats.wiresDrawn;
    int const n = access->vertexCount(access->hostData, pol);
    float pos[3];
    // Visits n + 1 positions and wraps the last to vertex 0: for n = 4 that is 0, 1, 2, 3, 0, one
    // move and four lines. Testing n > 0 keeps k % n from dividing by zero on an empty polygon.
    for (int k = 0; k <= n && n > 0; ++k) {
        access->pointPosition(access->hostData, access->vertexPoint(access->hostData, pol, k % n),
                              pos);
        if (k == 0)
            draw->movePen(draw->hostData, pos, 0);
        else
            draw->drawLine(draw->hostData, pos, 0, 0);
    }
}

int TypeValid(void*, HostPolygonId, st_LWPolygonTypeAccess*) {
    return 1;
}

void* TypeAllocate(st_LWPolygonTypeAccess*) {
    ++g_stats.handlerInstances;
    // Only a non-null token: no handler callback reads it, and TypeRelease frees nothing.
    return &g_stats;
}

void TypeRelease(void*) {
    // The counter holds live instances, so it returns to its earlier value once every allocation
    // has been released.
    --g_stats.handlerInstances;
}

int TypeChanged(void*, int, int, st_LWPolygonTypeAccess*) {
    ++g_stats.changes;
    return 0;
}

st_HostPolygonType g_typeRecord = {SIM_TEST_TYPE, 0,           TypeDraw,   nullptr, TypeValid, {},
                                   TypeAllocate,  TypeRelease, TypeChanged};

// Hands out the one static record each time, which is why TypeDestroy has nothing to free.
void* TypeCreate(void*, void*, char const**) {
    return &g_typeRecord;
}

void TypeDestroy(void*) {}

int ActivateType(int version, HostGlobalFunc*, void* local, void*) {
    if (!VersionIs(version, VH_POLYGON_TYPE_VERSION)) return VH_ACTIVATE_WRONG_VERSION;
    // A null record is accepted once the version matches. The call has been counted by then, but
    // no functions are filled in.
    if (!local) return VH_ACTIVATE_OK;
    auto* funcs = static_cast<st_HostInstanceFuncs*>(local);
    funcs->createInstance = TypeCreate;
    funcs->destroyInstance = TypeDestroy;
    return VH_ACTIVATE_OK;
}

// ---- Descriptor ------------------------------------------------------------------------------

void* StartUp() {
    ++g_stats.startups;
    return &g_stats;
}

void ShutDown(void*) {
    ++g_stats.shutdowns;
}

st_HostServerTag g_quadTags[] = {{"Quad", VH_SERVER_USER_NAME},
                                 {"SimTest_Draw", VH_SERVER_GROUP},
                                 {"Quad", VH_SERVER_BUTTON_NAME},
                                 {"", 0}};
st_HostServerTag g_trailTags[] = {
    {"Trail", VH_SERVER_USER_NAME}, {"SimTest_Draw", VH_SERVER_GROUP}, {"", 0}};
st_HostServerTag g_stubbornTags[] = {
    {"Stubborn", VH_SERVER_USER_NAME}, {"SimTest_Draw", VH_SERVER_GROUP}, {"", 0}};
st_HostServerTag g_newSaveTags[] = {{"New Save", VH_SERVER_USER_NAME},
                                    {"SimTest_Commands", VH_SERVER_GROUP},
                                    {"", VH_SERVER_ENABLE},
                                    {"", 0}};
st_HostServerTag g_openEditTags[] = {
    {"Open Edit", VH_SERVER_USER_NAME}, {"SimTest_Commands", VH_SERVER_GROUP}, {"", 0}};
// This list ends with a null text where the others have an empty one; the 0 beside it is common to
// all the lists.
st_HostServerTag g_typeTags[] = {{"SimTestType", VH_SERVER_USER_NAME}, {nullptr, 0}};

// Both descriptors and the exported record point to this table, which ends with the row of nulls.
st_HostServer g_servers[] = {
    {VH_CLASS_TOOL, "MENU_SimTest_QuadTool", ActivateQuad, g_quadTags},
    {VH_CLASS_TOOL, "MENU_SimTest_TrailTool", ActivateTrail, g_trailTags},
    {VH_CLASS_TOOL, "MENU_SimTest_StubbornTool", ActivateStubborn, g_stubbornTags},
    {VH_CLASS_COMMAND, "MENU_SimTest_NewSave", ActivateNewSave, g_newSaveTags},
    {VH_CLASS_POLYGON_TYPE, "MENU_SimTest_SimTestType", ActivateType, g_typeTags},
    {VH_CLASS_COMMAND, "MENU_SimTest_OpenEdit", ActivateOpenEdit, g_openEditTags},
    {nullptr, nullptr, nullptr, nullptr}};

constexpr std::uint32_t c_badSync = 0x12345678u;

st_HostModuleDescriptor const g_good = {VH_MODULE_SYNC, VH_MODULE_VERSION, VH_MACHINE_LINUX, 0,
                                        StartUp,        ShutDown,          g_servers};
// Differs from g_good in the first field alone, so a different reaction from the host can only
// come from the sync word.
st_HostModuleDescriptor const g_bad = {c_badSync, VH_MODULE_VERSION, VH_MACHINE_LINUX, 0,
                                       StartUp,   ShutDown,          g_servers};

} // namespace

extern "C" {

#ifdef SIM_TEST_PLUGIN_MODULE
#ifdef SIM_TEST_PLUGIN_BAD_SYNC
#define SIM_TEST_PLUGIN_SYNC c_badSync
#else
#define SIM_TEST_PLUGIN_SYNC VH_MODULE_SYNC
#endif
// The one record a host looks up in a built module.
__attribute__((visibility("default"))) st_HostModuleDescriptor _mod_descrip = {
    SIM_TEST_PLUGIN_SYNC, VH_MODULE_VERSION, VH_MACHINE_LINUX, 0, StartUp, ShutDown, g_servers};
#endif

st_HostModuleDescriptor const* SimTestPluginDescriptor(void) {
    return &g_good;
}

st_HostModuleDescriptor const* SimTestPluginBadDescriptor(void) {
    return &g_bad;
}

// The pointer is to the live, writable counters, so a caller sees later changes and can also clear
// them.
st_SimTestPluginStats* SimTestPluginStatistics(void) {
    return &g_stats;
}
}
