#include "servers/legacy/EngraverServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/OldLibFile.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "servers/frame/LibServerKit.h"

#include <cmath>

namespace {

ServerToolFuncs s_engraver_funcs{{&DoneEngraver, &DrawEngraver, &HelpEngraver, &DirtyEngraver,
                                  &CountEngraver, nullptr, nullptr, &AdjustEngraver, &DownEngraver,
                                  nullptr, nullptr, &EventEngraver, &PanelEngraver},
                                 &TestEngraver,
                                 &BuildEngraver,
                                 &EndEngraver};

constexpr auto& EngraverData = ServerCalls<st_EngraverData>::Data;

// The tool's one library record: the 1D profiles.
constexpr std::size_t c_engraver_lib_records[] = {LegacyLeg::c_engraver_lib};
// The count answered while an engraving is active (the tool has no handle slot).
constexpr int c_engraver_active_count = 3;
// The offset labels stand this many pixels beyond the offset grid.
constexpr double c_engraver_label_px = 20.0;
constexpr int c_engraver_dash_px = 4;

int EngraverLegInt(std::size_t offset, int fallback) {
    return options.m_obj != nullptr ? options.m_obj->Int32(offset) : fallback;
}

// A grid point of the plate moved along its direction by offset; indexes wrap in a closed
// direction.
Vec3<double> EngraverGridPnt(st_PLATE const& p, int col, int row, double offset) {
    int const c = p.pntCols > 0 ? col % p.pntCols : 0;
    int const r = p.pntRows > 0 ? row % p.pntRows : 0;
    return p.pos[c][r] + p.normals[c][r] * offset;
}

void EngraverDrawGrid(LwViewport& vp, st_PLATE const& p, double offset, bool dashed) {
    auto const line = [&](Vec3<double> const& a, Vec3<double> const& b) {
        if (dashed)
            vp.DRAW_LINE_DASH(a, b, c_engraver_dash_px, c_engraver_dash_px, e_ColTool);
        else
            vp.DRAW_LINE(a, b, e_ColTool);
    };
    // Rows: every point row from column to column, the closing segment where the rows close.
    int const colSegs = p.closedAcross != 0 ? p.pntCols : p.pntCols - 1;
    int const rowSegs = p.closedUp != 0 ? p.pntRows : p.pntRows - 1;
    for (int r = 0; r < p.pntRows; ++r)
        for (int c = 0; c < colSegs; ++c)
            line(EngraverGridPnt(p, c, r, offset), EngraverGridPnt(p, c + 1, r, offset));
    for (int c = 0; c < p.pntCols; ++c)
        for (int r = 0; r < rowSegs; ++r)
            line(EngraverGridPnt(p, c, r, offset), EngraverGridPnt(p, c, r + 1, offset));
}

// The profile of a plate: the current shape's first curve, mirrored and reversed by flip,
// frozen within "max freeze error" and repeated `repeat` times, as its polyline points (x along
// the sweep from 0 to 1, y the height as a share of the offset). False without a shape that
// has a curve, or a curve of fewer than two points.
bool EngraverProfile(CShapeLibrary* lib, int flip, int repeat, DynamicArray<Vec3<double>>& out) {
    Shape* shape = ServerLibShape(lib);
    Curs const* src = shape != nullptr ? shape->CursM() : nullptr;
    if (src == nullptr || src->CurCount() == 0) return false;
    Curs c;
    c.AddCurs(c.m_pnts, *src);
    Cur* first = c.m_curs[0];
    if (first == nullptr) return false;
    if (flip != 0) {
        first->Reverse();
        for (int i = 0; i < c.m_pnts.Length(); ++i) {
            Vec3<double>& p = c.m_pnts.m_pnts[i].m_pos;
            p.x = 1.0 - p.x;
        }
        for (int k = 0; k < c.CurCount(); ++k)
            if (Cur* cur = c.m_curs[k])
                BaseSegment<double>::RefreshNoPntCur(c.m_pnts, cur->SegM(), cur->m_closed);
        first->RefreshBox();
    }
    OptLeg const* leg = options.m_obj;
    c.FreezeCurs(leg != nullptr ? leg->Double(LegacyLeg::c_engraver_freeze_err) : 0.05);
    first = c.m_curs[0];
    if (first == nullptr) return false;
    if (repeat >= 2) first->MultiplyLeg(repeat);
    BaseSegment<double>::CalcSpanDivPoints(out, first->Seg(), 1, first->m_closed, true);
    return out.Length() >= 2;
}

// The reason a build has no plates, said once until a read finds quads.
void EngraverTell(st_EngraverData& d, char const* text) {
    ServerErrorOnce(d.told, text);
}

// Sweeps the profile across every plate with an offset and replaces the plates' faces. Whether
// anything was engraved.
bool EngraverWrite(st_EngraverData& d) {
    EngraverHandles& h = d.handles;
    Polys& faces = d.work->m_polys;
    int const closedEnds = EngraverLegInt(LegacyLeg::c_engraver_closed_ends, 1);
    bool const align = EngraverLegInt(LegacyLeg::c_engraver_base, 1) == 0;
    auto const engraved = [&h](int k) {
        // Only an offset of some depth is engraved: 0 is none, and a value that is not a number
        // would make points of no place.
        return h.offsets[std::size_t(k)] != 0.0 && std::isfinite(h.offsets[std::size_t(k)]);
    };
    bool any = false;
    for (int k = 0; k < h.plateCount; ++k) {
        if (!engraved(k)) continue;
        DynamicArray<Vec3<double>> profile;
        if (!EngraverProfile(d.lib, h.flip[std::size_t(k)], d.repeat, profile)) return false;
        Polys out(*d.primary);
        extrudePat1DwithPLATE(out, faces, h.plates[k], profile.m_buffer, profile.Length(),
                              h.offsets[std::size_t(k)], h.orient[std::size_t(k)], closedEnds);
        // The sweep copies the faces' points first: they keep their host points, so that the
        // engraving stays joined to the faces around the plate.
        for (int i = 0; i < faces.m_pnts.Length() && i < out.m_pnts.Length(); ++i)
            out.m_pnts.m_pnts[i] = faces.m_pnts.m_pnts[i];
        d.primary->WritePolys(out.m_pols, out.m_maps, nullptr);
        any = true;
    }
    if (!any) return false;
    DynamicArray<int> replaced;
    for (int k = 0; k < h.plateCount; ++k) {
        if (!engraved(k)) continue;
        st_PLATE const& p = h.plates[k];
        for (int c = 0; c < p.polCols; ++c)
            for (int r = 0; r < p.polRows; ++r) {
                int const i = p.polGrid[c][r];
                if (i < 0 || i >= faces.m_pols.Length() || faces.m_pols[i] == nullptr) continue;
                d.primary->Remove(faces.m_pols[i]->m_elemI);
                if (align) replaced.Add(i, p.polCols * p.polRows);
            }
    }
    if (replaced.Length() > 0) {
        Polys back(*d.primary);
        back.AddPolysNurbsUV(faces, false, false, false);
        back.AddPolysEqualPntsUV(faces, replaced);
        back.FlipPolysUV();
        d.primary->WritePolys(back.m_pols, back.m_maps, nullptr);
    }
    return true;
}

// The horizontal distance of a drag since its press, in world units along the view's x.
double EngraverDragDistance(st_LWToolEvent const& ev) {
    Vec3<double> const dx(ev.screenX[0], ev.screenX[1], ev.screenX[2]);
    Vec3<double> const delta(ev.rawDelta[0], ev.rawDelta[1], ev.rawDelta[2]);
    double const l = dx.Length();
    return l > 0.0 && std::isfinite(l) ? delta.Dot(dx) / l : 0.0;
}

// The tool back at rest: inactive, one repeat, no plates.
void EngraverRest(st_EngraverData& d) {
    d.active = 0;
    d.repeat = 1;
    freeEngraverHandles(d.handles);
}

} // namespace

