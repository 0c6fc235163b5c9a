/*
 * Edits and samples index lists into per-map pools of UV values. Most polygon edits rewrite only
 * the lists: deleting, flipping, rotating or reordering corners leaves the pool as it is, so a
 * value no corner uses any more stays there. Appends that bring in data from another map copy
 * values into the pool and write the new indexes. The set-level methods apply one edit to each
 * non-null map in turn, which keeps polygon i at the same place in their lists. The Eval methods
 * run the other way, resolving a corner, edge or inner point to values in one output array per
 * map, and AddUVPol_pntUVext takes arrays of that shape to build a new polygon.
 */
#include "mesh/polys/UVMap.h"

#include "base/RawArray.h"
#include "geom/elem/AlignPolNorm.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Deleting positions one after another, in one pass where they never go down (each then
// names the entry as many places on as were removed before it) or always go down (each names
// an entry before all removed so far). A position outside the list as it stands removes
// nothing. False, a untouched, for positions in any other order.
bool DeleteRunOfPositions(DynamicArray<int>& a, DynamicArray<int> const& pos) {
    // Equal neighbours count as going up: positions {1, 1} remove the original entries 1 and 2,
    // because entry 2 has moved to place 1 by the second removal. They must not count as going
    // down, where each position is taken as an original index.
    bool up = true, down = true;
    for (int q = 1; q < pos.Length(); ++q) {
        up = up && pos[q] >= pos[q - 1];
        down = down && pos[q] < pos[q - 1];
    }
    if (!up && !down) return false;
    int const n = a.Length();
    std::vector<char> gone(static_cast<std::size_t>(n), 0);
    int removed = 0;
    for (int q = 0; q < pos.Length(); ++q) {
        int const p = pos[q];
        // The bound shrinks with each real removal, as the list would. A skipped position does not
        // raise removed, so it does not shift the positions after it.
        if (p < 0 || p >= n - removed) continue;
        // Going up, {1, 3} on five entries marks the originals 1 and 3 + 1 = 4. Going down, {3, 1}
        // marks 3 and 1 unchanged, since removals behind an entry do not move it.
        gone[std::size_t(up ? p + removed : p)] = 1;
        ++removed;
    }
    // Survivors slide down in their old order; w never passes k, so no entry is overwritten before
    // it is read.
    int w = 0;
    for (int k = 0; k < n; ++k)
        if (gone[std::size_t(k)] == 0) a[w++] = a[k];
    a.m_length = w;
    return true;
}

// Appends an item to an owning container (null makes a null slot).
template <class T>
void UVMapAppend(Container<T>& c, T* item, int step) {
    // The returned pointer has to be stored back, as growing the list can move the slot array. A
    // step of zero or less is replaced by 1.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step > 0 ? step : 1);
}

// The growth step of an append of n items to a list of length items: at least the list's own
// length, so that a set built from many small maps (shingles, clones) reallocates a logarithmic
// number of times instead of once per map.
int UVMapGrowStep(int length, int n) {
    // Adding 4 items to a list of 1000 gives a step of 1000, which doubles the list; adding 50 to
    // a list of 10 gives 50, enough for the whole append.
    return std::max(n, length);
}

// A UV polygon of n entries, all -1.
DynamicArray<int>* NewEmptyValued(int n) {
    if (n < 0) n = 0;
    auto* a = new DynamicArray<int>(n);
    for (int k = 0; k < n; ++k) (*a)[k] = -1;
    return a;
}

// Whether v names a value of a list of len values.
bool IsValue(int v, int len) {
    // Covers both the -1 of a corner without UV and an index past the pool, so callers treat the
    // two alike.
    return v >= 0 && v < len;
}

} // namespace

// ---- UVMap -----------------------------------------------------------------------------------

template <class P, class L, class T>
UVMap<P, L, T>::UVMap(char const* name) {
    m_name.SetString(name);
}

