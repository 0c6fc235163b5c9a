#include "scene/Choice.h"

void MaterialsCell::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    Container<CMaterial> const& src = static_cast<MaterialsCell const&>(other).m_cont;
    m_cont.Reset();
    for (int i = 0; i < src.Length(); ++i) {
        CMaterial const* m = src[i];
        m_cont.m_items = MoveItemToCont(m_cont.m_items, m_cont.m_count, m_cont.m_capacity,
                                        m != nullptr ? m->Clone() : nullptr, 4);
    }
}

bool MaterialsCell::IsEqual(Cell const& other) const {
    if (other.CellSKey() != CellSKey()) return false;
    Container<CMaterial> const& b = static_cast<MaterialsCell const&>(other).m_cont;
    if (b.Length() != m_cont.Length()) return false;
    for (int i = 0; i < m_cont.Length(); ++i) {
        CMaterial const* x = m_cont[i];
        CMaterial const* y = b[i];
        if (x == nullptr || y == nullptr) {
            if (x != y) return false;
        } else if (!x->IsEqual(*y) || !(x->m_color == y->m_color)) {
            return false;
        }
    }
    return true;
}

Choice::Choice() {
    Choice::AllocTags();
}

Choice::~Choice() = default;

void Choice::Refresh() {
    HCell::Refresh();
}

void Choice::AllocTags() {
    if (TagCount() == 0) AddTag("Materials", new MaterialsCell());
}

void Choice::MaterialsDefault() {
    if (MaterialsCell* m = MaterialsM()) m->Reset();
}

MaterialsCell* Choice::MaterialsM() {
    if (TagCount() == 0 || !TagC(0).IsData()) return nullptr;
    Cell* v = TagM(0).GetM();
    if (v == nullptr || v->CellSKey() != MaterialsCell::c_skey) return nullptr;
    return static_cast<MaterialsCell*>(v);
}
