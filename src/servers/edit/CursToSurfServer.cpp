/*
 * Each build turns the work model's curves into faces in a fixed chain: find the flat axis, cut
 * the curves at their crossings, divide them into pieces, group the pieces into regions, and write
 * the regions as polygons or NURBS surfaces. The curves are read from the primary model, which
 * also takes the result. The switches are read from the options at build time, so a panel change
 * takes effect with the next build. Activation and a click set the request that lets a build
 * convert, and End clears it.
 */
#include "servers/edit/CursToSurfServer.h"

#include "cell/Index.h"
#include "host/LwScene.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"
#include "servers/frame/PrimServerKit.h"

#include <climits>

namespace {

ServerToolFuncs s_curs_to_surf_tool = {
    {&DoneCursToSurf, &DrawCursToSurf, &HelpCursToSurf, &DirtyCursToSurf, nullptr, nullptr, nullptr,
     nullptr, &DownCursToSurf, nullptr, nullptr, nullptr, &PanelCursToSurf},
    &TestCursToSurf,
    &BuildCursToSurf,
    &EndCursToSurf};

constexpr auto& CursToSurfData = ServerCalls<st_CursToSurfData>::Data;

// The fallback is the value for a missing option; a stored number other than 0 counts as on.
bool CursToSurfSwitch(std::size_t offset, int fallback) {
    return ServerPrimLegInt(offset, fallback) != 0;
}

// Deletes every source curve: also the ones that bound no region, so that the user is left with
// the faces alone.
void CursToSurfRemoveCurves(LwElements& primary, Curs const& curs) {
    // The stored source elements refer to the primary model as it was last read, so this has to
    // run before that model is read again.
    for (int i = 0; i < curs.CurCount(); ++i)
        if (Cur const* c = curs.m_curs[i]) primary.Remove(c->m_srcElem);
}

// Polygons: the regions' outlines frozen into polygons with their holes, then, with convex
// pieces asked for, every polygon of more than three corners split into convex pieces.
void CursToSurfWritePolys(LwElements& primary, CGroups& groups, Vec3<double> const& facing,
                          bool holes, bool convex, double tol) {
    GObj conv(primary);
    Polys& ps = conv.m_polys;
    GObj::CONVERT_Groups_Polys(ps, groups, ServerPrimFreezeErr(), holes, facing, tol, nullptr);
    ps.m_polTopo.AllocPntPolI();
    ps.SetSketchColor(ServerPrimSketch());
    if (convex) {
        DynamicArray<int> pieces;
        // The count is taken before the loop, so polygons added by the splitting are not split
        // again. A triangle is skipped, as it is convex already; a polygon of 4 corners is passed
        // on.
        int const made = ps.m_pols.Length();
        for (int i = 0; i < made; ++i)
            if (ps.m_pols[i] != nullptr && ps.m_pols[i]->Length() > 3)
                ps._ConvertPolygonUV(pieces, i, INT_MAX, 0.0, 0);
        // Empty slots are dropped before the list is written.
        ps.ShrinkNull();
    }
    primary.WritePolys(ps.m_pols, ps.m_maps, nullptr);
}

// The regions become trimmed surfaces here, so neither the freeze error nor the convex split plays
// a part.
void CursToSurfWriteNurbs(LwElements& primary, CGroups& groups, Vec3<double> const& facing,
                          bool holes, double tol) {
    GObj conv(primary);
    Polys& ps = conv.m_polys;
    GObj::CONVERT_Groups_Nurbs(ps, groups, holes, facing, tol);
    ps.SetSketchColor(ServerPrimSketch());
    primary.WriteSurfaces(ps.m_surfs, ps.m_pnts);
}

} // namespace

int Activate_w_CursToSurfTool(int version, HostGlobalFunc* global, void* local,
                              void* /*serverData*/) {
    return ConvertBegin<st_CursToSurfData>(version, global, local, s_curs_to_surf_tool).result;
}

void DrawCursToSurf(void* inst, st_LWWireDrawAccess* access) {
    st_CursToSurfData& d = CursToSurfData(inst);
    LwViewport vp;
    ConvertDraw(vp, access, d.work);
    // Cleared last, once the current state has been drawn.
    d.codes.dirty = 0;
}

char const* BuildCursToSurf(void* inst, st_MeshEditOp* op) {
    st_CursToSurfData& d = CursToSurfData(inst);
    // Only a fresh read replaces the curves. A build after a mere panel change starts from those
    // of the last read.
    if (ConvertRead(*d.primary, 0, op)) {
        d.work->ResetGeom();
        d.work->AllocObjectTopo(true);
    }
    Curs& curs = d.work->m_curs;
    // The request is tested but not cleared, so repeated builds go on converting until End.
    if (!ConvertHasEdit(op) || d.convert == 0 || curs.CurCount() == 0)
        return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    int const axis = curs.CheckAxis();
    // Removal acts on the elements of the primary model; the cutting below works on the curves
    // already held by the work model.
    if (CursToSurfSwitch(CursToSurfLeg::c_remove, 1)) CursToSurfRemoveCurves(*d.primary, curs);
    double const tol = ServerViewThresh();
    Container<Index> cuts;
    curs.CutCurs(cuts, tol, static_cast<e_PAxis>(axis));
    Curs pieces;
    curs.DivideCutCurs(pieces, false, f_CutCurSplit, tol);
    CGroups groups(pieces, static_cast<e_PAxis>(axis), tol);
    Vec3<double> facing(0, 0, 0);
    // The direction has one component, along the flat axis. With axis 1 it is (0, -1, 0), and (0,
    // 1, 0) when flipped.
    facing[axis] = CursToSurfSwitch(CursToSurfLeg::c_flip, 0) ? 1.0 : -1.0;
    bool const holes = CursToSurfSwitch(CursToSurfLeg::c_holes, 0);
    if (ServerPrimPolygons())
        CursToSurfWritePolys(*d.primary, groups, facing, holes,
                             CursToSurfSwitch(CursToSurfLeg::c_convex, 0), tol);
    else
        CursToSurfWriteNurbs(*d.primary, groups, facing, holes, tol);
    return ServerBuildEnd(d.codes);
}
