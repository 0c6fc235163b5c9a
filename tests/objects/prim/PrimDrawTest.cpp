// The output step of the legacy primitive: plain writes, the volume boolean with the object
// under the primitive, the sweep of flat primitives and slicing.

#include "tests/objbase/CurveMemElements.h"
#include "PrimCheck.h"

#include "base/CSys.h"
#include "base/VectorArray.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/_PrimObj.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// A left-handed work plane, as the tools make them: the primitive is mirrored in Y on its way
// into the world.
CSys<double> PrimPlane(Vec3<double> const& at) {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, -1, 0), Vec3<double>(0, 0, 1), at);
}
CSys<double> const c_primUcs = PrimPlane(Vec3<double>(0, 0, 0));

// A sink holding the unit box [0, 1]^3, a target over it with its volumes, a primitive over
// the same sink.
struct PrimScene {
    CurveMemElements mem;
    GObj target;
    _PrimObj prim;
    Wrap node;
    PrimScene() : target(Load(mem)), prim(mem) { target.AllocVolumesUV(false, false); }
    static MemElements& Load(CurveMemElements& m) {
        PrimHostBox(m, {0, 0, 0}, {1, 1, 1});
        m.Load();
        return m;
    }
    // The work plane is where a flat primitive was drawn.
    void Draw(bool on, e_RTBOOL mode, int reduce, bool onObject = false,
              CSys<double> const& ucs = c_primUcs) {
        mem.BuildBegin(node);
        prim.Draw(on, mode, 0.01, reduce, &target, ucs, onObject, 1e-6, nullptr);
        mem.BuildEnd();
    }
    SolidCheck Result() const {
        Polys back(const_cast<CurveMemElements&>(mem));
        PrimReadBack(mem, back);
        return SolidCheck(back);
    }
};

// A solid box primitive from lo to hi (built in its frame, then moved there).
void PrimSolidBox(_PrimObj& o, int form, Vec3<double> const& lo, Vec3<double> const& hi) {
    st_UV_OPTIONS uv;
    o.AllocBox(form, e_BoxPrimBox, hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, -1, nullptr, uv);
    o.m_polys.TransfCStoWORLD(PrimPlane(Vec3<double>((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, lo.z)));
}

// A solid box against the unit box in every mode, merged or not: the result is one closed,
// consistently oriented solid of the exact volume.
TEST(PrimDraw, SolidPrimitiveThroughTheVolumeBoolean) {
    struct Case {
        e_RTBOOL mode;
        int reduce;
        Vec3<double> lo, hi;
        double volume;
    };
    Case const cases[] = {
        {e_RTBoolAdd, 0, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}, 1.875},
        {e_RTBoolAdd, 1, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}, 1.875},
        {e_RTBoolSub, 0, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}, 0.875},
        {e_RTBoolSub, 1, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}, 0.875},
        {e_RTBoolInt, 0, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}, 0.125},
        {e_RTBoolInt, 1, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}, 0.125},
        // A slot through the box along Y.
        {e_RTBoolSub, 0, {0.25, -1, 0.25}, {0.75, 2, 0.75}, 0.75},
        {e_RTBoolSub, 1, {0.25, -1, 0.25}, {0.75, 2, 0.75}, 0.75},
        // A primitive standing on the box top, added.
        {e_RTBoolAdd, 0, {0.25, 0.25, 1}, {0.75, 0.75, 2}, 1.25},
    };
    for (Case const& c : cases) {
        PrimScene s;
        PrimSolidBox(s.prim, e_PolysTypePolygons, c.lo, c.hi);
        s.Draw(true, c.mode, c.reduce);
        EXPECT_TRUE(s.mem.IsConsistent());
        SolidCheck r = s.Result();
        EXPECT_TRUE(r.IsClosedOriented()) << c.mode << " reduce " << c.reduce;
        EXPECT_NEAR(r.SignedVolume(), c.volume, 1e-9) << c.mode << " reduce " << c.reduce;
        if (c.reduce != 0 && c.mode == e_RTBoolInt) {
            EXPECT_EQ(r.faces.size(), 6u) << "the common cube merged back into six faces";
        }
    }
}

