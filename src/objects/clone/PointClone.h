#pragma once

// The point clone object: one copy of the clone source at the frame of the vector tool it owns
// ("VecT"), turned about the tool's Z axis by a random angle and scaled by a random factor when
// its options ask for it. With a scene source the tool's origin handle sits on the source's
// pivot and the tool's pivot handle is held to it. The copy is made in the tool frame; the
// caller takes it to world coordinates (TransfCopiesToWorld).
//
// The draws come from the module generator (BRand): the turn first, then the size.

#include "cell/HCell.h"
#include "objects/clone/CloneObj.h"
#include "options/OptSetTags.h"

class VectorTool;

class PointCloneOpt : public HCell {
    CELL_IDENTITY(HCell, "PointCloneOpt")

    enum e_Tag : int { e_RotHnd = 0, e_RandRot, e_RandScale, c_tagCount };

    PointCloneOpt();
    ~PointCloneOpt() override;
    static PointCloneOpt* Create() { return new PointCloneOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
};

class PointCloneObj : public CloneObj {
    CELL_IDENTITY(CloneObj, "PointCloneObj")
    static PointCloneObj* Create() { return nullptr; }

    PointCloneObj(Elements& elems, BShapeLibrary* lib);
    ~PointCloneObj() override;

    // The tool mode from "RotHnd" (which clears "RandRot"), the clamps, the pivot binding;
    // then the base's.
    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override { DefaultKindTags(); }
    bool IsTool() const override { return true; }
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    NumPanel* PanelM() override { return KindPanelM(); }
    // The base's, "Data" linked with the options' "PointClone", the tool's mode, its "DEF".
    void IniObj() override;
    bool CalcObjRCSys(CSys<double>& cs) override;
    int CSysOwner() const override { return 0; }
    void AllocClone(GObj const* scene, double tol) override;

    VectorTool* VecM() const;
    PointCloneOpt* DataM() const;
    static int FindTagName(char const* name);

private:
    // The pivot handle held to the origin handle, which stands on the source pivot (scene
    // source); else the pivot handle free.
    void RefreshPivotBinding();
};
