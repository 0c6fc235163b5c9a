/*
 * Turns mouse events into a tool frame on a work plane and keeps handles and buttons in step with
 * it. The lasting state is the ray in "ToolRayCs", in work-plane coordinates; m_toolCSys is its
 * world-space form, rebuilt by RefreshToolCsys when the ray is dirty. A first click places the
 * plane and then the tool origin, and later clicks and moves act on the active handle m_hnd.
 * Changes to the frame go through DirtyToolCsys, which passes them on to the area module and the
 * depth links. Refresh brings plane, frame, box and handles up to date in that order.
 */
#include "tool/construct/CsTool.h"

#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "library/BShapeLibrary.h"
#include "library/OldLibFile.h"
#include "library/Shape3D.h"
#include "mesh/polys/BEvent.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/Scene.h"
#include "scene/Viewport.h"
#include "snap/CSnap.h"
#include "tool/DepthHnd.h"
#include "tool/OriginHnd.h"
#include "tool/construct/CsArea.h"
#include "tool/construct/CsCloned.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The tag names in index order; the static lookup and the tag creation read the same table.
constexpr char const* c_cs_tool_tag_names[CsTool::e_TagCount] = {
    "Fix",       "Phase",    "Def",  "WorkUcs", "ToolRayCs", "ToolRayBuff", "DepthType", "Depth",
    "DepthButt", "OrientHV", "Area", "Clone",   "Step",      "StepDist",    "StepOffset"};

// The snap option set of the options tree; null without one.
SnapOpt const* CsToolSnapOpt() {
    Opt const* opt = g_opt.m_obj;
    // The count is tested first because an options tree with fewer tags has nothing at this index.
    if (opt == nullptr || opt->TagCount() <= Opt::e_SnapData) return nullptr;
    return opt->TagAs<SnapOpt>(Opt::e_SnapData);
}

// The default frame of a tool ray: at the plane's origin along its X axis.
BRay<double> CsToolDefaultRay() {
    // ReconstructUcs compares direction.x with exactly 1.0 to recognise an unturned tool, so this
    // default has to keep that exact value.
    return BRay<double>(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0));
}

// Sets an integer-valued tag through the dirtying access.
void CsToolSetIntDirt(BTag& tag, int v) {
    if (int* p = tag.IntDirt()) *p = v;
}

// The module-wide buffers of the two position conversions.
double s_csToolConvUcsToLw[3] = {0.0, 0.0, 0.0};
// Kept apart from the other buffer, so a result of one conversion survives a call of the opposite
// one.
double s_csToolConvLwToUcs[3] = {0.0, 0.0, 0.0};

} // namespace

// ---- Construction and tags ---------------------------------------------------------------------

CsTool::CsTool() {
    // A virtual call in a constructor does not reach a subclass, so only the base's tags exist
    // after this; a subclass adds its own in its constructor. Reset comes second because it writes
    // "Phase" and looks up the clone module.
    CsTool::AllocTags();
    CsTool::Reset();
}

CsTool::~CsTool() {
    // The handles go before the base's handle list, which only holds references to them.
    m_depthHnd.ResetObj();
    m_originHnd.ResetObj();
    m_toolCSys.ResetObj();
}

void CsTool::AllocTags() {
    // Each test passes only when the tag count equals that tag's index, so tags are appended in
    // e_Tag order and a partly filled tool continues where it stopped. With 3 tags present,
    // "Phase" and "Def" are skipped and "WorkUcs" is added next. A new tag needs the same position
    // here, in e_Tag and in the name table, or the tests after it no longer match.
    if (TagCount() == 0) BTool::AllocTags();
    if (TagCount() == e_Phase) AddTag("Phase", new IntCell(0));
    if (TagCount() == e_Def) AddTag("Def", new IntCell(0));
    if (TagCount() == e_WorkUcs) AddTag("WorkUcs", new Ucs());
    if (TagCount() == e_ToolRayCs) AddTag("ToolRayCs", new RayDCell(CsToolDefaultRay()));
    if (TagCount() == e_ToolRayBuff) AddTag("ToolRayBuff", new Cell());
    if (TagCount() == e_DepthType) AddTag("DepthType", new ec_2D3D(-1));
    if (TagCount() == e_Depth) AddTag("Depth", new DistCell(0.0));
    if (TagCount() == e_DepthButt) AddTag("DepthButt", new BoolCell(true));
    if (TagCount() == e_OrientHV) AddTag("OrientHV", new ec_HV(-1));
    if (TagCount() == e_Area) AddTag("Area", new CsArea());
    if (TagCount() == e_Clone) AddTag("Clone", new CsCloned());
    if (TagCount() == e_Step) AddExTag("Step");
    if (TagCount() == e_StepDist) AddExTag("StepDist");
    if (TagCount() == e_StepOffset) AddExTag("StepOffset");
}

