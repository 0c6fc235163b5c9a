#include "mesh/polys/NSurf.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/HashContainer.h"
#include "base/ItemObj.h"
#include "base/ObjectGrid.h"
#include "base/RawArray.h"
#include "base/VectorArray.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/knot/KnotInsert.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/GridSetEdg.h"
#include "mesh/polys/Merge.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/SurfDivide.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Grid = ObjectGrid<PntPw<double>>;

// Every control point loses its stored point; the cached position stays.
void DetachAll(Grid& g) {
    for (int u = 0; u < g.CountU(); ++u)
        for (int v = 0; v < g.CountV(); ++v) {
            g[u][v].m_pnt = -1;
            g[u][v].m_refresh = -1;
            g[u][v].m_uv = Interval{-1, 0};
        }
}

// A clone of src over store (indices kept); with noPnt detached. Falls back to an empty
// surface when the clone cannot be made, so that the holder is never empty.
NurbsSurface<double>* CloneSurf(NurbsSurface<double> const& src, Points<double> const& store,
                                bool noPnt) {
    auto* c = dynamic_cast<NurbsSurface<double>*>(src.Clone(store));
    if (c == nullptr) return new NurbsSurface<double>(store);
    if (noPnt) DetachAll(c->m_cp_grid);
    c->RefreshBox();
    return c;
}

bool IsEdg4(int e) {
    return e >= 0 && e <= 3;
}

// The side is a boundary side (not across a closed direction) and has not collapsed.
bool IsUsable(NurbsSurface<double> const& s, int e) {
    if (!IsEdg4(e) || !s.IsEdgOuter(e)) return false;
    return !IsPGridEdgSingularFnc(s, static_cast<e_AcwEdg4>(e));
}

// The grid position of point k along side e.
Vec2<int> EdgCell(NurbsSurface<double> const& s, int e, int k) {
    Vec2<int> c(0, 0);
    GridEdgPntToUV(c.x, c.y, s, static_cast<e_AcwEdg4>(e), k);
    return c;
}

int EdgLen(NurbsSurface<double> const& s, int e) {
    return (e % 2 == 0) ? s.CountU() : s.CountV();
}

// The grid control point a pick addresses: its control point, else its edge point; null when
// it addresses none.
PntPw<double> const* PickedCp(NurbsSurface<double> const& s, GeomPick<double> const& pick) {
    if (pick.IsGSurfPick() && pick.IsSurfCP()) {
        auto const& g = static_cast<GSurPick<double> const&>(pick);
        if (g.m_cpU < 0 || g.m_cpU >= s.CountU() || g.m_cpV < 0 || g.m_cpV >= s.CountV())
            return nullptr;
        return &s.m_cp_grid[g.m_cpU][g.m_cpV];
    }
    if (pick.IsESurfPick() && pick.IsSurfEdgPntI()) {
        int const e = pick.EdgI();
        int const k = pick.EdgPntI();
        if (pick.Ih() != 0 || !IsEdg4(e) || k < 0 || k >= EdgLen(s, e)) return nullptr;
        Vec2<int> const c = EdgCell(s, e, k);
        return &s.m_cp_grid[c.x][c.y];
    }
    return nullptr;
}

// Surface parameters of a pick: the foot of a grid pick, or the edge point of an edge pick.
bool PickUV(NurbsSurface<double> const& s, GeomPick<double> const& pick, double& u, double& v) {
    if (pick.IsGSurfPick()) {
        auto const& g = static_cast<GSurPick<double> const&>(pick);
        if (!g.IsSurfFoot()) return false;
        u = g.m_footU;
        v = g.m_footV;
        return true;
    }
    if (pick.IsESurfPick() && pick.IsSurfEdgT()) {
        if (pick.Ih() != 0 || !IsEdg4(pick.EdgI())) return false;
        u = s.CalcEdgT_tU(pick.EdgI(), pick.EdgT());
        v = s.CalcEdgT_tV(pick.EdgI(), pick.EdgT());
        return true;
    }
    return false;
}

bool EdgUV(NurbsSurface<double> const& s, IhEdgT<double> const& at, double& u, double& v) {
    if (at.ih != 0 || !IsEdg4(at.edge) || s.CountU() < 1 || s.CountV() < 1) return false;
    u = s.CalcEdgT_tU(at.edge, at.t);
    v = s.CalcEdgT_tV(at.edge, at.t);
    return true;
}

// Whether a grid of size (nU, nV) read from corner c of other (counts oU, oV) fits.
bool RotationFits(int nU, int nV, int oU, int oV, int c) {
    return (c % 2 == 0) ? (nU == oU && nV == oV) : (nU == oV && nV == oU);
}

// The pieces of s between the iso lines of the cuts (U, then V), each cloned over store and
// held row by row (rows along U) in grid. Without keep a piece keeps the stored points of s;
// with it (store begins with a copy of the store of s) only those that still lie where they
// were, the others left free. False when a piece cannot be made.
bool CutGrid(NurbsSurface<double> const& s, Points<double> const& store,
             DynamicArray<double> const (&cuts)[2], bool keep,
             std::vector<std::unique_ptr<NurbsSurface<double>>>& grid, int& R, int& C) {
    ObjectGrid<SObject<GridSurface<double>>> pieces;
    if (cuts[0].Length() > 0 || cuts[1].Length() > 0) {
        std::unique_ptr<GridSurface<double>> kinked(s.CloneInsertKinks(cuts[0], cuts[1]));
        if (kinked == nullptr || kinked->CloneExplodeKinks(pieces) <= 0) {
            ReAllocObjGridU(pieces.m_rows, pieces.m_count_u, pieces.m_count_v, pieces.m_capacity_u,
                            pieces.m_capacity_v, 0);
        }
    }
    R = pieces.CountU() > 0 && pieces.CountV() > 0 ? pieces.CountU() : 1;
    C = pieces.CountU() > 0 && pieces.CountV() > 0 ? pieces.CountV() : 1;
    grid.clear();
    grid.resize(static_cast<size_t>(R * C));
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            NurbsSurface<double> const* src = &s;
            if (pieces.CountU() > 0) {
                src = dynamic_cast<NurbsSurface<double> const*>(pieces[r][c].m_obj);
                if (src == nullptr) return false; // a piece of another kind
            }
            NurbsSurface<double>* made = CloneSurf(*src, store, false);
            grid[static_cast<size_t>(r * C + c)].reset(made);
            if (!keep || s.m_points == nullptr) continue;
            Grid& g = made->m_cp_grid;
            for (int u = 0; u < g.CountU(); ++u)
                for (int v = 0; v < g.CountV(); ++v)
                    SurfKeepOrFree(g[u][v], g[u][v].CalcCp(), *s.m_points);
        }
    return true;
}

