// The geometry model as a cell: identity and registry, its record (written, read back, damaged
// and truncated), copies, validation, box and host links.

#include "NurbsTestElem.h"

#include "base/CSys.h"
#include "base/HashContainer.h"
#include "base/MemBlock.h"
#include "cell/HCell.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the model through Export and copies the whole stream out as one flat byte vector, so that
// tests can compare, patch and cut records by offset.
template <class T>
Bytes Exported(Nurbs<T> const& m) {
    MemBlock stream(64);
    MemBlockW w(stream);
    EXPECT_TRUE(m.Export(w));
    Bytes out(stream.DataSize());
    MemBlockR r(stream);
    // An empty vector has no storage to read into, so the read is skipped when nothing was
    // written.
    if (!out.empty()) {
        EXPECT_TRUE(r.ReadNextRaw(out.data(), out.size()));
    }
    return out;
}

// Reads bytes into m from a stream of the given block size; the reader must never stand past
// the data.
template <class T>
bool ImportBytes(Nurbs<T>& m, Bytes const& bytes, double version = 2020.0,
                 unsigned long long block = 5) {
    // The default block of 5 bytes is no multiple of a field size, so values straddle block
    // borders: an int at offset 4 has one byte in the first block and three in the second.
    MemBlock stream(block);
    MemBlockW w(stream);
    w.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR r(stream);
    // A failed read leaves in m whatever was read before the failure, and the caller gets both, so
    // tests can check the partial model as well as the result.
    bool const ok = m.Import(r, version);
    EXPECT_LE(r.GetPos(), bytes.size());
    return ok;
}

// Appends the raw bytes of v in the machine's own byte order. The argument's type sets the width:
// Put(b, 1) adds four bytes, a short two and an unsigned char one, so a literal of the wrong type
// shifts every field after it.
template <class V>
void Put(Bytes& b, V v) {
    unsigned char raw[sizeof(V)];
    std::memcpy(raw, &v, sizeof(V));
    b.insert(b.end(), raw, raw + sizeof(V));
}

// A model with three points (two with UV entries), two test elements sharing points 1 and 2,
// two UV-map names and two material names.
template <class T>
void Fill(Nurbs<T>& m) {
    // The positions are (0,0,0), (1,1,-1), (2,4,-2) and (3,9,-3). They are whole numbers, exact in
    // float and double, so tests can compare them with equality.
    for (int j = 0; j < 4; ++j) m.m_points.AddPoint(Vec3<T>(T(j), T(j * j), T(-j)), 4);
    // The range is built up in a local and stored on the point only after its last entry is added,
    // since each call may change start and count.
    Interval r0;
    m.m_points.AddOrChange_PntUv(r0, Vec2<T>(T(0.25), T(0.5)), 0, 4);
    m.m_points.AddOrChange_PntUv(r0, Vec2<T>(T(1), T(2)), 1, 4);
    m.m_points.m_pnts[0].m_uv = r0;
    Interval r2;
    m.m_points.AddOrChange_PntUv(r2, Vec2<T>(T(3), T(4)), 1, 4);
    m.m_points.m_pnts[2].m_uv = r2;
    // The two elements use materials 1 and 0, and the UV entries use maps 0 and 1, so each name
    // added below is in use. Validation depends on this: a name without a user makes the model
    // invalid.
    AddRecElem(m, {{0, 1, 2}}).m_mat = 1;
    AddRecElem(m, {{2, 1, 3}}).m_mat = 0;
    m.m_elems[1]->m_sketch_col = 7;
    AddName(m.m_uv_names, "UV");
    AddName(m.m_uv_names, "Detail");
    AddName(m.m_mat_names, "Wood");
    AddName(m.m_mat_names, "Steel");
}

// Base of the typed tests. The guard is a member, so the test kind is plugged in before the test
// body runs and the previous creator is put back afterwards, also when an assertion ends the body
// early.
template <class T>
class NurbsCellTest : public ::testing::Test {
protected:
    // Without this, reading a record made by Fill would create the library's own kind for this
    // code, whose record need not match the one RecElem writes.
    KindGuard<T> m_kind{e_ElemPolIsland};
};

using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(NurbsCellTest, Reals);

} // namespace

// ---- Identity and registry ---------------------------------------------------------------------

