/*
 * Splits a mesh of four-point polygons into rectangular grids of quads (plates) and lays a profile
 * over a plate as strips of new polygons. allocPLATES first links neighbouring quads, giving them
 * a common sense of right and up, then createPLATE cuts rectangles out of those links one after
 * another, so the result depends on the polygon order. extrudePat1DwithPLATE copies the source
 * points, runs the profile along each line of plate points and joins adjacent lines. Plates hold
 * indexes into the polygons they were made from, so the same polygons must be passed along with
 * them.
 */
#include "mesh/legacy/Engraver.h"

#include "base/Line.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr double c_normalTol = 0.001; // corner tolerance of the plate normals
constexpr double c_noLength = 1e-12;  // paths shorter than this have no length to measure along
constexpr int c_growth = 1024;        // polygon container growth while stitching

// The values index st_PLATEPOLY::c, and those of Side below index nb and the rows of c_rules, so
// neither order can change on its own.
enum Corner { BL = 0, BR = 1, TL = 2, TR = 3 };
enum Side { Right = 0, Up = 1, Left = 2, Down = 3 };

// Where one quad lies in the layout of its connected group. nb holds polygon indexes, -1 for no
// neighbour; c holds point indexes, usable only once set is 1. Links are made and cut on both
// quads together: if A has B on its right, B has A on its left.
struct st_PLATEPOLY {
    int nb[4] = {-1, -1, -1, -1}; // right, up, left, down
    int c[4] = {-1, -1, -1, -1};  // BL, BR, TL, TR
    int set = 0;
    // Used twice: while links are built it marks quads already reached; allocPLATES then clears it
    // and it marks quads that belong to a plate.
    int visited = 0;
};

// Per side: this polygon's two corners on it, the neighbour's corners they become, the
// neighbour's other corner next to theirs[1] (the point after it in the neighbour's own order,
// or before it when that is the shared one) and the corner opposite theirs[1].
struct SideRule {
    Corner mine[2];
    Corner theirs[2];
    Corner follow;
    Corner opposite;
    Side back;
};
// Rows stand in the order of Side. For Right, the quad's BR and TR are the neighbour's BL and TL;
// from that shared TL the neighbour goes on to its TR, and the corner across from it is its BR.
constexpr SideRule c_rules[4] = {
    {{BR, TR}, {BL, TL}, TR, BR, Left},
    {{TL, TR}, {BL, BR}, TR, TL, Down},
    {{BL, TL}, {BR, TR}, TL, BL, Right},
    {{BL, BR}, {TL, TR}, BR, BL, Up},
};

// Keeps a reference to the polygons, which must outlive it and stay unchanged, since pp and
// pntPols are indexed by polygon and point number. A null polygon still has its slot in pp.
struct Plates {
    Polys const& polys;
    std::vector<st_PLATEPOLY> pp;
    std::vector<std::vector<int>> pntPols; // point -> polygons

