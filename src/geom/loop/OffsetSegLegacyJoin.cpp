// The legacy joiner of the offset pieces (OffsetSegLegacy<T>::ConnectOSeg) and the closed
// chunk test. Pieces are joined end to end into chunks; where neighbouring offsets do not
// meet, straight lines are inserted (kind 2 before a piece, kind 3 after one, kind 4 between
// parallel or opposite ends); overlapping chunks are cut at their crossings and joined again;
// lines that meet their neighbour at a shallow angle are folded into it.

#include "base/BRay.h"
#include "base/CSys.h"
#include "cell/Index.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/loop/LineRingTrim.h"
#include "geom/loop/OffsetSegLegacy.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using std::abs;

// The plane of the joiner: the working frame's XY plane, seen along its Z axis.
constexpr e_PAxis c_axis = e_PAxisPosZ;
constexpr int c_axisInt = 2;

constexpr double c_pi = 3.141592653589793;
// Tangents within this angle of parallel or opposite get a connector line (in a ring of lines
// offset by one distance only parallel and opposite ones: see the join).
constexpr double c_parallelTol = 0.001;
// A kind 2 or 3 line meeting its neighbour below this angle is folded into it.
constexpr double c_foldAngle = 0.7853981633974483;

// Within tol of each other on every axis (strictly).
template <class T>
bool Near(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    return abs(a.x - b.x) < tol && abs(a.y - b.y) < tol && abs(a.z - b.z) < tol;
}

template <class T>
e_CwAcw TurnOf(Vec3<T> const& a, Vec3<T> const& b) {
    T const z = a.x * b.y - a.y * b.x;
    if (z > T(0)) return e_CwAcw(e_CwAcw::c_acw);
    if (z < T(0)) return e_CwAcw(e_CwAcw::c_cw);
    return e_CwAcw();
}

// Grows by doubling: a ring of a dense outline is one chunk of 1e5 pieces.
template <class C, class X>
void Append(C& cont, X* item) {
    cont.m_items = MoveItemToCont(cont.m_items, cont.m_count, cont.m_capacity, item,
                                  std::max(8, cont.m_count));
}

// Removes item i of the container, keeping the order; the item is deleted.
template <class C>
void DeleteAt(C& cont, int i) {
    DeleteItemInCont(cont.m_items, cont.m_count, i);
}

// A piece that the joiner can read: filled with at least two control points.
template <class T>
bool IsUsable(OffsetSegLegacy<T> const* s) {
    return s != nullptr && s->Count() >= 2 && s->Degree() >= 1;
}

// The last base parameter of a piece, or the base's end when it has none.
template <class T>
T LastBaseT(OffsetSegLegacy<T> const& s) {
    int const n = s.baseParams.Length();
    return n > 0 ? s.baseParams[n - 1] : s.baseSegment->EndT();
}
template <class T>
T FirstBaseT(OffsetSegLegacy<T> const& s) {
    return s.baseParams.Length() > 0 ? s.baseParams[0] : s.baseSegment->StartT();
}

// A straight piece of the given kind from p to q over the neighbour's base segment, with a
// copy of its offset parameter; it covers the neighbour's base parameter t.
template <class T>
OffsetSegLegacy<T>* NewLine(OffsetSegLegacy<T> const& from, int kind, T t, Vec3<T> const& p,
                            Vec3<T> const& q) {
    auto* line = new OffsetSegLegacy<T>(*from.baseSegment, from.offsetParam);
    line->legKind = kind;
    line->baseParams.Add(t, 1);
    line->AllocLine(p, q);
    return line;
}

// Bubble of a piece in the joiner's plane, from its current control points.
template <class T>
void RefreshBubble(OffsetSegLegacy<T>& s) {
    s.RefreshBox();
    s.m_bubble.SetBox(s.m_box, c_axis);
}

template <class T>
bool BubblesMeet(OffsetSegLegacy<T> const& a, OffsetSegLegacy<T> const& b, T tol) {
    Vec3<T> const& ca = a.m_bubble.centre;
    Vec3<T> const& cb = b.m_bubble.centre;
    T const dx = ca.x - cb.x;
    T const dy = ca.y - cb.y;
    return std::sqrt(dx * dx + dy * dy) - a.m_bubble.radius - b.m_bubble.radius <= tol;
}

// The square about a piece's bubble in the joiner's plane, grown so that two pieces whose
// bubbles meet within tol (BubblesMeet) always have overlapping squares, rounding included. A
// bubble that can meet nothing (a coordinate not a number, or an infinite centre) has an empty
// square; one of infinite radius about a finite centre may meet anything: it is "wide".
struct PieceSquare {
    double x0 = 1;
    double y0 = 1;
    double x1 = 0;
    double y1 = 0;
    bool wide = false;

