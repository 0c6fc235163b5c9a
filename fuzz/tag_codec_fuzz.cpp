// Feeds arbitrary text to the polygon-tag codec and the tag chains. Properties that hold for
// every input:
//  - fields decoded in any order of ints and doubles re-encode to texts that decode to the same
//    values; the cursor only moves forward and never past the terminator; a failed read leaves
//    its output unchanged;
//  - a text written as a tag (single or chain) through the stand-in host reads back whole.
//
// Input: one selector byte, then the text. Bit 0 of the selector chooses the check; the other
// bits seed the order of int and double fields. The seeds in fuzz/corpus_tags are written by
// hand.

#include "host/LwPol.h"

#include "FuzzCheck.h"

#include "SimEdit.h"
#include "SimMesh.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string CText(std::uint8_t const* data, std::size_t size) {
    std::string s(reinterpret_cast<char const*>(data), size);
    std::size_t const nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    return s;
}

// Reads one field of the kind the pattern gives field number `field`; the value as a double.
bool ReadField(LWChunkString& s, unsigned pattern, int field, double& out) {
    if ((pattern >> (field % 7)) & 1u) {
        int v = 0x5A5A5A5A;
        bool const ok = s.ChunkReadInt(v);
        Require(ok || v == 0x5A5A5A5A);
        out = v;
        return ok;
    }
    double v = 0.125;
    bool const ok = s.ChunkReadDouble(v);
    Require(ok || v == 0.125);
    out = v;
    return ok;
}

void CheckDecode(std::uint8_t pattern, std::string const& text) {
    LWChunkString s(text.c_str());
    LWChunkString again;
    std::vector<double> values;
    for (int field = 0;; ++field) {
        int const before = s.m_cursor;
        double v = 0;
        if (!ReadField(s, pattern, field, v)) break;
        Require(s.m_cursor > before && s.m_cursor <= int(text.size()));
        values.push_back(v);
        if ((pattern >> (field % 7)) & 1u)
            again.ChunkWriteInt(int(v));
        else
            again.ChunkWriteDouble(v);
    }
    // The re-encoded fields read back to the same values in the same order.
    for (std::size_t field = 0; field < values.size(); ++field) {
        double v = 0;
        Require(ReadField(again, pattern, int(field), v) && v == values[field]);
    }
}

void CheckChain(std::string const& text) {
    SimMesh mesh;
    SimEdit edit(mesh);
    st_MeshEditOp* op = edit.Op();
    double const c[3] = {0, 0, 0};
    HostPointId p = op->newPoint(op->editState, c);
    HostPolygonId pol = op->newPolygon(op->editState, VH_TYPE_CUR2, nullptr, nullptr, 1, &p);
    Require(pol != nullptr);
    LwPol::WritePolTag(op, pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN, DynamicString<char>(text.c_str()));
    MeshEditOpLwPol reader(op);
    DynamicString<char> back;
    Require(LwPol::ReadPolTag(back, reader, pol, 0, 0, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN));
    Require(back.CharCount() == int(text.size()));
    Require(std::memcmp(back.Str(), text.data(), text.size()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 1) return 0;
    std::string const text = CText(data + 1, size - 1);
    if (data[0] & 1)
        CheckChain(text);
    else
        CheckDecode(std::uint8_t(data[0] >> 1), text);
    return 0;
}
