// The stand-in host's module loader: descriptor checks, the server table walk, activation by
// name and the start-up/shutdown pairing, with the test module opened as a library and linked in.

#include "SimModule.h"
#include "SimCallLog.h"
#include "SimCommand.h"
#include "SimGlobals.h"
#include "SimPolygonHandlers.h"
#include "SimTestPlugin.h"

#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/ToolInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

int g_loaderStartups = 0;
int g_loaderShutdowns = 0;

void* LoaderStartUp() {
    ++g_loaderStartups;
    return &g_loaderStartups;
}
void LoaderShutDown(void* data) {
    EXPECT_EQ(data, &g_loaderStartups) << "shutdown gets the start-up's server data";
    ++g_loaderShutdowns;
}
int LoaderActivate(int version, HostGlobalFunc*, void*, void*) {
    return version;
}

st_HostServerTag g_toolTags[] = {{"Tool", VH_SERVER_USER_NAME},
                                 {"Group_A", VH_SERVER_GROUP},
                                 {"Tool", VH_SERVER_BUTTON_NAME},
                                 {"pol", VH_SERVER_ENABLE},
                                 {"", 0}};
st_HostServerTag g_nullEndTags[] = {{"Null end", VH_SERVER_USER_NAME}, {nullptr, 0}};
st_HostServerTag g_emptyEnableTags[] = {
    {"Test", VH_SERVER_USER_NAME}, {"", VH_SERVER_ENABLE}, {"", 0}};
st_HostServerTag g_unknownIdTags[] = {{"X", VH_SERVER_USER_NAME}, {"icon", 0x30000}, {"", 0}};
st_HostServerTag g_twiceTags[] = {
    {"X", VH_SERVER_USER_NAME}, {"G", VH_SERVER_GROUP}, {"G", VH_SERVER_GROUP}, {"", 0}};
st_HostServerTag g_noUserTags[] = {{"G", VH_SERVER_GROUP}, {"", 0}};

st_HostServer const c_end = {nullptr, nullptr, nullptr, nullptr};

// A descriptor over a table of the records given, ended by the all-null record.
struct TestModule {
    std::vector<st_HostServer> table;
    st_HostModuleDescriptor descriptor{};
    explicit TestModule(std::vector<st_HostServer> records) : table(std::move(records)) {
        table.push_back(c_end);
        descriptor = {VH_MODULE_SYNC, VH_MODULE_VERSION, VH_MACHINE_LINUX, 0,
                      LoaderStartUp,  LoaderShutDown,    table.data()};
    }
};

st_HostServer Tool(char const* name, st_HostServerTag* tags = g_toolTags) {
    return {VH_CLASS_TOOL, name, LoaderActivate, tags};
}

TEST(SimModule, ReadsBothTagListEndsAndTheEmptyEnableEntry) {
    TestModule m({Tool("MENU_A"),
                  {VH_CLASS_POLYGON_TYPE, "MENU_B", LoaderActivate, g_nullEndTags},
                  {VH_CLASS_COMMAND, "MENU_C", LoaderActivate, g_emptyEnableTags},
                  {VH_CLASS_TOOL, "MENU_D", LoaderActivate, g_nullEndTags}});
    SimModule loader;
    ASSERT_TRUE(loader.Attach(&m.descriptor)) << loader.Error();
    ASSERT_EQ(loader.Servers().size(), 4u);
    SimServerInfo const& a = loader.Servers()[0];
    EXPECT_EQ(a.serverClass, VH_CLASS_TOOL);
    EXPECT_EQ(a.userName, "Tool");
    EXPECT_EQ(a.group, "Group_A");
    EXPECT_EQ(a.buttonName, "Tool");
    EXPECT_TRUE(a.hasEnable);
    EXPECT_EQ(a.enable, "pol");
    EXPECT_EQ(loader.Servers()[1].userName, "Null end");
    EXPECT_FALSE(loader.Servers()[1].hasEnable);
    SimServerInfo const* c = loader.Find("MENU_C");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->hasEnable) << "an empty text under the enable id is an entry, not the end";
    EXPECT_EQ(c->enable, "");
    EXPECT_EQ(loader.Find("MENU_Z"), nullptr);
}

