// The move tool server driven end to end through the stand-in host: a vector clicked or dragged
// with snapping in the top and the perspective view moves the selected box, NURBS curve and NURBS
// surface exactly, with their surfaces, tags and vertex-map values, and leaves the unselected
// geometry alone; rows of copies in both spacings; rebuilds, accept, keep-and-continue, cancel
// and a second edit; and the panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "NurbsPolHost.h"
#include "SimMeshText.h"
#include "SimTool.h"

#include "cell/Tag.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/edit/MoveServer.h"
#include "tool/construct/CsCloned.h"
#include "tool/construct/VectorTool.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

SrvVec MoveAdd(SrvVec const& a, SrvVec const& b, double k = 1.0) {
    return {a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]};
}

// The unit cube's corners and its faces turned outwards.
std::vector<SrvVec> const c_move_cube{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
std::vector<std::vector<int>> const c_move_cube_faces{{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                      {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
// Where the unselected face lies: away from everything the tests move.
std::vector<SrvVec> const c_move_other{{10, 0, 10}, {12, 0, 10}, {12, 0, 12}};

// The scene every test moves, in the current object's first layer: a selected unit cube on the
// surface "Brick" with a UV value at every corner, a selected NURBS curve and a selected NURBS
// surface (a bilinear patch), then an unselected face.
void MoveScene(ServerHost& h) {
    SimMesh& m = h.Mesh();
    int const obj = h.Object();
    std::vector<HostPointId> ids;
    for (SrvVec const& p : c_move_cube) ids.push_back(m.NewPoint(obj, 0, p.data()));
    for (std::vector<int> const& f : c_move_cube_faces) {
        std::vector<HostPointId> corners;
        for (int i : f) corners.push_back(ids[std::size_t(i)]);
        m.NewPolygon(obj, 0, VH_TYPE_FACE, corners, "Brick");
    }
    SimVMap& uv = m.VMap(VH_VMAP_TXUV, "Base", 2);
    for (std::size_t k = 0; k < ids.size(); ++k)
        uv.pointValues[m.Serial(ids[k])] = {float(k) * 0.125f, 0.5f};
    auto const nurbs = [&](HostId type, std::vector<SrvVec> const& verts, NurbsPolTexts3 const& t) {
        std::vector<HostPointId> v;
        for (SrvVec const& p : verts) v.push_back(m.NewPoint(obj, 0, p.data()));
        HostPolygonId pol = m.NewPolygon(obj, 0, type, v, nullptr);
        SimEdit edit(m);
        st_MeshEditOp* op = edit.Op();
        LwPol::WritePolTag(op, pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN,
                           DynamicString<char>(t.nurb.c_str()));
        LwPol::WritePolTag(op, pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN,
                           DynamicString<char>(t.knots.c_str()));
        LwPol::WritePolTag(op, pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN,
                           DynamicString<char>(t.weights.c_str()));
        op->writeTag(op->editState, pol, VH_TAG_CHCK,
                     NurbsPolText().I(int(verts.size())).Str().c_str());
        edit.Commit();
    };
    nurbs(VH_TYPE_CUR2, {{0, 0, 2}, {1, 0, 2}},
          NurbsPolCurveTexts({NurbsPolLine({0, 0, 2}, {1, 0, 2})}));
    NurbsPolGrid g;
    g.nu = g.nv = 2;
    g.degU = g.degV = 1;
    g.knotsU = g.knotsV = {0, 0, 1, 1};
    g.pts = {{0, 2, 0}, {1, 2, 0}, {0, 2, 1}, {1, 2, 1}};
    nurbs(VH_TYPE_WSUR, {{0, 2, 0}, {1, 2, 0}, {0, 2, 1}, {1, 2, 1}}, NurbsPolGridTexts(g));
    h.SelectAll();
    h.AddPolygon(VH_TYPE_FACE, c_move_other);
}

// The polygons of one kind in the mesh: the cube's faces, the curve, the surface.
struct MoveKind {
    HostId type;
    char const* surface; // null: any
    std::vector<SrvVec> corners;
};

// The corners of every live polygon of the type (and surface), in order.
std::vector<std::vector<SrvVec>> MoveCorners(ServerHost& h, HostId type, char const* surface) {
    std::vector<std::vector<SrvVec>> out;
    for (SrvPolygon const& p : h.Polygons(type))
        if (surface == nullptr || p.surface == surface) out.push_back(p.corners);
    return out;
}

// The offsets (lowest corner minus the source's lowest corner) of the copies of a kind, sorted;
// every copy must be the source's corners moved by its offset exactly (1e-12).
std::vector<SrvVec> MoveOffsets(std::vector<std::vector<SrvVec>> const& polys,
                                std::vector<SrvVec> const& source) {
    std::vector<SrvVec> out;
    for (std::vector<SrvVec> const& c : polys) {
        EXPECT_EQ(c.size(), source.size());
        if (c.size() != source.size()) continue;
        SrvVec const d{c[0][0] - source[0][0], c[0][1] - source[0][1], c[0][2] - source[0][2]};
        for (std::size_t i = 0; i < c.size(); ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[i][k], source[i][k] + d[k], 1e-12);
        out.push_back(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Whether the offsets are exactly (1e-12) the given multiples of v.
void MoveExpectOffsets(std::vector<SrvVec> const& got, SrvVec const& v,
                       std::vector<double> const& ks) {
    std::vector<SrvVec> want;
    for (double k : ks) want.push_back({k * v[0], k * v[1], k * v[2]});
    std::sort(want.begin(), want.end());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-12);
}

// Checks that the curve, the surface and one face of the cube (its first) lie at the offsets
// k * v, that the cube stays closed of volume 1 per copy and carries its UV values, and that the
// unselected face is where it was.
void MoveExpectScene(ServerHost& h, SrvVec const& v, std::vector<double> const& ks) {
    SCOPED_TRACE("offsets");
    MoveExpectOffsets(MoveOffsets(MoveCorners(h, VH_TYPE_CUR2, nullptr), {{0, 0, 2}, {1, 0, 2}}), v,
                      ks);
    MoveExpectOffsets(MoveOffsets(MoveCorners(h, VH_TYPE_WSUR, nullptr),
                                  {{0, 2, 0}, {1, 2, 0}, {0, 2, 1}, {1, 2, 1}}),
                      v, ks);
    std::vector<SrvPolygon> cube;
    std::vector<std::vector<SrvVec>> bottoms;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE))
        if (p.surface == "Brick") {
            cube.push_back(p);
            // The bottom face (y = const, lowest) of each copy, as wound in the source.
            SrvVec const n = ArchNormal(p);
            if (n[1] < -0.5) bottoms.push_back(p.corners);
        }
    ASSERT_EQ(cube.size(), 6 * ks.size());
    EXPECT_TRUE(ArchClosed(cube));
    EXPECT_NEAR(ArchVolume(cube), double(ks.size()), 1e-12);
    std::vector<SrvVec> src;
    for (int i : c_move_cube_faces[2]) src.push_back(c_move_cube[std::size_t(i)]);
    // The bottom's corners may start anywhere on its cycle: bring the source's lowest first.
    for (std::vector<SrvVec>& b : bottoms)
        std::rotate(b.begin(), std::min_element(b.begin(), b.end()), b.end());
    std::rotate(src.begin(), std::min_element(src.begin(), src.end()), src.end());
    MoveExpectOffsets(MoveOffsets(bottoms, src), v, ks);
    // Every corner of every copy carries the UV value of its source corner.
    SimMesh& m = h.Mesh();
    SimVMap const* uv = m.FindVMap(VH_VMAP_TXUV, "Base");
    ASSERT_NE(uv, nullptr);
    int carried = 0;
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != h.Object() || p.info.typeId != VH_TYPE_FACE || p.surface < 0) return;
        if (m.Current().surfaces[std::size_t(p.surface)]->name != "Brick") return;
        for (HostPointId id : p.points) {
            SimPoint const* sp = m.FindPoint(id);
            auto const poly = uv->polyValues.find({m.Serial(p.info.id), m.Serial(id)});
            auto const pnt = uv->pointValues.find(m.Serial(id));
            std::vector<float> const* val = poly != uv->polyValues.end()   ? &poly->second
                                            : pnt != uv->pointValues.end() ? &pnt->second
                                                                           : nullptr;
            ASSERT_NE(val, nullptr);
            // Corner k of the source cube had (k / 8, 0.5); find which corner this one copies.
            bool found = false;
            for (double k : ks)
                for (std::size_t c = 0; c < c_move_cube.size(); ++c)
                    if (SrvDist(MoveAdd(c_move_cube[c], v, k),
                                {sp->info.position[0], sp->info.position[1],
                                 sp->info.position[2]}) < 1e-12) {
                        found = true;
                        EXPECT_FLOAT_EQ((*val)[0], float(c) * 0.125f);
                        EXPECT_FLOAT_EQ((*val)[1], 0.5f);
                    }
            EXPECT_TRUE(found);
            ++carried;
        }
    });
    EXPECT_EQ(carried, int(24 * ks.size()));
    // The unselected face is untouched.
    std::vector<SrvPolygon> other;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE))
        if (p.surface != "Brick") other.push_back(p);
    ASSERT_EQ(other.size(), 1u);
    ASSERT_EQ(other[0].corners.size(), c_move_other.size());
    for (std::size_t i = 0; i < c_move_other.size(); ++i)
        EXPECT_EQ(other[0].corners[i], c_move_other[i]);
    EXPECT_TRUE(h.FreePoints().empty());
}

