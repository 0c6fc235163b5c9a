#pragma once

// Reading a DXF drawing into working geometry, without the host: dxflib reads the file into a
// receiver (CdxfBObj), then every top-level entity is built into the working object (GObj) of
// its layer, one per layer record in layer order, over one element sink. The host command
// writes each object into its host layer.
//
// A fresh dxflib reader is made for every read: the reader keeps state from one file to the
// next, and a damaged file must not leave any behind for the following import.

#include "base/Container.h"
#include "library/dxf/DxfEntity.h"

#include <cstddef>
#include <iosfwd>
#include <string>

class CdxfBObj;
class Elements;
class GObj;

// The groups (code and value) of a DXF text in memory, as dxflib's file reader splits them: a
// line ends after a line feed or at 1023 bytes, is cut at a NUL byte, and a line that holds
// nothing leaves the text of the previous one of its kind; the code line is stripped of blanks
// and line ends and read as a number as strtol reads it (0 when it is none), the value line only
// of its line ends. The reader hands the pairs over without a heap block per line.
class DxfGroupReader {
public:
    // Where a line lies in the bytes: [begin, end) without its line feed; cut when it ended at
    // the buffer's room (its next bytes are read as the next line).
    struct Span {
        std::size_t begin = 0, end = 0;
        bool cut = false;
    };

    DxfGroupReader(char const* data, std::size_t size);

    // The next pair; false at the end of the bytes (nothing more to hand over).
    bool Next(int& code, std::string& value);
    // The value line of the pair Next gave last.
    Span ValueLine() const { return m_valueLine; }

private:
    // One line into text as dxflib's getStrippedLine reads it from a file; false at the end.
    bool Line(std::string& text, bool stripBlanks, Span& span);

    char const* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_end = false; // a read went past the last byte (the file's end-of-file flag)
    std::string m_code;
    std::string m_value;
    Span m_valueLine;
};

// Reads the file (or the bytes in memory, or a stream) into the receiver and finishes it
// (CdxfBObj::Finish); false when it cannot be opened. The three share one reader. A count that
// makes dxflib reserve room for the vertices, control points, knots or fit points that follow is
// first lowered to the number of those the entity holds (found with DxfGroupReader), a negative
// one raised to 0: dxflib reserves and clears what the count asks for, so a damaged count would
// take gigabytes from a file of a hundred bytes, fail, or (the least int) write through a null
// list.
bool DxfReadFile(char const* path, CdxfBObj& rec);
bool DxfReadMemory(char const* data, std::size_t size, CdxfBObj& rec);
bool DxfReadStream(std::istream& in, CdxfBObj& rec);

// One working object over elems per layer record, then every top-level entity built into them
// with its layer's sketch colour; what the expansion skips goes to the receiver's report. At
// most limit entities are built (block expansion counted).
void DxfBuildGroups(CdxfBObj& rec, Elements& elems, Container<GObj>& groups,
                    long long limit = c_dxfMaxBuiltEntities);
