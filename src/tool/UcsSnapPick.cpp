#include "tool/UcsSnapPick.h"

#include "scene/Scene.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"

bool UcsSnapPick(Ucs& ucs, BEvent const& event, Scene& scene) {
    CSnap* snap = scene.m_snap.GetObj();
    return snap != nullptr && snap->PickUcs(ucs, event);
}

void InstallUcsSnapPick() {
    Ucs::s_pickUcs = &UcsSnapPick;
}
