// The object forms of the box, cylinder and sphere builders: the legacy shapes with the height
// taken the other way, every face pointing out of the solid.

#include "PrimCheck.h"

#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/PrimObjForms.h"
#include "objects/prim/_PrimObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// One shape built by both forms, the legacy one given the opposite height: the same points, the
// object's solid closed, facing out and of the same volume.
TEST(PrimObjForms, MirrorTheLegacyShapesAndFaceOut) {
    // One shape as two builders, held as std::function so that boxes, cylinders and the sphere can
    // run through the same loop although their argument lists differ.
    struct Case {
        char const* name;
        std::function<void(_PrimObj&, st_UV_OPTIONS&)> legacy;
        std::function<void(_PrimObj&, st_UV_OPTIONS&)> object;
    };
    double const radii[1] = {2};
    std::vector<Case> cases;
    // Both signs of the height meet both values of prim, which gives 4 box cases. The lambdas copy
    // z and prim because they are called after these loops have ended.
    for (double z : {3.0, -3.0})
        for (int prim : {0, 1})
            cases.push_back({prim == 0 ? "box" : "pyramid",
                             [=](_PrimObj& o, st_UV_OPTIONS& uv) {
                                 o.AllocBox(0, prim, 2, -4, -z, -1, nullptr, uv);
                             },
                             [=](_PrimObj& o, st_UV_OPTIONS& uv) {
                                 PrimBoxObjAlloc(o.m_polys, 0, prim, 2, -4, z, -1, nullptr, uv);
                             }});
    // Two lengths, three values of prim and two offsets give 12 cylinder cases. radii is captured
    // by reference, which holds because the array outlives the vector of cases.
    for (double len : {2.0, -2.0})
        for (int prim : {0, 1, 2})
            for (double off : {-0.3, 0.4})
                cases.push_back(
                    {"cylinder",
                     [=, &radii](_PrimObj& o, st_UV_OPTIONS& uv) {
                         o.AllocCylinder(0, prim, 3, 1, radii, -len, off, 2, -1, nullptr, uv);
                     },
                     [=, &radii](_PrimObj& o, st_UV_OPTIONS& uv) {
                         PrimCylObjAlloc(o, 0, prim, 3, 1, radii, len, off, 2, -1, nullptr, uv);
                     }});
    // The sphere takes no height, so both builders get the same arguments.
    cases.push_back({"sphere",
                     [&](_PrimObj& o, st_UV_OPTIONS& uv) {
                         o.AllocSphere(0, 3, 1, radii, 1.5, 3, -1, nullptr, uv);
                     },
                     [&](_PrimObj& o, st_UV_OPTIONS& uv) {
                         PrimSphObjAlloc(o.m_polys, 0, 3, 1, radii, 1.5, 3, -1, nullptr, uv);
                     }});
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj legacy(mem), object(mem);
        st_UV_OPTIONS uv;
        // Switched on before both builds, since the end of the loop expects a UV at the face
        // corners of the object form.
        uv.Active = 1;
        c.legacy(legacy, uv);
        c.object(object, uv);
        // The counts must agree before the loop below uses one index for both point arrays; ASSERT
        // ends the test here instead of reading past the shorter one.
        ASSERT_EQ(object.m_polys.m_pnts.Length(), legacy.m_polys.m_pnts.Length()) << c.name;
        ASSERT_GT(object.m_polys.m_pnts.Length(), 0) << c.name;
        // Points are matched by index, so the two forms must agree in point order as well as in
        // position.
        for (int i = 0; i < legacy.m_polys.m_pnts.Length(); ++i) {
            Vec3<double> const p = legacy.m_polys.m_pnts.m_pnts[i].m_pos;
            EXPECT_LT(p.Dist(object.m_polys.m_pnts.m_pnts[i].m_pos), 1e-12) << c.name << i;
        }
        SolidCheck a(legacy.m_polys), b(object.m_polys);
        EXPECT_TRUE(b.IsClosedOriented()) << c.name;
        EXPECT_GT(b.SignedVolume(), 0) << c.name << " faces point out";
        // The legacy volume is compared without its sign, as its faces may point inwards. For the
        // box of 2 by -4 by 3 both values come to 24.
        EXPECT_NEAR(b.SignedVolume(), std::fabs(a.SignedVolume()), 1e-9) << c.name;
        // Receives the coordinates, which are not looked at; the test is that PrimUV returns true.
        Vec2<double> t;
        for (int i = 0; i < object.m_polys.m_pols.Length(); ++i)
            for (int k = 0; k < object.m_polys.m_pols[i]->m_polPnt.Length(); ++k)
                EXPECT_TRUE(PrimUV(object.m_polys, 0, i, k, t)) << c.name;
    }
}

