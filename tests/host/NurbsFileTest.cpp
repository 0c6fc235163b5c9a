// The ".nurbs" selection files: their byte layout, the round trip through the host layers
// (save, load into an empty object, save again: the same bytes), and every kind of damaged,
// truncated, foreign or newer file refused with nothing written into the layer.

#include "host/NurbsFile.h"

#include "cell/Crc64.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LwGlobal.h"
#include "host/LwNurbs.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/VaultObj.h"

#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimMesh.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using NfP3 = std::array<double, 3>;

DynamicString<char> Ds(std::string const& s) {
    return DynamicString<char>(s.c_str());
}

// The byte offsets of a one-chunk file as this system writes it.
constexpr std::size_t c_nf_key = 4;
// The marker takes four bytes, 12 to 15, where the key before it and the size, check value and
// version size after it take eight each.
constexpr std::size_t c_nf_marker = 12;
constexpr std::size_t c_nf_size = 28;
constexpr std::size_t c_nf_check = 36;
constexpr std::size_t c_nf_version_size = 44;
constexpr std::size_t c_nf_version = 52;
// The version block is a four-byte character count and nine 16-bit units, 4 + 9 * 2 = 22 bytes, so
// the payload starts at byte 74.
constexpr std::size_t c_nf_payload = c_nf_version + 22;

// Reads eight bytes with the lowest first, from the last one down. The cast to unsigned char
// matters: a plain char of 0x80 or more could be negative and fill the higher bits with ones.
unsigned long long NfU64(std::string const& b, std::size_t at) {
    unsigned long long v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}
void NfPutU64(std::string& b, std::size_t at, unsigned long long v) {
    for (int i = 0; i < 8; ++i) b[at + std::size_t(i)] = static_cast<char>(v >> (8 * i));
}
// The value goes through unsigned so that a negative marker can be shifted: -1 is stored as four
// bytes of 0xff, and 9 as 09 00 00 00.
void NfPutI32(std::string& b, std::size_t at, int v) {
    auto const u = static_cast<unsigned int>(v);
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = static_cast<char>(u >> (8 * i));
}
// The payload changed in place gets its check value again, as a careful forger would.
void NfReCheck(std::string& b) {
    // The check value covers the payload only, from byte 74 to the end. Call this after the last
    // change to the payload; changes to the key, marker or version leave the stored value valid.
    std::string const payload = b.substr(c_nf_payload);
    NfPutU64(b, c_nf_check, Crc64Update(0, payload.data(), payload.size()));
}

// The host with its globals, the cell classes a model file names and the element kinds.
class NurbsFileTest : public ::testing::Test {
protected:
    SysTempFolder tmp;
    SimMesh mesh;
    // Members are built in the order they are declared, so the mesh has to stand above the globals
    // that are given it.
    SimGlobals globals{mesh};

