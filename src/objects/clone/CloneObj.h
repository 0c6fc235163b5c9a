#pragma once

// CloneObj: the common base of the clone objects (array, surface, radial, point and line
// clones). A clone kind decides where the copies go and calls AddClone once per copy; the
// base owns what every kind shares:
//
// - the option tags "Src", "Rail", "Rand", "Coll" and "Boolean", linked to the global clone
//   options by IniObj;
// - the measurement of the source: the selected scene geometry (its box in the frame of the
//   source view axis) or the current shape of the shape library (its stored size);
// - AddClone: one copy in a frame with the pivot, the scale and the random jitter applied,
//   as reference copies of the selected scene elements, copied library curves and polygons,
//   or a shape instance tested for collisions, each optionally cut to the picked area;
// - the area: picked polygons extruded into closed volumes that copies are cut against;
// - writing, drawing the source frame, rulers, collision shapes and the area, and the
//   viewport box of the source;
// - the rail layout shared by the radial and line kinds (AllocRailClone).
//
// Random draws come from the module generator (BRand) in a fixed order per copy, so that a
// seeded generator places the same copies on every platform; an unseeded one moves them at
// every rebuild.
//
// The host's user-interface thread only. A clone object is made only by a kind's
// constructor; the registry holds the class without a factory.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/SObject.h"
#include "base/VectorArray.h"
#include "mesh/polys/Refs.h"
#include "objbase/GObj.h"
#include "objects/clone/CloneColl.h"
#include "objects/clone/CloneFit.h"

#include <string>
#include <vector>

class BShapeLibrary;
class CloneCollOpt;
class CloneRailOpt;
class CloneRandOpt;
class CloneSrcOpt;
class Cur;
class OldLibFile;
class Shape;
class UcsBut;

// The measured source that a kind hands to AddClone for every copy.
struct SrcCloneDat {
    // The view frame of the source axis, origin at the world origin (scene source only).
    CSys<double> frame;
    // The box of the source's points in that frame (scene source only).
    BBox<double> box;
    // The source's extent along its three axes, times the source scale when that is not 1.
    Vec3<double> size{0.0, 0.0, 0.0};
};

class CloneObj : public GObj {
    CELL_IDENTITY(GObj, "CloneObj")
    static CloneObj* Create() { return nullptr; }

    enum e_Tag : int {
        e_TagSrc = 2,
        e_TagRail,
        e_TagRand,
        e_TagColl,
        e_TagBoolean,
        e_TagCount // the first tag index of a kind
    };
    // Every kind holds its construction or edit tool, its own option set and its panel model
    // after the base tags.
    enum e_KindTag : int { e_TagTool = e_TagCount, e_TagData, e_TagPan, e_KindTagCount };

    SSlave<GObj> m_sceneObj;                      // the scene object of the last AllocClone
    Refs m_refs;                                  // copies of the selected scene elements
    Curs m_railCurs;                              // the kinds' rail curves
    SObject<GObj> m_area;                         // holds the area volumes; empty without an area
    SSlave<UcsBut> m_but;                         // not used by the base
    std::vector<BRay<double>> m_railTicks;        // pivot spacing: a tick per copy (world)
    VectorArray<Vec3<double>, double> m_copyEnds; // bound spacing: start and end per copy
    SObject<BShapeLibrary> m_lib;                 // the library source; owned
    // The last AllocClone made nothing because the options asked for more copies than one
    // layout makes (a count typed with digits too many): the tool tells the user.
    bool m_tooMany = false;
    // The last AllocClone made nothing because its copies times what one copy writes would be
    // more than one build writes (base/BuildBudget.h): the refusal the tool tells, naming the
    // kind's controls; empty otherwise.
    std::string m_overBudget;
    // The last AllocClone laid out no copy by the copies' bounds: why (CloneUnfit); the tool
    // tells the user, naming its controls.
    CloneUnfit m_unfit;

    explicit CloneObj(Elements& elems);
    ~CloneObj() override;

    // ---- Overrides -----------------------------------------------------------------------------
    // Clamps the dirty source scale and jitter tags, then the object's refresh.
    void Refresh() override;
    void AllocTags() override;
    // "Boolean" 1, then "Coll", "Rand", "Rail", "Src", "UV", "Materials".
    void DefaultTags() override;
    bool CalcVptBox(BBox2D<double>& out, BaseViewport<double> const& vp) const override;
    bool IsTool() const override { return false; }
    int Mouse() override { return GObj::Mouse(); }
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    // Links the options to the global ones and adds the source-axis button.
    void IniObj() override;
    // Empties the rail curves, the reference copies, the rulers, then the object's geometry.
    void ResetGeom() override;
    // Writes the copies when the tool is phased (WriteCopies).
    void Write() override { WriteCopies(); }
    char const* ChoiceName() const override { return "Clone"; }

    // ---- Operations of clone kinds -------------------------------------------------------------
    // Keeps the scene object and rebuilds the area when one is picked; a kind calls this
    // first and then lays out its copies. The number is the kind's tolerance.
    virtual void AllocClone(GObj const* scene, double tol);
    // Whether the kind lays the source out by its bounds along an axis (pivot component 0).
    virtual bool IsBoundX() const { return false; }
    virtual bool IsBoundY() const { return false; }
    virtual bool IsBoundZ() const { return false; }

