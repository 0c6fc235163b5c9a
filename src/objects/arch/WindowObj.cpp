/*
 * Rebuilds a parametric window from its option cells and the wall it stands in, and cuts the
 * matching hole out of that wall. RebuildInWall measures the parent's volumes, lets AllocWindow
 * fill the curves or solids together with the opening outline, and then turns that outline into a
 * drill body. Parts are built in a window frame whose z axis runs into the wall; only at the end
 * are they mirrored into the tool's frame, while the drill body goes to world coordinates. The
 * outline must therefore exist before the drill body, and the drill body before WriteModifier cuts
 * with it.
 */
#include "objects/arch/WindowObj.h"

#include "cell/ValueCells.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/Points.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/SinkElements.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjCells.h"
#include "objects/arch/WallDepthEdge.h"
#include "objects/arch/WindowOpt.h"
#include "objects/arch/WindowShape.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/RectToolSize.h"
#include "scene/NumPanel.h"
#include "scene/Ucs.h"
#include "scene/Viewport.h"
#include "tool/construct/RectCorn.h"
#include "tool/construct/RectTool.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

using WinChain = Container<BaseSegment<double>>;

// Joints closer than this count as joined.
constexpr double c_winObjJoin = 1e-9;
// Collinear lines of the opening outline merge within one degree.
constexpr double c_winObjReduceAngle = 0.017453292519943295;
// The freeze tolerance when there is no options tree.
constexpr double c_winObjFreezeErr = 0.05;

// The chain takes the pointer itself, so callers pass a fresh segment or a clone. The item array
// may be replaced while it grows, hence the assignment.
void WinObjAppend(WinChain& out, BaseSegment<double>* s) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, s, 8);
}

// As for segments: the chain passed in belongs to the container afterwards and must not be deleted
// by the caller.
void WinObjAppendChain(Container<WinChain>& out, WinChain* c) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, c, 4);
}

Vec3<double> WinObjStart(BaseSegment<double> const& s) {
    Vec3<double> p;
    s.CalcPnt(p, s.StartT());
    return p;
}
Vec3<double> WinObjEnd(BaseSegment<double> const& s) {
    Vec3<double> p;
    s.CalcPnt(p, s.EndT());
    return p;
}

// Whether consecutive segments meet (and the last the first when closed).
bool WinObjJoins(WinChain const& c, bool closed) {
    // An empty chain counts as not joined, even when it is only asked about as open. A single
    // segment is joined when open; when closed, its own end must meet its own start, as a full
    // circle's does.
    int const n = c.Length();
    if (n == 0) return false;
    for (int i = 0; i + 1 < n; ++i)
        if ((WinObjEnd(*c[i]) - WinObjStart(*c[i + 1])).Length() > c_winObjJoin) return false;
    return !closed || (WinObjEnd(*c[n - 1]) - WinObjStart(*c[0])).Length() <= c_winObjJoin;
}

// A copy of the chain, or reversed: last first with every segment reversed.
WinChain* WinObjCopy(WinChain const& c, bool reversed) {
    // The result is a new chain of copies that the caller has to hand on or delete; the source
    // stays as it was.
    auto* out = new WinChain();
    if (reversed) {
        out->_CopyRevRecur(c);
    } else {
        for (int i = 0; i < c.Length(); ++i) WinObjAppend(*out, c[i]->Clone());
    }
    return out;
}

// One curve of the object of clones of the chain's segments.
void WinObjAddCur(Curs& curs, WinChain const& c, bool closed) {
    // An empty chain adds no curve, so callers need not test for it. The curve refers to the point
    // store of curs, which is why it can only live in that same object.
    if (c.Length() == 0) return;
    Cur* cur = new Cur(curs.m_pnts, -1, -1);
    for (int i = 0; i < c.Length(); ++i) cur->MoveSegBB(c[i]->Clone(), c.Length());
    cur->m_closed = closed;
    BaseSegment<double>::RefreshNoPntCur(curs.m_pnts, cur->SegM(), closed);
    curs.m_curs.m_items =
        MoveItemToCont(curs.m_curs.m_items, curs.m_curs.m_count, curs.m_curs.m_capacity, cur, 8);
}

// The side codes of a chain's segments.
DynamicArray<int> WinObjCodes(WinChain const& c) {
    // The codes lie at the same positions as the segments, so an index into the flags computed
    // from them is also an index into the chain.
    DynamicArray<int> codes;
    for (int i = 0; i < c.Length(); ++i) codes.Add(c[i]->m_id, c.Length());
    return codes;
}

