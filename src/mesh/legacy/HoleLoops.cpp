#include "mesh/legacy/HoleLoops.h"

#include "mesh/legacy/LegacyElements.h"
#include "mesh/legacy/LegacyPolygon.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

st_EDGES edges{};

namespace {

// Copies of a search path allowed per start edge; paths still open past it are abandoned.
constexpr int c_maxBranches = 1000;

bool Adjacent(int p, int a, int b) {
    int const n = elements.polPntCount[p];
    int const* q = elements.polPnt[p];
    for (int i = 0; i < n; ++i) {
        int const u = q[i], v = q[(i + 1) % n];
        if ((u == a && v == b) || (u == b && v == a)) return true;
    }
    return false;
}

bool IsBorder(int a, int b) {
    if (elements.pntPolCount[a] == 1 || elements.pntPolCount[b] == 1) return true;
    int shared = 0;
    for (int i = 0; i < elements.pntPolCount[a]; ++i) {
        int const p = elements.pntPol[a][i];
        bool inB = false;
        for (int j = 0; j < elements.pntPolCount[b] && !inB; ++j) inB = elements.pntPol[b][j] == p;
        if (inB && Adjacent(p, a, b)) ++shared;
    }
    return shared == 1;
}

void AddPointEdge(int pnt, int e) {
    if (edges.pntEdgCount[pnt] == edges.pntEdgCap[pnt]) {
        edges.pntEdgCap[pnt] = edges.pntEdgCap[pnt] ? edges.pntEdgCap[pnt] + 1 : 4;
        edges.pntEdg[pnt] = static_cast<int*>(
            std::realloc(edges.pntEdg[pnt], sizeof(int) * std::size_t(edges.pntEdgCap[pnt])));
    }
    edges.pntEdg[pnt][edges.pntEdgCount[pnt]++] = e;
}

// One search path: the point at which each edge was entered, and the edges.
struct st_Cesta {
    std::vector<int> pnts;
    std::vector<int> edgs;
    int loopStart = 0;
    unsigned state = 0; // 0 open, 1 closed to its first point, 2 closed at loopStart, 3 abandoned
    int seq = 0;        // creation order: the earlier path wins a tie
};

int OtherEnd(int e, int p) {
    return edges.edg[e][0] == p ? edges.edg[e][1] : edges.edg[e][0];
}

// Extends a path until it closes, dies or branches; branches are pushed as new paths.
void solvecesta(st_Cesta& c, std::vector<st_Cesta>& pending, int& branches, int& seq) {
    while (c.state == 0) {
        if (branches > c_maxBranches) {
            c.state = 3;
            return;
        }
        int const next = OtherEnd(c.edgs.back(), c.pnts.back());
        if (next == c.pnts.front()) {
            c.state = 1;
            return;
        }
        for (int j = int(c.pnts.size()) - 1; j >= 1; --j)
            if (c.pnts[std::size_t(j)] == next) {
                c.loopStart = j;
                c.state = 2;
                return;
            }
        std::vector<int> out;
        for (int k = 0; k < edges.pntEdgCount[next]; ++k) {
            int const e = edges.pntEdg[next][k];
            if (e != c.edgs.back() && edges.state[e] != 2) out.push_back(e);
        }
        if (out.empty()) {
            // A dead end: this border runs nowhere, so no loop uses its last edge.
            edges.state[c.edgs.back()] = 2;
            c.state = 3;
            return;
        }
        for (std::size_t k = 1; k < out.size(); ++k) {
            st_Cesta copy = c;
            copy.pnts.push_back(next);
            copy.edgs.push_back(out[k]);
            copy.seq = ++seq;
            pending.push_back(std::move(copy));
            ++branches;
        }
        c.pnts.push_back(next);
        c.edgs.push_back(out[0]);
    }
}

// The one polygon along the border edge (a, b), or -1.
int BorderOwner(int a, int b) {
    for (int i = 0; i < elements.pntPolCount[a]; ++i)
        if (Adjacent(elements.pntPol[a][i], a, b)) return elements.pntPol[a][i];
    return -1;
}

// The positions of the snapshot points that index lists.
std::vector<Vec3<double>> LoopCorners(int const* index, std::size_t n) {
    std::vector<Vec3<double>> c(n);
    for (std::size_t k = 0; k < n; ++k) c[k] = elements.pntPos[index[k]];
    return c;
}

// Whether a cap over the closed loop (path c from its point `from`) would lie on the faces along
// it: each of them lies in the loop's plane and, run in its own winding, the loop turns the way
// they face, as the outline of a flat patch does (a lone face's included). The loop round a hole
// in a flat patch runs the other way in the faces' winding, and an open solid's faces stand out
// of the plane of its hole. Faces turned unlike one another count as a hole, as before.
bool CapWouldOverlie(st_Cesta const& c, std::size_t from) {
    std::size_t const n = c.pnts.size() - from;
    if (n < 3 || c.edgs.size() != c.pnts.size()) return false;
    int forward = 0;
    std::vector<int> owners(n);
    for (std::size_t k = 0; k < n; ++k) {
        int const a = c.pnts[from + k];
        int const b = c.pnts[from + (k + 1) % n];
        int const e = c.edgs[from + k];
        forward += edges.edg[e][0] == a ? 1 : -1;
        owners[k] = BorderOwner(a, b);
        if (owners[k] < 0) return false;
    }
    if (forward != int(n) && forward != -int(n)) return false;
    Vec3<double> loop = LoopNewell(LoopCorners(c.pnts.data() + from, n));
    if (forward < 0) loop = loop * -1.0;
    double const area = loop.Length();
    if (!(area > 0)) return false;
    for (int p : owners) {
        int const m = elements.polPntCount[p];
        int const* corners = elements.polPnt[p];
        if (m < 3 || std::find(corners, corners + m, -1) != corners + m) return false;
        Vec3<double> const face = LoopNewell(LoopCorners(corners, std::size_t(m)));
        double const len = face.Length();
        if (!(len > 0) || face.Dot(loop) < (1 - 1e-6) * len * area) return false;
    }
    return true;
}

} // namespace