    // ---- Tags ----------------------------------------------------------------------------------
    CloneSrcOpt* SrcM() const;
    CloneRailOpt* RailM() const;
    CloneRandOpt* RandM() const;
    CloneCollOpt* CollM() const;
    int Boolean() const;
    static int FindTagName(char const* name);

    // ---- Source --------------------------------------------------------------------------------
    bool IsLib3D() const;
    bool IsInst() const;
    bool IsColl() const;
    bool IsSceneColl() const;
    bool IsPolys() const;
    bool IsAreaPick() const;
    bool CalcSrcCloneDat(SrcCloneDat& out) const;
    bool CalcSceneSrcCloneDat(SrcCloneDat& out) const;
    bool CalcLibSrcCloneDat(SrcCloneDat& out) const;
    void CalcSrcSceneCSys(CSys<double>& out) const;
    // The source pivot in world coordinates; false without input points.
    bool CalcSrcPivot(Vec3<double>& out) const;
    // The library's current shape when it is a valid preset; null otherwise.
    Shape* LibShapeM() const;
    // What one copy of the source writes: its points and elements (the scene's selection, the
    // library shape's points, polygons, surfaces and curve points, one shape instance).
    long double CalcCopySize() const;
    // Whether copies of the source are more than one build writes.
    bool CopiesOverBudget(long double copies) const;

    // ---- Copies --------------------------------------------------------------------------------
    // Makes one copy in frame (null: none), scaled by scale (null: (1, 1, 1)), of the measured
    // source, jittered by rand (null or disabled: none); tol is handed to the area cut and
    // hint is the expected number of copies.
    void AddClone(CSys<double> const* frame, Vec3<double> const* scale, SrcCloneDat const& src,
                  CloneRandOpt const* rand, double tol, int hint);
    // Builds the area volumes from the scene object's picked polygons and surfaces.
    void AllocArea(GObj const* scene);
    // Lays copies out along rail (rail2: its copy flattened into the frame's XY plane), frame
    // being the coordinates of both; opt's spacing, endScale the last copy's scale.
    void AllocRailClone(Cur& rail, Cur& rail2, CSys<double> const& frame, CloneRailOpt const& opt,
                        double endScale, double tol);
    // Takes the copies (curves, polygons, instances and reference copies) from the frame the
    // kind built them in to world coordinates.
    void TransfCopiesToWorld(CSys<double> const& cs);
    // Writes curves, polygons, instances and reference copies; false, writing nothing, while
    // the tool is not phased.
    bool WriteCopies();

    // Empty panels of the base.
    void AddSrcPanel(NumPanel& /*pan*/) {}
    void AddBoundPanel(NumPanel& /*pan*/) {}
    void AddRandPanel(NumPanel& /*pan*/) {}

protected:
    // The kind's tags: the base tags when fewer exist, then the tool (under toolName), the
    // option set "Data" and the panel "Pan"; nothing when they exist.
    void AllocKindTags(char const* toolName, Cell* (*makeTool)(), Cell* (*makeData)());
    // Resets "Pan", "Data" and the tool, then the base tags.
    void DefaultKindTags();
    // Links tag mine both ways with the options tree's tag theirs when both hold values of the
    // same class; false otherwise.
    bool LinkOpt(int mine, int theirs);
    BTool* KindToolM() const;
    HCell* KindDataM() const;
    NumPanel* KindPanelM() const;
    // The tag index of a kind's name: its tool (toolName), "Data", "Pan", else the base's.
    static int KindFindTagName(char const* name, char const* toolName);
    // The rail option tests of the rail kinds: bound spacing, gaps decide, counts decide.
    bool IsRailBound() const;
    bool IsRailGap() const;
    bool IsRailCounts() const;
    // Refreshes a dirty rail "Count" and raises it to 1.
    void ClampRailCount();
    // Integer tag i of the kind's option set (0 when missing).
    int DataInt(int i) const;
    double DataDbl(int i) const;

    // Empties the rail curves and their points.
    void ResetRailCurs();
    // When the rail curves hold exactly one curve: appends a copy of it flattened into the
    // XY plane (the second rail of AllocRailClone).
    void AddFlatRail();

    // The tool as a phased one: a construction tool out of phase 0 or an edit tool with zones.
    bool IsToolPhased() const;

private:
    void AddLibClone(Shape& shape, CSys<double> const* f, Vec3<double> const& pivot, Vec3<double> s,
                     CloneRandOpt const* rand, double tol, int hint);
    void AddSceneClone(CSys<double> const* f, Vec3<double> const& pivot, Vec3<double> const* scale,
                       SrcCloneDat const& src, CloneRandOpt const* rand, double tol);
    void AddInstance(Shape& shape, CSys<double> const* f, Vec3<double> const& pivot,
                     Vec3<double> const& s, int hint);
    // Cuts copy to the area volumes and appends the polygons of the result.
    void AddAreaCut(Polys& copy, double tol);

    CloneCollIndex m_collIndex; // the held instances, for the self-collision test
    // The scene object's instances, for the scene-collision test: read at the first test of a
    // build (m_sceneCollRead), and used only when the scene's list has no gap.
    CloneCollIndex m_sceneCollIndex;
    bool m_sceneCollRead = false;
};
