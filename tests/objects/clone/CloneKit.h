#pragma once

// The clone objects under test: the construction tools' fixture (options tree with the work
// plane in its automatic mode, a snapping engine over a unit square in z = 0) with the clone
// cells registered and the options tree made again so that its clone sets are real ones; a
// scene source (a box of 2 x 1 x 0.5 with its minimum corner at (5, 5, 0)) in its own element
// source; and a shape library holding one 3-D shape (a unit cube of stored size 1 x 1 x 1).

#include "../../tool/construct/CsToolKit.h"

#include "SysTestKit.h"
#include "base/Rand.h"
#include "library/BShapeLibrary.h"
#include "library/Shape3D.h"
#include "mesh/polys/ShpInst.h"
#include "objects/clone/CloneObj.h"
#include "objects/clone/CloneOpt.h"
#include "tool/construct/ConstructCells.h"

#include <filesystem>
#include <memory>
#include <vector>

using SCV3 = Vec3<double>;

class CloneFixture : public CsToolFixture {
protected:
    MemElements m_src;
    SysTempFolder m_root;
    st_LIB_OPTIONS m_desc{};

    void SetUp() override {
        CsToolFixture::SetUp();
        RegisterCloneOptCells();
        // The tree again, now with the clone sets registered.
        g_opt.ResetObj();
        g_opt.m_obj = new Opt();
        SetUcsMode(Ucs::e_ModeAuto);
        AddBox(m_src, SCV3(5, 5, 0), SCV3(7, 6, 0.5));
        m_src.Load();
    }

    // A box of the corners lo and hi as six quads.
    static void AddBox(MemElements& m, SCV3 const& lo, SCV3 const& hi) {
        int v[8];
        for (int k = 0; k < 8; ++k)
            v[k] = m.AddVertex(SCV3(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z));
        int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (auto const& f : faces)
            m.AddPolygon(MemElements::e_Face, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]});
    }

    // A library of 3-D shapes whose one folder holds a unit cube of stored size dim.
    BShapeLibrary* MakeLib(SCV3 const& dim) {
        m_desc.libType = 2;
        m_desc.primitive = -1;
        m_desc.previewRows = 2;
        std::string const folder = m_root.Path() + LibTypeFolder(e_LibType(2)) + "/Cubes";
        std::filesystem::create_directories(folder);
        {
            Shape3D cube(m_src, e_LibType(2));
            Polys& ps = cube.polys;
            int v[8];
            for (int k = 0; k < 8; ++k)
                v[k] = ps.m_pnts.AddPoint(SCV3(k & 1 ? 1 : 0, k & 2 ? 1 : 0, k & 4 ? 1 : 0), 8);
            int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
            for (auto const& f : faces) {
                int idx[4] = {v[f[0]], v[f[1]], v[f[2]], v[f[3]]};
                ps.AddPol(idx, 4, 6);
            }
            cube.m_dim = dim;
            EXPECT_TRUE(cube.SaveFile((folder + "/cube.s3d").c_str()));
        }
        auto* lib = new BShapeLibrary();
        lib->IniElemRootPathNotify(&m_src, m_root.Path().c_str(), SSlave<Cell>());
        lib->libraries.Add(&m_desc, 4);
        lib->ChangeLibIndex_LOCK(0, true);
        return lib;
    }

    static void SetInt(HCell& set, int tag, int v) { *set.TagM(tag).IntDirt() = v; }
    static void SetDbl(HCell& set, int tag, double v) {
        static_cast<DblCell*>(set.TagM(tag).GetDirt())->ValM() = v;
    }
    static void SetVec(HCell& set, int tag, SCV3 const& v) {
        static_cast<Vec3DCell*>(set.TagM(tag).GetDirt())->ValM() = v;
    }
};

// The positions of a reference copy set, one vector per copy of n points.
inline std::vector<std::vector<SCV3>> CloneRefCopies(Refs const& refs, int n) {
    std::vector<std::vector<SCV3>> out;
    for (int k = 0; k + n <= refs.m_refPnts.Length(); k += n) {
        std::vector<SCV3> c;
        for (int j = 0; j < n; ++j) c.push_back(refs.m_refPnts[k + j]);
        out.push_back(c);
    }
    return out;
}

inline ::testing::AssertionResult CloneNear(SCV3 const& a, SCV3 const& b, double tol = 1e-9) {
    return CsNear(a, b, tol);
}
