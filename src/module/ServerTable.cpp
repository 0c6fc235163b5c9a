#include "module/ServerTable.h"

#include "host/NurbCurveType.h"
#include "host/NurbSurfaceType.h"
#include "host/ShapePolygonType.h"
#include "servers/DxfCommands.h"
#include "servers/LwOptionsCmd.h"
#include "servers/LwSnapPanel.h"
#include "servers/WebCmds.h"
#include "servers/arch/ArcStairServer.h"
#include "servers/arch/AutoRoofServer.h"
#include "servers/arch/EdgToRailingServer.h"
#include "servers/arch/EdgToStairServer.h"
#include "servers/arch/ElementServer.h"
#include "servers/arch/ExtendRoofServer.h"
#include "servers/arch/FenceServer.h"
#include "servers/arch/FloorServer.h"
#include "servers/arch/FurnitureServer.h"
#include "servers/arch/LineStairServer.h"
#include "servers/arch/RailingServer.h"
#include "servers/arch/RectStairServer.h"
#include "servers/arch/RoofCircleServer.h"
#include "servers/arch/RoofLineServer.h"
#include "servers/arch/RoofRectServer.h"
#include "servers/arch/ShinglesServer.h"
#include "servers/arch/SpiralStairServer.h"
#include "servers/arch/WallServer.h"
#include "servers/arch/WinDoorServer.h"
#include "servers/arch/WindowServer.h"
#include "servers/draw/ArcSectionServer.h"
#include "servers/draw/ArcServer.h"
#include "servers/draw/BoxServer.h"
#include "servers/draw/CircleServer.h"
#include "servers/draw/CylinderServer.h"
#include "servers/draw/LineMagnetServer.h"
#include "servers/draw/LineServer.h"
#include "servers/draw/PipeServer.h"
#include "servers/draw/PointServer.h"
#include "servers/draw/PolygonServer.h"
#include "servers/draw/RectangleServer.h"
#include "servers/draw/SphereServer.h"
#include "servers/draw/UcsCommands.h"
#include "servers/draw/UcsFaceServer.h"
#include "servers/draw/UcsMagnetServer.h"
#include "servers/edit/ArchLibServer.h"
#include "servers/edit/AreaServer.h"
#include "servers/edit/ArrayCloneServer.h"
#include "servers/edit/CapHoleServer.h"
#include "servers/edit/CloneToArrayServer.h"
#include "servers/edit/CloneToLineServer.h"
#include "servers/edit/CloneToPointServer.h"
#include "servers/edit/CloneToRadialServer.h"
#include "servers/edit/CloneToSurfaceServer.h"
#include "servers/edit/CursToSurfServer.h"
#include "servers/edit/CurveConvertServer.h"
#include "servers/edit/DistanceServer.h"
#include "servers/edit/DragServer.h"
#include "servers/edit/EditCommands.h"
#include "servers/edit/FixServer.h"
#include "servers/edit/FreezeNurbsServer.h"
#include "servers/edit/InstManagerServer.h"
#include "servers/edit/InstanceCommands.h"
#include "servers/edit/LibAddServer.h"
#include "servers/edit/MeasureCommands.h"
#include "servers/edit/MirrorServer.h"
#include "servers/edit/MoveServer.h"
#include "servers/edit/PolyCommands.h"
#include "servers/edit/QuadNurbsServer.h"
#include "servers/edit/RadialCloneServer.h"
#include "servers/edit/RotateServer.h"
#include "servers/edit/ScaleServer.h"
#include "servers/edit/VectorCloneServer.h"
#include "servers/legacy/BoolServer.h"
#include "servers/legacy/CrossWalkServer.h"
#include "servers/legacy/CurDivideServer.h"
#include "servers/legacy/EngraverServer.h"
#include "servers/legacy/ExtrudeServer.h"
#include "servers/legacy/ExtrudeToolServer.h"
#include "servers/legacy/JitterServer.h"
#include "servers/legacy/KnifeServer.h"
#include "servers/legacy/MaterialServer.h"
#include "servers/legacy/NurbsSelCommands.h"
#include "servers/legacy/OffsetLegacyServer.h"
#include "servers/legacy/ProfileServer.h"
#include "servers/legacy/QuadUVServer.h"
#include "servers/legacy/RandomCommands.h"
#include "servers/legacy/RectangleUVServer.h"
#include "servers/legacy/RoadLinesServer.h"
#include "servers/legacy/RoundLegacyServer.h"
#include "servers/legacy/TrimServer.h"
#include "servers/legacy/UvRandomServer.h"
#include "servers/nurbs/DetailServer.h"
#include "servers/nurbs/DivideServer.h"
#include "servers/nurbs/ExplodeServer.h"
#include "servers/nurbs/FlatPatchServer.h"
#include "servers/nurbs/JoinServer.h"
#include "servers/nurbs/LogTestCommands.h"
#include "servers/nurbs/OffsetCurveServer.h"
#include "servers/nurbs/OffsetEdgeServer.h"
#include "servers/nurbs/PatchServer.h"
#include "servers/nurbs/QuadsPatchServer.h"
#include "servers/nurbs/RoadServer.h"
#include "servers/nurbs/RoundCornerServer.h"
#include "servers/nurbs/RoundEdgeServer.h"
#include "servers/nurbs/SoftEdgeServer.h"
#include "servers/nurbs/TerrainPatchServer.h"
#include "servers/nurbs/TopologyServer.h"

