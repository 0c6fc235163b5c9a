#pragma once

// What the arc and circle tools share beyond the construction-tool base: their handle slots,
// reading and writing the numbers of their "Size" sets in the three ways the tools use (with
// dirtying, with a notice to the linked option tags only, quietly), the link of a size with the
// options, drawing a preview chain from the tool frame, and their panel paths and conditions.
//
// Host user-interface thread only.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "geom/elem/BaseViewport.h"
#include "scene/PanelTypes.h"
#include "tool/ConstrKinds.h"
#include "tool/construct/ArcGeom.h"
#include "tool/construct/CsTool.h"

template <class T>
class BaseSegment;

// Byte-for-byte equal names; false when either is null.
bool ArcCircSameName(char const* a, char const* b);

// The value of tag i of cell as T when it is exactly of T's class; null otherwise.
template <class T>
T* ArcCircTagValue(HCell& cell, int i) {
    if (i < 0 || i >= cell.TagCount()) return nullptr;
    Cell* const v = cell.TagM(i).GetM();
    return v != nullptr && v->CellSKey() == T::c_skey ? static_cast<T*>(v) : nullptr;
}

// Links the tool's tag both ways with the options tree's tag optTag (nothing without options).
void ArcCircLinkOpt(HCell& tool, int tag, int optTag);
// The number of tag i of a size set; 0 without the set or for any other value.
double ArcCircSizeDbl(HCell const* set, int i);
// The number of a distance or double tag; 0 for any other value.
double ArcCircDbl(BTag const& tag);
// Writes the number through the dirtying access: the tag, its owners and its links see it, and
// the tool places its handles again from it at the next refresh.
void ArcCircSetDirt(BTag& tag, double v);
// Writes the number quietly, then marks the live linked tags that are not dirty yet (dropping
// dead links): the options see the change, the tool does not re-place its handles.
void ArcCircSetLinked(BTag& tag, double v);
// Writes the number quietly.
void ArcCircSetQuiet(BTag& tag, double v);

// Takes each segment from the tool frame to world and draws it: as lines, or dotted with a dot
// every 5 pixels.
void ArcCircDrawSegs(BaseViewport<double>& vp, Container<BaseSegment<double>>& segs,
                     CSys<double> const& cs, e_Col c, bool dotted);

// ---- Panels ------------------------------------------------------------------------------------

class NumPanel;
class TagPath;

// The enable condition "the integer at the path equals value", read through the panel at every
// evaluation (an enumeration's value or an IntCell's; any other cell reads as 0).
PanelCondition* ArcCircIntIs(void (*build)(TagPath&), int value);
class PanStrItems;

// A path of one step: the tag of class cls (key clsKey) with its index, value class and name.
void ArcCircPath(TagPath& p, char const* cls, unsigned long long clsKey, int tag,
                 unsigned long long valueKey, char const* name);
// A path of two steps: the size set in tag sizeTag of the tool class, then its tag.
void ArcCircSizePath(TagPath& p, char const* cls, unsigned long long clsKey, int sizeTag,
                     unsigned long long setKey, int tag, unsigned long long valueKey,
                     char const* name);
// The path CsTool / "DepthType" (the base's 2D/3D choice), which both tools' panels offer.
void ArcCircDepthTypePath(TagPath& p);
// The group "Tool" and the mode choice with its items, always enabled.
void ArcCircAddModeRows(NumPanel& pan, s_PanGenHelper& gen, void (*modePath)(TagPath&),
                        PanStrItems const& items);
// The "2D"/"3D" choice and the "Depth" distance (from min up), enabled only in 3D.
void ArcCircAddDepthRows(NumPanel& pan, s_PanGenHelper& gen, void (*depthPath)(TagPath&),
                         double min);
// The integer at the path as the panel reaches it; 0 when it is no integer.
int ArcCircPanelInt(NumPanel& panel, void (*build)(TagPath&));

// ---- Handle slots ------------------------------------------------------------------------------

// The handle slots of a tool: each owns its handle while the tool's current mode uses it, and
// the tool's handle list holds a reference to it. An empty slot reads as position (0, 0, 0).
template <int N>
class ArcCircSlots {
public:
    SObject<Hnd> m_hnd[N];

    SObject<Hnd>& operator[](int s) { return m_hnd[s]; }
    SObject<Hnd> const& operator[](int s) const { return m_hnd[s]; }
    SObject<Hnd>* begin() { return m_hnd; }
    SObject<Hnd>* end() { return m_hnd + N; }
    SObject<Hnd> const* begin() const { return m_hnd; }
    SObject<Hnd> const* end() const { return m_hnd + N; }

