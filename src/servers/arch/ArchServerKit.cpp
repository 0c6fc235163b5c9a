/*
 * Holds the steps the architecture tools have in common: making and freeing their models, storing
 * panel values, serving the roof and viewport controls, drilling walls and writing railings. A
 * panel call finds its tag in the options tree, folds the value into range and stores it; a later
 * build reads it back from there. Models, axes, codes and the warned words belong to the caller
 * and are passed in, so one tool's state does not reach another's except through the options.
 */
#include "servers/arch/ArchServerKit.h"
#include "servers/frame/PrimServerKit.h"

#include "base/BuildBudget.h"
#include "base/CSys.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwShapeLibrary.h"
#include "host/NurbsPolRead.h"
#include "library/CShapeLibrary.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"
#include "objbase/ObjCells.h"
#include "objects/railing/RailingObj.h"
#include "objects/roof/Roof.h"
#include "objects/roof/RoofObjs.h"
#include "objects/roof/RoofOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/RectToolSize.h"
#include "scene/BTool.h"
#include "snap/CSnap.h"
#include "sys/PopupCellManager.h"
#include "sys/SysIO.h"
#include "tool/construct/RectTool.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

char const* const c_arch_roof_type_names[4] = {"gabled", "hipped", "side", nullptr};

namespace {

// The roof-type buttons (row 1, value buttons bound to "Type") and the "add" switch.
struct ArchRoofButton {
    int position;
    int value;
    char const* label;
};
constexpr ArchRoofButton c_arch_roof_type_buttons[] = {
    {1, 0, "gab"}, {2, 1, "hip"}, {3, 2, "side"}};
constexpr int c_arch_roof_unify_position = 4;
// Must agree with the values of the buttons above and with c_arch_roof_type_names: a further type
// needs an entry in each.
constexpr int c_arch_roof_type_count = 3;

Tag* ArchRoofTag(int tag) {
    return ServerOptSetTag(Opt::e_Roof, tag);
}

// The end slopes apply to a roof with ends of its own, when they are custom.
bool ArchRoofEndSlopesShown() {
    return ArchRoofInt(RoofOpt::e_Type) != 0 && ArchRoofInt(RoofOpt::e_CustFrontBack) != 0;
}

} // namespace

// The four pointers are overwritten unread, so models they held before must already be deleted.
// The primary model is made first because the working object is built over it.
void ArchMakeModels(LwElements*& primary, LwElements*& snapMesh, GObj*& work, CSnap*& snap) {
    primary = new LwElements();
    work = new GObj(*primary);
    ServerMakeSnapModel(snapMesh, snap);
}

void ArchDeleteModels(LwElements* primary, LwElements* snapMesh, GObj* work, CSnap* snap) {
    // The snap engine and the working object go before the models they were built over.
    delete snap;
    delete work;
    delete snapMesh;
    delete primary;
}

void ArchReadFaceOrder(LwElements& primary, LwElements& snapMesh, CSnap& snap, GObj& work,
                       st_MeshEditOp* op) {
    snapMesh.AddLwMesh(0, 0, ServerSnapLayer(), op);
    primary.AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, op);
    // The topology and the volumes are made from the polygons just read, so both calls must follow
    // the two AddLwMesh calls.
    snap.AllocObjectTopo(false);
    work.AllocVolumesUV(true, false);
}

void ArchEndOpening(GObj& work, CSnap& snap, LwElements& snapMesh, LwElements& primary, BTool& tool,
                    st_ServerCodes& c) {
    // The primary model keeps its materials: it is reset here rather than by the frame's End.
    primary.Reset(false);
    ServerEndReset(&work, &snap, &snapMesh, nullptr, &tool, c);
}

Tag* ArchSetTag(HCell& set, int i) {
    if (i < 0 || i >= set.TagCount()) return nullptr;
    BTag& t = set.TagM(i);
    // An entry that is no Tag is answered with null; the cast itself would not notice the
    // difference.
    return t.IsTag() ? static_cast<Tag*>(&t) : nullptr;
}

bool ArchStoreChoice(Tag* tag, int v, int n) {
    // The dirty access is taken without comparing values, so storing the choice already held
    // counts as a change too. With n = 3, a v of 3 is stored as 0 and -1 as 2.
    int* p = tag != nullptr ? tag->IntDirt() : nullptr;
    if (p == nullptr) return false;
    *p = ServerWrapChoice(v, n);
    return true;
}

