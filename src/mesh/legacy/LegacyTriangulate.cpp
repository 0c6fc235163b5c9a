// The older triangulators and whole-layer repair passes of the legacy algorithms.

#include "base/LegacyGeometry2D.h"
#include "mesh/legacy/LegacyElements.h"
#include "mesh/legacy/LegacyMesh.h"
#include "mesh/legacy/LegacyPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace {

// A cross product is twice the ear's area, so this limit is absolute and not an angle:
// perpendicular edges of 0.003 give 9e-6 and count as straight.
constexpr double c_collinear = 0.00001; // ear cross products within this are straight corners
constexpr double c_convex = 1e-10;      // merged corners may turn this far the wrong way
constexpr double c_nonplanar = std::numbers::pi / 36; // 5 degrees, fixed by the pass
constexpr int c_maxPart = 1024;

double Cross(Vec2<double> const& o, Vec2<double> const& a, Vec2<double> const& b) {
    return (a - o).Cross(b - o);
}

// Inside or on the triangle (a, b, c) of either orientation, its corners excluded.
bool InTriangle(Vec2<double> const& p, Vec2<double> const& a, Vec2<double> const& b,
                Vec2<double> const& c) {
    if (p == a || p == b || p == c) return false;
    double const d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    bool const neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Common preparation: clean the list, rotate to a valid corner, project and make clockwise.
// Returns the remaining count, 0 when nothing can be clipped.
int PrepareRing(Vec3<double> const* pts, Vec2<double>* plane, int* idx, int n) {
    // idx is edited in place while n is a local copy, so callers must go on with the returned
    // count and pass a list they can spare.
    mergePolyPoints(pts, idx, n);
    std::vector<LegacyPointId> byIndex;
    int maxI = 0;
    for (int i = 0; i < n; ++i) maxI = std::max(maxI, idx[i]);
    // fixPolygonCracks compares handles, so each index gets a made-up one: 8 for index 0, 16 for
    // index 1. They are distinct, are not dereferenced and do not reach the host.
    for (int i = 0; i <= maxI; ++i)
        byIndex.push_back(reinterpret_cast<LegacyPointId>(std::uintptr_t(i + 1) * 8));
    fixPolygonCracks(byIndex.data(), idx, n);
    if (n < 3 || !fixDegeneratePoly(idx, pts, n)) return 0;
    Vec3<double> X, Y;
    firstCornerFrame(pts, idx, n, X, Y);
    // plane is indexed by point, not by place in the list, so its entries stay right when the list
    // is reversed or shortened. It needs room for the largest index in idx.
    for (int i = 0; i < n; ++i) plane[idx[i]] = {pts[idx[i]].Dot(X), pts[idx[i]].Dot(Y)};
    // The clippers read a positive cross product as a convex corner, which holds for a clockwise
    // ring: previous (1,0), tip (0,0), next (0,1) gives 1.
    if (!check_ORIENTAION_POLY_in2D(plane, idx, n)) revArrayInt(idx, n);
    return n;
}

void AddTriangle(st_MESH* out, int a, int b, int c) {
    int const t[3] = {a, b, c};
    addpolytomesh(out, t, 3, 1, 16);
}

// One step of the clipper at node s: 1 when the ring changed. The ring may be emptied.
int ClipAt(st_StackInt*& ring, st_StackInt* s, int& left, Vec2<double> const* plane, st_MESH* out,
           bool take) {
    // An answer of 1 means that s was deleted or the whole ring freed, so the caller must read
    // s->next beforehand and not touch s again.
    int const a = s->prev->value, c = s->next->value;
    if (left == 3) {
        // Three points left: the last triangle, when it turns the right way.
        if (Cross(plane[s->value], plane[a], plane[c]) > c_collinear &&
            !triangleIntersectWithRestPolygon(s, plane, left))
            AddTriangle(out, a, s->value, c);
        // The ring ends here whether or not a triangle came out, so a thin or wrongly turned
        // remainder cannot keep the loops running.
        freeStackInt(ring);
        ring = nullptr;
        left = 0;
        return 1;
    }
    double const k = Cross(plane[s->value], plane[a], plane[c]);
    if (k < -c_collinear) return 0;
    if (std::fabs(k) < c_collinear) {
        // Almost no area leaves two cases. Neighbours on opposite sides of the tip, as (-1,0) and
        // (1,0), have a dot product of -1: the point lies along an edge and stays. On the same
        // side, as (1,0) and (2,0), it is 2: a spike, dropped without a triangle.
        Vec2<double> const e1 = plane[a] - plane[s->value], e2 = plane[c] - plane[s->value];
        if (e1.Dot(e2) <= 0) return 0; // a straight corner stays
    } else {
        if (!take || triangleIntersectWithRestPolygon(s, plane, left)) return 0;
        AddTriangle(out, a, s->value, c);
    }
    if (ring == s) ring = s->next;
    deleteStackInt(s);
    --left;
    return 1;
}

} // namespace

