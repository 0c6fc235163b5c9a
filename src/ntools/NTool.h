#pragma once

// NTool: the base of the cell-registered NURBS tools (the creation tools and the editing tool
// with its selection variants). A NURBS tool is a scene choice that a driver creates by class
// key and makes the focus choice; the focus hands it every mouse event and redraw, which it
// passes to its core tool. NTool adds the clipboard actions (delete, copy, cut, paste of the
// scene's selected elements, edges or points, reached by keys, by four on-screen buttons and by
// message cells), the enabled state of those buttons, saving the options when the focus ends,
// and the answers to the scene's focus-behaviour questions.
//
// A clipboard operation works on the kind of the scene's selection mode (elements, edges,
// points); the object mode allows none. It is bracketed by an undo step that it closes only
// when it opened it: a step the scene already had open belongs to whoever opened it.
//
// Abstract: registered with a factory that gives no cell. Host user-interface thread only.

#include "ntools/Clipboard.h"
#include "scene/Choice.h"

// The keys the NURBS tools read, as the scene driver delivers them.
inline constexpr e_KeyCode c_ntool_key_del = static_cast<e_KeyCode>(1);
inline constexpr e_KeyCode c_ntool_key_copy = static_cast<e_KeyCode>(2);
inline constexpr e_KeyCode c_ntool_key_cut = static_cast<e_KeyCode>(3);
inline constexpr e_KeyCode c_ntool_key_paste = static_cast<e_KeyCode>(4);
inline constexpr e_KeyCode c_ntool_key_sel_all = static_cast<e_KeyCode>(6);

class NTool : public Choice {
    CELL_IDENTITY(Choice, "NTool")
    static NTool* Create() { return nullptr; }

    NTool();
    ~NTool() override;

    // Clipboard messages and the two enabled queries; every other message goes to Choice.
    SSlave<Cell> Processing(Cell const& msg) override;
    // Saves the options files, then resets the core tool when there is one.
    void EndFocus() override;
    bool KeyCallback(e_KeyCode key) override;

    // ---- Operations of NURBS tools, in slot order ----------------------------------------------
    virtual bool IsSelectionValid() = 0;
    virtual bool IsInstantFocus() const { return false; }
    virtual bool IsRmbEscDropFocus() const { return true; }
    virtual bool IsUpMouseReFocus() const { return false; }
    virtual void BuildDone() {}

    // Runs one clipboard operation on the scene's selection; a change restarts the focus and
    // rebuilds. Always true.
    bool WriteClipboard(e_ClipboardOp op);
    // The "Del", "Copy", "Cut" and "Paste" buttons in the tool's first screen-button group.
    void AllocClipboardButtons(BTool& tool);
    // Whether the clipboard actions apply now: a tool in element, edge or point mode.
    bool IsClipboardMode() const;
};

class NTool_Del : public Cell {
    CELL_IDENTITY(Cell, "NTool_Del")
    static NTool_Del* Create() { return new NTool_Del(); }
};
class NTool_Copy : public Cell {
    CELL_IDENTITY(Cell, "NTool_Copy")
    static NTool_Copy* Create() { return new NTool_Copy(); }
};
class NTool_Cut : public Cell {
    CELL_IDENTITY(Cell, "NTool_Cut")
    static NTool_Cut* Create() { return new NTool_Cut(); }
};
class NTool_Paste : public Cell {
    CELL_IDENTITY(Cell, "NTool_Paste")
    static NTool_Paste* Create() { return new NTool_Paste(); }
};
// Query: may Del, Copy and Cut be used now.
class NTool_IsClipboardBut : public Cell {
    CELL_IDENTITY(Cell, "NTool_IsClipboardBut")
    static NTool_IsClipboardBut* Create() { return new NTool_IsClipboardBut(); }
};
// Query: may Paste be used now.
class NTool_IsClipboardPasteBut : public Cell {
    CELL_IDENTITY(Cell, "NTool_IsClipboardPasteBut")
    static NTool_IsClipboardPasteBut* Create() { return new NTool_IsClipboardPasteBut(); }
};

// Registers the tool base, its action cells and the clipboard.
void RegisterNToolCells();
