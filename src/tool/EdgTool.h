#pragma once

// EdgTool: the edit tool of the NURBS edit tools that start from picked element edges (join,
// explode, divide and minimize along edges, flat patch). Its zones are EdgZones, each a list of
// picked edges {element, loop, edge, orientation}; the host server hands the first zone's list
// to its edit operation. A child cell EdgSelect carries two switches, curve edges and surface
// edges, which the server binds to option tags: they decide what a click may pick, and a
// switch turned off drops the edges of its kind from every zone at the next refresh.
//
// A switch counts as on while its tag is unbound. The selection edits (invert, connect, grow,
// shrink) work on the model of the tool's external wraps and do nothing without them: the
// host servers never bind wraps, so there they keep the picks as they are.
//
// Host user-interface thread only.

#include "base/DynamicArray.h"
#include "cell/ContainerCells.h"
#include "cell/HCell.h"
#include "tool/EditTool.h"

class EdgSelect : public HCell {
    CELL_IDENTITY(HCell, "EdgSelect")
    static EdgSelect* Create() { return new EdgSelect(); }

    enum e_Tag : int { e_TagCurEdg = 0, e_TagSurEdg, e_TagCount };

    EdgSelect() { AllocTags(); }

    // "CurEdg" and "SurEdg", external tags, when the cell has at most one tag.
    void AllocTags() override;
    // Nothing to reset: the bound option tags keep their own defaults.
    void DefaultTags() override {}

    // Bind the switch to an option tag, releasing an earlier binding.
    void SetCurEdg(Tag& t) { Bind(e_TagCurEdg, t); }
    void SetSurEdg(Tag& t) { Bind(e_TagSurEdg, t); }

    bool IsBound(int tag) const;
    // On while unbound, else the bound tag's value.
    bool IsOn(int tag) const;
    bool IsCurEdg() const { return IsOn(e_TagCurEdg); }
    bool IsSurEdg() const { return IsOn(e_TagSurEdg); }

private:
    void Bind(int tag, Tag& t);
};

class EdgZone;

class EdgTool : public EditTool {
    CELL_IDENTITY(EditTool, "EdgTool")
    static EdgTool* Create() { return new EdgTool(); }

    static constexpr int c_tag_select = e_TagCount; // "Select"

    // Snap-mask bits of what a click picks.
    static constexpr unsigned c_mask_cur = f_PickCurSeg;                 // 8192
    static constexpr unsigned c_mask_sur = f_PickSurfEdg | f_PickPolEdg; // 1088
    static constexpr unsigned c_mask_ctrl_sur = f_PickSurf | f_PickPol;  // 264

    EdgTool();
    explicit EdgTool(Nurbs<double>& model);

    void AllocTags() override;
    // The switches' own defaults, then the tool's base defaults.
    void DefaultTags() override;
    // When the switches changed: the edges of a kind bound and off leave every zone; then the
    // edit tool's refresh.
    void Refresh() override;
    // Curve segments while the curve switch is on, surface and polygon edges while the surface
    // switch is.
    f_SnapMask PickMask() const override;
    // Whole surfaces and polygons while the surface switch is on: a control-click enters their
    // edges.
    f_SnapMask PickMaskCtrl() const override;
    // The first zone of the list that takes the pick, else a new zone with it.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;
    // With wraps: an object without zone gets one from its current edge selection; then every
    // zone of the object is inverted.
    void InvertZones() override;

    // Object obj has exactly one zone, an EdgZone holding edges.
    bool IsEdgZoneCnt(int obj) const;
    // The edges of object obj's first zone when it is an EdgZone; null otherwise.
    DynamicArray<SurfEtp> const* ZoneEdges(int obj) const;
    // Works on the wraps: one zone list per wrap, each from its object's current selection.
    void ReAllocWraps(Wraps& wraps);

    EdgSelect* SelectM() const;
};

class EdgZone : public Zone {
    CELL_IDENTITY(Zone, "EdgZone")
    static EdgZone* Create() { return nullptr; }

    // With takeSel and a wrap list in which object listIndex resolves, the zone starts with a
    // copy of the object's current edge selection; otherwise empty.
    EdgZone(EditTool& tool, int listIndex, bool takeSel);
    ~EdgZone() override;

    Zone* Clone() const override;
    // -1 for a pick that is no edge pick or whose edge is listed; else the new entry's index.
    int AddPick(GeomPick<double> const& p) override;
    // -1 when the edge is not listed; else the entry goes (the last takes its place) and the
    // new length is the answer.
    int RemPick(GeomPick<double> const& p) override;
    void Invert() override;
    void Connect() override;
    void Grow() override;
    void Shrink() override;
    // Held (0) for a listed curve-segment, surface-edge or polygon-edge pick; else not
    // concerned (2).
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    // The control points along every listed edge; false without a NURBS model.
    bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
    bool IsSel() const override { return m_edges.Val().Length() > 0; }
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;
    bool ExportItemKeys(DynamicArray<int>& out) const override;

    // Drop the curve edges, or the edges of the other kinds.
    void RemCurEtp();
    void RemSurEtp();

    DynamicArray<SurfEtp> const& Edges() const { return m_edges.Val(); }
    DynamicArray<SurfEtp>& EdgesM() { return m_edges.ValM(); }

    DArSEtpCell m_edges;

private:
    int FindEdg(int elem, int ih, int edg) const;
    // Drops the curve edges (curves) or the edges of the other kinds.
    void RemKindEtp(bool curves);
    void RemoveAt(int i);
    // The model the selection edits work on: the wraps' model of the zone's object; null
    // without wraps.
    Nurbs<double> const* EditModel() const;
};

void RegisterEdgToolCells();