// Off, or the boolean switched off: the primitive is written unchanged as new geometry, every
// point a new host vertex, again on a second write.
TEST(PrimDraw, PlainOutputWritesEverythingAsNew) {
    for (bool on : {false, true}) {
        PrimScene s;
        PrimSolidBox(s.prim, e_PolysTypePolygons, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5});
        std::size_t const verts = s.mem.verts.size();
        s.Draw(on, on ? e_RTBoolOff : e_RTBoolSub, 0);
        EXPECT_EQ(s.mem.verts.size(), verts + 8);
        EXPECT_EQ(s.mem.LivePolygonCount(), 12) << "the target is left alone";
        s.Draw(on, on ? e_RTBoolOff : e_RTBoolSub, 0);
        EXPECT_EQ(s.mem.verts.size(), verts + 16) << "a second write makes new points again";
        EXPECT_NEAR(s.Result().SignedVolume(), 3.0, 1e-9) << "three closed unit boxes";
    }
    // No target: written unchanged whatever the mode.
    PrimScene s;
    PrimSolidBox(s.prim, e_PolysTypePolygons, {2, 2, 2}, {3, 3, 3});
    s.mem.BuildBegin(s.node);
    s.prim.Draw(true, e_RTBoolSub, 0.01, 0, nullptr, c_primUcs, false, 1e-6, nullptr);
    s.mem.BuildEnd();
    EXPECT_EQ(s.mem.LivePolygonCount(), 12);
}

// A solid primitive added where there is no volume is written as it is.
TEST(PrimDraw, AddAwayFromTheTargetKeepsThePrimitive) {
    PrimScene s;
    PrimSolidBox(s.prim, e_PolysTypePolygons, {3, 3, 3}, {4, 5, 6});
    s.Draw(true, e_RTBoolAdd, 0);
    SolidCheck r = s.Result();
    EXPECT_TRUE(r.IsClosedOriented());
    EXPECT_NEAR(r.SignedVolume(), 1 + 6, 1e-9);
    EXPECT_EQ(s.mem.LivePolygonCount(), 12);
}

// A flat rectangle subtracts, intersects or adds the prism it spans along the work-plane normal
// across the whole target, at whatever height it was drawn.
TEST(PrimDraw, FlatPrimitiveIsSweptAcrossTheTarget) {
    struct Case {
        e_RTBOOL mode;
        double z;
        double volume;
    };
    Case const cases[] = {{e_RTBoolSub, 5, 0.5},
                          {e_RTBoolSub, -3, 0.5},
                          {e_RTBoolSub, 0.5, 0.5},
                          {e_RTBoolInt, 5, 0.5},
                          {e_RTBoolInt, 0.25, 0.5}};
    for (Case const& c : cases) {
        PrimScene s;
        st_UV_OPTIONS uv;
        s.prim.AllocBox(e_PolysTypePolygons, e_BoxPrimBox, 0.5, 3, 0, -1, nullptr, uv);
        ASSERT_TRUE(s.prim.flat);
        CSys<double> const plane = PrimPlane(Vec3<double>(0.5, 0.5, c.z));
        s.prim.m_polys.TransfCStoWORLD(plane);
        s.Draw(true, c.mode, 0, false, plane);
        EXPECT_TRUE(s.mem.IsConsistent());
        SolidCheck r = s.Result();
        EXPECT_TRUE(r.IsClosedOriented()) << c.mode << " at " << c.z;
        EXPECT_NEAR(r.SignedVolume(), c.volume, 1e-9) << c.mode << " at " << c.z;
    }
}

