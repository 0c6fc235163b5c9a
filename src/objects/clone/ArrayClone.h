#pragma once

// The array clone object, its options and its grid: how many copies fit on each axis of the array
// tool's frame (by count between pivots, by count between bounding boxes, or by a gap between the
// boxes, optionally scaling the copies to fill the size exactly), with a row drift and a
// zipper (brick) pattern. All positions are in the array tool's frame.

#include "base/Vec3.h"
#include "cell/HCell.h"
#include "objects/clone/CloneFit.h"
#include "objects/clone/CloneObj.h"
#include "options/OptSetTags.h"

#include <vector>

class ArrayCloneOpt : public HCell {
    CELL_IDENTITY(HCell, "ArrayCloneOpt")

    enum e_Tag : int {
        e_Spacing = 0,
        e_Priority,
        e_Scaling,
        e_CountX,
        e_CountY,
        e_CountZ,
        e_GapX,
        e_GapY,
        e_GapZ,
        e_DriftX,
        e_Zipper,
        e_ShowDim,
        c_tagCount
    };

    ArrayCloneOpt();
    ~ArrayCloneOpt() override;

    static ArrayCloneOpt* Create() { return new ArrayCloneOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);

    int Int(e_Tag tag) const { return OptSetInt(*this, tag, 0); }
    double Dbl(e_Tag tag) const { return OptSetDbl(*this, tag, 0.0); }

    // The panel's tests: gaps decide (Bound and Spacing); counts decide.
    bool IsGap() const { return Int(e_Spacing) == 1 && Int(e_Priority) == 1; }
    bool IsCount() const { return Int(e_Priority) == 0 || Int(e_Spacing) == 0; }
    // Bound spacing places the copies by their boxes' minimum corner on every axis.
    bool IsBound() const { return Int(e_Spacing) == 1; }
};

// The most copies one array makes; a larger grid makes none rather than run away.
inline constexpr long long c_cloneArrayMaxCopies = 1000000;

// The grid of one rebuild: counts and steps per axis, the copies' scale factors and the copy
// origins (X outermost, Z innermost).
struct CloneArrayPlan {
    int count[3] = {0, 0, 0};
    double step[3] = {0.0, 0.0, 0.0};
    Vec3<double> scale{1.0, 1.0, 1.0};
    std::vector<Vec3<double>> origins;
    bool tooMany = false; // refused for asking more than c_cloneArrayMaxCopies copies
    CloneUnfit unfit;     // a gap-driven axis that lays out no copy, and why
};

// Lays the grid out for the array sizes size (SizeX, SizeY, Depth) and the source's extent
// along the three axes. A gap-driven axis without scaling rewrites its size to whole copies.
// False, with no origins, when the grid holds no copy or more than c_cloneArrayMaxCopies (a
// count of an axis beyond it included; plan.tooMany then tells why).
// A gap-driven axis whose step is zero or less, or whose source has no extent while scaling is
// on, gets one unscaled copy. Scaling, a count rounded up to copies of no size is one fewer
// (those fill the size at their size or larger); a copy too long for the size, or scaled to no
// size, lays out none: plan.unfit tells why.
bool CloneArrayLayout(ArrayCloneOpt const& opt, Vec3<double>& size, Vec3<double> const& extent,
                      CloneArrayPlan& plan);

class ArrayTool;

// ArrayCloneObj: copies of the clone source on a regular grid laid out by the array tool it
// owns ("ArrT"): the tool's first click places the frame, its handles set "SizeX" and "SizeY",
// its "Depth" the size along Z; the grid comes from "Data" (CloneArrayLayout). The copies are
// made in the tool frame; the caller takes them to world coordinates (TransfCopiesToWorld).
class ArrayCloneObj : public CloneObj {
    CELL_IDENTITY(CloneObj, "ArrayCloneObj")
    static ArrayCloneObj* Create() { return nullptr; }

    ArrayCloneObj(Elements& elems, BShapeLibrary* lib);
    ~ArrayCloneObj() override;

    // Depth type from "CountZ" and the counts raised to 1 when dirty, then the base's.
    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override { DefaultKindTags(); }
    bool IsTool() const override { return true; }
    // The tool's answer; its first click (6) sets the sizes still 0 to count x source extent.
    int Mouse() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    NumPanel* PanelM() override { return KindPanelM(); }
    // The base's, "Data" linked with the options' "ArrayClone", the depth button off.
    void IniObj() override;
    bool CalcObjRCSys(CSys<double>& cs) override;
    int CSysOwner() const override { return 0; }
    void AllocClone(GObj const* scene, double tol) override;
    bool IsBoundX() const override { return IsBound(); }
    bool IsBoundY() const override { return IsBound(); }
    bool IsBoundZ() const override { return IsBound(); }

    bool IsGap() const;
    bool IsCount() const;
    bool IsBound() const;
    ArrayTool* ArrM() const;
    ArrayCloneOpt* DataM() const;
    static int FindTagName(char const* name);
};

// Registers the clone objects (the base and every kind) without factories.
void RegisterCloneObjKinds();
