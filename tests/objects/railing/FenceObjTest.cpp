// The fence: its option set, the placement of column and fence shapes along a path (positions,
// sizes, counts, closed solids, end directions, the last-segment switch, the step values) and
// the fence object rebuilt from its chain tool (driven through the tool's mouse operations) and
// the library shapes chosen in its views.

#include "../../tool/construct/NetToolKit.h"

#include "S3dFixture.h"
#include "tests/objbase/SolidCheck.h"

#include "base/MemBlock.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "library/Lib.h"
#include "library/LibStoreCells.h"
#include "library/LibView.h"
#include "library/Shape3D.h"
#include "mesh/polys/ShpInst.h"
#include "objbase/ObjCells.h"
#include "objbase/ObjectCells.h"
#include "objects/railing/FenceObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using FV3 = Vec3<double>;

// The column: one box filling its frame, 0.2 along the path, 1.5 high, 0.3 across, "Stone".
S3dFixtureShape FenceTestColumn() {
    S3dFixtureShape c;
    S3dFixtureAddBox(c, {0, 0, -0.5}, {1, 1, 0.5});
    c.dim = {0.2, 1.5, 0.3};
    c.materials = {"Stone"};
    c.polMats.assign(6, 0);
    return c;
}

// The fence: 2 long, 0.8 high, 0.1 across, repeat interval [0.25, 0.75]; a head post, one board
// per module and a tail post, "Wood".
S3dFixtureShape FenceTestFence() {
    S3dFixtureShape f;
    f.pattern = {0.25, 0.75};
    S3dFixtureAddBox(f, {0, 0, -0.5}, {0.1, 1, 0.5});
    S3dFixtureAddBox(f, {0.3, 0, -0.5}, {0.7, 1, 0.5});
    S3dFixtureAddBox(f, {0.9, 0, -0.5}, {1, 1, 0.5});
    f.dim = {2, 0.8, 0.1};
    f.materials = {"Wood"};
    f.polMats.assign(18, 0);
    return f;
}

// The relative path of a shape file in a library type's folder.
std::string FenceTestFile(int type, std::string const& folder, std::string const& name) {
    std::string p = LibTypeFolder(e_LibType(type)) + 1; // no leading "/"
    if (!folder.empty()) p += "/" + folder;
    return p + "/" + name;
}

// One placed box: six polygons in a row of the set.
struct FenceBox {
    BBox<double> box;
    std::string mat;
    double volume = 0.0; // signed: positive when the faces point out
    bool closed = false;
};

std::vector<FenceBox> FenceBoxes(Polys const& ps, Elements const& sink) {
    std::vector<FenceBox> out;
    for (int p = 0; p + 6 <= ps.m_pols.Length(); p += 6) {
        FenceBox b;
        b.box.SetEmpty();
        SolidCheck solid(ps);
        solid.faces.clear();
        for (int q = p; q < p + 6; ++q) {
            Pol const* pol = ps.m_pols[q];
            std::vector<FV3> f;
            for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
                f.push_back(ps.m_pnts.m_pnts[pol->m_polPnt[k]].m_pos);
                b.box.AddPnt(f.back());
            }
            solid.faces.push_back(f);
        }
        int const m = ps.m_pols[p]->m_matI;
        if (m >= 0 && m < sink.m_materials.Length()) b.mat = sink.m_materials[m]->Name().Str();
        b.volume = solid.SignedVolume();
        b.closed = solid.IsClosedOriented();
        out.push_back(b);
    }
    return out;
}

std::vector<FenceBox> FenceOfMat(std::vector<FenceBox> const& all, char const* mat) {
    std::vector<FenceBox> out;
    for (auto const& b : all)
        if (b.mat == mat) out.push_back(b);
    return out;
}

FV3 FenceCentre(FenceBox const& b) {
    return (b.box.min + b.box.max) * 0.5;
}

