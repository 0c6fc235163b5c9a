/*
 * Stores the shingle preset as a tagged cell, gathers a roof's part shapes and tallies the pieces
 * laid. Import and Export carry the two flags and the numeric values between a ShinglesPreset and
 * the cell's tags, both going through one static tag table. RoofShapes sorts shapes into slots by
 * kind, and copies of them get their material indices remapped before they are moved into place.
 * RoofStatistic must be Reset before Count can record anything in freshly emptied arrays.
 */
#include "objects/roof/ShingleParts.h"

#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "library/ParamPreset.h"
#include "library/Shape3D.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objects/roof/ShinglesObj.h"
#include "options/OptSetTags.h"

namespace {

// DriftX alone among the numeric tags is a plain number, since the layout uses it as a fraction of
// the column pitch: 0.5 moves row 1 by half a pitch and row 2 by none.
constexpr OptTagKind c_shingleDist = OptTagKind::Dist;

// clang-format off
OptTagDesc const c_shinglePresetTags[] = {
    {"Scaling", OptTagKind::Bool, 0, 0, nullptr, 0, 0},
    {"OverlayYFix", OptTagKind::Bool, 0, 0, nullptr, 0, 0},
    {"OverlayX", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"DriftX", OptTagKind::Dbl, 0, 0, nullptr, 0, 0},
    {"OverhangX", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"OverlayY", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"OverhangY", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"OverlayTop", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"OverhangTop", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"OffsetTop", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"OverlaySlope", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"OffsetSlope", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"OverlayBarge", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"OverhangBarge", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"OffsetBarge", c_shingleDist, 0, 0, nullptr, 0, 0},
    {"InnerOffset", c_shingleDist, 0, 0, nullptr, 0, 0},
};
// clang-format on

static_assert(sizeof(c_shinglePresetTags) / sizeof(c_shinglePresetTags[0]) ==
              ShinglesPresetCell::c_tagCount);
// Import and Export index m_values up to c_shingleValueCount, so the two counts must agree or they
// would miss values or run past the array.
static_assert(int(c_shingleValueCount) == ShinglesPreset::c_valueCount);

OptTagTable const c_shinglePresetTable{c_shinglePresetTags, ShinglesPresetCell::c_tagCount};

} // namespace

// ---- ShinglesPresetCell
// --------------------------------------------------------------------------

ShinglesPresetCell::ShinglesPresetCell() {
    ShinglesPresetCell::AllocTags();
}

ShinglesPresetCell::~ShinglesPresetCell() = default;

void ShinglesPresetCell::AllocTags() {
    // A cell that already has its full set of tags is left as it is, so repeated calls do no work.
    if (TagCount() >= c_tagCount) return;
    OptSetAllocTags(*this, c_shinglePresetTable);
}

void ShinglesPresetCell::DefaultTags() {
    OptSetDefaultTags(*this, c_shinglePresetTable);
}

int ShinglesPresetCell::FindTagName(char const* name) {
    return OptSetFindTagName(c_shinglePresetTable, name);
}

bool ShinglesPresetCell::Flag(e_Tag tag) const {
    // An index out of range, an empty tag or a cell of another type reads as false; the key test
    // is what makes the static_cast below valid.
    if (tag < 0 || tag >= TagCount() || !TagC(tag).IsTag()) return false;
    Cell const* c = TagC(tag).Get();
    return c != nullptr && c->CellSKey() == BoolCell::c_skey &&
           static_cast<BoolCell const*>(c)->Val();
}

// Writes only into a BoolCell that already exists: otherwise the call has no effect, so the tags
// must be set up first.
void ShinglesPresetCell::SetFlag(e_Tag tag, bool on) {
    if (tag < 0 || tag >= TagCount() || !TagM(tag).IsTag()) return;
    Cell const* c = TagC(tag).Get();
    if (c == nullptr || c->CellSKey() != BoolCell::c_skey) return;
    // GetDirt is reached only after every check has passed, so a refused write leaves the tag
    // untouched.
    static_cast<BoolCell*>(TagM(tag).GetDirt())->Ini(on);
}

double ShinglesPresetCell::Value(e_ShingleValue v) const {
    // Values sit in consecutive tags from e_FirstValue, in e_ShingleValue order; reordering the
    // table or either enum alone would read the wrong tag.
    return OptSetDbl(*this, int(e_FirstValue) + int(v), 0.0);
}

void ShinglesPresetCell::SetValue(e_ShingleValue v, double value) {
    OptSetSetDbl(*this, int(e_FirstValue) + int(v), value);
}

void ShinglesPresetCell::Import(ShinglesPreset const& preset) {
    SetFlag(e_Scaling, (preset.m_flags & c_shingleFlagScaling) != 0);
    SetFlag(e_OverlayYFix, (preset.m_flags & c_shingleFlagOverlayYFix) != 0);
    for (int v = 0; v < c_shingleValueCount; ++v) SetValue(e_ShingleValue(v), preset.m_values[v]);
}

