/*
 * Collects the elements an edit operation makes into its own model, records which input elements
 * they replace, and then ties the result to its own stored points and UV-map names. An input
 * arrives through Processing; elements then come in through MoveElemDelete or AddOutElem, and
 * KeepEditElem withdraws a replacement that failed. RemapPntUv follows the last element, and
 * RefreshCpFromPnts comes after it because it reads the references as indices into the output's
 * points. The input link can be null at each step, so the methods that go through it test for
 * that.
 */
#include "ntools/edit/EditNurbs.h"

#include "base/ClampNumber.h"
#include "base/MemBlock.h"

#include <cmath>

// Pins the registry keys, so a change that alters either one stops the build here.
static_assert(EditNurbs<double>::c_skey == 0xf265fbe10cfc1ee2ull);
static_assert(EditNurbs<float>::c_skey == 0x778438365f2873c4ull);

// The members go in reverse order: the removal list, the output selection, then the link.
template <class T>
EditNurbs<T>::~EditNurbs() = default;

template <class T>
bool EditNurbs<T>::Import(MemBlockR& reader, double version) {
    // The version is tested first, so a newer record is refused before anything is read from it.
    return version <= Nurbs<T>::c_data_ver && Nurbs<T>::Import(reader, version);
}

template <class T>
bool EditNurbs<T>::IsWithinRange(Nurbs<T> const& model) {
    for (int i = 0; i < model.m_points.Length(); ++i) {
        Vec3<T> const& p = model.m_points.m_pnts[i].m_pos;
        if (!WithinTypedRange(static_cast<double>(p.x), static_cast<double>(p.y),
                              static_cast<double>(p.z)))
            return false;
    }
    return true;
}

template <class T>
SSlave<Cell> EditNurbs<T>::Processing(Cell const& message) {
    // The registry's chain says whether the class is a model; the cast guards against a chain
    // that claims more than the class is.
    if (InNurbs() == nullptr && Cell::IsSKeyInherited(message.CellSKey(), Nurbs<T>::c_skey))
        if (auto const* model = dynamic_cast<Nurbs<T> const*>(&message))
            if (IsWithinRange(*model)) m_in = *model;
    return SSlave<Cell>();
}

template <class T>
void EditNurbs<T>::MoveElemDelete(Element<T>* elem, int src, int step) {
    if (step <= 0) {
        Nurbs<T> const* in = InNurbs();
        step = in && in->m_elems.Length() > 0 ? in->m_elems.Length() : 1;
    }
    if (elem) {
        Container<Element<T>>& c = this->m_elems;
        c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, elem, step);
    }
    // Recorded even when elem is null: src is then removed on commit with nothing in its place,
    // unless KeepEditElem is called for it.
    m_edit_elems.Add(src, step);
}

template <class T>
void EditNurbs<T>::AddOutElem(Element<T>* elem, int step) {
    if (!elem) return;
    Container<Element<T>>& c = this->m_elems;
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, elem, step > 0 ? step : 4);
}

template <class T>
void EditNurbs<T>::KeepEditElem(int src) {
    // Entries are overwritten, not erased, so the list keeps its length and order; the loop runs
    // on after a match because src may be listed more than once.
    for (int j = 0; j < m_edit_elems.Length(); ++j)
        if (m_edit_elems[j] == src) m_edit_elems[j] = -1;
}

template <class T>
void EditNurbs<T>::AddUntouchedPlatfNurbs() {
    Nurbs<T> const* in = InNurbs();
    Nurbs<T>* out = OutNurbsM();
    // Reads the removal list as it stands, so KeepEditElem calls must come before this one.
    if (in != nullptr && out != nullptr && out != in) out->AddUntouchedElem(*in, m_edit_elems);
}

template <class T>
void EditNurbs<T>::RemapPntUv(f_RemapFlag flags) {
    RemapPntUv(flags, InNurbs());
}

template <class T>
void EditNurbs<T>::RemapPntUv(f_RemapFlag flags, Nurbs<T> const* in) {
    Remap<T> remap(this->m_points, in ? &in->m_points : nullptr, e_RemapFast, nullptr);
    remap.AllocRemapFast(this->m_elems, 0, in ? &in->m_elems : nullptr,
                         in ? static_cast<unsigned int>(in->m_uv_names.Length()) : 0u, flags);
    // Must follow the remap, since it renumbers the UV entries that the remap put into the output.
    if (flags & f_RemapUvMaps) RemapUvMap(in);
}

template <class T>
void EditNurbs<T>::CopyUvNames(Nurbs<T> const& in) {
    this->m_uv_names.Reset();
    for (int k = 0; k < in.m_uv_names.Length(); ++k) {
        DynamicString<char> const* name = in.m_uv_names[k];
        // A null name is still appended as null; skipping it would shift the later names off their
        // map indices.
        this->m_uv_names.m_items = MoveItemToCont(
            this->m_uv_names.m_items, this->m_uv_names.m_count, this->m_uv_names.m_capacity,
            name != nullptr ? new DynamicString<char>(*name) : nullptr, in.m_uv_names.Length());
    }
}

template <class T>
void EditNurbs<T>::RemapUvMap() {
    RemapUvMap(InNurbs());
}

template <class T>
void EditNurbs<T>::RemapUvMap(Nurbs<T> const* in) {
    if (this->m_uv_names.Length() > 0 || in == nullptr || in->m_uv_names.Length() == 0) return;
    int const n = in->m_uv_names.Length();
    DynamicArray<int> map(n);
    for (int i = 0; i < n; ++i) map[i] = -1;
    int k = 0;
    DynamicArray<PntUv<T>>& uvs = this->m_points.m_uvs;
    for (int j = 0; j < uvs.Length(); ++j) {
        int const m = uvs[j].m_map;
        if (m < 0 || m >= n) {
            uvs[j].m_map = -1;
            continue;
        }
        // With four input maps and entries using 2, 0, 2, map 2 becomes 0 and map 0 becomes 1; the
        // entries end as 0, 1, 0 and k as 2.
        if (map[m] < 0) map[m] = k++;
        uvs[j].m_map = map[m];
    }
    this->m_uv_names.ReAlloc(k);
    for (int i = 0; i < n; ++i)
        if (map[i] >= 0 && in->m_uv_names[i]) *this->m_uv_names[map[i]] = *in->m_uv_names[i];
}

template <class T>
void EditNurbs<T>::RefreshCpFromPnts() {
    Points<T> const& store = this->m_points;
    for (int k = 0; k < this->m_elems.Length(); ++k) {
        Element<T>* e = this->m_elems[k];
        if (!e) continue;
        bool changed = false;
        PntTopo t;
        t.m_elem = k;
        do {
            PRef<T>& ref = e->PM(t);
            // In this do-while, continue jumps to the IterElemP condition, so a skipped reference
            // still advances the walk.
            if (ref.m_refresh != -1 || ref.m_pnt < 0 || ref.m_pnt >= store.Length()) continue;
            Vec3<T> const& p = store.m_pnts[ref.m_pnt].m_pos;
            if (ref.CalcCp() == p) continue;
            ref.ChangeCp(p);
            changed = true;
        } while (e->IterElemP(t));
        // Boxes are refreshed once per element, after all its references have moved.
        if (changed) e->RefreshBoxRecur();
    }
}

template class EditNurbs<double>;
template class EditNurbs<float>;
