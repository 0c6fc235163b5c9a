#pragma once

// NurbsFreeze<T>: the display tessellation of one NURBS surface, as the surface polygon type
// hands it to the host: points with normals, a polygon index array (triangles for a flat
// trimmed surface, quads for a grid surface), wire outlines for the viewports and, per point,
// four control-point indices with weights that tie the point to the polygon's control points
// (the host moves the points with them while the user drags control points).
//
// AllocFSurf tessellates a flat trimmed surface given by its boundary loops (loop 0 the outer
// one, the rest holes), AllocNSurf a grid surface. Both take the display division n (steps
// between consecutive iso points) and fill an empty record; they report nothing. A surface
// that cannot be tessellated leaves the polygon array empty and the vertices-per-polygon
// value 0 (a flat surface still gets its outlines).
//
// Control indices of a flat surface are the stored point indices of the loops' control
// points, which the polygon type reads so that they equal the polygon's vertex indices; those
// of a grid surface are grid positions u * CountV() + v, the polygon's vertex order.
//
// Runs on the calling thread; the division, 2-D and bridging buffers are local or the
// per-thread scratch of the kernel. Instanced for double, the precision the display evaluates
// in, and for float, the precision the host draws in (NurbsFreezeNarrow).

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"

template <class T>
class NurbsCurve;
template <class T>
class NurbsSurface;

template <class T>
class NurbsFreeze {
public:
    VectorArray<Vec3<T>, T> m_pos;           // generated points
    VectorArray<Vec3<T>, T> m_norm;          // one unit normal per point
    int m_ctrlCount = 0;                     // control entries per point (4 with control weights)
    DynamicArray<int> m_ctrlIdx;             // m_ctrlCount control-point indices per point
    DynamicArray<T> m_ctrlW;                 // the matching weights
    int m_polVerts = 0;                      // 3 (flat), 4 (grid), 0 when no polygon was made
    int m_cellsU = 0;                        // grid surfaces: quad columns
    int m_cellsV = 0;                        // grid surfaces: quad rows
    DynamicArray<int> m_idx;                 // m_polVerts point indices per polygon
    Container<DynamicArray<int>> m_outlines; // point-index lists drawn as connected wires

    // Flat trimmed surface from its loops. Every loop is divided along its segments (each
    // point of the closed loop once); every loop becomes a closed outline. The outer loop and
    // its holes are bridged into one list and ear-clipped; the triangles face along the
    // outer loop's plane normal, which every point gets as its normal.
    void AllocFSurf(Container<NurbsCurve<T>> const& loops, int n, bool withNormals,
                    bool withControl);
    // Grid surface: the iso grid of both knot vectors with every interval cut into n (one
    // step in a direction of fewer than 3 control points), quads between the grid points,
    // the borders of the open directions as outlines. A closed direction wraps: its last
    // column of quads joins the last grid column to the first, so the surface has no slit.
    // Normals are always made (the host shades grid surfaces); at a collapsed edge, where the
    // surface has no normal of its own, a point takes that of the quads around it.
    void AllocNSurf(NurbsSurface<T> const& s, int n, bool withNormals, bool withControl);

    // Empties every array (the record can be filled again).
    void Reset();

private:
    // Normals of the grid points where the surface has none (a collapsed edge), from the
    // quads around them.
    void RepairPoleNormals();
};

extern template class NurbsFreeze<float>;
extern template class NurbsFreeze<double>;

// The record at the host's width, every number rounded once: the display evaluates in double
// and loses only what the host's single-precision points cannot hold (far from the origin a
// float step is millimetres, and the evaluation in float added many of them).
void NurbsFreezeNarrow(NurbsFreeze<float>& out, NurbsFreeze<double> const& in);
