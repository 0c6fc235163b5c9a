#pragma once

// SnapPanel: the classic "Snap Panel" as a model that no host appears in: its controls (kind,
// label, values, width and placement, in creation order), their enabled states and shown values
// as the option stores decide them, and what a change of each control does to the classic snap
// record and to the work-plane tags of the snap option cell. A host panel service shows the
// model through SnapPanelHost, which this folder declares and the host implements.
//
// One panel at most: the command opens it when it is closed and closes it when it is open.
// Every change is written at once and both options files are saved, so closing needs no save.

#include <cstdint>

struct SNAP_OPTIONS;
class SnapOpt;
class SnapPanel;

// The controls, in creation order.
enum e_SnapCtl : int {
    e_SnapCtlUcsMode,
    e_SnapCtlUcsRuler,
    e_SnapCtlUcsCorn,
    e_SnapCtlSnap,
    e_SnapCtlSnapBg,
    e_SnapCtlNear,
    e_SnapCtlEnd,
    e_SnapCtlPnt,
    e_SnapCtlPerp,
    e_SnapCtlTan,
    e_SnapCtlCent,
    e_SnapCtlInt,
    e_SnapCtlAxis,
    e_SnapCtlInst,
    e_SnapCtlRuler,
    e_SnapCtlRulerMode,
    e_SnapCtlRulerAbs,
    e_SnapCtlRulerRel,
    e_SnapCtlProj,
    e_SnapCtlProjCount,
    e_SnapCtlProjPerp,
    e_SnapCtlProjTan,
    e_SnapCtlProjOrtho,
    e_SnapCtlAngleBool,
    e_SnapCtlAngleChoice,
    e_SnapCtlAngle,
    e_SnapCtlGridMode,
    e_SnapCtlGridValue,
    e_SnapCtlClear,
    e_SnapCtlCount
};

enum e_SnapCtlKind : int {
    e_SnapCtlChoice,     // horizontal choice
    e_SnapCtlToggle,     // toggle button
    e_SnapCtlPopup,      // pop-up list
    e_SnapCtlFloat,      // float field
    e_SnapCtlMiniSlider, // integer mini slider
    e_SnapCtlAngleField, // angle field (the value in radians)
    e_SnapCtlButton,     // push button
};

// One control of the table. A control with an anchor takes the anchor's vertical position
// (plus 21 when below) and the horizontal position x; without one it follows the panel's flow.
// A separator (a 149-pixel canvas without label) precedes the controls marked so.
struct SnapCtlDesc {
    e_SnapCtlKind kind;
    char const* label; // null: no label
    int width;         // 0: the host's own
    char const* const* items;
    int itemCount;
    int anchor; // -1: none
    bool below;
    int x;
    int min; // sliders and the angle field (degrees)
    int max;
    bool separatorBefore;
};

// The classic panel service as the snap panel needs it.
class SnapPanelHost {
public:
    virtual ~SnapPanelHost() = default;
    // Builds the panel titled title with the controls of SnapPanel::s_ctls and opens it
    // without waiting; false when the host cannot.
    virtual bool OpenPanel(char const* title, SnapPanel& panel) = 0;
    virtual void DestroyPanel() = 0;
    // The enabled state and value of every control changed: the panel shows the model again.
    virtual void ShowValues(SnapPanel const& panel) = 0;
    // An information message.
    virtual void Info(char const* text) = 0;
    // Loads both options files (at the command's start) and saves them (after every change).
    virtual void LoadOptions() = 0;
    virtual bool SaveOptions() = 0;
};

class SnapPanel {
public:
    static constexpr int c_version = 3; // the only interface version the command accepts
    static constexpr int c_separator_width = 149;
    static constexpr int c_below = 21;
    static char const* const s_title;
    static char const* const s_restart_msg;
    static SnapCtlDesc const s_ctls[e_SnapCtlCount];
    // The angles of the angle choice's entries, radians; entry 0 ("na") has none.
    static double const s_angle_choice[6];

    // The panel over the classic record and the snap option cell (may be null: the work-plane
    // controls then show 0 and change nothing).
    SnapPanel(SNAP_OPTIONS& opts, SnapOpt* data, SnapPanelHost& host);

    // The command: a version other than 3 returns 1 at once; else the options are loaded, the
    // panel toggled (Show(true)) and 0 returned.
    int Activate(int version);
    // With the panel open: toggle closes it, otherwise nothing. With none: opens it.
    void Show(bool toggle);
    // The host closed the panel.
    void Closed() { m_open = false; }
    bool IsOpen() const { return m_open; }

    // Brings every control's enabled state and value in line with the option stores.
    void Refresh();
    // A change of one control to value (choice and pop-up index, toggle 0/1, float, slider,
    // angle in radians; a button ignores it); then Refresh and a save of the options.
    void Event(int ctl, double value);

    bool Enabled(int ctl) const { return ctl >= 0 && ctl < e_SnapCtlCount && m_enabled[ctl]; }
    double Value(int ctl) const { return ctl >= 0 && ctl < e_SnapCtlCount ? m_value[ctl] : 0.0; }

private:
    SNAP_OPTIONS& m_opts;
    SnapOpt* m_data;
    SnapPanelHost& m_host;
    bool m_open = false;
    int m_angleChoice = 0;
    bool m_enabled[e_SnapCtlCount] = {};
    double m_value[e_SnapCtlCount] = {};

    int DataInt(int tag) const;
    void SetDataInt(int tag, int v);
};
