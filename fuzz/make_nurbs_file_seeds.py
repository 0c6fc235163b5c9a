#!/usr/bin/env python3
"""Writes the seeds of nurbs_file_fuzz: the model records of the record fuzzer's seeds
(corpus_nurbs, those read as double models at the current version) framed as ".nurbs" files,
each also in the older chunk forms and with the usual damage (truncated, a changed payload, a
zeroed check value, a newer version).

Run from the top of the tree when the model record changes: fuzz/make_nurbs_file_seeds.py
"""
import os
import struct

POLY = 0x42F0E1EBA9EA3693
MASK = (1 << 64) - 1
NURBSD = 0xD6DA80DE5521EBB2


def crc64(data):
    reg = MASK
    for b in data:
        reg ^= b << 56
        for _ in range(8):
            reg = ((reg << 1) ^ POLY) & MASK if reg & (1 << 63) else (reg << 1) & MASK
    return reg ^ MASK


def version_block(text):
    units = b"".join(struct.pack("<H", ord(c)) for c in text)
    return struct.pack("<I", len(text)) + units


def chunk_file(payload, marker=-2, version="2020.0000", check=None):
    head = struct.pack("<IQiQI", 1, NURBSD, marker, 0, 0)
    crc = crc64(payload) if check is None else check
    head += struct.pack("<QQ", len(payload), crc)
    if marker in (-1, -2):
        block = version_block(version)
        head += struct.pack("<Q", len(block)) + block
    return head + payload


def main():
    top = os.path.dirname(os.path.abspath(__file__))
    src = os.path.join(top, "corpus_nurbs")
    out = os.path.join(top, "corpus_nurbsfile")
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(src)):
        data = open(os.path.join(src, name), "rb").read()
        # The record fuzzer's selector: bit 0 float, bits 1-2 the version; keep double 2020.
        if not data or data[0] & 0x07 != 0:
            continue
        payload = data[1:]
        files = {name: chunk_file(payload)}
        if name in ("curves_double", "flat_double"):
            files[name + "_marker_minus_one"] = chunk_file(payload, marker=-1)
            files[name + "_no_version_block"] = chunk_file(payload, marker=0)
            files[name + "_newer"] = chunk_file(payload, version="2040.0000")
            files[name + "_zero_check"] = chunk_file(payload, check=0)
            whole = chunk_file(payload)
            files[name + "_truncated"] = whole[: len(whole) - 5]
            changed = bytearray(whole)
            changed[-3] ^= 0x10
            files[name + "_changed"] = bytes(changed)
        for fname, content in files.items():
            with open(os.path.join(out, fname), "wb") as f:
                f.write(content)


if __name__ == "__main__":
    main()
