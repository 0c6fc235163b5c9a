// The real-time boolean: one cut, split, explode, classify and assemble per volume object that
// the tool meets, carrying the tool's cut points from one object to the next.

#include "mesh/boolean/RTBool.h"

#include "base/BBox.h"
#include "base/BBtree.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <memory>
#include <vector>

namespace {

int LivePolCount(Polys const& p) {
    int n = 0;
    for (int i = 0; i < p.m_pols.Length(); ++i) n += p.m_pols[i] != nullptr;
    return n;
}

// The first point of the first polygon that has one; false when none.
bool FirstPoint(Polys const& p, Vec3<double>& out) {
    for (int i = 0; i < p.m_pols.Length(); ++i) {
        Pol const* q = p.m_pols[i];
        if (q == nullptr || q->m_polPnt.Length() == 0) continue;
        int const k = q->m_polPnt[0];
        if (k < 0 || k >= p.m_pnts.Length()) return false;
        out = p.m_pnts.m_pnts[k].m_pos;
        return true;
    }
    return false;
}

// Boxes apart by more than tol on some axis.
bool BoxesApart(BBox<double> const& a, BBox<double> const& b, double tol) {
    if (!a.valid || !b.valid) return true;
    for (int ax = 0; ax < 3; ++ax)
        if (a.min[ax] - tol > b.max[ax] || b.min[ax] - tol > a.max[ax]) return true;
    return false;
}

void ExportSeeds(CutEdgLeg& obj, DynamicArray<int>& out, DynamicArray2D<int, 1, 1> const& seeds,
                 int row) {
    int const n = CutEdgLeg::RowLen(seeds, row);
    if (n > 0) obj.ExportConnectedPolys_cumulative(out, seeds.m_rows[row], n);
}

void AppendElemIds(DynamicArray<int>& touched, Polys const& p, DynamicArray<int> const& list) {
    for (int k = 0; k < list.Length(); ++k) {
        int const i = list[k];
        if (i >= 0 && i < p.m_pols.Length() && p.m_pols[i] != nullptr)
            touched.Add(p.m_pols[i]->m_elemI, 16);
    }
}

void AppendAllElemIds(DynamicArray<int>& touched, Polys const& p) {
    for (int i = 0; i < p.m_pols.Length(); ++i)
        if (p.m_pols[i] != nullptr) touched.Add(p.m_pols[i]->m_elemI, 16);
}

// Appends copies of the listed polygons of src (same numbering) to dst and flips the copies:
// the tool's own polygons stay as they are for the objects still to come.
void AddFlipped(Polys& dst, Polys const& src, DynamicArray<int> const& list) {
    int const first = dst.m_pols.Length();
    dst.AddPolysEqualPntsUV(src, list);
    DynamicArray<int> added;
    for (int i = first; i < dst.m_pols.Length(); ++i) added.Add(i, 16);
    if (added.Length() > 0) dst.FlipPolysUV(added);
}

// The boolean of one group: the tool (or the part of it that the group holds) against the
// listed objects of vol, in list order (every object when objects is null).
void BooleanRTGroup(CVolumes& vol, Polys& result, DynamicArray<int>* touched, Polys const& tool,
                    CSys<double>* frame, e_RTBOOL mode, double tol,
                    DynamicArray<int> const* objects) {
    CutEdgLeg T(tool, false, frame);
    BBox<double> tBox;
    T.CalcBox(tBox);

    // Whether the tool is a closed volume and, when it is, a copy of it in its own volume set
    // for the point tests that find objects wholly inside it, made when first asked for (from
    // the tool as given: T takes up cut points and pieces on the way).
    bool const toolClosed = T.IsPolVolumeObj();
    std::unique_ptr<CVolumes> toolVol;
    auto toolVolume = [&]() -> CVolumes* {
        if (!toolClosed || mode == e_RTBoolCut) return nullptr;
        if (toolVol == nullptr) {
            toolVol = std::make_unique<CVolumes>(*T.m_elems, false, false);
            toolVol->AddObject(tool, false, 1, frame);
        }
        return toolVol.get();
    };

    int insideCount = 0;
    // Polygons of the tool that some object's assembly consumed (split originals and the
    // untouched polygons it placed in the result or dropped); modes 2 and 3 keep them in the
    // tool for the next object but never add them whole again.
    DynamicArray<bool> consumed;
    for (int i = 0; i < T.m_pols.Length(); ++i) consumed.Add(false, T.m_pols.Length());

    int const nObj = vol.objects.Length();
    int const nVisit = objects != nullptr ? objects->Length() : nObj;
    for (int v = 0; v < nVisit && LivePolCount(T) > 0; ++v) {
        int const j = objects != nullptr ? (*objects)[v] : v;
        if (j < 0 || j >= nObj) continue;
        CutEdgLeg* op = vol.objects[j];
        BBtree<Pol>* tree = j < vol.trees.Length() ? vol.trees[j] : nullptr;
        if (op == nullptr || tree == nullptr || LivePolCount(*op) == 0) continue;
        CutEdgLeg& O = *op;
        if (BoxesApart(tree->box, tBox, tol)) continue;
        bool const oClosed = vol.ObjVolume(j);

        O.m_maps.Unify(T.m_maps, O.m_pols.Length());
        result.m_maps.Unify(O.m_maps, result.m_pols.Length());
        O.ReAllocEdgesMem();
        T.ReAllocEdgesMem();
        T.CUT_A_B(O, *tree, tol);

        if (T.CutEdgCount() == 0) {
            Vec3<double> p;
            bool const toolInside = FirstPoint(T, p) && vol.CalcPointInside(j, p, tol);
            if (toolInside) {
                ++insideCount;
                // Intersecting with an object that holds the whole tool leaves the tool alone:
                // the object is replaced.
                if (mode == e_RTBoolInt && touched != nullptr) AppendAllElemIds(*touched, O);
            } else if (oClosed && (mode == e_RTBoolAdd || mode == e_RTBoolSub) &&
                       toolVolume() != nullptr) {
                // An object wholly inside the tool disappears in a union and a subtraction.
                Vec3<double> q;
                if (FirstPoint(O, q) && toolVol->CalcPointInside(0, q, tol) && touched != nullptr)
                    AppendAllElemIds(*touched, O);
            }
            continue;
        }

        // Split both objects and separate them into pieces.
        DynamicArray<int> tList, oList;
        Polys tS(*T.m_elems);
        Polys oS(*T.m_elems);
        T.splitPolysUV(tList, tS, oClosed, tol);
        O.splitPolysUV(oList, oS, true, tol);
        tS.m_polTopo.AllocPntPolI();
        oS.m_polTopo.AllocPntPolI();
        Container<Polys> tPieces, oPieces;
        DynamicArray2D<int, 1, 1> tSeeds, oSeeds;
        Container<DynamicArray<int>> tEdges, oEdges;
        T.explodeSplitPolys(tPieces, tSeeds, tEdges, tS);
        O.explodeSplitPolys(oPieces, oSeeds, oEdges, oS);

        Polys R(*T.m_elems);
        R.m_maps.Unify(O.m_maps, 0);
        DynamicArray<int> keep;

        // The object's pieces.
        int const nOP = oPieces.Length() < oEdges.Length() ? oPieces.Length() : oEdges.Length();
        for (int p = 0; p < nOP; ++p) {
            Polys* P = oPieces[p];
            DynamicArray<int>* E = oEdges[p];
            if (P == nullptr || E == nullptr) continue;
            P->m_polTopo.AllocPntPolI();
            int const code = CutEdgLeg::booleanAB(*P, tS, *E, O, T);
            int decision = 0; // 1 keep, -1 drop, 0 left alone
            if (code == 2)
                decision = mode == e_RTBoolInt ? 1 : -1;
            else if (code == 4)
                decision = mode == e_RTBoolInt ? -1 : 1;
            else if (code == 3)
                decision = mode == e_RTBoolAdd ? 1 : 0;
            else if (code == 5)
                decision = mode == e_RTBoolSub ? 1 : 0;
            if (mode == e_RTBoolCut) decision = 0;
            if (decision > 0) {
                R.AddPolysEqualPntsUV(*P);
                ExportSeeds(O, keep, oSeeds, p);
            } else if (decision < 0) {
                ExportSeeds(O, oList, oSeeds, p);
            }
        }

        if (touched != nullptr) {
            AppendElemIds(*touched, O, oList);
            for (int k = 0; k < keep.Length();) {
                int const i = keep[k];
                bool const host = i >= 0 && i < O.m_pols.Length() && O.m_pols[i] != nullptr &&
                                  O.m_pols[i]->m_elemI != -1;
                if (host) {
                    keep.DeleteFast(k);
                } else {
                    ++k;
                }
            }
        }
        if (keep.Length() > 0) R.AddPolysEqualPntsUV(O, keep);

        // The tool's pieces, only against a closed object.
        DynamicArray<int> deferred;
        if (oClosed && mode != e_RTBoolCut) {
            int const nTP = tPieces.Length() < tEdges.Length() ? tPieces.Length() : tEdges.Length();
            for (int q = 0; q < nTP; ++q) {
                Polys* Q = tPieces[q];
                DynamicArray<int>* E = tEdges[q];
                if (Q == nullptr || E == nullptr) continue;
                Q->m_polTopo.AllocPntPolI();
                int const code = CutEdgLeg::booleanAB(*Q, oS, *E, T, O);
                DynamicArray<int> scratch;
                if (code == 2) {
                    if (mode == e_RTBoolAdd) {
                        ExportSeeds(T, tList, tSeeds, q);
                    } else if (mode == e_RTBoolSub) {
                        Q->FlipPolysUV();
                        deferred.Add(q, 8);
                        ExportSeeds(T, scratch, tSeeds, q);
                        AddFlipped(result, T, scratch);
                        for (int k = 0; k < scratch.Length(); ++k) tList.Add(scratch[k], 16);
                    } else {
                        result.AddPolysEqualPntsUV(*Q);
                        ExportSeeds(T, scratch, tSeeds, q);
                        result.AddPolysEqualPntsUV(T, scratch);
                        for (int k = 0; k < scratch.Length(); ++k) tList.Add(scratch[k], 16);
                    }
                } else if (code == 3) {
                    if (mode == e_RTBoolInt) result.AddPolysEqualPntsUV(*Q);
                } else if (code == 4) {
                    if (mode == e_RTBoolAdd)
                        deferred.Add(q, 8);
                    else if (mode == e_RTBoolSub)
                        ExportSeeds(T, tList, tSeeds, q);
                }
            }
        }

        if (mode == e_RTBoolAdd) {
            // The tool gives up its split and dropped polygons.
            DynamicArray<int> del;
            for (int k = 0; k < tList.Length(); ++k) {
                int const i = tList[k];
                if (i >= 0 && i < T.m_pols.Length() && T.m_pols[i] != nullptr) {
                    bool dup = false;
                    for (int m = 0; m < del.Length() && !dup; ++m) dup = del[m] == i;
                    if (!dup) del.Add(i, 16);
                }
            }
            if (del.Length() > 0) T.SetPolNull(del);
            T.ShrinkNull();
        } else {
            for (int k = 0; k < tList.Length(); ++k)
                if (tList[k] >= 0 && tList[k] < consumed.Length()) consumed[tList[k]] = true;
        }

        T.m_pnts.Copy(tS.m_pnts);

        for (int k = 0; k < deferred.Length(); ++k) {
            Polys* Q = tPieces[deferred[k]];
            if (mode == e_RTBoolAdd)
                T.AddPolysEqualPntsUV(*Q);
            else
                result.AddPolysEqualPntsUV(*Q);
        }
        // Pieces added to the tool in a union are new to it; the others keep their slots.
        if (mode == e_RTBoolAdd) consumed.Reset(); // slots renumbered by the compaction
        while (consumed.Length() < T.m_pols.Length()) consumed.Add(false, 16);

        R.m_pnts.Copy(oS.m_pnts);
        T.UnifyPointsAobj_withBobj(O, R);
        result.AddPolysEqualPntsUV(R);

        T.ResetTopo();
        T.m_polTopo.AllocPntPolI();
        T.m_surfTopo.AllocPntSurfI();
        T.m_surfTopo.AllocEdges();
        T.AllocMissing2D();
    }

    int const nT = T.m_pnts.Length();
    for (int k = 0; k < nT; ++k) result.m_pnts.AddPoint(T.m_pnts.m_pnts[k], nT);

    DynamicArray<int> rest;
    for (int i = 0; i < T.m_pols.Length(); ++i)
        if (T.m_pols[i] != nullptr && !(i < consumed.Length() && consumed[i])) rest.Add(i, 16);
    bool const addWhole =
        (mode == e_RTBoolAdd && insideCount == 0) || (mode == e_RTBoolInt && insideCount > 0);
    // Subtracting a tool that lies inside an object without touching it leaves a cavity.
    bool const addCavity = mode == e_RTBoolSub && insideCount > 0 && toolClosed;
    if ((addWhole || addCavity) && rest.Length() > 0) {
        result.m_maps.Unify(T.m_maps, result.m_pols.Length());
        if (addWhole)
            result.AddPolysEqualPntsUV(T, rest);
        else
            AddFlipped(result, T, rest);
    }
}

// A part of the tool for the pairing: the box of one group of its polygons.
struct RTBoolPart {
    BBox<double> m_box;
};

int RTBoolFind(std::vector<int>& up, int i) {
    while (up[i] != i) {
        up[i] = up[up[i]];
        i = up[i];
    }
    return i;
}

void RTBoolUnite(std::vector<int>& up, int a, int b) {
    a = RTBoolFind(up, a);
    b = RTBoolFind(up, b);
    if (a != b) up[a > b ? a : b] = a < b ? a : b;
}

// The tool split for the boolean: groups of its polygons, each with the objects of the set that
// it meets, such that no polygon of a group comes near an object or a polygon of another group.
struct RTBoolGroups {
    std::vector<std::vector<int>> pols;  // per group: the tool's live polygons (by index)
    std::vector<DynamicArray<int>> objs; // per group: the objects it meets, ascending
};

// The tool's parts are its polygons linked through shared points. Parts whose boxes come within
// tol of each other stay together, and so do the parts that meet one object (the boxes found
// through a tree over the parts), so that each object is cut against the few parts near it
// rather than against the whole tool. world holds the tool's points in world coordinates.
void RTBoolGroupTool(RTBoolGroups& out, CVolumes const& vol, Polys const& tool,
                     Points<double> const& world, double tol) {
    int const nPnt = tool.m_pnts.Length();
    std::vector<int> up(nPnt);
    for (int k = 0; k < nPnt; ++k) up[k] = k;
    std::vector<int> live;
    for (int i = 0; i < tool.m_pols.Length(); ++i) {
        Pol const* q = tool.m_pols[i];
        if (q == nullptr) continue;
        live.push_back(i);
        int first = -1;
        for (int k = 0; k < q->m_polPnt.Length(); ++k) {
            int const p = q->m_polPnt[k];
            if (p < 0 || p >= nPnt) continue;
            if (first < 0)
                first = p;
            else
                RTBoolUnite(up, first, p);
        }
    }
    // One part per set of linked points; a polygon without points joins the first part.
    std::vector<int> partOfPoint(nPnt, -1);
    std::vector<int> partOfPol(live.size(), 0);
    Container<RTBoolPart> parts;
    for (size_t l = 0; l < live.size(); ++l) {
        Pol const& q = *tool.m_pols[live[l]];
        for (int k = 0; k < q.m_polPnt.Length(); ++k) {
            int const p = q.m_polPnt[k];
            if (p < 0 || p >= nPnt) continue;
            int const r = RTBoolFind(up, p);
            if (partOfPoint[r] < 0) {
                partOfPoint[r] = parts.AddEmpty(16);
                parts[partOfPoint[r]]->m_box.SetEmpty();
            }
            int const part = partOfPoint[r];
            partOfPol[l] = part;
            parts[part]->m_box.AddPnt(world.m_pnts[p].m_pos);
        }
    }
    int const nPart = parts.Length();
    int const nObj = vol.objects.Length();
    if (nPart <= 1) {
        out.pols.assign(1, live);
        out.objs.resize(1);
        for (int j = 0; j < nObj; ++j) out.objs[0].Add(j, 16);
        return;
    }

    // Parts first, then objects, in one partition.
    std::vector<int> group(nPart + nObj);
    for (size_t k = 0; k < group.size(); ++k) group[k] = int(k);
    BBtree<RTBoolPart> tree(parts);
    DynamicArray<int> near;
    for (int a = 0; a < nPart; ++a) {
        near.Reset();
        tree.CalculateOverlapedBBox(near, parts[a]->m_box, tol);
        for (int k = 0; k < near.Length(); ++k) RTBoolUnite(group, a, near[k]);
    }
    std::vector<bool> meets(nObj, false);
    for (int j = 0; j < nObj; ++j) {
        BBtree<Pol> const* t = j < vol.trees.Length() ? vol.trees[j] : nullptr;
        if (vol.objects[j] == nullptr || t == nullptr || !t->box.valid) continue;
        near.Reset();
        tree.CalculateOverlapedBBox(near, t->box, tol);
        for (int k = 0; k < near.Length(); ++k) {
            if (BoxesApart(parts[near[k]]->m_box, t->box, tol)) continue;
            RTBoolUnite(group, nPart + j, near[k]);
            meets[j] = true;
        }
    }

    // Groups numbered in order of their first polygon.
    std::vector<int> index(nPart + nObj, -1);
    for (size_t l = 0; l < live.size(); ++l) {
        int const g = RTBoolFind(group, partOfPol[l]);
        if (index[g] < 0) {
            index[g] = int(out.pols.size());
            out.pols.emplace_back();
        }
        out.pols[index[g]].push_back(live[l]);
    }
    out.objs.resize(out.pols.size());
    for (int j = 0; j < nObj; ++j) {
        if (!meets[j]) continue;
        int const g = index[RTBoolFind(group, nPart + j)];
        if (g >= 0) out.objs[g].Add(j, 16);
    }
}

// A set over world's element source holding the listed polygons of world with their UV
// polygons and the points they use, renumbered in order of first use.
void RTBoolPartCopy(Polys& out, Polys const& world, std::vector<int> const& list) {
    out.m_maps.Unify(world.m_maps, 0);
    DynamicArray<int> which;
    which.ReAllocMem(int(list.size()));
    for (int i : list) which.AddFast(i);
    int const first = out.m_pols.Length();
    out.AddPolysEqualPntsUV(world, which);
    std::vector<int> renumber(world.m_pnts.Length(), -1);
    for (int i = first; i < out.m_pols.Length(); ++i) {
        Pol* q = out.m_pols[i];
        if (q == nullptr) continue;
        for (int k = 0; k < q->m_polPnt.Length(); ++k) {
            int& p = q->m_polPnt[k];
            if (p < 0 || p >= world.m_pnts.Length()) continue;
            if (renumber[p] < 0) renumber[p] = out.m_pnts.AddPoint(world.m_pnts.m_pnts[p], 64);
            p = renumber[p];
        }
    }
    out.Reset2D();
}

} // namespace

