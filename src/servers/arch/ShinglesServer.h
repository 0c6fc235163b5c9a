#pragma once

// The shingles tool server ("MENU_VEMRO2023_ShinglesTool"): the user selects the faces of a roof,
// chooses a shingle-roof preset and its shapes in the panel and clicks once in a viewport; from
// then on every build lays shingles over the roof faces that look up in that viewport's frame
// (the shingle builder ShingleRoof; a perspective view lays them as the top view): regular, left
// and right pieces on each face, connectors, ridge, hip and barge pieces along its edges, with the
// overlaps, overhangs and offsets of the preset. It follows the tool server frame (ToolServer.h) in
// its own shape: one mesh model (the selected faces, also of the background layers with background
// snapping), a click-only core tool (AdjustTool), a snapping engine over that model, and two shape
// libraries: the shingle-roof presets (type 10, "/ShingleRoof") and the shingle shapes (type 7,
// "/ShapeLibShingle"), whose current folder and file persist in their records of the legacy option
// block.
//
// Build: the layer is read again only when it changed; after the first press, with a valid
// preset of the preset folder (its index brought into the folder), the shingles are laid and
// written. More than c_shinglesMaxRoofPolygons roof polygons are refused with a message, shown
// once per edit (until End), not at every build.
//
// The preset values live in the shingle object's preset and persist only through preset files.
//
// Panel controls: the preset and shape library blocks and the tool list (0x8630 to 0x8646, 0x8510
// to 0x8530, through the shape-library panel functions), the flags 0x8010 "Allow Shingle Scaling"
// and 0x8011 "Fix Overlay Y", and the distances 0x8012 to 0x8040 of the preset.
//
// Host user-interface thread only.

#include "servers/frame/ToolServer.h"

#include <string>

class AdjustTool;
class CShapeLibrary;
class ShingleRoof;

// The most roof polygons a build covers.
inline constexpr int c_shinglesMaxRoofPolygons = 1024;
// What a build that lays no piece on the roof says.
inline constexpr char const* c_shinglesNothingLaid =
    "No shingle lies on the roof with these Overlay and Overhang values: nothing is laid.";
// The messages an edit has shown (st_ShinglesData::warned), each once.
inline constexpr int c_shinglesToldRoofPolygons = 1;
inline constexpr int c_shinglesToldNothingLaid = 2;

struct st_ShinglesData {
    LwElements* primary;    // the selected faces; the sink of Build
    AdjustTool* tool;       // records the press
    CSnap* snap;            // over the primary model, in the scene's slot
    ShingleRoof* roof;      // the shingle object: the faces as volumes, the preset and shapes
    CShapeLibrary* presets; // the shingle-roof presets
    CShapeLibrary* shapes;  // the shingle shapes
    std::string root;       // the preset root the libraries borrow
    int warned;             // the messages shown in this edit (c_shinglesTold...)
    st_ServerCodes codes;
};

// The panel's own controls.
enum e_ShinglesCtl : unsigned long {
    e_ShinglesCtlScaling = 0x8010,
    e_ShinglesCtlOverlayYFix = 0x8011,
    e_ShinglesCtlOverlayX = 0x8012,
    e_ShinglesCtlDriftX = 0x8013,
    e_ShinglesCtlOverhangX = 0x8014,
    e_ShinglesCtlOverlayY = 0x8021,
    e_ShinglesCtlOverhangY = 0x8022,
    e_ShinglesCtlOverlayTop = 0x8030,
    e_ShinglesCtlOverhangTop = 0x8031,
    e_ShinglesCtlOffsetTop = 0x8032,
    e_ShinglesCtlOverlaySlope = 0x8033,
    e_ShinglesCtlOffsetSlope = 0x8034,
    e_ShinglesCtlOverlayBarge = 0x8035,
    e_ShinglesCtlOverhangBarge = 0x8036,
    e_ShinglesCtlOffsetBarge = 0x8037,
    e_ShinglesCtlInnerOffset = 0x8040,
    e_ShinglesCtlShapeList = 0x8640,
    e_ShinglesCtlListAdd = 0x8642,
    e_ShinglesCtlListReplace = 0x8645,
    e_ShinglesCtlListRemove = 0x8646,
};

int Activate_w_ShinglesTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void Doneshingle(void* inst);
inline constexpr auto& Helpshingle = ServerCalls<st_ShinglesData>::Help;
inline constexpr auto& Dirtyshingle = ServerCalls<st_ShinglesData>::Dirty;
inline constexpr auto& Testshingle = ServerCalls<st_ShinglesData>::Test;
int Downshingle(void* inst, st_LWToolEvent* ev);
void Drawshingle(void* inst, st_LWWireDrawAccess* access);
void* PanelShingle(void* inst);
char const* Buildshingle(void* inst, st_MeshEditOp* op);
void Endshingle(void* inst, int keep);
void* GetShinglePanel(void* inst, unsigned long id);
int SetShinglePanel(void* inst, unsigned long id, void* value);
