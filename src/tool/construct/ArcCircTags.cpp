/*
 * Reads and writes the distances and doubles that the arc and circle tools keep in tags, draws
 * their preview chain and fills their panel rows. Reads and writes of these numbers share one cell
 * check, so a tag holding another kind of value reads as 0 and ignores a write. The three writers
 * store the number alike and differ in who hears of it. The panel part passes around functions
 * that build a path instead of finished paths; a condition keeps such a function and resolves it
 * against the panel at each evaluation.
 */
#include "tool/construct/ArcCircTags.h"

#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "geom/segment/BaseSegment.h"
#include "options/Opt.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"
#include "tool/construct/CsTool.h"

#include <cstring>
#include <limits>

namespace {

// The key has to match exactly, so a class derived from one of these two is turned down as well.
// The cast relies on DistCell being a kind of DblCell.
DblCell* ArcCircDblCell(Cell* c) {
    if (c == nullptr) return nullptr;
    unsigned long long const k = c->CellSKey();
    return k == DblCell::c_skey || k == DistCell::c_skey ? static_cast<DblCell*>(c) : nullptr;
}

// Dots every this many pixels on a dotted preview.
constexpr unsigned c_arccirc_dot_pix = 5;

} // namespace

bool ArcCircSameName(char const* a, char const* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

void ArcCircLinkOpt(HCell& tool, int tag, int optTag) {
    if (g_opt.m_obj == nullptr || optTag >= g_opt.m_obj->TagCount() || tag >= tool.TagCount())
        return;
    BTag& opt = g_opt.m_obj->TagM(optTag);
    BTag& mine = tool.TagM(tag);
    // Both entries are tested first because the casts hold only for entries that really are a Tag.
    if (opt.IsTag() && mine.IsTag())
        static_cast<Tag&>(mine).ConnectOptRecur(static_cast<Tag&>(opt));
}

double ArcCircSizeDbl(HCell const* set, int i) {
    return set != nullptr && i < set->TagCount() ? ArcCircDbl(set->TagC(i)) : 0.0;
}

double ArcCircDbl(BTag const& tag) {
    DblCell const* c = ArcCircDblCell(const_cast<Cell*>(tag.Get()));
    return c != nullptr ? c->Val() : 0.0;
}

void ArcCircSetDirt(BTag& tag, double v) {
    if (DblCell* c = ArcCircDblCell(tag.GetDirt())) c->ValM() = v;
}

void ArcCircSetLinked(BTag& tag, double v) {
    // The number is stored before the notice goes out, so a linked tag that reads it in response
    // finds the new value.
    ArcCircSetQuiet(tag, v);
    if (tag.LinkCount() > 0) tag.LinksM().DirtyLinks();
}

void ArcCircSetQuiet(BTag& tag, double v) {
    if (DblCell* c = ArcCircDblCell(tag.GetM())) c->ValM() = v;
}

void ArcCircDrawSegs(BaseViewport<double>& vp, Container<BaseSegment<double>>& segs,
                     CSys<double> const& cs, e_Col c, bool dotted) {
    for (int n = 0; n < segs.Length(); ++n) {
        BaseSegment<double>* s = segs[n];
        if (s == nullptr) continue;
        // This changes the segment itself, so afterwards the container holds world geometry. A
        // chain is good for one call: drawing it again would apply cs twice.
        s->TransfCsToWorld(cs);
        if (dotted)
            s->DrawDots(vp, c_arccirc_dot_pix, static_cast<e_DashDot>(0), c, nullptr, nullptr);
        else
            s->Draw(vp, c, nullptr, nullptr);
    }
}

// ---- Panels ------------------------------------------------------------------------------------

namespace {

class ArcCircIntIsCond : public PanelCondition {
public:
    ArcCircIntIsCond(void (*build)(TagPath&), int value) : m_build(build), m_value(value) {}
    PanelCondition* Clone() const override { return new ArcCircIntIsCond(*this); }
    bool Condition(NumPanel& panel) override { return ArcCircPanelInt(panel, m_build) == m_value; }

private:
    void (*m_build)(TagPath&);
    int m_value;
};

} // namespace

PanelCondition* ArcCircIntIs(void (*build)(TagPath&), int value) {
    return new ArcCircIntIsCond(build, value);
}

int ArcCircPanelInt(NumPanel& panel, void (*build)(TagPath&)) {
    Cell& c = panel.TagPathToCell(build);
    // A plain integer is recognised by its exact key, an enumeration by inheritance, since each
    // enumeration such as ec_2D3D has a cell class of its own.
    if (c.CellSKey() == IntCell::c_skey) return static_cast<IntCell&>(c).Val();
    if (c.IsInherited(EnumICell::c_skey)) return static_cast<EnumICell&>(c).Int();
    return 0;
}

void ArcCircPath(TagPath& p, char const* cls, unsigned long long clsKey, int tag,
                 unsigned long long valueKey, char const* name) {
    p.AddStep(clsKey, tag, valueKey, name);
    p.m_name = name;
    p.SetStringPath(cls, clsKey, name, valueKey);
}

void ArcCircSizePath(TagPath& p, char const* cls, unsigned long long clsKey, int sizeTag,
                     unsigned long long setKey, int tag, unsigned long long valueKey,
                     char const* name) {
    // The steps and the string path below describe the same chain, tool to set to value, and have
    // to be changed together.
    p.AddStep(clsKey, sizeTag, setKey, "Size");
    p.AddStep(setKey, tag, valueKey, name);
    p.m_name = name;
    p.SetStringPath(cls, clsKey, "Size", setKey, name, valueKey);
}

void ArcCircDepthTypePath(TagPath& p) {
    ArcCircPath(p, "CsTool", CsTool::c_skey, CsTool::e_DepthType, ec_2D3D::c_skey, "DepthType");
}

void ArcCircAddModeRows(NumPanel& pan, s_PanGenHelper& gen, void (*modePath)(TagPath&),
                        PanStrItems const& items) {
    TagPath group;
    pan.AddGroup(gen, group, false, "Tool", true);
    TagPath mode;
    modePath(mode);
    pan.AddEnumControl(gen, mode, ENUM_CONTROL_TEXT, items, "", ConditionWrapper());
}

void ArcCircAddDepthRows(NumPanel& pan, s_PanGenHelper& gen, void (*depthPath)(TagPath&),
                         double min) {
    TagPath type;
    ArcCircDepthTypePath(type);
    PanStrItems items({"2D", "3D"});
    pan.AddEnumControl(gen, type, ENUM_CONTROL_TEXT, items, "", ConditionWrapper());
    TagPath depth;
    depthPath(depth);
    DblParamCell range(0.0, min, std::numeric_limits<double>::max());
    // The 1 is the position of "3D" in the items above, counted from 0, so reordering those items
    // would enable the depth for the wrong choice.
    ConditionWrapper when3D(ArcCircIntIs(&ArcCircDepthTypePath, 1));
    pan.AddDblControl(gen, depth, UNIT_DIST, range, "Depth", when3D);
}
