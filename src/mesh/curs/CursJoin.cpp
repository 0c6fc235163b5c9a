// Curs: joining, exploding, connecting and reducing curves in place.

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/BoxPairs.h"
#include "base/ContainerAlgo.h"
#include "base/PairObj.h"
#include "mesh/curs/CurPnt.h"
#include "mesh/curs/CurTopo.h"
#include "mesh/curs/Curs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace {

using BSeg = BaseSegment<double>;
using V3 = Vec3<double>;
using EndPair = PairObj<BRay<double>, CurPick<double>>;

using curs_pnt::CpPos;
using curs_pnt::IsMatch;

bool IsZero(V3 const& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// The unit direction of the nearest line of non-zero length at or before segment k (going
// round a closed curve, at most once); zero when a segment that is not a line or the start of
// an open curve comes first.
V3 LineDirBefore(Container<BSeg> const& segs, int k, bool closed, Points<double> const& store) {
    int const ns = segs.Length();
    for (int step = 0; step < ns; ++step) {
        int j = k - step;
        if (j < 0) {
            if (!closed) break;
            j += ns;
        }
        BSeg const* s = segs[j];
        if (s == nullptr || s->Count() != 2) break;
        V3 const d = (CpPos(*s, 1, store) - CpPos(*s, 0, store)).Unit();
        if (!IsZero(d)) return d;
    }
    return V3(0, 0, 0);
}

// The stored-point indices of all control points of a segment, in order.
void SegPnts(BSeg const& s, DynamicArray<int>& out) {
    out.Reset();
    int const n = s.Count();
    for (int k = 0; k < n; ++k) out.Add(s.Pnt(k), n);
}

// Destroys curve i of the list and leaves its slot empty.
void DropCur(Container<Cur>& curs, int i) {
    delete curs[i];
    curs[i] = nullptr;
}

// Drops the empty slots, keeping the order of the rest.
void Compact(Container<Cur>& curs) {
    int kept = 0;
    for (int j = 0; j < curs.m_count; ++j)
        if (curs.m_items[j] != nullptr) curs.m_items[kept++] = curs.m_items[j];
    curs.m_count = kept;
}

// ---- Join helpers -------------------------------------------------------------------------------

// The union of a curve's segment boxes; inverted when some segment has no valid box (such a
// curve is compared with every other).
BBox<double> JoinCurBox(Cur const& c) {
    BBox<double> box;
    box.SetEmpty();
    for (int k = 0; k < c.SegCount(); ++k) {
        BSeg const* s = c.Seg()[k];
        if (s == nullptr) continue;
        if (!s->m_box.valid) return BBox<double>();
        box.AddBox(s->m_box);
    }
    return box;
}

// The pairs of curves (i < k, ascending) whose points the merge between curves has to look at:
// their boxes come within margin (a curve whose box is not known comes near every other), and
// some stored point of one is joined to one of the other by a chain of stored points, each
// within tol of the next. A merge only moves a control point onto a stored point within tol of
// the one it holds, and the stored points stay where they are, so two curves without such a
// chain have nothing to merge: the pairs are those of the boxes alone less pairs that would do
// nothing, and a footprint of n lines whose boxes overlap their neighbours' many times over
// merges each line with the two whose ends it shares. False when a curve holds points of
// another store (the pairs are then those of the boxes).
bool JoinNearPairs(Container<Cur> const& curs, int n, Points<double> const& store, double tol,
                   double margin, std::vector<std::pair<int, int>>& pairs) {
    pairs.clear();
    // (stored point, curve) for every control point on a stored point, by curve.
    std::vector<std::pair<int, int>> refs;
    for (int i = 0; i < n; ++i) {
        Cur const* c = curs[i];
        if (c == nullptr) continue;
        if (c->m_points != &store) return false;
        for (int k = 0; k < c->SegCount(); ++k) {
            BSeg const* s = c->Seg()[k];
            if (s == nullptr) continue;
            int const cps = s->Count();
            for (int j = 0; j < cps; ++j) {
                int const p = s->Pnt(j);
                if (p >= 0 && p < store.Length()) refs.push_back({p, i});
            }
        }
    }
    // Points match only closer than tol on every axis.
    if (!(tol > 0.0)) return true;
    // The stored points held (their place among them per stored point), and the chains between
    // them: a point box each, paired within tol on every axis, as the match compares.
    int const total = store.Length();
    std::vector<int> place(static_cast<size_t>(total), -1);
    std::vector<int> held;
    for (auto const& r : refs)
        if (place[r.first] < 0) {
            place[r.first] = int(held.size());
            held.push_back(r.first);
        }
    int const m = int(held.size());
    std::vector<BBox<double>> boxes(held.size());
    for (int j = 0; j < m; ++j) {
        boxes[j].min = boxes[j].max = store.m_pnts[held[j]].m_pos;
        boxes[j].valid = true;
    }
    LaterBoxLists close;
    LaterOverlappingBoxes(boxes, std::vector<char>(held.size(), 1), tol, false, close);
    std::vector<int> root(held.size());
    for (int j = 0; j < m; ++j) root[j] = j;
    auto find = [&](int j) {
        while (root[j] != j) j = root[j] = root[root[j]];
        return j;
    };
    for (int j = 0; j < m; ++j)
        for (int k : close[j]) {
            int const a = find(j), b = find(k);
            if (a != b) root[std::max(a, b)] = std::min(a, b);
        }
    // The curves of each chain, ascending (the references come by curve): counted out by chain.
    std::vector<int> first(held.size() + 1, 0);
    for (auto const& r : refs) ++first[find(place[r.first]) + 1];
    for (int j = 0; j < m; ++j) first[j + 1] += first[j];
    std::vector<int> byChain(refs.size());
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (auto const& r : refs) byChain[fill[find(place[r.first])]++] = r.second;
    }
    std::vector<BBox<double>> curBoxes(n);
    std::vector<char> known(n, 0);
    std::vector<char> boxed(n, 0);
    auto near = [&](int i, int k) {
        for (int c : {i, k})
            if (!boxed[c]) {
                boxed[c] = 1;
                curBoxes[c] = JoinCurBox(*curs[c]);
                bool ordered = true;
                for (int a = 0; a < 3; ++a)
                    ordered = ordered && curBoxes[c].min[a] <= curBoxes[c].max[a];
                known[c] = ordered;
            }
        return !known[i] || !known[k] || curBoxes[i].IsBoxOverlap(curBoxes[k], margin);
    };
    std::vector<int> curves;
    for (int j = 0; j < m; ++j) {
        curves.assign(byChain.begin() + first[j], byChain.begin() + first[j + 1]);
        curves.erase(std::unique(curves.begin(), curves.end()), curves.end());
        for (size_t x = 0; x < curves.size(); ++x)
            for (size_t y = x + 1; y < curves.size(); ++y)
                if (near(curves[x], curves[y])) pairs.push_back({curves[x], curves[y]});
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return true;
}

// The same from the curves' boxes alone: for every curve i, the later curves whose boxes come
// within margin, ascending.
void JoinBoxPairs(Container<Cur> const& curs, int n, double margin,
                  std::vector<std::pair<int, int>>& pairs) {
    std::vector<BBox<double>> boxes(n);
    std::vector<char> has(n, 0);
    for (int i = 0; i < n; ++i) {
        if (curs[i] == nullptr) continue;
        has[i] = 1;
        boxes[i] = JoinCurBox(*curs[i]);
    }
    LaterBoxLists later;
    LaterOverlappingBoxes(boxes, has, margin, true, later);
    pairs.clear();
    for (int i = 0; i < n; ++i)
        for (int k : later[i]) pairs.push_back({i, k});
}

// The chaining of curves at points where exactly two curves end, done as the pairwise join
// does it (points in ascending order; at each point the curve listed first, made to end there,
// followed by the other, made to start there; a curve made by a join lists its ends after the
// other curve's), but planned on the curves' ends and carried out once per resulting curve: a
// footprint of n lines would otherwise move and re-list the growing chain n times.
class JoinChains {
public:
    JoinChains(Container<Cur>& curs, Points<double>& store) : m_curs(curs), m_store(store) {
        int const n = curs.Length();
        m_nodes.resize(n);
        for (int i = 0; i < n; ++i) {
            Node& v = m_nodes[i];
            Cur const* c = curs[i];
            if (c == nullptr) continue;
            int const ns = c->SegCount();
            BSeg const* first = ns > 0 ? c->Seg()[0] : nullptr;
            BSeg const* last = ns > 0 ? c->Seg()[ns - 1] : nullptr;
            v.start = first != nullptr && first->Count() > 0 ? first->Pnt(0) : -1;
            v.end = last != nullptr && last->Count() > 0 ? last->Pnt(last->Count() - 1) : -1;
            v.source = i;
        }
    }

    // The curve (original or planned) that now holds original curve i.
    int Current(int i) {
        int r = i;
        while (m_nodes[r].up >= 0) r = m_nodes[r].up;
        while (m_nodes[i].up >= 0) {
            int const next = m_nodes[i].up;
            m_nodes[i].up = r;
            i = next;
        }
        return r;
    }
    // When the curve was made: -1 for a curve of the set, else the order of its join.
    int Made(int c) const { return m_nodes[c].made; }

    // Plans the join of curves a and b (current, different) at point p; returns the planned
    // curve's index, as the set would number it.
    int Join(int a, int b, int p) {
        Node v;
        v.c1 = a;
        v.c2 = b;
        Node const& na = m_nodes[a];
        Node const& nb = m_nodes[b];
        // The first must end at p, the second start there.
        v.rev1 = na.start == p;
        v.rev2 = nb.start != p && nb.end == p;
        v.start = v.rev1 ? na.end : na.start;
        v.end = v.rev2 ? nb.start : nb.end;
        v.source = na.source;
        v.made = m_joins++;
        int const index = int(m_nodes.size());
        m_nodes.push_back(v);
        m_nodes[a].up = index;
        m_nodes[b].up = index;
        return index;
    }

    // Builds every planned curve that no later join took up, in the order of planning, at the
    // end of the set, and drops the curves they took up.
    void Build() {
        int const n = m_curs.Length();
        std::vector<std::pair<int, bool>> stack;
        for (size_t m = n; m < m_nodes.size(); ++m) {
            if (m_nodes[m].up >= 0) continue;
            Cur* const made = m_curs[m_nodes[m].source]->CloneEmpty(m_store);
            int total = 0;
            stack.assign(1, {int(m), false});
            std::vector<std::pair<int, bool>> leaves;
            while (!stack.empty()) {
                auto const [x, r] = stack.back();
                stack.pop_back();
                Node const& v = m_nodes[x];
                if (x < n) {
                    leaves.push_back({x, r});
                    total += m_curs[x]->SegCount();
                    continue;
                }
                // Reversed, the second comes first, each reversed in turn.
                if (!r) {
                    stack.push_back({v.c2, v.rev2});
                    stack.push_back({v.c1, v.rev1});
                } else {
                    stack.push_back({v.c1, !v.rev1});
                    stack.push_back({v.c2, !v.rev2});
                }
            }
            for (auto const& [x, r] : leaves) {
                Container<BSeg>& segs = m_curs[x]->SegM();
                int const ns = segs.Length();
                for (int w = 0; w < ns; ++w) {
                    int const k = r ? ns - 1 - w : w;
                    BSeg* const s = segs[k];
                    segs.m_items[k] = nullptr;
                    if (s == nullptr) continue;
                    if (r) s->Reverse();
                    made->MoveSegBB(s, total > 0 ? total : 1);
                }
            }
            made->RefreshClosed();
            for (auto const& [x, r] : leaves) DropCur(m_curs, x);
            m_curs.m_items =
                MoveItemToCont(m_curs.m_items, m_curs.m_count, m_curs.m_capacity, made, 16);
        }
    }

private:
    struct Node {
        int up = -1; // the planned curve that took this one up
        int c1 = -1; // a planned curve: the first curve and the second
        int c2 = -1;
        bool rev1 = false; // whether each was reversed for the join
        bool rev2 = false;
        int start = -1; // the stored points at the ends
        int end = -1;
        int source = -1; // the curve of the set whose colour and source element it keeps
        int made = -1;
    };
    Container<Cur>& m_curs;
    Points<double>& m_store;
    std::vector<Node> m_nodes;
    int m_joins = 0;
};

// The free ends' positions in a k-d tree whose nodes count the ends still free below them, so
// that the nearest free end is found in logarithmic time and a used end is taken out in
// logarithmic time: connecting n curves costs n log n, not n squared. Each node holds all that
// a search reads of it (position, end, segment, axis, counts) in one record, in tree order, so
// that a search touches one cache line a node instead of one in each of several lists.
class FreeEndTree {
public:
    // The ends at pts; seg[k] names the segment end k lies on (ends on one segment never join).
    FreeEndTree(std::vector<V3> const& pts, std::vector<int> const& seg)
        : m_nodes(pts.size()), m_pos(pts.size()) {
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            Node& nd = m_nodes[i];
            nd.p = pts[i];
            nd.seg = seg[i];
            nd.id = int(i);
        }
        Build(0, int(m_nodes.size()));
        for (std::size_t i = 0; i < m_nodes.size(); ++i) m_pos[std::size_t(m_nodes[i].id)] = int(i);
    }

    // Takes an end out (it is used); again is harmless.
    void Take(int id) { TakeNode(m_pos[std::size_t(id)]); }
    // The same by the end's node.
    void TakeNode(int at) {
        if (m_nodes[std::size_t(at)].free == 0) return;
        m_nodes[std::size_t(at)].free = 0;
        int lo = 0;
        int hi = int(m_nodes.size());
        while (lo < hi) {
            int const mid = (lo + hi) / 2;
            --m_nodes[std::size_t(mid)].count;
            if (at == mid) break;
            if (at < mid)
                hi = mid;
            else
                lo = mid + 1;
        }
    }

    // What a search found: the end, its node and its distance (-1, -1 and the bound given when
    // nothing was nearer).
    struct Found {
        int id;
        int node;
        double d;
    };

    // The free end nearest to end x at q on segment seg, neither x nor on x's segment; among
    // equal distances the lowest index, except that a seed (seeded: best, at bestD) keeps its
    // place at its own distance.
    Found Nearest(V3 const& q, int seg, int x, int best, double bestD, bool seeded) const {
        Query query{q,
                    seg,
                    x,
                    best,
                    -1,
                    bestD,
                    SqBound(bestD),
                    seeded ? -1 : std::numeric_limits<int>::max()};
        Search(query, 0, int(m_nodes.size()));
        return {query.best, query.node, query.bestD};
    }
    // The same from the end at node (found by an earlier search).
    Found NearestFrom(int node, int best, double bestD, bool seeded) const {
        Node const& from = m_nodes[std::size_t(node)];
        return Nearest(from.p, from.seg, from.id, best, bestD, seeded);
    }

private:
    struct Node {
        V3 p;
        int seg = 0;   // the segment the end lies on
        int id = 0;    // the end
        int count = 0; // the free ends of the node's range
        unsigned char axis = 0;
        unsigned char free = 1;
    };
    struct Query {
        V3 q;
        int seg;
        int self;
        int best;
        int node; // best's node, once found
        double bestD;
        double bestSq; // no squared distance above it has a root at or below bestD
        int tie;       // the index a candidate at bestD must be below
    };

    // The squared distances are compared first, the roots (as the distances are defined) only
    // where they may decide: the bound lies a little above the square of d.
    static double SqBound(double d) { return d * d * (1 + 1e-15); }

    // Each range is split across its widest spread, so that ends in a plane (the usual case:
    // curves drawn on the work plane) do not leave an axis that separates nothing.
    void Build(int lo, int hi) {
        if (lo >= hi) return;
        int const mid = (lo + hi) / 2;
        V3 low = m_nodes[std::size_t(lo)].p;
        V3 high = low;
        for (int i = lo + 1; i < hi; ++i) {
            V3 const& p = m_nodes[std::size_t(i)].p;
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], p[a]);
                high[a] = std::max(high[a], p[a]);
            }
        }
        V3 const spread = high - low;
        int const axis = spread.x >= spread.y && spread.x >= spread.z ? 0
                         : spread.y >= spread.z                       ? 1
                                                                      : 2;
        std::nth_element(m_nodes.begin() + lo, m_nodes.begin() + mid, m_nodes.begin() + hi,
                         [axis](Node const& a, Node const& b) { return a.p[axis] < b.p[axis]; });
        m_nodes[std::size_t(mid)].axis = static_cast<unsigned char>(axis);
        m_nodes[std::size_t(mid)].count = hi - lo;
        Build(lo, mid);
        Build(mid + 1, hi);
    }

    void Search(Query& query, int lo, int hi) const {
        if (lo >= hi) return;
        int const mid = (lo + hi) / 2;
        Node const& nd = m_nodes[std::size_t(mid)];
        if (nd.count <= 0) return;
        if (nd.free != 0 && nd.id != query.self && nd.seg != query.seg) {
            double const sq = query.q.DistSq(nd.p);
            if (sq <= query.bestSq) {
                double const d = std::sqrt(sq);
                if (d < query.bestD || (d == query.bestD && nd.id < query.tie)) {
                    query.best = nd.id;
                    query.node = mid;
                    query.bestD = d;
                    query.bestSq = SqBound(d);
                    query.tie = nd.id;
                }
            }
        }
        double const diff = query.q[nd.axis] - nd.p[nd.axis];
        bool const leftFirst = diff < 0;
        Search(query, leftFirst ? lo : mid + 1, leftFirst ? mid : hi);
        if (std::fabs(diff) <= query.bestD)
            Search(query, leftFirst ? mid + 1 : lo, leftFirst ? hi : mid);
    }

    std::vector<Node> m_nodes; // the tree: node at the middle of each range
    std::vector<int> m_pos;    // per end: its node
};

} // namespace

