// The vault server activated directly in the stand-in host (no table of this build lists it):
// the walk every server of the table takes, the panel's switches, the build that shows a case
// in the foreground layers only when asked, and the buttons that load, test and rewrite.

#include "vault/VaultServer.h"

#include "cell/ValueCells.h"
#include "geom/elem/Triangle.h"
#include "host/LwNurbs.h"
#include "ntools/edit/TopologyNurbs.h"
#include "ntools/edit/TripleNurbs.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/TopologyOpt.h"
#include "options/VaultOpt.h"
#include "servers/frame/ToolServer.h"
#include "sys/CellFile.h"
#include "tests/servers/draw/ServerHostKit.h"

#include "SimEdit.h"
#include "SimGlobals.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

st_HostServerTag c_vault_tags[] = {{"Valut", 0},
                                   {"VEMRO2020_Analyze", VH_SERVER_GROUP},
                                   {"Valut", VH_SERVER_BUTTON_NAME},
                                   {"", 0}};
st_HostServer c_vault_table[] = {
    {VH_CLASS_TOOL, "MENU_VEMRO2023_Vault", &Activate_w_Vault, c_vault_tags},
    {nullptr, nullptr, nullptr, nullptr},
};

// The module's descriptor with the vault as its one tool.
st_HostModuleDescriptor const* VaultDescriptor() {
    static st_HostModuleDescriptor d = [] {
        st_HostModuleDescriptor x = _mod_descrip;
        x.serverTable = c_vault_table;
        return x;
    }();
    return &d;
}

struct VaultHost : ServerHost {
    VaultHost() : ServerHost(VaultDescriptor()) {}

    // The vault folder the options name, a copy of the shipped one.
    std::string UseShippedVault() {
        std::string const to = home.Path() + "/vault";
        fs::copy(std::string(VEMRO_TEST_DATA_DIR) + "/vault", to, fs::copy_options::recursive);
        UseVault(to);
        return to;
    }
    // The vault folder the options name.
    void UseVault(std::string const& root) {
        Tag* t = ServerOptTag(Opt::e_Vault);
        auto* set = static_cast<VaultOpt*>(t->GetM());
        static_cast<StringCell*>(set->TagM(VaultOpt::e_Path).GetM())
            ->Ini(DynamicString<char>(root.c_str()));
    }
    // Whether a report since `from` holds the text.
    bool Told(std::size_t from, std::string const& text) {
        for (std::size_t r = from; r < host.Reports().size(); ++r)
            if (host.Reports()[r].find(text) != std::string::npos) return true;
        return false;
    }
    // The first layer as the NURBS tools and the vault take a model read from the host.
    std::unique_ptr<LwNurbs> ReadLayer() {
        std::unique_ptr<LwNurbs> layer;
        {
            SimEdit edit(Mesh());
            layer = std::make_unique<LwNurbs>(edit.Op(), &SimGlobals::Access, 0, false);
        }
        layer->AllocPntTopo();
        for (int i = 0; i < layer->m_elems.Length(); ++i)
            if (Element<double>* e = layer->m_elems[i]) {
                e->QuantizeIso();
                e->AllocLength();
            }
        return layer;
    }
    // Loads the vault the options name afresh and tests every case.
    bool TestAll() {
        // The vault is module state: a vault an earlier test loaded would make the load ask.
        VaultGroups().Reset();
        return Run("button \"Load All\"\nbutton \"Test All\"\n");
    }
    int Switch(int tag) {
        auto* set = static_cast<VaultOpt const*>(ServerOptTag(Opt::e_Vault)->Get());
        return OptSetInt(*set, tag, -1);
    }
    bool Faulted(std::size_t from) {
        for (std::size_t r = from; r < host.Reports().size(); ++r) {
            std::string const& s = host.Reports()[r];
            if (s.find("rebuild cap") != std::string::npos ||
                s.find("unknown test code") != std::string::npos)
                return true;
        }
        return false;
    }
};

