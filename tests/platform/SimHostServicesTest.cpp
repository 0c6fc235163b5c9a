// The stand-in host's globals and polygon handlers, as a module reaches them.

#include "SimCallLog.h"
#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimPolygonHandlers.h"

#include "hostsdk/Globals.h"
#include "hostsdk/ModuleDescriptor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class T>
T* Global(char const* name) {
    return static_cast<T*>(SimGlobals::Access(name, 0));
}

TEST(SimGlobals, LayerListIsOneBasedWithSingleBlanks) {
    SimMesh m;
    m.Current().foreground = {0, 2};
    m.Current().background = {1};
    SimGlobals g(m);
    g.Install();
    auto* q = Global<st_LWStateQueryFuncs>(LWSTATEQUERYFUNCS_GLOBAL);
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q->layerList(EDLAYER_FG, nullptr), "1 3");
    EXPECT_STREQ(q->layerList(EDLAYER_BG, nullptr), "2");
    EXPECT_STREQ(q->layerList(EDLAYER_SELECTED, nullptr), "1 2 3");
    EXPECT_STREQ(q->layerList(EDLAYER_PRIMARY, nullptr), "1");
    m.Current().foreground = {};
    m.Current().background = {};
    EXPECT_STREQ(q->layerList(EDLAYER_BG, nullptr), "");
    EXPECT_STREQ(q->surface(), "Default");
    EXPECT_STREQ(q->object(), "Unnamed");
    EXPECT_EQ(q->vmap(EDVMAP_TEXTURE, nullptr), nullptr);
    m.Current().currentUvMap = "UV";
    LWID type = 0;
    EXPECT_STREQ(q->vmap(EDVMAP_TEXTURE, &type), "UV");
    EXPECT_EQ(type, LWVMAP_TXUV);
}

TEST(SimGlobals, ValuesComeFromSettings) {
    SimMesh m;
    SimGlobals g(m);
    g.Install();
    auto value = [](char const* n) { return std::uintptr_t(SimGlobals::Access(n, 0)); };
    EXPECT_EQ(value(LWLOCALEINFO_GLOBAL), 1033u);
    g.systemId = 0x12345678;
    g.productInfo = 2284u << 4;
    EXPECT_EQ(value(LWSYSTEMID_GLOBAL), 0x12345678u);
    EXPECT_EQ(LWINF_GETBUILD(value(LWPRODUCTINFO_GLOBAL)), 2284u);
    EXPECT_EQ(SimGlobals::Access("No Such Global", 0), nullptr);
    EXPECT_EQ(SimGlobals::Access(LWXPANELFUNCS_GLOBAL, 0), nullptr) << "panels are refused";
}

TEST(SimGlobals, MessagesAreLoggedAndQuestionsScripted) {
    SimMesh m;
    SimCallLog log;
    SimGlobals g(m, &log);
    g.Install();
    auto* msg = Global<st_LWMessageFuncs>(LWMESSAGEFUNCS_GLOBAL);
    // Entry 1 is the error message.
    auto entry = reinterpret_cast<void (**)(char const*, char const*)>(msg);
    entry[1]("Select only one foreground layer!", nullptr);
    msg->info("a", "b");
    g.okCancelAnswers = {1};
    EXPECT_EQ(msg->okCancel("Save Preset.", "Overwrite existing file?", nullptr), 1);
    EXPECT_EQ(msg->okCancel("again", "x", nullptr), 0) << "an empty queue is Cancel";
    ASSERT_EQ(g.messages.size(), 4u);
    EXPECT_EQ(g.messages[0].kind, SimMessage::Kind::Error);
    EXPECT_EQ(g.messages[0].text, "Select only one foreground layer!");
    EXPECT_EQ(g.messages[1].second, "b");
    EXPECT_EQ(g.messages[2].title, "Save Preset.");
    EXPECT_EQ(log.Matching("message.").size(), 4u);
}

TEST(SimGlobals, FileRequestsFromAQueue) {
    SimMesh m;
    SimGlobals g(m);
    g.Install();
    auto* req = reinterpret_cast<LWFileReqFunc*>(SimGlobals::Access(LWFILEREQFUNC_GLOBAL, 0));
    ASSERT_NE(req, nullptr);
    char full[260] = "", path[260] = "", base[260] = "";
    st_LWFileReqLocal r{FREQ_LOAD, -1, "Load", "*.dxf", path, base, full, 260, nullptr};
    g.fileAnswers = {std::string("/tmp/in/plan.dxf"), std::nullopt};
    EXPECT_EQ(req(LWFILEREQ_VERSION, &r), 1);
    EXPECT_EQ(r.result, 1);
    EXPECT_STREQ(full, "/tmp/in/plan.dxf");
    EXPECT_STREQ(path, "/tmp/in");
    EXPECT_STREQ(base, "plan.dxf");
    EXPECT_EQ(req(LWFILEREQ_VERSION, &r), 1);
    EXPECT_EQ(r.result, 0) << "scripted Cancel";
    EXPECT_EQ(req(LWFILEREQ_VERSION, &r), 1);
    EXPECT_EQ(r.result, 0) << "empty queue";
    g.fileAnswers = {std::string(300, 'x')};
    EXPECT_EQ(req(LWFILEREQ_VERSION, &r), 1);
    EXPECT_EQ(r.result, 0) << "a path longer than the buffer is not cut";
}

