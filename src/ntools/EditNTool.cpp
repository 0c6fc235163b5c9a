/*
 * Picking and selection write-back run in a cycle here. BeginFocus collects the scene's nodes,
 * RefreshToolMode picks the tag's edit tool for the scene's selection mode and has it rebuild its
 * zones, and Build writes those zones back through WriteSelection. The node lists m_all and m_sel
 * exist between BeginFocus and EndFocus, and m_cur is set only while both are there, so code that
 * needs a tool tests IsTool or m_cur first. Zone lists are matched to nodes purely by index: m_all
 * for the object tool, m_sel for the other three. BuildDone ends and restarts the focus so that
 * everything is collected afresh.
 */
#include "ntools/EditNTool.h"

#include "cell/ContainerCells.h"
#include "ntools/SelTools.h"
#include "options/Opt.h"
#include "scene/Controls.h"
#include "scene/Scene.h"
#include "scene/Wrap.h"
#include "tool/EdgTool.h"

namespace {

// Each name goes to both UndoBegin and UndoEnd of its step, so the pair stays matched.
constexpr char const* c_undo_selection = "EditNTool::WriteSelection()";
constexpr char const* c_undo_edit = "EditNTool::WriteEditMesh()";

// The NURBS edit commands a message asks the scene to switch to.
constexpr unsigned long long c_switch_keys[] = {
    Crc64("JoinNTool"),   Crc64("ExplodeNTool"), Crc64("RefineNTool"), Crc64("MinimizeNTool"),
    Crc64("DivideNTool"), Crc64("FilletNTool"),  Crc64("OffsetNTool"),
};

// The list of a scene that gives none: no selected nodes.
class NoWraps : public Wraps {
public:
    // A count of 0 keeps the loops over m_sel from running, so a focused tool needs no separate
    // case for a missing selection list.
    int Count() const override { return 0; }
    Wrap const* GetC(int) const override { return nullptr; }
    Wrap* GetM(int) override { return nullptr; }
    bool GetSL(SSlave<Wrap>&, int) const override { return false; }
    Wraps const* SelWrapsC() const override { return nullptr; }
};

// Gives -1 for a mode without an edit tool; RefreshToolMode then returns early and leaves the
// current tool as it is.
int TagOfMode(int mode) {
    switch (mode) {
    case e_SelObj:
        return EditNTool::e_TagObjT;
    case e_SelElem:
        return EditNTool::e_TagElemT;
    case e_SelEdg:
        return EditNTool::e_TagEdgesT;
    case e_SelPnt:
        return EditNTool::e_TagPntsT;
    default:
        return -1;
    }
}

// Restores the defaults of a tagged cell (the selection tools are not in the registry, so the
// object is asked).
void DefaultOf(Cell* c) {
    if (auto* h = dynamic_cast<HCell*>(c)) h->DefaultTags();
}

} // namespace

// A virtual call inside a constructor resolves to this class's own AllocTags, so the four edit
// tools exist before a derived constructor body runs AllocVariantButtons.
EditNTool::EditNTool() {
    AllocTags();
}

EditNTool::~EditNTool() {
    m_cur = SSlave<EditTool>();
    m_all.ResetObj();
    m_sel.ResetObj();
}

// The base goes first because e_Tag reserves index 0 for the materials. The AddTag order below
// must follow e_TagObjT to e_TagPntsT, since tools are later found by index and cast by it. With
// all five tags present a second call adds nothing.
void EditNTool::AllocTags() {
    Choice::AllocTags();
    if (TagCount() >= e_TagCount) return;
    AddTag("ObjT", ObjTool::Create());
    AddTag("ElemT", ElemTool::Create());
    AddTag("EdgesT", EdgTool::Create());
    AddTag("PntsT", PntTool::Create());
}

// A missing tool comes back from TagTool as null, which the dynamic_cast in DefaultOf passes
// through, so it is simply skipped.
void EditNTool::DefaultTags() {
    for (int t : {e_TagPntsT, e_TagEdgesT, e_TagElemT, e_TagObjT}) DefaultOf(TagTool(t));
    Choice::DefaultTags();
}

// Refuses the materials tag, anything outside the enum and an index the cell does not have yet. A
// tag whose value is not an EditTool also gives null, so callers must test the result.
EditTool* EditNTool::TagTool(int tag) const {
    if (tag < e_TagObjT || tag >= e_TagCount || TagCount() <= tag) return nullptr;
    Cell* v = const_cast<EditNTool*>(this)->TagM(tag).GetM();
    // The selection tools have no registry entries: their class is asked of the object.
    return dynamic_cast<EditTool*>(v);
}

