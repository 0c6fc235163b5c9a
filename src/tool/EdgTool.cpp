/*
 * Keeps edge selections per wrap and edits them as sets. The tool holds one list of zones for each
 * wrap, and a zone holds a flat list of entries named by element, loop and edge. A select cell
 * with two switches, for curve and surface edges, steers the pick masks and makes Refresh drop
 * edges of a kind that is switched off. Operations such as invert, grow and shrink map the list to
 * one flag per edge of the model and then turn the flags back into entries. Entries can outlive
 * the model they were picked from, so they are range-checked before use.
 */
#include "tool/EdgTool.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "scene/NurbsCache.h"
#include "scene/Wrap.h"

namespace {

// The int a bound external tag presents (any number cell); unbound when nothing is bound.
int EdgExTagInt(HCell const& cell, int tag, int unbound) {
    if (tag >= cell.TagCount() || !cell.TagC(tag).IsExTag()) return unbound;
    auto const& ex = static_cast<ExTag const&>(cell.TagC(tag));
    if (ex.m_target.GetObj() == nullptr) return unbound;
    Cell const* v = ex.Get();
    if (v == nullptr) return unbound;
    if (v->CellSKey() == IntCell::c_skey) return static_cast<IntCell const*>(v)->Val();
    if (v->CellSKey() == BoolCell::c_skey) return static_cast<BoolCell const*>(v)->Val() ? 1 : 0;
    // A double counts as on for any value but zero, so 0.5 gives 1 and is not cut down to 0.
    if (v->CellSKey() == DblCell::c_skey) return static_cast<DblCell const*>(v)->Val() != 0.0;
    return const_cast<ExTag&>(ex).Int();
}

bool EdgIsCurve(Element<double> const& e) {
    // Relies on the order of the element type enum, where the curve types come before the
    // triangle.
    return e.Type() < e_ElemTriangle;
}

// The running number of an edge within its element: the edges of the loops before it first.
int EdgRunning(Element<double> const& e, int ih, int edg) {
    int n = edg;
    // With loops of 4 and 3 edges, edge 2 of loop 1 has the running number 4 + 2 = 6.
    for (int k = 0; k < ih && k < e.IhCount(); ++k) n += e.EdgCount(k);
    return n;
}

// One flag per edge of every element of a model, with each element's first running slot.
struct EdgFlags {
    DynamicArray<int> first; // per element: its first slot; one more entry: the total
    DynamicArray<bool> on;

