// Writes the seed corpus of the options-file fuzz target: block files (whole, of another
// version, short, damaged) and tree files (a changed tree, a tree of another layout, a refused
// stream), each behind its selector byte. Run by hand when a stored form changes:
//   options_make_corpus fuzz/corpus_options

#include "SeedFile.h"

#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptTagTable.h"
#include "options/OptionCells.h"
#include "options/SnapOpt.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The selector is 0 for block files and 1 for tree files. With n equal to 0 the stream holds the
// selector alone and data is not touched.
bool OptionsSeedBytes(std::string const& folder, char const* name, unsigned char selector,
                      unsigned char const* data, std::size_t n) {
    MemBlock stream(1024);
    MemBlockW writer(stream);
    writer.WriteNextRaw(&selector, 1);
    if (n > 0) writer.WriteNextRaw(data, n);
    return WriteStreamFile(folder, name, stream);
}

// The full image is always built, then only its first n bytes are stored, so n must not exceed
// OptLeg::c_size. A call with 40 stores the selector and 40 image bytes.
bool OptionsSeedBlock(std::string const& folder, char const* name, OptLeg const& leg,
                      std::size_t n) {
    unsigned char image[OptLeg::c_size];
    leg.WriteImage(image);
    return OptionsSeedBytes(folder, name, 0, image, n);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::string const folder = argv[1];
    // The table and both registrations come before the first options object or cell is made, and
    // the table is freed once the last seed is written.
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterOptionCells();
    bool ok = true;

    OptLeg leg;
    leg.SetDataVersion(OptLeg::c_data_version);
    std::strcpy(leg.DxfFolder(), "/home/user/drawings");
    leg.Snap().snap_grid_mode = 2;
    leg.UVStretchCell(1).IntM() = 3;
    ok &= OptionsSeedBlock(folder, "block_whole", leg, OptLeg::c_size);
    ok &= OptionsSeedBlock(folder, "block_short_40", leg, 40);
    ok &= OptionsSeedBlock(folder, "block_short_31", leg, 31);
    ok &= OptionsSeedBlock(folder, "block_cut_in_slot", leg, 670);
    OptLeg old;
    // Only the version is changed; the other fields stay as the constructor leaves them.
    old.SetDataVersion(2022.0);
    ok &= OptionsSeedBlock(folder, "block_2022", old, OptLeg::c_size);
    OptLeg bad;
    // The version stays current, so what is wrong with this block lies in its fields and not in
    // its age.
    bad.SetDataVersion(OptLeg::c_data_version);
    bad.Snap().snap_grid_value = 0.0;
    bad.Snap().snap_ruler_rel = 0;
    bad.LibOptions(OptLeg::c_off_lib_3d)->previewRows = 0;
    // Fills the whole field, which leaves no terminating zero inside it.
    std::memset(bad.DxfFolder(), 'd', OptLeg::c_dxf_folder_size);
    ok &= OptionsSeedBlock(folder, "block_damaged", bad, OptLeg::c_size);

    Opt tree;
    OptSetTagNumber(tree.TagM(Opt::e_SketchColor), 4);
    tree.Global().SetPresetPath("/presets");
    ok &= SaveSeed(folder, "tree_changed", 1, tree);
    // A plain HCell with three tags of its own is exported under the tree selector, in place of an
    // Opt.
    HCell other;
    other.AddTag("AutoLock", new IntCell(0));
    other.AddTag("Unknown", new DblCell(2.5));
    other.AddTag("SnapData", new SnapOpt());
    ok &= SaveSeed(folder, "tree_other_layout", 1, other);
    // Four 0xFF bytes read as a signed 32-bit number give -1 in either byte order.
    unsigned char const negative[] = {0xFF, 0xFF, 0xFF, 0xFF};
    ok &= OptionsSeedBytes(folder, "tree_negative_count", 1, negative, sizeof(negative));

    Cell::FreeCellTable();
    return ok ? 0 : 1;
}
