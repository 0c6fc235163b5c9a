#pragma once

// The options panel's default button, without the panel: restores both option stores, the
// legacy option block first (OptLeg::DefaultOptions), then the options tree (an Opt_SetDefault
// handed to its Processing, which shows "Default options loaded!"), then shows "Default
// (legacy) options loaded!". The caller refreshes its panel afterwards.

class Opt;
class OptLeg;

void RestoreDefaultOptions(OptLeg& leg, Opt& tree);
