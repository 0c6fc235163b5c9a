#pragma once

// BEvent: the one scene event. The host half refreshes it for every press and drag (and a few
// tools for a release) and hands it to the active tool, its handles and zones and to every snap
// routine. It carries where the cursor is (a ray, a viewport position), where the last press
// was, the rectangle or lasso of a selection gesture, the phase and the modifier keys, and the
// snap state: the candidates of one search, the chosen candidate, the snap rays and frame of a
// constrained search, the guide points and rays drawn while snapping, and the snap-out point
// that tools consume.
//
// Geometry code (elements, curves, surfaces) sees it as Event<double>; the polygon model and the
// scene offer their candidates through AddSnapPnt. The searches that read the options tree, the
// handles and the work plane (the constrained, edge and work-plane searches, the option-scaled
// thresholds) are the tool framework's: they are declared here and defined by the tool library.
//
// Host user-interface thread only; snap routines on worker threads only read it.

#include "base/BBox.h"
#include "base/BBubble.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Event.h"
#include "geom/elem/SnapMask.h"
#include "mesh/polys/WrapPick.h"

#include <memory>
#include <vector>

template <class T>
class BaseSegment;
class Hnd;
class Snap;
class SnapOpt;
class Ucs;
class Viewport;
class Wrap;

class BEvent : public Event<double> {
public:
    // The phase of the mouse call; the host of this system also refreshes hovers (3).
    enum e_EventPhase : int {
        e_PhaseNone = -1,
        e_PhaseDown = 0,
        e_PhaseUp = 1,
        e_PhaseDrag = 2,
        e_PhaseHover = 3,
    };
    // How a drag selects: a plain click, a rectangle or a lasso.
    enum e_MouseSelect : int { e_SelectClick = 0, e_SelectRect = 1, e_SelectLasso = 2 };
    // The modifier flags of the last press.
    enum f_EventFlag : int { f_Shift = 1, f_Ctrl = 2 };
    // The projection axes that are not axis views.
    static constexpr int c_axis_persp = 6;
    static constexpr int c_axis_iso = 7;
    // The view values without a viewport.
    static constexpr double c_no_vpt_pix_size = 1.0 / 6300.0;
    static constexpr double c_no_vpt_thresh = 1.0 / 630000.0;
    // Without a viewport the camera stands this far behind the cursor on its ray: far enough
    // that distances from it rank points by their depth along the view, as an axis view does.
    static constexpr double c_no_vpt_cam_dist = 1.0e7;
    // Growth steps of the lasso and the candidate list.
    static constexpr int c_lasso_step = 1024;
    static constexpr int c_cand_step = 16;
    // A point within this distance of a grid line lies on it.
    static constexpr double c_grid_line_tol = 1e-10;

    // The work plane of a coordinate-system handle, for the candidate filter of a perspective
    // view: answers whether hnd is such a handle and, when it has a live work plane, that plane's
    // frame (null otherwise). Installed by the scene library with the handles.
    static inline CSys<double> const* (*s_csHndPlane)(Hnd const& hnd, bool& isCs) = nullptr;

    // The snapping engine that last snapped this event; not owned, null when none.
    Snap* m_snap = nullptr;

    BEvent();
    // Phase, flags, viewport, event ray and the event and press viewport positions; the mode is
    // 0 and everything else starts empty.
    BEvent(BEvent const& src);
    BEvent& operator=(BEvent const&) = delete;
    ~BEvent() override;

    // ---- Shared references -------------------------------------------------------------------

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<BEvent> const* ThisSMC() const { return &m_master; }
    virtual SSlave<BEvent> const* ThisSLC() const { return &m_master; }
    virtual SMaster<BEvent>* ThisSM() { return &m_master; }
    virtual SSlave<BEvent>* ThisSL() { return &m_master; }

    // ---- What only the host half answers -------------------------------------------------------

    // Rounds a length by the host-side grid; false (len unchanged) without a host.
    virtual bool SnapPlatfLenght(double& /*len*/) const { return false; }
    // The host form of the event; null without a host.
    virtual BEvent* SnapPlatfPnt() { return nullptr; }

    // ---- The event as geometry sees it ---------------------------------------------------------

    // Viewport position of a world point, by the viewport's projection axis: perspective (6),
    // the frame's plane (7), else the axis tables of the event's axis.
    void CalcPntVpt(Vec2<double>& out, Vec3<double> const& p) const override;
    // The viewport of the mouse call; null when there is none or it is gone.
    BaseViewport<double> const* VptC() const override;
    // The origin of the viewport's camera ray. Without a viewport a point far behind the cursor
    // on its ray.
    Vec3<double> CamPnt() const override;
    // The viewport's projection axis; 6 without a viewport.
    e_PAxis PAxis() const override;
    // The viewport's pixel size; 1/6300 without a viewport.
    double PixSize() const override;
    Vec2<double> const& EventVpt() const override { return m_eventVpt; }
    BBox2D<double> const& EventBoxVpt() const override { return m_eventBoxVpt; }
    DynamicArray<Vec2<double>> const& EventLassoVpt() const override { return m_lasso; }
    BRay<double> const& EventRay() const override { return m_eventRay; }
    int MouseSelectMode() const override { return m_mouseSelect; }