bool ArchStoreFlag(Tag* tag, int v) {
    // Any non-zero value becomes 1 before the wrap; a 2 passed on as it is would wrap to 0 and
    // switch the flag off.
    return ArchStoreChoice(tag, v != 0 ? 1 : 0, 2);
}

bool ArchStoreInt(Tag* tag, int v) {
    int* p = tag != nullptr ? tag->IntDirt() : nullptr;
    if (p == nullptr) return false;
    *p = v;
    return true;
}

bool ArchStoreDistance(Tag* tag, double v) {
    // Tested before GetDirt, so that a number that is not finite does not mark the tag as changed.
    if (tag == nullptr || !std::isfinite(v)) return false;
    Cell* c = tag->GetDirt();
    // The static_cast below checks nothing, so the cell must prove to be a DblCell here.
    if (c == nullptr || !c->IsInherited(DblCell::c_skey)) return false;
    static_cast<DblCell*>(c)->ValM() = v;
    return true;
}

// A null value reads as 0, the same as a passed 0; a caller that must tell them apart has to test
// the pointer itself.
int ArchValueInt(void const* value) {
    return value != nullptr ? *static_cast<int const*>(value) : 0;
}

double ArchValueDouble(void const* value) {
    return value != nullptr ? *static_cast<double const*>(value) : 0.0;
}

void ArchResetCage(BTool& t) {
    t.m_cageA.Reset();
    t.m_cageB.Reset();
}

bool ArchDrillWall(LwElements& primary, GObj& work, int object, Polys const& body, double tol) {
    CVolumes& all = work.m_volumes;
    if (object < 0 || object >= all.objects.Length() || all.objects[object] == nullptr)
        return false;
    // The wall goes into a volume set of its own, so that the boolean works on this object alone
    // and the others in work take no part.
    CVolumes wall(primary, false, false);
    wall.AddObject(*all.objects[object], false, 1, nullptr);
    Polys result(primary);
    DynamicArray<int> replaced;
    BooleanRT_UV(wall, result, &replaced, body, nullptr, e_RTBoolSub, tol);
    result.ResetTopo();
    result.m_polTopo.AllocPntPolI();
    // Removal comes before writing: the list in replaced refers to the polygons as they were read,
    // before any cut one joins the model.
    primary.Remove(replaced);
    primary.WritePolys(result.m_pols, result.m_maps, nullptr);
    primary.WriteSurfaces(result.m_surfs, result.m_pnts);
    return true;
}

bool ArchIsLibCtl(unsigned long id) {
    return ServerIsLibCtl(id);
}

void* ArchGetLib(CShapeLibrary* lib, unsigned long id) {
    return ServerGetLib(lib, id);
}

bool ArchSetLib(CShapeLibrary* lib, unsigned long id, void const* value) {
    return ServerSetLib(lib, id, value);
}

int ArchPopupCount(PopupCellManager* m) {
    return ServerPopupCount(m);
}

char const* ArchPopupName(PopupCellManager* m, int i) {
    return ServerPopupName(m, i);
}

int railing_popup_index = -1;

namespace {

// The tag, its value cell and the manager may each be absent; the null that results is an empty
// list to the pop-up functions.
PopupCellManager* ArchRailingPresets() {
    Tag* t = ServerOptTag(Opt::e_Railing);
    Cell* v = t != nullptr ? t->GetM() : nullptr;
    return v != nullptr ? v->PopupManagerM() : nullptr;
}

} // namespace

int railing_popupcount(void* /*data*/) {
    return ArchPopupCount(ArchRailingPresets());
}

char const* railing_popupname(void* /*data*/, int index) {
    return ArchPopupName(ArchRailingPresets(), index);
}

void ArchRailingPresetChoose(int i) {
    if (PopupCellManager* m = ArchRailingPresets()) m->ChangePopupI(i);
}

RoofOpt* ArchRoofOpt() {
    Tag* t = ServerOptTag(Opt::e_Roof);
    Cell* v = t != nullptr ? t->GetM() : nullptr;
    // Only a cell that is a RoofOpt or derived from it is handed out, so callers need test for
    // null alone.
    return v != nullptr && v->IsInherited(RoofOpt::c_skey) ? static_cast<RoofOpt*>(v) : nullptr;
}

