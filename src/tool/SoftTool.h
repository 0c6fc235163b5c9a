#pragma once

// The core tool of Soft Edge: the user picks edges shared by two surfaces; each pick becomes a
// SoftZone holding the edge as an edge of either element and, per side, whether that side's
// surface is adjusted (made tangent to the target normals along the edge). A side is adjusted
// from the start when its element is a Bezier or NURBS surface; a pick on a side's surface
// turns that side on, a pick removing it turns it off, and picking the zone's edge again
// clears both.
//
// Host user-interface thread only.

#include "base/Vec2.h"
#include "cell/PntTopo.h"
#include "tool/EditTool.h"
#include "tool/Zone.h"

class SoftZone : public Zone {
    CELL_IDENTITY(Zone, "SoftZone")
    static SoftZone* Create() { return nullptr; }

    SoftZone(EditTool& tool, int listIndex, Vec2<EdgTopo> const& edges, bool adj0, bool adj1);
    ~SoftZone() override;

    Zone* Clone() const override;
    // Only grid-surface picks: the side of the pick's element turns adjusted; 1 + the other
    // side's flag, or -1.
    int AddPick(GeomPick<double> const& p) override;
    // The zone's edge clears both sides (0); a surface pick clears its side (the other side's
    // flag); else -1.
    int RemPick(GeomPick<double> const& p) override;
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    // The points along the edge, as an edge of either side.
    bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
    // The edge, as an edge of an adjusted side's element.
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;

    // Both elements are surfaces, and one is a Bezier or NURBS surface with more than two
    // distinct control points across the edge.
    static bool IsValidShaEdg(Nurbs<double> const& model, Vec2<EdgTopo> const& e);

    bool m_adj[2] = {false, false};
    EdgTopo m_edg[2];
};

class SoftTool : public EditTool {
    CELL_IDENTITY(EditTool, "SoftTool")
    static SoftTool* Create() { return nullptr; }

    explicit SoftTool(Nurbs<double>& model) : EditTool(model) {}

    // Whole surfaces, surface edges and polygon edges.
    f_SnapMask PickMask() const override {
        return f_SnapMask(f_PickSurf | f_PickSurfEdg | f_PickPolEdg);
    }
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;
};

void RegisterSoftToolCells();
