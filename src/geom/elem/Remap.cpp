#include "geom/elem/Remap.h"

#include "geom/elem/Element.h"
#include "geom/elem/MergePnts.h"

namespace {

// One source point's map entry must name a slot of the map and of the source store.
template <class T>
bool IsSrcPnt(DynamicArray<int> const& map, Points<T> const* src, int s) {
    return src != nullptr && s >= 0 && s < map.Length() && s < src->Length();
}

// Whether a source point stands for a vertex the host mesh has: it carries a host vertex
// handle and is neither a new point (which may keep the handle of the point it was made from)
// nor a free point copied from another model.
template <class T>
bool IsHostPnt(Pnt<T> const& p) {
    return p.m_host != 0 && p.m_status != Pnt<T>::c_new && p.m_status != Pnt<T>::c_free_copy;
}

// The positions of the moved old points met while counting. One list per real type for the
// whole process: the fast remap runs only on the thread that owns the models.
template <class T>
DynamicArray<PntTopo>& ModifPt() {
    static DynamicArray<PntTopo> s_modif_pt;
    return s_modif_pt;
}

} // namespace

template <class T>
Remap<T>::Remap(Points<T>& target, Points<T> const& source, e_RemapMode mode)
    : m_mode(mode), m_target(&target), m_source(&source), m_merge(nullptr) {
    int const n = source.Length();
    // Entries the mode leaves unset read as "not used", never as an arbitrary index.
    int const fill = mode == e_RemapCopyAll ? -1 : c_unused;
    m_map.ReAllocMem(n);
    for (int s = 0; s < n; ++s) m_map.AddFast(fill);
    if (mode == e_RemapCopyAll || mode == e_RemapSeeded) target.ReAllocMem(target.Length() + n);
}

template <class T>
Remap<T>::Remap(Points<T>& target, Points<T> const* source, e_RemapMode mode,
                MergePnts<T> const* merge)
    : m_mode(mode), m_target(&target), m_source(source), m_merge(merge) {
    if (source == nullptr || mode != e_RemapFast) return;
    int const n = source->Length();
    m_map.ReAllocMem(n);
    for (int s = 0; s < n; ++s) m_map.AddFast(c_unused);
}

template <class T>
int Remap<T>::SurvivorPnt(int s) const {
    if (m_merge == nullptr) return s;
    int const k = m_merge->SurvivorPnt(s);
    return k >= 0 ? k : s;
}

// ---- Fast remap ---------------------------------------------------------------------------

template <class T>
int Remap<T>::RemapOldPntFast(int s, Vec3<T> const* pos) {
    if (!IsSrcPnt(m_map, m_source, s)) return -1;
    // A point that is not marked is copied on first use like a marked one, so that a
    // reference never receives the not-used marker as a point index.
    if (m_map[s] != -1 && m_map[s] != c_unused) return m_map[s];
    Pnt<T> const& src = m_source->m_pnts[s];
    bool const merged = m_merge != nullptr && m_merge->PntGrp(s) >= 0;
    bool const host = IsHostPnt(src);
    Pnt<T> rec;
    rec.m_host = src.m_host;
    if (pos != nullptr) {
        rec.m_pos = *pos;
        rec.m_status = host ? Pnt<T>::c_moved : Pnt<T>::c_new;
    } else {
        rec.m_pos = src.m_pos;
        if (!host)
            rec.m_status = Pnt<T>::c_new;
        else
            rec.m_status = src.m_status == Pnt<T>::c_moved ? Pnt<T>::c_moved : Pnt<T>::c_host;
    }
    rec.m_topo = Interval{};
    rec.m_uv = Interval{};
    rec.m_tag = -1;
    if (!merged) rec.m_uv = RemapUvFast(src.m_uv);
    int const n = m_target->m_pnts.Add(rec, m_target->Length() + 1);
    m_map[s] = n;
    return n;
}

template <class T>
Interval Remap<T>::RemapUvFast(Interval const& r) {
    return RemapUvFast(r, Interval{});
}

