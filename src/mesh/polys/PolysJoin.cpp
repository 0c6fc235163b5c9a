// Whole-set edits of a polygon set: joining (welding what touches, then repairing and removing
// what the welding made degenerate or duplicate), exploding (copying connected elements with
// points of their own) and unifying a group of polygons into one along its outline.

#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"

namespace {

// Appends an owned pointer to a container, growing by step when full.
template <class T>
void JoinAppendItem(Container<T>& c, T* item, int step) {
    if (c.Length() >= c.Capacity()) c.ReAllocMem(c.Capacity() + (step > 0 ? step : 1));
    c.m_items[c.m_count++] = item;
}

void DeleteSurf(Container<Surf>& surfs, int k) {
    DynamicArray<int> one;
    one.Add(k, 1);
    surfs.SetNull(one);
}

} // namespace

int Polys::Join(double tol) {
    int const nPol = m_pols.Length();
    int const nSurf = m_surfs.Length();
    DynamicArray<unsigned char> polMark(nPol), surfMark(nSurf);
    for (int i = 0; i < nPol; ++i) polMark[i] = 0;
    for (int i = 0; i < nSurf; ++i) surfMark[i] = 0;
    bool polFlag = false, surfFlag = false;

    // Welding inside each element.
    for (int j = 0; j < nPol; ++j) {
        Pol* p = m_pols[j];
        if (p == nullptr) continue;
        if (m_pnts.MergeArr(p->m_polPnt, tol)) {
            p->m_pol2d.ResetObj();
            polMark[j] = 1;
            polFlag = true;
        }
    }
    for (int k = 0; k < nSurf; ++k) {
        if (m_surfs[k] != nullptr && m_surfs[k]->MergeSurfPoints(tol)) {
            surfMark[k] = 1;
            surfFlag = true;
        }
    }
    // Welding between elements: the later one takes the earlier one's points.
    for (int j = 0; j < nPol; ++j) {
        if (m_pols[j] == nullptr) continue;
        for (int k = j + 1; k < nPol; ++k) {
            if (m_pols[k] == nullptr) continue;
            if (m_pols[k]->MergePolPointsBB(m_pols[j]->m_box, m_pols[j]->m_polPnt, tol)) {
                polMark[k] = 1;
                polFlag = true;
            }
        }
    }
    for (int j = 0; j < nSurf; ++j) {
        if (m_surfs[j] == nullptr) continue;
        for (int k = j + 1; k < nSurf; ++k) {
            if (m_surfs[k] != nullptr && m_surfs[k]->MergeSurfPointsBB(*m_surfs[j], tol)) {
                surfMark[k] = 1;
                surfFlag = true;
            }
        }
    }
    for (int j = 0; j < nPol; ++j) {
        if (m_pols[j] == nullptr) continue;
        for (int k = 0; k < nSurf; ++k) {
            if (m_surfs[k] != nullptr &&
                m_surfs[k]->MergeSurfPointsBB(m_pols[j]->m_box, m_pols[j]->m_polPnt, tol)) {
                surfMark[k] = 1;
                surfFlag = true;
            }
        }
    }

    // Repairs of what the welding broke; the unrepairable polygons go.
    DynamicArray<int> one;
    auto deletePol = [&](int j) {
        one.Reset();
        one.Add(j, 1);
        SetPolNull(one);
        polMark[j] = 1;
        polFlag = true;
    };
    for (int j = 0; j < nPol; ++j) {
        if (m_pols[j] == nullptr) continue;
        if (FixPolygonCracksUV(j) != 0) {
            polMark[j] = 1;
            polFlag = true;
        }
        bool unfixable = false;
        if (FixDegeneratePolyUV(j, unfixable)) {
            polMark[j] = 1;
            polFlag = true;
        }
        if (unfixable) {
            deletePol(j);
            continue;
        }
        if (m_pols[j]->Length() <= 2) deletePol(j);
    }
    for (int k = 0; k < nSurf; ++k) {
        if (m_surfs[k] == nullptr) continue;
        // A fix that finds the surface beyond repair deletes it; no later fix runs on it.
        for (auto fix : {&Surf::FixSingular, &Surf::FixDegeneratedNorm}) {
            bool unfixable = false;
            bool const changed = (m_surfs[k]->*fix)(unfixable);
            if (changed || unfixable) {
                surfMark[k] = 1;
                surfFlag = true;
            }
            if (unfixable) {
                DeleteSurf(m_surfs, k);
                break;
            }
        }
    }

    // The duplicate searches need both topologies current.
    auto rebuildPolTopo = [&] {
        m_polTopo.Reset();
        m_polTopo.AllocPntPolI();
    };
    auto rebuildSurfTopo = [&] {
        for (int k = 0; k < m_surfs.Length(); ++k)
            if (m_surfs[k] != nullptr) m_surfs[k]->ReAllocEdgSeg();
        m_surfTopo.Reset();
        m_surfTopo.AllocPntSurfI();
    };
    if (polFlag || !IsPolTopoBuilt()) rebuildPolTopo();
    if (surfFlag || m_surfTopo.m_pntSurfI.Length() != m_pnts.Length()) rebuildSurfTopo();

    DynamicArray<int> dup;
    for (int j = 0; j < nPol; ++j) {
        if (m_pols[j] == nullptr) continue;
        dup.Reset();
        CalculateRedundantPol(dup, j);
        for (int d = 0; d < dup.Length(); ++d) {
            int const q = dup[d];
            if (m_pols[q] == nullptr) continue; // listed once per shared point
            deletePol(q);
        }
    }
    bool surfDup = false;
    for (int j = 0; j < nSurf; ++j) {
        if (m_surfs[j] == nullptr) continue;
        dup.Reset();
        CalculateRedundantSurf(dup, j);
        for (int d = 0; d < dup.Length(); ++d) {
            int const q = dup[d];
            if (m_surfs[q] == nullptr) continue;
            surfMark[q] = 1;
            surfFlag = true;
            surfDup = true;
            DeleteSurf(m_surfs, q);
        }
    }

    if (!polFlag && !surfFlag) return 0;
    bool const polShrunk = ShrinkPolNull();
    int kept = 0;
    for (int k = 0; k < m_surfs.Length(); ++k)
        if (m_surfs[k] != nullptr) m_surfs.m_items[kept++] = m_surfs[k];
    bool const surfShrunk = kept != m_surfs.Length();
    m_surfs.m_count = kept;
    // The caches were built before the duplicates went and the slots closed up: their
    // element indexes would point at the wrong elements now.
    if (polShrunk) rebuildPolTopo();
    if (surfShrunk || surfDup) {
        m_surfTopo.Reset();
        m_surfTopo.AllocPntSurfI();
    }
    int count = 0;
    for (int i = 0; i < nPol; ++i) count += polMark[i] != 0;
    for (int i = 0; i < nSurf; ++i) count += surfMark[i] != 0;
    return count;
}

