/*
 * Places a single copy of the clone source in the frame of the owned vector tool, with an optional
 * random turn and size. IniObj links the options and starts the tool in the matching mode. Refresh
 * then keeps the options in range, switches the tool between its two modes and holds its handles
 * to the source's pivot, all before the base's refresh runs. AllocClone reads the corrected
 * options and builds the copy about the origin, leaving the tool's frame to be applied later.
 */
#include "objects/clone/PointClone.h"

#include "cell/ValueCells.h"
#include "objects/clone/BRand.h"
#include "objects/clone/CloneOpt.h"
#include "options/Opt.h"
#include "scene/Viewport.h"
#include "tool/ConstrKinds.h"
#include "tool/construct/VectorTool.h"

namespace {

// clang-format off
OptTagDesc const c_pointCloneTags[] = {
    {"RotHnd", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"RandRot", OptTagKind::Dbl, 0.0, 0, nullptr, 0, 0},
    {"RandScale", OptTagKind::Dbl, 0.0, 0, nullptr, 0, 0},
};
// clang-format on
static_assert(sizeof(c_pointCloneTags) / sizeof(c_pointCloneTags[0]) == PointCloneOpt::c_tagCount);
OptTagTable const c_pointCloneTable{c_pointCloneTags, PointCloneOpt::c_tagCount};

Cell* MakePointCloneTool() {
    return VectorTool::Create();
}
Cell* MakePointCloneData() {
    return PointCloneOpt::Create();
}

// A dirty number tag of set refreshed and raised to 0 when negative (or not a number).
void PointCloneClampTag(HCell& set, int tag) {
    BTag& t = set.TagM(tag);
    // A clean tag was already clamped when it last changed.
    if (!t.IsDirty()) return;
    t.Refresh();
    Cell* c = t.GetM();
    // The key test guards the static_cast below; a cell of another type is left as it is.
    if (c == nullptr || !c->IsInherited(DblCell::c_skey)) return;
    double& v = static_cast<DblCell*>(c)->ValM();
    // Written as a negated comparison because NaN fails every comparison: v < 0.0 would let it
    // through, while this form sets both -0.2 and NaN to 0.
    if (!(v >= 0.0)) v = 0.0;
}

} // namespace

PointCloneOpt::PointCloneOpt() {
    PointCloneOpt::AllocTags();
}
PointCloneOpt::~PointCloneOpt() = default;
void PointCloneOpt::AllocTags() {
    OptSetAllocTags(*this, c_pointCloneTable);
}
void PointCloneOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_pointCloneTable);
}
int PointCloneOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_pointCloneTable, name);
}

PointCloneObj::PointCloneObj(Elements& elems, BShapeLibrary* lib) : CloneObj(elems) {
    PointCloneObj::AllocTags();
    m_lib.m_obj = lib;
}

PointCloneObj::~PointCloneObj() = default;

void PointCloneObj::AllocTags() {
    AllocKindTags("VecT", &MakePointCloneTool, &MakePointCloneData);
}

int PointCloneObj::FindTagName(char const* name) {
    return KindFindTagName(name, "VecT");
}

VectorTool* PointCloneObj::VecM() const {
    return dynamic_cast<VectorTool*>(KindToolM());
}
PointCloneOpt* PointCloneObj::DataM() const {
    return dynamic_cast<PointCloneOpt*>(KindDataM());
}
BTool const* PointCloneObj::ToolC() const {
    return VecM();
}
BTool* PointCloneObj::ToolM() {
    return VecM();
}

bool PointCloneObj::CalcObjRCSys(CSys<double>& cs) {
    VectorTool* t = VecM();
    return t != nullptr && t->CalcToolRCSys(cs);
}

void PointCloneObj::IniObj() {
    CloneObj::IniObj();
    // Linked before "RotHnd" is read below, so that the tool's mode starts from the linked
    // options.
    LinkOpt(e_TagData, Opt::e_PointClone);
    if (VectorTool* t = VecM()) {
        if (int* mode = t->TagM(VectorTool::e_Mode).IntDirt())
            *mode = DataInt(PointCloneOpt::e_RotHnd) != 0 ? 1 : 0;
        t->IniDefBut();
    }
}

void PointCloneObj::RefreshPivotBinding() {
    VectorTool* t = VecM();
    if (t == nullptr) return;
    Hnd* pivot = t->m_pivotHnd.m_obj;
    Hnd* origin = t->m_originHnd.m_obj;
    CloneSrcOpt const* src = SrcM();
    if (pivot != nullptr && origin != nullptr && src != nullptr && src->Type() == 0) {
        pivot->SetConstr(new PivConstr(SSlave<Hnd>(*origin)));
        Vec3<double> p;
        // When no pivot can be calculated the origin handle stays where it is, though the pivot
        // handle is still held to it.
        if (CalcSrcPivot(p)) origin->m_pos = p;
    } else if (pivot != nullptr) {
        pivot->SetConstr(nullptr);
    }
}

void PointCloneObj::Refresh() {
    PointCloneOpt* d = DataM();
    if (IsDirty() && d != nullptr) {
        VectorTool* t = VecM();
        BTag& rotHnd = d->TagM(PointCloneOpt::e_RotHnd);
        if (rotHnd.IsDirty()) {
            // Refreshed before it is read, so that the mode follows the current value.
            rotHnd.Refresh();
            if (rotHnd.Int() == 0) {
                if (t != nullptr) t->ChangeMode(0);
            } else {
                if (t != nullptr) t->ChangeMode(1);
                // Rotation by handle excludes the random turn, so the stored angle is cleared. The
                // cast relies on "RandRot" being a Dbl row of the table.
                static_cast<DblCell*>(d->TagM(PointCloneOpt::e_RandRot).GetDirt())->ValM() = 0.0;
            }
        }
        PointCloneClampTag(*d, PointCloneOpt::e_RandRot);
        PointCloneClampTag(*d, PointCloneOpt::e_RandScale);
        RefreshPivotBinding();
    }
    CloneObj::Refresh();
}

void PointCloneObj::AllocClone(GObj const* scene, double tol) {
    CloneObj::AllocClone(scene, tol);
    SrcCloneDat src;
    if (!CalcSrcCloneDat(src)) return;
    // An identity frame, since the copy is made in tool coordinates; the tool's own position must
    // not be added here as well.
    CSys<double> frame(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                       Vec3<double>(0, 0, 0));
    double const rot = DataDbl(PointCloneOpt::e_RandRot);
    // Maps the draw to a turn centred on zero: with rot 0.5 a draw of 0.25 turns by -0.25. A zero
    // angle takes no number from the generator, which shifts the draws that follow.
    if (rot != 0.0) frame._RotateCSys(2.0 * rot * BRand<double>::Unit() - rot);
    Vec3<double> scale(1, 1, 1);
    double const r = DataDbl(PointCloneOpt::e_RandScale);
    if (r != 0.0) {
        // One factor for all three axes keeps the proportions. With r 0.2 it is 0.8 + 0.4 * draw,
        // so a draw of 0.75 gives 1.1.
        double const s = (1.0 - r) + 2.0 * r * BRand<double>::Unit();
        scale = Vec3<double>(s, s, s);
    }
    AddClone(&frame, &scale, src, nullptr, tol, 1);
}

void PointCloneObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CloneObj::Draw(vp, cs);
    VectorTool* t = VecM();
    if (t == nullptr) return;
    t->DrawHelpers(vp, false);
    CSys<double> frame;
    if (t->CalcToolRCSys(frame)) vp.DRAW_CSYS(frame, e_ColHelper, 100);
}
