/*
 * Builds a wall from the chain drawn in its net tool and either stores it as an object's geometry
 * or applies it to a parent object as a boolean. Refresh clears the old geometry and calls
 * AllocWall, which reads the chain, width, side and height from the tool, lays one quad per leg in
 * the tool's plane and extrudes them. The tool's side and width are linked to the option set by
 * BindChainToData, so that link has to exist before the values are read. Write and WriteModifier
 * use the polygons already built and do not rebuild them.
 */
#include "objects/arch/WallObj.h"

#include "base/CSys.h"
#include "cell/EnumICell.h"
#include "cell/ValueCells.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/UVMap.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjCells.h"
#include "objbase/PopupDistSize1D.h"
#include "objects/arch/WallDepthEdge.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "scene/NumPanel.h"
#include "scene/Scene.h"
#include "scene/Viewport.h"
#include "tool/construct/NetTool.h"

#include <cmath>
#include <cstring>

namespace {

// Serves as the initial width, the width after a reset and the fallback when the width popup is
// missing.
constexpr double c_wallObjDefWidth = 0.2;
// Differences not longer than this are taken as no direction at all.
constexpr double c_wallObjZeroLen = 1e-10;
// Corners whose mitre point would lie more than this many times the offset from the chain (a
// turn back within about 1.1 degrees of a full reversal) are not mitred: at an exact reversal
// the two offset lines are parallel and have no mitre point, and close to one it lands far out.
constexpr double c_wallObjMitreMax = 100.0;
constexpr double c_wallObjPi = 3.141592653589793;

// clang-format off
OptTagDesc const c_wallObjOptTags[] = {
    {"CustSurf", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"RightSurf", OptTagKind::Str, 0, 0, nullptr, 0, c_optTagKept},
    {"LeftSurf", OptTagKind::Str, 0, 0, nullptr, 0, c_optTagKept},
    {"WallMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"Side", OptTagKind::Enum, 2, 0, &CreateCellOf<ec_LRC>, ec_LRC::c_skey, c_optTagFlag},
    {"Width", OptTagKind::Nested, 0, 0, &CreateCellOf<PopupDistSize1D>, PopupDistSize1D::c_skey, c_optTagFlag},
    {"HeightType", OptTagKind::Enum, 1, 0, &CreateCellOf<ec_2D3D>, ec_2D3D::c_skey, c_optTagFlag},
    {"Height", OptTagKind::Dist, 2.5, 0, nullptr, 0, c_optTagFlag},
    {"ShowId", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"ShowDist", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"ShowAng", OptTagKind::Int, 0, 0, nullptr, 0, 0},
};
// clang-format on

static_assert(sizeof(c_wallObjOptTags) / sizeof(c_wallObjOptTags[0]) == WallObjOpt::c_tagCount);
// The accessors reach tags by position through the e_ constants, so the rows must keep that order;
// the assertion above checks only their number.
OptTagTable const c_wallObjOptTable{c_wallObjOptTags, WallObjOpt::c_tagCount};

// The "Width" popup of a set; null when missing or of another class.
HCell* WallObjWidthSet(HCell const& set) {
    if (set.TagCount() <= WallObjOpt::e_Width || !set.TagC(WallObjOpt::e_Width).IsTag())
        return nullptr;
    Cell const* c = set.TagC(WallObjOpt::e_Width).Get();
    if (c == nullptr || !c->IsInherited(DistSize1D::c_skey)) return nullptr;
    // The cast lets const and changing callers share this lookup; a caller holding a const set
    // must only read through the result.
    return const_cast<HCell*>(static_cast<HCell const*>(c));
}

// The value sits one level down in the popup, so the set's own tag is marked dirty as well.
// Without a popup nothing happens.
void WallObjSetWidth(HCell& set, double w) {
    if (HCell* width = WallObjWidthSet(set)) {
        OptSetSetDbl(*width, 0, w);
        set.TagM(WallObjOpt::e_Width).Dirty();
    }
}

using WallPts = VectorArray<Vec3<double>, double>;

// The unit of (x, y) of v; zero when not longer than the zero length.
Vec3<double> WallObjUnit2(Vec3<double> const& v) {
    // Height differences are ignored, so two points straight above one another have no direction
    // here. Callers test for the zero result instead of dividing by a tiny length.
    double const l = std::hypot(v.x, v.y);
    return l > c_wallObjZeroLen ? Vec3<double>(v.x / l, v.y / l, 0) : Vec3<double>(0, 0, 0);
}

// The polar angle of (x, y), anticlockwise in [0, 2 pi).
double WallObjAngleAcw(Vec3<double> const& v) {
    double a = std::atan2(v.y, v.x);
    if (a < 0.0) a += 2.0 * c_wallObjPi;
    return a;
}

// A leg along (1, 0) gives (0, 1). Coincident points give the zero vector.
Vec3<double> WallObjLeftNormal(Vec3<double> const& from, Vec3<double> const& to) {
    Vec3<double> const d = WallObjUnit2(to - from);
    return Vec3<double>(-d.y, d.x, 0);
}

// The end vector of an open run along the cut direction dir, scaled so that the corner lies on
// the line parallel to the segment seg at unit distance; unscaled where dir runs along seg.
Vec3<double> WallObjEndVector(Vec3<double> const& dir, Vec3<double> const& seg) {
    Vec3<double> const u = WallObjUnit2(dir);
    // The clamp keeps rounding from pushing the cosine beyond 1, where acos yields NaN. For a cut
    // at 45 degrees to a leg along (1, 0), s is 0.7071 and the result is (1, 1), whose distance
    // from the leg is 1.
    double const c = u.x * seg.x + u.y * seg.y;
    double const s = std::sin(std::acos(std::fmax(-1.0, std::fmin(1.0, c))));
    return s != 0.0 ? u * (1.0 / s) : u;
}

// Whether the chain turns back at point at (neighbours prev and next) so far that its mitre
// would be too long, an exact reversal included.
bool WallObjIsSharpTurn(Vec3<double> const& prev, Vec3<double> const& at,
                        Vec3<double> const& next) {
    Vec3<double> const a = WallObjUnit2(at - prev);
    Vec3<double> const b = WallObjUnit2(next - at);
    // A leg of zero length has no direction to compare, so the point does not count as a turn.
    if ((a.x == 0 && a.y == 0) || (b.x == 0 && b.y == 0)) return false;
    // The mitre is 1 / cos(turn / 2) times the offset, and |a + b| = 2 cos(turn / 2).
    return std::hypot(a.x + b.x, a.y + b.y) * c_wallObjMitreMax < 2.0;
}

} // namespace

// ---- WallObjOpt --------------------------------------------------------------------------------

WallObjOpt::WallObjOpt() {
    WallObjOpt::AllocTags();
}

WallObjOpt::~WallObjOpt() = default;

void WallObjOpt::AllocTags() {
    // The count before allocation tells whether the width tag is created by this very call. Only
    // then is 0.2 put in, so that a later call does not overwrite a width already held.
    int const before = TagCount();
    if (before > 10) return;
    OptSetAllocTags(*this, c_wallObjOptTable);
    // The popup's own initial distance is 0; a wall starts 0.2 wide.
    if (before <= e_Width && TagCount() > e_Width) {
        if (HCell* width = WallObjWidthSet(*this))
            if (DblCell* d = ObjTagCell<DblCell>(*width, 0)) d->Ini(c_wallObjDefWidth);
    }
}

void WallObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_wallObjOptTable);
    // Has to follow the general reset, which would otherwise leave the popup at its own default.
    WallObjSetWidth(*this, c_wallObjDefWidth);
}

int WallObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_wallObjOptTable, name);
}

int WallObjOpt::CustSurf() const {
    return OptSetInt(*this, e_CustSurf, 0);
}
int WallObjOpt::Side() const {
    return OptSetIndex(*this, e_Side, 3, 2);
}
double WallObjOpt::Width() const {
    HCell const* width = WallObjWidthSet(*this);
    return width != nullptr ? OptSetDbl(*width, 0, c_wallObjDefWidth) : c_wallObjDefWidth;
}
double WallObjOpt::Height() const {
    return OptSetDbl(*this, e_Height, 2.5);
}
int WallObjOpt::ShowDist() const {
    return OptSetInt(*this, e_ShowDist, 0);
}
int WallObjOpt::ShowAng() const {
    return OptSetInt(*this, e_ShowAng, 0);
}

// ---- WallObj -----------------------------------------------------------------------------------

Vec3<double> const WallObj::c_wallColor(0.61328125, 0.6171875, 0.55859375);

WallObj* WallObj::Create() {
    return new WallObj(static_cast<Elements*>(nullptr));
}

WallObj::WallObj(Elements& elems) : WallObj(&elems) {}

WallObj::WallObj(Elements* elems) : ObjOwnElems(elems), BoolObj(Sink(elems)) {
    WallObj::AllocTags();
}

