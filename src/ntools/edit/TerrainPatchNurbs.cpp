#include "ntools/edit/TerrainPatchNurbs.h"

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/DynamicGrid.h"
#include "base/TrEval.h"
#include "geom/elem/BaseViewport.h"
#include "geom/surface/BezierSurface.h"
#include "options/OptSetTags.h"
#include "options/TerPatchOpt.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The extent of the field for which the tolerance given is the length it names.
constexpr double c_terrain_reach = 4.0;

// Per view (0 Right, 1 Top, 2 Front, 3 Left, 4 Bottom, 5 Back): the projection axis and sign,
// the grid's U axis and sign, its V axis and sign.
struct TerrainView {
    int z, zs, x, xs, y, ys;
};
constexpr TerrainView c_terrain_views[6] = {
    {0, +1, 2, +1, 1, +1}, {1, +1, 0, +1, 2, +1}, {2, +1, 0, -1, 1, +1},
    {0, -1, 2, -1, 1, +1}, {1, -1, 0, +1, 2, -1}, {2, -1, 0, +1, 1, +1},
};

// The shuffle of the Objects-mode records: a generator of its own, seeded the same for every
// build, so that the fit order (and with it the surface) is the same from build to build.
constexpr std::uint32_t c_terrain_shuffle_seed = 0x9e3779b9u;

template <class F>
void TerrainShuffle(F* items, int n) {
    std::uint32_t s = c_terrain_shuffle_seed;
    for (int k = n; k >= 2; --k) {
        s = s * 1664525u + 1013904223u;
        int const r = static_cast<int>((s >> 8) % static_cast<std::uint32_t>(k));
        std::swap(items[k - 1], items[r]);
    }
}

// Points mode: each stored point of the layer, along the view ray onto the flat start surface.
// The start surface is the affine grid over the box's face (a Bezier grid of evenly spaced
// control points reproduces its plane exactly), so the ray meets it at the point's place on the
// face: the parameters come in closed form, exact where an iteration would converge to them.
template <class T>
struct TerrainProjPointsTR {
    Points<T> const* store;
    SurFoot<T, Vec3<T>>* feet;
    Vec3<T> origin, a, b;
    int x, y;
    int count;

    int TrItemCnt() const { return count; }
    int TrThreshold() const { return TerrainPatchNurbs<T>::c_tr_threshold; }
    void EvalTR(Interval iv) {
        for (int i = iv.start; i < iv.start + iv.count; ++i) {
            SurFoot<T, Vec3<T>>& f = feet[i];
            Vec3<T> const& p = store->m_pnts[i].m_pos;
            f.m_u = std::clamp((p[x] - origin[x]) / a[x], T(0), T(1));
            f.m_v = std::clamp((p[y] - origin[y]) / b[y], T(0), T(1));
            f.m_dist = std::numeric_limits<T>::max();
            f.m_pnt = p;
        }
    }
};

// Objects mode: one view ray per record onto the layer's surfaces; the nearest hit wins.
template <class T>
struct TerrainProjObjectTR {
    BRay<T> const* rays;
    Nurbs<T> const* model;
    T tol;
    SurFoot<T, Vec3<T>>* feet;
    int count;

    int TrItemCnt() const { return count; }
    int TrThreshold() const { return TerrainPatchNurbs<T>::c_tr_threshold; }
    void EvalTR(Interval iv) {
        for (int i = iv.start; i < iv.start + iv.count; ++i) {
            for (int e = 0; e < model->m_elems.Length(); ++e) {
                Element<T> const* el = model->m_elems[e];
                if (el == nullptr || el->Type() < e_ElemTriangle || el->Type() > e_ElemNurbsSurface)
                    continue;
                SurFoot<T, Vec3<T>> hit;
                hit.m_dist = std::numeric_limits<T>::max();
                if (!static_cast<Surface<T> const*>(el)->IterateRay(hit, rays[i], tol)) continue;
                if (hit.m_dist < feet[i].m_dist) {
                    feet[i].m_dist = hit.m_dist;
                    feet[i].m_pnt = hit.m_pnt;
                }
            }
        }
    }
};

} // namespace

