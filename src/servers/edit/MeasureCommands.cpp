#include "servers/edit/MeasureCommands.h"

#include "base/StaticArray.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "host/LwElements.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "servers/edit/EditCmdKit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using V3 = Vec3<double>;

// The area and the signed prism volume down to z = 0 of the triangle p0, p1, p2.
void MeasureTriangle(MeasureAreaVolume& m, V3 const& p0, V3 const& p1, V3 const& p2) {
    m.area += (p2 - p1).Cross(p0 - p1).Length() / 2;
    m.volume +=
        (p0.x * p1.y - p0.y * p1.x + p1.x * p2.y - p1.y * p2.x + p2.x * p0.y - p2.y * p0.x) *
        (p0.z + p1.z + p2.z) / 6;
}

// A warped face's split, kept from face to face so that no face allocates.
struct MeasureScratch {
    Points<double> pts;
    std::vector<int> own;
    DynamicArray<Vec3<int>> tri;
    DynamicArray<Vec3<int>> pos;
};

// A face that is not flat: split into triangles as the mesh model splits it, each measured.
// A face that cannot be split is not measured (it has no triangles).
void MeasureWarpedFace(MeasureAreaVolume& m, MeasureScratch& w, VectorArray<V3, double> const& in,
                       DynamicArray<int> const& idx) {
    int const n = idx.Length();
    w.pts.m_pnts.Reset();
    w.pts.m_topo.Reset();
    w.pts.m_uvs.Reset();
    w.own.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        w.pts.AddPoint(in[idx[k]], n);
        w.own[std::size_t(k)] = k;
    }
    Pol pol(w.pts, w.own.data(), n);
    w.tri.Reset();
    w.pos.Reset();
    if (!pol.CalcTriple(w.tri, &w.pos)) return;
    for (int t = 0; t < w.tri.Length(); ++t)
        MeasureTriangle(m, w.pts.m_pnts[w.tri[t].x].m_pos, w.pts.m_pnts[w.tri[t].y].m_pos,
                        w.pts.m_pnts[w.tri[t].z].m_pos);
}

// One face: a flat face's triangles, whichever split is taken, add up to its Newell area and to
// the integral of its height over its ground projection, which the fan from its first corner
// gives exactly; so a flat face is measured in one pass over its corners, and only a warped one
// is split.
void MeasureFace(MeasureAreaVolume& m, MeasureScratch& w, VectorArray<V3, double> const& in,
                 DynamicArray<int> const& idx) {
    int const n = idx.Length();
    V3 const& p0 = in[idx[0]];
    if (n == 3) {
        MeasureTriangle(m, p0, in[idx[1]], in[idx[2]]);
        return;
    }
    V3 normal(0, 0, 0);
    double volume = 0;
    double size = 0;
    for (int k = 1; k + 1 < n; ++k) {
        V3 const& a = in[idx[k]];
        V3 const& b = in[idx[k + 1]];
        normal = normal + (a - p0).Cross(b - p0);
        volume += (p0.x * a.y - p0.y * a.x + a.x * b.y - a.y * b.x + b.x * p0.y - b.y * p0.x) *
                  (p0.z + a.z + b.z) / 6;
        size = std::max(size, (a - p0).LengthSq());
    }
    size = std::sqrt(size);
    double const twice = normal.Length();
    bool flat = twice > 0;
    if (flat) {
        V3 const u = normal * (1.0 / twice);
        double const tol = 1e-10 * (1 + size);
        for (int k = 1; k < n && flat; ++k) flat = std::fabs(u.Dot(in[idx[k]] - p0)) <= tol;
    }
    if (!flat) {
        MeasureWarpedFace(m, w, in, idx);
        return;
    }
    m.area += twice / 2;
    m.volume += volume;
}

// The edge between points a and b whichever way it is walked.
std::uint64_t MeasureEdgeKey(int a, int b) {
    return (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) |
           std::uint64_t(std::uint32_t(std::max(a, b)));
}

