#include "mesh/legacy/MergeHole.h"

#include "mesh/legacy/HoleLoops.h"
#include "mesh/legacy/LegacyElements.h"
#include "mesh/legacy/LegacyPolygon.h"
#include "mesh/legacy/PolygonSplit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// One removed neighbour polygon, kept to be written again.
struct st_NPOLBUFFER {
    int pol;                        // snapshot index
    std::vector<LegacyPointId> ids; // relabelled after merging
    std::vector<Vec3<double>> pos;  //
    char const* surface = nullptr;  // of the polygon it replaces
    Vec3<double> hostNormal{0, 0, 0};
    bool hasHostNormal = false;
    Vec3<double> normal{0, 0, 0};
    int flag = 0;
    int loop = -1;
};

struct st_NPNTBUFFER {
    LegacyPointId id;
    Vec3<double> pos;
    int group; // -1 for a point that was not merged
};

struct Work {
    st_MH* mh;
    double d;
    std::vector<int> group;               // per hole point: merge group or -1
    std::vector<std::vector<int>> groups; // members (hole positions), the first gives the position
    std::vector<st_NPOLBUFFER> npol;
    std::vector<st_NPNTBUFFER> npnt;
    std::unordered_map<LegacyPointId, LegacyPointId> relabel; // member id -> merged id
};

void findMergePnts(Work& w) {
    int const n = w.mh->holeCount;
    w.group.assign(static_cast<std::size_t>(n), -1);
    if (w.d <= 0) return;
    for (int i = 0; i + 1 < n; ++i) {
        if (w.group[std::size_t(i)] >= 0) continue;
        Vec3<double> const& p = elements.pntPos[w.mh->hole[i]];
        std::vector<int> members{i};
        for (int j = i + 1; j < n; ++j)
            if (w.group[std::size_t(j)] < 0 && p.Dist(elements.pntPos[w.mh->hole[j]]) < w.d)
                members.push_back(j);
        if (members.size() < 2) continue;
        for (int m : members) w.group[std::size_t(m)] = int(w.groups.size());
        w.groups.push_back(std::move(members));
    }
}

// A share of a polygon's own area below which a merged polygon has none left: merging moves
// corners onto one another, so what is left is either a sound share or rounding.
constexpr double c_mhCollapsedShare = 1e-9;

// Whether fusing the groups would weld the faces around the hole away or fold them. A face
// whose fused corners leave it fewer than three is a sliver across the crack the merge closes
// and goes, as welding means; but a face left with corners and no area, or turned over, would
// be written unsound, and a merge that leaves no face at all around the hole (a distance as
// large as the faces themselves) deletes what the user had. Judged on the snapshot, before
// anything is removed.
bool MergeCollapsesANeighbour(Work const& w) {
    if (w.groups.empty()) return false;
    // Each fused point stands for its group by the id of the group's first member, at its place.
    std::unordered_map<LegacyPointId, std::pair<LegacyPointId, Vec3<double>>> fused;
    for (int h = 0; h < w.mh->holeCount; ++h) {
        int const g = w.group[std::size_t(h)];
        if (g < 0) continue;
        int const first = w.mh->hole[w.groups[std::size_t(g)][0]];
        fused[elements.pntID[w.mh->hole[h]]] = {elements.pntID[first], elements.pntPos[first]};
    }
    int faces = 0, kept = 0;
    std::vector<char> seen(static_cast<std::size_t>(elements.polCount), 0);
    for (int h = 0; h < w.mh->holeCount; ++h) {
        int const pnt = w.mh->hole[h];
        for (int k = 0; k < elements.pntPolCount[pnt]; ++k) {
            int const p = elements.pntPol[pnt][k];
            if ((elements.polFlag[p] & c_legacyPolRemoved) || seen[std::size_t(p)]) continue;
            seen[std::size_t(p)] = 1;
            int const m = elements.polPntCount[p];
            if (m < 3) continue; // a line or a point has no area to lose
            std::vector<LegacyPointId> ids(static_cast<std::size_t>(m), nullptr);
            std::vector<Vec3<double>> before, after(static_cast<std::size_t>(m));
            for (int i = 0; i < m; ++i) {
                int const at = elements.polPnt[p][i];
                if (at < 0) return false; // a corner the snapshot lacks: nothing to judge by
                before.push_back(elements.pntPos[at]);
                auto const f = fused.find(elements.polPntID[p][i]);
                ids[std::size_t(i)] = f != fused.end() ? f->second.first : elements.polPntID[p][i];
                after[std::size_t(i)] = f != fused.end() ? f->second.second : elements.pntPos[at];
            }
            Vec3<double> const was = LoopNewell(before);
            if (was.LengthSq() == 0) continue; // had no area before: not the merge's doing
            ++faces;
            std::vector<int> idx(static_cast<std::size_t>(m));
            for (int i = 0; i < m; ++i) idx[std::size_t(i)] = i;
            int n = m;
            fixPolygonCracks(ids.data(), idx.data(), n);
            if (n < 3) continue;
            std::vector<Vec3<double>> left;
            for (int i = 0; i < n; ++i) left.push_back(after[std::size_t(idx[std::size_t(i)])]);
            if (LoopNewell(left).Dot(was) <= c_mhCollapsedShare * was.Dot(was)) return true;
            ++kept;
        }
    }
    return faces > 0 && kept == 0;
}

