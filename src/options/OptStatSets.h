#pragma once

// Small option sets of the options tree:
//
// - StatOpt (tag "Stat"): thirteen statistics and logging switches, IntCell 0 each; only
//   "DrawSnapBuff" (7) and "DrawDownBuff" (8) have readers, the wrap's statistics drawing.
// - AutoParentOpt (tags "BoolAutoParent", "PickAutoParent", "WindowAutoParent"): "Link"
//   (BoolCell false), whether a new object is linked to the object under the cursor.
// - NurbsDataOpt (tag "NurbsObj"): the NURBS creation data, "New" (BoolCell false), "NurbsDiv"
//   8, "AutoAxis" 1, "Axis" 1, "AutoFlatten" 1, "NGon" 1, "NGonHoles" 1 and its nested
//   debugging values "Stat" (NurbsDataDebugOpt, 17 tags). A reset keeps "New": it is the
//   NURBS tools' choice between a new object and the current one, not a setting with a default.

#include "cell/HCell.h"

class StatOpt : public HCell {
    CELL_IDENTITY(HCell, "StatOpt")
    static StatOpt* Create() { return new StatOpt(); }
    enum e_Tag : int { e_DrawSnapBuff = 7, e_DrawDownBuff = 8, e_TagCount = 13 };

    StatOpt();
    ~StatOpt() override;
    void AllocTags() override;
    // The tags' resets, from the last to the first.
    void DefaultTags() override;
    // The reset of tag i alone.
    void TagDefault(int i);
    // The index of the tag called name exactly; -1 for any other name and for null.
    static int StatTagFind(char const* name);

    bool DrawSnapBuff() const;
    bool DrawDownBuff() const;
};

class AutoParentOpt : public HCell {
    CELL_IDENTITY(HCell, "AutoParentOpt")
    static AutoParentOpt* Create() { return new AutoParentOpt(); }
    enum e_Tag : int { e_Link = 0, e_TagCount };

    AutoParentOpt();
    ~AutoParentOpt() override;
    void AllocTags() override;
    // The tags' resets, from the last to the first.
    void DefaultTags() override;
    // The reset of tag i alone.
    void TagDefault(int i);
    // The index of the tag called name exactly; -1 for any other name and for null.
    static int StatTagFind(char const* name);

    void LinkDefault() { TagDefault(e_Link); }

    bool Link() const;
    void SetLink(bool on);
};

class NurbsDataDebugOpt : public HCell {
    CELL_IDENTITY(HCell, "NurbsDataDebugOpt")
    static NurbsDataDebugOpt* Create() { return new NurbsDataDebugOpt(); }
    enum e_Tag : int { e_TagCount = 17 };

    NurbsDataDebugOpt();
    ~NurbsDataDebugOpt() override;
    void AllocTags() override;
    // The tags' resets, from the last to the first.
    void DefaultTags() override;
    // The reset of tag i alone.
    void TagDefault(int i);
    // The index of the tag called name exactly; -1 for any other name and for null.
    static int StatTagFind(char const* name);
};

class NurbsDataOpt : public HCell {
    CELL_IDENTITY(HCell, "NurbsDataOpt")
    static NurbsDataOpt* Create() { return new NurbsDataOpt(); }
    enum e_Tag : int {
        e_New = 0,
        e_NurbsDiv,
        e_AutoAxis,
        e_Axis,
        e_AutoFlatten,
        e_NGon,
        e_NGonHoles,
        e_Stat,
        e_TagCount
    };

    NurbsDataOpt();
    ~NurbsDataOpt() override;
    void AllocTags() override;
    // The tags' resets, from the last to the first.
    void DefaultTags() override;
    // The reset of tag i alone.
    void TagDefault(int i);
    // The index of the tag called name exactly; -1 for any other name and for null.
    static int StatTagFind(char const* name);

    bool New() const;
    int NurbsDiv() const;
};
