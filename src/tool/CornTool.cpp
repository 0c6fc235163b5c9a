/*
 * Makes, keeps and drops the zones that mark corners to be rounded. A pick is resolved by
 * CalcEtpRangeT into an incoming and an outgoing edge, tested against the angle threshold by
 * IsSharp, and then stored as a CornZone, which resolves the same pick again for itself. The
 * tool's value type tag is shared with the zones, whose handles need it, so it must exist before a
 * pick is added. Refresh repeats the sharpness test on the stored edges when the threshold has
 * changed. Zones answer later picks by comparing edge and parameter with the ranges stored at
 * creation.
 */
#include "tool/CornTool.h"

#include "base/BRay.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "scene/HVal.h"

#include <cfloat>
#include <cmath>

namespace {

Element<double> const* CornElem(Nurbs<double> const* m, int i) {
    // An empty zone carries element index -1, so callers can pass its edges straight in and get
    // null.
    if (m == nullptr || i < 0 || i >= m->m_elems.Length()) return nullptr;
    return m->m_elems[i];
}

bool IsCornFace(Element<double> const& e) {
    // Relies on the order of the element type enumeration: the types between these two must all be
    // flat faces.
    int const t = static_cast<int>(e.Type());
    return t >= e_ElemTriangle && t <= e_ElemFlatSurface;
}

Range<double> CornNoRange() {
    // The minimum lies above the maximum, so no parameter can pass a test against this range.
    return Range<double>(DBL_MAX, -DBL_MAX);
}

EdgTopo CornNoEdg() {
    return EdgTopo{-1, 0, 0};
}

// The first and the second half of a parameter range.
Range<double> FirstHalf(Range<double> const& r) {
    // For a range of 2 to 3 this gives 2 to 2.5, and SecondHalf gives 2.5 to 3.
    return Range<double>(r.min, (r.min + r.max) / 2);
}
Range<double> SecondHalf(Range<double> const& r) {
    return Range<double>((r.min + r.max) / 2, r.max);
}

} // namespace

// ---- CornTool ----------------------------------------------------------------------------------

CornTool::CornTool(Nurbs<double>& model) : EditTool(model), m_lastThresh(-DBL_MAX) {
    // The tags have to be there before DistValTypeM can find the value type. m_lastThresh starts
    // at -DBL_MAX so that the first Refresh sees an ordinary threshold as changed.
    AllocTags();
    if (ValType* t = DistValTypeM())
        t->Set(ValType::e_KindDist, ValType::e_AdjAlways, ValType::e_RngPositive);
}

void CornTool::AllocTags() {
    if (TagCount() > e_TagCount) return;
    if (TagCount() != e_TagCount) EditTool::AllocTags();
    // The tag must land directly behind the base's tags, because c_tag_dist_val_type equals
    // e_TagCount. A second call finds one tag more and returns at the top, so nothing is added
    // twice.
    if (TagCount() == e_TagCount) AddTag("DistValType", new ValType());
}

void CornTool::DefaultTags() {
    if (ValType* t = DistValTypeM()) t->DefaultTags();
    FixDefault();
}

ValType* CornTool::DistValTypeM() {
    if (TagCount() <= c_tag_dist_val_type) return nullptr;
    Cell* c = TagM(c_tag_dist_val_type).GetM();
    // The class key is compared before the static_cast; a cell of another class gives null, which
    // the callers test for.
    return c != nullptr && c->CellSKey() == ValType::c_skey ? static_cast<ValType*>(c) : nullptr;
}

double CornTool::AngleThresh() const {
    // Without a bound number the threshold is 0, and as IsSharp compares strictly, a perfectly
    // smooth corner is still refused.
    if (!IsExTagBound(e_TagAngleThresh)) return 0.0;
    Cell const* v = TagC(e_TagAngleThresh).Get();
    return v != nullptr && v->CellSKey() == DblCell::c_skey ? static_cast<DblCell const*>(v)->Val()
                                                            : 0.0;
}

bool CornTool::IsSharp(Nurbs<double> const& model, EdgTopo const& in, EdgTopo const& out) const {
    // A corner whose angle is not a number is refused as well.
    return CornZone::CalcCornAngle(model, in, out) > AngleThresh();
}

int CornTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/,
                             int /*hint*/) {
    Nurbs<double> const* m = ObjModelC(obj);
    if (m == nullptr || TagCount() <= c_tag_dist_val_type) return -1;
    EdgTopo in;
    EdgTopo out;
    Range<double> ri;
    Range<double> ro;
    if (!CornZone::CalcEtpRangeT(*m, in, out, ri, ro, pick)) return -1;
    if (!IsSharp(*m, in, out)) {
        // Counted before a zone exists, so each refused pick adds one, even when the same corner
        // is picked again.
        ++m_belowThresh;
        return -1;
    }
    auto* z = new CornZone(*this, obj, pick, static_cast<Tag&>(TagM(c_tag_dist_val_type)));
    // The zone comes out empty if it could not resolve the pick itself. It is in no list yet, so
    // it has to be deleted here.
    if (z->IsEmpty()) {
        delete z;
        return -1;
    }
    return AddZone(obj, z);
}

void CornTool::Refresh() {
    double const thresh = AngleThresh();
    // The zones were all accepted against the threshold they were last checked with.
    if (thresh != m_lastThresh) {
        m_lastThresh = thresh;
        bool dropped = false;
        for (int i = 0; i < m_zones.Length(); ++i) {
            Container<Zone>* l = m_zones[i];
            Nurbs<double> const* m = ObjModelC(i);
            if (l == nullptr || m == nullptr) continue;
            // Runs backwards because the last zone fills the gap, and that one has already been
            // checked. With four zones and number 1 dropped, zone 3 moves to slot 1, the count
            // becomes 3 and the loop goes on at 0. The order of the zones is not kept.
            for (int j = l->Length() - 1; j >= 0; --j) {
                auto const* z = dynamic_cast<CornZone const*>((*l)[j]);
                if (z == nullptr || IsSharp(*m, z->m_in, z->m_out)) continue;
                delete l->m_items[j];
                l->m_items[j] = l->m_items[l->m_count - 1];
                // Clears the vacated slot so that the moved pointer, or the deleted one when j was
                // the last, does not linger behind the count.
                l->m_items[l->m_count - 1] = nullptr;
                --l->m_count;
                ++m_belowThresh;
                dropped = true;
            }
        }
        // The follow-up work is done once, after the lists of all objects have been thinned out,
        // and before the base refresh runs on what is left.
        if (dropped) {
            ZonesRemoved();
            CleanUpPickHnd();
            DirtyZonesBox();
            Dirty();
        }
    }
    EditTool::Refresh();
}

void CornTool::Reset() {
    // Only the count restarts; m_lastThresh keeps its value.
    m_belowThresh = 0;
    EditTool::Reset();
}

// ---- CornZone ----------------------------------------------------------------------------------

CornZone::CornZone(EditTool& tool, int listIndex, Tag* typeTag)
    : Zone(tool, listIndex), m_in(CornNoEdg()), m_out(CornNoEdg()), m_inRange(CornNoRange()),
      m_outRange(CornNoRange()) {
    if (typeTag != nullptr) m_typeTag = *typeTag;
    AllocTags();
}

CornZone::CornZone(EditTool& tool, int listIndex, GeomPick<double> const& pick, Tag& typeTag)
    : CornZone(tool, listIndex, &typeTag) {
    // The delegated constructor has already set the type tag and allocated CornVal, both of which
    // MakeHnd needs. The edges must be resolved before that call too, since the handle is placed
    // from m_out.
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr || !CalcEtpRangeT(*m, m_in, m_out, m_inRange, m_outRange, pick)) {
        m_in = m_out = CornNoEdg();
        m_inRange = m_outRange = CornNoRange();
        return;
    }
    MakeHnd();
}

CornZone::~CornZone() {
    // The handles were made on this zone's CornVal tag, so both lists are reset here, while the
    // base part of the zone still exists.
    m_hnds.Reset();
    m_ownHnds.Reset();
}

void CornZone::MakeHnd() {
    Nurbs<double> const* m = SnapNurbsC();
    Element<double> const* e = CornElem(m, m_out.m_elem);
    Tag* type = m_typeTag.GetObj();
    if (e == nullptr || type == nullptr) return;
    PntTopo t;
    t.m_elem = m_out.m_elem;
    t.m_ih = m_out.m_ih;
    t.m_edg = m_out.m_edg;
    // Point 0 of the outgoing edge is its start, which is the corner itself.
    t.m_pt = 0;
    AddOwnHnd(new Hnd(e->PC(t).CalcCp(), static_cast<Tag&>(TagM(e_TagCornVal)), *type));
}

