#pragma once

// Units: the display form of model lengths, areas and volumes for the measuring tools, the
// dimension labels, the viewport and tool readouts and the names of distance presets. Model
// lengths are metres; the text carries the unit in square brackets: "1.2345[km]",
// "-500.00[mm]", "2.5000[m2]", "12.000[ft3]".
//
// The unit is one of the 13 modes of ec_DistUnits: 0 and 1 choose a metric or an imperial unit
// from the size of the value, 2 to 12 name a fixed unit. A mode outside 0 to 12 (a cell that was
// never set holds -1, an options file may hold anything) is read as automatic metric, so that a
// bad setting still prints a sensible text instead of dividing by a unit size of zero.
//
// The precision is -1 (chosen from the size of the printed number) or 0 to 9 digits after the
// point; any other value is brought into 0 to 9, since it may come straight from the options.
//
// Stateless and thread-safe; the only allocation is the output string's.

#include "base/DynamicString.h"
#include "cell/EnumICell.h"

class Units {
public:
    // The most characters the text may take, its terminating NUL included.
    static constexpr int c_text_room = 128;
    // The digits value that asks for an automatic precision.
    static constexpr int c_auto_digits = -1;

    // Replace out's content by the formatted distance, area or volume (power 1, 2, 3).
    static void PrintfDist(DynamicString<char>& out, double value, ec_DistUnits mode, int digits);
    static void PrintfArea(DynamicString<char>& out, double value, ec_DistUnits mode, int digits);
    static void PrintfVolume(DynamicString<char>& out, double value, ec_DistUnits mode, int digits);

    // The common formatter for N = 1, 2 and 3. The mode is a copy: choosing a unit
    // automatically never changes the caller's cell.
    template <int N>
    static void Printf(DynamicString<char>& out, double value, ec_DistUnits mode, int digits);

    // The size in metres of a fixed unit (modes 2 to 12); 0.0 for the automatic modes and for
    // values outside the table.
    static double UnitSize(ec_DistUnits mode);
    // The name of a fixed unit (modes 2 to 12); "" for the automatic modes and values outside
    // the table. Never null.
    static char const* UnitName(ec_DistUnits mode);

    // The mode a formatter works with: the value itself when it is one of the 13 modes,
    // otherwise automatic metric.
    static int SoundMode(int mode);
    // The precision a formatter works with: -1 stays automatic, anything else is brought into
    // 0 to 9.
    static int SoundDigits(int digits);
};

extern template void Units::Printf<1>(DynamicString<char>&, double, ec_DistUnits, int);
extern template void Units::Printf<2>(DynamicString<char>&, double, ec_DistUnits, int);
extern template void Units::Printf<3>(DynamicString<char>&, double, ec_DistUnits, int);
