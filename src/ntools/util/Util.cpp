#include "ntools/util/Util.h"

#include "mesh/polys/Elements.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/BTool.h"
#include "scene/Scene.h"
#include "scene/Ucs.h"
#include "scene/WrapFocusBuff.h"

Util::Util() = default;

Util::~Util() {
    ReleaseLists();
}

void Util::ReleaseLists() {
    m_wrapClones.Reset();
    m_selWraps.ResetObj();
}

void Util::Refresh() {
    if (IsDirty()) Choice::Refresh();
}

Wrap* Util::SelWrap(int i) const {
    if (m_selWraps.m_obj == nullptr) return nullptr;
    SSlave<Wrap> w;
    if (!m_selWraps.m_obj->GetSL(w, i)) return nullptr;
    return w.GetObj();
}

void Util::BeginFocus() {
    ReleaseLists();
    Scene* scene = m_scene.GetObj();
    if (scene != nullptr) m_selWraps.m_obj = scene->GetSelWraps();
    // Every selected node starts the focus with new buffers: the old ones go first, in a pass
    // of their own, so that a parent's new buffer never meets a child's stale one.
    int const n = SelCount();
    for (int i = 0; i < n; ++i)
        if (Wrap* w = SelWrap(i)) w->EndWrapFocus();
    for (int i = 0; i < n; ++i)
        if (Wrap* w = SelWrap(i)) w->BeginWrapFocus();
    // While the utility is focused, the persistent options linked to its tags follow it.
    FocusOptTags();
}

void Util::EndFocus() {
    if (IsTool())
        if (BTool* t = ToolM()) t->Reset();
    int const n = SelCount();
    for (int i = 0; i < n; ++i)
        if (Wrap* w = SelWrap(i)) w->EndWrapFocus();
    ReleaseLists();
}

void Util::Draw(BaseViewport<double>& /*vp*/, CSys<double> const* /*cs*/) {}

void Util::Build() {
    Refresh();
    ResetDrawBuff();
    if (m_selWraps.m_obj == nullptr) return;
    int const n = SelCount();
    // Lists past the count go, missing ones come empty; existing lists keep their clones.
    m_wrapClones.ReAlloc(n);
    // The count is read again after each step: a step may change the selection.
    for (int i = 0; i < SelCount(); ++i)
        if (Wrap* w = SelWrap(i)) Build(*w, i);
}

int Util::UtilMode() const {
    if (g_opt.m_obj == nullptr) return 0;
    Cell const* v = g_opt.m_obj->TagValue(Opt::e_UtilMode);
    auto const* e = dynamic_cast<EnumICell const*>(v);
    return e != nullptr ? e->Int() : 0;
}

bool Util::IsUcsPol() const {
    if (g_opt.m_obj == nullptr || !IsTool()) return false;
    SnapOpt const* snap = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
    if (snap == nullptr || !snap->IsUcs()) return false;
    auto const* t = dynamic_cast<UcsTool const*>(ToolC());
    Ucs const* ucs = t != nullptr ? t->WorkUcsC() : nullptr;
    return ucs != nullptr && ucs->IsPickPol();
}

void Util::RefreshWrapClones(Wrap& w, int i, int count) {
    int const want = count < 0 ? 0 : count;
    if (i < 0 || i >= m_wrapClones.Length() || m_wrapClones[i] == nullptr) return;
    Container<SSlave<Wrap>>& list = *m_wrapClones[i];
    if (list.Length() == want) return;
    Scene* scene = m_scene.GetObj();
    for (int j = 0; j < list.Length(); ++j) {
        SSlave<Wrap>* c = list[j];
        if (scene != nullptr && c != nullptr && c->GetObj() != nullptr) {
            SSlave<Wrap> own = *c;
            scene->DeleteNode(own, true);
        }
    }
    list.ReAlloc(0);
    list.ReAlloc(want);
    for (int j = 0; j < want; ++j) *list[j] = w.ClonePlatfNode(want);
}

SSlave<GObj> Util::BeginEditByUtil(Wrap& w, unsigned flags) {
    WrapFocusBuff* fb = w.FocusBuffM();
    if (fb == nullptr) return SSlave<GObj>();
    auto* obj = dynamic_cast<GObj*>(fb->EditGObjDefer(flags));
    if (obj == nullptr) return SSlave<GObj>();
    if (obj->m_elems != nullptr) obj->m_elems->BuildBegin(w);
    return SSlave<GObj>(obj);
}

void Util::EndEditByUtil(Wrap& /*w*/, SSlave<GObj> obj) {
    GObj* o = obj.GetObj();
    if (o != nullptr && o->m_elems != nullptr) o->m_elems->BuildEnd();
}

void UtilDefaultTag(HCell& c, int i) {
    if (i < 0 || i >= c.TagCount()) return;
    if (auto* h = dynamic_cast<HCell*>(c.TagM(i).GetDirt())) h->DefaultTags();
}
