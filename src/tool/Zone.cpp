#include "tool/Zone.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "scene/HVal.h"
#include "scene/Viewport.h"
#include "tool/EditTool.h"
#include "tool/RayHnd.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

Tag& ZoneTag(HCell& z, int tag) {
    return static_cast<Tag&>(z.TagM(tag));
}

// The "Type" of the value type held by a tag; -1 when it holds none.
int ZoneValTypeKind(Tag* typeTag) {
    if (typeTag == nullptr) return -1;
    Cell const* c = typeTag->Get();
    if (c == nullptr || c->CellSKey() != ValType::c_skey) return -1;
    return static_cast<ValType const*>(c)->Type();
}

Surf const* ZoneSurf(GObj const& g, int i) {
    Container<Surf> const& s = g.m_polys.m_surfs;
    return i >= 0 && i < s.Length() ? s[i] : nullptr;
}

Pol const* ZonePol(GObj const& g, int i) {
    Container<Pol> const& p = g.m_polys.m_pols;
    return i >= 0 && i < p.Length() ? p[i] : nullptr;
}

Element<double> const* ZoneElem(Nurbs<double> const& m, int i) {
    return i >= 0 && i < m.m_elems.Length() ? m.m_elems[i] : nullptr;
}

void ZoneExportElemCp(VectorArray<Vec3<double>, double>& out, Element<double> const& e) {
    PntTopo t;
    e.CalcPT(t, e.m_elem_i, 0, 0, 0);
    do {
        out.Add(e.PC(t).CalcCp(), 16);
    } while (e.IterElemP(t));
}

// The keys of a surface zone's held items: a surface pick by its surface, a polygon pick by
// its polygon. Two picks of these kinds have one key exactly when they are equal by item.
long long ZoneSurfKey(int surf) {
    return 2LL * surf;
}

long long ZonePolKey(int pol) {
    return 2LL * pol + 1;
}

// The key of a surface or polygon pick; false for a pick of another kind.
bool ZoneHeldKey(GeomPick<double> const& p, long long& key) {
    if (p.IsESurfPick())
        key = ZoneSurfKey(p.ItemI());
    else if (p.IsPolPick())
        key = ZonePolKey(p.ItemI());
    else
        return false;
    return true;
}

// Polygons sharing a stored point.
bool ZonePolsConnected(Pol const& a, Pol const& b) {
    for (int j = 0; j < a.m_polPnt.Length(); ++j)
        for (int k = 0; k < b.m_polPnt.Length(); ++k)
            if (a.m_polPnt[j] == b.m_polPnt[k]) return true;
    return false;
}

} // namespace

DblCell* ZoneDblTag(HCell& z, int tag) {
    if (tag >= z.TagCount()) return nullptr;
    Cell* c = z.TagM(tag).GetM();
    return c != nullptr && c->CellSKey() == DblCell::c_skey ? static_cast<DblCell*>(c) : nullptr;
}

double ZoneDblVal(HCell const& z, int tag) {
    if (tag >= z.TagCount()) return 0.0;
    Cell const* c = z.TagC(tag).Get();
    return c != nullptr && c->CellSKey() == DblCell::c_skey ? static_cast<DblCell const*>(c)->Val()
                                                            : 0.0;
}

int ZoneDropDeadHnds(Container<SSlave<Hnd>>& hnds) {
    int kept = 0;
    for (int j = 0; j < hnds.m_count; ++j) {
        SSlave<Hnd>* r = hnds.m_items[j];
        if (r == nullptr || r->GetObj() == nullptr) {
            delete r;
            continue;
        }
        hnds.m_items[kept++] = r;
    }
    hnds.m_count = kept;
    return kept;
}

BaseSegment<double>* ZoneModelEdgSeg(Nurbs<double> const& model, GeomPick<double> const& pick) {
    Element<double> const* e = ZoneElem(model, pick.ItemI());
    if (e == nullptr || !pick.IsEdgI()) return nullptr;
    int const ih = pick.Ih() < 0 ? 0 : pick.Ih();
    if (ih >= e->IhCount() || pick.EdgI() < 0 || pick.EdgI() >= e->EdgCount(ih)) return nullptr;
    return e->CalcEtpSeg(pick);
}

void ZoneDrawSeg(BaseViewport<double>& vpt, BaseSegment<double> const& seg, e_Col c) {
    if (auto* v = dynamic_cast<Viewport*>(&vpt)) {
        v->DRAW_NSEG(seg, c);
        return;
    }
    seg.Draw(vpt, c, nullptr, nullptr);
}

