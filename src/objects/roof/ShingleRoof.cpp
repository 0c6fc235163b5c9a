/*
 * Keeps a tool list of shape files and the shapes loaded from it aligned index by index, and turns
 * roof volumes into laid pieces. A list change goes to the preset first and then to the loaded
 * shapes, so one index serves both. A build takes the volumes in turn: faces are found and
 * covered, their outlines become edges, and the edges lay connectors, end pieces and edge pieces
 * in three passes. The edge stage needs the finished face list, which edges reach through
 * polygon-to-face indexes. The shape set only borrows the loaded shapes, so the list must stay
 * unchanged while the set is in use.
 */
#include "objects/roof/ShingleRoof.h"

#include "base/ContainerAlgo.h"
#include "base/WrapIndex.h"
#include "library/BShapeLibrary.h"
#include "library/ParamPreset.h"
#include "library/Shape3D.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "objects/roof/ShingleEdge.h"
#include "objects/roof/ShingleFace.h"
#include "objects/roof/ShingleParts.h"

#include <memory>

namespace {

// Roof faces: normals between these angles from up (radians); flat, vertical and downward
// faces carry no shingles.
constexpr double kRoofFaceMin = 0.001;
constexpr double kRoofFaceMax = 1.5697963267948967; // pi/2 - 0.001

template <class T>
void RoofAppendOwned(Container<T>& c, T* item) {
    // The array may be reallocated, so the returned pointer must be stored back. The container
    // owns the item from here on; null is a valid entry and keeps its place.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 8);
}

} // namespace

// ---- _ParamObj
// -----------------------------------------------------------------------------------

_ParamObj::_ParamObj(Elements& elems, BShapeLibrary* presetLib, BShapeLibrary* shapeLib,
                     BTool* tool)
    : GObj(elems), m_presetLib(presetLib), m_shapeLib(shapeLib), m_tool(tool) {}

_ParamObj::~_ParamObj() {
    m_shapes.Reset();
    delete m_preset;
}

// The preset receives the index wrapped into its list, while the shape library follows only when i
// itself names a loaded shape. With an empty list the preset's index stays as it is.
void _ParamObj::SetListIndex(int i) {
    if (m_preset == nullptr) return;
    int const n = m_preset->m_list.Length();
    if (n > 0) m_preset->SetListIndex(WrapIndex(i, n));
    if (i < 0 || i >= m_shapes.Length() || m_shapes[i] == nullptr || m_shapeLib == nullptr) return;
    Shape3D const& s = *m_shapes[i];
    m_shapeLib->ChangeFileIndex_LOCK(s.m_id.type, s.m_id.folder, s.m_id.file);
}

// The index is checked against both the list and the loaded shapes, so a selection of -1 or an
// entry without a shape gives null.
Shape3D* _ParamObj::GetSelListShapeP() {
    if (m_preset == nullptr) return nullptr;
    int const i = m_preset->ListIndex();
    return i >= 0 && i < m_preset->m_list.Length() && i < m_shapes.Length() ? m_shapes[i] : nullptr;
}

// ---- ShingleRoof: tool list
// ----------------------------------------------------------------------

ShingleRoof::ShingleRoof(Elements& elems, BShapeLibrary* presetLib, BShapeLibrary* shapeLib,
                         BTool* tool)
    : _ParamObj(elems, presetLib, shapeLib, tool) {
    // Preset() casts m_preset without a check, so the object stored here must stay a
    // ShinglesPreset.
    m_preset = new ShinglesPreset();
}

ShingleRoof::ShingleRoof(Elements& elems) : ShingleRoof(elems, nullptr, nullptr, nullptr) {}

ShingleRoof::~ShingleRoof() = default;

ShinglesPreset& ShingleRoof::Preset() {
    return *static_cast<ShinglesPreset*>(m_preset);
}

// A successful add reloads every shape instead of appending one, which restores the match between
// entries and shapes wherever the preset put the new entry.
bool ShingleRoof::AddListFile(WFILE& file, e_LibType type) {
    if (!m_preset->_AddListFile_unsafe(file, type, true)) return false;
    ReAllocListShapes();
    return true;
}

bool ShingleRoof::ReplaceListFile(WFILE& file, e_LibType type) {
    // The index is read before the preset changes, so that the shape replaced below belongs to the
    // same entry.
    int const i = m_preset->ListIndex();
    if (i < 0 || i >= m_preset->m_list.Length()) return false;
    if (!m_preset->_ReplaceListFile_unsafe(file, type, true)) return false;
    ReplaceListShape(i);
    return true;
}

