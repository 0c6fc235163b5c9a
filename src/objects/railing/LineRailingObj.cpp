/*
 * Builds a railing along a chain: the points of the chain tool become a path of line, NURBS or
 * B-spline segments, the railing base builds surfaces along that path, and the surfaces are then
 * turned into polygons. Refresh first passes a changed path mode on to the chain tool, lets the
 * base refresh, and then empties the geometry and calls AllocLineRailing. That method keeps a copy
 * of the path in m_path, which Draw shows as a polyline and ResetGeom clears together with the
 * rest of the geometry.
 */
#include "objects/railing/LineRailingObj.h"

#include "base/CSys.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Surf.h"
#include "objbase/ObjCells.h"
#include "options/OptLeg.h"
#include "scene/HVal.h"
#include "scene/NumPanel.h"
#include "scene/Scene.h"
#include "scene/Viewport.h"
#include "tool/construct/NetTool.h"

namespace {

// A missing set, a missing tag and a tag without data all read as 0. For "Mode" that means the
// polyline path, and for the display switches it means off.
int LineRailInt(HCell const* set, int i) {
    return set != nullptr && set->TagCount() > i && set->TagC(i).IsData() ? set->TagC(i).Int() : 0;
}

// The path modes of "Mode".
constexpr int c_lineRailPoly = 0;
constexpr int c_lineRailCurve = 1;
constexpr int c_lineRailSpline = 2;
// The railing frame's view axis: X to -x, Y to y, Z up along the tool plane's normal.
constexpr int c_lineRailFrameAxis = 2;

} // namespace

// Appends to path, which may already hold segments, so success is judged by growth against the
// count taken at the start. An unknown mode adds nothing and returns false. The weights matter
// only in the curve mode.
bool LineRailingPath(Container<BaseSegment<double>>& path,
                     VectorArray<Vec3<double>, double> const& pts,
                     DynamicArray<double> const& weights, int mode, bool closed) {
    if (pts.Length() < 2) return false;
    int const before = path.Length();
    DynamicArray<Vec3<double>> plain;
    for (int i = 0; i < pts.Length(); ++i) plain.Add(pts[i], pts.Length());
    if (mode == c_lineRailPoly) {
        LineSegment<double>::PolyLine(path, pts, closed);
    } else if (mode == c_lineRailCurve) {
        // A point without its weight counts as weight 1.
        DynamicArray<double> w;
        for (int i = 0; i < plain.Length(); ++i)
            w.Add(i < weights.Length() ? weights[i] : 1.0, plain.Length());
        NurbsSegment<double>::Curve(path, plain, w, 3, closed);
    } else if (mode == c_lineRailSpline) {
        // Adding an item may move the array, so the returned pointer has to be stored back in
        // m_items.
        path.m_items = MoveItemToCont(path.m_items, path.m_count, path.m_capacity,
                                      static_cast<BaseSegment<double>*>(new BSplineSegment<double>(
                                          plain, static_cast<e_p>(3), closed)),
                                      1);
    }
    return path.Length() > before;
}

LineRailingObj* LineRailingObj::Create() {
    return new LineRailingObj(static_cast<Elements*>(nullptr));
}

LineRailingObj::LineRailingObj(Elements& elems) : LineRailingObj(&elems) {}

LineRailingObj::LineRailingObj(Elements* elems) : ObjOwnElems(elems), RailingObj(Sink(elems)) {
    LineRailingObj::AllocTags();
}

LineRailingObj::~LineRailingObj() {
    m_path.ResetMem();
}

void LineRailingObj::AllocTags() {
    if (TagCount() < 3) RailingObj::AllocTags();
    // The three tags are added together, and only when the count is exactly e_TagNetT, so that
    // their indices agree with the enum.
    if (TagCount() != e_TagNetT) return;
    AddTag("NetT", NetTool::Create());
    AddTag("Data", LineRailingOpt::Create());
    AddTag("Pan", NumPanel::Create());
}

void LineRailingObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagPan);
    ObjResetTagSet(*this, e_TagData);
    ObjResetTagSet(*this, e_TagNetT);
    RailingObj::DefaultTags();
}

NetTool* LineRailingObj::NetM() {
    return ObjTagCell<NetTool>(*this, e_TagNetT);
}
NetTool const* LineRailingObj::NetC() const {
    return ObjTagCell<NetTool>(*this, e_TagNetT);
}
HCell* LineRailingObj::DataM() {
    return ObjTagCell<LineRailingOpt>(*this, e_TagData);
}
BTool const* LineRailingObj::ToolC() const {
    return NetC();
}
BTool* LineRailingObj::ToolM() {
    return NetM();
}
NumPanel* LineRailingObj::PanelM() {
    return ObjTagCell<NumPanel>(*this, e_TagPan);
}

// False without a chain tool or when the tool gives no frame; Draw then leaves out the path line.
bool LineRailingObj::CalcObjRCSys(CSys<double>& cs) {
    NetTool* t = NetM();
    return t != nullptr && t->CalcToolRCSys(cs);
}

void LineRailingObj::ResetGeom() {
    // Cleared along with the base's geometry, so that Draw cannot show the path of an earlier
    // build after a failed one.
    m_path.Reset();
    RailingObj::ResetGeom();
}