// ---- Zone --------------------------------------------------------------------------------------

Zone::Zone(EditTool& tool, int listIndex) : m_listI(listIndex), m_tool(&tool) {
    Dirty();
}

Zone::~Zone() {
    m_hnds.Reset();
    m_ownHnds.Reset();
}

void Zone::CopyZoneBase(Zone const& src) {
    m_listI = src.m_listI;
    m_tool = src.m_tool;
    int const n = TagCount() < src.TagCount() ? TagCount() : src.TagCount();
    for (int k = 0; k < n; ++k) {
        Cell* d = TagM(k).GetM();
        Cell const* s = src.TagC(k).Get();
        if (d != nullptr && s != nullptr && d->CellSKey() == s->CellSKey()) d->CopyData(*s);
    }
}

void Zone::AddOwnHnd(Hnd* h) {
    ZoneContAdd(m_ownHnds, h);
    ZoneContAdd(m_hnds, new SSlave<Hnd>(*h));
}

void Zone::RegisterHnds() {
    for (int j = 0; j < m_hnds.Length(); ++j)
        if (m_hnds[j]->GetObj() != nullptr)
            ZoneContAdd(m_tool->m_hnds, new SSlave<Hnd>(*m_hnds[j]));
}

void Zone::Refresh() {
    if (!IsDirty()) return;
    HCell::Refresh();
}

void Zone::SetValues(double v) {
    for (int j = 0; j < m_hnds.Length(); ++j)
        if (Hnd* h = m_hnds[j]->GetObj()) h->m_val.SetValLimitDirt(v);
    RefreshHndPos();
}

bool Zone::AdjustValue(BEvent& ev) {
    bool changed = false;
    for (int j = 0; j < m_hnds.Length(); ++j)
        if (Hnd* h = m_hnds[j]->GetObj()) changed = h->AdjustValue(ev) || changed;
    return changed;
}

void Zone::DownZone() {
    for (int j = 0; j < m_hnds.Length(); ++j)
        if (Hnd* h = m_hnds[j]->GetObj()) h->DownHnd();
}

void Zone::AddValues(double d) {
    for (int j = 0; j < m_hnds.Length(); ++j)
        if (Hnd* h = m_hnds[j]->GetObj()) h->m_val.SetValLimitDirt(h->m_val.Val() + d);
    RefreshHndPos();
}

bool Zone::IsTouched() const {
    for (int j = 0; j < m_hnds.Length(); ++j)
        if (Hnd const* h = m_hnds[j]->GetObj())
            if (h->m_val.Val() != 0.0) return true;
    return false;
}

void Zone::EnableSubHnd(bool on) {
    for (int j = 0; j < m_hnds.Length(); ++j)
        if (Hnd* h = m_hnds[j]->GetObj()) h->SetEnabled(on);
}

void Zone::CalcBox(BBox<double>& box) const {
    box = BBox<double>();
    VectorArray<Vec3<double>, double> cps;
    ExportCP(cps);
    for (int k = 0; k < cps.Length(); ++k) box.AddPnt(cps[k]);
    box.valid = cps.Length() > 0;
}

bool Zone::CalcVptBox(BBox2D<double>& box, BaseViewport<double> const& vpt) const {
    int const a = vpt.PAxis();
    if (a < 0 || a > 7) return false;
    box = BBox2D<double>();
    VectorArray<Vec3<double>, double> cps;
    ExportCP(cps);
    CSys<double> const& f = vpt.RCSysC();
    Vec3<double> const& cam = vpt.CamRay().origin;
    for (int k = 0; k < cps.Length(); ++k) {
        Vec3<double> p = cps[k];
        if (a > 5) {
            // Along the line from the camera point onto the viewport plane.
            Vec3<double> const d = p - cam;
            double const den = d.Dot(f.k);
            if (den == 0.0) continue;
            double const s = (f.origin - cam).Dot(f.k) / den;
            p = cam + d * s;
        }
        Vec3<double> const r = p - f.origin;
        box.AddPnt(Vec2<double>(r.Dot(f.i), r.Dot(f.j)));
        box.valid = true;
    }
    return true;
}

bool Zone::IsNurbs() const {
    return m_tool->ModelM() != nullptr;
}

bool Zone::IsGObj() const {
    return m_tool->SceneObjM() != nullptr;
}

GObj const* Zone::GObjC() const {
    return m_tool->SceneObjM();
}