// The point of side e (0 and 2 along U at the first and last V, 1 and 3 along V at the last
// and first U) at parameter x of the side's direction.
Vec3<double> SidePnt(NurbsSurface<double> const& s, int e, double x) {
    Vec3<double> p;
    if (e % 2 == 0)
        s.CalcPnt(p, x, e == 0 ? s.m_knot_v.StartT() : s.m_knot_v.EndT());
    else
        s.CalcPnt(p, e == 1 ? s.m_knot_u.EndT() : s.m_knot_u.StartT(), x);
    return p;
}

// The parameter of the point of side e nearest p (a dense sampling, then a golden-section
// search about the nearest sample); false when that point lies farther than tol from p.
bool SideParam(NurbsSurface<double> const& s, int e, Vec3<double> const& p, double tol, double& t) {
    BKnot<double> const& kn = e % 2 == 0 ? s.m_knot_u : s.m_knot_v;
    double const a = kn.StartT();
    double const b = kn.EndT();
    if (!(b > a)) return false;
    int const m = 256;
    int best = 0;
    double bestD = -1;
    for (int i = 0; i <= m; ++i) {
        double const d = (SidePnt(s, e, a + (b - a) * i / m) - p).Length();
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    double lo = a + (b - a) * std::max(best - 1, 0) / m;
    double hi = a + (b - a) * std::min(best + 1, m) / m;
    double const g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 80 && hi - lo > 0; ++k) {
        double const x1 = hi - g * (hi - lo);
        double const x2 = lo + g * (hi - lo);
        if ((SidePnt(s, e, x1) - p).Length() <= (SidePnt(s, e, x2) - p).Length())
            hi = x2;
        else
            lo = x1;
    }
    t = 0.5 * (lo + hi);
    return (SidePnt(s, e, t) - p).Length() <= tol;
}

// The cuts of one direction that put the joints of a neighbour's pieces along side e (in the
// side's direction) on the cut lines: the equal spans when they meet there within tol already,
// else the joints' parameters. False when a joint is not on the side or two coincide.
bool SideCuts(NurbsSurface<double> const& s, int e, Container<BaseSegment<double>> const& taken,
              DynamicArray<double> const& own, double tol, DynamicArray<double>& out) {
    int const k = taken.Length();
    std::vector<Vec3<double>> joints;
    for (int i = 0; i + 1 < k; ++i) {
        if (taken[i] == nullptr) return false;
        Vec3<double> p;
        taken[i]->CalcPnt(p, taken[i]->EndT());
        joints.push_back(p);
    }
    // Sides 2 and 3 run against their direction.
    if (e >= 2) std::reverse(joints.begin(), joints.end());
    bool same = own.Length() == static_cast<int>(joints.size());
    for (int i = 0; same && i < own.Length(); ++i)
        same = (SidePnt(s, e, own[i]) - joints[static_cast<size_t>(i)]).Length() <= tol;
    if (same) {
        out = own;
        return true;
    }
    BKnot<double> const& kn = e % 2 == 0 ? s.m_knot_u : s.m_knot_v;
    double const a = kn.StartT();
    double const b = kn.EndT();
    DynamicArray<double> at;
    double last = a;
    for (Vec3<double> const& p : joints) {
        double t = 0;
        if (!SideParam(s, e, p, tol, t) || !(t > last) || !(t < b)) return false;
        at.Add(t, k);
        last = t;
    }
    out = at;
    return true;
}

// The control points along side e of piece, each taking the stored point of a control point
// of the neighbour's piece (its counterpart along the shared side) that lies within tol.
void TakeSidePoints(NurbsSurface<double>& piece, int e, BaseSegment<double> const& theirs,
                    Points<double> const& store, double tol) {
    Grid& g = piece.m_cp_grid;
    int const m = e % 2 == 0 ? g.CountU() : g.CountV();
    for (int k = 0; k < m; ++k) {
        Vec2<int> const uv = GridAcwEdgPntI(g, static_cast<e_AcwEdg4>(e), k);
        PntPw<double>& cp = g[uv.x][uv.y];
        Vec3<double> const at = cp.CalcCp();
        for (int q = 0; q < theirs.Count(); ++q) {
            int const i = theirs.PC(q).m_pnt;
            if (i < 0 || i >= store.Length()) continue;
            Vec3<double> const& p = store.m_pnts[i].m_pos;
            if ((p - at).Length() > tol) continue;
            cp.ChangeCpPnt(p, i);
            break;
        }
    }
}

// The pieces of CutGrid share the points of their common sides and go row by row into out;
// every surface there gets points for its free controls.
void JoinGrid(Points<double>& store, std::vector<std::unique_ptr<NurbsSurface<double>>>& grid,
              int R, int C, Container<NurbsSurface<double>>& out) {
    auto piece = [&](int r, int c) -> NurbsSurface<double>& {
        return *grid[static_cast<size_t>(r * C + c)];
    };
    for (int r = 0; r < R; ++r)
        for (int c = 0; c + 1 < C; ++c)
            NurbsSurface<double>::ConnectSurfToSurfLegacy(store, piece(r, c + 1), e_AcwEdgBottom,
                                                          piece(r, c), e_AcwEdgTop, true);
    for (int r = 0; r + 1 < R; ++r)
        for (int c = 0; c < C; ++c)
            NurbsSurface<double>::ConnectSurfToSurfLegacy(store, piece(r + 1, c), e_AcwEdgLeft,
                                                          piece(r, c), e_AcwEdgRight, true);

    for (auto& g : grid)
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, g.release(), R * C);
    for (int k = 0; k < out.Length(); ++k)
        if (out[k] != nullptr) {
            out[k]->RefreshNoPnt(store);
            out[k]->RefreshBox();
        }
}

} // namespace

// ---- Lifetime --------------------------------------------------------------------------------

NSurf::NSurf(::Points<double> const& store) {
    surface.m_obj = new NurbsSurface<double>(store);
}

NSurf::NSurf(::Points<double> const& store, NSurf const& src, bool noPnt) {
    CopyAttributes(src);
    surface.m_obj = CloneSurf(src.Nurbs(), store, noPnt);
    // The clone starts in the source's state: with edge segments when the source has them.
    if (src.Nurbs().m_edge_segs.Length() > 0) surface.m_obj->AllocEdg();
}

NSurf::~NSurf() = default;

// ---- Copies and refreshes ----------------------------------------------------------------------

void NSurf::Copy(Surf const& other, bool noPnt) {
    if (&other == this || !other.IsNSurf()) return;
    auto const& o = static_cast<NSurf const&>(other);
    NurbsSurface<double>* c = CloneSurf(o.Nurbs(), *Nurbs().m_points, noPnt);
    surface.ResetObj();
    surface.m_obj = c;
    CopyAttributes(other);
}

