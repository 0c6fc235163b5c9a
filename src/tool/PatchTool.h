#pragma once

// The core tool of the Patch tool and its pick zone. The user picks the boundary curves of a
// patch (curve segments and surface edges of the layer's NURBS model); the zone, one per layer,
// sorts them into the U curves of a loft, or the U and V curves of a curve network, keeps both
// lists ordered and oriented, records where the curves cross, and completes a network with the
// boundary curves it lacks and the grid of crossing points that the network surface is built
// through (CalcPatchSeg). The Patch server builds its surface from the zone on every build.
//
// PatchEdg<T>: one picked edge: a clone of its pick, the edge as a NURBS segment on [0, 1]
// oriented so that the picked end is its start, and the cut list of its crossings with the
// other edges of the zone; the two records of one crossing share one Index token, which the
// zone's crossing container owns.
//
// Classifying (PatchZone::AddPick), with the tool's "Mode" (0 Manual, 1 Automatic) and "Dir"
// (0 U, 1 V): a new U curve is appended; a V curve must cross every U curve once, at the same
// position of each U curve's crossing list, and start or end on the first U curve (it is
// reversed to start there); in Automatic mode a curve that is no V curve is tried as a U curve
// against the V curves. A curve that fits nowhere adds nothing, and the crossings recorded for
// it are removed again.
//
// Every walk of a crossing list is bounded by the list's length; the grid of crossings is
// complete when CalcPatchSeg returns: a cell that neither a recorded crossing nor a curve end
// fills takes the crossing of its two curves, or the middle of their nearest points when they
// do not meet.
//
// Host user-interface thread only.

#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/Vec3.h"
#include "cell/Index.h"
#include "tool/EditTool.h"
#include "tool/Zone.h"

#include <memory>
#include <utility>
#include <vector>

template <class T>
class BaseSegment;
template <class T>
class CutSegLeg;
template <class T>
class NurbsSegment;
template <class T>
class SegCutLeg;

template <class T>
class PatchEdg {
public:
    // Owns both; the cut leg is made over the segment.
    PatchEdg(GeomPick<T>* pick, NurbsSegment<T>* seg);
    ~PatchEdg();
    PatchEdg(PatchEdg const&) = delete;
    PatchEdg& operator=(PatchEdg const&) = delete;

    // Reverses the segment when the pick lies past its middle, so that the picked end starts
    // it; the crossings follow.
    void AlignToPick();
    // Reverses the segment and its crossings.
    void Reverse();
    // Whether the edge starts a loft row: its closed flag is the first U edge's, and it has no
    // crossing, or one at its start whose partner lies at its own edge's start.
    bool IsLoftEdgU(Container<PatchEdg> const& u) const;
    // The V position of the edge (reversed set when it must be reversed), or -1.
    int IsPatchEdgV(bool& reversed, Container<PatchEdg> const& u) const;
    // The U position of the edge against the V edges, or -1.
    int IsPatchEdgU(bool& reversed, Container<PatchEdg> const& u,
                    Container<PatchEdg> const& v) const;
    // (edge index, crossing index) of the first crossing among the edges that shares cut's
    // token; (-1, -1) when none does.
    static std::pair<int, int> FindEdgSegCutI(Container<PatchEdg> const& edges,
                                              SegCutLeg<T> const& cut);
    // Whether every V edge has crossings, its last at its end, on a crossing of edge (true for
    // no V edge).
    static bool IsPatchEndSeg(Container<PatchEdg> const& v, PatchEdg const& edge);
    // The edge carried along a rail from the rail's last crossing to the rail's end; align turns
    // the frame to the rail's end tangent. Caller owns the result; null when the edge and the
    // rail share no crossing.
    BaseSegment<T>* CloneAlongRail(PatchEdg const& rail, bool align) const;
    // The edge carried from the rail point at t.first (where the edge runs to p0) to the rail
    // point at t.second (where it must run to p1), scaled to the new span.
    BaseSegment<T>* CloneAlong2Rail(BaseSegment<T> const& rail, std::pair<T, T> t,
                                    Vec3<T> const& p0, Vec3<T> const& p1) const;
    // A cubic through the ends of the rails at the edge's crossing parameters, lengthened to
    // the edge's ends where the edge runs past its first or last crossing.
    BaseSegment<T>* CloneAlongNRail(Container<PatchEdg> const& rails) const;
    // The crossing points.
    void Draw(BaseViewport<T>& vpt) const;

    int CutCount() const;
    SegCutLeg<T> const& Cut(int i) const;
    Index const* CutIndex(int i) const;
    T StartT() const;
    T EndT() const;
    // The crossing i lies at the start (end) parameter.
    bool IsCutAtStart(int i) const;
    bool IsCutAtEnd(int i) const;

