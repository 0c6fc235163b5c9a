#pragma once

// MergeNurbs<T>: the edge-topology operation that merges what coincides among the selected
// edges: stored points within the threshold of each other (on every axis) become one, curve
// segments that run over the same points as another selected edge go (the first of several
// coincident curve segments stays; segments lying on a surface edge all go, as do edges that
// collapse to one point), and surfaces over the same points as an earlier one are dropped. The
// replaced elements (every element given an edge table) are rebuilt over the merged points.
//
// It answers the names, keys and data version of EtpNurbs<T>; nothing of its own is stored.
//
// Instanced for double and float (compiled once in MergeNurbs.cpp).

#include "geom/elem/MergePnts.h"
#include "ntools/edit/EtpNurbs.h"

template <class T>
class BaseViewport;

// What a merge does.
enum f_MergeFlag : unsigned int {
    f_MergeNone = 0,
    f_MergePnt = 1,    // merge points
    f_MergeCurSeg = 2, // drop coincident curve segments
    f_MergeSur = 4,    // drop duplicate surfaces
};

// How two edges compare under the point groups.
enum e_MergeEdgRes : int {
    e_MergeEdgMerged = 0, // they coincide through merged points
    e_MergeEdgSame = 1,   // they already use the same stored points
    e_MergeEdgNone = 2,   // no match
};

template <class T>
class MergeNurbs : public EtpNurbs<T> {
public:
    f_MergeFlag m_flags = f_MergeNone;
    MergePnts<T> m_mpnts;                    // the point groups
    DynamicArray<int> m_edg_grp;             // per selection entry: its edge group, -1 none
    Container<DynamicArray<int>> m_edg_grps; // selection indexes of coincident edges, opener first
    DynamicArray<int> m_sur_grp;             // per input element: its surface group, -1 none
    Container<DynamicArray<int>> m_sur_grps; // duplicate surfaces (first kept), and single
                                             // surfaces that could not be rebuilt
    int m_copy_fails = 0;         // replaced elements without a copy (taken off the removal list)
    DynamicArray<int> m_unmerged; // output surfaces kept on their own points (rebuild failed)

    // The given edges (all kinds); keepAll also replaces (copies) every other input element, for
    // a merge that runs on the output of an earlier stage, whose every element must come through.
    MergeNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& sel, f_MergeFlag flags, T thresh,
               bool keepAll = false);
    // Every edge of the elements whose kind is in the mask (none: every element).
    MergeNurbs(Nurbs<T> const& in, f_Elem mask, f_MergeFlag flags, T thresh);
    ~MergeNurbs() override;

    // The steps of the merge, in the order Alloc runs them.
    using EtpNurbs<T>::Alloc;
    void Alloc(T thresh);
    void AllocMEdg(T thresh);
    void AllocMSur(T thresh);
    void AllocMEdgBtoA(int a, f_Elem kindA, int b, f_Elem kindB, e_MergeEdgRes res);
    e_MergeEdgRes Is2EdgMerged(DynamicArray<int> const& a, DynamicArray<int> const& b,
                               bool closed) const;
    bool IsEtpMergedDel(int i) const;
    int MergeSur_CalcBuffSurA(DynamicArray<int>& marks, int a) const;
    bool MergeSur_IsEqualPointsSurB(int a, int count, int b, DynamicArray<int> const& marks) const;
    void AllocMSur_Merge2Sur(int a, int b);
    void AllocMergedCursOut(int i);
    void AllocMergedSurfOut(int i);
    void DirtyMPntsPref();

    // The point groups (seed and member count), the coincident edges and the dropped surfaces.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;

private:
    bool IsPntMatch(int a, int b) const;
    void OutFailed(int i);
};

extern template class MergeNurbs<double>;
extern template class MergeNurbs<float>;
