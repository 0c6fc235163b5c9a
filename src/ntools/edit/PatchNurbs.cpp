/*
 * Each constructor runs the whole operation: it links the input, sets the tolerance, lets a new
 * surface build itself on this operation's own points and passes the outcome to PatchTake, so the
 * object holds its result as soon as it exists.
 */
#include "ntools/edit/PatchNurbs.h"

#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "options/OptSetTags.h"
#include "options/PatchOpt.h"

namespace {

// Takes ownership of s: a built surface goes to the output, a refused one is deleted, so a caller
// must not use s afterwards. The uv remap runs in both cases.
template <class T>
void PatchTake(PatchNurbs<T>& op, NurbsSurface<T>* s, bool built) {
    if (built)
        op.AddOutElem(s, 1);
    else
        delete s;
    op.RemapPntUv(f_RemapUvMaps);
}

} // namespace

template <class T>
PatchNurbs<T>::PatchNurbs(Nurbs<T> const& in, Container<BaseSegment<T>> const& u,
                          PatchOpt const& opt, T tol)
    : m_opt(opt) {
    this->m_in = SSlave<Nurbs<T> const>(in);
    this->m_tolerance = tol;
    bool const closed = OptSetInt(opt, PatchOpt::e_Closed, 0) != 0;
    auto* s = new NurbsSurface<T>(this->m_points);
    PatchTake(*this, s, s->AllocLoftSegU(u, closed, nullptr, nullptr));
}

template <class T>
PatchNurbs<T>::PatchNurbs(Nurbs<T> const& in, Container<BaseSegment<T>> const& u,
                          Container<BaseSegment<T>> const& v, DynamicGrid<Vec3<T>> const& grid,
                          T tol) {
    this->m_in = SSlave<Nurbs<T> const>(in);
    this->m_tolerance = tol;
    auto* s = new NurbsSurface<T>(this->m_points);
    PatchTake(*this, s, s->AllocPatchRefine(u, v, grid, tol, false));
}

template <class T>
PatchNurbs<T>::~PatchNurbs() = default;

template class PatchNurbs<double>;
