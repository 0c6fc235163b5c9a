/*
 * Instantiates the model base for double and float, and stops the build if either identity key
 * changes.
 */
#include "geom/elem/BaseNurbs.h"

static_assert(BaseNurbs<double>::c_skey == 0xa60fca82838ba996ull);
static_assert(BaseNurbs<float>::c_skey == 0x23ee0955d05fc4b0ull);

template <class T>
BaseNurbs<T>::~BaseNurbs() = default;

template class BaseNurbs<double>;
template class BaseNurbs<float>;
