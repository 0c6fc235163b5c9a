/*
 * Turns picks of surface edges and curve segments into zones that each carry one draggable offset
 * value for a host server to read. A pick is first tested for a usable edge and, when an angle
 * threshold is bound, for its angle to the neighbouring surface; an accepted one becomes a zone
 * holding the edge, its partner on the neighbour, their angle range, a segment and a handle. The
 * tool owns the value type that its zones' handles refer to, so its tags must exist before picks
 * are added. Refresh drops zones that a changed threshold no longer admits, and the export walks a
 * list to give edges, counts and values.
 */
#include "tool/OffsetTool.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/segment/BaseSegment.h"
#include "scene/HVal.h"

#include <cfloat>

// The build stops if a key changes. Cells are registered under these keys, and the casts below
// rely on comparing such keys.
static_assert(OffsetTool::c_skey == 0x66f2648e2858e709ull);
static_assert(EditTool::c_skey == 0x927b7b88b18c3f7ull);
static_assert(OffsetZone::c_skey == 0x630929f42460c543ull);
static_assert(Zone::c_skey == 0x963fd2023d7b3ce0ull);

namespace {

Element<double> const* OffsetElem(Nurbs<double> const* m, int i) {
    if (m == nullptr || i < 0 || i >= m->m_elems.Length()) return nullptr;
    return m->m_elems[i];
}

// Flag values 0 to 3 count as a curve; 4 or more, or a negative value through the unsigned cast,
// does not.
bool IsOffsetCurve(Element<double> const& e) {
    return (static_cast<unsigned>(e.Flag()) & ~3u) == 0;
}

// The edge a pick names, with island/hole 0 for a curve segment; false for a pick of no edge
// or of an edge the element lacks.
bool OffsetPickEdg(EdgTopo& out, Nurbs<double> const* m, GeomPick<double> const& p) {
    // The output is filled in before the checks, so it means something only when the answer is
    // true. The island/hole index is checked before it is used to ask for the edge count.
    if (!p.IsEdgI()) return false;
    out.m_elem = p.ItemI();
    out.m_ih = p.IsCurSegI() ? 0 : p.Ih();
    out.m_edg = p.EdgI();
    Element<double> const* e = OffsetElem(m, out.m_elem);
    if (e == nullptr || out.m_ih < 0 || out.m_ih >= e->IhCount()) return false;
    return out.m_edg >= 0 && out.m_edg < e->EdgCount(out.m_ih);
}

SurfEtp OffsetNoEdg() {
    SurfEtp s;
    s.m_elem = -1;
    s.m_ih = 0;
    s.m_edg = 0;
    s.m_orient = e_CwAcw::c_undecided;
    return s;
}

} // namespace

// ---- OffsetTool --------------------------------------------------------------------------------

OffsetTool::OffsetTool(Nurbs<double>& model, f_SnapMask mask, f_SnapMask ctrlMask, int range)
    : EditTool(model), m_mask(mask), m_ctrlMask(ctrlMask), m_lastThresh(-DBL_MAX) {
    AllocTags();
    if (ValType* t = DistValTypeM()) t->Set(ValType::e_KindDist, ValType::e_AdjAlways, range);
}

void OffsetTool::AllocTags() {
    // Two steps keep this repeatable: the type tag is added only while exactly the base tags
    // exist, so a second call adds nothing.
    if (TagCount() == 0) EditTool::AllocTags();
    if (TagCount() == e_TagCount) AddTag("DistValType", new ValType());
}

void OffsetTool::DefaultTags() {
    if (ValType* t = DistValTypeM()) t->DefaultTags();
    FixDefault();
}

ValType* OffsetTool::DistValTypeM() {
    if (TagCount() <= c_tag_dist_val_type) return nullptr;
    Cell* c = TagM(c_tag_dist_val_type).GetM();
    // The key must match exactly before the static cast; a cell of another class gives null, which
    // callers test for.
    return c != nullptr && c->CellSKey() == ValType::c_skey ? static_cast<ValType*>(c) : nullptr;
}

