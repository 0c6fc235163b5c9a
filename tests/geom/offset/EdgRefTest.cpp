// Edge references: clones and reversal, run start points and inward directions, and the
// perpendicular rays into the neighbouring surface, checked against direct evaluations of
// the segments and elements they refer to.

#include "geom/offset/EdgRef.h"

#include "OSurKit.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <memory>

namespace {

template <class T>
T Eps() {
    return std::is_same_v<T, float> ? T(1e-4) : T(1e-9);
}

template <class T>
void ExpectVec(Vec3<T> const& a, Vec3<T> const& b) {
    EXPECT_NEAR(a.x, b.x, Eps<T>() * 10);
    EXPECT_NEAR(a.y, b.y, Eps<T>() * 10);
    EXPECT_NEAR(a.z, b.z, Eps<T>() * 10);
}

template <class T>
Vec3<T> Unit(Vec3<T> v) {
    v.Normalize();
    return v;
}

template <class T>
Vec3<T> Zero() {
    return Vec3<T>(T(0), T(0), T(0));
}

// A quadratic segment over free positions P0 (0,0,0), P1 (4,3,0), P2 (10,0,0): its unit
// tangents are unit(P1 - P0) at the start and unit(P2 - P1) at the end.
template <class T>
struct Quad {
    Vec3<T> p0{0, 0, 0};
    Vec3<T> p1{4, 3, 0};
    Vec3<T> p2{10, 0, 0};
    std::unique_ptr<BaseSegment<T>> seg;
    Quad() {
        DynamicArray<Vec3<T>> pos;
        pos.Add(p0, 3);
        pos.Add(p1, 3);
        pos.Add(p2, 3);
        seg.reset(new NurbsSegment<T>(pos, nullptr, e_p2, false));
    }
    Vec3<T> StartTan() const { return Unit<T>(p1 - p0); }
    Vec3<T> EndTan() const { return Unit<T>(p2 - p1); }
};

template <class T>
class EdgRefTest : public ::testing::Test {};
TYPED_TEST_SUITE(EdgRefTest, OffsetRealTypes);

} // namespace

TYPED_TEST(EdgRefTest, SegRefClonesKeepOrFlipTheDirection) {
    using T = TypeParam;
    Quad<T> q;
    for (e_FwdRev d : {e_Fwd, e_Rev}) {
        SegRef<T> const r(q.seg.get(), d);
        std::unique_ptr<SegRef<T>> c(r.Clone());
        std::unique_ptr<SegRef<T>> rv(r.CloneRev());
        EXPECT_EQ(c->Seg, q.seg.get());
        EXPECT_EQ(c->Dir, d);
        EXPECT_EQ(rv->Seg, q.seg.get());
        EXPECT_EQ(rv->Dir, d == e_Fwd ? e_Rev : e_Fwd);
        // Reversing twice gives the direction back.
        std::unique_ptr<SegRef<T>> back(rv->CloneRev());
        EXPECT_EQ(back->Dir, d);
        EXPECT_FALSE(r.IsSurfEdg());
        BRay<T> const ray = r.CalcPerpOut(0);
        ExpectVec(ray.origin, Zero<T>());
        ExpectVec(ray.direction, Zero<T>());
    }
    // Any direction value other than 0 flips to 0.
    SegRef<T> const odd(q.seg.get(), static_cast<e_FwdRev>(7));
    std::unique_ptr<SegRef<T>> f(odd.CloneRev());
    EXPECT_EQ(f->Dir, e_Fwd);
}

TYPED_TEST(EdgRefTest, StartPointAndInwardDirectionsFollowTheRun) {
    using T = TypeParam;
    Quad<T> q;
    SegRef<T> const fwd(q.seg.get(), e_Fwd);
    SegRef<T> const rev(q.seg.get(), e_Rev);
    ExpectVec(fwd.StartPnt(), q.p0);
    ExpectVec(rev.StartPnt(), q.p2);
    ExpectVec(fwd.StartInNorm(), q.StartTan());
    ExpectVec(fwd.EndInNorm(), -q.EndTan());
    ExpectVec(rev.StartInNorm(), -q.EndTan());
    ExpectVec(rev.EndInNorm(), q.StartTan());
}

