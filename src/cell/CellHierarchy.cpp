// Trees of tagged cells: connecting a child to its parent and cloning a whole tree.

#include "base/HashContainer.h"
#include "cell/HCell.h"

#include <vector>

bool HCell::IsUnconnected(HCell const* other) const {
    if (other == nullptr) return true;
    for (int i = 0; i < ChildCount(); ++i)
        if (&ChildC(i) == other) return false;
    for (int i = 0; i < other->ChildCount(); ++i)
        if (&other->ChildC(i) == this) return false;
    return true;
}

bool HCell::ConnectAdd(HCell* child) {
    // A cell taken into its own child list would own itself: never freed, or freed twice.
    if (child == nullptr || child == this) return false;
    if (!IsUnconnected(child) || !IsConnectable(child->CellSKey())) return false;
    MoveChild(child, 1);
    child->ConnectParent(m_master);
    return true;
}

static HCell& ChildOf(HCell& cell, int i) {
    return cell.ChildM(i);
}
static HCell const& ChildOf(HCell const& cell, int i) {
    return cell.ChildC(i);
}

// Calls visit on root and then on every descendant in depth-first pre-order. The walk keeps
// its own stack of the cells above and the next child position of each, so a deep tree costs
// no call depth, and it does not depend on the children's parent references being set.
template <class H, class Visit>
static void ForEachPreOrder(H& root, Visit visit) {
    struct Level {
        H* cell;
        int next;
    };
    std::vector<Level> stack{{&root, 0}};
    visit(root);
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.next >= top.cell->ChildCount()) {
            stack.pop_back();
            continue;
        }
        H& child = ChildOf(*top.cell, top.next++);
        visit(child);
        stack.push_back({&child, 0});
    }
}

// Source cell -> its clone. Owns the entries only.
using CloneMap = HashContainer<HashKeySimple<Cell const*, unsigned long long>, HCell*>;

// The clone of source as a tagged cell, or null when its class cannot be made by key or the
// registry makes something that is not a tagged cell.
static HCell* CloneTagged(HCell const& source) {
    Cell* const copy = source.Clone();
    if (copy == nullptr) return nullptr;
    if (!copy->IsInherited(HCell::c_skey)) {
        delete copy;
        return nullptr;
    }
    return static_cast<HCell*>(copy);
}

// Makes every link of every value tag of the tree below root that refers to a cell of the
// source tree refer to that cell's clone; other links keep their target.
static void RepointLinks(HCell& root, CloneMap const& map) {
    ForEachPreOrder(root, [&map](HCell& cell) {
        for (int i = 0; i < cell.TagCount(); ++i) {
            BTag& tag = cell.TagM(i);
            if (!tag.IsTag() || tag.LinkCount() == 0) continue;
            Synapser& links = tag.LinksM();
            for (int k = 0; k < links.Count(); ++k) {
                SSlave<Cell>* const link = links.m_links[k];
                Cell const* const target = link != nullptr ? link->GetObj() : nullptr;
                if (target == nullptr) continue;
                HCell* const* const clone = map.Find({target});
                if (clone != nullptr) *link = static_cast<Cell const&>(**clone);
            }
        }
    });
}

HCell* HCell::CloneHierarchy(HCell const& source) {
    int count = 0;
    ForEachPreOrder(source, [&count](HCell const&) { ++count; });
    // Twice the cells keeps the load at half at most, below the table's limit, so the map is
    // sized once and never grows while it is filled.
    CloneMap map(2 * count);

    HCell* const root = CloneTagged(source);
    if (root == nullptr) return nullptr;
    map.Move(new CloneMap::PairType{{&source}, root}, 1);

    // Each level pairs a source cell with its clone; the clone receives, in order, the clones
    // of the source's children.
    struct Level {
        HCell const* source;
        HCell* clone;
        int next;
    };
    std::vector<Level> stack{{&source, root, 0}};
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.next >= top.source->ChildCount()) {
            stack.pop_back();
            continue;
        }
        HCell const& child = top.source->ChildC(top.next++);
        HCell* const clone = CloneTagged(child);
        if (clone == nullptr || !top.clone->ConnectAdd(clone)) {
            // A partial tree is of no use to the caller: everything made so far goes.
            delete clone;
            delete root;
            return nullptr;
        }
        map.Move(new CloneMap::PairType{{&child}, clone}, 1);
        stack.push_back({&child, clone, 0});
    }

    RepointLinks(*root, map);
    return root;
}
