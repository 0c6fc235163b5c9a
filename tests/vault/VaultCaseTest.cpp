// The regression vault's cases: the shipped cases load and pass, their files re-export byte for
// byte, a changed expected result fails with the fragment of what changed, the comparison codes
// and measures on small models, the rules of which files are read, folders of any script, and
// the rewrite of the expected output.

#include "tests/vault/VaultCaseMaker.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Triangle.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "host/NurbsFile.h"
#include "ntools/edit/EditNurbs.h"
#include "options/OptionSetCells.h"
#include "sys/CellFile.h"

#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string const c_shipped = std::string(VEMRO_TEST_DATA_DIR) + "/vault";

class VaultCaseTest : public ::testing::Test {
protected:
    SysTempFolder tmp;

    void SetUp() override {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterOptionSetCells();
        RegisterEditNurbsCells();
        RegisterNurbsCurveElem();
        RegisterFlatSurfaceElem();
        RegisterBezierSurfaceElem();
        RegisterNurbsSurfaceElem();
    }
    void TearDown() override { Cell::FreeCellTable(); }

    // A copy of the shipped vault to change.
    std::string CopyShipped(std::string const& name = "vault") {
        std::string const to = tmp.Path() + "/" + name;
        fs::copy(fs::path(std::u8string(c_shipped.begin(), c_shipped.end())),
                 fs::path(std::u8string(to.begin(), to.end())), fs::copy_options::recursive);
        return to;
    }
    VaultObj* Find(Container<VaultGroupD>& groups, std::string const& group,
                   std::string const& obj) {
        for (int i = 0; i < groups.Length(); ++i)
            if (VaultLastName(groups[i]->m_path) == group)
                for (int k = 0; k < groups[i]->m_cases.Length(); ++k)
                    if (VaultLastName(groups[i]->m_cases[k]->m_path) == obj)
                        return groups[i]->m_cases[k];
        return nullptr;
    }
};

// A model of n points along x and one triangle over the first three.
Nurbs<double> VaultModel(int n, double dx = 0.0) {
    Nurbs<double> m;
    for (int i = 0; i < n; ++i) m.m_points.AddPoint(Vec3<double>(i + dx, i * i, 0), 8);
    auto* t = new Triangle<double>(m.m_points, nullptr, Vec3<int>(0, 1, 2));
    t->m_elem_i = 0;
    m.m_elems.m_items = MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity,
                                       static_cast<Element<double>*>(t), 1);
    return m;
}

TEST_F(VaultCaseTest, TheShippedCasesLoadAndPass) {
    Container<VaultGroupD> groups;
    LoadVaultTree(c_shipped, groups);
    ASSERT_EQ(groups.Length(), 2);
    int cases = 0;
    for (int i = 0; i < groups.Length(); ++i)
        for (int k = 0; k < groups[i]->m_cases.Length(); ++k) {
            VaultObj& c = *groups[i]->m_cases[k];
            std::string name;
            std::string text;
            VaultResult const r = VaultCompareReport(c, name, text);
            SCOPED_TRACE(name);
            EXPECT_NE(c.m_op_key, 0u);
            EXPECT_EQ(r.m_code, e_VaultEqual);
            EXPECT_EQ(r.m_result, e_VaultEqual);
            EXPECT_EQ(r.m_pos_err, 0.0);
            EXPECT_EQ(text, " obj_OK");
            EXPECT_TRUE(VaultPassed(r, text));
            EXPECT_GE(c.m_elapsed_ms, 0.0);
            ++cases;
        }
    EXPECT_EQ(cases, 3);
}

TEST_F(VaultCaseTest, TheShippedFilesReExportByteForByte) {
    for (auto const& entry : fs::recursive_directory_iterator(c_shipped)) {
        if (entry.path().extension() != ".nurbs") continue;
        SCOPED_TRACE(entry.path().string());
        Nurbs<double> model;
        ASSERT_EQ(LoadNurbsFile(DynamicString<char>(entry.path().c_str()), model), e_CellFile::Ok);
        std::string const copy = tmp.Path() + "/copy.nurbs";
        ASSERT_TRUE(SaveNurbsFile(DynamicString<char>(copy.c_str()), model));
        EXPECT_EQ(SysReadFile(copy), SysReadFile(entry.path().string()));
    }
}

