#pragma once

// ExtendRoofObj: turns thin roof polygons into a roof slab with an overhang. It takes the
// sloped, upward-facing polygons of a source object, thickens them into a closed slab, pushes
// the slab's eave and ridge-side faces outwards along the roof plane and then its verges
// sideways by the overhang (corners included), optionally merges coplanar pieces and gives
// the result the roof material.
//
// Who calls it: the host Extend Roof tool constructs it over its sink, calls AllocExtendRoof on
// the selected geometry, removes the source polygons it returns and writes the result; as a
// registered object in a scene it rebuilds itself from its parent's geometry in Refresh.
//
// Failure: a frame whose k is not a principal axis, a source without sloped upward-facing
// polygons, a missing parent or scene node build nothing and report nothing.
//
// Host user-interface thread only.

#include "objects/roof/RoofParentObj.h"

class ExtendRoofObjOpt;

class ExtendRoofObj : public RoofParentObj {
    CELL_IDENTITY(GObj, "ExtendRoofObj")
    static ExtendRoofObj* Create() { return new ExtendRoofObj(); }

    enum e_Tag : int { e_TagData = 2, e_TagPan };

    // Over a sink of its own (registry) or the caller's.
    ExtendRoofObj();
    explicit ExtendRoofObj(Elements& elems);

    static int FindTagName(char const* name);
    void Refresh() override;

    // The slab of the source's sloped upward-facing polygons (k of cs is up): their indexes
    // go to sel; this object's geometry is replaced by the slab of thickness thick, pushed out
    // by extend at the eaves, ridges and verges, coplanar pieces merged when reduce.
    void AllocExtendRoof(DynamicArray<int>& sel, GObj& src, double extend, double thick,
                         bool reduce, CSys<double> const& cs);

    ExtendRoofObjOpt* DataM();
    ExtendRoofObjOpt const* DataC() const;
};
