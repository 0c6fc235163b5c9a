/*
 * Tests the corners of index-list polygons, cleans the lists and writes them to the host as faces.
 * The fullest path is addFaceNonIntersectFix: it merges coincident points, cuts out repeats and
 * spurs, rotates to a usable first corner, tries to split the ring where it touches itself, then
 * aligns and writes what results. The clean-ups edit the caller's index list in place and leave
 * the point arrays alone. Host writes go through the shared editm, which must be set beforehand.
 */
#include "mesh/legacy/LegacyPolygon.h"

#include "base/Vec2.h"
#include "base/WrapIndex.h"
#include "mesh/legacy/LegacyElements.h"
#include "mesh/legacy/PolygonSplit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double c_coincident = 1e-10; // per axis: points closer are one point
constexpr double c_shortCross = 1e-10; // corner cross products shorter than this have no direction
constexpr double c_halfPi = std::numbers::pi / 2;
// The share of a polygon's extent, and the multiple of the rounding of its coordinates, within
// which a point lies on a line through others: no turn, only rounding.
constexpr double c_flatShare = 1e-10;
constexpr double c_flatRounding = 64;

Vec3<double> const& P(Vec3<double> const* pts, int const* idx, int i) {
    return pts[idx ? idx[i] : i];
}

// Turn angle between two 2-D directions, 0 for a zero one.
double TurnAngle(Vec2<double> const& a, Vec2<double> const& b) {
    double const la = a.Length(), lb = b.Length();
    if (la <= 0 || lb <= 0) return 0;
    double c = a.Dot(b) / (la * lb);
    // Rounding can carry the cosine of parallel edges just past 1, where acos gives NaN and would
    // spoil the whole sum.
    c = c > 1 ? 1 : (c < -1 ? -1 : c);
    return std::acos(c);
}

// The folded angle (at most 90 degrees) between a corner direction and a wanted normal.
double Folded(Vec3<double> const& v, Vec3<double> const& n) {
    double const u = v.Angle(n);
    // Direction is dropped: 170 degrees folds to 10, so a corner that turns the other way still
    // counts as nearly parallel.
    return u > c_halfPi ? std::numbers::pi - u : u;
}

} // namespace

// The order of the cross product ties normal to winding: with the corner at the origin, next at
// (1,0,0) and previous at (0,1,0), the normal is (0,0,1).
std::pair<int, double> checkPolygonNormal(Vec3<double> const& prev, Vec3<double> const& corner,
                                          Vec3<double> const& next, Vec3<double>& out) {
    Vec3<double> const a = next - corner, b = prev - corner;
    double const angle = a.Angle(b);
    if (angle == 0.0 || angle == std::numbers::pi || angle < 0) return {0, angle};
    Vec3<double> c = a.Cross(b);
    if (!c.Normalize()) return {0, angle};
    out = c;
    return {1, angle};
}

// Uses the sign of the summed turns alone. The square (0,0), (0,1), (1,1), (1,0) makes four right
// turns of pi/2, a sum of 2 pi and the answer 1; listed backwards it gives -2 pi and 0. Straight
// corners and exact reversals have a zero cross product and add nothing.
int check_ORIENTAION_POLY_in2D(Vec2<double> const* pts, int const* idx, int n) {
    double sum = 0;
    for (int j = 0; j < n; ++j) {
        Vec2<double> const& p0 = pts[idx ? idx[j] : j];
        Vec2<double> const& p1 = pts[idx ? idx[(j + 1) % n] : (j + 1) % n];
        Vec2<double> const& p2 = pts[idx ? idx[(j + 2) % n] : (j + 2) % n];
        Vec2<double> const e1 = p1 - p0, e2 = p2 - p1;
        double const k = e1.Cross(e2);
        if (k < 0)
            sum += TurnAngle(e1, e2);
        else if (k > 0)
            sum -= TurnAngle(e1, e2);
    }
    return sum > 0 ? 1 : 0;
}

