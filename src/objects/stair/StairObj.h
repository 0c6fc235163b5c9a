#pragma once

// The stair objects: parametric stairs that the class registry makes and that own their
// construction tool as a tag. StairObj is the base (tags "Materials", "UV" and "Steps"; no tool,
// builds nothing); LineStairObj follows a chain drawn with its chain tool, RectStairObj fills a
// rectangle, ArcStairObj follows an arc and SpiralStairObj winds around a centre.
//
// Whenever a kind is dirty it rebuilds from scratch: its "ForceHeight" becomes whether the
// tool's depth was changed, the geometry is cleared, the stair builder runs over the tool's
// result in the tool's own coordinates (the object's frame is the tool's), and the builder's
// polygons and curves become the object's, with the step material. Write writes the polygons
// (the curves are only drawn). A kind whose tool is not ready, or whose values are refused,
// ends empty; nothing is reported.
//
// Made by the class registry only. User-interface thread only.

#include "base/CSys.h"
#include "base/CwAcw.h"
#include "cell/LegacyTag.h"
#include "objbase/GObj.h"
#include "objbase/ObjCells.h"
#include "objbase/ObjOwnElems.h"
#include "scene/NumPanel.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/ArcTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/RectTool.h"

class Stair;
class StepsOpt;

class StairObj : private ObjOwnElems, public GObj {
    CELL_IDENTITY(GObj, "StairObj")
    static StairObj* Create() { return new StairObj(nullptr); }

    enum e_Tag : int { e_TagSteps = 2, e_TagTool = 3 };

    // Over the given sink, or over a keep-nothing sink of its own when given none.
    explicit StairObj(Elements* elems);
    ~StairObj() override;

    void AllocTags() override;
    // The steps' own resets, then the UV options and the materials.
    void DefaultTags() override;
    // Build flag set, the steps linked tag by tag to the global "Steps" options, and the steps'
    // tool link pointed at the object's tool.
    void IniObj() override;
    void Refresh() override { GObj::Refresh(); }
    // The base drawing, then every built curve in the object's frame.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    // The polygons with their UV maps, then the surfaces.
    void Write() override;
    bool IsBuild() const override { return true; }
    bool IsParentModifier() const override { return false; }

    StepsOpt* StepsM();
    StepsOpt const* StepsC() const;

protected:
    // The rebuild cycle of every kind: nothing unless dirty; "ForceHeight" (tag forceTag) set
    // to whether the tool's depth was changed, the base refresh, the geometry cleared, the
    // kind's build (AllocStair), the base refresh again.
    void RebuildCycle(int forceTag);
    // The kind's build; the base builds nothing.
    virtual bool AllocStair() { return false; }
    // The builder over the object's sink and its "Steps" tag, with the object's UV options.
    std::unique_ptr<Stair> NewBuilder();
    // The rest of every kind's build after the layout: the stair built with the tool's depth
    // tag, the surfaces frozen into polygons, the result taken over and given its material.
    // False, nothing taken over, when the frozen polygons would be more than one build writes
    // (base/BuildBudget.h: "Sides per Seg" times the spans of the steps' and railing's surfaces).
    bool FinishBuild(Stair& builder, CsTool& tool, bool forceHeight, e_CwAcw acw, double tol);
    bool ForceHeight(int tag) const;
    // Points the steps' tool link at tool.
    void LinkSteps(CsTool& tool);
};

// What the four kinds share: the tool at tag 3, "ForceHeight" at tag forceTag, the panel as
// the last tag, the tool's frame as the object's, and the rebuild cycle.
template <class ToolT, int forceTag>
class StairToolObj : public StairObj {
public:
    using StairObj::StairObj;

    char const* ChoiceName() const override { return "Stairs"; }
    bool IsTool() const override { return true; }
    BTool const* ToolC() const override { return ObjTagCell<ToolT>(*this, e_TagTool); }
    BTool* ToolM() override { return KindToolM(); }
    NumPanel* PanelM() override { return ObjTagCell<NumPanel>(*this, TagCount() - 1); }
    // The kinds leave the base initialisation to their construction and builds.
    void IniObj() override {}
    int CSysOwner() const override { return 0; }
    bool CalcObjRCSys(CSys<double>& cs) override {
        ToolT* t = KindToolM();
        return t != nullptr && t->CalcToolRCSys(cs);
    }
    void Refresh() override { RebuildCycle(forceTag); }
    ToolT* KindToolM() { return ObjTagCell<ToolT>(*this, e_TagTool); }

protected:
    // The steps answer for the kind's tool, so that a stair drawn without depth builds its
    // outlines only, as the host tools build it.
    void LinkStepsToTool() {
        if (ToolT* t = KindToolM()) LinkSteps(*t);
    }
};

