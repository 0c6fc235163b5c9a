/*
 * Runs the Reduce tool through host callbacks that share one st_ReduceData record. A press or a
 * panel change sets update, TestReduce reports it, and BuildReduce clears it, rereads the layer if
 * it changed and lets ReduceWrite replace the reduced faces and curves. The flag run gates the
 * writing: activation and DownReduce set it, EndReduce clears it. The panel part stores its values
 * in the legacy option block, from which ReduceWrite takes them at each build.
 */
#include "servers/nurbs/ReduceServer.h"

#include "host/LwElements.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"

#include <cmath>

namespace {

// The legacy block's fields of the tool.
struct ReduceLeg {
    static constexpr std::size_t c_angle = 1360; // double, radians
    static constexpr std::size_t c_points = 1372;
    static constexpr std::size_t c_surfaces = 1376;
};

// Flat NURBS grids within this of their plane are read as flat faces.
constexpr double c_reduce_flat_tol = 1e-10;

// Entries are matched by position, so the null ones must stay for each callback to land in its own
// slot.
ServerToolFuncs s_reduce_tool = {{&DoneReduce, &DrawReduce, &HelpReduce, &DirtyReduce, nullptr,
                                  nullptr, nullptr, nullptr, &DownReduce, nullptr, nullptr,
                                  &EventReduce, &PanelReduce},
                                 &TestReduce,
                                 &BuildReduce,
                                 &EndReduce};

constexpr auto& ReduceData = ServerCalls<st_ReduceData>::Data;

// The layer into the working object: every point and polygon, the faces and flat grids as
// flat trimmed faces, the plain polygons and their topology and UV maps dropped.
void ReduceRead(st_ReduceData& d, st_MeshEditOp* op) {
    d.obj->ResetGeom();
    d.elems->AddLwMesh(0, 0, VH_LAYERS_PRIMARY, op);
    d.obj->AllocObjectTopo(false);
    Polys& ps = d.obj->m_polys;
    // The conversion has to come before m_pols is reset below, or no polygons would be left to
    // turn into faces.
    ps.PolysToFSurf(nullptr);
    ps.NSurfToFSurf(c_reduce_flat_tol);
    ps.m_pols.Reset();
    ps.m_polTopo.Reset();
    ps.m_maps.Reset();
}

// ReduceNurbs and ReduceLines fill separate outputs and list the indices of the sources they
// replace, so elements not listed stay untouched in the host. Removals and writes all lie between
// BuildBegin and BuildEnd; a missing option block returns before that pair is opened.
void ReduceWrite(st_ReduceData& d) {
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return;
    double const angle = leg->Double(ReduceLeg::c_angle);
    bool const surfaces = leg->Int32(ReduceLeg::c_surfaces) != 0;
    bool const points = leg->Int32(ReduceLeg::c_points) != 0;
    LwElements& elems = *d.elems;
    Polys& ps = d.obj->m_polys;
    elems.BuildBegin();
    Polys out(elems);
    DynamicArray<int> selected;
    ps.ExportSelSurfI(selected);
    DynamicArray<bool> edgSel;
    // The edge selection is derived from the selected surfaces, so the export above must run
    // first.
    ps.m_surfTopo.ExportEdgSel(edgSel, selected);
    DynamicArray<int> replaced;
    ps.ReduceNurbs(out, replaced, selected, edgSel, surfaces, points, angle, ServerViewThresh());
    // Has to precede WritePolys, which writes the polygons made here; faces that stay surfaces go
    // out through WriteSurfaces.
    out.FSurfToPolys();
    for (int k = 0; k < replaced.Length(); ++k) {
        // The index counts in ps, the faces as read, not in out; elemI then leads to the host
        // element to remove.
        int const i = replaced[k];
        if (i >= 0 && i < ps.m_surfs.Length() && ps.m_surfs[i] != nullptr)
            elems.Remove(ps.m_surfs[i]->elemI);
    }
    elems.WritePolys(out.m_pols, out.m_maps, nullptr);
    elems.WriteSurfaces(out.m_surfs, out.m_pnts);
    Curs& curs = d.obj->m_curs;
    Curs outCurs;
    DynamicArray<int> replacedCurs;
    // Curves take the angle only: neither the face selection nor the two flags reach this call.
    curs.ReduceLines(outCurs, replacedCurs, angle);
    for (int k = 0; k < replacedCurs.Length(); ++k) {
        int const i = replacedCurs[k];
        if (i >= 0 && i < curs.CurCount() && curs.m_curs[i] != nullptr)
            elems.Remove(curs.m_curs[i]->m_srcElem);
    }
    elems.WriteCurs(outCurs.m_curs, outCurs.m_pnts, nullptr);
    elems.BuildEnd();
}

} // namespace

int Activate_w_Reduce(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    ServerToolRecord<st_ReduceData> d(version, global, local, s_reduce_tool);
    if (!d) return d.result;
    // The elements come first because the working object is constructed on them. With run and
    // update both 1, the first build goes ahead without a press.
    d->elems = new LwElements();
    d->obj = new GObj(*d->elems);
    d->run = 1;
    d->update = 1;
    return VH_ACTIVATE_OK;
}

