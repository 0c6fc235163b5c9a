#pragma once

// Viewport: the state of one viewport (view axis, pixel size, camera ray, view frame, view and
// pixel boxes) and the drawing helpers built on the primitives of BaseViewport: axis lines,
// screen-box axes, segments, curves, surfaces and polygons, boxes, circles and spheres,
// collision shapes, dimensions, labels and the work-plane grids. It draws nothing by itself:
// the host half supplies the primitives and refreshes the state before each draw and at each
// mouse press. Until then the view axis is -1.

#include "base/BBox.h"
#include "base/SMaster.h"
#include "geom/elem/BaseViewport.h"

template <class T>
class BaseSegment;
template <class T>
class Container;
template <class T>
class CurPick;
template <class T>
class BBubble;
class Curs;
class Pol;
class ShpInst;
class Surf;
class Ucs;

// How a viewport looks at a work plane (its values are with the handles, scene/Hnd.h).
enum e_Alignment : int;

class Viewport : public BaseViewport<double> {
public:
    // How far the axis lines reach beyond their points, in pixels.
    static constexpr double c_axis_reach_pix = 1000.0;

    Viewport();
    ~Viewport() override;

    using BaseViewport<double>::DRAW_CROSS;
    using BaseViewport<double>::DRAW_TEXT;

    // ---- State, as the host half refreshes it
    // -----------------------------------------------------

    e_PAxis m_axis = static_cast<e_PAxis>(-1);
    double m_pixSize = 1.0;
    BRay<double> m_camRay{Vec3<double>(0, 0, 10), Vec3<double>(0, 0, -1)};
    CSys<double> m_frame{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                         Vec3<double>(0, 0, 0)};
    BBox2D<double> m_box;
    BBox2D<int> m_boxPix;

    // ---- Operations of BaseViewport implemented here -------------------------------------------

    // The distance in the global units ("System" and "Digits" of the global options).
    void CalcDistString(DynamicString<char>& out, double d) const override;
    // Text centred on the pixel position of a world point.
    void DRAW_TEXT(Vec3<double> const& p, char const* text, e_Col c) override;
    // The snap radius: pixel size times "SnapPix" of the snap options, read at every call.
    double SnapSize() const override;
    BRay<double> const& CamRay() const override { return m_camRay; }
    double PixSize() const override { return m_pixSize; }
    e_PAxis PAxis() const override { return m_axis; }
    CSys<double> const& RCSysC() const override { return m_frame; }
    BBox2D<double> const& Box() const override { return m_box; }

    // The viewport manages itself: shared references to it read null once it is gone.
    virtual bool IsThisSM() const { return true; }
    virtual SMaster<Viewport> const* ThisSMC() const { return &m_master; }
    virtual SSlave<Viewport> const* ThisSLC() const { return &m_master; }
    virtual SMaster<Viewport>* ThisSM() { return &m_master; }
    virtual SSlave<Viewport>* ThisSL() { return &m_master; }

    // The height of the view in pixels; 0 when the host does not tell.
    virtual int HeightPix() const { return 0; }

    // ---- View questions ----------------------------------------------------------------------

    // 1 when the view looks onto the plane of cs, 0 along it, 2 otherwise.
    e_Alignment CalcAlignment(CSys<double> const& cs) const;
    // v clamped into the view box shrunk by d on every side.
    Vec2<double> CalcVptLimit(Vec2<double> const& v, double d) const;
    // The grid step of the snap options ("GridUnit"), read at every call.
    static double GridUnit();

    // ---- Drawing helpers ---------------------------------------------------------------------

