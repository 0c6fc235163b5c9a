/*
 * Keeps an edit command's pending result in step with its owner tool and finally writes it to the
 * scene. Refresh compares the set with the owner's current tool and selected nodes and, when they
 * differ, empties it and has Alloc call AddObj for each usable node. Draw and Write then work from
 * the stored entries alone. The owner is found through the parent tag, so a set that is not linked
 * to a tag of an EditNTool never becomes valid.
 */
#include "ntools/EditWraps.h"

#include "cell/Tag.h"

#include "ntools/EditNTool.h"
#include "ntools/edit/EditNurbs.h"
#include "scene/Scene.h"
#include "scene/Wrap.h"
#include "tool/EditTool.h"

// ---- Entries -----------------------------------------------------------------------------------

ModifyNurbsWrap::ModifyNurbsWrap(Nurbs<double>* model, SSlave<Wrap> const& src) : m_src(src) {
    m_model.m_obj = model;
}

ModifyNurbsWrap::~ModifyNurbsWrap() = default;

NewNurbsWrap::NewNurbsWrap(Nurbs<double>* model, CSys<double> const& cs) : m_cs(cs) {
    m_model.m_obj = model;
}

NewNurbsWrap::~NewNurbsWrap() = default;

ExplodeNurbsWrap::~ExplodeNurbsWrap() = default;

// ---- EditWraps ---------------------------------------------------------------------------------

EditWraps::EditWraps() {
    m_box.valid = false;
}

EditWraps::~EditWraps() = default;

// The link is made only if AddTag has not already set a parent. OwnerM climbs it from set to tag
// to tool, so without it Alloc and Write would return false.
Tag& EditWraps::AddToTool(EditNTool& owner, char const* name, EditWraps* set) {
    Tag& tag = owner.AddTag(name, set);
    if (set != nullptr && set->Parent() == nullptr) set->ConnectTagParent(tag);
    return tag;
}

EditNTool* EditWraps::OwnerM() const {
    Cell const* tag = Parent();
    if (tag == nullptr || !tag->IsParent()) return nullptr;
    // An edit NURBS tool of any class, registered or not.
    return dynamic_cast<EditNTool*>(const_cast<Cell*>(tag->Parent()));
}

EditTool* EditWraps::SelToolM() const {
    EditNTool* o = OwnerM();
    return o != nullptr ? o->m_cur.GetObj() : nullptr;
}

// Reset must come first, since Alloc refuses to fill a set that still has modified entries. If
// Alloc finds no owner, list or tool, the key stays 0 and the next Refresh tries again.
void EditWraps::Refresh() {
    if (IsDirty() || !IsValid()) {
        Reset();
        Alloc();
    }
    HCell::Refresh();
}

void EditWraps::Reset() {
    m_toolKey = 0;
    m_workCount = 0;
    m_new.Reset();
    m_mod.Reset();
    m_del.Reset();
    m_box.valid = false;
}

// Compares only the number of selected nodes and the tool's class. Swapping 3 nodes for 3 others
// passes this test, so such a change reaches Refresh only through the dirty flag.
bool EditWraps::IsValid() const {
    EditNTool const* o = OwnerM();
    if (o == nullptr || o->m_sel.m_obj == nullptr) return false;
    EditTool const* t = o->m_cur.GetObj();
    return t != nullptr && static_cast<unsigned>(o->m_sel.m_obj->Count()) == m_workCount &&
           t->CellSKey() == m_toolKey;
}

bool EditWraps::Alloc() {
    EditNTool* o = OwnerM();
    if (o == nullptr) return false;
    SSlave<Wraps> const all =
        o->m_all.m_obj != nullptr ? SSlave<Wraps>(*o->m_all.m_obj) : SSlave<Wraps>();
    SSlave<Wraps> const work =
        o->m_sel.m_obj != nullptr ? SSlave<Wraps>(*o->m_sel.m_obj) : SSlave<Wraps>();
    SSlave<EditTool> const tool = o->m_cur;
    if (all.GetObj() == nullptr || work.GetObj() == nullptr || tool.GetObj() == nullptr)
        return false;
    Wraps& w = *work.GetObj();
    int const n = w.Count();
    // Count and key are recorded before any node is visited, so a set that ends up with no entries
    // still counts as valid and is not rebuilt on each refresh.
    m_workCount = static_cast<unsigned>(n);
    m_toolKey = tool.GetObj()->CellSKey();
    if (m_mod.Length() > 0) return false;
    bool const objTool = m_toolKey == Crc64("ObjTool");
    for (int j = 0; j < n; ++j) {
        SSlave<Wrap> ref;
        if (!w.GetSL(ref, j)) continue;
        Wrap* node = ref.GetObj();
        if (!node->IsValid() || node->Kind() != e_WrapNObj) continue;
        // The object tool orders its zones by the scene's nodes; a node it does not list has
        // no zones (and none is read for it).
        int const index = objTool ? all.GetObj()->FindI(*node) : j;
        if (index < 0) continue;
        AddObj(*node, *tool.GetObj(), index, n);
    }
    return true;
}

