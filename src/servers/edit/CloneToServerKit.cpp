/*
 * Carries the shared life of the clone-to tools, from activation through mouse input, drawing and
 * build to the panel. CloneToActivate makes the record with its models, library, clone and tool;
 * the mouse callbacks feed the tool and leave codes that TestClone and DirtyClone hand to the
 * host. CloneToBuild then reads the source, makes the copies, checks them and writes them.
 * CloneToPanel stores the row table on the record, and the value callbacks and the build's checks
 * both find their options through it. The last panel made is remembered for the whole module, so
 * that a change of library type can refresh it.
 */
#include "servers/edit/CloneToServerKit.h"

#include "base/ClampNumber.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwShapeLibrary.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "options/OptLeg.h"
#include "scene/BTool.h"
#include "scene/Scene.h"
#include "servers/edit/XformServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "snap/CSnap.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

// The panel made last, for the refresh "Lib Type" asks for: one clone-to tool is active at a time.
st_XPanelFuncs* s_clone_to_funcs = nullptr;
XPanelId s_clone_to_panel = nullptr;

// Accepts a missing instance or clone, so the tests built on it answer false then.
CloneSrcOpt const* CloneToSrc(void* inst) {
    return inst != nullptr && CloneToData(inst).clone != nullptr ? CloneToData(inst).clone->SrcM()
                                                                 : nullptr;
}

// The live component i (0 to 2) of a three-number cell; null for another cell.
double* CloneToVecComponent(BTag* tag, int i, bool dirt) {
    // Writers ask for GetDirt and readers for GetM, so reading a value does not mark it as
    // changed. The type is tested before the cast because a row can lead to any kind of cell.
    Cell* c = tag == nullptr ? nullptr : dirt ? tag->GetDirt() : tag->GetM();
    if (c == nullptr || !c->IsInherited(Vec3DCell::c_skey)) return nullptr;
    return &static_cast<Vec3DCell*>(c)->ValM()[i];
}

// The component of a three-number row a control shows: the pivot's by its id, else the first
// (a "distance3" control shows all three from there).
int CloneToComponent(unsigned long id) {
    // "Pivot Y" gives 1, so its control reads and writes the second number; an id not listed
    // starts at the first.
    switch (id) {
    case e_CloneToCtlPivotY:
        return 1;
    case e_CloneToCtlPivotZ:
        return 2;
    default:
        return 0;
    }
}

// Stores a typed three-number row: the pivot component by the percent rule, every component of a
// position by the lengths' rule; nothing for a value that is not finite.
bool CloneToStoreVec(ServerRow const& r, BTag* tag, void* value) {
    // A position brings three numbers, a pivot control one. For "Pivot Y" the single number in[0]
    // goes to component 1 of the cell.
    auto* in = static_cast<double*>(value);
    int const first = CloneToComponent(r.id);
    int const n = r.kind == ServerKind::Position ? 3 : 1;
    double folded[3] = {0, 0, 0};
    // Every number is folded before any is stored. With (1, 2, infinity) the third fails here and
    // the cell keeps its old three values.
    for (int k = 0; k < n; ++k) {
        folded[k] = in[k];
        if (!ServerFoldLength(folded[k], r.fold)) return false;
    }
    for (int k = 0; k < n; ++k) {
        // The folded number also goes back into the caller's buffer, which then agrees with what
        // was stored.
        double* v = CloneToVecComponent(tag, first + k, true);
        if (v == nullptr) return false;
        *v = in[k] = folded[k];
    }
    return true;
}

// A pivot row is a vector row whatever its kind, since its tag holds three numbers though the
// control shows one.
bool CloneToIsVecRow(ServerRow const& r) {
    return r.at.set == CloneObj::e_TagSrc && r.at.tag == CloneSrcOpt::e_Pivot
               ? true
               : r.kind == ServerKind::Position;
}

} // namespace

// ---- Activation ---------------------------------------------------------------------------------

