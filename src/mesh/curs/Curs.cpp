// Curs: construction, reading from the host, copies, numbering, refreshes and transforms.

#include "mesh/curs/Curs.h"

#include "base/CSys.h"
#include "geom/elem/Remap.h"
#include "mesh/polys/Elements.h"

#include <cmath>

namespace {

// Appends a curve the set takes over; its index.
int AppendCur(Container<Cur>& curs, Cur* cur, int growth) {
    // The container's block may be replaced when it grows, so the returned pointer must be stored
    // back. A growth of 0 or less counts as 1.
    curs.m_items =
        MoveItemToCont(curs.m_items, curs.m_count, curs.m_capacity, cur, growth > 0 ? growth : 1);
    return curs.Length() - 1;
}

} // namespace

// ---- Construction and destruction --------------------------------------------------------------

Curs::Curs() : m_pnts(m_ownPnts) {}

// The own store still exists but stays empty; all curves work through the reference, so the
// outside store must outlive the set.
Curs::Curs(Points<double>& store) : m_pnts(store) {}

// The copy uses its own store even when src refers to an outside one, so later edits of the copy
// do not move the points of src.
Curs::Curs(Curs& src) : m_pnts(m_ownPnts) {
    AddCurs(m_ownPnts, src);
}

Curs::Curs(Curs& src, CSys<double>& cs, double tol) : m_pnts(m_ownPnts) {
    Remap<double> remap(m_ownPnts, src.m_pnts, e_RemapCopyAll);
    int const n = src.CurCount();
    for (int i = 0; i < n; ++i) {
        Cur const* const cur = src.m_curs[i];
        if (cur == nullptr || !cur->IsCurveOnCS(cs, tol)) continue;
        // The clone still carries the point indices of src; they are valid in this store only
        // after the remap below. One remap serves all curves, so points shared between curves stay
        // shared.
        Cur* const copy = cur->Clone(m_pnts);
        AppendCur(m_curs, copy, n);
        copy->RemapPntLegacy(remap);
    }
}

// The curves go before the own store they refer to (member order).
Curs::~Curs() = default;

// ---- Filling -----------------------------------------------------------------------------------

void Curs::AllocCurs(Elements const& elements) {
    // The curves go before the points they refer to. The resets act through m_pnts, so a set built
    // over an outside store empties that store.
    m_curs.Reset();
    m_pnts.m_pnts.Reset();
    m_pnts.m_topo.Reset();
    m_pnts.m_uvs.Reset();
    int const inPnts = elements.InPntCount();
    DynamicArray<int> map;
    map.ReAlloc(inPnts);
    // -1 marks an input point not stored yet. The map is shared by all elements, which lets
    // neighbouring curves find the same stored point.
    for (int k = 0; k < inPnts; ++k) map[k] = -1;
    int const n = elements.ElemCount();
    for (int j = 0; j < n; ++j) {
        DynamicArray<int> const* const pnts = elements.m_elemPnts[j];
        // Skipped elements leave no gap, so a curve's index can be lower than its element's index.
        if (pnts == nullptr || pnts->Length() < 2) continue;
        Cur* cur = nullptr;
        if (elements.IsNurbsCurve(j))
            cur = elements.AcquireNCurlegacy(m_pnts, j, map);
        else if (elements.IsNurbsCurve2(j))
            cur = elements.AcquireNCur2(m_pnts, j, map);
        if (cur != nullptr) AppendCur(m_curs, cur, n);
    }
}

int Curs::AddCurEx(Remap<double>& remap, Cur const& cur, int growth) {
    // The remap must lead from the store of cur into m_pnts; with another target the translated
    // indices would name the wrong points.
    Cur* const copy = static_cast<Cur*>(cur.CloneDirtyPnt(m_pnts));
    int const i = AppendCur(m_curs, copy, growth);
    copy->RemapPntLegacy(remap);
    return i;
}

