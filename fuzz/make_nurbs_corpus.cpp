// Writes the seed corpus of the geometry-model record fuzzer from real exports: one file per
// seed, a selector byte followed by the exported record. Usage: nurbs_make_corpus <folder>

#include "NurbsRecordFuzz.h"
#include "SeedFile.h"

#include "base/DynamicGrid.h"
#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

template <class T>
bool Save(std::string const& folder, char const* name, unsigned char selector, Nurbs<T> const& m) {
    return SaveSeed(folder, name, selector, m);
}

template <class T>
void Append(Nurbs<T>& m, Element<T>* e) {
    e->m_elem_i = m.m_elems.Length();
    m.m_elems.m_items =
        MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity, e, 4);
}

void AddName(Container<DynamicString<char>>& list, char const* name) {
    list.m_items = MoveItemToCont(list.m_items, list.m_count, list.m_capacity,
                                  new DynamicString<char>(name), 2);
}

// A 3 by 2 grid of points with UV entries, a triangle, a quad and a polygon island over them,
// two UV maps and two materials.
template <class T>
void FillMixed(Nurbs<T>& m) {
    for (int j = 0; j < 6; ++j) {
        int const p = m.m_points.AddPoint(Vec3<T>(T(j % 3), T(j / 3), T(j) * T(0.25)), 6);
        Interval r;
        m.m_points.AddOrChange_PntUv(r, Vec2<T>(T(j % 3) / 2, T(j / 3)), 0, 6);
        if (j % 2 == 0) m.m_points.AddOrChange_PntUv(r, Vec2<T>(T(j), T(1)), 1, 6);
        m.m_points.m_pnts[p].m_uv = r;
    }
    auto* tri = new Triangle<T>(m.m_points, nullptr, Vec3<int>(0, 1, 4));
    tri->m_mat = 1;
    tri->m_sketch_col = 3;
    Append<T>(m, tri);
    auto* quad = new Quad<T>(m.m_points, nullptr, Vec4<int>(1, 2, 5, 4));
    quad->m_mat = 0;
    Append<T>(m, quad);
    ObjectArray<PntPos<T>> outline;
    for (int i : {0, 4, 3}) outline.AddEmptyM(3).AllocCpPnt(m.m_points.m_pnts[i].m_pos, i);
    Append<T>(m, new PolygonIsland<T>(m.m_points, outline));
    AddName(m.m_uv_names, "UVMap");
    AddName(m.m_uv_names, "Decal");
    AddName(m.m_mat_names, "Steel");
    AddName(m.m_mat_names, "Glass");
}

// A NURBS surface whose record can be written while some element operations of the kind are
// still answered elsewhere (iso points, edge tangents, picks, edge drawing, edge division, the
// surface normal and ray): the seeds need only its record.
template <class T>
class SeedSurface : public NurbsSurface<T> {
public:
    explicit SeedSurface(Points<T> const& store) : NurbsSurface<T>(store) {}
    void CalcIsoPnt(Vec3<T>&, PntTopo const&) const override {}
    using Element<T>::CalcEdgTan;
    void CalcEdgTan(BRay<T>&, EdgTopo const&, e_TanPos) const override {}
    bool CalcEdgIsoTan(BRay<T>&, PntTopo const&) const override { return false; }
    GeomPick<T>* CalcElemPick(int) const override { return nullptr; }
    GeomPick<T>* CalcElemEdgPick(EdgTopo const&) const override { return nullptr; }
    void DrawEdg(BaseViewport<T>&, EdgTopo const&, e_Col, char const*,
                 CSys<T> const*) const override {}
    void DrawKnot(BaseViewport<T>&, KnotTopo<T> const&, e_KnotDraw const&, unsigned int, e_Col,
                  CSys<T> const*) const override {}
    Element<T>* CloneDelEdg(Points<T> const&, DynamicArray<bool> const&,
                            MergePnts<T> const*) const override {
        return nullptr;
    }
    Container<Element<T>>* CloneDivDirtyPnt(Points<T> const&, NewPntCnt&,
                                            Container<Container<BaseSegment<T>>>&,
                                            DynamicArray<ShaEtpI> const&,
                                            DynamicArray<unsigned int> const&) const override {
        return nullptr;
    }
    bool CalcSurfNorm(Vec3<T>&) const override { return false; }
    bool CalcSurfRayI(BRay<T>&) const override { return false; }
};

