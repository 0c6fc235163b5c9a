#pragma once

// WinDoor: the legacy builder that fits up to three library window or door shapes into a
// rectangular opening drawn on a wall. For one opening it measures the wall behind it (depth,
// front and back faces), finds wall corners on the opening's left and right sides with their
// angles, builds the drill solid (a closed prism the caller subtracts from the wall) and places
// every enabled shape stretched to the opening, turned in quarter turns, set in or out by its
// offset and mitred at wall corners, as polygons or as shape-instance records.
//
// Opening frame: origin at the corner from which i spans the width and j the height (the axes
// carry the lengths), k normal to the wall face the opening lies on, out of the wall. A point
// (u, v, w) in unit opening coordinates is origin + u i + v j + w k.
//
// One builder serves one build: construct, set the instance mode, drill mode and user depth,
// call CreateWinDoor once, read the results, destroy. The shape, offset and turn arrays are
// not copied and must outlive the builder. User-interface thread only.

#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/VectorArray.h"
#include "base/WrapIndex.h"
#include "cell/EnumICell.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/_PrimObj.h"

class RectCorn;
class Shape3D;

// The two library kinds of the window-and-door object: 0 "window", 1 "door".
ENUM_CELL_CLASS(ec_WinDoorType, 2)
// A registered enumeration of three values that no option set uses.
ENUM_CELL_CLASS(ec_WinDrill, 3)

class WinDoor : public _PrimObj {
    CELL_IDENTITY(GObj, "WinDoor")
    static WinDoor* Create() { return nullptr; }

    using Pts3 = VectorArray<Vec3<double>, double>;

    // A hit face is the front or back face when its normal lies this close to +k or -k.
    static constexpr double c_faceAngle = 0.001;

    ec_PolInst m_instMode;            // 0 polygons, 1 instances
    int m_drillMode = 0;              // 0 off, 1 the measured depth, 2 the user depth
    double m_userDepth = 0.0;         // metres, drill mode 2
    st_UV_OPTIONS m_drillUV;          // the drill solid's UV options (off)
    GObj* m_wall;                     // not owned; its volumes must be built
    RectCorn& m_corn;                 // the opening's corner options; the found flags are written
    DynamicArray<Shape3D*>& m_shapes; // one slot per layer; null: disabled
    double const* m_offsets;          // per slot, along k
    int const* m_turns;               // per slot, quarter turns
    double m_depth = 0.0;             // the measured (or user) wall depth
    int m_frontElem = -1;
    int m_backElem = -1;
    int m_frontPol = -1;
    int m_frontObj = -1;
    int m_backPol = -1;
    int m_backObj = -1;
    Pts3 m_worldOutline;
    Pts3 m_unitOutline;
    double m_leftAngle = 0.0;
    double m_rightAngle = 0.0;

    WinDoor(Elements& elems, GObj* wall, RectCorn& corn, DynamicArray<Shape3D*>& shapes,
            double const* offsets, int const* turns);
    ~WinDoor() override;

    // The whole build; false, nothing done, when every slot is null.
    bool CreateWinDoor(SObject<Polys>& drill, CSys<double> const& frame, double tol);
    void CalculateWallDepth(CSys<double> const& frame, Shape3D& shape, int turns, double tol);
    void CalculateWallDrillCorners(SObject<Polys>& drill, CSys<double> const& frame, double offset,
                                   double tol);
    void CalculateWindDoors(CSys<double> const& frame, double tol);
    // The smallest angle across an edge of the front face lying on the line through a and b;
    // 0 and no corner polygon when none.
    double FindCornerAngle(int& cornerPol, Vec3<double> const& a, Vec3<double> const& b,
                           double tol);
    // The direction of the corner edge between the front face and cornerPol; false when either
    // is unknown.
    bool FindCornerEdgNorm(Vec3<double>& out, int cornerPol);
    // offset * tan(pi / 2 - angle / 2) when the corner and the front face are known, else 0.
    double FindCornerOffset(int cornerPol, double offset, double angle) const;

    // A turn count as 0 to 3.
    static int Turns(int turns) { return WrapIndex(turns, 4); }

private:
    Polys* FrontObject() const;
};

// Registers the window-and-door enumerations.
void RegisterWinDoorCells();
