/*
 * Forwards to ResetOptionsAsked once a global options object exists.
 */
#include "scene/ResetOptCmd.h"

#include "options/Opt.h"

void ResetOptCmd::ExecuteCmd(Scene& /*scene*/) {
    if (g_opt.m_obj != nullptr) ResetOptionsAsked(*g_opt.m_obj);
}
