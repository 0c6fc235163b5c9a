/*
 * Builds floor or ceiling slabs from the geometry of a parent object. Refresh reads the options,
 * finds the parent and the working frame, and calls AllocFloor. That first has CalcFloorCurs cut
 * the parent at one end of its box and collect the closed loops in m_curs, then offsets them if
 * asked, fills them with faces, maps UVs, extrudes, and stacks copies through the height of the
 * box. The frame's k must lie along a coordinate axis, and without a usable box or loops nothing
 * is built. Write passes the result to m_elems.
 */
#include "objects/arch/FloorObj.h"

#include "base/WrapIndex.h"
#include "cell/Index.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "geom/curve/CutCurve.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/loop/Loops.h"
#include "geom/segment/LineSegment.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/SinkElements.h"
#include "mesh/polys/UVMap.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjCells.h"
#include "objects/prim/PrimBuild.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "scene/NumPanel.h"

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace {

// clang-format off
OptTagDesc const c_floorOptTags[] = {
    {"CustMat", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"FloorMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"Mode", OptTagKind::Enum, 1, 0, &CreateCellOf<ec_FloorMode>, ec_FloorMode::c_skey, 0},
    {"ParentGeom", OptTagKind::Enum, 1, 0, &CreateCellOf<ec_WrapExportType>, ec_WrapExportType::c_skey, 0},
    {"Reduce", OptTagKind::Int, 1, 0, nullptr, 0, 0},
    {"Offset", OptTagKind::Dist, 0.0, 0, nullptr, 0, 0},
    {"Count", OptTagKind::Int, 1, 0, nullptr, 0, 0},
    {"Mode2D3D", OptTagKind::Int, 1, 0, nullptr, 0, 0},
    {"Thickness", OptTagKind::Dist, 0.2, 0, nullptr, 0, 0},
    {"ShowDim", OptTagKind::Int, 1, 0, nullptr, 0, 0},
};
// clang-format on

static_assert(sizeof(c_floorOptTags) / sizeof(c_floorOptTags[0]) == FloorObjOpt::c_tagCount);
// A row's position is the tag index that Int and Dbl receive as e_Tag. The assertion checks only
// the number of rows, so a new row must also stand at the place of its enumerator.
OptTagTable const c_floorOptTable{c_floorOptTags, FloorObjOpt::c_tagCount};

// The freeze tolerance of a new object, metres.
constexpr double c_floorFreezeErr = 0.05;
// The offset tolerance of the object's own rebuild.
constexpr double c_floorOffsetTol = 1.0;
// Stacked slabs stop here, whatever a stored count says.
constexpr int c_floorMaxCount = 1000;
// Collinear offset pieces merge below this angle.
constexpr double c_floorReduceAngle = 0.001;

// An inverted box is refused even when marked valid; a flat one, with min equal to max, passes.
bool FloorBoxUsable(BBox<double> const& b) {
    return b.valid && b.max.x >= b.min.x && b.max.y >= b.min.y && b.max.z >= b.min.z;
}

void FloorAppendCur(Curs& curs, Cur* cur) {
    curs.m_curs.m_items =
        MoveItemToCont(curs.m_curs.m_items, curs.m_curs.m_count, curs.m_curs.m_capacity, cur, 8);
}

// Empties a curve set, store included.
void FloorResetCurs(Curs& curs) {
    curs.m_curs.Reset();
    curs.m_pnts.m_pnts.Reset();
    curs.m_pnts.m_topo.Reset();
    curs.m_pnts.m_uvs.Reset();
}

// Whether p lies on the floor the loops bound: the grown outlines that contain it outnumber the
// shrunk holes that do, so that a point inside two overlapping outlines is inside once. The
// probe is a short line through p along `along`; tol is the crossing tolerance of the count.
bool FloorOnFloor(Vec3<double> const& p, Vec3<double> const& along, Curs& loops,
                  DynamicArray<int> const& sign, e_PAxis axis, double tol) {
    Points<double> tmp;
    int const a = tmp.AddPoint(p - along, 2);
    int const b = tmp.AddPoint(p + along, 2);
    auto* line = new LineSegment<double>(tmp, a, b);
    line->RefreshBox();
    Cur probe(tmp, line, -1);
    int w = 0;
    // Each loop that contains the probe adds its sign. A point in an outline and in a hole gives 1
    // - 1 = 0 and is off the floor; one in two overlapping outlines and a hole of one of them
    // gives 2 - 1 = 1 and is on it.
    for (int l = 0; l < loops.CurCount() && l < sign.Length(); ++l)
        if (loops.m_curs[l] != nullptr && probe.IsCurveInsideLoop(*loops.m_curs[l], tol, axis))
            w += sign[l];
    return w > 0;
}

// Offsets the floor's outline loops by dist in the plane of axis: every outline grows and every
// hole shrinks by a positive dist. Loops grown into each other would leave outlines that cross
// (faces folded over both footprints, of no area), so the grown loops are cut where they cross
// and only the pieces with the floor on one side only stay: the outline of the union of what
// the grown loops bound. The result, in per-piece curves, replaces curs.
void FloorOffsetLoops(Curs& curs, double dist, double arcTol, bool reduce, e_PAxis axis,
                      double tol) {
    int const c1 = s_xpaxis[axis], c2 = s_ypaxis[axis];
    // The loops as outlines and holes, by how many of the others enclose each (the outline
    // step gives closed loops that do not cross).
    Curs outlines, holes;
    {
        // The loops are copied into a store of their own, so nothing below depends on curs when it
        // is emptied.
        CGroups groups(curs, axis, tol);
        Curs loops;
        for (int g = 0; g < groups.groups.Length(); ++g) {
            CurGroup const* group = groups.groups[g];
            if (group == nullptr || group->outline.CurCount() == 0) continue;
            if (Cur const* loop = group->outline.m_curs[0]) loops.AddCurEx(loops.m_pnts, *loop, 8);
        }
        for (int i = 0; i < loops.CurCount(); ++i) {
            int depth = 0;
            for (int j = 0; j < loops.CurCount(); ++j)
                if (j != i && loops.m_curs[i]->IsCurveInsideLoop(*loops.m_curs[j], tol, axis))
                    ++depth;
            // An even depth is an outline and an odd one a hole. An island inside a hole of a
            // floor has depth 2, so it counts as an outline and grows.
            Curs& into = depth % 2 == 0 ? outlines : holes;
            into.AddCurEx(into.m_pnts, *loops.m_curs[i], 8);
        }
    }
    Curs grown;
    outlines.OffsetCurs(grown, dist, arcTol, 0, false, axis, tol);
    DynamicArray<int> sign;
    // The signs are counted from the offset result, not from the input, as the number of loops may
    // differ. They follow the order in grown: two outlines and then one hole give {1, 1, -1}, so
    // the outlines must be counted before the holes are added.
    for (int i = 0; i < grown.CurCount(); ++i) sign.Add(1, grown.CurCount());
    {
        Curs shrunk;
        holes.OffsetCurs(shrunk, -dist, arcTol, 0, false, axis, tol);
        grown.AddCurs(grown.m_pnts, shrunk);
    }
    for (int i = sign.Length(); i < grown.CurCount(); ++i) sign.Add(-1, grown.CurCount());
    if (reduce) {
        // Merging collinear pieces keeps each loop in its place.
        grown.ReduceLines(c_floorReduceAngle);
    }
    // curs is emptied before the early returns, so when no loop is left after the offset the
    // caller finds no curves and builds nothing.
    FloorResetCurs(curs);
    if (grown.CurCount() == 0) return;

    BBox<double> box;
    grown.CalcBox(box);
    double const extent = std::fmax(box.max[c1] - box.min[c1], box.max[c2] - box.min[c2]);
    // Written as a negation so that an extent that is not a number is refused too.
    if (!(extent > 0.0)) return;
    // The sides of a piece are probed this far from it, and crossings counted within a
    // fraction of that: both measured against the outline's extent.
    double const eps = extent * 1e-7;
    // For an extent of 10, the sides are probed 1e-6 away and crossings are counted within 1e-9.
    // The count must be much finer than the probe distance, or a probe could be taken to touch the
    // very piece it stands beside.
    double const countTol = eps * 1e-3;

    Container<Index> cuts;
    // grown itself stays whole through the division, because FloorOnFloor tests against its full
    // loops while the pieces are sorted.
    grown.CutCurs(cuts, tol, axis);
    Curs pieces;
    grown.DivideCutCurs(pieces, false, f_CutCurJoin, tol);
    Curs kept;
    // All points are copied in order, so the point indexes inside the cloned segments mean the
    // same points in kept as in pieces.
    for (int i = 0; i < pieces.m_pnts.Length(); ++i)
        kept.m_pnts.AddPoint(pieces.m_pnts.m_pnts[i].m_pos, pieces.m_pnts.Length());
    // A piece two grown loops share (their sides along one line) is kept once.
    std::set<std::pair<long long, long long>> seen;
    // With an extent of 10 and a tolerance of 1e-10 this is 1e-8; midpoints that round to the same
    // multiple of it count as one piece.
    double const quantum = std::fmax(tol, extent * 1e-9);
    for (int i = 0; i < pieces.CurCount(); ++i) {
        Cur const* cur = pieces.m_curs[i];
        if (cur == nullptr) continue;
        for (int k = 0; k < cur->SegCount(); ++k) {
            BaseSegment<double> const* seg = cur->Seg()[k];
            if (seg == nullptr) continue;
            double const t0 = seg->StartT(), t1 = seg->EndT();
            Vec3<double> mid, a, b;
            // The direction is taken from a short chord around the middle of the segment, which
            // also suits a curved one. Only the two in-plane coordinates are used, so both probes
            // stay in the plane.
            seg->CalcPnt(mid, (t0 + t1) * 0.5);
            seg->CalcPnt(a, t0 + (t1 - t0) * 0.49);
            seg->CalcPnt(b, t0 + (t1 - t0) * 0.51);
            Vec3<double> dir(0, 0, 0);
            dir[c1] = b[c1] - a[c1];
            dir[c2] = b[c2] - a[c2];
            double const len = std::hypot(dir[c1], dir[c2]);
            if (!(len > 0.0)) continue;
            Vec3<double> side(0, 0, 0);
            // This is the direction turned a quarter to the left and scaled to eps: a piece
            // running along (1, 0) is probed at (0, eps) and, on the right, at (0, -eps).
            side[c1] = -dir[c2] / len * eps;
            side[c2] = dir[c1] / len * eps;
            Vec3<double> const along = dir * (eps / len);
            bool const left = FloorOnFloor(mid + side, along, grown, sign, axis, countTol);
            bool const right = FloorOnFloor(mid - side, along, grown, sign, axis, countTol);
            // Floor on both sides means the piece lies inside the union, and floor on neither
            // means it lies outside; just the border has one of each.
            if (left == right) continue;
            auto const key =
                std::make_pair(std::llround(mid[c1] / quantum), std::llround(mid[c2] / quantum));
            // Only pieces that passed the side test are entered, so a dropped piece cannot block a
            // border piece with the same midpoint.
            if (!seen.insert(key).second) continue;
            FloorAppendCur(kept, new Cur(kept.m_pnts, seg->Clone(), -1));
        }
    }
    curs.AddCurs(curs.m_pnts, kept);
}

} // namespace

// ---- FloorObjOpt -------------------------------------------------------------------------------

FloorObjOpt::FloorObjOpt() {
    FloorObjOpt::AllocTags();
}

FloorObjOpt::~FloorObjOpt() = default;

void FloorObjOpt::AllocTags() {
    if (TagCount() >= c_tagCount) return;
    OptSetAllocTags(*this, c_floorOptTable);
}

void FloorObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_floorOptTable);
}

int FloorObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_floorOptTable, name);
}

int FloorObjOpt::Int(e_Tag tag) const {
    return OptSetInt(*this, tag, 0);
}

double FloorObjOpt::Dbl(e_Tag tag) const {
    return OptSetDbl(*this, tag, 0.0);
}

// ---- FloorObj ----------------------------------------------------------------------------------

Vec3<double> const FloorObj::c_floorColor(0.61328125, 0.6171875, 0.55859375);

FloorObj::FloorObj() : ObjOwnElems(nullptr), GObj(Sink(nullptr)) {
    FloorObj::AllocTags();
}

FloorObj::FloorObj(Elements& elems) : ObjOwnElems(&elems), GObj(elems) {
    FloorObj::AllocTags();
}

FloorObj::~FloorObj() = default;

void FloorObj::AllocTags() {
    if (TagCount() < e_TagPortAxis) GObj::AllocTags();
    // The tags are added in the order of e_Tag, and only when the base tags alone exist, so that
    // each index fits. FindTagName below repeats the same order.
    if (TagCount() == e_TagPortAxis) {
        AddTag("ObjPortAxis", PortAxisOpt::Create());
        AddTag("Floor", FloorObjOpt::Create());
        AddTag("ParentGeom", FloorObjOpt::Create());
        auto* freeze = new DistCell();
        freeze->Ini(c_floorFreezeErr);
        AddTag("FreezeErr", freeze);
        AddTag("Pan", NumPanel::Create());
    }
}

void FloorObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagPan);
    // "FreezeErr" is a single number and not an option set, so its default is put back here and
    // its tag marked by hand.
    if (DblCell* freeze = ObjTagCell<DblCell>(*this, e_TagFreezeErr)) {
        freeze->ValM() = c_floorFreezeErr;
        TagM(e_TagFreezeErr).Dirty();
    }
    ObjResetTagSet(*this, e_TagParentGeom);
    ObjResetTagSet(*this, e_TagFloor);
    ObjResetTagSet(*this, e_TagPortAxis);
    GObj::DefaultTags();
}

int FloorObj::FindTagName(char const* name) {
    if (name != nullptr) {
        char const* const own[] = {"ObjPortAxis", "Floor", "ParentGeom", "FreezeErr", "Pan"};
        // The position in the list is added to e_TagPortAxis, so the names must follow the tag
        // order without gaps.
        for (int i = 0; i < 5; ++i)
            if (std::strcmp(name, own[i]) == 0) return e_TagPortAxis + i;
    }
    return GObj::FindTagName(name);
}

NumPanel* FloorObj::PanelM() {
    return ObjTagCell<NumPanel>(*this, e_TagPan);
}

FloorObjOpt* FloorObj::FloorM() {
    return ObjTagCell<FloorObjOpt>(*this, e_TagFloor);
}

