/*
 * Runs tables of values in metres, square metres and cubic metres through the unit printing and
 * compares the exact text. A row passes from ExpectUnitsCases to UnitsText, which picks the
 * distance, area or volume call by the row's power. Modes 0 and 1 choose a metric or imperial unit
 * from the size of the value, and modes 2 to 12 fix the unit. The later tests cover the limits:
 * values on a threshold, digits and modes out of range, text longer than its room, and infinities
 * and NaN. No state is shared between the tests, so their order does not matter.
 */
#include "objbase/Units.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// A digits value of -1 asks for automatic precision; 0 to 9 is the number of decimals.
struct UnitsCase {
    int power; // 1 distance, 2 area, 3 volume
    double value;
    int mode;
    int digits;
    char const* text;
};

// Any power other than 1 or 2 is printed as a volume, so a mistyped row would fail on its text,
// not on its power.
std::string UnitsText(int power, double value, int mode, int digits) {
    DynamicString<char> out;
    ec_DistUnits const m(mode);
    if (power == 1)
        Units::PrintfDist(out, value, m, digits);
    else if (power == 2)
        Units::PrintfArea(out, value, m, digits);
    else
        Units::PrintfVolume(out, value, m, digits);
    return out.Str();
}

void ExpectUnitsCases(UnitsCase const* cases, int n) {
    for (int k = 0; k < n; ++k) {
        UnitsCase const& c = cases[k];
        // All rows of a table fail on this same line, so the streamed fields are what identifies
        // the row.
        EXPECT_EQ(UnitsText(c.power, c.value, c.mode, c.digits), c.text)
            << "power " << c.power << " value " << c.value << " mode " << c.mode << " digits "
            << c.digits;
    }
}

} // namespace

// The units are tried from the largest down, by magnitude: 1234.5 reaches 1000 and prints in km,
// while -0.5 misses 1 m and prints as -500 mm. Zero reaches no unit and ends in nm, the smallest;
// 5e9 stays in Mm because nothing larger exists.
TEST(Units, AutomaticMetricPicksTheFirstUnitTheValueReaches) {
    UnitsCase const cases[] = {
        {1, 1234.5, 0, -1, "1.2345[km]"},
        {1, -0.5, 0, -1, "-500.00[mm]"},
        {1, 0.0, 0, -1, "0.0000[nm]"},
        {1, 1000.0, 0, -1, "1.0000[km]"}, // the test is "at least"
        {1, 999.9, 0, -1, "999.90[m]"},
        {1, 1.0, 0, -1, "1.0000[m]"},
        {1, 2e6, 0, -1, "2.0000[Mm]"},
        {1, 5e9, 0, -1, "5000.0[Mm]"},
        {1, 0.05, 0, -1, "50.000[mm]"}, // decimetres and centimetres are never chosen
        {1, 0.25, 0, -1, "250.00[mm]"},
        {1, 2.5e-6, 0, -1, "2.5000[um]"},
        {1, 2.5e-8, 0, -1, "25.000[nm]"},
        {1, -12.0, 0, 2, "-12.00[m]"},
        {1, 123456.0, 0, -1, "123.46[km]"},
    };
    ExpectUnitsCases(cases, static_cast<int>(std::size(cases)));
}

TEST(Units, AutomaticImperialPicksMilesFeetOrInches) {
    UnitsCase const cases[] = {
        {1, 0.5, 1, -1, "1.6404[ft]"},      {1, 0.2, 1, -1, "7.8740[in]"},
        {1, 1609.344, 1, -1, "1.0000[mi]"}, {1, 3218.688, 1, -1, "2.0000[mi]"},
        {1, 0.3048, 1, -1, "1.0000[ft]"},   {1, 0.0, 1, -1, "0.0000[in]"},
        {1, -1000.0, 1, 1, "-3280.8[ft]"},  {2, 1.0, 1, -1, "10.764[ft2]"},
        {2, 0.05, 1, -1, "77.500[in2]"},    {2, 5179976.220672, 1, -1, "2.0000[mi2]"},
        {3, 1.0, 1, -1, "35.315[ft3]"},
    };
    ExpectUnitsCases(cases, static_cast<int>(std::size(cases)));
}