Surf* NSurf::Clone(::Points<double> const& store) const {
    return new NSurf(store, *this, false);
}

Surf* NSurf::CloneNoPnt(::Points<double> const& store) const {
    return new NSurf(store, *this, true);
}

void NSurf::ReAllocEdgSeg() {
    // The grid surface keeps old segments when its grid is empty; none must survive here.
    Nurbs().m_edge_segs.Reset();
    Nurbs().AllocEdg();
}

void NSurf::RefreshNoPnt(::Points<double>& store) {
    Nurbs().RefreshNoPnt(store);
    Nurbs().RefreshBox();
}

void NSurf::RefreshP() {
    Nurbs().RefreshP();
}

void NSurf::RefreshBoxRecur() {
    Nurbs().RefreshBox();
}

void NSurf::RemapPntLegacy(Remap<double>& map) {
    Nurbs().RemapPntLegacy(map);
    // The control points now name points of the target store.
    if (map.m_target != nullptr) Nurbs().m_points = map.m_target;
}

void NSurf::RemapElmPntToPnt(::Points<double> const& store) {
    Grid& g = Nurbs().m_cp_grid;
    for (int u = 0; u < g.CountU(); ++u)
        for (int v = 0; v < g.CountV(); ++v) {
            int const p = g[u][v].m_pnt;
            if (p >= 0 && p < store.Length()) g[u][v].m_pnt = store.m_pnts[p].m_tag;
        }
}

void NSurf::DirtyPnt() {
    Grid& g = Nurbs().m_cp_grid;
    for (int u = 0; u < g.CountU(); ++u)
        for (int v = 0; v < g.CountV(); ++v)
            if (g[u][v].m_pnt >= 0) g[u][v].m_refresh = 0;
}

void NSurf::ChangeWeight(GeomPick<double> const& pick, double w) {
    NurbsSurface<double>& s = Nurbs();
    if (pick.IsGSurfPick()) {
        auto const& g = static_cast<GSurPick<double> const&>(pick);
        if (g.m_cpU < 0 || g.m_cpU >= s.CountU() || g.m_cpV < 0 || g.m_cpV >= s.CountV()) return;
        // The cached position is homogeneous: back to Cartesian with the old weight, then
        // forward with the new one.
        s.m_cp_grid[g.m_cpU][g.m_cpV].ChangeWeight(w);
        return;
    }
    if (pick.IsESurfPick() && pick.IsSurfEdgI()) {
        int const e = pick.EdgI();
        if (pick.Ih() != 0 || e < 0 || e >= s.m_edge_segs.Length() || s.m_edge_segs[e] == nullptr)
            return;
        BaseSegment<double>* seg = s.m_edge_segs[e];
        int const k = pick.EdgPntI();
        if (k < 0 || k >= seg->Count()) return;
        seg->ChangeWeight(k, w);
    }
}

void NSurf::MergeEdgI(BaseSegment<double> const& seg, int ih, int e) {
    if (ih != 0 || !IsEdg4(e)) return;
    Nurbs().MergeEdg(e, seg);
}

void NSurf::PntAddLegacy(int offset) {
    Grid& g = Nurbs().m_cp_grid;
    for (int u = 0; u < g.CountU(); ++u)
        for (int v = 0; v < g.CountV(); ++v)
            if (g[u][v].m_pnt >= 0) g[u][v].m_pnt += offset;
    // The edge segments name the same points.
    Container<BaseSegment<double>>& segs = Nurbs().m_edge_segs;
    for (int e = 0; e < segs.Length(); ++e) {
        if (segs[e] == nullptr) continue;
        for (int k = 0; k < segs[e]->Count(); ++k)
            if (segs[e]->PC(k).m_pnt >= 0) segs[e]->PM(k).m_pnt += offset;
    }
}

// ---- Welding -----------------------------------------------------------------------------------

bool NSurf::MergeSurfPoints(double tol) {
    return Merge<double>::GPwSelf(*Nurbs().m_points, Nurbs().m_cp_grid, tol) > 0;
}

bool NSurf::MergeSurfPointsBB(Surf const& other, double tol) {
    if (&other == this || !Box().IsBoxOverlap(other.Box(), tol)) return false;
    ::Points<double> const& store = *Nurbs().m_points;
    if (other.IsNSurf()) {
        auto const& o = static_cast<NSurf const&>(other);
        return Merge<double>::GPwToGPw(store, o.Nurbs().m_cp_grid, Nurbs().m_cp_grid, tol) > 0;
    }
    // A face bounded by loops: its loop segments carry all its points.
    int n = 0;
    for (int ih = 0; ih < other.IhCount(); ++ih) {
        Container<BaseSegment<double>> const& segs = other[ih];
        for (int e = 0; e < segs.Length(); ++e)
            if (segs[e] != nullptr)
                n += Merge<double>::SegToGPw(store, *segs[e], Nurbs().m_cp_grid, tol);
    }
    return n > 0;
}

bool NSurf::MergeSurfPointsBB(BBox<double> const& box, DynamicArray<int> const& pnts, double tol) {
    if (!Box().IsBoxOverlap(box, tol)) return false;
    return Merge<double>::DAiToGPw(*Nurbs().m_points, pnts, Nurbs().m_cp_grid, tol) > 0;
}

bool NSurf::MergeSurfPointsBB(BaseSegment<double> const& seg, double tol) {
    if (!Box().IsBoxOverlap(seg.m_box, tol)) return false;
    return Merge<double>::SegToGPw(*Nurbs().m_points, seg, Nurbs().m_cp_grid, tol) > 0;
}

bool NSurf::MergeSurfPointsBB(NurbsSurface<double> const& surf, double tol) {
    if (&surf == surface.m_obj || !Box().IsBoxOverlap(surf.m_box, tol)) return false;
    return Merge<double>::GPwToGPw(*Nurbs().m_points, surf.m_cp_grid, Nurbs().m_cp_grid, tol) > 0;
}

// ---- Orientation and edits ---------------------------------------------------------------------

void NSurf::FlipSurf() {
    // Transposing the grid drops the edge segments; every later edge query reads them.
    Nurbs().FlipNormal();
    ReAllocEdgSeg();
}

void NSurf::AlignSurf(Vec3<double> const& dir) {
    Vec3<double> n;
    if (!Nurbs().CalcSurfNorm(n)) return;
    double const a = n.Angle(dir);
    if (a > 1.5707963267948966) FlipSurf();
}