#if defined(_WIN32)
#include "vault/VaultServer.h"
#endif

#include <cstring>
#include <utility>

// The rows of the table. A server's full name and command group carry the fixed prefixes.
#define VEMRO_SERVER(cls, tail, user, group, button, enable, activate, rule, available)            \
    ServerSpec {                                                                                   \
        cls, "MENU_VEMRO2023_" tail, user, group, button, enable, activate, rule, available        \
    }
// A tool row with no activation: activate is null and available is false, so MakeServerDesc puts
// ServerNotAvailable for that index into the host record. The tail and group arguments must be
// string literals, because the prefixes are joined to them by literal concatenation; a pointer
// such as c_pol would not compile there. The tail "LineTool" with the group "Primitives" gives the
// name "MENU_VEMRO2023_LineTool" and the group "VEMRO2020_Primitives". The user argument stands
// alone and takes no prefix.
#define VEMRO_TOOL(tail, user, group, enable)                                                      \
    VEMRO_SERVER(VH_CLASS_TOOL, tail, user, "VEMRO2020_" group, nullptr, enable, nullptr,          \
                 e_VersionFirst, false)
// A tool that does its work through the given activation.
#define VEMRO_TOOL_BY(tail, user, group, enable, activate)                                         \
    VEMRO_SERVER(VH_CLASS_TOOL, tail, user, "VEMRO2020_" group, nullptr, enable, activate,         \
                 e_VersionFirst, true)
// A tool built on the tool adapter.
#define VEMRO_ADAPTER(tail, user, group, enable)                                                   \
    VEMRO_SERVER(VH_CLASS_TOOL, tail, user, "VEMRO2020_" group, nullptr, enable, nullptr,          \
                 e_VersionAdapter, false)
// A tool built on the tool adapter that does its work through the given activation.
#define VEMRO_ADAPTER_BY(tail, user, group, enable, activate)                                      \
    VEMRO_SERVER(VH_CLASS_TOOL, tail, user, "VEMRO2020_" group, nullptr, enable, activate,         \
                 e_VersionAdapter, true)
// The command counterpart of VEMRO_TOOL, with the same null activation and false flag. The class
// is what sets it apart: ServerClassVersion answers VH_COMMAND_VERSION for it instead of
// VH_TOOL_VERSION. There is no adapter form for commands, so a command row made by these macros
// has the rule e_VersionFirst.
#define VEMRO_COMMAND(tail, user, group, enable)                                                   \
    VEMRO_SERVER(VH_CLASS_COMMAND, tail, user, "VEMRO2020_" group, nullptr, enable, nullptr,       \
                 e_VersionFirst, false)
// A command that does its work through the given activation.
#define VEMRO_COMMAND_BY(tail, user, group, enable, activate)                                      \
    VEMRO_SERVER(VH_CLASS_COMMAND, tail, user, "VEMRO2020_" group, nullptr, enable, activate,      \
                 e_VersionFirst, true)
// A polygon type has no group, button or enable text. The null group is more than an absent value:
// MakeServerTags takes it as the mark of a polygon type and ends the list right after the user
// name. This is why VEMRO_SERVER takes the whole group argument and leaves the group prefix to the
// tool and command macros; a prefix added there could not be combined with nullptr.
#define VEMRO_POLYGON_TYPE(tail, user, activate)                                                   \
    VEMRO_SERVER(VH_CLASS_POLYGON_TYPE, tail, user, nullptr, nullptr, nullptr, activate,           \
                 e_VersionFirst, true)

