#pragma once

// Selection zones: one selected unit of an edit tool (EditTool): a curve segment or edge
// (SegZone, SegValZone with an offset handle, EdgValZone with a ray handle along a surface
// edge) or a group of connected surfaces or polygons (SurfZone, with an optional value
// handle at its centre). The rectangle of quads (QuadZone) is in tool/QuadZone.h.
//
// A zone keeps owned copies of the picks it was made from, answers the tool's questions about
// a pick (does it lie in the zone, may it join it, does removing it empty the zone), draws
// itself, and exports its picks and control points for the build step of the host server.
//
// Handles: a zone that carries a value owns its handle and registers it in the tool's handle
// list (RegisterHnds); deleting the zone deletes the handle, and the tool drops the emptied
// list entry at its next clean-up. A clone (Clone) copies picks, values and handles but does
// not register its handles: a gesture keeps such clones aside and registers a clone only when
// it puts it back into the tool's lists.
//
// Result conventions:
//   AddPick: the pick's index in the zone (or 0), -1 when the zone does not take it.
//   RemPick: -1 when the zone does not hold the pick, 0 when the zone is now empty (its tool
//            deletes it), a positive count when picks remain.
//   CalcPickUsability: 0 the zone holds the pick, 1 the pick is free whatever later zones say,
//            2 the zone is not concerned, 3 the pick counts as selected and must not be added.
//
// Host user-interface thread only.

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/SMaster.h"
#include "base/VectorArray.h"
#include "cell/HCell.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/GeomPick.h"
#include "scene/Hnd.h"

#include <memory>
#include <unordered_map>
#include <vector>

class BEvent;
class DblCell;
class EditTool;
class GObj;
class Tag;
template <class T>
class BaseSegment;
template <class T>
class Nurbs;

// The e_Bool flag of CalcPickUsability: -1 undecided, 0 false, 1 true.
using e_Bool = int;

// Options of Zone::Draw.
using f_DrawZoneFlag = unsigned;
enum : unsigned {
    f_DrawZoneIndex = 0x1, // the zone's index at the marked end of its segment
    f_DrawZoneArrow = 0x2, // an arrow along the segment at the marked end
};

// Answers of Zone::CalcPickUsability.
enum e_PickUse : int {
    e_PickUseHeld = 0,    // the zone holds the pick
    e_PickUseFree = 1,    // not in this zone, and free whatever later zones answer
    e_PickUseNone = 2,    // the zone is not concerned
    e_PickUseBlocked = 3, // counts as selected; must not be added anywhere
};

class Zone : public HCell {
    CELL_IDENTITY(HCell, "Zone")
    static Zone* Create() { return nullptr; }

    // A dirty zone of list listIndex of tool; its tags are created.
    Zone(EditTool& tool, int listIndex);
    ~Zone() override;

    // ---- Operations of zones, in slot order ----------------------------------------------------

    // A copy with its own picks, values and handles (not registered in the tool); the caller
    // owns it. Every kind answers a copy, so that a gesture can restore the selection it
    // started from.
    virtual Zone* Clone() const = 0;
    virtual int AddPick(GeomPick<double> const& /*p*/) { return -1; }
    virtual int RemPick(GeomPick<double> const& p) = 0;
    virtual void ReversePicks() {}
    virtual void Invert() {}
    virtual void Connect() {}
    virtual void Grow() {}
    virtual void Shrink() {}
    // Every handle's value := v, limited by its range; the tags are marked dirty.
    virtual void SetValues(double v);
    virtual int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const = 0;
    virtual int CalcSketchColor() const { return -1; }
    virtual bool ExportPicks(Container<GeomPick<double>>& /*out*/) const { return true; }
    virtual bool ExportCP(VectorArray<Vec3<double>, double>& out) const = 0;
    virtual bool IsSel() const { return false; }
    virtual void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const = 0;
    // Appends the keys of the zone's picks and answers true when the zone is item-local: it
    // answers usability 2 and RemPick -1 for every pick none of whose keys (ZoneIndex::
    // Candidates) is among them. The keys are the picks' item indexes, and for a surface edge
    // of the scene object also its edge key (ZoneIndex::EdgeKey), which the same edge picked
    // from the neighbouring surface shares. False (the default) when it may concern any pick.
    virtual bool ExportItemKeys(DynamicArray<int>& /*out*/) const { return false; }
    // The number of its keys when the zone keeps a record of them that answers HoldsItemKey at
    // a constant cost, it is item-local and every key is one a ZoneIndex takes; -1 otherwise
    // (the default: the index reads the keys).
    virtual int CountOwnItemKeys() const { return -1; }
    // Whether key is among the keys ExportItemKeys appends; asked only of a zone that answers
    // CountOwnItemKeys.
    virtual bool HoldsItemKey(int /*key*/) const { return false; }
    // Brings handles whose position follows their value (ray handles) to the value; called
    // after SetValues and AddValues.
    virtual void RefreshHndPos() {}

