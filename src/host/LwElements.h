#pragma once

// LwElements: the host mesh view, the host's implementation of the mesh exchange interface
// Elements. The older tools and the parametric objects see the user's mesh only through it.
//
// Reading (LwElementsRead.cpp): AddLwMesh scans one layer selection through the host's mesh-edit
// operation into the Elements input arrays, keeping beside them the host id of every point and
// polygon, the polygon's host point ids and its four-letter type. CheckDirty tells the next
// build whether the host still holds what was read.
//
// Writing (LwElementsWrite.cpp): between BuildBegin and BuildEnd the core hands its points,
// faces, curves, surfaces and shape instances; each becomes host points, polygons, tags,
// surfaces and vertex-map values. A stored point's status (Pnt<double>) makes every write add
// a new point once and move a moved one once per build; its tag is its index in the written
// point ids. Every host write and removal goes through the running build (LwBuild), whichever
// view makes it: the build is judged as a whole when it ends, an unsound one taken back, and the
// removals asked for (Remove, RemoveAll) are carried out only then, for a sound result.
//
// Converting (LwElementsConvert.cpp): NURBS curves, flat trimmed and grid surfaces, shape
// instances, UV maps and materials of what was read; sampling of host curves and the dimension
// queries. A tag record's counts are checked against the element's vertices (or the record's
// own length) before anything is sized by them.
//
// The view is called on the host's user-interface thread only, inside the host's mesh-edit
// callbacks; it holds no locks. The mesh-edit operation is the host's and is never owned.
//
// Storage of a read: the element point lists and the point element lists (m_elemPnts,
// m_pntElems) are ordinary DynamicArray<int> items to read, but their heads and indexes live in
// a few blocks of the view, made once per read (and kept for the next one), rather than in two
// heap blocks per list: a layer of a million polygons otherwise spent most of its read in the
// heap. A read list may be read, its entries changed and the list emptied, and an empty one may
// grow; a list with entries that is to grow (by Add, or assigned a longer list) is copied first
// (Clone, CopyIn), since its indexes are not a heap block of its own. The lists belong to the
// view: they end with the next read, ResetIn or the view itself.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Sort.h"
#include "hostsdk/MeshEditOp.h"
#include "mesh/legacy/LegacyArrays.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/LibType.h"

#include <cstdint>
#include <memory>

template <class T>
class BaseSegment;
class FSurf;
class LWChunkString;
class NSurf;

// The point lookup table of a read holds the legacy algorithms' records (PNTPNTID,
// mesh/legacy/LegacyArrays.h), sorted by host id.

class LwElements final : public Elements {
public:
    // Selection modes of AddLwMesh.
    static constexpr int c_selSelected = 1;
    static constexpr int c_selUnselected = 3;

    st_MeshEditOp* m_op = nullptr;             // of the last read; not owned
    DynamicArray<st_GCoreVertex*> m_pntIds;    // per view point
    DynamicArray<st_GCorePolygon*> m_polIds;   // per element
    DynamicArray<st_GCoreVertex*> m_polPntIds; // the elements' host point ids in turn
    DynamicArray<int> m_polPntStart; // per element: its first in m_polPntIds; one more at the end
    DynamicArray<int> m_polTypes;    // per element: its type id
    DynamicArray<int> m_polLayers;   // per element: its zero-based layer
    DynamicArray<st_GCoreVertex*> m_outPntIds;  // written point ids of this build
    DynamicArray<st_GCorePolygon*> m_outPolIds; // written polygon ids of this build
    int m_selMode = 0;
    int m_typeFilter = 0;
    int m_layer = 0;
    DynamicArray<bool> m_layerMask; // by zero-based layer index, for reads of all layers
    int m_hostPntCount = 0;         // the host's counts of the layer selection when read
    int m_hostPolCount = 0;
    DynamicArray<char const*> m_polSurf; // per element: its surface name as read (the host's)
    DynamicArray<int> m_pntUsers;        // per view point: elements of this build that use it
    DynamicArray<bool> m_removedElem;    // per element: removed in this build

    DynamicArray<st_GCoreVertex*> m_faceIds; // scratch of WriteFace: the face being written

    LwElements();
    ~LwElements() override;

    // ---- Reading ------------------------------------------------------------------------------

    // Reads the layer selector's items (selection mode: 1 selected, 3 unselected, other all; a
    // non-zero type filter keeps polygons of that type only). Everything held before goes.
    void AddLwMesh(int selMode, int typeFilter, int layer, st_MeshEditOp* op);
    // Whether the view must be read again: it is empty, a point or polygon read is gone, a read
    // point moved, or the layer selection holds more points or polygons than when read. Asked
    // through op, the current build's operation (the one of the last read may have ended).
    bool CheckDirty(st_MeshEditOp* op) const;
    bool CheckDirty() const { return CheckDirty(m_op); }