    explicit EdgFlags(Nurbs<double> const& m) {
        int const ne = m.m_elems.Length();
        // Elements with 4 edges, null and 3 edges give first = 0, 4, 4, 7. A null element takes no
        // slots but keeps its entry, so element numbers index the array directly.
        first.ReAlloc(ne + 1);
        int total = 0;
        for (int i = 0; i < ne; ++i) {
            first[i] = total;
            // This count has to equal the sum of EdgCount over the loops, because EdgRunning and
            // EdgCollect number the slots by those.
            if (Element<double> const* e = m.m_elems[i]) total += e->CalcElemEdgCount();
        }
        first[ne] = total;
        on.ReAlloc(total);
        for (int k = 0; k < total; ++k) on[k] = false;
    }
    int Total() const { return first[first.Length() - 1]; }
    // The slot of a listed edge; -1 for one the model does not have.
    int Slot(Nurbs<double> const& m, SurfEtp const& s) const {
        if (s.m_elem < 0 || s.m_elem >= m.m_elems.Length()) return -1;
        Element<double> const* e = m.m_elems[s.m_elem];
        if (e == nullptr || s.m_ih < 0 || s.m_ih >= e->IhCount() || s.m_edg < 0 ||
            s.m_edg >= e->EdgCount(s.m_ih))
            return -1;
        return first[s.m_elem] + EdgRunning(*e, s.m_ih, s.m_edg);
    }
    void Mark(Nurbs<double> const& m, DynamicArray<SurfEtp> const& list) {
        for (int j = 0; j < list.Length(); ++j) {
            // An entry that does not fit the model is passed over, and a duplicate just sets the
            // same flag again.
            int const k = Slot(m, list[j]);
            if (k >= 0) on[k] = true;
        }
    }
};

SurfEtp EdgEntry(int elem, int ih, int edg) {
    SurfEtp s;
    s.m_elem = elem;
    s.m_ih = ih;
    s.m_edg = edg;
    // Entries made here carry no orientation; only AddPick fills one in. Operations that rebuild
    // the list therefore leave it undecided.
    s.m_orient = e_CwAcw::c_undecided;
    return s;
}

// The current edge selection of wrap obj of the tool; null when the object does not resolve.
DArSEtpCell const* EdgWrapSelection(EditTool const& tool, int obj) {
    Wraps* ws = tool.ExWrapsM();
    if (ws == nullptr || obj < 0 || obj >= ws->Count()) return nullptr;
    Wrap* w = ws->GetM(obj);
    if (w == nullptr || !w->IsValid()) return nullptr;
    NurbsCache<double>* c = w->ReadNurbsCacheDefer();
    // The result points into the wrap's cache and belongs to it. Null means the wrap or cache was
    // not found; an existing but empty selection is not null.
    return c != nullptr ? &c->m_selEdgs : nullptr;
}

// Appends to l, in the model's order, every edge whose flag in f is want.
void EdgCollect(Nurbs<double> const& m, EdgFlags const& f, bool want, DynamicArray<SurfEtp>& l) {
    for (int i = 0; i < m.m_elems.Length(); ++i) {
        Element<double> const* e = m.m_elems[i];
        if (e == nullptr) continue;
        // k moves on with every edge visited, wanted or not, to stay in step with the slots.
        int k = f.first[i];
        for (int ih = 0; ih < e->IhCount(); ++ih)
            for (int g = 0; g < e->EdgCount(ih); ++g, ++k)
                if (f.on[k] == want) l.Add(EdgEntry(i, ih, g), 16);
    }
}

// What growing and shrinking a selection l start from: its flags, then, for every curve of the
// model, mark(selection flags, edge count, first flag slot, closed). False, marking nothing,
// for an empty selection.
template <class F>
bool EdgMarkCurveRuns(Nurbs<double> const& m, DynamicArray<SurfEtp> const& l, F mark) {
    if (l.Length() == 0) return false;
    // mark reads these flags of the selection as it was at the start. Callers write to a second
    // set, so an edge added or removed does not affect its neighbours in the same pass.
    EdgFlags sel(m);
    sel.Mark(m, l);
    for (int i = 0; i < m.m_elems.Length(); ++i) {
        Element<double> const* e = m.m_elems[i];
        // Surface elements are passed over, so growing and shrinking act on curves alone. A
        // curve's edges are taken from loop 0.
        if (e == nullptr || !EdgIsCurve(*e)) continue;
        mark(sel, e->EdgCount(0), sel.first[i], e->IsIhClosedLocked());
    }
    return true;
}

} // namespace

// ---- EdgSelect ---------------------------------------------------------------------------------

void EdgSelect::AllocTags() {
    if (TagCount() > 1) return;
    // The order fixes the tag positions. A cell holding just the first tag gets only the second.
    if (TagCount() == 0) AddExTag("CurEdg");
    AddExTag("SurEdg");
}

void EdgSelect::Bind(int tag, Tag& t) {
    if (tag >= TagCount() || !TagC(tag).IsExTag()) return;
    auto& ex = static_cast<ExTag&>(TagM(tag));
    ex.ReleaseTag();
    ex.SetTag(t);
    // Marks the cell as changed, which is what EdgTool::Refresh waits for before it looks at the
    // switches.
    Dirty();
}

bool EdgSelect::IsBound(int tag) const {
    if (tag >= TagCount() || !TagC(tag).IsExTag()) return false;
    return static_cast<ExTag const&>(TagC(tag)).m_target.GetObj() != nullptr;
}

bool EdgSelect::IsOn(int tag) const {
    // An unbound switch reads as 1, so both kinds are on until something is bound.
    return EdgExTagInt(*this, tag, 1) != 0;
}

// ---- EdgTool -----------------------------------------------------------------------------------

EdgTool::EdgTool() {
    AllocTags();
}

EdgTool::EdgTool(Nurbs<double>& model) : EditTool(model) {
    AllocTags();
}

void EdgTool::AllocTags() {
    if (TagCount() > e_TagCount) return;
    // The base's tags have to be in place before the select cell is appended. A count above
    // e_TagCount means it is already there, so a repeated call adds nothing.
    if (TagCount() < e_TagCount) EditTool::AllocTags();
    AddTag("Select", new EdgSelect());
}

