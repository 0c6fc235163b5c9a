/* "LWPanelServices": the host's classic panels, built control by control, as the module uses
 * them.
 *
 * A module creates a titled panel, adds controls one after the other (each from a
 * st_ClassicControlDesc), places some of them, gives each an event function, and opens the
 * panel. The host calls a control's event function when the user changed its value or pressed
 * it; the function reads the value with getInt or getFloat. A control is added
 * at x 4 below the lowest control so far (21 pixels below its y, more below a taller one);
 * "below a control" is its y plus 21.
 *
 * Values: choices and pop-ups hold the index of their entry, toggles 0 or 1, sliders an integer
 * within their range; float fields a double, angle fields an angle in radians from 0 to 2 pi.
 * Canvases and buttons hold no value. The host keeps a user's entry within a slider's or an
 * angle field's range; the module's own setInt and setFloat are stored as given.
 *
 * open with VH_CPANEL_NOBLOCK returns 1 at once and the panel stays up until the module
 * destroys or closes it or the user closes it (then the close function runs). Without it, open
 * returns when the user is done: 1 confirmed, 0 cancelled.
 *
 * The numbers below are fixed (open flags 192 and 0 are what the module passes); the names, the
 * control kind numbers and the order of the table's members are this stand-in's own. */
#ifndef VEMRO_HOSTSDK_CLASSICPANEL_H
#define VEMRO_HOSTSDK_CLASSICPANEL_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct st_ClassicPanel* ClassicPanelId;
typedef struct st_ClassicControl* ClassicControlId;

enum e_ClassicControlKind {
    VH_CCTL_CHOICE = 1, /* a row of choices: items; value the index */
    VH_CCTL_TOGGLE = 2, /* a toggle button: value 0 or 1 */
    VH_CCTL_POPUP = 3,  /* a pop-up: items; value the index */
    VH_CCTL_CANVAS = 4, /* an empty area, for separating groups */
    VH_CCTL_FLOAT = 5,  /* a number field: double */
    VH_CCTL_SLIDER = 6, /* a mini slider: integer from minimum to maximum */
    VH_CCTL_ANGLE = 7,  /* an angle field: radians */
    VH_CCTL_BUTTON = 8  /* a button: pressing it runs the event function */
};

typedef struct st_ClassicControlDesc {
    int kind;                 /* e_ClassicControlKind */
    char const* label;        /* null: no label */
    char const* const* items; /* choice, pop-up: the entries, ended by null */
    int width, height;        /* pixels; 0: the host's own */
    int minimum, maximum;     /* slider */
} st_ClassicControlDesc;

/* Open flags. */
#define VH_CPANEL_NOBLOCK 0x40  /* open returns at once */
#define VH_CPANEL_FLOATING 0x80 /* the panel floats beside the viewports */

typedef void ClassicEventFunc(ClassicControlId control, void* userData);
typedef void ClassicCloseFunc(ClassicPanelId panel, void* userData);

typedef struct st_ClassicPanelFuncs {
    ClassicPanelId (*create)(char const* title);
    void (*destroy)(ClassicPanelId);
    ClassicControlId (*addControl)(ClassicPanelId, st_ClassicControlDesc const*);
    void (*setEventFunc)(ClassicControlId, ClassicEventFunc*, void* userData);
    void (*setCloseFunc)(ClassicPanelId, ClassicCloseFunc*, void* userData);
    void (*place)(ClassicControlId, int x, int y);
    int (*getX)(ClassicControlId);
    int (*getY)(ClassicControlId);
    void (*setInt)(ClassicControlId, int value);
    int (*getInt)(ClassicControlId);
    void (*setFloat)(ClassicControlId, double value);
    double (*getFloat)(ClassicControlId);
    void (*enable)(ClassicControlId, int enabled); /* a disabled control is drawn grey */
    int (*open)(ClassicPanelId, int flags);
    void (*close)(ClassicPanelId);
} st_ClassicPanelFuncs;

#ifdef __cplusplus
}
#endif

#endif