void AllocEdges() {
    freeEdges();
    int const np = elements.pntCount;
    std::vector<std::pair<int, int>> found;
    for (int p = 0; p < elements.polCount; ++p) {
        int const n = elements.polPntCount[p];
        for (int i = 0; i < n; ++i) {
            int const a = elements.polPnt[p][i], b = elements.polPnt[p][(i + 1) % n];
            if (a < 0 || b < 0 || a == b) continue;
            if (IsBorder(a, b)) found.push_back({a, b});
        }
    }
    edges.count = int(found.size());
    edges.pntCount = np;
    edges.pntEdgCount = static_cast<int*>(std::calloc(std::size_t(np > 0 ? np : 1), sizeof(int)));
    edges.pntEdgCap = static_cast<int*>(std::calloc(std::size_t(np > 0 ? np : 1), sizeof(int)));
    edges.pntEdg = static_cast<int**>(std::calloc(std::size_t(np > 0 ? np : 1), sizeof(int*)));
    edges.edg =
        static_cast<int(*)[2]>(std::calloc(found.empty() ? 1 : found.size(), sizeof(int[2])));
    edges.state = static_cast<int*>(std::calloc(found.empty() ? 1 : found.size(), sizeof(int)));
    for (int e = 0; e < edges.count; ++e) {
        edges.edg[e][0] = found[std::size_t(e)].first;
        edges.edg[e][1] = found[std::size_t(e)].second;
        AddPointEdge(found[std::size_t(e)].first, e);
        AddPointEdge(found[std::size_t(e)].second, e);
    }
}

void freeEdges() {
    if (edges.pntEdg)
        for (int i = 0; i < edges.pntCount; ++i) std::free(edges.pntEdg[i]);
    std::free(edges.pntEdg);
    std::free(edges.pntEdgCount);
    std::free(edges.pntEdgCap);
    std::free(edges.edg);
    std::free(edges.state);
    edges = st_EDGES{};
}

