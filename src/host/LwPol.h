#pragma once

// Storage of NURBS data in host polygon tags: the tag ids, the chains that carry texts longer
// than one tag, the two tag readers, the number codec LWChunkString and the sketch-colour names.
//
// This is an exchange format: files written by earlier releases and by other writers must read
// back byte for byte, so every rule here is fixed.
//
// - A text of at most 255 characters lives in the single tag under its own id. A longer one is a
//   chain: pieces of 255 characters, piece k under (chain id & 0xFFFF0000) + k. When both exist
//   the single tag wins.
// - The codec keeps every character in 0x20 to 0x7F. An int below 64 is one digit character
//   (0x40 + value); any other int is a count character 0x20 + d followed by d six-bit digits,
//   least significant first. A double equal to an integer 0 to 31 is one small character
//   (0x20 + value); any other is 11 digits of its IEEE-754 pattern, least significant first.
//   The stream carries no type marks: a reader follows the field order of the polygon kind.
//
// Reads never trust the text: a read that meets a character outside its class, runs into the
// terminator or finds a NaN returns false and leaves its output unchanged; the caller drops the
// whole polygon. Nothing here allocates beyond the strings it is given. Host user-interface
// thread only (the tag readers call the host).

#include "base/DynamicString.h"
#include "hostsdk/MeshEditOp.h"
#include "hostsdk/PolygonHandler.h"

// The chain ids keep the piece index in their lower 16 bits.
inline constexpr unsigned c_lwChainMask = 0xFFFF0000u;
// Characters per tag: a longer text becomes a chain.
inline constexpr int c_lwTagPiece = 255;

// ---- Sketch colours ---------------------------------------------------------------------------

inline constexpr int c_sketchColorCount = 13;
// The names stored in the "COLR" tag come from the legacy polygon writer's table, the lowest
// user; the colour index is the position.
// The index of an exact (case-sensitive) name; -1 for null or any other text.
int SketchColorIndex(char const* name);
// The name of an index 0 to 12; null for any other.
char const* SketchColorName(int index);

// ---- Tag readers ------------------------------------------------------------------------------

// Where tag texts come from: the mesh-edit operation of a build, or the polygon-type access of
// a polygon-handler callback. A text answered belongs to the host.
class LwPolRead {
public:
    virtual ~LwPolRead() = default;
    // The tag's text, or null when the polygon has no such tag.
    virtual char const* GetPolTag(st_GCorePolygon* pol, unsigned id) const = 0;
};

class MeshEditOpLwPol : public LwPolRead {
public:
    explicit MeshEditOpLwPol(st_MeshEditOp* op) : m_op(op) {}
    char const* GetPolTag(st_GCorePolygon* pol, unsigned id) const override;

private:
    st_MeshEditOp* m_op;
};

class TypeAccessLWPol : public LwPolRead {
public:
    explicit TypeAccessLWPol(st_LWPolygonTypeAccess* access) : m_access(access) {}
    char const* GetPolTag(st_GCorePolygon* pol, unsigned id) const override;

private:
    st_LWPolygonTypeAccess* m_access;
};

// ---- Tag storage ------------------------------------------------------------------------------

// One scanned polygon of a layer read by the host NURBS model, and the tag storage. The record
// locates the polygon's vertices in the model's concatenated vertex list and its four tag texts
// in the model's four concatenated texts (character offsets; set for non-"FACE" polygons only).
class LwPol {
public:
    unsigned m_type = 0; // polygon type code
    int m_first = 0;     // first vertex in the concatenated vertex list
    int m_count = 0;     // vertex count
    int m_nurb = 0;      // offsets of this polygon's "NURB", "NKNT", "NWGT" and "CHCK" texts
    int m_nknt = 0;
    int m_nwgt = 0;
    int m_chck = 0;

    // Appends the text of tag id to out (out is not cleared, so many polygons can gather into one
    // string); when the polygon has no such tag, the chain of chainId (0: never chained). True
    // when the single tag or at least piece 0 was found. index and total (this polygon's place
    // in a run of total polygons; total 0: no run) only size out's growth ahead.
    static bool ReadPolTag(DynamicString<char>& out, LwPolRead const& reader, st_GCorePolygon* pol,
                           int index, int total, unsigned id, unsigned chainId);
    // The chain part of ReadPolTag alone: pieces 0, 1, 2 ... until one is missing.
    static bool ReadPolTagChain(DynamicString<char>& out, LwPolRead const& reader,
                                st_GCorePolygon* pol, int index, int total, unsigned chainId);
    // Up to 255 characters: the single tag (an empty text is stored as an empty tag). Longer:
    // the single tag is removed and the text written as a chain.
    static void WritePolTag(st_MeshEditOp* op, st_GCorePolygon* pol, unsigned id, unsigned chainId,
                            DynamicString<char> const& text);
    // The pieces of the text under chainId + k; nothing for an empty text. Pieces beyond the new
    // last one, left by an older longer chain, stay: readers decode by the counts and never reach
    // them.
    static void WritePolTagChain(st_MeshEditOp* op, st_GCorePolygon* pol, unsigned chainId,
                                 DynamicString<char> const& text);
};

// ---- Number codec -----------------------------------------------------------------------------

class LWChunkString : public DynamicString<char> {
public:
    int m_cursor = 0; // character position of the next read

    LWChunkString() = default;
    explicit LWChunkString(char const* text) : DynamicString<char>(text) {}

    // Empties the text and rewinds the cursor.
    void Reset() override;
    // Rewinds the cursor only.
    void Rewind() { m_cursor = 0; }

    // One field at the cursor; the cursor moves past it. False on any malformed field, the
    // output then unchanged and the cursor not meaningful.
    bool ChunkReadInt(int& out);
    bool ChunkReadDouble(double& out);
    bool ChunkReadFloat(float& out);
    // The same at an outside cursor, so that many readers can share one text; a field must end
    // at or before end (a negative end, or one past the terminator: the terminator). The cursor
    // moves only on success.
    bool ChunkReadInt(int& out, int& cursor, int end) const;
    bool ChunkReadDouble(double& out, int& cursor, int end) const;

    // Appends one field, keeping the terminator at the end.
    void ChunkWriteInt(int v);
    void ChunkWriteDouble(double v);

private:
    // A string that cannot be read from (a broken count or terminator) fails every read.
    bool IsReadable() const;
    void AppendRaw(char const* chars, int n);
};
