/*
 * Reads the models for the transform tools, checks what a move or a turn would produce, and only
 * then writes the edit. Both writers follow one path: a missing handle or frame ends them
 * silently, a negligible value gives a warning, then the copy count, the build budget and the
 * reach of the result are tested. BuildBegin comes after all these tests, so a refusal leaves the
 * edit untouched. The refusals share bit 0 of the caller's int, so the first one shown keeps the
 * later ones quiet until the caller clears it.
 */
#include "servers/edit/XformServerKit.h"

#include "base/BuildBudget.h"
#include "base/ClampNumber.h"
#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "mesh/polys/Elements.h"
#include "objbase/GObj.h"
#include "options/ModifyOpt.h"
#include "scene/Hnd.h"
#include "snap/CSnap.h"
#include "sys/SysIO.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/CsCloned.h"
#include "tool/construct/VectorTool.h"

#include <cmath>
#include <string>

bool XformRead(LwElements& primary, LwElements& snapMesh, CSnap& snap, GObj& work,
               st_MeshEditOp* op) {
    // This return has to come before any reset: work still holds what the last read gave it, and
    // the caller refills it only after true.
    if (!ServerBuildBegin(primary, snapMesh, op)) return false;
    snapMesh.AddLwMesh(0, 0, ServerSnapLayer(), op);
    primary.AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
    snap.AllocObjectTopo(false);
    work.ResetGeom();
    return true;
}

bool XformHasEdit(st_MeshEditOp const* op) {
    return op != nullptr && op->editState != nullptr;
}

ec_SegFull const& XformSpacing() {
    static ec_SegFull const segment;
    Tag* t = ServerOptTag(Opt::e_ModifySegFull);
    Cell const* v = t != nullptr ? t->GetM() : nullptr;
    // The key test is what makes the downcast valid. A missing tag, a null cell or a cell of
    // another class gives the static default, so callers need no null test.
    return v != nullptr && v->CellSKey() == ec_SegFull::c_skey ? *static_cast<ec_SegFull const*>(v)
                                                               : segment;
}

