// The floor object driven through its cells over a box-shaped room that is its parent: slabs on
// the room's lowest or highest plane, stacked through its height, offset, flat or extruded,
// with their material; the option set's tags and defaults.

#include "../prim/PrimCheck.h"

#include "cell/ValueCells.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjCells.h"
#include "objbase/ObjectCells.h"
#include "objects/arch/ArchObjCells.h"
#include "objects/arch/FloorObj.h"
#include "options/OptSetTags.h"
#include "tests/objbase/CurveMemElements.h"

#include "ArchNode.h"
#include "ArchRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using FV3 = Vec3<double>;

// The room: x from 0 to 4, y (up) from 0 to 3, z from 0 to 5.
constexpr double c_floorRoomW = 4.0;
constexpr double c_floorRoomH = 3.0;
constexpr double c_floorRoomD = 5.0;

// Builds the room and the floor as two objects with a node each, the floor's node having the
// room's as its parent. Tests change options through Opt(), call Rebuild() and then measure the
// floor's polygons or the sink's materials.
class FloorObjTest : public ArchRegistry {
protected:
    // Both sinks are declared ahead of the objects built on them. Members are destroyed in reverse
    // order, so the sinks outlive the objects.
    CurveMemElements m_roomSink;
    CurveMemElements m_sink;
    std::unique_ptr<GObj> m_room;
    std::unique_ptr<ArchNode> m_roomNode;
    std::unique_ptr<FloorObj> m_floor;
    std::unique_ptr<ArchNode> m_node;

    void SetUp() override {
        // The base class allocates the class table, which has to exist before the architecture
        // cells are registered and the objects with their tags are made.
        ArchRegistry::SetUp();
        RegisterArchObjCells();
        PrimHostBox(m_roomSink, FV3(0, 0, 0), FV3(c_floorRoomW, c_floorRoomH, c_floorRoomD));
        // The box must be loaded into the sink before Alloc turns it into the room's polygons.
        m_roomSink.Load();
        m_room = std::make_unique<GObj>(m_roomSink);
        m_room->Alloc(e_AllocPolys);
        m_roomNode = std::make_unique<ArchNode>(m_room.get());
        // The platform mesh of the room: its box, handed to the reader's input.
        m_roomNode->exportMesh = [](Elements& elems) {
            // The callback receives the general element type and can fill just the in-memory kind.
            // With any other kind it returns without adding anything.
            auto* mem = dynamic_cast<MemElements*>(&elems);
            if (mem == nullptr) return;
            // A reader may ask again with the same input. The box is added when there are no
            // vertices yet, so a second call does not double the room.
            if (mem->verts.empty())
                PrimHostBox(*mem, FV3(0, 0, 0), FV3(c_floorRoomW, c_floorRoomH, c_floorRoomD));
            mem->Load();
        };
        m_floor = std::make_unique<FloorObj>(m_sink);
        m_node = std::make_unique<ArchNode>(m_floor.get());
        m_node->parent = m_roomNode.get();
        m_floor->SetNode(m_node.get());
    }
    void TearDown() override {
        // The floor and its node refer to each other, so the link is cut before either is
        // destroyed. The registry goes last, after the objects whose cells were made with it.
        if (m_floor != nullptr) m_floor->SetNode(nullptr);
        m_floor.reset();
        m_node.reset();
        m_room.reset();
        m_roomNode.reset();
        ArchRegistry::TearDown();
    }

