/*
 * Keeps the points of a chain and the list that holds them. A point stores its place in the owner
 * tool's plane coordinates and converts through that tool whenever world coordinates are needed,
 * so the owner has to be set before a conversion is asked for. Refresh is where the data meets:
 * the tool's radius comes down into the point, the point's place goes out to its handle, and a
 * changed point radius goes back up to the tool. The container clones, compares, stores and
 * refreshes its points slot by slot, and carries empty slots along rather than closing them up.
 */
#include "tool/construct/NetPnt.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "scene/HVal.h"
#include "scene/Hnd.h"
#include "tool/construct/NetTool.h"

#include <cstring>

namespace {

// The order must follow e_Tag, because StatTagFind returns the array index as the tag number.
char const* const c_netpnt_tag_names[NetPnt::e_TagCount] = {"Pos", "Norm", "Weight", "Radius"};

constexpr double c_netpnt_weight_default = 1.0;
constexpr double c_netpnt_radius_default = 0.0;

// The "Pos" or "Norm" vector cell of a point; the tags are made by the constructor.
Vec3DCell* NetPntVecCell(Cell* c) {
    // The class key must match exactly, so a cell of a class derived from Vec3DCell also gives
    // null.
    return c != nullptr && c->CellSKey() == Vec3DCell::c_skey ? static_cast<Vec3DCell*>(c)
                                                              : nullptr;
}

// A dynamic cast, not a key test, because "Radius" holds a DistCell while "Weight" holds a plain
// DblCell.
DblCell* NetPntDblCell(Cell* c) {
    return c != nullptr ? dynamic_cast<DblCell*>(c) : nullptr;
}

} // namespace

// ---- NetPnt ------------------------------------------------------------------------------------

NetPnt::NetPnt() {
    AllocTags();
}

// The owner is set before CalcPosCs, which goes through it without a null test, and "Pos" is
// written before RefreshHnd, which places the handle from it.
NetPnt::NetPnt(NetTool& tool, Vec3<double> const& p) {
    AllocTags();
    m_ownerTool = SSlave<NetTool>(tool);
    CalcPosCs(static_cast<Vec3DCell*>(TagM(e_Pos).GetM())->ValM(), p);
    RefreshHnd();
    double const r = tool.RadiusVal();
    // A NaN radius is not 0 either: it is taken over as it is, as the tool holds it.
    if (!(r == 0.0))
        if (DblCell* c = NetPntDblCell(TagM(e_Radius).GetM())) c->ValM() = r;
}

NetPnt::~NetPnt() = default;

// Each test passes only when the count equals that tag's index, and each addition lets the next
// test pass. With two tags present, "Weight" makes three and "Radius" four; with four present
// nothing happens. The lines must therefore stay in e_Tag order.
void NetPnt::AllocTags() {
    if (TagCount() == e_Pos) AddTag("Pos", new Vec3DCell(Vec3<double>(0, 0, 0)));
    if (TagCount() == e_Norm) AddTag("Norm", new Vec3DCell(Vec3<double>(0, 0, 0)));
    if (TagCount() == e_Weight) AddTag("Weight", new DblCell(c_netpnt_weight_default));
    if (TagCount() == e_Radius) AddTag("Radius", new DistCell(c_netpnt_radius_default));
}

// A tag without a cell of the expected type is passed over.
void NetPnt::DefaultTags() {
    if (DblCell* c = NetPntDblCell(TagM(e_Radius).GetDirt())) c->ValM() = c_netpnt_radius_default;
    if (DblCell* c = NetPntDblCell(TagM(e_Weight).GetDirt())) c->ValM() = c_netpnt_weight_default;
    if (Vec3DCell* c = NetPntVecCell(TagM(e_Norm).GetDirt())) c->ValM() = Vec3<double>(0, 0, 0);
    if (Vec3DCell* c = NetPntVecCell(TagM(e_Pos).GetDirt())) c->ValM() = Vec3<double>(0, 0, 0);
}

int NetPnt::StatTagFind(char const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < e_TagCount; ++i)
        if (std::strcmp(name, c_netpnt_tag_names[i]) == 0) return i;
    return -1;
}

// The cast is unchecked: the tag must hold the Vec3DCell that AllocTags gives it.
Vec3<double> const& NetPnt::VecOf(int tag) const {
    return static_cast<Vec3DCell const*>(TagC(tag).Get())->Val();
}