void delpoladdnpol(Work& w) {
    for (int h = 0; h < w.mh->holeCount; ++h) {
        int const pnt = w.mh->hole[h];
        for (int k = 0; k < elements.pntPolCount[pnt]; ++k) {
            int const p = elements.pntPol[pnt][k];
            if (elements.polFlag[p] & c_legacyPolRemoved) continue;
            st_NPOLBUFFER nb;
            nb.pol = p;
            nb.ids.assign(elements.polPntID[p], elements.polPntID[p] + elements.polPntCount[p]);
            // Surface and normal are read before the removal, while the host still answers them.
            LegacyPolygonInfo info;
            if (editm->DescribePolygon(elements.polID[p], info)) nb.surface = info.surfaceName;
            double nv[3];
            nb.hasHostNormal = editm->PolygonNormal(elements.polID[p], nv);
            if (nb.hasHostNormal) nb.hostNormal = {nv[0], nv[1], nv[2]};
            editm->RemovePolygon(elements.polID[p]);
            elements.polFlag[p] |= c_legacyPolRemoved;
            w.npol.push_back(std::move(nb));
        }
    }
}

void mergpntaddnpnt(Work& w) {
    std::vector<LegacyPointId> merged(w.groups.size(), nullptr);
    for (int h = 0; h < w.mh->holeCount; ++h) {
        int const pnt = w.mh->hole[h];
        int const g = w.group[std::size_t(h)];
        if (g < 0) {
            w.npnt.push_back({elements.pntID[pnt], elements.pntPos[pnt], -1});
            continue;
        }
        if (!merged[std::size_t(g)]) {
            Vec3<double> const p = elements.pntPos[w.mh->hole[w.groups[std::size_t(g)][0]]];
            double const xyz[3] = {p.x, p.y, p.z};
            merged[std::size_t(g)] = editm->NewPoint(xyz);
            w.npnt.push_back({merged[std::size_t(g)], p, g});
        }
        w.relabel[elements.pntID[pnt]] = merged[std::size_t(g)];
    }
    // Only the points fused into a new point go: every polygon that used them is written again
    // over the new point, while the hole points that were not merged stay in use by the rebuilt
    // neighbours (and by nothing else would they be restored).
    for (auto const& [old, now] : w.relabel) editm->RemovePoint(old);
}

