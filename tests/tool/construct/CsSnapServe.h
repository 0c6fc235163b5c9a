#pragma once

// The snapping engine the construction-tool fixtures serve to their tools: loaded over the
// fixture's mesh, with a selection distance of two pixels, on a new kit scene; and its release,
// which puts back the work-plane pick the fixture replaced.

#include "../../scene/SceneKit.h"
#include "../../snap/SnapCoreKit.h"

#include "scene/Ucs.h"
#include "snap/CSnap.h"

#include <memory>

inline void CsServeSnap(CurveMemElements& mem, SNAP_OPTIONS& opts, std::unique_ptr<KitScene>& scene,
                        std::unique_ptr<CSnap>& snap) {
    mem.Load();
    opts.snap_pixels = 2;
    scene = std::make_unique<KitScene>();
    snap = std::make_unique<CSnap>(mem, opts, scene.get());
    snap->Alloc(e_AllocCurs | e_AllocPolys);
    scene->m_snap = SSlave<CSnap>(snap.get());
}

inline void CsDropSnap(std::unique_ptr<KitScene>& scene, std::unique_ptr<CSnap>& snap,
                       bool (*savedPick)(Ucs&, BEvent const&, Scene&)) {
    snap.reset();
    scene.reset();
    Ucs::s_pickUcs = savedPick;
}