// Two NURBS surfaces over new points: a rational open 4 x 3 grid and a tube closed in U
// (its index grid repeats the first row), with weights that are not all 1.
template <class T>
void AddSurfaces(Nurbs<T>& m) {
    int const base = m.m_points.Length();
    for (int j = 0; j < 12; ++j)
        m.m_points.AddPoint(Vec3<T>(T(j % 4), T(j / 4), T(0.1) * T(j % 3)), 12);
    DynamicGrid<int> ids;
    DynamicGrid<T> w;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 4,
                 3);
    AllocGridFnc(w.m_rows, w.m_count_u, w.m_count_v, w.m_capacity_u, w.m_capacity_v, 4, 3);
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 3; ++v) {
            ids.m_rows[u][v] = base + v * 4 + u;
            w.m_rows[u][v] = (u + v) % 2 == 0 ? T(1) : T(0.75);
        }
    auto* open = new SeedSurface<T>(m.m_points);
    open->AllocGrid(ids, &w);
    open->m_mat = 1;
    Append<T>(m, open);
    // The tube: rows 0 .. 3 and row 0 again.
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 5,
                 3);
    for (int u = 0; u < 5; ++u)
        for (int v = 0; v < 3; ++v) ids.m_rows[u][v] = base + v * 4 + (u % 4);
    auto* tube = new SeedSurface<T>(m.m_points);
    tube->AllocGrid(ids, nullptr);
    Append<T>(m, tube);
}

// Two Bezier surfaces over new points: an open 3 x 3 grid from stored indices and a bilinear
// patch over four of them; false when the kind cannot be created yet.
template <class T>
bool AddBezierSurfaces(Nurbs<T>& m) {
    int const base = m.m_points.Length();
    for (int j = 0; j < 9; ++j)
        m.m_points.AddPoint(Vec3<T>(T(j % 3), T(j / 3), T(0.2) * T(j % 2)), 9);
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 3,
                 3);
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) ids.m_rows[u][v] = base + v * 3 + u;
    BezierSurface<T>* grid = NewBezierSurface(m.m_points, nullptr);
    BezierSurface<T>* quad = NewBezierSurface(m.m_points, nullptr);
    if (grid == nullptr || quad == nullptr) {
        delete grid;
        delete quad;
        return false;
    }
    grid->AllocGrid(ids);
    grid->m_mat = 1;
    Append<T>(m, grid);
    StaticArray<PntPos<T>, 4, 4> q;
    int const corners[4] = {0, 2, 8, 6};
    for (int k = 0; k < 4; ++k)
        q[k].AllocCpPnt(m.m_points.m_pnts[base + corners[k]].m_pos, base + corners[k]);
    quad->AllocFromQuad(q);
    Append<T>(m, quad);
    return true;
}

