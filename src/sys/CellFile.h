#pragma once

// One-cell files: a chunk file of the plain gate (VirtualGate.h) that holds exactly one chunk,
// one serialised cell. The ".nurbs" files (one NURBS model) and the case files of the
// regression vault are of this form.
//
// Loading trusts nothing in the file and says why it refused one: besides what the gate
// refuses (a short read, an unknown class key, a check value that does not match), a file of
// zero or of several chunks, a chunk of a class that is not the reader's (nor derived from it:
// an edit operation streams as the model it derives from), a chunk of the current form that
// was stored without its check value (every writer of this system stores one, so a zeroed
// check is damage, not an older file), data of a newer version than the reader's class writes,
// and a payload the cell's import refuses. The cell is then to be discarded.
//
// Host user-interface thread only; nothing is shared.

#include "base/DynamicString.h"

class Cell;
class VirtualGate;

enum class e_CellFile : int {
    Ok = 0,
    Unreadable,  // cannot be opened, is short, or names an unknown class or a wrong check
    NotOneChunk, // zero chunks or more than one
    OtherClass,  // a cell of another class
    Unchecked,   // stored without the check value of its payload
    Newer,       // written by a newer build
    Damaged,     // the cell's import refused the payload
};

// Reads the gate's file into the cell: the one chunk's payload imported with its data version.
e_CellFile LoadCellFile(VirtualGate& gate, Cell& cell);
// The same for the file at the path.
e_CellFile LoadCellFile(DynamicString<char> const& path, Cell& cell);
// Writes the cell as a one-chunk file at the path (see HddGate: a failed save leaves the old
// file whole); false when the export or a write fails.
bool SaveCellFile(DynamicString<char> const& path, Cell const& cell);
// A sentence for the user: "The file cannot be read.", ...; the empty text for Ok.
char const* CellFileWhy(e_CellFile result);
