/* The host's mesh-edit operation: the only road by which the module reads and writes the mesh.
 *
 * A tool receives one operation in its build callback, a command opens one through its
 * command record's edit-begin. The first member is the host's edit state; every function
 * takes it first. A null state means there is nothing to edit. Items added by the operation
 * go to the primary layer.
 *
 * Lifetimes: the info records that pointInfo and polyInfo answer, and the texts that polyTag
 * answers, belong to the host; they stay readable until the item changes or the operation
 * ends. Scan records are valid during the callback only. A handle whose item is gone answers
 * null from every query.
 *
 * done ends the operation: error EDERR_NONE keeps what it wrote, anything else throws it
 * away; the selection flags tell the host how to leave the selection (EDSELM_*). */
#ifndef VEMRO_HOSTSDK_MESHEDITOP_H
#define VEMRO_HOSTSDK_MESHEDITOP_H

#include "HostIds.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct st_EDState* EDStateRef;

typedef struct st_EDPointInfo {
    LWPntID pnt;
    int layer; /* zero-based layer index */
    int flags; /* EDDF_SELECT */
    double position[3];
} st_EDPointInfo;

typedef struct st_EDPolygonInfo {
    LWPolID pol;
    int layer;
    int flags;
    int numPnts;
    LWPntID const* points;
    char const* surface; /* one pointer per surface: equal surfaces give equal pointers */
    LWID type;
} st_EDPolygonInfo;

/* Scan callbacks: return 0 to go on; any other value stops the scan and is its result. */
typedef EDError EDPointScanFunc(void* data, st_EDPointInfo const* info);
typedef EDError EDPolyScanFunc(void* data, st_EDPolygonInfo const* info);
typedef EDError EDFastPointScanFunc(void* data, LWPntID pnt);
typedef EDError EDFastPolyScanFunc(void* data, LWPolID pol);

/* Selection flags of done. */
#define EDSELM_CLEARCURRENT 1
#define EDSELM_SELECTNEW 2
#define EDSELM_FORCEVRTS 4
#define EDSELM_FORCEPOLS 8

typedef struct st_MeshEditOp {
    EDStateRef state;
    int layerNum;
    void (*done)(EDStateRef, EDError error, int selm);

    int (*pointCount)(EDStateRef, int layer, int countMode);
    int (*polyCount)(EDStateRef, int layer, int countMode);
    EDError (*pointScan)(EDStateRef, EDPointScanFunc*, void* data, int layer);
    EDError (*polyScan)(EDStateRef, EDPolyScanFunc*, void* data, int layer);
    EDError (*fastPointScan)(EDStateRef, EDFastPointScanFunc*, void* data, int layer,
                             int selectedOnly);
    EDError (*fastPolyScan)(EDStateRef, EDFastPolyScanFunc*, void* data, int layer,
                            int selectedOnly);
    st_EDPointInfo* (*pointInfo)(EDStateRef, LWPntID);
    st_EDPolygonInfo* (*polyInfo)(EDStateRef, LWPolID);
    int (*polyNormal)(EDStateRef, LWPolID, double normal[3]); /* 0: no normal */

    LWPntID (*addPoint)(EDStateRef, double const position[3]);
    LWPolID (*addFace)(EDStateRef, char const* surface, int numPnts, LWPntID const* points);
    LWPolID (*addCurve)(EDStateRef, char const* surface, int numPnts, LWPntID const* points,
                        int flags);
    /* A template polygon lends its surface (unless one is named) and its tags. */
    LWPolID (*addPoly)(EDStateRef, LWID type, LWPolID templatePol, char const* surface, int numPnts,
                       LWPntID const* points);
    EDError (*remPoint)(EDStateRef, LWPntID);
    EDError (*remPoly)(EDStateRef, LWPolID);
    EDError (*pntMove)(EDStateRef, LWPntID, double const position[3]);
    EDError (*polSurf)(EDStateRef, LWPolID, char const* surface);
    EDError (*pntSelect)(EDStateRef, LWPntID, int select);
    EDError (*polSelect)(EDStateRef, LWPolID, int select);
    int (*polSelected)(EDStateRef, LWPolID);

    /* Tag text "" is present and empty; setting null removes the tag. */
    char const* (*polyTag)(EDStateRef, LWPolID, LWID tag);
    EDError (*polTag)(EDStateRef, LWPolID, LWID tag, char const* text);

    /* Vertex maps: select one by type and name (the answer is its handle) or by handle; the
     * reads use the selected map and answer 1 when there is a value. The writes name their
     * map; null values remove the value. */
    void* (*pointVSet)(EDStateRef, void* vmapHandle, LWID type, char const* name);
    void (*pointVSelect)(EDStateRef, void* vmapHandle);
    int (*pointVGet)(EDStateRef, LWPntID, float* values);
    int (*pointVPGet)(EDStateRef, LWPntID, LWPolID, float* values);
    EDError (*pntVMap)(EDStateRef, LWPntID, LWID type, char const* name, int dim,
                       float const* values);
    EDError (*pntVPMap)(EDStateRef, LWPntID, LWPolID, LWID type, char const* name, int dim,
                        float const* values);
} st_MeshEditOp;

/* A command's local record. editBegin opens an operation on the user's selection: point and
 * polygon selection modes (0 all, 1 selected) and option flags. */
typedef struct st_LWModCommand {
    void* data;
    char const* argument;
    int (*evaluate)(void* data, char const* command);
    st_MeshEditOp* (*editBegin)(int pointSelect, int polySelect, int optionFlags);
} st_LWModCommand;

#ifdef __cplusplus
}
#endif

#endif
