#include "objects/railing/StairRailingObj.h"

#include "cell/Crc64.h"
#include "cell/Tag.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Surf.h"
#include "objbase/ObjCells.h"
#include "options/OptLeg.h"
#include "scene/NumPanel.h"
#include "scene/Wrap.h"

#include <algorithm>

namespace {

// The class key of the stair objects' base, compared through the registry's is-a walk.
constexpr unsigned long long c_stairObjKey = Crc64("StairObj");

// The parent node of node, when it is valid and holds a parametric object; null otherwise.
Wrap* StairRailParent(Wrap& node) {
    SSlave<Wrap> parent;
    if (!node.ParentSL(parent)) return nullptr;
    Wrap* p = parent.GetObj();
    return p != nullptr && p->IsObjKind() ? p : nullptr;
}

// Switches the railing of a parent stair to its children.
void StairRailHandOver(HCell& stair) {
    int const steps = stair.FindTag("Steps");
    if (steps < 0 || !stair.TagC(steps).IsData()) return;
    Cell* set = stair.TagM(steps).GetM();
    if (set == nullptr || !set->IsInherited(HCell::c_skey)) return;
    HCell& opts = static_cast<HCell&>(*set);
    int const rail = opts.FindTag("Rail");
    if (rail < 0 || !opts.TagC(rail).IsEnumI() ||
        opts.TagC(rail).Int() == StairRailingObj::c_railChildren)
        return;
    if (int* v = opts.TagM(rail).IntDirt()) *v = StairRailingObj::c_railChildren;
}

} // namespace

StairRailingObj::StairRailingObj(Elements* elems)
    : ObjOwnElems(elems), RailingObj(ObjOwnElems::Sink(elems)) {
    StairRailingObj::AllocTags();
}

StairRailingObj::~StairRailingObj() = default;

void StairRailingObj::AllocTags() {
    if (TagCount() < 3) RailingObj::AllocTags();
    if (TagCount() != e_TagData) return;
    AddTag("Data", StairRailingOpt::Create());
    AddTag("Pan", NumPanel::Create());
}

void StairRailingObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagPan);
    ObjResetTagSet(*this, e_TagData);
    RailingObj::DefaultTags();
}

NumPanel* StairRailingObj::PanelM() {
    return ObjTagCell<NumPanel>(*this, e_TagPan);
}

bool StairRailingObj::IsLinkMe(SSlave<Wrap> const& node) const {
    Wrap const* w = node.GetObj();
    return w != nullptr && w->IsObjKind();
}

bool StairRailingObj::CalcObjRCSys(CSys<double>& cs) {
    cs = ParentRCSys();
    return true;
}

void StairRailingObj::Refresh() {
    if (!IsDirty()) return;
    RailingObj::Refresh();
    Wrap* node = NodeM();
    if (node == nullptr) return;
    ResetGeom();
    if (Wrap* parent = StairRailParent(*node)) AllocStairRailing(*parent);
}

bool StairRailingObj::AllocStairRailing(Wrap& parent) {
    PopupRailingObjOpt* const railing = RailingM();
    auto const* obj = dynamic_cast<GObj const*>(parent.WrapGObjC());
    BBox<double> box;
    if (railing == nullptr || obj == nullptr || !parent.CalcBoxWorld(box)) return false;
    double const tol = Obj::CalcBuildTol(box);
    Container<Container<BaseSegment<double>>> paths;
    for (int c = 0; c < obj->m_curs.CurCount(); ++c) {
        Cur const* cur = obj->m_curs.m_curs[c];
        if (cur == nullptr) continue;
        auto* path = new Container<BaseSegment<double>>();
        for (int k = 0; k < cur->Seg().Length(); ++k)
            if (BaseSegment<double> const* seg = cur->Seg()[k]) {
                BaseSegment<double>* copy = seg->Clone();
                copy->ClearPnt();
                copy->AllocLength(1e-10);
                path->m_items =
                    MoveItemToCont(path->m_items, path->m_count, path->m_capacity, copy, 8);
            }
        paths.m_items = MoveItemToCont(paths.m_items, paths.m_count, paths.m_capacity, path, 8);
    }
    CSys<double> frame;
    frame.AllocRCSysInLeft(2);
    int const div = OptLeg::ClampDivisions(OptSetInt(*railing, RailingOpt::e_SidesPerSeg, 4));
    // Counted past the budget, none of its parts is built.
    if (!AllocRailing(paths, *railing, frame, tol, div)) {
        ResetGeom();
        return false;
    }
    // Shared edges first, so that neighbouring surfaces freeze to the same points.
    for (int s = 0; s < m_polys.m_surfs.Length(); ++s)
        if (Surf* surf = m_polys.m_surfs[s]) surf->ReAllocEdgSeg();
    m_polys.ResetTopo();
    m_polys.m_polTopo.AllocPntPolI();
    m_polys.m_surfTopo.AllocPntSurfI();
    m_polys.m_surfTopo.AllocEdges();
    // Past the budget nothing is kept, neither the unfrozen surfaces nor the parent's hand-over.
    if (!m_polys.SurfToPolys(div)) {
        ResetGeom();
        return false;
    }
    // A stair parent leaves its railing to its children from now on.
    if (Cell::IsSKeyInherited(obj->CellSKey(), c_stairObjKey))
        StairRailHandOver(const_cast<HCell&>(static_cast<HCell const&>(*obj)));
    return true;
}

void RegisterStairRailingObjCells() {
    RegisterCellClass<StairRailingObj>();
}
