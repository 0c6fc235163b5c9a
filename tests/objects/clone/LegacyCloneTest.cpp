// The legacy clone builder: the mirror writes every input point reflected about the plane
// through a containing a-b and the work plane's normal (an independent reflection in the
// test), faces reversed keeping their first vertex, curves in order, nothing for an undefined
// plane; the scene and library writers, the array, vector and radial layouts place their
// copies at the offsets and turns asked for, and the gap helpers invert each other.

#include "CloneKit.h"

#include "../CurveMemElements.h"

#include "objects/clone/Clone.h"
#include "scene/Ucs.h"

#include <cmath>
#include <numbers>

namespace {

class LegacyCloneTest : public CloneFixture {
protected:
    // The written vertices (those made by the writes), in order.
    std::vector<SCV3> Written() const {
        std::vector<SCV3> out;
        for (auto const& v : m_src.verts)
            if (v.written) out.push_back(v.pos);
        return out;
    }
    std::vector<MemElements::Polygon> WrittenPols() const {
        std::vector<MemElements::Polygon> out;
        for (auto const& p : m_src.pols)
            if (p.written) out.push_back(p);
        return out;
    }
};

// The reflection of p about the plane through a with normal n, computed independently.
SCV3 Reflect(SCV3 const& p, SCV3 const& a, SCV3 const& n) {
    SCV3 const u = n.Unit();
    double const d = (p - a).Dot(u);
    return p - u * (2 * d);
}

} // namespace

TEST_F(LegacyCloneTest, MirrorReflectsEveryPointAndReversesFaces) {
    struct Case {
        SCV3 a, b, k;
    } const cases[] = {
        {SCV3(0, 0, 0), SCV3(1, 0, 0), SCV3(0, 1, 0)}, // n = (0, 0, 1)
        {SCV3(6, 0, 0), SCV3(6, 3, 0), SCV3(0, 0, 1)}, // the plane x = 6
        {SCV3(1, 2, 3), SCV3(2, 4, 1), SCV3(0.3, 0.4, 0.866)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.a.x);
        CurveMemElements m;
        AddBox(m, SCV3(5, 5, 0), SCV3(7, 6, 0.5));
        m.AddCurve({SCV3(0, 0, 0), SCV3(1, 2, 3)}, false);
        m.Load();
        Clone clone(m);
        ASSERT_TRUE(clone.Mirror(c.a, c.b, c.k));
        SCV3 const n = (c.b - c.a).Cross(c.k);
        std::vector<SCV3> out;
        for (auto const& v : m.verts)
            if (v.written) out.push_back(v.pos);
        ASSERT_EQ(out.size(), static_cast<size_t>(m.InPntCount()));
        for (int i = 0; i < m.InPntCount(); ++i)
            EXPECT_TRUE(CloneNear(out[i], Reflect(m.m_inPnts[i], c.a, n), 1e-9)) << i;
        // The written faces: first vertex kept, the others reversed; the curve kept.
        int first = -1;
        for (size_t v = 0; v < m.verts.size(); ++v)
            if (m.verts[v].written) {
                first = static_cast<int>(v);
                break;
            }
        std::vector<MemElements::Polygon> pols;
        for (auto const& p : m.pols)
            if (p.written) pols.push_back(p);
        ASSERT_EQ(pols.size(), 7u);
        for (int e = 0; e < 7; ++e) {
            std::vector<int> const& src = m.pols[m.inPol[e]].verts;
            std::vector<int> const& dst = pols[e].verts;
            ASSERT_EQ(dst.size(), src.size());
            int const nv = static_cast<int>(src.size());
            bool const face = e < 6;
            for (int k = 0; k < nv; ++k) {
                int const from = face && k > 0 ? nv - k : k;
                EXPECT_EQ(dst[k] - first, src[from]) << e << " " << k;
            }
        }
        EXPECT_EQ(m.oldPntMapCalls, 1);
    }
}

TEST_F(LegacyCloneTest, MirrorWithoutAPlaneWritesNothing) {
    Clone clone(m_src);
    size_t const before = m_src.verts.size();
    EXPECT_FALSE(clone.Mirror(SCV3(1, 1, 1), SCV3(1, 1, 5), SCV3(0, 0, 1)));
    EXPECT_FALSE(clone.Mirror(SCV3(1, 1, 1), SCV3(1, 1, 1), SCV3(0, 0, 1)));
    EXPECT_EQ(m_src.verts.size(), before);
}

TEST_F(LegacyCloneTest, ArrayStepsAndGapsOfTheSceneSource) {
    Clone clone(m_src);
    CSys<double> const frame(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(0, 0, 0));
    // Mode 1, extent 10 along x, source 2 wide, three copies: steps of 4; the source itself is
    // copy 0 and is not written.
    clone.Array(SCV3(10, 0, 0), Vec2<double>(0, 0), 3, 1, 1, 1, frame);
    auto const out = Written();
    ASSERT_EQ(out.size(), 16u);
    for (int c = 0; c < 2; ++c)
        for (int p = 0; p < 8; ++p)
            EXPECT_TRUE(CloneNear(out[8 * c + p], m_src.m_inPnts[p] + SCV3(4.0 * (c + 1), 0, 0)));
    SCV3 const gap = clone.GetArrayGap(SCV3(10, 4, 1), Vec3<int>(3, 1, 2), 1, frame);
    EXPECT_NEAR(gap.x, 2.0, 1e-12);
    EXPECT_NEAR(gap.y, 3.0, 1e-12);
    EXPECT_NEAR(gap.z, 0.0, 1e-12);
    SCV3 const back = clone.SetArrayGap(gap, Vec3<int>(3, 1, 2), 1, frame);
    EXPECT_TRUE(CloneNear(back, SCV3(10, 4, 1), 1e-12));
    // Nothing for a count below 1 or an unknown mode.
    size_t const before = m_src.verts.size();
    clone.Array(SCV3(10, 0, 0), Vec2<double>(0, 0), 0, 1, 1, 1, frame);
    clone.Array(SCV3(10, 0, 0), Vec2<double>(0, 0), 3, 1, 1, 5, frame);
    EXPECT_EQ(m_src.verts.size(), before);
}