    bool Empty() const { return !wide && !(x0 <= x1 && y0 <= y1); }
    bool Overlaps(PieceSquare const& o) const {
        if (Empty() || o.Empty()) return false;
        if (wide || o.wide) return true;
        return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
    void Unite(PieceSquare const& o) {
        if (o.Empty()) return;
        if (Empty()) {
            *this = o;
            return;
        }
        wide = wide || o.wide;
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
};

template <class T>
PieceSquare SquareOf(OffsetSegLegacy<T> const& s, T tol) {
    double const cx = static_cast<double>(s.m_bubble.centre.x);
    double const cy = static_cast<double>(s.m_bubble.centre.y);
    double const r = static_cast<double>(s.m_bubble.radius);
    PieceSquare q;
    if (!std::isfinite(cx) || !std::isfinite(cy) || std::isnan(r)) return q;
    double const t = static_cast<double>(tol);
    // Half the tolerance would do for each of the two; the whole one, and a relative margin
    // far above rounding, keep the filter on the safe side.
    double const h = r + (t > 0 ? t : 0.0) + 1e-9 * (std::abs(cx) + std::abs(cy) + r) + 1e-300;
    if (!std::isfinite(h)) {
        q.wide = true;
        return q;
    }
    q.x0 = cx - h;
    q.x1 = cx + h;
    q.y0 = cy - h;
    q.y1 = cy + h;
    return q;
}

// The pieces of one chunk in a uniform grid of their squares, so that the pieces whose bubbles
// may meet a given one are found without a pass over the chunk. Entries are indices into the
// chunk; an entry may be stale (its piece moved or cut since), so every candidate is judged
// again by the exact test.
class PieceGrid {
public:
    // An empty grid whose cells have about the size of the given squares.
    void Reset(std::vector<PieceSquare> const& squares) {
        m_cells.clear();
        m_wide.clear();
        double sum = 0;
        int count = 0;
        for (PieceSquare const& q : squares) {
            if (q.Empty() || q.wide) continue;
            sum += std::max(q.x1 - q.x0, q.y1 - q.y0);
            ++count;
        }
        m_cell = count > 0 ? sum / count : 1.0;
        if (!(m_cell > 0) || !std::isfinite(m_cell)) m_cell = 1.0;
    }

    void Insert(int index, PieceSquare const& q) {
        if (q.Empty()) return;
        CellRange c;
        if (q.wide || !Cells(q, c) || c.Count() > c_maxInsertCells) {
            m_wide.push_back(index);
            return;
        }
        for (long long iy = c.iy0; iy <= c.iy1; ++iy)
            for (long long ix = c.ix0; ix <= c.ix1; ++ix) m_cells[Key(ix, iy)].push_back(index);
    }

    // Appends the indices whose squares may overlap q (with repeats); false when q covers so
    // many cells that a pass over the whole chunk is cheaper.
    bool Query(PieceSquare const& q, std::vector<int>& out) const {
        if (q.Empty()) return true;
        CellRange c;
        if (q.wide || !Cells(q, c) || c.Count() > c_maxQueryCells) return false;
        out.insert(out.end(), m_wide.begin(), m_wide.end());
        for (long long iy = c.iy0; iy <= c.iy1; ++iy)
            for (long long ix = c.ix0; ix <= c.ix1; ++ix) {
                auto const it = m_cells.find(Key(ix, iy));
                if (it != m_cells.end())
                    out.insert(out.end(), it->second.begin(), it->second.end());
            }
        return true;
    }

private:
    static constexpr long long c_maxInsertCells = 64;
    static constexpr long long c_maxQueryCells = 256;
    static constexpr double c_maxIndex = 1e9;

    struct CellRange {
        long long ix0 = 0, iy0 = 0, ix1 = -1, iy1 = -1;
        long long Count() const { return (ix1 - ix0 + 1) * (iy1 - iy0 + 1); }
    };

    bool Cells(PieceSquare const& q, CellRange& c) const {
        double const fx0 = std::floor(q.x0 / m_cell);
        double const fy0 = std::floor(q.y0 / m_cell);
        double const fx1 = std::floor(q.x1 / m_cell);
        double const fy1 = std::floor(q.y1 / m_cell);
        for (double f : {fx0, fy0, fx1, fy1})
            if (!(std::abs(f) < c_maxIndex)) return false;
        c = CellRange{static_cast<long long>(fx0), static_cast<long long>(fy0),
                      static_cast<long long>(fx1), static_cast<long long>(fy1)};
        return true;
    }
    static unsigned long long Key(long long ix, long long iy) {
        return (static_cast<unsigned long long>(ix) << 32) ^
               (static_cast<unsigned long long>(iy) & 0xffffffffull);
    }

    double m_cell = 1.0;
    std::unordered_map<unsigned long long, std::vector<int>> m_cells;
    std::vector<int> m_wide;
};

// Deletes the first count items of the container in one shift, keeping the order.
template <class C>
void DeleteFront(C& cont, int count) {
    if (count <= 0) return;
    for (int i = 0; i < count; ++i) delete cont.m_items[i];
    for (int i = count; i < cont.m_count; ++i) cont.m_items[i - count] = cont.m_items[i];
    cont.m_count -= count;
}

// Drops the crossing of two neighbours of one chunk that lies exactly at their joint: the cut
// at the later piece's start and the cut at the earlier piece's end of one intersection.
template <class T>
void DropJointCut(CutSegLeg<T>& later, CutSegLeg<T>& earlier) {
    T const ts = later.seg->StartT();
    T const te = earlier.seg->EndT();
    for (int i = later.cuts.Length() - 1; i >= 0; --i) {
        SegCutLeg<T>* x = later.cuts[i];
        if (x == nullptr || x->t != ts) continue;
        for (int k = earlier.cuts.Length() - 1; k >= 0; --k) {
            SegCutLeg<T>* y = earlier.cuts[k];
            if (y == nullptr || y->t != te || x->index.Block() != y->index.Block()) continue;
            DeleteAt(earlier.cuts, k);
            DeleteAt(later.cuts, i);
            break;
        }
    }
}

// A closed chain of lines, each the offset of a line by one and the same distance to one side:
// its joiner result is trimmed as a whole ring (TrimLineRing) instead of chunk against chunk.
// Each piece must lie at the distance from its own base line (a piece made otherwise is no
// offset the distance can judge).
template <class T>
bool IsUniformLineRing(Container<OffsetSegLegacy<T>> const& segs, CSys<T> const* cs, T tol) {
    int const n = segs.Length();
    if (n < 2) return false;
    OffsetSegLegacy<T> const& s0 = *segs[0];
    T const d = abs(s0.offsetParam.dist);
    for (int j = 0; j < n; ++j) {
        OffsetSegLegacy<T> const& s = *segs[j];
        if (s.legKind != 0 || s.Count() != 2 || s.Degree() != 1) return false;
        if (s.baseSegment == nullptr || s.baseSegment->Count() != 2) return false;
        if (!(s.offsetParam.dist != T(0)) || s.offsetParam.dist != s0.offsetParam.dist)
            return false;
        if (!(s.CalcEffSide() == s0.CalcEffSide())) return false;
        Vec3<T> p;
        Vec3<T> q;
        s.baseSegment->CalcPntCS(p, s.baseSegment->StartT(), cs);
        s.baseSegment->CalcPntCS(q, s.baseSegment->EndT(), cs);
        T const len = std::hypot(q.x - p.x, q.y - p.y);
        if (!(len > T(0))) return false;
        for (int k = 0; k < 2; ++k) {
            Vec3<T> a;
            s.CalcCp(a, k == 0 ? 0 : s.Count() - 1);
            T const h = abs((q.x - p.x) * (a.y - p.y) - (q.y - p.y) * (a.x - p.x)) / len;
            if (!(abs(h - d) <= T(1e-7) * d + tol)) return false;
        }
    }
    return true;
}

template <class T>
RingPnt ToRing(Vec3<T> const& p) {
    return RingPnt{static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Where two straight offsets by one distance overlap at a concave corner and cross each other,
// the end of the first beyond the crossing and the start of the second before it lie nearer to
// the other's base line than the distance: both are cut back to the crossing, so that the
// corner needs no trimming later. Left to the trimming of the whole ring, the back-step of a
// corner turning by 1e-4 lies only about 1e-9 d nearer to the source than d, below the 1e-7 d
// that the ring's distance judgement leaves for rounding, and the back-steps of neighbouring
// corners of a dense outline cross one another, so that their stretches no longer return to one
// crossing either: they were kept as tiny loops. False, both unchanged, when the two do not
// cross within both (a piece shorter than its back-step).
template <class T>
bool CutAtCrossing(OffsetSegLegacy<T>& L, OffsetSegLegacy<T>& N) {
    if (L.Count() != 2 || L.Degree() != 1 || N.Count() != 2 || N.Degree() != 1) return false;
    Vec3<T> a0;
    Vec3<T> a1;
    Vec3<T> b0;
    Vec3<T> b1;
    L.CalcCp(a0, 0);
    L.CalcCp(a1, 1);
    N.CalcCp(b0, 0);
    N.CalcCp(b1, 1);
    Vec3<T> X;
    if (!RingCutPoint(a0, a1, b0, b1, X)) return false;
    L.AllocLine(a0, X);
    N.AllocLine(X, b1);
    return true;
}

// Replaces the chunks from firstChunk on (the joined ring of one call) by the loops of the
// trimmed ring; the chains that would not close follow as open chunks.
template <class T>
void TrimRingChunks(Container<typename OffsetSegLegacy<T>::Chunk>& chunks, int firstChunk,
                    std::vector<RingWedge> const& wedges, CSys<T> const* cs, T tol) {
    using Seg = OffsetSegLegacy<T>;
    using Chunk = typename Seg::Chunk;
    std::vector<Seg const*> from;
    std::vector<RingLine> ring;
    std::vector<RingLine> base;
    std::vector<BaseSegment<T> const*> bases;
    std::vector<BaseSegment<T> const*> lineBase; // of each line of ring
    double z = 0;
    bool haveZ = false;
    for (int c = firstChunk; c < chunks.Length(); ++c) {
        if (chunks[c] == nullptr) continue;
        Chunk const& ch = *chunks[c];
        for (int k = 0; k < ch.Length(); ++k) {
            Seg const* s = ch[k];
            if (s == nullptr || s->Count() < 2) continue;
            Vec3<T> a;
            Vec3<T> b;
            s->CalcCp(a, 0);
            s->CalcCp(b, s->Count() - 1);
            if (!haveZ) {
                z = static_cast<double>(a.z);
                haveZ = true;
            }
            // A gap to the previous piece (a corner the joiner left open) is bridged.
            if (!ring.empty() && (ring.back().b.x != a.x || ring.back().b.y != a.y)) {
                ring.push_back(
                    RingLine{ring.back().b, ToRing(a), static_cast<int>(from.size()) - 1});
                lineBase.push_back(from.back()->baseSegment);
            }
            from.push_back(s);
            ring.push_back(RingLine{ToRing(a), ToRing(b), static_cast<int>(from.size()) - 1});
            lineBase.push_back(s->baseSegment);
            if (s->baseSegment != nullptr) bases.push_back(s->baseSegment);
        }
    }
    std::sort(bases.begin(), bases.end());
    bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
    for (BaseSegment<T> const* b : bases) {
        Vec3<T> p;
        Vec3<T> q;
        b->CalcPntCS(p, b->StartT(), cs);
        b->CalcPntCS(q, b->EndT(), cs);
        base.push_back(RingLine{ToRing(p), ToRing(q), -1});
    }
    if (ring.size() < 2) return;
    if (ring.back().b.x != ring.front().a.x || ring.back().b.y != ring.front().a.y) {
        ring.push_back(RingLine{ring.back().b, ring.front().a, static_cast<int>(from.size()) - 1});
        lineBase.push_back(from.back()->baseSegment);
    }
    for (size_t k = 0; k < ring.size(); ++k) {
        auto const at = std::lower_bound(bases.begin(), bases.end(), lineBase[k]);
        if (lineBase[k] != nullptr && at != bases.end() && *at == lineBase[k])
            ring[k].base = static_cast<int>(at - bases.begin());
    }
    std::vector<std::vector<RingLine>> loops;
    std::vector<std::vector<RingLine>> open;
    if (!TrimLineRing(ring, base, wedges, static_cast<double>(from[0]->offsetParam.dist),
                      static_cast<double>(tol), loops, open))
        return;
    // Stretches that continue one another on one line over one base (an offset and its
    // miter extensions, or an offset cut at a crossing that fell away) become one line again.
    auto merge = [&](std::vector<RingLine>& loop, bool isLoop) {
        auto straight = [&](RingLine const& u, RingLine const& v) {
            if (from[static_cast<size_t>(u.src)]->baseSegment !=
                from[static_cast<size_t>(v.src)]->baseSegment)
                return false;
            double const ux = u.b.x - u.a.x, uy = u.b.y - u.a.y;
            double const vx = v.b.x - v.a.x, vy = v.b.y - v.a.y;
            double const lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
            return lu > 0 && lv > 0 && std::abs(ux * vy - uy * vx) <= 1e-12 * lu * lv &&
                   ux * vx + uy * vy > 0;
        };
        auto kindOf = [&](RingLine const& l) { return from[static_cast<size_t>(l.src)]->legKind; };
        std::vector<RingLine> out;
        for (RingLine const& l : loop) {
            if (!out.empty() && straight(out.back(), l)) {
                out.back().b = l.b;
                if (kindOf(out.back()) != 0 && kindOf(l) == 0) out.back().src = l.src;
                continue;
            }
            out.push_back(l);
        }
        if (isLoop && out.size() > 2 && straight(out.back(), out.front())) {
            out.front().a = out.back().a;
            if (kindOf(out.front()) != 0 && kindOf(out.back()) == 0)
                out.front().src = out.back().src;
            out.pop_back();
        }
        loop.swap(out);
    };
    for (std::vector<RingLine>& l : loops) merge(l, true);
    for (std::vector<RingLine>& l : open) merge(l, false);
    std::vector<Chunk*> made;
    for (auto const* set : {&loops, &open}) {
        for (std::vector<RingLine> const& loop : *set) {
            auto* c = new Chunk();
            c->ReAllocMem(static_cast<int>(loop.size()));
            for (RingLine const& l : loop) {
                Seg const& src = *from[static_cast<size_t>(l.src)];
                Append(*c, NewLine(src, 0, FirstBaseT(src), Vec3<T>(T(l.a.x), T(l.a.y), T(z)),
                                   Vec3<T>(T(l.b.x), T(l.b.y), T(z))));
            }
            made.push_back(c);
        }
    }
    while (chunks.Length() > firstChunk) DeleteAt(chunks, chunks.Length() - 1);
    for (Chunk* c : made) Append(chunks, c);
}

} // namespace

template <class T>
bool OffsetSegLegacy<T>::IsClosedChunk(Chunk& chunk, T tol) {
    int const n = chunk.Length();
    if (n < 1 || chunk[0] == nullptr || chunk[n - 1] == nullptr) return false;
    Vec3<T> a;
    Vec3<T> b;
    chunk[0]->CalcPnt(a, chunk[0]->StartT());
    chunk[n - 1]->CalcPnt(b, chunk[n - 1]->EndT());
    return Near(a, b, tol);
}

template <class T>
void OffsetSegLegacy<T>::ConnectOSeg(bool trim, Container<Chunk>& chunks, Chunk& segs, bool closed,
                                     CSys<T> const* cs, T tol) {
    // Pieces without a shape (an offset that gave nothing) cannot be joined: they are dropped.
    for (int j = segs.Length() - 1; j >= 0; --j)
        if (!IsUsable(segs[j])) DeleteAt(segs, j);

    int const n = segs.Length();
    bool const ring = closed && IsUniformLineRing(segs, cs, tol);
    std::vector<RingWedge> wedges;
    if (n > 0) {
        int const firstChunk = chunks.Length();
        auto newChunk = [&chunks]() -> Chunk& {
            auto* c = new Chunk();
            Append(chunks, c);
            return *c;
        };
        OffsetSegLegacy* first = segs[0];
        segs[0] = nullptr;
        Append(newChunk(), first);
        bool periodic = false;
        if (n == 1) {
            BKnot<T> const& K = first->m_knot;
            int const p = K.m_p;
            periodic = p >= 0 && K.Count() > p && !(K[p] == K[0]);
        }
        if (!periodic) {
            // Joins N after the last piece of the last chunk: whether N joins. Lines may be added
            // to the last chunk, or a new chunk started with a line before N.
            auto join = [&](OffsetSegLegacy& N) -> bool {
                Chunk& last = *chunks[chunks.Length() - 1];
                OffsetSegLegacy& L = *last[last.Length() - 1];
                if (!L.IsSameOffsetSide(N)) return false;
                Vec3<T> a;
                Vec3<T> b;
                L.CalcCp(a, L.Count() - 1);
                N.CalcCp(b, 0);
                if ((L.legKind == 1 && N.legKind == 1) || (Near(a, b, tol) && &N != &L))
                    return true;
                Vec3<T> TL;
                Vec3<T> TN;
                L.CalcTan(TL, L.EndT());
                N.CalcTan(TN, N.StartT());
                double const ang = static_cast<double>(TN.Angle(TL));
                // A ring of a dense outline turns by less than the tolerance at many corners:
                // a connector would step back between offsets that overlap there and cut off
                // the miter where they part, so its corners are joined as any other unless
                // their lines are parallel.
                bool const slight = ring && ang > 0 && ang < c_parallelTol;
                // A corner that turns back (a spike's tip) is mitered like any other in a ring:
                // its miter, however long, is part of the offset (a 10 000-point spiky star's
                // tips turn back within 1e-3 rad, and joined by a line they lost 7 % of the
                // area). Only a reversal within rounding, whose miter has no end, is a line.
                double const backTol = ring ? 1e-9 : c_parallelTol;
                if (!slight && ((ang > c_pi - backTol && ang < c_pi + backTol) ||
                                (ang > -c_parallelTol && ang < c_parallelTol))) {
                    Append(last, NewLine(L, 4, LastBaseT(L), a, b));
                    return true;
                }
                e_CwAcw const turn = TurnOf(TL, TN);
                e_CwAcw const side = CheckLeftRightOffsetOrient(L, N);
                Vec3<T> PL;
                Vec3<T> PN;
                L.baseSegment->CalcPntCS(PL, LastBaseT(L), cs);
                N.baseSegment->CalcPntCS(PN, FirstBaseT(N), cs);
                if (turn == side) {
                    // The offsets overlap at this corner.
                    T const dl = abs(L.offsetParam.dist);
                    T const dn = abs(N.offsetParam.dist);
                    if (ring && CutAtCrossing(L, N)) return true;
                    if (dl < dn) {
                        CutSegLeg<T> list(L, c_axis);
                        Vec3<T> hit;
                        BRay<T> ray(b, -TN);
                        bool const got =
                            list.IntersectRay2D(hit, ray, L.CalcEffSide(), c_axis, tol);
                        if (got && Near(hit, b, tol)) return false;
                        Vec3<T> const X = got ? hit : PN;
                        Append(newChunk(), NewLine(N, 2, FirstBaseT(N), X, b));
                        return true;
                    }
                    if (dl > dn) {
                        CutSegLeg<T> list(N, c_axis);
                        Vec3<T> hit;
                        BRay<T> ray(a, TL);
                        bool const got =
                            list.IntersectRay2D(hit, ray, N.CalcEffSide(), c_axis, tol);
                        if (!(got && Near(hit, a, tol))) {
                            Vec3<T> const X = got ? hit : PL;
                            Append(last, NewLine(L, 3, LastBaseT(L), a, X));
                        }
                        return false;
                    }
                    return false;
                }
                // A gap at this corner: extend both offsets to where their tangents meet.
                BRay<T> const ra(a, TL);
                BRay<T> const rb(b, -TN);
                T tL = T(0);
                T tN = T(0);
                if (!BRay<T>::IntersectRayRayAxis(tL, tN, ra, rb, c_axisInt)) return false;
                Vec3<T> X;
                bool first = false;
                if (tL >= T(0) && tN >= T(0)) {
                    X = a + TL * tL;
                    first = true;
                } else if (tL < T(0) && tN > T(0)) {
                    T t = T(0);
                    T s = T(0);
                    if (!rb.IntersectRayEdgAxis(t, s, a, PL, c_axisInt)) return false;
                    if (!(t >= T(0) && s >= T(0) && s <= T(1))) return false;
                    X = a + (PL - a) * s;
                } else if (tL > T(0) && tN < T(0)) {
                    T t = T(0);
                    T s = T(0);
                    if (!ra.IntersectRayEdgAxis(t, s, b, PN, c_axisInt)) return false;
                    if (!(t >= T(0) && s >= T(0) && s <= T(1))) return false;
                    X = b + (PN - b) * s;
                } else {
                    return false;
                }
                if (ring) wedges.push_back(RingWedge{ToRing(a), ToRing(X), ToRing(b)});
                bool added = false;
                if (!Near(X, a, tol)) {
                    Append(last, NewLine(L, 3, LastBaseT(L), a, X));
                    added = true;
                }
                if (!Near(X, b, tol)) {
                    Append(last, NewLine(N, 2, FirstBaseT(N), X, b));
                    added = true;
                }
                return first ? added : true;
            };

            for (int j = 1; j < n; ++j) {
                OffsetSegLegacy* N = segs[j];
                segs[j] = nullptr;
                if (join(*N))
                    Append(*chunks[chunks.Length() - 1], N);
                else
                    Append(newChunk(), N);
            }
            if (closed) {
                Chunk& head = *chunks[firstChunk];
                if (head.Length() > 0 && join(*head[0]) && chunks.Length() - firstChunk >= 2) {
                    Chunk& tail = *chunks[chunks.Length() - 1];
                    for (int k = 0; k < head.Length(); ++k) {
                        Append(tail, head[k]);
                        head[k] = nullptr;
                    }
                    head.m_count = 0;
                    DeleteAt(chunks, firstChunk);
                }
            }
        }
        segs.m_count = 0;
        if (periodic) return;
        if (ring) {
            // Mitered corners and folds of a ring offset by one distance: trimmed as a whole.
            TrimRingChunks<T>(chunks, firstChunk, wedges, cs, tol);
            return;
        }
    }

    // ---- Trimming of crossing chunks ---------------------------------------------------------
    // Chunk j is cut against the other chunks in turn (j + 1, j + 2, ... round to j itself),
    // and within a pair of chunks the pieces are tried from j's end backwards and from the
    // other's start forwards; the first pair that divides wins. Only pairs whose bubbles meet
    // can divide, so the pairs are found through squares about the bubbles (a box per chunk and
    // a grid of chunk j's pieces) rather than by a pass over every pair: the result is that of
    // trying every pair in that order.
    if (trim || closed) {
        int const m = chunks.Length();
        std::vector<PieceSquare> box(static_cast<size_t>(m));
        std::set<int> alive; // the chunks that hold pieces
        for (int j = 0; j < m; ++j) {
            if (chunks[j] == nullptr) continue;
            for (int k = 0; k < chunks[j]->Length(); ++k)
                if ((*chunks[j])[k] != nullptr) {
                    RefreshBubble(*(*chunks[j])[k]);
                    box[static_cast<size_t>(j)].Unite(SquareOf(*(*chunks[j])[k], tol));
                }
            if (chunks[j]->Length() > 0) alive.insert(j);
        }
        auto noteAlive = [&](int c) {
            if (chunks[c] != nullptr && chunks[c]->Length() > 0)
                alive.insert(c);
            else
                alive.erase(c);
        };

        PieceGrid grid;
        std::vector<PieceSquare> squares;
        std::vector<int> hits;
        std::vector<std::pair<int, int>> pairs;
        // Every successful merge empties a chunk, so a chunk is examined again at most m times
        // (counted wide: m (m + 1) passes the range of int from 46 341 chunks on).
        long long budget = static_cast<long long>(m) * (m + 1) + 1;
        for (int j = 0; j < m; ++j) {
            bool gridBuilt = false;
            bool again = true;
            while (again && budget-- > 0) {
                again = false;
                if (chunks[j] == nullptr || chunks[j]->Length() == 0) break;
                // The chunks with pieces in the order j + 1, j + 2, ..., m - 1, 0, ..., j.
                int d = j;
                bool upper = true;
                for (;;) {
                    auto const next = alive.upper_bound(d);
                    if (upper && next == alive.end()) {
                        upper = false;
                        d = -1;
                        continue;
                    }
                    if (!upper && (next == alive.end() || *next > j)) break;
                    d = *next;
                    Chunk& cj = *chunks[j];
                    if (chunks[d] == nullptr || chunks[d]->Length() == 0 || cj.Length() == 0)
                        continue;
                    Chunk& cd = *chunks[d];
                    bool const self = d == j;
                    if (!box[static_cast<size_t>(j)].Overlaps(box[static_cast<size_t>(d)]) ||
                        !cj[cj.Length() - 1]->IsSameOffsetSide(*cd[0]))
                        continue;
                    if (!gridBuilt) {
                        squares.clear();
                        for (int k = 0; k < cj.Length(); ++k)
                            squares.push_back(SquareOf(*cj[k], tol));
                        grid.Reset(squares);
                        for (int k = 0; k < cj.Length(); ++k)
                            grid.Insert(k, squares[static_cast<size_t>(k)]);
                        gridBuilt = true;
                    }
                    // The pairs whose bubbles meet, in the order they are tried.
                    pairs.clear();
                    int const lj = cj.Length();
                    for (int q = 0; q < cd.Length(); ++q) {
                        OffsetSegLegacy& sd = *cd[q];
                        hits.clear();
                        bool const indexed = grid.Query(SquareOf(sd, tol), hits);
                        auto consider = [&](int p) {
                            if (p < 0 || p >= lj) return;
                            OffsetSegLegacy& sj = *cj[p];
                            if (sj.legKind == 1 && sd.legKind == 1) return;
                            if (self) {
                                if (q >= p) return;
                                if (p == lj - 1 && q == 0 && Base::IsLock(sj, sd, tol)) return;
                            }
                            if (BubblesMeet(sj, sd, tol)) pairs.emplace_back(p, q);
                        };
                        if (indexed) {
                            std::sort(hits.begin(), hits.end());
                            hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
                            for (int p : hits) consider(p);
                        } else {
                            for (int p = 0; p < lj; ++p) consider(p);
                        }
                    }
                    std::sort(pairs.begin(), pairs.end(), [](auto const& a, auto const& b) {
                        return a.first != b.first ? a.first > b.first : a.second < b.second;
                    });
                    bool done = false;
                    for (auto const& [p, q] : pairs) {
                        OffsetSegLegacy& sj = *cj[p];
                        OffsetSegLegacy& sd = *cd[q];
                        Container<Index> tokens;
                        CutSegLeg<T> A(sj, c_axis);
                        CutSegLeg<T> B(sd, c_axis);
                        A.IntersectSeg(tokens, B, false, c_axis, tol);
                        if (self && q == p - 1) DropJointCut(A, B);
                        if (!DivideLeftRightOSegCS(A, B, tol)) continue;
                        done = true;
                        RefreshBubble(sj);
                        RefreshBubble(sd);
                        PieceSquare const nj = SquareOf(sj, tol);
                        PieceSquare const nd = SquareOf(sd, tol);
                        box[static_cast<size_t>(j)].Unite(nj);
                        box[static_cast<size_t>(j)].Unite(nd);
                        grid.Insert(p, nj);
                        // Chunk j ends with its divided piece, chunk d starts with its own.
                        while (cj.Length() > p + 1) DeleteAt(cj, cj.Length() - 1);
                        DeleteFront(cd, q);
                        if (cj.Length() > 0 && cj[cj.Length() - 1]->Count() == 0)
                            DeleteAt(cj, cj.Length() - 1);
                        if (cd.Length() > 0 && cd[0]->Count() == 0) DeleteAt(cd, 0);
                        if (!self) {
                            box[static_cast<size_t>(j)].Unite(box[static_cast<size_t>(d)]);
                            for (int r = 0; r < cd.Length(); ++r) {
                                grid.Insert(cj.Length(), SquareOf(*cd[r], tol));
                                Append(cj, cd[r]);
                                cd[r] = nullptr;
                            }
                            cd.m_count = 0;
                            again = true;
                        }
                        noteAlive(j);
                        noteAlive(d);
                        break;
                    }
                    if (done || self) break;
                }
            }
        }
    }

    // ---- Clean-up ----------------------------------------------------------------------------
    {
        int kept = 0;
        for (int j = 0; j < chunks.Length(); ++j) {
            if (chunks[j] == nullptr || chunks[j]->Length() == 0)
                delete chunks[j];
            else
                chunks.m_items[kept++] = chunks[j];
        }
        chunks.m_count = kept;
    }

    // The pieces are compacted in one pass: the first kept ones sit in slots 0 to kept - 1, the
    // ones not yet seen in slots i and on, so the chunk as it stands is those two runs.
    for (int j = 0; j < chunks.Length(); ++j) {
        Chunk& c = *chunks[j];
        int const n = c.Length();
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            int const len = kept + n - i;
            OffsetSegLegacy& s = *c[i];
            bool fold = false;
            if (s.legKind == 3) {
                // The piece before it; the chunk's last one before the first.
                OffsetSegLegacy* prev = kept > 0 ? c[kept - 1] : (len > 1 ? c[n - 1] : nullptr);
                if (prev != nullptr && prev->legKind != 1 &&
                    static_cast<double>(Base::CalcConnectAngle(*prev, s)) < c_foldAngle) {
                    prev->ChangeP(prev->Count() - 1, s.PC(s.Count() - 1));
                    prev->RefreshBox();
                    fold = true;
                }
            } else if (s.legKind == 2) {
                // The piece after it; the chunk's first one after the last.
                OffsetSegLegacy* next = i + 1 < n ? c[i + 1] : (kept > 0 ? c[0] : nullptr);
                if (next != nullptr && next->legKind != 1 &&
                    static_cast<double>(Base::CalcConnectAngle(s, *next)) < c_foldAngle) {
                    next->ChangeP(0, s.PC(0));
                    next->RefreshBox();
                    fold = true;
                }
            }
            if (fold)
                delete c.m_items[i];
            else
                c.m_items[kept++] = c.m_items[i];
        }
        c.m_count = kept;
    }
}

template void OffsetSegLegacy<double>::ConnectOSeg(bool, Container<Chunk>&, Chunk&, bool,
                                                   CSys<double> const*, double);
template bool OffsetSegLegacy<double>::IsClosedChunk(Chunk&, double);