bool OffsetTool::IsAngleThresh() const {
    if (!IsExTagBound(e_TagAngleThresh)) return false;
    Cell const* v = TagC(e_TagAngleThresh).Get();
    return v != nullptr && v->CellSKey() == DblCell::c_skey;
}

double OffsetTool::AngleThresh() const {
    // 0.0 also stands for no threshold, so callers ask IsAngleThresh first.
    if (!IsAngleThresh()) return 0.0;
    return static_cast<DblCell const*>(TagC(e_TagAngleThresh).Get())->Val();
}

bool OffsetTool::IsPickRejected(int obj, GeomPick<double> const& pick) const {
    Nurbs<double> const* m = ObjModelC(obj);
    if (m == nullptr) return true;
    if (IsAngleThresh()) {
        if (OffsetZone::IsShaEdgPickUsable(*m, AngleThresh(), pick)) return false;
        // The second test at 0.0 separates edges refused for their angle alone from unusable ones.
        // With a threshold of 0.5, a largest angle of 0.2 fails the first test, passes this one
        // and is counted; an open edge fails both and is not.
        if (OffsetZone::IsShaEdgPickUsable(*m, 0.0, pick)) ++m_belowThresh;
        return true;
    }
    EdgTopo e;
    if (!OffsetPickEdg(e, m, pick)) return true;
    return m->m_elems[e.m_elem]->IsEdgNone(e);
}

int OffsetTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) {
    // The flag is -1 while undecided, 0 for accepted and 1 for rejected, the coding
    // CalcPickUsability also uses. A decided flag skips the test, so a rejected pick does not
    // raise m_belowThresh twice.
    if (flag == -1) flag = IsPickRejected(obj, pick) ? 1 : 0;
    if (flag == 1 || TagCount() <= c_tag_dist_val_type) return -1;
    auto* z = new OffsetZone(*this, obj, pick, static_cast<Tag&>(TagM(c_tag_dist_val_type)));
    if (z->IsEmpty()) {
        delete z;
        return -1;
    }
    (void)hint;
    return AddZone(obj, z);
}

void OffsetTool::Refresh() {
    if (IsAngleThresh()) {
        double const thresh = AngleThresh();
        // A threshold that did not change since the last check drops nothing: the zones were
        // all accepted against it.
        if (thresh != m_lastThresh) {
            // Starts at -DBL_MAX, so the first real threshold is checked against the zones.
            m_lastThresh = thresh;
            bool dropped = false;
            for (int i = 0; i < m_zones.Length(); ++i) {
                Container<Zone>* l = m_zones[i];
                if (l == nullptr) continue;
                // Walking backwards makes the swap with the last entry safe. If zone 1 of 4 fails,
                // zone 3, already checked, moves into slot 1, the count becomes 3 and the loop
                // goes on at 0.
                for (int j = l->Length() - 1; j >= 0; --j) {
                    auto const* z = dynamic_cast<OffsetZone const*>((*l)[j]);
                    // An angle equal to the threshold stays, as in IsShaEdgPickUsable. A zone
                    // without a shared edge still has y at -DBL_MAX and falls below any ordinary
                    // threshold.
                    if (z == nullptr || z->m_angle.y >= thresh) continue;
                    delete l->m_items[j];
                    l->m_items[j] = l->m_items[l->m_count - 1];
                    l->m_items[l->m_count - 1] = nullptr;
                    --l->m_count;
                    ++m_belowThresh;
                    dropped = true;
                }
            }
            if (dropped) {
                // The deleted zones leave dead handle references and an outdated cached box
                // behind. Dirty must come before the base refresh, which refreshes zones only on a
                // dirty tool.
                ZonesRemoved();
                CleanUpPickHnd();
                DirtyZonesBox();
                Dirty();
            }
        }
    }
    EditTool::Refresh();
}

void OffsetTool::Reset() {
    m_belowThresh = 0;
    EditTool::Reset();
}

