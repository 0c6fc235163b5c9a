/*
 * Holds the global options and keeps the shape library in step with its root folder. Three nested
 * sets sit in tags of the main set, and each AllocTags adds what is absent, so tag positions match
 * the e_Tag values. On refresh with path type 0 the folder is worked out from the module's place;
 * the folder dialog switches to type 1 and stores the user's choice. Both paths store the text
 * first and then call the installed rebuild hook, which is shared by all GlobalOpt objects.
 */
#include "options/GlobalOpt.h"

#include "base/Path.h"
#include "cell/EnumICell.h"
#include "cell/ValueCells.h"
#include "sys/SysIO.h"

#include <cstring>

namespace {

GlobalOpt::LibRebuildHook s_global_lib_rebuild = nullptr;

// Serves as the initial value, the reset value and the answer of the digit readers when there is
// no UnitsData.
constexpr int c_units_digits = 2;
// Indexed by ButtonsOpt::e_Tag, in step with c_buttons_names; AllocTags and the resets both read
// it.
constexpr int c_buttons_defaults[ButtonsOpt::e_TagCount] = {1, 34, 2};

// Writes through IntDirt, and leaves the tag as it is when that gives no integer slot.
void GlobalOptSetInt(BTag& tag, int value) {
    if (int* const slot = tag.IntDirt()) *slot = value;
}

// Gives a placeholder instead of null so that the tag still takes its position; without it the
// count would stay at 3 and AllocTags would not reach "Buttons" at index 4.
Cell* GlobalOptMakePortAxis() {
    static constexpr unsigned long long c_key = Crc64("PortAxisOpt");
    Cell* const made = Cell::CreateBySKey(c_key);
    return made != nullptr ? made : new OptPending(c_key);
}

} // namespace

// ---- UnitsData ---------------------------------------------------------------------------------

namespace {
constexpr char const* c_units_names[UnitsData::e_TagCount] = {"System", "Digits", "KnotDigits"};
constexpr char const* c_buttons_names[ButtonsOpt::e_TagCount] = {"ButEnabled", "ButSizePix",
                                                                 "ButGapPix"};
constexpr char const* c_global_names[GlobalOpt::e_TagCount] = {"PresetPathType", "PresetPath",
                                                               "Units", "PickPortAxis", "Buttons"};

// Compares whole names, case included. The count must not exceed the length of the array; a null
// name is answered before strcmp can see it.
int GlobalOptFind(char const* const* names, int count, char const* name) {
    if (name == nullptr) return -1;
    for (int i = count - 1; i >= 0; --i)
        if (std::strcmp(names[i], name) == 0) return i;
    return -1;
}

// The nested set of tag i reset by its own resets; the tag itself is not marked.
void GlobalOptResetNested(HCell& owner, int i) {
    // The position is tested before TagM uses it. An OptPending value is not an HCell, so it fails
    // the class test below and stays untouched.
    if (i >= owner.TagCount() || !owner.TagM(i).IsTag()) return;
    Cell* const value = owner.TagM(i).GetM();
    if (value != nullptr && value->IsInherited(HCell::c_skey))
        static_cast<HCell*>(value)->DefaultTags();
}
} // namespace

UnitsData::UnitsData() {
    AllocTags();
}
UnitsData::~UnitsData() = default;

void UnitsData::AllocTags() {
    // Each test wants the exact count, and each added tag makes the next test true. A set holding
    // one tag gets "Digits" and "KnotDigits"; a full set passes through unchanged.
    if (TagCount() == e_System) AddTag(c_units_names[e_System], new ec_DistUnits(0));
    if (TagCount() == e_Digits) AddTag(c_units_names[e_Digits], new IntCell(c_units_digits));
    if (TagCount() == e_KnotDigits)
        AddTag(c_units_names[e_KnotDigits], new IntCell(c_units_digits));
}

void UnitsData::SystemDefault() {
    // A set too short to hold the tag is left alone; the reset does not create it.
    if (TagCount() > e_System) GlobalOptSetInt(TagM(e_System), 0);
}
void UnitsData::DigitsDefault() {
    if (TagCount() > e_Digits) GlobalOptSetInt(TagM(e_Digits), c_units_digits);
}
void UnitsData::KnotDigitsDefault() {
    if (TagCount() > e_KnotDigits) GlobalOptSetInt(TagM(e_KnotDigits), c_units_digits);
}

void UnitsData::DefaultTags() {
    KnotDigitsDefault();
    DigitsDefault();
    SystemDefault();
}

int UnitsData::StatTagFind(char const* name) {
    return GlobalOptFind(c_units_names, e_TagCount, name);
}

// ---- ButtonsOpt --------------------------------------------------------------------------------

ButtonsOpt::ButtonsOpt() {
    AllocTags();
}
ButtonsOpt::~ButtonsOpt() = default;