// The runs of consecutive framed segments of a closed chain, in chain order, each as its
// positions (cyclic); one run of all when every segment is framed.
std::vector<std::vector<int>> WinObjRuns(WindowOpt const& opt, WinChain const& c) {
    // A flag of zero or more marks a framed segment, a negative one an unframed segment.
    DynamicArray<int> flags;
    opt.CalcOutFrameSegI(flags, WinObjCodes(c));
    int const n = flags.Length();
    std::vector<std::vector<int>> runs;
    // The walk has to begin where a run begins, or a run that crosses the chain's end would be
    // split in two. With flags 0, -1, 0, 0 the start is position 2, and the one run found is 2, 3,
    // 0.
    int start = -1;
    for (int i = 0; i < n && start < 0; ++i)
        if (flags[i] >= 0 && flags[(i + n - 1) % n] < 0) start = i;
    // No segment begins a run, so either every segment is framed or none is; the first flag
    // decides which. An empty chain gives no runs.
    if (start < 0) {
        if (n > 0 && flags[0] >= 0) {
            runs.emplace_back();
            for (int i = 0; i < n; ++i) runs.back().push_back(i);
        }
        return runs;
    }
    for (int k = 0; k < n; ++k) {
        int const i = (start + k) % n;
        if (flags[i] < 0) continue;
        if (flags[(i + n - 1) % n] < 0 || runs.empty()) runs.emplace_back();
        runs.back().push_back(i);
    }
    return runs;
}

// The side code a corner piece belongs to.
int WinObjSideCode(int code) {
    // Codes 5 to 8 fold onto 1 to 4, for example 6 onto 2; other codes come back unchanged.
    return code >= 5 && code <= 8 ? code - 4 : code;
}

// Moves every control point on the chain's lowest line down by height.
void WinObjLowerBottom(WinChain& c, double height) {
    // The lowest level is found over the whole chain before anything moves; otherwise points
    // already lowered would shift the level that the others are compared with. For a rectangle
    // from y = 0 to y = 1200 and a height of 50, the two bottom corners go to -50 and the top
    // stays.
    double low = 1e300;
    for (int i = 0; i < c.Length(); ++i)
        for (int k = 0; k < c[i]->Count(); ++k) {
            Vec3<double> p;
            c[i]->CalcCp(p, k);
            low = std::fmin(low, p.y);
        }
    for (int i = 0; i < c.Length(); ++i) {
        BaseSegment<double>& s = *c.m_items[i];
        for (int k = 0; k < s.Count(); ++k) {
            Vec3<double> p;
            s.CalcCp(p, k);
            if (std::fabs(p.y - low) <= c_winObjJoin)
                s.PM(k).ChangeCpRaw(p - Vec3<double>(0, height, 0));
        }
        // The control points were changed directly, so the segment's box has to be brought up to
        // date here.
        s.RefreshBox();
    }
}

// Twice the area the chain encloses about axis, by points along its segments: positive when it
// turns anticlockwise seen from the axis' tip.
double WinObjTurn(WinChain const& c, Vec3<double> const& axis) {
    // Four points per segment give curved segments an area too: a circle made of one segment would
    // otherwise yield a single point and no turn. The end point is left out because the next
    // segment starts there. A unit square turning anticlockwise gives 2; for curves the value is
    // approximate, which is enough since callers use only its sign.
    std::vector<Vec3<double>> pts;
    for (int i = 0; i < c.Length(); ++i) {
        BaseSegment<double> const& s = *c[i];
        for (int k = 0; k < 4; ++k) {
            Vec3<double> p;
            s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * k / 4.0);
            pts.push_back(p);
        }
    }
    double a = 0.0;
    for (size_t i = 0; i < pts.size(); ++i) a += pts[i].Cross(pts[(i + 1) % pts.size()]).Dot(axis);
    return a;
}

// Extrudes loops along dir into a solid whose walls face out as its caps do: the walls follow
// the turn of the loops, so the boundary is made to turn anticlockwise about the direction the
// solid grows in and the holes clockwise.
void WinObjExtrudeDir(Polys& ps, Container<WinChain>& loops, Vec3<double> const& dir, double length,
                      double start, int mat) {
    // Loop 0 is the boundary and the later ones are holes. Without a boundary nothing is built,
    // whereas an empty hole is merely passed over when the turns are set.
    if (loops.Length() == 0 || loops[0] == nullptr || loops[0]->Length() == 0) return;
    // A negative length grows the solid against dir, so the turn has to be judged about the
    // opposite axis. AllocDrillPolys relies on this: it passes -z with a negative length, and the
    // solid grows along +z.
    Vec3<double> const grow = length < 0.0 ? dir * -1.0 : dir;
    for (int l = 0; l < loops.Length(); ++l) {
        WinChain* loop = loops[l];
        if (loop == nullptr || loop->Length() == 0) continue;
        double const turn = WinObjTurn(*loop, grow);
        // Wrongly turned loops are replaced in the caller's container, so callers may add loops in
        // either direction.
        if ((l == 0 && turn < 0.0) || (l > 0 && turn > 0.0)) {
            WinChain* rev = new WinChain();
            rev->_CopyRevRecur(*loop);
            loops.Replace(rev, l);
        }
    }
    FSurf::Extrude(ps.m_surfs, ps.m_pnts, loops, dir, length, start, mat);
}

