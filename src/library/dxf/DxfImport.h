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

class CdxfBObj;
class Elements;
class GObj;

// Reads the file (or the bytes in memory, or a stream) into the receiver and finishes it
// (CdxfBObj::Finish); false when it cannot be opened. The three share one reader.
bool DxfReadFile(char const* path, CdxfBObj& rec);
bool DxfReadMemory(char const* data, std::size_t size, CdxfBObj& rec);
bool DxfReadStream(std::istream& in, CdxfBObj& rec);

// One working object over elems per layer record, then every top-level entity built into them
// with its layer's sketch colour; what the expansion skips goes to the receiver's report. At
// most limit entities are built (block expansion counted).
void DxfBuildGroups(CdxfBObj& rec, Elements& elems, Container<GObj>& groups,
                    long long limit = c_dxfMaxBuiltEntities);
