#include "objbase/Obj.h"

#include "base/BBox.h"
#include "scene/Wrap.h"

#include <cmath>

Obj::~Obj() {
    m_lastModifier = nullptr;
    m_node = nullptr;
}

void Obj::SetNode(Wrap* node) {
    if (node == nullptr)
        m_node = nullptr;
    else
        m_node = *node;
}

void Obj::Dirty() {
    HCell::Dirty();
    if (Wrap* node = m_node.GetObj()) node->DirtyPlatfData();
}

void Obj::BeginFocus() {
    if (Wrap* node = m_node.GetObj()) node->BeginWrapFocus();
}

void Obj::EndFocus() {
    Wrap* node = m_node.GetObj();
    if (node == nullptr) return;
    node->EndWrapFocus();
    if (!IsParentModifier()) return;
    SSlave<Wrap> parent;
    if (node->ParentSL(parent) && parent.GetObj() != nullptr) parent.GetObj()->EndWrapFocus();
}

bool Obj::IsLinkMe(SSlave<Wrap> const& node) const {
    return node.GetObj() != nullptr;
}

double Obj::CalcBuildTol(BBox<double> const& box) {
    double tol = 0.0;
    if (box.valid && box.min[0] <= box.max[0] && box.min[1] <= box.max[1] &&
        box.min[2] <= box.max[2]) {
        Vec3<double> const d = box.max - box.min;
        tol = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / 10000.0;
    }
    // A NaN diagonal fails the comparison and takes the floor too.
    return tol >= 1e-10 ? tol : 1e-10;
}

// A node's kind is fixed from its object's class when the node is made: kinds 5 and 6 hold
// working objects, so their choice is an object.
Obj* Obj::NodeObjM(Wrap& node) {
    if (!node.IsValid() || !node.IsObjKind()) return nullptr;
    return static_cast<Obj*>(node.WrapObjM());
}

namespace {

// The object of an object or NURBS node (kinds 5 to 8), as a choice; null for other nodes.
Choice* ObjNodeChoice(Wrap& node) {
    if (!node.IsValid() || node.Kind() < e_WrapGObj || node.Kind() > e_WrapNObj) return nullptr;
    return node.WrapObjM();
}

} // namespace

void Obj::Build() {
    Wrap* node = m_node.GetObj();
    if (!m_buildEnabled || node == nullptr) return;
    if (!IsDirty()) {
        m_building = false;
        return;
    }
    // A child never builds against a stale parent: the parent builds first and dirties its
    // linked children after it.
    SSlave<Wrap> parent;
    bool const hasParent = node->ParentSL(parent) && parent.GetObj() != nullptr;
    if (hasParent) {
        Choice* pc = ObjNodeChoice(*parent.GetObj());
        if (pc != nullptr && IsLinkMe(parent) && pc->IsDirty()) return;
    }
    m_building = true;
    Refresh();
    if (IsDirty()) {
        m_building = false;
        return;
    }
    if (IsBuild()) {
        m_lastModifier = nullptr;
        BuildPrimary();
        BBox<double> box;
        CalcOutBoxLocal(box);
        double const tol = CalcBuildTol(box);
        // The object may have been taken out of its node while it wrote.
        node = m_node.GetObj();
        Container<SSlave<Wrap>> children;
        if (node != nullptr && node->ChildrenSL(children)) {
            for (int i = 0; i < children.Length(); ++i) {
                Wrap* child = children[i] != nullptr ? children[i]->GetObj() : nullptr;
                if (child == nullptr || !child->IsValid() || !child->IsObjKind()) continue;
                Obj* obj = NodeObjM(*child);
                if (obj == nullptr) continue;
                if (obj->IsParentModifier()) {
                    obj->BuildModifier(*node, tol);
                    m_lastModifier = *obj;
                }
                if (obj->IsBuild() && obj->IsLinkMe(m_node) && !obj->IsFocused()) obj->Dirty();
            }
        }
    }
    node = m_node.GetObj();
    if (IsParentModifier() && node != nullptr && node->FocusBuffM() != nullptr && hasParent) {
        Wrap* p = parent.GetObj();
        if (p != nullptr) {
            Choice* pc = ObjNodeChoice(*p);
            if (pc != nullptr) pc->Dirty();
        }
    }
    m_building = false;
    parent = nullptr;
}
