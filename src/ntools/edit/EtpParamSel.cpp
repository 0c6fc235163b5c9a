/*
 * Holds a selection of edges with a run of values for each, in three flat arrays: the edges,
 * records that name an edge and a range of values, and the values themselves. The AllocEtp forms
 * and AddEtp fill them, and Import accepts stored data only when IsValid finds each record inside
 * the arrays. EtpNurbs takes such a selection in through ImportSelEtpParam and writes one through
 * ExportEtpParamSel. RoadEtpParamSel wraps one selection and copies through it.
 */
#include "ntools/edit/EtpParamSel.h"

#include "base/MemBlock.h"
#include "geom/elem/Nurbs.h"

// EtpNurbs recognises a parameter selection by this key, so a changed key stops the build here.
static_assert(EtpParamSel<double>::c_skey == 0x553b34c12ce36f2aull);
static_assert(EtpParamSel<float>::c_skey == 0xd0daf7167f37020cull);
static_assert(RoadEtpParamSel<double>::c_skey == 0x38484727528f14e3ull);
static_assert(RoadEtpParamSel<float>::c_skey == 0xbda984f0015b79c5ull);

namespace {

// Whether e names an edge of an element of the model.
template <class T>
bool IsModelEdge(Nurbs<T> const& model, SurfEtp const& e) {
    // The order matters: the element index is checked before the slot is read, and the loop before
    // its edge count is asked for.
    if (e.m_elem < 0 || e.m_elem >= model.m_elems.Length()) return false;
    Element<T> const* elem = model.m_elems[e.m_elem];
    return elem && e.m_ih >= 0 && e.m_ih < elem->IhCount() && e.m_edg >= 0 &&
           e.m_edg < elem->EdgCount(e.m_ih);
}

// Whether a record's range [start, start + count) lies inside n values.
bool IsRangeInside(IntrEtpI const& r, int n) {
    // Subtracting instead of adding start and count keeps a huge count from overflowing. With 10
    // values, start 8 passes with count 2 and fails with count 3; start 10 passes with count 0
    // alone.
    return r.m_start >= 0 && r.m_count >= 0 && r.m_start <= n && r.m_count <= n - r.m_start;
}

} // namespace

// The values go first, then the records, then the edges.
template <class T>
EtpParamSel<T>::~EtpParamSel() = default;

template <class T>
void EtpParamSel<T>::AllocEtpMem(int edges, int intrs, int values) {
    if (edges > 0) m_edges.ReAllocMem(edges);
    if (intrs > 0) m_intrs.ReAllocMem(intrs);
    if (values > 0) m_values.ReAllocMem(values);
}

template <class T>
void EtpParamSel<T>::AllocEtp(DynamicArray<SurfEtp> const& edges, DArIntrDAr<T> const& params) {
    // A caller may pass this object's own edges, which then stay in place.
    if (&edges != &m_edges) m_edges = edges;
    int const n = params.m_intervals.Length();
    m_intrs.Reset();
    m_intrs.ReAllocMem(n);
    for (int j = 0; j < n; ++j) {
        Interval const& iv = params.m_intervals[j];
        // Record j names edge j, so the intervals must be in the same order as the edges.
        m_intrs.Add(IntrEtpI{j, -1, iv.start, iv.count}, n);
    }
    m_values = params.m_values;
}

template <class T>
bool EtpParamSel<T>::AllocEtp(Nurbs<T> const& model, DynamicArray<SurfEtp> const& edges, T value) {
    // All edges are checked before anything changes, so a false result leaves the selection as it
    // was, and the loop below can use the elements unchecked.
    for (int j = 0; j < edges.Length(); ++j)
        if (!IsModelEdge(model, edges[j])) return false;
    if (&edges != &m_edges) m_edges = edges;
    int const n = m_edges.Length();
    m_intrs.ReAllocMem(m_intrs.Length() + n);
    int sum = 0;
    for (int j = 0; j < n; ++j) {
        SurfEtp const& e = m_edges[j];
        // One value per control point along the edge: edges with 4 and 2 points get the ranges (0,
        // 4) and (4, 2).
        int const c = model.m_elems[e.m_elem]->EdgPntTpCount(e);
        m_intrs.Add(IntrEtpI{j, -1, sum, c}, n);
        sum += c;
    }
    m_values.ReAllocMem(m_values.Length() + sum);
    for (int k = 0; k < sum; ++k) m_values.Add(value, sum);
    return true;
}

