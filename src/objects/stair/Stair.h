#pragma once

// Stair: the stair builder. The stair tools and the stair objects make one for a single build:
// construct it over the element sink and the step options tag, call exactly one layout
// (AllocRectangle, AllocChain, AllocArc or AllocSpiral), which fixes the stair frame and
// describes the walking area as flights, then BuildStair, which cuts the flights into steps,
// keeps the stair height and the step height in agreement, and fills the builder's polygon set
// (closed step solids) or, for a tool drawing without depth, its curve set (step outlines),
// plus the optional rails and beams. The caller then writes what the builder holds.
//
// Flights: flight j runs from CrossEdges[j] (front) to CrossEdges[j + 1] (back), with the
// sides LeftEdges[j] and RightEdges[j]; the left side begins at the first control point of the
// front edge, the right side at its last. A cross edge may be empty where a flight begins or
// ends in a point. All segments lie on the base plane (the frame's XY plane) in world
// coordinates; heights are added by the extrusion along the frame's K axis.
//
// Heights: a layout over a negative depth lays the stair under its base plane by that depth
// (and walks it from the other end), so that its top tread ends on the plane. The height the
// stair keeps is only known once its steps are counted (forced, the depth itself; else the
// step count times the step height, whose sign decides the direction): where it asks for
// another base plane or direction, BuildStair lays the stair out again over it, so that a
// build is the one the next build over the height written back gives.
//
// Refused inputs (sizes below the tolerance, a full-circle arc, equal spiral radii, fewer
// than two chain points) leave the frame absent and the edge lists empty, so that BuildStair
// builds nothing. Nothing is reported to the user. Host user-interface thread only.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/CwAcw.h"
#include "base/Edg4.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "geom/segment/BaseSegment.h"
#include "objects/prim/_PrimObj.h"

#include <functional>
#include <memory>

class Curs;
class Polys;
class RailingOpt;
class StepsOpt;
class Tag;
class Zone;

// The most steps one flight is cut into: a step depth that would cut more is taken as a refused
// input (a depth far below the flight's length), not as a stair to build.
inline constexpr double c_stair_max_steps = 100000.0;

// One step of a stair, in the base plane: its cross segments and its side pieces.
struct Step {
    bool Platform = false;
    std::unique_ptr<BaseSegment<double>> Front;   // where the step begins; may be absent
    std::unique_ptr<BaseSegment<double>> Back;    // where it ends; may be absent
    std::unique_ptr<BaseSegment<double>> BackExt; // the end of the extended side pieces
    Container<BaseSegment<double>> Left;          // left side pieces, front to back
    Container<BaseSegment<double>> Right;         // right side pieces, front to back
    Container<BaseSegment<double>> LeftExt;       // pieces prolonged by the step offset
    Container<BaseSegment<double>> RightExt;

    // Takes ownership of the two pieces as the first entries of Left and Right; an absent
    // piece still gives an (empty) entry.
    Step(bool platform, BaseSegment<double>* left, BaseSegment<double>* right);
    Step(Step const&) = delete;
    Step& operator=(Step const&) = delete;

    // The last control point of the last piece of a side; without one, the matching end of
    // Front (its first point on the left, its last on the right); the origin when that is
    // absent too.
    Vec3<double> LeftLastCP() const;
    Vec3<double> RightLastCP() const;
    Vec3<double> LeftExtLastCP() const;
    Vec3<double> RightExtLastCP() const;

    // Cuts one flight into steps and appends them. edges: front, right, back, left (each may
    // be null); up is the stair's up axis. False, nothing appended, when fewer than three edges
    // are present, both sides have no length, or a side cannot be divided.
    // A flight the step depth would cut into more steps than one takes (c_stair_max_steps) is
    // not cut either: tooFine, when given, is set then.
    static bool AllocSteps(Container<Step>& steps, Edg4<BaseSegment<double> const*> edges,
                           bool platform, StepsOpt const& opts, Vec3<double> const& up, double tol,
                           bool* tooFine = nullptr);
    // Merges every run of consecutive landing steps into its first step. Merged steps become
    // null entries (indexes stay stable); null entries are skipped.
    static void ReducePlatformSteps(Container<Step>& steps, double unused);
    // Appends the closed solids of all steps to polys as plain polygons over its point store,
    // faces of neighbouring steps sharing their points; h is the riser height (taken as its
    // magnitude), frame's K axis is up. acw is the rotation sense the caller names; the faces
    // are oriented from the steps' own outlines, outwards. Curved sides take sides samples a
    // segment; 0 takes the options' "SidesPerSeg". With surfaces, the walls over a curved piece
    // are NURBS surfaces of polys over the piece itself instead (one per band, sharing the
    // faces' points at their corners); the treads and undersides stay polygons.
    static void ExtrudeToPolys(Polys& polys, Container<Step> const& steps, StepsOpt const& opts,
                               CSys<double> const& frame, double h, e_CwAcw acw, double tol,
                               int sides = 0, bool surfaces = false);
    // Appends this step's present Front, Back, Left and Right pieces as one-segment open curves.
    void ExportCurs2D(Curs& curs) const;
};

class Stair : public _PrimObj {
    CELL_IDENTITY(GObj, "Stair")
    static Stair* Create() { return nullptr; }

    enum e_Tag : int { e_TagSteps = 2 };

