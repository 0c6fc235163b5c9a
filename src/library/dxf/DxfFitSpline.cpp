#include "library/dxf/DxfFitSpline.h"

#include "geom/knot/BKnot.h"
#include "geom/knot/BasisFuns.h"
#include "geom/segment/NurbsSegment.h"

#include <cmath>
#include <vector>

namespace {

using V3 = Vec3<double>;

bool DxfFitFinite(V3 const& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A tangent the file gives: a finite direction of some length.
bool DxfFitGiven(V3 const* t) {
    return t != nullptr && DxfFitFinite(*t) && t->Length() > 0.0;
}

// The knot vector as the basis functions read it.
struct DxfFitKnots {
    std::vector<double> const& u;
    int m_p;
    double operator[](int i) const { return u[std::size_t(i)]; }
};

// Akima's estimate of the direction at the first point of q (the differences between
// consecutive points, at least one): the differences before the first point are extended
// linearly, and the two on either side are weighted by how much the neighbouring ones turn.
V3 DxfFitAkimaStart(std::vector<V3> const& q) {
    V3 const q1 = q[0];
    V3 const q2 = q.size() > 1 ? q[1] : q1;
    V3 const q0 = q1 * 2.0 - q2;
    V3 const qm = q0 * 2.0 - q1;
    double const before = qm.Cross(q0).Length();
    double const after = q1.Cross(q2).Length();
    double const a = before + after > 0.0 ? before / (before + after) : 0.5;
    return q0 * (1.0 - a) + q1 * a;
}

} // namespace

NurbsSegment<double>* DxfFitSpline(DynamicArray<Vec3<double>> const& fits,
                                   Vec3<double> const* startTangent,
                                   Vec3<double> const* endTangent) {
    std::vector<V3> pts;
    for (int k = 0; k < fits.Length(); ++k) {
        if (!DxfFitFinite(fits[k])) return nullptr;
        if (pts.empty() || (fits[k] - pts.back()).Length() > 0.0) pts.push_back(fits[k]);
    }
    if (pts.size() < 2) return nullptr;
    int const n = int(pts.size()) - 1;

    // Chord-length parameters.
    std::vector<double> t(pts.size(), 0.0);
    for (int k = 1; k <= n; ++k) t[k] = t[k - 1] + (pts[k] - pts[k - 1]).Length();
    double const total = t[n];
    if (!(total > 0.0) || !std::isfinite(total)) return nullptr;
    for (int k = 1; k < n; ++k) t[k] /= total;
    t[n] = 1.0;

    // End derivatives with respect to the normalised parameter.
    std::vector<V3> fwd, bwd;
    for (int k = 1; k <= n; ++k) fwd.push_back(pts[k] - pts[k - 1]);
    for (int k = n; k >= 1; --k) bwd.push_back(pts[k - 1] - pts[k]);
    V3 d0 = DxfFitGiven(startTangent) ? *startTangent : DxfFitAkimaStart(fwd);
    V3 dn = DxfFitGiven(endTangent) ? *endTangent : DxfFitAkimaStart(bwd) * -1.0;
    if (!(d0.Length() > 0.0)) d0 = fwd.front();
    if (!(dn.Length() > 0.0)) dn = fwd.back();
    d0 = d0.Unit() * total;
    dn = dn.Unit() * total;

    // Knots 0 0 0 0 t1 .. t(n-1) 1 1 1 1; n + 3 control points.
    std::vector<double> u(4, 0.0);
    for (int k = 1; k < n; ++k) u.push_back(t[k]);
    u.insert(u.end(), 4, 1.0);
    int const m = n + 3;
    std::vector<V3> p(static_cast<std::size_t>(m));
    p[0] = pts[0];
    p[1] = pts[0] + d0 * (u[4] / 3.0);
    p[m - 1] = pts[n];
    p[m - 2] = pts[n] - dn * ((1.0 - u[std::size_t(n + 2)]) / 3.0);

    // The inner points solve C(t_k) = Q_k, k = 1 .. n - 1: at knot t_k only the basis functions
    // of control points k, k + 1 and k + 2 are not zero, so the system is tridiagonal in the
    // unknown points 2 .. n (Thomas' elimination; the matrix is diagonally dominant).
    int const rows = n - 1;
    if (rows > 0) {
        DxfFitKnots const knots{u, 3};
        std::size_t const nr = static_cast<std::size_t>(rows);
        std::vector<double> a(nr), b(nr), c(nr);
        std::vector<V3> r(nr);
        for (int k = 1; k <= n - 1; ++k) {
            double N[4];
            BasisFuns(N, k + 3, t[k], knots);
            int const row = k - 1;
            a[row] = N[0];
            b[row] = N[1];
            c[row] = N[2];
            r[row] = pts[k];
            if (k == 1) r[row] = r[row] - p[1] * N[0];
            if (k == n - 1) r[row] = r[row] - p[std::size_t(n + 1)] * N[2];
        }
        for (int row = 1; row < rows; ++row) {
            double const w = a[row] / b[row - 1];
            b[row] -= w * c[row - 1];
            r[row] = r[row] - r[row - 1] * w;
        }
        p[std::size_t(rows + 1)] = r[rows - 1] * (1.0 / b[rows - 1]);
        for (int row = rows - 2; row >= 0; --row)
            p[std::size_t(row + 2)] = (r[row] - p[std::size_t(row + 3)] * c[row]) * (1.0 / b[row]);
    }
    for (V3 const& q : p)
        if (!DxfFitFinite(q)) return nullptr;

    DynamicArray<V3> cps;
    DynamicArray<double> weights;
    for (V3 const& q : p) {
        cps.Add(q, m);
        weights.Add(1.0, m);
    }
    auto* seg = new NurbsSegment<double>(cps, &weights, e_p3, false);
    BKnot<double> knot;
    knot.m_p = e_p3;
    for (double v : u) knot.Add(v, int(u.size()));
    if (seg->Degree() != 3 || !seg->SetKnot(knot)) {
        delete seg;
        return nullptr;
    }
    seg->RefreshBox();
    return seg;
}
