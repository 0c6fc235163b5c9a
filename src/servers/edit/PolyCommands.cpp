#include "servers/edit/PolyCommands.h"

#include "host/LwElements.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "servers/edit/EditCmdKit.h"

#include <climits>

namespace {

// The common steps of the four commands around their own: the version, the options, the layer
// test, the selection read (of one polygon type when typeFilter is not 0) and the edit closed.
template <class F>
int PolyCommand(int version, HostGlobalFunc* global, void* local, int typeFilter, F&& work) {
    if (!EditCmdBegin(version, global)) return VH_ACTIVATE_WRONG_VERSION;
    if (!EditCmdOneLayer()) return VH_ACTIVATE_OK;
    EditCmdEdit edit(local);
    LwElements mesh;
    if (edit.Read(mesh, typeFilter)) {
        GObj obj(mesh);
        work(mesh, obj.m_polys);
    }
    edit.Done();
    return VH_ACTIVATE_OK;
}

// The source element of every face read goes.
void PolyRemoveFaces(LwElements& mesh, Polys const& ps) {
    for (int k = 0; k < ps.m_pols.Length(); ++k)
        if (Pol const* p = ps.m_pols[k]) mesh.Remove(p->m_elemI);
}

// Merged coincident points, spikes and a degenerate start corner of face k.
void PolyClean(Polys& ps, int k) {
    ps.MergePolyPointsUV(k, c_cmd_tol);
    ps.FixPolygonCracksUV(k);
    bool unfixable = false;
    ps.FixDegeneratePolyUV(k, unfixable);
}

// Every face of the set cut into pieces of at most maxCorners corners, largest first.
void PolyConvert(Polys& ps, int maxCorners) {
    ps.m_polTopo.AllocPntPolI();
    DynamicArray<int> pieces;
    for (int k = 0, n = ps.m_pols.Length(); k < n; ++k)
        ps._ConvertPolygonUV(pieces, k, maxCorners, c_cmd_tol, 0);
    ps.ShrinkNull();
}

} // namespace

int Activate_w_SurfaceToEdges(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return PolyCommand(version, global, local, 0, [](LwElements& mesh, Polys& ps) {
        ps.AddFromElem(false, true, true, false, true);
        if (ps.m_pols.Length() == 0 && ps.m_surfs.Length() == 0) return;
        Curs curs;
        GObj::CONVERT_Polys_Curs(curs, ps);
        PolyRemoveFaces(mesh, ps);
        for (int k = 0; k < ps.m_surfs.Length(); ++k)
            if (Surf const* s = ps.m_surfs[k]) mesh.Remove(s->elemI);
        mesh.WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
    });
}

int Activate_w_MakeTriple(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return PolyCommand(version, global, local, 0, [](LwElements& mesh, Polys& ps) {
        ps.AddFromElem(true, true, true, false, true);
        if (ps.m_pols.Length() == 0) return;
        PolyRemoveFaces(mesh, ps);
        // No step here asks which polygons share a point: without the point-to-polygon index
        // nothing has to keep it up to date piece by piece, nor build it again after every face
        // whose cleaning dropped a point (a whole rebuild a face).
        for (int k = 0, n = ps.m_pols.Length(); k < n; ++k) {
            PolyClean(ps, k);
            ps.TriplePolygonUV(k, c_cmd_tol);
        }
        ps.ShrinkNull();
        mesh.WritePolys(ps.m_pols, ps.m_maps, nullptr);
    });
}

int Activate_w_MakeQuad(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return PolyCommand(version, global, local, VH_TYPE_FACE, [](LwElements& mesh, Polys& ps) {
        ps.AddFromElem(true, true, false, false, true);
        if (ps.m_pols.Length() == 0) return;
        PolyRemoveFaces(mesh, ps);
        PolyConvert(ps, 4);
        mesh.WritePolys(ps.m_pols, ps.m_maps, nullptr);
    });
}

int Activate_w_MakeConvex(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return PolyCommand(version, global, local, VH_TYPE_FACE, [](LwElements& mesh, Polys& ps) {
        ps.AddFromElem(true, true, false, false, true);
        if (ps.m_pols.Length() == 0) return;
        PolyRemoveFaces(mesh, ps);
        for (int k = 0; k < ps.m_pols.Length(); ++k) PolyClean(ps, k);
        PolyConvert(ps, INT_MAX);
        mesh.WritePolys(ps.m_pols, ps.m_maps, nullptr);
    });
}
