// The extend roof object: roof polygons thickened into a slab with an overhang.

#include "objects/roof/ExtendRoofObj.h"

#include "cell/Tag.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjCells.h"
#include "objects/roof/RoofObjs.h"
#include "objects/roof/RoofOpt.h"
#include "scene/NumPanel.h"
#include "scene/Wrap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace {

// The frame's up axis is classified with the single-precision value of 1e-5.
constexpr double kExtendAxisTol = static_cast<double>(1e-5f);
// A roof polygon's normal lies strictly between these angles from up: sloped and facing up.
constexpr double kExtendMinAngle = 0.001;
constexpr double kExtendMaxAngle = std::numbers::pi / 2.0 - 0.001;
// A side quad within this angle of standing square to up is a verge.
constexpr double kExtendVerticalTol = 0.001;
// Thicknesses and overhangs below this are none.
constexpr double kExtendMinSize = 1e-10;
// Coplanar pieces are merged when their normals differ by less than this.
constexpr double kExtendReduceAngle = 0.001;

template <class C>
Cell* ExtendRoofMake() {
    return new C();
}

PrimOptTag const c_extendRoofObjTags[] = {{"Data", ExtendRoofMake<ExtendRoofObjOpt>, 0},
                                          {"Pan", ExtendRoofMake<LwNumPanel>, 0}};
constexpr int c_extendRoofObjTagCount = static_cast<int>(std::size(c_extendRoofObjTags));

// The unit normal of a polygon by the Newell sum; zero for a degenerate polygon.
Vec3<double> ExtendRoofNormal(Polys const& ps, int pol) {
    Vec3<double> n(0, 0, 0);
    Pol const* p = pol >= 0 && pol < ps.m_pols.Length() ? ps.m_pols[pol] : nullptr;
    if (p == nullptr) return n;
    int const c = p->m_polPnt.Length();
    for (int k = 0; k < c; ++k) {
        Vec3<double> const a = ps.m_pnts.m_pnts[p->m_polPnt[k]].m_pos;
        Vec3<double> const b = ps.m_pnts.m_pnts[p->m_polPnt[(k + 1) % c]].m_pos;
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n.Unit();
}

// Whether polygon pol stands square to up (a verge, along the fall line).
bool IsExtendVerge(Polys const& ps, int pol, Vec3<double> const& up) {
    Vec3<double> const n = ExtendRoofNormal(ps, pol);
    if (n.LengthSq() == 0.0) return false;
    double const c = std::clamp(n.Dot(up.Unit()), -1.0, 1.0);
    return std::fabs(std::acos(c) - std::numbers::pi / 2.0) < kExtendVerticalTol;
}

// Extrudes the listed polygons by dist along their point normals, taken from these polygons
// alone; each gives way to its moved copy and the new side quads go to sides.
void ExtendRoofPush(Polys& ps, DynamicArray<int> const& pols, double dist, DynamicArray<int>* sides,
                    st_UV_OPTIONS& uv) {
    ps.ResetTopo();
    ps.m_polTopo.AllocPntPolI(pols);
    ps.ExtrudePolysUV(nullptr, sides, dist, &pols, nullptr, true, &uv, 0);
}

} // namespace

ExtendRoofObj::ExtendRoofObj()
    : RoofParentObj(nullptr, c_extendRoofObjTags, c_extendRoofObjTagCount, e_TagPan) {}

ExtendRoofObj::ExtendRoofObj(Elements& elems)
    : RoofParentObj(&elems, c_extendRoofObjTags, c_extendRoofObjTagCount, e_TagPan) {}

int ExtendRoofObj::FindTagName(char const* name) {
    return FindTableTag(c_extendRoofObjTags, c_extendRoofObjTagCount, name);
}

ExtendRoofObjOpt* ExtendRoofObj::DataM() {
    return ObjTagCell<ExtendRoofObjOpt>(*this, e_TagData);
}

ExtendRoofObjOpt const* ExtendRoofObj::DataC() const {
    return ObjTagCell<ExtendRoofObjOpt>(*this, e_TagData);
}

