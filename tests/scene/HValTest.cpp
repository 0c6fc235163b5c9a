// Value handles: the value-type cell, adjusting a number by dragging within its range, rounding
// to the grid or the precision step without overflow, and the drag protocol's Shift rule.

#include "HndKit.h"
#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"
#include "scene/SceneCells.h"
#include "sys/VirtualGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

class HValTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterGateCells();
        RegisterOptionSetCells();
        RegisterSceneCells();
        g_opt.m_obj = new Opt();
        options.m_obj = new OptLeg();
        options.m_obj->Snap().snap_grid_mode = 0;
    }
    void TearDown() override {
        options.ResetObj();
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }
    SnapOpt& Snap() { return *g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    void SetSnapInt(int tag, int v) { *Snap().TagM(tag).IntDirt() = v; }
    void SetGrid(int mode, double g) {
        options.m_obj->Snap().snap_grid_mode = mode;
        options.m_obj->Snap().snap_grid_value = g;
    }
};

// A tool holding a number (a distance, an angle or a plain double) and a value type.
class HValTool : public HCell {
public:
    HValTool(double v, int type, int adjust = 0, int range = 0) {
        AddTag("Val", new DistCell(v));
        AddTag("ValType", new ValType());
        Type().Set(type, adjust, range);
    }
    Tag& ValTag() { return static_cast<Tag&>(TagM(0)); }
    Tag& TypeTag() { return static_cast<Tag&>(TagM(1)); }
    ValType& Type() { return *static_cast<ValType*>(TagM(1).GetM()); }
    double Val() const { return static_cast<DblCell const*>(TagC(0).Get())->Val(); }
    void SetVal(double v) { static_cast<DblCell*>(TagM(0).GetM())->Ini(v); }
};

// Press at the current value, drag dx view-plane units (at pixel size ps) to the right.
bool HValDrag(Hnd& h, HndEvent& ev, double dx) {
    ev.Press();
    h.DownHnd();
    ev.DragX(dx);
    return h.AdjustValue(ev);
}

} // namespace

TEST_F(HValTest, ValTypeTagsAndDefaults) {
    ValType vt;
    ASSERT_EQ(vt.TagCount(), 3);
    char const* const names[] = {"Type", "Adjust", "Range"};
    unsigned long long const keys[] = {ec_ValType::c_skey, ec_ValAdjust::c_skey,
                                       ec_ValRange::c_skey};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(vt.TagC(i).m_name.Str(), names[i]);
        EXPECT_EQ(vt.TagC(i).Get()->CellSKey(), keys[i]);
    }
    EXPECT_EQ(vt.Type(), -1);
    EXPECT_EQ(vt.Adjust(), -1);
    EXPECT_EQ(vt.Range(), 0);
    // Reset: only the range goes back (and is marked); type and adjust are the tool's.
    vt.Set(2, 1, 3);
    vt.Refresh();
    vt.DefaultTags();
    EXPECT_EQ(vt.Type(), 2);
    EXPECT_EQ(vt.Adjust(), 1);
    EXPECT_EQ(vt.Range(), 0);
    EXPECT_TRUE(vt.TagC(ValType::e_Range).IsDirty());
    // Allocating again adds nothing.
    vt.AllocTags();
    EXPECT_EQ(vt.TagCount(), 3);
    // Made through the registry by name.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(ValType::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<ValType*>(made.get())->TagCount(), 3);
}

TEST_F(HValTest, ShiftDecidesWhenAdjustIsOne) {
    HValTool tool(1.0, ValType::e_KindDist, ValType::e_AdjShift);
    HVal v(tool.ValTag(), tool.TypeTag());
    EXPECT_FALSE(v.IsValAdjust(0)); // without Shift the handle moves
    EXPECT_TRUE(v.IsValAdjust(1));  // with Shift the number changes
    tool.Type().Set(ValType::e_KindDist, ValType::e_AdjAlways, 0);
    EXPECT_TRUE(v.IsValAdjust(0));
    tool.Type().Set(ValType::e_KindDist, ValType::e_AdjNever, 0);
    EXPECT_FALSE(v.IsValAdjust(1));
    HVal untyped(tool.ValTag());
    EXPECT_FALSE(untyped.IsValAdjust(1));
}

