// The self-collision index against the plain test of every held instance: random instances of
// the three collision shapes, of mixed sizes (some huge, some without a shape, some with values
// that are not numbers), turned and scaled; the index keeps exactly the instances the plain
// test keeps.

#include "objects/clone/CloneColl.h"

#include "mesh/polys/ShpInst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

ShpInst CollRandInst(std::mt19937& g, double spread) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    double const a = u(g) * 6.283185307179586;
    CSys<double> cs(Vec3<double>(std::cos(a), std::sin(a), 0),
                    Vec3<double>(-std::sin(a), std::cos(a), 0), Vec3<double>(0, 0, 1),
                    Vec3<double>(u(g) * spread, u(g) * spread, u(g) * 2.0));
    double s = 0.2 + u(g);
    if (u(g) < 0.03) s *= 40.0; // a few huge ones cover many cells
    ShpInst inst(cs, Vec3<double>(s, s * (0.5 + u(g)), s), nullptr, nullptr, e_LibType3D, "d", "p");
    double const t = u(g);
    inst.collType.IntM() = t < 0.05 ? 0 : 1 + static_cast<int>(u(g) * 3.0) % 3;
    inst.collScale = 0.5 + u(g);
    if (u(g) < 0.01) inst.cs.origin.x = std::numeric_limits<double>::quiet_NaN();
    return inst;
}

} // namespace

TEST(CloneCollIndex, KeepsExactlyWhatThePlainTestKeeps) {
    for (unsigned seed : {1u, 7u, 99u}) {
        SCOPED_TRACE(seed);
        std::mt19937 g(seed);
        Container<ShpInst> heldIdx;
        Container<ShpInst> heldPlain;
        CloneCollIndex index;
        int kept = 0;
        for (int n = 0; n < 1500; ++n) {
            ShpInst const inst = CollRandInst(g, 30.0);
            bool plain = false;
            for (int k = 0; k < heldPlain.Length() && !plain; ++k)
                plain = inst.CalcCollision(*heldPlain[k]);
            bool const idx = index.Collides(inst, heldIdx);
            ASSERT_EQ(idx, plain) << n;
            if (plain) continue;
            ++kept;
            heldPlain.m_items = MoveItemToCont(heldPlain.m_items, heldPlain.m_count,
                                               heldPlain.m_capacity, new ShpInst(inst), 64);
            heldIdx.m_items = MoveItemToCont(heldIdx.m_items, heldIdx.m_count, heldIdx.m_capacity,
                                             new ShpInst(inst), 64);
            index.Add(inst);
            ASSERT_EQ(index.Count(), heldIdx.Length());
        }
        // Both outcomes occur.
        EXPECT_GT(kept, 20);
        EXPECT_LT(kept, 1500);
    }
}

TEST(CloneCollIndex, BoundsHoldTheCollisionShape) {
    // A box turned about z: every corner of its collision box lies within the bound.
    CSys<double> cs(Vec3<double>(0.6, 0.8, 0), Vec3<double>(-0.8, 0.6, 0), Vec3<double>(0, 0, 1),
                    Vec3<double>(1, 2, 3));
    for (int type : {1, 2, 3}) {
        ShpInst inst(cs, Vec3<double>(2, 1, 4), nullptr, nullptr, e_LibType3D, "d", "p");
        inst.collType.IntM() = type;
        inst.collScale = 1.5;
        Vec3<double> c;
        double r = 0.0;
        ASSERT_TRUE(CloneCollIndex::CollBounds(inst, c, r));
        Vec3<double> mn;
        Vec3<double> mx;
        inst.CalcCollBox(mn, mx);
        if (type == 2) {
            for (int k = 0; k < 8; ++k) {
                Vec3<double> p;
                inst.cs.CalcPntCsToWorld(
                    p, Vec3<double>(k & 1 ? mx.x : mn.x, k & 2 ? mx.y : mn.y, k & 4 ? mx.z : mn.z));
                EXPECT_LE(p.Dist(c), r);
            }
        }
        if (type == 1) {
            EXPECT_GE(r, inst.CalcBubRadius());
        }
        if (type == 3) {
            // The capsule around the axis segment of height 4.
            EXPECT_GE(r, inst.CalcCylRadius() + 2.0);
        }
    }
    ShpInst none(cs, Vec3<double>(1, 1, 1), nullptr, nullptr, e_LibType3D, "d", "p");
    Vec3<double> c;
    double r = 0.0;
    EXPECT_FALSE(CloneCollIndex::CollBounds(none, c, r));
}