EdgSelect* EdgTool::SelectM() const {
    if (TagCount() <= c_tag_select) return nullptr;
    Cell* c = const_cast<BTag&>(TagC(c_tag_select)).GetM();
    // The class key is checked before the cast. Null goes to callers for a missing or foreign
    // cell, and the pick masks then allow both kinds.
    return c != nullptr && c->CellSKey() == EdgSelect::c_skey ? static_cast<EdgSelect*>(c)
                                                              : nullptr;
}

void EdgTool::DefaultTags() {
    // The select cell's class chain up to HCell resets its tags; EdgSelect has none to reset.
    if (EdgSelect* s = SelectM()) s->DefaultTags();
    FixDefault();
}

void EdgTool::Refresh() {
    EdgSelect* s = SelectM();
    if (s != nullptr && s->IsDirty()) {
        // A kind is dropped only when its switch is bound and off. Removal is lasting: switching
        // the kind on again does not bring the edges back.
        bool const dropCur = s->IsBound(EdgSelect::e_TagCurEdg) && !s->IsCurEdg();
        bool const dropSur = s->IsBound(EdgSelect::e_TagSurEdg) && !s->IsSurEdg();
        for (int i = 0; i < m_zones.Length(); ++i) {
            Container<Zone>* l = m_zones[i];
            if (l == nullptr) continue;
            for (int j = 0; j < l->Length(); ++j) {
                Zone* z = (*l)[j];
                if (z == nullptr || z->CellSKey() != EdgZone::c_skey) continue;
                auto* ez = static_cast<EdgZone*>(z);
                if (dropCur) ez->RemCurEtp();
                if (dropSur) ez->RemSurEtp();
            }
        }
        DirtyZonesBox();
    }
    // The base refresh comes last, so it finds the zones already reduced.
    EditTool::Refresh();
}

f_SnapMask EdgTool::PickMask() const {
    EdgSelect const* s = SelectM();
    bool const cur = s == nullptr || s->IsCurEdg();
    bool const sur = s == nullptr || s->IsSurEdg();
    unsigned start = 0;
    unsigned surf = c_mask_sur;
    if (cur) {
        start = c_mask_cur;
        surf = c_mask_cur | c_mask_sur;
    }
    // Both switches on give the two masks joined, one alone gives its own mask, and none gives 0.
    return f_SnapMask(sur ? surf : start);
}

f_SnapMask EdgTool::PickMaskCtrl() const {
    EdgSelect const* s = SelectM();
    bool const sur = s == nullptr || s->IsSurEdg();
    // Only surface edges have a mask here; with that switch off the result is 0, whatever the
    // curve switch says.
    return f_SnapMask(sur ? c_mask_ctrl_sur : 0u);
}

int EdgTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/, int hint) {
    // Lists are added until obj is a valid index: for obj 2 and one list, two more are made. obj
    // must not be negative.
    while (m_zones.Length() <= obj) {
        auto* l = new Container<Zone>();
        ZoneContAdd(m_zones, l);
    }
    Container<Zone>& zones = *m_zones[obj];
    for (int j = 0; j < zones.Length(); ++j) {
        Zone* z = zones[j];
        // The first zone that accepts the pick takes it, and its index is returned.
        if (z != nullptr && z->AddPick(pick) >= 0) {
            DirtyZonesBox();
            return j;
        }
    }
    auto* z = new EdgZone(*this, obj, false);
    if (z->AddPick(pick) < 0) {
        // The new zone is not in a list yet, so it has to be deleted here. Once it is passed to
        // AddZone, this method no longer frees it.
        delete z;
        return -1;
    }
    (void)hint;
    return AddZone(obj, z);
}

void EdgTool::InvertZones() {
    Wraps* ws = ExWrapsM();
    if (ws == nullptr) return;
    for (int i = 0; i < ws->Count(); ++i) {
        while (m_zones.Length() <= i) {
            auto* l = new Container<Zone>();
            ZoneContAdd(m_zones, l);
        }
        // A wrap without zones first gets one from its current selection, so that there is
        // something to invert. If nothing is selected, the zone starts empty and ends up with all
        // edges.
        if (m_zones[i]->Length() == 0) AddZone(i, new EdgZone(*this, i, true));
        Container<Zone>& zones = *m_zones[i];
        for (int j = 0; j < zones.Length(); ++j)
            if (zones[j] != nullptr) zones[j]->Invert();
    }
    DirtyZonesBox();
    Dirty();
}

