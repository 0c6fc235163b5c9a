// The rebuild protocol of objects: when an object builds, what it writes, how parents and
// children follow one another, the build tolerance and the focus of the node.

#include "objbase/Obj.h"
#include "base/BBox.h"
#include "cell/HCell.h"
#include "cell/ValueCells.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An object that counts its builds and can cut into its parent.
class ObjTestObj : public Obj, public WrapObj {
public:
    // The two counters tell apart building an object's own geometry and cutting into a parent; a
    // test reads them to see which of the two ran, and how often.
    int primary = 0;
    int modifier = 0;
    // Starts below zero, a value no tolerance in these tests has, so a modifier that did not run
    // can't be mistaken for one that received a tolerance.
    double modifierTol = -1.0;
    bool modifies = false;
    bool builds = true;
    // Makes Refresh end with the object dirty again, which imitates an object whose inputs are not
    // ready.
    bool staysDirty = false;
    BBox<double> box;

    // An invalid box is still copied out; the return value is what tells the caller not to use it.
    bool CalcOutBoxLocal(BBox<double>& out) override {
        out = box;
        return box.valid;
    }
    bool IsBuild() const override { return builds; }
    bool IsParentModifier() const override { return modifies; }
    Choice* WrapChoiceM() override { return this; }
    Polys* WrapPolysM() override { return nullptr; }
    Elements* WrapElemM() override { return nullptr; }
    CVolumes* WrapVolumesM() override { return nullptr; }
    bool WrapAlloc(Elements&, unsigned) override { return false; }
    WrapObj* WrapNewGObj(Elements&) override { return nullptr; }
    bool IsLastModifierLive() const override { return LastModifier() != nullptr; }
    void WrapSnap(BEvent&, SSlave<Hnd> const&, SSlave<Wrap> const&, f_SnapMask) override {}
    void Snap(BEvent&, SSlave<Hnd> const&, SSlave<Wrap>, f_SnapMask) override {}
    void BuildPrimary() override { ++primary; }
    bool BuildModifier(Wrap&, double tol) override {
        ++modifier;
        modifierTol = tol;
        return true;
    }
    void ResetGeom() override {}
    // The base refresh has to run first, since it clears the dirty mark that is then set again.
    // The qualified call reaches HCell's version directly and passes by the override that tells
    // the node.
    void Refresh() override {
        Obj::Refresh();
        if (staysDirty) HCell::Dirty();
    }
    char const* ChoiceName() const override { return "ObjTestObj"; }
};

// A node with a parent, children and an object, counting the platform notifications.
class ObjTestWrap : public Wrap {
public:
    ObjTestObj* obj = nullptr;
    Wrap* parent = nullptr;
    std::vector<Wrap*> children;
    int dirtyPlatf = 0;
    bool valid = true;

    // Links both ways: the node keeps the object and the object learns its node. A null object
    // gives a node without content, which one test uses as a dead child.
    explicit ObjTestWrap(ObjTestObj* o) : obj(o) {
        m_kind = e_WrapGObj;
        if (o != nullptr) o->SetNode(this);
    }
    void DirtyPlatfData() override { ++dirtyPlatf; }
    bool IsValid() const override { return valid; }
    // Without a parent, out stays as the caller passed it, so the result must be checked before
    // out is read.
    bool ParentSL(SSlave<Wrap>& out) override {
        if (parent == nullptr) return false;
        out = *parent;
        return true;
    }
    // Appends to the container without clearing it and returns false when there are no children.
    // The pointers are dereferenced unchecked, so the list must not hold null.
    bool ChildrenSL(Container<SSlave<Wrap>>& out) override {
        for (Wrap* c : children) out.AddEmptyM(4) = *c;
        return !children.empty();
    }
    WrapObj* WrapGObjM() override { return obj; }
    WrapObj const* WrapGObjC() const override { return obj; }
};

// A node alone is not enough: until IniObj has run, Build must leave the object dirty, so that the
// work is still due later.
TEST(ObjBuild, WithoutIniObjNothingBuilds) {
    ObjTestObj o;
    ObjTestWrap w(&o);
    ASSERT_TRUE(o.IsDirty());
    o.Build();
    EXPECT_EQ(o.primary, 0);
    EXPECT_TRUE(o.IsDirty());
    EXPECT_FALSE(o.IsBuildEnabled());
}

TEST(ObjBuild, WithoutNodeNothingBuilds) {
    ObjTestObj o;
    o.IniObj();
    o.Build();
    EXPECT_EQ(o.primary, 0);
    EXPECT_TRUE(o.IsDirty());
}

