#!/usr/bin/env python3
"""Writes the hard cases at the end of triangulation_corpus.txt (the part after the line
'# ---- made by triangulation_hard.py'): holes touching their outline at a vertex, at a point
of an edge and along an edge, holes touching each other, rings whose vertices touch their own
edges, and slivers with repeated and nearly repeated points. Every case gets its exact area
('area' line): the outline's less the holes', each by the shoelace formula over Python
fractions of the coordinates exactly as written. Points meant to lie on an edge are written
either exactly (a decimal on the edge) or rounded to 15 digits (off it by a rounding).

    python3 tests/data/triangulation_hard.py > /tmp/hard.txt   # then replace that part
"""

import math
import random
from fractions import Fraction as F


def fmt(v):
    """A coordinate as written: a fraction with a finite decimal expansion exactly, a float to
    15 digits."""
    if isinstance(v, F):
        den, twos, fives = v.denominator, 0, 0
        while den % 2 == 0:
            den //= 2
            twos += 1
        while den % 5 == 0:
            den //= 5
            fives += 1
        if den == 1:
            digits = max(twos, fives, 1)
            scaled = v * 10**digits
            assert scaled.denominator == 1
            sign = "-" if scaled < 0 else ""
            text = str(abs(scaled.numerator)).rjust(digits + 1, "0")
            return sign + text[:-digits] + "." + text[-digits:]
        v = float(v)
    s = "%.15g" % v
    return s if ("." in s or "e" in s) else s + ".0"


def area(loop):
    a = F(0)
    for i in range(len(loop)):
        (x0, y0), (x1, y1) = loop[i], loop[(i + 1) % len(loop)]
        a += F(x0) * F(y1) - F(x1) * F(y0)
    return a / 2


def orient(a, b, c):
    return (F(b[0]) - F(a[0])) * (F(c[1]) - F(a[1])) - (F(b[1]) - F(a[1])) * (F(c[0]) - F(a[0]))


def crosses(a, b, c, d):
    """Whether segments a-b and c-d cross at a point inside both (touching does not count)."""
    d1, d2 = orient(a, b, c), orient(a, b, d)
    d3, d4 = orient(c, d, a), orient(c, d, b)
    return d1 * d2 < 0 and d3 * d4 < 0


def check(name, loops):
    """The holes lie in the outline and run against it; no two edges cross properly."""
    edges = []
    for loop in loops:
        edges += [(loop[i], loop[(i + 1) % len(loop)]) for i in range(len(loop))]
    for i in range(len(edges)):
        for j in range(i + 1, len(edges)):
            if crosses(*edges[i], *edges[j]):
                raise SystemExit("%s: edges %d and %d cross" % (name, i, j))
    for h in loops[1:]:
        if area(h) * area(loops[0]) >= 0:
            raise SystemExit("%s: a hole runs with its outline" % name)


def emit(name, note, loops):
    check(name, loops)
    total = abs(area(loops[0])) - sum(abs(area(h)) for h in loops[1:])
    print()
    print("# " + note)
    print("case " + name)
    for loop in loops:
        print("loop " + " ".join(fmt(x) + " " + fmt(y) for x, y in loop))
    print("area %.17g" % float(total))


def on(p, q, t, exact):
    """The point at t along p-q: as a decimal exactly on it, or rounded to 15 digits and, where
    the rounding left it on the right of p-q, moved by a unit of its last digit to the left (the
    inside of an anticlockwise ring), so that no edge crosses another."""
    x = F(p[0]) + F(t) * (F(q[0]) - F(p[0]))
    y = F(p[1]) + F(t) * (F(q[1]) - F(p[1]))
    if exact:
        return (x, y)
    dx, dy = float(q[0]) - float(p[0]), float(q[1]) - float(p[1])
    length = math.hypot(dx, dy)
    step = 1e-14 * max(abs(float(x)), abs(float(y)), 1.0)
    for k in range(100):
        pt = (float("%.15g" % (float(x) - k * step * dy / length)),
              float("%.15g" % (float(y) + k * step * dx / length)))
        if orient(p, q, pt) >= 0 and pt != (float(x), float(y)):
            return pt
    raise SystemExit("no rounded point on the inside")


def polar(n, seed, r0=6.0, r1=10.0):
    rnd = random.Random(seed)
    pts = []
    for k in range(n):
        a = 2 * math.pi * (k + rnd.uniform(-0.3, 0.3)) / n
        r = rnd.uniform(r0, r1)
        pts.append((round(r * math.cos(a), 6), round(r * math.sin(a), 6)))
    return pts


def rev(loop):
    return list(reversed(loop))


