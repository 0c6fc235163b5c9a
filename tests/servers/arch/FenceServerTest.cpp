// The fence tool server driven end to end through the stand-in host: fence and column shapes
// written into two temporary library folders, placed along chains clicked in the top and the
// perspective view (columns at the points, fence pieces filling the segments between them), as
// polygons or shape instances, on the last segment only, dropped onto terrain polygons where
// there are some, with both shapes off; rebuilds, cancel and a second edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "S3dFixture.h"

#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/arch/FenceServer.h"

#include <set>

namespace {

// The column: one box 0.2 along the path, 1.5 high, 0.3 across, "Stone".
S3dFixtureShape FenceColumnShape() {
    S3dFixtureShape c;
    S3dFixtureAddBox(c, {0, 0, -0.5}, {1, 1, 0.5});
    c.dim = {0.2, 1.5, 0.3};
    c.materials = {"Stone"};
    c.polMats.assign(6, 0);
    return c;
}

// The fence: 2 long, 0.8 high, 0.1 across, repeat interval [0.25, 0.75]: a head post, one board
// per module and a tail post, "Wood".
S3dFixtureShape FencePieceShape() {
    S3dFixtureShape f;
    f.pattern = {0.25, 0.75};
    S3dFixtureAddBox(f, {0, 0, -0.5}, {0.1, 1, 0.5});
    S3dFixtureAddBox(f, {0.3, 0, -0.5}, {0.7, 1, 0.5});
    S3dFixtureAddBox(f, {0.9, 0, -0.5}, {1, 1, 0.5});
    f.dim = {2, 0.8, 0.1};
    f.materials = {"Wood"};
    f.polMats.assign(18, 0);
    return f;
}

struct FenceSettings {
    int fence = 1, column = 1, lastSeg = 0, terrain = 0, instances = 0;
    double fenceDepth = 1.0, columnDepth = 1.2;
};

struct FenceLibrary {
    S3dFixtureLibrary lib{"fencetool"};

    FenceLibrary() {
        lib.Write("ShapeLibFence/F/fen.s3d", S3dFixtureText(FencePieceShape()));
        lib.Write("ShapeLibColumn/F/col.s3d", S3dFixtureText(FenceColumnShape()));
    }
    void Use(FenceSettings const& s) const {
        GlobalOpt& g = g_opt.m_obj->Global();
        if (int* t = ServerTagInt(static_cast<Tag*>(&g.TagM(GlobalOpt::e_PresetPathType)))) *t = 1;
        g.SetPresetPath(lib.Root().c_str());
        options.m_obj->SetInt32(2040, s.instances);
        FenceSetSetting(e_FenceOn, s.fence);
        FenceSetSetting(e_FenceColumnOn, s.column);
        FenceSetSetting(e_FenceLastSeg, s.lastSeg);
        FenceSetSetting(e_FenceTerrain, s.terrain);
        FenceSetDepth(false, s.fenceDepth);
        FenceSetDepth(true, s.columnDepth);
        ASSERT_TRUE(SaveOptions(options, g_opt));
    }
};

// The placed pieces by material: the boxes of their faces, six in a row.
struct FencePiece {
    ArchBox box;
    std::string mat;
};
std::vector<FencePiece> FencePieces(std::vector<SrvPolygon> const& faces) {
    std::vector<FencePiece> out;
    for (std::size_t i = 0; i + 6 <= faces.size(); i += 6) {
        std::vector<SrvVec> pts;
        for (std::size_t k = i; k < i + 6; ++k)
            pts.insert(pts.end(), faces[k].corners.begin(), faces[k].corners.end());
        out.push_back({ArchBounds(pts), faces[i].surface});
    }
    return out;
}

// A straight chain 3 long along x with a point in its middle.
std::vector<SrvVec> const c_fence_chain{{0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}};

} // namespace

