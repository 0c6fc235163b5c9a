#pragma once

// RoofParentObj: what the roof objects built from their parent's geometry share (the extend
// roof and the automatic roof). Each is a registered cell over a sink of its own or the
// caller's, with the base tags "Materials" and "UV" followed by its own table (an option set,
// maybe the roof options, and a numeric panel). It is primary geometry (never a modifier of its
// parent), owns its frame, and is placed in its parent's frame; Write writes the polygons with
// their UV maps and the flat faces.
//
// Host user-interface thread only.

#include "objbase/GObj.h"
#include "objbase/ObjOwnElems.h"
#include "objects/prim/PrimOpt.h"

class PortAxisOpt;
class ec_WrapExportType;
class WrapObj;

class RoofParentObj : private ObjOwnElems, public GObj {
    CELL_IDENTITY(GObj, "RoofParentObj")
    static RoofParentObj* Create() { return nullptr; }

    static constexpr int c_tagFirst = 2;

    void AllocTags() override;
    // The own tags from the last to the first, then "UV" and the materials.
    void DefaultTags() override;
    char const* ChoiceName() const override { return "Roof"; }
    NumPanel* PanelM() override;
    void IniObj() override {}
    bool IsBuild() const override { return true; }
    bool IsParentModifier() const override { return false; }
    int CSysOwner() const override { return 1; }
    // The parent node's reference frame (identity without a parent); always true.
    bool CalcObjRCSys(CSys<double>& cs) override;
    void Write() override;

protected:
    // Over elems, or over a sink of its own when null.
    RoofParentObj(Elements* elems, PrimOptTag const* tags, int count, int panelTag);

    // The position of name among the own tags of a table (from tag 2), else GObj's answer.
    static int FindTableTag(PrimOptTag const* tags, int count, char const* name);
    // The parent's geometry in this node's frame (held by holder) with its tolerance, and the
    // work plane of the stored working axis expressed in that frame; false, nothing to build,
    // without a scene node, a parent or parent geometry.
    bool FetchParent(SObject<WrapObj>& holder, GObj*& src, CSys<double>& frame, double& tol,
                     ec_WrapExportType const& type, PortAxisOpt const* port);

private:
    PrimOptTag const* m_table;
    int m_count;
    int m_panelTag;
};