int Curs::AddCurEx(Points<double>& store, Cur const& cur, int growth) {
    Cur* const copy = static_cast<Cur*>(cur.CloneNoPnt(m_pnts));
    int const i = AppendCur(m_curs, copy, growth);
    // The closed flag has to be set before the refresh, which uses it to decide whether the last
    // and first segments are locked together as well.
    copy->m_closed = cur.m_closed;
    BaseSegment<double>::RefreshNoPntCur(store, copy->SegM(), copy->m_closed);
    return i;
}

void Curs::AddCurs(Points<double>& store, Curs const& src) {
    int const n = src.CurCount();
    if (n <= 0) return;
    // Former point count, and so the shift for the copied indices: with 10 points already stored,
    // source point 3 becomes point 13.
    int const base = store.Length();
    // Read the source records by count first: src may be this very set.
    int const srcPnts = src.m_pnts.Length();
    // Room for all records is made up front, so the store need not grow while records are read
    // from it, which matters when src is this set.
    store.m_pnts.ReAllocMem(base + srcPnts);
    for (int k = 0; k < srcPnts; ++k) store.m_pnts.AddFast(src.m_pnts.m_pnts[k]);
    // n was read before anything was appended, so appending a set to itself copies just the former
    // curves and ends.
    for (int i = 0; i < n; ++i) {
        Cur const* const cur = src.m_curs[i];
        if (cur == nullptr) continue;
        Cur* const copy = cur->Clone(m_pnts);
        AppendCur(m_curs, copy, n);
        // The clones are bound to m_pnts while the records went into store, so the shift is right
        // only if both are the same store.
        if (base != 0) copy->PntAddLegacy(base);
    }
}

int Curs::AddEmptyCur(int sketch, int elem, int growth) {
    return AppendCur(m_curs, new Cur(m_pnts, sketch, elem), growth);
}

Cur* Curs::AddEmptyCurM(int growth) {
    // The set keeps ownership of the returned curve; the caller fills it but must not delete it.
    return m_curs[AddEmptyCur(-1, -1, growth)];
}

// ---- Numbering ---------------------------------------------------------------------------------

void Curs::SetId(int id) {
    if (id < 0) return;
    for (int i = 0; i < m_curs.Length(); ++i) {
        Cur* const cur = m_curs[i];
        if (cur == nullptr) continue;
        Container<BaseSegment<double>>& segs = cur->SegM();
        for (int j = 0; j < segs.Length(); ++j)
            if (segs[j] != nullptr) segs[j]->m_id = id;
    }
}

void Curs::SetUniqueSegID(DynamicArray<int>& segCurve) {
    int total = 0;
    for (int i = 0; i < m_curs.Length(); ++i)
        if (m_curs[i] != nullptr) total += m_curs[i]->SegCount();
    segCurve.ReAlloc(total);
    int n = 0;
    for (int i = 0; i < m_curs.Length(); ++i) {
        Cur* const cur = m_curs[i];
        if (cur == nullptr) continue;
        // Ids and table positions advance together: curves of 3 and 2 segments get the ids 0 to 2
        // and 3 to 4, and segCurve reads 0, 0, 0, 1, 1. A null curve takes no ids but still counts
        // in the curve index.
        cur->SetSegId123(n);
        for (int j = 0; j < cur->SegCount(); ++j) segCurve[n + j] = i;
        n += cur->SegCount();
    }
}

// ---- Refreshing and transforming ---------------------------------------------------------------

void Curs::RefreshP() {
    for (int i = 0; i < m_curs.Length(); ++i) {
        Cur* const cur = m_curs[i];
        if (cur == nullptr) continue;
        Container<BaseSegment<double>>& segs = cur->SegM();
        for (int j = 0; j < segs.Length(); ++j)
            if (segs[j] != nullptr) segs[j]->RefreshP(m_pnts);
        // The box is refreshed after the segments, since it has to cover their reloaded control
        // points.
        cur->RefreshBoxRecur();
    }
}

