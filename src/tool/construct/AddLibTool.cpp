/*
 * Runs the pick dialogue of a library shape: it puts up the buttons that suit the library type and
 * turns clicked points into base levels, intervals, pivots, an opening and other values in
 * m_settings. A button switches on a pick flag, which Refresh keeps exclusive. While a flag is on,
 * NextMouseClick places up to two handles and counts the phase from 1 to 3, MouseMove copies the
 * last handle's position into m_point1 or m_point2, and DrawHelpers previews them. MouseUp hands
 * the points to the step whose flag is on once its phase is reached, and FinishPick then returns
 * the phase to 1.
 */
#include "tool/construct/AddLibTool.h"

#include "library/BShapeLibrary.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "objbase/GObj.h"
#include "scene/Viewport.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by tag number minus e_BaseBool in AllocTags, so the names must stand in the order of the
// tag enumeration. A name inserted here without its enumerator would shift the names after it.
constexpr char const* c_add_lib_tag_names[int(AddLibTool::e_TagCount) - int(CsTool::e_TagCount)] = {
    "base_bool",    "int_bool",      "int_axis",      "int_clr",   "pivot",         "pivot2",
    "pivot_clr",    "dir_up",        "dir_straight",  "dir_down",  "startend_bool", "bottom_bool",
    "pattern_bool", "centaxis_bool", "toolrect_bool", "hole_bool", "hole_rect_line"};

// Where a button stands for one library type: row and column of the cage beside the box.
struct AddLibPos {
    // False when the library type has no such button; ChangeMode then creates none and row and col
    // are not read.
    bool on;
    int row;
    int col;
};

// One button: its tag, size, type, value, label and position by library type 3 to 9.
struct AddLibBut {
    int tag;
    e_ButSize size;
    e_ButType type;
    // Tells apart buttons that share one tag: "Rectangle" is 0 and "Poly-Line" 1 on
    // e_HoleRectLine, and X, Y, Z are 0, 1, 2 on e_IntAxis. StoreHole, StoreInterval and
    // DrawHelpers test the tags for these same numbers.
    int value;
    char const* label;
    AddLibPos pos[7]; // window, door, fence, column, shingle, element, furniture
};

constexpr AddLibPos c_no = {false, 0, 0};

constexpr AddLibPos At(int row, int col) {
    return AddLibPos{true, row, col};
}

