// The UV utilities on boxes selected in the test scene: the rectangle UV by a drawn rectangle
// over the chosen polygons (corners at 0 and 1), the random UV (unchanged with zero ranges,
// the same for the same seed of the module's generator, other for another), the quad UV left
// alone on a node it was not picked on; the map list and the chosen map, the material choices,
// the new-map question and the message for nodes that are no editable polygons.

#include "UtilKit.h"

#include "base/Rand.h"
#include "cell/ContainerCells.h"
#include "cell/ValueCells.h"
#include "geom/elem/PolPick.h"
#include "mesh/polys/QuadPolygon.h"
#include "mesh/polys/WrapPick.h"
#include "ntools/util/UVUtil.h"
#include "ntools/util/UVUtilKinds.h"
#include "options/OptMaterialCell.h"
#include "options/QuadUVOpt.h"
#include "options/RandUVOpt.h"
#include "options/RectUVOpt.h"
#include "scene/Materials.h"
#include "tool/construct/QuadTool.h"
#include "tool/construct/RectTool.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

using V = Vec3<double>;
using Uvs = std::map<std::pair<int, int>, Vec2<double>>; // (host polygon, vertex) -> UV

// The box of the UV tests: 4 by 2 by 2 on the work plane z = 0.
V const c_uvLo(-2, -1, 0);
V const c_uvHi(2, 1, 2);

class UVUtilTest : public UtilFixture {
protected:
    // A selected box node whose every corner carries a UV in map (u = x / 4, v = y / 2).
    UtilWrap& AddBox(char const* map = "uvA", bool selected = true) {
        UtilWrap& w = m_scene->AddNode(2, selected);
        UtilKitBox(w.m_mem, c_uvLo, c_uvHi);
        if (map != nullptr)
            for (int p = 0; p < static_cast<int>(w.m_mem.pols.size()); ++p)
                for (int v : w.m_mem.pols[p].verts) {
                    V const& q = w.m_mem.verts[v].pos;
                    w.m_mem.AddUv(map, p, v, Vec2<double>(q.x / 4.0, q.y / 2.0));
                }
        return w;
    }
    // The UVs of the live faces in a map.
    static Uvs ReadUvs(MemElements const& mem, std::string const& map) {
        Uvs out;
        for (int p = 0; p < static_cast<int>(mem.pols.size()); ++p) {
            if (!mem.pols[p].alive) continue;
            for (int v : mem.pols[p].verts) {
                Vec2<double> uv;
                if (mem.FindUv(uv, map, p, v)) out[{p, v}] = uv;
            }
        }
        return out;
    }
    // The live faces whose every corner has a UV in the map.
    static int MappedFaces(MemElements const& mem, std::string const& map) {
        int n = 0;
        for (int p = 0; p < static_cast<int>(mem.pols.size()); ++p) {
            if (!mem.pols[p].alive) continue;
            bool all = !mem.pols[p].verts.empty();
            for (int v : mem.pols[p].verts) {
                Vec2<double> uv;
                all = all && mem.FindUv(uv, map, p, v);
            }
            n += all ? 1 : 0;
        }
        return n;
    }
    static void SetDbl(HCell& set, int tag, double v) {
        static_cast<DblCell*>(set.TagM(tag).GetDirt())->ValM() = v;
    }
    static void SetPointer(UVUtil& u, char const* name) {
        u.UvMapPointerM()->ValM().SetString(name);
        u.TagM(UVUtil::e_TagUvMapPointer).GetDirt();
    }
};

} // namespace

TEST_F(UVUtilTest, KindsAreRegisteredAndTheBaseIsAbstract) {
    EXPECT_EQ(Cell::CreateBySKey(UVUtil::c_skey), nullptr);
    struct Case {
        unsigned long long key;
        char const* name;
        bool tool;
        unsigned flag;
    } const cases[] = {{QuadUVUtil::c_skey, "Quad UV", true, 20},
                       {RectUVUtil::c_skey, "Rect UV", true, 20},
                       {RandUVUtil::c_skey, "Random UV", false, 24}};
    for (Case const& c : cases) {
        auto u = Make<UVUtil>(c.key);
        ASSERT_NE(u, nullptr) << c.name;
        EXPECT_STREQ(u->ChoiceName(), c.name);
        EXPECT_EQ(u->IsTool(), c.tool);
        EXPECT_EQ(u->ToolM() != nullptr, c.tool);
        EXPECT_EQ(u->ModifyFlag(), c.flag);
        EXPECT_NE(u->PanelM(), nullptr);
        EXPECT_EQ(u->FindTag("UvMapPointer"), 1);
        EXPECT_EQ(UVUtil::StatTagFind("OnlyMat"), 6);
        EXPECT_EQ(UVUtil::StatTagFind("Pan"), -1);
    }
    Cell* msg = Cell::CreateBySKey(UVUtil_NewUvMap::c_skey);
    EXPECT_NE(msg, nullptr);
    delete msg;
}