template <class P, class L, class T>
UVMap<P, L, T>::UVMap(DynamicString<char> const& name, int n) : m_name(name) {
    for (int k = 0; k < n; ++k) m_uvPol.AddEmptyM(n);
}

template <class P, class L, class T>
UVMap<P, L, T>::UVMap(UVMap const& src)
    : m_name(src.m_name), m_uv(src.m_uv), m_uvPol(src.m_uvPol) {}

template <class P, class L, class T>
void UVMap<P, L, T>::AddEmptyUVPol(int n, int grow) {
    UVMapAppend(m_uvPol, NewEmptyValued(n), grow);
}

template <class P, class L, class T>
void UVMap<P, L, T>::AddUvPolysExt(UVMap const& other) {
    // Appending a map to itself goes through a copy, because the loops below would otherwise read
    // from the lists they are growing.
    if (&other == this) {
        UVMap const copy(other);
        AddUvPolysExt(copy);
        return;
    }
    // The old value count has to be taken before the values are appended, as it is the shift for
    // the copied indexes. With 10 values here and 4 in other, index 2 becomes 12, while -1 or 7
    // becomes -1.
    int const base = m_uv.Length();
    int const nv = other.m_uv.Length();
    int const uvStep = UVMapGrowStep(base, nv);
    for (int k = 0; k < nv; ++k) m_uv.Add(other.m_uv[k], uvStep);
    int const np = other.m_uvPol.Length();
    int const polStep = UVMapGrowStep(m_uvPol.Length(), np);
    for (int i = 0; i < np; ++i) {
        DynamicArray<int> const* src = other.m_uvPol[i];
        if (src == nullptr) {
            // A null entry is still appended as null, so that the later polygons keep their places
            // relative to the first one added.
            UVMapAppend(m_uvPol, static_cast<DynamicArray<int>*>(nullptr), polStep);
            continue;
        }
        auto* d = new DynamicArray<int>(*src);
        for (int k = 0; k < d->Length(); ++k) {
            int const v = (*d)[k];
            (*d)[k] = IsValue(v, nv) ? v + base : -1;
        }
        UVMapAppend(m_uvPol, d, polStep);
    }
}

template <class P, class L, class T>
void UVMap<P, L, T>::AddUvPolysExt(UVMap const& other, DynamicArray<int> const& list) {
    if (&other == this) {
        UVMap const copy(other);
        AddUvPolysExt(copy, list);
        return;
    }
    int const nv = other.m_uv.Length();
    // Maps a value index of other to its index here, -1 while not copied. It lives for one call,
    // so a second call copies the same values again.
    DynamicArray<int> moved(nv);
    for (int k = 0; k < nv; ++k) moved[k] = -1;
    int const n = list.Length();
    int const uvStep = UVMapGrowStep(m_uv.Length(), n);
    int const polStep = UVMapGrowStep(m_uvPol.Length(), n);
    for (int j = 0; j < n; ++j) {
        DynamicArray<int> const* src = other.UVPol(list[j]);
        // A listed polygon without UV polygon gets one without UVs.
        auto* d = new DynamicArray<int>(src != nullptr ? src->Length() : 0);
        for (int k = 0; k < d->Length(); ++k) {
            int const v = (*src)[k];
            if (!IsValue(v, nv)) {
                (*d)[k] = -1;
                continue;
            }
            // For polygons {7, 7, 3} and {3, 9} added to a pool of 20, value 7 becomes 20, 3
            // becomes 21 and 9 becomes 22, giving {20, 20, 21} and {21, 22}. Corners that shared a
            // value still share one.
            if (moved[v] < 0) moved[v] = m_uv.Add(other.m_uv[v], uvStep);
            (*d)[k] = moved[v];
        }
        UVMapAppend(m_uvPol, d, polStep);
    }
}

