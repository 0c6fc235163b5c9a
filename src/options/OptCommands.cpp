/*
 * Resets the legacy block, then the tree; a missing services object skips only the message here.
 */
#include "options/OptCommands.h"

#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sys/SysIO.h"

void RestoreDefaultOptions(OptLeg& leg, Opt& tree) {
    leg.DefaultOptions();
    tree.Processing(Opt_SetDefault());
    if (SysIO* const io = SysIOAccess())
        io->MessageInfo("Default (legacy) options loaded!", nullptr);
}
