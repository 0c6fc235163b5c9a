#include "servers/edit/ArrayCloneServer.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwViewport.h"
#include "mesh/polys/Elements.h"
#include "options/Opt.h"
#include "servers/edit/XformServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "snap/CSnap.h"
#include "tool/construct/ArrayTool.h"

namespace {

ServerToolFuncs s_array_clone_tool{{&DoneArrayClone, &DrawArrayClone, &HelpArrayClone,
                                    &DirtyArrayClone, &CountArrayClone, &HandleArrayClone, nullptr,
                                    &AdjustArrayClone, &DownArrayClone, nullptr, &UpArrayClone,
                                    &EventArrayClone, &PanelArrayClone},
                                   &TestArrayClone,
                                   &BuildArrayClone,
                                   &EndArrayClone};

constexpr auto& ArrayCloneData = ServerCalls<st_ArrayCloneData>::Data;

// The integer of the options tree's tag; 0 before start-up.
int ArrayCloneOptInt(int tag) {
    int const* v = ServerTagInt(ServerOptTag(tag));
    return v != nullptr ? *v : 0;
}

// The three counts of the options.
Vec3<int> ArrayCloneCounts() {
    return {ArrayCloneOptInt(Opt::e_ArrayCloneCountX), ArrayCloneOptInt(Opt::e_ArrayCloneCountY),
            ArrayCloneOptInt(Opt::e_ArrayCloneCountZ)};
}

// A size still at 0 takes 1.5 times the selection's extent along its axis of the array's frame,
// so that the first copies stand clear of the source.
void ArrayCloneDefaultSizes(st_ArrayCloneData& d) {
    ArrayTool& t = *d.tool;
    CSys<double> cs;
    if (!t.CalcToolRCSys(cs)) return;
    BBox<double> const box = d.primary->CalcPntsBoxCS(cs);
    if (!box.valid) return;
    Vec3<double> const extent = (box.max - box.min) * 1.5;
    if (t.SizeX() == 0.0)
        static_cast<DistCell*>(t.TagM(ArrayTool::e_SizeX).GetDirt())->ValM() = extent.x;
    if (t.SizeY() == 0.0)
        static_cast<DistCell*>(t.TagM(ArrayTool::e_SizeY).GetDirt())->ValM() = extent.y;
    if (t.Depth() == 0.0) t.DepthDirtSynap()->ValM() = extent.z;
}

} // namespace