TEST_F(HValTest, RangesLimitTheNumber) {
    HValTool tool(0.0, ValType::e_KindDist);
    HVal v(tool.ValTag(), tool.TypeTag());
    double lo = 0;
    double hi = 0;
    struct Row {
        int range;
        double in, out;
    };
    double const big = std::numeric_limits<double>::max();
    Row const rows[] = {{0, -5, -5}, {1, -5, 0},      {1, 5, 5},     {2, 5, 0},
                        {2, -5, -5}, {3, -big, -big}, {3, big, big}, {7, -5, -5}};
    for (Row const& r : rows) {
        tool.Type().Set(ValType::e_KindDist, 0, r.range);
        EXPECT_EQ(v.CalcLimitedVal(r.in), r.out) << "range " << r.range;
    }
    tool.Type().Set(ValType::e_KindDist, 0, 3);
    v.m_min = 1.0;
    v.m_max = 2.0;
    v.CalcMinMax(lo, hi);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 2.0);
    EXPECT_EQ(v.CalcLimitedVal(7.0), 2.0);
    // Crossed limits: the lower one wins.
    v.m_min = 3.0;
    EXPECT_EQ(v.CalcLimitedVal(7.0), 3.0);
    EXPECT_EQ(v.CalcLimitedVal(-7.0), 3.0);
    // Written through the dirty-marking access.
    tool.Refresh();
    v.SetValLimitDirt(10.0);
    EXPECT_EQ(tool.Val(), 3.0);
    EXPECT_TRUE(tool.IsDirty());
}

TEST_F(HValTest, DistanceDragRoundsToTheGridInEveryView) {
    for (int view = 0; view < 3; ++view) {
        SCOPED_TRACE(view);
        HValTool tool(1.0, ValType::e_KindDist, ValType::e_AdjAlways);
        Hnd h(HV3(0, 0, 0), tool.ValTag(), tool.TypeTag());
        HndEvent ev;
        if (view == 1) ev.SetOrtho(1, HV3(0, 0, 0));
        if (view == 2) ev.SetPersp(HV3(0, -10, 10), HV3(0, 1, -1), HV3(0, 0, 0));
        SetGrid(2, 0.25);
        EXPECT_TRUE(HValDrag(h, ev, 0.37));
        EXPECT_DOUBLE_EQ(tool.Val(), 1.25);
        // Measured from the press: the same drag again gives the same number.
        ev.DragX(0.37);
        EXPECT_TRUE(h.AdjustValue(ev));
        EXPECT_DOUBLE_EQ(tool.Val(), 1.25);
        // Back to the press point: nothing written, the press value is still there.
        tool.SetVal(1.0);
        tool.Refresh();
        ev.DragX(0.0);
        EXPECT_FALSE(h.AdjustValue(ev));
        EXPECT_FALSE(tool.IsDirty());
        // Grid mode 1 does not round.
        SetGrid(1, 0.25);
        EXPECT_TRUE(HValDrag(h, ev, 0.37));
        EXPECT_DOUBLE_EQ(tool.Val(), 1.37);
    }
}

// A drag that returns to the press point gives back the press value, exactly, whatever the
// rounding of the type did on the way (the press value 1.1 is no multiple of the grid).
TEST_F(HValTest, DragBackToThePressPointRestoresThePressValue) {
    SetSnapInt(SnapOpt::e_DeltaSens, 1);
    SetSnapInt(SnapOpt::e_DeltaWeightPrec, 2);
    SetSnapInt(SnapOpt::e_DeltaAnglePrec, 0);
    SetGrid(2, 0.25);
    double const deg = std::numbers::pi / 180.0;
    struct Case {
        int type;
        double press, dx, away;
    } const cases[] = {
        {ValType::e_KindDist, 1.1, 0.37, 1.5},
        {ValType::e_KindWeight, 0.333, 10 * 0.25, 0.43},
        {ValType::e_KindAngle, 10.25 * deg, -3 * 0.25, 7.0 * deg},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        HValTool tool(c.press, c.type);
        Hnd h(HV3(0, 0, 0), tool.ValTag(), tool.TypeTag());
        HndEvent ev(0.25);
        ASSERT_TRUE(HValDrag(h, ev, c.dx));
        EXPECT_NEAR(tool.Val(), c.away, 1e-12);
        tool.Refresh();
        ev.DragX(0.0);
        EXPECT_TRUE(h.AdjustValue(ev));
        EXPECT_EQ(tool.Val(), c.press);
        EXPECT_TRUE(tool.IsDirty());
        // Staying there writes nothing more.
        tool.Refresh();
        EXPECT_FALSE(h.AdjustValue(ev));
        EXPECT_FALSE(tool.IsDirty());
    }
}