    explicit Plates(Polys const& p) : polys(p) {
        int const np = p.m_pnts.Length();
        pntPols.resize(static_cast<std::size_t>(np));
        pp.resize(static_cast<std::size_t>(p.m_pols.Length()));
        for (int i = 0; i < p.m_pols.Length(); ++i) {
            Pol const* pol = p.m_pols[i];
            if (!pol) continue;
            for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
                int const v = pol->m_polPnt[k];
                if (v >= 0 && v < np) pntPols[std::size_t(v)].push_back(i);
            }
        }
    }
    int Pt(int pol, int k) const { return polys.m_pols[pol]->m_polPnt[k]; }
    int Find(int pol, int v) const {
        for (int k = 0; k < 4; ++k)
            if (Pt(pol, k) == v) return k;
        return -1;
    }
    // Lays out the first quad of a connected group, which fixes right and up for the quads reached
    // from it. Points 0, 1, 2, 3 become BR, BL, TL, TR, the same way round as
    // connectSLICE1DwithPoly winds its quads.
    void SetDirect(int i) {
        st_PLATEPOLY& q = pp[std::size_t(i)];
        q.c[BR] = Pt(i, 0);
        q.c[BL] = Pt(i, 1);
        q.c[TL] = Pt(i, 2);
        q.c[TR] = Pt(i, 3);
        q.set = 1;
    }
    // iniPolToRight, iniPolToUp, iniPolToLeft, iniPolToDown.
    void IniPolTo(int i, Side side) {
        st_PLATEPOLY& p = pp[std::size_t(i)];
        if (p.nb[side] >= 0) return;
        SideRule const& r = c_rules[side];
        int const a = p.c[r.mine[0]], b = p.c[r.mine[1]];
        // A quad across the shared edge is listed at corner a, so only that point's polygons are
        // tried, in index order. The length test must come before Find, which reads four points
        // unchecked.
        for (int j : pntPols[std::size_t(a)]) {
            if (j == i || polys.m_pols[j]->m_polPnt.Length() != 4 || Find(j, b) < 0) continue;
            st_PLATEPOLY& q = pp[std::size_t(j)];
            // One neighbour per side, the first that fits. Where three quads meet at a cube's
            // corner, with B right of A and C above A, B and C also share an edge, but C already
            // has A below it and B has A on its left, so they stay unlinked.
            if (q.nb[r.back] >= 0) continue;
            if (!q.set) {
                // The neighbour may run either way round. For j = {a, b, x, y}, kb is 1, f is x
                // and the point across from b is y. For {b, a, y, x}, kb is 0 and the point after
                // b is a, so f is point (0 + 3) % 4 = 3, again x, and the point across is y.
                int const kb = Find(j, b);
                int f = Pt(j, (kb + 1) % 4);
                if (f == a) f = Pt(j, (kb + 3) % 4);
                q.c[r.theirs[0]] = a;
                q.c[r.theirs[1]] = b;
                q.c[r.follow] = f;
                q.c[r.opposite] = Pt(j, (kb + 2) % 4);
                q.set = 1;
            }
            // A quad laid out earlier from another side keeps its corners. It is linked only if
            // they match this side corner for corner; otherwise right and up would turn between
            // linked quads.
            if (q.c[r.theirs[0]] != a || q.c[r.theirs[1]] != b) continue;
            p.nb[side] = j;
            q.nb[r.back] = i;
            return;
        }
    }
    // createPLATEPOLY: visits the quads connected to start; each frame remembers which neighbour
    // it descends into next (down, left, right, up), as a recursion would.
    void CreatePlatePoly(int start) {
        constexpr Side order[4] = {Down, Left, Right, Up};
        std::vector<std::pair<int, int>> stack{{start, -1}};
        while (!stack.empty()) {
            auto& [i, stage] = stack.back();
            if (stage < 0) {
                st_PLATEPOLY& p = pp[std::size_t(i)];
                p.visited = 1;
                if (!p.set) SetDirect(i);
                // All four sides are linked before going deeper, so direct neighbours take their
                // layout from this quad and not from a longer way round.
                for (Side s : {Right, Up, Left, Down}) IniPolTo(i, s);
                stage = 0;
            }
            if (stage >= 4) {
                stack.pop_back();
                continue;
            }
            int const next = pp[std::size_t(i)].nb[order[stage]];
            // Must come before the push: push_back may move the frames, and i and stage are
            // references into the top one.
            ++stage;
            if (next >= 0 && !pp[std::size_t(next)].visited) stack.push_back({next, -1});
        }
    }
    // Steps in one direction from i until there is no neighbour or the walk comes back.
    int Walk(int i, Side s, int maxSteps, bool& cameBack) const {
        cameBack = false;
        int cur = i;
        for (int k = 0; k < maxSteps; ++k) {
            int const n = pp[std::size_t(cur)].nb[s];
            if (n < 0) return cur;
            // The return is seen one step early, so on a ring the result is the quad just before
            // i: a walk left ends at i's right neighbour.
            if (n == i) {
                cameBack = true;
                return cur;
            }
            cur = n;
        }
        return cur;
    }
    // Counts links, not quads, on an open run: 4 quads in a row give 3. On a ring the link back to
    // i counts too, so a ring of 4 gives 4.
    int Steps(int i, Side s, bool& cameBack) const {
        cameBack = false;
        int cur = i, n = 0;
        for (std::size_t k = 0; k <= pp.size(); ++k) {
            int const next = pp[std::size_t(cur)].nb[s];
            if (next < 0) return n;
            if (next == i) {
                cameBack = true;
                return n + 1;
            }
            cur = next;
            ++n;
        }
        return n;
    }
    int Move(int i, Side s, int steps) const {
        for (int k = 0; k < steps && i >= 0; ++k) i = pp[std::size_t(i)].nb[s];
        return i;
    }
};

