#include "sys/HddGate.h"
#include "base/Container.h"
#include "cell/Crc64.h"
#include "sys/Chunk.h"

#include "GateCells.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

DynamicString<char> GateText(const std::string& s) {
    DynamicString<char> text;
    text.SetString(s.c_str());
    return text;
}

bool GateLoad(const std::string& path, Container<Chunk>& chunks) {
    HddGate gate(GateText(path));
    return gate.LoadChunks(chunks);
}

class HddGateTest : public ::testing::Test {
protected:
    GateRegistry registry;
    SysTempFolder tmp;
};

TEST_F(HddGateTest, EmptyListIsFourZeroBytes) {
    Container<Chunk> none;
    HddGate gate(GateText(tmp / "empty.vemro"));
    EXPECT_TRUE(gate.SaveChunks(none));
    EXPECT_FALSE(gate.IsOpenGate());
    EXPECT_EQ(SysReadFile(tmp / "empty.vemro"), std::string(4, '\0'));
    Container<Chunk> back;
    EXPECT_TRUE(GateLoad(tmp / "empty.vemro", back));
    EXPECT_EQ(back.Length(), 0);
}

TEST_F(HddGateTest, SavedCellIsLaidOutByteExact) {
    GateTestCell cell;
    cell.m_bytes = std::string("payload\0\x80\xFFz", 11);
    HddGate gate(GateText(tmp / "cell.vemro"));
    ASSERT_TRUE(gate.SaveCell(cell));

    const std::string expected = GateBytes()
                                     .U32(1)
                                     .U64(GateTestCell::c_skey)
                                     .I32(-2)
                                     .U64(0)
                                     .U32(0)
                                     .U64(cell.m_bytes.size())
                                     .U64(Crc64(cell.m_bytes.data(), cell.m_bytes.size()))
                                     .VersionBlock("2023.0000")
                                     .Raw(cell.m_bytes)
                                     .Str();
    const std::string file = SysReadFile(tmp / "cell.vemro");
    EXPECT_EQ(file.size(), 4 + 70 + cell.m_bytes.size());
    EXPECT_EQ(file, expected);
    EXPECT_EQ(static_cast<unsigned char>(file[12]), 0xFE); // the marker
    EXPECT_EQ(static_cast<unsigned char>(file[15]), 0xFF);

    Container<Chunk> chunks;
    ASSERT_TRUE(GateLoad(tmp / "cell.vemro", chunks));
    ASSERT_EQ(chunks.Length(), 1);
    EXPECT_EQ(chunks[0]->m_key, GateTestCell::c_skey);
    EXPECT_STREQ(chunks[0]->m_version.Str(), "2023.0000");
    EXPECT_EQ(GatePayloadOf(chunks[0]->m_payload), cell.m_bytes);

    GateTestCell back;
    MemBlockR reader(chunks[0]->m_payload);
    EXPECT_TRUE(back.Import(reader, chunks[0]->m_version.GetDouble()));
    EXPECT_EQ(back.m_bytes, cell.m_bytes);
    EXPECT_EQ(back.m_importedVersion, 2023.0);
}

TEST_F(HddGateTest, ChunksRoundTripWithTheirReservedValuesAndLargePayloads) {
    Container<Chunk> chunks;
    std::string big(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + (i >> 9));
    for (int k = 0; k < 3; ++k) {
        std::unique_ptr<Chunk> c(new Chunk(GateTestCell::c_skey, 5.25 + k, 77ull + k, 5u + k));
        MemBlockW w(c->m_payload);
        if (k == 1) w.WriteNextRaw(big.data(), big.size());
        if (k == 2) w.WriteNextRaw("abc", 3);
        chunks.m_items =
            MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity, c.release(), 4);
    }
    HddGate gate(GateText(tmp / "sub/dir/three.vemro")); // missing folders are created
    ASSERT_TRUE(gate.SaveChunks(chunks));
    Container<Chunk> back;
    ASSERT_TRUE(GateLoad(tmp / "sub/dir/three.vemro", back));
    ASSERT_EQ(back.Length(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(back[k]->m_reserved64, 77ull + k);
        EXPECT_EQ(back[k]->m_reserved32, 5u + k);
        EXPECT_EQ(GatePayloadOf(back[k]->m_payload), GatePayloadOf(chunks[k]->m_payload));
    }
    EXPECT_STREQ(back[1]->m_version.Str(), "6.2500");
    // Large payloads arrive in pieces of at most 1 MiB.
    EXPECT_EQ(back[1]->m_payload.BlockSize(), 1ull << 20);
    EXPECT_EQ(back[2]->m_payload.BlockSize(), 3u);
}

