/*
 * Answers the host's calls for surface polygons, both as wire outlines and as a render mesh.
 * Display and mesh requests go through GetMesh, which keeps one tessellation per polygon in the
 * instance's table and builds it when it is absent. Building reads the polygon's texts and
 * vertices, sums a check value over what was read, tessellates in double and narrows the result to
 * float. The mesh test folds the same sum from the record alone and drops the tessellation when it
 * differs, so any change to the summing order has to be made on both sides.
 */
#include "host/NurbSurfaceType.h"

#include "base/Container.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LwGlobal.h"
#include "host/NurbsPolRead.h"
#include "host/PolygonTypeServer.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"

#include <cstring>

// NurbSurface_GenMesh casts the position and normal buffers to float pointers; padding in the
// vector type would shift every point after the first.
static_assert(sizeof(Vec3<float>) == 3 * sizeof(float),
              "the host reads point positions and normals as packed float triples");

// ---- Instance -----------------------------------------------------------------------------------

void st_NurbSurfaceInstance::AllocMesh(NurbsFreeze<float>& mesh, unsigned& check,
                                       st_LWPolygonTypeAccess* access, st_GCorePolygon* pol) {
    // Cleared up front because AllocWideMesh returns early on a record it cannot read: wide is
    // then still empty, and an empty mesh with check 0 is the result.
    mesh.Reset();
    check = 0;
    // Tessellated in double from the host's float points, and rounded once: far from the
    // origin a float step is millimetres, and evaluating in float added many of them.
    NurbsFreeze<double> wide;
    AllocWideMesh(wide, check, access, pol);
    NurbsFreezeNarrow(mesh, wide);
}

void st_NurbSurfaceInstance::AllocWideMesh(NurbsFreeze<double>& mesh, unsigned& check,
                                           st_LWPolygonTypeAccess* access, st_GCorePolygon* pol) {
    NurbsPolVerts const verts(access, pol);
    TypeAccessLWPol const reader(access);
    NurbsPolTexts t;
    if (!t.Read(reader, pol)) return;
    // A polygon written without "CHCK" is read anyway.
    if (ReadChck(reader, pol, verts.Count()) == e_ChckState::c_disagrees) return;
    int kind = 0;
    if (!t.nurb.ChunkReadInt(kind)) return;
    int const div = NurbsDisplayDiv();
    if (kind == 1) {
        int loopCount = 0;
        // A count of 0 or less passes the test below, runs no loop and leaves the mesh empty with
        // check 0.
        if (!t.nurb.ChunkReadInt(loopCount)) return;
        // Every loop takes a field of "NURB" at least: a larger count cannot be read and must
        // not size anything.
        if (loopCount > t.nurb.CharCount()) return;
        // One point store serves all loops of the face. It is declared before the container, so it
        // is destroyed after the curves built over it.
        Points<double> store;
        Container<NurbsCurve<double>> loops;
        // Kept outside the loop so that each loop goes on in the polygon where the one before it
        // ended.
        int next = 0;
        for (int l = 0; l < loopCount; ++l) {
            int segs = 0;
            auto* loop = new NurbsCurve<double>(store);
            // The loop enters the container before it is read, so the failing return below leaves
            // no curve outside it.
            loops.m_items =
                MoveItemToCont(loops.m_items, loops.m_count, loops.m_capacity, loop, loopCount);
            if (!t.nurb.ChunkReadInt(segs) ||
                !ReadNurbsPolSegments(*loop, t, verts, next, segs, e_NurbsDegRule::c_loop)) {
                // Loops already read have added to the check. If the first of two loops reads and
                // the second fails, that partial sum must go, as nothing is tessellated.
                check = 0;
                return;
            }
            // The sum runs on from loop to loop, so it covers the whole face and depends on the
            // loop order.
            loop->WangSumF32_Pw(check);
        }
        // Tessellated once, after the last loop has been read, because the face needs all its
        // loops together.
        if (loops.Length() > 0) mesh.AllocFSurf(loops, div, true, true);
        return;
    }
    Points<double> store;
    NurbsSurface<double> s(store);
    if (!ReadNurbsPolGrid(s, t, verts)) return;
    // Summed even when the grid has no extent in one direction and gets no mesh.
    s.WangSumF32(check);
    if (s.CountU() > 0 && s.CountV() > 0) mesh.AllocNSurf(s, div, true, true);
}