::testing::AssertionResult FenceNear(FV3 const& a, FV3 const& b, double tol = 1e-9) {
    if (a.Dist(b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// A fence object over a recording sink, with the chain tool under the test's mouse and the two
// test shapes loaded from a library folder of their own.
class FenceObjTest : public NetToolFixture {
protected:
    MemElements m_sink;
    MemElements m_libSink;
    S3dFixtureLibrary m_lib{"fence"};
    std::unique_ptr<Shape3D> m_column;
    std::unique_ptr<Shape3D> m_fence;
    std::unique_ptr<FenceObj> m_obj;

    FenceObjTest() {
        RegisterObjectCells();
        RegisterLibraryStoreCells();
        RegisterFenceObjCells();
    }
    void SetUp() override {
        NetToolFixture::SetUp();
        m_lib.Write(FenceTestFile(6, "Test", "col.s3d"), S3dFixtureText(FenceTestColumn()));
        m_lib.Write(FenceTestFile(5, "Test", "fen.s3d"), S3dFixtureText(FenceTestFence()));
        m_column = std::make_unique<Shape3D>(m_libSink, e_LibType(6));
        m_fence = std::make_unique<Shape3D>(m_libSink, e_LibType(5));
        ASSERT_TRUE(m_column->LoadFile(m_lib.Root().c_str(), "Test", "col.s3d"));
        ASSERT_TRUE(m_fence->LoadFile(m_lib.Root().c_str(), "Test", "fen.s3d"));
        m_obj = std::make_unique<FenceObj>(m_sink);
    }
    void TearDown() override {
        if (m_obj != nullptr && m_obj->NetM() != nullptr) m_obj->NetM()->Reset();
        m_obj.reset();
        NetToolFixture::TearDown();
    }

    FenceObjOpt& Data() { return *m_obj->DataM(); }
    Tag& DataTag(int i) { return static_cast<Tag&>(Data().TagM(i)); }
    double DataDist(int i) { return Data().Dist(FenceObjOpt::e_Tag(i)); }

    // The placement routine on a path of points (w = 1), with optional end directions.
    void Place(std::vector<FV3> const& pts, bool start = true, bool end = true,
               bool lastSeg = false, double columnHeight = 1.2, double fenceHeight = 1.0,
               std::vector<FV3> const& ends = {}, int mode = FenceObj::e_PlacePolys,
               Shape3D* column = nullptr, Shape3D* fence = nullptr, bool useDefaults = true) {
        FenceObj::Pts4 path;
        for (FV3 const& p : pts) path.Add(Vec4<double>(p.x, p.y, p.z, 1.0), 8);
        SObject<FenceObj::Pts3> endDirs;
        if (!ends.empty()) {
            endDirs.m_obj = new FenceObj::Pts3();
            for (FV3 const& e : ends) endDirs.m_obj->Add(e, 2);
        }
        if (useDefaults) {
            column = m_column.get();
            fence = m_fence.get();
        }
        m_obj->AllocFence(DataTag(FenceObjOpt::e_FenceStepDist),
                          DataTag(FenceObjOpt::e_FenceStepOffset), path, endDirs, column, fence,
                          columnHeight, fenceHeight, start, end, lastSeg, mode);
    }
    std::vector<FenceBox> Boxes() { return FenceBoxes(m_obj->m_polys, m_sink); }
};

// The fence pieces of one straight segment from x0 to x1 along x (columns 0.2 wide): head post,
// one board per module, tail post, scaled to fill x0 + 0.1 .. x1 - 0.1.
void FenceExpectSegment(std::vector<FenceBox> const& wood, double x0, double x1) {
    double const free = x1 - x0 - 0.2;
    // Head 0.5, module 1.0, tail 0.5 in real lengths; modules rounded, then all scaled.
    int const modules = std::max(0, int(std::floor((free - 1.0) / 1.0 + 0.5)));
    double const fit = free / (1.0 + modules);
    ASSERT_EQ(wood.size(), size_t(2 + modules));
    double lo = 1e300;
    double hi = -1e300;
    double along = 0.0;
    for (auto const& b : wood) {
        lo = std::min(lo, b.box.min.x);
        hi = std::max(hi, b.box.max.x);
        along += b.box.max.x - b.box.min.x;
        EXPECT_NEAR(b.box.max.y - b.box.min.y, 0.1, 1e-9) << "across";
        EXPECT_NEAR(b.box.min.y, -0.05, 1e-9) << "centred on the path";
    }
    EXPECT_NEAR(lo, x0 + 0.1, 1e-9);
    EXPECT_NEAR(hi, x1 - 0.1, 1e-9);
    // Posts 0.2 each and boards 0.8 each, before scaling.
    EXPECT_NEAR(along, (0.4 + 0.8 * modules) * fit, 1e-9);
}

} // namespace

// ---- The option set ---------------------------------------------------------------------------

TEST_F(FenceObjTest, TheOptionSetHasItsTagsDefaultsAndViews) {
    FenceObjOpt set;
    struct Row {
        char const* name;
        unsigned long long key;
        double value;
    } const rows[] = {
        {"FenceStep", IntCell::c_skey, 0},        {"FenceStepDist", DistCell::c_skey, 0},
        {"FenceStepOffset", DistCell::c_skey, 0}, {"EnabledFen", BoolCell::c_skey, 1},
        {"HeightFen", DistCell::c_skey, 1},       {"FenView", LibTypeView::c_skey, 5},
        {"EnabledCol", BoolCell::c_skey, 1},      {"HeightCol", DistCell::c_skey, 1.2},
        {"ColView", LibTypeView::c_skey, 6},      {"ShowId", IntCell::c_skey, 0},
        {"ShowDist", IntCell::c_skey, 0},         {"ShowAng", IntCell::c_skey, 0},
    };
    auto check = [&](FenceObjOpt& s) {
        ASSERT_EQ(s.TagCount(), FenceObjOpt::c_tagCount);
        for (int i = 0; i < FenceObjOpt::c_tagCount; ++i) {
            SCOPED_TRACE(rows[i].name);
            EXPECT_STREQ(s.TagC(i).m_name.Str(), rows[i].name);
            EXPECT_EQ(FenceObjOpt::FindTagName(rows[i].name), i);
            ASSERT_NE(s.TagC(i).Get(), nullptr);
            EXPECT_EQ(s.TagC(i).Get()->CellSKey(), rows[i].key);
            EXPECT_FALSE(static_cast<Tag const&>(s.TagC(i)).IsOptTag());
            auto e = FenceObjOpt::e_Tag(i);
            if (rows[i].key == LibTypeView::c_skey) {
                LibTypeView* v = s.ViewM(e);
                ASSERT_NE(v, nullptr);
                EXPECT_EQ(v->Option()->LType(), int(rows[i].value));
                EXPECT_EQ(v->SubType(), -1);
                EXPECT_EQ(v->SubType2(), -1);
            } else if (rows[i].key == BoolCell::c_skey) {
                EXPECT_EQ(s.IsOn(e), rows[i].value != 0);
            } else if (rows[i].key == DistCell::c_skey) {
                EXPECT_DOUBLE_EQ(s.Dist(e), rows[i].value);
            } else {
                EXPECT_EQ(OptSetInt(s, i, -7), int(rows[i].value));
            }
        }
    };
    check(set);
    EXPECT_EQ(FenceObjOpt::FindTagName("Fence"), -1);
    EXPECT_EQ(FenceObjOpt::FindTagName(nullptr), -1);
    set.AllocTags();
    EXPECT_EQ(set.TagCount(), FenceObjOpt::c_tagCount) << "a full set gets no second tags";

    // Everything changed, then reset: the defaults are back, the views keep their types.
    *set.TagM(FenceObjOpt::e_FenceStep).IntDirt() = 1;
    OptSetSetDbl(set, FenceObjOpt::e_FenceStepDist, 3.0);
    static_cast<BoolCell*>(set.TagM(FenceObjOpt::e_EnabledCol).GetDirt())->Ini(false);
    OptSetSetDbl(set, FenceObjOpt::e_HeightCol, 7.0);
    set.ViewM(FenceObjOpt::e_ColView)->Option()->SetLType(2);
    set.ViewM(FenceObjOpt::e_ColView)->SetSubTypes(3, 4);
    *set.TagM(FenceObjOpt::e_ShowAng).IntDirt() = 1;
    set.Refresh();
    set.DefaultTags();
    check(set);
    EXPECT_TRUE(set.TagC(FenceObjOpt::e_HeightCol).IsDirty());
    EXPECT_TRUE(set.TagC(FenceObjOpt::e_ColView).IsDirty());

    // Made by its class name, and the options tree holds one under "Fence" with the option flag.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(FenceObjOpt::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<HCell*>(made.get())->TagCount(), FenceObjOpt::c_tagCount);
    Opt tree;
    auto* global = ObjTagCell<FenceObjOpt>(tree, Opt::e_Fence);
    ASSERT_NE(global, nullptr);
    EXPECT_STREQ(tree.TagC(Opt::e_Fence).m_name.Str(), "Fence");
    EXPECT_TRUE(static_cast<Tag const&>(global->TagC(FenceObjOpt::e_FenceStepDist)).IsOptTag());
}

TEST_F(FenceObjTest, TheOptionSetTravelsThroughItsTagStreamWithItsShapeChoices) {
    FenceObjOpt a;
    OptSetSetDbl(a, FenceObjOpt::e_HeightCol, 2.25);
    static_cast<BoolCell*>(a.TagM(FenceObjOpt::e_EnabledFen).GetDirt())->Ini(false);
    *a.TagM(FenceObjOpt::e_ShowDist).IntDirt() = 1;
    a.ViewM(FenceObjOpt::e_FenView)->Option()->SetDir("Garden");
    a.ViewM(FenceObjOpt::e_FenView)->Option()->SetFile("picket.s3d");
    MemBlock block(256);
    MemBlockW w(block);
    ASSERT_TRUE(a.Export(w));
    FenceObjOpt b;
    MemBlockR r(block);
    ASSERT_TRUE(b.Import(r, c_cell_data_version));
    EXPECT_DOUBLE_EQ(b.Dist(FenceObjOpt::e_HeightCol), 2.25);
    EXPECT_FALSE(b.IsOn(FenceObjOpt::e_EnabledFen));
    EXPECT_TRUE(b.IsOn(FenceObjOpt::e_EnabledCol));
    EXPECT_EQ(OptSetInt(b, FenceObjOpt::e_ShowDist, 0), 1);
    LibOpt const* fen = b.ViewM(FenceObjOpt::e_FenView)->Option();
    EXPECT_EQ(fen->LType(), FenceObjOpt::c_fenceLibType);
    EXPECT_STREQ(fen->Dir(), "Garden");
    EXPECT_STREQ(fen->File(), "picket.s3d");
    EXPECT_EQ(b.ViewM(FenceObjOpt::e_ColView)->Option()->LType(), FenceObjOpt::c_columnLibType);
}

// ---- Placement --------------------------------------------------------------------------------

TEST_F(FenceObjTest, TwoPointsGetTwoCentredColumnsAndOneFencePieceBetween) {
    for (bool start : {true, false}) {
        SCOPED_TRACE(start);
        m_obj->ResetGeom();
        Place({{0, 0, 0}, {3, 0, 0}}, start);
        auto const boxes = Boxes();
        ASSERT_EQ(boxes.size() * 6, size_t(m_obj->m_polys.m_pols.Length()));
        auto const stone = FenceOfMat(boxes, "Stone");
        auto const wood = FenceOfMat(boxes, "Wood");
        ASSERT_EQ(stone.size() + wood.size(), boxes.size()) << "every piece has its material";
        // Columns centred on the points: 0.2 along, 0.3 across, 1.2 high (the column height).
        std::vector<double> centres;
        for (auto const& c : stone) {
            FV3 const size = c.box.max - c.box.min;
            EXPECT_TRUE(FenceNear(size, FV3(0.2, 0.3, 1.2)));
            EXPECT_NEAR(c.box.min.z, 0.0, 1e-12);
            centres.push_back(FenceCentre(c).x);
            EXPECT_NEAR(FenceCentre(c).y, 0.0, 1e-12);
        }
        std::vector<double> const want =
            start ? std::vector<double>{0.0, 3.0} : std::vector<double>{3.0};
        EXPECT_EQ(centres.size(), want.size());
        for (size_t i = 0; i < std::min(centres.size(), want.size()); ++i)
            EXPECT_NEAR(centres[i], want[i], 1e-12);
        // The fence fills 0.1 .. 2.9 even without the first column: 2.8 long.
        FenceExpectSegment(wood, 0.0, 3.0);
        for (auto const& w : wood) EXPECT_NEAR(w.box.max.z - w.box.min.z, 1.0, 1e-12);
        // Closed boxes; the placement frame mirrors, so they face inwards until flipped.
        for (auto const& b : boxes) {
            EXPECT_TRUE(b.closed);
            FV3 const s = b.box.max - b.box.min;
            EXPECT_NEAR(b.volume, -s.x * s.y * s.z, 1e-9);
        }
    }
}

TEST_F(FenceObjTest, AClosedSquareGetsFourColumnsAndFourPieces) {
    Place({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}});
    auto const boxes = Boxes();
    auto const stone = FenceOfMat(boxes, "Stone");
    ASSERT_EQ(stone.size(), 4u) << "no fifth column at the shared point";
    FV3 const corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    for (size_t i = 0; i < 4; ++i) {
        FV3 const c = FenceCentre(stone[i]);
        EXPECT_TRUE(FenceNear(FV3(c.x, c.y, 0), corners[i]));
    }
    // Each side 4 long: 3.8 free, head + 3 modules + tail; the pieces follow the side.
    auto const wood = FenceOfMat(boxes, "Wood");
    ASSERT_EQ(wood.size(), 4u * 5u);
    double along = 0.0;
    for (auto const& w : wood) {
        FV3 const s = w.box.max - w.box.min;
        along += std::max(s.x, s.y);
        EXPECT_NEAR(std::min(s.x, s.y), 0.1, 1e-9);
        EXPECT_TRUE(w.closed);
    }
    double const fit = 3.8 / 4.0;
    EXPECT_NEAR(along, 4 * (0.4 + 3 * 0.8) * fit, 1e-9);
    // The same square left open gets its fifth column back.
    m_obj->ResetGeom();
    Place({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0.5, 0}});
    EXPECT_EQ(FenceOfMat(Boxes(), "Stone").size(), 5u);
}

