#include "objects/stair/Stair.h"

#include "base/ArcAnglePnt.h"
#include "base/ObjectArray.h"
#include "base/WrapIndex.h"
#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/CurveAprox.h"
#include "geom/loop/ChainBends.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "objbase/UVOpt.h"
#include "objects/stair/StairObj.h"
#include "objects/stair/StairSeg.h"
#include "objects/stair/StepsOpt.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Interior chain points where the path turns back by less than this are dropped: the offset
// sides of such a needle would cross.
constexpr double kScratchAngle = 0.08726646259971647; // 5 degrees
// Below this the sum of two unit normals at a chain corner is taken as a reversal.
constexpr double kMitreMin = 1e-9;

// The arc of angle and radius in the frame's XY plane from angle 0, in world coordinates,
// as one cubic approximating its polyline of 8 segments per quarter turn; cpDrop is subtracted
// from (point count - 1) / 2 + 1 to give the control-point count. Null when it cannot be made.
BaseSegment<double>* StairArc(CSys<double> const& frame, double radius, double angle, int extraCp) {
    ArcAnglePnt<double> const pts(angle, radius, 8);
    if (pts.Length() < 2) return nullptr;
    DynamicArray<Vec3<double>> world;
    for (int k = 0; k < pts.Length(); ++k) {
        Vec3<double> p;
        frame.CalcPntCsToWorld(p, pts[k]);
        world.Add(p, pts.Length());
    }
    int const cpCount = (pts.Length() - 1) / 2 + extraCp;
    if (cpCount < 2) return nullptr;
    BKnot<double> knot;
    ObjectArray<PntPw<double>> cp;
    DynamicArray<double> params;
    if (!GlobalCurveAprox(world, 3, cpCount - 1, knot, cp, params)) return nullptr;
    auto* seg = new NurbsSegment<double>(cp, knot, -1, e_SegIdTag);
    seg->AllocLength(1e-10);
    return seg;
}

// The left unit normal of direction d in the plane with normal up. Frames here are left-handed
// (j = i x k), as the chain tool's: walking along i, its left is +j = i x k, where the tool
// shows the width handle of a stair on the left.
Vec3<double> LeftNormal(Vec3<double> const& up, Vec3<double> const& d) {
    return d.Cross(up).Unit();
}

// The polyline pts offset sideways by dist (positive to the left about up), with mitred
// corners: one straight segment per path segment, consecutive ones meeting exactly.
void OffsetChain(Container<BaseSegment<double>>& out, DynamicArray<Vec3<double>> const& pts,
                 Vec3<double> const& up, double dist) {
    int const n = pts.Length();
    DynamicArray<Vec3<double>> off;
    for (int k = 0; k < n; ++k) {
        Vec3<double> shift;
        if (k == 0) {
            shift = LeftNormal(up, pts[1] - pts[0]) * dist;
        } else if (k == n - 1) {
            shift = LeftNormal(up, pts[n - 1] - pts[n - 2]) * dist;
        } else {
            Vec3<double> const a = LeftNormal(up, pts[k] - pts[k - 1]);
            Vec3<double> const b = LeftNormal(up, pts[k + 1] - pts[k]);
            double const c = 1.0 + a.Dot(b);
            shift = c > kMitreMin ? (a + b) * (dist / c) : b * dist;
        }
        off.Add(pts[k] + shift, n);
    }
    for (int k = 0; k + 1 < n; ++k) StairOwn(out, StairLine(off[k], off[k + 1]));
}

} // namespace

// ---- Construction -------------------------------------------------------------------------------

Stair::Stair(Elements& elems, Tag& steps) : _PrimObj(elems) {
    Stair::AllocTags();
    SetSteps(steps);
}

Stair::~Stair() {
    Frame.reset();
    StepList.Reset();
    CrossEdges.Reset();
    LeftEdges.Reset();
    RightEdges.Reset();
}

void Stair::AllocTags() {
    if (TagCount() < 2) GObj::AllocTags();
    if (TagCount() == 2) AddExTag("Steps");
}

void Stair::DefaultTags() {
    UVDefault();
    MaterialsDefault();
}

