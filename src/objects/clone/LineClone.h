#pragma once

// The line clone object: copies of the clone source along a rail built from the chain of the
// chain tool it owns ("NetT"): a polyline, a NURBS curve with the chain points as control
// points, or an interpolating spline through them ("Mode"). A chain started on an existing
// curve keeps that curve's knots while they fit. The copies are laid out along the rail by
// the shared rail options ("Rail", AllocRailClone); a copy of the rail flattened into the
// tool's XY plane serves the "Ucs" alignment. The copies are made in the tool frame; the
// caller takes them to world coordinates (TransfCopiesToWorld).

#include "cell/HCell.h"
#include "objects/clone/CloneObj.h"
#include "options/OptSetTags.h"

class NetTool;

class LineCloneOpt : public HCell {
    CELL_IDENTITY(HCell, "LineCloneOpt")

    enum e_Tag : int { e_Mode = 0, e_ScaleEnd, c_tagCount };
    // The rail kinds of "Mode".
    enum e_Mode : int { e_ModeLine = 0, e_ModeCurve = 1, e_ModeSpline = 2 };

    LineCloneOpt();
    ~LineCloneOpt() override;
    static LineCloneOpt* Create() { return new LineCloneOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
};

class LineCloneObj : public CloneObj {
    CELL_IDENTITY(CloneObj, "LineCloneObj")
    static LineCloneObj* Create() { return nullptr; }

    // Links "Data" and "Rail" with the options' "LineClone" and "CloneRail", ties "Mode" to
    // the chain's points, sets the chain tool's mode 0 and adds the "Line", "Cur", "Spl"
    // buttons.
    LineCloneObj(Elements& elems, BShapeLibrary* lib);
    ~LineCloneObj() override;

    // The rail count raised to 1, the chain tool's value type from "Mode"; then the base's.
    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override { DefaultKindTags(); }
    bool IsTool() const override { return true; }
    // A first click over an existing curve takes the curve over (6); else the base's.
    int Mouse() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    NumPanel* PanelM() override { return KindPanelM(); }
    bool CalcObjRCSys(CSys<double>& cs) override;
    int CSysOwner() const override { return 0; }
    void AllocClone(GObj const* scene, double tol) override;
    bool IsBoundX() const override;

    bool IsGap() const;
    bool IsCounts() const;
    // Builds the rail and its flattened copy into the rail curves.
    void AllocLineCurs();
    // The chain's point handles take the value type of the rail kind: weights for a NURBS rail
    // ("Curve": type 0, adjust 1, range 1), none otherwise (-1 each).
    void RefreshRailValType();

    NetTool* NetM() const;
    LineCloneOpt* DataM() const;
    static int FindTagName(char const* name);
};
