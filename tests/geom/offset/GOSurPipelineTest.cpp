// Grid offset records driven by the offset-surface pipeline: rows of flat quads and bilinear
// NURBS grid surfaces, an edge offset into a grid surface, the patches cut back by the offset
// distance and welded to their neighbours along every shared output edge.

#include "OSurGridKit.h"
#include "PipelineKit.h"
#include "geom/offset/GOSur.h"
#include "geom/surface/GridSurface.h"

#include <map>
#include <set>

namespace {

template <class T>
class GOSurPipelineTest : public ::testing::Test {};
TYPED_TEST_SUITE(GOSurPipelineTest, OffsetRealTypes);

template <class T>
std::vector<GridSurface<T> const*> PatchesOf(Container<Element<T>> const& out, int elem) {
    std::vector<GridSurface<T> const*> v;
    for (int i = 0; i < out.Length(); ++i)
        if (out[i] != nullptr && out[i]->m_elem_i == elem)
            if (auto const* g = dynamic_cast<GridSurface<T> const*>(out[i])) v.push_back(g);
    return v;
}

// The y values of the corners of the patches, rounded to 1e-3.
template <class T>
std::set<long> CornerYs(std::vector<GridSurface<T> const*> const& ps) {
    std::set<long> s;
    for (auto const* g : ps)
        for (int c = 0; c < 4; ++c)
            s.insert(std::lround(g->CornPC(static_cast<e_AcwCorn4>(c))->CalcCp().y * 1000));
    return s;
}

// Every boundary control point of every grid patch has a stored point, and any two boundary
// points of the patches at one position name the same one.
template <class T>
void ExpectGridWelded(Container<Element<T>> const& out) {
    std::map<PKey, std::pair<int, int>> at;
    int seen = 0;
    for (int i = 0; i < out.Length(); ++i) {
        auto const* g = dynamic_cast<GridSurface<T> const*>(out[i]);
        if (g == nullptr) continue;
        for (int e = 0; e < 4; ++e) {
            int const m = g->EdgPntCount(EdgTopo{i, 0, e});
            for (int k = 0; k < m; ++k) {
                PntTopo t;
                g->CalcPT(t, -1, 0, e, k);
                PRef<T> const& r = g->PC(t);
                EXPECT_GE(r.m_pnt, 0);
                auto const key = KeyOf(r.CalcCp());
                auto const val = std::make_pair(r.m_refresh, r.m_pnt);
                auto const it = at.find(key);
                if (it == at.end())
                    at[key] = val;
                else
                    EXPECT_EQ(it->second, val)
                        << "at " << std::get<0>(key) << "," << std::get<1>(key);
                ++seen;
            }
        }
    }
    EXPECT_GT(seen, 0);
    // The flat output faces meet the patches at the same stored points.
    for (int i = 0; i < out.Length(); ++i) {
        auto const* f = dynamic_cast<FlatSurface<T> const*>(out[i]);
        if (f == nullptr) continue;
        for (int l = 0; l < f->m_loops.Length(); ++l) {
            Container<BaseSegment<T>> const& ss = f->m_loops[l]->Seg();
            for (int g = 0; g < ss.Length(); ++g)
                for (int k : {0, ss[g]->Count() - 1}) {
                    PRef<T> const& r = ss[g]->PC(k);
                    Vec3<T> q;
                    ss[g]->CalcCp(q, k);
                    auto const it = at.find(KeyOf(q));
                    if (it != at.end()) {
                        EXPECT_EQ(it->second, std::make_pair(r.m_refresh, r.m_pnt));
                    }
                }
        }
    }
}

// Grid surfaces read from a model carry their iso-parameter lists; the kit's do not yet.
template <class T>
void PrepareGrids(SolidKit<T>& kit) {
    for (int i = 0; i < kit.model.m_elems.Length(); ++i)
        if (auto* g = dynamic_cast<GridSurface<T>*>(kit.model.m_elems[i]))
            if (g->m_iso_u.Length() == 0) g->AllocIso(1);
}

} // namespace

TYPED_TEST(GOSurPipelineTest, EdgeIntoOneGridSurfaceCutsItBackByTheDistance) {
    using T = TypeParam;
    // flat 0 | grid 1 | flat 2: the edge between flat 0 and grid 1 (x 1) is offset by 0.25.
    SolidKit<T> kit;
    MixedRow(kit, 3, {1});
    PrepareGrids(kit);
    FlatRun<T> run;
    run.Run(kit.model, {EdgTopo{0, 0, 1}}, T(0.25));
    auto const ps = PatchesOf(run.out, 1);
    ASSERT_EQ(ps.size(), 2u);
    std::set<long> xs;
    for (auto const* g : ps)
        for (int c = 0; c < 4; ++c)
            xs.insert(std::lround(g->CornPC(static_cast<e_AcwCorn4>(c))->CalcCp().x * 1000));
    EXPECT_EQ(xs, (std::set<long>{1000, 1250, 2000}));
    auto const* rec = dynamic_cast<GOSur<T> const*>(run.srcs[1]);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->SurOutGrid.CountU(), 2);
    EXPECT_EQ(rec->SurOutGrid.CountV(), 1);
    ExpectGridWelded(run.out);
}

