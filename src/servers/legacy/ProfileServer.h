#pragma once

// The profile tool server ("MENU_VEMRO2023_ProfileTool"): a 1D or 2D library shape (the
// profile) is swept along the selected curves and surface edges (the rails, zones of the profile
// tool ProfileTool, whose handles set the profile's size and turn along each rail) into
// polygons with UVs or into NURBS surfaces. It follows the older tools' frame (LegacyServer.h)
// in the snap shape, with a shape library over the legacy block's 1D and 2D records.
//
// Build: when the layer changed, the selection becomes the rails. With rails and a usable
// current shape, the shape's curves (mirrored about x = 0.5 and y = 0.5 by the two flips) are
// swept: as polygons, the profile frozen within "shape freeze error" and the rails into "Rail
// Divisions" pieces, sized and turned from the handles along frames set up by the ground view
// and "Align Mode", capped and mapped; as NURBS surfaces, lofted along the rails' frames.
// Without "Keep Curves" the rails leave the layer once something was swept. The build ends the
// host's edit itself when it swept; without rails or shape it writes nothing and leaves the
// edit as the host gave it.
//
// The ground view is an index into six views (Right, Top, Front, Left, Bottom, Back); any stored
// value is wrapped into 0 .. 7 with a non-negative remainder, 6 and 7 naming no view.
//
// Panel: 0x8402 "Surface", 0x8403 "Ground Viewport", 0x8015 "Align Mode", 0x8010 "Handle Mode",
// 0x8011 "Placement", 0x8012 "End Mode" (shown with Placement "Rail Ends"), 0x8021 "Diameter
// <shift>" and 0x8023 "Angle <shift>" (the current profile handle's values), the buttons 0x8022
// "Set Default" and 0x8024 "Rotate 90", 0x8404 "Geometry Type", 0x8018 "Rail Divisions" (at
// least 1), 0x8019 "shape freeze error" (shown for polygons while a work plane is held; at least
// a tenth of a pixel), 0x8014 "Keep Curves", 0x8016 and 0x8017 "Pivot X" and "Pivot Y",
// 0x8025 and 0x8026 the flips, 0x801a "Lib Type" (LIB1D, LIB2D), the library block 0x8510 to
// 0x8530, the UV block 0x8410 to 0x8413 over the record at 2624 (shown for polygons), 0x8031
// "Show Handles", 0x8032 "Show Dimensions" (shown with Show Handles), 0x8033 "Show Profiles XY".
// Both buttons find the instance on "Set Default".
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "tool/ProfileTool.h"

class CShapeLibrary;

struct st_ProfileData : LegacySnapData<ProfileTool> {
    CShapeLibrary* lib; // over the model, the 1D and the 2D records
    int flipH;          // "Flip Horizontal": the profile mirrored about x = 0.5
    int flipV;          // "Flip Vertical": about y = 0.5
};

enum e_ProfileCtl : unsigned long {
    e_ProfileCtlHndMode = 0x8010,
    e_ProfileCtlPlacement = 0x8011,
    e_ProfileCtlEndMode = 0x8012,
    e_ProfileCtlKeepCurves = 0x8014,
    e_ProfileCtlAlign = 0x8015,
    e_ProfileCtlPivotX = 0x8016,
    e_ProfileCtlPivotY = 0x8017,
    e_ProfileCtlRailDiv = 0x8018,
    e_ProfileCtlFreezeErr = 0x8019,
    e_ProfileCtlLibType = 0x801a,
    e_ProfileCtlDiameter = 0x8021,
    e_ProfileCtlDefault = 0x8022,
    e_ProfileCtlAngle = 0x8023,
    e_ProfileCtlRot90 = 0x8024,
    e_ProfileCtlFlipH = 0x8025,
    e_ProfileCtlFlipV = 0x8026,
    e_ProfileCtlShowHnd = 0x8031,
    e_ProfileCtlShowDim = 0x8032,
    e_ProfileCtlShowXY = 0x8033,
};

int Activate_w_ProfileTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneProfile(void* inst);
void DrawProfile(void* inst, st_LWWireDrawAccess* access);
char const* BuildProfile(void* inst, st_MeshEditOp* op);
void EndProfile(void* inst, int keep);
void* PanelProfile(void* inst);
void* GetProfile(void* inst, unsigned long id);
int SetProfile(void* inst, unsigned long id, void* value);
void BtnDefaultProfile(XPanelId panel, int control);
void BtnRot90Profile(XPanelId panel, int control);
extern st_XPanelFuncs* xpanfProfile;
extern void* panelProfile;
inline constexpr auto& HelpProfile = LegacyCalls<st_ProfileData>::Help;
inline constexpr auto& DirtyProfile = LegacyCalls<st_ProfileData>::Dirty;
inline constexpr auto& CountProfile = LegacyCalls<st_ProfileData>::Count;
inline constexpr auto& HandleProfile = LegacyCalls<st_ProfileData>::Handle;
inline constexpr auto& AdjustProfile = LegacyCalls<st_ProfileData>::AdjustSnap;
inline constexpr auto& DownProfile = LegacyCalls<st_ProfileData>::DownSnap;
inline constexpr auto& UpProfile = LegacyCalls<st_ProfileData>::Up;
inline constexpr auto& EventProfile = LegacyCalls<st_ProfileData>::Event;
inline constexpr auto& TestProfile = LegacyCalls<st_ProfileData>::Test;

// The rail frames of the last build, drawn with "Show Profiles XY"; emptied by every build and
// by End.
extern DynamicArray<CSys<double>> draw_csys;

// The ground view index of a stored value: wrapped into 0 .. 7 (6 and 7 name no view).
int ProfileGroundIndex(int stored);
// The ground normal and x direction of ground view i (0 .. 7): zero vectors for 6 and 7.
void ProfileGroundAxes(int i, Vec3<double>& normal, Vec3<double>& xdir);
// The profile's height over its width; 1 for a width that is not above 0 or not finite.
double ProfileAspect(double width, double height);