class LineStairObj : public StairToolObj<NetTool, 4> {
    CELL_IDENTITY(StairObj, "LineStairObj")
    static LineStairObj* Create() { return new LineStairObj(nullptr); }

    enum e_Tag : int {
        e_TagNetT = 3,
        e_TagForceHeight,
        e_TagChainSide,
        e_TagChainWidth,
        e_TagShowDist,
        e_TagShowAng,
        e_TagPan
    };

    explicit LineStairObj(Elements* elems);
    ~LineStairObj() override;

    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    // LineStairObj_DeleteLast removes a chain point, LineStairObj_Close closes the chain.
    SSlave<Cell> Processing(Cell const& cell) override;

    // Builds the stair along the chain; false when nothing was built.
    bool AllocLineStair();
    bool AllocStair() override { return AllocLineStair(); }
    NetTool* NetM() { return KindToolM(); }

    LEGACY_TAG_TABLE(s_legacy)
    static LegacyTagTable const s_legacy;
};

class RectStairObj : public StairToolObj<RectTool, 5> {
    CELL_IDENTITY(StairObj, "RectStairObj")
    static RectStairObj* Create() { return new RectStairObj(nullptr); }

    enum e_Tag : int { e_TagRecT = 3, e_TagSize, e_TagForceHeight, e_TagShowDim, e_TagPan };

    explicit RectStairObj(Elements* elems);
    ~RectStairObj() override;

    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;

    bool AllocRectStair();
    bool AllocStair() override { return AllocRectStair(); }
    RectTool* RectM() { return KindToolM(); }
    LEGACY_TAG_TABLE(s_legacy)
    static LegacyTagTable const s_legacy;
};

// The arc and spiral kinds share their tags: the tool, "ForceHeight", "ShowDim", "ShowAng",
// "Pan".
class ArcStairObj : public StairToolObj<ArcTool, 4> {
    CELL_IDENTITY(StairObj, "ArcStairObj")
    static ArcStairObj* Create() { return new ArcStairObj(nullptr); }

    enum e_Tag : int { e_TagArcT = 3, e_TagForceHeight, e_TagShowDim, e_TagShowAng, e_TagPan };

    explicit ArcStairObj(Elements* elems);
    ~ArcStairObj() override;

    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;

    bool AllocArcStair();
    bool AllocStair() override { return AllocArcStair(); }
    ArcTool* ArcM() { return KindToolM(); }
    LEGACY_TAG_TABLE(s_legacy)
    static LegacyTagTable const s_legacy;
};

class SpiralStairObj : public StairToolObj<AngleTool, 4> {
    CELL_IDENTITY(StairObj, "SpiralStairObj")
    static SpiralStairObj* Create() { return new SpiralStairObj(nullptr); }

    enum e_Tag : int { e_TagAngT = 3, e_TagForceHeight, e_TagShowDim, e_TagShowAng, e_TagPan };

    explicit SpiralStairObj(Elements* elems);
    ~SpiralStairObj() override;

    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;

    bool AllocSpiralStair();
    bool AllocStair() override { return AllocSpiralStair(); }
    AngleTool* AngleM() { return KindToolM(); }
    LEGACY_TAG_TABLE(s_legacy)
    static LegacyTagTable const s_legacy;
};

// The chain side (ec_LRC, folded into its range) to build in a tool's own coordinates so that
// the stair, mapped to the world by the tool's frame, lies where the host tool builds it from
// the same chain in the world: the same in a right-handed frame; left and right exchanged in a
// left-handed one, which mirrors the plane (the chain tool's frames are left-handed).
int LineStairToolSide(int side, CSys<double> const& toolFrame);

// The actions of the line stair's panel: close the chain, delete its last point.
class LineStairObj_Close : public Cell {
    CELL_IDENTITY(Cell, "LineStairObj_Close")
    static LineStairObj_Close* Create() { return new LineStairObj_Close(); }
};
class LineStairObj_DeleteLast : public Cell {
    CELL_IDENTITY(Cell, "LineStairObj_DeleteLast")
    static LineStairObj_DeleteLast* Create() { return new LineStairObj_DeleteLast(); }
};

// Registers the stair objects and their two actions.
void RegisterStairObjCells();
