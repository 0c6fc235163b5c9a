#pragma once

// RectCorn: the corner and edge options of a window or door opening drawn with the rectangle
// tool, held as the value of the tool's tag "Corn". Whether the left and right sides of the
// opening are treated as wall corners ("LeftCorn", "RightCorn"), and for windows on which
// sides an outer frame is built (the external tags "Edg" and "LeftEdg" .. "UpEdg", bound to the
// window options). While "Enabled", it shows these choices as small work-plane buttons of the
// tool at its edge handles: a "corn" toggle beside the left and right edges where a wall corner
// was found, and an "edge" toggle at each of the four edges while the outer frame is on.
//
// The window objects set the two found flags from their wall-corner detection and read
// IsLeftCorn and IsRightCorn. The buttons belong to the tool's list of work-plane buttons; the
// cell only observes them through shared references and makes them again when the tool has
// discarded them.
//
// Host user-interface thread only.

#include "base/SMaster.h"
#include "cell/HCell.h"
#include "cell/LegacyTag.h"
#include "cell/ValueCells.h"
#include "scene/UcsBut.h"

class RectTool;

class RectCorn : public HCell {
    CELL_IDENTITY(HCell, "RectCorn")
    static RectCorn* Create() { return new RectCorn(); }

    enum e_Tag : int {
        e_Enabled = 0,
        e_LeftCorn,
        e_RightCorn,
        e_Edg,
        e_LeftEdg,
        e_RightEdg,
        e_DownEdg,
        e_UpEdg,
        e_TagCount
    };
    // The edge buttons by side (e_AcwEdg4): lower, right, upper, left.
    enum e_Side : int { e_SideDown = 0, e_SideRight, e_SideUp, e_SideLeft, c_side_count };

    // Cage positions (row along the work plane's j axis, column along its i axis, in 30-pixel
    // cells from the handle) of the buttons.
    static constexpr int c_corn_col = 2;     // corner buttons, beside the left and right edges
    static constexpr int c_edg_col_far = 3;  // left and right edge buttons beside a corner button
    static constexpr int c_edg_col_near = 2; // ... and without one
    static constexpr int c_edg_row = 2;      // upper and lower edge buttons
    // Data versions of the older layout whose "Left" and "Right" became "LeftCorn"/"RightCorn".
    static constexpr double c_legacy_ver = 5.5103;
    static constexpr double c_legacy_target = 2018.1;

    SSlave<UcsBut> m_edgButtons[c_side_count];
    SSlave<UcsBut> m_leftCornButton;
    SSlave<UcsBut> m_rightCornButton;
    bool m_leftCornFound = false;  // a wall corner was detected on the left of the opening
    bool m_rightCornFound = false; // ... on the right

    RectCorn();
    ~RectCorn() override;

    // The eight tags, only those that are missing.
    void AllocTags() override;
    // "RightCorn", "LeftCorn", "Enabled" to 0; the external tags keep their bindings.
    void DefaultTags() override;
    // While enabled: makes the missing buttons, binds them to the tool's current edge handles
    // and shows them by the found flags and "Edg"; then the cell refresh.
    void Refresh() override;

    LEGACY_TAG_TABLE(s_legacy)

    bool IsLeftCorn() const;
    bool IsRightCorn() const;
    // Bind the external tags to an outer tag (an old binding is released first).
    void SetEdg(Tag& tag) { BindEdg(e_Edg, tag); }
    void SetLeftEdg(Tag& tag) { BindEdg(e_LeftEdg, tag); }
    void SetRightEdg(Tag& tag) { BindEdg(e_RightEdg, tag); }
    void SetDownEdg(Tag& tag) { BindEdg(e_DownEdg, tag); }
    void SetUpEdg(Tag& tag) { BindEdg(e_UpEdg, tag); }

    // The rectangle tool that holds this cell in its tag "Corn"; null when there is none.
    RectTool* OwnerTool();

private:
    static constexpr s_LegacyPathStep c_left_path[] = {{Crc64("RectCorn"), "LeftCorn"}};
    static constexpr s_LegacyPathStep c_right_path[] = {{Crc64("RectCorn"), "RightCorn"}};
    static constexpr s_LegacyTagDesc c_legacy[] = {
        {"Left", IntCell::c_skey, c_legacy_ver, c_legacy_target, c_left_path, 1},
        {"Right", IntCell::c_skey, c_legacy_ver, c_legacy_target, c_right_path, 1},
    };
    static constexpr LegacyTagTable s_legacy{nullptr, c_legacy};

    void BindEdg(int index, Tag& tag);
    // The outer tag an external tag refers to; null when unbound or gone.
    Tag* EdgTarget(int index) const;
    // Makes a button of this cell in the tool's list and gives a reference to it.
    SSlave<UcsBut> AddCornBut(RectTool& tool, int row, int col, char const* label, BTag& tag);
};
