#include "mesh/legacy/CapHole.h"

#include "base/LegacyGeometry2D.h"
#include "mesh/legacy/HoleLoops.h"
#include "mesh/legacy/LegacyElements.h"
#include "mesh/legacy/LegacyPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double c_quarterPi = std::numbers::pi / 4; // ring edges bent further are no obstacle
constexpr double c_planeTol = 0.1;                   // of the diagonal: edges this near the plane
constexpr double c_zeroAngle = 1e-9;                 // a diagonal in line with an edge

struct st_TRIANGLE {
    int ringPos;
    int prev, pnt, next; // indexes into the new point list
    double inAngle, outAngle, quality;
    Vec3<double> inN, outN, triN;
    unsigned normalValid, withinMax;
    int joinsPrev, joinsNext; // 1, 0, or -1 undetermined (counts as joining)
    int interval;
    unsigned clear;
    int nextC, prevC; // ring links (indexes into the corner pool)
    bool alive;
};

struct st_faceT {
    int prev, pnt, next;
    double quality;
};

struct Ring {
    std::vector<st_TRIANGLE> c;
    int first = -1; // any live corner
    int left = 0;   // live corners
};

// Everything one loop's search shares.
struct Loop {
    st_CAPHOLEOPT const* opt;
    Vec3<double> const* pos; // new point positions
    std::vector<int> pts;    // loop points
    int m;
};

bool Joins(int v) {
    return v != 0;
}

void SetAngles(Loop const& L, Ring const& r, st_TRIANGLE& t) {
    t.inAngle = t.triN.Angle(t.inN);
    t.outAngle = t.triN.Angle(t.outN);
    if (t.inAngle < 0) t.inAngle = 0; // a zero edge normal: no neighbour to fold against
    if (t.outAngle < 0) t.outAngle = 0;
    t.withinMax = t.inAngle < L.opt->maxAngle && t.outAngle < L.opt->maxAngle;
    double in = t.inAngle, out = t.outAngle;
    if (L.opt->preferredAngle == 1) {
        // Only edges that are still edges of the hole count against the preferred angle.
        st_TRIANGLE const& p = r.c[std::size_t(t.prevC)];
        st_TRIANGLE const& n = r.c[std::size_t(t.nextC)];
        if ((p.ringPos + 1) % L.m == t.ringPos) in = std::fabs(in - L.opt->maxAngle);
        if ((t.ringPos + 1) % L.m == n.ringPos) out = std::fabs(out - L.opt->maxAngle);
    }
    t.quality = std::min(in, out);
}

void SetTriangleNormal(Loop const& L, st_TRIANGLE& t) {
    Vec3<double> n{0, 0, 0};
    t.normalValid =
        checkPolygonNormal(L.pos[t.prev], L.pos[t.pnt], L.pos[t.next], n).first ? 1u : 0u;
    t.triN = n;
}

// Normal of the triangle (a, b, c) in this winding; false without one.
bool TriNormal(Loop const& L, int a, int b, int c, Vec3<double>& n) {
    return checkPolygonNormal(L.pos[a], L.pos[b], L.pos[c], n).first != 0;
}

// Whether the triangle left after clipping this corner and its next one stays within the
// maximum angle of the polygons on both its sides.
void setpodm2(Loop const& L, Ring& r, int k) {
    st_TRIANGLE& t = r.c[std::size_t(k)];
    st_TRIANGLE const& nx = r.c[std::size_t(t.nextC)];
    st_TRIANGLE const& pv = r.c[std::size_t(t.prevC)];
    Vec3<double> n;
    if (!t.normalValid) {
        t.joinsPrev = -1;
    } else if (!pv.normalValid || !TriNormal(L, pv.prev, t.prev, t.next, n)) {
        t.joinsPrev = -1;
    } else {
        t.joinsPrev =
            (n.Angle(pv.inN) < L.opt->maxAngle && n.Angle(t.triN) < L.opt->maxAngle) ? 1 : 0;
    }
    if (!t.normalValid || !nx.normalValid || !TriNormal(L, t.prev, t.next, nx.next, n)) {
        t.joinsNext = -1;
    } else {
        t.joinsNext =
            (n.Angle(t.triN) < L.opt->maxAngle && n.Angle(nx.outN) < L.opt->maxAngle) ? 1 : 0;
    }
}