template <class T>
T** Grid(int cols, int rows) {
    // The memory is zeroed and no constructor runs, so T must be usable as zero bytes. The grid
    // does not store its size: FreeGrid needs the same column count.
    T** g = static_cast<T**>(std::calloc(std::size_t(cols > 0 ? cols : 1), sizeof(T*)));
    for (int i = 0; i < cols; ++i)
        g[i] = static_cast<T*>(std::calloc(std::size_t(rows > 0 ? rows : 1), sizeof(T)));
    return g;
}

template <class T>
void FreeGrid(T**& g, int cols) {
    if (!g) return;
    for (int i = 0; i < cols; ++i) std::free(g[i]);
    std::free(g);
    g = nullptr;
}

Vec3<double> PolNormal(Polys const& polys, int pol) {
    Vec3<double> n{0, 0, 0};
    CalcSurfNormFnc(polys.m_pnts, polys.m_pols[pol]->m_polPnt, n, c_normalTol);
    return n;
}

// pntNormOnPoly: the mean of the normals of the plate's quads at a point, lengthened so that
// an offset along it keeps its distance to them.
Vec3<double> pntNormOnPoly(Polys const& polys, std::vector<int> const& pols) {
    Vec3<double> sum{0, 0, 0};
    std::vector<Vec3<double>> ns;
    for (int p : pols) {
        Vec3<double> const n = PolNormal(polys, p);
        if (n.LengthSq() == 0) continue;
        ns.push_back(n);
        sum += n;
    }
    if (!sum.Normalize()) return sum;
    double smallest = -1;
    for (auto const& n : ns) {
        double const a = sum.Angle(n);
        if (a >= 0 && (smallest < 0 || a < smallest)) smallest = a;
    }
    // The length is 1 / cos of the angle to the nearest normal. At a right-angled edge the mean
    // lies 45 degrees from both faces, so it becomes 1 / 0.707 = 1.414 long, and moving a point by
    // it puts the point 1 away from both planes. The limit on c keeps the division from blowing
    // up.
    double const c = smallest >= 0 ? std::cos(smallest) : 1.0;
    return c > 1e-6 ? sum / c : sum;
}