int triangleIntersectWithRestPolygon(st_StackInt const* node, Vec2<double> const* plane, int n) {
    int const a = node->prev->value, b = node->value, c = node->next->value;
    st_StackInt const* s = node->next->next;
    for (int k = 0; k < n && s != node->prev; ++k, s = s->next) {
        int const v = s->value;
        // After merging, one index can sit at several nodes, so the ear's own ends may turn up
        // again.
        if (v == a || v == c) continue;
        if (v == b) {
            // The ring passes through the tip again: refuse when it leaves into the ear's angle.
            for (int q : {s->prev->value, s->next->value}) {
                // Both products are positive when q lies strictly between the directions to a and
                // c. With the tip at (0,0), a at (1,0), c at (0,1) and q at (1,1) both are 1 and
                // the ear is refused, as it would cover the ring's other pass.
                double const l = Cross(plane[b], plane[a], plane[q]);
                double const r = Cross(plane[b], plane[q], plane[c]);
                if (l > 0 && r > 0) return 1;
            }
            continue;
        }
        if (InTriangle(plane[v], plane[a], plane[b], plane[c])) return 1;
    }
    return 0;
}

int triplePolygon(Vec3<double> const* pts, Vec2<double>* plane, int* idx, int n, st_MESH* out) {
    int const before = out->count;
    n = PrepareRing(pts, plane, idx, n);
    if (n < 3) return 0;
    st_StackInt* ring = createStackInt(idx, n);
    int left = n, idle = 0;
    st_StackInt* s = ring;
    // idle counts steps in a row that changed nothing. More than a full circuit of them means that
    // no ear is left, and the rest of the ring gets no triangles.
    while (ring && left >= 3 && idle <= left) {
        // Read before the clip, which may delete s. Going on from the next node also spreads the
        // ears: a convex clockwise ring 0 1 2 3 started at 0 gives 3 0 1, then 3 1 2.
        st_StackInt* next = s->next;
        if (ClipAt(ring, s, left, plane, out, true)) {
            idle = 0;
            s = ring ? next : nullptr;
        } else {
            ++idle;
            s = next;
        }
    }
    freeStackInt(ring);
    return out->count - before;
}

int triplePolygonMaxEdg(Vec3<double> const* pts, Vec2<double>* plane, int* idx, int n,
                        st_MESH* out) {
    int const before = out->count;
    n = PrepareRing(pts, plane, idx, n);
    if (n < 3) return 0;
    st_StackInt* ring = createStackInt(idx, n);
    int left = n, idle = 0;
    // A circuit without change adds left to idle, so the search gives up after the third: with 5
    // points idle goes 5, 10, 15, and 15 exceeds 10.
    while (ring && left >= 3 && idle <= 2 * left) {
        // One circuit: drop straight spikes, remember the ear with the shortest diagonal.
        st_StackInt* best = nullptr;
        double bestLen = 0;
        st_StackInt* s = ring;
        int const circuit = left;
        bool changed = false;
        for (int k = 0; k < circuit && ring; ++k) {
            st_StackInt* next = s->next;
            if (left == 3) {
                changed = ClipAt(ring, s, left, plane, out, true) != 0;
                break;
            }
            int const a = s->prev->value, c = s->next->value;
            double const kx = Cross(plane[s->value], plane[a], plane[c]);
            if (std::fabs(kx) < c_collinear) {
                // With take false this call can drop a spike but cuts no ear before the circuit
                // has been compared.
                if (ClipAt(ring, s, left, plane, out, false)) {
                    changed = true;
                    best = nullptr; // the ring changed under the remembered ear
                    s = next;
                    continue;
                }
            } else if (kx > 0 && !triangleIntersectWithRestPolygon(s, plane, left)) {
                // The diagonal is measured in space, not in the plane, since the polygon may be
                // bent. Despite the method's name the shortest wins; on a tie, the later one.
                double const len = pts[a].Dist(pts[c]);
                if (!best || len <= bestLen) {
                    best = s;
                    bestLen = len;
                }
            }
            s = next;
        }
        // One ear goes per circuit, since a cut changes the neighbours that other diagonals were
        // measured between.
        if (ring && best && left > 3) {
            changed = ClipAt(ring, best, left, plane, out, true) != 0 || changed;
        }
        idle = changed ? 0 : idle + left;
    }
    freeStackInt(ring);
    return out->count - before;
}

