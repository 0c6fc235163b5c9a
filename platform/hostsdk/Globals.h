/* The host globals the module fetches by name through the global-function accessor.
 *
 * Each function table is a struct whose member index is the entry number by which the
 * module calls it (entry 1 of "Info Messages 2" is its second member, the error message).
 * "Product Info", "System ID" and "Locale Info" answer a value, not a table: the accessor's
 * pointer result carries the number (uintptr_t). Texts that globals answer belong to the
 * host and stay valid until the next call of the same function. */
#ifndef VEMRO_HOSTSDK_GLOBALS_H
#define VEMRO_HOSTSDK_GLOBALS_H

#include "HostIds.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LWSTATEQUERYFUNCS_GLOBAL "LWM: State Query 3"
#define LWSURFACEFUNCS_GLOBAL "Surface Functions 3"
#define LWOBJECTFUNCS_GLOBAL "Scene Objects 6"
#define LWMESSAGEFUNCS_GLOBAL "Info Messages 2"
#define LWFILEREQFUNC_GLOBAL "File Request 2"
#define LWPRODUCTINFO_GLOBAL "Product Info"
#define LWSYSTEMID_GLOBAL "System ID"
#define LWLOCALEINFO_GLOBAL "Locale Info"
#define LWXPANELFUNCS_GLOBAL "LWXPanel"
#define LWPANELFUNCS_GLOBAL "LWPanelServices"

/* Layer sets of the state query's layer list and mask. */
#define EDLAYER_PRIMARY 0
#define EDLAYER_FG 1
#define EDLAYER_BG 2
#define EDLAYER_SELECTED 3

/* Vertex-map selections of the state query's entry 7. */
#define EDVMAP_WEIGHT 0
#define EDVMAP_TEXTURE 1
#define EDVMAP_MORPH 2

/* "Product Info": the build number lies in bits 4 to 15. */
#define LWINF_GETBUILD(v) (((v) >> 4) & 0xFFFu)

/* "LWM: State Query 3". The layer list is one-based layer numbers separated by single
 * blanks ("1 3"). */
typedef struct st_LWStateQueryFuncs {
    int (*numLayers)(void);                               /* 0 */
    unsigned int (*layerMask)(int which);                 /* 1 */
    char const* (*surface)(void);                         /* 2 current surface name */
    unsigned int (*bbox)(int which, double* minMax);      /* 3 */
    char const* (*layerList)(int which, char const* obj); /* 4 */
    char const* (*object)(void);                          /* 5 current object name or null */
    int (*mode)(int setting);                             /* 6 */
    char const* (*vmap)(int which, LWID* type);           /* 7 selected vertex map name */
} st_LWStateQueryFuncs;

/* "Surface Functions 3". byName and byObject answer null-ended arrays. getFlt answers the
 * channel's value array, which the module may write; with no surface it answers the host's
 * default array, which the module compares against. */
typedef struct st_LWSurfaceFuncs {
    LWSurfaceID (*create)(char const* obj, char const* name);  /* 0 */
    LWSurfaceID (*first)(void);                                /* 1 */
    LWSurfaceID (*next)(LWSurfaceID);                          /* 2 */
    LWSurfaceID* (*byName)(char const* name, char const* obj); /* 3 */
    LWSurfaceID* (*byObject)(char const* obj);                 /* 4 */
    char const* (*name)(LWSurfaceID);                          /* 5 */
    char const* (*sceneObject)(LWSurfaceID);                   /* 6 */
    int (*getInt)(LWSurfaceID, char const* channel);           /* 7 */
    double* (*getFlt)(LWSurfaceID, char const* channel);       /* 8 */
} st_LWSurfaceFuncs;

/* "Scene Objects 6". Vertex maps are listed per type; type 0 lists every type. */
typedef struct st_LWObjectFuncs {
    int (*numObjects)(void);                       /* 0 */
    char const* (*filename)(int obj);              /* 1 */
    int (*numPoints)(int obj);                     /* 2 */
    int (*numPolygons)(int obj);                   /* 3 */
    int (*numSurfaces)(int obj);                   /* 4 */
    char const* (*surfaceName)(int obj, int surf); /* 5 */
    int (*numVMaps)(LWID type);                    /* 6 */
    char const* (*vmapName)(LWID type, int index); /* 7 */
    int (*vmapDim)(LWID type, int index);          /* 8 */
    LWID (*vmapType)(int index);                   /* 9 */
    int (*maxLayers)(int obj);                     /* 10 */
    int (*layerExists)(int obj, int layer);        /* 11 */
    char const* (*userName)(int obj);              /* 12 */
} st_LWObjectFuncs;

