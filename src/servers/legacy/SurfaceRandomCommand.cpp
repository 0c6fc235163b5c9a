/*
 * Gives the selected polygons, one by one or by whole parts, a surface drawn at random from two to
 * five slots weighted by ratios. Activation puts the state on its stack, publishes it through
 * p_surfRand, applies once and then opens the panel. A value event stores the change, writes the
 * whole panel again, undoes the last application and applies anew, so at most one application
 * stands at a time. Mode, seed, count and slot colours live in the options block, while ratios and
 * surface choices last only as long as the state.
 */
#include "servers/legacy/RandomCommands.h"

#include "servers/legacy/LegacyLeg.h"
#include "servers/legacy/RandomCommandsKit.h"

#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Points at the state on the stack of Activate_w_SurfaceRandom while the command runs and is null
// otherwise. The panel callbacks reach the state only through it, so each of them tests it first.
st_SurfaceRandomData* p_surfRand = nullptr;

namespace {

constexpr char const* const c_surf_rand_mode_names[] = {"Polygons", "Objects", nullptr};
constexpr char const* c_surf_rand_new_entry = "(new surface)";
constexpr char const* c_surf_rand_unused_entry = "----";
// Hosts up to this build keep a colour control per slot.
constexpr unsigned c_surf_rand_colour_build = 2847;

// A slot's surface pop-up, colour and ratio; a divider after each ratio but the last.
constexpr ServerRow SurfRandSlotRows(int k, int part) {
    char const* const surfaces[c_surf_rand_slots] = {"Surface 1", "Surface 2", "Surface 3",
                                                     "Surface 4", "Surface 5"};
    // Slots 0 and 1 can share one name function because the count is never below 2: both are in
    // use at all times and show the same list.
    XPanelPopNameFunc* const names[c_surf_rand_slots] = {
        &PopFnc_surfrandINDEX, &PopFnc_surfrandINDEX, &PopFnc_surfrandINDEX3,
        &PopFnc_surfrandINDEX4, &PopFnc_surfrandINDEX5};
    if (part == 0)
        return RowPop(SurfRandCtl(k, 0), surfaces[k]).Popup(&PopCnt_surfrandINDEX, names[k]);
    if (part == 3) return RowOf(ServerKind::Color, SurfRandCtl(k, 3), "Color", AtOwn());
    ServerRow const ratio = RowPercent(SurfRandCtl(k, 2), "Ratio");
    return k + 1 < c_surf_rand_slots ? ratio.EndsGroup() : ratio;
}

// clang-format off
constexpr auto c_surf_rand_rows = ServerRowsOf(
    RowChoice(e_SurfRandCtlMode, "Mode", AtLeg(LegacyLeg::c_surfrand_mode))
        .Names(c_surf_rand_mode_names),
    RowCount(e_SurfRandCtlCount, "Count").Range(2, c_surf_rand_slots),
    RowCount(e_SurfRandCtlSeed, "Seed", AtLeg(LegacyLeg::c_rand_seed)).Range(0, c_row_any_seed).EndsGroup(),
    SurfRandSlotRows(0, 0), SurfRandSlotRows(0, 3), SurfRandSlotRows(0, 2),
    SurfRandSlotRows(1, 0), SurfRandSlotRows(1, 3), SurfRandSlotRows(1, 2),
    SurfRandSlotRows(2, 0), SurfRandSlotRows(2, 3), SurfRandSlotRows(2, 2),
    SurfRandSlotRows(3, 0), SurfRandSlotRows(3, 3), SurfRandSlotRows(3, 2),
    SurfRandSlotRows(4, 0), SurfRandSlotRows(4, 3), SurfRandSlotRows(4, 2));
// clang-format on

RandomForm s_surf_rand_form;

// The stored count is clamped at each read, so a value such as 0 or 9 in the options gives 2 or 5
// and loops up to it stay inside the slot arrays.
int SurfRandCount() {
    int const n = options.m_obj != nullptr ? options.m_obj->Int32(LegacyLeg::c_surfrand_count) : 2;
    return std::clamp(n, 2, c_surf_rand_slots);
}

// A slot's colour takes three doubles of 8 bytes, so slot 2 starts 48 bytes after the first and
// its second component lies at 56.
std::size_t SurfRandColourAt(int k) {
    return LegacyLeg::c_surfrand_colors + 24 * std::size_t(k);
}

st_HostSurfaces* SurfRandHost() {
    return LwGlobal<st_HostSurfaces>(VH_GLOBAL_SURFACES);
}

char const* SurfRandObject() {
    auto* q = LwGlobal<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    return q != nullptr && q->currentObject != nullptr ? q->currentObject() : nullptr;
}

// The "BaseColor" of the current object's surface of that name; null when there is none.
double* SurfRandBaseColor(char const* name) {
    st_HostSurfaces* s = SurfRandHost();
    if (s == nullptr || s->surfacesNamed == nullptr || s->channelValues == nullptr) return nullptr;
    HostSurfaceId* named = s->surfacesNamed(name, SurfRandObject());
    if (named == nullptr || named[0] == nullptr) return nullptr;
    double* values = s->channelValues(named[0], "BaseColor");
    // The host's answer for a null surface serves as the mark for "no such values": getting that
    // same pointer for the named surface counts as not found, which keeps callers from writing
    // colours through it.
    return values != s->channelValues(nullptr, "BaseColor") ? values : nullptr;
}

// The host's build number ("Product Info", bits 4 to 15); 0 without one.
unsigned SurfRandHostBuild() {
    if (globalm == nullptr) return 0;
    auto const info = reinterpret_cast<std::uintptr_t>(globalm(VH_GLOBAL_PRODUCT_INFO, 0));
    // An info value of 0x1B1F3 shifted by 4 is 0x1B1F, and the mask leaves 0xB1F, which is build
    // 2847.
    return unsigned(info >> 4) & 0xfffu;
}

// The slot a draw picks: the first in use whose running sum of ratios exceeds it; -1 for none.
int SurfRandSlot(st_SurfaceRandomData const& d, double r) {
    double sum = 0;
    int const count = SurfRandCount();
    for (int k = 0; k < count; ++k) {
        sum += d.ratio[k];
        if (sum > r) return k;
    }
    return -1;
}

// The popup entries of slot k, "----" each while the slot is not in use.
char const* SurfRandEntry(int slot, int index) {
    if (p_surfRand == nullptr || index < 0 || index >= int(p_surfRand->list.size()))
        return c_surf_rand_unused_entry;
    if (slot >= SurfRandCount()) return c_surf_rand_unused_entry;
    return p_surfRand->list[std::size_t(index)].c_str();
}

// Takes back the last application when it left a step.
void SurfRandUndo() {
    // The flag is cleared with the undo, so a second call cannot take back a step that belongs to
    // something else.
    if (p_surfRand == nullptr || !p_surfRand->applied) return;
    RandomHostCommand("UNDO");
    p_surfRand->applied = false;
}

void SurfRandApply() {
    if (p_surfRand == nullptr || options.m_obj == nullptr) return;
    p_surfRand->SurfaceRandom(options.m_obj->Int32(LegacyLeg::c_surfrand_mode),
                              options.m_obj->Int32(LegacyLeg::c_rand_seed));
}

} // namespace

