#pragma once

// Merge<T>: point welding of control points onto coincident stored points. Every function
// returns the number of control points it re-pointed. Two stored points coincide when their
// positions differ by less than the tolerance on each of the three axes separately (a box
// test, not a Euclidean distance). Re-pointing changes only control-point references; the
// caller refreshes edges and caches.
//
// Compiled for double only (Merge.cpp): the mesh model works in double precision.

template <class T>
class Points;
template <class T>
class PntPw;
template <class T>
class ObjectGrid;
template <class T>
class DynamicArray;
template <class T>
class BaseSegment;
template <class T>
class NurbsSurface;

template <class T>
class Merge {
public:
    // When b refers to another stored point than a and the two stored positions coincide, b is
    // re-pointed to a's point: it keeps its weight w, takes a's stored position times w as
    // cached position, a's point index, refresh state -1 and an empty UV range. 1, else 0.
    static int PwToPw(Points<T> const& store, PntPw<T> const& a, PntPw<T>& b, T tol);
    // The same with a bare stored point index as the target.
    static int PntIToPw(Points<T> const& store, int p, PntPw<T>& b, T tol);
    // PwToPw for every ordered pair of cells of one grid (the first cell by rows outside, the
    // second inside), so a group of coincident control points ends on the earliest cell's point.
    static int GPwSelf(Points<T> const& store, ObjectGrid<PntPw<T>>& grid, T tol);
    // PwToPw of (cell of a, cell of b) for every pair; only b changes.
    static int GPwToGPw(Points<T> const& store, ObjectGrid<PntPw<T>> const& a,
                        ObjectGrid<PntPw<T>>& b, T tol);
    // PntIToPw of every listed point index onto every grid cell.
    static int DAiToGPw(Points<T> const& store, DynamicArray<int> const& pnts,
                        ObjectGrid<PntPw<T>>& grid, T tol);
    // PntIToPw of every control point of the segment onto every grid cell.
    static int SegToGPw(Points<T> const& store, BaseSegment<T> const& seg,
                        ObjectGrid<PntPw<T>>& grid, T tol);
    // PntIToSegPntI of every grid point of the surface onto every control point of seg.
    static int NSurToSeg(Points<T> const& store, NurbsSurface<T> const& surf, BaseSegment<T>& seg,
                         T tol);
    // When control point k of seg refers to another stored point than p and the two coincide,
    // its index becomes p and the segment reloads that control point from the store. 1, else 0.
    static int PntIToSegPntI(Points<T> const& store, int p, BaseSegment<T>& seg, int k, T tol);
};

extern template class Merge<double>;
