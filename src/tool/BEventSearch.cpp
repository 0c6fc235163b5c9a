// The scene event's searches that read the options tree, the handles, their constraints and the
// work plane: the option-scaled thresholds, the constrained search, the edge search over the
// candidates found so far and the plain work-plane point.

#include "base/Range.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutEdg.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/BEvent.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/HVal.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"
#include "scene/Wrap.h"
#include "scene/WrapSnapBuff.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Kind bits of the derived candidates.
constexpr unsigned c_kind_wp = 0x2u;
constexpr unsigned c_kind_grid = 0x4u;
// This bit is combined with others: a point found in the frame of a shared polygon carries it
// together with c_kind_constr_pnt.
constexpr unsigned c_kind_pol = 0x100u;
constexpr unsigned c_kind_cent = 0x40000u;
constexpr unsigned c_kind_rul = 0x80000u;
constexpr unsigned c_kind_perp = 0x100000u;
constexpr unsigned c_kind_tan = 0x200000u;
constexpr unsigned c_kind_int = 0x400000u;
constexpr unsigned c_kind_constr_ray = 0x800000u;
constexpr unsigned c_kind_constr_pnt = 0x1000000u;

// The largest number of ruler divisions evaluated on one edge for one move. Above it only the
// divisions around the cursor's place on the edge are evaluated (and marked): the others lie
// farther from the cursor than the window reaches, and a ruler that fine is denser than the
// pixels anyway.
constexpr int c_rul_div_window = 256;

// The snap option set; null without an options tree.
SnapOpt const* BEventSnapOpt() {
    Opt const* const opt = g_opt.m_obj;
    return opt != nullptr ? opt->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
}

// An integer snap option, or its default without an options tree.
int BEventOptInt(int tag, int fallback) {
    SnapOpt const* so = BEventSnapOpt();
    // An option set with fewer entries than the tag needs is treated like a missing one, so IntAt
    // is never asked beyond its end.
    if (so == nullptr || tag >= so->TagCount()) return fallback;
    return so->IntAt(tag);
}

f_SnapMask BEventKind(unsigned k) {
    return static_cast<f_SnapMask>(k);
}

// The wrap pick of a handle's own pick; null when it has none.
WrapPick const* BEventHndWPick(Hnd const* h) {
    if (h == nullptr) return nullptr;
    auto const* wep = dynamic_cast<WrapEventPick const*>(h->PickC());
    return wep != nullptr ? wep->WPickC() : nullptr;
}

// The frame of the polygon two wrap picks share, in world coordinates; false when they share
// none or it is no polygon with a frame.
bool BEventSharedPolCSys(CSys<double>& out, WrapPick const* a, WrapPick const* b) {
    if (a == nullptr || b == nullptr) return false;
    // The shared pick is a new object held here only for the length of the call; the frame is
    // copied to out before it goes.
    std::unique_ptr<WrapPick> shared(WrapPick::CalcSharedPol(*a, *b));
    if (!shared || shared->GPick() == nullptr || !shared->GPick()->IsPolPick()) return false;
    Wrap* w = shared->m_wrap.GetObj();
    WrapSnapBuff* sb = w != nullptr ? w->SnapBuffDefer() : nullptr;
    return sb != nullptr && sb->CalcPolCSys(out, *shared);
}

// The parameter on ray r where it crosses the plane through g with normal n; false along it.
bool BEventRayPlaneT(double& t, BRay<double> const& r, Vec3<double> const& g,
                     Vec3<double> const& n) {
    double const den = r.direction.Dot(n);
    if (den == 0.0) return false;
    // t counts in lengths of r.direction, which need not be a unit vector. From origin (0,0,0)
    // along (2,0,0) to the plane x = 6, den is 2 and t is 6 / 2 = 3. A den close to 0 can overflow
    // the quotient, hence the finite check.
    t = (g - r.origin).Dot(n) / den;
    return std::isfinite(t);
}

} // namespace

// ---- Option-scaled thresholds ----------------------------------------------------------------