bool ShingleRoof::RemoveListFile() {
    int const i = m_preset->ListIndex();
    if (i < 0 || i >= m_preset->m_list.Length()) return false;
    DynamicArray<int> gone;
    gone.Add(i, 1);
    m_preset->m_list.Delete(gone);
    // The entry before the removed one becomes current; removing entry 0 passes -1. All shapes are
    // then reloaded because the later entries have moved down by one.
    m_preset->SetListIndex(i - 1);
    ReAllocListShapes();
    return true;
}

// Returns a new shape that the caller owns, or null for an index or entry that does not exist. An
// entry with an unusable name still yields an empty shape of its type.
Shape3D* ShingleRoof::LoadListShape(int i) {
    if (i < 0 || i >= m_preset->m_list.Length() || m_preset->m_list[i] == nullptr) return nullptr;
    PFile const& e = *m_preset->m_list[i];
    char const* root =
        m_presetLib != nullptr && m_presetLib->rootPath != nullptr ? m_presetLib->rootPath : "";
    // A list entry names one file of one folder; anything else stays unloaded.
    if (!ParamPreset::IsPlainEntryName(e.m_folder.Str()) ||
        !ParamPreset::IsPlainEntryName(e.m_file.Str()))
        return new Shape3D(*m_elems, e.m_type);
    return m_preset->AllocShapeFromList(i, root, m_elems);
}

void ShingleRoof::ReAllocListShapes() {
    m_shapes.Reset();
    // One slot is appended per entry even when loading gives null; skipping it would shift all
    // later shapes against the list.
    for (int i = 0; i < m_preset->m_list.Length(); ++i) AddListShape(i);
}

void ShingleRoof::AddListShape(int i) {
    RoofAppendOwned(m_shapes, LoadListShape(i));
}

void ShingleRoof::ReplaceListShape(int i) {
    if (i < 0) return;
    while (m_shapes.Length() <= i) RoofAppendOwned<Shape3D>(m_shapes, nullptr);
    // The padding above makes slot i exist: with one shape loaded and i = 3, slots 1 to 3 are
    // added as null before slot 3 is filled.
    m_shapes.Replace(LoadListShape(i), i);
}

void ShingleRoof::ImportPreset() {
    if (m_presetLib == nullptr) return;
    OldLibFile* current = m_presetLib->GetPresetMP();
    auto* preset = dynamic_cast<ParamPreset*>(current);
    if (preset == nullptr) return;
    // The settings are copied into the builder's own preset, so later list edits work on that
    // copy. Without a current preset of a fitting type the old list and shapes stay.
    m_preset->Copy(preset);
    ReAllocListShapes();
    if (Shape3D const* s = GetSelListShapeP(); s != nullptr && m_shapeLib != nullptr)
        m_shapeLib->ChangeFileIndex_LOCK(s->m_id.type, s->m_id.folder, s->m_id.file);
}

// ---- ShingleRoof: laying
// -------------------------------------------------------------------------

void ShingleRoof::BuildShingles(Polys& out, CSys<double> const& frame, ShinglesPreset const& preset,
                                RoofShapes const& shapes, double tol, RoofStatistic* stat,
                                e_ShingleClip clip) {
    // The limit is tested before the statistic is reset, so a refused build leaves the counters of
    // an earlier one in place.
    if (m_elems == nullptr || m_elems->ElemCount() > c_maxShingleSource) return;
    if (stat != nullptr) stat->Reset();
    for (int v = 0; v < m_volumes.objects.Length(); ++v)
        if (CutEdgLeg* obj = m_volumes.objects[v])
            BuildVolume(*obj, out, frame, preset, shapes, tol, stat, clip);
}