TEST(SimModule, ActivatesWithTheVersionOfTheClass) {
    TestModule m({Tool("MENU_A"),
                  {VH_CLASS_COMMAND, "MENU_C", LoaderActivate, g_toolTags},
                  {VH_CLASS_POLYGON_TYPE, "MENU_P", LoaderActivate, g_nullEndTags}});
    SimCallLog log;
    SimModule loader(&log);
    ASSERT_TRUE(loader.Attach(&m.descriptor));
    // The test activation answers the version it was given.
    EXPECT_EQ(loader.Activate("MENU_A", nullptr, nullptr), VH_TOOL_VERSION);
    EXPECT_EQ(loader.Activate("MENU_C", nullptr, nullptr), VH_COMMAND_VERSION);
    EXPECT_EQ(loader.Activate("MENU_P", nullptr, nullptr), VH_POLYGON_TYPE_VERSION);
    EXPECT_EQ(log.Matching("module.activate"),
              (std::vector<std::string>{"module.activate MENU_A 4", "module.activate MENU_C 3",
                                        "module.activate MENU_P 5"}));
    EXPECT_EQ(loader.Activate("MENU_none", nullptr, nullptr), -1);
    EXPECT_NE(loader.Error().find("no server \"MENU_none\""), std::string::npos);
    loader.Unload();
    EXPECT_EQ(loader.Activate("MENU_A", nullptr, nullptr), -1);
    EXPECT_EQ(loader.Error(), "no module is loaded");
}

TEST(SimModule, StartsOnceAndShutsDownOnce) {
    TestModule m({Tool("MENU_A")});
    int const starts = g_loaderStartups, stops = g_loaderShutdowns;
    SimCallLog log;
    {
        SimModule loader(&log);
        ASSERT_TRUE(loader.Attach(&m.descriptor));
        EXPECT_EQ(g_loaderStartups, starts + 1);
        EXPECT_EQ(loader.ServerData(), &g_loaderStartups);
        loader.Unload();
        loader.Unload();
        EXPECT_EQ(g_loaderShutdowns, stops + 1);
        ASSERT_TRUE(loader.Attach(&m.descriptor));
    }
    EXPECT_EQ(g_loaderStartups, starts + 2);
    EXPECT_EQ(g_loaderShutdowns, stops + 2) << "the destructor unloads";
    EXPECT_EQ(log.calls, (std::vector<std::string>{"module.startUp", "module.shutDown",
                                                   "module.startUp", "module.shutDown"}));
}

// Descriptors refused before any module code runs.
TEST(SimModule, RefusesForeignDescriptorsBeforeStartUp) {
    struct Case {
        char const* what;
        void (*spoil)(st_HostModuleDescriptor&);
        char const* message;
    };
    Case const cases[] = {
        {"sync", [](st_HostModuleDescriptor& d) { d.syncWord = 0x19940412u; },
         "synchronisation word 0x19940412, expected 0x04121994"},
        {"version", [](st_HostModuleDescriptor& d) { d.descriptorVersion = 2; },
         "descriptor version 2, this host reads version 3"},
        {"machine", [](st_HostModuleDescriptor& d) { d.machineWord = VH_MACHINE_WINDOWS; },
         "built for machine 0x300"},
        {"start-up", [](st_HostModuleDescriptor& d) { d.startUp = nullptr; },
         "no start-up function"},
        {"shutdown", [](st_HostModuleDescriptor& d) { d.shutDown = nullptr; },
         "no shutdown function"},
        {"table", [](st_HostModuleDescriptor& d) { d.serverTable = nullptr; }, "no server table"},
    };
    for (Case const& c : cases) {
        TestModule m({Tool("MENU_A")});
        c.spoil(m.descriptor);
        int const starts = g_loaderStartups;
        SimModule loader;
        EXPECT_FALSE(loader.Attach(&m.descriptor)) << c.what;
        EXPECT_FALSE(loader.IsLoaded());
        EXPECT_NE(loader.Error().find(c.message), std::string::npos) << loader.Error();
        EXPECT_EQ(g_loaderStartups, starts) << c.what << ": no module code ran";
    }
    SimModule loader;
    EXPECT_FALSE(loader.Attach(nullptr));
}