int NSurf::RefineEdge(::Points<double>& store, BaseSegment<double> const& seg, IhPntI const& at) {
    int const e = at.position;
    if (at.loop != 0 || !IsEdg4(e)) return -1;
    NurbsSurface<double> const& s = Nurbs();
    if (s.CountU() < 1 || s.CountV() < 1) return -1;
    bool const column = (e % 2 == 0); // edges 0 and 2 run along U (a column j fixed)
    int const line = (e == 0 || e == 3) ? 0 : (column ? s.CountV() - 1 : s.CountU() - 1);
    int const cells = column ? s.CountU() : s.CountV();
    bool const closed = column ? s.m_closed_u : s.m_closed_v;
    int const n = cells - (closed ? (column ? s.DegU() : s.DegV()) : 0);
    if (n < 1) return -1;

    std::unique_ptr<NurbsSegment<double>> copy(NurbsSegment<double>::CloneNSeg(seg));
    if (copy == nullptr || copy->Count() < 1) return -1;
    int const last = (copy->m_closed ? copy->TpCount() : copy->Count()) - 1;
    if (last < 0) return -1;
    auto cell = [&](int k) {
        return column ? s.m_cp_grid[k][line].m_pnt : s.m_cp_grid[line][k].m_pnt;
    };
    int const first = copy->Pnt(0);
    int const end = copy->Pnt(last);
    if (first == cell(0) && end == cell(n - 1)) {
        // runs with the grid line
    } else if (first == cell(n - 1) && end == cell(0)) {
        copy->Reverse();
    } else {
        return -1;
    }

    // Adapt a copy, so that a refinement that cannot be completed leaves this surface as it was.
    std::unique_ptr<NurbsSurface<double>> r(CloneSurf(s, *s.m_points, false));
    BKnot<double>& knot = column ? r->m_knot_u : r->m_knot_v;
    BKnot<double> const& ck = copy->m_knot;
    if (ck.Count() <= 2 * static_cast<int>(ck.m_p) ||
        knot.Count() <= 2 * static_cast<int>(knot.m_p))
        return -1;
    knot.ScaleParamRange(ck.StartT(), ck.EndT(), copy->m_closed);
    int const deg = static_cast<int>(ck.m_p);
    if (column) {
        if (deg > r->DegU()) r->DegreeElevateU(deg);
    } else if (deg > r->DegV()) {
        r->DegreeElevateV(deg);
    }
    BKnot<double>& knot2 = column ? r->m_knot_u : r->m_knot_v;
    knot2.RoundNumErr(ck, 1e-10);
    KnotInsert<double> ins;
    ins.AddKnotLegacy(knot2, ck);
    if (ins.Length() > 0) {
        if (column)
            r->InsertKnotU(ins);
        else
            r->InsertKnotV(ins);
    }
    // The refined line must hold exactly the copy's control points.
    if ((column ? r->CountU() : r->CountV()) != copy->Count()) return -1;
    if (column)
        r->m_cp_grid.SetMaster(copy->m_cp, line);
    else
        r->m_cp_grid.SetSlave(copy->m_cp, line);
    r->RefreshNoPnt(store);
    r->RefreshBox();
    surface.ResetObj();
    surface.m_obj = r.release();
    return (e + 2) % 4;
}

bool NSurf::FixSingular(bool& del) {
    del = Nurbs().m_cp_grid.IsSingular();
    return del;
}

bool NSurf::FixDegeneratedNorm(bool& del) {
    del = false;
    return false;
}

bool NSurf::SubDivideQ(Container<Surf>& out, ::Points<double>& store,
                       Container<Container<NurbsSegment<double>>>& edgSegs,
                       NSurfTopoQuery const* topo, int n, int grow, double tol) {
    NurbsSurface<double> const& s = Nurbs();
    if (n < 2 || s.CountU() < 1 || s.CountV() < 1 || s.m_points == nullptr) return false;
    // n pieces of equal parameter span in each direction.
    DynamicArray<double> cuts[2];
    for (int d = 0; d < 2; ++d) {
        BKnot<double> const& kn = d == 0 ? s.m_knot_u : s.m_knot_v;
        double const a = kn.StartT();
        double const b = kn.EndT();
        if (!(b > a)) return false;
        for (int i = 1; i < n; ++i) cuts[d].Add(a + (b - a) * i / n, n);
    }
    // The sides that a neighbour divided earlier in this run, its pieces in the side's
    // direction: the cuts of that direction follow its joints, so that the shared side gets no
    // point of its own between the neighbour's (one side of each direction decides).
    Container<BaseSegment<double>> const& sides = (*this)[0];
    Container<BaseSegment<double>> taken[4];
    bool decided[2] = {false, false};
    for (int e = 0; e < 4 && e < sides.Length(); ++e) {
        if (topo == nullptr || sides[e] == nullptr || !IsUsable(s, e)) continue;
        IdxItem<e_FwdRev> const edge = topo->FindEdg(*sides[e]);
        if (edge.m_idx < 0 || edge.m_idx >= edgSegs.Length()) continue;
        Container<NurbsSegment<double>> const& slot = edgSegs.GetDeferM(edge.m_idx);
        if (slot.Length() == 0) continue;
        SurfSlotTake(taken[e], slot, edge.m_t);
        DynamicArray<double> follow;
        if (decided[e % 2] || !SideCuts(s, e, taken[e], cuts[e % 2], tol, follow)) continue;
        cuts[e % 2] = follow;
        decided[e % 2] = true;
    }
    int R = 0;
    int C = 0;
    std::vector<std::unique_ptr<NurbsSurface<double>>> grid;
    if (!CutGrid(s, store, cuts, true, grid, R, C) || R * C < 2) return false;
    // The pieces along such a side take the neighbour's points before the grid gives points
    // to what is left free.
    for (int e = 0; e < 4; ++e) {
        int const along = e % 2 == 0 ? R : C;
        if (taken[e].Length() != along) continue;
        for (int i = 0; i < along; ++i) {
            int const j = e >= 2 ? along - 1 - i : i;
            int const r = e % 2 == 0 ? j : (e == 1 ? R - 1 : 0);
            int const c = e % 2 == 1 ? j : (e == 0 ? 0 : C - 1);
            if (taken[e][i] != nullptr)
                TakeSidePoints(*grid[static_cast<size_t>(r * C + c)], e, *taken[e][i], store, tol);
        }
    }
    Container<NurbsSurface<double>> made;
    JoinGrid(store, grid, R, C, made);
    int const first = out.Length();
    for (int k = 0; k < made.Length(); ++k) {
        auto* piece = new NSurf(store);
        delete piece->surface.m_obj;
        piece->surface.m_obj = made[k];
        made.m_items[k] = nullptr;
        piece->CopyAttributes(*this);
        piece->ReAllocEdgSeg();
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity,
                                     static_cast<Surf*>(piece), grow);
    }
    // The pieces along each side of this surface (in the side's direction) are offered to the
    // neighbours on that side, unless one of them divided it first.
    for (int e = 0; e < 4 && e < sides.Length(); ++e) {
        if (topo == nullptr || sides[e] == nullptr || !IsUsable(s, e)) continue;
        IdxItem<e_FwdRev> const edge = topo->FindEdg(*sides[e]);
        if (edge.m_idx < 0 || edge.m_idx >= edgSegs.Length()) continue;
        Container<NurbsSegment<double>>& slot = edgSegs.GetDeferM(edge.m_idx);
        if (slot.Length() > 0) continue;
        int const along = e % 2 == 0 ? R : C;
        Container<BaseSegment<double>> pieces;
        for (int i = 0; i < along; ++i) {
            int const j = e >= 2 ? along - 1 - i : i;
            int const r = e % 2 == 0 ? j : (e == 1 ? R - 1 : 0);
            int const c = e % 2 == 1 ? j : (e == 0 ? 0 : C - 1);
            auto* p = static_cast<NSurf*>(out[first + r * C + c]);
            Container<BaseSegment<double>> const& ps = (*p)[0];
            if (e < ps.Length() && ps[e] != nullptr)
                pieces.m_items = MoveItemToCont(pieces.m_items, pieces.m_count, pieces.m_capacity,
                                                ps[e]->Clone(), along);
        }
        SurfSlotPut(slot, pieces, edge.m_t);
    }
    return true;
}

