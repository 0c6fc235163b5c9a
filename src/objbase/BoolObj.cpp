/*
 * Combines a parametric object with its parent, or lets it stand alone, according to one stored
 * mode. The panel and the tool's corner buttons edit that mode in the option cell, and IniObj ties
 * the cell to the options tree. When the mode is not 0, GObj::BuildModifier opens the parent's
 * elements and calls WriteModifier, which brings this object's polygons into the parent's frame
 * and hands both to the volume boolean. The option accessors fall back to fixed values when a tag
 * is absent, so the build path needs no checks of its own.
 */
#include "objbase/BoolObj.h"

#include "base/CSys.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "objbase/ObjCells.h"
#include "options/Opt.h"
#include "scene/BTool.h"
#include "scene/Buttons.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"
#include "scene/Wrap.h"

#include <cstring>

BoolObjOpt::BoolObjOpt() {
    BoolObjOpt::AllocTags();
}

void BoolObjOpt::AllocTags() {
    // The guard makes a second call harmless. The order of the two AddTag calls fixes the indices
    // that e_BoolMode and e_Reduce stand for, so a new tag belongs after them.
    if (TagCount() != 0) return;
    AddTag("BoolMode", new ec_BoolMode(0));
    AddTag("Reduce", new IntCell(1));
}

namespace {

// The mode cell of the option cell; null when the tag is missing or holds another class.
ec_BoolMode* BoolObjModeCell(BoolObjOpt& opt, bool dirt) {
    if (opt.TagCount() <= BoolObjOpt::e_BoolMode) return nullptr;
    BTag& tag = opt.TagM(BoolObjOpt::e_BoolMode);
    Cell* c = tag.GetM();
    if (c == nullptr || c->CellSKey() != ec_BoolMode::c_skey) return nullptr;
    // The class is checked before the tag is marked changed, so a tag holding some other cell is
    // left as it was.
    if (dirt) tag.GetDirt();
    return static_cast<ec_BoolMode*>(c);
}

} // namespace

void BoolObjOpt::DefaultTags() {
    if (TagCount() > e_Reduce)
        if (int* v = TagM(e_Reduce).IntDirt()) *v = 1;
    if (ec_BoolMode* mode = BoolObjModeCell(*this, true)) mode->IntM() = 0;
}

int BoolObjOpt::FindTagName(char const* name) {
    if (name == nullptr) return -1;
    if (std::strcmp(name, "Reduce") == 0) return e_Reduce;
    if (std::strcmp(name, "BoolMode") == 0) return e_BoolMode;
    return -1;
}

int BoolObjOpt::BoolMode() const {
    // Without the tag the mode reads as 0, which makes the object build primary geometry instead
    // of modifying a parent.
    return TagCount() > e_BoolMode ? TagC(e_BoolMode).Int() : 0;
}
int BoolObjOpt::Reduce() const {
    return TagCount() > e_Reduce ? TagC(e_Reduce).Int() : 1;
}

BoolObj::BoolObj(Elements& elems) : GObj(elems) {
    BoolObj::AllocTags();
}

void BoolObj::AllocTags() {
    // Tags are added by count, so repeated calls add nothing twice. The GObj constructor has
    // normally brought the count to 2 already, and the option cell then lands at index 2, which is
    // c_tagBoolOpt.
    if (TagCount() < 2) GObj::AllocTags();
    if (TagCount() == 2) AddTag("BoolOpt", new BoolObjOpt());
}

void BoolObj::DefaultTags() {
    BoolOptDefault();
    UVDefault();
    MaterialsDefault();
}

int BoolObj::FindTagName(char const* name) {
    if (name != nullptr && std::strcmp(name, "BoolOpt") == 0) return c_tagBoolOpt;
    return GObj::FindTagName(name);
}

BoolObjOpt* BoolObj::BoolOptM() {
    if (TagCount() <= c_tagBoolOpt) return nullptr;
    Cell* c = TagM(c_tagBoolOpt).GetM();
    // The key comparison is what makes the static_cast valid; a cell of another class gives null,
    // and the callers then use their defaults.
    return c != nullptr && c->CellSKey() == BoolObjOpt::c_skey ? static_cast<BoolObjOpt*>(c)
                                                               : nullptr;
}