FloorObjOpt const* FloorObj::FloorC() const {
    return ObjTagCell<FloorObjOpt>(*this, e_TagFloor);
}

bool FloorObj::CalcObjRCSys(CSys<double>& cs) {
    cs = ParentRCSys();
    return true;
}

void FloorObj::Write() {
    if (m_elems != nullptr) {
        m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
        m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
    }
    GObj::Write();
}

void FloorObj::Refresh() {
    if (!IsDirty()) return;
    GObj::Refresh();
    Wrap* node = NodeM();
    if (node == nullptr) return;
    // From here on the old geometry is gone: a missing option set or parent leaves an empty floor,
    // while a missing node, tested above, leaves the geometry as it was.
    ResetGeom();
    FloorObjOpt const* opt = FloorC();
    if (opt == nullptr) return;
    ec_WrapExportType type;
    // The kind of parent geometry comes from the ParentGeom option inside the "Floor" set, not
    // from the object's own tag of the same name.
    type.IntM() = opt->Int(FloorObjOpt::e_ParentGeom);
    SObject<WrapObj> parent;
    double tol = 1e-10;
    node->CalcParentGObjCs_npol(parent, type, false, tol);
    // The cast gives null both when no parent was found and when the parent is not a GObj.
    auto* geom = dynamic_cast<GObj*>(parent.m_obj);
    if (geom == nullptr) return;
    st_UV_OPTIONS uv;
    ExportUVOptions(uv);
    PortAxisOpt const* port = ObjTagCell<PortAxisOpt>(*this, e_TagPortAxis);
    int const axis = port != nullptr ? port->PortAxis() : PortAxisOpt::c_port_axis_default;
    CSys<double> world;
    world.AllocRCSysInLeft(WrapIndex(axis, 8));
    CSys<double> frame;
    // The axes chosen by the port axis are expressed relative to the node's frame. AllocFloor
    // takes the up direction from k of the result and the UV directions from i and j.
    node->GetPlatfObjRCSys().CalcCSysWorldToCs(frame, world);
    DblCell const* freeze = ObjTagCell<DblCell>(*this, e_TagFreezeErr);
    // The 0 selects polygons in AllocFloor; 1 would select NURBS surfaces.
    AllocFloor(*geom, 0, opt->Int(FloorObjOpt::e_Mode), opt->Int(FloorObjOpt::e_Reduce),
               opt->Int(FloorObjOpt::e_Count), opt->Dbl(FloorObjOpt::e_Offset),
               opt->Int(FloorObjOpt::e_Mode2D3D), opt->Dbl(FloorObjOpt::e_Thickness),
               freeze != nullptr ? freeze->Val() : c_floorFreezeErr, c_floorOffsetTol, tol, frame,
               nullptr, uv);
}

