#include "servers/arch/RailingServer.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objects/railing/RailingOpt.h"
#include "options/Opt.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <cmath>

// The panel function table of the railing tool's panel.
st_XPanelFuncs* xpanfRailing = nullptr;

namespace {

// How a railing control stores what the user enters.
enum class RailStore {
    Distance, // as given
    Clamped,  // a negative distance becomes 0, also in the panel's value
    Choice,   // an enumeration of `count` values, wrapped into 0 .. count - 1
    AtLeast1, // an integer below 1 becomes 1, also in the panel's value
    Switch,   // 0 or 1
};

// When a railing control shows a value.
enum class RailWhen {
    Always,
    On,      // the tag `when` is not 0
    Sized,   // the profile tag `when` is "Rect" or "Circ"
    Offset,  // the railing has an offset
    DivideIs // the sub-posts are on and "SubPostDivide" is `whenValue`
};

struct RailCtlRow {
    unsigned long id;
    char const* label;
    char const* cls;
    int tag; // of RailingOpt
    RailStore store;
    int count; // of a choice
    RailWhen when;
    int whenTag;
    int whenValue;
};

using R = RailingOpt;

// clang-format off
RailCtlRow const c_rail_rows[] = {
    {e_RailCtlHigh, "High", "distance", R::e_High, RailStore::Distance, 0, RailWhen::Always, 0, 0},
    {e_RailCtlLow, "Low", "distance", R::e_Low, RailStore::Distance, 0, RailWhen::Always, 0, 0},
    {e_RailCtlOffset, "Offset", "distance", R::e_Offset, RailStore::Distance, 0, RailWhen::Always, 0, 0},
    {e_RailCtlRail, "Railing", "iChoice", R::e_RailProfile, RailStore::Choice, 4, RailWhen::Always, 0, 0},
    {e_RailCtlRailSize, "Size", "distance", R::e_RailSize, RailStore::Clamped, 0, RailWhen::Sized, R::e_RailProfile, 0},
    {e_RailCtlRailExtend, "Extend", "distance", R::e_RailExtend, RailStore::Distance, 0, RailWhen::On, R::e_RailProfile, 0},
    {e_RailCtlSubRail, "Sub-Rail", "iChoice", R::e_SubRailProfile, RailStore::Choice, 4, RailWhen::Always, 0, 0},
    {e_RailCtlSubRailSize, "Size", "distance", R::e_SubRailSize, RailStore::Clamped, 0, RailWhen::Sized, R::e_SubRailProfile, 0},
    {e_RailCtlSubRailExtend, "Extend", "distance", R::e_SubRailExtend, RailStore::Distance, 0, RailWhen::On, R::e_SubRailProfile, 0},
    {e_RailCtlSubRailHighDrift, "High Drift", "distance", R::e_SubRailHighDrift, RailStore::Distance, 0, RailWhen::On, R::e_SubRailProfile, 0},
    {e_RailCtlSubRailLowDrift, "Low Drift", "distance", R::e_SubRailLowDrift, RailStore::Distance, 0, RailWhen::On, R::e_SubRailProfile, 0},
    {e_RailCtlSubRailCount, "Count", "integer", R::e_SubRailCount, RailStore::AtLeast1, 0, RailWhen::On, R::e_SubRailProfile, 0},
    {e_RailCtlPost, "Posts", "iChoice", R::e_Post, RailStore::Choice, 4, RailWhen::Always, 0, 0},
    {e_RailCtlPostLShape, "L-Shape", "iBoolean", R::e_PostLShape, RailStore::Switch, 0, RailWhen::Offset, 0, 0},
    {e_RailCtlPostSize, "Size", "distance", R::e_PostSize, RailStore::Clamped, 0, RailWhen::Sized, R::e_Post, 0},
    {e_RailCtlPostPlace, "Placement", "iPopChoice", R::e_PostPlace, RailStore::Choice, 3, RailWhen::On, R::e_Post, 0},
    {e_RailCtlSubPost, "Sub-Posts", "iChoice", R::e_SubPost, RailStore::Choice, 4, RailWhen::Always, 0, 0},
    {e_RailCtlSubPostLShape, "L-Shape", "iBoolean", R::e_SubPostLShape, RailStore::Switch, 0, RailWhen::Offset, 0, 0},
    {e_RailCtlSubPostStep, "Segment Step", "iBoolean", R::e_SubPostStep, RailStore::Switch, 0, RailWhen::On, R::e_SubPost, 0},
    {e_RailCtlSubPostSize, "Size", "distance", R::e_SubPostSize, RailStore::Clamped, 0, RailWhen::Sized, R::e_SubPost, 0},
    {e_RailCtlSubPostPlace, "Placement", "iPopChoice", R::e_SubPostPlace, RailStore::Choice, 6, RailWhen::On, R::e_SubPost, 0},
    {e_RailCtlSubPostHighDrift, "High Drift", "distance", R::e_SubPostHighDrift, RailStore::Distance, 0, RailWhen::On, R::e_SubPost, 0},
    {e_RailCtlSubPostLowDrift, "Low Drift", "distance", R::e_SubPostLowDrift, RailStore::Distance, 0, RailWhen::On, R::e_SubPost, 0},
    {e_RailCtlSubPostStartEndDrift, "Start-End Drift", "distance", R::e_SubPostStartEndDrift, RailStore::Distance, 0, RailWhen::On, R::e_SubPost, 0},
    {e_RailCtlSubPostDivide, "Divide", "iChoice", R::e_SubPostDivide, RailStore::Choice, 2, RailWhen::On, R::e_SubPost, 0},
    {e_RailCtlSubPostDistance, "Distance (aprox)", "distance", R::e_SubPostDistance, RailStore::Clamped, 0, RailWhen::DivideIs, 0, 0},
    {e_RailCtlSubPostCount, "Count", "integer", R::e_SubPostCount, RailStore::AtLeast1, 0, RailWhen::DivideIs, 0, 1},
    {e_RailCtlFill, "Filling", "iBoolean", R::e_Fill, RailStore::Switch, 0, RailWhen::Always, 0, 0},
    {e_RailCtlFillThickness, "Thickness", "distance", R::e_FillThickness, RailStore::Clamped, 0, RailWhen::On, R::e_Fill, 0},
    {e_RailCtlFillH, "Filling H", "iPopChoice", R::e_FillH, RailStore::Choice, 5, RailWhen::On, R::e_Fill, 0},
    {e_RailCtlFillV, "Filling V", "iPopChoice", R::e_FillV, RailStore::Choice, 2, RailWhen::On, R::e_Fill, 0},
    {e_RailCtlFillHighDrift, "High Drift", "distance", R::e_FillHighDrift, RailStore::Distance, 0, RailWhen::On, R::e_Fill, 0},
    {e_RailCtlFillLowDrift, "Low Drift", "distance", R::e_FillLowDrift, RailStore::Distance, 0, RailWhen::On, R::e_Fill, 0},
    {e_RailCtlFillStartEndDrift, "Start-End Drift", "distance", R::e_FillStartEndDrift, RailStore::Clamped, 0, RailWhen::On, R::e_Fill, 0},
};

st_XPanelControl const c_railing_line_ctl[] = {
    {e_RailCtlMode, "Mode", "iChoice"},
    {e_RailCtlShowDist, "Show Distance", "iBoolean"},
    {e_RailCtlShowAng, "Show Angle", "iBoolean"},
    {e_RailCtlShowWght, "Show Weight", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_rail_profile_names[] = {"None", "Curve", "Rect", "Circ", nullptr};
char const* const c_rail_post_place_names[] = {"Segment Ends", "Corner Ends", "Rail Ends", nullptr};
char const* const c_rail_subpost_place_names[] = {
    "Inside Segments", "Inside Corners", "Inside Rail", "Along Segments",
    "Along Corners",   "Along Rail",     nullptr};
char const* const c_rail_divide_names[] = {"Absolute", "Relative", nullptr};
char const* const c_rail_fill_h_names[] = {"Along Segment",
                                           "Along Rail",
                                           "Between Posts",
                                           "Between Sub-Posts",
                                           "Between Posts & Sub-Posts",
                                           nullptr};
char const* const c_rail_fill_v_names[] = {"Low To High", "Between Sub-Rail", nullptr};
char const* const c_rail_mode_names[] = {"Line", "Curve", "Spline", nullptr};
constexpr int c_rail_mode_count = 3;

// The controls followed by a divider in both railing panels.
constexpr unsigned long c_rail_dividers[] = {e_CtlViewport,       e_RailCtlOffset,
                                             e_RailCtlRailExtend, e_RailCtlSubRailCount,
                                             e_RailCtlPostPlace,  e_RailCtlSubPostCount};

// The surface pop-up keeps the last choice.
int s_rail_surface = 0;

Tag* RailTag(int tag) {
    return ServerOptSetTag(Opt::e_Railing, tag);
}

int RailInt(int tag) {
    int const* v = ServerTagInt(RailTag(tag));
    return v != nullptr ? *v : 0;
}

double RailDbl(int tag) {
    double const* v = ServerTagDouble(RailTag(tag));
    return v != nullptr ? *v : 0.0;
}

RailCtlRow const* RailRow(unsigned long id) {
    for (RailCtlRow const& r : c_rail_rows)
        if (r.id == id) return &r;
    return nullptr;
}

bool RailShows(RailCtlRow const& r) {
    switch (r.when) {
    case RailWhen::Always:
        return true;
    case RailWhen::On:
        return RailInt(r.whenTag) != 0;
    case RailWhen::Sized: {
        int const p = RailInt(r.whenTag);
        return p == 2 || p == 3;
    }
    case RailWhen::Offset:
        return RailDbl(RailingOpt::e_Offset) != 0.0;
    case RailWhen::DivideIs:
        return RailInt(RailingOpt::e_SubPost) != 0 &&
               RailInt(RailingOpt::e_SubPostDivide) == r.whenValue;
    }
    return false;
}

void RailStoreRow(RailCtlRow const& r, void* value) {
    Tag* tag = RailTag(r.tag);
    if (tag == nullptr || value == nullptr) return;
    if (r.store == RailStore::Distance || r.store == RailStore::Clamped) {
        double& in = *static_cast<double*>(value);
        if (!std::isfinite(in)) return;
        if (r.store == RailStore::Clamped && in < 0.0) in = 0.0;
        if (Cell* c = tag->GetDirt(); c != nullptr && c->IsInherited(DblCell::c_skey))
            static_cast<DblCell*>(c)->ValM() = in;
        return;
    }
    int& in = *static_cast<int*>(value);
    int* v = tag->IntDirt();
    if (v == nullptr) return;
    switch (r.store) {
    case RailStore::Choice:
        *v = ((in % r.count) + r.count) % r.count;
        break;
    case RailStore::AtLeast1:
        in = std::max(in, 1);
        *v = in;
        break;
    default:
        *v = in != 0 ? 1 : 0;
        break;
    }
}

// The hints of a choice's names.
void RailNamesHint(std::vector<void*>& h, unsigned long id, char const* const* names) {
    h.push_back(ServerHintWord(VH_XPHINT_NAMES));
    h.push_back(ServerHintWord(id));
    h.push_back(ServerHintPtr(names));
    h.push_back(nullptr);
}

} // namespace

std::vector<st_XPanelControl> RailingPanelControls() {
    std::vector<st_XPanelControl> c = {{e_CtlSketchColor, "Sketch Color", "iPopChoice"},
                                       {e_CtlSurface, "Surface", "iPopChoice"},
                                       {e_CtlViewport, "Ground Viewport", "iPopChoice"},
                                       {e_RailCtlPreset, "Railing Preset", "iPopChoice"}};
    for (RailCtlRow const& r : c_rail_rows) c.push_back({r.id, r.label, r.cls});
    return c;
}

std::vector<void*> RailingPanelHints() {
    std::vector<void*> h = {ServerHintWord(VH_XPHINT_POPUP_FUNCS), ServerHintWord(e_CtlSurface),
                            ServerHintFunc(&get_surfcount), ServerHintFunc(&get_surfname)};
    for (unsigned long id : {e_RailCtlRail, e_RailCtlSubRail, e_RailCtlPost, e_RailCtlSubPost})
        RailNamesHint(h, id, c_rail_profile_names);
    RailNamesHint(h, e_RailCtlPostPlace, c_rail_post_place_names);
    RailNamesHint(h, e_RailCtlSubPostPlace, c_rail_subpost_place_names);
    RailNamesHint(h, e_RailCtlSubPostDivide, c_rail_divide_names);
    RailNamesHint(h, e_RailCtlFillH, c_rail_fill_h_names);
    RailNamesHint(h, e_RailCtlFillV, c_rail_fill_v_names);
    h.insert(h.end(), {ServerHintWord(VH_XPHINT_POPUP_FUNCS), ServerHintWord(e_RailCtlPreset),
                       ServerHintFunc(&railing_popupcount), ServerHintFunc(&railing_popupname)});
    h.push_back(ServerHintWord(VH_XPHINT_GROUP_END));
    for (unsigned long id : c_rail_dividers) h.push_back(ServerHintWord(id));
    h.push_back(nullptr);
    RailNamesHint(h, e_CtlSketchColor, c_server_sketch_color_names);
    RailNamesHint(h, e_CtlViewport, c_arch_paxis_names);
    return h;
}

void* RailingGetCtl(unsigned long id) {
    switch (id) {
    case e_CtlSketchColor:
        return ServerGetCommon(id);
    case e_CtlSurface:
        return &s_rail_surface;
    case e_CtlViewport:
        return ServerTagInt(ArchPortAxisTag());
    case e_RailCtlPreset:
        railing_popup_index = -1;
        return &railing_popup_index;
    default:
        break;
    }
    RailCtlRow const* r = RailRow(id);
    if (r == nullptr || !RailShows(*r)) return nullptr;
    if (r->store == RailStore::Distance || r->store == RailStore::Clamped)
        return ServerTagDouble(RailTag(r->tag));
    return ServerTagInt(RailTag(r->tag));
}

bool RailingSetCtl(unsigned long id, void* value) {
    switch (id) {
    case e_CtlSketchColor:
        ServerSetCommon(id, value);
        return true;
    case e_CtlSurface:
        if (value != nullptr) s_rail_surface = std::max(*static_cast<int const*>(value), 0);
        return true;
    case e_CtlViewport:
        if (value != nullptr) ArchSetGroundAxis(*static_cast<int const*>(value));
        return true;
    case e_RailCtlPreset:
        if (value != nullptr) ArchRailingPresetChoose(*static_cast<int const*>(value));
        return true;
    default:
        break;
    }
    RailCtlRow const* r = RailRow(id);
    if (r == nullptr) return false;
    RailStoreRow(*r, value);
    return true;
}

void* PanelRailing(void* inst) {
    static std::vector<st_XPanelControl> const ctl = [] {
        std::vector<st_XPanelControl> c = RailingPanelControls();
        c.insert(c.end(), std::begin(c_railing_line_ctl), std::end(c_railing_line_ctl));
        return c;
    }();
    static std::vector<st_XPanelData> const cdata = ServerPanelData(ctl.data());
    static std::vector<void*> const hints = [] {
        std::vector<void*> h = RailingPanelHints();
        RailNamesHint(h, e_RailCtlMode, c_rail_mode_names);
        h.insert(h.end(), {ServerHintWord(VH_XPHINT_GROUP_END), ServerHintWord(e_CtlViewport),
                           ServerHintWord(e_RailCtlFillStartEndDrift), nullptr, nullptr});
        return h;
    }();
    ServerPanelDesc const desc{ctl.data(), cdata.data(), &GetRailing, &SetRailing, hints.data(), 0};
    return ServerPanel(xpanfRailing, desc, inst);
}

void* GetRailing(void* inst, unsigned long id) {
    if (inst == nullptr) return nullptr;
    switch (id) {
    case e_RailCtlMode:
        return ServerTagInt(ServerOptSetTag(Opt::e_LineRailing, LineRailingOpt::e_Mode));
    case e_RailCtlShowDist:
        return ServerTagInt(ServerOptSetTag(Opt::e_LineRailing, LineRailingOpt::e_ShowDist));
    case e_RailCtlShowAng:
        return ServerTagInt(ServerOptSetTag(Opt::e_LineRailing, LineRailingOpt::e_ShowAng));
    case e_RailCtlShowWght: {
        int const* mode = ServerTagInt(ServerOptSetTag(Opt::e_LineRailing, LineRailingOpt::e_Mode));
        if (mode == nullptr || *mode != NetTool::e_LineCurve) return nullptr;
        return ServerTagInt(ServerOptSetTag(Opt::e_LineRailing, LineRailingOpt::e_ShowWght));
    }
    default:
        return RailingGetCtl(id);
    }
}

int SetRailing(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_RailingData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    switch (id) {
    case e_RailCtlMode:
        if (Tag* t = ServerOptSetTag(Opt::e_LineRailing, LineRailingOpt::e_Mode))
            if (int* v = t->IntDirt(); v != nullptr && value != nullptr)
                *v = ServerWrapChoice(in, c_rail_mode_count);
        break;
    case e_RailCtlShowDist:
    case e_RailCtlShowAng:
    case e_RailCtlShowWght: {
        int const tag = id == e_RailCtlShowDist  ? LineRailingOpt::e_ShowDist
                        : id == e_RailCtlShowAng ? LineRailingOpt::e_ShowAng
                                                 : LineRailingOpt::e_ShowWght;
        if (Tag* t = ServerOptSetTag(Opt::e_LineRailing, tag))
            if (int* v = t->IntDirt(); v != nullptr && value != nullptr) *v = in != 0 ? 1 : 0;
        break;
    }
    default:
        if (!RailingSetCtl(id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