BoolObjOpt const* BoolObj::BoolOptC() const {
    if (TagCount() <= c_tagBoolOpt) return nullptr;
    Cell const* c = TagC(c_tagBoolOpt).Get();
    return c != nullptr && c->CellSKey() == BoolObjOpt::c_skey ? static_cast<BoolObjOpt const*>(c)
                                                               : nullptr;
}

void BoolObj::BoolOptDefault() {
    if (BoolObjOpt* opt = BoolOptM()) opt->DefaultTags();
}

int BoolObj::BoolMode() const {
    BoolObjOpt const* opt = BoolOptC();
    return opt != nullptr ? opt->BoolMode() : 0;
}

e_RTBOOL BoolObj::CalcRTBoolMode() const {
    // Any stored value lands in 0..4; an unset cell (-1) means the volume boolean's fourth mode.
    int const m = ((BoolMode() + 5) % 5 + 5) % 5;
    // The second "+ 5" is needed because % keeps the sign of a negative number: a stored -7 gives
    // -2 % 5 = -2, then 3, while 7 gives 12 % 5 = 2.
    return static_cast<e_RTBOOL>(m);
}

bool BoolObj::IsLinkMe(SSlave<Wrap> const& node) const {
    Wrap const* w = node.GetObj();
    return w != nullptr && w->IsObjKind();
}

// Runs between the BuildBegin and BuildEnd that BuildModifier makes on the parent's elements, so
// it opens no build itself. Flat objects are turned away with the non-object parents and write
// nothing.
void BoolObj::WriteModifier(Wrap& parent, double tol) {
    if (!parent.IsObjKind() || Is2d()) return;
    WrapObj* po = parent.WrapGObjM();
    Elements* target = po != nullptr ? po->WrapElemM() : nullptr;
    if (target == nullptr) return;
    // Both working objects are temporaries over the parent's elements. This one reads the parent's
    // volumes, with UVs and without its curves; the other carries this object's polygons and takes
    // the frame changes below.
    GObj volumes(*target);
    volumes.AllocVolumesUV(true, false);
    GObj cutter(*target);
    cutter.m_polys.AddPolysNurbsUV(m_polys, true, true, false);
    if (Wrap* own = NodeM()) {
        if (cutter.m_polys.m_pols.Length() > 0 || cutter.m_polys.m_surfs.Length() > 0) {
            // Own frame to world, then world to the parent's frame. With unscaled, unrotated
            // frames at x = 10 and x = 4, a point at local x = 1 goes to 11 and then to 7. An
            // object without a node keeps the coordinates it has.
            cutter.m_polys.TransfCStoWORLD(own->GetPlatfObjRCSys());
            CSys<double> pcs = parent.GetPlatfObjRCSys();
            // InvScale works in place on a local copy, so the parent node's own frame does not
            // change.
            pcs.InvScale();
            cutter.m_polys.TransfWORLDtoCS(pcs);
        }
    }
    BoolObjOpt const* opt = BoolOptC();
    int const reduce = opt != nullptr ? opt->Reduce() : 1;
    CSys<double> const ucs = Wrap::AxisSwapCSys();
    cutter.WriteLegacy(CalcRTBoolMode(), false, m_freezeErr, reduce, &volumes, ucs, false, tol,
                       nullptr);
    GObj::WriteModifier(parent, tol);
}

void BoolObjOpt::AllocButtons(ButGroup<double>& group) {
    if (TagCount() <= e_BoolMode) return;
    struct Item {
        char const* label;
        int value;
        int y;
    };
    Item const items[4] = {{"OFF", 0, 3}, {"ADD", 1, 2}, {"SUB", 2, 1}, {"INT", 3, 0}};
    BTag& tag = TagM(e_BoolMode);
    // The array index equals the mode value, so m_buts[2] is "SUB" and writes 2. The rows run the
    // other way, from y 3 for "OFF" to y 0 for "INT".
    for (int b = 0; b < 4; ++b)
        m_buts[b] = group.AddBut(
            new ChoiceBut<double>(items[b].label, tag, items[b].value, Vec2<int>(0, items[b].y)));
}