// The worked box: a positive height builds below the base, whose face ends as (0, 1, 3, 2);
// sizes within 1e-10 of 0 build nothing.
TEST(PrimObjForms, BoxBelowItsBase) {
    MemElements mem;
    _PrimObj o(mem);
    st_UV_OPTIONS uv;
    PrimBoxObjAlloc(o.m_polys, 0, 0, 2, 4, 1, 6, nullptr, uv);
    ASSERT_EQ(o.m_polys.m_pols.Length(), 6);
    int const base[4] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(o.m_polys.m_pols[0]->m_polPnt[k], base[k]);
    // Points 0 to 3 form the base, so point 4 is the first one off it, and a height of 1 puts it
    // at z = -1.
    EXPECT_DOUBLE_EQ(o.m_polys.m_pnts.m_pnts[4].m_pos.z, -1);
    EXPECT_EQ(o.m_polys.m_pols[3]->m_sketchColor, 6);
    MemElements mem2;
    _PrimObj flat(mem2);
    PrimBoxObjAlloc(flat.m_polys, 0, 0, 2, 4, 0, -1, nullptr, uv);
    ASSERT_EQ(flat.m_polys.m_pols.Length(), 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(flat.m_polys.m_pols[0]->m_polPnt[k], base[k]);
    // 1e-10 sits right on the limit and must still be refused, -5e-11 shows that the magnitude
    // counts and not the sign, and in the first two pairs one tiny side is enough although the
    // other is 1.
    for (auto [x, y] : {std::pair{1e-10, 1.0}, std::pair{1.0, -5e-11}, std::pair{0.0, 0.0}}) {
        MemElements m;
        _PrimObj none(m);
        PrimBoxObjAlloc(none.m_polys, 0, 0, x, y, 1, -1, nullptr, uv);
        EXPECT_EQ(none.m_polys.m_pnts.Length(), 0);
    }
}

// The NURBS object forms meet edge to edge as the legacy ones do.
TEST(PrimObjForms, NurbsFormsAreClosed) {
    double const radii[1] = {1};
    // The 1 passed as the second argument of the builders selects NURBS surfaces, where the tests
    // above pass 0 for polygons. Heights of both signs are mixed in, as is a tube with a negative
    // offset.
    std::vector<std::function<void(_PrimObj&, st_UV_OPTIONS&)>> builds = {
        [](_PrimObj& o, st_UV_OPTIONS& uv) {
            PrimBoxObjAlloc(o.m_polys, 1, 0, 2, 3, 1, -1, nullptr, uv);
        },
        [](_PrimObj& o, st_UV_OPTIONS& uv) {
            PrimBoxObjAlloc(o.m_polys, 1, 1, 2, 3, -1, -1, nullptr, uv);
        },
        [&](_PrimObj& o, st_UV_OPTIONS& uv) {
            PrimCylObjAlloc(o, 1, 0, 0, 1, radii, 2, 0, 2, -1, nullptr, uv);
        },
        [&](_PrimObj& o, st_UV_OPTIONS& uv) {
            PrimCylObjAlloc(o, 1, 1, 0, 1, radii, 3, 0, 2, -1, nullptr, uv);
        },
        [&](_PrimObj& o, st_UV_OPTIONS& uv) {
            PrimCylObjAlloc(o, 1, 2, 0, 1, radii, -2, -0.4, 2, -1, nullptr, uv);
        },
        [&](_PrimObj& o, st_UV_OPTIONS& uv) {
            PrimSphObjAlloc(o.m_polys, 1, 0, 1, radii, 0, 2, -1, nullptr, uv);
        },
    };
    for (size_t k = 0; k < builds.size(); ++k) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        builds[k](o, uv);
        // A build that made no surfaces would leave no open edge to find, so their presence is
        // checked first.
        ASSERT_GT(o.m_polys.m_surfs.Length(), 0) << k;
        EXPECT_TRUE(PrimSurfEdgesClosed(o.m_polys)) << k;
    }
}

} // namespace