void ButtonsOpt::AllocTags() {
    // Starts at the present count, so existing values survive. With one tag held, the loop adds
    // "ButSizePix" 34 and "ButGapPix" 2.
    for (int i = TagCount(); i < e_TagCount; ++i)
        AddTag(c_buttons_names[i], new IntCell(c_buttons_defaults[i]));
}

void ButtonsOpt::ButEnabledDefault() {
    if (TagCount() > e_ButEnabled) GlobalOptSetInt(TagM(e_ButEnabled), c_buttons_defaults[0]);
}
void ButtonsOpt::ButSizePixDefault() {
    if (TagCount() > e_ButSizePix) GlobalOptSetInt(TagM(e_ButSizePix), c_buttons_defaults[1]);
}
void ButtonsOpt::ButGapPixDefault() {
    if (TagCount() > e_ButGapPix) GlobalOptSetInt(TagM(e_ButGapPix), c_buttons_defaults[2]);
}

void ButtonsOpt::DefaultTags() {
    ButGapPixDefault();
    ButSizePixDefault();
    ButEnabledDefault();
}

int ButtonsOpt::StatTagFind(char const* name) {
    return GlobalOptFind(c_buttons_names, e_TagCount, name);
}

// ---- GlobalOpt ---------------------------------------------------------------------------------

GlobalOpt::GlobalOpt() {
    AllocTags();
}
GlobalOpt::~GlobalOpt() = default;

void GlobalOpt::AllocTags() {
    if (TagCount() == e_PresetPathType)
        AddTag(c_global_names[e_PresetPathType], new ec_PresetPath(0));
    if (TagCount() == e_PresetPath) AddTag(c_global_names[e_PresetPath], new StringCell());
    if (TagCount() == e_Units) AddTag(c_global_names[e_Units], new UnitsData());
    // The option flag is set as the tag is created here; a tag already present keeps the flags it
    // has.
    if (TagCount() == e_PickPortAxis)
        AddTag(c_global_names[e_PickPortAxis], GlobalOptMakePortAxis()).SetOptFlagRecur();
    if (TagCount() == e_Buttons) AddTag(c_global_names[e_Buttons], new ButtonsOpt());
}

void GlobalOpt::PresetPathTypeDefault() {
    if (TagCount() > e_PresetPathType) GlobalOptSetInt(TagM(e_PresetPathType), 0);
}
void GlobalOpt::PresetPathDefault() {
    // The folder is kept: with path type 0 the next refresh recomputes it, and a user's folder
    // is not thrown away by a reset.
}
// The UnitsData object stays in place and its own tags are reset, so pointers to it remain good.
void GlobalOpt::UnitsDefault() {
    GlobalOptResetNested(*this, e_Units);
}
void GlobalOpt::PickPortAxisDefault() {
    GlobalOptResetNested(*this, e_PickPortAxis);
}
void GlobalOpt::ButtonsDefault() {
    GlobalOptResetNested(*this, e_Buttons);
}

void GlobalOpt::DefaultTags() {
    ButtonsDefault();
    PickPortAxisDefault();
    UnitsDefault();
    PresetPathDefault();
    PresetPathTypeDefault();
}

int GlobalOpt::StatTagFind(char const* name) {
    return GlobalOptFind(c_global_names, e_TagCount, name);
}

void GlobalOpt::Refresh() {
    // Runs before the dirty test so that a path it has just stored and marked is handled by the
    // same refresh.
    RefreshPluginPresetPath();
    if (IsDirty()) HCell::Refresh();
}

// Falls back to 0, the module folder mode, when the tag is absent.
int GlobalOpt::PresetPathType() const {
    return TagCount() > e_PresetPathType ? TagC(e_PresetPathType).Int() : 0;
}

Tag* GlobalOpt::PresetPathTag() {
    // The IsTag test must come before the cast, since a set's entry need not be a Tag.
    if (TagCount() <= e_PresetPath || !TagM(e_PresetPath).IsTag()) return nullptr;
    return static_cast<Tag*>(&TagM(e_PresetPath));
}

// An absent value or one of another class reads as empty text, so callers need no null test. The
// text is not copied here; keep a copy before changing the path.
char const* GlobalOpt::PresetPath() const {
    if (TagCount() <= e_PresetPath) return "";
    Cell const* const value = TagC(e_PresetPath).Get();
    return value != nullptr && value->CellSKey() == StringCell::c_skey
               ? static_cast<StringCell const*>(value)->Val().Str()
               : "";
}

// Stores and marks the text but does not rebuild the library; callers follow it with
// RebuildLibrary when the tree must change. Null is stored as empty text.
void GlobalOpt::SetPresetPath(char const* path) {
    if (TagCount() <= e_PresetPath) return;
    Cell* const value = TagM(e_PresetPath).GetDirt();
    if (value != nullptr && value->CellSKey() == StringCell::c_skey)
        static_cast<StringCell*>(value)->ValM().SetString(path != nullptr ? path : "");
}

