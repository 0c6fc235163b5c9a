/*
 * Gives wall-opening objects a rectangle tool, an option set made by the derived class's function,
 * and a panel, all kept as tags. AllocTags ties the tool's size to the size tag of the option set,
 * and the frame and the drawing are then taken from the tool. Each accessor looks its tag up anew
 * and may give null, which the callers here test for.
 */
#include "objects/arch/ArchRectObj.h"

#include "mesh/polys/Elements.h"
#include "objbase/ObjCells.h"
#include "options/Opt.h"
#include "scene/NumPanel.h"
#include "tool/construct/RectTool.h"

#include <cstring>

namespace {

constexpr e_Col c_archRectToolColor = static_cast<e_Col>(7);

} // namespace

// ObjOwnElems is declared as the first base, so it is ready when Sink(elems) supplies the
// reference GObj is built on. m_makeData is set before the body runs, as AllocTags needs it.
ArchRectObj::ArchRectObj(Elements* elems, Cell* (*makeData)())
    : ObjOwnElems(elems), GObj(Sink(elems)), m_makeData(makeData) {
    ArchRectObj::AllocTags();
}

ArchRectObj::~ArchRectObj() = default;

void ArchRectObj::AllocTags() {
    if (TagCount() < e_TagRecT) GObj::AllocTags();
    // The three tags are added only when exactly the two base tags exist, so they land on indexes
    // 2, 3 and 4 and a second call adds nothing.
    if (TagCount() != e_TagRecT || m_makeData == nullptr) return;
    AddTag("RecT", RectTool::Create());
    AddTag("Data", m_makeData());
    AddTag("Pan", NumPanel::Create());
    // The tool's rectangle is the option set's size.
    RectTool* t = RectM();
    HCell* data = ObjTagCell<HCell>(*this, e_TagData);
    // The tool is linked only if the option set has a tag at c_dataSize and that entry is a Tag,
    // which the cast depends on.
    if (t != nullptr && data != nullptr && data->TagCount() > c_dataSize &&
        data->TagM(c_dataSize).IsTag())
        t->SetSize(static_cast<Tag&>(data->TagM(c_dataSize)));
}

void ArchRectObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagPan);
    ObjResetTagSet(*this, e_TagData);
    ObjResetTagSet(*this, e_TagRecT);
    GObj::DefaultTags();
}

int ArchRectObj::FindTagName(char const* name) {
    if (name != nullptr) {
        // Own names are tried first; a null name and all others go to the base.
        if (std::strcmp(name, "RecT") == 0) return e_TagRecT;
        if (std::strcmp(name, "Data") == 0) return e_TagData;
        if (std::strcmp(name, "Pan") == 0) return e_TagPan;
    }
    return GObj::FindTagName(name);
}

RectTool* ArchRectObj::RectM() {
    return ObjTagCell<RectTool>(*this, e_TagRecT);
}
RectTool const* ArchRectObj::RectC() const {
    return ObjTagCell<RectTool>(*this, e_TagRecT);
}
BTool const* ArchRectObj::ToolC() const {
    return RectC();
}
BTool* ArchRectObj::ToolM() {
    return RectM();
}
NumPanel* ArchRectObj::PanelM() {
    return ObjTagCell<NumPanel>(*this, e_TagPan);
}

bool ArchRectObj::IsLinkMe(SSlave<Wrap> const& node) const {
    Wrap const* w = node.GetObj();
    return w != nullptr && w->IsObjKind();
}

SSlave<HCell> ArchRectObj::AutoParentOptSL() const {
    return GObjTreeAutoParent(Opt::e_WindowAutoParent);
}

bool ArchRectObj::CalcObjRCSys(CSys<double>& cs) {
    RectTool* t = RectM();
    // Without a tool the result is false and cs is left untouched.
    return t != nullptr && t->CalcToolRCSys(cs);
}

void ArchRectObj::DrawTool(BaseViewport<double>& vp) {
    RectTool* t = RectM();
    if (t == nullptr) return;
    HCell const* data = ObjTagCell<HCell>(*this, e_TagData);
    // Dimensions are off when the option set or its switch is missing.
    bool const dims =
        data != nullptr && data->TagCount() > c_dataShowDim && data->TagC(c_dataShowDim).Int() != 0;
    t->DrawHelpers(vp, dims);
    t->DrawRect(vp, c_archRectToolColor, false);
}

void ArchRectObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    GObj::Draw(vp, cs);
    DrawTool(vp);
}

void ArchRectObj::Write() {
    if (m_elems != nullptr) {
        m_elems->WriteCurs(m_curs.m_curs, m_curs.m_pnts, nullptr);
        m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
        m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
    }
    GObj::Write();
}
