#pragma once

// CreateNTool: the base of the NURBS creation tools (line, arc, circle, rectangle, point). At
// every focus the tool takes the scene's selected NURBS object or asks the scene for a new one,
// and begins that node's focus, whose buffer copies the node's model: the down model. Every
// build starts again from the down model: the subclass turns its core tool's construction into
// new elements (BuildNurbs), the base combines them with the object's curves by the options'
// "BoolMode" (add, subtract, intersect, cut) and hands the result to the node. Builds that
// follow each other replace each other's result rather than piling up.
//
// The result handed to the node is always the object's whole model: on the boolean path the
// pieces the boolean made and every element of the down model it did not touch.
//
// The first build of a focus opens an undo step when the scene has none open; the step is the
// tool's and is closed when the focus ends, so the whole construction is one step.
//
// Registered by class key; no host server creates one. In this module's host scene nodes are
// never created or written, so the tools have no effect there. Host user-interface thread.

#include "base/CSys.h"
#include "base/SObject.h"
#include "geom/elem/Nurbs.h"
#include "ntools/ControlRows.h"
#include "ntools/NTool.h"
#include "ntools/edit/EditNurbs.h"
#include "options/Opt.h"

class Wrap;

// Query cell: does the tool have a down model to combine with.
class CreateNTool_IsDownNurbs : public Cell {
    CELL_IDENTITY(Cell, "CreateNTool_IsDownNurbs")
    static CreateNTool_IsDownNurbs* Create() { return new CreateNTool_IsDownNurbs(); }
};

// The options' "BoolMode" values.
enum e_CreateBoolMode : int {
    e_CreateBoolOff = 0,
    e_CreateBoolAdd = 1,
    e_CreateBoolSub = 2,
    e_CreateBoolInt = 3,
    e_CreateBoolCut = 4,
};

class CreateNTool : public NTool {
    CELL_IDENTITY(NTool, "CreateNTool")
    static CreateNTool* Create() { return nullptr; }

    // The tolerance handed to the booleans: 1e-5 in single precision, widened.
    static constexpr double c_tol = 9.999999747378752e-6;
    static constexpr char const* c_undo_name = "CreateNTool::Build()";

    SSlave<Wrap> m_wrap;               // the node written into; kept after the focus ends
    SObject<EditNurbs<double>> m_bool; // the boolean of the last build, for drawing
    bool m_undo_opened = false;        // this focus opened the undo step

    CreateNTool();
    ~CreateNTool() override;

    SSlave<Cell> Processing(Cell const& msg) override;
    void BeginFocus() override;
    void EndFocus() override;
    void Build() override;
    // The core tool, then the last boolean's result.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    SSlave<Tag> NewObjSL() const override;
    bool IsSelectionValid() override;

    // The new elements from the construction, over the down model (which it must not change);
    // a new model the caller owns, or null. The base makes none.
    virtual Nurbs<double>* BuildNurbs(Nurbs<double> const* down);

    // The subclasses' last step of BuildNurbs: fresh holds the new elements. A new model the
    // caller owns: the boolean's result with the untouched old elements, or the new elements
    // followed by every old one.
    Nurbs<double>* BuildBooleanNurbs(SObject<Nurbs<double>>& fresh, Nurbs<double> const* down,
                                     double tol);
    // The core tool's frame in the object's frame; the principal axis of its normal.
    e_PAxis CalcToolToWrapRCsysPAxis(CSys<double>& out);
    // The boolean buttons ("ADD", "SUB", "INT", "CUT" on "BoolMode"), or the point tool's two
    // ("ADD", "CUT" on "PntBoolMode"), in the core tool's first screen-button group.
    void AllocBoolButtons();
    void AllocPntBoolButtons();

    // ---- Parameter panel ----------------------------------------------------------------------
    // The work plane and snapping groups (1000 to 1026), the "Object" group (2000 to 2003, then
    // the object rows), then the tool's own group 3000: described, shown, stored and enabled
    // from the same rows.
    void GetDescription(Controls& c) override;
    bool EnablingParameter(int id) override;
    bool GetParameter(Controls& c, int id) override;
    bool SetParameter(Controls& c, int id) override;
    // The "Object" group's last rows: the boolean mode (2004); the point tool has its own.
    virtual ControlRows ObjectRows() const;
    // The tool's own group 3000; none in the base.
    virtual ControlRows ToolRows() const { return {}; }
    // The row of that id among the tool's panel rows, or null.
    ControlRow const* PanelRow(int id) const;

    // The node is a valid NURBS object whose focus buffer holds a NURBS cache.
    bool IsDownCache() const;
    // The down model, or null.
    Nurbs<double> const* DownNurbs() const;
    // The node's object frame; for an object still empty, the work plane's frame (axes i, k, j)
    // at origin is set on the node first.
    CSys<double> ObjFrameForBuild(Nurbs<double> const* down, Vec3<double> const& origin);

private:
    void AllocButtons(int tagIndex, char const* const* labels, int const* values, int count);
};

// Panel row values in the options tree: tag I of the tree, tag I of the tree's set Set.
template <int I>
BTag* OptTreeRowTag(Choice&) {
    return OptTreeTag(I);
}
template <int Set, int I>
BTag* OptSetRowTag(Choice&) {
    return OptTreeSetTag(Set, I);
}

// Appends to `to` every stored point of `from` that no element of `from` uses (the object's
// free points), with its position and host identity.
void CreateNToolAddFreePnts(Nurbs<double>& to, Nurbs<double> const& from);

// The options' "BoolMode" as an integer (0 without options).
int CreateNToolBoolMode();

// Registers the base, its query cell and the five creation tools.
void RegisterCreateNToolCells();