// The class key must match exactly before the cast, so callers must be ready for null when the tag
// is absent or holds something else.
UnitsData* GlobalOpt::Units() {
    Cell* const value = TagCount() > e_Units ? TagM(e_Units).GetM() : nullptr;
    return value != nullptr && value->CellSKey() == UnitsData::c_skey
               ? static_cast<UnitsData*>(value)
               : nullptr;
}

ButtonsOpt* GlobalOpt::Buttons() {
    Cell* const value = TagCount() > e_Buttons ? TagM(e_Buttons).GetM() : nullptr;
    return value != nullptr && value->CellSKey() == ButtonsOpt::c_skey
               ? static_cast<ButtonsOpt*>(value)
               : nullptr;
}

int GlobalOpt::UnitsSystem() const {
    // The cast is there because Units is not const; the result is only read.
    UnitsData const* const units = const_cast<GlobalOpt*>(this)->Units();
    return units != nullptr ? units->TagC(UnitsData::e_System).Int() : 0;
}

int GlobalOpt::UnitsDigits() const {
    UnitsData const* const units = const_cast<GlobalOpt*>(this)->Units();
    return units != nullptr ? units->TagC(UnitsData::e_Digits).Int() : c_units_digits;
}

int GlobalOpt::KnotDigits() const {
    UnitsData const* const units = const_cast<GlobalOpt*>(this)->Units();
    return units != nullptr ? units->TagC(UnitsData::e_KnotDigits).Int() : c_units_digits;
}

void GlobalOpt::SetUnitsSystem(int mode) {
    // The mode is stored as given, without a range test, and is dropped when there is no
    // UnitsData.
    if (UnitsData* const units = Units()) GlobalOptSetInt(units->TagM(UnitsData::e_System), mode);
}

void GlobalOpt::SetUnitsDigits(int digits) {
    if (UnitsData* const units = Units()) GlobalOptSetInt(units->TagM(UnitsData::e_Digits), digits);
}

void GlobalOpt::SetLibRebuildHook(LibRebuildHook hook) {
    s_global_lib_rebuild = hook;
}

GlobalOpt::LibRebuildHook GlobalOpt::LibRebuild() {
    return s_global_lib_rebuild;
}

// Does nothing until a hook is installed, so a path stored earlier is not passed on later by this
// class.
void GlobalOpt::RebuildLibrary() {
    Tag* const tag = PresetPathTag();
    if (tag != nullptr && s_global_lib_rebuild != nullptr) s_global_lib_rebuild(*tag);
}

void GlobalOpt::SetUserPresetPath() {
    SysIO* const io = SysIOAccess();
    if (io == nullptr) return;
    // The dialog gets the current folder as its starting value.
    Path<char> folder(PresetPath(), false);
    if (!io->SelectFolderDialog(folder, "Shape Library Directory")) return;
    // Set even when the same folder is chosen, and before the path is stored: with type 1
    // RefreshPluginPresetPath returns at once and cannot replace the user's folder.
    if (TagCount() > e_PresetPathType) GlobalOptSetInt(TagM(e_PresetPathType), 1);
    // The same folder again keeps the library tree that is already built over it.
    if (!DynamicString<char>(PresetPath()).IsEqual(folder)) {
        // Stored first because the hook receives the tag and has to find the new folder in it.
        SetPresetPath(folder.Str());
        RebuildLibrary();
    }
    io->MessageInfo("Shape Library Directory updated!\nRestart the tool to take effect!", nullptr);
}

void GlobalOpt::RefreshPluginPresetPath() {
    if (PresetPathType() != 0) return;
    SysIO* const io = SysIOAccess();
    Path<char> dir;
    // An empty or relative module folder counts as none: "Presets" under it would be made in
    // whatever folder the host happens to run in.
    if (io == nullptr || !io->PathToCurrentDLLDir(dir) || dir.IsEmpty() ||
        dir.Str()[0] != c_path_sep) {
        // No module folder: the path is emptied where it stands, unmarked, and the library is
        // left alone; it asks the user for a folder when it cannot make its own.
        if (TagCount() > e_PresetPath && TagM(e_PresetPath).IsTag()) {
            Cell* const value = TagM(e_PresetPath).GetM();
            if (value != nullptr && value->CellSKey() == StringCell::c_skey)
                static_cast<StringCell*>(value)->Reset();
        }
        return;
    }
    DynamicString<char> path(dir.Str());
    // The separator is added just when needed: "/opt/tool" and "/opt/tool/" both give
    // "/opt/tool/Presets".
    std::size_t const len = std::strlen(path.Str());
    if (len > 0 && path.Str()[len - 1] != '/') path.AddString("/");
    path.AddString("Presets");
    // Without this test each refresh in mode 0 would mark the path as changed and rebuild the
    // library.
    if (DynamicString<char>(PresetPath()).IsEqual(path)) return;
    SetPresetPath(path.Str());
    RebuildLibrary();
}
