#include "objects/clone/CloneRail.h"

#include "geom/segment/SegSample.h"
#include "mesh/curs/Cur.h"
#include "objects/clone/CloneOpt.h"

#include <algorithm>
#include <cmath>

namespace {

// The copy frame at p with i along d (not zero): right-handed about the frame's up (0, 0, 1);
// a direction straight up takes the x axis as up instead.
CSys<double> CloneRailFrame(Vec3<double> const& p, Vec3<double> const& d) {
    CSys<double> f;
    if (!f.AllocIRight(p, d, Vec3<double>(0, 0, 1))) f.AllocIRight(p, d, Vec3<double>(1, 0, 0));
    return f;
}

} // namespace

void CloneRailLocate(Cur const& r, double length, double s, int& seg, double& t) {
    if (s < 0.0) s = 0.0;
    if (s > length) s = length;
    BaseSegment<double>::CalcLengthSegISegT(r.Seg(), seg, t, s, nullptr);
}

double CloneRailLength(Cur const& r) {
    double sum = 0.0;
    Container<BaseSegment<double>> const& segs = r.Seg();
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k] != nullptr) sum += segs[k]->CalcLength();
    return sum;
}

void CloneRailLayout(Cur& rail, Cur& rail2, CSys<double> const& frame, CloneRailOpt const& opt,
                     int align, double endScale, double sx, CloneRailPlan& plan, long long limit) {
    plan.ticks.clear();
    Cur& r = align == 1 ? rail2 : rail;
    if (r.SegCount() <= 0 || rail.SegCount() != r.SegCount()) return;
    r.ReAllocLength();
    double const length = CloneRailLength(r);

    double const e = endScale;
    double const a = e != 1.0 ? (e + 1.0) * 0.5 * sx : sx;
    int const spacing = opt.Spacing();
    int const priority = opt.Priority();
    bool const scaling = opt.Scaling() != 0;
    double const g = opt.Gap();
    int const c = rail.m_closed ? 1 : 0;
    int n = opt.Count();
    double h = g + a;

    // Counts beyond the limit lay nothing out rather than a million copies.
    if ((spacing == 0 || (spacing == 1 && priority == 0)) && n > c_cloneRailMaxCopies) {
        plan.tooMany = true;
        return;
    }
    if (spacing == 0) {
        // One copy on an open rail has no interval: it stays at the start.
        h = n - 1 + c > 0 ? length / (n - 1 + c) : 0.0;
    } else if (spacing == 1 && priority == 0) {
        h = n - 1 + c > 0 ? (length - n * a) / (n - 1 + c) + a : a;
    } else if (spacing == 1 && priority == 1) {
        // A copy longer than a number holds fits no rail; a step of no length would ask for
        // endless copies: none is made.
        if (!std::isfinite(h) || !std::isfinite(a)) {
            plan.unfit = {CloneUnfit::e_TooLong, 0, a, length, g};
            return;
        }
        if (!(h > 0.0)) {
            plan.unfit = {CloneUnfit::e_NoStep, 0, a, length, g};
            return;
        }
        double const steps = c == 0 ? (0.5 * h + g + length) / h : (0.5 * h + length) / h;
        if (!(steps < c_cloneRailMaxCopies + 1.0)) {
            plan.tooMany = true;
            return;
        }
        n = static_cast<int>(steps);
        if (n > limit) {
            plan.planned = n;
            return;
        }
        if (n < 1) {
            plan.unfit = {CloneUnfit::e_TooLong, 0, a, length, g};
            return;
        }
        if (scaling) {
            // The smallest copy, scaled to fill the rail: the first or the last one.
            auto const least = [&] {
                h = c == 0 ? (length + g) / n : length / n;
                return std::min(1.0, e) * sx + h - g - a;
            };
            // Rounded up, a large gap can leave the copies no size: one copy fewer fills the
            // rail with copies at least as long as the source's.
            if (n > 1 && !(least() >= c_cloneLeastFill * sx)) --n;
            if (!(least() >= c_cloneLeastFill * sx)) {
                plan.unfit = {CloneUnfit::e_NoSize, 0, a, length, g};
                return;
            }
        }
    } else {
        return;
    }
    if (n <= 0) return;

    double t = 0.0;
    for (int j = 0; j < n; ++j) {
        double f = 1.0;
        if (e != 1.0 && n - 1 + c > 0) f = 1.0 + j * (e - 1.0) / (n - 1 + c);
        Vec3<double> scale(f, f, f);
        Vec3<double> p;
        Vec3<double> d;
        if (spacing == 0) {
            int seg = 0;
            double u = 0.0;
            CloneRailLocate(r, length, j * h, seg, u);
            if (seg < 0 || rail.Seg()[seg] == nullptr || r.Seg()[seg] == nullptr) continue;
            rail.CalcPnt(p, seg, u);
            r.Seg()[seg]->CalcTan(d, u);
            BRay<double> tick;
            frame.CalcPntCsToWorld(tick.origin, p);
            frame.CalcVectorCsToWorld(tick.direction, d);
            tick.direction = tick.direction.Cross(frame.k);
            plan.ticks.push_back(tick);
        } else {
            double len = f * sx;
            if (priority == 1 && scaling) {
                len += h - g - a;
                if (sx > 0.0) scale.x = len / sx;
            }
            int s0 = 0;
            int s1 = 0;
            double u0 = 0.0;
            double u1 = 0.0;
            CloneRailLocate(r, length, t, s0, u0);
            CloneRailLocate(r, length, t + len, s1, u1);
            if (s0 < 0 || s1 < 0) continue;
            Vec3<double> pa;
            Vec3<double> pb;
            Vec3<double> ra;
            Vec3<double> rb;
            rail.CalcPnt(pa, s0, u0);
            rail.CalcPnt(pb, s1, u1);
            r.CalcPnt(ra, s0, u0);
            r.CalcPnt(rb, s1, u1);
            d = (rb - ra).Unit();
            // The last copy of a fixed count ends exactly at the rail's end.
            if (priority == 0 && j == n - 1) pa += d * ((rb - ra).Length() - len);
            p = pa;
            Vec3<double> wa;
            Vec3<double> wb;
            frame.CalcPntCsToWorld(wa, pa);
            frame.CalcPntCsToWorld(wb, pb);
            plan.ends.Add(wa, 2 * n);
            plan.ends.Add(wb, 2 * n);
            t += priority == 0 ? len + h - a : len + g;
        }
        if (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) continue;
        plan.copies.push_back(CloneRailCopy{CloneRailFrame(p, d), scale});
    }
}