TEST(SimGlobals, SurfacesByNameAndBaseColor) {
    SimMesh m;
    SimGlobals g(m);
    g.Install();
    m.SurfaceIndex(0, "Red", true);
    auto* sf = Global<st_LWSurfaceFuncs>(LWSURFACEFUNCS_GLOBAL);
    LWSurfaceID* found = sf->byName("Red", nullptr);
    ASSERT_NE(found[0], nullptr);
    EXPECT_EQ(found[1], nullptr);
    EXPECT_STREQ(sf->name(found[0]), "Red");
    double* color = sf->getFlt(found[0], "BaseColor");
    double* reference = sf->getFlt(nullptr, "BaseColor");
    ASSERT_NE(color, nullptr);
    EXPECT_NE(color, reference);
    color[0] = 1.0; // the module writes colours into the channel
    EXPECT_EQ(m.Current().surfaces[0]->baseColor[0], 1.0);
    EXPECT_EQ(sf->byName("Blue", nullptr)[0], nullptr);
}

TEST(SimGlobals, SceneListsVertexMapsThatHoldValues) {
    SimMesh m;
    SimGlobals g(m);
    g.Install();
    SimEdit e(m);
    auto* op = e.Op();
    double const c[3] = {0, 0, 0};
    LWPntID p = op->addPoint(op->state, c);
    float const uv[2] = {0, 1};
    op->pntVMap(op->state, p, LWVMAP_TXUV, "UV", 2, uv);
    op->pointVSet(op->state, nullptr, LWVMAP_WGHT, "Empty"); // selected, never written
    auto* objs = Global<st_LWObjectFuncs>(LWOBJECTFUNCS_GLOBAL);
    ASSERT_EQ(objs->numVMaps(0), 1);
    EXPECT_STREQ(objs->vmapName(0, 0), "UV");
    EXPECT_EQ(objs->vmapType(0), LWVMAP_TXUV);
    EXPECT_EQ(objs->vmapDim(LWVMAP_TXUV, 0), 2);
    EXPECT_EQ(objs->numVMaps(LWVMAP_WGHT), 0);
}

