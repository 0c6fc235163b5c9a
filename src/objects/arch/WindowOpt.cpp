/*
 * Builds three option sets from constant tables and works out frame, thickness and drift values
 * for the window builder. A table row holds a tag's name, kind and initial value, plus a creator
 * and class key where the tag holds a cell. Constructors, DefaultTags and FindTagName of a set
 * share one table, and the typed reads go by position through the e_Tag enums, so a table and its
 * enum have to change together. The calculations use the stored numbers unbounded and keep no
 * state.
 */
#include "objects/arch/WindowOpt.h"

#include "mesh/polys/Elements.h"
#include "objbase/ObjCells.h"
#include "options/PopupRectToolSize.h"

#include <algorithm>

namespace {

constexpr OptTagKind c_wInt = OptTagKind::Int;
constexpr OptTagKind c_wDist = OptTagKind::Dist;
constexpr OptTagKind c_wEnum = OptTagKind::Enum;
// 45 degrees in radians: both the initial TopSlope in the table and the value TopSlope() falls
// back to.
constexpr double c_quarterPi = 0.7853981633974483;

// clang-format off
OptTagDesc const c_windowShapeTags[] = {
    {"HCount", c_wInt, 1, 0, nullptr, 0, 0},
    {"VCount", c_wInt, 1, 0, nullptr, 0, 0},
    {"TopType", c_wEnum, 0, 0, &CreateCellOf<ec_WindowTopType>, ec_WindowTopType::c_skey, 0},
    {"TopSlope", OptTagKind::Angle, c_quarterPi, 0, nullptr, 0, 0},
};

// Rows stand in the order of WindowOpt::e_Tag, because Dbl(e_SillHeight) reads whichever row is at
// that position. Enum rows start from an index, so GeomType 2 is "Nurbs".
OptTagDesc const c_windowTags[] = {
    {"GeomType", c_wEnum, 2, 0, &CreateCellOf<ec_WinGeom>, ec_WinGeom::c_skey, 0},
    {"Sides", c_wInt, 8, 0, nullptr, 0, 0},
    {"Materials", c_wInt, 0, 0, nullptr, 0, 0},
    {"GlassMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"FrameMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"WindowShape", OptTagKind::Nested, 0, 0, &CreateCellOf<WindowShapeOpt>, WindowShapeOpt::c_skey, 0},
    {"InFrame", c_wInt, 1, 0, nullptr, 0, 0},
    {"InFrameSize", c_wDist, 0.08, 0, nullptr, 0, 0},
    {"InFrameDepth", c_wDist, 0.08, 0, nullptr, 0, 0},
    {"OutFrame", c_wInt, 0, 0, nullptr, 0, 0},
    {"OutFrameLeft", c_wInt, 1, 0, nullptr, 0, 0},
    {"OutFrameRight", c_wInt, 1, 0, nullptr, 0, 0},
    {"OutFrameDown", c_wInt, 1, 0, nullptr, 0, 0},
    {"OutFrameUp", c_wInt, 1, 0, nullptr, 0, 0},
    {"OutFrameSize", c_wDist, 0.1, 0, nullptr, 0, 0},
    {"OutFrameDepth", c_wDist, 0.02, 0, nullptr, 0, 0},
    {"OutFrameDepthFrom", c_wEnum, 1, 0, &CreateCellOf<ec_WinAlign>, ec_WinAlign::c_skey, 0},
    {"Sill", c_wInt, 0, 0, nullptr, 0, 0},
    {"SillWall", c_wInt, 0, 0, nullptr, 0, 0},
    {"SillHeight", c_wDist, 0.02, 0, nullptr, 0, 0},
    {"SillDepth", c_wDist, 0.05, 0, nullptr, 0, 0},
    {"SillExtend", c_wDist, 0.0, 0, nullptr, 0, 0},
    {"SillDepthFrom", c_wEnum, 1, 0, &CreateCellOf<ec_WinAlign>, ec_WinAlign::c_skey, 0},
    {"Glass", c_wInt, 1, 0, nullptr, 0, 0},
    {"GlassThick", c_wDist, 0.004, 0, nullptr, 0, 0},
};

// DrillMode starts at 1, the same value DrillMode() falls back to; DrillDepth matters for mode 2.
OptTagDesc const c_windowObjTags[] = {
    {"Name", OptTagKind::Str, 0, 0, nullptr, 0, c_optTagKept},
    {"DrillMode", c_wEnum, 1, 0, &CreateCellOf<ec_DrillMode>, ec_DrillMode::c_skey, 0},
    {"DrillDepth", c_wDist, 0.0, 0, nullptr, 0, 0},
    {"Offset", OptTagKind::Dbl, 0.0, 0, nullptr, 0, 0},
    {"Size", OptTagKind::Nested, 0, 0, &CreateCellOf<PopupRectToolSize>, PopupRectToolSize::c_skey, 0},
    {"ShowDim", c_wInt, 0, 0, nullptr, 0, 0},
    {"Preset", OptTagKind::Nested, 0, 0, &CreateCellOf<PopupWindowOpt>, PopupWindowOpt::c_skey, 0},
};
// clang-format on

static_assert(sizeof(c_windowShapeTags) / sizeof(c_windowShapeTags[0]) ==
              WindowShapeOpt::c_tagCount);
// These checks compare counts only. A row left out fails to compile, but two swapped rows pass and
// would make each tag answer for the other.
static_assert(sizeof(c_windowTags) / sizeof(c_windowTags[0]) == WindowOpt::c_tagCount);
static_assert(sizeof(c_windowObjTags) / sizeof(c_windowObjTags[0]) == WindowObjOpt::c_tagCount);

OptTagTable const c_windowShapeTable{c_windowShapeTags, WindowShapeOpt::c_tagCount};
OptTagTable const c_windowTable{c_windowTags, WindowOpt::c_tagCount};
OptTagTable const c_windowObjTable{c_windowObjTags, WindowObjOpt::c_tagCount};

} // namespace

