#pragma once

// What a stored pick of the scene object still names. A pick record holds only indexes (and,
// for a hit inside a face or grid, the hit position or parameters), so after the scene object
// changed an index may name another polygon or surface. These lookups answer the element only
// while the record still fits it: its kind, its loop, edge and control point exist there, and
// its hit lies on it; a pick that fits nothing counts as not picked.

template <class T>
class GeomPick;
class Pol;
class Polys;
class Surf;

// The surface of ps that the surface pick names; null for another kind of pick or a pick
// that no longer fits the surface at its index.
Surf const* ClonePickSurfC(GeomPick<double> const& pick, Polys const& ps);
// The polygon of ps that the polygon pick names; null as above.
Pol const* ClonePickPolC(GeomPick<double> const& pick, Polys const& ps);