TEST_F(FenceObjTest, EndDirectionsTurnTheEndColumnsOnly) {
    // The cut directions turned a quarter anticlockwise give the end columns' first axes:
    // +y and -y give -x and +x (the 0.2 side along x again), +x gives +y (turned), the diagonal
    // a diagonal column, and a vertical cut no facing at all (the segment's is kept).
    struct Case {
        FV3 e0, e1;
        FV3 size0, size1; // the box sizes of the first and last columns
    } const cases[] = {
        {{0, 1, 0}, {0, -1, 0}, {0.2, 0.3, 1.2}, {0.2, 0.3, 1.2}},
        {{1, 0, 0}, {1, 0, 0}, {0.3, 0.2, 1.2}, {0.3, 0.2, 1.2}},
        {{1, 1, 0},
         {0, 0, 1},
         {0.25 * std::sqrt(2.0), 0.25 * std::sqrt(2.0), 1.2},
         {0.2, 0.3, 1.2}}, // a vertical cut gives no facing: the segment's
    };
    for (auto const& c : cases) {
        m_obj->ResetGeom();
        FV3 const e0 = c.e0 * (1.0 / c.e0.Length());
        Place({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}, true, true, false, 1.2, 1.0, {e0, c.e1});
        auto const boxes = Boxes();
        auto const stone = FenceOfMat(boxes, "Stone");
        ASSERT_EQ(stone.size(), 3u);
        EXPECT_TRUE(FenceNear(stone[0].box.max - stone[0].box.min, c.size0));
        EXPECT_TRUE(FenceNear(stone[1].box.max - stone[1].box.min, FV3(0.2, 0.3, 1.2)))
            << "inner columns keep the segment direction";
        EXPECT_TRUE(FenceNear(stone[2].box.max - stone[2].box.min, c.size1));
        // Still centred on the points; the fence pieces keep the segment directions.
        EXPECT_TRUE(FenceNear(FenceCentre(stone[0]), FV3(0, 0, 0.6)));
        EXPECT_TRUE(FenceNear(FenceCentre(stone[2]), FV3(6, 0, 0.6)));
        for (auto const& w : FenceOfMat(boxes, "Wood")) EXPECT_NEAR(w.box.min.y, -0.05, 1e-9);
        for (auto const& b : boxes) EXPECT_TRUE(b.closed);
    }
}

