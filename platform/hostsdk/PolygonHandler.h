/* Custom polygon types: the handler record a module hands the host for one polygon type, the
 * instance functions of a "PolygonHandler" activation, and the accesses the host gives the
 * handler's callbacks.
 *
 * The host allocates one handler instance per mesh (allocate), then for polygons of the
 * record's type asks meshValid whether a cached mesh is still good, drawWire to draw the wire
 * and renderMesh for a render mesh, and calls changed after the mesh changed (kind
 * VH_CHANGED_MESH).
 *
 * The module relies on the handler record's layout and on the order of the render-mesh fields
 * and of the access functions below; the order of the instance functions and all names besides
 * the st_LW... record names are this stand-in's own. */
#ifndef VEMRO_HOSTSDK_POLYGONHANDLER_H
#define VEMRO_HOSTSDK_POLYGONHANDLER_H

#include "HostIds.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Read access to the mesh that the handler's callbacks get. */
typedef struct st_LWPolygonTypeAccess {
    void* hostData;
    int (*vertexCount)(void* hostData, HostPolygonId);
    HostPointId (*vertexPoint)(void* hostData, HostPolygonId, int index);
    void (*pointPosition)(void* hostData, HostPointId, float position[3]);
    char const* (*tagText)(void* hostData, HostPolygonId, HostId tag);
} st_LWPolygonTypeAccess;

typedef struct st_LWPtypeWireDrawAccess {
    void* hostData;
    void (*movePen)(void* hostData, float const position[3], int flags);
    void (*drawLine)(void* hostData, float const position[3], int flags, int reserved);
} st_LWPtypeWireDrawAccess;

/* A render mesh described to the host. The host sets hostData; the handler fills the rest. */
typedef struct st_LWGPolMeshInfo {
    void* hostData;
    int verticesPerPolygon; /* 3 or 4 */
    int pointCount;
    int polygonCount;
    int controlsPerPoint;
    int const* indices;
    float const* positions;
    float const* normals;
    int const* controlIndices;
    float const* controlWeights;
} st_LWGPolMeshInfo;

typedef void HostPolygonDrawFunc(void* instance, HostPolygonId, st_LWPtypeWireDrawAccess const*,
                                 st_LWPolygonTypeAccess*);
typedef void* HostPolygonMeshFunc(void* instance, HostPolygonId, st_LWGPolMeshInfo*,
                                  st_LWPolygonTypeAccess*);
typedef int HostPolygonMeshValidFunc(void* instance, HostPolygonId, st_LWPolygonTypeAccess*);
typedef void* HostPolygonTypeNewFunc(st_LWPolygonTypeAccess*);
typedef void HostPolygonTypeFreeFunc(void* instance);
typedef int HostPolygonTypeChangedFunc(void* instance, int what, int kind, st_LWPolygonTypeAccess*);

/* The handler record, 88 bytes: type id and flags in one 64-bit word (type low), the
 * callbacks at fixed byte offsets. */
typedef struct st_HostPolygonType {
    uint32_t typeId;                     /* offset 0 */
    uint32_t flags;                      /* offset 4 */
    HostPolygonDrawFunc* drawWire;       /* offset 8 */
    HostPolygonMeshFunc* renderMesh;     /* offset 16 */
    HostPolygonMeshValidFunc* meshValid; /* offset 24 */
    void* unused[4];                     /* offsets 32 to 56 */
    HostPolygonTypeNewFunc* allocate;    /* offset 64 */
    HostPolygonTypeFreeFunc* release;    /* offset 72 */
    HostPolygonTypeChangedFunc* changed; /* offset 80 */
} st_HostPolygonType;

/* Change kinds. */
#define VH_CHANGED_MESH 1

typedef struct st_LWLoadState st_LWLoadState;
typedef struct st_LWSaveState st_LWSaveState;

/* The local record of a "PolygonHandler" activation: the instance functions.
 * createInstance answers the handler record. */
typedef struct st_HostInstanceFuncs {
    void* classData;
    void* (*createInstance)(void* classData, void* context, char const** error);
    void (*destroyInstance)(void* instance);
    char const* (*copyInstance)(void* to, void* from);
    char const* (*loadInstance)(void* instance, st_LWLoadState const*);
    char const* (*saveInstance)(void* instance, st_LWSaveState const*);
    char const* (*describeInstance)(void* instance);
} st_HostInstanceFuncs;

#ifdef __cplusplus
}
#endif

#endif
