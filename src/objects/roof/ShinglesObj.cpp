/*
 * Holds the settings of a shingled roof as tags, moves them to and from presets, and rebuilds the
 * geometry when they change. A table of parts ties each switch tag to its library view and shape
 * slot, and creation, import, export and the build all walk it. Refresh first settles whether a
 * newly chosen preset overwrites the settings or edited settings detach the object from its
 * preset, and only then lays the shingles. A build exports the tags to a temporary preset,
 * collects the roof volumes from the node's parent, and gathers the shapes before laying. The flag
 * m_modified marks unsaved settings and keeps a mere folder change from replacing them.
 */
#include "objects/roof/ShinglesObj.h"

#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "base/WrapIndex.h"
#include "cell/EnumICell.h"
#include "cell/ValueCells.h"
#include "library/Lib.h"
#include "library/ParamPreset.h"
#include "library/Shape3D.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "objbase/ObjCells.h"
#include "objects/roof/ShingleParts.h"
#include "objects/roof/ShingleRoof.h"
#include "scene/NumPanel.h"
#include "scene/Wrap.h"
#include "sys/SysIO.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// One part of the object: its switch, its library view and its slot in the shape set.
struct ShinglesPartTags {
    // The tag numbers here must agree with the order in which AllocTags adds the tags, because all
    // access goes by number.
    int onTag;
    int viewTag;
    e_ShinglePart slot;
    char const* onName;
    char const* viewName;
    // The view offers shapes of kind and, where it is not -1, of kind2. The left and right parts
    // use this to accept either a border piece or a barge piece.
    int kind;
    int kind2;
};

// In tag order.
ShinglesPartTags const c_shinglesParts[] = {
    {ShinglesObj::e_Shingle, ShinglesObj::e_ShingleLib, e_PartShingle, "Shingle", "ShingleLib", 0,
     -1},
    {ShinglesObj::e_Left, ShinglesObj::e_LeftLib, e_PartLeft, "Left", "LeftLib", 1, 8},
    {ShinglesObj::e_Right, ShinglesObj::e_RightLib, e_PartRight, "Right", "RightLib", 2, 9},
    {ShinglesObj::e_Slope, ShinglesObj::e_SlopeLib, e_PartSlope, "Slope", "SlopeLib", 6, -1},
    {ShinglesObj::e_SlopeEnd, ShinglesObj::e_SlopeEndLib, e_PartSlopeEnd, "SlopeEnd", "SlopeEndLib",
     7, -1},
    {ShinglesObj::e_Top, ShinglesObj::e_TopLib, e_PartTop, "Top", "TopLib", 3, -1},
    {ShinglesObj::e_TopStart, ShinglesObj::e_TopStartLib, e_PartTopStart, "TopStart", "TopStartLib",
     4, -1},
    {ShinglesObj::e_TopEnd, ShinglesObj::e_TopEndLib, e_PartTopEnd, "TopEnd", "TopEndLib", 5, -1},
};
constexpr int c_shinglesPartCount = int(sizeof(c_shinglesParts) / sizeof(c_shinglesParts[0]));

// The order in which the shape set takes the parts, and in which a preset lists them.
constexpr int c_shapeOrder[] = {0, 1, 2, 5, 6, 7, 3, 4};
// Both orders hold indexes into c_shinglesParts, so a change in the table's order must be carried
// over to them. Here they simply follow the table, while the shape set takes the three ridge parts
// before the two hip parts.
constexpr int c_exportOrder[] = {0, 1, 2, 3, 4, 5, 6, 7};

// The part that holds a shape of this kind; -1 for connectors and unknown kinds.
int ShinglesPartOfKind(int kind) {
    // Both kinds are compared, so a left barge shape of kind 8 finds the same part as a left
    // border shape of kind 1, namely index 1.
    for (int p = 0; p < c_shinglesPartCount; ++p)
        if (c_shinglesParts[p].kind == kind || c_shinglesParts[p].kind2 == kind) return p;
    return -1;
}

// Stored data up to this version may name the tags of the first layout.
constexpr double c_shinglesLegacyVer = 5.5103;