// Tables refused after start-up: shutdown follows, and the message names the record.
TEST(SimModule, RefusesBrokenTablesAndShutsTheModuleDown) {
    struct Case {
        std::vector<st_HostServer> records;
        char const* message;
    };
    Case const cases[] = {
        {{{VH_CLASS_TOOL, "MENU_A", nullptr, g_toolTags}},
         "server 0: record has a null field but is not the all-null end record"},
        {{Tool("MENU_A"), {"ImageFilter", "MENU_B", LoaderActivate, g_toolTags}},
         "server 1 \"MENU_B\": unknown server class \"ImageFilter\""},
        {{Tool("")}, "server 0 \"\": empty server name"},
        {{Tool("MENU_A"), Tool("MENU_A")}, "server 1 \"MENU_A\": server name used twice"},
        {{Tool("MENU_A", g_unknownIdTags)}, "unknown tag id 0x30000"},
        {{Tool("MENU_A", g_twiceTags)}, "tag id 0x20000 given twice"},
        {{Tool("MENU_A", g_noUserTags)}, "tag list has no user name"},
    };
    for (Case const& c : cases) {
        TestModule m(c.records);
        int const starts = g_loaderStartups, stops = g_loaderShutdowns;
        SimModule loader;
        EXPECT_FALSE(loader.Attach(&m.descriptor)) << c.message;
        EXPECT_NE(loader.Error().find(c.message), std::string::npos) << loader.Error();
        EXPECT_TRUE(loader.Servers().empty());
        EXPECT_EQ(g_loaderStartups, starts + 1);
        EXPECT_EQ(g_loaderShutdowns, stops + 1);
    }
}

TEST(SimModule, RefusesATableWithoutItsEndRecord) {
    // Every record valid and named apart, but no all-null record within the bound.
    std::vector<std::string> names;
    for (int i = 0; i <= SimModule::c_maxServers; ++i) names.push_back("MENU_" + std::to_string(i));
    std::vector<st_HostServer> records;
    for (std::string const& n : names) records.push_back(Tool(n.c_str()));
    st_HostModuleDescriptor d = {VH_MODULE_SYNC, VH_MODULE_VERSION, VH_MACHINE_LINUX, 0,
                                 LoaderStartUp,  LoaderShutDown,    records.data()};
    SimModule loader;
    EXPECT_FALSE(loader.Attach(&d));
    EXPECT_NE(loader.Error().find("no all-null end record"), std::string::npos);
}