// The diagonal of corner t against the given edges, in the plane of its triangle.
template <class EdgeFn>
bool DiagonalClear(Loop const& L, st_TRIANGLE const& t, int edgeCount, EdgeFn edge, bool closed) {
    Vec3<double> const& P = L.pos[t.prev];
    Vec3<double> const& N = L.pos[t.next];
    double const tol = c_planeTol * P.Dist(N);
    Vec3<double> const k = t.triN;
    Vec3<double> const X = (N - P).Unit();
    Vec3<double> const Y = k.Cross(X).Unit();
    Vec3<double> const& O = L.pos[t.pnt];
    auto flat = [&](Vec3<double> const& q) { return Vec2<double>{(q - O).Dot(X), (q - O).Dot(Y)}; };
    auto offPlane = [&](Vec3<double> const& q) { return std::fabs((q - O).Dot(k)); };
    Vec2<double> const d0 = flat(P), d1 = flat(N);
    for (int e = 0; e < edgeCount; ++e) {
        int a = 0, b = 0;
        Vec3<double> en;
        if (!edge(e, a, b, en)) continue;
        if (offPlane(L.pos[a]) > tol || offPlane(L.pos[b]) > tol) continue;
        double const ang = en.Angle(k);
        if (ang < 0 || ang > c_quarterPi) continue;
        bool const hit = closed ? intersectClosedEdges(d0, d1, flat(L.pos[a]), flat(L.pos[b]))
                                : intersectOpenEdges(d0, d1, flat(L.pos[a]), flat(L.pos[b]));
        if (hit) return false;
    }
    return true;
}

bool intersectT(Loop const& L, Ring const& r, int k) {
    st_TRIANGLE const& t = r.c[std::size_t(k)];
    if (r.left <= 3 || !t.normalValid) return true;
    std::vector<int> ring;
    for (int s = t.nextC; s != k; s = r.c[std::size_t(s)].nextC) ring.push_back(s);
    return DiagonalClear(
        L, t, int(ring.size()),
        [&](int e, int& a, int& b, Vec3<double>& en) {
            st_TRIANGLE const& u = r.c[std::size_t(ring[std::size_t(e)])];
            a = u.pnt;
            b = u.next;
            en = u.outN;
            return a != t.pnt && b != t.pnt;
        },
        false);
}

bool intersectTtoFirst(Loop const& L, std::vector<Vec3<double>> const& edgeNormals,
                       st_TRIANGLE const& t) {
    if (!t.normalValid) return true;
    return DiagonalClear(
        L, t, L.m,
        [&](int e, int& a, int& b, Vec3<double>& en) {
            a = L.pts[std::size_t(e)];
            b = L.pts[std::size_t((e + 1) % L.m)];
            en = edgeNormals[std::size_t(e)];
            return a != t.prev && a != t.next && b != t.prev && b != t.next;
        },
        true);
}

void RefreshClear(Loop const& L, std::vector<Vec3<double>> const& en, Ring& r, int k) {
    st_TRIANGLE& t = r.c[std::size_t(k)];
    t.clear = intersectT(L, r, k) ? 1u : 0u;
    if (t.clear && r.left > 3) t.clear = intersectTtoFirst(L, en, t) ? 1u : 0u;
}