// clang-format off
s_LegacyTagDesc const c_shinglesLegacy[] = {
    {"LeftRightSwitch", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"SlopeSwitch", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"TopSwitch", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"ShingleEnabled", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"ShingleShapeLib", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"LeftEnabled", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"LeftShapeLib", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"RightEnabled", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"RightShapeLib", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"SlopeEnabled", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"SlopeShapeLib", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"SlopeEndEnabled", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"SlopeEndShapeLib", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"TopEnabled", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"TopShapeLib", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"TopStartEnabled", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"TopStartShapeLib", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"TopEndEnabled", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"TopEndShapeLib", IntCell::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
    {"Pan", ObjPanel::c_skey, c_shinglesLegacyVer, 0.0, nullptr, 0},
};
// clang-format on

template <class T>
void ShinglesAppendOwned(Container<T>& c, T* item) {
    // The array may move when it grows, so the returned pointer replaces the old one. The
    // container takes over the item.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 4);
}

// Gives null both for a null file and for a library file that is not a shape, so callers need a
// single test.
Shape3D* ShinglesShapeOf(OldLibFile* f) {
    return dynamic_cast<Shape3D*>(f);
}

// The shape the choice names, loaded on first use; null when its file is not there. The tree's
// lookup repairs a choice whose file is gone to another file of the folder: such a choice
// names nothing here.
Shape3D* ShinglesFindShape(Lib& tree, LibOpt& choice) {
    // The names are copied before the lookup because it may rewrite the choice; comparing
    // afterwards would otherwise compare the choice with itself.
    DynamicString<char> const dir(choice.Dir()), file(choice.File());
    if (!tree.FindShapeDefer(choice, -1, -1)) return nullptr;
    // A changed folder or file name means that the lookup settled on a substitute. Accepting it
    // would lay a shape that nobody chose.
    if (!dir.IsEqual(DynamicString<char>(choice.Dir())) ||
        !file.IsEqual(DynamicString<char>(choice.File())))
        return nullptr;
    return ShinglesShapeOf(tree.ShapeDeferMP(choice));
}

} // namespace

LegacyTagTable const ShinglesObj::s_legacy{nullptr, c_shinglesLegacy};

// ---- Construction and tags
// -----------------------------------------------------------------------

ShinglesObj* ShinglesObj::Create() {
    // Passes a null element source; the cast selects the pointer constructor over the reference
    // one.
    return new ShinglesObj(static_cast<Elements*>(nullptr));
}

ShinglesObj::ShinglesObj(Elements& elems) : ShinglesObj(&elems) {}

// The element-owning base is given the source first, and Sink then supplies the element source
// that GObj works on.
ShinglesObj::ShinglesObj(Elements* elems) : ObjOwnElems(elems), GObj(Sink(elems)) {
    // The qualified call names this class's own version, as virtual dispatch does not reach
    // derived classes during construction.
    ShinglesObj::AllocTags();
}

ShinglesObj::~ShinglesObj() = default;

// Adds this class's tags behind the two that the base provides. Any other count leaves the cell
// alone, so a second call does not add the tags again.
void ShinglesObj::AllocTags() {
    if (TagCount() < 2) GObj::AllocTags();
    if (TagCount() != 2) return;
    // From here on the order of the calls fixes the tag numbers. Inserting or moving one shifts
    // all later tags against the numbers used elsewhere.
    AddTag("ObjPortAxis", new PortAxisOpt());
    auto view = [&](char const* name, int type, int kind, int kind2) {
        auto* v = new LibTypeView();
        v->Ini(type, kind, kind2);
        AddTag(name, v);
    };
    view("PresetLib", c_presetLibType, -1, -1);
    // Each part adds its switch first and its view second, in table order, so the table's order is
    // also part of the tag layout.
    for (ShinglesPartTags const& p : c_shinglesParts) {
        AddTag(p.onName, new BoolCell(false));
        view(p.viewName, e_LibTypeShingle, p.kind, p.kind2);
    }
    view("ConnectorShapeLib", e_LibTypeShingle, e_PartConnect, -1);
    AddTag("ConnectorList", new LibOptContCell());
    AddTag("ConnectorListAct", new IntCell(0));
    AddTag("Param", new ShinglesPresetCell());
    AddTag("Pan", NumPanel::Create());
}

