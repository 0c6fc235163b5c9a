/*
 * Turns a host polygon that names a library shape into wire edges and triangles. The wire and the
 * mesh callback both go through GetBufferedInstMesh, which finds the polygon's cache entry,
 * compares it with the polygon and calls LoadInstance where it no longer fits. LoadInstance
 * decodes the vertices and tags and loads the shape, and LoadShape3D places and triangulates it.
 * The cache's three lists belong together by index, and the used flag that a request sets decides
 * what the next RefreshBuffer keeps.
 */
#include "host/ShapePolygonType.h"

#include "base/CSys.h"
#include "base/Line.h"
#include "base/Vec4.h"
#include "base/VectorArray.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/PolygonTypeServer.h"
#include "library/Shape3D.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "options/Opt.h"
#include "options/OptLeg.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// With 8-byte pointers the sum is 2 × 4 + 10 × 8 = 88, so padding or an added member stops the
// build. Other pointer sizes skip the check.
static_assert(sizeof(void*) != 8 || sizeof(st_HostPolygonType) == 88,
              "the handler record is 88 bytes: two 32-bit fields and ten pointers");

namespace {

constexpr HostId c_instanceTypeFlags = 1;
constexpr double c_tripleTol = 1e-10;
constexpr float c_normalTol = 0.001f;

InstancesContainer* Cache(void* p) {
    return static_cast<InstancesContainer*>(p);
}

// The tag function is not part of this test; ShapePolTag checks it separately.
bool CanRead(st_LWPolygonTypeAccess const* a) {
    return a && a->vertexCount && a->vertexPoint && a->pointPosition;
}

// An access without the needed functions counts as 0 vertices, which the callers refuse as fewer
// than 4.
int VertexCount(st_LWPolygonTypeAccess* a, st_GCorePolygon* pol) {
    return CanRead(a) ? a->vertexCount(a->hostData, pol) : 0;
}

// Checks nothing itself: call it only after VertexCount has answered more than i, which also
// proves that the function pointers are there.
void VertexPos(st_LWPolygonTypeAccess* a, st_GCorePolygon* pol, int i, float out[3]) {
    a->pointPosition(a->hostData, a->vertexPoint(a->hostData, pol, i), out);
}

char const* ShapePolTag(st_LWPolygonTypeAccess* a, st_GCorePolygon* pol, HostId id) {
    return a && a->tagText ? a->tagText(a->hostData, pol, id) : nullptr;
}

Vec3<float> PntF(Points<double> const& pts, int q) {
    Vec3<double> const& p = pts.m_pnts[q].m_pos;
    return Vec3<float>(float(p.x), float(p.y), float(p.z));
}

st_HostServerTag g_instanceTypeTags[] = {
    {"InstanceType", VH_SERVER_USER_NAME},
    {nullptr, 0},
};

} // namespace

st_HostServer const c_instanceTypeServer = {VH_CLASS_POLYGON_TYPE, "MENU_VEMRO2023_InstanceType",
                                            Activate_w_InstanceType, g_instanceTypeTags};

// ---- The cache --------------------------------------------------------------------------------

LWMesh* InstancesContainer::GetBufferedInstMesh(st_GCorePolygon* pol,
                                                st_LWPolygonTypeAccess* access) {
    // Comes before the search, so without the option block even a mesh already built is held back
    // and its used flag is not set.
    if (options.m_obj == nullptr) return nullptr;
    for (int e = 0; e < m_keys.Length(); ++e) {
        if (m_keys[e] != pol) continue;
        m_used[e] = true;
        // The rebuild may answer null. The key then stays with an empty entry, which
        // CheckMeshValidity refuses, so the next request tries again.
        if (!CheckMeshValidity(pol, access, m_meshes[e]))
            m_meshes.Replace(LoadInstance(pol, access), e);
        return m_meshes[e];
    }
    // A failed load is entered too: all three lists must grow together, or the index found in
    // m_keys would pick another polygon's mesh.
    LWMesh* mesh = LoadInstance(pol, access);
    m_keys.Add(pol, 16);
    m_used.Add(true, 16);
    LibAppendOwned(m_meshes, mesh, 16);
    return mesh;
}

