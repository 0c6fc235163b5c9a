#pragma once

// The NURBS object of a scene node as the NURBS tools reach it: the scene supplies the object,
// and its node's NURBS cache holds the object's model and its point, edge and element
// selections. Only nodes of a NURBS object itself (kind 8) take part.

#include "scene/NurbsCache.h"
#include "scene/Wrap.h"

// The cache of a valid node of kind 8; null for any other node or one without a cache.
inline NurbsCache<double>* NObjCacheM(Wrap& w) {
    if (!w.IsValid() || w.Kind() != e_WrapNObj) return nullptr;
    return w.ReadNurbsCacheDefer();
}
