/*
 * Registers the options tree, its action cells and its small sets by class, then passes on to
 * RegisterOptionSetCells for the tool and object sets, so one call covers both groups.
 */
#include "options/OptionCells.h"

#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptStatSets.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"

void RegisterOptionCells() {
    RegisterCellClass<Opt>();
    RegisterCellClass<Opt_SetDefault>();
    RegisterCellClass<Opt_SetPresetPathUser>();
    RegisterCellClass<GlobalOpt>();
    RegisterCellClass<UnitsData>();
    RegisterCellClass<ButtonsOpt>();
    RegisterCellClass<SnapOpt>();
    RegisterCellClass<StatOpt>();
    RegisterCellClass<AutoParentOpt>();
    RegisterCellClass<NurbsDataOpt>();
    RegisterCellClass<NurbsDataDebugOpt>();
    RegisterOptionSetCells();
}
