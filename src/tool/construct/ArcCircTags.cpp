#include "tool/construct/ArcCircTags.h"

#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "geom/segment/BaseSegment.h"
#include "scene/NumPanel.h"
#include "tool/construct/CsTool.h"

#include <cstring>

namespace {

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

double ArcCircDbl(BTag const& tag) {
    DblCell const* c = ArcCircDblCell(const_cast<Cell*>(tag.Get()));
    return c != nullptr ? c->Val() : 0.0;
}

void ArcCircSetDirt(BTag& tag, double v) {
    if (DblCell* c = ArcCircDblCell(tag.GetDirt())) c->ValM() = v;
}

void ArcCircSetLinked(BTag& tag, double v) {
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
    if (c.CellSKey() == IntCell::c_skey) return static_cast<IntCell&>(c).Val();
    if (c.IsInherited(EnumICell::c_skey)) return static_cast<EnumICell&>(c).Int();
    return 0;
}

void ArcCircDepthTypePath(TagPath& p) {
    p.AddStep(CsTool::c_skey, CsTool::e_DepthType, ec_2D3D::c_skey, "DepthType");
    p.m_name = "DepthType";
    p.SetStringPath("CsTool", CsTool::c_skey, "DepthType", ec_2D3D::c_skey);
}
