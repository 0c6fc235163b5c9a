/*
 * Turns edge picks into zones that carry a set of edges, a queue of knots to insert and a list of
 * knot indexes to remove. The tool routes a pick by its mode: AddPickToZones builds zones, and
 * EditPickInZone hands a press to InsertKnot or RemoveKnot of an existing one. Both of these first
 * call CalcPickEtpIOrderKnotT, which finds the edge in the zone and expresses the position along
 * the edge reference. Distances are compared between points in space, while the queues hold
 * parameters and indexes along the reference, so one entry serves a whole row of edges.
 */
#include "tool/RefineTool.h"

#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/BEvent.h"
#include "scene/Buttons.h"

#include <cmath>

// Pins both class keys at build time: a changed key stops the build instead of altering what
// RegisterRefineToolCells registers.
static_assert(RefineTool::c_skey == 0x4ad93e6bb091e868ull);
static_assert(RefineZone::c_skey == 0x4f227311bca9ca22ull);

namespace {

// Whether two points lie within d of each other in each of x, y and z.
bool RefineNear(Vec3<double> const& a, Vec3<double> const& b, double d) {
    // The comparison is strict, so d = 0 matches nothing, not even a point with itself. That is
    // the case when SelThresh finds no event.
    return std::abs(a.x - b.x) < d && std::abs(a.y - b.y) < d && std::abs(a.z - b.z) < d;
}

// The parameter u of a segment counted against its reference when rev.
double RefineAlong(BaseSegment<double> const& s, double u, bool rev) {
    // The mapping is its own inverse: on a segment from 2 to 5, u = 3 gives 4 and 4 gives 3. The
    // same call therefore converts in both directions.
    return rev ? s.EndT() - (u - s.StartT()) : u;
}

} // namespace

// ---- RefineTool --------------------------------------------------------------------------------

RefineTool::RefineTool(Nurbs<double>& model) : EditTool(model) {
    AllocTags();
    if (TagCount() > c_tag_mode) {
        ButGroup<double>& grp =
            ButScrM().AddGrpM(e_ButGrpTool, e_Cage9MidMinY, e_Cage9MidMaxY, Vec2<int>(0, -30));
        // The button works on the "Mode" tag itself, so there is no second copy of the mode to
        // keep in step.
        grp.AddBut(new PopChoiceBut<double>(static_cast<Tag&>(TagM(c_tag_mode)), Vec2<int>(0, 0)));
    }
}

void RefineTool::AllocTags() {
    if (TagCount() > e_TagCount) return;
    // The count is read again after this call. "Mode" must land at index c_tag_mode, which equals
    // e_TagCount, so it is added only once the base's tags are complete.
    if (TagCount() != e_TagCount) EditTool::AllocTags();
    if (TagCount() == e_TagCount) AddTag("Mode", new ec_RefToolMode());
}

void RefineTool::DefaultTags() {
    SetMode(e_ModeEdg);
    FixDefault();
}

int RefineTool::Mode() const {
    // A missing tag or a cell of another type reads as edge selection, so no press edits knots in
    // that case.
    if (TagCount() <= c_tag_mode) return e_ModeEdg;
    auto const* e = dynamic_cast<EnumICell const*>(TagC(c_tag_mode).Get());
    return e != nullptr ? e->Int() : e_ModeEdg;
}

void RefineTool::SetMode(int mode) {
    if (TagCount() <= c_tag_mode) return;
    auto* e = dynamic_cast<EnumICell*>(TagM(c_tag_mode).GetDirt());
    // In C++ the remainder takes the sign of the dividend, hence the added 3: mode -1 gives 2, and
    // mode 3 gives 0.
    if (e != nullptr) e->IntM() = ((mode % 3) + 3) % 3;
}

void RefineTool::ShowButtons(bool on) {
    Buttons<Tool>& b = ButScrM();
    for (int g = 0; g < b.GroupCount(); ++g)
        if (b.GroupM(g).m_type == e_ButGrpTool) b.GroupM(g).m_enabled = on ? 1 : 0;
}

bool RefineTool::EditZoneMode() const {
    int const m = Mode();
    return m == e_ModeAdd || m == e_ModeRem;
}

bool RefineTool::EditPickInZone(int obj, GeomPick<double> const& pick, int zone, int phase) {
    // Later phases of the same press are refused, so holding or dragging does not queue a second
    // knot.
    if (phase != 0 || obj < 0 || obj >= ZoneListCount() || m_zones[obj] == nullptr) return false;
    Container<Zone>& zones = ZonesM(obj);
    if (zone < 0 || zone >= zones.Length()) return false;
    auto* z = dynamic_cast<RefineZone*>(zones[zone]);
    if (z == nullptr) return false;
    if (Mode() == e_ModeAdd) return z->InsertKnot(pick);
    if (Mode() == e_ModeRem) return z->RemoveKnot(pick);
    return false;
}

int RefineTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/,
                               int /*hint*/) {
    if (!pick.IsEdgI() || obj < 0 || obj >= ZoneListCount() || m_zones[obj] == nullptr) return -1;
    Container<Zone>& zones = ZonesM(obj);
    // RefineZone::AddPick refuses once it holds edges, so a filled refine zone passes the pick on
    // and a new zone is made below.
    for (int j = 0; j < zones.Length(); ++j)
        if (zones[j] != nullptr && zones[j]->AddPick(pick) >= 0) return j;
    auto* z = new RefineZone(*this, obj);
    if (z->AddPick(pick) < 0) {
        // A refused zone was not handed to AddZone yet, so it is still owned here and must be
        // deleted.
        delete z;
        return -1;
    }
    return AddZone(obj, z);
}

std::vector<RefineZone const*> RefineTool::RefineZonesC(int obj) const {
    std::vector<RefineZone const*> out;
    if (obj < 0 || obj >= ZoneListCount() || m_zones[obj] == nullptr) return out;
    Container<Zone> const& zones = ZonesC(obj);
    // Null entries and zones of another type fail the cast and are skipped, so a position in the
    // result need not equal the zone's position in the list.
    for (int j = 0; j < zones.Length(); ++j)
        if (auto const* z = dynamic_cast<RefineZone const*>(zones[j])) out.push_back(z);
    return out;
}

// ---- RefineZone --------------------------------------------------------------------------------

RefineZone::RefineZone(EditTool& tool, int listIndex) : EdgZone(tool, listIndex, false) {}

RefineZone::~RefineZone() = default;

Zone* RefineZone::Clone() const {
    // The constructor gives an empty zone; the edges and both queues have to be copied by hand,
    // and a new data member needs its own line here.
    auto* z = new RefineZone(*m_tool, m_listI);
    z->CopyZoneBase(*this);
    z->m_edges.ValM() = m_edges.Val();
    z->m_insert = m_insert;
    z->m_remove = m_remove;
    return z;
}

int RefineZone::AddPick(GeomPick<double> const& p) {
    // All checks come before the first change, so a refused pick leaves the zone as it was.
    if (Edges().Length() > 0 || !p.IsEdgI()) return -1;
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr || p.ItemI() < 0 || p.ItemI() >= m->m_elems.Length() ||
        m->m_elems[p.ItemI()] == nullptr)
        return -1;
    SurfEtp s;
    s.m_elem = p.ItemI();
    s.m_ih = p.IsCurSegI() ? 0 : p.Ih();
    s.m_edg = p.EdgI();
    // Curve segments keep the undecided orientation, which later makes CalcPickEtpIOrderKnotT
    // treat them as not reversed.
    s.m_orient = e_CwAcw::c_undecided;
    Element<double> const& e = *m->m_elems[s.m_elem];
    if (s.m_ih < 0 || s.m_ih >= e.IhCount() || s.m_edg < 0 || s.m_edg >= e.EdgCount(s.m_ih))
        return -1;
    if (p.IsCurSegI()) {
        EdgesM().Add(s, 1);
    } else {
        s.m_orient = e_CwAcw(e_CwAcw::c_acw);
        DynamicArray<SurfEtp> row;
        // A face that continues into no grid row is refined alone.
        if (m->CalcSurEtpRow(row, s) <= 0) row.Add(s, 1);
        EdgesM() = row;
    }
    Dirty();
    return 0;
}

int RefineZone::RemPick(GeomPick<double> const& p) {
    if (!p.IsEdgI()) return -1;
    // Must follow the same convention as AddPick, which stores 0 for curve segments; otherwise
    // their edges would not be found again.
    int const ih = p.IsCurSegI() ? 0 : p.Ih();
    for (int j = 0; j < Edges().Length(); ++j) {
        SurfEtp const& s = Edges()[j];
        if (s.m_elem == p.ItemI() && s.m_ih == ih && s.m_edg == p.EdgI()) return 0;
    }
    return -1;
}

BaseSegment<double> const* RefineZone::EdgSegC(int j) const {
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr || j < 0 || j >= Edges().Length()) return nullptr;
    // The stored indexes are tested against the current model on each call, because the zone keeps
    // indexes and not pointers to segments.
    SurfEtp const& s = Edges()[j];
    if (s.m_elem < 0 || s.m_elem >= m->m_elems.Length() || m->m_elems[s.m_elem] == nullptr)
        return nullptr;
    Element<double> const& e = *m->m_elems[s.m_elem];
    if (s.m_ih < 0 || s.m_ih >= e.IhCount() || s.m_edg < 0 || s.m_edg >= e.EdgCount(s.m_ih))
        return nullptr;
    return e.EdgSeg(s);
}

double RefineZone::SelThresh() const {
    BEvent const* ev = m_tool != nullptr ? m_tool->EventC() : nullptr;
    return ev != nullptr ? ev->CalcSelVptThresh() : 0.0;
}