// Refuses a clip that would leave the new diagonal in line with an edge at either neighbour.
bool checkpodm3(Loop const& L, Ring const& r, int k) {
    if (r.left <= 3) return true;
    st_TRIANGLE const& t = r.c[std::size_t(k)];
    st_TRIANGLE const& p = r.c[std::size_t(t.prevC)];
    st_TRIANGLE const& n = r.c[std::size_t(t.nextC)];
    double const a1 = (L.pos[p.prev] - L.pos[p.pnt]).Angle(L.pos[n.pnt] - L.pos[p.pnt]);
    double const a2 = (L.pos[p.pnt] - L.pos[n.pnt]).Angle(L.pos[n.next] - L.pos[n.pnt]);
    return a1 > c_zeroAngle && a2 > c_zeroAngle;
}

Ring allocT(Loop const& L, std::vector<Vec3<double>> const& en) {
    Ring r;
    int const m = L.m;
    r.c.resize(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) {
        st_TRIANGLE& t = r.c[std::size_t(j)];
        t = {};
        t.ringPos = j;
        t.prev = L.pts[std::size_t((j + m - 1) % m)];
        t.pnt = L.pts[std::size_t(j)];
        t.next = L.pts[std::size_t((j + 1) % m)];
        t.inN = en[std::size_t((j + m - 1) % m)];
        t.outN = en[std::size_t(j)];
        t.prevC = (j + m - 1) % m;
        t.nextC = (j + 1) % m;
        t.alive = true;
        SetTriangleNormal(L, t);
    }
    r.first = 0;
    r.left = m;
    for (int j = 0; j < m; ++j) SetAngles(L, r, r.c[std::size_t(j)]);
    for (int j = 0; j < m; ++j) setpodm2(L, r, j);
    for (int j = 0; j < m; ++j) RefreshClear(L, en, r, j);
    return r;
}

// Numbers the intervals of smoothly joining corners; returns their count.
int setIntervalsInChainT(Ring& r) {
    int const m = int(r.c.size());
    int interval = 0;
    for (int j = 0; j < m; ++j) {
        st_TRIANGLE& t = r.c[std::size_t(j)];
        if (j > 0 && (!Joins(r.c[std::size_t(j - 1)].joinsNext) || !Joins(t.joinsPrev))) ++interval;
        t.interval = interval;
    }
    int count = interval + 1;
    // The run that ends the ring joins over to the first corner: it belongs to interval 0.
    if (count > 1 && Joins(r.c[std::size_t(m - 1)].joinsNext) && Joins(r.c[0].joinsPrev)) {
        for (int j = m - 1; j >= 0 && r.c[std::size_t(j)].interval == interval; --j)
            r.c[std::size_t(j)].interval = 0;
        --count;
    }
    return count;
}

int IntervalSize(Ring const& r, int i) {
    if (r.left == 0) return 0;
    int n = 0, k = r.first;
    for (int s = 0; s < r.left; ++s, k = r.c[std::size_t(k)].nextC)
        n += r.c[std::size_t(k)].interval == i;
    return n;
}

// First and last live corner of interval i along the ring (-1 when it has none). An
// interval's corners are always one run of the ring: clips remove corners and growth takes only
// the corners next to the run.
void IntervalEnds(Ring const& r, int i, int& first, int& last) {
    first = last = -1;
    if (r.left == 0) return;
    int k = r.first;
    int s = 0;
    while (s < r.left && r.c[std::size_t(k)].interval == i) {
        k = r.c[std::size_t(k)].nextC;
        ++s;
    }
    if (s == r.left) {
        // The whole ring is this interval.
        first = r.first;
        last = r.c[std::size_t(r.first)].prevC;
        return;
    }
    for (s = 0; s < r.left && r.c[std::size_t(k)].interval != i; ++s) k = r.c[std::size_t(k)].nextC;
    if (r.c[std::size_t(k)].interval != i) return;
    first = last = k;
    while (r.c[std::size_t(r.c[std::size_t(last)].nextC)].interval == i)
        last = r.c[std::size_t(last)].nextC;
}

struct Search {
    Loop const& L;
    std::vector<Vec3<double>> const& en;
    std::vector<st_faceT> faces;
    int rightEnd = -1, leftEnd = -1;
};

