/*
 * Lays out the Quad UV panel and supplies the values that a plain option tag cannot. Most rows
 * name a tag of an option set directly, but the texture size sits in a cell nested inside the
 * rectangle UV set, so its two rows and the preset pop-up go through helpers that look that cell
 * up anew on each call. A missing cell turns into a null tag or an empty pop-up rather than a
 * failure.
 */
#include "servers/nurbs/QuadsPatchServer.h"

#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/QuadUVOpt.h"
#include "options/RectToolSize.h"
#include "options/RectUVOpt.h"
#include "options/UVUtilOpt.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "sys/PopupCellManager.h"

namespace {

// Position 1, "Vertical", is the value the build compares the orientation with.
constexpr char const* const c_quad_uv_align_names[] = {"Horizontal", "Vertical", nullptr};

constexpr ServerAt QuadUvAt(int tag) {
    return AtOptSet(Opt::e_QuadUV, tag);
}

// The texture size cell ("Size" of the rectangle UV set) and its preset list.
HCell* QuadUvSizeCell() {
    Tag* t = ServerOptSetTag(Opt::e_RectUV, RectUVOpt::e_Size);
    Cell* c = t != nullptr ? t->GetM() : nullptr;
    // The kind test guards the cast: null comes back for a missing tag, an empty tag or a cell of
    // another kind, and the helpers below pass that on.
    return c != nullptr && c->IsInherited(HCell::c_skey) ? static_cast<HCell*>(c) : nullptr;
}
BTag* QuadUvSizeTag(int tag) {
    HCell* s = QuadUvSizeCell();
    // The count test keeps a cell with fewer tags from being read past its end.
    return s != nullptr && tag < s->TagCount() ? &s->TagM(tag) : nullptr;
}
PopupCellManager* QuadUvPresets() {
    HCell* s = QuadUvSizeCell();
    return s != nullptr ? s->PopupManagerM() : nullptr;
}

bool QuadUvFlag(int set, int tag) {
    Tag* t = ServerOptSetTag(set, tag);
    // A missing tag reads as off, so the size rows, which negate this, then apply.
    return t != nullptr && t->Int() != 0;
}
bool QuadUvApplies(void*) {
    return QuadUvFlag(Opt::e_UtilUV, UVUtilOpt::e_Apply);
}
// A stretched direction fits the texture to the face and takes no size, so U and V are each tested
// on their own switch.
bool QuadUvScalesU(void*) {
    return !QuadUvFlag(Opt::e_QuadUV, QuadUVOpt::e_StretchU);
}
bool QuadUvScalesV(void*) {
    return !QuadUvFlag(Opt::e_QuadUV, QuadUVOpt::e_StretchV);
}

// The "Size Preset" pop-up's entries: the presets of the options' size cell (below).
int quadUVsize_popupcount(void*);
char const* quadUVsize_popupname(void*, int i);

// clang-format off
constexpr auto c_quad_uv_rows = ServerRowsOf(
    RowFlag(e_QuadUvCtlApply, "Apply Surface", AtOptSet(Opt::e_UtilUV, UVUtilOpt::e_Apply)),
    c_server_row_surface.When(&QuadUvApplies).EndsGroup(),
    // The popup shows no selection; choosing an entry loads, stores or opens the presets.
    RowPop(e_QuadUvCtlPreset, "Size Preset").Popup(&quadUVsize_popupcount, &quadUVsize_popupname).Fold(ServerFold::Entry),
    // A size of 0 gives no texture scale: the UVs then stay normalised, as stretched.
    RowLength(e_QuadUvCtlUSize, "U Size", AtOwnTag(Opt::e_RectUV, RectToolSize::e_X)).Sized()
        .When(&QuadUvScalesU),
    RowLength(e_QuadUvCtlVSize, "V Size", AtOwnTag(Opt::e_RectUV, RectToolSize::e_Y)).Sized()
        .When(&QuadUvScalesV),
    RowFlag(e_QuadUvCtlStretchU, "Stretch U", QuadUvAt(QuadUVOpt::e_StretchU)),
    RowFlag(e_QuadUvCtlStretchV, "Stretch V", QuadUvAt(QuadUVOpt::e_StretchV)).EndsGroup(),
    RowChoice(e_QuadUvCtlAlign, "Align UV", QuadUvAt(QuadUVOpt::e_OrientHV))
        .Names(c_quad_uv_align_names),
    RowFlag(e_QuadUvCtlFlipU, "Flip U", QuadUvAt(QuadUVOpt::e_FlipU)),
    RowFlag(e_QuadUvCtlFlipV, "Flip V", QuadUvAt(QuadUVOpt::e_FlipV)));
// clang-format on

int g_quad_uv_preset_shown = -1;

int quadUVsize_popupcount(void*) {
    PopupCellManager* m = QuadUvPresets();
    if (m == nullptr) return 0;
    // Names are refreshed before counting, so the count and the names read afterwards describe the
    // same list.
    m->PopupRefreshName();
    return m->PopupCount();
}
char const* quadUVsize_popupname(void*, int i) {
    PopupCellManager const* m = QuadUvPresets();
    // Null marks an index outside the list, so an entry that has no name gives an empty string
    // instead.
    if (m == nullptr || i < 0 || i >= m->PopupCount()) return nullptr;
    char const* n = m->PopupName(i);
    return n != nullptr ? n : "";
}

void* QuadUvOwnGet(QuadUvLwPlugin&, unsigned long id) {
    switch (id) {
    case e_QuadUvCtlPreset:
        // The caller receives the address of a writable variable, so it is set back to -1, no
        // entry, each time it is handed out.
        g_quad_uv_preset_shown = -1;
        return &g_quad_uv_preset_shown;
    case e_QuadUvCtlUSize:
        // The row supplies the value's form and the helper supplies the tag, since AtOwnTag leaves
        // the lookup to this function.
        return ServerRowValue(c_quad_uv_rows, id, QuadUvSizeTag(RectToolSize::e_X));
    case e_QuadUvCtlVSize:
        return ServerRowValue(c_quad_uv_rows, id, QuadUvSizeTag(RectToolSize::e_Y));
    default:
        return nullptr;
    }
}

bool QuadUvOwnSet(QuadUvLwPlugin&, unsigned long id, void* value) {
    switch (id) {
    case e_QuadUvCtlPreset:
        if (value == nullptr) return false;
        // The choice is an action on the preset list, not a stored value. With no list it does
        // nothing but still counts as handled; a null value does not.
        if (PopupCellManager* m = QuadUvPresets()) m->ChangePopupI(*static_cast<int*>(value));
        return true;
    case e_QuadUvCtlUSize:
        // Writes the same nested tag that the get reads, so U and V must keep matching ids and
        // tags in both switches.
        return ServerRowStore(c_quad_uv_rows, id, QuadUvSizeTag(RectToolSize::e_X), value);
    case e_QuadUvCtlVSize:
        return ServerRowStore(c_quad_uv_rows, id, QuadUvSizeTag(RectToolSize::e_Y), value);
    default:
        return false;
    }
}

// Ids the two hooks do not know return null or false from them, and their rows carry their own tag
// locations.
constexpr NurbsForm<QuadUvLwPlugin> c_quad_uv_form{c_quad_uv_rows, &QuadUvOwnGet, &QuadUvOwnSet};

} // namespace

void* QuadUvLwPlugin::Panel() {
    // Static, so the tables outlive the call that first builds them.
    static ServerRowTables const tables(c_quad_uv_rows, {});
    return NurbsServerPanel(*this, tables, &GetQuadUv, &SetQuadUv);
}

// The instance argument is unused: all panels show the state of the one global plugin.
void* GetQuadUv(void*, unsigned long id) {
    return c_quad_uv_form.Get(QuadUv_lw_plugin, id);
}
int SetQuadUv(void*, unsigned long id, void* value) {
    return c_quad_uv_form.Set(QuadUv_lw_plugin, id, value);
}
