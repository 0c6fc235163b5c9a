#include "mesh/polys/PolysFlat.h"

#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <algorithm>

void PolysFlat::Build(Polys const& s) {
    LargeVector<int> useFrom, use, listedFor;
    Build(s, useFrom, use, listedFor);
}

void PolysFlat::Build(Polys const& s, LargeVector<int>& useFrom, LargeVector<int>& use,
                      LargeVector<int>& listedFor) {
    // The room of the last copy is kept: fresh memory for a large copy costs as much as
    // filling it.
    m_corner.clear();
    m_near.clear();
    int const np = s.m_pols.Length();
    int const npts = s.m_pnts.Length();
    Container<DynamicArray<PPI>> const& uses = s.m_polTopo.m_pntPolI;
    int const nuse = uses.Length();

    m_cornerFrom.resize(std::size_t(np) + 1);
    m_elem.resize(std::size_t(np));
    m_kind.resize(std::size_t(np));
    m_corner.reserve(4 * std::size_t(np));
    m_cornerFrom[0] = 0;
    m_splitCorners = 0;
    for (int i = 0; i < np; ++i) {
        // The records lie apart in memory: the next ones are fetched while this one is read.
        if (i + 2 * c_ahead < np) __builtin_prefetch(s.m_pols[i + 2 * c_ahead]);
        if (i + c_ahead < np)
            if (Pol const* next = s.m_pols[i + c_ahead])
                __builtin_prefetch(next->m_polPnt.m_buffer);
        Pol const* p = s.m_pols[i];
        if (p == nullptr) {
            m_elem[std::size_t(i)] = -1;
            m_kind[std::size_t(i)] = c_none;
        } else {
            m_elem[std::size_t(i)] = p->m_elemI;
            m_kind[std::size_t(i)] = p->m_points == &s.m_pnts ? c_own : c_other;
            std::size_t const m = std::size_t(p->m_polPnt.Length());
            m_corner.insert(m_corner.end(), p->m_polPnt.m_buffer, p->m_polPnt.m_buffer + m);
            m_splitCorners += m >= 3 ? 3 * (m - 2) : m;
        }
        m_cornerFrom[std::size_t(i) + 1] = int(m_corner.size());
    }

    // Each point's uses, then each polygon's neighbours: the polygons its corners' uses give,
    // in their order, each at its first, itself left out. The walk from a polygon reaches those
    // of them it has not reached before in just that order: a corner whose uses it walked
    // already gives only polygons it has reached.
    useFrom.resize(std::size_t(nuse) + 1);
    use.clear();
    use.reserve(m_corner.size());
    useFrom[0] = 0;
    for (int at = 0; at < nuse; ++at) {
        if (at + 2 * c_ahead < nuse) __builtin_prefetch(uses[at + 2 * c_ahead]);
        if (at + c_ahead < nuse)
            if (DynamicArray<PPI> const* next = uses[at + c_ahead])
                __builtin_prefetch(next->m_buffer);
        if (DynamicArray<PPI> const* of = uses[at])
            for (int u = 0; u < of->Length(); ++u) use.push_back((*of)[u].m_pol);
        useFrom[std::size_t(at) + 1] = int(use.size());
    }
    m_uses = nuse;
    m_hubPoint.clear();
    m_hubUse.clear();
    m_hubFrom.assign(1, 0);
    for (int at = 0; at < nuse; ++at) {
        int const b = useFrom[std::size_t(at)], e = useFrom[std::size_t(at) + 1];
        if (e - b <= c_polysCrowdedUses) continue;
        m_hubPoint.push_back(at);
        m_hubUse.insert(m_hubUse.end(), use.begin() + b, use.begin() + e);
        m_hubFrom.push_back(int(m_hubUse.size()));
    }
    m_near.reserve(2 * use.size());
    PolysNeighbourLists(
        np,
        [&](int i, auto&& f) {
            for (int k = m_cornerFrom[std::size_t(i)]; k < m_cornerFrom[std::size_t(i) + 1]; ++k)
                f(m_corner[std::size_t(k)]);
        },
        [&](int at, auto&& g) {
            if (at < 0 || at >= nuse) return;
            for (int u = useFrom[std::size_t(at)]; u < useFrom[std::size_t(at) + 1]; ++u)
                g(use[std::size_t(u)]);
        },
        [&](int at) {
            if (at < 0 || at >= nuse ||
                useFrom[std::size_t(at) + 1] - useFrom[std::size_t(at)] <= c_polysCrowdedUses)
                return -1;
            return int(std::lower_bound(m_hubPoint.begin(), m_hubPoint.end(), at) -
                       m_hubPoint.begin());
        },
        m_nearFrom, m_near, listedFor);

    m_pos.resize(std::size_t(npts));
    m_tag.resize(std::size_t(npts));
    for (int p = 0; p < npts; ++p) {
        m_pos[std::size_t(p)] = s.m_pnts.m_pnts[p].m_pos;
        m_tag[std::size_t(p)] = s.m_pnts.m_pnts[p].m_tag;
    }
    for (int i = 0; i < np; ++i) {
        if (m_kind[std::size_t(i)] != c_own || CornerCount(i) != 4) continue;
        int const* c = Corners(i);
        bool inStore = true;
        for (int k = 0; k < 4; ++k) inStore = inStore && c[k] >= 0 && c[k] < npts;
        if (inStore && Polys::IsClearQuad(c, Pos(c[0]), Pos(c[1]), Pos(c[2]), Pos(c[3])))
            m_kind[std::size_t(i)] = c_clearQuad;
    }
    // The clear quads each of whose sides is a side of another clear quad named by the uses
    // of its first point.
    auto sideOf = [&](int j, int a, int b) {
        int const* c = Corners(j);
        for (int k = 0; k < 4; ++k) {
            int const p = c[k], q = c[(k + 1) % 4];
            if ((p == a && q == b) || (p == b && q == a)) return true;
        }
        return false;
    };
    for (int i = 0; i < np; ++i) {
        if (m_kind[std::size_t(i)] != c_clearQuad) continue;
        int const* c = Corners(i);
        bool shared = true;
        for (int k = 0; k < 4 && shared; ++k) {
            int const a = c[k], b = c[(k + 1) % 4];
            shared = false;
            if (a >= nuse) continue;
            for (int u = useFrom[std::size_t(a)]; u < useFrom[std::size_t(a) + 1] && !shared; ++u) {
                int const j = use[std::size_t(u)];
                shared = j != i && j >= 0 && j < np && m_kind[std::size_t(j)] >= c_clearQuad &&
                         sideOf(j, a, b);
            }
        }
        if (shared) m_kind[std::size_t(i)] = c_sharedQuad;
    }
}

