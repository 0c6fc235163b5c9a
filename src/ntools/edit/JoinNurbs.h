#pragma once

// JoinNurbs<T>: the join operation behind the Join and Join Edge tools: a pipeline of up to three
// edge-topology operations, each taking the previous one's output model and output edges as its
// input: the intersect stage (selected curve segments cut at their crossings, "IntCur"), the
// merge stage (points within the threshold merged, coincident curve segments and duplicate
// surfaces dropped, "MergePnt" with "MergeCurSeg" and "MergeSur") and the chaining stage (curves
// whose ends share a stored point, two ends to the point, chained into one curve, "JoinCur").
// Chaining works on shared points only, so it runs only after an earlier stage.
//
// Committing a join removes the first stage's replaced elements from the host and writes the
// last stage's output. Every stage after the first carries each element of its input through,
// so that nothing the first stage replaced goes without a replacement; a later stage that loses
// an element leaves the operation without stages (nothing is written).
//
// Registered as "JOINNURBD" / "JOINNURBF" below the edit-operation root; data version 2020. The
// operation itself holds no output: OutNurbs() is the last stage's.
//
// Instanced for double and float (compiled once in JoinNurbs.cpp).

#include "base/BRay.h"
#include "base/HashContainer.h"
#include "base/ObjectArray.h"
#include "ntools/edit/AllSEtp.h"
#include "ntools/edit/IntersectNurbs.h"
#include "ntools/edit/MergeNurbs.h"

class DArElemICell;
class DArPntICell;
class JoinOpt;

// Every edge of the listed elements, in list order.
template <class T>
void EtpNurbs_CalcElemIEtpFnc(DynamicArray<SurfEtp>& out, Nurbs<T> const& model,
                              DynamicArray<int> const& elems);
// Every edge that touches a listed stored point (scratch: an empty bool array, sized here).
template <class T>
void EtpNurbs_CalcPntIEtpFnc(DynamicArray<SurfEtp>& out, Nurbs<T> const& model,
                             DynamicArray<bool>& scratch, DynamicArray<int> const& pnts);

// The chaining stage. It answers the edge-topology operation's names and keys.
template <class T>
class JoinEtpNurbs : public EtpNurbs<T> {
public:
    static constexpr double c_data_ver = 2020.0;

    DynamicArray<int> m_joined;  // output index of every chained curve, in creation order
    ObjectArray<BRay<T>> m_rays; // two rays per link, for drawing
    int m_copy_fails = 0;        // input elements that got no copy

    // The base over the given edges (every tabled element replaced), then AllocJoin. The
    // threshold is not used: chaining reads shared points only.
    JoinEtpNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& sel, T thresh);
    ~JoinEtpNurbs() override;

    double DataVer() const override { return c_data_ver; }
    void AllocJoin(Nurbs<T> const& in);
    // Extends the chain at its last entry's open end by the one other curve end there; false
    // when the point has other than two curve ends or the other curve is used.
    bool AddNextJoinCurIOrder(DynamicArray<Pair<int, e_FwdRev>>& chain, DynamicArray<bool>& used,
                              Nurbs<T> const& in);
    // The join rays and the unselected segments of the tabled curves, dotted.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
};

template <class T>
struct JoinNurbsName;
template <>
struct JoinNurbsName<double> {
    static constexpr char const* c_name = "JOINNURBD";
};
template <>
struct JoinNurbsName<float> {
    static constexpr char const* c_name = "JOINNURBF";
};

template <class T>
class JoinNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, JoinNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    SSlave<JoinOpt const> m_opt;      // the option set
    DynamicArray<SurfEtp> m_edges;    // the edges Alloc() joins (from an edge-list message)
    SObject<IntersectNurbs<T>> m_int; // stage 1
    SObject<MergeNurbs<T>> m_merge;   // stage 2
    SObject<JoinEtpNurbs<T>> m_chain; // stage 3
    SSlave<EtpNurbs<T>> m_first;      // the first stage built
    SSlave<EtpNurbs<T>> m_last;       // the last stage built: its output is the result

    // For creation by key: the inputs come as messages, then Alloc().
    JoinNurbs() = default;
    // Every edge of the curves ("JoinCur") and of the surfaces ("JoinSur").
    JoinNurbs(Nurbs<T> const& in, JoinOpt const& opt);
    // The given edges; the last stage publishes its output edges.
    JoinNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& edges, JoinOpt const& opt);
    // Every edge of the listed elements; the last stage publishes every output element.
    JoinNurbs(Nurbs<T> const& in, DArElemICell const& elems, JoinOpt const& opt);
    // Every edge touching a listed point.
    JoinNurbs(Nurbs<T> const& in, DArPntICell const& pnts, JoinOpt const& opt);
    ~JoinNurbs() override;

    static Cell* Create() { return new JoinNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // An edge list replaces the stored edges; an option set becomes the options; anything else
    // goes to the base (a model becomes the input).
    SSlave<Cell> Processing(Cell const& message) override;
    void Alloc() override;
    void Alloc(Nurbs<T> const& in, DynamicArray<SurfEtp> const& edges, JoinOpt const& opt,
               T thresh);
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    VaultObj* Vault() const override;

    // The elements the first stage left alone join the last stage's output.
    void AddUntouchedPlatfNurbs() override;
    Nurbs<T> const* OutNurbs() const override { return m_last.GetObj(); }
    Nurbs<T>* OutNurbsM() override { return m_last.GetObj(); }
    Cell const* OutSelP() const override;

    // The first stage's replaced input elements (what committing removes); empty without
    // stages.
    DynamicArray<int> const* FirstEditElems() const;

private:
    void LinkStage(EtpNurbs<T>& stage);
};

void RegisterJoinNurbsCells();

extern template class JoinEtpNurbs<double>;
extern template class JoinEtpNurbs<float>;
extern template class JoinNurbs<double>;
extern template class JoinNurbs<float>;
