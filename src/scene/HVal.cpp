/*
 * Binds a handle to a number in a tag and turns a horizontal mouse drag into a new value for it.
 * MouseDown stores the number at the press; AdjustValue then adds the drag to that stored number,
 * rounds by type and writes through SetValLimitDirt, which applies the range. The ValType cell
 * supplies type, adjust rule and range, and is looked up afresh on each query. Step sizes come
 * from the global snap options and the legacy option block, with fallbacks while these are absent.
 */
#include "scene/HVal.h"

#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/polys/BEvent.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/SnapOpt.h"

#include <cmath>
#include <numbers>

// ---- ValType -----------------------------------------------------------------------------------

ValType::ValType() {
    // Inside a constructor this virtual call runs ValType's own AllocTags.
    AllocTags();
}
ValType::~ValType() = default;

void ValType::AllocTags() {
    // The tests must follow the enum order, since each added tag raises the count the next one
    // compares. With one tag present the first test fails, then 1 and 2 match and "Adjust" and
    // "Range" are added.
    if (TagCount() == e_Type) AddTag("Type", new ec_ValType(-1));
    if (TagCount() == e_Adjust) AddTag("Adjust", new ec_ValAdjust(-1));
    if (TagCount() == e_Range) AddTag("Range", new ec_ValRange(0));
}

void ValType::DefaultTags() {
    RangeDefault();
    AdjustDefault();
    TypeDefault();
}

void ValType::RangeDefault() {
    if (TagCount() <= e_Range) return;
    if (int* const v = TagM(e_Range).IntDirt()) *v = e_RngNone;
}

void ValType::Set(int type, int adjust, int range) {
    int const values[e_TagCount] = {type, adjust, range};
    // Bounded by both counts, so a part-filled cell takes the values it has tags for and the rest
    // are dropped.
    for (int i = 0; i < e_TagCount && i < TagCount(); ++i)
        if (int* const v = TagM(i).IntDirt()) *v = values[i];
}

int ValType::IntOf(int tag, int missing) const {
    if (tag >= TagCount() || !TagC(tag).IsData()) return missing;
    return TagC(tag).Int();
}

// ---- HVal --------------------------------------------------------------------------------------

namespace {

// The double of a value cell: distances, angles and plain numbers all derive from DblCell.
DblCell* HValDblCell(Cell* c) {
    return c != nullptr ? dynamic_cast<DblCell*>(c) : nullptr;
}

// The largest quotient v / step that rounding may still change: from 2^52 on every double is a
// whole number, so the value already lies on a step.
constexpr double c_hval_exact_quotient = 4503599627370496.0;

int HValSnapOptInt(int tag, int fallback) {
    Opt const* const opt = g_opt.m_obj;
    if (opt == nullptr) return fallback;
    SnapOpt const* const snap = opt->TagAs<SnapOpt>(Opt::e_SnapData);
    // A snap option cell with too few tags falls back just as a missing one does.
    if (snap == nullptr || tag >= snap->TagCount()) return fallback;
    return snap->IntAt(tag);
}

} // namespace

HVal::HVal(Tag& val) : m_val(val) {}
HVal::HVal(Tag& val, Tag& type) : m_val(val), m_type(type) {}

Cell* HVal::ValCellM() const {
    Tag* const t = m_val.GetObj();
    return t != nullptr ? t->GetM() : nullptr;
}

bool HVal::IsVal() const {
    return HValDblCell(ValCellM()) != nullptr;
}

double HVal::Val() const {
    DblCell const* const c = HValDblCell(ValCellM());
    return c != nullptr ? c->Val() : 0.0;
}

ValType const* HVal::TypeCell() const {
    Tag const* const t = m_type.GetObj();
    Cell const* const c = t != nullptr ? t->Get() : nullptr;
    // The key is compared before the static_cast, so a tag holding some other kind of cell reads
    // as having no ValType.
    return c != nullptr && c->CellSKey() == ValType::c_skey ? static_cast<ValType const*>(c)
                                                            : nullptr;
}

int HVal::Kind() const {
    ValType const* const vt = TypeCell();
    // May be -1 when the ValType lacks its "Type" tag; AdjustValue rejects that, whereas it treats
    // -2 as a distance.
    return vt != nullptr ? vt->Type() : c_no_type;
}

bool HVal::IsValAdjust(int shift) const {
    ValType const* const vt = TypeCell();
    if (vt == nullptr) return false;
    int const adj = vt->Adjust();
    if (adj == ValType::e_AdjAlways) return true;
    return shift != 0 && adj == ValType::e_AdjShift;
}

void HVal::MouseDown() {
    if (IsVal()) m_down = Val();
}

void HVal::CalcMinMax(double& lo, double& hi) const {
    // lowest() is the most negative double; min() would be the smallest positive one and cut off
    // zero and below.
    lo = std::numeric_limits<double>::lowest();
    hi = std::numeric_limits<double>::max();
    ValType const* const vt = TypeCell();
    if (vt == nullptr) return;
    switch (vt->Range()) {
    case ValType::e_RngPositive:
        lo = 0.0;
        break;
    case ValType::e_RngNegative:
        hi = 0.0;
        break;
    case ValType::e_RngMinMax:
        lo = m_min;
        hi = m_max;
        break;
    default:
        break;
    }
}