    // Nothing: a host draws screen crosses itself.
    void DRAW_CROSS_SCR(Vec3<double> const& /*p*/, int /*px*/, e_Col /*c*/) {}
    // A tick from p + d * px pixels to p - d * px pixels (d as given).
    void DRAW_RULER(Vec3<double> const& p, Vec3<double> const& d, int px, e_Col c);
    // The line through a and b, reaching 1000 pixels beyond each of them; the half line from a
    // through b, reaching 1000 pixels beyond b. Equal points draw a point-long line.
    void DRAW_AXIS(Vec3<double> const& a, Vec3<double> const& b, e_Col c);
    void DRAW_HAXIS(Vec3<double> const& a, Vec3<double> const& b, e_Col c);
    // The line through p along d cut at the view box, labelled "+label" at the end farther
    // along d and "-label" at the other; nothing without a view box or when the line does not
    // cross exactly two sides.
    void DRAW_AXIS_SCRBOX(Vec3<double> const& p, Vec3<double> const& d, char const* label,
                          e_Col line, e_Col text);
    // A segment as the polyline through its span division points (NurbsDiv pieces per span),
    // whole or between the parameters t0 and t1.
    void DRAW_NSEG(BaseSegment<double> const& seg, e_Col c);
    void DRAW_NSEG(BaseSegment<double> const& seg, double t0, double t1, e_Col c);
    // The half of a picked curve segment at its picked end, with markers at both ends.
    void DRAW_NSEGEND(Curs const& curs, CurPick<double> const& pick, e_Col c);
    // A chain of segments as one polyline (every segment's points, joints listed twice),
    // optionally taken from a frame to world first.
    void DRAW_CUR(Container<BaseSegment<double>> const& segs, bool flag, e_Col c);
    void DRAW_CUR(Container<BaseSegment<double>> const& segs, bool flag, CSys<double> const& cs,
                  e_Col c);
    // The allocated, outer, non-singular edges of a surface.
    void DRAW_SURF(Surf const& surf, e_Col c);
    // The closed outline of a mesh polygon, in world or taken from cs to world. A host that
    // can fill polygons replaces the framed form.
    void DRAW_POLYGON(Pol const& pol, e_Col c);
    virtual void DRAW_POLYGON(Pol const& pol, CSys<double> const& cs, e_Col c);
    // A box given in a frame: the outlines of its min-z and max-z faces.
    void DRAW_BOX(CSys<double> const& cs, BBox<double> const& b, e_Col c);
    // Nothing.
    void DRAW_BOX_SCR(BBox<double> const& /*b*/, e_Col /*c*/) {}
    // Nothing here; a host may frame objects.
    virtual void DRAW_OBJ_FRAME(BBox<double> const& /*box*/, char const* /*note*/, e_Col /*c*/) {}
    // The note centred 30 units below the view-plane rectangle of a world box.
    void DRAW_OBJ_NOTE(BBox<double> const& b, char const* note, e_Col c);
    // A circle of radius r in the frame's XY plane with 4 * max(n, 1) chords; a sphere as the
    // frame's three great circles; the pick bubble as a sphere of 32.
    void DRAW_CIRC(CSys<double> const& cs, double r, int n, e_Col c);
    void DRAW_SPH(CSys<double> const& cs, double r, int n, e_Col c);
    void DRAW_BUB(BBubble<double> const& b, e_Col c);
    // The collision shape of a shape instance (sphere, box or cylinder).
    void DRAW_INST_COL(ShpInst const& inst, e_Col c);
    // An arc between the legs a-apex and b-apex and the angle in degrees.
    void DRAW_ANGLE(Vec3<double> const& a, Vec3<double> const& apex, Vec3<double> const& b,
                    e_Col c);
    // The axes of a work plane through its origin, labelled "x" and "y" px pixels out.
    void DRAW_UCS(CSys<double> const& cs, e_Col c, int px);
    // A length in the global units at p. Virtual so that a test can watch it.
    virtual void DRAW_DISTANCE(Vec3<double> const& p, double d);
    // The length of a-b at its midpoint, moved 25 pixels away from side when given.
    void DRAW_DISTANCE(Vec3<double> const& a, Vec3<double> const& b, Vec3<double> const* side);
    // An integer label at p.
    void DRAW_INT(Vec3<double> const& p, int n, e_Col c);
    // A text at p + n * (px pixels * scale).
    void DRAW_COMMENT_NORM(Vec3<double> const& p, Vec3<double> const& n, double scale, int px,
                           char const* text, e_Col c);

    // ---- Work-plane grids --------------------------------------------------------------------

    // The grid nodes of a work plane aligned with the world axes, in an axis view; the mark's
    // column and row (the grid candidate's indexes) drawn as ticks, the other nodes as dots.
    void DRAW_ORTHO_GRID(Ucs& ucs, Vec2<int> const& mark);
    // The same for any other view of the plane, at most 100 steps around the point under the
    // view's centre.
    void DRAW_UCS_GRID(Ucs& ucs, Vec2<int> const& mark);

private:
    // One grid node (i, j) of the plane cs by the node rule.
    void DrawGridNode(CSys<double> const& cs, double step, long long i, long long j,
                      Vec2<int> const& mark);
    // The nodes from (i0, j0) to (i1, j1); nothing for an empty range.
    void DrawGridNodes(CSys<double> const& cs, double step, long long i0, long long i1,
                       long long j0, long long j1, Vec2<int> const& mark);

    SMaster<Viewport> m_master{this};
    // Text of DRAW_INT.
    DynamicString<char> m_text;
};

// A polygon's edges as lines in any viewport, its points taken from `cs` to world.
void DrawPolOutline(BaseViewport<double>& vp, Pol const& pol, CSys<double> const& cs, e_Col c);

// The angle (radians) between a - apex and b - apex; writes the leg ends at 1/2.5 of the shorter
// leg and the text position between them. The last argument does not enter the result.
double CalculateAngleDimPos(Vec3<double>& textPos, Vec3<double>& legA, Vec3<double>& legB,
                            Vec3<double> const& a, Vec3<double> const& apex, Vec3<double> const& b,
                            double pixSize);
// Nine points on the arc from a to b around centre, splitting the angle into eight.
void CalculateArcPnts(Vec3<double> pts[9], Vec3<double> const& centre, Vec3<double> const& a,
                      Vec3<double> const& b);
