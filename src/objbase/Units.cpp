// The unit formatter: unit choice, scaling, precision and the text.

#include "objbase/Units.h"

#include <cmath>

namespace {

enum UnitsMode : int {
    c_units_auto_metric = 0,
    c_units_auto_imperial = 1,
    c_units_megametre = 2,
    c_units_kilometre = 3,
    c_units_metre = 4,
    c_units_millimetre = 7,
    c_units_micrometre = 8,
    c_units_nanometre = 9,
    c_units_mile = 10,
    c_units_foot = 11,
    c_units_inch = 12,
    c_units_mode_count = 13,
};

struct UnitsRow {
    double size;
    char const* name;
};

// Indexed by mode; the two automatic modes have no unit of their own.
constexpr UnitsRow c_units_table[c_units_mode_count] = {
    {0.0, ""},        {0.0, ""},      {1000000.0, "Mm"}, {1000.0, "km"}, {1.0, "m"},
    {0.1, "dm"},      {0.01, "cm"},   {0.001, "mm"},     {1e-6, "um"},   {1e-9, "nm"},
    {1609.344, "mi"}, {0.3048, "ft"}, {0.0254, "in"},
};

// The unit size raised to the power n by repeated multiplication, as the unit thresholds are.
template <int N>
double UnitsThreshold(double size) {
    double r = size;
    for (int k = 1; k < N; ++k) r *= size;
    return r;
}

// The divisor that turns metres^N into units^N.
template <int N>
double UnitsDivisor(double size) {
    if constexpr (N == 1)
        return size;
    else if constexpr (N == 2)
        return size * size;
    else
        return std::pow(size, 3.0);
}

// The first of the candidate units whose threshold m reaches; the last candidate otherwise
// (also for a value that is not a number, which reaches none).
template <int N, int C>
int UnitsPickFirst(double m, int const (&candidates)[C]) {
    for (int k = 0; k < C - 1; ++k)
        if (m >= UnitsThreshold<N>(c_units_table[candidates[k]].size)) return candidates[k];
    return candidates[C - 1];
}

template <int N>
int UnitsChoose(int mode, double m) {
    static constexpr int metric[] = {c_units_megametre,  c_units_kilometre,  c_units_metre,
                                     c_units_millimetre, c_units_micrometre, c_units_nanometre};
    static constexpr int imperial[] = {c_units_mile, c_units_foot, c_units_inch};
    if (mode == c_units_auto_metric) return UnitsPickFirst<N>(m, metric);
    if (mode == c_units_auto_imperial) return UnitsPickFirst<N>(m, imperial);
    return mode;
}

// Fewer decimals for larger numbers, so that a readout keeps about five significant digits.
int UnitsAutoDigits(double s) {
    if (s >= 10000.0) return 0;
    if (s >= 1000.0) return 1;
    if (s >= 100.0) return 2;
    if (s >= 10.0) return 3;
    return 4;
}

} // namespace

int Units::SoundMode(int mode) {
    return mode >= 0 && mode < c_units_mode_count ? mode : c_units_auto_metric;
}

int Units::SoundDigits(int digits) {
    if (digits == c_auto_digits) return digits;
    if (digits < 0) return 0;
    return digits > 9 ? 9 : digits;
}

double Units::UnitSize(ec_DistUnits mode) {
    int const m = mode.Int();
    return m >= 0 && m < c_units_mode_count ? c_units_table[m].size : 0.0;
}

char const* Units::UnitName(ec_DistUnits mode) {
    int const m = mode.Int();
    return m >= 0 && m < c_units_mode_count ? c_units_table[m].name : "";
}

template <int N>
void Units::Printf(DynamicString<char>& out, double value, ec_DistUnits mode, int digits) {
    static_assert(N >= 1 && N <= 3);
    double const m = std::fabs(value);
    mode.IntM() = UnitsChoose<N>(SoundMode(mode.Int()), m);
    double const s = m / UnitsDivisor<N>(UnitSize(mode));
    int const d = SoundDigits(digits);
    int const precision = d == c_auto_digits ? UnitsAutoDigits(s) : d;
    char const* const sign = value < 0.0 ? "-" : "";
    // Formatted in a fresh string: the output is cut at the room of its buffer, and out may
    // bring a larger one.
    DynamicString<char> text;
    if constexpr (N == 1)
        text.Printf(c_text_room - 1, "%s%.*f[%s]", sign, precision, s, UnitName(mode));
    else
        text.Printf(c_text_room - 1, "%s%.*f[%s%i]", sign, precision, s, UnitName(mode), N);
    out.SetString(text.Str());
}

void Units::PrintfDist(DynamicString<char>& out, double value, ec_DistUnits mode, int digits) {
    Printf<1>(out, value, mode, digits);
}

void Units::PrintfArea(DynamicString<char>& out, double value, ec_DistUnits mode, int digits) {
    Printf<2>(out, value, mode, digits);
}

void Units::PrintfVolume(DynamicString<char>& out, double value, ec_DistUnits mode, int digits) {
    Printf<3>(out, value, mode, digits);
}

template void Units::Printf<1>(DynamicString<char>&, double, ec_DistUnits, int);
template void Units::Printf<2>(DynamicString<char>&, double, ec_DistUnits, int);
template void Units::Printf<3>(DynamicString<char>&, double, ec_DistUnits, int);
