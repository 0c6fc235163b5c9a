#!/usr/bin/env python3
"""Writes the seeds of edit_ops_fuzz into the folder given (fuzz/corpus_editops).

Each seed is the four header bytes of edit_ops_fuzz.cpp (operation, float form, selection and
data version; option flags; threshold and divide count; subset) followed by a model record taken
from the seeds of nurbs_record_fuzz (fuzz/corpus_nurbs, read at 2020 or 2018.4947), so that every
operation is replayed over curves, grid, flat and Bezier surfaces and polygons."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Operations and selections, as edit_ops_fuzz.cpp numbers them.
EXPLODE, INTERSECT, JOIN, MERGE, DIVIDE, ETP, EXPLODE_ALL, JOIN_ELEMS = range(8)
NONE, ALL_EDGES, EDGES, ELEMS, PARAMS, CURVES, PNTS, ORIENTED = range(8)

# (name, operation, selection, option flags, threshold index | divide count index << 4, subset)
COMBOS = [
    ("explode_all_edges", EXPLODE, ALL_EDGES, 0x7F, 0x02, 0xFF),
    ("explode_edges", EXPLODE, EDGES, 0x0E, 0x02, 0x55),
    ("explode_elems", EXPLODE, ELEMS, 0x0A, 0x00, 0x03),
    ("explode_params", EXPLODE, PARAMS, 0x7F, 0x03, 0xAA),
    ("explode_model", EXPLODE_ALL, NONE, 0x0E, 0x00, 0x00),
    ("intersect_all_edges", INTERSECT, ALL_EDGES, 0x00, 0x02, 0xFF),
    ("intersect_curves", INTERSECT, CURVES, 0x00, 0x03, 0xFF),
    ("intersect_oriented", INTERSECT, ORIENTED, 0x0F, 0x00, 0x77),
    ("join_default", JOIN, NONE, 0xFF, 0x02, 0x00),
    ("join_all_edges", JOIN, ALL_EDGES, 0x3B, 0x03, 0xFF),
    ("join_points", JOIN, PNTS, 0x19, 0x04, 0x0F),
    ("join_fed", JOIN, PARAMS, 0x1B, 0x02, 0xFF),
    ("join_elems", JOIN_ELEMS, ELEMS, 0xBF, 0x02, 0x05),
    ("merge_all_edges", MERGE, ALL_EDGES, 0x90, 0x03, 0xFF),
    ("merge_later", MERGE, EDGES, 0xB0, 0x04, 0xEE),
    ("merge_mask", MERGE, NONE, 0x10, 0x0D, 0x00),
    ("divide_count", DIVIDE, ALL_EDGES, 0x00, 0x42, 0xFF),
    ("divide_distance", DIVIDE, ELEMS, 0x01, 0x03, 0x0F),
    ("divide_fed", DIVIDE, PARAMS, 0x00, 0x30, 0x33),
    ("divide_model", DIVIDE, NONE, 0x00, 0x70, 0x00),
    ("etp_replace", ETP, ALL_EDGES, 0x01, 0x00, 0xFF),
    ("etp_points", ETP, PNTS, 0x00, 0x00, 0x3C),
]

# The model records: the nurbs_record seeds read at 2020 (version index 0) or 2018.4947 (1).
RECORDS = [
    "curves_double",
    "mixed_double",
    "mixed_float",
    "surfaces_double",
    "surfaces_float",
    "flat_double",
    "bezier_double",
    "named_float_block64",
]


def header(op, sel, flags, values, subset, is_float, old):
    return bytes([op | (8 if is_float else 0) | (sel << 4) | (0x80 if old else 0),
                  flags, values, subset])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_edit_ops_seeds.py <folder>")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for rec in RECORDS:
        with open(os.path.join(HERE, "corpus_nurbs", rec), "rb") as f:
            data = f.read()
        selector, body = data[0], data[1:]
        is_float = (selector & 1) != 0
        version = (selector >> 1) & 3
        if version not in (0, 1):
            sys.exit(rec + ": read at a version the replay does not offer")
        for name, op, sel, flags, values, subset in COMBOS:
            with open(os.path.join(out, name + "-" + rec), "wb") as f:
                f.write(header(op, sel, flags, values, subset, is_float, version == 1) + body)


if __name__ == "__main__":
    main()