// The first valid box is copied, because an invalid m_box has no corners worth merging. Later ones
// are merged by their two corners: x ranges 0 to 1 and 2 to 3 give 0 to 3.
void EditWraps::AddBox(Wrap& w) {
    BBox<double> b;
    b.valid = false;
    if (!w.CalcBoxWorld(b) || !b.valid) return;
    if (!m_box.valid)
        m_box = b;
    else {
        m_box.AddPnt(b.min);
        m_box.AddPnt(b.max);
    }
}

// The box grows by the node's present bounds, not by those of the new model.
void EditWraps::AddModify(Nurbs<double>* model, Wrap& w) {
    m_mod.m_items = MoveItemToCont(m_mod.m_items, m_mod.m_count, m_mod.m_capacity,
                                   new ModifyNurbsWrap(model, SSlave<Wrap>(w)), 4);
    AddBox(w);
}

// Covers the modified entries only; objects to be created are not drawn here. An entry whose node
// is gone is skipped.
void EditWraps::Draw(BaseViewport<double>& vp) {
    for (int j = 0; j < m_mod.Length(); ++j) {
        ModifyNurbsWrap const* e = m_mod[j];
        if (e == nullptr || e->m_model.m_obj == nullptr) continue;
        Wrap* w = e->m_src.GetObj();
        if (w == nullptr) continue;
        CSys<double> const cs = w->GetPlatfObjCSys();
        e->m_model.m_obj->Draw(vp, &cs);
    }
}

// Opens no undo step itself. Without a current tool it returns false and leaves the set untouched.
bool EditWraps::Write(Scene& scene) {
    EditNTool* o = OwnerM();
    SSlave<EditTool> const tool = o != nullptr ? o->m_cur : SSlave<EditTool>();
    if (tool.GetObj() == nullptr) return false;
    for (int j = 0; j < m_mod.Length(); ++j) {
        ModifyNurbsWrap* e = m_mod[j];
        if (e == nullptr || e->m_model.m_obj == nullptr) continue;
        Wrap* w = e->m_src.GetObj();
        if (w == nullptr) continue;
        Nurbs<double>* model = e->m_model.m_obj;
        Nurbs<double>* copy = nullptr;
        Cell* sel = nullptr;
        if (auto* op = dynamic_cast<EditNurbs<double>*>(model)) {
            // The node's model is replaced: the elements the operation left alone go with it.
            op->AddUntouchedPlatfNurbs();
            // The node gets a copy because the entry still owns its model, which goes when Reset
            // empties the set.
            copy = new Nurbs<double>(*op->OutNurbs());
            if (Cell const* s = op->OutSelP()) sel = s->Clone();
        } else {
            copy = new Nurbs<double>(*model);
        }
        w->WriteNurbsSel(copy, sel, nullptr, false);
    }
    for (int j = 0; j < m_new.Length(); ++j) {
        NewNurbsWrap* e = m_new[j];
        if (e == nullptr || e->m_model.m_obj == nullptr) continue;
        // The new node is remembered in the entry for the selection pass below; if creation fails,
        // m_src stays null and that pass skips it.
        SSlave<Wrap> made = scene.CreateNObj(nullptr, Crc64("NObj"), &e->m_cs, nullptr);
        if (Wrap* w = made.GetObj()) {
            w->WriteNurbsSel(new Nurbs<double>(*e->m_model.m_obj), nullptr, nullptr, true);
            e->m_src = made;
        }
    }
    for (int j = 0; j < m_new.Length(); ++j)
        if (m_new[j] != nullptr)
            if (Wrap* w = m_new[j]->m_src.GetObj()) w->SelectNodeAdd();
    // Old nodes are deleted last, after their replacements have been created and selected.
    for (int j = 0; j < m_del.m_length; ++j) {
        SSlave<Wrap>& ref = m_del.m_buffer[j];
        if (ref.GetObj() != nullptr) scene.DeleteNode(ref, true);
    }
    // Clearing the key and count makes IsValid fail, so the next Refresh builds from the scene as
    // it now stands.
    Reset();
    return true;
}

void RegisterEditWrapsCells() {
    RegisterCellClass<EditWraps>();
    RegisterCellClass<ModifyNurbsWrap>();
    RegisterCellClass<NewNurbsWrap>();
}
