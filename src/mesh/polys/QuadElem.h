#pragma once

// QuadElem: a mesh exchange interface over an in-memory buffer of platform polygons, for a
// platform whose mesh holds only triangles and quads. A longer polygon is stored there as
// several triangles and quads joined by hidden edges, and UVs are stored per platform polygon
// corner. The input platform polygons are grouped back into elements (one element per polygon
// that the platform split); the output is again platform polygons: a four-point polygon is
// written as one quad, any other polygon is triangulated with hidden inner edges. The output
// can be turned into the next input (QuadElemOutToIn), so that an object built as a modifier
// reads what its parent wrote.
//
// The class is abstract: the material, UV, shape-instance and sketch-colour writers are left to
// a platform that has them. The element source handed to a modifier build is usually not a
// quad buffer at all; QuadElem::OutToInIfQuad and QuadElem::IsOutQuadValidFor are the entry
// points for such callers: they convert or answer only when the source really is one.
//
// Double only.

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/Interval.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "base/VectorArray.h"
#include "mesh/polys/Elements.h"

#include <cstdint>

// One platform polygon (ten four-byte words).
struct PlatfQuad {
    std::int32_t count = 0;                 // corners: 3 or 4
    std::int32_t pnt[4] = {-1, -1, -1, -1}; // point indexes; the fourth means nothing for 3
    std::uint8_t edgeVis[4] = {1, 1, 1, 1}; // edge k (corner k to k + 1): 1 shown, 0 hidden
    std::int32_t mat = -1;                  // material index
    std::int32_t elem = -1;                 // element it belongs to; -1 written, not grouped
    std::int32_t reserved = -1;             // -1 when written
    std::uint8_t sel = 0;                   // selected flag
};

// State of an input point or platform polygon during a write.
enum e_MeshElem : std::int32_t {
    e_MeshElemKeep = 0,    // unchanged / kept
    e_MeshElemUsed = 1,    // point used by a written polygon
    e_MeshElemRemoved = 2, // removed
};

// The UVs of the corners of one platform polygon, in corner order; all zeros when empty.
struct QuadUv {
    Vec2<double> uv[4];
};

// A named list of UV quads, one per platform polygon.
template <class T>
class QuadMap {
public:
    DynamicString<char> m_name;
    DynamicArray<QuadUv> m_quads;

    QuadMap() = default;
    explicit QuadMap(char const* name) { m_name.SetString(name != nullptr ? name : ""); }
    QuadMap(QuadMap const& src) : m_name(src.m_name), m_quads(src.m_quads) {}
    QuadMap& operator=(QuadMap const&) = delete;
    virtual ~QuadMap() = default;
    QuadMap* Clone() const { return new QuadMap(*this); }

    int Length() const { return m_quads.Length(); }
    // Room for n UV quads; the length stays.
    void ReAllocMem(int n);
    // Appends n empty UV quads.
    void AddEmptyQuads(int n);
};

// A container of UV quad lists, searched by exact name.
template <class T>
class QMaps : public Container<QuadMap<T>> {
public:
    QMaps() = default;
    QMaps(QMaps const& src) : Container<QuadMap<T>>(src) {}
    // Index of the first map with that name; -1 for none or a null name.
    int FindMap(char const* name) const;
    // Appends an empty map with that name (reserve: growth step); returns its index.
    int AddEmpty(char const* name, int reserve);
    // map[index] = the index here of the map named name: found, else appended; a map appended
    // while the others already hold UV quads receives as many empty ones. Returns that index.
    int Unify(DynamicArray<int>& map, char const* name, int index, int reserve);
};

// The topology of a list of platform polygons: per point the platform polygons that use it;
// per platform polygon and edge the index of its shared-edge record; per shared-edge record
// the platform polygons that have that edge.
template <class Q>
class TriTopo {
public:
    DynamicArray<Q> const* m_quads = nullptr; // the platform polygons; not owned
    Container<DynamicArray<int>> m_pntQuads;  // per point: platform polygons using it
    DynamicArray<Vec4<int>> m_quadEdg;        // per platform polygon: record of each edge, -1
    Container<DynamicArray<int>> m_edgQuads;  // per shared-edge record: its platform polygons

    TriTopo() = default;
    TriTopo(TriTopo const&) = delete;
    TriTopo& operator=(TriTopo const&) = delete;
    ~TriTopo() = default;

    void Reset();
    // Copies src's lists (the platform polygon list pointer too).
    void Copy(TriTopo const& src);
    // Extends the per-point lists by n points and links the platform polygons from index first
    // on (the same start index serves for points and polygons); then starts a shared-edge
    // record for every edge without one. Corners naming no listed point are skipped.
    void RefreshPntTri(int first, int n);
};