    // The cell table is allocated before the classes are registered, and all of this is in place
    // before a test body saves or loads.
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterEditNurbsCells();
        RegisterNurbsCurveElem();
        RegisterFlatSurfaceElem();
        RegisterBezierSurfaceElem();
        RegisterNurbsSurfaceElem();
        globals.Install();
        lwGlobalFunc = &SimGlobals::Access;
    }
    // The global function pointer and the cell table outlive the fixture object, so both are given
    // back here and the next test starts with its own.
    void TearDown() override {
        lwGlobalFunc = nullptr;
        Cell::FreeCellTable();
    }

    std::string File(char const* name) const { return tmp.Path() + "/" + name; }

    HostPointId Pt(NfP3 p) { return mesh.NewPoint(mesh.CurrentObject(), 0, p.data()); }
    // Makes a new point for each corner, so faces share no points even where their corners
    // coincide. The faces of MakeScene bring 3 + 4 + 5 = 12 points.
    void Face(std::vector<NfP3> const& corners, char const* surface) {
        std::vector<HostPointId> ids;
        for (NfP3 const& c : corners) ids.push_back(Pt(c));
        mesh.NewPolygon(mesh.CurrentObject(), 0, VH_TYPE_FACE, ids, surface);
    }

    // A scene of every element kind the layers hold: a triangle, a quad and a five-sided face
    // on two surfaces (one with a non-ASCII name), a closed curve, a free point and a UV map
    // on the quad.
    void MakeScene() {
        Face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "Stahl-\xC3\x9C");
        Face({{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}}, "Default");
        Face({{4, 0, 0}, {5, 0, 0}, {5.5, 1, 0}, {4.5, 2, 0}, {3.5, 1, 0}}, "Default");
        Pt({7, 7, 7});
        Nurbs<double> curve;
        // A failed ASSERT returns from this function only; the calling test goes on with a scene
        // that lacks the curve and the UV map.
        ASSERT_GE(curve.AddRect(2.0, 1.0, true, nullptr, nullptr), 0);
        SimEdit edit(mesh);
        LwNurbs::Write(edit.Op(), curve);
        float const uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        int k = 0;
        mesh.ForEachPolygon([&](SimPolygon const& p) {
            // The type test keeps other four-point polygons out, such as one that may stand for
            // the curve. Just the quad passes, and its corners get (0,0), (1,0), (1,1) and (0,1)
            // in point order.
            if (p.points.size() != 4 || p.info.typeId != VH_TYPE_FACE) return;
            for (HostPointId id : p.points)
                edit.Op()->writeMapValue(edit.Op()->editState, id, VH_VMAP_TXUV, "Flat UV", 2,
                                         uv[k++ % 4]);
        });
        edit.Commit();
    }

    // The edit is committed before Changed() is asked, so a write made by the save would show up.
    // That check does not stop the test, and the result of the save is returned either way.
    bool Save(std::string const& path) {
        SimEdit edit(mesh);
        bool const ok = SaveLayersNurbsFile(edit.Op(), &SimGlobals::Access, Ds(path));
        edit.Commit();
        EXPECT_FALSE(edit.Changed()) << "saving changed the layers";
        return ok;
    }
    // Commits after a refused load too, so that anything the loader wrote before giving up would
    // be seen by the counts below.
    e_CellFile Load(std::string const& path) {
        SimEdit edit(mesh);
        e_CellFile const r = LoadNurbsFileToLayer(edit.Op(), Ds(path));
        edit.Commit();
        return r;
    }
    // Counts the current object only. After SetCurrentObject to a new object it starts from zero,
    // although the earlier scene is still in the mesh.
    int LivePoints() {
        int n = 0;
        mesh.ForEachPoint([&](SimPoint const& p) { n += p.object == mesh.CurrentObject(); });
        return n;
    }
    int LivePolygons() {
        int n = 0;
        mesh.ForEachPolygon([&](SimPolygon const& p) { n += p.object == mesh.CurrentObject(); });
        return n;
    }
    // Leaves "scene.nurbs" in the temporary folder, where the tests load it by name. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string SavedScene() {
        MakeScene();
        std::string const path = File("scene.nurbs");
        EXPECT_TRUE(Save(path));
        return SysReadFile(path);
    }
};

TEST(NurbsFilePath, TheExtensionReplacesTheLastOneOfTheFileName) {
    struct Case {
        char const* chosen;
        char const* written;
    };
    // Only a dot after the last slash counts: the one in "scene.old/plan" belongs to the folder,
    // so the extension is appended there. Of several extensions just the last is replaced.
    Case const cases[] = {
        {"plan.obj", "plan.nurbs"},
        {"plan", "plan.nurbs"},
        {"plan.nurbs", "plan.nurbs"},
        {"scene.old/plan", "scene.old/plan.nurbs"},
        {"plan.tar.gz", "plan.tar.nurbs"},
        {"/home/u/Pl\xC3\xA4ne/dach.lwo", "/home/u/Pl\xC3\xA4ne/dach.nurbs"},
    };
    for (Case const& c : cases)
        EXPECT_STREQ(NurbsFilePath(DynamicString<char>(c.chosen)).Str(), c.written) << c.chosen;
}