TYPED_TEST(EdgRefTest, ZeroTangentAndMissingSegmentGiveZeroVectors) {
    using T = TypeParam;
    Vec3<T> const p(3, 4, 5);
    LineSegment<T> const dot(p, p);
    SegRef<T> const r(&dot, e_Fwd);
    ExpectVec(r.StartInNorm(), Zero<T>());
    ExpectVec(r.EndInNorm(), Zero<T>());
    ExpectVec(r.StartPnt(), p);
    SegRef<T> const none;
    ExpectVec(none.StartPnt(), Zero<T>());
    ExpectVec(none.StartInNorm(), Zero<T>());
    ExpectVec(none.EndInNorm(), Zero<T>());
}

TYPED_TEST(EdgRefTest, FlatSurEdgRefPerpendicularFollowsTheRunAndNormalOrder) {
    using T = TypeParam;
    Quad<T> q;
    Vec3<T> const n(0, 0, 1);
    struct Case {
        e_FwdRev dir;
        int normFirst;
    };
    for (Case c : {Case{e_Fwd, 0}, Case{e_Fwd, 1}, Case{e_Rev, 0}, Case{e_Rev, 1}}) {
        FlatSurEdgRef<T> const r(q.seg.get(), c.dir, n, c.normFirst);
        EXPECT_TRUE(r.IsSurfEdg());
        BRay<T> const ray = r.CalcPerpOut(0);
        // Point 0 of a reversed run is the segment's last iso point, and the tangent is taken
        // along the run.
        Vec3<T> const at = c.dir == e_Fwd ? q.p0 : q.p2;
        Vec3<T> const tan = c.dir == e_Fwd ? q.StartTan() : -q.EndTan();
        Vec3<T> const want = Unit<T>(c.normFirst == 0 ? tan.Cross(n) : n.Cross(tan));
        ExpectVec(ray.origin, at);
        ExpectVec(ray.direction, want);

        // The middle iso point agrees with an independent evaluation at that parameter.
        T const tm = q.seg->Calc5IsoT(1);
        BRay<T> mid;
        q.seg->CalcTan(mid, tm);
        Vec3<T> const mtan = c.dir == e_Fwd ? mid.direction : -mid.direction;
        BRay<T> const r1 = r.CalcPerpOut(1);
        ExpectVec(r1.origin, mid.origin);
        ExpectVec(r1.direction, Unit<T>(c.normFirst == 0 ? mtan.Cross(n) : n.Cross(mtan)));

        std::unique_ptr<SegRef<T>> cl(r.Clone());
        auto const* fc = dynamic_cast<FlatSurEdgRef<T> const*>(cl.get());
        ASSERT_NE(fc, nullptr);
        EXPECT_EQ(fc->Seg, q.seg.get());
        EXPECT_EQ(fc->Dir, c.dir);
        EXPECT_EQ(fc->NormFirst, c.normFirst);
        ExpectVec(fc->Norm, n);
        std::unique_ptr<SegRef<T>> cr(r.CloneRev());
        auto const* fr = dynamic_cast<FlatSurEdgRef<T> const*>(cr.get());
        ASSERT_NE(fr, nullptr);
        EXPECT_EQ(fr->Dir, c.dir == e_Fwd ? e_Rev : e_Fwd);
        EXPECT_EQ(fr->NormFirst, c.normFirst);
        ExpectVec(fr->Norm, n);
    }
    FlatSurEdgRef<T> const empty;
    ExpectVec(empty.CalcPerpOut(0).direction, Zero<T>());
}

