/*
 * Grows a rail of picked edges at its two ends and later turns it back into directed segments.
 * AddEdgPickToChain makes point picks for an edge through the prototype's CloneRef, matches them
 * against the outer points of the chain, and hands those it keeps to the point container and the
 * new entry to the chain. When the prototype is a ProfileHPick, each clone also creates a handle
 * and lists it in the zone and the tool. Reversing a chain swaps the references of its entries and
 * leaves their segments alone, so ExportRailNSeg recovers each direction from the points.
 */
#include "tool/ProfileHPick.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/Points.h"
#include "geom/knot/PRef.h"
#include "geom/segment/BaseSegment.h"
#include "objbase/GObj.h"
#include "scene/HVal.h"
#include "scene/Hnd.h"
#include "tool/EditTool.h"
#include "tool/Zone.h"

#include <cmath>

namespace {

// ---- Point picks of curves and surfaces (least form) --------------------------------------------
// Until the pick records hold their own curve-point and surface-point kinds (PntCurPick,
// PntSurPick), the chain makes its point picks as these: store-point picks that answer the
// curve-point or the surface-point kind test. Replace them by those kinds once they exist.
class ProfileHPickCurPnt : public PntPick<double> {
public:
    using PntPick<double>::PntPick;
    GeomPick<double>* Clone() const override { return new ProfileHPickCurPnt(*this); }
    bool IsPntCurPick() const override { return true; }
    bool IsEqualType(GeomPick<double> const& other) const override { return other.IsPntCurPick(); }
    bool IsEqualItem(GeomPick<double> const& other) const override {
        return other.IsPntCurPick() && other.ItemI() == m_item;
    }
};

class ProfileHPickSurPnt : public PntPick<double> {
public:
    using PntPick<double>::PntPick;
    GeomPick<double>* Clone() const override { return new ProfileHPickSurPnt(*this); }
    bool IsPntSurfPick() const override { return true; }
    bool IsEqualType(GeomPick<double> const& other) const override { return other.IsPntSurfPick(); }
    bool IsEqualItem(GeomPick<double> const& other) const override {
        return other.IsPntSurfPick() && other.ItemI() == m_item;
    }
};
// ---- end of the least form -------------------------------------------------------------------

// A point pick of the kind that matches pick (a curve point for a curve pick, else a surface
// point) on stored point pnt.
std::unique_ptr<GeomPick<double>> ProfileHPickPntPick(GeomPick<double> const& pick, int pnt) {
    // This choice decides how joints compare later: curve points by position, surface points by
    // stored index.
    if (pick.IsCurPick()) return std::make_unique<ProfileHPickCurPnt>(pnt);
    return std::make_unique<ProfileHPickSurPnt>(pnt);
}

// Null covers three cases alike: a reference that was not set, a cell that is gone, and a cell of
// another class.
PosHPick* ProfileHPickPos(SSlave<Cell> const& ref) {
    Cell* c = ref.GetObj();
    return c != nullptr ? dynamic_cast<PosHPick*>(c) : nullptr;
}

bool ProfileHPickIsSurfPnt(PosHPick const* p) {
    return p != nullptr && p->PickC().IsPntSurfPick();
}

// The number of tag `tag` (a plain, distance or angle number cell); 0 when there is none.
double ProfileHPickNum(HCell const& c, int tag) {
    if (tag >= c.TagCount()) return 0.0;
    auto const* v = dynamic_cast<DblCell const*>(c.TagC(tag).Get());
    return v != nullptr ? v->Val() : 0.0;
}

// A missing tag is passed over without notice, and a cell that is no DblCell keeps its value.
void ProfileHPickSetNum(HCell& c, int tag, double x) {
    if (tag >= c.TagCount()) return;
    if (auto* v = dynamic_cast<DblCell*>(c.TagM(tag).GetDirt())) v->ValM() = x;
}

template <class P>
void ProfileHPickAppend(Container<P>& cont, P* item) {
    // MoveItemToCont hands back the item array, which must be stored again because growing can
    // relocate it.
    cont.m_items = MoveItemToCont(cont.m_items, cont.m_count, cont.m_capacity, item, 16);
}

} // namespace

// ---- HPick -------------------------------------------------------------------------------------

HPick::HPick(GeomPick<double> const& pick) : m_pick(pick.Clone()) {}

HPick::~HPick() = default;

