// Writes the seeds of vault_ops_fuzz from real exports: the five header bytes of
// vault_ops_fuzz.cpp followed by a model record, for every operation it replays over the models
// that operation works on (curves, a box of patches, curved patches sharing a row, quads and
// faces, a terrain of points, a road path, overlapping outlines), in both real widths.
// Usage: vault_ops_make_seeds <folder>

#include "SeedFile.h"

#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/surface/NurbsSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// A model built point by point.
template <class T>
struct Model {
    using V3 = Vec3<T>;
    // Every element below is built against this model's m_points, so a point id is only meaningful
    // within the same Model.
    Nurbs<T> m;

    // Narrows the coordinates to T here, so one set of double literals serves both real widths.
    // The returned id is the index into m_points.m_pnts that the builders below read positions
    // back from.
    int P(double x, double y, double z) { return m.m_points.AddPoint(V3(T(x), T(y), T(z)), 16); }
    // Appends at the end and returns the slot. The length is read before the array grows by one,
    // and m_elem_i must equal the slot the pointer is stored in.
    int Add(Element<T>* e) {
        int const i = m.m_elems.Length();
        e->m_elem_i = i;
        m.m_elems.ReAllocNull(i + 1);
        m.m_elems[i] = e;
        return i;
    }
    // A closed curve repeats its first id at the end, so ids 0 1 2 3 become the index list 0 1 2 3
    // 0. With closed set, ids must not be empty, because front() is read.
    int Polyline(std::vector<int> const& ids, bool closed) {
        DynamicArray<int> idx;
        for (int i : ids) idx.Add(i, 8);
        if (closed) idx.Add(ids.front(), 8);
        auto* c = new NurbsCurve<T>(m.m_points, idx, false);
        if (closed) c->RefreshClosed();
        return Add(c);
    }
    // A clamped cubic B-spline through uniform knots over new points.
    int Spline(std::vector<std::vector<double>> const& pts) {
        // Each control point is given twice: its position goes into the segment, and the id from P
        // ties it to the stored point. Each row needs three coordinates, and at least four rows
        // are needed for a cubic with a nonzero knot span.
        ObjectArray<PntPw<T>> cps;
        for (auto const& q : pts) {
            V3 const p{T(q[0]), T(q[1]), T(q[2])};
            cps.AddEmptyM(8).AllocCpPnt(p, P(q[0], q[1], q[2]));
        }
        int const n = static_cast<int>(pts.size());
        int const p = 3;
        BKnot<T> k;
        k.ReAlloc(n + p + 1);
        // Clamping i - p to 0..n - p repeats each end value p + 1 times. Five control points give
        // nine knots, 0 0 0 0 1 2 2 2 2, which is two spans; four give 0 0 0 0 1 1 1 1.
        for (int i = 0; i < n + p + 1; ++i) k[i] = T(std::clamp(i - p, 0, n - p));
        k.m_p = static_cast<e_p>(p);
        return Add(
            new NurbsCurve<T>(m.m_points, new BSplineSegment<T>(cps, k, -1, e_SegIdTag), false));
    }
    // A NURBS surface of degree (pu, pv) over the grid of stored points ids(u, v).
    int Grid(int nu, int nv, int pu, int pv, std::function<int(int, int)> const& ids) {
        // Control points are copied from points already in the store, so ids must return existing
        // ids. Two surfaces whose callbacks return the same id share that point, which is how the
        // models below get joined patches.
        auto* s = new NurbsSurface<T>(m.m_points, nullptr);
        auto& g = s->m_cp_grid;
        // Sizes the grid together with its counts and capacities, which has to happen before
        // g[u][v] is written below.
        AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nu, nv);
        for (int u = 0; u < nu; ++u)
            for (int v = 0; v < nv; ++v) {
                int const id = ids(u, v);
                g[u][v].AllocCpPnt(m.m_points.m_pnts[id].m_pos, id);
            }
        // Same clamped rule as in Spline, applied per direction, so n must exceed p. Two points at
        // degree 1 give 0 0 1 1.
        auto knots = [](BKnot<T>& k, int n, int p) {
            k.ReAlloc(n + p + 1);
            for (int i = 0; i < n + p + 1; ++i) k[i] = T(std::clamp(i - p, 0, n - p));
            k.m_p = static_cast<e_p>(p);
        };
        knots(s->m_knot_u, nu, pu);
        knots(s->m_knot_v, nv, pv);
        // These calls come after the control points and both knot vectors are in place, and before
        // the surface is added to the model.
        s->RefreshClosed();
        s->AllocEdg();
        s->RefreshBox();
        return Add(s);
    }
    // Corners are passed going round the outline, not in grid order: a is (0,0), b is (1,0), c is
    // (1,1) and d is (0,1) in (u, v). Passing them row by row would give a patch that crosses
    // itself.
    int Bilinear(int a, int b, int c, int d) {
        return Grid(2, 2, 1, 1,
                    [&](int u, int v) { return u == 0 ? (v == 0 ? a : d) : (v == 0 ? b : c); });
    }
    // Builds the outline twice from the same ids: as a plain array, used only to find the
    // orientation, and as a list of heap-allocated references for the element itself.
    int Polygon(std::vector<int> const& ids) {
        ObjectArray<PntPos<T>> outline;
        for (int i : ids) outline.AddEmptyM(8).AllocCpPnt(m.m_points.m_pnts[i].m_pos, i);
        // The outer container holds one inner list per loop; here there is a single loop, the
        // outline.
        Container<Container<PRef<T>>> refs;
        auto* c = new Container<PRef<T>>();
        for (int i : ids) {
            auto* r = new PntPos<T>();
            r->AllocCpPnt(m.m_points.m_pnts[i].m_pos, i);
            // The returned array must be stored back, since growing the list can move it.
            c->m_items =
                MoveItemToCont(c->m_items, c->m_count, c->m_capacity, static_cast<PRef<T>*>(r), 8);
        }
        refs.m_items = MoveItemToCont(refs.m_items, refs.m_count, refs.m_capacity, c, 1);
        // The orientation comes from a temporary island that is gone after this statement; only
        // the enum value is passed on to the real element.
        e_CwAcw const orient = PolygonIsland<T>(m.m_points, outline).Orient();
        return Add(new PolygonIsland<T>(m.m_points, nullptr, refs, orient));
    }
};

