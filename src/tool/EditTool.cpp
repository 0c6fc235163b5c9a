/*
 * Turns mouse events and selection messages into changes of zone lists, one list per object, and
 * draws the outcome. An event is first resolved to picks: wraps, own model or scene object deliver
 * them into one flat array, with an interval per object. ProcessingPicksToZones then compares the
 * picks with the zones, settles whether the gesture adds, removes or edits, and hands each
 * interval to the matching method. A press saves a copy of the lists, and later moves of a
 * selecting gesture restart from it. Code that drops zones also calls ZonesRemoved and
 * ResetEmptyHnds, and cached boxes are renewed only after DirtyZonesBox.
 */
#include "tool/EditTool.h"

#include "tool/CornTool.h"
#include "tool/EdgTool.h"
#include "tool/OffsetTool.h"
#include "tool/ProfileTool.h"
#include "tool/RefineTool.h"
#include "tool/RoundTool.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/Element.h"
#include "geom/elem/Event.h"
#include "geom/elem/Nurbs.h"
#include "mesh/polys/BEvent.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/SnapNurbs.h"
#include "scene/Wrap.h"
#include "scene/WrapSnapBuff.h"
#include "snap/CSnap.h"
#include "tool/PatchTool.h"
#include "tool/SegTool.h"
#include "tool/SoftTool.h"