// Resets the settings in place and keeps the tag cells. A cell without its full set of tags is
// left untouched, since the tag numbers below would not all exist.
void ShinglesObj::DefaultTags() {
    if (TagCount() < c_tagCount) return;
    if (Cell* c = TagM(e_ObjPortAxis).GetDirt()) static_cast<HCell*>(c)->DefaultTags();
    auto iniView = [&](int tag, int type, int kind, int kind2) {
        if (LibTypeView* v = View(tag)) {
            v->Ini(type, kind, kind2);
            // View gives access without marking anything, so the tag has to be marked dirty by
            // hand after the view is initialised again.
            TagM(tag).Dirty();
        }
    };
    iniView(e_PresetLib, c_presetLibType, -1, -1);
    for (ShinglesPartTags const& p : c_shinglesParts) {
        SetSwitch(p.onTag, false);
        iniView(p.viewTag, e_LibTypeShingle, p.kind, p.kind2);
    }
    iniView(e_ConnectorShapeLib, e_LibTypeShingle, e_PartConnect, -1);
    if (LibOptContCell* list = Connectors()) {
        list->Reset();
        TagM(e_ConnectorList).Dirty();
    }
    if (int* act = TagM(e_ConnectorListAct).IntDirt()) *act = 0;
    ParamDefault();
    UVDefault();
    MaterialsDefault();
}

// A missing tag, an empty tag or one holding another cell type reads as off, so callers may ask
// before the tags are complete.
bool ShinglesObj::Switch(int tag) const {
    if (tag < 0 || tag >= TagCount()) return false;
    Cell const* c = TagC(tag).Get();
    return c != nullptr && c->CellSKey() == BoolCell::c_skey &&
           static_cast<BoolCell const*>(c)->Val();
}

void ShinglesObj::SetSwitch(int tag, bool on) {
    if (tag < 0 || tag >= TagCount()) return;
    Cell const* c = TagC(tag).Get();
    // The type is tested through read access first, so a tag of another type is neither marked
    // dirty nor written through the wrong cast.
    if (c == nullptr || c->CellSKey() != BoolCell::c_skey) return;
    static_cast<BoolCell*>(TagM(tag).GetDirt())->Ini(on);
}

// Returns null unless the tag really holds a view. The pointer is writable although the tag was
// only read, so whoever changes the view must also mark the tag dirty.
LibTypeView* ShinglesObj::View(int tag) const {
    if (tag < 0 || tag >= TagCount()) return nullptr;
    Cell const* c = TagC(tag).Get();
    return c != nullptr && c->CellSKey() == LibTypeView::c_skey
               ? const_cast<LibTypeView*>(static_cast<LibTypeView const*>(c))
               : nullptr;
}

// The same rule as for View applies: the list can be edited through the result, but the tag learns
// of it only through a separate Dirty call.
LibOptContCell* ShinglesObj::Connectors() const {
    if (TagCount() <= e_ConnectorList) return nullptr;
    Cell const* c = TagC(e_ConnectorList).Get();
    return c != nullptr && c->CellSKey() == LibOptContCell::c_skey
               ? const_cast<LibOptContCell*>(static_cast<LibOptContCell const*>(c))
               : nullptr;
}

int ShinglesObj::ConnectorAct() const {
    return TagCount() > e_ConnectorListAct ? TagC(e_ConnectorListAct).Int() : 0;
}

// Null until the tag exists and holds a preset cell. Writers must mark e_Param dirty themselves,
// as ParamDefault does.
ShinglesPresetCell* ShinglesObj::Param() const {
    if (TagCount() <= e_Param) return nullptr;
    Cell const* c = TagC(e_Param).Get();
    return c != nullptr && c->CellSKey() == ShinglesPresetCell::c_skey
               ? const_cast<ShinglesPresetCell*>(static_cast<ShinglesPresetCell const*>(c))
               : nullptr;
}

int ShinglesObj::PortAxis() const {
    int axis = PortAxisOpt::c_port_axis_default;
    if (TagCount() > e_ObjPortAxis)
        if (Cell const* c = TagC(e_ObjPortAxis).Get();
            c != nullptr && c->CellSKey() == PortAxisOpt::c_skey)
            axis = static_cast<PortAxisOpt const*>(c)->PortAxis();
    // Stored data may hold any number; only the six view axes make a frame.
    axis = WrapIndex(axis, 8);
    // Wrapping leaves a number from 0 to 7, of which 6 and 7 are no axes and fall back to the
    // default.
    return axis <= 5 ? axis : PortAxisOpt::c_port_axis_default;
}

