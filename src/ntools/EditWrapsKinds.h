#pragma once

// The wrap sets of the NURBS edit commands: join, explode, refine, minimize, divide, fillet and
// offset. Each turns the selection that the active selection tool holds on one work object
// into the command's edit operation, computes it at once and records the result; join and
// explode with the object tool make new objects instead (all objects joined into one in the
// first one's frame; every object split into pieces) and delete the sources when written.
//
// The options come from the module's options tree ("Join", "Explode", "Refine", "ReduceEdg",
// "DivEdg", "RoundCorn", "OffsetCur"); without a tree the option sets' defaults serve.

#include "ntools/EditWraps.h"

class JoinWraps : public EditWraps {
    CELL_IDENTITY(EditWraps, "JoinWraps")
    void AddObj(Wrap& w, EditTool& tool, int index, int count) override;
    // With the object tool: "Join N objects, E elements, P points" over the set's box.
    void Draw(BaseViewport<double>& vp) override;
};

class ExplodeWraps : public EditWraps {
    CELL_IDENTITY(EditWraps, "ExplodeWraps")
    void AddObj(Wrap& w, EditTool& tool, int index, int count) override;
    // With the object tool: every piece's frame with its number.
    void Draw(BaseViewport<double>& vp) override;
};

class RefineWraps : public EditWraps {
    CELL_IDENTITY(EditWraps, "RefineWraps")
    void AddObj(Wrap& w, EditTool& tool, int index, int count) override;
};

class MinimizeWraps : public EditWraps {
    CELL_IDENTITY(EditWraps, "MinimizeWraps")
    void AddObj(Wrap& w, EditTool& tool, int index, int count) override;
};

class DivideWraps : public EditWraps {
    CELL_IDENTITY(EditWraps, "DivideWraps")
    void AddObj(Wrap& w, EditTool& tool, int index, int count) override;
    // Point topology and arc-length caches: dividing measures along the curves.
    unsigned NurbsBuffFlag() const override { return 9; }
};

class FilletWraps : public EditWraps {
    CELL_IDENTITY(EditWraps, "FilletWraps")
    // The curve corners of the selection (all of an object selected whole) at least the
    // "AngleThresh" of "RoundCorn" sharp, rounded by its "Round" value; nothing without a
    // selection.
    void AddObj(Wrap& w, EditTool& tool, int index, int count) override;
};

class OffsetWraps : public EditWraps {
    CELL_IDENTITY(EditWraps, "OffsetWraps")
    void AddObj(Wrap& w, EditTool& tool, int index, int count) override;
    unsigned NurbsBuffFlag() const override { return 9; }
    // The axis of the model's smallest extent: 2 (z) when the smaller of x and y is larger
    // than z, else 1 when x is larger than y, else 0.
    static int CalcFlatAxis(BBox<double> const& box);
};
