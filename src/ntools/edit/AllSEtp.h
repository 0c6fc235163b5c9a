#pragma once

// Every edge of a NURBS model as one edge reference {element, loop, edge, orientation}: element
// by element in container order, within an element loop by loop and edge by edge. The
// orientation is the element's own (-1 for curves and undecided elements), the same in all of
// its records. The edit operations list their whole input with it when they are given no
// selection.
//
// Instanced for double and float (compiled once in AllSEtp.cpp).

#include "base/DynamicArray.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"

// out is replaced by the edges of every element, in a buffer of exactly their number (none for
// a model without edges).
template <class T>
void EtpNurbs_CalcAllSEtpFnc(DynamicArray<SurfEtp>& out, Nurbs<T> const& model);
// The same, restricted to the elements whose kind flag shares a bit with mask; a mask of 0
// lists none. The element indexes stay positions in the whole container.
template <class T>
void EtpNurbs_CalcAllSEtpFnc(DynamicArray<SurfEtp>& out, Nurbs<T> const& model, f_Elem mask);

extern template void EtpNurbs_CalcAllSEtpFnc<double>(DynamicArray<SurfEtp>&, Nurbs<double> const&);
extern template void EtpNurbs_CalcAllSEtpFnc<float>(DynamicArray<SurfEtp>&, Nurbs<float> const&);
extern template void EtpNurbs_CalcAllSEtpFnc<double>(DynamicArray<SurfEtp>&, Nurbs<double> const&,
                                                     f_Elem);
extern template void EtpNurbs_CalcAllSEtpFnc<float>(DynamicArray<SurfEtp>&, Nurbs<float> const&,
                                                    f_Elem);