double BEvent::CalcSelVptThresh() const {
    return PixSize() * double(BEventOptInt(SnapOpt::e_SelPix, 5));
}

bool BEvent::IsPntSnapVpt(Vec2<double> const& vpt) const {
    // The window is an option in pixels turned into viewport units by PixSize. With the default of
    // 8, a point up to and including 8 pixels from the cursor counts as under it.
    return vpt.Dist(EventVpt()) <= double(BEventOptInt(SnapOpt::e_SnapPix, 8)) * PixSize();
}

void BEvent::SnapLenght(double& len, Ucs const& /*ucs*/) const {
    // Without a positive step the length stays as it came in.
    double const g = HVal::LegacyGridStep();
    if (g > 0.0) len = HVal::RoundToStep(len, g);
}

double BEvent::DeltaWeightRawX(SnapOpt const& opt) const {
    return HVal::DeltaRawX(*this, opt.IntAt(SnapOpt::e_DeltaSens),
                           HVal::WeightStep(opt.IntAt(SnapOpt::e_DeltaWeightPrec)));
}

double BEvent::DeltaAngleRawX(SnapOpt const& opt) const {
    return HVal::DeltaRawX(*this, opt.IntAt(SnapOpt::e_DeltaSens),
                           HVal::AngleStep(opt.IntAt(SnapOpt::e_DeltaAnglePrec)));
}

// ---- Constrained search ------------------------------------------------------------------------