TEST(NurbsIdentity, KeysNamesAndBases) {
    // The keys are written out as literals because the other tests compare keys only by symbol and
    // would still pass if a value changed.
    EXPECT_EQ(Nurbs<double>::c_skey, 0xd6da80de5521ebb2ull);
    EXPECT_EQ(Nurbs<float>::c_skey, 0x533b430906f58694ull);
    EXPECT_EQ(BaseNurbs<double>::c_skey, 0xa60fca82838ba996ull);
    EXPECT_EQ(BaseNurbs<float>::c_skey, 0x23ee0955d05fc4b0ull);
    Nurbs<double> d;
    Nurbs<float> f;
    EXPECT_STREQ(d.CellName(), "NURBSD");
    EXPECT_STREQ(f.CellName(), "NURBSF");
    EXPECT_EQ(d.BaseCellSKey(), BaseNurbs<double>::c_skey);
    EXPECT_EQ(f.BaseCellSKey(), BaseNurbs<float>::c_skey);
    // This is the static form, which needs no object, so the step from the abstract base up to
    // Cell can be checked without creating one.
    EXPECT_EQ(BaseNurbs<double>::BaseCellSKeyStat(), Cell::c_skey);
    EXPECT_EQ(d.DataVer(), 2020.0);
    EXPECT_TRUE(d.IsThisSM());
    EXPECT_FALSE(d.IsDirty());
    EXPECT_FALSE(d.IsParent());
    EXPECT_FALSE(d.IsPopupCell());
    EXPECT_EQ(d.Vault(), nullptr);
    EXPECT_EQ(d.SelOutCellP(), nullptr);
    EXPECT_EQ(d.m_tolerance, 0.0);
    EXPECT_FALSE(d.m_box.valid);
}

// The class table is shared static state: it is allocated and filled before any cell is made by
// key, and freed again at the end so that the next test starts with its own.
TEST(NurbsIdentity, RegistryCreatesByKeyAndWalksBases) {
    Cell::AllocCellTable();
    RegisterCellClass<Cell>();
    RegisterNurbsCells();
    Cell* c = Cell::CreateBySKey(Nurbs<double>::c_skey);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CellSKey(), Nurbs<double>::c_skey);
    EXPECT_TRUE(c->IsInherited(BaseNurbs<double>::c_skey));
    EXPECT_TRUE(c->IsInherited(Cell::c_skey));
    // The two real widths form separate chains that meet only at Cell, so a double model must not
    // pass for a float one.
    EXPECT_FALSE(c->IsInherited(Nurbs<float>::c_skey));
    delete c;
    Cell* f = Cell::CreateBySKey(Nurbs<float>::c_skey);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsInherited(BaseNurbs<float>::c_skey));
    delete f;
    // The abstract bases are made by the generic cell factory.
    Cell* b = Cell::CreateBySKey(BaseNurbs<double>::c_skey);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->CellSKey(), Cell::c_skey);
    delete b;
    Cell::FreeCellTable();
}

// The registry as the kernel starts it holds the model cells beside every class of the cell
// layer: the models are made by key, their bases by the generic factory, and every entry's
// chain of base keys ends at Cell.
TEST(NurbsIdentity, KernelRegistryHoldsTheModelCells) {
    Cell::AllocCellTable();
    RegisterKernelCells();
    struct Case {
        unsigned long long key;
        unsigned long long made; // the class key of the cell made by key
        // The key one step up the chain, as stored in the table entry.
        unsigned long long base;
    } const cases[] = {
        {Nurbs<double>::c_skey, Nurbs<double>::c_skey, BaseNurbs<double>::c_skey},
        {Nurbs<float>::c_skey, Nurbs<float>::c_skey, BaseNurbs<float>::c_skey},
        {BaseNurbs<double>::c_skey, Cell::c_skey, Cell::c_skey},
        {BaseNurbs<float>::c_skey, Cell::c_skey, Cell::c_skey},
        {HCell::c_skey, HCell::c_skey, Cell::c_skey}, // a class of the cell layer
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.key);
        s_CellDesc const* desc = Cell::FindCellDesc(c.key);
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->base_skey(), c.base);
        // The made cell can be of another class than the key asked for: a key of an abstract base
        // yields a plain Cell, which is why key and made are separate columns.
        std::unique_ptr<Cell> made(Cell::CreateBySKey(c.key));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->CellSKey(), c.made);
        EXPECT_TRUE(Cell::IsSKeyInherited(c.key, Cell::c_skey));
    }
    // A model made by key is a working, empty model that stores and reads back.
    std::unique_ptr<Cell> cell(Cell::CreateBySKey(Nurbs<double>::c_skey));
    // The factory returns a Cell pointer; the checked cast proves that the object really is a
    // model and does not merely report the right key.
    auto* model = dynamic_cast<Nurbs<double>*>(cell.get());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsInherited(BaseNurbs<double>::c_skey));
    EXPECT_FALSE(model->IsInherited(Nurbs<float>::c_skey));
    Nurbs<double> back;
    EXPECT_TRUE(ImportBytes(back, Exported(*model)));
    // Every entry's base is registered, up to Cell.
    Cell::CellTable const& table = Cell::s_cell_table;
    int entries = 0;
    // Walks the raw slots of the table, skipping empty ones. Each used slot holds one entry, and
    // the count below proves that the walk has seen them all.
    for (int b = 0; b < table.SlotCount(); ++b) {
        if (table.m_slots[b] == nullptr) continue;
        ++entries;
        unsigned long long const base = table.m_slots[b]->value.base_skey();
        // A base key of 0 means that the entry has no base, so there is nothing to look up.
        if (base != 0) {
            EXPECT_NE(Cell::FindCellDesc(base), nullptr) << table.m_slots[b]->key.value;
        }
    }
    EXPECT_EQ(entries, table.Count());
    Cell::FreeCellTable();
}