// The buttons in creation order (the base button's label depends on the type: see below).
constexpr AddLibBut c_add_lib_buts[AddLibTool::e_ButCount] = {
    {AddLibTool::e_ToolRectBool,
     e_ButSize55x25,
     e_ButToggle,
     0,
     "Tool Rect",
     {At(-1, 1), At(-1, 1), c_no, c_no, c_no, c_no, c_no}},
    {AddLibTool::e_HoleBool,
     e_ButSize55x25,
     e_ButToggle,
     0,
     "Hole",
     {At(-2, 1), At(-2, 1), c_no, c_no, c_no, c_no, c_no}},
    {AddLibTool::e_HoleRectLine,
     e_ButSize55x25,
     e_ButValue,
     0,
     "Rectangle",
     {At(-2, 3), At(-2, 3), c_no, c_no, c_no, c_no, c_no}},
    {AddLibTool::e_HoleRectLine,
     e_ButSize55x25,
     e_ButValue,
     1,
     "Poly-Line",
     {At(-2, 5), At(-2, 5), c_no, c_no, c_no, c_no, c_no}},
    {AddLibTool::e_BaseBool,
     e_ButSize55x25,
     e_ButToggle,
     0,
     "Set Base",
     {At(-3, 1), At(-3, 1), At(-1, 1), At(-1, 1), At(-1, 1), At(-1, 1), At(-1, 1)}},
    {AddLibTool::e_IntBool,
     e_ButSize55x25,
     e_ButToggle,
     0,
     "Intervals",
     {At(-4, 1), At(-4, 1), At(-2, 1), At(-2, 1), c_no, At(-2, 1), At(-2, 1)}},
    // The axis buttons and the interval "clr" follow the "Intervals" row (column only here).
    {AddLibTool::e_IntAxis, e_ButSize25, e_ButValue, 0, "X", {}},
    {AddLibTool::e_IntAxis, e_ButSize25, e_ButValue, 1, "Y", {}},
    {AddLibTool::e_IntAxis, e_ButSize25, e_ButValue, 2, "Z", {}},
    {AddLibTool::e_IntClr, e_ButSize25, e_ButToggle, 0, "clr", {}},
    {AddLibTool::e_Pivot,
     e_ButSize55x25,
     e_ButToggle,
     0,
     "Set Pivot",
     {c_no, c_no, c_no, c_no, At(-2, 1), At(-3, 1), c_no}},
    {AddLibTool::e_DirUp,
     e_ButSize25,
     e_ButToggle,
     1,
     "%u",
     {c_no, c_no, c_no, c_no, At(-2, 1), c_no, c_no}},
    {AddLibTool::e_DirStraight,
     e_ButSize25,
     e_ButToggle,
     2,
     "%s",
     {c_no, c_no, c_no, c_no, At(-2, 2), c_no, c_no}},
    {AddLibTool::e_DirDown,
     e_ButSize25,
     e_ButToggle,
     2,
     "%d",
     {c_no, c_no, c_no, c_no, At(-2, 3), c_no, c_no}},
    {AddLibTool::e_Pivot2,
     e_ButSize55x25,
     e_ButToggle,
     1,
     "Set Pivot2",
     {c_no, c_no, c_no, c_no, c_no, At(-3, 1), c_no}},
    {AddLibTool::e_PivotClr,
     e_ButSize25,
     e_ButToggle,
     0,
     "clr",
     {c_no, c_no, c_no, c_no, At(-2, 4), At(-3, 3), c_no}},
    {AddLibTool::e_BottomBool,
     e_ButSize55x25,
     e_ButToggle,
     0,
     "Set Ground",
     {c_no, c_no, At(-3, 1), At(-3, 1), c_no, c_no, c_no}},
    {AddLibTool::e_PatternBool,
     e_ButSize55x25,
     e_ButToggle,
     0,
     "Pattern",
     {c_no, c_no, At(-4, 1), c_no, c_no, c_no, c_no}},
    {AddLibTool::e_StartEndBool,
     e_ButSize55x25,
     e_ButToggle,
     0,
     "Start-End",
     {c_no, c_no, At(-5, 1), At(-4, 1), c_no, c_no, c_no}},
};

// The interval row's axis and clear buttons stand in these columns.
constexpr int c_add_lib_axis_cols[4] = {3, 4, 5, 6};

// The label of the base button by library type.
char const* AddLibBaseLabel(int libType) {
    if (libType == AddLibTool::c_lib_window || libType == AddLibTool::c_lib_door) return "Set Wall";
    if (libType == AddLibTool::c_lib_fence || libType == AddLibTool::c_lib_column)
        return "Fence Axis";
    return "Set Base";
}

