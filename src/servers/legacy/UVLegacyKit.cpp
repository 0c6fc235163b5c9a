/*
 * Gathers what the UV tools need before they map: target map, material, tile size and mapping
 * options. The tile size and the apply flag come from option sets looked up at each call, so a
 * missing tag or cell is handled by each function with a fallback.
 */
#include "servers/legacy/UVLegacyKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "options/OptLeg.h"
#include "options/PopupUvSize.h"
#include "options/RectUVOpt.h"
#include "servers/frame/LibServerKit.h"
#include "servers/frame/ServerUV.h"

namespace {

constexpr ServerUVRecord c_uvlegacy_uv{c_uvlegacy_record, c_uvlegacy_record_cell};
// The growth step of the model's material list.
constexpr int c_uvlegacy_mat_growth = 4;

PopupCellManager* UVLegacyPresets() {
    PopupUvSize* s = UVLegacySize();
    return s != nullptr ? s->PopupManagerM() : nullptr;
}

} // namespace

char const* UVLegacyMapName() {
    char const* active = get_active_UVmap_name();
    return active != nullptr && active[0] != 0 ? active : "1";
}

int UVLegacyMaterial(LwElements& e) {
    int const* apply = ServerTagInt(ServerOptSetTag(Opt::e_UtilUV, UVUtilOpt::e_Apply));
    // The material is added only with the flag on and a non-empty surface name, so a call that
    // returns -1 leaves the material list alone.
    char const* name = get_active_surface_name();
    if (apply == nullptr || *apply == 0 || name == nullptr || name[0] == 0) return -1;
    return e.AddMatUniq(CMaterial(name, Vec3<double>(-1.0, -1.0, -1.0)), c_uvlegacy_mat_growth);
}

PopupUvSize* UVLegacySize() {
    Tag* t = ServerOptSetTag(Opt::e_RectUV, RectUVOpt::e_Size);
    Cell* c = t != nullptr ? t->GetM() : nullptr;
    // The cell's type is checked by key before the cast, so a cell of another kind gives null.
    return c != nullptr && c->IsInherited(PopupUvSize::c_skey) ? static_cast<PopupUvSize*>(c)
                                                               : nullptr;
}

// Starts from the stored record, so fields not set here keep their values. With useSizes 1 and
// stretch -1, RealWorld becomes 1 and the stored stretch mode stays. Without a size cell the tile
// is 1 by 1.
void UVLegacyOptions(int useSizes, int stretch, st_UV_OPTIONS& out) {
    PopupUvSize const* size = UVLegacySize();
    st_UV_OPTIONS in;
    ServerUVOptions(c_uvlegacy_uv, in);
    in.Active = 1;
    if (useSizes >= 0) in.RealWorld = useSizes;
    if (stretch >= 0) in.StretchMode = stretch;
    in.SizeU = size != nullptr ? size->X() : 1.0;
    in.SizeV = size != nullptr ? size->Y() : 1.0;
    ServerUVStore(c_uvlegacy_uv, in);
    // Read back from the store, so the caller gets the values as the record holds them.
    ServerUVOptions(c_uvlegacy_uv, out);
}

bool UVLegacyApplies(void*) {
    int const* apply = ServerTagInt(ServerOptSetTag(Opt::e_UtilUV, UVUtilOpt::e_Apply));
    return apply != nullptr && *apply != 0;
}

int* UVLegacyPresetShown() {
    return ServerSizePresetShown();
}

void UVLegacyPresetChoose(int i) {
    if (PopupCellManager* m = UVLegacyPresets()) m->ChangePopupI(i);
}

int uvlegacy_sizepopupcount(void* /*data*/) {
    return ServerPopupCount(UVLegacyPresets());
}

char const* uvlegacy_sizepopupname(void* /*data*/, int index) {
    return ServerPopupName(UVLegacyPresets(), index);
}
