/*
 * Implements the common base of the interactive tools and the variant that owns a work plane.
 * BTool holds screen buttons, tool buttons, links to handles and a wire cage; mouse events go to
 * the screen buttons, while Draw shows the cage and handles only once IsPhased says so. Handles
 * are linked, not owned, so each loop over them has to expect dead references. UcsTool appends its
 * tags behind the base's "Fix", and the accessors rely on that order.
 */
#include "scene/BTool.h"

#include "cell/ValueCells.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"
#include "scene/Wrap.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Each level is checked before the next is touched, so a missing option tree, set or tag gives an
// empty link.
SSlave<Tag> GlobalButtonsTagSL() {
    Opt* opt = g_opt.m_obj;
    if (opt == nullptr || opt->TagCount() <= Opt::e_Global) return SSlave<Tag>();
    GlobalOpt* global = opt->TagAs<GlobalOpt>(Opt::e_Global);
    if (global == nullptr || global->TagCount() <= GlobalOpt::e_Buttons) return SSlave<Tag>();
    // The static_cast is valid only after IsTag has confirmed the kind.
    BTag& t = global->TagM(GlobalOpt::e_Buttons);
    return t.IsTag() ? SSlave<Tag>(static_cast<Tag&>(t)) : SSlave<Tag>();
}

Tool::~Tool() = default;

// ---- BTool -------------------------------------------------------------------------------------

BTool::BTool() : m_scrButs(SSlave<Tool>(static_cast<Tool*>(this)), GlobalButtonsTagSL()) {
    // The qualified call adds just "Fix"; a derived constructor appends its own tags afterwards.
    BTool::AllocTags();
}

BTool::~BTool() = default;

void BTool::AllocTags() {
    if (TagCount() == 0) AddTag("Fix", new IntCell(0));
}

void BTool::FixDefault() {
    if (TagCount() <= e_Fix) return;
    if (int* v = TagM(e_Fix).IntDirt()) *v = 0;
}

void BTool::DefaultTags() {
    FixDefault();
}

void BTool::Refresh() {
    if (!IsDirty()) return;
    HCell::Refresh();
}

void BTool::Reset() {
    m_cageA.Reset();
    m_cageB.Reset();
    ResetEmptyHnds();
}

// Compacts the list in place and keeps the order: live, null, dead, live becomes two entries. The
// write position never passes the read position, so no unread entry is overwritten.
int BTool::ResetEmptyHnds() {
    int kept = 0;
    for (int k = 0; k < m_hnds.m_count; ++k) {
        SSlave<Hnd>* ref = m_hnds.m_items[k];
        if (ref == nullptr || ref->GetObj() == nullptr) {
            delete ref;
            continue;
        }
        m_hnds.m_items[kept++] = ref;
    }
    m_hnds.m_count = kept;
    return kept;
}

void BTool::AddHnd(Hnd& hnd) {
    m_hnds.AddEmptyM(16) = SSlave<Hnd>(hnd);
}

void BTool::Draw(BaseViewport<double>& vp, bool handles, bool /*helpers*/, bool buttons) {
    if (buttons) {
        m_scrButs.Draw(vp);
        for (int k = 0; k < m_toolButs.m_buts.Length(); ++k)
            if (UcsBut const* b = m_toolButs.m_buts[k]) b->Draw(vp);
    }
    // Buttons are already drawn at this point, so they show even before the tool is phased.
    if (!IsPhased()) return;
    for (int k = 0; k < m_cageA.Length() && k < m_cageB.Length(); ++k)
        vp.DRAW_LINE(m_cageA[k], m_cageB[k], e_ColHelper);
    if (!handles) return;
    for (int k = 0; k < m_hnds.Length(); ++k) {
        SSlave<Hnd> const* ref = m_hnds[k];
        if (Hnd* h = ref != nullptr ? ref->GetObj() : nullptr) h->Draw(vp);
    }
    // Drawn last so that the marker lies over the handle itself.
    if (Hnd const* a = m_hnd.GetObj(); a != nullptr && a->IsEnabled())
        vp.DRAW_PNT(a->m_pos, e_BrushLarge, e_ColPressed);
}

int BTool::MouseHover(BEvent& event) {
    return ButScrM().MouseHover(event);
}

int BTool::MouseDown(BEvent& event, Scene& /*scene*/) {
    return ButScrM().MouseDown(event);
}

int BTool::MouseUp(BEvent& /*event*/, Scene& /*scene*/) {
    Buttons<Tool>& b = ButScrM();
    // Without a button held the release is reported as MouseNone, and Up is not called.
    if (!b.IsPressed()) return MouseNone;
    b.Up();
    return MouseButUp;
}

int BTool::MouseMove(BEvent& /*event*/, Scene& /*scene*/) {
    return ButScrM().IsPressed() ? MouseButHeld : MouseNone;
}

void BTool::IniPAxisBut() {
    Opt* opt = g_opt.m_obj;
    GlobalOpt* global = opt != nullptr ? opt->TagAs<GlobalOpt>(Opt::e_Global) : nullptr;
    if (global == nullptr || global->TagCount() <= GlobalOpt::e_PickPortAxis) return;
    // The working-axis set is made by class key: a placeholder (an unregistered class) holds
    // no tag to bind to.
    Cell* set = global->TagM(GlobalOpt::e_PickPortAxis).GetM();
    if (set == nullptr || !set->IsInherited(HCell::c_skey)) return;
    HCell* axes = static_cast<HCell*>(set);
    if (axes->TagCount() == 0 || !axes->TagM(0).IsTag()) return;
    // The group is added after all checks, so an early return leaves no empty group behind.
    ButGroup<double>& g =
        m_scrButs.AddGrpM(e_ButGrpTool, e_Cage9MidMinY, e_Cage9MidMaxY, Vec2<int>(0, -30));
    g.AddBut(new PAxisBut<double>(static_cast<Tag&>(axes->TagM(0)), Vec2<int>(0, 0)));
}