// The value is divided by the unit raised to the power: 3 m2 in cm2 is 3 / 0.0001 = 30000, and
// 0.002 m3 in dm3 is 0.002 / 0.001 = 2.0. Decimetres and centimetres, which the automatic choice
// passes over, can be had this way.
TEST(Units, FixedModesScaleByTheirUnit) {
    UnitsCase const cases[] = {
        {1, 1500000.0, 2, 3, "1.500[Mm]"},
        {1, 10.0, 3, -1, "0.0100[km]"},
        {1, 12345.678, 4, -1, "12346[m]"},
        {1, 2.34, 5, 0, "23[dm]"},
        {1, 1.234, 6, 1, "123.4[cm]"},
        {1, 1.5, 7, -1, "1500.0[mm]"},
        {1, 0.001, 8, 2, "1000.00[um]"},
        {1, 3e-9, 9, -1, "3.0000[nm]"},
        {1, 1609.344, 10, 9, "1.000000000[mi]"},
        {1, -0.3048, 11, 3, "-1.000[ft]"},
        {1, 0.0254, 12, 2, "1.00[in]"},
        {1, 1e-12, 4, -1, "0.0000[m]"}, // a fixed unit is used however small the value
        {2, 3.0, 6, 0, "30000[cm2]"},
        {3, 0.002, 5, 1, "2.0[dm3]"},
    };
    ExpectUnitsCases(cases, static_cast<int>(std::size(cases)));
}

// Thresholds grow with the power: a square kilometre starts at 1e6 m2, so 999999 still prints in
// m2. Below one square metre the next choice is mm2, which is why 0.5 m2 becomes 500000.
TEST(Units, AreasAndVolumesUseTheUnitRaisedToTheirPower) {
    UnitsCase const cases[] = {
        {2, 2.5, 0, -1, "2.5000[m2]"},    {2, -2.5, 0, -1, "-2.5000[m2]"},
        {2, 2e6, 0, -1, "2.0000[km2]"},   {2, 999999.0, 0, -1, "999999[m2]"},
        {2, 0.5, 0, -1, "500000[mm2]"},   {2, 3e12, 0, -1, "3.0000[Mm2]"},
        {2, 4e-12, 0, -1, "4.0000[um2]"}, {2, 0.0, 0, -1, "0.0000[nm2]"},
        {3, 2.5, 0, -1, "2.5000[m3]"},    {3, 1e9, 0, -1, "1.0000[km3]"},
        {3, 2e-9, 0, -1, "2.0000[mm3]"},  {3, 0.5, 0, 2, "500000000.00[mm3]"},
    };
    ExpectUnitsCases(cases, static_cast<int>(std::size(cases)));
}

TEST(Units, ThresholdsAreTheUnitSizeMultipliedByItself) {
    // The cubed foot in double arithmetic lies just above its decimal value, so that value
    // itself is shown in inches.
    double const ft3 = 0.3048 * 0.3048 * 0.3048;
    // Guards the premise of the next two checks: were the two doubles equal, the literal could not
    // fall below the threshold.
    EXPECT_GT(ft3, 0.028316846592);
    // Meets the threshold exactly, which works because the code reaches the same double by
    // multiplying. Taking the limit from a decimal literal or in another way could shift it by the
    // last bit and change the unit.
    EXPECT_EQ(UnitsText(3, ft3, 1, 3), "1.000[ft3]");
    EXPECT_EQ(UnitsText(3, 0.028316846592, 1, 1), "1728.0[in3]");

    double const um3 = 1e-6 * 1e-6 * 1e-6;
    EXPECT_EQ(UnitsText(3, um3, 0, 2), "1.00[um3]");
    // The next double below one cubic micrometre already drops to nm3, and 1e-18 / 1e-27 prints as
    // 1000000000.
    EXPECT_EQ(UnitsText(3, std::nextafter(um3, 0.0), 0, 0), "1000000000[nm3]");
}

