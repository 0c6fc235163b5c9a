#include "objbase/MeshCells.h"

#include "base/MemBlock.h"

namespace {

template <class T>
void MeshCellsCopyCont(Container<T>& dst, Container<T> const& src) {
    dst.Reset();
    for (int i = 0; i < src.Length(); ++i)
        dst.m_items = MoveItemToCont(dst.m_items, dst.m_count, dst.m_capacity,
                                     src[i] != nullptr ? new T(*src[i]) : nullptr,
                                     src.Length() > 0 ? src.Length() : 1);
}

template <class T>
bool MeshCellsEqualCont(Container<T> const& a, Container<T> const& b) {
    if (a.Length() != b.Length()) return false;
    for (int i = 0; i < a.Length(); ++i) {
        if (a[i] == nullptr || b[i] == nullptr) {
            if (a[i] != b[i]) return false;
            continue;
        }
        if (!a[i]->IsEqual(*b[i])) return false;
    }
    return true;
}

bool MeshCellsEqualInts(DynamicArray<int> const& a, DynamicArray<int> const& b) {
    if (a.Length() != b.Length()) return false;
    for (int k = 0; k < a.Length(); ++k)
        if (a[k] != b[k]) return false;
    return true;
}

} // namespace

PolygonRawData::PolygonRawData(PolygonRawData const& other)
    : m_pnts(other.m_pnts), m_mat(other.m_mat), m_extra(other.m_extra) {}

bool PolygonRawData::Import(MemBlockR& in, double version) {
    PolygonRawData read;
    if (!read.m_pnts.Import(in, version)) return false;
    if (!in.ReadNext(read.m_mat) || !in.ReadNext(read.m_extra)) return false;
    m_pnts = read.m_pnts;
    m_mat = read.m_mat;
    m_extra = read.m_extra;
    return true;
}

bool PolygonRawData::Export(MemBlockW& out) const {
    return m_pnts.Export(out) && out.WriteNextRaw(&m_mat, sizeof m_mat) &&
           out.WriteNextRaw(&m_extra, sizeof m_extra);
}

bool PolygonRawData::IsEqual(PolygonRawData const& other) const {
    return m_mat == other.m_mat && m_extra == other.m_extra &&
           MeshCellsEqualInts(m_pnts, other.m_pnts);
}

UVMapRawData::UVMapRawData(UVMapRawData const& other)
    : m_name(other.m_name), m_values(other.m_values) {
    MeshCellsCopyCont(m_pols, other.m_pols);
}

bool UVMapRawData::Import(MemBlockR& in, double version) {
    UVMapRawData read;
    if (!read.m_name.Import(in, version) || !read.m_values.Import(in, version) ||
        !read.m_pols.Import(in, version))
        return false;
    m_name = read.m_name;
    m_values = read.m_values;
    MeshCellsCopyCont(m_pols, read.m_pols);
    return true;
}

bool UVMapRawData::Export(MemBlockW& out) const {
    return m_name.Export(out) && m_values.Export(out) && m_pols.Export(out);
}

bool UVMapRawData::IsEqual(UVMapRawData const& other) const {
    if (!m_name.IsEqual(other.m_name) || m_values.Length() != other.m_values.Length()) return false;
    for (int k = 0; k < m_values.Length(); ++k)
        if (!(m_values[k] == other.m_values[k])) return false;
    if (m_pols.Length() != other.m_pols.Length()) return false;
    for (int i = 0; i < m_pols.Length(); ++i) {
        DynamicArray<int> const* a = m_pols[i];
        DynamicArray<int> const* b = other.m_pols[i];
        if (a == nullptr || b == nullptr) {
            if (a != b) return false;
        } else if (!MeshCellsEqualInts(*a, *b)) {
            return false;
        }
    }
    return true;
}

template <class Self, class T>
void RawDataCell<Self, T>::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != this->CellSKey()) return;
    MeshCellsCopyCont(m_cont, static_cast<RawDataCell const&>(other).m_cont);
}

template <class Self, class T>
bool RawDataCell<Self, T>::IsEqual(Cell const& other) const {
    if (other.CellSKey() != this->CellSKey()) return false;
    return MeshCellsEqualCont(m_cont, static_cast<RawDataCell const&>(other).m_cont);
}

template <class Self, class T>
bool RawDataCell<Self, T>::Import(MemBlockR& in, double version) {
    // A failed read leaves the cell as it was.
    Container<T> read;
    if (!read.Import(in, version)) return false;
    MeshCellsCopyCont(m_cont, read);
    return true;
}

template <class Self, class T>
bool RawDataCell<Self, T>::Export(MemBlockW& out) const {
    return m_cont.Export(out);
}

template class RawDataCell<PolysCell, PolygonRawData>;
template class RawDataCell<UVMapsCell, UVMapRawData>;
