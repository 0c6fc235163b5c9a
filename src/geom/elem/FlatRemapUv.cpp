/*
 * Keeps four corner samples per UV map and interpolates UVs from them. Offer runs once per UV
 * entry while a record is built and leaves m_pos alone; Alloc fills the positions afterwards, and
 * CalcPntUv relies on them. The remap class checks the map index, then passes the query to that
 * map's entry.
 */
#include "geom/elem/FlatRemapUv.h"

#include "geom/elem/TriQuadPntFnc.h"

template <class T>
void FlatUv<T>::Offer(PntTopo const& t, Vec2<T> const& uv) {
    // The empty box takes the first UV as its extent.
    m_box.AddPnt(uv);
    m_box.valid = true;
    Vec2<T> const corner[4] = {m_box.min, Vec2<T>(m_box.max.x, m_box.min.y), m_box.max,
                               Vec2<T>(m_box.min.x, m_box.max.y)};
    for (int k = 0; k < 4; ++k) {
        FlatUvCorn<T>& c = m_corn[k];
        // Distances are measured to the corners of the box as just grown; on a tie the earlier
        // point stays.
        if (c.m_set && !(uv.DistSq(corner[k]) < c.m_uv.DistSq(corner[k]))) continue;
        c.m_pt = t;
        c.m_uv = uv;
        c.m_set = true;
    }
}

template <class T>
PntUv<T> FlatUv<T>::CalcPntUv(Vec3<T> const& p, int m) const {
    PntUv<T> c[4];
    for (int k = 0; k < 4; ++k) {
        c[k].m_map = m;
        c[k].m_uv = m_corn[k].m_uv;
    }
    PntUv<T> out;
    if (out.AllocInTriangle(c[0], c[1], c[2], m_corn[0].m_pos, m_corn[1].m_pos, m_corn[2].m_pos, p,
                            true))
        return out;
    Vec2<T> w;
    CalcTriangleBarycentric_Pos3dToParam(w, m_corn[2].m_pos, m_corn[3].m_pos, m_corn[0].m_pos, p);
    out.m_map = m;
    // w.x weighs corner 2, w.y corner 3, and corner 0 gets the rest: w = (0.25, 0.5) leaves it
    // 0.25.
    out.m_uv = c[0].m_uv * (T(1) - w.x - w.y) + c[2].m_uv * w.x + c[3].m_uv * w.y;
    return out;
}

template <class T>
void FlatRemapUv<T>::AllocUvMapI() {
    auto ref = ElemRemapUv<T>::U32BuffScopeSL();
    DynamicArray<unsigned int>& maps = ref.GetObj()->m_value;
    for (int m = 0; m < m_uvs.Length(); ++m)
        if (m_uvs[m] != nullptr) maps.Add(static_cast<unsigned int>(m), m_uvs.Length());
    this->m_uv_maps = maps;
}

template <class T>
PntUv<T> FlatRemapUv<T>::CalcPntUv(Vec3<T> const& p, int map) const {
    if (map < 0 || map >= m_uvs.Length() || m_uvs[map] == nullptr) return PntUv<T>();
    return m_uvs[map]->CalcPntUv(p, map);
}

template class FlatUv<double>;
template class FlatUv<float>;
template class FlatRemapUv<double>;
template class FlatRemapUv<float>;