TEST(FenceServer, ColumnsStandAtThePointsAndFencePiecesFillTheSegments) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        FenceLibrary lib;
        lib.Use({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate FenceTool\n" + c_srv_calibrate +
                          ArchClicks(v.name, c_fence_chain) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        ASSERT_EQ(faces.size() % 6, 0u);
        // Every piece a closed box, turned as every placed library shape (see the element's
        // test): negative in the host's left-handed frame.
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_LT(ArchVolume(faces), 0.0);
        std::vector<double> columns;
        int wood = 0;
        for (FencePiece const& p : FencePieces(faces)) {
            if (p.mat == "Stone") {
                // 0.2 along, 1.2 high (the column depth), 0.3 across, on the ground.
                EXPECT_NEAR(p.box.hi[0] - p.box.lo[0], 0.2, 1e-9);
                EXPECT_NEAR(p.box.lo[1], 0, 1e-9);
                EXPECT_NEAR(p.box.hi[1], 1.2, 1e-9);
                EXPECT_NEAR(p.box.hi[2] - p.box.lo[2], 0.3, 1e-9);
                columns.push_back((p.box.lo[0] + p.box.hi[0]) / 2);
            } else {
                EXPECT_EQ(p.mat, "Wood");
                ++wood;
                // The fence's height is its depth; across it is centred on the path.
                EXPECT_NEAR(p.box.hi[1] - p.box.lo[1], 1.0, 1e-9);
                EXPECT_NEAR(p.box.lo[2] + p.box.hi[2], 0, 1e-9);
                // Between the columns.
                bool const first = p.box.hi[0] <= 1.4 + 1e-9 && p.box.lo[0] >= 0.1 - 1e-9;
                bool const second = p.box.hi[0] <= 2.9 + 1e-9 && p.box.lo[0] >= 1.6 - 1e-9;
                EXPECT_TRUE(first || second);
            }
        }
        std::sort(columns.begin(), columns.end());
        ASSERT_EQ(columns.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(columns[i], c_fence_chain[i][0], 1e-9);
        EXPECT_GE(wood, 4);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(FenceServer, SwitchesLastSegmentInstancesAndTerrainChangeWhatIsPlaced) {
    struct Case {
        char const* name;
        FenceSettings s;
    };
    FenceSettings none;
    none.fence = none.column = 0;
    FenceSettings last;
    last.lastSeg = 1;
    FenceSettings inst;
    inst.instances = 1;
    FenceSettings onlyColumns;
    onlyColumns.fence = 0;
    Case const cases[] = {{"both off", none},
                          {"last segment", last},
                          {"instances", inst},
                          {"columns only", onlyColumns}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        FenceLibrary lib;
        lib.Use(c.s);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate FenceTool\n" + ArchClicks("top", c_fence_chain) +
                          "accept\n"));
        std::vector<FencePiece> const pieces = FencePieces(h.Polygons(VH_TYPE_FACE));
        std::size_t const instances = h.Polygons(VH_TYPE_SHP3).size();
        int stone = 0, wood = 0;
        for (FencePiece const& p : pieces) (p.mat == "Stone" ? stone : wood) += 1;
        if (c.s.fence == 0 && c.s.column == 0) {
            EXPECT_TRUE(h.Polygons().empty());
        } else if (c.s.instances != 0) {
            EXPECT_TRUE(pieces.empty());
            EXPECT_GE(instances, 5u);
        } else if (c.s.lastSeg != 0) {
            // The last segment's pieces lie beyond the middle column.
            EXPECT_GT(wood, 0);
            for (FencePiece const& p : pieces)
                if (p.mat == "Wood") {
                    EXPECT_GE(p.box.lo[0], 1.5);
                }
        } else {
            EXPECT_EQ(stone, 3);
            EXPECT_EQ(wood, 0);
        }
    }
}

TEST(FenceServer, TheChainIsDroppedOntoTerrainWhereThereIsSome) {
    // Terrain 0.5 above the ground under the whole chain, or only beside it.
    struct Case {
        double x0, x1, want;
    } const cases[] = {{-1, 4, 0.5}, {5, 6, 0.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.x0);
        ServerHost h;
        FenceLibrary lib;
        FenceSettings s;
        s.fence = 0;
        s.terrain = 1;
        lib.Use(s);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh({{c.x0, 0.5, -1}, {c.x0, 0.5, 1}, {c.x1, 0.5, 1}, {c.x1, 0.5, -1}},
                  {{0, 1, 2, 3}});
        ASSERT_TRUE(h.Run("activate FenceTool\n" + ArchClicks("top", c_fence_chain) + "accept\n"));
        std::vector<SrvPolygon> faces;
        for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE))
            if (p.surface == "Stone") faces.push_back(p);
        std::vector<FencePiece> const columns = FencePieces(faces);
        ASSERT_EQ(columns.size(), 3u);
        for (FencePiece const& col : columns) {
            EXPECT_NEAR(col.box.lo[1], c.want, 1e-9);
            EXPECT_NEAR(col.box.hi[1], c.want + 1.2, 1e-9);
        }
    }
}

