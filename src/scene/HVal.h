#pragma once

// Value handles: the binding of a handle to a number held in a tag of its tool, zone or pick (a
// depth, a radius, an offset, an angle, a weight), and the cell that says how that number
// behaves.
//
// ValType: a tagged cell of three enumerations that a tool keeps in one tag and hands to every
// handle it makes, so that one setting governs all its handles: "Type" (0 weight, 1 distance,
// 2 angle in radians; anything else is neither adjusted nor labelled), "Adjust" (0 a drag
// always adjusts, 1 only with Shift, -1 never) and "Range" (0 unlimited, 1 not below 0, 2 not
// above 0, 3 between the handle's own limits).
//
// HVal: embedded in every handle. It holds shared references to the value tag and the
// value-type tag (they never keep a tag alive: a tag that is gone reads as unbound), the value
// at the last press and the handle's own limits. A drag is always measured from the press, so
// the number follows the mouse without drifting and a drag back to the press point restores
// the press value. Rounding to the grid or to the precision steps is done in floating point:
// no step the options allow can overflow an integer, and a step that is zero, not finite or
// too fine to change the number leaves it as it is.
//
// Host user-interface thread only.

#include "base/SMaster.h"
#include "cell/HCell.h"

#include <limits>

class BEvent;
class Tag;

class ValType : public HCell {
    CELL_IDENTITY(HCell, "ValType")
    static ValType* Create() { return new ValType(); }

    enum e_Tag : int { e_Type = 0, e_Adjust, e_Range, e_TagCount };
    // Values of "Type".
    enum e_Kind : int { e_KindWeight = 0, e_KindDist = 1, e_KindAngle = 2 };
    // Values of "Adjust".
    enum e_Adj : int { e_AdjNever = -1, e_AdjAlways = 0, e_AdjShift = 1 };
    // Values of "Range".
    enum e_Rng : int { e_RngNone = 0, e_RngPositive, e_RngNegative, e_RngMinMax };

    ValType();
    ~ValType() override;

    // Creates the tags that are missing (from the first one missing), so a part-filled cell
    // gets no doubles.
    void AllocTags() override;
    // RangeDefault, then AdjustDefault and TypeDefault.
    void DefaultTags() override;
    // "Range" := 0, the tag marked dirty.
    void RangeDefault();
    // These two leave their tags as they are: the tool that owns the cell sets them.
    void AdjustDefault() {}
    void TypeDefault() {}

    // The values of the three tags; -1 (type, adjust) or 0 (range) for a missing tag.
    int Type() const { return IntOf(e_Type, -1); }
    int Adjust() const { return IntOf(e_Adjust, -1); }
    int Range() const { return IntOf(e_Range, 0); }
    // Writes the three values, each tag marked dirty.
    void Set(int type, int adjust, int range);

private:
    int IntOf(int tag, int missing) const;
};

class HVal {
public:
    SSlave<Tag> m_val;   // the tag whose cell holds the number; empty when nothing is edited
    double m_down = 0.0; // the number at the last press
    SSlave<Tag> m_type;  // the tag holding the governing ValType; may be empty
    double m_min = std::numeric_limits<double>::lowest(); // own lower limit (range 3)
    double m_max = std::numeric_limits<double>::max();    // own upper limit (range 3)

    // A drag of less than this many world units (or radians, or weight units) is none: the
    // number returns to the press value, and a click without a move writes nothing, so the
    // owner is not marked dirty by it.
    static constexpr double c_min_delta = 1e-10;

    HVal() = default;
    explicit HVal(Tag& val);
    HVal(Tag& val, Tag& type);
    HVal(HVal const&) = delete;
    HVal& operator=(HVal const&) = delete;

    // ---- Reading -------------------------------------------------------------------------------

    // The value tag is bound, alive and holds a number (a double-valued cell).
    bool IsVal() const;
    // The current number; 0 when unbound.
    double Val() const;
    // The governing ValType; null without a value-type tag (or when it holds none).
    ValType const* TypeCell() const;
    // The "Type" of the value-type tag; -2 without one (so that "no tag" is told apart from
    // a type that is not adjustable).
    int Kind() const;
    static constexpr int c_no_type = -2;

    // ---- Operations ----------------------------------------------------------------------------

    // False without a value-type tag; true when "Adjust" is 0; otherwise true only when shift
    // is non-zero and "Adjust" is 1.
    bool IsValAdjust(int shift) const;
    // Press value := the current number (nothing when unbound).
    void MouseDown();
    // Changes the number by the horizontal drag since the press, rounded by type and limited;
    // true when the number was written.
    bool AdjustValue(BEvent const& ev);
    // The interval of the current range.
    void CalcMinMax(double& lo, double& hi) const;
    // v limited to the range: min(v, hi), then max(that, lo), so lo wins when lo > hi.
    double CalcLimitedVal(double v) const;
    // Writes CalcLimitedVal(v) through the tag's dirty-marking access; nothing when unbound.
    void SetValLimitDirt(double v);
    // Rebinds the value tag; the value-type tag and the press value stay.
    void SetValSL(SSlave<Tag> const& val) { m_val = val; }

    // ---- Steps ---------------------------------------------------------------------------------

    // v rounded to the nearest multiple of step, halves away from zero. v unchanged when step
    // is not above 0 or not finite, or when v / step is so large that every double there is
    // already a whole number of steps (this also keeps huge quotients from any integer type).
    static double RoundToStep(double v, double step);
    // The change of a weight or an angle for the horizontal drag since the press: one step of
    // stepSize per `sens` pixels. A sensitivity below 1 counts as 1 (0 would divide by zero);
    // a change that is not finite counts as none.
    static double DeltaRawX(BEvent const& ev, int sens, double stepSize);
    // The snap options' "DeltaSens", "DeltaWeightPrec" and "DeltaAnglePrec" (1, 2 and 0 while
    // there are no options).
    static int OptDeltaSens();
    static int OptWeightPrec();
    static int OptAnglePrec();
    // 10^-prec, and (pi/180) * 10^-prec: the weight and angle steps of a precision.
    static double WeightStep(int prec);
    static double AngleStep(int prec);
    // The legacy option block's grid step when its grid mode is 2 and the step is above 0;
    // 0 otherwise.
    static double LegacyGridStep();

private:
    Cell* ValCellM() const;
};
