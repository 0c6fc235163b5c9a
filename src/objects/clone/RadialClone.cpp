/*
 * Lays clone copies along an arc, helix or spiral derived from the owned angle tool. IniObj links
 * the options and joins the tool's depth to the global ones. Refresh first copies the tool's depth
 * into the object's own options, then ties the tool's segment count to the rail count where the
 * spacing asks for it. AllocClone rebuilds the rail and its flat copy through AllocRadialCurs
 * before placing copies, and Draw shows the rail left by the last build.
 */
#include "objects/clone/RadialClone.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/curs/Cur.h"
#include "objects/clone/CloneOpt.h"
#include "options/Opt.h"
#include "scene/Viewport.h"
#include "tool/construct/AngleTool.h"

namespace {

// clang-format off
OptTagDesc const c_radialCloneTags[] = {
    {"Count", OptTagKind::Int, 3, 0, nullptr, 0, 0},
    {"DepthType", OptTagKind::Enum, 0, 0, &CreateCellOf<ec_2D3D>, ec_2D3D::c_skey, 0},
    {"Depth", OptTagKind::Dist, 0.0, 0, nullptr, 0, 0},
    {"Spiral", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"RadiusEnd", OptTagKind::Dbl, 0.0, 0, nullptr, 0, 0},
    {"ScaleEnd", OptTagKind::Dbl, 1.0, 0, nullptr, 0, 0},
    {"ShowRad", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"ShowAng", OptTagKind::Int, 0, 0, nullptr, 0, 0},
};
// clang-format on
static_assert(sizeof(c_radialCloneTags) / sizeof(c_radialCloneTags[0]) ==
              RadialCloneOpt::c_tagCount);
// The rows follow the order of RadialCloneOpt::e_Tag, by which the tags are addressed. The "Count"
// here is separate from CloneRailOpt::e_Count, which Refresh binds to the tool.
OptTagTable const c_radialCloneTable{c_radialCloneTags, RadialCloneOpt::c_tagCount};

Cell* MakeRadialCloneTool() {
    return AngleTool::Create();
}
Cell* MakeRadialCloneData() {
    return RadialCloneOpt::Create();
}

} // namespace

RadialCloneOpt::RadialCloneOpt() {
    RadialCloneOpt::AllocTags();
}
RadialCloneOpt::~RadialCloneOpt() = default;
void RadialCloneOpt::AllocTags() {
    OptSetAllocTags(*this, c_radialCloneTable);
}
void RadialCloneOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_radialCloneTable);
}
int RadialCloneOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_radialCloneTable, name);
}

RadialCloneObj::RadialCloneObj(Elements& elems, BShapeLibrary* lib) : CloneObj(elems) {
    RadialCloneObj::AllocTags();
    m_lib.m_obj = lib;
}

RadialCloneObj::~RadialCloneObj() = default;

void RadialCloneObj::AllocTags() {
    AllocKindTags("AngT", &MakeRadialCloneTool, &MakeRadialCloneData);
}

int RadialCloneObj::FindTagName(char const* name) {
    return KindFindTagName(name, "AngT");
}

AngleTool* RadialCloneObj::AngM() const {
    return dynamic_cast<AngleTool*>(KindToolM());
}
RadialCloneOpt* RadialCloneObj::DataM() const {
    return dynamic_cast<RadialCloneOpt*>(KindDataM());
}
BTool const* RadialCloneObj::ToolC() const {
    return AngM();
}
BTool* RadialCloneObj::ToolM() {
    return AngM();
}

bool RadialCloneObj::CalcObjRCSys(CSys<double>& cs) {
    AngleTool* t = AngM();
    return t != nullptr && t->CalcToolRCSys(cs);
}

bool RadialCloneObj::IsBoundX() const {
    return IsRailBound();
}
bool RadialCloneObj::IsGap() const {
    return IsRailGap();
}
bool RadialCloneObj::IsCounts() const {
    return IsRailCounts();
}

void RadialCloneObj::IniObj() {
    CloneObj::IniObj();
    LinkOpt(e_TagData, Opt::e_RadialClone);
    LinkOpt(e_TagRail, Opt::e_CloneRail);
    AngleTool* t = AngM();
    if (t == nullptr) return;
    if (int* mode = t->TagM(AngleTool::e_Mode).IntDirt()) *mode = 1;
    Opt* const tree = g_opt.m_obj;
    RadialCloneOpt* global =
        tree != nullptr ? tree->TagAs<RadialCloneOpt>(Opt::e_RadialClone) : nullptr;
    // Without a global options tree the tool keeps its mode but its depth stays unlinked.
    if (global == nullptr) return;
    struct Link {
        int tool;
        int opt;
    } const links[] = {{CsTool::e_DepthType, RadialCloneOpt::e_DepthType},
                       {CsTool::e_Depth, RadialCloneOpt::e_Depth}};
    // Each pair is checked by itself: both sides must be a full Tag and hold cells of the same
    // type before they are connected. A pair that fails is skipped and the other can still be
    // linked.
    for (Link const l : links) {
        BTag& a = t->TagM(l.tool);
        BTag& b = global->TagM(l.opt);
        if (a.IsTag() && b.IsTag() && a.Get() != nullptr && b.Get() != nullptr &&
            a.Get()->CellSKey() == b.Get()->CellSKey())
            static_cast<Tag&>(a).ConnectOptRecur(static_cast<Tag&>(b));
    }
}

