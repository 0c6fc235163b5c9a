// After start-up the options tree holds the primitive tools' option sets, made through the
// class registry with their defaults, for the primitive servers to read.

#include "ModuleHostKit.h"

#include "objects/prim/PrimOpt.h"
#include "options/Opt.h"

#include <gtest/gtest.h>

namespace {

TEST(ModulePrimOpt, TheTreeHoldsThePrimitiveSets) {
    ModuleHost host;
    ASSERT_NE(g_opt.m_obj, nullptr);
    Opt& opt = *g_opt.m_obj;
    ASSERT_NE(opt.TagAs<BoxObjOpt>(Opt::e_Box), nullptr);
    EXPECT_EQ(opt.TagAs<BoxObjOpt>(Opt::e_Box)->IntOf(BoxObjOpt::e_Mode), 1);
    ASSERT_NE(opt.TagAs<CylObjOpt>(Opt::e_Cyl), nullptr);
    EXPECT_DOUBLE_EQ(opt.TagAs<CylObjOpt>(Opt::e_Cyl)->DblOf(CylObjOpt::e_Offset), 0.1);
    ASSERT_NE(opt.TagAs<SphObjOpt>(Opt::e_Sph), nullptr);
    EXPECT_EQ(opt.TagAs<SphObjOpt>(Opt::e_Sph)->IntOf(SphObjOpt::e_Sides), 4);
    ASSERT_NE(opt.TagAs<ArcsecObjOpt>(Opt::e_Arcsec), nullptr);
    EXPECT_EQ(opt.TagAs<ArcsecObjOpt>(Opt::e_Arcsec)->IntOf(ArcsecObjOpt::e_Mode), 2);
    ASSERT_NE(opt.TagAs<PipeObjOpt>(Opt::e_Pipe), nullptr);
    EXPECT_DOUBLE_EQ(opt.TagAs<PipeObjOpt>(Opt::e_Pipe)->DblOf(PipeObjOpt::e_Width), 0.1);
}

} // namespace
