#pragma once

// Wrap: a scene node: one object of the scene (a platform mesh, a NURBS object or one of the
// system's own objects) behind a fixed interface. The core asks the wrap for the object's
// name, box, frames, parent and children, materials and mesh data, and a platform answers;
// the operations a platform implements have the neutral answers of a node that wraps nothing
// here (no name, no box, no parent, no children, nothing written). The wrap owns the node's
// working state of the core: a focus buffer while its object is edited, a snap buffer and a
// NURBS cache.
//
// Wraps: an abstract list of wraps; AllWraps: the list of all nodes of a scene.
//
// WrapObj: what the scene needs of the object of an object node (kinds 5 and 6): the working
// geometry object implements it, so that the scene reaches the object's polygons, elements
// and volumes and lets it snap without knowing its class.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "cell/Cell.h"
#include "cell/EnumICell.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/SnapMask.h"

class BEvent;
class Choice;
class CVolumes;
class Elements;
class Hnd;
class Polys;
class Scene;
class Tag;
class Wrap;
class WrapFocusBuff;
class WrapSnapBuff;
template <class T>
class Nurbs;
template <class T>
class NurbsCache;
template <class T>
class ModifyNurbs;

// Node kinds.
enum e_WrapKind : int {
    e_WrapOther = -1,  // an object of any other class
    e_WrapNone = 0,    // no object: a node of the platform itself
    e_WrapGObj = 5,    // an object derived from the working geometry object
    e_WrapVemro = 6,   // the generic mesh object
    e_WrapNObjDer = 7, // an object derived from the NURBS object class
    e_WrapNObj = 8,    // a NURBS object
};

// How a parent's exported volumes are placed: 0 in world, flipped; 1 left in the parent's
// frame; 2 in this node's frame.
enum e_WrapTransf : int {
    e_WrapTransfWorldFlip = 0,
    e_WrapTransfParent = 1,
    e_WrapTransfNode = 2,
};

// What a parent exports (the value of an ec_WrapExportType cell): 0 its polygons as volumes,
// 1 its platform mesh.
enum e_WrapExport : int {
    e_WrapExportVolume = 0,
    e_WrapExportMesh = 1,
};

// The object of an object node, as the scene reaches it.
class WrapObj {
public:
    virtual ~WrapObj() = default;
    // The object as a choice (the focus compares it with the focused choice).
    virtual Choice* WrapChoiceM() = 0;
    Choice const* WrapChoiceC() const { return const_cast<WrapObj*>(this)->WrapChoiceM(); }
    // The object's polygon set, elements and volume set; null when it has none.
    virtual Polys* WrapPolysM() = 0;
    Polys const* WrapPolysC() const { return const_cast<WrapObj*>(this)->WrapPolysM(); }
    virtual Elements* WrapElemM() = 0;
    virtual CVolumes* WrapVolumesM() = 0;
    // Reads the object from the input side of elems, by the flags of what it reads (curves
    // 0x01, curve groups 0x02, polygons 0x04, volumes 0x08, UVs 0x10, topology 0x20, selected
    // only 0x40); whether it succeeded.
    virtual bool WrapAlloc(Elements& elems, unsigned flags) = 0;
    // A new object of the working geometry class on elems, owned by the caller.
    virtual WrapObj* WrapNewGObj(Elements& elems) = 0;
    // The object builds primary geometry.
    virtual bool IsBuild() const = 0;
    // The object cuts into its parent (a window into a wall, a roof into what lies under it).
    virtual bool IsParentModifier() const { return false; }
    // Empties the object's geometry.
    virtual void WrapResetGeom() {}
    // A generic mesh object takes the mesh it holds into its tags; nothing for other objects.
    virtual void WrapRefreshTagsFromGeom() {}
    // The object's last modifier exists and is alive.
    virtual bool IsLastModifierLive() const = 0;
    // Offers the object's snap candidates, with picks on node, to the event.
    virtual void WrapSnap(BEvent& event, SSlave<Hnd> const& hnd, SSlave<Wrap> const& node,
                          f_SnapMask mask) = 0;
};

class Wrap : public Cell {
    CELL_IDENTITY(Cell, "Wrap")
    static Wrap* Create() { return nullptr; }

    // The fixed frame that exchanges y and z between the core's frame and the host's.
    static CSys<double> const& AxisSwapCSys();