SSlave<UcsBut> BTool::AddBToolButton(int row, int col, e_ButSize size, e_ButType type, int value,
                                     char const* label, BTag& tag) {
    auto* b = new UcsBut(row, col, size, type, value, label, tag, WorkUcsTagSL(), ButAnchorBox());
    b->m_shown = true;
    return m_toolButs.Add(b);
}

// Stores each polygon as a closed ring of segments, start points in one list and end points in the
// other at the same index. Four corners give 0-1, 1-2, 2-3 and 3-0; an edge shared by two polygons
// is stored twice. It appends, so an old cage stays until Reset.
void BTool::AddGizmoCage(Polys const& polys) {
    for (int p = 0; p < polys.m_pols.Length(); ++p) {
        Pol const* pol = polys.m_pols[p];
        if (pol == nullptr) continue;
        int const n = pol->Length();
        for (int k = 0; k < n; ++k) {
            m_cageA.Add(pol->Pos(k), 16);
            m_cageB.Add(pol->Pos((k + 1) % n), 16);
        }
    }
}

bool BTool::CalcHndsBox(BBox<double>& box) const {
    // Only live handles count: a list of dead references has no box, rather than the empty
    // box's +-DBL_MAX corners.
    BBox<double> b;
    bool any = false;
    for (int k = 0; k < m_hnds.Length(); ++k) {
        SSlave<Hnd> const* ref = m_hnds[k];
        Hnd const* h = ref != nullptr ? ref->GetObj() : nullptr;
        if (h == nullptr) continue;
        if (!any) {
            b.SetEmpty();
            any = true;
        }
        b.AddPnt(h->m_pos);
    }
    if (!any) return false;
    // Written only on success; on false the caller's box is untouched.
    box = b;
    return true;
}

// The threshold is the box diagonal divided by c_thresh_div: extents 3, 4, 0 give 5 /
// c_thresh_div. A single handle has diagonal 0 and so gets c_thresh_min.
double BTool::CalcThresh() const {
    BBox<double> b;
    if (!CalcHndsBox(b)) return c_thresh_min;
    // Scaled before squaring, so that far-apart handles give a finite diagonal.
    Vec3<double> const d = b.max / c_thresh_div - b.min / c_thresh_div;
    double const t = std::hypot(std::hypot(d.x, d.y), d.z);
    return std::isfinite(t) && t > c_thresh_min ? t : c_thresh_min;
}

// The list length, dead links included, counts only while a handle is active and no tool button is
// selected.
int BTool::HndCount() const {
    if (m_toolButs.m_index.m_val < 0 && m_hnd.GetObj() != nullptr) return m_hnds.Length();
    return 1;
}

int BTool::Handle(BEvent& event, Vec3<double>& pos, int /*i*/) {
    Hnd const* a = m_hnd.GetObj();
    if (a == nullptr) return 0;
    // The position handed out is the origin of the event ray, not the handle's own; with no active
    // handle pos stays unchanged.
    pos = event.EventRay().origin;
    // The host takes priority + 1 as the handle's index: computed wide and held to 1 ..
    // INT_MAX, so the largest priority (2147483647, which tools give the handle that must win)
    // never wraps to a negative index, and an index is never 0 (no handle) while one is active.
    long long const index = static_cast<long long>(a->m_priority) + 1;
    // Priority 4 gives 5, and priority -3 gives -2, which is raised to 1.
    return static_cast<int>(std::clamp<long long>(index, 1, INT_MAX));
}

// ---- UcsTool ------------------------------------------------------------------------------------

UcsTool::UcsTool() {
    UcsTool::AllocTags();
}

UcsTool::~UcsTool() = default;

void UcsTool::AllocTags() {
    // Each step raises the count that the next one tests, so a partly filled tool continues where
    // it stopped: with two tags, only "Def" and "WorkUcs" are added. After the base constructor
    // the count is already 1.
    if (TagCount() == 0) BTool::AllocTags();
    if (TagCount() == 1) AddTag("Phase", new IntCell());
    if (TagCount() == 2) AddTag("Def", new IntCell());
    if (TagCount() == 3) AddTag("WorkUcs", new Ucs());
}

bool UcsTool::IsPhased() const {
    // A missing "Phase" tag reads as not phased.
    return TagCount() > 1 && TagC(1).Int() > 0;
}

Ucs const* UcsTool::WorkUcsC() const {
    if (TagCount() <= c_tag_work_ucs) return nullptr;
    Cell const* v = TagC(c_tag_work_ucs).Get();
    // The class key must match exactly before the cast; any other cell yields null.
    return v != nullptr && v->CellSKey() == Ucs::c_skey ? static_cast<Ucs const*>(v) : nullptr;
}

Ucs* UcsTool::WorkUcsM() {
    // Reuses the checks of the const version; the cast is valid because this object is not const
    // here.
    return const_cast<Ucs*>(static_cast<UcsTool const*>(this)->WorkUcsC());
}

// Links the tag rather than the Ucs inside it, and gives an empty link where there is no such tag.
SSlave<Tag> UcsTool::WorkUcsTagSL() {
    if (TagCount() <= c_tag_work_ucs || !TagM(c_tag_work_ucs).IsTag()) return SSlave<Tag>();
    return SSlave<Tag>(static_cast<Tag&>(TagM(c_tag_work_ucs)));
}
