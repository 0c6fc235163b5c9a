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
    std::vector<HostPointId>().swap(d.mark);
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

// The faces a click measures (see AreaTriangles): the listed polygons split as they are
// measured, read in the order they are stored, each split where it is split. The list of an
// object comes in the order of a walk over it, and reading the polygons, their corners and
// their points in that order waits on memory for every one of them; neither the closed test nor
// the split depends on the order the faces are split in, and the triangles are given in the
// list's order.
class AreaSplitFaces {
public:
    // With elems, also the host elements of the listed polygons, as Polys::ExportElemPolys gives
    // them but in the order the polygons are stored, the first listed polygon's first.
    AreaSplitFaces(Polys const& from, DynamicArray<int> const& list, DynamicArray<int>* elems)
        : m_list(list), m_np(from.m_pnts.Length()) {
        int const npol = from.m_pols.Length();
        int const n = list.Length();
        // The list's entries by the polygon they name (a counting sort by index): entry e of
        // polygon i from bucket[i], and m_entry[k] the entry of list position k.
        std::vector<int> bucket(std::size_t(npol) + 1, 0);
        for (int k = 0; k < n; ++k)
            if (list[k] >= 0 && list[k] < npol) ++bucket[std::size_t(list[k]) + 1];
        for (int i = 0; i < npol; ++i) bucket[std::size_t(i) + 1] += bucket[std::size_t(i)];
        int const entries = bucket[std::size_t(npol)];
        m_entry.assign(std::size_t(n), -1);
        {
            std::vector<int> at(bucket.begin(), bucket.end() - 1);
            for (int k = 0; k < n; ++k)
                if (list[k] >= 0 && list[k] < npol)
                    m_entry[std::size_t(k)] = at[std::size_t(list[k])]++;
        }
        if (elems != nullptr) {
            elems->Reset();
            for (int k = 0; k < n; ++k)
                if (list[k] >= 0 && list[k] < npol && from.m_pols[list[k]] != nullptr) {
                    elems->Add(from.m_pols[list[k]]->m_elemI, n + 1);
                    break;
                }
        }
        // Per entry, where its faces' corners end (they begin where the entry before's end; none
        // for a polygon not measured) and whether its polygon stays whole.
        m_from.assign(std::size_t(entries) + 1, 0);
        m_whole.assign(std::size_t(entries), 0);
        m_corners.reserve(6 * std::size_t(entries));
        m_start.reserve(2 * std::size_t(entries) + 1);
        m_start.push_back(0);
        DynamicArray<Vec3<int>> pieces;
        for (int i = 0; i < npol; ++i) {
            int const b = bucket[std::size_t(i)], end = bucket[std::size_t(i) + 1];
            if (b == end) continue;
            Pol const* p = from.m_pols[i];
            if (p != nullptr && elems != nullptr)
                for (int e = b; e < end; ++e) elems->Add(p->m_elemI, n + 1);
            if (!Split(from, i, p, b, end, pieces))
                for (int e = b; e < end; ++e) m_from[std::size_t(e) + 1] = int(m_corners.size());
        }
    }

    // Every corner of the faces, entries that name a polygon twice counted twice.
    std::size_t CornerCount() const { return m_corners.size(); }

    // Closed when every edge has a second face, a face's edges as the polygon set counts them:
    // those it walks an odd number of times, and a two-point polygon's one edge.
    bool Closed() const {
        int const count = int(m_start.size()) - 1;
        return MeasureClosedFaces(count, m_np, c_measureSeamLimit, [&](int f, bool, auto&& edge) {
            int const* c = m_corners.data() + m_start[std::size_t(f)];
            int const m = m_start[std::size_t(f) + 1] - m_start[std::size_t(f)];
            if (m == 2) {
                if (c[0] != c[1]) edge(c[0], c[1]);
            } else if (m > 2) {
                MeasureEachEdge(c, m, edge);
            }
        });
    }

