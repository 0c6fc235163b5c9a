#pragma once

// EditTool: the core tool of every edit tool that works by selecting parts of existing
// geometry (curve segments, polygon and surface edges, polygons, surfaces, quad patches) of a
// NURBS model or of the tool's scene object (a snapping engine). It turns mouse picks into
// selection zones (tool/Zone.h), keeps one zone list per object it picks in, draws them, lets
// the user drag the values the zones carry, and answers the selection commands. It computes
// nothing of the edit: a host server reads the zones in its build step.
//
// A gesture: the press decides, from the first picks, whether the gesture adds (the picks were
// not all selected) or removes (they all were); drags keep that decision. For a rectangle or
// lasso gesture the zones at the press are kept aside as clones and every move re-applies the
// gesture to a fresh copy of them, so a rectangle that shrinks again gives back what it
// passed over.
//
// Host user-interface thread only. The NURBS pick search may use worker threads internally
// and returns only when they are done.

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/ObjectArray.h"
#include "base/SMaster.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/SnapMask.h"
#include "scene/BTool.h"
#include "scene/Hnd.h"
#include "tool/Zone.h"

class GObj;
class Snap;
class Tag;
class Wraps;
template <class T>
class Nurbs;

class EditTool : public BTool {
    CELL_IDENTITY(BTool, "EditTool")
    static EditTool* Create() { return new EditTool(); }

    // Tags: "Fix", then five external tags bound by the host server.
    enum e_Tag : int {
        e_TagFix = 0,
        e_TagAngleThresh,
        e_TagEditAllSketch,
        e_TagShowZone,
        e_TagShowHnd,
        e_TagShowHndVal,
        e_TagCount,
    };
    // What the picks of the current gesture do.
    enum e_PickMode : int {
        e_PickIdle = -1,
        e_PickUndecided = 0,
        e_PickAdd = 1,
        e_PickRemove = 3,
        e_PickEdit = 4,
    };
    // Pick-mask bits of the edit tools.
    static constexpr unsigned f_PickSurf = 0x8;         // whole surfaces
    static constexpr unsigned f_PickSurf4 = 0x10;       // whole four-sided surfaces
    static constexpr unsigned f_PickSurfEdg = 0x40;     // surface edges
    static constexpr unsigned f_PickSurfCp = 0x80;      // surface control points
    static constexpr unsigned f_PickPol = 0x100;        // whole polygons
    static constexpr unsigned f_PickQuad = 0x200;       // whole quad polygons
    static constexpr unsigned f_PickPolEdg = 0x400;     // polygon edges
    static constexpr unsigned f_PickPolPnt = 0x800;     // polygon points
    static constexpr unsigned f_PickCur = 0x1000;       // whole curves
    static constexpr unsigned f_PickCurSeg = 0x2000;    // curve segments
    static constexpr unsigned f_PickCurSegEnd = 0x4000; // curve segment ends
    static constexpr unsigned f_PickCurCp = 0x8000;     // curve control points
    static constexpr unsigned f_PickModelPnt = 0x10000; // model points
    // The selection distance in pixels while there are no options.
    static constexpr int c_sel_pix_default = 5;
    // Depth tolerance of the near clipping of perspective picks.
    static constexpr double c_near_clip_tol = 1e-10;

    // No model, no scene object, no zone list (the class factories of the subclasses).
    EditTool();
    // Over a snapping engine, or a NURBS model; one empty zone list.
    explicit EditTool(Snap& snap);
    explicit EditTool(Nurbs<double>& model);
    ~EditTool() override;

    // ---- Binding -------------------------------------------------------------------------------

    // The engine becomes the scene object; the zone lists become one empty list.
    void IniExSceneObj(Snap& snap);
    // Bind external tag 1 to 5 to an option tag, releasing an earlier binding.
    void SetAngleThresh(Tag& t) { BindExTag(e_TagAngleThresh, t); }
    void SetEditAllSketch(Tag& t) { BindExTag(e_TagEditAllSketch, t); }
    void SetShowZone(Tag& t) { BindExTag(e_TagShowZone, t); }
    void SetShowHnd(Tag& t) { BindExTag(e_TagShowHnd, t); }
    void SetShowHndVal(Tag& t) { BindExTag(e_TagShowHndVal, t); }

    // ---- Cell operations -----------------------------------------------------------------------

