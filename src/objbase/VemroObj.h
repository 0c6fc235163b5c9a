#pragma once

// VemroObj: the generic mesh object. It holds a piece of plain mesh as parameters (points,
// polygons with their materials and attributes, UV maps, the material list), so that the mesh
// is copied, compared and streamed like any other cell, and rebuilds its working geometry from
// those tags whenever they change. The scene's node layer makes one from host geometry and
// keeps it as the object of a node of kind 6.

#include "objbase/GObj.h"

class DAV3DCell;
class PolysCell;
class UVMapsCell;

class VemroObj : public GObj {
    CELL_IDENTITY(GObj, "VemroObj")
    static VemroObj* Create() { return nullptr; }

    enum e_Tag : int { e_TagPoints = 2, e_TagPolys = 3, e_TagUVMaps = 4, e_TagPan = 5 };

    explicit VemroObj(Elements& elems);

    void AllocTags() override;
    // "Pan", "UVMaps", "Polys", "Points", "UV", then the materials; only tagged cells are
    // reset, so the mesh tags keep their contents.
    void DefaultTags() override;
    // The node layer drives the object: building through the protocol stays off.
    void IniObj() override {}
    bool IsBuild() const override { return true; }
    bool IsParentModifier() const override { return false; }
    char const* ChoiceName() const override { return "Vemro Object"; }
    // When dirty: the choice's refresh, then the working geometry rebuilt from the tags.
    void Refresh() override;
    // Writes the polygons and surfaces, then makes every point new for the next write.
    void Write() override;
    // The node's host frame and true; without a node the axis-swap frame and false.
    bool CalcObjRCSys(CSys<double>& cs) override;
    void WrapRefreshTagsFromGeom() override { RefreshTagsFromGeom(); }

    // The working geometry from the tags. A polygon record naming a point the points tag does
    // not hold is skipped together with its UV lists; a UV list naming a value its map does not
    // hold, or not matching its polygon's size, is left empty.
    void AllocGeom();
    // The tags from the working geometry, dependents of each tag dirtied.
    void RefreshTagsFromGeom();

    // Prepare a write to one data tag: live dependents are dirtied, dead ones dropped; the
    // tag's value cell (null when missing).
    DAV3DCell* PointsDirtSynap();
    PolysCell* PolysDirtSynap();
    UVMapsCell* UVMapsDirtSynap();

    DAV3DCell const* PointsC() const;
    PolysCell const* PolysC() const;
    UVMapsCell const* UVMapsC() const;
};