TEST_F(FenceObjTest, TheLastSegmentSwitchPlacesOnlyTheLastSegment) {
    Place({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {7, 0, 0}}, true, true, true);
    auto const boxes = Boxes();
    auto const stone = FenceOfMat(boxes, "Stone");
    ASSERT_EQ(stone.size(), 2u);
    EXPECT_NEAR(FenceCentre(stone[0]).x, 4.0, 1e-12);
    EXPECT_NEAR(FenceCentre(stone[1]).x, 7.0, 1e-12);
    FenceExpectSegment(FenceOfMat(boxes, "Wood"), 4.0, 7.0);
}

TEST_F(FenceObjTest, HeightsOfZeroKeepTheShapesOwn) {
    struct Case {
        double columnHeight, fenceHeight;
        double columnZ, fenceZ;
    } const cases[] = {{0, 0, 1.5, 0.8},
                       {2, 1, 2, 1},
                       {0, 0.5, 1.5, 0.5},
                       // Stored heights that are not numbers keep the shapes' own.
                       {std::nan(""), HUGE_VAL, 1.5, 0.8},
                       {-HUGE_VAL, std::nan(""), 1.5, 0.8}};
    for (auto const& c : cases) {
        m_obj->ResetGeom();
        Place({{0, 0, 0}, {3, 0, 0}}, true, true, false, c.columnHeight, c.fenceHeight);
        auto const boxes = Boxes();
        for (auto const& b : FenceOfMat(boxes, "Stone"))
            EXPECT_NEAR(b.box.max.z - b.box.min.z, c.columnZ, 1e-12);
        auto const wood = FenceOfMat(boxes, "Wood");
        ASSERT_FALSE(wood.empty());
        for (auto const& b : wood) EXPECT_NEAR(b.box.max.z - b.box.min.z, c.fenceZ, 1e-12);
    }
}