void CsTool::DefaultTags() {
    if (CsCloned* c = CloneM()) c->DefaultTags();
    if (CsArea* a = AreaM()) a->DefaultTags();
    CsToolSetIntDirt(TagM(e_OrientHV), -1);
    // The casts here are unchecked and rely on AllocTags having put a BoolCell, a DistCell and a
    // RayDCell at these indices.
    static_cast<BoolCell*>(TagM(e_DepthButt).GetDirt())->ValM() = true;
    static_cast<DistCell*>(TagM(e_Depth).GetDirt())->ValM() = 0.0;
    CsToolSetIntDirt(TagM(e_DepthType), -1);
    // "ToolRayBuff" is a bare cell: nothing to restore.
    static_cast<RayDCell*>(TagM(e_ToolRayCs).GetDirt())->ValM() = CsToolDefaultRay();
    if (Ucs* w = WorkUcsM()) w->DefaultTags();
    CsToolSetIntDirt(TagM(e_Def), 0);
    CsToolSetIntDirt(TagM(e_Phase), 0);
    BTool::DefaultTags();
}

int CsTool::StatTagFind(char const* name) {
    if (name == nullptr) return -1;
    for (int i = e_TagCount - 1; i >= 0; --i)
        if (std::strcmp(c_cs_tool_tag_names[i], name) == 0) return i;
    return -1;
}

// ---- Accessors ---------------------------------------------------------------------------------

double CsTool::Depth() const {
    return static_cast<DistCell const*>(TagC(e_Depth).Get())->Val();
}

BRay<double> const& CsTool::ToolRayC() const {
    return static_cast<RayDCell const*>(TagC(e_ToolRayCs).Get())->Val();
}

BRay<double>& CsTool::ToolRayM() {
    return static_cast<RayDCell*>(TagM(e_ToolRayCs).GetM())->ValM();
}

BRay<double>& CsTool::ToolRayDirtM() {
    return static_cast<RayDCell*>(TagM(e_ToolRayCs).GetDirt())->ValM();
}

bool CsTool::IsWorkUcs() const {
    Ucs const* w = WorkUcsC();
    return w != nullptr && w->m_pAxis != Ucs::c_axisNone;
}

CsArea* CsTool::AreaM() {
    // The count test allows a call before the tag exists. The key must be exactly that of CsArea,
    // so an empty tag or another kind of value gives null.
    Cell* v = TagCount() > e_Area ? TagM(e_Area).GetM() : nullptr;
    return v != nullptr && v->CellSKey() == CsArea::c_skey ? static_cast<CsArea*>(v) : nullptr;
}

CsArea const* CsTool::AreaC() const {
    return const_cast<CsTool*>(this)->AreaM();
}

CsCloned* CsTool::CloneM() {
    Cell* v = TagCount() > e_Clone ? TagM(e_Clone).GetM() : nullptr;
    return v != nullptr && v->CellSKey() == CsCloned::c_skey ? static_cast<CsCloned*>(v) : nullptr;
}

CsCloned const* CsTool::CloneC() const {
    return const_cast<CsTool*>(this)->CloneM();
}

Tag* CsTool::ExTagTarget(BTag const& ex) {
    return ex.IsExTag() ? static_cast<ExTag const&>(ex).m_target.GetObj() : nullptr;
}

Tag* CsTool::ExTagTarget(int index) const {
    if (index < 0 || index >= TagCount()) return nullptr;
    return ExTagTarget(TagC(index));
}

