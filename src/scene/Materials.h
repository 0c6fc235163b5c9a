#pragma once

// MaterialsCell: the list value cell of materials (CMaterial: surface name and base colour, as
// the host bridge reads them) that every choice holds in its first tag "Materials".
// Stored form: int32 count, then per material its name's stored form and its colour as three
// little-endian doubles.

#include "base/Container.h"
#include "base/DynamicString.h"
#include "cell/ContainerCells.h"
#include "mesh/polys/Elements.h"

class MaterialsCell : public ClassContCell {
    CELL_IDENTITY(ClassContCell, "MaterialsCell")
    static MaterialsCell* Create() { return new MaterialsCell(); }

    Container<CMaterial> m_mats;

    MaterialsCell() = default;
    ~MaterialsCell() override;

    void Copy(Cell const& other) override;
    // Same class, same names and colours in the same order.
    bool IsEqual(Cell const& other) const override;
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;

    int Count() const override { return m_mats.Length(); }
    DynamicString<char> Name(int index) const override;

    void Reset() { m_mats.Reset(); }
    // Appends a copy of the material.
    void Add(CMaterial const& m);
    // Sorts by name in ascending order (DynamicString::Cmp); equal names keep their order.
    void SortByName();
};
