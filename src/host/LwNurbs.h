#pragma once

// LwNurbs: the NURBS model of one host layer, read through the host's mesh-edit operation and
// written back through it. The edit tools build one per edit inside the host's mesh-edit
// callback: construct (reads the layer), AllocPntTopo, AllocUV, then AllocMat and/or
// AllocSketchCol when needed, edit, and write with WriteRemove or Write.
//
// Reading (LwNurbsRead.cpp). Every point of the layer becomes a stored point (status -1, its
// host handle kept), sorted by handle value so that a host point's stored index is found by
// binary search. Every scanned polygon gets a record (LwPol): "CUR2" becomes a NURBS curve,
// "WSUR" a flat trimmed surface or a grid surface, "FACE" a triangle, a quad or a polygon island
// with holes (LwNurbsFace.cpp); other types yield nothing. The tag texts of all non-"FACE"
// polygons are gathered into four shared texts read by offset; a polygon's fields are read only
// up to where the next polygon's text begins, so a short or damaged text never reads its
// neighbour's. Elements are evaluated in parallel from c_parallelMin polygons on; a polygon
// that cannot be read leaves no element, and the container is compacted in scan order.
//
// Writing (LwNurbsWrite.cpp): static operations that put any model into the layer and take
// elements out. A point still used by a polygon that stays in the host is never removed, so
// neighbours of a removed element keep their shape.
//
// Attributes (LwNurbsAttr.cpp): UV maps, surface names and sketch colours, read after
// construction; and whether the host's current object is still the one read.
//
// Host tables (handles, records, texts) are valid only during the edit that read them.
// Construction, the attribute passes and writing run on the host's thread; only the element
// evaluation runs on workers, which read the tables and the store and write their own slots.

#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "geom/elem/Nurbs.h"
#include "host/LwPol.h"
#include "hostsdk/MeshEditOp.h"
#include "hostsdk/ModuleDescriptor.h"

template <class T>
class BaseSegment;
template <class T>
class EditNurbs;
template <class T>
class FlatSurface;
template <class T>
class GridSurface;
template <class T>
class NurbsCurve;
template <class T>
class PolygonIsland;
template <class T>
class Quad;
template <class T>
class Triangle;

// Where one polygon's part of each shared text ends (the next polygon's offset, or the text's
// end): its fields are read before these positions only.
struct LwPolEnds {
    int nurb = -1;
    int nknt = -1;
    int nwgt = -1;
    int chck = -1;
};

class LwNurbs : public Nurbs<double> {
public:
    // From this many polygon records on, the elements are evaluated by one task per hardware
    // thread.
    static constexpr int c_parallelMin = 1000;

    DynamicString<char> m_objName;           // the host's current object at read time
    DynamicArray<st_GCoreVertex*> m_pntIds;  // every point of the layer, ascending by handle
    DynamicArray<st_GCorePolygon*> m_polIds; // the scanned polygons, scan order
    DynamicArray<LwPol> m_pols;              // one record per scanned polygon
    DynamicArray<st_GCoreVertex*> m_vertIds; // the vertex lists of all scanned polygons
    LWChunkString m_nurbTxt;                 // the tag texts of all non-"FACE" polygons
    LWChunkString m_nkntTxt;
    LWChunkString m_nwgtTxt;
    LWChunkString m_chckTxt;

    // An empty model with empty host tables, to be filled and written.
    LwNurbs() = default;
    // Reads the layer selector's points and polygons (selector passed unchanged to the host's
    // counts and scans). With selOnly, only the selected polygons are read unless none or all
    // are selected; every point is always read. workers: -1 chooses (one pass below
    // c_parallelMin records, else one per hardware thread); a positive count is used as given.
    LwNurbs(st_MeshEditOp* op, HostGlobalFunc* global, int layer, bool selOnly, int workers = -1);
    ~LwNurbs() override;

    // ---- Attribute passes --------------------------------------------------------------------

    // The "TXUV" maps: UV-map names, per reference and per stored point UV entries. Needs the
    // point topology (AllocPntTopo).
    void AllocUV(st_MeshEditOp* op, HostGlobalFunc* global);
    // The surface name of each element's source polygon as its material.
    void AllocMat(st_MeshEditOp* op, HostGlobalFunc* global);
    // The "COLR" tag of each element's source polygon as its sketch colour (exact names only).
    void AllocSketchCol(st_MeshEditOp* op, HostGlobalFunc* global);
    // Whether the host's current object is the one the model was read from.
    bool IsValidObjName(HostGlobalFunc* global) const;

    // ---- Per-polygon readers (safe on several threads at once) -------------------------------