void Stair::SetSteps(Tag& steps) {
    if (TagCount() <= e_TagSteps || !TagM(e_TagSteps).IsExTag()) return;
    auto& ex = static_cast<ExTag&>(TagM(e_TagSteps));
    if (ex.IsData()) ex.ReleaseTag();
    ex.SetTag(steps);
}

StepsOpt const* Stair::StepsC() const {
    if (TagCount() <= e_TagSteps) return nullptr;
    Cell const* const value = TagC(e_TagSteps).Get();
    if (value == nullptr || value->CellSKey() != StepsOpt::c_skey) return nullptr;
    return static_cast<StepsOpt const*>(value);
}

StepsOpt* Stair::StepsM() {
    return const_cast<StepsOpt*>(StepsC());
}

void Stair::Reset() {
    CrossEdges.Reset();
    LeftEdges.Reset();
    RightEdges.Reset();
    StepList.Reset();
}

bool Stair::IsTool2d(StepsOpt const& opts) {
    Cell const* const tool = opts.Tool();
    if (tool == nullptr || !tool->IsInherited(HCell::c_skey)) return false;
    auto const& cell = static_cast<HCell const&>(*tool);
    constexpr int kDepthTypeTag = 6;
    if (cell.TagCount() <= kDepthTypeTag) return false;
    BTag const& tag = cell.TagC(kDepthTypeTag);
    return tag.IsData() && tag.Int() == 0;
}

CSys<double> Stair::DefaultFrame() {
    CSys<double> cs;
    cs.AllocRCSysInLeft(2);
    return cs;
}

void Stair::SetFrame(CSys<double> const* frame) {
    Frame = std::make_unique<CSys<double>>(frame != nullptr ? *frame : DefaultFrame());
}

void Stair::KeepLayout(double depth, std::function<void(Stair&, double)> lay) {
    m_relayout = std::move(lay);
    m_laidDepth = depth;
}

// ---- Layouts -----------------------------------------------------------------------------------

void Stair::AllocRectangle(int mode, int orientHV, double sizeX, double sizeY, double depth,
                           CSys<double> const* frame) {
    SetFrame(frame);
    KeepLayout(depth, [=, own = *Frame](Stair& s, double d) {
        s.AllocRectangle(mode, orientHV, sizeX, sizeY, d, &own);
    });
    CSys<double>& cs = *Frame;
    double const hx = std::fabs(sizeX) / 2.0;
    double const hy = std::fabs(sizeY) / 2.0;
    Vec3<double> corner[4];
    cs.CalcPntCsToWorld(corner[0], -hx, -hy, 0.0);
    cs.CalcPntCsToWorld(corner[1], hx, -hy, 0.0);
    cs.CalcPntCsToWorld(corner[2], hx, hy, 0.0);
    cs.CalcPntCsToWorld(corner[3], -hx, hy, 0.0);
    int shift = 0;
    if (orientHV == 0)
        shift = sizeX > 0 ? 1 : 3;
    else if (mode == 2)
        shift = sizeY < 0 ? 2 : 0;
    else
        shift = sizeY > 0 ? 2 : 0;
    if (depth < 0) {
        Vec3<double> const drop = cs.k * depth;
        cs.origin = cs.origin + drop;
        for (auto& c : corner) c = c + drop;
        shift += 2;
    }
    Vec3<double> p[4];
    for (int k = 0; k < 4; ++k) p[(k + shift) % 4] = corner[k];
    StairOwn(CrossEdges, StairLine(p[0], p[1]));
    StairOwn(CrossEdges, StairLine(p[3], p[2]));
    StairOwn(LeftEdges, StairLine(p[0], p[3]));
    StairOwn(RightEdges, StairLine(p[1], p[2]));
}

