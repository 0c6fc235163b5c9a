#pragma once

// LegacyMeshEdit: the host mesh as the legacy mesh algorithms read and write it. The host bridge
// implements it over the host's mesh-edit operation (LwLegacyMeshEdit); the algorithms reach it
// through the module-wide editm (LegacyElements.h), which the caller sets for one build.
//
// Points and polygons are named by the host's opaque handles, which the algorithms compare and
// sort by value and never dereference. A scan record is valid during its callback only; the
// point lists and surface names a record points to belong to the host and stay readable until
// the item changes or the edit ends. Items added go to the primary layer.

#include <cstdint>

// Opaque host handles of a point and a polygon.
struct st_GCoreVertex;
struct st_GCorePolygon;
using LegacyPointId = st_GCoreVertex*;
using LegacyPolygonId = st_GCorePolygon*;

// Flag bit of a selected point or polygon.
inline constexpr int c_legacySelected = 1;

struct LegacyPointInfo {
    LegacyPointId id = nullptr;
    int flags = 0; // c_legacySelected
    double position[3] = {0, 0, 0};
};

struct LegacyPolygonInfo {
    LegacyPolygonId id = nullptr;
    int flags = 0; // c_legacySelected
    int pointCount = 0;
    LegacyPointId const* pointIds = nullptr; // in the host's winding
    char const* surfaceName = nullptr; // one pointer per surface: equal surfaces, equal pointers
    std::uint32_t typeId = 0;          // the host's polygon type, four characters packed
};

// Scan callbacks: 0 goes on; any other value stops the scan and becomes its result.
using LegacyPointScan = int(void* data, LegacyPointInfo const* info);
using LegacyPolygonScan = int(void* data, LegacyPolygonInfo const* info);

class LegacyMeshEdit {
public:
    virtual ~LegacyMeshEdit() = default;

    // layer: the host's layer selector (0 the primary layer); mode 0 every item, 1 the selected
    // ones, 2 the unselected ones.
    virtual int CountPoints(int layer, int mode) = 0;
    virtual int CountPolygons(int layer, int mode) = 0;
    // Calls fn on every item of the layer in the host's order; the result is the first non-zero
    // answer of fn, else 0.
    virtual int ScanPoints(LegacyPointScan* fn, void* data, int layer) = 0;
    virtual int ScanPolygons(LegacyPolygonScan* fn, void* data, int layer) = 0;
    // The item's record into out; false, out untouched, for a handle whose item is gone.
    virtual bool DescribePoint(LegacyPointId id, LegacyPointInfo& out) = 0;
    virtual bool DescribePolygon(LegacyPolygonId id, LegacyPolygonInfo& out) = 0;
    // The host's normal of the polygon; false when it has none.
    virtual bool PolygonNormal(LegacyPolygonId id, double normal[3]) = 0;

    // A new point, or null when the host refuses it.
    virtual LegacyPointId NewPoint(double const position[3]) = 0;
    // A new face of surface (null: the current one) through count points; null when refused.
    virtual LegacyPolygonId NewFace(char const* surface, int count,
                                    LegacyPointId const* points) = 0;
    // 0 when the item was removed.
    virtual int RemovePoint(LegacyPointId id) = 0;
    virtual int RemovePolygon(LegacyPolygonId id) = 0;
    // Writes the polygon's colour tag ("COLR"), the name of a sketch colour; 0 when written.
    virtual int WriteColour(LegacyPolygonId id, char const* name) = 0;
};
