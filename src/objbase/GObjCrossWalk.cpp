// The paint of a pedestrian crossing between two points, in six patterns: a solid area, side
// bars, stripes across (continental), dashed side lines, slanted stripes (zebra) and a ladder;
// written as closed outline curves or as polygons of their own material.

#include "base/CSys.h"
#include "base/VectorArray.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"

#include <cmath>

namespace {

// Computes the corners of the crossing from its centre line and two end directions, then lets the
// chosen mode add four-cornered marks to one local curve set. That set is written as curves, or
// goes through CONVERT_PolyLines_Polys and is written as polygons. Marks are spaced separately
// along the minus and the plus edge, each by its own length, so they follow ends that are not
// parallel. The edge data must be complete before the mode is run, since the painting lambdas read
// it by reference.
Vec3<double> CrossWalkUnit(Vec3<double> const& v) {
    double const len = v.Length();
    return len > 0.0 ? v * (1.0 / len) : Vec3<double>(0, 0, 0);
}

// The four edges of the crossing: outer and inner, minus and plus side.
struct CrossWalkEdges {
    // In these names o is the outer and i the inner edge, with m for the minus and p for the plus
    // side of the centre line.
    Vec3<double> o1m, o1p, i1m, i1p; // starts
    Vec3<double> em, ep;             // directions (the inner edges run as the outer ones)
    // lm and lp are the lengths of the outer edges, mm and mp those of the inner ones; they differ
    // when the two ends are not parallel.
    double lm = 0, lp = 0, mm = 0, mp = 0;

    Vec3<double> OuterM(double x) const { return o1m + em * x; }
    Vec3<double> OuterP(double x) const { return o1p + ep * x; }
    Vec3<double> InnerM(double x) const { return i1m + em * x; }
    Vec3<double> InnerP(double x) const { return i1p + ep * x; }
    // A point at x along the minus or plus side, on the outer or the inner edge.
    Vec3<double> EdgeM(bool inner, double x) const { return inner ? InnerM(x) : OuterM(x); }
    Vec3<double> EdgeP(bool inner, double x) const { return inner ? InnerP(x) : OuterP(x); }
};

void CrossWalkQuad(Curs& out, Vec3<double> const& a, Vec3<double> const& b, Vec3<double> const& c,
                   Vec3<double> const& d, int sketch) {
    // The corners must come in order around the mark, because the closed line joins them as given
    // and would otherwise cross itself.
    VectorArray<Vec3<double>, double> p;
    p.Add(a, 4);
    p.Add(b, 4);
    p.Add(c, 4);
    p.Add(d, 4);
    out.AddPolyLine(p, true, sketch, 16);
}

// A side direction that runs along the crossing line would put its corners at infinity; such
// a side takes the direction square to the crossing.
Vec3<double> CrossWalkSide(Vec3<double> const& given, bool use, Vec3<double> const& square,
                           Vec3<double> const& d) {
    if (!use) return square;
    Vec3<double> const u = CrossWalkUnit(given);
    if (u.Length() == 0.0 || std::fabs(u.Dot(d)) > 1.0 - 1e-9) return square;
    return u;
}

} // namespace

