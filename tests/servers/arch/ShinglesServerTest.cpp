// The shingles tool server driven end to end through the stand-in host: a gable roof selected,
// a preset and a shingle shape in a library on disk, one click in the top view, and the roof
// faces covered with shingle pieces lying on them; nothing before the click, without a valid
// preset or beyond the roof-polygon limit (with its message once per edit); reads only after a
// change; cancel and a second edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "S3dFixture.h"
#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "library/ParamPreset.h"
#include "objects/roof/ShingleParts.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/arch/ShinglesServer.h"

#include <filesystem>

namespace {

// A shingle piece 0.5 across, 0.6 along the slope and 0.02 thick.
std::string ShinglesPieceText() {
    S3dFixtureShape s = S3dFixtureCube();
    s.subType = e_PartShingle;
    s.dim = {0.5, 0.6, 0.02};
    return S3dFixtureText(s);
}

// A library under the host's home: the shape "Clay/a.s3d" and the preset "Roofs/p.psr" that
// lists it with a row overlap of 0.1; the options name the library and its first entries.
struct ShinglesLibrary {
    S3dFixtureLibrary lib{"shingles_server"};

    explicit ShinglesLibrary(bool withPreset = true) {
        lib.Write("ShapeLibShingle/Clay/a.s3d", ShinglesPieceText());
        std::filesystem::create_directories(lib.root / "ShingleRoof/Roofs");
        if (withPreset) {
            ShinglesPreset p;
            p.m_list.m_items =
                MoveItemToCont(p.m_list.m_items, p.m_list.m_count, p.m_list.m_capacity,
                               new PFile("Clay", "a.s3d", e_LibTypeShingle), 4);
            p.SetListIndex(0);
            p.m_values[e_ValOverlayY] = 0.1;
            EXPECT_TRUE(p.SaveFile((lib.root / "ShingleRoof/Roofs/p.psr").c_str()));
        }
        Opt* o = g_opt.m_obj;
        GlobalOpt* g = o != nullptr ? o->TagAs<GlobalOpt>(Opt::e_Global) : nullptr;
        EXPECT_NE(g, nullptr);
        if (g == nullptr) return;
        if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Global, GlobalOpt::e_PresetPathType)))
            *v = 1;
        g->SetPresetPath(lib.Root().c_str());
        for (std::size_t rec : {std::size_t(2008), std::size_t(1108)})
            if (st_LIB_OPTIONS* r = options.m_obj->LibOptions(rec)) {
                r->dirIndex = 0;
                r->fileIndex = 0;
            }
        EXPECT_TRUE(SaveOptions(options, g_opt));
    }
};

// A gable roof over x 0 .. 4, z 0 .. 2: two faces at 45 degrees meeting at the ridge (y 1 over
// z 1), two gable triangles and the base; every face turned outwards.
std::vector<SrvVec> const c_shingles_roof_pts{{0, 0, 0}, {4, 0, 0}, {4, 0, 2},
                                              {0, 0, 2}, {0, 1, 1}, {4, 1, 1}};
std::vector<std::vector<int>> const c_shingles_roof_faces{
    {0, 4, 5, 1}, {2, 5, 4, 3}, {0, 3, 4}, {1, 5, 2}, {0, 1, 2, 3}};

void ShinglesRoof(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_shingles_roof_pts, c_shingles_roof_faces);
    h.SelectAll();
}

// Whether some face of the pieces, seen from above, covers the ground point (x, z).
bool ShinglesCovered(std::vector<SrvPolygon> const& pieces, double x, double z) {
    for (SrvPolygon const& f : pieces) {
        bool in = false;
        std::size_t const n = f.corners.size();
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            SrvVec const& a = f.corners[i];
            SrvVec const& b = f.corners[j];
            if ((a[2] > z) != (b[2] > z) && x < (b[0] - a[0]) * (z - a[2]) / (b[2] - a[2]) + a[0])
                in = !in;
        }
        if (in) return true;
    }
    return false;
}

// How often the host showed the roof-polygon message.
std::size_t ShinglesMessages(ServerHost& h) {
    std::size_t n = 0;
    for (std::string const& r : h.host.Reports())
        n += r.find("Too many roof polygons!") != std::string::npos;
    return n;
}