EngraverHandles::~EngraverHandles() {
    freeEngraverHandles(*this);
}

void freeEngraverHandles(EngraverHandles& h) {
    freePLATES(h.plates, h.plateCount);
    h.plates = nullptr;
    h.plateCount = 0;
    h.corners.clear();
    h.regions.clear();
    h.regionPlate.clear();
    h.offsets.clear();
    h.pressOffsets.clear();
    h.orient.clear();
    h.flip.clear();
    h.selected = -1;
    h.made = false;
}

void allocEngraverHandles(st_EngraverData& d) {
    EngraverHandles& h = d.handles;
    freeEngraverHandles(h);
    h.plates = allocPLATES(h.plateCount, d.work->m_polys);
    std::size_t const n = std::size_t(h.plateCount);
    h.offsets.assign(n, 0.0);
    h.pressOffsets.assign(n, 0.0);
    h.flip.assign(n, 0);
    h.orient.resize(n);
    std::size_t cells = 0;
    for (int k = 0; k < h.plateCount; ++k) {
        st_PLATE const& p = h.plates[k];
        // The profile spans the plate's shorter side.
        h.orient[std::size_t(k)] = p.polRows < p.polCols ? 1 : 0;
        cells += std::size_t(p.polCols) * std::size_t(p.polRows);
    }
    h.corners.assign(cells * 4, Vec3<double>(0, 0, 0));
    h.regions.resize(cells);
    h.regionPlate.resize(cells);
    std::size_t r = 0;
    for (int k = 0; k < h.plateCount; ++k) {
        st_PLATE const& p = h.plates[k];
        for (int c = 0; c < p.polCols * p.polRows; ++c, ++r) {
            h.regions[r] = st_HREGION{&h.corners[r * 4], 4};
            h.regionPlate[r] = k;
        }
    }
    h.selected = -1;
    h.made = true;
    refreshProfileHREGION(h);
}

