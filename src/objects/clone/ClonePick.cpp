/*
 * Resolves a stored pick to a surface or polygon of the given Polys, or to null once the record no
 * longer fits. Both lookups go from cheap to costly: kind of pick, item index, empty slot, then
 * loop, edge or control point indexes, and last the stored hit against the geometry. The early
 * checks also guard the later casts and array accesses, so their order matters. The result points
 * into ps and is not a copy.
 */
#include "objects/clone/ClonePick.h"

#include "base/CSys.h"
#include "geom/elem/PolPick.h"
#include "geom/surface/FSurPick.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"

#include <cmath>

namespace {

// The distance within which a stored hit still lies on the element: relative to the
// element's size, so that it holds at any model scale.
double ClonePickTol(BBox<double> const& box) {
    // A box with a diagonal of 10 gives about 1e-5. An invalid box or one of infinite size leaves
    // only the fixed 1e-9, which also keeps the tolerance above zero for a single point.
    double const size = box.valid ? (box.max - box.min).Length() : 0.0;
    return 1e-6 * (std::isfinite(size) ? size : 0.0) + 1e-9;
}

// The view axis closest to a normal.
e_PAxis ClonePickAxis(Vec3<double> const& n) {
    // The comparisons are strict, so a tie goes to the later axis: (1, 1, 0) gives 1, and (1, 1,
    // 1) gives 2.
    if (std::fabs(n.x) > std::fabs(n.y) && std::fabs(n.x) > std::fabs(n.z)) return e_PAxis(0);
    if (std::fabs(n.y) > std::fabs(n.z)) return e_PAxis(1);
    return e_PAxis(2);
}

bool ClonePickInRange(double t, BKnot<double> const& knot, double tol) {
    // Too short a knot vector is refused before its ends are read; with m_p 3 it needs at least 8
    // knots.
    if (knot.Count() < 2 * int(knot.m_p) + 2) return false;
    return t >= knot.StartT() - tol && t <= knot.EndT() + tol;
}

} // namespace

Surf const* ClonePickSurfC(GeomPick<double> const& pick, Polys const& ps) {
    if (!pick.IsESurfPick()) return nullptr;
    int const item = pick.ItemI();
    if (item < 0 || item >= ps.m_surfs.Length() || ps.m_surfs[item] == nullptr) return nullptr;
    Surf const& s = *ps.m_surfs[item];
    // The record's kind tells which kind of surface was hit.
    if (pick.IsFSurfPick() && !s.IsFSurf()) return nullptr;
    if (pick.IsGSurfPick() && !s.IsNSurf()) return nullptr;
    int const ih = pick.Ih();
    // An index of -1 means that the pick names no loop, and the edge is then not checked either.
    if (ih != -1 && (ih < 0 || ih >= s.IhCount())) return nullptr;
    if (ih != -1 && pick.EdgI() != -1 && (pick.EdgI() < 0 || pick.EdgI() >= s.EdgCount(ih)))
        return nullptr;
    if (pick.IsFSurfPick() && pick.IsSurfFoot()) {
        // The hit lies in the face's plane and inside its loops.
        Vec3<double> const& foot = static_cast<FSurPick<double> const&>(pick).m_foot;
        CSys<double> frame;
        if (!s.CalcCSys(frame)) return nullptr;
        double const tol = ClonePickTol(s.Box());
        // Negated so that a NaN distance counts as a miss.
        if (!(std::fabs((foot - frame.origin).Dot(frame.k)) <= tol)) return nullptr;
        if (!static_cast<FSurf const&>(s).IsPntInsideFSurf(foot, ClonePickAxis(frame.k), tol))
            return nullptr;
    }
    if (pick.IsGSurfPick()) {
        auto const& g = static_cast<GSurPick<double> const&>(pick);
        // The cast relies on the IsNSurf check above.
        NurbsSurface<double> const& grid = static_cast<NSurf const&>(s).Nurbs();
        if (g.IsSurfCP() && (g.m_cpU < 0 || g.m_cpV < 0 || g.m_cpU >= grid.m_cp_grid.CountU() ||
                             g.m_cpV >= grid.m_cp_grid.CountV()))
            return nullptr;
        // The tolerance is a fixed number because these are knot parameters, not lengths that grow
        // with the model.
        if (g.IsSurfFoot() && (!ClonePickInRange(g.m_footU, grid.m_knot_u, 1e-9) ||
                               !ClonePickInRange(g.m_footV, grid.m_knot_v, 1e-9)))
            return nullptr;
    }
    return &s;
}

Pol const* ClonePickPolC(GeomPick<double> const& pick, Polys const& ps) {
    if (!pick.IsPolPick()) return nullptr;
    int const item = pick.ItemI();
    if (item < 0 || item >= ps.m_pols.Length() || ps.m_pols[item] == nullptr) return nullptr;
    Pol const& pol = *ps.m_pols[item];
    if (pick.IsPolEdgI() && (pick.EdgI() < 0 || pick.EdgI() >= pol.Length())) return nullptr;
    // A hit inside the face lies within the polygon's box.
    if (auto const* pp = dynamic_cast<PolPick<double> const*>(&pick)) {
        Vec3<double> const& hit = pp->m_facePnt;
        // An unset x marks a pick without a stored hit; it is accepted on its indexes alone.
        if (hit.x != c_pick_unset<double> && pol.m_box.valid) {
            double const tol = ClonePickTol(pol.m_box);
            for (int a = 0; a < 3; ++a)
                if (!(hit[a] >= pol.m_box.min[a] - tol && hit[a] <= pol.m_box.max[a] + tol))
                    return nullptr;
        }
    }
    return &pol;
}
