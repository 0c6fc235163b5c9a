/*
 * Runs a chain drawing tool: it holds the chain's settings as tags, answers questions about its
 * points and handles, and keeps both in step. Settings owned by a panel are bound as external
 * tags, and line type and smooth ends fall back to the line options while unbound. Refresh is the
 * centre: it connects and refreshes the points, applies a typed length or angle, writes the
 * measured values back and then updates the helper handles before the base tool has its turn.
 * Points live in the "Points" container, so code that changes them directly must mark that tag
 * dirty for the next refresh to notice.
 */
#include "tool/construct/NetTool.h"

#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/HVal.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"
#include "scene/UcsBut.h"

#include <cstring>

namespace {

// Entry i - e_Mode names tag i, so the order must follow the enum from e_Mode on. A missing name
// would leave a null pointer at the end, which StatTagFind would hand to strcmp.
char const* const c_nettool_tag_names[NetTool::e_TagCount - NetTool::e_Mode] = {
    "Mode",    "LineType", "SmoothEnds", "Side",   "Width",       "Locked", "Start",   "End",
    "Tangent", "Dist",     "Angle",      "Points", "ToolValType", "Radius", "Platform"};

// The line options of the options tree; null without a tree.
LineObjOpt const* NetToolLineOpt() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<LineObjOpt>(Opt::e_Line) : nullptr;
}

// The result 0 covers a missing options tree as well as line options with too few tags to reach
// this one.
int NetToolLineOptInt(int tag) {
    LineObjOpt const* const o = NetToolLineOpt();
    if (o == nullptr || tag >= o->TagCount()) return 0;
    return o->TagC(tag).Int();
}

} // namespace

void RegisterNetToolCells() {
    RegisterCellClass<NetPnt>();
    RegisterCellClass<ContNetPnt>();
    RegisterCellClass<NetTool_Close>();
    RegisterCellClass<NetTool_DeleteLast>();
    RegisterCellClass<NetTool>();
}

// ---- Construction and tags ---------------------------------------------------------------------

NetTool::NetTool() {
    AllocTags();
}

// The body runs while the tool's base and its tags still exist, so these objects are released
// before anything they may refer to in the tool.
NetTool::~NetTool() {
    m_newPnt.ResetObj();
    m_previewCur.ResetObj();
    m_pickKnot.ResetObj();
    m_widthHnd.ResetObj();
    m_tangentHnds.Reset();
}

// The base fills the tags below e_Mode, then each test passes only when the count has reached its
// own index. A tool that already has everything up to "Dist" gets "Angle" to "Platform" and
// nothing else. New tags belong in enum order, with a matching entry in the name table.
void NetTool::AllocTags() {
    if (TagCount() < e_Mode) CsTool::AllocTags();
    // Only the chain tags that are missing are made: a part-filled tool gets no doubles.
    if (TagCount() == e_Mode) AddTag("Mode", new IntCell(e_ModeFree));
    // External tags get no cell here. SetLineType and its neighbours bind them later, so readers
    // have to test IsData first.
    if (TagCount() == e_LineType) AddExTag("LineType");
    if (TagCount() == e_SmoothEnds) AddExTag("SmoothEnds");
    if (TagCount() == e_Side) AddExTag("Side");
    if (TagCount() == e_Width) AddExTag("Width");
    if (TagCount() == e_Locked) AddTag("Locked", new IntCell(0));
    if (TagCount() == e_Start) AddTag("Start", new IntCell(1));
    if (TagCount() == e_End) AddTag("End", new IntCell(1));
    if (TagCount() == e_Tangent) AddTag("Tangent", new IntCell(0));
    if (TagCount() == e_Dist) AddTag("Dist", new DistCell(0.0));
    if (TagCount() == e_Angle) AddTag("Angle", new DblCell(0.0));
    if (TagCount() == e_Points) AddTag("Points", new ContNetPnt());
    if (TagCount() == e_ToolValType) AddTag("ToolValType", new ValType());
    if (TagCount() == e_Radius) AddTag("Radius", new DblCell(0.0));
    if (TagCount() == e_Platform) AddExTag("Platform");
}