GObj* Zone::GObjM() const {
    return m_tool->SceneObjM();
}

Nurbs<double> const* Zone::SnapNurbsC() const {
    return m_tool->ObjModelC(m_listI);
}

bool Zone::CalcPickZoneI(int& zone, GeomPick<double> const& pick, Container<Zone> const& zones,
                         std::vector<int> const* cand) {
    enum { Undecided, Inside, Outside } state = Undecided;
    zone = -1;
    e_Bool flag = -1;
    int const n = cand != nullptr ? static_cast<int>(cand->size()) : zones.Length();
    for (int c = 0; c < n; ++c) {
        int const z = cand != nullptr ? (*cand)[c] : c;
        if (zones[z] == nullptr) continue;
        int const u = zones[z]->CalcPickUsability(pick, flag);
        if (u == e_PickUseHeld && state == Undecided) {
            state = Inside;
            zone = z;
        } else if (u == e_PickUseFree && state == Undecided) {
            state = Outside;
        } else if (u == e_PickUseBlocked) {
            // Counts as selected at once, with the zone found so far.
            return true;
        }
    }
    return state == Inside;
}

int Zone::CalcPicksZoneI(DynamicArray<int>& pickZone, Container<GeomPick<double>> const& picks,
                         Interval const& range, Container<Zone> const& zones) {
    int count = 0;
    for (int p = range.start; p < range.start + range.count; ++p) {
        if (picks[p] == nullptr) continue;
        int zone = -1;
        if (CalcPickZoneI(zone, *picks[p], zones, nullptr)) {
            pickZone[p] = zone;
            ++count;
        }
    }
    return count;
}

// ---- ZoneIndex ---------------------------------------------------------------------------------

void ZoneIndex::Clear() {
    m_head.clear();
    m_next.clear();
    m_zone.clear();
    m_asked.clear();
    m_isAsked.clear();
    m_zones = nullptr;
}

bool ZoneIndex::Build(Container<Zone> const& zones) {
    Clear();
    m_valid = true;
    for (int z = 0; z < zones.Length() && m_valid; ++z) AddZone(zones, z);
    return m_valid;
}

void ZoneIndex::Invalidate() {
    m_valid = false;
    Clear();
}

void ZoneIndex::AddZone(Container<Zone> const& zones, int z) {
    if (!m_valid || z < 0 || z >= zones.Length() || zones[z] == nullptr) return;
    m_zones = &zones;
    int const own = zones[z]->CountOwnItemKeys();
    bool const asked = z < static_cast<int>(m_isAsked.size()) && m_isAsked[z] != 0;
    if (asked || own > c_own_keys_min) {
        // It answers for its keys, however many it gains; one it can no longer answer for
        // (a key no index takes) leaves the index invalid, as its keys would.
        if (own < 0) {
            Invalidate();
            return;
        }
        if (asked) return;
        if (z >= static_cast<int>(m_isAsked.size())) m_isAsked.resize(z + 1, 0);
        m_isAsked[z] = 1;
        m_asked.insert(std::upper_bound(m_asked.begin(), m_asked.end(), z), z);
        return;
    }
    m_items.Reset();
    if (!zones[z]->ExportItemKeys(m_items)) {
        Invalidate();
        return;
    }
    for (int k = 0; k < m_items.Length(); ++k) {
        int const item = m_items[k];
        if (!IsKey(item)) {
            Invalidate();
            return;
        }
        if (item >= static_cast<int>(m_head.size())) {
            std::size_t const want =
                std::max<std::size_t>(static_cast<std::size_t>(item) + 1, m_head.size() * 2);
            m_head.resize(want, -1);
        }
        // A zone indexed again (it grew) adds only its new items.
        bool known = false;
        for (int e = m_head[item]; e != -1 && !known; e = m_next[e]) known = m_zone[e] == z;
        if (known) continue;
        m_next.push_back(m_head[item]);
        m_zone.push_back(z);
        m_head[item] = static_cast<int>(m_zone.size()) - 1;
    }
}

void ZoneIndex::AddCandidates(int item) {
    if (!IsKey(item)) return;
    if (m_zones != nullptr)
        for (int z : m_asked)
            if (z < m_zones->Length() && (*m_zones)[z] != nullptr &&
                (*m_zones)[z]->HoldsItemKey(item))
                m_cand.push_back(z);
    if (item >= static_cast<int>(m_head.size())) return;
    for (int e = m_head[item]; e != -1; e = m_next[e]) m_cand.push_back(m_zone[e]);
}

