#pragma once

// What the clone-to servers' end-to-end tests share: a library root with a unit cube as a 3D
// shape, the pivot of the transform tests' scene seen from the top, and the check of the panel
// blocks every clone-to panel has (source, library, random and collision). Include after
// ServerHostKit.h.

#include "LibShapeKit.h"
#include "XformTestKit.h"

#include "S3dFixture.h"

#include "library/CShapeLibrary.h"
#include "servers/edit/CloneToServerKit.h"

#include <string>

// A library root of the tests' own, made the options' preset path by Use.
struct CloneToLibrary {
    LibShapeRoot root;

    void PutCube(std::string const& file) const {
        root.Put("ShapeLib3D", file, S3dFixtureText(S3dFixtureCube()));
    }
    void Use() const { root.Use(); }
};

// The pivot of XformScene's source seen from the top (x and z on the work plane, y up): the
// centre of its box on the plane, at its lowest height.
inline SrvVec CloneToScenePivot() {
    return {0.5, 0, 1};
}

// The tool started with the source seen from the top (x and z on the work plane, y up); for the
// perspective view the camera is calibrated first in a use of the tool of its own, whose clicks
// (which the tool takes as well) are then cancelled.
inline std::string CloneToStart(std::string const& tool, char const* view) {
    std::string const activate = "activate " + tool + "\n";
    std::string const calibrate = std::string(view) == "perspective"
                                      ? activate + c_srv_calibrate + "cancel\n"
                                      : std::string();
    return calibrate + activate + "set \"Source Viewport\" 1\n";
}

// The copy of XformScene's source whose pivot (CloneToScenePivot) stands on p, unturned.
inline XformMap CloneToAt(SrvVec const& p) {
    SrvVec const pivot = CloneToScenePivot();
    return [=](SrvVec const& q) {
        return SrvVec{q[0] + p[0] - pivot[0], q[1] + p[1] - pivot[1], q[2] + p[2] - pivot[2]};
    };
}

// A host with the tests' library (a unit cube as its 3D shape) and the tool started in a new
// scene: the panel tests' start.
struct CloneToPanelHost {
    ServerHost h;
    CloneToLibrary lib;
    void* inst = nullptr;

    explicit CloneToPanelHost(std::string const& tool) {
        lib.PutCube("cube.s3d");
        lib.Use();
        EXPECT_TRUE(h.Run("new\nlayers 1\nactivate " + tool + "\n"));
        inst = h.host.Tool().Record().instance;
        EXPECT_NE(inst, nullptr);
    }
};

using CloneToGet = void* (*)(void*, unsigned long);
using CloneToSet = int (*)(void*, unsigned long, void*);

inline int CloneToInt(CloneToGet get, void* inst, unsigned long id) {
    void* v = get(inst, id);
    EXPECT_NE(v, nullptr) << id;
    return v != nullptr ? *static_cast<int*>(v) : -99;
}