int Polys::Explode(Polys& out, DynamicArray<int>& polIdx, DynamicArray<int>& surfIdx) {
    out.m_maps.Unify(m_maps, out.m_pols.Length());
    int const nPnt = m_pnts.Length();
    // Per source point its copy in out for the polygon being copied; -1 none.
    DynamicArray<int> map(nPnt);
    for (int i = 0; i < nPnt; ++i) map[i] = -1;
    bool const topoBuilt = IsPolTopoBuilt();
    for (int j = 0; j < m_pols.Length(); ++j) {
        Pol const* src = m_pols[j];
        if (src == nullptr || !topoBuilt || !m_polTopo.IsTopoPol(j)) continue;
        DynamicArray<int> const& a = src->m_polPnt;
        bool valid = a.Length() > 0;
        for (int k = 0; k < a.Length() && valid; ++k) valid = a[k] >= 0 && a[k] < nPnt;
        if (!valid) continue;
        polIdx.Add(j, 16);
        Pol& copy = out.m_pols.AddEmptyM(m_pols.Length());
        copy.m_points = &out.m_pnts;
        copy.SetElemSketchMat(*src);
        copy.m_polPnt.ReAlloc(a.Length());
        for (int k = 0; k < a.Length(); ++k) {
            int& m = map[a[k]];
            if (m < 0) m = out.m_pnts.AddPoint(m_pnts.m_pnts[a[k]].m_pos, a.Length());
            copy.m_polPnt[k] = m;
        }
        for (int k = 0; k < a.Length(); ++k) map[a[k]] = -1;
        copy.m_box = src->m_box;
        copy.m_bubble = src->m_bubble;
        out.m_maps.AddUVPol_pntext(j, m_pols.Length(), m_maps);
    }
    bool const surfTopoBuilt = m_surfTopo.m_pntSurfI.Length() == nPnt;
    for (int j = 0; j < m_surfs.Length(); ++j) {
        Surf const* src = m_surfs[j];
        if (src == nullptr || !surfTopoBuilt || !m_surfTopo.IsTopoSurf(j)) continue;
        Surf* clone = src->CloneNoPnt(out.m_pnts);
        if (clone == nullptr) continue;
        surfIdx.Add(j, 16);
        clone->RefreshNoPnt(out.m_pnts);
        JoinAppendItem(out.m_surfs, clone, m_surfs.Length());
    }
    for (int i = 0; i < out.m_pnts.Length(); ++i) {
        out.m_pnts.m_pnts[i].m_status = Pnt<double>::c_new;
        out.m_pnts.m_pnts[i].m_tag = -1;
    }
    return polIdx.Length() + surfIdx.Length();
}

