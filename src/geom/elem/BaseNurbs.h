#pragma once

// BaseNurbs<T>: the abstract cell under every geometry model. It embeds the model's shared-
// reference master (so references to a model read null once it is gone, and the last reference
// never deletes it) and the working tolerance of the edit operations built on the model, and
// appends to the cell interface the three operations through which operation cells compute,
// preview and report their result. The concrete model is Nurbs<T> (geom/elem/Nurbs.h).
//
// Instanced for double and float in BaseNurbs.cpp.

#include "cell/Cell.h"

template <class T>
class BaseViewport;
template <class T>
class CSys;

template <class T>
class BaseNurbs;

// The identity code of each instance.
template <class T>
struct BaseNurbsName;
template <>
struct BaseNurbsName<double> {
    static constexpr char const* c_name = "BNURBSD";
};
template <>
struct BaseNurbsName<float> {
    static constexpr char const* c_name = "BNURBSF";
};

template <class T>
class BaseNurbs : public Cell {
    CELL_IDENTITY(Cell, BaseNurbsName<T>::c_name)

    // Bound to this model before anything else is built and destroyed last, so that
    // references see the model for exactly as long as it exists.
    SMaster<Cell> m_master;
    // Set and read by the edit operations; the model itself neither copies, stores nor reads it.
    T m_tolerance = T(0);

    BaseNurbs() : m_master(this) {}
    // A copy is a new cell with a master of its own and tolerance 0.
    BaseNurbs(BaseNurbs const&) : Cell(), m_master(this) {}
    BaseNurbs& operator=(BaseNurbs const&) = delete;
    ~BaseNurbs() override;

    // ---- Cell slots ----------------------------------------------------------------------------
    bool IsThisSM() const override { return true; }
    SMaster<Cell>* ThisSM() override { return &m_master; }
    SSlave<Cell>* ThisSL() override { return &m_master; }
    SMaster<Cell> const* ThisSMC() const override { return &m_master; }
    SSlave<Cell> const* ThisSLC() const override { return &m_master; }

    // ---- Operations of geometry models, in slot order ------------------------------------------

    // Computes a derived operation's result; a plain model has nothing to compute.
    virtual void Alloc() {}
    // Draws a derived operation's preview; a plain model draws nothing.
    virtual void Draw(BaseViewport<T>& /*vpt*/, CSys<T> const* /*cs*/) const {}
    // The cell holding a derived operation's output selection; none for a plain model.
    virtual Cell const* SelOutCellP() const { return nullptr; }
};

extern template class BaseNurbs<double>;
extern template class BaseNurbs<float>;
