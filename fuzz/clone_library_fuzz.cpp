// The clone-to tools' library set-up and placement through the stand-in host: the stored
// library record (the current folder and file a user's options file holds, any values) and a
// shape file of any content in the library, then a tool started with the library as its source,
// a click that places the copies and an accept. The set-up must read the record and the folder
// whatever they hold, a file that does not load must place nothing, and what is placed must be
// finite (LibraryHostFuzz).
//
// Input: byte 0: bits 0-1 the "Lib Type" typed (0 1D, 1 2D, 2 3D, 3 wraps), bits 2-4 the tool
// (point, line, array, radial; the rest again), bit 5 "Instances"; bytes 1 and 2: the folder and
// file indexes stored in the chosen library's record (signed); then the shape file, written as
// "F/shape.s<n>d" of the library type's folder. The seeds in fuzz/corpus_clonelib are written by
// hand: a valid cube, line and outline of each type, and damaged copies of them.

#include "LibraryHostFuzz.h"

#include "options/OptLeg.h"
#include "servers/edit/CloneToServerKit.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

char const* const c_clone_lib_tools[] = {"CloneToPoint", "CloneToLine", "CloneToArray",
                                         "CloneToRadial"};
char const* const c_clone_lib_folders[] = {"ShapeLib1D/F/shape.s1d", "ShapeLib2D/F/shape.s2d",
                                           "ShapeLib3D/F/shape.s3d"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 3) return 0;
    LibraryHostFuzz& h = LibraryHostFuzz::Get();
    h.Start();
    int const type = data[0] & 3;
    char const* tool = c_clone_lib_tools[(data[0] >> 2) & 3];
    bool const instances = (data[0] & 0x20) != 0;
    h.Put(c_clone_lib_folders[type % 3],
          std::string(reinterpret_cast<char const*>(data + 3), size - 3));
    // The record the set-up reads, as a user's options file may hold it (saved with the library
    // root: the tool reads the options files at its start).
    if (OptLeg* leg = options.m_obj)
        for (std::size_t offset : c_clone_to_lib_entries)
            if (st_LIB_OPTIONS* rec = leg->LibOptions(offset)) {
                rec->dirIndex = static_cast<std::int8_t>(data[1]);
                rec->fileIndex = static_cast<std::int8_t>(data[2]);
            }
    h.UseLibrary();
    h.Run(std::string("new\nlayers 1\nactivate ") + tool + "\nset \"Source\" 1\nset \"Lib Type\" " +
          std::to_string(type) + "\n" + (instances ? "set \"Instances\" 1\n" : "") +
          "click top at 0 0 0\nclick top at 2 0 0\naccept\n");
    return 0;
}
