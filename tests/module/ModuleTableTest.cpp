// The module's descriptor and server table as a host reads them: linked into the program and as
// the built library, and through simhost's listing.

#include "ModuleHostKit.h"

#include "hostsdk/ToolInterface.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// A path that cannot be opened gives an empty string, not an error, so a missing list file shows
// up as a failed comparison in the caller. Binary mode keeps the bytes as stored, since the
// listing is compared exactly.
std::string ModuleReadText(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a command line and keeps its standard output; the exit status.
int ModuleRun(std::string const& command, std::string& out) {
    // The caller's string is replaced, so output of an earlier run never mixes with this one.
    // Standard error is not captured.
    out.clear();
    // The deleter closes the pipe if appending to the string throws before the explicit close
    // below.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return -1;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
    // The pointer is released first, otherwise the deleter would close the same pipe a second
    // time. The close waits for the child and returns its wait status, which is not yet the exit
    // code.
    int const status = pclose(pipe.release());
    // On Linux an exit code of 1 arrives as wait status 256 and is unpacked to 1 here. A command
    // ended by a signal has no exit code and gives -1, the same as a pipe that could not be
    // opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ModuleDescriptor, HeaderNamesThisMachineAndTheTable) {
    EXPECT_EQ(_mod_descrip.syncWord, 0x04121994u);
    EXPECT_EQ(_mod_descrip.descriptorVersion, 3u);
    EXPECT_EQ(_mod_descrip.machineWord, unsigned(VH_MACHINE_LINUX));
    EXPECT_EQ(_mod_descrip.padding, 0u);
    // Compares addresses: the descriptor must point at the table itself, not at a copy with equal
    // contents.
    EXPECT_EQ(_mod_descrip.serverTable, ServerDesc.data());
    EXPECT_NE(_mod_descrip.startUp, nullptr);
    EXPECT_NE(_mod_descrip.shutDown, nullptr);
}

TEST(ModuleDescriptor, TableEndsWithAnAllNullRecordAfter137Servers) {
    // The scan has no bound of its own and stops only at a null class. It leaves n at the index of
    // the end record, so 137 servers take the indices 0 to 136 and the end record is 137.
    int n = 0;
    while (ServerDesc[std::size_t(n)].serverClass != nullptr) ++n;
    EXPECT_EQ(n, 137);
    st_HostServer const& end = ServerDesc[std::size_t(n)];
    EXPECT_EQ(end.name, nullptr);
    EXPECT_EQ(end.activate, nullptr);
    EXPECT_EQ(end.tags, nullptr);
}

TEST(ModuleDescriptor, TagListsEndInTheFormOfTheirClass) {
    for (int s = 0; s < c_server_count; ++s) {
        st_HostServer const& r = ServerDesc[std::size_t(s)];
        SCOPED_TRACE(r.name);
        // These two stop the test at once, because the tag list is read right below.
        ASSERT_NE(r.tags, nullptr);
        ASSERT_NE(r.activate, nullptr);
        EXPECT_EQ(r.tags[0].id, VH_SERVER_USER_NAME);
        if (std::string(r.serverClass) == VH_CLASS_POLYGON_TYPE) {
            // The user name, then a null text.
            EXPECT_EQ(r.tags[1].text, nullptr);
            EXPECT_EQ(r.tags[1].id, 0u);
            continue;
        }
        // User name, group, button name, an optional enable entry, then "" under id 0.
        EXPECT_EQ(r.tags[1].id, VH_SERVER_GROUP);
        EXPECT_EQ(r.tags[2].id, VH_SERVER_BUTTON_NAME);
        // The optional entry is told by its id, not its text, since an enable text may itself be
        // empty, as the Test command's is. EdgeJoin has an enable entry, so its list ends at index
        // 4; PointTool has none and ends at 3.
        int const end = r.tags[3].id == VH_SERVER_ENABLE ? 4 : 3;
        ASSERT_NE(r.tags[end].text, nullptr);
        EXPECT_STREQ(r.tags[end].text, "");
        EXPECT_EQ(r.tags[end].id, 0u);
    }
}

TEST(ModuleDescriptor, LinkedModuleListsEveryServerWithItsTags) {
    ModuleHost host;
    auto const& servers = host.module.Servers();
    ASSERT_EQ(servers.size(), 137u);
    std::map<std::string, int> classes;
    std::set<std::string> groups;
    std::set<std::string> names;
    for (SimServerInfo const& s : servers) {
        ++classes[s.serverClass];
        // Polygon types have no group; counting their empty text would make 29 groups out of 28.
        if (!s.group.empty()) groups.insert(s.group);
        names.insert(s.name);
        EXPECT_EQ(s.name.rfind("MENU_VEMRO2023_", 0), 0u) << s.name;
        if (s.serverClass == VH_CLASS_POLYGON_TYPE) {
            EXPECT_TRUE(s.group.empty() && s.buttonName.empty() && !s.hasEnable) << s.name;
            continue;
        }
        EXPECT_EQ(s.group.rfind("VEMRO2020_", 0), 0u) << s.name;
        // The button name is the user name, except for the one with a trailing blank.
        std::string const button =
            s.name == "MENU_VEMRO2023_Minimize Edge" ? "Minimize Edge " : s.userName;
        EXPECT_EQ(s.buttonName, button) << s.name;
        // A server with no enable entry and one whose entry is empty both read as an empty text,
        // so the flag has to be looked at first.
        if (s.hasEnable) {
            EXPECT_EQ(s.enable, s.name == "MENU_VEMRO2023_Test" ? "" : "pol") << s.name;
        }
    }
    // A set drops duplicates, so its size equals the number of servers only when no two share a
    // name.
    EXPECT_EQ(names.size(), 137u); // unique names
    // The three classes add up to the whole table: 103 + 31 + 3 = 137. A server added or moved to
    // another class changes these counts and the totals above.
    EXPECT_EQ(classes[VH_CLASS_TOOL], 103);
    EXPECT_EQ(classes[VH_CLASS_COMMAND], 31);
    EXPECT_EQ(classes[VH_CLASS_POLYGON_TYPE], 3);
    EXPECT_EQ(groups.size(), 28u);
    EXPECT_EQ(host.module.Find("MENU_VEMRO2023_Vault"), nullptr); // the Windows-only server
}

TEST(ModuleDescriptor, TellingRecordsReadAsTheHostShowsThem) {
    ModuleHost host;
    struct Row {
        char const* name;
        char const* cls;
        char const* user;
        char const* group;
        bool hasEnable;
        char const* enable;
    };
    // A user name cannot be derived from the server name ("Lyr" against "Layer", "Drag" against
    // "Drag & Weight"), so each is written out in full.
    Row const rows[] = {
        {"MENU_VEMRO2023_VEMROForum", VH_CLASS_COMMAND, "VEMRO Forum", "VEMRO2020_Forum", false,
         ""},
        {"MENU_VEMRO2023_VEMROOptions", VH_CLASS_COMMAND, "VEMRO Options", "VEMRO2020_Options",
         false, ""},
        {"MENU_VEMRO2023_VEMROSupport", VH_CLASS_COMMAND, "VEMRO Support", "VEMRO2020_Support",
         false, ""},
        {"MENU_VEMRO2023_EdgeJoin", VH_CLASS_TOOL, "Join Edge", "VEMRO2020_Connect", true, "pol"},
        {"MENU_VEMRO2023_Test", VH_CLASS_COMMAND, "Test", "VEMRO2020_Analyze", true, ""},
        {"MENU_VEMRO2023_NurbCurveType2", VH_CLASS_POLYGON_TYPE, "NurbCurveType2", "", false, ""},
        {"MENU_VEMRO2023_PointTool", VH_CLASS_TOOL, "Point", "VEMRO2020_Primitives", false, ""},
        {"MENU_VEMRO2023_Drag", VH_CLASS_TOOL, "Drag & Weight", "VEMRO2020_Modify", false, ""},
        {"MENU_VEMRO2023_Load Nurbs To Lyr", VH_CLASS_COMMAND, "Load Nurbs To Layer",
         "VEMRO2020_IO", false, ""},
        {"MENU_VEMRO2023_CapHoleTool", VH_CLASS_TOOL, "Cap Hole Tool 2", "VEMRO2020_FixAnalyze",
         true, "pol"},
    };
    for (Row const& r : rows) {
        SimServerInfo const* s = host.module.Find(r.name);
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_EQ(s->serverClass, r.cls) << r.name;
        EXPECT_EQ(s->userName, r.user) << r.name;
        EXPECT_EQ(s->group, r.group) << r.name;
        EXPECT_EQ(s->hasEnable, r.hasEnable) << r.name;
        EXPECT_EQ(s->enable, r.enable) << r.name;
    }
}

TEST(ModuleDescriptor, BuiltLibraryLoadsWithTheSameTable) {
    ModuleHost linked;
    // Built without attaching the linked module, so that this host can open the library file
    // instead.
    ModuleHost opened(false);
    ASSERT_TRUE(opened.module.Open(VEMRO_MODULE_PATH)) << opened.module.Error();
    auto const& a = linked.module.Servers();
    auto const& b = opened.module.Servers();
    // Equal sizes are required before the loop, which indexes both lists with one counter.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].serverClass, b[i].serverClass);
        EXPECT_EQ(a[i].userName, b[i].userName);
        EXPECT_EQ(a[i].buttonName, b[i].buttonName);
        EXPECT_EQ(a[i].group, b[i].group);
        EXPECT_EQ(a[i].enable, b[i].enable);
    }
    // The library's own copy of the module answers activations too.
    SimServerInfo const* point = opened.module.Find("MENU_VEMRO2023_PointTool");
    ASSERT_NE(point, nullptr);
    st_HostEditTool record{};
    EXPECT_EQ(opened.module.Activate(point->name, &record, &SimGlobals::Access), VH_ACTIVATE_OK);
    ASSERT_NE(record.callbacks, nullptr);
    // The activation left an instance in the record, and the host ends it through the tool's own
    // callback.
    record.callbacks->done(record.instance);
    EXPECT_EQ(opened.module.ActivateWithVersion(point->name, 3, nullptr, &SimGlobals::Access),
              VH_ACTIVATE_WRONG_VERSION);
    // A server the module does not serve yet says so.
    for (ServerSpec const& c : c_server_specs) {
        // Only the first unavailable tool is tried, as the break below ends the loop. When every
        // tool is available, nothing is checked here.
        if (c.available || std::string(c.serverClass) != VH_CLASS_TOOL) continue;
        SimServerInfo const* other = opened.module.Find(c.name);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(opened.module.Activate(other->name, nullptr, &SimGlobals::Access),
                  c_not_available);
        // Counted in the globals of the host constructed last, which were therefore the last to be
        // installed.
        EXPECT_EQ(opened.MessagesWith(std::string(c.userName) + " is not available yet."), 1);
        break;
    }
}

