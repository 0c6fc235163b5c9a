// The legacy write of a finished shape: as new geometry, through the volume boolean with the
// object under it, and as a slice of it; and the boolean object that writes itself into its
// parent.

#include "CurveMemElements.h"
#include "ObjectsRegistry.h"
#include "SolidCheck.h"

#include "base/CSys.h"
#include "cell/Tag.h"
#include "objbase/BoolObj.h"
#include "scene/Buttons.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The corners are numbered by bits: bit 0 picks high x, bit 1 high y and bit 2 high z. The faces
// come in pairs for z, y and x, low side first, and run counter-clockwise seen from outside.
// Turning a single row round would break the closed and oriented check on the results.
int const c_legacyFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// A box of host faces from lo to hi.
void GObjLegacyHostBox(MemElements& mem, Vec3<double> const& lo, Vec3<double> const& hi) {
    int v[8];
    // Corner 5 is binary 101, so it takes high x, low y and high z.
    for (int c = 0; c < 8; ++c)
        v[c] = mem.AddVertex(Vec3<double>((c & 1) ? hi[0] : lo[0], ((c >> 1) & 1) ? hi[1] : lo[1],
                                          ((c >> 2) & 1) ? hi[2] : lo[2]));
    // The six faces share the eight vertices, which makes the box closed and not six loose
    // squares.
    for (auto const& f : c_legacyFaces)
        mem.AddPolygon(MemElements::e_Face, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]});
}

// A box of polygons over new points, from lo to hi.
void GObjLegacyBox(Polys& ps, Vec3<double> const& lo, Vec3<double> const& hi) {
    // The face table counts from 0, so its indices are moved past the points already in the set.
    int const base = ps.m_pnts.Length();
    for (int c = 0; c < 8; ++c)
        ps.m_pnts.AddPoint(Vec3<double>((c & 1) ? hi[0] : lo[0], ((c >> 1) & 1) ? hi[1] : lo[1],
                                        ((c >> 2) & 1) ? hi[2] : lo[2]),
                           8);
    for (auto const& f : c_legacyFaces) {
        int const idx[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
        ps.AddPol(idx, 4, 8);
    }
}

// The live faces of the sink read back as one set.
void GObjLegacyReadBack(MemElements const& mem, Polys& out) {
    for (auto const& p : mem.pols) {
        // Polygons replaced by a build stay in the list with alive cleared, and curves sit in the
        // same list, so both are passed over.
        if (!p.alive || p.kind != MemElements::e_Face) continue;
        DynamicArray<int> idx;
        // Points are handed over by position, one call per face corner, and the vertex numbers of
        // the sink are not carried over. Whether two faces meet in the result therefore depends on
        // their coordinates.
        for (int v : p.verts) idx.Add(out.m_pnts.AddPoint(mem.verts[v].pos, 8), 8);
        out.AddPol(idx, 8);
    }
}

// The unit frame at the origin, so the shapes are written at the coordinates they are given.
CSys<double> const c_legacyUcs(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                               Vec3<double>(0, 0, 0));

TEST(GObjWriteLegacy, ModeOffWritesEveryPointAsNew) {
    CurveMemElements mem;
    GObjLegacyHostBox(mem, {0, 0, 0}, {1, 1, 1});
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocPolys);
    Wrap node;
    // Taken before the build, because the vertices of the source remain in the list beside the new
    // ones.
    int const verts = static_cast<int>(mem.verts.size());
    // WriteLegacy is called directly here, so the caller has to open and close the build around
    // it.
    mem.BuildBegin(node);
    o.WriteLegacy(e_RTBoolOff, false, 0.05, 0, nullptr, c_legacyUcs, false, 1e-6, nullptr);
    mem.BuildEnd();
    // The six faces have 24 corners in all but only 8 points, so this fails if a point is written
    // again for another face.
    EXPECT_EQ(static_cast<int>(mem.verts.size()), verts + 8) << "8 new points, each once";
    // 6 source faces and 6 copies. With the mode off nothing is combined, which is also why no
    // target is passed.
    EXPECT_EQ(mem.LivePolygonCount(), 12) << "the source stays; the copy is new";
}