TEST_F(HddGateTest, EmptyPayloadAndUncheckedPayload) {
    GateTestCell cell;
    HddGate gate(GateText(tmp / "e.vemro"));
    ASSERT_TRUE(gate.SaveCell(cell));
    const std::string file = SysReadFile(tmp / "e.vemro");
    EXPECT_EQ(file.size(), 74u);
    EXPECT_EQ(file.substr(28, 16), std::string(16, '\0')); // size 0, CRC of nothing 0

    // A stored CRC of 0 checks nothing, whatever the payload.
    const std::string unchecked = GateBytes()
                                      .U32(1)
                                      .U64(GateTestCell::c_skey)
                                      .I32(-2)
                                      .U64(0)
                                      .U32(0)
                                      .U64(5)
                                      .U64(0)
                                      .VersionBlock("2023.0000")
                                      .Raw("hello")
                                      .Str();
    SysWriteFile(tmp / "u.vemro", unchecked);
    Container<Chunk> chunks;
    EXPECT_TRUE(GateLoad(tmp / "u.vemro", chunks));
    ASSERT_EQ(chunks.Length(), 1);
    EXPECT_EQ(GatePayloadOf(chunks[0]->m_payload), "hello");
}

TEST_F(HddGateTest, DamagedFilesFailCleanly) {
    const auto chunkOf = [](unsigned long long key, unsigned long long size, unsigned long long crc,
                            const std::string& payload) {
        return GateBytes()
            .U32(1)
            .U64(key)
            .I32(-2)
            .U64(0)
            .U32(0)
            .U64(size)
            .U64(crc)
            .VersionBlock("2023.0000")
            .Raw(payload)
            .Str();
    };
    const unsigned long long goodCrc = Crc64("hello", 5);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"crc mismatch", chunkOf(GateTestCell::c_skey, 5, goodCrc, "hellp")},
        {"unknown key", chunkOf(0x1234567812345678ull, 5, goodCrc, "hello")},
        {"huge payload size", chunkOf(GateTestCell::c_skey, 1ull << 62, goodCrc, "hello")},
        {"payload past the end", chunkOf(GateTestCell::c_skey, 6, goodCrc, "hello")},
        {"huge version block", GateBytes()
                                   .U32(1)
                                   .U64(GateTestCell::c_skey)
                                   .I32(-2)
                                   .U64(0)
                                   .U32(0)
                                   .U64(0)
                                   .U64(0)
                                   .U64(~0ull)
                                   .Str()},
        {"negative version count", GateBytes()
                                       .U32(1)
                                       .U64(GateTestCell::c_skey)
                                       .I32(-2)
                                       .U64(0)
                                       .U32(0)
                                       .U64(0)
                                       .U64(0)
                                       .U64(8)
                                       .I32(-3)
                                       .U32(0)
                                       .Str()},
        {"version count past its block", GateBytes()
                                             .U32(1)
                                             .U64(GateTestCell::c_skey)
                                             .I32(-2)
                                             .U64(0)
                                             .U32(0)
                                             .U64(0)
                                             .U64(0)
                                             .U64(6)
                                             .U32(9)
                                             .Raw("ab")
                                             .Str()},
        {"huge chunk count", GateBytes().U32(0xFFFFFFFFu).Str()},
        {"truncated count", std::string("\x01\x00", 2)},
        {"nothing at all", std::string()},
    };
    for (const Case& c : cases) {
        SysWriteFile(tmp / "bad.vemro", c.bytes);
        Container<Chunk> chunks;
        HddGate gate(GateText(tmp / "bad.vemro"));
        EXPECT_FALSE(gate.LoadChunks(chunks)) << c.name;
        EXPECT_FALSE(gate.IsOpenGate()) << c.name;
    }
    Container<Chunk> chunks;
    EXPECT_FALSE(GateLoad(tmp / "missing.vemro", chunks));
    EXPECT_FALSE(GateLoad(tmp.Path(), chunks)); // a folder is no chunk file
    ASSERT_EQ(::mkfifo((tmp / "pipe.vemro").c_str(), 0600), 0);
    EXPECT_FALSE(GateLoad(tmp / "pipe.vemro", chunks)); // and a pipe is not waited on
}

