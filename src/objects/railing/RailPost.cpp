// Where the posts and sub-posts of a railing stand on one rail path.

#include "base/BRay.h"
#include "base/BuildBudget.h"
#include "base/CwAcw.h"
#include "objects/railing/RailingObj.h"

#include <algorithm>
#include <cmath>

namespace {

// Joints that turn by more than this carry a corner post; ranges of sub-posts run over
// joints that turn by less.
constexpr double c_railCornerAngle = 0.017453292519943295; // 1 degree

// up x tangent at u, as the post placement's side vector.
Vec3<double> RailSideVector(BaseSegment<double> const& seg, double u, Vec3<double> const& up) {
    BRay<double> ray;
    seg.CalcPerp(ray, u, up, e_CwAcw(e_CwAcw::c_cw));
    return ray.direction;
}

// The angle between the tangent at the end of a and the tangent at the start of b; -1 when a
// tangent has no length.
double RailJointAngle(BaseSegment<double> const& a, BaseSegment<double> const& b) {
    Vec3<double> ta;
    Vec3<double> tb;
    a.CalcTan(ta, a.EndT());
    b.CalcTan(tb, b.StartT());
    return ta.Angle(tb);
}

// A joint whose angle is unknown (-1) fails this test, so the corners-only placement puts no post
// there.
bool RailIsCorner(BaseSegment<double> const& a, BaseSegment<double> const& b) {
    return RailJointAngle(a, b) > c_railCornerAngle;
}

// Both bounds are inclusive: first 1 and last 2 sums two segments.
double RailRangeLength(Container<BaseSegment<double>> const& path, int first, int last) {
    double l = 0.0;
    for (int i = first; i <= last; ++i) l += path[i]->CalcLength();
    return l;
}

// A count taken from stored options as a number of steps: at least 0, at most limit; NaN 0.
int RailBoundedCount(double value, int limit) {
    // Written as a negated comparison so that NaN is caught too. The minimum is taken before the
    // cast, so an infinite or huge value becomes limit instead of overflowing the int.
    if (!(value > 0.0)) return 0;
    return static_cast<int>(std::min(value, static_cast<double>(limit)));
}

} // namespace

// ---- RailPostPivot -----------------------------------------------------------------------------

void RailPostPivot::SetPost(BaseSegment<double> const& seg, double u, Vec3<double> const& up,
                            bool step) {
    BRay<double> ray;
    seg.CalcPerp(ray, u, up, e_CwAcw(e_CwAcw::c_cw));
    pos = ray.origin;
    perp = ray.direction;
    // The leg direction starts out as the side vector; CalcPostJoints replaces it where two
    // segments meet.
    legDir = perp;
    // AddPostSolids runs a post from stepPos, raised by its low height, to pos, raised by its high
    // height. So stepPos moves only the foot, and without stepping both start from the same path
    // point.
    if (step)
        CalcStepPos(stepPos, up, seg);
    else
        stepPos = pos;
}

// Reads pos, so SetPost has to set that first. The heights of the segment's first and last control
// points above pos are measured in units of up; dividing by up's squared length means up need not
// be a unit vector. With a zero up or an empty segment the result is pos itself.
void RailPostPivot::CalcStepPos(Vec3<double>& out, Vec3<double> const& up,
                                BaseSegment<double> const& seg) const {
    double const uu = up.Dot(up);
    double hs = 0.0;
    double he = 0.0;
    if (uu != 0.0 && seg.Count() > 0) {
        Vec3<double> s;
        Vec3<double> e;
        seg.CalcCp(s, 0);
        seg.CalcCp(e, seg.Count() - 1);
        hs = (s - pos).Dot(up) / uu;
        he = (e - pos).Dot(up) / uu;
    }
    // The lower end wins: on a line rising from 0 to 3 with a post at height 1.5, hs is -1.5 and
    // he is 1.5, so the foot drops 1.5 to the level of the line's start.
    out = pos + up * std::min(hs, he);
}

// ---- Posts -------------------------------------------------------------------------------------

