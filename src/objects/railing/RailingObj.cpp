#include "objects/railing/RailingObj.h"

#include "base/BuildBudget.h"
#include "base/ClampNumber.h"
#include "base/CwAcw.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Points.h"
#include "geom/knot/PRef.h"
#include "geom/loop/NOffsetParam.h"
#include "geom/loop/OffsetSegLegacy.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Surf.h"
#include "options/Opt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using RailChain = Container<BaseSegment<double>>;

// Consecutive rail lines within this angle become one.
constexpr double c_railMergeAngle = 0.017453292519943295; // 1 degree
// The longest a sweep frame's axis may be scaled at a joint (the section's mitre): a path that
// turns back to within a tenth of a degree of itself spikes a section a thousand times its
// size out, one that turns straight back without end (1e16 at 180 degrees).
constexpr double c_railMostMitre = 1e3;
// Arc-length tables are built to this accuracy.
constexpr double c_railLengthTol = 1e-10;
// The tag number of the object's tags in the system's tag numbering.
constexpr int c_railingObjTagNumber = 1234;

// The builder's own materials, used when the option set names none.
constexpr char const* c_railMatName = "Rail";
constexpr char const* c_fillMatName = "Fill";
Vec3<double> const c_railMatColor(0.27734375, 0.27734375, 0.25390625);
Vec3<double> const c_fillMatColor(0.7843137254901961, 0.8823529411764706, 1.0);

template <class T>
void RailAppend(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 8);
}

double RailChainLength(RailChain const& chain) {
    double l = 0.0;
    for (int i = 0; i < chain.Length(); ++i) l += chain[i]->CalcLength();
    return l;
}

Vec3<double> RailFirstCp(BaseSegment<double> const& seg) {
    Vec3<double> p;
    seg.CalcCp(p, 0);
    return p;
}

Vec3<double> RailLastCp(BaseSegment<double> const& seg) {
    Vec3<double> p;
    seg.CalcCp(p, seg.Count() - 1);
    return p;
}

// The height along z of a point above another, in units of z; 0 for a zero z.
double RailHeightAlong(Vec3<double> const& from, Vec3<double> const& to, Vec3<double> const& z) {
    double const zz = z.Dot(z);
    return zz == 0.0 ? 0.0 : (from - to).Dot(z) / zz;
}

// A copy of the path for a rail: prolonged by extend at both ends of an open path, or cropped
// by -extend when it is negative; a plain copy for a closed path or no extension. False when a
// crop takes the whole path (out is left empty): the rail has nothing to run along.
bool RailExtendedCopy(RailChain& out, RailChain const& path, bool closed, double extend,
                      double tol) {
    if (!closed && extend > 0.0) {
        BaseSegment<double>::Extend(out, path, extend, extend);
    } else if (!closed && extend < 0.0) {
        double const length = RailChainLength(path);
        // Cropping both ends by half the length or more leaves a rail of no length.
        if (!(length + 2.0 * extend > tol)) return false;
        BaseSegment<double>::CloneCropCur(out, path, -extend, length + extend, tol);
    } else {
        for (int i = 0; i < path.Length(); ++i) RailAppend(out, path[i]->CloneNoPnt());
    }
    return true;
}

// Whether a control point of the chain lies beyond the module's range along some axis (NaN
// included): a NURBS curve lies within its control points, and the host keeps them.
bool RailChainBeyond(RailChain const& chain) {
    for (int i = 0; i < chain.Length(); ++i) {
        if (chain[i] == nullptr) continue;
        for (int k = 0; k < chain[i]->Count(); ++k) {
            Vec3<double> p;
            chain[i]->CalcCp(p, k);
            if (!WithinTypedRange(p.x, p.y, p.z)) return true;
        }
    }
    return false;
}

bool RailPointsBeyond(Points<double> const& pnts) {
    for (int i = 0; i < pnts.Length(); ++i) {
        Vec3<double> const& p = pnts.m_pnts[i].m_pos;
        if (!(std::fabs(p.x) <= c_typedLengthMax && std::fabs(p.y) <= c_typedLengthMax &&
              std::fabs(p.z) <= c_typedLengthMax))
            return true;
    }
    return false;
}

