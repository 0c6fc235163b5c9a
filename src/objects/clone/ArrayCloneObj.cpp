/*
 * Connects the array tool and its options to the copies. Refresh brings the counts into range,
 * Mouse gives a newly placed tool its first sizes, and AllocClone lays out the grid, writes fitted
 * sizes back to the tool and adds one clone per origin. Tool and options are looked up from their
 * tags on each use, and either may be null.
 */
#include "objects/clone/ArrayClone.h"

#include "base/BuildBudget.h"
#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "objects/clone/CloneOpt.h"
#include "options/Opt.h"
#include "scene/Viewport.h"
#include "tool/construct/ArrayTool.h"

namespace {

Cell* MakeArrayCloneTool() {
    return ArrayTool::Create();
}
Cell* MakeArrayCloneData() {
    return ArrayCloneOpt::Create();
}

// Writes v into a distance tag of the tool (marking it and its links dirty).
void ArrayCloneSetDist(BTool& tool, int tag, double v) {
    if (tool.TagCount() <= tag) return;
    Cell* c = tool.TagM(tag).GetDirt();
    if (c != nullptr && c->IsInherited(DblCell::c_skey)) static_cast<DblCell*>(c)->ValM() = v;
}

} // namespace

ArrayCloneObj::ArrayCloneObj(Elements& elems, BShapeLibrary* lib) : CloneObj(elems) {
    ArrayCloneObj::AllocTags();
    m_lib.m_obj = lib;
}

ArrayCloneObj::~ArrayCloneObj() = default;

void ArrayCloneObj::AllocTags() {
    AllocKindTags("ArrT", &MakeArrayCloneTool, &MakeArrayCloneData);
}

int ArrayCloneObj::FindTagName(char const* name) {
    return KindFindTagName(name, "ArrT");
}

ArrayTool* ArrayCloneObj::ArrM() const {
    // The cast gives null when the tag holds another kind of cell, so code that uses the tool must
    // test for it.
    return dynamic_cast<ArrayTool*>(KindToolM());
}
ArrayCloneOpt* ArrayCloneObj::DataM() const {
    return dynamic_cast<ArrayCloneOpt*>(KindDataM());
}
BTool const* ArrayCloneObj::ToolC() const {
    return ArrM();
}
BTool* ArrayCloneObj::ToolM() {
    return ArrM();
}

bool ArrayCloneObj::IsGap() const {
    ArrayCloneOpt const* d = DataM();
    return d != nullptr && d->IsGap();
}
bool ArrayCloneObj::IsCount() const {
    ArrayCloneOpt const* d = DataM();
    return d != nullptr && d->IsCount();
}
bool ArrayCloneObj::IsBound() const {
    ArrayCloneOpt const* d = DataM();
    return d != nullptr && d->IsBound();
}

bool ArrayCloneObj::CalcObjRCSys(CSys<double>& cs) {
    ArrayTool* t = ArrM();
    return t != nullptr && t->CalcToolRCSys(cs);
}

void ArrayCloneObj::IniObj() {
    // The base goes first, so that the link and the switched-off depth button are applied over
    // whatever it sets.
    CloneObj::IniObj();
    LinkOpt(e_TagData, Opt::e_ArrayClone);
    if (ArrayTool* t = ArrM())
        if (Cell* c = t->TagM(CsTool::e_DepthButt).GetDirt();
            c != nullptr && c->IsInherited(BoolCell::c_skey))
            static_cast<BoolCell*>(c)->ValM() = false;
}

void ArrayCloneObj::Refresh() {
    ArrayCloneOpt* d = DataM();
    if (IsDirty() && d != nullptr) {
        ArrayTool* t = ArrM();
        // Depth type is 1 for several layers and 0 otherwise. Reading CountZ before it is raised
        // makes no difference, since 0 or less gives the same type as 1.
        if (t != nullptr && d->TagC(ArrayCloneOpt::e_CountZ).IsDirty())
            if (int* type = t->TagM(CsTool::e_DepthType).IntDirt())
                *type = d->Int(ArrayCloneOpt::e_CountZ) > 1 ? 1 : 0;
        for (int tag :
             {ArrayCloneOpt::e_CountX, ArrayCloneOpt::e_CountY, ArrayCloneOpt::e_CountZ}) {
            BTag& count = d->TagM(tag);
            if (!count.IsDirty()) continue;
            // The count is refreshed before the test, so the lower bound applies to its current
            // value.
            count.Refresh();
            if (int* n = count.IntM(); n != nullptr && *n < 1) *n = 1;
        }
    }
    // Runs last, so the base works with the raised counts and the new depth type.
    CloneObj::Refresh();
}

