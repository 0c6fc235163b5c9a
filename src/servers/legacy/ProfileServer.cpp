/*
 * Sweeps the current library shape along the selected curves and edges, as polygons or as NURBS
 * lofts. A build turns the selection into the tool's zones when needed, copies and flips the
 * shape's curves, then lets one of two sweeps place frames along each rail and write the result to
 * the primary layer. The source rails are removed and the edit is closed only if a sweep reports
 * success. Both sweeps also leave their frames in a shared array, which the next draw reads, so
 * the array is cleared at the start of a build and at the tool's end.
 */
#include "servers/legacy/ProfileServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "base/VectorArray.h"
#include "base/WrapIndex.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/segment/NurbsSegment.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/OldLibFile.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/UVMap.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/CRail.h"
#include "objects/prim/PrimBuild.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/ProfileObjOpt.h"
#include "scene/Buttons.h"
#include "servers/frame/LibServerKit.h"
#include "servers/frame/ServerUV.h"
#include "snap/CSnap.h"
#include "tool/Zone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// The frames of the last build, kept for DrawProfile. There is one array for the whole module, not
// one per instance.
DynamicArray<CSys<double>> draw_csys;

namespace {

// The entries are matched by position, so the null ones must stay to keep the later functions in
// their slots.
ServerToolFuncs s_profile_funcs{{&DoneProfile, &DrawProfile, &HelpProfile, &DirtyProfile,
                                 &CountProfile, &HandleProfile, nullptr, &AdjustProfile,
                                 &DownProfile, nullptr, &UpProfile, &EventProfile, &PanelProfile},
                                &TestProfile,
                                &BuildProfile,
                                &EndProfile};

constexpr auto& ProfileData = ServerCalls<st_ProfileData>::Data;

// The library records of the tool: the 1D and the 2D library.
constexpr std::size_t c_profile_lib_records[] = {LegacyLeg::c_profile_lib_1d,
                                                 LegacyLeg::c_profile_lib_2d};
// The size of the drawn rail frames, in pixels.
constexpr unsigned c_profile_csys_px = 50;
// Near-flat lofts are written as flat faces.
constexpr double kProfileFlatTol = 1e-10;

// The ground normal of view i (0 .. 5: Right, Top, Front, Left, Bottom, Back): its component
// and sign; the x direction is the view's own (s_xpaxis, s_xpsign).
constexpr int s_zpsign[6] = {1, 1, 1, -1, -1, -1};
// Read together with s_zpsign: view 4 has component 1 and sign -1, so its normal is (0, -1, 0).
// Views i and i + 3 share a component and face opposite ways.
constexpr int s_zpaxis[6] = {0, 1, 2, 0, 1, 2};

int ProfileLegInt(std::size_t offset) {
    return options.m_obj != nullptr ? options.m_obj->Int32(offset) : 0;
}

// A missing tag counts as index 1; a stored value is wrapped into the range before use.
int ProfileGround() {
    int const* v = ServerTagInt(ServerPortAxisTag());
    return ProfileGroundIndex(v != nullptr ? *v : 1);
}

int ProfileAlignMode() {
    int const* v = ServerTagInt(ServerOptTag(Opt::e_ProfileAlign));
    return v != nullptr ? *v : 0;
}

// The cell's type key is compared before the cast, since the tag could hold another kind of cell.
// Without a 2D vector the pivot is the middle of the unit square, (0.5, 0.5).
Vec2<double> ProfilePivot() {
    Tag* t = ServerOptSetTag(Opt::e_Profile, ProfileObjOpt::e_Pivot);
    Cell* c = t != nullptr ? t->GetM() : nullptr;
    if (c == nullptr || c->CellSKey() != Vec2DCell::c_skey) return Vec2<double>(0.5, 0.5);
    return static_cast<Vec2DCell*>(c)->ValM();
}

// The current shape's curves, mirrored by the flips, with its aspect; false without a shape
// that has curves.
bool ProfileCurves(st_ProfileData& d, Curs& out, double& aspect) {
    Shape* shape = ServerLibShape(d.lib);
    Curs const* src = shape != nullptr ? shape->CursM() : nullptr;
    if (src == nullptr || src->CurCount() == 0) return false;
    // The curves are copied into out first, so the flips below move the copy's points and not
    // those of the library shape.
    out.AddCurs(out.m_pnts, *src);
    aspect = ProfileAspect(shape->m_dim.x, shape->m_dim.y);
    for (int i = 0; i < out.m_pnts.Length(); ++i) {
        Vec3<double>& p = out.m_pnts.m_pnts[i].m_pos;
        // Mirrors about the middle of the unit square: x = 0.2 becomes 0.8. With both flips set
        // the shape is turned by half a turn.
        if (d.flipH != 0) p.x = 1.0 - p.x;
        if (d.flipV != 0) p.y = 1.0 - p.y;
    }
    // The points have moved, so the segments built on them are refreshed before anyone samples or
    // lofts them.
    for (int c = 0; c < out.CurCount(); ++c)
        if (Cur* cur = out.m_curs[c])
            BaseSegment<double>::RefreshNoPntCur(out.m_pnts, cur->SegM(), cur->m_closed);
    return true;
}

// Whether a rail has a profile of some size at one of its points: a profile of size 0
// everywhere would sweep into faces of no area.
bool ProfileSized(DynamicArray<double> const& sizes, DynamicArray<int> const& railPnts) {
    // One positive size is enough, so a rail may taper to nothing at its other points. Indices
    // outside sizes are passed over.
    for (int k = 0; k < railPnts.Length(); ++k) {
        int const i = railPnts[k];
        if (i >= 0 && i < sizes.Length() && sizes[i] > 0) return true;
    }
    return false;
}
// The same test for the NURBS sweep, where the x of each pair is the size and the y the angle.
bool ProfileSized(VectorArray<Vec2<double>, double> const& radAng) {
    for (int k = 0; k < radAng.Length(); ++k)
        if (radAng[k].x > 0) return true;
    return false;
}

// A profile thinner than this share of its rail's length sweeps faces of no area (its caps'
// area below what a number holds, its sides slivers).
constexpr double c_profile_least_share = 1e-9;

// The length of the polyline through the frames' origins (closed: back to the first).
double ProfileRailLength(CRail const& frames) {
    // With 4 frames an open rail sums j = 1 to 3, three spans; a closed one goes on to j = 4,
    // where 4 % 4 = 0 adds the span back to the first frame. No frame or a single open one gives
    // 0.
    double length = 0.0;
    int const n = frames.frames.Length();
    for (int j = 1; j < n + (frames.closed != 0 ? 1 : 0); ++j)
        length += (frames.frames[j % n].origin - frames.frames[j - 1].origin).Length();
    return length;
}

// Whether the sweep of grid (rows along the rail, as CRail::ExtrudeShapePnts fills it) folds:
// a profile point that runs backwards, or stays, between two frames while the rail goes on,
// where the profile is wider than the rail's turn takes on its inner side.
bool ProfileSweepFolds(CRail const& frames, Polys const& ps, DynamicGrid<int> const& grid) {
    // Row j is compared with row j - 1 against the step between their frames; the modulus lets a
    // row past the last frame take frame 0.
    int const n = frames.frames.Length();
    int const rows = grid.CountU();
    for (int j = 1; j < rows; ++j) {
        Vec3<double> const dir = frames.frames[j % n].origin - frames.frames[j - 1].origin;
        double const len2 = dir.Dot(dir);
        // Frames that coincide give no direction to compare with. The negated test also skips a
        // length that is not a number.
        if (!(len2 > 0.0)) continue;
        for (int k = 0; k < grid.CountV(); ++k) {
            Vec3<double> const step =
                ps.m_pnts.m_pnts[grid[j][k]].m_pos - ps.m_pnts.m_pnts[grid[j - 1][k]].m_pos;
            // For a frame step of (2, 0, 0), len2 is 4: a point moving by 0.5 along x gives 1 and
            // passes, one moving by -0.1 gives -0.2 and counts as a fold. A point that stays gives
            // 0 and folds too.
            if (!(step.Dot(dir) > c_profile_least_share * len2)) return true;
        }
    }
    return false;
}

// The polygon sweep: frames along the frozen rails sized and turned from the handles, every
// profile curve swept along them with caps and UVs. Whether anything was written. A sweep that
// would fold, or a profile too thin beside its rail, writes nothing: the build is refused and
// why is told, naming the value typed.
bool ProfilePolygons(st_ProfileData& d, Curs& profile, double aspect) {
    Curs rails;
    VectorArray<Vec3<double>, double> pnts;
    DynamicArray<double> sizes;
    DynamicArray<double> angles;
    Container<DynamicArray<int>> railPnts;
    if (!d.tool->ExportRailsLegacy(rails, pnts, sizes, angles, railPnts)) return false;
    VectorArray<Vec2<double>, double> scales;
    // The width is the size and the height follows the shape's aspect: size 2 with aspect 0.5
    // gives (2, 1).
    for (int i = 0; i < sizes.Length(); ++i)
        scales.Add(Vec2<double>(sizes[i], aspect * sizes[i]), sizes.Length());
    OptLeg const* leg = options.m_obj;
    profile.FreezeCurs(leg != nullptr ? leg->Double(LegacyLeg::c_profile_freeze_err) : 0.05);
    // At least one division, so an option of 0 or a missing option record still leaves a usable
    // rail.
    rails.FreezeCurs(std::max(1, ProfileLegInt(LegacyLeg::c_profile_rail_div)));
    st_UV_OPTIONS uv;
    ServerUVOptions({LegacyLeg::c_profile_uv, LegacyLeg::c_profile_uv_cell}, uv);
    char const* map = get_active_UVmap_name();
    int const ground = ProfileGround();
    Vec2<double> const pivot = ProfilePivot();
    // Finished sweeps are gathered here and written only after the last rail, so a refusal at a
    // later rail leaves nothing of the earlier ones in the layer.
    std::vector<std::unique_ptr<Polys>> sweeps;
    for (int r = 0; r < rails.CurCount() && r < railPnts.Length(); ++r) {
        Cur const* rail = rails.m_curs[r];
        if (rail == nullptr || railPnts[r] == nullptr || !ProfileSized(sizes, *railPnts[r]))
            continue;
        CRail frames;
        frames.AllocCoordSys(*rail, e_PAxis(ground), ProfileAlignMode() != 0);
        frames.SetDimAngleFromHnd(ProfileLegInt(LegacyLeg::c_profile_dim_mode), pnts, scales,
                                  angles, railPnts[r]->m_buffer, railPnts[r]->Length());
        // Added before the checks below, so the frames of a refused sweep can still be drawn.
        for (int k = 0; k < frames.frames.Length(); ++k)
            draw_csys.Add(frames.frames[k], frames.frames.Length());
        double const length = ProfileRailLength(frames);
        for (int k = 0; k < frames.dims.Length(); ++k) {
            double const thin = std::min(frames.dims[k].x, frames.dims[k].y);
            // On a rail 1000 long the limit is 1e-6. A width of exactly 0 is let through, as it is
            // a taper to a point and not a thin profile.
            if (thin > 0.0 && thin < c_profile_least_share * length) {
                char why[192];
                std::snprintf(why, sizeof why,
                              "The profile, %g wide, is too thin beside its rail, %g long: "
                              "nothing is swept. Raise \"Diameter <shift>\".",
                              thin, length);
                ServerJudgeResult(why, false);
                return false;
            }
        }
        for (int c = 0; c < profile.CurCount(); ++c) {
            Cur const* cur = profile.m_curs[c];
            if (cur == nullptr) continue;
            DynamicArray<Vec3<double>> samples;
            // The profile was frozen before the loop, so its spans are sampled with a division of
            // 1.
            BaseSegment<double>::CalcSpanDivPoints(samples, cur->Seg(), 1, cur->m_closed, true);
            VectorArray<Vec2<double>, double> pts;
            for (int k = 0; k < samples.Length(); ++k)
                pts.Add(Vec2<double>(samples[k].x, samples[k].y), samples.Length());
            auto sweep = std::make_unique<Polys>(*d.primary);
            Polys& ps = *sweep;
            DynamicGrid<int> grid;
            DynamicArray<PlanarUVCS<double>> caps;
            frames.ExtrudeShapePnts(ps, grid, caps, pts, cur->m_closed, pivot,
                                    ProfileLegInt(LegacyLeg::c_profile_shape_flag) != 0, false);
            // A curve that yields no polygons is passed over; it does not refuse the build as a
            // fold does.
            if (ps.m_pols.Length() == 0) continue;
            if (ProfileSweepFolds(frames, ps, grid)) {
                ServerJudgeResult("The profile is wider than the rail turns: its sweep folds "
                                  "on the inner side of a corner, and nothing is swept. Lower "
                                  "\"Diameter <shift>\".",
                                  false);
                return false;
            }
            // A negative index means there is no map to fill. Otherwise the sides are mapped
            // through the grid and each cap by its own planar frame, leaving out caps without a
            // polygon.
            int const m = PrimBeginUV(ps, map, uv, 2);
            if (m >= 0) {
                PrimMapGrid(ps, m, grid, uv);
                for (int k = 0; k < caps.Length(); ++k)
                    if (caps[k].m_polI >= 0) ps.m_maps[m]->MapPlanar(caps[k], ps, uv);
            }
            sweeps.push_back(std::move(sweep));
        }
    }
    for (std::unique_ptr<Polys> const& ps : sweeps)
        d.primary->WritePolys(ps->m_pols, ps->m_maps, nullptr);
    return !sweeps.empty();
}

// The NURBS sweep: every profile curve lofted along the frames of every rail with sizes and
// angles. Whether anything was written.
bool ProfileNurbs(st_ProfileData& d, Curs& profile, double aspect) {
    // ZonesC(0) is read below, so a tool without a zone list has to leave here.
    if (d.tool->ZoneListCount() == 0) return false;
    int const ground = ProfileGround();
    Vec3<double> normal, xdir;
    ProfileGroundAxes(ground, normal, xdir);
    Vec2<double> const pivot = ProfilePivot();
    int const railDiv = std::max(1, ProfileLegInt(LegacyLeg::c_profile_rail_div));
    Polys out(*d.primary);
    Container<Zone> const& zones = d.tool->ZonesC(0);
    for (int j = 0; j < zones.Length(); ++j) {
        // The cast also turns a null entry into null, so empty places and zones of another kind
        // are skipped by one test.
        auto const* z = dynamic_cast<ProfileZone const*>(zones[j]);
        if (z == nullptr) continue;
        Container<BaseSegment<double>> segs;
        if (!z->ExportRailNSeg(segs, ground)) continue;
        bool const closed = ChainHPick::IsClosed(z->ChainC());
        Container<DynamicArray<CSys<double>>> frames;
        NurbsSegment<double>::CreateRail_legacy(frames, segs, closed, normal, xdir,
                                                ProfileAlignMode() != 0, railDiv);
        // These are stored before the sizes are tested, so a rail whose profile has size 0
        // everywhere still shows its frames. The polygon sweep skips such a rail earlier and shows
        // none.
        for (int f = 0; f < frames.Length(); ++f)
            if (frames[f] != nullptr)
                for (int k = 0; k < frames[f]->Length(); ++k)
                    draw_csys.Add((*frames[f])[k], frames[f]->Length());
        VectorArray<Vec2<double>, double> ra;
        if (!z->ExportRadAng(ra) || !ProfileSized(ra)) continue;
        for (int c = 0; c < profile.CurCount(); ++c)
            if (Cur const* cur = profile.m_curs[c])
                Surf::CreateRailLoft(out.m_surfs, out.m_pnts, frames, ra, closed, cur->Seg(),
                                     cur->m_closed, aspect, pivot);
    }
    if (out.m_surfs.Length() == 0) return false;
    // Order matters: near-flat lofts must become flat faces first, as only then can the next call
    // turn them into polygons. Surfaces that stay curved are written by WriteSurfaces.
    out.NSurfToFSurf(kProfileFlatTol);
    out.FSurfToPolys();
    d.primary->WritePolys(out.m_pols, out.m_maps, nullptr);
    d.primary->WriteSurfaces(out.m_surfs, out.m_pnts);
    return true;
}

// Looks for one zone that is not null, so a list of empty places does not start a build.
bool ProfileHasRails(st_ProfileData const& d) {
    if (d.tool->ZoneListCount() == 0) return false;
    Container<Zone> const& zones = d.tool->ZonesC(0);
    for (int j = 0; j < zones.Length(); ++j)
        if (zones[j] != nullptr) return true;
    return false;
}

} // namespace

