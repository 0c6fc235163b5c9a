#!/usr/bin/env python3
"""The exact figures of the mitered offsets of the smooth stars and the dented bar in
offset_corpus.txt.

Where no offset edge reverses (each offset edge, cut back or extended to where it meets the
offset lines of its neighbours, still runs along its source edge) and the lobes stay apart, the
mitered offset of a simple polygon is the polygon of those meeting points. They are computed
here in 60-digit decimals from the polygon's double coordinates (those that the C++ readers
make: the same formulas, evaluated with the same libm), so the areas hold every digit written
to the corpus. The script reports any reversed edge, where this construction would not be the
offset.

    python3 tests/data/offset_miter_area.py          # the figures of every case below
    python3 tests/data/offset_miter_area.py --dent   # the dented bar's loop line
"""

import math
import sys
from decimal import Decimal, getcontext

getcontext().prec = 60


def star(n, r=1.0, amp=0.3, lobes=5):
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        rr = r * (1 + amp * math.sin(lobes * a))
        pts.append((rr * math.cos(a), rr * math.sin(a)))
    return pts


def dent(m, phi, height):
    """A bar of width 2 sin(phi) and the given height whose top is a concave arc of radius 1
    in m pieces (each turning by 2 phi / m), anticlockwise."""
    w = math.sin(phi)
    pts = [(-w, -height), (w, -height)]
    for k in range(m + 1):
        t = phi - 2 * phi * k / m
        pts.append((math.sin(t), 1 - math.cos(t)))
    return pts


def miter(pts, dist):
    """The area of the mitered offset (dist > 0 outward of an anticlockwise ring) and the number
    of offset edges that reverse."""
    n = len(pts)
    p = [(Decimal(x), Decimal(y)) for x, y in pts]
    d = Decimal(repr(dist))
    lines = []
    for i in range(n):
        (ax, ay), (bx, by) = p[i], p[(i + 1) % n]
        dx, dy = bx - ax, by - ay
        length = (dx * dx + dy * dy).sqrt()
        lines.append(((ax + d * dy / length, ay - d * dx / length), (dx, dy)))
    meet = []
    for i in range(n):
        (q, u), (s, v) = lines[i - 1], lines[i]
        t = ((s[0] - q[0]) * v[1] - (s[1] - q[1]) * v[0]) / (u[0] * v[1] - u[1] * v[0])
        meet.append((q[0] + t * u[0], q[1] + t * u[1]))
    reversed_edges = 0
    area = Decimal(0)
    for i in range(n):
        (x0, y0), (x1, y1) = meet[i], meet[(i + 1) % n]
        u = lines[i][1]
        if (x1 - x0) * u[0] + (y1 - y0) * u[1] <= 0:
            reversed_edges += 1
        area += x0 * y1 - x1 * y0
    return area / 2, reversed_edges


DENT = (200, 0.05, 1.0)

if __name__ == "__main__":
    if "--dent" in sys.argv:
        print("loop " + " ".join("%r %r" % xy for xy in dent(*DENT)))
        sys.exit(0)
    cases = [("smooth_star_%d" % n, star(n), (0.05, -0.05)) for n in (1000, 10000, 100000)]
    cases.append(("dented_bar_200", dent(*DENT), (0.3, 0.7, 0.9)))
    for name, pts, dists in cases:
        for dist in dists:
            area, bad = miter(pts, dist)
            print("%-20s %6.2f %.15f%s" % (name, dist, area, "" if bad == 0 else
                                          "  (%d offset edges reverse: not the offset)" % bad))
