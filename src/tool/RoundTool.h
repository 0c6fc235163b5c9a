#pragma once

// The round edit tool: the user picks curve ends, curve corners and surface edges, and each
// usable pick becomes a round zone with a radius handle. Three kinds of round:
//
//   0  a fillet between two open curve ends, picked one after the other; the zone also holds a
//      ray handle at each end that slides along the outward tangent there;
//   1  the rounding of a curve corner, where two segments of one curve meet;
//   2  the rounding of a surface edge shared by exactly two surfaces.
//
// Corners and edges whose angle is below the options' "AngleThresh" get no zone, and a straight
// corner (the two tangents turning by pi, a reversal) has no rounding either. The tool never
// writes geometry: its server reads the zones at build time.
//
// Host user-interface thread only.

#include "base/Container.h"
#include "base/SMaster.h"
#include "mesh/smesh/HndParam.h"
#include "tool/EditTool.h"
#include "tool/RayHnd.h"

#include <memory>

class RoundObjOpt;
class RoundZone;
class ValType;
class ec_RoundMode;

// The round modes of the options' "Mode".
enum e_RoundToolMode : int { e_RoundFillet = 0, e_RoundChamfer = 1, e_RoundBlend = 2 };

// Which round a zone is.
enum e_FilletHndMode : int {
    e_FilletEnds = 0,   // between two open curve ends
    e_FilletCorner = 1, // a corner of a curve
    e_FilletSurfEdg = 2 // a surface edge between two surfaces
};

class RoundTool : public EditTool {
    CELL_IDENTITY(EditTool, "RoundTool")
    static RoundTool* Create() { return new RoundTool(); }

    enum e_OwnTag : int { e_TagData = e_TagCount, e_TagRoundValType, e_TagRayValType, e_TagEnd };
    // Curve segments, surface edges and the two end picks of every curve segment.
    static constexpr unsigned c_pick_mask = f_PickCurSeg | f_PickSurfEdg | f_PickCurSegEnd;

    RoundTool();
    // The radius is a distance that follows every drag and stays at 0 or above; the ray
    // distances are distances that follow drags with Shift held and stay at 0 or above.
    explicit RoundTool(Snap& snap);
    ~RoundTool() override;

    void AllocTags() override;
    // The value types and the round options back to their defaults, then "Fix" := 0. The value
    // types keep their "Range" (not below 0): a radius or ray distance below 0 means nothing.
    void DefaultTags() override;
    f_SnapMask PickMask() const override { return f_SnapMask(c_pick_mask); }
    // The zone the pick makes or completes: its index in list obj, or -1 when the pick is
    // refused (another kind, an open or non-manifold edge, a point that is neither a free end
    // nor a corner, or an angle below the threshold). hint is the list's growth step.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;

    // Deletes the corner and edge zones of list 0 whose angle is below the threshold, the last
    // zone taking each one's place.
    void ReduceAngleThresh();
    // The zones left out or deleted for their angle below the threshold since the last
    // ResetBelowThresh: a build with no zone says why when the threshold took them all.
    int BelowThreshCount() const { return m_belowThresh; }
    void ResetBelowThresh() { m_belowThresh = 0; }
    // One record per surface-edge zone of list 0: its first pick and its radius. True when any
    // record was appended.
    bool ExportFillet(Container<HndParam>& out, double unused);

    // The round options; null while the tag is missing.
    RoundObjOpt* DataM() const;
    // "Mode" and "AngleThresh" of the options (0 and the default threshold while missing).
    int Mode() const;
    double AngleThresh() const;
    // The options' mode cell, read by the ray handles at every move; null while missing.
    ec_RoundMode const* ModeCellC() const;
    ValType* RoundValTypeM() const;
    ValType* RayValTypeM() const;
    // The segment zone holding the first of two curve ends; null when none is pending.
    SegZone* PendingM() const;

private:
    // Appends z to list obj when its angle reaches the threshold (answers its index); otherwise
    // deletes it and answers -1.
    int AddZoneAboveThresh(int obj, RoundZone* z);
    int AddCurvePick(int obj, GeomPick<double> const& pick);
    int AddSurfEdgPick(int obj, GeomPick<double> const& pick);