int ArrayCloneObj::Mouse() {
    int const answer = CloneObj::Mouse();
    ArrayTool* t = ArrM();
    ArrayCloneOpt const* d = DataM();
    SrcCloneDat src;
    // The source is measured only for answer 6. A size that is already set is kept; a size of 0
    // becomes, for 3 copies of extent 2, 6, at which bound spacing makes the boxes touch.
    if (answer != 6 || t == nullptr || d == nullptr || !CalcSrcCloneDat(src)) return answer;
    if (t->SizeX() == 0.0)
        ArrayCloneSetDist(*t, ArrayTool::e_SizeX, d->Int(ArrayCloneOpt::e_CountX) * src.size.x);
    if (t->SizeY() == 0.0)
        ArrayCloneSetDist(*t, ArrayTool::e_SizeY, d->Int(ArrayCloneOpt::e_CountY) * src.size.y);
    if (t->Depth() == 0.0)
        if (DistCell* depth = t->DepthDirtSynap())
            depth->ValM() = d->Int(ArrayCloneOpt::e_CountZ) * src.size.z;
    t->Refresh();
    return answer;
}

void ArrayCloneObj::AllocClone(GObj const* scene, double tol) {
    CloneObj::AllocClone(scene, tol);
    m_railTicks.clear();
    ArrayTool* t = ArrM();
    ArrayCloneOpt const* d = DataM();
    SrcCloneDat src;
    if (t == nullptr || d == nullptr || !CalcSrcCloneDat(src)) return;
    Vec3<double> size(t->SizeX(), t->SizeY(), t->Depth());
    // The layout may change size, so the requested values are kept for comparison and only changed
    // axes are written, leaving the others unmarked. A fitted size rounds to the same count and
    // size next time, so the writing settles.
    Vec3<double> const asked = size;
    CloneArrayPlan plan;
    bool const made = CloneArrayLayout(*d, size, src.size, plan);
    m_tooMany = plan.tooMany;
    m_unfit = plan.unfit;
    // A gap-driven axis without scaling fits the array to whole copies.
    if (size.x != asked.x) ArrayCloneSetDist(*t, ArrayTool::e_SizeX, size.x);
    if (size.y != asked.y) ArrayCloneSetDist(*t, ArrayTool::e_SizeY, size.y);
    if (size.z != asked.z)
        if (DistCell* depth = t->DepthDirtSynap()) depth->ValM() = size.z;
    // A refused grid leaves here, after its reasons and any changed size have been stored.
    if (!made) return;
    // The budget is tested before the first copy is made. The refusal names the inputs that decide
    // the number in the current mode: the counts, or the gaps and the array's size. Each text is
    // built once, at the first copy count over budget.
    if (CopiesOverBudget(static_cast<long double>(plan.origins.size()))) {
        static std::string const counted =
            BuildBudgetRefusal({"Count X", "Count Y", "Count Z"}, {"the size of the source"});
        static std::string const gapped = BuildBudgetRefusal(
            {"Gap X", "Gap Y", "Gap Z"}, {"the array's size", "the size of the source"});
        bool const gaps =
            d->Int(ArrayCloneOpt::e_Spacing) == 1 && d->Int(ArrayCloneOpt::e_Priority) == 1;
        m_overBudget = gaps ? gapped : counted;
        return;
    }
    // The layout allows at most 1000000 origins, so the count fits an int.
    int const n = static_cast<int>(plan.origins.size());
    CloneRandOpt const* rand = RandM();
    CSys<double> frame(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                       Vec3<double>(0, 0, 0));
    for (Vec3<double> const& o : plan.origins) {
        // The axes stay those of the tool frame; copies differ only in origin and share one scale.
        frame.origin = o;
        AddClone(&frame, &plan.scale, src, rand, tol, n);
    }
}

void ArrayCloneObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    // The base draws first and alone receives cs; the tool and its helpers follow if there is a
    // tool.
    CloneObj::Draw(vp, cs);
    ArrayTool* t = ArrM();
    if (t == nullptr) return;
    t->Draw(vp, true, false, true);
    t->DrawHelpers(vp, false);
}