    FloorObjOpt& Opt() { return *m_floor->FloorM(); }
    // Changing an option through a test helper is not relied on to trigger a rebuild. The object
    // is marked dirty explicitly so that Refresh has work to do.
    void Rebuild() {
        m_floor->Dirty();
        m_floor->Refresh();
    }
    // The object's faces split by the y bands they lie in; faces in no band go to the last
    // entry.
    std::vector<SolidCheck> Slabs(std::vector<double> const& lows, double thick) const {
        // Each entry starts as a copy of the whole check and then loses its faces, which keeps
        // whatever else the check holds. There is one entry more than there are bands.
        SolidCheck const all(m_floor->m_polys);
        std::vector<SolidCheck> out(lows.size() + 1, all);
        for (auto& s : out) s.faces.clear();
        for (auto const& f : all.faces) {
            // The index lows.size() means no band found yet and is also the index of the last
            // entry. For lows -0.2, 0.8 and 1.8 with thickness 0.2, a face between 0.8 and 1.0
            // goes to entry 1, while one reaching from -0.2 to 1.0 fits no band and goes to entry
            // 3.
            size_t band = lows.size();
            for (size_t i = 0; i < lows.size() && band == lows.size(); ++i) {
                bool in = true;
                // A face belongs to a band when all its points lie in it. The margin of 1e-9
                // admits points that rounding puts just outside.
                for (FV3 const& p : f)
                    in = in && p.y > lows[i] - 1e-9 && p.y < lows[i] + thick + 1e-9;
                if (in) band = i;
            }
            out[band].faces.push_back(f);
        }
        return out;
    }
    static void YRange(SolidCheck const& s, double& lo, double& hi) {
        // The limits start inverted, so the first point replaces both. Without faces they stay at
        // 1e300 and -1e300, which fails any comparison with a real height.
        lo = 1e300;
        hi = -1e300;
        for (auto const& f : s.faces)
            for (FV3 const& p : f) {
                lo = std::fmin(lo, p.y);
                hi = std::fmax(hi, p.y);
            }
    }
};

TEST_F(FloorObjTest, TheOptionSetAndTheObjectHaveTheirTagsAndDefaults) {
    FloorObjOpt opt;
    ASSERT_EQ(opt.TagCount(), FloorObjOpt::c_tagCount);
    char const* const names[] = {"CustMat", "FloorMat", "Mode",     "ParentGeom", "Reduce",
                                 "Offset",  "Count",    "Mode2D3D", "Thickness",  "ShowDim"};
    // The order of the names is the order of the tag indices, so inserting or moving a tag breaks
    // this loop.
    for (int i = 0; i < FloorObjOpt::c_tagCount; ++i) {
        EXPECT_EQ(FloorObjOpt::FindTagName(names[i]), i) << names[i];
        EXPECT_STREQ(opt.TagC(i).m_name.Str(), names[i]);
    }
    // Runs twice, on a new set and again after DefaultTags, so constructor and reset must agree on
    // the same values.
    auto check = [](FloorObjOpt const& o) {
        EXPECT_EQ(o.Int(FloorObjOpt::e_CustMat), 0);
        EXPECT_EQ(o.Int(FloorObjOpt::e_Mode), 1);
        EXPECT_EQ(o.Int(FloorObjOpt::e_ParentGeom), 1);
        EXPECT_EQ(o.Int(FloorObjOpt::e_Reduce), 1);
        EXPECT_EQ(o.Dbl(FloorObjOpt::e_Offset), 0.0);
        EXPECT_EQ(o.Int(FloorObjOpt::e_Count), 1);
        EXPECT_EQ(o.Int(FloorObjOpt::e_Mode2D3D), 1);
        EXPECT_DOUBLE_EQ(o.Dbl(FloorObjOpt::e_Thickness), 0.2);
        EXPECT_EQ(o.Int(FloorObjOpt::e_ShowDim), 1);
    };
    check(opt);
    OptSetSetInt(opt, FloorObjOpt::e_Count, 7);
    OptSetSetDbl(opt, FloorObjOpt::e_Thickness, 0.5);
    // The material is changed along with two numbers. DefaultTags must restore the numbers and yet
    // leave the material as the user set it.
    static_cast<CMaterial*>(opt.TagM(FloorObjOpt::e_FloorMat).GetM())
        ->Copy(CMaterial("Oak", FV3(0.5, 0.3, 0.1)));
    opt.DefaultTags();
    check(opt);
    EXPECT_STREQ(
        static_cast<CMaterial const*>(opt.TagC(FloorObjOpt::e_FloorMat).Get())->Name().Str(),
        "Oak");

    EXPECT_EQ(m_floor->TagCount(), FloorObj::c_tagCount);
    char const* const own[] = {"ObjPortAxis", "Floor", "ParentGeom", "FreezeErr", "Pan"};
    // The floor's own tags follow one another from e_TagPortAxis on, so the name at position i
    // must be found at that index plus i.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FloorObj::FindTagName(own[i]), FloorObj::e_TagPortAxis + i);
    EXPECT_STREQ(m_floor->ChoiceName(), "Floor");
    EXPECT_FALSE(m_floor->IsParentModifier());
    EXPECT_NE(m_floor->PanelM(), nullptr);
    EXPECT_DOUBLE_EQ(
        static_cast<DblCell const*>(m_floor->TagC(FloorObj::e_TagFreezeErr).Get())->Val(), 0.05);
    // The factory makes a floor without being given a sink. Its tags must be complete even so, and
    // the unique pointer owns the result.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(FloorObj::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<HCell*>(made.get())->TagCount(), FloorObj::c_tagCount);
}