// Each result a new rail path where its source index jumps by more than one.
void RailSplitRuns(Container<RailChain>& railPaths, RailChain& pieces) {
    int prevId = 0;
    RailChain* current = nullptr;
    for (int i = 0; i < pieces.Length(); ++i) {
        BaseSegment<double>* piece = pieces.m_items[i];
        if (piece == nullptr) continue;
        if (current == nullptr || piece->m_id > prevId + 1) current = &railPaths.AddEmptyM(4);
        prevId = piece->m_id;
        pieces.m_items[i] = nullptr;
        RailAppend(*current, piece);
    }
}

} // namespace

RailingObj::RailingObj(Elements& elems) : GObj(elems) {
    RailingObj::AllocTags();
}

RailingObj::~RailingObj() = default;

void RailingObj::AllocTags() {
    if (TagCount() < 2) GObj::AllocTags();
    if (TagCount() == 2) AddTag("Railing", new PopupRailingObjOpt());
}

void RailingObj::DefaultTags() {
    if (PopupRailingObjOpt* railing = RailingM()) {
        railing->DefaultTags();
        TagM(e_TagRailing).Dirty();
    }
    UVDefault();
    MaterialsDefault();
}

PopupRailingObjOpt* RailingObj::RailingM() {
    if (TagCount() <= e_TagRailing) return nullptr;
    Cell* c = TagM(e_TagRailing).GetM();
    return c != nullptr && c->CellSKey() == PopupRailingObjOpt::c_skey
               ? static_cast<PopupRailingObjOpt*>(c)
               : nullptr;
}

int RailingObj::StatTagFind1234(char const* name, int& number) {
    number = c_railingObjTagNumber;
    if (name != nullptr && std::strcmp(name, "Railing") == 0) return e_TagRailing;
    return GObj::FindTagName(name);
}

void RailingObj::IniObj() {
    GObj::IniObj();
    RefreshMaterialsFromScene();
    PopupRailingObjOpt* const mine = RailingM();
    Opt* const tree = g_opt.m_obj;
    if (mine == nullptr || tree == nullptr || tree->TagCount() <= Opt::e_Railing) return;
    BTag& globalTag = tree->TagM(Opt::e_Railing);
    if (!globalTag.IsTag() || globalTag.GetM() == nullptr ||
        !globalTag.GetM()->IsInherited(HCell::c_skey))
        return;
    HCell& global = static_cast<HCell&>(*globalTag.GetM());
    for (int i = 0; i < mine->TagCount(); ++i) {
        BTag& tag = mine->TagM(i);
        int const match = global.FindTag(tag.m_name.Str());
        if (match < 0 || !tag.IsTag()) continue;
        BTag& theirs = global.TagM(match);
        // The first tag of the name decides, whether or not its value class agrees.
        if (!theirs.IsTag() || tag.Get() == nullptr || theirs.Get() == nullptr ||
            tag.Get()->CellSKey() != theirs.Get()->CellSKey())
            continue;
        static_cast<Tag&>(tag).ConnectOptRecur(static_cast<Tag&>(theirs));
    }
}

void RailingObj::Refresh() {
    if (IsDirty()) GObj::Refresh();
}

void RailingObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    GObj::Draw(vp, cs);
    CSys<double> frame;
    if (!CalcObjRCSys(frame)) return;
    int const div = vp.NurbsDiv() < 1 ? 1 : vp.NurbsDiv();
    for (int c = 0; c < m_curs.CurCount(); ++c) {
        Cur const* cur = m_curs.m_curs[c];
        if (cur == nullptr) continue;
        DynamicArray<Vec3<double>> pts;
        for (int k = 0; k < cur->Seg().Length(); ++k)
            if (cur->Seg()[k] != nullptr) cur->Seg()[k]->CalcSpanDivPoints(pts, div, false);
        if (cur->m_closed && pts.Length() > 1) pts.Add(pts[0], 1);
        DrawPolyLine(vp, frame, pts, 2);
    }
}

void RailingObj::DrawPolyLine(BaseViewport<double>& vp, CSys<double> const& frame,
                              DynamicArray<Vec3<double>> const& pts, int col) {
    for (int k = 0; k + 1 < pts.Length(); ++k) {
        Vec3<double> a;
        Vec3<double> b;
        frame.CalcPntCsToWorld(a, pts[k]);
        frame.CalcPntCsToWorld(b, pts[k + 1]);
        vp.DRAW_LINE(a, b, static_cast<e_Col>(col));
    }
}

