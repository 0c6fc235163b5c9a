#include "servers/edit/AreaServer.h"

#include "base/Rand.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "options/OptLeg.h"
#include "servers/edit/EditCmdKit.h"
#include "servers/edit/MeasureEdges.h"
#include "servers/edit/MeasureServerKit.h"
#include "snap/CSnap.h"
#include "snap/SnapRes.h"

#include <cmath>
#include <vector>

namespace {

ServerToolFuncs s_area_tool{{&DoneArea, &DrawArea, &HelpArea, &DirtyArea, nullptr, nullptr, nullptr,
                             nullptr, &DownArea, nullptr, nullptr, &EventArea, &PanelArea},
                            &TestArea,
                            &BuildArea,
                            &EndArea};
ServerToolFuncs s_volume_tool{{&DoneVolume, &DrawVolume, &HelpVolume, &DirtyVolume, nullptr,
                               nullptr, nullptr, nullptr, &DownVolume, nullptr, nullptr,
                               &EventVolume, &PanelVolume},
                              &TestVolume,
                              &BuildVolume,
                              &EndVolume};

// What the two tools measure: the tag of their mark, its message, the colour-mode field, and
// whether a click marks the whole object.
struct AreaKind {
    HostId mark;
    char const* assigned;
    std::size_t colorMode;
    bool volume;
};
constexpr AreaKind c_area_kind{VH_TAG_WARE, "Area dimension is already assigned!",
                               MeasureLeg::c_area_color, false};
constexpr AreaKind c_volume_kind{VH_TAG_WVOL, "Volume dimension is already assigned!",
                                 MeasureLeg::c_volume_color, true};

template <class D>
int AreaBegin(int version, HostGlobalFunc* global, void* local, ServerToolFuncs& funcs) {
    ServerToolRecord<D> d(version, global, local, funcs);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->work = new CSnap(*d->primary, options.m_obj->Snap(), lw_scene.m_obj);
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

template <class D>
void AreaDone(void* inst) {
    ServerDone<D>(inst, &D::work, &D::primary);
}

template <class D>
int AreaDown(D& d, st_LWToolEvent* ev) {
    ServerLoadDown(ev, ServerCalls<D>::DownViewport());
    d.picked = true;
    d.codes.test = VH_TEST_KEEP_AND_NEW;
    return 1;
}

template <class D>
void AreaEvent(D& d, int code) {
    if (code == VH_TOOL_DROP || code == VH_TOOL_RESET || code == VH_TOOL_ACTIVATE)
        d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

template <class D>
void AreaEnd(D& d) {
    ServerEndReset(d.work, nullptr, nullptr, d.primary, nullptr, d.codes);
}

// The face under the click in an axis view, where the snapping engine picks no faces: the one
// the view ray passes through nearest to the viewer (the view axis points from the scene to
// the viewer, the event ray only along it). -1 for none, or in a perspective view.
int AreaAxisHit(CSnap& work, LwEvent const& ev) {
    int const axis = ev.PAxis();
    if (axis < 0 || axis > 5) return -1;
    Vec3<double> toward(0, 0, 0);
    toward[axis % 3] = axis < 3 ? 1.0 : -1.0;
    Container<Pol>& pols = work.m_polys.m_pols;
    // A face the ray passes through holds the hit, which shares the click's two coordinates
    // across the axis: a face whose box misses them by more than the test's reach is not
    // projected at all (a large object would otherwise be projected whole for each click).
    Vec3<double> const& at = ev.EventPnt();
    int const u = (axis + 1) % 3, v = (axis + 2) % 3;
    auto missed = [&](BBox<double> const& b) {
        if (!b.valid) return false;
        double const reach = 1e-6 * (1 + std::fabs(at[u]) + std::fabs(at[v]));
        return at[u] < b.min[u] - reach || at[u] > b.max[u] + reach || at[v] < b.min[v] - reach ||
               at[v] > b.max[v] + reach;
    };
    int best = -1;
    double bestT = 0;
    for (int i = 0; i < pols.Length(); ++i) {
        Pol* pol = pols[i];
        if (pol == nullptr || pol->m_points == nullptr || pol->Length() < 3) continue;
        if (missed(pol->m_box)) continue;
        if (pol->m_pol2d.m_obj == nullptr) pol->Alloc2d();
        Vec3<double> hit;
        if (!pol->IntersectPolygonAxis(hit, ev.EventPnt(), ev.EventRay().direction, 1e-10))
            continue;
        double const t = (hit - ev.EventPnt()).Dot(toward);
        if (best < 0 || t > bestT) {
            best = i;
            bestT = t;
        }
    }
    return best;
}

// The polygon of the working object under the click; -1 when none was hit.
int AreaHit(CSnap& work) {
    LwEvent const* ev = ServerEvent();
    if (ev == nullptr) return -1;
    if (!work.PickPolygon(*ev)) return AreaAxisHit(work, *ev);
    SnapPnt const* best = work.SnapResult().Best();
    if (best == nullptr || !best->pick || !best->pick->IsPolPick()) return -1;
    int const p = best->pick->ItemI();
    Container<Pol> const& pols = work.m_polys.m_pols;
    return p >= 0 && p < pols.Length() && pols[p] != nullptr ? p : -1;
}

// Marks what the click hit (see AreaServer.h).
void AreaMark(LwElements& primary, CSnap& work, st_MeshEditOp* op, AreaKind const& kind,
              bool object) {
    int const hit = AreaHit(work);
    if (hit < 0) return;
    Polys const& from = work.m_polys;
    DynamicArray<int> list;
    if (object)
        from.CalculateConnected_slow(list, nullptr, hit);
    else
        list.Add(hit, 1);
    DynamicArray<int> elems;
    from.ExportElemPolys(elems, list);
    if (primary.isDimensionAssignedOnPolygons(elems, op, kind.mark)) {
        ServerErrorMessage(kind.assigned);
        return;
    }
    std::vector<int> corners;
    bool const closed = AreaTriangles(from, list, corners, kind.volume);
    if (!closed) {
        ServerErrorMessage("NOT valid volume object!");
        return;
    }
    // The host point of each corner; a triangle with a corner the host does not hold is left
    // out. A mark over a large part of the points takes them from a table made in the order
    // they are stored: read in the triangles' order, each point's record would be a wait on
    // memory.
    Points<double> const& pts = from.m_pnts;
    auto hostOf = [&](int c) -> HostPointId {
        int const at = pts.m_pnts[c].m_tag;
        return at >= 0 && at < primary.m_pntIds.Length() ? primary.m_pntIds[at] : nullptr;
    };
    std::vector<HostPointId> table;
    if (corners.size() >= std::size_t(pts.Length()) / 4) {
        table.resize(std::size_t(pts.Length()));
        for (int c = 0; c < pts.Length(); ++c) table[std::size_t(c)] = hostOf(c);
    }
    std::vector<HostPointId> ids;
    ids.reserve(corners.size());
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        HostPointId corner[3] = {};
        bool known = true;
        for (int c = 0; c < 3 && known; ++c) {
            int const at = corners[t + std::size_t(c)];
            corner[c] = table.empty() ? hostOf(at) : table[std::size_t(at)];
            known = corner[c] != nullptr;
        }
        if (known) ids.insert(ids.end(), corner, corner + 3);
    }
    if (ids.empty()) return;
    int const colour = ServerPrimLegInt(kind.colorMode, 1) == 1
                           ? int(Rand::Step() % 13u)
                           : ServerPrimLegInt(MeasureLeg::c_sketch, -1);
    MeasureWriteDim(op, ids.data(), int(ids.size()), colour, MeasureUnitSystem(), kind.mark);
}

template <class D>
char const* AreaBuild(D& d, st_MeshEditOp* op, AreaKind const& kind, bool object) {
    if (op == nullptr || op->editState == nullptr) {
        d.picked = false;
        return ServerBuildEnd(d.codes);
    }
    if (d.primary->CheckDirty(op)) {
        d.primary->AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
        d.work->AllocObjectTopo(false);
    } else {
        d.primary->m_op = op;
    }
    if (d.picked) AreaMark(*d.primary, *d.work, op, kind, object);
    d.picked = false;
    return ServerBuildEnd(d.codes);
}

} // namespace

bool AreaTriangles(Polys const& from, DynamicArray<int> const& list, std::vector<int>& out,
                   bool closedTest) {
    out.clear();
    int const np = from.m_pnts.Length();
    int const npol = from.m_pols.Length();
    int const n = list.Length();
    // The list's entries taken in the order the polygons are stored (a counting sort by index):
    // the list of an object comes in the order of a walk over it, and reading the polygons,
    // their corners and their points in that order waits on memory for every one of them.
    // Neither the closed test nor the triangles depend on the order the faces are split in;
    // the triangles are given in the list's order below.
    std::vector<int> bucket(std::size_t(npol) + 1, 0); // polygon i's entries from bucket[i]
    std::vector<int> order;                            // the entries' list positions
    for (int k = 0; k < n; ++k)
        if (list[k] >= 0 && list[k] < npol) ++bucket[std::size_t(list[k]) + 1];
    for (int i = 0; i < npol; ++i) bucket[std::size_t(i) + 1] += bucket[std::size_t(i)];
    order.resize(std::size_t(bucket[std::size_t(npol)]));
    {
        std::vector<int> at(bucket.begin(), bucket.end() - 1);
        for (int k = 0; k < n; ++k)
            if (list[k] >= 0 && list[k] < npol) order[std::size_t(at[std::size_t(list[k])]++)] = k;
    }
    // The faces as they are measured, in that order, each split where it is split: their
    // corners one after another (face f from start[f]). Per list position, where its faces'
    // corners begin and end (none for a polygon not measured) and whether it stays whole.
    std::vector<int> corners;
    std::vector<int> start{0};
    corners.reserve(6 * order.size());
    start.reserve(2 * order.size() + 1);
    struct Span {
        int begin = -1, end = -1;
        bool whole = false;
    };
    std::vector<Span> spans(static_cast<std::size_t>(n));
    DynamicArray<Vec3<int>> pieces;
    for (int i = 0; i < npol; ++i) {
        if (bucket[std::size_t(i)] == bucket[std::size_t(i) + 1]) continue;
        Pol const* p = from.m_pols[i];
        if (p == nullptr) continue;
        DynamicArray<int> const& c = p->m_polPnt;
        int const m = c.Length();
        // A polygon naming a point the set does not hold is not measured.
        bool usable = m >= 2;
        for (int j = 0; j < m && usable; ++j) usable = c[j] >= 0 && c[j] < np;
        if (!usable) continue;
        pieces.Reset();
        bool const split = m > 3 && from.TriplePolygonPieces(i, pieces);
        // The same faces for every entry of the polygon, each entry's own.
        for (int e = bucket[std::size_t(i)]; e < bucket[std::size_t(i) + 1]; ++e) {
            Span& span = spans[std::size_t(order[std::size_t(e)])];
            span.begin = int(corners.size());
            span.whole = !split;
            if (split) {
                for (int t = 0; t < pieces.Length(); ++t) {
                    corners.insert(corners.end(), {pieces[t].x, pieces[t].y, pieces[t].z});
                    start.push_back(int(corners.size()));
                }
            } else {
                corners.insert(corners.end(), c.m_buffer, c.m_buffer + m);
                start.push_back(int(corners.size()));
            }
            span.end = int(corners.size());
        }
    }
    int const count = int(start.size()) - 1;
    // Closed when every edge has a second face, a face's edges as the polygon set counts them:
    // those it walks an odd number of times, and a two-point polygon's one edge.
    bool const closed =
        !closedTest ||
        MeasureClosedFaces(count, np, c_measureSeamLimit, [&](int f, bool, auto&& edge) {
            int const* c = corners.data() + start[std::size_t(f)];
            int const m = start[std::size_t(f) + 1] - start[std::size_t(f)];
            if (m == 2) {
                if (c[0] != c[1]) edge(c[0], c[1]);
            } else if (m > 2) {
                MeasureEachEdge(c, m, edge);
            }
        });
    if (!closed) return false;
    // In the list's order, the triangles left whole first, then the pieces (all triangles), as
    // the polygon set orders a split.
    out.reserve(3 * std::size_t(count));
    for (int pass = 0; pass < 2; ++pass)
        for (Span const& span : spans) {
            if (span.begin < 0 || span.whole != (pass == 0) ||
                (pass == 0 && span.end - span.begin != 3))
                continue;
            out.insert(out.end(), corners.begin() + span.begin, corners.begin() + span.end);
        }
    return true;
}

int Activate_w_AreaTool(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return AreaBegin<st_AreaData>(version, global, local, s_area_tool);
}

int Activate_w_VolumeTool(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return AreaBegin<st_VolumeData>(version, global, local, s_volume_tool);
}

void DoneArea(void* inst) {
    AreaDone<st_AreaData>(inst);
}
void DoneVolume(void* inst) {
    AreaDone<st_VolumeData>(inst);
}

void DrawArea(void* inst, st_LWWireDrawAccess* access) {
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    static_cast<st_AreaData*>(inst)->codes.dirty = 0;
}
void DrawVolume(void* inst, st_LWWireDrawAccess* access) {
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    static_cast<st_VolumeData*>(inst)->codes.dirty = 0;
}

int DownArea(void* inst, st_LWToolEvent* ev) {
    return AreaDown(*static_cast<st_AreaData*>(inst), ev);
}
int DownVolume(void* inst, st_LWToolEvent* ev) {
    return AreaDown(*static_cast<st_VolumeData*>(inst), ev);
}

void EventArea(void* inst, int code) {
    AreaEvent(*static_cast<st_AreaData*>(inst), code);
}
void EventVolume(void* inst, int code) {
    AreaEvent(*static_cast<st_VolumeData*>(inst), code);
}

char const* BuildArea(void* inst, st_MeshEditOp* op) {
    return AreaBuild(*static_cast<st_AreaData*>(inst), op, c_area_kind,
                     ServerPrimLegInt(MeasureLeg::c_area_mode, 1) == 1);
}
char const* BuildVolume(void* inst, st_MeshEditOp* op) {
    return AreaBuild(*static_cast<st_VolumeData*>(inst), op, c_volume_kind, true);
}

void EndArea(void* inst, int /*keep*/) {
    AreaEnd(*static_cast<st_AreaData*>(inst));
}
void EndVolume(void* inst, int /*keep*/) {
    AreaEnd(*static_cast<st_VolumeData*>(inst));
}
