#include "cell/Tag.h"

#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/ValueCells.h"

// ---- Synapser ----------------------------------------------------------------------------------

bool Synapser::Find(SSlave<Cell> const& ref) const {
    if (ref.Block() == nullptr) return false;
    for (int i = 0; i < m_links.m_count; ++i)
        if (m_links[i] != nullptr && m_links[i]->Block() == ref.Block()) return true;
    return false;
}

void Synapser::Add(SSlave<Cell> const& ref) {
    m_links.m_items = MoveItemToCont(m_links.m_items, m_links.m_count, m_links.m_capacity,
                                     new SSlave<Cell>(ref), 4);
}

void Synapser::DropDead() {
    int kept = 0;
    for (int i = 0; i < m_links.m_count; ++i) {
        SSlave<Cell>* const link = m_links[i];
        if (link != nullptr && link->GetObj() != nullptr)
            m_links[kept++] = link;
        else
            delete link;
    }
    m_links.m_count = kept;
}

int Synapser::FindCell(Cell const& cell) const {
    SSlave<Cell> const* const own = cell.ThisSLC();
    SBlockBase const* const block = own != nullptr ? own->Block() : nullptr;
    if (block == nullptr) return -1;
    for (int i = 0; i < m_links.m_count; ++i)
        if (m_links[i] != nullptr && m_links[i]->Block() == block) return i;
    return -1;
}

void Synapser::DirtyLinks() {
    // The count is read anew on every step: a linked cell's Dirty may reach back into this list.
    for (int i = 0; i < m_links.m_count;) {
        Cell* const cell = m_links[i] != nullptr ? m_links[i]->GetObj() : nullptr;
        if (cell == nullptr) {
            // The last link moves into this place and is visited next.
            m_links.DeleteFast(i);
            continue;
        }
        if (!cell->IsDirty()) cell->Dirty();
        ++i;
    }
}

void Synapser::CopyLinks(Synapser const& other) {
    if (&other == this) return;
    m_links.Reset();
    m_links.ReAllocMem(other.Count());
    for (int i = 0; i < other.Count(); ++i) {
        SSlave<Cell>* const link = other.m_links[i];
        // The copy refers to the same cells, dead ones included; they are dropped later.
        m_links.m_items = MoveItemToCont(m_links.m_items, m_links.m_count, m_links.m_capacity,
                                         link != nullptr ? new SSlave<Cell>(*link) : nullptr, 1);
    }
}

// ---- BTag --------------------------------------------------------------------------------------

BTag::BTag(Cell& owner, DynamicString<char> const& name)
    : m_owner(&owner), m_master(this), m_name(name) {}

BTag::~BTag() {
    m_master.ClearObj();
}

Synapser& BTag::LinksM() {
    if (m_links.m_obj == nullptr) m_links.m_obj = new Synapser();
    return *m_links.m_obj;
}

bool BTag::IsEnumI() const {
    Cell const* const value = Get();
    return value != nullptr && value->IsInherited(EnumICell::c_skey);
}

int BTag::Int() const {
    Cell const* const value = Get();
    if (value == nullptr) return 0;
    if (value->IsInherited(EnumICell::c_skey)) return static_cast<EnumICell const*>(value)->Int();
    // Exactly an IntCell: the parameter cells derived from it hold more than a plain integer.
    if (value->CellSKey() == IntCell::c_skey) return static_cast<IntCell const*>(value)->Val();
    return 0;
}

int* BTag::IntSlot(Cell* value, bool enumMp) {
    if (value == nullptr) return nullptr;
    if (value->IsInherited(EnumICell::c_skey)) {
        EnumICell* const e = static_cast<EnumICell*>(value);
        return enumMp ? e->IntMP() : &e->IntM();
    }
    if (value->CellSKey() == IntCell::c_skey) return &static_cast<IntCell*>(value)->ValM();
    return nullptr;
}