template <class P, class L, class T>
void UVMap<P, L, T>::DeletePolPnt(int i, int k) {
    // The position refers to the list as it stands now, so after a removal the later entries are
    // named one place lower.
    DynamicArray<int>* a = i >= 0 && i < m_uvPol.Length() ? m_uvPol[i] : nullptr;
    if (a == nullptr || k < 0 || k >= a->Length()) return;
    a->Delete(k);
}

template <class P, class L, class T>
void UVMap<P, L, T>::FlipPolygons() {
    for (int i = 0; i < m_uvPol.Length(); ++i)
        if (m_uvPol[i] != nullptr) FlipPolNorm(*m_uvPol[i]);
}

template <class P, class L, class T>
bool UVMap<P, L, T>::InterpolatePolEdgPnt(Vec2<T>& out, int i, int k, T t) const {
    // Set before the checks, so that callers which ignore the result, such as EvalOnPolEdg, still
    // get (0, 0) on failure.
    out = Vec2<T>(T(0), T(0));
    DynamicArray<int> const* a = UVPol(i);
    if (a == nullptr || a->Length() == 0) return false;
    int const n = a->Length();
    if (k < 0 || k >= n) return false;
    int const c0 = (*a)[k];
    // The wrap makes edge n - 1 run from the last corner back to corner 0.
    int const c1 = (*a)[(k + 1) % n];
    int const nv = m_uv.Length();
    if (!IsValue(c0, nv) || !IsValue(c1, nv)) return false;
    out = m_uv[c0] * (T(1) - t) + m_uv[c1] * t;
    return true;
}

template <class P, class L, class T>
bool UVMap<P, L, T>::InterpolatePolInPnt(Vec2<T>& out, int i, Vec2<T> const& p, Vec3<int> const& c,
                                         Vec2<T> const* tri) const {
    out = Vec2<T>(T(0), T(0));
    DynamicArray<int> const* a = UVPol(i);
    if (a == nullptr || a->Length() == 0 || tri == nullptr) return false;
    int const n = a->Length();
    int const nv = m_uv.Length();
    int vals[3];
    // The corners in c must be in the same order as the points in tri, since weight q is applied
    // to the value at c[q].
    for (int q = 0; q < 3; ++q) {
        if (c[q] < 0 || c[q] >= n) return false;
        vals[q] = (*a)[c[q]];
        if (!IsValue(vals[q], nv)) return false;
    }
    Vec2<T> const A = tri[0], B = tri[1], C = tri[2];
    // Twice the signed area of the triangle. The weights divide by it, so its sign cancels and
    // either winding gives the same result.
    T const D = (B.y - C.y) * (A.x - C.x) + (C.x - B.x) * (A.y - C.y);
    // A triangle without area has no barycentric weights.
    if (D == T(0)) return false;
    // For A (0, 0), B (1, 0), C (0, 1) and p (0.25, 0.25), D is 1, wA is 0.5 and wB is 0.25,
    // leaving 0.25 for C. A point outside the triangle gets a negative weight and is extrapolated,
    // not rejected.
    T const wA = ((B.y - C.y) * (p.x - C.x) + (C.x - B.x) * (p.y - C.y)) / D;
    T const wB = ((C.y - A.y) * (p.x - C.x) + (A.x - C.x) * (p.y - C.y)) / D;
    out = m_uv[vals[0]] * wA + m_uv[vals[1]] * wB + m_uv[vals[2]] * (T(1) - wA - wB);
    return true;
}