std::vector<int> const& ZoneIndex::Candidates(int item) {
    m_cand.clear();
    AddCandidates(item);
    if (m_cand.size() > 1) {
        std::sort(m_cand.begin(), m_cand.end());
        m_cand.erase(std::unique(m_cand.begin(), m_cand.end()), m_cand.end());
    }
    return m_cand;
}

std::vector<int> const& ZoneIndex::Candidates(GeomPick<double> const& pick, GObj const* g) {
    m_cand.clear();
    AddCandidates(pick.ItemI());
    if (g != nullptr && pick.IsESurfPick()) AddCandidates(EdgeKey(*g, pick));
    if (m_cand.size() > 1) {
        std::sort(m_cand.begin(), m_cand.end());
        m_cand.erase(std::unique(m_cand.begin(), m_cand.end()), m_cand.end());
    }
    return m_cand;
}

int ZoneIndex::EdgeKey(GObj const& g, GeomPick<double> const& pick) {
    if (!pick.IsESurfPick()) return -1;
    BaseSegment<double> const* seg = g.PickSeg(pick);
    if (seg == nullptr || seg->Count() < 1) return -1;
    return std::min(seg->Pnt(0), seg->Pnt(seg->Count() - 1));
}

// ---- SegZone -----------------------------------------------------------------------------------

SegZone::SegZone(EditTool& tool, int listIndex, GeomPick<double> const& p)
    : Zone(tool, listIndex), m_pick(p.Clone()) {}

SegZone::~SegZone() = default;

Zone* SegZone::Clone() const {
    auto* z = new SegZone(*m_tool, m_listI, *m_pick);
    z->CopyZoneBase(*this);
    return z;
}

BaseSegment<double> const* SegZone::PickSegC() const {
    if (m_pick == nullptr) return nullptr;
    if (GObj const* g = GObjC()) return g->PickSeg(*m_pick);
    if (Nurbs<double> const* m = SnapNurbsC()) {
        if (m_modelSeg == nullptr) m_modelSeg.reset(ZoneModelEdgSeg(*m, *m_pick));
        return m_modelSeg.get();
    }
    return nullptr;
}

bool SegZone::IsSameEdg(GeomPick<double> const& p) const {
    if (m_pick == nullptr) return false;
    if (GObj const* g = GObjC())
        return g->IsEqualPickEdg(p, *m_pick) || (p.IsPolPick() && m_pick->IsEqualItemEdg(p));
    return m_pick->IsEqualItemEdg(p);
}

int SegZone::RemPick(GeomPick<double> const& p) {
    // The same test as the usability's, so that a shared surface edge picked from the other
    // surface is removed as it counts as selected.
    return IsSameEdg(p) ? 0 : -1;
}

int SegZone::CalcPickUsability(GeomPick<double> const& p, e_Bool& /*flag*/) const {
    return IsSameEdg(p) ? e_PickUseHeld : e_PickUseNone;
}

bool SegZone::ExportItemKeys(DynamicArray<int>& out) const {
    if (m_pick == nullptr) return true;
    out.Add(m_pick->ItemI(), 4);
    // On a scene object two surface picks may name one shared edge from either surface: both
    // carry its edge key. A segment the pick does not find equals no other pick's.
    if (GObj const* g = GObjC(); g != nullptr && m_pick->IsESurfPick()) {
        int const key = ZoneIndex::EdgeKey(*g, *m_pick);
        if (key >= 0) out.Add(key, 4);
    }
    return true;
}

void SegZone::ReversePicks() {
    if (m_pick == nullptr) return;
    if (GObj const* g = GObjC()) {
        g->FlipEndSegPntI(*m_pick);
        return;
    }
    if (BaseSegment<double> const* s = PickSegC()) s->CalcPickFlipEnd(*m_pick);
}

bool SegZone::ExportPicks(Container<GeomPick<double>>& out) const {
    if (m_pick != nullptr) ZoneContAdd(out, m_pick->Clone());
    return true;
}

bool SegZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
    if (BaseSegment<double> const* s = PickSegC()) s->ExportChainCp(out, false);
    return true;
}

bool SegZone::CalcEndCp(Vec3<double>& cp) const {
    BaseSegment<double> const* s = PickSegC();
    if (s == nullptr) return false;
    int const k = m_pick->EdgPntI();
    if (k < 0 || k >= s->Count()) return false;
    s->CalcCp(cp, k);
    return true;
}

void SegZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const {
    BaseSegment<double> const* s = PickSegC();
    if (s == nullptr) return;
    ZoneDrawSeg(vpt, *s, e_ColTool);
    if ((flags & (f_DrawZoneIndex | f_DrawZoneArrow)) == 0) return;
    bool const atStart = m_pick->EdgPntI() <= 0;
    BRay<double> tan;
    s->CalcTan(tan, atStart ? s->StartT() : s->EndT());
    if (!atStart) tan.direction = tan.direction * -1.0;
    double const len = tan.direction.Length();
    if (!(len > 0.0)) return;
    tan.direction = tan.direction * (1.0 / len);
    double const pix = vpt.PixSize();
    if ((flags & f_DrawZoneIndex) != 0) {
        Vec3<double> const at = tan.origin + tan.direction * (-20.0 * pix);
        if (auto* v = dynamic_cast<Viewport*>(&vpt)) {
            v->DRAW_INT(at, index, e_ColTool);
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "%d", index);
            vpt.DRAW_TEXT(at, text, e_ColTool);
        }
    }
    if ((flags & f_DrawZoneArrow) != 0) {
        BRay<double> const arrow(tan.origin, tan.direction * (10.0 * pix));
        int const a = vpt.PAxis();
        if (a >= 0 && a <= 5)
            vpt.DRAW_ARROW(arrow, vpt.RCSysC().k, 10, 8, e_ColTool);
        else
            vpt.DRAW_ARROW3D(arrow, 10, 8, e_ColTool);
    }
}

// ---- SegValZone --------------------------------------------------------------------------------

SegValZone::SegValZone(EditTool& tool, int listIndex, GeomPick<double> const& p, Tag& typeTag)
    : SegZone(tool, listIndex, p), m_typeTag(typeTag) {
    AllocTags();
    Vec3<double> pos(0.0, 0.0, 0.0);
    CalcHndPos(pos);
    AddOwnHnd(new Hnd(pos, ZoneTag(*this, e_TagOffset), typeTag));
}

Zone* SegValZone::Clone() const {
    Tag* type = m_typeTag.GetObj();
    if (type == nullptr) return SegZone::Clone();
    auto* z = new SegValZone(*m_tool, m_listI, *m_pick, *type);
    z->CopyZoneBase(*this);
    return z;
}

void SegValZone::AllocTags() {
    if (TagCount() == 0) AddTag("Offset", new DblCell(0.0));
}

void SegValZone::DefaultTags() {
    if (DblCell* c = ZoneDblTag(*this, e_TagOffset)) {
        TagM(e_TagOffset).GetDirt();
        c->Ini(0.0);
    }
}

double SegValZone::Offset() const {
    return ZoneDblVal(*this, e_TagOffset);
}

bool SegValZone::CalcHndPos(Vec3<double>& out) const {
    if (m_pick == nullptr) return false;
    if (m_pick->IsPolPick()) {
        GObj const* g = GObjC();
        if (g == nullptr) return false;
        Pol const* pol = ZonePol(*g, m_pick->ItemI());
        int const k = m_pick->EdgI();
        if (pol == nullptr || k < 0 || k >= pol->Length()) return false;
        pol->CalcEdgCent(k, out);
        return true;
    }
    BaseSegment<double> const* s = PickSegC();
    if (s == nullptr) return false;
    s->CalcPnt(out, s->MidT());
    return true;
}

// ---- EdgValZone --------------------------------------------------------------------------------

EdgValZone::EdgValZone(EditTool& tool, int listIndex, GeomPick<double> const& p, Tag& typeTag)
    : Zone(tool, listIndex), m_pick(p.Clone()), m_typeTag(typeTag) {
    AllocTags();
    double half = 0.0;
    if (GObj const* g = GObjC())
        if (BaseSegment<double> const* s = g->PickSeg(p)) half = 0.5 * s->CalcLengthRaw();
    if (DblCell* c = ZoneDblTag(*this, e_TagRayVal)) c->Ini(half);
    MakeHnd();
}

EdgValZone::~EdgValZone() = default;

void EdgValZone::MakeHnd() {
    GObj const* g = GObjC();
    Tag* type = m_typeTag.GetObj();
    if (g == nullptr || type == nullptr) return;
    AddOwnHnd(new RayHnd(*m_pick, *g, ZoneTag(*this, e_TagRayVal), *type));
}

