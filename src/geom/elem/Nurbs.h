#pragma once

// Nurbs<T>: the geometry model. One point store shared by all elements, the elements (curves,
// triangles, quads, polygon islands, flat, Bezier and NURBS surfaces) owned in one container
// whose positions are the element indexes, the UV-map and material name lists that points and
// elements refer to by index, and a cached box of the stored points.
//
// The model is a cell, so the class registry creates it by key and the cell streams and the
// chunked file gate store it. Its record (Export / Import) is the payload of a ".nurbs" file:
//   point store record (Points<T>), int32 element count E, E times {int32 type code, the
//   element's record}, UV-map names, material names (each a container of strings).
// Reals are T wide; nothing in the record tells a double model from a float one.
//
// Element kinds are created from their type code when a record is read (CreateElem). The kinds
// of this library are built in; the kinds of the libraries above it (curves, flat, Bezier and
// NURBS surfaces) are plugged in at start-up with SetElemCreate. A code without a kind fails
// the read.
//
// Building and merging (Add...) append elements at the end of the container and leave the box
// not valid; the topology queries read the point topology that AllocPntTopo built last.
//
// Instanced for double and float (compiled once in Nurbs.cpp).

#include <type_traits>

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SMBuff.h"
#include "base/Vec2.h"
#include "geom/elem/BaseNurbs.h"
#include "geom/elem/Element.h"
#include "geom/elem/InOut.h"
#include "geom/elem/Points.h"

class VaultObj;
class ec_LineType;
class ec_TCirMode;
enum e_p : int;

// Whether a model built as a world copy of another also takes the other's free points.
enum e_ClonePnt : int {
    e_ClonePntFree = 0, // free points are copied too
    e_ClonePntNone = 1, // only the points the elements use
};

// The caches AllocBuff builds.
enum f_NurbsBuff : unsigned int {
    f_NurbsBuffNone = 0,
    f_NurbsBuffPntTopo = 1, // the point topology, when the store has none
    f_NurbsBuffIso = 2,     // every element's iso data
    f_NurbsBuffEdg = 4,     // every element's edge data
    f_NurbsBuffLength = 8,  // every element's arc-length caches
};

template <class T>
struct NurbsName;
template <>
struct NurbsName<double> {
    static constexpr char const* c_name = "NURBSD";
};
template <>
struct NurbsName<float> {
    static constexpr char const* c_name = "NURBSF";
};

template <class T>
class Nurbs : public BaseNurbs<T> {
    CELL_IDENTITY(BaseNurbs<T>, NurbsName<T>::c_name)

    // Makes an empty element of one kind over a store; the caller owns it.
    using ElemCreateFn = Element<T>* (*)(Points<T> const& store);

    // The data version under which Export writes.
    static constexpr double c_data_ver = 2020.0;

    Points<T> m_points;                         // the shared point store
    Container<Element<T>> m_elems;              // owned; position = element index
    Container<DynamicString<char>> m_uv_names;  // name of UV map i
    Container<DynamicString<char>> m_mat_names; // name of material i
    BBox<T> m_box;                              // box of the stored points; see BoxDefer

    // ---- Construction and copies ---------------------------------------------------------------

    Nurbs() = default;
    // An empty model, then CopyNurbs of src; box not valid, tolerance 0.
    Nurbs(Nurbs const& src);
    // A world copy of src whose elements are given in cs: each element's CloneCsToWorld with
    // the clone mode; with point mode e_ClonePntFree also src's free points, carried to world.
    Nurbs(Nurbs const& src, CSys<T> const& cs, e_CloneP mode, e_ClonePnt pnt);
    Nurbs& operator=(Nurbs const&) = delete;
    // Destroys the material names, the UV-map names, the elements, the store, then the master.
    ~Nurbs() override;

    // The registry's factory: a new empty model.
    static Cell* Create() { return new Nurbs(); }
    // A heap copy made by the copy constructor; the caller owns it.
    Nurbs* Clone() const { return new Nurbs(*this); }
    // The store becomes a copy of src's (points, topology, UV entries); a clone of every src
    // element over this store is appended; both name lists become copies of src's. The box is
    // left as it is, and elements already present stay: meant for an empty model.
    void CopyNurbs(Nurbs const& src);