namespace {

// The path BoolObj / BoolOpt / <tag of BoolObjOpt>.
void BoolObjPanelPath(TagPath& path, int tag, unsigned long long valueKey, char const* name) {
    AddObjSetTagPath(path, "BoolObj", BoolObj::c_skey, BoolObj::c_tagBoolOpt, BoolObjOpt::c_skey,
                     "BoolOpt", tag, valueKey, name);
}

// Both the mode control and the enabling condition take their path from here, so they cannot end
// up looking at different tags.
void BoolObjPanelModePath(TagPath& p) {
    BoolObjPanelPath(p, BoolObjOpt::e_BoolMode, ec_BoolMode::c_skey, "BoolMode");
}

// Enabled while a boolean mode is chosen.
class BoolObjPanelEnableIf : public PanelCondition {
public:
    PanelCondition* Clone() const override { return new BoolObjPanelEnableIf(*this); }
    bool Condition(NumPanel& panel) override {
        Cell& c = panel.TagPathToCell(&BoolObjPanelModePath);
        // A path that leads to a cell of another class disables the control. An unset mode, read
        // as -1, counts as chosen, just as it does in IsParentModifier.
        return c.CellSKey() == ec_BoolMode::c_skey && static_cast<ec_BoolMode&>(c).Int() != 0;
    }
};

} // namespace

void BoolObj::AddPanel(NumPanel& pan, s_PanGenHelper& gen) {
    TagPath group;
    pan.AddGroup(gen, group, false, "Boolean", true);
    pan.BeginHGroup(gen);
    TagPath mode;
    BoolObjPanelModePath(mode);
    // The position of a label is the value stored, "Off" being 0 and "Int" 3, so the order must
    // match the mode numbering.
    PanStrItems items({"Off", "Add", "Sub", "Int"});
    pan.AddEnumControl(gen, mode, ENUM_CONTROL_TEXT, items, "Boolean Mode", ConditionWrapper());
    TagPath reduce;
    BoolObjPanelPath(reduce, BoolObjOpt::e_Reduce, IntCell::c_skey, "Reduce");
    ConditionWrapper withMode(new BoolObjPanelEnableIf());
    pan.AddBoolControl(gen, reduce, "Reduce", withMode);
    pan.EndHGroup(gen);
}

void BoolObj::IniObj() {
    GObj::IniObj();
    Opt* const tree = g_opt.m_obj;
    // Without the options tree the rest is skipped too: no link, no panel root and no mode
    // buttons.
    if (tree == nullptr) return;
    // A tree made before the boolean set was registered holds a placeholder there: nothing to
    // follow, and the object keeps its own settings.
    if (TagCount() > c_tagBoolOpt && tree->TagAs<BoolObjOpt>(Opt::e_BoolOpt) != nullptr) {
        BTag& mine = TagM(c_tagBoolOpt);
        BTag& theirs = tree->TagM(Opt::e_BoolOpt);
        // Both sides must be full tags before the casts to Tag; otherwise the object simply stays
        // unlinked.
        if (mine.IsTag() && theirs.IsTag())
            static_cast<Tag&>(mine).ConnectOptRecur(static_cast<Tag&>(theirs));
    }
    SSlave<HCell> const auto_parent = AutoParentOptSL();
    NumPanel* const pan = PanelM();
    if (HCell* const root = auto_parent.GetObj(); root != nullptr && pan != nullptr)
        pan->AddTagsRootPath(*root, ROOT_PATH_FULL);
    // The mode buttons hang in the tool's corner group: the right group's cells hold the
    // clipboard buttons and the bottom group the selection buttons.
    BTool* const tool = ToolM();
    BoolObjOpt* const opt = BoolOptM();
    if (tool != nullptr && opt != nullptr)
        if (ButGroup<double>* const corner = tool->ButScrM().m_corner.GetObj())
            opt->AllocButtons(*corner);
}

SSlave<HCell> BoolObj::AutoParentOptSL() const {
    // Replaces the pick set that GObj hands out, so IniObj gives the panel the boolean set as its
    // root.
    return GObjTreeAutoParent(Opt::e_BoolAutoParent);
}