void DoneReduce(void* inst) {
    ServerDone<st_ReduceData>(inst, &st_ReduceData::obj, &st_ReduceData::elems);
}

void DrawReduce(void* inst, st_LWWireDrawAccess* access) {
    LwViewport vp;
    vp.RefreshDraw(access, nullptr);
    // Ends the redraw request raised by a panel change; otherwise DirtyReduce would go on
    // answering c_server_dirty_all.
    ReduceData(inst).dirty = 0;
}

int DirtyReduce(void* inst) {
    return ReduceData(inst).dirty != 0 ? c_server_dirty_all : 0;
}

void EventReduce(void* /*inst*/, int /*code*/) {}

int DownReduce(void* inst, st_LWToolEvent* /*ev*/) {
    st_ReduceData& d = ReduceData(inst);
    // Set again here because EndReduce clears it: a press after an end makes builds write once
    // more.
    d.run = 1;
    d.update = 1;
    return 1;
}

int TestReduce(void* inst) {
    return ReduceData(inst).update;
}

char const* BuildReduce(void* inst, st_MeshEditOp* op) {
    st_ReduceData& d = ReduceData(inst);
    // One build a request: the next is asked for by a press or a panel change.
    d.update = 0;
    if (op == nullptr || op->editState == nullptr) return nullptr;
    // An unchanged layer keeps its earlier reading, but the elements must still be pointed at this
    // build's operation.
    if (d.elems->CheckDirty(op))
        ReduceRead(d, op);
    else
        d.elems->m_op = op;
    // Once EndReduce has cleared run, a build can still refresh the reading but writes nothing.
    if (d.run != 1) return nullptr;
    if (d.obj->m_polys.m_surfs.Length() == 0 && d.obj->m_curs.CurCount() == 0) {
        // Only the first of several empty builds in a row shows the message; a build that gets as
        // far as ReduceWrite arms it again.
        if (d.told == 0) ServerInfoMessage("Nothing to reduce: the layer holds no faces or curves");
        d.told = 1;
        return nullptr;
    }
    ReduceWrite(d);
    ServerJudgeBuild();
    d.told = 0;
    return nullptr;
}

// The end is the same whether or not the host keeps the result, as the second argument is not
// read.
void EndReduce(void* inst, int /*keep*/) {
    st_ReduceData& d = ReduceData(inst);
    d.run = 0;
    ServerEndClear(d.obj, nullptr, nullptr, d.elems, nullptr);
    ServerSaveOptions();
}

// ---- Panel --------------------------------------------------------------------------------------

st_XPanelFuncs* xpanfReduce = nullptr;

namespace {

// clang-format off
constexpr auto c_reduce_rows = ServerRowsOf(
    RowAngle(e_ReduceCtlAngle, "Angle Threshold", AtLeg(ReduceLeg::c_angle)),
    RowFlag(e_ReduceCtlSurfaces, "Reduce Surfaces", AtLeg(ReduceLeg::c_surfaces)),
    RowFlag(e_ReduceCtlPoints, "Reduce Points", AtLeg(ReduceLeg::c_points)));
// clang-format on

struct ReduceForm {
    void* Get(void* inst, unsigned long id) const {
        ServerRow const* r = ServerFindRow(c_reduce_rows, id);
        // The instance is only tested for null; the value itself comes from the place the row
        // names.
        return inst != nullptr && r != nullptr ? ServerRowGet(*r, nullptr) : nullptr;
    }
    // Stored at once and saved; an angle below 0 is stored as 0, one that is not finite not
    // at all.
    int Set(void* inst, unsigned long id, void* value) const {
        auto* d = static_cast<st_ReduceData*>(inst);
        ServerRow const* r = ServerFindRow(c_reduce_rows, id);
        if (d == nullptr || r == nullptr || value == nullptr) return VH_XPSET_IGNORED;
        if (id == e_ReduceCtlAngle) {
            double& v = *static_cast<double*>(value);
            // This test must stay apart from the sign test: NaN < 0 is false, so NaN would pass
            // that one and be stored.
            if (!std::isfinite(v)) return VH_XPSET_IGNORED;
            // The caller's variable is changed too: -0.2 becomes 0 there before the row stores it.
            if (v < 0) v = 0;
        }
        if (!ServerRowSet(*r, nullptr, value)) return VH_XPSET_IGNORED;
        ServerSaveOptions();
        // Reached only after a successful store, so a refused value asks for neither a build nor a
        // redraw.
        d->update = 1;
        d->dirty = 1;
        return VH_XPSET_REFRESH;
    }
};
constexpr ReduceForm c_reduce_form{};

} // namespace

void* PanelReduce(void* inst) {
    static ServerRowTables const tables(c_reduce_rows, {});
    return ServerPanel(xpanfReduce, tables.Desc(&GetReduce, &SetReduce, 0), inst);
}

void* GetReduce(void* inst, unsigned long id) {
    return c_reduce_form.Get(inst, id);
}

int SetReduce(void* inst, unsigned long id, void* value) {
    return c_reduce_form.Set(inst, id, value);
}
