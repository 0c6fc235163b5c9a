// The stair assembly: steps, height and step height, solids or outlines, rails and beams.

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "geom/loop/OffsetSegLegacy.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Surf.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StairSeg.h"
#include "objects/stair/StepsOpt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// The signed height held by a distance (or plain number) tag; 0 for anything else.
double StairTagHeight(Tag const& tag) {
    Cell const* v = tag.Get();
    if (v == nullptr) return 0.0;
    unsigned long long const key = v->CellSKey();
    if (key == DistCell::c_skey || key == DblCell::c_skey)
        return static_cast<DblCell const*>(v)->Val();
    return 0.0;
}

// The number of live steps.
int StairStepCount(Container<Step> const& steps) {
    int n = 0;
    for (int i = 0; i < steps.Length(); ++i) n += steps[i] != nullptr ? 1 : 0;
    return n;
}

// A new one-curve entry of curs holding segs (taken over) in order.
void StairAddCurve(Curs& curs, Container<BaseSegment<double>>& segs, bool closed) {
    auto* cur = new Cur(curs.m_pnts, nullptr, -1);
    for (int i = 0; i < segs.Length(); ++i) {
        if (segs[i] == nullptr) continue;
        segs[i]->ClearPnt();
        StairOwn(cur->SegM(), segs[i]);
        segs[i] = nullptr;
    }
    segs.Reset();
    StairOwn(curs.m_curs, cur);
    curs.RefreshNoPnt(closed);
}

// Whether layouts over the depths a and b are one: every depth that is not negative lays the
// stair on its base plane, a negative one under it by the depth.
bool StairSameLayout(double a, double b) {
    return a == b || (!(a < 0) && !(b < 0));
}

bool StairSameCp(Vec3<double> const& a, Vec3<double> const& b, double tol) {
    return std::fabs(a[0] - b[0]) < tol && std::fabs(a[1] - b[1]) < tol &&
           std::fabs(a[2] - b[2]) < tol;
}

} // namespace

void Stair::BuildStair(bool forceHeight, Tag& height, e_CwAcw acw, RailingOpt const& rail,
                       double tol) {
    RailCropped = 0;
    RailOverBudget = false;
    StepsTooFine = false;
    StepsOpt* const opts = StepsM();
    if (opts == nullptr || !Frame) return;
    if (tol > opts->Dbl(StepsOpt::e_StepDepth)) {
        StepsTooFine = true;
        return;
    }
    double const total = StairTagHeight(height);
    AllocCurveSteps(total, tol);
    if (IsTool2d(*opts)) {
        for (int i = 0; i < StepList.Length(); ++i)
            if (StepList[i] != nullptr) StepList[i]->ExportCurs2D(m_curs);
        m_curs.Join(tol);
        return;
    }
    int n = StairStepCount(StepList);
    // Without steps there is nothing to build, and the heights the user set stay as they are.
    if (n == 0) return;
    bool const force = forceHeight && total != 0.0;
    double const stepHeight = opts->Dbl(StepsOpt::e_StepHeight);
    double kept = force ? total : n * stepHeight;
    // The layout lay under its plane by the depth it was given; a stair that keeps another
    // height stands on another plane, or goes the other way: laid out again over that height,
    // its top tread ends on the plane now, not only on the next build over the height written
    // back. A layout the other way may count other steps (chain landings follow the direction),
    // and the second layout then lowers by that count; a third would change nothing.
    for (int pass = 0; pass < 2 && m_relayout && !StairSameLayout(m_laidDepth, kept); ++pass) {
        std::function<void(Stair&, double)> const lay = std::move(m_relayout);
        Reset();
        lay(*this, kept);
        if (!Frame) return;
        AllocCurveSteps(kept, tol);
        n = StairStepCount(StepList);
        if (n == 0) return;
        if (!force) kept = n * stepHeight;
    }
    if (force) {
        DistCell* const step = opts->StepHeightDirtSynap();
        if (step != nullptr) step->ValM() = total / n;
    } else {
        Cell* v = height.GetM();
        if (v != nullptr &&
            (v->CellSKey() == DistCell::c_skey || v->CellSKey() == DblCell::c_skey)) {
            static_cast<DblCell*>(v)->ValM() = kept;
            height.Dirty();
        }
    }
    Step::ExtrudeToPolys(m_polys, StepList, *opts, *Frame,
                         std::fabs(opts->Dbl(StepsOpt::e_StepHeight)), acw, tol, SidesPerSeg,
                         CurvedWallSurfaces);
    if (opts->Int(StepsOpt::e_Rail) != e_StairRailNone) {
        if (opts->Int(StepsOpt::e_RightRail) != 0) BuildRail(1, rail, tol);
        if (opts->Int(StepsOpt::e_LeftRail) != 0) BuildRail(0, rail, tol);
    }
    BuildBeam(tol);
}