    SSlave<Cell> Processing(Cell const& msg) override;
    void AllocTags() override;
    void DefaultTags() override;
    // When dirty: every zone's Refresh and, with "EditAllSketch" bound, the sketch mask; then
    // the cell refresh.
    void Refresh() override;

    // ---- Tool operations -----------------------------------------------------------------------

    // Empties every zone list and the saved lists, then the tool base's reset.
    void Reset() override;
    // False in perspective and isometric views; else the 2-D box of the zone box's corners.
    bool CalcVptBoxDefer(BBox2D<double>& out, BaseViewport<double> const& vpt) override;
    // The zones, the handle values of touched zones, the active handle or the Shift markers or
    // the pick-mode label; then the tool base draws the buttons and the handles.
    void Draw(BaseViewport<double>& vpt, bool showHnd, bool showHndVal, bool drawButtons) override;
    // The mouse-select mode of a button: the options' "LmbSel" for 0, "RmbSel" for 1, else 0.
    int MouseSelect(e_Mouse const& button) override;
    bool CalcToolRCSys(CSys<double>& cs) override;
    bool IsPhased() const override { return m_zones.Length() > 0; }
    int MouseHover(BEvent& ev) override;
    int MouseDown(BEvent& ev, Scene& scene) override;
    int MouseUp(BEvent& ev, Scene& scene) override;
    int MouseMove(BEvent& ev, Scene& scene) override;

    // ---- Operations of edit tools, in slot order -----------------------------------------------

    // The five selection buttons "All", "Inv", "Con", "+" and "-" in the bottom group.
    virtual void AllocSelBut();
    virtual void AllZones() { ProcessingAll(); }
    virtual void InvertZones() {}
    virtual bool EditPicksInZones(int obj, DynamicArray<int>& pickZone,
                                  Container<GeomPick<double>> const& picks, Interval const& range);
    virtual bool AddPicksToZones(int obj, DynamicArray<int>& pickZone,
                                 Container<GeomPick<double>> const& picks, Interval const& range);
    virtual bool RemPicksFromZones(int obj, DynamicArray<int>& pickZone,
                                   Container<GeomPick<double>> const& picks, Interval const& range);
    virtual bool EditPickInZone(int /*obj*/, GeomPick<double> const& /*pick*/, int /*zone*/,
                                int /*phase*/) {
        return false;
    }
    // Which zone of list obj takes the pick (creating one when needed): its index, or -1.
    virtual int AddPickToZones(int /*obj*/, GeomPick<double> const& /*pick*/, e_Bool& /*flag*/,
                               int /*hint*/) {
        return -1;
    }
    virtual f_SnapMask PickMask() const { return f_SnapNone; }
    virtual f_SnapMask PickMaskCtrl() const { return f_SnapNone; }
    virtual f_DrawZoneFlag DrawZoneFlag() const { return 0; }
    virtual bool EditZoneMode() const { return false; }

    // ---- Selection and values ------------------------------------------------------------------

    // Selects every pickable element of the model or the external wraps (clears the selection
    // when everything already is).
    void ProcessingAll();
    void GrowZones();
    void ShrinkZones();
    void ConnectZones();
    bool IsSel() const;
    void ExportPicks(Container<GeomPick<double>>& out) const;
    void SetValues(double v);
    void AddValues(double d);
    // The value a panel shows; null when no zone has a handle with a value.
    double* ValueP();
    unsigned CalcSketchColor() const;
    // The current sketch colour: the (index+1)-th set bit of the mask, else its lowest set
    // bit; -1 for an empty mask.
    int CalcSketchColorI() const;
    // Removes the empty entries of every zone list and the dead handle references.
    void CleanUpPickHnd();

    // ---- Geometry ------------------------------------------------------------------------------

    BBox<double> const& ZonesBoxDefer();
    void DirtyZonesBox() { m_zoneBox.valid = false; }

    // ---- Helpers of subclasses and servers -----------------------------------------------------

    void ProcessingMouse(BEvent const& ev);
    Interval CalcNurbsPicks(Container<GeomPick<double>>& picks, Nurbs<double> const& model,
                            BEvent const& ev) const;
    void ProcessingPicksToZones(Container<GeomPick<double>> const& picks,
                                ObjectArray<Interval> const& ranges, unsigned keys, bool apply);

    // ---- Reading ------------------------------------------------------------------------------

