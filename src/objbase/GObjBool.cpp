// Planar curve booleans and polygon-volume booleans of the working object: the object's
// curves and a tool's curves cut at their crossings, the pieces kept or dropped by their
// inside count against the loops; the volumes combined with one of them as the tool.

#include "base/CSys.h"
#include "geom/elem/Remap.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"

#include <cmath>

namespace {

// Deletes the flagged curves, keeping the order of the others.
void GObjBoolDrop(Curs& set, DynamicArray<bool> const& drop) {
    // Compacts in place: kept curves slide down to w, so with four curves and the second flagged,
    // the third and fourth move to slots 1 and 2. Curve indexes taken before the call no longer
    // fit afterwards.
    Container<Cur>& c = set.m_curs;
    int w = 0;
    for (int i = 0; i < c.m_count; ++i) {
        // A flag list shorter than the set keeps the curves beyond its end.
        if (i < drop.Length() && drop[i]) {
            delete c.m_items[i];
            continue;
        }
        c.m_items[w++] = c.m_items[i];
    }
    // The slots past w still hold pointers that were moved down or deleted; nulling them leaves no
    // second reference to a live curve and no dangling one.
    for (int i = w; i < c.m_count; ++i) c.m_items[i] = nullptr;
    c.m_count = w;
}

// Removes from the sink the source element of every listed curve of set.
void GObjBoolRemoveListed(Elements& out, Curs const& set, DynamicArray<int> const& list) {
    // The list holds positions in set, so set must not be compacted between filling the list and
    // this call. A negative m_srcElem means the curve has no source element, so there is nothing
    // to remove.
    for (int k = 0; k < list.Length(); ++k) {
        int const i = list[k];
        if (i < 0 || i >= set.CurCount() || set.m_curs[i] == nullptr) continue;
        if (set.m_curs[i]->m_srcElem >= 0) out.Remove(set.m_curs[i]->m_srcElem);
    }
}

} // namespace

e_PAxis GObj::CalcPlaneAxis(CSys<double> const& plane) {
    // The sign of k is ignored. For k = (1, 1, 0) the first test fails and the second gives 1; for
    // k = (1, 0, 1) both fail and the result is 2, as it is for a zero vector.
    double const x = std::fabs(plane.k[0]);
    double const y = std::fabs(plane.k[1]);
    double const z = std::fabs(plane.k[2]);
    if (x > y && x > z) return static_cast<e_PAxis>(0);
    if (y >= x && y > z) return static_cast<e_PAxis>(1);
    return static_cast<e_PAxis>(2);
}