NurbsFreeze<float> const& st_NurbSurfaceInstance::GetMesh(st_LWPolygonTypeAccess* access,
                                                          st_GCorePolygon* pol) {
    // The host shows surfaces before any tool or command has run: the division must be the
    // saved one, not the block's default.
    if (g_opt.m_obj != nullptr && !g_opt.m_obj->IsLoaded()) LoadOptions(options, g_opt);
    Key const key{pol};
    if (NurbsSurfacePolygonDesc* d = m_table.Find(key)) {
        // A null holder is the mark left by the mesh test. A tessellation that is present but
        // empty is returned as it is, without another read.
        if (!d->m_mesh.m_obj) {
            d->m_mesh.m_obj = new NurbsFreeze<float>();
            AllocMesh(*d->m_mesh.m_obj, d->m_check, access, pol);
        }
        return *d->m_mesh.m_obj;
    }
    auto* pair = new Table::PairType{};
    // The descriptor's constructor has already made an empty tessellation, which is why the build
    // further down can dereference the holder without a test.
    pair->key = key;
    if (!m_table.Move(pair, 1)) {
        // The table only refuses without slots; the polygon is still shown, uncached.
        delete pair;
        unsigned check = 0;
        // Rebuilt on each call for a refused polygon, and overwritten by the next one, so the
        // reference holds only until then.
        AllocMesh(m_none, check, access, pol);
        return m_none;
    }
    AllocMesh(*pair->value.m_mesh.m_obj, pair->value.m_check, access, pol);
    return *pair->value.m_mesh.m_obj;
}

// Reads the texts and folds the sum without building curves, a grid or a mesh, which keeps the
// host's frequent test cheaper than a rebuild. Any text or count that does not read makes the
// entry invalid, even one that shows nothing.
bool st_NurbSurfaceInstance::IsValid(NurbsSurfacePolygonDesc const& desc,
                                     st_LWPolygonTypeAccess* access, st_GCorePolygon* pol) {
    NurbsPolVerts const verts(access, pol);
    TypeAccessLWPol const reader(access);
    NurbsPolTexts t;
    if (!t.ReadCheckTexts(reader, pol)) return false;
    if (ReadChck(reader, pol, verts.Count()) != e_ChckState::c_agrees) return false;
    int kind = 0;
    if (!t.nurb.ChunkReadInt(kind)) return false;
    // One sum for all loops, starting at 0 like the check in AllocMesh. With two loops the second
    // fold continues from the result of the first.
    unsigned sum = 0;
    if (kind == 1) {
        int loopCount = 0;
        if (!t.nurb.ChunkReadInt(loopCount)) return false;
        int next = 0;
        for (int l = 0; l < loopCount; ++l) {
            int segs = 0;
            if (!t.nurb.ChunkReadInt(segs) || !FoldNurbsPolSegments(sum, t, verts, next, segs))
                return false;
        }
    } else if (!FoldNurbsPolGrid(sum, t, verts)) {
        return false;
    }
    return sum == desc.m_check;
}

bool st_NurbSurfaceInstance::CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access,
                                                    st_GCorePolygon* pol) {
    if (m_table.Count() == 0) return true;
    NurbsSurfacePolygonDesc* d = m_table.Find(Key{pol});
    if (!d) return true;
    if (IsValid(*d, access, pol)) return false;
    // Frees the tessellation but keeps the key in the table, so the next GetMesh finds the entry
    // and builds into it without inserting again.
    d->m_mesh.ResetObj();
    return true;
}

// ---- Server side --------------------------------------------------------------------------------

int Activate_w_NurbSurfaceType(int version, HostGlobalFunc* global, void* local, void*) {
    return ActivatePolygonTypeServer(version, global, local,
                                     {nullptr, NurbSurfaceCreate, NurbSurfaceDestroy,
                                      NurbSurfaceCopy, NurbSurfaceLoad, NurbSurfaceSave,
                                      NurbSurfaceDescribe});
}

void* NurbSurfaceCreate(void*, void*, char const**) {
    // The caller owns the record and gives it back through NurbSurfaceDestroy.
    auto* r = new st_HostPolygonType{};
    r->typeId = VH_TYPE_WSUR;
    r->flags = c_nurbSurfaceFlags;
    r->drawWire = NurbSurface_Display;
    r->renderMesh = NurbSurface_GenMesh;
    r->meshValid = NurbSurface_TstMesh;
    r->allocate = NurbSurface_Alloc;
    r->release = NurbSurface_Free;
    r->changed = NurbSurface_Update;
    return r;
}

void NurbSurfaceDestroy(void* record) {
    DeletePolygonTypeRecord(record);
}

char const* NurbSurfaceCopy(void* to, void* from) {
    return CopyPolygonTypeRecord(to, from);
}

