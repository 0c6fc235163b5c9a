#pragma once

// Elements: the mesh exchange interface. The mesh model reads a mesh from its source and
// writes results back only through this class; the host bridge implements it over the host's
// mesh-edit operation, and the tests over memory.
//
// The object carries its own input: the positions of the input points, one point list per
// input element (an element is addressed by its index in that list) and, where the
// implementation needs it, one element list per input point; plus the material list that
// polygons and surfaces refer to by index (matI).
//
// Points read into a model store carry a status (Pnt<double>): 0 copied from the input (tag =
// input point index), 1 a moved input point, 2 a new point, 3 written (tag = output vertex
// index). Writing a point turns its status into 3, so a point shared by several written
// polygons becomes one vertex.
//
// Write protocol: BuildBegin, removal of the replaced source elements, WritePolys /
// WriteSurfaces / WriteCurs / WriteShpInst, BuildEnd, WriteMat.

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "cell/ValueCells.h"
#include "geom/elem/Points.h"

// Opaque host handles of a written vertex and a written polygon.
struct st_GCoreVertex;
struct st_GCorePolygon;

template <class T>
class CSys;
class ec_SegFull;
class Wrap;
class Cur;
class Pol;
class Surf;
class ShpInst;
class Polys;
template <class S, class P, class T>
class UVMap;
template <class M, class S, class P>
class UVMaps;

// A material: a name (the host surface name, the string of the cell) and a base colour in 0 to
// 1. Two materials are the same material when their names are equal; the colour is not
// compared. A new material is light grey until the host tells its colour.
class BMaterial : public StringCell {
    CELL_IDENTITY(StringCell, "BMaterial")
    Vec3<double> m_color{0.7, 0.7, 0.7};

    BMaterial() = default;
    BMaterial(BMaterial const&) = default;
    BMaterial(char const* n, Vec3<double> const& c) : m_color(c) { m_val.SetString(n); }
    BMaterial& operator=(BMaterial const& other) {
        Copy(other);
        return *this;
    }

    // The registry's factory: the text cell's own would make a plain text cell.
    static BMaterial* Create() { return new BMaterial(); }

    DynamicString<char> const& Name() const { return m_val; }

    // The names are equal byte for byte, an empty name counting as the empty string; another
    // kind of cell is never equal.
    bool IsEqual(Cell const& other) const override;
    // Takes name and colour from a material, the name alone from another text cell.
    void Copy(Cell const& other) override;
    // Empties the name; the colour stays.
    void Reset() override { m_val.Reset(); }
    // Stored form, little-endian: the name (int32 character count, then one 16-bit unit per
    // character, the byte sign-extended), then red, green and blue as three float64.
    bool Export(MemBlockW& out) const override;
    // Reads the stored form; false when the name (a negative count, or more characters than
    // the bytes left) or the colour cannot be read. A failed colour read leaves the colour.
    bool Import(MemBlockR& in, double version) override;
};

// The host's material record: its colour is unknown (-1) until the host reports one.
class CMaterial : public BMaterial {
public:
    CMaterial() { m_color = Vec3<double>(-1.0, -1.0, -1.0); }
    CMaterial(char const* n, Vec3<double> const& c) : BMaterial(n, c) {}
    CMaterial* Clone() const { return new CMaterial(*this); }
};

class Elements {
public:
    VectorArray<Vec3<double>, double> m_inPnts; // positions of the input points
    Container<DynamicArray<int>> m_elemPnts;    // per input element: its input point indexes
    Container<DynamicArray<int>> m_pntElems;    // per input point: the elements using it
    Container<CMaterial> m_materials;           // the material list (matI indexes it)
    // Every polygon written is selected (in an implementation that writes into a host): a tool
    // that writes elements anew in place of selected ones (the drag, a point inserted into a
    // curve) keeps them selected for the user's next edit.
    bool m_selectWritten = false;

    Elements() = default;
    Elements(Elements const&) = delete;
    Elements& operator=(Elements const&) = delete;

    // ---- Virtual operations, in slot order ----------------------------------------------------

    virtual ~Elements() = default;