    Container<BaseSegment<double>> CrossEdges;
    Container<BaseSegment<double>> LeftEdges;
    Container<BaseSegment<double>> RightEdges;
    Container<Step> StepList;
    std::unique_ptr<CSys<double>> Frame; // absent until a layout sets it
    // Samples per segment of the curved step sides; 0 takes the steps' own "SidesPerSeg". The
    // tools freeze everything else they write with their own count, and hand it in here so that
    // the steps follow it too.
    int SidesPerSeg = 0;
    // The walls over curved pieces of the steps kept as NURBS surfaces, for tools that write
    // surfaces as surfaces; otherwise they are polygons like every other face.
    bool CurvedWallSurfaces = false;
    // The chain's segments along which the last AllocChain could not offset a side of the
    // stair whole (ChainBendsTurned): the stair is wider than a bend of its chain allows there,
    // and AllocChain refused it.
    int Turned = 0;
    // The rails of the preset railing the last BuildStair built that a negative extension
    // shortened to nothing (RailingObj::m_cropped, its bits of both sides): the railing would
    // come out without them.
    int RailCropped = 0;
    // The NURBS division the preset railing is shown or frozen at, which its count before it is
    // built (RailingObj::CountRailing) takes; and whether that count was past the build budget,
    // when BuildStair built the stair without the railing and its caller refuses the stair.
    int RailDiv = 1;
    bool RailOverBudget = false;
    // Whether the last BuildStair left steps out for a step depth finer than the build's
    // tolerance, or one that cut a flight into more steps than one takes: its caller refuses
    // the stair, naming the step depth.
    bool StepsTooFine = false;

    // The GObj part over elems, the tags, "Steps" bound to steps (which must hold a StepsOpt).
    Stair(Elements& elems, Tag& steps);
    ~Stair() override;

    char const* ChoiceName() const override { return "Stair"; }
    void AllocTags() override;
    // Resets the UV options and the materials; the "Steps" reference stays.
    void DefaultTags() override;
    // Rebinds "Steps" to another step options tag.
    void SetSteps(Tag& steps);
    // The step options behind "Steps"; null when the tag refers to no StepsOpt.
    StepsOpt* StepsM();
    StepsOpt const* StepsC() const;
    // Deletes the edge lists and the steps; the frame stays.
    void Reset();

    // The linked tool draws without depth (its depth kind tag, index 6, holds 0).
    static bool IsTool2d(StepsOpt const& opts);
    // The default frame: origin 0, I (-1, 0, 0), J (0, 1, 0), K (0, 0, 1).
    static CSys<double> DefaultFrame();

    // ---- Layouts (one per builder) -------------------------------------------------------------
    // mode 0 centre, 1 corner, 2 rotate; sizes along the frame's I and J; depth the signed
    // height. One flight from the rectangle's front to its back.
    void AllocRectangle(int mode, int orientHV, double sizeX, double sizeY, double depth,
                        CSys<double> const* frame);
    // A stair along a chain of points: side 0 the stair lies left of it, 1 right, 2 centred;
    // one flight per chain segment. False when refused: among others a width too large for a
    // bend of the chain (Turned counts the segments it leaves no side).
    bool AllocChain(VectorArray<Vec3<double>, double> const& points, int side, double width,
                    double depth, CSys<double> const* frame, double tol);
    // Concentric bands between an arc about the frame origin and its centre.
    void AllocArc(double radius, double angle, double depth, CSys<double> const* frame, double tol);
    // One flight between two concentric arcs.
    void AllocSpiral(double radius, double innerRadius, double angle, double depth,
                     CSys<double> const* frame, double tol);
    // Flights between consecutive picked edges (segment zones of the edge tool): the frame of
    // view axis axis through the first edge's picked end, the height the last zone's value;
    // existing curves or surface edges of the zones' object joining two edges become the
    // sides. False for fewer than two zones. The zones must stay until BuildStair has run.
    bool AllocEdgToStair(Container<Zone>& zones, e_PAxis axis, double tol);
    // The edge tool's handles: only the last zone's, when on.
    static void RefreshEdgHnds(Container<Zone>& zones, bool on);
    // The last zone's value := the height of its picked end above the first zone's along the
    // K axis of axis's frame.
    static void RefreshAutoEdgHeight(Container<Zone>& zones, e_PAxis axis);

    // ---- Steps ---------------------------------------------------------------------------------
    // The flight loop: every flight cut into steps (with landings under the chain tool).
    void AllocCurveSteps(double height, double tol);
    // One flight of a chain stair with landings; false when it cannot be cut (the whole stair
    // is reset when a cut fails).
    bool AddPlatformSteps(BaseSegment<double> const* left, BaseSegment<double> const* right,
                          BaseSegment<double> const* front, BaseSegment<double> const* back,
                          bool wholeFlight, double tol);

    // ---- Assembly ------------------------------------------------------------------------------
    // The steps, the height and step height kept in agreement, the solids or 2-D outlines, the
    // rails and the beams. height holds the signed total height (a distance cell).
    void BuildStair(bool forceHeight, Tag& height, e_CwAcw acw, RailingOpt const& rail, double tol);
    // side 1 the right rail, 0 the left one; other values nothing.
    void BuildRail(int side, RailingOpt const& rail, double tol);
    void BuildBeam(double tol);

private:
    // The last layout, to be made again over another depth, and the depth it was made over.
    std::function<void(Stair&, double)> m_relayout;
    double m_laidDepth = 0.0;

    // Replaces the frame by a copy of frame or the default one.
    void SetFrame(CSys<double> const* frame);
    // Keeps lay as the layout made over depth.
    void KeepLayout(double depth, std::function<void(Stair&, double)> lay);
    // The edge layout over the given height.
    bool AllocEdgToStairAt(Container<Zone>& zones, e_PAxis axis, double height, double tol);
};

// Registers the stair option sets, enumerations and objects.
void RegisterStairCells();