NumPanel* ShinglesObj::PanelM() {
    if (TagCount() <= e_Pan) return nullptr;
    Cell* c = TagM(e_Pan).GetM();
    return dynamic_cast<NumPanel*>(c);
}

void ShinglesObj::ParamDefault() {
    if (ShinglesPresetCell* p = Param()) {
        p->DefaultTags();
        TagM(e_Param).Dirty();
    }
}

// ---- Actions
// -------------------------------------------------------------------------------------

SSlave<Cell> ShinglesObj::Processing(Cell const& cell) {
    // The action is recognised by the key of the cell passed in. Handled actions return an empty
    // result, even if they found nothing to do; unknown keys go on to the base class.
    unsigned long long const key = cell.CellSKey();
    if (key == ShinglesObj_SavePreset::c_skey) {
        SavePreset();
    } else if (key == ShinglesObj_DeleteConnector::c_skey) {
        DeleteConnector();
    } else if (key == ShinglesObj_AddConnector::c_skey) {
        AddConnector();
    } else if (key == ShinglesObj_DeleteLib::c_skey) {
        if (LibTypeView* v = View(e_PresetLib)) v->DelDir();
    } else if (key == ShinglesObj_NewLib::c_skey) {
        NewLib();
    } else if (key == ShinglesObj_DeletePreset::c_skey) {
        if (LibTypeView* v = View(e_PresetLib)) v->DelFile();
    } else if (key == ShinglesObj_NewPreset::c_skey) {
        NewPreset();
    } else {
        return Choice::Processing(cell);
    }
    return SSlave<Cell>();
}

void ShinglesObj::SavePreset() {
    LibTypeView* v = View(e_PresetLib);
    if (v == nullptr) return;
    ShinglesPreset preset;
    ExportShinglePreset(preset);
    // The settings count as saved only when the file was written; after a failure they remain
    // marked as modified.
    if (v->SaveFile(preset)) m_modified = false;
}

void ShinglesObj::DeleteConnector() {
    LibOptContCell* list = Connectors();
    int const i = ConnectorAct();
    // The active index is stored apart from the list and may lie outside it, for instance when the
    // list is empty, so it is checked before deleting.
    if (list == nullptr || i < 0 || i >= list->Count()) return;
    DynamicArray<int> gone;
    gone.Add(i, 1);
    list->ValM().Delete(gone);
    TagM(e_ConnectorList).Dirty();
}

void ShinglesObj::AddConnector() {
    LibTypeView* v = View(e_ConnectorShapeLib);
    LibOptContCell* list = Connectors();
    LibOpt* opt = v != nullptr ? v->OwnOption() : nullptr;
    if (list == nullptr || opt == nullptr || !opt->IsFile()) return;
    // The list gets its own copy of the choice, so picking another shape in the view later does
    // not alter connectors already added.
    ShinglesAppendOwned(list->ValM(), new LibOpt(*opt));
    TagM(e_ConnectorList).Dirty();
    // The new entry becomes the active one: after adding a third connector the index is 2.
    if (int* act = TagM(e_ConnectorListAct).IntDirt()) *act = list->Count() - 1;
}

void ShinglesObj::NewLib() {
    LibTypeView* v = View(e_PresetLib);
    if (v == nullptr || sys.m_obj == nullptr) return;
    char const* name = sys.m_obj->GetStringDialog("");
    // A null answer means that no name was given, and no folder is made.
    if (name == nullptr) return;
    // A copy: the answer belongs to the dialog. One plain folder name only.
    std::string const folder(name);
    if (!ParamPreset::IsPlainEntryName(folder.c_str())) return;
    v->NewDir(folder.c_str());
}

// Switches the parts off, empties the connector list and resets the values. The library views keep
// their choices, so switching a part on again brings back the shape it had.
void ShinglesObj::NewPreset() {
    for (ShinglesPartTags const& p : c_shinglesParts) SetSwitch(p.onTag, false);
    if (LibOptContCell* list = Connectors()) {
        list->Reset();
        TagM(e_ConnectorList).Dirty();
    }
    ParamDefault();
    // Marks the cleared settings as unsaved, so that changing only the preset folder will not load
    // another preset over them.
    m_modified = true;
}

// Marks both the cells linked to the preset view and the view's own tag, so that dependents notice
// the change as well.
void ShinglesObj::PresetLibDirtSynap() {
    if (TagCount() <= e_PresetLib) return;
    BTag& tag = TagM(e_PresetLib);
    if (tag.LinkCount() > 0) tag.LinksM().DirtyLinks();
    tag.Dirty();
}

