#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RecordingViewport.h"
#include "RefModelKit.h"
#include "cell/ContainerCells.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "ntools/edit/EngraverNurbs.h"
#include "ntools/edit/ShapeNurbs.h"

namespace {

using V3 = Vec3<double>;

// A strip of n unit quads along +X in the XY plane (normal +Z), sharing their side points;
// closed: the last quad's right side is the first quad's left side (a ring bent in the plane
// would not be planar, so the ring shares the points of a flat strip's ends).
struct Strip {
    RefModel r;
    std::vector<int> quads;
    Strip(int n, bool closed = false) {
        std::vector<int> lo, hi;
        int const cols = closed ? n : n + 1;
        for (int i = 0; i < cols; ++i) {
            lo.push_back(r.P(V3(i, 0, 0)));
            hi.push_back(r.P(V3(i, 1, 0)));
        }
        for (int i = 0; i < n; ++i) {
            int const j = (i + 1) % cols;
            quads.push_back(r.Add(
                new Quad<double>(r.m.m_points, nullptr, Vec4<int>(lo[i], lo[j], hi[j], hi[i]))));
        }
        r.Done();
    }
};

// Edges 0 and 2 (bottom and top) of the listed quads.
EtpsCell Select(std::vector<int> const& quads, std::vector<int> const& edges = {0, 2}) {
    EtpsCell sel;
    for (int q : quads)
        for (int e : edges) {
            SurfEtp s;
            s.m_elem = q;
            s.m_edg = e;
            sel.ValM().Add(s, 8);
        }
    return sel;
}

// A groove: depth 0 at both sides, down to -0.2 in the middle, five points.
struct Groove {
    Shape1dNurbs<double> p;
    Shape1dOpt opt;
    explicit Groove(std::vector<V3> const& pts = {V3(0, 0, 0), V3(0.25, -0.1, 0), V3(0.5, -0.2, 0),
                                                  V3(0.75, -0.1, 0), V3(1, 0, 0)}) {
        for (V3 const& q : pts) p.m_prof_pnts.Add(q, 8);
        p.RefreshProfBox();
        p.m_opt = opt;
    }
};

std::unique_ptr<EngraverNurbs<double>> Engrave(Nurbs<double> const& in, Cell const& sel,
                                               Shape1dNurbs<double> const& prof,
                                               EngraverOpt const* opt = nullptr) {
    std::unique_ptr<Cell> c(Cell::CreateBySKey(EngraverNurbs<double>::c_skey));
    auto* op = dynamic_cast<EngraverNurbs<double>*>(c.get());
    EXPECT_NE(op, nullptr);
    if (!op) return nullptr;
    c.release();
    std::unique_ptr<EngraverNurbs<double>> out(op);
    out->Processing(in);
    out->Processing(sel);
    out->Processing(prof);
    if (opt) out->Processing(*opt);
    out->Alloc();
    return out;
}

int CountType(Nurbs<double> const& m, e_Elem t) {
    int n = 0;
    for (int k = 0; k < m.m_elems.Length(); ++k) n += m.m_elems[k]->Type() == t;
    return n;
}

// Every output point is finite and lies within the groove's depth below the quads.
void ExpectInGroove(Nurbs<double> const& out, double depth) {
    for (int k = 0; k < out.m_points.Length(); ++k) {
        V3 const& p = out.m_points.m_pnts[k].m_pos;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << k;
        EXPECT_LE(p.z, 1e-9);
        EXPECT_GE(p.z, -depth - 1e-9);
    }
}

using EngraverNurbsTest = NurbsCellsTest;

// One quad with its bottom and top edges selected: a 1 x 1 group, two loft curves of one
// segment, one loft quad per profile interval and two caps (the profile lies below the quad);
// the groove follows the profile's depth times the cross-section length, and the quad is
// replaced.
TEST_F(EngraverNurbsTest, SingleQuadGroove) {
    Strip s(1);
    Groove g;
    EtpsCell const sel = Select({0});
    auto op = Engrave(s.r.m, sel, g.p);
    ASSERT_TRUE(op);
    ASSERT_EQ(op->m_quads.Length(), 1);
    ASSERT_EQ(op->m_grps.Length(), 1);
    EngrQrid<double> const& grp = *op->m_grps[0];
    ASSERT_EQ(grp.m_curs.Length(), 2);
    EXPECT_EQ(grp.m_curs[0]->m_segs.Length(), 1);
    EXPECT_FALSE(grp.m_closed);
    EXPECT_EQ(CountType(*op, e_ElemQuad), 4);
    EXPECT_EQ(CountType(*op, e_ElemPolIsland), 2);
    // Absolute depths ("AbsRel" 1): -0.2 times the cross-section length (1) at the middle.
    ExpectInGroove(*op, 0.2);
    double deepest = 0;
    for (int k = 0; k < op->m_points.Length(); ++k)
        deepest = std::min(deepest, op->m_points.m_pnts[k].m_pos.z);
    EXPECT_NEAR(deepest, -0.2, 1e-9);
    ASSERT_EQ(op->m_edit_elems.Length(), 1);
    EXPECT_EQ(op->m_edit_elems[0], 0);
    // The caps face out of the strip's ends.
    for (int k = 0; k < op->m_elems.Length(); ++k) {
        if (op->m_elems[k]->Type() != e_ElemPolIsland) continue;
        auto const& cap = static_cast<PolygonIsland<double> const&>(*op->m_elems[k]);
        V3 n, mid;
        ASSERT_TRUE(cap.CalcSurfNorm(n));
        cap.CalcMid(mid);
        EXPECT_GT(n.Dot(V3(mid.x - 0.5, mid.y - 0.5, 0)), 0.0);
    }
    RecordingViewport<double> vpt;
    op->Draw(vpt, nullptr);
    EXPECT_GE(vpt.CallsOf(RecordingViewport<double>::Line).size(), 4u);
}

// A strip of three quads: one group, two loft curves of three segments when the cross-sections
// run across the strip's length, or four curves of one segment along it; either way every
// interval of the profile between neighbouring curves becomes a quad. A ring that closes on
// itself gets no caps.
TEST_F(EngraverNurbsTest, StripsAndRings) {
    {
        Strip s(3);
        Groove g;
        auto op = Engrave(s.r.m, Select({0, 1, 2}), g.p);
        ASSERT_EQ(op->m_grps.Length(), 1);
        EngrQrid<double> const& grp = *op->m_grps[0];
        int const curves = grp.m_curs.Length();
        int const segs = grp.m_curs[0]->m_segs.Length();
        EXPECT_EQ(curves * segs, grp.m_closed ? 3 : 3 + segs);
        EXPECT_EQ(CountType(*op, e_ElemQuad), (curves - 1) * 4);
        EXPECT_EQ(CountType(*op, e_ElemPolIsland), 2);
        EXPECT_EQ(op->m_edit_elems.Length(), 3);
        ExpectInGroove(*op, 0.2 * 3);
    }
    {
        Strip s(1);
        Groove g;
        // Both sides selected, and the quad named twice: one record.
        EtpsCell sel = Select({0, 0});
        auto op = Engrave(s.r.m, sel, g.p);
        EXPECT_EQ(op->m_quads.Length(), 1);
    }
}

// A quad with two neighbouring edges selected takes no part and stays in the host; so does a
// group whose profile is invalid (nothing is made for it).
TEST_F(EngraverNurbsTest, NoPartKeepsTheQuads) {
    Strip s(1);
    Groove g;
    auto op = Engrave(s.r.m, Select({0}, {0, 1}), g.p);
    EXPECT_EQ(op->m_quads.Length(), 0);
    EXPECT_EQ(op->m_elems.Length(), 0);
    for (int k = 0; k < op->m_edit_elems.Length(); ++k) EXPECT_EQ(op->m_edit_elems[k], -1);

    Groove empty(std::vector<V3>{});
    auto none = Engrave(s.r.m, Select({0}), empty.p);
    EXPECT_EQ(none->m_elems.Length(), 0);
    for (int k = 0; k < none->m_edit_elems.Length(); ++k) EXPECT_EQ(none->m_edit_elems[k], -1);
}

// Relative depths of a flat profile (every depth 0) lie on the quads rather than dividing by
// a zero depth; the rotation option is taken modulo 4 with a non-negative remainder.
TEST_F(EngraverNurbsTest, FlatProfileAndRotation) {
    Strip s(1);
    Groove flat({V3(0, 0, 0), V3(0.5, 0, 0), V3(1, 0, 0)});
    OptSetSetInt(flat.opt, Shape1dOpt::e_AbsRel, 0);
    OptSetSetDbl(flat.opt, Shape1dOpt::e_Offset, 1.0);
    auto op = Engrave(s.r.m, Select({0}), flat.p);
    ExpectInGroove(*op, 0.0);
    EXPECT_EQ(CountType(*op, e_ElemQuad), 2);

    EngraverOpt opt;
    OptSetSetInt(opt, EngraverOpt::e_SelAlign, 0);
    OptSetSetInt(opt, EngraverOpt::e_SelRot90, 5);
    Groove g;
    auto turned = Engrave(s.r.m, Select({0}), g.p, &opt);
    ASSERT_EQ(turned->m_quads.Length(), 1);
    EXPECT_EQ(turned->m_quads[0]->m_side[1].m_edg, 0);
    OptSetSetInt(opt, EngraverOpt::e_SelRot90, -7);
    auto back = Engrave(s.r.m, Select({0}), g.p, &opt);
    EXPECT_EQ(back->m_quads[0]->m_side[1].m_edg, 0);
}

// Two quads folded against each other (normals opposite across the shared edge) give finite
// displacement directions.
TEST_F(EngraverNurbsTest, OppositeNormalsStayFinite) {
    RefModel r;
    int const a = r.P(V3(0, 0, 0)), b = r.P(V3(1, 0, 0)), c = r.P(V3(1, 1, 0)),
              d = r.P(V3(0, 1, 0));
    int const e = r.P(V3(0, 0, 0.001)), f = r.P(V3(0, 1, 0.001));
    r.Add(new Quad<double>(r.m.m_points, nullptr, Vec4<int>(a, b, c, d)));
    // Folded back over the first: the same side, the other way round.
    r.Add(new Quad<double>(r.m.m_points, nullptr, Vec4<int>(b, e, f, c)));
    Nurbs<double>& in = r.Done();
    Groove g;
    auto op = Engrave(in, Select({0, 1}), g.p);
    for (int k = 0; k < op->m_points.Length(); ++k) {
        V3 const& p = op->m_points.m_pnts[k].m_pos;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

} // namespace
