#include "scene/NumPanel.h"

#include "cell/Tag.h"
#include "cell/TagPath.h"
#include "scene/Control.h"
#include "scene/ControlKinds.h"

#include <cstdarg>
#include <cstdio>

namespace {

NumPanelOwnerHook* g_num_panel_owner_hook = nullptr;

// The text limits of the hidden-data paths: a root's text, and the text of a deeper tag.
constexpr int c_panel_root_text = 128;
constexpr int c_panel_tag_text = 256;

} // namespace

void SetNumPanelOwnerHook(NumPanelOwnerHook* hook) {
    g_num_panel_owner_hook = hook;
}

int WSPrintf(char* buf, int size, char const* format, ...) {
    va_list args;
    va_start(args, format);
    int const n = size > 0 && buf != nullptr
                      ? std::vsnprintf(buf, static_cast<std::size_t>(size), format, args)
                      : std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    return n;
}

// ---- Creation and roots ------------------------------------------------------------------------

NumPanel::~NumPanel() = default;
LwNumPanel::~LwNumPanel() = default;

NumPanel* NumPanel::Create() {
    return new LwNumPanel();
}

void NumPanel::AddTagsRootPath(HCell& root, e_RootPathMode mode) {
    for (int i = 0; i < m_roots.m_count; ++i)
        if (m_roots[i] != nullptr && m_roots[i]->cell.GetObj() == &root) return;
    s_RootPathHCell* const entry = new s_RootPathHCell();
    entry->cell = &root;
    entry->mode = mode;
    m_roots.m_items =
        MoveItemToCont(m_roots.m_items, m_roots.m_count, m_roots.m_capacity, entry, 4);
}

void NumPanel::Reset() {
    m_children.Reset();
    m_roots.Reset();
    Dirty();
}

// ---- Refresh and enable state ------------------------------------------------------------------

void NumPanel::Refresh() {
    HCell::Refresh();
    RefreshControlsEnable();
}

void NumPanel::RefreshControlsEnable() {
    for (int i = 0; i < ChildCount(); ++i) {
        HCell& child = ChildM(i);
        if (child.IsInherited(NumPanelControl::c_skey))
            static_cast<NumPanelControl&>(child).RefreshControlsEnable();
    }
}

void NumPanel::Enable(bool enable) {
    m_enable = enable;
    for (int i = 0; i < ChildCount(); ++i) ChildM(i).Dirty();
    RefreshControlsEnable();
}

// ---- Paths -------------------------------------------------------------------------------------

Cell& NumPanel::EmptyCell() {
    static Cell s_empty;
    return s_empty;
}

bool NumPanel::EvalPath(SSlave<HCell>& out, Index& index, TagPath const& path, HCell& cell) {
    return cell.EvalTagPath(out, index, path, -1.0);
}

Cell& NumPanel::TagPathToCell(void (*build)(TagPath&)) {
    TagPath path;
    if (build != nullptr) build(path);
    return TagPathToCell(path);
}

Cell& NumPanel::TagPathToCell(TagPath const& path) {
    for (int r = 0; r < m_roots.m_count; ++r) {
        HCell* const root = m_roots[r] != nullptr ? m_roots[r]->cell.GetObj() : nullptr;
        if (root == nullptr) continue;
        SSlave<HCell> reached;
        Index index;
        if (!EvalPath(reached, index, path, *root)) continue;
        HCell* const cell = reached.GetObj();
        if (cell == nullptr) continue;
        int const i = index.m_val;
        if (i < 0) return *cell;
        // A path built for another layout may name a tag the cell does not have: it ends on
        // the cell rather than outside its tag list.
        if (i >= cell->TagCount()) return *cell;
        BTag& tag = cell->TagM(i);
        if (tag.IsTag() && tag.GetM() != nullptr) return *tag.GetM();
        return *cell;
    }
    return EmptyCell();
}

// ---- Controls and events -----------------------------------------------------------------------

SSlave<NumPanelControl> NumPanel::FindControlByPanelItemId(int id) {
    return FindControlByPanelItemId(*this, id);
}

