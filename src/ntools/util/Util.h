#pragma once

// Util: the abstract base of the utility choices (cutting, UV mapping, adding to the shape
// library, the developer tests). A utility is a choice that the class registry creates by key
// and a driver hands to the scene focus; while it holds the focus it works on the objects that
// are selected in the scene, one node (Wrap) at a time.
//
// The base keeps the list of selected nodes for the length of one focus (taken and given fresh
// focus buffers at BeginFocus, released at EndFocus), one list of clone nodes per selected node
// at the same index, runs the per-node build step over the list, opens the write-back of a
// node's editable working object, and reads the global utility mode.
//
// Host user-interface thread only; no threads, no locks. The base reports nothing to the user;
// its subclasses do.

#include "base/Container.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "scene/Choice.h"
#include "scene/NumPanel.h"
#include "scene/Wrap.h"

class GObj;

class Util : public Choice {
    CELL_IDENTITY(Choice, "Util")
    // Abstract: the registry entry makes no cell.
    static Util* Create() { return nullptr; }

    // The selected nodes, while a focus lasts; empty outside one.
    SObject<Wraps> m_selWraps;
    // One list of clone-node references per selected node, at the node's index.
    Container<Container<SSlave<Wrap>>> m_wrapClones;

    Util();
    ~Util() override;

    // ---- Overrides -----------------------------------------------------------------------------
    // Choice::Refresh when dirty, nothing otherwise.
    void Refresh() override;
    // Takes the scene's selected nodes and gives each a new focus buffer.
    void BeginFocus() override;
    // Resets the tool (when the utility is one), ends every node's focus, releases the lists.
    void EndFocus() override;
    bool IsTool() const override { return false; }
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    // Refresh, ResetDrawBuff, then the per-node step over the selected nodes.
    void Build() override;

    // ---- Operations of utilities, in slot order ------------------------------------------------
    // One-time preparation after construction and before the first focus.
    virtual void IniUtil() {}
    // Every concrete utility's constructor calls it last.
    virtual void IniPanel() = 0;
    // Empties the geometry that Draw shows; called at the start of every Build.
    virtual void ResetDrawBuff() {}
    // The work on one selected node, given with its index in the selected list.
    virtual void Build(Wrap& /*w*/, int /*i*/) {}
    // The global utility mode (0 or 1): the options tree's "UtilMode"; 0 without the tree.
    virtual int UtilMode() const;

    // ---- Helpers of the subclasses -------------------------------------------------------------
    // The snap options have the work plane on, the utility is a tool, and the tool's work
    // plane is picked on a polygon.
    bool IsUcsPol() const;
    // Makes the clone list at index hold count nodes (0 for a negative count): a list already
    // of that size stays; otherwise its clone nodes are deleted from the scene and count new
    // clones of w are made.
    void RefreshWrapClones(Wrap& w, int i, int count);
    // The node's editable working object, its write-back opened (BuildBegin on its elements);
    // empty, nothing opened, when the node's focus buffer has none. flags: ObjAllocFlag bits.
    SSlave<GObj> BeginEditByUtil(Wrap& w, unsigned flags);
    // Closes an edit opened by BeginEditByUtil: the object's elements end their build, so that
    // the removals the edit asked for are carried out. Nothing for an empty reference.
    void EndEditByUtil(Wrap& w, SSlave<GObj> obj);

    int SelCount() const { return m_selWraps.m_obj != nullptr ? m_selWraps.m_obj->Count() : 0; }
    // The selected node at i; null when the list hands out none there.
    Wrap* SelWrap(int i) const;

private:
    void ReleaseLists();
};

// Resets the tagged value at tag i of c to its class defaults, marking the tag changed;
// nothing for another value or a missing tag.
void UtilDefaultTag(HCell& c, int i);

// The value at tag i of cell c when it is a tag holding a cell of class T exactly; null
// otherwise. The utilities read their own tags and the option sets through it.
template <class T>
T* UtilTagAs(HCell& c, int i) {
    if (i < 0 || i >= c.TagCount()) return nullptr;
    Cell* v = c.TagM(i).GetM();
    return dynamic_cast<T*>(v);
}
template <class T>
T const* UtilTagAs(HCell const& c, int i) {
    if (i < 0 || i >= c.TagCount()) return nullptr;
    Cell const* v = c.TagC(i).Get();
    return dynamic_cast<T const*>(v);
}

// What the utilities with a construction tool share: the tool is the value of tag ToolTag
// (of class ToolT), the numeric panel that of tag PanTag. Base is the utility family (CutUtil,
// UVUtil, Util); the concrete utility keeps its own identity and base key.
template <class Base, class ToolT, int ToolTag, int PanTag>
class UtilWithTool : public Base {
public:
    static constexpr int c_tagTool = ToolTag;
    static constexpr int c_tagPan = PanTag;

    bool IsTool() const override { return true; }
    BTool const* ToolC() const override { return KindToolC(); }
    BTool* ToolM() override { return KindToolM(); }
    NumPanel* PanelM() override { return UtilTagAs<NumPanel>(*this, PanTag); }
    ToolT* KindToolM() { return UtilTagAs<ToolT>(*this, ToolTag); }
    ToolT const* KindToolC() const { return UtilTagAs<ToolT>(*this, ToolTag); }
};