TEST_F(FenceObjTest, SlopedSegmentsKeepColumnsUprightAndFenceAlongTheSlope) {
    Place({{0, 0, 0}, {3, 0, 1}});
    auto const boxes = Boxes();
    auto const stone = FenceOfMat(boxes, "Stone");
    ASSERT_EQ(stone.size(), 2u);
    // The column's up axis stays vertical; it stands on its point.
    EXPECT_NEAR(stone[1].box.min.z, 1.0 - 0.1 / std::sqrt(10.0), 1e-9);
    for (auto const& b : boxes) {
        EXPECT_TRUE(b.closed);
        EXPECT_GT(std::fabs(b.volume), 0.0);
    }
    // The fence starts half a column along the slope from the first point.
    double lo = 1e300;
    for (auto const& w : FenceOfMat(boxes, "Wood")) lo = std::min(lo, w.box.min.x);
    EXPECT_NEAR(lo, 0.1 * 3.0 / std::sqrt(10.0), 1e-9);
}

TEST_F(FenceObjTest, StepValuesMakeWholeModulesFitWithoutScaling) {
    struct Case {
        bool column, fence;
        double step, offset;
    } const cases[] = {{true, true, 1.0, 1.2},
                       {false, true, 1.0, 1.0},
                       {true, false, 0.0, 0.2},
                       {false, false, 0.0, 0.0}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.column * 2 + c.fence);
        OptSetSetDbl(Data(), FenceObjOpt::e_FenceStepDist, 9.0);
        OptSetSetDbl(Data(), FenceObjOpt::e_FenceStepOffset, 9.0);
        m_obj->ResetGeom();
        Place({{0, 0, 0}, {1, 0, 0}}, true, true, false, 1.2, 1.0, {}, 0,
              c.column ? m_column.get() : nullptr, c.fence ? m_fence.get() : nullptr, false);
        EXPECT_NEAR(DataDist(FenceObjOpt::e_FenceStepDist), c.step, 1e-12);
        EXPECT_NEAR(DataDist(FenceObjOpt::e_FenceStepOffset), c.offset, 1e-12);
    }
    // A segment of offset + k steps holds k modules, none scaled: each board is 0.8 long.
    for (int k : {1, 2, 5}) {
        m_obj->ResetGeom();
        double const len = 1.2 + k * 1.0;
        Place({{0, 0, 0}, {len, 0, 0}});
        auto wood = FenceOfMat(Boxes(), "Wood");
        std::sort(wood.begin(), wood.end(),
                  [](FenceBox const& a, FenceBox const& b) { return a.box.min.x < b.box.min.x; });
        ASSERT_EQ(wood.size(), size_t(k + 2));
        for (size_t i = 1; i + 1 < wood.size(); ++i)
            EXPECT_NEAR(wood[i].box.max.x - wood[i].box.min.x, 0.8, 1e-9) << k;
    }
}

TEST_F(FenceObjTest, ShapesNotLoadedTakeNoRoomButCountInTheSteps) {
    Shape3D unloaded(m_libSink, e_LibType(6));
    unloaded.m_dim = FV3(0.5, 1, 1);
    Place({{0, 0, 0}, {3, 0, 0}}, true, true, false, 1.2, 1.0, {}, 0, &unloaded, m_fence.get(),
          false);
    auto const boxes = Boxes();
    EXPECT_TRUE(FenceOfMat(boxes, "Stone").empty());
    auto const wood = FenceOfMat(boxes, "Wood");
    ASSERT_FALSE(wood.empty());
    double lo = 1e300;
    double hi = -1e300;
    for (auto const& w : wood) {
        lo = std::min(lo, w.box.min.x);
        hi = std::max(hi, w.box.max.x);
    }
    EXPECT_NEAR(lo, 0.0, 1e-12);
    EXPECT_NEAR(hi, 3.0, 1e-12);
    EXPECT_NEAR(DataDist(FenceObjOpt::e_FenceStepOffset), 0.5 + 1.0, 1e-12);
}

