/*
 * Maps selected polygons of the primary layer with a planar projection taken from a rectangle
 * drawn on the work plane, and draws a preview of the result. Activation makes the snap shape and
 * the rectangle tool and connects the tool to the stored options; Build then loads the mesh,
 * derives the projection and writes the UVs of the polygons it takes. Build also fills
 * rectuv_outlines, which Draw shows and End empties. Draw and Build compute the projection by the
 * same calls, so the previewed tile corners agree with the mapping.
 */
#include "servers/legacy/RectangleUVServer.h"

#include "servers/legacy/UVLegacyKit.h"

#include "base/Container.h"
#include "base/VectorArray.h"
#include "base/WrapIndex.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/GeomPick.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "mesh/polys/PlanarUVCS.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"
#include "mesh/polys/WrapPick.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "options/PopupUvSize.h"
#include "options/RectUVOpt.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "tool/construct/CsArea.h"
#include "tool/construct/UVToolKit.h"

#include <cmath>
#include <numbers>

// Shared by all code in the module rather than held per tool instance, so Build and End must empty
// it to keep outlines of an earlier mapping off the screen.
Container<VectorArray<Vec3<double>, double>> rectuv_outlines;

namespace {

ServerToolFuncs s_rectuv_funcs{{&DoneRectangleUV, &DrawRectangleUV, &HelpRectangleUV,
                                &DirtyRectangleUV, &CountRectangleUV, &HandleRectangleUV, nullptr,
                                &AdjustRectangleUV, &DownRectangleUV, nullptr, nullptr,
                                &EventRectangleUV, &PanelRectangleUV},
                               &TestRectangleUV,
                               &BuildRectangleUV,
                               &EndRectangleUV};

constexpr auto& RectUVData = ServerCalls<st_RectangleUVData>::Data;

// The plane tolerance without a picked polygon to size it by.
constexpr double c_rectuv_plane_tol = 1e-10;
// Passed to the normal calculation, which may fail for a polygon; such a polygon is then not taken
// in the projection mode.
constexpr double c_rectuv_normal_tol = 0.001;
// The tile corners drawn: 2 x 15 tiles along each axis around the UV origin.
constexpr int c_rectuv_lattice = 15;
constexpr e_Col c_rectuv_rect_col = e_Col(1);
constexpr e_Col c_rectuv_mapped_col = e_Col(2);

// May be null, so the readers below carry a fallback for a missing option.
Tag* RectUVTag(int i) {
    return ServerOptSetTag(Opt::e_RectUV, i);
}
int RectUVInt(int i, int fallback) {
    int const* v = ServerTagInt(RectUVTag(i));
    return v != nullptr ? *v : fallback;
}
double RectUVDbl(int i, double fallback) {
    double const* v = ServerTagDouble(RectUVTag(i));
    return v != nullptr ? *v : fallback;
}
// A missing option counts as on: polygons facing away are then taken too.
bool RectUVBack() {
    Tag const* t = RectUVTag(RectUVOpt::e_Back);
    auto const* b = t != nullptr ? dynamic_cast<BoolCell const*>(t->Get()) : nullptr;
    return b == nullptr || b->Val();
}

// Stores a heap copy, because the caller's outline is a local that ends with its loop pass.
void RectUVAddOutline(VectorArray<Vec3<double>, double> const& outline) {
    rectuv_outlines.m_items = MoveItemToCont<VectorArray<Vec3<double>, double>>(
        rectuv_outlines.m_items, rectuv_outlines.m_count, rectuv_outlines.m_capacity,
        new VectorArray<Vec3<double>, double>(outline), 8);
}

// The diagonal of the polygon's box.
double RectUVPolSize(Polys const& ps, Pol const& p) {
    // Point indices outside the mesh are skipped, and a polygon without a valid point gives 0. A
    // box of 3 by 4 by 0 gives 5, which with a share of 0.01 makes a plane tolerance of 0.05.
    BBox<double> box;
    for (int k = 0; k < p.m_polPnt.Length(); ++k) {
        int const i = p.m_polPnt[k];
        if (i >= 0 && i < ps.m_pnts.Length()) box.AddPnt(ps.m_pnts.m_pnts[i].m_pos);
    }
    return box.valid ? (box.max - box.min).Length() : 0.0;
}

// The polygon the work plane was picked on, in the working object's polygons; -1 for none.
int RectUVPicked(st_RectangleUVData const& d) {
    Ucs const* ucs = d.tool->WorkUcsC();
    if (ucs == nullptr || !ucs->IsPickPol()) return -1;
    GeomPick<double> const* g = ucs->m_pick.m_obj->GPick();
    // The pick holds only an index, which may no longer fit after the mesh is reloaded, so it is
    // checked against the present polygons before use.
    int const i = g != nullptr ? g->ItemI() : -1;
    Polys const& ps = d.snap->m_polys;
    return i >= 0 && i < ps.m_pols.Length() && ps.m_pols[i] != nullptr ? i : -1;
}

// Whether polygon k of ps is mapped in the mode: the picked one always; in the plane mode one
// with every point on the work plane within tol; in the projection mode one whose normal lies
// within the angle of the plane's (or, with back, of its opposite).
bool RectUVTakes(Polys const& ps, int k, int picked, int mode, CSys<double> const& plane,
                 double tol, VectorArray<Vec3<double>, double>& outline) {
    Pol const* p = ps.m_pols[k];
    // The outline is filled before the polygon is judged, so callers may use it only when the
    // result is true.
    if (p == nullptr || !p->ExportPolPntChain(outline)) return false;
    // Comes before the mode tests, so the picked polygon is mapped even if it fails the plane
    // tolerance or the angle.
    if (k == picked) return true;
    if (mode == e_RectangleUVPlane) return plane.IsPntsOnPlane(outline, tol);
    // Modes 0 and 3 end here for any polygon but the picked one.
    if (mode != e_RectangleUVProj) return false;
    Vec3<double> n;
    if (!CalcSurfNormFnc(ps.m_pnts, p->m_polPnt, n, c_rectuv_normal_tol)) return false;
    double const l = n.Length() * plane.k.Length();
    // A zero length would make the division below meaningless; written as a negated test, it turns
    // away NaN as well.
    if (!(l > 0.0)) return false;
    // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN, hence the limits.
    double const a = std::acos(std::fmax(-1.0, std::fmin(1.0, n.Dot(plane.k) / l)));
    double const angle = RectUVDbl(RectUVOpt::e_Angle, std::numbers::pi / 180);
    // The comparison is strict, so an angle of 0 takes nothing, not even a polygon exactly
    // parallel to the plane. At 1 degree a normal 0.5 degrees off is taken, and one 179.5 degrees
    // off only with the back option.
    return a < angle || (RectUVBack() && a > std::numbers::pi - angle);
}

} // namespace