/* "Info Messages 2". okCancel answers 1 for OK, 0 for Cancel; yesNo 1 for yes. */
typedef struct st_LWMessageFuncs {
    void (*info)(char const* text, char const* second);                       /* 0 */
    void (*error)(char const* text, char const* second);                      /* 1 */
    void (*warning)(char const* text, char const* second);                    /* 2 */
    int (*okCancel)(char const* title, char const* text, char const* second); /* 3 */
    int (*yesNo)(char const* title, char const* text, char const* second);    /* 4 */
} st_LWMessageFuncs;

/* "File Request 2": the global is the function itself. The request carries its buffers;
 * result is 1 when the user chose, 0 when cancelled. */
#define LWFILEREQ_VERSION 3
#define FREQ_LOAD 1
#define FREQ_SAVE 2
#define FREQ_DIRECTORY 3

typedef struct st_LWFileReqLocal {
    int reqType;
    int result;
    char const* title;
    char const* fileType;
    char* path;
    char* baseName;
    char* fullName;
    int bufLen;
    int (*pickName)(void);
} st_LWFileReqLocal;

typedef int LWFileReqFunc(int version, st_LWFileReqLocal*);

/* "LWXPanel": panels whose values are read and written through the tool's get and set
 * functions. Hints are flat arrays of machine words ended by 0. */
typedef struct st_LWXPanel* LWXPanelID;
typedef void* LWXPanelGetFunc(void* inst, unsigned long controlId);
typedef int LWXPanelSetFunc(void* inst, unsigned long controlId, void* value);

typedef struct st_LWXPanelControl {
    unsigned long cid;
    char const* label;
    char const* ctrlClass;
} st_LWXPanelControl;

typedef struct st_LWXPanelDataDesc {
    unsigned long vid;
    char const* name;
    char const* dataType;
} st_LWXPanelDataDesc;

typedef struct st_LWXPanelFuncs {
    int version;                                                                            /* 0 */
    LWXPanelID (*create)(int type, st_LWXPanelControl*);                                    /* 1 */
    void (*destroy)(LWXPanelID);                                                            /* 2 */
    void (*describe)(LWXPanelID, st_LWXPanelDataDesc*, LWXPanelGetFunc*, LWXPanelSetFunc*); /* 3 */
    void (*hint)(LWXPanelID, unsigned long id, void* hints);                                /* 4 */
    void* (*getData)(LWXPanelID, unsigned long id);                                         /* 5 */
    void (*setData)(LWXPanelID, unsigned long id, void* data);                              /* 6 */
    void* (*formGet)(LWXPanelID, unsigned long id);                                         /* 7 */
    void (*formSet)(LWXPanelID, unsigned long id, void* value);                             /* 8 */
    void (*viewInst)(LWXPanelID, void* inst);                                               /* 9 */
    void (*viewRefresh)(LWXPanelID);                                                        /* 10 */
    int (*post)(LWXPanelID);                                                                /* 11 */
    int (*open)(LWXPanelID);                                                                /* 12 */
} st_LWXPanelFuncs;

/* "LWPanelServices": the classic panels. */
typedef struct st_LWPanel* LWPanelID;
typedef struct st_LWControl* LWControlID;

typedef struct st_LWPanelFuncs {
    LWPanelID (*create)(char const* title, void* reserved);                                /* 0 */
    void (*destroy)(LWPanelID);                                                            /* 1 */
    int (*open)(LWPanelID, int flags);                                                     /* 2 */
    int (*handle)(LWPanelID, int flags);                                                   /* 3 */
    void (*draw)(LWPanelID, int mode);                                                     /* 4 */
    void (*close)(LWPanelID);                                                              /* 5 */
    LWControlID (*addControl)(LWPanelID, char const* type, void* desc, char const* label); /* 6 */
    void (*setEvent)(LWControlID, void (*event)(LWControlID, void*), void*);               /* 7 */
    void* user_data;                                                                       /* 8 */
} st_LWPanelFuncs;

#ifdef __cplusplus
}
#endif

#endif