// Calls f(a, b) for every edge of the boundary of the face's point list idx, from its last
// point back to its first. An edge from a point back to itself is none, and so is an edge the
// face walks out and back (the bridge of a face with a hole to its outline, a slit): a face
// walks its own seams an even number of times, and they bound nothing. An edge walked an odd
// number of times is one edge of the boundary, given at its first walk.
template <class F>
void MeasureEachEdge(DynamicArray<int> const& idx, F&& f) {
    int const n = idx.Length();
    // Most faces have a few corners: each edge is compared with the others in place.
    constexpr int c_small = 16;
    if (n <= c_small) {
        std::uint64_t keys[c_small];
        int a = idx[n - 1];
        for (int k = 0; k < n; ++k) {
            keys[k] = a != idx[k] ? MeasureEdgeKey(a, idx[k]) : ~std::uint64_t(0);
            a = idx[k];
        }
        a = idx[n - 1];
        for (int k = 0; k < n; ++k) {
            int const b = idx[k];
            int firstWalk = -1, walks = 0;
            for (int j = 0; j < n && a != b; ++j)
                if (keys[j] == keys[k]) {
                    if (firstWalk < 0) firstWalk = j;
                    ++walks;
                }
            bool const first = firstWalk == k;
            if (first && walks % 2 == 1) f(a, b);
            a = b;
        }
        return;
    }
    // A large face: its edges sorted by key, the walks of each counted.
    static thread_local std::vector<std::pair<std::uint64_t, int>> edges;
    edges.clear();
    int a = idx[n - 1];
    for (int k = 0; k < n; ++k) {
        if (a != idx[k]) edges.push_back({MeasureEdgeKey(a, idx[k]), k});
        a = idx[k];
    }
    std::sort(edges.begin(), edges.end());
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i;
        while (j < edges.size() && edges[j].first == edges[i].first) ++j;
        if ((j - i) % 2 == 1) {
            int const k = edges[i].second;
            f(idx[(k + n - 1) % n], idx[k]);
        }
        i = j;
    }
}

// The point list of element e when it is a face the measure takes: at least three points, all
// held by the mesh (a face naming a point the mesh does not hold is not measured); else null.
DynamicArray<int> const* MeasuredFace(Elements& mesh, int e, int np) {
    DynamicArray<int> const* idx = mesh.m_elemPnts[e];
    if (idx == nullptr || idx->Length() < 3 || !mesh.IsFace(e)) return nullptr;
    for (int k = 0; k < idx->Length(); ++k)
        if (static_cast<unsigned>((*idx)[k]) >= static_cast<unsigned>(np)) return nullptr;
    return idx;
}

// What a second sweep over the faces knows of their closedness before a face.
enum class MeasureSeamVerdict { Open, Closed, Unknown };

// The seam of the faces read so far: the edges that only one face has used yet, each with that
// face. An edge leaves when a second face uses it, so that over faces in a coherent order (the
// rows of a grid, the strips of a revolved surface) the table holds only the edges between the
// faces read and those to come, and stays in the cache, where a list of every edge of a large
// mesh would not. Open addressing with linear probing over one block; an entry leaves by moving
// the later entries of its run back, so there are no deletion marks. At most limit edges wait:
// Use reports when one more would have to, and the table is then to be given up.
class MeasureOpenEdges {
public:
    explicit MeasureOpenEdges(std::size_t limit) : m_limit(limit) {
        m_slots.assign(c_firstSlots, Slot{});
    }

    // Face uses the edge between points a and b (a != b, both not negative): the edge enters
    // with the face, or leaves when it waits with another face. False, and nothing changed,
    // when it would be one edge more than the limit.
    bool Use(int a, int b, int face) {
        std::uint64_t const key = Key(a, b);
        std::size_t s = Home(key);
        for (;; s = (s + 1) & Mask()) {
            Slot const& slot = m_slots[s];
            if (slot.key == key) {
                if (slot.face != face) Erase(s);
                return true;
            }
            if (slot.key == c_empty) break;
        }
        if (m_count == m_limit) return false;
        if (2 * (m_count + 1) > m_slots.size()) {
            Grow();
            s = FreeSlot(key);
        }
        m_slots[s] = {key, face, false};
        ++m_count;
        return true;
    }

    bool Empty() const { return m_count == 0; }

    // After the first sweep, before the second. An edge left over waits with the last face that
    // entered it, and every face after that one to use it was that face: had another come, the
    // edge would have left. So only the faces before its own can give it a second face (it had
    // one when a third face entered it again, on an edge of three faces or more), and once the
    // second sweep has passed its own face, an edge still unconfirmed has none: it is open.
    void BeginConfirm() {
        m_left.clear();
        for (std::size_t s = 0; s < m_slots.size(); ++s) {
            if (m_slots[s].key == c_empty) continue;
            m_slots[s].second = false;
            m_left.push_back({m_slots[s].face, s});
        }
        std::sort(m_left.begin(), m_left.end());
        m_next = 0;
        m_unconfirmed = m_left.size();
    }
    // Face uses the edge between a and b in the second sweep: an edge left over that another
    // face than its own uses is confirmed.
    void Confirm(int a, int b, int face) {
        std::uint64_t const key = Key(a, b);
        for (std::size_t s = Home(key); m_slots[s].key != c_empty; s = (s + 1) & Mask()) {
            Slot& slot = m_slots[s];
            if (slot.key != key) continue;
            if (slot.face != face && !slot.second) {
                slot.second = true;
                --m_unconfirmed;
            }
            return;
        }
    }
    // The verdict once the second sweep has passed the faces before face e.
    MeasureSeamVerdict VerdictBefore(int e) {
        if (m_unconfirmed == 0) return MeasureSeamVerdict::Closed;
        for (; m_next < m_left.size() && m_left[m_next].first <= e; ++m_next)
            if (!m_slots[m_left[m_next].second].second) return MeasureSeamVerdict::Open;
        return MeasureSeamVerdict::Unknown;
    }

private:
    static constexpr std::uint64_t c_empty = ~std::uint64_t(0);
    static constexpr std::size_t c_firstSlots = 1024; // a power of two
    struct Slot {
        std::uint64_t key = c_empty;
        int face = -1;
        bool second = false; // confirmed in the second sweep
    };