void CsTool::BindExTag(BTag& ex, Tag& target) {
    if (!ex.IsExTag()) return;
    auto& e = static_cast<ExTag&>(ex);
    // An earlier binding is released before the new one is set, so the external tag refers to one
    // target at a time.
    if (e.m_target.GetObj() != nullptr) e.ReleaseTag();
    e.SetTag(target);
}

namespace {

// Whether a step length rounds anything.
bool CsToolIsStep(double step) {
    return std::isfinite(step) && step > 0.0;
}

// The whole number of steps nearest to len / step, halves away from zero.
double CsToolSteps(double len, double step) {
    double const h = step / 2.0;
    // Adding half a step before the floor, or subtracting it before the ceil, sends halves away
    // from zero. With step 2, a length of 7 gives floor(8 / 2) = 4 steps, and -7 gives ceil(-8 /
    // 2) = -4.
    double k = len > 0.0 ? std::floor((len + h) / step) : std::ceil((len - h) / step);
    double const q = k * step;
    // Corrects the count by one when rounding in the division left the result more than half a
    // step from len. An exact half stays as it is: for 7 and step 2, len - q is -1, which is not
    // below -h.
    if (len - q > h) k += 1.0;
    if (len - q < -h) k -= 1.0;
    return k;
}

} // namespace

double CsTool::StepRound(double len, double step) {
    if (!CsToolIsStep(step) || !std::isfinite(len)) return len;
    return CsToolSteps(len, step) * step;
}

int CsTool::StepCount(double len, double step) {
    if (!CsToolIsStep(step) || !std::isfinite(len)) return 0;
    double const k = CsToolSteps(len, step);
    // Converting a double outside the int range is undefined, so the count is clamped first. A
    // length of 1e12 with step 1 gives INT_MAX.
    return static_cast<int>(std::clamp(k, double(INT_MIN), double(INT_MAX)));
}

CsTool* CsTool::ModuleOwner(Cell const& module) {
    // Goes up two levels, from the module to its tag and from the tag to that tag's owner. The
    // dynamic_cast gives null both for a missing owner and for one that is not a CsTool.
    Cell const* tag = module.Parent();
    Cell const* owner = tag != nullptr ? tag->Parent() : nullptr;
    return dynamic_cast<CsTool*>(const_cast<Cell*>(owner));
}

int CsTool::StepOn() const {
    Tag const* t = ExTagTarget(e_Step);
    return t != nullptr ? t->Int() : 0;
}

double CsTool::StepDist() const {
    Tag const* t = ExTagTarget(e_StepDist);
    Cell const* v = t != nullptr ? t->Get() : nullptr;
    // The bound tag can hold another kind of value, so its type is checked before the cast. The
    // 0.0 given instead makes StepRound return lengths unchanged.
    if (v == nullptr || !v->IsInherited(DblCell::c_skey)) return 0.0;
    return static_cast<DblCell const*>(v)->Val();
}

double CsTool::StepOffset() const {
    Tag const* t = ExTagTarget(e_StepOffset);
    Cell const* v = t != nullptr ? t->Get() : nullptr;
    if (v == nullptr || !v->IsInherited(DblCell::c_skey)) return 0.0;
    return static_cast<DblCell const*>(v)->Val();
}

Tag* CsTool::DepthTag() {
    BTag& t = TagM(e_Depth);
    return t.IsTag() ? static_cast<Tag*>(&t) : nullptr;
}

void CsTool::KeepEvent(BEvent& event) {
    m_lastEvent = SSlave<BEvent>(event);
}

// ---- Tool frame --------------------------------------------------------------------------------

bool CsTool::RefreshToolCsys() {
    if (!IsWorkUcs()) return false;
    BTag& rayTag = TagM(e_ToolRayCs);
    // A frame that exists is reused as long as the ray's tag is clean. Code that changes the ray
    // without marking the tag therefore does not change the world frame.
    if (m_toolCSys.m_obj != nullptr && !rayTag.IsDirty()) return true;
    if (m_toolCSys.m_obj == nullptr) m_toolCSys.m_obj = new CSys<double>();
    rayTag.Refresh();
    BRay<double>& ray = ToolRayM();
    // A direction too short to give an axis is replaced in the tag itself, through the plain
    // access, so the correction does not mark the ray dirty again.
    if (ray.direction.Length() < c_zero_len) ray.direction = Vec3<double>(1, 0, 0);
    CSys<double> const& w = WorkUcsC()->m_cs;
    CSys<double>& t = *m_toolCSys.m_obj;
    w.CalcPntCsToWorld(t.origin, ray.origin);
    w.CalcVectorCsToWorld(t.i, ray.direction);
    t.k = w.k;
    // j = i x k: with the tool X along the plane's X this is the plane's own j (the frames of
    // this system are left-handed: the ground frame i = +X, k = +Y gives j = +Z).
    t.j = t.i.Cross(t.k);
    return true;
}