st_PLATE createPLATE(Plates& P, int start) {
    st_PLATE plate{};
    bool back = false;
    // Column 0, row 0 is found by going left as far as the links reach and then down. A ring has
    // no leftmost quad; the one where the walk stops serves instead.
    int c = P.Walk(start, Left, int(P.pp.size()), back);
    c = P.Walk(c, Down, int(P.pp.size()), back);
    bool across = false, up = false;
    int const right = P.Steps(c, Right, across);
    // Tried only when the plate is open across, so at most one of the two closed flags is ever
    // set. On a mesh closed both ways the count of rows ends when the way up comes back to c.
    if (!across) P.Steps(c, Up, up);
    int cols = right + (across ? 0 : 1);
    int rows = 1;
    if (up) {
        // Closed up: the rows are the ring; columns count while each reaches as high.
        bool dummy = false;
        rows = P.Steps(c, Up, dummy);
        cols = 1;
        for (int col = P.pp[std::size_t(c)].nb[Right]; col >= 0 && col != c;
             col = P.pp[std::size_t(col)].nb[Right]) {
            bool b2 = false;
            if (P.Steps(col, Up, b2) < rows || !b2) break;
            ++cols;
        }
    } else {
        // A row counts only if it is as wide as the bottom one. With 4 quads at the bottom and 2
        // in the row above, the plate is 4 by 1, and the shorter row stays out of it with
        // everything above.
        for (int row = P.pp[std::size_t(c)].nb[Up]; row >= 0 && row != c;
             row = P.pp[std::size_t(row)].nb[Up]) {
            bool full = true;
            int cur = row;
            for (int k = 1; k < cols && full; ++k) {
                cur = P.pp[std::size_t(cur)].nb[Right];
                full = cur >= 0 && cur != row;
            }
            if (!full) break;
            ++rows;
        }
    }
    plate.closedAcross = across ? 1 : 0;
    plate.closedUp = up ? 1 : 0;
    plate.closed = plate.closedAcross || plate.closedUp;
    plate.polCols = cols;
    plate.polRows = rows;
    plate.polGrid = Grid<int>(cols, rows);
    // The whole grid must be filled before any link is cut below, because Move follows the links:
    // right along the bottom row, then up.
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) plate.polGrid[i][j] = P.Move(P.Move(c, Right, i), Up, j);
    // Taken polygons leave the rest of the mesh: their links are cut on both sides.
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            int const q = plate.polGrid[i][j];
            P.pp[std::size_t(q)].visited = 1;
        }
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
            st_PLATEPOLY& q = P.pp[std::size_t(plate.polGrid[i][j])];
            for (int s = 0; s < 4; ++s) {
                if (q.nb[s] < 0) continue;
                P.pp[std::size_t(q.nb[s])].nb[c_rules[s].back] = -1;
                q.nb[s] = -1;
            }
        }
    plate.pntCols = cols + (plate.closedAcross ? 0 : 1);
    plate.pntRows = rows + (plate.closedUp ? 0 : 1);
    plate.pntGrid = Grid<int>(plate.pntCols, plate.pntRows);
    for (int i = 0; i < plate.pntCols; ++i)
        for (int j = 0; j < plate.pntRows; ++j) {
            // The lines at i == cols and j == rows have no quad that starts there, so they take
            // the right or top corners of the last one.
            int const pi = std::min(i, cols - 1), pj = std::min(j, rows - 1);
            st_PLATEPOLY const& q = P.pp[std::size_t(plate.polGrid[pi][pj])];
            bool const right = i == cols, top = j == rows;
            plate.pntGrid[i][j] = right ? (top ? q.c[TR] : q.c[BR]) : (top ? q.c[TL] : q.c[BL]);
        }
    plate.pos = Grid<Vec3<double>>(plate.pntCols, plate.pntRows);
    plate.normals = Grid<Vec3<double>>(plate.pntCols, plate.pntRows);
    std::vector<int> platePols;
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) platePols.push_back(plate.polGrid[i][j]);
    std::sort(platePols.begin(), platePols.end());
    for (int i = 0; i < plate.pntCols; ++i)
        for (int j = 0; j < plate.pntRows; ++j) {
            int const v = plate.pntGrid[i][j];
            plate.pos[i][j] = P.polys.m_pnts.m_pnts[v].m_pos;
            // Only the plate's own quads count, so a wall meeting the plate's edge does not tilt
            // the normals there.
            std::vector<int> at;
            for (int p : P.pntPols[std::size_t(v)])
                if (std::binary_search(platePols.begin(), platePols.end(), p)) at.push_back(p);
            plate.normals[i][j] = pntNormOnPoly(P.polys, at);
        }
    return plate;
}

// The profile laid along one line of plate points. path keeps the source's point numbers, while
// pnt already holds output numbers; under has one entry fewer than the profile has points.
struct st_SLICE1D {
    std::vector<int> pnt; // output point per profile point
    std::vector<int> path;
    std::vector<int> under; // per profile segment: the path segment under its middle
};

// The plate's polygon in the strip of cells after slice strip, at path segment seg; null when
// there is none.
Pol const* EngraverPlateCell(Polys const& src, st_PLATE const& plate, int alongColumns, int strip,
                             int seg) {
    // Strip s lies between slices s and s + 1. On a plate closed across its slices the last strip
    // runs back to slice 0 and still has a cell of its own.
    int const col = alongColumns ? strip : seg;
    int const row = alongColumns ? seg : strip;
    if (col < 0 || col >= plate.polCols || row < 0 || row >= plate.polRows) return nullptr;
    int const i = plate.polGrid[col][row];
    return i >= 0 && i < src.m_pols.Length() ? src.m_pols[i] : nullptr;
}

// The polygon just added stands on the cell: it takes the cell's attributes (its surface and
// sketch colour among them), as the face it is engraved into had them.
void EngraverTakeCell(Polys& out, Pol const* cell) {
    // Works on the last polygon in the list, so it must follow a successful AddPol before another
    // polygon is added.
    int const k = out.m_pols.Length() - 1;
    if (cell != nullptr && k >= 0 && out.m_pols[k] != nullptr)
        out.m_pols[k]->SetElemSketchMat(*cell);
}