// The usual case: along the z axis of the window frame, which is into the wall.
void WinObjExtrude(Polys& ps, Container<WinChain>& loops, double length, double start, int mat) {
    WinObjExtrudeDir(ps, loops, Vec3<double>(0, 0, 1), length, start, mat);
}

// Edge segments, topology and the frozen polygons of the surfaces, which then go. The
// resolution comes from stored presets and is kept to the freezing bound. False, nothing
// frozen and the surfaces kept, when the polygons would be more than one build writes.
bool WinObjFreeze(Polys& ps, int resolution) {
    // Edge segments come first, since the surface topology built below and the conversion to
    // polygons work on them.
    for (int i = 0; i < ps.m_surfs.Length(); ++i)
        if (Surf* s = ps.m_surfs.m_items[i]) s->ReAllocEdgSeg();
    ps.ResetTopo();
    ps.m_polTopo.AllocPntPolI();
    // The surface topology looks at this body's own arrays, so it must be pointed at them before
    // its tables are built.
    ps.m_surfTopo.m_surfs = &ps.m_surfs;
    ps.m_surfTopo.m_pnts = &ps.m_pnts;
    ps.m_surfTopo.AllocPntSurfI();
    ps.m_surfTopo.AllocEdges();
    if (!ps.SurfToPolys(OptLeg::ClampDivisions(resolution))) return false;
    ps.ResetNurbs();
    // Turning polygons round changes the order of their points, so the point-to-polygon table is
    // built again afterwards.
    WindowObjOrientOut(ps);
    ps.m_polTopo.AllocPntPolI();
    return true;
}

} // namespace

// Polygons are grouped by walking across shared edges, with the first of each group setting the
// direction for its neighbours. The signed volume of the group then tells whether the whole group
// has to be turned round. Null polygons are left out throughout.
void WindowObjOrientOut(Polys& ps) {
    int const n = ps.m_pols.Length();
    // Edges are matched by position and not by point index, so that faces which meet without
    // sharing points are still neighbours. Coordinates are rounded to steps of 1e-8: 1.25 becomes
    // 125000000.
    auto key = [&](int pnt) {
        Vec3<double> const& p = ps.m_pnts.m_pnts[pnt].m_pos;
        auto q = [](double x) { return static_cast<long long>(std::llround(x * 1e8)); };
        return std::array<long long, 3>{q(p.x), q(p.y), q(p.z)};
    };
    using Key = std::array<long long, 3>;
    // Every undirected edge with the polygons along it and the way each runs it.
    std::map<std::pair<Key, Key>, std::vector<std::pair<int, bool>>> edges;
    for (int i = 0; i < n; ++i) {
        Pol const* p = ps.m_pols[i];
        if (p == nullptr) continue;
        int const m = p->m_polPnt.Length();
        for (int k = 0; k < m; ++k) {
            Key const a = key(p->m_polPnt[k]);
            Key const b = key(p->m_polPnt[(k + 1) % m]);
            // An edge whose ends round to the same key has no direction and cannot link two
            // polygons.
            if (a == b) continue;
            // The pair is stored with the smaller key first, so both polygons on an edge find the
            // same entry; the flag keeps which way this polygon ran it.
            bool const fwd = a < b;
            edges[fwd ? std::pair{a, b} : std::pair{b, a}].push_back({i, fwd});
        }
    }
    // A component of -1 marks a polygon not reached yet. The flips are only noted during the walk,
    // because the directions stored in edges describe the polygons as they were before any
    // turning.
    std::vector<int> comp(n, -1);
    std::vector<char> flip(n, 0);
    std::vector<std::vector<int>> comps;
    for (int seed = 0; seed < n; ++seed) {
        if (ps.m_pols[seed] == nullptr || comp[seed] >= 0) continue;
        int const c = static_cast<int>(comps.size());
        comps.emplace_back();
        std::vector<int> stack{seed};
        comp[seed] = c;
        while (!stack.empty()) {
            int const i = stack.back();
            stack.pop_back();
            comps[c].push_back(i);
            Pol const* p = ps.m_pols[i];
            int const m = p->m_polPnt.Length();
            for (int k = 0; k < m; ++k) {
                Key const a = key(p->m_polPnt[k]);
                Key const b = key(p->m_polPnt[(k + 1) % m]);
                if (a == b) continue;
                // The direction polygon i will have once its own noted flip is applied. If i runs
                // the edge from a to b with a < b and is to be flipped, fwd is false, and a
                // neighbour that runs it forwards is already right.
                bool const fwd = (a < b) != (flip[i] != 0);
                auto const& users = edges[a < b ? std::pair{a, b} : std::pair{b, a}];
                // Only a manifold edge tells how a neighbour must run.
                if (users.size() != 2) continue;
                for (auto const& [j, jf] : users) {
                    // A polygon that runs the same edge twice is not its own neighbour, and one
                    // already reached keeps the flip it was given.
                    if (j == i || comp[j] >= 0) continue;
                    comp[j] = c;
                    // Neighbours run a shared edge the opposite ways.
                    flip[j] = (jf == fwd) ? 1 : 0;
                    stack.push_back(j);
                }
            }
        }
    }
    for (int i = 0; i < n; ++i)
        if (flip[i] != 0) FlipPolNorm(ps.m_pols.m_items[i]->m_polPnt);
    // A component that encloses negative volume faces in.
    for (auto const& c : comps) {
        // Each polygon is fanned from its first point into triangles, and each triangle adds six
        // times the signed volume of its tetrahedron with the origin. The factor is kept because
        // only the sign counts: a unit cube facing out gives 6, facing in -6.
        double v = 0.0;
        for (int i : c) {
            DynamicArray<int> const& idx = ps.m_pols[i]->m_polPnt;
            Vec3<double> const& o = ps.m_pnts.m_pnts[idx[0]].m_pos;
            for (int k = 1; k + 1 < idx.Length(); ++k)
                v +=
                    o.Dot(ps.m_pnts.m_pnts[idx[k]].m_pos.Cross(ps.m_pnts.m_pnts[idx[k + 1]].m_pos));
        }
        if (v < 0.0)
            for (int i : c) FlipPolNorm(ps.m_pols.m_items[i]->m_polPnt);
    }
}