int CloneToActivate(int version, HostGlobalFunc* global, void* local, ServerToolFuncs& funcs,
                    CloneToMake make, void (*ini)(st_CloneToData&)) {
    // Without a record there is nothing to set up, and the result it carries is the answer to the
    // host.
    ServerToolRecord<st_CloneToData> d(version, global, local, funcs);
    if (!d) return d.result;
    ServerPrimMakeModels<st_CloneToData>(*d);
    d->lib = ServerMakeLibrary(*d->primary, c_clone_to_lib_entries,
                               static_cast<int>(std::size(c_clone_to_lib_entries)),
                               c_clone_to_lib_empty);
    // The library comes first because the clone is built on it, and the clone writes into the
    // primary model. The record's lib and cstool pointers last as long as the clone does.
    d->clone = make(*d->primary, d->lib);
    d->clone->IniObj();
    if (Scene* scene = ServerScene()) d->clone->IniScene(SSlave<Scene>(*scene));
    d->cstool = d->clone->ToolM();
    if (ini != nullptr) ini(*d);
    // Comes after the clone and the library exist: it reads the source type from one and sets the
    // index of the other.
    CloneToSourceTaken(d);
    return ServerToolReady(*d->clone, d->codes);
}

// ---- Callbacks ----------------------------------------------------------------------------------

void DoneClone(void* inst) {
    // The clone goes with its tool and its library.
    ServerDone<st_CloneToData>(inst, &st_CloneToData::clone, &st_CloneToData::work,
                               &st_CloneToData::primary, &st_CloneToData::snap,
                               &st_CloneToData::snapMesh);
}

char const* HelpClone(void* /*inst*/, st_LWToolEvent* /*ev*/) {
    return nullptr;
}

// Reports what the handlers marked since the last draw; DrawClone sets it back to 0.
int DirtyClone(void* inst) {
    return ServerDirty(CloneToData(inst).codes);
}

int TestClone(void* inst) {
    return CloneToData(inst).codes.test;
}

int CountClone(void* inst, st_LWToolEvent* /*ev*/) {
    return ServerCount(CloneToData(inst).cstool);
}

int HandleClone(void* inst, st_LWToolEvent* /*ev*/, int /*index*/, double pos[3]) {
    return ServerHandle(CloneToData(inst).cstool, pos);
}

// Returns the index it was given, so the host goes on dragging the same handle. The rebuild is
// asked for even when no event could be loaded.
int AdjustClone(void* inst, st_LWToolEvent* ev, int index) {
    st_CloneToData& d = CloneToData(inst);
    if (LwEvent* event = ServerEvent(); event != nullptr && ev != nullptr) {
        event->Adjust(*ev);
        d.clone->Mouse();
    }
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
    return index;
}

int DownClone(void* inst, st_LWToolEvent* ev) {
    st_CloneToData& d = CloneToData(inst);
    // Static, so the viewport outlives the call and is shared by all instances.
    static LwViewport down_viewport;
    if (ServerLoadDown(ev, down_viewport)) d.clone->Mouse();
    bool const alt = ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0;
    // A plain click rebuilds the copies in place; the alternate button keeps them and starts a new
    // set.
    d.codes.Set(alt ? VH_TEST_KEEP_AND_NEW : VH_TEST_REBUILD, c_server_dirty_all);
    return 1;
}

