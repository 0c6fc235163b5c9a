#pragma once

// The UV records of the legacy option block as the tool servers use them: the record a builder
// reads (st_UV_OPTIONS) and the panel's UV controls 0x8410 to 0x8413 ("Make UV Map",
// "Real-World Size", "U Size", "V Size") over it. A record lies at a byte offset of the block:
// make UV map (int32) at +0, real-world size (int32) at +4, the embedded stretch-mode cell at
// +8, U size (double) at +24, V size (double) at +32.
//
// Host user-interface thread only: the panel shows copies of the record's fields.

#include <cstddef>

struct st_UV_OPTIONS;

// A record: its byte offset and the index of its embedded stretch-mode cell.
struct ServerUVRecord {
    std::size_t offset;
    int cell;
};

// The record as the builders take it; all zero before start-up.
void ServerUVOptions(ServerUVRecord r, st_UV_OPTIONS& out);
// The record written from the options a tool maps by (the tools that set them before each
// mapping, so that they persist); nothing before start-up.
void ServerUVStore(ServerUVRecord r, st_UV_OPTIONS const& in);
// The panel's UV controls: the live value, or null for another id or where the control does not
// apply (the flags before it off).
void* ServerGetUV(ServerUVRecord r, unsigned long id);
// Whether id is one of the UV controls.
bool ServerIsUVCtl(unsigned long id);
// Stores a UV control's value: false (nothing stored) when the control does not apply now. A
// negative or non-finite size is stored as 0, and written back as 0 into the panel's value.
bool ServerSetUV(ServerUVRecord r, unsigned long id, void* value);