void checknpolpntIDafterMerge(Work& w) {
    for (auto& nb : w.npol) {
        for (auto& id : nb.ids) {
            auto it = w.relabel.find(id);
            if (it != w.relabel.end()) id = it->second;
        }
        std::vector<LegacyPointId> out;
        for (LegacyPointId id : nb.ids)
            if (out.empty() || out.back() != id) out.push_back(id);
        while (out.size() > 1 && out.back() == out.front()) out.pop_back();
        nb.ids = std::move(out);
    }
}

bool AdjacentIn(std::vector<LegacyPointId> const& l, LegacyPointId a, LegacyPointId b,
                std::size_t* at = nullptr) {
    std::size_t const n = l.size();
    for (std::size_t i = 0; i < n; ++i) {
        LegacyPointId const u = l[i], v = l[(i + 1) % n];
        if ((u == a && v == b) || (u == b && v == a)) {
            if (at) *at = i;
            return true;
        }
    }
    return false;
}

// Inserts point id into the first recorded polygon that has the edge a-b.
void includeNpntToEdgOfNpol(Work& w, LegacyPointId a, LegacyPointId b, LegacyPointId id) {
    for (auto& nb : w.npol) {
        std::size_t at = 0;
        if (nb.ids.size() < 2 || !AdjacentIn(nb.ids, a, b, &at)) continue;
        nb.ids.insert(nb.ids.begin() + std::ptrdiff_t(at) + 1, id);
        return;
    }
}

Vec3<double> PositionOf(Work const& w, LegacyPointId id,
                        std::unordered_map<LegacyPointId, Vec3<double>> const& known) {
    (void)w;
    auto it = known.find(id);
    if (it != known.end()) return it->second;
    LegacyPointInfo info;
    return editm->DescribePoint(id, info)
               ? Vec3<double>{info.position[0], info.position[1], info.position[2]}
               : Vec3<double>{0, 0, 0};
}

void FirstCornerNormal(std::vector<Vec3<double>> const& pos, Vec3<double>& out) {
    std::size_t const n = pos.size();
    out = {0, 0, 0};
    if (n >= 3) checkPolygonNormal(pos[n - 1], pos[0], pos[1], out);
}

// Positions, orientation and normals of the recorded polygons, which they are written again by.
void placeNpol(Work& w) {
    std::unordered_map<LegacyPointId, Vec3<double>> known;
    for (auto const& p : w.npnt) known[p.id] = p.pos;
    for (auto& nb : w.npol) {
        nb.pos.clear();
        for (LegacyPointId id : nb.ids) nb.pos.push_back(PositionOf(w, id, known));
        if (nb.ids.size() <= 2) continue;
        nb.flag = check_ORIENTAION_POLY_in3D(nb.pos.data(), nullptr, int(nb.pos.size()));
        FirstCornerNormal(nb.pos, nb.normal);
    }
}