SSlave<NumPanelControl> NumPanel::FindControlByPanelItemId(HCell& node, int id) {
    for (int i = 0; i < node.ChildCount(); ++i) {
        HCell& child = node.ChildM(i);
        if (child.CellSKey() == NumPanelSwitch::c_skey) continue;
        if (child.IsInherited(NumPanelControl::c_skey)) {
            NumPanelControl& control = static_cast<NumPanelControl&>(child);
            if (control.OwnsItemId(id)) return SSlave<NumPanelControl>(control);
        }
        if (child.ChildCount() > 0) {
            SSlave<NumPanelControl> hit = FindControlByPanelItemId(child, id);
            if (hit.GetObj() != nullptr) return hit;
        }
    }
    return SSlave<NumPanelControl>();
}

// ---- Owner -------------------------------------------------------------------------------------

Cell* NumPanel::OwnerCell() const {
    Cell const* const parent = Parent();
    if (parent == nullptr || !parent->IsInherited(BTag::c_skey)) return nullptr;
    BTag const* const tag = static_cast<BTag const*>(parent);
    return tag->IsTag() ? tag->m_owner : nullptr;
}

SSlave<Scene> NumPanel::SceneSL() {
    Cell* const owner = OwnerCell();
    if (owner == nullptr || g_num_panel_owner_hook == nullptr) return SSlave<Scene>();
    return g_num_panel_owner_hook->OwnerScene(*owner);
}

bool NumPanel::IsPanelParentWrap() {
    Cell* const owner = OwnerCell();
    return owner != nullptr && g_num_panel_owner_hook != nullptr &&
           g_num_panel_owner_hook->OwnerWrap(*owner) != nullptr;
}

Wrap& NumPanel::PanelParentWrapM() {
    return *g_num_panel_owner_hook->OwnerWrap(*OwnerCell());
}

// ---- Dynamic panels and hidden data ------------------------------------------------------------

void NumPanel::CloneTree(HCell& dst, HCell const& src) {
    for (int i = 0; i < src.ChildCount(); ++i) {
        HCell const& child = src.ChildC(i);
        Cell* const made = child.Clone();
        if (made == nullptr) continue;
        if (!made->IsInherited(HCell::c_skey)) {
            delete made;
            continue;
        }
        HCell* const copy = static_cast<HCell*>(made);
        if (!dst.ConnectAdd(copy)) {
            delete copy;
            continue;
        }
        if (copy->IsInherited(NumPanelControl::c_skey))
            static_cast<NumPanelControl*>(copy)->SetPanel(*this);
        CloneTree(*copy, child);
    }
}

void NumPanel::Ini_DynNumPan_from_StatNumPan(NumPanel& stat) {
    if (&stat == this) return;
    m_children.Reset();
    Dirty();
    m_panel_key = stat.m_panel_key;
    CloneTree(*this, stat);
    for (int r = 0; r < m_roots.m_count; ++r) {
        HCell* const root = m_roots[r] != nullptr ? m_roots[r]->cell.GetObj() : nullptr;
        if (root == nullptr) continue;
        for (int i = 0; i < ChildCount(); ++i) {
            HCell& child = ChildM(i);
            if (child.IsInherited(NumPanelControl::c_skey))
                static_cast<NumPanelControl&>(child).IniTags(*root);
        }
    }
    IniHiddenTags();
}

namespace {

// The walk that collects the leaf value tags under the roots that no control shows.
struct PanelHiddenScan {
    Container<TagPath> paths;
    DynamicArray<BTag const*> visited;

    static bool IsShownByControl(BTag& tag) {
        if (tag.LinkCount() == 0) return false;
        Synapser& links = tag.LinksM();
        for (int i = 0; i < links.Count(); ++i) {
            Cell* const cell = links.m_links[i] != nullptr ? links.m_links[i]->GetObj() : nullptr;
            if (cell != nullptr && cell->IsInherited(NumPanelControl::c_skey)) return true;
        }
        return false;
    }

    static void SetStep(TagPath& path, int index, unsigned long long valueKey, char const* name) {
        s_TagPathItem& step = *path[path.m_count - 1];
        step.index.m_val = index;
        step.value_skey = valueKey;
        step.name = name;
        path.m_name = name;
    }