// Floor and ceiling slabs stacked through the room, from the top view (+Y up) or the bottom
// view (-Y): each a closed box of the room's plan and the thickness, on its plane.
struct FloorCase {
    char const* name;
    int axis;                 // the working axis
    int mode;                 // 0 floor, 1 ceiling
    int count;                // slabs
    std::vector<double> lows; // the lowest y of each slab, bottom to top
};

class FloorSlabTest : public FloorObjTest, public ::testing::WithParamInterface<FloorCase> {};

// Sets axis, mode and count, rebuilds and sorts the faces by the expected heights. Each slab is
// then checked by itself, so a gap in one cannot be balanced by a surplus in another.
TEST_P(FloorSlabTest, SlabsLieOnTheirPlanesWithTheVolumeOfThePlanTimesTheThickness) {
    FloorCase const& c = GetParam();
    // The working axis is not in the floor's option set but in tag 0 of a cell that the object
    // holds under its own port axis tag.
    auto* port = static_cast<HCell*>(m_floor->TagM(FloorObj::e_TagPortAxis).GetM());
    OptSetSetInt(*port, 0, c.axis);
    OptSetSetInt(Opt(), FloorObjOpt::e_Mode, c.mode);
    OptSetSetInt(Opt(), FloorObjOpt::e_Count, c.count);
    Rebuild();
    std::vector<SolidCheck> const slabs = Slabs(c.lows, 0.2);
    // Nothing may land in the last entry, which rules out stray faces and faces joining two slabs.
    // The loop below therefore leaves that entry out.
    EXPECT_TRUE(slabs.back().faces.empty());
    for (size_t i = 0; i + 1 < slabs.size(); ++i) {
        EXPECT_TRUE(slabs[i].IsClosedOriented()) << i;
        // The signed volume is 4 * 5 * 0.2 = 4. Being signed, it also fails when the faces point
        // inwards.
        EXPECT_NEAR(slabs[i].SignedVolume(), c_floorRoomW * c_floorRoomD * 0.2, 1e-9) << i;
        double lo = 0;
        double hi = 0;
        YRange(slabs[i], lo, hi);
        EXPECT_NEAR(lo, c.lows[i], 1e-9) << i;
        EXPECT_NEAR(hi, c.lows[i] + 0.2, 1e-9) << i;
    }
}