void ShingleRoof::BuildVolume(Polys& obj, Polys& out, CSys<double> const& frame,
                              ShinglesPreset const& preset, RoofShapes const& shapes, double tol,
                              RoofStatistic* stat, e_ShingleClip clip) {
    obj.ResetTopo();
    obj.m_polTopo.AllocPntPolI();
    DynamicArray<int> roofFaces;
    obj.ExportOrientedPoly(roofFaces, frame.k, kRoofFaceMax, kRoofFaceMin);
    int const nPol = obj.m_pols.Length();
    DynamicArray<bool> isRoof(nPol);
    DynamicArray<int> polToFace(nPol);
    for (int p = 0; p < nPol; ++p) {
        isRoof[p] = false;
        polToFace[p] = -1;
    }
    // polToFace is the inverse of roofFaces: with roofFaces = {4, 7}, polygon 7 maps to face 1,
    // and polygons that are not roof faces keep -1.
    for (int f = 0; f < roofFaces.Length(); ++f) {
        isRoof[roofFaces[f]] = true;
        polToFace[roofFaces[f]] = f;
    }

    Container<RoofPolygon> faces;
    for (int f = 0; f < roofFaces.Length(); ++f) {
        auto* face = new RoofPolygon(obj, roofFaces, roofFaces[f], frame, tol);
        RoofAppendOwned(faces, face);
        face->CreateRegLeftRighShingles(out, preset, shapes, tol, stat, clip);
    }
    if (stat != nullptr)
        for (int f = 0; f < faces.Length(); ++f) {
            stat->m_areas.Add(obj.CalculatePolygonArea(roofFaces[f]), 16);
            stat->m_slopes.Add(faces[f]->m_slope, 16);
        }

    int const nPnt = obj.m_pnts.Length();
    Container<DynamicArray<int>> pointEdges;
    for (int p = 0; p < nPnt; ++p) RoofAppendOwned(pointEdges, new DynamicArray<int>());
    Container<RoofEdge> edges;
    for (int f = 0; f < faces.Length(); ++f) {
        RoofPolygon const& face = *faces[f];
        for (int j = 0; j < face.OutlineCount(); ++j) {
            int const a = face.OutlinePnt(j), b = face.OutlinePnt(j + 1);
            // Neighbouring faces share outline edges, so a pair of points already registered is
            // skipped and its pieces are not laid twice. Equal end points make no edge.
            if (a == b || RoofEdge::FindEdg_Points(pointEdges, a, b) != -1) continue;
            auto* edge = new RoofEdge(&obj, isRoof, faces, polToFace, a, b, frame);
            RoofAppendOwned(edges, edge);
            if (!edge->IsCovered()) continue;
            // Only covered edges are registered at their points, by their index in edges, which is
            // the last one just after the append. The later point passes therefore never meet an
            // uncovered edge.
            pointEdges[a]->Add(edges.Length() - 1, 4);
            pointEdges[b]->Add(edges.Length() - 1, 4);
        }
    }
    // Connectors need all covered edges of a point, so this pass starts after every face outline
    // is done. The call goes to the point's first edge only, giving one call per point however
    // many edges meet there.
    for (int p = 0; p < nPnt; ++p)
        if (pointEdges[p]->Length() >= 2)
            edges[(*pointEdges[p])[0]]->CreateConnectShingle(out, preset, shapes, pointEdges, edges,
                                                             p, stat);
    // Each covered edge is visited from both of its points, so that either end can receive an end
    // piece.
    for (int p = 0; p < nPnt; ++p)
        for (int k = 0; k < pointEdges[p]->Length(); ++k)
            edges[(*pointEdges[p])[k]]->CreateRidgeStartEndShingle(out, preset, shapes, pointEdges,
                                                                   p, stat);
    for (int e = 0; e < edges.Length(); ++e)
        if (edges[e]->IsCovered()) edges[e]->CreateRidgeShingle(out, preset, shapes, stat);
}

// ---- The shape set of a builder
// ------------------------------------------------------------------

RoofShapes::RoofShapes(_ParamObj* builder) {
    if (builder == nullptr) return;
    for (int i = 0; i < builder->m_shapes.Length(); ++i) Take(builder->m_shapes[i]);
    // Without a regular shingle there is nothing to fall back on, and the side slots keep what the
    // list gave them.
    if (m_slots[e_PartShingle] == nullptr) return;
    auto const* preset = dynamic_cast<ShinglesPreset const*>(builder->m_preset);
    bool const drift = preset != nullptr && preset->m_values[e_ValDriftX] != 0.0;
    // With a drift of 0.5, for example, the regular shape replaces even a loaded left or right
    // piece. With a drift of 0 it only fills an empty side slot.
    if (m_slots[e_PartLeft] == nullptr || drift) m_slots[e_PartLeft] = m_slots[e_PartShingle];
    if (m_slots[e_PartRight] == nullptr || drift) m_slots[e_PartRight] = m_slots[e_PartShingle];
}