// Slicing: a flat rectangle off the object is swept into walls that cut the target; curves on
// the object cut it themselves. The volume stays, the faces are split, nothing else is added.
TEST(PrimDraw, FlatPrimitiveSlicesTheTarget) {
    {
        PrimScene s;
        st_UV_OPTIONS uv;
        s.prim.AllocBox(e_PolysTypePolygons, e_BoxPrimBox, 0.5, 3, 0, -1, nullptr, uv);
        CSys<double> const plane = PrimPlane(Vec3<double>(0.5, 0.5, 4));
        s.prim.m_polys.TransfCStoWORLD(plane);
        s.Draw(true, e_RTBoolAdd, 0, false, plane);
        SolidCheck r = s.Result();
        EXPECT_TRUE(r.IsClosedOriented());
        EXPECT_NEAR(r.SignedVolume(), 1.0, 1e-9);
        EXPECT_NEAR(PrimArea(r), 6.0, 1e-9);
        EXPECT_EQ(s.mem.LivePolygonCount(), 14) << "top, bottom and both long sides in three";
    }
    {
        PrimScene s;
        Curs drawn;
        VectorArray<Vec3<double>, double> p;
        p.Add(Vec3<double>(0.5, -1, 1), 2);
        p.Add(Vec3<double>(0.5, 2, 1), 2);
        drawn.AddPolyLine(p, false, -1, 1);
        s.prim.AllocSliceCurve(drawn, 0);
        s.prim.AllocSliceCurve(drawn, 5); // names no curve: nothing
        ASSERT_EQ(s.prim.m_curs.CurCount(), 1);
        EXPECT_TRUE(s.prim.flat);
        s.Draw(true, e_RTBoolAdd, 0, true);
        SolidCheck r = s.Result();
        EXPECT_NEAR(r.SignedVolume(), 1.0, 1e-9);
        EXPECT_NEAR(PrimArea(r), 6.0, 1e-9);
        EXPECT_EQ(s.mem.LivePolygonCount(), 7) << "the top face cut in two";
    }
}

// Curves copied in: an open three-point curve is closed by the sweep and subtracts its
// triangle prism; a single straight line cannot be closed and subtracts nothing.
TEST(PrimDraw, SliceCurvesAreClosedForTheBoolean) {
    struct Case {
        std::vector<Vec3<double>> pts;
        double volume;
    };
    Case const cases[] = {{{{-1, -1, 3}, {2, -1, 3}, {-1, 2, 3}}, 0.5},
                          {{{-1, -1, 3}, {3, 3, 3}}, 1.0}};
    for (Case const& c : cases) {
        PrimScene s;
        Curs drawn;
        VectorArray<Vec3<double>, double> p;
        for (auto const& q : c.pts) p.Add(q, 4);
        drawn.AddPolyLine(p, false, -1, 1);
        s.prim.AllocSliceCurve(drawn, 0);
        EXPECT_EQ(s.prim.m_curs.m_pnts.Length(), static_cast<int>(c.pts.size()));
        s.Draw(true, e_RTBoolSub, 0, false, PrimPlane(Vec3<double>(0, 0, 3)));
        SolidCheck r = s.Result();
        EXPECT_TRUE(r.IsClosedOriented());
        EXPECT_NEAR(r.SignedVolume(), c.volume, 1e-9);
    }
}

// NURBS surfaces take no part in the polygon boolean; they are written as they are, merged
// result or not, instead of vanishing.
TEST(PrimDraw, NurbsSurfacesAreKeptInEveryMode) {
    for (int reduce : {0, 1})
        for (e_RTBOOL mode : {e_RTBoolAdd, e_RTBoolSub, e_RTBoolInt, e_RTBoolCut}) {
            PrimScene s;
            PrimSolidBox(s.prim, e_PolysTypeNurbs, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5});
            ASSERT_EQ(s.prim.m_polys.m_surfs.Length(), 6);
            s.Draw(true, mode, reduce);
            EXPECT_EQ(s.mem.writtenSurfs.size(), 6u) << mode << " reduce " << reduce;
            EXPECT_EQ(s.prim.m_polys.m_surfs.Length(), 6) << "the primitive keeps them";
            EXPECT_TRUE(s.mem.IsConsistent());
        }
}

