#!/usr/bin/env python3
"""Writes the seeds of vault_case_fuzz from the shipped vault cases (tests/data/vault): each
case's files packed as the fuzzer reads them (a byte naming the file, a 32-bit little-endian
length, the bytes), also with a file left out and with a record cut short.

Run from the top of the tree when the shipped cases change: fuzz/make_vault_case_seeds.py
"""
import os
import struct

NAMES = ["vault_obj.cell", "opt.hcell", "sel.cell", "sel_out.cell", "scene_in.nurbs",
         "scene_out.nurbs"]


def pack(files):
    out = b""
    for index, content in files:
        out += struct.pack("<BI", index, len(content)) + content
    return out


def main():
    top = os.path.dirname(os.path.abspath(__file__))
    vault = os.path.join(top, "..", "tests", "data", "vault")
    out = os.path.join(top, "corpus_vault")
    os.makedirs(out, exist_ok=True)
    for group in sorted(os.listdir(vault)):
        for case in sorted(os.listdir(os.path.join(vault, group))):
            folder = os.path.join(vault, group, case)
            files = []
            for i, n in enumerate(NAMES):
                p = os.path.join(folder, n)
                if os.path.exists(p):
                    files.append((i, open(p, "rb").read()))
            base = group + "_" + case
            with open(os.path.join(out, base), "wb") as f:
                f.write(pack(files))
            with open(os.path.join(out, base + "_no_input"), "wb") as f:
                f.write(pack([x for x in files if x[0] != 4]))
            with open(os.path.join(out, base + "_record_cut"), "wb") as f:
                f.write(pack([(i, c[: len(c) - 9] if i == 0 else c) for i, c in files]))


if __name__ == "__main__":
    main()