namespace {
// The enable text shared by the rows that have an enable condition. Passing it adds a
// VH_SERVER_ENABLE tag to the server's list, while passing nullptr leaves that tag out altogether,
// so the two are not interchangeable. It is a constexpr pointer to a literal, which lets the table
// and the tag lists stay constant expressions and keeps the text alive as long as the module is
// loaded.
constexpr char const* c_pol = "pol";
} // namespace

// clang-format off
constexpr ServerSpec c_server_specs[c_server_count] = {
    VEMRO_TOOL_BY("PointTool", "Point", "Primitives", nullptr, &Activate_w_Point),
    VEMRO_TOOL_BY("LineTool", "Line", "Primitives", nullptr, &Activate_w_Line),
    VEMRO_TOOL_BY("RectangleTool", "Rectangle", "Primitives", nullptr, &Activate_w_Rectangle),
    VEMRO_TOOL_BY("ArcTool", "Arc", "Primitives", nullptr, &Activate_w_Arc),
    VEMRO_TOOL_BY("CircleTool", "Circle", "Primitives", nullptr, &Activate_w_Circle),
    VEMRO_TOOL_BY("PolygonTool", "Polygon", "Primitives", nullptr, &Activate_w_Polygon),
    VEMRO_TOOL_BY("BoxTool", "Box", "Primitives", nullptr, &Activate_w_BoxTool),
    VEMRO_TOOL_BY("ArcSectionTool", "Arc Section", "Primitives", nullptr,
                  &Activate_w_ArcSectionTool),
    VEMRO_TOOL_BY("CylinderTool", "Cylinder", "Primitives", nullptr, &Activate_w_CylinderTool),
    VEMRO_TOOL_BY("SphereTool", "Sphere", "Primitives", nullptr, &Activate_w_SphereTool),
    VEMRO_TOOL_BY("PipeTool", "Pipe", "Primitives", nullptr, &Activate_w_PipeTool),

    VEMRO_TOOL_BY("RectangleUVTool", "Rectangle UV", "UVMap", c_pol,
                  &Activate_w_RectangleUVTool),
    VEMRO_ADAPTER_BY("QuadUv", "Quad UV TR", "UVMap", c_pol, &QuadUvActivate),
    VEMRO_TOOL_BY("QuadUVTool", "Quad UV Legacy", "UVMap", c_pol, &Activate_w_QuadUVTool),

    VEMRO_TOOL_BY("WallTool", "Wall", "Walls", nullptr, &Activate_w_WallTool),
    VEMRO_TOOL_BY("FloorTool", "Floor", "Walls", nullptr, &Activate_w_FloorTool),

    VEMRO_TOOL_BY("WindowTool", "Window", "Windows", nullptr, &Activate_w_WindowTool),
    VEMRO_TOOL_BY("WinDoorTool", "WinDoor", "Windows", nullptr, &Activate_w_WinDoorTool),
    VEMRO_TOOL_BY("ElementTool", "Element", "Windows", nullptr, &Activate_w_ElementTool),

    VEMRO_TOOL_BY("AutoRoof", "Auto Roof", "Roofing", nullptr, &Activate_w_AutoRoof),
    VEMRO_TOOL_BY("RoofLineTool", "Line Roof", "Roofing", nullptr, &Activate_w_RoofLineTool),
    VEMRO_TOOL_BY("RoofRectangleTool", "Rect Roof", "Roofing", nullptr,
                  &Activate_w_RoofRectangleTool),
    VEMRO_TOOL_BY("RoofCircleTool", "NGon Roof", "Roofing", nullptr, &Activate_w_RoofCircleTool),
    VEMRO_TOOL_BY("ExtendRoof", "Extend Roof", "Roofing", nullptr, &Activate_w_ExtendRoof),
    VEMRO_TOOL_BY("ShinglesTool", "Shingles", "Roofing", nullptr, &Activate_w_ShinglesTool),

    VEMRO_TOOL_BY("FenceTool", "Fence", "Railing", nullptr, &Activate_w_FenceTool),
    VEMRO_TOOL_BY("Railing", "Railing", "Railing", nullptr, &Activate_w_Railing),
    VEMRO_TOOL_BY("EdgToRailing", "Edge To Railing", "Railing", nullptr,
                  &Activate_w_EdgToRailing),

    VEMRO_TOOL_BY("LineStairTool", "Line Stair", "Stair", nullptr, &Activate_w_LineStairTool),
    VEMRO_TOOL_BY("RectangleStairTool", "Rect Stair", "Stair", nullptr,
                  &Activate_w_RectangleStairTool),
    VEMRO_TOOL_BY("SpiralStairTool", "Spiral Stair", "Stair", nullptr,
                  &Activate_w_SpiralStairTool),
    VEMRO_TOOL_BY("ArcStairTool", "Arc Stair", "Stair", nullptr, &Activate_w_ArcStairTool),
    VEMRO_TOOL_BY("EdgToStair", "Edge To Stair", "Stair", nullptr, &Activate_w_EdgToStairTool),

    VEMRO_TOOL_BY("lib1d", "add to LIB1D", "ShapeLibrary", c_pol, &Activate_w_lib1d),
    VEMRO_TOOL_BY("lib2d", "add to LIB2D", "ShapeLibrary", c_pol, &Activate_w_lib2d),
    VEMRO_TOOL_BY("lib3d", "add to LIB3D", "ShapeLibrary", c_pol, &Activate_w_lib3d),
    VEMRO_TOOL_BY("ArchLib", "add to ArchViz", "ShapeLibrary", c_pol, &Activate_w_ArchLib),
    VEMRO_TOOL_BY("InstManager", "Instance Manager", "ShapeLibrary", c_pol,
                  &Activate_InstManager),
    VEMRO_COMMAND_BY("FreezeInst", "Freeze Instance", "ShapeLibrary", c_pol,
                     &Activate_FreezeInst),
    VEMRO_COMMAND_BY("ExportInstData", "Instance Data", "ShapeLibrary", nullptr,
                     &Activate_w_ExportInstData),
    VEMRO_COMMAND_BY("ExportInstLwo", "Instance Lwo", "ShapeLibrary", nullptr,
                     &Activate_w_ExportInstLwo),

    VEMRO_COMMAND_BY("Flip", "Flip", "EditCmd", c_pol, &Activate_w_Flip),
    VEMRO_COMMAND_BY("ConectCurve", "Connect Curves", "EditCmd", c_pol, &Activate_w_ConectCurve),

    VEMRO_ADAPTER_BY("Join", "Join", "Connect", c_pol, &JoinActivate),
    VEMRO_ADAPTER_BY("EdgeJoin", "Join Edge", "Connect", c_pol, &EdgeJoinActivate),
    VEMRO_ADAPTER_BY("Explode", "Explode", "Connect", c_pol, &ExplodeActivate),
    VEMRO_ADAPTER_BY("EdgeExplode", "Explode Edge", "Connect", c_pol, &EdgeExplodeActivate),
    VEMRO_COMMAND_BY("Join Cmd", "Join Cmd", "Connect", c_pol, &Activate_JoinCmd),
    VEMRO_COMMAND_BY("Explode Cmd", "Explode Cmd", "Connect", c_pol, &Activate_ExplodeCmd),

    VEMRO_ADAPTER_BY("Refine", "Refine", "Detail", c_pol, &RefineActivate),
    VEMRO_ADAPTER_BY("Refine Edge", "Refine Edge", "Detail", c_pol, &EdgeRefineActivate),
    VEMRO_ADAPTER_BY("Minimize", "Minimize", "Detail", c_pol, &MinimizeActivate),
    // The host shows this button name with its trailing blank.
    VEMRO_SERVER(VH_CLASS_TOOL, "Minimize Edge", "Minimize Edge", "VEMRO2020_Detail",
                 "Minimize Edge ", c_pol, &MinimizeEdgeActivate, e_VersionAdapter, true),
    VEMRO_ADAPTER_BY("Divide", "Divide", "Detail", c_pol, &DivideActivate),
    VEMRO_ADAPTER_BY("DivideEdge", "Divide Edge", "Detail", c_pol, &DivideEdgeActivate),

    VEMRO_ADAPTER_BY("FreezeNurbs", "Freeze Nurbs", "Connect", c_pol, &FreezeNurbsActivate),

    VEMRO_ADAPTER_BY("Patch", "Patch", "Patch", nullptr, &PatchActivate),
    VEMRO_ADAPTER_BY("Flat Patch", "Flat Patch", "Patch", nullptr, &FlatPatchActivate),
    VEMRO_ADAPTER_BY("Terrain Patch", "Terrain Patch", "Patch", nullptr, &TerrainPatchActivate),
    VEMRO_ADAPTER_BY("Quads Patch", "Quads Patch", "Patch", c_pol, &QuadsPatchActivate),
    VEMRO_COMMAND_BY("Quad To Patch", "Quad To Patch Cmd", "Patch", c_pol,
                     &QuadToPatchActivate),
    VEMRO_COMMAND_BY("Patch To Quad", "Patch To Quad Cmd", "Patch", c_pol,
                     &PatchToQuadActivate),
    VEMRO_ADAPTER_BY("Edge Tangents", "Soft Edge", "Patch", c_pol, &EdgeSoftHardActivate),

    VEMRO_ADAPTER_BY("Offset TR", "Offset Curve", "Smart", nullptr, &OffsetTRActivate),
    VEMRO_ADAPTER_BY("Offset Edge TR", "Offset Edge", "Smart", nullptr, &OffsetEdgeTRActivate),
    VEMRO_ADAPTER_BY("Round Corner TR", "Round Corner", "Smart", c_pol, &RoundCornTRActivate),
    VEMRO_ADAPTER_BY("Round Edge TR", "Round Edge", "Smart", nullptr, &RoundEdgeTRActivate),

    VEMRO_TOOL_BY("Offset legacy", "Offset Legacy", "Edit", c_pol, &Activate_OffsetLegacy),
    VEMRO_TOOL_BY("Extrude", "Extrude", "Edit", c_pol, &Activate_Extrude),
    VEMRO_TOOL_BY("RoundTool", "Round Legacy", "Edit", c_pol, &Activate_w_RoundTool),
    VEMRO_TOOL_BY("ProfileTool", "Profile", "Edit", c_pol, &Activate_w_ProfileTool),

    VEMRO_TOOL_BY("EngraverTool", "Engraver", "Detail", c_pol, &Activate_w_EngraverTool),

    VEMRO_TOOL_BY("BoolTool", "Bool", "Edit", c_pol, &Activate_w_BoolTool),
    VEMRO_TOOL_BY("ExtendTool", "Extend", "Edit", c_pol, &Activate_w_ExtendTool),
    VEMRO_TOOL_BY("ExtrudeTool", "Extrude Tool", "Edit", c_pol, &Activate_w_ExtrudeTool),
    VEMRO_TOOL_BY("KnifeTool", "Knife Tool", "Edit", c_pol, &Activate_w_KnifeTool),
    VEMRO_TOOL_BY("TrimTool", "Trim", "Edit", c_pol, &Activate_w_TrimTool),
    VEMRO_TOOL_BY("CurDivide", "Divide", "Edit", c_pol, &Activate_w_CurDivide),
    VEMRO_TOOL_BY("Material", "Material Picker", "Edit", c_pol, &Activate_w_Material),

    VEMRO_TOOL_BY("JitterTool", "Jitter Tool", "Random", nullptr, &Activate_w_JitterTool),
    VEMRO_TOOL_BY("UvRandom", "Uv Random", "Random", nullptr, &Activate_UvRandom),
    VEMRO_COMMAND_BY("SelectRandom", "Select Random", "Random", nullptr,
                     &Activate_w_SelectRandom),
    VEMRO_COMMAND_BY("SurfaceRandom", "Surface Random", "Random", c_pol,
                     &Activate_w_SurfaceRandom),

    VEMRO_ADAPTER_BY("Road TR", "Road TR", "Infrastructure", nullptr, &RoadTRActivate),
    VEMRO_TOOL_BY("CrossWalk", "CrossWalk", "Infrastructure", nullptr, &Activate_w_CrossWalk),
    VEMRO_TOOL_BY("RoadLines", "Road Lines", "Infrastructure", c_pol, &Activate_w_RoadLines),

    VEMRO_TOOL_BY("FurnitureTool", "Furniture", "Elements", nullptr,
                  &Activate_w_FurnitureTool),

    VEMRO_TOOL_BY("UCSface", "UCS face", "UCS", nullptr, &Activate_w_UCSface),

    VEMRO_TOOL_BY("LineMagnetTool", "Line Magnet", "FixAnalyze", c_pol,
                  &Activate_w_LineMagnetTool),
    VEMRO_TOOL_BY("UCSMagnetTool", "UCS Magnet", "FixAnalyze", c_pol,
                  &Activate_w_UCSMagnetTool),

    VEMRO_COMMAND_BY("UCS3pnt", "UCS 3pnt", "UCS", nullptr, &Activate_w_UCS3pnt),
    VEMRO_COMMAND_BY("UCSoff", "UCS off", "UCS", nullptr, &Activate_w_UCSoff),
    VEMRO_COMMAND_BY("UCSauto", "UCS auto", "UCS", nullptr, &Activate_w_UCSauto),

    VEMRO_TOOL_BY("MoveTool", "Move snap", "Modify", nullptr, &Activate_w_MoveTool),
    VEMRO_TOOL_BY("Drag", "Drag & Weight", "Modify", nullptr, &Activate_Drag),
    VEMRO_TOOL_BY("RotTool", "Rotate snap", "Modify", nullptr, &Activate_w_RotTool),
    VEMRO_TOOL_BY("ScaleTool", "Scale snap", "Modify", nullptr, &Activate_w_ScaleTool),
    VEMRO_TOOL_BY("MirrorTool", "Mirror snap", "Modify", c_pol, &Activate_w_MirrorTool),

    VEMRO_TOOL_BY("VectorClone", "Vector Clone", "Clone", nullptr, &Activate_VectorClone),
    VEMRO_TOOL_BY("RadialClone", "Radial Clone", "Clone", nullptr, &Activate_RadialClone),
    VEMRO_TOOL_BY("ArrayClone", "Array Clone", "Clone", nullptr, &Activate_ArrayClone),
    VEMRO_TOOL_BY("CloneToPoint", "Clone To Point", "Clone", nullptr, &Activate_CloneToPoint),
    VEMRO_TOOL_BY("CloneToLine", "Clone To Line", "Clone", nullptr, &Activate_CloneToLine),
    VEMRO_TOOL_BY("CloneToArray", "Clone To Array", "Clone", nullptr, &Activate_CloneToArray),
    VEMRO_TOOL_BY("CloneToRadial", "Clone To Radial", "Clone", nullptr, &Activate_CloneToRadial),
    VEMRO_TOOL_BY("CloneToSurface", "Clone To Surface", "Clone", nullptr, &Activate_CloneToSurface),

    VEMRO_TOOL_BY("CursToSurfTool", "Curvs To Surf", "Convert", c_pol,
                  &Activate_w_CursToSurfTool),
    VEMRO_COMMAND_BY("SurfaceToEdges", "Surf To Curvs", "Convert", c_pol,
                     &Activate_w_SurfaceToEdges),
    VEMRO_TOOL_BY("QuadNurbsTool", "Quad To Nurbs", "Convert", c_pol,
                  &Activate_w_QuadNurbsTool),
    VEMRO_TOOL_BY("FreezeNurbsTool", "Freeze Nurbs Legacy", "Convert", c_pol,
                  &Activate_w_FreezeNurbsTool),
    VEMRO_TOOL_BY("CurveConvert", "Convert Curvs", "Convert", c_pol, &Activate_w_CurveConvert),
    VEMRO_COMMAND_BY("MakeTriple", "Make Triple", "Convert", c_pol, &Activate_w_MakeTriple),
    VEMRO_COMMAND_BY("MakeQuad", "Make Quad", "Convert", c_pol, &Activate_w_MakeQuad),
    VEMRO_COMMAND_BY("MakeConvex", "Make Convex", "Convert", c_pol, &Activate_w_MakeConvex),

    VEMRO_COMMAND_BY("FixPolygons", "Fix Polygons", "FixAnalyze", c_pol, &Activate_w_FixPolygons),

    VEMRO_TOOL_BY("AnalyzeTool", "Analyze", "Analyze", c_pol, &Activate_w_AnalyzeTool),

    VEMRO_TOOL_BY("CapHoleTool", "Cap Hole Tool 2", "FixAnalyze", c_pol, &Activate_w_CapHoleTool),

    VEMRO_COMMAND_BY("VEMROForum", "VEMRO Forum", "Forum", nullptr, &Activate_w_VEMROForum),
    VEMRO_COMMAND_BY("VEMROOptions", "VEMRO Options", "Options", nullptr,
                     &Activate_w_VEMROOptions),
    VEMRO_COMMAND_BY("VEMROSupport", "VEMRO Support", "Support", nullptr,
                     &Activate_w_VEMROSupport),
    VEMRO_COMMAND_BY("SNAP", "Snap Panel", "Options", nullptr, &Activate_w_SNAP),
    VEMRO_COMMAND_BY("DXFexport", "DXF export", "Options", c_pol, &Activate_w_DXFexport),
    VEMRO_COMMAND_BY("DXFimport", "DXF import", "Options", nullptr, &Activate_w_DXFimport),

    VEMRO_TOOL_BY("DistanceTool", "Distance", "Dimensions", nullptr, &Activate_w_DistanceTool),
    VEMRO_TOOL_BY("AngleTool", "Angle", "Dimensions", nullptr, &Activate_w_AngleTool),
    VEMRO_TOOL_BY("AreaTool", "Area", "Dimensions", nullptr, &Activate_w_AreaTool),
    VEMRO_TOOL_BY("VolumeTool", "Volume", "Dimensions", nullptr, &Activate_w_VolumeTool),
    VEMRO_COMMAND_BY("AreaVolume", "AreaVolume", "Dimensions", c_pol, &Activate_w_AreaVolume),
    VEMRO_COMMAND_BY("Length", "Length", "Dimensions", c_pol, &Activate_w_Length),

    VEMRO_ADAPTER_BY("Topology TR", "Topology TR", "Analyze", c_pol, &TopologyTRActivate),
    VEMRO_COMMAND_BY("Log Scene", "Log Scene", "Analyze", c_pol, &Activate_w_LogScene),
    // The developer command: an empty enable condition, and no version test.
    VEMRO_SERVER(VH_CLASS_COMMAND, "Test", "Test", "VEMRO2020_Analyze", nullptr, "", &Activate_w_Test,
                 e_VersionNone, true),
#if defined(_WIN32)
    VEMRO_ADAPTER_BY("Vault", "Valut", "Analyze", nullptr, &Activate_w_Vault),
#endif

    VEMRO_POLYGON_TYPE("InstanceType", "InstanceType", &Activate_w_InstanceType),
    VEMRO_POLYGON_TYPE("NurbCurveType2", "NurbCurveType2", &Activate_w_NurbCurveType2),
    VEMRO_POLYGON_TYPE("NurbSurfaceType", "NurbSurfaceType", &Activate_w_NurbSurfaceType),

    VEMRO_COMMAND_BY("Load Nurbs To Lyr", "Load Nurbs To Layer", "IO", nullptr,
                     &Activate_LoadNurbsToLyr),
    VEMRO_COMMAND_BY("Save Nurbs Sel", "Save Nurbs Sel", "IO", c_pol, &Activate_SaveNurbsSel),
};
// clang-format on

