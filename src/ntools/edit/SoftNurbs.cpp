/*
 * Bends the surfaces beside picked edges so that they share tangent planes there, working on
 * clones while the input model is only read. The constructor runs the whole pass: normals are
 * sampled from the input surfaces into one record per stored point, touched elements are cloned,
 * and clones flagged as adjusted get control points moved, first along and then across their
 * edges. Tables indexed by input point and input element tie the steps together, so normals must
 * be looked up while the clones still carry input point numbers. Drawing only reads the results.
 */
#include "ntools/edit/SoftNurbs.h"

#include "base/BRay.h"
#include "base/ContainerAlgo.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Element.h"
#include "geom/surface/GridSurface.h"
#include "geom/surface/Surface.h"
#include "options/OptSetTags.h"
#include "options/SoftOpt.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A walk along one edge never takes more steps than the element has references.
template <class T>
int SoftWalkBound(Element<T> const& e) {
    return e.CalcPRefCount() + 1;
}
// An element has at most this many edges to walk (a flat surface's loops included).
constexpr int c_soft_edge_bound = 1 << 16;

// Guards the static casts to GridSurface below; a null element gives false, so an empty slot may
// be passed.
template <class T>
bool SoftIsGrid(Element<T> const* e) {
    return e != nullptr && (e->Type() == e_ElemBezierSurface || e->Type() == e_ElemNurbsSurface);
}

template <class T>
bool SoftFinite(Vec3<T> const& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The foot of p on the line (origin o, direction d); p itself for a zero direction.
template <class T>
Vec3<T> SoftFootOnLine(Vec3<T> const& p, BRay<T> const& line) {
    // The direction need not be of unit length, because dividing by its squared length scales the
    // dot product back. With origin (0,0,0), direction (2,0,0) and p (3,4,0) the factor is 6 / 4 =
    // 1.5 and the foot is (3,0,0).
    T const dd = line.direction.Dot(line.direction);
    if (!(dd > T(0))) return p;
    return line.origin + line.direction * ((p - line.origin).Dot(line.direction) / dd);
}

// The point of line a closest to line b; false for parallel lines.
template <class T>
bool SoftClosest(Vec3<T>& out, BRay<T> const& a, BRay<T> const& b) {
    T const t = a.ProjectRayToRay(b);
    // The largest value of T counts as no answer. The negated comparison also turns away NaN and
    // plus infinity, and isfinite adds minus infinity.
    if (!(t < std::numeric_limits<T>::max()) || !std::isfinite(t)) return false;
    out = a.origin + a.direction * t;
    return SoftFinite(out);
}

} // namespace

template <class T>
SoftNurbs<T>::SoftNurbs(Nurbs<T> const& in, DynamicArray<ShEdg<T>> const& edges, SoftOpt const& opt)
    : EditNurbs<T>(in), m_opt(opt), m_edges(edges) {
    // Inside a constructor this virtual call binds to this class's own Alloc; the options and
    // edges are already set, since member initialisers run before the body.
    Alloc();
}

template <class T>
SoftNurbs<T>::~SoftNurbs() = default;

template <class T>
bool SoftNurbs<T>::ResetWeights() const {
    SoftOpt const* o = m_opt.GetObj();
    return o != nullptr && OptSetInt(*o, SoftOpt::e_ResetWght, 1) != 0;
}

// The pointer refers into m_norms, which no longer grows once AllocNormals is done. A record can
// still hold a zero normal, when no adjusted side reached its point, so callers test the length as
// well.
template <class T>
ShPntNorm<T> const* SoftNurbs<T>::PntNorm(int pnt) const {
    if (pnt < 0 || pnt >= m_pntNorm.Length() || m_pntNorm[pnt] < 0) return nullptr;
    return &m_norms[m_pntNorm[pnt]];
}

template <class T>
void SoftNurbs<T>::Alloc() {
    if (this->InNurbs() == nullptr) return;
    AllocNormals();
    AllocNewElem();
    // Phase 1 comes first because phase 2 reads the positions and tangents of the edge points that
    // phase 1 may have moved.
    SoftenPhase1();
    SoftenPhase2();
    // The input's UV-map names first, so that the remap keeps every entry's map index (a
    // compaction followed by the full list would name the wrong maps).
    this->CopyUvNames(*this->InNurbs());
    this->RemapPntUv(f_RemapUvMaps);
}

