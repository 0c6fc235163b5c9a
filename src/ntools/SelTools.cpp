/*
 * Keeps the picks of the object, element and point tools as zones, in groups that run parallel to
 * a list of scene nodes: group i belongs to node i. ReAllocWraps builds the groups and their first
 * zones; picks, inversion and the connect, grow and shrink steps then change those zones. An
 * object counts as selected when its group holds a zone, while element and point zones carry index
 * lists into the node's model. Zones reach that model through the tool's node list, so the list
 * must be installed before a zone is filled from it.
 */
#include "ntools/SelTools.h"

#include "geom/curve/BaseCurve.h"
#include "geom/segment/BaseSegment.h"
#include "ntools/NObjCache.h"
#include "scene/Buttons.h"
#include "scene/Wrap.h"

namespace {

// The curve kinds: element types 0 and 1.
constexpr unsigned c_curve_flags = 0x1 | 0x2;

// The node of group obj of the tool; null when the tool has no nodes or the group none.
Wrap* GroupWrap(EditTool const& tool, int obj) {
    Wraps* ws = tool.ExWrapsM();
    if (ws == nullptr || obj < 0 || obj >= ws->Count()) return nullptr;
    return ws->GetM(obj);
}

// One empty group per node of the list; the tool works on the list from now on.
void MakeGroups(EditTool& tool, Wraps& wraps) {
    // The old groups go first, so that group i lines up with node i again. The node list is
    // installed before a caller adds zones, because a zone built with takeSel looks its node up
    // through the tool.
    tool.ZonesRemoved();
    tool.m_zones.Reset();
    for (int i = 0; i < wraps.Count(); ++i) ZoneContAdd(tool.m_zones, new Container<Zone>());
    tool.ResetEmptyHnds();
    tool.IniExWraps(*wraps.ThisSL());
}

// Clears a group without removing it, so the groups after it keep their positions and still match
// their nodes.
void EmptyGroup(EditTool& tool, int obj) {
    tool.ZonesRemoved();
    tool.m_zones[obj]->Reset();
}

// The first zone of the group that takes the pick, else a new zone of the kind with it: its
// position, or -1 when no zone takes it.
template <class Z>
int AddPickToIndexZones(EditTool& tool, int obj, GeomPick<double> const& pick) {
    while (tool.m_zones.Length() <= obj) ZoneContAdd(tool.m_zones, new Container<Zone>());
    Container<Zone>& zones = *tool.m_zones[obj];
    for (int j = 0; j < zones.Length(); ++j)
        if (zones[j] != nullptr && zones[j]->AddPick(pick) >= 0) {
            tool.DirtyZonesBox();
            return j;
        }
    // takeSel is false, so the new zone starts empty and holds the pick alone. A zone that refuses
    // the pick has not been given to the tool yet and must be deleted here.
    auto* z = new Z(tool, obj, false);
    if (z->AddPick(pick) < 0) {
        delete z;
        return -1;
    }
    return tool.AddZone(obj, z);
}

// Inverts zone by zone. An empty group first gets a zone filled with the node's current selection,
// which the inner loop then turns round: with indexes 0 to 4 in the model and 1 selected in the
// node, the group ends with 0, 2, 3, 4.
template <class Z>
void InvertIndexZones(EditTool& tool) {
    Wraps* ws = tool.ExWrapsM();
    if (ws == nullptr) return;
    for (int i = 0; i < tool.m_zones.Length(); ++i) {
        if (tool.m_zones[i] == nullptr) continue;
        if (tool.m_zones[i]->Length() == 0) tool.AddZone(i, new Z(tool, i, true));
        Container<Zone>& zones = *tool.m_zones[i];
        for (int j = 0; j < zones.Length(); ++j)
            if (zones[j] != nullptr) zones[j]->Invert();
    }
    tool.DirtyZonesBox();
    tool.Dirty();
}

// The class key is compared before the static_cast, so a zone of another class gives null instead
// of a bad pointer. With alone set, a group of two or more zones gives null as well.
template <class Z>
Z const* FirstZoneOf(EditTool const& tool, int obj, bool alone) {
    if (obj < 0 || obj >= tool.m_zones.Length() || tool.m_zones[obj] == nullptr) return nullptr;
    Container<Zone> const& zones = *tool.m_zones[obj];
    if (zones.Length() < 1 || (alone && zones.Length() != 1) || zones[0] == nullptr ||
        zones[0]->CellSKey() != Z::c_skey)
        return nullptr;
    return static_cast<Z const*>(zones[0]);
}

// MakeGroups has to run first: it makes the groups that AddZone fills and installs the nodes from
// which the zones read their starting selection. A node that GetSL does not deliver leaves its
// group empty.
template <class Z>
void ReAllocIndexWraps(EditTool& tool, Wraps& selected) {
    MakeGroups(tool, selected);
    for (int i = 0; i < selected.Count(); ++i) {
        SSlave<Wrap> w;
        if (selected.GetSL(w, i)) tool.AddZone(i, new Z(tool, i, true));
    }
    tool.DirtyZonesBox();
    tool.Dirty();
}

bool IsCurveKind(Element<double> const& e) {
    return (e.Flag() & c_curve_flags) != 0;
}

// Calls f(a, b) for each pair of consecutive control points of every segment of a curve.
template <class F>
void ForCurveCpPairs(Element<double> const& e, F f) {
    auto const* c = dynamic_cast<BaseCurve<double> const*>(&e);
    if (c == nullptr) return;
    Container<BaseSegment<double>> const& segs = c->Seg();
    for (int s = 0; s < c->SegCount(); ++s) {
        BaseSegment<double> const* seg = segs[s];
        if (seg == nullptr) continue;
        // A segment of 4 points gives the position pairs (0,1), (1,2), (2,3); one with fewer than
        // 2 points gives none. No pair spans two segments.
        for (int k = 0; k + 1 < seg->Count(); ++k) f(seg->Pnt(k), seg->Pnt(k + 1));
    }
}

// Flags of the listed points of a model of np points.
DynamicArray<bool> PntMarks(DynamicArray<int> const& list, int np) {
    // With flags, testing a point during an element walk is one lookup instead of a search.
    // Repeated entries collapse into one flag, and entries outside 0 to np - 1 are dropped.
    DynamicArray<bool> m(np);
    for (int k = 0; k < np; ++k) m[k] = false;
    for (int j = 0; j < list.Length(); ++j)
        if (list[j] >= 0 && list[j] < np) m[list[j]] = true;
    return m;
}

bool Marked(DynamicArray<bool> const& m, int p) {
    return p >= 0 && p < m.Length() && m[p];
}

// The test comes before the step because the starting position is itself a point of the element;
// stepping first would miss it.
bool ElemHasMarked(Element<double> const& e, DynamicArray<bool> const& m, int elem) {
    PntTopo t;
    t.m_elem = elem;
    do
        if (Marked(m, e.Pnt(t))) return true;
    while (e.IterElemShaP(t));
    return false;
}

} // namespace

