/*
 * Holds the state common to the UV tools and drives their edits. Material choices, map names and
 * the chosen map live in tags, which the panel reaches by path and the constructor links with the
 * persistent options. The refresh steps build on one another: scene materials come before the
 * material choices, and the list of names before the chosen name. Build filters the node, opens
 * it, settles the map name and calls the kind's ModifyUV between BeginEditByUtil and
 * EndEditByUtil. Outlines that a kind leaves in m_outlines are drawn here.
 */
#include "ntools/util/UVUtil.h"

#include "cell/ContainerCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadElem.h"
#include "mesh/polys/UVMap.h"
#include "objbase/GObj.h"
#include "objbase/ObjCells.h"
#include "options/Opt.h"
#include "options/OptMaterialCell.h"
#include "options/UVUtilOpt.h"
#include "scene/ItemList.h"
#include "scene/Materials.h"
#include "scene/NumPanel.h"
#include "scene/Scene.h"
#include "scene/WrapFocusBuff.h"
#include "sys/SysIO.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Indexed by e_Tag, so the order must follow the enum and there must be e_TagCount entries:
// StatTagFind loops up to that count and the panel paths read by tag. For example, "Only" stands
// at index 4, the value of e_TagOnly.
char const* const c_uvTagNames[] = {"Materials", "UvMapPointer", "UvMaps", "Apply",
                                    "Only",      "ApplyMat",     "OnlyMat"};

// The map a build names when none is chosen.
char const* const c_defaultMap = "1";

// Both name and colour must agree, so a scene material that was only recoloured still counts as
// different and is copied again by RefreshMatPointers.
bool UVUtilSameMat(OptMaterialCell const& m, CMaterial const& s) {
    return m.m_name.IsEqual(s.Name()) && m.m_color == s.m_color;
}

void UVUtilCopyMat(OptMaterialCell& m, CMaterial const& s) {
    m.m_name.SetString(s.Name());
    m.m_color = s.m_color;
}

// The empty name is what marks "no material": ApplyMaterial returns false on it, whatever "Apply"
// says.
void UVUtilMatDefault(OptMaterialCell& m) {
    m.m_name.Reset();
    m.m_color = Vec3<double>(-1.0, -1.0, -1.0);
}

// The names of the UV maps of a polygon set.
void UVUtilMapNames(std::vector<std::string>& out, Polys const& ps) {
    // Null maps and maps without a name are left out, since a map can be chosen only by its name.
    // Duplicates are kept here; RefreshUvMaps drops them.
    for (int m = 0; m < ps.m_maps.Length(); ++m)
        if (ps.m_maps[m] != nullptr && ps.m_maps[m]->m_name.CharCount() > 0)
            out.emplace_back(ps.m_maps[m]->m_name.Str());
}

// The panel path UVUtil / the tag.
void UVPanelPath(TagPath& path, int tag, unsigned long long valueKey) {
    // The same tag is given twice, as a numbered step and as text, so both must be built from the
    // one tag argument. valueKey is the key of the cell the tag holds.
    path.AddStep(UVUtil::c_skey, tag, valueKey, c_uvTagNames[tag]);
    path.SetStringPath("UVUtil", UVUtil::c_skey, c_uvTagNames[tag], valueKey);
}
// Fixed to one tag so that its address can be handed to TagPathToCell, which takes a function with
// the path as its only argument.
void UVPanelApplyPath(TagPath& path) {
    UVPanelPath(path, UVUtil::e_TagApply, IntCell::c_skey);
}

// The material combo while "Apply" is on.
class UVPanelWhenApplied : public PanelCondition {
public:
    PanelCondition* Clone() const override { return new UVPanelWhenApplied(*this); }
    bool Condition(NumPanel& panel) override {
        // The path is resolved anew at each query, so the combo follows the current switch. The
        // key is compared before the cast; a cell of another type makes the condition false.
        Cell& c = panel.TagPathToCell(&UVPanelApplyPath);
        return c.CellSKey() == IntCell::c_skey && static_cast<IntCell&>(c).Val() != 0;
    }
};

// A button whose action cell goes to the choice that owns the panel; takes action.
void UVPanelButton(NumPanel& pan, s_PanGenHelper& gen, Cell* action, char const* label) {
    TagPath self;
    AddChoiceSelfPath(self);
    SObject<Cell> a;
    a.m_obj = action;
    pan.AddBtnControl(gen, self, a, label, ConditionWrapper());
}

} // namespace

