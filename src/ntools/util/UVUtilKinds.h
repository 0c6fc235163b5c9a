#pragma once

// The three UV utilities:
//
//   QuadUVUtil  "Quad UV"    maps the polygons the quad tool's grid covers, cell by cell, by
//                            the distances along the grid (tiles of the "UtilUV" UV size)
//   RectUVUtil  "Rect UV"    projects chosen polygons onto the plane of the drawn rectangle:
//                            "_UvMode" 0 the work plane's picked polygon, 1 the polygons lying
//                            in the work plane, 2 those facing it within "Angle" (and facing
//                            away with "Back"), 3 every polygon
//   RandUVUtil  "Random UV"  moves, turns and scales each object's UVs by random amounts drawn
//                            from the module's generator, so that a seed repeats them
//
// UVUtil opens each object and names the map. Host user-interface thread only.

#include "ntools/util/UVUtil.h"

#include "tool/construct/QuadTool.h"
#include "tool/construct/RectTool.h"

class ExTag;
class RandUVOpt;
class RectUVOpt;

class QuadUVUtil
    : public UtilWithTool<UVUtil, QuadTool, UVUtil::e_TagCount, UVUtil::e_TagCount + 2> {
    CELL_IDENTITY(UVUtil, "QuadUVUtil")
    static QuadUVUtil* Create() { return new QuadUVUtil(); }
    enum e_Tag : int { e_TagQuadT = UVUtil::e_TagCount, e_TagSize, e_TagPan };

    SSlave<UcsBut> m_flipU; // the work-plane bar's "Flip U" and "Flip V"
    SSlave<UcsBut> m_flipV;

    QuadUVUtil();
    ~QuadUVUtil() override;
    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Quad UV"; }
    void IniPanel() override {}
    void ModifyUV(SSlave<GObj> obj, Wrap& w, char const* name) override;
    unsigned ModifyFlag() const override { return 20; }

    QuadTool* QuadM() { return KindToolM(); }
    // Points the "Size" reference at target, leaving the tag it referred to before.
    void SetSize(Tag& target);
    ExTag* SizeRefM();
};

class RectUVUtil
    : public UtilWithTool<UVUtil, RectTool, UVUtil::e_TagCount, UVUtil::e_TagCount + 2> {
    CELL_IDENTITY(UVUtil, "RectUVUtil")
    static RectUVUtil* Create() { return new RectUVUtil(); }
    enum e_Tag : int { e_TagRecT = UVUtil::e_TagCount, e_TagData, e_TagPan };
    // The values of "Data"/"_UvMode".
    enum e_UvMode : int { e_UvPicked = 0, e_UvPlane = 1, e_UvProj = 2, e_UvAll = 3 };
    // Points within this of the work plane lie in it: single-precision 1e-5.
    static constexpr double c_onPlaneTol = 9.999999747378752e-6;

    SSlave<But<double>> m_plane;
    SSlave<But<double>> m_proj;

    RectUVUtil();
    ~RectUVUtil() override;
    void AllocTags() override;
    void DefaultTags() override;
    void ResetDrawBuff() override { m_outlines.Reset(); }
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Rect UV"; }
    void IniPanel() override {}
    void ModifyUV(SSlave<GObj> obj, Wrap& w, char const* name) override;
    unsigned ModifyFlag() const override { return 20; }

    RectTool* RectM() { return KindToolM(); }
    RectUVOpt* DataM();
    RectUVOpt const* DataC() const;
};

class RandUVUtil : public UVUtil {
    CELL_IDENTITY(UVUtil, "RandUVUtil")
    static RandUVUtil* Create() { return new RandUVUtil(); }
    enum e_Tag : int { e_TagData = UVUtil::e_TagCount, e_TagPan };

    RandUVUtil();
    void AllocTags() override;
    void DefaultTags() override;
    NumPanel* PanelM() override;
    char const* ChoiceName() const override { return "Random UV"; }
    void IniPanel() override {}
    void ModifyUV(SSlave<GObj> obj, Wrap& w, char const* name) override;
    unsigned ModifyFlag() const override { return 24; }

    RandUVOpt* DataM();
    RandUVOpt const* DataC() const;
};