// ---- PosHPick ----------------------------------------------------------------------------------

PosHPick::PosHPick(GeomPick<double> const& pick, Vec3<double> const& pos)
    : HPick(pick), m_pos(pos) {}

PosHPick::~PosHPick() = default;

PosHPick* PosHPick::CloneRef(GeomPick<double> const& pick, Vec3<double> const& pos) const {
    return new PosHPick(pick, pos);
}

bool PosHPick::operator==(PosHPick const& other) const {
    if (PickC().IsPntSurfPick() && other.PickC().IsPntSurfPick())
        return PickC().ItemI() == other.PickC().ItemI();
    return std::abs(m_pos.x - other.m_pos.x) < 1e-10 && std::abs(m_pos.y - other.m_pos.y) < 1e-10 &&
           std::abs(m_pos.z - other.m_pos.z) < 1e-10;
}

// ---- ChainHPick --------------------------------------------------------------------------------

ChainHPick::ChainHPick(GeomPick<double> const& pick, BaseSegment<double> const& seg)
    : HPick(pick), m_seg(seg.Clone()) {}

ChainHPick::~ChainHPick() = default;

PosHPick* ChainHPick::Start() const {
    return ProfileHPickPos(m_start);
}

PosHPick* ChainHPick::End() const {
    return ProfileHPickPos(m_end);
}

void ChainHPick::SetPrevNext(PosHPick* start, PosHPick* end) {
    m_start = start;
    m_end = end;
}

bool ChainHPick::IsClosed(Container<ChainHPick> const& chain) {
    if (chain.Length() == 0 || chain[0] == nullptr || chain[chain.Length() - 1] == nullptr)
        return false;
    PosHPick const* first = chain[0]->Start();
    PosHPick const* last = chain[chain.Length() - 1]->End();
    // A chain of one closed segment passes because both ends refer to the same pick.
    return first != nullptr && last != nullptr && *last == *first;
}

int ChainHPick::AddEdgPickToChain(Container<ChainHPick>& chain, Container<PosHPick>& pnts,
                                  PosHPick const& proto, BaseSegment<double> const& seg,
                                  GeomPick<double> const& pick) {
    int const n = seg.Count();
    if (n < 1) return -1;
    auto c = std::make_unique<ChainHPick>(pick, seg);
    // An entry without its own segment could not be exported.
    if (c->SegC() == nullptr) return -1;
    std::unique_ptr<GeomPick<double>> const sp = ProfileHPickPntPick(pick, seg.Pnt(0));
    std::unique_ptr<GeomPick<double>> const ep = ProfileHPickPntPick(pick, seg.Pnt(n - 1));
    Vec3<double> const first = seg.PC(0).CalcCp();
    Vec3<double> const last = seg.PC(n - 1).CalcCp();

    if (chain.Length() == 0) {
        // One pick serves as both ends, which makes IsClosed true at once, so any further edge is
        // refused. It lies at the segment's start parameter, which need not be a control point.
        if (seg.m_closed || seg.IsLocked()) {
            Vec3<double> at;
            seg.CalcPnt(at, seg.StartT());
            PosHPick* p = proto.CloneRef(*sp, at);
            ProfileHPickAppend(pnts, p);
            c->SetPrevNext(p, p);
        } else {
            PosHPick* ps = proto.CloneRef(*sp, first);
            PosHPick* pe = proto.CloneRef(*ep, last);
            ProfileHPickAppend(pnts, ps);
            ProfileHPickAppend(pnts, pe);
            c->SetPrevNext(ps, pe);
        }
        ProfileHPickAppend(chain, c.release());
        return 0;
    }

    if (IsClosed(chain) || seg.m_closed) return -1;
    // Every entry must hold both references before the chain can grow at its ends.
    ChainHPick* head = chain[0];
    ChainHPick* tail = chain[chain.Length() - 1];
    if (head == nullptr || tail == nullptr || head->Start() == nullptr || tail->End() == nullptr)
        return -1;
    // Both candidates are made before it is known whether the edge fits. A ProfileHPick clone
    // lists its handle at once, so a dropped candidate leaves empty list entries behind;
    // ProfileZone::AddPick clears them from the zone's list afterwards.
    std::unique_ptr<PosHPick> ps(proto.CloneRef(*sp, first));
    std::unique_ptr<PosHPick> pe(proto.CloneRef(*ep, last));
    PosHPick const& f = *head->Start();
    PosHPick const& l = *tail->End();
    bool reverse = false;
    std::unique_ptr<PosHPick> nearP;
    std::unique_ptr<PosHPick> farP;
    // The match decides which side of the edge joins and whether the rail must turn. On a rail
    // A-B-C, an edge C-D matches its first point with the end and adds D. An edge D-A matches its
    // last point with the start, so the rail first becomes C-B-A and then grows to D.
    if (*ps == f) {
        reverse = true;
        nearP = std::move(ps);
        farP = std::move(pe);
    } else if (*ps == l) {
        nearP = std::move(ps);
        farP = std::move(pe);
    } else if (*pe == f) {
        reverse = true;
        nearP = std::move(pe);
        farP = std::move(ps);
    } else if (*pe == l) {
        nearP = std::move(pe);
        farP = std::move(ps);
    } else {
        return -1;
    }
    if (reverse) {
        chain.Reverse();
        for (int k = 0; k < chain.Length(); ++k) {
            ChainHPick* e = chain[k];
            // Both arguments are read as plain pointers before SetPrevNext assigns either
            // reference, so the swap needs no temporary.
            if (e != nullptr) e->SetPrevNext(e->End(), e->Start());
        }
    }
    // Read after the possible reversal, so that end is the outer point the new edge touches.
    PosHPick* end = chain[chain.Length() - 1]->End();
    PosHPick* start = chain[0]->Start();
    // The new end of the rail takes over the size and angle where the rail ended so far.
    farP->CopyTagValues(*end);
    PosHPick* cs = nullptr;
    // Surface edges share the joint's pick, and nearP is deleted on return. Curves keep two equal
    // picks per joint, so nearP moves into pnts as the start of the new entry.
    if (ProfileHPickIsSurfPnt(end)) {
        cs = end;
    } else {
        cs = nearP.release();
        ProfileHPickAppend(pnts, cs);
    }
    PosHPick* ce = nullptr;
    // The edge closes a surface rail: with A-B-C and an edge C-A the far point equals A, so the
    // new entry ends on the first entry's own pick. farP is then dropped together with the values
    // just copied to it.
    if (*farP == *start && ProfileHPickIsSurfPnt(start)) {
        ce = start;
    } else {
        ce = farP.release();
        ProfileHPickAppend(pnts, ce);
    }
    c->SetPrevNext(cs, ce);
    ProfileHPickAppend(chain, c.release());
    return chain.Length() - 1;
}