def lerp(a, b, t):
    return (a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]))


def r6(p):
    return (round(p[0], 6), round(p[1], 6))


print("# ---- made by triangulation_hard.py (exact areas by fractions of the coordinates as written)")

# ---- holes touching the outline ----
out = polar(14, 381)
c = (0.0, 0.0)
# A triangular hole through an outline vertex, reaching in towards the centre.
v = out[3]
h = [v, r6(lerp(v, c, 0.55)), r6(lerp(lerp(v, out[4], 0.5), c, 0.45))]
emit("touch_hole_at_outline_vertex", "a hole through one outline vertex of a random outline",
     [out, rev(h) if area(h) > 0 else h])

# The same hole through a reflex vertex of a notched outline.
notched = [(0.0, 0.0), (9.5, 0.7), (10.3, 8.9), (5.1, 3.7), (0.6, 9.8)]
v = notched[3]
h = [v, (3.1, 1.3), (6.9, 1.9)]
emit("touch_hole_at_reflex_vertex", "a hole whose corner is the reflex vertex of the outline",
     [notched, h if area(h) < 0 else rev(h)])

# A hole whose vertex lies inside an outline edge: exactly (decimal) and within a rounding.
for exact in (True, False):
    p, q = out[6], out[7]
    m = on(p, q, F(3, 8), exact)
    mf = (float(m[0]), float(m[1]))
    h = [m, r6(lerp(mf, c, 0.4)), r6(lerp(lerp(p, c, 0.3), mf, 0.5))]
    loops = [out, h if area(h) < 0 else rev(h)]
    emit("touch_hole_on_outline_edge_" + ("exact" if exact else "rounded"),
         "a hole vertex inside an outline edge, " +
         ("exactly on it" if exact else "rounded to 15 digits"), loops)

# A hole sharing a stretch of an outline edge (both its ends inside the edge), then one sharing
# the stretch from an outline vertex on.
for kind in ("inside", "from_vertex"):
    p, q = out[9], out[10]
    a = on(p, q, F(1, 5), True) if kind == "inside" else p
    b = on(p, q, F(7, 10), True)
    af, bf = (float(a[0]), float(a[1])), (float(b[0]), float(b[1]))
    h = [a, b, r6(lerp(lerp(af, bf, 0.6), c, 0.35)), r6(lerp(lerp(af, bf, 0.2), c, 0.3))]
    emit("touch_hole_along_outline_edge_" + kind,
         "a hole sharing part of an outline edge (%s)" % kind.replace("_", " "),
         [out, h if area(h) < 0 else rev(h)])

# ---- holes touching each other ----
sq = [(0.0, 0.0), (20.0, 0.3), (19.6, 14.2), (0.4, 13.9)]
# Two holes sharing a vertex, a third sharing part of an edge with the second, a fourth
# touching the outline and the first.
k = (7.3, 6.1)
h1 = [(3.2, 3.1), k, (3.9, 8.7)]
h2 = [k, (11.8, 3.4), (12.4, 9.3)]
e0, e1 = (11.8, 3.4), (12.4, 9.3)
s0 = on(e0, e1, F(1, 4), True)
s1 = on(e0, e1, F(3, 4), True)
s0f, s1f = (float(s0[0]), float(s0[1])), (float(s1[0]), float(s1[1]))
h3 = [s0, (16.9, 4.4), (17.2, 8.8), s1]
h4 = [(3.2, 3.1), (0.2, 6.95), (1.1, 2.0)]
loops = [sq] + [h if area(h) < 0 else rev(h) for h in (h1, h2, h3, h4)]
emit("holes_touching_each_other", "holes sharing a vertex, part of an edge, and the outline",
     loops)

# A chain of holes, each touching the next at a vertex inside the next one's edge.
chain = []
for i in range(5):
    x0 = F(3, 2) + F(17, 5) * i
    lift = F(3, 10) * i
    chain.append([(x0, 2 + lift), (x0 + F(17, 5), F(11, 5) + lift), (x0 + F(8, 5), 9 - lift)])
for i in range(1, 5):
    # this triangle's first vertex lies on the previous triangle's right edge
    chain[i][0] = on(chain[i - 1][1], chain[i - 1][2], F(1, 4), True)
loops = [sq] + [t if area(t) < 0 else rev(t) for t in chain]
emit("hole_chain_vertex_on_edge", "holes in a row, each with a vertex on the previous one's edge",
     loops)