// ---- WindowShapeOpt ----------------------------------------------------------------------------

WindowShapeOpt::WindowShapeOpt() {
    WindowShapeOpt::AllocTags();
}

WindowShapeOpt::~WindowShapeOpt() = default;

void WindowShapeOpt::AllocTags() {
    OptSetAllocTags(*this, c_windowShapeTable);
}

void WindowShapeOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_windowShapeTable);
}

int WindowShapeOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_windowShapeTable, name);
}

double WindowShapeOpt::TopSlope() const {
    return OptSetDbl(*this, e_TopSlope, c_quarterPi);
}

// ---- WindowOpt ---------------------------------------------------------------------------------

WindowOpt::WindowOpt() {
    WindowOpt::AllocTags();
}

WindowOpt::~WindowOpt() = default;
PopupWindowOpt::~PopupWindowOpt() = default;

void WindowOpt::AllocTags() {
    OptSetAllocTags(*this, c_windowTable);
}

void WindowOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_windowTable);
}

int WindowOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_windowTable, name);
}

bool WindowOpt::PopupIniName(DynamicString<char>& name) const {
    name.AddString("Window1");
    return true;
}

WindowShapeOpt const* WindowOpt::Shape() const {
    return ObjTagCell<WindowShapeOpt>(*this, e_WindowShape);
}

bool WindowOpt::IsOutFrame() const {
    return IsOn(e_OutFrame) && (IsOn(e_OutFrameLeft) || IsOn(e_OutFrameRight) ||
                                IsOn(e_OutFrameDown) || IsOn(e_OutFrameUp));
}

bool WindowOpt::IsOutSegFrame(int code) const {
    // Clearing bit 4 folds 5, 6 and 7 onto 1, 2 and 3. It would also turn 4 into 0, so the top is
    // tested on the unfolded code below. The e_OutFrame switch is not read here; IsOutFrame covers
    // it.
    int const side = code & ~4;
    if (side == 1 && IsOn(e_OutFrameLeft)) return true;
    if (side == 2 && IsOn(e_OutFrameDown)) return true;
    if (side == 3 && IsOn(e_OutFrameRight)) return true;
    return (code == 4 || code == 8) && IsOn(e_OutFrameUp);
}