bool ChainHPick::ExportRailNSeg(Container<BaseSegment<double>>& segs,
                                Container<ChainHPick> const& chain) {
    for (int k = 0; k < chain.Length(); ++k) {
        ChainHPick const* e = chain[k];
        if (e == nullptr || e->SegC() == nullptr) continue;
        BaseSegment<double> const& s = *e->SegC();
        std::unique_ptr<BaseSegment<double>> copy;
        if (s.IsLocked() || s.m_closed) {
            copy.reset(s.Clone());
        } else if (s.Count() > 0) {
            std::unique_ptr<GeomPick<double>> const p = ProfileHPickPntPick(e->PickC(), s.Pnt(0));
            // The probe is the segment's own first point. If it equals the entry's start, the
            // segment already runs along the rail; if it equals the end, the copy has to be
            // reversed. A plain PosHPick makes no handle.
            PosHPick const probe(*p, s.PC(0).CalcCp());
            PosHPick const* start = e->Start();
            PosHPick const* end = e->End();
            if (start != nullptr && probe == *start) {
                copy.reset(s.Clone());
            } else if (end != nullptr && probe == *end) {
                copy.reset(s.Clone());
                if (copy != nullptr) copy->Reverse();
            }
        }
        // An entry can yield no segment, so a caller that pairs segs with the chain by index must
        // compare the lengths first, as ProfileZone::RefreshPlacement does.
        if (copy == nullptr) continue;
        if (e->PickC().IsCurPick()) copy->ClearPnt();
        ProfileHPickAppend(segs, copy.release());
    }
    return segs.Length() > 0;
}

// ---- ProfileHPick ------------------------------------------------------------------------------

ProfileHPick::ProfileHPick(Zone& zone, Tag& valType)
    : PosHPick(PntPick<double>(-1), Vec3<double>(0.0, 0.0, 0.0)), m_zone(&zone),
      m_valType(valType) {
    // The pattern gets tags but no handle. Its pick with item -1 is a placeholder, since CloneRef
    // takes the pick and position to use as arguments.
    AllocTags();
}

