#pragma once

// ExplodeNurbs<T>: the edge-topology operation that separates elements sharing stored points,
// so that each piece can afterwards move on its own. Surfaces come apart along the selected
// edges: every stored point of a re-created surface gets one new point per group of surface
// corners that stay connected (corners of one element, and corners meeting across an
// unselected, regular shared edge). Curves are cut into pieces at the segment joints the
// explode-to rule chooses ("ExplCurTo": 0 segments, 1 curves, 2 every joint, 3 none), and each
// piece gets private end points where it met other pieces or other elements: every cut joint
// becomes a pair of new points.
//
// The counter records, per input point that received new points, the first new number and
// how many (ExplPnt); the preview marks each point split into more than one.
//
// Registered as "EXPLNURBD" / "EXPLNURBF" below the edge-topology operation; data version 2020;
// streams as its output model.
//
// Instanced for double and float (compiled once in ExplodeNurbs.cpp).

#include "base/Interval.h"
#include "ntools/edit/EtpNurbs.h"

class DArElemICell;
class ExplodeOpt;
template <class T>
class BaseCurve;

// One input point that received new points.
struct ExplPnt {
    int m_pnt = -1;  // the input model's stored point
    int m_first = 0; // its first new-point number
    int m_count = 0; // how many consecutive numbers
};

class ExplPntNewPntCnt : public NewPntCnt {
public:
    DynamicArray<ExplPnt> m_recs;

    // Appends {pnt, next number, count} and moves the counter on by count; the record's index.
    int AddRec(int pnt, int count) {
        int const k = m_recs.Add(ExplPnt{pnt, m_next, count}, 16);
        m_next += count;
        return k;
    }
};

// Explodes one input curve into new curves appended to out (see the class comment); marks
// are the curve's table entries (state 1: selected). Without a counter no end point is
// detached. Returns {out's element count before, curves added}.
template <class T>
Interval ExplodeCurveFnc(Nurbs<T>& out, ExplPntNewPntCnt* cnt, DynamicArray<SurfEtp>& outEdges,
                         BaseCurve<T> const& cur, int elem, DynamicArray<ShaEtpI> const& etps,
                         int to, int step);

template <class T>
struct ExplodeNurbsName;
template <>
struct ExplodeNurbsName<double> {
    static constexpr char const* c_name = "EXPLNURBD";
};
template <>
struct ExplodeNurbsName<float> {
    static constexpr char const* c_name = "EXPLNURBF";
};

template <class T>
class ExplodeNurbs : public EtpNurbs<T> {
    CELL_IDENTITY(EtpNurbs<T>, ExplodeNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    SSlave<ExplodeOpt const> m_opt;
    ExplPntNewPntCnt m_cnt;
    int m_kept = 0; // replaced elements that could not be re-created (left in the host)

    ExplodeNurbs() = default;
    // Every curve ("ExplCur") and every surface ("ExplSur") of the model.
    ExplodeNurbs(Nurbs<T> const& in, ExplodeOpt const& opt, T tol);
    // Every edge of the listed elements; publishes every output element.
    ExplodeNurbs(Nurbs<T> const& in, DArElemICell const& elems, ExplodeOpt const& opt, T tol);
    // The picked edges; publishes the output edges.
    ExplodeNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& edges, ExplodeOpt const& opt,
                 T tol);
    ~ExplodeNurbs() override;

    static Cell* Create() { return new ExplodeNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // An explode option set becomes the options; anything else goes to the base.
    SSlave<Cell> Processing(Cell const& message) override;
    void Alloc() override;
    void AllocExplode();
    // Each point split into more than one, with the count.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    VaultObj* Vault() const override;

private:
    void ExplodeSurf(int i, DynamicArray<int>& remap);
    void ExplodeSurPnt(int p, DynamicArray<int>& remap);
};

void RegisterExplodeNurbsCells();

extern template class ExplodeNurbs<double>;
extern template class ExplodeNurbs<float>;