void UpClone(void* inst, st_LWToolEvent* ev) {
    st_CloneToData& d = CloneToData(inst);
    static LwViewport up_viewport;
    if (ServerLoadDown(ev, up_viewport)) {
        // ServerLoadDown loads the event as a press, so the phase has to be changed before Mouse,
        // or the tool would take the release for a second press.
        ServerEvent()->m_phase = BEvent::e_PhaseUp;
        d.clone->Mouse();
    }
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

void DrawClone(void* inst, st_LWWireDrawAccess* access) {
    st_CloneToData& d = CloneToData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    // A library shape's materials went to the sink with it: their colours go to the host.
    if (CShapeLibrary* lib = d.lib; lib != nullptr && lib->current != nullptr) {
        int const n = lib->files.Length();
        if (n > 0) {
            // The reference makes the wrapped index the library's own, so an index outside the n
            // files is put right for later readers too. With no files there is no range to wrap
            // into, hence the test before.
            int& i = lib->current->fileIndex;
            i = ServerWrapChoice(i, n);
            if (lib->IsPresetValid(i) && lw_wrap.m_obj != nullptr)
                d.primary->WriteMat(*lw_wrap.m_obj);
        }
    }
    d.clone->Draw(vp, nullptr);
    // Cleared last, once the drawing is up to date; the next handler that changes something sets
    // it again.
    d.codes.dirty = 0;
}

void EventClone(void* inst, int code) {
    st_CloneToData& d = CloneToData(inst);
    ServerEventCode(d.cstool, code, d.codes);
}

// For tools that also receive code 3; the other codes pass unchanged, as in EventClone.
void CloneToEventUpTo3(void* inst, int code) {
    st_CloneToData& d = CloneToData(inst);
    // Code 3 drops what the tool picked, as the other codes do.
    ServerEventCode(d.cstool, code == 3 ? VH_TOOL_RESET : code, d.codes);
}

namespace {

void CloneToEndWith(void* inst, bool keepUcs) {
    st_CloneToData& d = CloneToData(inst);
    // The cast gives null for a tool that is not a UcsTool, and such a tool is reset even when
    // keepUcs is true. A UcsTool is not reset here but handed to ServerEndCurveOrder below.
    auto* ucsTool = keepUcs ? dynamic_cast<UcsTool*>(d.cstool) : nullptr;
    if (ucsTool == nullptr && d.cstool != nullptr) d.cstool->Reset();
    // Lets a warning already given be shown again the next time the tool is used.
    d.warned = 0;
    // The primary model keeps its source for the life of the instance.
    ServerEndCurveOrder(nullptr, d.snap, d.snapMesh, nullptr, ucsTool, d.codes);
}

} // namespace

void EndClone(void* inst, int /*keep*/) {
    CloneToEndWith(inst, true);
}

void CloneToEndNoUcs(void* inst, int /*keep*/) {
    CloneToEndWith(inst, false);
}

// ---- Build --------------------------------------------------------------------------------------

bool CloneToRead(st_CloneToData& d, st_MeshEditOp* op) {
    // False means there is no usable edit operation. True does not promise that a source was read,
    // since ServerBuildBegin may decline and the result is still true.
    if (op == nullptr || op->editState == nullptr) return false;
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op)) {
        // The snap mesh is filled before the snap's topology is set up, and the source is read
        // last.
        d.snapMesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
        d.snap->AllocObjectTopo(false);
        CloneToReadSource(d, op);
    }
    return true;
}

// A primary model that already has points keeps them and takes just the new operation, so a
// selection changed later does not replace the source. While it is empty, each read tries the
// selection again.
void CloneToReadSource(st_CloneToData& d, st_MeshEditOp* op) {
    // The source is what was selected when the tool first found a selection.
    if (d.primary->InPntCount() == 0)
        d.primary->AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
    else
        d.primary->m_op = op;
}

