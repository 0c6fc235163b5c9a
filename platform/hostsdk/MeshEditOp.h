/* The host's mesh-edit operation: the only road by which the module reads and writes the mesh.
 *
 * A tool receives one operation in its build callback, a command opens one through its
 * command record's editBegin. The first member is the host's edit state; every function
 * takes it first. A null state means there is nothing to edit. Items added by the operation
 * go to the primary layer.
 *
 * Lifetimes: the info records that describePoint and describePolygon answer, and the texts
 * that readTag answers, belong to the host; they stay readable until the item changes or the
 * operation ends. Scan records are valid during the callback only. A handle whose item is gone
 * answers null from every query.
 *
 * done ends the operation: result VH_OK keeps what it wrote, anything else throws it away;
 * the selection flags tell the host how to leave the selection (VH_SELECT_*).
 *
 * The module relies on the edit state coming first and on the fields of the two info records
 * in the order below; the order of the other members and all names besides st_MeshEditOp,
 * st_EDPointInfo, st_EDPolygonInfo, pointScan, done and editBegin are this stand-in's own. */
#ifndef VEMRO_HOSTSDK_MESHEDITOP_H
#define VEMRO_HOSTSDK_MESHEDITOP_H

#include "HostIds.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct st_HostEditState* HostEditState;

typedef struct st_EDPointInfo {
    HostPointId id;
    int layerIndex; /* zero-based */
    int flags;      /* VH_FLAG_SELECTED */
    double position[3];
} st_EDPointInfo;

typedef struct st_EDPolygonInfo {
    HostPolygonId id;
    int layerIndex;
    int flags;
    int pointCount;
    HostPointId const* pointIds;
    char const* surfaceName; /* one pointer per surface: equal surfaces give equal pointers */
    HostId typeId;
} st_EDPolygonInfo;

/* Scan callbacks: return 0 to go on; any other value stops the scan and is its result. */
typedef HostResult HostPointScanFunc(void* data, st_EDPointInfo const* info);
typedef HostResult HostPolygonScanFunc(void* data, st_EDPolygonInfo const* info);
typedef HostResult HostPointIdScanFunc(void* data, HostPointId point);
typedef HostResult HostPolygonIdScanFunc(void* data, HostPolygonId polygon);

/* Selection flags of done. */
#define VH_SELECT_CLEAR_OLD 1
#define VH_SELECT_NEW 2
#define VH_SELECT_FORCE_POINTS 4
#define VH_SELECT_FORCE_POLYGONS 8

typedef struct st_MeshEditOp {
    HostEditState editState;
    int primaryLayer;
    void (*done)(HostEditState, HostResult result, int selection);

    int (*countPoints)(HostEditState, int layers, int countMode);
    int (*countPolygons)(HostEditState, int layers, int countMode);
    HostResult (*pointScan)(HostEditState, HostPointScanFunc*, void* data, int layers);
    HostResult (*polygonScan)(HostEditState, HostPolygonScanFunc*, void* data, int layers);
    HostResult (*pointIdScan)(HostEditState, HostPointIdScanFunc*, void* data, int layers,
                              int selectedOnly);
    HostResult (*polygonIdScan)(HostEditState, HostPolygonIdScanFunc*, void* data, int layers,
                                int selectedOnly);
    st_EDPointInfo* (*describePoint)(HostEditState, HostPointId);
    st_EDPolygonInfo* (*describePolygon)(HostEditState, HostPolygonId);
    int (*polygonNormal)(HostEditState, HostPolygonId, double normal[3]); /* 0: no normal */

    HostPointId (*newPoint)(HostEditState, double const position[3]);
    HostPolygonId (*newFace)(HostEditState, char const* surface, int count,
                             HostPointId const* points);
    HostPolygonId (*newCurve)(HostEditState, char const* surface, int count,
                              HostPointId const* points, int flags);
    /* A template polygon lends its surface (unless one is named) and its tags. */
    HostPolygonId (*newPolygon)(HostEditState, HostId type, HostPolygonId templatePolygon,
                                char const* surface, int count, HostPointId const* points);
    HostResult (*removePoint)(HostEditState, HostPointId);
    HostResult (*removePolygon)(HostEditState, HostPolygonId);
    HostResult (*movePoint)(HostEditState, HostPointId, double const position[3]);
    HostResult (*setSurface)(HostEditState, HostPolygonId, char const* surface);
    HostResult (*selectPoint)(HostEditState, HostPointId, int select);
    HostResult (*selectPolygon)(HostEditState, HostPolygonId, int select);
    int (*isPolygonSelected)(HostEditState, HostPolygonId);

    /* Tag text "" is present and empty; writing null removes the tag. */
    char const* (*readTag)(HostEditState, HostPolygonId, HostId tag);
    HostResult (*writeTag)(HostEditState, HostPolygonId, HostId tag, char const* text);

    /* Vertex maps: choose one by type and name (the answer is its handle) or by handle; the
     * reads use the chosen map and answer 1 when there is a value. The writes name their
     * map; null values remove the value. */
    void* (*chooseMap)(HostEditState, void* map, HostId type, char const* name);
    void (*chooseMapByHandle)(HostEditState, void* map);
    int (*readMapValue)(HostEditState, HostPointId, float* values);
    int (*readPolygonMapValue)(HostEditState, HostPointId, HostPolygonId, float* values);
    HostResult (*writeMapValue)(HostEditState, HostPointId, HostId type, char const* name,
                                int dimension, float const* values);
    HostResult (*writePolygonMapValue)(HostEditState, HostPointId, HostPolygonId, HostId type,
                                       char const* name, int dimension, float const* values);
} st_MeshEditOp;

/* A command's local record. editBegin opens an operation on the user's selection: sizes of
 * the point and polygon buffers the command asks for (0: none) and the selection mode
 * (1: the selected items). */
typedef struct st_HostCommand {
    void* hostData;
    char const* argument;
    int (*runCommand)(void* hostData, char const* command);
    st_MeshEditOp* (*editBegin)(int pointBuffer, int polygonBuffer, int selection);
} st_HostCommand;

#ifdef __cplusplus
}
#endif

#endif
