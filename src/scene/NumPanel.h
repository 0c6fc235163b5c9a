#pragma once

// NumPanel: the host-independent model of the parameter panel of an object, a utility or a tool.
// The panel is a tagged cell whose children are its items in display order: controls (each
// bound to one tag of the edited cells, see scene/Control.h) and the structural nodes
// NumPanelSwitch and NumPanelCase. It knows the cells it edits through a list of roots, resolves
// tag paths against them for the enable conditions of its controls, routes host panel events to
// the control that owns an item id and refreshes the enable state of its controls.
//
// Panels are filled by the panel functions of objects and tools through the add operations,
// which are the host half of the panel. The only concrete panel, LwNumPanel, implements every
// add operation as doing nothing: a generated panel of this system has no controls. Objects and
// utilities still keep one as the value of their tag "Pan", register roots with it and resolve
// the tag paths of their enable conditions through TagPathToCell.
//
// A panel stores nothing in cell streams. It holds its roots by shared reference, so a root
// that goes away simply stops resolving. Used on the host's user-interface thread only.

#include "base/Container.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "scene/PanelTypes.h"

class BTag;
class DblParamCell;
class IntParamCell;
class NumPanelControl;
class PanStrItems;
class Scene;
class TagPath;
class Wrap;

// One root of a panel.
struct s_RootPathHCell {
    SSlave<HCell> cell;
    e_RootPathMode mode = ROOT_PATH_FULL;

    s_RootPathHCell* Clone() const { return new s_RootPathHCell(*this); }
};

// What a panel learns of the cell that holds it in its tag "Pan": the scene of a working object
// (through its scene node) or of a utility. Those classes live above the scene, so the layer
// that defines them installs the hook; without one no panel has a scene.
class NumPanelOwnerHook {
public:
    virtual ~NumPanelOwnerHook() = default;
    // The scene that owner works in; null when owner is neither kind or has no scene.
    virtual SSlave<Scene> OwnerScene(Cell& owner) = 0;
    // The scene node of owner when it is a working object that has one, else null.
    virtual Wrap* OwnerWrap(Cell& owner) = 0;
};

// Installs the hook (null removes it); the caller keeps it alive while it is installed.
void SetNumPanelOwnerHook(NumPanelOwnerHook* hook);

class NumPanel : public HCell {
    CELL_IDENTITY(HCell, "NumPanel")

    // Copied from the static panel when a dynamic panel is set up from it; no other use here.
    unsigned long long m_panel_key = 0;
    // Read by every control's IsEnabled.
    bool m_enable = true;
    // In the order they were added.
    Container<s_RootPathHCell> m_roots;

    NumPanel() = default;
    ~NumPanel() override;

    // A new host panel: key 0, enabled, no roots, no children.
    static NumPanel* Create();

    // ---- Overrides of HCell --------------------------------------------------------------------
    // Refreshes the panel's tags and children when dirty; always then the enable states.
    void Refresh() override;
    // A panel stores nothing: both succeed without touching the stream.
    bool Import(MemBlockR& /*in*/, double /*version*/) override { return true; }
    bool Export(MemBlockW& /*out*/) const override { return true; }
    // Resets the panel's own tags; a panel has none.
    void DefaultTags() override {}