TEST(SimModule, LinkedTestModuleAndItsBadTwin) {
    st_SimTestPluginStats* stats = SimTestPluginStatistics();
    int const starts = stats->startups;
    SimModule loader;
    EXPECT_FALSE(loader.Attach(SimTestPluginBadDescriptor()));
    EXPECT_NE(loader.Error().find("synchronisation word 0x12345678"), std::string::npos);
    EXPECT_EQ(stats->startups, starts);

    ASSERT_TRUE(loader.Attach(SimTestPluginDescriptor())) << loader.Error();
    EXPECT_EQ(stats->startups, starts + 1);
    ASSERT_EQ(loader.Servers().size(), 6u);
    EXPECT_EQ(loader.Find("MENU_SimTest_NewSave")->enable, "");
    int const refused = stats->refusedVersions;
    st_HostEditTool tool{};
    EXPECT_EQ(loader.ActivateWithVersion("MENU_SimTest_QuadTool", 3, &tool, nullptr),
              VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(stats->refusedVersions, refused + 1);
    EXPECT_EQ(tool.instance, nullptr) << "a refused activation fills nothing";
}

// The polygon handler of a loaded module is activated and called as the host's handlers are.
TEST(SimModule, PolygonHandlerOfTheLoadedModuleDraws) {
    SimModule loader;
    ASSERT_TRUE(loader.Attach(SimTestPluginDescriptor()));
    SimMesh mesh;
    SimGlobals globals(mesh);
    globals.Install();
    st_SimTestPluginStats* stats = SimTestPluginStatistics();
    int const instances = stats->handlerInstances;
    {
        SimPolygonHandlers handlers(mesh);
        EXPECT_EQ(handlers.ActivateAll(loader.Descriptor()->serverTable, &SimGlobals::Access), 1);
        EXPECT_TRUE(handlers.Handles(SIM_TEST_TYPE));
        EXPECT_EQ(stats->handlerInstances, instances + 1);
        double const c[3][3] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}};
        std::vector<HostPointId> pts;
        for (auto const& p : c) pts.push_back(mesh.NewPoint(0, 0, p));
        HostPolygonId pol = mesh.NewPolygon(0, 0, SIM_TEST_TYPE, pts, nullptr);
        SimWire wire = handlers.DrawWire(pol);
        ASSERT_EQ(wire.strokes.size(), 4u);
        EXPECT_TRUE(wire.strokes[0].move);
        EXPECT_EQ(wire.strokes[3].position, wire.strokes[0].position) << "closed outline";
        double perimeter = 0;
        for (std::size_t k = 1; k < wire.strokes.size(); ++k) {
            double s = 0;
            for (int j = 0; j < 3; ++j) {
                double const d = wire.strokes[k].position[std::size_t(j)] -
                                 wire.strokes[k - 1].position[std::size_t(j)];
                s += d * d;
            }
            perimeter += std::sqrt(s);
        }
        EXPECT_NEAR(perimeter, 2 + 3 + std::sqrt(13.0), 1e-6);
        int const changes = stats->changes;
        handlers.Update(VH_CHANGED_MESH);
        EXPECT_EQ(stats->changes, changes + 1);
    }
    EXPECT_EQ(stats->handlerInstances, instances) << "released with the handlers";
}

TEST(SimModule, OpensTheBuiltModuleAndRefusesItsBadTwin) {
    SimModule loader;
    EXPECT_FALSE(loader.Open("/nonexistent/no_module.so"));
    EXPECT_NE(loader.Error().find("cannot be opened"), std::string::npos);

    EXPECT_FALSE(loader.Open(SIM_TEST_PLUGIN_BADSYNC_PATH));
    EXPECT_NE(loader.Error().find("synchronisation word 0x12345678, expected 0x04121994"),
              std::string::npos)
        << loader.Error();
    EXPECT_FALSE(loader.IsLoaded());

    ASSERT_TRUE(loader.Open(SIM_TEST_PLUGIN_PATH)) << loader.Error();
    ASSERT_EQ(loader.Servers().size(), 6u);
    EXPECT_EQ(loader.Servers()[0].name, "MENU_SimTest_QuadTool");
    EXPECT_EQ(loader.Servers()[4].serverClass, VH_CLASS_POLYGON_TYPE);

    // The opened module's command runs against this host.
    SimMesh mesh;
    SimCommand command(mesh);
    EXPECT_EQ(loader.Activate("MENU_SimTest_NewSave", command.Local(), nullptr), VH_ACTIVATE_OK);
    ASSERT_FALSE(command.commands.empty());
    EXPECT_EQ(command.commands.front(), "NEW");
    EXPECT_EQ(mesh.ObjectCount(), 2);
    int faces = 0;
    mesh.ForEachPolygon([&](SimPolygon const& p) { faces += p.object == 1; });
    EXPECT_EQ(faces, 1);
    loader.Unload();
    EXPECT_FALSE(loader.IsLoaded());
}

} // namespace
