#pragma once

// The curve convert tool server ("MENU_VEMRO2023_CurveConvert"): the selected curves of the
// primary layer become curves of another kind, sampled "Segment Divisions" times per span (1 to
// the module's most divisions a span, OptLeg::c_nurbs_div_max):
//   "NURBS Curve"   a host curve (of more than one point) becomes an open NURBS curve through
//                   its samples (a line through two points or collinear ones); a polyline
//                   curve becomes a smooth curve through its corners, open or closed as it
//                   was; other NURBS curves stay as they are.
//   "Host Curve"    every NURBS curve becomes a host curve through its samples.
//   "Polygon Line"  every host curve and NURBS curve becomes a chain of two-point polygons
//                   between consecutive samples, closed by one more for a closed curve.
// The new curves keep their sources' sketch colours; the samples used are shown as points.
//
// It converts at activation and on every panel change; it has no Down (ConvertServerKit.h).
//
// Host user-interface thread only.

#include "servers/edit/ConvertServerKit.h"

#include "base/Vec3.h"
#include "base/VectorArray.h"

struct st_CurveConvert {
    LwElements* primary; // the selected curves of the primary layer; the sink of Build
    CSnap* work;         // over the primary model: its NURBS curves
    st_ServerCodes codes;
};

enum e_CurveConvertCtl : unsigned long {
    e_CurveConvertCtlMode = 0x8000,
    e_CurveConvertCtlDivisions = 0x8001,
};

// The settings in the legacy option block (ints).
struct CurveConvertLeg {
    static constexpr std::size_t c_mode = 1404;      // 0 NURBS, 1 host curve, 2 polygon line
    static constexpr std::size_t c_divisions = 1408; // samples per span, at least 1
};

// The sample points of the last conversion, shown by Draw; emptied by every Build and by End.
extern VectorArray<Vec3<double>, double> draw_cur_points;

int Activate_w_CurveConvert(int version, HostGlobalFunc* global, void* local, void* serverData);

inline constexpr auto& DoneCurveToLWCurve = ConvertCalls<st_CurveConvert>::Done;
inline constexpr auto& HelpCurveToLWCurve = ConvertCalls<st_CurveConvert>::Help;
inline constexpr auto& DirtyCurveToLWCurve = ConvertCalls<st_CurveConvert>::Dirty;
inline constexpr auto& TestCurveToLWCurve = ConvertCalls<st_CurveConvert>::Test;
void DrawCurveToLWCurve(void* inst, st_LWWireDrawAccess* access);
void EndCurveToLWCurve(void* inst, int keep);
void* PanelCurveToLWCurve(void* inst);
char const* BuildCurveToLWCurve(void* inst, st_MeshEditOp* op);
void* GetCurveToLWCurve(void* inst, unsigned long id);
int SetCurveToLWCurve(void* inst, unsigned long id, void* value);
