#!/usr/bin/env python3
"""Writes the seed drawings of the DXF import fuzz target into fuzz/corpus_dxf (run by hand:
python3 fuzz/make_dxf_seeds.py fuzz/corpus_dxf). Each seed is a small DXF text drawing with one
kind of content: the entity kinds the import builds, blocks with nested, self-referencing and
missing inserts, damaged splines, odd polyline kinds, layers without a table or with quotes
and colours out of range, a truncated file, and counts far beyond the items that follow."""

import os
import sys


def pairs(*items):
    out = []
    for code, value in items:
        out.append("%d\n%s\n" % (code, value))
    return "".join(out)


def layers(*ls):
    body = pairs((0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, len(ls)))
    for name, color in ls:
        body += pairs((0, "LAYER"), (2, name), (70, 0), (62, color), (6, "CONTINUOUS"))
    return body + pairs((0, "ENDTAB"), (0, "ENDSEC"))


def entities(body):
    return pairs((0, "SECTION"), (2, "ENTITIES")) + body + pairs((0, "ENDSEC"), (0, "EOF"))


def blocks(body):
    return pairs((0, "SECTION"), (2, "BLOCKS")) + body + pairs((0, "ENDSEC"))


def line(layer, a, b):
    return pairs((0, "LINE"), (8, layer), (10, a[0]), (20, a[1]), (30, a[2]),
                 (11, b[0]), (21, b[1]), (31, b[2]))


def block(name, body):
    return pairs((0, "BLOCK"), (8, "0"), (2, name), (70, 0), (10, 0), (20, 0), (30, 0)) + body + \
        pairs((0, "ENDBLK"), (8, "0"))


def insert(name, x, y, s=1, a=0, layer="0"):
    return pairs((0, "INSERT"), (8, layer), (2, name), (10, x), (20, y), (30, 0),
                 (41, s), (42, s), (43, s), (50, a))


def spline(layer, degree, knots, cps, fits=()):
    out = pairs((0, "SPLINE"), (8, layer), (70, 8), (71, degree), (72, len(knots)),
                (73, len(cps)), (74, len(fits)))
    for k in knots:
        out += pairs((40, k))
    for p in cps:
        out += pairs((10, p[0]), (20, p[1]), (30, p[2]), (41, p[3] if len(p) > 3 else 1))
    for p in fits:
        out += pairs((11, p[0]), (21, p[1]), (31, p[2]))
    return out