TEST(ModuleDescriptor, BuiltLibraryExportsOnlyTheDescriptor) {
    std::string out;
    // Lists the dynamic symbols the library defines itself, leaving out those it imports. The path
    // is quoted in case it holds blanks.
    ASSERT_EQ(ModuleRun(std::string("nm -D --defined-only \"") + VEMRO_MODULE_PATH + "\"", out), 0);
    std::istringstream lines(out);
    std::vector<std::string> symbols;
    for (std::string line; std::getline(lines, line);) {
        // The symbol is the last field of the line. In a line without a blank, the search gives
        // npos, and adding 1 wraps to 0, so the whole line is taken.
        std::string const name = line.substr(line.find_last_of(' ') + 1);
        // The linker's own markers of the version script are not the module's.
        if (!name.empty() && name.find("VEMRO") == std::string::npos) symbols.push_back(name);
    }
    // The whole list is compared, so one extra exported symbol fails the test as surely as a
    // missing descriptor.
    EXPECT_EQ(symbols, std::vector<std::string>{"_mod_descrip"}) << out;
}

TEST(ModuleDescriptor, SimhostListsTheServersAsTheTableGivesThem) {
    SysTempFolder home;
    std::string out;
    // HOME is set for the child process alone, which keeps simhost away from the user's own home
    // folder.
    std::string const command = "HOME=\"" + home.Path() + "\" \"" + SIMHOST_PATH +
                                "\" --module \"" + VEMRO_MODULE_PATH + "\" --list";
    ASSERT_EQ(ModuleRun(command, out), 0) << out;
    // The listing must match the stored file byte for byte, so a change to the server table needs
    // the same change there.
    EXPECT_EQ(out, ModuleReadText(VEMRO_MODULE_SERVER_LIST));
    // Pinned here as well as in the stored list, so that replacing the file cannot quietly lose
    // the trailing blank of the button name.
    EXPECT_NE(out.find("  MENU_VEMRO2023_Minimize Edge  MeshEditTool  \"Minimize Edge\"  button "
                       "\"Minimize Edge \"  enable \"pol\"\n"),
              std::string::npos);
    // An enable entry that is present but empty must still be printed, unlike one that is absent.
    EXPECT_NE(out.find("  MENU_VEMRO2023_Test  CommandSequence  \"Test\"  button \"Test\"  enable "
                       "\"\"\n"),
              std::string::npos);
}
