/*
 * Shifts the selected polygons by amounts taken from the ranges in the legacy options, and outside
 * geometry mode 0 also turns and scales them, in a frame the user places with the array tool. A
 * build reads the models again if the layer changed, checks that there is a frame and that the
 * ranges do something, and only then begins the edit. The pivot list passed to that edit is what
 * drawing shows later, and ending the tool empties it.
 */
#include "servers/legacy/JitterServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "snap/CSnap.h"
#include "tool/construct/CsTool.h"

#include <cmath>

// One list for the whole module, not one per instance: BuildJitter passes it to GObj::Jitter,
// DrawJitter reads it and EndJitter clears it.
VectorArray<Vec3<double>, double> jitter_pivots;

namespace {

ServerToolFuncs s_jitter_funcs{{&DoneJitter, &DrawJitter, &HelpJitter, &DirtyJitter, &CountJitter,
                                &HandleJitter, nullptr, &AdjustJitter, &DownJitter, nullptr,
                                nullptr, &EventJitter, &PanelJitter},
                               &TestJitter,
                               &BuildJitter,
                               &EndJitter};

constexpr auto& JitterData = ServerCalls<st_JitterData>::Data;

// The pivots' colour.
constexpr e_Col c_jitter_pivot_col = e_Col(2);

// The vector lies in the record as three doubles in a row, 8 bytes each: offset 100 would read
// 100, 108 and 116.
Vec3<double> JitterVec(OptLeg const& leg, std::size_t offset) {
    return {leg.Double(offset), leg.Double(offset + 8), leg.Double(offset + 16)};
}

// Without an options record every setting reads as 0, so drawing needs no check of its own.
int JitterInt(std::size_t offset) {
    return options.m_obj != nullptr ? options.m_obj->Int32(offset) : 0;
}

// The length is tested, so a negative range counts as movement like a positive one. The negated
// comparison also makes a vector with a NaN count as none.
bool JitterNone(Vec3<double> const& v) {
    return !(v.Length() > CsTool::c_zero_len);
}

// Why the jitter's ranges move nothing, naming the controls as a script sets them; null while
// they move something. Uniform mode uses the maxima only.
char const* JitterIdle(OptLeg const& leg, int geom, bool uniform) {
    Vec3<double> const moveMax = JitterVec(leg, LegacyLeg::c_jitter_move_max);
    Vec3<double> const moveMin = JitterVec(leg, LegacyLeg::c_jitter_move_min);
    // With "Move Max" 0 and "Move Min" at 1 on one axis, a uniform jitter goes on to the tests
    // below, while a non-uniform one is already known to move something.
    if (!JitterNone(moveMax) || (!uniform && !JitterNone(moveMin))) return nullptr;
    // In mode 0 only the moves count, so rotation and scale settings are not looked at and the
    // message leaves them out.
    if (geom == 0)
        return uniform ? "Nothing is moved: the \"Move Max\" is 0."
                       : "Nothing is moved: the \"Move Max\" and the \"Move Min\" are 0.";
    double const scaleMax = leg.Double(LegacyLeg::c_jitter_scale_max);
    double const scaleMin = leg.Double(LegacyLeg::c_jitter_scale_min);
    // A scale rests at 1, not at 0, so its distance from 1 is measured: 1.0 gives 0 and is idle,
    // 1.5 gives 0.5 and is a change.
    if (!JitterNone(JitterVec(leg, LegacyLeg::c_jitter_rot_max)) ||
        !(std::abs(scaleMax - 1.0) <= CsTool::c_zero_len))
        return nullptr;
    if (!uniform && (!JitterNone(JitterVec(leg, LegacyLeg::c_jitter_rot_min)) ||
                     !(std::abs(scaleMin - 1.0) <= CsTool::c_zero_len)))
        return nullptr;
    return uniform ? "Nothing is moved, turned or scaled: the \"Move Max\" and the \"Rotate "
                     "Max\" are 0 and the \"Scale Max\" is 100%."
                   : "Nothing is moved, turned or scaled: the \"Move\" and \"Rotate\" Max and "
                     "Min are 0 and the \"Scale\" Max and Min are 100%.";
}

} // namespace