#undef VEMRO_POLYGON_TYPE
#undef VEMRO_COMMAND_BY
#undef VEMRO_COMMAND
#undef VEMRO_ADAPTER
#undef VEMRO_TOOL_BY
#undef VEMRO_TOOL
#undef VEMRO_SERVER

namespace {

// Tag ids of the lists, and the most entries a list holds (user name, group, button, enable,
// end).
constexpr int c_tag_max = 5;
using ServerTagList = std::array<st_HostServerTag, c_tag_max>;

// Turns one row into the tag list the host walks. The entries are packed from the front without
// gaps, and n is the next free slot. A tool with an enable text fills slots 0 to 3 and ends in
// slot 4, the last of c_tag_max; without one it ends in slot 3; a polygon type ends in slot 1. A
// further kind of tag therefore needs a larger c_tag_max. Since the function runs during constant
// evaluation, writing past the array stops the build rather than damaging memory.
constexpr ServerTagList MakeServerTags(ServerSpec const& s) {
    // Value initialisation sets every slot to a null text and id 0. It is also needed for the
    // constant evaluation, because the slots behind the end entry are never assigned and an array
    // with indeterminate members could not initialise s_server_tags.
    ServerTagList t{};
    int n = 0;
    // Only the pointer is stored, not the characters. That holds because the texts in the table
    // are string literals with static lifetime; a row whose text came from a temporary buffer
    // would leave the host with a dangling pointer.
    t[n++] = {s.userName, VH_SERVER_USER_NAME};
    // This test has to come before the group entry is written, as otherwise a null text would land
    // in the middle of the list under VH_SERVER_GROUP. The early return also means that a button
    // or enable text in a row without a group is ignored.
    if (s.group == nullptr) { // a polygon type: the user name, then a null text
        t[n] = {nullptr, 0};
        return t;
    }
    // From here on the row is a tool or a command, so the group is known to be non-null and the
    // button entry is written in every case.
    t[n++] = {s.group, VH_SERVER_GROUP};
    // A null button falls back to the user name, so the line tool shows "Line" under both ids. The
    // "Minimize Edge" row is the one that sets its own text, because its button name differs from
    // its user name by the trailing blank. Changing the user name of any other row therefore
    // changes its button name too.
    t[n++] = {s.button != nullptr ? s.button : s.userName, VH_SERVER_BUTTON_NAME};
    // The index moves only when the entry is written, so a row without an enable text leaves no
    // hole and the end entry follows the button name directly.
    if (s.enable != nullptr) t[n++] = {s.enable, VH_SERVER_ENABLE};
    // The end entry for tools and commands has a non-null text under id 0, unlike the null text
    // that ends a polygon type's list. Keep the two forms apart when editing. n is not advanced
    // here because nothing follows.
    t[n] = {"", 0};
    return t;
}

// Applies MakeServerTags to every row by expanding the index pack 0, 1, 2 and so on up to
// c_server_count - 1. The argument itself carries no data; it exists so that the compiler can
// deduce I.
template <std::size_t... I>
constexpr std::array<ServerTagList, c_server_count> MakeAllServerTags(std::index_sequence<I...>) {
    return {MakeServerTags(c_server_specs[I])...};
}

// The lists need static storage because the records in ServerDesc keep pointers into them for as
// long as the host uses the table. The array is not const, so data() yields a pointer to non-const
// tags. constinit makes the compiler reject any initialiser that would have to run at load time,
// so the lists are complete before any dynamic initialisation starts.
constinit std::array<ServerTagList, c_server_count> s_server_tags =
    MakeAllServerTags(std::make_index_sequence<c_server_count>());

// The activation of a server that is not available yet, one per table row.
template <int I>
int ServerNotAvailable(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return ActivateNotAvailable(I, version, global, local);
}

// Makes the host records, one per row plus the end record, which is why the result has
// c_server_count + 1 entries. The rows can be read here because c_server_specs is constexpr. The
// tag array is not, so only the address of each list is taken; reading a tag's contents at this
// point would not be a constant expression.
template <std::size_t... I>
constexpr std::array<st_HostServer, c_server_count + 1> MakeServerDesc(std::index_sequence<I...>) {
    // The flag available, not a null test on activate, decides which function is entered, so the
    // two must agree: a row marked available with a null activation would give the host a null
    // function pointer. The _BY macros set both together. For row 1, the line tool, the record
    // holds VH_CLASS_TOOL, "MENU_VEMRO2023_LineTool", Activate_w_Line and the address of list 1.
    // The all-null record after the expansion stops a reader that does not know the count.
    return {st_HostServer{c_server_specs[I].serverClass, c_server_specs[I].name,
                          c_server_specs[I].available ? c_server_specs[I].activate
                                                      : &ServerNotAvailable<int(I)>,
                          s_server_tags[I].data()}...,
            st_HostServer{nullptr, nullptr, nullptr, nullptr}};
}

} // namespace