TEST_F(HddGateTest, TruncatedFileKeepsTheChunksReadBeforeTheFault) {
    GateTestCell cell;
    cell.m_bytes = "first chunk";
    Container<Chunk> two;
    for (int k = 0; k < 2; ++k) {
        std::unique_ptr<Chunk> c(new Chunk(GateTestCell::c_skey, 2023.0, 0, 0));
        MemBlockW w(c->m_payload);
        w.WriteNextRaw(cell.m_bytes.data(), cell.m_bytes.size());
        two.m_items = MoveItemToCont(two.m_items, two.m_count, two.m_capacity, c.release(), 2);
    }
    HddGate gate(GateText(tmp / "two.vemro"));
    ASSERT_TRUE(gate.SaveChunks(two));
    const std::string whole = SysReadFile(tmp / "two.vemro");
    SysWriteFile(tmp / "two.vemro", whole.substr(0, whole.size() - 3));
    Container<Chunk> back;
    EXPECT_FALSE(GateLoad(tmp / "two.vemro", back));
    ASSERT_GE(back.Length(), 1);
    EXPECT_EQ(GatePayloadOf(back[0]->m_payload), "first chunk");
}

TEST_F(HddGateTest, OlderMarkersLoadWithTheOldVersionText) {
    const std::string withBlock = GateBytes()
                                      .U32(1)
                                      .U64(GateTestCell::c_skey)
                                      .I32(-1)
                                      .U64(0)
                                      .U32(0)
                                      .U64(2)
                                      .U64(Crc64("ok", 2))
                                      .VersionBlock("2023.0000")
                                      .Raw("ok")
                                      .Str();
    const std::string withoutBlock = GateBytes()
                                         .U32(1)
                                         .U64(GateTestCell::c_skey)
                                         .I32(0)
                                         .U64(0)
                                         .U32(0)
                                         .U64(2)
                                         .U64(Crc64("ok", 2))
                                         .Raw("ok")
                                         .Str();
    for (const std::string& bytes : {withBlock, withoutBlock}) {
        SysWriteFile(tmp / "old.vemro", bytes);
        Container<Chunk> chunks;
        ASSERT_TRUE(GateLoad(tmp / "old.vemro", chunks));
        ASSERT_EQ(chunks.Length(), 1);
        EXPECT_STREQ(chunks[0]->m_version.Str(), "5.2036");
        EXPECT_EQ(GatePayloadOf(chunks[0]->m_payload), "ok");
    }
}

TEST_F(HddGateTest, VersionCharactersAboveAsciiAreSignExtended) {
    Container<Chunk> chunks;
    DynamicString<char> version;
    version.SetString("v\xE9");
    chunks.m_items = MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity,
                                    new Chunk(GateTestCell::c_skey, version, 0, 0), 1);
    HddGate gate(GateText(tmp / "v.vemro"));
    ASSERT_TRUE(gate.SaveChunks(chunks));
    const std::string file = SysReadFile(tmp / "v.vemro");
    // Version block size 4 + 2n, then the units 'v' 00 and E9 FF.
    EXPECT_EQ(file.substr(44, 8), GateBytes().U64(8).Str());
    EXPECT_EQ(file.substr(52, 8), std::string("\x02\0\0\0v\0\xE9\xFF", 8));
    Container<Chunk> back;
    ASSERT_TRUE(GateLoad(tmp / "v.vemro", back));
    EXPECT_STREQ(back[0]->m_version.Str(), "v\xE9");
}