bool EdgTool::IsEdgZoneCnt(int obj) const {
    if (obj < 0 || obj >= m_zones.Length() || m_zones[obj] == nullptr) return false;
    Container<Zone> const& zones = *m_zones[obj];
    // Asks for exactly one zone, an edge zone with at least one edge; two filled zones give false.
    if (zones.Length() != 1 || zones[0] == nullptr) return false;
    if (zones[0]->CellSKey() != EdgZone::c_skey) return false;
    return static_cast<EdgZone const*>(zones[0])->Edges().Length() > 0;
}

DynamicArray<SurfEtp> const* EdgTool::ZoneEdges(int obj) const {
    if (obj < 0 || obj >= m_zones.Length() || m_zones[obj] == nullptr) return nullptr;
    Container<Zone> const& zones = *m_zones[obj];
    if (zones.Length() < 1 || zones[0] == nullptr || zones[0]->CellSKey() != EdgZone::c_skey)
        return nullptr;
    // Looks at the first zone only, and the pointer leads into that zone, so it must not be kept
    // once the zones are rebuilt.
    return &static_cast<EdgZone const*>(zones[0])->Edges();
}

void EdgTool::ReAllocWraps(Wraps& wraps) {
    // The removal is announced while the old zones still exist; the reset comes after it.
    ZonesRemoved();
    m_zones.Reset();
    for (int i = 0; i < wraps.Count(); ++i) {
        auto* l = new Container<Zone>();
        ZoneContAdd(m_zones, l);
    }
    ResetEmptyHnds();
    // The wraps have to be bound before the loop below, because EdgWrapSelection finds them
    // through the tool.
    IniExWraps(*wraps.ThisSL());
    for (int i = 0; i < wraps.Count(); ++i)
        if (EdgWrapSelection(*this, i) != nullptr) AddZone(i, new EdgZone(*this, i, true));
    DirtyZonesBox();
    Dirty();
}

// ---- EdgZone -----------------------------------------------------------------------------------

EdgZone::EdgZone(EditTool& tool, int listIndex, bool takeSel) : Zone(tool, listIndex) {
    // Clone and AddPickToZones pass false because they fill the list themselves; taking the
    // selection would mix in edges that were not asked for.
    if (!takeSel) return;
    if (DArSEtpCell const* sel = EdgWrapSelection(tool, listIndex)) m_edges.ValM() = sel->Val();
}

EdgZone::~EdgZone() = default;

Zone* EdgZone::Clone() const {
    auto* z = new EdgZone(*m_tool, m_listI, false);
    z->CopyZoneBase(*this);
    z->m_edges.ValM() = m_edges.Val();
    return z;
}

int EdgZone::FindEdg(int elem, int ih, int edg) const {
    DynamicArray<SurfEtp> const& l = m_edges.Val();
    // Orientation is not compared, so the same edge with another orientation counts as found.
    for (int j = 0; j < l.Length(); ++j)
        if (l[j].m_elem == elem && l[j].m_ih == ih && l[j].m_edg == edg) return j;
    return -1;
}

void EdgZone::RemoveAt(int i) {
    // Loops that remove several entries run from the back, so the positions still to be visited
    // stay put however DeleteFast closes the gap.
    m_edges.ValM().DeleteFast(i);
}

int EdgZone::AddPick(GeomPick<double> const& p) {
    if (!p.IsEdgI()) return -1;
    bool const cur = p.IsCurSegI();
    int const ih = cur ? 0 : p.Ih();
    // Refusing a known edge keeps picks from adding duplicates. The same -1 stands for a pick that
    // is no edge.
    if (FindEdg(p.ItemI(), ih, p.EdgI()) >= 0) return -1;
    SurfEtp s = EdgEntry(p.ItemI(), ih, p.EdgI());
    if (!cur && IsNurbs()) {
        Nurbs<double> const* m = SnapNurbsC();
        Element<double> const* e = m != nullptr && p.ItemI() >= 0 && p.ItemI() < m->m_elems.Length()
                                       ? m->m_elems[p.ItemI()]
                                       : nullptr;
        // Only a surface edge in a NURBS wrap takes over its element's orientation, and only if
        // the element has one; otherwise it stays undecided.
        if (e != nullptr && e->IsOrient()) s.m_orient = e->Orient();
    }
    m_edges.ValM().Add(s, 16);
    Dirty();
    return m_edges.Val().Length() - 1;
}