void BEvent::AllocSnapConstrain(SSlave<Hnd> const& hnd, Ucs const& ucs) {
    // Sets up what the later searches work with: the frame m_snapCs, the constraint ray
    // m_snapRay[0] or the two grid rays m_snapRay[1] and [2], and the grid indices.
    // AllocSnapGeomEdg cuts edges with these rays and AllocSnapUcs needs the frame, so this search
    // has to run before them.
    Hnd const* h = hnd.GetObj();
    bool const isCs = h != nullptr && h->IsCsHnd();
    // A work plane seen from its side gives no usable point under the cursor, so nothing is set up
    // at all.
    if (isCs && CalcHndAlignment(VptC(), ucs.m_cs) == e_AlignSide) return;
    // Without a handle, or with a coordinate-system handle, the work plane itself is the frame.
    // Any other handle starts without one and gets it below only if its constraint leads to one.
    if (h == nullptr || isCs) m_snapCs = std::make_unique<CSys<double>>(ucs.m_cs);
    if (h == nullptr) return;

    Constr const* c = h->ConstrC();
    bool const ctrl = IsCtrl();
    if (c != nullptr) {
        Vec3<double> p;
        bool hasP = false;
        unsigned kind = c_kind_constr_pnt;
        Hnd const* prev = c->Prev().GetObj();
        Hnd const* next = c->Next().GetObj();
        if (m_snapCs) {
            hasP = c->CalcPoint(p, EventRay(), ctrl, m_snapCs.get());
        } else {
            CSys<double> cs;
            // A handle without a frame of its own borrows that of the polygon on which both
            // neighbours were picked. If they share none, m_snapCs stays null and the pivot branch
            // below may still find one.
            if (BEventSharedPolCSys(cs, BEventHndWPick(prev), BEventHndWPick(next))) {
                m_snapCs = std::make_unique<CSys<double>>(cs);
                hasP = c->CalcPoint(p, EventRay(), ctrl, m_snapCs.get());
                kind = c_kind_constr_pnt | c_kind_pol;
            }
        }
        BRay<double> r;
        bool hasR = false;
        // A point fixes the position completely, a ray leaves one degree of freedom, so the ray is
        // asked for only when the constraint gives no point.
        if (!hasP) {
            if (m_snapCs) {
                hasR = c->CalcRay(r, EventRay(), ctrl, m_snapCs.get());
            } else if (c->IsPivot()) {
                Hnd const* pivot = c->PivotHnd().GetObj();
                WrapPick const* own = BEventHndWPick(h);
                WrapPick const* piv = BEventHndWPick(pivot);
                bool const picked =
                    own != nullptr && piv != nullptr && own->IsValidSnap() && piv->IsValidSnap();
                CSys<double> cs;
                // Two valid picks decide the matter: if they share no polygon there is no
                // constraint result, and the view plane of the next branch is not tried instead.
                if (picked) {
                    if (BEventSharedPolCSys(cs, own, piv)) {
                        m_snapCs = std::make_unique<CSys<double>>(cs);
                        hasP = c->CalcPoint(p, EventRay(), ctrl, m_snapCs.get());
                        kind = c_kind_constr_pnt | c_kind_pol;
                        if (!hasP) hasR = c->CalcRay(r, EventRay(), ctrl, m_snapCs.get());
                    }
                } else if (IsOrthoPAxis(int(PAxis())) && VptC() != nullptr) {
                    m_snapCs = std::make_unique<CSys<double>>(VptC()->RCSysC());
                    // Takes the axes of the view but lays the plane through the pivot, so that the
                    // ray is computed at the pivot's depth.
                    m_snapCs->origin = c->Pivot();
                    hasR = c->CalcRay(r, EventRay(), ctrl, m_snapCs.get());
                }
            }
        }
        Vec3<double> const norm = m_snapCs ? m_snapCs->k : Vec3<double>(0.0, 0.0, 0.0);
        if (hasP) {
            AddSnapPnt(hnd, BEventKind(kind), nullptr, p, norm);
            // Each guide runs from a neighbour with its full offset to p as direction, so
            // parameter 0 is the neighbour and parameter 1 is p.
            for (Hnd const* n : {prev, next})
                if (n != nullptr) m_guideRays.emplace_back(n->m_pos, p - n->m_pos);
            m_marked.push_back(p);
        } else if (hasR) {
            double const t = r.ProjectRayToRay(EventRay());
            // The largest double stands for no usable parameter. The ray is still stored below in
            // that case, since edges can be cut with it even when the cursor gives no point on it.
            if (t != std::numeric_limits<double>::max()) {
                AddSnapPnt(hnd, BEventKind(c_kind_constr_ray), nullptr, r.origin + r.direction * t,
                           norm);
            }
            m_snapRay[0] = std::make_unique<BRay<double>>(r);
            m_guideRays.push_back(r);
        }
    }

    // The grid of the work plane: where the constraint ray crosses the nearer grid line, or the
    // grid lines through the grid point under the cursor for the edge search.
    if (!m_snapCs || BEventOptInt(SnapOpt::e_Grid, 0) == 0) return;
    CSys<double> const& u = ucs.m_cs;
    if (m_snapRay[0]) {
        BRay<double> const& r = *m_snapRay[0];
        double const t0 = r.ProjectRayToRay(EventRay());
        if (t0 == std::numeric_limits<double>::max()) return;
        Vec3<double> g;
        // The cursor may be far from the constraint ray, so the event ray is first shifted to pass
        // through the ray's point at t0. The grid point is then the one near that place and not
        // the one under the cursor.
        Vec2<int> const gi = ucs.ProjectEventToGrid(
            g, BRay<double>(r.origin + r.direction * t0, EventRay().direction), PAxis());
        m_gridI[0] = gi.x;
        m_gridI[1] = gi.y;
        double tX = 0.0;
        double tY = 0.0;
        // The grid point defines two lines, one where the plane's x is fixed (normal i) and one
        // where y is fixed (normal j). A ray parallel to one of them can only meet the other.
        bool const hasX = BEventRayPlaneT(tX, r, g, u.i);
        bool const hasY = BEventRayPlaneT(tY, r, g, u.j);
        if (!hasX && !hasY) return;
        // Takes the crossing nearer to t0. With t0 = 4, tX = 5 and tY = 7 the distances are 1 and
        // 3, so X is used and t becomes 5. At equal distances Y wins.
        bool const useX = hasX && (!hasY || std::fabs(tY - t0) > std::fabs(tX - t0));
        if (useX)
            m_gridI[1] = 0;
        else
            m_gridI[0] = 0;
        // Just one grid line was met, so the index of the other direction has been cleared above
        // and only the used one keeps its value.
        double const t = useX ? tX : tY;
        AddSnapPnt(hnd, BEventKind(c_kind_constr_ray | c_kind_grid), nullptr,
                   r.origin + r.direction * t, u.k);
        return;
    }
    Vec2<double> g;
    Vec2<int> const gi = ucs.ProjectEventToGridCS(g, EventRay(), PAxis());
    m_gridI[0] = gi.x;
    m_gridI[1] = gi.y;
    Vec3<double> o;
    u.CalcPntCsToWorld(o, g.x, 0.0, 0.0);
    // Both rays start on an axis of the plane and head for the grid point, because the edge search
    // follows them forward only. For g = (3, -2) this one starts at (3, 0) and runs along -j, and
    // the other starts at (0, -2) and runs along +i.
    m_snapRay[2] = std::make_unique<BRay<double>>(o, g.y > 0.0 ? u.j : u.j * -1.0);
    u.CalcPntCsToWorld(o, 0.0, g.y, 0.0);
    m_snapRay[1] = std::make_unique<BRay<double>>(o, g.x > 0.0 ? u.i : u.i * -1.0);
}