void RailingObj::Write() {
    if (m_elems != nullptr) {
        m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
        m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
    }
    GObj::Write();
}

// ---- Materials ---------------------------------------------------------------------------------

void RailingObj::AllocMaterials(RailingOpt const& opt, int& railMat, int& fillMat) {
    railMat = -1;
    fillMat = -1;
    if (m_elems == nullptr) return;
    auto pick = [&](int tag, char const* name, Vec3<double> const& color) {
        Cell const* c = opt.TagCount() > tag ? opt.TagC(tag).Get() : nullptr;
        if (c != nullptr && c->CellSKey() == BMaterial::c_skey) {
            auto const& m = static_cast<BMaterial const&>(*c);
            if (!m.Name().IsEmpty()) {
                CMaterial named(m.Name().Str(), m.m_color);
                return m_elems->AddMatUniq(named, 4);
            }
        }
        return m_elems->AddMatNameUniq(name, color, 4);
    };
    railMat = pick(RailingOpt::e_RailMat, c_railMatName, c_railMatColor);
    fillMat = pick(RailingOpt::e_FillMat, c_fillMatName, c_fillMatColor);
}

void RailingObj::SetSurfMaterial(RailRange const& range, int mat) {
    for (int i = range.first; i < range.first + range.count; ++i)
        if (Surf* s = m_polys.m_surfs.m_items[i]) s->matI = mat;
}

// ---- Entry -------------------------------------------------------------------------------------

bool RailingObj::CalcRailPaths(Container<RailChain>& railPaths, RailChain const& path,
                               RailingOpt const& opt, CSys<double> const& frame, double tol) const {
    Vec3<double> const z = frame.k;
    double const offset = opt.Dbl(RailingOpt::e_Offset);
    // The path in plan, for the drop test and the offset; ids keep the source positions.
    RailChain flat;
    bool dropped = false;
    for (int i = 0; i < path.Length(); ++i) {
        if (path[i] == nullptr) continue;
        std::unique_ptr<BaseSegment<double>> copy(path[i]->CloneWorldToCs(frame, e_ClonePFree));
        if (copy == nullptr) continue;
        copy->Flatten2D();
        copy->m_id = i;
        if ((RailLastCp(*copy) - RailFirstCp(*copy)).Length() < tol) {
            dropped = true;
            continue;
        }
        RailAppend(flat, copy.release());
    }
    if (flat.Length() == 0) return false;

    if (offset != 0.0) {
        bool const closed = BaseSegment<double>::IsClosedLocked(flat, tol);
        NOffsetParam<double> param;
        param.dist = offset;
        param.side = e_CwAcw(e_CwAcw::c_cw);
        RailChain shifted;
        OffsetSegLegacy<double>::OffsetLegacy(true, shifted, flat, param, closed, nullptr, tol);
        // Back to the world at the heights of the source segments.
        RailChain pieces;
        for (int i = 0; i < shifted.Length(); ++i) {
            BaseSegment<double> const* s = shifted[i];
            if (s == nullptr || s->m_id < 0 || s->m_id >= path.Length()) continue;
            BaseSegment<double>* w = s->CloneCsToWorld(frame, e_ClonePFree);
            if (w == nullptr) continue;
            BaseSegment<double> const& src = *path[s->m_id];
            double const a = RailHeightAlong(RailFirstCp(src), RailFirstCp(*w), z);
            double const b = RailHeightAlong(RailLastCp(src), RailLastCp(*w), z);
            w->MoveK(z, a, b);
            w->RefreshBox();
            w->m_id = s->m_id;
            RailAppend(pieces, w);
        }
        RailSplitRuns(railPaths, pieces);
    } else if (!dropped) {
        RailChain& whole = railPaths.AddEmptyM(1);
        for (int i = 0; i < path.Length(); ++i)
            if (path[i] != nullptr) RailAppend(whole, path[i]->CloneNoPnt());
    } else {
        RailChain pieces;
        for (int i = 0; i < flat.Length(); ++i) {
            BaseSegment<double>* w = path[flat[i]->m_id]->CloneNoPnt();
            w->m_id = flat[i]->m_id;
            RailAppend(pieces, w);
        }
        RailSplitRuns(railPaths, pieces);
    }
    for (int r = 0; r < railPaths.Length(); ++r)
        for (int i = 0; railPaths[r] != nullptr && i < railPaths[r]->Length(); ++i)
            (*railPaths[r])[i]->AllocLength(c_railLengthTol);
    return true;
}

