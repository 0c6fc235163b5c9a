#include "scene/sys/OsSys.h"

#include <gtest/gtest.h>

namespace {

// The file service is built when the module loads; its file operations belong to the
// file-system layer, and until that layer exists they report failure.
TEST(OsSysTest, FileServiceExistsAtLoad) {
    OsSys& sys = g_os_sys;
    EXPECT_FALSE(sys.MakeDirRecur("/tmp/vemro_scene_sys_tests_never_created"));
}

} // namespace