TEST(ObjBuild, DirtyObjectBuildsOnceAndIsClean) {
    ObjTestObj o;
    ObjTestWrap w(&o);
    o.IniObj();
    o.Build();
    EXPECT_EQ(o.primary, 1);
    EXPECT_FALSE(o.IsDirty());
    EXPECT_FALSE(o.IsBuilding());
    // A clean object writes nothing.
    o.Build();
    EXPECT_EQ(o.primary, 1);
    EXPECT_FALSE(o.IsBuilding());
}

// Build refreshes before it writes. An object still dirty after that step must not produce
// geometry from unfinished input, and the building state must be closed again on this early way
// out.
TEST(ObjBuild, RefreshThatLeavesDirtyWritesNothing) {
    ObjTestObj o;
    ObjTestWrap w(&o);
    o.IniObj();
    o.staysDirty = true;
    o.Build();
    EXPECT_EQ(o.primary, 0);
    EXPECT_TRUE(o.IsDirty());
    EXPECT_FALSE(o.IsBuilding());
}

// The tolerance is the box diagonal times 1e-4: sides 3, 4 and 0 give diagonal 5 and so 0.0005. A
// box without size and an invalid box both give 1e-10, so the result stays above zero.
TEST(ObjBuild, Tolerance) {
    struct Case {
        Vec3<double> a, b;
        bool valid;
        double tol;
    };
    Case const cases[] = {
        {{0, 0, 0}, {0, 0, 0}, true, 1e-10},  // a point-sized box
        {{0, 0, 0}, {2, 0, 0}, true, 0.0002}, // diagonal 2
        {{1, 2, 3}, {4, 6, 3}, true, 0.0005}, // diagonal 5
        {{0, 0, 0}, {2, 0, 0}, false, 1e-10}, // an invalid box
    };
    for (Case const& c : cases) {
        BBox<double> box;
        // The invalid row skips this call and keeps the box as constructed; its corners in the
        // table are not used.
        if (c.valid) box.Set2Pnt(c.a, c.b);
        EXPECT_NEAR(Obj::CalcBuildTol(box), c.tol, 1e-15);
    }
    BBox<double> empty;
    empty.SetEmpty();
    EXPECT_EQ(Obj::CalcBuildTol(empty), 1e-10);
}

// A tagged cell that counts how often it is marked dirty.
class ObjTestOwner : public HCell {
public:
    int dirties = 0;
    // Counts calls, not changes of state, so a needless second notification of an owner that is
    // already dirty would show.
    void Dirty() override {
        ++dirties;
        HCell::Dirty();
    }
};

TEST(ObjDirty, MarksTheOwnerOnceAndTellsTheNodeEveryTime) {
    ObjTestOwner owner;
    ObjTestObj* o = new ObjTestObj();
    o->ConnectTagParent(owner.AddTag("Object", o));
    ObjTestWrap w(o);
    // Refreshing the owner is expected to clean the object in its tag too; both must start clean
    // for the counts below to mean anything.
    owner.Refresh();
    ASSERT_FALSE(owner.IsDirty());
    ASSERT_FALSE(o->IsDirty());
    // Drops whatever the set-up added, so that the count covers just the two calls below.
    owner.dirties = 0;
    o->Dirty();
    // The object is already dirty here, so the owner hears nothing new, but the node is told
    // again: one owner call against two platform notifications.
    o->Dirty();
    EXPECT_TRUE(o->IsDirty());
    EXPECT_TRUE(owner.IsDirty());
    EXPECT_EQ(owner.dirties, 1);
    EXPECT_EQ(w.dirtyPlatf, 2);
}

// A child may rest on its parent's geometry, so its build is put off while the parent is dirty. It
// stays dirty meanwhile, and a later Build picks the work up once the parent is clean.
TEST(ObjBuild, ChildWaitsForDirtyParent) {
    ObjTestObj parent;
    ObjTestObj child;
    ObjTestWrap pw(&parent);
    ObjTestWrap cw(&child);
    cw.parent = &pw;
    pw.children.push_back(&cw);
    parent.IniObj();
    child.IniObj();
    child.Build();
    EXPECT_EQ(child.primary, 0);
    EXPECT_TRUE(child.IsDirty());
    parent.Build();
    EXPECT_EQ(parent.primary, 1);
    child.Build();
    EXPECT_EQ(child.primary, 1);
}

