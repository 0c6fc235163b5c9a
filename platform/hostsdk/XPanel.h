/* "LWXPanel": the host's description-driven panels, as the module uses them.
 *
 * A module describes a panel with two tables and a hint list, and the host lays it out:
 * - the control table: one st_XPanelControl per control (id, label, control class), ended by an
 *   entry whose id is 0;
 * - the data table: one st_XPanelData per value (the control's id, a name, the data type),
 *   ended likewise, given with describe together with the get and set functions;
 * - hint lists: flat arrays of machine words, a hint tag followed by its arguments, the list
 *   ended by a 0 word (VH_XPHINT_* below give each tag's arguments).
 *
 * Two kinds of panel. A view panel (VH_XPANEL_VIEW) keeps no values: the host reads each value
 * with get(instance, id) and hands the user's entry to set(instance, id, value); the instance
 * is the tool instance the panel belongs to. A form panel (VH_XPANEL_FORM) keeps its values
 * itself: the module writes and reads them with writeValue and readValue and usually posts the
 * panel modally. writeValue on a view panel is the module entering a value for the user: the
 * host hands it to set like any entry.
 *
 * Values travel as pointers to the data type's C form: int for "integer", "iChoice",
 * "iPopChoice", "iBoolean", "vButton" and "dThumbnail"; double for "float", "distance", "angle"
 * (radians) and "percent" (a fraction, 0.5 is 50%); three doubles for "distance3" and "color"
 * (red, green, blue from 0 to 1); a terminated text for "string", "sFileName" and "sInfo". A
 * null value shows the control empty. A value handed to set is valid during that call only;
 * pointers that the host answers stay valid until the next call on the same panel.
 *
 * set answers VH_XPSET_REFRESH when it took a value (the host reads every value again),
 * VH_XPSET_IGNORED for an id it does not serve.
 *
 * The numbers below are fixed (panel kinds, hint tags and their arguments, set results, change
 * events); the names, the order of the table's members and VH_XPHINT_TITLE are this stand-in's
 * own. */
#ifndef VEMRO_HOSTSDK_XPANEL_H
#define VEMRO_HOSTSDK_XPANEL_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct st_XPanel* XPanelId;
typedef struct st_XPanelDrawArea* XPanelDrawAreaId;

#define VH_XPANEL_VIEW 1
#define VH_XPANEL_FORM 2

typedef struct st_XPanelControl {
    unsigned long id;
    char const* label;
    char const* controlClass;
} st_XPanelControl;

typedef struct st_XPanelData {
    unsigned long id;
    char const* name;
    char const* dataType;
} st_XPanelData;

/* Results of set. */
#define VH_XPSET_IGNORED 0
#define VH_XPSET_REFRESH 2

/* Change events handed to the change function: 1 while the user is still changing the value
 * (dragging), 2 when a value was entered. */
#define VH_XPEVENT_TRACK 1
#define VH_XPEVENT_VALUE 2

typedef void* XPanelGetFunc(void* instance, unsigned long id);
typedef int XPanelSetFunc(void* instance, unsigned long id, void* value);
typedef void XPanelButtonFunc(XPanelId panel, int controlId);
typedef void XPanelChangeFunc(XPanelId panel, unsigned long controlId, unsigned long valueId,
                              int event);
/* Entries of a pop-up from functions; data is the panel's instance (null on a form panel). */
typedef int XPanelPopCountFunc(void* data);
typedef char const* XPanelPopNameFunc(void* data, int index);
/* A draw area ("dThumbnail"): the host asks it to draw into its region of width x height
 * pixels, and hands it the user's clicks (position in the area's pixels, click count). */
typedef void XPanelDrawFunc(XPanelId panel, unsigned long controlId, XPanelDrawAreaId area,
                            int width, int height);
typedef void XPanelClickFunc(XPanelId panel, unsigned long controlId, int x, int y,
                             XPanelDrawAreaId area, int clickCount);

/* Hint tags. A control id of 0 or of no control of the panel makes the host skip that hint. */
#define VH_XPHINT_END 0
#define VH_XPHINT_CHANGE_FUNC 0x3D000F01u  /* change function */
#define VH_XPHINT_TITLE 0x3D000B01u        /* panel title text */
#define VH_XPHINT_MINIMUM 0x3D014002u      /* control id, smallest integer the user may enter */
#define VH_XPHINT_NAMES 0x3D014503u        /* control id, null-ended array of texts, 0 */
#define VH_XPHINT_CHOICE_STYLE 0x3D00CB02u /* control id, 1: choice shown as a row of buttons */
#define VH_XPHINT_BUTTON 0x3D015F02u       /* control id, button function */
#define VH_XPHINT_POPUP_FUNCS 0x3D016203u  /* control id, count function, name function */
#define VH_XPHINT_DRAW_FUNC 0x3D016502u    /* control id, draw function */
#define VH_XPHINT_CLICK_FUNC 0x3D016603u   /* control id, click function, 0 */
#define VH_XPHINT_AREA_STYLE 0x3D017403u   /* control id, two style words */
#define VH_XPHINT_FILE_REQUEST 0x3D019105u /* control id, kind (2 folder), title, 0, 0 */
#define VH_XPHINT_GROUP_END 0x3D021481u    /* control ids ended by 0: a divider after each */

/* The drawing a draw function does into its area: an RGB fill (0 to 255 each), a sunken
 * border, and lines and texts in one of the host's palette colours. */
typedef struct st_XPanelDrawFuncs {
    void (*fill)(XPanelDrawAreaId, int r, int g, int b, int x, int y, int width, int height);
    void (*border)(XPanelDrawAreaId, int indent, int x, int y, int width, int height);
    void (*line)(XPanelDrawAreaId, int colour, int x1, int y1, int x2, int y2);
    void (*text)(XPanelDrawAreaId, char const* text, int colour, int x, int y);
} st_XPanelDrawFuncs;

typedef struct st_XPanelFuncs {
    /* null when the host cannot make the panel (unknown kind, malformed table) */
    XPanelId (*create)(int kind, st_XPanelControl const* controls);
    void (*destroy)(XPanelId);
    void (*describe)(XPanelId, st_XPanelData const* data, XPanelGetFunc* get, XPanelSetFunc* set);
    void (*hint)(XPanelId, unsigned long id, void* const* hints);
    void* (*getData)(XPanelId, unsigned long controlId);
    void (*setData)(XPanelId, unsigned long controlId, void* data);
    void* (*readValue)(XPanelId, unsigned long id);
    void (*writeValue)(XPanelId, unsigned long id, void* value);
    void (*refresh)(XPanelId);
    int (*post)(XPanelId); /* modal: 1 when the user confirmed, 0 when cancelled */
    st_XPanelDrawFuncs const* drawFuncs;
} st_XPanelFuncs;

#ifdef __cplusplus
}
#endif

#endif
