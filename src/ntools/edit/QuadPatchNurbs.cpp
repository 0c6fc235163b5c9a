/*
 * Both conversions walk the input's elements once by index, build the replacements on the
 * operation's own point list and name each replaced element once for removal. The constructors
 * that take an input run Alloc at once; the default ones do not, and Alloc makes no element while
 * there is no input. After the loop the UV names are copied first and the UVs of the new elements
 * remapped second.
 */
#include "ntools/edit/QuadPatchNurbs.h"

#include "base/ContainerAlgo.h"
#include "base/StaticArray.h"
#include "geom/curve/BaseCurve.h"
#include "geom/elem/Quad.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"

// The keys the registry and stored cell streams know these operations by.
static_assert(QuadToPatchNurbs<double>::c_skey == 0xfa01990009a5e80aull);
static_assert(QuadToPatchNurbs<float>::c_skey == 0x7fe05ad75a71852cull);
static_assert(PatchToQuadNurbs<double>::c_skey == 0x47fee48071f0a269ull);
static_assert(PatchToQuadNurbs<float>::c_skey == 0xc21f27572224cf4full);

template <class T>
QuadToPatchNurbs<T>::QuadToPatchNurbs(Nurbs<T> const& in) : EditNurbs<T>(in) {
    Alloc();
}

template <class T>
QuadToPatchNurbs<T>::~QuadToPatchNurbs() = default;

template <class T>
void QuadToPatchNurbs<T>::Alloc() {
    Nurbs<T> const* in = this->InNurbs();
    if (in == nullptr) return;
    int const n = in->m_elems.Length();
    for (int j = 0; j < n; ++j) {
        Element<T> const* e = in->m_elems[j];
        if (e == nullptr) continue;
        BezierSurface<T>* s = nullptr;
        if (e->Type() == e_ElemQuad) {
            s = new BezierSurface<T>(this->m_points, e->m_host_pol);
            s->AllocFromQuad(static_cast<Quad<T> const*>(e)->m_corners);
        } else if (e->Type() == e_ElemFlatSurface &&
                   static_cast<FlatSurface<T> const*>(e)->IsQuad()) {
            s = new BezierSurface<T>(this->m_points, e->m_host_pol);
            s->AllocFromCur(static_cast<FlatSurface<T> const*>(e)->m_loops[0]->Seg());
        } else {
            // Neither converted nor listed for removal, so the element stays in the host as it is.
            continue;
        }
        s->DirtyPnt();
        this->MoveElemDelete(s, j, n);
    }
    this->CopyUvNames(*in);
    this->RemapPntUv(f_RemapUvMaps);
}

template <class T>
PatchToQuadNurbs<T>::PatchToQuadNurbs(Nurbs<T> const& in) : EditNurbs<T>(in) {
    Alloc();
}

template <class T>
PatchToQuadNurbs<T>::~PatchToQuadNurbs() = default;

template <class T>
void PatchToQuadNurbs<T>::Alloc() {
    // Reset before the early return, so that an operation without input reports 0 and not the
    // count of an earlier run.
    m_converted = 0;
    Nurbs<T> const* in = this->InNurbs();
    if (in == nullptr) return;
    int const n = in->m_elems.Length();
    for (int j = 0; j < n; ++j) {
        Element<T> const* e = in->m_elems[j];
        if (e == nullptr || (e->Type() != e_ElemBezierSurface && e->Type() != e_ElemNurbsSurface))
            continue;
        auto const* g = static_cast<GridSurface<T> const*>(e);
        // A closed direction repeats its first rows at the end, as many as its degree: 7 control
        // rows of degree 3 leave 4 distinct ones, hence 3 strips of quads.
        int const nu = g->CountU() - (g->m_closed_u ? g->DegU() : 0);
        int const nv = g->CountV() - (g->m_closed_v ? g->DegV() : 0);
        // A net with fewer than two distinct rows or columns makes no quad; the count then stays 0
        // and the surface is left in place.
        int made = 0;
        for (int k = 0; k + 1 < nu; ++k)
            for (int l = 0; l + 1 < nv; ++l) {
                // The corners are taken round the cell; taking them row by row would cross the
                // quad's sides.
                auto* q =
                    new Quad<T>(this->m_points, e->m_host_pol, g->GridPC(k, l), g->GridPC(k, l + 1),
                                g->GridPC(k + 1, l + 1), g->GridPC(k + 1, l));
                q->DirtyPnt();
                this->AddOutElem(q, n * nu * nv);
                ++made;
            }
        // One removal per converted surface, however many quads it became: the host polygon
        // is deleted once.
        if (made > 0) {
            this->m_edit_elems.Add(j, n);
            ++m_converted;
        }
    }
    this->CopyUvNames(*in);
    this->RemapPntUv(f_RemapUvMaps);
}

void RegisterQuadPatchNurbsCells() {
    RegisterCellClass<QuadToPatchNurbs<double>>();
    RegisterCellClass<QuadToPatchNurbs<float>>();
    RegisterCellClass<PatchToQuadNurbs<double>>();
    RegisterCellClass<PatchToQuadNurbs<float>>();
}

template class QuadToPatchNurbs<double>;
template class QuadToPatchNurbs<float>;
template class PatchToQuadNurbs<double>;
template class PatchToQuadNurbs<float>;