bool CsTool::CalcToolRCSys(CSys<double>& out) {
    if (RefreshToolCsys()) {
        out = *m_toolCSys.m_obj;
        return true;
    }
    out = Ucs::GroundCSys();
    return false;
}

void CsTool::ToolCSysOriginModif(Vec3<double> const& p) {
    if (!RefreshToolCsys()) return;
    // The frame holds p itself only until the next rebuild, which takes the origin from the ray.
    // Since the ray's z is set to 0, a point 5 above the plane at (2, 3) is stored as (2, 3, 0)
    // and comes back lying in the plane.
    m_toolCSys.m_obj->origin = p;
    BRay<double>& ray = ToolRayDirtM();
    WorkUcsC()->m_cs.CalcPntWorldToCs(ray.origin, p);
    ray.origin.z = 0.0;
    DirtyToolCsys();
}

void CsTool::ToolCSysINormModif(Vec3<double> const& d) {
    if (!RefreshToolCsys()) return;
    m_toolCSys.m_obj->i = d;
    BRay<double>& ray = ToolRayDirtM();
    WorkUcsC()->m_cs.CalcVectorWorldToCs(ray.direction, d);
    ray.direction.z = 0.0;
    // A direction along the normal has no trace in the plane: the refresh falls back to X.
    if (ray.direction.Length() >= c_zero_len) ray.direction = ray.direction.Unit();
    DirtyToolCsys();
}

void CsTool::ToolCSysOriginIPntModif(Vec3<double> const& p, Vec3<double> const& q) {
    if (!RefreshToolCsys()) return;
    CSys<double> const& w = WorkUcsC()->m_cs;
    BRay<double>& ray = ToolRayDirtM();
    w.CalcPntWorldToCs(ray.origin, p);
    w.CalcVectorWorldToCs(ray.direction, q - p);
    ray.direction.z = 0.0;
    if (ray.direction.Length() >= c_zero_len) ray.direction = ray.direction.Unit();
    DirtyToolCsys();
}

void CsTool::DirtyToolCsys() {
    TagM(e_ToolRayCs).Dirty();
    if (CsArea* a = AreaM()) a->Dirty();
    // With depth off (-1) the tags linked to "Depth" are left alone.
    if (DepthType() != -1) DepthDirtSynap();
}

Cell* CsTool::TagDirtSynap(int index) {
    if (index < 0 || index >= TagCount()) return nullptr;
    BTag& tag = TagM(index);
    Synapser& links = tag.LinksM();
    links.DropDead();
    links.DirtyLinks();
    return tag.GetM();
}

DistCell* CsTool::DepthDirtSynap() {
    Cell* v = TagDirtSynap(e_Depth);
    return v != nullptr && v->IsInherited(DistCell::c_skey) ? static_cast<DistCell*>(v) : nullptr;
}

void CsTool::WorkUcsOriginModif(Vec2<double> const& move) {
    BRay<double>& ray = ToolRayM();
    // The ray is relative to the plane's origin, so it moves the opposite way. If the plane moves
    // by (3, 0), a tool at x = 5 is now at x = 2, the same world point. The world frame stays
    // valid, which is why the tag is not marked.
    ray.origin.x -= move.x;
    ray.origin.y -= move.y;
}

