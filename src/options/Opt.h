#pragma once

// Opt: the options tree, the root of all persistent options, held in the module global `g_opt`
// from start-up to shutdown (null before). One tagged cell whose 104 tags hold one option set
// per tool or object kind and a few single options; their order is part of the stored stream
// and of the readers, which take a tag by its position (the e_Tag values). The second options
// file holds the tree as a tag stream.
//
// The sets of this layer are made directly; those of higher layers (objects, library, tools)
// by class key through the registry, so a tree made before such a class is registered holds a
// placeholder (OptPending) there, whose record is skipped on reading. Tools link their own
// option tags to the tree's tags, so a value changed in a panel is a value of the tree.
//
// The option-tag flag is set on the tags that tools link to; the sets that are read directly
// by position (global, snap, statistics, auto-parent, NURBS data, the boolean modes, sketch
// colour, automatic lock, the modify and clone counters, the mouse selections, join, explode,
// topology and vault) carry none.
//
// Host user-interface thread only; nothing is locked.

#include "base/SObject.h"
#include "cell/HCell.h"
#include "options/GlobalOpt.h"

class Opt : public GCell {
    CELL_IDENTITY(GCell, "Opt")
    static Opt* Create() { return new Opt(); }

    static constexpr int c_tag_count = 104;
    // The library types that the two library choices of the tree are made with.
    static constexpr int c_element_lib_type = 8;
    static constexpr int c_shingles_lib_type = 10;

    enum e_Tag : int {
        e_Global,
        e_SnapData,
        e_Stat,
        e_BoolAutoParent,
        e_PickAutoParent,
        e_WindowAutoParent,
        e_NurbsObj,
        e_PntBoolMode,
        e_BoolMode,
        e_PolygonsNurbs,
        e_FreezeErr,
        e_SketchColor,
        e_AutoLock,
        e_Fix,
        e_RectSize,
        e_ArcSize,
        e_CircSize,
        e_Prim,
        e_BoolOpt,
        e_PrimUV,
        e_Line,
        e_Rect,
        e_Arc,
        e_Circ,
        e_Pol,
        e_Box,
        e_Cyl,
        e_Sph,
        e_Arcsec,
        e_Pipe,
        e_PipeRadius,
        e_UtilUV,
        e_RectUV,
        e_QuadUV,
        e_RandUV,
        e_UtilMode,
        e_Modify,
        e_CutSha,
        e_Cut,
        e_ModifySegFull,
        e_ArrayCloneCountX,
        e_ArrayCloneCountY,
        e_ArrayCloneCountZ,
        e_ArrayCloneShowDist,
        e_CloneBoolean,
        e_CloneSrc,
        e_CloneLibOpt,
        e_CloneRail,
        e_CloneRand,
        e_CloneColl,
        e_VectorCloneCount,
        e_PointClone,
        e_LineClone,
        e_ArrayClone,
        e_RadialClone,
        e_SurfaceClone,
        e_LmbSel,
        e_RmbSel,
        e_Join,
        e_Explode,
        e_Refine,
        e_DivEdg,
        e_ReduceEdg,
        e_Freeze,
        e_Patch,
        e_FlatPatch,
        e_TerPatch,
        e_SoftEdg,
        e_QuadPatch,
        e_OffsetCur,
        e_OffsetEdg,
        e_RoundCorn,
        e_RoundEdg,
        e_Round,
        e_Profile,
        e_Extrude,
        e_ProfileAlign,
        e_Topology,
        e_Vault,
        e_Wall,
        e_WallUV,
        e_Floor,
        e_FloorUV,
        e_Window,
        e_WinDoor,
        e_ElemPolInst,
        e_ElementLOpt,
        e_Roof,
        e_RoofUV,
        e_AutoRoof,
        e_ExtendRoof,
        e_LineRoof,
        e_NGonRoof,
        e_RectRoof,
        e_ShinglesLibOpt,
        e_Railing,
        e_LineRailing,
        e_StairRailing,
        e_Fence,
        e_Stairs,
        e_Steps,
        e_Road,
        e_FurnitureMode,
        e_AddLib,
    };