void ShinglesPresetCell::Export(ShinglesPreset& preset) const {
    // Replaces the whole flag word, so bits other than these two do not survive an export.
    preset.m_flags = (Flag(e_Scaling) ? c_shingleFlagScaling : 0) |
                     (Flag(e_OverlayYFix) ? c_shingleFlagOverlayYFix : 0);
    for (int v = 0; v < c_shingleValueCount; ++v) preset.m_values[v] = Value(e_ShingleValue(v));
}

// ---- Shapes
// --------------------------------------------------------------------------------------

int ShinglePartKind(Shape3D const& shape) {
    // The number is returned unchecked; Take does the range test before using it as a slot index.
    return shape.subType;
}

bool ShingleHasGeometry(Shape3D const* shape) {
    if (shape == nullptr) return false;
    Polys const& p = shape->polys;
    return p.m_pnts.Length() > 0 || p.m_pols.Length() > 0 || p.m_surfs.Length() > 0 ||
           p.m_shpInsts.Length() > 0;
}

Vec3<double> ShingleSize(Shape3D const& shape) {
    return shape.m_dim;
}

void RoofShapes::AddMaterialMap(Shape3D const* shape, DynamicArray<int> const& map) {
    if (shape == nullptr) return;
    // m_mapped and m_matMaps run in parallel, entry k of one belonging to entry k of the other, so
    // both must grow together. The container receives its own heap copy of the map.
    m_mapped.Add(shape, 4);
    m_matMaps.m_items = MoveItemToCont(m_matMaps.m_items, m_matMaps.m_count, m_matMaps.m_capacity,
                                       new DynamicArray<int>(map), 4);
}

void RoofShapes::RemapMaterials(Shape3D const& shape, Polys& piece) const {
    for (int k = 0; k < m_mapped.Length(); ++k) {
        // Shapes are matched by address, so an equal copy of a registered shape finds no map and
        // keeps its indices.
        if (m_mapped[k] != &shape || m_matMaps[k] == nullptr) continue;
        DynamicArray<int> const& map = *m_matMaps[k];
        for (int i = 0; i < piece.m_pols.Length(); ++i) {
            Pol* p = piece.m_pols[i];
            if (p != nullptr && p->m_matI >= 0)
                p->m_matI = p->m_matI < map.Length() ? map[p->m_matI] : -1;
        }
        // Stops at the first match: a second entry for the same shape would remap indices that are
        // already translated.
        return;
    }
}

void RoofShapes::PlaceCopy(Polys& piece, Shape3D const& shape, CSys<double> const& frame) const {
    piece.Copy(shape.polys, true);
    // Works on the copy, so the library shape keeps its own indices and can be placed again.
    RemapMaterials(shape, piece);
    piece.TransfRightCStoPlatfCS(frame);
}

void RoofShapes::Place(Polys& out, Shape3D const& shape, CSys<double> const& frame) const {
    if (out.m_elems == nullptr) return;
    Polys piece(*out.m_elems);
    PlaceCopy(piece, shape, frame);
    out.AddPolysNurbsUV(piece, true, false, false);
}

void RoofShapes::Take(Shape3D* shape) {
    if (shape == nullptr) return;
    int const kind = ShinglePartKind(*shape);
    // A later shape of the same kind takes over the slot, whereas connectors accumulate; kinds
    // outside the range are ignored.
    if (kind >= 0 && kind < e_PartConnect)
        m_slots[kind] = shape;
    else if (kind == e_PartConnect)
        m_connectors.Add(shape, 4);
}

// ---- RoofStatistic
// -------------------------------------------------------------------------------

void RoofStatistic::Reset() {
    m_counts.ReAlloc(c_shinglePartCount);
    m_cutCounts.ReAlloc(c_shinglePartCount);
    for (int k = 0; k < c_shinglePartCount; ++k) {
        m_counts[k] = 0;
        m_cutCounts[k] = 0;
    }
    m_areas.Reset();
    m_slopes.Reset();
}

void RoofStatistic::Count(int part, bool cut) {
    // Only m_counts is tested, which relies on Reset giving both arrays the same length.
    if (part < 0 || part >= m_counts.Length()) return;
    ++m_counts[part];
    // A cut piece is in both tallies: ten pieces with three cut give 10 and 3, so whole pieces are
    // the difference.
    if (cut) ++m_cutCounts[part];
}

void RegisterShingleCells() {
    RegisterCellClass<ShinglesPresetCell>();
    RegisterCellClass<ShinglesObj>();
    RegisterCellClass<ShinglesObj_AddConnector>();
    RegisterCellClass<ShinglesObj_DeleteConnector>();
    RegisterCellClass<ShinglesObj_DeleteLib>();
    RegisterCellClass<ShinglesObj_DeletePreset>();
    RegisterCellClass<ShinglesObj_NewLib>();
    RegisterCellClass<ShinglesObj_NewPreset>();
    RegisterCellClass<ShinglesObj_SavePreset>();
}