// The 0 for a missing tag is also a stored value: it reads as gabled for the type and as off for
// the switches.
int ArchRoofInt(int tag) {
    int const* v = ServerTagInt(ArchRoofTag(tag));
    return v != nullptr ? *v : 0;
}

bool ArchRoofSlopeTaken(double a, int& warned) {
    if (RoofSideSlopeTaken(a)) return true;
    if (warned == 0)
        if (SysIO* io = SysIOAccess())
            io->MessageError("Roof Error!",
                             "The side slope must be at least 0 and below 90 degrees!");
    // Set even when no SysIO was there to show the message, so the edit does not try again.
    warned = 1;
    return false;
}

bool ArchHeightSound(double h, char const* message, int& warned) {
    // Far beyond any building, and small enough that every area and volume stays a number.
    constexpr double c_arch_max_height = 1e12;
    // Only the magnitude is bounded, so -3 passes. A height that is not a number passes the first
    // test, being unequal to 0, but fails the second.
    if (h != 0.0 && std::fabs(h) <= c_arch_max_height) return true;
    ServerErrorOnce(warned, message);
    return false;
}

void ArchAddRoofButtons(BTool& tool) {
    // The buttons are bound to the tag itself; without it there is nothing to switch and they are
    // left out.
    if (Tag* type = ArchRoofTag(RoofOpt::e_Type))
        for (ArchRoofButton const& b : c_arch_roof_type_buttons)
            tool.AddBToolButton(1, b.position, e_ButSize25, e_ButValue, b.value, b.label, *type);
    if (Tag* unify = ArchRoofTag(RoofOpt::e_Unify))
        tool.AddBToolButton(1, c_arch_roof_unify_position, e_ButSize25, e_ButToggle, 0, "add",
                            *unify);
}

int ArchRoofBoolMode() {
    return ArchRoofInt(RoofOpt::e_Unify) != 0 ? e_RTBoolAdd : e_RTBoolOff;
}

bool ArchIsRoofCtl(unsigned long id) {
    // A range test is enough because the five ids follow one another from 0x8652 to 0x8656. A
    // control added outside that run would not be recognised by ArchSetRoof.
    return id >= e_RoofCtlType && id <= e_RoofCtlBackSlope;
}

void* ArchGetRoof(unsigned long id) {
    switch (id) {
    case e_RoofCtlType:
        return ServerTagInt(ArchRoofTag(RoofOpt::e_Type));
    case e_RoofCtlSideSlope:
        return ServerTagDouble(ArchRoofTag(RoofOpt::e_SideSlope));
    case e_RoofCtlCustFrontBack:
        if (ArchRoofInt(RoofOpt::e_Type) == 0) return nullptr;
        return ServerTagInt(ArchRoofTag(RoofOpt::e_CustFrontBack));
    case e_RoofCtlFrontSlope:
    case e_RoofCtlBackSlope:
        if (!ArchRoofEndSlopesShown()) return nullptr;
        return ServerTagDouble(
            ArchRoofTag(id == e_RoofCtlFrontSlope ? RoofOpt::e_FrontSlope : RoofOpt::e_BackSlope));
    default:
        return nullptr;
    }
}

bool ArchSetRoof(unsigned long id, void const* value, ServerRows rows) {
    if (value == nullptr || !ArchIsRoofCtl(id)) return false;
    int const in = *static_cast<int const*>(value);
    switch (id) {
    case e_RoofCtlType:
        ArchStoreChoice(ArchRoofTag(RoofOpt::e_Type), in, c_arch_roof_type_count);
        return true;
    case e_RoofCtlCustFrontBack:
        ArchStoreFlag(ArchRoofTag(RoofOpt::e_CustFrontBack), in);
        return true;
    // Only the three slopes arrive here, since ArchIsRoofCtl has turned away every id outside the
    // block. Their values are doubles, so value is read afresh.
    default: {
        int const tag = id == e_RoofCtlSideSlope    ? RoofOpt::e_SideSlope
                        : id == e_RoofCtlFrontSlope ? RoofOpt::e_FrontSlope
                                                    : RoofOpt::e_BackSlope;
        double a = *static_cast<double const*>(value);
        // The caller's row goes first because its limits may differ. A table without this id falls
        // back to c_arch_roof_rows, which lists all five controls, so r is not null when it is
        // used.
        ServerRow const* r = ServerFindRow(rows, id);
        if (r == nullptr) r = ServerFindRow(c_arch_roof_rows, id);
        // A refused slope leaves the tag untouched but still answers true: the result tells whose
        // id it was, not whether the value was stored.
        if (!ServerRowFold(*r, a)) return true;
        if (Tag* tg = ArchRoofTag(tag))
            if (double* v = ServerTagDouble(tg)) {
                // Called for its effect alone: it marks the tag as changed, while the value goes
                // in through v.
                tg->GetDirt();
                *v = a;
            }
        return true;
    }
    }
}