void RailingObj::CalcPostJoints(DynamicArray<double>& positions,
                                DynamicArray<RailPostPivot>& pivots, RailingOpt const& opt,
                                Vec3<double> const& up, Container<BaseSegment<double>> const& path,
                                bool closed, bool cornersOnly) const {
    int const n = path.Length();
    if (n == 0) return;
    bool const step = opt.IsOn(RailingOpt::e_PostStep);
    // The caller's array may already hold pivots, so the first one of this path is remembered by
    // index for the closing step below.
    int const firstPivot = pivots.Length();

    // The start of the path gets a post in every case, even on a closed path that has no corner
    // there.
    RailPostPivot pivot;
    pivot.SetPost(*path[0], path[0]->StartT(), up, step);
    pivots.Add(pivot, 8);
    positions.Add(0.0, 8);

    double along = path[0]->CalcLength();
    for (int j = 1; j < n; ++j) {
        BaseSegment<double> const& prev = *path[j - 1];
        BaseSegment<double> const& seg = *path[j];
        if (!cornersOnly || RailIsCorner(prev, seg)) {
            // Stepping is off at joints whatever the option says: the foot stays on the path
            // point. Only the path's first post and an open path's last one are stepped.
            pivot.SetPost(seg, seg.StartT(), up, false);
            // A joint belongs to two segments, so the direction of an L-shaped post's leg is made
            // from the side vectors of both. The perp that orients the section comes from the
            // later segment alone.
            pivot.legDir.MeanVecScale(pivot.perp, RailSideVector(prev, prev.EndT(), up));
            pivots.Add(pivot, 8);
            positions.Add(along, 8);
        }
        // Added for skipped joints too, so positions stay arc lengths from the path's start:
        // segments of 2, 3 and 4 with a corner only at the second joint give 0, 5 and 9.
        along += seg.CalcLength();
    }

    BaseSegment<double> const& last = *path[n - 1];
    // On a closed path the end is the start again, so no second post is added; the first post's
    // leg direction is redone as that of a joint between the last and first segments.
    if (closed) {
        RailPostPivot& first = pivots[firstPivot];
        first.legDir.MeanVecScale(first.perp, RailSideVector(last, last.EndT(), up));
    } else {
        pivot.SetPost(last, last.EndT(), up, step);
        pivots.Add(pivot, 8);
    }
    // Added for a closed path as well, which therefore has one position more than it has pivots. A
    // closed square of side 2 has 4 posts but positions 0, 2, 4, 6 and 8, and CalcFillSpans needs
    // the last one to make the fourth panel.
    positions.Add(along, 8);
}

void RailingObj::CalcPostSeg(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                             RailingOpt const& opt, Vec3<double> const& up,
                             Container<BaseSegment<double>> const& path, bool closed) const {
    CalcPostJoints(positions, pivots, opt, up, path, closed, false);
}

void RailingObj::CalcPostCorn(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                              RailingOpt const& opt, Vec3<double> const& up,
                              Container<BaseSegment<double>> const& path, bool closed) const {
    CalcPostJoints(positions, pivots, opt, up, path, closed, true);
}

void RailingObj::CalcPostRail(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                              RailingOpt const& opt, Vec3<double> const& up,
                              Container<BaseSegment<double>> const& path, bool closed) const {
    int const n = path.Length();
    // A closed path has no ends: it gets neither posts nor positions, and a filling between posts
    // then finds no panels.
    if (n == 0 || closed) return;
    bool const step = opt.IsOn(RailingOpt::e_PostStep);
    RailPostPivot pivot;
    pivot.SetPost(*path[0], path[0]->StartT(), up, step);
    pivots.Add(pivot, 2);
    pivot.SetPost(*path[n - 1], path[n - 1]->EndT(), up, step);
    pivots.Add(pivot, 2);
    positions.Add(0.0, 2);
    positions.Add(RailRangeLength(path, 0, n - 1), 2);
}