    // ---- Record --------------------------------------------------------------------------------

    // Reads the model record into an empty model with the data version of the chunk or stream
    // that carried it; the version goes unchanged to the store, every element and the name
    // lists. False on a damaged or short record (an element whose references name no point of
    // the store, that fails its kind's check, or that holds a point twice as two stored points,
    // such as segments that do not meet); the model then keeps what was read before the
    // failure and is to be discarded.
    bool Import(MemBlockR& reader, double version) override;
    // Writes the model record in the layout of data version 2020.
    bool Export(MemBlockW& writer) const override;
    double DataVer() const override { return c_data_ver; }

    // The operation's regression-test record; a plain model has none. Caller owns it.
    virtual VaultObj* Vault() const { return nullptr; }

    // ---- Element kinds -------------------------------------------------------------------------

    // Plugs in (or, with null, takes out) the factory of a kind; returns the one it replaces.
    // Called at start-up, before models are read.
    static ElemCreateFn SetElemCreate(e_Elem type, ElemCreateFn create);
    // A new empty element of type code `code` over the store; null for a code without a kind.
    static Element<T>* CreateElem(int code, Points<T> const& store);

    // ---- Host links, box, validation -----------------------------------------------------------

    // Every stored point becomes new (status 2, no host vertex), every element loses its host
    // polygon; topology, positions and UV entries stay.
    void ClearPlatf();
    // A valid box at the empty extent grown by every stored point.
    BBox<T> CalcPntBox() const;
    // A valid box at the empty extent grown by every element's cached box, as it is.
    BBox<T> CalcBox() const;
    // The cached box, set to CalcPntBox first when it is not valid.
    BBox<T>& BoxDefer();

    // Store valid for the elements, every element valid, IsValidUv and IsValidMat.
    bool IsValid() const;
    // Every UV entry names a UV map of the list, and every UV-map name is used.
    bool IsValidUv() const;
    // Every material index (other than negative) names a material, and every name is used.
    bool IsValidMat() const;

    // ---- Building and merging ------------------------------------------------------------------

    // Appends src's selected elements (all without a selection), carried from cs to world when
    // cs is given, and copies the points they use once each. The UV-map and material names the
    // appended elements and entries use are merged into this model's lists (by name, missing
    // ones appended in src order) and their indexes remapped. Returns (first new index, number
    // appended).
    Vec2<int> AddNurbs(Nurbs const& src, DynamicArray<int> const* sel, CSys<T> const* cs);
    // Appends a new point (position only) per selected src point, carried from cs to world
    // when cs is given. No UV entries are copied, so no names are taken.
    void AddPoints(Nurbs const& src, DynamicArray<int> const* sel, CSys<T> const* cs);
    // Appends every src element not in the touched list, each once, with the points it uses;
    // names are merged as in AddNurbs.
    void AddUntouchedElem(Nurbs const& src, DynamicArray<int> const& touched);

    // ---- [curve builders] ----
    // Defined with the curves (geom/curve/NurbsAddCurve.cpp).