// Constant initialisation matters here as well: the table is readable as soon as the module is
// loaded, whatever the order in which other source files initialise their globals. The size
// follows c_server_count, so a row added to the table needs the count raised with it. Too many
// rows fail to compile, but too few leave value-initialised rows at the end, whose null class and
// name look like the end record. On Windows the vault row also moves the rows after it up by one
// index.
constinit std::array<st_HostServer, c_server_count + 1> ServerDesc =
    MakeServerDesc(std::make_index_sequence<c_server_count>());

// Compares the text of the class and not the pointer, so a caller may pass an equal string from
// any source, such as the serverClass of a row or a copy held by the host. The match is exact and
// case-sensitive.
int ServerClassVersion(char const* serverClass) {
    // strcmp must not be given a null pointer, and the end record of the table has a null class,
    // so a caller that walks as far as that record gets 0 here.
    if (serverClass == nullptr) return 0;
    // The class names are distinct, so at most one of these tests succeeds and their order has no
    // effect on the result.
    if (std::strcmp(serverClass, VH_CLASS_TOOL) == 0) return VH_TOOL_VERSION;
    if (std::strcmp(serverClass, VH_CLASS_COMMAND) == 0) return VH_COMMAND_VERSION;
    if (std::strcmp(serverClass, VH_CLASS_POLYGON_TYPE) == 0) return VH_POLYGON_TYPE_VERSION;
    // An unknown class gets 0, which equals none of the versions that tools, commands and polygon
    // types take (4, 3 and 5). A new server class needs a line above this one, or a version check
    // based on this result will refuse its real version.
    return 0;
}
