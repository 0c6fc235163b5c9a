#include "options/Opt.h"
#include "options/OptLeg.h"

SObject<OptLeg> options;
SObject<Opt> g_opt;
