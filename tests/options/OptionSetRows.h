/*
 * Holds the expected shape of a group of option sets as one data table, built once and handed out
 * by reference, so that test code can loop over sets instead of naming each class. A row carries
 * plain function pointers to make a set and look up a tag name, and its tag rows carry one more to
 * reset that tag. A test makes a set through the row, then compares the tag at position i of the
 * set with entry i of the row, so position is part of the expected data. Each reset casts the base
 * reference to the concrete class of its own row without a check, so it may only be given a set of
 * that class.
 */
#pragma once

// The tag tables of the option sets as the tools and the stored options expect them: per set its
// class name, factory, name lookup and data version, per tag its name, value class, initial
// value, whether a reset keeps it, whether it carries the option flag, and its own reset.

#include "OptionSetRow.h"
#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/CircObjOpt.h"
#include "options/CircToolSize.h"
#include "options/LineObjOpt.h"
#include "options/PolObjOpt.h"
#include "options/PopupRectToolSize.h"
#include "options/PopupUvSize.h"
#include "options/PrimOpt.h"
#include "options/ProfileObjOpt.h"
#include "options/RectObjOpt.h"
#include "options/RectToolSize.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"

// clang-format off
inline std::vector<OptSetRow> const& OptionSetRows() {
    // The table is a function-local static, built on the first call and shared by every source
    // file that includes this header, since the function is inline. Each tag row is filled by
    // position in member order: name, key, kind, value, value2, kept, optFlag, reset. The last two
    // members, ownReset and resetValue, are left out in each row here and so stay false and 0.0.
    // Numbers are doubles for all kinds: EndMode's 2.0 is cast to int 2 before it is compared, and
    // only Pivot uses value2, expecting x 0.5 and y 0.5. The lambdas capture nothing, which lets
    // them convert to plain function pointers.
    static std::vector<OptSetRow> const rows = {
    {"LineObjOpt", &CreateCellOf<LineObjOpt>, &LineObjOpt::FindTagName, 0.0, HCell::c_skey,
     {
             {"LineType", ec_LineType::c_skey, OptTagKind::Enum, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<LineObjOpt&>(c).LineTypeDefault(); }},
             {"SmoothEnds", IntCell::c_skey, OptTagKind::Int, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<LineObjOpt&>(c).SmoothEndsDefault(); }},
             {"Degree", IntCell::c_skey, OptTagKind::Int, 3.0, 0.0, false, false,
              [](HCell& c) { static_cast<LineObjOpt&>(c).DegreeDefault(); }},
             {"ShowDist", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<LineObjOpt&>(c).ShowDistDefault(); }},
             {"ShowAng", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<LineObjOpt&>(c).ShowAngDefault(); }},
             {"ShowWi", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<LineObjOpt&>(c).ShowWiDefault(); }},
             {"ShowId", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<LineObjOpt&>(c).ShowIdDefault(); }},
     }},
    {"RectObjOpt", &CreateCellOf<RectObjOpt>, &RectObjOpt::FindTagName, 0.0, HCell::c_skey,
     {
             {"Mode", ec_TRectMode::c_skey, OptTagKind::Enum, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<RectObjOpt&>(c).ModeDefault(); }},
             {"OrientHV", ec_HV::c_skey, OptTagKind::Enum, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<RectObjOpt&>(c).OrientHVDefault(); }},
             {"Prim", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<RectObjOpt&>(c).PrimDefault(); }},
             {"ShowDim", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<RectObjOpt&>(c).ShowDimDefault(); }},
     }},
    {"CircObjOpt", &CreateCellOf<CircObjOpt>, &CircObjOpt::FindTagName, 0.0, HCell::c_skey,
     {
             {"Mode", ec_TCirMode::c_skey, OptTagKind::Enum, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<CircObjOpt&>(c).ModeDefault(); }},
             {"ShowRad", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<CircObjOpt&>(c).ShowRadDefault(); }},
     }},
    {"ArcObjOpt", &CreateCellOf<ArcObjOpt>, &ArcObjOpt::FindTagName, 0.0, HCell::c_skey,
     {
             {"Mode", ec_TArcMode::c_skey, OptTagKind::Enum, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<ArcObjOpt&>(c).ModeDefault(); }},
             {"DepthType", ec_2D3D::c_skey, OptTagKind::Enum, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<ArcObjOpt&>(c).DepthTypeDefault(); }},
             {"Depth", DistCell::c_skey, OptTagKind::Dist, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<ArcObjOpt&>(c).DepthDefault(); }},
             {"ShowDim", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<ArcObjOpt&>(c).ShowDimDefault(); }},
             {"ShowAng", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<ArcObjOpt&>(c).ShowAngDefault(); }},
     }},
    {"PolObjOpt", &CreateCellOf<PolObjOpt>, &PolObjOpt::FindTagName, 0.0, HCell::c_skey,
     {
             {"Join", IntCell::c_skey, OptTagKind::Int, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<PolObjOpt&>(c).JoinDefault(); }},
             {"Align", IntCell::c_skey, OptTagKind::Int, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<PolObjOpt&>(c).AlignDefault(); }},
             {"ShowDist", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<PolObjOpt&>(c).ShowDistDefault(); }},
             {"ShowAng", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<PolObjOpt&>(c).ShowAngDefault(); }},
             {"ShowId", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<PolObjOpt&>(c).ShowIdDefault(); }},
     }},
    {"PrimOpt", &CreateCellOf<PrimOpt>, &PrimOpt::FindTagName, 0.0, HCell::c_skey,
     {
             {"CurPolBoolean", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<PrimOpt&>(c).CurPolBooleanDefault(); }},
             {"CurBoolean", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<PrimOpt&>(c).CurBooleanDefault(); }},
             {"CurUcsPol", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<PrimOpt&>(c).CurUcsPolDefault(); }},
             {"DepthType", ec_2D3D::c_skey, OptTagKind::Enum, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<PrimOpt&>(c).DepthTypeDefault(); }},
             {"Depth", DistCell::c_skey, OptTagKind::Dist, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<PrimOpt&>(c).DepthDefault(); }},
     }},
    {"ProfileObjOpt", &CreateCellOf<ProfileObjOpt>, &ProfileObjOpt::FindTagName, 0.0, HCell::c_skey,
     {
             {"Placement", ec_ProfHndPlace::c_skey, OptTagKind::Enum, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<ProfileObjOpt&>(c).PlacementDefault(); }},
             {"EndMode", ec_ProfEndMode::c_skey, OptTagKind::Enum, 2.0, 0.0, false, false,
              [](HCell& c) { static_cast<ProfileObjOpt&>(c).EndModeDefault(); }},
             {"Pivot", Vec2DCell::c_skey, OptTagKind::Vec2D, 0.5, 0.5, false, false,
              [](HCell& c) { static_cast<ProfileObjOpt&>(c).PivotDefault(); }},
     }},
    {"RoadOpt", &CreateCellOf<RoadOpt>, &RoadOpt::FindTagName, 2020.0, HCell::c_skey,
     {
             {"Axis", IntCell::c_skey, OptTagKind::Int, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<RoadOpt&>(c).AxisDefault(); }},
             {"EditAllSketch", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<RoadOpt&>(c).EditAllSketchDefault(); }},
             {"GeomType", ec_RoadGeomType::c_skey, OptTagKind::Enum, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<RoadOpt&>(c).GeomTypeDefault(); }},
             {"LanesBool", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<RoadOpt&>(c).LanesBoolDefault(); }},
             {"SLanesBool", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<RoadOpt&>(c).SLanesBoolDefault(); }},
             {"RoadLanes", RoadLanesCell::c_skey, OptTagKind::Other, 0.0, 0.0, true, false,
              [](HCell& c) { static_cast<RoadOpt&>(c).RoadLanesDefault(); }},
             {"ShowZone", IntCell::c_skey, OptTagKind::Int, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<RoadOpt&>(c).ShowZoneDefault(); }},
             {"ShowHnd", IntCell::c_skey, OptTagKind::Int, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<RoadOpt&>(c).ShowHndDefault(); }},
             {"ShowDim", IntCell::c_skey, OptTagKind::Int, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<RoadOpt&>(c).ShowDimDefault(); }},
     }},
    {"RectToolSize", &CreateCellOf<RectToolSize>, &RectToolSize::FindTagName, 0.0, HCell::c_skey,
     {
             {"X", DistCell::c_skey, OptTagKind::Dist, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<RectToolSize&>(c).XDefault(); }},
             {"Y", DistCell::c_skey, OptTagKind::Dist, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<RectToolSize&>(c).YDefault(); }},
             {"SignX", DblCell::c_skey, OptTagKind::Dbl, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<RectToolSize&>(c).SignXDefault(); }},
             {"SignY", DblCell::c_skey, OptTagKind::Dbl, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<RectToolSize&>(c).SignYDefault(); }},
     }},
    {"ArcToolSize", &CreateCellOf<ArcToolSize>, &ArcToolSize::FindTagName, 0.0, HCell::c_skey,
     {
             {"Radius", DistCell::c_skey, OptTagKind::Dist, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<ArcToolSize&>(c).RadiusDefault(); }},
             {"Angle", DblCell::c_skey, OptTagKind::Dbl, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<ArcToolSize&>(c).AngleDefault(); }},
             {"Spiral", IntCell::c_skey, OptTagKind::Int, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<ArcToolSize&>(c).SpiralDefault(); }},
             {"RadiusEnd", DblCell::c_skey, OptTagKind::Dbl, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<ArcToolSize&>(c).RadiusEndDefault(); }},
     }},
    {"CircToolSize", &CreateCellOf<CircToolSize>, &CircToolSize::FindTagName, 0.0, HCell::c_skey,
     {
             {"RadiusA", DistCell::c_skey, OptTagKind::Dist, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<CircToolSize&>(c).RadiusADefault(); }},
             {"RadiusB", DistCell::c_skey, OptTagKind::Dist, 0.0, 0.0, false, false,
              [](HCell& c) { static_cast<CircToolSize&>(c).RadiusBDefault(); }},
     }},
    {"PopupRectToolSize", &CreateCellOf<PopupRectToolSize>, &PopupRectToolSize::FindTagName, 0.0, RectToolSize::c_skey,
     {
             {"X", DistCell::c_skey, OptTagKind::Dist, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<PopupRectToolSize&>(c).XDefault(); }},
             {"Y", DistCell::c_skey, OptTagKind::Dist, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<PopupRectToolSize&>(c).YDefault(); }},
             {"SignX", DblCell::c_skey, OptTagKind::Dbl, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<PopupRectToolSize&>(c).SignXDefault(); }},
             {"SignY", DblCell::c_skey, OptTagKind::Dbl, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<PopupRectToolSize&>(c).SignYDefault(); }},
     }},
    {"PopupUvSize", &CreateCellOf<PopupUvSize>, &PopupUvSize::FindTagName, 0.0, RectToolSize::c_skey,
     {
             {"X", DistCell::c_skey, OptTagKind::Dist, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<PopupUvSize&>(c).XDefault(); }},
             {"Y", DistCell::c_skey, OptTagKind::Dist, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<PopupUvSize&>(c).YDefault(); }},
             {"SignX", DblCell::c_skey, OptTagKind::Dbl, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<PopupUvSize&>(c).SignXDefault(); }},
             {"SignY", DblCell::c_skey, OptTagKind::Dbl, 1.0, 0.0, false, false,
              [](HCell& c) { static_cast<PopupUvSize&>(c).SignYDefault(); }},
     }},
    };
    // The reference stays valid until the program ends, so callers can loop over it or keep row
    // addresses without copying. Building the table only stores the addresses of the factories and
    // runs none of them; sets are made later, when a test calls make, after its SetUp has
    // registered the cell classes. A new tag must go at the index its set gives it: the tests
    // expect find on the name to return that index, and an entry put in the wrong place shifts all
    // the following ones of that set. RoadLanes is the one tag marked as kept, so a reset must
    // leave its value and its dirty mark alone.
    return rows;
}
// clang-format on