// ---- Presets
// -------------------------------------------------------------------------------------

void ShinglesObj::ExportShinglePreset(ShinglesPreset& preset) {
    // Anything the preset held before is dropped, so the result depends on the tags alone. Parts
    // come first in the list and connectors after them.
    preset.Reset();
    for (int p : c_exportOrder) {
        ShinglesPartTags const& part = c_shinglesParts[p];
        LibTypeView* v = View(part.viewTag);
        LibOpt* opt = v != nullptr ? v->OwnOption() : nullptr;
        // A switched-off part is left out of the list although its view still holds a choice, so
        // that choice is not carried by the preset.
        if (!Switch(part.onTag) || opt == nullptr) continue;
        ShinglesAppendOwned(preset.m_list,
                            new PFile(opt->Dir(), opt->File(), WrapLibType(opt->LType())));
    }
    if (LibOptContCell* list = Connectors())
        for (int k = 0; k < list->Count(); ++k)
            if (LibOpt const* c = list->Val()[k])
                ShinglesAppendOwned(preset.m_list,
                                    new PFile(c->Dir(), c->File(), e_LibTypeShingle));
    if (ShinglesPresetCell const* param = Param()) param->Export(preset);
}

// Clears the switches and connectors and then sorts the entries back into the tags. The kind
// stored in each loaded shape decides where an entry goes, so its position in the list does not
// matter for parts of different kinds.
void ShinglesObj::ImportShinglePreset(ShinglesPreset const* preset) {
    for (ShinglesPartTags const& p : c_shinglesParts) SetSwitch(p.onTag, false);
    if (int* act = TagM(e_ConnectorListAct).IntDirt()) *act = 0;
    LibOptContCell* list = Connectors();
    if (list != nullptr) {
        list->Reset();
        TagM(e_ConnectorList).Dirty();
    }
    // With a null preset the parts are off and the connectors gone, but the numeric values keep
    // their old settings.
    if (preset == nullptr) return;
    Lib* tree = g_lib.m_obj;
    for (int k = 0; k < preset->m_list.Length(); ++k) {
        PFile const* e = preset->m_list[k];
        if (e == nullptr || tree == nullptr) continue;
        // An entry names one file of one folder; anything else is skipped.
        if (!ParamPreset::IsPlainEntryName(e->m_folder.Str()) ||
            !ParamPreset::IsPlainEntryName(e->m_file.Str()))
            continue;
        LibOpt choice(WrapLibType(int(e->m_type)), e->m_folder.Str(), e->m_file.Str());
        Shape3D* shape = ShinglesFindShape(*tree, choice);
        // An entry whose file cannot be found is skipped and the rest is still imported, so its
        // part stays switched off.
        if (shape == nullptr) continue;
        int const kind = ShinglePartKind(*shape);
        if (kind == e_PartConnect) {
            if (LibTypeView* v = View(e_ConnectorShapeLib);
                v != nullptr && v->OwnOption() != nullptr) {
                // The connector view follows each connector in turn and ends up showing the last
                // one, while the active index stays at the first.
                v->OwnOption()->Copy(choice);
                TagM(e_ConnectorShapeLib).Dirty();
            }
            if (int* act = TagM(e_ConnectorListAct).IntDirt()) *act = 0;
            if (list != nullptr) ShinglesAppendOwned(list->ValM(), new LibOpt(choice));
            continue;
        }
        // Entries of the same part overwrite each other. If a list holds a left piece (kind 1) and
        // then a left barge piece (kind 8), both belong to part 1 and the barge piece remains.
        int const p = ShinglesPartOfKind(kind);
        if (p < 0) continue;
        LibTypeView* v = View(c_shinglesParts[p].viewTag);
        if (v == nullptr || v->OwnOption() == nullptr) continue;
        v->OwnOption()->Copy(choice);
        TagM(c_shinglesParts[p].viewTag).Dirty();
        // The switch is set only once the shape is known to exist and the view has taken the
        // choice, so an enabled part has something to show.
        SetSwitch(c_shinglesParts[p].onTag, true);
    }
    if (ShinglesPresetCell* param = Param()) {
        param->Import(*preset);
        TagM(e_Param).Dirty();
    }
}