// Wraps into 0 .. 7: a stored 9 becomes 1. The axis tables hold only 0 .. 5, so users of the index
// must test for an orthogonal view before reading them.
int ProfileGroundIndex(int stored) {
    return WrapIndex(stored, 8);
}

// Both vectors stay zero for an index that is no orthogonal view. The components are written
// through a pointer to x, which relies on x, y and z lying next to each other in that order.
void ProfileGroundAxes(int i, Vec3<double>& normal, Vec3<double>& xdir) {
    int const k = ProfileGroundIndex(i);
    normal = Vec3<double>(0, 0, 0);
    xdir = Vec3<double>(0, 0, 0);
    if (!IsOrthoPAxis(k)) return;
    double* n = &normal.x;
    double* x = &xdir.x;
    n[s_zpaxis[k]] = s_zpsign[k];
    x[s_xpaxis[k]] = s_xpsign[k];
}

// The quotient is formed before the width is tested; a zero width gives infinity or no number, and
// the test then answers 1. Width 2 and height 1 give 0.5, and a negative width also gives 1.
double ProfileAspect(double width, double height) {
    double const a = height / width;
    return width > 0 && std::isfinite(a) ? a : 1.0;
}

// The snap shape must exist before the tool, which is built on it, and the primary layer before
// the library.
int Activate_w_ProfileTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_ProfileData> d(version, global, local, s_profile_funcs);
    if (!d) return d.result;
    LegacyMakeSnapShape(d->primary, d->snap);
    Tag* placement = ServerOptSetTag(Opt::e_Profile, ProfileObjOpt::e_Placement);
    Tag* endMode = ServerOptSetTag(Opt::e_Profile, ProfileObjOpt::e_EndMode);
    // The tool is bound to the stored placement and end mode only when both tags exist; with one
    // missing it is made without either.
    ProfileTool* t = d->tool = placement != nullptr && endMode != nullptr
                                   ? new ProfileTool(*d->snap, *placement, *endMode)
                                   : new ProfileTool(*d->snap);
    d->lib = ServerMakeLibrary(*d->primary, c_profile_lib_records, 2,
                               ProfileLegInt(LegacyLeg::c_profile_lib_type));
    ButGroup<double>& grp =
        t->ButScrM().AddGrpM(e_ButGrpTool, e_Cage9(4), e_Cage9(6), Vec2<int>(0, -30));
    // The button is made on the tag itself, so without the tag the group stays empty.
    if (Tag* axis = ServerPortAxisTag()) grp.AddBut(new PAxisBut<double>(*axis, Vec2<int>(0, 0)));
    return ServerToolReady(*t, d->codes);
}