    // A new element for polygon record pol, or null (the caller owns it).
    Element<double>* CalcElem(int pol) const;
    Element<double>* CalcNCur2(int pol) const;
    Element<double>* CalcSurf(int pol) const;
    Element<double>* CalcFace(int pol) const;
    // One segment from the three texts at the running positions (advanced on success), its
    // points from the record's vertices from vert on; null on any failure.
    BaseSegment<double>* ReadSeg(LwPol const& rec, LwPolEnds const& ends, int& nurb, int& nknt,
                                 int& nwgt, int& vert) const;
    // Where record pol's texts end.
    LwPolEnds TextEnds(int pol) const;
    // The stored index of a host point; -1 when the layer has none such.
    int FindPnt(st_GCoreVertex* id) const;

    // Host scan callbacks: append the handle to the DynamicArray given as data; 0 (go on).
    static HostResult LWFastPointScanFunc(void* data, HostPointId id);
    static HostResult LWFastPolyScanFunc(void* data, HostPolygonId id);

    // ---- Writing and removing ----------------------------------------------------------------

    // Writes the model's points (new ones added, moved ones moved), per-point UVs and every
    // element as a host polygon with its tags, per-polygon UVs, and for new elements their
    // surface and sketch colour; with select, every polygon written is selected.
    static void Write(st_MeshEditOp* op, Nurbs<double> const& model, bool select = false);
    // Each writer answers the new polygon, or null when nothing was written (an element using
    // a point without a host handle is never written).
    static st_GCorePolygon* WriteNCUR(st_MeshEditOp* op,
                                      DynamicArray<st_GCoreVertex*> const& pntMap,
                                      DynamicArray<st_GCoreVertex*>& verts, LWChunkString& text,
                                      NurbsCurve<double> const& cur);
    static st_GCorePolygon* WriteTRI(st_MeshEditOp* op, DynamicArray<st_GCoreVertex*> const& pntMap,
                                     Triangle<double> const& tri);
    static st_GCorePolygon* WriteQUAD(st_MeshEditOp* op,
                                      DynamicArray<st_GCoreVertex*> const& pntMap,
                                      Quad<double> const& quad);
    static st_GCorePolygon* WritePOL(st_MeshEditOp* op, DynamicArray<st_GCoreVertex*> const& pntMap,
                                     DynamicArray<st_GCoreVertex*>& verts,
                                     PolygonIsland<double> const& island);
    static st_GCorePolygon* WriteFSUR(st_MeshEditOp* op,
                                      DynamicArray<st_GCoreVertex*> const& pntMap,
                                      DynamicArray<st_GCoreVertex*>& verts, LWChunkString& text,
                                      FlatSurface<double> const& surf);
    static st_GCorePolygon* WriteGSUR(st_MeshEditOp* op,
                                      DynamicArray<st_GCoreVertex*> const& pntMap,
                                      DynamicArray<st_GCoreVertex*>& verts, LWChunkString& text,
                                      GridSurface<double> const& surf);
    // Removes every element's source polygon and every stored point's host point.
    static void Remove(st_MeshEditOp* op, Nurbs<double> const& model);
    // Removes one element's source polygon and the host points of the points it uses.
    static void Remove(st_MeshEditOp* op, Nurbs<double> const& model, int elem);
    // The same for each listed element (-1 and indexes outside the model are skipped).
    static void Remove(st_MeshEditOp* op, Nurbs<double> const& model,
                       DynamicArray<int> const& elems);
    // Why the model may not be written (LwResultCheck over the points its elements use), or null.
    static char const* Unsound(Nurbs<double> const& model);
    // Removes the elements the edit replaces (when it asks for that), then writes its output;
    // with keepSelection, as RemoveWrite with it.
    static void WriteRemove(st_MeshEditOp* op, EditNurbs<double> const& edit,
                            bool keepSelection = false);
    // Removes the listed elements of in (as the list form of Remove), keeping the host points
    // that out goes on using, then writes out. The commit of an operation whose removal list
    // and output come from different stages: removing first and writing after would leave the
    // output on host points the removal took away. With keepSelection, when every listed element
    // that stands for a host polygon was selected, what is written in their place is selected,
    // so that the next edit of the selection takes it along.
    static void RemoveWrite(st_MeshEditOp* op, Nurbs<double> const& in,
                            DynamicArray<int> const& elems, Nurbs<double> const& out,
                            bool keepSelection = false);

private:
    // Removes the source polygons of the flagged elements (all when flags is null) and the host
    // points they use (with allPnts, every stored point's), keeping every point that a polygon
    // still in the host uses or that keep lists (sorted by value).
    static void RemoveFlagged(st_MeshEditOp* op, Nurbs<double> const& model,
                              DynamicArray<bool> const* flags, bool allPnts,
                              DynamicArray<st_GCoreVertex*> const* keep);
};