int EdgZone::RemPick(GeomPick<double> const& p) {
    if (!p.IsEdgI()) return -1;
    int const ih = p.IsCurSegI() ? 0 : p.Ih();
    int const i = FindEdg(p.ItemI(), ih, p.EdgI());
    if (i < 0) return -1;
    RemoveAt(i);
    Dirty();
    // Returns how many edges are left, so 0 means the zone is now empty. AddPick returns an index
    // instead, and -1 is the refusal in both.
    return m_edges.Val().Length();
}

int EdgZone::CalcPickUsability(GeomPick<double> const& p, e_Bool& /*flag*/) const {
    if (!(p.IsCurSegI() || p.IsSurfEdgI() || p.IsPolEdgI())) return e_PickUseNone;
    int const ih = p.IsCurSegI() ? 0 : p.Ih();
    return FindEdg(p.ItemI(), ih, p.EdgI()) >= 0 ? e_PickUseHeld : e_PickUseNone;
}

bool EdgZone::ExportItemKeys(DynamicArray<int>& out) const {
    DynamicArray<SurfEtp> const& l = m_edges.Val();
    // One key is written per edge, not per element: three edges of element 5 give 5, 5, 5.
    for (int j = 0; j < l.Length(); ++j) out.Add(l[j].m_elem, 16);
    return true;
}

void EdgZone::RemCurEtp() {
    RemKindEtp(true);
}

void EdgZone::RemSurEtp() {
    RemKindEtp(false);
}

void EdgZone::RemKindEtp(bool curves) {
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return;
    DynamicArray<SurfEtp> const& l = m_edges.Val();
    for (int j = l.Length() - 1; j >= 0; --j) {
        int const el = l[j].m_elem;
        Element<double> const* e = el >= 0 && el < m->m_elems.Length() ? m->m_elems[el] : nullptr;
        // An entry whose element cannot be found is neither kind and stays in the list.
        if (e != nullptr && EdgIsCurve(*e) == curves) RemoveAt(j);
    }
    Dirty();
}

Nurbs<double> const* EdgZone::EditModel() const {
    // Editing needs the tool's wraps as well as the model; without either, the callers leave the
    // zone unchanged.
    if (m_tool->ExWrapsM() == nullptr) return nullptr;
    return SnapNurbsC();
}

void EdgZone::Invert() {
    Nurbs<double> const* m = EditModel();
    if (m == nullptr) return;
    EdgFlags f(*m);
    DynamicArray<SurfEtp>& l = m_edges.ValM();
    // The flags must be taken before the reset below, which empties the list they come from. With
    // 7 edges and 2 listed, the other 5 are collected.
    f.Mark(*m, l);
    int const old = l.Length();
    l.Reset();
    // Only reserves room. The count is exact if the list has no duplicate or outdated entries, and
    // Add takes a growth step for the rest.
    if (f.Total() > old) l.ReAllocMem(f.Total() - old);
    EdgCollect(*m, f, false, l);
    Dirty();
}

void EdgZone::Connect() {
    Nurbs<double> const* m = EditModel();
    if (m == nullptr) return;
    int const ne = m->m_elems.Length();
    DynamicArray<bool> marked(ne);
    for (int i = 0; i < ne; ++i) marked[i] = false;
    DynamicArray<SurfEtp>& l = m_edges.ValM();
    for (int j = 0; j < l.Length(); ++j)
        if (l[j].m_elem >= 0 && l[j].m_elem < ne) marked[l[j].m_elem] = true;
    l.Reset();
    for (int i = 0; i < ne; ++i) {
        Element<double> const* e = m->m_elems[i];
        if (!marked[i] || e == nullptr) continue;
        for (int ih = 0; ih < e->IhCount(); ++ih)
            for (int g = 0; g < e->EdgCount(ih); ++g) l.Add(EdgEntry(i, ih, g), 16);
    }
    Dirty();
}

void EdgZone::Grow() {
    Nurbs<double> const* m = EditModel();
    if (m == nullptr) return;
    DynamicArray<SurfEtp>& l = m_edges.ValM();
    EdgFlags add(*m);
    if (!EdgMarkCurveRuns(*m, l, [&](EdgFlags const& sel, int n, int b, bool closed) {
            // Compares neighbours k - 1 and k and adds the unselected one of a mixed pair. On an
            // open curve of 5 edges with edge 2 selected, k = 2 adds edge 1 and k = 3 adds edge 3.
            for (int k = 1; k < n; ++k) {
                if (sel.on[b + k - 1] && !sel.on[b + k]) add.on[b + k] = true;
                if (!sel.on[b + k - 1] && sel.on[b + k]) add.on[b + k - 1] = true;
                // On a closed curve the first and last edges are neighbours too. With 5 edges and
                // only edge 0 selected, edge 1 comes from the pair test and edge 4 from the
                // closing test below.
                if (closed && k == 1 && !sel.on[b] && sel.on[b + n - 1]) add.on[b] = true;
                if (closed && k == n - 1 && sel.on[b] && !sel.on[b + k]) add.on[b + k] = true;
            }
        }))
        return;
    // Only unselected edges were flagged, so appending them cannot create duplicates.
    EdgCollect(*m, add, true, l);
    Dirty();
}