    Nurbs<double>* ModelM() const { return m_model.GetObj(); }
    // The model picks of object obj refer to: the tool's model, else the NURBS model in the
    // snap buffer of external wrap obj; null when there is none.
    Nurbs<double> const* ObjModelC(int obj) const;
    GObj* SceneObjM() const;
    int ZoneListCount() const { return m_zones.Length(); }
    Container<Zone>& ZonesM(int obj) { return *m_zones[obj]; }
    Container<Zone> const& ZonesC(int obj) const { return *m_zones[obj]; }
    int PickMode() const { return m_pickMode; }
    void SetPickMode(int m) { m_pickMode = m; }
    BEvent const* EventC() const { return m_event.GetObj(); }
    // The bound value of an external tag, and whether it is bound.
    bool IsExTagBound(int tag) const;
    int ExTagInt(int tag, int unbound) const;
    // Appends a zone to list obj and registers its handles; answers its index.
    int AddZone(int obj, Zone* z);
    // Every removal or replacement of zones in a list must call it (the pick distribution
    // keeps an index of the zones by item while it runs).
    void ZonesRemoved() { ++m_zoneStamp; }
    // The tool's external wraps; null when not set.
    Wraps* ExWrapsM() const { return m_exWraps.GetObj(); }

    SSlave<Nurbs<double>> m_model;           // the model picked in; empty on a scene object
    SSlave<Cell> m_sceneObj;                 // the snapping engine (a GObj); empty on a model
    Container<Container<Zone>> m_zones;      // one list per object; owned
    Container<Container<Zone>> m_savedZones; // the lists at the press of a gesture; owned
    BBox<double> m_zoneBox;                  // valid flag is the cache flag
    int m_pickMode = e_PickIdle;
    SSlave<BEvent> m_event; // the event of the last mouse call
    unsigned m_sketchMask = 0;
    unsigned m_sketchIndex = 0;
    bool m_gestureSaved = false; // the saved lists hold the selection at this gesture's press
    unsigned m_zoneStamp = 0;    // counts removals and replacements of zones

protected:
    // The first handle found under the cursor, among the tool's handles.
    SSlave<Hnd> FindHndUnderCursor(BEvent const& ev) const;
    // Replaces the zone lists by clones of src (registered when reg).
    static void CloneZoneLists(Container<Container<Zone>>& dst,
                               Container<Container<Zone>> const& src);
    void RegisterAllHnds();
    // Deletes every zone and empties the lists (the lists stay).
    void ResetZones();

private:
    void BindExTag(int tag, Tag& target);
    // The picks of every valid NURBS wrap, one interval per wrap.
    void CalcWrapsPicks(Container<GeomPick<double>>& picks, ObjectArray<Interval>& ranges,
                        BEvent const* ev, bool all) const;
    // The (n+1)-th set bit of the mask; -1 when there is none.
    int SketchBit(unsigned n) const;
    bool IsEditAllSketch() const;
};

// The selection commands: message cells an on-screen button hands to Processing.
class EditTool_Sel_All : public Cell {
    CELL_IDENTITY(Cell, "EditTool_Sel_All")
    static EditTool_Sel_All* Create() { return new EditTool_Sel_All(); }
};
class EditTool_Sel_Inv : public Cell {
    CELL_IDENTITY(Cell, "EditTool_Sel_Inv")
    static EditTool_Sel_Inv* Create() { return new EditTool_Sel_Inv(); }
};
class EditTool_Sel_Connect : public Cell {
    CELL_IDENTITY(Cell, "EditTool_Sel_Connect")
    static EditTool_Sel_Connect* Create() { return new EditTool_Sel_Connect(); }
};
class EditTool_Sel_Grow : public Cell {
    CELL_IDENTITY(Cell, "EditTool_Sel_Grow")
    static EditTool_Sel_Grow* Create() { return new EditTool_Sel_Grow(); }
};
class EditTool_Sel_Shrink : public Cell {
    CELL_IDENTITY(Cell, "EditTool_Sel_Shrink")
    static EditTool_Sel_Shrink* Create() { return new EditTool_Sel_Shrink(); }
};
class EditTool_IsSel : public Cell {
    CELL_IDENTITY(Cell, "EditTool_IsSel")
    static EditTool_IsSel* Create() { return new EditTool_IsSel(); }
};

// Registers the edit tools, their zones and the selection commands.
void RegisterEditToolCells();