// Runs the build in a fixed order: read, prepare, check options, make the copies, place them,
// check their range, write. Every way out passes through ServerBuildEnd, and a refusal leaves
// before Write, so it adds no copies to the mesh. The optional arguments may be null: prepare and
// idle are then skipped, messages name no count, and the fit is not examined.
char const* CloneToBuild(st_CloneToData& d, st_MeshEditOp* op, void (*prepare)(st_CloneToData&),
                         char const* counts, char const* (*idle)(st_CloneToData&),
                         CloneToFitRows const* fit) {
    // A tool that has no phase yet has nothing drawn to place copies by. CloneToRead stands first
    // so that the source is read even then.
    if (!CloneToRead(d, op) || d.cstool == nullptr || !d.cstool->IsPhased() ||
        lw_wrap.m_obj == nullptr)
        return ServerBuildEnd(d.codes);
    CloneObj& c = *d.clone;
    d.primary->BuildBegin(*lw_wrap.m_obj);
    if (prepare != nullptr) prepare(d);
    // Asked before any geometry is made, so that one bad stored number ends the build with its own
    // message.
    if (CloneToStoredRefused(d)) return ServerBuildEnd(d.codes);
    c.ResetGeom();
    c.Refresh();
    // Asked after Refresh, so the reason is judged on the tool's current values.
    if (char const* why = idle != nullptr ? idle(d) : nullptr) {
        ServerSayNothingToDo(d.warned, why);
        return ServerBuildEnd(d.codes);
    }
    // The results read below, m_tooMany, m_overBudget and m_unfit, describe this allocation, so
    // their tests have to follow it.
    c.AllocClone(d.snap, ServerViewThresh());
    // These are warnings and the build goes on; an unfit layout, tested next, ends it.
    CloneToTellTooMany(d, counts);
    if (fit != nullptr)
        if (std::string const why = CloneToUnfitText(d, *fit); !why.empty()) {
            XformWarn(d.warned, why.c_str());
            return ServerBuildEnd(d.codes);
        }
    CSys<double> cs;
    // Without a coordinate system the copies stay where they were made. The range test follows the
    // move, so that it measures the final positions.
    if (c.CalcObjRCSys(cs)) c.TransfCopiesToWorld(cs);
    if (CloneToBeyondRange(c, counts)) return ServerBuildEnd(d.codes);
    c.Write();
    return ServerBuildEnd(d.codes);
}

