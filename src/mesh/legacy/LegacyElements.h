#pragma once

// The module-wide snapshot of one host layer that the legacy mesh algorithms work on.
//
// allocElements reads the points and polygons of a layer through the host mesh (LegacyMeshEdit:
// the global editm, which the caller stores first) into flat arrays, with an optional
// point-to-polygon incidence table; freeElements drops it. Between the two the indexes of points
// and polygons are stable and every algorithm of this folder passes them as plain ints. The
// snapshot is not refreshed when the host mesh changes: merge hole marks the polygons it removed
// in their flags (bit 1) instead. Host results are not tested for errors: a point id the
// snapshot does not hold reads as index -1.
//
// Everything runs on the host's user-interface thread inside one build callback; the globals
// make these functions non-reentrant.

#include "mesh/legacy/LegacyArrays.h"
#include "mesh/legacy/LegacyMeshEdit.h"

// Polygon flag set by merge hole on a polygon it removed from the host.
constexpr int c_legacyPolRemoved = 2;

struct st_ELEMENTS {
    int incidence;                // fields 14 to 16 built
    int allocated;                // the snapshot is filled
    unsigned long long polType;   // polygon type filter, 0 for every type
    int pntCount;                 //
    LegacyPointId* pntID;         // in scan order
    Vec3<double>* pntPos;         // parallel to pntID
    int* pntFlag;                 // bit 0 selected
    int polCount;                 //
    LegacyPolygonId* polID;       //
    int* polPntCount;             //
    LegacyPointId** polPntID;     // each in the host's winding
    int* polFlag;                 // bit 0 selected, bit 1 removed by merge hole
    unsigned long long* polTypes; //
    int* pntPolCount;             // incidence: polygons per point
    int** pntPol;                 // incidence: polygon indexes per point, grown by 16
    int** polPnt;                 // incidence: point index of every polygon corner (-1: none)
};

extern LegacyMeshEdit* editm;
extern int pntnum;
extern int polnum;
extern st_ELEMENTS elements;

// layer: the host's layer selector (0 the primary layer); modes 0 all elements, 1 selected only;
// polType 0 keeps every type. Returns 1; an allocated snapshot is left as it is.
int allocElements(int layer, int polMode, int pntMode, int incidence, unsigned long polType);
void freeElements();

// Scan callbacks (each returns 0 so that the scan goes on).
int readSelPnt(void* data, LegacyPointInfo const* info);
int readAllSelPnt(void* data, LegacyPointInfo const* info);
int readSelPolAllType(void* data, LegacyPolygonInfo const* info);
int readAllSelPolAllType(void* data, LegacyPolygonInfo const* info);
int readSelPolOneType(void* data, LegacyPolygonInfo const* info);
int readAllSelPolOneType(void* data, LegacyPolygonInfo const* info);
// A new scan compared with the snapshot: 0 while the selected polygons match, 5 (stop) at the
// first difference.
int CheckSelPolOneType_legacy(void* data, LegacyPolygonInfo const* info);
int CheckSelPolAllType_legacy(void* data, LegacyPolygonInfo const* info);

int comparePNTPNTID_LEGACY(void const* a, void const* b);

// Positions of host points, and their coordinates in the plane of the polygon they form (first
// axis from the first point to the last, normal from the first corner; the origin is not moved).
Vec3<double>* createArrayPolPntPos3D(LegacyPointId const* ids, int n);
Vec3<double>* createArrayPolPntPos2D(LegacyPointId const* ids, int n);
Vec3<double>* createArrayPos2D(Vec3<double> const* pos, int n);

// The index of the point where edges a (a[0] to a[1]) and b meet, in plane coordinates pos2d;
// a crossing inside both edges becomes a new host point appended to the three arrays. -1 for
// parallel edges or no meeting.
int intersectEdgesPnt2D3D(Vec3<double>*& pos2d, Vec3<double>*& pos3d, LegacyPointId*& ids, int& n,
                          int const a[2], int const b[2]);