class QuadElem : public Elements {
public:
    DynamicArray<PlatfQuad> inQuads;           // the input platform polygons
    TriTopo<PlatfQuad> quadTopo;               // topology of inQuads
    QMaps<double> inMaps;                      // input UV maps, one UV quad per input polygon
    bool selOnly = false;                      // IsElemSel(); sel of written platform polygons
    DynamicArray<Interval> inNgons;            // split polygons of the input
    DynamicArray<int> quadSrc;                 // per input polygon: its index in the last output
    Container<DynamicArray<int>> elemQuads;    // per element: its input platform polygons
    DynamicArray<e_MeshElem> pntState;         // per input point
    DynamicArray<e_MeshElem> quadState;        // per input platform polygon
    DynamicArray<int> pntOut;                  // per input point, then per new point: output index
    DynamicArray<int> quadOut;                 // per input platform polygon: its output index
    VectorArray<Vec3<double>, double> outPnts; // output point positions
    BBox<double> outBox;                       // box of the output points
    DynamicArray<PlatfQuad> outQuads;          // output platform polygons
    DynamicArray<Interval> outNgons;           // polygons written as several triangles
    QMaps<double> outMaps;                     // output UV maps

    QuadElem();
    ~QuadElem() override = default;

    // ---- Elements slots ----
    void ResetIn() override;
    void ResetOut() override;
    // Copies the input members of src when it is a quad buffer, then the base's input.
    void CopyIn(Elements const& src, bool withMaterials) override;
    void BuildBegin(Wrap& wrap) override;
    void BuildEnd() override;
    void WriteCurs(Container<Cur>&, Points<double>&, DynamicArray<int>*) override {}
    void WritePolys(Container<Pol>& pols, UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                    DynamicArray<int> const* list) override;
    void ReadUv(Polys& polys) override;
    void Remove(int elem) override;
    void Remove(DynamicArray<int>& elems) override;
    void RemoveAll() override;
    BBox<double> const* OutBox() const override { return &outBox; }
    int SketchColor(int) const override { return -1; }
    int MatI(int elem) const override;
    bool IsPntSel(int) const override { return false; }
    bool IsElemSel(int elem) const override;
    bool IsElemSel() const override { return selOnly; }
    bool IsLWCurve(int) const override { return false; }
    bool IsNurbsCurve(int) const override { return false; }
    bool IsNurbsCurve2(int) const override { return false; }
    bool IsFace(int) const override { return true; }
    bool IsPatch(int) const override { return false; }
    bool IsNurbsSurface(int) const override { return false; }
    bool IsShpInst(int) const override { return false; }
    bool IsOutBoxValid() const override;

    // ---- Further operations ----

    // The output becomes the next input: points, platform polygons, UV maps and n-gon records
    // are moved over, quadSrc numbers them, they are grouped into elements; the output ends
    // empty.
    void QuadElemOutToIn();
    // Groups the platform polygons into elements over hidden edges (see QuadElem.cpp).
    void AddMeshPlatf_GroupQuads_Step3(int firstQuad, int quadCount, int firstPnt, int pntCount);
    bool IsOutQuadValid() const { return true; }
    // map = one flag per material (1 when an output polygon uses it), then the new index of
    // each used one; used = the used materials in order.
    void CalcReducedMat(DynamicArray<int>& map, DynamicArray<int>& used) const;

    // The modifier-build entry points: src converted (true) only when it is a quad buffer;
    // any other element source is left untouched (false).
    static bool OutToInIfQuad(Elements& src);
    // Whether src's output may be imported as platform polygons: true for a quad buffer,
    // false for any other source.
    static bool IsOutQuadValidFor(Elements const& src);

protected:
    // Per output map, one UV quad for polygon pol of the given maps (mapOf: per output map the
    // index of the given map or -1).
    void WritePolQuadUv(Pol const& pol, int polI,
                        UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                        DynamicArray<int> const& mapOf);
    // Per output map, one UV quad per triple of the triangulated polygon.
    void WritePolTriplesUv(DynamicArray<Vec3<int>> const& triples, int polI,
                           UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                           DynamicArray<int> const& mapOf);

private:
    // The output index of a store point, resolving new points (see WritePolys).
    int ResolvePnt(Points<double>& pnts, int p);
    // The material of a written polygon.
    int PolMat(Pol const& pol) const;
    // Appends a platform polygon to the output.
    void AddOutQuad(int count, int const* pnt, std::uint8_t const* vis, int mat);
    void GrowOutBox(Vec3<double> const& p);
};

extern template class QuadMap<double>;
extern template class QMaps<double>;
extern template class TriTopo<PlatfQuad>;