TEST_F(FenceObjTest, DegenerateInputPlacesNothingOrOnlyWhatFits) {
    // Fewer than two points: nothing at all, the step values untouched.
    OptSetSetDbl(Data(), FenceObjOpt::e_FenceStepDist, 9.0);
    Place({{1, 1, 0}});
    EXPECT_EQ(m_obj->m_polys.m_pols.Length(), 0);
    EXPECT_DOUBLE_EQ(DataDist(FenceObjOpt::e_FenceStepDist), 9.0);
    Place({});
    EXPECT_EQ(m_obj->m_polys.m_pols.Length(), 0);

    // A segment shorter than a column: the columns, no fence piece of negative length.
    Place({{0, 0, 0}, {0.15, 0, 0}});
    auto boxes = Boxes();
    EXPECT_EQ(FenceOfMat(boxes, "Stone").size(), 2u);
    EXPECT_TRUE(FenceOfMat(boxes, "Wood").empty());

    // A repeated point: the zero segment is skipped, the end column faces the last real one.
    m_obj->ResetGeom();
    Place({{0, 0, 0}, {3, 0, 0}, {3, 0, 0}});
    boxes = Boxes();
    auto const stone = FenceOfMat(boxes, "Stone");
    ASSERT_EQ(stone.size(), 2u);
    EXPECT_TRUE(FenceNear(stone[1].box.max - stone[1].box.min, FV3(0.2, 0.3, 1.2)));
    for (int i = 0; i < m_obj->m_polys.m_pnts.Length(); ++i) {
        FV3 const& p = m_obj->m_polys.m_pnts.m_pnts[i].m_pos;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

TEST_F(FenceObjTest, InstanceModeWritesOneRecordPerShape) {
    Place({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}, true, true, false, 1.2, 1.0, {},
          FenceObj::e_PlaceInstances);
    EXPECT_EQ(m_obj->m_polys.m_pols.Length(), 0);
    ASSERT_EQ(m_obj->m_polys.m_shpInsts.Length(), 3 + 2);
    int columns = 0;
    for (int i = 0; i < m_obj->m_polys.m_shpInsts.Length(); ++i) {
        ShpInst const& r = *m_obj->m_polys.m_shpInsts[i];
        if (std::string(r.part.Str()) == "col.s3d") {
            ++columns;
            EXPECT_TRUE(FenceNear(r.size, FV3(0.2, 1.2, 0.3)));
        } else {
            EXPECT_STREQ(r.part.Str(), "fen.s3d");
            EXPECT_NEAR(r.size.x, 2.8, 1e-12);
        }
    }
    EXPECT_EQ(columns, 3);
}

// ---- The object -------------------------------------------------------------------------------

TEST_F(FenceObjTest, TheObjectHasItsTagsAndOwnsTheSinkItIsMadeWith) {
    ASSERT_EQ(m_obj->TagCount(), 7);
    char const* const names[] = {"Materials", "UV", "NetT", "Data", "LastSeg", "Terrain", "Pan"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(m_obj->TagC(i).m_name.Str(), names[i]);
        EXPECT_EQ(FenceObj::FindTagName(names[i]), i);
    }
    m_obj->AllocTags();
    EXPECT_EQ(m_obj->TagCount(), 7);
    EXPECT_STREQ(m_obj->ChoiceName(), "Fence");
    EXPECT_TRUE(m_obj->IsTool());
    EXPECT_TRUE(m_obj->IsBuild());
    EXPECT_FALSE(m_obj->IsParentModifier());
    EXPECT_EQ(m_obj->CSysOwner(), 0);
    EXPECT_EQ(m_obj->ToolC(), m_obj->NetC());
    EXPECT_NE(m_obj->PanelM(), nullptr);
    EXPECT_EQ(m_obj->Processing(IntCell(1)).GetObj(), nullptr);
    EXPECT_EQ(m_obj->NetC()->Mode(), NetTool::e_ModeWorkPlane);
    // The chain's step snapping reads the object's own step tags.
    EXPECT_EQ(CsTool::ExTagTarget(m_obj->NetC()->TagC(CsTool::e_StepDist)),
              &DataTag(FenceObjOpt::e_FenceStepDist));
    EXPECT_EQ(CsTool::ExTagTarget(m_obj->NetC()->TagC(CsTool::e_StepOffset)),
              &DataTag(FenceObjOpt::e_FenceStepOffset));

    // Made from the class key: each object over a sink of its own.
    std::unique_ptr<Cell> a(Cell::CreateBySKey(FenceObj::c_skey));
    std::unique_ptr<Cell> b(Cell::CreateBySKey(FenceObj::c_skey));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto* fa = static_cast<FenceObj*>(static_cast<HCell*>(a.get()));
    auto* fb = static_cast<FenceObj*>(static_cast<HCell*>(b.get()));
    EXPECT_EQ(fa->TagCount(), 7);
    EXPECT_NE(fa->m_elems, nullptr);
    EXPECT_NE(fa->m_elems, fb->m_elems);
    EXPECT_NE(fa->m_elems, &m_sink);
    fa->NetM()->Reset();
    fb->NetM()->Reset();

    // Reset: the switches go back, the data set is reset through its own resets.
    static_cast<BoolCell*>(m_obj->TagM(FenceObj::e_TagLastSeg).GetDirt())->Ini(true);
    static_cast<BoolCell*>(m_obj->TagM(FenceObj::e_TagTerrain).GetDirt())->Ini(true);
    OptSetSetDbl(Data(), FenceObjOpt::e_HeightFen, 3.0);
    m_obj->DefaultTags();
    EXPECT_FALSE(ObjTagCell<BoolCell>(*m_obj, FenceObj::e_TagLastSeg)->Val());
    EXPECT_FALSE(ObjTagCell<BoolCell>(*m_obj, FenceObj::e_TagTerrain)->Val());
    EXPECT_DOUBLE_EQ(DataDist(FenceObjOpt::e_HeightFen), 1.0);
}

// The object's own build through the library tree: the views choose the files.
class FenceObjLibTest : public FenceObjTest {
protected:
    HCell m_pathHolder;
    std::unique_ptr<FenceObj> m_libObj;

    void SetUp() override {
        FenceObjTest::SetUp();
        Tag& path = m_pathHolder.AddTag("PresetPath",
                                        new StringCell(DynamicString<char>(m_lib.Root().c_str())));
        RebuildLibTree(path);
        ASSERT_NE(g_lib.m_obj, nullptr);
        // Views take the tree that exists when they are made.
        m_libObj = std::make_unique<FenceObj>(m_sink);
        Choose(FenceObjOpt::e_ColView, "col.s3d");
        Choose(FenceObjOpt::e_FenView, "fen.s3d");
    }
    void TearDown() override {
        if (m_libObj != nullptr) m_libObj->NetM()->Reset();
        m_libObj.reset();
        g_lib.ResetObj();
        FenceObjTest::TearDown();
    }
    void Choose(int view, char const* file) {
        LibTypeView* v = m_libObj->DataM()->ViewM(FenceObjOpt::e_Tag(view));
        v->Option()->SetDir("Test");
        v->Option()->SetFile(file);
        v->Dirty();
        v->Refresh();
    }
    NetTool& Tool() { return *m_libObj->NetM(); }
    double LibDist(int i) { return m_libObj->DataM()->Dist(FenceObjOpt::e_Tag(i)); }
    std::vector<FenceBox> ObjBoxes() { return FenceBoxes(m_libObj->m_polys, m_sink); }
    // The chain as the object reads it (tool frame).
    std::vector<FV3> Path() {
        NetTool::Pts4 p;
        SObject<NetTool::Pts3> t;
        std::vector<FV3> out;
        if (Tool().ExportChainCS(p, t))
            for (int i = 0; i < p.Length(); ++i) out.emplace_back(p[i].x, p[i].y, p[i].z);
        return out;
    }
    // The distance in plan from p to the nearest fence piece's box.
    double WoodGap(FV3 const& p) {
        double gap = 1e300;
        for (auto const& b : FenceOfMat(ObjBoxes(), "Wood")) {
            double const dx = std::max({b.box.min.x - p.x, 0.0, p.x - b.box.max.x});
            double const dy = std::max({b.box.min.y - p.y, 0.0, p.y - b.box.max.y});
            gap = std::min(gap, std::hypot(dx, dy));
        }
        return gap;
    }
};

TEST_F(FenceObjLibTest, TheObjectPlacesTheChosenShapesAlongItsChainFacingOut) {
    ChainTop(Tool(), {NV3(0, 0, 0), NV3(3, 0, 0), NV3(3, 4, 0)});
    m_libObj->Dirty();
    m_libObj->Refresh();
    std::vector<FV3> const path = Path();
    ASSERT_EQ(path.size(), 3u);
    ASSERT_NEAR(path[0].Dist(path[1]), 3.0, 1e-9);
    ASSERT_NEAR(path[1].Dist(path[2]), 4.0, 1e-9);
    auto const boxes = ObjBoxes();
    ASSERT_FALSE(boxes.empty());
    auto const stone = FenceOfMat(boxes, "Stone");
    ASSERT_EQ(stone.size(), 3u) << "the column switch puts columns at both chain ends";
    for (size_t i = 0; i < 3; ++i) {
        FV3 const c = FenceCentre(stone[i]);
        EXPECT_TRUE(FenceNear(FV3(c.x, c.y, path[i].z), path[i]));
        EXPECT_NEAR(stone[i].box.min.z, path[i].z, 1e-9) << "standing on the tool plane";
    }
    // 2.8 free: head, two modules, tail; 3.8 free: head, three modules, tail.
    EXPECT_EQ(FenceOfMat(boxes, "Wood").size(), 4u + 5u);
    // Closed solids facing out: the exact volume of each box, positive.
    for (auto const& b : boxes) {
        EXPECT_TRUE(b.closed);
        FV3 const s = b.box.max - b.box.min;
        EXPECT_NEAR(b.volume, s.x * s.y * s.z, 1e-9);
    }
    EXPECT_NEAR(LibDist(FenceObjOpt::e_FenceStepDist), 1.0, 1e-12);
    EXPECT_NEAR(LibDist(FenceObjOpt::e_FenceStepOffset), 1.2, 1e-12);
    EXPECT_GT(WoodGap(path[0]), 0.05) << "the first point stands in its column";
    // Written through the sink.
    size_t const before = m_sink.pols.size();
    m_libObj->Write();
    EXPECT_EQ(m_sink.pols.size(), before + size_t(m_libObj->m_polys.m_pols.Length()));

    // Columns off: the chain's ends follow, the fence starts right at the first point.
    static_cast<BoolCell*>(m_libObj->DataM()->TagM(FenceObjOpt::e_EnabledCol).GetDirt())
        ->Ini(false);
    m_libObj->Refresh();
    EXPECT_EQ(Tool().TagC(NetTool::e_Start).Int(), 0);
    EXPECT_EQ(Tool().TagC(NetTool::e_End).Int(), 0);
    EXPECT_TRUE(FenceOfMat(ObjBoxes(), "Stone").empty());
    EXPECT_NEAR(WoodGap(path[0]), 0.0, 1e-9);
    EXPECT_NEAR(LibDist(FenceObjOpt::e_FenceStepOffset), 1.0, 1e-12);

    // The fence off too: nothing to place.
    static_cast<BoolCell*>(m_libObj->DataM()->TagM(FenceObjOpt::e_EnabledFen).GetDirt())
        ->Ini(false);
    m_libObj->Refresh();
    EXPECT_EQ(m_libObj->m_polys.m_pols.Length(), 0);
}

TEST_F(FenceObjLibTest, ALockedChainClosesTheFenceAndTheLastSegmentSwitchWorksOnTheObject) {
    ChainTop(Tool(), {NV3(0, 0, 0), NV3(4, 0, 0), NV3(4, 4, 0), NV3(0, 4, 0)});
    Tool().Close();
    Tool().Refresh();
    ASSERT_TRUE(Tool().IsLocked());
    m_libObj->Dirty();
    m_libObj->Refresh();
    auto const boxes = ObjBoxes();
    EXPECT_EQ(FenceOfMat(boxes, "Stone").size(), 4u);
    EXPECT_EQ(FenceOfMat(boxes, "Wood").size(), 4u * 5u);
    for (auto const& b : boxes) EXPECT_GT(b.volume, 0.0);

    static_cast<BoolCell*>(m_libObj->TagM(FenceObj::e_TagLastSeg).GetDirt())->Ini(true);
    m_libObj->Refresh();
    auto const last = ObjBoxes();
    // The closing side from the last point back to the first: one piece, its start column.
    EXPECT_EQ(FenceOfMat(last, "Stone").size(), 1u);
    EXPECT_EQ(FenceOfMat(last, "Wood").size(), 5u);
}

TEST_F(FenceObjLibTest, AnObjectWithoutAChainBuildsNothing) {
    EXPECT_FALSE(m_libObj->AllocFence());
    ChainTop(Tool(), {NV3(0, 0, 0)});
    EXPECT_FALSE(m_libObj->AllocFence());
    EXPECT_EQ(m_libObj->m_polys.m_pols.Length(), 0);
}

namespace {

// A scene node that keeps the name the object gives it.
class FenceNameWrap : public KitWrap {
public:
    std::vector<std::string> names;
    FenceNameWrap(Scene& s, Choice* obj) : KitWrap(s, obj) {}
    void SetNodeName(DynamicString<char> const& name) override { names.push_back(name.Str()); }
};

} // namespace

TEST_F(FenceObjLibTest, TheNodeIsNamedAfterTheFenceOrElseTheColumnShape) {
    FenceNameWrap node(*m_scene, m_libObj.get());
    m_libObj->SetNode(&node);
    ChainTop(Tool(), {NV3(0, 0, 0), NV3(3, 0, 0)});
    struct Case {
        bool fence, column;
        char const* name; // null: the name is left as it is
    } const cases[] = {
        {true, true, "fen"}, {false, true, "col"}, {true, false, "fen"}, {false, false, nullptr}};
    for (auto const& c : cases) {
        node.names.clear();
        static_cast<BoolCell*>(m_libObj->DataM()->TagM(FenceObjOpt::e_EnabledFen).GetDirt())
            ->Ini(c.fence);
        static_cast<BoolCell*>(m_libObj->DataM()->TagM(FenceObjOpt::e_EnabledCol).GetDirt())
            ->Ini(c.column);
        ASSERT_TRUE(m_libObj->AllocFence());
        if (c.name == nullptr) {
            EXPECT_TRUE(node.names.empty());
        } else {
            ASSERT_EQ(node.names.size(), 1u);
            EXPECT_EQ(node.names[0], c.name);
        }
    }
    // A view without a choice does not blank the name.
    node.names.clear();
    static_cast<BoolCell*>(m_libObj->DataM()->TagM(FenceObjOpt::e_EnabledFen).GetDirt())->Ini(true);
    m_libObj->DataM()->ViewM(FenceObjOpt::e_FenView)->Option()->SetFile("");
    ASSERT_TRUE(m_libObj->AllocFence());
    EXPECT_TRUE(node.names.empty());
    m_libObj->SetNode(nullptr);
}

TEST_F(FenceObjLibTest, DrawingShowsTheChainGuidesWhenTheObjectIsInAScene) {
    ChainTop(Tool(), {NV3(0, 0, 0), NV3(3, 0, 0), NV3(3, 4, 0)});
    m_libObj->Dirty();
    m_libObj->Refresh();
    SceneViewport& vp = m_scene->Vp();
    auto helperLines = [&] {
        int n = 0;
        for (auto const& call : vp.CallsOf(SceneViewport::Line))
            if (call.col == e_ColHelper) ++n;
        return n;
    };
    // A label that starts with the length, whatever the units after it.
    auto hasText = [&](char const* t) {
        for (auto const& text : vp.Texts())
            if (text.rfind(t, 0) == 0) return true;
        return false;
    };
    // Outside a scene: no guides.
    vp.m_calls.clear();
    m_libObj->Draw(vp, nullptr);
    EXPECT_EQ(helperLines(), 0);
    // In a scene: the control polygon, and the segment lengths when asked for.
    m_libObj->m_scene = *m_scene;
    for (int show : {0, 1}) {
        *m_libObj->DataM()->TagM(FenceObjOpt::e_ShowDist).IntDirt() = show;
        vp.m_calls.clear();
        m_libObj->Draw(vp, nullptr);
        EXPECT_EQ(helperLines(), 2) << show;
        EXPECT_EQ(hasText("3.00"), show != 0);
        EXPECT_EQ(hasText("4.00"), show != 0);
    }
    m_libObj->m_scene = SSlave<Scene>();
}