// ---- ObjTool -----------------------------------------------------------------------------------

void ObjTool::AllocSelBut() {
    ButGroup<double>* grp = m_scrButs.m_bottom.GetObj();
    if (grp == nullptr) return;
    SSlave<Cell> const self(static_cast<Cell&>(*this));
    grp->AddBut(new MsgBut<double>("All", self, EditTool_Sel_All::c_skey, Vec2<int>(0, 0),
                                   Vec2<int>(1, 1)));
    grp->AddBut(new MsgBut<double>("Inv", self, EditTool_Sel_Inv::c_skey, Vec2<int>(1, 0),
                                   Vec2<int>(1, 1)));
}

// Compares the number of zones with the number of groups, which works because this tool gives a
// group at most one zone. With 3 groups and 2 zones the missing zone is added; with 3 zones all
// three groups are emptied.
void ObjTool::AllZones() {
    int count = 0;
    for (int i = 0; i < m_zones.Length(); ++i)
        if (m_zones[i] != nullptr) count += m_zones[i]->Length();
    bool const all = count == m_zones.Length();
    for (int i = 0; i < m_zones.Length(); ++i) {
        if (m_zones[i] == nullptr) continue;
        if (all)
            EmptyGroup(*this, i);
        else if (m_zones[i]->Length() == 0)
            AddZone(i, new ObjZone(*this, i));
    }
    DirtyZonesBox();
    Dirty();
}

void ObjTool::InvertZones() {
    for (int i = 0; i < m_zones.Length(); ++i) {
        if (m_zones[i] == nullptr) continue;
        if (m_zones[i]->Length() == 0)
            AddZone(i, new ObjZone(*this, i));
        else
            EmptyGroup(*this, i);
    }
    DirtyZonesBox();
    Dirty();
}

