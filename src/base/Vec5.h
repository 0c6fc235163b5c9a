#pragma once

// Vec5<T>: five reals held together, such as the five sample parameters of a bracketing
// search. A plain value without a virtual table; the default constructor leaves the values
// uninitialised.

template <class T>
struct Vec5 {
    T v[5];

    Vec5() = default;
    constexpr Vec5(T a, T b, T c, T d, T e) : v{a, b, c, d, e} {}

    constexpr T& operator[](int i) { return v[i]; }
    constexpr T const& operator[](int i) const { return v[i]; }
};