    // The edge as its lower and its higher point; never c_empty, as a point index is below
    // 2^31.
    static std::uint64_t Key(int a, int b) { return MeasureEdgeKey(a, b); }
    std::size_t Mask() const { return m_slots.size() - 1; }
    std::size_t Home(std::uint64_t key) const {
        // Fibonacci hashing: the high bits of the product spread neighbouring point indexes.
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    // The first empty slot from the home of a key that is not in the table.
    std::size_t FreeSlot(std::uint64_t key) const {
        std::size_t s = Home(key);
        while (m_slots[s].key != c_empty) s = (s + 1) & Mask();
        return s;
    }
    // Empties slot s: each later entry of the run whose home is not between the hole and
    // itself moves back into the hole, so that every entry stays reachable from its home.
    void Erase(std::size_t s) {
        for (std::size_t j = s;;) {
            j = (j + 1) & Mask();
            if (m_slots[j].key == c_empty) break;
            if (((j - Home(m_slots[j].key)) & Mask()) >= ((j - s) & Mask())) {
                m_slots[s] = m_slots[j];
                s = j;
            }
        }
        m_slots[s] = Slot{};
        --m_count;
    }
    void Grow() {
        std::vector<Slot> old(2 * m_slots.size());
        old.swap(m_slots);
        --m_shift;
        for (Slot const& slot : old)
            if (slot.key != c_empty) m_slots[FreeSlot(slot.key)] = slot;
    }

    std::size_t m_limit;
    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    int m_shift = 64 - 10;                           // 64 less log2 of c_firstSlots
    std::vector<std::pair<int, std::size_t>> m_left; // the edges left over: face, slot
    std::size_t m_next = 0;                          // the first of m_left not yet passed
    std::size_t m_unconfirmed = 0;
};

// Whether every edge of the faces has a second face, once their first sweep has left the seam
// in the table: closed when no edge is left over, else a second sweep (see BeginConfirm) that
// stops as soon as it knows.
bool MeasureSeamClosed(MeasureOpenEdges& seam, Elements& mesh, int np) {
    if (seam.Empty()) return true;
    seam.BeginConfirm();
    int const count = mesh.ElemCount();
    for (int e = 0; e < count; ++e) {
        MeasureSeamVerdict const verdict = seam.VerdictBefore(e);
        if (verdict != MeasureSeamVerdict::Unknown) return verdict == MeasureSeamVerdict::Closed;
        DynamicArray<int> const* idx = MeasuredFace(mesh, e, np);
        if (idx == nullptr) continue;
        MeasureEachEdge(*idx, [&seam, e](int a, int b) { seam.Confirm(a, b, e); });
    }
    return seam.VerdictBefore(count) == MeasureSeamVerdict::Closed;
}

// Every edge of the faces by its lower point, for faces whose seam outgrew the table (faces in
// no coherent order, or faces that share few edges): one list, gathered by a counting sort.
class MeasureEdgeList {
public:
    MeasureEdgeList(int np, int count) {
        m_from.assign(std::size_t(std::max(np, 0)) + 1, 0);
        // Room for the edges of quads at once (most meshes; a larger face makes it grow).
        m_edges.reserve(4 * std::size_t(std::max(count, 0)));
    }

    // The edges of face e.
    void Add(DynamicArray<int> const& idx, int e) {
        MeasureEachEdge(idx, [this, e](int a, int b) {
            int const lo = std::min(a, b);
            m_edges.push_back({lo, std::max(a, b), e});
            ++m_from[std::size_t(lo) + 1];
        });
    }

