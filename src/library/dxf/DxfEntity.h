#pragma once

// The DXF drawing as the import collects it before building: layer records (DxfLyr), blocks
// (DxfBlock) and entities (DxfEntity). The reader's receiver (CdxfBObj) fills them while dxflib
// reads the file; afterwards every top-level entity is built into the working geometry object
// of its layer (DxfEntity::Build), block references expanded in place.
//
// An entity is one of three kinds: a curve (segment list and closed flag), a polygon (point
// list) or a block reference (block name). Curves and polygons keep their coordinates as the
// file gives them, in their own coordinate system when they have one; Build carries them to
// world coordinates through that system and the systems of the block references around them.
//
// Everything here is the import's own working data: single-threaded, made and dropped within
// one import.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "geom/segment/BaseSegment.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

class GObj;
class DxfEntity;

// What an import skipped or repaired, by reason, with a count per reason. The host command
// shows it after the import; nothing here is shown while reading.
class DxfReport {
public:
    std::map<std::string, int> m_items;

    void Add(std::string const& reason, int n = 1) { m_items[reason] += n; }
    bool Empty() const { return m_items.empty(); }
    int Count(std::string const& reason) const;
    // One line per reason, "reason (n)" when it happened more than once.
    std::string Text() const;
};

struct DxfLyr {
    std::string m_name;
    int m_sketch = 13; // sketch colour 0 .. 12, 13 none, -1 none (colour number out of range)
};

struct DxfBlock {
    std::string m_name;
    Container<DxfEntity> m_ents; // in file order; owned
};

// Limits of block expansion: a drawing whose references nest deeper, or whose expansion would
// build more entities, is cut off there (and the cut reported) rather than exhausting memory.
constexpr int c_dxfMaxBlockDepth = 64;
constexpr long long c_dxfMaxBuiltEntities = 2000000;

// The state of one build: the blocks being expanded (to stop self-references), the number of
// entities built so far, the report, and the blocks by name.
struct DxfBuildState {
    DynamicArray<DxfBlock const*> m_open;
    long long m_built = 0;
    long long m_limit = c_dxfMaxBuiltEntities;
    bool m_stopped = false; // the limit was reached (reported once)
    DxfReport* m_report = nullptr;

    // The first block of the name in blocks; null when there is none. The blocks are indexed by
    // name at the first look-up (again when another or a grown list is given), so that a
    // drawing of many blocks and references costs no search through the list per reference.
    DxfBlock const* FindBlock(Container<DxfBlock> const& blocks, std::string const& name);

private:
    std::unordered_map<std::string_view, DxfBlock const*> m_blockIndex; // names owned by blocks
    Container<DxfBlock> const* m_indexed = nullptr;
    int m_indexedCount = 0;
};

class DxfEntity {
public:
    enum class Kind { Curve, Polygon, Insert };

    Kind m_kind;
    int m_lyr = 0;                            // layer index
    SObject<CSys<double>> m_cs;               // the entity's own system; owned
    Container<BaseSegment<double>> m_segs;    // curve: NURBS segments, in order
    bool m_closed = false;                    // curve: closed
    VectorArray<Vec3<double>, double> m_pnts; // polygon: corners
    std::string m_block;                      // insert: the block's name

    // Polyline state while its vertices arrive: the last vertex, its bulge, the vertex count.
    Vec3<double> m_lastVertex;
    double m_bulge = 0;
    int m_vertexCount = 0;

    // A curve entity with an empty segment list.
    DxfEntity(int lyr, bool closed, CSys<double> const* cs);
    // A block reference.
    DxfEntity(int lyr, std::string const& block, CSys<double> const* cs);
    // A polygon entity with an empty point list.
    explicit DxfEntity(int lyr);
    DxfEntity(DxfEntity const&) = delete;
    DxfEntity& operator=(DxfEntity const&) = delete;
    ~DxfEntity() = default;

    bool IsCurve() const { return m_kind == Kind::Curve; }
    bool IsPolygon() const { return m_kind == Kind::Polygon; }
    bool IsInsert() const { return m_kind == Kind::Insert; }

    // Appends a segment (owned from now on).
    void AddSeg(BaseSegment<double>* seg);
    // A polyline vertex (see the receiver): polygons collect it; curves run a straight piece,
    // or the arc of the previous vertex's bulge, from the previous vertex to it.
    void AddVertex(Vec3<double> const& p, double bulge);

    // Builds the entity into the layer groups (one per layer index), references looked up in
    // blocks; chain holds the systems of the references being expanded, outermost first;
    // everything built gets the sketch colour. The state (optional) stops self-references and
    // runaway expansions and takes their reports.
    void Build(Container<GObj>& groups, Container<DxfBlock>& blocks,
               DynamicArray<CSys<double> const*> chain, int sketch,
               DxfBuildState* state = nullptr) const;

    // Appends to chain the arc from a to b whose bulge is bulge (the tangent of a quarter of
    // the included angle; positive anticlockwise about +Z), in the plane z = a.z; a straight
    // piece when the bulge is 0 or the ends coincide.
    static void AddBulgeArc(Container<BaseSegment<double>>& chain, Vec3<double> const& a,
                            Vec3<double> const& b, double bulge);

private:
    void BuildCurve(GObj& group, DynamicArray<CSys<double> const*> const& chain, int sketch) const;
    void BuildPolygon(GObj& group, DynamicArray<CSys<double> const*> const& chain,
                      int sketch) const;
    void BuildInsert(Container<GObj>& groups, Container<DxfBlock>& blocks,
                     DynamicArray<CSys<double> const*> chain, int sketch,
                     DxfBuildState& state) const;
};

// Appends an owned item to an owning container, growing geometrically (large drawings).
template <class T>
void DxfAppend(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, c.m_count + 16);
}