double const* XformPosition(void const* value) {
    // Takes value as three consecutive doubles, which the caller must guarantee. One NaN or
    // infinity rejects the whole position.
    auto const* p = static_cast<double const*>(value);
    if (p == nullptr || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        return nullptr;
    return p;
}

void XformWarn(int& warned, char const* text) {
    // The other bits are the nothing-to-do warning's (ServerSayNothingToDo).
    if ((warned & 1) != 0) return;
    // Set before the host is looked up, so the message counts as given even when there is no SysIO
    // to show it.
    warned |= 1;
    if (SysIO* io = SysIOAccess()) io->MessageError("Transform Error!", text);
}

std::string XformTooManyText(char const* counts) {
    std::string text = c_xform_too_many_copies;
    if (counts != nullptr && counts[0] != '\0') text.append(" Lower ").append(counts).append(".");
    return text;
}

bool XformTooManyCopies(long long copies, int& warned, char const* counts) {
    // The limit itself still passes; one copy more is refused.
    if (copies <= Elements::c_maxCopies) return false;
    XformWarn(warned, XformTooManyText(counts).c_str());
    return true;
}

bool XformCopiesOverBudget(long long copies, Elements const& source,
                           std::initializer_list<char const*> controls, int& warned) {
    // The cost is copies times points plus elements: 1000 copies of a selection with 8 points and
    // 6 elements weigh 14000. The product is formed in long double, where a huge count cannot wrap
    // round as an integer would.
    long double const one = BuildSum(source.InPntCount(), source.ElemCount());
    if (!BuildOverBudget(BuildProduct({static_cast<long double>(copies), one}))) return false;
    // Said once as every refusal of the kit is: XformWarn keeps its own bit of warned.
    if ((warned & 1) == 0)
        XformWarn(warned, BuildBudgetRefusal(controls, {"the size of the selection"}).c_str());
    return true;
}

namespace {

double XformFarther(double reach, Vec3<double> const& p) {
    // Without this test a NaN would be lost at the next point, because r <= NaN is false and the
    // finite r would replace it.
    if (std::isnan(reach)) return reach;
    double const r = ServerReach(p);
    return r <= reach ? reach : r; // a NaN is kept
}

} // namespace

// Calls can be chained: the result for one store, passed as reach with the next, gives the
// farthest of both. An empty store returns reach unchanged.
double XformReachOf(Points<double> const& pts, double reach) {
    for (int i = 0; i < pts.Length(); ++i) reach = XformFarther(reach, pts.m_pnts[i].m_pos);
    return reach;
}

double XformReachOf(VectorArray<Vec3<double>, double> const& pts, double reach) {
    for (int i = 0; i < pts.Length(); ++i) reach = XformFarther(reach, pts[i]);
    return reach;
}

bool XformBeyondRange(double reach, char const* done, char const* count, long long countValue,
                      char const* lower) {
    if (reach <= c_typedLengthMax) return false; // a NaN is beyond
    // Stays empty without a count. With a count of 500 named "Clone Count" it reads: , "Clone
    // Count" at 500 carries them there.
    std::string carried;
    if (count != nullptr)
        carried =
            std::string(", ") + count + " at " + std::to_string(countValue) + " carries them there";
    ServerRefuseBeyondRange(count != nullptr ? "The copies" : "The selection", reach, carried, done,
                            lower);
    return true;
}

void XformCloneAlways(CsTool& t, Tag* count) {
    CsCloned* c = t.CloneM();
    if (c == nullptr) return;
    if (int* on = c->TagM(CsCloned::e_Enabled).IntDirt()) *on = 1;
    if (int* on = c->TagM(CsCloned::e_Cloned).IntDirt()) *on = 1;
    if (count != nullptr) static_cast<Tag&>(c->TagM(CsCloned::e_Count)).ConnectOptRecur(*count);
}

void* XformVectorGet(VectorTool& t, XformVectorIds const& ids, unsigned long id) {
    if (id == ids.offset) return t.CalcOffsetVecMP();
    if (id != ids.start && id != ids.end) return nullptr;
    Hnd* h = id == ids.start ? t.m_pivotHnd.m_obj : t.m_dirHnd.m_obj;
    return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
}

bool XformVectorSet(VectorTool& t, XformVectorIds const& ids, unsigned long id, void* value) {
    if (id == ids.offset) {
        // The typed offset is added to the start handle's stored position: a start at (1, 0, 0)
        // and an offset of (0, 2, 0) put the end at (1, 2, 0).
        if (double const* v = XformPosition(value); v != nullptr && t.m_pivotHnd.m_obj != nullptr)
            t.ChangeDirHnd(t.m_pivotHnd.m_obj->m_pos + Vec3<double>(v[0], v[1], v[2]));
        return true;
    }
    if (id != ids.start && id != ids.end) return false;
    if (double const* v = XformPosition(value))
        if (double const* w = t.ConvHndPosUCStoLW(v)) {
            Vec3<double> const q(w[0], w[1], w[2]);
            if (id == ids.start)
                t.ChangePivotHnd(q);
            else
                t.ChangeDirHnd(q);
        }
    // True says that the id was one of the vector's, not that a handle moved; a rejected position
    // also ends here.
    return true;
}

namespace {

// 0 stands for a plain move or turn, also when the tool has no clone module. The writers choose
// their wording, their step and the controls they name by it.
int XformCloneCount(CsTool const& t) {
    CsCloned const* clone = t.CloneC();
    return clone != nullptr ? clone->CalcCloneCount() : 0;
}

// The axis of a turn: the tool frame's normal, of a length a turn can be taken about.
bool XformAxisUsable(CSys<double> const& cs) {
    double const l = cs.k.Length();
    // Refuses an infinite or NaN normal as well as a negligible one. The origin's length can be
    // finite only if all three coordinates are, so one test covers them.
    return std::isfinite(l) && l > CsTool::c_zero_len && std::isfinite(cs.origin.Length());
}

} // namespace

void XformSayNothing(int& warned, char const* done, char const* control) {
    std::string const text = std::string("Nothing is ") + done + ": the \"" + control + "\" is 0.";
    ServerSayNothingToDo(warned, text.c_str());
}

void XformWriteMove(LwElements& primary, VectorTool const& t, int& warned) {
    if (t.m_pivotHnd.m_obj == nullptr || t.m_dirHnd.m_obj == nullptr) return;
    double const* offset = t.CalcOffsetVecMP();
    // A missing offset becomes the zero vector and so ends in the length test below. That test is
    // written as a negation so that a NaN length is caught there too.
    Vec3<double> const v = offset != nullptr ? Vec3<double>(offset[0], offset[1], offset[2])
                                             : Vec3<double>(0.0, 0.0, 0.0);
    // An offset too short to tell apart from none moves nothing one could see, or
    // stacks the copies on the selection.
    if (!(v.Length() > CsTool::c_zero_len)) {
        XformSayNothing(warned, XformCloneCount(t) > 0 ? "copied" : "moved", "Offset");
        return;
    }
    if (XformTooManyCopies(XformCloneCount(t), warned, c_xform_clone_count) ||
        XformCopiesOverBudget(XformCloneCount(t), primary, {"Clone Count"}, warned))
        return;
    // The last copy lies farthest along the vector.
    int const count = XformCloneCount(t);
    // With spacing 1 ("Full") the vector is divided among the copies: 4 copies step by 0.25 and
    // the last lands on v itself. With "Segment" the last of 4 lands on 4 times v. Without copies
    // the factor is 1, the move itself.
    double const step = XformSpacing().Int() == 1 && count > 0 ? 1.0 / count : 1.0;
    double const reach = XformReach(
        primary, 1, [&](long long, Vec3<double>& p) { p += v * (step * std::max(count, 1)); });
    if (XformBeyondRange(reach, count > 0 ? "copied" : "moved",
                         count > 0 ? c_xform_clone_count : nullptr, count,
                         count > 0 ? "\"Clone Count\" or \"Offset\"" : "\"Offset\""))
        return;
    primary.BuildBegin(*lw_wrap.m_obj);
    primary.Move(v, XformCloneCount(t), XformSpacing());
}

void XformDrawVectorGuides(VectorTool& t, LwViewport& vp) {
    // A missing option counts as on; only a stored 0 hides the distances.
    int const* show = ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_MoveShowDist));
    t.DrawHelpers(vp, show == nullptr || *show != 0);
}