bool CsTool::SyncPlatfRCSys(CSys<double> const& frame, e_SyncNodeCSys mode) {
    Ucs* w = WorkUcsM();
    if (w == nullptr) return false;
    switch (mode) {
    case e_SyncNodeSet:
    case e_SyncNodeReset:
        w->Alloc(frame);
        ReconstructUcs(frame);
        return true;
    case e_SyncNodeKeep:
        // A plane that is already placed keeps its axes at this step; the frame is taken over
        // whole only when there is none. ReconstructUcs still runs and can move its origin.
        if (!IsWorkUcs()) w->Alloc(frame);
        ReconstructUcs(frame);
        return true;
    case e_SyncNodeIfUnset:
        // The one mode that refuses a placed plane, and the one that does not run ReconstructUcs.
        if (IsWorkUcs()) return false;
        w->Alloc(frame);
        return true;
    }
    return false;
}

void CsTool::ReconstructUcs(CSys<double> const& frame) {
    Ucs* w = WorkUcsM();
    if (w == nullptr) return;
    BRay<double> const ray = ToolRayC();
    // A turned tool loses its ray: it goes back to the default and the plane's origin stays.
    // Otherwise the ray is kept and the plane moves. With a ray origin of (2, 3), the plane's
    // origin goes to (-2, -3, 0) in the frame, so plane position (2, 3) falls on the frame's
    // origin when both share their axes.
    if (ray.direction.x != 1.0) {
        ToolRayDirtM() = CsToolDefaultRay();
    } else {
        // The plane's origin goes where the tool origin lands on the frame's origin.
        frame.CalcPntCsToWorld(w->m_cs.origin, Vec3<double>(-ray.origin.x, -ray.origin.y, 0.0));
    }
    int const axis = int(w->m_cs.CalcPAxis(c_zero_len));
    // A result from 0 to 5 names a principal axis, and the plane's axes are then set from it. With
    // another result the plane counts as free and keeps its axes.
    w->m_pAxis = axis >= 0 && axis <= 5 ? axis : Ucs::c_axisFree;
    if (axis >= 0 && axis <= 5) w->m_cs.AllocRCSysInLeft(axis);
    w->Dirty();
    DirtyToolCsys();
}

namespace {

// One position of three doubles through the work plane's frame (none: unchanged) into buf.
double* CsToolConvPos(double* buf, double const* p, Ucs const* w, bool toWorld) {
    if (p == nullptr) return nullptr;
    // The input is copied before buf is written, so p may point into the same buffer, as when a
    // caller converts an earlier result again.
    Vec3<double> const in(p[0], p[1], p[2]);
    Vec3<double> out = in;
    if (w != nullptr) {
        if (toWorld)
            w->m_cs.CalcPntCsToWorld(out, in);
        else
            w->m_cs.CalcPntWorldToCs(out, in);
    }
    buf[0] = out.x;
    buf[1] = out.y;
    buf[2] = out.z;
    return buf;
}

} // namespace

double* CsTool::ConvHndPosUCStoLW(double const* p) const {
    return CsToolConvPos(s_csToolConvUcsToLw, p, WorkUcsC(), true);
}

double* CsTool::ConvHndPosLWtoUCS(double const* p) const {
    return CsToolConvPos(s_csToolConvLwToUcs, p, WorkUcsC(), false);
}

// ---- State and handles -------------------------------------------------------------------------

void CsTool::RefreshOrigin(bool on) {
    Hnd* h = m_originHnd.m_obj;
    if (h != nullptr && h->IsEnabled() != on) h->SetEnabled(on);
}

void CsTool::SetDepthHndActive() {
    if (Hnd* h = m_depthHnd.m_obj)
        m_hnd = SSlave<Hnd>(*h);
    else
        m_depthKept = true;
}

// ---- Buttons and bindings ----------------------------------------------------------------------

void CsTool::BindExTag(int index, Tag& target) {
    if (index >= 0 && index < TagCount()) BindExTag(TagM(index), target);
}

void CsTool::IniFix(Tag& option) {
    BTag& fix = TagM(e_Fix);
    // The link needs a plain Tag; the button is added in either case and works on the tool's own
    // "Fix".
    if (fix.IsTag()) static_cast<Tag&>(fix).ConnectOptRecur(option);
    m_butFix = AddBToolButton(c_but_row, c_but_col_fix, e_ButSize25, e_ButToggle, 0, "FIX", fix);
}

void CsTool::IniDefBut() {
    m_butDef =
        AddBToolButton(c_but_row, c_but_col_def, e_ButSize25, e_ButToggle, 0, "DEF", TagM(e_Def));
}

