#include "ntools/edit/Pt0ParamSel.h"

#include <cstring>

#include "base/MemBlock.h"
#include "geom/elem/Nurbs.h"

static_assert(Pt0ParamSel<double>::c_rec_size == 40);
static_assert(Pt0ParamSel<float>::c_rec_size == 32);

namespace {

// The seven point-record fields in stored order.
void PtTopoFields(PntTopo const& t, int (&out)[7]) {
    int const f[7] = {t.m_elem, t.m_ih, t.m_edg, t.m_pt, t.m_u, t.m_v, t.m_pnt};
    std::memcpy(out, f, sizeof(f));
}

PntTopo PtTopoOfFields(int const (&f)[7]) {
    PntTopo t;
    t.m_elem = f[0];
    t.m_ih = f[1];
    t.m_edg = f[2];
    t.m_pt = f[3];
    t.m_u = f[4];
    t.m_v = f[5];
    t.m_pnt = f[6];
    return t;
}

} // namespace

template <class T>
Pt0ParamSel<T>::~Pt0ParamSel() = default;

template <class T>
int Pt0ParamSel<T>::CalcElemIhCnt() const {
    int const n = m_recs.Length();
    if (n == 0) return 0;
    int groups = 1;
    for (int i = 1; i < n; ++i) {
        PntTopo const& a = m_recs[i - 1].m_pt;
        PntTopo const& b = m_recs[i].m_pt;
        if (a.m_elem < b.m_elem || a.m_ih < b.m_ih) ++groups;
    }
    return groups;
}

template <class T>
bool Pt0ParamSel<T>::CalcElemIhIntr(Interval& out, int start) const {
    int const n = m_recs.Length();
    if (start < 0 || start >= n) return false;
    int count = 1;
    while (start + count < n) {
        PntTopo const& a = m_recs[start + count - 1].m_pt;
        PntTopo const& b = m_recs[start + count].m_pt;
        if (b.m_elem > a.m_elem || b.m_ih > a.m_ih) break;
        ++count;
    }
    out = Interval{start, count};
    return true;
}

template <class T>
bool Pt0ParamSel<T>::IsValid(Nurbs<T> const& model) const {
    for (int i = 0; i < m_recs.Length(); ++i) {
        PntTopo const& t = m_recs[i].m_pt;
        if (t.m_elem < 0 || t.m_elem >= model.m_elems.Length() || !model.m_elems[t.m_elem])
            return false;
        Element<T> const& e = *model.m_elems[t.m_elem];
        if (t.m_ih < 0 || t.m_ih >= e.IhCount() || t.m_edg < 0 || t.m_edg >= e.EdgCount(t.m_ih) ||
            t.m_pt != 0)
            return false;
    }
    return true;
}

template <class T>
void Pt0ParamSel<T>::Copy(Cell const& other) {
    auto const* src = dynamic_cast<Pt0ParamSel const*>(&other);
    if (!src || src == this) return;
    m_recs = src->m_recs;
}

template <class T>
bool Pt0ParamSel<T>::Import(MemBlockR& reader, double version) {
    m_recs.Reset();
    if (version > c_data_ver) return false;
    int n = 0;
    if (!reader.ReadNext(n) || n < 0) return false;
    // A count the remaining bytes cannot hold is refused before anything is reserved.
    if (static_cast<unsigned long long>(n) > reader.BytesLeft() / c_rec_size) return false;
    m_recs.ReAllocMem(n);
    for (int i = 0; i < n; ++i) {
        int f[7];
        unsigned char pad[4];
        T value;
        if (!reader.ReadNextRaw(f, sizeof(f)) || !reader.ReadNextRaw(pad, c_rec_pad) ||
            !reader.ReadNext(value)) {
            m_recs.Reset();
            return false;
        }
        PtParam<T> rec{PtTopoOfFields(f), value};
        if (rec.m_pt.m_elem < 0 || rec.m_pt.m_ih < 0 || rec.m_pt.m_edg < 0) {
            m_recs.Reset();
            return false;
        }
        m_recs.Add(rec, n);
    }
    return true;
}

template <class T>
bool Pt0ParamSel<T>::Export(MemBlockW& writer) const {
    int const n = m_recs.Length();
    if (!writer.WriteNextRaw(&n, sizeof(n))) return false;
    unsigned char const zeros[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        int f[7];
        PtTopoFields(m_recs[i].m_pt, f);
        T const value = m_recs[i].m_value;
        if (!writer.WriteNextRaw(f, sizeof(f)) || !writer.WriteNextRaw(zeros, c_rec_pad) ||
            !writer.WriteNextRaw(&value, sizeof(value)))
            return false;
    }
    return true;
}

void RegisterPt0ParamSelCells() {
    RegisterCellClass<Pt0ParamSel<double>>();
    RegisterCellClass<Pt0ParamSel<float>>();
}

template class Pt0ParamSel<double>;
template class Pt0ParamSel<float>;