void BooleanRT_UV(CVolumes& vol, Polys& result, DynamicArray<int>* touched, Polys const& tool,
                  CSys<double>* frame, e_RTBOOL mode, double tol) {
    if (LivePolCount(tool) == 0) return;
    if (mode < e_RTBoolOff || mode > e_RTBoolCut) return;
    if (mode == e_RTBoolOff || (mode == e_RTBoolCut && vol.objects.Length() == 0)) {
        result.AddPolysNurbsUV(tool, true, false, false);
        return;
    }
    if (result.m_elems == nullptr || tool.m_elems == nullptr) return;

    // The tool's points where the boolean sees them.
    std::unique_ptr<Polys> moved;
    if (frame != nullptr) moved = std::make_unique<Polys>(tool, false, frame);
    Polys const& world = moved != nullptr ? *moved : tool;
    RTBoolGroups groups;
    RTBoolGroupTool(groups, vol, world, world.m_pnts, tol);
    if (groups.pols.size() <= 1) {
        BooleanRTGroup(vol, result, touched, tool, frame, mode, tol, nullptr);
        return;
    }
    for (size_t g = 0; g < groups.pols.size(); ++g) {
        Polys part(*tool.m_elems);
        RTBoolPartCopy(part, world, groups.pols[g]);
        Polys out(*result.m_elems);
        BooleanRTGroup(vol, out, touched, part, nullptr, mode, tol, &groups.objs[g]);
        result.AddPolysNurbsUV(out, true, false, false);
    }
}
