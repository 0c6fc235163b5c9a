// The working object in its node: snap candidates in the node's legacy frame, and the dotted
// link line drawn from the object's box to its parent's.

#include "CurveMemElements.h"

#include "../support/RecordingViewport.h"
#include "base/BBox.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/WrapPick.h"
#include "objbase/GObj.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// An event looking down -z at world (x, y); it keeps every candidate offered.
class GObjSnapEvent : public BEvent {
public:
    // The viewport handed out by VptC. The projections below do not use it.
    RecordingViewport<double> m_vp;
    Vec2<double> m_cur;
    BRay<double> m_ray;
    // Runs parallel to m_picks: AddSnapPnt appends one entry to both, so equal indices belong to
    // the same candidate.
    std::vector<Vec3<double>> m_pnts;
    std::vector<std::unique_ptr<WrapPick>> m_picks;

    // The ray starts at z = 10 above the cursor and points straight down, which agrees with the
    // projections below that drop z.
    GObjSnapEvent(double x, double y)
        : m_cur(x, y), m_ray(Vec3<double>(x, y, 10), Vec3<double>(0, 0, -1)) {
        m_vp.m_pixSize = 0.01;
    }
    e_PAxis PAxis() const override { return static_cast<e_PAxis>(6); }
    BaseViewport<double> const* VptC() const override { return &m_vp; }
    Vec2<double> const& EventVpt() const override { return m_cur; }
    BRay<double> const& EventRay() const override { return m_ray; }
    // All four projections just drop z, so view coordinates equal world x and y in whichever way
    // the snap code asks for them.
    void CalcPerspPntVpt(Vec2<double>& out, Vec3<double> const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcIsoPntVpt(Vec2<double>& out, Vec3<double> const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcOrthoPntVpt(Vec2<double>& out, Vec3<double> const& p, e_PAxis) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcPntVpt(Vec2<double>& out, Vec3<double> const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    // The box is widened by r on each side and its edges count as inside: for a box from 0 to 1
    // and r = 0.1, a cursor at x = 1.1 still hits.
    bool IsIntersectBox2D(BBox2D<double> const& box, double r) const override {
        return box.min.x - r <= m_cur.x && m_cur.x <= box.max.x + r && box.min.y - r <= m_cur.y &&
               m_cur.y <= box.max.y + r;
    }
    // Compares the cursor with the bubble's circle in x and y alone. Depth plays no part, and the
    // box argument is not used.
    bool IsIntersectInPersp(BBubble<double> const& b, BBox<double> const*,
                            double r) const override {
        double const dx = b.centre.x - m_cur.x;
        double const dy = b.centre.y - m_cur.y;
        return std::sqrt(dx * dx + dy * dy) <= b.radius + r;
    }
    // Takes ownership of the pick through the unique_ptr. It filters nothing and answers true each
    // time, so the test sees the whole set of candidates.
    bool AddSnapPnt(SSlave<Hnd> const&, f_SnapMask, WrapPick* pick, Vec3<double> const& pnt,
                    Vec3<double> const&) override {
        m_pnts.push_back(pnt);
        m_picks.emplace_back(pick);
        return true;
    }
};

// A node with a box and, when given, a parent.
class GObjSnapWrap : public Wrap {
public:
    // Not owned, and null for a node that merely serves as a parent.
    GObj* obj;
    Wrap* parent = nullptr;
    BBox<double> box;
    // Links both ways: the node keeps the object, and the object is told its node, through which
    // Draw can reach the box and the parent.
    explicit GObjSnapWrap(GObj* o) : obj(o) {
        m_kind = e_WrapGObj;
        if (o != nullptr) o->SetNode(this);
    }
    bool ParentSL(SSlave<Wrap>& out) override {
        if (parent == nullptr) return false;
        out = *parent;
        return true;
    }
    // The result is the box's own valid flag, so a node whose box was never set reports that it
    // has none.
    bool CalcBoxWorld(BBox<double>& out) override {
        out = box;
        return box.valid;
    }
    WrapObj* WrapGObjM() override { return obj; }
    WrapObj const* WrapGObjC() const override { return obj; }
};

TEST(GObjSnap, CandidatesStandInTheLegacyFrame) {
    CurveMemElements mem;
    GObj o(mem);
    // A unit square in the object's x-z plane, which the axis swap turns into the world's x-y.
    DynamicArray<int> idx;
    // The indices returned by AddPoint are collected in order, as AddPol takes the polygon as a
    // list of them.
    for (auto const& p : std::vector<Vec3<double>>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}})
        idx.Add(o.m_polys.m_pnts.AddPoint(p, 4), 4);
    o.m_polys.AddPol(idx, 4);
    // The points went straight into m_polys, so its bounding box is brought up to date before the
    // snap.
    o.m_polys.RefreshBB();
    GObjSnapWrap node(&o);
    // The cursor stands at the world's (1, 1), right over the corner that the test looks for.
    GObjSnapEvent ev(1.0, 1.0);
    o.Snap(ev, SSlave<Hnd>(), SSlave<Wrap>(node), static_cast<f_SnapMask>(0xFFFFFFFF));
    ASSERT_FALSE(ev.m_pnts.empty());
    bool corner = false;
    // One matching candidate is enough; others may be offered as well, in whatever order.
    for (auto const& p : ev.m_pnts) corner = corner || (p - Vec3<double>(1, 1, 0)).Length() < 1e-9;
    EXPECT_TRUE(corner) << "the object's (1, 0, 1) is the world's (1, 1, 0)";

    GObjSnapEvent none(1.0, 1.0);
    o.Snap(none, SSlave<Hnd>(), SSlave<Wrap>(), static_cast<f_SnapMask>(0xFFFFFFFF));
    EXPECT_TRUE(none.m_pnts.empty()) << "no node, no candidates";
}

TEST(GObjDraw, LinkLineToTheParent) {
    CurveMemElements mem;
    GObj o(mem);
    GObjSnapWrap node(&o);
    // The centre of this box is (1, 1, 0) and that of the parent's box below is (11, 1, 0), so the
    // link runs along x from 1 to 11.
    node.box.Set2Pnt({0, 0, 0}, {2, 2, 0});
    RecordingViewport<double> vp;
    o.Draw(vp, nullptr);
    EXPECT_TRUE(vp.m_calls.empty()) << "no parent, no line";

    GObjSnapWrap parent(nullptr);
    parent.box.Set2Pnt({10, 0, 0}, {12, 2, 0});
    node.parent = &parent;
    o.Draw(vp, nullptr);
    ASSERT_FALSE(vp.m_calls.empty());
    double minX = 1e300, maxX = -1e300;
    for (auto const& c : vp.m_calls) {
        EXPECT_EQ(static_cast<int>(c.col), 3);
        // Dots are points in pixels; dashes lines in pixels.
        minX = std::fmin(minX, c.pa.x);
        maxX = std::fmax(maxX, c.pa.x);
        // The second point counts only for a line; a dot is described by pa alone.
        if (c.kind == RecordingViewport<double>::LinePix) {
            minX = std::fmin(minX, c.pb.x);
            maxX = std::fmax(maxX, c.pb.x);
        }
    }
    EXPECT_GE(minX, 1.0 - 1e-9) << "from the centre of the object's box";
    EXPECT_LE(maxX, 11.0 + 1e-9) << "to the centre of the parent's";
    // The bounds above would also hold for a single dot, so the marks must spread over more than
    // half of the 10 between the centres.
    EXPECT_GT(maxX - minX, 5.0);

    // The viewport keeps adding to its list, so the earlier link must be cleared before an empty
    // list can mean anything.
    vp.m_calls.clear();
    // The parent is still linked but its box is now invalid, so CalcBoxWorld returns false: a
    // different way to no line than the missing parent above.
    parent.box = BBox<double>();
    o.Draw(vp, nullptr);
    EXPECT_TRUE(vp.m_calls.empty()) << "a parent without a box gets no line";
}

} // namespace