// ---- Join
// -----------------------------------------------------------------------------------------

int Curs::Join(double tol) {
    int const n = CurCount();
    if (n <= 0) return 0;
    DynamicArray<unsigned char> changed(n);
    for (int i = 0; i < n; ++i) changed[i] = 0;
    bool any = false;
    auto mark = [&](int i) {
        any = true;
        if (i >= 0 && i < n) changed[i] = 1;
    };

    // Coincident control points become one stored point: inside each curve, then between
    // curves, the earlier curve's point winning.
    for (int i = 0; i < n; ++i)
        if (m_curs[i] != nullptr && m_curs[i]->MergeCurPnts(tol)) mark(i);
    // Only curves whose boxes come near can share a point; the margin covers points that
    // earlier merges moved by up to tol.
    {
        std::vector<std::pair<int, int>> pairs;
        if (!JoinNearPairs(m_curs, n, m_pnts, tol, 4 * std::fabs(tol), pairs))
            JoinBoxPairs(m_curs, n, 4 * std::fabs(tol), pairs);
        for (auto const& [i, k] : pairs)
            if (m_curs[i] != nullptr && m_curs[k] != nullptr &&
                m_curs[k]->MergeCurPnts(*m_curs[i], tol))
                mark(k);
    }

    // Segments collapsed onto one stored point go; a curve left without segments goes too.
    for (int i = 0; i < n; ++i) {
        Cur* const c = m_curs[i];
        if (c == nullptr || !c->DelSingularSegLeg()) continue;
        mark(i);
        if (c->SegCount() == 0)
            DropCur(m_curs, i);
        else
            c->RefreshBoxRecur();
    }

    CurTopo<Cur, BSeg> topo(m_curs, m_pnts.Length());

    // Curves are split where their path breaks: at joints that are not shared, and at loop and
    // branch points. Only the curves present now are visited.
    int const before = CurCount();
    for (int i = 0; i < before; ++i) {
        if (m_curs[i] == nullptr) continue;
        DynamicArray<Interval> paths;
        if (!topo.CalculatePaths(paths, i)) continue;
        topo.RemoveCur(i, false);
        DynamicArray<int> made;
        m_curs[i]->ExcludeSegments(m_pnts, m_curs, made, paths);
        for (int k = 0; k < made.Length(); ++k) {
            topo.AddCur(made[k]);
            topo.RefreshCurPntsFlag(made[k]);
        }
        DropCur(m_curs, i);
        mark(i);
    }

    // One-segment curves over the same stored points (either direction): each such curve, in
    // order, drops the next one after it that is still there. Found by sorting the point lists,
    // each read in the direction that comes first.
    {
        int const count = CurCount();
        // Each list, read in the direction that comes first, is kept in one flat array: a
        // footprint of n lines would otherwise make 3 n small blocks here.
        struct Key {
            int from; // in flat
            int size;
            int cur;
            int head; // the list's first point (-1 for an empty list)
            // The first two points, c_none for those a list lacks: lists of at most two points
            // that do not hold c_none compare as these pairs do.
            int first;
            int second;
        };
        constexpr int c_none = std::numeric_limits<int>::min();
        bool shortLists = true;
        std::vector<int> flat;
        std::vector<Key> keys;
        DynamicArray<int> pj;
        for (int j = 0; j < count; ++j) {
            Cur const* const cj = m_curs[j];
            if (cj == nullptr || cj->SegCount() != 1 || cj->Seg()[0] == nullptr) continue;
            SegPnts(*cj->Seg()[0], pj);
            int const* const fwd = pj.m_buffer;
            int const m = pj.Length();
            bool const reversed = std::lexicographical_compare(
                std::make_reverse_iterator(fwd + m), std::make_reverse_iterator(fwd), fwd, fwd + m);
            int const head = m == 0 ? -1 : reversed ? fwd[m - 1] : fwd[0];
            int const from = int(flat.size());
            if (reversed)
                flat.insert(flat.end(), std::make_reverse_iterator(fwd + m),
                            std::make_reverse_iterator(fwd));
            else
                flat.insert(flat.end(), fwd, fwd + m);
            int const first = m > 0 ? flat[size_t(from)] : c_none;
            int const second = m > 1 ? flat[size_t(from) + 1] : c_none;
            shortLists =
                shortLists && m <= 2 && (m < 1 || first != c_none) && (m < 2 || second != c_none);
            keys.push_back({from, m, j, head, first, second});
        }
        auto const list = [&flat](Key const& k) { return flat.data() + k.from; };
        auto const same = [&](Key const& a, Key const& b) {
            return std::equal(list(a), list(a) + a.size, list(b), list(b) + b.size);
        };
        // As the lists compare, then by curve: an order of all keys, which any sort gives alike.
        // Lists of lines (two points) compare as their pairs of points, without reading the
        // lists.
        if (shortLists) {
            // Both points in one word (each moved up by 2^31, which keeps their order), with the
            // curve and the key's place: sorted as small records, then the keys put in order.
            struct Packed {
                std::uint64_t points;
                int cur;
                int key;
            };
            auto const word = [](int p) {
                return std::uint64_t(std::uint32_t(p) ^ std::uint32_t(0x80000000u));
            };
            std::vector<Packed> packed(keys.size());
            for (size_t k = 0; k < keys.size(); ++k)
                packed[k] = {word(keys[k].first) << 32 | word(keys[k].second), keys[k].cur, int(k)};
            std::stable_sort(packed.begin(), packed.end(), [](Packed const& a, Packed const& b) {
                return a.points < b.points || (a.points == b.points && a.cur < b.cur);
            });
            std::vector<Key> sorted(keys.size());
            for (size_t k = 0; k < keys.size(); ++k) sorted[k] = keys[size_t(packed[k].key)];
            keys.swap(sorted);
        } else
            std::sort(keys.begin(), keys.end(), [&](Key const& a, Key const& b) {
                // Lists whose first points differ are ordered by them: most pairs are.
                if (a.size > 0 && b.size > 0 && a.head != b.head) return a.head < b.head;
                if (std::lexicographical_compare(list(a), list(a) + a.size, list(b),
                                                 list(b) + b.size))
                    return true;
                if (std::lexicographical_compare(list(b), list(b) + b.size, list(a),
                                                 list(a) + a.size))
                    return false;
                return a.cur < b.cur;
            });
        // (dropping curve, dropped curve): every second curve of a run of equal lists.
        std::vector<std::pair<int, int>> drops;
        for (size_t a = 0; a < keys.size();) {
            size_t b = a;
            while (b < keys.size() && same(keys[b], keys[a])) ++b;
            for (size_t k = a; k + 1 < b; k += 2) drops.push_back({keys[k].cur, keys[k + 1].cur});
            a = b;
        }
        std::sort(drops.begin(), drops.end());
        for (auto const& d : drops) {
            topo.RemoveCur(d.second, true);
            DropCur(m_curs, d.second);
            mark(d.second);
        }
    }

    // Curves whose ends meet pairwise are chained in one ascending pass over the points: a
    // point already passed cannot become a two-curve point again.
    {
        JoinChains chains(m_curs, m_pnts);
        int const curCount = CurCount();
        int const pointCount = static_cast<int>(topo.m_ends.size());
        for (int p = 0; p < pointCount; ++p) {
            DynamicArray<CSP> const& ends = topo.m_ends[p];
            if (ends.Length() != 2) continue;
            int const i1 = ends[0].m_cur;
            int const i2 = ends[1].m_cur;
            if (i1 < 0 || i2 < 0 || i1 >= curCount || i2 >= curCount || m_curs[i1] == nullptr ||
                m_curs[i2] == nullptr)
                continue;
            int const a = chains.Current(i1);
            int const b = chains.Current(i2);
            int const ma = chains.Made(a);
            int const mb = chains.Made(b);
            // Untouched by a join, the point's kind is as the topology has it; touched, it is
            // a two-curve point while two curves end there.
            if (ma < 0 && mb < 0 ? topo.m_kinds[p] != e_PntCurTwoCur : a == b) continue;
            // A curve made by a join lists its end after the other curve's; the later made, the
            // further back.
            bool const firstIsA = ma <= mb;
            int const c1 = firstIsA ? a : b;
            int const c2 = firstIsA ? b : a;
            chains.Join(c1, c2, p);
            mark(c1);
            mark(c2);
        }
        chains.Build();
    }

    if (!any) return 0;
    Compact(m_curs);
    for (int i = 0; i < CurCount(); ++i) m_curs[i]->RefreshClosed();
    int count = 0;
    for (int i = 0; i < n; ++i) count += changed[i];
    return count;
}