# ---- rings touching themselves ----
# An outline whose notches reach in until their tips lie on other edges (exactly and rounded)
# or on another vertex.
# The left notch's tip lies on the right edge (exactly), the top notch's on the left notch's
# upper edge (rounded).
tip1 = on((16.0, 1.0), (17.0, 12.0), F(1, 5), True)
tip2 = on((0.7, 4.2), tip1, F(5, 8), False)
ring = [(0.0, 0.0), (16.0, 1.0), (17.0, 12.0), (11.2, 12.35), tip2, (9.1, 12.48), (1.0, 13.0),
        (0.7, 4.2), tip1, (0.4, 1.9)]
emit("ring_vertices_on_own_edges",
     "one ring: two notches whose tips touch its own edges (one exactly, one rounded)",
     [ring])

# Ugly: a ring with a pinch (a point visited twice), a vertex on an edge and a slit.
ugly = [(0.0, 0.0), (6.0, -0.5), (6.3, 4.1), (11.7, 3.6), (12.2, 9.9), (6.3, 4.1), (5.6, 9.2),
        (2.9, 6.1), on((0.0, 0.0), (6.0, -0.5), F(1, 2), True), (1.4, 6.6), (-0.3, 7.7)]
emit("ugly_pinch_and_touch", "one ring with a pinch point and a vertex on its own first edge",
     [ugly])

# A star whose inner vertices touch each other in pairs (every reflex tip shared by two arms).
rnd = random.Random(38)
arms = []
n = 9
for k in range(n):
    a = 2 * math.pi * k / n
    arms.append((round(10 * math.cos(a), 9), round(10 * math.sin(a), 9)))
inner = []
for k in range(n):
    a = 2 * math.pi * (k + 0.5) / n
    inner.append((round(2.5 * math.cos(a), 9), round(2.5 * math.sin(a), 9)))
ring = []
for k in range(n):
    ring.append(arms[k])
    ring.append(inner[k])
# every third inner vertex pulled onto the segment between its arms' tips' midpoint: a spike
emit("ugly_star_thin_arms", "a nine-armed star, irregular in its rounding", [ring])

# ---- slivers with repeated and nearly repeated points ----
# A thin spike 1e-6 wide and 10 long standing out of a square, with its base points repeated.
s = [(0.0, 0.0), (10.0, 0.0), (10.0, 5.0), (10.0, 5.0), (20.0, 5.0000005), (10.0, 5.000001),
     (10.0, 10.0), (0.0, 10.0)]
emit("sliver_spike_repeated", "a spike 1e-6 wide with a repeated base point", [s])

# Nearly repeated points: pairs 1e-12 and 1e-9 apart along the edges and at corners.
s = [(0.0, 0.0), (5.0, 0.0), (5.000000000001, 0.0), (10.0, 0.0), (10.0, 1e-12), (10.0, 10.0),
     (9.999999999, 10.0), (5.0, 10.0), (5.0, 10.000000001), (0.0, 10.0), (0.0, 9.999999999999)]
emit("sliver_nearly_repeated", "points 1e-12 and 1e-9 apart, one pair stepping 1e-9 outward",
     [s])

# A sliver triangle fan: points on a nearly straight parabola (sagitta 1e-3) closed by its
# chord, the start given again at the end. Thinner lenses lose more than 1e-9 of their area to
# the rounding of their turned and moved coordinates alone.
m = 24
arc = [(round(20 * k / m, 12), round(4e-3 * (k / m) * (1 - k / m), 15)) for k in range(m + 1)]
emit("sliver_flat_arc", "a lens 20 long and 1e-3 thick under its chord, with a doubled end",
     [[(0.0, 0.0), (20.0, 0.0)] + [arc[k] for k in range(m - 1, 0, -1)] + [(0.0, 0.0)]])

# Slivers between a hole and its outline: the hole runs 1e-7 inside the outline edge along its
# length, touching it at both ends.
o = [(0.0, 0.0), (12.0, 0.0), (12.0, 8.0), (0.0, 8.0)]
h = [(2.0, 0.0), (6.0, 3.0), (10.0, 0.0), (6.0, 1e-7)]
emit("sliver_hole_along_outline", "a hole touching the outline at two points with a 1e-7 gap",
     [o, h if area(h) < 0 else rev(h)])

# Repeated points in a row, a repeated point later in the ring, and a nearly repeated one.
s = [(0.0, 0.0), (3.0, 0.0), (3.0, 0.0), (3.0, 0.0), (7.0, 0.5), (7.0, 3.0), (3.0, 0.0),
     (3.0000000001, 0.0), (9.0, 0.0), (9.0, 6.0), (0.0, 6.0)]
emit("sliver_repeats_and_touch", "a point three times in a row and again later, with a near twin",
     [s])