void NSurf::Move(Vec3<double> const& /*d*/) {
    // All geometry of a grid surface lies in stored points.
}

// ---- Evaluation
// ----------------------------------------------------------------------------------

bool NSurf::CalcPnt(Vec3<double>& out, GeomPick<double> const& pick) const {
    double u = 0.0;
    double v = 0.0;
    if (!PickUV(Nurbs(), pick, u, v)) return false;
    Nurbs().CalcPnt(out, u, v);
    return true;
}

bool NSurf::CalcPntNorm(BRay<double>& out, GeomPick<double> const& pick) const {
    double u = 0.0;
    double v = 0.0;
    if (!PickUV(Nurbs(), pick, u, v)) return false;
    return Nurbs().CalcRayNorm(out, u, v);
}

bool NSurf::CalcNorm(Vec3<double>& out) const {
    return Nurbs().CalcSurfNorm(out);
}

bool NSurf::CalcCSys(CSys<double>& out) const {
    NurbsSurface<double> const& s = Nurbs();
    if (s.m_knot_u.Count() <= static_cast<int>(s.m_knot_u.m_p) ||
        s.m_knot_v.Count() <= static_cast<int>(s.m_knot_v.m_p))
        return false;
    return s.CalcPntCSys(out, s.m_knot_u.StartT(), s.m_knot_v.StartT());
}

bool NSurf::CalcEdgPnt(Vec3<double>& out, IhEdgT<double> const& at) const {
    double u = 0.0;
    double v = 0.0;
    if (!EdgUV(Nurbs(), at, u, v)) return false;
    Nurbs().CalcPnt(out, u, v);
    return true;
}

bool NSurf::CalcEdgTan(BRay<double>& out, IhEdgT<double> const& at) const {
    double u = 0.0;
    double v = 0.0;
    if (!EdgUV(Nurbs(), at, u, v)) return false;
    BRay<double> du;
    BRay<double> dv;
    if (!Nurbs().CalcDer(du, dv, u, v)) return false;
    // Edges 0 and 2 run along U, 1 and 3 along V; 2 and 3 against their direction.
    Vec3<double> t = (at.edge % 2 == 0) ? du.direction : dv.direction;
    if (at.edge >= 2) t = t * -1.0;
    if (!t.Normalize()) return false;
    out.origin = du.origin;
    out.direction = t;
    return true;
}

bool NSurf::CalcEdgNorm(Vec3<double>& out, IhEdgT<double> const& at) const {
    double u = 0.0;
    double v = 0.0;
    if (!EdgUV(Nurbs(), at, u, v)) return false;
    BRay<double> r;
    bool const ok = Nurbs().CalcRayNorm(r, u, v);
    out = r.direction;
    return ok;
}

bool NSurf::CalcEdgPerpOut(BRay<double>& out, e_CwAcw /*side*/, IhEdgT<double> const& at) const {
    BRay<double> tan;
    Vec3<double> n;
    if (!CalcEdgTan(tan, at) || !CalcEdgNorm(n, at)) return false;
    Vec3<double> d = n.Cross(tan.direction);
    if (!d.Normalize()) return false;
    out.origin = tan.origin;
    out.direction = d;
    return true;
}

void NSurf::CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<double>>>>& out, int s) const {
    NurbsSurface<double> const& sf = Nurbs();
    DynamicArray<IdxItem<double>> iu;
    DynamicArray<IdxItem<double>> iv;
    auto unclamped = [](BKnot<double> const& k) {
        return k.Count() > static_cast<int>(k.m_p) && k[static_cast<int>(k.m_p)] != k[0];
    };
    sf.m_knot_u.LegacyIsoIdxT(iu, unclamped(sf.m_knot_u), false);
    sf.m_knot_v.LegacyIsoIdxT(iv, unclamped(sf.m_knot_v), false);
    // Closed directions list their distinct rows only: the overlap rows repeat them.
    int const nU = iu.Length() < sf.CountU() ? iu.Length() : sf.CountU();
    int const nV = iv.Length() < sf.CountV() ? iv.Length() : sf.CountV();
    for (int i = 0; i < nU; ++i)
        for (int j = 0; j < nV; ++j) {
            int const p = sf.m_cp_grid[i][j].m_pnt;
            if (p < 0 || p >= out.Length()) continue;
            auto* item = new Pair<SIEP, BRay<double>>();
            sf.CalcPnt_SurfPntI(item->key, i, j, s);
            sf.CalcRayNorm(item->value, iu[i].m_t, iv[j].m_t);
            Container<Pair<SIEP, BRay<double>>>& list = out.GetDeferM(p);
            list.m_items = MoveItemToCont(list.m_items, list.m_count, list.m_capacity, item, 4);
        }
}

bool NSurf::CalculateOppositeEdgPick(ESurPick<double>& out, ESurPick<double> const& in) const {
    if (!in.IsSurfEdgT() || in.Ih() != 0 || !IsEdg4(in.EdgI())) return false;
    NurbsSurface<double> const& s = Nurbs();
    int const e = in.EdgI();
    int const o = (e + 2) % 4;
    out.m_item = in.ItemI();
    out.m_ih = 0;
    out.m_edg = o;
    out.m_edgPnt = -1;
    out.m_edgT = s.CalcOpposEdgT(e, in.EdgT());
    return IsUsable(s, o);
}