namespace {

// Zero, also for an event without geometry data, means a plain click; MouseDown and MouseMove
// treat other values as a running selection gesture.
int EditSelectMode(BEvent const& ev) {
    Event<double> const* g = ev.GeomEventC();
    return g != nullptr ? g->MouseSelectMode() : 0;
}

// The values 6 and 7 lie outside the range 0 to 5 that CalcVptBoxDefer accepts. CalcNurbsPicks
// applies near clipping only for these two.
bool EditIsPerspIso(e_PAxis a) {
    return a == 6 || a == 7;
}

// The snap options' "SelPix"; the default while there are no options.
int EditSelPix() {
    if (g_opt.m_obj == nullptr) return EditTool::c_sel_pix_default;
    SnapOpt const* so = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
    if (so == nullptr) return EditTool::c_sel_pix_default;
    // A stored zero or negative width falls back to the default, so the pick radius is never
    // empty.
    int const v = so->IntAt(SnapOpt::e_SelPix);
    return v > 0 ? v : EditTool::c_sel_pix_default;
}

// The NURBS model of a wrap that holds a NURBS object, its snap buffer refreshed first; null
// for any other wrap.
Nurbs<double> const* EditWrapModel(Wrap* w) {
    // The kind test has to come before the static_cast below, which does no run-time check of its
    // own.
    if (w == nullptr || !w->IsValid() || w->Kind() != e_WrapNObj) return nullptr;
    auto* buff = static_cast<NurbsSnapBuff*>(w->SnapBuffDefer());
    if (buff == nullptr) return nullptr;
    buff->RefreshSnapNurbs();
    return buff->SnapCopyC();
}

// Removes the null slots of a container, keeping the order of the rest.
template <class T>
void EditCompact(Container<T>& c) {
    // kept never overtakes j, so the move works in place: {A, null, B} becomes {A, B} with count
    // 2. The slot past the new count still holds a second copy of B, so nothing may read or delete
    // beyond m_count.
    int kept = 0;
    for (int j = 0; j < c.m_count; ++j)
        if (c.m_items[j] != nullptr) c.m_items[kept++] = c.m_items[j];
    c.m_count = kept;
}

void EditAddList(Container<Container<Zone>>& lists) {
    ZoneContAdd(lists, new Container<Zone>());
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

EditTool::EditTool() {
    // Virtual dispatch inside a constructor stops at this class, so an override such as EdgTool's
    // does not run from here. No zone list is made either, unlike in the two constructors below;
    // methods that need list i append lists until it exists.
    AllocTags();
}

EditTool::EditTool(Snap& snap) : m_sceneObj(static_cast<Cell&>(snap)) {
    AllocTags();
    EditAddList(m_zones);
}

EditTool::EditTool(Nurbs<double>& model) : m_model(model) {
    AllocTags();
    EditAddList(m_zones);
}

EditTool::~EditTool() {
    // The zones are released in the body, while the tool's other members, its handle list among
    // them, still exist.
    m_event = SSlave<BEvent>();
    m_savedZones.Reset();
    m_zones.Reset();
}

// Zones hold picks on elements of the former object and mean nothing on the new one, so they are
// dropped. One empty list remains, as after construction from a Snap.
void EditTool::IniExSceneObj(Snap& snap) {
    m_sceneObj = SSlave<Cell>(static_cast<Cell&>(snap));
    ZonesRemoved();
    m_zones.Reset();
    EditAddList(m_zones);
    ResetEmptyHnds();
}

// The tool's own model answers for any obj, so the index is checked only on the wrap path. Unlike
// EditWrapModel, this asks for no refresh of the snap buffer and reads the copy as it stands.
Nurbs<double> const* EditTool::ObjModelC(int obj) const {
    if (Nurbs<double> const* m = ModelM()) return m;
    Wraps* ws = ExWrapsM();
    if (ws == nullptr || obj < 0 || obj >= ws->Count()) return nullptr;
    Wrap* w = ws->GetM(obj);
    if (w == nullptr || !w->IsNurbsKind()) return nullptr;
    auto* b = static_cast<NurbsSnapBuff*>(w->SnapBuffM());
    return b != nullptr ? b->SnapCopyC() : nullptr;
}

// The unchecked cast relies on m_sceneObj being set from a Snap, as the constructor and
// IniExSceneObj do; ProcessingMouse casts the result on to Snap for the same reason.
GObj* EditTool::SceneObjM() const {
    return static_cast<GObj*>(m_sceneObj.GetObj());
}

// ---- Tags --------------------------------------------------------------------------------------

void EditTool::AllocTags() {
    // Only the tags still missing, from the first one missing: a part-filled tool gets no
    // doubles.
    static char const* const names[e_TagCount] = {"Fix",      "AngleThresh", "EditAllSketch",
                                                  "ShowZone", "ShowHnd",     "ShowHndVal"};
    // k indexes both the names and e_Tag, so the two must keep the same order. With two tags
    // present the loop starts at "EditAllSketch". "Fix" owns its value; the others are external
    // and stay unbound until BindExTag.
    for (int k = TagCount(); k < e_TagCount; ++k) {
        if (k == e_TagFix)
            AddTag(names[k], new IntCell(0));
        else
            AddExTag(names[k]);
    }
}

void EditTool::DefaultTags() {
    if (TagCount() <= e_TagFix) return;
    if (int* v = TagM(e_TagFix).IntDirt()) *v = 0;
}

// A tag past the end or one that owns its value, such as "Fix", is left alone without notice. The
// earlier target is released before the new one is set.
void EditTool::BindExTag(int tag, Tag& target) {
    if (tag >= TagCount() || !TagC(tag).IsExTag()) return;
    auto& ex = static_cast<ExTag&>(TagM(tag));
    ex.ReleaseTag();
    ex.SetTag(target);
}

bool EditTool::IsExTagBound(int tag) const {
    if (tag >= TagCount() || !TagC(tag).IsExTag()) return false;
    return static_cast<ExTag const&>(TagC(tag)).m_target.GetObj() != nullptr;
}

// Returns the caller's default while the tag has no target or the target has no value. Integers
// pass through unchanged, while a double only answers whether it differs from zero: 0.5 gives 1,
// where a plain conversion would truncate it to 0.
int EditTool::ExTagInt(int tag, int unbound) const {
    if (!IsExTagBound(tag)) return unbound;
    Cell const* v = TagC(tag).Get();
    if (v == nullptr) return unbound;
    if (v->CellSKey() == IntCell::c_skey) return static_cast<IntCell const*>(v)->Val();
    if (v->CellSKey() == BoolCell::c_skey) return static_cast<BoolCell const*>(v)->Val() ? 1 : 0;
    if (v->CellSKey() == DblCell::c_skey) return static_cast<DblCell const*>(v)->Val() != 0.0;
    return const_cast<BTag&>(TagC(tag)).Int();
}

bool EditTool::IsEditAllSketch() const {
    return ExTagInt(e_TagEditAllSketch, 0) != 0;
}

// ---- Commands ----------------------------------------------------------------------------------

SSlave<Cell> EditTool::Processing(Cell const& msg) {
    // Messages are told apart by their class key alone.
    unsigned long long const k = msg.CellSKey();
    if (k == EditTool_Sel_All::c_skey)
        AllZones();
    else if (k == EditTool_Sel_Inv::c_skey)
        InvertZones();
    else if (k == EditTool_Sel_Grow::c_skey)
        GrowZones();
    else if (k == EditTool_Sel_Shrink::c_skey)
        ShrinkZones();
    else if (k == EditTool_Sel_Connect::c_skey)
        ConnectZones();
    else if (k == EditTool_IsSel::c_skey && IsSel())
        return SSlave<Cell>(static_cast<Cell&>(*this));
    // The empty answer serves for the commands, for unknown messages and for EditTool_IsSel
    // without a selection; only a positive EditTool_IsSel answers with the tool itself.
    return SSlave<Cell>();
}

namespace {

// Visits the non-null zones in list order. f may change a zone but must not remove one, since the
// loops go on by index; it also has no way to end the walk early.
template <class F>
void EditEachZone(Container<Container<Zone>>& lists, F f) {
    for (int i = 0; i < lists.Length(); ++i) {
        Container<Zone>* l = lists[i];
        if (l == nullptr) continue;
        for (int j = 0; j < l->Length(); ++j)
            if ((*l)[j] != nullptr) f(*(*l)[j]);
    }
}

} // namespace

void EditTool::GrowZones() {
    // Without wraps the method leaves before Dirty, so the command causes no refresh. ShrinkZones
    // and ConnectZones keep the same rule.
    if (ExWrapsM() == nullptr) return;
    EditEachZone(m_zones, [](Zone& z) { z.Grow(); });
    Dirty();
}

void EditTool::ShrinkZones() {
    if (ExWrapsM() == nullptr) return;
    EditEachZone(m_zones, [](Zone& z) { z.Shrink(); });
    Dirty();
}

void EditTool::ConnectZones() {
    if (ExWrapsM() == nullptr) return;
    EditEachZone(m_zones, [](Zone& z) { z.Connect(); });
    Dirty();
}

bool EditTool::IsSel() const {
    bool sel = false;
    // The walk cannot stop at the first hit, but the short-circuit saves further IsSel calls. The
    // const_cast only satisfies the helper's signature; the lambda reads the zones and changes
    // nothing.
    EditEachZone(const_cast<Container<Container<Zone>>&>(m_zones),
                 [&sel](Zone& z) { sel = sel || z.IsSel(); });
    return sel;
}

void EditTool::ExportPicks(Container<GeomPick<double>>& out) const {
    EditEachZone(const_cast<Container<Container<Zone>>&>(m_zones),
                 [&out](Zone& z) { z.ExportPicks(out); });
}

// ---- Values and sketch colours -----------------------------------------------------------------

unsigned EditTool::CalcSketchColor() const {
    unsigned mask = 0;
    EditEachZone(const_cast<Container<Container<Zone>>&>(m_zones), [&mask](Zone& z) {
        // Colours become bits: zones of colours 1 and 4 give mask 18. Values outside 0 to 31 are
        // left out, because shifting a 32-bit value by them is undefined.
        int const c = z.CalcSketchColor();
        if (c >= 0 && c < 32) mask |= 1u << c;
    });
    return mask;
}

// Finds the set bit with n set bits below it. For mask 18, n = 0 gives 1, n = 1 gives 4 and n = 2
// gives -1.
int EditTool::SketchBit(unsigned n) const {
    unsigned seen = 0;
    for (int b = 0; b < 32; ++b) {
        if ((m_sketchMask & (1u << b)) == 0) continue;
        if (seen == n) return b;
        ++seen;
    }
    return -1;
}

int EditTool::CalcSketchColorI() const {
    if (m_sketchMask == 0) return -1;
    // An index beyond the colours now present falls back to the lowest one: with mask 18 and index
    // 5 the answer is 1.
    int const b = SketchBit(m_sketchIndex);
    return b >= 0 ? b : SketchBit(0);
}

void EditTool::SetValues(double v) {
    // -1 stands for no colour filter. It results when the option is off, and also when
    // m_sketchIndex matches no set bit, so in that case too the value goes to all zones.
    int const colour = IsEditAllSketch() ? SketchBit(m_sketchIndex) : -1;
    EditEachZone(m_zones, [v, colour](Zone& z) {
        if (colour < 0 || z.CalcSketchColor() == colour) z.SetValues(v);
    });
    Dirty();
}

void EditTool::AddValues(double d) {
    EditEachZone(m_zones, [d](Zone& z) {
        // DownZone is the call a shift press makes before AdjustValue moves the zones; here it
        // follows the addition, so that it sees the new values.
        z.AddValues(d);
        z.DownZone();
    });
}

// Picks the first zone with handles, preferring one of the chosen sketch colour, and answers with
// the address of its first handle's value. The pointer lives no longer than that value cell, and a
// write through it does not pass SetValues, so the other zones do not follow.
double* EditTool::ValueP() {
    int const colour = IsEditAllSketch() ? SketchBit(m_sketchIndex) : -1;
    Zone* first = nullptr;
    Zone* firstColour = nullptr;
    EditEachZone(m_zones, [&](Zone& z) {
        if (z.m_hnds.Length() == 0) return;
        if (first == nullptr) first = &z;
        if (colour >= 0 && firstColour == nullptr && z.CalcSketchColor() == colour)
            firstColour = &z;
    });
    Zone* z = firstColour != nullptr ? firstColour : first;
    if (z == nullptr) return nullptr;
    Hnd* h = z->m_hnds[0] != nullptr ? z->m_hnds[0]->GetObj() : nullptr;
    if (h == nullptr || !h->m_val.IsVal()) return nullptr;
    Tag* t = h->m_val.m_val.GetObj();
    Cell* c = t != nullptr ? t->GetM() : nullptr;
    // The exact key is compared first; the inheritance lookup runs only when it differs. Either
    // result makes the static_cast below valid.
    if (c == nullptr || c->CellSKey() != DblCell::c_skey) {
        // Distance and angle parameter cells derive from the double cell.
        if (c == nullptr || !Cell::IsSKeyInherited(c->CellSKey(), DblCell::c_skey)) return nullptr;
    }
    return &static_cast<DblCell*>(c)->ValM();
}

// ---- Handles and lists -------------------------------------------------------------------------

void EditTool::CleanUpPickHnd() {
    ZonesRemoved();
    for (int i = 0; i < m_zones.Length(); ++i)
        if (m_zones[i] != nullptr) EditCompact(*m_zones[i]);
    ResetEmptyHnds();
}

// Takes a non-null zone and an index of at least 0. Missing lists are appended first: obj 2 on a
// tool with one list adds two. The answer is the zone's index within its own list.
int EditTool::AddZone(int obj, Zone* z) {
    while (m_zones.Length() <= obj) EditAddList(m_zones);
    Container<Zone>& l = *m_zones[obj];
    ZoneContAdd(l, z);
    z->RegisterHnds();
    DirtyZonesBox();
    return l.Length() - 1;
}

void EditTool::ResetZones() {
    ZonesRemoved();
    // Only the contents go; the lists themselves stay, so list i still belongs to object i.
    for (int i = 0; i < m_zones.Length(); ++i)
        if (m_zones[i] != nullptr) m_zones[i]->Reset();
    ResetEmptyHnds();
    DirtyZonesBox();
}

void EditTool::CloneZoneLists(Container<Container<Zone>>& dst,
                              Container<Container<Zone>> const& src) {
    // dst is emptied before src is read, so the two must be different containers.
    dst.Reset();
    for (int i = 0; i < src.Length(); ++i) {
        auto* l = new Container<Zone>();
        // An empty or null source list still yields a list in dst, which keeps the object indexes
        // aligned. Null zones and zones whose Clone gives null are skipped, so indexes inside a
        // list can shift. The clones' handles are not registered here.
        if (src[i] != nullptr)
            for (int j = 0; j < src[i]->Length(); ++j) {
                Zone const* z = (*src[i])[j];
                Zone* c = z != nullptr ? z->Clone() : nullptr;
                if (c != nullptr) ZoneContAdd(*l, c);
            }
        ZoneContAdd(dst, l);
    }
}

void EditTool::RegisterAllHnds() {
    EditEachZone(m_zones, [](Zone& z) { z.RegisterHnds(); });
}

void EditTool::Reset() {
    ResetZones();
    // The saved copy goes together with its flag, so a move after the reset cannot bring the old
    // zones back.
    m_savedZones.Reset();
    m_gestureSaved = false;
    BTool::Reset();
}

void EditTool::Refresh() {
    // The colour mask is taken after the zones have refreshed, and only while its tag is bound;
    // otherwise the former mask stays. The dirty state is read before the base class does its own
    // refresh.
    if (IsDirty()) {
        EditEachZone(m_zones, [](Zone& z) { z.Refresh(); });
        if (IsExTagBound(e_TagEditAllSketch)) m_sketchMask = CalcSketchColor();
    }
    BTool::Refresh();
}

// ---- Boxes -------------------------------------------------------------------------------------

BBox<double> const& EditTool::ZonesBoxDefer() {
    // A valid box is returned without looking at the zones, so code that changes what they cover
    // has to call DirtyZonesBox.
    if (m_zoneBox.valid) return m_zoneBox;
    bool any = false;
    EditEachZone(m_zones, [&any](Zone&) { any = true; });
    if (any) {
        VectorArray<Vec3<double>, double> cps;
        EditEachZone(m_zones, [&cps](Zone& z) { z.ExportCP(cps); });
        m_zoneBox = BBox<double>();
        // The limits start inverted so that the first point replaces both. lowest() is needed for
        // the maximum because min() of a double is the smallest positive number. Points (1,5,0)
        // and (3,2,0) give (1,2,0) to (3,5,0).
        m_zoneBox.min =
            Vec3<double>(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::max());
        m_zoneBox.max = Vec3<double>(std::numeric_limits<double>::lowest(),
                                     std::numeric_limits<double>::lowest(),
                                     std::numeric_limits<double>::lowest());
        for (int k = 0; k < cps.Length(); ++k) {
            Vec3<double> const& p = cps[k];
            for (int c = 0; c < 3; ++c) {
                if (p[c] < m_zoneBox.min[c]) m_zoneBox.min[c] = p[c];
                if (p[c] > m_zoneBox.max[c]) m_zoneBox.max[c] = p[c];
            }
        }
        m_zoneBox.valid = true;
    } else if (Nurbs<double>* m = ModelM()) {
        // With no zone at all, the box of the whole model stands in.
        m_zoneBox = m->CalcBox();
    }
    return m_zoneBox;
}

bool EditTool::CalcVptBoxDefer(BBox2D<double>& out, BaseViewport<double> const& vpt) {
    int const a = vpt.PAxis();
    if (a > 5 || a < 0) return false;
    BBox<double> const& b = ZonesBoxDefer();
    CSys<double> const& f = vpt.RCSysC();
    // Both corners are taken relative to the viewport's origin and projected on its two axes. With
    // origin 0, i = (1,0,0) and j = (0,0,1), the corner (1,2,3) becomes (1,3). Two opposite
    // corners suffice only while i and j run along the axes of the box.
    Vec3<double> const p0 = b.min - f.origin;
    Vec3<double> const p1 = b.max - f.origin;
    out = BBox2D<double>();
    out.AddPnt(Vec2<double>(p0.Dot(f.i), p0.Dot(f.j)));
    out.AddPnt(Vec2<double>(p1.Dot(f.i), p1.Dot(f.j)));
    out.valid = true;
    return true;
}

bool EditTool::CalcToolRCSys(CSys<double>& cs) {
    GObj* g = SceneObjM();
    return g != nullptr && g->CalcObjRCSys(cs);
}

// Gives the selection setting of the left or right button; other buttons, and a session without
// options, give 0.
int EditTool::MouseSelect(e_Mouse const& button) {
    if (g_opt.m_obj == nullptr) return 0;
    if (button == e_MouseLeft) return static_cast<int>(g_opt.m_obj->Number(Opt::e_LmbSel));
    if (button == e_MouseRight) return static_cast<int>(g_opt.m_obj->Number(Opt::e_RmbSel));
    return 0;
}

// ---- Mouse -------------------------------------------------------------------------------------

SSlave<Hnd> EditTool::FindHndUnderCursor(BEvent const& ev) const {
    return Hnd::CalcSnapToHnd(m_hnds, ev, e_AlignOther);
}

int EditTool::MouseHover(BEvent& ev) {
    int const r = BTool::MouseHover(ev);
    if (r != 0) return r;
    m_event = SSlave<BEvent>(ev);
    // Undecided again at each hover, so the sign Draw puts at the cursor follows what lies there
    // now.
    m_pickMode = e_PickUndecided;
    ProcessingMouse(ev);
    return MouseNone;
}

int EditTool::MouseDown(BEvent& ev, Scene& scene) {
    int const r = BTool::MouseDown(ev, scene);
    if (r != 0) return r;
    m_pickMode = e_PickUndecided;
    m_event = SSlave<BEvent>(ev);
    m_hnd = SSlave<Hnd>();
    // A plain press tries the handles first, and a hit ends the press without picking. With shift
    // or ctrl held the handles are passed over.
    if (!ev.IsShift() && !ev.IsCtrl()) {
        SSlave<Hnd> h = FindHndUnderCursor(ev);
        if (Hnd* hp = h.GetObj()) {
            m_hnd = h;
            hp->DownHnd();
            // m_hnd is tested again because DownHnd runs in between; if it no longer holds the
            // handle, the press goes on to picking.
            if (m_hnd.GetObj() == hp) return MouseFirstClick;
        }
    }
    if (!ev.IsShift()) {
        // A gesture keeps the selection it starts from; a click keeps nothing, so that a later
        // move never goes back to an older gesture's selection.
        m_gestureSaved = EditSelectMode(ev) != 0;
        if (m_gestureSaved)
            CloneZoneLists(m_savedZones, m_zones);
        else
            m_savedZones.Reset();
        ProcessingMouse(ev);
    } else {
        // With shift the press picks nothing. It prepares the zones for the AdjustValue calls of
        // the moves that follow.
        EditEachZone(m_zones, [](Zone& z) { z.DownZone(); });
    }
    return MouseFirstClick;
}

int EditTool::MouseMove(BEvent& ev, Scene& scene) {
    int const r = BTool::MouseMove(ev, scene);
    if (r != 0) return r;
    m_event = SSlave<BEvent>(ev);
    bool const shift = ev.IsShift();
    if (Hnd* h = m_hnd.GetObj()) {
        // A grabbed handle takes the move before any picking. If it cannot be adjusted in this
        // shift state, the move falls through to the code below.
        if (h->m_val.IsValAdjust(shift ? 1 : 0)) {
            if (h->AdjustValue(ev)) Dirty();
            return MouseDrag;
        }
    }
    if (!shift) {
        // The restart makes the result depend on what the gesture covers now, not on its path.
        // Starting from {A}, a drag over B and C gives {A, B, C}; drawn back to B alone it gives
        // {A, B}. The pick mode is not reset, so an adding gesture goes on adding.
        if (m_gestureSaved && EditSelectMode(ev) != 0) {
            // The gesture starts again from the selection at the press.
            ZonesRemoved();
            CloneZoneLists(m_zones, m_savedZones);
            ResetEmptyHnds();
            // CloneZoneLists registers no handles, so those of the restored zones have to be
            // entered here.
            RegisterAllHnds();
            DirtyZonesBox();
            Dirty();
        }
        ProcessingMouse(ev);
        return MouseDrag;
    }
    bool changed = false;
    // AdjustValue stands left of the || on purpose: the other way round, zones after the first
    // changed one would not be adjusted.
    EditEachZone(m_zones, [&](Zone& z) { changed = z.AdjustValue(ev) || changed; });
    if (changed) Dirty();
    return MouseDrag;
}

int EditTool::MouseUp(BEvent& ev, Scene& scene) {
    int const r = BTool::MouseUp(ev, scene);
    // Unlike the other mouse methods, this one clears its state whatever the base class answered,
    // so a release handled there cannot leave a gesture open.
    m_pickMode = e_PickIdle;
    m_event = SSlave<BEvent>();
    m_gestureSaved = false;
    m_savedZones.Reset();
    return r;
}

// ---- Picks -------------------------------------------------------------------------------------

Interval EditTool::CalcNurbsPicks(Container<GeomPick<double>>& picks, Nurbs<double> const& model,
                                  BEvent const& ev) const {
    // picks may already hold those of other objects. With 5 present and 3 found here, the answer
    // is {5, 3}.
    int const before = picks.Length();
    double const pix = EditSelPix();
    bool const persp = EditIsPerspIso(ev.PAxis());
    if (!ev.IsCtrl()) {
        SnapNurbs<double> s(model, ev, PickMask(), true, pix);
        // Near clipping is left out while a gesture selects, so elements behind the nearest one
        // can be picked as well. The ctrl branch clips in both cases.
        if (persp && EditSelectMode(ev) == 0) s.NearClipping(e_SnapClipNearDepth, c_near_clip_tol);
        s.ExportGPick(picks);
    } else {
        // The wider mask also finds whole objects. In EdgTool with both switches on it is 9280 |
        // 264 = 9544, so a ctrl-click on a surface is a hit although only edges can be picked.
        SnapNurbs<double> s(model, ev, f_SnapMask(PickMask() | PickMaskCtrl()), false, pix);
        if (persp) s.NearClipping(e_SnapClipNearDepth, c_near_clip_tol);
        // What was hit is turned into picks of the kinds in PickMask alone. A ctrl-click that hits
        // nothing takes all such picks of the model.
        if (s.m_cands.Length() > 0)
            SnapNurbs<double>::CalcCtrlPicks(picks, model, s.m_cands, PickMask());
        else
            SnapNurbs<double>::CalcAllPicks(picks, model, PickMask());
    }
    return Interval{before, picks.Length() - before};
}

// Needs existing wraps; ev may be null only when all is true, since the other branch dereferences
// it.
void EditTool::CalcWrapsPicks(Container<GeomPick<double>>& picks, ObjectArray<Interval>& ranges,
                              BEvent const* ev, bool all) const {
    Wraps* ws = ExWrapsM();
    int const n = ws->Count();
    ranges.Alloc(n);
    for (int i = 0; i < n; ++i) {
        // Wraps without a usable model keep an empty interval instead of being left out, because
        // the position in ranges is the object index.
        ranges.m_buffer[i] = Interval{};
        Nurbs<double> const* m = EditWrapModel(ws->GetM(i));
        if (m == nullptr) continue;
        if (all) {
            ranges.m_buffer[i] = SnapNurbs<double>::CalcAllPicks(picks, *m, PickMask());
        } else {
            ranges.m_buffer[i] = CalcNurbsPicks(picks, *m, *ev);
        }
    }
}

void EditTool::ProcessingMouse(BEvent const& ev) {
    Container<GeomPick<double>> picks;
    ObjectArray<Interval> ranges;
    // The first source present wins: wraps, then the own model, then the scene object. With none
    // of them the event changes nothing, not even the pick mode.
    if (ExWrapsM() != nullptr) {
        CalcWrapsPicks(picks, ranges, &ev, false);
    } else if (Nurbs<double>* m = ModelM()) {
        ranges.Alloc(1);
        ranges.m_buffer[0] = CalcNurbsPicks(picks, *m, ev);
    } else if (GObj* g = SceneObjM()) {
        auto* snap = static_cast<Snap*>(g);
        if (ev.IsCtrl())
            snap->PickGeomAll(picks, PickMask(), ev);
        else
            snap->PickGeom(picks, PickMask(), ev);
        ranges.Alloc(1);
        ranges.m_buffer[0] = Interval{0, picks.Length()};
    } else {
        return;
    }
    // An event of phase 3 only settles the pick mode; the zones stay untouched.
    ProcessingPicksToZones(picks, ranges, 0, ev.Phase() != 3);
}

void EditTool::ProcessingAll() {
    // Starting undecided makes the command a toggle outside zone edit mode: if all picks are
    // already held, the mode becomes removal and the zones are emptied of them. The own model goes
    // before the wraps here, the reverse of ProcessingMouse.
    m_pickMode = e_PickUndecided;
    Container<GeomPick<double>> picks;
    ObjectArray<Interval> ranges;
    if (Nurbs<double>* m = ModelM()) {
        ranges.Alloc(1);
        ranges.m_buffer[0] = SnapNurbs<double>::CalcAllPicks(picks, *m, PickMask());
        ProcessingPicksToZones(picks, ranges, 0, true);
    } else if (ExWrapsM() != nullptr) {
        CalcWrapsPicks(picks, ranges, nullptr, true);
        ProcessingPicksToZones(picks, ranges, 0, true);
        Dirty();
    }
}

void EditTool::ProcessingPicksToZones(Container<GeomPick<double>> const& picks,
                                      ObjectArray<Interval> const& ranges, unsigned /*keys*/,
                                      bool apply) {
    int const n = picks.Length();
    DynamicArray<int> pickZone(n);
    // pickZone holds, per pick, the index of the zone that has it, or -1 for none. Adding works on
    // the -1 entries, removing and editing on the others.
    for (int j = 0; j < n; ++j) pickZone[j] = -1;
    // Rejects empty intervals and those reaching outside the pick array.
    auto usable = [n](Interval const& iv) {
        return iv.start >= 0 && iv.count > 0 && iv.start + iv.count <= n;
    };
    while (m_zones.Length() < ranges.m_length) EditAddList(m_zones);
    int selected = 0;
    for (int i = 0; i < ranges.m_length; ++i) {
        Interval const& iv = ranges.m_buffer[i];
        if (!usable(iv)) continue;
        Container<Zone> const& zones = *m_zones[i];
        ZoneIndex idx;
        // The index narrows each pick to a few candidate zones. When it cannot be built, the whole
        // list is searched instead.
        if (!idx.Build(zones)) {
            selected += Zone::CalcPicksZoneI(pickZone, picks, iv, zones);
            continue;
        }
        for (int p = iv.start; p < iv.start + iv.count; ++p) {
            if (picks[p] == nullptr) continue;
            int zone = -1;
            if (Zone::CalcPickZoneI(zone, *picks[p], zones,
                                    &idx.Candidates(*picks[p], SceneObjM()))) {
                pickZone[p] = zone;
                ++selected;
            }
        }
    }
    // The count runs over all objects, so one decision holds for them together: with 3 of 5 picks
    // held the missing 2 are added, with 5 of 5 they are removed. Once settled, it holds until the
    // mode is reset. Without picks it stays open, so a later move can still decide.
    if (EditZoneMode())
        m_pickMode = e_PickEdit;
    else if (m_pickMode == e_PickUndecided && n > 0)
        m_pickMode = selected < n ? e_PickAdd : e_PickRemove;
    if (!apply) return;
    for (int i = 0; i < ranges.m_length; ++i) {
        Interval const& iv = ranges.m_buffer[i];
        if (!usable(iv)) continue;
        bool changed = false;
        switch (m_pickMode) {
        case e_PickAdd:
            changed = AddPicksToZones(i, pickZone, picks, iv);
            break;
        case e_PickRemove:
            changed = RemPicksFromZones(i, pickZone, picks, iv);
            break;
        case e_PickEdit:
            changed = EditPicksInZones(i, pickZone, picks, iv);
            break;
        default:
            break;
        }
        if (changed) Dirty();
    }
}

bool EditTool::AddPicksToZones(int obj, DynamicArray<int>& pickZone,
                               Container<GeomPick<double>> const& picks, Interval const& range) {
    while (m_zones.Length() <= obj) EditAddList(m_zones);
    bool taken = false;
    ZoneIndex idx;
    idx.Build(*m_zones[obj]);
    unsigned stamp = m_zoneStamp;
    for (int p = range.start; p < range.start + range.count; ++p) {
        if (pickZone[p] != -1 || picks[p] == nullptr) continue;
        GeomPick<double> const& pick = *picks[p];
        Container<Zone> const& zones = *m_zones[obj];
        // Reset per pick, then passed through the usability checks of the zones and on to
        // AddPickToZones, which receives what they left in it.
        e_Bool flag = -1;
        bool skip = false;
        std::vector<int> const* cand = idx.IsValid() ? &idx.Candidates(pick, SceneObjM()) : nullptr;
        int const n = cand != nullptr ? static_cast<int>(cand->size()) : zones.Length();
        for (int c = 0; c < n && !skip; ++c) {
            Zone const* z = zones[cand != nullptr ? (*cand)[c] : c];
            if (z == nullptr) continue;
            int const u = z->CalcPickUsability(pick, flag);
            // One zone that holds or blocks the pick is enough to refuse it, so the search ends
            // there.
            skip = u == e_PickUseHeld || u == e_PickUseBlocked;
        }
        if (skip) continue;
        int const before = zones.Length();
        int const z = AddPickToZones(obj, pick, flag, picks.Length());
        Container<Zone> const& after = *m_zones[obj];
        // A changed stamp means the indexed zones can no longer be relied on, so the index is
        // built anew. Otherwise it is extended by the zones appended since before, and by zone z,
        // which may be an older one that has just grown. Later picks of this loop then find them.
        if (stamp != m_zoneStamp) {
            idx.Build(after);
            stamp = m_zoneStamp;
        } else {
            for (int k = before; k < after.Length(); ++k) idx.AddZone(after, k);
            idx.AddZone(after, z);
        }
        // -1 means no zone took the pick; it then counts as not held.
        if (z != -1) {
            pickZone[p] = z;
            taken = true;
        }
    }
    if (!taken) return false;
    Dirty();
    DirtyZonesBox();
    return true;
}

bool EditTool::RemPicksFromZones(int obj, DynamicArray<int>& pickZone,
                                 Container<GeomPick<double>> const& picks, Interval const& range) {
    if (obj >= m_zones.Length()) return false;
    Container<Zone>& zones = *m_zones[obj];
    ZoneIndex idx;
    idx.Build(zones);
    bool changed = false;
    for (int p = range.start; p < range.start + range.count; ++p) {
        if (pickZone[p] == -1 || picks[p] == nullptr) continue;
        std::vector<int> const* cand =
            idx.IsValid() ? &idx.Candidates(*picks[p], SceneObjM()) : nullptr;
        int const n = cand != nullptr ? static_cast<int>(cand->size()) : zones.Length();
        // The loop does not stop at the first success, so a pick held by several zones leaves them
        // all.
        for (int c = 0; c < n; ++c) {
            int const z = cand != nullptr ? (*cand)[c] : c;
            if (zones[z] == nullptr) continue;
            // A negative answer means the zone did not hold the pick, 0 that it is now empty, and
            // a positive one that it lives on with the rest.
            int const r = zones[z]->RemPick(*picks[p]);
            if (r < 0) continue;
            changed = true;
            if (r == 0) {
                delete zones.m_items[z];
                // The slot is only nulled here, since the candidate lists hold zone positions.
                // Closing the gaps inside the loop would make them point at the wrong zones;
                // EditCompact does it afterwards.
                zones.m_items[z] = nullptr;
            }
        }
    }
    if (!changed) return false;
    Dirty();
    ZonesRemoved();
    EditCompact(zones);
    ResetEmptyHnds();
    // Lets go of a reference whose handle vanished with its zone.
    if (m_hnd.GetObj() == nullptr) m_hnd = SSlave<Hnd>();
    DirtyZonesBox();
    return true;
}

bool EditTool::EditPicksInZones(int obj, DynamicArray<int>& pickZone,
                                Container<GeomPick<double>> const& picks, Interval const& range) {
    BEvent const* ev = m_event.GetObj();
    // The phase is -1 when no mouse event is current, as may be the case when the picks come from
    // ProcessingAll.
    int const phase = ev != nullptr ? ev->Phase() : -1;
    bool changed = false;
    for (int p = range.start; p < range.start + range.count; ++p) {
        int const z = pickZone[p];
        if (z == -1 || picks[p] == nullptr) continue;
        // The call comes before the || so that later picks are still edited after one has reported
        // a change.
        changed = EditPickInZone(obj, *picks[p], z, phase) || changed;
    }
    if (!changed) return false;
    Dirty();
    DirtyZonesBox();
    return true;
}

// ---- Drawing -----------------------------------------------------------------------------------

void EditTool::Draw(BaseViewport<double>& vpt, bool showHnd, bool showHndVal, bool drawButtons) {
    // A bound tag overrules the caller's argument; an unbound one leaves it as passed.
    if (IsExTagBound(e_TagShowHnd)) showHnd = ExTagInt(e_TagShowHnd, 1) != 0;
    if (IsExTagBound(e_TagShowHndVal)) showHndVal = ExTagInt(e_TagShowHndVal, 1) != 0;
    bool const showZone = ExTagInt(e_TagShowZone, 1) != 0;
    f_DrawZoneFlag const flags = DrawZoneFlag();
    for (int i = 0; i < m_zones.Length(); ++i) {
        Container<Zone> const* l = m_zones[i];
        if (l == nullptr) continue;
        for (int j = 0; j < l->Length(); ++j) {
            Zone const* z = (*l)[j];
            if (z == nullptr) continue;
            if (showZone) z->Draw(vpt, flags, j);
            if (showHnd && showHndVal && z->IsTouched())
                for (int h = 0; h < z->m_hnds.Length(); ++h)
                    if (Hnd const* hp = z->m_hnds[h]->GetObj()) hp->DrawValue(vpt);
        }
    }
    if (BEvent const* evp = m_event.GetObj()) {
        BEvent const& ev = *evp;
        // The marks exclude one another: a grabbed handle alone, else with shift the handles of
        // all zones, else the sign for the pick mode.
        if (Hnd const* a = m_hnd.GetObj()) {
            vpt.DRAW_PNT(a->m_pos, e_BrushLarge, e_ColTool);
        } else if (ev.IsShift()) {
            EditEachZone(m_zones, [&vpt](Zone& z) {
                for (int h = 0; h < z.m_hnds.Length(); ++h)
                    if (Hnd const* hp = z.m_hnds[h]->GetObj())
                        vpt.DRAW_PNT(hp->m_pos, e_BrushLarge, e_ColTool);
            });
        } else if (m_pickMode != e_PickIdle && m_pickMode != e_PickEdit &&
                   ev.PAxis() == vpt.PAxis()) {
            // The sign appears only in viewports with the event's axis, and is doubled with ctrl
            // to show that more than one element may be affected: " +" becomes " ++".
            bool const ctrl = ev.IsCtrl();
            char const* label = nullptr;
            if (m_pickMode == e_PickUndecided) label = ctrl ? " ??" : " ?";
            if (m_pickMode == e_PickAdd) label = ctrl ? " ++" : " +";
            if (m_pickMode == e_PickRemove) label = ctrl ? " --" : " -";
            if (label != nullptr) vpt.DRAW_TEXT_UP(ev.CalcSnapOut(), 8, label, e_ColTool);
        }
    }
    BTool::Draw(vpt, showHnd, showHndVal, drawButtons);
}

void EditTool::AllocSelBut() {
    ButGroup<double>* grp = m_scrButs.m_bottom.GetObj();
    if (grp == nullptr) return;
    struct SelBut {
        char const* label;
        unsigned long long key;
    };
    static SelBut const buts[] = {
        {"All", EditTool_Sel_All::c_skey},     {"Inv", EditTool_Sel_Inv::c_skey},
        {"Con", EditTool_Sel_Connect::c_skey}, {"+", EditTool_Sel_Grow::c_skey},
        {"-", EditTool_Sel_Shrink::c_skey},
    };
    // The bound must match the number of entries in buts, and k is also the button's column. The
    // keys are the ones Processing compares, so a new button needs a branch there too.
    for (int k = 0; k < 5; ++k)
        grp->AddBut(new MsgBut<double>(buts[k].label, SSlave<Cell>(static_cast<Cell&>(*this)),
                                       buts[k].key, Vec2<int>(k, 0), Vec2<int>(1, 1)));
}

// ---- Registration ------------------------------------------------------------------------------

void RegisterEditToolCells() {
    // Also registers the cells of the tools built on this one, so a single call covers them; a new
    // tool's register function has to be added to the list.
    RegisterCellClass<EditTool>();
    RegisterCellClass<EditTool_Sel_All>();
    RegisterCellClass<EditTool_Sel_Inv>();
    RegisterCellClass<EditTool_Sel_Connect>();
    RegisterCellClass<EditTool_Sel_Grow>();
    RegisterCellClass<EditTool_Sel_Shrink>();
    RegisterCellClass<EditTool_IsSel>();
    RegisterCellClass<Zone>();
    RegisterCellClass<SegZone>();
    RegisterCellClass<SegValZone>();
    RegisterCellClass<EdgValZone>();
    RegisterCellClass<SurfZone>();
    RegisterSegToolCells();
    RegisterPatchToolCells();
    RegisterSoftToolCells();
    RegisterEdgToolCells();
    RegisterOffsetToolCells();
    RegisterCornToolCells();
    RegisterRefineToolCells();
    RegisterRoundToolCells();
    RegisterProfileToolCells();
}
