#pragma once

// Whether a set of faces is closed, the test that AreaVolume and the Volume tool share: every
// edge of the faces' boundaries has a second face. A face's boundary is what MeasureEachEdge
// gives; an edge given by exactly one face is open, one given by two faces or more is not.
//
// The faces are read in one sweep, their edges paired off as they come (MeasureSeam); when
// their order leaves too many edges waiting, every edge is gathered instead (MeasureEdgeList).
// Both give the same answer.

#include "base/LargeBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The edge between points a and b whichever way it is walked.
inline std::uint64_t MeasureEdgeKey(int a, int b) {
    return (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) |
           std::uint64_t(std::uint32_t(std::max(a, b)));
}

// Calls f(a, b) for every edge of the boundary of the face's point list idx[0..n), from its
// last point back to its first. An edge from a point back to itself is none, and so is an edge
// the face walks out and back (the bridge of a face with a hole to its outline, a slit): a face
// walks its own seams an even number of times, and they bound nothing. An edge walked an odd
// number of times is one edge of the boundary, given at its first walk.
template <class F>
void MeasureEachEdge(int const* idx, int n, F&& f) {
    // Most faces have a few corners: each edge is compared with the others in place.
    constexpr int c_small = 16;
    if (n <= c_small) {
        // A face that names no point twice walks each of its edges once.
        bool distinct = true;
        for (int k = 1; k < n && distinct; ++k)
            for (int j = 0; j < k; ++j) distinct = distinct && idx[j] != idx[k];
        if (distinct) {
            for (int k = 0, a = idx[n - 1]; k < n; a = idx[k++]) f(a, idx[k]);
            return;
        }
        std::uint64_t keys[c_small];
        int a = idx[n - 1];
        for (int k = 0; k < n; ++k) {
            keys[k] = a != idx[k] ? MeasureEdgeKey(a, idx[k]) : ~std::uint64_t(0);
            a = idx[k];
        }
        a = idx[n - 1];
        for (int k = 0; k < n; ++k) {
            int const b = idx[k];
            if (a != b) {
                // Given at its first walk, when it is walked an odd number of times.
                bool first = true;
                for (int j = 0; j < k && first; ++j) first = keys[j] != keys[k];
                if (first) {
                    int walks = 1;
                    for (int j = k + 1; j < n; ++j) walks += keys[j] == keys[k];
                    if (walks % 2 == 1) f(a, b);
                }
            }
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

// What a second sweep over the faces knows of their closedness before a face.
enum class MeasureSeamVerdict { Open, Closed, Unknown };

// The seam of the faces read so far: the edges that only one face has used yet, each with that
// face. An edge leaves when a second face uses it, so that over faces in a coherent order (the
// rows of a grid, the strips of a revolved surface) few edges wait at a time. The waiting edges
// are kept by their lower point, whose own record holds its first two in place, so that an edge
// is found with one look at its point and no hashing or probing; a point that is the lower one
// of more waiting edges (the corner of a box, an edge of three faces) keeps the rest in a short
// list, whose nodes are reused as edges leave. At most limit edges wait: Use reports when one
// more would have to, and the seam is then to be given up.
class MeasureSeam {
public:
    // Points 0 to np - 1.
    MeasureSeam(int np, std::size_t limit)
        : m_slots(std::size_t(std::max(np, 0))), m_faces(2 * std::size_t(std::max(np, 0))),
          m_limit(limit) {}

    // Face uses the edge between points a and b (a != b, both in range): the edge enters with
    // the face, or leaves when it waits with another face. False, and nothing changed, when it
    // would be one edge more than the limit.
    bool Use(int a, int b, int face) {
        int const lo = std::min(a, b);
        int const key = std::max(a, b) + 1;
        Slot& s = m_slots[std::size_t(lo)];
        int* faces = &m_faces[2 * std::size_t(lo)];
        if (s.first == key) {
            if (faces[0] != face) {
                s.first = 0;
                --m_count;
            }
            return true;
        }
        if (s.second == key) {
            if (faces[1] != face) {
                s.second = 0;
                --m_count;
            }
            return true;
        }
        if (s.second < 0) return UseListed(s, key, face);
        if (m_count == m_limit) return false;
        ++m_count;
        if (s.first == 0) {
            s.first = key;
            faces[0] = face;
        } else if (s.second == 0) {
            s.second = key;
            faces[1] = face;
        } else
            StartList(s, key, face);
        return true;
    }

    bool Empty() const { return m_count == 0; }

    // After the first sweep, before the second. An edge left over waits with the last face that
    // entered it, and every face after that one to use it was that face: had another come, the
    // edge would have left. So only the faces before its own can give it a second face (it had
    // one when a third face entered it again, on an edge of three faces or more), and once the
    // second sweep has passed its own face, an edge still unconfirmed has none: it is open.
    // From here on a waiting edge's face is its index among those left over.
    void BeginConfirm() {
        m_left.clear();
        auto leave = [this](int& face) {
            m_left.push_back({face, false});
            face = int(m_left.size()) - 1;
        };
        for (std::size_t p = 0; p < m_slots.size(); ++p) {
            Slot const& s = m_slots[p];
            if (s.first > 0) leave(m_faces[2 * p]);
            if (s.second > 0) leave(m_faces[2 * p + 1]);
            for (int i = s.second < 0 ? -1 - s.second : -1; i >= 0;
                 i = m_nodes[std::size_t(i)].next)
                leave(m_nodes[std::size_t(i)].face);
        }
        m_order.resize(m_left.size());
        for (std::size_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
        std::sort(m_order.begin(), m_order.end(), [this](std::size_t x, std::size_t y) {
            return m_left[x].face != m_left[y].face ? m_left[x].face < m_left[y].face : x < y;
        });
        m_next = 0;
        m_unconfirmed = m_left.size();
    }
    // Face uses the edge between a and b in the second sweep: an edge left over that another
    // face than its own uses is confirmed.
    void Confirm(int a, int b, int face) {
        int const lo = std::min(a, b);
        int const key = std::max(a, b) + 1;
        Slot const& s = m_slots[std::size_t(lo)];
        int const* faces = &m_faces[2 * std::size_t(lo)];
        int left = -1;
        if (s.first == key)
            left = faces[0];
        else if (s.second == key)
            left = faces[1];
        else
            for (int i = s.second < 0 ? -1 - s.second : -1; i >= 0 && left < 0;
                 i = m_nodes[std::size_t(i)].next)
                if (m_nodes[std::size_t(i)].key == key) left = m_nodes[std::size_t(i)].face;
        if (left < 0) return;
        Left& l = m_left[std::size_t(left)];
        if (l.face != face && !l.second) {
            l.second = true;
            --m_unconfirmed;
        }
    }
    // The verdict once the second sweep has passed the faces before face e.
    MeasureSeamVerdict VerdictBefore(int e) {
        if (m_unconfirmed == 0) return MeasureSeamVerdict::Closed;
        for (; m_next < m_order.size() && m_left[m_order[m_next]].face <= e; ++m_next)
            if (!m_left[m_order[m_next]].second) return MeasureSeamVerdict::Open;
        return MeasureSeamVerdict::Unknown;
    }

private:
    // A point's first two waiting edges, each as its higher point + 1 (0: none); second < 0
    // instead names the point's list, -1 - its first node, which holds every edge but the first.
    struct Slot {
        int first = 0;
        int second = 0;
    };
    struct Node {
        int key = 0;   // the edge's higher point + 1
        int face = -1; // the face it waits with
        int next = -1; // the next node of the list, or of the free nodes
    };
    struct Left {
        int face;    // the face the edge was left waiting with
        bool second; // confirmed in the second sweep
    };

    int NewNode(int key, int face, int next) {
        int i = m_free;
        if (i >= 0)
            m_free = m_nodes[std::size_t(i)].next;
        else {
            i = int(m_nodes.size());
            m_nodes.emplace_back();
        }
        m_nodes[std::size_t(i)] = {key, face, next};
        return i;
    }

    // A third edge at a point: the second goes into the point's new list first.
    [[gnu::noinline]] void StartList(Slot& s, int key, int face) {
        int const second = NewNode(s.second, m_faces[2 * std::size_t(&s - m_slots.data()) + 1], -1);
        s.second = -1 - NewNode(key, face, second);
    }

    // Use for an edge that is not in its point's record, whose list is s.second: out of line,
    // since few points have one.
    [[gnu::noinline]] bool UseListed(Slot& s, int key, int face) {
        int* link = nullptr;
        for (int i = -1 - s.second; i >= 0; link = &m_nodes[std::size_t(i)].next, i = *link) {
            Node& node = m_nodes[std::size_t(i)];
            if (node.key != key) continue;
            if (node.face != face) {
                if (link)
                    *link = node.next;
                else
                    s.second = node.next >= 0 ? -1 - node.next : 0;
                node.next = m_free;
                m_free = i;
                --m_count;
            }
            return true;
        }
        if (m_count == m_limit) return false;
        ++m_count;
        if (s.first == 0) {
            s.first = key;
            m_faces[2 * std::size_t(&s - m_slots.data())] = face;
        } else
            s.second = -1 - NewNode(key, face, -1 - s.second);
        return true;
    }

    // Per point: its first waiting edges, and their faces (not cleared: read only where an
    // edge is); in large pages, which a large mesh fills with few faults.
    std::vector<Slot, LargeBufferAllocator<Slot>> m_slots;
    std::vector<int, LargeBufferAllocator<int>> m_faces;
    std::vector<Node> m_nodes; // the points' lists
    int m_free = -1;
    std::size_t m_limit;
    std::size_t m_count = 0;
    std::vector<Left> m_left;         // the edges left over, after BeginConfirm
    std::vector<std::size_t> m_order; // m_left by face
    std::size_t m_next = 0;           // the first of m_order not yet passed
    std::size_t m_unconfirmed = 0;
};

// Every edge of the faces by its lower point, for faces whose seam outgrew its limit (faces in
// no coherent order, or faces that share few edges): one list, gathered by a counting sort.
class MeasureEdgeList {
public:
    MeasureEdgeList(int np, int count) {
        m_from.assign(std::size_t(std::max(np, 0)) + 1, 0);
        // Room for the edges of quads at once (most meshes; a larger face makes it grow).
        m_edges.reserve(4 * std::size_t(std::max(count, 0)));
    }

    // Face e uses the edge between points a and b (a != b, both in range).
    void Add(int a, int b, int e) {
        int const lo = std::min(a, b);
        m_edges.push_back({lo, std::max(a, b), e});
        ++m_from[std::size_t(lo) + 1];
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

// The most edges a seam keeps waiting by default: every limit gives the same answer, and one
// this size keeps its nodes in the cache.
inline constexpr int c_measureSeamLimit = 1 << 16;

// Whether faces 0 to count - 1 over points 0 to np - 1 are closed. face(e, first, f) calls
// f(a, b) for every edge of face e's boundary (a != b, both in range; see MeasureEachEdge), and
// none for an index that is no face; it is called once for each face in order with first true
// (the caller's one pass over its faces), then again for some with first false. seamLimit
// is the most edges kept waiting for their second face: when the faces' order leaves more, they
// are tested with every edge gathered.
template <class Face>
bool MeasureClosedFaces(int count, int np, int seamLimit, Face&& face) {
    MeasureSeam seam(np, std::size_t(std::max(seamLimit, 0)));
    bool fits = true;
    int e = 0;
    for (; e < count && fits; ++e)
        face(e, true, [&](int a, int b) { fits = fits && seam.Use(a, b, e); });
    if (fits) {
        if (seam.Empty()) return true;
        // A second sweep that stops as soon as it knows.
        seam.BeginConfirm();
        for (int f = 0; f < count; ++f) {
            MeasureSeamVerdict const verdict = seam.VerdictBefore(f);
            if (verdict != MeasureSeamVerdict::Unknown)
                return verdict == MeasureSeamVerdict::Closed;
            face(f, false, [&seam, f](int a, int b) { seam.Confirm(a, b, f); });
        }
        return seam.VerdictBefore(count) == MeasureSeamVerdict::Closed;
    }
    // The seam outgrew its limit: the faces read so far give their edges again, and the rest
    // are read with every edge gathered.
    MeasureEdgeList edges(np, count);
    for (int f = 0; f < e; ++f) face(f, false, [&edges, f](int a, int b) { edges.Add(a, b, f); });
    for (; e < count; ++e) face(e, true, [&edges, e](int a, int b) { edges.Add(a, b, e); });
    return edges.Closed(np);
}