// Walks both sides of each picked edge and sums the surface normals per stored point, apart for
// adjusted and fixed sides. A corner shared by two picked edges collects from both. With an
// adjusted normal (0,1,0) and a fixed one (0,0,1) the target is (0,0,1); if both sides are
// adjusted it is (0,0.5,0.5), so targets are not always of unit length.
template <class T>
void SoftNurbs<T>::AllocNormals() {
    Nurbs<T> const& in = *this->InNurbs();
    int const np = in.m_points.m_pnts.Length();
    m_pntNorm.ReAlloc(np);
    for (int i = 0; i < np; ++i) m_pntNorm[i] = -1;
    for (int k = 0; k < m_edges.Length(); ++k) {
        ShEdg<T> const& r = m_edges[k];
        if (r.m_adj[0] == 0 && r.m_adj[1] == 0) continue;
        for (int s = 0; s < 2; ++s) {
            EdgTopo const& e = r.m_edg[s];
            if (e.m_elem < 0 || e.m_elem >= in.m_elems.Length() || in.m_elems[e.m_elem] == nullptr)
                continue;
            Element<T> const& el = *in.m_elems[e.m_elem];
            // The cast below is unchecked, so this range of types must contain nothing but classes
            // derived from Surface.
            if (el.Type() < e_ElemTriangle || el.Type() > e_ElemNurbsSurface) continue;
            auto const& surf = static_cast<Surface<T> const&>(el);
            PntTopo t;
            el.CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
            int guard = SoftWalkBound(el);
            do {
                Vec3<T> n;
                int const p = el.Pnt(t);
                // A point without a finite normal on this side adds nothing, so a degenerate spot
                // cannot spoil the sums.
                if (p >= 0 && p < np && surf.CalcIsoNorm(n, t) && SoftFinite(n)) {
                    if (m_pntNorm[p] < 0) {
                        ShPntNorm<T> rec;
                        rec.m_pnt = p;
                        m_pntNorm[p] = m_norms.Add(rec, 16);
                    }
                    // Taken only after the possible Add above, which may move the array's storage.
                    ShPntNorm<T>& rec = m_norms[m_pntNorm[p]];
                    if (r.m_adj[s] != 0) {
                        rec.m_adjSum += n;
                        ++rec.m_adjCnt;
                    } else {
                        rec.m_fixSum += n;
                        ++rec.m_fixCnt;
                    }
                }
            } while (--guard > 0 && el.IterTpEdgPnt(t));
        }
    }
    for (int i = 0; i < m_norms.Length(); ++i) m_norms[i].Eval();
}

template <class T>
void SoftNurbs<T>::AllocNewElem() {
    Nurbs<T> const& in = *this->InNurbs();
    int const ne = in.m_elems.Length();
    m_elemMap.ReAlloc(ne);
    for (int i = 0; i < ne; ++i) m_elemMap[i] = -1;
    // Clones an input element at most once: m_elemMap holds the output index after the first call
    // and turns repeats away.
    auto const copyOf = [&](int e) {
        if (m_elemMap[e] >= 0 || in.m_elems[e] == nullptr) return;
        Element<T>* c = in.m_elems[e]->CloneDirtyPnt(this->m_points);
        if (c == nullptr) return;
        c->AllocIso(1);
        this->m_edit_elems.Add(e, ne);
        this->AddOutElem(c, ne);
        m_elemMap[e] = this->m_elems.Length() - 1;
        m_copies.Add(Copy{false, e, m_elemMap[e]}, 16);
    };
    for (int k = 0; k < m_edges.Length(); ++k)
        for (int s = 0; s < 2; ++s) {
            EdgTopo const& e = m_edges[k].m_edg[s];
            if (e.m_elem < 0 || e.m_elem >= ne || in.m_elems[e.m_elem] == nullptr) continue;
            Element<T> const& el = *in.m_elems[e.m_elem];
            PntTopo t;
            el.CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
            int guard = SoftWalkBound(el);
            do {
                int const p = el.Pnt(t);
                if (p < 0 || p >= in.m_points.m_pnts.Length()) continue;
                // The point's topology interval lists the elements that use it, so neighbours
                // meeting the edge only at a corner are cloned too.
                Interval const& users = in.m_points.m_pnts[p].m_topo;
                for (int u = users.start; u < users.start + users.count; ++u)
                    if (u >= 0 && u < in.m_points.m_topo.Length()) {
                        int const ue = in.m_points.m_topo[u].m_elem;
                        if (ue >= 0 && ue < ne) copyOf(ue);
                    }
                copyOf(e.m_elem);
            } while (--guard > 0 && el.IterTpEdgPnt(t));
            // The flag is set and never cleared: an element adjusted at one picked edge stays
            // adjusted even if another edge keeps it fixed.
            if (m_edges[k].m_adj[s] != 0)
                for (int c = 0; c < m_copies.Length(); ++c)
                    if (m_copies[c].m_in == e.m_elem) m_copies[c].m_adjusted = true;
        }
}

