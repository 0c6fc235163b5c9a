#pragma once

// The radial clone object: copies of the clone source along a rail built from the angle tool
// it owns ("AngT"): an arc of the tool's radius and sweep about the tool origin, a helix when
// the tool works in 3-D with a depth, or a spiral whose radius changes towards the end. The
// copies are laid out along the rail by the shared rail options ("Rail", AllocRailClone); a
// copy of the rail flattened into the tool's XY plane serves the "Ucs" alignment. The copies
// are made in the tool frame; the caller takes them to world coordinates
// (TransfCopiesToWorld).

#include "cell/HCell.h"
#include "objects/clone/CloneObj.h"
#include "options/OptSetTags.h"

class AngleTool;

class RadialCloneOpt : public HCell {
    CELL_IDENTITY(HCell, "RadialCloneOpt")

    enum e_Tag : int {
        e_Count = 0,
        e_DepthType,
        e_Depth,
        e_Spiral,
        e_RadiusEnd,
        e_ScaleEnd,
        e_ShowRad,
        e_ShowAng,
        c_tagCount
    };

    RadialCloneOpt();
    ~RadialCloneOpt() override;
    static RadialCloneOpt* Create() { return new RadialCloneOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
};

class RadialCloneObj : public CloneObj {
    CELL_IDENTITY(CloneObj, "RadialCloneObj")
    static RadialCloneObj* Create() { return nullptr; }

    RadialCloneObj(Elements& elems, BShapeLibrary* lib);
    ~RadialCloneObj() override;

    // The rail count raised to 1; the tool's segment count bound to it while the spacing is
    // "Pivot", released otherwise; then the base's.
    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override { DefaultKindTags(); }
    bool IsTool() const override { return true; }
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    NumPanel* PanelM() override { return KindPanelM(); }
    // The base's; "Data" and "Rail" linked with the options' "RadialClone" and "CloneRail";
    // the tool's mode 1; its depth linked with the options' depth.
    void IniObj() override;
    bool CalcObjRCSys(CSys<double>& cs) override;
    int CSysOwner() const override { return 0; }
    void AllocClone(GObj const* scene, double tol) override;
    bool IsBoundX() const override;

    bool IsGap() const;
    bool IsCounts() const;
    // Builds the rail and its flattened copy into the rail curves.
    void AllocRadialCurs();
    // The radial options' depth type and depth here take the tool's, which the panel and the
    // handles change: the options tree follows one of the two tags linked with its own, and
    // both must then hold the value the user set.
    void SyncDataDepth();

    AngleTool* AngM() const;
    RadialCloneOpt* DataM() const;
    static int FindTagName(char const* name);
};