long double RailingObj::CountRailing(Container<RailChain> const& paths, RailingOpt const& opt,
                                     CSys<double> const& frame, double tol, int div) {
    Container<Container<RailChain>> railPaths;
    for (int p = 0; p < paths.Length(); ++p)
        if (paths[p] != nullptr)
            CalcRailPaths(railPaths.AddEmptyM(paths.Length()), *paths[p], opt, frame, tol);
    return CountRailPaths(railPaths, opt, frame, tol, div);
}

long double RailingObj::CountRailPaths(Container<Container<RailChain>> const& railPathsOf,
                                       RailingOpt const& opt, CSys<double> const& frame, double tol,
                                       int div) {
    if (div < 1) div = 1;
    // What a run of control points shows along one direction at the division: one step an
    // interval for fewer than 3 of them (a line), div an interval else, and the end.
    auto along = [div](long double cps) {
        if (cps < 2) return 1.0L;
        return (cps - 1) * (cps < 3 ? 1 : div) + 1;
    };
    // A surface of cu x cv control points, its points shared with its neighbours: its shown
    // grid, the more of its points and its faces (the surface's own and the grid's quads, which
    // are fewer): the budget bounds the points and the faces a build writes, each of them.
    auto grid = [&](long double cu, long double cv) {
        long double const u = along(cu);
        long double const v = along(cv);
        return std::max(BuildProduct({u, v}), BuildProduct({u - 1, v - 1}) + 1);
    };
    // A flat face bounded by segments of the given control points, its corners shared with
    // its neighbours: straight, a polygon; else the points and triangles of its loop shown at
    // the division.
    auto flat = [&](std::initializer_list<long double> edges) {
        bool straight = true;
        long double shown = 0;
        for (long double c : edges) {
            straight = straight && c <= 2;
            shown += along(c) - 1;
        }
        return straight ? 1.0L : std::max(shown, shown - 1);
    };
    // A section ("Rect" four lines, "Circ" four quarter arcs of three control points each)
    // swept along one segment of cps control points sampled at the divisions the sweep takes
    // (steps, 0: by the segment's turning): the section's control points at each frame, and a
    // surface for each of its four segments. A "Curve" writes the segment into a curve: its
    // control points and the line it is shown as.
    auto sweptSeg = [&](int profile, long double cps, long double divisions) {
        if (profile == 1) return cps + along(cps);
        if (profile != 2 && profile != 3) return 0.0L;
        long double const section = profile == 2 ? 2 : 3;
        long double const frames = divisions * (std::max(cps, 2.0L) - 1) + 1;
        return BuildSum(BuildProduct({4 * (section - 1), frames}),
                        BuildProduct({4, grid(section, frames)}));
    };
    // An open chain's two end faces, closing a "Rect" or "Circ" section.
    auto ends = [&](int profile) {
        if (profile != 2 && profile != 3) return 0.0L;
        long double const section = profile == 2 ? 2 : 3;
        return BuildProduct({2, flat({section, section, section, section})});
    };
    auto swept = [&](RailChain const& chain, bool closed, int profile, int steps) {
        long double total = closed ? 0.0L : ends(profile);
        for (int i = 0; i < chain.Length(); ++i)
            if (chain[i] != nullptr)
                total = BuildSum(
                    total, sweptSeg(profile, chain[i]->Count(),
                                    NurbsSegment<double>::RailSampleDivisions(*chain[i], steps)));
        return total;
    };
    // A rail along the path prolonged by extend: a line at an end is lengthened, a curved end
    // gains a line along its end tangent (BaseSegment::Extend), swept one step.
    auto rail = [&](RailChain const& path, bool closed, double extend, int profile) {
        long double total = swept(path, closed, profile, 0);
        if (closed || !(extend > 0.0)) return total;
        for (BaseSegment<double> const* end : {path[0], path[path.Length() - 1]})
            if (end != nullptr && end->Count() > 2)
                total = BuildSum(total, sweptSeg(profile, 2, 1));
        return total;
    };
    // A post or sub-post: a line (and its foot line when L-shaped) swept one step a segment.
    auto member = [&](bool lShape, int profile) {
        long double const lines = lShape && opt.Dbl(RailingOpt::e_Offset) != 0.0 ? 2 : 1;
        return BuildSum(ends(profile), BuildProduct({lines, sweptSeg(profile, 2, 1)}));
    };

    Vec3<double> const up = frame.k;
    long double total = 0;
    for (int p = 0; p < railPathsOf.Length() && !BuildOverBudget(total); ++p) {
        if (railPathsOf[p] == nullptr) continue;
        Container<RailChain> const& railPaths = *railPathsOf[p];
        for (int r = 0; r < railPaths.Length() && !BuildOverBudget(total); ++r) {
            RailChain const& path = *railPaths[r];
            if (path.Length() == 0) continue;
            bool const closed = BaseSegment<double>::IsClosedLocked(path, tol);
            if (opt.Int(RailingOpt::e_RailProfile) != 0)
                total = BuildSum(total, rail(path, closed, opt.Dbl(RailingOpt::e_RailExtend),
                                             opt.Int(RailingOpt::e_RailProfile)));
            long double subRails = 0;
            if (opt.Int(RailingOpt::e_SubRailProfile) != 0) {
                subRails = std::clamp(opt.Int(RailingOpt::e_SubRailCount), 0, c_maxSubRails);
                total = BuildSum(
                    total,
                    BuildProduct({subRails, rail(path, closed, opt.Dbl(RailingOpt::e_SubRailExtend),
                                                 opt.Int(RailingOpt::e_SubRailProfile))}));
            }
            DynamicArray<double> postPositions;
            if (opt.Int(RailingOpt::e_Post) != 0) {
                DynamicArray<RailPostPivot> pivots;
                CalcPosts(postPositions, pivots, opt, up, path, closed);
                total = BuildSum(total, BuildProduct({pivots.Length() + 0.0L,
                                                      member(opt.IsOn(RailingOpt::e_PostLShape),
                                                             opt.Int(RailingOpt::e_Post))}));
            }
            int const place = opt.Int(RailingOpt::e_SubPostPlace);
            bool const subPosts = opt.Int(RailingOpt::e_SubPost) != 0 && place >= 0 && place <= 5;
            if (subPosts) {
                DynamicArray<int> perRange;
                total = BuildSum(total, BuildProduct({CountSubPosts(perRange, opt, path),
                                                      member(opt.IsOn(RailingOpt::e_SubPostLShape),
                                                             opt.Int(RailingOpt::e_SubPost))}));
            }
            if (!opt.IsOn(RailingOpt::e_Fill) || BuildOverBudget(total)) continue;
            long double bands = 0;
            if (opt.Int(RailingOpt::e_FillV) == 0)
                bands = 1;
            else if (opt.Int(RailingOpt::e_FillV) == 1)
                bands = std::max(subRails - 1, 0.0L);
            if (bands == 0) continue;
            // The panels where the filling places them: the sub-posts' places are taken only
            // now that their count is known to be within the budget.
            Container<DynamicArray<double>> subPostPositions;
            int const fillH = opt.Int(RailingOpt::e_FillH);
            if (subPosts && (fillH == 3 || fillH == 4)) {
                DynamicArray<RailPostPivot> pivots;
                CalcSubPost(subPostPositions, pivots, opt, up, path);
            }
            DynamicArray<RailFillSpan> spans;
            CalcFillSpans(spans, path, opt, postPositions, subPostPositions, tol);
            // What one segment of a panel writes: a face between its low and high copies, and
            // for a slab a second face and the walls that close them (its low and high ones
            // along the segment, and one at each end).
            bool const slab = opt.Dbl(RailingOpt::e_FillThickness) > 0.0;
            auto panelSeg = [&](BaseSegment<double> const& seg) {
                long double const c = std::max(seg.Count(), 2);
                // The face's control points, low and high, then its surface.
                long double const face = BuildSum(2 * c, c <= 2 ? flat({2, 2, 2, 2}) : grid(c, 2));
                if (!slab) return face;
                long double const walls = BuildSum(BuildProduct({2, flat({c, 2, c, 2})}),
                                                   BuildProduct({2, flat({2, 2, 2, 2})}));
                return BuildSum(BuildProduct({2, face}), walls);
            };
            DynamicArray<double> ends; // each segment's end along the path
            double at = 0.0;
            for (int i = 0; i < path.Length(); ++i)
                ends.Add(at += path[i]->CalcLength(), path.Length());
            long double panels = 0;
            for (int k = 0; k < spans.Length(); ++k) {
                RailFillSpan const& span = spans[k];
                if (span.seg >= 0) {
                    panels = BuildSum(panels, panelSeg(*path[span.seg]));
                    continue;
                }
                for (int i = 0; i < path.Length(); ++i) {
                    double const start = i == 0 ? 0.0 : ends[i - 1];
                    if (span.seg == RailFillSpan::c_crop &&
                        (ends[i] <= span.from || start >= span.to))
                        continue;
                    panels = BuildSum(panels, panelSeg(*path[i]));
                }
            }
            total = BuildSum(total, BuildProduct({bands, panels}));
        }
    }
    return total;
}