bool InstancesContainer::CheckMeshValidity(st_GCorePolygon* pol, st_LWPolygonTypeAccess* access,
                                           LWMesh* mesh) {
    if (mesh == nullptr || VertexCount(access, pol) < 4) return false;
    for (int v = 0; v < 4; ++v) {
        float p[3];
        VertexPos(access, pol, v, p);
        // Written as a negated equality so that a NaN coordinate, which equals nothing, counts as
        // a change.
        for (int c = 0; c < 3; ++c)
            if (!(p[c] == mesh->frameCheck[3 * v + c])) return false;
    }
    // A "PART" tag that has gone no longer names the shape that was built.
    char const* part = ShapePolTag(access, pol, VH_TAG_PART);
    return part != nullptr && std::strcmp(part, mesh->partName.Str()) == 0;
}

// Every text and number is checked before the library file is opened, and each refusal returns
// before a mesh exists, so nothing has to be freed on the way out.
LWMesh* InstancesContainer::LoadInstance(st_GCorePolygon* pol, st_LWPolygonTypeAccess* access) {
    int const n = VertexCount(access, pol);
    if (n < 4) return nullptr;
    float frame[12];
    for (int v = 0; v < 4; ++v) VertexPos(access, pol, v, frame + 3 * v);
    // A frame that is not finite places nothing that could be drawn.
    for (float c : frame)
        if (!std::isfinite(c)) return nullptr;
    Vec3<double> const origin(frame[0], frame[1], frame[2]);
    Vec3<double> axes[3];
    Vec3<double> size;
    for (int a = 0; a < 3; ++a) {
        // Vertex a + 1 is the tip of axis a. With the origin at (1, 0, 0) and the first tip at (3,
        // 0, 0), the difference is (2, 0, 0), the size 2 and the unit axis (1, 0, 0). The length
        // must be taken before Normalize removes it.
        float const* p = frame + 3 * (a + 1);
        axes[a] = Vec3<double>(p[0], p[1], p[2]) - origin;
        size[a] = axes[a].Length();
        axes[a].Normalize(); // a zero axis stays zero
        if (!std::isfinite(size[a])) return nullptr;
    }
    ShpInst::Pts3 pivots;
    // Vertices from the fifth on are pivots. With exactly four the list stays empty and the
    // instance below gets a null pointer instead.
    for (int v = 4; v < n; ++v) {
        float p[3];
        VertexPos(access, pol, v, p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return nullptr;
        pivots.Add(Vec3<double>(p[0], p[1], p[2]), n - 4);
    }
    char const* dir = ShapePolTag(access, pol, VH_TAG_SDIR);
    char const* part = ShapePolTag(access, pol, VH_TAG_PART);
    e_LibType type = e_LibTypeNone;
    // Every instance this system writes carries a type; without one no shape can be named.
    if (!ReadShpLibType(ShapePolTag(access, pol, VH_TAG_SLIB), type)) return nullptr;
    Vec4<double> corn(0, 0, 0, 0);
    // The answer may be ignored: a missing or incomplete text leaves the four zeros set above.
    ReadShpCornAngles(ShapePolTag(access, pol, VH_TAG_SCOR), corn);
    if (dir == nullptr || part == nullptr || g_opt.m_obj == nullptr) return nullptr;
    // Only solid shapes can stand for an instance; scene texts must not leave the library.
    if (LibTypeKind(type) != 2 || !IsLibraryRelativePath(dir) || !IsLibraryRelativePath(part))
        return nullptr;

    LWMesh* mesh = nullptr;
    {
        // Declared before the shape so that it is destroyed after it. Both end with this block, so
        // the mesh has to hold its own copies of points and texts.
        LwElements view;
        Shape3D shape(view, type);
        if (shape.LoadFile(g_opt.m_obj->Global().PresetPath(), dir, part)) {
            ShpInst inst(CSys<double>(axes[0], axes[1], axes[2], origin), size,
                         pivots.Length() > 0 ? &pivots : nullptr, &corn, type, dir, part);
            mesh = LoadShape3D(inst, shape, part);
        }
    }
    // The frame is stored as the floats that were read, not recomputed from origin, axes and
    // sizes, since rounding would make the exact comparison in CheckMeshValidity fail.
    if (mesh != nullptr) {
        std::memcpy(mesh->frameCheck, frame, sizeof frame);
        mesh->partName.SetString(part);
    }
    return mesh;
}

// Works on its own placed polygons and copies the results into flat arrays. The wire edges are
// taken before the triangulation, so that its diagonals do not show up in the wire.
LWMesh* InstancesContainer::LoadShape3D(ShpInst& inst, Shape3D& shape, char const* part) {
    (void)part;
    Polys placed(shape.m_elems);
    shape._TransfShpInstPolysOut(placed, inst, 0);
    // The edge loop below uses each polygon without a null test and relies on empty entries being
    // gone; count is taken after this step for the same reason.
    placed.ShrinkNull();
    placed.m_polTopo.AllocPntPolI();
    placed.m_surfTopo.AllocPntSurfI();
    placed.m_maps.Reset();
    int const count = placed.m_pols.Length();
    if (count == 0) return nullptr;

    auto* mesh = new LWMesh;
    Points<double> const& pts = placed.m_pnts;
    for (int p = 0; p < count; ++p) {
        Pol const* pol = placed.m_pols[p];
        int const n = pol->m_polPnt.Length();
        for (int k = 0; k < n; ++k) {
            mesh->edgeStarts.Add(PntF(pts, pol->m_polPnt[k]), count * 4);
            // The remainder closes the outline: four points give the edges 0-1, 1-2, 2-3 and 3-0.
            // An edge shared by two polygons is stored once for each.
            mesh->edgeEnds.Add(PntF(pts, pol->m_polPnt[(k + 1) % n]), count * 4);
        }
    }
    // The bound is the count from before the splitting, so polygons appended by it are not split
    // again. The next loop reads the length anew to take them in.
    for (int p = 0; p < count; ++p) placed.TriplePolygonUV(p, c_tripleTol);
    for (int p = 0; p < placed.m_pols.Length(); ++p) {
        Pol const* pol = placed.m_pols[p];
        if (pol == nullptr || pol->m_polPnt.Length() != 3) continue;
        Vec3<float> const v[3] = {PntF(pts, pol->m_polPnt[0]), PntF(pts, pol->m_polPnt[1]),
                                  PntF(pts, pol->m_polPnt[2])};
        // A triangle without a normal (its points on one line) gets the zero vector, not
        // what the failed computation left.
        Vec3<float> normal(0.0f, 0.0f, 0.0f);
        if (!CalcSurfNormFnc(normal, v[0], v[1], v[2], c_normalTol))
            normal = Vec3<float>(0.0f, 0.0f, 0.0f);
        ++mesh->triCount;
        // Corners are not shared between triangles, so each can carry its own face normal. The
        // second triangle gets the indexes 3, 4 and 5 and brings pntCount to 6 and positions to 18
        // floats.
        for (int k = 0; k < 3; ++k) {
            mesh->indexes.Add(mesh->pntCount++, 3 * count);
            mesh->positions.Add(v[k].x, 9 * count);
            mesh->positions.Add(v[k].y, 9 * count);
            mesh->positions.Add(v[k].z, 9 * count);
            mesh->normals.Add(normal.x, 9 * count);
            mesh->normals.Add(normal.y, 9 * count);
            mesh->normals.Add(normal.z, 9 * count);
        }
    }
    return mesh;
}

// After a drop e stays where it is, because the entry moved into the gap has not been looked at
// yet. With the flags used, unused, unused, used, entry 3 moves to place 1 and is kept, then entry
// 2 is dropped as the last one, leaving two. DeleteFast has to fill the gap in the same way, or
// meshes and keys would no longer match.
void InstancesContainer::RefreshBuffer() {
    for (int e = 0; e < m_keys.Length();) {
        if (m_used[e]) {
            ++e;
            continue;
        }
        int const last = m_keys.Length() - 1;
        m_keys[e] = m_keys[last];
        m_used[e] = m_used[last];
        m_keys.m_length = last;
        m_used.m_length = last;
        m_meshes.DeleteFast(e);
    }
    // Each kept entry must be requested again before the next refresh to survive it.
    for (int e = 0; e < m_used.Length(); ++e) m_used[e] = false;
}

// ---- Tag texts ------------------------------------------------------------------------------

bool ReadShpLibType(char const* text, e_LibType& out) {
    int n = 0;
    // Text after the number is ignored, and a text without a number leaves out untouched.
    if (text == nullptr || std::sscanf(text, "%d", &n) != 1) return false;
    out = WrapLibType(n);
    return true;
}

bool ReadShpCornAngles(char const* text, Vec4<double>& out) {
    double c[4] = {0, 0, 0, 0};
    // Scanned into a local array because sscanf stores the numbers it has read before it fails: "1
    // 2 3" fills three of them and still answers false.
    if (text == nullptr || std::sscanf(text, "%lf %lf %lf %lf", &c[0], &c[1], &c[2], &c[3]) != 4)
        return false;
    out = Vec4<double>(c[0], c[1], c[2], c[3]);
    return true;
}

// ---- Host entry points ----------------------------------------------------------------------

int Activate_w_InstanceType(int version, HostGlobalFunc* global, void* local, void*) {
    return ActivatePolygonTypeServer(version, global, local,
                                     {nullptr, InstanceCreate, InstanceDestroy, InstanceCopy,
                                      InstanceLoad, InstanceSave, InstanceDescribe});
}

void* InstanceCreate(void*, void*, char const**) {
    // The braces zero the record, so a member not set below stays null or 0.
    auto* record = new st_HostPolygonType{};
    record->typeId = VH_TYPE_SHP3;
    record->flags = c_instanceTypeFlags;
    record->drawWire = Instance_Display;
    record->renderMesh = Instance_GenMesh;
    record->meshValid = Instance_TstMesh;
    record->allocate = Instance_Alloc;
    record->release = Instance_Free;
    record->changed = Instance_Update;
    return record;
}

void InstanceDestroy(void* record) {
    DeletePolygonTypeRecord(record);
}

char const* InstanceCopy(void* to, void* from) {
    return CopyPolygonTypeRecord(to, from);
}

// InstanceCreate gives every record the same fixed values, so there is nothing to load here or to
// save below.
char const* InstanceLoad(void*, st_LWLoadState const*) {
    return nullptr;
}

char const* InstanceSave(void*, st_LWSaveState const*) {
    return nullptr;
}

char const* InstanceDescribe(void*) {
    return "Instance entity definition Plugin";
}

void* Instance_Alloc(st_LWPolygonTypeAccess*) {
    return new InstancesContainer;
}

// Frees the container that Instance_Alloc made; a null pointer is harmless to delete.
void Instance_Free(void* container) {
    delete Cache(container);
}

// Answers 1 without looking at the polygon; the comparison happens in GetBufferedInstMesh when a
// mesh is requested.
int Instance_TstMesh(void*, st_GCorePolygon*, st_LWPolygonTypeAccess*) {
    return 1;
}

int Instance_Update(void* container, int, int kind, st_LWPolygonTypeAccess*) {
    // Other kinds of change leave the cache alone, since each request checks its entry anyway.
    if (kind == VH_CHANGED_MESH && container != nullptr) Cache(container)->RefreshBuffer();
    return 0;
}

void Instance_Display(void* container, st_GCorePolygon* pol, st_LWPtypeWireDrawAccess const* wire,
                      st_LWPolygonTypeAccess* access) {
    if (container == nullptr || wire == nullptr || !wire->movePen || !wire->drawLine) return;
    LWMesh const* mesh = Cache(container)->GetBufferedInstMesh(pol, access);
    if (mesh == nullptr) return;
    for (int e = 0; e < mesh->edgeStarts.Length(); ++e) {
        Vec3<float> const& a = mesh->edgeStarts[e];
        Vec3<float> const& b = mesh->edgeEnds[e];
        float const pa[3] = {a.x, a.y, a.z};
        float const pb[3] = {b.x, b.y, b.z};
        // Each edge lifts the pen to its own start, as neighbouring entries need not be connected.
        wire->movePen(wire->hostData, pa, 0);
        wire->drawLine(wire->hostData, pb, 0, 0);
    }
}

// The result travels through info; the return value is null in every case. The fields are cleared
// before the mesh is tested, so a failure leaves the host an empty mesh and no stale pointers.
void* Instance_GenMesh(void* container, st_GCorePolygon* pol, st_LWGPolMeshInfo* info,
                       st_LWPolygonTypeAccess* access) {
    if (info == nullptr) return nullptr;
    LWMesh const* mesh =
        container != nullptr ? Cache(container)->GetBufferedInstMesh(pol, access) : nullptr;
    info->verticesPerPolygon = 0;
    info->pointCount = 0;
    info->polygonCount = 0;
    info->controlsPerPoint = 0;
    info->indices = nullptr;
    info->positions = nullptr;
    info->normals = nullptr;
    info->controlIndices = nullptr;
    info->controlWeights = nullptr;
    if (mesh == nullptr) return nullptr;
    info->verticesPerPolygon = mesh->pntsPerPol;
    info->pointCount = mesh->pntCount;
    info->polygonCount = mesh->triCount;
    // The buffers still belong to the cache entry. They hold only until it is rebuilt or dropped,
    // and the host must not free them.
    info->indices = mesh->indexes.m_buffer;
    info->positions = mesh->positions.m_buffer;
    info->normals = mesh->normals.m_buffer;
    return nullptr;
}
