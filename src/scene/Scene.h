#pragma once

// Scene: the host-independent root of the user's modelling work: the scene's nodes (wraps),
// one focus, and a reference to the snapping engine that serves the tools. Everything that
// depends on the host (creating objects, selection, deleting nodes, undo, materials) is a
// virtual operation that a platform implements.
//
// Focus: the scene's interaction state: the scene event and the drawing viewport it owns, the
// user work plane, the on-screen buttons, the choice being edited (the focused choice), and a
// focus key: the class key of a choice the user is about to create, with an instance of that
// class (the key choice) that provides the creation options.

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "scene/BTool.h"
#include "scene/Buttons.h"
#include "scene/Choice.h"
#include "scene/Ucs.h"
#include "scene/Viewport.h"
#include "scene/Wrap.h"

class BEvent;
class CSnap;
class Elements;
class MaterialsCell;
class WrapEventPick;

// The selection mode of a platform: 0 objects, 1 elements, 2 edges, 3 points; -1 none.
enum e_SelMode : int {
    e_SelNone = -1,
    e_SelObj = 0,
    e_SelElem = 1,
    e_SelEdg = 2,
    e_SelPnt = 3,
};

class Focus {
public:
    unsigned long long m_key = 0;  // focus key: class key of the choice to create; 0 none
    SObject<Choice> m_keyChoice;   // the instance made from the focus key; owned
    SSlave<Wrap> m_hoverParent;    // node under the cursor that a new object would link to
    SSlave<Choice> m_focused;      // the choice being edited
    SObject<BEvent> m_event;       // owned
    SObject<Viewport> m_vpt;       // owned
    int m_lastMouse = 0;           // result of the last Mouse
    Ucs m_ucs;                     // the work plane
    Buttons<BTool> m_buttons;      // the focus's on-screen buttons
    SSlave<But<double>> m_linkBut; // the "LINK" button while it exists
    SSlave<But<double>> m_newBut;  // the "NEW" button while it exists

    // Takes both objects over.
    Focus(BEvent* event, Viewport* vpt);
    Focus(Focus const&) = delete;
    Focus& operator=(Focus const&) = delete;
    virtual ~Focus();

    BEvent* EventM() { return m_event.m_obj; }
    BEvent const* EventC() const { return m_event.m_obj; }
    Viewport* VptM() { return m_vpt.m_obj; }
    Choice const* FocusedChoiceC() const { return m_focused.GetObj(); }
    Choice* FocusedChoiceM() const { return m_focused.GetObj(); }
    Choice* KeyChoiceM() const { return m_keyChoice.m_obj; }

    void AllocFocusKey(unsigned long long key);
    void ReleaseFocusKey();
    void AllocFocusChoice(SSlave<Choice> c);
    void ReleaseFocusChoice();

    SSlave<Wrap> CalcHoverParent(Scene const& scene) const;
    bool IsChoiceObj(Wrap const& w) const;
    bool IsChoiceSKeyInherited(unsigned long long key) const;

    int Mouse(Scene& scene);
    int MouseBut();
    void Draw(Viewport& vp, Scene& scene);

private:
    // Whether the key choice's automatic-parent option is switched on.
    bool IsAutoParentOn() const;
};

// A hook for scene statistics.
struct Stats {
    static void DrawStat(Viewport& /*vp*/, Scene& /*scene*/) {}
};

class Scene {
public:
    SMaster<Scene> m_master;
    Container<Wrap> m_wraps; // the scene's nodes; owned
    Focus m_focus;
    SSlave<CSnap> m_snap; // the snapping engine serving the tools

    // The focus takes the event and the viewport over.
    Scene(BEvent* event, Viewport* vpt);
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<Scene> const* ThisSMC() const { return &m_master; }
    virtual SSlave<Scene> const* ThisSLC() const { return &m_master; }
    virtual SMaster<Scene>* ThisSM() { return &m_master; }
    virtual SSlave<Scene>* ThisSL() { return &m_master; }
    virtual ~Scene();

    // ---- Platform operations -------------------------------------------------------------------
    virtual SSlave<Wrap> CreateMeshObj(DynamicString<char> const* name, Elements const& elems,
                                       int hint) = 0;
    virtual SSlave<Wrap> CreateGObj(DynamicString<char> const* name, unsigned long long key) = 0;
    virtual SSlave<Wrap> CreateNObj(DynamicString<char> const* name, unsigned long long key,
                                    CSys<double> const* cs, Wrap* parent) = 0;
    virtual bool AllocFocusChoice(SSlave<Choice> c);
    virtual void ReleaseFocusChoice();
    // Destroys every node.
    virtual void RefreshWraps();
    virtual void ScanMaterials(MaterialsCell& out) = 0;
    virtual e_SelMode GetSelMode() = 0;
    virtual void SetSelMode(e_SelMode mode) = 0;
    virtual void SetNTool(unsigned long long key) = 0;
    virtual void SetPlatfTool() = 0;
    virtual SSlave<Wrap> GetSelWrap() = 0;
    // A new list owned by the caller.
    virtual Wraps* GetSelWraps() = 0;
    virtual void DeleteNode(SSlave<Wrap>& node, bool undo) = 0;
    virtual void UndoBegin(char const* a, char const* b) = 0;
    virtual void UndoEnd(char const* a, char const* b) = 0;
    virtual void UndoCancel() = 0;
    virtual void UndoObjDeleted(Wrap& w) = 0;
    virtual void UndoFullChange(Wrap& w) = 0;
    virtual Focus const& FocusC() const { return m_focus; }
    virtual Focus& FocusM() { return m_focus; }
    virtual bool IsUndoActive() const = 0;

    // ---- Nodes and picking ---------------------------------------------------------------------
    // Appends a node the scene owns from now on; gives a reference to it.
    SSlave<Wrap> AddWrap(Wrap* w);
    void CalcBB(Container<SSlave<Wrap>>& out, BEvent const& event, double tol);
    bool CalcPolPick(SObject<WrapEventPick>& out, BEvent& event);
    bool CalcObjPick(SSlave<Wrap>& out, BEvent& event);

    // ---- Conversions ---------------------------------------------------------------------------
    // Replaces the object nodes among nodes (with their modifier groups) and the platform meshes
    // by generic mesh objects. A node for which no replacement could be made is kept, and so
    // are the modifiers that cut into it.
    void ConvertToVemro(Container<SSlave<Wrap>> const& nodes);
    // Replaces the object nodes among nodes (with their modifier groups) by platform meshes and
    // selects the new nodes. Failed replacements keep their nodes as above.
    void ConvertToMesh(Container<SSlave<Wrap>> const& nodes);
};