int* findHole(int& count, int* ownBorderEdges) {
    count = 0;
    AllocEdges();
    for (int start = 0; start < edges.count; ++start) {
        if (edges.state[start] == 2) continue;
        std::vector<st_Cesta> pending(1);
        pending[0].pnts = {edges.edg[start][0]};
        pending[0].edgs = {start};
        int branches = 1, seq = 0;
        bool haveBest = false;
        st_Cesta best;
        while (!pending.empty()) {
            st_Cesta c = std::move(pending.back());
            pending.pop_back();
            solvecesta(c, pending, branches, seq);
            if (c.state != 1 && c.state != 2) continue;
            int const len = int(c.pnts.size()) - (c.state == 2 ? c.loopStart : 0);
            int const bestLen =
                haveBest ? int(best.pnts.size()) - (best.state == 2 ? best.loopStart : 0) : 0;
            if (!haveBest || len < bestLen || (len == bestLen && c.seq < best.seq)) {
                best = std::move(c);
                haveBest = true;
            }
        }
        if (!haveBest) continue;
        std::size_t const from = best.state == 2 ? std::size_t(best.loopStart) : 0;
        std::vector<int> const found(best.pnts.begin() + std::ptrdiff_t(from), best.pnts.end());
        if (ownBorderEdges != nullptr && CapWouldOverlie(best, from)) {
            for (std::size_t k = from; k < best.edgs.size(); ++k) edges.state[best.edgs[k]] = 2;
            *ownBorderEdges += int(found.size());
            continue;
        }
        count = int(found.size());
        int* loop = static_cast<int*>(std::malloc(sizeof(int) * std::size_t(count + 1)));
        for (int i = 0; i < count; ++i) loop[i] = found[std::size_t(i)];
        return loop;
    }
    return nullptr;
}

Vec3<double> LoopNewell(std::vector<Vec3<double>> const& corners) {
    Vec3<double> n{0, 0, 0};
    for (std::size_t i = 0; i < corners.size(); ++i)
        n = n + corners[i].Cross(corners[(i + 1) % corners.size()]);
    return n;
}

double findLongestEdge(int const* loop, int n) {
    double longest = 0;
    for (int i = 0; i < n; ++i)
        longest =
            std::max(longest, elements.pntPos[loop[i]].Dist(elements.pntPos[loop[(i + 1) % n]]));
    return longest;
}

int checkPolygonsOKforFindHole() {
    for (int p = 0; p < elements.polCount; ++p) {
        int const n = elements.polPntCount[p];
        if (n < 3) return 0;
        int const* q = elements.polPnt[p];
        if (q[0] < 0 || q[1] < 0 || q[n - 1] < 0) return 0;
        Vec3<double> nrm;
        if (!checkPolygonNormal(elements.pntPos[q[n - 1]], elements.pntPos[q[0]],
                                elements.pntPos[q[1]], nrm)
                 .first)
            return 0;
    }
    return 1;
}

int checkMergePnt() {
    // Sorted by coordinates, equal points are neighbours: the same answer as comparing every pair.
    std::vector<Vec3<double>> p(elements.pntPos, elements.pntPos + elements.pntCount);
    std::sort(p.begin(), p.end(), [](auto const& a, auto const& b) {
        return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
    });
    for (std::size_t i = 1; i < p.size(); ++i)
        if (p[i] == p[i - 1]) return 1;
    return 0;
}

int clearNotVolumePoly(LegacyPolygonId*& ids, int count) {
    for (int p = 0; p < elements.polCount; ++p) {
        int const n = elements.polPntCount[p];
        bool border = false;
        for (int i = 0; i < n && !border; ++i) {
            int const a = elements.polPnt[p][i], b = elements.polPnt[p][(i + 1) % n];
            border = a >= 0 && b >= 0 && a != b && IsBorder(a, b);
        }
        if (!border || (count > 0 && ids[count - 1] == elements.polID[p])) continue;
        ids = additempLWPolID(ids, count, elements.polID[p]);
        ++count;
    }
    return count;
}