bool RailingObj::AllocRailing(Container<RailChain> const& paths, RailingOpt const& opt,
                              CSys<double> const& frame, double tol, int div) {
    m_beyond = e_BeyondNone;
    m_unswept = 0;
    m_subPostsCapped = false;
    m_cropped = 0;
    // Each path's rail paths, made once for the count and the build.
    Container<Container<RailChain>> railPathsOf;
    DynamicArray<bool> kept;
    DynamicArray<int> source; // the path each entry of railPathsOf was made from
    for (int p = 0; p < paths.Length(); ++p)
        if (paths[p] != nullptr) {
            kept.Add(
                CalcRailPaths(railPathsOf.AddEmptyM(paths.Length()), *paths[p], opt, frame, tol),
                paths.Length());
            source.Add(p, paths.Length());
        }
    m_overBudget = BuildOverBudget(CountRailPaths(railPathsOf, opt, frame, tol, div));
    if (m_overBudget) return false;
    for (int q = 0; q < railPathsOf.Length(); ++q) {
        if (!kept[q]) continue;
        Container<RailChain> const& railPaths = *railPathsOf[q];
        // A path that lies beyond the range, or whose rails the offset sets off there: the
        // railing is built as ever (a stair takes its railing as built), and the tools refuse it.
        if (RailChainBeyond(*paths[source[q]])) m_beyond = e_BeyondPath;
        for (int r = 0; r < railPaths.Length() && m_beyond == e_BeyondNone; ++r)
            if (railPaths[r] != nullptr && RailChainBeyond(*railPaths[r])) m_beyond = e_BeyondParts;

        int railMat = -1;
        int fillMat = -1;
        AllocMaterials(opt, railMat, fillMat);

        for (int r = 0; r < railPaths.Length(); ++r) {
            RailChain const& rail = *railPaths[r];
            if (rail.Length() == 0) continue;
            DynamicArray<double> subRailHeights;
            DynamicArray<double> postPositions;
            Container<DynamicArray<double>> subPostPositions;
            if (opt.Int(RailingOpt::e_RailProfile) != 0)
                SetSurfMaterial(AllocRail(rail, opt, frame, tol), railMat);
            if (opt.Int(RailingOpt::e_SubRailProfile) != 0)
                SetSurfMaterial(AllocSubRail(subRailHeights, rail, opt, frame, tol), railMat);
            if (opt.Int(RailingOpt::e_Post) != 0)
                SetSurfMaterial(AllocPost(postPositions, rail, opt, frame, tol), railMat);
            if (opt.Int(RailingOpt::e_SubPost) != 0)
                SetSurfMaterial(AllocSubPost(subPostPositions, rail, opt, frame, tol), railMat);
            if (opt.IsOn(RailingOpt::e_Fill))
                SetSurfMaterial(AllocFill(rail, opt, frame, subRailHeights, postPositions,
                                          subPostPositions, tol),
                                fillMat);
        }
    }
    // Raised, prolonged or sized beyond the range: nothing of it is to be written.
    if (m_beyond == e_BeyondNone &&
        (RailPointsBeyond(m_polys.m_pnts) || RailPointsBeyond(m_curs.m_pnts)))
        m_beyond = e_BeyondParts;
    return m_beyond == e_BeyondNone;
}