char const* const c_vault_walk[] = {
    "click top at 0.2 0 0.3",
    "drag top at -0.8 0 -0.6 to at 1.4 0 1.1 steps 4",
    "click top at 0.6 0 -0.4 alternate",
    "accept",
    "activate Vault",
    "click perspective 20 20",
    "click perspective 780 580",
    "drag perspective 380 280 to 460 340 steps 4",
    "key enter",
    "cancel",
};

} // namespace

TEST(VaultServer, TheWalkOnEveryScene) {
    VaultHost h;
    h.host.Log().enabled = false;
    for (int scene = 0; scene < 3; ++scene) {
        SCOPED_TRACE(scene);
        std::size_t const before = h.host.Reports().size();
        h.Run("new\nlayers 1\n");
        if (scene == 1) {
            h.AddBox();
            h.SelectAll();
        }
        if (scene == 2) {
            h.AddPolyLine({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, true);
            h.SelectAll();
        }
        std::size_t const polygons = h.Polygons().size();
        h.host.Run(SimReadScript("activate Vault"));
        for (char const* step : c_vault_walk) h.host.Run(SimReadScript(step));
        EXPECT_FALSE(h.Faulted(before));
        // Nothing loaded: the walk leaves the user's layers as they were.
        EXPECT_EQ(h.Polygons().size(), polygons);
    }
}

TEST(VaultServer, APanelValueBuildsOnceAndTheSwitchesAreExclusive) {
    VaultHost h;
    h.Run("new\nlayers 1\n");
    h.AddPolyLine({{-3, 0, -3}, {-2, 0, -3}});
    ASSERT_TRUE(h.Run("activate Vault\n"));
    std::string const root = h.UseShippedVault();
    std::size_t const before = h.host.Reports().size();
    ASSERT_TRUE(h.Run("button \"Load All\"\n"));
    ASSERT_EQ(VaultGroups().Length(), 2);
    EXPECT_EQ(VaultCurrentGroup(), 0);
    EXPECT_EQ(VaultCurrentCase(), 0);

    // All switches off: a build with a current case leaves the layers alone.
    EXPECT_EQ(h.Polygons().size(), 1u);
    ASSERT_TRUE(h.Run("set \"Write Scene In\" 1\n"));
    EXPECT_EQ(h.Switch(VaultOpt::e_SceneIn), 1);
    // The foreground layer now holds the case's input model only.
    VaultObj* c = VaultCurrent();
    ASSERT_NE(c, nullptr);
    auto const* in = static_cast<Nurbs<double> const*>(c->m_cells[e_VaultSlotIn].m_obj);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(int(h.Polygons().size()), in->m_elems.Length());

    ASSERT_TRUE(h.Run("set \"Write Scene Out\" 1\n"));
    EXPECT_EQ(h.Switch(VaultOpt::e_SceneIn), 0);
    EXPECT_EQ(h.Switch(VaultOpt::e_SceneOut), 1);
    auto const* out = static_cast<Nurbs<double> const*>(c->m_cells[e_VaultSlotOut].m_obj);
    EXPECT_EQ(int(h.Polygons().size()), out->m_elems.Length());

    // Out of range (the host's popup offers none such; a stored value may): group 0 and case 0
    // become current.
    ASSERT_TRUE(h.Run("set \"Group\" 1\nset \"Object\" 0\n"));
    EXPECT_EQ(VaultCurrentGroup(), 1);
    int seven = 7;
    EXPECT_EQ(SetVault(nullptr, e_VaultCtlGroup, &seven), VH_XPSET_REFRESH);
    EXPECT_EQ(VaultCurrentGroup(), 0);
    EXPECT_EQ(VaultCurrentCase(), 0);
    EXPECT_FALSE(h.Faulted(before));
    ASSERT_TRUE(h.Run("set \"Write Scene Out\" 0\naccept\n"));
}

TEST(VaultServer, TestButtonsRunTheCasesAndTheFreshResultCanBeShownAndRewritten) {
    VaultHost h;
    h.Run("new\nlayers 1\n");
    ASSERT_TRUE(h.Run("activate Vault\n"));
    std::string const root = h.UseShippedVault();
    // Before a load: no case to rewrite.
    ASSERT_TRUE(h.Run("button \"ReWrite Scene Out\"\n"));
    ASSERT_TRUE(h.Run("button \"Load All\"\nbutton \"Test All\"\n"));
    EXPECT_EQ(VaultLastSummary().run, 3);
    EXPECT_EQ(VaultLastSummary().passed, 3) << VaultLastSummary().failed;

    VaultObj* c = VaultCurrent();
    ASSERT_NE(c, nullptr);
    Nurbs<double> const* fresh = VaultFreshModel(*c);
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(h.Run("set \"Write Test Obj\" 1\nset \"Draw Test Obj\" 1\n"));
    EXPECT_EQ(int(h.Polygons().size()), fresh->m_elems.Length());

    // Rewrite after the question; the expected file then holds the fresh result again.
    std::string const out = c->m_path + "/scene_out.nurbs";
    std::string const before = SysReadFile(out);
    SysWriteFile(out, "stale");
    ASSERT_TRUE(h.Run("answer ok\nbutton \"ReWrite Scene Out\"\n"));
    EXPECT_EQ(SysReadFile(out), before);

    // A reload asks first; cancelled, the vault stays as it is.
    ASSERT_TRUE(h.Run("answer cancel\nbutton \"Load All\"\n"));
    EXPECT_NE(VaultFreshModel(*VaultCurrent()), nullptr);
    ASSERT_TRUE(h.Run("button \"Test Group\"\nbutton \"Test Object\"\n"));
    EXPECT_EQ(VaultLastSummary().run, 1);
    ASSERT_TRUE(h.Run("set \"Write Test Obj\" 0\nset \"Draw Test Obj\" 0\naccept\n"));
}

// A face read from the host and triangulated makes a valid model whose triangles cover the face;
// recorded as a case of the vault, the case passes when the vault tests it again.
TEST(VaultServer, ATriangulationOfAHostFaceIsAValidModelAndItsRecordedCasePasses) {
    VaultHost h;
    h.Run("new\nlayers 1\n");
    // An L of area 3 in the ground plane.
    h.AddMesh({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}},
              {{0, 1, 2, 3, 4, 5}});
    std::unique_ptr<LwNurbs> const layer = h.ReadLayer();
    ASSERT_EQ(layer->m_elems.Length(), 1);
    ASSERT_GT(layer->m_points.m_topo.Length(), 0);

    std::unique_ptr<Cell> made(Cell::CreateBySKey(TripleNurbs<double>::c_skey));
    auto* op = dynamic_cast<TripleNurbs<double>*>(made.get());
    ASSERT_NE(op, nullptr);
    op->m_tolerance = 1e-5;
    op->Processing(*layer);
    op->Alloc();
    ASSERT_EQ(op->m_elems.Length(), 4);
    double area = 0;
    for (int k = 0; k < op->m_elems.Length(); ++k) {
        auto const* t = dynamic_cast<Triangle<double> const*>(op->m_elems[k]);
        ASSERT_NE(t, nullptr);
        auto at = [&](int i) { return op->m_points.m_pnts[t->m_corners[i].m_pnt].m_pos; };
        area += (at(1) - at(0)).Cross(at(2) - at(0)).Length() / 2;
    }
    EXPECT_NEAR(area, 3.0, 1e-12);
    EXPECT_TRUE(op->IsValid());

    std::string const root = h.home.Path() + "/vault";
    std::unique_ptr<VaultObj> record(op->Vault());
    ASSERT_TRUE(SaveVaultCase(root + "/triangulate/l_face", *record));
    ASSERT_TRUE(h.Run("activate Vault\n"));
    h.UseVault(root);
    ASSERT_TRUE(h.TestAll());
    EXPECT_EQ(VaultLastSummary().run, 1);
    EXPECT_EQ(VaultLastSummary().passed, 1) << VaultLastSummary().failed;
    EXPECT_EQ(VaultLastSummary().failed, "");
    ASSERT_TRUE(h.Run("accept\n"));
}

