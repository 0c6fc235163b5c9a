#pragma once

// The shape-instance polygon type "SHP3": a placed copy of a 3D library shape that lives in the
// host mesh as one polygon. The polygon carries the placement and the names; the geometry stays
// in the library file.
//
// Vertices: the origin, then the origin plus the X, Y and Z axis each times its size, then the
// pivot points. Tags (all text): "SDIR" library folder and "PART" file name (both relative to
// the library's preset path), "SLIB" library type, "SCOR" four corner angles (windows and
// doors), "SCOT" collision type and parameter. The writer and the reader of the host mesh view
// follow this layout.
//
// The polygon handler displays and tessellates such polygons: on first request it loads the
// named shape, places it by the polygon's frame (mode 0: frozen polygons), triangulates it and
// keeps the result in a per-mesh cache (InstancesContainer) until the polygon's four frame
// points or its "PART" text change. An update of kind 1 drops the entries nobody asked for since
// the previous one. A shape that cannot be loaded gives an entry without a mesh, retried on
// every request; "SDIR" or "PART" texts that would leave the library are refused the same way.
//
// The host calls the callbacks on its user-interface thread; one cache must never be used by
// two calls at once (it has no lock). Apart from the cache only module globals are read: the
// accessor, the legacy option block (whose absence means no mesh) and the options tree's preset
// path.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/PolygonHandler.h"
#include "mesh/polys/LibType.h"

class ShpInst;
class Shape3D;

// One tessellated instance: unshared triangles with face normals, ready to hand to the host,
// the wire edges of the placed shape, and what the cache checks before reusing it.
struct LWMesh {
    int pntsPerPol = 3;
    int triCount = 0;
    int pntCount = 0;                     // three per triangle
    DynamicArray<float> positions;        // three per point
    DynamicArray<int> indexes;            // three per triangle; the i-th is i
    DynamicArray<float> normals;          // three per point: the face normal of its triangle
    float frameCheck[12] = {};            // the polygon's first four vertices when built
    DynamicArray<Vec3<float>> edgeStarts; // one per polygon edge before triangulation
    DynamicArray<Vec3<float>> edgeEnds;
    DynamicString<char> partName; // the "PART" text when built
};

// The per-mesh cache: three parallel lists of used flags, polygon keys and owned meshes (an
// entry may hold none).
class InstancesContainer {
public:
    DynamicArray<bool> m_used;
    DynamicArray<st_GCorePolygon*> m_keys;
    Container<LWMesh> m_meshes;

    // The buffered mesh of the polygon, built or rebuilt as needed; null when there is none.
    LWMesh* GetBufferedInstMesh(st_GCorePolygon* pol, st_LWPolygonTypeAccess* access);
    // The mesh still stands for the polygon: same four frame points (exact float comparison)
    // and same "PART" text.
    bool CheckMeshValidity(st_GCorePolygon* pol, st_LWPolygonTypeAccess* access, LWMesh* mesh);
    // A new mesh of the shape the polygon names; null when it cannot be built.
    LWMesh* LoadInstance(st_GCorePolygon* pol, st_LWPolygonTypeAccess* access);
    // Places the shape as the instance says and tessellates it; null without polygons.
    LWMesh* LoadShape3D(ShpInst& inst, Shape3D& shape, char const* part);
    // Drops the entries not used since the last refresh (the last entry moves into each gap),
    // then clears the used flags.
    void RefreshBuffer();
};

// ---- Tag texts ------------------------------------------------------------------------------
// Shared by the polygon type and the host mesh view, which read the same tags.

// The library type of an "SLIB" text wrapped into 0 to 10; false when there is no number.
bool ReadShpLibType(char const* text, e_LibType& out);
// The four corner angles of an "SCOR" text; false (out untouched) unless all four read.
bool ReadShpCornAngles(char const* text, Vec4<double>& out);

// ---- Host entry points ----------------------------------------------------------------------
// The cache arrives as the host's opaque instance pointer.

int Activate_w_InstanceType(int version, HostGlobalFunc* global, void* local, void* serverData);

void* InstanceCreate(void* classData, void* context, char const** error);
void InstanceDestroy(void* record);
char const* InstanceCopy(void* to, void* from);
char const* InstanceLoad(void* record, st_LWLoadState const* state);
char const* InstanceSave(void* record, st_LWSaveState const* state);
char const* InstanceDescribe(void* record);

void* Instance_Alloc(st_LWPolygonTypeAccess* access);
void Instance_Free(void* container);
int Instance_TstMesh(void* container, st_GCorePolygon* pol, st_LWPolygonTypeAccess* access);
int Instance_Update(void* container, int what, int kind, st_LWPolygonTypeAccess* access);
void Instance_Display(void* container, st_GCorePolygon* pol, st_LWPtypeWireDrawAccess const* wire,
                      st_LWPolygonTypeAccess* access);
void* Instance_GenMesh(void* container, st_GCorePolygon* pol, st_LWGPolMeshInfo* info,
                       st_LWPolygonTypeAccess* access);

// The server-table entry of the polygon type: class "PolygonHandler", name
// "MENU_VEMRO2023_InstanceType", user name "InstanceType".
extern st_HostServer const c_instanceTypeServer;
