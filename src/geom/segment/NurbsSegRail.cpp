// Frames along a rail for sweeping a profile (pipes, primitives, railings, the profile tool and
// the loft builder). Every frame sits on the rail with k against the direction of travel and i,
// j across it. One frame is fixed from the up vector or from the plane of the sharpest bend;
// the others inherit its orientation one after the other, each turned onto its own tangent
// with the least change, so that a swept profile does not twist. Joints between segments get
// one mitred frame, stretched so that a profile placed in it fits the mitre.
//
// A frame whose i axis is exactly zero is unset: no orientation reached it. Double only.

#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/segment/NurbsSegment.h"

#include <cmath>
#include <numbers>

namespace {

using V3 = Vec3<double>;
using Frame = CSys<double>;
using Frames = DynamicArray<Frame>;

constexpr double s_oneDeg = 0.017453292519943295;
constexpr double s_pi = std::numbers::pi;

double AngleOf(V3 const& a, V3 const& b) {
    return std::acos(V3::AngleCos(a, b));
}

bool IsSet(Frame const& f) {
    return !(f.i.x == 0.0 && f.i.y == 0.0 && f.i.z == 0.0);
}

// i = unit(k x r), j = unit(i x k): the frame about its own k with j towards r.
void OrientFrom(Frame& f, V3 const& r) {
    f.i = f.k.Cross(r).Unit();
    f.j = f.i.Cross(f.k).Unit();
}

// The samples of one segment: s divisions per iso span (steps, or one per 30 degrees of the
// control polygon's sharpest turn), a frame with k = -tangent at each.
void SampleSegment(Frames& out, BaseSegment<double> const& seg, int steps) {
    int const s = NurbsSegment<double>::RailSampleDivisions(seg, steps);
    DynamicArray<double> params;
    seg.CalcNewtonIsoDivT(params, s, false);
    out.ReAlloc(params.Length());
    for (int k = 0; k < params.Length(); ++k) {
        BRay<double> ray{}; // zero where no tangent can be made
        seg.CalcTan(ray, params[k]);
        Frame f;
        f.origin = ray.origin;
        f.k = -ray.direction;
        out[k] = f;
    }
}

// The frame takes prev's axes and is turned onto its own reversed tangent.
void Inherit(Frame& f, Frame const& prev) {
    V3 const own = f.k;
    f.i = prev.i;
    f.j = prev.j;
    f.k = prev.k;
    f.AlignK_upJ_LEG(own, s_oneDeg);
}

} // namespace

template <class T>
int NurbsSegment<T>::RailSampleDivisions(Base const& seg,
                                         int steps) requires std::is_same_v<T, double> {
    int s = 1;
    if (seg.Count() > 2) {
        if (steps != 0) {
            s = steps;
        } else {
            std::pair<int, double> const turn = seg.CalcCpMaxAngle();
            if (turn.first >= 0 && std::isfinite(turn.second))
                s = static_cast<int>(std::floor(turn.second / (s_pi / 6))) + 1;
        }
    }
    return s < 1 ? 1 : s;
}

