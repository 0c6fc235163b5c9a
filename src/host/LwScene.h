#pragma once

// The host forms of the core's scene model. The host keeps no scene of objects for a tool: a
// tool sees only the active mesh layers during one use. So
// - LwScene, the module's single scene, owns the focus with the host event and viewport and
//   answers every scene-management request (objects, selection, undo, nodes) with "nothing";
// - LwWrap stands for the host layer (the scene-level wrap) or for one working object, with the
//   host's fixed frame, and answers node requests with "nothing";
// - LwGObj is the working-object base that carries its own host mesh view.
//
// The scene lives in `lw_scene` from start-up to shutdown; the scene-level wrap in `lw_wrap`,
// made at start-up on that scene and released at shutdown with it (a wrap keeps a pointer to
// its scene, so it must not outlive it). Host user-interface thread only.

#include "base/SObject.h"
#include "host/LwElements.h"
#include "objbase/GObj.h"
#include "scene/Scene.h"

class LwEvent;
class LwViewport;

class LwScene : public Scene {
public:
    // The focus owns a new LwEvent (projection axis -1) and a new LwViewport.
    LwScene();
    ~LwScene() override;

    LwEvent* EventM();
    LwViewport* VptM();

    SSlave<Wrap> CreateMeshObj(DynamicString<char> const* name, Elements const& elems,
                               int hint) override;
    SSlave<Wrap> CreateGObj(DynamicString<char> const* name, unsigned long long key) override;
    SSlave<Wrap> CreateNObj(DynamicString<char> const* name, unsigned long long key,
                            CSys<double> const* cs, Wrap* parent) override;
    void ScanMaterials(MaterialsCell& out) override;
    e_SelMode GetSelMode() override { return e_SelNone; }
    void SetSelMode(e_SelMode mode) override;
    void SetNTool(unsigned long long key) override;
    void SetPlatfTool() override;
    SSlave<Wrap> GetSelWrap() override { return SSlave<Wrap>(); }
    Wraps* GetSelWraps() override { return nullptr; }
    void DeleteNode(SSlave<Wrap>& node, bool undo) override;
    void UndoBegin(char const* a, char const* b) override;
    void UndoEnd(char const* a, char const* b) override;
    void UndoCancel() override;
    void UndoObjDeleted(Wrap& w) override;
    void UndoFullChange(Wrap& w) override;
    bool IsUndoActive() const override { return false; }
};

class LwWrap : public Wrap {
public:
    // The host's frame: y and z exchanged against the core's.
    CSys<double> const m_hostCs{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0),
                                Vec3<double>(0, 0, 0)};
    SSlave<GObj> m_gobj; // the wrapped working object; empty for the scene-level wrap

    // The scene-level wrap (no object).
    explicit LwWrap(Scene& scene);
    // A wrap of a working object.
    LwWrap(Scene& scene, GObj& obj);
    ~LwWrap() override;

    void CalcName(DynamicString<char>& out) override;
    Nurbs<double>* CalcNurbsFromPlatfObj(CSys<double> const* cs) override;
    bool CalcBoxWorld(BBox<double>& out) override;
    // True exactly while the wrapped object exists.
    bool IsValid() const override { return m_gobj.GetObj() != nullptr; }
    bool IsParent() override { return false; }
    bool IsEqual(Wrap& w) override;
    bool IsHidden() override { return false; }
    NurbsCache<double>* ReadNurbsCacheDefer() override { return nullptr; }
    void WriteNurbsSel(Nurbs<double>* model, Cell const* sel, Tag const* tag, bool undo) override;
    void ModifyNurbsPnts(ModifyNurbs<double> const& mod, bool undo) override;
    void SetNodeName(DynamicString<char> const& name) override;
    CSys<double> GetPlatfObjCSys() const override { return m_hostCs; }
    CSys<double> GetPlatfObjRCSys() const override { return m_hostCs; }
    void SetPlatfObjCSys(CSys<double> const& cs, bool undo) override;
    void SetPlatfObjRCSys(CSys<double> const& cs, bool undo) override;
    void CopyMaterials(Wrap& w) override;
    void SelectNodeNew() override;
    void SelectNodeAdd() override;
    void SelectNodeSub() override;
    bool AttachChild(Wrap& child) override;
    bool DetachFromParent() override { return false; }
    void SelectParent() override;
    void ExportPlatfMeshToElemIn(Elements& elems) override;
    int DirtyDataCnt() const override { return 0; }
    int DirtySelCnt() const override { return 0; }
    bool ParentSL(SSlave<Wrap>& out) override;
    bool ChildrenSL(Container<SSlave<Wrap>>& out) override;
    WrapObj const* WrapGObjC() const override { return m_gobj.GetObj(); }
    WrapObj* WrapGObjM() override { return m_gobj.GetObj(); }
    Choice const* WrapNObjC() const override { return nullptr; }
    Choice* WrapNObjM() override { return nullptr; }
};

class LwGObj : public GObj {
public:
    // Over its own host mesh view.
    LwGObj();
    // Over the given mesh interface; the own view is made all the same but not used.
    explicit LwGObj(Elements& elems);
    ~LwGObj() override;

    LwElements& LwElems() { return m_lwElems; }

private:
    // Only its address is taken before it is constructed: the base keeps a pointer.
    LwElements m_lwElems;
};

// The module's scene; empty before start-up and after shutdown.
extern SObject<LwScene> lw_scene;
// The scene-level host wrap on lw_scene; empty before start-up and after shutdown.
extern SObject<Wrap> lw_wrap;