TYPED_TEST(GOSurPipelineTest, RowOfGridSurfacesIsCutAndWeldedThrough) {
    using T = TypeParam;
    // flat 0 | grid 1 | grid 2 | flat 3: edge 0 (y 0) of grid 1 is offset by 0.25; the row
    // carries the cut on through grid 2.
    SolidKit<T> kit;
    MixedRow(kit, 4, {1, 2});
    PrepareGrids(kit);
    FlatRun<T> run;
    run.Run(kit.model, {EdgTopo{1, 0, 0}}, T(0.25));
    auto const p1 = PatchesOf(run.out, 1);
    auto const p2 = PatchesOf(run.out, 2);
    ASSERT_EQ(p1.size(), 2u);
    ASSERT_EQ(p2.size(), 2u);
    EXPECT_EQ(CornerYs(p1), (std::set<long>{0, 250, 1000}));
    EXPECT_EQ(CornerYs(p2), (std::set<long>{0, 250, 1000}));
    ExpectGridWelded(run.out);
}

namespace {

// The cube [0, s]^3 with six bilinear NURBS faces over the points of SolidKit::Cube, each
// face's corners anticlockwise seen from outside as the grid's corners 0 to 3.
template <class T>
void NurbsCube(SolidKit<T>& kit, T s) {
    kit.AddPoints(
        {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}, {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}});
    std::vector<std::vector<int>> const faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                 {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (auto const& f : faces) {
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     2, 2);
        ids.m_rows[0][0] = f[0];
        ids.m_rows[1][0] = f[1];
        ids.m_rows[1][1] = f[2];
        ids.m_rows[0][1] = f[3];
        auto* g = new KitNurbs<T>(kit.model.m_points);
        g->AllocGrid(ids, nullptr);
        int const at = kit.model.m_elems.Length();
        g->m_elem_i = at;
        kit.model.m_elems.m_items =
            MoveItemToCont(kit.model.m_elems.m_items, kit.model.m_elems.m_count,
                           kit.model.m_elems.m_capacity, static_cast<Element<T>*>(g), 8);
    }
    kit.Done();
    PrepareGrids(kit);
}

// Every side of every grid patch, by its end positions, is used by exactly two patches.
template <class T>
bool IsClosedPatchShell(Container<Element<T>> const& out) {
    std::map<std::pair<PKey, PKey>, int> count;
    for (int i = 0; i < out.Length(); ++i) {
        auto const* g = dynamic_cast<GridSurface<T> const*>(out[i]);
        if (g == nullptr) continue;
        for (int e = 0; e < 4; ++e) {
            PKey a = KeyOf(g->CornPC(static_cast<e_AcwCorn4>(e))->CalcCp());
            PKey b = KeyOf(g->CornPC(static_cast<e_AcwCorn4>((e + 1) % 4))->CalcCp());
            if (b < a) std::swap(a, b);
            ++count[{a, b}];
        }
    }
    for (auto const& [k, n] : count)
        if (n != 2) return false;
    return !count.empty();
}

} // namespace

TYPED_TEST(GOSurPipelineTest, NurbsCubeEdgeGivesAClosedWeldedShell) {
    using T = TypeParam;
    SolidKit<T> kit;
    NurbsCube(kit, T(10));
    FlatRun<T> run;
    // The edge from point 0 to point 1: edge 0 of the front face (element 2).
    run.Run(kit.model, {EdgTopo{2, 0, 0}}, T(2));
    for (int f = 0; f < 6; ++f) EXPECT_GE(PatchesOf(run.out, f).size(), 1u) << "face " << f;
    // Bottom and front are cut back by the distance from the edge.
    EXPECT_EQ(PatchesOf(run.out, 0).size(), 2u);
    EXPECT_EQ(PatchesOf(run.out, 2).size(), 2u);
    EXPECT_EQ(CornerYs(PatchesOf(run.out, 0)), (std::set<long>{0, 2000, 10000}));
    std::set<long> zs;
    for (auto const* g : PatchesOf(run.out, 2))
        for (int c = 0; c < 4; ++c)
            zs.insert(std::lround(g->CornPC(static_cast<e_AcwCorn4>(c))->CalcCp().z * 1000));
    EXPECT_EQ(zs, (std::set<long>{0, 2000, 10000}));
    // The cut rings run round the cube: left and right faces are cut both ways.
    EXPECT_EQ(PatchesOf(run.out, 4).size(), 4u);
    EXPECT_EQ(PatchesOf(run.out, 5).size(), 4u);
    EXPECT_EQ(run.out.Length(), 16);
    EXPECT_TRUE(IsClosedPatchShell(run.out));
    ExpectGridWelded(run.out);
}
