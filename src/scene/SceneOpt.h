#pragma once

// SceneOpt: the options the scene core reads, held as tags so that on-screen buttons can bind
// to them: 0 "Buttons" (bool, on: whether on-screen buttons show), 1 "Mode" (int: the
// work-plane mode, 0 off, 1 automatic, 2 fixed), 2 "DrawSnapBuff" and 3 "DrawDownBuff"
// (bools, off: diagnostic drawing of the snap and focus buffers). The snap radius in pixels is
// the mesh's snap option (SnapData). One set per process; the options tree takes the values
// over when it holds them.

#include "cell/HCell.h"

// The set is made here, never by key, and declares no class of its own: it answers as a
// tagged cell.
class SceneOpt : public HCell {
public:
    static constexpr int c_tag_buttons = 0;
    static constexpr int c_tag_mode = 1;
    static constexpr int c_tag_draw_snap_buff = 2;
    static constexpr int c_tag_draw_down_buff = 3;

    SceneOpt();
    ~SceneOpt() override;

    void DefaultTags() override;

    // The set in use.
    static SceneOpt& Cur();

    bool ButtonsOn() const;
    int UcsMode() const;
    // The work plane shows (automatic or fixed mode).
    bool IsUcs() const { return UcsMode() == 1 || UcsMode() == 2; }
    bool DrawSnapBuff() const;
    bool DrawDownBuff() const;
    double SnapPix() const;

    void SetButtons(bool on);
    void SetUcsMode(int mode);
    void SetDrawSnapBuff(bool on);
    void SetDrawDownBuff(bool on);
};