    // ---- Helpers -------------------------------------------------------------------------------

    void Refresh() override;
    // Every handle's AdjustValue; true when any reports a change.
    bool AdjustValue(BEvent& ev);
    // Every handle's DownHnd.
    void DownZone();
    // Every handle's value += d (a missing value counts as 0), limited by its range.
    void AddValues(double d);
    // Some handle's value differs from 0.
    bool IsTouched() const;
    void EnableSubHnd(bool on);
    // The box of the exported control points (emptied first).
    void CalcBox(BBox<double>& box) const;
    // The 2-D box of those points in the viewport; false in a view that is none of the axis,
    // perspective or isometric views.
    bool CalcVptBox(BBox2D<double>& box, BaseViewport<double> const& vpt) const;
    // Whether the tool has a NURBS model, or a scene object.
    bool IsNurbs() const;
    bool IsGObj() const;
    GObj const* GObjC() const;
    GObj* GObjM() const;
    // The tool's model; without one, the NURBS model in the snap buffer of the tool's external
    // wrap of the zone's list index. Null when there is none.
    Nurbs<double> const* SnapNurbsC() const;
    // Puts the zone's handles into the tool's handle list.
    void RegisterHnds();
    // Owns h and lists it in the zone (not in the tool).
    void AddOwnHnd(Hnd* h);

    // For every pick of range: whether it lies in a zone of the list (see the definition);
    // answers how many count as selected and writes the zone index of each into pickZone.
    static int CalcPicksZoneI(DynamicArray<int>& pickZone, Container<GeomPick<double>> const& picks,
                              Interval const& range, Container<Zone> const& zones);
    // The same for one pick, asking only the zones of the list given in ascending order (all
    // zones when cand is null): whether it counts as selected, and the zone found.
    static bool CalcPickZoneI(int& zone, GeomPick<double> const& pick, Container<Zone> const& zones,
                              std::vector<int> const* cand);

    int m_listI;                   // the zone list (object) of the tool holding the zone
    EditTool* m_tool;              // the owning tool; not owned
    Container<SSlave<Hnd>> m_hnds; // the zone's value handles, in order
    Container<Hnd> m_ownHnds;      // the handles the zone owns

protected:
    // The copy of the base part: list index, tool, tag values; handles are made by the kind.
    void CopyZoneBase(Zone const& src);
};

// Which zones of a list hold picks of an item, so that a pick is put only to the zones that
// can concern it. Valid only while every zone of the list is item-local (Zone::ExportItemKeys);
// the answers are then those of asking every zone, since the others answer "not concerned".
// A zone of many keys that answers for them itself (Zone::CountOwnItemKeys) is asked at each
// lookup instead of having its keys read: the pick distribution builds the index at every
// mouse event, and a drag grows one zone by a pick per event.
class ZoneIndex {
public:
    // Items are element indexes: a table by item serves them directly. Beyond this item (or
    // below 0) the index gives up and the zones are all asked.
    static constexpr int c_item_max = 1 << 24;
    // A zone that answers for its own keys is asked once it has more than this many.
    static constexpr int c_own_keys_min = 32;