template <class P, class L, class T>
void UVMap<P, L, T>::CalcObjUv(DynamicArray<int>& used, DynamicArray<bool>& flags,
                               DynamicArray<int> const& list) const {
    int const nv = m_uv.Length();
    if (flags.Length() < nv) {
        int const old = flags.Length();
        flags.ReAlloc(nv);
        for (int k = old; k < nv; ++k) flags[k] = false;
    }
    // Clears just the flags this list can touch, so a caller can reuse one flag array over many
    // calls without wiping it whole. It must finish before the collecting pass, or a value shared
    // by two polygons would be listed twice.
    for (int j = 0; j < list.Length(); ++j) {
        DynamicArray<int> const* a = UVPol(list[j]);
        if (a == nullptr) continue;
        for (int k = 0; k < a->Length(); ++k)
            if (IsValue((*a)[k], nv)) flags[(*a)[k]] = false;
    }
    for (int j = 0; j < list.Length(); ++j) {
        DynamicArray<int> const* a = UVPol(list[j]);
        if (a == nullptr) continue;
        for (int k = 0; k < a->Length(); ++k) {
            int const v = (*a)[k];
            if (!IsValue(v, nv) || flags[v]) continue;
            // Values are appended to used, which is not emptied here; entries from an earlier call
            // stay in front and are not checked for duplicates.
            used.Add(v, nv);
            flags[v] = true;
        }
    }
}

// ---- UVMaps ----------------------------------------------------------------------------------

template <class M, class P, class L>
int UVMaps<M, P, L>::FindMap(char const* name) const {
    if (name == nullptr) return -1;
    for (int j = 0; j < this->Length(); ++j) {
        M const* m = (*this)[j];
        if (m != nullptr && std::strcmp(m->m_name.Str(), name) == 0) return j;
    }
    return -1;
}

template <class M, class P, class L>
int UVMaps<M, P, L>::FindMap(M const& map) const {
    // Compares names only, so a map from another set finds its counterpart here even when their
    // values differ.
    return FindMap(map.m_name.Str());
}

template <class M, class P, class L>
int UVMaps<M, P, L>::AddEmptyMap(char const* name, int n) {
    // No search for an existing map of that name is made. With duplicates, FindMap keeps returning
    // the earlier one.
    DynamicString<char> s;
    s.SetString(name);
    UVMapAppend<M>(*this, new M(s, n), 4);
    return this->Length() - 1;
}

template <class M, class P, class L>
M& UVMaps<M, P, L>::AddEmptyMapDefer(char const* name, int) {
    // A null name stands for the empty one here, so that repeated calls find their map.
    char const* const key = name != nullptr ? name : "";
    int const j = FindMap(key);
    // The set holds pointers to its maps, so the returned reference survives later growth of the
    // list and ends when the map is deleted.
    if (j >= 0) return *(*this)[j];
    M* m = new M(key);
    UVMapAppend<M>(*this, m, 4);
    return *m;
}

template <class M, class P, class L>
bool UVMaps<M, P, L>::Unify(UVMaps const& other, int n) {
    if (other.Length() == 0) return false;
    // The set already agrees with itself, and the loop below must not run on it, as it empties
    // slots of this set while reading other.
    if (&other == this) return true;
    int const mine = this->Length();
    // Holds bare pointers in the new order, with room for the case where no name matches. Example:
    // maps {A, B} unified with {C, B} become {C, B, A}, where C is new.
    DynamicArray<M*> fresh(mine + other.Length(), ReserveMem{});
    for (int j = 0; j < other.Length(); ++j) {
        M const* o = other[j];
        if (o == nullptr) continue;
        M* found = nullptr;
        for (int q = 0; q < mine && found == nullptr; ++q) {
            M* m = this->m_items[q];
            if (m != nullptr && std::strcmp(m->m_name.Str(), o->m_name.Str()) == 0) {
                found = m;
                // Emptying the slot keeps the map from being taken twice, also when other has two
                // maps of the same name, and from being added again with the remaining ones.
                this->m_items[q] = nullptr; // moved
            }
        }
        // The new map gets n empty UV polygons so that its list lines up with a set that already
        // has n polygons.
        if (found == nullptr) found = new M(o->m_name, n);
        fresh.Add(found, 4);
    }
    for (int q = 0; q < mine; ++q)
        if (this->m_items[q] != nullptr) fresh.Add(this->m_items[q], 4);
    // Every map now sits in the new list; the slots are given up without deleting them.
    this->m_count = 0;
    for (int j = 0; j < fresh.Length(); ++j) UVMapAppend<M>(*this, fresh[j], fresh.Length());
    return true;
}

