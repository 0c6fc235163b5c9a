// The module's start-up installs the readers of every element kind a geometry model stores
// beside its polygons: a model record, and an edit operation's record, that holds curves and
// flat, Bezier and NURBS surfaces reads back in the started module and writes the same bytes
// again.

#include "ModuleHostKit.h"

#include "base/DynamicGrid.h"
#include "base/MemBlock.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Quad.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/EditNurbs.h"

#include <type_traits>
#include <vector>

namespace {

using RecordBytes = std::vector<unsigned char>;

template <class T>
void AppendElem(Nurbs<T>& m, Element<T>* e) {
    e->m_elem_i = m.m_elems.Length();
    m.m_elems.m_items =
        MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity, e, 4);
}

template <class T>
RecordBytes RecordOf(Nurbs<T> const& m) {
    MemBlock stream(64);
    MemBlockW w(stream);
    EXPECT_TRUE(m.Export(w));
    RecordBytes bytes(stream.DataSize());
    MemBlockR r(stream);
    if (!bytes.empty()) r.ReadNextRaw(bytes.data(), bytes.size());
    return bytes;
}

template <class T>
bool ReadRecord(Nurbs<T>& m, RecordBytes const& bytes) {
    MemBlock stream(64);
    MemBlockW w(stream);
    w.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR r(stream);
    return m.Import(r, Nurbs<T>::c_data_ver);
}

// Two curves (a closed rectangle and an arc as the model builds them in double, two polylines
// over stored points in float), a quad with a flat surface copied from it, a 3 x 3 Bezier
// surface and a rational 4 x 3 NURBS surface.
template <class T>
void FillEveryKind(Nurbs<T>& m) {
    if constexpr (std::is_same_v<T, double>) {
        ASSERT_GE(m.AddRect(2.0, 1.0, true, nullptr, nullptr), 0);
        ASSERT_GE(m.AddArc(false, 1.5, 1.0, 2.0, 0.0, nullptr, nullptr), 0);
    } else {
        int const base = m.m_points.Length();
        for (int j = 0; j < 4; ++j) m.m_points.AddPoint(Vec3<T>(T(j), T(j % 2), T(-1)), 4);
        for (bool closed : {true, false}) {
            DynamicArray<int> idx;
            for (int j = 0; j < 4; ++j) idx.Add(base + j, 4);
            AppendElem<T>(m, new NurbsCurve<T>(m.m_points, idx, closed));
        }
    }

    int const quadBase = m.m_points.Length();
    for (int j = 0; j < 4; ++j)
        m.m_points.AddPoint(Vec3<T>(T(j == 1 || j == 2), T(j >= 2), T(3)), 4);
    auto* quad = new Quad<T>(m.m_points, nullptr,
                             Vec4<int>(quadBase, quadBase + 1, quadBase + 2, quadBase + 3));
    AppendElem<T>(m, quad);
    AppendElem<T>(m, new FlatSurface<T>(m.m_points, *quad));

    int const bezBase = m.m_points.Length();
    for (int j = 0; j < 9; ++j)
        m.m_points.AddPoint(Vec3<T>(T(j % 3), T(j / 3), T(0.2) * T(j % 2)), 9);
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 3,
                 3);
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) ids.m_rows[u][v] = bezBase + v * 3 + u;
    BezierSurface<T>* bez = NewBezierSurface(m.m_points, nullptr);
    ASSERT_NE(bez, nullptr);
    bez->AllocGrid(ids);
    AppendElem<T>(m, bez);

    int const nurbsBase = m.m_points.Length();
    for (int j = 0; j < 12; ++j)
        m.m_points.AddPoint(Vec3<T>(T(j % 4), T(j / 4), T(0.1) * T(j % 3) - T(2)), 12);
    DynamicGrid<T> w;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 4,
                 3);
    AllocGridFnc(w.m_rows, w.m_count_u, w.m_count_v, w.m_capacity_u, w.m_capacity_v, 4, 3);
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 3; ++v) {
            ids.m_rows[u][v] = nurbsBase + v * 4 + u;
            w.m_rows[u][v] = (u + v) % 2 == 0 ? T(1) : T(0.75);
        }
    NurbsSurface<T>* surf = NewNurbsSurface(m.m_points, nullptr);
    ASSERT_NE(surf, nullptr);
    surf->AllocGrid(ids, &w);
    AppendElem<T>(m, surf);
}

template <class T>
void ExpectRecordsReadBack() {
    Nurbs<T> model;
    FillEveryKind(model);
    ASSERT_EQ(model.m_elems.Length(), 6);
    RecordBytes const bytes = RecordOf(model);

    Nurbs<T> back;
    ASSERT_TRUE(ReadRecord(back, bytes));
    ASSERT_EQ(back.m_elems.Length(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(back.m_elems[k]->Type(), model.m_elems[k]->Type()) << k;
    EXPECT_EQ(RecordOf(back), bytes);

    // An edit operation streams as its output model: a result holding a curve reads back too.
    EditNurbs<T> op;
    ASSERT_TRUE(ReadRecord(op, bytes));
    EXPECT_EQ(op.m_elems.Length(), 6);
    EXPECT_EQ(RecordOf(op), bytes);
}

} // namespace

TEST(ModuleStartup, InstallsTheCurveAndSurfaceReaders) {
    ModuleHost host;
    ExpectRecordsReadBack<double>();
    ExpectRecordsReadBack<float>();
}