template <class T>
Interval Remap<T>::RemapUvFast(Interval const& r, Interval const& pr) {
    if (m_source == nullptr) return Interval{};
    DynamicArray<PntUv<T>> const& from = m_source->m_uvs;
    DynamicArray<PntUv<T>>& to = m_target->m_uvs;
    // A range that leaves the source list names nothing that could be copied.
    bool const rIn = IsUvInside(*m_source, r);
    bool const prIn = IsUvInside(*m_source, pr);
    int const start = to.Length();
    int const grow = (rIn ? r.count : 0) + (prIn ? pr.count : 0);
    int k = 0;
    if (rIn)
        for (int j = 0; j < r.count; ++j, ++k) {
            PntUv<T> const e = from[r.start + j]; // the source may be the target itself
            to.Add(e, grow);
        }
    if (prIn) {
        for (int j = 0; j < pr.count; ++j) {
            PntUv<T> const e = from[pr.start + j];
            bool dup = false;
            for (int i = 0; i < k && !dup; ++i) dup = to[start + i].m_map == e.m_map;
            if (dup) continue;
            to.Add(e, grow);
            ++k;
        }
    }
    return k > 0 ? Interval{start, k} : Interval{};
}

template <class T>
void Remap<T>::RemapShaPFast(Element<T>& e, PntTopo const& t) {
    ShaPRef<T> const sha = e.ShaPM(t);
    PRef<T>& ref = *sha.m_p;
    PRef<T>* twin = sha.m_twin;
    auto setBoth = [&](int n, Interval const& uv) {
        for (PRef<T>* p : {&ref, twin}) {
            if (p == nullptr) continue;
            p->m_pnt = n;
            p->m_uv = uv;
            p->m_refresh = -1;
        }
    };

    int const state = ref.m_refresh;
    if (ref.m_pnt >= 0 && (state == 0 || state == 1 || state == 2)) {
        int s = ref.m_pnt;
        bool const merged = state == 1 && m_merge != nullptr && m_merge->SurvivorPnt(s) >= 0;
        if (merged) s = m_merge->SurvivorPnt(s);
        int const n = RemapOldPntFast(s, nullptr);
        if (n < 0) {
            // No such source point: the reference keeps its position and no point.
            setBoth(-1, Interval{});
            return;
        }
        Interval uv;
        if (merged) {
            uv = RemapUvFast(ref.m_uv, m_source->m_pnts[s].m_uv);
        } else {
            // A reference that ends on a copy moved by this remap takes the moved position,
            // so that cached positions agree with the store afterwards.
            bool const moved = n >= m_moved.start && n < m_moved.start + m_moved.count;
            if (moved) {
                Vec3<T> const p = m_target->m_pnts[n].m_pos;
                ref.ChangeCpOldModif(p);
                if (twin != nullptr) twin->ChangeCpOldModif(p);
            }
            uv = RemapUvFast(ref.m_uv);
        }
        setBoth(n, uv);
        return;
    }
    if (ref.m_pnt >= 0 && state != 3) return; // already a point of the target

    // A new point (state 3) or a free reference: its UV entries first.
    Interval uv;
    ElemRemapUv<T> const* rec = e.m_remap_uv.m_obj;
    if (IsIntrUsed(ref.m_uv)) {
        uv = RemapUvFast(ref.m_uv);
    } else if (rec != nullptr && rec->m_uv_maps.Length() > 0) {
        Vec3<T> p;
        e_Elem const type = e.Type();
        if (type == e_ElemFlatSurface || type == e_ElemBezierSurface || type == e_ElemNurbsSurface)
            e.CalcIsoPnt(p, t);
        else
            p = e.PC(t).CalcCp();
        DynamicArray<PntUv<T>>& to = m_target->m_uvs;
        int const start = to.Length();
        int const maps = rec->m_uv_maps.Length();
        for (int j = 0; j < maps; ++j) {
            PntUv<T> const entry = rec->CalcPntUv(p, static_cast<int>(rec->m_uv_maps[j]));
            if (entry.m_map >= 0) to.Add(entry, maps);
        }
        if (to.Length() > start) uv = Interval{start, to.Length() - start};
    }

    Vec3<T> const cp = ref.CalcCp();
    if (ref.m_pnt >= 0) {
        int const n = m_new_base + ref.m_pnt;
        if (n < m_target->Length()) {
            Pnt<T>& slot = m_target->m_pnts[n];
            // A slot still waiting for its point is filled by the first reference to it.
            if (slot.m_status == Pnt<T>::c_host && slot.m_host == 0) {
                slot.m_pos = cp;
                slot.m_status = Pnt<T>::c_new;
                slot.m_topo = Interval{};
                slot.m_uv = Interval{};
                slot.m_tag = -1;
            }
            setBoth(n, uv);
            return;
        }
        // A number beyond the reserved block has no slot: the point is added like a free one.
    }
    int const n = m_target->AddPoint(cp, m_target->Length() + 1);
    m_target->m_pnts[n].m_uv = uv;
    // The entries now belong to the point; the references keep none of their own.
    setBoth(n, Interval{});
}