int ArchClickDown(st_LWToolEvent* ev, LwViewport& downVpt, int& active, int& axis,
                  st_ServerCodes& c) {
    // The event is loaded at every press, but the axis is set only while the tool is inactive. A
    // second click in another view therefore keeps the frame of the first.
    bool const loaded = ServerLoadDown(ev, downVpt);
    if (active == 0) {
        active = 1;
        LwEvent const* event = ServerEvent();
        // Without a loaded event the axis is -1, which fails the range test below just as 6 would,
        // and "Top" is taken.
        int const pa = loaded && event != nullptr ? int(event->PAxis()) : -1;
        axis = pa >= 0 && pa < c_arch_view_axis_count ? pa : c_arch_view_axis_default;
    }
    bool const alt = ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0;
    c.Set(alt ? VH_TEST_KEEP_AND_NEW : VH_TEST_REBUILD, c_server_dirty_all);
    return 1;
}

void ArchViewFrame(int axis, CSys<double>& out) {
    out = CSys<double>();
    out.AllocRCSysInLeft(axis >= 0 && axis < c_arch_view_axis_count ? axis
                                                                    : c_arch_view_axis_default);
}

void ArchSetViewAxis(int& axis, int v) {
    // So -1 is stored as 5 ("Back") and 6 as 0 ("Right").
    axis = ServerWrapChoice(v, c_arch_view_axis_count);
}

bool ArchBuildBeginOne(LwElements& primary, st_MeshEditOp* op) {
    if (op == nullptr || op->editState == nullptr) return false;
    if (primary.CheckDirty(op)) return true;
    // On this path no reading follows that would pass op to the model, so it is set here;
    // otherwise the model would be left with the operation of an earlier build.
    primary.m_op = op;
    return false;
}

void ArchReadSelected(LwElements& primary, HostId type, st_MeshEditOp* op) {
    primary.AddLwMesh(LwElements::c_selSelected, int(type), ServerSnapLayer(), op);
}

void* ArchGetViewCtl(int& axis, unsigned long id) {
    if (id == e_CtlViewport) return &axis;
    return nullptr;
}

bool ArchSetViewCtl(int& axis, unsigned long id, int v) {
    if (id == e_CtlViewport) {
        ArchSetViewAxis(axis, v);
        return true;
    }
    return false;
}

// ---- Railings ----------------------------------------------------------------------------------

Tag* ArchPortAxisTag() {
    return ServerPortAxisTag();
}

char const* const c_arch_paxis_names[7] = {"Right",  "Top",  "Front", "Left",
                                           "Bottom", "Back", nullptr};

void ArchSetGroundAxis(int v) {
    if (Tag* t = ArchPortAxisTag())
        if (int* p = t->IntDirt()) *p = RoofAxisIndex(v);
}

void* ArchGetGround(unsigned long id) {
    return id == e_CtlViewport ? ServerTagInt(ArchPortAxisTag()) : nullptr;
}

bool ArchSetGround(unsigned long id, void* value) {
    if (id != e_CtlViewport) return false;
    ServerRowStore(c_arch_row_viewport, ArchPortAxisTag(), value);
    // The answer concerns the id only; it is true whatever ServerRowStore did with the value.
    return true;
}

int ArchGroundAxis() {
    int const* v = ServerTagInt(ArchPortAxisTag());
    // A stored -1 becomes 7 and so folds to 1, the top view, while a stored 5 stays 5.
    return RoofAxisIndex(v != nullptr ? *v : PortAxisOpt::c_port_axis_default);
}

