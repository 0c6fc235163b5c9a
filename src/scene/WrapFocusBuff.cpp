/*
 * Captures a node's state when it enters focus, with the buffer class chosen by node kind. The
 * base constructor records the frames before it passes focus to the children, and derived
 * constructors add their copies after that. Teardown runs the other way: derived state goes first,
 * then the children are released.
 */
#include "scene/WrapFocusBuff.h"

#include "mesh/polys/QuadElem.h"
#include "scene/Scene.h"
#include "scene/Wrap.h"
#include "scene/WrapSnapBuff.h"

template <class T>
NurbsCache<T>::NurbsCache(NurbsCache const& src)
    : m_first(src.m_first), m_stamp(src.m_stamp), m_last(src.m_last) {
    m_model.CopyObj(src.m_model);
    m_selPnts.Copy(src.m_selPnts);
    m_selEdgs.Copy(src.m_selEdgs);
    m_selElems.Copy(src.m_selElems);
}

// The copy constructor is defined in this source file, so only the double version is available to
// other files at link time.
template class NurbsCache<double>;

namespace {
// The class key of the NURBS tools' base: a focus key of that family makes a NURBS buffer for
// nodes of kind 2.
constexpr unsigned long long c_focus_buff_ntool_skey = Crc64("NTool");
} // namespace

WrapFocusBuff::WrapFocusBuff(Wrap& w) : m_wrap(&w) {
    m_objCs.m_obj = new CSys<double>(w.GetPlatfObjCSys());
    m_placeCs.m_obj = new CSys<double>(w.GetPlatfObjRCSys());
    Container<SSlave<Wrap>> children;
    w.ChildrenSL(children);
    for (int j = 0; j < children.Length(); ++j)
        if (children[j] != nullptr)
            if (Wrap* c = children[j]->GetObj()) c->BeginWrapFocus();
}

WrapFocusBuff::~WrapFocusBuff() {
    // The placement frame doubles as the mark that the children still have to be released. The
    // node must still be alive here, because it is asked for its children again.
    if (m_placeCs.m_obj != nullptr) {
        m_placeCs.ResetObj();
        Container<SSlave<Wrap>> children;
        m_wrap->ChildrenSL(children);
        for (int j = 0; j < children.Length(); ++j)
            if (children[j] != nullptr)
                if (Wrap* c = children[j]->GetObj()) c->EndWrapFocus();
    }
    m_objCs.ResetObj();
}

WrapFocusBuff* WrapFocusBuff::CreateFocusBuff(Wrap& w) {
    // Kind 2 without a scene gets the geometry buffer. Kinds 5 and 7 fall to the default and hold
    // just the two frames.
    switch (w.Kind()) {
    case 2: {
        Scene const* s = w.m_scene;
        if (s != nullptr && s->FocusC().IsChoiceSKeyInherited(c_focus_buff_ntool_skey))
            return new WrapNurbsBuff(w);
        return new WrapGObjBuff(w);
    }
    case 4:
    case 8:
        return new WrapNurbsBuff(w);
    case 6:
        return new WrapVemroBuff(w);
    default:
        return new WrapFocusBuff(w);
    }
}

WrapGObjBuff::WrapGObjBuff(Wrap& w) : WrapFocusBuff(w) {}

WrapGObjBuff::~WrapGObjBuff() {
    m_editObj.ResetObj();
    m_downElem.ResetObj();
}

WrapVemroBuff::WrapVemroBuff(Wrap& w) : WrapFocusBuff(w) {}

WrapVemroBuff::~WrapVemroBuff() = default;

WrapNurbsBuff::WrapNurbsBuff(Wrap& w) : WrapFocusBuff(w) {
    if (NurbsCache<double> const* c = w.ReadNurbsCacheDefer()) m_downCache.m_obj = c->Clone();
}

WrapNurbsBuff::~WrapNurbsBuff() = default;

void WrapNurbsBuff::DrawDownStat(BaseViewport<double>& vp) const {
    Nurbs<double> const* model =
        m_downCache.m_obj != nullptr ? m_downCache.m_obj->ModelC() : nullptr;
    // Uses the frame captured at focus begin, so the dots stay put while the node moves.
    DrawNurbsEdgDots(vp, model, 15, e_ColProfile, m_objCs.m_obj);
}