    Hnd* Get(int s) const { return m_hnd[s].m_obj; }
    Vec3<double> Pos(int s) const {
        return m_hnd[s].m_obj != nullptr ? m_hnd[s].m_obj->m_pos : Vec3<double>(0.0, 0.0, 0.0);
    }
    // The position only.
    void SetPos(int s, Vec3<double> const& p) {
        if (Hnd* h = Get(s)) h->m_pos = p;
    }
    // The position and the grab position.
    void Put(int s, Vec3<double> const& p) {
        if (Hnd* h = Get(s)) h->m_pos = h->m_down = p;
    }
    // Two handles coincide (ArcGeomCoincide).
    bool Coincide(int a, int b) const;
    // Deletes every handle and drops the dead references from the tool's list.
    void Reset(BTool& tool) {
        for (SObject<Hnd>& h : m_hnd) h.ResetObj();
        tool.ResetEmptyHnds();
    }
    // A construction handle of the tool in slot s at p, appended to the tool's list.
    void Make(CsTool& tool, int s, Vec3<double> const& p, int id, int flags) {
        auto* h = new CsHnd(p, &tool, flags, id);
        h->m_down = p;
        m_hnd[s].ResetObj();
        m_hnd[s].m_obj = h;
        tool.AddHnd(*h);
    }
    // The handle in s snaps in angle about the one in pivot while dragged.
    void Pivot(int s, int pivot) {
        if (Get(s) != nullptr && Get(pivot) != nullptr)
            Get(s)->SetConstr(new PivConstr(SSlave<Hnd>(Get(pivot))));
    }
    // The slot of the tool's active handle; -1 when there is none or it is in no slot.
    int Active(BTool const& tool) const {
        Hnd const* a = tool.m_hnd.GetObj();
        for (int s = 0; a != nullptr && s < N; ++s)
            if (Get(s) == a) return s;
        return -1;
    }
    void SetActive(BTool& tool, int s) const {
        if (Hnd* h = Get(s)) tool.m_hnd = SSlave<Hnd>(h);
    }
};

template <int N>
bool ArcCircSlots<N>::Coincide(int a, int b) const {
    return ArcGeomCoincide(Pos(a), Pos(b));
}

// ---- The tags both tools add -------------------------------------------------------------------

// What the arc and circle tools share but for their size set and mode enumeration: the tags
// "Mode" (15) and "Size" (16), made only where missing, their defaults, lookup and accessors. It
// has no cell identity of its own: the tools report theirs, with CsTool as their base class.
template <class SizeSet, class ModeCell>
class ArcCircModeSize : public CsTool {
public:
    enum e_Tag : int { e_TagMode = CsTool::e_TagCount, e_TagSize, e_TagEnd };

    ArcCircModeSize() { ArcCircModeSize::AllocTags(); }

    // Creates the tags that are missing: the base's first, then "Mode" and "Size".
    void AllocTags() override {
        if (TagCount() < CsTool::e_TagCount) CsTool::AllocTags();
        if (TagCount() == e_TagMode) AddTag("Mode", new ModeCell(0));
        if (TagCount() == e_TagSize) AddTag("Size", new SizeSet());
    }
    // "Size" (the set's own defaults), "Mode" (0, marked dirty), then the base's defaults.
    void DefaultTags() override {
        if (SizeSet* s = SizeM()) s->DefaultTags();
        if (e_TagMode < TagCount())
            if (int* m = TagM(e_TagMode).IntDirt()) *m = 0;
        CsTool::DefaultTags();
    }
    // 15 "Mode", 16 "Size"; other names as the base.
    static int StatTagFind(char const* name) {
        if (ArcCircSameName(name, "Size")) return e_TagSize;
        if (ArcCircSameName(name, "Mode")) return e_TagMode;
        return CsTool::StatTagFind(name);
    }
    int Mode() const { return e_TagMode < TagCount() ? TagC(e_TagMode).Int() : -1; }
    SizeSet* SizeM() { return ArcCircTagValue<SizeSet>(*this, e_TagSize); }
    SizeSet const* SizeC() const {
        return ArcCircTagValue<SizeSet>(const_cast<ArcCircModeSize&>(*this), e_TagSize);
    }
    // The tag i of the size set (the set exists from construction on).
    Tag& SizeTag(int i) { return static_cast<Tag&>(SizeM()->TagM(i)); }
    double SizeVal(int i) const { return ArcCircSizeDbl(SizeC(), i); }
};