    // An empty model, then AddEdgCurs(src, edges): curves along the given element edges.
    Nurbs(Nurbs const& src, DynamicArray<SurfEtp> const& edges);
    // Appends one curve per edge (in order) along the edge of its source element, closed when
    // the edge's segment is locked or periodic, with the element's sketch colour, and copies
    // the points they use once each.
    void AddEdgCurs(Nurbs const& src, DynamicArray<SurfEtp> const& edges);
    // The curve builders: each makes one curve in the local XY plane, carries it from the
    // source system to world and then into the target system (each when given), gives its
    // control points stored points (always, or only when asked), appends it and answers its
    // index; -1, nothing appended, for degenerate input. The box is left not valid.
    // Line types: 0 polyline, 1 control-point curve (weights, degree), 2 interpolating spline
    // (end tangents); any other: -1.
    int AddLine(ec_LineType const& type, DynamicArray<Vec3<double>> const& pnts,
                DynamicArray<double> const& weights, bool closed, bool endTan, e_p degree,
                CSys<double> const* srcCs,
                CSys<double> const* dstCs) requires std::is_same_v<T, double>;
    // Mode 3: ellipse of the two radii (none unless r2 > 0); other modes: circle of r1. A
    // freeze step count other than 0 replaces it by its lines.
    int AddCircle(ec_TCirMode const& mode, double r1, double r2, unsigned int freeze,
                  bool storePnts, CSys<double> const* srcCs,
                  CSys<double> const* dstCs) requires std::is_same_v<T, double>;
    // Spiral from r to r * endFactor (or a helix when height is not 0), else a plain arc.
    int AddArc(bool spiral, double r, double endFactor, double sweep, double height,
               CSys<double> const* srcCs,
               CSys<double> const* dstCs) requires std::is_same_v<T, double>;
    // The closed rectangle, width by height, centred at the local origin.
    int AddRect(double w, double h, bool storePnts, CSys<double> const* srcCs,
                CSys<double> const* dstCs) requires std::is_same_v<T, double>;
    // ---- [end curve builders] ----

    // ---- Point topology and caches -------------------------------------------------------------

    // Builds the point topology: per stored point, one record per element position using it,
    // grouped by point in element order.
    void AllocPntTopo();
    // Builds the caches named by the flags (f_NurbsBuff), in flag order.
    void AllocBuff(unsigned int flags);

    // ---- Edge counts and lists -----------------------------------------------------------------

    int CalcAllEtpCount() const;
    // Repeats count again.
    int CalcElemEtpCount(DynamicArray<int> const& elems) const;
    // first[k] = the number of edges of the elements before k; returns the total.
    int CalcEtpCount(DynamicArray<int>& first) const;
    // Edges of the surface elements (type codes 2 to 7).
    int CalcSurEdgCount() const;
    // Replaced by every edge of every element (of the listed ones, in list order); direction -1.
    void CalcSEtp(DynamicArray<SurfEtp>& out) const;
    void CalcSEtp(DynamicArray<SurfEtp>& out, DynamicArray<int> const& elems) const;
    // Appends every edge whose start and end points are both (CalcPntsSEtp) or either
    // (CalcPntsIncidSEtp) among the listed stored points.
    void CalcPntsSEtp(DynamicArray<SurfEtp>& out, DynamicArray<int> const& pnts) const;
    void CalcPntsIncidSEtp(DynamicArray<SurfEtp>& out, DynamicArray<int> const& pnts) const;
    // Appends the edges of host-linked elements to the first list, the others to the second.
    void CalcPlatfElemEtp(DynamicArray<EdgTopo>& platf, DynamicArray<EdgTopo>& other) const;

    // ---- Edge ends -----------------------------------------------------------------------------

    int EdgStartPnt(EdgTopo const& e) const;
    int EdgEndPnt(EdgTopo const& e) const;
    // The other end of the edge than stored point pnt; -1 when pnt is neither end.
    int CalcOppositeEtpPnt(EdgTopo const& e, int pnt) const;
    // The edge's tangent at its end point pnt (see e_InOut); false, ray untouched, when pnt is
    // neither end.
    bool CalcEdgEndPntTan(BRay<T>& out, EdgTopo const& e, e_InOut dir, int pnt) const;

    // ---- Shared edges (by stored point, never by position) -------------------------------------

    bool IsSharedEdg(EdgTopo const& a, EdgTopo const& b) const;
    // The same for two picks (element from ItemI(), loop from Ih(), edge from EdgI()).
    template <class Pick>
    requires requires(Pick const& p) {
        p.ItemI();
        p.Ih();
        p.EdgI();
    }
    bool IsSharedEdg(Pick const& a, Pick const& b) const {
        return IsSharedEdg(EdgTopo{a.ItemI(), a.Ih(), a.EdgI()},
                           EdgTopo{b.ItemI(), b.Ih(), b.EdgI()});
    }
    // The edge of another surface element that coincides with e (needs the point topology).
    bool CalcEdgIncidSEtp(SurfEtp& out, SurfEtp const& e) const;
    // The number of surface edges coinciding with e, e itself included; the first two stored.
    int CalcEdgShaEtpsMax2(Vec2<EdgTopo>& out, EdgTopo const& e) const;
    // No other element edge coincides with the edge.
    bool IsOpenEdg(int elem, int ih, int edg) const;

