#pragma once

// The "WSUR" polygon type: the host server (class "PolygonHandler", name
// "MENU_VEMRO2023_NurbSurfaceType") through which the host shows NURBS surface polygons, flat
// trimmed (kind 1) or grid surfaces (any other kind): a wire outline in the viewports and a
// tessellated mesh that the host renders. For each polygon the surface is read from the
// polygon's vertices and tags (NurbsPolRead.h), tessellated in double at the NURBS display division
// and rounded once to the host's single precision (NurbsFreezeNarrow), and cached per polygon. The
// host's mesh test drops a cached tessellation when the "CHCK" vertex count or the check value over
// the control points and weights disagrees; the next display or mesh request rebuilds it. Knots are
// not checked: a knot-only change keeps the cached mesh.
//
// A polygon without "CHCK" is read, but never found valid by the mesh test, so its mesh is
// rebuilt on every request. A polygon whose record is missing or malformed, whose "CHCK"
// disagrees with its vertex count, whose counts run past its vertices, or whose loop degree is
// not below its control-point count has an empty tessellation: nothing is drawn and the mesh
// request describes no mesh.
//
// The host allocates one instance per use of the type; all callbacks run on the host's
// user-interface thread and the cache has no lock.

#include "base/HashContainer.h"
#include "base/SObject.h"
#include "host/NurbsFreeze.h"
#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/PolygonHandler.h"

inline constexpr char const* c_nurbSurfaceServerName = "MENU_VEMRO2023_NurbSurfaceType";
inline constexpr char const* c_nurbSurfaceUserName = "NurbSurfaceType";
inline constexpr unsigned c_nurbSurfaceFlags = 1;

// One cached polygon: its tessellation (empty holder: dropped) and the check value it was
// built with. A new descriptor holds a new, empty tessellation.
struct NurbsSurfacePolygonDesc {
    SObject<NurbsFreeze<float>> m_mesh;
    unsigned m_check = 0;

    NurbsSurfacePolygonDesc() { m_mesh.m_obj = new NurbsFreeze<float>(); }
};

class st_NurbSurfaceInstance {
public:
    using Key = HashKeySimple<st_GCorePolygon*, unsigned long long>;
    using Table = HashContainer<Key, NurbsSurfacePolygonDesc>;
    static constexpr int c_slots = 1024;

    Table m_table{c_slots};

    // The tessellation of the polygon, built when it is not cached or was dropped; the stored
    // options are loaded first while the options tree has not looked at them.
    NurbsFreeze<float> const& GetMesh(st_LWPolygonTypeAccess* access, st_GCorePolygon* pol);
    // False when the polygon is cached and still valid; otherwise drops a cached tessellation
    // and answers true.
    bool CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access, st_GCorePolygon* pol);
    static bool IsValid(NurbsSurfacePolygonDesc const& desc, st_LWPolygonTypeAccess* access,
                        st_GCorePolygon* pol);
    // Reads and tessellates the polygon into an empty tessellation; check: the value over its
    // control points and weights (0 when the record does not read).
    static void AllocMesh(NurbsFreeze<float>& mesh, unsigned& check, st_LWPolygonTypeAccess* access,
                          st_GCorePolygon* pol);

private:
    // AllocMesh at the width it evaluates in, before the points are rounded for the host.
    static void AllocWideMesh(NurbsFreeze<double>& mesh, unsigned& check,
                              st_LWPolygonTypeAccess* access, st_GCorePolygon* pol);

    NurbsFreeze<float> m_none; // answered when the table cannot take an entry
};

// ---- Server side --------------------------------------------------------------------------------

int Activate_w_NurbSurfaceType(int version, HostGlobalFunc* global, void* local, void* serverData);
void* NurbSurfaceCreate(void* priv, void* context, char const** error);
void NurbSurfaceDestroy(void* record);
char const* NurbSurfaceCopy(void* to, void* from);
char const* NurbSurfaceLoad(void* record, st_LWLoadState const* state);
char const* NurbSurfaceSave(void* record, st_LWSaveState const* state);
char const* NurbSurfaceDescribe(void* record);

// ---- Handler callbacks --------------------------------------------------------------------------

void* NurbSurface_Alloc(st_LWPolygonTypeAccess* access);
void NurbSurface_Free(void* instance);
void NurbSurface_Display(void* instance, HostPolygonId pol, st_LWPtypeWireDrawAccess const* draw,
                         st_LWPolygonTypeAccess* access);
// Describes the tessellation to the host and answers its control weights; an empty one is
// described as all zero and answers null.
void* NurbSurface_GenMesh(void* instance, HostPolygonId pol, st_LWGPolMeshInfo* info,
                          st_LWPolygonTypeAccess* access);
int NurbSurface_TstMesh(void* instance, HostPolygonId pol, st_LWPolygonTypeAccess* access);
int NurbSurface_Update(void* instance, int what, int kind, st_LWPolygonTypeAccess* access);