// The measures of the last segment are taken before "Angle" and "Dist" are overwritten and before
// the mode changes.
void NetTool::DefaultTags() {
    if (DblCell* c = static_cast<DblCell*>(TagM(e_Radius).GetDirt())) c->ValM() = 0.0;
    if (Cell* c = TagM(e_ToolValType).GetDirt()) static_cast<ValType*>(c)->DefaultTags();
    // The container keeps its points: its own defaults are none.
    TagM(e_Points).Dirty();
    // The typed length and angle act on the last segment at the next refresh: on a chain that
    // has them, their defaults are the chain's own measures, so that restoring the defaults
    // does not fold the last segment away.
    int const n = PntCount();
    // An angle needs two segments and so three points, a length needs two points. A phased chain
    // of two points thus gets its own length and an angle of 0.
    double const angle = IsPhased() && n >= 3 ? AngleLast() : 0.0;
    double const dist = IsPhased() && n >= 2 ? DistanceLast() : 0.0;
    if (DblCell* c = static_cast<DblCell*>(TagM(e_Angle).GetDirt())) c->ValM() = angle;
    if (DblCell* c = static_cast<DblCell*>(TagM(e_Dist).GetDirt())) c->ValM() = dist;
    SetIntDirt(e_Tangent, 0);
    SetIntDirt(e_End, 1);
    SetIntDirt(e_Start, 1);
    SetIntDirt(e_Locked, 0);
    // This also undoes a mode chosen through IniMode.
    SetIntDirt(e_Mode, e_ModeFree);
    CsTool::DefaultTags();
}

// The chain's own names are searched before those of the base, so an own name wins if both have
// it. A null name gives -1.
int NetTool::StatTagFind(char const* name) {
    if (name == nullptr) return -1;
    for (int i = e_TagCount - 1; i >= e_Mode; --i)
        if (std::strcmp(name, c_nettool_tag_names[i - e_Mode]) == 0) return i;
    return CsTool::StatTagFind(name);
}

// An external tag that is not bound reads as 0.
int NetTool::IntTag(int i) const {
    return TagC(i).IsData() ? TagC(i).Int() : 0;
}

// The write is dropped when the tag offers no integer to write to.
void NetTool::SetIntDirt(int i, int v) {
    if (int* const p = TagM(i).IntDirt()) *p = v;
}

// ---- Configuration -----------------------------------------------------------------------------

void NetTool::IniMode(int mode) {
    // Choosing a mode discards the existing points, because the Reset at the end empties the
    // chain; call this before adding any.
    SetIntDirt(e_Mode, mode);
    m_butLock = AddBToolButton(0, -1, e_ButSize25, e_ButToggle, 0, "LCK", TagM(e_Locked));
    Reset();
}

void NetTool::IniTangent() {
    m_butTan = AddBToolButton(2, 2, e_ButSize25, e_ButToggle, 0, "TAN", TagM(e_Tangent));
}

void NetTool::IniStartEnd() {
    m_butStart = AddBToolButton(1, 1, e_ButSize25, e_ButToggle, 0, "start", TagM(e_Start));
    m_butEnd = AddBToolButton(1, 2, e_ButSize25, e_ButToggle, 0, "end", TagM(e_End));
}

void NetTool::IniLeftCentRight(BTag& side) {
    // The three buttons share one tag and each stands for its own value, which makes them a single
    // choice. The tag is not bound to "Side" here; SetSide does that.
    AddBToolButton(1, 1, e_ButSize25, e_ButValue, e_SideLeft, "left", side);
    AddBToolButton(1, 2, e_ButSize25, e_ButValue, e_SideCentre, "cent", side);
    AddBToolButton(1, 3, e_ButSize25, e_ButValue, e_SideRight, "right", side);
}

void NetTool::SetLineType(Tag& tag) {
    // Once bound, this tag takes precedence over the line options in LineTypeVal.
    BindExTag(e_LineType, tag);
}
void NetTool::SetSmoothEnds(Tag& tag) {
    BindExTag(e_SmoothEnds, tag);
}
void NetTool::SetSide(Tag& tag) {
    BindExTag(e_Side, tag);
}
void NetTool::SetWidth(Tag& tag) {
    BindExTag(e_Width, tag);
}
void NetTool::SetPlatform(Tag& tag) {
    BindExTag(e_Platform, tag);
}

// ---- Queries -----------------------------------------------------------------------------------

int NetTool::Mode() const {
    return IntTag(e_Mode);
}

bool NetTool::IsUcsInUse() {
    // Without an options tree or snap options no user work plane counts as in use.
    SnapOpt const* const so =
        g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
    return so != nullptr && so->IsUcs();
}

bool NetTool::IsOnObject() const {
    return Mode() == e_ModeFree && Ucs::Mode() == Ucs::e_ModeOff;
}