template <class T>
int EtpParamSel<T>::AddEtp(EtpParamSel const& src, int i) {
    // Edge i and record i are read as a pair, the layout AllocEtp writes; the edge number inside
    // the source record isn't looked at.
    if (i < 0 || i >= src.m_edges.Length() || i >= src.m_intrs.Length()) return -1;
    IntrEtpI const r = src.m_intrs[i];
    // The last check before the first write, so a result of -1 means nothing was added.
    if (!IsRangeInside(r, src.m_values.Length())) return -1;
    int const e = m_edges.Add(src.m_edges[i], src.m_edges.Length());
    // The copied values go to the end, so the range has to be moved: with 6 values here, a source
    // range (4, 2) becomes (6, 2).
    int const v = m_values.Length();
    m_intrs.Add(IntrEtpI{e, -1, v, r.m_count}, src.m_intrs.Length());
    m_values.ReAllocMem(v + r.m_count);
    for (int k = 0; k < r.m_count; ++k) m_values.Add(src.m_values[r.m_start + k], r.m_count);
    return e;
}

template <class T>
bool EtpParamSel<T>::IsValid() const {
    int const n = m_edges.Length();
    // Edges without a record, records that share values and an entirely empty selection all pass.
    for (int j = 0; j < m_intrs.Length(); ++j) {
        IntrEtpI const& r = m_intrs[j];
        if (r.m_edge < 0 || r.m_edge >= n || !IsRangeInside(r, m_values.Length())) return false;
    }
    return true;
}

template <class T>
void EtpParamSel<T>::Copy(Cell const& other) {
    auto const* src = dynamic_cast<EtpParamSel const*>(&other);
    // A cell of another type, the other real type included, changes nothing; no values are
    // converted.
    if (!src || src == this) return;
    m_edges = src->m_edges;
    m_intrs = src->m_intrs;
    m_values = src->m_values;
}

template <class T>
SSlave<Cell> EtpParamSel<T>::Processing(Cell const& /*message*/) {
    return SSlave<Cell>();
}

template <class T>
bool EtpParamSel<T>::Import(MemBlockR& reader, double version) {
    // Data written by a newer version is refused before anything is read.
    if (version > c_data_ver) return false;
    // The arrays must be read in the order in which Export writes them: edges, records, values.
    if (!m_edges.Import(reader, version) || !m_intrs.Import(reader, version) ||
        !m_values.Import(reader, version))
        return false;
    // Every reader uses each record's edge and value range as they stand: a record that names
    // something not there makes the whole selection unusable.
    if (IsValid()) return true;
    // Without records nothing can point outside the arrays any more; the edges and values read so
    // far stay.
    m_intrs.Reset();
    return false;
}

template <class T>
bool EtpParamSel<T>::Export(MemBlockW& writer) const {
    return m_edges.Export(writer) && m_intrs.Export(writer) && m_values.Export(writer);
}

template <class T>
RoadEtpParamSel<T>::~RoadEtpParamSel() = default;

template <class T>
void RoadEtpParamSel<T>::Copy(Cell const& other) {
    // The inner selection does the copying, so its rules for self-copies hold here too.
    if (auto const* src = dynamic_cast<RoadEtpParamSel const*>(&other)) m_sel.Copy(src->m_sel);
}

template <class T>
SSlave<Cell> RoadEtpParamSel<T>::Processing(Cell const& /*message*/) {
    return SSlave<Cell>();
}

void RegisterEtpParamSelCells() {
    RegisterCellClass<EtpParamSel<double>>();
    RegisterCellClass<EtpParamSel<float>>();
    RegisterCellClass<RoadEtpParamSel<double>>();
    RegisterCellClass<RoadEtpParamSel<float>>();
}

template class EtpParamSel<double>;
template class EtpParamSel<float>;
template class RoadEtpParamSel<double>;
template class RoadEtpParamSel<float>;
