#pragma once

// The distance text of the options' preset names. The formatter of distances in units (Units,
// in the object base) lives above the options, so it installs itself here at registration;
// without it a distance is written plainly, locale-independent, in the model's length unit.

#include "base/DynamicString.h"

// Writes value into out (replacing its content) in the unit mode and digits given.
using OptDistFormatter = void (*)(DynamicString<char>& out, double value, int unitsSystem,
                                  int digits);

// Installs the formatter (null restores the plain form).
void OptSetDistFormatter(OptDistFormatter formatter);

// Appends value formatted with the global options' "System" and "Digits" (automatic metric and
// automatic digits while there are no global options).
void OptPrintGlobalDist(DynamicString<char>& name, double value);