    // ---- Accessors -----------------------------------------------------------------------------

    // The 3-D box of the gesture (event-ray origins), with its valid flag.
    BBox<double> const& EventBox() const { return m_eventBox; }
    BRay<double> const& DownRay() const { return m_downRay; }
    virtual Vec2<double> const& DownVpt() const { return m_downVpt; }
    // The cursor in pixels as the host gave it (SetEventPix); an event that was given none
    // answers its viewport position.
    virtual Vec2<double> EventPix() const { return m_isEventPix ? m_eventPix : EventVpt(); }
    void SetEventPix(Vec2<double> const& pix) {
        m_eventPix = pix;
        m_isEventPix = true;
    }
    // The mouse phase (e_EventPhase).
    virtual int Phase() const { return m_phase; }
    // The event as the geometric elements' snap routines read it.
    virtual Event<double> const* GeomEventC() const { return this; }
    // The viewport of the mouse call; the scene's viewport manages itself, so the reference
    // reads null once it is gone. A template so that this layer needs only its declaration.
    template <class V>
    void SetVpt(V* vpt) {
        m_vpt = vpt;
        m_vptBase = vpt;
    }
    // The view's geometric tolerance: the viewport's Thresh; 1/630000 without a viewport.
    virtual double ViewThresh() const;

    // The snap-out point: read by the snapping, replaced by the snapped point.
    Vec3<double> const& EventPnt() const { return m_eventPnt; }
    void SetEventPnt(Vec3<double> const& p) { m_eventPnt = p; }
    // A copy of the snap-out point: what the point-placing tools and the handles consume.
    virtual Vec3<double> CalcSnapOut() const { return m_eventPnt; }
    bool IsShift() const { return (m_flags & f_Shift) != 0; }
    bool IsCtrl() const { return (m_flags & f_Ctrl) != 0; }

    // ---- Projections
    // -----------------------------------------------------------------------------

    // The ray from the camera toward p met with the viewport's plane, in the frame's X and Y;
    // the frame projection when that ray runs along the plane.
    virtual void CalcPerspPntVpt(Vec2<double>& out, Vec3<double> const& p) const;
    // p in the X and Y of the viewport frame.
    virtual void CalcIsoPntVpt(Vec2<double>& out, Vec3<double> const& p) const;
    // The axis tables relative to the frame origin; the frame projection for an axis that
    // names no axis view (so -1, not refreshed, indexes nothing).
    virtual void CalcOrthoPntVpt(Vec2<double>& out, Vec3<double> const& p, e_PAxis axis) const;

    // ---- Hit tests
    // -------------------------------------------------------------------------------

    // Mode 0: the event-ray origin's two in-view coordinates lie in box widened by r; a gesture:
    // the valid event box overlaps box on those coordinates. In a view that is no axis view the
    // viewport rectangle of box's corners is tested against the cursor's viewport position.
    virtual bool IsIntersectInOrtho(BBox<double> const& box, double r) const;
    // The event-ray origin's two in-view coordinates lie in box widened by r (the cursor's
    // viewport position in a view that is no axis view).
    virtual bool IsIntersectBox2D(BBox2D<double> const& box, double r) const;
    // A gesture: box's viewport rectangle overlaps the gesture rectangle widened by r. Mode 0:
    // the ray passes through the bubble, or the bubble's point nearest the ray lies within r of
    // the cursor in the viewport (perspective and isometric views only).
    virtual bool IsIntersectInPersp(BBubble<double> const& bubble, BBox<double> const* box,
                                    double r) const;

    // ---- Thresholds ----------------------------------------------------------------------------

    // n pixels carried to the depth of p: PixSize * n * |camera - p| / |camera - ray origin|; the
    // unscaled distance when the ray starts at the camera.
    double CalcSnapThreshPersp(double n, Vec3<double> const& p) const;
    // The snap options' "SelPix" in viewport units (tool library).
    double CalcSelVptThresh() const;
    // Whether a viewport position lies within "SnapPix" pixels of the cursor (tool library).
    bool IsPntSnapVpt(Vec2<double> const& vpt) const;
    // With the legacy snap-grid mode 2 and a grid value above 0, len to the nearest multiple of
    // the grid (halves away from zero); else unchanged (tool library).
    void SnapLenght(double& len, Ucs const& ucs) const;
    // The horizontal drag since the press as a weight and as an angle change, one step of
    // 10^-prec per "DeltaSens" pixels (tool library). 0 for a drag that cannot be measured.
    double DeltaWeightRawX(SnapOpt const& opt) const;
    double DeltaAngleRawX(SnapOpt const& opt) const;

    // ---- Refresh and drawing
    // ---------------------------------------------------------------------

    // After the host half has set phase, flags, ray, viewport position and snap-out point: a
    // press starts the gesture; a release ends it and resets the snap state; a drag grows the
    // gesture by the mode and resets the snap state.
    void RefreshdSystem();
    // The gesture (same view, dragging), the guide rays and points, and the chosen candidate.
    virtual void Draw(BaseViewport<double>& vp) const;

