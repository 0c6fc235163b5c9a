/* The interactive mesh-edit tool interface: the tool event the host hands to mouse callbacks,
 * the wire-draw access of the draw callback, the tool callback table and the local record a
 * tool activation fills. */
#ifndef VEMRO_HOSTSDK_TOOLINTERFACE_H
#define VEMRO_HOSTSDK_TOOLINTERFACE_H

#include "MeshEditOp.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Tool-event flags. */
#define LWTOOLF_CONSTRAIN 1
#define LWTOOLF_ALT_BUTTON 8

/* Test codes a tool answers. */
#define LWT_TEST_NOTHING 0
#define LWT_TEST_UPDATE 1
#define LWT_TEST_CLONE 4

/* Event codes of the event callback. */
#define LWT_EVENT_DROP 0
#define LWT_EVENT_RESET 1
#define LWT_EVENT_ACTIVATE 2

/* Dirty bits. */
#define LWT_DIRTY_WIREFRAME 1
#define LWT_DIRTY_HELPTEXT 2

typedef struct st_LWToolEvent {
    double posRaw[3];  /* the cursor in world coordinates */
    double posSnap[3]; /* the same, snapped by the host */
    double deltaRaw[3];
    double deltaSnap[3];
    double ax[3];   /* world vector of one pixel along the screen's x */
    double ay[3];   /* world vector of one pixel along the screen's y */
    double view[3]; /* view vector */
    double dir[3];  /* direction vector of the cursor ray */
    int portAxis;   /* -1 perspective; 0, 1, 2 orthographic along X, Y, Z */
    int flags;      /* LWTOOLF_* */
    int dx, dy;     /* pixel motion since the press */
} st_LWToolEvent;

typedef struct st_LWWireDrawAccess {
    void* data;
    void (*moveTo)(void* data, float const position[3], int penType);
    void (*lineTo)(void* data, float const position[3], int penType);
    void (*circle)(void* data, double radius, int mode);
    int axis; /* -1 perspective */
    void (*text)(void* data, char const* text, int mode);
    double pxScale;
} st_LWWireDrawAccess;

typedef struct st_LWToolFuncs {
    void (*done)(void* instance);
    void (*draw)(void* instance, st_LWWireDrawAccess*);
    char const* (*help)(void* instance, st_LWToolEvent*);
    int (*dirty)(void* instance);
    int (*count)(void* instance, st_LWToolEvent*);
    int (*handle)(void* instance, st_LWToolEvent*, int index, double position[3]);
    int (*start)(void* instance, st_LWToolEvent*);
    int (*adjust)(void* instance, st_LWToolEvent*, int index);
    int (*down)(void* instance, st_LWToolEvent*);
    void (*move)(void* instance, st_LWToolEvent*);
    void (*up)(void* instance, st_LWToolEvent*);
    void (*event)(void* instance, int code);
    void* (*panel)(void* instance);
} st_LWToolFuncs;

/* The local record of a "MeshEditTool" activation. build answers an error text or null. */
typedef struct st_LWMeshEditTool {
    void* instance;
    st_LWToolFuncs* tool;
    int (*test)(void* instance);
    char const* (*build)(void* instance, st_MeshEditOp*);
    void (*end)(void* instance, int keep);
} st_LWMeshEditTool;

#ifdef __cplusplus
}
#endif

#endif