// On failure j is -1. The flag rev is written only for surface edges, so callers must set it to
// false beforehand.
bool RefineZone::CalcPickEtpIOrderKnotT(int& j, bool& rev, double& t,
                                        GeomPick<double> const& p) const {
    j = -1;
    if (!p.IsEdgT()) return false;
    int const ih = p.IsCurSegI() ? 0 : p.Ih();
    for (int k = 0; k < Edges().Length() && j < 0; ++k) {
        SurfEtp const& s = Edges()[k];
        if (s.m_elem == p.ItemI() && s.m_ih == ih && s.m_edg == p.EdgI()) j = k;
    }
    if (j < 0) return false;
    BaseSegment<double> const* seg = EdgSegC(j);
    if (seg == nullptr) {
        j = -1;
        return false;
    }
    t = p.EdgT();
    if (!p.IsCurSegI()) {
        SurfEtp const& s = Edges()[j];
        Nurbs<double> const* m = SnapNurbsC();
        Element<double> const& e = *m->m_elems[s.m_elem];
        // Reversed means that the edge reference and its element both have an orientation and the
        // two differ.
        rev = s.m_orient != e_CwAcw::c_undecided && e.IsOrient() && !(s.m_orient == e.Orient());
        if (rev) t = RefineAlong(*seg, t, true);
    }
    return true;
}

bool RefineZone::InsertKnot(GeomPick<double> const& p) {
    int j = -1;
    bool rev = false;
    double t = 0.0;
    if (!CalcPickEtpIOrderKnotT(j, rev, t, p)) return false;
    double const d = SelThresh();
    // Dereferenced without a test because CalcPickEtpIOrderKnotT returns true only after the same
    // lookup gave a segment.
    BaseSegment<double> const& s = *EdgSegC(j);
    Vec3<double> P;
    // t counts along the reference, while CalcPnt wants the segment's own parameter, so a reversed
    // t is flipped back.
    s.CalcPnt(P, RefineAlong(s, t, rev));
    if (BKnot<double> const* k = s.IsLSEG() ? nullptr : s.Knot()) {
        int const deg = k->Degree();
        // The range runs from the start knot to the end knot. With degree 3 and 9 knots it covers
        // 3 to 5: the two ends and the one interior knot.
        for (int i = deg; i <= k->Length() - deg - 1; ++i) {
            Vec3<double> Q;
            s.CalcPnt(Q, (*k)[i]);
            if (RefineNear(P, Q, d)) return false;
        }
    }
    for (int q = 0; q < m_insert.Length(); ++q) {
        Vec3<double> Q;
        s.CalcPnt(Q, RefineAlong(s, m_insert[q], rev));
        if (RefineNear(P, Q, d)) return false;
    }
    m_insert.Add(t, 8);
    Dirty();
    return true;
}

bool RefineZone::RemoveKnot(GeomPick<double> const& p) {
    int j = -1;
    bool rev = false;
    double t = 0.0;
    if (!CalcPickEtpIOrderKnotT(j, rev, t, p)) return false;
    double const d = SelThresh();
    BaseSegment<double> const& s = *EdgSegC(j);
    Vec3<double> P;
    s.CalcPnt(P, RefineAlong(s, t, rev));
    // Queued knots are tried before existing ones, so a press near both undoes the insertion
    // first.
    for (int q = 0; q < m_insert.Length(); ++q) {
        Vec3<double> Q;
        s.CalcPnt(Q, RefineAlong(s, m_insert[q], rev));
        if (!RefineNear(P, Q, d)) continue;
        // Closes the gap by moving later entries down one place, which keeps their order, before
        // the array is cut by one.
        for (int r = q + 1; r < m_insert.Length(); ++r) m_insert[r - 1] = m_insert[r];
        m_insert.ReAlloc(m_insert.Length() - 1);
        Dirty();
        return true;
    }
    BKnot<double> const* k = s.IsLSEG() ? nullptr : s.Knot();
    if (k == nullptr) return false;
    int const deg = k->Degree();
    int const n = k->Length();
    // The end knots of an open segment hold its ends: only interior knots can go.
    for (int i = s.m_closed ? deg : deg + 1; i <= n - deg - 2; ++i) {
        Vec3<double> Q;
        s.CalcPnt(Q, (*k)[i]);
        if (!RefineNear(P, Q, d)) continue;
        // Indexes are stored along the reference, so a reversed edge counts from the other end:
        // with 11 knots, index 4 is stored as 6.
        int const idx = rev ? n - 1 - i : i;
        bool queued = false;
        for (int r = 0; r < m_remove.Length() && !queued; ++r) queued = m_remove[r] == idx;
        // Goes on to the next knot instead of giving up, so where several knots coincide, repeated
        // presses mark them one after another.
        if (queued) continue;
        m_remove.Add(idx, 8);
        Dirty();
        return true;
    }
    return false;
}

void RegisterRefineToolCells() {
    // Made by key, both are bare tagged cells: a tool needs its model and a zone its tool.
    Cell::RegisterCellDesc(RefineTool::c_skey,
                           s_CellDesc{&CreateCellOf<HCell>, &RefineTool::BaseCellSKeyStat});
    Cell::RegisterCellDesc(RefineZone::c_skey,
                           s_CellDesc{&CreateCellOf<HCell>, &RefineZone::BaseCellSKeyStat});
}
