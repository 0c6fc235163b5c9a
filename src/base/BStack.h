#pragma once

// One node of a ring of items: a circular, doubly linked list built from an array, each node
// holding one item and its index in that array. The polygon triangulation clips ears off such
// a ring node by node.
//
// The node the constructor runs on is the ring's first node; every other node is allocated
// with new and deleted through the virtual destructor. Users allocate the first node with new
// as well, so that any node of a ring can be removed with DeleteItem.
template <class T>
class BStack {
public:
    int m_index = -1;
    T m_value{};
    BStack* m_prev;
    BStack* m_next;

    // Builds a ring of the n values with this node first (index 0); a node alone points to
    // itself both ways. With n = 0 this node stays alone, its value default-constructed.
    BStack(T const* values, int n) : m_prev(this), m_next(this) {
        if (n <= 0) return;
        m_index = 0;
        m_value = values[0];
        BStack* last = this;
        for (int k = 1; k < n; ++k) {
            BStack* node = new BStack(k, values[k]);
            node->m_prev = last;
            last->m_next = node;
            last = node;
        }
        last->m_next = this;
        m_prev = last;
    }

    // Destroying a node that is still linked destroys the rest of its ring with it; a node
    // already taken out of its ring (next null) destroys nothing else.
    virtual ~BStack() {
        BStack* node = m_next;
        while (node != nullptr && node != this) node = DeleteItem(node);
    }

    // A ring owns its nodes through their links; copying a node would make two owners.
    BStack(BStack const&) = delete;
    BStack& operator=(BStack const&) = delete;

    // Takes node out of its ring and deletes it; returns its former next node, or null for the
    // last node of a ring and for a null node, so that callers can chain the calls.
    static BStack* DeleteItem(BStack* node) {
        if (node == nullptr) return nullptr;
        if (node->m_prev == node) {
            node->m_prev = nullptr;
            node->m_next = nullptr;
            delete node;
            return nullptr;
        }
        BStack* next = node->m_next;
        next->m_prev = node->m_prev;
        node->m_prev->m_next = next;
        node->m_prev = nullptr;
        node->m_next = nullptr;
        delete node;
        return next;
    }

private:
    BStack(int index, T const& value)
        : m_index(index), m_value(value), m_prev(this), m_next(this) {}
};