bool WindowObjFreeze(Polys& ps, int resolution) {
    return WinObjFreeze(ps, resolution);
}

// Fills into with the parent's volumes in world coordinates. False means there is no parent or its
// volumes could not be calculated.
bool WindowObjParentVolumes(Wrap& node, GObj& into) {
    SSlave<Wrap> parentRef;
    if (!node.ParentSL(parentRef) || parentRef.GetObj() == nullptr) return false;
    Wrap& parent = *parentRef.GetObj();
    ec_WrapExportType type;
    type.IntM() = e_WrapExportVolume;
    if (!node.CalcParent_nvol(into, false, e_WrapTransfParent, type)) return false;
    CSys<double> const pcs = parent.GetPlatfObjRCSys();
    for (int v = 0; v < into.m_volumes.objects.Length(); ++v) {
        Polys* vp = into.m_volumes.objects[v];
        if (vp == nullptr) continue;
        vp->TransfCStoWORLD(pcs);
        // A mirroring frame turns the faces inwards; they must point out for the rays.
        if (ArchIsReflection(pcs)) {
            vp->Flip();
            // The flip reverses the point order of the polygons, so their point table is rebuilt.
            vp->m_polTopo.AllocPntPolI();
        }
        // The box was computed in the parent's coordinates and has to follow the points into
        // world.
        into.m_volumes.RefreshBB(v);
    }
    return true;
}

// ---- WindowObj ---------------------------------------------------------------------------------

Vec3<double> const WindowObj::c_glassColor(200.0 / 255.0, 225.0 / 255.0, 1.0);
Vec3<double> const WindowObj::c_frameColor(200.0 / 255.0, 175.0 / 255.0, 130.0 / 255.0);

WindowObj::WindowObj() : ArchRectObj(nullptr, &CreateCellOf<WindowObjOpt>) {}

WindowObj::WindowObj(Elements& elems) : ArchRectObj(&elems, &CreateCellOf<WindowObjOpt>) {}

WindowObj::~WindowObj() = default;

WindowObjOpt* WindowObj::DataM() {
    return ObjTagCell<WindowObjOpt>(*this, e_TagData);
}
WindowObjOpt const* WindowObj::DataC() const {
    return ObjTagCell<WindowObjOpt>(*this, e_TagData);
}

// Without a parent the window is not rebuilt and its geometry stays as it is; the base refresh
// still runs. The rebuild comes first so that the base works on the new geometry.
void WindowObj::Refresh() {
    if (!IsDirty()) return;
    Wrap* node = NodeM();
    SSlave<Wrap> parent;
    if (node != nullptr && node->ParentSL(parent) && parent.GetObj() != nullptr)
        RebuildInWall(*node);
    GObj::Refresh();
}