TEST_F(HValTest, TinyDragWritesNothing) {
    HValTool tool(1.0, ValType::e_KindDist);
    Hnd h(HV3(0, 0, 0), tool.ValTag(), tool.TypeTag());
    HndEvent ev;
    tool.Refresh();
    EXPECT_FALSE(HValDrag(h, ev, 5e-11));
    EXPECT_EQ(tool.Val(), 1.0);
    EXPECT_FALSE(tool.IsDirty());
}

TEST_F(HValTest, DistanceWithRangeOneStopsAtZero) {
    HValTool tool(1.0, ValType::e_KindDist, 0, ValType::e_RngPositive);
    Hnd h(HV3(0, 0, 0), tool.ValTag(), tool.TypeTag());
    HndEvent ev;
    EXPECT_TRUE(HValDrag(h, ev, -3.0));
    EXPECT_EQ(tool.Val(), 0.0);
}

TEST_F(HValTest, WeightDragGrowsTheMagnitude) {
    SetSnapInt(SnapOpt::e_DeltaSens, 1);
    SetSnapInt(SnapOpt::e_DeltaWeightPrec, 2);
    HValTool tool(-0.5, ValType::e_KindWeight);
    Hnd h(HV3(0, 0, 0), tool.ValTag(), tool.TypeTag());
    HndEvent ev(0.25);
    // 10 pixels to the right.
    EXPECT_TRUE(HValDrag(h, ev, 10 * 0.25));
    EXPECT_NEAR(tool.Val(), -0.6, 1e-12);
    // From a positive weight the same drag adds.
    tool.SetVal(0.5);
    EXPECT_TRUE(HValDrag(h, ev, 10 * 0.25));
    EXPECT_NEAR(tool.Val(), 0.6, 1e-12);
    // A sensitivity of 4 pixels per step: a quarter of the change.
    SetSnapInt(SnapOpt::e_DeltaSens, 4);
    tool.SetVal(0.5);
    EXPECT_TRUE(HValDrag(h, ev, 10 * 0.25));
    EXPECT_NEAR(tool.Val(), 0.53, 1e-12); // 0.525 rounds away from zero
}

TEST_F(HValTest, AngleDragStepsOneDegreePerPixel) {
    SetSnapInt(SnapOpt::e_DeltaSens, 1);
    SetSnapInt(SnapOpt::e_DeltaAnglePrec, 0);
    double const deg = std::numbers::pi / 180.0;
    HValTool tool(10 * deg, ValType::e_KindAngle);
    Hnd h(HV3(0, 0, 0), tool.ValTag(), tool.TypeTag());
    HndEvent ev(0.5);
    EXPECT_TRUE(HValDrag(h, ev, -3 * 0.5)); // three pixels to the left
    EXPECT_NEAR(tool.Val(), 7 * deg, 1e-12);
    // Precision 1: a tenth of a degree per pixel.
    SetSnapInt(SnapOpt::e_DeltaAnglePrec, 1);
    tool.SetVal(10 * deg);
    EXPECT_TRUE(HValDrag(h, ev, 3 * 0.5));
    EXPECT_NEAR(tool.Val(), 10.3 * deg, 1e-12);
}

