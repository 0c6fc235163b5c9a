#pragma once

// StairRailingObj: a railing that follows the rail curves of its parent stair object. It lives
// as a child node under the stair: whenever it is dirty and placed in a node whose parent holds
// a parametric object with a box, it rebuilds one railing path from each curve of that object
// with its own "Railing" set, up along the parent frame's Z axis, and freezes the surfaces into
// polygons. When the parent is a stair object it switches the stair's railing kind to
// "Children" (4), so that the stair builds only the rail paths this railing turns into
// railings. The stair is reached through its cells and tags only (the stairs sit above the
// railings).
//
// Made by the class registry only. User-interface thread only.

#include "objbase/ObjOwnElems.h"
#include "objects/railing/RailingObj.h"

class NumPanel;

class StairRailingObj : private ObjOwnElems, public RailingObj {
    CELL_IDENTITY(RailingObj, "StairRailingObj")
    static StairRailingObj* Create() { return new StairRailingObj(nullptr); }

    enum e_Tag : int { e_TagData = 3, e_TagPan = 4 };
    // The railing kind of a stair's steps that leaves the railing to its children.
    static constexpr int c_railChildren = 4;

    // Over the given sink, or over a keep-nothing sink of its own when given none.
    explicit StairRailingObj(Elements* elems);
    ~StairRailingObj() override;

    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override;
    // Links only to nodes that hold parametric objects.
    bool IsLinkMe(SSlave<Wrap> const& node) const override;
    char const* ChoiceName() const override { return "Railing"; }
    NumPanel* PanelM() override;
    // No base initialisation: the "Railing" set stays the object's own.
    void IniObj() override {}
    bool IsBuild() const override { return true; }
    bool IsParentModifier() const override { return false; }
    // The parent node's frame; always true.
    bool CalcObjRCSys(CSys<double>& cs) override;
    int CSysOwner() const override { return 1; }

    // Builds the railing along the curves of parent's object; false when parent holds no
    // parametric object with a box, or, nothing kept and the parent keeping its own railing,
    // when its polygons frozen at "Sides per Seg" would be more than one build writes
    // (base/BuildBudget.h).
    bool AllocStairRailing(Wrap& parent);
};

// Registers StairRailingObj.
void RegisterStairRailingObjCells();