void RecordFace(Search& s, st_TRIANGLE const& t) {
    s.faces.push_back({t.prev, t.pnt, t.next, t.quality});
}

void Unlink(Ring& r, int k) {
    st_TRIANGLE& t = r.c[std::size_t(k)];
    r.c[std::size_t(t.prevC)].nextC = t.nextC;
    r.c[std::size_t(t.nextC)].prevC = t.prevC;
    t.alive = false;
    if (r.first == k) r.first = t.nextC;
    --r.left;
}

// Moves joinable corners of the neighbouring intervals into interval i; returns the end bits of
// the end intervals it used up.
int GrowInterval(Search& s, Ring& r, int i) {
    int bits = 0;
    auto take = [&](int k) {
        int const from = r.c[std::size_t(k)].interval;
        r.c[std::size_t(k)].interval = i;
        if (IntervalSize(r, from) == 0) {
            if (from == s.rightEnd) bits |= 1;
            if (from == s.leftEnd) bits |= 2;
        }
    };
    for (int guard = 0; guard < r.left; ++guard) {
        int first = -1, last = -1;
        IntervalEnds(r, i, first, last);
        if (first < 0) break;
        bool grew = false;
        int const after = r.c[std::size_t(last)].nextC;
        st_TRIANGLE const& a = r.c[std::size_t(after)];
        if (a.interval != i && (Joins(a.joinsPrev) || Joins(a.joinsNext)) && a.withinMax) {
            take(after);
            grew = true;
        }
        int const before = r.c[std::size_t(first)].prevC;
        st_TRIANGLE const& b = r.c[std::size_t(before)];
        if (b.interval != i && (Joins(b.joinsNext) || Joins(b.joinsPrev)) && b.withinMax) {
            take(before);
            grew = true;
        }
        if (!grew) break;
    }
    return bits;
}

// Clips corners of interval i while more than 3 corners remain. 1: the ring is finished;
// otherwise the end bits (bit 0 right, bit 1 left end used up), 0 when it got stuck.
int CapI(Search& s, Ring& r, int i) {
    Loop const& L = s.L;
    int bits = 0;
    while (r.left > 3) {
        int best = -1;
        int first = -1, last = -1;
        IntervalEnds(r, i, first, last);
        if (first >= 0) {
            int k = first;
            for (int n = 0; n < r.left; ++n, k = r.c[std::size_t(k)].nextC) {
                st_TRIANGLE const& t = r.c[std::size_t(k)];
                if (t.interval != i) continue;
                if (!t.normalValid || !t.withinMax || !t.clear || !checkpodm3(L, r, k)) continue;
                if (best < 0 || t.quality < r.c[std::size_t(best)].quality) best = k;
            }
        }
        if (best < 0) return bits;
        bool const wasEnd = best == first || best == last;
        st_TRIANGLE const t = r.c[std::size_t(best)];
        RecordFace(s, t);
        Unlink(r, best);
        st_TRIANGLE& p = r.c[std::size_t(t.prevC)];
        st_TRIANGLE& n = r.c[std::size_t(t.nextC)];
        p.next = n.pnt;
        n.prev = p.pnt;
        SetTriangleNormal(L, p);
        SetTriangleNormal(L, n);
        p.outN = t.triN;
        n.inN = t.triN;
        SetAngles(L, r, p);
        SetAngles(L, r, n);
        RefreshClear(L, s.en, r, t.prevC);
        RefreshClear(L, s.en, r, t.nextC);
        setpodm2(L, r, p.prevC);
        setpodm2(L, r, t.prevC);
        setpodm2(L, r, t.nextC);
        setpodm2(L, r, n.nextC);
        if (wasEnd) bits |= GrowInterval(s, r, i);
    }
    // Three corners left: the last triangle, when it stays within the maximum angle.
    int first = -1, last = -1;
    IntervalEnds(r, i, first, last);
    st_TRIANGLE const& t = r.c[std::size_t(first >= 0 ? first : r.first)];
    if (r.left == 3 && t.withinMax) {
        RecordFace(s, t);
        r.left = 0;
        return 1;
    }
    return 0;
}