TEST_F(VaultCaseTest, RecordingIsDeterministicAndGivesTheShippedCases) {
    ASSERT_TRUE(MakeVaultCases(tmp.Path() + "/a"));
    ASSERT_TRUE(MakeVaultCases(tmp.Path() + "/b"));
    int files = 0;
    for (auto const& entry : fs::recursive_directory_iterator(tmp.Path() + "/a")) {
        if (!entry.is_regular_file()) continue;
        std::string const rel = fs::relative(entry.path(), tmp.Path() + "/a").string();
        SCOPED_TRACE(rel);
        EXPECT_EQ(SysReadFile(entry.path().string()), SysReadFile(tmp.Path() + "/b/" + rel));
        EXPECT_EQ(SysReadFile(entry.path().string()), SysReadFile(c_shipped + "/" + rel));
        ++files;
    }
    EXPECT_GE(files, 12);
}

TEST_F(VaultCaseTest, AChangedExpectedResultFailsWithWhatChanged) {
    std::string const root = CopyShipped();
    std::string const out = root + "/explode/rect_segments/scene_out.nurbs";
    Nurbs<double> expected;
    ASSERT_EQ(LoadNurbsFile(DynamicString<char>(out.c_str()), expected), e_CellFile::Ok);
    ASSERT_GT(expected.m_points.Length(), 0);

    struct Change {
        char const* what;
        void (*apply)(Nurbs<double>&);
        std::string text;
    };
    Change const changes[] = {
        {"a point moved by 0.001", [](Nurbs<double>& m) { m.m_points.m_pnts[0].m_pos.x += 0.001; },
         " pnts:pos-err 0.00"},
        {"an element less",
         [](Nurbs<double>& m) {
             delete m.m_elems[m.m_elems.Length() - 1];
             m.m_elems.m_items[m.m_elems.Length() - 1] = nullptr;
             --m.m_elems.m_count;
         },
         " elem_cnt_diff obj_OK"},
        {"a point more", [](Nurbs<double>& m) { m.m_points.AddPoint(Vec3<double>(9, 9, 9), 4); },
         " pnt_cnt_diff obj_OK"},
        {"a material name", [](Nurbs<double>& m) { m.m_mat_names.AddEmptyM(1).SetString("Oak"); },
         " mat_dif obj_OK"},
    };
    for (Change const& ch : changes) {
        SCOPED_TRACE(ch.what);
        Nurbs<double> changed(expected);
        ch.apply(changed);
        ASSERT_TRUE(SaveNurbsFile(DynamicString<char>(out.c_str()), changed));
        VaultObj c;
        LoadVaultCase(c, root + "/explode/rect_segments");
        std::string name;
        std::string text;
        VaultResult const r = VaultCompareReport(c, name, text);
        EXPECT_EQ(name, "rect_segments");
        EXPECT_EQ(text.substr(0, ch.text.size()), ch.text);
        EXPECT_FALSE(VaultPassed(r, text));
    }
}

TEST_F(VaultCaseTest, TheComparisonCodesAndMeasures) {
    VaultResult r;
    Nurbs<double> const a = VaultModel(4);
    EXPECT_EQ(VaultCompareNurbs(a, VaultModel(4), r), e_VaultEqual);
    EXPECT_EQ(r.m_pos_err, 0.0);
    EXPECT_EQ(r.m_uv_err, 0.0);
    EXPECT_EQ(r.m_wght_err, 0.0);

    // Equal counts, points moved: still equal in structure, the largest distance measured.
    VaultResult moved;
    Nurbs<double> b = VaultModel(4);
    b.m_points.m_pnts[1].m_pos.y += 0.25;
    b.m_points.m_pnts[3].m_pos.z -= 0.5;
    EXPECT_EQ(VaultCompareNurbs(b, a, moved), e_VaultEqual);
    EXPECT_DOUBLE_EQ(moved.m_pos_err, 0.5);

    VaultResult fewer;
    EXPECT_EQ(VaultCompareNurbs(VaultModel(3), a, fewer), e_VaultPntCnt);

    // An empty UV-map name against a named one at the same place.
    Nurbs<double> named = VaultModel(4);
    Nurbs<double> unnamed = VaultModel(4);
    named.m_uv_names.AddEmptyM(1).SetString("UV");
    unnamed.m_uv_names.AddEmptyM(1);
    VaultResult uv;
    EXPECT_EQ(VaultCompareNurbs(unnamed, named, uv), e_VaultUvMap);
    VaultResult same;
    Nurbs<double> unnamed2 = VaultModel(4);
    unnamed2.m_uv_names.AddEmptyM(1);
    EXPECT_EQ(VaultCompareNurbs(unnamed, unnamed2, same), e_VaultEqual);

    // References without stored points are never equal.
    Nurbs<double> free1 = VaultModel(4);
    Nurbs<double> free2 = VaultModel(4);
    for (Nurbs<double>* m : {&free1, &free2}) {
        PntTopo t;
        const_cast<PRef<double>&>(m->m_elems[0]->PC(t)).m_pnt = -1;
    }
    VaultResult refs;
    EXPECT_EQ(VaultCompareNurbs(free1, free2, refs), e_VaultElemPnt);

    Nurbs<double> mat = VaultModel(4);
    mat.m_mat_names.AddEmptyM(1).SetString("Steel");
    VaultResult mats;
    EXPECT_EQ(VaultCompareNurbs(mat, a, mats), e_VaultMat);
}

