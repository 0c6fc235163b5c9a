#pragma once

// The library thumbnail panel in the host: the callbacks that the host panel service
// ("LWXPanel") calls for the thumbnail draw areas, the folder and file pop-ups and the preset
// buttons of the older library tools, in the host's own signatures. Each one hands the host's
// panel, draw region and draw functions to the panel form of the store (CShapeLibrary), which
// lays out, draws and picks the thumbnails; the libraries are those of the panel built last
// (glv).
//
// Each library tool's panel-building function calls LwLibPanelBind before it creates its
// panel, adds the controls it shows and hints them with the callbacks below (on its rows).
//
// Host user-interface thread only.

#include "hostsdk/XPanel.h"
#include "library/CShapeLibrary.h"

// The host panel table the callbacks work through: that of the panel built last; null before.
extern st_XPanelFuncs* glvXPanelFuncs;

// Keeps the host panel table and the libraries the callbacks act on.
void LwLibPanelBind(st_XPanelFuncs* funcs, CShapeLibrary* thumbLib, CShapeLibrary* thumbLib2,
                    BShapeLibrary* presetLib, LibPresetOwner* presetOwner);

// ---- Host callbacks (F: glv.thumbLib, F2: glv.thumbLib2, P: glv.presetLib) --------------------
void DrawFunc_libthumb_F(XPanelId panel, unsigned long controlId, XPanelDrawAreaId area, int w,
                         int h);
void DrawFunc_libthumb_F2(XPanelId panel, unsigned long controlId, XPanelDrawAreaId area, int w,
                          int h);
void ZoomFunc_libthumb_F(XPanelId panel, unsigned long controlId, int x, int y,
                         XPanelDrawAreaId area, int clicks);
void ZoomFunc_libthumb_F2(XPanelId panel, unsigned long controlId, int x, int y,
                          XPanelDrawAreaId area, int clicks);
int PopCnt_dir_F(void* data);
int PopCnt_dir_F2(void* data);
int PopCnt_dir_P(void* data);
char const* PopFnc_dir_F(void* data, int index);
char const* PopFnc_dir_F2(void* data, int index);
char const* PopFnc_dir_P(void* data, int index);
int PopCnt_preset_F(void* data);
int PopCnt_preset_F2(void* data);
int PopCnt_preset_P(void* data);
char const* PopFnc_preset_F(void* data, int index);
char const* PopFnc_preset_F2(void* data, int index);
char const* PopFnc_preset_P(void* data, int index);
void Btn_savePreset_P(XPanelId panel, int controlId);
void Btn_delPreset_P(XPanelId panel, int controlId);
void Btn_newlib_P(XPanelId panel, int controlId);
void Btn_dellib_P(XPanelId panel, int controlId);

// The tool-list buttons of the shingles panel (LegacyPlatfLw.h) in the host's signature.
void Btn_ToolList_Add(XPanelId panel, int controlId);
void Btn_ToolList_Replace(XPanelId panel, int controlId);
void Btn_ToolList_Remove(XPanelId panel, int controlId);

// ---- The ids of the shingles panel's library block ------------------------------------------
inline constexpr unsigned long c_shinglePresetPopupId = 0x8630;
inline constexpr unsigned long c_shingleSaveId = 0x8631;
inline constexpr unsigned long c_shingleDeleteId = 0x8632;
inline constexpr unsigned long c_shingleLibraryPopupId = 0x8633;
inline constexpr unsigned long c_shingleNewLibId = 0x8634;
inline constexpr unsigned long c_shingleDelLibId = 0x8635;
inline constexpr unsigned long c_shingleThumbId = 0x8510;
inline constexpr unsigned long c_shingleShapePopupId = 0x8512;
inline constexpr unsigned long c_shingleShapeLibId = 0x8520;
inline constexpr unsigned long c_shinglePreviewRowsId = 0x8530;
