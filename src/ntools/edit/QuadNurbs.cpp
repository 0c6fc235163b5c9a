/*
 * Treats a grid of picked quads or surfaces as one sheet of points and builds new geometry or uv
 * values from it. The base constructor checks the picks, gathers the border segments in four
 * chains and then lays the points of all cells on one node grid, where neighbours share their
 * border nodes. The derived constructors go on only when that grid is valid. One turns quads into
 * a single Bezier patch or surfaces into quads; the other copies the picked elements and writes uv
 * values measured along the node grid.
 */
#include "ntools/edit/QuadNurbs.h"

#include "base/ContainerAlgo.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Element.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/Surface.h"
#include "options/OptSetTags.h"
#include "options/QuadsPatchOpt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The arc-length caches of the chains' edges.
constexpr double c_quad_length_tol = 1e-10;

// An index out of range gives null, so the constructor can turn down a pick that names no element
// with the same test as an empty slot.
template <class T>
Element<T> const* QuadElem(Nurbs<T> const& m, int e) {
    return e >= 0 && e < m.m_elems.Length() ? m.m_elems[e] : nullptr;
}

// These are the kinds the later static_casts to Surface rely on; a kind added here must derive
// from Surface.
bool QuadIsGridKind(int type) {
    return type == e_ElemQuad || type == e_ElemBezierSurface || type == e_ElemNurbsSurface;
}

template <class T>
void QuadAppend(Container<T>& c, T* item, int step) {
    // The call returns the item array to use from now on, so the result has to be stored back.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step);
}

} // namespace

// ---- QuadNurbs ----------------------------------------------------------------------------------

template <class T>
QuadNurbs<T>::QuadNurbs(Nurbs<T> const& in, DynamicGrid<SurfEtp> const& picks)
    : EditNurbs<T>(in), m_picks(picks) {
    // All picks are tested before anything is built, because AllocChains and AllocNodes cast the
    // elements without looking at them again. One unsuitable pick or an empty grid ends the
    // construction with no chains and no nodes.
    for (int u = 0; u < m_picks.CountU(); ++u)
        for (int v = 0; v < m_picks.CountV(); ++v) {
            Element<T> const* e = QuadElem(in, m_picks[u][v].m_elem);
            if (e == nullptr || !QuadIsGridKind(e->Type())) return;
        }
    if (m_picks.CountU() == 0 || m_picks.CountV() == 0) return;
    AllocChains();
    AllocNodes();
}

template <class T>
QuadNurbs<T>::~QuadNurbs() = default;

template <class T>
void QuadNurbs<T>::AllocChains() {
    Nurbs<T> const& in = *this->InNurbs();
    int const nu = m_picks.CountU(), nv = m_picks.CountV();
    for (int j = 0; j < 4; ++j) {
        int const n = j % 2 == 0 ? nu : nv;
        for (int k = 0; k < n; ++k) {
            // The four sides are walked in one sense round the grid: along u at v = 0, along v at
            // the last u, back along u at the last v, back along v at u = 0. With 3 by 2 picks,
            // side 2 visits (2,1), (1,1), (0,1) and side 3 visits (0,1), (0,0).
            SurfEtp const& p = j == 0   ? m_picks[k][0]
                               : j == 1 ? m_picks[nu - 1][k]
                               : j == 2 ? m_picks[nu - 1 - k][nv - 1]
                                        : m_picks[0][nv - 1 - k];
            auto const& e = static_cast<Surface<T> const&>(*in.m_elems[p.m_elem]);
            EdgTopo r{p.m_elem, p.m_ih, p.m_edg};
            // The pick names the cell's edge on side 0; stepping on j times gives its edge on side
            // j. This holds only when the picked edges of all cells face the same way.
            for (int s = 0; s < j; ++s) e.IterEdgAcw(r);
            BaseSegment<T>* seg = e.CalcEtpSeg(r);
            if (seg == nullptr) continue;
            // Lengths are prepared here, once per segment; QuadUvNurbs sums them later through
            // CalcLength.
            seg->AllocLength(T(c_quad_length_tol));
            QuadAppend(m_chains[j], seg, n);
        }
    }
}