void firstCornerFrame(Vec3<double> const* pts, int const* idx, int n, Vec3<double>& X,
                      Vec3<double>& Y) {
    Vec3<double> const& p0 = P(pts, idx, 0);
    // X runs to the last point and Y towards the side of point 1, so in this frame the first
    // corner turns right whatever the winding. With p0 at the origin, p1 at (1,0,0) and the last
    // point at (0,1,0), N is (0,0,1) and Y is (1,0,0). The two edges must not be in line, or their
    // cross product has no direction.
    X = (P(pts, idx, n - 1) - p0).Unit();
    Vec3<double> const N = (P(pts, idx, 1) - p0).Unit().Cross(X).Unit();
    Y = X.Cross(N).Unit();
}

int check_ORIENTAION_POLY_in3D(Vec3<double> const* pts, int const* idx, int n) {
    if (n < 3) return 0;
    Vec3<double> X, Y;
    firstCornerFrame(pts, idx, n, X, Y);
    std::vector<Vec2<double>> q(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) q[std::size_t(i)] = {P(pts, idx, i).Dot(X), P(pts, idx, i).Dot(Y)};
    return check_ORIENTAION_POLY_in2D(q.data(), nullptr, n);
}

int isplanar(Vec3<double> const* pts, int const* idx, int n, double tol) {
    if (n < 3) return 0;
    Vec3<double> ref{0, 0, 0};
    bool haveRef = false;
    for (int j = 0; j < n; ++j) {
        Vec3<double> nj;
        if (!checkPolygonNormal(P(pts, idx, (j + n - 1) % n), P(pts, idx, j),
                                P(pts, idx, (j + 1) % n), nj)
                 .first)
            continue;
        // The first corner with a normal sets the reference. A concave corner's normal is pi away
        // from a convex one's and folds to 0, so flat concave polygons pass.
        if (!haveRef) {
            ref = nj;
            haveRef = true;
            continue;
        }
        if (Folded(nj, ref) > tol) return 0;
    }
    return haveRef ? 1 : 0;
}

// Earlier entries win, and entries already rewritten are compared by their new index. Points at x
// = 0, 0.6e-10 and 1.2e-10 end as first, first, third: the second has become the first before the
// third meets it.
int mergePolyPoints(Vec3<double> const* pts, int* idx, int n) {
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n; ++k) {
            Vec3<double> const d = pts[idx[j]] - pts[idx[k]];
            if (std::fabs(d.x) < c_coincident && std::fabs(d.y) < c_coincident &&
                std::fabs(d.z) < c_coincident)
                idx[k] = idx[j];
        }
    return 0;
}

int fixPolygonCracks(LegacyPointId const* ids, int* idx, int& n) {
    if (n < 3) {
        if (n <= 2) n = 0;
        return 0;
    }
    int repairs = 0;
    // Handles are compared, not positions, so coincident points must have been given one index
    // beforehand.
    auto id = [&](int i) { return ids[idx[WrapIndex(i, n)]]; };
    // Repeated neighbours, walking back from the end (the first entry follows the last).
    for (int i = n - 1; i >= 0 && n > 0; --i) {
        if (i >= n) continue;
        if (n > 1 && id(i) == id(i + 1)) {
            n = remitempint(idx, n, i);
            ++repairs;
        }
    }
    // Spurs: the walk goes out and comes back the same way.
    bool found = true;
    // A ring of three needs no search: A B A would have equal neighbours across the wrap, which
    // the loop above removes. A removal moves the positions, so the search then starts over.
    while (found && n >= 4) {
        found = false;
        for (int pos = 0; pos < n; ++pos) {
            // w counts matching pairs on both sides of the tip at pos; the bound keeps the two
            // arms from overlapping. In P A B C B A Q the tip C has w = 2, and positions 2 to 5 (B
            // C B A) go, leaving P A Q.
            int w = 0;
            while (2 * (w + 1) < n && id(pos - w - 1) == id(pos + w + 1)) ++w;
            if (w == 0) continue;
            // Remove pos-(w-1) .. pos+w: the spur and one copy of its root.
            std::vector<char> drop(std::size_t(n), 0);
            for (int k = -(w - 1); k <= w; ++k) drop[std::size_t(((pos + k) % n + n) % n)] = 1;
            int m = 0;
            for (int i = 0; i < n; ++i)
                if (!drop[std::size_t(i)]) idx[m++] = idx[i];
            repairs += n - m;
            n = m;
            found = true;
            break;
        }
    }
    if (n <= 2) n = 0;
    return repairs;
}