Zone* EdgValZone::Clone() const {
    Tag* type = m_typeTag.GetObj();
    if (type == nullptr) return nullptr;
    auto* z = new EdgValZone(*m_tool, m_listI, *m_pick, *type);
    z->CopyZoneBase(*this);
    z->RefreshHndPos();
    return z;
}

void EdgValZone::RefreshHndPos() {
    for (int j = 0; j < m_ownHnds.Length(); ++j)
        static_cast<RayHnd*>(m_ownHnds[j])->RefreshPosFromVal();
}

void EdgValZone::AllocTags() {
    if (TagCount() == 0) AddTag("RayVal", new DblCell(0.0));
}

double EdgValZone::RayVal() const {
    return ZoneDblVal(*this, e_TagRayVal);
}

int EdgValZone::RemPick(GeomPick<double> const& p) {
    return m_pick != nullptr && m_pick->IsEqualItemEdg(p) ? 0 : -1;
}

int EdgValZone::CalcPickUsability(GeomPick<double> const& p, e_Bool& /*flag*/) const {
    GObj const* g = GObjC();
    bool const same = g != nullptr ? g->IsEqualPickEdg(p, *m_pick) : m_pick->IsEqualItemEdg(p);
    return same ? e_PickUseHeld : e_PickUseNone;
}

void EdgValZone::ReversePicks() {
    if (GObj const* g = GObjC()) g->FlipEndSegPntI(*m_pick);
}

bool EdgValZone::ExportPicks(Container<GeomPick<double>>& out) const {
    ZoneContAdd(out, m_pick->Clone());
    return true;
}

void EdgValZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag, int) const {
    GObj const* g = GObjC();
    BaseSegment<double> const* s = g != nullptr ? g->PickSeg(*m_pick) : nullptr;
    if (s != nullptr) ZoneDrawSeg(vpt, *s, e_ColTool);
}

// ---- SurfZone ----------------------------------------------------------------------------------

SurfZone::SurfZone(EditTool& tool, int listIndex, GeomPick<double> const& p)
    : Zone(tool, listIndex) {
    AllocTags();
    AddPick(p);
}

SurfZone::SurfZone(EditTool& tool, int listIndex, GeomPick<double> const& p, Tag& typeTag)
    : Zone(tool, listIndex) {
    AllocTags();
    AddPick(p);
    if (ZoneValTypeKind(&typeTag) != -1) {
        m_typeTag = SSlave<Tag>(typeTag);
        MakeHnd();
    }
}

SurfZone::~SurfZone() = default;

void SurfZone::MakeHnd() {
    Vec3<double> c(0.0, 0.0, 0.0);
    if (m_picks.Length() > 0) CalcZoneCenter(c, *m_picks[0]);
    AddOwnHnd(new Hnd(c, ZoneTag(*this, e_TagValue), *m_typeTag.GetObj()));
}

Zone* SurfZone::Clone() const {
    if (m_picks.Length() == 0) return nullptr; // an emptied zone is never kept
    auto* z = new SurfZone(*m_tool, m_listI, *m_picks[0]);
    for (int j = 1; j < m_picks.Length(); ++j) z->AppendPick(m_picks[j]->Clone());
    z->CopyZoneBase(*this);
    if (m_typeTag.GetObj() != nullptr && m_hnds.Length() > 0) {
        z->m_typeTag = m_typeTag;
        z->MakeHnd();
    }
    return z;
}

void SurfZone::AllocTags() {
    if (TagCount() == 0) AddTag("Value", new DblCell(0.0));
}

void SurfZone::DefaultTags() {
    if (DblCell* c = ZoneDblTag(*this, e_TagValue)) {
        TagM(e_TagValue).GetDirt();
        c->Ini(0.0);
    }
}

double SurfZone::Value() const {
    return ZoneDblVal(*this, e_TagValue);
}

bool SurfZone::CalcPicksConnected(GeomPick<double> const& p, GeomPick<double> const& q) const {
    if (Nurbs<double> const* m = SnapNurbsC()) {
        Element<double> const* e = ZoneElem(*m, p.ItemI());
        return e != nullptr && ZoneElem(*m, q.ItemI()) != nullptr && e->IsConnected(q.ItemI());
    }
    GObj const* g = GObjC();
    if (g == nullptr) return false;
    if (p.IsPolPick() && q.IsPolPick()) {
        Pol const* a = ZonePol(*g, p.ItemI());
        Pol const* b = ZonePol(*g, q.ItemI());
        return a != nullptr && b != nullptr && ZonePolsConnected(*a, *b);
    }
    return g->m_polys.IsSurfPicksConnected(p, q);
}

