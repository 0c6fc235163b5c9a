#pragma once

// AddLibTool: the construction tool with which the user prepares an architectural library item
// (window, door, fence, column, shingle, element, furniture) from the current layer before it
// is saved to the shape library. It shows the buttons of the chosen library type beside a box
// that frames the layer's geometry in the work plane, and records what the user marks with
// them in a settings record: the base (or wall) levels, stretch intervals along the tool's
// three axes, pivot and connection points, the ground level, start and end, a pattern range,
// a hole outline and a tool rectangle. It builds no geometry; the owning server reads the
// record, the tool frame and the subtype.
//
// A pick: with one pick button on, a press makes the first point handle ("Phase" 2), a drag
// keeps the point on it, the release stores a one-point kind; a two-point kind waits for a
// second press ("Phase" 3). The pick flags are exclusive.
//
// Host user-interface thread only.

#include "library/Shape3dSettings.h"
#include "tool/construct/CsTool.h"

class GObj;

class AddLibTool : public CsTool {
    CELL_IDENTITY(CsTool, "AddLibTool")
    static AddLibTool* Create() { return new AddLibTool(); }

    enum e_Tag : int {
        e_BaseBool = CsTool::e_TagCount,
        e_IntBool,
        e_IntAxis,
        e_IntClr,
        e_Pivot,
        e_Pivot2,
        e_PivotClr,
        e_DirUp,
        e_DirStraight,
        e_DirDown,
        e_StartEndBool,
        e_BottomBool,
        e_PatternBool,
        e_CentAxisBool,
        e_ToolRectBool,
        e_HoleBool,
        e_HoleRectLine,
        e_TagCount
    };
    // The pick flags in the order in which the refresh examines them.
    static constexpr int c_pick_flags[] = {
        e_IntBool,      e_BaseBool,     e_Pivot,        e_Pivot2,     e_DirUp,
        e_DirStraight,  e_DirDown,      e_StartEndBool, e_BottomBool, e_PatternBool,
        e_CentAxisBool, e_ToolRectBool, e_HoleBool};
    // The buttons, in creation order.
    enum e_But : int {
        e_ButToolRect = 0,
        e_ButHole,
        e_ButHoleRect,
        e_ButHoleLine,
        e_ButBase,
        e_ButIntervals,
        e_ButAxisX,
        e_ButAxisY,
        e_ButAxisZ,
        e_ButIntervalsClr,
        e_ButPivot,
        e_ButDirUp,
        e_ButDirStraight,
        e_ButDirDown,
        e_ButPivot2,
        e_ButPivotClr,
        e_ButGround,
        e_ButPattern,
        e_ButStartEnd,
        e_ButCount
    };
    // Library types with buttons, and the subtypes the refresh tells apart.
    static constexpr int c_lib_window = 3;
    static constexpr int c_lib_door = 4;
    static constexpr int c_lib_fence = 5;
    static constexpr int c_lib_column = 6;
    static constexpr int c_lib_shingle = 7;
    static constexpr int c_lib_element = 8;
    static constexpr int c_lib_furniture = 9;
    static constexpr int c_sub_front_back = 1;
    static constexpr int c_sub_connect = 10;

    SSlave<UcsBut> m_buts[e_ButCount]; // observed; empty until ChangeMode makes them
    SObject<Hnd> m_hndPoint1;          // the pivot while a pick runs
    SObject<Hnd> m_hndPoint2;
    Vec3<double> m_point1{0, 0, 0};
    Vec3<double> m_point2{0, 0, 0};
    Shape3dSettings m_settings;
    int m_subtype = 0;
    int m_libType = -1; // the library type of the last ChangeMode; -1 none

    AddLibTool();
    ~AddLibTool() override;

    // ---- Cell operations -----------------------------------------------------------------------
    void AllocTags() override;
    // Tags 31 down to 15 to 0, then the base's.
    void DefaultTags() override;
    // Makes the pick flags exclusive and shows the buttons the state calls for; then the tool
    // base's tag refresh (not the construction tool's).
    void Refresh() override;

    // ---- Tool operations -----------------------------------------------------------------------
    // Deletes this tool's buttons (the base's "FIX", "DEF", "step" and depth buttons stay),
    // clears the record's flags and lists, the subtype and the point handles; then the base's.
    void Reset() override;
    // The base's drawing with handles and buttons, only while phased.
    void Draw(BaseViewport<double>& vp, bool handles, bool helpers, bool buttons) override;
    // Stores a finished pick into the record; 8.
    int MouseUp(BEvent& event, Scene& scene) override;
    // Keeps the pick's current point on its handle; 8 (0 without an active handle).
    int MouseMove(BEvent& event, Scene& scene) override;
    bool IsPivotHnd() const override { return m_hndPoint1.m_obj != nullptr; }
    Hnd* PivotHnd() const override { return m_hndPoint1.m_obj; }
    // The base's first click, "Phase" 1.
    void FirstMouseClick(BEvent& event, Scene& scene) override;
    // With a pick flag on, the next point handle of the pick.
    void NextMouseClick(BEvent& event, Scene& scene) override;

    // ---- Own operations ------------------------------------------------------------------------
    // All pick flags to 0 (plain writes).
    void ResetHndProcess();
    // Some pick flag is on.
    bool IsHndProcess() const;
    // Resets, selects library type entry index of the shape library and makes its buttons.
    void ChangeMode(int index);
    // The button box around the object's points and shape-instance boxes in the work plane;
    // 0. Nothing while not phased.
    long RefreshToolBoxFromScene(GObj& obj);
    // The guides of the pick in progress.
    void DrawHelpers(BaseViewport<double>& vp);

    UcsBut* ButM(int b) const { return m_buts[b].GetObj(); }
    int TagInt(int tag) const { return TagC(tag).Int(); }

private:
    void SetTagInt(int tag, int v);
    // Deletes the handles of the pick and returns to "Phase" 1.
    void FinishPick();
    // The coordinate of p along the tool axis a: ((p - O).a) / (a.a), 0 for a zero axis.
    static double Along(Vec3<double> const& p, CSys<double> const& cs, Vec3<double> const& a);
    // The corners of the rectangle spanned by the two points in the tool's X and Y axes.
    void RectCorners(Vec3<double>& c1, Vec3<double>& c2, CSys<double> const& cs) const;
    // Adds [lo, hi] to the interval list of the axis, merging every range it overlaps.
    void AddInterval(int axis, double lo, double hi);
    void ShowBut(int b, bool on);
    // MouseUp's stores, by kind (each finishes the pick when its points are complete).
    void StoreHole(CSys<double> const& cs);
    void StoreInterval(BEvent const& event, CSys<double> const& cs);
    void StoreBase(CSys<double> const& cs);
    void StorePivot();
};

void RegisterAddLibToolCells();
