// The cap-hole tool's layer check reads the host through the module's one global accessor: the
// accessor an activation stores is the one the check asks, and the legacy mesh code sits beside
// the host bridge without a global of its own.

#include "host/LegacyPlatfLw.h"
#include "host/LwGlobal.h"
#include "mesh/legacy/LegacyElements.h"

#include "SimGlobals.h"
#include "SimMesh.h"

#include <gtest/gtest.h>

#include <vector>

TEST(LegacyLayerCheck, AsksTheHostThroughTheModulesAccessor) {
    SimMesh mesh;
    SimGlobals globals(mesh);
    globals.Install();
    // What an activation stores.
    globalm = &SimGlobals::Access;
    EXPECT_EQ(lwGlobalFunc, &SimGlobals::Access);
    struct Case {
        std::vector<int> foreground;
        int one; // the legacy check
        bool exactlyOne;
    } const cases[] = {
        {{0}, 1, true},
        {{0, 2}, 0, false},
        {{1, 2, 3}, 0, false},
        {{}, 1, false}, // no foreground layer counts as one for the legacy check
    };
    for (Case const& c : cases) {
        mesh.Current().foreground = c.foreground;
        EXPECT_EQ(isPrimaryLyrOnlySelcted_LEGACY(), c.one) << c.foreground.size();
        EXPECT_EQ(isPrimaryLyrOnlySelcted(), c.exactlyOne) << c.foreground.size();
    }
    // Without a host nothing stops the tool.
    globalm = nullptr;
    mesh.Current().foreground = {0, 2};
    EXPECT_EQ(isPrimaryLyrOnlySelcted_LEGACY(), 1);
}