template <class T>
void QuadNurbs<T>::AllocNodes() {
    Nurbs<T> const& in = *this->InNurbs();
    int const nu = m_picks.CountU(), nv = m_picks.CountV();
    auto const counts = [&](int u, int v) {
        SurfEtp const& p = m_picks[u][v];
        return static_cast<Surface<T> const&>(*in.m_elems[p.m_elem])
            .CalcGridCountUV(EdgTopo{p.m_elem, p.m_ih, p.m_edg});
    };
    // Every cell of a column must agree with the column's count along u, every cell of a row
    // with the row's count across: otherwise neighbours' points do not meet on nodes.
    int d0 = 1, d1 = 1;
    // Neighbouring cells share a line of nodes, so each cell adds one less than its point count.
    // Two cells of 4 points along u give 1 + 3 + 3 = 7 nodes, three quads of 2 points give 1 + 1 +
    // 1 + 1 = 4.
    for (int u = 0; u < nu; ++u) d0 += counts(u, 0).x - 1;
    for (int v = 0; v < nv; ++v) d1 += counts(0, v).y - 1;
    for (int u = 0; u < nu; ++u)
        for (int v = 0; v < nv; ++v) {
            Vec2<int> const c = counts(u, v);
            if (c.x < 2 || c.y < 2 || c.x != counts(u, 0).x || c.y != counts(0, v).y) return;
        }
    AllocGridFnc(m_nodes.m_rows, m_nodes.m_count_u, m_nodes.m_count_v, m_nodes.m_capacity_u,
                 m_nodes.m_capacity_v, d0, d1);
    // Every node starts with no records, since the loops below only add to them.
    m_nodes.Set(QuadNode{});
    int vOff = 0;
    for (int v = 0; v < nv; ++v) {
        int uOff = 0;
        int cv = 2;
        for (int u = 0; u < nu; ++u) {
            SurfEtp const& p = m_picks[u][v];
            auto const& e = static_cast<Surface<T> const&>(*in.m_elems[p.m_elem]);
            EdgTopo const r{p.m_elem, p.m_ih, p.m_edg};
            Vec2<int> const c = e.CalcGridCountUV(r);
            cv = c.y;
            for (int a = 0; a < c.x; ++a)
                for (int b = 0; b < c.y; ++b)
                    if (uOff + a < d0 && vOff + b < d1)
                        m_nodes[uOff + a][vOff + b].Add(e.CalcGridPT(r, a, b));
            // The next cell starts on the last node of this one: with 4 points each, the first
            // covers nodes 0 to 3 and the second 3 to 6.
            uOff += c.x - 1;
        }
        vOff += cv - 1;
    }
    // Later code reads m_e[0] of a node without asking for its count, so a single empty node makes
    // the whole grid invalid and clears it.
    m_valid = true;
    for (int i = 0; i < d0 && m_valid; ++i)
        for (int j = 0; j < d1 && m_valid; ++j) m_valid = m_nodes[i][j].m_n > 0;
    if (!m_valid) m_nodes.Reset();
}

// Lists each picked element once, in the order first met. For 2 by 2 picks, columnsFirst visits
// (0,0), (0,1), (1,0), (1,1); otherwise (0,0), (1,0), (0,1), (1,1).
template <class T>
void QuadNurbs<T>::CalcPickElems(DynamicArray<int>& out, bool columnsFirst) const {
    int const nu = m_picks.CountU(), nv = m_picks.CountV();
    int const step = nu * nv < 1 ? 1 : nu * nv;
    int const outer = columnsFirst ? nu : nv, inner = columnsFirst ? nv : nu;
    for (int a = 0; a < outer; ++a)
        for (int b = 0; b < inner; ++b) {
            int const e = columnsFirst ? m_picks[a][b].m_elem : m_picks[b][a].m_elem;
            bool seen = false;
            for (int k = 0; k < out.Length() && !seen; ++k) seen = out[k] == e;
            if (!seen) out.Add(e, step);
        }
}

// ---- QuadsPatchNurbs ----------------------------------------------------------------------------

