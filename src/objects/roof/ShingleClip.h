#pragma once

// ShingleVolumeClip: a face's roof volume as the planes of its faces, clipping shingle pieces
// without a polygon boolean.
//
// A roof volume is a thin convex prism about its face in the common case, so a piece near its
// sides is the piece cut by the one or two side planes it crosses: every polygon of the piece
// that a plane crosses keeps the part on the inner side, with a cut point where an edge crosses
// (shared by both polygons of the edge, its UVs interpolated along the edge), and the section
// is closed by a cap on the plane that takes the attributes of the volume's face there. That
// is the solid the intersection boolean gives, down to its points.
//
// Where the clip could differ from the boolean it does not decide: a volume that is not convex
// or not flat-sided, a piece point within a few tolerances of a crossed plane, a polygon with a
// hole bridge, a polygon that a plane crosses more than twice and a section that is not one
// loop all give e_ClipUnsure, for the caller to use the boolean.
//
// Host user-interface thread only; the clip keeps no state between pieces.

#include "base/DynamicArray.h"
#include "base/Vec3.h"

#include <vector>

class Polys;

// How the pieces near a face's roof volume sides are clipped: by the planes of the volume's
// faces, with the polygon boolean only where the planes cannot decide (see ShingleVolumeClip),
// or by the boolean alone, the reference the planes are measured against.
enum e_ShingleClip : int {
    e_ShingleClipPlanes = 0,
    e_ShingleClipBoolean = 1,
};

class ShingleVolumeClip {
public:
    enum e_Outcome : int {
        e_ClipOutside = 0, // the piece lies wholly outside the volume; result untouched
        e_ClipInside = 1,  // wholly inside, no plane crossed; result untouched
        e_ClipCut = 2,     // cut: result holds the clipped solid
        e_ClipUnsure = 3,  // not decided here; result untouched
    };

    // Reads the volume's faces; the volume must be closed and consistently oriented. tol is the
    // tolerance of the boolean the clip stands in for.
    ShingleVolumeClip(Polys const& volume, double tol);

    // Clips piece (a closed solid facing outward) into result (empty, over the same element
    // source).
    e_Outcome Clip(Polys& result, Polys const& piece) const;

private:
    struct Plane {
        Vec3<double> n{0.0, 0.0, 0.0}; // unit outward normal
        double d = 0.0;                // n.x = d on the plane
        int pol = -1;                  // the volume's face on it
    };
    Polys const& m_volume;
    std::vector<Plane> m_planes;
    double m_tol;
    bool m_usable = false; // convex, with flat faces

    // Cuts src by plane k into dst (empty); false when the cut is not sure.
    bool CutByPlane(Polys& dst, Polys const& src, Plane const& plane) const;
};