// The early returns below leave an object with no geometry, no opening and no drill body, so an
// incomplete tool or option set shows and cuts nothing.
void WindowObj::RebuildInWall(Wrap& node) {
    ResetGeom();
    m_overBudget = false;
    // Whatever stops the build below, no opening of the previous build may stay to be cut.
    m_opening.Reset();
    m_drill.reset();
    RectTool* tool = RectM();
    WindowObjOpt const* data = DataC();
    if (tool == nullptr || data == nullptr || data->Size() == nullptr) return;
    auto const* preset = dynamic_cast<PopupWindowOpt const*>(data->Preset());
    if (preset == nullptr) return;
    double const tol = tool->CalcThresh();
    // The tool must be up to date before its frame is read; an unfinished rectangle gives no frame
    // and ends the build.
    tool->Refresh();
    CSys<double> f;
    if (!tool->CalcToolRCSys(f)) return;
    // Unit axes take any scale out of the frame, so that the sizes in the options are true lengths
    // along it.
    f.i.Normalize();
    f.j.Normalize();
    f.k.Normalize();

    // A scratch object that only serves the measuring. The result of the call is not tested: the
    // window is built even when the parent yields no volumes.
    GObj wall(*m_elems);
    WindowObjParentVolumes(node, wall);
    WallDepthEdge const measure(wall.m_volumes, f, *data, *data->Size(), tol);
    // The tool is told which wall edges were found before its left and right corner settings are
    // asked for below.
    if (RectCorn* corn = tool->CornM()) {
        corn->m_leftCornFound = measure.leftEdge;
        corn->m_rightCornFound = measure.rightEdge;
    }

    AllocWindow(*preset, *data->Size(), data->Offset(), measure, tol);
    // The corners are worked into the surfaces, so this has to come after AllocWindow has made
    // them and before the freeze drops them.
    double const width = data->Size()->X();
    RectCorn const* corn = tool->CornC();
    if (corn != nullptr && corn->IsLeftCorn())
        measure.BuildCorners(m_polys, width, WallDepthEdge::e_left);
    if (corn != nullptr && corn->IsRightCorn())
        measure.BuildCorners(m_polys, width, WallDepthEdge::e_right);

    // The window frame: the tool's axes with the third reversed, into the wall.
    CSys<double> const win(f.i, f.j, f.k * -1.0, f.origin);
    int const sides = preset->Int(WindowOpt::e_Sides);
    // Needs the outline AllocWindow has just left in m_opening. A failure here only means there is
    // no drill body; the window itself is kept.
    AllocDrillPolys(measure, *tool, sides, win);

    // Past the budget nothing is kept, the opening neither: no hole cut without its window.
    if (!WinObjFreeze(m_polys, sides)) {
        m_overBudget = true;
        m_opening.Reset();
        m_drill.reset();
        ResetGeom();
        return;
    }
    // From the window frame into the object's (the tool's) frame: z turns round, which mirrors
    // the solids, so their faces are turned back out.
    CSys<double> const toTool(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, -1),
                              Vec3<double>(0, 0, 0));
    // For example (10, 20, 5) becomes (10, 20, -5).
    m_polys.TransfCStoWORLD(toTool);
    m_polys.Flip();
    m_polys.m_polTopo.AllocPntPolI();
    // Curves have no faces, so moving their points is enough.
    m_curs.TransfPointsCsToWorld(toTool);
}

void WindowObj::AllocMaterials(WindowOpt const& opt, int& glass, int& frame) {
    // -1 stands for no material and is what the callers get when materials are switched off or
    // there are no elements.
    glass = -1;
    frame = -1;
    if (m_elems == nullptr) return;
    // The list is started afresh on every build, so material indices from an earlier build no
    // longer hold.
    m_elems->m_materials.Reset();
    // Switched off, the materials are only not used: the names the user chose stay in the
    // preset for the next time.
    if (!opt.IsOn(WindowOpt::e_Materials)) return;
    auto const* g = dynamic_cast<CMaterial const*>(opt.TagC(WindowOpt::e_GlassMat).Get());
    auto const* fr = dynamic_cast<CMaterial const*>(opt.TagC(WindowOpt::e_FrameMat).Get());
    // A material without a name counts as not chosen, and the default of that part with its fixed
    // colour is used instead.
    glass = g != nullptr && g->Name().Length() > 0
                ? m_elems->AddMatUniq(*g, 2)
                : m_elems->AddMatNameUniq("glass", c_glassColor, 2);
    frame = fr != nullptr && fr->Name().Length() > 0
                ? m_elems->AddMatUniq(*fr, 2)
                : m_elems->AddMatNameUniq("frame", c_frameColor, 2);
}

void WindowObj::AllocWindow(PopupWindowOpt const& preset, RectToolSize const& size, double offset,
                            WallDepthEdge const& measure, double tol) {
    // Without shape options the build stops with an empty outline, and AllocDrillPolys then makes
    // no body.
    WindowShapeOpt const* shapeOpt = preset.Shape();
    m_opening.Reset();
    if (shapeOpt == nullptr) return;
    WindowShape const shape(*shapeOpt, size, preset.CalcDrifts());
    // Stays empty when the outer frame is off; the later steps test its length before they use it.
    WinChain outer;
    if (preset.IsOutFrame())
        shape.CalcOuterLoop(
            outer, preset.Dbl(WindowOpt::e_OutFrameSize), preset.Int(WindowOpt::e_OutFrameLeft),
            preset.Int(WindowOpt::e_OutFrameRight), preset.Int(WindowOpt::e_OutFrameDown),
            preset.Int(WindowOpt::e_OutFrameUp), tol);
    Container<WinChain> inner;
    if (preset.IsOn(WindowOpt::e_InFrame))
        shape.CalcInnerLoops(inner, preset.Dbl(WindowOpt::e_InFrameSize), tol);
    // Type 0 draws curves, types 1 and 2 build solids. With any other value nothing is built and
    // the outline stays empty, so no hole is cut either.
    int const geom = preset.Int(WindowOpt::e_GeomType);
    if (geom == 0)
        AllocCurves(preset, shape, outer, inner, measure, tol);
    else if (geom == 1 || geom == 2)
        AllocSolids(preset, shape, outer, inner, measure, offset, tol);
    else
        return;
    // Every kind of build drills with its own outline, so that a later opening body never
    // follows a window that is no longer there.
    AllocOpening(preset, shape, outer);
}