e_CwAcw NSurf::CalcOrient(int /*ih*/) const {
    return e_CwAcw(1);
}

bool NSurf::_CalcCenter(Vec3<double>& out) const {
    NurbsSurface<double> const& s = Nurbs();
    if (s.CountU() < 1 || s.CountV() < 1) return false;
    s.CalcMid(out);
    return true;
}

void NSurf::ExportPnt(DynamicArray<int>& out, int ih) const {
    NurbsSurface<double> const& s = Nurbs();
    if (ih != 0 || s.CountU() < 1 || s.CountV() < 1) return;
    for (int e = 0; e < 4; ++e) {
        if (s.IsEdgNone(EdgTopo{-1, 0, e})) continue;
        int const n = EdgLen(s, e);
        if (n < 2) continue;
        for (int k = 0; k + 1 < n; ++k) {
            Vec2<int> const c = EdgCell(s, e, k);
            out.Add(s.m_cp_grid[c.x][c.y].m_pnt, n);
        }
    }
}

void NSurf::ExportCP(VectorArray<Vec3<double>, double>& out) const {
    Nurbs().ExportCP(out);
}

// ---- Predicates
// ------------------------------------------------------------------------------------

bool NSurf::IsValid() const {
    return surface.m_obj != nullptr;
}

bool NSurf::IsNaN() const {
    Grid const& g = Nurbs().m_cp_grid;
    for (int u = 0; u < g.CountU(); ++u)
        for (int v = 0; v < g.CountV(); ++v) {
            Vec4<double> const& p = g[u][v].m_pw;
            if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z) || std::isnan(p.w))
                return true;
        }
    return false;
}

bool NSurf::IsEdgAlloc(int e) const {
    Container<BaseSegment<double>> const& segs = Nurbs().m_edge_segs;
    return e >= 0 && e < segs.Length() && segs[e] != nullptr;
}

bool NSurf::IsEdgSingular(int ih, int e) const {
    if (ih != 0 || !IsEdg4(e)) return false;
    return IsPGridEdgSingularFnc(Nurbs(), static_cast<e_AcwEdg4>(e));
}

bool NSurf::IsEdgOuterNotSing(int ih, int e) const {
    return ih == 0 && IsUsable(Nurbs(), e);
}

bool NSurf::IsLinear() const {
    return Nurbs().DegU() == 1 && Nurbs().DegV() == 1;
}

bool NSurf::IsFlat(double tol) const {
    CSys<double> cs;
    CalcCSys(cs);
    Vec3<double> const o = cs.origin;
    Vec3<double> const z = cs.k;
    double const zz = z.Dot(z);
    ::Points<double> const& store = *Nurbs().m_points;
    Grid const& g = Nurbs().m_cp_grid;
    for (int u = 0; u < g.CountU(); ++u)
        for (int v = 0; v < g.CountV(); ++v) {
            int const p = g[u][v].m_pnt;
            Vec3<double> const pos =
                (p >= 0 && p < store.Length()) ? store.m_pnts[p].m_pos : g[u][v].CalcCp();
            double const d = zz == 0.0 ? 0.0 : std::fabs((pos - o).Dot(z)) / zz;
            if (d > tol) return false;
        }
    return true;
}

bool NSurf::IsEqual(Surf const& other) const {
    if (!other.IsNSurf()) return false;
    Grid const& a = Nurbs().m_cp_grid;
    Grid const& b = static_cast<NSurf const&>(other).Nurbs().m_cp_grid;
    int const nU = a.CountU();
    int const nV = a.CountV();
    int const oU = b.CountU();
    int const oV = b.CountV();
    if (nU < 1 || nV < 1 || oU < 1 || oV < 1) return false;
    auto corner = [](Grid const& g, int c) { return g.Corn(static_cast<e_AcwCorn4>(c))->m_pnt; };
    // Every corner of the other grid that carries this grid's first corner is tried as the
    // start of the rotation: corners may repeat where edges have collapsed.
    for (int c = 0; c < 4; ++c) {
        if (corner(b, c) != corner(a, 0) || !RotationFits(nU, nV, oU, oV, c)) continue;
        bool same = true;
        for (int k = 1; k < 4 && same; ++k) same = corner(a, k) == corner(b, (c + k) % 4);
        for (int l = 0; l < nU && same; ++l)
            for (int m = 0; m < nV && same; ++m) {
                // Cell (l, m) of the other grid in the frame whose origin is its corner c:
                // l runs along its side c away from the corner, m inward.
                same = a[l][m].m_pnt == b.ExGridIndexed(static_cast<e_AcwCorn4>(c), l, m)->m_pnt;
            }
        if (same) return true;
    }
    return false;
}

void NSurf::Log(char const* caption, int n) const {
    Nurbs().Log(caption, n);
}

::Points<double> const& NSurf::Points() const {
    return *Nurbs().m_points;
}

int NSurf::PickPnt(GeomPick<double> const& pick) const {
    PntPw<double> const* cp = PickedCp(Nurbs(), pick);
    return cp == nullptr ? -1 : cp->m_pnt;
}

double NSurf::PickPntWght(GeomPick<double> const& pick) const {
    PntPw<double> const* cp = PickedCp(Nurbs(), pick);
    return cp == nullptr ? -1.0 : cp->Weight();
}

int NSurf::EdgCount(int ih) const {
    return ih == 0 ? 4 : 0;
}

Container<BaseSegment<double>> const& NSurf::operator[](int /*ih*/) const {
    return Nurbs().m_edge_segs;
}

Container<BaseSegment<double>>& NSurf::operator[](int /*ih*/) {
    return Nurbs().m_edge_segs;
}

BBox<double> const& NSurf::Box() const {
    return Nurbs().m_box;
}

BBubble<double> const& NSurf::Bubble(e_PAxis /*axis*/) const {
    return Nurbs().m_bubble;
}

BBubble<double> const& NSurf::BubbleDEFER(e_PAxis axis) {
    Nurbs().RefreshBubble(axis);
    return Nurbs().m_bubble;
}

BBubble<double> const& NSurf::BubbleDEFER(int ih, int e, e_PAxis axis) {
    NurbsSurface<double>& s = Nurbs();
    if (s.m_edge_segs.Length() == 0) ReAllocEdgSeg();
    if (ih != 0 || e < 0 || e >= s.m_edge_segs.Length() || s.m_edge_segs[e] == nullptr)
        return s.m_bubble;
    BaseSegment<double>& seg = *s.m_edge_segs[e];
    if (seg.m_bubble.axis != axis) seg.m_bubble.SetBox(seg.m_box, axis);
    return seg.m_bubble;
}

// ---- Freezing and extruding -------------------------------------------------------------------

