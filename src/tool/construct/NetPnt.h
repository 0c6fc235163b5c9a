#pragma once

// The points of a chain and the messages a panel or an owner sends to a chain tool.
//
// NetPnt: one chain point. It keeps its position in the owner tool's work-plane coordinates
// ("Pos") and drives one handle in world space, so that dragging the handle moves the point
// and a changed "Pos" moves the handle. The point's handle edits its "Weight" (a curve through
// control points) or its "Radius", as the tool's "ToolValType" selects. The input/output
// position of its base (Vec3DIoCell) carries the point through world coordinates when a chain
// is copied from one tool to another (Processing) and follows the work plane when the plane's
// origin moves.
//
// Tags: 0 "Pos" (Vec3DCell), 1 "Norm" (Vec3DCell, kept, never read by the tool), 2 "Weight"
// (DblCell, 1.0), 3 "Radius" (DistCell, 0.0).
//
// ContNetPnt: the value of the chain tool's "Points" tag, the points in chain order. Its stored
// form is the container form: count (int32), then per slot a presence byte and, for a point,
// its position (three doubles) and its tag stream. A reader refuses a negative count, a count
// larger than the bytes left and a failing point, and then leaves the chain empty (never half
// a chain that looks whole).
//
// A point made by import, Create or cloning has no owner and no handle; the owning tool's
// refresh connects it and the point's own refresh then makes its handle. Deleting a point
// deletes its handle, whose entry in the tool's handle list then reads null.
//
// NetTool_Close and NetTool_DeleteLast carry no data: the chain tool's Processing closes the
// chain on the first and deletes a point on the second.
//
// Host user-interface thread only.

#include "base/Container.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "cell/HCell.h"
#include "cell/PointCell.h"

class Hnd;
class NetTool;
class Tag;

class NetPnt : public Vec3DIoCell {
    CELL_IDENTITY(Vec3DIoCell, "NetPnt")

    enum e_Tag : int { e_Pos = 0, e_Norm, e_Weight, e_Radius, e_TagCount };

    SSlave<NetTool> m_ownerTool; // the tool the point belongs to; empty until connected
    SObject<Hnd> m_pntHnd;       // the point's handle; empty until first needed

    // An empty point: its tags at their initial values, no owner, no handle.
    NetPnt();
    // The point at world position p for tool: "Pos" is p in the tool's work-plane coordinates,
    // the handle is made at once and the tool's radius (when not 0) is taken over.
    NetPnt(NetTool& tool, Vec3<double> const& p);
    ~NetPnt() override;

    static NetPnt* Create() { return new NetPnt(); }

    // ---- Cell operations -----------------------------------------------------------------------
    // Without an owner nothing. Otherwise makes the missing handle, rebinds the handle's value
    // when the tool's value type changed, takes a changed tool radius, follows a dirty "Pos"
    // with the handle and hands a dirty "Radius" to the tool, then the tagged-cell refresh.
    void Refresh() override;
    // A NetPnt message transfers the position through world coordinates: from a connected
    // source its world position into this point's input/output position, otherwise the
    // source's input/output position into this point's "Pos". Other cells are ignored.
    SSlave<Cell> Processing(Cell const& message) override;
    // Creates the tags that are missing (from the first one missing), so a part-filled point
    // gets no doubles.
    void AllocTags() override;
    // "Radius" 0, "Weight" 1, "Norm" and "Pos" (0, 0, 0), each marked dirty.
    void DefaultTags() override;
    // 0 to 3 for the four tag names, -1 for any other.
    static int StatTagFind(char const* name);

    // ---- Handle --------------------------------------------------------------------------------
    // Makes the handle at the world position and lists it with the owner: a grip-only
    // construction handle (priority 1) in a work-plane chain or while a user work plane is in
    // use, else a plain handle (priority 0); its value type is the owner's "ToolValType". Needs
    // an owner.
    void RefreshHnd();
    Hnd* HndP() const { return m_pntHnd.m_obj; }

    // ---- Positions (need an owner) -------------------------------------------------------------
    void CalcPosWorld(Vec3<double>& out) const;
    void CalcPosCs(Vec3<double>& out, Vec3<double> const& world) const;
    Vec3<double> const& Pos() const;
    Vec3<double>& PosDirt();

    // ---- Values --------------------------------------------------------------------------------
    // Value type 0 the "Weight", 1 the "Radius"; other types are not values of a point.
    bool IsValDirty(int valType) const;
    double GetVal(int valType) const;
    double Weight() const;
    double Radius() const;

private:
    Vec3<double> const& VecOf(int tag) const;
    double DblOf(int tag) const;
};

class ContNetPnt : public HCell {
    CELL_IDENTITY(HCell, "ContNetPnt")

    Container<NetPnt> m_pnts; // the chain points in chain order; owned

    ContNetPnt() = default;
    ~ContNetPnt() override;

    static ContNetPnt* Create() { return new ContNetPnt(); }

    int Count() const { return m_pnts.Length(); }
    NetPnt& PntM(int i) { return *m_pnts[i]; }
    NetPnt const& PntC(int i) const { return *m_pnts[i]; }

    // Inserts p at index i (growing by growth when full), makes this container its parent and
    // marks p and the container dirty; returns i.
    int InsertDirt(NetPnt* p, int i, int growth);
    // Deletes the last point and marks the container dirty; the caller makes sure there is one.
    void DeleteLastDirt();
    // Deletes point i (0 <= i < Count) and marks the container dirty.
    void DeleteDirt(int i);

    // ---- Cell operations -----------------------------------------------------------------------
    // The tags, then clones of the other's points (without owner or handle) in order.
    void Copy(Cell const& other) override;
    bool IsEqual(Cell const& other) const override;
    void DirtyRecur() override;
    // The tagged-cell refresh when dirty, then every point's refresh, dirty or not.
    void Refresh() override;
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;

private:
    // Makes this container the parent of point i.
    void Adopt(int i);
};

class NetTool_Close : public Cell {
    CELL_IDENTITY(Cell, "NetTool_Close")
    static NetTool_Close* Create() { return new NetTool_Close(); }
};

class NetTool_DeleteLast : public Cell {
    CELL_IDENTITY(Cell, "NetTool_DeleteLast")
    static NetTool_DeleteLast* Create() { return new NetTool_DeleteLast(); }
};
