// CGroups: partitioning a curve set into curve groups and exporting their hole loops.

#include "mesh/curs/CGroups.h"

#include "base/ContainerAlgo.h"

#include <limits>

CGroups::CGroups(Curs& src, e_PAxis axis, double tol) : curs(&src) {
    Alloc(axis, tol);
}

CGroups::~CGroups() = default;

void CGroups::Alloc(e_PAxis axis, double tol) {
    if (static_cast<int>(axis) == -1 || curs == nullptr) return;
    curs->SetUniqueSegID(segCurve);
    int ax = axis;
    if (ax == e_PAxisNone || ax == e_PAxisPersp) ax = curs->CheckAxis();
    if (!IsOrthoPAxis(ax)) return;
    AddGroups(curs->m_curs, static_cast<e_PAxis>(ax), tol);
}

void CGroups::AddGroups(Container<Cur>& curves, e_PAxis axis, double tol) {
    int const n = curves.Length();
    DynamicArray<int> pending(n);
    for (int i = 0; i < n; ++i) pending[i] = i;
    PendingCurs index(pending, curves, tol);
    // Every group takes at least one index out of pending.
    while (pending.Length() > 0) {
        int const before = pending.Length();
        auto* g = new CurGroup();
        g->Alloc(index, axis, tol);
        groups.m_items =
            MoveItemToCont(groups.m_items, groups.m_count, groups.m_capacity, g, n > 0 ? n : 1);
        if (pending.Length() >= before) break;
    }
}

void CGroups::ExportIloops(Curs& out) const {
    for (int g = 0; g < groups.Length(); ++g)
        if (groups[g] != nullptr) out.AddCurs(out.m_pnts, groups[g]->innerLoops);
}

bool CGroups::CalculateHoleLoop(Container<GeomPick<double>>& picks, GeomPick<double>* pick) const {
    if (pick == nullptr || !pick->IsCurSegI() || curs == nullptr) return false;
    int const ci = pick->ItemI();
    int const si = pick->EdgI();
    if (ci < 0 || ci >= curs->CurCount() || curs->m_curs[ci] == nullptr) return true;
    Cur const& picked = *curs->m_curs[ci];
    if (si < 0 || si >= picked.SegCount() || picked.Seg()[si] == nullptr) return true;
    int const id = picked.Seg()[si]->m_id;
    for (int g = 0; g < groups.Length(); ++g) {
        if (groups[g] == nullptr) continue;
        Curs const& loops = groups[g]->innerLoops;
        for (int l = 0; l < loops.CurCount(); ++l) {
            Cur const* loop = loops.m_curs[l];
            if (loop == nullptr || loop->FindSegI(id) < 0) continue;
            for (int s = 0; s < loop->SegCount(); ++s) {
                BaseSegment<double> const* seg = loop->Seg()[s];
                if (seg == nullptr) continue;
                int const sid = seg->m_id;
                if (sid < 0 || sid >= segCurve.Length()) continue;
                int const cur = segCurve[sid];
                if (cur < 0 || cur >= curs->CurCount() || curs->m_curs[cur] == nullptr) continue;
                auto* p = new CurPick<double>(cur, curs->m_curs[cur]->FindSegI(sid), 0,
                                              std::numeric_limits<double>::max());
                picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity,
                                               static_cast<GeomPick<double>*>(p), 16);
            }
        }
    }
    return true;
}
