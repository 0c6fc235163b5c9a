#pragma once

// The functors of the iterative searches (IterPnt, IterNewton). A functor evaluates one scalar
// of a problem at a parameter and keeps the result, so that a search that owns no data can
// drive several of them and leave its answer in them. Concrete functors add their problem
// fields (segment, target, shared distance bound, view axis) and override CalcVal; the searches
// use only Refresh, Copy, IsInRange and IsThisBetter.
//
// Compiled once for double and float in IterVal.cpp.

#include "base/Vec3.h"

#include <utility>

// The root functor: the parameter, verdict and value of the last evaluation.
template <class T>
class IterVal {
public:
    T t;        // parameter of the last evaluation; the largest finite T until evaluated
    bool valid; // whether value means anything at t
    T value;    // the scalar at t: what the minimisers minimise or Newton drives to zero

    IterVal();
    virtual ~IterVal() = default;

    // Takes other's result (t, valid, value). Derived functors copy their own result fields
    // too; the fields that describe the problem are never copied.
    virtual void Copy(IterVal const& other);
    // Evaluates at t: stores t, then the pair CalcVal gives into valid and value.
    virtual void Refresh(T t_);
    // The scalar at t as (valid, value); the root answers (false, 0).
    virtual std::pair<bool, T> CalcVal(T t_);
    // Called on the first sample of a bracket with the last one: false when no better answer
    // can lie between them. The root never rejects.
    virtual bool IsInRange(IterVal const& other) const;
};

// A functor whose value is a distance from the point pos that the evaluation found.
template <class T>
class IterPos : public IterVal<T> {
public:
    Vec3<T> pos; // the point evaluated at t

    IterPos();

    // Also takes other's pos (other must be an IterPos).
    void Copy(IterVal<T> const& other) override;
    // Whether this result is to be preferred to other's: strictly smaller value (equal or
    // not-a-number values never win).
    virtual bool IsThisBetter(IterPos const& other) const;

    // The bubble rule of the pruning distance functors, for a bracket whose end samples lie in
    // a bubble of radius r whose centre is at distance d from the target. Every point of the
    // bubble lies within d + r, so a bound above that tightens to it (and the bracket stays);
    // otherwise the bracket stays while its nearest possible point, d - r, is within the bound
    // plus a slack of 1e-10. The slack comparison is made in double for both instances.
    static bool IsInBound(T* bound, T d, T r);
};

// The functor of the Newton iteration: the value and its derivative by the parameter. A
// concrete functor fills derValid and der in its own Refresh.
template <class T>
class IterValDer : public IterVal<T> {
public:
    bool derValid; // whether der could be evaluated at t
    T der;         // derivative of value at t

    IterValDer();

    // Also takes other's derValid and der (other must be an IterValDer).
    void Copy(IterVal<T> const& other) override;
};

extern template class IterVal<double>;
extern template class IterVal<float>;
extern template class IterPos<double>;
extern template class IterPos<float>;
extern template class IterValDer<double>;
extern template class IterValDer<float>;