// Grows an unused triangle by its neighbours for as long as the outline stays convex. The
// triangles must wind clockwise in the plane, as the clippers make them; entries with another
// point count are dropped when the mesh is rebuilt.
void makePolyConvex(Vec3<double> const* pts, Vec2<double> const* plane, st_MESH* tri) {
    int const nt = tri->count;
    std::vector<char> used(static_cast<std::size_t>(nt), 0);
    std::vector<std::vector<int>> result;
    auto convexAt = [&](std::vector<int> const& r, std::size_t i) {
        std::size_t const m = r.size();
        Vec2<double> const &u = plane[r[(i + m - 1) % m]], &v = plane[r[i]],
                           &w = plane[r[(i + 1) % m]];
        return (v - u).Cross(w - v) < c_convex;
    };
    for (int t = 0; t < nt; ++t) {
        if (used[std::size_t(t)] || tri->pntCount[t] != 3) continue;
        used[std::size_t(t)] = 1;
        std::vector<int> r(tri->pol[t], tri->pol[t] + 3);
        bool grew = true;
        while (grew) {
            grew = false;
            for (std::size_t i = 0; i < r.size() && !grew; ++i) {
                int const p = r[i], q = r[(i + 1) % r.size()];
                for (int u = 0; u < nt && !grew; ++u) {
                    if (used[std::size_t(u)] || tri->pntCount[u] != 3) continue;
                    int const* T = tri->pol[u];
                    for (int e = 0; e < 3; ++e) {
                        // Two triangles of one winding run along their shared edge in opposite
                        // directions, so p to q in r is q to p in T.
                        if (T[e] != q || T[(e + 1) % 3] != p) continue;
                        std::vector<int> cand = r;
                        // The third point goes between p and q. With r = 0 1 2 and T = 2 1 3, the
                        // edge 1 2 gives 0 1 3 2. The corners at 1 and 2 are the ones whose
                        // neighbours changed, so testing those two is enough.
                        cand.insert(cand.begin() + std::ptrdiff_t(i) + 1, T[(e + 2) % 3]);
                        std::size_t const ip = i, iq = (i + 2) % cand.size();
                        if (convexAt(cand, ip) && convexAt(cand, iq)) {
                            r = std::move(cand);
                            used[std::size_t(u)] = 1;
                            grew = true;
                        }
                        break;
                    }
                }
            }
        }
        int n = int(r.size());
        // A merged outline may start at a straight corner, which has no normal, so it is rotated
        // first.
        fixDegeneratePoly(r.data(), pts, n);
        result.push_back(std::move(r));
    }
    clearmesh(tri);
    for (auto const& r : result) addpolytomesh(tri, r.data(), int(r.size()), 1, 16);
}