void Curs::RefreshNoPnt(bool closed) {
    for (int i = 0; i < m_curs.Length(); ++i) {
        Cur* const cur = m_curs[i];
        if (cur == nullptr) continue;
        cur->m_closed = closed;
        BaseSegment<double>::RefreshNoPntCur(m_pnts, cur->SegM(), closed);
    }
}

void Curs::TranfsAddCursPoints(Vec3<double> const& v) {
    // All records move, including those no curve uses and, with an outside store, those that other
    // users of it refer to.
    for (int k = 0; k < m_pnts.Length(); ++k) m_pnts.m_pnts[k].m_pos += v;
    // Segments hold their own copy of the control points, so without this reload they and the
    // boxes would stay at the old position.
    RefreshP();
}

void Curs::TransfPointsCsToWorld(CSys<double> const& cs) {
    if (m_pnts.Length() <= 0) return;
    CalcPntsCsToWorld(cs, m_pnts);
    RefreshP();
}

void Curs::TransfPointsWorldToCs(CSys<double> const& cs) {
    if (m_pnts.Length() <= 0) return;
    CalcPntsWorldToCs(cs, m_pnts);
    RefreshP();
}

// ---- Other -------------------------------------------------------------------------------------

void Curs::CalcBox(BBox<double>& box) const {
    box.SetEmpty();
    // A curve without a valid box (no segments) holds no extent.
    for (int i = 0; i < m_curs.Length(); ++i)
        if (m_curs[i] != nullptr && m_curs[i]->m_box.valid) box.AddBox(m_curs[i]->m_box);
}

void Curs::ResetCuts() {
    for (int i = 0; i < m_curs.Length(); ++i) {
        Cur* const cur = m_curs[i];
        // Curves without a cut state are passed over; none is created for them.
        if (cur != nullptr && cur->m_cut.m_obj != nullptr) cur->m_cut.m_obj->slots.ResetItemsNULL();
    }
}

bool Curs::CalcTurnOntoOwnPlane(CSys<double>& turn) const {
    int const n = m_pnts.Length();
    // The test works on the records of the store, in store order and closed from last to first,
    // not on the curves; fewer than three cannot span a plane.
    if (n < 3) return false;
    Vec3<double> const& o = m_pnts.m_pnts[0].m_pos;
    // Newell's normal, about the first point so that its sums keep their digits far out.
    Vec3<double> normal(0.0, 0.0, 0.0);
    for (int i = 0; i < n; ++i) {
        Vec3<double> const a = m_pnts.m_pnts[i].m_pos - o;
        Vec3<double> const b = m_pnts.m_pnts[(i + 1) % n].m_pos - o;
        // The unit square (0,0), (1,0), (1,1), (0,1) in the XY plane sums to (0, 0, 2): the
        // direction is the normal, the length twice the enclosed area.
        normal += Vec3<double>((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                               (a.x - b.x) * (a.y + b.y));
    }
    double const length = normal.Length();
    // Points on one line enclose no area and give length 0; the negated comparison also turns away
    // a length that is not a number.
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    Vec3<double> const k = normal * (1.0 / length);
    // Two zero components mean that the normal runs along a world axis, where no turn is needed.
    // The comparison is exact, so even a slight tilt goes on to the tests below.
    if (int(k.x == 0.0) + int(k.y == 0.0) + int(k.z == 0.0) >= 2) return false;
    BBox<double> box;
    CalcBox(box);
    double const extent = box.valid ? (box.max - box.min).Length() : 0.0;
    // The allowed distance from the plane scales with the size of the curves: an extent of 1000
    // allows 1e-6. Point 0 is the origin of the plane and needs no test.
    for (int i = 1; i < n; ++i)
        if (std::fabs((m_pnts.m_pnts[i].m_pos - o).Dot(k)) > 1e-9 * extent) return false;
    turn = CSysTurnAxisOnto(k, o);
    return true;
}

void Curs::Log(char const* text) const {
    // The logged index is the position in the container, so null entries leave gaps in the
    // numbers.
    for (int i = 0; i < m_curs.Length(); ++i)
        if (m_curs[i] != nullptr) m_curs[i]->Log(text, i);
}