// Exact comparison without a tolerance: a poly-line counts as closed only when its last point has
// the very coordinates of its first, and a rectangle as empty only when both picks coincide
// exactly.
bool AddLibSamePnt(Vec3<double> const& a, Vec3<double> const& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

// The tags are made before Reset runs. Both calls are qualified, since a constructor does not
// reach the overrides of a derived class in any case.
AddLibTool::AddLibTool() {
    AddLibTool::AllocTags();
    AddLibTool::Reset();
}

AddLibTool::~AddLibTool() {
    m_hndPoint1.ResetObj();
    m_hndPoint2.ResetObj();
}

// May be called repeatedly: a tag is added only when the count equals its number, so tags that
// exist are passed over and each new one lands at the index its enumerator names.
void AddLibTool::AllocTags() {
    if (TagCount() < CsTool::e_TagCount) CsTool::AllocTags();
    for (int t = e_BaseBool; t < e_TagCount; ++t)
        if (TagCount() == t) AddTag(c_add_lib_tag_names[t - e_BaseBool], new IntCell(0));
}

void AddLibTool::DefaultTags() {
    for (int t = e_TagCount - 1; t >= e_BaseBool; --t)
        if (int* v = TagM(t).IntDirt()) *v = 0;
    CsTool::DefaultTags();
}

void AddLibTool::SetTagInt(int tag, int v) {
    if (int* p = TagM(tag).IntM()) *p = v;
}

// Ends whatever pick is chosen but leaves the phase and the handles alone; FinishPick is the
// counterpart for those.
void AddLibTool::ResetHndProcess() {
    for (int t : c_pick_flags) SetTagInt(t, 0);
}

bool AddLibTool::IsHndProcess() const {
    return std::any_of(std::begin(c_pick_flags), std::end(c_pick_flags),
                       [this](int t) { return TagInt(t) != 0; });
}

// Does nothing for a button that the current library type lacks, so Refresh can name buttons
// without testing each of them first.
void AddLibTool::ShowBut(int b, bool on) {
    if (UcsBut* but = ButM(b)) but->m_shown = on;
}

// ---- Reset and the buttons ---------------------------------------------------------------------

void AddLibTool::Reset() {
    // Only this tool's buttons go: the base's "FIX", "DEF", "step" and depth buttons are made
    // once by the server's set-up and would never come back.
    DynamicArray<int> gone;
    // The indexes are collected first and deleted in one go, as deleting inside the loop would
    // shift the entries still to be visited. The null test keeps an empty entry of the list from
    // matching an empty reference in m_buts.
    for (int k = 0; k < m_toolButs.m_buts.Length(); ++k) {
        UcsBut const* b = m_toolButs.m_buts[k];
        for (SSlave<UcsBut> const& ref : m_buts)
            if (b != nullptr && ref.GetObj() == b) gone.Add(k, 8);
    }
    m_toolButs.m_buts.Delete(gone);
    // Emptied references are what tells Refresh that a type has no "Intervals" or "Hole" row, so
    // none may survive from the previous type.
    for (SSlave<UcsBut>& ref : m_buts) ref = SSlave<UcsBut>();
    // The list has just become shorter, so an index kept from before could name another button or
    // none.
    m_toolButs.m_index.m_val = -1;
    m_settings.baseSet = false;
    m_settings.xRangeSet = false;
    m_settings.yStartSet = false;
    m_settings.patternSet = false;
    for (auto& list : m_settings.intervals) list.Reset();
    m_settings.pivots.Reset();
    m_settings.opening.Reset();
    m_subtype = 0;
    m_hndPoint1.ResetObj();
    m_hndPoint2.ResetObj();
    CsTool::Reset();
}

// Switches to the library entry index: the old picks and buttons go first, then the type is read
// and its buttons are made. Refresh comes last because it shows or hides the buttons just made.
void AddLibTool::ChangeMode(int index) {
    Reset();
    // Without a library the type stays -1, which gives a column outside 0 to 6, and no button of
    // this tool is made.
    m_libType = -1;
    if (BShapeLibrary* lib = m_shapeLib) {
        lib->ChangeLibIndex_LOCK(index, true);
        m_libType = lib->CurLibType();
    }
    int const col = m_libType - c_lib_window;
    if (col >= 0 && col < 7) {
        for (int b = 0; b < e_ButCount; ++b) {
            AddLibBut const& d = c_add_lib_buts[b];
            AddLibPos pos = d.pos[col];
            if (b >= e_ButAxisX && b <= e_ButIntervalsClr) {
                // Beside "Intervals", when this type has it.
                AddLibPos const& row = c_add_lib_buts[e_ButIntervals].pos[col];
                // Example: a fence has "Intervals" at row -2, so X, Y, Z and "clr" go to row -2,
                // columns 3, 4, 5 and 6. A shingle has no "Intervals", so these four are left out.
                pos = row.on ? At(row.row, c_add_lib_axis_cols[b - e_ButAxisX]) : c_no;
            }
            if (!pos.on) continue;
            char const* label = b == e_ButBase ? AddLibBaseLabel(m_libType) : d.label;
            m_buts[b] =
                AddBToolButton(pos.row, pos.col, d.size, d.type, d.value, label, TagM(d.tag));
        }
    }
    Refresh();
}

void AddLibTool::Refresh() {
    if (Phase() > 0) {
        // Exclusive pick flags: of those switched on since the last refresh the last one in
        // the order stays on (values read before any is switched off).
        int before[std::size(c_pick_flags)];
        for (size_t n = 0; n < std::size(c_pick_flags); ++n) before[n] = TagInt(c_pick_flags[n]);
        for (size_t n = 0; n < std::size(c_pick_flags); ++n) {
            int const t = c_pick_flags[n];
            // A flag that is dirty because it was switched off is skipped, so it does not clear
            // the others. If A was already on and clean and B has just been switched on, only B
            // gets past this test; A is cleared and B set again.
            if (!TagC(t).IsDirty() || before[n] == 0) continue;
            ResetHndProcess();
            SetTagInt(t, 1);
        }
        if (ButM(e_ButIntervals) != nullptr) {
            bool const on = TagInt(e_IntBool) != 0;
            // The "clr" tags act as one-shot commands: the tag goes back to 0 before the list is
            // emptied, so the next refresh does not clear again.
            if (on && TagInt(e_IntClr) != 0) {
                SetTagInt(e_IntClr, 0);
                for (auto& list : m_settings.intervals) list.Reset();
            }
            for (int b = e_ButAxisX; b <= e_ButIntervalsClr; ++b) ShowBut(b, on);
        }
        if (m_libType == c_lib_shingle) {
            bool const connect = m_subtype == c_sub_connect;
            if (connect && TagInt(e_PivotClr) != 0) {
                SetTagInt(e_PivotClr, 0);
                m_settings.pivots.Reset();
            }
            bool const any = m_settings.pivots.Length() > 0;
            // "Set Pivot" and "%u" stand in the same cell, row -2 column 1, so only one of them
            // may be shown: the first pivot must exist before a direction can be chosen.
            ShowBut(e_ButPivot, connect && !any);
            for (int b : {e_ButDirUp, e_ButDirStraight, e_ButDirDown, e_ButPivotClr})
                ShowBut(b, connect && any);
        } else if (m_libType == c_lib_element) {
            if (TagInt(e_PivotClr) != 0) {
                SetTagInt(e_PivotClr, 0);
                m_settings.pivots.Reset();
            }
            int const n = m_settings.pivots.Length();
            // Both pivot buttons share row -3, column 1. With no pivot the first is shown, with
            // one pivot the second, and with two neither, which leaves only "clr".
            ShowBut(e_ButPivot, n == 0);
            ShowBut(e_ButPivot2, n == 1);
            ShowBut(e_ButPivotClr, n > 0);
        }
        if (ButM(e_ButHole) != nullptr) {
            bool const on = TagInt(e_HoleBool) != 0;
            ShowBut(e_ButHoleRect, on);
            ShowBut(e_ButHoleLine, on);
        }
    }
    BTool::Refresh();
}

// Fits the box that the buttons stand beside to the object, measured in the plane of the work
// coordinate system. Mesh points and the box corners of shape instances both count, so an object
// made only of instances still moves the buttons.
long AddLibTool::RefreshToolBoxFromScene(GObj& obj) {
    if (!IsPhased() || !IsWorkUcs()) return 0;
    CSys<double> const& w = WorkUcsC()->m_cs;
    BBox2D<double> box;
    bool any = false;
    auto add = [&](Vec3<double> const& p) {
        Vec2<double> q;
        w._TRANSF_XY(q, p);
        // The first point sets both corners, since the box holds nothing meaningful to grow from
        // until then. The valid mark is set by hand at the end for the same reason.
        if (!any) {
            box.min = box.max = q;
            any = true;
        } else {
            box.AddPnt(q);
        }
    };
    Polys const& polys = obj.m_polys;
    Points<double> const& pts = polys.m_pnts;
    for (int k = 0; k < pts.Length(); ++k) add(pts.m_pnts[k].m_pos);
    for (int k = 0; k < polys.m_shpInsts.Length(); ++k) {
        ShpInst const* inst = polys.m_shpInsts[k];
        if (inst == nullptr) continue;
        add(inst->box.min);
        add(inst->box.max);
    }
    // Without geometry the buttons keep their place.
    if (any) {
        box.valid = true;
        m_butBox = box;
    }
    return 0;
}

// ---- Picking -----------------------------------------------------------------------------------

void AddLibTool::FirstMouseClick(BEvent& event, Scene& scene) {
    CsTool::FirstMouseClick(event, scene);
    SetTagInt(e_Phase, 1);
}

void AddLibTool::NextMouseClick(BEvent& event, Scene& scene) {
    CsTool::NextMouseClick(event, scene);
    // Without a pick flag a click places no handle, and the phase stays as it is.
    if (!IsHndProcess()) return;
    int const phase = Phase();
    // Phase 1 places the first point and phase 2 the second; in any other phase no handle is made,
    // so further clicks cannot push the phase past 3 here.
    SObject<Hnd>* slot = phase == 1 ? &m_hndPoint1 : phase == 2 ? &m_hndPoint2 : nullptr;
    if (slot != nullptr) {
        slot->ResetObj();
        slot->m_obj = new Hnd(event.CalcSnapOut());
        AddHnd(*slot->m_obj);
        m_hnd = SSlave<Hnd>(*slot->m_obj);
        SetTagInt(e_Phase, phase + 1);
    }
    // Searched from the end because entries can be null or refer to a handle already deleted. The
    // last live handle belongs to the point of the current phase: m_point1 in phase 2, m_point2 in
    // phase 3.
    Hnd const* last = nullptr;
    for (int k = m_hnds.Length() - 1; k >= 0 && last == nullptr; --k)
        last = m_hnds[k] != nullptr ? m_hnds[k]->GetObj() : nullptr;
    if (last == nullptr) return;
    if (Phase() == 2) m_point1 = last->m_pos;
    if (Phase() == 3) m_point2 = last->m_pos;
}

int AddLibTool::MouseMove(BEvent& event, Scene& scene) {
    int const r = CsTool::MouseMove(event, scene);
    if (r != MouseNone) return r;
    if (m_hnd.GetObj() == nullptr) return MouseNone;
    Hnd const* last = nullptr;
    for (int k = m_hnds.Length() - 1; k >= 0 && last == nullptr; --k)
        last = m_hnds[k] != nullptr ? m_hnds[k]->GetObj() : nullptr;
    if (last != nullptr && Phase() == 2) m_point1 = last->m_pos;
    if (last != nullptr && Phase() == 3) m_point2 = last->m_pos;
    return MouseDrag;
}

// Discards the handles and makes the tool ready for the next pick. m_point1 and m_point2 keep
// their values, so the callers read them afterwards; the phase does not survive, so StoreHole and
// StoreBase read it beforehand.
void AddLibTool::FinishPick() {
    m_hndPoint1.ResetObj();
    m_hndPoint2.ResetObj();
    ResetEmptyHnds();
    SetTagInt(e_Phase, 1);
}

// The coordinate of p along a, counted from the origin of cs in lengths of a, so the axis need not
// be a unit vector. With the origin at zero, a = (0,0,2) and p = (5,0,6) the result is 12 / 4 = 3.
// A zero axis answers 0 instead of dividing by zero.
double AddLibTool::Along(Vec3<double> const& p, CSys<double> const& cs, Vec3<double> const& a) {
    double const aa = a.Dot(a);
    return aa > 0.0 ? (p - cs.origin).Dot(a) / aa : 0.0;
}

// Splits the diagonal into its parts along i and j and adds each to m_point2. With unit axes,
// m_point1 = (4,3) and m_point2 = (1,1) give c1 = (4,1) and c2 = (1,3), so the order point1, c1,
// point2, c2 runs round the rectangle without crossing.
void AddLibTool::RectCorners(Vec3<double>& c1, Vec3<double>& c2, CSys<double> const& cs) const {
    Vec3<double> const d = m_point1 - m_point2;
    double const ii = cs.i.Dot(cs.i);
    double const jj = cs.j.Dot(cs.j);
    double const f = ii > 0.0 ? d.Dot(cs.i) / ii : 0.0;
    double const g = jj > 0.0 ? d.Dot(cs.j) / jj : 0.0;
    c1 = m_point2 + cs.i * f;
    c2 = m_point2 + cs.j * g;
}

// Keeps the list of an axis disjoint and ascending; lo must not exceed hi. Ranges that merely
// touch are joined: [2,5] added to [0,2] and [5,7] first grows to [0,5], then to [0,7]. One pass
// is enough, because a range already passed cannot touch one merged later, or the two would have
// been joined before.
void AddLibTool::AddInterval(int axis, double lo, double hi) {
    DynamicArray<Range<double>>& list = m_settings.intervals[axis];
    for (int k = 0; k < list.Length();) {
        Range<double> const r = list[k];
        if (hi >= r.min && r.max >= lo) {
            lo = std::min(lo, r.min);
            hi = std::max(hi, r.max);
            list.DeleteFast(k); // the last range takes its place and is looked at next
            continue;
        }
        ++k;
    }
    list.Add(Range<double>(lo, hi), 8);
    // DeleteFast disturbs the order, so the list is sorted again. As the ranges are disjoint,
    // order by min is also order by max.
    if (list.Length() >= 2)
        std::sort(list.m_buffer, list.m_buffer + list.Length(),
                  [](Range<double> const& a, Range<double> const& b) { return a.min < b.min; });
}

void AddLibTool::StoreHole(CSys<double> const& cs) {
    VectorArray<Vec3<double>, double>& hole = m_settings.opening;
    int const phase = Phase();
    if (TagInt(e_HoleRectLine) == 0 && phase >= 3) {
        FinishPick();
        hole.Reset();
        // Two equal points leave the opening empty, so such a pick removes the previous one.
        // Otherwise the first point is repeated at the end, which is how the poly-line branch and
        // DrawHelpers recognise a closed outline.
        if (!AddLibSamePnt(m_point1, m_point2)) {
            Vec3<double> c1, c2;
            RectCorners(c1, c2, cs);
            for (Vec3<double> const& p : {m_point1, c1, m_point2, c2, m_point1}) hole.Add(p, 8);
        }
    } else if (TagInt(e_HoleRectLine) == 1 && phase >= 2) {
        // A closed outline is kept until the next point is picked and only then replaced. This
        // also applies to a rectangle drawn earlier, so a poly-line never continues from it.
        if (hole.Length() >= 2 && AddLibSamePnt(hole[0], hole[hole.Length() - 1])) hole.Reset();
        FinishPick();
        hole.Add(m_point1, 8);
    }
}

void AddLibTool::StoreInterval(BEvent const& event, CSys<double> const& cs) {
    FinishPick();
    int const axis = TagInt(e_IntAxis);
    Vec3<double> const* a = axis == 0 ? &cs.i : axis == 1 ? &cs.j : axis == 2 ? &cs.k : nullptr;
    double const t1 = a != nullptr ? Along(m_point1, cs, *a) : 0.0;
    double const t2 = a != nullptr ? Along(m_point2, cs, *a) : 0.0;
    // The pick is used up even when it is rejected. The test also stops an axis number other than
    // 0 to 2 before it can index the interval lists.
    if (!(std::fabs(t2 - t1) > event.ViewThresh()) || a == nullptr) return;
    AddInterval(axis, std::min(t1, t2), std::max(t1, t2));
}

// The front-back subtype of a window or door needs two points and waits in phase 2; the greater
// coordinate along k becomes baseLevel and the smaller lowerLevel, whatever the click order. Picks
// at 0.1 and 0.3 give 0.3 and 0.1. In the other cases one point sets both levels to the same
// value.
void AddLibTool::StoreBase(CSys<double> const& cs) {
    int const phase = Phase();
    bool const frontBack =
        (m_libType == c_lib_window || m_libType == c_lib_door) && m_subtype == c_sub_front_back;
    if (frontBack && phase >= 3) {
        FinishPick();
        SetTagInt(e_BaseBool, 0);
        double z1 = Along(m_point1, cs, cs.k);
        double z2 = Along(m_point2, cs, cs.k);
        if (z2 > z1) std::swap(z1, z2);
        m_settings.baseLevel = z1;
        m_settings.lowerLevel = z2;
        m_settings.baseSet = true;
    } else if (!frontBack && phase >= 2) {
        FinishPick();
        SetTagInt(e_BaseBool, 0);
        m_settings.baseLevel = m_settings.lowerLevel = Along(m_point1, cs, cs.k);
        m_settings.baseSet = true;
    }
}

void AddLibTool::StorePivot() {
    FinishPick();
    Vec3<double> p = m_point1;
    if (Ucs const* w = WorkUcsC()) {
        Vec3<double> const& n = w->m_cs.k;
        double const nn = n.Dot(n);
        // Drops the point onto the work plane. Dividing by the squared length makes this right for
        // a normal of any length: with n = (0,0,2), the origin at zero and the point (1,1,4), the
        // factor is 8 / 4 = 2 and the result (1,1,0).
        if (nn > 0.0) p = m_point1 - n * ((m_point1 - w->m_cs.origin).Dot(n) / nn);
    }
    VectorArray<Vec3<double>, double>& pivots = m_settings.pivots;
    Vec3<double> const n = WorkUcsC() != nullptr ? WorkUcsC()->m_cs.k : Vec3<double>(0, 0, 0);
    if (TagInt(e_Pivot) != 0) {
        SetTagInt(e_Pivot, 0);
        pivots.Add(p, 8);
        Refresh();
    }
    if (TagInt(e_Pivot2) != 0) {
        SetTagInt(e_Pivot2, 0);
        pivots.Add(p, 8);
        Refresh();
    }
    if (pivots.Length() == 0) return;
    // The distance from the first pivot serves as the height of the "up" and "down" points. With a
    // unit normal (0,0,1), a first pivot at zero and p = (3,0,0), up adds (3,0,3), straight
    // (3,0,0) and down (3,0,-3).
    double const d = pivots[0].Dist(p);
    if (TagInt(e_DirUp) != 0) {
        SetTagInt(e_DirUp, 0);
        pivots.Add(p + n * d, 8);
    }
    if (TagInt(e_DirStraight) != 0) {
        SetTagInt(e_DirStraight, 0);
        pivots.Add(p, 8);
    }
    if (TagInt(e_DirDown) != 0) {
        SetTagInt(e_DirDown, 0);
        pivots.Add(p - n * d, 8);
    }
}

// The steps test the phase anew, and a finished one has set it back to 1, so one release cannot
// feed its points to two of them. Opening, tool rectangle and intervals leave their flag on for
// further picks; the others switch theirs off once they have stored a value.
int AddLibTool::MouseUp(BEvent& event, Scene& scene) {
    if (CsTool::MouseUp(event, scene) != MouseNone) return MouseDrag;
    CSys<double> cs;
    // Without a coordinate system nothing can be measured; the flag, phase and handles stay as
    // they are.
    if (!CalcToolRCSys(cs)) return MouseDrag;
    if (TagInt(e_HoleBool) != 0) StoreHole(cs);
    if (TagInt(e_ToolRectBool) != 0 && Phase() >= 3) {
        FinishPick();
        m_settings.extent.Reset();
        if (!AddLibSamePnt(m_point1, m_point2)) {
            m_settings.extent.Add(m_point1, 8);
            m_settings.extent.Add(m_point2, 8);
        }
    }
    if (TagInt(e_IntBool) != 0 && Phase() >= 3) StoreInterval(event, cs);
    if (TagInt(e_BaseBool) != 0) StoreBase(cs);
    bool const pivotKind = TagInt(e_Pivot) != 0 || TagInt(e_Pivot2) != 0 || TagInt(e_DirUp) != 0 ||
                           TagInt(e_DirStraight) != 0 || TagInt(e_DirDown) != 0;
    if (pivotKind && Phase() >= 2) StorePivot();
    if (TagInt(e_StartEndBool) != 0 && Phase() >= 3) {
        FinishPick();
        SetTagInt(e_StartEndBool, 0);
        double const a = Along(m_point1, cs, cs.i);
        double const b = Along(m_point2, cs, cs.i);
        m_settings.xStart = std::min(a, b);
        m_settings.xEnd = std::max(a, b);
        m_settings.xRangeSet = true;
    }
    if (TagInt(e_BottomBool) != 0 && Phase() >= 2) {
        FinishPick();
        SetTagInt(e_BottomBool, 0);
        m_settings.yStart = Along(m_point1, cs, cs.j);
        m_settings.yStartSet = true;
    }
    if (TagInt(e_PatternBool) != 0 && Phase() >= 3) {
        FinishPick();
        SetTagInt(e_PatternBool, 0);
        double const a = Along(m_point1, cs, cs.i);
        double const b = Along(m_point2, cs, cs.i);
        m_settings.pattern = Range<double>(std::min(a, b), std::max(a, b));
        m_settings.patternSet = true;
    }
    if (TagInt(e_CentAxisBool) != 0 && Phase() >= 2) {
        FinishPick();
        SetTagInt(e_CentAxisBool, 0);
        m_settings.baseLevel = m_settings.lowerLevel = Along(m_point1, cs, cs.k);
        m_settings.baseSet = true;
    }
    return MouseDrag;
}

// ---- Drawing -----------------------------------------------------------------------------------

void AddLibTool::Draw(BaseViewport<double>& vp, bool /*handles*/, bool /*helpers*/,
                      bool /*buttons*/) {
    // The caller's three switches are ignored: a phased tool passes its own fixed choice to the
    // base, and an unphased one draws nothing.
    if (IsPhased()) CsTool::Draw(vp, true, false, true);
}

void AddLibTool::DrawHelpers(BaseViewport<double>& vp) {
    CSys<double> cs;
    if (!IsPhased() || !CalcToolRCSys(cs)) return;
    auto* v = dynamic_cast<Viewport*>(&vp);
    int const phase = Phase();
    bool const p1 = phase >= 2;
    bool const p2 = phase >= 3;
    auto mark = [&](Vec3<double> const& p) { vp.DRAW_PNT(p, e_BrushMedium, e_ColTool); };
    auto guide = [&](Vec3<double> const& p, Vec3<double> const& d) {
        // Guide lines need a scene viewport; on another kind of viewport the marks and rectangles
        // are still drawn.
        if (v != nullptr) v->DRAW_AXIS(p, p + d, e_ColHelper);
    };
    auto rect = [&] {
        Vec3<double> c1, c2;
        RectCorners(c1, c2, cs);
        vp.DRAW_LINE(m_point1, c1, e_ColHelper);
        vp.DRAW_LINE(c1, m_point2, e_ColHelper);
        vp.DRAW_LINE(m_point2, c2, e_ColHelper);
        vp.DRAW_LINE(c2, m_point1, e_ColHelper);
    };
    // Marks and guide lines at the picked points, the points taken in order.
    auto points = [&](bool marks, Vec3<double> const* a, Vec3<double> const* b) {
        for (int n = 0; n < 2; ++n) {
            if (!(n == 0 ? p1 : p2)) continue;
            Vec3<double> const& p = n == 0 ? m_point1 : m_point2;
            if (marks) mark(p);
            if (a != nullptr) guide(p, *a);
            if (b != nullptr) guide(p, *b);
        }
    };
    if (TagInt(e_IntBool) != 0) {
        int const axis = TagInt(e_IntAxis);
        // The guides run across the measured axis to show where the interval would be cut: along j
        // for X, along i for Y, and along both i and j for Z.
        Vec3<double> const* a = axis == 0 ? &cs.j : axis == 1 || axis == 2 ? &cs.i : nullptr;
        Vec3<double> const* b = axis == 2 ? &cs.j : nullptr;
        points(true, a, b);
    }
    if ((TagInt(e_BaseBool) != 0 || TagInt(e_CentAxisBool) != 0) && vp.IsUcsSide(cs))
        points(false, &cs.j, nullptr);
    if (TagInt(e_ToolRectBool) != 0 && p2) rect();
    if (TagInt(e_StartEndBool) != 0 || TagInt(e_PatternBool) != 0) points(true, &cs.j, nullptr);
    if (TagInt(e_BottomBool) != 0) points(true, &cs.i, nullptr);
    if (TagInt(e_HoleBool) != 0) {
        VectorArray<Vec3<double>, double> const& hole = m_settings.opening;
        if (TagInt(e_HoleRectLine) == 0 && p2) {
            rect();
        } else if (TagInt(e_HoleRectLine) == 1 && p1 && hole.Length() > 0) {
            Vec3<double> const& first = hole[0];
            Vec3<double> const& last = hole[hole.Length() - 1];
            mark(first);
            // Previews the outline by joining the current point to both ends of the open
            // poly-line. A single stored point is its own first and last, so the length test keeps
            // it from passing for a closed outline.
            if (!AddLibSamePnt(first, last) || hole.Length() == 1) {
                vp.DRAW_LINE(m_point1, first, e_ColHelper);
                vp.DRAW_LINE(m_point1, last, e_ColHelper);
            }
        }
    }
}

void RegisterAddLibToolCells() {
    RegisterCellClass<AddLibTool>();
}
