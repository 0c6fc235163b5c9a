#pragma once

// The small edit tools on the edit-tool base, each deciding which picks become which zones:
//
//   SegTool       on a snapping engine: one SegValZone per picked curve segment or surface
//                 edge, with an offset handle (legacy offset, edge to stair);
//   ExtrSurfTool  SurfZones of connected surfaces or polygons, each with an extrusion value
//                 and handle (legacy extrude, surface clone);
//   PickSurfTool  SurfZones without handles (legacy material);
//   QuadSurfTool  on a NURBS model: one QuadZone, a rectangle of quads (quads patch, quad UV).
//
// Host user-interface thread only.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "mesh/smesh/HndParam.h"
#include "tool/EditTool.h"

class ValType;

class SegTool : public EditTool {
    CELL_IDENTITY(EditTool, "SegTool")
    static SegTool* Create() { return new SegTool(); }

    static constexpr int c_tag_dist_val_type = e_TagCount; // "DistValType"

    SegTool();
    // The offsets are distances, adjusted on every drag, without limits.
    explicit SegTool(Snap& snap);

    void AllocTags() override;
    void DefaultTags() override;
    // Curve segments and surface edges.
    f_SnapMask PickMask() const override { return f_SnapMask(f_PickCurSeg | f_PickSurfEdg); }
    // Edge picks only: a new SegValZone on the pick aligned to the marked end of its segment.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;

    // The offsets of list 0 for the build step: segStart[n] the curve of running segment n,
    // offsets[n] its offset (0 inside (-thresh, thresh)), edges the surface edges with their
    // offsets. True when anything was exported.
    bool ExportOffsetParam(DynamicArray<int>& segStart, DynamicArray<double>& offsets,
                           Container<HndParam>& edges, double thresh);

    ValType* DistValTypeM();
};

// Connected surfaces and polygons in zones: with "Grouping" a pick joins (and merges) the
// zones it touches, without it every pick makes a zone of its own.
class ExtrSurfTool : public EditTool {
    CELL_IDENTITY(EditTool, "ExtrSurfTool")
    static ExtrSurfTool* Create() { return new ExtrSurfTool(); }

    enum e_OwnTag : int { e_TagGrouping = e_TagCount, e_TagHndValType };

    ExtrSurfTool();
    // type -1 leaves the value type as it is; else its "Type" := type, "Adjust" 0, "Range" 0.
    ExtrSurfTool(Snap& snap, int type);
    ExtrSurfTool(Nurbs<double>& model, int type);

    void AllocTags() override;
    void DefaultTags() override;
    f_SnapMask PickMask() const override { return f_SnapMask(f_PickSurf | f_PickPol); }
    f_SnapMask PickMaskCtrl() const override {
        return f_SnapMask(PickMask() | f_PickPolEdg | f_PickSurfEdg);
    }
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;
    // Regroups the current selection under the current "Grouping".
    void RefreshGrouping();

    bool IsGrouping() const;
    ValType* HndValTypeM();

protected:
    void SetValTypeKind(int type);
};

class PickSurfTool : public EditTool {
    CELL_IDENTITY(EditTool, "PickSurfTool")
    static PickSurfTool* Create() { return new PickSurfTool(); }

    static constexpr int c_tag_pick_mode = e_TagCount; // "PickMode"

    PickSurfTool();
    explicit PickSurfTool(Snap& snap);

    void AllocTags() override;
    void DefaultTags() override;
    f_SnapMask PickMask() const override { return f_SnapMask(f_PickSurf | f_PickPol); }
    // "PickMode" non-zero keeps only the last pick; 0 groups connected picks.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;
};

class QuadSurfTool : public EditTool {
    CELL_IDENTITY(EditTool, "QuadSurfTool")
    static QuadSurfTool* Create() { return nullptr; }

    explicit QuadSurfTool(Nurbs<double>& model);

    f_SnapMask PickMask() const override { return m_pickMask; }
    // One QuadZone per list: the first pick makes it, later picks grow it.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;

    bool m_lockKind = false; // the first quad decides quad polygons or four-sided surfaces
    f_SnapMask m_pickMask = f_SnapMask(f_PickSurf4 | f_PickQuad);
};

// Joins a surface or polygon pick to the first SurfZone of list obj that takes it, and
// merges that zone into the first other zone that absorbs it: the index of the zone that
// holds the pick afterwards, counted after the merged zone left the list; -1 when no zone
// took the pick.
int SurfToolJoinPick(EditTool& tool, int obj, GeomPick<double> const& pick);

void RegisterSegToolCells();