    // Writes the triangles' corners in the list's order, each as map(corner), to out (room for
    // CornerCount()): the triangles left whole first, then the pieces (all triangles), as the
    // polygon set orders a split. The number written. Each entry's place is found in the list's
    // order, and its corners are then written in the order they are stored, so that the faces
    // and the points they map to are read as they lie in memory.
    template <class T, class Map>
    std::size_t Write(T* out, Map&& map) const {
        std::vector<int> to(m_whole.size(), -1);
        int whole = 0, split = int(3 * m_wholeTriangles);
        for (int k = 0; k < m_list.Length(); ++k) {
            int const e = m_entry[std::size_t(k)];
            if (e < 0) continue;
            int const m = m_from[std::size_t(e) + 1] - m_from[std::size_t(e)];
            if (!m_whole[std::size_t(e)]) {
                to[std::size_t(e)] = split;
                split += m;
            } else if (m == 3) {
                to[std::size_t(e)] = whole;
                whole += 3;
            }
        }
        for (std::size_t e = 0; e < to.size(); ++e) {
            if (to[e] < 0) continue;
            T* at = out + to[e];
            for (int j = m_from[e]; j < m_from[e + 1]; ++j) *at++ = map(m_corners[std::size_t(j)]);
        }
        return std::size_t(split);
    }

private:
    // The faces of polygon i (p) for its entries b to end; false for a polygon not measured.
    bool Split(Polys const& from, int i, Pol const* p, int b, int end,
               DynamicArray<Vec3<int>>& pieces) {
        if (p == nullptr) return false;
        DynamicArray<int> const& c = p->m_polPnt;
        int const m = c.Length();
        // A polygon naming a point the set does not hold is not measured.
        bool usable = m >= 2;
        for (int j = 0; j < m && usable; ++j) usable = c[j] >= 0 && c[j] < m_np;
        if (!usable) return false;
        pieces.Reset();
        bool const split = m > 3 && from.TriplePolygonPieces(i, pieces);
        // The same faces for every entry of the polygon, each entry's own.
        for (int e = b; e < end; ++e) {
            m_whole[std::size_t(e)] = !split;
            if (split) {
                for (int t = 0; t < pieces.Length(); ++t) {
                    m_corners.push_back(pieces[t].x);
                    m_corners.push_back(pieces[t].y);
                    m_corners.push_back(pieces[t].z);
                    m_start.push_back(int(m_corners.size()));
                }
            } else {
                m_wholeTriangles += m == 3;
                m_corners.insert(m_corners.end(), c.m_buffer, c.m_buffer + m);
                m_start.push_back(int(m_corners.size()));
            }
            m_from[std::size_t(e) + 1] = int(m_corners.size());
        }
        return true;
    }

    DynamicArray<int> const& m_list;
    int m_np;                       // the set's points
    std::vector<int> m_entry;       // per list position its entry, -1 for an index that is none
    std::vector<int> m_corners;     // the faces' corners one after another
    std::vector<int> m_start;       // face f from m_start[f]
    std::vector<int> m_from;        // entry e's corners from m_from[e] to m_from[e + 1]
    std::vector<char> m_whole;      // entry e's polygon stays whole
    long long m_wholeTriangles = 0; // entries whose polygon is a triangle left whole
};

// Marks what the click hit (see AreaServer.h).
void AreaMark(LwElements& primary, CSnap& work, st_MeshEditOp* op, AreaKind const& kind,
              bool object, std::vector<HostPointId>& ids) {
    int const hit = AreaHit(work);
    if (hit < 0) return;
    Polys const& from = work.m_polys;
    DynamicArray<int> list;
    if (object)
        from.CalculateConnected_slow(list, nullptr, hit);
    else
        list.Add(hit, 1);
    DynamicArray<int> elems;
    AreaSplitFaces const faces(from, list, &elems);
    if (primary.isDimensionAssignedOnPolygons(elems, op, kind.mark)) {
        ServerErrorMessage(kind.assigned);
        return;
    }
    if (kind.volume && !faces.Closed()) {
        ServerErrorMessage("NOT valid volume object!");
        return;
    }
    // The host point of each corner, looked up as the faces are stored (see Write); a triangle
    // with a corner the host does not hold is left out.
    Points<double> const& pts = from.m_pnts;
    auto hostOf = [&](int c) -> HostPointId {
        int const at = pts.m_pnts[c].m_tag;
        return at >= 0 && at < primary.m_pntIds.Length() ? primary.m_pntIds[at] : nullptr;
    };
    bool missing = false;
    ids.resize(faces.CornerCount());
    std::size_t count = faces.Write(ids.data(), [&](int c) {
        HostPointId const id = hostOf(c);
        missing = missing || id == nullptr;
        return id;
    });
    if (missing) {
        std::size_t kept = 0;
        for (std::size_t t = 0; t + 2 < count; t += 3)
            if (ids[t] != nullptr && ids[t + 1] != nullptr && ids[t + 2] != nullptr)
                for (std::size_t k = t; k < t + 3; ++k) ids[kept++] = ids[k];
        count = kept;
    }
    if (count == 0) return;
    int const colour = ServerPrimLegInt(kind.colorMode, 1) == 1
                           ? int(Rand::Step() % 13u)
                           : ServerPrimLegInt(MeasureLeg::c_sketch, -1);
    MeasureWriteDim(op, ids.data(), int(count), colour, MeasureUnitSystem(), kind.mark);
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
    if (d.picked) AreaMark(*d.primary, *d.work, op, kind, object, d.mark);
    d.picked = false;
    return ServerBuildEnd(d.codes);
}

} // namespace

bool AreaTriangles(Polys const& from, DynamicArray<int> const& list, std::vector<int>& out,
                   bool closedTest) {
    out.clear();
    AreaSplitFaces const faces(from, list, nullptr);
    if (closedTest && !faces.Closed()) return false;
    out.resize(faces.CornerCount());
    out.resize(faces.Write(out.data(), [](int c) { return c; }));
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