// The pick's contents do not matter, since an object is selected whole; only the group index
// counts. Missing groups up to obj are made on demand.
int ObjTool::AddPickToZones(int obj, GeomPick<double> const& /*pick*/, e_Bool& /*flag*/,
                            int /*hint*/) {
    while (m_zones.Length() <= obj) ZoneContAdd(m_zones, new Container<Zone>());
    if (m_zones[obj]->Length() == 1) return -1;
    return AddZone(obj, new ObjZone(*this, obj));
}

void ObjTool::ReAllocWraps(Wraps& all, Wraps& selected) {
    MakeGroups(*this, all);
    for (int j = 0; j < selected.Count(); ++j) {
        Wrap* w = selected.GetM(j);
        if (w == nullptr) continue;
        // The position in all is also the group index. A node that all does not contain is passed
        // over, and the length test keeps a node listed twice from getting a second zone.
        int const i = all.FindI(*w);
        if (i >= 0 && m_zones[i]->Length() == 0) AddZone(i, new ObjZone(*this, i));
    }
    DirtyZonesBox();
    Dirty();
}

bool ObjTool::IsObjZoneCnt(int obj) const {
    return FirstZoneOf<ObjZone>(*this, obj, true) != nullptr;
}

ObjZone::~ObjZone() = default;

Zone* ObjZone::Clone() const {
    auto* z = new ObjZone(*m_tool, m_listI);
    z->CopyZoneBase(*this);
    return z;
}

// ---- ElemTool and PntTool ----------------------------------------------------------------------

template <class Z, class C, unsigned Mask>
void IndexTool<Z, C, Mask>::InvertZones() {
    InvertIndexZones<Z>(*this);
}

template <class Z, class C, unsigned Mask>
int IndexTool<Z, C, Mask>::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/,
                                          int /*hint*/) {
    return AddPickToIndexZones<Z>(*this, obj, pick);
}

template <class Z, class C, unsigned Mask>
void IndexTool<Z, C, Mask>::ReAllocWraps(Wraps& selected) {
    ReAllocIndexWraps<Z>(*this, selected);
}

template <class Z, class C, unsigned Mask>
bool IndexTool<Z, C, Mask>::IsZoneCnt(int obj) const {
    Z const* z = FirstZoneOf<Z>(*this, obj, true);
    return z != nullptr && z->IsSel();
}

// Unlike IsZoneCnt, this accepts a group of several zones and an empty list. The pointer leads
// into the zone itself, so it must not be used after that zone is gone.
template <class Z, class C, unsigned Mask>
C const* IndexTool<Z, C, Mask>::ZoneList(int obj) const {
    Z const* z = FirstZoneOf<Z>(*this, obj, false);
    return z != nullptr ? &z->m_list : nullptr;
}

// ---- IndexZone ---------------------------------------------------------------------------------

template <class Cell_>
IndexZone<Cell_>::IndexZone(EditTool& tool, int listIndex, bool takeSel) : Zone(tool, listIndex) {
    // Without a node, or without a NURBS cache for it, the list stays empty. The cell type decides
    // at compile time whether the cache's selected elements or its selected points are taken.
    if (!takeSel) return;
    Wrap* w = GroupWrap(tool, listIndex);
    NurbsCache<double>* c = w != nullptr ? NObjCacheM(*w) : nullptr;
    if (c == nullptr) return;
    if constexpr (std::is_same_v<Cell_, DArElemICell>)
        m_list.ValM() = c->m_selElems.Val();
    else
        m_list.ValM() = c->m_selPnts.Val();
}

template <class Cell_>
IndexZone<Cell_>::~IndexZone() = default;

template <class Cell_>
Nurbs<double> const* IndexZone<Cell_>::ObjModel() const {
    Wrap* w = GroupWrap(*m_tool, m_listI);
    if (w == nullptr) return nullptr;
    NurbsCache<double>* c = NObjCacheM(*w);
    return c != nullptr ? c->ModelC() : nullptr;
}

template <class Cell_>
int IndexZone<Cell_>::Find(int index) const {
    DynamicArray<int> const& l = m_list.Val();
    for (int j = 0; j < l.Length(); ++j)
        if (l[j] == index) return j;
    return -1;
}