template <class T>
QuadsPatchNurbs<T>::QuadsPatchNurbs(Nurbs<T> const& in, DynamicGrid<SurfEtp> const& picks,
                                    QuadsPatchOpt const& opt)
    : QuadNurbs<T>(in, picks), m_opt(opt) {
    // The kinds of all picks are joined into one mask to choose the direction. A mix of quads and
    // surfaces returns before the edit list is filled, so nothing is made.
    if (!this->IsValid()) return;
    unsigned kinds = 0;
    for (int u = 0; u < this->m_picks.CountU(); ++u)
        for (int v = 0; v < this->m_picks.CountV(); ++v)
            kinds |= in.m_elems[this->m_picks[u][v].m_elem]->Flag();
    bool const quads = (kinds & f_ElemQuad) != 0;
    bool const grids =
        (kinds & (ElemFlag(e_ElemBezierSurface) | ElemFlag(e_ElemNurbsSurface))) != 0;
    if (quads && grids) return;
    this->CalcPickElems(this->m_edit_elems, false);
    // A valid grid has at least one pick, so the list is not empty and its first item may be
    // addressed.
    std::sort(&this->m_edit_elems[0], &this->m_edit_elems[0] + this->m_edit_elems.Length());
    this->CopyUvNames(in);
    if (quads)
        AllocPatch();
    else
        AllocQuads();
}

template <class T>
QuadsPatchNurbs<T>::~QuadsPatchNurbs() = default;

// Makes the node grid the grid of one Bezier surface: 3 by 2 quads give 4 by 3 nodes. The first
// record of a node stands for all of them and supplies both the point index and the uv interval,
// so where the quads differ at a node the first cell's data wins.
template <class T>
void QuadsPatchNurbs<T>::AllocPatch() {
    Nurbs<T> const& in = *this->InNurbs();
    int const d0 = this->CountD0(), d1 = this->CountD1();
    Remap<T> map(this->m_points, in.m_points, in.m_elems, this->m_edit_elems);
    DynamicGrid<int> ids;
    DynamicGrid<Interval> uvs;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, d0,
                 d1);
    AllocGridFnc(uvs.m_rows, uvs.m_count_u, uvs.m_count_v, uvs.m_capacity_u, uvs.m_capacity_v, d0,
                 d1);
    for (int i = 0; i < d0; ++i)
        for (int j = 0; j < d1; ++j) {
            PntTopo const& t = this->m_nodes[i][j].m_e[0];
            Element<T> const& e = *in.m_elems[t.m_elem];
            ids[i][j] = e.Pnt(t);
            uvs[i][j] = e.PC(t).m_uv;
        }
    auto* s = new BezierSurface<T>(this->m_points);
    s->AllocGrid(map, ids, &uvs);
    if (s->CountU() == 0 || s->CountV() == 0) {
        // Nothing made: the quads stay.
        delete s;
        // The list was filled before the attempt, so it has to be emptied again here.
        this->m_edit_elems.Reset();
        return;
    }
    this->AddOutElem(s, 1);
}

// Makes one quad per cell of the node grid, so a single surface of 4 by 4 points gives 3 * 3 = 9
// quads.
template <class T>
void QuadsPatchNurbs<T>::AllocQuads() {
    Nurbs<T> const& in = *this->InNurbs();
    int const d0 = this->CountD0(), d1 = this->CountD1();
    for (int i = 0; i + 1 < d0; ++i)
        for (int j = 0; j + 1 < d1; ++j) {
            // Quads that share a node take the same first record, even across the border of two
            // surfaces, and so refer to the same point.
            auto const pc = [&](int a, int b) -> PRef<T> const& {
                PntTopo const& t = this->m_nodes[a][b].m_e[0];
                return in.m_elems[t.m_elem]->PC(t);
            };
            Element<T> const& host = *in.m_elems[this->m_nodes[i][j].m_e[0].m_elem];
            // The corners run round the cell; exchanging the last two would make the quad cross
            // itself. The material host is taken from the element at the cell's first node.
            auto* q = new Quad<T>(this->m_points, host.m_host_pol, pc(i, j), pc(i, j + 1),
                                  pc(i + 1, j + 1), pc(i + 1, j));
            q->DirtyPnt();
            this->AddOutElem(q, (d0 - 1) * (d1 - 1));
        }
    // The quads were built with references read from the input's elements, so this runs once,
    // after the last of them has been added.
    this->RemapPntUv(f_RemapUvMaps);
}