void WindowObj::AllocCurves(WindowOpt const& opt, WindowShape const& shape, WinChain const& outer,
                            Container<WinChain> const& inner, WallDepthEdge const& measure,
                            double /*tol*/) {
    bool const outOn = opt.IsOutFrame();
    bool const inOn = opt.IsOn(WindowOpt::e_InFrame);
    // With both frames off the bare lines of the shape are drawn, each as an open curve; otherwise
    // the closed outline replaces the outermost ones.
    if (!outOn && !inOn) {
        for (int i = 0; i < shape.FrameH.Length(); ++i)
            WinObjAddCur(m_curs, *shape.FrameH[i], false);
        for (int i = 0; i < shape.FrameV.Length(); ++i)
            WinObjAddCur(m_curs, *shape.FrameV[i], false);
        WinObjAddCur(m_curs, shape.TopSegs, false);
        for (auto const* s : {shape.LeftSeg.get(), shape.RightSeg.get()})
            if (s != nullptr) {
                WinChain one;
                WinObjAppend(one, s->Clone());
                WinObjAddCur(m_curs, one, false);
            }
    } else {
        if (shape.Loops.Length() > 0 && WinObjJoins(*shape.Loops[0], true))
            WinObjAddCur(m_curs, *shape.Loops[0], true);
        if (!inOn) {
            // The first horizontal line is skipped, and so is the last when no separate top
            // segments exist, as the outline already covers them. Of four lines a flat top draws 1
            // and 2, a shaped top 1, 2 and 3.
            bool const flat = shape.TopSegs.Length() == 0;
            int const nh = shape.FrameH.Length();
            for (int i = 1; i < nh - (flat ? 1 : 0); ++i)
                WinObjAddCur(m_curs, *shape.FrameH[i], false);
            int const nv = shape.FrameV.Length();
            for (int i = 1; i < nv - 1; ++i) WinObjAddCur(m_curs, *shape.FrameV[i], false);
        } else {
            // Inner loops that do not close are left out.
            for (int i = 0; i < inner.Length(); ++i)
                if (inner[i] != nullptr && WinObjJoins(*inner[i], true))
                    WinObjAddCur(m_curs, *inner[i], true);
        }
        if (outOn && outer.Length() > 0) {
            // A frame on all sides is one closed curve. Otherwise each run of neighbouring framed
            // sides becomes an open curve of its own.
            auto const runs = WinObjRuns(opt, outer);
            if (runs.size() == 1 && static_cast<int>(runs[0].size()) == outer.Length()) {
                if (WinObjJoins(outer, true)) WinObjAddCur(m_curs, outer, true);
            } else {
                for (auto const& run : runs) {
                    WinChain part;
                    for (int i : run) WinObjAppend(part, outer[i]->Clone());
                    WinObjAddCur(m_curs, part, false);
                }
            }
        }
    }
    if (opt.IsOn(WindowOpt::e_Sill)) {
        WinChain sill;
        shape.CalcSill(sill, opt, measure, false);
        if (WinObjJoins(sill, false)) WinObjAddCur(m_curs, sill, false);
    }
}

