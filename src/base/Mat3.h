#pragma once

// Mat3<T>: a 3 x 3 matrix of nine values m[0] .. m[8], read row by row: m[3r + c] is the
// element in row r and column c. The rotation about z by a, for instance, holds
// cos a, sin a, 0, -sin a, cos a, 0, 0, 0, 1. Polymorphic only for its destructor.
// Exists for double (compiled in base/Mat3.cpp).

template <class T>
class Mat3 {
public:
    T m[9];

    // The identity.
    Mat3() : m{T(1), T(0), T(0), T(0), T(1), T(0), T(0), T(0), T(1)} {}
    Mat3(T m0, T m1, T m2, T m3, T m4, T m5, T m6, T m7, T m8)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}
    Mat3(Mat3 const&) = default;
    Mat3& operator=(Mat3 const&) = default;
    virtual ~Mat3() = default;

    // result = other * this: result.m[3k + j] = m[j] * other.m[3k] + m[3 + j] * other.m[3k + 1]
    // + m[6 + j] * other.m[3k + 2], summed from left to right. result may be this or other:
    // the product is formed before it is written.
    void DotMatrix(Mat3& result, Mat3 const& other) const;
};

extern template class Mat3<double>;