// ---- Edge search -------------------------------------------------------------------------------

bool BEvent::AddDerivedPnt(SSlave<Hnd> const& hnd, f_SnapMask kind, WrapEventPick const& cand,
                           Vec3<double> const& p) {
    WrapPick* pick = nullptr;
    if (WrapPick const* wp = cand.WPickC()) {
        // The derived point is no place on the edge any more: its edge parameter is unset.
        pick = wp->Clone();
        pick->SetEdgT(std::numeric_limits<double>::max());
    }
    // The bits are added, which equals joining them only while the candidate does not carry the
    // new bit yet: 0x100 plus 0x80000 gives 0x80100, but adding a bit twice would carry into the
    // next one.
    unsigned const k = static_cast<unsigned>(kind) + static_cast<unsigned>(cand.m_kind);
    return AddSnapPnt(hnd, BEventKind(k), pick, p, cand.m_norm);
}

bool BEvent::SnapGeomEdgRay(BRay<double> const& ray, f_SnapMask kind, WrapEventPick const& cand,
                            BaseSegment<double> const& seg, SSlave<Hnd> const& hnd) {
    // Expects seg already flattened in the coordinates of m_snapCs with its box refreshed. The ray
    // comes in world coordinates and is brought into the same plane here.
    if (!m_snapCs) return false;
    CSys<double> const& f = *m_snapCs;
    BRay<double> r;
    f.CalcPntWorldToCs(r.origin, ray.origin);
    f.CalcVectorWorldToCs(r.direction, ray.direction);
    // Dropping z projects the ray onto the plane of the flattened segment. The direction is
    // normalised only afterwards, since losing its z part shortens it.
    r.origin.z = 0.0;
    r.direction.z = 0.0;
    r.direction.Normalize();
    double diag = 0.0;
    // Without a valid box the size handed to the search stays 0, which is why the caller refreshes
    // the box after flattening.
    if (seg.m_box.valid) diag = (seg.m_box.max - seg.m_box.min).Length();
    SegCut<double, Vec3<double>> cut;
    // Only crossings at or ahead of the ray's origin count, so the direction chosen for the grid
    // rays decides which side is searched.
    Range<double> const from0(0.0, std::numeric_limits<double>::max());
    if (!seg.IterateRay(cut, r, from0, diag, 1e-10)) return false;
    Vec3<double> w;
    // The cut lies in the plane z = 0 of the frame. For an edge off that plane the offered point
    // is therefore its projection and not a place on the edge itself.
    f.CalcPntCsToWorld(w, cut.pos);
    AddDerivedPnt(hnd, kind, cand, w);
    return true;
}

