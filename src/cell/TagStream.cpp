// The tag stream: the one persistent form of tagged cells (options files, presets, cell chunks
// and every tagged cell nested in a value). All integers little-endian and unaligned:
//
//   tag count                 int32   tags of the cell for which IsTag() is true
//   per such tag, in order:
//     name                    int32 n, then n 16-bit units (each byte sign-extended)
//     value class key         uint64  CellSKey() of the value
//     record size             uint64  bytes after this field, end marker included
//     data version text       int32 m, then m 16-bit units ("2023.000000")
//     value data              what the value's Export writes
//     end marker              1 byte, 0
//
// The record size lets a reader skip a record it cannot place without understanding it. Every
// record is read within its own bounds: its size is checked against the bytes left before
// anything else, and the reader stands at the record's end afterwards, whatever the value read,
// so that damaged data can neither send the reader back nor make it parse from inside a record.

#include "base/MemBlock.h"
#include "cell/HCell.h"
#include "cell/LegacyTag.h"

#include <cfloat>
#include <vector>

namespace {

// The shortest record: an empty name's count, the key and the size.
constexpr unsigned long long c_min_record = 4 + 8 + 8;

// Data of a record whose version text is empty or starts with a 0 were written before the
// version was recorded properly; they follow this layout.
constexpr char c_unversioned_data[] = "5.2036";

struct s_TagRecordHead {
    DynamicString<char> name;
    unsigned long long key = 0;
    // Offset of the record's end (just behind its end marker) from the start of the stream.
    unsigned long long end = 0;
};

// Reads the name, the value class key and the record size; false when one of them cannot be
// read, or when the record would reach past the data.
bool ReadRecordHead(MemBlockR& in, s_TagRecordHead& head) {
    unsigned long long size = 0;
    if (!head.name.Import(in, 0.0) || !in.ReadNext(head.key) || !in.ReadNext(size)) return false;
    if (size > in.BytesLeft()) return false;
    head.end = in.GetPos() + size;
    return true;
}

// Reads one record's data into tag and stands at the record's end. A value that read past its
// record has read the next record's bytes: that record fails, the next one is still found.
bool ReadRecordData(MemBlockR& in, Tag& tag, double version, s_TagRecordHead const& head) {
    bool const ok = tag.ImportTagData(in, version) && in.GetPos() <= head.end;
    in.SetPos(head.end);
    return ok;
}

bool IsRecordOf(BTag const& tag, s_TagRecordHead const& head) {
    if (!tag.IsTag()) return false;
    Cell const* const value = tag.Get();
    return value != nullptr && value->CellSKey() == head.key && tag.m_name.IsEqual(head.name);
}

} // namespace

// ---- Writing -----------------------------------------------------------------------------------

bool HCell::Export(MemBlockW& out) const {
    int const count = StreamTagCount();
    out.WriteNextRaw(&count, sizeof(count));
    for (int i = 0; i < TagCount(); ++i) {
        BTag const& tag = TagC(i);
        if (!tag.IsTag()) continue;
        Cell const* const value = tag.Get();
        // A tag without value has no record to write.
        if (value == nullptr) return false;
        unsigned long long const key = value->CellSKey();
        tag.m_name.Export(out);
        out.WriteNextRaw(&key, sizeof(key));
        if (!static_cast<Tag const&>(tag).ExportTagData(out)) return false;
    }
    return true;
}

bool Tag::ExportTagData(MemBlockW& out) const {
    if (m_value.m_obj == nullptr) return false;
    unsigned long long const start = out.GetPos();
    unsigned long long size = 0;
    out.WriteNextRaw(&size, sizeof(size));
    DynamicString<char> version;
    version.Printf(63, "%f", c_cell_data_version);
    version.Export(out);
    if (!m_value.m_obj->Export(out)) return false;
    unsigned char const end = 0;
    out.WriteNextRaw(&end, 1);
    // Back-patched once the record's length is known, so no value is written twice.
    size = out.GetPos() - start - sizeof(size);
    return out.WriteAtRaw(start, &size, sizeof(size));
}

// ---- Reading -----------------------------------------------------------------------------------