template <class T>
void SoftNurbs<T>::SoftenPhase1() {
    for (int c = 0; c < m_copies.Length(); ++c) {
        if (!m_copies[c].m_adjusted) continue;
        int const oi = m_copies[c].m_out;
        Element<T>& el = *this->m_elems[oi];
        EdgTopo e{oi, 0, 0};
        int guard = c_soft_edge_bound;
        do {
            int const n = el.EdgPntTpCount(e);
            // Two points leave no inner point to move. In a do loop, continue jumps to the
            // condition, so the walk still advances to the next edge.
            if (n <= 2 || el.IsEdgClosed(e)) continue;
            PntTopo t[4];
            // For n = 3 the places are 0, 1, 1, 2, the middle point standing twice; for n = 6 they
            // are 0, 1, 4, 5, and points 2 and 3 stay put.
            int const at[4] = {0, 1, n - 2, n - 1};
            ShPntNorm<T> const* rec[4];
            bool ok = true;
            for (int k = 0; k < 4 && ok; ++k) {
                el.CalcPT(t[k], oi, e.m_ih, e.m_edg, at[k]);
                // Only the end normals are used below, but all four points need a record. This
                // leaves out an edge that merely runs between two picked edges, whose ends have
                // records while its inner points have none.
                rec[k] = PntNorm(el.PC(t[k]).m_pnt);
                ok = rec[k] != nullptr && rec[k]->m_norm.LengthSq() > T(0);
            }
            if (!ok) continue;
            Vec3<T> const p0 = el.PC(t[0]).CalcCp(), pn = el.PC(t[3]).CalcCp();
            if (n == 3) {
                BRay<T> line;
                if (!line.Intersect2Plane(BRay<T>(p0, rec[0]->m_norm), BRay<T>(pn, rec[3]->m_norm)))
                    continue;
                Vec3<T> const q = SoftFootOnLine(el.PC(t[1]).CalcCp(), line);
                if (SoftFinite(q)) el.PM(t[1]).ChangeCpOldModif(q);
                continue;
            }
            auto const onPlane = [&](PntTopo const& pt, Vec3<T> const& o, Vec3<T> const& nrm) {
                Vec3<T> const p = el.PC(pt).CalcCp();
                T const nn = nrm.Dot(nrm);
                if (!(nn > T(0))) return;
                // Dividing by the squared length lets an averaged, shorter normal serve. With o
                // (0,0,0), normal (0,0,2) and p (1,0,3) the factor is 6 / 4 = 1.5 and q is
                // (1,0,0).
                Vec3<T> const q = p - nrm * ((p - o).Dot(nrm) / nn);
                if (SoftFinite(q)) el.PM(pt).ChangeCpOldModif(q);
            };
            onPlane(t[1], p0, rec[0]->m_norm);
            onPlane(t[2], pn, rec[3]->m_norm);
        } while (--guard > 0 && el.IterElemEdgFwd(e));
    }
}