void BEvent::AllocSnapGeomEdg(SSlave<Hnd> const& hnd, Ucs const& ucs) {
    // Goes through the candidates found so far and offers points derived from them: cuts with the
    // rays of AllocSnapConstrain, perpendicular and tangent points, centres, ruler divisions and,
    // at the end, crossings between edges. Marks for display go to m_marked even where the cursor
    // is too far away for a snap.
    Hnd const* h = hnd.GetObj();
    if (h == nullptr) return;
    if (m_snapCs && CalcHndAlignment(VptC(), *m_snapCs) == e_AlignSide) return;
    bool const isCs = h->IsCsHnd();
    Constr const* c = h->ConstrC();
    bool const pivot = c != nullptr && c->IsPivot();
    int const optGrid = BEventOptInt(SnapOpt::e_Grid, 0);
    int const optSurf = BEventOptInt(SnapOpt::e_Surf, 1);
    int const optPerp = BEventOptInt(SnapOpt::e_Perp, 0);
    int const optTan = BEventOptInt(SnapOpt::e_Tan, 0);
    int const optInt = BEventOptInt(SnapOpt::e_Int, 0);
    int const optCent = BEventOptInt(SnapOpt::e_Cent, 0);
    int const optRul = BEventOptInt(SnapOpt::e_Rul, 0);
    int const rulDiv = BEventOptInt(SnapOpt::e_RulDiv, 2);
    // Taken once before the loop, so points offered along the way are not searched again as if
    // they were picked edges.
    int const n = int(m_cands.size());
    double const vt = ViewThresh();
    int const axis = int(PAxis());
    bool const perspOrIso = axis == c_axis_persp || axis == c_axis_iso;
    std::vector<std::unique_ptr<BaseSegment<double>>> flat;
    DynamicArray<SegCut<double, Vec3<double>>> cuts;

    for (int j = n - 1; j >= 0; --j) {
        WrapEventPick& cand = *m_cands[size_t(j)];
        WrapPick const* wp = cand.WPickC();
        GeomPick<double> const* g = cand.GPick();
        if (!cand.IsPickValid() || wp == nullptr || g == nullptr) continue;
        Wrap* w = wp->m_wrap.GetObj();
        WrapSnapBuff* sb = w != nullptr ? w->SnapBuffDefer() : nullptr;
        if (sb == nullptr) continue;

        if (g->IsEdgT()) {
            // This segment stays in world coordinates, as the perpendicular, tangent, centre and
            // ruler searches need it; only the clone made below is moved into the frame.
            std::unique_ptr<BaseSegment<double>> seg(sb->CalcEdgSeg(*wp));
            if (!seg) continue;
            seg->RefreshBox();
            std::unique_ptr<BaseSegment<double>> fs;
            if (m_snapCs) {
                // In a perspective or isometric view an edge off the plane does not appear where
                // its projection lies, so one farther away than the view threshold is skipped,
                // along with its centre and ruler points. Other views do not apply this limit.
                if (perspOrIso && seg->CalcMaxCpCSysDist(*m_snapCs) > vt) continue;
                fs.reset(seg->CloneWorldToCs(*m_snapCs, e_ClonePFree));
                if (fs) {
                    fs->Flatten2D();
                    fs->RefreshBox();
                    // A constraint ray takes the place of the grid rays: the point has to stay on
                    // the constraint, so cuts with grid lines are not offered beside it.
                    if (m_snapRay[0]) {
                        SnapGeomEdgRay(*m_snapRay[0], BEventKind(c_kind_constr_ray), cand, *fs,
                                       hnd);
                    } else {
                        for (int k = 1; k <= 2; ++k)
                            if (m_snapRay[k])
                                SnapGeomEdgRay(*m_snapRay[k], BEventKind(c_kind_grid), cand, *fs,
                                               hnd);
                    }
                }
            }
            // Perpendicular and tangent points only have a meaning relative to a fixed point, so
            // they need a constraint with a pivot.
            if (pivot && (optPerp != 0 || optTan != 0)) {
                Vec3<double> const pv = c->Pivot();
                // The feet (or tangent points) from the pivot that lie under the cursor.
                auto const offerCuts = [&](unsigned bit) {
                    for (int k = 0; k < cuts.Length(); ++k) {
                        Vec2<double> v;
                        CalcPntVpt(v, cuts[k].pos);
                        if (IsPntSnapVpt(v)) AddDerivedPnt(hnd, BEventKind(bit), cand, cuts[k].pos);
                    }
                };
                if (optPerp != 0) {
                    cuts.Reset();
                    seg->IteratePerp(cuts, pv, PAxis());
                    offerCuts(c_kind_perp);
                }
                if (optTan != 0) {
                    // The array is shared by both searches; without the reset the perpendicular
                    // feet would be offered again as tangent points.
                    cuts.Reset();
                    seg->IterateTan(cuts, pv, PAxis());
                    offerCuts(c_kind_tan);
                }
            }
            if (optCent != 0) {
                Vec3<double> m;
                seg->CalcPnt(m, seg->MidT());
                // The middle is marked whether or not the cursor is near, while the snap point
                // needs the cursor inside the window.
                m_marked.push_back(m);
                Vec2<double> v;
                CalcPntVpt(v, m);
                if (IsPntSnapVpt(v)) AddDerivedPnt(hnd, BEventKind(c_kind_cent), cand, m);
            }
            // Fewer than 2 divisions would leave just the two ends, with nothing to measure
            // between them.
            if (optRul != 0 && rulDiv >= 2) {
                double const len = seg->CalcLength();
                // The divisions evaluated: all of them, or a window around the candidate's
                // place on the edge when there are more than the window holds.
                long long lo = 0;
                long long hi = rulDiv;
                if (rulDiv > c_rul_div_window && len > 0.0) {
                    double const t = std::clamp(g->EdgT(), seg->StartT(), seg->EndT());
                    // The place on the edge is taken as a share of its length and not of its
                    // parameter, because the divisions are spaced by length. An edge of length 0
                    // never gets here, which keeps the quotient defined.
                    double const at = std::clamp(seg->CalcLength(t) / len, 0.0, 1.0);
                    long long const mid = std::llround(at * double(rulDiv));
                    lo = std::max(0LL, mid - c_rul_div_window / 2);
                    hi = std::min<long long>(rulDiv, lo + c_rul_div_window);
                    // Moves the start back when the end was cut off, so the window keeps its width
                    // at the end of the edge. With 1000 divisions and the cursor at 0.95, mid is
                    // 950, lo first 822 and hi 1000 instead of 1078; lo then becomes 744.
                    lo = std::max(0LL, hi - c_rul_div_window);
                }
                bool endOffered = false;
                std::vector<Vec3<double>> divs;
                auto const visit = [&](long long i) {
                    Vec3<double> p;
                    // Goes from division to length to parameter: with a length of 10 and 4
                    // divisions, number 3 lies at length 7.5. On curves equal parameter steps
                    // would not give equal distances.
                    seg->CalcPnt(p, seg->CalcLengthT(double(i) * len / double(rulDiv)));
                    divs.push_back(p);
                    Vec2<double> v;
                    CalcPntVpt(v, p);
                    // The window test comes first, so endOffered is set only when an end of the
                    // edge was really accepted as a snap point.
                    if (IsPntSnapVpt(v) && AddDerivedPnt(hnd, BEventKind(c_kind_rul), cand, p))
                        endOffered = endOffered || i == 0 || i == rulDiv;
                };
                for (long long i = lo; i <= hi; ++i) visit(i);
                // The two ends are always tested, wherever the window lies.
                if (lo > 0) visit(0);
                if (hi < rulDiv) visit(rulDiv);
                // The ruler marks are left out when an end was offered, since that snap does not
                // depend on the divisions.
                if (!endOffered) m_marked.insert(m_marked.end(), divs.begin(), divs.end());
            }
            // Moving fs away has to be the last step for this edge, after the ray cuts have used
            // it. Only coordinate-system handles collect edges, so the crossings below exist for
            // them alone.
            if (m_snapCs && optInt != 0 && isCs && fs) flat.push_back(std::move(fs));
            continue;
        }

        // From here on the candidate is a face and neither an edge nor a corner of it.
        if (optSurf != 0 && g->IsPolPick() && !g->IsEdgT() && !g->IsEdgPntI()) {
            Vec3<double> m;
            if (optCent != 0 && sb->CalcCent(m, *wp)) {
                m_marked.push_back(m);
                Vec2<double> v;
                CalcPntVpt(v, m);
                if (IsPntSnapVpt(v))
                    AddSnapPnt(hnd, BEventKind(static_cast<unsigned>(cand.m_kind) + c_kind_cent),
                               wp->Clone(), m, cand.m_norm);
            }
            if (optGrid != 0 && isCs) {
                // Rewrites the candidate's own point instead of offering a second one, so the pick
                // on the face stays but its position is now the grid point. The bit is joined with
                // OR, which is harmless if it is set already.
                Vec2<int> const gi = ucs.ProjectEventToGrid(cand.m_pnt, EventRay(), PAxis());
                m_gridI[0] = gi.x;
                m_gridI[1] = gi.y;
                cand.m_kind = BEventKind(static_cast<unsigned>(cand.m_kind) | c_kind_grid);
            }
        }
    }

    // A crossing needs two edges, and all of them must have been flattened in the same frame.
    if (optInt == 0 || !m_snapCs || flat.size() < 2) return;
    std::vector<std::unique_ptr<SegCutEdg<double>>> edges;
    // These objects are built on bare pointers to the segments in flat, so flat must neither
    // change nor go away while they are in use.
    for (auto const& s : flat) edges.push_back(std::make_unique<SegCutEdg<double>>(s.get()));
    NewPntCnt cnt(0);
    for (size_t a = 0; a < edges.size(); ++a) {
        // Starting at a + 1 tests each pair once and no edge against itself: three edges give
        // (0,1), (0,2) and (1,2). The segments are in frame coordinates, so the direction passed
        // is the frame's own z and not the axis of the view.
        for (size_t b = a + 1; b < edges.size(); ++b)
            SegCutEdg<double>::IntersectSeg(cnt, *edges[a], *edges[b], false, e_PAxisPosZ, vt,
                                            1e-10);
        for (int k = 0; k < edges[a]->cuts.Length(); ++k) {
            Vec3<double> w;
            // The cuts are in frame coordinates and must go back to world coordinates before they
            // are offered.
            m_snapCs->CalcPntCsToWorld(w, edges[a]->cuts[k]->pos);
            AddSnapPnt(hnd, BEventKind(c_kind_int), nullptr, w, m_snapCs->k);
        }
    }
}