WallObj::~WallObj() = default;

void WallObj::AllocTags() {
    if (TagCount() <= 2) BoolObj::AllocTags();
    // The three tags are added only when the count equals the first one's index, which puts them
    // at the positions the e_Tag constants expect and prevents duplicates on a second call. The
    // link needs both the tool and the data, so it comes last.
    if (TagCount() <= 5 && TagCount() == e_TagNetT) {
        AddTag("NetT", NetTool::Create());
        AddTag("Data", WallObjOpt::Create());
        AddTag("Pan", NumPanel::Create());
        if (NetTool* t = NetM()) t->IniMode(NetTool::e_ModeWorkPlane);
        BindChainToData();
    }
}

void WallObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagPan);
    ObjResetTagSet(*this, e_TagData);
    ObjResetTagSet(*this, e_TagNetT);
    BoolOptDefault();
    UVDefault();
    MaterialsDefault();
}

int WallObj::FindTagName(char const* name) {
    if (name != nullptr) {
        if (std::strcmp(name, "NetT") == 0) return e_TagNetT;
        if (std::strcmp(name, "Data") == 0) return e_TagData;
        if (std::strcmp(name, "Pan") == 0) return e_TagPan;
    }
    // Null and names not handled above are left to the base class.
    return BoolObj::FindTagName(name);
}

NetTool* WallObj::NetM() {
    return ObjTagCell<NetTool>(*this, e_TagNetT);
}
NetTool const* WallObj::NetC() const {
    return ObjTagCell<NetTool>(*this, e_TagNetT);
}
WallObjOpt* WallObj::DataM() {
    return ObjTagCell<WallObjOpt>(*this, e_TagData);
}
WallObjOpt const* WallObj::DataC() const {
    return ObjTagCell<WallObjOpt>(*this, e_TagData);
}
BTool const* WallObj::ToolC() const {
    return NetC();
}
BTool* WallObj::ToolM() {
    return NetM();
}
NumPanel* WallObj::PanelM() {
    return ObjTagCell<NumPanel>(*this, e_TagPan);
}

// Makes the tool's side and width refer to the option set's tags, so that both work on one value.
// A link that already exists is kept, which makes repeated calls harmless; AllocWall calls this
// again in case the tags were not ready earlier.
void WallObj::BindChainToData() {
    NetTool* t = NetM();
    WallObjOpt* data = DataM();
    if (t == nullptr || data == nullptr) return;
    if (t->TagCount() <= NetTool::e_Width) return;
    BTag& side = data->TagM(WallObjOpt::e_Side);
    if (CsTool::ExTagTarget(t->TagC(NetTool::e_Side)) == nullptr && side.IsTag())
        t->SetSide(static_cast<Tag&>(side));
    // The link goes to tag 0 inside the popup, the distance itself, and not to the popup.
    HCell* width = WallObjWidthSet(*data);
    if (CsTool::ExTagTarget(t->TagC(NetTool::e_Width)) == nullptr && width != nullptr &&
        width->TagCount() > 0 && width->TagM(0).IsTag())
        t->SetWidth(static_cast<Tag&>(width->TagM(0)));
}

void WallObj::Refresh() {
    if (!IsDirty()) return;
    BoolObj::Refresh();
    // AddRunQuads appends to the polygons present, so without this reset a second refresh would
    // add another wall to the first. If AllocWall then fails, no new wall is put in place of the
    // old one.
    ResetGeom();
    AllocWall();
}

// Draws the tool's helpers, with distances and angles as the options ask; the wall's polygons are
// not drawn here.
void WallObj::Draw(BaseViewport<double>& vp, CSys<double> const* /*cs*/) {
    Scene* scene = m_scene.GetObj();
    NetTool* t = NetM();
    auto* view = dynamic_cast<Viewport*>(&vp);
    if (scene == nullptr || t == nullptr || view == nullptr) return;
    BEvent const* ev = scene->FocusC().EventC();
    bool const adjust = ev != nullptr && (ev->m_flags & 1) != 0;
    WallObjOpt const* data = DataC();
    bool const dist = data != nullptr && data->ShowDist() != 0;
    bool const ang = data != nullptr && data->ShowAng() != 0;
    t->DrawHelpers(*view, adjust, dist, ang, false, false, true);
}