void RectangleUVBindSize(RectTool& t) {
    // The old size is released first, so a missing size tag leaves the tool unbound instead of
    // tied to the previous size.
    t.ReleaseSize();
    Tag* size = RectUVInt(RectUVOpt::e_Linked, 0) != 0 ? RectUVTag(RectUVOpt::e_Size)
                                                       : ServerOptTag(Opt::e_RectSize);
    if (size != nullptr) t.SetSize(*size);
}

int Activate_w_RectangleUVTool(int version, HostGlobalFunc* global, void* local,
                               void* /*serverData*/) {
    ServerToolRecord<st_RectangleUVData> d(version, global, local, s_rectuv_funcs);
    if (!d) return d.result;
    LegacyMakeSnapShape(d->primary, d->snap);
    RectTool* t = d->tool = new RectTool();
    // The stored settings are connected before ServerToolReady reports the tool, so its first use
    // already follows them. A missing option is skipped and leaves the tool's own default.
    if (Tag* mode = RectUVTag(RectUVOpt::e_RectMode)) t->IniModeSize(*mode, false);
    if (Tag* fix = RectUVTag(RectUVOpt::e_Fix)) t->IniFix(*fix);
    RectangleUVBindSize(*t);
    if (Tag* o = RectUVTag(RectUVOpt::e_OrientHV))
        static_cast<Tag&>(t->TagM(CsTool::e_OrientHV)).ConnectOptRecur(*o);
    // The area constraint is switched on at activation, whatever its state was before.
    if (auto* area = dynamic_cast<CsArea*>(t->TagM(CsTool::e_Area).GetDirt()))
        if (int* on = area->TagM(CsArea::e_Enabled).IntDirt()) *on = 1;
    return ServerToolReady(*t, d->codes);
}

void DoneRectangleUV(void* inst) {
    ServerDone<st_RectangleUVData>(inst, &st_RectangleUVData::tool, &st_RectangleUVData::snap,
                                   &st_RectangleUVData::primary);
}

void DrawRectangleUV(void* inst, st_LWWireDrawAccess* access) {
    st_RectangleUVData& d = RectUVData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    RectTool& t = *d.tool;
    t.Draw(vp, true, false, true);
    t.DrawHelpers(vp, RectUVInt(RectUVOpt::e_ShowDim, 0) != 0);
    t.DrawRect(vp, c_rectuv_rect_col, false);
    double const thresh = ServerViewThresh();
    // Both sides must exceed the view's threshold, or the tile corners would crowd into one spot.
    // This limits the preview only; Build has no such test.
    if (t.IsPhased() && t.SizeX() > thresh && t.SizeY() > thresh &&
        d.snap->m_polys.m_pols.Length() > 0) {
        // The tile corners the mapping would lay, around its origin.
        st_UV_OPTIONS opt;
        UVLegacyOptions(-1, -1, opt);
        PlanarUVCS<double> uv;
        // m_u and m_v are points, not directions, so the origin is subtracted to get the tile
        // edges. With i and j from -15 to 14 this draws 900 corners, i = j = 0 being the origin
        // itself.
        if (t.CalcUvCSys(uv, opt, nullptr))
            for (int i = -c_rectuv_lattice; i < c_rectuv_lattice; ++i)
                for (int j = -c_rectuv_lattice; j < c_rectuv_lattice; ++j)
                    vp.DRAW_PNT(uv.m_origin + (uv.m_u - uv.m_origin) * i +
                                    (uv.m_v - uv.m_origin) * j,
                                e_BrushSize(0), c_rectuv_mapped_col);
    }
    if (t.IsPhased())
        for (int k = 0; k < rectuv_outlines.Length(); ++k)
            if (VectorArray<Vec3<double>, double> const* o = rectuv_outlines[k])
                for (int i = 0; i < o->Length(); ++i)
                    vp.DRAW_LINE((*o)[i], (*o)[(i + 1) % o->Length()], c_rectuv_mapped_col);
    d.codes.dirty = 0;
}

