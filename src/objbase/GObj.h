#pragma once

// GObj: the working geometry object. Every tool holds one as its working set and every
// parametric object derives from it. It sits on an element source and sink (Elements), reads
// the user's curves, polygons, surfaces, shape instances and UV maps from it into its own
// models, holds them while a tool works, converts between them, and writes the result back
// through the same interface between BuildBegin and BuildEnd.
//
// The geometric operations (extrusions, booleans, slicing, conversions) change the sink in
// one order: first the removal of the source elements the result replaces, then the writes;
// new points are written as new.

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/elem/PolPick.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Polys.h"
#include "objbase/Obj.h"
#include "scene/Wrap.h"

class NumPanel;
class UVOpt;
struct s_PanGenHelper;
struct st_UV_OPTIONS;
template <class T>
struct Pnt;
template <class T>
struct Range;

// What a working object reads from its element source.
enum ObjAllocFlag : int {
    e_AllocCurs = 0x01,     // the curves
    e_AllocGroups = 0x02,   // with the curves: the curve groups
    e_AllocPolys = 0x04,    // polygons, surfaces and shape instances
    e_AllocVolumes = 0x08,  // the volumes
    e_AllocUV = 0x10,       // UV maps (polygons), UVs kept (volumes)
    e_AllocTopo = 0x20,     // with the polygons: point and surface topology
    e_AllocSelected = 0x40, // only the selected elements, when the source has a selection
};

class GObj : public Obj, public WrapObj {
    CELL_IDENTITY(Obj, "GObj")
    static GObj* Create() { return nullptr; }

    // Tag indexes.
    enum e_Tag : int { e_TagMaterials = 0, e_TagUV = 1 };

    Elements* m_elems;  // the element source and sink; not owned
    Curs m_curs;        // the curves, over their own store
    Polys m_polys;      // polygons, surfaces, shape instances, UV maps and topology
    CGroups m_groups;   // the planar connected groups of the curves
    CVolumes m_volumes; // the connected polygon objects of the source
    BBox<double> m_box; // empty at construction

    // Empty models over the source; the tags are created.
    explicit GObj(Elements& elems);
    // A working copy on other's source: a copy of its polygons (points made new when asNew);
    // curves, groups and volumes empty; no tags.
    GObj(GObj& other, bool asNew);
    // Volumes, groups, polygons and curves go, in that order.
    ~GObj() override;