int splitPoly(Vec2<double> const* plane, int const* idx, int n, st_MESH* parts) {
    if (n < 4) return 0;
    Vec2<double> const p0 = plane[idx[0]];
    bool const cw = check_ORIENTAION_POLY_in2D(plane, idx, n) != 0;
    auto dirAngle = [&](Vec2<double> const& d) { return std::atan2(d.y, d.x); };
    // Anticlockwise angle from the edge to point 1 (clockwise: from the edge to point n-1).
    Vec2<double> const from = plane[idx[cw ? n - 1 : 1]] - p0, to = plane[idx[cw ? 1 : n - 1]] - p0;
    auto ccwFrom = [&](Vec2<double> const& d) {
        double a = dirAngle(d) - dirAngle(from);
        while (a < 0) a += 2 * std::numbers::pi;
        return a;
    };
    double const corner = ccwFrom(to);
    std::vector<std::pair<double, int>> cand;
    // Points 1 and n-1 already share an edge with point 0; leaving them out gives both parts at
    // least 3 points.
    for (int j = 2; j <= n - 2; ++j) {
        double const d = plane[idx[j]].Dist(p0);
        // Short cuts that halve the ring come first. With n = 8 a cut of length 4 to point 4
        // weighs 1 and one of length 3 to point 2 weighs 1.5, so the longer one is tried first.
        cand.push_back({d / double(j < n - j ? j : n - j), j});
    }
    std::stable_sort(cand.begin(), cand.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    for (auto const& [w, j] : cand) {
        double const a = ccwFrom(plane[idx[j]] - p0);
        // The cut must leave strictly inside the corner; at either limit it would run along an
        // edge.
        if (!(a > 0 && a < corner)) continue;
        if (isConectionEdgePoly2D(p0, plane[idx[j]], plane, idx, n)) continue;
        // Both parts hold both ends of the cut and keep the winding: n = 6 with j = 3 gives 0 1 2
        // 3 and 3 4 5 0.
        addpolytomesh(parts, idx, j + 1, 0, 16);
        std::vector<int> rest(idx + j, idx + n);
        rest.push_back(idx[0]);
        addpolytomesh(parts, rest.data(), int(rest.size()), 0, 16);
        return 1;
    }
    return 0;
}

namespace {

// Splits a list once, trying each rotation; false when no rotation can be cut.
bool SplitRotating(Vec2<double> const* plane, std::vector<int> list, st_MESH* parts) {
    // list is a copy, so the rotations do not reach the caller. splitPoly adds to parts on success
    // alone, so failed tries leave nothing behind.
    for (std::size_t r = 0; r < list.size(); ++r) {
        if (splitPoly(plane, list.data(), int(list.size()), parts)) return true;
        shiftArrayInt(list.data(), int(list.size()), 1);
    }
    return false;
}

} // namespace

int addFace1024(LegacyPointId const* ids, Vec3<double> const* pts, Vec2<double>* plane,
                int const* idx, int n, Vec3<double> const& normal, char const* surface) {
    if (n < 3) return 0;
    Vec3<double> X, Y;
    firstCornerFrame(pts, idx, n, X, Y);
    for (int i = 0; i < n; ++i) plane[idx[i]] = {pts[idx[i]].Dot(X), pts[idx[i]].Dot(Y)};
    std::vector<std::vector<int>> work{std::vector<int>(idx, idx + n)}, done;
    bool first = true;
    while (!work.empty()) {
        std::vector<int> cur = std::move(work.back());
        work.pop_back();
        st_MESH* parts = allocmesh(2);
        // The first list is cut once whatever its size, later ones when they exceed 1024 points.
        // Cutting 3000 points gives two parts with 3002 together, each shorter than the list, so
        // the loop ends. A list that no rotation can cut is written whole.
        if ((first || cur.size() > std::size_t(c_maxPart)) && SplitRotating(plane, cur, parts)) {
            for (int k = 0; k < parts->count; ++k)
                work.emplace_back(parts->pol[k], parts->pol[k] + parts->pntCount[k]);
        } else {
            done.push_back(std::move(cur));
        }
        first = false;
        freemesh(parts);
    }
    int written = 0;
    for (auto& d : done) {
        int const m = int(d.size());
        fixDegeneratePoly(d.data(), pts, m);
        alignPolyToNormal(pts, d.data(), m, normal);
        if (addFace(ids, d.data(), surface, m)) ++written;
    }
    return written;
}

// ---- Passes
// --------------------------------------------------------------------------------------

void remPoly(int i) {
    // elements is left as it was, so the passes can keep walking the snapshot by index while the
    // host's mesh changes. The host's answers are ignored.
    editm->RemovePolygon(elements.polID[i]);
    for (int k = 0; k < elements.polPntCount[i]; ++k) editm->RemovePoint(elements.polPntID[i][k]);
}

int checkRepeatedPntInPolygon(LegacyPointId const* ids, int const* idx, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (ids[idx[i]] == ids[idx[j]]) return 1;
    return 0;
}

int mergePolyPointspntID(LegacyPointId const* ids, Vec3<double> const* pts, int* idx, int n) {
    int merged = 0;
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n; ++k) {
            // Entries that already share a handle do not count. A result of 1 means that two
            // different points came together; 0 lets the caller leave the polygon alone.
            if (ids[idx[j]] == ids[idx[k]]) continue;
            Vec3<double> const d = pts[idx[j]] - pts[idx[k]];
            if (std::fabs(d.x) < 1e-10 && std::fabs(d.y) < 1e-10 && std::fabs(d.z) < 1e-10) {
                idx[k] = idx[j];
                merged = 1;
            }
        }
    return merged;
}

