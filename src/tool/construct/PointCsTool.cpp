/*
 * Places a tool frame through a pivot handle and, in one mode, a second handle for its X
 * direction. The first click creates the handles and makes the pivot active; mouse moves then
 * change the frame from whichever handle is active, and Refresh puts the direction handle back in
 * line with the frame. Both handles are owned here, while the active handle is only a reference to
 * one of them.
 */
#include "tool/construct/PointCsTool.h"

#include "mesh/polys/BEvent.h"

PointCsTool::~PointCsTool() {
    m_pivotHnd.ResetObj();
    m_dirHnd.ResetObj();
}

void PointCsTool::Reset() {
    m_pivotHnd.ResetObj();
    m_dirHnd.ResetObj();
    CsTool::Reset();
}

void PointCsTool::Refresh() {
    CSys<double> cs;
    if (IsDirty() && IsPhased() && m_dirHnd.m_obj != nullptr && CalcToolRCSys(cs))
        m_dirHnd.m_obj->m_pos = cs.origin + cs.i;
    CsTool::Refresh();
}

void PointCsTool::Draw(BaseViewport<double>& vp, bool /*handles*/, bool /*helpers*/,
                       bool /*buttons*/) {
    if (m_pivotHnd.m_obj != nullptr && m_dirHnd.m_obj != nullptr)
        vp.DRAW_LINE(m_pivotHnd.m_obj->m_pos, m_dirHnd.m_obj->m_pos, e_ColHelper);
    CsTool::Draw(vp, true, false, true);
}

int PointCsTool::MouseMove(BEvent& event, Scene& scene) {
    // A move the base has handled must not also change the frame.
    if (CsTool::MouseMove(event, scene) != MouseNone) return MouseDrag;
    Hnd const* h = m_hnd.GetObj();
    Hnd const* o = m_pivotHnd.m_obj;
    if (h == nullptr || o == nullptr) return MouseDrag;
    if (h == o)
        ToolCSysOriginModif(o->m_pos);
    else if (h == m_dirHnd.m_obj)
        ToolCSysOriginIPntModif(o->m_pos, h->m_pos);
    return MouseDrag;
}

void PointCsTool::FirstMouseClick(BEvent& event, Scene& scene) {
    CsTool::FirstMouseClick(event, scene);
    *TagM(e_Phase).IntM() = 1;
    // The tool frame is the work plane's own; the handle marks the clicked point.
    ToolRayDirtM() = BRay<double>(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0));
    Vec3<double> const p = event.CalcSnapOut();
    m_pivotHnd.ResetObj();
    m_pivotHnd.m_obj = new CsHnd(p, this, 0, c_id_pivot);
    AddHnd(*m_pivotHnd.m_obj);
    if (m_mode == e_PointCsDir) {
        m_dirHnd.ResetObj();
        m_dirHnd.m_obj = new CsHnd(p, this, 0, c_id_dir);
        AddHnd(*m_dirHnd.m_obj);
    }
    // Makes the pivot active at once, so the next move already shifts the origin.
    m_hnd = SSlave<Hnd>(*m_pivotHnd.m_obj);
}

void PointCsTool::NextMouseClick(BEvent& event, Scene& scene) {
    CsTool::NextMouseClick(event, scene);
    // Runs after the base has chosen a handle, so the pivot is only a fallback.
    if (m_hnd.GetObj() == nullptr && m_pivotHnd.m_obj != nullptr)
        m_hnd = SSlave<Hnd>(*m_pivotHnd.m_obj);
}

void RegisterPointCsToolCells() {
    RegisterCellClass<PointCsTool>();
}
