#include "geom/loop/LineRingTrim.h"

#include "geom/loop/RingRegion.h"
#include "geom/loop/SegBoxGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

double RingOrient(RingPnt const& a, RingPnt const& b, RingPnt const& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The distance spans more than this many edges of typical length: the tree judges.
constexpr double c_denseEdges = 16;

// One stretch of a piece between two of its crossings.
struct RingPart {
    RingPnt a;
    RingPnt b;
    int src;
    bool crossingEnd; // ends at a crossing (a change of side may follow)
    bool keep;
};

} // namespace

double RingSegDist(RingPnt const& p0, RingPnt const& p1, RingPnt const& s0, RingPnt const& s1) {
    double const d1 = RingOrient(p0, p1, s0);
    double const d2 = RingOrient(p0, p1, s1);
    double const d3 = RingOrient(s0, s1, p0);
    double const d4 = RingOrient(s0, s1, p1);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0.0;
    auto toSeg = [](RingPnt const& p, RingPnt const& a, RingPnt const& b) {
        return RingPntToSeg(p.x, p.y, a.x, a.y, b.x, b.y);
    };
    return std::min(std::min(toSeg(p0, s0, s1), toSeg(p1, s0, s1)),
                    std::min(toSeg(s0, p0, p1), toSeg(s1, p0, p1)));
}

bool RingInWedge(RingWedge const& w, RingPnt const& p, double inset) {
    auto side = [&p](RingPnt const& u, RingPnt const& v) {
        double const len = std::hypot(v.x - u.x, v.y - u.y);
        return len > 0 ? ((v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x)) / len : 0.0;
    };
    double const s1 = side(w.a, w.m);
    double const s2 = side(w.m, w.b);
    double const s3 = side(w.b, w.a);
    return (s1 > inset && s2 > inset && s3 > inset) || (s1 < -inset && s2 < -inset && s3 < -inset);
}

namespace {

// Narrows (u0, u1) to where a + b u > 0.
void ClipSpan(double a, double b, double& u0, double& u1) {
    if (b > 0)
        u0 = std::max(u0, -a / b);
    else if (b < 0)
        u1 = std::min(u1, -a / b);
    else if (!(a > 0))
        u1 = u0;
}

} // namespace

bool RingSpanNearSeg(RingPnt const& p0, RingPnt const& p1, RingPnt const& s0, RingPnt const& s1,
                     double r, double& u0, double& u1) {
    if (!(r > 0)) return false;
    double const dx = p1.x - p0.x, dy = p1.y - p0.y;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    auto join = [&](double a, double b) {
        if (!(a < b)) return;
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    };
    // The discs at the segment's ends.
    double const a = dx * dx + dy * dy;
    for (RingPnt const& c : {s0, s1}) {
        double const wx = p0.x - c.x, wy = p0.y - c.y;
        double const b = dx * wx + dy * wy;
        double const cc = wx * wx + wy * wy - r * r;
        if (a == 0) {
            if (cc < 0)
                join(-std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity());
            continue;
        }
        double const disc = b * b - a * cc;
        if (!(disc > 0)) continue;
        double const q = std::sqrt(disc);
        join((-b - q) / a, (-b + q) / a);
    }
    // The band over the segment: the foot within it and the distance to its line below r.
    double const ex = s1.x - s0.x, ey = s1.y - s0.y;
    double const len2 = ex * ex + ey * ey;
    if (len2 > 0) {
        double const len = std::sqrt(len2);
        double const wx = p0.x - s0.x, wy = p0.y - s0.y;
        double const f0 = wx * ex + wy * ey, f1 = dx * ex + dy * ey; // foot along, times len2
        double const g0 = (ex * wy - ey * wx) / len, g1 = (ex * dy - ey * dx) / len; // side
        double b0 = -std::numeric_limits<double>::infinity(), b1 = -b0;
        ClipSpan(f0, f1, b0, b1);
        ClipSpan(len2 - f0, -f1, b0, b1);
        ClipSpan(r - g0, -g1, b0, b1);
        ClipSpan(r + g0, g1, b0, b1);
        join(b0, b1);
    }
    u0 = lo;
    u1 = hi;
    return u0 < u1 && u1 > 0 && u0 < 1;
}

RingWedgeSides RingSidesOf(RingWedge const& w) {
    RingWedgeSides out;
    double const area = RingOrient(w.a, w.m, w.b);
    if (area == 0) return out;
    double const sign = area > 0 ? 1.0 : -1.0;
    RingPnt const* const side[3][2] = {{&w.a, &w.m}, {&w.m, &w.b}, {&w.b, &w.a}};
    double perimeter = 0;
    for (int i = 0; i < 3; ++i) {
        RingPnt const& u = *side[i][0];
        RingPnt const& v = *side[i][1];
        double const len = std::hypot(v.x - u.x, v.y - u.y);
        if (!(len > 0)) return out;
        out.nx[i] = -sign * (v.y - u.y) / len;
        out.ny[i] = sign * (v.x - u.x) / len;
        out.c[i] = -(out.nx[i] * u.x + out.ny[i] * u.y);
        perimeter += len;
    }
    out.depth = std::abs(area) / perimeter;
    out.valid = true;
    return out;
}

bool RingSpanInSides(RingPnt const& p0, RingPnt const& p1, RingWedgeSides const& w, double inset,
                     double& u0, double& u1) {
    if (!w.valid) return false;
    double const dx = p1.x - p0.x, dy = p1.y - p0.y;
    u0 = -std::numeric_limits<double>::infinity();
    u1 = -u0;
    // Each side only narrows the span: one that leaves none on the piece settles it.
    for (int i = 0; i < 3; ++i) {
        ClipSpan(w.nx[i] * p0.x + w.ny[i] * p0.y + w.c[i] - inset, w.nx[i] * dx + w.ny[i] * dy, u0,
                 u1);
        if (!(u0 < u1 && u1 > 0 && u0 < 1)) return false;
    }
    return true;
}