template <class T>
void NurbsSegment<T>::CreateRail_legacy(Container<DynamicArray<CSys<T>>>& frames,
                                        Container<Base> const& rail, bool closed, Vec3<T> const& up,
                                        Vec3<T> const& fallback, bool upright,
                                        int steps) requires std::is_same_v<T, double> {
    int const n = rail.Length();
    if (n <= 0) return;
    // 1. and 2. One array of samples per segment (an empty slot gives an empty array).
    frames.AllocNew(n);
    for (int s = 0; s < n; ++s)
        if (rail[s] != nullptr) SampleSegment(*frames[s], *rail[s], steps);

    if (upright) {
        // 3. j is up itself, k the reversed tangent made perpendicular to it. A rail running
        //    along up (either way) has no such frame and stays unset.
        for (int s = 0; s < n; ++s) {
            Frames& fs = *frames[s];
            for (int q = 0; q < fs.Length(); ++q) {
                Frame& f = fs[q];
                double const a = AngleOf(f.k, up);
                if (a <= s_oneDeg || a >= s_pi - s_oneDeg) continue;
                f.j = up;
                f.i = f.k.Cross(up).Unit();
                f.k = up.Cross(f.i).Unit();
            }
        }
    } else {
        // 4a. The seed: the first frame after the bend whose plane lies closest to level
        //     (its normal closest to up).
        int seedSeg = -1;
        V3 seedB;
        double best = s_pi;
        for (int s = closed ? 0 : 1; s < n; ++s) {
            Frames const& prev = *frames[(s + n - 1) % n];
            Frames const& cur = *frames[s];
            if (prev.Length() == 0 || cur.Length() == 0) continue;
            V3 const kl = prev[prev.Length() - 1].k;
            V3 const kf = cur[0].k;
            if (!(AngleOf(kf, kl) > s_oneDeg)) continue;
            V3 b = kf.Cross(kl).Unit();
            if (V3::AngleCos(b, up) < 0.0) b = -b;
            double const a = AngleOf(b, up);
            if (a < best) {
                best = a;
                seedSeg = s;
                seedB = b;
            }
        }
        if (seedSeg >= 0) {
            OrientFrom((*frames[seedSeg])[0], seedB);
        } else {
            // 4b. No usable bend: the rail's first frame from up, or from the fallback where
            //     the rail starts along up.
            for (int s = 0; s < n; ++s) {
                Frames& fs = *frames[s];
                if (fs.Length() == 0) continue;
                Frame& f = fs[0];
                double const a = AngleOf(f.k, up);
                OrientFrom(f, a < s_oneDeg || a > s_pi - s_oneDeg ? fallback : up);
                break;
            }
        }
        // 4c. Forward: each unset frame after a set one inherits from it.
        Frame const* prev = nullptr;
        for (int s = 0; s < n; ++s) {
            Frames& fs = *frames[s];
            for (int q = 0; q < fs.Length(); ++q) {
                Frame& f = fs[q];
                if (!IsSet(f) && prev != nullptr) Inherit(f, *prev);
                if (IsSet(f)) prev = &f;
            }
        }
        // 4d. Backward: the frames before the seed inherit from the frame after them.
        if (prev != nullptr) {
            Frame const* next = nullptr;
            for (int s = n - 1; s >= 0; --s) {
                Frames& fs = *frames[s];
                for (int q = fs.Length() - 1; q >= 0; --q) {
                    Frame& f = fs[q];
                    if (!IsSet(f) && next != nullptr && IsSet(*next)) Inherit(f, *next);
                    next = &f;
                }
            }
        }
    }

    // 5. Mitred joints: both frames of a joint become the one stretched mean frame.
    int const joints = closed ? n : n - 1;
    for (int s = 0; s < joints; ++s) {
        Frames& a = *frames[s];
        Frames& b = *frames[(s + 1) % n];
        if (a.Length() == 0 || b.Length() == 0) continue;
        Frame& fl = a[a.Length() - 1];
        Frame& ff = b[0];
        if (!IsSet(fl) || !IsSet(ff)) continue;
        V3 i, j, k;
        i.MeanVecScale(fl.i, ff.i);
        j.MeanVecScale(fl.j, ff.j);
        k.MeanVecScale(fl.k, ff.k);
        fl.i = ff.i = i;
        fl.j = ff.j = j;
        fl.k = ff.k = k;
    }
}

template int NurbsSegment<double>::RailSampleDivisions(BaseSegment<double> const&, int);
template void NurbsSegment<double>::CreateRail_legacy(Container<DynamicArray<CSys<double>>>&,
                                                      Container<BaseSegment<double>> const&, bool,
                                                      Vec3<double> const&, Vec3<double> const&,
                                                      bool, int);