// A case whose expected model was emptied or cut short is not compared with nothing: it fails,
// the summary counts it so, and its line says why.
TEST(VaultServer, ACaseWithADamagedExpectedModelFailsAndSaysWhy) {
    std::string const out = "/explode/rect_segments/scene_out.nurbs";
    std::string const bytes = SysReadFile(std::string(VEMRO_TEST_DATA_DIR) + "/vault" + out);
    for (std::string const& damaged : {std::string(), bytes.substr(0, bytes.size() / 2)}) {
        SCOPED_TRACE(damaged.size());
        VaultHost h;
        h.Run("new\nlayers 1\n");
        ASSERT_TRUE(h.Run("activate Vault\n"));
        std::string const root = h.UseShippedVault();
        SysWriteFile(root + out, damaged);
        std::size_t const before = h.host.Reports().size();
        ASSERT_TRUE(h.TestAll());
        EXPECT_EQ(VaultLastSummary().run, 3);
        EXPECT_EQ(VaultLastSummary().passed, 2);
        EXPECT_EQ(VaultLastSummary().failed, "rect_segments scene_out_unread obj_OK");
        EXPECT_TRUE(h.Told(before, "Vault: 2 of 3 cases passed."));
        EXPECT_TRUE(h.Told(before, "rect_segments scene_out_unread"));
        ASSERT_TRUE(h.Run("accept\n"));
    }
}