    // Descends into tag, whose path (its last step naming the tag) and text are set.
    void Descend(TagPath& path, BTag& tag) {
        Cell* const value = tag.GetM();
        if (value != nullptr && value->IsInherited(HCell::c_skey)) {
            HCell& cell = *static_cast<HCell*>(value);
            DynamicString<char> const parentText(path.m_text);
            path.AddStep(cell.CellSKey(), -1, 0, "");
            for (int i = 0; i < cell.TagCount(); ++i) {
                BTag& member = cell.TagM(i);
                if (!member.IsTag()) continue;
                Cell const* const v = member.Get();
                unsigned long long const key = v != nullptr ? v->CellSKey() : 0;
                SetStep(path, i, key, member.m_name.Str());
                SetText(path, c_panel_tag_text, parentText.Str(), member.m_name.Str(), key);
                Descend(path, member);
            }
            path.DeleteLast();
            path.m_text.SetString(parentText);
            return;
        }
        for (int i = 0; i < visited.Length(); ++i)
            if (visited[i] == &tag) return;
        if (IsShownByControl(tag)) return;
        paths.m_items =
            MoveItemToCont(paths.m_items, paths.m_count, paths.m_capacity, new TagPath(path), 8);
        visited.Add(&tag, 8);
    }

    static void SetText(TagPath& path, int limit, char const* parent, char const* name,
                        unsigned long long key) {
        char text[c_panel_tag_text];
        WSPrintf(text, limit, "%s->%s(%llx)", parent, name, key);
        path.m_text.SetString(text);
    }

    void ScanRoot(HCell& root) {
        TagPath path;
        path.AddStep(root.CellSKey(), -1, 0, "");
        char rootText[c_panel_root_text];
        WSPrintf(rootText, c_panel_root_text, "%s(%llx)", root.CellName(), root.CellSKey());
        for (int i = 0; i < root.TagCount(); ++i) {
            BTag& tag = root.TagM(i);
            if (!tag.IsTag()) continue;
            Cell const* const value = tag.Get();
            if (value != nullptr && value->IsInherited(NumPanel::c_skey)) continue;
            unsigned long long const key = value != nullptr ? value->CellSKey() : 0;
            SetStep(path, i, key, tag.m_name.Str());
            SetText(path, c_panel_root_text, rootText, tag.m_name.Str(), key);
            Descend(path, tag);
        }
    }
};

} // namespace

void NumPanel::IniHiddenTags() {
    PanelHiddenScan scan;
    for (int r = 0; r < m_roots.m_count; ++r) {
        s_RootPathHCell const* const entry = m_roots[r];
        HCell* const root = entry != nullptr ? entry->cell.GetObj() : nullptr;
        if (root == nullptr || entry->mode == ROOT_PATH_RESOLVE) continue;
        scan.ScanRoot(*root);
    }
    s_PanGenHelper gen;
    for (int p = 0; p < scan.paths.m_count; ++p) {
        int const before = ChildCount();
        AddHiddenDataControlDyn(gen, *scan.paths[p]);
        if (ChildCount() <= before) continue;
        HCell& last = ChildM(ChildCount() - 1);
        if (!last.IsInherited(NumPanelControl::c_skey)) continue;
        NumPanelControl& control = static_cast<NumPanelControl&>(last);
        control.SetPanel(*this);
        for (int r = 0; r < m_roots.m_count; ++r) {
            s_RootPathHCell const* const entry = m_roots[r];
            HCell* const root = entry != nullptr ? entry->cell.GetObj() : nullptr;
            if (root != nullptr && entry->mode == ROOT_PATH_FULL) control.IniTags(*root);
        }
    }
    IniHiddenTagsPlatf();
}

// ---- Events ------------------------------------------------------------------------------------

bool NumPanel::ProcessPanelEvent(NumPanelEvent& event) {
    switch (event.kind) {
    case NumPanelEvent::c_control:
    case NumPanelEvent::c_control2: {
        SSlave<NumPanelControl> const hit = FindControlByPanelItemId(event.item_id);
        NumPanelControl* const control = hit.GetObj();
        if (control == nullptr) return false;
        control->ProcessPanelEvent(event);
        return true;
    }
    case NumPanelEvent::c_begin:
        PanelUndo(true);
        return true;
    case NumPanelEvent::c_end:
        PanelUndo(false);
        return true;
    default:
        return false;
    }
}

void NumPanel::PanelUndo(bool /*begin*/) {
    // The scene class is not part of this build yet: no panel can have a scene.
}

void RegisterPanelCells() {
    RegisterCellClass<NumPanel>();
    RegisterCellClass<NumPanelSwitch>();
    RegisterCellClass<NumPanelCase>();
    RegisterControlCells();
}
