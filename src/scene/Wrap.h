#pragma once

// Wrap: a scene node. It holds one object (or a platform object) and answers what the models
// and objects ask of the node: its kind, its parent and children, its boxes and frames, its
// focus buffer, and the object it holds. The mesh model only hands it through (to BuildBegin
// and WriteMat of an element source).
//
// This is the least form of the node: the platform queries answer "nothing" (no parent, no
// children, no box, the identity frame) and the focus buffer is only a flag. A platform node
// overrides what it can answer; the node manages its own lifetime, so every shared reference
// to it reads null once it is gone.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/SMaster.h"

class Choice;

class Wrap {
public:
    // Kinds of node: -1 another object, 0 no object, 1 to 4 platform kinds, 5 an object derived
    // from the working geometry object, 6 the generic mesh object, 7 and 8 NURBS objects.
    static constexpr int c_kindOther = -1;
    static constexpr int c_kindNone = 0;
    static constexpr int c_kindGObj = 5;
    static constexpr int c_kindMesh = 6;
    static constexpr int c_kindNObjDerived = 7;
    static constexpr int c_kindNObj = 8;

    SMaster<Wrap> m_master;
    int m_kind = c_kindOther;

    Wrap() : m_master(this) {}
    Wrap(Wrap const&) = delete;
    Wrap& operator=(Wrap const&) = delete;
    virtual ~Wrap() { m_master.ClearObj(); }

    // ---- Shared-reference hooks ----------------------------------------------------------------
    bool IsThisSM() const { return true; }
    SMaster<Wrap>* ThisSM() { return &m_master; }
    SSlave<Wrap>* ThisSL() { return &m_master; }
    SMaster<Wrap> const* ThisSMC() const { return &m_master; }
    SSlave<Wrap> const* ThisSLC() const { return &m_master; }

    // ---- Platform queries (least answers) ------------------------------------------------------

    // Tells the platform that the object's data changed.
    virtual void DirtyPlatfData() {}
    // The node's world box; false when it has none.
    virtual bool CalcBoxWorld(BBox<double>& /*box*/) { return false; }
    // The node still refers to a live object.
    virtual bool IsValid() const { return true; }
    // The object's placement frame (the frame its geometry is given in).
    virtual CSys<double> GetPlatfObjRCSys() const {
        return CSys<double>(Vec3<double>(1.0, 0.0, 0.0), Vec3<double>(0.0, 1.0, 0.0),
                            Vec3<double>(0.0, 0.0, 1.0), Vec3<double>(0.0, 0.0, 0.0));
    }
    // The parent node; false when there is none.
    virtual bool ParentSL(SSlave<Wrap>& /*parent*/) { return false; }
    // The child nodes; false when there are none.
    virtual bool ChildrenSL(Container<SSlave<Wrap>>& /*children*/) { return false; }
    // The object the node holds, as a choice (objects of kinds 5 to 8); null for none.
    virtual Choice* WrapObjM() { return nullptr; }
    virtual Choice const* WrapObjC() const { return nullptr; }

    // ---- Focus ---------------------------------------------------------------------------------

    // The node keeps its focus buffer from here to EndWrapFocus.
    virtual void BeginWrapFocus() { m_focusBuff = true; }
    virtual void EndWrapFocus() { m_focusBuff = false; }
    bool IsFocusBuff() const { return m_focusBuff; }

    // ---- Kinds and frames ----------------------------------------------------------------------

    bool IsObjKind() const { return m_kind == c_kindGObj || m_kind == c_kindMesh; }
    bool IsObjOrNurbsKind() const { return m_kind >= c_kindGObj && m_kind <= c_kindNObj; }

    // The legacy placement frame: the fixed axis swap i = (1, 0, 0), j = (0, 0, 1),
    // k = (0, 1, 0), origin 0, which exchanges y and z between the core and the host.
    static CSys<double> CalcWrapRCSysLeg() {
        return CSys<double>(Vec3<double>(1.0, 0.0, 0.0), Vec3<double>(0.0, 0.0, 1.0),
                            Vec3<double>(0.0, 1.0, 0.0), Vec3<double>(0.0, 0.0, 0.0));
    }

private:
    bool m_focusBuff = false;
};
