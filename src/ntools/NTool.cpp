/*
 * Carries out the clipboard actions on the scene's selected elements, edges or points. Keys arrive
 * through KeyCallback and message cells through Processing, and both end in WriteClipboard, which
 * brackets the change in an undo step and restarts the focus if something changed. The buttons
 * from AllocClipboardButtons take the message path and learn whether they are enabled from query
 * cells that Processing answers. Without a scene, messages pass to Choice and WriteClipboard does
 * nothing.
 */
#include "ntools/NTool.h"

#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "scene/Buttons.h"
#include "scene/Scene.h"
#include "scene/Wrap.h"

#include <memory>

namespace {

// Used for both the begin and the end of the undo step, so the two names match.
constexpr char const* c_undo_clipboard = "EditNTool::WriteClipboard()";
// The object-selection tool, whose selection the clipboard keys do not apply to.
constexpr unsigned long long c_obj_tool_skey = Crc64("ObjTool");

bool IsClipboardSelMode(int mode) {
    return mode == e_SelElem || mode == e_SelEdg || mode == e_SelPnt;
}

} // namespace

NTool::NTool() {
    // The Choice part made its tags already; a subclass adds its own after them.
    if (TagCount() == 0) Choice::AllocTags();
}

NTool::~NTool() = default;

bool NTool::IsClipboardMode() const {
    if (!IsTool()) return false;
    Scene* scene = m_scene.GetObj();
    return scene != nullptr && IsClipboardSelMode(scene->GetSelMode());
}

// The four actions answer with an empty cell whether or not anything changed. For the two queries
// the answer is the result: this tool itself means yes, an empty cell means no.
SSlave<Cell> NTool::Processing(Cell const& msg) {
    if (m_scene.GetObj() == nullptr) return Choice::Processing(msg);
    unsigned long long const key = msg.CellSKey();
    if (key == NTool_Del::c_skey) {
        WriteClipboard(e_ClipboardDel);
        return SSlave<Cell>();
    }
    if (key == NTool_Copy::c_skey) {
        WriteClipboard(e_ClipboardCopy);
        return SSlave<Cell>();
    }
    if (key == NTool_Cut::c_skey) {
        WriteClipboard(e_ClipboardCut);
        return SSlave<Cell>();
    }
    if (key == NTool_Paste::c_skey) {
        WriteClipboard(e_ClipboardPaste);
        return SSlave<Cell>();
    }
    if (key == NTool_IsClipboardBut::c_skey)
        return IsClipboardMode() ? SSlave<Cell>(static_cast<Cell&>(*this)) : SSlave<Cell>();
    // Paste needs the right selection mode and, beyond that, content in the clipboard.
    if (key == NTool_IsClipboardPasteBut::c_skey)
        return IsClipboardMode() && g_clipboard.IsContent()
                   ? SSlave<Cell>(static_cast<Cell&>(*this))
                   : SSlave<Cell>();
    return Choice::Processing(msg);
}

bool NTool::WriteClipboard(e_ClipboardOp op) {
    Scene* scene = m_scene.GetObj();
    if (scene == nullptr) return true;
    int const mode = scene->GetSelMode();
    if (!IsClipboardSelMode(mode)) return true;
    // The subtraction relies on each selection mode being one above its clipboard kind, so mode 2
    // becomes kind 1. Changing either enum's order breaks this.
    auto const kind = static_cast<e_ClipboardSel>(mode - 1);
    // Only a step opened here is closed here.
    bool const opened = !scene->IsUndoActive();
    if (opened) scene->UndoBegin(c_undo_clipboard, nullptr);
    bool changed = false;
    if (op == e_ClipboardPaste) {
        // Paste goes into a single selected node, while delete, copy and cut work on the whole
        // list of selected nodes.
        SSlave<Wrap> sel = scene->GetSelWrap();
        if (Wrap* w = sel.GetObj()) g_clipboard.WritePaste(changed, *w, kind);
    } else if (op == e_ClipboardDel || op == e_ClipboardCopy || op == e_ClipboardCut) {
        // The pointer owns the list returned by the scene and frees it at the end of this branch.
        std::unique_ptr<Wraps> list(scene->GetSelWraps());
        if (list != nullptr && list->Count() > 0)
            g_clipboard.WriteCopyCutDel(changed, *list, kind, op);
    }
    // No path returns between begin and end, so a step opened above is closed even when nothing
    // changed. It is closed before the focus restarts.
    if (opened) scene->UndoEnd(c_undo_clipboard, nullptr);
    // The restart matters only while some choice has the focus. EndFocus saves the options and
    // resets the core tool, then the tool begins and builds anew on the changed model.
    if (changed && scene->FocusC().FocusedChoiceC() != nullptr) {
        EndFocus();
        BeginFocus();
        Build();
    }
    return true;
}