bool Stair::AllocChain(VectorArray<Vec3<double>, double> const& points, int side, double width,
                       double depth, CSys<double> const* frame, double tol) {
    if (!(width >= tol) || points.Length() < 2) return false;
    SetFrame(frame);
    KeepLayout(depth, [=, own = *Frame](Stair& s, double d) {
        s.AllocChain(points, side, width, d, &own, tol);
    });
    CSys<double>& cs = *Frame;
    Vec3<double> const up = cs.k.Unit();
    VectorArray<Vec3<double>, double> path;
    Vec3<double> const drop = cs.k * (depth < 0 ? depth : 0.0);
    if (depth < 0) cs.origin = cs.origin + drop;
    for (int k = 0; k < points.Length(); ++k) {
        // Onto the (possibly lowered) base plane.
        Vec3<double> const q = points[k];
        double const off = (q - cs.origin).Dot(up);
        path.Add(q - up * off, points.Length());
    }
    path.FixScratch(kScratchAngle);
    // Coincident consecutive points give no direction: keep one of each run.
    DynamicArray<Vec3<double>> pts;
    for (int k = 0; k < path.Length(); ++k)
        if (pts.Length() == 0 || pts[pts.Length() - 1].Dist(path[k]) > tol) pts.Add(path[k], 8);
    if (pts.Length() < 2) {
        Frame.reset();
        return false;
    }
    // ec_LRC: 0 the stair lies left of the path, 1 right, 2 centred. An imported value outside
    // the range is folded into it.
    int const s = WrapIndex(side, 3);
    double const leftDist = s == 0 ? width : (s == 2 ? width / 2.0 : 0.0);
    double const rightDist = s == 1 ? width : (s == 2 ? width / 2.0 : 0.0);
    // A side offset past a segment's end by the bends at its ends would run backwards, and the
    // flights on it fold over one another. Left here is the direction x up (LeftNormal), the
    // measure's left about -up.
    Turned = ChainBendsTurned(path, false, leftDist, ChainSides::Left, -up, tol) +
             ChainBendsTurned(path, false, rightDist, ChainSides::Right, -up, tol);
    if (Turned > 0) {
        Frame.reset();
        return false;
    }
    OffsetChain(LeftEdges, pts, up, leftDist);
    OffsetChain(RightEdges, pts, up, -rightDist);
    // A refused chain leaves no frame, like every refused input, so that nothing is built.
    if (LeftEdges.Length() == 0 || LeftEdges.Length() != RightEdges.Length()) {
        Reset();
        Frame.reset();
        return false;
    }
    StairOwn(CrossEdges, StairLine(StairCp(*LeftEdges[0], 0), StairCp(*RightEdges[0], 0)));
    for (int j = 0; j < LeftEdges.Length(); ++j)
        StairOwn(CrossEdges, StairLine(StairLastCp(*LeftEdges[j]), StairLastCp(*RightEdges[j])));
    return true;
}

void Stair::AllocArc(double radius, double angle, double depth, CSys<double> const* frame,
                     double tol) {
    // A full turn either way has no start and end edge.
    if (tol > std::fabs(radius) || tol > std::fabs(angle) ||
        tol > std::fabs(std::fabs(angle) - kTwoPi) || !std::isfinite(radius) ||
        !std::isfinite(angle))
        return;
    SetFrame(frame);
    KeepLayout(depth,
               [=, own = *Frame](Stair& s, double d) { s.AllocArc(radius, angle, d, &own, tol); });
    CSys<double>& cs = *Frame;
    if (depth < 0) cs.origin = cs.origin + cs.k * depth;
    BaseSegment<double>* arc = StairArc(cs, radius, angle, 0);
    if (arc == nullptr) {
        Frame.reset();
        return;
    }
    Vec3<double> const centre = cs.origin;
    if (depth >= 0) {
        StairOwn(CrossEdges, arc);
        StairOwn<BaseSegment<double>>(CrossEdges, nullptr);
        StairOwn(LeftEdges, StairLine(StairCp(*arc, 0), centre));
        StairOwn(RightEdges, StairLine(StairLastCp(*arc), centre));
    } else {
        arc->Reverse();
        arc->AllocLength(1e-10);
        StairOwn<BaseSegment<double>>(CrossEdges, nullptr);
        StairOwn(CrossEdges, arc);
        StairOwn(LeftEdges, StairLine(centre, StairCp(*arc, 0)));
        StairOwn(RightEdges, StairLine(centre, StairLastCp(*arc)));
    }
}

