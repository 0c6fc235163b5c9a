#include "tool/PointTool.h"

#include "mesh/polys/BEvent.h"
#include "scene/Scene.h"
#include "snap/CSnap.h"
#include "tool/DragTool.h"

CSys<double> ToolTopCSys() {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0),
                        Vec3<double>(0, 0, 0));
}

void RegisterToolCells() {
    RegisterCellClass<PointTool>();
    RegisterCellClass<DragTool>();
}

PointTool::~PointTool() = default;

void PointTool::Reset() {
    m_own.ResetObj();
    BTool::Reset();
}

bool PointTool::CalcToolRCSys(CSys<double>& out) {
    out = ToolTopCSys();
    return false;
}

int PointTool::MouseDown(BEvent& event, Scene& scene) {
    // The buttons come first, as in every tool: a press on one places nothing.
    if (int const r = BTool::MouseDown(event, scene); r != MouseNone) return r;
    Vec3<double> const p = event.CalcSnapOut();
    if (Hnd* h = m_hnd.GetObj()) {
        h->m_pos = p;
        return MouseNextClick;
    }
    m_own.ResetObj();
    m_own.m_obj = new Hnd(p);
    AddHnd(*m_own.m_obj);
    m_hnd = SSlave<Hnd>(*m_own.m_obj);
    return MouseFirstClick;
}

int PointTool::MouseMove(BEvent& event, Scene& scene) {
    if (int const r = BTool::MouseMove(event, scene); r != MouseNone) return r;
    Hnd* h = m_hnd.GetObj();
    if (h == nullptr) return MouseNone;
    if (CSnap* snap = scene.m_snap.GetObj()) snap->SnapPoint(event, m_hnd, nullptr);
    h->MoveHnd(event);
    Refresh();
    return MouseNone;
}

int PointTool::MouseUp(BEvent& event, Scene& scene) {
    // A button pressed by this click is let go here, so that it does not stay held.
    if (int const r = BTool::MouseUp(event, scene); r != MouseNone) return r;
    return MouseDone;
}