// Every builder's solid against a target box [0, 2] x [0, 2] x [0, 1] in every mode. Each
// shape stands or lies half inside the box, or wholly inside it; the result is one closed,
// consistently oriented mesh whose volume follows from the box's and the shape's own polygon
// volume. The box and sphere builders face inward in their frame and are moved through a
// left-handed frame, the others through a right-handed one.
TEST(PrimDraw, EveryShapeThroughEveryMode) {
    struct Shape {
        char const* name;
        std::function<void(_PrimObj&)> build;
        bool leftFrame;
        Vec3<double> at;
        double inside; // the part of the shape's volume inside the box
    };
    double const pi = std::numbers::pi;
    auto ngon = [pi](double r, int n) { return n / 2.0 * r * r * std::sin(2 * pi / n); };
    std::vector<Shape> shapes = {
        {"box",
         [](_PrimObj& o) {
             st_UV_OPTIONS uv;
             o.AllocBox(0, 0, 0.5, 0.5, 1, -1, nullptr, uv);
         },
         true,
         {1, 1, 0.5},
         0.125},
        {"pyramid",
         [](_PrimObj& o) {
             st_UV_OPTIONS uv;
             o.AllocBox(0, 1, 0.6, 0.6, 0.5, -1, nullptr, uv);
         },
         true,
         {1, 1, 0.25},
         0.06},
        {"cylinder",
         [](_PrimObj& o) {
             st_UV_OPTIONS uv;
             o.AllocCylinder(0, 0, 0, 0.4, nullptr, 1, 0, 3, -1, nullptr, uv);
         },
         false,
         {1, 1, 0.5},
         ngon(0.4, 12) * 0.5},
        {"tube",
         [](_PrimObj& o) {
             st_UV_OPTIONS uv;
             o.AllocCylinder(0, 2, 0, 0.5, nullptr, 1, -0.2, 3, -1, nullptr, uv);
         },
         false,
         {1, 1, 0.5},
         (ngon(0.5, 12) - ngon(0.3, 12)) * 0.5},
        {"sphere",
         [](_PrimObj& o) {
             st_UV_OPTIONS uv;
             o.AllocSphere(0, 0, 0.3, nullptr, 0, 3, -1, nullptr, uv);
         },
         true,
         {1, 1, 0.5},
         -1},
        {"arc section",
         [](_PrimObj& o) {
             st_UV_OPTIONS uv;
             o.AllocArcSection(0, 0.5, 2, 0.25, 1, 2, -1, nullptr, uv);
         },
         false,
         {1, 1, 0.5},
         -2},
        {"pipe",
         [](_PrimObj& o) {
             st_UV_OPTIONS uv;
             VectorArray<Vec3<double>, double> pts;
             pts.Add(Vec3<double>(0, 0, 0), 2);
             pts.Add(Vec3<double>(2, 0, 0), 2);
             DynamicArray<double> values;
             o.AllocPipe(0, 1, 0.4, 2, 0, 1, pts, values, Vec3<double>(0, 0, 1), false, -1, nullptr,
                         uv, 1e-6);
         },
         false,
         {1.2, 1, 0.5},
         ngon(0.2, 8) * 0.8},
    };
    for (Shape const& sh : shapes) {
        // The shape alone, placed, for its own volume.
        MemElements alone;
        _PrimObj probe(alone);
        sh.build(probe);
        CSys<double> const frame = sh.leftFrame
                                       ? PrimPlane(sh.at)
                                       : CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                                      Vec3<double>(0, 0, 1), sh.at);
        probe.m_polys.TransfCStoWORLD(frame);
        double const own = SolidCheck(probe.m_polys).SignedVolume();
        ASSERT_GT(own, 0) << sh.name << " faces out once placed";
        // Wholly inside (sphere) or half out (the rest); the arc section's inside part is the
        // lower half of its depth.
        double const inside = sh.inside == -1 ? own : sh.inside == -2 ? own / 2 : sh.inside;
        for (e_RTBOOL mode : {e_RTBoolAdd, e_RTBoolSub, e_RTBoolInt}) {
            CurveMemElements mem;
            PrimHostBox(mem, {0, 0, 0}, {2, 2, 1});
            mem.Load();
            GObj target(mem);
            target.AllocVolumesUV(false, false);
            _PrimObj prim(mem);
            sh.build(prim);
            prim.m_polys.TransfCStoWORLD(frame);
            Wrap node;
            mem.BuildBegin(node);
            prim.Draw(true, mode, 0.01, 0, &target, frame, false, 1e-6, nullptr);
            mem.BuildEnd();
            EXPECT_TRUE(mem.IsConsistent());
            Polys back(mem);
            PrimReadBack(mem, back);
            SolidCheck r(back);
            double const want = mode == e_RTBoolAdd   ? 4 + own - inside
                                : mode == e_RTBoolSub ? 4 - inside
                                                      : inside;
            EXPECT_TRUE(r.IsClosedOriented()) << sh.name << " mode " << mode;
            EXPECT_NEAR(r.SignedVolume(), want, 1e-9) << sh.name << " mode " << mode;
        }
    }
}

} // namespace
