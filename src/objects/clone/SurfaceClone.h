#pragma once

// The surface clone object: copies of the clone source scattered at random over the surfaces
// picked with the edit tool it owns ("ExtrT"), uniformly per unit of area: a copy's triangle
// is drawn with a probability proportional to its area, its point uniformly inside it. Each
// copy stands on the surface with its Z axis along the triangle's normal, optionally turned
// about it and scaled by random amounts. Sampling is done in world coordinates.
//
// The picked surfaces are tessellated once into a cache (points, triangles and running area
// sums) that serves the rebuilds until the picks, the scene geometry or the tessellation
// density change; picks whose tessellation would be past the build budget are refused before
// anything is tessellated. The draws come from the module generator (BRand) in a fixed order per
// copy: the triangle, the point (pairs until one falls inside), the turn, the size.

#include "base/DynamicArray.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "geom/elem/Points.h"
#include "objects/clone/CloneObj.h"
#include "options/OptSetTags.h"

#include <cstdint>

class ExtrSurfTool;

ENUM_CELL_CLASS(ec_CloneSurCount, 2) // 0 "absolute", 1 "per sq.unit"

class SurfaceCloneOpt : public HCell {
    CELL_IDENTITY(HCell, "SurfaceCloneOpt")

    enum e_Tag : int { e_CountMode = 0, e_Count, e_RandRot, e_RandScale, c_tagCount };

    SurfaceCloneOpt();
    ~SurfaceCloneOpt() override;
    static SurfaceCloneOpt* Create() { return new SurfaceCloneOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
};

// The area of one square unit of the distance-unit mode in model units (square metres): a
// square foot in the automatic imperial mode (1), a square metre otherwise.
double CloneSurfaceAreaUnit(int unitsMode);

class SurfaceCloneObj : public CloneObj {
    CELL_IDENTITY(CloneObj, "SurfaceCloneObj")
    static SurfaceCloneObj* Create() { return nullptr; }

    // The sampling cache.
    Points<double> m_cachePnts;
    DynamicArray<Vec3<int>> m_cacheTris;
    DynamicArray<double> m_cacheSums;

    SurfaceCloneObj(Elements& elems, BShapeLibrary* lib);
    ~SurfaceCloneObj() override;

    // A changed pick tool empties the cache; "Count" raised to 1, "RandScale" to 0; then the
    // base's.
    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override { DefaultKindTags(); }
    bool IsTool() const override { return true; }
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    NumPanel* PanelM() override { return KindPanelM(); }
    // The base's, then "Data" linked with the options' "SurfaceClone".
    void IniObj() override;
    // The parent frame; always true.
    bool CalcObjRCSys(CSys<double>& cs) override;
    void AllocClone(GObj const* scene, double tol) override;

    // Empties the sampling cache.
    void ResetCache();
    // Fills the cache from the picked surfaces of scene when it is empty or out of date. False,
    // the cache left empty, when sampling them would make more triangles or points than one
    // build writes (base/BuildBudget.h): their spans times the source's NURBS division squared
    // has no ceiling. The count is made from the spans before anything is frozen.
    bool AllocCache(GObj const& scene);
    // The number of copies the options ask for over the cached area; a number beyond the most
    // one layout makes is answered as that most plus one.
    int CalcCopyCount() const;

    ExtrSurfTool* ExtrM() const;
    SurfaceCloneOpt* DataM() const;
    static int FindTagName(char const* name);

private:
    // What the cache was built from: the scene object, its geometry and the density.
    std::uint64_t SceneKey(GObj const& scene) const;
    std::uint64_t m_cacheKey = 0;
};