double HVal::CalcLimitedVal(double v) const {
    ValType const* const vt = TypeCell();
    // Range 0, a negative range and a missing "Range" tag all mean unlimited.
    if (vt == nullptr || vt->Range() < 1) return v;
    double lo = 0.0;
    double hi = 0.0;
    CalcMinMax(lo, hi);
    return std::max(std::min(v, hi), lo);
}

void HVal::SetValLimitDirt(double v) {
    Tag* const t = m_val.GetObj();
    // The cell type is tested through GetM first, so a tag without a number is left before GetDirt
    // is called on it.
    if (t == nullptr || HValDblCell(t->GetM()) == nullptr) return;
    double const limited = CalcLimitedVal(v);
    HValDblCell(t->GetDirt())->Ini(limited);
}

bool HVal::AdjustValue(BEvent const& ev) {
    if (!IsVal()) return false;
    int const kind = Kind();
    double d = 0.0;
    switch (kind) {
    case c_no_type:
    case ValType::e_KindDist:
        // A distance follows the mouse one to one in viewport units; sensitivity plays no part.
        d = ev.EventVpt().x - ev.DownVpt().x;
        break;
    case ValType::e_KindWeight:
        d = DeltaRawX(ev, OptDeltaSens(), WeightStep(OptWeightPrec()));
        // A drag to the right makes the number larger in magnitude, whatever its sign.
        if (!(m_down > 0.0)) d = -d;
        // From a press value of -2, a raw change of 0.5 becomes -0.5 and gives -2.5. A press value
        // of 0 takes this branch too.
        break;
    case ValType::e_KindAngle:
        d = DeltaRawX(ev, OptDeltaSens(), AngleStep(OptAnglePrec()));
        break;
    default:
        // Neither adjusted nor labelled.
        return false;
    }
    if (!std::isfinite(d)) return false;
    if (std::fabs(d) < c_min_delta) {
        // Back at the press point: the press value returns. A click without a move finds the
        // number still at it and writes nothing, so the owner is not marked dirty.
        if (Val() == CalcLimitedVal(m_down)) return false;
        // Reached when an earlier move of the same drag had changed the number.
        SetValLimitDirt(m_down);
        return true;
    }

    double v = m_down + d;
    switch (kind) {
    case c_no_type:
    case ValType::e_KindDist:
        // With a grid step of 0.5, a press value of 3 and a drag of 1.3 give 4.3, which rounds to
        // 4.5. A step of 0 leaves 4.3.
        v = RoundToStep(v, LegacyGridStep());
        break;
    case ValType::e_KindWeight:
        v = RoundToStep(v, WeightStep(OptWeightPrec()));
        break;
    case ValType::e_KindAngle:
        v = RoundToStep(v, AngleStep(OptAnglePrec()));
        break;
    default:
        break;
    }
    // Limiting comes after rounding, so the range holds even where a limit is off the grid: 4.5
    // with an upper limit of 4.3 is stored as 4.3.
    SetValLimitDirt(v);
    return true;
}

// ---- Steps -------------------------------------------------------------------------------------

double HVal::RoundToStep(double v, double step) {
    // Written as a negated comparison so that a NaN step is turned away as well.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(v)) return v;
    double const q = v / step;
    if (!std::isfinite(q) || std::fabs(q) >= c_hval_exact_quotient) return v;
    // For v 7.3 and step 0.25 the quotient 29.2 rounds to 29, giving 7.25.
    double const r = std::round(q) * step;
    return std::isfinite(r) ? r : v;
}

double HVal::DeltaRawX(BEvent const& ev, int sens, double stepSize) {
    double const pix = ev.PixSize();
    if (!(pix > 0.0) || !std::isfinite(stepSize)) return 0.0;
    if (sens < 1) sens = 1;
    // The drag in pixels, divided by sens, times the step: 30 pixels at sens 10 and step 0.01 give
    // 0.03. Fractions of a step survive here and are rounded in AdjustValue.
    double const d = (ev.EventVpt().x - ev.DownVpt().x) / (pix * double(sens)) * stepSize;
    return std::isfinite(d) ? d : 0.0;
}

int HVal::OptDeltaSens() {
    return HValSnapOptInt(SnapOpt::e_DeltaSens, 1);
}
int HVal::OptWeightPrec() {
    return HValSnapOptInt(SnapOpt::e_DeltaWeightPrec, 2);
}
int HVal::OptAnglePrec() {
    return HValSnapOptInt(SnapOpt::e_DeltaAnglePrec, 0);
}

double HVal::WeightStep(int prec) {
    // Precision 2 gives 0.01; a negative precision gives steps above 1, such as 10 for -1.
    return std::pow(10.0, -double(prec));
}

double HVal::AngleStep(int prec) {
    // Precision 0 is one degree, about 0.01745 radians.
    return std::numbers::pi / 180.0 * std::pow(10.0, -double(prec));
}

double HVal::LegacyGridStep() {
    OptLeg const* const leg = options.m_obj;
    if (leg == nullptr) return 0.0;
    SNAP_OPTIONS const& s = leg->Snap();
    return s.snap_grid_mode == 2 && s.snap_grid_value > 0.0 ? s.snap_grid_value : 0.0;
}
