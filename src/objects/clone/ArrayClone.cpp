/*
 * Turns the array options into a grid of copy origins. The option class passes one constant table
 * to the shared tag functions for allocation, defaults and name lookup. CloneArrayLayout settles a
 * count and a step axis by axis, possibly changing the size or the scale, and writes origins only
 * once every axis has passed and the total is within the limit.
 */
#include "objects/clone/ArrayClone.h"

#include "cell/ParamCells.h"
#include "objects/clone/CloneOpt.h"

#include <cmath>

namespace {

constexpr OptTagKind c_arrInt = OptTagKind::Int;
constexpr OptTagKind c_arrDist = OptTagKind::Dist;

// clang-format off
OptTagDesc const c_arrayCloneTags[] = {
    {"Spacing", OptTagKind::Enum, 0, 0, &CreateCellOf<ec_CloneSpacing>, ec_CloneSpacing::c_skey, 0},
    {"Priority", OptTagKind::Enum, 0, 0, &CreateCellOf<ec_ClonePriority>, ec_ClonePriority::c_skey, 0},
    {"Scaling", c_arrInt, 1, 0, nullptr, 0, 0},
    {"CountX", c_arrInt, 3, 0, nullptr, 0, 0},
    {"CountY", c_arrInt, 3, 0, nullptr, 0, 0},
    {"CountZ", c_arrInt, 1, 0, nullptr, 0, 0},
    {"GapX", c_arrDist, 0.0, 0, nullptr, 0, 0},
    {"GapY", c_arrDist, 0.0, 0, nullptr, 0, 0},
    {"GapZ", c_arrDist, 0.0, 0, nullptr, 0, 0},
    {"DriftX", c_arrDist, 0.0, 0, nullptr, 0, 0},
    {"Zipper", c_arrInt, 1, 0, nullptr, 0, 0},
    {"ShowDim", c_arrInt, 0, 0, nullptr, 0, 0},
};
// clang-format on

static_assert(sizeof(c_arrayCloneTags) / sizeof(c_arrayCloneTags[0]) == ArrayCloneOpt::c_tagCount);

// Tags are read by ArrayCloneOpt::e_Tag, so the rows must stand in the enum's order; the assertion
// compares only their number and misses two swapped rows.
OptTagTable const c_arrayCloneTable{c_arrayCloneTags, ArrayCloneOpt::c_tagCount};

// A count of at least 1 (the object raises stored counts below 1 to 1).
int ArrayCloneCount(int n) {
    return n < 1 ? 1 : n;
}

} // namespace

ArrayCloneOpt::ArrayCloneOpt() {
    ArrayCloneOpt::AllocTags();
}

ArrayCloneOpt::~ArrayCloneOpt() = default;

void ArrayCloneOpt::AllocTags() {
    OptSetAllocTags(*this, c_arrayCloneTable);
}

void ArrayCloneOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_arrayCloneTable);
}

int ArrayCloneOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_arrayCloneTable, name);
}