void DoneProfile(void* inst) {
    // The tool is listed ahead of the snap shape it was built on.
    ServerDone<st_ProfileData>(inst, &st_ProfileData::tool, &st_ProfileData::lib,
                               &st_ProfileData::snap, &st_ProfileData::primary);
}

void DrawProfile(void* inst, st_LWWireDrawAccess* access) {
    st_ProfileData& d = ProfileData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    bool const handles = ProfileLegInt(LegacyLeg::c_profile_show_hnd) != 0;
    // Values are drawn beside handles, so hiding the handles hides them as well.
    bool const values = handles && ProfileLegInt(LegacyLeg::c_profile_show_dim) != 0;
    d.tool->Draw(vp, handles, values, true);
    if (ProfileLegInt(LegacyLeg::c_profile_show_xy) != 0)
        for (int k = 0; k < draw_csys.Length(); ++k)
            vp.DRAW_CSYS_XY(draw_csys[k], e_ColTool, c_profile_csys_px);
    d.codes.dirty = 0;
}

char const* BuildProfile(void* inst, st_MeshEditOp* op) {
    st_ProfileData& d = ProfileData(inst);
    // The zones are made anew only when LegacyBuildBegin asks for it; in other builds the user's
    // zones and their handle values are kept.
    if (LegacyBuildBegin(*d.primary, op))
        LegacyZonesFromSelection(*d.snap, *d.tool, LegacyPicks::SegmentsAndEdges, false);
    // Cleared ahead of the early return, so a build with nothing to sweep leaves no old frames on
    // screen.
    draw_csys.Reset();
    Curs profile;
    double aspect = 1.0;
    if (op == nullptr || op->editState == nullptr || !ProfileHasRails(d) ||
        !ProfileCurves(d, profile, aspect))
        return ServerBuildEnd(d.codes);
    d.tool->Refresh();
    d.primary->BuildBegin();
    int const* type = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    // Wrapped to two choices, 1 being NURBS; a missing tag means polygons.
    bool const nurbs = type != nullptr && ServerWrapChoice(*type, 2) == 1;
    bool const swept =
        nurbs ? ProfileNurbs(d, profile, aspect) : ProfilePolygons(d, profile, aspect);
    // The rails leave the layer only when something took their place.
    if (swept && ProfileLegInt(LegacyLeg::c_profile_keep_curves) == 0) {
        // The tool gives curve indices into the snap shape. Each is checked against the current
        // curves and then translated to the host element it was read from, which is what the layer
        // removes.
        DynamicArray<int> rails;
        d.tool->ExportCurI(rails);
        Curs const& curs = d.snap->m_curs;
        for (int i = 0; i < rails.Length(); ++i)
            if (rails[i] >= 0 && rails[i] < curs.CurCount() && curs.m_curs[rails[i]] != nullptr)
                d.primary->Remove(curs.m_curs[rails[i]]->m_srcElem);
    }
    // A refused or empty sweep does not close the edit here.
    if (swept) LegacyCloseEdit(op);
    return ServerBuildEnd(d.codes);
}

void EndProfile(void* inst, int /*keep*/) {
    st_ProfileData& d = ProfileData(inst);
    // The array outlives the instance, so without this the next use of the tool could draw these
    // frames before its first build.
    draw_csys.Reset();
    LegacyEnd(d.snap, d.primary, d.tool, d.codes, VH_TEST_NONE);
}
