#pragma once

// The options command ("VEMRO Options"): one modal form panel ("LWXPanel") with the module-wide
// settings that belong to no tool: the preset folder, the unit system and display precisions,
// the mouse steps for weights and angles, the snap threshold and the NURBS display division,
// with an about, a help and a defaults button. Confirming copies the values back (each brought
// into its range) and writes the options files; cancelling keeps nothing, not even a defaults
// reset.
//
// The open panel and the panel service are module globals for the panel's callbacks. Host
// user-interface thread only.

#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/XPanel.h"

// Control ids of the panel.
enum e_OptionsControl : unsigned long {
    e_OptAbout = 0x8000,
    e_OptHelp = 0x8001,
    e_OptVersion = 0x8002,
    e_OptPresetPath = 0x8010,
    e_OptUnits = 0x8012,
    e_OptDigits = 0x8013,
    e_OptKnotDigits = 0x8014,
    e_OptWeightStep = 0x8015,
    e_OptAngleStep = 0x8016,
    e_OptSnapPix = 0x8020,
    e_OptNurbsDiv = 0x8021,
    e_OptDefaults = 0x8022,
};

inline constexpr char const* c_options_version_line = "2023.00 lw";
inline constexpr char const* c_options_help_page = "https://www.domivex.com/help";
// The longest preset folder the options keep (the host's path buffers hold 260 bytes).
inline constexpr int c_options_preset_path_max = 259;
// The activation's result when the confirmed options could not be written.
inline constexpr int c_options_not_saved = VH_ACTIVATE_NO_SERVICE;

// The command's activation: 1 for an interface version other than 3; otherwise the options are
// loaded and the panel shown. Confirmed: the files are written, "VEMRO options saved." shown and
// 0 answered, or "Cannot write to cfg file!" shown and c_options_not_saved answered. Cancelled,
// or without the panel service: nothing saved, 0.
int Activate_w_VEMROOptions(int version, HostGlobalFunc* global, void* local, void* serverData);

// Builds, posts and destroys the panel; non-zero when the user confirmed (the values are then
// copied back into the options).
int Paneloptions();
// Writes the current options into the open panel.
void SetOptionsPanel();
// The panel's callbacks.
void ChgFunc(XPanelId panel, unsigned long controlId, unsigned long valueId, int event);
void BtnAboutFunc(XPanelId panel, int controlId);
void BtnHelpFunc(XPanelId panel, int controlId);
void BtnDefaultFunc(XPanelId panel, int controlId);

// The panel service and the open panel; null while none is open.
extern st_XPanelFuncs* xpanfoptions;
extern XPanelId paneloptions;