void XformDrawAngleGuides(AngleTool& t, LwViewport& vp) {
    int const* show = ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_RotShowAng));
    t.DrawHelpers(vp, false, show == nullptr || *show != 0);
}

void XformWriteTurn(LwElements& primary, AngleTool& t, double depth, int& warned) {
    if (!t.IsPhased()) return;
    // Goes ahead of the frame and the angle so that both are read from the refreshed tool.
    t.Refresh();
    CSys<double> cs;
    if (!t.CalcToolRCSys(cs)) return;
    double const angle = t.Angle();
    // Must precede the test for a negligible angle: that test is negated, so a NaN would pass into
    // it and be reported as an angle of 0.
    if (!std::isfinite(angle) || !std::isfinite(depth)) return;
    // An angle too small to tell apart from none turns nothing one could see, or stacks the
    // copies on the selection.
    if (!(std::abs(angle) > c_xform_no_angle)) {
        XformSayNothing(warned, XformCloneCount(t) > 0 ? "copied" : "turned", "Angle");
        return;
    }
    if (!XformAxisUsable(cs)) {
        XformWarn(warned, "The rotation axis has no length: nothing is turned.");
        return;
    }
    if (XformTooManyCopies(XformCloneCount(t), warned, c_xform_clone_count) ||
        XformCopiesOverBudget(XformCloneCount(t), primary, {"Clone Count"}, warned))
        return;
    // Each copy turned and raised as Elements::Rotate places it.
    int const count = XformCloneCount(t);
    // For 90 degrees and 3 copies, "Full" turns them by 30, 60 and 90 degrees, "Segment" by 90,
    // 180 and 270. The depth is divided in the same way.
    bool const full = XformSpacing().Int() == 1 && count > 0;
    double const aStep = full ? angle / count : angle;
    double const rStep = full ? depth / count : depth;
    // Unlike in a move, a copy in the middle of a turn may reach farthest, so each one is tried.
    // The copy limit checked above bounds this loop, which places eight corners for each copy.
    double const reach = XformReach(primary, std::max(count, 1), [&](long long k, Vec3<double>& p) {
        cs.RotatePntACW(p, static_cast<double>(k) * aStep);
        if (count > 0) p += cs.k * (static_cast<double>(k) * rStep);
    });
    if (XformBeyondRange(reach, count > 0 ? "copied" : "turned",
                         count > 0 ? c_xform_clone_count : nullptr, count,
                         count > 0 ? "\"Clone Count\" or the distance from the centre"
                                   : "the distance from the centre"))
        return;
    primary.BuildBegin(*lw_wrap.m_obj);
    primary.Rotate(cs, angle, depth, XformCloneCount(t), XformSpacing());
}
