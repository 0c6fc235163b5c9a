// The base of the roof objects built from their parent's geometry.

#include "objects/roof/RoofParentObj.h"

#include "cell/EnumICell.h"
#include "mesh/polys/Elements.h"
#include "objbase/ObjCells.h"
#include "objects/roof/RoofObjs.h"
#include "scene/NumPanel.h"
#include "scene/Wrap.h"

#include <cstring>

// The table is kept by pointer, not copied, so it must outlive the object. AllocTags is called
// last because it reads m_table and m_count.
RoofParentObj::RoofParentObj(Elements* elems, PrimOptTag const* tags, int count, int panelTag)
    : ObjOwnElems(elems), GObj(ObjOwnElems::Sink(elems)), m_table(tags), m_count(count),
      m_panelTag(panelTag) {
    RoofParentObj::AllocTags();
}

void RoofParentObj::AllocTags() {
    // The base tags must fill the numbers below c_tagFirst before the table's are added, since row
    // i is looked up at c_tagFirst + i. On a later call they are already there and are not created
    // again.
    if (TagCount() < c_tagFirst) GObj::AllocTags();
    PrimTagsAlloc(*this, c_tagFirst, m_table, m_count);
}

void RoofParentObj::DefaultTags() {
    PrimTagsDefault(*this, c_tagFirst, m_table, m_count);
    GObj::DefaultTags();
}

int RoofParentObj::FindTableTag(PrimOptTag const* tags, int count, char const* name) {
    if (name != nullptr)
        for (int i = 0; i < count; ++i)
            if (std::strcmp(tags[i].name, name) == 0) return c_tagFirst + i;
    return GObj::FindTagName(name);
}

NumPanel* RoofParentObj::PanelM() {
    return ObjTagCell<NumPanel>(*this, m_panelTag);
}

bool RoofParentObj::CalcObjRCSys(CSys<double>& cs) {
    cs = ParentRCSys();
    return true;
}

// Without an element sink the geometry is not written and just the base part runs.
void RoofParentObj::Write() {
    if (m_elems != nullptr) {
        m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
        m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
    }
    GObj::Write();
}

// src points to the object that holder refers to, so holder must be kept for as long as src is
// used. frame is set only when the answer is true.
bool RoofParentObj::FetchParent(SObject<WrapObj>& holder, GObj*& src, CSys<double>& frame,
                                double& tol, ec_WrapExportType const& type,
                                PortAxisOpt const* port) {
    src = nullptr;
    Wrap* node = NodeM();
    if (node == nullptr) return false;
    tol = 1e-10;
    node->CalcParentGObjCs_npol(holder, type, false, tol);
    src = dynamic_cast<GObj*>(holder.m_obj);
    if (src == nullptr) return false;
    // The parent's geometry arrives in this node's frame: the work plane is taken there too.
    CSys<double> axisCs;
    // Without a port option axis 1 is used; a stored axis of 6 or 7 ends there too.
    axisCs.AllocRCSysInLeft(RoofAxisIndex(port != nullptr ? port->PortAxis() : 1));
    node->GetPlatfObjRCSys().CalcCSysWorldToCs(frame, axisCs);
    return true;
}