Zone* CornZone::Clone() const {
    auto* z = new CornZone(*m_tool, m_listI, m_typeTag.GetObj());
    z->CopyZoneBase(*this);
    z->m_in = m_in;
    z->m_out = m_out;
    z->m_inRange = m_inRange;
    z->m_outRange = m_outRange;
    // Comes last because MakeHnd reads m_out; the clone gets a newly made handle of its own.
    if (!IsEmpty()) z->MakeHnd();
    return z;
}

void CornZone::AllocTags() {
    if (TagCount() == 0) AddTag("CornVal", new DblCell(0.0));
}

void CornZone::DefaultTags() {
    if (DblCell* c = ZoneDblTag(*this, e_TagCornVal)) {
        TagM(e_TagCornVal).GetDirt();
        c->Ini(0.0);
    }
}

double CornZone::CornVal() const {
    return ZoneDblVal(*this, e_TagCornVal);
}

bool CornZone::CalcEtpRangeT(Nurbs<double> const& model, EdgTopo& in, EdgTopo& out,
                             Range<double>& inRange, Range<double>& outRange,
                             GeomPick<double> const& pick) {
    // The outputs are written only on the paths that return true, so a caller's values survive a
    // refused pick.
    if (!pick.IsEdgI()) return false;
    int const elem = pick.ItemI();
    Element<double> const* e = CornElem(&model, elem);
    if (e == nullptr) return false;
    bool const curve = pick.IsCurSegI();
    int const ih = curve ? 0 : pick.Ih();
    if (ih < 0 || ih >= e->IhCount()) return false;
    int const n = e->EdgCount(ih);
    // A single-segment curve has no corner; of the surfaces only the flat faces have.
    if (curve ? (n <= 1 || static_cast<int>(e->Type()) > e_ElemCurve) : !IsCornFace(*e))
        return false;
    int const edg = pick.EdgI();
    if (edg < 0 || edg >= n || n < 2) return false;
    EdgTopo const here{elem, ih, edg};
    Range<double> const r = e->CalcEdgRangeT(here);
    // A pick without a parameter is treated as lying at the edge's start. The test below is
    // negated so that a parameter that is not a number fails it.
    double const t = pick.IsEdgT() ? pick.EdgT() : r.min;
    if (!(t >= r.min && t <= r.max)) return false;
    auto rangeOf = [&](int k) { return e->CalcEdgRangeT(EdgTopo{elem, ih, k}); };

    // The end segments of an open curve have one inner corner, so the whole segment counts for it.
    // Of the neighbour only the near half counts if n >= 3, as its far half belongs to the next
    // corner. With n = 2 both segments are end segments, and a pick on either gives in = 0 and out
    // = 1 with full ranges.
    if (curve && !e->IsIhClosedLocked()) {
        if (edg == n - 1) {
            in = {elem, ih, n - 2};
            out = here;
            inRange = n >= 3 ? SecondHalf(rangeOf(n - 2)) : rangeOf(n - 2);
            outRange = r;
            return true;
        }
        if (edg == 0) {
            in = here;
            out = {elem, ih, 1};
            inRange = r;
            outRange = n >= 3 ? FirstHalf(rangeOf(1)) : rangeOf(1);
            return true;
        }
    }
    double const mid = (r.min + r.max) / 2;
    // Closed loops and inner segments choose the nearer corner by parameter, and the indices wrap
    // round. With n = 4, the first half of edge 0 gives in = (4 + 0 - 1) % 4 = 3, where adding n
    // keeps the index from going negative; the second half of edge 3 gives out = 0.
    if (t <= mid) {
        out = here;
        in = {elem, ih, (n + edg - 1) % n};
        inRange = SecondHalf(rangeOf(in.m_edg));
        outRange = FirstHalf(r);
    } else {
        in = here;
        out = {elem, ih, (edg + 1) % n};
        inRange = SecondHalf(r);
        outRange = FirstHalf(rangeOf(out.m_edg));
    }
    return true;
}