namespace {

// A number of a message: "%g", and a length no number holds said so.
std::string CloneToNumber(double v) {
    if (!std::isfinite(v)) return "more than any number holds";
    char text[32];
    // Six significant digits: 0.25 stays "0.25" and 1234567 becomes "1.23457e+06". The longest
    // such text is well under 32 characters.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A shown row of the panel, by its id; null for 0 or a row hidden.
ServerRow const* CloneToShownRow(st_CloneToData& d, unsigned long id) {
    // A row without a test counts as shown. Hidden rows give null so that messages do not send the
    // user to a control that is not there.
    ServerRow const* r = id != 0 ? ServerFindRow(d.rows, id) : nullptr;
    return r != nullptr && (r->shown == nullptr || r->shown(&d)) ? r : nullptr;
}

// The row's stored number; 1 without one.
double CloneToRowNumber(st_CloneToData& d, ServerRow const& r) {
    // Reads the stored value as a double, so it is meant for length and percent rows. The 1 stands
    // for an unscaled copy, which CloneToScalesAt then leaves out.
    auto const* v = static_cast<double const*>(CloneToGetOwn(d.rows, d, r.id));
    return v != nullptr ? *v : 1.0;
}

// "\"Scale\" of 150%", the row named as the panel shows it.
std::string CloneToRowAt(st_CloneToData& d, ServerRow const& r) {
    // Percent rows store a fraction: 1.5 is shown as 150%, while a length of 1.5 stays 1.5.
    double const v = CloneToRowNumber(d, r);
    return ServerRowQuoted(r) + " of " +
           (r.kind == ServerKind::Percent ? CloneToNumber(v * 100.0) + "%" : CloneToNumber(v));
}

// " at a \"Scale\" of 200% and a \"Scale End\" of 50%": the scales that are not 1; empty when
// none is.
std::string CloneToScalesAt(st_CloneToData& d, ServerRow const* scale, ServerRow const* end) {
    // A null row is skipped. With "Scale" at 1 and "Scale End" at 0.5 the text is just " at a
    // "Scale End" of 50%", as the joining words depend on what is already there.
    std::string at;
    for (ServerRow const* r : {scale, end})
        if (r != nullptr && CloneToRowNumber(d, *r) != 1.0)
            at += (at.empty() ? " at a " : " and a ") + CloneToRowAt(d, *r);
    return at;
}

} // namespace

// Turns the reason the layout failed into one sentence that names the controls to change. An empty
// text means that the copies fit, and CloneToBuild goes on.
std::string CloneToUnfitText(st_CloneToData& d, CloneToFitRows const& fit) {
    CloneUnfit const& u = d.clone->m_unfit;
    if (u.Fits()) return {};
    ServerRowsServed const served(d.rows);
    // An axis outside 0 to 2 is read as the first, which keeps the lookups in the three-entry
    // tables within bounds.
    int const a = u.axis >= 0 && u.axis < 3 ? u.axis : 0;
    ServerRow const* size = CloneToShownRow(d, fit.size[a]);
    ServerRow const* gap = CloneToShownRow(d, fit.gap[a]);
    ServerRow const* scale = CloneToShownRow(d, e_CloneToCtlScale);
    ServerRow const* end = CloneToShownRow(d, fit.scaleEnd);
    std::string const gapName = gap != nullptr ? ServerRowQuoted(*gap) : "the gap";
    std::string const withGap = " with a " + gapName + " of " + CloneToNumber(u.gap);
    // A second size row is what marks an array. The line clone has no size rows and the radial
    // clone has just its radius, in the first place.
    bool const array = fit.size[1] != 0;
    // Axis 1 gives 'Y'; the zero behind it makes the pair a string.
    char const axis[] = {static_cast<char>('X' + a), '\0'};
    // Where the copies go: the array's size, or the rail (the arc of a radius).
    std::string room;
    std::string longer;
    if (array && size != nullptr) {
        room = ServerRowQuoted(*size) + " of " + CloneToNumber(u.room);
        longer = ServerRowQuoted(*size) + " larger";
    } else if (size != nullptr) {
        // An arc 6.28 long reads: the arc, 6.28 long at a "Radius" of 1,.
        room = "the arc, " + CloneToNumber(u.room) + " long at a " + CloneToRowAt(d, *size) + ",";
        longer = ServerRowQuoted(*size) + " larger";
    } else {
        room = "the rail, " + CloneToNumber(u.room) + " long,";
        longer = "the rail longer";
    }
    std::string const copy = "a copy " + CloneToNumber(u.copy) + " long" +
                             (array ? std::string(" on ") + axis : std::string());
    std::string const scales = CloneToScalesAt(d, scale, end);
    // Joins what can be made smaller: "Gap", "Scale" or "Scale End" with both scales shown, "Gap"
    // or "Scale" with the first alone.
    std::string smaller = gapName;
    if (scale != nullptr) smaller += (end != nullptr ? ", " : " or ") + ServerRowQuoted(*scale);
    if (end != nullptr) smaller += " or " + ServerRowQuoted(*end);
    switch (u.why) {
    case CloneUnfit::e_TooLong:
        return "Nothing is copied: " + copy + scales + " does not fit " + (array ? "in " : "on ") +
               room + withGap + ". Make " + longer + ", or " + smaller + " smaller.";
    case CloneUnfit::e_NoStep:
        // The step from copy to copy is its length plus the gap. Copies 2 long with a gap of -2 do
        // not advance, so the gap has to be more than -2.
        return "Nothing is copied:" + withGap + " each copy, " + CloneToNumber(u.copy) + " long" +
               scales + ", starts where the one before starts. Make " + gapName + " more than " +
               CloneToNumber(-u.copy) + ".";
    case CloneUnfit::e_NoSize:
        return "Nothing is copied: scaled to fill " + room + withGap + ", the copies" + scales +
               " would have no size" + (array ? std::string(" on ") + axis : std::string()) +
               ". Make " + longer + ", or " + gapName + " smaller.";
    case CloneUnfit::e_Fits:
        break;
    }
    // Reached for a reason that no message covers; the empty text then counts as fitting.
    return {};
}

// Measures the finished copies and refuses them as a whole when a point lies too far out. It
// expects them in world position, just before they are written.
bool CloneToBeyondRange(CloneObj const& c, char const* counts) {
    // The reach of the curves is passed on to the polygons and from there to the reference points,
    // so the result covers all three point sets.
    double const reach = XformReachOf(
        c.m_refs.m_refPnts, XformReachOf(c.m_polys.m_pnts, XformReachOf(c.m_curs.m_pnts)));
    if (reach <= c_typedLengthMax) return false; // a NaN is beyond
    // Without a count to name, as for a single copy, the advice is about the position alone.
    std::string const lower =
        counts != nullptr ? std::string(counts) + " or where the copies go" : "where the copies go";
    ServerRefuseBeyondRange("The copies", reach, "", "copied", lower.c_str());
    return true;
}

// Both messages can apply to the same build, one for the number of copies and one for the budget
// text the clone left; neither stops it.
void CloneToTellTooMany(st_CloneToData& d, char const* counts) {
    if (d.clone != nullptr && d.clone->m_tooMany)
        XformWarn(d.warned, XformTooManyText(counts).c_str());
    if (d.clone != nullptr && !d.clone->m_overBudget.empty())
        XformWarn(d.warned, d.clone->m_overBudget.c_str());
}

// Looks through the panel's rows for a stored number its row refuses, and reports the first one
// found. True tells the build to stop.
bool CloneToStoredRefused(st_CloneToData& d) {
    ServerRowsServed const served(d.rows);
    for (ServerRow const& r : d.rows) {
        // The tool's own sizes come from what is drawn, not from the options.
        if (r.refuses == 0 || r.at.where != ServerAt::Own || r.at.set == CloneObj::e_TagTool ||
            CloneToIsVecRow(r))
            continue;
        // These four kinds are the ones read as a double below; the value of a flag, a count or a
        // choice must not reach that cast.
        if (r.kind != ServerKind::Length && r.kind != ServerKind::Percent &&
            r.kind != ServerKind::Number && r.kind != ServerKind::Angle)
            continue;
        // A hidden option does not block the build, as the user could not see which control to
        // correct.
        if (r.shown != nullptr && !r.shown(&d)) continue;
        auto const* v = static_cast<double const*>(ServerRowValue(r, CloneToRowTag(d, r)));
        // A row that leads to no stored value has nothing to refuse.
        if (v == nullptr || !ServerRowRefuses(r, *v)) continue;
        XformWarn(d.warned, ServerRowRefusal(r, *v).c_str());
        return true;
    }
    return false;
}

// ---- Panels -------------------------------------------------------------------------------------

bool CloneToIsScene(void* inst) {
    CloneSrcOpt const* src = CloneToSrc(inst);
    return src != nullptr && src->Type() == 0;
}

bool CloneToIsLib(void* inst) {
    CloneSrcOpt const* src = CloneToSrc(inst);
    return src != nullptr && src->Type() == 1;
}

// Needs a library as the source and also an entry that is loaded; the source type alone is not
// enough.
bool CloneToHasLib(void* inst) {
    return CloneToIsLib(inst) && CloneToData(inst).lib != nullptr &&
           CloneToData(inst).lib->current != nullptr;
}

// Tests just the instance, as do the similar tests below: CloneToActivate makes the clone before
// it hands the instance out.
bool CloneToIsLib3D(void* inst) {
    return inst != nullptr && CloneToData(inst).clone->IsLib3D();
}

bool CloneToIsInst(void* inst) {
    return inst != nullptr && CloneToData(inst).clone->IsInst();
}

bool CloneToIsColl(void* inst) {
    return inst != nullptr && CloneToData(inst).clone->IsColl();
}

// A clone without random options counts as having them off.
bool CloneToIsRandOn(void* inst) {
    CloneRandOpt const* r = inst != nullptr ? CloneToData(inst).clone->RandM() : nullptr;
    return r != nullptr && r->Enabled() != 0;
}

// Not simply the opposite of bound: without an instance this is false as well.
bool CloneToIsFreeX(void* inst) {
    return inst != nullptr && !CloneToData(inst).clone->IsBoundX();
}

bool CloneToIsFreeY(void* inst) {
    return inst != nullptr && !CloneToData(inst).clone->IsBoundY();
}

bool CloneToIsFreeZ(void* inst) {
    return inst != nullptr && !CloneToData(inst).clone->IsBoundZ();
}

// Brings the library's index in line with the source type, and so has to run whenever that type
// changes.
void CloneToSourceTaken(void* inst) {
    st_CloneToData& d = CloneToData(inst);
    if (d.lib == nullptr) return;
    int index = c_clone_to_lib_empty;
    if (CloneToIsLib(inst)) {
        // The wrap keeps the stored type among the entries before the empty one, so a library
        // source cannot land on the empty entry by a bad number.
        index =
            ServerWrapChoice(ServerPrimLegInt(c_clone_to_off_lib_type, 2), c_clone_to_lib_empty);
    }
    d.lib->ChangeLibIndex_LOCK(index, true);
}

void CloneToLibTypeTaken(void* inst) {
    // The index changes before the refresh, so that the panel draws the new library's values.
    CloneToSourceTaken(inst);
    if (s_clone_to_funcs != nullptr && s_clone_to_funcs->refresh != nullptr &&
        s_clone_to_panel != nullptr)
        s_clone_to_funcs->refresh(s_clone_to_panel);
}

// Finds a row's tag in two steps: the set picks one of the clone's tags, and the tag number picks
// one inside the cell it holds. Both numbers are range-checked, and whatever cannot be found gives
// null, which the callers have to expect.
BTag* CloneToRowTag(st_CloneToData& d, ServerRow const& r) {
    CloneObj* c = d.clone;
    int const set = r.at.set;
    if (c == nullptr || set < 0 || set >= c->TagCount()) return nullptr;
    BTag& owner = c->TagM(set);
    // Such a row stands for the set's own tag and not for one inside it.
    if (r.at.tag == c_clone_to_self) return &owner;
    Cell* cell = owner.GetM();
    // The cast of a null cell is null too, so an empty owner and one that holds another kind of
    // cell end the same way.
    auto* cells = dynamic_cast<HCell*>(cell);
    if (cells == nullptr || r.at.tag < 0 || r.at.tag >= cells->TagCount()) return nullptr;
    return &cells->TagM(r.at.tag);
}

void* CloneToGetOwn(ServerRows rows, st_CloneToData& d, unsigned long id) {
    // Library controls are served by the library itself and have to be sorted out before the table
    // is searched.
    if (ServerIsLibCtl(id)) return ServerGetLib(d.lib, id);
    ServerRow const* r = ServerFindRow(rows, id);
    if (r == nullptr) return nullptr;
    BTag* tag = CloneToRowTag(d, *r);
    // Points into the live cell. A position control reads all three numbers onward from the first.
    if (CloneToIsVecRow(*r)) return CloneToVecComponent(tag, CloneToComponent(id), false);
    return ServerRowValue(*r, tag);
}

// For the clone's own rows, false means that the table does not know the id; it does not report a
// refused value.
bool CloneToSetOwn(ServerRows rows, st_CloneToData& d, unsigned long id, void* value) {
    if (ServerIsLibCtl(id)) return ServerSetLib(d.lib, id, value);
    ServerRow const* r = ServerFindRow(rows, id);
    if (r == nullptr) return false;
    // A value that is not taken changes nothing, but the control is the panel's.
    if (value != nullptr) {
        BTag* tag = CloneToRowTag(d, *r);
        if (CloneToIsVecRow(*r))
            CloneToStoreVec(*r, tag, value);
        else
            ServerRowStore(*r, tag, value);
    }
    // Runs after any known row, even when the value was null or not taken, so that what depends on
    // the options is brought up to date.
    d.clone->Refresh();
    return true;
}

void* CloneToPanel(st_XPanelFuncs*& funcs, XPanelId& panel, ServerRowTables const& tables,
                   ServerRows rows, XPanelGetFunc* get, XPanelSetFunc* set,
                   unsigned long instanceCtl, void* inst) {
    // The build's option check and its fit message walk these rows, so they have to be on the
    // record before a build can use them.
    if (inst != nullptr) CloneToData(inst).rows = rows;
    // Comes before the library binding and the two stored pointers, since this call is what
    // provides funcs and panel.
    panel = static_cast<XPanelId>(ServerPanel(funcs, tables.Desc(get, set, instanceCtl), inst));
    // The thumbnail and pop-up callbacks act on this instance's library.
    LwLibPanelBind(funcs, inst != nullptr ? CloneToData(inst).lib : nullptr, nullptr, nullptr,
                   nullptr);
    // The newest panel replaces the one before, and CloneToLibTypeTaken refreshes whichever is
    // held here.
    s_clone_to_funcs = funcs;
    s_clone_to_panel = panel;
    return panel;
}