// Curves: a closed rectangle, an open L, a cubic spline, a closed triangle crossing the
// rectangle.
template <class T>
void Curves(Model<T>& k) {
    // All four curves lie in the plane y = 0 and take element slots 0 to 3 in call order. The
    // braced list evaluates its P calls from left to right, so the point ids follow the written
    // order.
    k.Polyline({k.P(0, 0, 0), k.P(4, 0, 0), k.P(4, 0, 2), k.P(0, 0, 2)}, true);
    k.Polyline({k.P(6, 0, 0), k.P(8, 0, 0), k.P(8, 0, 3)}, false);
    k.Spline({{0, 0, 5}, {1, 0, 7}, {3, 0, 4}, {5, 0, 6}, {6, 0, 5}});
    // The side from (3, 3) to (2, -1) in x and z cuts the rectangle's top at x = 2.75 and its
    // bottom at x = 2.25. The side from (2, -1) to (6, 1) passes exactly through the rectangle's
    // corner (4, 0), so the pair holds both plain crossings and a touch at a vertex.
    k.Polyline({k.P(2, 0, -1), k.P(6, 0, 1), k.P(3, 0, 3)}, true);
}

// A unit box of six bilinear patches over eight shared points.
template <class T>
void Box(Model<T>& k) {
    int p[8];
    // The bits of i are the coordinates: bit 0 is x, bit 1 is y, bit 2 is z, so p[5] is (1, 0, 1).
    for (int i = 0; i < 8; ++i) p[i] = k.P(i & 1, (i >> 1) & 1, (i >> 2) & 1);
    // The corner orders make u cross v point into the box on all six patches. Each box edge is
    // therefore walked in opposite directions by its two patches: bottom goes from p[0] to p[1],
    // front from p[1] to p[0]. Reversing one list would break that.
    k.Bilinear(p[0], p[1], p[3], p[2]); // bottom
    k.Bilinear(p[4], p[6], p[7], p[5]); // top
    k.Bilinear(p[0], p[4], p[5], p[1]); // front
    k.Bilinear(p[2], p[3], p[7], p[6]); // back
    k.Bilinear(p[0], p[2], p[6], p[4]); // left
    k.Bilinear(p[1], p[5], p[7], p[3]); // right
}

// Two cubic patches sharing a row of four points at an angle, and a curve beside them.
template <class T>
void Patches(Model<T>& k) {
    // Seven columns hold two 4 x 4 patches that overlap in column 3: 4 + 4 - 1 = 7.
    int ids[4][7];
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 7; ++v) {
            double const x = u;
            double const y = v < 3 ? v : 3;
            // Columns 0 to 3 slope down to z = 0 at y = 3, from as high as 0.9 at u = 3, v = 0.
            // Columns 4 to 6 then rise straight up at y = 3 to z = 1.8. Both branches give 0 at v
            // = 3, so the shared row is a straight line along x.
            double const z = v <= 3 ? 0.1 * u * (3 - v) : 0.6 * (v - 3);
            ids[u][v] = k.P(x, y, z);
        }
    k.Grid(4, 4, 3, 3, [&](int u, int v) { return ids[u][v]; });
    // The offset of 3 makes this patch's first column the last column of the patch above, by id
    // and not just by position.
    k.Grid(4, 4, 3, 3, [&](int u, int v) { return ids[u][v + 3]; });
    k.Spline({{0, 5, 0}, {1, 6, 1}, {2, 5, 2}, {3, 6, 1}});
}

