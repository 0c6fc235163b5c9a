#include "mesh/polys/PolCrack.h"

#include <algorithm>
#include <functional>
#include <vector>

// The spike passes work on a ring of links over the entries left after the repeats are gone:
// a pass finds its spikes on the ring as it stands, marks them and unlinks them at its end, so
// every pass sees the list that the one before left. Only an entry next to an unlinked one can
// become the centre of a new spike (elsewhere both neighbours stay the same), so a pass after
// the first looks only there, and the passes together cost n log n however many there are (a
// chain winding round the same few points can take a pass per few entries).

namespace {

// The number of live entries before an entry: its position in the list as it stands. A
// Fenwick tree (binary indexed tree) over the live flags, log n per query and removal.
class LivePositions {
public:
    explicit LivePositions(int n) : m_tree(std::size_t(n) + 1, 0) {
        // Every entry live: each node holds the count of the range it covers.
        for (int i = 1; i <= n; ++i) m_tree[std::size_t(i)] = i & -i;
    }
    void Remove(int i) {
        for (int k = i + 1; k < int(m_tree.size()); k += k & -k) --m_tree[std::size_t(k)];
    }
    int Before(int i) const {
        int s = 0;
        for (int k = i; k > 0; k -= k & -k) s += m_tree[std::size_t(k)];
        return s;
    }

private:
    std::vector<int> m_tree;
};

// Repeated indices, each compared with the entry that follows it cyclically; entries are
// dropped from the back, so the entry that follows keeps its value whether or not it was
// dropped. A list of one index throughout keeps its first entry. Returns the repairs; the
// dropped positions go to removed (descending: each was its position when dropped).
template <class I>
int DropRepeats(DynamicArray<int>* removed, DynamicArray<I>& polPnt, int step) {
    int const len = polPnt.Length();
    bool same = true;
    for (int i = 1; i < len && same; ++i) same = polPnt[i] == polPnt[0];
    int repairs = 0;
    int kept = 0;
    // Marked first (the comparisons read the list as it was), then closed up.
    std::vector<char> drop(std::size_t(len), 0);
    for (int i = len - 1; i >= (same ? 1 : 0); --i)
        if (polPnt[i] == polPnt[i + 1 < len ? i + 1 : 0]) {
            drop[std::size_t(i)] = 1;
            ++repairs;
            if (removed != nullptr) removed->Add(i, step);
        }
    for (int i = 0; i < len; ++i)
        if (drop[std::size_t(i)] == 0) polPnt[kept++] = polPnt[i];
    polPnt.ReAlloc(kept);
    return repairs;
}

template <class I>
class SpikeRing {
public:
    explicit SpikeRing(DynamicArray<I> const& polPnt)
        : m_pnt(polPnt), m_n(polPnt.Length()), m_prev(std::size_t(m_n)), m_next(std::size_t(m_n)),
          m_live(std::size_t(m_n), 1), m_marked(std::size_t(m_n), 0), m_pos(m_n), m_count(m_n) {
        for (int i = 0; i < m_n; ++i) {
            m_prev[std::size_t(i)] = i == 0 ? m_n - 1 : i - 1;
            m_next[std::size_t(i)] = i + 1 == m_n ? 0 : i + 1;
            m_centres.push_back(i);
        }
    }

    int Count() const { return m_count; }