// An index that is already listed is refused with -1, the same answer as for a pick that stands
// for no index, so picking adds no duplicates to a list.
template <class Cell_>
int IndexZone<Cell_>::AddPick(GeomPick<double> const& p) {
    int const i = PickIndex(p);
    if (i < 0 || Find(i) >= 0) return -1;
    Dirty();
    return m_list.ValM().Add(i, 256);
}

// Returns the number of indexes left, so 0 means that the last one has gone and -1 that nothing
// was removed.
template <class Cell_>
int IndexZone<Cell_>::RemPick(GeomPick<double> const& p) {
    int const i = PickIndex(p);
    int const at = i < 0 ? -1 : Find(i);
    if (at < 0) return -1;
    m_list.ValM().DeleteFast(at);
    Dirty();
    return m_list.Val().Length();
}

template <class Cell_>
int IndexZone<Cell_>::CalcPickUsability(GeomPick<double> const& p, e_Bool& /*flag*/) const {
    int const i = PickIndex(p);
    return i >= 0 && Find(i) >= 0 ? e_PickUseHeld : e_PickUseNone;
}

// The old entries are turned into flags before the reset, as the list is rebuilt in place. With 5
// indexes and 1, 3 listed, the result is 0, 2, 4. Without a model the list ends empty; without a
// node list it is left as it was.
template <class Cell_>
void IndexZone<Cell_>::Invert() {
    if (m_tool->ExWrapsM() == nullptr) return;
    Nurbs<double> const* m = ObjModel();
    int const n = m != nullptr ? IndexCount(*m) : 0;
    DynamicArray<bool> had = PntMarks(m_list.Val(), n);
    DynamicArray<int>& l = m_list.ValM();
    l.Reset();
    for (int k = 0; k < n; ++k)
        if (!had[k]) l.Add(k, n);
    Dirty();
}

// The header declares these instances extern, so the member bodies above are compiled for them
// here. A zone over another cell type needs its own line.
template class IndexZone<DArElemICell>;
template class IndexZone<DArPntICell>;

ElemZone::~ElemZone() = default;

// takeSel is false because the list comes from this zone, which may differ from the node's current
// selection.
Zone* ElemZone::Clone() const {
    auto* z = new ElemZone(*m_tool, m_listI, false);
    z->CopyZoneBase(*this);
    z->m_list.ValM() = m_list.Val();
    return z;
}

PntZone::~PntZone() = default;

Zone* PntZone::Clone() const {
    auto* z = new PntZone(*m_tool, m_listI, false);
    z->CopyZoneBase(*this);
    z->m_list.ValM() = m_list.Val();
    return z;
}

// ItemI is read in two ways: as a stored point for a point pick, and as an element for a pick
// along an edge, where loop, edge and position then lead to the stored point.
int PntZone::PickIndex(GeomPick<double> const& p) const {
    // A model point names its stored point.
    if (p.IsPntPick()) return p.ItemI();
    // A control point along a curve: the stored point of its reference.
    if (!p.IsEdgPntI()) return -1;
    Nurbs<double> const* m = ObjModel();
    if (m == nullptr) m = SnapNurbsC();
    int const el = p.ItemI();
    if (m == nullptr || el < 0 || el >= m->m_elems.Length() || m->m_elems[el] == nullptr) return -1;
    Element<double> const& e = *m->m_elems[el];
    // A negative loop number is read as loop 0. Loop and edge are checked against the element
    // before they are used to look up a point.
    int const ih = p.Ih() < 0 ? 0 : p.Ih();
    if (ih >= e.IhCount() || p.EdgI() < 0 || p.EdgI() >= e.EdgCount(ih)) return -1;
    PntTopo t;
    t.m_elem = el;
    t.m_ih = ih;
    t.m_edg = p.EdgI();
    t.m_pt = p.EdgPntI();
    return e.Pnt(t);
}

// What growing and shrinking a point zone walk: the object's model (none without nodes), the
// listed points (fixed during the pass) and the points noted on the way.
struct PntZone::CurveMarks {
    Nurbs<double> const* m_model = nullptr;
    DynamicArray<bool> m_mark;
    DynamicArray<bool> m_noted;