    // ---- Walks ---------------------------------------------------------------------------------

    // Appends the chain of edges that continues start most straightly (see NurbsTopo.cpp).
    void CalcSurEtpLoop(DynamicArray<EdgTopo>& out, DynamicArray<bool>& visited,
                        DynamicArray<int> const& first, f_Elem mask, EdgTopo const& start) const;
    // Replaces row by the row of grid-surface edges through start: from one end of the row,
    // each grid surface's two opposite edges followed by the coinciding edge of the next
    // surface (with their directions), until a free border, a surface that is not a grid
    // surface, or the first edge again (a closed row). Returns the row's length. Needs the
    // point topology.
    int CalcSurEtpRow(DynamicArray<SurfEtp>& row, SurfEtp const& start) const;
    // Appends the elements connected to start through shared points whose kind is in mask.
    void CalcConnected(DynamicArray<int>& out, DynamicArray<bool>& flags, f_Elem mask,
                       int start) const;

    // ---- Box searches --------------------------------------------------------------------------

    void CalcOverlapped(DynamicArray<int>& out, f_Elem mask, e_PAxis view, BBox<double> const& box,
                        double tol) const;
    void CalcOverlapped(DynamicArray<int>& out, DynamicArray<bool>& flags, f_Elem mask,
                        e_PAxis view, BBox<double> const& box, double tol) const;
    void CalcPntTouched(DynamicArray<int>& out, f_Elem mask, e_PAxis view, BBox<double> const& box,
                        double tol) const;
    void CalcPntTouched(DynamicArray<int>& out, DynamicArray<bool>& flags, f_Elem mask,
                        e_PAxis view, BBox<double> const& box, double tol) const;

    // ---- Angles --------------------------------------------------------------------------------

    // (smallest, largest) angle in radians between the normals of the surfaces of a and b
    // along their shared edge: one angle between the surface normals when neither is a grid
    // surface, otherwise the angles at each topological point of edge a (b's points paired in
    // b's direction). (largest real, most negative real) when there is nothing to compare.
    Vec2<T> CalcShaEdgesAngleRange(SurfEtp const& a, SurfEtp const& b) const;

    // ---- Per-thread scratch arrays -------------------------------------------------------------
    //
    // Each call empties the calling thread's array and lends it by counted reference; hold the
    // reference for the whole use, and do not call code that takes the same array meanwhile.

    static SSlave<SMBuff<DynamicArray<bool>>> BoolBuffScopeSL();
    static SSlave<SMBuff<DynamicArray<int>>> IntBuffScopeSL();
    static SSlave<SMBuff<DynamicArray<int>>> Int2BuffScopeSL();
    static SSlave<SMBuff<DynamicArray<EdgTopo>>> EtpBuffScopeSL();

private:
    // Gives the control points of the elements from `first` on stored points of this model:
    // references naming points of src (refresh states 0 to 2) get one copy per used point,
    // free references and numbered new points (state 3) get new points appended after the
    // points already here; each element's closed flags are refreshed and its index set. With
    // srcElems and maps, each element first receives its source element's UV remap record.
    void RemapAppended(int first, Points<T> const* src, Container<Element<T>> const* srcElems,
                       int maps);
    // Appends elem (owned from now on), growing a full container by step.
    void AppendElem(Element<T>* elem, int step);
    // The position of a point record's stored point, or -1 when it names none of this store.
    int StoredPnt(Element<T> const& elem, PntTopo const& t) const;
};

// Registers both model classes and their abstract bases in the class registry.
void RegisterNurbsCells();

// Fills the class registry for the whole kernel: every class of the cell layer
// (RegisterAllCells) and the model classes above it, which the cell layer cannot name. The
// start-up of whatever hosts the kernel calls it once, after Cell::AllocCellTable() and before
// it creates any other cell.
void RegisterKernelCells();

extern template class Nurbs<double>;
extern template class Nurbs<float>;