int Activate_ArrayClone(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    auto d = XformBegin<st_ArrayCloneData>(version, global, local, s_array_clone_tool);
    if (!d) return d.result;
    ArrayTool* t = d->tool = new ArrayTool();
    static_cast<BoolCell*>(t->TagM(CsTool::e_DepthButt).GetDirt())->ValM() = false;
    Tag* x = ServerOptTag(Opt::e_ArrayCloneCountX);
    Tag* y = ServerOptTag(Opt::e_ArrayCloneCountY);
    Tag* z = ServerOptTag(Opt::e_ArrayCloneCountZ);
    if (x != nullptr && y != nullptr && z != nullptr) t->IniHandlesButtons(*x, *y, *z);
    // The tool reads its counts from the options through its buttons: no option tags to focus.
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void DoneArrayClone(void* inst) {
    ServerPrimDone<st_ArrayCloneData>(inst);
}

int DownArrayClone(void* inst, st_LWToolEvent* ev) {
    st_ArrayCloneData& d = ArrayCloneData(inst);
    if (ServerLoadDown(ev, ServerCalls<st_ArrayCloneData>::DownViewport()) &&
        d.tool->MouseDown(*ServerEvent(), *ServerScene()) == MouseFirstClick)
        ArrayCloneDefaultSizes(d);
    bool const alternate = ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0;
    d.codes.Set(alternate ? VH_TEST_KEEP_AND_NEW : VH_TEST_REBUILD, c_server_dirty_all);
    return 1;
}

void UpArrayClone(void* inst, st_LWToolEvent* ev) {
    static LwViewport up_viewport;
    if (ServerLoadDown(ev, up_viewport)) ServerEvent()->m_phase = BEvent::e_PhaseUp;
    ArrayCloneData(inst).codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

void DrawArrayClone(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_ArrayCloneData>(inst, access, [](st_ArrayCloneData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, ArrayCloneOptInt(Opt::e_ArrayCloneShowDist) != 0);
    });
}

namespace {

// Whether the copies of the array would reach beyond the module's range (refused then, naming
// the count that carries them farthest): the copies at the ends of the counts lie farthest out,
// each step taken as Elements::ArrayClone takes it.
bool ArrayCloneBeyondRange(Elements const& source, CSys<double> const& cs,
                           Vec3<double> const& spacing, Vec3<int> const& counts) {
    bool const full = XformSpacing().Int() == 1;
    Vec3<double> span;
    for (int a = 0; a < 3; ++a)
        span[a] = counts[a] > 0 ? spacing[a] * (full ? 1.0 : static_cast<double>(counts[a])) : 0.0;
    Vec3<double> const axes[3] = {cs.i * span.x, cs.j * span.y, cs.k * span.z};
    double const reach = XformReach(source, 7, [&axes](long long k, Vec3<double>& p) {
        for (int a = 0; a < 3; ++a)
            if ((k >> a) & 1) p += axes[a];
    });
    // The count whose row of copies runs farthest.
    int far = 0;
    for (int a = 1; a < 3; ++a)
        if (axes[a].Length() > axes[far].Length()) far = a;
    static char const* const names[3] = {"\"Clone Count X\"", "\"Clone Count Y\"",
                                         "\"Clone Count Z\""};
    static char const* const lower[3] = {"\"Clone Count X\" or \"Offset X\"",
                                         "\"Clone Count Y\" or \"Offset Y\"",
                                         "\"Clone Count Z\" or \"Offset Z\""};
    return XformBeyondRange(reach, "copied", names[far], counts[far], lower[far]);
}

} // namespace

char const* BuildArrayClone(void* inst, st_MeshEditOp* op) {
    st_ArrayCloneData& d = ArrayCloneData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op)) {
        d.snapMesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
        d.snap->AllocObjectTopo(false);
        // The source stays the selection read first: the copies written since are not read.
        if (d.primary->InPntCount() == 0 && d.primary->ElemCount() == 0)
            d.primary->AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
        else
            d.primary->m_op = op;
    }
    if (!XformHasEdit(op)) return ServerBuildEnd(d.codes);
    ArrayTool& t = *d.tool;
    Vec3<int> const counts = ArrayCloneCounts();
    if (int* type = t.TagM(CsTool::e_DepthType).IntDirt()) *type = counts.z != 0 ? 1 : 0;
    t.Refresh();
    CSys<double> cs;
    if (!t.IsPhased() || !t.CalcToolRCSys(cs)) return ServerBuildEnd(d.codes);
    if (XformTooManyCopies(Elements::ArrayCopyCount(counts), d.warned, c_xform_array_counts) ||
        XformCopiesOverBudget(Elements::ArrayCopyCount(counts), *d.primary,
                              {"Clone Count X", "Clone Count Y", "Clone Count Z"}, d.warned))
        return ServerBuildEnd(d.codes);
    Vec3<double> const spacing(t.SizeX(), t.SizeY(), t.Depth());
    if (ArrayCloneBeyondRange(*d.primary, cs, spacing, counts)) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    d.primary->ArrayClone(cs, spacing, counts, XformSpacing());
    return ServerBuildEnd(d.codes);
}

void EndArrayClone(void* inst, int /*keep*/) {
    st_ArrayCloneData& d = ArrayCloneData(inst);
    // The working object holds nothing of the copies: it is left as it is.
    d.warned = 0;
    ServerEndCurveOrder(nullptr, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