TEST(ObjBuild, ParentAppliesModifiersAndDirtiesLinkedChildren) {
    ObjTestObj parent;
    ObjTestObj cutter;
    ObjTestObj follower;
    ObjTestWrap pw(&parent);
    ObjTestWrap cw(&cutter);
    ObjTestWrap fw(&follower);
    // Placed between the two live children, so that the parent has to step over an invalid node
    // without an object and still reach the follower behind it.
    ObjTestWrap dead(nullptr);
    dead.valid = false;
    cw.parent = &pw;
    fw.parent = &pw;
    pw.children = {&cw, &dead, &fw};
    // Diagonal 2, so the tolerance handed to the cutter is 2 times 1e-4, or 0.0002.
    parent.box.Set2Pnt({0, 0, 0}, {2, 0, 0});
    cutter.modifies = true;
    cutter.builds = false;
    parent.IniObj();
    follower.IniObj();
    cutter.IniObj();
    // Cleans both children without building them; a dirty mark found afterwards on the follower
    // must then come from the parent's build.
    follower.Refresh();
    cutter.Refresh();
    ASSERT_FALSE(follower.IsDirty());

    parent.Build();
    EXPECT_EQ(parent.primary, 1);
    EXPECT_EQ(cutter.modifier, 1);
    EXPECT_NEAR(cutter.modifierTol, 0.0002, 1e-15);
    EXPECT_EQ(parent.LastModifier(), &cutter);
    // The follower builds primary geometry and follows its parent: dirtied to rebuild.
    EXPECT_TRUE(follower.IsDirty());
    // The cutter builds none: left clean.
    EXPECT_FALSE(cutter.IsDirty());
}

TEST(ObjBuild, ModifierDirtiesParentOnlyWhileEdited) {
    ObjTestObj parent;
    ObjTestObj cutter;
    ObjTestWrap pw(&parent);
    ObjTestWrap cw(&cutter);
    cw.parent = &pw;
    cutter.modifies = true;
    cutter.builds = false;
    parent.IniObj();
    cutter.IniObj();
    // The parent must be clean before the cutter builds, both to let the child go ahead and to
    // show who dirties it later.
    parent.Refresh();
    cutter.Build();
    EXPECT_FALSE(parent.IsDirty()) << "not being edited: no focus buffer";
    // The build above used up the dirty mark; without a new one the second Build would have
    // nothing to do.
    cutter.Dirty();
    // Gives the cutter's node a focus buffer, the sign that it is being edited. That is the one
    // condition changed between the two builds, and with it the parent is dirtied to apply the cut
    // again.
    cutter.BeginFocus();
    EXPECT_TRUE((cw.FocusBuffM() != nullptr));
    cutter.Build();
    EXPECT_TRUE(parent.IsDirty());
    EXPECT_EQ(cutter.primary, 0);
}

// Ending focus drops the node's own buffer in both rounds. The parent's buffer goes in the second
// round alone, once the object is a modifier, because a cut under edit also involves the parent.
TEST(ObjFocus, EndFocusDropsTheNodeBuffersAndTheParentsForAModifier) {
    ObjTestObj parent;
    ObjTestObj cutter;
    ObjTestWrap pw(&parent);
    ObjTestWrap cw(&cutter);
    cw.parent = &pw;
    parent.BeginFocus();
    cutter.BeginFocus();
    ASSERT_TRUE((pw.FocusBuffM() != nullptr));
    cutter.EndFocus();
    EXPECT_FALSE((cw.FocusBuffM() != nullptr));
    EXPECT_TRUE((pw.FocusBuffM() != nullptr)) << "not a modifier: the parent keeps its buffer";
    cutter.modifies = true;
    cutter.BeginFocus();
    cutter.EndFocus();
    EXPECT_FALSE((pw.FocusBuffM() != nullptr));
    // Without a node focus calls are harmless.
    ObjTestObj lone;
    lone.BeginFocus();
    lone.EndFocus();
}

TEST(ObjNode, LinkFollowsTheNodesLife) {
    ObjTestObj o;
    // Outlives the node, so that after the block the object is asked about a reference whose
    // target is gone. Both the reference and the object's own link must then count as empty
    // instead of matching or dangling.
    SSlave<Wrap> ref;
    {
        ObjTestWrap w(&o);
        ref = w;
        EXPECT_TRUE(o.IsLinkMe(ref));
        EXPECT_EQ(o.NodeM(), &w);
    }
    EXPECT_FALSE(o.IsLinkMe(ref));
    EXPECT_EQ(o.NodeM(), nullptr);
    // A build without a live node does nothing.
    o.IniObj();
    // IniObj has run, so the missing node is what holds the build back.
    o.Build();
    EXPECT_EQ(o.primary, 0);
}

} // namespace
