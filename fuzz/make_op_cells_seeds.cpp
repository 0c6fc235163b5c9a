// Writes the seeds of op_cells_fuzz from real exports: the two header bytes of op_cells_fuzz.cpp
// followed by a model record, for polygons with holes (concave, a hole touching its outline),
// vertical gables with a window, a horizontal floor, triangles, quads and a curve, in both real
// widths. Usage: op_cells_make_seeds <folder>

#include "SeedFile.h"

#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Loop2 = std::vector<std::pair<double, double>>;

// The index is taken before the append, while the length still equals the slot the element is
// about to fill: 0 for the first element, 1 for the second.
template <class T>
void Append(Nurbs<T>& m, Element<T>* e) {
    e->m_elem_i = m.m_elems.Length();
    m.m_elems.m_items =
        MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity, e, 4);
}

// A polygon of loops drawn at o + u du + v dv.
template <class T>
void AddPolygon(Nurbs<T>& m, std::vector<Loop2> const& loops, Vec3<double> o, Vec3<double> du,
                Vec3<double> dv) {
    Points<T>& st = m.m_points;
    Container<Container<PRef<T>>> refs;
    ObjectArray<PntPos<T>> outline;
    for (size_t l = 0; l < loops.size(); ++l) {
        auto* c = new Container<PRef<T>>();
        for (auto const& q : loops[l]) {
            // Worked out in double for both widths and narrowed to T afterwards. With du = (1, 0,
            // 0) and dv = (0, -1, 1), as in the first polygon of Holed, the pair (10, 6) becomes
            // (10, -6, 6).
            Vec3<double> const pd = o + du * q.first + dv * q.second;
            Vec3<T> const p(T(pd.x), T(pd.y), T(pd.z));
            int const id = st.AddPoint(p, 16);
            auto* r = new PntPos<T>();
            r->AllocCpPnt(p, id);
            c->m_items =
                MoveItemToCont(c->m_items, c->m_count, c->m_capacity, static_cast<PRef<T>*>(r), 8);
            // Only the first loop feeds the outline, so callers must list the outer loop first and
            // the holes after it.
            if (l == 0) outline.AddEmptyM(8).AllocCpPnt(p, id);
        }
        refs.m_items = MoveItemToCont(refs.m_items, refs.m_count, refs.m_capacity, c, 4);
    }
    // A temporary island made from the outline alone supplies the orientation for the real one, so
    // holes, which are listed in the opposite turn, have no say in it.
    e_CwAcw const orient = PolygonIsland<T>(st, outline).Orient();
    Append<T>(m, new PolygonIsland<T>(st, nullptr, refs, orient));
}

Vec3<double> const c_x(1, 0, 0), c_y(0, 1, 0), c_z(0, 0, 1);

template <class T>
void Holed(Nurbs<T>& m) {
    // The outline has a notch between x = 4 and x = 6 from height 3 up to 6, and the tilted dv
    // puts the polygon in a sloping plane.
    AddPolygon(m,
               {{{0, 0}, {10, 0}, {10, 6}, {6, 6}, {6, 3}, {4, 3}, {4, 6}, {0, 6}},
                {{1, 1}, {1, 2}, {2, 2}, {2, 1}},
                {{7, 1}, {8, 3}, {9, 1}}},
               {0, 0, 0}, c_x, c_y * -1.0 + c_z);
    // The hole corner (2, 0) lies on the outline side from (0, 0) to (4, 0), which is the touching
    // case.
    AddPolygon(m, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 0}, {1, 2}, {3, 2}}}, {20, 0, 0}, c_x,
               c_z);
    AddPolygon(m, {{{0, 0}, {2, 0}, {3, 1}, {1, 3}, {-1, 1}}}, {0, 10, 0}, c_x, c_z);
}

template <class T>
void Walls(Nurbs<T>& m) {
    // A gable with its peak at (3, 6) and a square window from (2, 1) to (4, 3).
    AddPolygon(m, {{{0, 0}, {6, 0}, {6, 4}, {3, 6}, {0, 4}}, {{2, 1}, {2, 3}, {4, 3}, {4, 1}}},
               {0, 0, 0}, c_x, c_y);
    // Turned to run along z: at x = 0 it spans z = 5 to 9, with the peak (2, 3) landing at (0, 3,
    // 7).
    AddPolygon(m, {{{0, 0}, {4, 0}, {4, 2}, {2, 3}, {0, 2}}}, {0, 0, 5}, c_z, c_y);
    // Lies flat at y = 0. Corner (0, 2) is on the straight line from (2, 4) to (-1, 1), so the
    // outline has a vertex where it does not turn.
    AddPolygon(m, {{{0, 0}, {4, 0}, {4, 2}, {2, 4}, {0, 2}, {-1, 1}}}, {0, 0, 0}, c_x, c_z * -1.0);
}