// The controls hold paths instead of cells, which is why this can be static: a path is resolved
// against the choice that owns the panel. BeginHGroup and EndHGroup must stay paired around the
// "Apply" row.
void UVUtil::AddUvMatPanel(NumPanel& pan, s_PanGenHelper& gen) {
    TagPath none;
    pan.AddGroup(gen, none, false, "Materials", true);
    pan.BeginHGroup(gen);
    TagPath apply;
    UVPanelApplyPath(apply);
    pan.AddBoolControl(gen, apply, "Apply", ConditionWrapper());
    TagPath mat;
    UVPanelPath(mat, e_TagApplyMat, OptMaterialCell::c_skey);
    TagPath mats;
    AddChoiceMaterialsPath(mats);
    pan.AddComboControl(gen, mat, mats, "", ConditionWrapper(new UVPanelWhenApplied()));
    UVPanelButton(pan, gen, new Choice_RescanMaterials(), "Rescan Materials");
    pan.EndHGroup(gen);
    pan.AddSeparator(gen);
    TagPath maps;
    pan.AddGroup(gen, maps, false, "UV Maps", true);
    TagPath ptr;
    UVPanelPath(ptr, e_TagUvMapPointer, StringCell::c_skey);
    TagPath names;
    UVPanelPath(names, e_TagUvMaps, StringContCell::c_skey);
    pan.AddComboControl(gen, ptr, names, "UV Map", ConditionWrapper());
    UVPanelButton(pan, gen, new UVUtil_NewUvMap(), "Create UV Map");
    pan.AddSeparator(gen);
}

// The tags must exist before they can be linked, hence AllocTags first. It is called with its
// class name because a virtual call made here would not reach a derived class anyway; each kind
// adds its own tags in its own constructor.
UVUtil::UVUtil() {
    UVUtil::AllocTags();
    RefreshMaterialsFromScene();
    auto* opt = g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<UVUtilOpt>(Opt::e_UtilUV) : nullptr;
    if (opt == nullptr) return;
    // The two arrays are parallel: entry k of one is linked with entry k of the other. "UvMaps" is
    // absent, as its names are gathered from the selected objects.
    int const mine[] = {e_TagUvMapPointer, e_TagApply, e_TagOnly, e_TagApplyMat, e_TagOnlyMat};
    int const theirs[] = {UVUtilOpt::e_UvMapPointer, UVUtilOpt::e_Apply, UVUtilOpt::e_Only,
                          UVUtilOpt::e_ApplyMat, UVUtilOpt::e_OnlyMat};
    for (int k = 0; k < 5; ++k) {
        BTag& a = TagM(mine[k]);
        BTag& b = opt->TagM(theirs[k]);
        if (a.IsTag() && b.IsTag()) static_cast<Tag&>(a).ConnectOptRecur(static_cast<Tag&>(b));
    }
}

UVUtil::~UVUtil() {
    m_outlines.ResetMem();
}

// A tag is added only when the count equals its index, which keeps the positions equal to e_Tag. A
// second call adds nothing, and a partly filled set is continued where it stopped: with 3 tags
// present, the first one added is "Apply".
void UVUtil::AllocTags() {
    if (TagCount() == 0) Choice::AllocTags();
    if (TagCount() == e_TagUvMapPointer) AddTag("UvMapPointer", new StringCell());
    if (TagCount() == e_TagUvMaps) AddTag("UvMaps", new StringContCell());
    if (TagCount() == e_TagApply) AddTag("Apply", new IntCell(0));
    if (TagCount() == e_TagOnly) AddTag("Only", new IntCell(0));
    if (TagCount() == e_TagApplyMat) AddTag("ApplyMat", new OptMaterialCell());
    if (TagCount() == e_TagOnlyMat) AddTag("OnlyMat", new OptMaterialCell());
}

// Values are reset in place and the tags stay, so their links survive. A tag that is missing or of
// another type is skipped.
void UVUtil::DefaultTags() {
    if (OptMaterialCell* m = OnlyMatM()) UVUtilMatDefault(*m);
    if (OptMaterialCell* m = ApplyMatM()) UVUtilMatDefault(*m);
    for (int i : {e_TagOnly, e_TagApply})
        if (int* p = i < TagCount() ? TagM(i).IntDirt() : nullptr) *p = 0;
    if (StringContCell* l = UvMapsM()) l->Reset();
    if (StringCell* s = UvMapPointerM()) s->ValM().Reset();
    MaterialsDefault();
}

// The comparison is exact, including case; null and unknown names give -1.
int UVUtil::StatTagFind(char const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < e_TagCount; ++i)
        if (std::strcmp(name, c_uvTagNames[i]) == 0) return i;
    return -1;
}

StringCell* UVUtil::UvMapPointerM() {
    return UtilTagAs<StringCell>(*this, e_TagUvMapPointer);
}
StringContCell* UVUtil::UvMapsM() {
    return UtilTagAs<StringContCell>(*this, e_TagUvMaps);
}
OptMaterialCell* UVUtil::ApplyMatM() {
    return UtilTagAs<OptMaterialCell>(*this, e_TagApplyMat);
}
OptMaterialCell* UVUtil::OnlyMatM() {
    return UtilTagAs<OptMaterialCell>(*this, e_TagOnlyMat);
}
bool UVUtil::IsApply() const {
    return e_TagApply < TagCount() && TagC(e_TagApply).Int() != 0;
}