TEST(GObjWriteLegacy, AddAndSubtractThroughTheVolumeBoolean) {
    struct Case {
        e_RTBOOL mode;
        int reduce;
        double volume;
    };
    // Two unit cubes overlap in a cube of side 0.5, with the volume 0.125. Adding gives 1 + 1 -
    // 0.125 = 1.875 and subtracting gives 1 - 0.125 = 0.875. Reducing may change the number of
    // faces but not the volume.
    Case const cases[] = {
        {e_RTBoolAdd, 0, 1.875}, {e_RTBoolSub, 0, 0.875}, {e_RTBoolAdd, 1, 1.875}};
    for (Case const& c : cases) {
        // A build changes the source, so the host box is made anew for each case.
        CurveMemElements mem;
        GObjLegacyHostBox(mem, {0, 0, 0}, {1, 1, 1});
        mem.Load();
        GObj target(mem);
        // The target is read from the source as volumes, while the shape below is filled by hand
        // and has no elements in the source.
        target.AllocVolumesUV(false, false);
        GObj shape(mem);
        GObjLegacyBox(shape.m_polys, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5});
        Wrap node;
        mem.BuildBegin(node);
        shape.WriteLegacy(c.mode, false, 0.05, c.reduce, &target, c_legacyUcs, false, 1e-6,
                          nullptr);
        mem.BuildEnd();
        EXPECT_TRUE(mem.IsConsistent());
        Polys back(mem);
        GObjLegacyReadBack(mem, back);
        // Checked before the volume, because a signed volume means something only for a closed
        // surface with one orientation.
        SolidCheck check(back);
        EXPECT_TRUE(check.IsClosedOriented()) << c.mode << " reduce " << c.reduce;
        // Only the size is compared; the sign depends on which way the faces turn.
        EXPECT_NEAR(std::fabs(check.SignedVolume()), c.volume, 1e-9);
        if (c.reduce != 0) {
            EXPECT_LT(back.m_pols.Length(), 30) << "coplanar pieces merged";
        }
    }
}

TEST(GObjWriteLegacy, AddWithExtrusionSlicesTheTarget) {
    CurveMemElements mem;
    GObjLegacyHostBox(mem, {0, 0, 0}, {6, 2, 2});
    mem.Load();
    GObj target(mem);
    target.AllocVolumesUV(false, false);
    GObj shape(mem);
    DynamicArray<int> idx;
    // A flat rectangle over x from 2 to 4. In y it runs from -1 to 3, past both sides of the
    // target, which ends at 0 and 2, so the cuts go right through.
    for (auto const& p : std::vector<Vec3<double>>{{2, -1, 0}, {4, -1, 0}, {4, 3, 0}, {2, 3, 0}})
        idx.Add(shape.m_polys.m_pnts.AddPoint(p, 4), 4);
    shape.m_polys.AddPol(idx, 4);
    Wrap node;
    std::size_t const before = mem.pols.size();
    mem.BuildBegin(node);
    // The true after the mode is what turns adding into slicing: the rectangle only cuts the
    // target and brings in no volume.
    shape.WriteLegacy(e_RTBoolAdd, true, 0.05, 0, &target, c_legacyUcs, false, 1e-6, nullptr);
    mem.BuildEnd();
    EXPECT_TRUE(mem.IsConsistent());
    // The four long faces are cut at x = 2 and x = 4 into 3 pieces each, which makes 12, and the
    // two end faces stay whole: 14.
    EXPECT_EQ(mem.LivePolygonCount(), 14) << "four faces split in three, the ends whole";
    for (std::size_t i = before; i < mem.pols.size(); ++i) {
        // The x range of each written polygon must fit one of the three slabs, 0 to 2, 2 to 4 or 4
        // to 6; a polygon that crosses a cut fits none of them.
        double lo = 1e300, hi = -1e300;
        for (int v : mem.pols[i].verts) {
            lo = std::fmin(lo, mem.verts[v].pos[0]);
            hi = std::fmax(hi, mem.verts[v].pos[0]);
        }
        EXPECT_TRUE(hi <= 2 + 1e-9 || (lo >= 2 - 1e-9 && hi <= 4 + 1e-9) || lo >= 4 - 1e-9)
            << "only pieces of the target are written";
    }
}