void PolysFlat::Reset() {
    LargeVector<int>().swap(m_cornerFrom);
    LargeVector<int>().swap(m_corner);
    LargeVector<int>().swap(m_elem);
    LargeVector<char>().swap(m_kind);
    LargeVector<int>().swap(m_nearFrom);
    LargeVector<int>().swap(m_near);
    m_uses = 0;
    std::vector<int>().swap(m_hubPoint);
    std::vector<int>().swap(m_hubFrom);
    std::vector<int>().swap(m_hubUse);
    LargeVector<Vec3<double>>().swap(m_pos);
    LargeVector<int>().swap(m_tag);
    m_splitCorners = 0;
}

bool PolysFlat::Matches(Polys const& s) const {
    return PolCount() == s.m_pols.Length() && PntCount() == s.m_pnts.Length() &&
           !m_nearFrom.empty() && m_uses == s.m_polTopo.m_pntPolI.Length();
}

// The set's walk (see CalculateConnected_slow) over the copy: from each polygon of the list in
// turn, its neighbours not reached before. The walk's order spreads the polygons it lists one
// after another over the whole object: the lists of those a few places ahead are fetched while
// it reads this one's (first where a list begins, then the list).
void PolysFlat::Connected(DynamicArray<int>& out, int start) const {
    LargeVector<std::uint64_t> reached;
    Walk<false>(out, start, reached, nullptr);
}

void PolysFlat::Connected(DynamicArray<int>& out, int start, LargeVector<std::uint64_t>& reached,
                          LargeVector<int>& place) const {
    if (start < 0 || start >= PolCount()) return;
    place.resize(std::size_t(PolCount()));
    Walk<true>(out, start, reached, place.data());
}

template <bool placed>
void PolysFlat::Walk(DynamicArray<int>& out, int start, LargeVector<std::uint64_t>& reached,
                     int* place) const {
    int const np = PolCount();
    if (start < 0 || start >= np) return;
    // A bit a polygon: the marks stay in the cache far longer than the lists.
    reached.assign((std::size_t(np) + 63) / 64, 0);
    out.Reset();
    out.ReAllocMem(np); // every polygon is appended at most once
    out.AddFast(start);
    if constexpr (placed) place[start] = 0;
    reached[std::size_t(start) >> 6] |= std::uint64_t(1) << (start & 63);
    int const* const from = m_nearFrom.data();
    int const* const near = m_near.data();
    std::uint64_t* const bits = reached.data();
    auto reach = [&](int o) {
        std::uint64_t& w = bits[o >> 6];
        std::uint64_t const bit = std::uint64_t(1) << (o & 63);
        if ((w & bit) != 0) return;
        w |= bit;
        if constexpr (placed) place[o] = out.Length();
        out.AddFast(o);
    };
    // The crowded points whose polygons the walk has reached, each walked once.
    std::vector<bool> hubWalked(m_hubPoint.size(), false);
    for (int q = 0; q < out.Length(); ++q) {
        int const n = out.Length();
        if (q + 2 * c_walkAhead < n) __builtin_prefetch(from + out[q + 2 * c_walkAhead]);
        if (q + c_walkAhead < n) __builtin_prefetch(near + from[out[q + c_walkAhead]]);
        int const i = out[q];
        for (int k = from[i]; k < from[i + 1]; ++k) {
            int const o = near[k];
            if (o >= 0) [[likely]] {
                reach(o);
                continue;
            }
            std::size_t const hub = std::size_t(~o);
            if (hubWalked[hub]) continue;
            hubWalked[hub] = true;
            for (int u = m_hubFrom[hub]; u < m_hubFrom[hub + 1]; ++u) {
                int const p = m_hubUse[std::size_t(u)];
                if (p >= 0 && p < np) reach(p);
            }
        }
    }
}