TEST_F(UVUtilTest, RectUvMapsEveryPolygonWithCornersAtZeroAndOne) {
    UtilWrap& box = AddBox(nullptr);
    m_scene->m_editFlags = 20;
    auto u = Make<RectUVUtil>(RectUVUtil::c_skey);
    *u->DataM()->TagM(RectUVOpt::e_UvMode).IntDirt() = RectUVUtil::e_UvAll;
    Focus(*u);
    // The rectangle over the box's top view, corner to corner.
    Click(*u, V(2, 1, 0));
    Click(*u, V(-2, -1, 0));
    ASSERT_TRUE(u->RectM()->IsPhased());
    u->Build();
    EXPECT_EQ(MappedFaces(box.m_mem, "1"), 6) << "an empty choice names the map 1";
    EXPECT_STREQ(u->UvMapPointerM()->ValM().Str(), "1");
    EXPECT_EQ(u->m_outlines.Length(), 6);
    // The top face spans the rectangle: its UVs are the corners of the tile [0, 1]^2 (the
    // tiles are laid from the rectangle tool's anchor corner, which is a far corner here).
    std::set<std::pair<long, long>> corners;
    for (auto const& [key, uv] : ReadUvs(box.m_mem, "1")) {
        V const& q = box.m_mem.verts[key.second].pos;
        if (q.z != 2.0) continue;
        EXPECT_NEAR(uv.x, std::round(uv.x), 1e-9);
        EXPECT_NEAR(uv.y, std::round(uv.y), 1e-9);
        corners.insert({std::lround(uv.x), std::lround(uv.y)});
    }
    EXPECT_EQ(corners, (std::set<std::pair<long, long>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST_F(UVUtilTest, RectUvChoosesThePolygonsByMode) {
    struct Case {
        int mode;
        int faces;
    } const cases[] = {{RectUVUtil::e_UvPlane, 1},   // the bottom face lies in the plane z = 0
                       {RectUVUtil::e_UvProj, 2},    // top and bottom face it, with "Back"
                       {RectUVUtil::e_UvPicked, 0}}; // no picked polygon: nothing
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        UtilWrap& box = AddBox(nullptr);
        m_scene->m_editFlags = 20;
        auto u = Make<RectUVUtil>(RectUVUtil::c_skey);
        *u->DataM()->TagM(RectUVOpt::e_UvMode).IntDirt() = c.mode;
        Focus(*u);
        Click(*u, V(-2, -1, 0));
        Click(*u, V(2, 1, 0));
        u->Build();
        EXPECT_EQ(MappedFaces(box.m_mem, "1"), c.faces);
        EXPECT_EQ(UtilKitFaces(box.m_mem).size(), 6u) << "every face is still there";
    }
}

TEST_F(UVUtilTest, RandomUvWithZeroRangesWritesTheUvsBack) {
    UtilWrap& box = AddBox();
    m_scene->m_editFlags = 24;
    Uvs const before = ReadUvs(box.m_mem, "uvA");
    auto u = Make<RandUVUtil>(RandUVUtil::c_skey);
    Focus(*u);
    u->Build();
    Uvs const after = ReadUvs(box.m_mem, "uvA");
    ASSERT_EQ(after.size(), 24u);
    // The faces were written again: compare by vertex position.
    std::map<std::pair<long, long>, int> seen;
    for (auto const& [key, uv] : after) {
        V const& q = box.m_mem.verts[key.second].pos;
        EXPECT_NEAR(uv.x, q.x / 4.0, 1e-12);
        EXPECT_NEAR(uv.y, q.y / 2.0, 1e-12);
    }
    EXPECT_EQ(before.size(), 24u);
}

class UVUtilRandom : public UVUtilTest {
public:
    // The UVs written by one random run from the seed, by vertex position.
    std::map<std::tuple<double, double, double>, Vec2<double>> Run(std::uint64_t seed) {
        TearDown();
        SetUp();
        UtilWrap& box = AddBox();
        m_scene->m_editFlags = 24;
        auto u = Make<RandUVUtil>(RandUVUtil::c_skey);
        SetDbl(*u->DataM(), RandUVOpt::e_PosU, 0.5);
        SetDbl(*u->DataM(), RandUVOpt::e_PosV, 0.25);
        SetDbl(*u->DataM(), RandUVOpt::e_Rotate, 1.0);
        SetDbl(*u->DataM(), RandUVOpt::e_Scale, 0.5);
        u->Refresh();
        Focus(*u);
        Rand::m_lcr_value = seed;
        u->Build();
        std::map<std::tuple<double, double, double>, Vec2<double>> out;
        for (auto const& [key, uv] : ReadUvs(box.m_mem, "uvA")) {
            V const& q = box.m_mem.verts[key.second].pos;
            out[{q.x, q.y, q.z}] = uv;
        }
        return out;
    }
};

TEST_F(UVUtilRandom, TheSameSeedGivesTheSameUvsAndAnotherSeedOthers) {
    auto const a = Run(7);
    auto const b = Run(7);
    auto const c = Run(8);
    ASSERT_EQ(a.size(), 8u);
    ASSERT_EQ(b.size(), a.size());
    bool differs = false;
    for (auto const& [k, uv] : a) {
        EXPECT_EQ(b.at(k).x, uv.x);
        EXPECT_EQ(b.at(k).y, uv.y);
        differs = differs || c.at(k).x != uv.x || c.at(k).y != uv.y;
    }
    EXPECT_TRUE(differs);
    // The whole map moved, turned and scaled as one: both unit steps of the map keep the same
    // length, by a factor within the scale range, and stay at right angles.
    auto const p = [&a](double x, double y, double z) { return a.at({x, y, z}); };
    Vec2<double> const du = p(2, -1, 0) - p(-2, -1, 0);
    Vec2<double> const dv = p(-2, 1, 0) - p(-2, -1, 0);
    EXPECT_NEAR(du.Length(), dv.Length(), 1e-9);
    EXPECT_NEAR(du.x * dv.x + du.y * dv.y, 0.0, 1e-9);
    EXPECT_GE(du.Length(), 0.5 - 1e-9);
    EXPECT_LE(du.Length(), 1.5 + 1e-9);
    EXPECT_FALSE(p(-2, -1, 0).x == -0.5 && p(-2, -1, 0).y == -0.5) << "the map moved";
}

TEST_F(UVUtilTest, QuadUvLeavesANodeItWasNotPickedOn) {
    UtilWrap& box = AddBox();
    m_scene->m_editFlags = 20;
    auto u = Make<QuadUVUtil>(QuadUVUtil::c_skey);
    Focus(*u);
    u->Build();
    EXPECT_EQ(MappedFaces(box.m_mem, "1"), 0);
    EXPECT_EQ(UtilKitFaces(box.m_mem).size(), 6u);
    EXPECT_NE(u->SizeRefM(), nullptr);
    EXPECT_NE(u->SizeRefM()->Get(), nullptr) << "the size refers to the shared UV size";
    EXPECT_NE(u->m_flipU.GetObj(), nullptr);
    EXPECT_NE(u->m_flipV.GetObj(), nullptr);
}

TEST_F(UVUtilTest, MapNamesOfTheSelectedObjectsAreMergedAndSorted) {
    UtilWrap& a = AddBox("b");
    for (int p = 0; p < 6; ++p)
        for (int v : a.m_mem.pols[p].verts) a.m_mem.AddUv("a", p, v, Vec2<double>(0, 0));
    UtilWrap& b = AddBox("c");
    for (int p = 0; p < 6; ++p)
        for (int v : b.m_mem.pols[p].verts) {
            b.m_mem.AddUv("a", p, v, Vec2<double>(0, 0));
            b.m_mem.AddUv("B", p, v, Vec2<double>(0, 0));
        }
    m_scene->m_editFlags = 20;
    auto u = Make<RectUVUtil>(RectUVUtil::c_skey);
    Focus(*u);
    u->RefreshUvMaps();
    std::vector<std::string> names;
    for (int j = 0; j < u->UvMapsM()->Val().Length(); ++j)
        names.emplace_back(u->UvMapsM()->Val()[j]->Str());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b", "c"}));
    // A chosen name that no object has joins the list; an empty choice takes the first.
    SetPointer(*u, "zz");
    u->Refresh();
    EXPECT_EQ(u->UvMapsM()->Val().Length(), 5);
    EXPECT_STREQ(u->UvMapsM()->Val()[4]->Str(), "zz");
    SetPointer(*u, "");
    u->Refresh();
    EXPECT_STREQ(u->UvMapPointerM()->ValM().Str(), "B");
}

TEST_F(UVUtilTest, TheNewMapQuestionNamesTheMap) {
    auto u = Make<RandUVUtil>(RandUVUtil::c_skey);
    Services().SetReply("Wood");
    UVUtil_NewUvMap msg;
    EXPECT_EQ(u->Processing(msg).GetObj(), nullptr);
    EXPECT_STREQ(u->UvMapPointerM()->ValM().Str(), "Wood");
    Services().SetReply(nullptr);
    u->Processing(msg);
    EXPECT_STREQ(u->UvMapPointerM()->ValM().Str(), "");
}

TEST_F(UVUtilTest, MaterialChoicesStayOnSceneMaterials) {
    auto u = Make<RandUVUtil>(RandUVUtil::c_skey);
    u->ApplyMatM()->m_name.SetString("Gone");
    u->RefreshMatPointers();
    EXPECT_EQ(u->ApplyMatM()->m_name.CharCount(), 0) << "no scene materials: the default";
    EXPECT_EQ(u->ApplyMatM()->m_color.x, -1.0);
    m_scene->m_mats.push_back(CMaterial("Brick", Vec3<double>(1, 0, 0)));
    m_scene->m_mats.push_back(CMaterial("Glass", Vec3<double>(0, 0, 1)));
    u->IniScene(SSlave<Scene>(m_scene.get()));
    EXPECT_STREQ(u->ApplyMatM()->m_name.Str(), "Brick") << "the first scene material";
    u->OnlyMatM()->m_name.SetString("Glass");
    u->RefreshMatPointers();
    EXPECT_STREQ(u->OnlyMatM()->m_name.Str(), "Glass");
    EXPECT_EQ(u->OnlyMatM()->m_color.z, 1.0);
}

TEST_F(UVUtilTest, NodesThatAreNoEditablePolygonsGetOneMessage) {
    m_scene->AddNode(5);
    m_scene->AddNode(8);
    auto u = Make<RandUVUtil>(RandUVUtil::c_skey);
    Focus(*u);
    u->Build();
    u->Build();
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_EQ(Services().messages[0], "Object is not editable!");
}

// Two unit squares side by side in z = 0 in a new selected node, their corners carrying no UVs.
UtilWrap& TwoSquares(UtilScene& scene) {
    UtilWrap& w = scene.AddNode();
    int v[6];
    for (int k = 0; k < 6; ++k) v[k] = w.m_mem.AddVertex(V(k % 3, k / 3, 0));
    w.m_mem.AddPolygon(MemElements::e_Face, {v[0], v[1], v[4], v[3]});
    w.m_mem.AddPolygon(MemElements::e_Face, {v[1], v[2], v[5], v[4]});
    return w;
}

// Gives the focused utility's quad tool the grid it would have picked on the two squares: the
// first square, grown by its neighbour. False when the grid could not be made.
bool PickTwoSquaresGrid(UtilWrap& w, QuadUVUtil& u) {
    auto* fb = dynamic_cast<WrapGObjBuff*>(w.FocusBuffM());
    auto* obj = fb != nullptr ? dynamic_cast<GObj*>(fb->m_editObj.m_obj) : nullptr;
    if (obj == nullptr || obj->m_polys.m_pols.Length() != 2) return false;
    QuadTool* t = u.QuadM();
    Container2D<QuadPolygon<double>>& grid = t->m_grid;
    grid.m_items = AllocContainer2D<QuadPolygon<double>>(grid.m_count_u, grid.m_count_v, 1, 1);
    CSys<double> cs;
    cs.Alloc2PntIK(V(0, 0, 0), V(1, 0, 0), V(0, 0, 1));
    obj->m_polys.m_polTopo.AllocPntPolI();
    if (!obj->m_polys.CalcQPol(*grid.m_items[0][0], cs, 0, 0, nullptr, nullptr)) return false;
    int grown = 0;
    for (int side = 0; side < 4 && grown == 0; ++side)
        grown = QuadGridExpand(grid, obj->m_polys, side, 1, true, 0);
    return grown > 0 && grid.m_count_u * grid.m_count_v == 2;
}

void PickOn(QuadUVUtil& u, UtilWrap& w) {
    PolPick<double> pick(0, -1, -1, -1, 0.0, V(0.5, 0.5, 0));
    u.QuadM()->WorkUcsM()->m_pick.m_obj = new WrapPick(pick, SSlave<Wrap>(w));
}

TEST_F(UVUtilTest, QuadUvMapsTheGridOnThePickedNode) {
    UtilWrap& w = TwoSquares(*m_scene);
    m_scene->m_editFlags = 20;
    auto u = Make<QuadUVUtil>(QuadUVUtil::c_skey);
    Focus(*u);
    ASSERT_TRUE(PickTwoSquaresGrid(w, *u));
    // Not picked on this node: nothing.
    u->Build();
    EXPECT_EQ(MappedFaces(w.m_mem, "1"), 0);
    // Picked on it: both squares are mapped, the grid's corner points at whole tiles.
    PickOn(*u, w);
    u->Build();
    EXPECT_EQ(MappedFaces(w.m_mem, "1"), 2);
    std::set<std::pair<long, long>> seen;
    for (auto const& [key, uv] : ReadUvs(w.m_mem, "1")) {
        EXPECT_NEAR(uv.x, std::round(uv.x), 1e-9);
        EXPECT_NEAR(uv.y, std::round(uv.y), 1e-9);
        seen.insert({std::lround(uv.x), std::lround(uv.y)});
    }
    EXPECT_EQ(seen.size(), 6u) << "every grid point has its own UV";
}

// The span of a map's UVs in u and in v.
Vec2<double> UvSpan(Uvs const& uvs) {
    double lu = 1e300, hu = -1e300, lv = 1e300, hv = -1e300;
    for (auto const& [key, uv] : uvs) {
        lu = std::min(lu, uv.x);
        hu = std::max(hu, uv.x);
        lv = std::min(lv, uv.y);
        hv = std::max(hv, uv.y);
    }
    return Vec2<double>(hu - lu, hv - lv);
}

TEST_F(UVUtilTest, TheQuadToolsOrientationTurnsTheMapAndIsTheOptions) {
    auto* quadOpt = g_opt.m_obj->TagAs<QuadUVOpt>(Opt::e_QuadUV);
    ASSERT_NE(quadOpt, nullptr);
    for (int orient : {0, 1}) {
        SCOPED_TRACE(orient);
        *quadOpt->TagM(QuadUVOpt::e_OrientHV).IntDirt() = orient;
        UtilWrap& w = TwoSquares(*m_scene);
        m_scene->m_sel = {m_scene->m_sel.back()};
        m_scene->m_editFlags = 20;
        auto u = Make<QuadUVUtil>(QuadUVUtil::c_skey);
        QuadTool* t = u->QuadM();
        // The tool takes the stored orientation, which also gives it its orientation buttons.
        EXPECT_EQ(t->TagC(CsTool::e_OrientHV).Int(), orient);
        EXPECT_GT(t->TagC(CsTool::e_OrientHV).LinkCount(), 0);
        Focus(*u);
        ASSERT_TRUE(PickTwoSquaresGrid(w, *u));
        PickOn(*u, w);
        u->Build();
        ASSERT_EQ(MappedFaces(w.m_mem, "1"), 2);
        // Two squares along x: two tiles along u, or, turned, two along v.
        Vec2<double> const span = UvSpan(ReadUvs(w.m_mem, "1"));
        EXPECT_NEAR(span.x, orient == 0 ? 2.0 : 1.0, 1e-9);
        EXPECT_NEAR(span.y, orient == 0 ? 1.0 : 2.0, 1e-9);
        m_scene->ReleaseFocusChoice();
    }
}

TEST_F(UVUtilTest, TheRectangleToolTakesTheStoredOrientation) {
    auto* rectOpt = g_opt.m_obj->TagAs<RectUVOpt>(Opt::e_RectUV);
    ASSERT_NE(rectOpt, nullptr);
    *rectOpt->TagM(RectUVOpt::e_OrientHV).IntDirt() = 1;
    auto u = Make<RectUVUtil>(RectUVUtil::c_skey);
    RectTool* t = u->RectM();
    EXPECT_EQ(t->TagC(CsTool::e_OrientHV).Int(), 1);
    EXPECT_EQ(u->DataM()->TagC(RectUVOpt::e_OrientHV).Int(), 1);
    EXPECT_GT(t->TagC(CsTool::e_OrientHV).LinkCount(), 0);
}
