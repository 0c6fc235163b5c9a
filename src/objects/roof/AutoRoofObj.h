#pragma once

// AutoRoofObj: covers the footprint of its parent geometry with a hip roof. Every outline edge
// gets a face rising into the footprint at one slope; hips, valleys and ridges arise where the
// faces meet (the skeleton of AllocAutoRoofPolys); the faces, closed at the bottom by the
// footprint itself turned to face down, are written as polygons with the roof material.
//
// Who calls it: the host Auto Roof tool builds one over its working geometry and calls
// AllocAutoRoof in its build callback; as a registered cell it rebuilds itself from its parent
// node in Refresh.
//
// The footprint is the outline of the parent's polygons and curves that lie in the work plane
// moved up to the top of the parent's box: the open edges of those polygons (the outline of
// their union) and those closed curves, joined into loops and turned into flat faces, one per
// outer loop. The loops of the parent's flat faces in that plane count as its curves do. A hole
// given as a hole (a closed curve inside another outline, a flat face's own hole loop) is a
// courtyard: every edge round it gets a face rising away from it, and the bottom keeps it. A
// gap that polygons enclose (the room inside a ring of walls) is covered: the roof and its
// bottom span the whole outline, so that the shell is closed.
//
// Failure: no parent geometry, an up axis that is not a principal direction or no closed loop
// builds nothing; a face whose skeleton does not close within the iteration limit is left out,
// the bottom stays, except round a courtyard: a footprint with a courtyard whose roof does not
// close is left out whole, and counted in the result of AllocAutoRoof so that the tool can say
// so (Refresh, without a user, builds the rest silently).
//
// Host user-interface thread only.

#include "cell/HCell.h"
#include "objects/roof/RoofParentObj.h"

class RoofOpt;

class AutoRoofObjOpt : public HCell {
    CELL_IDENTITY(HCell, "AutoRoofObjOpt")

    enum e_Tag : int {
        e_CustMat = 0,
        e_RoofMat,
        e_ObjPortAxis,
        e_ParentGeom,
        e_MaxIter,
        c_tagCount
    };

    AutoRoofObjOpt();
    ~AutoRoofObjOpt() override;
    static AutoRoofObjOpt* Create() { return new AutoRoofObjOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    // MaxIter, ParentGeom, ObjPortAxis, RoofMat (kept), CustMat: from the last to the first.
    void DefaultTags() override;
    static int FindTagName(char const* name);
};

class AutoRoofObj : public RoofParentObj {
    CELL_IDENTITY(GObj, "AutoRoofObj")
    static AutoRoofObj* Create() { return new AutoRoofObj(); }

    enum e_Tag : int { e_TagData = 2, e_TagRoof, e_TagPan };

    // Over a sink of its own (registry) or the caller's.
    AutoRoofObj();
    explicit AutoRoofObj(Elements& elems);

    static int FindTagName(char const* name);
    // When dirty and placed under a parent: the roof over the parent's footprint.
    void Refresh() override;

    // The roof over the footprint of parent in the work plane cs (k up), faces at angle
    // (radians; nothing outside [0, c_roofMaxSlope]), at most maxIter wavefront events per
    // footprint; polysType and freezeErr do not change the result. Replaces nothing: the
    // caller starts from an empty working set. Returns the number of footprints with courtyards
    // left out because their roof would not close; *cut (when given) counts the footprints
    // whose roof the limit stopped before it closed.
    int AllocAutoRoof(GObj& parent, int polysType, double angle, int maxIter, double freezeErr,
                      double tol, CSys<double> const& cs, int* cut = nullptr);

    AutoRoofObjOpt* DataM();
    AutoRoofObjOpt const* DataC() const;
    RoofOpt* RoofM();
    RoofOpt const* RoofC() const;
};

// Registers the automatic roof object and its option set.
void RegisterAutoRoofObjCells();