template <class T>
template <class E>
void Remap<T>::AllocRemapFast(Container<E>& elems, int first,
                              std::type_identity_t<Container<E>> const* src, unsigned int maps,
                              f_RemapFlag /*flags*/) {
    DynamicArray<PntTopo>& modif = ModifPt<T>();
    modif.Reset();
    Points<T>& target = *m_target;
    int const p0 = target.Length();
    int const u0 = target.m_uvs.Length();
    int points = 0;
    int uv = 0;
    int m = -1;
    if (first < 0) first = 0;

    auto mark = [&](int s, bool countUv) {
        if (!IsSrcPnt(m_map, m_source, s) || m_map[s] != c_unused) return;
        m_map[s] = -1;
        points += 1;
        if (countUv) uv += UvCount(m_source->m_pnts[s].m_uv);
    };

    // Count and mark.
    for (int k = first; k < elems.Length(); ++k) {
        E* e = elems[k];
        if (e == nullptr) continue;
        int const from = e->m_elem_i;
        if (src != nullptr && maps != 0 && from >= 0 && from < src->Length() &&
            (*src)[from] != nullptr) {
            e->m_remap_uv.ResetObj();
            e->m_remap_uv.m_obj = (*src)[from]->CalcElemRemapUv(static_cast<int>(maps));
        }
        ElemRemapUv<T> const* rec = e->m_remap_uv.m_obj;
        int const recMaps = rec != nullptr ? rec->m_uv_maps.Length() : 0;
        PntTopo t;
        t.m_elem = k;
        do {
            if (e->IsPtOverlap(t)) continue;
            PRef<T> const& ref = *e->ShaPC(t).m_p;
            int const s = ref.m_pnt;
            int const own = UvCount(ref.m_uv);
            if (s < 0) {
                points += 1;
                uv += own > 0 ? own : recMaps;
                continue;
            }
            switch (ref.m_refresh) {
            case 0:
                uv += own;
                mark(s, true);
                break;
            case 1: {
                int const k1 = m_merge != nullptr ? m_merge->SurvivorPnt(s) : -1;
                if (k1 >= 0) {
                    // The survivor's copy takes no UV entries; each reference gets the union.
                    if (IsSrcPnt(m_map, m_source, k1))
                        uv += m_source->CalcUniqueUvMapCnt(ref.m_uv, k1);
                    mark(k1, false);
                } else {
                    // Not in a merge group: copied like an unchanged point.
                    uv += own;
                    mark(s, true);
                }
                break;
            }
            case 2:
                uv += own;
                modif.Add(t, 16);
                mark(s, true);
                break;
            case 3:
                if (s > m) m = s;
                uv += own > 0 || rec == nullptr ? own : recMaps;
                break;
            default:
                break;
            }
        } while (e->IterElemShaP(t));
    }

    // Reserve.
    int const nNew = m >= 0 ? m + 1 : 0;
    target.ReAllocMem(p0 + nNew + points);
    target.m_uvs.ReAllocMem(u0 + uv);

    // Slots of the new points, numbered from the current count on.
    m_new_base = p0;
    for (int j = 0; j < nNew; ++j) {
        Pnt<T> slot;
        slot.m_pos = Vec3<T>(T(0), T(0), T(0));
        slot.m_status = Pnt<T>::c_host;
        slot.m_host = 0;
        slot.m_tag = -1;
        target.m_pnts.AddFast(slot);
    }

    // Moved points first, so that every other user of such a point finds the moved copy.
    m_moved = Interval{target.Length(), 0};
    for (int j = 0; j < modif.Length(); ++j) {
        PntTopo const& t = modif[j];
        PRef<T> const& ref = elems[t.m_elem]->PC(t);
        Vec3<T> const p = ref.CalcCp();
        RemapOldPntFast(ref.m_pnt, &p);
    }
    m_moved.count = target.Length() - m_moved.start;

    // Remap.
    for (int k = first; k < elems.Length(); ++k) {
        E* e = elems[k];
        if (e == nullptr) continue;
        PntTopo t;
        t.m_elem = k;
        do {
            RemapShaPFast(*e, t);
        } while (e->IterElemShaP(t));
        e->RefreshClosed();
        // The walk visits the distinct points only; an overlap copy that is no twin of one
        // (a closed grid whose overlap is wider than its distinct part) would keep naming the
        // source store.
        e->RefreshOverlapP();
        e->m_elem_i = k;
    }
    m_moved = Interval{};
}