// ---- Rails -------------------------------------------------------------------------------------

bool RailingObj::AddRailAt(RailChain const& path, bool closed, double extend, double height,
                           CSys<double> const& frame, int profile, double size, double tol) {
    RailChain rail;
    if (!RailExtendedCopy(rail, path, closed, extend, tol)) return false;
    Vec3<double> const lift = frame.k * height;
    for (int i = 0; i < rail.Length(); ++i) rail[i]->MoveCpBB(lift);
    BaseSegment<double>::ReduceLines(rail, nullptr, closed, c_railMergeAngle);
    AddProfile(rail, closed, 0, frame.k, frame.i, profile, size);
    return true;
}

RailRange RailingObj::AllocRail(RailChain const& path, RailingOpt const& opt,
                                CSys<double> const& frame, double tol) {
    RailRange range{m_polys.m_surfs.Length(), 0};
    bool const closed = BaseSegment<double>::IsClosedLocked(path, tol);
    if (!AddRailAt(path, closed, opt.Dbl(RailingOpt::e_RailExtend), opt.Dbl(RailingOpt::e_High),
                   frame, opt.Int(RailingOpt::e_RailProfile), opt.Dbl(RailingOpt::e_RailSize), tol))
        m_cropped |= e_CroppedRail;
    range.count = m_polys.m_surfs.Length() - range.first;
    return range;
}

