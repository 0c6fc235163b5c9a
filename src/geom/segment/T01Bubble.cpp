// The members of T01Bubble, compiled once for double and float.

#include "geom/segment/T01Bubble.h"

#include "base/DynamicArray.h"

namespace {

// Lowers size to r when r is below it; a radius that is not a number leaves size alone.
template <class T>
void LowerSize(T& size, T r) {
    if (r < size) size = r;
}

} // namespace

template <class T>
T01Bubble<T>::T01Bubble(T t0_, T t1_, Vec3<T> const& p0, Vec3<T> const& p1, e_PAxis ax) {
    Set(t0_, t1_, p0, p1, ax);
}

template <class T>
void T01Bubble<T>::Set(T t0_, T t1_, Vec3<T> const& p0, Vec3<T> const& p1, e_PAxis ax) {
    this->axis = static_cast<e_PAxis>(-1);
    t0 = t0_;
    t1 = t1_;
    P0 = p0;
    P1 = p1;
    this->Set2Pnt(P0, P1, ax);
}

template <class T>
void T01Bubble<T>::Divide(T01Bubble& lower, Vec3<T> const& P, T t, T& size) {
    // The upper half first: it reads lower's end before lower is cut back.
    t0 = t;
    t1 = lower.t1;
    P0 = P;
    P1 = lower.P1;
    this->Set2Pnt(P0, P1, lower.axis);
    lower.t1 = t;
    lower.P1 = P;
    lower.Set2Pnt(lower.P0, lower.P1, lower.axis);
    LowerSize(size, this->radius);
    LowerSize(size, lower.radius);
}

template <class T>
T01Bubble<T>* T01Bubble<T>::Divide(Vec3<T> const& P, T t, T& size) {
    auto* upper = new T01Bubble(t, t1, P, P1, this->axis);
    t1 = t;
    P1 = P;
    this->Set2Pnt(P0, P1, this->axis);
    LowerSize(size, this->radius);
    LowerSize(size, upper->radius);
    return upper;
}

template class T01Bubble<double>;
template class T01Bubble<float>;

template <class A>
bool ShrinkArrayNotActive(A& array) {
    e_PAxis const inactive = static_cast<e_PAxis>(-1);
    int const n = array.Length();
    int j = 0;
    for (int k = 0; k < n; ++k) {
        if (array[k].axis == inactive) continue;
        if (j != k) array[j] = array[k];
        ++j;
    }
    // Lowering the count never reallocates: the list keeps its storage.
    array.ReAlloc(j);
    return j < n;
}

template bool ShrinkArrayNotActive(DynamicArray<T01Bubble<double>>&);
template bool ShrinkArrayNotActive(DynamicArray<T01Bubble<float>>&);