void EdgZone::Shrink() {
    Nurbs<double> const* m = EditModel();
    if (m == nullptr) return;
    DynamicArray<SurfEtp>& l = m_edges.ValM();
    EdgFlags rem(*m);
    if (!EdgMarkCurveRuns(*m, l, [&](EdgFlags const& sel, int n, int b, bool closed) {
            int const c = closed ? 1 : 0;
            // A closed curve gets one extra round, where d wraps to 0 and the last edge is
            // compared with the first. A fully selected closed curve has no border and so loses
            // nothing.
            for (int k = 1; k < n + c; ++k) {
                int const d = k % n;
                if (sel.on[b + k - 1] && !sel.on[b + d]) rem.on[b + k - 1] = true;
                if (!sel.on[b + k - 1] && sel.on[b + d]) rem.on[b + d] = true;
                // The ends of an open curve count as borders of the run. With 5 edges and 0 to 2
                // selected, edge 0 goes here and edge 2 by the pair test, which leaves edge 1.
                if (c == 0 && k == 1 && sel.on[b]) rem.on[b] = true;
                if (c == 0 && d == n - 1 && sel.on[b + d]) rem.on[b + d] = true;
            }
            // A single-edge open curve: its only edge is both ends of its run.
            if (c == 0 && n == 1 && sel.on[b]) rem.on[b] = true;
        }))
        return;
    for (int j = l.Length() - 1; j >= 0; --j) {
        int const k = rem.Slot(*m, l[j]);
        // Surface edges were never flagged and entries outside the model have slot -1, so both
        // stay listed.
        if (k >= 0 && rem.on[k]) RemoveAt(j);
    }
    Dirty();
}

bool EdgZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
    if (!IsNurbs()) return false;
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return false;
    DynamicArray<SurfEtp> const& l = m_edges.Val();
    for (int j = 0; j < l.Length(); ++j) {
        SurfEtp const& s = l[j];
        if (s.m_elem < 0 || s.m_elem >= m->m_elems.Length()) continue;
        Element<double> const* e = m->m_elems[s.m_elem];
        if (e == nullptr || s.m_ih < 0 || s.m_ih >= e->IhCount() || s.m_edg < 0 ||
            s.m_edg >= e->EdgCount(s.m_ih))
            continue;
        PntTopo t;
        // Sets the walker to the edge's first point; IterEdgPnt then steps it along. The points of
        // each edge are written in full, so a point shared by two listed edges appears twice.
        e->CalcPT(t, s.m_elem, s.m_ih, s.m_edg, 0);
        int const n = e->EdgPntCount(s);
        for (int k = 0; k < n; ++k) {
            out.Add(e->PC(t).CalcCp(), 16);
            e->IterEdgPnt(t);
        }
    }
    // True means the model was available, even if no point was written.
    return true;
}

void EdgZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag /*flags*/, int /*index*/) const {
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return;
    DynamicArray<SurfEtp> const& l = m_edges.Val();
    for (int j = 0; j < l.Length(); ++j) {
        SurfEtp const& s = l[j];
        if (s.m_elem < 0 || s.m_elem >= m->m_elems.Length()) continue;
        Element<double> const* e = m->m_elems[s.m_elem];
        // The loop and edge are checked again at each draw, because the list is not updated here
        // when the model changes.
        if (e == nullptr || s.m_ih < 0 || s.m_ih >= e->IhCount() || s.m_edg < 0 ||
            s.m_edg >= e->EdgCount(s.m_ih))
            continue;
        e->DrawEdg(vpt, s, e_ColPressed, nullptr, nullptr);
    }
}

void RegisterEdgToolCells() {
    RegisterCellClass<EdgSelect>();
    RegisterCellClass<EdgTool>();
    RegisterCellClass<EdgZone>();
}
