// The UV-map operations that read the polygon set: sizing UV polygons to polygons, appending
// another set's UV polygons, and planar projection.

#include "mesh/polys/UVMap.h"

#include "base/CSys.h"
#include "geom/elem/Points.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objects/PlanarUVCS.h"
#include "options/st_UV_OPTIONS.h"

namespace {

// The corner count of polygon i of the set, 0 for a missing one.
int CornerCount(Polys const& polys, int i) {
    if (i < 0 || i >= polys.m_pols.Length() || polys.m_pols[i] == nullptr) return 0;
    return polys.m_pols[i]->m_polPnt.Length();
}

} // namespace

template <class P, class L, class T>
void UVMap<P, L, T>::AddEmptyUVPolys(P const& polys) {
    int const n = polys.m_pols.Length();
    for (int i = 0; i < n; ++i) AddEmptyUVPol(CornerCount(polys, i), n);
}

template <class P, class L, class T>
void UVMap<P, L, T>::AddEmptyUVPolys(P const& polys, DynamicArray<int> const& list) {
    int const n = list.Length();
    for (int j = 0; j < n; ++j) AddEmptyUVPol(CornerCount(polys, list[j]), n);
}

template <class P, class L, class T>
void UVMap<P, L, T>::MapPlanar(PlanarUVCS<T>& frame, P const& polys, st_UV_OPTIONS const& opt) {
    int const i = frame.m_polI;
    if (i == -1) return;
    if (i < 0 || i >= polys.m_pols.Length() || polys.m_pols[i] == nullptr) return;
    L const& pol = *polys.m_pols[i];
    int const n = pol.m_polPnt.Length();
    // The UV polygon must be there, one entry per corner (callers add an empty one first).
    if (i >= m_uvPol.Length() || m_uvPol[i] == nullptr || m_uvPol[i]->Length() != n) return;

    CSys<T> cs;
    cs.AllocUV(frame.m_origin, frame.m_u, frame.m_v);
    T su, sv;
    if (opt.RealWorld != 0) {
        T const minSize = T(9.999999747378752e-6);
        su = T(opt.SizeU);
        sv = T(opt.SizeV);
        if (!(su >= minSize) || !(sv >= minSize)) return;
    } else {
        su = (frame.m_u - frame.m_origin).Length();
        sv = (frame.m_v - frame.m_origin).Length();
        // Reference points on the origin give no scale.
        if (!(su > T(0)) || !(sv > T(0))) return;
    }
    Points<T> const& pts = polys.m_pnts;
    for (int c = 0; c < n; ++c) {
        int const p = pol.m_polPnt[c];
        if (p < 0 || p >= pts.Length()) continue;
        Vec3<T> const d = pts.m_pnts[p].m_pos - frame.m_origin;
        (*m_uvPol[i])[c] = m_uv.Add(Vec2<T>(d.Dot(cs.i) / su, d.Dot(cs.j) / sv), n);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::AddUvPolysExt(P const& src) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr) continue;
        M const* o = j < src.m_maps.Length() ? src.m_maps[j] : nullptr;
        if (o != nullptr)
            m->AddUvPolysExt(*o);
        else
            m->AddEmptyUVPolys(src);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::AddUvPolysExt(P const& src, DynamicArray<int> const& list) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr) continue;
        M const* o = j < src.m_maps.Length() ? src.m_maps[j] : nullptr;
        if (o != nullptr)
            m->AddUvPolysExt(*o, list);
        else
            m->AddEmptyUVPolys(src, list);
    }
}

using PolysUVMap = UVMap<Polys, Pol, double>;
using PolysUVMaps = UVMaps<PolysUVMap, Polys, Pol>;

template void PolysUVMap::AddEmptyUVPolys(Polys const&);
template void PolysUVMap::AddEmptyUVPolys(Polys const&, DynamicArray<int> const&);
template void PolysUVMap::MapPlanar(PlanarUVCS<double>&, Polys const&, st_UV_OPTIONS const&);
template void PolysUVMaps::AddUvPolysExt(Polys const&);
template void PolysUVMaps::AddUvPolysExt(Polys const&, DynamicArray<int> const&);