// Without an option set nothing is drawn; with one, a missing switch counts as on. Elements that
// are neither quads nor surfaces get no label.
template <class T>
void QuadsPatchNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* /*cs*/) const {
    QuadsPatchOpt const* o = m_opt.GetObj();
    if (o == nullptr || OptSetInt(*o, QuadsPatchOpt::e_ShowQuadGSur, 1) == 0) return;
    for (int k = 0; k < this->m_elems.Length(); ++k) {
        Element<T> const* e = this->m_elems[k];
        if (e == nullptr) continue;
        char const* label = e->Type() == e_ElemQuad ? "quad"
                            : e->Type() == e_ElemBezierSurface || e->Type() == e_ElemNurbsSurface
                                ? "patch"
                                : nullptr;
        if (label == nullptr) continue;
        Vec3<T> mid;
        e->CalcMid(mid);
        vpt.DRAW_TEXT(mid, label, e_ColTool);
    }
}

// ---- QuadUvNurbs --------------------------------------------------------------------------------

template <class T>
QuadUvNurbs<T>::QuadUvNurbs(Nurbs<T> const& in, DynamicGrid<SurfEtp> const& picks, int map,
                            bool vertical, Vec2<T> const& size, Vec2<bool> stretch, Vec2<bool> flip)
    : QuadNurbs<T>(in, picks) {
    if (!this->IsValid()) return;
    this->CalcPickElems(this->m_edit_elems, true);
    // Maps an input element index to its place in the edit list, which is also its index among the
    // copies. The list must therefore keep its order until AddNurbs has run; unlike in
    // QuadsPatchNurbs it is not sorted.
    std::vector<int> elemMap(static_cast<std::size_t>(in.m_elems.Length()), -1);
    for (int k = 0; k < this->m_edit_elems.Length(); ++k)
        elemMap[static_cast<std::size_t>(this->m_edit_elems[k])] = k;
    this->AddNurbs(in, &this->m_edit_elems, nullptr);
    // The map's index in the output's names, which the copies took over.
    DynamicString<char> const* mapName =
        map >= 0 && map < in.m_uv_names.Length() ? in.m_uv_names[map] : nullptr;
    map = -1;
    for (int k = 0; k < this->m_uv_names.Length() && map < 0 && mapName != nullptr; ++k)
        if (this->m_uv_names[k] != nullptr && this->m_uv_names[k]->IsEqual(*mapName)) map = k;
    // The name did not come over with the copies, so it is appended and its index used. An index
    // that names no input map skips both steps, and map stays -1.
    if (map < 0 && mapName != nullptr) {
        QuadAppend(this->m_uv_names, new DynamicString<char>(*mapName), 1);
        map = this->m_uv_names.Length() - 1;
    }
    for (int k = 0; k < this->m_elems.Length(); ++k)
        if (this->m_elems[k] != nullptr) this->m_elems[k]->AllocIso(1);

    T len[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < this->m_chains[j].Length(); ++k)
            len[j] += this->m_chains[j][k]->CalcLength();
    // Opposite sides can differ in length and the longer one counts: sides of 3 and 3.5 give 3.5.
    T lenU = std::max(len[0], len[2]), lenV = std::max(len[1], len[3]);

    // The nodes re-pointed to the copies, turned a quarter for a vertical layout.
    int d0 = this->CountD0(), d1 = this->CountD1();
    // Works on a copy, so m_nodes keeps referring to the input's elements.
    DynamicGrid<QuadNode> nodes = this->m_nodes;
    for (int i = 0; i < d0; ++i)
        for (int j = 0; j < d1; ++j)
            for (int n = 0; n < nodes[i][j].m_n; ++n) {
                PntTopo& t = nodes[i][j].m_e[n];
                t.m_elem = elemMap[static_cast<std::size_t>(t.m_elem)];
            }
    if (vertical) {
        DynamicGrid<QuadNode> turned;
        AllocGridFnc(turned.m_rows, turned.m_count_u, turned.m_count_v, turned.m_capacity_u,
                     turned.m_capacity_v, d1, d0);
        // Old v becomes the new u, and old u runs backwards as the new v. With d0 = 4 and d1 = 3,
        // node (1,2) moves to [2][2] of a 3 by 4 grid. The counts and lengths are swapped along
        // with it, so size, stretch and flip apply to the turned axes.
        for (int i = 0; i < d0; ++i)
            for (int j = 0; j < d1; ++j) turned[j][d0 - 1 - i] = nodes[i][j];
        nodes = turned;
        std::swap(d0, d1);
        std::swap(lenU, lenV);
    }

    // Chord sums along u (per column j) and along v (per row i).
    DynamicGrid<Vec3<T>> P;
    AllocGridFnc(P.m_rows, P.m_count_u, P.m_count_v, P.m_capacity_u, P.m_capacity_v, d0, d1);
    for (int i = 0; i < d0; ++i)
        for (int j = 0; j < d1; ++j) {
            PntTopo const& t = nodes[i][j].m_e[0];
            this->m_elems[t.m_elem]->CalcIsoPnt(P[i][j], t);
        }
    // Both tables are flat, with j running fastest, and start at zero; row 0 of U and column 0 of
    // V stay zero as the starts of their sums. The index function copies d1, so it has to be made
    // after the swap above.
    std::vector<T> U(static_cast<std::size_t>(d0 * d1), T(0)), V(U);
    auto const at = [d1](int i, int j) { return static_cast<std::size_t>(i * d1 + j); };
    for (int j = 0; j < d1; ++j)
        for (int i = 1; i < d0; ++i)
            U[at(i, j)] = U[at(i - 1, j)] + (P[i][j] - P[i - 1][j]).Length();
    for (int i = 0; i < d0; ++i)
        for (int j = 1; j < d1; ++j)
            V[at(i, j)] = V[at(i, j - 1)] + (P[i][j] - P[i][j - 1]).Length();
    // A size that is not positive gives no scale: the values stay normalised.
    bool const scaleU = !stretch.x && size.x > T(0) && std::isfinite(size.x);
    bool const scaleV = !stretch.y && size.y > T(0) && std::isfinite(size.y);
    // Turns one line of running sums into uv values: divide by the total, flip, then scale. The
    // flip needs the 0 to 1 range, so it comes before the scale: 0.25 flipped is 0.75, and with a
    // length of 3.5 and a size of 0.5 the factor 7 gives 5.25. A line of no length returns early
    // to avoid dividing by zero and stays at 0, whatever the flip.
    auto const finish = [](std::vector<T>& W, auto index, int n, bool flipped, bool scaled,
                           T factor) {
        T const w = W[index(n - 1)];
        if (w == T(0)) return;
        for (int i = 1; i < n; ++i) W[index(i)] /= w;
        for (int i = 0; i < n; ++i) {
            if (flipped) W[index(i)] = T(1) - W[index(i)];
            if (scaled) W[index(i)] *= factor;
        }
    };
    // Every line is divided by its own total but multiplied by one common factor, so all lines end
    // at the same value even when their lengths differ.
    for (int j = 0; j < d1; ++j)
        finish(
            U, [&](int i) { return at(i, j); }, d0, flip.x, scaleU, scaleU ? lenU / size.x : T(1));
    for (int i = 0; i < d0; ++i)
        finish(
            V, [&](int j) { return at(i, j); }, d1, flip.y, scaleV, scaleV ? lenV / size.y : T(1));

    int const growth = d0 * d1;
    for (int i = 0; i < d0; ++i)
        for (int j = 0; j < d1; ++j) {
            QuadNode const& node = nodes[i][j];
            Vec2<T> const uv(U[at(i, j)], V[at(i, j)]);
            // A node with the full number of records stores its value once, on the point, and the
            // map is then removed from the corners' own intervals so that no second value for it
            // remains there. Other nodes, and a full node whose point index is out of range, write
            // the value to each corner instead.
            if (node.m_n == QuadNode::c_max) {
                PntTopo const& t = node.m_e[0];
                int const pnt = this->m_elems[t.m_elem]->Pnt(t);
                if (pnt >= 0 && pnt < this->m_points.m_pnts.Length()) {
                    this->m_points.AddOrChange_PntUv(this->m_points.m_pnts[pnt].m_uv, uv, map,
                                                     growth);
                    for (int n = 0; n < node.m_n; ++n) {
                        PntTopo const& e = node.m_e[n];
                        this->m_points.RemoveUvFromUvIntr(this->m_elems[e.m_elem]->PM(e).m_uv, map);
                    }
                    continue;
                }
            }
            for (int n = 0; n < node.m_n; ++n) {
                PntTopo const& e = node.m_e[n];
                this->m_points.AddOrChange_PntUv(this->m_elems[e.m_elem]->PM(e).m_uv, uv, map,
                                                 growth);
            }
        }
}

template <class T>
QuadUvNurbs<T>::~QuadUvNurbs() = default;

// The member bodies are in this file, so use with another real type needs its own instances here.
template class QuadNurbs<double>;
template class QuadsPatchNurbs<double>;
template class QuadUvNurbs<double>;