// The topology tool's marks are its result: a recorded case compares them, passing while they
// are the same and failing, with the reason, when the recorded marks differ.
TEST(VaultServer, ARecordedTopologyCaseComparesItsMarks) {
    VaultHost h;
    h.Run("new\nlayers 1\n");
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    h.AddPolyLine({{3, 0, 0}, {4, 0, 0}});
    std::unique_ptr<LwNurbs> const layer = h.ReadLayer();
    ASSERT_EQ(layer->m_elems.Length(), 2);
    TopologyOpt opt;
    ASSERT_TRUE(OptSetSetInt(opt, TopologyOpt::e_Mode, e_TopoCurEnds));
    std::unique_ptr<Cell> made(Cell::CreateBySKey(TopologyNurbs<double>::c_skey));
    auto* op = dynamic_cast<TopologyNurbs<double>*>(made.get());
    ASSERT_NE(op, nullptr);
    op->Processing(opt);
    op->Processing(*layer);
    op->Alloc();
    // Both ends of both curves.
    ASSERT_EQ(op->m_sel.Val().Length(), 4);

    std::string const root = h.home.Path() + "/vault";
    std::string const folder = root + "/topology/curve_ends";
    std::unique_ptr<VaultObj> record(op->Vault());
    ASSERT_TRUE(SaveVaultCase(folder, *record));
    ASSERT_TRUE(h.Run("activate Vault\n"));
    h.UseVault(root);
    ASSERT_TRUE(h.TestAll());
    EXPECT_EQ(VaultLastSummary().run, 1);
    EXPECT_EQ(VaultLastSummary().passed, 1) << VaultLastSummary().failed;

    // The recorded marks less the last.
    DArPtCell marks;
    DynamicString<char> const path((folder + "/sel_out.cell").c_str());
    ASSERT_EQ(LoadCellFile(path, marks), e_CellFile::Ok);
    ASSERT_EQ(marks.Val().Length(), 4);
    marks.ValM().ReAlloc(3);
    ASSERT_TRUE(SaveCellFile(path, marks));
    ASSERT_TRUE(h.TestAll());
    EXPECT_EQ(VaultLastSummary().passed, 0);
    EXPECT_EQ(VaultLastSummary().failed, "curve_ends sel_diff obj_OK");
    ASSERT_TRUE(h.Run("accept\n"));
}