void CsTool::SetStep(Tag& tag) {
    BindExTag(e_Step, tag);
}

void CsTool::SetStepDist(Tag& tag) {
    BindExTag(e_StepDist, tag);
}

void CsTool::SetStepOffset(Tag& tag) {
    BindExTag(e_StepOffset, tag);
}

void CsTool::SetStepSnap(Tag& step, Tag& dist, Vec2<int> const& pos) {
    SetStep(step);
    SetStepDist(dist);
    // The button is given the bound tag, not the tool's external one, so the binding has to be
    // made first. Without a target no button is added.
    Tag* target = ExTagTarget(e_Step);
    if (target == nullptr) return;
    SSlave<UcsBut> b = AddBToolButton(pos.y, pos.x, e_ButSize25, e_ButToggle, 0, "step", *target);
    if (UcsBut* but = b.GetObj()) but->m_shown = true;
}

Shape3D* CsTool::ShapeMP() {
    BShapeLibrary* lib = m_shapeLib;
    if (lib == nullptr) return nullptr;
    int index = 0;
    OldLibFile* f = lib->ShapeM(index);
    if (f == nullptr || !lib->IsPresetValid(index)) return nullptr;
    return f->IsInherited(Shape3D::c_skey) ? static_cast<Shape3D*>(f) : nullptr;
}

// ---- Refresh -----------------------------------------------------------------------------------

void CsTool::RefreshButBox() {
    Ucs const* w = WorkUcsC();
    VectorArray<Vec2<double>, double> pts;
    for (int k = 0; k < m_hnds.Length(); ++k) {
        SSlave<Hnd> const* ref = m_hnds[k];
        Hnd const* h = ref != nullptr ? ref->GetObj() : nullptr;
        if (h == nullptr || !h->IsCsHnd()) continue;
        Vec2<double> p;
        // The plane is used unchecked, so it has to exist; Refresh calls this only after
        // IsWorkUcs.
        w->m_cs.CalcPntWorldToCs(p, h->m_pos);
        pts.Add(p, 8);
    }
    // Without construction handles the box keeps what it had: a box made valid from no point
    // would anchor the buttons at the limits of the doubles.
    if (pts.Length() > 0) m_butBox.SetPntArray(pts.m_buffer, pts.Length());
}

void CsTool::Refresh() {
    if (IsDirty() && IsPhased()) {
        Ucs* w = WorkUcsM();
        // The plane comes first because the frame is computed from it, and the button box and the
        // new handles below use both.
        if (w != nullptr && TagM(e_WorkUcs).IsDirty()) {
            w->RefreshCorn(*this);
            TagM(e_WorkUcs).Refresh();
        }
        if (TagM(e_ToolRayCs).IsDirty()) RefreshToolCsys();
        if (IsWorkUcs()) RefreshButBox();
        if (m_originHnd.m_obj == nullptr && IsWorkUcs()) {
            auto* h = new OriginHnd(*this);
            h->m_pos = WorkUcsC()->m_cs.origin;
            h->m_priority = 0;
            m_originHnd.m_obj = h;
            AddHnd(*h);
        }
        if (DepthType() != -1) {
            if (TagC(e_DepthButt).Get() != nullptr &&
                static_cast<BoolCell const*>(TagC(e_DepthButt).Get())->Val()) {
                if (m_but2D.GetObj() == nullptr)
                    m_but2D = AddBToolButton(c_but_row, c_but_col_2d, e_ButSize25, e_ButValue, 0,
                                             "2D", TagM(e_DepthType));
                if (m_but3D.GetObj() == nullptr)
                    m_but3D = AddBToolButton(c_but_row, c_but_col_3d, e_ButSize25, e_ButValue, 1,
                                             "3D", TagM(e_DepthType));
            }
            bool made = false;
            // The depth handle starts at the tool origin, so while there is no frame it is left
            // for a later refresh.
            if (m_depthHnd.m_obj == nullptr && m_toolCSys.m_obj != nullptr) {
                auto* h = new DepthHnd(m_toolCSys.m_obj->origin, *this);
                m_depthHnd.m_obj = h;
                AddHnd(*h);
                made = true;
            }
            BTag& dt = TagM(e_DepthType);
            // A new handle needs its enabled state even when "DepthType" is clean, hence the flag.
            // Only type 1, the value given to the "3D" button, enables it; type 0 keeps the handle
            // but disables it.
            if (dt.IsDirty() || made) {
                dt.Refresh();
                if (Hnd* h = m_depthHnd.m_obj) h->SetEnabled(DepthType() == 1);
            }
            if (m_depthHnd.m_obj != nullptr) static_cast<DepthHnd*>(m_depthHnd.m_obj)->RefreshPos();
        }
        bool const shape = ShapeMP() != nullptr;
        if (UcsBut* def = m_butDef.GetObj()) def->m_shown = shape;
    }
    BTool::Refresh();
}