    // Indexes the list; false (and no index) when some zone is not item-local.
    bool Build(Container<Zone> const& zones);
    bool IsValid() const { return m_valid; }
    void Invalidate();
    // Adds zone z's items that it does not list for z yet (a zone that grew is added again);
    // the index becomes invalid when the zone is not item-local.
    void AddZone(Container<Zone> const& zones, int z);
    // The zones that hold picks of item, ascending, each once.
    std::vector<int> const& Candidates(int item);
    // The zones that may hold pick, ascending, each once: those of its item and, for a
    // surface edge of the scene object g, those of its edge key.
    std::vector<int> const& Candidates(GeomPick<double> const& pick, GObj const* g);
    // Whether an index takes k as a key.
    static bool IsKey(int k) { return k >= 0 && k <= c_item_max; }
    // The key shared by the surface edges of g that name the same stored points, forwards or
    // backwards (the lower index of its end points); -1 when the pick names no such edge.
    static int EdgeKey(GObj const& g, GeomPick<double> const& pick);

private:
    bool m_valid = false;
    std::vector<int> m_head; // per item: its last entry, -1 for none
    std::vector<int> m_next; // per entry: the item's previous entry, -1 for none
    std::vector<int> m_zone; // per entry: the zone
    std::vector<int> m_cand;
    DynamicArray<int> m_items;
    Container<Zone> const* m_zones = nullptr; // the list indexed
    std::vector<int> m_asked;                 // the zones asked at each lookup
    std::vector<char> m_isAsked;              // per zone: among m_asked

    void AddCandidates(int item);
    void Clear();
};

// One curve segment or edge.
class SegZone : public Zone {
    CELL_IDENTITY(Zone, "SegZone")
    static SegZone* Create() { return nullptr; }

    SegZone(EditTool& tool, int listIndex, GeomPick<double> const& p);
    ~SegZone() override;

    Zone* Clone() const override;
    // 0 when p names the zone's edge; else -1 (the zone does not hold p).
    int RemPick(GeomPick<double> const& p) override;
    // 0 when p names the zone's edge; else 2.
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    // Flips which end of its segment the pick marks.
    void ReversePicks() override;
    bool ExportPicks(Container<GeomPick<double>>& out) const override;
    // The control points of the chain of the picked segment.
    bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;

    bool ExportItemKeys(DynamicArray<int>& out) const override;
    // The control point of the picked segment at the pick's end-point index; false when it
    // has none.
    bool CalcEndCp(Vec3<double>& cp) const;
    // The picked segment (owned by the model or the scene object, or by the zone's cache);
    // null when the pick names nothing.
    BaseSegment<double> const* PickSegC() const;
    GeomPick<double> const* PickC() const { return m_pick.get(); }

    std::unique_ptr<GeomPick<double>> m_pick;

protected:
    // p names the zone's edge: on a scene object also from the other surface of a shared edge.
    bool IsSameEdg(GeomPick<double> const& p) const;
    mutable std::unique_ptr<BaseSegment<double>> m_modelSeg; // a model edge's segment, cached
};

// A segment with an offset value and its handle at the segment's middle.
class SegValZone : public SegZone {
    CELL_IDENTITY(SegZone, "SegValZone")
    static SegValZone* Create() { return nullptr; }

    enum e_Tag : int { e_TagOffset = 0 };

    SegValZone(EditTool& tool, int listIndex, GeomPick<double> const& p, Tag& typeTag);

    Zone* Clone() const override;
    void AllocTags() override;
    void DefaultTags() override;

    double Offset() const;
    // The handle's position: the middle of the picked segment or polygon edge.
    bool CalcHndPos(Vec3<double>& out) const;

    SSlave<Tag> m_typeTag;
};

// A surface edge with a ray handle along the edge's outward ray.
class EdgValZone : public Zone {
    CELL_IDENTITY(Zone, "EdgValZone")
    static EdgValZone* Create() { return nullptr; }

    enum e_Tag : int { e_TagRayVal = 0 };

    EdgValZone(EditTool& tool, int listIndex, GeomPick<double> const& p, Tag& typeTag);
    ~EdgValZone() override;

    Zone* Clone() const override;
    void AllocTags() override;
    // "RayVal" keeps its value.
    void DefaultTags() override {}
    void RefreshHndPos() override;
    int RemPick(GeomPick<double> const& p) override;
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    void ReversePicks() override;
    bool ExportPicks(Container<GeomPick<double>>& out) const override;
    // Exports nothing: false.
    bool ExportCP(VectorArray<Vec3<double>, double>&) const override { return false; }
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;

    double RayVal() const;

    std::unique_ptr<GeomPick<double>> m_pick;
    SSlave<Tag> m_typeTag;

private:
    void MakeHnd();
};

// Connected surfaces or polygons, with a "Value" and optionally a handle at the centre of
// its first pick.
class SurfZone : public Zone {
    CELL_IDENTITY(Zone, "SurfZone")
    static SurfZone* Create() { return nullptr; }

    enum e_Tag : int { e_TagValue = 0 };