// ---- Legacy remap -------------------------------------------------------------------------

template <class T>
template <class E>
void Remap<T>::AllocRemapMemLeg(Container<E> const& elems, DynamicArray<int> const& sel,
                                DynamicArray<int> const* copies) {
    int const n = m_source != nullptr ? m_source->Length() : 0;
    m_map.Reset();
    m_map.ReAllocMem(n);
    for (int s = 0; s < n; ++s) m_map.AddFast(c_unused);

    int points = 0;
    int uv = 0;
    auto visit = [&](int k) {
        if (k < 0 || k >= elems.Length() || elems[k] == nullptr) return;
        E const& e = *elems[k];
        PntTopo t;
        t.m_elem = k;
        do {
            int const s = e.Pnt(t);
            uv += UvCount(e.PC(t).m_uv);
            if (s < 0 || s >= n || m_map[s] != c_unused) continue;
            int const c = copies != nullptr && s < copies->Length() ? (*copies)[s] : 1;
            points += c > 1 ? c : 1;
            uv += UvCount(m_source->m_pnts[s].m_uv);
            m_map[s] = -1;
        } while (e.IterElemP(t));
    };
    if (sel.Length() == 0)
        for (int k = 0; k < elems.Length(); ++k) visit(k);
    else
        for (int j = 0; j < sel.Length(); ++j) visit(sel[j]);

    m_target->ReAllocMem(points + m_target->m_pnts.Capacity());
    m_target->m_uvs.ReAllocMem(uv + m_target->m_uvs.Capacity());
}

template <class T>
void Remap<T>::RemapPntLegacy(DynamicArray<int>& idx) {
    if (m_source == nullptr) return;
    int const n = idx.Length();
    for (int j = 0; j < n; ++j) m_target->RemapPntLegacy(idx[j], m_map, *m_source, n);
}

template <class T>
void Points<T>::RemapPntLegacy(int& i, DynamicArray<int>& map, Points const& source, int growth) {
    if (i == -1) return;
    if (i < 0 || i >= map.Length() || i >= source.Length()) {
        i = -1;
        return;
    }
    // Not seeded (the not-used marker) is copied on first use as well, so that the index
    // never becomes the marker.
    if (map[i] == -1 || map[i] == Remap<T>::c_unused) {
        Pnt<T> const rec = source.m_pnts[i]; // the source may be this store itself
        map[i] = AddPoint(rec, growth);
    }
    i = map[i];
}

// ---- Instances ----------------------------------------------------------------------------

#define VEMRO_REMAP_INSTANCES(T)                                                                   \
    template void Remap<T>::AllocRemapFast<Element<T>>(                                            \
        Container<Element<T>>&, int, Container<Element<T>> const*, unsigned int, f_RemapFlag);     \
    template void Remap<T>::AllocRemapMemLeg<Element<T>>(                                          \
        Container<Element<T>> const&, DynamicArray<int> const&, DynamicArray<int> const*);         \
    template void Points<T>::RemapPntLegacy(int&, DynamicArray<int>&, Points<T> const&, int);

VEMRO_REMAP_INSTANCES(double)
VEMRO_REMAP_INSTANCES(float)
#undef VEMRO_REMAP_INSTANCES

template class Remap<double>;
template class Remap<float>;
