#pragma once

// AdjustTool: a construction tool that only records that the user clicked into a viewport
// (the shingles server builds only after that click). It places no work plane, snaps nothing
// and has no handles; it is never phased, so every press is a first click. Its reset clears
// the record.
//
// Host user-interface thread only.

#include "tool/construct/CsTool.h"

class AdjustTool : public CsTool {
    CELL_IDENTITY(CsTool, "AdjustTool")
    static AdjustTool* Create() { return new AdjustTool(); }

    bool m_adjusted = false; // a press was recorded since the last reset

    AdjustTool() = default;
    ~AdjustTool() override;

    // Clears the record, then the tool base's reset only: the frame and "Phase" stay.
    void Reset() override;
    // Never a frame: the ground frame and false.
    bool CalcToolRCSys(CSys<double>& out) override;
    // The base's result while a screen button is held, else 8.
    int MouseMove(BEvent& event, Scene& scene) override;
    bool IsPivotHnd() const override { return false; }
    // The active handle (the tool makes none).
    Hnd* PivotHnd() const override { return m_hnd.GetObj(); }
    // Records the press; no work plane, no snap.
    void FirstMouseClick(BEvent& event, Scene& scene) override;
    void NextMouseClick(BEvent& /*event*/, Scene& /*scene*/) override {}
    // Nothing to draw.
    void DrawHelpers(BaseViewport<double>& /*vp*/) {}

    bool IsAdjusted() const { return m_adjusted; }
};

void RegisterAdjustToolCells();
