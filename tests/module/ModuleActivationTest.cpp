// Start-up, shutdown and the activation rule, through the stand-in host's loader.

#include "ModuleHostKit.h"

#include "base/HashContainer.h"
#include "cell/Cell.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwSysIO.h"
#include "host/LwViewport.h"
#include "library/Lib.h"
#include "library/ProfileShape.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/SnapOpt.h"
#include "tool/EditTool.h"
#include "tool/construct/CsArea.h"
#include "tool/construct/CsCloned.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The record a tool activation fills.
st_HostEditTool g_module_tool_record{};

// The local record a server of that class gets from the host; polygon types get none.
void* ModuleLocal(ModuleHost& host, std::string const& cls) {
    if (cls == VH_CLASS_TOOL) {
        g_module_tool_record = {};
        return &g_module_tool_record;
    }
    return cls == VH_CLASS_COMMAND ? static_cast<void*>(host.command.Local()) : nullptr;
}

// Ends the instance a tool activation left in the record, as the host does when the user drops
// the tool.
void ModuleDropTool() {
    st_HostEditTool& r = g_module_tool_record;
    if (r.callbacks != nullptr && r.callbacks->done != nullptr && r.instance != nullptr)
        r.callbacks->done(r.instance);
    r = {};
}

// The first tool of the table whose work the module does not do yet; null when there is none.
char const* ModuleUnavailableTool() {
    for (ServerSpec const& c : c_server_specs)
        if (!c.available && std::string(c.serverClass) == VH_CLASS_TOOL) return c.name;
    return nullptr;
}

bool ModuleIsAdapter(std::string const& name) {
    for (ServerSpec const& s : c_server_specs)
        if (name == s.name) return s.rule == e_VersionAdapter;
    return false;
}

} // namespace

TEST(ModuleStartup, MakesTheModuleWideObjects) {
    ModuleHost host;
    ASSERT_NE(options.m_obj, nullptr);
    ASSERT_NE(g_opt.m_obj, nullptr);
    ASSERT_NE(lw_scene.m_obj, nullptr);
    ASSERT_NE(lw_wrap.m_obj, nullptr);
    ASSERT_NE(dynamic_cast<LwSysIO*>(sys.m_obj), nullptr);
    EXPECT_EQ(host.module.ServerData(), reinterpret_cast<void*>(4));
    // The scene's focus owns the host event (no press yet) and the host viewport.
    auto* event = dynamic_cast<LwEvent*>(lw_scene.m_obj->FocusM().EventM());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(int(event->PAxis()), -1);
    EXPECT_NE(dynamic_cast<LwViewport*>(lw_scene.m_obj->FocusM().VptM()), nullptr);
    EXPECT_EQ(lw_wrap.m_obj->m_scene, lw_scene.m_obj);
    // The registry knows the classes of every layer: a cell of the options, the objects and
    // the tool framework is made by key.
    EXPECT_GT(Cell::s_cell_table.m_count, 0);
    for (unsigned long long key : {SnapOpt::c_skey, Opt::c_skey, EditTool::c_skey, CsArea::c_skey,
                                   CsCloned::c_skey, WebForumCmd::c_skey}) {
        Cell* c = Cell::CreateBySKey(key);
        EXPECT_NE(c, nullptr) << key;
        delete c;
    }
}

TEST(ModuleStartup, ShutdownReleasesAndAStartAgainMakesFreshObjects) {
    ModuleHost host;
    SysIO* const services = sys.m_obj;
    host.module.Unload();
    EXPECT_EQ(options.m_obj, nullptr);
    EXPECT_EQ(g_opt.m_obj, nullptr);
    EXPECT_EQ(lw_scene.m_obj, nullptr);
    // The scene-level wrap points at its scene: it goes with it.
    EXPECT_EQ(lw_wrap.m_obj, nullptr);
    EXPECT_EQ(sys.m_obj, services); // the services object stays until the module is unloaded
    EXPECT_EQ(Cell::s_cell_table.m_count, 0);

    ASSERT_TRUE(host.module.Attach(&_mod_descrip)) << host.module.Error();
    ASSERT_NE(lw_scene.m_obj, nullptr);
    ASSERT_NE(lw_wrap.m_obj, nullptr);
    EXPECT_EQ(lw_wrap.m_obj->m_scene, lw_scene.m_obj);
    EXPECT_EQ(sys.m_obj, services);
    EXPECT_GT(Cell::s_cell_table.m_count, 0);
    // The second start works like the first: a server activates.
    st_HostEditTool record{};
    EXPECT_EQ(host.module.Activate("MENU_VEMRO2023_PointTool", &record, &SimGlobals::Access),
              VH_ACTIVATE_OK);
    ASSERT_NE(record.instance, nullptr);
    EXPECT_EQ(lw_scene.m_obj->m_snap.GetObj() != nullptr, true);
    record.callbacks->done(record.instance);
    if (char const* other = ModuleUnavailableTool()) {
        EXPECT_EQ(host.module.Activate(other, nullptr, &SimGlobals::Access), c_not_available);
    }
}

TEST(ModuleStartup, AStartOverARunningModuleKeepsTheServicesAndRemakesTheRest) {
    ModuleHost host;
    SysIO* const services = sys.m_obj;
    // The services object lives on, so its address tells it; the remade blocks are told by what
    // they hold, since the allocator may hand a freed block's address to its successor.
    int const freshDiv = OptLeg().NurbsDiv();
    int const freshUnits = Opt().Global().UnitsSystem();
    options.m_obj->SetNurbsDiv(freshDiv + 7);
    g_opt.m_obj->Global().SetUnitsSystem(freshUnits + 1);
    Startup();
    EXPECT_EQ(sys.m_obj, services);
    ASSERT_NE(options.m_obj, nullptr);
    EXPECT_EQ(options.m_obj->NurbsDiv(), freshDiv);
    ASSERT_NE(g_opt.m_obj, nullptr);
    EXPECT_EQ(g_opt.m_obj->Global().UnitsSystem(), freshUnits);
    ASSERT_NE(lw_wrap.m_obj, nullptr);
    // Never a wrap on a scene that is gone.
    EXPECT_EQ(lw_wrap.m_obj->m_scene, lw_scene.m_obj);
}

