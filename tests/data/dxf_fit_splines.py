# Writes dxf_fit_splines.txt: for SPLINE entities given only by fit points (with and without
# end tangents), points along the curve that ezdxf draws for them (Spline.construction_tool,
# ezdxf 0.18.1, Debian python3-ezdxf), as the reference of the DXF import's fit-point splines.
# Run with the system Python: /usr/bin/python3 dxf_fit_splines.py > dxf_fit_splines.txt
import ezdxf

CASES = [
    ("four", [(0, 0, 0), (1, 2, 0), (3, 3, 1), (6, 1, 0)], None),
    ("four_tangents", [(0, 0, 0), (1, 2, 0), (3, 3, 1), (6, 1, 0)], ((1, 0, 0), (0, -1, 0))),
    ("wave", [(0, 0, 0), (0.5, 1.5, 0.2), (2, 2, 0.4), (2.2, 4, 0), (5, 4.5, -0.5),
              (7, 2, 0), (7.5, 0.3, 1), (10, 0, 0)], None),
    ("wave_tangents", [(0, 0, 0), (0.5, 1.5, 0.2), (2, 2, 0.4), (2.2, 4, 0), (5, 4.5, -0.5),
                       (7, 2, 0), (7.5, 0.3, 1), (10, 0, 0)], ((0, 1, 0.5), (1, 1, 0))),
    ("three", [(10, 10, 0), (12, 11, 0), (13, 14, 0)], None),
    ("two_tangents", [(0, 0, 0), (4, 0, 0)], ((0, 1, 0), (0, 1, 0))),
    ("flat_far", [(1000, 2000, 5), (1040, 2010, 5), (1090, 1990, 5), (1100, 2050, 5),
                  (1130, 2055, 5)], ((0, 1, 0), (1, 0, 0))),
]
SAMPLES = 200

doc = ezdxf.new("R2000")
msp = doc.modelspace()
print("# points along the curves ezdxf 0.18.1 draws for fit-point SPLINEs; made by dxf_fit_splines.py")
for name, fits, tangents in CASES:
    s = msp.add_spline(fit_points=fits)
    if tangents:
        s.dxf.start_tangent = tangents[0]
        s.dxf.end_tangent = tangents[1]
    curve = s.construction_tool()
    print("case", name)
    for p in fits:
        print("fit %.17g %.17g %.17g" % tuple(p))
    if tangents:
        print("start %.17g %.17g %.17g" % tuple(tangents[0]))
        print("end %.17g %.17g %.17g" % tuple(tangents[1]))
    for p in curve.approximate(SAMPLES):
        print("sample %.17g %.17g %.17g" % (p.x, p.y, p.z))
    print("endcase")