void RadialCloneObj::Refresh() {
    // Runs before the dirty test, and outside it, so that a depth changed on the tool is already
    // in the options when the rest is refreshed.
    SyncDataDepth();
    CloneRailOpt* rail = RailM();
    if (IsDirty() && rail != nullptr) {
        ClampRailCount();
        if (AngleTool* t = AngM()) {
            int bound = 0;
            if (rail->Spacing() == 0) {
                // A true result means that the count is bound already, so the binding is made once
                // and not again at every refresh. The number returned in bound is not used.
                if (!t->SegCount(bound))
                    t->SetSegCount(static_cast<Tag&>(rail->TagM(CloneRailOpt::e_Count)));
            } else {
                t->ReleaseSegCount();
            }
        }
    }
    CloneObj::Refresh();
}

void RadialCloneObj::SyncDataDepth() {
    AngleTool* t = AngM();
    RadialCloneOpt* data = DataM();
    if (t == nullptr || data == nullptr) return;
    BTag& type = data->TagM(RadialCloneOpt::e_DepthType);
    // Written only on a difference: an unconditional write would mark the options dirty at each
    // refresh and cause needless rebuilds. The depth below follows the same rule.
    if (int const* v = type.IntM(); v != nullptr && *v != t->DepthType())
        *type.IntDirt() = t->DepthType();
    BTag& depth = data->TagM(RadialCloneOpt::e_Depth);
    if (auto* d = dynamic_cast<DistCell*>(depth.GetM()); d != nullptr && !(d->Val() == t->Depth()))
        static_cast<DistCell*>(depth.GetDirt())->ValM() = t->Depth();
}

void RadialCloneObj::AllocRadialCurs() {
    ResetRailCurs();
    AngleTool* t = AngM();
    if (t == nullptr) return;
    double const r = t->Radius();
    double const a = t->Angle();
    // The depth counts only for depth type 1. A tool that still stores depth 5 under type 0 gives
    // d = 0 and so a flat rail.
    double const d = t->DepthType() == 1 ? t->Depth() : 0.0;
    bool const spiral = DataInt(RadialCloneOpt::e_Spiral) != 0;
    // A plain arc needs both no spiral and no depth. With a depth alone the radius is the same at
    // both ends, a helix. With "Spiral" set, "RadiusEnd" is a factor of the start radius: r = 2
    // and 0.5 end at radius 1, and the default 0.0 runs into the axis. A spiral without depth
    // stays flat.
    if (!spiral && d == 0.0)
        m_railCurs.AddArc(r, a, -1, 2);
    else if (!spiral)
        m_railCurs.AddSpiral(r, r, a, d, -1, 2);
    else
        m_railCurs.AddSpiral(r, r * DataDbl(RadialCloneOpt::e_RadiusEnd), a, d, -1, 2);
    // Adds the second curve that AllocClone and Draw wait for, so it must follow the rail itself.
    AddFlatRail();
}

void RadialCloneObj::AllocClone(GObj const* scene, double tol) {
    CloneObj::AllocClone(scene, tol);
    AllocRadialCurs();
    CSys<double> frame;
    CloneRailOpt const* rail = RailM();
    // All of these must hold before the curves are dereferenced below; the frame is filled by the
    // last test.
    if (m_railCurs.CurCount() != 2 || rail == nullptr || !CalcObjRCSys(frame)) return;
    AllocRailClone(*m_railCurs.m_curs[0], *m_railCurs.m_curs[1], frame, *rail,
                   DataDbl(RadialCloneOpt::e_ScaleEnd), tol);
}

void RadialCloneObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CloneObj::Draw(vp, cs);
    AngleTool* t = AngM();
    if (t == nullptr) return;
    t->Draw(vp, true, false, true);
    t->DrawHelpers(vp, false, false);
    CSys<double> frame;
    // Only the rail needs the full Viewport, so the cast comes last and the tool and its helpers
    // are drawn in other viewports too.
    if (m_railCurs.CurCount() == 2 && t->CalcToolRCSys(frame))
        if (Cur const* rail = m_railCurs.m_curs[0])
            if (auto* view = dynamic_cast<Viewport*>(&vp))
                view->DRAW_CUR(rail->Seg(), rail->m_closed, frame, e_ColTool);
}