    SSlave<Cell> m_pending; // the pending first end: a SegZone in a zone list
    int m_belowThresh = 0;
};

class RoundZone : public Zone {
    CELL_IDENTITY(Zone, "RoundZone")
    static RoundZone* Create() { return nullptr; }

    enum e_Tag : int { e_TagRadius = 0, e_TagRay0Dist, e_TagRay1Dist };

    // A zone of list obj of tool; p0 and p1 as the first and second pick of the kind; mode the
    // tool's round mode; the radius handle takes the value type of radiusType, the ray handles
    // that of rayType.
    RoundZone(EditTool& tool, int obj, ec_RoundMode const& mode, e_FilletHndMode kind,
              GeomPick<double> const& p0, GeomPick<double> const& p1, Tag& radiusType,
              Tag& rayType);
    ~RoundZone() override;

    Zone* Clone() const override;
    void AllocTags() override;
    void DefaultTags() override;
    // 0 when p names the item and edge of either pick (the tool deletes the zone); -1 otherwise.
    int RemPick(GeomPick<double> const& p) override;
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    bool ExportPicks(Container<GeomPick<double>>& out) const override;
    bool ExportCP(VectorArray<Vec3<double>, double>&) const override { return false; }
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;
    // The items of both picks and, for a surface edge of the scene object, its edge key.
    bool ExportItemKeys(DynamicArray<int>& out) const override;

    // Kind 2: the angle between the surface normals at the middle of the edge; kind 1: the
    // turning angle of the curve at the corner; kind 0: the largest finite double. A corner or
    // edge whose geometry cannot be read answers 0.
    double CalcThreshAngle() const;

    double Radius() const;
    double Ray0Dist() const;
    double Ray1Dist() const;
    e_FilletHndMode Kind() const { return m_kind; }
    GeomPick<double> const& FirstPickC() const { return *m_p0; }
    GeomPick<double> const& SecondPickC() const { return *m_p1; }
    Hnd* RadiusHndM() const { return m_radiusHnd; }
    RayHnd* Ray0HndM() const { return m_ray0; }
    RayHnd* Ray1HndM() const { return m_ray1; }

private:
    e_FilletHndMode m_kind;
    std::unique_ptr<GeomPick<double>> m_p0;
    std::unique_ptr<GeomPick<double>> m_p1;
    ec_RoundMode const* m_mode; // the tool's; lives as long as the tool
    SSlave<Tag> m_radiusType;
    SSlave<Tag> m_rayType;
    // The zone's own handles (owned through the zone's handle list).
    Hnd* m_radiusHnd = nullptr;
    RayHnd* m_ray0 = nullptr;
    RayHnd* m_ray1 = nullptr;
};

// The ray handle at a curve end of a kind-0 zone: its value is the distance from the curve end
// along the outward tangent; a drag in fillet or chamfer mode also sets the zone's radius so
// that the round starts where the handle is.
class RoundRayHnd : public RayHnd {
public:
    RoundRayHnd(RoundZone& zone, CurPick<double> const& pick, ec_RoundMode const& mode,
                GObj const& obj, Tag& val, Tag& type);

    void MoveHnd(BEvent const& ev) override;

    // The radius for a round that starts dist from the curve end, given the corner's distance
    // L from the curve end and the angle theta between the two rays: (L - dist) tan(theta / 2)
    // for a fillet, (L - dist) 2 sin(theta / 2) for a chamfer. theta at or beyond pi (parallel
    // rays running the same way: no corner) or not finite answers 0.
    static double CalcRadius(int mode, double L, double dist, double theta);

private:
    ec_RoundMode const* m_mode;
    RoundZone* m_zone;
};

void RegisterRoundToolCells();