// allocSLICE1D: the profile laid along one path of plate points.
st_SLICE1D allocSLICE1D(Polys& out, int offset, std::vector<int> const& path,
                        std::vector<Vec3<double>> const& pos, std::vector<Vec3<double>> const& nrm,
                        Vec3<double> const* profile, int count, double depth) {
    st_SLICE1D s;
    s.path = path;
    int const n = int(path.size());
    // Distance along the path, scaled to 0..1 so that it can be compared with the profile's x:
    // points at distances 0, 2 and 8 give 0, 0.25 and 1.
    std::vector<double> t(static_cast<std::size_t>(n), 0.0);
    for (int k = 1; k < n; ++k)
        t[std::size_t(k)] =
            t[std::size_t(k - 1)] + pos[std::size_t(k)].Dist(pos[std::size_t(k - 1)]);
    double const L = n > 0 ? t[std::size_t(n - 1)] : 0.0;
    for (int k = 0; k < n; ++k)
        // A path of no length is measured by its point count instead.
        t[std::size_t(k)] =
            L > c_noLength ? t[std::size_t(k)] / L : (n > 1 ? double(k) / (n - 1) : 0.0);
    for (int k = 0; k + 1 < count; ++k) {
        // The middle decides, since a profile segment can cross a path point: from x 0.2 to 0.6
        // over t = 0, 0.25, 1 the middle is 0.4, which lies in path segment 1.
        double const x = (profile[k].x + profile[k + 1].x) / 2;
        int seg = 0;
        while (seg < n - 2 && x > t[std::size_t(seg + 1)]) ++seg;
        s.under.push_back(seg);
    }
    int i = 0;
    for (int k = 0; k < count; ++k) {
        // The two ends of the profile use the path's own end points, whatever their x and y, so
        // the strips meet the plate's border without new points.
        if (k == 0 || n < 2) {
            s.pnt.push_back(path.front() + offset);
            continue;
        }
        if (k == count - 1) {
            s.pnt.push_back(path.back() + offset);
            continue;
        }
        // i carries over from the previous point and may move back, as x need not grow. With t =
        // 0, 0.25, 1 and x = 0.4, i is 1 and u is 0.15 / 0.75 = 0.2. An x outside 0..1 extends the
        // first or last segment.
        double const x = profile[k].x;
        while (i > 0 && x < t[std::size_t(i)]) --i;
        while (i < n - 2 && x > t[std::size_t(i + 1)]) ++i;
        double const t0 = t[std::size_t(i)], t1 = t[std::size_t(i + 1)];
        double const u = t1 - t0 > 0 ? (x - t0) / (t1 - t0) : 0.0;
        Vec3<double> const P =
            pos[std::size_t(i)] + (pos[std::size_t(i + 1)] - pos[std::size_t(i)]) * u;
        // Blended but not normalized: the extra length pntNormOnPoly gives at bends has to survive
        // for the depth to hold there.
        Vec3<double> const N =
            nrm[std::size_t(i)] + (nrm[std::size_t(i + 1)] - nrm[std::size_t(i)]) * u;
        // Grown by the profile's length: a profile repeated many times would otherwise have
        // the points copied over again every c_growth points.
        s.pnt.push_back(out.m_pnts.AddPoint(P + N * (profile[k].y * depth), count));
    }
    return s;
}

void EndPolygon(Polys& out, st_SLICE1D const& s, int offset, Vec3<double> const& dir, bool clean,
                Pol const* cell) {
    // The outline goes out over the profile and back along the path. The slice's first and last
    // points are the path's ends, so they are left out here: slice {a, p, q, b} on path {a, m, b}
    // gives p, q, b, m, a.
    std::vector<int> idx(s.pnt.begin() + 1, s.pnt.end() - 1);
    for (auto it = s.path.rbegin(); it != s.path.rend(); ++it) idx.push_back(*it + offset);
    if (!out.AddPol(idx.data(), int(idx.size()), c_growth)) return;
    EngraverTakeCell(out, cell);
    int const k = out.m_pols.Length() - 1;
    out.AlignPolygonUV(k, dir);
    if (clean) {
        out.FixPolygonCracksUV(k);
        bool unfixable = false;
        out.FixDegeneratePolyUV(k, unfixable);
    }
}