template <class T>
void SoftNurbs<T>::SoftenPhase2() {
    bool const reset = ResetWeights();
    for (int c = 0; c < m_copies.Length(); ++c) {
        if (!m_copies[c].m_adjusted) continue;
        int const oi = m_copies[c].m_out;
        if (!SoftIsGrid(this->m_elems[oi])) continue;
        auto& g = static_cast<GridSurface<T>&>(*this->m_elems[oi]);
        // A closed direction counts without its last degree-many points: 9 points of degree 3 give
        // nu = 6, so edge 1 has its edge column at 5 and its first inner column at 4.
        int const nu = g.CountU() - (g.m_closed_u ? g.DegU() : 0);
        int const nv = g.CountV() - (g.m_closed_v ? g.DegV() : 0);
        if (nu <= 1 || nv <= 1) continue;
        EdgTopo e{oi, 0, 0};
        int guard = c_soft_edge_bound;
        do {
            int const edge = e.m_edg;
            if (edge < 0 || edge > 3) continue;
            auto const ae = static_cast<e_AcwEdg4>(edge);
            int const W = g.EdgPntTpCountU(ae);
            if (W <= 1 || g.EdgPntTpCountV(ae) <= 2 || g.IsEdgClosed(e)) continue;
            for (int i = 0; i < W; ++i) {
                // Grid positions of Z (first inner row), S (second), R (edge), Q, P (Z's
                // neighbours along the row); -1 for a neighbour that does not exist.
                Vec2<int> Z, S, R, Q{-1, -1}, P{-1, -1};
                // The edges run round the grid: 0 with rising u, 1 with rising v, 2 with falling
                // u, 3 with falling v. For nu = 4, nv = 5, edge 2 and i = 1: Z (2,3), S (2,2), R
                // (2,4), Q (3,3), P (1,3).
                switch (edge) {
                case 0:
                    Z = {i, 1}, S = {i, 2}, R = {i, 0};
                    if (i > 0) Q = {i - 1, 1};
                    if (i < W - 1) P = {i + 1, 1};
                    break;
                case 1:
                    Z = {nu - 2, i}, S = {nu - 3, i}, R = {nu - 1, i};
                    if (i > 0) Q = {nu - 2, i - 1};
                    if (i < W - 1) P = {nu - 2, i + 1};
                    break;
                case 2:
                    Z = {nu - 1 - i, nv - 2}, S = {nu - 1 - i, nv - 3}, R = {nu - 1 - i, nv - 1};
                    if (i > 0) Q = {nu - i, nv - 2};
                    if (i < W - 1) P = {nu - 2 - i, nv - 2};
                    break;
                default:
                    Z = {1, nv - 1 - i}, S = {2, nv - 1 - i}, R = {0, nv - 1 - i};
                    if (i > 0) Q = {1, nv - i};
                    if (i < W - 1) P = {1, nv - 2 - i};
                    break;
                }
                auto const inGrid = [&](Vec2<int> const& q) {
                    return q.x >= 0 && q.y >= 0 && q.x < g.CountU() && q.y < g.CountV();
                };
                if (!inGrid(Z)) continue;
                PRef<T>& z = g.GridPM(Z.x, Z.y);
                if (z.m_refresh == 2) continue;
                std::vector<BRay<T>> lines;
                std::vector<PRef<T>*> givers;
                // Only neighbours with a normal record give a line. On a 4 by 4 grid with just
                // edge 0 picked, Z (1,1) gets one line, from R (1,0); if edge 3 is picked too, Q
                // (0,1) adds a second.
                for (Vec2<int> const& q : {S, R, Q, P}) {
                    if (!inGrid(q)) continue;
                    PRef<T>& r = g.GridPM(q.x, q.y);
                    ShPntNorm<T> const* rec = PntNorm(r.m_pnt);
                    if (rec == nullptr || !(rec->m_norm.LengthSq() > T(0))) continue;
                    int ee = -1, ii = -1;
                    GridUvToEdgPnt(ee, ii, g, q.x, q.y);
                    if (ee < 0) continue;
                    // A corner lies on two edges; the edge being walked is passed as the preferred
                    // one, since the choice decides which tangent is taken.
                    AlignGridPntToPrefferedEdg(ee, ii, g, edge);
                    PntTopo t;
                    g.CalcPT(t, oi, 0, ee, ii);
                    BRay<T> tan;
                    if (!g.CalcEdgIsoTan(tan, t)) continue;
                    // Being square to the normal, the line lies in the target tangent plane, and
                    // it crosses the edge squarely: normal (0,0,1) and tangent (1,0,0) give
                    // (0,1,0).
                    Vec3<T> const d = rec->m_norm.Cross(tan.direction).Unit();
                    if (!(d.LengthSq() > T(0))) continue;
                    lines.push_back(BRay<T>(r.CalcCp(), d));
                    givers.push_back(&r);
                }
                if (reset)
                    for (PRef<T>* r : givers) r->ChangeWeight(T(1));
                if (lines.empty()) continue;
                if (reset) z.ChangeWeight(T(1));
                // Read after the weight change, so the target is worked out from the position the
                // point has then.
                Vec3<T> const p = z.CalcCp();
                Vec3<T> target = p;
                if (lines.size() == 1) {
                    target = SoftFootOnLine(p, lines[0]);
                } else {
                    Vec3<T> sum(0, 0, 0);
                    int pairs = 0;
                    // Three lines give up to three pairs. Each pair contributes the point on its
                    // earlier line, so for skew lines the order S, R, Q, P influences the mean.
                    for (std::size_t a = 0; a < lines.size(); ++a)
                        for (std::size_t b = a + 1; b < lines.size(); ++b) {
                            Vec3<T> f;
                            if (!SoftClosest(f, lines[a], lines[b])) continue;
                            sum += f;
                            ++pairs;
                        }
                    // Only parallel lines: the foot on the first serves.
                    target = pairs > 0 ? sum / T(pairs) : SoftFootOnLine(p, lines[0]);
                }
                if (SoftFinite(target)) z.ChangeCpOldModif(target);
            }
        } while (--guard > 0 && g.IterElemEdgFwd(e));
    }
}

