#pragma once

// The profile edit tool: clicking curve segments or surface edges links them into connected
// rails, one zone (ProfileZone) per rail; handles at the rail's points show and edit the
// profile's size ("Radius") or angle ("Angle") there, and the placement decides at which
// points handles are offered:
//
//   0 "Segment Ends"  every rail point;
//   1 "Corner Ends"   not at joints where the rail runs straight on (below 1 degree);
//   2 "Rail Ends"     only at the two ends of the rail ("EndMode" then says which end a typed
//                     value goes to: 0 start, 1 end, 2 both).
//
// The tool computes nothing of the sweep: its servers read the rails as segments with a size
// and an angle per point. An edge that touches an end of a rail extends that rail; any other
// edge starts a new one; clicking an edge of a rail again removes the whole rail.
//
// Host user-interface thread only.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "base/VectorArray.h"
#include "tool/EditTool.h"
#include "tool/ProfileHPick.h"

class Curs;
class ValType;

class ProfileTool : public EditTool {
    CELL_IDENTITY(EditTool, "ProfileTool")
    static ProfileTool* Create() { return new ProfileTool(); }

    enum e_OwnTag : int {
        e_TagHndMode = e_TagCount,
        e_TagPlacement,
        e_TagEndMode,
        e_TagProfValType,
        e_TagEnd
    };
    // Values of "HndMode", "Placement" and "EndMode".
    enum e_HndMode : int { e_HndSize = 0, e_HndAngle = 1 };
    enum e_Placement : int { e_PlaceSegEnds = 0, e_PlaceCornEnds = 1, e_PlaceRailEnds = 2 };
    enum e_EndMode : int { e_EndStart = 0, e_EndEnd = 1, e_EndBoth = 2 };

    ProfileTool();
    explicit ProfileTool(Snap& snap);
    // As the previous; the tool's "Placement" is connected to the option tag placement and the
    // tool refreshed. endMode is not used.
    ProfileTool(Snap& snap, Tag& placement, Tag& endMode);
    ~ProfileTool() override;

    void AllocTags() override;
    void DefaultTags() override;
    // A changed "HndMode" sets the value type (size: a distance, not below 0; angle: radians,
    // unlimited) and the picks rebind their handles; a changed "Placement" places the handles
    // of every rail again; then the edit tool's refresh.
    void Refresh() override;
    // "HndMode" := size, then the edit tool's reset.
    void Reset() override;
    f_SnapMask PickMask() const override { return f_SnapMask(f_PickCurSeg | f_PickSurfEdg); }
    // The first rail of list obj that takes the edge, else a new rail: its index; -1 for a
    // pick that is no curve segment or surface edge, or names nothing.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int step) override;

    // The curve indexes of every curve pick of every rail, ascending, without repetitions.
    void ExportCurI(DynamicArray<int>& curs) const;
    // The rails of the first list as curves of curs over its store, their points (pnts), the
    // size and angle per point and, per rail, the indexes of its points. Whether the first
    // list has any rail.
    bool ExportRailsLegacy(Curs& curs, VectorArray<Vec3<double>, double>& pnts,
                           DynamicArray<double>& sizes, DynamicArray<double>& angles,
                           Container<DynamicArray<int>>& rails);
    // The rail point whose values a panel shows: of the first rail with a handle and a point,
    // its last stored point with placement 2 and end mode 1, else its first. Null when none.
    ProfileHPick* ProfileHPickP() const;

    int HndMode() const { return TagInt(e_TagHndMode, e_HndSize); }
    int Placement() const { return TagInt(e_TagPlacement, e_PlaceSegEnds); }
    int EndMode() const { return TagInt(e_TagEndMode, e_EndBoth); }
    ValType* ProfValTypeM() const;
    // Sets the value type from "HndMode".
    void RefreshValType();

private:
    int TagInt(int tag, int missing) const;
};

class ProfileZone : public Zone {
    CELL_IDENTITY(Zone, "ProfileZone")
    static ProfileZone* Create() { return nullptr; }

    // An empty rail of list obj of tool, whose points take the value type held by valType; the
    // first edge comes with AddPick. (The tool lists the zone before its first edge makes
    // handles, so that each handle is listed in the tool once.)
    ProfileZone(EditTool& tool, int obj, Tag& valType);
    ~ProfileZone() override;

    Zone* Clone() const override;
    // The pick's edge joined to the rail: the new entry's index, or -1 when it does not join.
    int AddPick(GeomPick<double> const& pick) override;
    // 0 when the pick names an edge of the rail (the tool deletes the whole rail), else -1.
    int RemPick(GeomPick<double> const& pick) override;
    // With placement 2 the value goes to the first and/or last handle by "EndMode"; otherwise
    // to every handle.
    void SetValues(double v) override;
    // 0 when the pick's edge is already in the rail, else 2.
    int CalcPickUsability(GeomPick<double> const& pick, e_Bool& flag) const override;
    bool ExportPicks(Container<GeomPick<double>>& out) const override;
    bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;
    // Every rail point's refresh (rebinding its handle), then the zone's.
    void Refresh() override;

    // The rail as segments; for axis 0 to 5 a rail of surface edges is turned so that the side
    // of the surface most facing the axis lies to the left of it (axis x tangent). False when
    // the rail is empty.
    bool ExportRailNSeg(Container<BaseSegment<double>>& segs, int axis) const;
    // Size and angle per rail point, the gaps between points with a usable size filled by
    // linear interpolation; false (ra empty) when the first or last point has none.
    bool ExportRadAng(VectorArray<Vec2<double>, double>& ra) const;
    // Enables and disables the handles by the tool's placement.
    void RefreshPlacement();
    int AddProfile(ProfileZone&) { return 0; }

    Container<ChainHPick> const& ChainC() const { return m_chain; }
    Container<PosHPick> const& PntsC() const { return m_pnts; }

    SSlave<Tag> m_valType;
    Container<ChainHPick> m_chain; // the rail's edges in order; owned
    Container<PosHPick> m_pnts;    // the rail's points; owned

private:
    int ToolInt(int tag, int missing) const;
};

void RegisterProfileToolCells();