bool RingSpanInWedge(RingPnt const& p0, RingPnt const& p1, RingWedge const& w, double inset,
                     double& u0, double& u1) {
    return RingSpanInSides(p0, p1, RingSidesOf(w), inset, u0, u1);
}

RingNearTree::RingNearTree(std::vector<RingLine> const& base, double pad) : m_base(base) {
    int const n = static_cast<int>(base.size());
    m_padded.resize(base.size());
    m_valid.assign(base.size(), 0);
    double scale = 0;
    for (int k = 0; k < n; ++k) {
        RingLine const& l = base[static_cast<size_t>(k)];
        SegBoxGrid::Box b = RingLineBox(l.a, l.b);
        b.x0 -= pad;
        b.y0 -= pad;
        b.x1 += pad;
        b.y1 += pad;
        m_padded[static_cast<size_t>(k)] = b;
        bool const ok = b.x0 <= b.x1 && b.y0 <= b.y1 && std::isfinite(b.x0) &&
                        std::isfinite(b.x1) && std::isfinite(b.y0) && std::isfinite(b.y1);
        m_valid[static_cast<size_t>(k)] = ok ? 1 : 0;
        if (ok)
            scale = std::max(
                {scale, std::abs(l.a.x), std::abs(l.a.y), std::abs(l.b.x), std::abs(l.b.y)});
    }
    // Far above the rounding of the bounds and of the exact test, far below the margin the
    // judgement leaves between the distance and its limit.
    m_margin = 1e-12 * (scale + pad);
    m_nodes.reserve(static_cast<size_t>(n / 2 + 2));
    if (n > 0) BuildNode(0, n);
}

bool RingNearTree::AnyNearer(RingPnt const& a, RingPnt const& b, double limit) const {
    SegBoxGrid::Box const q = RingLineBox(a, b);
    if (m_nodes.empty() || !(q.x0 <= q.x1 && q.y0 <= q.y1)) return false;
    double const reach = limit + m_margin;
    // The gap between the stretch's box and a run's: a lower bound of their distance.
    auto boxGap2 = [&q](Node const& nd) {
        double const gx = std::max({0.0, nd.box.x0 - q.x1, q.x0 - nd.box.x1});
        double const gy = std::max({0.0, nd.box.y0 - q.y1, q.y0 - nd.box.y1});
        return gx * gx + gy * gy;
    };
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        Node const& nd = m_nodes[static_cast<size_t>(stack[--top])];
        if (nd.lo < 0) continue; // no edge to test
        if (boxGap2(nd) > reach * reach) continue;
        // The capsule is worth its test only where the run is flat: elsewhere its box bounds
        // it as well.
        if (nd.flat && RingSegDist(a, b, nd.c0, nd.c1) - nd.r > reach) continue;
        if (nd.left < 0) {
            for (int k = nd.lo; k < nd.hi; ++k) {
                if (!m_valid[static_cast<size_t>(k)]) continue;
                SegBoxGrid::Box const& B = m_padded[static_cast<size_t>(k)];
                if (std::max(q.x0, B.x0) > std::min(q.x1, B.x1) ||
                    std::max(q.y0, B.y0) > std::min(q.y1, B.y1))
                    continue;
                RingLine const& l = m_base[static_cast<size_t>(k)];
                if (RingSegDist(a, b, l.a, l.b) < limit) return true;
            }
            continue;
        }
        // The nearer run first, so that an edge within the distance is found early.
        Node const& l = m_nodes[static_cast<size_t>(nd.left)];
        Node const& r = m_nodes[static_cast<size_t>(nd.right)];
        bool const leftFirst = l.lo < 0 || r.lo < 0 || boxGap2(l) <= boxGap2(r);
        stack[top++] = leftFirst ? nd.right : nd.left;
        stack[top++] = leftFirst ? nd.left : nd.right;
    }
    return false;
}

int RingNearTree::BuildNode(int lo, int hi) {
    int const at = static_cast<int>(m_nodes.size());
    m_nodes.emplace_back();
    int first = -1;
    int last = -1;
    SegBoxGrid::Box box{0, 0, 0, 0};
    for (int k = lo; k < hi; ++k) {
        if (!m_valid[static_cast<size_t>(k)]) continue;
        SegBoxGrid::Box const e =
            RingLineBox(m_base[static_cast<size_t>(k)].a, m_base[static_cast<size_t>(k)].b);
        if (first < 0) {
            box = e;
        } else {
            box.x0 = std::min(box.x0, e.x0);
            box.y0 = std::min(box.y0, e.y0);
            box.x1 = std::max(box.x1, e.x1);
            box.y1 = std::max(box.y1, e.y1);
        }
        if (first < 0) first = k;
        last = k;
    }
    Node nd;
    if (first >= 0) {
        nd.lo = lo;
        nd.hi = hi;
        nd.box = box;
        nd.c0 = m_base[static_cast<size_t>(first)].a;
        nd.c1 = m_base[static_cast<size_t>(last)].b;
        for (int k = lo; k < hi; ++k) {
            if (!m_valid[static_cast<size_t>(k)]) continue;
            RingLine const& l = m_base[static_cast<size_t>(k)];
            for (RingPnt const& p : {l.a, l.b})
                nd.r = std::max(nd.r, RingPntToSeg(p.x, p.y, nd.c0.x, nd.c0.y, nd.c1.x, nd.c1.y));
        }
        nd.flat = nd.r < 0.25 * std::max(box.x1 - box.x0, box.y1 - box.y0);
        if (hi - lo > c_leafEdges) {
            int const mid = lo + (hi - lo) / 2;
            nd.left = BuildNode(lo, mid);
            nd.right = BuildNode(mid, hi);
        }
    }
    m_nodes[static_cast<size_t>(at)] = nd;
    return at;
}