    // ---- Generation: the host half, in slot order ----------------------------------------------
    virtual void AddGroup(s_PanGenHelper& gen, TagPath const& path, bool first, char const* title,
                          bool second) = 0;
    virtual void AddSeparator(s_PanGenHelper& gen) = 0;
    virtual void AddIntControl(s_PanGenHelper& gen, TagPath const& path, IntParamCell const& param,
                               char const* label, ConditionWrapper const& cond) = 0;
    virtual void AddDblControl(s_PanGenHelper& gen, TagPath const& path, e_UnitType unit,
                               DblParamCell const& param, char const* label,
                               ConditionWrapper const& cond) = 0;
    virtual void AddStringControl(s_PanGenHelper& gen, TagPath const& path, char const* label,
                                  ConditionWrapper const& cond) = 0;
    virtual void AddBoolControl(s_PanGenHelper& gen, TagPath const& path, char const* label,
                                ConditionWrapper const& cond) = 0;
    virtual void AddEnumControl(s_PanGenHelper& gen, TagPath const& path, e_EnumControlType type,
                                PanStrItems const& items, char const* label,
                                ConditionWrapper const& cond) = 0;
    virtual void AddComboControl(s_PanGenHelper& gen, TagPath const& path, PanStrItems const& items,
                                 char const* label, ConditionWrapper const& cond) = 0;
    virtual void AddComboControl(s_PanGenHelper& gen, TagPath const& path, TagPath const& itemsPath,
                                 char const* label, ConditionWrapper const& cond) = 0;
    virtual void AddPopupCellControl(s_PanGenHelper& gen, TagPath const& path, char const* label,
                                     ConditionWrapper const& cond) = 0;
    virtual void AddLibViewControl(s_PanGenHelper& gen, TagPath const& path, char const* label,
                                   ConditionWrapper const& cond) = 0;
    // Takes ownership of the action cell held by action.
    virtual void AddBtnControl(s_PanGenHelper& gen, TagPath const& path, SObject<Cell>& action,
                               char const* label, ConditionWrapper const& cond) = 0;
    virtual void AddHiddenDataControl(s_PanGenHelper& gen, TagPath const& path) = 0;
    virtual void AddHiddenDataControlDyn(s_PanGenHelper& gen, TagPath const& path) = 0;
    virtual void AddStaticTextControl(s_PanGenHelper& gen, char const* text,
                                      ConditionWrapper const& cond) = 0;
    virtual void BeginHGroup(s_PanGenHelper& gen) = 0;
    virtual void EndHGroup(s_PanGenHelper& gen) = 0;

    // ---- Use -----------------------------------------------------------------------------------
    // Makes this panel the per-instance panel of the prototype panel stat: discards the own
    // children, copies the key, clones the tree, binds the controls to the roots and adds the
    // hidden data controls.
    virtual void Ini_DynNumPan_from_StatNumPan(NumPanel& stat);
    virtual void IniHiddenTagsPlatf() = 0;
    // Stores the flag, marks every child dirty and refreshes the enable states.
    virtual void Enable(bool enable);
    virtual bool IsPlatfPanelActive() const = 0;
    virtual void ForceExportToParamMap() = 0;

    // ---- Roots ---------------------------------------------------------------------------------
    // Appends {root, mode} unless a root already refers to root (the first mode stays).
    void AddTagsRootPath(HCell& root, e_RootPathMode mode);
    // Removes every child and every root; key and flag stay.
    void Reset();

    // ---- Paths ---------------------------------------------------------------------------------
    // The cell at the path that build makes, resolved against the roots in order: the value of
    // the tag the path ends on, or the cell it ends on. When no root resolves: one shared
    // empty cell of the plain Cell class, the same object every time, with no value (a
    // condition tests the class of what it gets before reading it).
    Cell& TagPathToCell(void (*build)(TagPath&));
    Cell& TagPathToCell(TagPath const& path);
    // The shared empty cell.
    static Cell& EmptyCell();
    // HCell::EvalTagPath from cell with the current layout.
    static bool EvalPath(SSlave<HCell>& out, Index& index, TagPath const& path, HCell& cell);

    // ---- Enable state and events ---------------------------------------------------------------
    void RefreshControlsEnable();
    // The control whose item ids include id, searched depth first in display order, not inside
    // a NumPanelSwitch; null when none.
    SSlave<NumPanelControl> FindControlByPanelItemId(int id);
    static SSlave<NumPanelControl> FindControlByPanelItemId(HCell& node, int id);
    // Kinds 1 and 2 go to the control that owns the item (false when none); kinds 0 and 3
    // open and close an undo step of the owner's scene (true); other kinds false.
    bool ProcessPanelEvent(NumPanelEvent& event);

