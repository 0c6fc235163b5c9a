#pragma once

// What the servers on the offset edit tool (Offset Curve, Offset Edge, Round Edge, Road) share
// beyond the frame of NurbsServerKit.h: the tool made with the server's pick masks and value
// range, its handle switches bound to the server's option set, the gate (zones on the layer's
// object) with the export of the zones as an edge parameter selection, and the panel row of
// the zones' value ("Offset <shift>", "Radius-Distance <shift>", ...), which shows the value of
// the first zone with a handle and writes a typed value into every zone.
//
// Host user-interface thread only.

#include "ntools/edit/EtpParamSel.h"
#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/OffsetTool.h"

// How a server makes its tool: the masks of a plain and of a control-key click, and the range
// of the zone values (a ValType "Range": 0 none, 1 not below 0).
struct OffsetServerMasks {
    unsigned mask = 0;
    unsigned ctrl = 0;
    int range = 0;
};

// Step 2 for the offset tool: made on the model when missing, bind(tool) binds its tags to the
// option set, then its option tags are focused.
template <class Bind>
OffsetTool& OffsetServerTool(LwPlugin<OffsetTool>& p, OffsetServerMasks const& m, Bind bind) {
    if (p.m_tool.m_obj == nullptr) {
        p.m_tool.m_obj =
            new OffsetTool(*p.m_model.m_obj, f_SnapMask(m.mask), f_SnapMask(m.ctrl), m.range);
        bind(*p.m_tool.m_obj);
        p.m_tool.m_obj->FocusOptTags();
    }
    return *p.m_tool.m_obj;
}

// Whether an output holds a flat face (a polygon or flat surface) of no area: what an offset or
// a round as large as a face beside its edges is wide leaves of that face. Curved surfaces are
// not judged: the control polygon of a closed band's boundary encloses nothing though the band
// does.
bool OffsetServerFaceFlat(Nurbs<double> const& out);

// The tool's show-handle and show-value switches bound to tags showHnd and showDim of option
// set `set` (a missing tag leaves its switch unbound).
void OffsetServerBindShow(OffsetTool& t, int set, int showHnd, int showDim);

// Step 3 and the selection of step 4: false (nothing to compute) unless the layer's object
// holds a zone; else the zones of object 0 exported into sel.
bool OffsetServerZones(OffsetTool const& t, EtpParamSel<double>& sel);

// The zones' value row: NurbsServerValueGet / NurbsServerValueSet (NurbsServerKit.h).
inline void* OffsetServerValueGet(LwPlugin<OffsetTool>& p) {
    return NurbsServerValueGet(p);
}
inline bool OffsetServerValueSet(LwPlugin<OffsetTool>& p, ServerRow const& row, void* value) {
    return NurbsServerValueSet(p, row, value);
}