BBox<double> FloorObj::CalcFloorCurs(GObj& target, GObj& source, int mode,
                                     CSys<double> const& frame, double tol) {
    BBox<double> const invalid;
    e_PAxis const axis = frame.k.CalcPAxis(tol);
    if (axis < e_PAxisPosX || axis > e_PAxisNegZ) return invalid;
    // Values below 3 are positive directions and the rest negative, and the remainder is the
    // coordinate: axis 4 means coordinate 1 with sign -1.
    int const c = axis % 3;
    BBox<double> box;
    source.m_polys.CalcBox(box);
    BBox<double> curBox;
    source.m_curs.CalcBox(curBox);
    bool const polysOk = FloorBoxUsable(box);
    bool const cursOk = FloorBoxUsable(curBox);
    if (!polysOk && !cursOk) return invalid;
    // Polygons and curves both count towards the height; if one of them has no usable box, the
    // other is used alone.
    if (!polysOk) {
        box = curBox;
    } else if (cursOk) {
        box.AddBox(curBox);
    }

    // "Floor" takes the end of the box on the -k side, "Ceiling" the one on the +k side.
    CSys<double> base = frame;
    // With k along +z and a box from z = 0 to 2.7, mode 0 cuts at 0 and mode 1 at 2.7; with k
    // along -z the two ends change places.
    bool const low = (mode == 0) == (axis < 3);
    base.origin[c] = low ? box.min[c] : box.max[c];

    for (int s = 0; s < source.m_polys.m_surfs.Length(); ++s)
        if (auto* n = dynamic_cast<NSurf*>(source.m_polys.m_surfs.m_items[s]))
            n->BubbleDEFER(e_PAxisNone);
    Curs scratch;
    // target.m_polys is only a work store here: it takes what the parent's faces give on the
    // plane, is converted to curves, and is emptied again. This function must therefore run before
    // polygons are built in the target.
    source.m_polys.ExportSurfOnCS(target.m_polys, base, tol);
    source.m_curs.ExportCursOnCS(scratch, base, tol);
    GObj::CONVERT_Polys_Curs(scratch, target.m_polys);
    target.m_polys.Reset();

    Container<Index> cuts;
    // The curves are split where they cross, because the outline may turn from one curve to
    // another at a crossing.
    scratch.CutCurs(cuts, tol, axis);
    scratch.DivideCutCurs(target.m_curs, false, f_CutCurJoin, tol);

    // One NURBS curve per segment over a copy of the curve points, so that the loop finder sees
    // every joint as a branch point.
    Nurbs<double> model;
    Points<double>& store = target.m_curs.m_pnts;
    // The points are copied in the same order, so a segment keeps its point indexes in both
    // stores. The loop segments can then return to store at the end without renumbering.
    for (int i = 0; i < store.Length(); ++i)
        model.m_points.AddPoint(store.m_pnts[i].m_pos, store.Length());
    for (int i = 0; i < target.m_curs.m_curs.Length(); ++i) {
        Cur const* cur = target.m_curs.m_curs[i];
        if (cur == nullptr) continue;
        for (int k = 0; k < cur->SegCount(); ++k) {
            auto* e = new NurbsCurve<double>(model.m_points);
            e->MoveSegBB(cur->Seg()[k]->Clone(), 1);
            e->RefreshClosed();
            // The index is set before the element is appended, so it equals the place the element
            // takes. The loop branches refer to elements by that place.
            e->m_elem_i = model.m_elems.Length();
            e->RefreshBox();
            model.m_elems.m_items =
                MoveItemToCont(model.m_elems.m_items, model.m_elems.m_count,
                               model.m_elems.m_capacity, static_cast<Element<double>*>(e), 8);
        }
    }
    model.AllocPntTopo();
    // Only the curves are dropped. The points stay, as the loop curves made below refer to them.
    target.m_curs.m_curs.Reset();

    Loops<double> const loops(model.m_elems, nullptr, e_LoopsModeRegion, &frame);
    for (int l = 0; l < loops.cwLoops.Length(); ++l) {
        Loop<double> const& loop = loops.loops[loops.cwLoops[l]];
        // An open loop bounds no area and gives no floor.
        if (loop.open) continue;
        for (int b = 0; b < loop.branchIntr.count; ++b) {
            Branch<double> const& br = loops.loopBranches[loop.branchIntr.start + b];
            auto const* e = dynamic_cast<NurbsCurve<double> const*>(model.m_elems[br.edge.m_elem]);
            if (e == nullptr || br.edge.m_edg >= e->SegCount()) continue;
            BaseSegment<double>* seg = e->Seg()[br.edge.m_edg]->Clone();
            // A branch walked against its segment is turned round, so the pieces follow one
            // another in the loop's direction.
            if (br.reversed != 0) seg->Reverse();
            FloorAppendCur(target.m_curs, new Cur(store, seg, -1));
        }
    }
    // These are the bounds of the parent, not of the loops; AllocFloor needs their height to space
    // the stacked slabs.
    return box;
}

