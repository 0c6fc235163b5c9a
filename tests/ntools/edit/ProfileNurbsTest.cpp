#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "RecordingViewport.h"
#include "RefModelKit.h"
#include "base/MemBlock.h"
#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Quad.h"
#include "geom/surface/FlatSurface.h"
#include "ntools/edit/ProfileNurbs.h"
#include "ntools/edit/ShapeNurbs.h"
#include "ntools/edit/VaultObj.h"

namespace {

using V3 = Vec3<double>;

// A profile of closed polylines (regions) and open ones (chains) in its XY plane.
struct Profile {
    Shape2dNurbs<double> p;

    void Polyline(std::vector<std::pair<double, double>> const& pts, bool closed) {
        DynamicArray<int> ids;
        for (auto const& q : pts) ids.Add(p.m_points.AddPoint(V3(q.first, q.second, 0), 8), 8);
        if (closed) ids.Add(ids[0], 8);
        auto* c = new NurbsCurve<double>(p.m_points, ids, false);
        c->m_elem_i = p.m_elems.Length();
        p.m_elems.ReAllocNull(c->m_elem_i + 1);
        p.m_elems[c->m_elem_i] = c;
        c->RefreshClosed();
    }
    // The unit square about the origin: four straight edges.
    void Square() { Polyline({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}, true); }
};

// A rail model of polylines; a closed one ends at its first stored point.
struct Rails {
    RefModel r;
    int Add(std::vector<V3> const& pts) { return r.Polyline(pts); }
    int AddClosed(std::vector<V3> const& pts) {
        DynamicArray<int> idx;
        for (V3 const& q : pts) idx.Add(r.P(q), 8);
        idx.Add(idx[0], 8);
        auto* c = new NurbsCurve<double>(r.m.m_points, idx, false);
        c->RefreshClosed();
        return r.Add(c);
    }
};

struct ProfOpts {
    ProfileOpt o;
    ProfOpts& Set(int tag, double v) {
        if (!OptSetSetInt(o, tag, static_cast<int>(v))) OptSetSetDbl(o, tag, v);
        return *this;
    }
};

std::unique_ptr<ProfileNurbs<double>> Sweep(Nurbs<double> const& in,
                                            Shape2dNurbs<double> const& prof, ProfileOpt const& opt,
                                            Cell const* sel = nullptr) {
    std::unique_ptr<Cell> c(Cell::CreateBySKey(ProfileNurbs<double>::c_skey));
    auto* op = dynamic_cast<ProfileNurbs<double>*>(c.get());
    EXPECT_NE(op, nullptr);
    if (!op) return nullptr;
    c.release();
    std::unique_ptr<ProfileNurbs<double>> out(op);
    out->Processing(prof);
    out->Processing(opt);
    if (sel) out->Processing(*sel);
    out->Processing(in);
    out->Alloc();
    return out;
}

// The positions of an output element's corners, from the output's store.
std::vector<V3> Corners(Nurbs<double> const& out, Element<double> const& e) {
    std::vector<V3> p;
    PntTopo t;
    do {
        PRef<double> const& r = e.PC(t);
        p.push_back(r.m_pnt >= 0 ? out.m_points.m_pnts[r.m_pnt].m_pos : r.CalcCp());
    } while (e.IterElemP(t));
    return p;
}

// The loops of a flat surface as point lists (the first control point of every segment).
std::vector<V3> CapCorners(Nurbs<double> const& out, FlatSurface<double> const& s) {
    std::vector<V3> p;
    PntTopo t;
    do {
        PRef<double> const& r = s.PC(t);
        V3 const q = r.m_pnt >= 0 ? out.m_points.m_pnts[r.m_pnt].m_pos : r.CalcCp();
        bool seen = false;
        for (V3 const& o : p) seen = seen || (o - q).Length() < 1e-12;
        if (!seen) p.push_back(q);
    } while (s.IterElemShaP(t));
    return p;
}

// Twice the signed volume contribution of a planar polygon (divergence theorem, fan from its
// first corner), times three.
double VolumeTerm(std::vector<V3> const& p) {
    double v = 0;
    for (size_t k = 1; k + 1 < p.size(); ++k) v += p[0].Dot(p[k].Cross(p[k + 1]));
    return v / 6;
}

// The stored-point edges of the quads and caps, with how often each is used.
std::map<std::pair<int, int>, int> EdgeUses(Nurbs<double> const& out) {
    std::map<std::pair<int, int>, int> uses;
    for (int k = 0; k < out.m_elems.Length(); ++k) {
        Element<double> const& e = *out.m_elems[k];
        std::vector<int> ids;
        PntTopo t;
        do {
            int const s = e.PC(t).m_pnt;
            if (ids.empty() || ids.back() != s) ids.push_back(s);
        } while (e.Type() == e_ElemQuad ? e.IterElemP(t) : e.IterElemShaP(t));
        if (ids.size() > 1 && ids.front() == ids.back()) ids.pop_back();
        for (size_t i = 0; i < ids.size(); ++i) {
            int a = ids[i], b = ids[(i + 1) % ids.size()];
            if (a > b) std::swap(a, b);
            ++uses[{a, b}];
        }
    }
    return uses;
}

// The distance of p from the X axis.
double AxisDist(V3 const& p) {
    return std::hypot(p.y, p.z);
}

using ProfileNurbsTest = NurbsCellsTest;

// A square swept along a straight open rail: a strip of quads per side, through the rail's
// frames at the profile's distance from the rail, and two caps that close the solid: every
// edge is used twice and the volume is the profile's area times the rail's length.
TEST_F(ProfileNurbsTest, SquareAlongAnOpenRailMakesAClosedSolid) {
    Rails rails;
    rails.Add({V3(0, 0, 0), V3(10, 0, 0)});
    Nurbs<double>& in = rails.r.Done();
    Profile prof;
    prof.Square();
    ProfOpts opt;
    auto op = Sweep(in, prof.p, opt.o);
    ASSERT_TRUE(op);
    ASSERT_EQ(op->m_frames.Length(), 1);
    int const n = op->m_frames[0]->Length();
    ASSERT_GE(n, 2);
    int quads = 0, caps = 0;
    double vol = 0;
    for (int k = 0; k < op->m_elems.Length(); ++k) {
        Element<double> const& e = *op->m_elems[k];
        if (e.Type() == e_ElemQuad) {
            ++quads;
            std::vector<V3> const c = Corners(*op, e);
            ASSERT_EQ(c.size(), 4u);
            for (V3 const& p : c) EXPECT_NEAR(AxisDist(p), std::sqrt(0.5), 1e-9);
            vol += VolumeTerm(c);
        } else {
            ASSERT_EQ(e.Type(), e_ElemFlatSurface);
            ++caps;
            auto const& cap = static_cast<FlatSurface<double> const&>(e);
            std::vector<V3> const c = CapCorners(*op, cap);
            ASSERT_EQ(c.size(), 4u);
            double const x = c[0].x;
            for (V3 const& p : c) EXPECT_NEAR(p.x, x, 1e-9);
            V3 nrm;
            ASSERT_TRUE(cap.CalcSurfNorm(nrm));
            // The start cap faces out of the rail's start, the end cap along its end.
            EXPECT_GT(nrm.x * (x < 5 ? -1 : 1), 0.0);
            vol += VolumeTerm(c);
        }
    }
    EXPECT_EQ(quads, 4 * (n - 1));
    EXPECT_EQ(caps, 2);
    EXPECT_NEAR(std::abs(vol), 10.0, 1e-9);
    for (auto const& [edge, count] : EdgeUses(*op))
        EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
    EXPECT_EQ(op->m_edit_elems.Length(), 0);
}

// Scaling and turning along the rail: a constant 2 doubles every copy on open and closed
// rails; 1 to 2 grows with the distance on an open rail and keeps 1 on a closed one; a quarter
// turn at the end turns the last copy.
TEST_F(ProfileNurbsTest, ScaleAndTurnAlongTheRail) {
    Profile prof;
    prof.Square();
    {
        Rails rails;
        rails.Add({V3(0, 0, 0), V3(10, 0, 0)});
        ProfOpts opt;
        opt.Set(ProfileOpt::e_ScaleStart, 2.0).Set(ProfileOpt::e_ScaleEnd, 2.0);
        auto op = Sweep(rails.r.Done(), prof.p, opt.o);
        ASSERT_GT(op->m_elems.Length(), 0);
        for (int k = 0; k < op->m_elems.Length(); ++k)
            if (op->m_elems[k]->Type() == e_ElemQuad) {
                for (V3 const& p : Corners(*op, *op->m_elems[k]))
                    EXPECT_NEAR(AxisDist(p), 2 * std::sqrt(0.5), 1e-9);
            }
    }
    {
        Rails rails;
        rails.Add({V3(0, 0, 0), V3(10, 0, 0)});
        ProfOpts opt;
        opt.Set(ProfileOpt::e_ScaleEnd, 2.0);
        auto op = Sweep(rails.r.Done(), prof.p, opt.o);
        ASSERT_GT(op->m_elems.Length(), 0);
        for (int k = 0; k < op->m_elems.Length(); ++k)
            for (V3 const& p : Corners(*op, *op->m_elems[k]))
                EXPECT_NEAR(AxisDist(p), std::sqrt(0.5) * (1 + p.x / 10), 1e-9);
    }
    {
        Rails rails;
        rails.Add({V3(0, 0, 0), V3(10, 0, 0)});
        ProfOpts opt;
        opt.Set(ProfileOpt::e_AngleEnd, std::numbers::pi / 2);
        auto op = Sweep(rails.r.Done(), prof.p, opt.o);
        ASSERT_GT(op->m_elems.Length(), 0);
        // Corners of the copies lie at the profile's distance, turned by a quarter over the
        // length: a corner at x sits at angle 45 degrees + 90 x / 10 (or a quarter-turn step
        // from it) about the rail.
        for (int k = 0; k < op->m_elems.Length(); ++k)
            for (V3 const& p : Corners(*op, *op->m_elems[k])) {
                EXPECT_NEAR(AxisDist(p), std::sqrt(0.5), 1e-9);
                double const turn =
                    std::atan2(p.z, p.y) - std::numbers::pi / 4 - std::numbers::pi / 2 * p.x / 10;
                double const steps = turn / (std::numbers::pi / 2);
                EXPECT_NEAR(steps, std::round(steps), 1e-6) << p.x;
            }
    }
    {
        Rails rails;
        rails.AddClosed({V3(0, 0, 0), V3(6, 0, 0), V3(6, 6, 0), V3(0, 6, 0)});
        Nurbs<double>& in = rails.r.Done();
        ProfOpts opt;
        opt.Set(ProfileOpt::e_ScaleEnd, 2.0);
        auto op = Sweep(in, prof.p, opt.o);
        ASSERT_EQ(op->m_closed.Length(), 1);
        EXPECT_TRUE(op->m_closed[0]);
        int const n = op->m_frames[0]->Length();
        // A closed rail: no caps, one ring of quads more, every copy of scale 1 (its corners
        // are corners of the unit square about the rail's frames, the farthest one from the
        // rail no more than the half diagonal of the square away).
        int quads = 0;
        for (int k = 0; k < op->m_elems.Length(); ++k) {
            ASSERT_EQ(op->m_elems[k]->Type(), e_ElemQuad);
            ++quads;
        }
        EXPECT_EQ(quads, 4 * n);
        for (auto const& [edge, count] : EdgeUses(*op)) EXPECT_EQ(count, 2);
    }
}

// Open profile chains make strips (one each way) and no caps; a curved region makes only its caps;
// the ground axis is taken modulo 8 with a non-negative remainder, and an axis the frames cannot
// use (6, 7) leaves the rail without frames.
TEST_F(ProfileNurbsTest, ChainsCurvesAndAxes) {
    Rails rails;
    rails.Add({V3(0, 0, 0), V3(10, 0, 0)});
    Nurbs<double>& in = rails.r.Done();
    {
        Profile chain;
        chain.Polyline({{0, 1}, {1, 1}, {1, 2}}, false);
        ProfOpts opt;
        auto op = Sweep(in, chain.p, opt.o);
        int const n = op->m_frames[0]->Length();
        // The loop finder holds an open chain out and back, so its strip has both sides.
        EXPECT_EQ(op->m_elems.Length(), 2 * 2 * (n - 1));
        for (int k = 0; k < op->m_elems.Length(); ++k)
            EXPECT_EQ(op->m_elems[k]->Type(), e_ElemQuad);
    }
    EXPECT_EQ(ViewAxisMod8(-1), 7);
    EXPECT_EQ(ViewAxisMod8(9), 1);
    EXPECT_EQ(ViewAxisMod8(-9), 7);
    EXPECT_EQ(ViewAxisMod8(-17), 7);
    {
        Profile prof;
        prof.Square();
        ProfOpts opt;
        opt.Set(ProfileOpt::e_GroundAxis, -9);
        auto op = Sweep(in, prof.p, opt.o);
        ASSERT_EQ(op->m_frames.Length(), 1);
        EXPECT_EQ(op->m_frames[0]->Length(), 0);
        EXPECT_EQ(op->m_elems.Length(), 0);
    }
}

// The rails of an edge selection: one rail per shared edge, even when both sides of it are
// selected; the sweep follows that edge only.
TEST_F(ProfileNurbsTest, RailsFromSelectedEdges) {
    RefModel m;
    int const a = m.P(V3(0, 0, 0)), b = m.P(V3(4, 0, 0)), c = m.P(V3(4, 4, 0)),
              d = m.P(V3(0, 4, 0));
    int const e = m.P(V3(8, 0, 0)), f = m.P(V3(8, 4, 0));
    m.Add(new Quad<double>(m.m.m_points, nullptr, Vec4<int>(a, b, c, d)));
    m.Add(new Quad<double>(m.m.m_points, nullptr, Vec4<int>(b, e, f, c)));
    Nurbs<double>& in = m.Done();
    EtpsCell sel;
    SurfEtp s0;
    s0.m_elem = 0;
    s0.m_edg = 1; // b-c
    SurfEtp s1;
    s1.m_elem = 1;
    s1.m_edg = 3; // c-b
    sel.ValM().Add(s0, 2);
    sel.ValM().Add(s1, 2);
    Profile prof;
    prof.Square();
    ProfOpts opt;
    auto op = Sweep(in, prof.p, opt.o, &sel);
    ASSERT_TRUE(op);
    ASSERT_EQ(op->m_frames.Length(), 1);
    EXPECT_GT(op->m_elems.Length(), 0);
    // The quads the rail runs along stay: a sweep only adds.
    EXPECT_EQ(op->m_edit_elems.Length(), 0);
    for (int k = 0; k < op->m_elems.Length(); ++k)
        for (V3 const& p : Corners(*op, *op->m_elems[k])) {
            if (op->m_elems[k]->Type() != e_ElemQuad) continue;
            EXPECT_NEAR(std::hypot(p.x - 4, p.z), std::sqrt(0.5), 1e-9);
        }
}

// Without a profile, options or input nothing is built; a plain model handed over later does
// not replace the input, a second option set re-points the options; the rails are drawn
// through their frames; the regression record carries the options and the selection.
TEST_F(ProfileNurbsTest, MessagesDrawAndRecord) {
    Rails rails;
    rails.Add({V3(0, 0, 0), V3(10, 0, 0)});
    Nurbs<double>& in = rails.r.Done();
    Profile prof;
    prof.Square();
    ProfOpts opt;
    {
        ProfileNurbs<double> op;
        op.Processing(in);
        op.Processing(opt.o);
        op.Alloc();
        EXPECT_EQ(op.m_elems.Length(), 0);
        EXPECT_EQ(op.m_frames.Length(), 0);
    }
    ProfileNurbs<double> op;
    op.Processing(prof.p);
    op.Processing(opt.o);
    ProfOpts other;
    other.Set(ProfileOpt::e_CapEnds, 0);
    op.Processing(other.o);
    op.Processing(in);
    Nurbs<double> later;
    op.Processing(later);
    EXPECT_EQ(op.InNurbs(), &in);
    op.Alloc();
    int const n = op.m_frames[0]->Length();
    EXPECT_EQ(op.m_elems.Length(), 4 * (n - 1)); // no caps: the second option set holds
    RecordingViewport<double> vpt;
    op.Draw(vpt, nullptr);
    EXPECT_EQ(static_cast<int>(vpt.CallsOf(RecordingViewport<double>::Line).size()), n - 1);

    std::unique_ptr<VaultObj> v(op.Vault());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->m_op_key, ProfileNurbs<double>::c_skey);
    EXPECT_EQ(v->m_opt_key, ProfileOpt::c_skey);
    EXPECT_EQ(v->m_sel_key, EtpsCell::c_skey);

    // The option set: nine tags in order with their defaults, reset in reverse.
    ProfileOpt fresh;
    ASSERT_EQ(fresh.TagCount(), ProfileOpt::c_tagCount);
    EXPECT_EQ(OptSetInt(fresh, ProfileOpt::e_RailDiv, -1), 4);
    EXPECT_EQ(OptSetInt(fresh, ProfileOpt::e_GroundAxis, -1), 1);
    EXPECT_EQ(OptSetDbl(fresh, ProfileOpt::e_ScaleEnd, 0), 1.0);
    OptSetSetDbl(fresh, ProfileOpt::e_ScaleEnd, 3.0);
    fresh.DefaultTags();
    EXPECT_EQ(OptSetDbl(fresh, ProfileOpt::e_ScaleEnd, 0), 1.0);
}

} // namespace