void RailingObj::CalcPosts(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                           RailingOpt const& opt, Vec3<double> const& up,
                           Container<BaseSegment<double>> const& path, bool closed) const {
    switch (opt.Int(RailingOpt::e_PostPlace)) {
    case 0:
        CalcPostSeg(positions, pivots, opt, up, path, closed);
        break;
    case 1:
        CalcPostCorn(positions, pivots, opt, up, path, closed);
        break;
    case 2:
        CalcPostRail(positions, pivots, opt, up, path, closed);
        break;
    default:
        break;
    }
}

// ---- Sub-posts ---------------------------------------------------------------------------------

int RailingObj::CalcSubPostAlong(DynamicArray<double>* along, RailingOpt const& opt, double length,
                                 bool& capped) {
    // Shared by the build and the count, so that both agree: it returns the number of sub-posts,
    // and stores their places only when along is given. A result of -1 means that the options
    // describe no division, which differs from 0, a valid range without sub-posts.
    int const divide = opt.Int(RailingOpt::e_SubPostDivide);
    double const spacing = opt.Dbl(RailingOpt::e_SubPostDistance);
    if (divide != 0 && divide != 1) return -1;
    if (divide == 0 && !(spacing > 0.0)) return -1;

    // Places 0 to 2 keep the sub-posts off the range's ends; 3 to 5 put them there too.
    bool const inside = opt.Int(RailingOpt::e_SubPostPlace) <= 2;
    double const drift = opt.Dbl(RailingOpt::e_SubPostStartEndDrift);
    double const inner = length - 2.0 * drift;
    int const limit = c_maxSubPostsPerRange;
    auto add = [&](double v, int n) {
        if (along != nullptr) along->Add(v, n);
    };

    if (divide == 1) {
        int const count = opt.Int(RailingOpt::e_SubPostCount);
        if (inside) {
            // At least one sub-post, even for a count of 0. They cut the range into n + 1 spans: 2
            // sub-posts on a length of 6 without drift stand at 2 and 4.
            int const n = std::clamp(count, 1, limit);
            double const step = inner / (n + 1);
            for (int k = 0; along != nullptr && k < n; ++k) add(drift + (k + 1) * step, n);
            return n;
        }
        // With the ends included, a count of 0 or less means one at each end. A single one is
        // handled apart, as c - 1 would divide by zero below; it stands at the range's start,
        // without the drift.
        int const c = count <= 0 ? 2 : std::min(count, limit);
        if (c == 1) {
            add(0.0, 1);
            return 1;
        }
        double const step = inner / (c - 1);
        for (int k = 0; along != nullptr && k < c; ++k) add(drift + k * step, c);
        return c;
    }
    // The spacing is a wish: the range is cut into the nearest whole number of equal spans. A
    // length of 10 at spacing 3 gives 3 spans of 3.33, hence 2 sub-posts inside or 4 with the
    // ends.
    double const ratio = std::floor(inner / spacing + 0.5);
    if (inside) {
        // m spans give m - 1 sub-posts.
        int const m = RailBoundedCount(ratio, limit + 1);
        // Tested on the unbounded ratio, since m has already been cut down. The flag is only ever
        // set here, so it gathers over several ranges until the caller clears it.
        if (ratio > limit + 1) capped = true;
        double const step = m > 0 ? inner / m : 0.0;
        for (int k = 0; along != nullptr && k + 1 < m; ++k) add(drift + (k + 1) * step, m);
        return m > 0 ? m - 1 : 0;
    }
    // m spans give m + 1 sub-posts, ends included.
    int const m = RailBoundedCount(ratio, limit - 1);
    if (ratio > limit - 1) capped = true;
    // A range with less than half a spacing between its drifts still gets one sub-post, at its
    // start; this also keeps the division below from a zero m.
    if (m == 0) {
        add(0.0, 1);
        return 1;
    }
    double const step = inner / m;
    for (int k = 0; along != nullptr && k <= m; ++k) add(drift + k * step, m + 1);
    return m + 1;
}