void OffsetTool::ExportZoneValues(int obj, DynamicArray<SurfEtp>& edges, DynamicArray<int>& counts,
                                  DynamicArray<double>& values) const {
    if (obj < 0 || obj >= ZoneListCount() || m_zones[obj] == nullptr) return;
    Container<Zone> const& zones = ZonesC(obj);
    for (int j = 0; j < zones.Length(); ++j) {
        auto const* z = dynamic_cast<OffsetZone const*>(zones[j]);
        // A skipped zone is left out of all three arrays, so equal positions in what is appended
        // describe the same zone.
        if (z == nullptr || z->SegC() == nullptr) continue;
        Hnd const* h = z->m_hnds.Length() > 0 ? z->m_hnds[0]->GetObj() : nullptr;
        edges.Add(z->m_edge, zones.Length());
        counts.Add(z->SegC()->TpCount(), zones.Length());
        values.Add(h != nullptr && h->m_val.IsVal() ? h->m_val.Val() : 0.0, zones.Length());
    }
}

// ---- OffsetZone --------------------------------------------------------------------------------

OffsetZone::OffsetZone(EditTool& tool, int listIndex, Tag* typeTag)
    : Zone(tool, listIndex), m_edge(OffsetNoEdg()), m_sha(OffsetNoEdg()),
      m_angle(DBL_MAX, -DBL_MAX) {
    if (typeTag != nullptr) m_typeTag = *typeTag;
    AllocTags();
}

OffsetZone::OffsetZone(EditTool& tool, int listIndex, GeomPick<double> const& pick, Tag& typeTag)
    : OffsetZone(tool, listIndex, &typeTag) {
    Nurbs<double> const* m = SnapNurbsC();
    EdgTopo e;
    // After a pick of no valid edge the zone keeps element -1 and has neither segment nor handle.
    if (!OffsetPickEdg(e, m, pick)) return;
    Element<double> const& el = *m->m_elems[e.m_elem];
    m_edge.m_elem = e.m_elem;
    m_edge.m_ih = e.m_ih;
    m_edge.m_edg = e.m_edg;
    if (!IsOffsetCurve(el)) {
        if (el.IsOrient()) m_edge.m_orient = el.Orient();
        SurfEtp sha = OffsetNoEdg();
        // m_sha is set only when a partner is found, so a non-negative element there means the
        // edge is shared. The partner's orientation is kept only when this surface's own is known.
        if (m->CalcEdgIncidSEtp(sha, m_edge) && sha.m_elem >= 0) {
            m_sha = sha;
            if (m_edge.m_orient == e_CwAcw::c_undecided) m_sha.m_orient = e_CwAcw::c_undecided;
            m_angle = m->CalcShaEdgesAngleRange(m_edge, m_sha);
        }
    }
    m_seg.reset(el.CalcEtpSeg(m_edge));
    MakeHnd();
}

OffsetZone::~OffsetZone() {
    m_hnds.Reset();
    m_ownHnds.Reset();
    m_seg.reset();
}

void OffsetZone::MakeHnd() {
    // The handle sits at the segment's middle parameter and ties this zone's Offset tag to the
    // tool's value type. Without a segment or type there is no handle, and ExportZoneValues
    // reports 0.0.
    if (m_seg == nullptr) return;
    Tag* type = m_typeTag.GetObj();
    if (type == nullptr) return;
    Vec3<double> pos(0.0, 0.0, 0.0);
    m_seg->CalcPnt(pos, m_seg->MidT());
    AddOwnHnd(new Hnd(pos, static_cast<Tag&>(TagM(e_TagOffset)), *type));
}

Zone* OffsetZone::Clone() const {
    auto* z = new OffsetZone(*m_tool, m_listI, m_typeTag.GetObj());
    z->CopyZoneBase(*this);
    z->m_edge = m_edge;
    z->m_sha = m_sha;
    z->m_angle = m_angle;
    if (m_seg != nullptr) z->m_seg.reset(m_seg->Clone());
    // Comes last because it needs the copied segment. The clone gets its own handle on its own
    // Offset tag, while the value type stays shared.
    z->MakeHnd();
    return z;
}

void OffsetZone::AllocTags() {
    if (TagCount() == 0) AddTag("Offset", new DblCell(0.0));
}

void OffsetZone::DefaultTags() {
    if (DblCell* c = ZoneDblTag(*this, e_TagOffset)) {
        TagM(e_TagOffset).GetDirt();
        c->Ini(0.0);
    }
}

