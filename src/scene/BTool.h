#pragma once

// The tool base. Tool is the interface of every interactive core tool; BTool the common base
// of all core tools (drag and point tools, the edit-tool base, the construction tools). A core
// tool is a cell: its parameters are tags, it is refreshed through the cell model and
// registered by class key. It never writes geometry: its host server turns each host mouse
// call into one scene-event update, calls the tool's mouse operations, asks it to draw and for
// its handles, and in its build step reads back the handles, the tool frame and the zones.
//
// BTool owns what all tools share: the on-screen buttons (which every mouse operation offers
// the event to first), the work-plane tool buttons, the list of handle references with the
// one handle being placed or dragged, the cage lines drawn as a guide, the object set the tool
// works on, and a length threshold derived from the handles' extent.
//
// UcsTool is what the scene core needs of a construction tool: the work plane held by its
// fourth tag "WorkUcs" and the hook that keeps the tool in place when the plane's origin moves.
// It carries the construction tools' cell identity ("CsTool"); the construction tool base
// CsTool (tool/construct), which places handles, snaps and draws, derives from it without an
// identity of its own. The edit-tool base lives with the tool framework.
//
// Host user-interface thread only; nothing is locked.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/SMaster.h"
#include "base/VectorArray.h"
#include "cell/HCell.h"
#include "geom/elem/BaseViewport.h"
#include "scene/Buttons.h"
#include "scene/UcsBut.h"

class BEvent;
class Hnd;
class Polys;
class Scene;
class Ucs;
class Wraps;

// Keys that choices may handle.
enum e_KeyCode : int {
    e_KeyNone = 0,
    e_KeyEnter = 1,
    e_KeyEsc = 2,
    e_KeyDelete = 3,
};

// The integer result of every mouse operation of a tool, a button group and a button set. No
// host server acts on it; tools return early when buttons consumed the event. 5 is not used.
enum e_MouseResult : int {
    MouseNone = 0,       // the event was not used
    MouseButDown = 1,    // a press hit an on-screen button
    MouseButUp = 2,      // a release let a pressed on-screen button go
    MouseButHeld = 3,    // a move while an on-screen button is held down
    MouseButHover = 4,   // the pointer is over an on-screen button
    MouseFirstClick = 6, // a press started the tool's work (first handle placed)
    MouseNextClick = 7,  // a press continued it
    MouseDrag = 8,       // a move changed the tool's construction
    MouseDone = 9,       // a release ended a point placement
};

// The host mouse button of an event.
enum e_Mouse : int { e_MouseLeft = 0, e_MouseRight = 1 };

class Tool : public HCell {
    CELL_IDENTITY(HCell, "Tool")
    static Tool* Create() { return nullptr; }

    Tool() = default;
    ~Tool() override;

    // ---- Operations of tools, in slot order -------------------------------------------------
    virtual void Reset() = 0;
    // The tool's box in view-plane coordinates, for button groups placed relative to the tool;
    // false here (no box).
    virtual bool CalcVptBoxDefer(BBox2D<double>& /*out*/, BaseViewport<double> const& /*vp*/) {
        return false;
    }
    // handles: draw the handles; the third flag is for subclasses; buttons: draw the buttons
    // (the host draws them only into the viewport the event happened in).
    virtual void Draw(BaseViewport<double>& vp, bool handles, bool helpers, bool buttons) = 0;
    // The selection mode (an e_MouseSelect value, 0 to 2) a click of the button applies: 0.
    virtual int MouseSelect(e_Mouse const& /*but*/) { return 0; }
    virtual Buttons<Tool>& ButScrM() = 0;
    virtual bool CalcToolRCSys(CSys<double>& out) = 0;
    // True once the tool has started its work (a handle or a first click exists).
    virtual bool IsPhased() const = 0;
    virtual int MouseHover(BEvent& event) = 0;
    virtual int MouseDown(BEvent& event, Scene& scene) = 0;
    virtual int MouseUp(BEvent& event, Scene& scene) = 0;
    virtual int MouseMove(BEvent& event, Scene& scene) = 0;
};

class BTool : public Tool {
    CELL_IDENTITY(Tool, "BTool")
    static BTool* Create() { return nullptr; }

    enum e_Tag : int { e_Fix = 0, e_TagCount };

    // The smallest threshold CalcThresh answers.
    static constexpr double c_thresh_min = 1e-10;
    // The handles' extent divided by this is the threshold.
    static constexpr double c_thresh_div = 10000.0;

    SSlave<Wraps> m_exWraps;                   // the object set the tool works on; empty until set
    SSlave<Hnd> m_hnd;                         // the handle being placed or dragged; empty for none
    Container<SSlave<Hnd>> m_hnds;             // references to all handles, in creation order
    Buttons<Tool> m_scrButs;                   // the on-screen buttons
    BButGroup m_toolButs;                      // the work-plane tool buttons
    VectorArray<Vec3<double>, double> m_cageA; // cage line starts
    VectorArray<Vec3<double>, double> m_cageB; // cage line ends (as many as the starts)

    // Binds the screen buttons to this tool and to "Buttons" of the global options, then
    // creates the tags (this class's; a subclass's constructor creates its own).
    BTool();
    ~BTool() override;

