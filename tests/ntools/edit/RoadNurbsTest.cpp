// The road operation in both real types: a straight path of half width 3 in the top view gives
// its outline at 3 to each side with the picked curve replaced; without an outline nothing is
// replaced; the options and the selection come only by their own classes; and without options
// or input nothing is built.

#include "RefModelKit.h"

#include "geom/curve/BaseCurve.h"
#include "geom/segment/BaseSegment.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/RoadNurbs.h"
#include "options/OptSetTags.h"
#include "options/RoadOpt.h"

#include <cmath>
#include <memory>
#include <type_traits>

namespace {

template <class T>
class RoadNurbsT : public NurbsCellsTest {
protected:
    Nurbs<T> model;
    RoadEtpParamSel<T> sel;
    RoadOpt opt;

    // The path (0,0,0)-(10,0,0) on the ground, picked whole with half width 3.
    void SetUp() override {
        NurbsCellsTest::SetUp();
        DynamicArray<int> idx;
        for (T x : {T(0), T(10)}) idx.Add(model.m_points.AddPoint(Vec3<T>(x, T(0), T(0)), 2), 2);
        model.m_elems.ReAllocNull(1);
        model.m_elems[0] = new NurbsCurve<T>(model.m_points, idx, false);
        model.m_elems[0]->m_elem_i = 0;
        model.AllocPntTopo();
        DynamicArray<SurfEtp> edges;
        SurfEtp e;
        e.m_elem = 0;
        e.m_ih = 0;
        e.m_edg = 0;
        edges.Add(e, 1);
        ASSERT_TRUE(sel.m_sel.AllocEtp(model, edges, T(3)));
    }

    std::unique_ptr<RoadNurbs<T>> Run() {
        auto op = std::make_unique<RoadNurbs<T>>();
        op->m_tolerance = static_cast<T>(1e-5f);
        op->Processing(sel);
        op->Processing(model);
        op->Processing(opt);
        op->Alloc();
        return op;
    }
};

using RoadTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(RoadNurbsT, RoadTypes);

TYPED_TEST(RoadNurbsT, TheOutlineLiesAtTheHalfWidthAndReplacesThePath) {
    using T = TypeParam;
    auto op = this->Run();
    ASSERT_EQ(op->m_edit_elems.Length(), 1);
    EXPECT_EQ(op->m_edit_elems[0], 0);
    ASSERT_GT(op->m_elems.Length(), 0);
    T const tol = sizeof(T) > 4 ? T(1e-9) : T(1e-4);
    T length = 0;
    for (int i = 0; i < op->m_elems.Length(); ++i) {
        auto const* c = dynamic_cast<BaseCurve<T> const*>(op->m_elems[i]);
        ASSERT_NE(c, nullptr);
        for (int s = 0; s < c->SegCount(); ++s) {
            BaseSegment<T> const& seg = *c->Seg()[s];
            Vec3<T> a, b;
            seg.CalcPnt(a, seg.StartT());
            seg.CalcPnt(b, seg.EndT());
            length += (b - a).Length();
            for (Vec3<T> const& p : {a, b}) {
                bool const side = std::abs(std::abs(p.z) - T(3)) < tol;
                bool const end = std::abs(p.x) < tol || std::abs(p.x - T(10)) < tol;
                EXPECT_TRUE(side || end) << p.x << " " << p.z;
                EXPECT_NEAR(p.y, T(0), tol);
            }
        }
    }
    // Two sides of 10 and two ends of 6, the path's straight pieces all lines.
    EXPECT_NEAR(length, T(32), 32 * tol);
}

TYPED_TEST(RoadNurbsT, WithoutAnOutlineNothingIsReplaced) {
    OptSetSetInt(this->opt, RoadOpt::e_GeomType, 0);
    auto op = this->Run();
    EXPECT_EQ(op->m_edit_elems.Length(), 0);
    EXPECT_EQ(op->m_elems.Length(), 0) << "no lines asked for either";
    EXPECT_EQ(op->m_outline, nullptr);
}

TYPED_TEST(RoadNurbsT, OnlyItsOwnClassesFeedIt) {
    using T = TypeParam;
    using Other = std::conditional_t<std::is_same_v<T, double>, float, double>;
    // Made by its class key, empty.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(RoadNurbs<T>::c_skey));
    ASSERT_NE(dynamic_cast<RoadNurbs<T>*>(made.get()), nullptr);
    // A road selection of the other real type is no selection of this one.
    RoadNurbs<T> op;
    op.Processing(RoadEtpParamSel<Other>());
    op.Processing(this->sel);
    EXPECT_EQ(op.m_sel.m_sel.m_edges.Length(), 1);
    op.Processing(RoadEtpParamSel<Other>());
    EXPECT_EQ(op.m_sel.m_sel.m_edges.Length(), 1);
    // Without options or without input nothing is built.
    EXPECT_FALSE(op.AllocRoad());
    op.Processing(this->opt);
    EXPECT_FALSE(op.AllocRoad());
    op.Processing(this->opt);
    op.Processing(this->model);
    EXPECT_TRUE(op.AllocRoad());
    EXPECT_GT(op.m_elems.Length(), 0);
}

} // namespace
