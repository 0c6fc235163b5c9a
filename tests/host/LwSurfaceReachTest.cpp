// How far out and how broad the host bridge finds the NURBS surfaces it writes: the breadth of
// a flat surface in an axis plane and of a quarter round, the same turned and moved, and what a
// build through the stand-in host records of the surfaces LwNurbs writes (curves not at all).

#include "host/LwSurfaceReach.h"

#include "base/ContainerAlgo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LwBuild.h"
#include "host/LwGlobal.h"
#include "host/LwNurbs.h"

#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using LsrP3 = std::array<double, 3>;

// A placement: p turned by degrees about the axis (1, 2, 3), then moved.
struct LsrPlace {
    char const* name;
    double degrees;
    LsrP3 move;
};

LsrPlace const c_lsr_places[] = {{"at the origin", 0, {0, 0, 0}},
                                 {"turned 30 degrees", 30, {0, 0, 0}},
                                 {"moved to (1e5, 0, -1e5)", 0, {1e5, 0, -1e5}}};

Vec3<double> LsrPlaced(LsrPlace const& at, LsrP3 const& p) {
    double const len = std::sqrt(14.0);
    double const x = 1 / len, y = 2 / len, z = 3 / len;
    double const a = at.degrees * std::acos(-1.0) / 180;
    double const c = std::cos(a), s = std::sin(a), k = 1 - c;
    double const r[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                            {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                            {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2] + at.move[i];
    return {out[0], out[1], out[2]};
}

void LsrAddElem(Nurbs<double>& model, Element<double>* e) {
    Container<Element<double>>& c = model.m_elems;
    e->m_elem_i = c.Length();
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, e, 8);
}

// A closed loop of lines through the placed corners.
NurbsCurve<double>* LsrLoop(Nurbs<double>& model, LsrPlace const& at,
                            std::vector<LsrP3> const& corners) {
    DynamicArray<int> ids;
    for (LsrP3 const& p : corners)
        ids.Add(model.m_points.AddPoint(LsrPlaced(at, p), 64), int(corners.size()));
    auto* loop = new NurbsCurve<double>(model.m_points, ids, true);
    loop->RefreshClosed();
    return loop;
}

// A flat surface in the ground plane (an axis plane): the outline a by b, with a hole h by h
// in its middle when h is not 0.
FlatSurface<double>* LsrFlat(Nurbs<double>& model, LsrPlace const& at, double a, double b,
                             double h) {
    auto* flat = new FlatSurface<double>(
        model.m_points, nullptr, LsrLoop(model, at, {{0, 0, 0}, {a, 0, 0}, {a, 0, b}, {0, 0, b}}),
        e_CwAcw(e_CwAcw::c_acw));
    if (h > 0) {
        double const x = (a - h) / 2, z = (b - h) / 2;
        flat->AddLoop(
            LsrLoop(model, at, {{x, 0, z}, {x, 0, z + h}, {x + h, 0, z + h}, {x + h, 0, z}}), 2);
    }
    flat->RefreshBox();
    LsrAddElem(model, flat);
    return flat;
}

// A quarter round of radius r along the x axis, length 1: quadratic across (its control
// points (0, r, 0), (0, r, r) and (0, 0, r) in y and z), linear along.
NurbsSurface<double>* LsrRound(Nurbs<double>& model, LsrPlace const& at, double r) {
    auto* s = new NurbsSurface<double>(model.m_points, nullptr);
    auto& g = s->m_cp_grid;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 3, 2);
    LsrP3 const across[3] = {{0, r, 0}, {0, r, r}, {0, 0, r}};
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 2; ++v) {
            LsrP3 const p{double(v), across[u][1], across[u][2]};
            int const i = model.m_points.AddPoint(LsrPlaced(at, p), 64);
            g[u][v].AllocCpPnt(model.m_points.m_pnts[i].m_pos, i);
            if (u == 1) g[u][v].ChangeWeight(std::sqrt(0.5));
        }
    BKnot<double> ku, kv;
    ku.ReAlloc(6);
    for (int i = 0; i < 6; ++i) ku[i] = i < 3 ? 0 : 1;
    ku.m_p = static_cast<e_p>(2);
    kv.ReAlloc(4);
    for (int i = 0; i < 4; ++i) kv[i] = i < 2 ? 0 : 1;
    kv.m_p = static_cast<e_p>(1);
    s->m_knot_u = ku;
    s->m_knot_v = kv;
    s->RefreshClosed();
    s->RefreshBox();
    LsrAddElem(model, s);
    return s;
}

} // namespace