// The NURBS tags of the curve and the surface, by type (read back from the host).
std::map<HostId, std::vector<std::pair<HostId, std::string>>> MoveTags(ServerHost& h) {
    std::map<HostId, std::vector<std::pair<HostId, std::string>>> out;
    for (HostId t : {HostId(VH_TYPE_CUR2), HostId(VH_TYPE_WSUR)})
        for (SrvPolygon const& p : h.Polygons(t)) {
            std::vector<std::pair<HostId, std::string>> tags = p.tags;
            std::sort(tags.begin(), tags.end());
            if (out.count(t) == 0)
                out[t] = tags;
            else
                EXPECT_EQ(out[t], tags);
        }
    return out;
}

void MoveOptions(int segFull) {
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_ModifySegFull))) *v = segFull;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

std::string MoveClicks(char const* view, SrvVec const& from, SrvVec const& to) {
    return ArchClicks(view, {from, to});
}

} // namespace

TEST(MoveServer, AVectorClickedInEachViewMovesTheSelectionExactly) {
    // The pivot snaps to the cube's corner; the offset is then typed exactly.
    SrvVec const v{2, 0.5, -3};
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        MoveOptions(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        MoveScene(h);
        auto const tags = MoveTags(h);
        ASSERT_TRUE(h.Run("activate MoveTool\n" + c_srv_calibrate +
                          MoveClicks(view.name, {0, 0, 0}, {2, 0, 0})));
        ASSERT_TRUE(h.Run("set \"Offset\" 2 0.5 -3\naccept\n"));
        MoveExpectScene(h, v, {1});
        EXPECT_EQ(MoveTags(h), tags);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(MoveServer, ClickedAndDraggedVectorsMoveByTheSnappedPoints) {
    // The vector is the one between the points the clicks name, or the end handle dragged to
    // its place, and every element moves by the same vector.
    SrvVec const v{2, 0, 1};
    struct Case {
        char const* view;
        bool drag;
    } const cases[] = {{"top", false}, {"perspective", false}, {"top", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.view) + (c.drag ? " drag" : " clicks"));
        ServerHost h;
        MoveOptions(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        MoveScene(h);
        std::string const draw = c.drag ? MoveClicks(c.view, {0, 0, 0}, {1, 0, 0}) + "drag " +
                                              std::string(c.view) + " " + SrvAt({1, 0, 0}) +
                                              " to " + SrvAt(v) + " steps 4\n"
                                        : MoveClicks(c.view, {0, 0, 0}, v);
        ASSERT_TRUE(h.Run("activate MoveTool\n" + c_srv_calibrate + draw + "accept\n"));
        std::vector<SrvVec> const got =
            MoveOffsets(MoveCorners(h, VH_TYPE_CUR2, nullptr), {{0, 0, 2}, {1, 0, 2}});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_LT(SrvDist(got[0], v), 1e-9);
        MoveExpectScene(h, got[0], {1});
    }
}

TEST(MoveServer, RowsOfCopiesInBothSpacings) {
    SrvVec const v{3, 0, 1.5};
    struct Case {
        int mode;
        int count;
        std::vector<double> ks;
    } const cases[] = {{0, 3, {0, 1, 2, 3}}, {1, 3, {0, 1.0 / 3, 2.0 / 3, 1}}, {0, 1, {0, 1}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.count);
        ServerHost h;
        MoveOptions(c.mode);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        MoveScene(h);
        auto const tags = MoveTags(h);
        ASSERT_TRUE(h.Run("activate MoveTool\n" + MoveClicks("top", {0, 0, 0}, {1, 0, 0}) +
                          "set \"Cloned <ShiftKey>\" 1\nset \"Clone Count\" " +
                          std::to_string(c.count) + "\nset \"Offset\" 3 0 1.5\naccept\n"));
        MoveExpectScene(h, v, c.ks);
        EXPECT_EQ(MoveTags(h), tags);
    }
}

TEST(MoveServer, RebuildsReplaceTheMoveAndCancelKeepAndASecondEditWork) {
    ServerHost h;
    MoveOptions(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    MoveScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // Each typed offset rebuilds the edit from the selection as read: only the last counts.
    ASSERT_TRUE(h.Run("activate MoveTool\n" + MoveClicks("top", {0, 0, 0}, {1, 0, 0}) +
                      "set \"Offset\" 5 0 0\nset \"Offset\" 0 0 4\n"));
    MoveExpectScene(h, {0, 0, 4}, {1});
    // A cancelled edit leaves the mesh exactly as it was, copies and all.
    ASSERT_TRUE(h.Run("set \"Cloned <ShiftKey>\" 1\nset \"Clone Count\" 2\n"));
    MoveExpectScene(h, {0, 0, 4}, {0, 1, 2});
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // The run after End starts without cloning: a move in place, kept by accept.
    ASSERT_TRUE(h.Run("activate MoveTool\n" + MoveClicks("top", {0, 0, 0}, {1, 0, 0}) +
                      "set \"Offset\" 1 0 0\naccept\n"));
    MoveExpectScene(h, {1, 0, 0}, {1});
    // A second edit moves the moved selection on; a press with the alternate button on the end
    // point keeps it, and the same vector builds again into a new edit, until a new one is typed.
    ASSERT_TRUE(h.Run("activate MoveTool\n" + MoveClicks("top", {1, 0, 0}, {2, 0, 0}) +
                      "set \"Offset\" 0 0 1\n"));
    MoveExpectScene(h, {1, 0, 1}, {1});
    ASSERT_TRUE(h.Run("click top " + SrvAt({1, 0, 1}) + " alternate\n"));
    MoveExpectScene(h, {1, 0, 2}, {1});
    ASSERT_TRUE(h.Run("set \"Offset\" 0 0 -1\naccept\n"));
    MoveExpectScene(h, {1, 0, 0}, {1});
}

TEST(MoveServer, ASingleClickOrAZeroDistanceBuildsNothing) {
    ServerHost h;
    MoveOptions(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    MoveScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run("activate MoveTool\nclick top " + SrvAt({0, 0, 0}) + "\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    ASSERT_TRUE(h.Run("click top " + SrvAt({0, 0, 0}) + "\naccept\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
}

TEST(MoveServer, PanelValues) {
    ServerHost h;
    MoveOptions(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate MoveTool\n"));
    void* inst = h.host.Tool().Record().instance;
    ASSERT_NE(inst, nullptr);
    st_MoveData& d = *static_cast<st_MoveData*>(inst);
    // Without handles there is no vector, no start and no end; not cloning, no count or mode.
    for (unsigned long id :
         {e_MoveCtlOffset, e_MoveCtlStart, e_MoveCtlEnd, e_MoveCtlCount, e_MoveCtlMode})
        EXPECT_EQ(GetMove(inst, id), nullptr) << id;
    double off[3] = {1, 2, 3};
    EXPECT_EQ(SetMove(inst, e_MoveCtlOffset, off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetMove(inst, e_MoveCtlOffset), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetMove(inst, e_MoveCtlCloned)), 0);
    // Cloning shows the count and the mode; the mode wraps into its two values.
    int on = 1;
    EXPECT_EQ(SetMove(inst, e_MoveCtlCloned, &on), VH_XPSET_REFRESH);
    ASSERT_NE(GetMove(inst, e_MoveCtlCount), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetMove(inst, e_MoveCtlCount)), 1);
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {{e_MoveCtlMode, 3, 1},     {e_MoveCtlMode, -1, 1},   {e_MoveCtlMode, 2, 0},
                       {e_MoveCtlCloned, 5, 1},   {e_MoveCtlCount, 4, 4},   {e_MoveCtlCount, -2, 1},
                       {e_MoveCtlShowDist, 0, 0}, {e_MoveCtlShowDist, 7, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id * 100 + c.value);
        int v = c.value;
        EXPECT_EQ(SetMove(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetMove(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetMove(inst, c.id)), c.want);
    }
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_ModifySegFull)), 0);
    // The vector: with both handles, the offset moves only the end point.
    VectorTool& t = *d.tool;
    ASSERT_TRUE(h.Run(MoveClicks("top", {1, 0, 1}, {2, 0, 1})));
    ASSERT_NE(t.m_pivotHnd.m_obj, nullptr);
    ASSERT_NE(t.m_dirHnd.m_obj, nullptr);
    double end[3] = {4, 0, 1};
    EXPECT_EQ(SetMove(inst, e_MoveCtlEnd, end), VH_XPSET_REFRESH);
    double const* start = static_cast<double*>(GetMove(inst, e_MoveCtlStart));
    ASSERT_NE(start, nullptr);
    Vec3<double> const pivot = t.m_pivotHnd.m_obj->m_pos;
    EXPECT_EQ(SetMove(inst, e_MoveCtlOffset, off), VH_XPSET_REFRESH);
    EXPECT_EQ(t.m_pivotHnd.m_obj->m_pos, pivot);
    double const* o = static_cast<double*>(GetMove(inst, e_MoveCtlOffset));
    ASSERT_NE(o, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(o[k], off[k], 1e-12);
    EXPECT_NEAR(*static_cast<double*>(GetMove(inst, e_MoveCtlDist)), std::sqrt(14.0), 1e-12);
    // A typed distance is a length: negative is stored as 0. A position that is not finite is
    // not taken.
    double dist = -2;
    EXPECT_EQ(SetMove(inst, e_MoveCtlDist, &dist), VH_XPSET_REFRESH);
    EXPECT_EQ(dist, 0.0);
    double bad[3] = {std::nan(""), 0, 0};
    Vec3<double> const dir = t.m_dirHnd.m_obj->m_pos;
    EXPECT_EQ(SetMove(inst, e_MoveCtlEnd, bad), VH_XPSET_REFRESH);
    EXPECT_EQ(t.m_dirHnd.m_obj->m_pos, dir);
    EXPECT_EQ(SetMove(inst, 0x8099, &on), VH_XPSET_IGNORED);
    // End leaves cloning off with one copy.
    EndMove(inst, 0);
    EXPECT_EQ(*static_cast<int*>(GetMove(inst, e_MoveCtlCloned)), 0);
    EXPECT_EQ(t.CloneC()->TagC(CsCloned::e_Count).Int(), 1);
}
