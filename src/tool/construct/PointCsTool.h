#pragma once

// PointCsTool: a construction tool that places an origin handle and, in mode 0, a direction
// handle that turns the tool's X axis; its server reads the resulting tool frame (the
// work-plane-on-face server makes it the user work plane). The first click puts the tool
// frame on the work plane's own frame and both handles at the snapped point; the direction
// handle then always returns to one unit along the tool's X axis.
//
// Host user-interface thread only.

#include "tool/construct/CsTool.h"

// The modes of the point-construction tool: 0 with a direction handle; -1 (and any other
// value) the origin handle only.
enum e_PointCsMode : int { e_PointCsNone = -1, e_PointCsDir = 0 };

class PointCsTool : public CsTool {
    CELL_IDENTITY(CsTool, "PointCsTool")
    static PointCsTool* Create() { return new PointCsTool(); }

    static constexpr int c_id_pivot = 4;
    static constexpr int c_id_dir = 0;

    e_PointCsMode m_mode = e_PointCsNone;
    SObject<Hnd> m_pivotHnd; // the origin handle
    SObject<Hnd> m_dirHnd;   // the direction handle (mode 0)

    PointCsTool() = default;
    explicit PointCsTool(e_PointCsMode mode) : m_mode(mode) {}
    ~PointCsTool() override;

    // The direction handle back to one unit along the tool's X axis; then the base's.
    void Refresh() override;
    void Reset() override;
    // The line origin-direction, then the base's drawing with handles and buttons always on.
    void Draw(BaseViewport<double>& vp, bool handles, bool helpers, bool buttons) override;
    // The origin handle moves the tool origin, the direction handle turns the X axis; 8.
    int MouseMove(BEvent& event, Scene& scene) override;
    bool IsPivotHnd() const override { return m_pivotHnd.m_obj != nullptr; }
    Hnd* PivotHnd() const override { return m_pivotHnd.m_obj; }
    void FirstMouseClick(BEvent& event, Scene& scene) override;
    // The handle under the cursor, else the origin handle, becomes active.
    void NextMouseClick(BEvent& event, Scene& scene) override;
};

void RegisterPointCsToolCells();