TEST(ModuleActivation, EveryServerTakesItsOwnVersion) {
    ModuleHost host;
    for (SimServerInfo const& s : host.module.Servers()) {
        SCOPED_TRACE(s.name);
        host.globals.messages.clear();
        int const r =
            host.module.Activate(s.name, ModuleLocal(host, s.serverClass), &SimGlobals::Access);
        EXPECT_EQ(lwGlobalFunc, &SimGlobals::Access);
        ServerSpec const* spec = nullptr;
        for (ServerSpec const& c : c_server_specs)
            if (s.name == c.name) spec = &c;
        ASSERT_NE(spec, nullptr);
        if (spec->available) {
            EXPECT_EQ(r, VH_ACTIVATE_OK);
            ModuleDropTool();
        } else {
            EXPECT_EQ(r, c_not_available);
            EXPECT_EQ(host.MessagesWith(s.userName + " is not available yet."), 1);
        }
    }
}

TEST(ModuleActivation, AnotherVersionIsRefusedWithOne) {
    ModuleHost host;
    int checked = 0;
    for (SimServerInfo const& s : host.module.Servers()) {
        if (s.name == "MENU_VEMRO2023_Test") continue;
        int const own = SimModule::InterfaceVersion(s.serverClass);
        for (int version : {0, 3, 4, 5, 6, -1}) {
            if (version == own) continue;
            SCOPED_TRACE(s.name + " version " + std::to_string(version));
            lwGlobalFunc = nullptr;
            host.globals.messages.clear();
            EXPECT_EQ(host.module.ActivateWithVersion(
                          s.name, version, ModuleLocal(host, s.serverClass), &SimGlobals::Access),
                      VH_ACTIVATE_WRONG_VERSION);
            EXPECT_TRUE(host.globals.messages.empty());
            // Only the adapter tools store the accessor before they refuse.
            EXPECT_EQ(lwGlobalFunc != nullptr, ModuleIsAdapter(s.name));
            // A refused tool leaves the host no instance to call back or drop.
            EXPECT_EQ(g_module_tool_record.instance, nullptr);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 136 * 5);
}

// The module makes no version test for the developer command: the command refuses another
// version itself, silently.
TEST(ModuleActivation, TestCommandMakesNoVersionTest) {
    ModuleHost host;
    for (int version : {0, 3, 4, 99}) {
        host.globals.messages.clear();
        EXPECT_EQ(host.module.ActivateWithVersion("MENU_VEMRO2023_Test", version,
                                                  host.command.Local(), &SimGlobals::Access),
                  version == VH_COMMAND_VERSION ? VH_ACTIVATE_OK : VH_ACTIVATE_WRONG_VERSION);
        EXPECT_TRUE(host.globals.messages.empty());
    }
}

TEST(ModuleActivation, AdapterToolLoadsTheOptionsBeforeRefusingAVersion) {
    ModuleHost host;
    lwGlobalFunc = &SimGlobals::Access;
    SnapOpt* snap = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
    ASSERT_NE(snap, nullptr);
    int const saved = snap->IntAt(SnapOpt::e_SnapPix) + 7;
    *snap->TagM(SnapOpt::e_SnapPix).IntM() = saved;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    *g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData)->TagM(SnapOpt::e_SnapPix).IntM() = 1;
    lwGlobalFunc = nullptr;

    EXPECT_EQ(
        host.module.ActivateWithVersion("MENU_VEMRO2023_EdgeJoin", 3, nullptr, &SimGlobals::Access),
        VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(lwGlobalFunc, &SimGlobals::Access);
    EXPECT_EQ(g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData)->IntAt(SnapOpt::e_SnapPix), saved);
}

TEST(ModuleStartup, LibraryTreeFilesReadIntoHostMeshModels) {
    SysTempFolder root;
    std::filesystem::create_directories(root.Path() + "/ShapeLib1D/posts");
    SysWriteFile(root.Path() + "/ShapeLib1D/posts/p.s1d",
                 "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0 0 0 1\n3 0 0 1\n");
    Path<char> folder, file;
    folder.SetString("posts");
    file.SetString("p.s1d");
    {
        ModuleHost host;
        LibFile item(0, "p.s1d");
        OldLibFile* shape = item.ShapeDeferMP(root.Path().c_str(), folder, file);
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->IsPresetValid());
        auto* sink = dynamic_cast<LwElements*>(item.fileElements.m_obj);
        ASSERT_NE(sink, nullptr) << "the file's sink is a host mesh model";
        EXPECT_EQ(&static_cast<Shape1D*>(shape)->m_elems, sink);
        BBox<double> box;
        static_cast<Shape1D*>(shape)->m_curs.CalcBox(box);
        EXPECT_NEAR(box.max.x - box.min.x, 3.0, 1e-12);
        EXPECT_EQ(item.ShapeDeferMP(root.Path().c_str(), folder, file), shape) << "loaded once";
    }
    // Without the module the tree falls back to a sink of its own.
    LibFile loose(0, "p.s1d");
    ASSERT_NE(loose.ShapeDeferMP(root.Path().c_str(), folder, file), nullptr);
    EXPECT_EQ(dynamic_cast<LwElements*>(loose.fileElements.m_obj), nullptr);
    EXPECT_NE(loose.fileElements.m_obj, nullptr);
}