// ---- Rebuild
// -------------------------------------------------------------------------------------

void ShinglesObj::Refresh() {
    // Works in three steps: react to a changed preset choice, detach from the preset when settings
    // were edited, then rebuild. The first two read the dirty state of single tags and therefore
    // come before the base refresh.
    if (!IsDirty()) return;
    bool loaded = false;
    LibTypeView* presetView = View(e_PresetLib);
    LibOpt* presetOpt = presetView != nullptr ? presetView->OwnOption() : nullptr;
    if (presetOpt != nullptr && TagC(e_PresetLib).IsDirty()) {
        // The tag can be dirty without a new choice, for example after PresetLibDirtSynap, so the
        // names are compared with those seen last time.
        bool const fileChanged = !m_seenFile.IsEqual(DynamicString<char>(presetOpt->File()));
        bool const dirChanged = !m_seenDir.IsEqual(DynamicString<char>(presetOpt->Dir()));
        Lib* tree = g_lib.m_obj;
        // A new file loads even over unsaved settings, since it was picked directly. A new folder
        // alone loads only when nothing is unsaved.
        if (fileChanged || (dirChanged && !m_modified)) {
            if (tree != nullptr) tree->RefreshLibView(*presetView, true, true);
            if (ShinglesPreset* preset = presetView->PresetDeferMP()) {
                ImportShinglePreset(preset);
                m_modified = false;
                // The import itself dirties switches, views and values. Without this flag the test
                // below would take them for edits and drop the preset just chosen.
                loaded = true;
            }
        } else if (dirChanged) {
            // Unsaved settings stay: the new folder shows without a preset chosen.
            if (tree != nullptr) tree->RefreshLibView(*presetView, true, false);
        }
        // The names are read again after the library refresh, which may have changed the choice;
        // storing the earlier ones would make the next call see a change that is none.
        m_seenDir.SetString(presetOpt->Dir());
        m_seenFile.SetString(presetOpt->File());
    }
    if (!loaded) {
        bool changed = TagC(e_Param).IsDirty();
        for (ShinglesPartTags const& p : c_shinglesParts) {
            changed = changed || TagC(p.onTag).IsDirty();
            LibTypeView* v = View(p.viewTag);
            LibOpt* opt = v != nullptr ? v->OwnOption() : nullptr;
            // Only the file name of a part's choice is tested, so other changes inside its view do
            // not count as an edit of the settings.
            changed = changed || (opt != nullptr && opt->TagC(LibOpt::e_File).IsDirty());
        }
        if (changed) {
            m_modified = true;
            if (presetOpt != nullptr) {
                // Emptied and taken as current, so that the view's refresh does not choose
                // another file of the folder in its place.
                presetOpt->SetFile("");
                presetOpt->ResetFile();
                presetOpt->Refresh();
                // The remembered name is emptied together with the choice, so the next refresh
                // does not take the emptied name for a new pick.
                m_seenFile.SetString("");
            }
            PresetLibDirtSynap();
        }
    }
    GObj::Refresh();
    // Without a node there is no parent to take a roof from, so the settings are brought up to
    // date but no geometry is made.
    if (Wrap* node = NodeM()) {
        // The build appends to m_polys, so the old pieces have to go first or they would remain
        // beneath the new ones.
        ResetGeom();
        AllocShingles(*node);
    }
}

// The object has no placement of its own: it takes its parent's frame and reports success each
// time.
bool ShinglesObj::CalcObjRCSys(CSys<double>& cs) {
    cs = ParentRCSys();
    return true;
}