// The mode is an enumeration tag, which the tags recognise through the registry.
TEST_F(ObjectsRegistry, BoolObjDefaultsModesAndLinks) {
    BoolObjOpt opt;
    EXPECT_EQ(opt.BoolMode(), 0);
    EXPECT_EQ(opt.Reduce(), 1);
    *opt.TagM(BoolObjOpt::e_BoolMode).IntDirt() = 3;
    *opt.TagM(BoolObjOpt::e_Reduce).IntDirt() = 0;
    // Both values were moved off their defaults above, so the reset has something to undo.
    opt.DefaultTags();
    EXPECT_EQ(opt.BoolMode(), 0);
    EXPECT_EQ(opt.Reduce(), 1);
    EXPECT_EQ(BoolObjOpt::FindTagName("Reduce"), 1);
    EXPECT_EQ(BoolObjOpt::FindTagName("BoolMode"), 0);
    EXPECT_EQ(BoolObjOpt::FindTagName("x"), -1);

    CurveMemElements mem;
    BoolObj o(mem);
    // The two tags of the working object keep positions 0 and 1, and the boolean options follow at
    // 2. The static lookup has to give the same numbers.
    ASSERT_EQ(o.TagCount(), 3);
    EXPECT_EQ(o.FindTag("BoolOpt"), 2);
    EXPECT_EQ(BoolObj::FindTagName("BoolOpt"), 2);
    EXPECT_EQ(BoolObj::FindTagName("UV"), 1);
    // The mode decides the role: at 0 the object builds itself, and with a mode set it changes its
    // parent instead. The two answers are expected to be opposite.
    EXPECT_TRUE(o.IsBuild());
    EXPECT_FALSE(o.IsParentModifier());
    *o.BoolOptM()->TagM(BoolObjOpt::e_BoolMode).IntDirt() = 2;
    EXPECT_FALSE(o.IsBuild());
    EXPECT_TRUE(o.IsParentModifier());
    EXPECT_EQ(o.CalcRTBoolMode(), e_RTBoolSub);
    *o.BoolOptM()->TagM(BoolObjOpt::e_BoolMode).IntDirt() = -1;
    EXPECT_EQ(o.CalcRTBoolMode(), e_RTBoolCut) << "an unset mode is the fourth mode";
    o.DefaultTags();
    EXPECT_EQ(o.BoolMode(), 0);

    Wrap nurbs;
    nurbs.m_kind = e_WrapNObj;
    Wrap object;
    object.m_kind = e_WrapGObj;
    // Links are taken by the kind of the node, and an empty slave is refused without being
    // followed.
    EXPECT_FALSE(o.IsLinkMe(SSlave<Wrap>(nurbs)));
    EXPECT_TRUE(o.IsLinkMe(SSlave<Wrap>(object)));
    EXPECT_FALSE(o.IsLinkMe(SSlave<Wrap>()));
}

// A node over a working object.
class BoolObjTestWrap : public Wrap {
public:
    // Not deleted by the node; the tests keep the object on the stack.
    GObj* obj;
    explicit BoolObjTestWrap(GObj* o) : obj(o) {
        m_kind = e_WrapGObj;
        o->SetNode(this);
    }
    WrapObj* WrapGObjM() override { return obj; }
    WrapObj const* WrapGObjC() const override { return obj; }
};

TEST_F(ObjectsRegistry, BoolObjSubtractsItselfFromItsParent) {
    // Two sources are in play: the result goes into the parent's, while the cutter has one of its
    // own that stays empty.
    CurveMemElements parentMem;
    GObjLegacyHostBox(parentMem, {0, 0, 0}, {1, 1, 1});
    parentMem.Load();
    GObj parent(parentMem);
    BoolObjTestWrap pw(&parent);
    CurveMemElements ownMem;
    BoolObj cutter(ownMem);
    BoolObjTestWrap cw(&cutter);
    GObjLegacyBox(cutter.m_polys, {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5});
    *cutter.BoolOptM()->TagM(BoolObjOpt::e_BoolMode).IntDirt() = 2;
    // Unlike the direct calls of WriteLegacy above, nothing here opens a build or reads the
    // parent's volumes first; BuildModifier is enough on its own.
    ASSERT_TRUE(cutter.BuildModifier(pw, 1e-6));
    EXPECT_TRUE(parentMem.IsConsistent());
    Polys back(parentMem);
    GObjLegacyReadBack(parentMem, back);
    SolidCheck check(back);
    EXPECT_TRUE(check.IsClosedOriented());
    EXPECT_NEAR(std::fabs(check.SignedVolume()), 0.875, 1e-9);

    // Into a NURBS node nothing is written.
    pw.m_kind = e_WrapNObj;
    // Even replaced polygons stay in this list, so an unchanged size means that nothing was added.
    std::size_t const before = parentMem.pols.size();
    EXPECT_FALSE(cutter.BuildModifier(pw, 1e-6));
    EXPECT_EQ(parentMem.pols.size(), before);
}

} // namespace

