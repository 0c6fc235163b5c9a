#pragma once

// Obj: the abstract base of every object a scene can hold (the working geometry object and
// the parametric objects built on it, the boolean objects, the generic mesh object). It adds to
// the choice the link to the object's scene node and the rebuild protocol: a dirty object
// rebuilds itself in Build, either as primary geometry of its own or, when it cuts into its
// parent (a window into a wall), as a modifier that the parent applies while the parent builds.
//
// The protocol is written for a node graph with parents and children; a node that reports
// neither (the host's) leaves only the object's own build to run.

#include "base/SMaster.h"
#include "geom/elem/SnapMask.h"
#include "scene/Choice.h"

template <class T>
class BBox;
class BEvent;
class Hnd;
class Wrap;

class Obj : public Choice {
    CELL_IDENTITY(Choice, "Obj")
    static Obj* Create() { return nullptr; }

    Obj() = default;
    // Releases the last modifier, then the node, then the choice part.
    ~Obj() override;

    // ---- Overrides -----------------------------------------------------------------------------
    // Marks the cell tree dirty once, then tells the node (every time) that its data is stale.
    void Dirty() override;
    void Refresh() override { Choice::Refresh(); }
    void BeginFocus() override;
    void EndFocus() override;
    bool IsLinkMe(SSlave<Wrap> const& node) const override;
    void Build() override;

    // ---- Operations of objects, in slot order --------------------------------------------------
    // Enables building through Build.
    virtual void IniObj() { m_buildEnabled = true; }
    // The object's box in its own frame; true when valid.
    virtual bool CalcOutBoxLocal(BBox<double>& box) = 0;
    // The object builds primary geometry.
    virtual bool IsBuild() const { return true; }
    // The object cuts into its parent.
    virtual bool IsParentModifier() const { return false; }
    // Offers the object's snap candidates to the event.
    virtual void Snap(BEvent& ev, SSlave<Hnd> const& hnd, SSlave<Wrap> node, f_SnapMask mask) = 0;
    // Rebuilds and writes the object's own geometry.
    virtual void BuildPrimary() = 0;
    // Applies the object to its parent node with a tolerance; false: nothing applied.
    virtual bool BuildModifier(Wrap& /*parent*/, double /*tol*/) { return false; }
    // Empties the object's geometry.
    virtual void ResetGeom() = 0;

    // ---- Node and state ------------------------------------------------------------------------
    // Puts the object into a node (null takes it out).
    void SetNode(Wrap* node);
    Wrap* NodeM() const { return m_node.GetObj(); }
    SSlave<Wrap> const& NodeSL() const { return m_node; }
    bool IsBuildEnabled() const { return m_buildEnabled; }
    bool IsBuilding() const { return m_building; }
    Obj* LastModifier() const { return m_lastModifier.GetObj(); }

    // The build tolerance of a box: its diagonal / 10000, at least 1e-10 (an empty or invalid
    // box gives 1e-10).
    static double CalcBuildTol(BBox<double> const& box);

    // The object a node holds, when the node is valid and holds an object (kinds 5 and 6);
    // null otherwise.
    static Obj* NodeObjM(Wrap& node);

private:
    SSlave<Wrap> m_node;
    bool m_buildEnabled = false;
    bool m_building = false;
    SSlave<Obj> m_lastModifier;
};
