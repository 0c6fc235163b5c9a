#pragma once

// SnapData: the snap option set (tag "SnapData" of the options tree). Header-only least form:
// only the first option, the snap radius in pixels, is held; its default is 8 pixels.

struct SnapData {
    double snapPix = 8.0; // snap radius in pixels

    // The set in use (one per process; the options tree fills it).
    static SnapData& Cur() {
        static SnapData data;
        return data;
    }
};