    static HostResult readPnt(void* view, st_EDPointInfo const* info);
    static HostResult readPolOneType(void* view, st_EDPolygonInfo const* info);
    static HostResult readPolAllType(void* view, st_EDPolygonInfo const* info);

    int PolPntCount(int elem) const { return m_polPntStart[elem + 1] - m_polPntStart[elem]; }
    st_GCoreVertex* PolPntId(int elem, int k) const { return m_polPntIds[m_polPntStart[elem] + k]; }

    // ---- Elements slots -----------------------------------------------------------------------

    void ResetIn() override;
    void ResetOut() override;
    int AddMatRGBunique(DynamicString<char> const& name, Vec3<double> const& color,
                        int reserve) override;
    // The written id lists start as copies of the read ones (the wrap is not used). What the
    // view writes and removes is the running build's (LwBuild): judged as a whole when the build
    // ends, its removals carried out only then. Inside the frame's build that is the frame's end;
    // where the frame runs none, the view's own bracket is a build of its own, which BuildEnd
    // ends (LwBuild::ViewBegin, ViewEnd) and whose refusal it keeps in m_buildRefused.
    void BuildBegin(Wrap&) override { BuildBegin(); }
    void BuildBegin();
    void BuildEnd() override;
    // Why the build that this view's own bracket began was taken back at its BuildEnd
    // (LwResultCheck's reason); null for a sound one and inside the frame's build.
    char const* m_buildRefused = nullptr;
    // The material list and one material index per element (second: -1 per element): one
    // material for each surface name handle the host reports, in the order first met, so two
    // surfaces whose names read the same are two materials and every index lies in the list.
    void ReadMat(DynamicArray<int>& materials, DynamicArray<int>& second);
    void WriteCurs(Container<Cur>& curs, Points<double>& pnts, DynamicArray<int>* list) override;
    void WritePolys(Container<Pol>& pols, UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                    DynamicArray<int> const* list) override;
    void WriteMat(Wrap& wrap) override;
    void WriteUv(Container<Pol> const& pols,
                 UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                 DynamicArray<int> const* list) override;
    void ReadUv(Polys& polys) override;
    void Remove(int elem) override;
    void Remove(DynamicArray<int>& elems) override;
    void RemoveAll() override;
    BBox<double> const* OutBox() const override { return nullptr; }
    int SketchColor(int elem) const override;
    int MatI(int) const override { return -1; }
    void SetElemSelection(int elem, int state) override;
    void MovePnt(int pnt, Vec3<double>& pos) override;
    st_GCoreVertex* WritePnt(Vec3<double> const& pos) override;
    st_GCoreVertex* WritePnt(Points<double>& pnts, int i) override;
    st_GCorePolygon* WriteElem(int elem, DynamicArray<st_GCoreVertex*> const& vertices) override;
    void WriteSurfaces(Container<Surf>& surfs, Points<double>& pnts) override;
    void WriteShpInst(ShpInst& inst) override { WriteShpInstPol(inst); }
    Surf* AcquireSurf(Points<double>& pnts, int elem, DynamicArray<int>& remap) override;
    Cur* AcquireNCur2(Points<double>& pnts, int elem, DynamicArray<int>& remap) const override;
    Cur* AcquireNCurlegacy(Points<double>& pnts, int elem, DynamicArray<int>& remap) const override;
    ShpInst* acquireShpInst(int elem) override;
    void WriteOldPntMaps(DynamicArray<st_GCoreVertex*> const& vertices,
                         DynamicArray<st_GCorePolygon*> const& polygons) override;
    void drawSketchColor(st_GCorePolygon* pol, int color) override;
    bool IsPntSel(int) const override { return true; }
    bool IsElemSel(int elem) const override;
    bool IsElemSel() const override { return false; }
    bool IsLWCurve(int elem) const override { return IsType(elem, VH_TYPE_CURV); }
    bool IsNurbsCurve(int elem) const override { return IsType(elem, VH_TYPE_WCUR); }
    bool IsNurbsCurve2(int elem) const override { return IsType(elem, VH_TYPE_CUR2); }
    bool IsFace(int elem) const override { return IsType(elem, VH_TYPE_FACE); }
    bool IsPatch(int elem) const override { return IsType(elem, VH_TYPE_PTCH); }
    bool IsNurbsSurface(int elem) const override { return IsType(elem, VH_TYPE_WSUR); }
    bool IsShpInst(int elem) const override { return IsType(elem, VH_TYPE_SHP3); }
    bool IsOutBoxValid() const override { return false; }

    // ---- Writing helpers ----------------------------------------------------------------------