TEST(LwSurfaceReach, TheBreadthIsTheSurfacesOwnWhereverItLiesAndHoweverItIsTurned) {
    for (LsrPlace const& at : c_lsr_places) {
        SCOPED_TRACE(at.name);
        Nurbs<double> model;
        double const far = std::max(std::fabs(at.move[0]), std::fabs(at.move[2]));
        // A square 1 m across lying in an axis plane: 4 A / P is its side.
        LwSurfaceReach const square =
            LwFlatLoopsReach(LsrFlat(model, at, 1, 1, 0)->m_loops, model.m_points);
        EXPECT_NEAR(square.breadth, 1, 1e-9);
        EXPECT_NEAR(square.far, far, 1.5);
        // A strip 0.1 by 2: twice its width over one and its length's share.
        LwSurfaceReach const strip =
            LwFlatLoopsReach(LsrFlat(model, at, 2, 0.1, 0)->m_loops, model.m_points);
        EXPECT_NEAR(strip.breadth, 4 * 0.2 / 4.2, 1e-9);
        // A frame 1 m square about a hole 0.8 m square: a band 0.1 m wide, 0.2 m across.
        LwSurfaceReach const frame =
            LwFlatLoopsReach(LsrFlat(model, at, 1, 1, 0.8)->m_loops, model.m_points);
        EXPECT_NEAR(frame.breadth, 4 * (1 - 0.64) / 7.2, 1e-9);
        // A quarter round of 0.1 along 1 m: its control polygon across, 2 r.
        LwSurfaceReach const round = LwGridReach(*LsrRound(model, at, 0.1), model.m_points);
        EXPECT_NEAR(round.breadth, 0.2, 1e-9);
        EXPECT_NEAR(round.far, far, 1.5);
    }
}

TEST(LwSurfaceReach, ABuildRecordsTheSurfacesLwNurbsWritesAndForgetsThemAtItsEnd) {
    SimMesh mesh;
    SimGlobals globals{mesh};
    globals.Install();
    lwGlobalFunc = &SimGlobals::Access;
    LsrPlace const& at = c_lsr_places[2];
    Nurbs<double> model;
    LsrFlat(model, at, 1, 1, 0);
    LsrRound(model, at, 0.1);
    // A curve much smaller than either, which is not measured.
    LsrAddElem(model, LsrLoop(model, at, {{0, 0, 0}, {0.001, 0, 0}, {0, 0, 0.001}}));
    {
        SimEdit edit(mesh);
        LwBuild::Begin(edit.Op());
        EXPECT_FALSE(LwBuild::Surfaces().Any());
        LwNurbs::Write(edit.Op(), model);
        LwSurfaceReach const written = LwBuild::Surfaces();
        EXPECT_TRUE(written.Any());
        EXPECT_NEAR(written.breadth, 0.2, 1e-9);
        EXPECT_NEAR(written.far, 1e5 + 1, 1e-6);
        EXPECT_EQ(LwBuild::End(), nullptr);
        EXPECT_FALSE(LwBuild::Surfaces().Any());
        edit.Commit();
    }
    // Written outside any build, nothing is recorded (and no build is begun for it).
    {
        SimEdit edit(mesh);
        LwNurbs::Write(edit.Op(), model);
        EXPECT_FALSE(LwBuild::Surfaces().Any());
        edit.Commit();
    }
    lwGlobalFunc = nullptr;
}