// Decimals shrink as the scaled value grows, which keeps five significant digits: four below 10,
// three below 100, two below 1000, one below 10000, then none. The choice is made before rounding,
// so 9.99996 counts as below 10, gets four decimals and prints as 10.0000.
TEST(Units, AutomaticPrecisionFollowsTheScaledValue) {
    UnitsCase const cases[] = {
        {1, 9.99994, 4, -1, "9.9999[m]"},  {1, 10.0, 4, -1, "10.000[m]"},
        {1, 99.9, 4, -1, "99.900[m]"},     {1, 100.0, 4, -1, "100.00[m]"},
        {1, 999.0, 4, -1, "999.00[m]"},    {1, 1000.0, 4, -1, "1000.0[m]"},
        {1, 9999.0, 4, -1, "9999.0[m]"},   {1, 10000.0, 4, -1, "10000[m]"},
        {1, 9.99996, 4, -1, "10.0000[m]"}, // rounding may add a digit; precision comes first
    };
    ExpectUnitsCases(cases, static_cast<int>(std::size(cases)));
}

TEST(Units, EveryGivenPrecisionIsPrinted) {
    char const* const expected[] = {"3[m]",          "3.1[m]",        "3.14[m]",     "3.142[m]",
                                    "3.1416[m]",     "3.14159[m]",    "3.141593[m]", "3.1415927[m]",
                                    "3.14159265[m]", "3.141592654[m]"};
    // The digit count doubles as the index, so the list must keep its ten texts in order of
    // precision.
    for (int d = 0; d <= 9; ++d) EXPECT_EQ(UnitsText(1, 3.14159265358979, 4, d), expected[d]);
}

// More than 9 digits are cut to 9 and anything under -1 is raised to 0, so 1.5 with -2 digits
// prints as "2". The value -1 must pass through unchanged, because it stands for automatic
// precision.
TEST(Units, PrecisionOutsideTheDigitsIsBroughtIntoRange) {
    UnitsCase const cases[] = {
        {1, 1.5, 4, 10, "1.500000000[m]"},      {1, 1.5, 4, 12345, "1.500000000[m]"},
        {1, 1.5, 4, INT_MAX, "1.500000000[m]"}, {1, 1.5, 4, -2, "2[m]"},
        {1, 1.5, 4, INT_MIN, "2[m]"},           {2, 1.5, 4, 99, "1.500000000[m2]"},
    };
    ExpectUnitsCases(cases, static_cast<int>(std::size(cases)));
    EXPECT_EQ(Units::SoundDigits(-1), -1);
    EXPECT_EQ(Units::SoundDigits(0), 0);
    EXPECT_EQ(Units::SoundDigits(9), 9);
}

TEST(Units, UnknownModeFallsBackToAutomaticMetric) {
    for (int mode : {-1, 13, 14, 1000, INT_MAX, INT_MIN}) {
        EXPECT_EQ(UnitsText(1, 1234.5, mode, -1), "1.2345[km]") << mode;
        EXPECT_EQ(UnitsText(1, -0.5, mode, -1), "-500.00[mm]") << mode;
        EXPECT_EQ(UnitsText(2, 2.5, mode, -1), "2.5000[m2]") << mode;
        EXPECT_EQ(UnitsText(3, 0.0, mode, 1), "0.0[nm3]") << mode;
        EXPECT_EQ(Units::SoundMode(mode), 0) << mode;
    }
    // A cell that was never set holds -1 and prints as automatic metric.
    DynamicString<char> out;
    Units::PrintfDist(out, 2.0, ec_DistUnits(), -1);
    EXPECT_STREQ(out.Str(), "2.0000[m]");
}