TEST_F(VaultCaseTest, OnlyTheFilesTheRecordNamesAreRead) {
    std::string const root = CopyShipped();
    std::string const folder = root + "/explode/rect_segments";
    VaultObj c;
    LoadVaultCase(c, folder);
    ASSERT_NE(c.m_op_key, 0u);
    ASSERT_NE(c.m_opt_key, 0u);
    EXPECT_NE(c.m_cells[e_VaultSlotOpt].m_obj, nullptr);

    // A record naming no option cell reads no "opt.hcell", though the file is there.
    c.m_opt_key = 0;
    ASSERT_TRUE(SaveCellFile(DynamicString<char>((folder + "/vault_obj.cell").c_str()), c));
    VaultObj noOpt;
    LoadVaultCase(noOpt, folder);
    EXPECT_EQ(noOpt.m_opt_key, 0u);
    EXPECT_EQ(noOpt.m_cells[e_VaultSlotOpt].m_obj, nullptr);
    EXPECT_TRUE(SysExists(folder + "/opt.hcell"));

    // Both an expected output model and an expected output selection: both are compared. The
    // model is the one recorded; the explode publishes no output selection, so the selection
    // differs and the case fails.
    VaultObj both;
    LoadVaultCase(both, folder);
    both.m_cells[e_VaultSlotSelOut].m_obj = new Nurbs<double>();
    std::string name;
    std::string text;
    VaultResult const r = VaultCompareReport(both, name, text);
    EXPECT_EQ(r.m_result, e_VaultEqual);
    EXPECT_FALSE(r.m_sel_equal);
    EXPECT_EQ(text, " sel_diff obj_OK");
    EXPECT_FALSE(VaultPassed(r, text));

    // A record that cannot be read leaves tolerance and keys at 0: the models are read, the
    // case does not run.
    SysWriteFile(folder + "/vault_obj.cell", "damaged");
    VaultObj broken;
    LoadVaultCase(broken, folder);
    EXPECT_EQ(broken.m_tolerance, 0.0);
    EXPECT_EQ(broken.m_op_key, 0u);
    EXPECT_NE(broken.m_cells[e_VaultSlotIn].m_obj, nullptr);
    EXPECT_NE(broken.m_cells[e_VaultSlotOut].m_obj, nullptr);
    VaultResult const none = RunVaultTimed(broken);
    EXPECT_EQ(none.m_result, e_VaultNone);
    EXPECT_EQ(VaultFreshModel(broken), nullptr);
}