double NetPnt::DblOf(int tag) const {
    return static_cast<DblCell const*>(TagC(tag).Get())->Val();
}

Vec3<double> const& NetPnt::Pos() const {
    return VecOf(e_Pos);
}

Vec3<double>& NetPnt::PosDirt() {
    return static_cast<Vec3DCell*>(TagM(e_Pos).GetDirt())->ValM();
}

double NetPnt::Weight() const {
    return DblOf(e_Weight);
}

double NetPnt::Radius() const {
    return DblOf(e_Radius);
}

// The plane is looked up at each call, so the same "Pos" gives another world position once the
// plane has moved.
void NetPnt::CalcPosWorld(Vec3<double>& out) const {
    m_ownerTool.GetObj()->WorkCSys().CalcPntCsToWorld(out, Pos());
}

void NetPnt::CalcPosCs(Vec3<double>& out, Vec3<double> const& world) const {
    m_ownerTool.GetObj()->WorkCSys().CalcPntWorldToCs(out, world);
}

void NetPnt::RefreshHnd() {
    NetTool* const tool = m_ownerTool.GetObj();
    if (tool == nullptr) return;
    Vec3<double> w;
    CalcPosWorld(w);
    if (tool->Mode() == NetTool::e_ModeWorkPlane || NetTool::IsUcsInUse()) {
        // Assigning m_obj replaces just the pointer, so the previous handle has to be released
        // first.
        m_pntHnd.ResetObj();
        m_pntHnd.m_obj = new CsHnd(w, tool, CsHnd::f_GripOnly, 1);
    } else {
        m_pntHnd.ResetObj();
        m_pntHnd.m_obj = new Hnd(w, 0);
    }
    tool->AddHnd(*m_pntHnd.m_obj);
    m_pntHnd.m_obj->m_val.m_type = SSlave<Tag>(tool->ToolValTypeTag());
    // Refresh binds a handle to "Weight" or "Radius" only while the value type is dirty; without
    // this a newly made handle would stay unbound.
    tool->ToolValTypeTag().Dirty();
}

void NetPnt::Refresh() {
    NetTool* const tool = m_ownerTool.GetObj();
    if (tool == nullptr) return;
    if (m_pntHnd.m_obj == nullptr) RefreshHnd();
    Hnd* const h = m_pntHnd.m_obj;
    Tag& valType = tool->ToolValTypeTag();
    if (valType.IsDirty() && h != nullptr) {
        ValType const* const vt = static_cast<ValType const*>(valType.Get());
        // A missing value type counts as -1, and a type other than 0 or 1 leaves the handle's
        // binding as it was.
        int const type = vt != nullptr ? vt->Type() : -1;
        if (type == 0) h->m_val.SetValSL(SSlave<Tag>(static_cast<Tag&>(TagM(e_Weight))));
        if (type == 1) h->m_val.SetValSL(SSlave<Tag>(static_cast<Tag&>(TagM(e_Radius))));
    }
    // This precedes the upward copy below, so the tool wins when both radii changed: with 5 in the
    // tool and a dirty 3 in the point, both end at 5.
    if (tool->RadiusTag().IsDirty())
        if (DblCell* c = NetPntDblCell(TagM(e_Radius).GetM())) c->ValM() = tool->RadiusVal();
    if (IsDirty()) {
        if (TagM(e_Pos).IsDirty()) {
            TagM(e_Pos).Refresh();
            if (h != nullptr) CalcPosWorld(h->m_pos);
        }
        if (TagM(e_Radius).IsDirty()) {
            TagM(e_Radius).Refresh();
            tool->RadiusDirtSynap()->ValM() = Radius();
        }
        Vec3DIoCell::Refresh();
    }
}

// A copy between tools takes two messages. A point without a tool first receives the world
// position from the connected source, then serves as the source for a point of the target tool,
// which converts it into its own plane. For example, plane position (1, 2, 0) with unrotated axes
// and origin (10, 0, 0) travels as (11, 2, 0). If both points have a work plane, the first branch
// is taken and "Pos" stays unchanged.
SSlave<Cell> NetPnt::Processing(Cell const& message) {
    if (!message.IsInherited(NetPnt::c_skey)) return SSlave<Cell>();
    NetPnt const& src = static_cast<NetPnt const&>(message);
    NetTool const* const srcTool = src.m_ownerTool.GetObj();
    NetTool const* const ownTool = m_ownerTool.GetObj();
    if (srcTool != nullptr && srcTool->IsWorkUcs()) {
        src.CalcPosWorld(m_point);
    } else if (ownTool != nullptr && ownTool->IsWorkUcs()) {
        Vec3<double> cs;
        CalcPosCs(cs, src.m_point);
        PosDirt() = cs;
    }
    return SSlave<Cell>();
}