namespace {

// The refusal of a railing that would reach beyond the module's range (RailingObj::m_beyond):
// its path lies there, or the typed length of largest size among those that carry its parts
// away from the path is named with its value.
std::string ArchRailingBeyondRefusal(RailingObj const& railing, RailingOpt const& opt) {
    auto shown = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    std::string const head =
        "The railing would reach beyond " + shown(c_typedLengthMax) + " m from the origin";
    // Asked first: when the path itself lies too far out, no typed length is to blame and none is
    // named.
    if (railing.m_beyond == RailingObj::e_BeyondPath)
        return head + ": its path lies there. Nothing is built; draw or pick a path nearer the "
                      "origin.";
    // An extension counts only for a rail that is built.
    struct Carrier {
        char const* label;
        RailingOpt::e_Tag tag;
        int part; // the part's profile tag, or -1 for none
    };
    static constexpr Carrier c_carriers[] = {
        {"Offset", RailingOpt::e_Offset, -1},
        {"High", RailingOpt::e_High, -1},
        {"Low", RailingOpt::e_Low, -1},
        {"Extend#1", RailingOpt::e_RailExtend, RailingOpt::e_RailProfile},
        {"Extend#2", RailingOpt::e_SubRailExtend, RailingOpt::e_SubRailProfile}};
    // The search starts at "Offset", which has no part to test and so always counts. Magnitudes
    // are compared, and on a tie the earlier entry stays: with "Offset" 0, "High" 5 and "Low" -9
    // the text names "Low". An "Extend#1" of 20 is passed over while the rail has no profile.
    Carrier const* most = &c_carriers[0];
    for (Carrier const& c : c_carriers)
        if ((c.part < 0 || opt.Int(static_cast<RailingOpt::e_Tag>(c.part)) != 0) &&
            std::fabs(opt.Dbl(c.tag)) > std::fabs(opt.Dbl(most->tag)))
            most = &c;
    return head + " (\"" + most->label + "\" " + shown(opt.Dbl(most->tag)) +
           " carries it there): nothing is built. Bring \"" + most->label + "\" nearer to 0.";
}

// What ArchWriteRailing has told in a run, as bits of its `warned`.
constexpr int c_arch_told_budget = 1;
// These are bits, so both can stand in warned at once as 3; a further one would have to be 4.
constexpr int c_arch_told_sub_posts = 2;

// The refusal of a railing past the budget, naming the controls that repeat its parts along the
// path with the values they hold and the way each gives fewer: the sub-rails' count, the
// sub-posts' count or, by "Divide", their distance, which gives fewer the larger it is.
char const* ArchRailingRefusal(RailingOpt const& opt) {
    bool const rails = opt.Int(RailingOpt::e_SubRailProfile) != 0;
    bool const posts = opt.Int(RailingOpt::e_SubPost) != 0;
    bool const counted = opt.Int(RailingOpt::e_SubPostDivide) == 1;
    auto number = [](double v) {
        char text[32];
        // Fifteen digits show a count such as 1234567 in full, where plain %g would give
        // 1.23457e+06.
        std::snprintf(text, sizeof text, "%.15g", v);
        return std::string(text);
    };
    std::string const subRails =
        "\"Count#1\" (" + number(opt.Int(RailingOpt::e_SubRailCount)) + ")";
    std::string const subPosts =
        counted ? "\"Count#2\" (" + number(opt.Int(RailingOpt::e_SubPostCount)) + ")"
                : "the path's length over \"Distance (aprox)\" (" +
                      number(opt.Dbl(RailingOpt::e_SubPostDistance)) + ")";
    std::string factors;
    std::string fewer;
    if (rails) {
        factors = subRails + ", ";
        fewer = "fewer through \"Count#1\"";
    }
    if (posts) {
        factors += subPosts + ", ";
        std::string const way =
            counted ? "fewer through \"Count#2\"" : "a larger \"Distance (aprox)\"";
        // With sub-rails and with sub-posts set by distance, the advice reads: fewer through
        // "Count#1" or a larger "Distance (aprox)". With neither part it stays empty, and the
        // message ends after "Nothing is built".
        fewer = fewer.empty() ? way : fewer + " or " + way;
    }
    // Static because the function returns a pointer into it; the text holds until the next call
    // overwrites it.
    static std::string text;
    text = "The product of " + factors +
           "the path's segments and the display division (\"Nurbs Divisions\" of the \"VEMRO "
           "Options\" command) is too large: the build would write more than " +
           std::to_string(c_build_budget) + " points or faces. Nothing is built" +
           (fewer.empty() ? std::string(".") : ": ask for " + fewer + ".");
    return text.c_str();
}

} // namespace

