#include "servers/legacy/JitterServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "options/OptLeg.h"

#include <algorithm>
#include <cmath>

// The panel function table of the jitter panel and the panel it made.
st_XPanelFuncs* xpanfJitter = nullptr;

namespace {

constexpr char const* const c_jitter_geom_names[] = {"Points", "Objects", nullptr};
constexpr char const* const c_jitter_random_names[] = {"random", "uniform", nullptr};
constexpr char const* const c_jitter_pivot_names[] = {"object bottom", "object center",
                                                      "object top", nullptr};
constexpr char const* const c_jitter_axis_names[] = {"X", "Y", "Z", nullptr};

int JitterLegInt(std::size_t offset) {
    return options.m_obj != nullptr ? options.m_obj->Int32(offset) : 0;
}
bool JitterRandom(void*) {
    return JitterLegInt(LegacyLeg::c_jitter_uniform) == 0;
}
bool JitterObjects(void*) {
    return JitterLegInt(LegacyLeg::c_jitter_geom) == 1;
}
bool JitterObjectsRandom(void* inst) {
    return JitterObjects(inst) && JitterRandom(inst);
}
bool JitterRestricted(void*) {
    return JitterLegInt(LegacyLeg::c_jitter_restrict) != 0;
}

// The axis is stored only while Scale Restrict is on; the row it is stored by.
constexpr ServerRow c_jitter_axis_leg =
    RowChoice(e_JitterCtlAxis, "Axis", AtLeg(LegacyLeg::c_jitter_axis)).Names(c_jitter_axis_names);

// clang-format off
constexpr auto c_jitter_rows = ServerRowsOf(
    RowChoice(e_JitterCtlGeom, "Geometry Mode", AtLeg(LegacyLeg::c_jitter_geom))
        .Names(c_jitter_geom_names),
    RowChoice(e_JitterCtlRandom, "Random Mode", AtLeg(LegacyLeg::c_jitter_uniform))
        .Names(c_jitter_random_names),
    RowCount(e_JitterCtlSeed, "Seed", AtLeg(LegacyLeg::c_rand_seed)).Range(0, c_row_any_seed).When(&JitterRandom).EndsGroup(),
    RowButton(e_JitterCtlClear, "Clear All").Click(&BtnClearJitterFunc),
    RowPosition(e_JitterCtlMoveMin, "Move Min").When(&JitterRandom),
    RowPosition(e_JitterCtlMoveMax, "Move Max").EndsGroup(),
    RowOf(ServerKind::Angles, e_JitterCtlRotMin, "Rotate Min", AtOwn()).When(&JitterObjectsRandom),
    RowOf(ServerKind::Angles, e_JitterCtlRotMax, "Rotate Max", AtOwn()).When(&JitterObjects).EndsGroup(),
    RowPercent(e_JitterCtlScaleMin, "Scale Min").Sized().When(&JitterObjectsRandom),
    RowPercent(e_JitterCtlScaleMax, "Scale Max").Sized().When(&JitterObjects),
    RowChoice(e_JitterCtlPivot, "Pivot", AtLeg(LegacyLeg::c_jitter_pivot))
        .Names(c_jitter_pivot_names).When(&JitterObjects),
    RowFlag(e_JitterCtlRestrict, "Scale Restrict", AtLeg(LegacyLeg::c_jitter_restrict)),
    RowChoice(e_JitterCtlAxis, "Axis").Names(c_jitter_axis_names).When(&JitterRestricted).EndsGroup(),
    RowFlag(e_JitterCtlShowPivot, "Show Object pivot", AtLeg(LegacyLeg::c_jitter_show_pivot))
        .When(&JitterObjects));
// clang-format on

// The three-value fields: the field, its partner (the other end of its range) and whether it is
// the range's upper end.
struct JitterRange {
    unsigned long id;
    std::size_t offset;
    std::size_t partner;
    bool upper;
};
constexpr JitterRange c_jitter_ranges[] = {
    {e_JitterCtlMoveMax, LegacyLeg::c_jitter_move_max, LegacyLeg::c_jitter_move_min, true},
    {e_JitterCtlMoveMin, LegacyLeg::c_jitter_move_min, LegacyLeg::c_jitter_move_max, false},
    {e_JitterCtlRotMax, LegacyLeg::c_jitter_rot_max, LegacyLeg::c_jitter_rot_min, true},
    {e_JitterCtlRotMin, LegacyLeg::c_jitter_rot_min, LegacyLeg::c_jitter_rot_max, false},
};

JitterRange const* JitterRangeOf(unsigned long id) {
    for (JitterRange const& r : c_jitter_ranges)
        if (r.id == id) return &r;
    return nullptr;
}

// The shown copies of the block's fields (the block has no live cells).
double s_jitter_shown[3];

void* JitterOwnGet(st_JitterData&, unsigned long id) {
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return nullptr;
    if (JitterRange const* r = JitterRangeOf(id)) {
        for (int k = 0; k < 3; ++k) s_jitter_shown[k] = leg->Double(r->offset + 8 * k);
        return s_jitter_shown;
    }
    switch (id) {
    case e_JitterCtlScaleMax:
    case e_JitterCtlScaleMin:
        s_jitter_shown[0] = leg->Double(id == e_JitterCtlScaleMax ? LegacyLeg::c_jitter_scale_max
                                                                  : LegacyLeg::c_jitter_scale_min);
        return s_jitter_shown;
    case e_JitterCtlAxis:
        return ServerRowGet(c_jitter_axis_leg, nullptr);
    default:
        return nullptr;
    }
}

// A range's end: in random mode each component kept on its side of the other end; in uniform
// mode only the maximum is used and stored as typed.
bool JitterSetRange(OptLeg& leg, JitterRange const& r, double* v) {
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return false;
    bool const random = leg.Int32(LegacyLeg::c_jitter_uniform) == 0;
    for (int k = 0; k < 3; ++k) {
        double const other = leg.Double(r.partner + 8 * k);
        if (random) v[k] = r.upper ? std::max(v[k], other) : std::min(v[k], other);
        leg.SetDouble(r.offset + 8 * k, v[k]);
    }
    return true;
}

// The scales stay above 0 by their rows (a part of no size has no extent, one of negative size
// is turned inside out); in random mode the maximum stays at or above the minimum and the
// minimum at or below the maximum.
bool JitterSetScale(OptLeg& leg, bool upper, double& v) {
    bool const random = leg.Int32(LegacyLeg::c_jitter_uniform) == 0;
    double const lo = leg.Double(LegacyLeg::c_jitter_scale_min);
    double const hi = leg.Double(LegacyLeg::c_jitter_scale_max);
    ServerRow const* row =
        ServerFindRow(c_jitter_rows, upper ? e_JitterCtlScaleMax : e_JitterCtlScaleMin);
    double folded = v;
    // A refused scale is served all the same (told, nothing stored), so that the panel shows
    // the stored one again.
    if (row == nullptr || !ServerRowFold(*row, folded)) return std::isfinite(v);
    v = folded;
    if (random) v = upper ? std::max(v, lo) : std::min(v, hi);
    leg.SetDouble(upper ? LegacyLeg::c_jitter_scale_max : LegacyLeg::c_jitter_scale_min, v);
    return true;
}

bool JitterOwnSet(st_JitterData&, unsigned long id, void* value) {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || value == nullptr) return false;
    if (JitterRange const* r = JitterRangeOf(id))
        return JitterSetRange(*leg, *r, static_cast<double*>(value));
    switch (id) {
    case e_JitterCtlScaleMax:
    case e_JitterCtlScaleMin:
        return JitterSetScale(*leg, id == e_JitterCtlScaleMax, *static_cast<double*>(value));
    case e_JitterCtlAxis:
        return JitterRestricted(nullptr) && ServerRowSet(c_jitter_axis_leg, nullptr, value);
    default:
        return false;
    }
}