// On false, out keeps its former value, so callers must test the result before using it.
bool UVUtil::ApplyMaterial(CMaterial& out) const {
    auto const* m = UtilTagAs<OptMaterialCell>(*this, e_TagApplyMat);
    if (!IsApply() || m == nullptr || m->m_name.CharCount() == 0) return false;
    out = CMaterial(m->m_name.Str(), m->m_color);
    return true;
}

// Links are marked before the value is handed out, so a write through the returned cell is noticed
// by whatever is linked to the tag. An index out of range gives null, which callers that cast the
// result have to consider.
Cell* UVUtil::DirtSynap(int i) {
    if (i < 0 || i >= TagCount()) return nullptr;
    BTag& t = TagM(i);
    t.LinksM().DirtyLinks();
    return t.GetDirt();
}

// The order matters. RefreshMatPointers chooses from the materials just fetched, and
// RefreshUvPointer compares against the names just gathered; swapping either pair would check the
// choices against old lists.
void UVUtil::IniScene(SSlave<Scene> scene) {
    Util::IniScene(scene);
    RefreshMaterialsFromScene();
    RefreshMatPointers();
    DirtSynap(e_TagApplyMat);
    DirtSynap(e_TagOnlyMat);
    RefreshUvMaps();
    DirtSynap(e_TagUvMaps);
    RefreshUvPointer();
    DirtSynap(e_TagUvMapPointer);
}

// A choice whose name is still listed takes over that material's present colour. One whose name is
// gone, or empty, falls back to the first material: with "Brick" and "Wood" listed, "Stone"
// becomes "Brick". Without a first material both choices are cleared.
void UVUtil::RefreshMatPointers() {
    MaterialsCell const* mats = MaterialsC();
    for (OptMaterialCell* m : {ApplyMatM(), OnlyMatM()}) {
        if (m == nullptr) continue;
        if (mats == nullptr || mats->m_mats.Length() == 0 || mats->m_mats[0] == nullptr) {
            UVUtilMatDefault(*m);
            continue;
        }
        CMaterial const* found = nullptr;
        if (m->m_name.CharCount() > 0)
            for (int j = 0; j < mats->m_mats.Length() && found == nullptr; ++j)
                if (mats->m_mats[j] != nullptr && mats->m_mats[j]->Name().IsEqual(m->m_name))
                    found = mats->m_mats[j];
        if (found == nullptr) found = mats->m_mats[0];
        // Written only on a difference, so an unchanged choice is left untouched.
        if (!UVUtilSameMat(*m, *found)) UVUtilCopyMat(*m, *found);
    }
}