CSys<double> const& NetTool::WorkCSys() const {
    // The result is a reference, so the fallback has to outlive the call; one constant default
    // system serves all tools without a work plane.
    static CSys<double> const unset;
    Ucs const* const u = WorkUcsC();
    return u != nullptr ? u->m_cs : unset;
}

ContNetPnt& NetTool::PointsM() {
    // Relies on AllocTags having put a ContNetPnt into the tag; neither the cell's presence nor
    // its type is tested.
    return *static_cast<ContNetPnt*>(TagM(e_Points).GetM());
}

ContNetPnt const& NetTool::PointsC() const {
    return *static_cast<ContNetPnt const*>(TagC(e_Points).Get());
}

int NetTool::PntCount() const {
    return PointsC().Count();
}

NetPnt* NetTool::PntP(int i) const {
    ContNetPnt const& c = PointsC();
    // An index out of range and an empty slot both give null, so callers can ask for i - 1 or i +
    // 1 at the chain ends with one test.
    return i >= 0 && i < c.Count() ? c.m_pnts[i] : nullptr;
}

Hnd* NetTool::PntHnd(int i) const {
    NetPnt const* const p = PntP(i);
    return p != nullptr ? p->HndP() : nullptr;
}

Vec3<double> NetTool::HndPos(int i) const {
    // The handle's position has priority over "Pos". An index without a point gives (0, 0, 0), the
    // same as a point at the world origin, so use PntP to tell them apart.
    if (Hnd const* h = PntHnd(i)) return h->m_pos;
    // A point whose handle is not made yet stands where its plane position says.
    Vec3<double> w(0, 0, 0);
    if (NetPnt const* p = PntP(i)) WorkCSys().CalcPntCsToWorld(w, p->Pos());
    return w;
}

Tag& NetTool::ToolValTypeTag() {
    return static_cast<Tag&>(TagM(e_ToolValType));
}

Tag& NetTool::RadiusTag() {
    return static_cast<Tag&>(TagM(e_Radius));
}

double NetTool::RadiusVal() const {
    return static_cast<DblCell const*>(TagC(e_Radius).Get())->Val();
}

int NetTool::LineTypeVal() const {
    // The bound tag decides if it has data, then the line options, and 0 if there are none.
    if (TagC(e_LineType).IsData()) return TagC(e_LineType).Int();
    return NetToolLineOptInt(LineObjOpt::e_LineType);
}

bool NetTool::SmoothEndsVal() const {
    if (TagC(e_SmoothEnds).IsData()) return TagC(e_SmoothEnds).Int() != 0;
    return NetToolLineOptInt(LineObjOpt::e_SmoothEnds) != 0;
}

bool NetTool::IsLocked() const {
    return IntTag(e_Locked) != 0;
}

bool NetTool::IsTangentAvail() const {
    // All four tangent handles must exist and be enabled; a single missing or disabled one makes
    // the whole set unavailable.
    if (m_tangentHnds.Length() != 4) return false;
    for (int t = 0; t < 4; ++t)
        if (m_tangentHnds[t] == nullptr || !m_tangentHnds[t]->IsEnabled()) return false;
    return true;
}

bool NetTool::IsPivotHnd() const {
    // The first point's handle is the pivot, so there is none while the chain is empty or that
    // handle is not made yet.
    return PntHnd(0) != nullptr;
}

Hnd* NetTool::PivotHnd() const {
    return PntHnd(0);
}

// ---- Dirtying writes ---------------------------------------------------------------------------

IntCell* NetTool::StartDirtSynap() {
    // The casts in this group match the cell types created in AllocTags; changing a type there
    // means changing it here too.
    return static_cast<IntCell*>(TagDirtSynap(e_Start));
}
IntCell* NetTool::EndDirtSynap() {
    return static_cast<IntCell*>(TagDirtSynap(e_End));
}
DistCell* NetTool::DistDirtSynap() {
    return static_cast<DistCell*>(TagDirtSynap(e_Dist));
}
DblCell* NetTool::AngleDirtSynap() {
    return static_cast<DblCell*>(TagDirtSynap(e_Angle));
}
ContNetPnt* NetTool::PointsDirtSynap() {
    return static_cast<ContNetPnt*>(TagDirtSynap(e_Points));
}
DblCell* NetTool::RadiusDirtSynap() {
    return static_cast<DblCell*>(TagDirtSynap(e_Radius));
}