int Activate_w_JitterTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_JitterData> d(version, global, local, s_jitter_funcs);
    // A record that could not be set up carries its own result code; it is returned before any
    // model or tool is made here.
    if (!d) return d.result;
    LegacyMakeTwoShape(d->primary, d->snapMesh, d->work, d->snap);
    ArrayTool* t = d->tool = new ArrayTool();
    // Only the frame is placed: the jitter has no sizes.
    static_cast<BoolCell*>(t->TagM(ArrayTool::e_SizeHnd).GetDirt())->ValM() = false;
    return ServerToolReady(*t, d->codes);
}

void DoneJitter(void* inst) {
    // The members run from the tool back to the primary, against the order in which
    // Activate_w_JitterTool sets them up.
    ServerDone<st_JitterData>(inst, &st_JitterData::tool, &st_JitterData::snap,
                              &st_JitterData::work, &st_JitterData::snapMesh,
                              &st_JitterData::primary);
}

void DrawJitter(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawToolOver<st_JitterData>(inst, access, nullptr, [](st_JitterData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, false);
        // Pivots show only in geometry mode 1 with their flag on; a missing options record reads
        // as 0 and draws none.
        if (JitterInt(LegacyLeg::c_jitter_geom) == 1 &&
            JitterInt(LegacyLeg::c_jitter_show_pivot) != 0)
            for (int i = 0; i < jitter_pivots.Length(); ++i)
                vp.DRAW_PNT(jitter_pivots[i], e_BrushMedium, c_jitter_pivot_col);
    });
}

char const* BuildJitter(void* inst, st_MeshEditOp* op) {
    st_JitterData& d = JitterData(inst);
    // Both models read again when the layer changed: the selected polygons of the primary layer
    // with their connected parts.
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op))
        ServerReadCurveOrder(*d.primary, *d.snapMesh, *d.snap, *d.work, false, op);
    OptLeg* leg = options.m_obj;
    CSys<double> frame;
    // The null test of op must stay ahead of the use of editState, and the frame is filled by the
    // last test, so past this point it is set. The models were read above, so a layer change is
    // taken in even when the build stops here.
    if (op == nullptr || op->editState == nullptr || leg == nullptr || !d.tool->IsPhased() ||
        !d.tool->CalcToolRCSys(frame))
        return ServerBuildEnd(d.codes);
    d.tool->Refresh();
    int const geom = leg->Int32(LegacyLeg::c_jitter_geom);
    // Tested before BuildBegin, so idle ranges end the build with a message and no edit begun.
    if (char const* why = JitterIdle(*leg, geom, leg->Int32(LegacyLeg::c_jitter_uniform) != 0)) {
        ServerSayNothingToDo(d.warned, why);
        return ServerBuildEnd(d.codes);
    }
    d.primary->BuildBegin();
    Vec3<double> moveMax = JitterVec(*leg, LegacyLeg::c_jitter_move_max);
    Vec3<double> moveMin = JitterVec(*leg, LegacyLeg::c_jitter_move_min);
    Vec3<double> rotMax = JitterVec(*leg, LegacyLeg::c_jitter_rot_max);
    Vec3<double> rotMin = JitterVec(*leg, LegacyLeg::c_jitter_rot_min);
    // The minima are passed in uniform mode too, with the flag beside them; JitterIdle has judged
    // the same record values, so a change in which ranges count must be made in both places.
    d.work->Jitter(geom, leg->Int32(LegacyLeg::c_jitter_uniform), moveMax, moveMin, rotMax, rotMin,
                   leg->Double(LegacyLeg::c_jitter_scale_max),
                   leg->Double(LegacyLeg::c_jitter_scale_min),
                   leg->Int32(LegacyLeg::c_jitter_pivot), leg->Int32(LegacyLeg::c_jitter_restrict),
                   leg->Int32(LegacyLeg::c_jitter_axis), leg->Int32(LegacyLeg::c_rand_seed), frame,
                   jitter_pivots);
    return ServerBuildEnd(d.codes);
}

void EndJitter(void* inst, int /*keep*/) {
    st_JitterData& d = JitterData(inst);
    // The list outlives the instance, so without this the next use of the tool could draw the
    // pivots of the last one.
    jitter_pivots.Reset();
    // This is the state ServerSayNothingToDo is given in BuildJitter; the next use starts again
    // from 0.
    d.warned = 0;
    ServerEndReset(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
