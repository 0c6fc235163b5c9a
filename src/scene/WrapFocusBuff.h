#pragma once

// Focus buffers: while a node's object is being edited the node holds the state captured when
// the focus began: the node's two frames, and by node kind a copy of its NURBS cache (the down
// state on which NURBS tools build and which the NURBS snap buffer and the selection test
// read), or slots for a down copy of a platform mesh and an editable object made from it.
// Making a buffer puts the node's live children into focus too; destroying it withdraws the
// focus from them, so a parent and everything linked to it are edited together.

#include "base/CSys.h"
#include "base/SObject.h"
#include "cell/Cell.h"
#include "geom/elem/BaseViewport.h"
#include "scene/NurbsCache.h"

class QuadElem;
class Wrap;
class WrapObj;

class WrapFocusBuff : public Cell {
    CELL_IDENTITY(Cell, "WrapFocusBuff")
    static WrapFocusBuff* Create() { return nullptr; }

    Wrap* m_wrap;                    // the owning node; not owned
    SObject<CSys<double>> m_objCs;   // the node's object frame at focus begin
    SObject<CSys<double>> m_placeCs; // the node's placement frame at focus begin

    explicit WrapFocusBuff(Wrap& w);
    WrapFocusBuff(WrapFocusBuff const&) = delete;
    WrapFocusBuff& operator=(WrapFocusBuff const&) = delete;
    ~WrapFocusBuff() override;

    // The down copy of a platform mesh; null when there is none.
    virtual QuadElem* DownElemDefer() { return nullptr; }
    // The editable object; null when there is none. The flags are those of WrapObj::WrapAlloc.
    virtual WrapObj* EditGObjDefer(unsigned /*flags*/) { return nullptr; }

    // A new buffer for w's kind, owned by the caller.
    static WrapFocusBuff* CreateFocusBuff(Wrap& w);
};

class WrapGObjBuff : public WrapFocusBuff {
    CELL_IDENTITY(WrapFocusBuff, "WrapGObjBuff")
    static WrapGObjBuff* Create() { return nullptr; }

    SObject<QuadElem> m_downElem;
    SObject<WrapObj> m_editObj;

    explicit WrapGObjBuff(Wrap& w);
    ~WrapGObjBuff() override;

    QuadElem* DownElemDefer() override { return m_downElem.m_obj; }
    WrapObj* EditGObjDefer(unsigned /*flags*/) override { return m_editObj.m_obj; }
};

class WrapVemroBuff : public WrapFocusBuff {
    CELL_IDENTITY(WrapFocusBuff, "WrapVemroBuff")
    static WrapVemroBuff* Create() { return nullptr; }

    SObject<QuadElem> m_downElem;

    explicit WrapVemroBuff(Wrap& w);
    ~WrapVemroBuff() override;

    QuadElem* DownElemDefer() override { return m_downElem.m_obj; }
};

class WrapNurbsBuff : public WrapFocusBuff {
    CELL_IDENTITY(WrapFocusBuff, "WrapNurbsBuff")
    static WrapNurbsBuff* Create() { return nullptr; }

    SObject<NurbsCache<double>> m_downCache;

    // Takes a copy of the node's NURBS cache; none when the node has none.
    explicit WrapNurbsBuff(Wrap& w);
    ~WrapNurbsBuff() override;

    NurbsCache<double> const* DownCacheC() const { return m_downCache.m_obj; }
    // Every edge of every element of the down model as dots (spacing 15, dash-dot style 1,
    // colour 9) in the buffer's object frame.
    void DrawDownStat(BaseViewport<double>& vp) const;
};