    // ---- Tool operations -----------------------------------------------------------------------
    // Empties the cage lines and drops dead handle references.
    void Reset() override;
    // The screen buttons, then the tool buttons; once phased the cage lines (colour 1) and,
    // with handles, every live handle and the active one's marker (brush 4, colour 6).
    void Draw(BaseViewport<double>& vp, bool handles, bool helpers, bool buttons) override;
    Buttons<Tool>& ButScrM() override { return m_scrButs; }
    // The screen buttons' answers: hover 4 over a button; down 1 when one took the press; up 2
    // after letting a pressed button go; move 3 while one is held. 0 otherwise.
    int MouseHover(BEvent& event) override;
    int MouseDown(BEvent& event, Scene& scene) override;
    int MouseUp(BEvent& event, Scene& scene) override;
    int MouseMove(BEvent& event, Scene& scene) override;

    // ---- Cell operations -----------------------------------------------------------------------
    // Creates "Fix" when the tool has no tags yet.
    void AllocTags() override;
    void DefaultTags() override;
    void Refresh() override;
    void FixDefault();

    // ---- Non-virtual operations ----------------------------------------------------------------
    void IniExWraps(SSlave<Wraps> const& wraps) { m_exWraps = wraps; }
    // Adds a group hanging centred below the tool's box with the working-axis button bound to
    // "PortAxis" of the global options' working-axis set; nothing without that set.
    void IniPAxisBut();
    // A shown tool button in the tool's work plane beside its anchor box; a reference to it.
    SSlave<UcsBut> AddBToolButton(int row, int col, e_ButSize size, e_ButType type, int value,
                                  char const* label, BTag& tag);
    // The edges of every polygon (closed) as cage lines, after those already there.
    void AddGizmoCage(Polys const& polys);
    // The box of the live handles' positions; false (box untouched) when no handle lives.
    bool CalcHndsBox(BBox<double>& box) const;
    // The handles' box diagonal / 10000, never below 1e-10 (also without a live handle).
    double CalcThresh() const;
    // Deletes the dead references; the others keep their order. The new count.
    int ResetEmptyHnds();
    // The host handle protocol: the handle count (the list's length while a handle is active
    // and no tool button is pressed, else 1) and a handle's position (the event ray's origin
    // while a handle is active, answering its priority + 1 held to 1 .. INT_MAX; else 0, pos
    // untouched).
    int HndCount() const;
    int Handle(BEvent& event, Vec3<double>& pos, int i);
    // Appends a reference to a handle (the list grows by 16 entries at a time).
    void AddHnd(Hnd& hnd);

    // ---- Hooks of the tool buttons -------------------------------------------------------------
    // The tag holding the work plane the tool buttons lie in; empty here.
    virtual SSlave<Tag> WorkUcsTagSL() { return SSlave<Tag>(); }
    // The box in work-plane coordinates the tool buttons sit beside; kept by the tool.
    virtual BBox2D<double> const& ButAnchorBox() const { return m_butBox; }

protected:
    BBox2D<double> m_butBox; // invalid until a subclass lays out its shape
};

// Tags: 0 "Fix", 1 "Phase", 2 "Def", 3 "WorkUcs" (a Ucs).
// How a construction tool takes a host node's frame into its work plane.
enum e_SyncNodeCSys : int {
    e_SyncNodeSet = 0,     // the plane takes the frame, the tool is re-anchored on it
    e_SyncNodeKeep = 1,    // a set plane only re-anchors the tool; an unset one as 0
    e_SyncNodeIfUnset = 2, // only an unset plane takes the frame (no re-anchoring)
    e_SyncNodeReset = 3,   // as 0
};

class UcsTool : public BTool {
    CELL_IDENTITY(BTool, "CsTool")
    static UcsTool* Create() { return new UcsTool(); }

    static constexpr int c_tag_work_ucs = 3;

    UcsTool();
    ~UcsTool() override;

    // Creates the tags that are missing, the base's first.
    void AllocTags() override;
    // No tool frame here; not phased until "Phase" is above 0.
    bool CalcToolRCSys(CSys<double>& /*out*/) override { return false; }
    bool IsPhased() const override;

    // The work plane of tag "WorkUcs"; null when the tag does not hold one.
    Ucs const* WorkUcsC() const;
    Ucs* WorkUcsM();
    SSlave<Tag> WorkUcsTagSL() override;

    // ---- Work-plane hooks (least form, added with the work plane's placement) -----------------
    // The work plane's origin moved by move, in plane coordinates: a tool keeping plane
    // coordinates subtracts it, so that what it has built stays where it is in the world.
    virtual void WorkUcsOriginModif(Vec2<double> const& /*move*/) {}
    // Takes a host node's frame into the work plane; this least form has no tool frame to
    // re-anchor and takes nothing.
    virtual bool SyncPlatfRCSys(CSys<double> const& /*frame*/, e_SyncNodeCSys /*mode*/) {
        return false;
    }
    // ---- End of work-plane hooks
    // -----------------------------------------------------------------
};

// The class key of the edit-tool base (its class lives with the tool framework above).
inline constexpr unsigned long long c_edit_tool_skey = Crc64("EditTool");

// The tag "Buttons" of the global options; empty without an options tree.
SSlave<Tag> GlobalButtonsTagSL();