namespace {

TEST_F(ObjectsRegistry, BoolObjButtonsSetTheMode) {
    BoolObjOpt opt;
    ButGroup<double> group;
    // Fills both the group and the m_buts array of the options, so a button can be reached by its
    // mode number.
    opt.AllocButtons(group);
    ASSERT_EQ(group.Length(), 4);
    char const* const labels[] = {"OFF", "ADD", "SUB", "INT"};
    // The rows run against the mode numbers: mode 0 has the highest row and mode 3 has row 0.
    int const rows[] = {3, 2, 1, 0};
    for (int b = 0; b < 4; ++b) {
        ASSERT_NE(opt.m_buts[b].GetObj(), nullptr);
        EXPECT_STREQ(opt.m_buts[b].GetObj()->m_name.Str(), labels[b]);
        EXPECT_EQ(opt.m_buts[b].GetObj()->m_cellBox.min.y, rows[b]);
    }
    // Pressing a button writes the mode, and CalcState reads it back, so the other buttons go off
    // without being touched.
    opt.m_buts[2].GetObj()->Act();
    EXPECT_EQ(opt.BoolMode(), 2);
    EXPECT_TRUE(opt.m_buts[2].GetObj()->CalcState());
    EXPECT_FALSE(opt.m_buts[0].GetObj()->CalcState());
}

// A panel that records the labels and keeps the conditions of the controls added.
class BoolObjPanelRecorder : public LwNumPanel {
public:
    std::vector<std::string> labels;
    std::vector<std::unique_ptr<PanelCondition>> conds;
    // The condition comes by reference and may be gone after the call, so a clone is kept, owned
    // by the list. For a control without a condition the entry is null.
    void Keep(char const* label, ConditionWrapper const& cond) {
        labels.push_back(label);
        conds.emplace_back(cond.CloneCondition());
    }
    void AddGroup(s_PanGenHelper&, TagPath const&, bool, char const* title, bool) override {
        labels.push_back(title);
        // A group has no condition, but a null is stored so that labels and conds keep the same
        // index.
        conds.emplace_back(nullptr);
    }
    void AddEnumControl(s_PanGenHelper&, TagPath const&, e_EnumControlType,
                        PanStrItems const& items, char const* label,
                        ConditionWrapper const& cond) override {
        EXPECT_EQ(items.m_labels.Length(), 4);
        Keep(label, cond);
    }
    void AddBoolControl(s_PanGenHelper&, TagPath const&, char const* label,
                        ConditionWrapper const& cond) override {
        Keep(label, cond);
    }
};

TEST_F(ObjectsRegistry, BoolObjPanelReduceFollowsTheMode) {
    CurveMemElements mem;
    BoolObj o(mem);
    BoolObjPanelRecorder pan;
    s_PanGenHelper gen;
    // The panel is described for the class, before any object is known to it; the object comes in
    // with the root path below.
    BoolObj::AddPanel(pan, gen);
    ASSERT_EQ(pan.labels.size(), 3u);
    EXPECT_EQ(pan.labels[0], "Boolean");
    EXPECT_EQ(pan.labels[1], "Boolean Mode");
    EXPECT_EQ(pan.labels[2], "Reduce");
    EXPECT_EQ(pan.conds[1], nullptr);
    ASSERT_NE(pan.conds[2], nullptr);
    // The condition finds the mode through a tag path, so the root has to be set before it is
    // asked.
    pan.AddTagsRootPath(o, ROOT_PATH_RESOLVE);
    EXPECT_FALSE(pan.conds[2]->Condition(pan)) << "disabled while the mode is Off";
    *o.BoolOptM()->TagM(BoolObjOpt::e_BoolMode).IntDirt() = 1;
    // The same kept condition now answers differently, so it reads the mode at each call and does
    // not store it.
    EXPECT_TRUE(pan.conds[2]->Condition(pan));
}

} // namespace
