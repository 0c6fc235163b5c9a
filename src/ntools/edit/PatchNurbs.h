#pragma once

// PatchNurbs<T>: the operation of the Patch tool: one NURBS surface through picked boundary
// curves, either a loft through a row of U curves or a network patch through U curves, V
// curves and the grid of their crossings (rows the V curves, columns the U curves; the tool's
// zone completes the network first). The output holds that surface, or nothing when the
// surface builder refuses the curves. Its control points become new points of the output.
//
// It keeps the class key, name, processing and allocation of the edge-topology operation: fed
// the picked edges afterwards (Processing, AllocEtpTopo, AddRemUnSelEtpCurs), the curves picked
// are replaced, their unpicked edges coming back as curves of their own.
//
// Only the double form is built; not a registered class.

#include "base/DynamicGrid.h"
#include "base/SMaster.h"
#include "ntools/edit/EtpNurbs.h"

class PatchOpt;
template <class T>
class BaseSegment;

template <class T>
class PatchNurbs : public EtpNurbs<T> {
public:
    // The loft through u (U along each curve), closed across when the options' "Closed" is on.
    PatchNurbs(Nurbs<T> const& in, Container<BaseSegment<T>> const& u, PatchOpt const& opt, T tol);
    // The network patch through u and v and their crossing grid.
    PatchNurbs(Nurbs<T> const& in, Container<BaseSegment<T>> const& u,
               Container<BaseSegment<T>> const& v, DynamicGrid<Vec3<T>> const& grid, T tol);
    ~PatchNurbs() override;

    void Draw(BaseViewport<T>& /*vpt*/, CSys<T> const* /*cs*/) const override {}

    SSlave<PatchOpt const> m_opt; // the loft's options; empty in the network form
};

extern template class PatchNurbs<double>;