RailRange RailingObj::AllocSubRail(DynamicArray<double>& heights, RailChain const& path,
                                   RailingOpt const& opt, CSys<double> const& frame, double tol) {
    RailRange range{m_polys.m_surfs.Length(), 0};
    int const n = std::min(opt.Int(RailingOpt::e_SubRailCount), c_maxSubRails);
    if (n <= 0) return range;
    double const lo = opt.Dbl(RailingOpt::e_Low) + opt.Dbl(RailingOpt::e_SubRailLowDrift);
    double const hi = opt.Dbl(RailingOpt::e_High) + opt.Dbl(RailingOpt::e_SubRailHighDrift);
    double const step = (hi - lo) / n;
    bool const closed = BaseSegment<double>::IsClosedLocked(path, tol);
    for (int i = 0; i < n; ++i) {
        double const h = lo + i * step;
        heights.Add(h, n);
        if (!AddRailAt(path, closed, opt.Dbl(RailingOpt::e_SubRailExtend), h, frame,
                       opt.Int(RailingOpt::e_SubRailProfile), opt.Dbl(RailingOpt::e_SubRailSize),
                       tol)) {
            m_cropped |= e_CroppedSubRail;
            break;
        }
    }
    range.count = m_polys.m_surfs.Length() - range.first;
    return range;
}

// ---- Posts -------------------------------------------------------------------------------------

void RailingObj::AddPostSolids(DynamicArray<RailPostPivot> const& pivots, bool lShape,
                               bool useLegDir, double offset, double low, double high,
                               Vec3<double> const& up, int profile, double size) {
    Vec3<double> const none(0.0, 0.0, 0.0);
    for (int k = 0; k < pivots.Length(); ++k) {
        RailPostPivot const& pv = pivots[k];
        Vec3<double> const a = pv.stepPos + up * low;
        Vec3<double> const b = pv.pos + up * high;
        // A post from its foot to the same point (a railing of no height) has no length to
        // sweep a section along: its faces would have no area.
        if (a.Dist(b) == 0.0) continue;
        RailChain post;
        if (lShape && offset != 0.0) {
            Vec3<double> const foot = useLegDir ? pv.legDir : pv.perp;
            RailAppend(post, static_cast<BaseSegment<double>*>(
                                 new LineSegment<double>(a - foot * offset, a)));
        }
        RailAppend(post, static_cast<BaseSegment<double>*>(new LineSegment<double>(a, b)));
        AddProfile(post, false, 1, pv.perp, none, profile, size);
    }
}

