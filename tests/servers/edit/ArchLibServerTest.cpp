// The ArchViz library server driven end to end through the stand-in host: the selected box
// framed by the add-to-library tool with a click in the top or the perspective view and stored
// in the chosen type's library (each press its own file), "add shape" before a click telling
// why nothing is stored, the subtypes of each library type and the panel.

#include "ServerHostKit.h"

#include "LibInstTestKit.h"

#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "library/Shape3D.h"
#include "servers/frame/LibServerKit.h"
#include "servers/edit/ArchLibServer.h"
#include "servers/edit/LibAddServerKit.h"

namespace {

// Lists the file names in folder "F" of one library type. The error code overload keeps a missing
// folder from throwing: the iterator then starts at its end and the list comes back empty.
std::vector<std::string> ArchLibFiles(LibShapeRoot const& lib, std::string const& typeFolder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto const& e : std::filesystem::directory_iterator(lib.lib.root / typeFolder / "F", ec))
        out.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before a test compares them with a
    // fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

// Script text for one press that stores under the given name. The dialog's answers stand before
// the button line, so they are already waiting when the press asks for a name.
std::string ArchLibPress(std::string const& name) {
    return "modal\nset \"Enter Name\" \"" + name + "\"\nend ok\nbutton \"add shape\"\n";
}

// A selected box 2 wide, 1 deep and 1 high on the ground.
void ArchLibBox(ServerHost& h) {
    // Each quad is wound so that its normal points out of the box. The first, 0 3 2 1, runs along
    // +y and then +x, which gives -z for the bottom side.
    h.AddMesh(
        {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}},
        {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
    h.SelectAll();
}

} // namespace

TEST(ArchLibServer, TheFramedSelectionIsStoredInTheChosenLibrary) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        LibShapeRoot lib;
        // The folder starts empty in a fresh library for each view, so the files found later can
        // only come from the two presses.
        std::filesystem::create_directories(lib.lib.root / "ShapeLibFurniture" / "F");
        lib.Use();
        LibInstArchType(6);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        ArchLibBox(h);
        ASSERT_TRUE(h.Run("activate ArchLib\n" + c_srv_calibrate + "click " + v.name +
                          " at 0 0 0\n" + ArchLibPress("sofa") + ArchLibPress("sofa2")));
        // Each press its own file of the same shape.
        ASSERT_EQ(ArchLibFiles(lib, "ShapeLibFurniture"),
                  (std::vector<std::string>{"sofa.s3d", "sofa2.s3d"}));
        for (char const* file : {"sofa.s3d", "sofa2.s3d"}) {
            LwElements sink;
            // The stored type is the panel's type plus 3: type 6 chosen above is library type 9
            // here, just as type 4 gives 7 in the panel test.
            Shape3D s(sink, e_LibType(9));
            ASSERT_TRUE(s.LoadFile(lib.lib.Root().c_str(), "F", file));
            EXPECT_EQ(s.polys.m_pols.Length(), 6);
            // The box's real size, whatever axis the frame gives each side.
            std::array<double, 3> d{s.m_dim.x, s.m_dim.y, s.m_dim.z};
            // Sorted, the sides must read 1, 1, 2 in either view.
            std::sort(d.begin(), d.end());
            EXPECT_NEAR(d[0], 1, 1e-9);
            EXPECT_NEAR(d[1], 1, 1e-9);
            EXPECT_NEAR(d[2], 2, 1e-9);
        }
        // Nothing was written into the mesh.
        EXPECT_EQ(h.Polygons().size(), 6u);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(ArchLibServer, AddShapeBeforeTheToolIsPlacedSaysWhy) {
    ServerHost h;
    LibShapeRoot lib;
    std::filesystem::create_directories(lib.lib.root / "ShapeLibFurniture" / "F");
    lib.Use();
    LibInstArchType(6);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ArchLibBox(h);
    // The button is pressed with no click before it and no dialog answers scripted, unlike the
    // presses that store a shape.
    ASSERT_TRUE(h.Run("activate ArchLib\nbutton \"add shape\"\n"));
    EXPECT_TRUE(LibInstReported(h, "Tool is not active!"));
    EXPECT_TRUE(ArchLibFiles(lib, "ShapeLibFurniture").empty());
}

TEST(ArchLibServer, EachLibraryTypeHasItsSubtypesAndFolders) {
    ServerHost h;
    LibShapeRoot lib;
    lib.lib.Write("ShapeLibShingle/Roof/a.s3d", LibInstBox({1, 1, 1}));
    lib.lib.Write("ShapeLibWindow/Win/a.s3d", LibInstBox({1, 1, 1}));
    lib.Use();
    LibInstArchType(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArchLib\n"));
    // The count and the names are checked apart, because type 5 reports 2 subtypes but gives no
    // name for the first. Only types 0 and 4 have a folder, from the two shapes written above.
    struct Case {
        int type, count;
        char const* first; // null: no names
        char const* folder;
    } const cases[] = {{0, 2, "Front Wall", "Win"},  {1, 2, "Front Wall", nullptr},
                       {2, 0, nullptr, nullptr},     {3, 0, nullptr, nullptr},
                       {4, 11, "Shingle", "Roof"},   {5, 2, nullptr, nullptr},
                       {6, 2, "floor-base", nullptr}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(h.Run("set \"Lib Type\" " + std::to_string(c.type) + "\n"));
        EXPECT_EQ(get_subtype_count(nullptr), c.count);
        char const* first = get_subtype_name(nullptr, 0);
        if (c.first == nullptr) {
            EXPECT_EQ(first, nullptr);
        } else {
            ASSERT_NE(first, nullptr);
            EXPECT_STREQ(first, c.first);
        }
        // The index just past the last must give null. For a count of 0 this is index 0 again.
        EXPECT_EQ(get_subtype_name(nullptr, c.count), nullptr);
        EXPECT_EQ(PopCnt_dir_F(nullptr), c.folder != nullptr ? 1 : 0);
        if (c.folder != nullptr) {
            ASSERT_NE(PopFnc_dir_F(nullptr, 0), nullptr);
            EXPECT_STREQ(PopFnc_dir_F(nullptr, 0), c.folder);
        }
    }
    // The loop ends on type 6 with 2 subtypes, so index 10 is out of range. With type 4 and its 11
    // subtypes the same index is the last name, which shows that the list follows the current
    // type.
    EXPECT_STREQ(get_subtype_name(nullptr, 10), nullptr);
    ASSERT_TRUE(h.Run("set \"Lib Type\" 4\n"));
    EXPECT_STREQ(get_subtype_name(nullptr, 10), "Connect");
}

TEST(ArchLibServer, ThePanel) {
    ServerHost h;
    LibShapeRoot lib;
    lib.lib.Write("ShapeLibShingle/Roof/a.s3d", LibInstBox({1, 1, 1}));
    lib.Use();
    LibInstArchType(4);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    // Activated directly instead of by script, so the test holds the instance itself and has to
    // end it with the done callback.
    ASSERT_EQ(Activate_w_ArchLib(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    auto* d = static_cast<st_ARCHLIB*>(inst);
    // The panel's library is this server's: the subtypes follow its current type.
    PanelArchLib(inst);
    // The cases run in order on one instance, and the subtype results need type 4 with its 11
    // subtypes. Subtypes wrap round: 12 becomes 1 and -1 becomes 10. The type wraps over its seven
    // values, 11 becoming 4, while a row count of -2 is raised to 1.
    struct Case {
        unsigned long id;
        int value, want;
    } const cases[] = {{e_ArchLibCtlType, 4, 4},
                       {e_ArchLibCtlSubtype, 12, 1},
                       {e_ArchLibCtlSubtype, -1, 10},
                       {c_server_lib_rows, -2, 1},
                       {e_ArchLibCtlType, 11, 4}};
    for (Case const& c : cases) {
        // The label joins id and value, so that cases sharing an id can be told apart in a
        // failure.
        SCOPED_TRACE(c.id * 100 + c.value);
        int v = c.value;
        EXPECT_EQ(SetARCHLIBPanel(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetARCHLIBPanel(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetARCHLIBPanel(inst, c.id)), c.want);
    }
    // The last case left the panel at type 4, which the tool holds as 7.
    EXPECT_EQ(d->tool->m_libType, 7);
    int zero = 0;
    EXPECT_EQ(SetARCHLIBPanel(inst, e_LibAddCtlAdd, &zero), VH_XPSET_IGNORED);
    r.callbacks->done(inst);
}
