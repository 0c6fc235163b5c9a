// The stored records of the three segment kinds. A record carries only the links of the
// control points to the owner's point store (stored index and UV range), the NURBS weights and
// the knot vector; positions, box, closed flag, id and flags are derived again by the owner
// (RefreshP, RefreshBox, RefreshClosed) after a successful import. Values are raw and in the
// machine's byte order; a real is a T (8 bytes for double, 4 for float).
//
// A reader never trusts a count: a reference count that is negative, that asks for more
// entries than the bytes left could hold, or that does not fit the knot vector read after it
// makes the import fail, so that a damaged record can neither exhaust memory nor hand the
// evaluators a knot vector that reads past the control array.

#include "base/Interval.h"
#include "base/MemBlock.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <cstdio>
#include <string>

namespace {

bool WriteInt(MemBlockW& w, int v) {
    return w.WriteNextRaw(&v, sizeof(v));
}

// The bytes of one reference entry: index and UV range, and a weight for the NURBS kind.
constexpr unsigned long long c_entryBytes = sizeof(int) + sizeof(Interval);
template <class T>
constexpr unsigned long long c_entryBytesPw = sizeof(int) + sizeof(T) + sizeof(Interval);

// Reads the reference count and checks it against the bytes left.
bool ReadCount(MemBlockR& r, int& n, unsigned long long entryBytes) {
    if (!r.ReadNext(n)) return false;
    if (n < 0) return false;
    return static_cast<unsigned long long>(n) * entryBytes <= r.BytesLeft();
}

// Whether n references fit a knot vector: none with no knots, K - p - 1 of them, or the
// K - 2p - 1 of a singular segment over a periodic vector.
template <class T>
bool FitsKnot(int n, BKnot<T> const& k) {
    int const K = k.Count();
    int const p = k.Degree();
    if (K == 0) return n == 0;
    if (p < 0) return false;
    if (n == K - p - 1) return true;
    return k[0] != k[p] && n == K - 2 * p - 1;
}

void Append(std::string& s, char const* fmt, double a, double b = 0.0) {
    char buf[96];
    int const len = std::snprintf(buf, sizeof(buf), fmt, a, b);
    if (len > 0) s.append(buf, static_cast<size_t>(len) < sizeof(buf) ? len : sizeof(buf) - 1);
}

// The debug description of a curved segment: point count, each stored index (and weight when
// it is not 1), then the knots. Composed for a debugger to look at; nothing is printed.
template <class T, class S>
std::string Describe(S const& seg, char const* label) {
    std::string s = label != nullptr ? label : "";
    Append(s, " points %g\n", static_cast<double>(seg.Count()));
    for (int i = 0; i < seg.Count(); ++i) {
        double const w = static_cast<double>(seg.Weight(i));
        if (w != 1.0)
            Append(s, "  %g w %g\n", static_cast<double>(seg.Pnt(i)), w);
        else
            Append(s, "  %g\n", static_cast<double>(seg.Pnt(i)));
    }
    BKnot<T> const* k = seg.Knot();
    Append(s, " degree %g knots %g\n", static_cast<double>(k->Degree()),
           static_cast<double>(k->Count()));
    for (int i = 0; i < k->Count(); ++i) Append(s, "  %g\n", static_cast<double>((*k)[i]));
    k->Log(label, nullptr);
    return s;
}

} // namespace

// ---- Line --------------------------------------------------------------------------------------

template <class T>
bool LineSegment<T>::Export(MemBlockW& writer) const {
    return WriteInt(writer, m_a.m_pnt) && m_a.m_uv.Export(writer) && WriteInt(writer, m_b.m_pnt) &&
           m_b.m_uv.Export(writer);
}

