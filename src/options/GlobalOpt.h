#pragma once

// GlobalOpt: the global option set, tag 0 "Global" of the options tree. Its tags, in order:
//
//   "PresetPathType" ec_PresetPath 0   0: the preset folder next to the module; 1: the user's
//   "PresetPath"     StringCell ""    root folder of the shape library and presets
//   "Units"          UnitsData        "System" ec_DistUnits 0, "Digits" 2, "KnotDigits" 2
//   "PickPortAxis"   PortAxisOpt      working-axis setting (one tag "PortAxis", 1); option tag
//   "Buttons"        ButtonsOpt       "ButEnabled" 1, "ButSizePix" 34, "ButGapPix" 2
//
// The working-axis set belongs to the object layer above; it is made by class key, and a tree
// made before that class is registered holds a placeholder there (OptPending).
//
// The library tree is built over the "PresetPath" tag. The library layer installs the rebuild
// (SetLibRebuildHook); every change of the preset path made here runs it.

#include "cell/HCell.h"

class Tag;

class UnitsData : public HCell {
    CELL_IDENTITY(HCell, "UnitsData")
    static UnitsData* Create() { return new UnitsData(); }
    enum e_Tag : int { e_System = 0, e_Digits, e_KnotDigits, e_TagCount };

    UnitsData();
    ~UnitsData() override;
    // Creates the tags the set does not hold yet, in order.
    void AllocTags() override;
    // The tags' resets from the last to the first: "System" 0, both digit counts 2.
    void DefaultTags() override;
    void SystemDefault();
    void DigitsDefault();
    void KnotDigitsDefault();
    // The index of the tag called name exactly; -1 for any other name and for null.
    static int StatTagFind(char const* name);
};

class ButtonsOpt : public HCell {
    CELL_IDENTITY(HCell, "ButtonsOpt")
    static ButtonsOpt* Create() { return new ButtonsOpt(); }
    enum e_Tag : int { e_ButEnabled = 0, e_ButSizePix, e_ButGapPix, e_TagCount };

    ButtonsOpt();
    ~ButtonsOpt() override;
    void AllocTags() override;
    // The tags' resets from the last to the first: 1, 34 and 2.
    void DefaultTags() override;
    void ButEnabledDefault();
    void ButSizePixDefault();
    void ButGapPixDefault();
    static int StatTagFind(char const* name);
};

// A tag value standing for an option set whose class is not registered (yet): it reads and
// writes nothing, so its stored record is empty and a record of the real class is skipped.
class OptPending : public Cell {
    CELL_IDENTITY(Cell, "OptPending")
    static OptPending* Create() { return new OptPending(); }
    OptPending() = default;
    explicit OptPending(unsigned long long key) : m_wanted(key) {}
    // The class key the tag was meant to hold.
    unsigned long long m_wanted = 0;
};

class GlobalOpt : public HCell {
    CELL_IDENTITY(HCell, "GlobalOpt")
    static GlobalOpt* Create() { return new GlobalOpt(); }
    enum e_Tag : int {
        e_PresetPathType = 0,
        e_PresetPath,
        e_Units,
        e_PickPortAxis,
        e_Buttons,
        e_TagCount
    };

    GlobalOpt();
    ~GlobalOpt() override;

    // RefreshPluginPresetPath, then the generic refresh when dirty.
    void Refresh() override;
    void AllocTags() override;
    // The tags' resets from the last to the first: the path type 0, the units, the working
    // axis and the buttons by their own resets; "PresetPath" is kept.
    void DefaultTags() override;
    void PresetPathTypeDefault();
    void PresetPathDefault();
    void UnitsDefault();
    void PickPortAxisDefault();
    void ButtonsDefault();
    static int StatTagFind(char const* name);

    // Asks for a folder titled "Shape Library Directory"; on OK makes the path the user's,
    // stores a changed path and rebuilds the library tree over it (the same folder keeps the
    // tree), and tells the user to restart the tool. Nothing on cancel or without services.
    void SetUserPresetPath();
    // With path type 0: the module's folder, a "/" unless it ends in one, and "Presets"; a
    // change is stored (marked) and rebuilds the library tree. Without a module folder the path
    // is emptied in place, unmarked, and the tree is left alone.
    void RefreshPluginPresetPath();

    // ---- Readers -------------------------------------------------------------------------------
    int PresetPathType() const;
    // The root folder of the library and presets; the empty text when unknown.
    char const* PresetPath() const;
    void SetPresetPath(char const* path);
    // The distance unit mode (an ec_DistUnits value) and the digits after the point.
    int UnitsSystem() const;
    int UnitsDigits() const;
    int KnotDigits() const;
    void SetUnitsSystem(int mode);
    void SetUnitsDigits(int digits);

    UnitsData* Units();
    ButtonsOpt* Buttons();
    Tag* PresetPathTag();

    // The library layer's rebuild of its tree over the "PresetPath" tag; null until installed.
    using LibRebuildHook = void (*)(Tag& presetPath);
    static void SetLibRebuildHook(LibRebuildHook hook);
    static LibRebuildHook LibRebuild();
    // Runs the installed rebuild over this set's "PresetPath" tag.
    void RebuildLibrary();
};
