#include "scene/ItemList.h"

#include "cell/ParamCells.h"

#include <cstdarg>

PanStrItems::PanStrItems(int count, ...) {
    va_list args;
    va_start(args, count);
    if (count > 0) m_labels.ReAllocMem(count);
    for (int i = 0; i < count; ++i) m_labels.Add(va_arg(args, char const*), 4);
    va_end(args);
}

PanStrItems::PanStrItems(std::initializer_list<char const*> labels) {
    m_labels.ReAllocMem(static_cast<int>(labels.size()));
    for (char const* label : labels) m_labels.Add(label, 4);
}

PanStrItems::~PanStrItems() = default;

template <class T, class C>
PanStrValItems<T, C>::PanStrValItems(int n, ...) {
    va_list args;
    va_start(args, n);
    int const items = n >= 2 ? n / 2 : 0;
    for (int i = 0; i < items; ++i) {
        char const* const label = va_arg(args, char const*);
        T const value = va_arg(args, T);
        AddItem(label, value);
    }
    va_end(args);
}

template <class T, class C>
PanStrValItems<T, C>::PanStrValItems(std::initializer_list<std::pair<char const*, T>> items) {
    for (auto const& item : items) AddItem(item.first, item.second);
}

template <class T, class C>
PanStrValItems<T, C>::~PanStrValItems() = default;

template <class T, class C>
void PanStrValItems<T, C>::AddItem(char const* label, T value) {
    m_labels.Add(label, 4);
    m_values.m_items = MoveItemToCont(m_values.m_items, m_values.m_count, m_values.m_capacity,
                                      static_cast<Cell*>(new C(value)), 4);
}

template <class T, class C>
Cell* PanStrValItems<T, C>::CloneValue(int i) const {
    if (i < 0 || i >= m_values.m_count || m_values[i] == nullptr) return nullptr;
    C* const copy = new C();
    copy->Copy(*m_values[i]);
    return copy;
}

template class PanStrValItems<double, AngleCell>;
