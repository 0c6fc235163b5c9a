/*
 * Multiplies two row-by-row 3 x 3 matrices through a local buffer, as entries of both are still
 * read while the product forms.
 */
#include "base/Mat3.h"

template <class T>
void Mat3<T>::DotMatrix(Mat3& result, Mat3 const& other) const {
    T product[9];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            product[3 * k + j] = m[j] * other.m[3 * k] + m[3 + j] * other.m[3 * k + 1] +
                                 m[6 + j] * other.m[3 * k + 2];
    for (int i = 0; i < 9; ++i) result.m[i] = product[i];
}

template class Mat3<double>;
