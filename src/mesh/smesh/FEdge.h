#pragma once

// FEdge<T>: the shared-edge record that freezing NURBS elements leaves between its frozen
// surfaces. It adds nothing to the shared edge and draws nothing.

#include "geom/elem/ShaEdg.h"

template <class T>
class FEdge : public ShaEdg<T> {
public:
    FEdge() = default;
    ~FEdge() override;
    void Draw(BaseViewport<T>&, CSys<T> const*) const override {}
};

extern template class FEdge<double>;
extern template class FEdge<float>;