namespace {

using SnapshotIndex = std::unordered_map<LegacyPointId, int>;

SnapshotIndex BuildSnapshotIndex() {
    SnapshotIndex index;
    index.reserve(std::size_t(elements.pntCount));
    for (int k = 0; k < elements.pntCount; ++k) index.emplace(elements.pntID[k], k);
    return index;
}

// Positions come from the snapshot: a pass that already rewrote a neighbour has asked the host to
// remove the points they share, and the host describes no removed point.
std::vector<Vec3<double>> SnapshotPositions(LegacyPointId const* ids, int n,
                                            SnapshotIndex const& index) {
    std::vector<Vec3<double>> pos(static_cast<std::size_t>(n), Vec3<double>{0, 0, 0});
    for (int k = 0; k < n; ++k) {
        auto const it = index.find(ids[k]);
        if (it != index.end()) {
            pos[std::size_t(k)] = elements.pntPos[it->second];
        } else if (LegacyPointInfo q; editm->DescribePoint(ids[k], q)) {
            pos[std::size_t(k)] = {q.position[0], q.position[1], q.position[2]};
        }
    }
    return pos;
}

// One snapshot polygon's ids and positions, indexed 0 to n-1.
struct PolyCopy {
    std::vector<LegacyPointId> ids;
    std::vector<Vec3<double>> pts;
    std::vector<Vec2<double>> plane;
    std::vector<int> idx;
    LegacyPolygonInfo info;
    bool hasInfo = false;
    Vec3<double> normal{0, 0, 0};
    bool hasNormal = false;

    // The host is questioned here, so the copy must be made before remPoly: a polygon that is gone
    // has no record.
    PolyCopy(int p, SnapshotIndex const& index) {
        int const n = elements.polPntCount[p];
        ids.assign(elements.polPntID[p], elements.polPntID[p] + n);
        pts = SnapshotPositions(ids.data(), n, index);
        plane.assign(static_cast<std::size_t>(n), Vec2<double>{0, 0});
        idx.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) idx[std::size_t(i)] = i;
        hasInfo = editm->DescribePolygon(elements.polID[p], info);
        double nv[3];
        hasNormal = editm->PolygonNormal(elements.polID[p], nv);
        if (hasNormal) normal = {nv[0], nv[1], nv[2]};
    }
    char const* Surface() const { return hasInfo ? info.surfaceName : nullptr; }
    void Write(int const* list, int n) {
        std::vector<int> l(list, list + n);
        // Works on a copy because aligning rotates and may reverse the list. Without a host normal
        // the given order is written.
        if (hasNormal) alignPolyToNormal(pts.data(), l.data(), n, normal);
        addFace(ids.data(), l.data(), Surface(), n);
    }
};

int RemoveSmall(int count) {
    int changed = 0;
    for (int p = 0; p < elements.polCount; ++p) {
        if (elements.polPntCount[p] != count) continue;
        if (count == 0)
            editm->RemovePolygon(elements.polID[p]);
        else
            remPoly(p);
        ++changed;
    }
    return changed;
}

} // namespace

int rem0PntPolygons() {
    return RemoveSmall(0);
}
int rem1PntPolygons() {
    return RemoveSmall(1);
}
int rem2PntPolygons() {
    return RemoveSmall(2);
}

int mergePolygonsPoints() {
    SnapshotIndex const index = BuildSnapshotIndex();
    int changed = 0;
    for (int p = 0; p < elements.polCount; ++p) {
        if (elements.polPntCount[p] < 3) continue;
        PolyCopy c(p, index);
        int n = int(c.idx.size());
        if (!mergePolyPointspntID(c.ids.data(), c.pts.data(), c.idx.data(), n)) continue;
        remPoly(p);
        ++changed;
        // Merged neighbours now repeat one handle. When 2 or fewer points remain n becomes 0, and
        // the polygon is removed without a replacement.
        fixPolygonCracks(c.ids.data(), c.idx.data(), n);
        if (n > 2) c.Write(c.idx.data(), n);
    }
    return changed;
}

