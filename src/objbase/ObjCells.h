#pragma once

// Small cells that the objects and the options tree share:
//
// - ObjPanel: stands for the obsolete panel tag of stairs and shingles when older stored data
//   is read; it has no tags and its stored data is skipped.
// - PortAxisOpt: the working-axis option, one tag "PortAxis" (IntCell, default 1); floors,
//   roofs, shingles and the global options hold one.
// - DistSize1D: one distance with a unit-formatted preset name.
// - Choice_RescanMaterials: the empty message that makes a choice reload its material list
//   from the scene when it processes one.

#include "cell/HCell.h"

class ObjPanel : public HCell {
    CELL_IDENTITY(HCell, "ObjPanel")
    static ObjPanel* Create() { return new ObjPanel(); }
    ~ObjPanel() override;

    // The old panel data is ignored: nothing is read and the read succeeds. The caller of a tag
    // stream skips the record by its stored size.
    bool Import(MemBlockR& /*in*/, double /*version*/) override { return true; }
};

class PortAxisOpt : public HCell {
    CELL_IDENTITY(HCell, "PortAxisOpt")
    static constexpr int c_port_axis_default = 1;

    PortAxisOpt() { AllocTags(); }
    ~PortAxisOpt() override;
    static PortAxisOpt* Create() { return new PortAxisOpt(); }

    void AllocTags() override;
    void DefaultTags() override;

    // The index of the tag of that name; -1 for none.
    static int FindTagName(char const* name);
    int PortAxis() const;
};

// A size of one distance, tag "Dist" (DistCell, default 0). Listed among presets, it names
// itself by the distance in the global output units and precision, e.g. "0.25[m]".
class DistSize1D : public HCell {
    CELL_IDENTITY(HCell, "DistSize1D")
    DistSize1D() { AllocTags(); }
    ~DistSize1D() override;
    static DistSize1D* Create() { return new DistSize1D(); }

    void AllocTags() override;
    void DefaultTags() override;
    // Appends the formatted distance; always true.
    bool PopupIniName(DynamicString<char>& name) const override;

    double Dist() const;
};

class Choice_RescanMaterials : public Cell {
    CELL_IDENTITY(Cell, "Choice_RescanMaterials")
    static Choice_RescanMaterials* Create() { return new Choice_RescanMaterials(); }
};

// The value that tag i of owner presents (its own value, or for an external tag its target's)
// as class C; null when the tag is missing, has no value or the value is not a C. Objects and
// option sets reach their nested tools, sets and panels through it.
template <class C>
C* ObjTagCell(HCell& owner, int i) {
    if (i < 0 || i >= owner.TagCount()) return nullptr;
    Cell* const c = owner.TagM(i).GetM();
    return c != nullptr && c->IsInherited(C::c_skey) ? static_cast<C*>(c) : nullptr;
}
template <class C>
C const* ObjTagCell(HCell const& owner, int i) {
    if (i < 0 || i >= owner.TagCount()) return nullptr;
    Cell const* const c = owner.TagC(i).Get();
    return c != nullptr && c->IsInherited(C::c_skey) ? static_cast<C const*>(c) : nullptr;
}

// Resets the tagged cell that tag i of owner holds by its own DefaultTags and marks the tag
// dirty; nothing when the tag holds no tagged cell.
void ObjResetTagSet(HCell& owner, int i);

// Appends to a panel control's path the two steps owner / set / tag, where the option set is
// the owner's member at `setTag`, and takes the tag's name and the text of the three names.
void AddObjSetTagPath(class TagPath& path, char const* ownerName, unsigned long long ownerKey,
                      int setTag, unsigned long long setKey, char const* setName, int tag,
                      unsigned long long valueKey, char const* name);

// A panel path to the material list of the choice that owns the panel (Choice -> "Materials"),
// the items of material combos.
void AddChoiceMaterialsPath(class TagPath& path);
// A panel path to the choice that owns the panel itself, the target of its buttons.
void AddChoiceSelfPath(class TagPath& path);

// The value class a panel path names for an option tag, from its table row: integer and
// distance rows hold the plain value cells, the others the class the row names.
unsigned long long OptTagValueKey(struct OptTagDesc const& row);

// Registers the cells of this file and PopupDistSize1D, and installs the distance formatter of
// the options' preset names.
void RegisterObjCells();

// Lets the numeric panels that working objects hold in their tag "Pan" find the object's
// scene node and scene.
void InstallObjPanelOwner();