void ShinglesObj::AllocShingles(Wrap& wrap) {
    ShinglesPreset preset;
    ExportShinglePreset(preset);
    // The builder lives for this one build and works over the object's element source without
    // libraries. Its own preset stays unused, because the exported one is passed to BuildShingles.
    ShingleRoof builder(*m_elems);
    ec_WrapExportType mesh;
    mesh.IntM() = e_WrapExportMesh;
    // Collects the parent's volumes into the builder in node coordinates. If that fails, the
    // object stays without pieces, as its old geometry has already been reset.
    if (!wrap.CalcParent_nvol(builder, false, e_WrapTransfNode, mesh)) return;

    LibTypeView* presetView = View(e_PresetLib);
    LibOpt* presetOpt = presetView != nullptr ? presetView->OwnOption() : nullptr;
    wrap.SetNodeName(DynamicString<char>(presetOpt != nullptr ? presetOpt->File() : ""));

    CSys<double> const W = wrap.GetPlatfObjRCSys();
    CSys<double> A;
    // The port axis chooses which direction counts as up. A is the frame for that axis, and
    // roofFrame relates it to the node's placement; the k axis of the result is what faces are
    // measured against.
    A.AllocRCSysInLeft(PortAxis());
    CSys<double> roofFrame;
    W.CalcCSysWorldToCs(roofFrame, A);

    // The collected volumes may carry indexes into the material list that is emptied below, so
    // they are set to -1 first and cannot point at entries added afterwards.
    for (int v = 0; v < builder.m_volumes.objects.Length(); ++v)
        if (Polys* obj = builder.m_volumes.objects[v]) obj->SetMaterial(-1);
    builder.m_polys.SetMaterial(-1);
    m_elems->m_materials.Reset();
    // Gathering the shapes fills the material list again, so it must come after the reset above
    // and before the pieces are laid. Swapping these steps would leave pieces with indexes into an
    // emptied list.
    RoofShapes const shapes(*this);
    builder.BuildShingles(m_polys, roofFrame, preset, shapes, ShingleRoof::c_shingleTol, nullptr);
}

void ShinglesObj::Write() {
    m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
    m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
}

// ---- The shape set of an object
// ------------------------------------------------------------------

RoofShapes::RoofShapes(ShinglesObj& obj) {
    DynamicArray<int> map;
    for (int p : c_shapeOrder) {
        ShinglesPartTags const& part = c_shinglesParts[p];
        // A switched-off part leaves its slot null, and a null slot means that the role has no
        // shape.
        if (!obj.Switch(part.onTag)) continue;
        LibTypeView* v = obj.View(part.viewTag);
        Shape3D* shape = v != nullptr ? ShinglesShapeOf(v->ShapeDeferMP()) : nullptr;
        // A view made before the last options load still refers to the old tree: the choice is
        // looked up in the current one.
        if (shape == nullptr && v != nullptr && v->OwnOption() != nullptr &&
            g_lib.m_obj != nullptr) {
            // The lookup works on a copy because it may rename the choice, and the object's stored
            // selection must not change during a build.
            LibOpt choice(*v->OwnOption());
            shape = ShinglesFindShape(*g_lib.m_obj, choice);
        }
        m_slots[part.slot] = shape;
        // The shape's polygons index the materials of the library's sink: the pieces take
        // the same materials from the object's list.
        if (shape != nullptr && obj.m_elems != nullptr && &shape->m_elems != obj.m_elems) {
            // The map is rebuilt for each shape. A shape over the object's own element source
            // needs none, because its indexes already refer to the right list.
            map.Reset();
            obj.m_elems->UnifyMaterials(map, shape->m_elems);
            AddMaterialMap(shape, map);
        }
    }
    Shape3D* left = m_slots[e_PartLeft];
    // The left view accepts two kinds, so the kind stored in the shape decides its role. A barge
    // piece moves to its own slot and the left slot is emptied; otherwise it would also be laid as
    // the first column.
    if (left != nullptr && ShinglePartKind(*left) == e_PartBargeLeft) {
        m_slots[e_PartBargeLeft] = left;
        m_slots[e_PartLeft] = nullptr;
    }
    Shape3D* right = m_slots[e_PartRight];
    // The same sorting for the right side, where kind 9 marks the barge piece.
    if (right != nullptr && ShinglePartKind(*right) == e_PartBargeRight) {
        m_slots[e_PartBargeRight] = right;
        m_slots[e_PartRight] = nullptr;
    }
    Lib* tree = g_lib.m_obj;
    LibOptContCell* list = obj.Connectors();
    // The part slots are complete at this point, so returning here only means a build without
    // connectors.
    if (tree == nullptr || list == nullptr) return;
    for (int k = 0; k < list->Count(); ++k) {
        // A copy: the lookup must not rename the stored entry.
        LibOpt const* c = list->Val()[k];
        if (c == nullptr) continue;
        LibOpt choice(*c);
        // Connectors keep the order of the list, and entries whose file is gone are left out, so
        // an index in m_connectors can be lower than the one in the object's list.
        if (Shape3D* s = ShinglesFindShape(*tree, choice)) m_connectors.Add(s, 4);
    }
}