    // Whether every edge is used by a second face; the edges of each point are compared within
    // its few.
    bool Closed(int np) {
        std::vector<int>& from = m_from;
        for (int p = 0; p < np; ++p) from[std::size_t(p) + 1] += from[std::size_t(p)];
        struct Other {
            int hi, face;
            bool operator<(Other const& o) const { return hi != o.hi ? hi < o.hi : face < o.face; }
        };
        std::vector<Other> byLo(m_edges.size());
        {
            std::vector<int> at(from.begin(), from.end() - 1);
            for (Edge const& e : m_edges)
                byLo[std::size_t(at[std::size_t(e.lo)]++)] = {e.hi, e.face};
        }
        for (int p = 0; p < np; ++p) {
            auto const b = byLo.begin() + from[std::size_t(p)];
            auto const e = byLo.begin() + from[std::size_t(p) + 1];
            // A point is the lower point of a few edges: an insertion sort is the quickest.
            for (auto i = b + 1; i < e; ++i)
                for (auto j = i; j > b && *j < *(j - 1); --j) std::swap(*j, *(j - 1));
            for (auto i = b; i != e;) {
                auto j = i;
                bool second = false;
                for (; j != e && j->hi == i->hi; ++j) second = second || j->face != i->face;
                if (!second) return false;
                i = j;
            }
        }
        return true;
    }

private:
    struct Edge {
        int lo, hi, face;
    };
    std::vector<Edge> m_edges;
    std::vector<int> m_from; // per point: how many edges it is the lower point of, then offsets
};

// A measurement is read to the last digit the user asks for, which the segments' length cache
// does not reach on curved segments: a straight segment is its chord, a curved one measured by
// quadrature of its speed; one that gives no finite length keeps its cached length.
double MeasureSegLength(BaseSegment<double>& seg) {
    if (seg.Count() == 2) {
        Vec3<double> a, b;
        seg.CalcPnt(a, seg.StartT());
        seg.CalcPnt(b, seg.EndT());
        return a.Dist(b);
    }
    double const length = SegArcLength(seg);
    if (!(length > 0) || !std::isfinite(length)) return seg.CalcLength();
    return length;
}

} // namespace

MeasureAreaVolume MeasureFaces(Elements& mesh, int seamLimit) {
    MeasureAreaVolume m;
    MeasureScratch w;
    MeasureOpenEdges seam(std::size_t(std::max(seamLimit, 0)));
    int const count = mesh.ElemCount();
    int const np = mesh.InPntCount();
    // One pass over the faces' corners: each face is measured and its edges paired off, while
    // the edges waiting for their second face fit the table.
    bool fits = true;
    int e = 0;
    for (; e < count && fits; ++e) {
        DynamicArray<int> const* idx = MeasuredFace(mesh, e, np);
        if (idx == nullptr) continue;
        MeasureFace(m, w, mesh.m_inPnts, *idx);
        MeasureEachEdge(*idx, [&](int a, int b) { fits = fits && seam.Use(a, b, e); });
    }
    if (fits) {
        m.closed = MeasureSeamClosed(seam, mesh, np);
        return m;
    }
    // The seam outgrew the table: the faces measured so far give their edges again, and the
    // rest are measured with every edge gathered.
    MeasureEdgeList edges(np, count);
    for (int f = 0; f < e; ++f)
        if (DynamicArray<int> const* idx = MeasuredFace(mesh, f, np)) edges.Add(*idx, f);
    for (; e < count; ++e) {
        DynamicArray<int> const* idx = MeasuredFace(mesh, e, np);
        if (idx == nullptr) continue;
        MeasureFace(m, w, mesh.m_inPnts, *idx);
        edges.Add(*idx, e);
    }
    m.closed = edges.Closed(np);
    return m;
}

double MeasureCurves(Elements& mesh) {
    Curs curs;
    curs.AllocCurs(mesh);
    double length = 0;
    for (int i = 0; i < curs.CurCount(); ++i) {
        Cur* c = curs.m_curs[i];
        if (c == nullptr) continue;
        c->ReAllocLength();
        for (int s = 0; s < c->SegCount(); ++s)
            if (BaseSegment<double>* seg = c->Seg()[s]) length += MeasureSegLength(*seg);
    }
    return length;
}

int Activate_w_AreaVolume(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (!EditCmdBegin(version, global)) return VH_ACTIVATE_WRONG_VERSION;
    EditCmdEdit edit(local);
    LwElements mesh;
    MeasureAreaVolume m;
    if (edit.Read(mesh, VH_TYPE_FACE)) m = MeasureFaces(mesh);
    DynamicString<char> area, volume;
    EditCmdPrintf(area, m.area, 2);
    if (m.closed)
        EditCmdPrintf(volume, m.volume, 3);
    else
        volume.SetString("Volume Error!");
    ServerInfoMessage(area.Str(), volume.Str());
    edit.Done();
    return VH_ACTIVATE_OK;
}

int Activate_w_Length(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (!EditCmdBegin(version, global)) return VH_ACTIVATE_WRONG_VERSION;
    EditCmdEdit edit(local);
    LwElements mesh;
    double const length = edit.Read(mesh, 0) ? MeasureCurves(mesh) : 0.0;
    DynamicString<char> text;
    EditCmdPrintf(text, length, 1);
    ServerInfoMessage(text.Str());
    edit.Done();
    return VH_ACTIVATE_OK;
}
