// The registration of every edit operation stands apart from the operation root, so that the
// root depends on no operation: a new operation is its own files, with its header included and
// its registration called here.

#include "ntools/edit/EditNurbs.h"

#include "ntools/edit/DivEdgNurbs.h"
#include "ntools/edit/EngraverNurbs.h"
#include "ntools/edit/EtpNurbs.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/ExplodeNurbs.h"
#include "ntools/edit/FlatPatchNurbs.h"
#include "ntools/edit/FreezeNurbs.h"
#include "ntools/edit/IntersectNurbs.h"
#include "ntools/edit/JoinNurbs.h"
#include "ntools/edit/OffsetCurNurbs.h"
#include "ntools/edit/OffsetEdgNurbs.h"
#include "ntools/edit/OptimizeNurbs.h"
#include "ntools/edit/PntBoolNurbs.h"
#include "ntools/edit/PntNurbs.h"
#include "ntools/edit/ProfileNurbs.h"
#include "ntools/edit/Pt0ParamSel.h"
#include "ntools/edit/QuadPatchNurbs.h"
#include "ntools/edit/RefineNurbs.h"
#include "ntools/edit/RoadNurbs.h"
#include "ntools/edit/RoundCornNurbs.h"
#include "ntools/edit/RoundEdgNurbs.h"
#include "ntools/edit/ShapeNurbs.h"
#include "ntools/edit/SliceQuadNurbs.h"
#include "ntools/edit/TBoolNurbs.h"
#include "ntools/edit/TopologyNurbs.h"
#include "ntools/edit/TripleNurbs.h"
#include "ntools/edit/VaultObj.h"

namespace {

// Holds the templates that need nothing but the scalar type, so that one call per scalar type
// covers the whole set. A template added here is registered for double and float alike.
template <class T>
void RegisterEditNurbsOf() {
    RegisterCellClass<EditNurbs<T>>();
    RegisterCellClass<ModifyNurbs<T>>();
    RegisterCellClass<MoveNurbs<T>>();
    RegisterCellClass<RotNurbs<T>>();
    RegisterCellClass<ScaleNurbs<T>>();
    RegisterCellClass<DragNurbs<T>>();
}

} // namespace

// Each operation's function names its own classes; RegisterEngraverNurbsCells, for one, registers
// its options once and its operation for both scalar types. These are plain calls, not static
// initialisers, so each refers to a symbol in the operation's own source and a linker drawing on a
// static library keeps that object file.
void RegisterEditNurbsCells() {
    // EditNurbs<double> and EditNurbs<float> are unrelated types to the compiler, so registering
    // one does nothing for the other.
    RegisterEditNurbsOf<double>();
    RegisterEditNurbsOf<float>();
    // Not a template, so it is registered once and directly, outside the per-scalar helper.
    RegisterCellClass<VaultObj>();
    RegisterEtpParamSelCells();
    RegisterPt0ParamSelCells();
    RegisterEtpNurbsCells();
    RegisterIntersectNurbsCells();
    RegisterJoinNurbsCells();
    RegisterExplodeNurbsCells();
    RegisterDivEdgNurbsCells();
    RegisterRefineNurbsCells();
    RegisterFreezeNurbsCells();
    RegisterOptimizeNurbsCells();
    RegisterQuadPatchNurbsCells();
    RegisterFlatPatchNurbsCells();
    RegisterOffsetCurNurbsCells();
    RegisterOffsetEdgNurbsCells();
    RegisterRoundEdgNurbsCells();
    RegisterRoundCornNurbsCells();
    RegisterRoadNurbsCells();
    RegisterTopologyNurbsCells();
    RegisterTBoolNurbsCells();
    RegisterPntNurbsCells();
    RegisterPntBoolNurbsCells();
    RegisterShapeNurbsCells();
    RegisterTripleNurbsCells();
    RegisterSliceQuadNurbsCells();
    RegisterProfileNurbsCells();
    RegisterEngraverNurbsCells();
}
