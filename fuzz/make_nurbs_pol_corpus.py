#!/usr/bin/env python3
"""Writes the seeds of the NURBS polygon fuzz target (nurbs_pol_fuzz.cpp) into the folder
given on the command line: well-formed curve, flat and grid surface records, and one seed per
kind of malformed record that the polygon types must show as nothing. Run by hand when the
input layout changes:  python3 fuzz/make_nurbs_pol_corpus.py fuzz/corpus_nurbspol"""

import math
import os
import struct
import sys


def enc_int(v):
    u = v & 0xFFFFFFFF
    if u < 64:
        return bytes([0x40 + u])
    digits = []
    while u:
        digits.append(0x40 + (u & 63))
        u >>= 6
    return bytes([0x20 + len(digits)] + digits)


def enc_double(v):
    if v == v and 0.0 <= v <= 31.0 and v == math.floor(v):
        return bytes([0x20 + int(v)])
    bits = struct.unpack('<Q', struct.pack('<d', v))[0]
    out = []
    for _ in range(11):
        out.append(0x40 + (bits & 63))
        bits >>= 6
    return bytes(out)


def I(*vs):
    return b''.join(enc_int(v) for v in vs)


def D(*vs):
    return b''.join(enc_double(v) for v in vs)


SURFACE, CHECK_COUNT, MOVE = 1, 2, 4


def seed(flags, verts, texts, div=2):
    return bytes([flags | (div << 4), verts]) + b'\0'.join(texts)


CUBIC_K = D(0, 0, 0, 0, 0.5, 1, 1, 1, 1)
LINE = I(1) + D(0, 0, 1, 1)


def square_loop():
    return I(1, 1, 4, 2, 2, 2, 2), LINE * 4, D(*[1] * 8)


SEEDS = {
    # Curves.
    'curve_cubic': seed(MOVE, 5, [I(1, 5), I(3) + CUBIC_K, D(1, 1, 2, 1, 1)]),
    'curve_two_arcs': seed(MOVE, 6, [I(2, 3, 3), (I(2) + D(0, 0, 0, 1, 1, 1)) * 2,
                                     D(1, math.sqrt(0.5), 1) * 2]),
    'curve_chained_knots': seed(0, 40, [I(20) + I(2) * 20, LINE * 20, D(*[1] * 40)]),
    'curve_negative_count': seed(0, 4, [I(-1), b'', b'']),
    'curve_count_zero': seed(0, 4, [I(0), b'', b'']),
    'curve_degree_0': seed(0, 4, [I(1, 4), I(0) + D(0, 0.25, 0.5, 0.75, 1), D(1, 1, 1, 1)]),
    'curve_degree_4': seed(0, 5, [I(1, 5), I(4) + D(0, 0, 0, 0, 0, 1, 1, 1, 1, 1), D(*[1] * 5)]),
    'curve_degree_3_three_points': seed(0, 3, [I(1, 3), I(3) + D(0, 0, 0, 0, 1, 1, 1), D(1, 1, 1)]),
    'curve_no_nurb': seed(0, 4, []),
    'curve_no_nknt': seed(0, 4, [I(1, 4)]),
    'curve_no_nwgt': seed(0, 4, [I(1, 4), I(3) + D(0, 0, 0, 0, 1, 1, 1, 1)]),
    'curve_knots_truncated': seed(0, 4, [I(1, 4), I(3) + D(0, 0, 0, 0, 1)[:-3], D(1, 1, 1, 1)]),
    'curve_weights_truncated': seed(0, 4, [I(1, 4), I(3) + D(0, 0, 0, 0, 1, 1, 1, 1),
                                           D(1, 1, 1) + D(0.5)[:6]]),
    'curve_past_vertices': seed(0, 3, [I(1, 4), I(3) + D(0, 0, 0, 0, 1, 1, 1, 1), D(1, 1, 1, 1)]),
    'curve_huge_counts': seed(0, 4, [I(0x7FFFFFFF, 0x7FFFFFFF), I(3), D(1)]),
    'curve_nan_knot': seed(0, 4, [I(1, 4), I(3) + D(0, 0, 0, 0, float('nan'), 1, 1, 1),
                                  D(1, 1, 1, 1)]),
    'curve_zero_weight': seed(0, 4, [I(1, 4), I(3) + D(0, 0, 0, 0, 1, 1, 1, 1), D(1, 0, 1, 1)]),
    # Flat trimmed surfaces.
    'flat_square': seed(SURFACE | CHECK_COUNT | MOVE, 8, list(square_loop())),
    'flat_square_with_hole': seed(SURFACE | CHECK_COUNT, 16,
                                  [I(1, 2, 4, 2, 2, 2, 2, 4, 2, 2, 2, 2), LINE * 8, D(*[1] * 16)]),
    'flat_no_check': seed(SURFACE | MOVE, 8, list(square_loop())),
    'flat_check_disagrees': seed(SURFACE, 8, list(square_loop()) + [I(9)]),
    'flat_check_garbage': seed(SURFACE, 8, list(square_loop()) + [b'\x01x']),
    'flat_degree_not_below_count': seed(SURFACE | CHECK_COUNT, 8,
                                        [I(1, 1, 4, 2, 2, 2, 2),
                                         I(2) + D(0, 0, 0, 1, 1) + LINE * 3, D(*[1] * 8)]),
    'flat_degree_0': seed(SURFACE | CHECK_COUNT | MOVE, 8, [I(1, 1, 4, 2, 2, 2, 2),
                                                          (I(0) + D(0, 0.5, 1)) * 4, D(*[1] * 8)]),
    'flat_huge_loop_count': seed(SURFACE | CHECK_COUNT, 8, [I(1, 0x7FFFFFFF, 4, 2),
                                                            LINE * 4, D(*[1] * 8)]),
    'flat_loop_truncated': seed(SURFACE | CHECK_COUNT, 8, [I(1, 1, 4, 2, 2),
                                                           LINE * 2, D(*[1] * 4)]),
    # Grid surfaces.
    'grid_3x3': seed(SURFACE | CHECK_COUNT | MOVE, 9, [I(0, 3, 3),
                                                       (I(2) + D(0, 0, 0, 1, 1, 1)) * 2,
                                                       D(1, 1, 1, 1, 2, 1, 1, 1, 1)]),
    'grid_closed_u': seed(SURFACE | CHECK_COUNT | MOVE, 16,
                          [I(0, 8, 2), I(2) + D(*range(11)) + I(1) + D(0, 0, 1, 1),
                           D(*[1] * 16)]),
    'grid_degree_reduced': seed(SURFACE | CHECK_COUNT, 4, [I(0, 2, 2),
                                                          (I(3) + D(0, 0, 1, 1)) * 2,
                                                          D(1, 1, 1, 1)]),
    'grid_past_vertices': seed(SURFACE | CHECK_COUNT, 9, [I(0, 3, 4),
                                                         I(2) + D(0, 0, 0, 1, 1, 1) + I(2) +
                                                         D(0, 0, 0, 0.5, 1, 1, 1),
                                                         D(*[1] * 12)]),
    'grid_knots_truncated': seed(SURFACE | CHECK_COUNT, 9, [I(0, 3, 3),
                                                           I(2) + D(0, 0, 0, 1, 1, 1) + I(2) +
                                                           D(0, 0), D(*[1] * 9)]),
    'grid_kind_unreadable': seed(SURFACE | CHECK_COUNT, 9, [b'\x25', b'', b'']),
    'grid_huge': seed(SURFACE, 9, [I(0, 0x10000, 0x10000), I(2) + D(0, 0, 0, 1, 1, 1),
                                   D(1)]),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
