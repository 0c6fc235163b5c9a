#pragma once

// The conversions between plain quads and bilinear NURBS patches of the Quad To Patch and
// Patch To Quad commands, each a registered edit operation computed whole by Alloc:
//
//   QuadToPatchNurbs<T>  every quad, and every flat surface bounded by one loop of four straight
//                        two-point segments, becomes a Bezier surface of degree 1 both ways on
//                        the same four stored points (rows (A, B) and (D, C) of a quad A B C D);
//   PatchToQuadNurbs<T>  every grid surface (Bezier or NURBS) becomes the quads of its control
//                        net, between consecutive distinct control rows and columns (no strip
//                        across the seam of a closed direction).
//
// Every other element stays untouched. The new elements carry their source's host polygon and
// reference the same stored points, so that after the commit they sit on the same host points;
// each converted element is listed once for removal.
//
// Instanced for double and float (compiled once in QuadPatchNurbs.cpp).

#include "ntools/edit/EditNurbs.h"

template <class T>
struct QuadPatchNurbsName;
template <>
struct QuadPatchNurbsName<double> {
    static constexpr char const* c_quad_patch = "QUADPATCHD";
    static constexpr char const* c_patch_quad = "PATCHQUADD";
};
template <>
struct QuadPatchNurbsName<float> {
    static constexpr char const* c_quad_patch = "QUADPATCHF";
    static constexpr char const* c_patch_quad = "PATCHQUADF";
};

template <class T>
class QuadToPatchNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, QuadPatchNurbsName<T>::c_quad_patch)

    QuadToPatchNurbs() = default;
    explicit QuadToPatchNurbs(Nurbs<T> const& in);
    ~QuadToPatchNurbs() override;
    static Cell* Create() { return new QuadToPatchNurbs(); }

    void Alloc() override;
    void Draw(BaseViewport<T>& /*vpt*/, CSys<T> const* /*cs*/) const override {}
};

template <class T>
class PatchToQuadNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, QuadPatchNurbsName<T>::c_patch_quad)

    PatchToQuadNurbs() = default;
    explicit PatchToQuadNurbs(Nurbs<T> const& in);
    ~PatchToQuadNurbs() override;
    static Cell* Create() { return new PatchToQuadNurbs(); }

    void Alloc() override;
    void Draw(BaseViewport<T>& /*vpt*/, CSys<T> const* /*cs*/) const override {}

    // Grid surfaces converted by the last Alloc.
    int m_converted = 0;
};

void RegisterQuadPatchNurbsCells();

extern template class QuadToPatchNurbs<double>;
extern template class QuadToPatchNurbs<float>;
extern template class PatchToQuadNurbs<double>;
extern template class PatchToQuadNurbs<float>;