// ---- Exploding ----------------------------------------------------------------------------------

int Curs::ExplodeCurs(bool unshare) {
    int const n = CurCount();
    int total = 0;
    for (int i = 0; i < n; ++i)
        if (m_curs[i] != nullptr) total += m_curs[i]->SegCount();
    if (total <= 0) total = 1;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (m_curs[i] == nullptr) continue;
        int const ns = m_curs[i]->SegCount();
        if (ns >= 2) {
            for (int s = 1; s < ns; ++s) {
                int const c = AddEmptyCur(m_curs[i]->m_sketch, m_curs[i]->m_srcElem, total);
                AddCurSeg(c, *this, i, s, false, 1);
                m_curs[c]->RefreshBoxRecur();
            }
            Cur& cur = *m_curs[i];
            for (int s = ns - 1; s >= 1; --s) cur.SegM().DeleteLast();
            cur.m_closed = false;
            cur.RefreshBoxRecur();
            ++count;
        } else if (ns == 1 && unshare) {
            Cur& cur = *m_curs[i];
            bool const closed = cur.m_closed;
            cur.ClearPnt();
            cur.m_closed = closed;
            BSeg::RefreshNoPntCur(m_pnts, cur.SegM(), closed);
        }
    }
    return count;
}

int Curs::ExplodeCurve(Curs& out, int cur) const {
    if (cur < 0 || cur >= CurCount() || m_curs[cur] == nullptr) return 0;
    Cur const& src = *m_curs[cur];
    int const ns = src.SegCount();
    int count = 0;
    for (int s = 0; s < ns; ++s) {
        int const c = out.AddEmptyCur(src.m_sketch, src.m_srcElem, ns);
        if (out.AddCurSeg(c, *this, cur, s, false, 1) < 0) {
            // Nothing to copy: no empty curve is left behind.
            out.m_curs.DeleteLast();
            continue;
        }
        out.m_curs[c]->RefreshBoxRecur();
        ++count;
    }
    return count;
}