    // ---- Snap candidates
    // -------------------------------------------------------------------------

    // Deletes the candidates, the snap rays and frame, zeroes the grid indexes and empties the
    // guides. The chosen candidate goes with its candidate.
    virtual void ResetSnap();
    // Offers one candidate; the pick (may be null) is taken over in every case. Refused when off
    // a coordinate-system handle's work plane in perspective, or farther than the snap size from
    // the cursor. A snap frame moves the stored point onto its plane along the view direction.
    virtual bool AddSnapPnt(SSlave<Hnd> const& hnd, f_SnapMask kind, WrapPick* pick,
                            Vec3<double> const& pnt, Vec3<double> const& norm);
    // A perspective or isometric view and a coordinate-system handle.
    bool IsPerspUcsLimited(SSlave<Hnd> const& hnd) const;
    // The best candidate by depth, then kind, then viewport distance; null when there is none.
    virtual WrapEventPick const* CalcBestEPick() const;
    // The best candidate becomes the chosen one; the grid indexes stay only where it lies on its
    // grid line.
    void AllocSnapOut();
    // The candidate chosen by AllocSnapOut; null when none (or after a reset).
    WrapEventPick const* ChosenPick() const;
    // Clones of the pick records of the candidates on wrap, in candidate order; their count.
    int ExportWrapPicks(Container<GeomPick<double>>& out, SSlave<Wrap> const& wrap) const;
    int CandCount() const { return int(m_cands.size()); }
    WrapEventPick const* Cand(int i) const { return m_cands[size_t(i)].get(); }
    // Appends a candidate as it stands, past the filters of AddSnapPnt (owned from now on).
    void AddCand(WrapEventPick* cand);

    // ---- Constrained, edge and work-plane searches (tool library) ------------------------------

    // The constraint point or ray of the dragged handle, the snap frame and the grid lines.
    void AllocSnapConstrain(SSlave<Hnd> const& hnd, Ucs const& ucs);
    // Perpendicular and tangent feet, centres, ruler divisions, ray crossings and intersections
    // of the edge and face candidates found so far.
    void AllocSnapGeomEdg(SSlave<Hnd> const& hnd, Ucs const& ucs);
    // The first crossing of the ray with a segment in snap-frame coordinates, offered as a
    // derived candidate; false without one.
    bool SnapGeomEdgRay(BRay<double> const& ray, f_SnapMask kind, WrapEventPick const& cand,
                        BaseSegment<double> const& seg, SSlave<Hnd> const& hnd);
    // The plain work-plane or grid point, when there is a snap frame and still no candidate.
    void AllocSnapUcs(Ucs const& ucs);

    // ---- Fields ------------------------------------------------------------------------------

    int m_mouseSelect = e_SelectClick; // e_MouseSelect; set from outside before a gesture
    int m_phase = e_PhaseNone;         // e_EventPhase
    int m_flags = 0;                   // f_EventFlag of the last press
    BRay<double> m_eventRay{Vec3<double>(0.0, 0.0, 0.0), Vec3<double>(0.0, 0.0, -1.0)};
    BBox<double> m_eventBox;
    BRay<double> m_downRay{Vec3<double>(0.0, 0.0, 0.0), Vec3<double>(0.0, 0.0, -1.0)};
    Vec2<double> m_eventVpt{0.0, 0.0};
    BBox2D<double> m_eventBoxVpt;
    DynamicArray<Vec2<double>> m_lasso;
    Vec2<double> m_downVpt{0.0, 0.0};
    // The constraint ray and the grid lines along the work plane's X (row) and Y (column).
    std::unique_ptr<BRay<double>> m_snapRay[3];
    // The plane the candidates are brought onto; empty outside a constrained search.
    std::unique_ptr<CSys<double>> m_snapCs;
    // The grid cell (column, row) of a grid candidate; 0 when none.
    int m_gridI[2] = {0, 0};
    // Guide points (a pivot the cursor passed near, centres, ruler divisions) and guide rays.
    std::vector<Vec3<double>> m_marked;
    std::vector<BRay<double>> m_guideRays;
    Vec3<double> m_eventPnt{0.0, 0.0, 0.0}; // the snap-out point

private:
    // The viewport frame; the world frame without a viewport.
    CSys<double> const& VptFrame() const;
    // The index of the best candidate; -1 when there is none.
    int CalcBestI() const;
    // Offers a point derived from a candidate: the candidate's kind plus bits, a clone of its
    // wrap pick with no edge parameter, its normal (tool library).
    bool AddDerivedPnt(SSlave<Hnd> const& hnd, f_SnapMask kind, WrapEventPick const& cand,
                       Vec3<double> const& p);

    SMaster<BEvent> m_master{this};
    SSlave<Viewport> m_vpt;
    BaseViewport<double>* m_vptBase = nullptr; // valid while m_vpt reads non-null
    Vec2<double> m_eventPix{0.0, 0.0};
    bool m_isEventPix = false;
    std::vector<std::unique_ptr<WrapEventPick>> m_cands;
    WrapEventPick const* m_chosen = nullptr; // one of m_cands; cleared with them
};