void SurfZone::CountPick(GeomPick<double> const& p, int d) {
    if (p.IsPolPick()) m_polPicks += d;
    if (!p.IsESurfPick() && !p.IsPolPick()) m_otherPicks += d;
    if (!ZoneIndex::IsKey(p.ItemI())) m_unkeyedPicks += d;
}

void SurfZone::AppendPick(GeomPick<double>* owned) {
    CountPick(*owned, 1);
    long long key = 0;
    if (ZoneHeldKey(*owned, key)) m_held.emplace(key, m_picks.Length());
    ZoneContAdd(m_picks, owned);
}

void SurfZone::DeletePick(int j) {
    // Pick j leaves the record of its item; the last pick, which takes its place, is recorded
    // there.
    auto record = [this](int at) {
        long long key = 0;
        auto none = m_held.end();
        if (!ZoneHeldKey(*m_picks[at], key)) return none;
        auto [from, to] = m_held.equal_range(key);
        for (auto it = from; it != to; ++it)
            if (it->second == at) return it;
        return none;
    };
    CountPick(*m_picks[j], -1);
    if (auto it = record(j); it != m_held.end()) m_held.erase(it);
    int const last = m_picks.Length() - 1;
    if (last != j)
        if (auto it = record(last); it != m_held.end()) it->second = j;
    m_picks.DeleteFast(j);
}

void SurfZone::TakePicks(SurfZone& other) {
    for (int n = 0; n < other.m_picks.Length(); ++n) {
        AppendPick(other.m_picks[n]);
        other.m_picks.m_items[n] = nullptr;
    }
    other.m_picks.m_count = 0;
    other.m_held.clear();
    other.m_polPicks = 0;
    other.m_otherPicks = 0;
    other.m_unkeyedPicks = 0;
}

int SurfZone::FindItemPick(GeomPick<double> const& p) const {
    if (m_otherPicks > 0) {
        // A pick of another kind decides itself whether it equals p.
        for (int j = 0; j < m_picks.Length(); ++j)
            if (m_picks[j]->IsEqualItem(p)) return j;
        return -1;
    }
    long long key = 0;
    if (!ZoneHeldKey(p, key)) return -1;
    int first = -1;
    auto [from, to] = m_held.equal_range(key);
    for (auto it = from; it != to; ++it)
        if (first < 0 || it->second < first) first = it->second;
    return first;
}

bool SurfZone::IsItemHeld(GeomPick<double> const& p) const {
    return FindItemPick(p) >= 0;
}

bool SurfZone::IsTouchedBy(GeomPick<double> const& p) const {
    if (SnapNurbsC() != nullptr) {
        for (int k = 0; k < m_picks.Length(); ++k)
            if (CalcPicksConnected(p, *m_picks[k])) return true;
        return false;
    }
    GObj const* g = GObjC();
    if (g == nullptr) return false;
    // Two polygon picks meet by a shared point; any other pair by the first one's surface
    // touching the second one's, which only a surface pick has.
    if (p.IsPolPick() && m_polPicks > 0)
        for (int k = 0; k < m_picks.Length(); ++k)
            if (m_picks[k]->IsPolPick() && CalcPicksConnected(p, *m_picks[k])) return true;
    std::vector<int> near;
    g->m_polys.ExportSurfPickNeighbours(p, near);
    for (int surf : near)
        if (m_held.count(ZoneSurfKey(surf)) > 0) return true;
    return false;
}

int SurfZone::AddPick(GeomPick<double> const& p) {
    if (m_picks.Length() > 0 && !IsTouchedBy(p)) return -1;
    AppendPick(p.Clone());
    return m_picks.Length() - 1;
}

int SurfZone::RemPick(GeomPick<double> const& p) {
    int const j = FindItemPick(p);
    if (j < 0) return -1;
    DeletePick(j);
    if (m_picks.Length() > 0) RefreshHnd();
    return m_picks.Length();
}

int SurfZone::CalcPickUsability(GeomPick<double> const& p, e_Bool& /*flag*/) const {
    return IsItemHeld(p) ? e_PickUseHeld : e_PickUseNone;
}

bool SurfZone::ExportItemKeys(DynamicArray<int>& out) const {
    for (int j = 0; j < m_picks.Length(); ++j) out.Add(m_picks[j]->ItemI(), 16);
    return true;
}