void Stair::AllocSpiral(double radius, double innerRadius, double angle, double depth,
                        CSys<double> const* frame, double tol) {
    if (tol > std::fabs(radius) || tol > std::fabs(angle) ||
        tol > std::fabs(radius - innerRadius) || !std::isfinite(radius) ||
        !std::isfinite(innerRadius) || !std::isfinite(angle))
        return;
    SetFrame(frame);
    KeepLayout(depth, [=, own = *Frame](Stair& s, double d) {
        s.AllocSpiral(radius, innerRadius, angle, d, &own, tol);
    });
    CSys<double>& cs = *Frame;
    if (depth < 0) cs.origin = cs.origin + cs.k * depth;
    std::unique_ptr<BaseSegment<double>> left(StairArc(cs, std::max(tol, innerRadius), angle, 1));
    std::unique_ptr<BaseSegment<double>> right(StairArc(cs, radius, angle, 1));
    if (!left || !right) {
        // No frame either: a stair without flights must not write a height of 0 steps.
        Frame.reset();
        return;
    }
    auto* front = StairLine(StairCp(*left, 0), StairCp(*right, 0));
    auto* back = StairLine(StairLastCp(*left), StairLastCp(*right));
    if (depth >= 0) {
        StairOwn(CrossEdges, front);
        StairOwn(CrossEdges, back);
        StairOwn(LeftEdges, left.release());
        StairOwn(RightEdges, right.release());
        return;
    }
    // Going down: walked from the far end, so the flight runs backwards and left and right
    // change places. The cross edges are turned as well, so that the left side still begins at
    // the first point of the front edge.
    back->Reverse();
    front->Reverse();
    left->Reverse();
    right->Reverse();
    left->AllocLength(1e-10);
    right->AllocLength(1e-10);
    StairOwn(CrossEdges, back);
    StairOwn(CrossEdges, front);
    StairOwn(LeftEdges, right.release());
    StairOwn(RightEdges, left.release());
}

// ---- Flights -----------------------------------------------------------------------------------

void Stair::AllocCurveSteps(double height, double tol) {
    StepsOpt const* const opts = StepsC();
    if (opts == nullptr || !Frame) return;
    Vec3<double> const up = Frame->k.Unit();
    bool platform = false;
    for (int j = 0; j + 1 < CrossEdges.Length(); ++j) {
        platform = opts->IsPlatform();
        // A side list shorter than the path gives the later flights no side there.
        BaseSegment<double> const* left = j < LeftEdges.Length() ? LeftEdges[j] : nullptr;
        BaseSegment<double> const* right = j < RightEdges.Length() ? RightEdges[j] : nullptr;
        if (!platform) {
            Edg4<BaseSegment<double> const*> edges{{CrossEdges[j], right, CrossEdges[j + 1], left}};
            Step::AllocSteps(StepList, edges, false, *opts, up, tol, &StepsTooFine);
            continue;
        }
        int const mode = opts->Int(StepsOpt::e_Platf);
        bool const odd = (j % 2) == 1;
        bool whole = false;
        if (mode == e_PlatfEven) whole = height >= 0 ? odd : !odd;
        if (mode == e_PlatfOdd) whole = height >= 0 ? !odd : odd;
        AddPlatformSteps(left, right, CrossEdges[j], CrossEdges[j + 1], whole, tol);
    }
    if (platform) Step::ReducePlatformSteps(StepList, tol);
}

namespace {

// The parameter of the foot of p on the line a-b (0 for a line of no length) and the foot.
double StairFoot(Vec3<double> const& p, Vec3<double> const& a, Vec3<double> const& b,
                 Vec3<double>& foot) {
    Vec3<double> const d = b - a;
    double const len2 = d.LengthSq();
    double const t = len2 > 0 ? (p - a).Dot(d) / len2 : 0.0;
    foot = a + d * t;
    return t;
}

// The single-precision bounds of a foot that lies inside a side.
bool StairInside(double t) {
    return static_cast<double>(1e-5f) < t && t < static_cast<double>(0.99999f);
}

} // namespace