void ExtendRoofObj::AllocExtendRoof(DynamicArray<int>& sel, GObj& src, double extend, double thick,
                                    bool reduce, CSys<double> const& cs) {
    int const axis = static_cast<int>(cs.k.CalcPAxis(kExtendAxisTol));
    if (axis < 0 || axis > 5) return;
    Vec3<double> const up = cs.k;
    src.m_polys.ExportOrientedPoly(sel, up, kExtendMaxAngle, kExtendMinAngle);
    if (sel.Length() == 0) return;

    m_polys.Reset();
    Points<double> const& from = src.m_polys.m_pnts;
    for (int i = 0; i < from.Length(); ++i)
        m_polys.m_pnts.AddPoint(from.m_pnts[i].m_pos, from.Length());
    m_polys.AddPolysEqualPntsUV(src.m_polys, sel);
    m_polys.ResetTopo();
    m_polys.m_polTopo.AllocPntPolI();

    st_UV_OPTIONS uv;
    ExportUVOptions(uv);
    // A slab or an overhang of no size would only add faces of no area.
    bool const slab = std::fabs(thick) >= kExtendMinSize;
    bool const overhang = slab && std::fabs(extend) >= kExtendMinSize;
    // Thickness: the sources stay as the slab's underside, so that the slab is closed.
    DynamicArray<int> sides;
    if (slab) m_polys.ExtrudePolysUV(nullptr, &sides, thick, nullptr, nullptr, false, &uv, 0);
    DynamicArray<int> verges;
    DynamicArray<int> eaves;
    for (int i = 0; i < sides.Length(); ++i)
        (IsExtendVerge(m_polys, sides[i], up) ? verges : eaves).Add(sides[i], sides.Length());

    // Eaves and ridge-side faces move out along the roof plane; the quads that this opens
    // at their ends stand along the fall line and go out with the verges.
    DynamicArray<int> opened;
    if (overhang) ExtendRoofPush(m_polys, eaves, extend, &opened, uv);
    if (overhang && verges.Length() > 0) {
        for (int i = 0; i < opened.Length(); ++i)
            if (IsExtendVerge(m_polys, opened[i], up)) verges.Add(opened[i], opened.Length());
        ExtendRoofPush(m_polys, verges, extend, nullptr, uv);
    }
    m_polys.ShrinkNull();
    if (reduce) {
        m_polys.ResetTopo();
        m_polys.m_polTopo.AllocPntPolI();
        m_polys.ReducePolysUV(true, true, kExtendReduceAngle);
    }
    m_polys.ResetTopo();
    m_polys.m_polTopo.AllocPntPolI();
    ExtendRoofObjOpt* data = DataM();
    if (data != nullptr)
        RoofAssignMaterial(m_elems, m_polys, OptSetInt(*data, ExtendRoofObjOpt::e_CustMat, 0),
                           ObjTagCell<CMaterial>(*data, ExtendRoofObjOpt::e_RoofMat));
}

void ExtendRoofObj::Refresh() {
    if (!IsDirty()) return;
    GObj::Refresh();
    if (NodeM() == nullptr) return;
    ResetGeom();
    ExtendRoofObjOpt const* data = DataC();
    if (data == nullptr) return;
    SObject<WrapObj> parent;
    GObj* src = nullptr;
    CSys<double> frame;
    double tol = 1e-10;
    if (!FetchParent(parent, src, frame, tol, ec_WrapExportType(1),
                     ObjTagCell<PortAxisOpt>(*data, ExtendRoofObjOpt::e_ObjPortAxis)))
        return;
    DynamicArray<int> sel;
    AllocExtendRoof(sel, *src, OptSetDbl(*data, ExtendRoofObjOpt::e_Extend, 0.0),
                    OptSetDbl(*data, ExtendRoofObjOpt::e_Thickness, 0.0),
                    OptSetInt(*data, ExtendRoofObjOpt::e_Reduce, 0) != 0, frame);
    m_polys.ClearElem();
}
