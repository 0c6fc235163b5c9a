// Placing a 3D shape into a target frame whose axis lengths carry the wanted size, with fixed
// zones of each axis kept at their own scale and the gaps between them stretched to make up
// the rest.

#include "base/CSys.h"
#include "base/Range.h"
#include "objbase/GObj.h"

#include <cmath>

namespace {

// Rescales the points of the working object one axis at a time in local coordinates, then moves
// them into the frame. For each axis the box range is split into fixed and gap ranges, a scale is
// found for each kind, and the same ranges are laid out again at their new lengths. The source
// ranges, their fixed flags and the target ranges are parallel lists, so they must grow in step.
void GObjDimAdd(DynamicArray<Range<double>>& segs, DynamicArray<int>& fixed, double a, double b,
                int isFixed) {
    segs.Add(Range<double>(a, b), 8);
    fixed.Add(isFixed, 8);
}

} // namespace

// Maps x linearly within the first source range that holds it, skipping empty ranges to avoid a
// division by zero. With 2..10 going to 2..20, x = 6 gives 2 + 4/8 * 18 = 11. A value outside the
// ranges gives 0.
double GObj::TransfShape3D_DimIntervals_Evaluate(DynamicArray<Range<double>>& src,
                                                 DynamicArray<Range<double>>& dst, double x) {
    int const n = src.Length() < dst.Length() ? src.Length() : dst.Length();
    for (int i = 0; i < n; ++i) {
        Range<double> const& s = src[i];
        double const len = s.max - s.min;
        if (!(len != 0.0)) continue;
        if (x < s.min || x > s.max) continue;
        return dst[i].min + (x - s.min) / len * (dst[i].max - dst[i].min);
    }
    return 0.0;
}

void GObj::TransfShape3D_DimIntervals(CSys<double>& frame, Vec3<double>& fixedScale,
                                      DynamicArray<Range<double>>* zones, BBox<double>& box) {
    Vec3<double> const* axes[3] = {&frame.i, &frame.j, &frame.k};
    for (int a = 0; a < 3; ++a) {
        double const lo = std::fmin(box.min[a], box.max[a]);
        double const hi = std::fmax(box.min[a], box.max[a]);
        DynamicArray<Range<double>> src;
        DynamicArray<int> fixed;
        if (zones != nullptr) {
            DynamicArray<Range<double>> const& list = zones[a];
            for (int z = 0; z < list.Length(); ++z) {
                Range<double> const& zone = list[z];
                // Zones are expected in ascending order, as the gap before each is measured from
                // the end of the previous one.
                if (zone.max < lo || zone.min > hi) continue;
                double const start = std::fmax(zone.min, lo);
                double const last = src.Length() > 0 ? src[src.Length() - 1].max : lo;
                if (last < start) GObjDimAdd(src, fixed, last, start, 0);
                GObjDimAdd(src, fixed, start, std::fmin(hi, zone.max), 1);
            }
        }
        double const last = src.Length() > 0 ? src[src.Length() - 1].max : lo;
        if (hi > last) GObjDimAdd(src, fixed, last, hi, 0);

        double sumFixed = 0.0;
        double sumGap = 0.0;
        for (int s = 0; s < src.Length(); ++s)
            (fixed[s] != 0 ? sumFixed : sumGap) += src[s].max - src[s].min;
        double const total = sumFixed + sumGap;
        double const g = axes[a]->Length();
        double h = fixedScale[a];
        // The gaps take what the fixed zones leave of the target. For a total of 10, g = 2 and a
        // fixed length of 2 at scale 1, s = (20 - 2) / 8 = 2.25.
        double s = sumGap != 0.0 ? (total * g - sumFixed * h) / sumGap : 0.0;
        // Fixed zones longer than the whole target would need a negative gap factor, which
        // folds the shape over itself: the zones shrink to fit instead and the gaps close.
        if (s < 0.0) {
            h = sumFixed != 0.0 ? total * g / sumFixed : 0.0;
            s = 0.0;
        }
        DynamicArray<Range<double>> dst;
        double at = src.Length() > 0 ? src[0].min * g : 0.0;
        for (int k = 0; k < src.Length(); ++k) {
            double const len = (src[k].max - src[k].min) * (fixed[k] != 0 ? h : s);
            dst.Add(Range<double>(at, at + len), src.Length());
            at += len;
        }
        // With no gap to absorb the difference, the image of 0 is subtracted to keep the origin in
        // place. A range -5..5, all fixed at scale 1 with g = 2, is laid out as -10..0; m = -5
        // brings it back to -5..5.
        double const m = sumGap != 0.0 ? 0.0 : TransfShape3D_DimIntervals_Evaluate(src, dst, 0.0);
        // The box must enclose these points, since a coordinate outside it evaluates to 0.
        for (int p = 0; p < m_polys.m_pnts.Length(); ++p) {
            Vec3<double>& pos = m_polys.m_pnts.m_pnts[p].m_pos;
            pos[a] = TransfShape3D_DimIntervals_Evaluate(src, dst, pos[a]) - m;
        }
        for (int p = 0; p < m_curs.m_pnts.Length(); ++p) {
            Vec3<double>& pos = m_curs.m_pnts.m_pnts[p].m_pos;
            pos[a] = TransfShape3D_DimIntervals_Evaluate(src, dst, pos[a]) - m;
        }
        m_curs.RefreshP();
        for (int c = 0; c < m_curs.CurCount(); ++c)
            if (m_curs.m_curs[c] != nullptr) m_curs.m_curs[c]->RefreshBoxRecur();
    }
    // The axis lengths were already used as scales, so the placement uses unit axes; otherwise the
    // size would be applied twice.
    CSys<double> place = frame;
    for (Vec3<double>* axis : {&place.i, &place.j, &place.k}) {
        double const len = axis->Length();
        *axis = len > 0.0 ? *axis * (1.0 / len) : Vec3<double>(0, 0, 0);
    }
    m_polys.TransfRightCStoPlatfCS(place);
    m_curs.TransfPointsCsToWorld(place);
}