void NSurf::FreezeQ(Container<Pol>& out, ::Points<double>& store,
                    Container<DynamicArray<int>>& edgPnts, NSurfTopoQuery const* topo,
                    int n) const {
    NurbsSurface<double> const& s = Nurbs();
    int const U = s.CountU();
    int const V = s.CountV();
    if (U < 2 || V < 2) return;
    int const topoEdges = topo != nullptr ? topo->EdgCount() : 0;
    if (edgPnts.Length() == 0 && topoEdges > 0) edgPnts.ReAlloc(topoEdges);

    VectorArray<Vec3<double>, double> pos;
    Vec2<int> const cnt = s.EvalIsoPntsNorms(pos, nullptr, n < 1 ? 1 : n, e_IsoRangeAll);
    int const stride = cnt.x; // positions: V outer, U inner
    if (cnt.x < 2 || cnt.y < 2 || pos.Length() < cnt.x * cnt.y) return;
    // The samples of a closed direction may end on the seam, repeating the first row: the seam
    // row is then left out, and the quads close over it onto the first row (a repeated row
    // would give duplicate points and quads of no area).
    auto samePos = [](Vec3<double> const& a, Vec3<double> const& b) {
        double const scale = 1.0 + std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z);
        return (a - b).Length() <= 1e-9 * scale;
    };
    auto seamRepeats = [&](bool alongU) {
        int const n = alongU ? cnt.y : cnt.x;
        for (int k = 0; k < n; ++k) {
            int const first = alongU ? k * stride : k;
            int const last = alongU ? k * stride + cnt.x - 1 : (cnt.y - 1) * stride + k;
            if (!samePos(pos[first], pos[last])) return false;
        }
        return true;
    };
    int const Un = (s.m_closed_u && cnt.x > 2 && seamRepeats(true)) ? cnt.x - 1 : cnt.x;
    int const Vn = (s.m_closed_v && cnt.y > 2 && seamRepeats(false)) ? cnt.y - 1 : cnt.y;

    DynamicGrid<int> g;
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, Un, Vn);
    g.Set(-1);

    // The topology edge of every usable side (index -1 when the topology does not hold it).
    IdxItem<e_FwdRev> edg[4];
    for (int k = 0; k < 4; ++k) {
        if (topo == nullptr || !IsUsable(s, k)) continue;
        std::unique_ptr<BaseSegment<double>> seg(s.CalcGridEdg(static_cast<e_AcwEdg4>(k)));
        if (seg == nullptr || seg->IsSingularPnt()) continue;
        IdxItem<e_FwdRev> const f = topo->FindEdg(*seg);
        if (f.m_idx < 0 || f.m_idx >= edgPnts.Length()) continue;
        edg[k] = f;
        DynamicArray<int> const* list = edgPnts[f.m_idx];
        if (list != nullptr && list->Length() > 0)
            GridSetEdg(g, *list, static_cast<e_AcwEdg4>(k), f.m_t == e_Fwd ? e_Fwd : e_Rev);
    }

    if (!s.m_closed_u && !s.m_closed_v && s.m_points == &store) {
        Grid const& cp = s.m_cp_grid;
        if (g[0][0] == -1) g[0][0] = cp[0][0].m_pnt;
        if (g[0][Vn - 1] == -1) g[0][Vn - 1] = cp[0][V - 1].m_pnt;
        if (g[Un - 1][0] == -1) g[Un - 1][0] = cp[U - 1][0].m_pnt;
        if (g[Un - 1][Vn - 1] == -1) g[Un - 1][Vn - 1] = cp[U - 1][V - 1].m_pnt;
        for (int k = 0; k < 4; ++k) {
            if (!IsPGridEdgSingularFnc(s, static_cast<e_AcwEdg4>(k))) continue;
            int const start = *g.AcwEdgStartPnt(static_cast<e_AcwEdg4>(k));
            GridSetEdg(g, start, static_cast<e_AcwEdg4>(k));
        }
    }

    for (int v = 0; v < Vn; ++v)
        for (int u = 0; u < Un; ++u)
            if (g[u][v] == -1) g[u][v] = store.AddPoint(pos[v * stride + u], Un * Vn);

    for (int k = 0; k < 4; ++k) {
        if (edg[k].m_idx < 0) continue;
        DynamicArray<int>& list = edgPnts.GetDeferM(edg[k].m_idx);
        if (list.Length() > 0) continue;
        g.CalculateEdgPnt(list, static_cast<e_AcwEdg4>(k));
        if (edg[k].m_t != e_Fwd) list.Reverse();
    }

    int const rows = s.m_closed_u ? Un : Un - 1;
    int const cols = s.m_closed_v ? Vn : Vn - 1;
    DynamicArray<int> idx;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            int quad[4] = {g[i][j], g[i][(j + 1) % Vn], g[(i + 1) % Un][(j + 1) % Vn],
                           g[(i + 1) % Un][j]};
            int len = 4;
            ShrinkArray(quad, len);
            // A cell collapsed to an edge or a point encloses nothing.
            if (len < 3) continue;
            idx.Reset();
            for (int q = 0; q < len; ++q) idx.Add(quad[q], 4);
            auto* pol = new Pol(store, idx);
            pol->m_elemI = elemI;
            pol->m_sketchColor = sketchColor;
            pol->m_matI = matI;
            pol->m_extraI = 0;
            out.m_items =
                MoveItemToCont(out.m_items, out.m_count, out.m_capacity, pol, rows * cols);
        }
}