TEST_F(LegacyCloneTest, VectorCopiesSpanTheHandles) {
    Clone clone(m_src);
    CSys<double> const frame(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(0, 0, 0));
    SCV3 const from(0, 0, 0);
    SCV3 const to(0, 10, 0);
    // Mode 1 along y with the source's y extent 1: four copies with gaps of 2.
    clone.CloneVector(from, to, 1, 4, 1, Vec2<double>(0, 0), frame);
    auto const out = Written();
    ASSERT_EQ(out.size(), 32u);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(CloneNear(out[8 * c], m_src.m_inPnts[0] + SCV3(0, 3.0 * c, 0)));
    EXPECT_NEAR(clone.GetVectorGap(from, to, 1, 4, 1, frame), 2.0, 1e-12);
    EXPECT_TRUE(CloneNear(clone.SetVectorGap(from, to, 1, 4, 1, 2.0, frame), to, 1e-12));
    EXPECT_NEAR(clone.GetVectorGap(from, to, 0, 4, 0, frame), 8.0, 1e-12);
}

TEST_F(LegacyCloneTest, RadialCopiesTurnAboutTheFrameAxis) {
    Clone clone(m_src);
    CSys<double> const frame(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(0, 0, 0));
    // The source taken relative to (radius, 0, 0) = (6, 0, 0); four quarter turns (mode 1 of
    // a full turn): copies 1 to 4, the last back on the source.
    clone.RadialClone(6.0, 2 * std::numbers::pi, 0.0, false, 0.0, 1.0, 4, 1, Vec2<double>(0, 0),
                      frame);
    auto const out = Written();
    ASSERT_EQ(out.size(), 32u);
    for (int c = 0; c < 4; ++c) {
        double const a = (c + 1) * std::numbers::pi / 2;
        for (int p = 0; p < 8; ++p) {
            SCV3 const q = m_src.m_inPnts[p];
            SCV3 const rel(q.x - 6.0, q.y, q.z);
            SCV3 const i(std::cos(a), std::sin(a), 0);
            SCV3 const j(-std::sin(a), std::cos(a), 0);
            SCV3 const expect = i * 6.0 + i * rel.x + j * rel.y + SCV3(0, 0, rel.z);
            EXPECT_TRUE(CloneNear(out[8 * c + p], expect, 1e-9)) << c << " " << p;
        }
    }
    // A library source makes count + 1 copies.
    Clone lib(m_src);
    lib.m_lib = MakeLib(SCV3(1, 1, 1));
    size_t const before = m_src.pols.size();
    lib.RadialClone(6.0, 2 * std::numbers::pi, 0.0, false, 0.0, 1.0, 4, 1, Vec2<double>(0, 0),
                    frame);
    EXPECT_EQ(m_src.pols.size(), before + 5 * 6);
    delete lib.m_lib;
}

TEST_F(LegacyCloneTest, SprayOnADiscStandsEveryCopyInsideIt) {
    Clone clone(m_src);
    Ucs ucs;
    ucs.m_cs = CSys<double>(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(0, 0, 0));
    SCV3 const centre(20, 0, 0);
    Rand::m_lcr_value = 3;
    clone.Spray(centre, 4.0, 0, 50, 1, 1, 0.5, 1.5, e_CloneAreaDisc, nullptr, ucs);
    auto const out = Written();
    ASSERT_EQ(out.size(), 400u);
    for (int c = 0; c < 50; ++c) {
        SCV3 lo(1e300, 1e300, 1e300);
        SCV3 hi(-1e300, -1e300, -1e300);
        for (int p = 0; p < 8; ++p)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::fmin(lo[a], out[8 * c + p][a]);
                hi[a] = std::fmax(hi[a], out[8 * c + p][a]);
            }
        // The bottom centre of the copy stands on the disc; the height gives the scale.
        double const s = (hi.z - lo.z) / 0.5;
        EXPECT_GE(s, 0.5 - 1e-12);
        EXPECT_LE(s, 1.5 + 1e-12);
        EXPECT_NEAR(lo.z, 0.0, 1e-9);
        // The bottom centre: the centre of the copy's footprint (turned, so its box centre).
        SCV3 const mid((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0);
        EXPECT_LE(mid.Dist(centre), 4.0 + 1e-9);
    }
    // Per area: about 2 copies a square unit of the disc of radius 1 (pi): 6.
    size_t const before = Written().size();
    clone.Spray(centre, 1.0, 1, 2, 0, 0, 1, 1, e_CloneAreaDisc, nullptr, ucs);
    EXPECT_EQ(Written().size(), before + 6 * 8);
    // No polygon pick: nothing for the polygon areas.
    clone.Spray(centre, 1.0, 0, 5, 0, 0, 1, 1, e_CloneAreaPol, nullptr, ucs);
    EXPECT_EQ(Written().size(), before + 6 * 8);
}