double sumFACETaray(std::vector<st_faceT> const& f) {
    double sum = 0;
    for (std::size_t k = 0; k + 3 < f.size(); ++k) sum += f[k].quality;
    return sum;
}

struct Best {
    std::vector<st_faceT> faces;
    double score = std::numeric_limits<double>::max();
    bool any = false;
};

void solvebestFACET(Best& b, std::vector<st_faceT> const& f) {
    if (b.any && f.size() < b.faces.size()) return;
    double const score = sumFACETaray(f);
    if (!b.any || f.size() > b.faces.size() || score < b.score) {
        b.faces = f;
        b.score = score;
        b.any = true;
    }
}

int NearestNonEmpty(Ring const& r, int from, int count, int dir) {
    for (int d = 1; d < count; ++d) {
        int const j = ((from + dir * d) % count + count) % count;
        if (IntervalSize(r, j) > 0) return j;
    }
    return -1;
}

// The interval of the corner after the right end's last corner (dir 1), or before the left
// end's first corner (dir -1).
int NextInterval(Ring const& r, int end, int dir) {
    int first = -1, last = -1;
    IntervalEnds(r, end, first, last);
    if (first < 0) return -1;
    return dir > 0 ? r.c[std::size_t(r.c[std::size_t(last)].nextC)].interval
                   : r.c[std::size_t(r.c[std::size_t(first)].prevC)].interval;
}

int g_direction = 1; // alternates across starts and loops of one capHole call

// The search over all start intervals of one loop; false when the time ran out.
bool SearchLoop(Loop const& L, std::vector<Vec3<double>> const& en, std::clock_t start,
                Best& best) {
    Ring const initial = [&] {
        Ring r = allocT(L, en);
        return r;
    }();
    Ring base = initial;
    int const count = setIntervalsInChainT(base);
    for (int i = 0; i < count; ++i) {
        Search s{L, en, {}, -1, -1};
        Ring r = base;
        if (IntervalSize(r, i) == 0) continue;
        s.rightEnd = NearestNonEmpty(r, i, count, 1);
        s.leftEnd = NearestNonEmpty(r, i, count, -1);
        int const before = r.left;
        int res = CapI(s, r, i);
        if (r.left == 0) {
            solvebestFACET(best, s.faces);
            continue;
        }
        if (r.left == before) continue;
        // Extension over the neighbouring intervals, alternating sides, with roll-back.
        int withCorners = 0;
        for (int j = 0; j < count; ++j) withCorners += IntervalSize(r, j) > 0;
        if (withCorners >= 2) {
            Ring const saved = r;
            std::vector<st_faceT> const savedFaces = s.faces;
            int last = i;
            s.rightEnd = IntervalSize(r, last) ? NextInterval(r, last, 1)
                                               : NearestNonEmpty(r, last, count, 1);
            s.leftEnd = IntervalSize(r, last) ? NextInterval(r, last, -1)
                                              : NearestNonEmpty(r, last, count, -1);
            for (int step = 0; step < count && s.rightEnd >= 0 && s.leftEnd >= 0; ++step) {
                int const dir = g_direction;
                g_direction = -g_direction;
                int const take =
                    dir > 0 ? NextInterval(r, s.rightEnd, 1) : NextInterval(r, s.leftEnd, -1);
                int const other = dir > 0 ? s.leftEnd : s.rightEnd;
                if (take < 0 || take == other) break;
                res = CapI(s, r, take);
                if (r.left == 0) break;
                if (res) {
                    last = take;
                    s.rightEnd = NextInterval(r, last, 1);
                    s.leftEnd = NextInterval(r, last, -1);
                } else {
                    r = saved;
                    s.faces = savedFaces;
                    if (dir > 0)
                        s.rightEnd = take;
                    else
                        s.leftEnd = take;
                }
            }
        }
        solvebestFACET(best, s.faces);
        double const used = double(std::clock() - start) / CLOCKS_PER_SEC;
        if (used > L.opt->timeLimit) return false;
    }
    return true;
}

