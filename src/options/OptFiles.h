#pragma once

// The two options files in the per-user settings folder
// (<maker folder>/<host name>/ver2023.0/options_hw<machine>.cfg and the same name + "g"):
//
// - the block file: the legacy option block's 3000-byte image (OptLeg::WriteImage);
// - the tree file: the options tree's tag stream, nothing around it.
//
// LoadOptions runs at every tool and command activation, SaveOptions at tool ends, panel sets
// and in the options command. Saving writes each file to a temporary file renamed over the old
// one, so a failed save leaves the previous files whole. Loading never creates folders; saving
// creates the folder chain.
//
// Data of another version is never interpreted: a block of any data version but 2023.0 gives
// the default settings (the header's reserved fields and the DXF folder kept), and tree records
// of a newer data version are skipped by the cell model, their tags keeping their values. The
// version folder of the path already keeps the files of other releases apart, so such a file
// can only be damaged or copied by hand, and the next save replaces it.
//
// Host user-interface thread only.

#include "base/Path.h"
#include "base/SObject.h"

#include <cstddef>

class OptLeg;
class Opt;

// The machine number that names the files: the host's "System ID" with its low 28 bits, minus
// 65536 for a host build (bits 4 to 15 of "Product Info") below 2285.
int OptionsMachineNumber(int systemId, int productInfo);

// Where the host's "System ID" and "Product Info" come from; installed by the host layer.
// Without one the services object's machine identifier is the system ID and the build is taken
// as current.
using OptHostIdSource = bool (*)(int& systemId, int& productInfo);
void SetOptionsHostIdSource(OptHostIdSource source);

// The block file's full path; with `create` its folders are made. False with `out` emptied when
// the settings folder is not known.
bool OptionsBlockPath(Path<char>& out, bool create);
// The tree file's full path (never creates folders).
bool OptionsTreePath(Path<char>& out);

// The largest tree file read; a larger one counts as unreadable.
inline constexpr unsigned long long c_options_tree_max = 64ull << 20;

// What the load does with the bytes of each file, apart from the files (also the entry points of
// the fuzz tests):
// - OptionsTakeBlock: the block file's first n bytes (null: no file) into the block, then the
//   defaults for a short file or another data version, then Sanitize; true when the image was
//   whole.
// - OptionsTakeTree: the tree file's bytes imported into the held tree by name and class; a
//   refused stream replaces the tree by a fresh one. False, with nothing done, for no bytes.
bool OptionsTakeBlock(OptLeg& leg, unsigned char const* data, std::size_t n);
bool OptionsTakeTree(SObject<Opt>& tree, unsigned char const* data, std::size_t n);

// Reads both files into the held objects (either holder may be empty: its file is not read),
// may replace the tree object when its stream is refused, sanitises the block, refreshes the
// tree, marks it loaded and rebuilds the library tree. True when the block file or the tree
// file was read whole.
bool LoadOptions(SObject<OptLeg>& leg, SObject<Opt>& tree);

// Writes both files. True only when both were written whole. A block file that cannot be made
// still lets the tree file be written; a block file written short leaves the tree file alone.
// False, with nothing written, when either holder is empty.
bool SaveOptions(SObject<OptLeg>& leg, SObject<Opt>& tree);
