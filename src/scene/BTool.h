#pragma once

// BTool: the core tool of a choice, as the scene drives it: refresh, draw and the four mouse
// calls, each answering an int (0: nothing happened). CsTool is the base of the construction
// tools, whose fourth tag "WorkUcs" holds the work plane they build in; EditTool the base of
// the edit tools. Least forms of the tool framework's classes: the scene is their lowest
// user, the tools themselves derive from them.

#include "cell/HCell.h"
#include "geom/elem/BaseViewport.h"

class BEvent;
class Scene;
class Ucs;

// Keys that choices may handle.
enum e_KeyCode : int {
    e_KeyNone = 0,
    e_KeyEnter = 1,
    e_KeyEsc = 2,
    e_KeyDelete = 3,
};

class BTool : public HCell {
    CELL_IDENTITY(HCell, "BTool")
    static BTool* Create() { return nullptr; }

    BTool() = default;
    ~BTool() override;

    // ---- Operations of tools, in slot order -------------------------------------------------
    // own: the viewport drawn is the one the mouse is in.
    virtual void Draw(BaseViewport<double>& /*vp*/, bool /*handles*/, bool /*helpers*/,
                      bool /*own*/) {}
    virtual int MouseDown(BEvent& /*event*/, Scene& /*scene*/) { return 0; }
    virtual int MouseUp(BEvent& /*event*/, Scene& /*scene*/) { return 0; }
    virtual int MouseMove(BEvent& /*event*/, Scene& /*scene*/) { return 0; }
    virtual int MouseHover(BEvent& /*event*/) { return 0; }
};

// Tags: 0 "Fix", 1 "Phase", 2 "Def", 3 "WorkUcs" (a Ucs).
class CsTool : public BTool {
    CELL_IDENTITY(BTool, "CsTool")
    static CsTool* Create() { return new CsTool(); }

    static constexpr int c_tag_work_ucs = 3;

    CsTool();
    ~CsTool() override;

    // The work plane of tag "WorkUcs"; null when the tag does not hold one.
    Ucs const* WorkUcsC() const;
    Ucs* WorkUcsM();

    // ---- Work-plane hooks (least form, added with the work plane's placement) -----------------
    // The work plane's origin moved by move, in plane coordinates: a tool keeping plane
    // coordinates subtracts it, so that what it has built stays where it is in the world.
    virtual void WorkUcsOriginModif(Vec2<double> const& /*move*/) {}
    // ---- End of work-plane hooks
    // -----------------------------------------------------------------
};

// The class key of the edit-tool base (its class lives with the tool framework above).
inline constexpr unsigned long long c_edit_tool_skey = Crc64("EditTool");
