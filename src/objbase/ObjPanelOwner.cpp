#include "objbase/GObj.h"
#include "objbase/ObjCells.h"
#include "scene/NumPanel.h"
#include "scene/Scene.h"
#include "scene/Wrap.h"

namespace {

// A panel held by a working object reaches the scene through the object's node. Utilities,
// the other kind of panel owner, are not part of this build.
class ObjPanelOwnerHook : public NumPanelOwnerHook {
public:
    SSlave<Scene> OwnerScene(Cell& owner) override {
        Wrap* const node = OwnerWrap(owner);
        Scene* const scene = node != nullptr ? node->m_scene : nullptr;
        return scene != nullptr ? SSlave<Scene>(*scene) : SSlave<Scene>();
    }
    Wrap* OwnerWrap(Cell& owner) override {
        if (!owner.IsInherited(GObj::c_skey)) return nullptr;
        return static_cast<GObj&>(owner).NodeM();
    }
};

ObjPanelOwnerHook g_obj_panel_owner_hook;

} // namespace

void InstallObjPanelOwner() {
    SetNumPanelOwnerHook(&g_obj_panel_owner_hook);
}