// ---- Work-plane point
// ----------------------------------------------------------------------------

void BEvent::AllocSnapUcs(Ucs const& ucs) {
    // The last resort: a plain point on the work plane is added only when no other candidate
    // exists, so this has to run after the other searches. Without a frame from AllocSnapConstrain
    // it does nothing.
    if (!m_snapCs || !m_cands.empty()) return;
    Vec3<double> p;
    unsigned kind = c_kind_wp;
    if (BEventOptInt(SnapOpt::e_Grid, 0) != 0) {
        // With the grid on, the point jumps to a grid position and its indices are kept; otherwise
        // it is the place where the cursor meets the plane, and the indices stay untouched.
        Vec2<int> const gi = ucs.ProjectEventToGrid(p, EventRay(), PAxis());
        m_gridI[0] = gi.x;
        m_gridI[1] = gi.y;
        kind |= c_kind_grid;
    } else {
        ucs.ProjectEventToCSys(p, EventRay(), PAxis());
    }
    BaseViewport<double> const* vp = VptC();
    // Without a viewport the tolerance falls back to 8 pixels, the same number that IsPntSnapVpt
    // uses as its default.
    double const tol = vp != nullptr ? vp->SnapSize() : PixSize() * 8.0;
    AddCand(new WrapEventPick(BEventKind(kind), p, ucs.m_cs.k, 0.0, 0.0, tol, nullptr));
}