// Gives for each path point the vector to the corner of a face offset by 1 to the left; callers
// multiply it by the width, and subtract it for the right. It bisects the angle between the two
// legs and is lengthened so that the face keeps its distance from both.
void WallObj::CalcCornerVectors(WallPts& out, WallPts const& path, bool closed,
                                WallPts const* ends) {
    int const n = path.Length();
    out.Reset();
    if (n < 2) return;
    for (int k = 0; k < n; ++k) {
        Vec3<double> const a = WallObjUnit2(path[(k + 1) % n] - path[k]);
        Vec3<double> const b = WallObjUnit2(path[(k + n - 1) % n] - path[k]);
        // Measured anticlockwise from the next leg to the previous one. For (0,0), (1,0), (1,1)
        // the middle point has angles 90 and 180, so theta is 45 degrees and the vector becomes
        // (-1, 1): the corner (0, 1) lies at distance 1 from both legs.
        double d = WallObjAngleAcw(b) - WallObjAngleAcw(a);
        if (d <= 0.0) d += 2.0 * c_wallObjPi;
        double const theta = std::fabs(d) / 2.0;
        double const c = std::cos(theta);
        double const s = std::sin(theta);
        Vec3<double> m = WallObjUnit2(Vec3<double>(a.x * c - a.y * s, a.x * s + a.y * c, 0));
        if (s != 0.0) m = m * (1.0 / s);
        out.Add(m, n);
    }
    // The loop took wrapped neighbours for the two ends too. That is right for a closed path; an
    // open one has both replaced below.
    if (closed) return;
    Vec3<double> const first = WallObjUnit2(path[1] - path[0]);
    Vec3<double> const last = WallObjUnit2(path[n - 1] - path[n - 2]);
    if (ends != nullptr && ends->Length() == 2) {
        out[0] = WallObjEndVector((*ends)[0], first);
        // The start direction is expected to point left of the path and the end direction right,
        // hence the sign. AllocWall supplies its square ends in the same sense.
        out[n - 1] = WallObjEndVector((*ends)[1], last) * -1.0;
    } else {
        out[0] = Vec3<double>(-first.y, first.x, 0);
        out[n - 1] = Vec3<double>(-last.y, last.x, 0);
    }
}

// Appends one run as a strip of quads at z = 0. The path needs at least two points, which
// AllocWall ensures, and a closed path must not repeat its first point.
void WallObj::AddRunQuads(WallPts const& path, bool closed, WallPts const* ends, int side,
                          double w) {
    WallPts m;
    CalcCornerVectors(m, path, closed, ends);
    int const n = path.Length();
    Points<double>& pnts = m_polys.m_pnts;
    // Earlier runs may already have put points in the store, so the indices below start from its
    // present length.
    int const base = pnts.Length();
    for (int k = 0; k < n; ++k) {
        Vec3<double> const p(path[k].x, path[k].y, 0);
        Vec3<double> right;
        Vec3<double> left;
        switch (side) {
        case 0:
            right = p;
            left = p + m[k] * w;
            break;
        case 1:
            right = p - m[k] * w;
            left = p;
            break;
        default:
            right = p - m[k] * (w / 2);
            left = p + m[k] * (w / 2);
            break;
        }
        pnts.AddPoint(right, 2 * n);
        pnts.AddPoint(left, 2 * n);
    }
    int const segs = closed ? n : n - 1;
    for (int k = 0; k < segs; ++k) {
        int const j = (k + 1) % n;
        // Points alternate right, left, so path point k owns base + 2k and base + 2k + 1. With a
        // positive width the quad runs clockwise seen from +z and thus faces away from a positive
        // extrusion.
        int const idx[4] = {base + 2 * k, base + 2 * k + 1, base + 2 * j + 1, base + 2 * j};
        m_polys.AddPol(idx, 4, segs);
    }
}