TEST_F(NurbsFileTest, TheFileIsOneModelChunkWithVersion2020AndTheModelRecord) {
    std::string const b = SavedScene();
    // Stops the test early if the file is too short for the fixed offsets read below.
    ASSERT_GT(b.size(), c_nf_payload);
    // Eight bytes are read but the chunk count has four; the mask drops the upper half, which
    // already belongs to the key.
    EXPECT_EQ(NfU64(b, 0) & 0xffffffffu, 1u);
    EXPECT_EQ(NfU64(b, c_nf_key), 0xd6da80de5521ebb2ull);
    // As a signed 32-bit number this marker is -2.
    EXPECT_EQ(NfU64(b, c_nf_marker) & 0xffffffffu, 0xfffffffeu);
    EXPECT_EQ(NfU64(b, c_nf_version_size), 22u);
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The literals are split so that "\0" and a digit after it do not merge into one octal escape.
    std::string const version("\x09\0\0\0"
                              "2\0"
                              "0\0"
                              "2\0"
                              "0\0"
                              ".\0"
                              "0\0"
                              "0\0"
                              "0\0"
                              "0\0",
                              22);
    EXPECT_EQ(b.substr(c_nf_version, 22), version);
    std::string const payload = b.substr(c_nf_payload);
    EXPECT_EQ(NfU64(b, c_nf_size), payload.size());
    EXPECT_EQ(NfU64(b, c_nf_check), Crc64Update(0, payload.data(), payload.size()));

    // The payload is the record of the model the file loads to, byte for byte, and the model
    // is the scene: its points, its three faces and the curve, both surface names in 16-bit
    // units and the UV map.
    Nurbs<double> model;
    ASSERT_EQ(LoadNurbsFile(Ds(File("scene.nurbs")), model), e_CellFile::Ok);
    MemBlock block(1024);
    MemBlockW writer(block);
    ASSERT_TRUE(model.Export(writer));
    std::string exported(static_cast<std::size_t>(block.DataSize()), '\0');
    MemBlockR reader(block);
    ASSERT_TRUE(reader.ReadNextRaw(exported.data(), exported.size()));
    EXPECT_EQ(exported, payload);
    EXPECT_EQ(model.m_points.Length(), LivePoints());
    // Has to be an ASSERT, since the loop below indexes four elements.
    ASSERT_EQ(model.m_elems.Length(), 4);
    int kinds[8] = {};
    for (int i = 0; i < 4; ++i) ++kinds[model.m_elems[i]->Type()];
    EXPECT_EQ(kinds[e_ElemTriangle], 1);
    EXPECT_EQ(kinds[e_ElemQuad], 1);
    EXPECT_EQ(kinds[e_ElemPolIsland], 1);
    // The curve may report either its own type code or code 0; the sum accepts both.
    EXPECT_EQ(kinds[e_ElemCurve] + kinds[0], 1);
    ASSERT_EQ(model.m_uv_names.Length(), 1);
    EXPECT_STREQ(model.m_uv_names[0]->Str(), "Flat UV");
    EXPECT_EQ(model.m_points.m_uvs.Length(), 4);
    // Eight units follow the count. The two UTF-8 bytes of the last letter are widened one by one
    // with their sign, 0xC3 to 0xFFC3 and 0x9C to 0xFF9C, and are not joined into one character.
    std::string const wide("\x08\0\0\0"
                           "S\0"
                           "t\0"
                           "a\0"
                           "h\0"
                           "l\0"
                           "-\0"
                           "\xC3\xFF"
                           "\x9C\xFF",
                           4 + 16);
    EXPECT_NE(payload.find(wide), std::string::npos) << "the name in 16-bit units";
    EXPECT_TRUE(model.IsValid());
}

TEST_F(NurbsFileTest, SaveLoadIntoAnEmptyObjectAndSaveAgainGivesTheSameBytes) {
    std::string const first = SavedScene();
    int const points = LivePoints();
    int const polygons = LivePolygons();
    // The first scene stays in its own object. The bytes can match only if the second save takes
    // the new object alone and keeps the order of points and elements.
    mesh.SetCurrentObject(mesh.AddNewObject());
    ASSERT_EQ(Load(File("scene.nurbs")), e_CellFile::Ok);
    EXPECT_EQ(LivePoints(), points);
    EXPECT_EQ(LivePolygons(), polygons);
    ASSERT_TRUE(Save(File("again.nurbs")));
    EXPECT_EQ(SysReadFile(File("again.nurbs")), first);
}

TEST_F(NurbsFileTest, LoadingTwiceAddsTheGeometryTwice) {
    SavedScene();
    mesh.SetCurrentObject(mesh.AddNewObject());
    ASSERT_EQ(Load(File("scene.nurbs")), e_CellFile::Ok);
    int const points = LivePoints();
    int const polygons = LivePolygons();
    // A second load appends: points at the same positions are not merged with those of the first.
    ASSERT_EQ(Load(File("scene.nurbs")), e_CellFile::Ok);
    EXPECT_EQ(LivePoints(), 2 * points);
    EXPECT_EQ(LivePolygons(), 2 * polygons);
}

