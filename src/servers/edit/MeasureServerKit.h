#pragma once

// What the four measuring tools (distance, angle, area, volume) do alike beyond the tool server
// frame (ToolServer.h): the legacy option block's fields they keep, their "Sketch Color" and
// "dimension unit" rows, and the dimension polygons they write.
//
// A dimension polygon is a host polygon of type 'WDIM' on the surface "Dimension", written
// through the build's mesh-edit operation, tagged 'COLR' with the short name of a sketch colour
// (none for the colour -1), 'UNIT' with the unit system number where the tool says so, and
// 'WARE' or 'WVOL' "true" for the area and volume marks. The module registers no handler for
// the type: the tags carry what whatever shows these polygons needs.
//
// "dimension unit" names two choices ("SI", "English": automatic metric and imperial) but the
// value it shows and stores is the global unit system, one of 13 modes: a fixed unit chosen in
// the options stays shown as it is (the choice then shows none of its two names) and a typed
// value is wrapped into the 13 modes, so that every mode the formatter knows can be kept.
//
// Host user-interface thread only.

#include "servers/frame/PrimServerKit.h"
#include "servers/frame/ToolServer.h"

#include <cstddef>

class BTag;

// The legacy option block's fields of the measuring tools (ints).
struct MeasureLeg {
    static constexpr std::size_t c_sketch = 464;        // sketch colour, -1 none (5 "Brown")
    static constexpr std::size_t c_dist_perm = 2972;    // distance: permanent dimension
    static constexpr std::size_t c_angle_perm = 2976;   // angle: permanent dimension
    static constexpr std::size_t c_area_color = 2980;   // area: 0 "user", 1 "random" colour
    static constexpr std::size_t c_area_mode = 2984;    // area: 0 "polygon", 1 "object"
    static constexpr std::size_t c_area_perm = 2988;    // area: permanent dimension (kept only)
    static constexpr std::size_t c_volume_color = 2992; // volume: 0 "user", 1 "random"
    static constexpr std::size_t c_volume_perm = 2996;  // volume: permanent dimension (kept)
};

// The global unit system's tag ("Units" "System"); null before start-up.
BTag* MeasureUnitTag();
// The unit system number; 0 (automatic metric) before start-up.
int MeasureUnitSystem();

// The names of "dimension unit" and of the colour modes, null-ended.
inline constexpr char const* c_measure_unit_names[] = {"SI", "English", nullptr};
inline constexpr char const* c_measure_color_mode_names[] = {"user", "random", nullptr};
// The modes of the unit system (ec_DistUnits).
inline constexpr int c_measure_unit_modes = 13;

// "Sketch Color": the legacy block's sketch colour.
inline constexpr ServerRow c_measure_row_sketch =
    RowPop(e_CtlSketchColor, "Sketch Color", AtLeg(MeasureLeg::c_sketch))
        .Names(c_server_sketch_color_names);
// "dimension unit" at the id given: served by the server's own get and set through
// MeasureUnitGet / MeasureUnitSet (the unit system is a nested option).
constexpr ServerRow MeasureUnitRow(unsigned long id) {
    return RowChoice(id, "dimension unit").Names(c_measure_unit_names).Stores(c_measure_unit_modes);
}
// Null, or false, for an id that is not the rows' "dimension unit".
void* MeasureUnitGet(ServerRows rows, unsigned long id);
bool MeasureUnitSet(ServerRows rows, unsigned long id, void* value);

// Writes one dimension polygon over the host points (see the top); colour -1 gives no 'COLR',
// unit -1 no 'UNIT', mark 0 no 'WARE' / 'WVOL'. Null without an edit or with fewer than 2
// points.
HostPolygonId MeasureWriteDim(st_MeshEditOp* op, HostPointId const* points, int count, int colour,
                              int unit, HostId mark);
// The same over new host points at the positions.
HostPolygonId MeasureWriteDimAt(st_MeshEditOp* op, Vec3<double> const* positions, int count,
                                int colour, int unit);

// Gives the panel data entry of id the data name (a control whose label and name differ).
void MeasureRenameData(ServerRowTables& tables, unsigned long id, char const* name);
