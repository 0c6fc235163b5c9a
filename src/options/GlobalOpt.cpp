#include "options/GlobalOpt.h"

#include "base/Path.h"
#include "cell/EnumICell.h"
#include "cell/ValueCells.h"
#include "scene/sys/SysIO.h"

namespace {

GlobalOpt::LibRebuildHook s_global_lib_rebuild = nullptr;

constexpr int c_units_digits = 2;
constexpr int c_buttons_defaults[ButtonsOpt::e_TagCount] = {1, 34, 2};

void GlobalOptSetInt(BTag& tag, int value) {
    if (int* const slot = tag.IntDirt()) *slot = value;
}

Cell* GlobalOptMakePortAxis() {
    static constexpr unsigned long long c_key = Crc64("PortAxisOpt");
    Cell* const made = Cell::CreateBySKey(c_key);
    return made != nullptr ? made : new OptPending(c_key);
}

} // namespace

// ---- UnitsData ---------------------------------------------------------------------------------

UnitsData::UnitsData() {
    AllocTags();
}
UnitsData::~UnitsData() = default;

void UnitsData::AllocTags() {
    if (TagCount() == 0) AddTag("System", new ec_DistUnits(0));
    if (TagCount() == 1) AddTag("Digits", new IntCell(c_units_digits));
    if (TagCount() == 2) AddTag("KnotDigits", new IntCell(c_units_digits));
}

void UnitsData::DefaultTags() {
    int const defaults[e_TagCount] = {0, c_units_digits, c_units_digits};
    for (int i = 0; i < TagCount() && i < e_TagCount; ++i) GlobalOptSetInt(TagM(i), defaults[i]);
}

// ---- ButtonsOpt --------------------------------------------------------------------------------

ButtonsOpt::ButtonsOpt() {
    AllocTags();
}
ButtonsOpt::~ButtonsOpt() = default;

void ButtonsOpt::AllocTags() {
    static constexpr char const* c_names[e_TagCount] = {"ButEnabled", "ButSizePix", "ButGapPix"};
    for (int i = TagCount(); i < e_TagCount; ++i)
        AddTag(c_names[i], new IntCell(c_buttons_defaults[i]));
}

void ButtonsOpt::DefaultTags() {
    for (int i = 0; i < TagCount() && i < e_TagCount; ++i)
        GlobalOptSetInt(TagM(i), c_buttons_defaults[i]);
}

// ---- GlobalOpt ---------------------------------------------------------------------------------

GlobalOpt::GlobalOpt() {
    AllocTags();
}
GlobalOpt::~GlobalOpt() = default;

void GlobalOpt::AllocTags() {
    if (TagCount() == e_PresetPathType) AddTag("PresetPathType", new ec_PresetPath(0));
    if (TagCount() == e_PresetPath) AddTag("PresetPath", new StringCell());
    if (TagCount() == e_Units) AddTag("Units", new UnitsData());
    if (TagCount() == e_PickPortAxis) AddTag("PickPortAxis", GlobalOptMakePortAxis());
    if (TagCount() == e_Buttons) AddTag("Buttons", new ButtonsOpt());
}

void GlobalOpt::DefaultTags() {
    if (TagCount() < e_TagCount) return;
    GlobalOptSetInt(TagM(e_PresetPathType), 0);
    if (Cell* const path = TagM(e_PresetPath).GetDirt();
        path != nullptr && path->CellSKey() == StringCell::c_skey)
        static_cast<StringCell*>(path)->Reset();
    for (int i : {e_Units, e_PickPortAxis, e_Buttons}) {
        Cell* const set = TagM(i).GetDirt();
        if (set != nullptr && set->IsInherited(HCell::c_skey))
            static_cast<HCell*>(set)->DefaultTags();
    }
}

void GlobalOpt::Refresh() {
    RefreshPluginPresetPath();
    if (IsDirty()) HCell::Refresh();
}

int GlobalOpt::PresetPathType() const {
    return TagCount() > e_PresetPathType ? TagC(e_PresetPathType).Int() : 0;
}

Tag* GlobalOpt::PresetPathTag() {
    if (TagCount() <= e_PresetPath || !TagM(e_PresetPath).IsTag()) return nullptr;
    return static_cast<Tag*>(&TagM(e_PresetPath));
}

char const* GlobalOpt::PresetPath() const {
    if (TagCount() <= e_PresetPath) return "";
    Cell const* const value = TagC(e_PresetPath).Get();
    return value != nullptr && value->CellSKey() == StringCell::c_skey
               ? static_cast<StringCell const*>(value)->Val().Str()
               : "";
}

void GlobalOpt::SetPresetPath(char const* path) {
    if (TagCount() <= e_PresetPath) return;
    Cell* const value = TagM(e_PresetPath).GetDirt();
    if (value != nullptr && value->CellSKey() == StringCell::c_skey)
        static_cast<StringCell*>(value)->ValM().SetString(path != nullptr ? path : "");
}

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

void GlobalOpt::RebuildLibrary() {
    Tag* const tag = PresetPathTag();
    if (tag != nullptr && s_global_lib_rebuild != nullptr) s_global_lib_rebuild(*tag);
}

void GlobalOpt::SetUserPresetPath() {
    SysIO* const io = SysIOAccess();
    if (io == nullptr) return;
    Path<char> folder(PresetPath(), false);
    if (!io->SelectFolderDialog(folder, "Shape Library Directory")) return;
    if (TagCount() > e_PresetPathType) GlobalOptSetInt(TagM(e_PresetPathType), 1);
    if (!DynamicString<char>(PresetPath()).IsEqual(folder)) SetPresetPath(folder.Str());
    RebuildLibrary();
    io->MessageInfo("Shape Library Directory updated!\nRestart the tool to take effect!", nullptr);
}

void GlobalOpt::RefreshPluginPresetPath() {
    if (PresetPathType() != 0) return;
    DynamicString<char> path;
    SysIO* const io = SysIOAccess();
    Path<char> dir;
    if (io != nullptr && io->PathToCurrentDLLDir(dir)) {
        path.SetString(dir.Str());
        path.AddString("/Presets");
    }
    if (DynamicString<char>(PresetPath()).IsEqual(path)) return;
    SetPresetPath(path.Str());
    RebuildLibrary();
}