template <class T>
void Mixed(Nurbs<T>& m) {
    int const a = m.m_points.AddPoint(Vec3<T>(0, 0, 0), 8);
    int const b = m.m_points.AddPoint(Vec3<T>(2, 0, 0), 8);
    int const c = m.m_points.AddPoint(Vec3<T>(2, 3, 0), 8);
    int const d = m.m_points.AddPoint(Vec3<T>(0, 3, 0), 8);
    // Triangle, quad and curve use the same stored points, so the triangle covers half of the
    // quad; the polygon below adds points of its own.
    Append<T>(m, new Triangle<T>(m.m_points, nullptr, Vec3<int>(a, b, c)));
    Append<T>(m, new Quad<T>(m.m_points, nullptr, Vec4<int>(a, b, c, d)));
    DynamicArray<int> ids;
    for (int i : {a, b, c}) ids.Add(i, 4);
    Append<T>(m, new NurbsCurve<T>(m.m_points, ids, false));
    AddPolygon(m, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, {5, 0, 0}, c_x, c_y);
}

// A strip of three quads sharing their sides, and a bent polyline beside it.
template <class T>
void Strip(Nurbs<T>& m) {
    int lo[4], hi[4];
    for (int i = 0; i < 4; ++i) {
        lo[i] = m.m_points.AddPoint(Vec3<T>(T(i), 0, 0), 16);
        hi[i] = m.m_points.AddPoint(Vec3<T>(T(i), 1, 0), 16);
    }
    // Quad i takes columns i and i + 1, so quads 0 and 1 both use lo[1] and hi[1]. Sharing the ids
    // is what joins the strip: eight points serve three quads.
    for (int i = 0; i < 3; ++i)
        Append<T>(m,
                  new Quad<T>(m.m_points, nullptr, Vec4<int>(lo[i], lo[i + 1], hi[i + 1], hi[i])));
    DynamicArray<int> ids;
    ids.Add(m.m_points.AddPoint(Vec3<T>(0, 5, 0), 16), 4);
    ids.Add(m.m_points.AddPoint(Vec3<T>(4, 5, 0), 16), 4);
    // The last point leaves the plane z = 0, so the polyline bends in space.
    ids.Add(m.m_points.AddPoint(Vec3<T>(4, 9, 1), 16), 4);
    Append<T>(m, new NurbsCurve<T>(m.m_points, ids, false));
}

// Each call fills a fresh model, so no seed depends on an earlier one. The two header bytes go in
// raw ahead of the record, and a failed export leaves no file written.
template <class T>
bool Save(std::string const& folder, std::string const& name, unsigned char b0, unsigned char b1,
          void (*fill)(Nurbs<T>&)) {
    Nurbs<T> m;
    fill(m);
    MemBlock stream(1024);
    MemBlockW writer(stream);
    unsigned char const head[2] = {b0, b1};
    writer.WriteNextRaw(head, 2);
    if (!m.Export(writer)) return false;
    return WriteStreamFile(folder, name.c_str(), stream);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: op_cells_make_seeds <folder>\n");
        return 2;
    }
    std::string const out = argv[1];
    bool ok = true;
    // (name, operation byte, switch byte): operation 0 triangulates, 1 slices (switch bit 0 grid,
    // bit 1 horizontal, high nibble the tolerance index), 2 sweeps, 3 engraves (op_cells_fuzz.cpp
    // gives their switches).
    struct Combo {
        char const* name;
        unsigned char op, flags;
    };
    // For slices, 0x21 means grid on with tolerance index 2, and 0x91 means grid on with index 9.
    Combo const combos[] = {
        {"triangulate", 0, 0x00},      {"slice_grid", 1, 0x01},    {"slice_columns", 1, 0x00},
        {"slice_horizontal", 1, 0x03}, {"slice_tol", 1, 0x21},     {"slice_big_tol", 1, 0x91},
        {"profile_curves", 2, 0x90},   {"profile_edges", 2, 0x95}, {"profile_axis", 2, 0x0E},
        {"engrave_edges", 3, 0x01},    {"engrave_align", 3, 0x05}, {"engrave_nocaps", 3, 0x0B},
    };
    for (Combo const& c : combos) {
        std::string const n = c.name;
        ok = Save<double>(out, n + "-holed_double", c.op, c.flags, &Holed<double>) && ok;
        // Operations 0 to 3 use only the two lowest bits, so bit 3 is free to mark the float
        // seeds: engraving becomes 3 | 8 = 11. Save stands left of && so that it runs even after
        // an earlier failure.
        ok = Save<float>(out, n + "-holed_float", c.op | 8, c.flags, &Holed<float>) && ok;
        ok = Save<double>(out, n + "-walls_double", c.op, c.flags, &Walls<double>) && ok;
        ok = Save<float>(out, n + "-walls_float", c.op | 8, c.flags, &Walls<float>) && ok;
        ok = Save<double>(out, n + "-mixed_double", c.op, c.flags, &Mixed<double>) && ok;
        ok = Save<double>(out, n + "-strip_double", c.op, c.flags, &Strip<double>) && ok;
        ok = Save<float>(out, n + "-strip_float", c.op | 8, c.flags, &Strip<float>) && ok;
    }
    // Read as an older record, which the current export does not match.
    ok = Save<double>(out, "triangulate-holed_double_2018", 0x80, 0x00, &Holed<double>) && ok;
    return ok ? 0 : 1;
}