// The height of the roof over (x, z).
double ShinglesRoofHeight(double z) {
    return 1 - std::fabs(z - 1);
}

} // namespace

TEST(ShinglesServer, AClickCoversTheRoofFacesWithShinglesLyingOnThem) {
    ServerHost h;
    ShinglesLibrary lib;
    ShinglesRoof(h);
    std::vector<SrvPolygon> const roof = h.Polygons(VH_TYPE_FACE);
    ASSERT_TRUE(ArchClosed(roof));
    ASSERT_GT(ArchVolume(roof), 0);
    ASSERT_TRUE(h.Run("activate ShinglesTool\n"));
    // Nothing before the click.
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), roof.size());
    ASSERT_TRUE(h.Run("click top 300 300\naccept\n"));
    std::vector<SrvPolygon> const all = h.Polygons(VH_TYPE_FACE);
    ASSERT_GT(all.size(), roof.size());
    std::vector<SrvPolygon> pieces(all.begin() + long(roof.size()), all.end());
    // Every piece lies on the roof: over its footprint, no deeper than the roof surface and at
    // most a few piece thicknesses above it.
    for (SrvPolygon const& f : pieces)
        for (SrvVec const& p : f.corners) {
            // (a piece's top edge at the eave stands out by its thickness along the normal)
            EXPECT_GE(p[0], -1e-6);
            EXPECT_LE(p[0], 4 + 1e-6);
            EXPECT_GE(p[2], -0.02);
            EXPECT_LE(p[2], 2 + 0.02);
            EXPECT_GE(p[1], ShinglesRoofHeight(p[2]) - 1e-6) << p[0] << " " << p[2];
            EXPECT_LE(p[1], ShinglesRoofHeight(p[2]) + 0.1) << p[0] << " " << p[2];
        }
    // The pieces cover both faces.
    for (double x = 0.25; x < 4; x += 0.5)
        for (double z = 0.1; z < 2; z += 0.2)
            EXPECT_TRUE(ShinglesCovered(pieces, x, z)) << x << " " << z;
    // The roof itself stays.
    for (std::size_t i = 0; i < roof.size(); ++i) EXPECT_EQ(all[i].corners, roof[i].corners);
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
}

TEST(ShinglesServer, InThePerspectiveViewThePiecesLieOnTheFacesTurnedToTheView) {
    ServerHost h;
    ShinglesLibrary lib;
    ShinglesRoof(h);
    std::size_t const roof = h.Polygons(VH_TYPE_FACE).size();
    ASSERT_TRUE(h.Run("activate ShinglesTool\n" + c_srv_calibrate + "click perspective 300 300\n"));
    std::vector<SrvPolygon> const all = h.Polygons(VH_TYPE_FACE);
    std::vector<SrvPolygon> pieces(all.begin() + long(roof), all.end());
    for (SrvPolygon const& f : pieces)
        for (SrvVec const& p : f.corners) {
            EXPECT_GE(p[1], ShinglesRoofHeight(p[2]) - 1e-6);
            EXPECT_LE(p[1], ShinglesRoofHeight(p[2]) + 0.1);
        }
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), roof);
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
}

TEST(ShinglesServer, WithoutAPresetNothingIsLaid) {
    ServerHost h;
    ShinglesLibrary lib(false);
    ShinglesRoof(h);
    std::size_t const roof = h.Polygons(VH_TYPE_FACE).size();
    ASSERT_TRUE(h.Run("activate ShinglesTool\nclick top 300 300\naccept\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), roof);
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
}

TEST(ShinglesServer, MoreThan1024RoofPolygonsAreRefusedWithOneMessageAnEdit) {
    // The gable roof's five faces and flat tiles beside it: 1024 polygons are laid, 1025 are
    // refused, the message shown once however often the edit builds.
    for (int total : {1024, 1025}) {
        SCOPED_TRACE(total);
        ServerHost h;
        ShinglesLibrary lib;
        ShinglesRoof(h);
        for (int i = 0; i < total - 5; ++i) {
            double const x = 10 + (i % 40) * 0.5, z = (i / 40) * 0.5;
            h.AddPolygon(VH_TYPE_FACE, {{x, 0, z}, {x, 0, z + 0.25}, {x + 0.25, 0, z + 0.25}});
        }
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate ShinglesTool\nclick top 300 300\nset \"Overlay Y\" 0.15\n"
                          "set \"Overlay X\" 0.05\n"));
        std::size_t const laid = h.Polygons(VH_TYPE_FACE).size() - std::size_t(total);
        std::size_t const messages = ShinglesMessages(h);
        if (total == 1024) {
            EXPECT_GT(laid, 0u);
            EXPECT_EQ(messages, 0u);
            ASSERT_TRUE(h.Run("cancel\n"));
            continue;
        }
        EXPECT_EQ(laid, 0u);
        EXPECT_EQ(messages, 1u);
        // A new edit may tell it again, once.
        ASSERT_TRUE(h.Run("accept\nclick top 300 300\nset \"Overlay Y\" 0.1\naccept\n"));
        EXPECT_EQ(ShinglesMessages(h), 2u);
    }
}

