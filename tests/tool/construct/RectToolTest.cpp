// The rectangle tool driven through scene events: the handle sets of the three modes, clicks
// and drags with sign flips and step rounding, typed sizes, and the corner points, frames and
// drawn guides it hands to the servers.

#include "RectToolKit.h"

TEST_F(RectToolFixture, Probe) {
    m_persp = true;
    auto t = NewTool(RectTool::e_ModeCorn);
    EXPECT_EQ(Press(*t, SCV3(0, 0, 0)), MouseFirstClick);
    CSys<double> f;
    ASSERT_TRUE(t->CalcToolRCSys(f));
    std::printf("i %g %g %g j %g %g %g k %g %g %g o %g %g %g\n", f.i.x, f.i.y, f.i.z, f.j.x, f.j.y, f.j.z, f.k.x, f.k.y, f.k.z, f.origin.x, f.origin.y, f.origin.z);
    Drag(*t, SCV3(3, -2, 0));
    for (int s = 0; s < 9; ++s) { SCV3 p = Pos(*t, s); std::printf("slot %d: %g %g %g\n", s, p.x, p.y, p.z); }
    std::printf("X %g Y %g sx %g sy %g anchor %d\n", SizeVal(0), SizeVal(1), SizeVal(2), SizeVal(3), t->m_anchorCorn);
}