// ---- Connecting ---------------------------------------------------------------------------------

void Curs::Connect2Curs(int a, int b, int sketch, e_PAxis axis) {
    if (a < 0 || b < 0 || a >= CurCount() || b >= CurCount()) return;
    if (m_curs[a] == nullptr || m_curs[b] == nullptr) return;
    auto ends = [](Cur const& c, V3& s, V3& e) {
        int const ns = c.SegCount();
        if (ns <= 0 || c.Seg()[0] == nullptr || c.Seg()[ns - 1] == nullptr) return false;
        c.Seg()[0]->CalcPnt(s, c.Seg()[0]->StartT());
        c.Seg()[ns - 1]->CalcPnt(e, c.Seg()[ns - 1]->EndT());
        return true;
    };
    if (!m_curs[a]->m_closed && !m_curs[b]->m_closed) {
        V3 sa, ea, sb, eb;
        if (!ends(*m_curs[a], sa, ea) || !ends(*m_curs[b], sb, eb)) return;
        AddLine(ea, eb, sketch, 2);
        AddLine(sa, sb, sketch, 2);
        return;
    }
    auto closeAtCorner = [&](int i) {
        Cur& c = *m_curs[i];
        int const ns = c.SegCount();
        if (c.m_closed || ns <= 0 || c.Seg()[0] == nullptr || c.Seg()[ns - 1] == nullptr) return;
        BRay<double> start;
        c.Seg()[0]->CalcTan(start, c.Seg()[0]->StartT());
        BRay<double> end;
        c.CalcEndTan(end);
        end.direction = end.direction * -1.0;
        V3 corner;
        if (!start.IntersectRayRayAxis(corner, end, axis)) return;
        int const p = m_pnts.AddPoint(corner, 16);
        c.ExtendCurve(p, true, true);
        c.RefreshClosed();
    };
    closeAtCorner(a);
    if (b != a) closeAtCorner(b);
}