// The shared blocks, on a server just activated with a library holding a valid 3D shape: what
// shows for the "Scene" and the "Lib" source, the rule each kind of value follows, the library
// entry that "Source" and "Lib Type" make current. The server's panel has the random block when
// hasRandom, the collision block's "Self" when hasSelf. Leaves the source at "Scene".
inline void CloneToExpectSharedBlocks(void* inst, CloneToGet get, CloneToSet set, bool hasRandom,
                                      bool hasSelf) {
    st_CloneToData& d = CloneToData(inst);
    // The "Scene" source: no library, no instances, no collision.
    EXPECT_EQ(CloneToInt(get, inst, e_CloneToCtlSource), 0);
    for (unsigned long id : std::initializer_list<unsigned long>{
             e_CloneToCtlLibType, e_CloneToCtlInstances, e_CloneToCtlCollision, e_CloneToCtlRatio,
             e_CloneToCtlSelf, e_CloneToCtlScene, 0x8512ul, 0x8520ul, 0x8530ul})
        EXPECT_EQ(get(inst, id), nullptr) << id;
    ASSERT_NE(d.lib->current, nullptr);
    EXPECT_EQ(d.lib->current->libType, -1);
    // Choices wrap into their values, the source's viewport among its six.
    XformExpectInts(inst, get, set, {{e_CtlViewport, 7, 1}, {e_CtlViewport, -1, 5}});
    // The pivot one component a control, stored as typed: below 0 it lies outside the box.
    double p = 0.25;
    EXPECT_EQ(set(inst, e_CloneToCtlPivotY, &p), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(get(inst, e_CloneToCtlPivotY)), 0.25);
    EXPECT_DOUBLE_EQ(d.clone->SrcM()->Pivot().y, 0.25);
    EXPECT_DOUBLE_EQ(d.clone->SrcM()->Pivot().x, 0.5);
    p = -1;
    set(inst, e_CloneToCtlPivotY, &p);
    EXPECT_DOUBLE_EQ(p, -1);
    EXPECT_DOUBLE_EQ(d.clone->SrcM()->Pivot().y, -1);
    p = 0.5;
    set(inst, e_CloneToCtlPivotY, &p);
    p = 2;
    set(inst, e_CloneToCtlScale, &p);
    EXPECT_DOUBLE_EQ(d.clone->SrcM()->Scale(), 2);
    p = 1;
    set(inst, e_CloneToCtlScale, &p);
    // The "Lib" source (3 wraps to 1): the 3D library with its folder and shape.
    XformExpectInts(inst, get, set, {{e_CloneToCtlSource, 3, 1}});
    EXPECT_EQ(get(inst, e_CtlViewport), nullptr);
    EXPECT_EQ(d.lib->current->libType, 2);
    EXPECT_EQ(CloneToInt(get, inst, e_CloneToCtlLibType), 2);
    EXPECT_NE(get(inst, 0x8512), nullptr);
    EXPECT_NE(get(inst, 0x8520), nullptr);
    EXPECT_TRUE(d.clone->IsLib3D());
    // Not placed as instances: no collision.
    EXPECT_EQ(get(inst, e_CloneToCtlCollision), nullptr);
    XformExpectInts(inst, get, set, {{e_CloneToCtlInstances, 4, 1}});
    // "Collision" 5 stores 1 ("Bubb"); then the ratio and the deletions show.
    XformExpectInts(inst, get, set, {{e_CloneToCtlCollision, 5, 1}, {e_CloneToCtlScene, -1, 1}});
    EXPECT_NE(get(inst, e_CloneToCtlRatio), nullptr);
    if (hasSelf) XformExpectInts(inst, get, set, {{e_CloneToCtlSelf, 3, 1}});
    XformExpectInts(inst, get, set, {{e_CloneToCtlCollision, 0, 0}});
    EXPECT_EQ(get(inst, e_CloneToCtlRatio), nullptr);
    EXPECT_EQ(get(inst, e_CloneToCtlScene), nullptr);
    // "Lib Type" 0 selects the 1D library at once (where no 3D shape is: no instances).
    XformExpectInts(inst, get, set, {{e_CloneToCtlLibType, 0, 0}});
    EXPECT_EQ(d.lib->current->libType, 0);
    EXPECT_EQ(get(inst, e_CloneToCtlInstances), nullptr);
    XformExpectInts(inst, get, set, {{e_CloneToCtlLibType, 5, 2}});
    EXPECT_EQ(d.lib->current->libType, 2);
    XformExpectInts(inst, get, set, {{e_CloneToCtlInstances, 0, 0}});
    // The random block: its values only while it is on.
    if (hasRandom) {
        for (unsigned long id : std::initializer_list<unsigned long>{
                 e_CloneToCtlRandPos, e_CloneToCtlRandRot, e_CloneToCtlRandScale})
            EXPECT_EQ(get(inst, id), nullptr) << id;
        XformExpectInts(inst, get, set, {{e_CloneToCtlRandom, 2, 1}});
        double pos[3] = {1, -1, 2};
        EXPECT_EQ(set(inst, e_CloneToCtlRandPos, pos), VH_XPSET_REFRESH);
        auto const* shown = static_cast<double const*>(get(inst, e_CloneToCtlRandPos));
        ASSERT_NE(shown, nullptr);
        EXPECT_DOUBLE_EQ(shown[0], 1);
        EXPECT_DOUBLE_EQ(shown[1], 0);
        EXPECT_DOUBLE_EQ(shown[2], 2);
        XformExpectInts(inst, get, set, {{e_CloneToCtlRandom, 0, 0}});
    }
    // Back to "Scene": the empty page again.
    XformExpectInts(inst, get, set, {{e_CloneToCtlSource, 2, 0}});
    EXPECT_EQ(d.lib->current->libType, -1);
    EXPECT_EQ(get(inst, 0x8512), nullptr);
}