bool CloneArrayLayout(ArrayCloneOpt const& opt, Vec3<double>& size, Vec3<double> const& extent,
                      CloneArrayPlan& plan) {
    // Drops the counts, scale and refusal marks of an earlier call. The size has no such reset: an
    // axis rewritten below stays rewritten even if a later one fails.
    plan = CloneArrayPlan();
    int const spacing = opt.Int(ArrayCloneOpt::e_Spacing);
    int const priority = opt.Int(ArrayCloneOpt::e_Priority);
    bool const scaling = opt.Int(ArrayCloneOpt::e_Scaling) != 0;
    ArrayCloneOpt::e_Tag const counts[3] = {ArrayCloneOpt::e_CountX, ArrayCloneOpt::e_CountY,
                                            ArrayCloneOpt::e_CountZ};
    ArrayCloneOpt::e_Tag const gaps[3] = {ArrayCloneOpt::e_GapX, ArrayCloneOpt::e_GapY,
                                          ArrayCloneOpt::e_GapZ};
    // Priority matters only with spacing 1; an unknown combination gives one copy with step 0 on
    // each axis.
    bool const known = spacing == 0 || (spacing == 1 && (priority == 0 || priority == 1));
    for (int a = 0; a < 3; ++a) {
        double const len = size[a];
        double const w = extent[a];
        int n = 1;
        double d = 0.0;
        if (!known) {
            // One copy at the origin.
        } else if (spacing == 0 || priority == 0) {
            n = len != 0.0 ? ArrayCloneCount(opt.Int(counts[a])) : 1;
            // A count beyond the limit is refused, not cut to it: a million copies would still
            // run away with the build.
            if (n > c_cloneArrayMaxCopies) {
                plan.tooMany = true;
                return false;
            }
            // Pivot spacing spreads the origins over the length: 5 copies in 10 step 2.5. Bound
            // spacing ends the last box at the length: 4 copies of extent 1 in 10 step 1 + 6 / 3 =
            // 3, the last from 9 to 10.
            if (n > 1) d = spacing == 0 ? len / (n - 1) : w + (len - n * w) / (n - 1);
        } else if (len != 0.0) {
            double const gap = opt.Dbl(gaps[a]);
            double const step = w + gap;
            // n copies take n * step - gap, and the half step rounds to the nearest count. Length
            // 11, extent 2, gap 2: (13 + 2) / 4 = 3.75, so 3 copies, which unscaled shorten the
            // size to 10.
            double const q = step != 0.0 ? (len + gap + 0.5 * step) / step : 0.0;
            if (!(step > 0.0) || !std::isfinite(q) || (scaling && w == 0.0)) {
                // No defined count (a gap that takes back the whole copy, or more, steps
                // nowhere): one unscaled copy on this axis.
            } else if (q >= static_cast<double>(c_cloneArrayMaxCopies) + 1.0) {
                plan.tooMany = true;
                return false;
            } else {
                n = static_cast<int>(q);
                d = step;
                if (n < 1) {
                    plan.unfit = {CloneUnfit::e_TooLong, a, w, len, gap};
                    return false;
                }
                if (!scaling) {
                    size[a] = n * d - gap;
                } else {
                    // Rounded up, a large gap can leave the copies no size: one copy fewer
                    // fills the size with copies at least as large as the source's.
                    if (n > 1 && !((len + gap) / n - gap >= c_cloneLeastFill * w)) --n;
                    // Length 7, extent 1, gap 10 rounds to 2 copies of size 17 / 2 - 10 = -1.5; a
                    // single copy gets step 17 and fill 7.
                    d = (len + gap) / n;
                    double const fill = (d - gap) / w;
                    if (!(fill >= c_cloneLeastFill)) {
                        plan.unfit = {CloneUnfit::e_NoSize, a, w, len, gap};
                        return false;
                    }
                    plan.scale[a] *= fill;
                }
            }
        }
        plan.count[a] = n;
        plan.step[a] = d;
    }
    // Each count is at most 1000000, so the product stays within 10^18, which long long holds.
    long long const total = static_cast<long long>(plan.count[0]) * plan.count[1] * plan.count[2];
    if (total > c_cloneArrayMaxCopies) plan.tooMany = true;
    if (total < 1 || total > c_cloneArrayMaxCopies) return false;

    double const drift = opt.Dbl(ArrayCloneOpt::e_DriftX);
    bool const zipper = opt.Int(ArrayCloneOpt::e_Zipper) != 0;
    plan.origins.reserve(static_cast<size_t>(total));
    for (int i = 0; i < plan.count[0]; ++i)
        for (int j = 0; j < plan.count[1]; ++j) {
            // Drift is a fraction of the X step: with step 4 and drift 0.5 the rows start at 0, 2,
            // 4, 6, or zippered at 0, 2, 0, 2.
            int const r = zipper ? j % 2 : j;
            double const x = i * plan.step[0] + r * plan.step[0] * drift;
            for (int k = 0; k < plan.count[2]; ++k)
                plan.origins.emplace_back(x, j * plan.step[1], k * plan.step[2]);
        }
    return true;
}