// Automatic and unknown modes have no size of their own and give 0.0, so a caller must not divide
// by the result unchecked. Their name is an empty string, not null.
TEST(Units, SizesAndNamesOfEveryMode) {
    struct Row {
        int mode;
        double size;
        char const* name;
    };
    Row const rows[] = {
        {0, 0.0, ""},       {1, 0.0, ""},    {2, 1000000.0, "Mm"}, {3, 1000.0, "km"},
        {4, 1.0, "m"},      {5, 0.1, "dm"},  {6, 0.01, "cm"},      {7, 0.001, "mm"},
        {8, 1e-6, "um"},    {9, 1e-9, "nm"}, {10, 1609.344, "mi"}, {11, 0.3048, "ft"},
        {12, 0.0254, "in"}, {13, 0.0, ""},   {-1, 0.0, ""},        {INT_MIN, 0.0, ""},
        {INT_MAX, 0.0, ""},
    };
    for (Row const& r : rows) {
        EXPECT_EQ(Units::UnitSize(ec_DistUnits(r.mode)), r.size) << r.mode;
        ASSERT_NE(Units::UnitName(ec_DistUnits(r.mode)), nullptr) << r.mode;
        EXPECT_STREQ(Units::UnitName(ec_DistUnits(r.mode)), r.name) << r.mode;
    }
}

// The automatic choice settles on km here but must keep that to itself. If it were written back
// into the caller's cell, mode 0 would turn into a fixed km and later values would no longer pick
// their own unit.
TEST(Units, TheCallersModeIsNotChanged) {
    ec_DistUnits mode(0);
    DynamicString<char> out;
    Units::Printf<1>(out, 1234.5, mode, -1);
    EXPECT_STREQ(out.Str(), "1.2345[km]");
    EXPECT_EQ(mode.Int(), 0);
    ec_DistUnits imperial(1);
    Units::Printf<2>(out, 1.0, imperial, -1);
    EXPECT_STREQ(out.Str(), "10.764[ft2]");
    EXPECT_EQ(imperial.Int(), 1);
}

TEST(Units, OutputReplacesTheOldTextAndStaysWithinItsRoom) {
    DynamicString<char> out("something long that was there before");
    Units::PrintfDist(out, 1.0, ec_DistUnits(4), 1);
    EXPECT_STREQ(out.Str(), "1.0[m]");

    // A huge value in a tiny unit would print hundreds of digits; the text is cut to its room.
    DynamicString<char> big;
    Units::PrintfDist(big, 1e200, ec_DistUnits(9), 9);
    // The room includes the closing zero, hence one character less. 1e200 m is 1e209 nm, 210
    // digits before the point, so the cut falls inside the number and the unit is lost as well.
    EXPECT_EQ(std::strlen(big.Str()), static_cast<size_t>(Units::c_text_room - 1));
    std::string const text = big.Str();
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;

    // A string that already has a larger buffer gets no longer text.
    DynamicString<char> roomy;
    // The limit belongs to the printing, not to the buffer: with 1000 bytes at hand the text still
    // ends at the same length, and the minus sign takes up one of its places.
    roomy.ReAllocMem(1000);
    Units::PrintfVolume(roomy, -1e200, ec_DistUnits(7), 9);
    EXPECT_EQ(std::strlen(roomy.Str()), static_cast<size_t>(Units::c_text_room - 1));
    EXPECT_EQ(roomy.Str()[0], '-');
}

// Infinity reaches the largest unit of its system, by magnitude, so minus infinity ends in miles.
TEST(Units, NonFiniteValuesPrintWithoutFault) {
    std::string const inf = UnitsText(1, std::numeric_limits<double>::infinity(), 0, -1);
    EXPECT_EQ(inf, "inf[Mm]");
    EXPECT_EQ(UnitsText(1, -std::numeric_limits<double>::infinity(), 1, 2), "-inf[mi]");
    std::string const nan = UnitsText(1, std::numeric_limits<double>::quiet_NaN(), 0, -1);
    // The C library may print a NaN with a sign or a suffix, so the test searches for the letters
    // and compares just the last four characters, the unit.
    EXPECT_NE(nan.find("nan"), std::string::npos);
    EXPECT_EQ(nan.substr(nan.size() - 4), "[nm]"); // a NaN reaches no threshold
    // Negative zero must lose its sign, which plain printf formatting would show.
    EXPECT_EQ(UnitsText(1, -0.0, 0, -1), "0.0000[nm]");
}