void WriteTriangles(st_MH const* mh, std::vector<st_faceT> const& f) {
    for (auto const& t : f) {
        LegacyPointId const ids[3] = {mh->newID[t.prev], mh->newID[t.pnt], mh->newID[t.next]};
        editm->NewFace(mh->capSurface, 3, ids);
    }
}

// Adds triangle t to the polygon when they share one edge (its third point goes between) or two
// consecutive edges (the point between goes); 0 when they share less or the join would make
// the polygon pass twice through a point.
int joinFaceNpol(std::vector<int>& poly, st_faceT const& t) {
    int const v[3] = {t.prev, t.pnt, t.next};
    std::size_t const n = poly.size();
    int shared = 0, sharedAt[3] = {-1, -1, -1};
    for (int e = 0; e < 3; ++e)
        for (std::size_t i = 0; i < n; ++i)
            if (poly[i] == v[(e + 1) % 3] && poly[(i + 1) % n] == v[e]) {
                sharedAt[e] = int(i);
                ++shared;
            }
    if (shared == 1) {
        for (int e = 0; e < 3; ++e) {
            if (sharedAt[e] < 0) continue;
            int const third = v[(e + 2) % 3];
            if (std::find(poly.begin(), poly.end(), third) != poly.end()) return 0;
            poly.insert(poly.begin() + sharedAt[e] + 1, third);
            return 1;
        }
    }
    if (shared == 2 && n > 3) {
        // The point between the two shared edges leaves the polygon.
        for (int e = 0; e < 3; ++e)
            if (sharedAt[e] >= 0 && sharedAt[(e + 1) % 3] >= 0) {
                int const mid = v[(e + 1) % 3];
                poly.erase(std::find(poly.begin(), poly.end(), mid));
                return 1;
            }
    }
    return 0;
}

void faceToPlanarPoly(st_MH const* mh, st_CAPHOLEOPT const& opt, std::vector<st_faceT> const& f) {
    std::size_t const n = f.size();
    std::vector<Vec3<double>> normal(n, Vec3<double>{0, 0, 0});
    std::vector<char> valid(n, 0), used(n, 0);
    for (std::size_t k = 0; k < n; ++k)
        valid[k] = char(checkPolygonNormal(mh->newPos[f[k].prev], mh->newPos[f[k].pnt],
                                           mh->newPos[f[k].next], normal[k])
                            .first);
    for (std::size_t s = 0; s < n; ++s) {
        if (used[s]) continue;
        used[s] = 1;
        std::vector<int> poly = {f[s].prev, f[s].pnt, f[s].next};
        bool joined = valid[s] != 0;
        while (joined) {
            joined = false;
            for (std::size_t c = s + 1; c < n && !joined; ++c) {
                if (used[c] || !valid[c] || normal[c].Angle(normal[s]) > opt.maxNonPlanarity)
                    continue;
                if (joinFaceNpol(poly, f[c])) {
                    used[c] = 1;
                    joined = true;
                }
            }
        }
        int m = int(poly.size());
        fixPolygonCracks(mh->newID, poly.data(), m);
        if (m < 3) continue;
        fixDegeneratePoly(poly.data(), mh->newPos, m);
        if (valid[s]) alignPolyToNormal(mh->newPos, poly.data(), m, normal[s]);
        addFace(mh->newID, poly.data(), mh->capSurface, m);
    }
}

void CapPlanar(st_MH const* mh, int const* loop, int m) {
    std::vector<int> list(loop, loop + m);
    if (!fixDegeneratePoly(list.data(), mh->newPos, m)) return;
    // The loop already runs against its neighbours; its winding is kept as it is.
    addFace(mh->newID, list.data(), mh->capSurface, m);
}

} // namespace

