/*
 * Finds the global unit system and writes dimension polygons through the mesh-edit operation. The
 * unit row's get and set both pass through MeasureIsUnitRow, so other ids are turned away before
 * the tag is touched. MeasureWriteDimAt creates its points first and hands them to
 * MeasureWriteDim, which makes the polygon and then tags it. The option object g_opt may still be
 * null, so both unit functions test it on each call.
 */
#include "servers/edit/MeasureServerKit.h"

#include "cell/Tag.h"
#include "host/LwBuild.h"
#include "mesh/legacy/LegacyPolygon.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"

#include <cstdio>
#include <vector>

BTag* MeasureUnitTag() {
    if (g_opt.m_obj == nullptr) return nullptr;
    UnitsData* units = g_opt.m_obj->Global().Units();
    return units != nullptr ? &units->TagM(UnitsData::e_System) : nullptr;
}

int MeasureUnitSystem() {
    GlobalOpt const* global = g_opt.m_obj != nullptr ? &g_opt.m_obj->Global() : nullptr;
    return global != nullptr ? global->UnitsSystem() : 0;
}

namespace {

// Whether id is the panel's "dimension unit" row.
bool MeasureIsUnitRow(ServerRows rows, unsigned long id) {
    ServerRow const* r = ServerFindRow(rows, id);
    // Compares the address of the names table, not its text: a row with equal strings in another
    // array does not match.
    return r != nullptr && r->names == c_measure_unit_names;
}

} // namespace

void* MeasureUnitGet(ServerRows rows, unsigned long id) {
    return MeasureIsUnitRow(rows, id) ? ServerRowValue(rows, id, MeasureUnitTag()) : nullptr;
}

bool MeasureUnitSet(ServerRows rows, unsigned long id, void* value) {
    if (!MeasureIsUnitRow(rows, id)) return false;
    ServerRowStore(rows, id, MeasureUnitTag(), value);
    return true;
}

HostPolygonId MeasureWriteDim(st_MeshEditOp* op, HostPointId const* points, int count, int colour,
                              int unit, HostId mark) {
    if (op == nullptr || op->editState == nullptr || op->newPolygon == nullptr || count < 2)
        return nullptr;
    HostPolygonId pol = LwBuild::NewPolygon(op, VH_TYPE_WDIM, nullptr, "Dimension", count, points);
    // An operation without writeTag still yields the polygon, just untagged.
    if (pol == nullptr || op->writeTag == nullptr) return pol;
    if (mark != 0) op->writeTag(op->editState, pol, mark, "true");
    if (char const* name = sketchColorName(colour))
        op->writeTag(op->editState, pol, VH_TAG_COLR, name);
    if (unit >= 0) {
        // Room for any 32-bit int: "-2147483648" takes 11 characters plus the terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%d", unit);
        op->writeTag(op->editState, pol, VH_TAG_UNIT, text);
    }
    return pol;
}

HostPolygonId MeasureWriteDimAt(st_MeshEditOp* op, Vec3<double> const* positions, int count,
                                int colour, int unit) {
    if (op == nullptr || op->editState == nullptr || op->newPoint == nullptr) return nullptr;
    std::vector<HostPointId> ids;
    for (int k = 0; k < count; ++k) {
        HostPointId id = LwBuild::NewPoint(op, positions[k]);
        // One failed point gives up the whole dimension, so no polygon is made over a partial
        // list.
        if (id == nullptr) return nullptr;
        ids.push_back(id);
    }
    return MeasureWriteDim(op, ids.data(), count, colour, unit, 0);
}

void MeasureRenameData(ServerRowTables& tables, unsigned long id, char const* name) {
    for (st_XPanelData& d : tables.cdata)
        if (d.id == id) d.name = name;
}