void FloorObj::AllocFloor(GObj& parent, int type, int mode, int reduce, int count, double offset,
                          int mode3d, double thickness, double freezeTol, double offsetTol,
                          double tol, CSys<double> const& frame, char const* uvName,
                          st_UV_OPTIONS& uv) {
    // This call also replaces the content of m_curs with the loops that all later steps work on.
    BBox<double> const box = CalcFloorCurs(*this, parent, mode, frame, tol);
    e_PAxis const axis = frame.k.CalcPAxis(tol);
    if (!box.valid || axis < e_PAxisPosX || axis > e_PAxisNegZ) return;
    int const c = axis % 3;
    double const s = axis < 3 ? 1.0 : -1.0;
    // A slab or an offset within the tolerance at which points are one is none: it would give
    // faces and curves of no extent.
    if (!(std::fabs(thickness) > tol)) thickness = 0.0;
    if (!(std::fabs(offset) > tol)) offset = 0.0;
    Vec3<double> thick(0, 0, 0);
    // The slab grows away from the parent's box. With k along +z and a thickness of 0.2, a floor
    // extends by -0.2 from the lower end and a ceiling by +0.2 from the upper one.
    thick[c] = (mode == 1 ? s : -s) * thickness;
    Vec3<double> k(0, 0, 0);
    k[c] = s;

    if (offset != 0.0) FloorOffsetLoops(m_curs, offset, offsetTol, reduce != 0, axis, tol);
    if (m_curs.CurCount() == 0) return;

    CGroups groups(m_curs, axis, tol);
    GObj conv(*m_elems);
    // With a slab, the faces are made to look along the extrusion, otherwise along k. The NURBS
    // branch uses k in both cases.
    Vec3<double> const normal = thickness != 0.0 ? thick : k;
    if (type == 1)
        GObj::CONVERT_Groups_Nurbs(conv.m_polys, groups, true, k, tol);
    else if (type == 0)
        GObj::CONVERT_Groups_Polys(conv.m_polys, groups, freezeTol, true, normal, tol, nullptr);
    else
        return;
    Polys& ps = conv.m_polys;
    ps.m_polTopo.AllocPntPolI();

    if (uv.Active != 0) {
        int const map = PrimBeginUV(ps, uvName != nullptr ? uvName : "1", uv, uv.StretchMode);
        BBox<double> local;
        ps.CalcBoxCS(local, frame);
        Vec3<double> const span = local.max - local.min;
        Vec3<double> const o(0, 0, 0);
        // The mapping rectangle has the floor's size along the frame's i and j, for example 4 by
        // 3, and starts at the origin. A span of 0 is replaced by 1 so that the rectangle keeps
        // two usable sides.
        Vec3<double> const u = frame.i * (span.x != 0.0 ? span.x : 1.0);
        Vec3<double> const v = frame.j * (span.y != 0.0 ? span.y : 1.0);
        if (map >= 0)
            for (int i = 0; i < ps.m_pols.Length(); ++i)
                if (ps.m_pols[i] != nullptr) PrimMapPlanar(ps, map, i, o, o + u, o + v, uv);
    }
    // The faces are aligned with k before the extrusion, so that all of them enter it with the
    // same orientation.
    for (int i = 0; i < ps.m_pols.Length(); ++i)
        if (ps.m_pols[i] != nullptr) ps.AlignPolygonUV(i, k);
    for (int i = 0; i < ps.m_surfs.Length(); ++i)
        if (Surf* sf = ps.m_surfs.m_items[i]) sf->AlignSurf(k);

    GObj slab(*m_elems);
    // A solid slab needs both the switch and a thickness; otherwise the flat faces are taken over
    // as they are.
    if (mode3d != 0 && thickness != 0.0) {
        slab.ExtrudeUV(&ps, thick, 0, tol, &uv);
    } else {
        slab.m_polys.AddPolysNurbsUV(ps, true, true, false);
    }
    // Reduction runs on the one slab before it is copied, so every stacked copy has the reduced
    // polygons.
    if (reduce != 0 && slab.m_polys.m_pols.Length() > 0)
        slab.m_polys.ReducePolysUV(false, false, c_floorReduceAngle);

    // A count of 0 or less still gives one slab. For a height of 9 and a count of 3 the step is 3:
    // floors stand at 0, 3 and 6, ceilings hang at 9, 6 and 3, so the opposite end is never
    // reached.
    int const n = std::max(1, std::min(count, c_floorMaxCount));
    double const step = std::fabs(box.max[c] - box.min[c]) / n * (mode == 1 ? -1.0 : 1.0);
    m_polys.AddPolysNurbsUV(slab.m_polys, true, true, false);
    CSys<double> const move(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                            k * step);
    // The slab itself moves one step further on each pass, so copy i lies i steps from the first,
    // which was added above.
    for (int i = 1; i < n; ++i) {
        slab.m_polys.TransfCStoWORLD(move);
        m_polys.AddPolysNurbsUV(slab.m_polys, true, true, false);
    }

    if (m_elems == nullptr) return;
    // The list is emptied even if no custom material is used, so a material from an earlier build
    // does not stay behind.
    m_elems->m_materials.Reset();
    FloorObjOpt* opt = FloorM();
    // Switching the custom material off only stops using it: the chosen name stays for the
    // next time.
    if (opt == nullptr || opt->Int(FloorObjOpt::e_CustMat) == 0) return;
    auto const* named = ObjTagCell<CMaterial>(*opt, FloorObjOpt::e_FloorMat);
    // A chosen material counts only if it has a name; otherwise the material "floor" with the
    // standard colour is used.
    int const mat = named != nullptr && named->Name().Length() > 0
                        ? m_elems->AddMatUniq(*named, 2)
                        : m_elems->AddMatNameUniq("floor", c_floorColor, 2);
    // The index is written to the finished result, so it covers every stacked copy, sides
    // included.
    for (int i = 0; i < m_polys.m_pols.Length(); ++i)
        if (Pol* p = m_polys.m_pols.m_items[i]) p->m_matI = mat;
    for (int i = 0; i < m_polys.m_surfs.Length(); ++i)
        if (Surf* sf = m_polys.m_surfs.m_items[i]) sf->matI = mat;
}

// The mode and option classes are registered ahead of the object whose tags hold them.
void RegisterFloorObjCells() {
    RegisterCellClass<ec_FloorMode>();
    RegisterCellClass<FloorObjOpt>();
    RegisterCellClass<FloorObj>();
}