void EditNTool::AllocVariantButtons() {
    int const tags[] = {e_TagObjT, e_TagElemT, e_TagEdgesT, e_TagPntsT};
    for (int t : tags)
        if (EditTool* tool = TagTool(t)) AllocClipboardButtons(*tool);
    for (int t : tags)
        if (EditTool* tool = TagTool(t)) tool->AllocSelBut();
}

// The edit tool is settled before the base refresh, which therefore runs with the tool of the
// current selection mode.
void EditNTool::Refresh() {
    RefreshToolMode();
    Choice::Refresh();
}

// A message is acted on only while the scene exists, yet each one is still handed to NTool
// afterwards, including those handled here. A switch message carries no data: its class key is
// itself the key of the tool to switch to.
SSlave<Cell> EditNTool::Processing(Cell const& msg) {
    if (Scene* scene = m_scene.GetObj()) {
        unsigned long long const key = msg.CellSKey();
        for (unsigned long long k : c_switch_keys)
            if (key == k) scene->SetNTool(k);
        if (key == EditNTool_BuildDone::c_skey) BuildDone();
    }
    return NTool::Processing(msg);
}

void EditNTool::BeginFocus() {
    Scene* scene = m_scene.GetObj();
    if (scene == nullptr) return;
    // A focus begun twice lets go of the first one's nodes.
    if (m_sel.m_obj != nullptr || m_all.m_obj != nullptr) EndFocus();
    // Both lists must be in place before Refresh at the end, because RefreshToolMode does nothing
    // while either is null.
    m_all.m_obj = new AllWraps(*scene);
    Wraps* sel = scene->GetSelWraps();
    m_sel.m_obj = sel != nullptr ? sel : new NoWraps();
    for (int i = 0; i < m_sel.m_obj->Count(); ++i) {
        SSlave<Wrap> w;
        if (m_sel.m_obj->GetSL(w, i)) w.GetObj()->BeginWrapFocus();
    }
    Refresh();
}

// The nodes are told first, while m_sel still lists them; a node that GetSL cannot deliver is
// passed over. Clearing m_cur matters for the next focus: RefreshToolMode skips the rebuild when
// the mode's tool is already current, so a leftover link would keep zones made for the old lists.
void EditNTool::EndFocus() {
    if (Wraps* sel = m_sel.m_obj)
        for (int i = 0; i < sel->Count(); ++i) {
            SSlave<Wrap> w;
            if (sel->GetSL(w, i)) w.GetObj()->EndWrapFocus();
        }
    m_cur = SSlave<EditTool>();
    m_all.ResetObj();
    m_sel.ResetObj();
    NTool::EndFocus();
}

void EditNTool::RefreshToolMode() {
    Scene* scene = m_scene.GetObj();
    if (scene == nullptr || m_all.m_obj == nullptr || m_sel.m_obj == nullptr) return;
    int const tag = TagOfMode(scene->GetSelMode());
    if (tag < 0) return;
    EditTool* tool = TagTool(tag);
    if (tool == nullptr) return;
    // Same tool, same zones: a refresh without a mode change must not throw away what the user has
    // picked.
    if (m_cur.GetObj() == tool) return;
    // The link stays empty while the zones are rebuilt, so IsTool answers false until the new tool
    // is ready.
    m_cur = SSlave<EditTool>();
    switch (tag) {
    case e_TagObjT:
        // The static casts rely on AllocTags having put each class at its own index. The object
        // tool needs both lists, as its zones run over all nodes; the others work inside the
        // selected nodes only.
        static_cast<ObjTool*>(tool)->ReAllocWraps(*m_all.m_obj, *m_sel.m_obj);
        break;
    case e_TagElemT:
        static_cast<ElemTool*>(tool)->ReAllocWraps(*m_sel.m_obj);
        break;
    case e_TagEdgesT:
        static_cast<EdgTool*>(tool)->ReAllocWraps(*m_sel.m_obj);
        break;
    case e_TagPntsT:
        static_cast<PntTool*>(tool)->ReAllocWraps(*m_sel.m_obj);
        break;
    default:
        break;
    }
    m_cur = SSlave<EditTool>(*tool);
}

void EditNTool::Build() {
    Refresh();
    WriteSelection();
}