constexpr ServerForm<st_JitterData> c_jitter_form{c_jitter_rows, &JitterOwnGet, &JitterOwnSet};

} // namespace

void BtnClearJitterFunc(XPanelId panel, int /*control*/) {
    auto* d =
        static_cast<st_JitterData*>(ServerPanelInstance(xpanfJitter, panel, e_JitterCtlClear));
    OptLeg* leg = options.m_obj;
    if (d == nullptr || leg == nullptr) return;
    for (JitterRange const& r : c_jitter_ranges)
        for (int k = 0; k < 3; ++k) leg->SetDouble(r.offset + 8 * k, 0.0);
    leg->SetDouble(LegacyLeg::c_jitter_scale_max, 1.0);
    leg->SetDouble(LegacyLeg::c_jitter_scale_min, 1.0);
    if (xpanfJitter != nullptr && xpanfJitter->refresh != nullptr) xpanfJitter->refresh(panel);
    d->codes.test = VH_TEST_REBUILD;
}

void* PanelJitter(void* inst) {
    static ServerRowTables const tables(c_jitter_rows, {});
    return ServerPanel(xpanfJitter, tables.Desc(&GetJitter, &SetJitter, e_JitterCtlClear), inst);
}

void* GetJitter(void* inst, unsigned long id) {
    return c_jitter_form.Get(inst, id);
}

int SetJitter(void* inst, unsigned long id, void* value) {
    return c_jitter_form.Set(inst, id, value);
}