bool NSurf::ExtrudeQ(Container<Surf>& out, Remap<double>& map,
                     Container<BaseSegment<double>>& farEdg, NSurfTopoQuery const* topo,
                     DynamicArray<bool> const& extruded, DynamicArray<BRay<double>> const& rays,
                     double thick, int grow, Container<BaseSegment<double>>* walls) const {
    if (map.m_target == nullptr) return false;
    ::Points<double>& target = *map.m_target;
    NurbsSurface<double> const& s = Nurbs();
    auto* ns = new NSurf(target);
    ns->CopyAttributes(*this);
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, static_cast<Surf*>(ns),
                                 grow < 1 ? 1 : grow);
    NurbsSurface<double>& f = ns->Nurbs();
    f.AddExtruded(rays, s, thick);

    int const topoEdges = topo != nullptr ? topo->EdgCount() : 0;
    if (farEdg.Length() < topoEdges) farEdg.ReAllocNull(topoEdges);

    std::unique_ptr<BaseSegment<double>> own[4];
    IdxItem<e_FwdRev> edg[4];
    for (int j = 0; j < 4; ++j) {
        if (!IsUsable(s, j)) continue;
        own[j].reset(s.CalcGridEdg(static_cast<e_AcwEdg4>(j)));
        if (own[j] == nullptr || topo == nullptr) continue;
        IdxItem<e_FwdRev> const fe = topo->FindEdg(*own[j]);
        if (fe.m_idx < 0 || fe.m_idx >= farEdg.Length()) continue;
        edg[j] = fe;
        BaseSegment<double> const* shared = farEdg[fe.m_idx];
        if (shared == nullptr) continue;
        ObjectArray<PntPw<double>> pw;
        shared->ExportPw(pw);
        GridSetEdg(f.m_cp_grid, pw, static_cast<e_AcwEdg4>(j), fe.m_t == e_Fwd ? e_Fwd : e_Rev);
    }
    f.RefreshNoPnt(target);
    f.RefreshBox();
    ns->ReAllocEdgSeg();

    for (int j = 0; j < 4; ++j) {
        if (edg[j].m_idx < 0 || farEdg[edg[j].m_idx] != nullptr) continue;
        if (j >= f.m_edge_segs.Length() || f.m_edge_segs[j] == nullptr) continue;
        BaseSegment<double>* c = f.m_edge_segs[j]->Clone();
        if (c == nullptr) continue;
        if (edg[j].m_t != e_Fwd) c->Reverse();
        farEdg.Replace(c, edg[j].m_idx);
    }

    bool result = true;
    if (topo == nullptr) return result;
    DynamicArray<int> surfs;
    for (int j = 0; j < 4; ++j) {
        if (own[j] == nullptr) continue;
        surfs.Reset();
        topo->EdgSurfs(surfs, *own[j]);
        int flagged = 0;
        for (int k = 0; k < surfs.Length(); ++k) {
            int const si = surfs[k];
            if (si >= 0 && si < extruded.Length() && extruded[si]) ++flagged;
        }
        if (flagged != 1) continue;
        if (walls != nullptr && j < f.m_edge_segs.Length() && f.m_edge_segs[j] != nullptr) {
            BaseSegment<double>* near = own[j]->Clone();
            BaseSegment<double>* far = f.m_edge_segs[j]->Clone();
            if (near != nullptr && far != nullptr) {
                near->DirtyPnt();
                near->RemapPLegacy(map);
                walls->m_items =
                    MoveItemToCont(walls->m_items, walls->m_count, walls->m_capacity, near, 8);
                walls->m_items =
                    MoveItemToCont(walls->m_items, walls->m_count, walls->m_capacity, far, 8);
            } else {
                delete near;
                delete far;
            }
        }
        result = result && topo->IsOpenEdg(*own[j]);
    }
    return result;
}

// ---- Splitting at picked edge points ---------------------------------------------------------

void NSurf::IncludePicks(::Points<double>& store, Container<NurbsSurface<double>>& out,
                         Container<ItemObj<int, ItemObj<int, ESurPick<double>>>> const& picks,
                         double tol) const {
    NurbsSurface<double> const& s = Nurbs();
    if (s.CountU() < 1 || s.CountV() < 1) return;
    BKnot<double> const& ku = s.m_knot_u;
    BKnot<double> const& kv = s.m_knot_v;
    if (ku.Count() <= 2 * static_cast<int>(ku.m_p) || kv.Count() <= 2 * static_cast<int>(kv.m_p))
        return;

    // 1. The picked points per edge, and the cut parameters per direction (in the surface's
    // direction): sides 0 and 2 cut U, sides 1 and 3 cut V.
    DynamicArray<int> lists[4];
    DynamicArray<double> cuts[2];
    for (int k = 0; k < picks.Length(); ++k) {
        auto const* item = picks[k];
        if (item == nullptr || item->m_obj == nullptr || item->m_obj->m_obj == nullptr) continue;
        ESurPick<double> const& pick = *item->m_obj->m_obj;
        if (!pick.IsEdgT() || pick.Ih() != 0 || !IsEdg4(pick.EdgI())) continue;
        int const e = pick.EdgI();
        double const t = pick.EdgT();
        lists[e].Add(item->m_obj->m_key, 4);
        BKnot<double> const& kn = (e % 2 == 0) ? ku : kv;
        double const a = kn.StartT();
        double const b = kn.EndT();
        if (!(t > a + 1e-10 && t < b - 1e-10)) continue; // at an end of the edge, or unordered
        double const c = (e >= 2) ? b - (t - a) : t;
        // The cut's point on its side, against the points where the cuts of the same direction
        // cross that side.
        Vec3<double> p;
        s.CalcPnt(p, s.CalcEdgT_tU(e, t), s.CalcEdgT_tV(e, t));
        DynamicArray<double>& list = cuts[e % 2];
        bool unique = true;
        for (int j = 0; j < list.Length() && unique; ++j) {
            Vec3<double> q;
            if (e % 2 == 0)
                s.CalcPnt(q, list[j], e == 0 ? kv.StartT() : kv.EndT());
            else
                s.CalcPnt(q, e == 3 ? ku.StartT() : ku.EndT(), list[j]);
            unique = (p - q).Length() >= tol;
        }
        if (unique) list.Add(c, 4);
    }

    // 2. The pieces between the iso lines of the cuts, cloned onto the store.
    int R = 0;
    int C = 0;
    std::vector<std::unique_ptr<NurbsSurface<double>>> grid;
    if (!CutGrid(s, store, cuts, false, grid, R, C)) return;
    auto piece = [&](int r, int c) -> NurbsSurface<double>& {
        return *grid[static_cast<size_t>(r * C + c)];
    };

    // 3. The picked points become the corners where pieces meet on the boundary. Edges 2 and 3
    // run backwards in grid order.
    lists[2].Reverse();
    lists[3].Reverse();
    auto setCorner = [&](NurbsSurface<double>& n, e_AcwCorn4 corner, int p) {
        if (p < 0 || p >= store.Length()) return;
        PntPw<double>* cp = n.m_cp_grid.CornM(corner);
        if (cp == nullptr) return;
        cp->m_pnt = p;
        cp->m_refresh = -1;
    };
    for (int r = 1; r < R; ++r) {
        if (r - 1 < lists[0].Length()) setCorner(piece(r, 0), e_AcwCornLowLeft, lists[0][r - 1]);
        if (r - 1 < lists[2].Length())
            setCorner(piece(r, C - 1), e_AcwCornHighLeft, lists[2][r - 1]);
    }
    for (int c = 1; c < C; ++c) {
        if (c - 1 < lists[3].Length()) setCorner(piece(0, c), e_AcwCornLowLeft, lists[3][c - 1]);
        if (c - 1 < lists[1].Length())
            setCorner(piece(R - 1, c), e_AcwCornLowRight, lists[1][c - 1]);
    }

    JoinGrid(store, grid, R, C, out);
}
