#pragma once

// What shingle laying works with: the part kinds of the shingle shapes, the sixteen preset
// values as an option cell (ShinglesPresetCell, copied to and from the ".psr" preset record
// ShinglesPreset), the set of shapes by role that the laying code receives (RoofShapes) and the
// counters a build may fill (RoofStatistic).
//
// A shingle shape is a solid library shape of the shingle type whose subtype is its part kind.
// Its polygons live in the shape's unit box; laying maps them through a frame whose axes carry
// the shape's size (x across the piece, y along it, z its thickness), so the piece covers
// [0, size.x] x [0, size.y] of the frame's plane and rises size.z above it.
//
// RoofShapes does not own its shapes: they belong to the builder's loaded list or to the
// library tree, both of which outlive one build.
//
// Host user-interface thread only.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "cell/HCell.h"

template <class T>
class CSys;
class Polys;
class Shape3D;
class ShinglesPreset;
class _ParamObj;
class ShinglesObj;

// The role of a shingle shape on a roof; also the index of its counters in RoofStatistic.
enum e_ShinglePart : int {
    e_PartShingle = 0,    // regular piece of the rows and columns of a face
    e_PartLeft = 1,       // first column of a face with a left border edge
    e_PartRight = 2,      // last column of a face with a right border edge
    e_PartTop = 3,        // along ridges
    e_PartTopStart = 4,   // at the start of a ridge
    e_PartTopEnd = 5,     // at the end of a ridge
    e_PartSlope = 6,      // along hips
    e_PartSlopeEnd = 7,   // at the lower end of a hip
    e_PartBargeLeft = 8,  // along left barge edges
    e_PartBargeRight = 9, // along right barge edges
    e_PartConnect = 10,   // where ridges and hips meet
    c_shinglePartCount = 11
};

// The fourteen numbers of a shingle preset, in the order of ShinglesPreset::m_values.
enum e_ShingleValue : int {
    e_ValOverlayX = 0,  // overlap between neighbouring pieces of a row
    e_ValDriftX,        // shift of each row, a fraction of the column pitch
    e_ValOverhangX,     // reach beyond left and right border edges
    e_ValOverlayY,      // overlap between rows
    e_ValOverhangY,     // reach beyond eaves; extension of hips and barges at their lower ends
    e_ValOverlayTop,    // overlap between ridge pieces
    e_ValOverhangTop,   // extension of a ridge beyond its ends
    e_ValOffsetTop,     // lift of ridge pieces, ridge ends and connectors
    e_ValOverlaySlope,  // overlap between hip pieces
    e_ValOffsetSlope,   // lift of hip pieces and hip ends
    e_ValOverlayBarge,  // overlap between barge pieces
    e_ValOverhangBarge, // outward shift of barge pieces across their edge
    e_ValOffsetBarge,   // lift of barge pieces
    e_ValInnerOffset,   // shift of valley lines
    c_shingleValueCount
};

// The preset flag bits.
inline constexpr int c_shingleFlagScaling = 1;     // fit by scaling the pieces
inline constexpr int c_shingleFlagOverlayYFix = 2; // keep the row overlap as given

// The sixteen preset values as tags: Scaling and OverlayYFix (BoolCell), DriftX (DblCell) and
// thirteen distances (DistCell), all 0 initially.
class ShinglesPresetCell : public HCell {
    CELL_IDENTITY(HCell, "ShinglesPresetCell")

    enum e_Tag : int {
        e_Scaling = 0,
        e_OverlayYFix,
        e_FirstValue, // tags e_FirstValue + v hold value v of e_ShingleValue
        c_tagCount = e_FirstValue + c_shingleValueCount
    };

    ShinglesPresetCell();
    ~ShinglesPresetCell() override;
    static ShinglesPresetCell* Create() { return new ShinglesPresetCell(); }

    // Appends the sixteen tags to a cell that does not hold them all yet.
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);

    // Switches from flag bits 0 and 1, the values in order.
    using HCell::Import;
    void Import(ShinglesPreset const& preset);
    // Flags from the two switches (other bits cleared), the values in order.
    using HCell::Export;
    void Export(ShinglesPreset& preset) const;

    bool Flag(e_Tag tag) const;
    void SetFlag(e_Tag tag, bool on);
    double Value(e_ShingleValue v) const;
    void SetValue(e_ShingleValue v, double value);
};

void RegisterShingleCells();

// The shapes a build lays, by role; every slot may be empty.
class RoofShapes {
public:
    Shape3D* m_slots[e_PartConnect] = {};
    DynamicArray<Shape3D*> m_connectors;
    // Shapes whose materials index another element source than the output's, each with the
    // map from its material indexes to the output's (see RoofShapes(ShinglesObj&)).
    DynamicArray<Shape3D const*> m_mapped;
    Container<DynamicArray<int>> m_matMaps;

    RoofShapes() = default;
    // The builder's loaded shapes in list order, later ones replacing earlier ones of the same
    // kind; once there is a regular shingle, the left and right slots take it when they are
    // empty or when the builder's preset shifts its rows.
    explicit RoofShapes(_ParamObj* builder);
    // The shapes chosen in the object's part views (materials merged into its element source),
    // barge shapes moved out of the left and right slots, and the listed connectors.
    explicit RoofShapes(ShinglesObj& obj);

    Shape3D* Slot(e_ShinglePart part) const {
        return part >= 0 && part < e_PartConnect ? m_slots[part] : nullptr;
    }
    // Stores a shape by its part kind (connectors appended); other kinds are ignored.
    void Take(Shape3D* shape);
    // Records the map of the shape's material indexes into the output's material list.
    void AddMaterialMap(Shape3D const* shape, DynamicArray<int> const& map);
    // Renumbers the materials of a copy of the shape's polygons by its map, when it has one.
    void RemapMaterials(Shape3D const& shape, Polys& piece) const;

    // Fills piece (empty, over the element source wanted) with the shape's polygons mapped
    // through frame, whose axes carry the piece's size. Surfaces and shape instances are not
    // laid.
    void PlaceCopy(Polys& piece, Shape3D const& shape, CSys<double> const& frame) const;
    // Appends the shape's polygons mapped through frame to out.
    void Place(Polys& out, Shape3D const& shape, CSys<double> const& frame) const;
};

// The part kind a shingle shape stores.
int ShinglePartKind(Shape3D const& shape);
// The shape holds at least one point, polygon, surface or shape instance.
bool ShingleHasGeometry(Shape3D const* shape);
// The shape's size: x width, y length, z thickness.
Vec3<double> ShingleSize(Shape3D const& shape);

// Counters of one build.
class RoofStatistic {
public:
    DynamicArray<int> m_counts;    // pieces laid, per part kind
    DynamicArray<int> m_cutCounts; // face pieces that the roof volume cut, per part kind
    DynamicArray<double> m_areas;  // area of each roof face
    DynamicArray<double> m_slopes; // slope angle of each roof face, radians

    RoofStatistic() { Reset(); }
    void Reset();
    void Count(int part, bool cut);
};
