// The add-to-library utility: its commands arrive as action cells; a typed folder name that
// would leave the library's type folder ("..", a separator) is refused with a message and
// creates nothing; the library type is taken into the eleven types also from out-of-range
// stored values; saving without a working object saves nothing.

#include "UtilKit.h"

#include "library/AddLibView.h"
#include "library/LibView.h"
#include "ntools/util/AddToLibUtil.h"
#include "sys/SysIO.h"
#include "tool/construct/AddLibTool.h"

#include <filesystem>

namespace {

class AddToLibUtilTest : public UtilFixture {
protected:
    SysTempFolder m_dir;
    std::unique_ptr<AddToLibUtil> MakeLib() {
        auto u = Make<AddToLibUtil>(AddToLibUtil::c_skey);
        EXPECT_NE(u, nullptr);
        return u;
    }
    // The entries below the temporary library root, at any depth.
    int EntriesUnderRoot() const {
        int n = 0;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_dir.Path(), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            ++n;
        return n;
    }
};

} // namespace

TEST_F(AddToLibUtilTest, TagsNameAndTool) {
    auto u = MakeLib();
    EXPECT_STREQ(u->ChoiceName(), "Choose viewport!");
    EXPECT_TRUE(u->IsTool());
    EXPECT_NE(u->ToolAddLibM(), nullptr);
    EXPECT_EQ(u->ToolM(), u->ToolAddLibM());
    EXPECT_NE(u->LibM(), nullptr);
    EXPECT_NE(u->PanelM(), nullptr);
    EXPECT_EQ(u->FindTag("AddLibT"), 1);
    EXPECT_EQ(u->FindTag("Lib"), 2);
    EXPECT_EQ(u->FindTag("Pan"), 3);
    u->DefaultTags(); // the panel, the view, the tool, then the materials
    EXPECT_EQ(u->TagCount(), 4);
    for (char const* name : {"AddToLibUtil_AddDir", "AddToLibUtil_DelDir", "AddToLibUtil_SaveShape",
                             "AddToLibUtil_DelShape"}) {
        Cell* c = Cell::CreateBySKey(Crc64(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(u->Processing(*c).GetObj(), nullptr);
        delete c;
    }
}

TEST_F(AddToLibUtilTest, FolderNamesThatLeaveTheTypeFolderAreRefused) {
    struct Case {
        char const* name;
        bool valid;
    } const cases[] = {{"Doors", true},  {"..", false},   {".", false},
                       {"", false},      {"a/b", false},  {"..\\up", false},
                       {"../up", false}, {"Tür 2", true}, {"...", true}};
    for (Case const& c : cases) EXPECT_EQ(AddToLibUtil::IsValidDirName(c.name), c.valid) << c.name;
    EXPECT_FALSE(AddToLibUtil::IsValidDirName(nullptr));

    auto u = MakeLib();
    int const before = EntriesUnderRoot();
    AddToLibUtil_AddDir add;
    for (char const* bad : {"..", "../escape", "a/b", "x\\y"}) {
        Services().messages.clear();
        Services().SetReply(bad);
        EXPECT_EQ(u->Processing(add).GetObj(), nullptr);
        ASSERT_EQ(Services().messages.size(), 1u) << bad;
        EXPECT_EQ(Services().messages[0], "Invalid folder name!");
    }
    EXPECT_EQ(EntriesUnderRoot(), before);
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(m_dir.Path()).parent_path() / "escape"));
    // A cancelled question does nothing and says nothing.
    Services().messages.clear();
    Services().SetReply(nullptr);
    u->Processing(add);
    EXPECT_TRUE(Services().messages.empty());
}

TEST_F(AddToLibUtilTest, LibraryTypeIsTakenIntoTheElevenTypes) {
    auto u = MakeLib();
    LibOpt* o = u->LibM()->Option();
    ASSERT_NE(o, nullptr);
    for (auto [stored, type] : {std::pair{-1, 10}, {-12, 10}, {3, 3}, {11, 0}, {25, 3}}) {
        *o->TagM(LibOpt::e_LType).IntDirt() = stored;
        EXPECT_EQ(u->LibType(), type) << stored;
    }
}

TEST_F(AddToLibUtilTest, SavingWithoutAWorkingObjectSavesNothing) {
    auto u = MakeLib();
    Focus(*u);
    EXPECT_EQ(u->SaveShape(), 0);
    u->Draw(m_scene->Vp(), nullptr);
    // A selected box becomes the working object at the build; without a tool frame nothing is
    // saved either.
    UtilWrap& box = m_scene->AddNode();
    UtilKitBox(box.m_mem, Vec3<double>(0, 0, 0), Vec3<double>(1, 1, 1));
    m_scene->ReleaseFocusChoice();
    Focus(*u);
    u->Build();
    EXPECT_NE(u->m_obj.m_obj, nullptr);
    EXPECT_EQ(u->SaveShape(), 0);
    m_scene->ReleaseFocusChoice();
    EXPECT_EQ(u->m_obj.m_obj, nullptr);
}

TEST_F(AddToLibUtilTest, TheShapeIsFramedOverTheUtilitysOwnMeshWithTheObjectsMaterials) {
    UtilWrap& box = m_scene->AddNode();
    UtilKitBox(box.m_mem, Vec3<double>(0, 0, 0), Vec3<double>(1, 1, 1));
    box.m_mem.AddMatNameUniq("Oak", Vec3<double>(0.6, 0.4, 0.2), 4);
    box.m_mem.AddMatNameUniq("Steel", Vec3<double>(0.5, 0.5, 0.5), 4);
    auto u = MakeLib();
    Focus(*u);
    u->Build();
    ASSERT_NE(u->m_obj.m_obj, nullptr);
    Elements const* objMesh = u->m_obj.m_obj->m_elems;
    ASSERT_NE(objMesh, nullptr);
    int const objPnts = objMesh->m_inPnts.Length();
    int const objMats = objMesh->m_materials.Length();
    // A click frames the shape; the preview is built at every draw.
    Click(*u, Vec3<double>(0.5, 0.5, 0));
    ASSERT_TRUE(u->ToolAddLibM()->IsPhased());
    for (int round = 0; round < 2; ++round) u->Draw(m_scene->Vp(), nullptr);
    // The shape's mesh is the utility's own and carries the object's materials in their order,
    // so the copied polygons' material indexes keep their meaning.
    Elements const* shapeMesh = u->m_mesh.m_obj;
    ASSERT_NE(shapeMesh, nullptr);
    EXPECT_NE(shapeMesh, objMesh);
    ASSERT_EQ(shapeMesh->m_materials.Length(), 2);
    EXPECT_STREQ(shapeMesh->m_materials[0]->Val().Str(), "Oak");
    EXPECT_STREQ(shapeMesh->m_materials[1]->Val().Str(), "Steel");
    // The object's own mesh model is as it was, however often the preview is drawn.
    EXPECT_EQ(objMesh->m_inPnts.Length(), objPnts);
    EXPECT_EQ(objMesh->m_materials.Length(), objMats);
    EXPECT_EQ(box.m_mem.m_materials.Length(), 2);
    // Saving without a library to save into saves nothing, and leaves the object alone too.
    EXPECT_EQ(u->SaveShape(), 0);
    EXPECT_EQ(objMesh->m_materials.Length(), objMats);
}