int fixPolygonsCracks() {
    SnapshotIndex const index = BuildSnapshotIndex();
    int changed = 0;
    for (int p = 0; p < elements.polCount; ++p) {
        if (elements.polPntCount[p] <= 3) continue;
        PolyCopy c(p, index);
        int n = int(c.idx.size());
        if (!fixPolygonCracks(c.ids.data(), c.idx.data(), n)) continue;
        remPoly(p);
        ++changed;
        if (n >= 3) c.Write(c.idx.data(), n);
    }
    return changed;
}

int fixDegeneratePolygons() {
    SnapshotIndex const index = BuildSnapshotIndex();
    int changed = 0;
    for (int p = 0; p < elements.polCount; ++p) {
        if (elements.polPntCount[p] < 3) continue;
        PolyCopy c(p, index);
        // Polygons with a host normal are left alone. The others come back rotated to a usable
        // first corner, not aligned, as there is no normal to align to; points on one line are
        // removed and not rewritten.
        if (c.hasNormal) continue;
        remPoly(p);
        ++changed;
        int const n = int(c.idx.size());
        if (fixDegeneratePoly(c.idx.data(), c.pts.data(), n))
            addFace(c.ids.data(), c.idx.data(), c.Surface(), n);
    }
    return changed;
}

int addFaceFix(LegacyPointId const* ids, int const* idx, Vec3<double> const* pts,
               LegacyPolygonInfo const* info, int n, Vec3<double> const& normal) {
    if (n < 3) return 0;
    // Plain malloc'd copies: the crossing search grows them with realloc as it adds points.
    auto* pos3d = static_cast<Vec3<double>*>(std::malloc(sizeof(Vec3<double>) * std::size_t(n)));
    auto* pid = static_cast<LegacyPointId*>(std::malloc(sizeof(LegacyPointId) * std::size_t(n)));
    // The plane is taken at the first corner: a straight one would flatten the polygon onto a
    // line, where no crossing can be seen, so the copy starts at a corner that has a normal.
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) order[std::size_t(k)] = idx ? idx[k] : k;
    fixDegeneratePoly(order.data(), pts, n);
    for (int k = 0; k < n; ++k) {
        pos3d[k] = pts[order[std::size_t(k)]];
        pid[k] = ids[order[std::size_t(k)]];
    }
    Vec3<double>* pos2d = createArrayPos2D(pos3d, n);
    // Positions that are not finite give no plane: a search there would make points at NaN.
    bool planeOk = true;
    for (int k = 0; k < n; ++k)
        planeOk = planeOk && std::isfinite(pos2d[k].x) && std::isfinite(pos2d[k].y);
    int count = n;
    // The points found on each edge of the original list, with their squared plane distance
    // from the edge's start, so that several on one edge go in along it.
    std::vector<std::vector<std::pair<double, int>>> onEdge(static_cast<std::size_t>(n));
    auto insert = [&](int edge, int start, int r) {
        auto& list = onEdge[std::size_t(edge)];
        for (auto const& e : list)
            if (e.second == r) return; // met again by another edge through the same point
        // The lambda captures pos2d by reference because the search may move the array when it
        // adds a point; a copied pointer would then be stale.
        Vec3<double> const d = pos2d[r] - pos2d[start];
        list.push_back({d.x * d.x + d.y * d.y, r});
    };
    for (int i = 0; planeOk && i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            int const a[2] = {i, (i + 1) % n};
            int const b[2] = {j, (j + 1) % n};
            int const r = intersectEdgesPnt2D3D(pos2d, pos3d, pid, count, a, b);
            if (r < 0) continue;
            // An end of one edge may lie in the middle of the other, and then goes into that other
            // edge alone. Neighbouring edges that meet at their shared corner add nothing.
            if (r != a[0] && r != a[1]) insert(i, a[0], r);
            if (r != b[0] && r != b[1]) insert(j, b[0], r);
        }
    std::vector<int> list;
    int inserted = 0;
    for (int i = 0; i < n; ++i) {
        list.push_back(i);
        auto& on = onEdge[std::size_t(i)];
        std::sort(on.begin(), on.end());
        // In the bow tie (0,0), (2,2), (2,0), (0,2), edges 0-1 and 2-3 meet at (1,1), new point 4,
        // and the list becomes 0 4 1 2 4 3. The repeated entry is where the ring can be split.
        for (auto const& e : on) list.push_back(e.second);
        inserted += int(on.size());
    }
    int const result =
        addFaceNonIntersectFix(pid, list.data(), pos3d, info, int(list.size()), count, -1, normal);
    std::free(pos2d);
    std::free(pos3d);
    std::free(pid);
    return (inserted > 0 ? 1 : 0) + result;
}