// One floor slab hangs below its plane, from -0.2 up to 0. Three floors in a room of height 3 lie
// 1 apart, at -0.2, 0.8 and 1.8. Ceilings sit on top of their planes and are stacked downwards
// from 3.0. Seen along -Y, the room's top is the floor plane, so that slab starts at 3.0. A count
// of 0 gives the same slab as 1.
INSTANTIATE_TEST_SUITE_P(Rooms, FloorSlabTest,
                         ::testing::Values(FloorCase{"FloorOne", 1, 0, 1, {-0.2}},
                                           FloorCase{"FloorThree", 1, 0, 3, {-0.2, 0.8, 1.8}},
                                           FloorCase{"CeilingOne", 1, 1, 1, {3.0}},
                                           FloorCase{"CeilingThree", 1, 1, 3, {1.0, 2.0, 3.0}},
                                           FloorCase{"FloorFromBelow", 4, 0, 1, {3.0}},
                                           FloorCase{"ZeroCountIsOne", 1, 0, 0, {-0.2}}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(FloorObjTest, AFlatFloorIsOneFaceOfThePlanOnTheFloorPlane) {
    OptSetSetInt(Opt(), FloorObjOpt::e_Mode, 0);
    OptSetSetInt(Opt(), FloorObjOpt::e_Mode2D3D, 0);
    Rebuild();
    SolidCheck const s(m_floor->m_polys);
    ASSERT_EQ(s.faces.size(), 1u);
    // The length of the vector area is the area of the face, here 4 * 5 = 20, and its direction is
    // the face normal, so one vector serves both checks.
    FV3 const a = SolidCheck::VectorArea(s.faces[0]);
    EXPECT_NEAR(a.Length(), c_floorRoomW * c_floorRoomD, 1e-9);
    // Facing up, along the working axis.
    EXPECT_GT(a.y, 0.0);
    // A flat floor lies on the plane itself, with no shift by the thickness, which is still set to
    // its default.
    for (FV3 const& p : s.faces[0]) EXPECT_NEAR(p.y, 0.0, 1e-12);
}

TEST_F(FloorObjTest, AnOffsetMovesEveryOutlineSideByTheOffset) {
    OptSetSetInt(Opt(), FloorObjOpt::e_Mode, 0);
    OptSetSetDbl(Opt(), FloorObjOpt::e_Offset, 0.5);
    Rebuild();
    SolidCheck const s(m_floor->m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    // Moving each side by 0.5 changes both plan dimensions by 1: 5 * 6 * 0.2 = 6 when the outline
    // grows, 3 * 4 * 0.2 = 2.4 when it shrinks. Either direction is accepted, but the unmoved
    // volume of 4 is not.
    double const grown = (c_floorRoomW + 1) * (c_floorRoomD + 1) * 0.2;
    double const shrunk = (c_floorRoomW - 1) * (c_floorRoomD - 1) * 0.2;
    double const v = s.SignedVolume();
    EXPECT_TRUE(std::fabs(v - grown) < 1e-9 || std::fabs(v - shrunk) < 1e-9) << v;
    // With "Reduce" the sides stay single lines: a box of six faces.
    EXPECT_EQ(s.faces.size(), 6u);
}

TEST_F(FloorObjTest, TheCustomMaterialNamesTheSlabsAndSwitchingItOffKeepsTheName) {
    OptSetSetInt(Opt(), FloorObjOpt::e_CustMat, 1);
    Rebuild();
    // The material appears in the floor's sink after the rebuild. As the test has not named it
    // yet, it carries the name "floor" and the object's standard colour.
    ASSERT_EQ(m_sink.m_materials.Length(), 1);
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "floor");
    EXPECT_TRUE(m_sink.m_materials[0]->m_color == FloorObj::c_floorColor);
    ASSERT_GT(m_floor->m_polys.m_pols.Length(), 0);
    // The polygons refer to the material by its index in the sink's list, where the only entry has
    // index 0.
    for (int i = 0; i < m_floor->m_polys.m_pols.Length(); ++i)
        EXPECT_EQ(m_floor->m_polys.m_pols[i]->m_matI, 0);
    // The pointer leads to the cell inside the option set and is used again after two more
    // rebuilds, so neither may replace that cell.
    auto* mat = static_cast<CMaterial*>(Opt().TagM(FloorObjOpt::e_FloorMat).GetM());
    mat->Copy(CMaterial("Tiles", FV3(0.9, 0.9, 0.8)));
    Rebuild();
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "Tiles");
    OptSetSetInt(Opt(), FloorObjOpt::e_CustMat, 0);
    Rebuild();
    // Switching the option off empties the sink's list, while the tag keeps "Tiles" for the next
    // time it is switched on.
    EXPECT_EQ(m_sink.m_materials.Length(), 0);
    EXPECT_STREQ(mat->Name().Str(), "Tiles");
}

TEST_F(FloorObjTest, TheOutlineIsTheRoomsPlanLoopAndAFrameOffTheAxesBuildsNothing) {
    GObj target(m_sink);
    CSys<double> top;
    // The frame for working axis 1, the same top view that the slab cases use.
    top.AllocRCSysInLeft(1);
    // The outline is written into the target's curves, and the box of the parent is returned. The
    // validity of that box is how the function reports success.
    BBox<double> const box = FloorObj::CalcFloorCurs(target, *m_room, 0, top, 1e-6);
    ASSERT_TRUE(box.valid);
    EXPECT_NEAR(box.max.y, c_floorRoomH, 1e-12);
    // The four sides of the floor face, each once, all at y = 0.
    ASSERT_EQ(target.m_curs.CurCount(), 4);
    double len = 0;
    for (int i = 0; i < target.m_curs.CurCount(); ++i) {
        Cur const& c = *target.m_curs.m_curs[i];
        ASSERT_EQ(c.SegCount(), 1);
        FV3 a;
        FV3 b;
        c.Seg()[0]->CalcPnt(a, c.Seg()[0]->StartT());
        c.Seg()[0]->CalcPnt(b, c.Seg()[0]->EndT());
        EXPECT_NEAR(a.y, 0.0, 1e-12);
        EXPECT_NEAR(b.y, 0.0, 1e-12);
        len += (b - a).Length();
    }
    EXPECT_NEAR(len, 2 * (c_floorRoomW + c_floorRoomD), 1e-9);
    // A frame whose k is no principal axis.
    CSys<double> tilted(FV3(1, 0, 0), FV3(0, 0.6, 0.8), FV3(0, -0.8, 0.6), FV3(0, 0, 0));
    // Takes the output of both failing calls. The tilted frame is still orthonormal, so its
    // direction alone is the reason for the refusal.
    GObj none(m_sink);
    EXPECT_FALSE(FloorObj::CalcFloorCurs(none, *m_room, 0, tilted, 1e-6).valid);
    EXPECT_EQ(none.m_curs.CurCount(), 0);
    // An empty parent.
    GObj empty(m_sink);
    EXPECT_FALSE(FloorObj::CalcFloorCurs(none, empty, 0, top, 1e-6).valid);
}

// Calls the slab builder directly with chosen arguments, without going through the tags. The flat
// and the extruded call differ in a single argument, the 0 or 1 ahead of the thickness 0.2.
TEST_F(FloorObjTest, NurbsSlabsAreTrimmedFacesFlatOrClosedSolids) {
    CSys<double> top;
    top.AllocRCSysInLeft(1);
    st_UV_OPTIONS uv;
    // Flat: one trimmed face of the plan, no polygons.
    m_floor->ResetGeom();
    // Each call is preceded by ResetGeom, because the counts below are totals and would include
    // the result of the call before.
    m_floor->AllocFloor(*m_room, 1, 0, 1, 1, 0.0, 0, 0.2, 0.05, 1.0, 1e-6, top, nullptr, uv);
    EXPECT_EQ(m_floor->m_polys.m_pols.Length(), 0);
    EXPECT_EQ(m_floor->m_polys.m_surfs.Length(), 1);
    // Extruded: the face, its copy and the side walls close up.
    m_floor->ResetGeom();
    m_floor->AllocFloor(*m_room, 1, 0, 1, 1, 0.0, 1, 0.2, 0.05, 1.0, 1e-6, top, nullptr, uv);
    EXPECT_EQ(m_floor->m_polys.m_pols.Length(), 0);
    // Six surfaces are the face, its copy and one wall for each of the four sides of the plan. The
    // edge check then confirms that they meet.
    EXPECT_EQ(m_floor->m_polys.m_surfs.Length(), 6);
    EXPECT_TRUE(PrimSurfEdgesClosed(m_floor->m_polys));
    // A geometry type of neither kind: the outline only.
    m_floor->ResetGeom();
    m_floor->AllocFloor(*m_room, 5, 0, 1, 1, 0.0, 1, 0.2, 0.05, 1.0, 1e-6, top, nullptr, uv);
    EXPECT_EQ(m_floor->m_polys.m_pols.Length() + m_floor->m_polys.m_surfs.Length(), 0);
    // The outline is still made for an unknown geometry type, so its four curves remain although
    // neither polygons nor surfaces follow.
    EXPECT_EQ(m_floor->m_curs.CurCount(), 4);
}

TEST_F(FloorObjTest, WithoutAParentThereAreNoSlabs) {
    // Without a parent the node's ParentSL returns false. The rebuild must cope with that and
    // leave the object empty. The room and its node stay alive until TearDown.
    m_node->parent = nullptr;
    Rebuild();
    EXPECT_EQ(m_floor->m_polys.m_pols.Length(), 0);
}

} // namespace