void stickPntToEdg(Work& w) {
    st_MH* mh = w.mh;
    int const nn = int(w.npnt.size());
    std::vector<LegacyPointId> ids;
    std::vector<Vec3<double>> pos;
    for (auto const& p : w.npnt) {
        ids.push_back(p.id);
        pos.push_back(p.pos);
    }
    std::vector<int> loop(static_cast<std::size_t>(nn));
    for (int i = 0; i < nn; ++i) loop[std::size_t(i)] = i;
    int n = nn;
    fixPolygonCracks(ids.data(), loop.data(), n);
    loop.resize(std::size_t(n));

    // Stick points into nearby border edges (twice the distance below the merge distance).
    for (int p = 0; p < nn && w.d > 0 && loop.size() >= 3; ++p) {
        double best = std::numeric_limits<double>::max();
        int bestEdge = -1;
        for (std::size_t e = 0; e < loop.size(); ++e) {
            int const a = loop[e], b = loop[(e + 1) % loop.size()];
            if (ids[std::size_t(a)] == ids[std::size_t(p)] ||
                ids[std::size_t(b)] == ids[std::size_t(p)])
                continue;
            double const dist =
                pos[std::size_t(p)].DistEdg(pos[std::size_t(a)], pos[std::size_t(b)]);
            if (dist <= best) {
                best = dist;
                bestEdge = int(e);
            }
        }
        if (bestEdge < 0 || 2 * best >= w.d) continue;
        int const a = loop[std::size_t(bestEdge)],
                  b = loop[(std::size_t(bestEdge) + 1) % loop.size()];
        loop.insert(loop.begin() + bestEdge + 1, p);
        includeNpntToEdgOfNpol(w, ids[std::size_t(a)], ids[std::size_t(b)], ids[std::size_t(p)]);
    }

    mh->newCount = nn;
    mh->newID = static_cast<LegacyPointId*>(
        std::malloc(sizeof(LegacyPointId) * std::size_t(nn > 0 ? nn : 1)));
    mh->newPos = static_cast<Vec3<double>*>(
        std::malloc(sizeof(Vec3<double>) * std::size_t(nn > 0 ? nn : 1)));
    std::copy(ids.begin(), ids.end(), mh->newID);
    std::copy(pos.begin(), pos.end(), mh->newPos);

    n = int(loop.size());
    fixPolygonCracks(ids.data(), loop.data(), n);
    loop.resize(std::size_t(n));
    std::vector<std::vector<int>> loops;
    if (n > 2) {
        st_MESH* parts = allocmesh(4);
        FirstCornerNormal(std::vector<Vec3<double>>{pos[std::size_t(loop[std::size_t(n - 1)])],
                                                    pos[std::size_t(loop[0])],
                                                    pos[std::size_t(loop[1])]},
                          parts->normal);
        if (fixPolygonH_I(ids.data(), loop.data(), pos.data(), n, nn, parts)) {
            for (int k = 0; k < parts->count; ++k)
                if (parts->pntCount[k] >= 3)
                    loops.emplace_back(parts->pol[k], parts->pol[k] + parts->pntCount[k]);
        } else {
            loops.push_back(loop);
        }
        freemesh(parts);
    }

    placeNpol(w);

    mh->loopCount = int(loops.size());
    mh->loopPntCount = static_cast<int*>(std::calloc(loops.size() + 1, sizeof(int)));
    mh->loopPnt = static_cast<int**>(std::calloc(loops.size() + 1, sizeof(int*)));
    mh->loopNormal =
        static_cast<Vec3<double>**>(std::calloc(loops.size() + 1, sizeof(Vec3<double>*)));
    for (std::size_t L = 0; L < loops.size(); ++L) {
        std::vector<int>& l = loops[L];
        int const m = int(l.size());
        std::vector<Vec3<double>> normals(static_cast<std::size_t>(m), Vec3<double>{0, 0, 0});
        for (int e = 0; e < m; ++e) {
            LegacyPointId const a = ids[std::size_t(l[std::size_t(e)])],
                                b = ids[std::size_t(l[std::size_t((e + 1) % m)])];
            for (auto& nb : w.npol) {
                std::size_t at = 0;
                if (nb.ids.size() <= 2 || !AdjacentIn(nb.ids, a, b, &at)) continue;
                bool const inWinding = nb.ids[at] == a;
                nb.flag = (inWinding && nb.flag) ? 1 : 0;
                nb.loop = int(L);
                FirstCornerNormal(nb.pos, normals[std::size_t(e)]);
                break;
            }
        }
        int vote = 0;
        for (auto const& nb : w.npol)
            if (nb.loop == int(L)) vote += nb.flag ? 1 : -1;
        if (vote > 0) {
            // Reverse with the first point kept: edge k of the reversed loop is edge m-1-k.
            flipnormArrayInt(l.data(), m);
            std::reverse(normals.begin(), normals.end());
        }
        mh->loopPntCount[L] = m;
        mh->loopPnt[L] = static_cast<int*>(std::malloc(sizeof(int) * std::size_t(m)));
        mh->loopNormal[L] =
            static_cast<Vec3<double>*>(std::malloc(sizeof(Vec3<double>) * std::size_t(m)));
        std::copy(l.begin(), l.end(), mh->loopPnt[L]);
        std::copy(normals.begin(), normals.end(), mh->loopNormal[L]);
    }
}

