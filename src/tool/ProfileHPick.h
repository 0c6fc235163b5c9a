#pragma once

// Profile pick chains: the records of a rail that the profile edit tool grows edge by edge.
//
// HPick is a cell that owns a copy of a pick record. PosHPick is a point of the rail: a point
// pick on a stored point of the model and its position. ChainHPick is one picked edge of the
// rail with its segment and references to the position picks at its two ends.
//
// A chain is a Container<ChainHPick> in rail order; its position picks live in a separate
// Container<PosHPick> that owns them, and the entries only refer to them. Consecutive entries
// meet: the end of entry i is the start of entry i + 1 (the same position pick for surface
// edges, two equal position picks for curves). The chain is closed when the end of its last
// entry equals the start of its first.
//
// An entry keeps its own copy of the picked segment, not a pointer into the model: the model's
// segments are rebuilt whenever the mesh is read again (as the legacy build does between the
// picks and the export), and a chain must stay safe to export after that.
//
// ProfileHPick is the rail point of the profile edit tool: it carries the size ("Radius") and
// the angle ("Angle") of the profile at that point and owns the handle through which the user
// edits one of them; the handle is listed in the zone's and the tool's handle lists, and those
// entries turn empty when the pick is deleted.
//
// The tool makes these cells itself. The registry knows their classes, so is-a tests climb from
// them, but making one by key gives a bare tagged cell: none declares a Create of its own.

#include "base/Container.h"
#include "base/SMaster.h"
#include "base/Vec3.h"
#include "cell/HCell.h"
#include "geom/elem/GeomPick.h"

#include <memory>

template <class T>
class BaseSegment;
class Hnd;
class Tag;
class Zone;

class HPick : public HCell {
    CELL_IDENTITY(HCell, "HPick")

    // Keeps a copy of pick.
    explicit HPick(GeomPick<double> const& pick);
    ~HPick() override;

    GeomPick<double> const& PickC() const { return *m_pick; }

private:
    std::unique_ptr<GeomPick<double>> m_pick;
};

class PosHPick : public HPick {
    CELL_IDENTITY(HPick, "PosHPick")

    Vec3<double> m_pos;

    PosHPick(GeomPick<double> const& pick, Vec3<double> const& pos);
    ~PosHPick() override;

    // A new position pick of this one's own class with pick and pos; the caller owns it.
    virtual PosHPick* CloneRef(GeomPick<double> const& pick, Vec3<double> const& pos) const;
    // Takes over the values a rail point carries from other; a plain position pick has none.
    virtual void CopyTagValues(PosHPick const& /*other*/) {}

    // Two surface point picks are equal when they name the same stored point; any other pair
    // when their positions differ by less than 1e-10 in each coordinate.
    bool operator==(PosHPick const& other) const;
};

class ChainHPick : public HPick {
    CELL_IDENTITY(HPick, "ChainHPick")

    // Copies pick and seg (the segment of the model that pick denotes).
    ChainHPick(GeomPick<double> const& pick, BaseSegment<double> const& seg);
    ~ChainHPick() override;

    // The entry's copy of the picked segment; null when the segment could not be copied.
    BaseSegment<double> const* SegC() const { return m_seg.get(); }
    // The position picks at the ends; null when unset or gone.
    PosHPick* Start() const;
    PosHPick* End() const;
    // Sets both references, releasing the earlier ones.
    void SetPrevNext(PosHPick* start, PosHPick* end);

    // Whether the last entry's end equals the first entry's start (false for an empty chain or a
    // missing reference).
    static bool IsClosed(Container<ChainHPick> const& chain);
    // Adds the picked edge at one end of the chain, reversing the chain when the edge touches its
    // start; new position picks are made like proto (CloneRef) and stored in pnts. Answers the
    // new entry's index, or -1, the chain and pnts unchanged, when the edge cannot be added: the
    // chain is closed, a closed segment is offered to a non-empty chain, or the edge touches
    // neither end.
    static int AddEdgPickToChain(Container<ChainHPick>& chain, Container<PosHPick>& pnts,
                                 PosHPick const& proto, BaseSegment<double> const& seg,
                                 GeomPick<double> const& pick);
    // Appends the rail's segments in chain order, each running from its entry's start to its
    // end (curve segments detached from the model's point store); an entry whose segment
    // matches neither of its position picks is left out. Whether segs holds any segment.
    static bool ExportRailNSeg(Container<BaseSegment<double>>& segs,
                               Container<ChainHPick> const& chain);

private:
    std::unique_ptr<BaseSegment<double>> m_seg;
    SSlave<Cell> m_start;
    SSlave<Cell> m_end;
};

class ProfileHPick : public PosHPick {
    CELL_IDENTITY(PosHPick, "ProfileHPick")

    enum e_Tag : int { e_TagRadius = 0, e_TagAngle, e_TagCount };

    // A rail point of zone at pos on the stored point that pick names, its handle made by the
    // "Type" of the value type held by valType (1 size, 2 angle, otherwise none) at the stored
    // point's position and listed in the zone and, when inTool, in the zone's tool.
    ProfileHPick(Zone& zone, GeomPick<double> const& pick, Vec3<double> const& pos, Tag& valType,
                 bool inTool = true);
    ~ProfileHPick() override;

    // A point without handle that only serves as the pattern of the points a zone makes.
    static std::unique_ptr<ProfileHPick> Proto(Zone& zone, Tag& valType);

    PosHPick* CloneRef(GeomPick<double> const& pick, Vec3<double> const& pos) const override;
    // "Radius" and "Angle" := other's, when other is a profile pick.
    void CopyTagValues(PosHPick const& other) override;
    // Rebinds the handle to "Angle" (type 2) or "Radius" (type 1), then the cell refresh.
    void Refresh() override;
    void AllocTags() override;
    // "Angle" := 0, then "Radius" := 0, both marked dirty.
    void DefaultTags() override;

    double Radius() const;
    double Angle() const;
    Hnd* HndM() const { return m_hnd.get(); }
    Zone* ZoneM() const { return m_zone; }
    Tag* ValTypeM() const { return m_valType.GetObj(); }

private:
    ProfileHPick(Zone& zone, Tag& valType);

    Zone* m_zone;          // the owning zone; not owned
    SSlave<Tag> m_valType; // the tool's value-type tag; not owned
    std::unique_ptr<Hnd> m_hnd;
};