def seeds():
    lay = layers(("0", 7), ("WALLS", 1), ("C", 5))
    yield "entities", lay + entities(
        line("WALLS", (0, 0, 0), (1, 2, 3)) +
        pairs((0, "ARC"), (8, "C"), (10, 1), (20, 1), (30, 0), (40, 2), (50, 10), (51, 280)) +
        pairs((0, "CIRCLE"), (8, "C"), (10, 1), (20, 1), (30, 0), (40, 2), (210, 0.3), (220, 0.1),
              (230, 0.9)) +
        pairs((0, "ELLIPSE"), (8, "C"), (10, 0), (20, 0), (30, 0), (11, 3), (21, 0), (31, 0),
              (40, 0.5), (41, 0.5), (42, 2.5)) +
        pairs((0, "3DFACE"), (8, "0"), (10, 0), (20, 0), (30, 0), (11, 1), (21, 0), (31, 0),
              (12, 1), (22, 1), (32, 0), (13, 0), (23, 1), (33, 0)))
    yield "polylines", lay + entities(
        pairs((0, "LWPOLYLINE"), (8, "WALLS"), (90, 4), (70, 1), (10, 0), (20, 0), (42, 0.5),
              (10, 4), (20, 0), (10, 4), (20, 4), (42, -2), (10, 0), (20, 4)) +
        pairs((0, "LWPOLYLINE"), (8, "WALLS"), (90, 2), (70, 128), (10, 0), (20, 0), (10, 1),
              (20, 1)) +
        pairs((0, "POLYLINE"), (8, "0"), (66, 1), (70, 9)) +
        pairs((0, "VERTEX"), (8, "0"), (10, 0), (20, 0), (30, 1)) +
        pairs((0, "VERTEX"), (8, "0"), (10, 3), (20, 0), (30, 2)) +
        pairs((0, "SEQEND")) +
        pairs((0, "POLYLINE"), (8, "0"), (66, 1), (70, 4)) +
        pairs((0, "VERTEX"), (8, "0"), (10, 9), (20, 9), (30, 9)) + pairs((0, "SEQEND")) +
        pairs((0, "POLYLINE"), (8, "0"), (66, 1), (70, 64), (71, 3), (72, 1)) +
        pairs((0, "VERTEX"), (8, "0"), (10, 0), (20, 0), (30, 0), (70, 192)) +
        pairs((0, "VERTEX"), (8, "0"), (10, 1), (20, 0), (30, 0), (70, 192)) +
        pairs((0, "VERTEX"), (8, "0"), (10, 0), (20, 1), (30, 0), (70, 192)) +
        pairs((0, "VERTEX"), (8, "0"), (10, 0), (20, 0), (30, 0), (70, 128), (71, 1), (72, 2),
              (73, 3)) + pairs((0, "SEQEND")))
    cps = [(0, 0, 0), (1, 2, 0, 2), (3, 2, 1), (4, 0, 0), (6, 1, 0), (7, 3, 0)]
    yield "splines", lay + entities(
        spline("C", 3, [0, 0, 0, 0, .2, .7, 1, 1, 1, 1], cps) +
        spline("C", 3, [0, .5, 1], cps) +
        spline("C", 7, [], cps) +
        spline("C", 2, [0, 1, 0, 1, 2, 3, 4, 5, 6], cps) +
        spline("C", 3, [], [], [(0, 0, 0), (1, 2, 0), (3, 3, 1), (6, 1, 0)]) +
        spline("C", 3, [], [(1, 1, 1, -1), (2, 2, 2, 0)]) +
        spline("C", 3, [], []))
    yield "blocks", layers(("0", 7), ("A", 3)) + blocks(
        block("B", line("A", (0, 0, 0), (1, 0, 0))) +
        block("OUTER", insert("B", 0, 1) + insert("B", 2, 1, 2, 45)) +
        block("SELF", line("0", (0, 0, 0), (0, 1, 0)) + insert("SELF", 1, 1)) +
        block("P", insert("Q", 0, 0)) + block("Q", insert("P", 1, 0))) + entities(
        insert("B", 10, 0, 2, 90) + insert("OUTER", 0, 0, 3) + insert("SELF", 0, 0) +
        insert("P", 5, 5) + insert("MISSING", 0, 0))
    nest = block("L0", line("0", (0, 0, 0), (1, 0, 0)))
    for level in range(1, 8):
        nest += block("L%d" % level, "".join(insert("L%d" % (level - 1), k, 0) for k in range(8)))
    yield "nesting", layers(("0", 7)) + blocks(nest) + entities(insert("L7", 0, 0))
    yield "nolayers", entities(line("ANY", (0, 0, 0), (1, 1, 1)) +
                               pairs((0, "TEXT"), (8, "0"), (10, 0), (20, 0), (30, 0), (40, 1),
                                     (1, "hello")))
    yield "oddlayers", layers(('We"ird', 300), ("ctl\x01x", -5), ("neg", -1), ("big", 99999)) + \
        entities(line('We"ird', (0, 0, 0), (1, 0, 0)) + line("big", (0, 0, 0), (0, 0, 1)))
    yield "truncated", (lay + entities(line("WALLS", (0, 0, 0), (1, 2, 3))))[:200]
    yield "hugevalues", lay + entities(
        line("0", (1e308, -1e308, 0), (1e308, 1e308, 0)) +
        pairs((0, "ARC"), (8, "C"), (10, 1e300), (20, 1), (30, 0), (40, 1e8), (50, 1e20),
              (51, -1e20)) +
        pairs((0, "LWPOLYLINE"), (8, "WALLS"), (90, 2), (70, 0), (10, 0), (20, 0), (42, 1e300),
              (10, 1), (20, 0)))
    # Counts by which dxflib reserves room, far beyond the items that follow (the import lowers
    # them to those items).
    yield "counts", lay + entities(
        pairs((0, "LWPOLYLINE"), (8, "WALLS"), (90, 600000000), (70, 0), (10, 0), (20, 0),
              (10, 1), (20, 0)) +
        pairs((0, "SPLINE"), (8, "0"), (70, 8), (71, 1), (72, 2147483647), (73, 600000000),
              (74, 0), (40, 0), (40, 0), (40, 1), (40, 1), (10, 0), (20, 0), (30, 0), (10, 1),
              (20, 1), (30, 0)) +
        pairs((0, "SPLINE"), (8, "0"), (70, 8), (71, 3), (72, 0), (73, 0), (74, 600000000),
              (11, 0), (21, 0), (31, 0), (11, 2), (21, 1), (31, 0)) +
        pairs((0, "LEADER"), (8, "0"), (76, 600000000), (10, 0), (20, 0), (30, 0)))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__),
                                                                "corpus_dxf")
    os.makedirs(folder, exist_ok=True)
    for name, text in seeds():
        with open(os.path.join(folder, name + ".dxf"), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