double CornZone::CalcCornAngle(Nurbs<double> const& model, EdgTopo const& in, EdgTopo const& out) {
    Element<double> const* a = CornElem(&model, in.m_elem);
    Element<double> const* b = CornElem(&model, out.m_elem);
    // Not a number fails the comparison in IsSharp, so a corner with a missing element is refused.
    if (a == nullptr || b == nullptr) return std::nan("");
    BRay<double> ta;
    BRay<double> tb;
    a->CalcEdgTan(ta, in, e_TanEnd);
    b->CalcEdgTan(tb, out, e_TanStart);
    double const c = Vec3<double>::AngleCos(ta.direction, tb.direction);
    // Rounding can push the cosine of nearly parallel tangents slightly past 1 or -1, where acos
    // has no result, hence the clamp. Edges that run straight on give 0, a square corner gives
    // half of pi.
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
}

bool CornZone::IsUsedPick(GeomPick<double> const& p) const {
    if (!p.IsEdgI() || IsEmpty()) return false;
    Nurbs<double> const* m = SnapNurbsC();
    Element<double> const* e = CornElem(m, p.ItemI());
    if (e == nullptr) return false;
    EdgTopo const k{p.ItemI(), p.IsCurSegI() ? 0 : p.Ih(), p.EdgI()};
    // The indices are checked before CalcEdgRangeT is asked about the edge.
    if (k.m_ih < 0 || k.m_ih >= e->IhCount() || k.m_edg < 0 || k.m_edg >= e->EdgCount(k.m_ih))
        return false;
    double const t = p.IsEdgT() ? p.EdgT() : e->CalcEdgRangeT(k).min;
    if (k.IsEqualEdg(m_in) && t >= m_inRange.min && t <= m_inRange.max) return true;
    return k.IsEqualEdg(m_out) && t >= m_outRange.min && t <= m_outRange.max;
}

int CornZone::RemPick(GeomPick<double> const& p) {
    return IsUsedPick(p) ? 0 : -1;
}

int CornZone::CalcPickUsability(GeomPick<double> const& p, e_Bool& /*flag*/) const {
    // Asked before the threshold, so the zone's own corner reads as held even when its angle no
    // longer exceeds a raised threshold.
    if (IsUsedPick(p)) return e_PickUseHeld;
    Nurbs<double> const* m = SnapNurbsC();
    auto const* tool = dynamic_cast<CornTool const*>(m_tool);
    EdgTopo in;
    EdgTopo out;
    Range<double> ri;
    Range<double> ro;
    // The order matters: the pointers are tested before use, and CalcEtpRangeT fills in and out
    // before IsSharp reads them.
    if (m == nullptr || tool == nullptr || !CalcEtpRangeT(*m, in, out, ri, ro, p) ||
        !tool->IsSharp(*m, in, out))
        return e_PickUseBlocked;
    return e_PickUseNone;
}

void CornZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag /*flags*/, int /*index*/) const {
    Nurbs<double> const* m = SnapNurbsC();
    Element<double> const* a = CornElem(m, m_in.m_elem);
    Element<double> const* b = CornElem(m, m_out.m_elem);
    if (a == nullptr || b == nullptr) return;
    double const len = 10.0 * vpt.PixSize();
    BRay<double> ta;
    BRay<double> tb;
    a->CalcEdgTan(ta, m_in, e_TanEnd);
    b->CalcEdgTan(tb, m_out, e_TanStart);
    Vec3<double> da = ta.direction;
    Vec3<double> db = tb.direction;
    da.Normalize();
    db.Normalize();
    vpt.DRAW_LINE(tb.origin, tb.origin + db * len, e_ColTool);
    // The incoming tangent points into the corner, so its stroke is subtracted to run back along
    // the edge. With edges heading along +x and then +y, the strokes go towards -x and +y.
    vpt.DRAW_LINE(ta.origin, ta.origin - da * len, e_ColTool);
}

bool CornZone::ExportItemKeys(DynamicArray<int>& out) const {
    if (m_out.m_elem >= 0) out.Add(m_out.m_elem, 4);
    // The element is added once when both edges share it, as they do after CalcEtpRangeT. An empty
    // zone adds nothing and still returns true.
    if (m_in.m_elem >= 0 && m_in.m_elem != m_out.m_elem) out.Add(m_in.m_elem, 4);
    return true;
}

void RegisterCornToolCells() {
    // Made by key, both are bare tagged cells: a tool needs its model and a zone its tool.
    Cell::RegisterCellDesc(CornTool::c_skey,
                           s_CellDesc{&CreateCellOf<HCell>, &CornTool::BaseCellSKeyStat});
    Cell::RegisterCellDesc(CornZone::c_skey,
                           s_CellDesc{&CreateCellOf<HCell>, &CornZone::BaseCellSKeyStat});
}
