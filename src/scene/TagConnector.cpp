/*
 * Ties a control to a tag through two records: the shared reference held here and the link to the
 * owner in the tag's own list. Queries use only the reference and accept a null one, while write
 * access goes through DataTag so that the tag holding the value is the one marked dirty.
 */
#include "scene/TagConnector.h"

#include "cell/Tag.h"

ControlBTagConnector::~ControlBTagConnector() {
    Release();
}

void ControlBTagConnector::Set(BTag& tag) {
    if (m_tag.GetObj() != &tag) m_tag = &tag;
    Synapser& links = tag.LinksM();
    links.DropDead();
    // An owner that yields no shared link leaves the tag bound without a link back.
    if (SSlave<Cell> const* const own = m_owner != nullptr ? m_owner->ThisSLC() : nullptr)
        links.Add(*own);
}

void ControlBTagConnector::Release() {
    BTag* const tag = m_tag.GetObj();
    if (tag != nullptr && tag->LinkCount() > 0 && m_owner != nullptr) {
        Synapser& links = tag->LinksM();
        int const i = links.FindCell(*m_owner);
        if (i >= 0) links.m_links.DeleteFast(i);
    }
    m_tag = SSlave<BTag>();
}

bool ControlBTagConnector::IsData() const {
    BTag const* const tag = m_tag.GetObj();
    return tag != nullptr && tag->IsData();
}

bool ControlBTagConnector::IsEmpty() const {
    BTag const* const tag = m_tag.GetObj();
    if (tag == nullptr) return true;
    return tag->IsExTag() && !tag->IsData();
}

Cell const* ControlBTagConnector::Value() const {
    BTag const* const tag = m_tag.GetObj();
    return tag != nullptr && tag->IsData() ? tag->Get() : nullptr;
}

bool ControlBTagConnector::IsInheritedKey(unsigned long long key) const {
    Cell const* const value = Value();
    return value != nullptr && value->IsInherited(key);
}

bool ControlBTagConnector::IsTypeKey(unsigned long long key) const {
    Cell const* const value = Value();
    return value != nullptr && value->CellSKey() == key;
}

Tag* ControlBTagConnector::DataTag() const {
    BTag* const tag = m_tag.GetObj();
    if (tag == nullptr) return nullptr;
    // The target may be gone, so this can be null even while the external tag is alive.
    if (tag->IsExTag()) return static_cast<ExTag*>(tag)->m_target.GetObj();
    return tag->IsTag() ? static_cast<Tag*>(tag) : nullptr;
}

Cell* ControlBTagConnector::DirtValue() {
    Tag* const tag = DataTag();
    if (tag == nullptr || !tag->IsData()) return nullptr;
    // Marked before the pointer is handed out, because the caller's later writes through it do not
    // pass this class.
    tag->Dirty();
    return tag->GetM();
}