// ---- The state ----------------------------------------------------------------------------------

st_SurfaceRandomData::st_SurfaceRandomData() : mesh(new LwElements()), work(new GObj(*mesh)) {
    list.emplace_back(c_surf_rand_new_entry);
    int const n = get_surfcount(nullptr);
    for (int i = 0; i < n; ++i) list.emplace_back(get_surfname(nullptr, i));
}

st_SurfaceRandomData::~st_SurfaceRandomData() {
    // The work object was made over the mesh and goes first.
    delete work;
    delete mesh;
}

// Choice 0, and any choice outside the list, falls back to the slot's own new-surface name.
std::string st_SurfaceRandomData::SlotSurface(int k) const {
    int const c = choice[k];
    if (c > 0 && c < int(list.size())) return list[std::size_t(c)];
    return c_surf_rand_new_names[k];
}

// Runs one application as a single host edit. The flag applied starts at false and turns true only
// when a surface is really set, so a run that changes nothing leaves nothing for SurfRandUndo. The
// caller must undo the previous application first, because its flag is lost here.
void st_SurfaceRandomData::SurfaceRandom(int mode, int seed) {
    applied = false;
    if (mode != 0 && mode != 1) return;
    RandomEdit edit(RandomEdit::c_selected);
    st_MeshEditOp* op = edit.Op();
    if (op == nullptr || op->setSurface == nullptr) return;
    if (mesh->CheckDirty(op))
        mesh->AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, op);
    else
        mesh->m_op = op;
    // Seeding before each run makes the same seed give the same draws, so changing a ratio alone
    // does not reshuffle the sequence.
    RandomSeed(seed);
    std::string names[c_surf_rand_slots];
    // The names are settled once, before any polygon is changed, and are indexed by slot below.
    for (int k = 0; k < c_surf_rand_slots; ++k) names[k] = SlotSurface(k);
    // A polygon that already has the surface is not changed: the step stays honest about
    // whether anything changed.
    auto const give = [&](int elem, int slot) {
        if (elem < 0 || elem >= mesh->ElemCount() || slot < 0) return;
        char const* old = mesh->m_polSurf[elem];
        if (old != nullptr && names[slot] == old) return;
        op->setSurface(op->editState, mesh->m_polIds[elem], names[slot].c_str());
        applied = true;
    };
    if (mode == 1) {
        work->ResetGeom();
        work->AllocVolumesUV(true, false);
        for (int v = 0; v < work->m_volumes.objects.Length(); ++v) {
            CutEdgLeg const* part = work->m_volumes.objects[v];
            if (part == nullptr) continue;
            // One draw serves the whole part, so its polygons all get the same slot. Each polygon
            // leads back to its mesh element through m_elemI.
            int const slot = SurfRandSlot(*this, RandomDraw());
            for (int i = 0; i < part->m_pols.Length(); ++i)
                if (part->m_pols[i] != nullptr) give(part->m_pols[i]->m_elemI, slot);
        }
    } else {
        // The draw is made for each element before give decides whether to change it, so an
        // element that already has its surface still uses up one number and later ones keep
        // theirs.
        for (int e = 0; e < mesh->ElemCount(); ++e) give(e, SurfRandSlot(*this, RandomDraw()));
    }
    edit.Done(0);
    // The colours are looked up by surface name, so this follows the assignments that bring the
    // new names into use.
    RefreshSceneColors();
}