template <class T>
void SoftNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* /*cs*/) const {
    SoftOpt const* o = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    if (o == nullptr || in == nullptr) return;
    if (OptSetInt(*o, SoftOpt::e_ShowNorm, 1) != 0)
        for (int k = 0; k < m_norms.Length(); ++k) {
            ShPntNorm<T> const& r = m_norms[k];
            if (r.m_pnt < 0 || r.m_pnt >= in->m_points.m_pnts.Length()) continue;
            // The length is scaled by the pixel size, so that the arrow depends on the view and
            // not on the model's size.
            vpt.DRAW_ARROW3D(
                BRay<T>(in->m_points.m_pnts[r.m_pnt].m_pos, r.m_norm * (T(100) * vpt.PixSize())),
                10, 8, e_ColTool);
        }
    for (int c = 0; c < m_copies.Length(); ++c) {
        if (!m_copies[c].m_adjusted) continue;
        Element<T> const& el = *this->m_elems[m_copies[c].m_out];
        EdgTopo e{m_copies[c].m_out, 0, 0};
        int guard = c_soft_edge_bound;
        do el.DrawEdg(vpt, e, e_ColHelper, nullptr, nullptr);
        while (--guard > 0 && el.IterElemEdgFwd(e));
        Vec3<T> mid;
        el.CalcMid(mid);
        vpt.DRAW_PNT(mid, e_BrushLarge, e_ColTool);
    }
    if (OptSetInt(*o, SoftOpt::e_ShowTan, 1) != 0)
        for (int k = 0; k < m_edges.Length(); ++k)
            for (int s = 0; s < 2; ++s) {
                if (m_edges[k].m_adj[s] == 0) continue;
                EdgTopo const& e = m_edges[k].m_edg[s];
                // Picked edges carry input element numbers, while the tangents are drawn on the
                // output; -1 means that no clone exists.
                int const out =
                    e.m_elem >= 0 && e.m_elem < m_elemMap.Length() ? m_elemMap[e.m_elem] : -1;
                if (out < 0 || !SoftIsGrid(this->m_elems[out])) continue;
                static_cast<GridSurface<T> const*>(this->m_elems[out])
                    ->DrawEdgTan(vpt, EdgTopo{out, e.m_ih, e.m_edg}, true, e_ColHelper);
            }
    // Covers every grid surface of the output, including clones that were not adjusted.
    if (OptSetInt(*o, SoftOpt::e_ShowWght, 0) != 0)
        for (int k = 0; k < this->m_elems.Length(); ++k) {
            if (!SoftIsGrid(this->m_elems[k])) continue;
            auto const& g = static_cast<GridSurface<T> const&>(*this->m_elems[k]);
            for (int u = 0; u < g.CountU(); ++u)
                for (int v = 0; v < g.CountV(); ++v) {
                    PRef<T> const& r = g.GridPC(u, v);
                    vpt.DrawWghtRight(r.CalcCp(), r.CalcPw4().w, e_ColTool);
                }
        }
}

// The member bodies live in this file, so another scalar type would need its own instantiation
// here to link.
template class SoftNurbs<double>;