TEST_F(NurbsFileTest, LayersWithoutPolygonsSaveTheirPointsOnly) {
    Pt({1, 2, 3});
    Pt({4, 5, 6});
    ASSERT_TRUE(Save(File("points.nurbs")));
    Nurbs<double> model;
    ASSERT_EQ(LoadNurbsFile(Ds(File("points.nurbs")), model), e_CellFile::Ok);
    EXPECT_EQ(model.m_points.Length(), 2);
    EXPECT_EQ(model.m_elems.Length(), 0);
    EXPECT_EQ(model.m_uv_names.Length(), 0);
    EXPECT_EQ(model.m_mat_names.Length(), 0);
    mesh.SetCurrentObject(mesh.AddNewObject());
    ASSERT_EQ(Load(File("points.nurbs")), e_CellFile::Ok);
    EXPECT_EQ(LivePoints(), 2);
    EXPECT_EQ(LivePolygons(), 0);
}

TEST_F(NurbsFileTest, AFailedSaveSaysSoAndLeavesTheOldFileWhole) {
    SysWriteFile(File("plain"), "not a folder");
    MakeScene();
    // "plain" is a file, so no folder can exist below it and the save has nowhere to write.
    EXPECT_FALSE(Save(File("plain") + "/sub/scene.nurbs"));
    ASSERT_TRUE(Save(File("keep.nurbs")));
    std::string const before = SysReadFile(File("keep.nurbs"));
    {
        // The bytes ahead of the payload alone number 74, so the limit ends the write partway. The
        // inner block lifts it again before the old file is read back and compared.
        SysFileSizeLimit limit(40);
        EXPECT_FALSE(Save(File("keep.nurbs")));
    }
    EXPECT_EQ(SysReadFile(File("keep.nurbs")), before);
}

TEST_F(NurbsFileTest, DamagedTruncatedForeignAndNewerFilesAreRefusedAndWriteNothing) {
    std::string const good = SavedScene();
    ASSERT_GT(good.size(), c_nf_payload + 16);
    struct Case {
        char const* what;
        std::string bytes;
        e_CellFile want;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", "", e_CellFile::Unreadable});
    // The cuts fall inside the chunk count, the key (byte 9), the version block (byte 59), the
    // point count (byte 77) and just before the last byte.
    for (std::size_t cut :
         {std::size_t(3), c_nf_key + 5, c_nf_version + 7, c_nf_payload + 3, good.size() - 1})
        cases.push_back({"truncated", good.substr(0, cut), e_CellFile::Unreadable});
    {
        std::string b = good;
        // Flips one bit in the first coordinate, payload bytes 4 to 11, and leaves the check value
        // as it was.
        b[c_nf_payload + 9] ^= 0x40;
        cases.push_back({"a payload byte changed", b, e_CellFile::Unreadable});
        // A zero check value gets a result of its own, Unchecked, though the payload is the same
        // changed one. The load is still refused.
        NfPutU64(b, c_nf_check, 0);
        cases.push_back({"changed, with its check value zeroed", b, e_CellFile::Unchecked});
    }
    {
        std::string b = good;
        NfPutI32(b, 0, 0);
        cases.push_back({"zero chunks", b.substr(0, 4), e_CellFile::NotOneChunk});
        NfPutI32(b, 0, 2);
        // Appends everything after the count once more, so the file really holds the two chunks it
        // announces.
        b += good.substr(4);
        cases.push_back({"two chunks", b, e_CellFile::NotOneChunk});
    }
    {
        std::string b = good;
        // The key lies outside the checked bytes, so the class alone decides: a known but
        // different class gives OtherClass, an unregistered key Unreadable.
        NfPutU64(b, c_nf_key, VaultObj::c_skey);
        cases.push_back({"a chunk of another class", b, e_CellFile::OtherClass});
        NfPutU64(b, c_nf_key, 0x0123456789abcdefull);
        cases.push_back({"an unknown class", b, e_CellFile::Unreadable});
    }
    {
        std::string b = good;
        b[c_nf_version + 6] = '4'; // "2040.0000"
        cases.push_back({"a newer version", b, e_CellFile::Newer});
    }
    {
        // The point count raised far beyond the bytes: refused without reserving for it.
        std::string b = good;
        NfPutI32(b, c_nf_payload, 0x7fffffff);
        // With a matching check value the file gets past the check, and the refusal has to come
        // from reading the record: Damaged, not Unreadable.
        NfReCheck(b);
        cases.push_back({"a huge point count", b, e_CellFile::Damaged});
    }
    {
        std::string b = good;
        double const nan = std::numeric_limits<double>::quiet_NaN();
        // The first point's first coordinate follows the four-byte point count.
        std::memcpy(b.data() + c_nf_payload + 4, &nan, 8);
        NfReCheck(b);
        cases.push_back({"a coordinate that is not a number", b, e_CellFile::Damaged});
    }
    {
        // The element count of the record, after the points and UV entries.
        Nurbs<double> model;
        ASSERT_EQ(LoadNurbsFile(Ds(File("scene.nurbs")), model), e_CellFile::Ok);
        // Skips the point count, 32 bytes a point, the UV count and 20 bytes a UV entry. With 2
        // points and 4 entries that would be 4 + 64 + 4 + 80 = 152.
        std::size_t const elems = 4 + std::size_t(model.m_points.Length()) * 32 + 4 +
                                  std::size_t(model.m_points.m_uvs.Length()) * 20;
        std::string b = good;
        NfPutI32(b, c_nf_payload + elems + 4, 9); // the first element's code
        NfReCheck(b);
        cases.push_back({"an unknown element code", b, e_CellFile::Damaged});
        // Starts again from the good bytes, so that the huge count is the only damage in this
        // case.
        b = good;
        NfPutI32(b, c_nf_payload + elems, 1 << 30);
        NfReCheck(b);
        cases.push_back({"a huge element count", b, e_CellFile::Damaged});
    }
    // One empty object serves all cases, so anything written by one refused file would also fail
    // the zero counts of those after it.
    mesh.SetCurrentObject(mesh.AddNewObject());
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SysWriteFile(File("bad.nurbs"), c.bytes);
        EXPECT_EQ(Load(File("bad.nurbs")), c.want);
        EXPECT_EQ(LivePoints(), 0);
        EXPECT_EQ(LivePolygons(), 0);
        EXPECT_STRNE(CellFileWhy(c.want), "");
    }
    EXPECT_EQ(Load(File("missing.nurbs")), e_CellFile::Unreadable);
}

