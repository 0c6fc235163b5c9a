/*
 * Keeps the last result of an evaluation and moves it between functors. Refresh records the
 * parameter and takes validity and value from the virtual CalcVal, so a derived class can change
 * the measure by overriding that alone. Copy hands over a finished result without evaluating
 * again.
 */
#include "geom/segment/IterVal.h"

#include <limits>

// ---- IterVal ------------------------------------------------------------------------------------

template <class T>
IterVal<T>::IterVal()
    : t(std::numeric_limits<T>::max()), valid(false), value(std::numeric_limits<T>::max()) {}

template <class T>
void IterVal<T>::Copy(IterVal const& other) {
    t = other.t;
    valid = other.valid;
    value = other.value;
}

template <class T>
void IterVal<T>::Refresh(T t_) {
    t = t_;
    std::pair<bool, T> const r = CalcVal(t_);
    valid = r.first;
    value = r.second;
}

template <class T>
std::pair<bool, T> IterVal<T>::CalcVal(T) {
    return {false, T(0)};
}

template <class T>
bool IterVal<T>::IsInRange(IterVal const&) const {
    return true;
}

// ---- IterPos ------------------------------------------------------------------------------------

template <class T>
IterPos<T>::IterPos() : pos(T(0), T(0), T(0)) {}

template <class T>
void IterPos<T>::Copy(IterVal<T> const& other) {
    IterVal<T>::Copy(other);
    // The static_cast makes no run-time check, so passing a functor of another kind is undefined
    // behaviour.
    pos = static_cast<IterPos const&>(other).pos;
}

template <class T>
bool IterPos<T>::IsThisBetter(IterPos const& other) const {
    return this->value < other.value;
}

template <class T>
bool IterPos<T>::IsInBound(T* bound, T d, T r) {
    // With d = 10 and r = 2, a bound of 15 drops to 12 and the result is true; a bound of 9 stays
    // and passes, as 9 >= 8; a bound of 7 stays and gives false.
    T const b = *bound;
    T const far = d + r;
    if (b > far) {
        *bound = far;
        return true;
    }
    T const near = d - r;
    return static_cast<double>(b) + 1e-10 >= static_cast<double>(near);
}

// ---- IterValDer ---------------------------------------------------------------------------------

template <class T>
IterValDer<T>::IterValDer() : derValid(false), der(T(0)) {}

template <class T>
void IterValDer<T>::Copy(IterVal<T> const& other) {
    IterVal<T>::Copy(other);
    IterValDer const& o = static_cast<IterValDer const&>(other);
    derValid = o.derValid;
    der = o.der;
}

template class IterVal<double>;
template class IterVal<float>;
template class IterPos<double>;
template class IterPos<float>;
template class IterValDer<double>;
template class IterValDer<float>;