    std::unique_ptr<GeomPick<T>> m_pick;
    std::unique_ptr<NurbsSegment<T>> m_seg;
    std::unique_ptr<CutSegLeg<T>> m_leg;

private:
    // Per edge of list: the position in its crossing list of the partner of each crossing of
    // this edge; false when an edge is crossed twice, not at all, or not at one common
    // position p.
    bool CalcCommonCutPos(int& p, Container<PatchEdg> const& list) const;
};

class PatchZone : public Zone {
    CELL_IDENTITY(Zone, "PatchZone")
    static PatchZone* Create() { return nullptr; }

    // Crossing search: in space (projection axis 6), within 1e-5.
    static constexpr double c_cut_tol = 1e-5;
    // Two edges with the same control points within this are one edge.
    static constexpr double c_same_tol = 1e-10;

    // The zone with the pick added (AddPick).
    PatchZone(EditTool& tool, int listIndex, GeomPick<double> const& p);
    ~PatchZone() override;

    Zone* Clone() const override;
    // The edge's position (a U index, or the U count plus a V index), or -1.
    int AddPick(GeomPick<double> const& p) override;
    // The count left (U and V for a V edge, U for a U edge), or -1.
    int RemPick(GeomPick<double> const& p) override;
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    bool ExportPicks(Container<GeomPick<double>>& out) const override;
    bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;

    // The network's U and V curves (owned by the containers) and its crossing grid (rows the V
    // curves, columns the U curves); false, filling nothing, without a U and a V edge.
    bool CalcPatchSeg(Container<BaseSegment<double>>& u, Container<BaseSegment<double>>& v,
                      DynamicGrid<Vec3<double>>& grid);

    // The count of the pick (1 the first) that fitted nowhere in the network last: a curve
    // that crosses the U curves not once each at one common place, nor starts a loft row, and
    // so closes no loop with the others; 0 while every pick fitted. Whether it was told.
    int MisfitPick() const { return m_misfit; }
    bool m_misfitTold = false;

    int CountU() const { return m_u.Length(); }
    int CountV() const { return m_v.Length(); }
    PatchEdg<double> const& EdgU(int i) const { return *m_u[i]; }
    PatchEdg<double> const& EdgV(int i) const { return *m_v[i]; }

    Container<Index> m_cuts;                  // the crossings' tokens
    Container<PatchEdg<double>> m_u;          // the U edges, in order
    Container<PatchEdg<double>> m_v;          // the V edges, in order
    Container<BaseSegment<double>> m_preview; // the boundaries CalcPatchSeg added

private:
    int m_tried = 0;  // the picks classified so far
    int m_misfit = 0; // see MisfitPick
    // An empty zone (the start of a clone).
    PatchZone(EditTool& tool, int listIndex);
    // Turns every U curve but the first that runs against it as a new crossing curve edg
    // shows: edg meets the first at one end and the other at its other end (the first crossing
    // curve), or meets them in another order than the first crossing curve does. The
    // positions of the curves turned, for the caller to turn back when edg is refused.
    std::vector<int> OrientUToCrossing(PatchEdg<double> const& edg);
    // Unshared crossings out of every edge, then the tokens that lost their partner.
    void DropUnsharedCuts();
    bool HoldsEdg(GeomPick<double> const& p) const;
};

// The patch tool: one PatchZone per layer, picks of curve segments and surface edges as the
// patch options allow.
class PatchTool : public EditTool {
    CELL_IDENTITY(EditTool, "PatchTool")
    static PatchTool* Create() { return nullptr; }

    enum e_OwnTag : int {
        e_TagOpt = e_TagCount, // the patch option set (external)
        e_TagMode,             // its "Mode" (external)
        e_TagDir,              // where a manual pick goes: 0 U, 1 V
    };

    explicit PatchTool(Nurbs<double>& model);

    void AllocTags() override;
    // "Dir" := 0, then the edit tool's defaults.
    void DefaultTags() override;
    // A changed "Mode" enables the on-screen direction buttons in Manual mode only.
    void Refresh() override;
    f_SnapMask PickMask() const override;
    f_DrawZoneFlag DrawZoneFlag() const override;
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;

    // Binds "Opt" to the option set's tag and "Mode" to its "Mode" tag.
    void BindOpt(Tag& optSet);
    // The bound option's value, or `none` while unbound.
    int OptInt(int tag, int none) const;
    int Mode() const;
    int Dir() const;
    // The layer's zone, or null.
    PatchZone* ZoneM(int obj) const;
};

void RegisterPatchToolCells();

extern template class PatchEdg<double>;