    // ---- Overrides -----------------------------------------------------------------------------
    void Refresh() override { Choice::Refresh(); }
    int Mouse() override { return Choice::Mouse(); }
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "GObj"; }
    // The options tree's "PickAutoParent" set: whether a new object links to the node under
    // the cursor. Empty before the tree exists.
    SSlave<HCell> AutoParentOptSL() const override;
    bool CalcOutBoxLocal(BBox<double>& box) override;
    void Snap(BEvent& ev, SSlave<Hnd> const& hnd, SSlave<Wrap> node, f_SnapMask mask) override;
    void BuildPrimary() override;
    bool BuildModifier(Wrap& parent, double tol) override;
    void ResetGeom() override;
    void AllocTags() override;
    void DefaultTags() override;
    bool IsBuild() const override { return Obj::IsBuild(); }
    bool IsParentModifier() const override { return Obj::IsParentModifier(); }

    // ---- The object as the scene reaches it ----------------------------------------------------
    Choice* WrapChoiceM() override { return this; }
    Polys* WrapPolysM() override { return &m_polys; }
    Elements* WrapElemM() override { return m_elems; }
    CVolumes* WrapVolumesM() override { return &m_volumes; }
    // Reads by the flags; only from the object's own source (false for another one).
    bool WrapAlloc(Elements& elems, unsigned flags) override;
    WrapObj* WrapNewGObj(Elements& elems) override;
    void WrapResetGeom() override { ResetGeom(); }
    bool IsLastModifierLive() const override { return LastModifier() != nullptr; }
    void WrapSnap(BEvent& ev, SSlave<Hnd> const& hnd, SSlave<Wrap> const& node,
                  f_SnapMask mask) override;

    // ---- Operations of working objects, in slot order ------------------------------------------
    // The tool's frame when the object's tool owns it (CSysOwner() == 0); false otherwise.
    virtual bool CalcObjRCSys(CSys<double>& cs);
    // The object's tool builds flat geometry.
    virtual bool Is2d() const;
    // Writes the object's geometry; the base writes nothing.
    virtual void Write() {}
    // Applies the object to a parent node; the base does nothing.
    virtual void WriteModifier(Wrap& /*parent*/, double /*tol*/) {}
    // Who owns the object's frame: 0 its tool; anything else: it has none of its own.
    virtual int CSysOwner() const { return 2; }
    // Hands a host node's frame to the object's construction tool when the tool owns the
    // frame; false otherwise or when the tool takes nothing.
    bool SyncPlatfRCSys(CSys<double> const& frame, e_SyncNodeCSys mode);

    // ---- Reading -------------------------------------------------------------------------------
    void Alloc(int flags);
    // The older form: curves, groups (with curves), polygons, UVs, topology (with polygons),
    // volumes; never filtered by selection.
    void Alloc(bool curs, bool groups, bool polys, bool uv, bool topo, bool volumes);
    // Curves, then polygons (all elements, UVs when asked) with full topology, in place of the
    // curves and polygons held.
    bool AllocObjectTopo(bool uv);
    // The volumes from all elements (UVs kept when asked) in place of those held, the curves
    // re-read first when asked.
    bool AllocVolumesUV(bool uv, bool readCurs);
    // Drops the polygons' links to source elements, makes every polygon point new and empties
    // the source's input.
    void ResetInElem();
    bool IsEmpty() const;

    // ---- Tags and options ----------------------------------------------------------------------
    // 1 for "UV", 0 for "Materials", -1 otherwise.
    static int FindTagName(char const* name);
    // The "UV" tag's cell; null when missing.
    UVOpt* UVOptM();
    UVOpt const* UVOptC() const;
    void UVDefault();
    // The UV switches as the plain record the extrusions take (defaults without the tag).
    void ExportUVOptions(st_UV_OPTIONS& out) const;

    // The UV group of an object panel: "Make UV Map", "Real-World Size" (enabled with it) and
    // the "U Size" and "V Size" distances (enabled with both), bound to GObj / UV.
    static void AddUvPanel(NumPanel& pan, s_PanGenHelper& gen);

    // ---- Frames and boxes ----------------------------------------------------------------------
    // The frame the object is placed in: the legacy frame when its node has a parent, the
    // node's own frame otherwise, the axis-swap frame without a node.
    CSys<double> ParentRCSys();
    // The output box mapped from cs to world; false (an empty box at cs's origin) when the
    // source has no valid output box.
    bool CalcOutBoxWorld(BBox<double>& box, CSys<double> const& cs) const;

    // ---- Picks ---------------------------------------------------------------------------------
    void CalcSelCurSegPics(Container<GeomPick<double>>& out) const;
    void CalcSelSurfEdgPics(Container<GeomPick<double>>& out) const;
    bool FlipEndSegPntI(GeomPick<double>& pick) const;
    bool AlignToEndSegPntI(GeomPick<double>& pick) const;
    BaseSegment<double> const* PickSeg(GeomPick<double> const& pick) const;
    bool IsEqualPick(GeomPick<double> const& a, GeomPick<double> const& b) const;
    bool IsEqualPickEdg(GeomPick<double> const& a, GeomPick<double> const& b) const;
    // The stored point of a picked curve-segment point or surface control point; -1 otherwise.
    int PickPnt(GeomPick<double> const& pick) const;
    Pnt<double> const* PickPntPos(GeomPick<double> const& pick) const;

    void Log(char const* text) const;

    // ---- Extrusion -----------------------------------------------------------------------------
    // Sweeps the object's polygons and surfaces (extra's appended first, when given) along v
    // into solids: the sources become bottom caps facing away from v, translated copies the top
    // caps, open edges get walls (quads for polygons, ruled surfaces for surfaces). With extend
    // the bottom caps are deleted. Nothing happens when v is shorter than minLen. With uv active
    // the walls get UVs along the perimeter and the height (uv's stretch mode is set to 1).
    void ExtrudeUV(Polys* extra, Vec3<double> const& v, int extend, double minLen,
                   st_UV_OPTIONS* uv);

    // Appends one ruled NURBS surface per curve segment, swept along v.
    void ExtrudeOpenCurs_Nurbs(Curs& curs, Vec3<double> const& v);
    // Appends polygon walls of the curves frozen within freezeErr, and caps for closed curves.
    void extrudeCurs_Polys(Curs& curs, double freezeErr, Vec3<double> const& v);
    // Sweeps flat polygons and curves lying on the work plane along its normal across the
    // whole thickness of target's volumes.
    void extrudeCursPolysOnUCStoFitVolumes(Polys* polys, Curs* curs, double freezeErr,
                                           CSys<double> const& ucs, GObj& target, double minLen,
                                           st_UV_OPTIONS* uv);
    // The Extrude operation: type 1 NURBS, else polygons. Removes the object's elements from
    // the sink and writes the swept open curves, the capped closed groups and the extruded
    // polygons in their place (inside the caller's build).
    void Extrude(int type, Vec3<double> const& v, double freezeErr, int unused, double minLen,
                 int extend, char const* uvMap, st_UV_OPTIONS& uv);

    // ---- Booleans ------------------------------------------------------------------------------
    // The projection axis of a plane: the axis of the largest component of its k axis, ties
    // going to the later axis.
    static e_PAxis CalcPlaneAxis(CSys<double> const& plane);
    // The boolean of the object's curves with the tool curves into result (pieces); cutIdx
    // receives the object's curves that pieces replace, cutPts the crossings (modes 3 and 4).
    // Modes 1 and 2 classify the tool's pieces against the closed curves of loops.
    void RT_CURS_bool(Curs& result, DynamicArray<int>* cutIdx, Curs& loops, Curs& tool,
                      e_RTBOOL mode, double tol, CSys<double> const& plane,
                      VectorArray<Vec3<double>, double>* cutPts);
    // Writes new curves through the boolean with the object's curves (mode 0: unchanged).
    void AddCurs(Curs& loops, Curs& curs, e_RTBOOL mode, CSys<double> const& plane, double unused,
                 double tol, VectorArray<Vec3<double>, double>* cutPts);
    // The boolean of a picked curve with the other curves of the plane; always true.
    bool BoolCurs(CurPick<double> const& pick, e_RTBOOL mode, double tol, CSys<double> const& plane,
                  e_PAxis viewAxis);
    // The boolean of volume vol (as the tool) with the other volumes; with mode 2 and keep the
    // cutting object is written again as new geometry. An index naming no volume does nothing.
    // False, with nothing written or removed, for an intersection that leaves nothing (volumes
    // that only touch or lie apart): the input is kept.
    bool BoolVolumes(int vol, e_RTBOOL mode, int keep, double tol);

    // ---- Slicing, knife and trimming -----------------------------------------------------------
    // Slices the volumes by the curves frozen into poly-lines; mode 0 nothing, 1 the split
    // polygons of each volume together, else each connected piece by itself. Answers how many
    // polygons were split (0: the curves cut none, and nothing changed).
    int SlicePolyLine(Curs& cutters, int mode, double freezeErr, double tol);
    // Slices the volumes by a polygon set; answers how many polygons were split.
    int SliceWithPolygons(Polys& cutters, double tol);
    // Cuts the curves and the volumes along the knife line p1-p2 standing on the work plane
    // and count parallel lines on each side, spacing apart (at most c_knifeMaxBlades a side:
    // every blade cuts every solid it crosses, so that a count typed with digits too many
    // would take the machine).
    static constexpr int c_knifeMaxBlades = 1000;
    void Knife(Vec3<double> const& p1, Vec3<double> const& p2, int count, double spacing,
               Curs& loops, double tol, CSys<double> const& ucs);
    // Drops the picked piece of a curve between its crossings; false for a pick that is not a
    // curve pick.
    bool TrimCurve(CurPick<double> const& pick, CSys<double> const& plane, double tol);
    // Drops the picked piece of a polygon object cut by the other polygon objects and writes
    // the other pieces; materials are refreshed through wrap.
    void TrimPolygon(Wrap& wrap, PolPick<double> const& pick, double tol);

    // ---- Legacy write --------------------------------------------------------------------------
    // Writes the shape into target's sink combined with target's volumes by mode: 0 as new
    // geometry (through this object's own sink); with extrude the shape is first swept across
    // the target's volumes along the work-plane normal (mode 1 then slices the target, by the
    // curves when slice is set). reduce merges coplanar neighbours of the result. False when it
    // wrote and removed nothing: a shape of nothing, or a slice or boolean that missed the
    // target's volumes.
    bool WriteLegacy(e_RTBOOL mode, bool extrude, double freezeErr, int reduce, GObj* target,
                     CSys<double> const& ucs, bool slice, double tol, st_UV_OPTIONS* uv);

    // ---- Point edits ---------------------------------------------------------------------------
    // Inserts a point at pos into the picked curves (at the pick's parameter) and into every
    // polygon and surface sharing a picked edge; with no picks a lone point is written.
    void AddPoint(Vec3<double> const& pos, Container<GeomPick<double>> const& picks, double tol);
    // Scales the input points about p1: type 0 along the line p1-p2, 1 in the plane, 2 in space
    // (the plane's normal by |factor|); the host points move in place.
    void Scale(Vec3<double> const& p1, Vec3<double> const& p2, int type, double factor,
               CSys<double> const& plane);
    // Where Scale takes a point at pos.
    static Vec3<double> ScaledPnt(Vec3<double> const& pos, Vec3<double> const& p1,
                                  Vec3<double> const& p2, int type, double factor,
                                  CSys<double> const& plane);
    // Random (or, uniform, the maximum) displacement of single points (geomMode 0) or whole
    // volumes moved, turned and scaled about their pivots (geomMode 1); the same seed gives
    // the same result. pivots receives the volumes' new pivots.
    void Jitter(int geomMode, int uniform, Vec3<double>& moveMax, Vec3<double>& moveMin,
                Vec3<double>& rotMax, Vec3<double>& rotMin, double scaleMax, double scaleMin,
                int pivot, int scaleRestrict, int axis, int seed, CSys<double> const& plane,
                VectorArray<Vec3<double>, double>& pivots);
    // Pulls the points nearer than dist onto the work plane; moved receives their new places.
    void Magnet(VectorArray<Vec3<double>, double>& moved, double dist, CSys<double> const& plane);
    // Pulls the points nearer than dist onto the vertical plane through p1-p2; moved receives
    // their places before the move.
    void Magnet(VectorArray<Vec3<double>, double>& moved, Vec3<double> const& p1,
                Vec3<double> const& p2, double dist, CSys<double> const& plane);

    // ---- Road lines ----------------------------------------------------------------------------
    // Paints every path: mode 0 one lane line (line1), else two side by side linesSpace apart;
    // patterns 0 solid, 1 dash, 2 dot, 3 dash-dot; outlines of the paint width are written.
    void buildRoadLines(Curs& paths, int mode, double offsetErr, double linesSpace, int line1,
                        int line2, double width, double length, double dashSpace, double dotSpace,
                        double dashDotSpace, e_PAxis axis, double tol);

    // ---- Crosswalks ----------------------------------------------------------------------------
    // The paint of a crossing from p1 to p2 in one of six patterns (0 solid, 1 standard,
    // 2 continental, 3 dashed, 4 zebra, 5 ladder), written as curves (geomType 0) or as
    // polygons of the material "CrossWalk". The side directions used are written back. Marks
    // of one kind (the stripes across, the zebra's stripes, one side's dashes) that would be
    // more than c_crossWalkMaxMarks are not painted (a period far below the crossing's size,
    // or a zebra offset far beyond it, would make millions of them): TooMany then, the rest
    // painted. A crossing too short for one mark of its pattern paints nothing: NoMark.
    static constexpr int c_crossWalkMaxMarks = 100000;
    enum class CrossWalkPaint { Painted, TooMany, NoMark };
    CrossWalkPaint buildCrossWalk(int geomType, Vec3<double> const& p1, Vec3<double> const& p2,
                                  Vec3<double>& sideA, Vec3<double>& sideB, int mode, int fit,
                                  int align, double width, double lineWidth, double lineSpace,
                                  double zebraOffset, double sideLen, double sideWidth,
                                  double sideSpace, CSys<double>& plane, int sketch, double tol);

    // ---- Placing a shape with fixed zones ------------------------------------------------------
    // Scales the shape (box in its local frame) axis by axis to frame's axis lengths, the
    // fixed zones of each axis by fixedScale and the gaps by what makes up the total, then
    // places it in frame (axes made unit).
    void TransfShape3D_DimIntervals(CSys<double>& frame, Vec3<double>& fixedScale,
                                    DynamicArray<Range<double>>* zones, BBox<double>& box);
    // x mapped through the interval map (src to dst); 0 when no segment holds it.
    static double TransfShape3D_DimIntervals_Evaluate(DynamicArray<Range<double>>& src,
                                                      DynamicArray<Range<double>>& dst, double x);

    // ---- Conversions (they act only on their arguments) ----------------------------------------
    // The edges of all polygons and surfaces become curves of out, joined where they meet.
    static void CONVERT_Polys_Curs(Curs& out, Polys& ps);
    // Curve groups to polygons with holes, oriented to normal. Open-curve groups and outlines
    // are hole candidates; with oddRule nested outlines alternate between filled and empty.
    // segIds, when given, receives per polygon point the ids of the segments meeting there.
    static void CONVERT_Groups_Polys(Polys& out, CGroups& groups, double freezeTol, bool oddRule,
                                     Vec3<double> const& normal, double mergeTol,
                                     DynamicArray<int>* segIds);
    // Each curve, taken as a poly-line, becomes one polygon (deleted when it collapses).
    static void CONVERT_PolyLines_Polys(Polys& out, Curs& curs, double mergeTol,
                                        DynamicArray<int>* segIds);
    // Closed curve groups to flat trimmed surfaces with holes, oriented to normal.
    static void CONVERT_Groups_Nurbs(Polys& out, CGroups& groups, bool oddRule,
                                     Vec3<double> const& normal, double tol);
    // Each closed curve becomes a flat trimmed surface (the tolerance is not used).
    static void CONVERT_Curs_Nurbs(Polys& out, Curs& curs, double tol);
    // Cuts the polygons of the cut structure along the poly-line segments lying in their planes.
    static void CUT_Polys_PolyLines(CutEdgLeg& cut, BBtree<Pol>& tree, Curs& curs, double tol);

private:
    // The groups of the curves with their thinnest axis.
    void AllocGroups();
};

// The auto-parent set at the options tree's tag `tag` (an Opt tag index); empty when the tree
// does not exist or the tag holds no auto-parent set.
SSlave<HCell> GObjTreeAutoParent(int tag);
