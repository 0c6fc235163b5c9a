// The extended selection (PickGeomAll), which the edit tools use while the constrain modifier
// is held: every segment (or segment end) of the curves under the cursor, whole curves, the
// surface edges of a chain that continues a picked edge, and the strips of four-sided surfaces
// across a picked edge. Without anything under the cursor it takes everything of the kind.

#include "snap/CSnap.h"

#include "base/SObject.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/SurfTopo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The append works through the returned array pointer, which has to be stored back in m_items.
void PickAllAdd(Container<GeomPick<double>>& out, GeomPick<double>* pick) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, pick, 8);
}

bool PickAllHas(std::vector<int> const& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Appends the segments (or, with ends, the segments' two end points) of curve c.
void PickAllCurSegs(Container<GeomPick<double>>& out, Curs const& curs, int c, bool ends) {
    // Indices come from picks as well as from plain loops, so one out of range or an empty slot
    // adds nothing.
    if (c < 0 || c >= curs.m_curs.Length() || curs.m_curs[c] == nullptr) return;
    Container<BaseSegment<double>> const& ss = curs.m_curs[c]->Seg();
    double const none = c_pick_unset<double>;
    for (int s = 0; s < ss.Length(); ++s) {
        if (ss[s] == nullptr) continue;
        // Each segment reports its own two ends, so an inner joint comes out twice: a curve of 3
        // segments gives 6 end picks. Point index -1 in the other branch stands for the segment as
        // a whole.
        if (ends) {
            PickAllAdd(out, new CurPick<double>(c, s, 0, none));
            PickAllAdd(out, new CurPick<double>(c, s, ss[s]->Count() - 1, none));
        } else {
            PickAllAdd(out, new CurPick<double>(c, s, -1, none));
        }
    }
}

// The unit tangent of seg at t; zero when it has none.
Vec3<double> PickAllTan(BaseSegment<double> const& seg, double t) {
    Vec3<double> d(0.0, 0.0, 0.0);
    seg.CalcTan(d, t);
    return d.Unit();
}

// Angle in radians between two unit vectors, from 0 to pi. Rounding can push the dot product
// slightly above 1, where acos gives NaN, and a NaN angle would fail the comparison in
// GrowEdgChain; the clamp prevents that. A zero tangent gives a dot product of 0 and so counts as
// a right angle.
double PickAllAngle(Vec3<double> const& a, Vec3<double> const& b) {
    double c = a.Dot(b);
    c = std::clamp(c, -1.0, 1.0);
    return std::acos(c);
}

} // namespace

// Walks the surface topology from edge e of loop ih on surface s, one way and then the other, and
// appends a pick for each edge it steps onto. The start edge is recorded in added but not in out,
// so the caller adds its pick. The caller must also have checked s, ih and e, which are used here
// as they come.
void CSnap::GrowEdgChain(Container<GeomPick<double>>& out, std::vector<int>& added, int s, int ih,
                         int e) {
    using Topo = SurfTopo<double, Surf, BaseSegment<double>>;
    Topo const& topo = m_polys.m_surfTopo;
    Surf const* surf = m_polys.m_surfs[s];
    BaseSegment<double> const* start = (*surf)[ih][e];
    if (start == nullptr) return;
    IdxItem<e_FwdRev> const first = topo.FindEdg(*start);
    if (first.m_idx < 0) return;
    added.push_back(first.m_idx);
    bool const open = topo.IsOpenEdg(*start);
    // An angle never exceeds pi, so the limit of two pi lets an open edge continue round a corner
    // of any sharpness. Between surfaces the bend must stay under 45 degrees: 30 degrees goes on,
    // 90 degrees ends the chain.
    double const limit = open ? 2.0 * std::numbers::pi : std::numbers::pi / 4.0;
    int const maxSteps = topo.m_edges.Length();
    double const none = c_pick_unset<double>;

    // Forward from the start edge's end, then backward from its start: the current edge runs
    // in the walking direction.
    for (int way = 0; way < 2; ++way) {
        IdxItem<e_FwdRev> cur = first;
        // Only the direction flag flips, 0 to 1 or 1 to 0, so the second walk leaves from the
        // other end of the same edge. The list in added is kept, which stops this walk where it
        // would meet the first one.
        if (way == 1) cur.m_t = static_cast<e_FwdRev>(1 - int(first.m_t));
        for (int step = 0; step < maxSteps; ++step) {
            SObject<BaseSegment<double>> curSeg;
            topo.ExportEdgNSeg(curSeg, cur);
            if (curSeg.m_obj == nullptr || curSeg.m_obj->Count() < 1) break;
            BaseSegment<double> const& cs = *curSeg.m_obj;
            int const p = cs.Pnt(cs.Count() - 1);
            DynamicArray<IdxItem<e_FwdRev>> inc;
            if (!topo.PntIncidEdg(inc, p, cur.m_idx)) break;
            bool seen = false;
            // Touching an edge that is already in the chain ends the walk, so a closed ring is not
            // gone round twice. The current edge is in added too, so inc must not contain it or
            // the walk would stop at once.
            for (int k = 0; k < inc.Length() && !seen; ++k) seen = PickAllHas(added, inc[k].m_idx);
            if (seen) break;
            Vec3<double> const endTan = PickAllTan(cs, cs.EndT());
            int win = -1;
            double winAngle = limit;
            for (int k = 0; k < inc.Length(); ++k) {
                SObject<BaseSegment<double>> cand;
                topo.ExportEdgNSeg(cand, inc[k]);
                if (cand.m_obj == nullptr) continue;
                // An open chain continues only over open edges, and a chain of inner edges only
                // over inner ones.
                if (topo.IsOpenEdg(*cand.m_obj) != open) continue;
                double const a =
                    PickAllAngle(endTan, PickAllTan(*cand.m_obj, cand.m_obj->StartT()));
                // The smallest bend wins, measured from the end tangent of the current edge to the
                // start tangent of the candidate. The test is strict, so of two equal bends the
                // first stays.
                if (a < winAngle) {
                    winAngle = a;
                    win = k;
                }
            }
            if (win < 0) break;
            IdxItem<e_FwdRev> const next = inc[win];
            BaseSegment<double> const* edge = topo.m_edges[next.m_idx];
            if (edge == nullptr) break;
            // An edge shared by several surfaces is reported once, through the first surface that
            // uses it. An edge with no user ends the walk.
            DynamicArray<SIEO> users;
            topo.EdgPntIncidNurbs(users, *edge);
            if (users.Length() == 0) break;
            PickAllAdd(out, new ESurPick<double>(users[0].m_surf, users[0].m_ih, users[0].m_edg, -1,
                                                 none));
            added.push_back(next.m_idx);
            cur = next;
        }
    }
}

// Probes what lies under the cursor, then expands those hits by kind: curves first, then surface
// edges, then surfaces. A curve hit, a grown edge chain or a whole-surface hit returns early, so
// the later kinds are not reached. The result is true when out holds anything, including entries
// it held on entry.
bool CSnap::PickGeomAll(Container<GeomPick<double>>& out, f_SnapMask mask, BEvent const& event) {
    unsigned const m = unsigned(mask);
    bool const curBits = (m & (f_SnapPickSegEnds | f_SnapPickCurSeg)) != 0;
    bool const surfBits = (m & (f_SnapPickSurfEdg | f_SnapPickSurf)) != 0;
    Container<GeomPick<double>> curPicks;
    Container<GeomPick<double>> surfPicks;
    // The probe asks for whole curves even when segments or ends are wanted, since only the curve
    // index is needed to expand them.
    if (curBits) PickGeom(curPicks, f_SnapMask(f_SnapPickCur), event);
    if (surfBits) PickGeom(surfPicks, f_SnapMask(f_SnapPickSurfEdg | f_SnapPickSurf), event);
    // Both probes count together: with a surface but no curve under the cursor, the curve branch
    // does not fall back to all curves.
    bool const nothing = curPicks.Length() == 0 && surfPicks.Length() == 0;
    bool const ends = (m & f_SnapPickSegEnds) != 0;
    double const none = c_pick_unset<double>;
    Container<Surf> const& surfs = m_polys.m_surfs;

    if (curBits) {
        if (curPicks.Length() > 0) {
            for (int k = 0; k < curPicks.Length(); ++k)
                if (curPicks[k]->IsCurPick())
                    PickAllCurSegs(out, m_curs, curPicks[k]->ItemI(), ends);
            return out.Length() > 0;
        }
        if (nothing)
            for (int c = 0; c < m_curs.CurCount(); ++c) PickAllCurSegs(out, m_curs, c, ends);
    }

    if ((m & f_SnapPickCur) != 0)
        for (int c = 0; c < m_curs.CurCount(); ++c)
            if (m_curs.m_curs[c] != nullptr) PickAllAdd(out, new CurPick<double>(c, -1, -1, none));

    if ((m & f_SnapPickSurfEdg) != 0) {
        auto const& topo = m_polys.m_surfTopo;
        if (nothing) {
            std::vector<int> seen;
            for (int s = 0; s < surfs.Length(); ++s) {
                Surf const* surf = surfs[s];
                if (surf == nullptr) continue;
                for (int ih = 0; ih < surf->IhCount(); ++ih) {
                    Container<BaseSegment<double>> const& edges = (*surf)[ih];
                    for (int e = 0; e < edges.Length(); ++e) {
                        if (edges[e] == nullptr || !surf->IsEdgOuterNotSing(ih, e)) continue;
                        // The topology index makes an edge shared by two surfaces count once,
                        // under the surface with the lower index: two four-sided surfaces with one
                        // common edge give 7 picks. An edge without a topology entry cannot be
                        // compared and is added as it is.
                        int const te = topo.FindEdg(*edges[e]).m_idx;
                        if (te >= 0) {
                            if (PickAllHas(seen, te)) continue;
                            seen.push_back(te);
                        }
                        PickAllAdd(out, new ESurPick<double>(s, ih, e, -1, none));
                    }
                }
            }
        } else {
            std::vector<int> added; // topology edges of the chain
            for (int k = 0; k < surfPicks.Length(); ++k) {
                GeomPick<double> const& pk = *surfPicks[k];
                if (!pk.IsESurfPick()) continue;
                int const s = pk.ItemI();
                if (s < 0 || s >= surfs.Length() || surfs[s] == nullptr) continue;
                Surf const* surf = surfs[s];
                // A pick of the surface itself stands for its outer, non-singular edges; the loop
                // then goes on to the next pick.
                if (!pk.IsSurfEdgI()) {
                    for (int ih = 0; ih < surf->IhCount(); ++ih)
                        for (int e = 0; e < surf->EdgCount(ih); ++e)
                            if (surf->IsEdgOuterNotSing(ih, e))
                                PickAllAdd(out, new ESurPick<double>(s, ih, e, -1, none));
                    continue;
                }
                int const ih = pk.Ih();
                int const e = pk.EdgI();
                if (ih < 0 || ih >= surf->IhCount() || e < 0 || e >= surf->EdgCount(ih)) continue;
                BaseSegment<double> const* seg = (*surf)[ih][e];
                int const te = seg != nullptr ? topo.FindEdg(*seg).m_idx : -1;
                if (te >= 0 && PickAllHas(added, te)) continue;
                // The picked edge is placed ahead of its chain, because GrowEdgChain leaves it
                // out. The first edge pick that gets here decides the result, and the remaining
                // picks are not looked at.
                PickAllAdd(out, new ESurPick<double>(s, ih, e, -1, none));
                GrowEdgChain(out, added, s, ih, e);
                return out.Length() > 0;
            }
        }
    }

    if ((m & f_SnapPickSurf) != 0) {
        if (nothing) {
            for (int s = 0; s < surfs.Length(); ++s)
                if (surfs[s] != nullptr) PickAllAdd(out, new ESurPick<double>(s, -1, -1, -1, none));
        } else {
            for (int k = 0; k < surfPicks.Length(); ++k) {
                GeomPick<double> const& pk = *surfPicks[k];
                if (!pk.IsESurfPick()) continue;
                int s = pk.ItemI();
                if (s < 0 || s >= surfs.Length() || surfs[s] == nullptr) continue;
                if (!pk.IsSurfEdgI()) {
                    // One whole-surface pick is enough to expand all surface picks together: edge
                    // picks also contribute their surface as a seed. The return keeps the same
                    // connected set from being added again for the next pick.
                    DynamicArray<int> seeds;
                    for (int q = 0; q < surfPicks.Length(); ++q)
                        if (surfPicks[q]->IsESurfPick()) seeds.Add(surfPicks[q]->ItemI(), 4);
                    DynamicArray<int> all;
                    m_polys.m_surfTopo.SurfConnectNurbs(all, seeds);
                    for (int q = 0; q < all.Length(); ++q)
                        PickAllAdd(out, new ESurPick<double>(all[q], -1, -1, -1, none));
                    return out.Length() > 0;
                }
                // The strip of four-sided surfaces across the picked edge.
                std::vector<int> walk;
                int ih = pk.Ih();
                int e = pk.EdgI();
                // Each round adds the surface, leaves it by the edge opposite the one it was
                // entered by, and enters the neighbour there. The walk list ends a strip that
                // closes on itself, and it starts empty for each pick.
                for (int step = 0; step <= surfs.Length(); ++step) {
                    if (PickAllHas(walk, s)) break;
                    walk.push_back(s);
                    PickAllAdd(out, new ESurPick<double>(s, -1, -1, -1, none));
                    Surf const* surf = surfs[s];
                    // The test comes after the add, so a surface without exactly four edges still
                    // belongs to the strip but is its last member.
                    if (ih < 0 || ih >= surf->IhCount() || surf->EdgCount(ih) != 4) break;
                    DynamicArray<SIEO> across;
                    // Opposite edges of a four-sided loop lie two apart: entering by edge 1 leaves
                    // by 3, entering by 3 leaves by 1. A border with no neighbour, or an edge with
                    // several, ends the strip.
                    m_polys.m_surfTopo.SurfEdgIncidNurbs(across, s, ih, (e + 2) % 4, false);
                    if (across.Length() != 1) break;
                    s = across[0].m_surf;
                    ih = across[0].m_ih;
                    e = across[0].m_edg;
                    if (s < 0 || s >= surfs.Length() || surfs[s] == nullptr) break;
                }
            }
        }
    }
    return out.Length() > 0;
}
