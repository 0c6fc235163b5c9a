#include "servers/nurbs/OffsetServerKit.h"

void OffsetServerBindShow(OffsetTool& t, int set, int showHnd, int showDim) {
    if (Tag* h = ServerOptSetTag(set, showHnd)) t.SetShowHnd(*h);
    if (Tag* d = ServerOptSetTag(set, showDim)) t.SetShowHndVal(*d);
}

bool OffsetServerZones(OffsetTool const& t, EtpParamSel<double>& sel) {
    if (t.ZoneListCount() < 1 || t.ZonesC(0).Length() < 1) return false;
    t.ExportParamSel(0, sel);
    return sel.m_edges.Length() > 0;
}