void st_SurfaceRandomData::RefreshSceneColors() const {
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return;
    int const count = SurfRandCount();
    for (int k = 0; k < count; ++k) {
        // Only slots set to a new surface take the panel's colour. A surface chosen from the list
        // keeps its own.
        if (choice[k] != 0) continue;
        double* c = SurfRandBaseColor(c_surf_rand_new_names[k]);
        if (c == nullptr) continue;
        for (int i = 0; i < 3; ++i) c[i] = leg->Double(SurfRandColourAt(k) + 8 * std::size_t(i));
    }
}

// ---- Counts and ratios --------------------------------------------------------------------------

void RefreshCount_SurfaceRandom(int count) {
    int const n = std::clamp(count, 2, c_surf_rand_slots);
    if (options.m_obj != nullptr) options.m_obj->SetInt32(LegacyLeg::c_surfrand_count, n);
    if (p_surfRand == nullptr) return;
    for (int k = 0; k < c_surf_rand_slots; ++k) {
        p_surfRand->ratio[k] = k < n ? 1.0 / n : 0.0;
        p_surfRand->choice[k] = 0;
    }
}

void RefreshRatio_SurfaceRandom(int slot) {
    if (p_surfRand == nullptr || slot < 0 || slot >= c_surf_rand_slots) return;
    double* r = p_surfRand->ratio;
    int const count = SurfRandCount();
    if (slot >= count) {
        r[slot] = 0;
        return;
    }
    r[slot] = std::isfinite(r[slot]) ? std::clamp(r[slot], 0.0, 1.0) : 0.0;
    double others = 0;
    for (int k = 0; k < count; ++k)
        if (k != slot) others += r[k];
    for (int k = 0; k < count; ++k) {
        if (k == slot) continue;
        // When the others are all 0 there is no proportion to keep, so the rest is split evenly:
        // slot 0 at 0.4 of three leaves 0.3 each. The count is at least 2, so the divisor is not
        // 0.
        r[k] = others != 0 ? r[k] * (1 - r[slot]) / others : (1 - r[slot]) / (count - 1);
    }
    for (int k = count; k < c_surf_rand_slots; ++k) r[k] = 0;
}

// For a new surface the result is a static buffer that the next call overwrites, otherwise it
// points at the host's own values. Use it at once and test it for null.
double const* GetSurfaceColor(int slot) {
    static double shown[3];
    if (p_surfRand == nullptr || slot < 0 || slot >= c_surf_rand_slots || options.m_obj == nullptr)
        return nullptr;
    if (p_surfRand->choice[slot] == 0) {
        for (int i = 0; i < 3; ++i)
            shown[i] = options.m_obj->Double(SurfRandColourAt(slot) + 8 * std::size_t(i));
        return shown;
    }
    return SurfRandBaseColor(p_surfRand->SlotSurface(slot).c_str());
}

// ---- Panel --------------------------------------------------------------------------------------

int PopCnt_surfrandINDEX(void*) {
    // Without a state there is still one entry, which SurfRandEntry shows as "----".
    return p_surfRand != nullptr ? int(p_surfRand->list.size()) : 1;
}
char const* PopFnc_surfrandINDEX(void*, int index) {
    return SurfRandEntry(0, index);
}
char const* PopFnc_surfrandINDEX3(void*, int index) {
    return SurfRandEntry(2, index);
}
char const* PopFnc_surfrandINDEX4(void*, int index) {
    return SurfRandEntry(3, index);
}
char const* PopFnc_surfrandINDEX5(void*, int index) {
    return SurfRandEntry(4, index);
}

