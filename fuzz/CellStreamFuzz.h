#pragma once

// Layout of a fuzz input for the tag-stream reader, and the tagged cells it reads into.
//
// One selector byte, then the stream data. The low three bits choose the data version the
// stream is read with (c_fuzz_versions), bit 3 the cell that reads it (FuzzTool or FuzzSet),
// the high four bits the block size of the stream the data is put in (FuzzBlockSizes), so that
// values straddle block boundaries in every way.
//
// The cells cover what the reader meets: nested tagged values, strings, an enumeration, a tag
// path, an external tag (never in a stream), the array, container, parameter, enumeration and
// point cells of FuzzStore, and legacy tags that map old records onto current
// tags directly, through a chain of old tags, through a parent step, into a dropped tagged
// value, to nowhere, and round in a cycle.

#include "StoredFormFuzz.h"

#include "cell/ContainerCells.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/LegacyTag.h"
#include "cell/ParamCells.h"
#include "cell/PointCell.h"
#include "cell/RegisterAllCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"

#include <limits>

inline constexpr double c_fuzz_versions[8] = {
    2023.0,   0.0, 5.2036, 5.5103, 2018.1, 5.2037, std::numeric_limits<double>::quiet_NaN(),
    2023.0001};

inline unsigned char CellFuzzSelector(int version, bool tool, int blockSizeIndex) {
    return static_cast<unsigned char>((version & 7) | (tool ? 8 : 0) | (blockSizeIndex << 4));
}

class FuzzSet : public HCell {
    CELL_IDENTITY(HCell, "FuzzSet")
    FuzzSet() {
        AddTag("Active", new IntCell(1));
        AddTag("Size", new DblCell(2.5));
        AddTag("Name", new StringCell(DynamicString<char>("set")));
    }
    static FuzzSet* Create() { return new FuzzSet(); }
};

class FuzzPanel : public HCell {
    CELL_IDENTITY(HCell, "FuzzPanel")
    FuzzPanel() {
        AddTag("Pos", new Vec3DCell(Vec3<double>(1.0, 2.0, 3.0)));
        AddTag("Inner", new FuzzSet());
    }
    static FuzzPanel* Create() { return new FuzzPanel(); }
};

// The stored forms that only appear as tag values: arrays, containers of values and of strings,
// parameters with their range, an enumeration, and a point cell with tags of its own.
class FuzzStore : public HCell {
    CELL_IDENTITY(HCell, "FuzzStore")
    FuzzStore() {
        AddTag("Elems", new DArElemICell());
        AddTag("Edges", new DArSEtpCell());
        AddTag("Points", new DAV3DCell());
        AddTag("Corners", new ContVec3DCell());
        AddTag("Names", new StringContCell());
        AddTag("Ratio", new DblParamCell(0.5, 0.0, 1.0));
        AddTag("Count", new IntParamCell(3, 1, 64));
        AddTag("Dist", new DistCell());
        AddTag("Angle", new AngleCell());
        AddTag("Edge", new ec_Edg4());
        auto* at = new Vec3DIoCell();
        at->AddTag("Weight", new DblCell(1.0));
        AddTag("At", at);
    }
    static FuzzStore* Create() { return new FuzzStore(); }
};

class FuzzBase : public HCell {
    CELL_IDENTITY(HCell, "FuzzBase")
    static constexpr s_LegacyPathStep c_depth_type[] = {{c_skey, "DepthType"}};
    static constexpr s_LegacyTagDesc c_legacy[] = {
        {"But2d", IntCell::c_skey, 5.2036, 5.2038, c_depth_type, 1},
    };
    static constexpr LegacyTagTable s_legacy{nullptr, c_legacy};

    FuzzBase() {
        AddTag("DepthType", new ec_2D3D(-1));
        AddTag("Depth", new DblCell(0.0));
    }
    static FuzzBase* Create() { return new FuzzBase(); }

    LEGACY_TAG_TABLE(s_legacy)
};

class FuzzTool : public FuzzBase {
    CELL_IDENTITY(FuzzBase, "FuzzTool")
    static constexpr s_LegacyPathStep c_radius_a[] = {{c_skey, "Set"}, {FuzzSet::c_skey, "Size"}};
    static constexpr s_LegacyPathStep c_size_z[] = {{c_skey, "SizeZ"}};
    static constexpr s_LegacyPathStep c_depth[] = {{FuzzBase::c_skey, "Depth"}};
    static constexpr s_LegacyPathStep c_gone[] = {{c_skey, "Gone"}};
    static constexpr s_LegacyPathStep c_back[] = {
        {c_skey, "Set"}, {FuzzSet::c_skey, c_tag_path_parent}, {c_skey, "Depth"}};
    static constexpr s_LegacyPathStep c_loop[] = {{c_skey, "Loop"}};
    static constexpr s_LegacyTagDesc c_legacy[] = {
        {"RadiusA", DblCell::c_skey, 5.2036, 5.2038, c_radius_a, 2},
        {"RadiusC", DblCell::c_skey, 5.2036, 5.2038, c_size_z, 1},
        {"SizeZ", DblCell::c_skey, 5.5103, 2018.1, c_depth, 1},
        {"Pan", FuzzPanel::c_skey, 5.5103, 0.0, nullptr, 0},
        {"Lost", DblCell::c_skey, 5.5103, 2018.1, c_gone, 1},
        {"Back", DblCell::c_skey, 5.5103, 2018.1, c_back, 3},
        {"Loop", DblCell::c_skey, 5.5103, 5.5103, c_loop, 1},
    };
    static constexpr LegacyTagTable s_legacy{&FuzzBase::s_legacy, c_legacy};

    FuzzTool() {
        AddTag("Set", new FuzzSet());
        AddExTag("Ext");
        AddTag("Path", new TagPathCell());
        AddTag("Flag", new BoolCell(true));
        AddTag("Label", new StringCell(DynamicString<char>("tool")));
        AddTag("Sub", new FuzzSet());
        AddTag("Store", new FuzzStore());
    }
    static FuzzTool* Create() { return new FuzzTool(); }

    LEGACY_TAG_TABLE(s_legacy)
};

// Starts the class registry with every class of the system and the fuzz cells; once.
inline bool StartCellFuzzRegistry() {
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterCellClass<FuzzSet>();
    RegisterCellClass<FuzzPanel>();
    RegisterCellClass<FuzzStore>();
    RegisterCellClass<FuzzBase>();
    RegisterCellClass<FuzzTool>();
    return true;
}