void Curs::ConnectCurs(DynamicArray<int>& added, int sketch, double tol) {
    if (CurCount() <= 0) return;
    Container<EndPair> ends;
    CalculateUnconnectedEnds(ends, tol);
    int const m = ends.Length();
    if (m <= 0) return;
    // What the loop reads of each end, read out of the pairs once.
    std::vector<V3> at(static_cast<std::size_t>(m));
    // The ends of one segment come one after the other (a curve's start, then its end): each
    // is named by the first end of its segment.
    std::vector<int> seg(static_cast<std::size_t>(m));
    for (int k = 0; k < m; ++k) {
        at[std::size_t(k)] = ends[k]->m_a.origin;
        CurPick<double> const& pk = ends[k]->m_b;
        CurPick<double> const* prev = k > 0 ? &ends[k - 1]->m_b : nullptr;
        bool const same = prev != nullptr && prev->m_item == pk.m_item && prev->m_edg == pk.m_edg;
        seg[std::size_t(k)] = same ? seg[std::size_t(k) - 1] : k;
    }
    FreeEndTree tree(at, seg);
    // At most one line for every two free ends, two new stored points a line: room for them at
    // once.
    m_pnts.ReAllocMem(m_pnts.Length() + m + 2);
    std::vector<unsigned char> used(static_cast<std::size_t>(m), 0);
    auto take = [&](int k, int node) {
        used[std::size_t(k)] = 1;
        if (node >= 0)
            tree.TakeNode(node);
        else
            tree.Take(k);
    };
    double const none = std::numeric_limits<double>::infinity();
    for (int e = 0; e < m; ++e) {
        if (used[std::size_t(e)]) continue;
        // The nearest end to e that is free and not on e's segment (its distance as the search
        // measured it).
        FreeEndTree::Found const near =
            tree.Nearest(at[std::size_t(e)], seg[std::size_t(e)], e, -1, none, false);
        int const c = near.id;
        if (c < 0) continue;
        double const d = near.d;
        if (d < tol) {
            CurPick<double> const& pe = ends[e]->m_b;
            CurPick<double> const& pc = ends[c]->m_b;
            Cur* const ce = m_curs[pe.m_item];
            Cur const* const cc = m_curs[pc.m_item];
            if (ce != nullptr && cc != nullptr && pc.m_edg >= 0 && pc.m_edg < cc->SegCount() &&
                cc->Seg()[pc.m_edg] != nullptr) {
                int const target = cc->Seg()[pc.m_edg]->Pnt(pc.m_edgPnt);
                bool const atStart = pe.m_edg == 0 && pe.m_edgPnt == 0;
                ce->ExtendCurve(target, atStart, !atStart);
            }
            take(e, -1);
            take(c, near.node);
            continue;
        }
        // c's own nearest free end, e unless one is nearer.
        FreeEndTree::Found const back = tree.NearestFrom(near.node, e, d, true);
        int const f = back.id >= 0 ? back.id : e;
        take(f, back.id >= 0 && back.id != e ? back.node : -1);
        take(c, near.node);
        int const line = AddLine(at[std::size_t(f)], at[std::size_t(c)], sketch, m);
        if (line >= 0) added.Add(line, m);
    }
}