void GObj::RT_CURS_bool(Curs& result, DynamicArray<int>* cutIdx, Curs& loops, Curs& tool,
                        e_RTBOOL mode, double tol, CSys<double> const& plane,
                        VectorArray<Vec3<double>, double>* cutPts) {
    e_PAxis const axis = CalcPlaneAxis(plane);
    if (cutPts != nullptr) cutPts->Reset();
    // An out-of-range mode returns with cutPts emptied but result and cutIdx untouched.
    if (mode <= e_RTBoolOff || mode > e_RTBoolCut) return;
    Container<Index> cuts;
    // The crossings are used from the two curve sets themselves, not from the cuts container: the
    // later export and divide calls on m_curs and tool depend on this call coming first.
    m_curs.CutCursCurs(cuts, tool, tol, axis);

    if (mode == e_RTBoolInt || mode == e_RTBoolCut) {
        // The crossings are exported before the tool's cuts are divided or reset. Intersection
        // also puts tool pieces into result, while the cut mode takes pieces from the object's
        // curves alone.
        if (cutPts != nullptr) tool.ExportCutPoints(*cutPts, nullptr);
        if (mode == e_RTBoolInt)
            tool.DivideCutCurs(result, false, f_CutCurSplit, tol);
        else
            tool.ResetCuts();
        if (cutIdx != nullptr) m_curs.ExportCutsCurI(*cutIdx);
        m_curs.DivideCutCurs(result, true, f_CutCurSplit, tol);
        return;
    }

    // Add and subtract.
    if (cutIdx != nullptr) m_curs.ExportCutsCurI(*cutIdx);
    // Both index lists are taken before the curves are divided and refer to positions in m_curs.
    DynamicArray<int> uncut;
    m_curs.ExportUnCutsCurI(uncut);
    m_curs.DivideCutCurs(result, true, f_CutCurSplit, tol);
    Curs g;
    tool.DivideCutCurs(g, false, f_CutCurSplit, tol);
    Curs e;
    // Pieces that result and g have in common are set aside in e, judged apart from the rest, and
    // the survivors are added back at the end.
    result.ExludeEqualCurs(e, g, tol);

    // With a single closed tool curve, the object's pieces lying inside it are dropped, for add
    // and subtract alike. A piece without a computed depth counts as outside.
    if (tool.CurCount() == 1 && tool.m_curs[0] != nullptr && tool.m_curs[0]->m_closed) {
        DynamicArray<int> depth;
        result.CalculateInsideLoopCurs(depth, tool, tol, axis);
        DynamicArray<bool> drop;
        for (int i = 0; i < result.CurCount(); ++i)
            drop.Add(i < depth.Length() && depth[i] > 0, result.CurCount());
        GObjBoolDrop(result, drop);
        // An uncut curve inside the tool has no crossing to list it, so it is added to cutIdx here
        // and the caller removes it too. The inside counts are read by curve index c, not by the
        // position k in uncut.
        if (cutIdx != nullptr && uncut.Length() > 0) {
            DynamicArray<int> inside;
            m_curs.CalculateInsideLoopCurs(inside, uncut, tool, tol, axis);
            for (int k = 0; k < uncut.Length(); ++k) {
                int const c = uncut[k];
                if (c < inside.Length() && inside[c] > 0) cutIdx->Add(c, 8);
            }
        }
    }

    // Tool pieces are judged by the parity of their depth in loops: depth 1 or 3 is inside, depth
    // 2 (within a hole of an outline) is outside. Add drops the inside pieces, subtract the
    // outside ones.
    DynamicArray<int> depth;
    g.CalculateInsideLoopCurs(depth, loops, tol, axis);
    DynamicArray<bool> drop;
    for (int i = 0; i < g.CurCount(); ++i) {
        int const d = i < depth.Length() ? depth[i] : 0;
        bool const inside = (d % 2) == 1;
        drop.Add(mode == e_RTBoolAdd ? inside : !inside, g.CurCount());
    }
    GObjBoolDrop(g, drop);

    // A shared piece stays unless both its ends touch other surviving pieces.
    DynamicArray<bool> dropShared;
    // The end contacts are gathered as bits over all neighbours, so one end touching one piece and
    // the other end touching another still adds up to 3. Among the shared pieces a piece is tested
    // against later ones, so of two that touch, the earlier one counts the contact. A piece
    // without segments keeps code 0 and stays.
    for (int i = 0; i < e.CurCount(); ++i) {
        int code = 0;
        Cur const* piece = e.m_curs[i];
        if (piece != nullptr && piece->SegCount() > 0) {
            for (int j = 0; j < g.CurCount(); ++j)
                if (g.m_curs[j] != nullptr) code |= piece->IsCurEndsConnectBB(*g.m_curs[j], tol);
            for (int j = i + 1; j < e.CurCount(); ++j)
                if (e.m_curs[j] != nullptr) code |= piece->IsCurEndsConnectBB(*e.m_curs[j], tol);
        }
        dropShared.Add(code == 3, e.CurCount());
    }
    GObjBoolDrop(e, dropShared);
    result.AddCurs(result.m_pnts, e);
    result.AddCurs(result.m_pnts, g);
}

void GObj::AddCurs(Curs& loops, Curs& curs, e_RTBOOL mode, CSys<double> const& plane,
                   double /*unused*/, double tol, VectorArray<Vec3<double>, double>* cutPts) {
    if (mode == e_RTBoolOff) {
        m_elems->WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
        return;
    }
    Curs result;
    // cutIdx refers to m_curs, which must stay as it is until the listed source elements have been
    // removed.
    DynamicArray<int> cutIdx;
    RT_CURS_bool(result, &cutIdx, loops, curs, mode, tol, plane, cutPts);
    GObjBoolRemoveListed(*m_elems, m_curs, cutIdx);
    m_elems->WriteCurs(result.m_curs, result.m_pnts, nullptr);
}