// A flat surface copied from each linear element of FillMixed, and one with the polygon island
// as a hole in the quad.
template <class T>
void AddFlatSurfaces(Nurbs<T>& m) {
    int const linear = m.m_elems.Length();
    for (int k = 0; k < linear; ++k) {
        auto const* src = dynamic_cast<LinearSurface<T> const*>(m.m_elems[k]);
        if (src != nullptr) Append<T>(m, new FlatSurface<T>(m.m_points, *src));
    }
    auto const* quad = dynamic_cast<LinearSurface<T> const*>(m.m_elems[1]);
    auto const* island = dynamic_cast<LinearSurface<T> const*>(m.m_elems[2]);
    if (quad == nullptr || island == nullptr) return;
    auto* holed = new FlatSurface<T>(m.m_points, *quad);
    FlatSurface<T> const hole(m.m_points, *island);
    holed->AddLoop(static_cast<BaseCurve<T>*>(hole.m_loops[0]->Clone(m.m_points)), 2);
    holed->RefreshBox();
    Append<T>(m, holed);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string const folder = argv[1];
    bool ok = true;

    Nurbs<double> empty;
    ok = Save(folder, "empty_double", NurbsFuzzSelector(false, 0, 0), empty) && ok;

    Nurbs<double> pointsOnly;
    for (int j = 0; j < 3; ++j) pointsOnly.m_points.AddPoint(Vec3<double>(j, -j, 0.5 * j), 3);
    ok = Save(folder, "points_double_block1", NurbsFuzzSelector(false, 0, 1), pointsOnly) && ok;

    // Points with UV entries and both name lists, no elements.
    Nurbs<float> named;
    for (int j = 0; j < 2; ++j) {
        int const p = named.m_points.AddPoint(Vec3<float>(float(j), 1.0f, 2.0f), 2);
        Interval r;
        named.m_points.AddOrChange_PntUv(r, Vec2<float>(0.5f * float(j), 0.25f), 0, 2);
        named.m_points.m_pnts[p].m_uv = r;
    }
    AddName(named.m_uv_names, "UVMap");
    AddName(named.m_mat_names, "Steel");
    ok = Save(folder, "named_float_block64", NurbsFuzzSelector(true, 0, 3), named) && ok;

    Nurbs<double> mixed;
    FillMixed(mixed);
    ok = Save(folder, "mixed_double", NurbsFuzzSelector(false, 0, 0), mixed) && ok;
    ok = Save(folder, "mixed_double_block7", NurbsFuzzSelector(false, 0, 2), mixed) && ok;

    Nurbs<float> mixedF;
    FillMixed(mixedF);
    ok = Save(folder, "mixed_float", NurbsFuzzSelector(true, 0, 3), mixedF) && ok;
    // The same record read at the older gates (and misread by them).
    ok = Save(folder, "mixed_float_2018_494", NurbsFuzzSelector(true, 2, 0), mixedF) && ok;
    ok = Save(folder, "mixed_double_2018", NurbsFuzzSelector(false, 3, 0), mixed) && ok;

    // Curves: a rectangle over stored points, a free arc and a spiral, beside the elements.
    RegisterNurbsCurveElem();
    Nurbs<double> curves;
    FillMixed(curves);
    bool const built = curves.AddRect(2.0, 1.0, true, nullptr, nullptr) >= 0 &&
                       curves.AddArc(false, 1.5, 1.0, 2.0, 0.0, nullptr, nullptr) >= 0 &&
                       curves.AddArc(true, 1.0, 0.5, 7.0, 0.0, nullptr, nullptr) >= 0;
    ok = built && ok;
    ok = Save(folder, "curves_double", NurbsFuzzSelector(false, 0, 0), curves) && ok;
    ok = Save(folder, "curves_double_block7", NurbsFuzzSelector(false, 0, 2), curves) && ok;

    // NURBS surfaces beside the other elements, in both widths.
    RegisterNurbsSurfaceElem();
    Nurbs<double> surfaces;
    FillMixed(surfaces);
    AddSurfaces(surfaces);
    ok = Save(folder, "surfaces_double", NurbsFuzzSelector(false, 0, 0), surfaces) && ok;
    ok = Save(folder, "surfaces_double_block7", NurbsFuzzSelector(false, 0, 2), surfaces) && ok;
    Nurbs<float> surfacesF;
    FillMixed(surfacesF);
    AddSurfaces(surfacesF);
    ok = Save(folder, "surfaces_float", NurbsFuzzSelector(true, 0, 3), surfacesF) && ok;

    // Bezier surfaces beside NURBS surfaces and the other elements, in both widths.
    RegisterBezierSurfaceElem();
    Nurbs<double> bezier;
    FillMixed(bezier);
    AddSurfaces(bezier);
    Nurbs<float> bezierF;
    FillMixed(bezierF);
    if (AddBezierSurfaces(bezier) && AddBezierSurfaces(bezierF)) {
        ok = Save(folder, "bezier_double", NurbsFuzzSelector(false, 0, 0), bezier) && ok;
        ok = Save(folder, "bezier_float_block7", NurbsFuzzSelector(true, 0, 2), bezierF) && ok;
    }

    // Flat trimmed surfaces copied from the triangle, the quad and the polygon island, one with
    // the island as a hole in the quad, beside the other elements, in both widths.
    RegisterFlatSurfaceElem();
    Nurbs<double> flat;
    FillMixed(flat);
    AddFlatSurfaces(flat);
    ok = Save(folder, "flat_double", NurbsFuzzSelector(false, 0, 0), flat) && ok;
    ok = Save(folder, "flat_double_2018", NurbsFuzzSelector(false, 3, 2), flat) && ok;
    Nurbs<float> flatF;
    FillMixed(flatF);
    AddFlatSurfaces(flatF);
    ok = Save(folder, "flat_float_block64", NurbsFuzzSelector(true, 0, 3), flatF) && ok;
    // A loop without segments, which the reader refuses (it once crashed the validity walk).
    Nurbs<double> emptyLoop;
    Append<double>(emptyLoop,
                   new FlatSurface<double>(emptyLoop.m_points, nullptr,
                                           new NurbsCurve<double>(emptyLoop.m_points), e_CwAcw(1)));
    ok = Save(folder, "flat_empty_loop", NurbsFuzzSelector(false, 0, 0), emptyLoop) && ok;

    if (!ok) std::fprintf(stderr, "could not write every seed to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