template <class T>
bool LineSegment<T>::Import(MemBlockR& reader, double version) {
    int ia = -1;
    int ib = -1;
    Interval ua;
    Interval ub;
    if (!reader.ReadNext(ia) || !ua.Import(reader, version) || !reader.ReadNext(ib) ||
        !ub.Import(reader, version))
        return false;
    m_a.m_refresh = -1;
    m_a.m_pnt = ia;
    m_a.m_uv = ua;
    m_b.m_refresh = -1;
    m_b.m_pnt = ib;
    m_b.m_uv = ub;
    return true;
}

// ---- B-spline ----------------------------------------------------------------------------------

template <class T>
bool BSplineSegment<T>::Export(MemBlockW& writer) const {
    if (!WriteInt(writer, Count())) return false;
    for (int i = 0; i < Count(); ++i)
        if (!WriteInt(writer, m_cp[i].m_pnt) || !m_cp[i].m_uv.Export(writer)) return false;
    return m_knot.Export(writer);
}

template <class T>
bool BSplineSegment<T>::Import(MemBlockR& reader, double version) {
    int n = 0;
    if (!ReadCount(reader, n, c_entryBytes)) return false;
    m_cp.Reset();
    m_cp.ReAlloc(n);
    for (int i = 0; i < n; ++i) {
        int idx = -1;
        Interval uv;
        if (!reader.ReadNext(idx) || !uv.Import(reader, version)) return false;
        m_cp[i].m_refresh = -1;
        m_cp[i].m_pnt = idx;
        m_cp[i].m_uv = uv;
    }
    if (!m_knot.Import(reader, version)) return false;
    return FitsKnot(n, m_knot);
}

template <class T>
void BSplineSegment<T>::Log(char const* label, int /*n*/) const {
    std::string const text = Describe<T>(*this, label);
    (void)text;
}

// ---- NURBS -------------------------------------------------------------------------------------

template <class T>
bool NurbsSegment<T>::Export(MemBlockW& writer) const {
    if (!WriteInt(writer, Count())) return false;
    for (int i = 0; i < Count(); ++i) {
        T const w = m_cp[i].Weight();
        if (!WriteInt(writer, m_cp[i].m_pnt) || !writer.WriteNextRaw(&w, sizeof(w)) ||
            !m_cp[i].m_uv.Export(writer))
            return false;
    }
    return m_knot.Export(writer);
}

template <class T>
bool NurbsSegment<T>::Import(MemBlockR& reader, double version) {
    int n = 0;
    if (!ReadCount(reader, n, c_entryBytesPw<T>)) return false;
    m_cp.Reset();
    m_cp.ReAlloc(n);
    for (int i = 0; i < n; ++i) {
        int idx = -1;
        T w = T(1);
        Interval uv;
        if (!reader.ReadNext(idx) || !reader.ReadNext(w) || !uv.Import(reader, version))
            return false;
        m_cp[i].m_refresh = -1;
        m_cp[i].m_pnt = idx;
        m_cp[i].m_uv = uv;
        // The position is loaded by the owner's refresh, which multiplies it by this weight.
        m_cp[i].m_pw = Vec4<T>(T(0), T(0), T(0), w);
    }
    if (!m_knot.Import(reader, version)) return false;
    return FitsKnot(n, m_knot);
}

template <class T>
void NurbsSegment<T>::Log(char const* label, int /*n*/) const {
    std::string const text = Describe<T>(*this, label);
    (void)text;
}

#define VEMRO_SEG_RECORD(T)                                                                        \
    template bool LineSegment<T>::Export(MemBlockW&) const;                                        \
    template bool LineSegment<T>::Import(MemBlockR&, double);                                      \
    template bool BSplineSegment<T>::Export(MemBlockW&) const;                                     \
    template bool BSplineSegment<T>::Import(MemBlockR&, double);                                   \
    template void BSplineSegment<T>::Log(char const*, int) const;                                  \
    template bool NurbsSegment<T>::Export(MemBlockW&) const;                                       \
    template bool NurbsSegment<T>::Import(MemBlockR&, double);                                     \
    template void NurbsSegment<T>::Log(char const*, int) const;

VEMRO_SEG_RECORD(double)
VEMRO_SEG_RECORD(float)