void UVUtil::RefreshUvMaps() {
    StringContCell* list = UvMapsM();
    if (list == nullptr || m_selWraps.m_obj == nullptr) return;
    // Starts from the names already listed, so names accumulate over changes of selection and a
    // newly typed one is not lost when no object has that map yet.
    std::vector<std::string> names;
    for (int j = 0; j < list->Val().Length(); ++j)
        if (list->Val()[j] != nullptr) names.emplace_back(list->Val()[j]->Str());
    for (int i = 0; i < SelCount(); ++i) {
        Wrap* w = SelWrap(i);
        if (w == nullptr || (w->Kind() != 2 && w->Kind() != e_WrapVemro)) continue;
        WrapFocusBuff* fb = w->FocusBuffM();
        if (fb == nullptr) continue;
        std::vector<std::string> found;
        // The down copy is read into a temporary object with polygons and UV data allocated, so
        // looking up names does not open the node for editing.
        if (QuadElem* down = fb->DownElemDefer()) {
            GObj read(*down);
            read.Alloc(e_AllocPolys | e_AllocUV);
            UVUtilMapNames(found, read.m_polys);
        } else if (WrapObj* o = fb->EditGObjDefer(ModifyFlag())) {
            // Without a down copy the editable object holds the node's maps.
            if (Polys const* ps = o->WrapPolysC()) UVUtilMapNames(found, *ps);
        }
        for (std::string const& n : found)
            if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    // Byte-wise order: "B" before "a", the empty text first.
    std::sort(names.begin(), names.end(), [](std::string const& a, std::string const& b) {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    // The names were copied into strings above, so the list can be emptied and refilled in sorted
    // order.
    Container<DynamicString<char>>& c = list->ValM();
    c.Reset();
    for (std::string const& n : names) c.AddEmptyM(8).SetString(n.c_str());
}

// Three cases. A listed name needs nothing. An unlisted one is inserted in order: "1", "Wood" with
// "Floor" chosen becomes "1", "Floor", "Wood". An empty one takes the first entry, or stays empty
// when the list is empty, and Build then supplies the default.
void UVUtil::RefreshUvPointer() {
    StringContCell* list = UvMapsM();
    StringCell* ptr = UvMapPointerM();
    if (list == nullptr || ptr == nullptr) return;
    Container<DynamicString<char>>& c = list->ValM();
    for (int j = 0; j < c.Length(); ++j)
        if (c[j] != nullptr && c[j]->IsEqual(ptr->Val())) return;
    if (ptr->ValM().CharCount() > 0) {
        std::vector<std::string> names;
        for (int j = 0; j < c.Length(); ++j)
            if (c[j] != nullptr) names.emplace_back(c[j]->Str());
        names.emplace_back(ptr->ValM().Str());
        std::sort(names.begin(), names.end(), [](std::string const& a, std::string const& b) {
            return std::strcmp(a.c_str(), b.c_str()) < 0;
        });
        c.Reset();
        for (std::string const& n : names) c.AddEmptyM(8).SetString(n.c_str());
        return;
    }
    if (c.Length() > 0 && c[0] != nullptr) ptr->ValM().SetString(*c[0]);
}

void UVUtil::Refresh() {
    if (!IsDirty()) return;
    // Returns whether the tag was marked, so the dependent step runs only when its input changed.
    // A tag not yet added or of another sort counts as unmarked.
    auto refreshIfMarked = [this](int i) {
        if (i >= TagCount() || !TagM(i).IsTag() || !TagM(i).IsDirty()) return false;
        static_cast<Tag&>(TagM(i)).Refresh();
        return true;
    };
    if (refreshIfMarked(e_TagUvMaps)) RefreshUvMaps();
    if (refreshIfMarked(e_TagUvMapPointer)) RefreshUvPointer();
    // Both results are taken before they are combined; calling the lambda inside the || would
    // leave "OnlyMat" unrefreshed whenever "ApplyMat" was marked.
    bool const apply = refreshIfMarked(e_TagApplyMat);
    bool const only = refreshIfMarked(e_TagOnlyMat);
    if (apply || only) RefreshMatPointers();
    Util::Refresh();
}

SSlave<Cell> UVUtil::Processing(Cell const& cell) {
    if (cell.CellSKey() != UVUtil_NewUvMap::c_skey) return Choice::Processing(cell);
    // Without an answer the chosen name is emptied. The new name is only stored here; the map
    // itself is made when a kind writes it.
    char const* answer = sys.m_obj != nullptr ? sys.m_obj->GetStringDialog(nullptr) : nullptr;
    if (auto* s = static_cast<StringCell*>(DirtSynap(e_TagUvMapPointer)); s != nullptr) {
        if (answer != nullptr)
            s->ValM().SetString(answer);
        else
            s->ValM().Reset();
    }
    return SSlave<Cell>();
}

void UVUtil::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    Util::Draw(vp, cs);
    for (int j = 0; j < m_outlines.Length(); ++j) {
        VectorArray<Vec3<double>, double> const* o = m_outlines[j];
        if (o == nullptr) continue;
        // The modulo joins the last point to the first: with 4 points, k = 3 draws from point 3 to
        // point 0. An empty chain skips the loop, so there is no division by zero.
        int const n = o->Length();
        for (int k = 0; k < n; ++k)
            vp.DRAW_LINE((*o)[k], (*o)[(k + 1) % n], static_cast<e_Col>(c_outlineCol));
    }
}

void UVUtil::Build(Wrap& w, int /*i*/) {
    // The same two kinds that RefreshUvMaps reads. The shown flag lives in sys, so a run over many
    // unsuitable nodes brings up one message instead of one per node.
    if (w.Kind() != 2 && w.Kind() != e_WrapVemro) {
        if (sys.m_obj != nullptr && !sys.m_obj->m_messageShown) {
            sys.m_obj->MessageError("Object is not editable!",
                                    "UV mapping works only with Editable polygons or Vemro "
                                    "Objects!");
            sys.m_obj->m_messageShown = true;
        }
        return;
    }
    SSlave<GObj> obj = BeginEditByUtil(w, ModifyFlag());
    // EndEditByUtil below runs even when no object was opened, so every begun edit is ended.
    if (obj.GetObj() != nullptr) {
        StringCell* ptr = UvMapPointerM();
        // The default goes into the tag as well, so the panel shows the name that is really
        // written.
        if (ptr != nullptr && ptr->ValM().CharCount() == 0)
            static_cast<StringCell*>(DirtSynap(e_TagUvMapPointer))->ValM().SetString(c_defaultMap);
        DynamicString<char> name;
        name.SetString(ptr != nullptr ? ptr->ValM().Str() : c_defaultMap);
        ModifyUV(obj, w, name.Str());
    }
    EndEditByUtil(w, obj);
}