namespace {

// The distance from a line below which a point lies on it: a share of the points' extent, and
// no less than the rounding of coordinates as large as theirs (far from the origin).
double FlatLength(Vec3<double> const* pts, int const* idx, int n) {
    Vec3<double> const& o = P(pts, idx, 0);
    Vec3<double> lo = o, hi = o;
    double large = 0;
    for (int j = 0; j < n; ++j) {
        Vec3<double> const& p = P(pts, idx, j);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
            large = std::max(large, std::abs(p[k]));
        }
    }
    // With an extent of 1 near the origin this is about 1e-10; with coordinates around 1e6 the
    // rounding term is about 1.4e-8 and takes over.
    return c_flatShare * (hi - lo).Length() +
           c_flatRounding * std::numeric_limits<double>::epsilon() * large;
}

} // namespace

int pointsOnOneLine(Vec3<double> const* pts, int const* idx, int n) {
    if (n < 1) return 1;
    double const flat = FlatLength(pts, idx, n);
    if (!std::isfinite(flat)) return 1;
    // The line through the first point and the point farthest from it.
    Vec3<double> const& o = P(pts, idx, 0);
    Vec3<double> dir{0, 0, 0};
    for (int j = 1; j < n; ++j) {
        Vec3<double> const d = P(pts, idx, j) - o;
        if (d.LengthSq() > dir.LengthSq()) dir = d;
    }
    double const len = dir.Length();
    if (!(len > flat)) return 1;
    // With dir at unit length, the length of the cross product below is the point's distance from
    // the line.
    dir = dir * (1 / len);
    for (int j = 1; j < n; ++j)
        if ((P(pts, idx, j) - o).Cross(dir).Length() > flat) return 0;
    return 1;
}

int fixDegeneratePoly(int* idx, Vec3<double> const* pts, int n) {
    if (n < 3) return 0;
    // Points on one line give their corners normals out of rounding alone: no corner of them
    // is one, however it is turned.
    if (pointsOnOneLine(pts, idx, n)) return 0;
    double const flat = FlatLength(pts, idx, n);
    for (int t = 0; t <= n; ++t) {
        Vec3<double> nn;
        // The cross product's length divided by the longer edge is the distance of the shorter
        // edge's end from the longer one's line, so the test below compares a distance with flat.
        Vec3<double> const a = pts[idx[1]] - pts[idx[0]], b = pts[idx[n - 1]] - pts[idx[0]];
        // A turn: a neighbour off the line through the corner and the other neighbour.
        if (checkPolygonNormal(pts[idx[n - 1]], pts[idx[0]], pts[idx[1]], nn).first &&
            a.Cross(b).Length() > flat * std::max(a.Length(), b.Length()))
            return 1;
        shiftArrayInt(idx, n, 1);
    }
    return 0;
}

