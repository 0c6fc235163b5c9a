#pragma once

// The five cut utilities: each holds the construction tool with which the user draws the
// cutting shape, turns the tool's current state into cut curves in world coordinates, says
// whether the shape is closed, linear and flat, and draws the tool's helpers and a preview.
// CutUtil does the rest: the settings, the buttons, the cut itself.
//
//   KnifeUtil    "Knife"       vector tool (two points), open, with parallel blades
//   LineCutUtil  "Line Cut"    chain tool: polyline, curve or spline; closed when locked
//   RectCutUtil  "Rect Cut"    rectangle tool, closed
//   CircCutUtil  "Circle Cut"  circle tool (or ellipse), closed
//   ArcCutUtil   "Arc Cut"     arc tool, open
//
// Their options live in the options tree's "Cut" set. Host user-interface thread only.

#include "ntools/util/CutUtil.h"

#include "tool/construct/ArcTool.h"
#include "tool/construct/CircTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/RectTool.h"
#include "tool/construct/VectorTool.h"

class CutUtilOpt;

// The options tree's "Cut" set; null without the tree.
CutUtilOpt* CutUtilOptM();
// Its tag i as an integer (an enumeration, integer or bool); 0 without it.
int CutUtilOptInt(int i);

class KnifeUtil : public UtilWithTool<CutUtil, VectorTool, 2, 3> {
    CELL_IDENTITY(CutUtil, "KnifeUtil")
    static KnifeUtil* Create() { return new KnifeUtil(); }
    enum e_Tag : int { e_TagVecT = 2, e_TagPan };

    KnifeUtil();
    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Knife"; }
    void IniPanel() override {}
    bool CalcCutCurs(Curs& out) override;
    bool IsClosedCut() const override { return false; }

    VectorTool* VecM() { return KindToolM(); }
    VectorTool const* VecC() const { return KindToolC(); }
    // The lines of blade pair j (1 up): the main line moved by j blade distances to either side
    // across the work plane; false before the second click.
    bool CalcBlade(int j, Vec3<double>& a0, Vec3<double>& b0, Vec3<double>& a1,
                   Vec3<double>& b1) const;
};

class LineCutUtil : public UtilWithTool<CutUtil, NetTool, 2, 3> {
    CELL_IDENTITY(CutUtil, "LineCutUtil")
    static LineCutUtil* Create() { return new LineCutUtil(); }
    enum e_Tag : int { e_TagNetT = 2, e_TagPan };

    LineCutUtil();
    // When "LineMode" changed: the chain's point values follow it; then CutUtil's.
    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Line Cut"; }
    void IniPanel() override {}
    bool CalcCutCurs(Curs& out) override;
    bool IsClosedCut() const override;
    bool IsLinear() const override;
    // Flat only while a work plane holds the chain.
    bool IsFlat() const override;

    NetTool* NetM() { return KindToolM(); }
    NetTool const* NetC() const { return KindToolC(); }
};

class RectCutUtil : public UtilWithTool<CutUtil, RectTool, 2, 4> {
    CELL_IDENTITY(CutUtil, "RectCutUtil")
    static RectCutUtil* Create() { return new RectCutUtil(); }
    enum e_Tag : int { e_TagRectT = 2, e_TagSize, e_TagPan };

    RectCutUtil();
    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Rect Cut"; }
    void IniPanel() override {}
    bool CalcCutCurs(Curs& out) override;
    bool IsClosedCut() const override { return true; }

    RectTool* RectM() { return KindToolM(); }
};

class CircCutUtil : public UtilWithTool<CutUtil, CircTool, 2, 3> {
    CELL_IDENTITY(CutUtil, "CircCutUtil")
    static CircCutUtil* Create() { return new CircCutUtil(); }
    enum e_Tag : int { e_TagCircT = 2, e_TagPan };

    CircCutUtil();
    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Circle Cut"; }
    void IniPanel() override {}
    bool CalcCutCurs(Curs& out) override;
    bool IsClosedCut() const override { return true; }
    bool IsLinear() const override { return false; }

    CircTool* CircM() { return KindToolM(); }
};

class ArcCutUtil : public UtilWithTool<CutUtil, ArcTool, 2, 3> {
    CELL_IDENTITY(CutUtil, "ArcCutUtil")
    static ArcCutUtil* Create() { return new ArcCutUtil(); }
    enum e_Tag : int { e_TagArcT = 2, e_TagPan };

    ArcCutUtil();
    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Arc Cut"; }
    void IniPanel() override {}
    bool CalcCutCurs(Curs& out) override;
    bool IsClosedCut() const override { return false; }
    bool IsLinear() const override { return false; }

    ArcTool* ArcM() { return KindToolM(); }
};