// Needs focus and a current tool, otherwise it returns before touching the undo state. Object
// zones change which nodes are selected, while element, edge and point zones are stored as a
// selection on each selected node.
void EditNTool::WriteSelection() {
    Scene* scene = m_scene.GetObj();
    EditTool* tool = m_cur.GetObj();
    if (scene == nullptr || !IsTool() || tool == nullptr || m_all.m_obj == nullptr ||
        m_sel.m_obj == nullptr)
        return;
    // Only a step opened here is closed here.
    bool const opened = !scene->IsUndoActive();
    if (opened) scene->UndoBegin(c_undo_selection, nullptr);
    unsigned long long const key = tool->CellSKey();
    if (key == ObjTool::c_skey) {
        Wraps& all = *m_all.m_obj;
        bool first = true;
        // Zone list i belongs to node i of m_all. With lengths 0, 2 and 1, node 0 is passed over,
        // node 1 starts a new selection and node 2 is added to it.
        for (int i = 0; i < tool->ZoneListCount() && i < all.Count(); ++i) {
            if (tool->ZonesC(i).Length() == 0) continue;
            Wrap* w = all.GetM(i);
            if (w == nullptr) continue;
            if (first)
                w->SelectNodeNew();
            else
                w->SelectNodeAdd();
            first = false;
        }
        // If first is still true, no node was selected above, so every node is deselected. A tool
        // with no zone lists at all leaves the scene's selection alone.
        if (first && tool->ZoneListCount() > 0)
            for (int i = 0; i < all.Count(); ++i)
                if (Wrap* w = all.GetM(i)) w->SelectNodeSub();
        // Uses the object's own class key, so a derived tool asks for itself again and not for
        // EditNTool.
        scene->SetNTool(CellSKey());
    } else if (key == ElemTool::c_skey || key == EdgTool::c_skey || key == PntTool::c_skey) {
        Wraps& sel = *m_sel.m_obj;
        // Here i counts selected nodes and must stay in step with the tool's zone lists, so
        // unusable nodes are skipped without renumbering.
        for (int i = 0; i < sel.Count(); ++i) {
            SSlave<Wrap> ref;
            if (!sel.GetSL(ref, i)) continue;
            Wrap* w = ref.GetObj();
            if (!w->IsValid() || w->Kind() != e_WrapNObj) continue;
            Cell* cell = nullptr;
            if (key == ElemTool::c_skey) {
                auto* c = new DArElemICell();
                // Without zones the cell stays empty but is still written, which is how a cleared
                // pick replaces the node's earlier selection. Edges and points below work the same
                // way.
                if (static_cast<ElemTool*>(tool)->IsElemZoneCnt(i))
                    c->ValM() = static_cast<ElemTool*>(tool)->ZoneElems(i)->Val();
                cell = c;
            } else if (key == EdgTool::c_skey) {
                auto* c = new DArSEtpCell();
                if (static_cast<EdgTool*>(tool)->IsEdgZoneCnt(i))
                    c->ValM() = *static_cast<EdgTool*>(tool)->ZoneEdges(i);
                cell = c;
            } else {
                auto* c = new DArPntICell();
                if (static_cast<PntTool*>(tool)->IsPntZoneCnt(i))
                    c->ValM() = static_cast<PntTool*>(tool)->ZonePnts(i)->Val();
                cell = c;
            }
            // The wrap owns the cell from here on.
            w->WriteNurbsSel(nullptr, cell, nullptr, true);
        }
    }
    if (opened) scene->UndoEnd(c_undo_selection, nullptr);
}

// WriteEditMesh runs before the focus is cycled because it needs the lists and tool that EndFocus
// drops. The restart then rebuilds the zones against the edited objects. The closing SetNTool
// names EditNTool itself, so a derived tool hands over to plain selection.
void EditNTool::BuildDone() {
    Scene* scene = m_scene.GetObj();
    if (m_cur.GetObj() != nullptr && m_sel.m_obj != nullptr && scene != nullptr) {
        bool const opened = !scene->IsUndoActive();
        if (opened) scene->UndoBegin(c_undo_edit, nullptr);
        WriteEditMesh();
        if (opened) scene->UndoEnd(c_undo_edit, nullptr);
    }
    EndFocus();
    BeginFocus();
    if (Scene* s = m_scene.GetObj()) s->SetNTool(EditNTool::c_skey);
}

// Unlike the panel's All button, the key also calls Build, so the new zones reach the scene at
// once. Without a current tool the key goes on to NTool.
bool EditNTool::KeyCallback(e_KeyCode key) {
    if (key == c_ntool_key_sel_all && IsTool()) {
        EditTool* tool = m_cur.GetObj();
        tool->AllZones();
        tool->SetPickMode(EditTool::e_PickIdle);
        Build();
        return true;
    }
    return NTool::KeyCallback(key);
}

// Out of focus no node list is held that could have gone stale, so the answer is true.
bool EditNTool::IsSelectionValid() {
    Scene* scene = m_scene.GetObj();
    if (scene == nullptr || m_sel.m_obj == nullptr) return true;
    return m_sel.m_obj->IsValidSelObj(*scene);
}