    // Without a handle.
    SurfZone(EditTool& tool, int listIndex, GeomPick<double> const& p);
    // With a handle when the value type held by typeTag has a "Type" other than -1.
    SurfZone(EditTool& tool, int listIndex, GeomPick<double> const& p, Tag& typeTag);
    ~SurfZone() override;

    Zone* Clone() const override;
    void AllocTags() override;
    void DefaultTags() override;
    // The first pick always; a later one when it is connected to a pick of the zone (its
    // index); otherwise -1.
    int AddPick(GeomPick<double> const& p) override;
    // Removes the first pick of p's item (the last pick takes its place) and answers the
    // number left; -1 when none matches.
    int RemPick(GeomPick<double> const& p) override;
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    bool ExportPicks(Container<GeomPick<double>>& out) const override;
    bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;

    bool ExportItemKeys(DynamicArray<int>& out) const override;
    int CountOwnItemKeys() const override;
    bool HoldsItemKey(int key) const override;
    // When some pick of this zone is connected to some pick of other, other's picks move
    // here (other is left empty) and the answer is true.
    bool AddZone(SurfZone& other);
    bool CalcPicksConnected(GeomPick<double> const& p, GeomPick<double> const& q) const;
    // Whether p is connected (CalcPicksConnected(p, q)) to some pick q of the zone. For a
    // surface pick on a scene object it costs one walk of p's own edges, whatever the zone's
    // size; a polygon pick is still tried against each polygon pick of the zone.
    bool IsTouchedBy(GeomPick<double> const& p) const;
    // Whether the zone holds a pick of p's item (p's IsEqualItem with one of its picks).
    bool IsItemHeld(GeomPick<double> const& p) const;
    // The centre of the picked element or surface; false when the pick names nothing.
    bool CalcZoneCenter(Vec3<double>& out, GeomPick<double> const& p) const;
    // Handle position and press position := the centre of the first pick.
    void RefreshHnd();
    // Appends the item index of every pick.
    void ExportSurfI(DynamicArray<int>& out) const;

    double Value() const;
    int PickCount() const { return m_picks.Length(); }

    SSlave<Tag> m_typeTag; // empty for a zone without handle

private:
    void MakeHnd();
    // The only changes of m_picks: each keeps m_held and the counts in step with it.
    void AppendPick(GeomPick<double>* owned);
    // Deletes pick j; the last pick takes its place.
    void DeletePick(int j);
    // Moves other's picks, in order, after this zone's; other is left empty.
    void TakePicks(SurfZone& other);
    // The position of the first pick of p's item; -1 when there is none.
    int FindItemPick(GeomPick<double> const& p) const;
    // Adds d to the counts p falls in.
    void CountPick(GeomPick<double> const& p, int d);

    Container<GeomPick<double>> m_picks;
    // The position of every surface and polygon pick by its item, so that a drag over
    // thousands of surfaces asks and joins without walking the zone's picks. Picks of other
    // kinds are not listed (none of the tools makes them; the picks are then walked).
    std::unordered_multimap<long long, int> m_held;
    int m_polPicks = 0;     // polygon picks among m_picks
    int m_otherPicks = 0;   // picks neither of a surface nor of a polygon
    int m_unkeyedPicks = 0; // picks whose item no ZoneIndex takes
};

// The number cell of tag `tag` of a zone or tool (null, or 0, when the tag is missing or holds
// no plain number).
DblCell* ZoneDblTag(HCell& z, int tag);
double ZoneDblVal(HCell const& z, int tag);
// Deletes the empty references of a handle list (their handles are gone), keeping the order of
// the others; answers how many are kept.
int ZoneDropDeadHnds(Container<SSlave<Hnd>>& hnds);
// The segment of a model edge pick, made by the element (caller owns it); null when the pick
// names nothing.
BaseSegment<double>* ZoneModelEdgSeg(Nurbs<double> const& model, GeomPick<double> const& pick);
// Draws a segment as DRAW_NSEG does on a scene viewport, else through the segment's own draw.
void ZoneDrawSeg(BaseViewport<double>& vpt, BaseSegment<double> const& seg, e_Col c);
// Appends item to c; the capacity grows geometrically, so that a select-all over a large model
// does not copy the list once per few zones.
template <class T>
void ZoneContAdd(Container<T>& c, T* item) {
    int const step = c.Length() < 16 ? 4 : c.Length() / 2;
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step);
}