TYPED_TEST(EdgRefTest, ElemEdgRefDirectionFollowsTheOrientationFlag) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    Element<T> const& face = *kit.model.m_elems[1]; // top
    ASSERT_TRUE(face.IsOrient());
    int const own = face.Orient().m_value;
    struct Case {
        int flag;
        e_FwdRev dir;
    };
    for (Case c : {Case{-1, e_Fwd}, Case{own, e_Fwd}, Case{1 - own, e_Rev}}) {
        SurfEtp e;
        e.m_elem = 1;
        e.m_ih = 0;
        e.m_edg = 2;
        e.m_orient = e_CwAcw(c.flag);
        ElemEdgRef<T, Element<T>> const r(face, e);
        EXPECT_EQ(r.Seg, face.EdgSeg(static_cast<EdgTopo const&>(e)));
        EXPECT_NE(r.Seg, nullptr);
        EXPECT_EQ(r.Dir, c.dir);
        EXPECT_EQ(r.Elem, &face);
        EXPECT_TRUE(r.IsSurfEdg());

        std::unique_ptr<SegRef<T>> cl(r.Clone());
        auto const* ec = dynamic_cast<ElemEdgRef<T, Element<T>> const*>(cl.get());
        ASSERT_NE(ec, nullptr);
        EXPECT_EQ(ec->Dir, c.dir);
        EXPECT_EQ(ec->Etp.m_orient.m_value, c.flag);

        // CloneRev negates the flag logically: 0 becomes 1, 1 and -1 become 0.
        std::unique_ptr<SegRef<T>> cr(r.CloneRev());
        auto const* er = dynamic_cast<ElemEdgRef<T, Element<T>> const*>(cr.get());
        ASSERT_NE(er, nullptr);
        int const neg = c.flag == 0 ? 1 : 0;
        EXPECT_EQ(er->Etp.m_orient.m_value, neg);
        EXPECT_EQ(er->Dir, neg == own ? e_Fwd : e_Rev);
    }
}

TYPED_TEST(EdgRefTest, ElemEdgRefOfAnUnorientedElementRunsForward) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    kit.AddFace({0, 1, 2}, -1);
    Element<T> const& face = *kit.model.m_elems[0];
    ASSERT_FALSE(face.IsOrient());
    SurfEtp e;
    e.m_elem = 0;
    e.m_orient = e_CwAcw(0);
    ElemEdgRef<T, Element<T>> const r(face, e);
    EXPECT_EQ(r.Dir, e_Fwd);
}

TYPED_TEST(EdgRefTest, ElemEdgRefPerpendicularIsTheElementsOutwardRay) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    Element<T> const& face = *kit.model.m_elems[1];
    for (int flag : {face.Orient().m_value, 1 - face.Orient().m_value}) {
        SurfEtp e;
        e.m_elem = 1;
        e.m_ih = 0;
        e.m_edg = 0;
        e.m_orient = e_CwAcw(flag);
        ElemEdgRef<T, Element<T>> const r(face, e);
        int const n = r.Seg->Count();
        ASSERT_EQ(n, 2);
        for (int i = 0; i < n; ++i) {
            int const k = r.Dir == e_Rev ? n - 1 - i : i;
            PntTopo t;
            face.CalcPT(t, 1, 0, 0, k);
            BRay<T> want;
            ASSERT_TRUE(face.CalcEdgIsoPerpOut(want, t));
            BRay<T> const got = r.CalcPerpOut(i);
            ExpectVec(got.origin, want.origin);
            ExpectVec(got.direction, want.direction);
            // Outward from the top face of the cube: away from its centre (5, 5).
            Vec3<T> const c(5, 5, 10);
            EXPECT_GT((got.origin - c).Dot(got.direction), T(0));
        }
        // A point outside the edge gives the empty ray.
        ExpectVec(r.CalcPerpOut(n).direction, Zero<T>());
        ExpectVec(r.CalcPerpOut(-1).direction, Zero<T>());
    }
}