// Returns false without adding polygons when there is no tool, no chain, no usable width or too
// few points.
bool WallObj::AllocWall() {
    NetTool* t = NetM();
    if (t == nullptr) return false;
    BindChainToData();
    NetTool::Pts4 exported;
    SObject<NetTool::Pts3> dirs;
    if (!t->ExportChainCS(exported, dirs)) return false;
    WallPts path;
    for (int i = 0; i < exported.Length(); ++i)
        path.Add(Vec3<double>(exported[i].x, exported[i].y, exported[i].z), exported.Length());
    double const w = t->WidthVal();
    bool const closed = t->IsLocked();
    int const sideTag = t->TagC(NetTool::e_Side).IsData() ? t->TagC(NetTool::e_Side).Int() : 2;
    int const side = sideTag >= 0 && sideTag <= 2 ? sideTag : 2;
    // Depth types other than 1 give a flat wall.
    double const h = t->DepthType() == 1 ? t->Depth() : 0.0;
    int n = path.Length();
    // A closed chain stored with its first point repeated at its end is the same loop.
    if (closed && n > 3 && WallObjUnit2(path[n - 1] - path[0]).Length() == 0.0) --n;
    // NaN is not equal to 0, so it needs the separate finiteness test. A loop needs three points,
    // an open chain two.
    if (w == 0.0 || !std::isfinite(w) || n < 2 || (closed && n < 3)) return false;

    // The points at which the chain turns back on itself, or so nearly that no mitre serves.
    DynamicArray<int> turns;
    // The ends of an open chain have no turn and are skipped, while a loop is tested all round.
    // The indices come out ascending, which the cutting into runs relies on.
    for (int k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k)
        if (WallObjIsSharpTurn(path[(k + n - 1) % n], path[k], path[(k + 1) % n])) turns.Add(k, 4);

    // AddRunQuads takes the whole path as corners; a repeated point left in would make a leg
    // without direction.
    if (n < path.Length()) {
        WallPts trimmed;
        for (int i = 0; i < n; ++i) trimmed.Add(path[i], n);
        path = trimmed;
    }
    WallPts const* ends = dirs.m_obj != nullptr && dirs.m_obj->Length() == 2 ? dirs.m_obj : nullptr;
    if (turns.Length() == 0) {
        AddRunQuads(path, closed, ends, side, w);
    } else {
        // Runs between the reversals, each with square ends at a reversal; a loop is opened at
        // its first reversal and runs round to it again.
        WallPts chain;
        // A loop of 5 points turning at 1 and 3 starts at 1 and becomes 1, 2, 3, 4, 0, 1. The turn
        // at 3 is then cut 2 and the closing cut is 5, giving the runs 1, 2, 3 and 3, 4, 0, 1.
        int const start = closed ? turns[0] : 0;
        int const count = closed ? n + 1 : n;
        for (int i = 0; i < count; ++i) chain.Add(path[(start + i) % n], count);
        DynamicArray<int> cuts;
        for (int r = 0; r < turns.Length(); ++r) {
            int const at = closed ? (turns[r] - start + n) % n : turns[r];
            // Turns at the chain's own ends are no cuts, as a run from there would have a single
            // point.
            if (at > 0 && at < count - 1) cuts.Add(at, 4);
        }
        cuts.Add(count - 1, 4);
        int first = 0;
        for (int r = 0; r < cuts.Length(); ++r) {
            int const last = cuts[r];
            WallPts run;
            for (int i = first; i <= last; ++i) run.Add(chain[i], last - first + 1);
            // The chain's own cut directions hold only at the chain's own ends.
            WallPts runEnds;
            // Without cut directions, and for a loop, runEnds stays empty and CalcCornerVectors
            // makes the ends square itself.
            if (!closed && ends != nullptr) {
                Vec3<double> const s = WallObjLeftNormal(run[0], run[1]);
                Vec3<double> const e =
                    WallObjLeftNormal(run[run.Length() - 2], run[run.Length() - 1]);
                runEnds.Add(first == 0 ? (*ends)[0] : s, 2);
                runEnds.Add(last == count - 1 ? (*ends)[1] : e * -1.0, 2);
            }
            AddRunQuads(run, false, runEnds.Length() == 2 ? &runEnds : nullptr, side, w);
            // Neighbouring runs share the turning point, but each adds its own corner points
            // there.
            first = last;
        }
    }

    if (h != 0.0) {
        st_UV_OPTIONS uv;
        ExportUVOptions(uv);
        // The empty map is made for the quads that exist now, so it comes after them and before
        // the extrusion that receives the UV options. A flat wall gets no map.
        if (uv.Active != 0) {
            int const map = m_polys.m_maps.AddEmptyMap("1", 0);
            m_polys.m_maps.m_items[map]->AddEmptyUVPolys(m_polys);
        }
        ExtrudeUV(nullptr, Vec3<double>(0, 0, h), 0, 1e-10, &uv);
    }
    // Runs after the extrusion so that the faces it added get the material as well.
    AllocWallMaterial();
    return true;
}

