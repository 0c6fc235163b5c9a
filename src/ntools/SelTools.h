#pragma once

// The object, element and point selection tools of the NURBS editing tool, and their zones.
// Each is an edit tool over a list of scene nodes, with one zone group per node:
//
// - ObjTool over every node of the scene: a group holds one ObjZone while its object is
//   selected whole;
// - ElemTool over the selected nodes: ElemZones list element indexes;
// - PntTool over the selected nodes: PntZones list stored point indexes (picked as model
//   points or as control points along curves).
//
// The tools and zones have class keys of their own but no registry entries: the editing tool
// makes the tools, the tools make their zones. The curve kinds that growing and shrinking a
// point selection follow are the element types 0 and 1 (kind flags 1 and 2).
//
// Host user-interface thread only.

#include "cell/ContainerCells.h"
#include "geom/elem/Nurbs.h"
#include "tool/EditTool.h"

class Wraps;

class ObjTool : public EditTool {
    CELL_IDENTITY(EditTool, "ObjTool")
    static ObjTool* Create() { return new ObjTool(); }

    // Element picks.
    static constexpr unsigned c_mask = 0x1000;

    // "All" and "Inv" only.
    void AllocSelBut() override;
    // Every object selected: none is; else all are.
    void AllZones() override;
    void InvertZones() override;
    // One zone per group: -1 when the group has its zone already.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;
    f_SnapMask PickMask() const override { return f_SnapMask(c_mask); }
    f_SnapMask PickMaskCtrl() const override { return f_SnapMask(c_mask); }

    // Works on all: one group per node, with a zone for each node that selected lists.
    void ReAllocWraps(Wraps& all, Wraps& selected);
    // Group obj holds exactly one zone, an ObjZone.
    bool IsObjZoneCnt(int obj) const;
};

// A whole object.
class ObjZone : public Zone {
    CELL_IDENTITY(Zone, "ObjZone")
    static ObjZone* Create() { return nullptr; }

    using Zone::Zone;
    ~ObjZone() override;

    Zone* Clone() const override;
    int AddPick(GeomPick<double> const& /*p*/) override { return -1; }
    int RemPick(GeomPick<double> const& /*p*/) override { return 0; }
    int CalcPickUsability(GeomPick<double> const& /*p*/, e_Bool& /*flag*/) const override {
        return e_PickUseFree;
    }
    bool ExportCP(VectorArray<Vec3<double>, double>& /*out*/) const override { return true; }
    bool IsSel() const override { return true; }
    void Draw(BaseViewport<double>& /*vpt*/, f_DrawZoneFlag /*flags*/,
              int /*index*/) const override {}
};

// The zone kinds over an index list (elements or stored points); the kind says what a pick's
// index is and what the list's range is.
template <class Cell_>
class IndexZone : public Zone {
public:
    // With takeSel, the list starts as the node's current selection of the kind.
    IndexZone(EditTool& tool, int listIndex, bool takeSel);
    ~IndexZone() override;

    int AddPick(GeomPick<double> const& p) override;
    int RemPick(GeomPick<double> const& p) override;
    // The list becomes every other index of the object's model, ascending.
    void Invert() override;
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    bool ExportCP(VectorArray<Vec3<double>, double>& /*out*/) const override { return true; }
    bool IsSel() const override { return m_list.Val().Length() > 0; }
    void Draw(BaseViewport<double>& /*vpt*/, f_DrawZoneFlag /*flags*/,
              int /*index*/) const override {}

    DynamicArray<int> const& List() const { return m_list.Val(); }
    DynamicArray<int>& ListM() { return m_list.ValM(); }

    Cell_ m_list;

protected:
    // The index a pick stands for in the object's model; -1 for none.
    virtual int PickIndex(GeomPick<double> const& p) const = 0;
    // The number of indexes of the model.
    virtual int IndexCount(Nurbs<double> const& m) const = 0;
    // The object's model: the node's NURBS object when the tool has nodes, else none.
    Nurbs<double> const* ObjModel() const;
    int Find(int index) const;
};

class ElemZone : public IndexZone<DArElemICell> {
    CELL_IDENTITY(Zone, "ElemZone")
    static ElemZone* Create() { return nullptr; }

    using IndexZone::IndexZone;
    ~ElemZone() override;
    Zone* Clone() const override;

protected:
    int PickIndex(GeomPick<double> const& p) const override { return p.ItemI(); }
    int IndexCount(Nurbs<double> const& m) const override { return m.m_elems.Length(); }
};

class PntZone : public IndexZone<DArPntICell> {
    CELL_IDENTITY(Zone, "PntZone")
    static PntZone* Create() { return nullptr; }

    using IndexZone::IndexZone;
    ~PntZone() override;
    Zone* Clone() const override;
    // Every point of each element that uses a listed point.
    void Connect() override;
    // The neighbours along curves of the listed points.
    void Grow() override;
    // The listed points at the border of the selection along curves.
    void Shrink() override;

protected:
    int PickIndex(GeomPick<double> const& p) const override;
    int IndexCount(Nurbs<double> const& m) const override { return m.m_points.Length(); }

private:
    struct CurveMarks;
};

// The element and point selection tools: the zones of kind Z over index lists of kind C.
template <class Z, class C, unsigned Mask>
class IndexTool : public EditTool {
public:
    void InvertZones() override;
    // The first zone of the group that takes the pick, else a new zone with it.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;
    f_SnapMask PickMask() const override { return f_SnapMask(Mask); }
    f_SnapMask PickMaskCtrl() const override { return f_SnapMask(Mask); }

    // Works on selected: one group per node, each with a zone of the node's selection.
    void ReAllocWraps(Wraps& selected);
    // Group obj holds exactly one zone, of kind Z, listing at least one index.
    bool IsZoneCnt(int obj) const;
    // The list of group obj's first zone when it is of kind Z; null otherwise.
    C const* ZoneList(int obj) const;
};

// Element picks.
class ElemTool : public IndexTool<ElemZone, DArElemICell, 0x1000> {
    CELL_IDENTITY(EditTool, "ElemTool")
    static ElemTool* Create() { return new ElemTool(); }

    bool IsElemZoneCnt(int obj) const { return IsZoneCnt(obj); }
    DArElemICell const* ZoneElems(int obj) const { return ZoneList(obj); }
};

// Model points and control points along curves.
class PntTool : public IndexTool<PntZone, DArPntICell, 0x18000> {
    CELL_IDENTITY(EditTool, "PntTool")
    static PntTool* Create() { return new PntTool(); }

    bool IsPntZoneCnt(int obj) const { return IsZoneCnt(obj); }
    DArPntICell const* ZonePnts(int obj) const { return ZoneList(obj); }
};

extern template class IndexZone<DArElemICell>;
extern template class IndexZone<DArPntICell>;
extern template class IndexTool<ElemZone, DArElemICell, 0x1000>;
extern template class IndexTool<PntZone, DArPntICell, 0x18000>;