TEST(NurbsIdentity, ReferencesSeeNullOnceTheModelIsGone) {
    auto* m = new Nurbs<double>();
    // The reference is built on the model's own master link, not on its address, which is how it
    // can learn that the model was deleted and return null instead of a dangling pointer.
    SSlave<Cell> ref(*m->ThisSL());
    EXPECT_EQ(ref.GetObj(), m);
    delete m;
    EXPECT_EQ(ref.GetObj(), nullptr);
}

// ---- Record ------------------------------------------------------------------------------------

TYPED_TEST(NurbsCellTest, EmptyModelIsFiveZeros) {
    Nurbs<TypeParam> m;
    Bytes const b = Exported(m);
    // The five ints are the counts of points, UV entries, elements, UV names and material names,
    // 20 bytes in all, for both real widths.
    ASSERT_EQ(b.size(), 5 * sizeof(int));
    for (unsigned char c : b) EXPECT_EQ(c, 0);
    Nurbs<TypeParam> back;
    EXPECT_TRUE(ImportBytes(back, b));
    EXPECT_EQ(back.m_points.Length(), 0);
    EXPECT_EQ(back.m_elems.Length(), 0);
}

TYPED_TEST(NurbsCellTest, RecordLayoutAndRoundTrip) {
    using T = TypeParam;
    Nurbs<T> m;
    Fill(m);
    // Host status, host id and tag are set to values that the expected bytes below leave out,
    // which proves that the record does not carry them.
    m.m_points.m_pnts[1].m_status = Pnt<T>::c_host;
    m.m_points.m_pnts[1].m_host = 77;
    m.m_points.m_pnts[1].m_tag = 5;
    Bytes const b = Exported(m);

    // The layout by hand: store, element count, elements (code first), names.
    Bytes expect;
    Put(expect, 4);
    for (int j = 0; j < 4; ++j) {
        // Each point takes three reals and two ints, the start and count of its UV range: 32 bytes
        // with doubles, 20 with floats.
        Put(expect, Vec3<T>(T(j), T(j * j), T(-j)));
        Interval const r = m.m_points.m_pnts[j].m_uv;
        Put(expect, r.start);
        Put(expect, r.count);
    }
    Put(expect, m.m_points.m_uvs.Length());
    for (int k = 0; k < m.m_points.m_uvs.Length(); ++k) {
        Put(expect, m.m_points.m_uvs[k].m_uv);
        Put(expect, m.m_points.m_uvs[k].m_map);
    }
    Put(expect, 2);
    int const corners[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (int e = 0; e < 2; ++e) {
        // The type code comes first because the reader must choose the creator before the element
        // can read the rest. Material and sketch colour form the common header; what follows
        // belongs to the kind.
        Put(expect, int(e_ElemPolIsland));
        Put(expect, m.m_elems[e]->m_mat);
        Put(expect, m.m_elems[e]->m_sketch_col);
        Put(expect, 1);
        Put(expect, 3);
        for (int c : corners[e]) {
            Put(expect, c);
            // A corner stores its position beside its point index, so points 1 and 2, which both
            // elements share, have their positions in the record three times: once in the store
            // and once per element.
            Put(expect, Vec3<T>(T(c), T(c * c), T(-c)));
        }
    }
    for (auto const* names : {&m.m_uv_names, &m.m_mat_names}) {
        Put(expect, names->Length());
        for (int k = 0; k < names->Length(); ++k) {
            // Each name is a byte of 1, an int character count without terminator, and two bytes
            // per character, although the string holds single chars. "UV" therefore takes 1 + 4 +
            // 4 = 9 bytes.
            Put(expect, static_cast<unsigned char>(1));
            DynamicString<char> const& s = *(*names)[k];
            Put(expect, s.CharCount());
            for (int c = 0; c < s.CharCount(); ++c) Put(expect, static_cast<short>(s[c]));
        }
    }
    EXPECT_EQ(b, expect);

    Nurbs<T> back;
    ASSERT_TRUE(ImportBytes(back, b));
    // Writing the read model again and comparing bytes covers every stored field at once; the
    // checks that follow are for state the record does not hold.
    EXPECT_EQ(Exported(back), b);
    ASSERT_EQ(back.m_elems.Length(), 2);
    for (int k = 0; k < 2; ++k) {
        // Neither the element's index nor its store pointer is in the record. Both must be set
        // while reading, and the pointer must name the new model's store.
        EXPECT_EQ(back.m_elems[k]->m_elem_i, k);
        EXPECT_EQ(back.m_elems[k]->m_points, &back.m_points);
    }
    // A read point is a new point without host link, topology or tag.
    for (int j = 0; j < back.m_points.Length(); ++j) {
        Pnt<T> const& p = back.m_points.m_pnts[j];
        EXPECT_EQ(p.m_status, Pnt<T>::c_new);
        EXPECT_EQ(p.m_host, 0u);
        EXPECT_EQ(p.m_tag, -1);
        EXPECT_FALSE(IsIntrUsed(p.m_topo));
    }
    EXPECT_TRUE(back.IsValid());
    EXPECT_FALSE(back.m_box.valid);
}

TYPED_TEST(NurbsCellTest, SketchColourGateFollowsTheVersion) {
    using T = TypeParam;
    Nurbs<T> m;
    Fill(m);
    Bytes b = Exported(m);
    // Before 2018.494 the element header holds no sketch colour: the record written now is
    // misread by such a version, and must not be taken as a good one.
    Nurbs<T> old;
    // With the older version the header ends after the material, so the sketch colour is taken for
    // the loop count and every later field is read four bytes too early.
    EXPECT_FALSE(ImportBytes(old, b, 2018.0));
}

TYPED_TEST(NurbsCellTest, ElementCountZeroOrNegativeReadsTheNameLists) {
    using T = TypeParam;
    for (int count : {0, -1, -1000}) {
        Bytes b;
        // One point without UV entries (range start -1, count 0), then an empty UV list. The
        // element count under test follows, and the name lists come directly after it.
        Put(b, 1);
        Put(b, Vec3<T>(T(1), T(2), T(3)));
        Put(b, -1);
        Put(b, 0);
        Put(b, 0);
        Put(b, count);
        Put(b, 1);
        Put(b, static_cast<unsigned char>(1));
        Put(b, 2);
        Put(b, short('U'));
        Put(b, short('V'));
        Put(b, 0);
        Nurbs<T> m;
        // Reading succeeds although no UV entry uses the name "UV", which IsValidUv would refuse:
        // Import does not apply the rules of IsValid.
        EXPECT_TRUE(ImportBytes(m, b)) << count;
        EXPECT_EQ(m.m_elems.Length(), 0);
        ASSERT_EQ(m.m_uv_names.Length(), 1);
        EXPECT_STREQ(m.m_uv_names[0]->Str(), "UV");
        EXPECT_EQ(m.m_points.Length(), 1);
    }
}

TYPED_TEST(NurbsCellTest, UnknownCodesFailAndKeepEarlierElements) {
    using T = TypeParam;
    Nurbs<T> m;
    Fill(m);
    Bytes const good = Exported(m);
    // The second element's code sits right after the first element's record.
    Nurbs<T> one;
    AddRecElem(one, {{0, 1, 2}}).m_mat = 1;
    // With doubles and three UV entries the store takes 4 + 4 * 32 + 4 + 3 * 20 = 196 bytes, the
    // element count 4 and the first element 4 + 8 + 8 + 3 * 28 = 104, which puts the second code
    // at byte 304.
    std::size_t const storeBytes = sizeof(int) + 4 * (sizeof(Vec3<T>) + 2 * sizeof(int)) +
                                   sizeof(int) +
                                   m.m_points.m_uvs.Length() * (sizeof(Vec2<T>) + sizeof(int));
    std::size_t const firstElem =
        sizeof(int) + 2 * sizeof(int) + 2 * sizeof(int) + 3 * (sizeof(int) + sizeof(Vec3<T>));
    std::size_t const secondCode = storeBytes + sizeof(int) + firstElem;
    int code = 0;
    // Reading the code back first proves that the computed offset is right; otherwise the patches
    // below could damage some other field and the test would pass for the wrong reason.
    std::memcpy(&code, good.data() + secondCode, sizeof(int));
    ASSERT_EQ(code, int(e_ElemPolIsland));
    for (int bad : {0, 8, -1, 1000}) {
        Bytes b = good;
        std::memcpy(b.data() + secondCode, &bad, sizeof(int));
        Nurbs<T> back;
        EXPECT_FALSE(ImportBytes(back, b)) << bad;
        // The first element and all points were complete before the bad code was met, and they
        // stay in the model.
        EXPECT_EQ(back.m_elems.Length(), 1) << bad;
        EXPECT_EQ(back.m_points.Length(), 4);
    }
    // A code whose kind is not plugged in fails the same way.
    typename Nurbs<T>::ElemCreateFn const old = Nurbs<T>::SetElemCreate(e_ElemPolIsland, nullptr);
    Nurbs<T> none;
    EXPECT_FALSE(ImportBytes(none, good));
    EXPECT_EQ(none.m_elems.Length(), 0);
    Nurbs<T>::SetElemCreate(e_ElemPolIsland, old);
    // Codes 0 and 8 lie outside the table of creators: the call reports no previous creator even
    // though a real one is passed in.
    EXPECT_EQ(Nurbs<T>::SetElemCreate(static_cast<e_Elem>(0), old), nullptr);
    EXPECT_EQ(Nurbs<T>::SetElemCreate(static_cast<e_Elem>(8), old), nullptr);
}

TYPED_TEST(NurbsCellTest, EveryTruncationFailsCleanly) {
    using T = TypeParam;
    Nurbs<T> m;
    Fill(m);
    Bytes const b = Exported(m);
    // The last field is needed for a complete record, so every shorter prefix must fail, including
    // the empty one. The block size runs from 1 to 7 with n, so that cuts fall at many positions
    // within a block.
    for (std::size_t n = 0; n < b.size(); ++n) {
        Bytes const cut(b.begin(), b.begin() + static_cast<long>(n));
        Nurbs<T> back;
        EXPECT_FALSE(ImportBytes(back, cut, 2020.0, 1 + n % 7)) << n;
    }
}

TYPED_TEST(NurbsCellTest, DamagedReferencesAndCountsFail) {
    using T = TypeParam;
    // A damaged element count reads on into the name lists, whose counts then pass for codes.
    KindGuard<T> const tri(e_ElemTriangle);
    KindGuard<T> const quad(e_ElemQuad);
    Nurbs<T> m;
    Fill(m);
    Bytes const good = Exported(m);
    std::size_t const storeBytes = sizeof(int) + 4 * (sizeof(Vec3<T>) + 2 * sizeof(int)) +
                                   sizeof(int) +
                                   m.m_points.m_uvs.Length() * (sizeof(Vec2<T>) + sizeof(int));
    std::size_t const countAt = storeBytes;
    // The first corner follows the element count and five ints: code, material, sketch colour,
    // loop count and corner count. By the same layout the loop count stands four ints after
    // countAt.
    std::size_t const firstCorner = countAt + sizeof(int) + 5 * sizeof(int);
    struct Case {
        std::size_t at;
        int value;
    };
    // The store holds points 0 to 3, so 4 is the first index out of range, while -1 is allowed and
    // marks a corner without a stored point. RecElem::Import checks only its counts, not the
    // index, so a bad index has to be refused outside it.
    Case const cases[] = {
        {firstCorner, 4},                // a stored point the store does not have
        {firstCorner, -7},               // an index below -1
        {firstCorner, 1 << 30},          // far outside
        {countAt, 1 << 30},              // an element count the stream cannot hold
        {0, 1 << 30},                    // a point count the stream cannot hold
        {countAt + 4 * sizeof(int), -3}, // a damaged loop count of the test kind
    };
    for (Case const& c : cases) {
        Bytes b = good;
        std::memcpy(b.data() + c.at, &c.value, sizeof(int));
        Nurbs<T> back;
        EXPECT_FALSE(ImportBytes(back, b)) << c.at << " " << c.value;
    }
    // A UV range of a reference's point outside the list is refused by the store.
    Bytes b = good;
    int const big = 50;
    // This offset, just after the point count and the first position, is the UV range start of
    // point 0.
    std::memcpy(b.data() + sizeof(int) + sizeof(Vec3<T>), &big, sizeof(int));
    Nurbs<T> back;
    EXPECT_FALSE(ImportBytes(back, b));
}

TEST(NurbsRecord, OtherRealWidthMisreads) {
    // Both widths need the test kind, because creators are kept separately for each Nurbs type.
    KindGuard<double> kd(e_ElemPolIsland);
    KindGuard<float> kf(e_ElemPolIsland);
    Nurbs<double> d;
    Fill(d);
    Bytes const bd = Exported(d);
    Nurbs<float> f;
    bool const ok = ImportBytes(f, bd);
    // Nothing in the record tells the widths apart: the float model either fails or reads
    // something else.
    if (ok) {
        EXPECT_NE(f.m_points.Length(), d.m_points.Length());
    } else {
        SUCCEED();
    }
    Nurbs<float> f2;
    Fill(f2);
    Nurbs<double> d2;
    bool const ok2 = ImportBytes(d2, Exported(f2));
    if (ok2) {
        // The double reader looks for point 1 at byte 4 + 32 = 36. In the float record point 1
        // starts at 24 and its UV range at 36, so x would be made from the two ints of that range
        // instead of the 1.0 written.
        EXPECT_NE(d2.m_points.m_pnts[1].m_pos.x, 1.0);
    }
}

// ---- Copies ------------------------------------------------------------------------------------

TYPED_TEST(NurbsCellTest, CopyConstructorAndClone) {
    using T = TypeParam;
    Nurbs<T> m;
    Fill(m);
    // Tolerance and box are given values that differ from a new model's, so that the checks below
    // can tell that a copy starts without them.
    m.m_tolerance = T(0.5);
    m.BoxDefer();
    ASSERT_TRUE(m.m_box.valid);
    Nurbs<T> c(m);
    EXPECT_EQ(Exported(c), Exported(m));
    EXPECT_FALSE(c.m_box.valid);
    EXPECT_EQ(c.m_tolerance, T(0));
    ASSERT_EQ(c.m_elems.Length(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NE(c.m_elems[k], m.m_elems[k]);
        // A copied element must refer to the copy's own store; a pointer to the source's store
        // would dangle once the source is deleted.
        EXPECT_EQ(c.m_elems[k]->m_points, &c.m_points);
        EXPECT_EQ(c.m_elems[k]->m_mat, m.m_elems[k]->m_mat);
    }
    EXPECT_NE(c.m_uv_names[0], m.m_uv_names[0]);
    // The copy has its own reference block, so references taken on the source do not lead to the
    // copy and end with the source.
    EXPECT_NE(c.ThisSL()->Block(), m.ThisSL()->Block());
    // Clone returns a model on the heap that the caller must delete.
    Nurbs<T>* k = m.Clone();
    EXPECT_EQ(Exported(*k), Exported(m));
    delete k;
}

TYPED_TEST(NurbsCellTest, WorldCopyCarriesElementsAndFreePoints) {
    using T = TypeParam;
    Nurbs<T> m;
    Fill(m);
    m.m_points.AddPoint(Vec3<T>(T(10), T(0), T(0)), 1); // a free point
    // The axes are a quarter turn about z with an offset, so a copy that only shifts the points is
    // caught. Taking a point as origin + x*i + y*j + z*k, point 2 at (2,4,-2) goes to (-3,4,1).
    CSys<T> cs;
    cs.origin = Vec3<T>(T(1), T(2), T(3));
    cs.i = Vec3<T>(T(0), T(1), T(0));
    cs.j = Vec3<T>(T(-1), T(0), T(0));
    cs.k = Vec3<T>(T(0), T(0), T(1));
    for (e_ClonePnt pm : {e_ClonePntFree, e_ClonePntNone}) {
        Nurbs<T> w(m, cs, e_ClonePFree, pm);
        ASSERT_EQ(w.m_elems.Length(), 2);
        Vec3<T> expect;
        cs.CalcPntCsToWorld(expect, m.m_points.m_pnts[2].m_pos);
        // Names the start of edge 2 in the first loop, which is the third corner of {0, 1, 2} and
        // so stored point 2.
        PntTopo t;
        t.m_pt = 0;
        t.m_edg = 2;
        PRef<T> const& r = w.m_elems[0]->PC(t);
        // In this mode the corner is cut loose from the store and carries its transformed position
        // itself, so an index of -1 is right here and CalcCp still gives the place.
        EXPECT_EQ(r.m_pnt, -1);
        EXPECT_NEAR(r.CalcCp().x, expect.x, 1e-5);
        EXPECT_NEAR(r.CalcCp().y, expect.y, 1e-5);
        if (pm == e_ClonePntFree) {
            // Only the point that no element uses is copied; the four used ones are not, since the
            // corners no longer refer to them.
            ASSERT_EQ(w.m_points.Length(), 1);
            Vec3<T> fp;
            cs.CalcPntCsToWorld(fp, Vec3<T>(T(10), T(0), T(0)));
            EXPECT_EQ(w.m_points.m_pnts[0].m_pos, fp);
            EXPECT_EQ(w.m_points.m_pnts[0].m_status, Pnt<T>::c_free_copy);
        } else {
            EXPECT_EQ(w.m_points.Length(), 0);
        }
    }
    Nurbs<T> keep(m, cs, e_ClonePKeep, e_ClonePntNone);
    PntTopo t;
    // In keep mode the corner retains its stored index, here 0 for the element's first corner.
    EXPECT_EQ(keep.m_elems[0]->PC(t).m_pnt, 0);
}

// ---- Validation, box, host links ---------------------------------------------------------------

TYPED_TEST(NurbsCellTest, Validation) {
    using T = TypeParam;
    {
        Nurbs<T> m;
        EXPECT_TRUE(m.IsValid());
        Fill(m);
        EXPECT_TRUE(m.IsValid());
        m.m_elems[0]->m_mat = -1; // "Steel" now unused
        EXPECT_TRUE(m.IsValidUv());
        EXPECT_FALSE(m.IsValidMat());
        EXPECT_FALSE(m.IsValid());
        m.m_elems[1]->m_mat = 2; // one past the list
        EXPECT_FALSE(m.IsValidMat());
        // The two materials are now the other way round from Fill. That is valid as well: what
        // counts is that each name has a user and each index is in the list.
        m.m_elems[1]->m_mat = 1;
        m.m_elems[0]->m_mat = 0;
        EXPECT_TRUE(m.IsValid());
    }
    {
        Nurbs<T> m;
        Fill(m);
        AddName(m.m_uv_names, "Unused");
        EXPECT_FALSE(m.IsValidUv());
        EXPECT_FALSE(m.IsValid());
    }
    {
        Nurbs<T> m;
        Fill(m);
        // With two names the valid maps are 0 and 1, so 2 is one past the end and -1 is below the
        // start. This entry is also the only user of map 0, so changing it leaves "UV" unused too.
        m.m_points.m_uvs[0].m_map = 2;
        EXPECT_FALSE(m.IsValidUv());
        m.m_points.m_uvs[0].m_map = -1;
        EXPECT_FALSE(m.IsValidUv());
    }
    {
        // An element naming a point the store does not have.
        Nurbs<T> m;
        Fill(m);
        // The cast holds because Fill adds only RecElem objects. The store has four points, so
        // index 9 has no point behind it.
        static_cast<RecElem<T>*>(m.m_elems[1])->m_cps[2].m_pnt = 9;
        EXPECT_FALSE(m.IsValid());
    }
}

TYPED_TEST(NurbsCellTest, Boxes) {
    using T = TypeParam;
    Nurbs<T> m;
    BBox<T> const empty = m.CalcPntBox();
    // The flag says that the box was calculated, not that it contains anything. With no points it
    // stays inverted, min at +s_big and max at -s_big, so callers must check for that before using
    // its size.
    EXPECT_TRUE(empty.valid);
    EXPECT_EQ(empty.min.x, BBox<T>::s_big);
    EXPECT_EQ(empty.max.x, -BBox<T>::s_big);
    BBox<T> const none = m.CalcBox();
    EXPECT_TRUE(none.valid);
    EXPECT_EQ(none.min.y, BBox<T>::s_big);
    Fill(m);
    m.m_points.AddPoint(Vec3<T>(T(-5), T(0), T(0)), 1); // unused, still counted
    BBox<T> const b = m.CalcPntBox();
    EXPECT_EQ(b.min, Vec3<T>(T(-5), T(0), T(-3)));
    EXPECT_EQ(b.max, Vec3<T>(T(3), T(9), T(0)));
    // CalcBox takes the elements' cached boxes as they are.
    BBox<T> const eb = m.CalcBox();
    // The extra point at x = -5 belongs to no element, so the elements' box starts at 0 where the
    // point box starts at -5.
    EXPECT_EQ(eb.min, Vec3<T>(T(0), T(0), T(-3)));
    EXPECT_EQ(eb.max, Vec3<T>(T(3), T(9), T(0)));
    // Changing a cached element box directly shows up in the result, so whoever moves points must
    // refresh the element boxes before calling CalcBox.
    m.m_elems[1]->m_box.max.x = T(100);
    EXPECT_EQ(m.CalcBox().max.x, T(100));
    // Both Calc methods return their box by value and leave the model's cached one alone; only
    // BoxDefer fills it.
    EXPECT_FALSE(m.m_box.valid);
    BBox<T>& cached = m.BoxDefer();
    EXPECT_EQ(&cached, &m.m_box);
    EXPECT_TRUE(m.m_box.valid);
    // The value -5 shows that the cache is filled from all points, not from the element boxes.
    EXPECT_EQ(m.m_box.min.x, T(-5));
    m.m_points.m_pnts[0].m_pos.x = T(-50);
    EXPECT_EQ(m.BoxDefer().min.x, T(-5)); // not refreshed while valid
}

TYPED_TEST(NurbsCellTest, ClearPlatfForgetsHostLinksOnly) {
    using T = TypeParam;
    Nurbs<T> m;
    Fill(m);
    // Builds topology records first, so that the final check has something that could be lost.
    m.AllocPntTopo();
    // Any non-null address serves as the link, since the test only looks for it to become null.
    st_GCorePolygon* const host = reinterpret_cast<st_GCorePolygon*>(&m);
    for (int j = 0; j < m.m_points.Length(); ++j) {
        m.m_points.m_pnts[j].m_status = Pnt<T>::c_host;
        m.m_points.m_pnts[j].m_host = 100 + j;
    }
    m.m_elems[0]->m_host_pol = host;
    // Taken while the host links are still set. It matches the record written after clearing, so
    // the links have no part in the record.
    Bytes const before = Exported(m);
    int const records = m.m_points.m_topo.Length();
    m.ClearPlatf();
    for (int j = 0; j < m.m_points.Length(); ++j) {
        EXPECT_EQ(m.m_points.m_pnts[j].m_status, Pnt<T>::c_new);
        EXPECT_EQ(m.m_points.m_pnts[j].m_host, 0u);
    }
    EXPECT_EQ(m.m_elems[0]->m_host_pol, nullptr);
    EXPECT_EQ(Exported(m), before);
    EXPECT_EQ(m.m_points.m_topo.Length(), records);
}

// ---- The library's own kinds -------------------------------------------------------------------

TEST(NurbsKinds, BuiltInKindsAreCreatedByCodeAndRoundTrip) {
    Nurbs<double> m;
    // The points are the corners of a unit square, with x from the low bit of j and y from the
    // next: (0,0), (1,0), (0,1), (1,1).
    for (int j = 0; j < 4; ++j) m.m_points.AddPoint(Vec3<double>(j & 1, j >> 1, 0), 4);
    for (int code = e_ElemTriangle; code <= e_ElemPolIsland; ++code) {
        // No guard is active here, so this uses the library's own creators. The element is bound
        // to the store but not added to the model, and so is deleted by hand.
        Element<double>* e = Nurbs<double>::CreateElem(code, m.m_points);
        ASSERT_NE(e, nullptr) << code;
        EXPECT_EQ(int(e->Type()), code);
        EXPECT_EQ(e->m_points, &m.m_points);
        delete e;
    }
    for (int code : {0, 1, 5, 6, 7, 8})
        EXPECT_EQ(Nurbs<double>::CreateElem(code, m.m_points), nullptr);
    auto* tri = new Triangle<double>(m.m_points, nullptr, Vec3<int>(0, 1, 3));
    // The order 0, 1, 3, 2 goes round the square; 0, 1, 2, 3 would make its edges cross.
    auto* quad = new Quad<double>(m.m_points, nullptr, Vec4<int>(0, 1, 3, 2));
    // Gives the only material name, "Glass", a user, without which the validity check on the read
    // model would fail.
    tri->m_mat = 0;
    m.m_elems.m_items = MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity,
                                       static_cast<Element<double>*>(tri), 2);
    m.m_elems.m_items = MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity,
                                       static_cast<Element<double>*>(quad), 2);
    AddName(m.m_mat_names, "Glass");
    Bytes const b = Exported(m);
    Nurbs<double> back;
    ASSERT_TRUE(ImportBytes(back, b));
    ASSERT_EQ(back.m_elems.Length(), 2);
    EXPECT_EQ(back.m_elems[0]->Type(), e_ElemTriangle);
    EXPECT_EQ(back.m_elems[1]->Type(), e_ElemQuad);
    EXPECT_EQ(Exported(back), b);
    EXPECT_TRUE(back.IsValid());
    // Repeats the truncation check for the records of the built-in kinds, whose reading code
    // differs from the test kind's.
    for (std::size_t n = 0; n < b.size(); ++n) {
        Nurbs<double> cut;
        EXPECT_FALSE(ImportBytes(cut, Bytes(b.begin(), b.begin() + static_cast<long>(n)))) << n;
    }
}