GObj::CrossWalkPaint GObj::buildCrossWalk(int geomType, Vec3<double> const& p1,
                                          Vec3<double> const& p2, Vec3<double>& sideA,
                                          Vec3<double>& sideB, int mode, int fit, int align,
                                          double width, double lineWidth, double lineSpace,
                                          double zebraOffset, double sideLen, double sideWidth,
                                          double sideSpace, CSys<double>& plane, int sketch,
                                          double tol) {
    double const len = (p2 - p1).Length();
    Vec3<double> const d = len > 0.0 ? (p2 - p1) * (1.0 / len) : Vec3<double>(0, 0, 0);
    Vec3<double> const square = plane.k.Cross(d);
    // Mode 4 takes square ends whatever align says. sideA and sideB are references, so the caller
    // gets back the directions really used.
    bool const useGiven = align != 0 && mode != 4;
    sideA = CrossWalkSide(sideA, useGiven, square, d);
    sideB = CrossWalkSide(sideB, useGiven, square, d);
    // Opposed directions would join the minus corner of one end to the plus corner of the other;
    // at 150 degrees apart, the flip leaves 30.
    if (sideA.Length() > 0.0 && sideB.Length() > 0.0 && sideA.Angle(sideB) > M_PI / 2)
        sideB = -sideB;
    double const half = M_PI / 2;
    double const cA = std::cos(std::fabs(sideA.Angle(d) - half));
    double const cB = std::cos(std::fabs(sideB.Angle(d) - half));
    // Lengthens a slanted side so that the width square to the crossing is kept. At 60 degrees to
    // d the cosine is 0.866 and the factor 1.155, so for width 4 the corner lies 2.309 along the
    // side and still 2 from the centre line.
    double const sA = cA > 0.0 ? 1.0 / cA : 1.0;
    double const sB = cB > 0.0 ? 1.0 / cB : 1.0;

    double const w2 = width / 2;
    Vec3<double> const o2m = p2 - sideB * (w2 * sB);
    Vec3<double> const o2p = p2 + sideB * (w2 * sB);
    // Inner corners lie sideWidth inside the outer ones: for width 4 and sideWidth 0.5 with square
    // ends, the outer edges are at -2 and 2, the inner at -1.5 and 1.5.
    Vec3<double> const i2m = p2 + sideB * ((sideWidth - w2) * sB);
    Vec3<double> const i2p = p2 + sideB * ((w2 - sideWidth) * sB);
    CrossWalkEdges e;
    e.o1m = p1 - sideA * (w2 * sA);
    e.o1p = p1 + sideA * (w2 * sA);
    e.i1m = p1 + sideA * ((sideWidth - w2) * sA);
    e.i1p = p1 + sideA * ((w2 - sideWidth) * sA);
    e.em = CrossWalkUnit(o2m - e.o1m);
    e.ep = CrossWalkUnit(o2p - e.o1p);
    e.lm = (o2m - e.o1m).Length();
    e.lp = (o2p - e.o1p).Length();
    e.mm = (i2m - e.i1m).Length();
    e.mp = (i2p - e.i1p).Length();

    double const period = lineWidth + lineSpace;
    bool const stripesOk = period > 0.0 && len / period <= c_crossWalkMaxMarks;
    // Whether a kind of marks the mode paints was left out for its number.
    bool const barsMode = mode == 2 || mode == 4 || mode == 5;
    bool tooMany = barsMode && period > 0.0 && !stripesOk;
    double const q = stripesOk ? len / period : 0.0;
    // r is the number of periods the length is divided by. For len 10.6 and a period of 1, fitting
    // gives r = 10 and stretches the period to 1.06; without it r = 10.6 and the period stays 1.
    double const r = fit != 0 ? std::floor(q) : q;
    int n = static_cast<int>(std::floor(q));
    // Without fitting, one more stripe is added if it ends before the crossing does. With
    // lineWidth and lineSpace 0.5, it would end at 0.25 + 10 + 0.5 = 10.75, so len 10.8 gets 11
    // stripes and 10.6 only 10.
    if (stripesOk && fit == 0 && lineSpace / 2 + std::floor(q) * period + lineWidth < len) ++n;
    // r is 0 when fitting a crossing shorter than one period, and the edge lengths are divided by
    // r below.
    bool const stripes = stripesOk && r > 0.0;
    double const stripeFrac = stripes ? lineWidth / period : 0.0;
    double const gapFrac = stripes ? lineSpace / period : 0.0;

    Curs out;
    // n stripes across, between the outer edges or between the inner ones.
    auto stripesAcross = [&](bool inner) {
        double const pm = (inner ? e.mm : e.lm) / r, pp = (inner ? e.mp : e.lp) / r;
        for (int j = 0; j < n; ++j) {
            double const xm = j * pm + gapFrac * pm / 2, xp = j * pp + gapFrac * pp / 2;
            CrossWalkQuad(out, e.EdgeM(inner, xm), e.EdgeP(inner, xp),
                          e.EdgeP(inner, xp + stripeFrac * pp),
                          e.EdgeM(inner, xm + stripeFrac * pm), sketch);
        }
    };
    auto sideBars = [&] {
        CrossWalkQuad(out, e.o1m, e.i1m, i2m, o2m, sketch);
        CrossWalkQuad(out, e.i1p, e.o1p, o2p, i2p, sketch);
    };
    switch (mode) {
    case 0:
        CrossWalkQuad(out, e.o1m, e.o1p, o2p, o2m, sketch);
        break;
    case 1:
        sideBars();
        break;
    case 2:
        if (stripes) stripesAcross(false);
        break;
    case 3: {
        double const dashPeriod = sideLen + sideSpace;
        if (!(dashPeriod > 0.0)) break;
        for (int side = 0; side < 2; ++side) {
            double const inner = side == 0 ? e.mm : e.mp;
            double const outer = side == 0 ? e.lm : e.lp;
            // The dashes are scaled to fill the edge: inner 9 with sideLen and sideSpace 1 gives
            // 10 / 2 = 5 dashes, a period of 1.8 and a first dash from 0.45 to 1.35.
            double const cnt = std::trunc((inner + sideLen) / dashPeriod);
            if (cnt > c_crossWalkMaxMarks) tooMany = true;
            // The count is checked while still a double, before the cast to int. One side over the
            // limit does not stop the other from being painted.
            if (!(cnt >= 1.0) || cnt > c_crossWalkMaxMarks) continue;
            double const po = outer / cnt, pi = inner / cnt;
            double const dashF = sideLen / dashPeriod, gapF = sideSpace / dashPeriod;
            for (int j = 0; j < static_cast<int>(cnt); ++j) {
                double const xo = j * po + gapF * po / 2, xi = j * pi + gapF * pi / 2;
                double const yo = xo + dashF * po, yi = xi + dashF * pi;
                if (side == 0)
                    CrossWalkQuad(out, e.OuterM(xo), e.InnerM(xi), e.InnerM(yi), e.OuterM(yo),
                                  sketch);
                else
                    CrossWalkQuad(out, e.InnerP(xi), e.OuterP(xo), e.OuterP(yo), e.InnerP(yi),
                                  sketch);
            }
        }
        break;
    }
    case 4: {
        // k0 stripes before the first period and after the last reach past the ends.
        double const k0d = stripes ? std::ceil(zebraOffset / period) : 0.0;
        bool const zebraOk =
            std::fabs(k0d) <= c_crossWalkMaxMarks && n + 2.0 * k0d <= c_crossWalkMaxMarks;
        if (stripes && !zebraOk) tooMany = true;
        if (stripes && zebraOk) {
            int const k0 = static_cast<int>(k0d);
            double const pm = e.mm / r, pp = e.mp / r;
            // Each stripe starts zebraOffset further along on the plus side. With offset 2.5,
            // period 1 and n = 10, k0 is 3 and j runs from -3 to 12.
            for (int j = -k0; j < n + k0; ++j) {
                Vec3<double> const a = e.InnerM(j * pm);
                Vec3<double> const b = e.InnerP(zebraOffset + j * pp);
                if ((a - b).Length() < 1e-10) continue;
                CrossWalkQuad(out, a, b, e.InnerP(zebraOffset + j * pp + stripeFrac * pp),
                              e.InnerM(j * pm + stripeFrac * pm), sketch);
            }
        }
        sideBars();
        break;
    }
    case 5:
        sideBars();
        if (stripes) stripesAcross(true);
        break;
    default:
        break;
    }

    // TooMany wins even when other marks were painted, and those are still written below.
    CrossWalkPaint const result = tooMany               ? CrossWalkPaint::TooMany
                                  : out.CurCount() == 0 ? CrossWalkPaint::NoMark
                                                        : CrossWalkPaint::Painted;
    if (geomType == 0) {
        m_elems->WriteCurs(out.m_curs, out.m_pnts, nullptr);
        return result;
    }
    Polys ps(*m_elems);
    CONVERT_PolyLines_Polys(ps, out, tol, nullptr);
    int const mat = m_elems->AddMatNameUniq("CrossWalk", Vec3<double>(1, 1, 1), 16);
    for (int i = 0; i < ps.m_pols.Length(); ++i) {
        if (ps.m_pols[i] == nullptr) continue;
        ps.AlignPolygonUV(i, plane.k);
        ps.m_pols[i]->m_matI = mat;
        ps.m_pols[i]->m_elemI = -1;
        ps.m_pols[i]->m_extraI = -1;
    }
    m_elems->WritePolys(ps.m_pols, ps.m_maps, nullptr);
    return result;
}