void Stair::BuildRail(int side, RailingOpt const& rail, double tol) {
    StepsOpt const* const opts = StepsC();
    if (opts == nullptr || !Frame || (side != 0 && side != 1)) return;
    int const kind = opts->Int(StepsOpt::e_Rail);
    double const h = std::fabs(opts->Dbl(StepsOpt::e_StepHeight));
    Vec3<double> const up = Frame->k.Unit();
    // Collecting: the side pieces of every step in walking order, numbered by their step.
    Container<BaseSegment<double>> chain;
    DynamicArray<bool> landing;
    int i = 0;
    for (int s = 0; s < StepList.Length(); ++s) {
        Step* step = StepList[s];
        if (step == nullptr) continue;
        Container<BaseSegment<double>>& pieces = side == 1 ? step->Right : step->Left;
        int live = 0;
        for (int k = 0; k < pieces.Length(); ++k)
            if (pieces[k] != nullptr) pieces[live++] = pieces[k];
        pieces.m_count = live;
        for (int k = 0; k < pieces.Length(); ++k) {
            BaseSegment<double>* copy = pieces[k]->Clone();
            copy->m_id = i;
            StairOwn(chain, copy);
        }
        landing.Add(step->Platform, 8);
        ++i;
    }
    if (chain.Length() == 0) return;
    double const offset = rail.Dbl(RailingOpt::e_Offset);
    if (offset != 0.0 && kind != e_StairRailPreset && kind != e_StairRailChildren) {
        Container<BaseSegment<double>> moved;
        NOffsetParam<double> param;
        param.dist = offset;
        param.tol = 0.0;
        // Outwards: to the right of the walking direction for the right rail, to the left for
        // the left one.
        param.side = e_CwAcw(side == 1 ? 0 : 1);
        OffsetSegLegacy<double>::OffsetLegacy(true, moved, chain, param, false, Frame.get(), tol);
        chain.Reset();
        for (int k = 0; k < moved.Length(); ++k) {
            StairOwn(chain, moved[k]);
            moved[k] = nullptr;
        }
    }
    if (chain.Length() == 0) return;
    double const raise = kind == e_StairRailPreset || kind == e_StairRailChildren
                             ? 0.0
                             : rail.Dbl(RailingOpt::e_High);
    for (int k = 0; k < chain.Length(); ++k) {
        int const step = std::clamp(chain[k]->m_id, 0, landing.Length() - 1);
        double const a = (step + 1) * h + raise;
        double const b = landing[step] ? a : (step + 2) * h + raise;
        chain[k]->MoveK(up, a, b);
        chain[k]->RefreshBox();
        chain[k]->AllocLength(1e-10);
    }
    if (kind == e_StairRailSurface) {
        // Bands: a new curve wherever a piece does not begin where the previous one ended.
        Curs bands;
        Container<BaseSegment<double>> run;
        for (int k = 0; k < chain.Length(); ++k) {
            if (run.Length() > 0 &&
                !StairSameCp(StairLastCp(*run[run.Length() - 1]), StairCp(*chain[k], 0), tol))
                StairAddCurve(bands, run, false);
            StairOwn(run, chain[k]);
            chain[k] = nullptr;
        }
        if (run.Length() > 0) StairAddCurve(bands, run, false);
        int const first = m_polys.m_surfs.Length();
        ExtrudeOpenCurs_Nurbs(bands,
                              up * (rail.Dbl(RailingOpt::e_Low) - rail.Dbl(RailingOpt::e_High)));
        if (side == 1)
            for (int k = first; k < m_polys.m_surfs.Length(); ++k)
                if (m_polys.m_surfs[k] != nullptr) m_polys.m_surfs[k]->FlipSurf();
        return;
    }
    // One curve, pieces joined by straight lines where they do not meet.
    Container<BaseSegment<double>> joined;
    for (int k = 0; k < chain.Length(); ++k) {
        if (joined.Length() > 0) {
            Vec3<double> const end = StairLastCp(*joined[joined.Length() - 1]);
            Vec3<double> const start = StairCp(*chain[k], 0);
            if (!StairSameCp(end, start, tol))
                StairOwn(joined,
                         static_cast<BaseSegment<double>*>(new NurbsSegment<double>(end, start)));
        }
        StairOwn(joined, chain[k]);
        chain[k] = nullptr;
    }
    if (side == 0) {
        joined.Reverse();
        for (int k = 0; k < joined.Length(); ++k) joined[k]->Reverse();
    }
    Container<BaseSegment<double>> pathCopy;
    if (kind == e_StairRailPreset)
        for (int k = 0; k < joined.Length(); ++k) StairOwn(pathCopy, joined[k]->Clone());
    StairAddCurve(m_curs, joined, false);
    if (kind == e_StairRailPreset && pathCopy.Length() > 0) {
        if (side == 0) {
            // The railing runs in walking order.
            pathCopy.Reverse();
            for (int k = 0; k < pathCopy.Length(); ++k) pathCopy[k]->Reverse();
        }
        for (int k = 0; k < pathCopy.Length(); ++k) pathCopy[k]->AllocLength(1e-10);
        RailingObj railing(*m_elems);
        Container<Container<BaseSegment<double>>> paths;
        StairOwn(paths, new Container<BaseSegment<double>>());
        for (int k = 0; k < pathCopy.Length(); ++k) {
            StairOwn(*paths[0], pathCopy[k]);
            pathCopy[k] = nullptr;
        }
        railing.AllocRailing(paths, rail, *Frame, tol, RailDiv);
        RailCropped |= railing.m_cropped;
        RailOverBudget = RailOverBudget || railing.m_overBudget;
        m_polys.AddPolysNurbsUV(railing.m_polys, false, true, false);
        m_curs.AddCurs(m_curs.m_pnts, railing.m_curs);
    }
}