void SetSurfacePanel(XPanelId /*panel*/) {
    if (p_surfRand == nullptr) return;
    RandomWriteLeg(s_surf_rand_form, c_surf_rand_rows);
    int const count = SurfRandCount();
    // The count row names no place in the options, so its clamped value is written separately.
    s_surf_rand_form.Write(e_SurfRandCtlCount, &count);
    // A host that reports no build gives 0 and therefore gets the colour controls too.
    bool const colours = SurfRandHostBuild() <= c_surf_rand_colour_build;
    double const black[3] = {0, 0, 0};
    for (int k = 0; k < c_surf_rand_slots; ++k) {
        bool const used = k < count;
        if (used) s_surf_rand_form.Write(SurfRandCtl(k, 0), &p_surfRand->choice[k]);
        double const zero = 0;
        // Slots out of use show a ratio of 0 and a black colour, whatever the state or the options
        // hold for them.
        s_surf_rand_form.Write(SurfRandCtl(k, 2), used ? &p_surfRand->ratio[k] : &zero);
        if (!colours) continue;
        double const* c = used ? GetSurfaceColor(k) : black;
        if (c != nullptr) s_surf_rand_form.Write(SurfRandCtl(k, 3), c);
    }
}

void ReadSurfacePanel(XPanelId panel, unsigned long id) {
    void* v = s_surf_rand_form.Read(panel, id);
    if (p_surfRand == nullptr || v == nullptr || options.m_obj == nullptr) return;
    // Seed and mode are plain option values. The other controls need more than storing: the count
    // resets all slots and a ratio shifts its neighbours.
    if (id == e_SurfRandCtlSeed || id == e_SurfRandCtlMode) {
        RandomStoreLeg(c_surf_rand_rows, id, v);
        return;
    }
    if (id == e_SurfRandCtlCount) {
        RefreshCount_SurfaceRandom(*static_cast<int*>(v));
        return;
    }
    for (int k = 0; k < c_surf_rand_slots; ++k) {
        if (id == SurfRandCtl(k, 0)) {
            int const c = *static_cast<int*>(v);
            if (c >= 0 && c < int(p_surfRand->list.size())) p_surfRand->choice[k] = c;
        } else if (id == SurfRandCtl(k, 2)) {
            p_surfRand->ratio[k] = *static_cast<double*>(v);
            RefreshRatio_SurfaceRandom(k);
        } else if (id == SurfRandCtl(k, 3)) {
            auto const* c = static_cast<double const*>(v);
            for (int i = 0; i < 3; ++i)
                if (std::isfinite(c[i]))
                    options.m_obj->SetDouble(SurfRandColourAt(k) + 8 * std::size_t(i),
                                             std::clamp(c[i], 0.0, 1.0));
        }
    }
}

void EventSurfaceRandom(XPanelId panel, unsigned long controlId, unsigned long /*valueId*/,
                        int event) {
    if ((event & VH_XPEVENT_VALUE) == 0 || p_surfRand == nullptr) return;
    ReadSurfacePanel(panel, controlId);
    // One edit can change other controls, as a ratio does, so the whole panel is written again.
    SetSurfacePanel(panel);
    ServerSaveOptions();
    // The undo has to come before the new application, or the surfaces would be drawn on top of
    // the previous result and cancelling would take back only the last step.
    SurfRandUndo();
    SurfRandApply();
}

void PanelSurfaceRandom() {
    if (!s_surf_rand_form.Make(c_surf_rand_rows, {"Surface Random", &EventSurfaceRandom})) return;
    SetSurfacePanel(s_surf_rand_form.id);
    // Cancelled: the last application is taken back, so nothing remains.
    if (s_surf_rand_form.Post() == 0) SurfRandUndo();
}

int Activate_w_SurfaceRandom(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (!RandomCmdBegin(version, global, local)) return VH_ACTIVATE_WRONG_VERSION;
    if (!RandomOneLayer() || options.m_obj == nullptr) return VH_ACTIVATE_OK;
    st_SurfaceRandomData state;
    p_surfRand = &state;
    // Sets the ratios and choices that the application on the next line draws from.
    RefreshCount_SurfaceRandom(options.m_obj->Int32(LegacyLeg::c_surfrand_count));
    SurfRandApply();
    PanelSurfaceRandom();
    // The state is about to leave the stack, so the pointer must not outlive it.
    p_surfRand = nullptr;
    return VH_ACTIVATE_OK;
}