void refresh_fix_Npol(Work& w) {
    std::vector<std::pair<std::string, int>> surfaces; // in order met
    for (auto& nb : w.npol) {
        int n = int(nb.ids.size());
        if (n <= 2) continue;
        std::vector<int> idx(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) idx[std::size_t(i)] = i;
        fixPolygonCracks(nb.ids.data(), idx.data(), n);
        if (n <= 2) continue;
        fixDegeneratePoly(idx.data(), nb.pos.data(), n);
        LegacyPolygonInfo info{};
        info.surfaceName = nb.surface;
        addFaceNonIntersectFix(nb.ids.data(), idx.data(), nb.pos.data(), &info, n,
                               int(nb.ids.size()), -1,
                               nb.hasHostNormal ? nb.hostNormal : nb.normal);
        std::string const name =
            nb.surface ? std::string(nb.surface).substr(0, c_mhNameSize - 1) : std::string();
        auto it = std::find_if(surfaces.begin(), surfaces.end(),
                               [&](auto const& s) { return s.first == name; });
        if (it == surfaces.end())
            surfaces.push_back({name, 1});
        else
            ++it->second;
    }
    int best = 0;
    for (auto const& s : surfaces)
        if (s.second > best) {
            best = s.second;
            copyMHName(w.mh->neighbourSurface, s.first.c_str());
        }
}

} // namespace

void copyMHName(char (&field)[c_mhNameSize], char const* name) {
    std::size_t const n = name ? strnlen(name, c_mhNameSize - 1) : 0;
    if (n) std::memcpy(field, name, n);
    field[n] = '\0';
}

void resetMH(st_MH* mh) {
    copyMHName(mh->capSurface, "Default");
    mh->relDist = mh->absDist = mh->relDistDrag = 0;
}

int mergehole(st_MH* mh, int mergeOn) {
    mh->longestEdge = findLongestEdge(mh->hole, mh->holeCount);
    Work w{mh, mergeOn ? mh->absDist : 0.0, {}, {}, {}, {}, {}};
    findMergePnts(w);
    mh->loopCount = 0;
    if (MergeCollapsesANeighbour(w)) {
        mh->pointsRemoved = 0;
        return -1;
    }
    delpoladdnpol(w);
    mergpntaddnpnt(w);
    checknpolpntIDafterMerge(w);
    // A hole merged down to fewer than three points is closed: nothing is left to stick or cap,
    // but the polygons around it are still written again, over their new points.
    if (w.npnt.size() >= 3)
        stickPntToEdg(w);
    else
        placeNpol(w);
    refresh_fix_Npol(w);
    int inLoops = 0;
    for (int L = 0; L < mh->loopCount; ++L) inLoops += mh->loopPntCount[L];
    mh->pointsRemoved = mh->holeCount - inLoops;
    return mh->pointsRemoved;
}

void freeMH(st_MH* mh) {
    for (int L = 0; L < mh->loopCount; ++L) {
        std::free(mh->loopPnt[L]);
        std::free(mh->loopNormal[L]);
    }
    std::free(mh->loopPnt);
    std::free(mh->loopNormal);
    std::free(mh->loopPntCount);
    std::free(mh->newID);
    std::free(mh->newPos);
    mh->loopPnt = nullptr;
    mh->loopNormal = nullptr;
    mh->loopPntCount = nullptr;
    mh->newID = nullptr;
    mh->newPos = nullptr;
    mh->loopCount = 0;
    mh->newCount = 0;
}