double OffsetZone::Offset() const {
    return ZoneDblVal(*this, e_TagOffset);
}

bool OffsetZone::IsZoneEdg(GeomPick<double> const& p) const {
    if (!p.IsEdgI() || m_edge.m_elem < 0) return false;
    EdgTopo const e{p.ItemI(), p.IsCurSegI() ? 0 : p.Ih(), p.EdgI()};
    // Either side matches, so picking a shared edge from the neighbouring surface finds the zone
    // that already holds it.
    return e.IsEqualEdg(m_edge) || (m_sha.m_elem >= 0 && e.IsEqualEdg(m_sha));
}

int OffsetZone::RemPick(GeomPick<double> const& p) {
    return IsZoneEdg(p) ? 0 : -1;
}

int OffsetZone::CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const {
    if (IsZoneEdg(p)) return e_PickUseHeld;
    // Only the zone that finds the flag undecided runs the test and can answer blocked; with the
    // flag decided, a zone not holding the edge answers none.
    if (flag != -1) return e_PickUseNone;
    auto const* tool = dynamic_cast<OffsetTool const*>(m_tool);
    bool const rejected = tool != nullptr && tool->IsPickRejected(m_listI, p);
    flag = rejected ? 1 : 0;
    return rejected ? e_PickUseBlocked : e_PickUseNone;
}

int OffsetZone::CalcSketchColor() const {
    Element<double> const* e = OffsetElem(SnapNurbsC(), m_edge.m_elem);
    return e != nullptr ? e->SketchColor() : -1;
}

bool OffsetZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
    if (!IsNurbs()) return false;
    // A model zone without a segment still succeeds, adding no points.
    if (m_seg == nullptr) return true;
    int const n = m_seg->TpCount();
    for (int j = 0; j < n; ++j) {
        Vec3<double> p;
        m_seg->CalcPnt(p, m_seg->Calc5IsoT(j));
        out.Add(p, 16);
    }
    return true;
}

void OffsetZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag /*flags*/, int /*index*/) const {
    if (m_seg != nullptr) ZoneDrawSeg(vpt, *m_seg, e_ColTool);
}

bool OffsetZone::ExportItemKeys(DynamicArray<int>& out) const {
    if (m_edge.m_elem >= 0) out.Add(m_edge.m_elem, 4);
    // An edge joining elements 3 and 5 gives both keys; a surface meeting itself along the edge
    // gives its key once.
    if (m_sha.m_elem >= 0 && m_sha.m_elem != m_edge.m_elem) out.Add(m_sha.m_elem, 4);
    return true;
}

bool OffsetZone::IsShaEdgPickUsable(Nurbs<double> const& model, double thresh,
                                    GeomPick<double> const& pick) {
    EdgTopo e;
    if (!OffsetPickEdg(e, &model, pick)) return false;
    Element<double> const& el = *model.m_elems[e.m_elem];
    if (model.IsOpenEdg(e.m_elem, e.m_ih, e.m_edg) || el.IsEdgNone(e)) return false;
    SurfEtp s = OffsetNoEdg();
    s.m_elem = e.m_elem;
    s.m_ih = e.m_ih;
    s.m_edg = e.m_edg;
    SurfEtp sha = OffsetNoEdg();
    if (!model.CalcEdgIncidSEtp(sha, s) || sha.m_elem < 0) return false;
    // The y of the range is the largest angle along the edge, so one place reaching the threshold
    // is enough.
    return model.CalcShaEdgesAngleRange(s, sha).y >= thresh;
}

void RegisterOffsetToolCells() {
    // Made by key, both are bare tagged cells: a tool needs its model and a zone its tool.
    Cell::RegisterCellDesc(OffsetTool::c_skey,
                           s_CellDesc{&CreateCellOf<HCell>, &OffsetTool::BaseCellSKeyStat});
    Cell::RegisterCellDesc(OffsetZone::c_skey,
                           s_CellDesc{&CreateCellOf<HCell>, &OffsetZone::BaseCellSKeyStat});
}
