/*
 * Checks the base editing operation and the record that stores one, mostly by exporting to a
 * memory block and comparing bytes, or by importing the same block under different version
 * numbers. An operation is itself a model: it links an input, collects new elements and the
 * indices of the input elements they replace, and then remaps points and texture maps into its own
 * stores. The tests follow that order, from creation by key through linking and recording to
 * remapping. Tests that look cells up by key run on a fixture that fills the global cell table and
 * frees it again; the others build their objects directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/MemBlock.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Triangle.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/VaultObj.h"

namespace {

// The registry as the module fills it, for the tests that create or walk by key.
class EditNurbsRegistry : public ::testing::Test {
protected:
    // The table has to exist before the two register calls can fill it, and TearDown frees it so
    // that each test starts from a newly filled one.
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterEditNurbsCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// Exports into a fresh block and reads the whole content back raw, so two cells can be compared
// byte for byte. An empty export skips the read and gives an empty vector. A failed export or read
// marks the test as failed but still returns, since EXPECT does not stop the run.
std::vector<unsigned char> EditBytes(Cell const& c) {
    MemBlock block;
    MemBlockW w(block);
    EXPECT_TRUE(c.Export(w));
    std::vector<unsigned char> out(block.DataSize());
    MemBlockR r(block);
    if (!out.empty()) {
        EXPECT_TRUE(r.ReadNextRaw(out.data(), out.size()));
    }
    return out;
}

// A model of n triangles over points of their own; point k of triangle t sits at (t, k, 0).
void EditAddTriangles(Nurbs<double>& m, int n) {
    for (int t = 0; t < n; ++t) {
        int const a = m.m_points.AddPoint(Vec3<double>(t, 0, 0), 3 * n);
        int const b = m.m_points.AddPoint(Vec3<double>(t, 1, 0), 3 * n);
        int const c = m.m_points.AddPoint(Vec3<double>(t, 2, 0), 3 * n);
        auto* tri = new Triangle<double>(m.m_points, nullptr, Vec3<int>(a, b, c));
        // The index is read before the array grows, so it equals the slot the triangle is put in:
        // the first gets 0, the second 1.
        tri->m_elem_i = m.m_elems.Length();
        m.m_elems.ReAllocNull(m.m_elems.Length() + 1);
        m.m_elems[m.m_elems.Length() - 1] = tri;
    }
}

} // namespace

TEST_F(EditNurbsRegistry, IdentityAndTransformKeys) {
    // Each row holds a key, the base its descriptor must name and the key of the object it must
    // create. For the transform rows the last two differ: 0xe91d7780663b9e15 has the modify key as
    // its base, yet creating by it gives a plain double model.
    struct Case {
        unsigned long long key, base, made;
    } const cases[] = {
        {0xf265fbe10cfc1ee2ull, Nurbs<double>::c_skey, 0xf265fbe10cfc1ee2ull},
        {0x778438365f2873c4ull, Nurbs<float>::c_skey, 0x778438365f2873c4ull},
        {0x7b8cb35be497cedcull, Cell::c_skey, 0x7b8cb35be497cedcull},
        // The transform keys make plain models; move/rot/scale/drag derive from modify.
        {0x15d38682a19444bcull, Nurbs<double>::c_skey, Nurbs<double>::c_skey},
        {0xe91d7780663b9e15ull, 0x15d38682a19444bcull, Nurbs<double>::c_skey},
        {0xf7e884f703c59dd6ull, 0x15d38682a19444bcull, Nurbs<double>::c_skey},
        {0x9e74ca0f9a4c3154ull, 0x15d38682a19444bcull, Nurbs<double>::c_skey},
        {0xa79645bf0f262f34ull, 0x15d38682a19444bcull, Nurbs<double>::c_skey},
        {0x90324555f240299aull, Nurbs<float>::c_skey, Nurbs<float>::c_skey},
        {0x6cfcb45735eff333ull, 0x90324555f240299aull, Nurbs<float>::c_skey},
        {0x720947205011f0f0ull, 0x90324555f240299aull, Nurbs<float>::c_skey},
        {0x1b9509d8c9985c72ull, 0x90324555f240299aull, Nurbs<float>::c_skey},
        {0x227786685cf24212ull, 0x90324555f240299aull, Nurbs<float>::c_skey},
    };
    for (Case const& c : cases) {
        // The lookup gives null for a key that is not registered, so it is asserted before the
        // descriptor is read.
        s_CellDesc const* d = Cell::FindCellDesc(c.key);
        ASSERT_NE(d, nullptr) << std::hex << c.key;
        EXPECT_EQ(d->base_skey(), c.base) << std::hex << c.key;
        // The created cell belongs to the caller, hence the delete at the end of the loop.
        Cell* made = Cell::CreateBySKey(c.key);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->CellSKey(), c.made) << std::hex << c.key;
        delete made;
    }
    EXPECT_STREQ(EditNurbs<double>().CellName(), "EDITNURBD");
    EXPECT_STREQ(EditNurbs<float>().CellName(), "EDITNURBF");
    // This walks base keys through the filled table, from move over modify to the plain model, so
    // it needs the fixture.
    EXPECT_TRUE(Cell::IsSKeyInherited(MoveNurbs<double>::c_skey, Nurbs<double>::c_skey));
}

// A fresh operation streams exactly as an empty model, whatever it was built from.
TEST(EditNurbs, FreshOperationExportsAsEmptyModel) {
    Nurbs<double> empty;
    Nurbs<double> in;
    // With two triangles in the input, any point or element copied at construction would show up
    // in the exported bytes.
    EditAddTriangles(in, 2);
    auto const want = EditBytes(empty);
    EXPECT_EQ(EditBytes(EditNurbs<double>()), want);
    EXPECT_EQ(EditBytes(EditNurbs<double>(in)), want);
    // A bare nullptr has no model type; the cast selects the constructor that takes a model
    // pointer.
    EXPECT_EQ(EditBytes(EditNurbs<double>(static_cast<Nurbs<double> const*>(nullptr))), want);
    EXPECT_EQ(EditBytes(EditNurbs<float>()), EditBytes(Nurbs<float>()));
    EditNurbs<double> op(in);
    // The operation is its own output, so results are read straight from its element and point
    // arrays.
    EXPECT_EQ(op.OutNurbs(), &op);
    EXPECT_EQ(op.OutSelP(), nullptr);
    EXPECT_TRUE(op.IsRemoveEditElemI());
}

TEST(EditNurbs, StoredFormRefusesNewerVersions) {
    EditNurbs<double> op;
    MemBlock block;
    MemBlockW w(block);
    // The block is written by a plain model and read by an operation, which works because both
    // share one stored form. Each reader starts at the beginning of the block, so the refused
    // import does not disturb the second one.
    ASSERT_TRUE(Nurbs<double>().Export(w));
    MemBlockR newer(block);
    EXPECT_FALSE(op.Import(newer, 2021.0));
    MemBlockR current(block);
    EXPECT_TRUE(op.Import(current, 2020.0));
}

TEST_F(EditNurbsRegistry, ProcessingLinksTheFirstLiveModelOfItsRealType) {
    Nurbs<double> a;
    Nurbs<float> f;
    EditNurbs<double> other;
    // The calls below build on each other: as long as the link is null the next fitting model is
    // taken, and once it is set later models are ignored.
    Cell plain;
    EditNurbs<double> op;
    op.Processing(f); // a float model is no input of a double operation
    op.Processing(plain);
    EXPECT_EQ(op.InNurbs(), nullptr);
    op.Processing(other); // an operation is a model
    EXPECT_EQ(op.InNurbs(), &other);
    op.Processing(a); // a live input stays
    EXPECT_EQ(op.InNurbs(), &other);

    EditNurbs<double> gone;
    {
        // The model is destroyed at the end of this block while still linked. The link must then
        // read as null instead of keeping the old address, and only that lets the next model in.
        Nurbs<double> tmp;
        gone.Processing(tmp);
        EXPECT_EQ(gone.InNurbs(), &tmp);
    }
    EXPECT_EQ(gone.InNurbs(), nullptr); // the model went: the next one is taken
    gone.Processing(a);
    EXPECT_EQ(gone.InNurbs(), &a);
    // Feeding the model that is already linked returns a holder without an object.
    EXPECT_FALSE(gone.Processing(a).GetObj());
}

TEST(EditNurbs, MoveElemDeleteRecordsRemovals) {
    Nurbs<double> in;
    EditAddTriangles(in, 7);
    EditNurbs<double> op(in);
    // A null element adds nothing to the output but still records index 5 as removed.
    op.MoveElemDelete(nullptr, 5, 0); // a pure removal
    EXPECT_EQ(op.m_elems.Length(), 0);
    ASSERT_EQ(op.m_edit_elems.Length(), 1);
    EXPECT_EQ(op.m_edit_elems[0], 5);
    EXPECT_EQ(op.m_edit_elems.Capacity(), 7); // grown by the input's element count
    // The clone still refers to the input's point indices until RemapPntUv runs; this test only
    // looks at the bookkeeping. After both calls the removal list reads 5, 2, 2.
    op.MoveElemDelete(in.m_elems[2]->CloneDirtyPnt(op.m_points), 2, 4);
    op.MoveElemDelete(nullptr, 2, 4); // duplicates stay, in order
    EXPECT_EQ(op.m_elems.Length(), 1);
    ASSERT_EQ(op.m_edit_elems.Length(), 3);
    EXPECT_EQ(op.m_edit_elems[1], 2);
    EXPECT_EQ(op.m_edit_elems[2], 2);
}

// The output's elements get points of the output's own store: each used input point copied
// once, host points keeping their host vertex.
TEST(EditNurbs, RemapPntUvCopiesEachUsedPointOnce) {
    Nurbs<double> in;
    EditAddTriangles(in, 3);
    // Every triangle has three points of its own, so triangle 1 uses points 3, 4 and 5.
    in.m_points.m_pnts[3].m_host = 77; // triangle 1's first point stands for a host vertex
    in.m_points.m_pnts[3].m_status = Pnt<double>::c_elem;
    EditNurbs<double> op(in);
    op.MoveElemDelete(in.m_elems[1]->CloneDirtyPnt(op.m_points), 1, 0);
    // A second clone of the same triangle, passed with -1 where the first names the element it
    // replaces.
    op.MoveElemDelete(in.m_elems[1]->CloneDirtyPnt(op.m_points), -1, 0);
    op.RemapPntUv(f_RemapUvMaps);
    ASSERT_EQ(op.m_elems.Length(), 2);
    // The two clones have six corners but only three distinct input points, so input points 3 to 5
    // end up as output points 0 to 2. A copy per corner would give 6.
    ASSERT_EQ(op.m_points.Length(), 3); // shared by both copies
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(op.m_elems[e]->m_elem_i, e);
        // Walks the corners in order: IterElemP moves the position on to the next corner, so step
        // k must match input point 3 + k. The range is asserted first because p is then used as an
        // index.
        PntTopo t;
        t.m_elem = e;
        for (int k = 0; k < 3; ++k) {
            int const p = op.m_elems[e]->Pnt(t);
            ASSERT_GE(p, 0);
            ASSERT_LT(p, 3);
            EXPECT_EQ(op.m_points.m_pnts[p].m_pos, in.m_points.m_pnts[3 + k].m_pos);
            op.m_elems[e]->IterElemP(t);
        }
    }
    int hosts = 0;
    for (int p = 0; p < 3; ++p)
        if (op.m_points.m_pnts[p].m_host == 77) {
            // Only the copy of input point 3 carries host vertex 77, and it must not be marked
            // new. The other two have no host vertex and must be.
            ++hosts;
            EXPECT_NE(op.m_points.m_pnts[p].m_status, Pnt<double>::c_new);
        } else {
            EXPECT_EQ(op.m_points.m_pnts[p].m_status, Pnt<double>::c_new);
        }
    EXPECT_EQ(hosts, 1);
    // The input is never changed.
    EXPECT_EQ(in.m_points.Length(), 9);
    EXPECT_EQ(in.m_elems.Length(), 3);
}

TEST(EditNurbs, RemapUvMapKeepsTheUsedMapsInOrderOfFirstUse) {
    Nurbs<double> in;
    in.m_uv_names.ReAlloc(4);
    char const* names[] = {"zero", "one", "two", "three"};
    for (int i = 0; i < 4; ++i) *in.m_uv_names[i] = DynamicString<char>(names[i]);
    EditNurbs<double> op(in);
    // The entries go straight into the operation's store but name maps of the input. Map 3 is met
    // first and becomes 0, map 1 becomes 1, the second 3 reuses 0, and -1 means no map and stays.
    // The unused "zero" and "two" are dropped.
    for (int m : {3, 1, 3, -1}) {
        PntUv<double> uv;
        uv.m_map = m;
        op.m_points.m_uvs.Add(uv, 4);
    }
    op.RemapUvMap();
    ASSERT_EQ(op.m_uv_names.Length(), 2);
    EXPECT_STREQ(op.m_uv_names[0]->Str(), "three");
    EXPECT_STREQ(op.m_uv_names[1]->Str(), "one");
    EXPECT_EQ(op.m_points.m_uvs[0].m_map, 0);
    EXPECT_EQ(op.m_points.m_uvs[1].m_map, 1);
    EXPECT_EQ(op.m_points.m_uvs[2].m_map, 0);
    EXPECT_EQ(op.m_points.m_uvs[3].m_map, -1);
    // Names already there: nothing changes.
    op.RemapUvMap();
    // The indices now refer to the operation's own names. Read once more as input indices, 0 and 1
    // would mean "zero" and "one", so a repeated call has to leave them alone.
    EXPECT_EQ(op.m_uv_names.Length(), 2);
    EXPECT_EQ(op.m_points.m_uvs[1].m_map, 1);
}

// Each cell a record is made with is held in the slot named for it, the last run's slot empty.
TEST(VaultObj, EachCellGoesInTheSlotNamedForIt) {
    // Five separate objects of one type: only their addresses tell the slots apart, so a swapped
    // pair of arguments shows up.
    Cell* const cells[5] = {new Nurbs<double>(), new Nurbs<double>(), new Nurbs<double>(),
                            new Nurbs<double>(), new Nurbs<double>()};
    VaultObj v(0.1, EditNurbs<double>::c_skey, cells[0], cells[1], cells[2], cells[3], cells[4]);
    EXPECT_EQ(v.m_cells[e_VaultSlotOpt].m_obj, cells[0]);
    EXPECT_EQ(v.m_cells[e_VaultSlotSel].m_obj, cells[1]);
    EXPECT_EQ(v.m_cells[e_VaultSlotSelOut].m_obj, cells[2]);
    EXPECT_EQ(v.m_cells[e_VaultSlotIn].m_obj, cells[3]);
    EXPECT_EQ(v.m_cells[e_VaultSlotOut].m_obj, cells[4]);
    EXPECT_EQ(v.m_cells[e_VaultSlotFresh].m_obj, nullptr);
    EXPECT_EQ(v.m_extra_key, Nurbs<double>::c_skey);
}

TEST(VaultObj, RecordIs44BytesAndReadsByVersion) {
    EditNurbs<double> op;
    auto* opt = new Nurbs<double>();
    VaultObj v(0.25, EditNurbs<double>::c_skey, opt, nullptr, nullptr, new Nurbs<double>(),
               nullptr);
    EXPECT_EQ(v.m_opt_key, Nurbs<double>::c_skey);
    EXPECT_EQ(v.m_cells[e_VaultSlotOpt].m_obj, opt);
    auto const bytes = EditBytes(v);
    // Four leading bytes, the tolerance at 4, the operation key at 12, then the option, selection
    // and extra keys at 20, 28 and 36: 4 + 8 + 8 + 3 * 8 = 44.
    ASSERT_EQ(bytes.size(), 44u);
    double tol = 0;
    // Offsets 4 and 12 are not multiples of 8, so the values are copied out instead of being read
    // through a cast pointer.
    std::memcpy(&tol, bytes.data() + 4, 8);
    EXPECT_EQ(tol, 0.25);
    unsigned long long key = 0;
    std::memcpy(&key, bytes.data() + 12, 8);
    EXPECT_EQ(key, EditNurbs<double>::c_skey);

    // A missing cell is stored as key 0, so the record keeps its length whatever it holds.
    VaultObj none(1.0, 7, nullptr, nullptr, nullptr, nullptr, nullptr);
    auto const zero = EditBytes(none);
    ASSERT_EQ(zero.size(), 44u);
    EXPECT_EQ(std::vector<unsigned char>(zero.begin() + 20, zero.end()),
              std::vector<unsigned char>(24, 0)); // three zero keys

    struct Case {
        double version;
        bool ok;
        unsigned long long consumed;
    } const cases[] = {
        {2020.0, true, 44}, {2018.4, true, 44}, {2018.3, true, 44}, {2021.0, false, 0}};
    MemBlock block;
    MemBlockW w(block);
    // The input and output cells are null here, so the extra key checked below cannot come from
    // them. The float selection gives a key that differs from the other two.
    VaultObj full(2.0, 1, new Nurbs<double>(), new Nurbs<float>(), new Nurbs<double>(), nullptr,
                  nullptr);
    ASSERT_TRUE(full.Export(w));
    for (Case const& c : cases) {
        VaultObj back;
        // A new reader per case makes the position the byte count of one import. A refused version
        // must read nothing at all.
        MemBlockR r(block);
        EXPECT_EQ(back.Import(r, c.version), c.ok) << c.version;
        EXPECT_EQ(r.GetPos(), c.consumed) << c.version;
        if (!c.ok) continue;
        EXPECT_EQ(back.m_tolerance, 2.0);
        EXPECT_EQ(back.m_sel_key, Nurbs<float>::c_skey);
        EXPECT_EQ(back.m_extra_key, Nurbs<double>::c_skey);
    }
    // A record of the older form ends after the selection key: the extra key stays 0.
    MemBlock older;
    MemBlockW ow(older);
    // 36 bytes are the full record less its last key. Under 2018.3 the full 44 bytes were consumed
    // above, while here the import succeeds without the extra key.
    ASSERT_TRUE(ow.WriteNextRaw(EditBytes(full).data(), 36));
    VaultObj old;
    MemBlockR orr(older);
    EXPECT_TRUE(old.Import(orr, 2018.3));
    EXPECT_EQ(orr.GetPos(), 36u);
    EXPECT_EQ(old.m_sel_key, Nurbs<float>::c_skey);
    EXPECT_EQ(old.m_extra_key, 0u);
    // Cut short: fields read so far stay.
    MemBlock cut;
    MemBlockW cw(cut);
    // 20 bytes end right after the operation key: tolerance and key are complete, the option key
    // is missing, and the import reports failure.
    ASSERT_TRUE(cw.WriteNextRaw(bytes.data(), 20));
    VaultObj part;
    MemBlockR cr(cut);
    EXPECT_FALSE(part.Import(cr, 2020.0));
    EXPECT_EQ(part.m_tolerance, 0.25);
    EXPECT_EQ(part.m_op_key, EditNurbs<double>::c_skey);
}