template <class T>
TerrainPatchNurbs<T>::TerrainPatchNurbs(Nurbs<T> const& in, int view, TerPatchOpt const& opt, T tol,
                                        int workers)
    : EditNurbs<T>(in), m_opt(opt) {
    this->m_tolerance = tol;
    bool const points = OptSetInt(opt, TerPatchOpt::e_Mode, 1) == 0;
    BBox<T> const box = points ? in.CalcPntBox() : in.CalcBox();
    for (int k = 0; k < 3; ++k)
        if (!(box.min[k] < box.max[k])) return;
    int const v = ViewAxisMod8(view);
    if (v > 5) return;
    // The tolerance is a length for a field a few metres wide (c_terrain_reach): the rays' hits
    // and the fit's stop are measured against the extent of what is fitted, or over a part of a
    // few millimetres the fit would stop while still far off, and over one of a few hundred
    // metres run on.
    T const extent =
        std::max({box.max[0] - box.min[0], box.max[1] - box.min[1], box.max[2] - box.min[2]});
    tol *= extent / T(c_terrain_reach);
    TerrainView const& tv = c_terrain_views[v];
    int const nu = std::clamp(OptSetInt(opt, TerPatchOpt::e_CountU, 3), 2, c_max_count);
    int const nv = std::clamp(OptSetInt(opt, TerPatchOpt::e_CountV, 3), 2, c_max_count);

    Vec3<T> dir(0, 0, 0);
    dir[tv.z] = -T(tv.zs);
    T const level = v < 3 ? box.max[tv.z] : box.min[tv.z];
    Vec3<T> o;
    o[tv.x] = v == 2 || v == 3 ? box.max[tv.x] : box.min[tv.x];
    o[tv.y] = v == 4 ? box.max[tv.y] : box.min[tv.y];
    o[tv.z] = v < 3 ? box.min[tv.z] : box.max[tv.z];
    Vec3<T> a(0, 0, 0), b(0, 0, 0);
    a[tv.x] = T(tv.xs) * (box.max[tv.x] - box.min[tv.x]);
    b[tv.y] = T(tv.ys) * (box.max[tv.y] - box.min[tv.y]);

    // The flat start grid; its control points are then set free of the store, so that the fit
    // moves them alone.
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, nu,
                 nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
            ids[i][j] = this->m_points.AddPoint(o + a * (T(i) / T(nu - 1)) + b * (T(j) / T(nv - 1)),
                                                nu * nv);
    auto* s = new BezierSurface<T>(this->m_points);
    s->AllocGrid(ids);
    s->ClearPnt();
    this->m_points.m_pnts.Reset();
    this->m_points.m_topo.Reset();
    this->m_points.m_uvs.Reset();
    s->AllocIso(1);

    if (points) {
        int const n = in.m_points.m_pnts.Length();
        m_feet.ReAlloc(n);
        TerrainProjPointsTR<T> job{
            &in.m_points, n > 0 ? &m_feet[0] : nullptr, o, a, b, tv.x, tv.y, n};
        TrEvalClass(job, workers);
    } else {
        s->CalcIsoFP(m_feet);
        if (m_feet.Length() > 0) TerrainShuffle(&m_feet[0], m_feet.Length());
        int const n = m_feet.Length();
        std::vector<BRay<T>> rays(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            Vec3<T> start = m_feet[i].m_pnt;
            start[tv.z] = level;
            rays[static_cast<std::size_t>(i)] = BRay<T>(start, dir);
            m_feet[i].m_dist = std::numeric_limits<T>::max();
        }
        TerrainProjObjectTR<T> job{rays.data(), &in, tol, n > 0 ? &m_feet[0] : nullptr, n};
        TrEvalClass(job, workers);
    }

    int const n = m_feet.Length();
    for (m_passes = 0; m_passes < c_max_passes && n > 0;) {
        T sum = T(0);
        for (int i = 0; i < n; ++i) sum += s->ReposFP(m_feet[i]);
        ++m_passes;
        m_mean = sum / T(n);
        if (m_mean < tol) break;
    }
    s->RefreshNoPnt(this->m_points);
    this->AddOutElem(s, 1);
}

template <class T>
TerrainPatchNurbs<T>::~TerrainPatchNurbs() = default;

template <class T>
void TerrainPatchNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* /*cs*/) const {
    TerPatchOpt const* o = m_opt.GetObj();
    if (o == nullptr) return;
    if (OptSetInt(*o, TerPatchOpt::e_ShowPnt, 0) != 0)
        for (int i = 0; i < m_feet.Length(); ++i)
            vpt.DRAW_PNT(m_feet[i].m_pnt, e_BrushMedium, e_ColTool);
    if (OptSetInt(*o, TerPatchOpt::e_ShowIso, 0) != 0)
        for (int k = 0; k < this->m_elems.Length(); ++k) {
            Element<T> const* e = this->m_elems[k];
            if (e != nullptr &&
                (e->Type() == e_ElemBezierSurface || e->Type() == e_ElemNurbsSurface))
                static_cast<GridSurface<T> const*>(e)->DrawIso(vpt, e_ColTool);
        }
}

template class TerrainPatchNurbs<double>;