    // Empties the input points, the element point lists and the point element lists.
    virtual void ResetIn();
    // Forgets what has been written so far; the base keeps nothing.
    virtual void ResetOut() {}
    // Replaces the input by copies of src's; the material list too when withMaterials.
    virtual void CopyIn(Elements const& src, bool withMaterials);
    // AddMatRGB in the base; an implementation may first look the name up in its host.
    virtual int AddMatRGBunique(DynamicString<char> const& name, Vec3<double> const& color,
                                int reserve);
    virtual void BuildBegin(Wrap& wrap) = 0;
    virtual void BuildEnd() = 0;
    // Writes the listed curves (all when list is null).
    virtual void WriteCurs(Container<Cur>& curs, Points<double>& pnts, DynamicArray<int>* list) = 0;
    // Writes the listed polygons (all when list is null): nulls and polygons of fewer than 2
    // points are skipped, every point goes through WritePnt, a written polygon's elemI becomes
    // its index in the output polygon list; then WriteUv for the same list.
    virtual void WritePolys(Container<Pol>& pols,
                            UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                            DynamicArray<int> const* list) = 0;
    virtual void WriteMat(Wrap& wrap) = 0;
    // Writes the UVs of the listed polygons that were written and whose UV polygon matches.
    virtual void WriteUv(Container<Pol> const& pols,
                         UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                         DynamicArray<int> const* list) = 0;
    // Replaces the UV maps of the set by those of the source, one UV polygon per polygon.
    virtual void ReadUv(Polys& polys) = 0;
    // Removes input element elem from the source; -1 is ignored.
    virtual void Remove(int elem) = 0;
    // Remove(int) for every listed element, in list order.
    virtual void Remove(DynamicArray<int>& elems) = 0;
    virtual void RemoveAll() = 0;
    // The box of what has been written, when the implementation keeps one; else null.
    virtual BBox<double> const* OutBox() const = 0;
    // Sketch colour index 0 to 12 of an element; -1 for none.
    virtual int SketchColor(int elem) const = 0;
    // Material index of an element; -1 for none.
    virtual int MatI(int elem) const = 0;
    // Selects (state non-zero) or unselects an element: an input one, or one written in this
    // build (by the elemI that writing gave it); the base does nothing.
    virtual void SetElemSelection(int elem, int state);
    // Moves input point pnt to pos in the source.
    virtual void MovePnt(int pnt, Vec3<double>& pos);
    // Writes a new vertex at pos; the base writes nothing (null).
    virtual st_GCoreVertex* WritePnt(Vec3<double> const& pos);
    // The vertex of point i of the store, by its status (see above); the base writes nothing.
    virtual st_GCoreVertex* WritePnt(Points<double>& pnts, int i);
    // A new element over the vertices made after input element elem; null for fewer than 2.
    virtual st_GCorePolygon* WriteElem(int elem, DynamicArray<st_GCoreVertex*> const& vertices);
    // Writes every non-null surface polygon.
    virtual void WriteSurfaces(Container<Surf>& surfs, Points<double>& pnts);
    // A surface polygon read from element elem over pnts (points copied through remap).
    virtual Surf* AcquireSurf(Points<double>& pnts, int elem, DynamicArray<int>& remap);
    // A curve read from a NURBS curve element / a legacy NURBS curve element.
    virtual Cur* AcquireNCur2(Points<double>& pnts, int elem, DynamicArray<int>& remap) const;
    virtual Cur* AcquireNCurlegacy(Points<double>& pnts, int elem, DynamicArray<int>& remap) const;
    virtual void WriteShpInst(ShpInst& inst) = 0;
    // A new shape instance read from element elem.
    virtual ShpInst* acquireShpInst(int elem) = 0;
    // Copies per-point map values from the sources to their copies: vertex k copies input
    // point (k mod input point count), polygon m input element (m mod element count).
    virtual void WriteOldPntMaps(DynamicArray<st_GCoreVertex*> const& vertices,
                                 DynamicArray<st_GCorePolygon*> const& polygons);
    // Tags a written polygon with a sketch colour (0 or more).
    virtual void drawSketchColor(st_GCorePolygon* pol, int color) = 0;
    virtual bool IsPntSel(int pnt) const = 0;
    virtual bool IsElemSel(int elem) const = 0;
    // Whether only selected elements are to be used.
    virtual bool IsElemSel() const = 0;
    virtual bool IsLWCurve(int elem) const = 0;
    virtual bool IsNurbsCurve(int elem) const = 0;
    virtual bool IsNurbsCurve2(int elem) const = 0;
    virtual bool IsFace(int elem) const = 0;
    virtual bool IsPatch(int elem) const = 0;
    virtual bool IsNurbsSurface(int elem) const = 0;
    virtual bool IsShpInst(int elem) const = 0;
    virtual bool IsOutBoxValid() const = 0;

    // ---- Non-virtual operations ---------------------------------------------------------------

    int InPntCount() const { return m_inPnts.Length(); }
    int ElemCount() const { return m_elemPnts.Length(); }

    // ResetIn, ResetOut, then the material list is emptied when withMaterials.
    void Reset(bool withMaterials);

    // The face of element elem as a polygon over pnts: each input point it uses is copied once
    // through remap (one entry per input point, -1 until copied; shared by a whole read). Null
    // for an element of fewer than 2 points (remap unchanged) or an element index out of range.
    Pol* AcquirePolygon(Points<double>& pnts, int elem, DynamicArray<int>& remap);

    // Material registration; reserve is the growth step of the material list.
    // The first material with m's name, else a copy of m appended.
    int AddMatUniq(CMaterial const& m, int reserve);
    // The first material with this name (null matches an unnamed one) is recoloured; else a new
    // material is appended.
    int AddMatNameUniq(char const* name, Vec3<double> const& color, int reserve);
    // The first material with this name keeps its colour; else a new material is appended.
    int AddMatRGB(DynamicString<char> const& name, Vec3<double> const& color, int reserve);
    // Merges other's materials into this list; map[j] is the index here of other's material j.
    void UnifyMaterials(DynamicArray<int>& map, Elements const& other);

    // The most copies one Move, Rotate or ArrayClone writes: a call that would write more
    // writes none, so that a count typed with a few digits too many cannot run away with the
    // time and the memory of the host.
    static constexpr long long c_maxCopies = 1000000;
    // The copies ArrayClone writes for the counts: (x + 1)(y + 1)(z + 1) - 1, none when a count
    // is negative; any number beyond c_maxCopies is answered as c_maxCopies + 1.
    static long long ArrayCopyCount(Vec3<int> const& counts);

    // Copies of the input (mode 1: the vector / angle / rise / spacing is the whole span and is
    // divided by the count; mode 0: it is the step). See the definitions for the details.
    void Move(Vec3<double> const& v, int count, ec_SegFull const& mode);
    void Rotate(CSys<double> const& cs, double angle, double rise, int count,
                ec_SegFull const& mode);
    void ArrayClone(CSys<double> const& cs, Vec3<double> const& spacing, Vec3<int> counts,
                    ec_SegFull const& mode);
    // Box of the input points expressed in cs; the empty box for no input.
    BBox<double> CalcPntsBoxCS(CSys<double> const& cs) const;
};