int alignPolyToNormal(Vec3<double> const* pts, int* idx, int n, Vec3<double> const& normal) {
    if (n < 3 || normal.LengthSq() == 0) return 0;
    int best = -1;
    double bestValue = c_halfPi;
    // n single steps bring the list back to where it began, so best counts steps from the original
    // order. Folding is enough here because the winding is corrected afterwards; among equal
    // corners the earliest wins.
    for (int k = 0; k < n; ++k) {
        Vec3<double> const c = (pts[idx[1]] - pts[idx[0]]).Cross(pts[idx[n - 1]] - pts[idx[0]]);
        if (c.Length() >= c_shortCross) {
            double const f = Folded(c, normal);
            if (f < bestValue) {
                bestValue = f;
                best = k;
            }
        }
        shiftArrayInt(idx, n, 1);
    }
    if (best > 0) shiftArrayInt(idx, n, best);
    Vec3<double> first;
    if (!checkPolygonNormal(pts[idx[n - 1]], pts[idx[0]], pts[idx[1]], first).first) return 0;
    if (first.Angle(normal) > c_halfPi) flipnormArrayInt(idx, n);
    return 1;
}

LegacyPolygonId addFace(LegacyPointId const* ids, int const* idx, char const* surface, int n) {
    if (n < 3) return nullptr;
    std::vector<LegacyPointId> list(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) list[std::size_t(i)] = ids[idx ? idx[i] : i];
    return editm->NewFace(surface, n, list.data());
}

LegacyPolygonId addFaceLite(Vec3<double> const* pts, LegacyPolygonInfo const* info, int n) {
    if (n < 3) return nullptr;
    std::vector<LegacyPointId> list(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double const xyz[3] = {pts[i].x, pts[i].y, pts[i].z};
        // A point is made for each entry, so the new face shares none with its neighbours.
        list[std::size_t(i)] = editm->NewPoint(xyz);
    }
    return editm->NewFace(info ? info->surfaceName : nullptr, n, list.data());
}

char const* sketchColorName(int index) {
    static char const* const names[13] = {"Black", "DkBlu", "DkGrn", "DkRed", "Purple",
                                          "Brown", "Gray",  "Blue",  "Green", "Red",
                                          "Magen", "Orang", "White"};
    return index >= 0 && index < 13 ? names[index] : nullptr;
}

namespace {

void SetColour(LegacyPolygonId pol, int colour) {
    // A colour of -1 has no name and leaves the tag alone; a refused face has no handle to tag.
    char const* name = sketchColorName(colour);
    if (pol && name) editm->WriteColour(pol, name);
}

} // namespace

int addFaceNonIntersectFix(LegacyPointId const* ids, int const* idx, Vec3<double> const* pts,
                           LegacyPolygonInfo const* info, int n, int pointCount, int colour,
                           Vec3<double> const& normal) {
    if (n < 3) return 0;
    std::vector<int> list(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) list[std::size_t(i)] = idx ? idx[i] : i;
    char const* surface = info ? info->surfaceName : nullptr;
    st_MESH* parts = allocmesh(4);
    checkPolygonNormal(pts[list[std::size_t(n - 1)]], pts[list[0]], pts[list[1]], parts->normal);
    // The order matters: merging gives coincident points one index and so one handle, which is
    // what fixPolygonCracks compares. Its removals change which points are neighbours, so the
    // first corner is checked after them.
    mergePolyPoints(pts, list.data(), n);
    fixPolygonCracks(ids, list.data(), n);
    if (n <= 2) {
        freemesh(parts);
        return 0;
    }
    fixDegeneratePoly(list.data(), pts, n);
    int split = 0;
    if (fixPolygonH_I(ids, list.data(), pts, n, pointCount, parts)) {
        split = 1;
        for (int k = 0; k < parts->count; ++k) {
            if (parts->pntCount[k] < 3) continue;
            alignPolyToNormal(pts, parts->pol[k], parts->pntCount[k], normal);
            SetColour(addFace(ids, parts->pol[k], surface, parts->pntCount[k]), colour);
        }
    } else {
        alignPolyToNormal(pts, list.data(), n, normal);
        SetColour(addFace(ids, list.data(), surface, n), colour);
    }
    freemesh(parts);
    return split;
}