void WindowOpt::CalcOutFrameSegI(DynamicArray<int>& out, DynamicArray<int> const& codes) const {
    out.ReAlloc(codes.Length());
    // Positions are not packed, so out runs parallel to codes: with left and top framed, codes 1,
    // 0, 4 give 0, -1, 2.
    for (int i = 0; i < codes.Length(); ++i) out[i] = IsOutSegFrame(codes[i]) ? i : -1;
}

Vec4<double> WindowOpt::CalcDrifts() const {
    // Right and top are negative because drifts are added to the rectangle's corners. A 0.1 outer
    // frame on all sides with a 0.02 sill gives (0.1, 0.12, -0.1, -0.1).
    Vec4<double> d(0.0, 0.0, 0.0, 0.0);
    if (IsOn(e_OutFrame)) {
        double const size = Dbl(e_OutFrameSize);
        if (IsOn(e_OutFrameLeft)) d.x = size;
        if (IsOn(e_OutFrameDown)) d.y = size;
        if (IsOn(e_OutFrameRight)) d.z = -size;
        if (IsOn(e_OutFrameUp)) d.w = -size;
    }
    // Added, not assigned: the sill lies below the bottom frame, and it lifts the window even when
    // the outer frame is off.
    if (IsOn(e_Sill)) d.y += Dbl(e_SillHeight);
    return d;
}

// The initial values give 0.08, from the inner frame. An outer frame aligned to the wall does not
// count.
double WindowOpt::CalcMaxThick() const {
    double t = 0.0;
    if (IsOn(e_Glass) && Dbl(e_GlassThick) > 0.0) t = Dbl(e_GlassThick);
    if (IsOn(e_InFrame)) t = std::max(t, Dbl(e_InFrameDepth));
    if (IsOn(e_OutFrame) && Int(e_OutFrameDepthFrom) == 0) t = std::max(t, Dbl(e_OutFrameDepth));
    return t;
}

double WindowOpt::CalcOutFrameDrift(double offset) const {
    double const depth = Dbl(e_OutFrameDepth);
    // Aligned to the wall, the frame starts its full depth in front of the face, whatever the
    // offset. Otherwise it is centred on the window's thickness: 0.08 thick and 0.02 deep start at
    // 0.04 - 0.01 = 0.03 plus the offset.
    if (Int(e_OutFrameDepthFrom) == 1) return -depth;
    return CalcMaxThick() / 2.0 - depth / 2.0 + offset;
}

// ---- WindowObjOpt ------------------------------------------------------------------------------

WindowObjOpt::WindowObjOpt() {
    WindowObjOpt::AllocTags();
}

WindowObjOpt::~WindowObjOpt() = default;

void WindowObjOpt::AllocTags() {
    OptSetAllocTags(*this, c_windowObjTable);
}

void WindowObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_windowObjTable);
}

int WindowObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_windowObjTable, name);
}

RectToolSize const* WindowObjOpt::Size() const {
    return ObjTagCell<RectToolSize>(*this, e_Size);
}

WindowOpt const* WindowObjOpt::Preset() const {
    return ObjTagCell<WindowOpt>(*this, e_Preset);
}

PopupWindowSizeOpt::~PopupWindowSizeOpt() = default;

void RegisterWindowOptCells() {
    RegisterCellClass<ec_WindowTopType>();
    RegisterCellClass<ec_WinGeom>();
    RegisterCellClass<ec_WinAlign>();
    RegisterCellClass<ec_DrillMode>();
    RegisterCellClass<WindowShapeOpt>();
    RegisterCellClass<WindowOpt>();
    RegisterCellClass<PopupWindowOpt>();
    RegisterCellClass<WindowObjOpt>();
    RegisterCellClass<PopupWindowSizeOpt>();
}
