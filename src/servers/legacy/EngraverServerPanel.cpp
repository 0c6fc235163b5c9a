#include "servers/legacy/EngraverServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "servers/frame/LibServerKit.h"

// The panel function table of the engraver panel.
st_XPanelFuncs* xpanfEngraver = nullptr;

namespace {

constexpr char const* const c_engraver_base_names[] = {"align", "remove", nullptr};
constexpr char const* const c_engraver_mode_names[] = {"single", "all", nullptr};

st_EngraverData& EngraverOf(void* inst) {
    return *static_cast<st_EngraverData*>(inst);
}

void EngraverFreezeTaken(void*) {
    LegacyLegAtLeastTenthPixel(LegacyLeg::c_engraver_freeze_err);
}

// The most repeats of the profile across a plate: a thousandth of the plate each, finer than a
// relief is drawn; far more write faces too thin for the digits of their points.
constexpr int c_engraver_max_repeat = 1000;

// clang-format off
constexpr auto c_engraver_rows = ServerRowsOf(
    RowFlag(e_EngraverCtlClosedEnds, "closed ends", AtLeg(LegacyLeg::c_engraver_closed_ends)),
    RowChoice(e_EngraverCtlBase, "base polygons", AtLeg(LegacyLeg::c_engraver_base))
        .Names(c_engraver_base_names),
    RowLength(e_EngraverCtlFreezeErr, "max freeze error", AtLeg(LegacyLeg::c_engraver_freeze_err))
        .Then(&EngraverFreezeTaken).EndsGroup(),
    RowCount(e_EngraverCtlCount, "count").Range(1, c_engraver_max_repeat),
    c_server_lib_block_rows,
    RowChoice(e_EngraverCtlMode, "Mode").Names(c_engraver_mode_names),
    // The depth each plate is engraved by, its sign the side: one nearer 0 than the least size
    // engraves nothing, so it is refused.
    RowLength(e_EngraverCtlOffset, "Offset").Fold(ServerFold::Signed).SizedEitherWay(),
    RowButton(e_EngraverCtlRot90, "Rotate 90").Click(&BtnEngraverRotate90),
    RowButton(e_EngraverCtlRatio, "set original ratio").Click(&BtnEngraverRatio).EndsGroup(),
    RowFlag(e_EngraverCtlShowHelpers, "show helpers", AtLeg(LegacyLeg::c_engraver_show_helpers)),
    RowFlag(e_EngraverCtlShowDim, "Show Dimensions", AtLeg(LegacyLeg::c_engraver_show_dim)));
// clang-format on

// The shown "Mode": 1 with all plates selected.
int s_engraver_mode = 1;

void* EngraverOwnGet(st_EngraverData& d, unsigned long id) {
    EngraverHandles& h = d.handles;
    switch (id) {
    case e_EngraverCtlCount:
        return &d.repeat;
    case e_EngraverCtlMode:
        s_engraver_mode = h.selected < 0 ? 1 : 0;
        return &s_engraver_mode;
    case e_EngraverCtlOffset:
        if (h.Count() == 0) return nullptr;
        return &h.offsets[std::size_t(h.selected >= 0 ? h.selected : 0)];
    default:
        return ServerGetLib(d.lib, id);
    }
}

bool EngraverOwnSet(st_EngraverData& d, unsigned long id, void* value) {
    EngraverHandles& h = d.handles;
    ServerRow const* r = ServerFindRow(c_engraver_rows, id);
    if (r == nullptr || value == nullptr) return false;
    switch (id) {
    case e_EngraverCtlCount: {
        int* v = static_cast<int*>(value);
        *v = d.repeat = ServerFoldCount(*v, r->lo, r->hi);
        return true;
    }
    case e_EngraverCtlMode:
        // The plates' own values need plates.
        if (h.Count() == 0) return false;
        h.selected = *static_cast<int*>(value) == 1 ? -1 : 0;
        return true;
    case e_EngraverCtlOffset: {
        double v = *static_cast<double*>(value);
        if (h.Count() == 0 || !ServerFoldLength(v, r->fold)) return false;
        if (h.selected >= 0) {
            h.offsets[std::size_t(h.selected)] = v;
        } else {
            // All plates keep their differences; the first takes the value.
            double const shift = v - h.offsets[0];
            for (double& o : h.offsets) o += shift;
        }
        return true;
    }
    default:
        return ServerSetLib(d.lib, id, value);
    }
}

constexpr ServerForm<st_EngraverData> c_engraver_form{c_engraver_rows, &EngraverOwnGet,
                                                      &EngraverOwnSet};

// The record both buttons work on: the one attached to "Rotate 90".
st_EngraverData* EngraverButtonData(XPanelId panel) {
    return static_cast<st_EngraverData*>(
        ServerPanelInstance(xpanfEngraver, panel, e_EngraverCtlRot90));
}

} // namespace

void BtnEngraverRotate90(XPanelId panel, int /*control*/) {
    st_EngraverData* d = EngraverButtonData(panel);
    if (d == nullptr || !d->handles.made) return;
    EngraverHandles& h = d->handles;
    // Four presses pass through the four quarter turns: across, along, across mirrored, along
    // mirrored.
    for (int k = 0; k < h.plateCount; ++k) {
        if (h.selected >= 0 && h.selected != k) continue;
        int& o = h.orient[std::size_t(k)];
        o = (o + 1) % 2;
        if (o == 0) h.flip[std::size_t(k)] = h.flip[std::size_t(k)] != 0 ? 0 : 1;
    }
    d->codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

void BtnEngraverRatio(XPanelId panel, int /*control*/) {
    st_EngraverData* d = EngraverButtonData(panel);
    if (d == nullptr || !d->handles.made) return;
    refreshOffsetWithFixedShape(*d);
    d->codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

void* PanelEngraver(void* inst) {
    auto* d = static_cast<st_EngraverData*>(inst);
    static ServerRowTables const tables(c_engraver_rows, {});
    void* panel = ServerPanel(xpanfEngraver,
                              tables.Desc(&GetEngraver, &SetEngraver, e_EngraverCtlRot90), inst);
    // The thumbnail and library pop-ups act on this server's library.
    LwLibPanelBind(xpanfEngraver, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    return panel;
}

void* GetEngraver(void* inst, unsigned long id) {
    return c_engraver_form.Get(inst, id);
}

int SetEngraver(void* inst, unsigned long id, void* value) {
    int const r = c_engraver_form.Set(inst, id, value);
    // A change in the panel edits the engraving.
    if (r == VH_XPSET_REFRESH) EngraverOf(inst).active = 1;
    return r;
}
