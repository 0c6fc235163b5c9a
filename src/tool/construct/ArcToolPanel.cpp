// The arc tool's outward descriptions: the controls it offers a numeric panel (mode, radius,
// sweep, and optionally the depth) and the legacy rows through which the size values stored by
// older data (up to version 5.2036) reach its current "Size" tags.

#include "cell/EnumICell.h"
#include "cell/LegacyTag.h"
#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "options/ArcToolSize.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"
#include "tool/construct/ArcCircTags.h"
#include "tool/construct/ArcTool.h"

#include <limits>

namespace {

// Data of this version or older stored the arc's size under the old names.
constexpr double c_arcpanel_legacy_ver = 5.2036;
constexpr double c_arcpanel_target_ver = 5.2038;

// The rows after the base's "But2d".
constexpr s_LegacyPathStep c_arcpanel_radius[] = {{ArcTool::c_skey, "Size"},
                                                  {ArcToolSize::c_skey, "Radius"}};
constexpr s_LegacyPathStep c_arcpanel_angle[] = {{ArcTool::c_skey, "Size"},
                                                 {ArcToolSize::c_skey, "Angle"}};
constexpr s_LegacyPathStep c_arcpanel_spiral[] = {{ArcTool::c_skey, "Size"},
                                                  {ArcToolSize::c_skey, "Spiral"}};
constexpr s_LegacyPathStep c_arcpanel_radius_end[] = {{ArcTool::c_skey, "Size"},
                                                      {ArcToolSize::c_skey, "RadiusEnd"}};

constexpr s_LegacyTagDesc c_arcpanel_rows[] = {
    {"Radius", DistCell::c_skey, c_arcpanel_legacy_ver, c_arcpanel_target_ver, c_arcpanel_radius,
     2},
    {"Angle", DblCell::c_skey, c_arcpanel_legacy_ver, c_arcpanel_target_ver, c_arcpanel_angle, 2},
    {"Spiral", IntCell::c_skey, c_arcpanel_legacy_ver, c_arcpanel_target_ver, c_arcpanel_spiral, 2},
    {"RadiusEnd", DblCell::c_skey, c_arcpanel_legacy_ver, c_arcpanel_target_ver,
     c_arcpanel_radius_end, 2},
};

void ArcPanelModePath(TagPath& p) {
    ArcCircPath(p, "ArcTool", ArcTool::c_skey, ArcTool::e_TagMode, ec_TArcMode::c_skey, "Mode");
}

void ArcPanelSizePath(TagPath& p, int tag, unsigned long long key, char const* name) {
    ArcCircSizePath(p, "ArcTool", ArcTool::c_skey, ArcTool::e_TagSize, ArcToolSize::c_skey, tag,
                    key, name);
}

// The arc reaches the base's depth through its own class.
void ArcPanelDepthPath(TagPath& p) {
    ArcCircPath(p, "ArcTool", ArcTool::c_skey, CsTool::e_Depth, DistCell::c_skey, "Depth");
}

} // namespace

// The rows continue the base's "But2d".
LegacyTagTable const ArcTool::s_legacyArcTool{&CsTool::s_legacy, c_arcpanel_rows};

void ArcTool::AddArcPanel(NumPanel& pan, s_PanGenHelper& gen, bool depth) {
    double const big = std::numeric_limits<double>::max();
    ArcCircAddModeRows(pan, gen, &ArcPanelModePath, PanStrItems({"3 point", "Tangent", "Angle"}));
    {
        TagPath radius;
        ArcPanelSizePath(radius, ArcToolSize::e_Radius, DistCell::c_skey, "Radius");
        DblParamCell range(0.0, 0.0, big);
        pan.AddDblControl(gen, radius, UNIT_DIST, range, "Radius", ConditionWrapper());
    }
    {
        TagPath angle;
        ArcPanelSizePath(angle, ArcToolSize::e_Angle, DblCell::c_skey, "Angle");
        DblParamCell range(0.0, -big, big);
        pan.AddDblControl(gen, angle, UNIT_ANGLE, range, "Angle", ConditionWrapper());
    }
    if (depth) ArcCircAddDepthRows(pan, gen, &ArcPanelDepthPath, 0.0);
}