int SurfZone::CountOwnItemKeys() const {
    // The keys are the picks' items, which the record holds unless some pick is of another
    // kind; an item no index takes makes the index fail, as reading the keys would.
    return m_otherPicks > 0 || m_unkeyedPicks > 0 ? -1 : m_picks.Length();
}

bool SurfZone::HoldsItemKey(int key) const {
    return m_held.count(ZoneSurfKey(key)) > 0 || m_held.count(ZonePolKey(key)) > 0;
}

bool SurfZone::AddZone(SurfZone& other) {
    bool touched = false;
    for (int j = 0; j < m_picks.Length() && !touched; ++j) touched = other.IsTouchedBy(*m_picks[j]);
    if (!touched) return false;
    TakePicks(other);
    return true;
}

bool SurfZone::CalcZoneCenter(Vec3<double>& out, GeomPick<double> const& p) const {
    if (Nurbs<double> const* m = SnapNurbsC()) {
        Element<double> const* e = ZoneElem(*m, p.ItemI());
        if (e == nullptr) return false;
        e->CalcMid(out);
        return true;
    }
    GObj const* g = GObjC();
    if (g == nullptr) return false;
    if (p.IsPolPick()) {
        Pol const* pol = ZonePol(*g, p.ItemI());
        if (pol == nullptr) return false;
        pol->CalculatePolCenter(out);
        return true;
    }
    Surf const* s = ZoneSurf(*g, p.ItemI());
    return s != nullptr && s->_CalcCenter(out);
}

void SurfZone::RefreshHnd() {
    if (m_ownHnds.Length() == 0 || m_picks.Length() == 0) return;
    Vec3<double> c;
    if (!CalcZoneCenter(c, *m_picks[0])) return;
    Hnd* h = m_ownHnds[0];
    h->m_pos = c;
    h->m_down = c;
}

bool SurfZone::ExportPicks(Container<GeomPick<double>>& out) const {
    for (int j = 0; j < m_picks.Length(); ++j) ZoneContAdd(out, m_picks[j]->Clone());
    return m_picks.Length() > 0;
}

void SurfZone::ExportSurfI(DynamicArray<int>& out) const {
    for (int j = 0; j < m_picks.Length(); ++j) out.Add(m_picks[j]->ItemI(), 8);
}

bool SurfZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
    if (GObj const* g = GObjC()) {
        for (int j = 0; j < m_picks.Length(); ++j) {
            GeomPick<double> const& p = *m_picks[j];
            if (p.IsPolPick()) {
                if (Pol const* pol = ZonePol(*g, p.ItemI()))
                    for (int k = 0; k < pol->Length(); ++k) out.Add(pol->Pos(k), 16);
            } else if (Surf const* s = ZoneSurf(*g, p.ItemI())) {
                s->ExportCP(out);
            }
        }
        return true;
    }
    // On a model: the control points of every picked element.
    if (Nurbs<double> const* m = SnapNurbsC())
        for (int j = 0; j < m_picks.Length(); ++j)
            if (Element<double> const* e = ZoneElem(*m, m_picks[j]->ItemI()))
                ZoneExportElemCp(out, *e);
    return true;
}

void SurfZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag, int) const {
    if (Nurbs<double> const* m = SnapNurbsC()) {
        for (int j = 0; j < m_picks.Length(); ++j)
            if (Element<double> const* e = ZoneElem(*m, m_picks[j]->ItemI()))
                e->Draw(vpt, e_ColTool, nullptr);
        return;
    }
    GObj const* g = GObjC();
    if (g == nullptr) return;
    auto* v = dynamic_cast<Viewport*>(&vpt);
    for (int j = 0; j < m_picks.Length(); ++j) {
        GeomPick<double> const& p = *m_picks[j];
        if (p.IsPolPick()) {
            Pol const* pol = ZonePol(*g, p.ItemI());
            if (pol == nullptr) continue;
            for (int k = 0; k < pol->Length(); ++k)
                vpt.DRAW_LINE(pol->Pos(k), pol->Pos((k + 1) % pol->Length()), e_ColTool);
        } else if (Surf const* s = ZoneSurf(*g, p.ItemI())) {
            if (v != nullptr) {
                v->DRAW_SURF(*s, e_ColTool);
            } else {
                for (int ih = 0; ih < s->IhCount(); ++ih)
                    for (int k = 0; k < s->EdgCount(ih); ++k)
                        if ((*s)[ih][k] != nullptr) ZoneDrawSeg(vpt, *(*s)[ih][k], e_ColTool);
            }
        }
    }
}
