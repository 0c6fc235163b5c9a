#!/usr/bin/env python3
"""Writes the small shape library of the examples: a fence panel and a post, a door and a window
frame (the frame also as a plain 3D shape), and a chair, each a few boxes in the library's
solid-shape text form (".s3d", version 4).

The shapes are drawn in their real size and written normalised, as the library keeps them: the
bounding box spans one unit along each axis (z from -1 to 0 for the door and the window, whose
front face is the origin) and the real size is the file's dimension line. They are written as
the module writes the shapes it captures: faces turning the module's way (a negative signed
volume in the file, positive for doors and windows, which are placed through a frame of the
other hand), the plan in x and y and the height in z for furniture, the front in x and y
for doors, windows and fences. Run it from anywhere; it rewrites the files beside it:

    python3 examples/library/make-library.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
# Every type folder the module looks for; those without a shape stay empty but present, so that
# the module finds the library complete and never has to make a folder in it.
TYPE_FOLDERS = ["ShapeLib1D", "ShapeLib2D", "ShapeLib3D", "ShapeLibWindow", "ShapeLibDoor",
                "ShapeLibFence", "ShapeLibColumn", "ShapeLibShingle", "ShapeLibElement",
                "ShapeLibFurniture", "ShingleRoof"]


def box(x0, y0, z0, x1, y1, z1, material):
    """The eight corners and six faces of a box, each face turning as the module's own captured
    shapes do: its normal by the right-hand rule points into the box, so that the shape's signed
    volume in the file is negative (the library's frames are left-handed, and a shape placed
    through one faces outwards again)."""
    p = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
         (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
    faces = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (2, 6, 7, 3), (1, 5, 6, 2), (0, 3, 7, 4)]
    return p, [(f, material) for f in faces]


class Shape:
    def __init__(self, subtype=-1, volume_kind=1):
        self.points, self.faces = [], []
        self.subtype, self.volume_kind = subtype, volume_kind

    def add_box(self, x0, y0, z0, x1, y1, z1, material):
        p, f = box(x0, y0, z0, x1, y1, z1, material)
        base = len(self.points)
        self.points += p
        self.faces += [([base + i for i in idx], m) for idx, m in f]

    def write(self, path, front_origin=False, pivots=()):
        lo = [min(p[k] for p in self.points) for k in range(3)]
        hi = [max(p[k] for p in self.points) for k in range(3)]
        dim = [hi[k] - lo[k] for k in range(3)]

        def norm(p):
            q = [(p[k] - lo[k]) / dim[k] for k in range(3)]
            if front_origin:
                q[2] -= 1.0
            return q

        materials = []
        for _, m in self.faces:
            if m not in [n for n, _ in materials]:
                materials.append((m, MATERIALS[m]))
        out = ["shape library 3D version 4", str(self.volume_kind), str(self.subtype),
               "%f %f %f" % tuple(dim), "0.000000 1.000000"]
        # The footprint (or the opening of a door or a window): the box's rectangle in the
        # shape's own plane, at z = 0, as the module keeps it.
        outline = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 0)]
        out.append(str(len(outline)))
        out += ["%f %f %f" % p for p in outline]
        out.append(str(len(self.faces)))
        out.append(str(len(self.points)))
        out += ["%f %f %f" % tuple(norm(p)) for p in self.points]
        for idx, _ in self.faces:
            # A door or a window is placed through a frame of the other hand than the one a
            # solid shape is placed through: its faces turn the other way in the file.
            if front_origin:
                idx = [idx[0]] + list(reversed(idx[1:]))
            out.append("-1")
            out.append(str(len(idx)))
            out += [str(i) for i in idx]
        out.append("0")  # no nested shapes
        out.append(str(len(materials)))
        for name, colour in materials:
            out.append("%d %s" % (len(name), name))
            out.append("%f %f %f" % colour)
        names = [n for n, _ in materials]
        for _, m in self.faces:
            out.append(str(names.index(m)))
            out.append("-1")
        out.append("0")  # no UV maps
        out += ["0", "0", "0"]  # no fixed intervals: every axis stretches
        out.append(str(len(pivots)))
        out += ["%f %f %f" % p for p in pivots]
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="\n") as f:
            f.write("\n".join(out) + "\n")


MATERIALS = {"wood": (0.55, 0.38, 0.22), "post": (0.40, 0.30, 0.20), "frame": (0.90, 0.90, 0.88),
             "leaf": (0.62, 0.45, 0.30), "glass": (0.70, 0.85, 0.95), "seat": (0.50, 0.33, 0.18)}


def fence_panel():
    # 2 long, 1 high, 0.04 deep: two rails and five boards; the whole length repeats.
    s = Shape()
    s.add_box(0.0, 0.15, 0.0, 2.0, 0.25, 0.02, "wood")
    s.add_box(0.0, 0.75, 0.0, 2.0, 0.85, 0.02, "wood")
    for i in range(5):
        x = 0.1 + i * 0.4
        s.add_box(x, 0.0, 0.02, x + 0.2, 1.0, 0.04, "wood")
    return s


def post():
    s = Shape(volume_kind=0)
    s.add_box(0.0, 0.0, 0.0, 0.1, 1.1, 0.1, "post")
    return s


def door():
    # A frame round a leaf, 0.9 by 2.1, 0.1 deep.
    s = Shape()
    f = 0.06
    s.add_box(0.0, 0.0, 0.0, f, 2.1, 0.1, "frame")
    s.add_box(0.9 - f, 0.0, 0.0, 0.9, 2.1, 0.1, "frame")
    s.add_box(f, 2.1 - f, 0.0, 0.9 - f, 2.1, 0.1, "frame")
    s.add_box(f, 0.0, 0.03, 0.9 - f, 2.1 - f, 0.07, "leaf")
    return s


def window_frame():
    # A frame of 1 by 1.2, 0.1 deep, with a pane in the middle.
    s = Shape()
    f = 0.06
    s.add_box(0.0, 0.0, 0.0, f, 1.2, 0.1, "frame")
    s.add_box(1.0 - f, 0.0, 0.0, 1.0, 1.2, 0.1, "frame")
    s.add_box(f, 0.0, 0.0, 1.0 - f, f, 0.1, "frame")
    s.add_box(f, 1.2 - f, 0.0, 1.0 - f, 1.2, 0.1, "frame")
    s.add_box(f, f, 0.045, 1.0 - f, 1.2 - f, 0.055, "glass")
    return s


def chair():
    # Four legs, a seat at 0.45 and a back, 0.45 by 0.45 and 0.9 high. Furniture stands on the
    # plane it is placed on, as the module captures it: its plan is x and y, its height z.
    s = Shape()
    w, d, leg = 0.45, 0.45, 0.04
    for x in (0.0, w - leg):
        for y in (0.0, d - leg):
            s.add_box(x, y, 0.0, x + leg, y + leg, 0.42, "seat")
    s.add_box(0.0, 0.0, 0.42, w, d, 0.46, "seat")
    s.add_box(0.0, d - leg, 0.46, w, d, 0.9, "seat")
    return s


def main():
    for folder in TYPE_FOLDERS:
        os.makedirs(os.path.join(HERE, folder), exist_ok=True)
        # git keeps no empty folder.
        open(os.path.join(HERE, folder, ".keep"), "w").close()
    fence_panel().write(os.path.join(HERE, "ShapeLibFence", "Garden", "panel.s3d"))
    post().write(os.path.join(HERE, "ShapeLibColumn", "Garden", "post.s3d"))
    door().write(os.path.join(HERE, "ShapeLibDoor", "House", "door.s3d"), front_origin=True)
    window_frame().write(os.path.join(HERE, "ShapeLibWindow", "House", "frame.s3d"),
                         front_origin=True)
    chair().write(os.path.join(HERE, "ShapeLibFurniture", "Room", "chair.s3d"))
    # The same window as a plain 3D shape, for the clone tools.
    window_frame().write(os.path.join(HERE, "ShapeLib3D", "House", "window.s3d"))


if __name__ == "__main__":
    main()