bool Tag::ImportTagData(MemBlockR& in, double /*version*/) {
    DynamicString<char> text;
    if (!text.Import(in, 0.0)) return false;
    if (text.IsEmpty() || text.Str()[0] == '0') text.SetString(c_unversioned_data);
    double const version = text.GetDouble();
    // Data written by a newer build cannot be understood here.
    if (version > c_cell_data_version) return false;
    if (m_value.m_obj == nullptr || !m_value.m_obj->Import(in, version)) return false;
    unsigned char end = 0;
    if (!in.ReadNext(end)) return false;
    Dirty();
    return true;
}

// A legacy record: the old value goes to the current tag that the legacy tag's path names. A
// record that cannot be placed is skipped; it never costs the other records their values.
static void ImportLegacyRecord(HCell& cell, MemBlockR& in, double version,
                               s_TagRecordHead const& head, int legacyIndex) {
    SObject<LegacyTag> legacy;
    cell.AllocLegacyTag(legacyIndex, legacy);
    if (legacy.m_obj == nullptr) {
        in.SetPos(head.end);
        return;
    }
    // A value that could not be read whole is not handed on.
    if (!ReadRecordData(in, *legacy.m_obj, version, head)) return;
    if (legacy.m_obj->m_target_ver == 0.0) return; // the old value is dropped
    SSlave<HCell> target;
    Index index;
    if (!cell.EvalTagPath(target, index, legacy.m_obj->m_path, legacy.m_obj->m_target_ver)) return;
    HCell* const receiver = target.GetObj();
    if (receiver == nullptr || index.m_val < 0 || index.m_val >= receiver->TagCount()) return;
    BTag& tag = receiver->TagM(index.m_val);
    Cell* const value = tag.IsTag() ? tag.GetM() : nullptr;
    // The receiving value takes the old value when it recognises its class; the answer is
    // released at once.
    if (value != nullptr && legacy.m_obj->GetM() != nullptr)
        value->Processing(*legacy.m_obj->GetM());
}

bool HCell::Import(MemBlockR& in, double version) {
    // A cell made without its tags gets them before reading.
    if (TagCount() == 0) AllocTags();
    if (version > c_cell_data_version) return false;
    int count = 0;
    if (!in.ReadNext(count) || count < 0) return false;
    if (static_cast<unsigned long long>(count) > in.BytesLeft() / c_min_record) return false;

    if (version == c_cell_data_version) {
        // Same version: records are matched by position.
        if (count != StreamTagCount()) return false;
        for (int i = 0; i < TagCount(); ++i) {
            BTag& tag = TagM(i);
            if (!tag.IsTag()) continue;
            s_TagRecordHead head;
            if (!ReadRecordHead(in, head)) return false;
            if (IsRecordOf(tag, head)) {
                if (!ReadRecordData(in, static_cast<Tag&>(tag), version, head)) return false;
            } else {
                // Not this tag's record: the tag keeps its value.
                in.SetPos(head.end);
            }
        }
    } else {
        // An older version, or one that is not a number: records are matched by name and class.
        // A class may hold two tags of one name and class: each record takes the first such
        // tag that no earlier record of this stream has filled.
        std::vector<char> filled(static_cast<size_t>(TagCount()), 0);
        for (int r = 0; r < count; ++r) {
            s_TagRecordHead head;
            if (!ReadRecordHead(in, head)) return false;
            int const legacy =
                LegacyTagFindByVerNameKey(version, head.name.Str(), head.key, DBL_MAX);
            if (legacy != -1) {
                ImportLegacyRecord(*this, in, version, head, legacy);
                continue;
            }
            int found = -1;
            for (int i = 0; i < TagCount() && found == -1; ++i)
                if (filled[i] == 0 && IsRecordOf(TagC(i), head)) found = i;
            // A record whose value cannot be read is skipped like one that has no tag here.
            if (found != -1) {
                filled[found] = 1;
                ReadRecordData(in, static_cast<Tag&>(TagM(found)), version, head);
            } else
                in.SetPos(head.end);
        }
    }
    Dirty();
    return true;
}