bool NTool::KeyCallback(e_KeyCode key) {
    if (!IsTool()) return false;
    BTool const* tool = ToolC();
    if (tool != nullptr && tool->CellSKey() == c_obj_tool_skey) {
        // The object tool selects whole objects: copying them is not a clipboard action, and
        // the delete key is left to the scene.
        if (key == c_ntool_key_del) return false;
        // True marks the copy, cut and paste keys as handled although nothing is done.
        return key == c_ntool_key_copy || key == c_ntool_key_cut || key == c_ntool_key_paste;
    }
    // WriteClipboard returns true even when the mode allows no action, so these keys count as
    // handled here too.
    if (key == c_ntool_key_del) return WriteClipboard(e_ClipboardDel);
    if (key == c_ntool_key_copy) return WriteClipboard(e_ClipboardCopy);
    if (key == c_ntool_key_cut) return WriteClipboard(e_ClipboardCut);
    if (key == c_ntool_key_paste) return WriteClipboard(e_ClipboardPaste);
    return false;
}

void NTool::AllocClipboardButtons(BTool& tool) {
    Buttons<Tool>& buts = tool.ButScrM();
    if (buts.GroupCount() == 0) return;
    ButGroup<double>& grp = buts.GroupM(0);
    struct ClipBut {
        char const* label;
        unsigned long long msg;
        int row;
        unsigned long long query;
    };
    // Each entry pairs the message sent with the query that enables the button. Rows count down
    // from 3 for Del to 0 for Paste, and Paste alone has the query that also looks at the
    // clipboard.
    static ClipBut const clip[] = {
        {"Del", NTool_Del::c_skey, 3, NTool_IsClipboardBut::c_skey},
        {"Copy", NTool_Copy::c_skey, 2, NTool_IsClipboardBut::c_skey},
        {"Cut", NTool_Cut::c_skey, 1, NTool_IsClipboardBut::c_skey},
        {"Paste", NTool_Paste::c_skey, 0, NTool_IsClipboardPasteBut::c_skey},
    };
    // The tool is the target of both messages and queries, so they come back to Processing.
    SSlave<Cell> const self(static_cast<Cell&>(*this));
    for (ClipBut const& c : clip) {
        auto* b = new MsgBut<double>(c.label, self, c.msg, Vec2<int>(0, c.row), Vec2<int>(1, 1));
        b->AllocEnabledCallback(self, c.query);
        grp.AddBut(b);
    }
}

void NTool::EndFocus() {
    // The options are written before the core tool is reset.
    SaveOptions(options, g_opt);
    if (IsTool())
        if (BTool* t = ToolM()) t->Reset();
}

void RegisterNToolCells() {
    RegisterCellClass<NTool>();
    RegisterCellClass<NTool_Del>();
    RegisterCellClass<NTool_Copy>();
    RegisterCellClass<NTool_Cut>();
    RegisterCellClass<NTool_Paste>();
    RegisterCellClass<NTool_IsClipboardBut>();
    RegisterCellClass<NTool_IsClipboardPasteBut>();
    RegisterClipboardCells();
}