// ---- Reducing -----------------------------------------------------------------------------------

void Curs::ReduceLines(Curs& out, DynamicArray<int>& replaced, double angleTol) {
    int const n = CurCount();
    DynamicArray<unsigned char> removable;
    for (int i = 0; i < n; ++i) {
        if (m_curs[i] == nullptr) continue;
        int const ns = m_curs[i]->SegCount();
        if (ns < 2) continue;
        bool const closed = m_curs[i]->m_closed;
        {
            Container<BSeg> const& segs = m_curs[i]->Seg();
            removable.ReAlloc(ns);
            bool anyRemovable = false;
            for (int k = 0; k < ns; ++k) {
                removable[k] = 0;
                if (!closed && k == ns - 1) continue;
                BSeg const* s0 = segs[k];
                BSeg const* s1 = segs[(k + 1) % ns];
                if (s0 == nullptr || s1 == nullptr || s0->Count() != 2 || s1->Count() != 2)
                    continue;
                V3 const a = CpPos(*s0, 0, m_pnts);
                V3 const b = CpPos(*s1, 0, m_pnts);
                V3 const c = CpPos(*s1, 1, m_pnts);
                V3 d1 = (b - a).Unit();
                V3 const d2 = (c - b).Unit();
                // A zero-length line counts as collinear, but the line after it is compared
                // with the last line of length before it: two lines meeting at a corner through
                // a zero-length line are not merged into a diagonal.
                if (IsZero(d1) && !IsZero(d2)) d1 = LineDirBefore(segs, k, closed, m_pnts);
                if (IsZero(d1) || d1.Angle(d2) < angleTol) {
                    removable[k] = 1;
                    anyRemovable = true;
                }
            }
            if (!anyRemovable) continue;
        }
        int start = 0;
        if (closed)
            for (int k = 0; k < ns; ++k)
                if (!removable[(k + ns - 1) % ns]) {
                    start = k;
                    break;
                }
        // Each joint alone bends less than the limit, but a run of them may turn far (a finely
        // divided arc): a run also ends where the next line's direction leaves the run's first
        // direction by the limit, so that every merged line stays within the limit of the
        // lines it replaces. Truly collinear runs still merge whole.
        {
            Container<BSeg> const& segs = m_curs[i]->Seg();
            auto lineDir = [&](BSeg const* s) {
                if (s == nullptr || s->Count() != 2) return V3(0, 0, 0);
                V3 const d = (CpPos(*s, 1, m_pnts) - CpPos(*s, 0, m_pnts)).Unit();
                return IsZero(d) ? V3(0, 0, 0) : d;
            };
            // A closed curve whose every joint is removable turns by small steps all round,
            // unless it has no line of length (it then loses every segment): its runs then
            // start at the first line.
            if (closed && removable[(start + ns - 1) % ns]) {
                bool anyLength = false;
                for (int k = 0; k < ns && !anyLength; ++k) anyLength = !IsZero(lineDir(segs[k]));
                if (anyLength) removable[(start + ns - 1) % ns] = 0;
            }
            V3 first(0, 0, 0);
            for (int w = 0; w < ns; ++w) {
                int const k = (start + w) % ns;
                V3 const dk = lineDir(segs[k]);
                if (IsZero(first)) first = dk;
                if (!removable[k]) {
                    first = V3(0, 0, 0);
                    continue;
                }
                V3 const next = lineDir(segs[(k + 1) % ns]);
                if (!IsZero(first) && !IsZero(next) && !(first.Angle(next) < angleTol)) {
                    removable[k] = 0;
                    first = V3(0, 0, 0);
                }
            }
        }
        int const c = out.AddEmptyCur(m_curs[i]->m_sketch, -1, n);
        int run = start;
        for (int w = 0; w < ns; ++w) {
            int const k = (start + w) % ns;
            if (removable[k]) continue;
            // m_curs[i] is read afresh: appending to out may move this set's list (out may be
            // this set).
            Container<BSeg> const& segs = m_curs[i]->Seg();
            if (run == k) {
                out.AddCurSeg(c, *this, i, k, false, ns);
            } else if (segs[run] != nullptr && segs[k] != nullptr) {
                V3 const p0 = CpPos(*segs[run], 0, m_pnts);
                V3 const p1 = CpPos(*segs[k], segs[k]->Count() - 1, m_pnts);
                out.AddLineSeg(c, p0, p1, ns);
            }
            run = (k + 1) % ns;
        }
        if (closed) out.m_curs[c]->LockCurve();
        out.m_curs[c]->RefreshBoxRecur();
        replaced.Add(i, n);
    }
}

void Curs::ReduceLines(double /*unused*/) {
    DynamicArray<int> list;
    ReduceLines(*this, list, 0.001);
    if (list.Length() > 0) m_curs.Delete(list);
}

void Curs::DeleteShortCurs(double tol) {
    int i = 0;
    while (i < CurCount()) {
        Cur const* const c = m_curs[i];
        bool drop = false;
        if (c != nullptr && c->SegCount() == 1) {
            BSeg const* s = c->Seg()[0];
            int const cnt = s != nullptr ? s->Count() : 0;
            if (cnt < 2) {
                drop = true;
            } else if (cnt == 2) {
                drop = IsMatch(CpPos(*s, 0, m_pnts), CpPos(*s, 1, m_pnts), tol);
            } else {
                drop = IsMatch(CpPos(*s, 0, m_pnts), CpPos(*s, 1, m_pnts), tol) ||
                       IsMatch(CpPos(*s, cnt - 2, m_pnts), CpPos(*s, cnt - 1, m_pnts), tol);
            }
        }
        if (drop)
            m_curs.DeleteFast(i);
        else
            ++i;
    }
}

bool Curs::FixNumErrCurs(double /*a*/, double /*b*/) {
    return false;
}
