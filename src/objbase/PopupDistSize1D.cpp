#include "objbase/PopupDistSize1D.h"

PopupDistSize1D::~PopupDistSize1D() = default;