    // A face over the polygon's points (at least two); its elemI becomes its index in the
    // written polygon ids. hint: the expected number of written polygons; active: the active
    // surface's name (get_active_surface_name), which a face of no source element and no
    // material is made on.
    st_GCorePolygon* WriteFace(Pol& pol, int hint, char const* active);
    // A "CUR2" polygon with its tags; null for fewer than two control points.
    st_GCorePolygon* DrawNCur2(Points<double>& pnts, Cur& cur);
    st_GCorePolygon* WriteFSurf(Points<double>& pnts, FSurf& surf);
    st_GCorePolygon* WriteNSurf(Points<double>& pnts, NSurf& surf);
    // The "SHP3" polygon of an instance; null without an edit.
    st_GCorePolygon* WriteShpInstPol(ShpInst& inst);
    // Gives the polygon the surface of read element elem; false when the host has no such
    // polygon.
    bool drawPolElemMaterial(st_GCorePolygon* pol, int elem);
    void drawPolMaterial(st_GCorePolygon* pol, int mat);
    // The pieces of a shape instance read from its tags (see acquireShpInst). The corner
    // angles live in one static record that the next call overwrites; null without "SCOR".
    Vec4<double> const* acquireShpInstCornAngles(int elem) const;
    e_LibType acquireShpInstLibType(int elem) const;
    void acquireShpCollType(ShpInst& inst, int elem) const;
    // A host curve through the positions.
    st_GCorePolygon* DrawLWCur(VectorArray<Vec3<double>, double>& positions);

    // ---- Auxiliary queries --------------------------------------------------------------------

    // Appends the sampled shape of host curve elem ("CURV", points P0 .. Pn-1): for n = 2 its
    // two points; for n > 2 each span's start and steps - 1 Hermite points inside it (steps
    // below 1 count as 1), then the last point, (n - 1) * steps + 1 points in all; nothing
    // for fewer points.
    void CalculateLWCurvePoints(VectorArray<Vec3<double>, double>& out, int elem, int steps) const;
    // The cubic Hermite point at t between four[1] and four[2], the tangent at each of them
    // blending its two neighbouring chords, each weighted by the length of the other (no
    // tangent where both chords have no length).
    static void CalculateLWCurvePnt(Vec3<double>& out, Vec3<double> const* four, double t);
    // Whether a "WDIM" polygon carrying tag tagId (asked through op; null: the view's
    // operation) shares the first point of the first listed element and has every one of its
    // points used by a listed element.
    bool isDimensionAssignedOnPolygons(DynamicArray<int>& polys, st_MeshEditOp* op,
                                       unsigned tagId) const;
    // Summed length of the selected two-point "WDIM" elements; 0 when there is none.
    double CalculateTotalDistance() const;

private:
    class ReadLists; // the blocks of the read's lists (LwElementsRead.cpp)

    bool IsType(int elem, HostId type) const {
        return elem >= 0 && elem < m_polTypes.Length() && m_polTypes[elem] == int(type);
    }
    bool HasEdit() const { return m_op && m_op->editState; }
    // The text of a tag of read element elem; null when absent.
    char const* TagText(int elem, HostId tag) const;
    bool AcceptLayer(int layerIndex) const;
    // The grid surface of a "WSUR" element after its kind, from its three texts.
    Surf* AcquireNSurf(Points<double>& pnts, int elem, DynamicArray<int>& remap,
                       LWChunkString& nurb, LWChunkString& knots, LWChunkString& weights) const;
    int PolCountMode() const;
    static bool AcceptFlags(int selMode, int flags);
    void StorePolygon(st_EDPolygonInfo const* info);
    void ReadLayerMask();
    // The element point lists of the read polygons, fetching the points the point scan left
    // out; then the point element lists of the faces and dimensions.
    void ResolvePolygonPoints(st_MeshEditOp* op);
    void ListPointElements();
    // The surface of a new polygon from the element's own attributes (source element or
    // material index); sketch colour too.
    void SetPolAttributes(st_GCorePolygon* pol, int srcElem, int mat, int sketch);
    // A polygon of a NURBS type over the written points; null for fewer than least points or
    // a point that could not be written.
    st_GCorePolygon* NewNurbsPolygon(HostId type, char const* surface,
                                     DynamicArray<st_GCoreVertex*> const& ids, int least);
    // A polygon just added (null: none), selected when m_selectWritten asks it.
    st_GCorePolygon* Added(st_GCorePolygon* pol);
    // Counts, per view point, the read elements that use it (for Remove).
    void CountPointUsers();
    // Writes the point of each control point of each segment, appending the host ids.
    void WriteSegPnts(Points<double>& pnts, Container<BaseSegment<double>> const& segs,
                      DynamicArray<st_GCoreVertex*>& ids);

    std::unique_ptr<ReadLists> m_readLists; // storage of the read's lists; made by the first read
};