RingSideIndex::RingSideIndex(std::vector<RingLine> base) : m_base(std::move(base)) {
    std::vector<SegBoxGrid::Box> boxes(m_base.size());
    m_x0 = std::numeric_limits<double>::infinity();
    m_y0 = m_x0;
    m_x1 = -m_x0;
    m_y1 = -m_x0;
    for (size_t k = 0; k < m_base.size(); ++k) {
        boxes[k] = RingLineBox(m_base[k].a, m_base[k].b);
        m_x0 = std::min(m_x0, boxes[k].x0);
        m_y0 = std::min(m_y0, boxes[k].y0);
        m_x1 = std::max(m_x1, boxes[k].x1);
        m_y1 = std::max(m_y1, boxes[k].y1);
    }
    m_grid.Build(boxes, 0.0);
}

bool RingSideIndex::Inside(RingPnt const& p) const {
    if (BeyondExtent(p)) return false;
    // Towards the nearest side of the extent: fewer cells to walk.
    double const reach[4] = {m_x1 - p.x, p.x - m_x0, m_y1 - p.y, p.y - m_y0};
    int const dir = static_cast<int>(std::min_element(reach, reach + 4) - reach);
    bool const alongX = dir < 2;
    bool const ahead = dir % 2 == 0; // towards the greater coordinate
    SegBoxGrid::Box const ray = dir == 0   ? SegBoxGrid::Box{p.x, p.y, m_x1, p.y}
                                : dir == 1 ? SegBoxGrid::Box{m_x0, p.y, p.x, p.y}
                                : dir == 2 ? SegBoxGrid::Box{p.x, p.y, p.x, m_y1}
                                           : SegBoxGrid::Box{p.x, m_y0, p.x, p.y};
    // Along y the roles of x and y swap.
    auto across = [alongX](RingPnt const& q) { return alongX ? q.y : q.x; };
    auto along = [alongX](RingPnt const& q) { return alongX ? q.x : q.y; };
    double const pc = across(p);
    double const pa = along(p);
    bool in = false;
    m_grid.ForEachIn(ray, [&](int k) {
        RingLine const& l = m_base[static_cast<size_t>(k)];
        double const ac = across(l.a), bc = across(l.b);
        // Half-open across the ray, so that a ray through a corner counts one of its two edges.
        if ((ac > pc) == (bc > pc)) return;
        double const x = along(l.a) + (pc - ac) * (along(l.b) - along(l.a)) / (bc - ac);
        if (ahead ? x > pa : x < pa) in = !in;
    });
    return in;
}

int RingSideIndex::OffsetSide(std::vector<RingLine> const& ring, double dist) const {
    double const d = std::abs(dist);
    if (ring.empty() || !(d > 0)) return 0;
    double const rel = 1e-6;
    int const n = static_cast<int>(ring.size());
    int const samples = std::min(n, 33);
    int inside = 0;
    int outside = 0;
    for (int s = 0; s < samples; ++s) {
        RingLine const& l = ring[static_cast<size_t>(static_cast<long long>(s) * n / samples)];
        double const lx = l.b.x - l.a.x, ly = l.b.y - l.a.y;
        double const ll = std::hypot(lx, ly);
        if (!(ll > 0)) continue;
        RingPnt const m{(l.a.x + l.b.x) / 2, (l.a.y + l.b.y) / 2};
        double const reach = d * (1 + rel);
        m_grid.ForEachIn(
            SegBoxGrid::Box{m.x - reach, m.y - reach, m.x + reach, m.y + reach}, [&](int k) {
                RingLine const& e = m_base[static_cast<size_t>(k)];
                double const ex = e.b.x - e.a.x, ey = e.b.y - e.a.y;
                double const el = std::hypot(ex, ey);
                if (!(el > 0) || std::abs(lx * ey - ly * ex) > 1e-9 * ll * el) return;
                double const u = ((m.x - e.a.x) * ex + (m.y - e.a.y) * ey) / (el * el);
                double const h = (ex * (m.y - e.a.y) - ey * (m.x - e.a.x)) / el;
                if (!(u > 0.1 && u < 0.9) || !(std::abs(std::abs(h) - d) <= rel * d)) return;
                // Just off the edge's middle part on the line's side, far from its corners.
                double const eps = 1e-7 * el * (h > 0 ? 1 : -1);
                RingPnt const q{e.a.x + u * ex - eps * ey / el, e.a.y + u * ey + eps * ex / el};
                ++(Inside(q) ? inside : outside);
            });
    }
    return inside > outside ? 1 : (outside > inside ? -1 : 0);
}

bool RingWedgeIndex::Rows(Frame const& g, RingPnt const* pts, int n, int& r0, int& r1) const {
    double lo = pts[0].y;
    double hi = pts[0].y;
    for (int i = 1; i < n; ++i) {
        lo = std::min(lo, pts[i].y);
        hi = std::max(hi, pts[i].y);
    }
    lo -= m_pad;
    hi += m_pad;
    if (!(hi >= g.ylo && lo <= g.yhi)) return false;
    r0 = Cell(lo - g.y0, g.ny, g.h);
    r1 = Cell(hi - g.y0, g.ny, g.h);
    return true;
}