// closedAcross here means that the last slice joins the first; with slices along the rows the
// caller passes the plate's closedUp. The slices must have equal point counts, as point k of one
// is joined to point k of the next.
void connectSLICE1DwithPoly(Polys& out, Polys const& src, st_PLATE const& plate,
                            std::vector<st_SLICE1D> const& slices, bool closedAcross,
                            int alongColumns, int closeEnds, int offset, double depth) {
    auto const cell = [&](int strip, st_SLICE1D const& s, std::size_t k) {
        return k < s.under.size() ? EngraverPlateCell(src, plate, alongColumns, strip, s.under[k])
                                  : nullptr;
    };
    int const ns = int(slices.size());
    // The polygon list grows by all the strips' quads at once, as it does by the points.
    int quads = 2;
    // The 2 it starts from are the end polygons. Each strip adds one quad per profile segment, so
    // 4 for a slice of 5 points.
    for (int a = 0; a < ns; ++a)
        if (a + 1 < ns || closedAcross)
            quads += std::max(0, int(slices[std::size_t(a)].pnt.size()) - 1);
    for (int a = 0; a < ns; ++a) {
        int const b = a + 1;
        if (b == ns && !closedAcross) break;
        st_SLICE1D const& A = slices[std::size_t(a)];
        st_SLICE1D const& B = slices[std::size_t(b % ns)];
        for (std::size_t k = 0; k + 1 < A.pnt.size(); ++k) {
            // With A below B and k running right, this is BR, BL, TL, TR, as in SetDirect.
            int q[4] = {A.pnt[k + 1], A.pnt[k], B.pnt[k], B.pnt[k + 1]};
            if (alongColumns) {
                // Here A is left of B and k runs up, which mirrors the picture. The order above
                // would turn the faces over; this one is TL, TR, BR, BL, the same way round as the
                // plate's quads.
                int const r[4] = {A.pnt[k + 1], B.pnt[k + 1], B.pnt[k], A.pnt[k]};
                std::copy(r, r + 4, q);
            }
            if (out.AddPol(q, 4, std::max(c_growth, quads))) EngraverTakeCell(out, cell(a, A, k));
        }
    }
    // A slice of fewer than 3 points has nothing between the path's ends, so there is no end face
    // to build.
    if (closedAcross || !closeEnds || ns < 2 || slices[0].pnt.size() < 3) return;
    // A raised profile's ends face out of the plate's ends; a sunk one's face back in, so that
    // they run against the faces the plate's ends border, whose notch they are.
    double const side = depth < 0 ? -1.0 : 1.0;
    auto pos = [&](int v) { return out.m_pnts.m_pnts[v].m_pos; };
    // An end stands on the cells of the strip it closes, under the profile's middle.
    st_SLICE1D const& first = slices[0];
    st_SLICE1D const& last = slices[std::size_t(ns - 1)];
    // Index of the middle segment, the lower one of two: 5 points make 4 segments and give 1. The
    // last end uses strip ns - 2, since ns open slices have ns - 1 strips between them.
    std::size_t const middle = (first.pnt.size() - 2) / 2;
    EndPolygon(out, first, offset, (pos(first.pnt[1]) - pos(slices[1].pnt[1])) * side, true,
               cell(0, first, middle));
    EndPolygon(out, last, offset,
               (pos(last.pnt[1]) - pos(slices[std::size_t(ns - 2)].pnt[1])) * side, false,
               cell(ns - 2, last, middle));
}

} // namespace

// Null polygons are passed over, and a mesh without polygons gives 1.
int isFourPointPolygonONLY(Polys const& polys) {
    for (int i = 0; i < polys.m_pols.Length(); ++i)
        if (polys.m_pols[i] && polys.m_pols[i]->m_polPnt.Length() != 4) return 0;
    return 1;
}