void Stair::BuildBeam(double tol) {
    StepsOpt const* const opts = StepsC();
    if (opts == nullptr || !Frame || !opts->IsBeam()) return;
    int const count = std::clamp(opts->Int(StepsOpt::e_BeamCount), 1, 1000);
    double const o = opts->Dbl(StepsOpt::e_BeamOffset);
    double const h = std::fabs(opts->Dbl(StepsOpt::e_StepHeight));
    double const t = opts->Dbl(StepsOpt::e_Thickness);
    int const kind = opts->Int(StepsOpt::e_Beam);
    Vec3<double> const K = Frame->k.Unit();
    std::vector<std::vector<Vec3<double>>> runs(count);
    auto emit = [&](bool atLanding) {
        for (auto& run : runs) {
            if (run.size() >= 2) {
                std::vector<Vec3<double>> pts = run;
                if (h > t) {
                    // Each extension covers one riser height along the beam: downwards before
                    // its start, and upwards past its end where it stops at a landing.
                    Vec3<double> const d = (pts[1] - pts[0]).Unit();
                    double const cosA = d.Dot(K);
                    if (cosA > 0.0) {
                        double const lx = h / cosA;
                        Vec3<double> const start = pts[0] - d * lx;
                        if (atLanding) pts.push_back(pts.back() + d * lx);
                        pts.insert(pts.begin(), start);
                    }
                }
                if (kind == e_BeamCurve) {
                    VectorArray<Vec3<double>, double> va;
                    for (auto const& p : pts) va.Add(p, static_cast<int>(pts.size()));
                    m_curs.AddPolyLine(va, false, -1, 8);
                } else {
                    // Walls from the beam line down to the base plane.
                    std::vector<int> top, foot;
                    for (auto const& p : pts) {
                        double const z = (p - Frame->origin).Dot(K);
                        top.push_back(m_polys.m_pnts.AddPoint(p, 64));
                        foot.push_back(m_polys.m_pnts.AddPoint(p - K * z, 64));
                    }
                    for (size_t k = 0; k + 1 < pts.size(); ++k) {
                        double const zk = (pts[k] - Frame->origin).Dot(K);
                        double const zk1 = (pts[k + 1] - Frame->origin).Dot(K);
                        if (zk <= tol && zk1 <= tol) continue;
                        // Where the beam climbs straight up (steps whose backs end in one
                        // corner, as a flight that narrows to a point), its wall has no area:
                        // the walls beside it meet there without it.
                        if ((pts[k] - K * zk).Dist(pts[k + 1] - K * zk1) <= tol) continue;
                        DynamicArray<int> idx;
                        idx.Add(foot[k], 4);
                        idx.Add(foot[k + 1], 4);
                        if (zk1 > tol) idx.Add(top[k + 1], 4);
                        if (zk > tol) idx.Add(top[k], 4);
                        m_polys.AddPol(idx, 16);
                    }
                }
            }
            run.clear();
        }
    };
    int i = 0;
    for (int s = 0; s < StepList.Length(); ++s) {
        Step const* step = StepList[s];
        if (step == nullptr) continue;
        if (step->Platform) {
            emit(true);
            ++i;
            continue;
        }
        BaseSegment<double> const* e = step->BackExt ? step->BackExt.get() : step->Back.get();
        for (int k = 0; k < count; ++k) {
            Vec3<double> p;
            if (e != nullptr) {
                std::unique_ptr<BaseSegment<double>> seg(e->Clone());
                double const L = StairLength(*seg, tol);
                double const w = o != 0.0 ? L + 2 * o : L;
                double const sPos = count == 1 ? w / 2.0 : k * w / (count - 1);
                double const at = sPos - o;
                if (at < 0) {
                    Vec3<double> tan;
                    seg->CalcTan(tan, seg->StartT());
                    p = StairCp(*seg, 0) + tan.Unit() * at;
                } else if (at > L) {
                    Vec3<double> tan;
                    seg->CalcTan(tan, seg->EndT());
                    p = StairLastCp(*seg) + tan.Unit() * (at - L);
                } else {
                    seg->CalcPnt(p, seg->CalcLengthT(at));
                }
            } else {
                Container<BaseSegment<double>> const& side =
                    step->Left.Length() ? step->Left : step->Right;
                if (side.Length() == 0 || side[side.Length() - 1] == nullptr) continue;
                p = StairLastCp(*side[side.Length() - 1]);
            }
            runs[k].push_back(p + K * ((i + 1) * h - t));
        }
        ++i;
    }
    emit(false);
}