RailRange RailingObj::AllocPost(DynamicArray<double>& positions, RailChain const& path,
                                RailingOpt const& opt, CSys<double> const& frame, double tol) {
    RailRange range{m_polys.m_surfs.Length(), 0};
    bool const closed = BaseSegment<double>::IsClosedLocked(path, tol);
    DynamicArray<RailPostPivot> pivots;
    CalcPosts(positions, pivots, opt, frame.k, path, closed);
    AddPostSolids(pivots, opt.IsOn(RailingOpt::e_PostLShape), true, opt.Dbl(RailingOpt::e_Offset),
                  opt.Dbl(RailingOpt::e_Low), opt.Dbl(RailingOpt::e_High), frame.k,
                  opt.Int(RailingOpt::e_Post), opt.Dbl(RailingOpt::e_PostSize));
    range.count = m_polys.m_surfs.Length() - range.first;
    return range;
}

RailRange RailingObj::AllocSubPost(Container<DynamicArray<double>>& positions,
                                   RailChain const& path, RailingOpt const& opt,
                                   CSys<double> const& frame, double /*unused*/) {
    RailRange range{m_polys.m_surfs.Length(), 0};
    int const place = opt.Int(RailingOpt::e_SubPostPlace);
    if (place < 0 || place > 5) return range;
    DynamicArray<RailPostPivot> pivots;
    CalcSubPost(positions, pivots, opt, frame.k, path);
    AddPostSolids(pivots, opt.IsOn(RailingOpt::e_SubPostLShape), false,
                  opt.Dbl(RailingOpt::e_Offset),
                  opt.Dbl(RailingOpt::e_Low) + opt.Dbl(RailingOpt::e_SubPostLowDrift),
                  opt.Dbl(RailingOpt::e_High) + opt.Dbl(RailingOpt::e_SubPostHighDrift), frame.k,
                  opt.Int(RailingOpt::e_SubPost), opt.Dbl(RailingOpt::e_SubPostSize));
    range.count = m_polys.m_surfs.Length() - range.first;
    return range;
}

// ---- Cross-section sweep -----------------------------------------------------------------------

void RailingObj::AddProfile(RailChain const& path, bool closed, int spans, Vec3<double> const& up,
                            Vec3<double> const& side, int profile, double size) {
    if (path.Length() == 0) return;
    if (profile == 1) {
        Cur* cur = new Cur(m_curs.m_pnts, -1, -1);
        for (int i = 0; i < path.Length(); ++i) cur->MoveSegBB(path[i]->Clone(), path.Length());
        cur->m_closed = closed;
        BaseSegment<double>::RefreshNoPntCur(m_curs.m_pnts, cur->SegM(), closed);
        RailAppend(m_curs.m_curs, cur);
        return;
    }
    // A section of no size would sweep into faces of no area: the part is not built, as a
    // circle of no radius gives no section.
    if (!(size > 0.0)) return;
    RailChain section;
    if (profile == 2)
        LineSegment<double>::RectCS(section, size);
    else if (profile == 3)
        NurbsSegment<double>::CircleCS(section, size / 2.0);
    else
        return;
    if (section.Length() == 0) return;
    Container<DynamicArray<CSys<double>>> frames;
    NurbsSegment<double>::CreateRail_legacy(frames, path, closed, up, side, false, spans);
    for (int a = 0; a < frames.Length(); ++a)
        for (int b = 0; frames[a] != nullptr && b < frames[a]->Length(); ++b) {
            CSys<double> const& f = (*frames[a])[b];
            for (Vec3<double> const* axis : {&f.i, &f.j, &f.k}) {
                double const len = axis->Length();
                if (!(len > 0.0) || !(len <= c_railMostMitre)) {
                    ++m_unswept;
                    return;
                }
            }
        }
    VectorArray<Vec2<double>, double> noScales;
    Surf::CreateRailLoft(m_polys.m_surfs, m_polys.m_pnts, frames, noScales, closed, section, true,
                         1.0, Vec2<double>(0.0, 0.0));
}

void RegisterRailingObjCells() {
    RegisterCellClass<RailingObj>();
}