bool NetPnt::IsValDirty(int valType) const {
    if (valType == 0) return TagC(e_Weight).IsDirty();
    if (valType == 1) return TagC(e_Radius).IsDirty();
    return false;
}

double NetPnt::GetVal(int valType) const {
    if (valType == 0) return Weight();
    if (valType == 1) return Radius();
    return 0.0;
}

// ---- ContNetPnt --------------------------------------------------------------------------------

ContNetPnt::~ContNetPnt() = default;

void ContNetPnt::Adopt(int i) {
    if (NetPnt* p = m_pnts[i]) p->ConnectParent(*ThisSL());
}

int ContNetPnt::InsertDirt(NetPnt* p, int i, int growth) {
    // Growth can move the array, so the returned pointer is stored back. Adopt reads slot i and so
    // has to follow the insertion; p must not be null.
    m_pnts.m_items =
        InsertItemToCont(m_pnts.m_items, m_pnts.m_count, m_pnts.m_capacity, p, i, growth);
    Adopt(i);
    p->Dirty();
    Dirty();
    return i;
}

void ContNetPnt::DeleteLastDirt() {
    m_pnts.DeleteLast();
    Dirty();
}

void ContNetPnt::DeleteDirt(int i) {
    DeleteItemInCont(m_pnts.m_items, m_pnts.m_count, i);
    Dirty();
}

void ContNetPnt::Copy(Cell const& other) {
    // Copying onto itself has to stop here, since the reset below would empty the source before it
    // is cloned.
    if (&other == this || other.CellSKey() != CellSKey()) return;
    HCell::Copy(other);
    ContNetPnt const& o = static_cast<ContNetPnt const&>(other);
    m_pnts.Reset();
    m_pnts.ReAllocMem(o.m_pnts.Length());
    for (int j = 0; j < o.m_pnts.Length(); ++j) {
        NetPnt* copy = nullptr;
        if (NetPnt const* src = o.m_pnts[j]) {
            copy = new NetPnt();
            // The base copy is named explicitly: owner and handle are members of NetPnt itself, so
            // the clone keeps its empty ones.
            copy->Vec3DIoCell::Copy(*src);
        }
        // An empty source slot is appended as null, which keeps the indexes of both chains equal.
        m_pnts.m_items = MoveItemToCont(m_pnts.m_items, m_pnts.m_count, m_pnts.m_capacity, copy, 1);
        Adopt(j);
    }
    DirtyRecur();
}

// Two empty slots at the same index are equal, an empty and a filled one are not. The order of the
// points counts.
bool ContNetPnt::IsEqual(Cell const& other) const {
    if (!HCell::IsEqual(other)) return false;
    ContNetPnt const& o = static_cast<ContNetPnt const&>(other);
    if (o.m_pnts.Length() != m_pnts.Length()) return false;
    for (int j = 0; j < m_pnts.Length(); ++j) {
        NetPnt const* a = m_pnts[j];
        NetPnt const* b = o.m_pnts[j];
        if (a == nullptr || b == nullptr) {
            if (a != b) return false;
        } else if (!a->IsEqual(*b)) {
            return false;
        }
    }
    return true;
}

void ContNetPnt::DirtyRecur() {
    HCell::DirtyRecur();
    for (int j = 0; j < m_pnts.Length(); ++j)
        if (NetPnt* p = m_pnts[j]) p->DirtyRecur();
}

void ContNetPnt::Refresh() {
    // The points are visited even when the container is clean, because a missing handle or a
    // change of the tool's radius or value type does not show in the container's own dirty state.
    HCell::Refresh();
    for (int j = 0; j < m_pnts.Length(); ++j)
        if (NetPnt* p = m_pnts[j]) p->Refresh();
}

bool ContNetPnt::Import(MemBlockR& in, double version) {
    bool const ok = m_pnts.Import(in, version);
    // Adopting and dirtying also take place after a failed read, since the previous points are not
    // kept then either.
    for (int j = 0; j < m_pnts.Length(); ++j) Adopt(j);
    Dirty();
    return ok;
}

bool ContNetPnt::Export(MemBlockW& out) const {
    return m_pnts.Export(out);
}