// A 2 x 2 block of quads over shared points, a triangle and a concave face beside them.
template <class T>
void Faces(Model<T>& k) {
    // Neighbouring quads name the same ids, so they are joined through the points; g[1][1] is a
    // corner of all four.
    int g[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g[i][j] = k.P(i, j, 0);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            k.Add(new Quad<T>(k.m.m_points, nullptr,
                              Vec4<int>(g[i][j], g[i + 1][j], g[i + 1][j + 1], g[i][j + 1])));
    // Reuses g[2][0] and g[2][1], so the triangle shares an edge with a quad and adds only one new
    // point.
    k.Add(new Triangle<T>(k.m.m_points, nullptr, Vec3<int>(g[2][0], k.P(3, 0, 0), g[2][1])));
    // An L-shaped outline with its inward corner at (6, 1, 0), sharing no point with the quads or
    // the triangle.
    k.Polygon({k.P(5, 0, 0), k.P(8, 0, 0), k.P(8, 1, 0), k.P(6, 1, 0), k.P(6, 3, 0), k.P(5, 3, 0)});
}

// A terrain: free points over a rolling ground and one bilinear patch under them.
template <class T>
void Terrain(Model<T>& k) {
    // The 25 points belong to no element. Their height y is a product of a sine and a cosine, so
    // it stays within -1 and 1, above the patch at y = -2, which reaches one unit past them on
    // every side.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) k.P(i, std::sin(i * 0.7) * std::cos(j * 0.5), j);
    k.Bilinear(k.P(-1, -2, -1), k.P(5, -2, -1), k.P(5, -2, 5), k.P(-1, -2, 5));
}

// A road path: an open bent polyline and a cubic spline continuing it, with sketch colours.
template <class T>
void Road(Model<T>& k) {
    int const a = k.P(0, 0, 0);
    int const b = k.P(10, 0, 0);
    int const c = k.P(15, 0, 5);
    // Polyline runs before the subscript is applied, so the array has already grown when the
    // returned slot is looked up.
    k.m.m_elems[k.Polyline({a, b, c}, false)]->m_sketch_col = 1;
    // The spline starts at the coordinates of c through its own P call, not by naming id c. Its
    // first leg runs along (3, 0, 4) while the polyline ends along (5, 0, 5), so the path bends
    // slightly there.
    k.m.m_elems[k.Spline({{15, 0, 5}, {18, 0, 9}, {20, 0, 15}, {25, 0, 16}})]->m_sketch_col = 4;
}

// One row of the table, packed by Save into the five header bytes. The packing leaves op five bits
// (0 to 31), sel three (0 to 7) and mode five (0 to 31); a larger value would spill into a
// neighbouring field or be cut off.
struct Seed {
    char const* name;
    int op;
    bool ctor;
    unsigned char flags;
    unsigned char values; // number index | count index << 4
    int sel;
    int mode;
    unsigned char subset;
    unsigned models; // bit k: model k of c_models
};

template <class T>
using Fill = void (*)(Model<T>&);

// Both widths are kept side by side because a Fill pointer is bound to one real type.
struct ModelDesc {
    char const* name;
    Fill<double> d;
    Fill<float> f;
};

// The position of an entry is its bit in Seed::models, so the order must match the c_ masks below:
// terrain is entry 4 and c_terrain is 16.
ModelDesc const c_models[] = {
    {"curves", &Curves<double>, &Curves<float>},    {"box", &Box<double>, &Box<float>},
    {"patches", &Patches<double>, &Patches<float>}, {"faces", &Faces<double>, &Faces<float>},
    {"terrain", &Terrain<double>, &Terrain<float>}, {"road", &Road<double>, &Road<float>},
};
// c_all is the sum of the six masks and has to grow with any model added.
constexpr unsigned c_curves = 1, c_box = 2, c_patches = 4, c_faces = 8, c_terrain = 16, c_road = 32,
                   c_all = 63;

// Operations as vault_ops_fuzz.cpp numbers them; selections likewise.
enum {
    // These values go straight into the seeds, from Refine = 0 to PlainKey = 21, so inserting an
    // entry in the middle renumbers the ones after it.
    Refine,
    Freeze,
    Minimize,
    RoundEdge,
    RoundCorner,
    CurveOffset,
    EdgeOffset,
    FlatPatch,
    QuadToPatch,
    PatchToQuad,
    RoadOp,
    TBoolInt,
    TBoolAdd,
    TBoolBase,
    PntBool,
    Topology,
    Pnt,
    PntOffset,
    PntExplode,
    Soft,
    TerrainOp,
    PlainKey
};
// SelShared is 7, the last value that fits in the three bits below mode.
enum { SelNone, SelAllEdges, SelEdges, SelElems, SelPnts, SelCurves, SelOriented, SelShared };

// Number index: 0 1e-5, 3 0.1, 4 1, 8 0.5, 12 3, 15 0.25. Count index (high nibble): 0 2,
// 3 3, 4 4, 7 16, 8 5, 14 64.
Seed const c_seeds[] = {
    {"refine_all", Refine, false, 0x00, 0x33, SelNone, 1, 0xFF, c_curves | c_patches | c_box},
    {"refine_manual", Refine, false, 0x80, 0x38, SelEdges, 0, 0x0F, c_curves | c_patches},
    {"refine_ctor", Refine, true, 0x00, 0x03, SelNone, 1, 0x00, c_curves | c_patches | c_faces},
    {"freeze_fixed", Freeze, false, 0x00, 0x33, SelNone, 0, 0x00, c_all},
    {"freeze_adaptive", Freeze, false, 0x00, 0x03, SelNone, 1, 0x00, c_curves | c_patches},
    {"minimize_all", Minimize, true, 0x05, 0x00, SelNone, 0, 0x00, c_all},
    {"minimize_fed", Minimize, false, 0x05, 0x03, SelAllEdges, 0, 0xFF, c_faces | c_box},
    {"minimize_edges", Minimize, true, 0x05, 0x02, SelEdges, 0, 0x5A, c_curves | c_patches},
    {"round_edge_shared", RoundEdge, false, 0x06, 0x3C, SelShared, 0, 0xFF, c_box | c_patches},
    {"round_edge_edges", RoundEdge, false, 0x02, 0x0F, SelEdges, 0, 0x11, c_box | c_faces},
    {"round_corner_all", RoundCorner, false, 0x00, 0x0F, SelNone, 0, 0x00, c_curves | c_road},
    {"round_corner_edges", RoundCorner, false, 0x00, 0x0F, SelEdges, 0, 0xFF, c_curves | c_faces},
    {"round_corner_points", RoundCorner, false, 0x00, 0x08, SelPnts, 0, 0x3C, c_curves},
    {"curve_offset", CurveOffset, false, 0x18, 0x08, SelCurves, 1, 0xFF, c_curves | c_road},
    {"curve_offset_axis", CurveOffset, false, 0x08, 0x0C, SelEdges, 2, 0x0F, c_curves},
    {"edge_offset", EdgeOffset, false, 0x02, 0x0F, SelEdges, 0, 0x03, c_box | c_patches},
    {"edge_offset_faces", EdgeOffset, false, 0x02, 0x08, SelAllEdges, 1, 0xFF, c_faces},
    {"flat_patch", FlatPatch, false, 0x00, 0x00, SelCurves, 1, 0xFF, c_curves},
    {"flat_patch_holes", FlatPatch, false, 0x01, 0x00, SelNone, 1, 0x00, c_curves | c_faces},
    {"quad_to_patch", QuadToPatch, true, 0x00, 0x00, SelNone, 0, 0x00, c_faces | c_box},
    {"quad_to_patch_fed", QuadToPatch, false, 0x00, 0x00, SelNone, 0, 0x00, c_faces},
    {"patch_to_quad", PatchToQuad, true, 0x00, 0x00, SelNone, 0, 0x00, c_box | c_patches},
    {"road_curves", RoadOp, false, 0x00, 0x0E, SelCurves, 5, 0xFF, c_road | c_curves},
    {"road_lanes", RoadOp, false, 0x18, 0x3E, SelAllEdges, 6, 0x05, c_road},
    {"tbool_cut", TBoolInt, true, 0x00, 0x00, SelElems, 1, 0x0A, c_curves},
    {"tbool_knife", TBoolInt, true, 0x00, 0x00, SelElems, 17, 0x08, c_curves},
    {"tbool_union", TBoolAdd, true, 0x00, 0x00, SelElems, 17, 0x08, c_curves},
    {"tbool_difference", TBoolAdd, true, 0x00, 0x00, SelElems, 18, 0x08, c_curves},
    {"tbool_intersection", TBoolAdd, true, 0x00, 0x00, SelElems, 19, 0x08, c_curves},
    {"tbool_base", TBoolBase, true, 0x00, 0x00, SelElems, 0, 0x05, c_curves | c_faces},
    {"tbool_by_key", TBoolAdd, false, 0x00, 0x00, SelNone, 0, 0x00, c_curves},
    {"point_bool_add", PntBool, true, 0x00, 0x00, SelCurves, 2, 0x55, c_curves | c_road},
    {"point_bool_cut", PntBool, true, 0x00, 0x00, SelCurves, 3, 0xFF, c_curves | c_road},
    {"topology_open", Topology, false, 0x00, 0x00, SelNone, 1, 0x00, c_box | c_faces},
    {"topology_shared", Topology, false, 0x00, 0x00, SelNone, 2, 0x00, c_box | c_patches},
    {"topology_ends", Topology, false, 0x00, 0x00, SelNone, 3, 0x00, c_curves | c_road},
    {"topology_loose", Topology, false, 0x00, 0x00, SelNone, 4, 0x00, c_curves},
    {"points", Pnt, false, 0x00, 0x00, SelPnts, 0, 0x33, c_curves | c_box},
    {"point_offset", PntOffset, false, 0x18, 0x08, SelPnts, 1, 0x11, c_curves | c_road},
    {"point_explode", PntExplode, true, 0x00, 0x00, SelPnts, 0, 0x24, c_curves | c_road},
    {"point_explode_fed", PntExplode, false, 0x00, 0x00, SelPnts, 0, 0x24, c_curves},
    {"soft_shared", Soft, true, 0x01, 0x00, SelShared, 0, 0xFF, c_patches | c_box},
    {"soft_pairs", Soft, true, 0x00, 0x00, SelEdges, 0, 0x0F, c_patches},
    {"terrain_points", TerrainOp, true, 0x00, 0x30, SelNone, 1, 0x00, c_terrain},
    {"terrain_objects", TerrainOp, true, 0x21, 0x43, SelNone, 1, 0x00, c_terrain | c_box},
    {"plain_edit", PlainKey, false, 0x00, 0x00, SelNone, 0, 0x00, c_curves},
    {"plain_move", PlainKey, false, 0x00, 0x00, SelAllEdges, 2, 0xFF, c_box},
    {"plain_shape", PlainKey, false, 0x00, 0x00, SelNone, 6, 0x00, c_curves},
};

// Builds the model afresh for each seed, then writes the header and the record into one stream. A
// failed export returns false before any file is written.
template <class T>
bool Save(std::string const& folder, std::string const& name, Seed const& s, bool isFloat,
          Fill<T> fill) {
    Model<T> k;
    fill(k);
    MemBlock stream(1024);
    MemBlockW writer(stream);
    // The "tbool_intersection" seed in float gives 6C 00 00 9B 08 in hex: 12 | 0x20 | 0x40 is 6C,
    // and selection 3 with mode 19 is 3 | 152, or 9B.
    unsigned char const head[5] = {
        static_cast<unsigned char>(s.op | (s.ctor ? 0x20 : 0) | (isFloat ? 0x40 : 0)), s.flags,
        s.values, static_cast<unsigned char>(s.sel | s.mode << 3), s.subset};
    writer.WriteNextRaw(head, 5);
    if (!k.m.Export(writer)) return false;
    return WriteStreamFile(folder, name.c_str(), stream);
}

} // namespace

// Exits with 2 on wrong usage, 1 if at least one seed could not be saved, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vault_ops_make_seeds <folder>\n");
        return 2;
    }
    std::string const out = argv[1];
    bool ok = true;
    for (Seed const& s : c_seeds)
        for (int m = 0; m < int(sizeof c_models / sizeof c_models[0]); ++m) {
            // The shift binds tighter than the mask, so this tests bit m: c_patches, which is 4,
            // passes only at m = 2.
            if ((s.models >> m & 1u) == 0) continue;
            std::string const n = std::string(s.name) + "-" + c_models[m].name;
            // Save stands left of &&, so it runs even after an earlier failure; one bad seed does
            // not stop the rest, yet ok stays false. File names come out like
            // "refine_all-curves_double".
            ok = Save<double>(out, n + "_double", s, false, c_models[m].d) && ok;
            // Soft edge and the terrain patch are built for double only.
            if (s.op != Soft && s.op != TerrainOp)
                ok = Save<float>(out, n + "_float", s, true, c_models[m].f) && ok;
        }
    return ok ? 0 : 1;
}