// Any step the panel allows: no overflow, no division by zero, no infinity written.
TEST_F(HValTest, ExtremeStepsNeitherOverflowNorDivideByZero) {
    struct Row {
        char const* name;
        int type, sens, weightPrec, anglePrec;
        double start, dx;
    };
    Row const rows[] = {
        {"sensitivity 0", ValType::e_KindWeight, 0, 2, 0, 0.5, 1.0},
        {"negative sensitivity", ValType::e_KindAngle, -7, 2, 0, 0.5, 1.0},
        {"weight precision 12", ValType::e_KindWeight, 1, 12, 0, 1e6, 1.0},
        {"weight precision 2^31-1", ValType::e_KindWeight, 1, 2147483647, 0, 3.0, 1.0},
        {"weight precision -2^31", ValType::e_KindWeight, 1, -2147483647 - 1, 0, 3.0, 1.0},
        {"angle precision 400", ValType::e_KindAngle, 1, 2, 400, 3.0, 1.0},
        {"angle precision -400", ValType::e_KindAngle, 1, 2, -400, 3.0, 1.0},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        SetSnapInt(SnapOpt::e_DeltaSens, r.sens);
        SetSnapInt(SnapOpt::e_DeltaWeightPrec, r.weightPrec);
        SetSnapInt(SnapOpt::e_DeltaAnglePrec, r.anglePrec);
        HValTool tool(r.start, r.type);
        Hnd h(HV3(0, 0, 0), tool.ValTag(), tool.TypeTag());
        HndEvent ev(0.25);
        HValDrag(h, ev, r.dx);
        EXPECT_TRUE(std::isfinite(tool.Val())) << tool.Val();
        // The number moved the right way or stayed.
        EXPECT_GE(std::fabs(tool.Val()), std::fabs(r.start) * (1 - 1e-15));
    }
    // Precision 12 on a weight of a million: the step is far below what the double resolves
    // beyond 2^31 steps, yet the result is exact.
    SetSnapInt(SnapOpt::e_DeltaSens, 1);
    SetSnapInt(SnapOpt::e_DeltaWeightPrec, 12);
    HValTool tool(1e6, ValType::e_KindWeight);
    Hnd h(HV3(0, 0, 0), tool.ValTag(), tool.TypeTag());
    HndEvent ev(0.25);
    EXPECT_TRUE(HValDrag(h, ev, 4 * 0.25 * 1e3)); // 4000 pixels: 4e-9
    EXPECT_NEAR(tool.Val(), 1e6 + 4e-9, 1e-9);
}

TEST_F(HValTest, RoundToStepHandlesEveryStep) {
    struct Row {
        double v, step, out;
    };
    double const inf = std::numeric_limits<double>::infinity();
    Row const rows[] = {
        {0.37, 0.25, 0.25},        {-0.38, 0.25, -0.5},
        {0.375, 0.25, 0.5},        {-0.375, 0.25, -0.5},
        {1.0, 0.0, 1.0},           {1.0, -0.25, 1.0},
        {1.0, inf, 1.0},           {1e300, 1e-300, 1e300},
        {5e9, 1.0, 5e9},           {5e9 + 0.6, 1.0, 5e9 + 1.0},
        {-3e10 - 0.4, 1.0, -3e10},
    };
    for (Row const& r : rows)
        EXPECT_EQ(HVal::RoundToStep(r.v, r.step), r.out) << r.v << " by " << r.step;
    EXPECT_TRUE(std::isnan(HVal::RoundToStep(std::nan(""), 1.0)));
}

TEST_F(HValTest, UnboundAndVanishedTagsWriteNothing) {
    HndEvent ev;
    Hnd plain(HV3(0, 0, 0));
    EXPECT_FALSE(plain.m_val.IsVal());
    EXPECT_FALSE(HValDrag(plain, ev, 1.0));
    plain.m_val.SetValLimitDirt(3.0); // nothing to write into
    HVal v;
    {
        HValTool tool(2.0, ValType::e_KindDist);
        v.SetValSL(SSlave<Tag>(tool.ValTag()));
        v.m_type = SSlave<Tag>(tool.TypeTag());
        v.MouseDown();
        EXPECT_EQ(v.m_down, 2.0);
    }
    EXPECT_FALSE(v.IsVal());
    EXPECT_EQ(v.TypeCell(), nullptr);
    EXPECT_FALSE(v.AdjustValue(ev));
    v.SetValLimitDirt(4.0);
    v.MouseDown();
    EXPECT_EQ(v.m_down, 2.0);
}

TEST_F(HValTest, RebindingKeepsTypeAndPressValue) {
    HValTool a(1.0, ValType::e_KindDist, 0, ValType::e_RngPositive);
    HValTool b(5.0, ValType::e_KindDist);
    HVal v(a.ValTag(), a.TypeTag());
    v.MouseDown();
    v.SetValSL(SSlave<Tag>(b.ValTag()));
    EXPECT_EQ(v.m_down, 1.0);
    EXPECT_EQ(v.Val(), 5.0);
    v.SetValLimitDirt(-2.0); // a's range still governs
    EXPECT_EQ(b.Val(), 0.0);
}