TEST(SimGlobals, SettingsFolderFollowsHome) {
    char const* old = std::getenv("HOME");
    std::string const saved = old ? old : "";
    setenv("HOME", "/tmp/vemro-home-test", 1);
    EXPECT_EQ(SimGlobals::UserSettingsFolder(),
              std::filesystem::path("/tmp/vemro-home-test/.vemro"));
    if (old)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

// A small handler for a test type: draws the polygon's outline and describes one triangle.
namespace handler {

constexpr LWID c_type = VEMRO_HOST_ID('T', 'E', 'S', 'T');
int g_updates = 0;
int g_frees = 0;
int g_destroyed = 0;
float g_positions[9];
int g_indices[3] = {0, 1, 2};

struct Instance {
    int displayed = 0;
};

void Display(void* inst, LWPolID pol, st_LWPtypeWireDrawAccess const* wire,
             st_LWPolygonTypeAccess* a) {
    ++static_cast<Instance*>(inst)->displayed;
    int const n = a->polSize(a->data, pol);
    for (int i = 0; i <= n && n > 0; ++i) {
        float p[3];
        a->pntBasePos(a->data, a->polVertex(a->data, pol, i % n), p);
        if (i == 0)
            wire->moveTo(wire->data, p, 0);
        else
            wire->lineTo(wire->data, p, 0, 0);
    }
}
void* GenMesh(void*, LWPolID pol, st_LWGPolMeshInfo* info, st_LWPolygonTypeAccess* a) {
    if (a->polSize(a->data, pol) < 3) return nullptr;
    for (int i = 0; i < 3; ++i)
        a->pntBasePos(a->data, a->polVertex(a->data, pol, i), g_positions + 3 * i);
    info->pntsPerPoly = 3;
    info->numPoints = 3;
    info->numPolygons = 1;
    info->polygons = g_indices;
    info->positions = g_positions;
    return g_positions;
}
int TstMesh(void*, LWPolID pol, st_LWPolygonTypeAccess* a) {
    char const* t = a->polTag(a->data, pol, LWPTAG_CHCK);
    return t && std::atoi(t) == a->polSize(a->data, pol);
}
void* Alloc(st_LWPolygonTypeAccess*) {
    return new Instance;
}
void Free(void* inst) {
    ++g_frees;
    delete static_cast<Instance*>(inst);
}
int Update(void*, int, int kind, st_LWPolygonTypeAccess*) {
    g_updates += kind;
    return 0;
}
void* Create(void*, void*, char const**) {
    auto* r = static_cast<st_LWPolygonHandler*>(std::calloc(1, sizeof(st_LWPolygonHandler)));
    r->type = c_type;
    r->flags = 1;
    r->display = Display;
    r->genMesh = GenMesh;
    r->tstMesh = TstMesh;
    r->alloc = Alloc;
    r->free = Free;
    r->update = Update;
    return r;
}
void Destroy(void* r) {
    ++g_destroyed;
    std::free(r);
}
int Activate(int version, GlobalFunc*, void* local, void*) {
    if (version != LWPOLYGONHANDLER_VERSION) return AFUNC_BADVERSION;
    if (local) {
        auto* f = static_cast<st_LWInstanceFuncs*>(local);
        f->create = Create;
        f->destroy = Destroy;
    }
    return AFUNC_OK;
}
int ActivateTool(int, GlobalFunc*, void*, void*) {
    return AFUNC_OK;
}

} // namespace handler

TEST(SimPolygonHandlers, RecordLayoutMatchesTheHostOffsets) {
    EXPECT_EQ(sizeof(st_LWPolygonHandler), 88u);
    EXPECT_EQ(offsetof(st_LWPolygonHandler, display), 8u);
    EXPECT_EQ(offsetof(st_LWPolygonHandler, genMesh), 16u);
    EXPECT_EQ(offsetof(st_LWPolygonHandler, tstMesh), 24u);
    EXPECT_EQ(offsetof(st_LWPolygonHandler, alloc), 64u);
    EXPECT_EQ(offsetof(st_LWPolygonHandler, free), 72u);
    EXPECT_EQ(offsetof(st_LWPolygonHandler, update), 80u);
    EXPECT_EQ(LWPOLTYPE_CUR2, 0x43555232u);
    EXPECT_EQ(LWPTAG_NURB, 0x4E555242u);
}

TEST(SimPolygonHandlers, RoutesByTypeAndCallsInOrder) {
    handler::g_updates = handler::g_frees = handler::g_destroyed = 0;
    SimMesh m;
    SimCallLog log;
    double const c[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    LWPntID p[3];
    for (int i = 0; i < 3; ++i) p[i] = m.NewPoint(0, 0, c[i]);
    LWPolID mine = m.NewPolygon(0, 0, handler::c_type, {p[0], p[1], p[2]}, nullptr);
    LWPolID face = m.NewPolygon(0, 0, LWPOLTYPE_FACE, {p[0], p[1], p[2]}, nullptr);
    SimMesh::SetTag(*m.FindPolygon(mine), LWPTAG_CHCK, "3");
    {
        SimPolygonHandlers h(m, &log);
        st_ServerRecord const table[] = {
            {LWMESHEDITTOOL_CLASS, "MENU_X_Tool", handler::ActivateTool, nullptr},
            {LWPOLYGONHANDLER_CLASS, "MENU_X_TestType", handler::Activate, nullptr},
            {nullptr, nullptr, nullptr, nullptr}};
        EXPECT_EQ(h.ActivateAll(table, SimGlobals::Access), 1);
        EXPECT_TRUE(h.Handles(handler::c_type));
        EXPECT_FALSE(h.Handles(LWPOLTYPE_FACE));
        EXPECT_EQ(h.TestMesh(mine), 1);
        SimWire w = h.Display(mine);
        ASSERT_EQ(w.strokes.size(), 4u);
        EXPECT_TRUE(w.strokes[0].move);
        EXPECT_EQ(w.strokes[1].position[0], 2.0f);
        EXPECT_EQ(w.strokes[3].position, w.strokes[0].position) << "closed outline";
        void* result = nullptr;
        st_LWGPolMeshInfo info = h.GenMesh(mine, &result);
        ASSERT_EQ(info.numPolygons, 1);
        EXPECT_EQ(info.hostData, &h) << "the host's entry is left alone";
        // The described triangle's area is the polygon's: 2.
        float const* q = info.positions;
        double const area =
            0.5 * std::abs((q[3] - q[0]) * (q[7] - q[1]) - (q[6] - q[0]) * (q[4] - q[1]));
        EXPECT_DOUBLE_EQ(area, 2.0);
        EXPECT_EQ(h.Display(face).strokes.size(), 0u) << "no handler for faces";
        SimMesh::SetTag(*m.FindPolygon(mine), LWPTAG_CHCK, "4");
        EXPECT_EQ(h.TestMesh(mine), 0);
        h.Update(LWPTYPE_UPDATE_MESH);
        EXPECT_EQ(handler::g_updates, 1);
        EXPECT_EQ(log.calls,
                  (std::vector<std::string>{"handler.activate", "handler.create", "handler.alloc",
                                            "handler.tstMesh", "handler.display", "handler.genMesh",
                                            "handler.tstMesh", "handler.update 1"}));
        EXPECT_EQ(h.Activate(handler::Activate, nullptr), AFUNC_OK);
    }
    EXPECT_EQ(handler::g_frees, 2);
    EXPECT_EQ(handler::g_destroyed, 2);
}

} // namespace