st_PLATE* allocPLATES(int& count, Polys const& polys) {
    count = 0;
    Plates P(polys);
    int const np = int(P.pp.size());
    // Only quads take part (the tool refuses other polygons before it gets here).
    auto quad = [&](int i) { return polys.m_pols[i] && polys.m_pols[i]->m_polPnt.Length() == 4; };
    // One start is enough for a connected group: CreatePlatePoly lays out the quads it reaches, so
    // set keeps them from being started again with another right and up.
    for (int i = 0; i < np; ++i)
        if (quad(i) && !P.pp[std::size_t(i)].set) P.CreatePlatePoly(i);
    for (auto& q : P.pp) q.visited = 0;
    std::vector<st_PLATE> out;
    for (int i = 0; i < np; ++i)
        if (quad(i) && !P.pp[std::size_t(i)].visited) out.push_back(createPLATE(P, i));
    count = int(out.size());
    auto* plates =
        static_cast<st_PLATE*>(std::calloc(out.empty() ? 1 : out.size(), sizeof(st_PLATE)));
    std::copy(out.begin(), out.end(), plates);
    return plates;
}

// Each grid is freed with the column count it was allocated with: polCols for the polygons,
// pntCols for the other three, which is one more on a plate open across.
void freePLATES(st_PLATE*& plates, int& count) {
    if (count == 0) return;
    for (int k = 0; k < count; ++k) {
        st_PLATE& p = plates[k];
        FreeGrid(p.polGrid, p.polCols);
        FreeGrid(p.pntGrid, p.pntCols);
        FreeGrid(p.normals, p.pntCols);
        FreeGrid(p.pos, p.pntCols);
    }
    std::free(plates);
    plates = nullptr;
    count = 0;
}

void extrudePat1DwithPLATE(Polys& out, Polys const& src, st_PLATE const& plate,
                           Vec3<double> const* profile, int profileCount, double depth,
                           int alongColumns, int closeEnds) {
    // All source points are copied in order, used or not, so source point v is output point v +
    // offset. The slices and end polygons rely on this.
    int const offset = out.m_pnts.Length();
    for (int i = 0; i < src.m_pnts.Length(); ++i)
        out.m_pnts.AddPoint(src.m_pnts.m_pnts[i].m_pos, src.m_pnts.Length());
    int const slicesN = alongColumns ? plate.pntCols : plate.pntRows;
    int const along = alongColumns ? plate.pntRows : plate.pntCols;
    bool const closedPath = alongColumns ? plate.closedUp : plate.closedAcross;
    bool const closedSlices = alongColumns ? plate.closedAcross : plate.closedUp;
    std::vector<st_SLICE1D> slices;
    for (int s = 0; s < slicesN; ++s) {
        std::vector<int> path;
        std::vector<Vec3<double>> pos, nrm;
        // A closed path takes its first point again at the end, so that the closing segment is
        // measured and covered too: 6 points around give k = 0..6, with k = 6 back at point 0.
        for (int k = 0; k <= along - (closedPath ? 0 : 1); ++k) {
            int const kk = k % along;
            int const i = alongColumns ? s : kk, j = alongColumns ? kk : s;
            path.push_back(plate.pntGrid[i][j]);
            pos.push_back(plate.pos[i][j]);
            nrm.push_back(plate.normals[i][j]);
        }
        slices.push_back(allocSLICE1D(out, offset, path, pos, nrm, profile, profileCount, depth));
    }
    connectSLICE1DwithPoly(out, src, plate, slices, closedSlices, alongColumns, closeEnds, offset,
                           depth);
}

double countFixedShapeHeightOnPlate(st_PLATE const& plate, int alongColumns, double ratio,
                                    int repeat) {
    // Scales a fixed shape to the plate: the shorter of its two outer edges along the profile,
    // times ratio, shared among the repeats. Edges of 10 and 8 with ratio 0.5 and 4 repeats give 8
    // * 0.5 / 4 = 1. Lines between the two edges are not measured.
    if (repeat <= 0) return 0;
    auto length = [&](bool first) {
        double L = 0;
        if (alongColumns) {
            int const i = first ? 0 : plate.pntCols - 1;
            // The remainder matters only on a closed plate, where the last step runs back to point
            // 0; an open one has one point more than polygons.
            for (int j = 0; j < plate.polRows; ++j)
                L += plate.pos[i][j].Dist(plate.pos[i][(j + 1) % plate.pntRows]);
        } else {
            int const j = first ? 0 : plate.pntRows - 1;
            for (int i = 0; i < plate.polCols; ++i)
                L += plate.pos[i][j].Dist(plate.pos[(i + 1) % plate.pntCols][j]);
        }
        return L;
    };
    return std::min(length(true), length(false)) * ratio / repeat;
}
