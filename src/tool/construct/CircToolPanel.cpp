// The circle tool's outward descriptions: the controls it offers a numeric panel (mode, the two
// radii, and optionally the depth) and the legacy rows through which the radii and the depth
// stored by older data reach its current tags.

#include "cell/EnumICell.h"
#include "cell/LegacyTag.h"
#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "options/CircToolSize.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"
#include "tool/construct/ArcCircTags.h"
#include "tool/construct/CircTool.h"

#include <limits>

namespace {

// Data of this version or older stored the radii under their own names.
constexpr double c_circpanel_radius_ver = 5.2036;
constexpr double c_circpanel_radius_target = 5.2038;
// Data of this version or older stored the depth as "SizeZ".
constexpr double c_circpanel_sizez_ver = 5.5103;
constexpr double c_circpanel_sizez_target = 2018.1;

constexpr s_LegacyPathStep c_circpanel_radius_a[] = {{CircTool::c_skey, "Size"},
                                                     {CircToolSize::c_skey, "RadiusA"}};
constexpr s_LegacyPathStep c_circpanel_radius_b[] = {{CircTool::c_skey, "Size"},
                                                     {CircToolSize::c_skey, "RadiusB"}};
// The old third radius went to "SizeZ", itself the name of the depth's later legacy row.
constexpr s_LegacyPathStep c_circpanel_radius_c[] = {{CircTool::c_skey, "SizeZ"}};
constexpr s_LegacyPathStep c_circpanel_size_z[] = {{CsTool::c_skey, "Depth"}};

constexpr s_LegacyTagDesc c_circpanel_rows[] = {
    {"RadiusA", DistCell::c_skey, c_circpanel_radius_ver, c_circpanel_radius_target,
     c_circpanel_radius_a, 2},
    {"RadiusB", DistCell::c_skey, c_circpanel_radius_ver, c_circpanel_radius_target,
     c_circpanel_radius_b, 2},
    {"RadiusC", DistCell::c_skey, c_circpanel_radius_ver, c_circpanel_radius_target,
     c_circpanel_radius_c, 1},
    {"SizeZ", DistCell::c_skey, c_circpanel_sizez_ver, c_circpanel_sizez_target, c_circpanel_size_z,
     1},
};

void CircPanelModePath(TagPath& p) {
    ArcCircPath(p, "CircTool", CircTool::c_skey, CircTool::e_TagMode, ec_TCirMode::c_skey, "Mode");
}

void CircPanelRadiusPath(TagPath& p, int tag, char const* name) {
    ArcCircSizePath(p, "CircTool", CircTool::c_skey, CircTool::e_TagSize, CircToolSize::c_skey, tag,
                    DistCell::c_skey, name);
}

void CircPanelDepthPath(TagPath& p) {
    ArcCircPath(p, "CsTool", CsTool::c_skey, CsTool::e_Depth, DistCell::c_skey, "Depth");
}

} // namespace

// The rows continue the base's "But2d".
LegacyTagTable const CircTool::s_legacyCircTool{&CsTool::s_legacy, c_circpanel_rows};

void CircTool::AddCircPanel(NumPanel& pan, s_PanGenHelper& gen, bool depth) {
    double const big = std::numeric_limits<double>::max();
    ArcCircAddModeRows(pan, gen, &CircPanelModePath,
                       PanStrItems({"Radius", "Diameter", "3 points", "Elliptic"}));
    DblParamCell radiusRange(0.0, 0.0, big);
    {
        TagPath a;
        CircPanelRadiusPath(a, CircToolSize::e_RadiusA, "RadiusA");
        pan.AddDblControl(gen, a, UNIT_DIST, radiusRange, "Radius A", ConditionWrapper());
    }
    {
        TagPath b;
        CircPanelRadiusPath(b, CircToolSize::e_RadiusB, "RadiusB");
        ConditionWrapper whenElliptic(ArcCircIntIs(&CircPanelModePath, e_ModeElps));
        pan.AddDblControl(gen, b, UNIT_DIST, radiusRange, "Radius B", whenElliptic);
    }
    if (depth) ArcCircAddDepthRows(pan, gen, &CircPanelDepthPath, -big);
}