void WallObj::AllocWallMaterial() {
    if (m_elems == nullptr) return;
    // The list is rebuilt on each call, and the polygons then receive the index returned by the
    // add call below. With the custom material off it stays empty and the polygons' indices are
    // left alone.
    m_elems->m_materials.Reset();
    WallObjOpt* data = DataM();
    // Switching the custom material off only stops using it: the name the user chose stays in
    // "WallMat" for when it is switched on again.
    if (data == nullptr || data->CustSurf() == 0) return;
    int mat = -1;
    CMaterial const* named = ObjTagCell<CMaterial>(*data, WallObjOpt::e_WallMat);
    // A material without a name counts as not chosen, and the wall falls back to the entry "wall"
    // with the class colour.
    if (named != nullptr && named->Name().Length() > 0)
        mat = m_elems->AddMatUniq(*named, 4);
    else
        mat = m_elems->AddMatNameUniq("wall", c_wallColor, 4);
    for (int i = 0; i < m_polys.m_pols.Length(); ++i)
        if (Pol* p = m_polys.m_pols.m_items[i]) p->m_matI = mat;
}

void WallObj::Write() {
    if (m_elems != nullptr) {
        m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
        m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
    }
    GObj::Write();
}

// Applies the wall to the parent's geometry as a boolean. If the parent is not an object, has no
// element store, or a frame cannot be computed, the boolean is skipped but the base class still
// gets its call.
void WallObj::WriteModifier(Wrap& parent, double tol) {
    WrapObj* po = parent.IsObjKind() ? parent.WrapGObjM() : nullptr;
    Elements* target = po != nullptr ? po->WrapElemM() : nullptr;
    NetTool* t = NetM();
    CSys<double> objCs;
    CSys<double> toolCs;
    if (target != nullptr && t != nullptr && CalcObjRCSys(objCs) && t->CalcToolRCSys(toolCs)) {
        GObj volumes(*target);
        volumes.AllocVolumesUV(true, false);
        GObj cutter(*target);
        // Works on a copy, so the wall's own polygons stay in the tool's frame and can be written
        // again.
        cutter.m_polys.AddPolysNurbsUV(m_polys, true, true, false);
        cutter.m_polys.TransfCStoWORLD(toolCs);
        // The points go from the tool's frame to world and from there into the parent's frame,
        // where the target's volumes are. The two steps cannot be swapped.
        CSys<double> pcs = parent.GetPlatfObjRCSys();
        pcs.InvScale();
        cutter.m_polys.TransfWORLDtoCS(pcs);
        // The wall faces out in its tool's frame; a mirroring frame on either way turns it.
        if (ArchIsReflection(toolCs) != ArchIsReflection(pcs)) {
            cutter.m_polys.Flip();
            cutter.m_polys.m_polTopo.AllocPntPolI();
        }
        double freezeErr = m_freezeErr;
        // The global option takes precedence over the object's own value whenever options are
        // loaded.
        if (g_opt.m_obj != nullptr) freezeErr = g_opt.m_obj->Number(Opt::e_FreezeErr);
        st_UV_OPTIONS uv;
        ExportUVOptions(uv);
        Ucs const* work = t->WorkUcsC();
        CSys<double> const ucs = work != nullptr ? work->m_cs : Wrap::AxisSwapCSys();
        cutter.WriteLegacy(CalcRTBoolMode(), false, freezeErr, 1, &volumes, ucs, false, tol, &uv);
    }
    GObj::WriteModifier(parent, tol);
}

void RegisterWallObjCells() {
    RegisterCellClass<WallObjOpt>();
    RegisterCellClass<WallObj>();
}
