// The step records: cutting a flight into steps, merging landings, the 2-D outlines.

#include "geom/segment/NurbsSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StairSeg.h"
#include "objects/stair/StepsOpt.h"

#include <algorithm>
#include <cmath>

namespace {

// The end point of the last present piece of a side; false when the side has none.
bool StepSideLast(Container<BaseSegment<double>> const& side, Vec3<double>& out) {
    if (side.Length() == 0 || side[side.Length() - 1] == nullptr) return false;
    out = StairLastCp(*side[side.Length() - 1]);
    return true;
}

// A copy of cross carried onto the corners a (left) and b (right), blended towards blend
// (carried the same way) by f when blend is given.
BaseSegment<double>* StepCrossAt(BaseSegment<double> const& cross, BaseSegment<double> const* blend,
                                 double f, Vec3<double> const& a, Vec3<double> const& b,
                                 Vec3<double> const& up) {
    BaseSegment<double>* seg = cross.Clone();
    seg->Teleport2Pnt(a, b, up, up);
    if (blend != nullptr) {
        std::unique_ptr<BaseSegment<double>> target(blend->Clone());
        target->Teleport2Pnt(a, b, up, up);
        BaseSegment<double>::AverageCP(*seg, *target, 1.0 - f, f);
    }
    // Lengths are computed where they are asked for (StairLength), not for every piece.
    return seg;
}

// The extended pieces of one side: piece i covers the side from i * s * k to
// (i + 1) * s * k + offset, prolonged at its end when the side runs out and prolong is set. A
// flight that ends in a point (an arc stair's centre) is not prolonged: past the point its two
// sides cross, and the treads would fold.
bool StepExtPieces(Container<BaseSegment<double>>& out, BaseSegment<double> const& side, int n,
                   double s, double k, double offset, bool prolong, double tol) {
    std::unique_ptr<BaseSegment<double>> seg(side.Clone());
    double const len = StairLength(*seg, tol);
    for (int i = 0; i < n; ++i) {
        double const a = std::clamp(i * s * k, 0.0, len);
        double const b = std::clamp((i + 1) * s * k + offset, 0.0, len);
        if (b - a <= 0.0) return false;
        BaseSegment<double>* piece =
            seg->CloneCrop(seg->CalcLengthT(a), seg->CalcLengthT(b), -1, -1);
        if (piece == nullptr) return false;
        double const want = s * k + offset;
        double const missing = want - StairLength(*piece, tol);
        if (prolong && missing > tol) {
            piece->Extend(missing, e_FwdRev(0));
            piece->AllocLength(1e-10);
        }
        StairOwn(out, piece);
    }
    return true;
}

} // namespace

Step::Step(bool platform, BaseSegment<double>* left, BaseSegment<double>* right)
    : Platform(platform) {
    StairOwn(Left, left);
    StairOwn(Right, right);
}

Vec3<double> Step::LeftLastCP() const {
    Vec3<double> p;
    if (StepSideLast(Left, p)) return p;
    return Front ? StairCp(*Front, 0) : Vec3<double>();
}

Vec3<double> Step::RightLastCP() const {
    Vec3<double> p;
    if (StepSideLast(Right, p)) return p;
    return Front ? StairLastCp(*Front) : Vec3<double>();
}

Vec3<double> Step::LeftExtLastCP() const {
    Vec3<double> p;
    if (StepSideLast(LeftExt, p)) return p;
    return Front ? StairCp(*Front, 0) : Vec3<double>();
}

Vec3<double> Step::RightExtLastCP() const {
    Vec3<double> p;
    if (StepSideLast(RightExt, p)) return p;
    return Front ? StairLastCp(*Front) : Vec3<double>();
}