// ---- Messages ----------------------------------------------------------------------------------

SSlave<Cell> NetTool::Processing(Cell const& message) {
    // Messages are matched by exact class key, others are ignored, and the answer is empty in
    // every case.
    if (message.CellSKey() == NetTool_DeleteLast::c_skey)
        DeletePnt();
    else if (message.CellSKey() == NetTool_Close::c_skey)
        Close();
    return SSlave<Cell>();
}

// ---- Refresh and reset -------------------------------------------------------------------------

void NetTool::ConnectPnts() {
    // Filled slots are connected again on each call, including points that already had an owner,
    // so a point that came from elsewhere ends up with this tool.
    ContNetPnt& c = PointsM();
    for (int i = 0; i < c.Count(); ++i)
        if (NetPnt* p = c.m_pnts[i]) p->m_ownerTool = SSlave<NetTool>(*this);
}

void NetTool::Refresh() {
    // The chain work is skipped for a clean tool or one that is not phased, while the base refresh
    // below runs regardless.
    if (IsDirty() && IsPhased()) {
        ValType* const vt = static_cast<ValType*>(TagM(e_ToolValType).GetM());
        // A curve through control points edits the weights; no other line type has point values.
        if (!m_ownerValType) {
            // With m_ownerValType set, the value type is left to whoever set it and neither branch
            // runs.
            if (LineTypeVal() == e_LineCurve)
                vt->Set(ValType::e_KindWeight, ValType::e_AdjShift, 1);
            else
                vt->Set(-1, -1, -1);
        }
        if (TagM(e_ToolValType).IsDirty() || TagM(e_Points).IsDirty()) {
            // The order matters twice. A point without an owner returns from its refresh at once,
            // so connecting comes first; and the points look at the dirty state of the value type
            // to rebind their handles, so that tag is refreshed after them.
            ConnectPnts();
            TagM(e_Points).Refresh();
            TagM(e_ToolValType).Refresh();
        }
        // The typed length and angle are used here before the measured ones replace them below;
        // the other way round, typing a value would have no effect.
        RefreshDistAngle();
        RefreshLockHndsContr();
        // The count is taken after the steps above. Two points update just the length, three or
        // more update the angle as well.
        int const n = PntCount();
        if (IsPhased() && n >= 2) DistDirtSynap()->ValM() = DistanceLast();
        if (IsPhased() && n >= 3) AngleDirtSynap()->ValM() = AngleLast();
        RefreshOrigin(Mode() == e_ModeWorkPlane || IsUcsInUse());
        RefreshWidthHnd();
        RefreshTangentHnds();
        RefreshAddCur();
    }
    // Read before the base refresh, so the decision below rests on the phase the tool had going
    // into it.
    bool const phased = IsPhased();
    CsTool::Refresh();
    // The base makes the origin handle, enabled, in its own refresh: a free chain without a
    // user work plane must not offer it from its first refresh on.
    if (phased) RefreshOrigin(Mode() == e_ModeWorkPlane || IsUcsInUse());
}

// Covers the helper objects only; the handles of the chain points are deleted together with their
// points.
void NetTool::ResetHandles() {
    m_tangentHnds.Reset();
    m_widthHnd.ResetObj();
    // Deleted handles leave entries that read null in the tool's list, so this has to follow the
    // deletions above.
    ResetEmptyHnds();
    m_pickKnot.ResetObj();
    m_previewCur.ResetObj();
    m_newPnt.ResetObj();
}

void NetTool::Reset() {
    // The points go first, so that their handles are already gone when ResetHandles deals with
    // empty entries. Emptying the inner container marks nothing, hence both the tag and its cell
    // are marked dirty by hand.
    PointsM().m_pnts.Reset();
    TagM(e_Points).Dirty();
    PointsM().Dirty();
    ResetHandles();
    CsTool::Reset();
}

void NetTool::WorkUcsOriginModif(Vec2<double> const& d) {
    ContNetPnt& c = PointsM();
    for (int i = 0; i < c.Count(); ++i) {
        NetPnt* const p = c.m_pnts[i];
        if (p == nullptr) continue;
        p->Dirty();
        // The shift is the opposite of the origin's own movement: if the origin moves by (3, 1), a
        // stored (5, 4) becomes (2, 3). The z value stays, as the move lies in the plane, and
        // "Pos" is not touched here.
        p->m_point.x -= d.x;
        p->m_point.y -= d.y;
    }
    CsTool::WorkUcsOriginModif(d);
}