bool RailingObj::CalcSubPostRange(Container<DynamicArray<double>>& positions,
                                  DynamicArray<RailPostPivot>& pivots, RailingOpt const& opt,
                                  Vec3<double> const& up,
                                  Container<BaseSegment<double>> const& path, int first,
                                  int last) const {
    // The arc lengths within the range, from its start.
    DynamicArray<double> along;
    if (CalcSubPostAlong(&along, opt, RailRangeLength(path, first, last), m_subPostsCapped) < 0)
        return false;

    // Every range gets its own list, even an empty one, so the filling between sub-posts does not
    // reach from one range into the next.
    DynamicArray<double>& out = positions.AddEmptyM(4);
    bool const step = opt.IsOn(RailingOpt::e_SubPostStep);
    for (int k = 0; k < along.Length(); ++k) {
        double v = along[k];
        int seg = first;
        if (v > 0.0) {
            // A place exactly on a joint goes to the start of the next segment: with segments of 2
            // and 3, place 2 becomes 0 on the second. Stopping at last keeps the range's end, and
            // any rounding past it, on the last segment.
            while (seg < last && v >= path[seg]->CalcLength()) {
                v -= path[seg]->CalcLength();
                ++seg;
            }
        }
        double const u = path[seg]->CalcLengthT(v);
        RailPostPivot pivot;
        pivot.SetPost(*path[seg], u, up, step);
        pivots.Add(pivot, along.Length());
        // Stored as a length along the whole path, not the range, because the filling crops the
        // whole path at these values.
        out.Add(BaseSegment<double>::CalcLength(path, seg, u), along.Length());
    }
    return true;
}

int RailingObj::CalcSubPostRangeEnd(Container<BaseSegment<double>> const& path, int kind,
                                    int first) {
    int const n = path.Length();
    int last = first;
    // Kind 0 keeps the single segment. Kind 1 runs on over smooth joints, and over those of
    // unknown angle (-1), up to the next corner: with 4 segments and a corner after the second,
    // the ranges are 0 to 1 and 2 to 3. No range wraps past the path's start, even on a closed
    // path.
    if (kind == 2)
        last = n - 1;
    else if (kind == 1)
        while (last + 1 < n && RailJointAngle(*path[last], *path[last + 1]) < c_railCornerAngle)
            ++last;
    return last;
}

void RailingObj::CalcSubPost(Container<DynamicArray<double>>& positions,
                             DynamicArray<RailPostPivot>& pivots, RailingOpt const& opt,
                             Vec3<double> const& up,
                             Container<BaseSegment<double>> const& path) const {
    int const n = path.Length();
    if (n == 0) return;
    int const place = opt.Int(RailingOpt::e_SubPostPlace);
    if (place < 0 || place > 5) return;
    int const kind = place % 3; // 0 segments, 1 corners, 2 the whole rail
    for (int first = 0; first < n;) {
        int const last = CalcSubPostRangeEnd(path, kind, first);
        // Failure depends on the options alone, not on the range, so the remaining ranges would
        // fail as well.
        if (!CalcSubPostRange(positions, pivots, opt, up, path, first, last)) return;
        first = last + 1;
    }
}

// Has to walk the same ranges as CalcSubPost, because the budget check relies on this total before
// anything is built.
long double RailingObj::CountSubPosts(DynamicArray<int>& perRange, RailingOpt const& opt,
                                      Container<BaseSegment<double>> const& path) const {
    int const n = path.Length();
    int const place = opt.Int(RailingOpt::e_SubPostPlace);
    if (n == 0 || place < 0 || place > 5) return 0;
    int const kind = place % 3;
    long double total = 0;
    // A local flag, so that counting leaves m_subPostsCapped to the placing of the sub-posts.
    bool capped = false;
    for (int first = 0; first < n;) {
        int const last = CalcSubPostRangeEnd(path, kind, first);
        int const count =
            CalcSubPostAlong(nullptr, opt, RailRangeLength(path, first, last), capped);
        if (count < 0) break;
        perRange.Add(count, 8);
        total = BuildSum(total, count);
        first = last + 1;
    }
    return total;
}
