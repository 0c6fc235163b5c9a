/*
 * Drives the crossing from two dragged handles: adjusting moves a handle and records the curb
 * direction under it, drawing shows those directions, and building hands both ends, both
 * directions and the stored options to the painter. The curb directions and the last message told
 * live in the tool's record between calls, so a build uses whatever the latest drags left there.
 * Ending the edit clears both, and the options stay in the shared option leg, which can be null
 * and is tested before each use.
 */
#include "servers/legacy/CrossWalkServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "scene/Scene.h"
#include "snap/CSnap.h"

#include <string>

namespace {

ServerToolFuncs s_cross_walk_funcs{{&DoneCrossWalk, &DrawCrossWalk, &HelpCrossWalk, &DirtyCrossWalk,
                                    &CountCrossWalk, &CrossWalkHandle, nullptr, &AdjustCrossWalk,
                                    &DownCrossWalk, nullptr, nullptr, &EventCrossWalk,
                                    &PanelCrossWalk},
                                   &TestCrossWalk,
                                   &BuildCrossWalk,
                                   &EndCrossWalk};

constexpr auto& CrossData = ServerCalls<st_CrossWalkData>::Data;

// The curb lines' colour.
constexpr e_Col c_cross_side_col = e_Col(7);

// The focused view's coordinate system is the starting point for the work plane; with no scene a
// default one takes its place.
CSys<double> CrossPlane(st_CrossWalkData const& d) {
    Scene const* s = ServerScene();
    return ServerWorkPlane(*d.tool, s != nullptr ? s->m_focus.m_ucs.m_cs : CSys<double>());
}

// The curbs are drawn where they set the crossing's ends.
bool CrossAligned(OptLeg const& leg) {
    // Mode 4 is the zebra. Its panel hides the align switch but the stored flag can still be on,
    // so the mode is tested as well.
    return leg.Int32(LegacyLeg::c_cross_align) != 0 && leg.Int32(LegacyLeg::c_cross_mode) != 4;
}

// What a build that painted nothing whole has said since the last that did.
constexpr int c_cross_told_many = 1;
constexpr int c_cross_told_none = 2;

// Says that the crossing is too short for one mark of its pattern, once until a build paints
// again, naming the controls whose values set the mark's length against the crossing's.
void CrossNoMark(st_CrossWalkData& d, int mode) {
    // One field holds the last reason told, so a repeat of the same reason is silent while a
    // change from "too many" to "none" speaks at once.
    if (d.told == c_cross_told_none) return;
    d.told = c_cross_told_none;
    char const* const text =
        mode == 3 ? "The crossing is too short for one dash and its space: nothing is painted "
                    "(see \"Length\", \"Side Line Length\" and \"Side Line Space\")."
        : mode == 2 || mode == 4 || mode == 5
            ? "The crossing is too short for one bar and its space: nothing is painted (see "
              "\"Length\", \"Cross Line Width\" and \"Cross Line Space\")."
            : "The crossing has no area: nothing is painted (see \"Length\" and \"Width\").";
    ServerErrorMessage(text);
}

// Says that marks were left out for their number, once until a build paints them all again,
// naming the controls that set it in the mode: the dashes' length and space, the bars' width and
// space, and the zebra's offset, whose stripes reach beyond the ends.
void CrossTooMany(st_CrossWalkData& d, int mode) {
    // Builds repeat while the user drags or edits values; without this test each of them would
    // raise the message again.
    if (d.told == c_cross_told_many) return;
    d.told = c_cross_told_many;
    char const* const controls =
        mode == 3   ? "\"Side Line Length\" and \"Side Line Space\""
        : mode == 4 ? "\"Cross Line Width\", \"Cross Line Space\" and \"Zebra Offset\""
                    : "\"Cross Line Width\" and \"Cross Line Space\"";
    std::string const text = "The crossing would have more than " +
                             std::to_string(GObj::c_crossWalkMaxMarks) +
                             " marks of one kind: they are not painted (see " + controls + ").";
    ServerErrorMessage(text.c_str());
}

// Draws a line centred on the handle, along the curb: a width of 3 reaches 1.5 to either side. A
// zero direction, which stands for no curb, cannot be normalized and draws nothing; dir is a copy,
// so the stored direction keeps its length.
void CrossDrawSide(LwViewport& vp, Hnd const* at, Vec3<double> dir, double width) {
    if (at == nullptr || !dir.Normalize()) return;
    vp.DRAW_LINE(at->m_pos - dir * (width / 2), at->m_pos + dir * (width / 2), c_cross_side_col);
}

} // namespace

int Activate_w_CrossWalk(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_CrossWalkData> d(version, global, local, s_cross_walk_funcs);
    if (!d) return d.result;
    LegacyMakeSnapShape(d->primary, d->snap);
    VectorTool* t = d->tool = new VectorTool();
    // The crossing needs just a start and an end, so the vector tool is put in its line mode
    // before its defaults are set up.
    if (int* mode = t->TagM(VectorTool::e_Mode).IntDirt()) *mode = VectorTool::e_ModeLine;
    t->IniDefBut();
    return ServerToolReady(*t, d->codes);
}

void DoneCrossWalk(void* inst) {
    ServerDone<st_CrossWalkData>(inst, &st_CrossWalkData::tool, &st_CrossWalkData::snap,
                                 &st_CrossWalkData::primary);
}

