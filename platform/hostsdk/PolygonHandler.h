/* Custom polygon types: the handler record a module hands the host for one polygon type, the
 * instance functions of a "PolygonHandler" activation, and the accesses the host gives the
 * handler's callbacks.
 *
 * The host allocates one handler instance per mesh (alloc), then for polygons of the
 * record's type asks tstMesh whether a cached mesh is still good, display to draw the wire
 * and genMesh for a render mesh, and calls update after the mesh changed (kind 1). */
#ifndef VEMRO_HOSTSDK_POLYGONHANDLER_H
#define VEMRO_HOSTSDK_POLYGONHANDLER_H

#include "HostIds.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Read access to the mesh that the handler's callbacks get. */
typedef struct st_LWPolygonTypeAccess {
    void* data;
    int (*polSize)(void* data, LWPolID);
    LWPntID (*polVertex)(void* data, LWPolID, int index);
    void (*pntBasePos)(void* data, LWPntID, float position[3]);
    char const* (*polTag)(void* data, LWPolID, LWID tag);
} st_LWPolygonTypeAccess;

typedef struct st_LWPtypeWireDrawAccess {
    void* data;
    void (*moveTo)(void* data, float const position[3], int flags);
    void (*lineTo)(void* data, float const position[3], int flags, int reserved);
} st_LWPtypeWireDrawAccess;

/* A render mesh described to the host. The host sets hostData; the handler fills the rest. */
typedef struct st_LWGPolMeshInfo {
    void* hostData;
    int pntsPerPoly; /* 3 or 4 */
    int numPoints;
    int numPolygons;
    int ctrlPerPoint;
    int const* polygons;
    float const* positions;
    float const* normals;
    int const* ctrlIndices;
    float const* ctrlWeights;
} st_LWGPolMeshInfo;

typedef void LWPtypeDisplayFunc(void* inst, LWPolID, st_LWPtypeWireDrawAccess const*,
                                st_LWPolygonTypeAccess*);
typedef void* LWPtypeGenMeshFunc(void* inst, LWPolID, st_LWGPolMeshInfo*, st_LWPolygonTypeAccess*);
typedef int LWPtypeTstMeshFunc(void* inst, LWPolID, st_LWPolygonTypeAccess*);
typedef void* LWPtypeAllocFunc(st_LWPolygonTypeAccess*);
typedef void LWPtypeFreeFunc(void* inst);
typedef int LWPtypeUpdateFunc(void* inst, int what, int kind, st_LWPolygonTypeAccess*);

/* The handler record, 88 bytes: type id and flags in one 64-bit word (type low), the
 * callbacks at fixed byte offsets. */
typedef struct st_LWPolygonHandler {
    uint32_t type;               /* offset 0 */
    uint32_t flags;              /* offset 4 */
    LWPtypeDisplayFunc* display; /* offset 8 */
    LWPtypeGenMeshFunc* genMesh; /* offset 16 */
    LWPtypeTstMeshFunc* tstMesh; /* offset 24 */
    void* reserved[4];           /* offsets 32 to 56, unused */
    LWPtypeAllocFunc* alloc;     /* offset 64 */
    LWPtypeFreeFunc* free;       /* offset 72 */
    LWPtypeUpdateFunc* update;   /* offset 80 */
} st_LWPolygonHandler;

/* Update kinds. */
#define LWPTYPE_UPDATE_MESH 1

typedef struct st_LWLoadState st_LWLoadState;
typedef struct st_LWSaveState st_LWSaveState;

/* The local record of a "PolygonHandler" activation: the instance functions. create answers
 * the handler record. */
typedef struct st_LWInstanceFuncs {
    void* priv;
    void* (*create)(void* priv, void* context, char const** error);
    void (*destroy)(void* inst);
    char const* (*copy)(void* to, void* from);
    char const* (*load)(void* inst, st_LWLoadState const*);
    char const* (*save)(void* inst, st_LWSaveState const*);
    char const* (*descln)(void* inst);
} st_LWInstanceFuncs;

#ifdef __cplusplus
}
#endif

#endif