    explicit CurveMarks(PntZone const& z) {
        if (z.m_tool->ExWrapsM() != nullptr) m_model = z.ObjModel();
        int const np = m_model != nullptr ? m_model->m_points.Length() : 0;
        m_mark = PntMarks(z.List(), np);
        m_noted = PntMarks(DynamicArray<int>(), np);
    }
    bool Marked(int p) const { return ::Marked(m_mark, p); }
    bool IsNoted(int p) const { return ::Marked(m_noted, p); }
    void Note(int p) {
        if (p >= 0 && p < m_noted.Length()) m_noted[p] = true;
    }
    // f(curve) for each curve of the model that holds a listed point.
    template <class F>
    void Walk(F f) const {
        if (m_model == nullptr) return;
        for (int i = 0; i < m_model->m_elems.Length(); ++i) {
            Element<double> const* e = m_model->m_elems[i];
            if (e != nullptr && IsCurveKind(*e) && ElemHasMarked(*e, m_mark, i)) f(*e);
        }
    }
};

// Makes one pass over the elements in container order. A point is marked as soon as it is added,
// which keeps it from being listed twice and lets elements later in the container connect through
// it.
void PntZone::Connect() {
    if (m_tool->ExWrapsM() == nullptr) return;
    Nurbs<double> const* m = ObjModel();
    if (m == nullptr) return;
    int const np = m->m_points.Length();
    DynamicArray<bool> mark = PntMarks(m_list.Val(), np);
    DynamicArray<int>& l = m_list.ValM();
    for (int i = 0; i < m->m_elems.Length(); ++i) {
        Element<double> const* e = m->m_elems[i];
        if (e == nullptr || !ElemHasMarked(*e, mark, i)) continue;
        PntTopo t;
        t.m_elem = i;
        do {
            int const p = e->Pnt(t);
            if (p >= 0 && p < np && !mark[p]) {
                mark[p] = true;
                l.Add(p, 256);
            }
        } while (e->IterElemShaP(t));
    }
    Dirty();
}

// Grows by one step: with points 0 to 4 in one segment and 2 listed, the pairs (1,2) and (2,3)
// note 1 and 3. Point 4 stays out because Marked reads the flags taken at the start, not the
// notes. As notes are flags, a point met on two curves is added once.
void PntZone::Grow() {
    CurveMarks c(*this);
    c.Walk([&](Element<double> const& e) {
        ForCurveCpPairs(e, [&](int a, int b) {
            bool const ma = c.Marked(a), mb = c.Marked(b);
            if (ma && !mb) c.Note(b);
            if (mb && !ma) c.Note(a);
        });
    });
    if (c.m_model == nullptr) return;
    DynamicArray<int>& l = m_list.ValM();
    for (int k = 0; k < c.m_noted.Length(); ++k)
        if (c.m_noted[k]) l.Add(k, 256);
    Dirty();
}

// In a pair with one listed point, that point is noted for removal: with 1, 2, 3 listed out of 0
// to 4 in one segment, 1 and 3 go and 2 stays. With all five listed on an open curve no pair is
// mixed, and the end test removes 0 and 4. Listed points that lie on no curve stay.
void PntZone::Shrink() {
    CurveMarks c(*this);
    c.Walk([&](Element<double> const& e) {
        ForCurveCpPairs(e, [&](int a, int b) {
            bool const ma = c.Marked(a), mb = c.Marked(b);
            if (ma != mb) c.Note(ma ? a : b);
        });
        auto const* cur = dynamic_cast<BaseCurve<double> const*>(&e);
        // A closed curve has no ends to drop, and without segments the index SegCount() - 1 would
        // be -1.
        if (cur == nullptr || cur->IsIhClosedLocked() || cur->SegCount() == 0) return;
        // An open curve's selected ends are its border too.
        BaseSegment<double> const* first = cur->Seg()[0];
        BaseSegment<double> const* last = cur->Seg()[cur->SegCount() - 1];
        if (first != nullptr && first->Count() > 0 && c.Marked(first->Pnt(0)))
            c.Note(first->Pnt(0));
        if (last != nullptr && last->Count() > 0 && c.Marked(last->Pnt(last->Count() - 1)))
            c.Note(last->Pnt(last->Count() - 1));
    });
    if (c.m_model == nullptr) return;
    DynamicArray<int>& l = m_list.ValM();
    // Runs downwards, so that entries which a deletion moves have been tested already.
    for (int j = l.Length() - 1; j >= 0; --j)
        if (c.IsNoted(l[j])) l.DeleteFast(j);
    Dirty();
}

// The masks must equal those in the header's extern declarations and in the tools' base classes;
// another value would be a different type, and the tools would lack compiled base methods.
template class IndexTool<ElemZone, DArElemICell, 0x1000>;
template class IndexTool<PntZone, DArPntICell, 0x18000>;