bool Step::AllocSteps(Container<Step>& steps, Edg4<BaseSegment<double> const*> edges, bool platform,
                      StepsOpt const& opts, Vec3<double> const& up, double tol, bool* tooFine) {
    BaseSegment<double> const* const e0 = edges[0];
    BaseSegment<double> const* const e1 = edges[1];
    BaseSegment<double> const* const e2 = edges[2];
    BaseSegment<double> const* const e3 = edges[3];
    int present = 0;
    for (int s = 0; s < 4; ++s) present += edges[s] != nullptr ? 1 : 0;
    if (present < 3) return false;
    double const lenL = e3 != nullptr ? StairLengthC(*e3, tol) : 0.0;
    double const lenR = e1 != nullptr ? StairLengthC(*e1, tol) : 0.0;
    if (!(lenL > 0.0) && !(lenR > 0.0)) return false;
    double const half = (lenL + lenR) / 2.0;
    double const offset =
        opts.Int(StepsOpt::e_Type) == e_StepsSteps ? opts.Dbl(StepsOpt::e_StepOffset) : 0.0;
    double const depth = opts.Dbl(StepsOpt::e_StepDepth);
    if (!(depth > 0.0)) return false;
    double const count = half / depth + 0.5;
    if (!(count < c_stair_max_steps)) {
        if (tooFine != nullptr) *tooFine = true;
        return false;
    }
    int const n = std::max(1, static_cast<int>(count));

    Container<BaseSegment<double>> left, right, leftExt, rightExt;
    if (e3 != nullptr && lenL > 0.0) e3->SubDivide(left, n, e_SegDivLegCubic);
    if (e1 != nullptr && lenR > 0.0) e1->SubDivide(right, n, e_SegDivLegCubic);
    if (offset != 0.0) {
        double const s = half / n;
        bool const prolong = e2 != nullptr;
        if (e3 != nullptr && lenL > 0.0)
            StepExtPieces(leftExt, *e3, n, s, lenL / half, offset, prolong, tol);
        if (e1 != nullptr && lenR > 0.0)
            StepExtPieces(rightExt, *e1, n, s, lenR / half, offset, prolong, tol);
        // A missing side: straight pieces of the offset's length along the other side's end
        // direction, from the front edge's corner on the missing side.
        if (e3 == nullptr && e1 != nullptr && e0 != nullptr && offset > 0.0) {
            Vec3<double> tan;
            e1->CalcTan(tan, e1->EndT());
            for (int i = 0; i < n; ++i)
                StairOwn(leftExt,
                         static_cast<BaseSegment<double>*>(NurbsSegment<double>::CreateTanLine(
                             StairCp(*e0, 0), tan.Unit(), offset)));
        }
        if (e1 == nullptr && e3 != nullptr && e0 != nullptr && offset > 0.0) {
            Vec3<double> tan;
            e3->CalcTan(tan, e3->EndT());
            for (int i = 0; i < n; ++i)
                StairOwn(rightExt,
                         static_cast<BaseSegment<double>*>(NurbsSegment<double>::CreateTanLine(
                             StairLastCp(*e0), tan.Unit(), offset)));
        }
    }
    auto fits = [n](Container<BaseSegment<double>> const& c) {
        return c.Length() == 0 || c.Length() == n;
    };
    if (!fits(left) || !fits(right)) return false;
    if (!fits(leftExt)) leftExt.Reset();
    if (!fits(rightExt)) rightExt.Reset();

    int const first = steps.Length();
    for (int i = 0; i < n; ++i) {
        BaseSegment<double>* l = left.Length() ? left[i] : nullptr;
        BaseSegment<double>* r = right.Length() ? right[i] : nullptr;
        auto* step = new Step(platform, l, r);
        if (leftExt.Length()) {
            StairOwn(step->LeftExt, leftExt[i]);
            leftExt[i] = nullptr;
        }
        if (rightExt.Length()) {
            StairOwn(step->RightExt, rightExt[i]);
            rightExt[i] = nullptr;
        }
        if (left.Length()) left[i] = nullptr;
        if (right.Length()) right[i] = nullptr;
        StairOwn(steps, step);
    }
    if (e0 == nullptr && e2 == nullptr) return true;
    BaseSegment<double> const& cross = e0 != nullptr ? *e0 : *e2;
    // A straight front edge is never blended.
    BaseSegment<double> const* blend = e0 != nullptr && e0->Count() > 2 ? e2 : nullptr;
    for (int k = 1; k <= n; ++k) {
        Step& step = *steps[first + k - 1];
        double const f = static_cast<double>(k) / n;
        if (k == 1)
            step.Front.reset(e0 != nullptr ? e0->Clone() : nullptr);
        else if (steps[first + k - 2]->Back)
            step.Front.reset(steps[first + k - 2]->Back->Clone());
        if (k == n)
            step.Back.reset(e2 != nullptr ? e2->Clone() : nullptr);
        else
            step.Back.reset(
                StepCrossAt(cross, blend, f, step.LeftLastCP(), step.RightLastCP(), up));
        // Extended sides that meet end in a point: such a tread has no back edge.
        if (step.LeftExt.Length() > 0 && step.RightExt.Length() > 0 &&
            step.LeftExtLastCP().Dist(step.RightExtLastCP()) > tol)
            step.BackExt.reset(
                StepCrossAt(cross, blend, f, step.LeftExtLastCP(), step.RightExtLastCP(), up));
    }
    return true;
}