void refreshProfileHREGION(EngraverHandles& h) {
    std::size_t r = 0;
    for (int k = 0; k < h.plateCount; ++k) {
        st_PLATE const& p = h.plates[k];
        double const off = h.offsets[std::size_t(k)];
        for (int c = 0; c < p.polCols; ++c)
            for (int l = 0; l < p.polRows; ++l, ++r) {
                Vec3<double>* q = &h.corners[r * 4];
                q[0] = EngraverGridPnt(p, c, l, off);
                q[1] = EngraverGridPnt(p, c + 1, l, off);
                q[2] = EngraverGridPnt(p, c + 1, l + 1, off);
                q[3] = EngraverGridPnt(p, c, l + 1, off);
            }
    }
}

void refreshOffsetWithFixedShape(st_EngraverData& d) {
    EngraverHandles& h = d.handles;
    Shape* shape = ServerLibShape(d.lib);
    if (!h.made || shape == nullptr) return;
    double const w = shape->m_dim.x, ht = shape->m_dim.y;
    // A shape of no width has no proportion to keep.
    if (!(w > 0.0) || !std::isfinite(ht / w)) return;
    for (int k = 0; k < h.plateCount; ++k)
        if (h.selected < 0 || h.selected == k)
            h.offsets[std::size_t(k)] = countFixedShapeHeightOnPlate(
                h.plates[k], h.orient[std::size_t(k)], ht / w, std::max(1, d.repeat));
}

void DRAW_PROFILE_SOLID(LwViewport& vp, st_PLATE const& plate, double offset) {
    EngraverDrawGrid(vp, plate, offset, false);
}

void DRAW_PROFILE_DASH(LwViewport& vp, st_PLATE const& plate, double offset) {
    EngraverDrawGrid(vp, plate, offset, true);
}