TEST(FenceServer, RebuildsReplaceTheFenceAndCancelAndASecondEditWork) {
    ServerHost h;
    FenceLibrary lib;
    FenceSettings s;
    s.fence = 0;
    lib.Use(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate FenceTool\n" + ArchClicks("top", c_fence_chain)));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 18u);
    // The column's depth: the second control labelled "Depth".
    ASSERT_TRUE(h.Run("set \"Depth#2\" 2.0\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 18u);
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 2.0, 1e-9);
    ASSERT_TRUE(h.Run("button \"Delete\"\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 12u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run(ArchClicks("top", c_fence_chain) + "accept\n" +
                      ArchClicks("top", {{0, 0, -3}, {2, 0, -3}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_EQ(faces.size(), 30u);
    EXPECT_TRUE(ArchClosed(faces));
}

TEST(FenceServer, PanelValues) {
    ServerHost h;
    FenceLibrary lib;
    lib.Use({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_FenceTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    int off = 0, on = 1;
    // A shape's depth and library block show nothing while the shape is off.
    EXPECT_NE(GetFence(inst, e_FenceCtlFenceDepth), nullptr);
    EXPECT_NE(GetFence(inst, c_arch_lib_shape), nullptr);
    EXPECT_EQ(SetFence(inst, e_FenceCtlFence, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetFence(inst, e_FenceCtlFenceDepth), nullptr);
    EXPECT_EQ(GetFence(inst, c_arch_lib_shape), nullptr);
    EXPECT_NE(GetFence(inst, e_FenceCtlColShape), nullptr);
    EXPECT_EQ(SetFence(inst, e_FenceCtlColumn, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetFence(inst, e_FenceCtlColumnDepth), nullptr);
    EXPECT_EQ(GetFence(inst, e_FenceCtlColShape), nullptr);
    SetFence(inst, e_FenceCtlColumn, &on);
    double depth = 0.7;
    EXPECT_EQ(SetFence(inst, e_FenceCtlColumnDepth, &depth), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(FenceDepth(true), 0.7);
    double bad = std::nan("");
    SetFence(inst, e_FenceCtlColumnDepth, &bad);
    EXPECT_DOUBLE_EQ(FenceDepth(true), 0.7);
    // The switches store 0 or 1.
    int five = 5;
    EXPECT_EQ(SetFence(inst, e_FenceCtlTerrain, &five), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetFence(inst, e_FenceCtlTerrain)), 1);
    EXPECT_EQ(SetFence(inst, c_arch_ctl_instances, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(ArchShapeInstances(), 1);
    // The buttons are served by their functions, not by Set; nor is an unknown id.
    EXPECT_EQ(SetFence(inst, e_CtlChainClose, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(SetFence(inst, 0x8099, &on), VH_XPSET_IGNORED);
    // No chain point yet.
    EXPECT_EQ(GetFence(inst, e_CtlChainPos), nullptr);
    r.callbacks->done(r.instance);
}

TEST(FenceServer, BuildReadsTheLayersAgainOnlyWhenTheyChanged) {
    ServerHost h;
    FenceLibrary lib;
    lib.Use({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // Something in the layer: an empty model is read again at every build.
    h.AddPolygon(VH_TYPE_FACE, {{5, 0, 5}, {6, 0, 5}, {6, 0, 6}});
    ASSERT_TRUE(h.Run("activate FenceTool\n" + ArchClicks("top", c_fence_chain)));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("set \"Last segment only\" 1\nset \"Last segment only\" 0\n"));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 2u);
    EXPECT_TRUE(h.host.Log().Matching("pointScan").empty());
    // The user moved a point: the next build reads the layer again.
    h.Mesh().ForEachPoint([&](SimPoint& p) {
        if (p.info.position[0] == 6 && p.info.position[2] == 6) p.info.position[1] = 0.25;
    });
    ASSERT_TRUE(h.Run("set \"Last segment only\" 1\n"));
    EXPECT_FALSE(h.host.Log().Matching("pointScan").empty());
}
