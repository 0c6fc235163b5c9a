/*
 * Moves the UV settings of one record between the option block and st_UV_OPTIONS, and serves them
 * singly to the panel. Reading a control also decides whether it applies, and the panel's write
 * asks that read first, so both follow the same rule.
 */
#include "servers/frame/ServerUV.h"

#include "cell/EnumICell.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"

#include <algorithm>
#include <cmath>

namespace {

// The panel shows copies of the record's fields.
int s_server_uv_flags[2] = {0, 0};
double s_server_uv_sizes[2] = {1.0, 1.0};

// The field k of the record: make UV map, real-world size, U size, V size.
std::size_t ServerUVField(ServerUVRecord r, int k) {
    constexpr std::size_t c_fields[4] = {0, 4, 24, 32};
    // A record at offset 100 has its U size (k = 2) at 124. The stretch mode has no k: it is
    // reached through r.cell.
    return r.offset + c_fields[k];
}

} // namespace

void ServerUVOptions(ServerUVRecord r, st_UV_OPTIONS& out) {
    // Cleared ahead of the early return, so a reused struct keeps no old values.
    out = st_UV_OPTIONS{};
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return;
    out.Active = leg->Int32(ServerUVField(r, 0));
    out.RealWorld = leg->Int32(ServerUVField(r, 1));
    out.StretchMode = leg->UVStretchCell(r.cell).Int();
    out.SizeU = leg->Double(ServerUVField(r, 2));
    out.SizeV = leg->Double(ServerUVField(r, 3));
}

void ServerUVStore(ServerUVRecord r, st_UV_OPTIONS const& in) {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr) return;
    leg->SetInt32(ServerUVField(r, 0), in.Active);
    leg->SetInt32(ServerUVField(r, 1), in.RealWorld);
    leg->UVStretchCell(r.cell).IntM() = in.StretchMode;
    leg->SetDouble(ServerUVField(r, 2), in.SizeU);
    leg->SetDouble(ServerUVField(r, 3), in.SizeV);
}

bool ServerIsUVCtl(unsigned long id) {
    return id >= e_CtlMakeUV && id <= e_CtlVSize;
}

void* ServerGetUV(ServerUVRecord r, unsigned long id) {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || !ServerIsUVCtl(id)) return nullptr;
    int const k = int(id - e_CtlMakeUV);
    s_server_uv_flags[0] = leg->Int32(ServerUVField(r, 0));
    s_server_uv_flags[1] = leg->Int32(ServerUVField(r, 1));
    if (k == 0) return &s_server_uv_flags[0];
    // Each flag gates what follows: with the map on and real-world size off, k = 1 is answered but
    // 2 and 3 give null.
    if (s_server_uv_flags[0] == 0) return nullptr;
    if (k == 1) return &s_server_uv_flags[1];
    if (s_server_uv_flags[1] == 0) return nullptr;
    s_server_uv_sizes[k - 2] = leg->Double(ServerUVField(r, k));
    // The next read of the same control, for whichever record, overwrites this copy.
    return &s_server_uv_sizes[k - 2];
}

bool ServerSetUV(ServerUVRecord r, unsigned long id, void* value) {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || value == nullptr || ServerGetUV(r, id) == nullptr) return false;
    int const k = int(id - e_CtlMakeUV);
    if (k < 2) {
        leg->SetInt32(ServerUVField(r, k), *static_cast<int const*>(value) != 0 ? 1 : 0);
        return true;
    }
    double& v = *static_cast<double*>(value);
    // std::max(NaN, 0.0) would return NaN, hence the finite test first; -2.5 becomes 0.
    double const size = std::isfinite(v) ? std::max(v, 0.0) : 0.0;
    leg->SetDouble(ServerUVField(r, k), size);
    v = size;
    return true;
}