// Load and save have nothing to carry, because the surface is read from the polygon's own tags and
// vertices.
char const* NurbSurfaceLoad(void*, st_LWLoadState const*) {
    return nullptr;
}

char const* NurbSurfaceSave(void*, st_LWSaveState const*) {
    return nullptr;
}

char const* NurbSurfaceDescribe(void*) {
    return "Nurbs surface definition Plugin";
}

// ---- Handler callbacks --------------------------------------------------------------------------

void* NurbSurface_Alloc(st_LWPolygonTypeAccess*) {
    return new st_NurbSurfaceInstance();
}

void NurbSurface_Free(void* instance) {
    delete static_cast<st_NurbSurfaceInstance*>(instance);
}

void NurbSurface_Display(void* instance, HostPolygonId pol, st_LWPtypeWireDrawAccess const* draw,
                         st_LWPolygonTypeAccess* access) {
    auto* inst = static_cast<st_NurbSurfaceInstance*>(instance);
    if (!inst || !draw || !draw->movePen || !draw->drawLine) return;
    NurbsFreeze<float> const& mesh = inst->GetMesh(access, pol);
    // Each outline is a list of indexes into m_pos and starts with its own pen move, so separate
    // outlines are not joined. No closing line is added: an outline closes only when its list ends
    // on its first point.
    for (int l = 0; l < mesh.m_outlines.Length(); ++l) {
        DynamicArray<int> const* o = mesh.m_outlines[l];
        if (!o) continue;
        for (int k = 0; k < o->Length(); ++k) {
            int const i = (*o)[k];
            if (i < 0 || i >= mesh.m_pos.Length()) continue;
            float const p[3] = {mesh.m_pos[i].x, mesh.m_pos[i].y, mesh.m_pos[i].z};
            if (k == 0)
                draw->movePen(draw->hostData, p, 0);
            else
                draw->drawLine(draw->hostData, p, 0, 0);
        }
    }
}

void* NurbSurface_GenMesh(void* instance, HostPolygonId pol, st_LWGPolMeshInfo* info,
                          st_LWPolygonTypeAccess* access) {
    auto* inst = static_cast<st_NurbSurfaceInstance*>(instance);
    if (!inst || !info) return nullptr;
    NurbsFreeze<float> const& mesh = inst->GetMesh(access, pol);
    // The index buffer is flat: 12 indexes at 3 per polygon make 4 polygons. An untessellated mesh
    // can have 0 vertices per polygon, which must not reach the division.
    int const polys = mesh.m_polVerts != 0 ? mesh.m_idx.Length() / mesh.m_polVerts : 0;
    if (polys == 0) {
        // Every field is written here, so the host finds no counts or pointers from an earlier
        // request in the structure.
        info->verticesPerPolygon = 0;
        info->pointCount = 0;
        info->polygonCount = 0;
        info->controlsPerPoint = 0;
        info->indices = nullptr;
        info->positions = nullptr;
        info->normals = nullptr;
        info->controlIndices = nullptr;
        info->controlWeights = nullptr;
        return nullptr;
    }
    info->verticesPerPolygon = mesh.m_polVerts;
    info->pointCount = mesh.m_pos.Length();
    info->polygonCount = polys;
    info->controlsPerPoint = mesh.m_ctrlCount;
    // The host gets pointers into the cached tessellation, not copies. They hold until the mesh
    // test drops that entry or the instance is freed, so nothing may rebuild the mesh while the
    // host still reads it.
    info->indices = mesh.m_idx.m_buffer;
    info->positions = reinterpret_cast<float const*>(mesh.m_pos.m_buffer);
    info->normals = reinterpret_cast<float const*>(mesh.m_norm.m_buffer);
    info->controlIndices = mesh.m_ctrlIdx.m_buffer;
    info->controlWeights = mesh.m_ctrlW.m_buffer;
    // The callback returns a plain void pointer, so the const of the cached buffer has to be cast
    // away.
    return const_cast<float*>(mesh.m_ctrlW.m_buffer);
}

int NurbSurface_TstMesh(void* instance, HostPolygonId pol, st_LWPolygonTypeAccess* access) {
    // Dropping the stale tessellation is the whole effect; the host is told 1 whether or not the
    // entry was valid, and also without an instance.
    if (auto* inst = static_cast<st_NurbSurfaceInstance*>(instance))
        inst->CheckAndMarkForRefresh(access, pol);
    return 1;
}

int NurbSurface_Update(void*, int, int, st_LWPolygonTypeAccess*) {
    return 0;
}
