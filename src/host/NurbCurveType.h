#pragma once

// The "CUR2" polygon type: the host server (class "PolygonHandler", name
// "MENU_VEMRO2023_NurbCurveType2") through which the host draws NURBS curve polygons as smooth
// curves. For each polygon the host draws, the curve is read from the polygon's vertices and
// tags (NurbsPolRead.h), divided into a polyline at the NURBS display division and cached per
// polygon; the host's mesh test compares a check value over the control points and weights
// with the cached one and empties a stale polyline, which the next draw rebuilds. The knots
// are not part of the check: a knot-only change keeps the cached polyline. A curve gives the
// host no render mesh.
//
// A polygon whose record is missing or malformed, or whose segment degree is outside 1 to 3
// or not below its control-point count, is drawn as nothing (an empty polyline).
//
// The host allocates one instance per use of the type and frees it when done; all callbacks
// run on the host's user-interface thread and the cache has no lock.

#include "base/HashContainer.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/PolygonHandler.h"

template <class T>
class NurbsCurve;

inline constexpr char const* c_nurbCurveServerName = "MENU_VEMRO2023_NurbCurveType2";
inline constexpr char const* c_nurbCurveUserName = "NurbCurveType2";
inline constexpr unsigned c_nurbCurveFlags = 4;

// One cached polygon: its polyline and the check value it was built with.
struct NurbsCurvePolygonDesc {
    VectorArray<Vec3<float>, float> m_pnts;
    unsigned m_check = 0;
};

class st_NurbCurveInstance2 {
public:
    using Key = HashKeySimple<st_GCorePolygon*, unsigned long long>;
    using Table = HashContainer<Key, NurbsCurvePolygonDesc>;
    static constexpr int c_slots = 2048;
    // Growth hint of an insertion: the host draws many curves in a row.
    static constexpr int c_insertHint = 1024;

    int m_count = 0; // polygons cached
    Table m_table{c_slots};

    // The polyline of the polygon, built when it is not cached or was emptied.
    VectorArray<Vec3<float>, float> const& GetMesh(st_LWPolygonTypeAccess* access,
                                                   st_GCorePolygon* pol);
    // False when the polygon is cached and still valid; otherwise empties a cached polyline
    // (the next GetMesh rebuilds it) and answers true.
    bool CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access, st_GCorePolygon* pol);
    // Whether the cached entry still shows the polygon (control points and weights unchanged).
    static bool IsValid(NurbsCurvePolygonDesc const& desc, st_LWPolygonTypeAccess* access,
                        st_GCorePolygon* pol);
    // Rebuilds one entry: the polyline and its check value (an empty polyline and 0 for a
    // record that does not read).
    static void DrawMesh(VectorArray<Vec3<float>, float>& out, unsigned& check,
                         st_LWPolygonTypeAccess* access, st_GCorePolygon* pol);

private:
    VectorArray<Vec3<float>, float> m_none; // answered when the table cannot take an entry
};

// Reads the curve of a "CUR2" polygon. False for fewer than two vertices, a missing text, an
// unreadable segment count, a count of 0 (the curve reset) or any failing segment (the curve
// reset); a negative count succeeds with the curve unchanged. Instanced for float.
template <class T>
bool ScanPolygonNCUR2(NurbsCurve<T>& curve, st_GCorePolygon* pol, st_LWPolygonTypeAccess* access);

// ---- Server side --------------------------------------------------------------------------------

// Version 5 only (any other answers 1 and changes nothing): fills the instance functions when
// local is given, keeps the host's global accessor.
int Activate_w_NurbCurveType2(int version, HostGlobalFunc* global, void* local, void* serverData);
void* NurbCurveCreate(void* priv, void* context, char const** error);
void NurbCurveDestroy(void* record);
char const* NurbCurveCopy(void* to, void* from);
char const* NurbCurveLoad(void* record, st_LWLoadState const* state);
char const* NurbCurveSave(void* record, st_LWSaveState const* state);
char const* NurbCurveDescribe(void* record);

// ---- Handler callbacks --------------------------------------------------------------------------

void* NurbCurve_Alloc(st_LWPolygonTypeAccess* access);
void NurbCurve_Free(void* instance);
void NurbCurve_Display(void* instance, HostPolygonId pol, st_LWPtypeWireDrawAccess const* draw,
                       st_LWPolygonTypeAccess* access);
void* NurbCurve_GenMesh(void* instance, HostPolygonId pol, st_LWGPolMeshInfo* info,
                        st_LWPolygonTypeAccess* access);
int NurbCurve_TstMesh(void* instance, HostPolygonId pol, st_LWPolygonTypeAccess* access);
int NurbCurve_Update(void* instance, int what, int kind, st_LWPolygonTypeAccess* access);
