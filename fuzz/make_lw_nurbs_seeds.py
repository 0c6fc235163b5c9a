#!/usr/bin/env python3
# Writes the hand-made seeds of fuzz/corpus_lwnurbs: tag sets of NURBS curve and surface
# polygons in the polygon-tag codec, valid ones and damaged ones (see lw_nurbs_fuzz.cpp for the
# input layout). Run from the repository root.
import struct


def wi(v):
    u = v & 0xFFFFFFFF
    if u < 64:
        return chr(0x40 + u)
    d = []
    while u:
        d.append(chr(0x40 + (u & 63)))
        u >>= 6
    return chr(0x20 + len(d)) + ''.join(d)


def wd(v):
    if 0 <= v <= 31 and v == int(v):
        return chr(0x20 + int(v))
    b = struct.unpack('<Q', struct.pack('<d', v))[0]
    return ''.join(chr(0x40 + ((b >> (6 * k)) & 63)) for k in range(11))


def ints(*a):
    return ''.join(wi(x) for x in a)


def dbl(*a):
    return ''.join(wd(x) for x in a)


def seed(name, surface, vertices, distinct, nurb, nknt, nwgt, chck=None):
    t = (1 if surface else 0) | (2 if chck is None else 0)
    texts = [nurb, nknt, nwgt, chck or '']
    body = bytes([t, vertices, distinct]) + b'\0'.join(x.encode('latin1') for x in texts)
    with open('fuzz/corpus_lwnurbs/' + name, 'wb') as f:
        f.write(body)


w3 = dbl(1, 1, 1)
seed('cur2_quadratic', False, 3, 0, ints(1, 3), ints(2) + dbl(0, 0, 0, 1, 1, 1), w3)
seed('cur2_rational_two_segments', False, 6, 0, ints(2, 4, 2),
     ints(3) + dbl(2, 2, 2, 2, 5, 5, 5, 5) + ints(1) + dbl(0, 0, 1, 1), dbl(1, 2, 0.5, 1, 1, 1))
seed('cur2_periodic', False, 6, 4, ints(1, 6), ints(2) + dbl(0, 1, 2, 3, 4, 5, 6, 7, 8),
     dbl(1, 1, 1, 1, 1, 1))
seed('cur2_degree_too_high', False, 3, 0, ints(1, 3), ints(3) + dbl(0, 0, 0, 1, 1, 1), w3)
seed('cur2_negative_count', False, 3, 0, ints(-1, 3), ints(2) + dbl(0, 0, 0, 1, 1, 1), w3)
seed('cur2_knots_short', False, 3, 0, ints(1, 3), ints(2) + dbl(0, 0, 0), w3)
seed('cur2_one_point_segment', False, 2, 0, ints(1, 1), ints(0) + dbl(0, 1), dbl(1))
seed('wsur_grid', True, 4, 0, ints(0, 2, 2), ints(1) + dbl(0, 0, 1, 1) + ints(1) + dbl(0, 0, 1, 1),
     dbl(1, 1, 1, 1), ints(4))
seed('wsur_grid_rational', True, 9, 0, ints(0, 3, 3),
     ints(2) + dbl(0, 0, 0, 1, 1, 1) + ints(2) + dbl(0, 0, 0, 1, 1, 1),
     dbl(1, 1, 1, 1, 2, 1, 1, 1, 1), ints(9))
seed('wsur_flat_loop', True, 5, 4, ints(1, 1, 1, 5), ints(1) + dbl(0, 0, 1, 2, 3, 4, 4),
     dbl(1, 1, 1, 1, 1), ints(5))
# Two loops, each one periodic segment (closed by its knots).
seed('wsur_flat_two_loops', True, 8, 0, ints(1, 2, 1, 4, 1, 4),
     ints(1) + dbl(0, 1, 2, 3, 4, 5) + ints(1) + dbl(0, 1, 2, 3, 4, 5), dbl(*([1] * 8)), ints(8))
seed('wsur_no_check', True, 4, 0, ints(0, 2, 2),
     ints(1) + dbl(0, 0, 1, 1) + ints(1) + dbl(0, 0, 1, 1), dbl(1, 1, 1, 1))
seed('wsur_check_differs', True, 4, 0, ints(0, 2, 2),
     ints(1) + dbl(0, 0, 1, 1) + ints(1) + dbl(0, 0, 1, 1), dbl(1, 1, 1, 1), ints(5))
