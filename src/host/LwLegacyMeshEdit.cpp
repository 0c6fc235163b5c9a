/*
 * Forwards legacy mesh requests to the function table of one open host operation, passing that
 * operation's editState first. Handles, layers, modes and host results go through untouched; the
 * point and polygon records are rebuilt in the legacy layout. Scans take a detour: the legacy
 * callback and its data travel in a small record to a forwarding function, which converts the
 * host's record before calling the legacy one.
 */
#include "host/LwLegacyMeshEdit.h"

namespace {

// The host's handles are the legacy code's: the same opaque types, passed through unchanged.
LegacyPointInfo LegacyPoint(st_EDPointInfo const& p) {
    return LegacyPointInfo{p.id, p.flags, {p.position[0], p.position[1], p.position[2]}};
}

LegacyPolygonInfo LegacyPolygon(st_EDPolygonInfo const& p) {
    return LegacyPolygonInfo{p.id, p.flags, p.pointCount, p.pointIds, p.surfaceName, p.typeId};
}

// A legacy scan callback and its data, carried through the host's scan as its data.
template <class F>
struct LegacyScanCall {
    F* fn;
    void* data;
};

// The legacy record lasts for this one call, so a callback that keeps it must copy it. The
// callback's result goes back to the host, where 0 continues the scan.
HostResult ForwardPointScan(void* data, st_EDPointInfo const* info) {
    auto const* call = static_cast<LegacyScanCall<LegacyPointScan> const*>(data);
    LegacyPointInfo const rec = LegacyPoint(*info);
    return call->fn(call->data, &rec);
}

HostResult ForwardPolygonScan(void* data, st_EDPolygonInfo const* info) {
    // The cast must name the callback type ScanPolygons wrapped, since void* carries no type to
    // check.
    auto const* call = static_cast<LegacyScanCall<LegacyPolygonScan> const*>(data);
    LegacyPolygonInfo const rec = LegacyPolygon(*info);
    return call->fn(call->data, &rec);
}

} // namespace

int LwLegacyMeshEdit::CountPoints(int layer, int mode) {
    return m_op->countPoints(m_op->editState, layer, mode);
}

int LwLegacyMeshEdit::CountPolygons(int layer, int mode) {
    return m_op->countPolygons(m_op->editState, layer, mode);
}

int LwLegacyMeshEdit::ScanPoints(LegacyPointScan* fn, void* data, int layer) {
    // This record lives on the stack, so the scan has to finish before pointScan returns.
    LegacyScanCall<LegacyPointScan> call{fn, data};
    return m_op->pointScan(m_op->editState, ForwardPointScan, &call, layer);
}

int LwLegacyMeshEdit::ScanPolygons(LegacyPolygonScan* fn, void* data, int layer) {
    LegacyScanCall<LegacyPolygonScan> call{fn, data};
    return m_op->polygonScan(m_op->editState, ForwardPolygonScan, &call, layer);
}

bool LwLegacyMeshEdit::DescribePoint(LegacyPointId id, LegacyPointInfo& out) {
    st_EDPointInfo const* info = m_op->describePoint(m_op->editState, id);
    // A null answer leaves out unchanged, so callers must test the result before reading it.
    if (!info) return false;
    out = LegacyPoint(*info);
    return true;
}

bool LwLegacyMeshEdit::DescribePolygon(LegacyPolygonId id, LegacyPolygonInfo& out) {
    st_EDPolygonInfo const* info = m_op->describePolygon(m_op->editState, id);
    if (!info) return false;
    out = LegacyPolygon(*info);
    return true;
}

bool LwLegacyMeshEdit::PolygonNormal(LegacyPolygonId id, double normal[3]) {
    return m_op->polygonNormal(m_op->editState, id, normal) != 0;
}

LegacyPointId LwLegacyMeshEdit::NewPoint(double const position[3]) {
    return m_op->newPoint(m_op->editState, position);
}

LegacyPolygonId LwLegacyMeshEdit::NewFace(char const* surface, int count,
                                          LegacyPointId const* points) {
    return m_op->newFace(m_op->editState, surface, count, points);
}

int LwLegacyMeshEdit::RemovePoint(LegacyPointId id) {
    return m_op->removePoint(m_op->editState, id);
}

int LwLegacyMeshEdit::RemovePolygon(LegacyPolygonId id) {
    return m_op->removePolygon(m_op->editState, id);
}

int LwLegacyMeshEdit::WriteColour(LegacyPolygonId id, char const* name) {
    // The colour is stored as the polygon's VH_TAG_COLR tag.
    return m_op->writeTag(m_op->editState, id, VH_TAG_COLR, name);
}