TEST_F(HddGateTest, OpenModesAreKeptApart) {
    HddGate gate(GateText(tmp / "m.vemro"));
    EXPECT_TRUE(gate.Close()); // nothing open
    EXPECT_FALSE(gate.Read(nullptr, 0));
    ASSERT_TRUE(gate.Open(e_RW_WRITE));
    EXPECT_EQ(gate.Mode(), 1);
    EXPECT_FALSE(gate.Open(e_RW_READ));
    char byte = 0;
    EXPECT_FALSE(gate.Read(&byte, 1));
    EXPECT_TRUE(gate.Write("abc", 3));
    EXPECT_TRUE(gate.Write(nullptr, 0));
    EXPECT_TRUE(gate.Close());
    EXPECT_EQ(gate.Mode(), -1);
    EXPECT_EQ(SysReadFile(tmp / "m.vemro"), "abc");

    ASSERT_TRUE(gate.Open(e_RW_READ));
    EXPECT_FALSE(gate.Write("x", 1));
    EXPECT_EQ(gate.BytesLeft(), 3u);
    char buf[4] = {};
    EXPECT_TRUE(gate.Read(buf, 2));
    EXPECT_EQ(gate.BytesLeft(), 1u);
    EXPECT_FALSE(gate.Read(buf, 2)); // a short read
    EXPECT_TRUE(gate.Close());
    EXPECT_FALSE(gate.Open(static_cast<e_RW>(7)));
}

TEST_F(HddGateTest, FailedSaveLeavesTheOldFileWhole) {
    GateTestCell old;
    old.m_bytes = "the previous preset";
    HddGate first(GateText(tmp / "keep.vemro"));
    ASSERT_TRUE(first.SaveCell(old));
    const std::string before = SysReadFile(tmp / "keep.vemro");

    GateTestCell big;
    big.m_bytes.assign(300000, 'b');
    {
        SysFileSizeLimit limit(100000);
        HddGate gate(GateText(tmp / "keep.vemro"));
        EXPECT_FALSE(gate.SaveCell(big));
        EXPECT_FALSE(gate.IsOpenGate());
    }
    EXPECT_EQ(SysReadFile(tmp / "keep.vemro"), before);

    // A failed export writes nothing at all.
    GateTestCell refusing;
    refusing.m_failExport = true;
    HddGate gate(GateText(tmp / "keep.vemro"));
    EXPECT_FALSE(gate.SaveCell(refusing));
    EXPECT_EQ(SysReadFile(tmp / "keep.vemro"), before);

    // A gate discarded half-way leaves nothing behind.
    HddGate partial(GateText(tmp / "keep.vemro"));
    ASSERT_TRUE(partial.Open(e_RW_WRITE));
    EXPECT_TRUE(partial.Write("xx", 2));
    partial.Discard();
    EXPECT_EQ(SysReadFile(tmp / "keep.vemro"), before);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(HddGateTest, KeysNameTheirFileAndHashIt) {
    HddGateKey::file_idx = 0;
    HddGateKey a;
    HddGateKey b;
    EXPECT_STREQ(a.m_path.Str(), "document01.vemro");
    EXPECT_STREQ(b.m_path.Str(), "document02.vemro");
    EXPECT_FALSE(a.IsEqual(b));
    b.Copy(a);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(a.GateNameShortKey(), 0xF82F227A353DFFF7ull);
    EXPECT_EQ(a.GateNameShortKey(), HddGate::c_skey);

    HddGateKey named(GateText("/p/\xE9.vemro"));
    unsigned long long h = 0xCBF29CE484222325ull;
    for (unsigned char c : std::string("/p/\xE9.vemro")) {
        const unsigned long long ext = c >= 0x80 ? 0xFFFFFFFFFFFFFF00ull | c : c;
        h = (h ^ ext) * 0x100000001B3ull;
    }
    EXPECT_EQ(named.ShortHashKey(), h ^ HddGate::c_skey ^ HddGateKey::c_skey);

    MemBlock stream(16);
    MemBlockW w(stream);
    ASSERT_TRUE(named.Export(w));
    EXPECT_EQ(stream.DataSize(), 4u + 2u * 10u);
    std::unique_ptr<Cell> made(Cell::CreateBySKey(HddGateKey::c_skey));
    ASSERT_NE(made, nullptr);
    MemBlockR r(stream);
    ASSERT_TRUE(made->Import(r, 2023.0));
    EXPECT_TRUE(made->IsEqual(named));
    EXPECT_EQ(Cell::CreateBySKey(HddGate::c_skey), nullptr);
    EXPECT_EQ(Cell::CreateBySKey(GateKey::c_skey), nullptr);
    EXPECT_TRUE(Cell::IsSKeyInherited(HddGate::c_skey, VirtualGate::c_skey));

    HddGate gate(GateText("first.vemro"));
    gate.IniKey(named);
    EXPECT_TRUE(gate.Key().IsEqual(named));
}

} // namespace