// A case whose files cannot all be read, whose record names no operation, or that records
// nothing to compare with fails, and its report says why; it is never compared with nothing
// and passed. The shipped cases stay as they were.
TEST_F(VaultCaseTest, ACaseThatCannotBeComparedFailsAndSaysWhy) {
    std::string const shipped = c_shipped + "/explode/rect_segments";
    std::string const out = SysReadFile(shipped + "/scene_out.nurbs");
    std::string const record = SysReadFile(shipped + "/vault_obj.cell");
    ASSERT_GT(out.size(), 16u);
    // The record naming a key of a class that is no model.
    std::string const noModel = [&] {
        VaultObj c;
        LoadVaultCase(c, shipped);
        c.m_op_key = VaultObj::c_skey;
        std::string const path = tmp.Path() + "/no_model.cell";
        EXPECT_TRUE(SaveCellFile(DynamicString<char>(path.c_str()), c));
        return SysReadFile(path);
    }();

    struct Damage {
        char const* what;
        char const* file;
        std::string bytes; // written over the file; "-" removes it
        std::string text;  // the report
        bool ran;          // whether the case still runs
    };
    Damage const damages[] = {
        {"the expected model emptied", "scene_out.nurbs", "", " scene_out_unread obj_OK", true},
        {"the expected model cut short", "scene_out.nurbs", out.substr(0, out.size() / 2),
         " scene_out_unread obj_OK", true},
        {"the expected model cut by its last byte", "scene_out.nurbs",
         out.substr(0, out.size() - 1), " scene_out_unread obj_OK", true},
        {"the expected model removed", "scene_out.nurbs", "-", " no_expected_out obj_OK", true},
        {"the input model emptied", "scene_in.nurbs", "", " scene_in_unread", false},
        {"the input model removed", "scene_in.nurbs", "-", " scene_in_unread", false},
        {"the record cut short", "vault_obj.cell", record.substr(0, record.size() / 2),
         " vault_obj_unread", false},
        // Run without them, the explode may still give the recorded output, or not.
        {"the option cell emptied", "opt.hcell", "", " opt_unread obj_OK", true},
        {"the selection cell removed", "sel.cell", "-", " sel_unread pnt_cnt_diff obj_OK", true},
        {"an operation key of no model class", "vault_obj.cell", noModel, " op_unknown", false},
    };
    for (Damage const& d : damages) {
        SCOPED_TRACE(d.what);
        std::string const root = CopyShipped(std::string("vault-") + d.file);
        std::string const folder = root + "/explode/rect_segments";
        std::string const path = folder + "/" + d.file;
        if (d.bytes == "-")
            fs::remove(path);
        else
            SysWriteFile(path, d.bytes);
        VaultObj c;
        LoadVaultCase(c, folder);
        std::string name;
        std::string text;
        VaultResult const r = VaultCompareReport(c, name, text);
        EXPECT_EQ(name, "rect_segments");
        EXPECT_EQ(VaultFreshModel(c) != nullptr, d.ran);
        EXPECT_EQ(text, d.text);
        EXPECT_FALSE(VaultPassed(r, text));
        fs::remove_all(fs::path(std::u8string(root.begin(), root.end())));
    }
    // The untouched cases still pass.
    Container<VaultGroupD> groups;
    LoadVaultTree(c_shipped, groups);
    for (int i = 0; i < groups.Length(); ++i)
        for (int k = 0; k < groups[i]->m_cases.Length(); ++k) {
            std::string name;
            std::string text;
            VaultResult const r = VaultCompareReport(*groups[i]->m_cases[k], name, text);
            EXPECT_TRUE(VaultPassed(r, text)) << name << text;
        }
}

TEST_F(VaultCaseTest, FoldersOfAnyScriptLoadAndRewriteTheFolderTheyName) {
    // Names whose 16-bit units differ from their low bytes: narrowed, "Grüße" and "Gr\xfc\xdf"
    // would name another folder.
    std::string const root = CopyShipped("Tresor-\xE5\x9C\xB0");
    fs::rename(fs::path(std::u8string(root.begin(), root.end())) / u8"explode",
               fs::path(std::u8string(root.begin(), root.end())) / u8"Gr\u00fc\u00dfe");
    Container<VaultGroupD> groups;
    LoadVaultTree(root, groups);
    VaultObj* c = Find(groups,
                       "Gr\xC3\xBC\xC3\x9F"
                       "e",
                       "rect_joints");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->m_cells[e_VaultSlotIn].m_obj, nullptr);

    // Not run yet: nothing to write.
    EXPECT_FALSE(VaultRewriteSceneOut(*c));
    std::string const out = c->m_path + "/scene_out.nurbs";
    std::string const before = SysReadFile(out);
    SysWriteFile(out, "stale");
    std::string name;
    std::string text;
    VaultCompareReport(*c, name, text);
    ASSERT_TRUE(VaultRewriteSceneOut(*c));
    EXPECT_EQ(SysReadFile(out), before);
    VaultObj again;
    LoadVaultCase(again, c->m_path);
    VaultResult const r = VaultCompareReport(again, name, text);
    EXPECT_TRUE(VaultPassed(r, text)) << text;
}

TEST_F(VaultCaseTest, AnEmptyOrMissingRootLoadsNothing) {
    Container<VaultGroupD> groups;
    groups.m_items =
        MoveItemToCont(groups.m_items, groups.m_count, groups.m_capacity, new VaultGroupD(), 1);
    LoadVaultTree("", groups);
    EXPECT_EQ(groups.Length(), 1); // an empty path changes nothing
    LoadVaultTree(tmp.Path() + "/none", groups);
    EXPECT_EQ(groups.Length(), 0);
}

} // namespace