    // ---- Owner ---------------------------------------------------------------------------------
    // The cell that holds the panel in one of its tags, or null.
    Cell* OwnerCell() const;
    SSlave<Scene> SceneSL();
    bool IsPanelParentWrap();
    // Called only after IsPanelParentWrap answered true.
    Wrap& PanelParentWrapM();

    // ---- Hidden data tags ----------------------------------------------------------------------
    // Gives every leaf value tag under the roots (not of mode 1) that no control shows a hidden
    // data control, so that the panel hears of its changes.
    void IniHiddenTags();

private:
    void CloneTree(HCell& dst, HCell const& src);
    // Opens (begin) or closes the undo step of the owner's scene around a host edit; nothing
    // without a scene.
    void PanelUndo(bool begin);
};

// The host panel. Every add operation and platform hook does nothing; it reports the class of
// NumPanel and takes any cell as a child.
class LwNumPanel : public NumPanel {
public:
    LwNumPanel() = default;
    ~LwNumPanel() override;

    bool IsConnectable(unsigned long long /*key*/) const override { return true; }

    void AddGroup(s_PanGenHelper&, TagPath const&, bool, char const*, bool) override {}
    void AddSeparator(s_PanGenHelper&) override {}
    void AddIntControl(s_PanGenHelper&, TagPath const&, IntParamCell const&, char const*,
                       ConditionWrapper const&) override {}
    void AddDblControl(s_PanGenHelper&, TagPath const&, e_UnitType, DblParamCell const&,
                       char const*, ConditionWrapper const&) override {}
    void AddStringControl(s_PanGenHelper&, TagPath const&, char const*,
                          ConditionWrapper const&) override {}
    void AddBoolControl(s_PanGenHelper&, TagPath const&, char const*,
                        ConditionWrapper const&) override {}
    void AddEnumControl(s_PanGenHelper&, TagPath const&, e_EnumControlType, PanStrItems const&,
                        char const*, ConditionWrapper const&) override {}
    void AddComboControl(s_PanGenHelper&, TagPath const&, PanStrItems const&, char const*,
                         ConditionWrapper const&) override {}
    void AddComboControl(s_PanGenHelper&, TagPath const&, TagPath const&, char const*,
                         ConditionWrapper const&) override {}
    void AddPopupCellControl(s_PanGenHelper&, TagPath const&, char const*,
                             ConditionWrapper const&) override {}
    void AddLibViewControl(s_PanGenHelper&, TagPath const&, char const*,
                           ConditionWrapper const&) override {}
    void AddBtnControl(s_PanGenHelper&, TagPath const&, SObject<Cell>&, char const*,
                       ConditionWrapper const&) override {}
    void AddHiddenDataControl(s_PanGenHelper&, TagPath const&) override {}
    void AddHiddenDataControlDyn(s_PanGenHelper& gen, TagPath const& path) override {
        AddHiddenDataControl(gen, path);
    }
    void AddStaticTextControl(s_PanGenHelper&, char const*, ConditionWrapper const&) override {}
    void BeginHGroup(s_PanGenHelper&) override {}
    void EndHGroup(s_PanGenHelper&) override {}

    void Ini_DynNumPan_from_StatNumPan(NumPanel&) override {}
    void IniHiddenTagsPlatf() override {}
    bool IsPlatfPanelActive() const override { return false; }
    void ForceExportToParamMap() override {}
};

// Structural nodes: a switch hides everything below it from the search by item id.
class NumPanelSwitch : public HCell {
    CELL_IDENTITY(HCell, "NumPanelSwitch")
    static NumPanelSwitch* Create() { return new NumPanelSwitch(); }
};

class NumPanelCase : public HCell {
    CELL_IDENTITY(HCell, "NumPanelCase")
    static NumPanelCase* Create() { return new NumPanelCase(); }
};

// Bounded formatting into buf (at most size bytes with the terminating zero; nothing is written
// for a size below 1); the length the full text would have had, negative on a format error.
int WSPrintf(char* buf, int size, char const* format, ...);

// Registers the panel classes and the control classes.
void RegisterPanelCells();