    // The 104 tags with their initial values; the loaded flag false.
    Opt();
    ~Opt() override;

    // Answers Opt_SetPresetPathUser (the user picks the library folder) and Opt_SetDefault
    // (SetDefaultOpt); every other cell is ignored. Always an empty reference.
    SSlave<Cell> Processing(Cell const& cell) override;
    // As HCell::Import, then every enumeration beneath brought into its range (OptMendEnums); a
    // successful import sets the loaded flag, which is never cleared.
    bool Import(MemBlockR& in, double version) override;
    void AllocTags() override;
    // Every tag's reset, from the last to the first: single options back to their reset values
    // ("CloneBoolean" keeps its value), option sets to their own defaults, the two library
    // choices to their library types with folder and file kept.
    void DefaultTags() override;
    // The reset of tag i alone.
    void TagDefault(int i);
    // The index of the tag called name exactly; -1 for any other name and for null.
    static int StatTagFind(char const* name);

    // Restores every tag's initial value in place: a fresh tree's stream is imported by
    // position, so every cell object stays (tools' links, panels and the library tree keep
    // their references) and nothing keeps its old value, not even what DefaultTags keeps; then
    // refreshes the module's preset folder and shows "Default options loaded!". A stream that
    // cannot be written changes nothing and shows nothing.
    void SetDefaultOpt();

    // The value tag i takes in a fresh tree (0 for a tag that holds no number).
    static double InitialNumber(int i);

    // Raises "FreezeErr" to a tenth of size when it is smaller; never lowers it, and marks
    // nothing dirty.
    void FreezeErrFix(double size);

    bool IsLoaded() const { return m_loaded; }
    // Set by the options load once it has looked at the stored options.
    void MarkLoaded() { m_loaded = true; }

    GlobalOpt& Global();
    GlobalOpt const& Global() const;

    // The value cell of tag i, or null.
    Cell* TagValue(int i) { return i >= 0 && i < TagCount() ? TagM(i).GetM() : nullptr; }
    Cell const* TagValue(int i) const { return i >= 0 && i < TagCount() ? TagC(i).Get() : nullptr; }
    // The value of tag i as T when it is exactly of T's class; null otherwise (a placeholder, a
    // missing tag).
    template <class T>
    T* TagAs(int i) {
        Cell* const v = TagValue(i);
        return v != nullptr && v->CellSKey() == T::c_skey ? static_cast<T*>(v) : nullptr;
    }
    template <class T>
    T const* TagAs(int i) const {
        Cell const* const v = TagValue(i);
        return v != nullptr && v->CellSKey() == T::c_skey ? static_cast<T const*>(v) : nullptr;
    }
    // The number held by a single option (integer, enumeration, bool or double); 0 for others.
    double Number(int i) const;

private:
    // Gives the two library choices of the element and shingle tools their library types.
    void SetLibTypes();

    bool m_loaded = false;
};

// The action cells that the options tree answers.
class Opt_SetDefault : public Cell {
    CELL_IDENTITY(Cell, "Opt_SetDefault")
    static Opt_SetDefault* Create() { return new Opt_SetDefault(); }
};

class Opt_SetPresetPathUser : public Cell {
    CELL_IDENTITY(Cell, "Opt_SetPresetPathUser")
    static Opt_SetPresetPathUser* Create() { return new Opt_SetPresetPathUser(); }
};

// Asks "Reset Options to default?" and, on OK, resets the options tree; false when the user
// declined or there are no services.
bool ResetOptionsAsked(Opt& tree);

// The options tree; null before start-up and after shutdown.
extern SObject<Opt> g_opt;

// Tag i of the options tree in g_opt; null without a tree, for an index outside it, or for a
// slot that is not a tag.
Tag* OptTreeTag(int i);
// Tag i of the option set held by the tree's tag `set`; null where either is missing.
Tag* OptTreeSetTag(int set, int i);