int* BTag::IntM() {
    return IntSlot(GetM(), false);
}

int* BTag::IntMP() {
    return IntSlot(GetM(), true);
}

int* BTag::IntDirt() {
    // Only an integer value marks the tag.
    if (IntSlot(GetM(), false) == nullptr) return nullptr;
    return IntSlot(GetDirt(), false);
}

// ---- Tag ---------------------------------------------------------------------------------------

Tag::Tag(Cell& owner, DynamicString<char> const& name, Cell* value) : BTag(owner, name) {
    m_value.m_obj = value;
}

Tag::~Tag() {
    // Whoever still holds a reference to the tag reads null while its parts go.
    m_master.ClearObj();
}

HCell* Tag::ValueHCell() const {
    Cell* const value = m_value.m_obj;
    if (value == nullptr || !value->IsInherited(HCell::c_skey)) return nullptr;
    return static_cast<HCell*>(value);
}

// Copies between values of one class only: a value's Copy trusts the class of its source.
static bool SameValueClass(Cell const* a, Cell const* b) {
    return a != nullptr && b != nullptr && a->CellSKey() == b->CellSKey();
}

void Tag::Copy(Cell const& other) {
    if (&other == this) return;
    Tag const& src = static_cast<Tag const&>(other);
    m_name.SetString(src.m_name);
    // The option bit comes from the source, the dirty state stays this tag's own.
    m_flags = (src.m_flags & ~c_dirty) | (m_flags & c_dirty);
    if (SameValueClass(m_value.m_obj, src.m_value.m_obj)) m_value.m_obj->Copy(*src.m_value.m_obj);
    // The linked cells do not learn of the copy; without source links ours stay.
    if (src.LinkCount() > 0) LinksM().CopyLinks(*src.m_links.m_obj);
}

void Tag::CopyData(Cell const& other) {
    if (&other == this) return;
    Cell const* const src = static_cast<Tag const&>(other).Get();
    if (SameValueClass(m_value.m_obj, src)) m_value.m_obj->CopyData(*src);
}

void Tag::Dirty() {
    if ((m_flags & c_dirty) == 0) {
        m_flags |= c_dirty;
        m_owner->Dirty();
    }
    // An option tag never passes dirt to the tool tags it is linked to.
    if ((m_flags & c_opt) == 0 && LinkCount() > 0) m_links.m_obj->DirtyLinks();
}

void Tag::DirtyRecur() {
    Dirty();
    if (m_value.m_obj != nullptr) m_value.m_obj->DirtyRecur();
}

void Tag::Refresh() {
    if ((m_flags & c_dirty) != 0) {
        m_flags &= ~c_dirty;
        Cell* const focus = (m_flags & c_opt) != 0 ? m_focus.GetObj() : nullptr;
        // Only a plain Tag is followed, and only while it holds a value of our value's class.
        if (focus != nullptr && focus->CellSKey() == Tag::c_skey) {
            Tag* const tool = static_cast<Tag*>(focus);
            if (SameValueClass(m_value.m_obj, tool->m_value.m_obj)) {
                if (tool->IsDirty()) {
                    // Bring the tool's tree up to date before its value is taken.
                    Cell* top = tool;
                    while (top->IsParent()) top = top->ParentM();
                    top->Refresh();
                }
                m_value.m_obj->CopyData(*tool->m_value.m_obj);
            }
        }
    }
    if (m_value.m_obj != nullptr) m_value.m_obj->Refresh();
}

bool Tag::IsEqual(Cell const& other) const {
    if (other.CellSKey() != CellSKey()) return false;
    Cell const* const a = Get();
    Cell const* const b = static_cast<Tag const&>(other).Get();
    if (a == nullptr || b == nullptr) return a == b;
    return a->IsEqual(*b);
}

Cell* Tag::GetDirt() {
    Dirty();
    return m_value.m_obj;
}

