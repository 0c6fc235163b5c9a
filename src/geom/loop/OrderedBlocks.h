#pragma once

// OrderedBlocks: an ordered list of small non-negative ids (each below the size reserved, each
// in the list at most once) kept as a row of short sorted arrays. It answers what an ordered
// set of the ids answers (where one goes, its neighbours, the ids from a key on) but a search
// reads a few contiguous arrays instead of a node scattered in memory at each level of a tree,
// and a walk along the list reads on in one array. That matters to a sweep whose order, read at
// every step against a moving line, makes each comparison a read of its own already.
//
// The order is that of `less`, which may change with the caller's state between calls (a sweep
// line moving on) so long as it orders the ids in the list whenever the list is searched; the
// place an id goes is then the one a binary search of the whole list would give it, which is
// the one any ordered set gives it.
//
// Cost: a search O(log n) comparisons; an insertion or removal moves up to `cap` ids within
// one array, and now and then an array's place in the row. Allocation: one array per block
// (blocks emptied are kept for reuse), one int per id reserved. Threading: none shared.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class Less>
class OrderedBlocks {
public:
    // The two ids beside one inserted or removed; -1 where there is none.
    struct Sides {
        int prev = -1;
        int next = -1;
    };

    explicit OrderedBlocks(Less less, size_t cap = 256)
        : m_less(less), m_cap(std::max<size_t>(cap, 2)) {}

    // Ids below n may be inserted.
    void Reserve(size_t n) {
        if (m_blockOf.size() < n) m_blockOf.resize(n, -1);
    }

    bool Empty() const { return m_row.empty(); }

    // Whether id is in the list.
    bool Holds(int id) const {
        return id >= 0 && static_cast<size_t>(id) < m_blockOf.size() &&
               m_blockOf[static_cast<size_t>(id)] >= 0;
    }

    // Inserts id (below the size reserved, not in the list) where less puts it. With a hint
    // in the list, the place is looked for from the hint on, a few ids each way (a sweep knows
    // an id that lies next to most of the places it asks for: a segment sharing an end with
    // the one it inserts, or what it found there a moment before), and by a search where it
    // is farther. The place is the one the search gives either way.
    Sides Insert(int id, int hint = -1) {
        if (m_row.empty()) {
            int const b = NewBlock(0);
            m_blocks[static_cast<size_t>(b)].ids.push_back(id);
            m_blockOf[static_cast<size_t>(id)] = b;
            m_last[0] = id;
            return {};
        }
        auto const below = [this, id](int k) { return m_less(k, id); };
        size_t at = 0;
        size_t r = Place(below, hint, at);
        if (r == m_row.size()) { // after every id: at the end of the last block
            r = m_row.size() - 1;
            at = Ids(r).size();
        }
        std::vector<int>& ids = Ids(r);
        ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), id);
        m_blockOf[static_cast<size_t>(id)] = m_row[r];
        m_last[r] = ids.back();
        Sides const sides = Around(r, at);
        if (ids.size() > m_cap) Split(r);
        return sides;
    }

    // Removes id (in the list).
    Sides Erase(int id) {
        int const b = m_blockOf[static_cast<size_t>(id)];
        Block& block = m_blocks[static_cast<size_t>(b)];
        size_t const r = block.row;
        size_t const at = static_cast<size_t>(std::find(block.ids.begin(), block.ids.end(), id) -
                                              block.ids.begin());
        Sides const sides = Around(r, at);
        block.ids.erase(block.ids.begin() + static_cast<std::ptrdiff_t>(at));
        m_blockOf[static_cast<size_t>(id)] = -1;
        if (block.ids.empty()) {
            DropBlock(r);
            return sides;
        }
        m_last[r] = block.ids.back();
        if (r + 1 < m_row.size() && block.ids.size() + Ids(r + 1).size() <= m_cap / 2)
            MergeNext(r);
        else if (r > 0 && block.ids.size() + Ids(r - 1).size() <= m_cap / 2)
            MergeNext(r - 1);
        return sides;
    }

    // f(id) for the ids from the first that below(id) does not hold for on, in order, while f
    // returns true. below must hold for a run of ids from the first on and for none after.
    // That first id is looked for from hint as Insert looks; it is returned (-1 for none).
    template <class Below, class F>
    int From(Below&& below, F&& f, int hint = -1) const {
        size_t at = 0;
        size_t r = Place(below, hint, at);
        int const first = r < m_row.size() ? Ids(r)[at] : -1;
        for (; r < m_row.size(); ++r, at = 0) {
            std::vector<int> const& ids = Ids(r);
            for (; at < ids.size(); ++at)
                if (!f(ids[at])) return first;
        }
        return first;
    }

    // f(id) for every id in order.
    template <class F>
    void ForEach(F&& f) const {
        for (size_t r = 0; r < m_row.size(); ++r)
            for (int id : Ids(r)) f(id);
    }