char const* BuildRectangleUV(void* inst, st_MeshEditOp* op) {
    st_RectangleUVData& d = RectUVData(inst);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    // The selected polygons are loaded again, and the snap topology rebuilt from them, only when
    // the check asks for it. Otherwise the loaded mesh is kept and just given the operation of
    // this build, which the writing below goes through.
    if (d.primary->CheckDirty(op)) {
        d.primary->AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
        d.snap->AllocObjectTopo(true);
    } else {
        d.primary->m_op = op;
    }
    // Emptied before the early returns below, so a build that maps nothing shows no outlines of
    // the last one.
    rectuv_outlines.Reset();
    PopupUvSize const* size = UVLegacySize();
    Polys const& src = d.snap->m_polys;
    // Any tile its rows take is mapped, however fine: the view's pick distance says nothing of
    // how small a tile may be.
    if (size == nullptr || !(size->X() > 0.0) || !(size->Y() > 0.0) || !d.tool->IsPhased() ||
        src.m_pols.Length() == 0)
        return ServerBuildEnd(d.codes);
    st_UV_OPTIONS opt;
    UVLegacyOptions(-1, -1, opt);
    PlanarUVCS<double> uv;
    if (!d.tool->CalcUvCSys(uv, opt, nullptr)) return ServerBuildEnd(d.codes);

    int const picked = RectUVPicked(d);
    // The tolerance scales with the picked polygon, so the same percentage works for small and
    // large models; without a pick, polygons have to lie practically exactly on the plane.
    double const tol = picked >= 0 ? RectUVPolSize(src, *src.m_pols[picked]) *
                                         RectUVDbl(RectUVOpt::e_DistPerc, 0.01)
                                   : c_rectuv_plane_tol;
    // A stored value outside the four modes is wrapped into range rather than refused; a missing
    // one means the plane mode.
    int const mode = WrapIndex(RectUVInt(RectUVOpt::e_UvMode, 1), c_rectangle_uv_modes);
    Ucs const* ucs = d.tool->WorkUcsC();
    CSys<double> const plane = ucs != nullptr ? ucs->m_cs : CSys<double>();

    d.primary->BuildBegin();
    // The UVs go into a copy, so the snap shape's polygons stay unmapped and the next build starts
    // from the same state. Polygon indices are the same in both, which lets the picked index from
    // the source be used on the copy.
    Polys copy(src, false, nullptr);
    int const map = UVFreshMap(copy, UVLegacyMapName());
    if (map < 0) return ServerBuildEnd(d.codes);
    DynamicArray<int> list;
    for (int k = 0; k < copy.m_pols.Length(); ++k) {
        // The polygon mode maps the picked polygon only.
        if (mode == e_RectangleUVPolygon && k != picked) continue;
        VectorArray<Vec3<double>, double> outline;
        if (!RectUVTakes(copy, k, picked, mode, plane, tol, outline)) continue;
        // The projection is reused for all polygons, so its polygon index must be set before each
        // mapping.
        uv.m_polI = k;
        copy.m_maps[map]->MapPlanar(uv, copy, opt);
        list.Add(k, 16);
        RectUVAddOutline(outline);
    }
    // Only the listed polygons are written back; an empty list writes nothing. Clearing the flag
    // lets the notice below appear again after a later failure.
    if (list.Length() > 0) {
        UVWriteListed(*d.primary, copy, list, UVLegacyMaterial(*d.primary));
        d.told = 0;
    } else if (mode == e_RectangleUVProj) {
        // No polygon faces the projection within its angle: the selection is left as it was,
        // which would show no cause.
        ServerSayNothingToDo(d.told, RectUVDbl(RectUVOpt::e_Angle, 0.0) > 0.0
                                         ? "No selected polygon faces the projection within the "
                                           "\"Project Angle\": nothing is mapped. Raise it."
                                         : "The \"Project Angle\" is 0 or less, within which no "
                                           "polygon faces the projection: nothing is mapped. "
                                           "Raise it above 0.");
    }
    return ServerBuildEnd(d.codes);
}

void EndRectangleUV(void* inst, int /*keep*/) {
    st_RectangleUVData& d = RectUVData(inst);
    // The outlines of the last mapping are drawn only while the tool runs.
    rectuv_outlines.Reset();
    // A new run of the tool may give the notice again.
    d.told = 0;
    ServerEndReset(nullptr, d.snap, nullptr, d.primary, d.tool, d.codes);
}
