#pragma once

// PresetPopupCellManager: the preset popup of one option set. Each preset is a one-chunk file
// "<name>.vemro" in the option set's own folder below the preset path; the popup lists them in
// the order the folder gives, then "<Save Preset>" (asks for a name and saves the option set)
// and "<Open Folder>" (shows the folder in the file browser). Picking a preset loads it.
//
// The manager is a member of the option set it serves and points back at it; it reaches the set
// only through the cell interface (class key, export, import, PopupIniName, DirtyRecur). The
// preset path belongs to the global options, a layer above this one: the options layer installs
// a source for it (SetPresetPathSource); without one the path is empty and the popup keeps
// its items, saving fails.
//
// A loaded preset must be of the option set's own class, and a preset that fails to import
// leaves the option set exactly as it was. Names typed by the user that would leave the
// preset folder are refused. User-interface thread only.

#include "base/Container.h"
#include "base/Path.h"
#include "sys/PopupCellManager.h"

class Cell;

class PresetPopupCellManager : public PopupCellManager {
public:
    // The two commands that follow the presets.
    static constexpr const char* c_save_item = "<Save Preset>";
    static constexpr const char* c_open_item = "<Open Folder>";
    // The data version presets are stored with (the cell model's current one).
    static constexpr double c_preset_version = 2023.0;

    // The preset path as the options hold it (may be empty); null when unknown.
    using PresetPathSource = const char* (*)();
    static void SetPresetPathSource(PresetPathSource source);

    // `folder` is the set's folder name relative to the preset path.
    PresetPopupCellManager(Cell& owner, const char* folder);
    PresetPopupCellManager(PresetPopupCellManager const&) = delete;
    PresetPopupCellManager& operator=(PresetPopupCellManager const&) = delete;

    // ---- Popup -------------------------------------------------------------------------------
    // Rebuilds the items from the preset folder; with no preset path the items stay as they are.
    void PopupRefreshName() override;
    // Below 0 or without items: nothing. The last item (or beyond): open the folder; the one
    // before it: save, then refresh; any other: load that preset.
    void ChangePopupI(int item) override;
    // Presets + 2 once refreshed, 0 before.
    int PopupCount() const override { return m_items.Length(); }
    const char* PopupName(int item) const override;

    // ---- Paths -------------------------------------------------------------------------------
    // The preset path; true when not empty.
    bool CalcLibRootPath(Path<char>& path) const;
    // The preset path and the folder name joined with exactly one "/"; true when both are set.
    bool CalcLibDirPath(Path<char>& path) const;
    // The preset folder and the item's text joined the same way; false for an item outside the
    // popup or an empty text.
    bool CalcLibFilePath(Path<char>& path, int item) const;

    // ---- Presets -----------------------------------------------------------------------------
    // Asks for a name (proposing the set's own) and saves the set under it, replacing a preset
    // of that name; false when cancelled, refused or failed.
    bool SavePreset();
    // Loads the preset of the item into the set and marks the set dirty; false, the set
    // unchanged, for a file that cannot be read, does not hold exactly one chunk of the set's
    // class, or does not import.
    bool LoadPreset(int item);

    const Path<char>& Folder() const { return m_folder; }

private:
    // Appends `component` to `path` with exactly one "/" between (a separator on both sides
    // counts once).
    static void JoinOnce(Path<char>& path, const char* component);
    // A typed preset name that stays inside the preset folder.
    static bool IsSafePresetName(const char* name);

    Cell& m_owner;
    Path<char> m_folder;
    Container<Path<char>> m_items;
};
