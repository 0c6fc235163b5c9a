#pragma once

// EditNurbs<T>: the root of the edit operations on a NURBS model. The operation is its own
// output model (the Nurbs<T> it derives from holds the result) and keeps a counted link to the
// model it edits, which reads null once that model is gone, and the list of input elements the
// output replaces (-1 entries name none): committing the edit removes those from the host before
// the output is written.
//
// Least form, header-only: the link, the replaced-element list and the removal switch, which
// the host writer reads. It lives with the NURBS tools above the geometry libraries and only
// calls down into them.

#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "geom/elem/Nurbs.h"

template <class T>
struct EditNurbsName;
template <>
struct EditNurbsName<double> {
    static constexpr char const* c_name = "EDITNURBD";
};
template <>
struct EditNurbsName<float> {
    static constexpr char const* c_name = "EDITNURBF";
};

template <class T>
class EditNurbs : public Nurbs<T> {
    CELL_IDENTITY(Nurbs<T>, EditNurbsName<T>::c_name)

    SSlave<Cell> m_in;              // the input model; null once it is gone
    DynamicArray<int> m_edit_elems; // input elements the output replaces; -1: none

    // No input, an empty output, nothing replaced.
    EditNurbs() = default;
    // The given model as the input, an empty output, nothing replaced.
    explicit EditNurbs(Nurbs<T>& in) : m_in(static_cast<Cell&>(in)) {}
    ~EditNurbs() override = default;

    // The input model, or null when there is none (any more).
    Nurbs<T>* InNurbs() const { return dynamic_cast<Nurbs<T>*>(m_in.GetObj()); }
    // The output model: the operation itself.
    Nurbs<T> const& OutNurbs() const { return *this; }
    Nurbs<T>& OutNurbsM() { return *this; }

    // Whether committing removes the replaced input elements from the host first.
    virtual bool IsRemoveEditElemI() const { return true; }

    // Moves elem (owned from now on; null moves nothing) into the output and records src as
    // replaced; cap sizes the list's growth (the input's element count when not positive).
    void MoveElemDelete(Element<T>* elem, int src, int cap) {
        if (cap <= 0) {
            Nurbs<T> const* in = InNurbs();
            cap = in && in->m_elems.Length() > 0 ? in->m_elems.Length() : 1;
        }
        if (elem) {
            elem->m_elem_i = this->m_elems.Length();
            Container<Element<T>>& c = this->m_elems;
            c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, elem, cap);
        }
        m_edit_elems.Add(src, cap);
    }
};