std::unique_ptr<ProfileHPick> ProfileHPick::Proto(Zone& zone, Tag& valType) {
    return std::unique_ptr<ProfileHPick>(new ProfileHPick(zone, valType));
}

ProfileHPick::ProfileHPick(Zone& zone, GeomPick<double> const& pick, Vec3<double> const& pos,
                           Tag& valType, bool inTool)
    : PosHPick(pick, pos), m_zone(&zone), m_valType(valType) {
    // This must come before the handle is made, because the handle is bound to one of these tags.
    AllocTags();
    // The handle sits on the stored point: for a closed segment its first control point, even
    // though the rail point lies at the segment's start.
    Vec3<double> at = pos;
    if (GObj const* g = zone.GObjC())
        if (Pnt<double> const* p = g->PickPntPos(pick)) at = p->m_pos;
    auto const* vt = dynamic_cast<ValType const*>(valType.Get());
    int const type = vt != nullptr ? vt->Type() : -1;
    int tag = -1;
    if (type == ValType::e_KindDist) tag = e_TagRadius;
    if (type == ValType::e_KindAngle) tag = e_TagAngle;
    // For any other value type the point has no handle and HndM answers null, which callers have
    // to test.
    if (tag < 0) return;
    m_hnd = std::make_unique<Hnd>(at, static_cast<Tag&>(TagM(tag)), valType);
    m_hnd->m_down = at;
    ZoneContAdd(zone.m_hnds, new SSlave<Hnd>(*m_hnd));
    // A cloned zone passes inTool as false, so the handles of the copy stay out of the tool's
    // list.
    if (inTool && zone.m_tool != nullptr) ZoneContAdd(zone.m_tool->m_hnds, new SSlave<Hnd>(*m_hnd));
}

ProfileHPick::~ProfileHPick() = default;

// Cloning the prototype without a handle still yields points with one, since this goes through the
// public constructor with inTool at its default. Once the value-type tag is gone, the result is a
// plain PosHPick without radius or angle.
PosHPick* ProfileHPick::CloneRef(GeomPick<double> const& pick, Vec3<double> const& pos) const {
    Tag* t = m_valType.GetObj();
    if (t == nullptr) return new PosHPick(pick, pos);
    return new ProfileHPick(*m_zone, pick, pos, *t);
}

void ProfileHPick::CopyTagValues(PosHPick const& other) {
    auto const* o = dynamic_cast<ProfileHPick const*>(&other);
    if (o == nullptr) return;
    // The numbers are written into this pick's own cells instead of sharing the other's, so a
    // later edit of one point does not change the other.
    ProfileHPickSetNum(*this, e_TagRadius, o->Radius());
    ProfileHPickSetNum(*this, e_TagAngle, o->Angle());
}

void ProfileHPick::Refresh() {
    // The value type is shared with the tool and can change its kind while the handle lives, so
    // the binding is chosen anew here. A handle whose value type is gone keeps its last tag.
    if (m_hnd != nullptr && m_hnd->m_val.m_type.GetObj() != nullptr) {
        int const type = m_hnd->m_val.Kind();
        if (type == ValType::e_KindAngle)
            m_hnd->m_val.SetValSL(SSlave<Tag>(static_cast<Tag&>(TagM(e_TagAngle))));
        else if (type == ValType::e_KindDist)
            m_hnd->m_val.SetValSL(SSlave<Tag>(static_cast<Tag&>(TagM(e_TagRadius))));
    }
    PosHPick::Refresh();
}

void ProfileHPick::AllocTags() {
    // Each test compares the count with the index the new tag will take, so the tags land on
    // e_TagRadius and e_TagAngle, and a second call adds nothing.
    if (TagCount() == 0) AddTag("Radius", new DistCell(0.0));
    if (TagCount() == 1) AddTag("Angle", new DblCell(0.0));
}

void ProfileHPick::DefaultTags() {
    ProfileHPickSetNum(*this, e_TagAngle, 0.0);
    ProfileHPickSetNum(*this, e_TagRadius, 0.0);
}

double ProfileHPick::Radius() const {
    return ProfileHPickNum(*this, e_TagRadius);
}

double ProfileHPick::Angle() const {
    return ProfileHPickNum(*this, e_TagAngle);
}
