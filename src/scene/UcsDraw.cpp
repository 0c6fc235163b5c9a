// Drawing the work plane: its aligned polygon, its axes, the snapping grid and the ruler.

#include "mesh/polys/BEvent.h"
#include "mesh/polys/WrapPick.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"
#include "scene/Viewport.h"

#include <cmath>

namespace {

// The snap option set of the options tree; null without a tree.
SnapOpt const* UcsDrawSnapOpt() {
    if (g_opt.m_obj == nullptr) return nullptr;
    return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
}

bool UcsDrawIsOrtho(int axis) {
    return axis >= 0 && axis <= 5;
}

// The angle between two directions (0 when either is zero).
double UcsDrawAngle(Vec3<double> const& a, Vec3<double> const& b) {
    double const la = a.Length(), lb = b.Length();
    if (!(la > 0.0) || !(lb > 0.0)) return 0.0;
    double const c = a.Dot(b) / (la * lb);
    return std::acos(c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c));
}

} // namespace

Vec2<int> Ucs::GridMark(BEvent const& event) {
    return Vec2<int>(event.m_gridI[0], event.m_gridI[1]);
}

void Ucs::Draw(Viewport& vp, BEvent const& event, e_Col c) const {
    if (m_pAxis == c_axisNone) return;
    CSys<double> const& cs = m_cs;
    e_Alignment const a = vp.CalcAlignment(cs);
    if (UcsPol() != 0 && IsPickPol()) m_pick.m_obj->Draw(vp);

    // Axes.
    if (vp.IsBox()) {
        bool const labels = a != e_AlignSide;
        vp.DRAW_AXIS_SCRBOX(cs.origin, cs.i, labels ? "X" : nullptr, c, e_ColLabel);
        vp.DRAW_AXIS_SCRBOX(cs.origin, cs.j, labels ? "Y" : nullptr, c, e_ColLabel);
    } else if (a != e_AlignSide) {
        vp.DRAW_UCS(cs, c, 50);
    } else {
        vp.DRAW_AXIS(cs.origin, cs.origin + cs.i, c);
        vp.DRAW_AXIS(cs.origin, cs.origin + cs.j, c);
    }

    SnapOpt const* so = UcsDrawSnapOpt();
    if (so == nullptr) return;

    // Grid.
    if (so->IntAt(SnapOpt::e_Grid) != 0 && so->IntAt(SnapOpt::e_ShowGrid) != 0) {
        // The grids only read the plane.
        Ucs& self = const_cast<Ucs&>(*this);
        int const va = vp.PAxis();
        Vec2<int> const mark = GridMark(event);
        if (UcsDrawIsOrtho(va)) {
            if (UcsDrawIsOrtho(m_pAxis)) {
                vp.DRAW_ORTHO_GRID(self, mark);
            } else {
                double const ang = UcsDrawAngle(vp.RCSysC().k, cs.k);
                if (!(ang > c_grid_side_lo && ang < c_grid_side_hi)) vp.DRAW_UCS_GRID(self, mark);
            }
        } else if (va == 6 || va == 7) {
            vp.DRAW_UCS_GRID(self, mark);
        }
    }

    // Ruler: the snapped point measured from the origin along both axes, each measure on its
    // axis, on the side away from the point.
    if (so->IntAt(SnapOpt::e_UcsRul) == 0 || event.VptC() == nullptr) return;
    Vec3<double> const p = event.CalcSnapOut();
    Vec3<double> const d = p - cs.origin;
    double const kk = cs.k.LengthSq();
    double const off = kk > 0.0 ? std::fabs(cs.k.Dot(d)) / kk : 0.0;
    if (!(off < c_rul_plane_tol)) return;
    double const x = d.Dot(cs.i), y = d.Dot(cs.j);
    Vec3<double> const A = cs.origin + cs.i * x;
    Vec3<double> const B = cs.origin + cs.j * y;
    vp.DRAW_CROSS(A, c_rul_cross_pix, cs, e_ColTool);
    vp.DRAW_CROSS(B, c_rul_cross_pix, cs, e_ColTool);
    double const sx = x < 0.0 ? -1.0 : 1.0, sy = y < 0.0 ? -1.0 : 1.0;
    double const gap = c_rul_label_pix * vp.PixSize();
    if (x != 0.0) vp.DRAW_DISTANCE(A - cs.j.Unit() * (gap * sy), x);
    if (y != 0.0) vp.DRAW_DISTANCE(B - cs.i.Unit() * (gap * sx), y);
}