void Step::ReducePlatformSteps(Container<Step>& steps, double /*unused*/) {
    // Merged steps become null entries while the pass runs, so that every index read stays
    // valid; the survivors are packed together at the end.
    int keep = -1;
    for (int j = 0; j < steps.Length(); ++j) {
        Step* s = steps[j];
        if (s == nullptr) continue;
        Step* r = keep >= 0 ? steps[keep] : nullptr;
        if (r == nullptr || !r->Platform || !s->Platform) {
            keep = j;
            continue;
        }
        // The extended lists of the merged step stand for its whole side: where one of the two
        // has none, its plain pieces take their place.
        auto mergeExt = [](Container<BaseSegment<double>>& into,
                           Container<BaseSegment<double>> const& intoPlain,
                           Container<BaseSegment<double>>& from,
                           Container<BaseSegment<double>> const& fromPlain) {
            if (into.Length() == 0 && from.Length() == 0) return;
            if (into.Length() == 0)
                for (int i = 0; i < intoPlain.Length(); ++i)
                    if (intoPlain[i] != nullptr) StairOwn(into, intoPlain[i]->Clone());
            if (from.Length() == 0)
                for (int i = 0; i < fromPlain.Length(); ++i)
                    if (fromPlain[i] != nullptr) StairOwn(into, fromPlain[i]->Clone());
            for (int i = 0; i < from.Length(); ++i) {
                StairOwn(into, from[i]);
                from[i] = nullptr;
            }
        };
        mergeExt(r->LeftExt, r->Left, s->LeftExt, s->Left);
        mergeExt(r->RightExt, r->Right, s->RightExt, s->Right);
        r->Back = std::move(s->Back);
        r->BackExt = std::move(s->BackExt);
        for (int i = 0; i < s->Left.Length(); ++i) {
            StairOwn(r->Left, s->Left[i]);
            s->Left[i] = nullptr;
        }
        for (int i = 0; i < s->Right.Length(); ++i) {
            StairOwn(r->Right, s->Right[i]);
            s->Right[i] = nullptr;
        }
        delete s;
        steps[j] = nullptr;
    }
    int live = 0;
    for (int j = 0; j < steps.Length(); ++j)
        if (steps[j] != nullptr) steps[live++] = steps[j];
    for (int j = live; j < steps.Length(); ++j) steps[j] = nullptr;
    steps.m_count = live;
}

void Step::ExportCurs2D(Curs& curs) const {
    auto add = [&curs](BaseSegment<double> const* seg) {
        if (seg == nullptr) return;
        StairOwn(curs.m_curs, new Cur(curs.m_pnts, seg->CloneNoPnt(), -1));
    };
    add(Front.get());
    add(Back.get());
    for (int i = 0; i < Left.Length(); ++i) add(Left[i]);
    for (int i = 0; i < Right.Length(); ++i) add(Right[i]);
    curs.RefreshNoPnt(false);
}