// ---- Mouse -------------------------------------------------------------------------------------

bool CsTool::SnapEvent(BEvent& event, Scene& scene, Ucs* ucs) {
    CSnap* snap = scene.m_snap.GetObj();
    if (snap == nullptr) return false;
    return snap->SnapPoint(event, m_hnd, ucs);
}

void CsTool::TakeBestPick(Scene& scene) {
    Hnd* h = m_hnd.GetObj();
    if (h == nullptr) return;
    CSnap* snap = scene.m_snap.GetObj();
    // Without a snapping engine the handle is still given a pick, a null one, so the call is never
    // skipped for an active handle.
    h->SetPick(snap != nullptr ? snap->CloneBestEPick() : nullptr);
}

void CsTool::ShiftClone(BEvent const& event) {
    // Shift only turns cloning on; a click without it leaves "Cloned" as it was. Marking the tag
    // dirty is what makes CsCloned::Refresh show its buttons.
    if (!event.IsShift()) return;
    CsCloned* c = CloneM();
    if (c == nullptr || !c->IsEnabled()) return;
    CsToolSetIntDirt(c->TagM(CsCloned::e_Cloned), 1);
}

int CsTool::MouseDown(BEvent& event, Scene& scene) {
    KeepEvent(event);
    // Screen buttons come first, then the work-plane buttons of a phased tool, then the click
    // itself. A press taken by a screen button returns before m_hnd is cleared, so the active
    // handle survives it.
    if (int const r = ButScrM().MouseDown(event); r != MouseNone) return r;
    m_hnd = SSlave<Hnd>();
    if (m_toolButs.m_buts.Length() > 0) {
        m_toolButs.m_index.m_val = -1;
        if (IsPhased() && m_toolButs.MouseDownButton(event)) {
            // The pressed button may have changed a tag, so the tool is refreshed at once and the
            // press does not go on to count as a click.
            Dirty();
            Refresh();
            return MouseNone;
        }
    }
    int result = MouseNone;
    if (IsPhased()) {
        NextMouseClick(event, scene);
        result = MouseNextClick;
    } else {
        FirstMouseClick(event, scene);
        result = MouseFirstClick;
    }
    // Runs after the click, because the click chooses the active handle and snaps. When a first
    // click leaves no handle active, this does nothing.
    TakeBestPick(scene);
    return result;
}

void CsTool::FirstMouseClick(BEvent& event, Scene& scene) {
    DirtyRecur();
    Ucs* w = WorkUcsM();
    if (w == nullptr) return;
    // The old plane is marked as unplaced before AllocAuto places a new one for this event. The
    // snap then runs on the new plane, and the origin is set last, since ToolCSysOriginModif does
    // nothing without a placed plane.
    w->m_pAxis = Ucs::c_axisNone;
    SnapOpt const* so = CsToolSnapOpt();
    w->AllocAuto(event, scene, so != nullptr ? so->IntAt(SnapOpt::e_Corner) : 0);
    SnapEvent(event, scene, w);
    // A fixed tool keeps the direction it had. This comes before the origin is set, because that
    // call rebuilds the frame from the ray.
    if (!IsFix()) ToolRayDirtM().direction = Vec3<double>(1, 0, 0);
    ToolCSysOriginModif(event.CalcSnapOut());
    ShiftClone(event);
}

void CsTool::NextMouseClick(BEvent& event, Scene& scene) {
    Ucs const* w = WorkUcsC();
    // The handle is picked before snapping because SnapEvent passes m_hnd to the engine.
    m_hnd = w != nullptr ? Hnd::CalcSnapHnd(m_hnds, event, *w) : SSlave<Hnd>();
    if (Hnd* h = m_hnd.GetObj()) h->DownHnd();
    SnapEvent(event, scene, nullptr);
    ShiftClone(event);
}