    // One pass: every spike centre in list order, each spike widened while the entries on
    // both sides of it agree, the entries after a spike's centre up to its right end not tried
    // as centres. Unlinks what the spikes cover; the positions go to removed, descending.
    // Returns the number of spikes (0: none, the passes are done).
    int Pass(DynamicArray<int>* removed, int step) {
        int const m = m_count;
        int spikes = 0;
        int nextFree = 0; // the first position that may still be a centre
        std::vector<int> covered;
        for (int c : m_centres) {
            int const at = m_pos.Before(c);
            if (at < nextFree) continue;
            int left = Prev(c);
            int right = Next(c);
            if (!(Pnt(left) == Pnt(right))) continue;
            ++spikes;
            int width = 3;
            bool differs = false;
            while (width + 2 <= m) {
                int const nl = Prev(left);
                int const nr = Next(right);
                if (!(Pnt(nl) == Pnt(nr))) {
                    differs = true;
                    break;
                }
                left = nl;
                right = nr;
                width += 2;
            }
            for (int k = differs ? left : Next(left); k != right; k = Next(k))
                if (m_marked[std::size_t(k)] == 0) {
                    m_marked[std::size_t(k)] = 1;
                    covered.push_back(k);
                }
            nextFree = at + (width - 1) / 2 + 1;
        }
        if (spikes == 0) return 0;
        if (removed != nullptr) {
            std::vector<int> at;
            at.reserve(covered.size());
            for (int k : covered) at.push_back(m_pos.Before(k));
            std::sort(at.begin(), at.end(), std::greater<int>());
            for (int p : at) removed->Add(p, step);
        }
        m_centres.clear();
        for (int k : covered) {
            int const a = Prev(k);
            int const b = Next(k);
            m_next[std::size_t(a)] = b;
            m_prev[std::size_t(b)] = a;
            m_live[std::size_t(k)] = 0;
            m_pos.Remove(k);
            m_centres.push_back(a);
            m_centres.push_back(b);
        }
        m_count -= int(covered.size());
        // The next pass: the live entries whose neighbours changed, in list order.
        std::vector<int> centres;
        for (int k : m_centres)
            if (m_live[std::size_t(k)] != 0) centres.push_back(k);
        std::sort(centres.begin(), centres.end());
        centres.erase(std::unique(centres.begin(), centres.end()), centres.end());
        m_centres.swap(centres);
        return spikes;
    }

    // Closes polPnt up to the live entries, in order.
    void Keep(DynamicArray<I>& polPnt) const {
        int kept = 0;
        for (int i = 0; i < m_n; ++i)
            if (m_live[std::size_t(i)] != 0) polPnt[kept++] = polPnt[i];
        polPnt.ReAlloc(kept);
    }

private:
    DynamicArray<I> const& m_pnt;
    int m_n;
    std::vector<int> m_prev;
    std::vector<int> m_next;
    std::vector<char> m_live;
    std::vector<char> m_marked;
    LivePositions m_pos;
    int m_count;
    std::vector<int> m_centres; // the entries that may be spike centres, ascending

    int Prev(int i) const { return m_prev[std::size_t(i)]; }
    int Next(int i) const { return m_next[std::size_t(i)]; }
    I const& Pnt(int i) const { return m_pnt[i]; }
};

// No entry repeats the one after it and, from 4 entries on, none lies between two equal ones:
// nothing to repair (the common case, checked without building the ring).
template <class I>
bool Sound(DynamicArray<I> const& polPnt) {
    int const n = polPnt.Length();
    for (int i = 0; i < n; ++i) {
        int const next = i + 1 < n ? i + 1 : 0;
        if (polPnt[i] == polPnt[next]) return false;
        if (n >= 4 && polPnt[i == 0 ? n - 1 : i - 1] == polPnt[next]) return false;
    }
    return true;
}

} // namespace

template <class I>
int FixPolygonCrack(DynamicArray<int>* removed, DynamicArray<I>& polPnt) {
    if (polPnt.Length() < 3 || Sound(polPnt)) return 0;
    // The positions are recorded one by one: room for a list's worth at a time.
    int const step = std::max(16, polPnt.Length());
    int repairs = DropRepeats(removed, polPnt, step);
    // Spikes: every pass removes at least one entry, so the passes end.
    SpikeRing<I> ring(polPnt);
    while (ring.Count() >= 4) {
        int const spikes = ring.Pass(removed, step);
        if (spikes == 0) break;
        repairs += spikes;
    }
    ring.Keep(polPnt);
    if (polPnt.Length() <= 2) {
        if (removed != nullptr)
            for (int k = polPnt.Length(); k > 0; --k) removed->Add(0, step);
        polPnt.ReAlloc(0);
    }
    return repairs;
}

template int FixPolygonCrack<int>(DynamicArray<int>*, DynamicArray<int>&);
