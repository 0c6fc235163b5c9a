/* The interactive mesh-edit tool interface: the tool event the host hands to mouse callbacks,
 * the wire-draw access of the draw callback, the tool callback table and the local record a
 * tool activation fills.
 *
 * The module relies on the numbers below, on the raw and snapped positions leading the tool
 * event and on the wire-draw access's fields in the order given; the order of the other
 * members and all names besides st_LWToolEvent, st_LWWireDrawAccess and the callback names
 * are this stand-in's own.
 *
 * The view geometry of an event, as this host gives it (the module derives its view frame from
 * it: i = screenX normalised, j = -screenY normalised, k = j x i, and its projection axis from
 * viewVector):
 *   - screenX and screenY are the world vectors of one pixel to the right and one pixel down
 *     (pixel rows grow downwards), so their length is the view's pixel size;
 *   - viewVector is the unit vector from the scene towards the viewer (k above);
 *   - direction is the unit direction of the cursor ray from the eye into the scene: the
 *     negated view vector in an orthographic view, from the camera through the cursor in the
 *     perspective view;
 *   - rawPosition is the cursor on the view's plane through its centre (the perspective view's
 *     target plane); snappedPosition is the same moved to the view's grid.
 * The host's tool protocol (after each callback test and dirty are asked; test codes below,
 * dirty bits VH_REDRAW_*) is described with the stand-in host's tool driver. */
#ifndef VEMRO_HOSTSDK_TOOLINTERFACE_H
#define VEMRO_HOSTSDK_TOOLINTERFACE_H

#include "MeshEditOp.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Tool-event flags. */
#define VH_EVENT_CONSTRAIN 1
#define VH_EVENT_CONSTRAIN_X 2
#define VH_EVENT_CONSTRAIN_Y 4
#define VH_EVENT_ALT_BUTTON 8

/* Modifier keys held during the event (st_LWToolEvent::modifiers). */
#define VH_KEY_SHIFT 1
#define VH_KEY_CONTROL 2
#define VH_KEY_ALT 4

/* Test codes a tool answers. */
#define VH_TEST_NONE 0
#define VH_TEST_REBUILD 1      /* undo the last build and build again */
#define VH_TEST_ACCEPT 2       /* keep the edit; the next build starts a new one */
#define VH_TEST_KEEP_AND_NEW 4 /* keep the edit and build again into a new one */

/* Event codes of the event callback. */
#define VH_TOOL_DROP 0
#define VH_TOOL_RESET 1
#define VH_TOOL_ACTIVATE 2

/* Redraw bits of the dirty callback. */
#define VH_REDRAW_WIRE 1
#define VH_REDRAW_HELP 2

typedef struct st_LWToolEvent {
    double rawPosition[3];     /* the cursor in world coordinates */
    double snappedPosition[3]; /* the same, snapped by the host */
    double rawDelta[3];
    double snappedDelta[3];
    double screenX[3]; /* world vector of one pixel along the screen's x */
    double screenY[3]; /* world vector of one pixel along the screen's y */
    double viewVector[3];
    double direction[3];  /* direction vector of the cursor ray */
    int axisIndex;        /* -1 perspective; 0, 1, 2 orthographic along X, Y, Z */
    int flags;            /* VH_EVENT_* */
    int pixelDx, pixelDy; /* pixel motion since the press */
    int modifiers;        /* VH_KEY_* */
} st_LWToolEvent;

typedef struct st_LWWireDrawAccess {
    void* hostData;
    void (*movePen)(void* hostData, float const position[3], int penType);
    void (*drawLine)(void* hostData, float const position[3], int penType);
    void (*drawCircle)(void* hostData, double radius, int mode);
    int viewAxis; /* -1 perspective */
    void (*drawText)(void* hostData, char const* text, int mode);
    double pixelScale;
} st_LWWireDrawAccess;

typedef struct st_HostToolCallbacks {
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
} st_HostToolCallbacks;

/* The local record of a "MeshEditTool" activation. build answers an error text or null. */
typedef struct st_HostEditTool {
    void* instance;
    st_HostToolCallbacks* callbacks;
    int (*test)(void* instance);
    char const* (*build)(void* instance, st_MeshEditOp*);
    void (*end)(void* instance, int keep);
} st_HostEditTool;

#ifdef __cplusplus
}
#endif

#endif