template <class M, class P, class L>
void UVMaps<M, P, L>::ResetUnused() {
    // The indexes are gathered first and deleted in one call, so no removal shifts the maps still
    // to be tested. Null slots go too, as does a map that has UV polygons but no values.
    DynamicArray<int> gone;
    for (int j = 0; j < this->Length(); ++j) {
        M const* m = (*this)[j];
        if (m == nullptr || m->m_uv.Length() == 0) gone.Add(j, 4);
    }
    if (gone.Length() > 0) this->Delete(gone);
}

template <class M, class P, class L>
void UVMaps<M, P, L>::SetPolNull(int i) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr || i < 0 || i >= m->m_uvPol.Length()) continue;
        // The slot stays in place as null, so other polygons keep their indexes until
        // ShrinkNullPolys runs.
        m->m_uvPol.Replace(nullptr, i);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::ShrinkNullPolys() {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr) continue;
        // Pointers move down in order: {a, null, b} becomes {a, b}, so polygon 2 is now polygon 1.
        // The polygon set has to drop the same polygons, or the indexes no longer match. Only the
        // count is cut; the dropped slots own nothing that needs deleting.
        int kept = 0;
        for (int q = 0; q < m->m_uvPol.m_count; ++q)
            if (m->m_uvPol.m_items[q] != nullptr)
                m->m_uvPol.m_items[kept++] = m->m_uvPol.m_items[q];
        m->m_uvPol.m_count = kept;
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::AddUvPol(int i, int grow) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr) continue;
        // Only indexes are copied, so the duplicate shares its values with the original. Every
        // non-null map gets an entry, even without UVs, to keep the lists equally long.
        DynamicArray<int> const* src = m->UVPol(i);
        // A polygon without UV polygon is copied as one without UVs.
        UVMapAppend(m->m_uvPol,
                    src != nullptr ? new DynamicArray<int>(*src) : new DynamicArray<int>(), grow);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::AddUVPol_oldpolpnt(int i, int const* pos, int n, int grow) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr) continue;
        DynamicArray<int> const* src = m->UVPol(i);
        if (src == nullptr || src->Length() == 0 || pos == nullptr || n <= 0) {
            // The polygon carries no UVs in this map; neither does the new one.
            UVMapAppend(m->m_uvPol, new DynamicArray<int>(), grow);
            continue;
        }
        auto* d = new DynamicArray<int>(n);
        // With entries {5, 6, 7, 8} and pos {2, 3, 0} the new polygon is {7, 8, 5}. The values
        // stay shared with polygon i, and a position out of range yields a corner without UV.
        for (int k = 0; k < n; ++k)
            (*d)[k] = pos[k] >= 0 && pos[k] < src->Length() ? (*src)[pos[k]] : -1;
        UVMapAppend(m->m_uvPol, d, grow);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::AddUVPol_pntext(int i, int grow, UVMaps const& other) {
    // Length of the first non-empty UV polygon copied in this call. No polygon is passed in, so
    // this is the one source for the corner count when a later map has no counterpart in other.
    int firstLen = -1;
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr) continue;
        // A map past the end of other gets -1 for each corner when an earlier map gave the length,
        // else an empty UV polygon.
        if (j >= other.Length()) {
            UVMapAppend(m->m_uvPol,
                        firstLen >= 0 ? NewEmptyValued(firstLen) : new DynamicArray<int>(), grow);
            continue;
        }
        M const* o = other[j];
        DynamicArray<int> const* src = o != nullptr ? o->UVPol(i) : nullptr;
        if (src == nullptr || src->Length() == 0) {
            UVMapAppend(m->m_uvPol, new DynamicArray<int>(), grow);
            continue;
        }
        int const n = src->Length();
        int const nv = o->m_uv.Length();
        auto* d = new DynamicArray<int>(n);
        for (int k = 0; k < n; ++k) {
            int const v = (*src)[k];
            if (!IsValue(v, nv)) {
                (*d)[k] = -1;
                continue;
            }
            // The value is taken by copy before the append, because growing the pool of the same
            // map could move the element being read. Each corner gets its own new value, even
            // where the source corners shared one.
            Vec2<T> const val = o->m_uv[v]; // o may be m itself
            (*d)[k] = m->m_uv.Add(val, n);
        }
        UVMapAppend(m->m_uvPol, d, grow);
        if (firstLen < 0) firstLen = n;
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::AddUVPol_pntUVext(Container<UVs> const& vals, DynamicArray<int> const& pos,
                                        int grow, int i, UVMaps const& other) {
    int const n = pos.Length();
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr) continue;
        // Here pos gives the corner count, so an unmatched map can be filled with -1 without
        // looking at the other maps.
        if (j >= other.Length()) {
            UVMapAppend(m->m_uvPol, NewEmptyValued(n), grow);
            continue;
        }
        M const* o = other[j];
        DynamicArray<int> const* src = o != nullptr ? o->UVPol(i) : nullptr;
        // The source polygon is only asked whether it carries UVs; the values themselves come from
        // vals. Without UVs in the source the new polygon stays empty too, whatever vals holds.
        if (src == nullptr || src->Length() == 0) {
            UVMapAppend(m->m_uvPol, new DynamicArray<int>(), grow);
            continue;
        }
        UVs const* v = j < vals.Length() ? vals[j] : nullptr;
        auto* d = new DynamicArray<int>(n);
        for (int k = 0; k < n; ++k) {
            // A missing value array or a position outside it leaves this corner without UV but
            // keeps its entry, so the length still equals that of pos.
            if (v == nullptr || pos[k] < 0 || pos[k] >= v->Length()) {
                (*d)[k] = -1;
                continue;
            }
            (*d)[k] = m->m_uv.Add((*v)[pos[k]], n);
        }
        UVMapAppend(m->m_uvPol, d, grow);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::ShiftPolygonUV(int i, int s) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr || i < 0 || i >= m->m_uvPol.Length() || m->m_uvPol[i] == nullptr) continue;
        ArrayShiftFnc<int>(*m->m_uvPol[i], m->m_uvPol[i]->Length(), s);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::FlipPolygonUV(int i) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr || i < 0 || i >= m->m_uvPol.Length() || m->m_uvPol[i] == nullptr) continue;
        FlipPolNorm(*m->m_uvPol[i]);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::DeletePolPntIUV(int i, DynamicArray<int>& pos) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr) continue;
        DynamicArray<int>* a = i >= 0 && i < m->m_uvPol.Length() ? m->m_uvPol[i] : nullptr;
        // The single pass gives the same result as the deletions below, without moving the tail of
        // the list for each position.
        if (a != nullptr && DeleteRunOfPositions(*a, pos)) continue;
        // Reached for mixed orders, or when there is no UV polygon and the calls do nothing.
        // Positions {3, 1, 2} on {a, b, c, d, e} remove d, then b, then e, leaving {a, c}.
        for (int q = 0; q < pos.Length(); ++q) m->DeletePolPnt(i, pos[q]);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::RepositionUVPolPnt(int i, DynamicArray<int>& pos) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr || i < 0 || i >= m->m_uvPol.Length() || m->m_uvPol[i] == nullptr) continue;
        DynamicArray<int>& a = *m->m_uvPol[i];
        // An empty UV polygon stays empty, as filling it with -1 would turn a polygon without UVs
        // into one with unset corners.
        if (a.Length() == 0) continue;
        // The old order must be copied, since entries are overwritten while later ones still read
        // from it. Entries {5, 6, 7} with pos {2, 0, 1, 1} become {7, 5, 6, 6}; pos may repeat,
        // drop or add corners.
        DynamicArray<int> const old(a);
        a.ReAlloc(pos.Length());
        a.m_length = pos.Length();
        for (int k = 0; k < pos.Length(); ++k)
            a[k] = pos[k] >= 0 && pos[k] < old.Length() ? old[pos[k]] : -1;
    }
}

