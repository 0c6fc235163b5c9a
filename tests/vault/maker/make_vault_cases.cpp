// Records the shipped vault cases into the folder named on the command line (see
// VaultCaseMaker.h): vault_make_cases tests/data/vault

#include "tests/vault/VaultCaseMaker.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/EditNurbs.h"
#include "options/OptionSetCells.h"

#include <cstdio>

// Sets up the cell classes, records the cases into the one folder given and reports through the
// exit status: 0 when all were written, 1 when recording failed, 2 for a wrong argument count.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vault_make_cases FOLDER\n");
        return 2;
    }
    // The table comes first, since the registrations below fill it.
    Cell::AllocCellTable();
    RegisterKernelCells();
    RegisterOptionSetCells();
    RegisterEditNurbsCells();
    RegisterNurbsCurveElem();
    RegisterFlatSurfaceElem();
    RegisterBezierSurfaceElem();
    RegisterNurbsSurfaceElem();
    bool const ok = MakeVaultCases(argv[1]);
    // Freed on failure too, which is why the result waits in ok.
    Cell::FreeCellTable();
    if (!ok) std::fprintf(stderr, "vault_make_cases: a case could not be written\n");
    return ok ? 0 : 1;
}
