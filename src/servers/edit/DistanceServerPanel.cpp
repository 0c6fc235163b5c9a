/*
 * Connects the controls of the distance and angle panels to the tools and options behind them.
 * Each panel has a table of rows and a ServerForm built on it, and the Get and Set functions pass
 * every read and write of a control to that form. The distance form adds DistanceGetOwn and
 * DistanceSetOwn for the offset, the total and the unit; the angle form needs no such functions.
 * The descriptor tables are built at the first opening of a panel and then shared by all
 * instances.
 */
#include "servers/edit/DistanceServer.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "scene/Hnd.h"
#include "servers/edit/MeasureServerKit.h"
#include "servers/edit/XformServerKit.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/VectorTool.h"

#include <algorithm>

// The panel function tables of the distance and angle panels.
st_XPanelFuncs* xpanfDistance = nullptr;
st_XPanelFuncs* xpanfAngle = nullptr;

namespace {

// clang-format off
constexpr auto c_distance_rows = ServerRowsOf(
    c_measure_row_sketch.EndsGroup(),
    RowPosition(e_DistanceCtlOffset, "Offset"),
    RowLength(e_DistanceCtlDist, "Distance", AtTool(VectorTool::e_Dist)),
    RowButton(e_DistanceCtlFlip, "flip side").Click(&BtnDistaceFlip).EndsGroup(),
    RowLength(e_DistanceCtlTotal, "Total Distance").EndsGroup(),
    MeasureUnitRow(e_DistanceCtlUnit),
    RowFlag(e_DistanceCtlPermanent, "permanent dimension", AtLeg(MeasureLeg::c_dist_perm)));

constexpr auto c_angle_rows = ServerRowsOf(
    c_measure_row_sketch.EndsGroup(),
    RowAngle(e_AngleCtlAngle, "Angle", AtTool(AngleTool::e_Angle)).EndsGroup(),
    RowFlag(e_AngleCtlPermanent, "permanent dimension", AtLeg(MeasureLeg::c_angle_perm)));
// clang-format on

// What Get shows for "Total Distance".
double s_distance_total = 0;

// Answers nullptr for an id it does not handle. What it returns is an address, so the value behind
// it has to outlive the call.
void* DistanceGetOwn(st_DistanceData& d, unsigned long id) {
    VectorTool& t = *d.tool;
    switch (id) {
    case e_DistanceCtlOffset:
        return XformOffsetShown(t);
    case e_DistanceCtlTotal:
        // Kept at file level for that reason; the next read of the total, from whichever instance,
        // overwrites it. With selected dimensions adding up to 5 and a current distance of 1.5 it
        // holds 6.5.
        s_distance_total = d.snapMesh->CalculateTotalDistance() + t.Dist();
        return &s_distance_total;
    case e_DistanceCtlUnit:
        return MeasureUnitGet(c_distance_rows, id);
    default:
        return nullptr;
    }
}

bool DistanceSetOwn(st_DistanceData& d, unsigned long id, void* value) {
    VectorTool& t = *d.tool;
    switch (id) {
    case e_DistanceCtlOffset:
        // The typed offset is relative to the pivot: with the pivot at (1, 0, 0), an offset of (0,
        // 2, 0) puts the second point at (1, 2, 0). Without a pivot or a value nothing moves, yet
        // the id still counts as handled.
        if (double const* v = XformPosition(value); v != nullptr && t.m_pivotHnd.m_obj != nullptr)
            t.ChangeDirHnd(t.m_pivotHnd.m_obj->m_pos + Vec3<double>(v[0], v[1], v[2]));
        return true;
    case e_DistanceCtlTotal:
        if (value != nullptr) {
            // With 5 in the selected dimensions, a typed total of 8 leaves 3 for the current
            // distance, and a typed 4 gives 0 instead of -1.
            double rest =
                std::max(0.0, *static_cast<double*>(value) - d.snapMesh->CalculateTotalDistance());
            ServerRowStore(c_distance_rows, e_DistanceCtlDist, &t.TagM(VectorTool::e_Dist), &rest);
        }
        return true;
    case e_DistanceCtlUnit:
        return MeasureUnitSet(c_distance_rows, id, value);
    default:
        return false;
    }
}

constexpr ServerForm<st_DistanceData> c_distance_form{c_distance_rows, &DistanceGetOwn,
                                                      &DistanceSetOwn};
constexpr ServerForm<st_AngleData> c_angle_form{c_angle_rows};

} // namespace

void* PanelDistance(void* inst) {
    static ServerRowTables const tables = [] {
        ServerRowTables t(c_distance_rows, {});
        MeasureRenameData(t, e_DistanceCtlPermanent, "Show Distance");
        return t;
    }();
    return ServerPanel(xpanfDistance, tables.Desc(&GetDistance, &SetDistance, e_DistanceCtlFlip),
                       inst);
}

void* GetDistance(void* inst, unsigned long id) {
    return c_distance_form.Get(inst, id);
}

int SetDistance(void* inst, unsigned long id, void* value) {
    return c_distance_form.Set(inst, id, value);
}

void BtnDistaceFlip(XPanelId panel, int /*controlId*/) {
    // The callback receives a panel id and no instance, so the instance is looked up from the
    // panel and the flip control.
    auto* d =
        static_cast<st_DistanceData*>(ServerPanelInstance(xpanfDistance, panel, e_DistanceCtlFlip));
    if (d == nullptr || d->tool == nullptr) return;
    d->tool->FlipOrientation();
    // The flip changes just the tool's points; this request brings on the build that takes the
    // change over.
    d->codes.test = VH_TEST_REBUILD;
}

void* PanelAngle(void* inst) {
    static ServerRowTables const tables(c_angle_rows, {});
    return ServerPanel(xpanfAngle, tables.Desc(&GetAngle, &SetAngle, 0), inst);
}

void* GetAngle(void* inst, unsigned long id) {
    return c_angle_form.Get(inst, id);
}

int SetAngle(void* inst, unsigned long id, void* value) {
    return c_angle_form.Set(inst, id, value);
}
