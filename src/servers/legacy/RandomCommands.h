#pragma once

// The random selection and random surface commands ("MENU_VEMRO2023_SelectRandom",
// "MENU_VEMRO2023_SurfaceRandom"): on the single foreground layer, one applies at once and then
// keeps a modal form panel open whose every change applies again from the seed.
//
// Draws: the module's generator, its state set to "Seed" at the start of every application;
// each point, polygon or connected part, in order, takes one draw r in [0, 1), so that a share
// of 1 takes every element and a share of 0 none, and the same seed picks the same elements on
// every platform.
//
// Select Random: the old selection cleared ("SEL_POINT CLEAR" or "SEL_POLYGON CLEAR"), then
// every point (mode 0), polygon (1) or connected part (2) of the layer selected when "Ratio"
// exceeds its draw. Panel "Select Random": 0x8001 "Mode", 0x8000 "Seed" (at least 0), 0x8002
// "Ratio" (0 to 1).
//
// Surface Random: every selected face (mode 0) or connected part of them (1) gets the surface
// of the first of "Count" slots (2 to 5) whose running sum of ratios exceeds its draw: an
// existing surface chosen in the slot's popup, or the slot's new surface "new surface k", given
// the slot's colour. The ratios sum to 1: setting one rescales the others. Each change of the
// panel takes back the previous application ("UNDO") before applying again, and cancelling the
// panel takes it back too, so that nothing remains; an application that changed nothing left
// no step, and nothing is taken back for it (the user's own last step stays).
//
// Both answer interface version 3 only (else 1) and "Select only one foreground layer!" when
// more than one foreground layer is active. Host user-interface thread only; the surface state
// lives while its panel is open.

#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/XPanel.h"

#include <string>
#include <vector>

class GObj;
class LwElements;

enum e_SelectRandomCtl : unsigned long {
    e_SelRandCtlSeed = 0x8000,
    e_SelRandCtlMode = 0x8001,
    e_SelRandCtlRatio = 0x8002,
};

enum e_SurfaceRandomCtl : unsigned long {
    e_SurfRandCtlSeed = 0x8000,
    e_SurfRandCtlMode = 0x8001,
    e_SurfRandCtlCount = 0x8002,
    // Slot k (0 .. 4): its popup 0x8010 + 0x10 k, ratio + 2, colour + 3.
    e_SurfRandCtlSlot = 0x8010,
};
inline constexpr int c_surf_rand_slots = 5;
inline constexpr unsigned long SurfRandCtl(int slot, int part) {
    return e_SurfRandCtlSlot + 0x10ul * unsigned(slot) + unsigned(part);
}

// The module's generator set to a seed (widened with its sign), and one draw in [0, 1).
void RandomSeed(int seed);
double RandomDraw();

int Activate_w_SelectRandom(int version, HostGlobalFunc* global, void* local, void* serverData);
// One application over the foreground layer with the stored options.
void SelectRandom(int mode, int seed, double ratio);
void PanelSelectRandom();
void EventSelectRandom(XPanelId panel, unsigned long controlId, unsigned long valueId, int event);

int Activate_w_SurfaceRandom(int version, HostGlobalFunc* global, void* local, void* serverData);

// The state of one run of Surface Random.
struct st_SurfaceRandomData {
    LwElements* mesh = nullptr;
    GObj* work = nullptr;
    double ratio[c_surf_rand_slots] = {};
    int choice[c_surf_rand_slots] = {}; // 0 the slot's new surface, i > 0 entry i of the list
    std::vector<std::string> list;      // "(new surface)", then the object's surfaces
    bool applied = false;               // the last application left an undo step

    st_SurfaceRandomData();
    ~st_SurfaceRandomData();
    st_SurfaceRandomData(st_SurfaceRandomData const&) = delete;
    st_SurfaceRandomData& operator=(st_SurfaceRandomData const&) = delete;

    // Applies once; applied tells whether a surface changed.
    void SurfaceRandom(int mode, int seed);
    // The slot's new surfaces that exist take their colours.
    void RefreshSceneColors() const;
    // The surface name slot k gives.
    std::string SlotSurface(int k) const;
};
extern st_SurfaceRandomData* p_surfRand;
inline char const* const c_surf_rand_new_names[c_surf_rand_slots] = {
    "new surface 1", "new surface 2", "new surface 3", "new surface 4", "new surface 5"};

// The count clamped to 2 .. 5 and stored; equal ratios; every choice the new surface.
void RefreshCount_SurfaceRandom(int count);
// After slot k's ratio was set: the others rescaled so that the slots in use sum to 1.
void RefreshRatio_SurfaceRandom(int slot);
// The slot's colour: its own for a new surface, the existing surface's "BaseColor" else; null
// when that surface is not found.
double const* GetSurfaceColor(int slot);
int PopCnt_surfrandINDEX(void* data);
char const* PopFnc_surfrandINDEX(void* data, int index);
char const* PopFnc_surfrandINDEX3(void* data, int index);
char const* PopFnc_surfrandINDEX4(void* data, int index);
char const* PopFnc_surfrandINDEX5(void* data, int index);
void SetSurfacePanel(XPanelId panel);
void ReadSurfacePanel(XPanelId panel, unsigned long id);
void PanelSurfaceRandom();
void EventSurfaceRandom(XPanelId panel, unsigned long controlId, unsigned long valueId, int event);