bool Polys::UnifyPolys(Polys& out, DynamicArray<int>& group, DynamicArray<int>* groupOf,
                       Container<VectorArray<Vec2<double>, double>>* uvScratch,
                       VectorArray<Vec3<double>, double>& normals) {
    if (group.Length() == 0) return false;
    int const first = group[0];
    if (first < 0 || first >= m_pols.Length() || m_pols[first] == nullptr) return false;
    DynamicArray<int> outline;
    m_polTopo.UnifyPolys(outline, group, groupOf);
    // The outline names this set's points; out must number them alike.
    for (int k = 0; k < outline.Length(); ++k)
        if (outline[k] < 0 || outline[k] >= out.m_pnts.Length() || outline[k] >= m_pnts.Length())
            return false;
    int const idx = out.m_pols.Length();
    if (!out.AddPol(outline, m_pols.Length())) return false;
    // The chain as built (it drops repeated neighbours) is what the UV polygon must follow.
    DynamicArray<int> const& chain = out.m_pols[idx]->m_polPnt;
    if (uvScratch != nullptr) {
        DynamicArray<int> corners;
        for (int k = 0; k < chain.Length(); ++k) {
            int const p = chain[k];
            for (int g = 0; g < group.Length(); ++g) {
                corners.Reset();
                if (m_polTopo.PntInPolIncid(corners, p, group[g]) == 0) continue;
                m_maps.EvalPnt(*uvScratch, p, group[g], corners[0]);
                break;
            }
        }
        // Whether a map carries values is asked of the group's first polygon in this set (the
        // new polygon's index in out names no polygon of this set).
        out.m_maps.AddUVPol_pntUVext(*uvScratch, chain, m_pols.Length(), first, m_maps);
    } else {
        // No values to carry: an empty UV polygon per map keeps the maps in step.
        out.m_maps.AddUVPol_pntext(-1, m_pols.Length(), out.m_maps);
    }
    out.m_pols[idx]->SetElemSketchMat(*m_pols[first]);
    if (first < normals.Length()) out.AlignPolygonUV(idx, normals[first]);
    return true;
}
