#pragma once

// The layout of copies along a rail curve, shared by the radial and line clones: evenly by
// their pivots, or end to end by their bounds with a gap between them, with the number of
// copies or the gap given, optionally growing or shrinking linearly from the first copy to the
// last. The layout gives each copy's frame and scale vector; the clone object then makes the
// copy. It also records the on-screen rulers: one tick per copy for pivot spacing, the start
// and end point of each copy for bound spacing.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "objects/clone/CloneFit.h"

#include <vector>

class Cur;
class CloneRailOpt;

// One copy on the rail: its frame (in the rail's coordinates; origin on the rail, i along it,
// right-handed with j = Unit((0, 0, 1) x i)) and its scale vector.
struct CloneRailCopy {
    CSys<double> frame;
    Vec3<double> scale;
};

// The most copies one rail layout makes: a count beyond it, or a tiny source on a long rail,
// makes none (the plan says why) rather than run away with the build.
inline constexpr int c_cloneRailMaxCopies = 1000000;

// The arc length of the rail, and the segment index and parameter at arc length s, s taken into
// 0 .. length first. Both need the rail's arc-length tables (Cur::ReAllocLength).
double CloneRailLength(Cur const& r);
void CloneRailLocate(Cur const& r, double length, double s, int& seg, double& t);

struct CloneRailPlan {
    std::vector<CloneRailCopy> copies;
    // Pivot spacing: a point on the rail and the direction across it, in world coordinates.
    std::vector<BRay<double>> ticks;
    // Bound spacing: where each copy starts and ends on the rail, in world coordinates.
    VectorArray<Vec3<double>, double> ends;
    bool tooMany = false; // nothing laid out: more than c_cloneRailMaxCopies copies asked for
    // Nothing laid out: the gap asks for this many copies, more than the caller can take.
    long long planned = 0;
    CloneUnfit unfit; // bound spacing by the gap laid nothing out, and why
};

// Lays copies of a source of extent sx along x (the pivot's direction on the rail) out on
// rail. rail2 has the same segments as rail (the rail flattened into the frame's XY plane):
// with align 1 ("Ucs") arc lengths and directions are measured on it, else on rail itself;
// either one's arc-length tables are built here. The rail counts as closed by its own closed
// flag. endScale is the last copy's scale factor (1 for none). Copies, ticks and end points
// are appended to plan; its ticks are emptied first.
//
// A single copy on an open rail sits at the rail's start with scale 1; arc lengths beyond
// the rail's ends are taken at its ends; a copy whose direction on the rail is zero is skipped.
// A gap that asks for more than limit copies lays none out and says how many in plan.planned,
// so that a build past the budget is refused before it spends its time on the copies' frames.
// By the gap, a step of no length or less, copies too long for the rail, or copies scaled to no
// size lay none out, and plan.unfit says why; scaling, a count rounded up to copies of no size
// is one fewer (those fill the rail at their size or larger).
void CloneRailLayout(Cur& rail, Cur& rail2, CSys<double> const& frame, CloneRailOpt const& opt,
                     int align, double endScale, double sx, CloneRailPlan& plan,
                     long long limit = c_cloneRailMaxCopies);