int CsTool::MouseMove(BEvent& event, Scene& scene) {
    KeepEvent(event);
    bool const pressed = ButScrM().IsPressed();
    Hnd* h = m_hnd.GetObj();
    if (pressed || h == nullptr) return pressed ? MouseButHeld : MouseNone;
    // A handle that adjusts a value uses the move for that, so neither its position nor the snap
    // changes.
    if (h->m_val.IsValAdjust(event.IsShift() ? 1 : 0)) {
        h->AdjustValue(event);
        return MouseNone;
    }
    SnapEvent(event, scene, nullptr);
    // A handle moves alone only when the tool is not fixed and the handle is not the pivot.
    // Dragging the pivot therefore moves the others too, even with "Fix" off.
    if (!IsFix() && !h->IsPivot()) {
        h->MoveHnd(event);
    } else {
        // Taken once before the loop, because the loop can move h itself. A handle at (1, 0, 0)
        // snapped to (4, 0, 0) moves them all by 3 in x; computed again after h had moved, the
        // difference would be 0 for the rest.
        Vec3<double> const delta = event.CalcSnapOut() - h->m_pos;
        for (int k = 0; k < m_hnds.Length(); ++k) {
            SSlave<Hnd> const* ref = m_hnds[k];
            Hnd* o = ref != nullptr ? ref->GetObj() : nullptr;
            if (o == nullptr || !o->CanBeMoveByPivot()) continue;
            o->m_pos = o->m_pos + delta;
            // The tool origin follows the pivot, so frame and handles stay together.
            if (o->IsPivot()) ToolCSysOriginModif(o->m_pos);
        }
    }
    TakeBestPick(scene);
    return MouseNone;
}

int CsTool::MouseUp(BEvent& event, Scene& /*scene*/) {
    KeepEvent(event);
    Buttons<Tool>& b = ButScrM();
    if (!b.IsPressed()) return MouseNone;
    b.Up();
    return MouseButUp;
}

int CsTool::MouseHover(BEvent& event) {
    KeepEvent(event);
    if (int const r = ButScrM().MouseHover(event); r != MouseNone) return r;
    Ucs const* w = WorkUcsC();
    // Hovering also sets the active handle, or clears it when none is under the cursor.
    m_hnd = w != nullptr ? Hnd::CalcSnapHnd(m_hnds, event, *w) : SSlave<Hnd>();
    return m_hnd.GetObj() != nullptr ? c_hover_hnd : MouseNone;
}

// ---- Drawing and reset -------------------------------------------------------------------------

void CsTool::Draw(BaseViewport<double>& vp, bool handles, bool helpers, bool buttons) {
    BTool::Draw(vp, handles, helpers, buttons);
    if (!IsWorkUcs() || !IsPhased()) return;
    int const mode = Ucs::Mode();
    if (mode != Ucs::e_ModeAuto && mode != Ucs::e_ModeFix) return;
    auto* v = dynamic_cast<Viewport*>(&vp);
    // The plane is drawn for the last mouse event, so nothing appears until a mouse call has
    // stored one or after that event is gone.
    BEvent const* ev = m_lastEvent.GetObj();
    if (v == nullptr || ev == nullptr) return;
    WorkUcsC()->Draw(*v, *ev, mode == Ucs::e_ModeAuto ? e_ColTool : e_ColPressed);
}

void CsTool::Reset() {
    // "Phase" is written through IntM, not the marking IntDirt. The handles are released before
    // the base's Reset, the same order as in the destructor.
    if (TagCount() > e_Phase)
        if (int* p = TagM(e_Phase).IntM()) *p = 0;
    m_toolCSys.ResetObj();
    if (CsCloned* c = CloneM()) c->Reset();
    m_originHnd.ResetObj();
    m_depthHnd.ResetObj();
    BTool::Reset();
}

// ---- Registration ------------------------------------------------------------------------------

void RegisterCsToolCells() {
    RegisterCellClass<CsArea>();
    RegisterCellClass<CsCloned>();
}