TEST_F(NurbsFileTest, ChunksOfTheOlderFormsLoadWithTheVersionTheGateGives) {
    // Free points only: their record is the same in every version, the element records of
    // that old a version are others.
    Pt({1, 2, 3});
    Pt({4, 5, 6});
    ASSERT_TRUE(Save(File("points.nurbs")));
    std::string const good = SysReadFile(File("points.nurbs"));
    // Marker 0: no version block; marker -1: a version block, read as "5.2036" as well.
    std::string noBlock = good.substr(0, c_nf_version_size) + good.substr(c_nf_payload);
    NfPutI32(noBlock, c_nf_marker, 0);
    std::string older = good;
    NfPutI32(older, c_nf_marker, -1);
    for (std::string const& b : {noBlock, older}) {
        SysWriteFile(File("old.nurbs"), b);
        Nurbs<double> model;
        ASSERT_EQ(LoadNurbsFile(Ds(File("old.nurbs")), model), e_CellFile::Ok);
        EXPECT_EQ(model.m_points.Length(), 2);
    }
    mesh.SetCurrentObject(mesh.AddNewObject());
    // The file still holds the last form of the loop, the one with marker -1, which now goes
    // through the layer as well.
    EXPECT_EQ(Load(File("old.nurbs")), e_CellFile::Ok);
    EXPECT_EQ(LivePoints(), 2);
}

TEST_F(NurbsFileTest, AnEditOperationSavesAsAPlainModel) {
    EditNurbs<double> op;
    op.m_points.AddPoint(Vec3<double>(1, 2, 3), 4);
    ASSERT_TRUE(SaveNurbsFile(Ds(File("op.nurbs")), op));
    std::string const b = SysReadFile(File("op.nurbs"));
    // The chunk carries the key of the plain model class although an EditNurbs was saved, so a
    // plain Nurbs can read it back.
    EXPECT_EQ(NfU64(b, c_nf_key), Nurbs<double>::c_skey);
    Nurbs<double> model;
    ASSERT_EQ(LoadNurbsFile(Ds(File("op.nurbs")), model), e_CellFile::Ok);
    EXPECT_EQ(model.m_points.Length(), 1);
}

} // namespace