// Moves the handle first, because the curb is read from the snap that this move produces.
int AdjustCrossWalk(void* inst, st_LWToolEvent* ev, int index) {
    st_CrossWalkData& d = CrossData(inst);
    int const r = LegacyAdjustSnap(d.tool, ev, index, d.codes);
    // The alternate drag leaves both stored curbs as they were.
    if (LegacyAlternate(ev)) return r;
    // The curb under the dragged end: the edge it snapped to.
    Hnd const* dragged = d.tool->m_hnd.GetObj();
    // Zero means no curb, and it is restored when the lookup fails, so dragging an end off an edge
    // also forgets the edge's direction.
    Vec3<double> curb(0, 0, 0);
    if (dragged != nullptr && !d.snap->GetGeomSnapNorm(curb)) curb = Vec3<double>(0, 0, 0);
    // Only the dragged end's direction is replaced. Moving the end handle leaves sideStart alone,
    // so each end keeps the curb it was last snapped to.
    if (dragged != nullptr && dragged == d.tool->m_pivotHnd.m_obj) d.sideStart = curb;
    if (dragged != nullptr && dragged == d.tool->m_dirHnd.m_obj) d.sideEnd = curb;
    return r;
}

void DrawCrossWalk(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_CrossWalkData>(inst, access, [](st_CrossWalkData& d, LwViewport& vp) {
        OptLeg const* leg = options.m_obj;
        d.tool->DrawHelpers(vp, leg != nullptr && leg->Int32(LegacyLeg::c_cross_show_dim) != 0);
        if (leg != nullptr && CrossAligned(*leg)) {
            // The curb lines are as long as the crossing is wide, so they follow the "Width"
            // value.
            double const width = leg->Double(LegacyLeg::c_cross_width);
            CrossDrawSide(vp, d.tool->m_pivotHnd.m_obj, d.sideStart, width);
            CrossDrawSide(vp, d.tool->m_dirHnd.m_obj, d.sideEnd, width);
        }
    });
}

// Refreshes the layer, then paints if both ends are placed. The refresh comes before the test of
// the ends, since snapping needs the layer's geometry while the first handle is still being
// placed.
char const* BuildCrossWalk(void* inst, st_MeshEditOp* op) {
    st_CrossWalkData& d = CrossData(inst);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    if (d.primary->CheckDirty(op)) {
        d.primary->AddLwMesh(0, 0, ServerSnapLayer(), op);
        d.snap->AllocObjectTopo(false);
    } else {
        // An unchanged layer keeps its elements and topology, but the edit operation belongs to
        // this build and has to be replaced, or the writes would go to the previous one.
        d.primary->m_op = op;
    }
    Hnd const* a = d.tool->m_pivotHnd.m_obj;
    Hnd const* b = d.tool->m_dirHnd.m_obj;
    OptLeg const* leg = options.m_obj;
    if (!d.tool->IsPhased() || a == nullptr || b == nullptr || leg == nullptr)
        return ServerBuildEnd(d.codes);
    d.primary->BuildBegin();
    int const* sketch = ServerTagInt(ServerOptTag(Opt::e_SketchColor));
    CSys<double> plane = CrossPlane(d);
    // A working object over the primary layer that lasts for this build alone.
    GObj paint(*d.primary);
    GObj::CrossWalkPaint const painted = paint.buildCrossWalk(
        leg->Int32(LegacyLeg::c_cross_geom), a->m_pos, b->m_pos, d.sideStart, d.sideEnd,
        leg->Int32(LegacyLeg::c_cross_mode), leg->Int32(LegacyLeg::c_cross_fit),
        leg->Int32(LegacyLeg::c_cross_align), leg->Double(LegacyLeg::c_cross_width),
        leg->Double(LegacyLeg::c_cross_line_w), leg->Double(LegacyLeg::c_cross_line_s),
        leg->Double(LegacyLeg::c_cross_zebra), leg->Double(LegacyLeg::c_cross_side_l),
        leg->Double(LegacyLeg::c_cross_side_w), leg->Double(LegacyLeg::c_cross_side_s), plane,
        sketch != nullptr ? *sketch : 0, ServerViewThresh());
    int const mode = leg->Int32(LegacyLeg::c_cross_mode);
    // A full paint resets the record, so the next failure is told again: two short builds give one
    // message, and short, painted, short gives two. Any result other than Painted and TooMany
    // counts as no mark.
    if (painted == GObj::CrossWalkPaint::Painted)
        d.told = 0;
    else if (painted == GObj::CrossWalkPaint::TooMany)
        CrossTooMany(d, mode);
    else
        CrossNoMark(d, mode);
    return ServerBuildEnd(d.codes);
}

// The tool can go on to another crossing in the same activation, so the curbs are zeroed here;
// otherwise its ends would start out aligned to the edges of the last one. The message state is
// reset for the same reason. Both happen whether or not the edit is kept.
void EndCrossWalk(void* inst, int /*keep*/) {
    st_CrossWalkData& d = CrossData(inst);
    d.sideStart = d.sideEnd = Vec3<double>(0, 0, 0);
    d.told = 0;
    ServerEndCurveOrder(nullptr, d.snap, nullptr, d.primary, d.tool, d.codes);
}
