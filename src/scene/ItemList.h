#pragma once

// Item lists: the labels, and optionally the values, of an enumeration or combo control. The
// panel functions of objects and tools build one inline when they add such a control; the
// control copies the label pointers and clones the values it needs, so the list may go right
// after the add operation. Labels are not copied: they are string literals of the program and
// must outlive every control that shows them.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "cell/Cell.h"

#include <initializer_list>
#include <utility>

// Labels only.
class PanStrItems {
public:
    DynamicArray<char const*> m_labels;

    PanStrItems() = default;
    // count label pointers follow; a count below 1 gives no items. The variable argument list
    // cannot tell how many arguments were really passed, so the count must be exact.
    explicit PanStrItems(int count, ...);
    // The same from a list that knows its own length.
    PanStrItems(std::initializer_list<char const*> labels);
    PanStrItems(PanStrItems const&) = delete;
    PanStrItems& operator=(PanStrItems const&) = delete;

    // ---- Virtual operations, in slot order -----------------------------------------------------
    virtual ~PanStrItems();
    // A new value cell for item i (the caller owns it); null when the items have no values or
    // i names no item.
    virtual Cell* CloneValue(int /*i*/) const { return nullptr; }
    // The class key of the item values; 0 when the items have no values.
    virtual unsigned long long ValueShortKey() const { return 0; }

    int Count() const { return m_labels.Length(); }
};

// Labels with one value cell of class C per item, holding a T.
template <class T, class C>
class PanStrValItems : public PanStrItems {
public:
    // One C per label, in the same order.
    Container<Cell> m_values;

    // n is the number of arguments that follow, given as n / 2 pairs of a label pointer and a
    // T; the list has n / 2 items, none when n is below 2.
    explicit PanStrValItems(int n, ...);
    PanStrValItems(std::initializer_list<std::pair<char const*, T>> items);
    ~PanStrValItems() override;

    Cell* CloneValue(int i) const override;
    unsigned long long ValueShortKey() const override { return C::c_skey; }

    void AddItem(char const* label, T value);
};

class AngleCell;
extern template class PanStrValItems<double, AngleCell>;

// The angle list of angle enumerations: labels paired with angles in radians.
using PanAngleItems = PanStrValItems<double, AngleCell>;
