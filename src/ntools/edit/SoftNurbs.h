#pragma once

// SoftNurbs<T>: the operation of Soft Edge: surfaces made to meet tangent-continuously along
// picked shared edges. For each edge (ShEdg: the edge as an edge of either element and which
// sides are adjusted) every stored point along it gets a target normal: the fixed side's
// normal where one side stays, the average of both where both are adjusted. Every element that
// touches a point of a picked edge is replaced by a copy; the copies of adjusted Bezier and
// NURBS surfaces then move their control points next to the edge:
//   phase 1, along the edges: the second and second-last points of an edge onto the tangent
//     planes at its ends (for a three-point edge, the middle point onto the line where the two
//     end planes meet);
//   phase 2, across the edges: each point of the first inner row onto the constraint lines of
//     its neighbours on picked edges (each line through the neighbour, along the normal crossed
//     with the edge tangent there): one line, its foot on the line; two or more, the mean of
//     the lines' closest points.
// A construction without answer (parallel planes or lines, a zero direction) moves nothing, so
// that no point goes to an undefined or infinite place.
//
// Only the double form is built; it keeps the class key and name of the edit operation and is
// not registered.

#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/Vec3.h"
#include "cell/PntTopo.h"
#include "ntools/edit/EditNurbs.h"

class SoftOpt;

template <class T>
struct ShEdg {
    unsigned char m_adj[2] = {0, 0};
    EdgTopo m_edg[2];
};

template <class T>
struct ShPntNorm {
    int m_pnt = -1;
    int m_adjCnt = 0;
    int m_fixCnt = 0;
    Vec3<T> m_adjSum{0, 0, 0};
    Vec3<T> m_fixSum{0, 0, 0};
    Vec3<T> m_norm{0, 0, 0};

    void Eval() {
        if (m_adjCnt == 0) return;
        m_norm = m_fixCnt != 0 ? m_fixSum / T(m_fixCnt) : m_adjSum / T(m_adjCnt);
    }
};

template <class T>
class SoftNurbs : public EditNurbs<T> {
public:
    struct Copy {
        bool m_adjusted = false;
        int m_in = -1;
        int m_out = -1;
    };

    SoftNurbs(Nurbs<T> const& in, DynamicArray<ShEdg<T>> const& edges, SoftOpt const& opt);
    ~SoftNurbs() override;

    void Alloc() override;
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;

    // The target normal of an input stored point; null when the point is on no picked edge.
    ShPntNorm<T> const* PntNorm(int pnt) const;

    SSlave<SoftOpt const> m_opt;
    DynamicArray<ShEdg<T>> m_edges;
    DynamicArray<int> m_pntNorm;
    DynamicArray<ShPntNorm<T>> m_norms;
    DynamicArray<int> m_elemMap;
    DynamicArray<Copy> m_copies;

private:
    void AllocNormals();
    void AllocNewElem();
    void SoftenPhase1();
    void SoftenPhase2();
    bool ResetWeights() const;
};

extern template class SoftNurbs<double>;