void resetCapHoleTool(st_CAPHOLETOOLDATA* tool) {
    *tool = st_CAPHOLETOOLDATA{};
    resetMH(&tool->mh);
}

void capHole(st_CAPHOLETOOLDATA* tool) {
    std::clock_t const start = std::clock();
    st_MH* mh = &tool->mh;
    st_CAPHOLEOPT const& opt = tool->opt;
    g_direction = 1;
    if (opt.autoSurface && mh->neighbourSurface[0])
        copyMHName(mh->capSurface, mh->neighbourSurface);
    if (!opt.capHole) return;
    bool timeLeft = true;
    for (int l = 0; l < mh->loopCount; ++l) {
        int const m = mh->loopPntCount[l];
        int const* loop = mh->loopPnt[l];
        // A loop on one line (a slit along a T-junction) has rounding for its corner normals:
        // it would pass as planar and be written as a face of no area.
        if (m < 3 || pointsOnOneLine(mh->newPos, loop, m)) continue;
        if (isplanar(mh->newPos, loop, m, opt.maxNonPlanarity)) {
            CapPlanar(mh, loop, m);
            continue;
        }
        if (!timeLeft) continue;
        Loop L{&opt, mh->newPos, std::vector<int>(loop, loop + m), m};
        std::vector<Vec3<double>> const en(mh->loopNormal[l], mh->loopNormal[l] + m);
        Best best;
        timeLeft = SearchLoop(L, en, start, best);
        if (!best.any || int(best.faces.size()) < m - 2) continue;
        if (opt.polygonsType == 0)
            WriteTriangles(mh, best.faces);
        else
            faceToPlanarPoly(mh, opt, best.faces);
    }
}

namespace {

void Say(st_CAPHOLETOOLDATA* tool, char const* text) {
    if (tool->messageCount < c_capHoleMaxMessages) tool->messages[tool->messageCount++] = text;
}

} // namespace

int CapHoleBuild(st_CAPHOLETOOLDATA* tool, LegacyMeshEdit* op) {
    editm = op;
    tool->messageCount = 0;
    freeEdges();
    freeElements();
    allocElements(0, 0, 0, 1, tool->polType);
    if (checkMergePnt()) Say(tool, "Merge points is possible!");
    if (!checkPolygonsOKforFindHole())
        Say(tool, "Some polygon(s) are corrupted or less then 3 points! Use FixAnalyze command!");
    std::free(tool->mh.hole);
    int ownBorderEdges = 0;
    tool->mh.hole = findHole(tool->mh.holeCount, &ownBorderEdges);
    if (!tool->mh.hole) {
        Say(tool, edges.count > ownBorderEdges ? "No more regular holes. Open edges in object(s)!"
                  : ownBorderEdges > 0         ? c_capHoleOwnBorder
                                               : c_capHoleNoMoreHoles);
        return 0;
    }
    tool->mh.absDist = tool->mh.relDist * findLongestEdge(tool->mh.hole, tool->mh.holeCount);
    freeMH(&tool->mh);
    if (mergehole(&tool->mh, tool->opt.mergeHole) < 0) {
        Say(tool, c_capHoleMergeCollapses);
        return 0;
    }
    int withArea = 0, cappable = 0;
    for (int l = 0; l < tool->mh.loopCount; ++l) {
        int const m = tool->mh.loopPntCount[l];
        if (m < 3) continue;
        ++cappable;
        withArea += pointsOnOneLine(tool->mh.newPos, tool->mh.loopPnt[l], m) ? 0 : 1;
    }
    capHole(tool);
    if (cappable > 0 && withArea == 0) {
        Say(tool, c_capHoleNoArea);
        return 0;
    }
    return 1;
}

void CapHoleEnd(st_CAPHOLETOOLDATA* tool) {
    std::free(tool->mh.hole);
    tool->mh.hole = nullptr;
    tool->mh.holeCount = 0;
    freeMH(&tool->mh);
    freeEdges();
    freeElements();
}