void LineRailingObj::Refresh() {
    if (!IsDirty()) return;
    HCell* data = DataM();
    NetTool* t = NetM();
    // Runs only when the mode has changed, so the tool's value type is not overwritten on every
    // rebuild. The tag is refreshed before it is read.
    if (data != nullptr && t != nullptr && data->TagC(LineRailingOpt::e_Mode).IsDirty()) {
        data->TagM(LineRailingOpt::e_Mode).Refresh();
        int const mode = LineRailInt(data, LineRailingOpt::e_Mode);
        int v[3] = {0, 0, 0};
        bool set = true;
        if (mode == c_lineRailPoly || mode == c_lineRailSpline) {
            v[0] = v[1] = v[2] = -1;
        } else if (mode == c_lineRailCurve) {
            v[0] = 0;
            v[1] = 1;
            v[2] = 1;
        } else {
            // An unknown mode leaves the tool's value type as it is.
            set = false;
        }
        if (auto* vt = dynamic_cast<ValType*>(t->ToolValTypeTag().GetM()); set && vt != nullptr)
            for (int i = 0; i < 3 && i < vt->TagCount(); ++i)
                if (int* p = vt->TagM(i).IntDirt()) *p = v[i];
    }
    RailingObj::Refresh();
    // Without a node the method returns before ResetGeom, so geometry that is already there stays.
    if (NodeM() == nullptr) return;
    ResetGeom();
    AllocLineRailing();
}

bool LineRailingObj::AllocLineRailing() {
    NetTool* t = NetM();
    PopupRailingObjOpt* railing = RailingM();
    if (t == nullptr || railing == nullptr) return false;
    NetTool::Pts3 pts;
    DynamicArray<double> weights;
    if (!t->ExportChainCS(pts, &weights, nullptr, nullptr) || pts.Length() < 2) return false;
    Container<Container<BaseSegment<double>>> paths;
    // No container owns this path until it is moved into paths below, so the failing branch
    // deletes it by hand. After the move, paths.Reset() on each way out gives it up.
    auto* path = new Container<BaseSegment<double>>();
    if (!LineRailingPath(*path, pts, weights, LineRailInt(DataM(), LineRailingOpt::e_Mode),
                         t->IsLocked())) {
        delete path;
        return false;
    }
    paths.m_items = MoveItemToCont(paths.m_items, paths.m_count, paths.m_capacity, path, 1);
    CSys<double> frame;
    frame.AllocRCSysInLeft(c_lineRailFrameAxis);
    // A missing setting counts as 4 divisions, and whatever was read is clamped before use. The
    // same number serves the railing build and the conversion to polygons, so the two agree.
    int const div = OptLeg::ClampDivisions(OptSetInt(*railing, RailingOpt::e_SidesPerSeg, 4));
    // Counted past the budget, none of its parts is built.
    if (!AllocRailing(paths, *railing, frame, t->CalcThresh(), div)) {
        paths.Reset();
        ResetGeom();
        return false;
    }

    // Shared edges first, so that neighbouring surfaces freeze to the same points.
    for (int s = 0; s < m_polys.m_surfs.Length(); ++s)
        if (Surf* surf = m_polys.m_surfs[s]) surf->ReAllocEdgSeg();
    // The old topology is dropped first and the point and edge tables are then built again from
    // the surfaces just added, before SurfToPolys runs.
    m_polys.ResetTopo();
    m_polys.m_polTopo.AllocPntPolI();
    m_polys.m_surfTopo.AllocPntSurfI();
    m_polys.m_surfTopo.AllocEdges();
    // Past the budget nothing is kept: not the surfaces without their polygons either.
    if (!m_polys.SurfToPolys(div)) {
        paths.Reset();
        ResetGeom();
        return false;
    }

    // The segments are cloned because paths.Reset() below gives up the originals, while m_path
    // must last until the next ResetGeom.
    if (paths.Length() == 1) {
        Container<BaseSegment<double>>& only = *paths[0];
        for (int i = 0; i < only.Length(); ++i)
            m_path.m_items = MoveItemToCont(m_path.m_items, m_path.m_count, m_path.m_capacity,
                                            only[i]->CloneNoPnt(), only.Length());
    }
    paths.Reset();
    return true;
}

void LineRailingObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    RailingObj::Draw(vp, cs);
    CSys<double> frame;
    if (CalcObjRCSys(frame)) {
        // At least one division per span, even when the viewport asks for none.
        int const div = vp.NurbsDiv() < 1 ? 1 : vp.NurbsDiv();
        DynamicArray<Vec3<double>> pts;
        // The points of all segments are gathered into one list, so the path is drawn as a single
        // polyline, placed by the tool's frame.
        for (int k = 0; k < m_path.Length(); ++k)
            if (m_path[k] != nullptr) m_path[k]->CalcSpanDivPoints(pts, div, false);
        DrawPolyLine(vp, frame, pts, 7);
    }
    Scene* scene = m_scene.GetObj();
    NetTool* t = NetM();
    auto* view = dynamic_cast<Viewport*>(&vp);
    if (scene == nullptr || t == nullptr || view == nullptr) return;
    BEvent const* ev = scene->FocusC().EventC();
    HCell const* data = DataM();
    t->DrawHelpers(*view, ev != nullptr && (ev->m_flags & 1) != 0,
                   LineRailInt(data, LineRailingOpt::e_ShowDist) != 0,
                   LineRailInt(data, LineRailingOpt::e_ShowAng) != 0,
                   LineRailInt(data, LineRailingOpt::e_ShowWght) != 0, false, true);
}

void RegisterLineRailingObjCells() {
    RegisterCellClass<LineRailingObj>();
}