    SMaster<Cell> m_master;
    Scene* m_scene = nullptr; // not owned
    int m_kind = e_WrapOther;
    int m_id = 0; // from a module-wide counter, 0 for the first node
    int m_undoStamp = -1;
    SObject<WrapFocusBuff> m_focusBuff;       // while in focus
    SObject<WrapSnapBuff> m_snapBuff;         // from first use
    SObject<NurbsCache<double>> m_nurbsCache; // the node's NURBS cache

    // A node that wraps nothing (kind 0) and belongs to no scene.
    Wrap();
    // A node of scene for obj; the kind follows obj's class. The wrap does not keep obj.
    Wrap(Scene& scene, SSlave<Choice> const& obj);
    Wrap(Wrap const&) = delete;
    Wrap& operator=(Wrap const&) = delete;
    ~Wrap() override;

    bool IsThisSM() const override { return true; }
    SMaster<Cell>* ThisSM() override { return &m_master; }
    SSlave<Cell>* ThisSL() override { return &m_master; }
    SMaster<Cell> const* ThisSMC() const override { return &m_master; }
    SSlave<Cell> const* ThisSLC() const override { return &m_master; }

    using Cell::IsEqual;
    using Cell::IsParent;

    // The node count handed out so far (the next node's id).
    static int NextId();

    // ---- Operations of nodes, in slot order ----------------------------------------------------
    virtual SSlave<Wrap> ClonePlatfNode(int /*mode*/) { return SSlave<Wrap>(); }
    virtual void DirtyPlatfData() {}
    virtual void CalcName(DynamicString<char>& /*out*/) {}
    // A new model owned by the caller, or null.
    virtual Nurbs<double>* CalcNurbsFromPlatfObj(CSys<double> const* /*cs*/) { return nullptr; }
    virtual bool CalcBoxWorld(BBox<double>& /*out*/) { return false; }
    virtual bool IsValid() const { return true; }
    virtual bool IsParent() { return false; }
    virtual bool IsEqual(Wrap& w) { return &w == this; }
    virtual bool IsHidden() { return false; }
    virtual NurbsCache<double>* ReadNurbsCacheDefer() { return m_nurbsCache.m_obj; }
    // Takes model and sel over (either may be null); a node of no platform drops them.
    virtual void WriteNurbsSel(Nurbs<double>* model, Cell const* sel, Tag const* tag, bool undo);
    virtual void ModifyNurbsPnts(ModifyNurbs<double> const& /*mod*/, bool /*undo*/) {}
    virtual void SetNodeName(DynamicString<char> const& /*name*/) {}
    virtual CSys<double> GetPlatfObjCSys() const { return AxisSwapCSys(); }
    virtual CSys<double> GetPlatfObjRCSys() const { return AxisSwapCSys(); }
    virtual void SetPlatfObjCSys(CSys<double> const& /*cs*/, bool /*undo*/) {}
    virtual void SetPlatfObjRCSys(CSys<double> const& /*cs*/, bool /*undo*/) {}
    virtual void CopyMaterials(Wrap& /*w*/) {}
    virtual void SelectNodeNew() {}
    virtual void SelectNodeAdd() {}
    virtual void SelectNodeSub() {}
    virtual bool AttachChild(Wrap& child);
    virtual bool DetachFromParent();
    virtual void SelectParent() {}
    virtual bool ImportPlatfMeshFromElemOut(Elements& elems);
    virtual void ExportPlatfMeshToElemIn(Elements& /*elems*/) {}
    virtual int DirtyDataCnt() const { return 0; }
    virtual int DirtySelCnt() const { return 0; }
    virtual bool ParentSL(SSlave<Wrap>& /*out*/) { return false; }
    virtual bool ChildSL(SSlave<Wrap>& /*out*/) { return false; }
    virtual bool ChildrenSL(Container<SSlave<Wrap>>& /*out*/) { return false; }
    virtual WrapObj const* WrapGObjC() const { return nullptr; }
    virtual WrapObj* WrapGObjM() { return nullptr; }
    virtual Choice const* WrapNObjC() const { return nullptr; }
    virtual Choice* WrapNObjM() { return nullptr; }