bool GObj::BoolCurs(CurPick<double> const& pick, e_RTBOOL mode, double tol,
                    CSys<double> const& plane, e_PAxis viewAxis) {
    e_PAxis axis = viewAxis;
    // The axis serves the grouping below; RT_CURS_bool derives its own from plane.
    if (axis == 6 || axis == 7) axis = CalcPlaneAxis(plane);
    Curs tool;
    int const picked = pick.m_item;
    if (picked >= 0 && picked < m_curs.CurCount() && m_curs.m_curs[picked] != nullptr) {
        // The picked curve is copied into tool before it is dropped from m_curs, which deletes it
        // and shifts the indexes after it. An invalid pick leaves tool empty and the rest still
        // runs.
        tool.AddCurEx(tool.m_pnts, *m_curs.m_curs[picked], 1);
        if (m_curs.m_curs[picked]->m_srcElem >= 0)
            m_elems->Remove(m_curs.m_curs[picked]->m_srcElem);
        DynamicArray<bool> drop;
        for (int i = 0; i < m_curs.CurCount(); ++i) drop.Add(i == picked, m_curs.CurCount());
        GObjBoolDrop(m_curs, drop);
    }

    // The other curves of the plane, each keeping the host element it stands for.
    GObj fresh(*m_elems);
    Remap<double> remap(fresh.m_curs.m_pnts, m_curs.m_pnts, e_RemapCopyAll);
    for (int i = 0; i < m_curs.CurCount(); ++i) {
        Cur const* cur = m_curs.m_curs[i];
        if (cur == nullptr || !cur->IsCurveOnCS(plane, tol)) continue;
        int const j = fresh.m_curs.AddCurEx(remap, *cur, m_curs.CurCount());
        // The removal after the boolean goes by the m_srcElem of the curves in fresh; without this
        // link the replaced host curves could not be found in the sink.
        fresh.m_curs.m_curs[j]->m_srcElem = cur->m_srcElem;
        fresh.m_curs.m_curs[j]->m_closed = cur->m_closed;
    }
    Curs loops;
    {
        // The groups are built over a copy, which keeps fresh.m_curs and its indexes apart for the
        // boolean. The inner loops of all groups together become the loops that tool pieces are
        // classified against.
        Curs grouped(fresh.m_curs);
        CGroups groups(grouped, axis, tol);
        for (int g = 0; g < groups.groups.Length(); ++g)
            if (groups.groups[g] != nullptr)
                loops.AddCurs(loops.m_pnts, groups.groups[g]->innerLoops);
    }
    Curs result;
    DynamicArray<int> cutIdx;
    fresh.RT_CURS_bool(result, &cutIdx, loops, tool, mode, tol, plane, nullptr);
    GObjBoolRemoveListed(*m_elems, fresh.m_curs, cutIdx);
    m_elems->WriteCurs(result.m_curs, result.m_pnts, nullptr);
    return true;
}

bool GObj::BoolVolumes(int vol, e_RTBOOL mode, int keep, double tol) {
    // An index that names no volume (-1 included) does nothing.
    if (vol < 0 || vol >= m_volumes.objects.Length() || m_volumes.objects[vol] == nullptr)
        return true;
    CutEdgLeg& target = *m_volumes.objects[vol];
    Polys cutter(*m_elems);
    cutter.Copy(target, false);
    // The tool's polygons and their element indexes are saved before Reset empties the volume.
    DynamicArray<int> own;
    for (int i = 0; i < target.m_pols.Length(); ++i)
        if (target.m_pols[i] != nullptr && target.m_pols[i]->m_elemI >= 0)
            own.Add(target.m_pols[i]->m_elemI, target.m_pols.Length());
    // The other volumes no longer contain it.
    target.Reset();
    // The volume's box is refreshed after the reset, so the boolean does not meet the tool among
    // its own targets.
    m_volumes.RefreshBB(vol);

    Polys result(*m_elems);
    DynamicArray<int> removed;
    BooleanRT_UV(m_volumes, result, &removed, cutter, nullptr, mode, tol);
    // An intersection of nothing would remove the tool and every volume it touches and write
    // nothing in their place.
    if (mode == e_RTBoolInt && result.m_pols.Length() == 0) return false;
    // The sink changes from here on, after the empty-intersection exit; by then m_volumes has
    // already lost the tool volume, even when the result is false.
    m_elems->Remove(own);
    m_elems->Remove(removed);
    m_elems->WritePolys(result.m_pols, result.m_maps, nullptr);
    if (mode == e_RTBoolSub && keep != 0) {
        // The cutter's source elements were removed with own, so its links to them are cleared
        // before it is written again.
        cutter.ClearElem();
        m_elems->WritePolys(cutter.m_pols, cutter.m_maps, nullptr);
    }
    return true;
}
