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
    std::vector<HostPointId> ids;
    ids.reserve(corners.size());
    Points<double> const& pts = from.m_pnts;
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        HostPointId corner[3] = {};
        bool known = true;
        for (int c = 0; c < 3 && known; ++c) {
            int const at = pts.m_pnts[corners[t + std::size_t(c)]].m_tag;
            known = at >= 0 && at < primary.m_pntIds.Length() && primary.m_pntIds[at] != nullptr;
            if (known) corner[c] = primary.m_pntIds[at];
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
    // The faces as they are measured, in the order of the list, each split where it is split:
    // their corners one after another (face f from start[f]), and which of them stay whole.
    std::vector<int> corners;
    std::vector<int> start{0};
    std::vector<bool> whole;
    corners.reserve(6 * std::size_t(list.Length()));
    start.reserve(2 * std::size_t(list.Length()) + 1);
    whole.reserve(2 * std::size_t(list.Length()));
    DynamicArray<Vec3<int>> pieces;
    for (int k = 0; k < list.Length(); ++k) {
        int const i = list[k];
        Pol const* p = i >= 0 && i < from.m_pols.Length() ? from.m_pols[i] : nullptr;
        if (p == nullptr) continue;
        DynamicArray<int> const& c = p->m_polPnt;
        int const n = c.Length();
        // A polygon naming a point the set does not hold is not measured.
        bool usable = n >= 2;
        for (int j = 0; j < n && usable; ++j) usable = c[j] >= 0 && c[j] < np;
        if (!usable) continue;
        pieces.Reset();
        if (n > 3 && from.TriplePolygonPieces(i, pieces)) {
            for (int t = 0; t < pieces.Length(); ++t) {
                corners.insert(corners.end(), {pieces[t].x, pieces[t].y, pieces[t].z});
                start.push_back(int(corners.size()));
                whole.push_back(false);
            }
            continue;
        }
        corners.insert(corners.end(), c.m_buffer, c.m_buffer + n);
        start.push_back(int(corners.size()));
        whole.push_back(true);
    }
    int const count = int(whole.size());
    // Closed when every edge has a second face, a face's edges as the polygon set counts them:
    // those it walks an odd number of times, and a two-point polygon's one edge.
    bool const closed =
        !closedTest ||
        MeasureClosedFaces(count, np, c_measureSeamLimit, [&](int f, bool, auto&& edge) {
            int const* c = corners.data() + start[std::size_t(f)];
            int const n = start[std::size_t(f) + 1] - start[std::size_t(f)];
            if (n == 2) {
                if (c[0] != c[1]) edge(c[0], c[1]);
            } else if (n > 2) {
                MeasureEachEdge(c, n, edge);
            }
        });
    if (!closed) return false;
    // The triangles left whole first, then the pieces, as the polygon set orders a split.
    out.reserve(3 * std::size_t(count));
    for (int pass = 0; pass < 2; ++pass)
        for (int f = 0; f < count; ++f) {
            int const b = start[std::size_t(f)];
            if (whole[std::size_t(f)] != (pass == 0) || start[std::size_t(f) + 1] - b != 3)
                continue;
            out.insert(out.end(), corners.begin() + b, corners.begin() + b + 3);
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