    // ---- Core operations -----------------------------------------------------------------------
    int Kind() const { return m_kind; }
    bool IsObjKind() const { return m_kind == e_WrapGObj || m_kind == e_WrapVemro; }
    // Kinds whose geometry the NURBS snap buffer reads.
    bool IsNurbsKind() const { return (m_kind >= 1 && m_kind <= 4) || m_kind == 7 || m_kind == 8; }

    void BeginWrapFocus();
    void EndWrapFocus();
    WrapSnapBuff* SnapBuffDefer();
    WrapFocusBuff* FocusBuffM() const { return m_focusBuff.m_obj; }
    WrapSnapBuff* SnapBuffM() const { return m_snapBuff.m_obj; }
    Choice* WrapObjM();
    Choice const* WrapObjC() const;
    bool UndoChange(int change);
    bool CalcElemInFromMeshOut() { return false; }
    bool CalcNurbsWorkplane(CSys<double>& out);
    bool CalcParent_nvol(WrapObj& obj, bool unused, e_WrapTransf transf,
                         ec_WrapExportType const& type);
    // out receives a new object owned by the caller, or stays null.
    void CalcParentGObjCs_npol(SObject<WrapObj>& out, ec_WrapExportType const& type, bool unused,
                               double& tol);
    void CalcPivotSnap(BEvent& event, SSlave<Hnd> const& hnd, f_SnapMask mask);
    void DrawStat(BaseViewport<double>& vp);

    // ---- Conversions ---------------------------------------------------------------------------
    // The build list (object nodes whose objects build primary geometry) and the modifier list
    // (object nodes whose objects cut into their parent) of nodes, closed over the modifier
    // relation: a modifier drags in its building parent, a building node its modifier
    // children. Appends to both lists.
    static void CalcIncidBuildModif(Container<SSlave<Wrap>>& build, Container<SSlave<Wrap>>& modif,
                                    Container<SSlave<Wrap>> const& nodes);
    // Moves old's parent link and children to repl, keeping every node's placement frame;
    // nothing unless both nodes are valid.
    static void ReconnectLeg(Wrap& repl, Wrap& old);
    // A new node holding a generic mesh object made from this node's platform mesh; empty when
    // the scene makes no node.
    SSlave<Wrap> CloneVemroObj();
    // This node's generic mesh object reads the mesh from its elements' input side.
    void AllocVemroObjMeshFromInElem();
    // A new platform mesh node made from this node's object; empty when the scene makes none.
    SSlave<Wrap> ClonePlatfMesh(int hint);
};

class Wraps {
public:
    SMaster<Wraps> m_master;
    bool m_geomSelected = false;

    Wraps() : m_master(this) {}
    Wraps(Wraps const&) = delete;
    Wraps& operator=(Wraps const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<Wraps> const* ThisSMC() const { return &m_master; }
    virtual SSlave<Wraps> const* ThisSLC() const { return &m_master; }
    virtual SMaster<Wraps>* ThisSM() { return &m_master; }
    virtual SSlave<Wraps>* ThisSL() { return &m_master; }
    virtual ~Wraps() { m_master.ClearObj(); }
    virtual bool IsValidSelObj(Scene& /*scene*/) const { return true; }
    virtual int Count() const = 0;
    virtual Wrap const* GetC(int i) const = 0;
    virtual Wrap* GetM(int i) = 0;
    virtual bool GetSL(SSlave<Wrap>& out, int i) const = 0;
    virtual Wraps const* SelWrapsC() const = 0;

    // The first index whose wrap IsEqual w; -1 when none.
    int FindI(Wrap& w);
    // mode: 1 elements, 2 edges, 3 points (e_SelMode).
    void RefreshGeomSelected(int const& mode);
};

class AllWraps : public Wraps {
public:
    Container<Wrap>* m_cont;

    // Binds to the scene's nodes and purges them: from the last to the first, an empty slot is
    // removed and an invalid node destroyed and removed; the last slot fills the gap.
    explicit AllWraps(Scene& scene);

    int Count() const override { return m_cont->Length(); }
    Wrap const* GetC(int i) const override { return (*m_cont)[i]; }
    Wrap* GetM(int i) override { return (*m_cont)[i]; }
    bool GetSL(SSlave<Wrap>& out, int i) const override;
    Wraps const* SelWrapsC() const override { return nullptr; }
};
