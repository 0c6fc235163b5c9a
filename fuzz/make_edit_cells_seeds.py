#!/usr/bin/env python3
"""Writes the seeds of edit_cells_fuzz into the folder given (fuzz/corpus_editcells).

Each seed is a selector byte (reader in bits 0-1 and 6, data version in bits 2-3, block size in
bits 4-5; see edit_cells_fuzz.cpp) followed by a stored record."""
import os
import struct
import sys


def sel(reader, version=0, block=0):
    return bytes([(reader & 3) | (version << 2) | (block << 4) | ((reader >> 2) << 6)])


def corners(recs, fmt, pad=b"\0\0\0\0"):
    out = struct.pack("<i", len(recs))
    for fields, value in recs:
        out += struct.pack("<7i", *fields)
        if fmt == "d":
            out += pad
        out += struct.pack("<" + fmt, value)
    return out


def etp(edges, intrs, values, fmt):
    out = struct.pack("<i", len(edges))
    for e in edges:
        out += struct.pack("<4i", *e)
    out += struct.pack("<i", len(intrs))
    for r in intrs:
        out += struct.pack("<4i", *r)
    out += struct.pack("<i", len(values))
    for v in values:
        out += struct.pack("<" + fmt, v)
    return out


def vault(version_has_extra=True):
    out = struct.pack("<idQQQ", 0, 0.001, 0xF265FBE10CFC1EE2, 0x553B34C12CE36F2A, 0)
    if version_has_extra:
        out += struct.pack("<Q", 0x7B8CB35BE497CEDC)
    return out


three_corners = [
    ((2, 0, 1, 0, 0, 0, -1), 0.25),
    ((2, 0, 3, 0, 0, 0, -1), 0.5),
    ((5, 1, 0, 0, 0, 0, -1), 1.5),
]
two_edges = ([(4, 0, 1, 0), (6, 0, 2, 1)], [(0, -1, 0, 3), (1, -1, 3, 2)], [0, 1, 2, 3, 4])
seeds = {
    "etp_empty_double": sel(0) + etp([], [], [], "d"),
    "etp_two_edges_double": sel(0) + etp(*two_edges, "d"),
    "etp_two_edges_float_block7": sel(1, 0, 2) + etp(*two_edges, "f"),
    "etp_two_edges_block1": sel(0, 0, 1) + etp(*two_edges, "d"),
    "etp_records_out_of_order": sel(0)
    + etp(two_edges[0], [two_edges[1][1], two_edges[1][0]], two_edges[2], "d"),
    "etp_edge_index_outside": sel(0) + etp([(0, 0, 0, -1)], [(1, -1, 0, 0)], [], "d"),
    "etp_range_past_values": sel(0) + etp([(0, 0, 0, -1)], [(0, -1, 1, 2)], [0.5], "d"),
    "etp_negative_interval_count": sel(0) + struct.pack("<i4ii", 1, 0, 0, 0, 0, -1),
    "etp_newer_version": sel(0, 3) + etp(*two_edges, "d"),
    "etp_cut_short": sel(0) + etp(*two_edges, "d")[:30],
    "vault_2020": sel(2) + vault(),
    "vault_2018_3_without_extra": sel(2, 2) + vault(False),
    "vault_newer": sel(2, 3) + vault(),
    "vault_cut_short": sel(2) + vault()[:17],
    # An empty model record: an empty point store, no elements, two empty name lists.
    "edit_empty_model": sel(3) + struct.pack("<iii", 0, 0, 0) + struct.pack("<ii", 0, 0),
    "edit_empty_model_newer": sel(3, 3) + struct.pack("<iii", 0, 0, 0) + struct.pack("<ii", 0, 0),
    # Corner selections: two corners of one curve, a corner of a face's hole (a second group).
    "corners_double": sel(4) + corners(three_corners, "d"),
    "corners_float_block7": sel(5, 0, 2) + corners(three_corners, "f"),
    "corners_double_block1": sel(4, 0, 1) + corners(three_corners, "d"),
    "corners_padding_not_zero": sel(4) + corners(three_corners, "d", b"\xaa\xbb\xcc\xdd"),
    "corners_negative_edge": sel(4) + corners([((0, 0, -2, 0, 0, 0, -1), 0.5)], "d"),
    "corners_negative_count": sel(4) + struct.pack("<i", -3),
    "corners_count_past_data": sel(5) + struct.pack("<i", 1 << 28) + corners(three_corners, "f")[4:],
    "corners_newer_version": sel(4, 3) + corners(three_corners, "d"),
    "corners_cut_short": sel(4) + corners(three_corners, "d")[:50],
    "corners_unsorted": sel(4)
    + corners([three_corners[2], three_corners[0], three_corners[1]], "d"),
    "divide_empty_model": sel(6) + struct.pack("<iii", 0, 0, 0) + struct.pack("<ii", 0, 0),
    "divide_empty_model_newer": sel(6, 3) + struct.pack("<iii", 0, 0, 0) + struct.pack("<ii", 0, 0),
    "divide_float_empty_model": sel(7, 1) + struct.pack("<iii", 0, 0, 0) + struct.pack("<ii", 0, 0),
}

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