// The popup lists end with a null pointer and are static, so their strings outlive this call.
void EditNTool::GetDescription(Controls& c) {
    static char const* const lmb[] = {"Point Selection <9>", "Rectangle Selection <0>",
                                      "Lasso Selection <8>", nullptr};
    static char const* const rmb[] = {"Point Selection", "Rectangle Selection", "Lasso Selection",
                                      nullptr};
    c.AddGroup(e_CtrlSel, 0, "Selection", 1);
    c.AddSeparator(e_CtrlSelSep, e_CtrlSel);
    c.AddGroup(e_CtrlSelButs, e_CtrlSel, "", 3);
    c.AddButton(e_CtrlAll, e_CtrlSelButs, "All <ctrl-A>");
    c.AddButton(e_CtrlInv, e_CtrlSelButs, "Invert ");
    c.AddButton(e_CtrlCon, e_CtrlSelButs, "Connected ");
    c.AddButton(e_CtrlGrow, e_CtrlSelButs, "Grow ");
    c.AddButton(e_CtrlShrink, e_CtrlSelButs, "Shrink ");
    c.AddSeparator(e_CtrlSelSep2, e_CtrlSel);
    c.AddPopup(e_CtrlLmb, e_CtrlSel, "Left Mouse", lmb);
    c.AddPopup(e_CtrlRmb, e_CtrlSel, "Right Mouse", rmb);
    c.AddGroup(e_CtrlClip, 0, "Clipboard", 2);
    c.AddButton(e_CtrlDel, e_CtrlClip, "Delete <DEL>");
    c.AddButton(e_CtrlCopy, e_CtrlClip, "Copy  <ctrl-C>");
    c.AddButton(e_CtrlCut, e_CtrlClip, "Cut   <ctrl-X>");
    c.AddButton(e_CtrlPaste, e_CtrlClip, "Paste <ctrl-V>");
}

// The range tests depend on consecutive ids in e_Ctrl. For example, Grow is 1006 and lies within
// 1005 to 1007, so it is off in object mode, whereas All (1003) and Invert (1004) fall through to
// true.
bool EditNTool::EnablingParameter(int id) {
    Scene* scene = m_scene.GetObj();
    if (scene == nullptr) return false;
    bool const objMode = scene->GetSelMode() == e_SelObj;
    if (id >= e_CtrlCon && id <= e_CtrlShrink) return !objMode;
    if (id >= e_CtrlDel && id <= e_CtrlCut) return !objMode && m_cur.GetObj() != nullptr;
    if (id == e_CtrlPaste) return !objMode && m_cur.GetObj() != nullptr && g_clipboard.IsContent();
    return true;
}

bool EditNTool::GetParameter(Controls& c, int id) {
    if (m_scene.GetObj() == nullptr) return false;
    if (id != e_CtrlLmb && id != e_CtrlRmb) return false;
    // These values, 0 for the left and 2 for the right button, show only when there is no options
    // object.
    int v = id == e_CtrlLmb ? 0 : 2;
    if (Opt* o = g_opt.m_obj)
        v = static_cast<int>(o->Number(id == e_CtrlLmb ? Opt::e_LmbSel : Opt::e_RmbSel));
    c.SetInt(id, v);
    return true;
}

// The zone buttons alter the tool's zones without calling Build here; the clipboard buttons return
// whatever WriteClipboard reports.
bool EditNTool::ButtonCallback(int id) {
    if (!IsTool()) return false;
    EditTool* tool = m_cur.GetObj();
    switch (id) {
    case e_CtrlAll:
        tool->AllZones();
        return true;
    case e_CtrlInv:
        tool->InvertZones();
        return true;
    case e_CtrlCon:
        tool->ConnectZones();
        return true;
    case e_CtrlGrow:
        tool->GrowZones();
        return true;
    case e_CtrlShrink:
        tool->ShrinkZones();
        return true;
    case e_CtrlDel:
        return WriteClipboard(e_ClipboardDel);
    case e_CtrlCopy:
        return WriteClipboard(e_ClipboardCopy);
    case e_CtrlCut:
        return WriteClipboard(e_ClipboardCut);
    case e_CtrlPaste:
        return WriteClipboard(e_ClipboardPaste);
    default:
        return false;
    }
}

// The four edit tools get no entry here; AllocTags creates them directly.
void RegisterEditNToolCells() {
    RegisterCellClass<EditNTool>();
    RegisterCellClass<LassoSelNTool>();
    RegisterCellClass<PntSelNTool>();
    RegisterCellClass<RectSelNTool>();
    RegisterCellClass<EditNTool_BuildDone>();
}