bool Stair::AddPlatformSteps(BaseSegment<double> const* left, BaseSegment<double> const* right,
                             BaseSegment<double> const* front, BaseSegment<double> const* back,
                             bool wholeFlight, double tol) {
    StepsOpt const* const opts = StepsC();
    if (opts == nullptr || !Frame) return false;
    if (front == nullptr || back == nullptr || (left == nullptr && right == nullptr)) return false;
    Vec3<double> const up = Frame->k.Unit();
    if (wholeFlight || left == nullptr || right == nullptr) {
        auto* step =
            new Step(true, left ? left->Clone() : nullptr, right ? right->Clone() : nullptr);
        step->Front.reset(front->Clone());
        if (left != nullptr && right != nullptr)
            step->Back.reset(StairLine(StairLastCp(*left), StairLastCp(*right)));
        StairOwn(StepList, step);
        return true;
    }
    if (left->Count() != 2 || right->Count() != 2) return false;
    Vec3<double> const L0 = StairCp(*left, 0), L1 = StairLastCp(*left);
    Vec3<double> const R0 = StairCp(*right, 0), R1 = StairLastCp(*right);
    Vec3<double> PL0, PL1, PR0, PR1;
    bool const startLeft = StairInside(StairFoot(R0, L0, L1, PL0));
    bool const endLeft = StairInside(StairFoot(R1, L0, L1, PL1));
    bool const startRight = StairInside(StairFoot(L0, R0, R1, PR0));
    bool const endRight = StairInside(StairFoot(L1, R0, R1, PR1));
    auto fail = [this] {
        Reset();
        return false;
    };
    if (startLeft || startRight) {
        std::unique_ptr<BaseSegment<double>> segL(startLeft ? StairLine(L0, PL0) : nullptr);
        std::unique_ptr<BaseSegment<double>> segR(startRight ? StairLine(R0, PR0) : nullptr);
        std::unique_ptr<BaseSegment<double>> b(
            StairLine(startLeft ? PL0 : L0, startRight ? PR0 : R0));
        Edg4<BaseSegment<double> const*> edges{{front, segR.get(), b.get(), segL.get()}};
        if (!Step::AllocSteps(StepList, edges, true, *opts, up, tol, &StepsTooFine)) return fail();
    }
    Step const* last = StepList.Length() > 0 ? StepList[StepList.Length() - 1] : nullptr;
    std::unique_ptr<BaseSegment<double>> front2(last != nullptr && last->Back ? last->Back->Clone()
                                                                              : front->Clone());
    std::unique_ptr<BaseSegment<double>> back2(
        endLeft || endRight ? StairLine(endLeft ? PL1 : L1, endRight ? PR1 : R1) : back->Clone());
    std::unique_ptr<BaseSegment<double>> left2(
        startLeft || endLeft ? StairLine(startLeft ? PL0 : L0, endLeft ? PL1 : L1) : left->Clone());
    std::unique_ptr<BaseSegment<double>> right2(
        startRight || endRight ? StairLine(startRight ? PR0 : R0, endRight ? PR1 : R1)
                               : right->Clone());
    left2->AllocLength(1e-10);
    right2->AllocLength(1e-10);
    Edg4<BaseSegment<double> const*> mainEdges{
        {front2.get(), right2.get(), back2.get(), left2.get()}};
    if (!Step::AllocSteps(StepList, mainEdges, false, *opts, up, tol, &StepsTooFine)) return fail();
    if ((endLeft || endRight) && StepList.Length() > 0) {
        Step const* prev = StepList[StepList.Length() - 1];
        std::unique_ptr<BaseSegment<double>> segL(endLeft ? StairLine(PL1, L1) : nullptr);
        std::unique_ptr<BaseSegment<double>> segR(endRight ? StairLine(PR1, R1) : nullptr);
        Edg4<BaseSegment<double> const*> edges{{prev->Back.get(), segR.get(), back, segL.get()}};
        if (!Step::AllocSteps(StepList, edges, true, *opts, up, tol, &StepsTooFine)) return fail();
    }
    return true;
}

void RegisterStairCells() {
    RegisterCellClass<Stair>();
    RegisterStairOptCells();
    RegisterStairObjCells();
}