// The count does not wait for a preset: with no saved preset 1025 roof polygons still give
// the message (and nothing is laid), while 1024 without a preset stay silent.
TEST(ShinglesServer, TooManyRoofPolygonsAreToldAlsoWithoutASavedPreset) {
    for (int total : {1024, 1025}) {
        SCOPED_TRACE(total);
        ServerHost h;
        ShinglesLibrary lib(false);
        ShinglesRoof(h);
        for (int i = 0; i < total - 5; ++i) {
            double const x = 10 + (i % 40) * 0.5, z = (i / 40) * 0.5;
            h.AddPolygon(VH_TYPE_FACE, {{x, 0, z}, {x, 0, z + 0.25}, {x + 0.25, 0, z + 0.25}});
        }
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate ShinglesTool\nclick top 300 300\naccept\n"));
        EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), std::size_t(total));
        EXPECT_EQ(ShinglesMessages(h), total == 1025 ? 1u : 0u);
    }
}

TEST(ShinglesServer, ReadsOnlyAfterAChangeCancelAndASecondEdit) {
    ServerHost h;
    ShinglesLibrary lib;
    ShinglesRoof(h);
    std::size_t const roof = h.Polygons(VH_TYPE_FACE).size();
    ASSERT_TRUE(h.Run("activate ShinglesTool\nclick top 300 300\n"));
    std::size_t const first = h.Polygons(VH_TYPE_FACE).size();
    h.host.Log().Clear();
    // Rows overlapping by more make more rows, over the layer read before.
    ASSERT_TRUE(h.Run("set \"Overlay Y\" 0.3\n"));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 1u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    EXPECT_GT(h.Polygons(VH_TYPE_FACE).size(), first);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), roof);
    // The cancel ended the edit: the next one waits for its click.
    ASSERT_TRUE(h.Run("set \"Overlay Y\" 0.1\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), roof);
    ASSERT_TRUE(h.Run("click top 300 300\naccept\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), first);
}

TEST(ShinglesServer, PanelValues) {
    ServerHost h;
    ShinglesLibrary lib;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_ShinglesTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    auto* d = static_cast<st_ShinglesData*>(inst);
    // The preset was imported: its row overlap and its one shape.
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetShinglePanel(inst, e_ShinglesCtlOverlayY)), 0.1);
    EXPECT_EQ(*static_cast<int*>(GetShinglePanel(inst, e_ShinglesCtlShapeList)), 0);
    struct DblCase {
        unsigned long id;
        double value, want;
    } const dbls[] = {{e_ShinglesCtlDriftX, 1.5, 1.0},
                      {e_ShinglesCtlDriftX, -0.2, 0.0},
                      {e_ShinglesCtlDriftX, 0.5, 0.5},
                      {e_ShinglesCtlOverhangBarge, -0.3, -0.3},
                      {e_ShinglesCtlInnerOffset, 0.07, 0.07}};
    for (DblCase const& c : dbls) {
        double v = c.value;
        EXPECT_EQ(SetShinglePanel(inst, c.id, &v), VH_XPSET_REFRESH);
        EXPECT_DOUBLE_EQ(*static_cast<double*>(GetShinglePanel(inst, c.id)), c.want);
    }
    // "Fix Overlay Y" shows no value while scaling is allowed.
    int on = 1, off = 0;
    EXPECT_EQ(SetShinglePanel(inst, e_ShinglesCtlOverlayYFix, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetShinglePanel(inst, e_ShinglesCtlOverlayYFix)), 1);
    EXPECT_EQ(SetShinglePanel(inst, e_ShinglesCtlScaling, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(GetShinglePanel(inst, e_ShinglesCtlOverlayYFix), nullptr);
    EXPECT_EQ(SetShinglePanel(inst, e_ShinglesCtlScaling, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetShinglePanel(inst, e_ShinglesCtlScaling)), 0);
    EXPECT_EQ(*static_cast<int*>(GetShinglePanel(inst, e_ShinglesCtlOverlayYFix)), 1);
    // Preview rows are at least 1.
    EXPECT_EQ(SetShinglePanel(inst, c_shinglePreviewRowsId, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetShinglePanel(inst, c_shinglePreviewRowsId)), 1);
    // A shape index outside the folder leaves the record's file but goes to the library's tag.
    int far = 7;
    EXPECT_EQ(SetShinglePanel(inst, c_shingleShapePopupId, &far), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetShinglePanel(inst, c_shingleShapePopupId)), 0);
    EXPECT_EQ(*ServerTagInt(ArchSetTag(*d->shapes, BShapeLibrary::e_FileIndex)), 7);
    // A preset index beyond the folder is brought into it (by the next draw at the latest), and
    // names the one preset again.
    int presetIndex = 3;
    EXPECT_EQ(SetShinglePanel(inst, c_shinglePresetPopupId, &presetIndex), VH_XPSET_REFRESH);
    r.callbacks->draw(inst, nullptr);
    EXPECT_EQ(*static_cast<int*>(GetShinglePanel(inst, c_shinglePresetPopupId)), 0);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetShinglePanel(inst, e_ShinglesCtlOverlayY)), 0.1);
    EXPECT_EQ(SetShinglePanel(inst, 0x8099, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(GetShinglePanel(inst, 0x8099), nullptr);
    r.callbacks->done(r.instance);
}

TEST(ShinglesServer, TheToolListButtonsChangeTheShapesThatAreLaid) {
    ServerHost h;
    ShinglesLibrary lib;
    ShinglesRoof(h);
    std::size_t const roof = h.Polygons(VH_TYPE_FACE).size();
    // Without a shape in the list nothing is laid; the library's current shape added back, the
    // roof is covered again.
    ASSERT_TRUE(h.Run("activate ShinglesTool\nbutton \"Remove\"\nclick top 300 300\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), roof);
    ASSERT_TRUE(h.Run("button \"add\"\nset \"Overlay Y\" 0.1\n"));
    EXPECT_GT(h.Polygons(VH_TYPE_FACE).size(), roof);
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
}

// An overlap as wide as a piece leaves it no room, an overhang that pushes every row off the
// roof leaves none on it: nothing is laid, and the user is told so once, the roof kept; a
// value that lays pieces again lays them.
TEST(ShinglesServer, OverlapsOrOverhangsThatLeaveNoPieceOnTheRoofAreTold) {
    for (char const* typed :
         {"set \"Overlay X\" 12\n", "set \"Overhang X\" 1e6\n", "set \"Overhang Y\" -1e6\n"}) {
        SCOPED_TRACE(typed);
        ServerHost h;
        ShinglesLibrary lib;
        ShinglesRoof(h);
        std::vector<SrvPolygon> const roof = h.Polygons(VH_TYPE_FACE);
        ASSERT_TRUE(h.Run("activate ShinglesTool\nclick top 300 300\n" + std::string(typed) +
                          "set \"Overlay Y\" 0.15\n"));
        EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), roof.size());
        std::size_t told = 0;
        for (std::string const& r : h.host.Reports())
            told += r.find(std::string("error: ") + c_shinglesNothingLaid) != std::string::npos;
        EXPECT_EQ(told, 1u);
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), roof.size());
    }
    ServerHost h;
    ShinglesLibrary lib;
    ShinglesRoof(h);
    std::size_t const roof = h.Polygons(VH_TYPE_FACE).size();
    ASSERT_TRUE(h.Run("activate ShinglesTool\nclick top 300 300\nset \"Overlay X\" 12\n"
                      "set \"Overlay X\" 0\naccept\n"));
    EXPECT_GT(h.Polygons(VH_TYPE_FACE).size(), roof);
}
