#pragma once

// AddLibView: the options of the add-to-library utility, the last tag ("AddLib") of the options
// tree. A library view that keeps one library choice per architectural library (windows,
// doors, fences, columns, shingles, elements), the library the user works in ("LibI", which
// points the view at its choice) and the shape types that library distinguishes. The captured
// shape is saved through the view and takes the chosen shape type as its subtype.

#include "library/LibView.h"

class AddLibView : public LibView {
    CELL_IDENTITY(LibView, "AddLibView")
    static AddLibView* Create() { return new AddLibView(); }

    enum e_Tag : int {
        e_ShapeTypeList = e_ViewTagCount,
        e_ShapeTypeI,
        e_LibI,
        e_WinOpt,
        e_DoorOpt,
        e_FenOpt,
        e_ColOpt,
        e_ShinOpt,
        e_ElemOpt,
        e_TagCount
    };
    // The libraries "LibI" chooses from.
    static constexpr int c_libCount = 6;

    AddLibView();
    ~AddLibView() override;

    void AllocTags() override;
    // The library options get their fixed types back (their names stay), "LibI" and
    // "ShapeTypeI" 0, then the view's own reset.
    void DefaultTags() override;
    // A changed "LibI" points the view at its library option and rebuilds the shape type list;
    // then the view's refresh.
    void Refresh() override;

    int LibI() const;
    void SetLibI(int i);
    int ShapeTypeI() const;
    // The names in "ShapeTypeList".
    int ShapeTypeCount() const;
    char const* ShapeTypeName(int i) const;
    // The library option of library i (0 to 5); null outside.
    LibOpt* LibOption(int i);
};

// Registers AddLibView.
void RegisterAddLibViewCells();