namespace {

int RefreshFaceFix(int i, SnapshotIndex const& index) {
    int const n = elements.polPntCount[i];
    // Fewer than 3 points cannot be written again: removing them here would only lose them.
    if (n < 3) return 0;
    LegacyPointId const* ids = elements.polPntID[i];
    LegacyPolygonInfo info;
    bool const hasInfo = editm->DescribePolygon(elements.polID[i], info);
    std::vector<Vec3<double>> const pos = SnapshotPositions(ids, n, index);
    Vec3<double> normal{0, 0, 0};
    // normal stays zero when the first corner is straight, and alignPolyToNormal then leaves the
    // winding as it is.
    checkPolygonNormal(pos[std::size_t(n - 1)], pos[0], pos[1], normal);
    // The new faces use the old polygon's points, so they are written before remPoly asks the host
    // to remove those.
    int const r = addFaceFix(ids, nullptr, pos.data(), hasInfo ? &info : nullptr, n, normal);
    remPoly(i);
    return r;
}

} // namespace

int refreshFaceFix(int i) {
    return RefreshFaceFix(i, BuildSnapshotIndex());
}

int fixPolygonsSelfIntersect() {
    SnapshotIndex const index = BuildSnapshotIndex();
    int changed = 0;
    // Polygons of 3 or more points are rewritten, crossing or not; the result counts those that
    // gained points or were split.
    for (int p = 0; p < elements.polCount; ++p)
        if (RefreshFaceFix(p, index) > 0) ++changed;
    return changed;
}

int tripleNonplanar(double) {
    SnapshotIndex const index = BuildSnapshotIndex();
    int changed = 0;
    for (int p = 0; p < elements.polCount; ++p) {
        if (elements.polPntCount[p] <= 3) continue;
        PolyCopy c(p, index);
        int const n = int(c.idx.size());
        if (isplanar(c.pts.data(), c.idx.data(), n, c_nonplanar)) continue;
        st_MESH* tri = allocmesh(n);
        std::vector<int> list = c.idx;
        // The polygon is removed once there are triangles to replace it; with none it stays.
        // Triangle indices refer to the copy, so c.ids turns them back into handles.
        if (triplePolygon(c.pts.data(), c.plane.data(), list.data(), n, tri) > 0) {
            remPoly(p);
            ++changed;
            for (int k = 0; k < tri->count; ++k) addFace(c.ids.data(), tri->pol[k], c.Surface(), 3);
        }
        freemesh(tri);
    }
    return changed;
}

int makeConvex() {
    SnapshotIndex const index = BuildSnapshotIndex();
    int changed = 0;
    for (int p = 0; p < elements.polCount; ++p) {
        if (elements.polPntCount[p] <= 3) continue;
        PolyCopy c(p, index);
        int const n = int(c.idx.size());
        st_MESH* tri = allocmesh(n);
        std::vector<int> list = c.idx;
        // Unlike in tripleNonplanar, a polygon that yields no triangle is removed and not
        // replaced.
        if (triplePolygonMaxEdg(c.pts.data(), c.plane.data(), list.data(), n, tri) == 0) {
            remPoly(p);
            ++changed;
            freemesh(tri);
            continue;
        }
        makePolyConvex(c.pts.data(), c.plane.data(), tri);
        // One part with all n points means that the polygon was convex already, and it stays
        // untouched: a hexagon whose 4 triangles merge back to 6 points, for example. An L of 6
        // points comes out as two or more parts and is rewritten.
        if (tri->count > 1 || (tri->count == 1 && tri->pntCount[0] < n)) {
            remPoly(p);
            ++changed;
            for (int k = 0; k < tri->count; ++k) c.Write(tri->pol[k], tri->pntCount[k]);
        }
        freemesh(tri);
    }
    return changed;
}