int Activate_w_EngraverTool(int version, HostGlobalFunc* global, void* local,
                            void* /*serverData*/) {
    ServerToolRecord<st_EngraverData> d(version, global, local, s_engraver_funcs);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->work = new GObj(*d->primary);
    d->lib = ServerMakeLibrary(*d->primary, c_engraver_lib_records, 1, 0);
    d->active = 0;
    d->repeat = 1;
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void DoneEngraver(void* inst) {
    ServerDone<st_EngraverData>(inst, &st_EngraverData::lib, &st_EngraverData::work,
                                &st_EngraverData::primary);
}

int CountEngraver(void* inst, st_LWToolEvent* /*ev*/) {
    return EngraverData(inst).active != 0 ? c_engraver_active_count : 0;
}

void DrawEngraver(void* inst, st_LWWireDrawAccess* access) {
    st_EngraverData& d = EngraverData(inst);
    EngraverHandles const& h = d.handles;
    if (d.active != 0 && h.made) {
        LwViewport vp;
        ServerDrawBegin(vp, access, nullptr);
        if (EngraverLegInt(LegacyLeg::c_engraver_show_helpers, 1) != 0)
            for (int k = 0; k < h.plateCount; ++k) {
                double const off = h.offsets[std::size_t(k)];
                if (h.selected < 0 || h.selected == k)
                    DRAW_PROFILE_SOLID(vp, h.plates[k], off);
                else
                    DRAW_PROFILE_DASH(vp, h.plates[k], off);
            }
        if (EngraverLegInt(LegacyLeg::c_engraver_show_dim, 1) != 0)
            for (int k = 0; k < h.plateCount; ++k) {
                st_PLATE const& p = h.plates[k];
                double const off = h.offsets[std::size_t(k)];
                if (p.pntCols < 1 || p.pntRows < 1 || !std::isfinite(off)) continue;
                vp.DRAW_DISTANCE(EngraverGridPnt(p, 0, 0, off + c_engraver_label_px * vp.PixSize()),
                                 off);
            }
    }
    // Drawing asks for no build: the engraving is rebuilt when a value changes, not per frame.
    d.codes.dirty = 0;
}

int DownEngraver(void* inst, st_LWToolEvent* ev) {
    st_EngraverData& d = EngraverData(inst);
    EngraverHandles& h = d.handles;
    ServerLoadDown(ev, ServerCalls<st_EngraverData>::DownViewport());
    d.active = 1;
    d.codes.dirty = c_server_dirty_all;
    if (LegacyAlternate(ev)) {
        // The host keeps what was built last.
        EngraverRest(d);
        d.codes.test = VH_TEST_ACCEPT;
        return 1;
    }
    h.pressOffsets = h.offsets;
    if (ev != nullptr && h.made && EngraverLegInt(LegacyLeg::c_engraver_show_helpers, 1) != 0) {
        refreshProfileHREGION(h);
        int const r = isSnapHREGION(h.regions.data(), int(h.regions.size()), *ev);
        if (r >= 0 && std::size_t(r) < h.regionPlate.size()) {
            h.selected = h.regionPlate[std::size_t(r)];
            return 1;
        }
    }
    h.selected = -1;
    d.codes.test = VH_TEST_REBUILD;
    return 1;
}

void MoveEngraver(void* inst, st_LWToolEvent* ev) {
    st_EngraverData& d = EngraverData(inst);
    EngraverHandles& h = d.handles;
    if (d.active == 0 || ev == nullptr || !h.made) return;
    double const dist = EngraverDragDistance(*ev);
    for (int k = 0; k < h.plateCount; ++k)
        if (h.selected < 0 || h.selected == k)
            h.offsets[std::size_t(k)] = h.pressOffsets[std::size_t(k)] + dist;
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

int AdjustEngraver(void* inst, st_LWToolEvent* ev, int index) {
    MoveEngraver(inst, ev);
    return index;
}

void EventEngraver(void* inst, int code) {
    st_EngraverData& d = EngraverData(inst);
    if (code == VH_TOOL_ACTIVATE) {
        d.active = 1;
    } else if (code == VH_TOOL_DROP || code == VH_TOOL_RESET) {
        EngraverRest(d);
    } else {
        return;
    }
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

char const* BuildEngraver(void* inst, st_MeshEditOp* op) {
    st_EngraverData& d = EngraverData(inst);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    if (d.primary->CheckDirty(op)) {
        d.primary->AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, op);
        d.work->AllocObjectTopo(true);
        // The plates name the faces of the read before.
        freeEngraverHandles(d.handles);
    } else {
        d.primary->m_op = op;
    }
    Polys const& faces = d.work->m_polys;
    if (faces.m_pols.Length() == 0) {
        EngraverTell(d, "No polygons in primary layer!");
        return ServerBuildEnd(d.codes);
    }
    if (isFourPointPolygonONLY(faces) == 0) {
        EngraverTell(d, "Only polygons with four points!");
        return ServerBuildEnd(d.codes);
    }
    d.told = 0;
    if (!d.handles.made) allocEngraverHandles(d);
    if (d.active == 0 || d.handles.plateCount == 0 || ServerLibShape(d.lib) == nullptr)
        return ServerBuildEnd(d.codes);
    d.primary->BuildBegin();
    EngraverWrite(d);
    return ServerBuildEnd(d.codes);
}

// Not the frame's End (ServerEndReset), which asks for a build: ending leaves the tool idle
// without handles, and a build would make them again from the layer.
void EndEngraver(void* inst, int /*keep*/) {
    st_EngraverData& d = EngraverData(inst);
    EngraverRest(d);
    ServerEndClear(d.work, nullptr, nullptr, d.primary, nullptr);
    ServerSaveOptions();
    d.codes.test = VH_TEST_NONE;
}
