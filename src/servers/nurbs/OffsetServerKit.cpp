#include "servers/nurbs/OffsetServerKit.h"

#include <cmath>

void OffsetServerBindShow(OffsetTool& t, int set, int showHnd, int showDim) {
    if (Tag* h = ServerOptSetTag(set, showHnd)) t.SetShowHnd(*h);
    if (Tag* d = ServerOptSetTag(set, showDim)) t.SetShowHndVal(*d);
}

bool OffsetServerZones(OffsetTool const& t, EtpParamSel<double>& sel) {
    if (t.ZoneListCount() < 1 || t.ZonesC(0).Length() < 1) return false;
    t.ExportParamSel(0, sel);
    return sel.m_edges.Length() > 0;
}

void* OffsetServerValueGet(LwPlugin<OffsetTool>& p) {
    return p.m_tool.m_obj != nullptr ? p.m_tool.m_obj->ValueP() : nullptr;
}

bool OffsetServerValueSet(LwPlugin<OffsetTool>& p, ServerRow const& row, void* value) {
    if (p.m_tool.m_obj == nullptr || value == nullptr) return false;
    auto* v = static_cast<double*>(value);
    if (!ServerFoldLength(*v, row.fold)) return false;
    p.m_tool.m_obj->SetValues(*v);
    return true;
}