namespace {

// out[j][k] = v, out[j] grown with zero values when it is shorter; a missing out[j] takes
// nothing.
template <class T>
void Put(Container<VectorArray<Vec2<T>, T>>& out, int j, int k, Vec2<T> const& v) {
    // The callers pass their map loop index as j, so it is not negative and only the upper end is
    // tested.
    if (k < 0 || j >= out.Length() || out[j] == nullptr) return;
    VectorArray<Vec2<T>, T>& a = *out[j];
    while (a.Length() <= k) a.Add(Vec2<T>(T(0), T(0)), k + 1);
    a[k] = v;
}

} // namespace

template <class M, class P, class L>
void UVMaps<M, P, L>::EvalPnt(Container<UVs>& out, int k, int i, int c) const {
    for (int j = 0; j < this->Length(); ++j) {
        M const* m = (*this)[j];
        DynamicArray<int> const* a = m != nullptr ? m->UVPol(i) : nullptr;
        // Nothing is stored for a map in which the polygon has no UVs, so its output array can end
        // up shorter than the others.
        if (a == nullptr || a->Length() == 0) continue;
        Vec2<T> v(T(0), T(0));
        // A corner without a value still stores (0, 0), which keeps slot k filled and the
        // following slots in step.
        if (c >= 0 && c < a->Length() && IsValue((*a)[c], m->m_uv.Length())) v = m->m_uv[(*a)[c]];
        Put(out, j, k, v);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::EvalOnPolEdg(Container<UVs>& out, int k, int i, int e, T t) const {
    // Edge parameters come from single-precision picks and cuts.
    T const tf = static_cast<T>(static_cast<float>(t));
    for (int j = 0; j < this->Length(); ++j) {
        M const* m = (*this)[j];
        DynamicArray<int> const* a = m != nullptr ? m->UVPol(i) : nullptr;
        if (a == nullptr || a->Length() == 0) continue;
        Vec2<T> v;
        // The result is not tested: on failure v is (0, 0), and that is what gets stored for this
        // map.
        m->InterpolatePolEdgPnt(v, i, e, tf);
        Put(out, j, k, v);
    }
}

template <class M, class P, class L>
void UVMaps<M, P, L>::EvalInsidePol(Container<UVs>& out, int k, int i, UVs const& pts,
                                    Vec2<T> const& p) const {
    int const n = pts.Length();
    // Without a triangle there is nothing to weight, and no output array is touched.
    if (n < 3) return;
    // One fixed triangle serves the whole polygon, so points beyond it are extrapolated. On a unit
    // square, p at corner 2 gets the weights -1, 1 and 1, that is uv1 + uv3 - uv0, which matches
    // the corner's own UV only when the mapping is affine.
    Vec2<T> const tri[3] = {pts[0], pts[1], pts[n - 1]};
    // Must name the same corners in the same order as tri; the corner indexes pick the UVs and the
    // points give the weights.
    Vec3<int> const c(0, 1, n - 1);
    for (int j = 0; j < this->Length(); ++j) {
        M const* m = (*this)[j];
        DynamicArray<int> const* a = m != nullptr ? m->UVPol(i) : nullptr;
        if (a == nullptr || a->Length() == 0) continue;
        Vec2<T> v;
        m->InterpolatePolInPnt(v, i, p, c, tri);
        Put(out, j, k, v);
    }
}

// The header declares both instances extern, so users rely on the code emitted here. These lines
// cover just the members whose definitions are visible at this point; a member defined in another
// source file has to be instantiated there.
template class UVMap<Polys, Pol, double>;
template class UVMaps<UVMap<Polys, Pol, double>, Polys, Pol>;