void WindowObj::AllocSolids(WindowOpt const& opt, WindowShape const& shape, WinChain const& outer,
                            Container<WinChain> const& inner, WallDepthEdge const& measure,
                            double offset, double /*tol*/) {
    // The thickness in which glass and inner frame are centred: both have their middle at t / 2 +
    // offset.
    double const t = opt.CalcMaxThick();
    int glass = -1;
    int frame = -1;
    AllocMaterials(opt, glass, frame);
    bool const outOn = opt.IsOutFrame();
    bool const inOn = opt.IsOn(WindowOpt::e_InFrame);
    bool const hasShape = shape.Loops.Length() > 0 && shape.Loops[0]->Length() > 0;

    // Takes over loop and extrudes it as a boundary without holes.
    auto one = [&](WinChain* loop, double length, double start, int mat) {
        Container<WinChain> loops;
        WinObjAppendChain(loops, loop);
        WinObjExtrude(m_polys, loops, length, start, mat);
    };

    if (opt.IsOn(WindowOpt::e_Glass)) {
        double const g = opt.Dbl(WindowOpt::e_GlassThick);
        // With t = 60, a pane of 4 and an offset of 10 the glass starts at 38 and ends at 42,
        // around the middle at 40.
        double const start = t / 2 - g / 2 + offset;
        if (inOn) {
            for (int i = 0; i < inner.Length(); ++i)
                if (inner[i] != nullptr && inner[i]->Length() > 0)
                    one(WinObjCopy(*inner[i], true), g, start, glass);
        } else {
            // Loop 0 is the outline of the whole shape, so the panes start at loop 1.
            for (int i = 1; i < shape.Loops.Length(); ++i)
                if (shape.Loops[i]->Length() > 0)
                    one(WinObjCopy(*shape.Loops[i], true), g, start, glass);
        }
    }
    if (inOn && hasShape) {
        double const d = opt.Dbl(WindowOpt::e_InFrameDepth);
        // The outline is the boundary and every usable inner loop a hole in it, which leaves the
        // bars of the frame as one solid.
        Container<WinChain> loops;
        WinObjAppendChain(loops, WinObjCopy(*shape.Loops[0], true));
        for (int i = 0; i < inner.Length(); ++i)
            if (inner[i] != nullptr && inner[i]->Length() > 0)
                WinObjAppendChain(loops, WinObjCopy(*inner[i], false));
        WinObjExtrude(m_polys, loops, d, t / 2 - d / 2 + offset, frame);
    }
    if (outOn && hasShape && outer.Length() > 0) {
        double const depth = opt.Dbl(WindowOpt::e_OutFrameDepth);
        // Measured from the wall, the frame spans the wall and stands out by its depth on both
        // sides: a depth of 20 in a wall of 300 gives 340.
        double const length =
            opt.Int(WindowOpt::e_OutFrameDepthFrom) == 1 ? 2 * depth + measure.depth : depth;
        double const start = opt.CalcOutFrameDrift(offset);
        WinChain const& outline = *shape.Loops[0];
        auto const runs = WinObjRuns(opt, outer);
        if (runs.size() == 1 && static_cast<int>(runs[0].size()) == outer.Length()) {
            // Framed all round: the outer loop is the boundary and the outline its single hole.
            Container<WinChain> loops;
            WinObjAppendChain(loops, WinObjCopy(outer, true));
            WinObjAppendChain(loops, WinObjCopy(outline, false));
            WinObjExtrude(m_polys, loops, length, start, frame);
        } else {
            auto const lineRuns = WinObjRuns(opt, outline);
            for (auto const& run : runs) {
                // A run may begin with a corner piece, while the outline is searched by side code,
                // so the corner's code is folded onto its side first.
                int const k = WinObjSideCode(outer[run[0]]->m_id);
                auto* loop = new WinChain();
                // The piece runs back along the outer loop and then forwards along the outline, so
                // that the two lines together can close into a ring.
                for (int r = static_cast<int>(run.size()) - 1; r >= 0; --r) {
                    BaseSegment<double>* s = outer[run[r]]->Clone();
                    s->Reverse();
                    WinObjAppend(*loop, s);
                }
                for (auto const& lr : lineRuns)
                    if (outline[lr[0]]->m_id == k) {
                        for (int i : lr) WinObjAppend(*loop, outline[i]->Clone());
                        break;
                    }
                // A piece whose ends do not meet cannot be extruded. It is deleted here because no
                // container has taken it over.
                if (WinObjJoins(*loop, true))
                    one(loop, length, start, frame);
                else
                    delete loop;
            }
        }
    }
    if (opt.IsOn(WindowOpt::e_Sill)) {
        WinChain sill;
        shape.CalcSill(sill, opt, measure, true);
        if (sill.Length() > 0) {
            // The sill stands out by its depth on both sides, of the wall or of the window. A
            // depth of 20 gives -20 to 320 in a wall of 300, or -10 to 90 for a window 60 thick
            // with an offset of 10.
            double const sd = opt.Dbl(WindowOpt::e_SillDepth);
            bool const wall = opt.Int(WindowOpt::e_SillDepthFrom) == 1;
            one(WinObjCopy(sill, true), wall ? measure.depth + 2 * sd : t + 2 * sd,
                wall ? -sd : offset - sd, frame);
        }
    }
}

// The outer frame's loop is preferred because the hole has to take in the frame as well. The
// direction of the copy does not matter, as the extrusion sets the turn itself.
void WindowObj::AllocOpening(WindowOpt const& opt, WindowShape const& shape,
                             WinChain const& outer) {
    m_opening.Reset();
    if (opt.IsOutFrame() && outer.Length() > 0)
        m_opening._CopyRevRecur(outer);
    else if (shape.Loops.Length() > 0 && shape.Loops[0]->Length() > 0)
        m_opening._CopyRevRecur(*shape.Loops[0]);
    if (m_opening.Length() == 0) return;
    // The sill fills the band below the window: the opening's whole bottom line goes down to
    // the rectangle's bottom, the corner pieces of an outer frame included (lowering the bottom
    // side alone would slant them and leave wall in the opening's lower corners).
    if (opt.IsOn(WindowOpt::e_Sill)) WinObjLowerBottom(m_opening, opt.Dbl(WindowOpt::e_SillHeight));
    // Merging comes last so that it works on the lowered outline, the one that is cut; fewer lines
    // give the drill body fewer walls.
    BaseSegment<double>::ReduceLines(m_opening, nullptr, true, c_winObjReduceAngle);
}