private:
    struct Block {
        std::vector<int> ids;
        size_t row = 0; // its place in m_row
    };

    std::vector<int>& Ids(size_t r) { return m_blocks[static_cast<size_t>(m_row[r])].ids; }
    std::vector<int> const& Ids(size_t r) const {
        return m_blocks[static_cast<size_t>(m_row[r])].ids;
    }

    // The first block in the row whose last id below does not hold for, and in at the place
    // in it of the first such id; the row's size when below holds for every id. The blocks'
    // last ids are read from one array of their own: a search through the row reads only the
    // ids it compares, not each block's record and array on the way.
    template <class Below>
    size_t FindBlock(Below&& below, size_t& at) const {
        size_t lo = 0;
        size_t hi = m_row.size();
        while (lo < hi) {
            size_t const mid = lo + (hi - lo) / 2;
            if (below(m_last[mid]))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < m_row.size()) {
            std::vector<int> const& ids = Ids(lo);
            at = static_cast<size_t>(
                std::partition_point(ids.begin(), ids.end(), [&below](int k) { return below(k); }) -
                ids.begin());
        }
        return lo;
    }

    // How many ids a look from a hint passes before it searches instead.
    static constexpr int c_hintSteps = 16;

    // As FindBlock, from hint when it is in the list.
    template <class Below>
    size_t Place(Below&& below, int hint, size_t& at) const {
        if (!Holds(hint)) return FindBlock(below, at);
        size_t r = m_blocks[static_cast<size_t>(m_blockOf[static_cast<size_t>(hint)])].row;
        std::vector<int> const* ids = &Ids(r);
        at = static_cast<size_t>(std::find(ids->begin(), ids->end(), hint) - ids->begin());
        if (below(hint)) { // on to the first id below does not hold for
            for (int step = 0; step < c_hintSteps; ++step) {
                if (++at == ids->size()) {
                    at = 0;
                    if (++r == m_row.size()) return r;
                    ids = &Ids(r);
                }
                if (!below((*ids)[at])) return r;
            }
        } else { // back past the ids below does not hold for
            for (int step = 0; step < c_hintSteps; ++step) {
                if (at == 0 && r == 0) return r;
                size_t pr = r;
                size_t pa = at;
                if (pa == 0) pa = Ids(--pr).size();
                if (below(Ids(pr)[--pa])) return r;
                r = pr;
                at = pa;
            }
        }
        return FindBlock(below, at);
    }

    // The ids beside the one at place at of block r.
    Sides Around(size_t r, size_t at) const {
        std::vector<int> const& ids = Ids(r);
        Sides s;
        if (at > 0)
            s.prev = ids[at - 1];
        else if (r > 0)
            s.prev = m_last[r - 1];
        if (at + 1 < ids.size())
            s.next = ids[at + 1];
        else if (r + 1 < m_row.size())
            s.next = Ids(r + 1).front();
        return s;
    }

    // A block (an emptied one again where there is) placed at r in the row.
    int NewBlock(size_t r) {
        int b;
        if (!m_free.empty()) {
            b = m_free.back();
            m_free.pop_back();
        } else {
            b = static_cast<int>(m_blocks.size());
            m_blocks.emplace_back();
        }
        m_row.insert(m_row.begin() + static_cast<std::ptrdiff_t>(r), b);
        m_last.insert(m_last.begin() + static_cast<std::ptrdiff_t>(r), -1);
        Renumber(r);
        return b;
    }

    void DropBlock(size_t r) {
        int const b = m_row[r];
        m_blocks[static_cast<size_t>(b)].ids.clear();
        m_free.push_back(b);
        m_row.erase(m_row.begin() + static_cast<std::ptrdiff_t>(r));
        m_last.erase(m_last.begin() + static_cast<std::ptrdiff_t>(r));
        Renumber(r);
    }

    void Renumber(size_t from) {
        for (size_t r = from; r < m_row.size(); ++r)
            m_blocks[static_cast<size_t>(m_row[r])].row = r;
    }

    // Block r's upper half into a block of its own after it.
    void Split(size_t r) {
        int const b = NewBlock(r + 1);
        std::vector<int>& from = Ids(r);
        std::vector<int>& to = m_blocks[static_cast<size_t>(b)].ids;
        size_t const half = from.size() / 2;
        to.assign(from.begin() + static_cast<std::ptrdiff_t>(half), from.end());
        from.resize(half);
        m_last[r] = from.back();
        m_last[r + 1] = to.back();
        for (int id : to) m_blockOf[static_cast<size_t>(id)] = b;
    }

    // Block r + 1's ids onto the end of block r.
    void MergeNext(size_t r) {
        int const b = m_row[r];
        std::vector<int>& to = Ids(r);
        std::vector<int> const& from = Ids(r + 1);
        for (int id : from) m_blockOf[static_cast<size_t>(id)] = b;
        to.insert(to.end(), from.begin(), from.end());
        m_last[r] = to.back();
        DropBlock(r + 1);
    }

    Less m_less;
    size_t m_cap;
    std::vector<Block> m_blocks; // by number; those in m_free empty
    std::vector<int> m_row;      // the blocks in order
    std::vector<int> m_last;     // the last id of each block in m_row
    std::vector<int> m_free;
    std::vector<int> m_blockOf; // by id: its block, -1 when not in the list
};