bool RingWedgeIndex::Cols(Frame const& g, RingPnt const* pts, int n, int r, int& c0,
                          int& c1) const {
    // The polygon's x extent within the row's band: its corners inside the band and the
    // crossings of its sides with the band's edges.
    double const ylo = g.y0 + r * g.h - m_pad;
    double const yhi = g.y0 + (r + 1) * g.h + m_pad;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    auto take = [&](double x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    };
    for (int i = 0; i < n; ++i) {
        RingPnt const& a = pts[i];
        RingPnt const& b = pts[i + 1 < n ? i + 1 : 0];
        if (a.y >= ylo && a.y <= yhi) take(a.x);
        for (double const y : {ylo, yhi})
            if ((a.y < y) != (b.y < y)) take(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    if (!(lo <= hi)) return false;
    lo -= m_pad;
    hi += m_pad;
    if (!(hi >= g.xlo && lo <= g.xhi)) return false;
    c0 = Cell(lo - g.x0, g.nx, g.h);
    c1 = Cell(hi - g.x0, g.nx, g.h);
    return true;
}

void RingWedgeIndex::AddRuns(Frame const& g, RingPnt const* pts, int k,
                             std::vector<CellRun>& runs) const {
    int r0 = 0, r1 = 0;
    if (!Rows(g, pts, 3, r0, r1)) return;
    for (int r = r0; r <= r1; ++r) {
        int c0 = 0, c1 = 0;
        if (!Cols(g, pts, 3, r, c0, c1)) continue;
        runs.push_back(CellRun{r * g.nx + c0, r * g.nx + c1, k});
    }
}

void RingWedgeIndex::PlaceRuns(std::vector<CellRun> const& runs, int cells,
                               std::vector<int>& starts, std::vector<int>& items) {
    size_t const n = static_cast<size_t>(cells);
    // How many runs cover each cell, from where runs begin and end.
    std::vector<int> at(n + 1, 0);
    for (CellRun const& run : runs) {
        ++at[static_cast<size_t>(run.first)];
        --at[static_cast<size_t>(run.last) + 1];
    }
    size_t const s0 = starts.size();
    starts.resize(s0 + n + 1);
    int* const start = starts.data() + s0;
    start[0] = static_cast<int>(items.size());
    int cover = 0;
    for (size_t c = 0; c < n; ++c) {
        cover += at[c];
        start[c + 1] = start[c] + cover;
        at[c] = start[c];
    }
    items.resize(static_cast<size_t>(start[n]), -1);
    for (CellRun const& run : runs)
        for (int c = run.first; c <= run.last; ++c)
            items[static_cast<size_t>(at[static_cast<size_t>(c)]++)] = run.wedge;
}

void RingWedgeIndex::PartIn(Frame const& g, RingPnt const& p0, RingPnt const& p1, int r, int c,
                            double& u0, double& u1) const {
    // The first and last rows and columns take in whatever Cell clamps into them.
    double const inf = std::numeric_limits<double>::infinity();
    double const x0 = c == 0 ? -inf : g.x0 + c * g.h - m_pad;
    double const x1 = c == g.nx - 1 ? inf : g.x0 + (c + 1) * g.h + m_pad;
    double const y0 = r == 0 ? -inf : g.y0 + r * g.h - m_pad;
    double const y1 = r == g.ny - 1 ? inf : g.y0 + (r + 1) * g.h + m_pad;
    auto clip = [&](double p, double d, double lo, double hi) {
        if (d == 0) return;
        double a = (lo - p) / d;
        double b = (hi - p) / d;
        if (a > b) std::swap(a, b);
        // Widened by a rounding of the division, relative to the part of the line it cuts.
        u0 = std::max(u0, a - 1e-12 * (1 + std::abs(a)));
        u1 = std::min(u1, b + 1e-12 * (1 + std::abs(b)));
    };
    clip(p0.x, p1.x - p0.x, x0, x1);
    clip(p0.y, p1.y - p0.y, y0, y1);
    // A cell the walk reached that the line only grazes, by the padding: a point of the line.
    if (u1 < u0) u1 = u0 = std::clamp(0.5 * (u0 + u1), 0.0, 1.0);
}

bool RingWedgeIndex::Holds(RingWedge const& w, size_t k, RingPnt const& p, double inset) const {
    std::array<double, 3> const& len = m_sides[k];
    // RingInWedge's sides, one by one until one tells the point is not inside.
    auto side = [&p](RingPnt const& a, RingPnt const& b, double l) {
        return l > 0 ? ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / l : 0.0;
    };
    double const s1 = side(w.a, w.m, len[0]);
    double const sign = s1 > inset ? 1.0 : (s1 < -inset ? -1.0 : 0.0);
    if (sign == 0) return false;
    return sign * side(w.m, w.b, len[1]) > inset && sign * side(w.b, w.a, len[2]) > inset;
}

bool RingWedgeIndex::AnyHolds(std::vector<RingWedge> const& wedges, RingPnt const& p, double inset,
                              int* hint) const {
    int const* first = nullptr;
    int const* end = nullptr;
    if (!ItemsAt(p, first, end)) return false;
    // A wedge that holds p is among the cell's (the cells take every wedge meeting them):
    // found first, it gives the answer the walk over the cell would.
    if (hint != nullptr && *hint >= 0 && static_cast<size_t>(*hint) < m_sides.size() &&
        Holds(wedges[static_cast<size_t>(*hint)], static_cast<size_t>(*hint), p, inset))
        return true;
    for (int const* it = first; it != end; ++it) {
        size_t const k = static_cast<size_t>(*it);
        if (!Holds(wedges[k], k, p, inset)) continue;
        if (hint != nullptr) *hint = *it;
        return true;
    }
    return false;
}

void RingWedgeIndex::Build(std::vector<RingWedge> const& wedges) {
    m_f = Frame{};
    m_cellStart.assign(1, 0);
    m_items.clear();
    m_subOf.clear();
    m_subs.clear();
    m_subStart.clear();
    m_subItems.clear();
    m_stamp.assign(wedges.size(), 0u);
    m_visit = 0;
    m_sides.resize(wedges.size());
    for (size_t k = 0; k < wedges.size(); ++k) {
        RingWedge const& w = wedges[k];
        m_sides[k] = {std::hypot(w.m.x - w.a.x, w.m.y - w.a.y),
                      std::hypot(w.b.x - w.m.x, w.b.y - w.m.y),
                      std::hypot(w.a.x - w.b.x, w.a.y - w.b.y)};
    }
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = x0;
    double x1 = -x0;
    double y1 = -x0;
    double scale = 0;
    // A wedge with a corner not a number or infinite is left out: it holds no point.
    auto finite = [](RingWedge const& w) {
        return std::isfinite(w.a.x) && std::isfinite(w.a.y) && std::isfinite(w.m.x) &&
               std::isfinite(w.m.y) && std::isfinite(w.b.x) && std::isfinite(w.b.y);
    };
    for (RingWedge const& w : wedges) {
        if (!finite(w)) continue;
        for (RingPnt const& p : {w.a, w.m, w.b}) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
            scale = std::max({scale, std::abs(p.x), std::abs(p.y)});
        }
    }
    if (!(x0 <= x1 && y0 <= y1)) return;
    // Far above the rounding of the band crossings, far below any cell.
    m_pad = 1e-12 * scale;
    x0 -= 2 * m_pad;
    y0 -= 2 * m_pad;
    x1 += 2 * m_pad;
    y1 += 2 * m_pad;
    m_f.x0 = m_f.xlo = x0;
    m_f.y0 = m_f.ylo = y0;
    m_f.xhi = x1;
    m_f.yhi = y1;
    // About four cells per wedge over the extent, and no more cells than that along a thin
    // extent. Wide wedges overlapping each other (many square corners offset far) would enter
    // each of those cells many times over: the cells grow until the entries stay within a
    // bound linear in the wedges. A convex polygon of area A and widths wx, wy meets at most
    // about A / h^2 + (wx + wy) / h + 1 cells of side h.
    double const n = static_cast<double>(wedges.size());
    double const w = std::max(x1 - x0, 1e-300);
    double const hgt = std::max(y1 - y0, 1e-300);
    double h =
        std::max({std::sqrt(w * hgt / (4.0 * n)), std::max(w, hgt) / (4.0 * n + 16), 1e-300});
    for (;;) {
        double entries = 0;
        for (RingWedge const& wd : wedges) {
            if (!finite(wd)) continue;
            double const a = 0.5 * std::abs((wd.m.x - wd.a.x) * (wd.b.y - wd.a.y) -
                                            (wd.m.y - wd.a.y) * (wd.b.x - wd.a.x));
            double const wx =
                std::max({wd.a.x, wd.m.x, wd.b.x}) - std::min({wd.a.x, wd.m.x, wd.b.x});
            double const wy =
                std::max({wd.a.y, wd.m.y, wd.b.y}) - std::min({wd.a.y, wd.m.y, wd.b.y});
            entries += a / (h * h) + (wx + wy) / h + 4;
        }
        if (entries <= 32.0 * n + 64 && std::ceil(w / h) * std::ceil(hgt / h) <= 8.0 * n + 64)
            break;
        h *= 2;
    }
    m_f.h = h;
    m_f.nx = std::max(1, static_cast<int>(std::ceil(w / h)));
    m_f.ny = std::max(1, static_cast<int>(std::ceil(hgt / h)));
    // The cells each triangle meets, found once, then entered cell by cell.
    std::vector<CellRun> runs;
    for (size_t k = 0; k < wedges.size(); ++k) {
        if (!finite(wedges[k])) continue;
        RingPnt const pts[3] = {wedges[k].a, wedges[k].m, wedges[k].b};
        AddRuns(m_f, pts, static_cast<int>(k), runs);
    }
    m_cellStart.clear();
    PlaceRuns(runs, m_f.nx * m_f.ny, m_cellStart, m_items);
    BuildFine(wedges);
}

bool RingWedgeIndex::ItemsAt(RingPnt const& p, int const*& first, int const*& end) const {
    int const cell = CellAt(p);
    if (cell < 0) return false;
    int const sub = m_subOf.empty() ? -1 : m_subOf[static_cast<size_t>(cell)];
    if (sub < 0) {
        first = m_items.data() + m_cellStart[static_cast<size_t>(cell)];
        end = m_items.data() + m_cellStart[static_cast<size_t>(cell) + 1];
        return true;
    }
    Frame const& g = m_subs[static_cast<size_t>(sub)].f;
    int const fine = Cell(p.y - g.y0, g.ny, g.h) * g.nx + Cell(p.x - g.x0, g.nx, g.h);
    int const* const starts = m_subStart.data() + m_subs[static_cast<size_t>(sub)].start + fine;
    first = m_subItems.data() + starts[0];
    end = m_subItems.data() + starts[1];
    return true;
}

void RingWedgeIndex::BuildFine(std::vector<RingWedge> const& wedges) {
    int const cells = m_f.nx * m_f.ny;
    double const inf = std::numeric_limits<double>::infinity();
    size_t const budget = c_fineBudget * wedges.size() + 4096;
    // The most crowded first, where the bound is felt.
    std::vector<std::pair<int, int>> crowded; // count, cell
    for (int cell = 0; cell < cells; ++cell) {
        int const count =
            m_cellStart[static_cast<size_t>(cell) + 1] - m_cellStart[static_cast<size_t>(cell)];
        if (count > c_crowded) crowded.emplace_back(-count, cell);
    }
    std::sort(crowded.begin(), crowded.end());
    std::vector<std::array<RingPnt, 3>> tris;
    std::vector<CellRun> runs;
    for (auto const& [minusCount, cell] : crowded) {
        int const first = m_cellStart[static_cast<size_t>(cell)];
        int const count = -minusCount;
        // Each of the cell's wedges meets one of its finer cells at least (bar those that only
        // graze it): a grid that cannot fit within the bound is not made. Near a spiky star's
        // middle thousands of cells are crowded, and all but the first few would be made only
        // to be dropped.
        if (m_subItems.size() + static_cast<size_t>(count) > budget) continue;
        int const r = cell / m_f.nx;
        int const c = cell % m_f.nx;
        // Long thin wedges crossing the cell meet about two rows or columns of s each; wide
        // ones overlapping each other (many square corners offset far) would meet most of
        // them: the grid grows coarser until the entries stay within a few rows per wedge, and
        // all finer grids together within a bound linear in the wedges.
        Sub sub;
        sub.f.x0 = m_f.x0 + c * m_f.h;
        sub.f.y0 = m_f.y0 + r * m_f.h;
        // The finer cells take only the parts of the triangles within the cell (padded by a
        // rounding's width, and reaching on without end where the cell does): a long miter
        // passing by would enter every row's first or last cell.
        sub.f.xlo = c == 0 ? -inf : sub.f.x0 - m_pad;
        sub.f.ylo = r == 0 ? -inf : sub.f.y0 - m_pad;
        sub.f.xhi = c == m_f.nx - 1 ? inf : m_f.x0 + (c + 1) * m_f.h + m_pad;
        sub.f.yhi = r == m_f.ny - 1 ? inf : m_f.y0 + (r + 1) * m_f.h + m_pad;
        // The cell's triangles side by side: each coarser try reads them again.
        tris.clear();
        for (int u = first; u < first + count; ++u) {
            RingWedge const& wd = wedges[static_cast<size_t>(m_items[static_cast<size_t>(u)])];
            tris.push_back({wd.a, wd.m, wd.b});
        }
        // A try stops as soon as its entries pass the few rows per wedge (the grid is too fine)
        // or what is left of the bound (the cell gets no finer grid).
        size_t const room = budget - m_subItems.size();
        bool fits = false;
        for (int s = std::clamp(count / c_crowded, 2, c_fineMax);; s /= 2) {
            sub.f.h = m_f.h / s;
            sub.f.nx = sub.f.ny = s;
            size_t const coarser =
                s <= 2 ? std::numeric_limits<size_t>::max() : size_t(4 * s) * size_t(count);
            runs.clear();
            size_t entries = 0;
            bool over = false;
            for (int u = 0; u < count && entries <= coarser; ++u) {
                size_t const from = runs.size();
                AddRuns(sub.f, tris[static_cast<size_t>(u)].data(),
                        m_items[static_cast<size_t>(first + u)], runs);
                for (size_t k = from; k < runs.size(); ++k)
                    entries += size_t(runs[k].last - runs[k].first + 1);
                over = entries > room;
                if (over) break;
            }
            if (over) break;
            fits = entries <= coarser;
            if (fits) break;
        }
        if (!fits) continue;
        sub.start = static_cast<int>(m_subStart.size());
        PlaceRuns(runs, sub.f.nx * sub.f.ny, m_subStart, m_subItems);
        if (m_subOf.empty()) m_subOf.assign(static_cast<size_t>(cells), -1);
        m_subOf[static_cast<size_t>(cell)] = static_cast<int>(m_subs.size());
        m_subs.push_back(sub);
    }
}

bool TrimLineRing(std::vector<RingLine> const& ring, std::vector<RingLine> const& base,
                  std::vector<RingWedge> const& wedges, double dist, double tol,
                  std::vector<std::vector<RingLine>>& loops,
                  std::vector<std::vector<RingLine>>& open) {
    loops.clear();
    open.clear();
    int const n = static_cast<int>(ring.size());
    if (n == 0) return false;
    double const d = std::abs(dist);
    // Rounding of the crossings and of the offsets themselves: far below any real intrusion.
    double const limit = d * (1 - 1e-7) - 8 * tol;
    double scale = 0;
    for (RingLine const& l : ring) scale = std::max({scale, std::abs(l.a.x), std::abs(l.a.y)});
    double const eps = std::max(tol, scale * 1e-11);

    // ---- The region the ring sweeps over: the band along the polygon and the wedges ----
    RingRegion<double> region;
    region.limit = limit;
    region.inset = d * 1e-7;
    // The wedges by the cells their triangles meet: the boxes of a spiky outline's long thin
    // miters cover most of the outline, and a grid of boxes handed every point most of them.
    region.wcells.Build(wedges);

    // ---- Crossings of the ring's pieces ----
    // Where spikes or teeth are narrower than the distance, their offsets cross each other far
    // more often than the ring has pieces, nearly always deep inside the region it sweeps over,
    // where every stretch falls away. A ring whose pieces' boxes meet in more pairs than a few
    // per piece is entered again with only the parts of its pieces outside that region; the
    // others (smooth outlines, teeth wider than the distance) are crossed as they are.
    std::vector<SegBoxGrid::Box> boxes(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) boxes[k] = RingLineBox(ring[k].a, ring[k].b);
    std::vector<std::pair<int, int>> pairs;
    size_t const c_foldedPairs = 8 * static_cast<size_t>(n) + 64;
    bool const folded = [&] {
        SegBoxGrid grid;
        grid.Build(boxes, eps);
        return grid.ForEachPairUntil([&](int i, int j) {
            pairs.emplace_back(i, j);
            return pairs.size() > c_foldedPairs;
        });
    }();
    std::vector<RingSpans> dead(static_cast<size_t>(folded ? n : 0));
    std::vector<std::vector<double>> cuts(static_cast<size_t>(n));
    auto cross = [&](int i, int j) {
        RingLine const& A = ring[i];
        RingLine const& B = ring[j];
        double u = 0;
        double v = 0;
        if (!RingMeet(A.a, A.b, B.a, B.b, u, v)) return;
        if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return;
        if (folded &&
            (InSpans(dead[static_cast<size_t>(i)], u) || InSpans(dead[static_cast<size_t>(j)], v)))
            return;
        // Neighbours meet at their joint without crossing there.
        if (j == i + 1 && u == 1 && v == 0) return;
        if (i == 0 && j == n - 1 && u == 0 && v == 1) return;
        if ((j == i + 1 && u >= 1 - 1e-12 && v <= 1e-12) ||
            (i == 0 && j == n - 1 && u <= 1e-12 && v >= 1 - 1e-12))
            return;
        cuts[i].push_back(u);
        cuts[j].push_back(v);
    };
    if (!folded) {
        for (auto const& [i, j] : pairs) cross(i, j);
    } else {
        pairs.clear();
        boxes.clear();
        region.sides.reserve(wedges.size());
        for (RingWedge const& w : wedges) region.sides.push_back(RingSidesOf(w));
        std::vector<int> boxLine; // the piece of each box
        RingLiveStretches live;   // the stretch of it each box was made for
        {
            // The edges whose bands a piece is tested against: those of the pieces around it.
            constexpr int c_nearLines = 12;
            std::vector<RingSource> near;
            int const nb = static_cast<int>(base.size());
            std::vector<int> taken(base.size(), -1); // the last piece that took each edge
            std::vector<int> around;                 // the wedge at each piece's place
            RingWedgesAlong(ring, wedges, around);
            for (int k = 0; k < n; ++k) {
                RingPnt const& p0 = ring[k].a;
                RingPnt const& p1 = ring[k].b;
                // Far beyond the rounding of the spans and of the crossings' parameters.
                double const margin = d * 1e-6 + 1e-12 * std::max({std::abs(p0.x), std::abs(p0.y),
                                                                   std::abs(p1.x), std::abs(p1.y)});
                near.clear();
                for (int w = -c_nearLines; w <= c_nearLines; ++w) {
                    int e = k + w;
                    while (e < 0) e += n;
                    while (e >= n) e -= n;
                    int const b = ring[static_cast<size_t>(e)].base;
                    if (b < 0 || b >= nb || taken[static_cast<size_t>(b)] == k) continue;
                    taken[static_cast<size_t>(b)] = k;
                    near.push_back(
                        RingSource{base[static_cast<size_t>(b)].a, base[static_cast<size_t>(b)].b});
                }
                RingSpans& dk = dead[static_cast<size_t>(k)];
                DeadSpans(region, p0, p1, margin, near, around[static_cast<size_t>(k)], dk,
                          c_deadCellWedges);
                // The rest of the piece, the parts between spans and the ends outside them.
                live.AddLine(p0, p1, dk, k, boxes, boxLine);
            }
            live.SetReach(tol);
        }
        SegBoxGrid grid;
        grid.Build(boxes, eps);
        // A piece entered in several parts may meet another one in more than one of them:
        // such pairs are tested once, the others as they come.
        std::vector<char> parted(static_cast<size_t>(n), 0);
        for (size_t b = 1; b < boxLine.size(); ++b)
            if (boxLine[b] == boxLine[b - 1]) parted[static_cast<size_t>(boxLine[b])] = 1;
        auto meet = [&](int bi, int bj) {
            int const i = boxLine[bi];
            int const j = boxLine[bj];
            if (i == j) return;
            if (parted[static_cast<size_t>(i)] || parted[static_cast<size_t>(j)])
                pairs.emplace_back(i, j);
            else
                cross(i, j);
        };
        std::vector<std::pair<int, int>> livePairs;
        if (live.SweptPairs(boxes, grid, eps, livePairs)) {
            for (auto const& [bi, bj] : livePairs) meet(bi, bj);
        } else {
            grid.ForEachPair([&](int bi, int bj) {
                if (!live.Apart(bi, bj)) meet(bi, bj);
            });
        }
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (auto const& [i, j] : pairs) cross(i, j);
    }

    // ---- The stretches between crossings, in ring order ----
    std::vector<RingPart> parts;
    parts.reserve(static_cast<size_t>(n) * 2);
    for (int k = 0; k < n; ++k) {
        RingLine const& L = ring[k];
        std::vector<double>& c = cuts[k];
        std::sort(c.begin(), c.end());
        auto at = [&L](double t) {
            if (t <= 0) return L.a;
            if (t >= 1) return L.b;
            return RingPnt{L.a.x + t * (L.b.x - L.a.x), L.a.y + t * (L.b.y - L.a.y)};
        };
        double t0 = 0;
        for (double t : c) {
            parts.push_back(RingPart{at(t0), at(t), L.src, true, false});
            t0 = t;
        }
        parts.push_back(RingPart{at(t0), L.b, L.src, false, false});
    }
    // Empty stretches (a crossing at a piece's end or start) go; a crossing mark they carry
    // passes to the stretch before them.
    {
        std::vector<RingPart> full;
        full.reserve(parts.size());
        bool pending = false;
        for (RingPart const& p : parts) {
            if (p.a.x == p.b.x && p.a.y == p.b.y) {
                if (p.crossingEnd) {
                    if (full.empty())
                        pending = true;
                    else
                        full.back().crossingEnd = true;
                }
                continue;
            }
            full.push_back(p);
        }
        if (pending && !full.empty()) full.back().crossingEnd = true;
        parts.swap(full);
    }
    int const np = static_cast<int>(parts.size());
    if (np == 0) return false;

    // ---- Judging: distance from the polygon and the miter wedges ----
    // The grid padded by the distance tests every edge within the distance; where the distance
    // spans many edges (dense outlines) that number grows with the density, and the tree,
    // which gives the same answers, takes over.
    std::vector<double> lengths(base.size());
    for (size_t k = 0; k < base.size(); ++k)
        lengths[k] = std::hypot(base[k].b.x - base[k].a.x, base[k].b.y - base[k].a.y);
    double medianLength = 0;
    if (!lengths.empty()) {
        std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
        medianLength = lengths[lengths.size() / 2];
    }
    bool const dense = c_denseEdges * medianLength < limit;
    std::vector<SegBoxGrid::Box> bboxes(dense ? 0 : base.size());
    for (size_t k = 0; k < bboxes.size(); ++k) bboxes[k] = RingLineBox(base[k].a, base[k].b);
    SegBoxGrid bgrid;
    bgrid.Build(bboxes, std::max(limit, 0.0));
    std::vector<RingLine> const none;
    RingNearTree const btree(dense ? base : none, std::max(limit, 0.0));
    RingWedgeIndex const& wcells = region.wcells;
    double const inset = region.inset;
    int held = -1; // the wedge that held the last stretch found inside one
    auto inWedge = [&](RingPnt const& p) { return wcells.AnyHolds(wedges, p, inset, &held); };
    // The crossings deep inside a wedge may have been left out: a stretch may pass through one.
    auto entersWedge = [&](RingPart const& p) { return EntersWedge(region, p.a, p.b, d * 1e-6); };
    RingSideIndex const sides(base);
    int const offsetSide = sides.OffsetSide(ring, d);
    // Too near, inside a wedge, or as far as the boundary is but on the polygon's other side.
    // Beyond the polygon's extent a stretch inward is on its other side, told at once: proving
    // it outside every wedge walks all wedges near it, hundreds where a spiky outline's long
    // miters run out beyond its far side.
    auto tooNear = [&](RingPart const& p) {
        RingPnt const mid{(p.a.x + p.b.x) / 2, (p.a.y + p.b.y) / 2};
        if (offsetSide == 1 && sides.BeyondExtent(mid)) return true;
        if (inWedge(mid) || (folded && entersWedge(p))) return true;
        bool near = false;
        if (dense) {
            near = btree.AnyNearer(p.a, p.b, limit);
        } else {
            bgrid.ForEachIn(RingLineBox(p.a, p.b), [&](int k) {
                if (!near) near = RingSegDist(p.a, p.b, base[k].a, base[k].b) < limit;
            });
        }
        return near || (offsetSide != 0 && (sides.Inside(mid) ? 1 : -1) != offsetSide);
    };
    // A run that leaves a crossing and comes back to it while enclosing next to nothing is a
    // back-step where two nearly parallel offsets overlap by a rounding's width: its distance
    // from the source falls short of the distance by less than any margin could tell, so it
    // goes by its area.
    auto backStep = [&](int first, int len) {
        if (len < 2) return false;
        auto at = [&](int k) -> RingPart const& {
            return parts[static_cast<size_t>((first + k) % np)];
        };
        RingPnt const& s0 = at(0).a;
        RingPnt const& e0 = at(len - 1).b;
        if (std::hypot(s0.x - e0.x, s0.y - e0.y) > eps) return false;
        double area = 0;
        double length = 0;
        for (int k = 0; k < len; ++k) {
            RingPart const& q = at(k);
            area += (q.a.x - s0.x) * (q.b.y - s0.y) - (q.b.x - s0.x) * (q.a.y - s0.y);
            length += std::hypot(q.b.x - q.a.x, q.b.y - q.a.y);
        }
        return std::abs(area) * 0.5 <= 1e-6 * d * length;
    };
    JudgeRingRuns(
        parts, [&](int k) { return tooNear(parts[static_cast<size_t>(k)]); }, backStep);

    // ---- Chaining the kept stretches by their end points ----
    std::vector<int> kept;
    for (int k = 0; k < np; ++k)
        if (parts[static_cast<size_t>(k)].keep) kept.push_back(k);
    int const nk = static_cast<int>(kept.size());
    std::vector<SegBoxGrid::Box> sboxes(static_cast<size_t>(nk));
    for (int k = 0; k < nk; ++k) {
        RingPnt const& a = parts[static_cast<size_t>(kept[k])].a;
        sboxes[k] = SegBoxGrid::Box{a.x, a.y, a.x, a.y};
    }
    SegBoxHash sgrid;
    sgrid.Build(sboxes, eps);
    std::vector<char> used(static_cast<size_t>(nk), 0);
    for (int s = 0; s < nk; ++s) {
        if (used[s]) continue;
        std::vector<RingLine> loop;
        int cur = s;
        bool closed = false;
        for (int steps = 0; steps <= nk; ++steps) {
            used[cur] = 1;
            RingPart const& p = parts[static_cast<size_t>(kept[cur])];
            loop.push_back(RingLine{p.a, p.b, p.src});
            // The next stretch: the one starting nearest to this end; the loop's own start
            // first, so that a loop closes as soon as it can.
            RingPnt const e = p.b;
            RingPnt const& s0 = parts[static_cast<size_t>(kept[s])].a;
            if (loop.size() > 1 && std::hypot(s0.x - e.x, s0.y - e.y) <= eps) {
                closed = true;
                break;
            }
            int best = -1;
            double bestD = eps;
            sgrid.ForEachAt(e.x, e.y, [&](int j) {
                if (used[j]) return;
                RingPnt const& q = parts[static_cast<size_t>(kept[j])].a;
                double const dd = std::hypot(q.x - e.x, q.y - e.y);
                if (dd <= bestD) {
                    best = j;
                    bestD = dd;
                }
            });
            if (best < 0) break;
            cur = best;
        }
        for (size_t k = 0; k + 1 < loop.size(); ++k) loop[k + 1].a = loop[k].b;
        if (!closed) {
            open.push_back(std::move(loop));
            continue;
        }
        // Consecutive lines share their joint exactly (set above), the loop's ends too.
        loop.front().a = loop.back().b;
        loops.push_back(std::move(loop));
    }
    return true;
}