void Tag::SetOptFlagRecur() {
    m_flags |= c_opt;
    HCell* const value = ValueHCell();
    if (value == nullptr) return;
    for (int i = 0; i < value->TagCount(); ++i) {
        BTag& tag = value->TagM(i);
        if (tag.IsTag()) static_cast<Tag&>(tag).SetOptFlagRecur();
    }
}

void Tag::ConnectOptRecur(Tag& opt) {
    Synapser& mine = LinksM();
    mine.DropDead();
    mine.Add(opt.m_master);
    Synapser& theirs = opt.LinksM();
    theirs.DropDead();
    theirs.Add(m_master);

    // The tool's tag takes the option's current value.
    if (SameValueClass(m_value.m_obj, opt.m_value.m_obj))
        m_value.m_obj->CopyData(*opt.m_value.m_obj);

    HCell* const a = ValueHCell();
    HCell* const b = opt.ValueHCell();
    if (a == nullptr || b == nullptr) return;
    for (int i = 0; i < a->TagCount(); ++i) {
        BTag& at = a->TagM(i);
        if (!at.IsTag()) continue;
        for (int j = 0; j < b->TagCount(); ++j) {
            BTag& bt = b->TagM(j);
            if (!bt.IsTag() || !at.m_name.IsEqual(bt.m_name)) continue;
            // The first tag of that name decides, whether or not its value class agrees.
            if (SameValueClass(at.Get(), bt.Get()))
                static_cast<Tag&>(at).ConnectOptRecur(static_cast<Tag&>(bt));
            break;
        }
    }
}

void Tag::FocusOptRecur() {
    if (LinkCount() > 0) {
        Synapser& links = *m_links.m_obj;
        for (int i = 0; i < links.Count(); ++i) {
            Cell* const cell = links.m_links[i] != nullptr ? links.m_links[i]->GetObj() : nullptr;
            if (cell == nullptr || cell->CellSKey() != Tag::c_skey) continue;
            Tag& opt = static_cast<Tag&>(*cell);
            if (!opt.IsOptTag() || opt.LinkCount() == 0 || !opt.m_links.m_obj->Find(m_master))
                continue;
            opt.m_focus = m_master;
        }
    }
    if (HCell* const value = ValueHCell()) value->FocusOptTags();
}

// ---- ExTag -------------------------------------------------------------------------------------

ExTag::~ExTag() {
    // The target keeps our link; it reads null from now on and is dropped later.
    m_master.ClearObj();
}

void ExTag::Copy(Cell const& other) {
    if (&other == this) return;
    m_name.SetString(static_cast<BTag const&>(other).m_name);
}

void ExTag::Dirty() {
    // An external tag keeps no dirty state of its own.
    m_owner->Dirty();
    if (LinkCount() > 0) m_links.m_obj->DirtyLinks();
}

bool ExTag::IsData() const {
    Tag const* const target = m_target.GetObj();
    return target != nullptr && target->IsData();
}

Cell const* ExTag::Get() const {
    Tag const* const target = m_target.GetObj();
    return target != nullptr ? target->Get() : nullptr;
}

Cell* ExTag::GetM() {
    Tag* const target = m_target.GetObj();
    return target != nullptr ? target->GetM() : nullptr;
}

Cell* ExTag::GetDirt() {
    Dirty();
    Tag* const target = m_target.GetObj();
    return target != nullptr ? target->GetDirt() : nullptr;
}

void ExTag::SetTag(Tag& target) {
    m_target = &target;
    Synapser& links = target.LinksM();
    links.DropDead();
    links.Add(m_master);
}

void ExTag::ReleaseTag() {
    Tag* const target = m_target.GetObj();
    if (target == nullptr) return;
    if (target->LinkCount() > 0) {
        Synapser& links = *target->m_links.m_obj;
        int const i = links.FindCell(*this);
        if (i >= 0) links.m_links.DeleteFast(i);
    }
    m_target = nullptr;
}
