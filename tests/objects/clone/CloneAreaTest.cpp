// The area cut of the clone base: with a polygon picked by the work plane and "Boolean" on, a
// scene source's copies are cut to the picked polygon extruded along its normal, and only the
// parts inside it are made, as polygons; with "Boolean" off or without a pick the copies are
// whole reference copies.

#include "CloneKit.h"

#include "mesh/polys/Pol.h"
#include "objects/clone/ArrayClone.h"
#include "tool/construct/ArrayTool.h"

#include <cmath>

namespace {

class CloneAreaTest : public CloneFixture {};

} // namespace

TEST_F(CloneAreaTest, CopiesAreCutToThePickedPolygonsPrism) {
    for (int boolean : {1, 0}) {
        SCOPED_TRACE(boolean);
        ArrayCloneObj obj(m_src, nullptr);
        obj.IniObj();
        *obj.TagM(CloneObj::e_TagBoolean).IntDirt() = boolean;
        // A press in the perspective view lands on the unit square and picks it.
        PressPersp(*obj.ArrM(), SCV3(0.4, 0.3, 0));
        obj.ArrM()->MouseUp(m_ev, *m_scene);
        obj.ArrM()->Refresh();
        ASSERT_TRUE(obj.IsAreaPick());
        *obj.DataM()->TagM(ArrayCloneOpt::e_CountX).IntDirt() = 1;
        *obj.DataM()->TagM(ArrayCloneOpt::e_CountY).IntDirt() = 1;
        obj.ResetGeom();
        obj.Dirty();
        obj.Refresh();
        obj.AllocClone(nullptr, 1e-6);
        if (boolean == 0) {
            EXPECT_EQ(obj.m_refs.m_refPnts.Length(), 8);
            EXPECT_EQ(obj.m_polys.m_pols.Length(), 0);
            continue;
        }
        ASSERT_NE(obj.m_area.m_obj, nullptr);
        EXPECT_EQ(obj.m_refs.m_refPnts.Length(), 0);
        // The prism over the unit square, as high as the source's diagonal.
        double const h = SCV3(2, 1, 0.5).Length();
        CSys<double> cs;
        ASSERT_TRUE(obj.CalcObjRCSys(cs));
        int used = 0;
        for (int p = 0; p < obj.m_polys.m_pols.Length(); ++p) {
            Pol const* pol = obj.m_polys.m_pols[p];
            if (pol == nullptr) continue;
            for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
                SCV3 w;
                cs.CalcPntCsToWorld(w, obj.m_polys.m_pnts.m_pnts[pol->m_polPnt[k]].m_pos);
                EXPECT_GE(w.x, -1e-6);
                EXPECT_LE(w.x, 1 + 1e-6);
                EXPECT_GE(w.y, -1e-6);
                EXPECT_LE(w.y, 1 + 1e-6);
                EXPECT_GE(w.z, -1e-6);
                EXPECT_LE(w.z, h + 1e-6);
                ++used;
            }
        }
        EXPECT_GT(used, 0);
    }
}