// True only when m_drill holds a finished body; on every false return it is empty, so a body from
// an earlier build cannot be used again.
bool WindowObj::AllocDrillPolys(WallDepthEdge const& measure, RectTool const& tool, int resolution,
                                CSys<double> const& frame) {
    m_drill.reset();
    if (m_opening.Length() == 0 || measure.depth == 0.0 || m_elems == nullptr) return false;
    auto body = std::make_unique<Polys>(*m_elems);
    Container<WinChain> loops;
    WinObjAppendChain(loops, WinObjCopy(m_opening, false));
    double const d = measure.depth;
    // The body reaches past both wall faces by a tenth of the depth, so that no cutting face
    // coincides with a wall face. With the start measured along -z, a depth of 300 gives -30 to
    // 330 along the window's z axis.
    WinObjExtrudeDir(*body, loops, Vec3<double>(0, 0, -1), -1.2 * d, 0.1 * d, -1);
    RectCorn const* corn = tool.CornC();
    double const width = tool.SizeX();
    if (corn != nullptr && corn->IsLeftCorn())
        measure.BuildCorners(*body, width, WallDepthEdge::e_left);
    if (corn != nullptr && corn->IsRightCorn())
        measure.BuildCorners(*body, width, WallDepthEdge::e_right);
    // Only the points are moved here, so the surfaces have to refresh what they derive from them
    // before they are frozen.
    CalcPntsCsToWorld(frame, body->m_pnts);
    for (int i = 0; i < body->m_surfs.Length(); ++i)
        if (Surf* s = body->m_surfs.m_items[i]) {
            s->RefreshP();
            s->RefreshBoxRecur();
        }
    // Frozen in world, facing out whatever the frame's turn.
    if (!WinObjFreeze(*body, resolution)) return false;
    // Handed over only once it is frozen, so a failed build leaves no half-made body behind.
    m_drill = std::move(body);
    return true;
}

// Cuts body, given in world coordinates, out of the parent's elements. False means nothing was
// touched: the parent holds no elements, the body is null or empty, or the rectangle is not larger
// than tol in both directions.
bool ArchCutParent(Wrap& parent, Polys const* body, RectTool& tool, double tol) {
    WrapObj* po = parent.IsObjKind() ? parent.WrapGObjM() : nullptr;
    Elements* target = po != nullptr ? po->WrapElemM() : nullptr;
    bool const hasBody =
        body != nullptr &&
        (body->m_pnts.Length() > 0 || body->m_pols.Length() > 0 || body->m_surfs.Length() > 0);
    // Written as a negated comparison so that a size that is not a number is refused too.
    if (target == nullptr || !hasBody || !(tool.SizeX() > tol) || !(tool.SizeY() > tol))
        return false;
    GObj volumes(*target);
    volumes.AllocVolumesUV(true, false);
    GObj cutter(*target);
    // The cutter works on a copy, so the caller's body stays in world coordinates and can be used
    // for another cut.
    cutter.m_polys.AddPolysNurbsUV(*body, true, true, false);
    CSys<double> pcs = parent.GetPlatfObjRCSys();
    pcs.InvScale();
    // The volumes belong to the parent, so the body has to be brought into the parent's
    // coordinates before the two are combined.
    cutter.m_polys.TransfWORLDtoCS(pcs);
    if (ArchIsReflection(pcs)) {
        cutter.m_polys.Flip();
        cutter.m_polys.m_polTopo.AllocPntPolI();
    }
    double freezeErr = c_winObjFreezeErr;
    if (g_opt.m_obj != nullptr) freezeErr = g_opt.m_obj->Number(Opt::e_FreezeErr);
    // Without a work plane of its own the tool falls back on the standard axis swap.
    Ucs const* work = tool.WorkUcsC();
    CSys<double> const ucs = work != nullptr ? work->m_cs : Wrap::AxisSwapCSys();
    cutter.WriteLegacy(static_cast<e_RTBOOL>(2), false, freezeErr, 1, &volumes, ucs, false, tol,
                       nullptr);
    return true;
}

// After a build that left no drill body the pointer is null and ArchCutParent does nothing; the
// base class still writes its part.
void WindowObj::WriteModifier(Wrap& parent, double tol) {
    if (RectTool* t = RectM()) ArchCutParent(parent, m_drill.get(), *t, tol);
    GObj::WriteModifier(parent, tol);
}

void RegisterWindowObjCells() {
    RegisterCellClass<WindowObj>();
}
