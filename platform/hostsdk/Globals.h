/* The host globals the module fetches by name through the global-function accessor.
 *
 * Each function table is a struct whose member index is the entry number by which the
 * module calls it (entry 1 of "Info Messages 2" is its second member, the error message).
 * The module relies on the entries numbered in the comments; the order of the other entries,
 * of the record fields not so numbered, and all names besides the global names in quotes are
 * this stand-in's own. "Product Info", "System ID" and "Locale Info" answer a value, not a
 * table: the accessor's pointer result carries the number (uintptr_t). Texts that globals
 * answer belong to the host and stay valid until the next call of the same function. */
#ifndef VEMRO_HOSTSDK_GLOBALS_H
#define VEMRO_HOSTSDK_GLOBALS_H

#include "HostIds.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VH_GLOBAL_STATE_QUERY "LWM: State Query 3"
#define VH_GLOBAL_SURFACES "Surface Functions 3"
#define VH_GLOBAL_SCENE_OBJECTS "Scene Objects 6"
#define VH_GLOBAL_MESSAGES "Info Messages 2"
#define VH_GLOBAL_FILE_REQUEST "File Request 2"
#define VH_GLOBAL_PRODUCT_INFO "Product Info"
#define VH_GLOBAL_SYSTEM_ID "System ID"
#define VH_GLOBAL_LOCALE "Locale Info"
#define VH_GLOBAL_FORM_PANELS "LWXPanel"
#define VH_GLOBAL_CLASSIC_PANELS "LWPanelServices"

/* Vertex-map kinds of the state query's entry 7. */
#define VH_SELECTED_WEIGHT_MAP 0
#define VH_SELECTED_UV_MAP 1
#define VH_SELECTED_MORPH_MAP 2

/* "Product Info": the build number lies in bits 4 to 15. */
#define VH_PRODUCT_BUILD(v) (((v) >> 4) & 0xFFFu)

/* "LWM: State Query 3". Layer sets are the VH_LAYERS_* selectors up to VH_LAYERS_SELECTED.
 * The layer list is one-based layer numbers separated by single blanks ("1 3"). */
typedef struct st_HostStateQuery {
    int (*layerCount)(void);                                     /* 0 */
    unsigned int (*layerBits)(int layers);                       /* 1 */
    char const* (*currentSurface)(void);                         /* 2 */
    unsigned int (*boundingBox)(int layers, double* minMax);     /* 3 */
    char const* (*layerNumbers)(int layers, char const* object); /* 4 */
    char const* (*currentObject)(void);                          /* 5 null without one */
    int (*editMode)(int setting);                                /* 6 */
    char const* (*selectedMap)(int kind, HostId* type);          /* 7 */
    char const* (*layerName)(int layer); /* 8 zero-based layer; null when it has no name */
} st_HostStateQuery;

/* "Surface Functions 3". surfacesNamed and surfacesOfObject answer null-ended arrays.
 * channelValues answers the channel's value array, which the module may write; with no
 * surface it answers the host's default array, which the module compares against. */
typedef struct st_HostSurfaces {
    HostSurfaceId (*firstSurface)(void);                                   /* 0 */
    HostSurfaceId (*nextSurface)(HostSurfaceId);                           /* 1 */
    HostSurfaceId (*createSurface)(char const* object, char const* name);  /* 2 */
    HostSurfaceId* (*surfacesNamed)(char const* name, char const* object); /* 3 */
    HostSurfaceId* (*surfacesOfObject)(char const* object);                /* 4 */
    char const* (*surfaceName)(HostSurfaceId);                             /* 5 */
    char const* (*objectName)(HostSurfaceId);                              /* 6 */
    int (*intChannel)(HostSurfaceId, char const* channel);                 /* 7 */
    double* (*channelValues)(HostSurfaceId, char const* channel);          /* 8 */
} st_HostSurfaces;

/* "Scene Objects 6". Vertex maps are listed per type; type 0 lists every type. */
typedef struct st_HostSceneObjects {
    int (*mapCount)(HostId type);
    char const* (*mapName)(HostId type, int index);
    HostId (*mapType)(int index);
    int (*mapDimension)(HostId type, int index);
    int (*objectCount)(void);
    char const* (*objectFile)(int object);
    char const* (*objectName)(int object);
    int (*pointCount)(int object);
    int (*polygonCount)(int object);
    int (*surfaceCount)(int object);
    char const* (*surfaceName)(int object, int surface);
    int (*layerCount)(int object);
    int (*hasLayer)(int object, int layer);
} st_HostSceneObjects;

/* "Info Messages 2". askOkCancel answers 1 for OK, 0 for Cancel; askYesNo 1 for yes. */
typedef struct st_HostMessages {
    void (*showInfo)(char const* text, char const* second);                      /* 0 */
    void (*showError)(char const* text, char const* second);                     /* 1 */
    void (*showWarning)(char const* text, char const* second);                   /* 2 */
    int (*askOkCancel)(char const* title, char const* text, char const* second); /* 3 */
    int (*askYesNo)(char const* title, char const* text, char const* second);
} st_HostMessages;

/* "File Request 2": the global is the function itself. The request carries its buffers;
 * answer is 1 when the user chose, 0 when cancelled. The fields are in the order the module
 * fills them. */
#define VH_FILE_REQUEST_VERSION 3
#define VH_REQUEST_LOAD 1
#define VH_REQUEST_SAVE 2
#define VH_REQUEST_FOLDER 3

typedef struct st_HostFileRequest {
    int kind;
    int answer;
    char const* caption;
    char const* filter;
    char* folderBuffer;
    char* nameBuffer;
    char* pathBuffer;
    int bufferSize;
    int (*onPick)(void);
} st_HostFileRequest;

typedef int HostFileRequestFunc(int version, st_HostFileRequest*);

/* "LWXPanel" answers the table of XPanel.h, "LWPanelServices" that of ClassicPanel.h. */

#ifdef __cplusplus
}
#endif

#endif