bool ArchRailingUncropped(int cropped) {
    // A negative extension longer than half a path leaves its rail nothing to run along: the
    // railing would come out without it (or empty), so it is refused naming the control.
    if (cropped == 0) return true;
    // When both bits are set only "Extend#1" is named; "Extend#2" gets its message once the rail's
    // bit is gone.
    ServerJudgeResult((cropped & RailingObj::e_CroppedRail) != 0
                          ? "The railing's \"Extend#1\" shortens its path to nothing at both "
                            "ends: nothing is built."
                          : "The sub-rail's \"Extend#2\" shortens its path to nothing at both "
                            "ends: nothing is built.",
                      false, false);
    return false;
}

// The refusals stand before the first change to the railing's polygons and the first write, so a
// refused railing leaves nothing in the sink. Only a missing sink is noticed later, after the
// faces have been converted and coloured. The budget and sub-post messages are limited through
// warned, the others go to ServerJudgeResult.
bool ArchWriteRailing(RailingObj& railing, RailingOpt const& opt, int& warned) {
    // A railing whose points would lie beyond the range the module builds in is refused before
    // anything of it is written; the path is kept for a value typed back.
    if (railing.m_beyond != RailingObj::e_BeyondNone) {
        ServerJudgeResult(ArchRailingBeyondRefusal(railing, opt).c_str(), false, false);
        return false;
    }
    // A part that could not be swept would leave the railing with a gap, or had written points
    // some 1e14 m away: the railing is not written, and the build says why once.
    if (railing.m_unswept > 0) {
        ServerJudgeResult("The railing's path runs straight up or turns straight back on "
                          "itself, where its rails have no side to lie across: nothing is built.",
                          false, false);
        return false;
    }
    if (!ArchRailingUncropped(railing.m_cropped)) return false;
    // The builder refuses what it counts past the budget before building any part of it.
    if (railing.m_overBudget) {
        ServerErrorOnce(warned, c_arch_told_budget, ArchRailingRefusal(opt));
        return false;
    }
    // Built: a refusal after this one is told again; the sub-posts' ceiling once a run.
    warned &= ~c_arch_told_budget;
    // A warned of 3 has become 2 by now and stays silent here; a 1 has become 0, so the warning is
    // given. This is no refusal: the railing is still written, with the capped number of
    // sub-posts.
    if (railing.m_subPostsCapped && (warned & c_arch_told_sub_posts) == 0) {
        static std::string const capped =
            "\"Distance (aprox)\" gives at most " +
            std::to_string(RailingObj::c_maxSubPostsPerRange) +
            " sub-posts a segment: " + std::to_string(RailingObj::c_maxSubPostsPerRange) +
            " are built.";
        if (SysIO* io = SysIOAccess()) io->MessageWarning("Value out of range!", capped.c_str());
        warned |= c_arch_told_sub_posts;
    }
    // Done before the colour is set, so that the polygons made from flat surfaces receive it too.
    railing.m_polys.FSurfToPolys();
    int const sketch = ServerPrimSketch();
    railing.m_polys.SetSketchColor(sketch);
    // A slot of the curve list may be null and is passed over.
    for (int i = 0; i < railing.m_curs.CurCount(); ++i)
        if (Cur* c = railing.m_curs.m_curs[i]) c->m_sketch = sketch;
    Elements* sink = railing.m_elems;
    if (sink == nullptr) return false;
    sink->WriteCurs(railing.m_curs.m_curs, railing.m_curs.m_pnts, nullptr);
    sink->WritePolys(railing.m_polys.m_pols, railing.m_polys.m_maps, nullptr);
    sink->WriteSurfaces(railing.m_polys.m_surfs, railing.m_polys.m_pnts);
    return true;
}

// ---- Library shapes ----------------------------------------------------------------------------

CShapeLibrary* ArchMakeLibrary(Elements& sink, std::size_t recordOffset) {
    // The single offset is handed over as a list of one through the address of the parameter,
    // which lasts only for this call.
    return ServerMakeLibrary(sink, &recordOffset, 1, 0);
}

char const* const c_arch_instances_names[3] = {"polygons", "instances", nullptr};

int ArchShapeInstances() {
    // Without the legacy block the answer is 0, the "polygons" choice.
    OptLeg const* leg = options.m_obj;
    return leg != nullptr ? leg->Int32(c_arch_off_instances) : 0;
}
