// Feeds arbitrary bytes to the options load as the contents of one of the two options files.
// The first byte chooses the file: even the block file, odd the tree file; the rest is the
// file. Whatever the bytes, the block must come out of the version and with values the tools
// can divide by, and write an image that reads back to the same bytes; the tree must keep its
// 104 tags and write a stream that a fresh tree reads back to the same bytes.

#include "FuzzCheck.h"

#include "cell/RegisterAllCells.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/OptionCells.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

bool StartOptionsFuzzRegistry() {
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterOptionCells();
    return true;
}

void OptionsFuzzBlock(unsigned char const* data, std::size_t size) {
    OptLeg leg;
    OptionsTakeBlock(leg, data, size);
    Require(leg.DataVersion() == OptLeg::c_data_version);
    Require(std::memchr(leg.DxfFolder(), 0, OptLeg::c_dxf_folder_size) != nullptr);
    SNAP_OPTIONS const& snap = leg.Snap();
    Require(std::isfinite(snap.snap_grid_value) && snap.snap_grid_value > 0.0);
    Require(std::isfinite(snap.snap_ruler_abs) && snap.snap_ruler_abs > 0.0);
    Require(snap.snap_ruler_rel >= 1 && snap.snap_ruler_rel <= 100);
    Require(snap.snap_grid_mode >= 0 && snap.snap_grid_mode <= 2);
    for (std::size_t offset : OptLeg::c_lib_offsets)
        Require(leg.LibOptions(offset)->previewRows >= 1);
    Require(!leg.Sanitize()); // the load left nothing to mend

    unsigned char image[OptLeg::c_size];
    leg.WriteImage(image);
    OptLeg again;
    Require(OptionsTakeBlock(again, image, sizeof(image)));
    unsigned char image2[OptLeg::c_size];
    again.WriteImage(image2);
    Require(std::memcmp(image, image2, sizeof(image)) == 0);
}

void OptionsFuzzTree(unsigned char const* data, std::size_t size) {
    SObject<Opt> tree;
    tree.m_obj = new Opt();
    OptionsTakeTree(tree, data, size);
    Require(tree.m_obj != nullptr && tree.m_obj->TagCount() == Opt::c_tag_count);
    tree.m_obj->Refresh();
    FuzzBytes const bytes = ExportedBytes(*tree.m_obj);

    SObject<Opt> fresh;
    fresh.m_obj = new Opt();
    Opt* const before = fresh.m_obj;
    Require(OptionsTakeTree(fresh, bytes.data(), bytes.size()));
    Require(fresh.m_obj == before); // its own stream is never refused
    Require(ExportedBytes(*fresh.m_obj) == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const started = StartOptionsFuzzRegistry();
    Require(started);
    if (size == 0) return 0;
    if ((data[0] & 1) == 0)
        OptionsFuzzBlock(data + 1, size - 1);
    else
        OptionsFuzzTree(data + 1, size - 1);
    return 0;
}
