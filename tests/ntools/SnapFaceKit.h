#pragma once

// The snapping stage of the tool and utility tests: a snapping engine over one face of 100 by
// 100 in z = 0, seen from the top and snapping within 2 pixels, made the scene's engine, with
// the work plane in its automatic mode and placed by snapping. Up after the options tree and
// the scene are made; Down before the scene goes.

#include "../objbase/CurveMemElements.h"
#include "../snap/SnapCoreKit.h"

#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/Scene.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "tool/UcsSnapPick.h"

#include <memory>

class SnapFaceStage {
public:
    CurveMemElements m_snapMem;
    SNAP_OPTIONS m_opts = SnapCoreOptions();
    std::unique_ptr<CSnap> m_snap;

    void Up(Scene& scene) {
        if (SnapOpt* s = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData))
            *s->TagM(SnapOpt::e_Mode).IntDirt() = Ucs::e_ModeAuto;
        m_savedPick = Ucs::s_pickUcs;
        InstallUcsSnapPick();
        int const a = m_snapMem.AddVertex({-50, -50, 0});
        int const b = m_snapMem.AddVertex({50, -50, 0});
        int const c = m_snapMem.AddVertex({50, 50, 0});
        int const d = m_snapMem.AddVertex({-50, 50, 0});
        m_snapMem.AddPolygon(MemElements::e_Face, {a, b, c, d});
        m_snapMem.Load();
        m_opts.snap_pixels = 2;
        m_snap = std::make_unique<CSnap>(m_snapMem, m_opts, &scene);
        m_snap->Alloc(e_AllocCurs | e_AllocPolys);
        scene.m_snap = SSlave<CSnap>(m_snap.get());
    }
    void Down() {
        m_snap.reset();
        Ucs::s_pickUcs = m_savedPick;
    }

private:
    bool (*m_savedPick)(Ucs&, BEvent const&, Scene&) = nullptr;
};
