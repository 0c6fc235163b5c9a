#include "objbase/ObjCells.h"

#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Elements.h"
#include "objbase/GObj.h"
#include "objbase/PopupDistSize1D.h"
#include "objbase/Units.h"
#include "options/Opt.h"
#include "options/OptDistFormat.h"
#include "options/OptSetTags.h"
#include "scene/Choice.h"
#include "scene/Materials.h"

#include <cstring>

void ObjResetTagSet(HCell& owner, int i) {
    if (HCell* set = ObjTagCell<HCell>(owner, i)) {
        set->DefaultTags();
        owner.TagM(i).Dirty();
    }
}

ObjPanel::~ObjPanel() = default;
PortAxisOpt::~PortAxisOpt() = default;

void PortAxisOpt::AllocTags() {
    if (TagCount() == 0) AddTag("PortAxis", new IntCell(c_port_axis_default));
}

void PortAxisOpt::DefaultTags() {
    if (TagCount() < 1) return;
    Cell* const value = TagM(0).GetDirt();
    if (value != nullptr && value->CellSKey() == IntCell::c_skey)
        static_cast<IntCell*>(value)->Ini(c_port_axis_default);
}

int PortAxisOpt::FindTagName(char const* name) {
    return name != nullptr && std::strcmp(name, "PortAxis") == 0 ? 0 : -1;
}

int PortAxisOpt::PortAxis() const {
    return TagCount() > 0 ? TagC(0).Int() : c_port_axis_default;
}

DistSize1D::~DistSize1D() = default;

void DistSize1D::AllocTags() {
    if (TagCount() == 0) AddTag("Dist", new DistCell(0.0));
}

void DistSize1D::DefaultTags() {
    if (TagCount() < 1) return;
    Cell* const value = TagM(0).GetDirt();
    if (value != nullptr && value->CellSKey() == DistCell::c_skey)
        static_cast<DistCell*>(value)->Ini(0.0);
}

double DistSize1D::Dist() const {
    Cell const* const value = TagCount() > 0 ? TagC(0).Get() : nullptr;
    return value != nullptr && value->IsInherited(DblCell::c_skey)
               ? static_cast<DblCell const*>(value)->Val()
               : 0.0;
}

bool DistSize1D::PopupIniName(DynamicString<char>& name) const {
    GlobalOpt const* const global = g_opt.m_obj != nullptr ? &g_opt.m_obj->Global() : nullptr;
    ec_DistUnits const mode(global != nullptr ? global->UnitsSystem() : 0);
    int const digits = global != nullptr ? global->UnitsDigits() : Units::c_auto_digits;
    DynamicString<char> text;
    Units::Printf<1>(text, Dist(), mode, digits);
    name.AddString(text.Str());
    return true;
}

void AddObjSetTagPath(TagPath& path, char const* ownerName, unsigned long long ownerKey, int setTag,
                      unsigned long long setKey, char const* setName, int tag,
                      unsigned long long valueKey, char const* name) {
    path.AddStep(ownerKey, setTag, setKey, setName);
    path.AddStep(setKey, tag, valueKey, name);
    path.m_name = name;
    path.SetStringPath(ownerName, ownerKey, setName, setKey, name, valueKey);
}

void AddChoiceMaterialsPath(TagPath& path) {
    path.AddStep(Choice::c_skey, GObj::e_TagMaterials, MaterialsCell::c_skey, "Materials");
    path.m_name = "Materials";
    path.SetStringPath("Choice", Choice::c_skey, "Materials", MaterialsCell::c_skey);
}

void AddChoiceSelfPath(TagPath& path) {
    path.AddStep(Choice::c_skey, -1, 0, "");
    path.SetStringPath("Choice", Choice::c_skey);
}

unsigned long long OptTagValueKey(OptTagDesc const& row) {
    switch (row.kind) {
    case OptTagKind::Int:
        return IntCell::c_skey;
    case OptTagKind::Dist:
        return DistCell::c_skey;
    default:
        return row.key;
    }
}

namespace {

// The options name their size presets with the distance formatter of this layer.
void ObjCellsPrintfDist(DynamicString<char>& out, double value, int unitsSystem, int digits) {
    Units::Printf<1>(out, value, ec_DistUnits(unitsSystem), digits);
}

} // namespace

void RegisterObjCells() {
    OptSetDistFormatter(&ObjCellsPrintfDist);
    RegisterCellClass<DistSize1D>();
    RegisterCellClass<PopupDistSize1D>();
    RegisterCellClass<ObjPanel>();
    RegisterCellClass<PortAxisOpt>();
    RegisterCellClass<Choice_RescanMaterials>();
    RegisterCellClass<BMaterial>();
}
