/*
 * Carries an object's geometry between its Elements and the working lists of curves, polygons,
 * groups and volumes. The Alloc family reads from m_elems into those lists, and ResetGeom empties
 * them again. BuildPrimary writes the object into its own elements, while BuildModifier writes it
 * into those of its parent. Both write between BuildBegin and BuildEnd and put the materials on
 * afterwards. The elements are only pointed to, so they must outlive every object made over them.
 */
#include "objbase/GObj.h"

#include "base/CSys.h"
#include "base/StaticArray.h"
#include "geom/elem/BaseViewport.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/QuadElem.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/UVOpt.h"
#include "options/Opt.h"
#include "options/OptStatSets.h"
#include "scene/BTool.h"
#include "scene/Wrap.h"

#include <cstring>

GObj::GObj(Elements& elems)
    : m_elems(&elems), m_polys(elems), m_groups(m_curs, e_PAxis(0), 1e-10),
      m_volumes(elems, false, false) {
    GObj::AllocTags();
}

// The copy shares the other object's elements and takes over its polygons only; curves, groups and
// volumes start empty. No tags are made here, so the tag accessors check the count before they
// index.
GObj::GObj(GObj& other, bool asNew)
    : m_elems(other.m_elems), m_polys(*other.m_elems), m_groups(m_curs, e_PAxis(0), 1e-10),
      m_volumes(*other.m_elems, false, false) {
    m_polys.Copy(other.m_polys, asNew);
}

GObj::~GObj() {
    // What was derived goes before what it came from: the groups are built over m_curs, so they
    // are emptied ahead of the curves. m_elems is not deleted, since it belongs to someone else.
    m_volumes.FreeVolumes();
    m_groups.groups.Reset();
    m_groups.segCurve.Reset();
    m_polys.Reset();
    m_curs.m_curs.Reset();
}

// ---- Tags --------------------------------------------------------------------------------------

void GObj::AllocTags() {
    // Each step runs only at its own tag count, which keeps the indices fixed and lets subclasses
    // call this again without adding a tag twice.
    if (TagCount() == 0) Choice::AllocTags();
    if (TagCount() == 1) AddTag("UV", new UVOpt());
}

int GObj::FindTagName(char const* name) {
    if (name == nullptr) return -1;
    if (std::strcmp(name, "UV") == 0) return e_TagUV;
    if (std::strcmp(name, "Materials") == 0) return e_TagMaterials;
    return -1;
}

UVOpt* GObj::UVOptM() {
    if (TagCount() <= e_TagUV) return nullptr;
    Cell* c = TagM(e_TagUV).GetM();
    if (c == nullptr || c->CellSKey() != UVOpt::c_skey) return nullptr;
    return static_cast<UVOpt*>(c);
}

UVOpt const* GObj::UVOptC() const {
    if (TagCount() <= e_TagUV) return nullptr;
    Cell const* c = TagC(e_TagUV).Get();
    if (c == nullptr || c->CellSKey() != UVOpt::c_skey) return nullptr;
    return static_cast<UVOpt const*>(c);
}

void GObj::UVDefault() {
    if (UVOpt* uv = UVOptM()) uv->DefaultTags();
}

void GObj::DefaultTags() {
    UVDefault();
    MaterialsDefault();
}

void GObj::ExportUVOptions(st_UV_OPTIONS& out) const {
    // The output is reset first, so the caller gets plain defaults, not leftovers, when there is
    // no UV cell.
    out = st_UV_OPTIONS();
    if (UVOpt const* uv = UVOptC()) uv->Export(out);
}

// ---- Reading -----------------------------------------------------------------------------------

void GObj::AllocGroups() {
    m_groups.groups.Reset();
    m_groups.segCurve.Reset();
    // The axis is worked out from the curves, so they must have been read before this; axis 0 from
    // the constructor is just a starting value.
    m_groups.Alloc(static_cast<e_PAxis>(m_curs.CheckAxis()), 1e-10);
}

void GObj::Alloc(int flags) {
    // Asking for the selection when nothing is selected reads everything instead of nothing.
    bool const selectedOnly = (flags & e_AllocSelected) != 0 && m_elems->IsElemSel();
    bool const uv = (flags & e_AllocUV) != 0;
    if ((flags & e_AllocCurs) != 0) {
        m_curs.AllocCurs(*m_elems);
        // Groups are made only along with curves, and topology below only along with polygons;
        // either flag alone has no effect. Polygons are added to those already held, so a caller
        // wanting a fresh read resets them first.
        if ((flags & e_AllocGroups) != 0) AllocGroups();
    }
    if ((flags & e_AllocPolys) != 0) {
        m_polys.AddFromElem(uv, true, true, true, selectedOnly);
        if ((flags & e_AllocTopo) != 0) {
            for (int i = 0; i < m_polys.m_surfs.Length(); ++i)
                if (Surf* s = m_polys.m_surfs[i]) s->ReAllocEdgSeg();
            m_polys.m_polTopo.AllocPntPolI();
            m_polys.m_surfTopo.AllocPntSurfI();
        }
    }
    if ((flags & e_AllocVolumes) != 0)
        m_volumes.AllocVolumesUV(*m_elems, uv, true, true, selectedOnly);
}

// Unlike the flag form, this one ignores the selection, and with topo it clears the old topology
// first and builds the surface edges as well.
void GObj::Alloc(bool curs, bool groups, bool polys, bool uv, bool topo, bool volumes) {
    if (curs) {
        m_curs.AllocCurs(*m_elems);
        if (groups) AllocGroups();
    }
    if (polys) {
        m_polys.AddFromElem(uv, true, true, true, false);
        if (topo) {
            m_polys.ResetTopo();
            for (int i = 0; i < m_polys.m_surfs.Length(); ++i)
                if (Surf* s = m_polys.m_surfs[i]) s->ReAllocEdgSeg();
            m_polys.m_polTopo.AllocPntPolI();
            m_polys.m_surfTopo.AllocPntSurfI();
            m_polys.m_surfTopo.AllocEdges();
        }
    }
    if (volumes) m_volumes.AllocVolumesUV(*m_elems, uv, true, true, false);
}

// A tool reads its models again whenever the layer changed: what the last read found goes, or
// faces that are gone would still be snapped to and measured, and each read would add another
// copy of those that stayed.
bool GObj::AllocObjectTopo(bool uv) {
    m_polys.Reset();
    Alloc(true, false, true, uv, true, false);
    return true;
}

bool GObj::AllocVolumesUV(bool uv, bool readCurs) {
    if (readCurs) m_curs.AllocCurs(*m_elems);
    // Freeing first makes a repeated read replace the volumes instead of adding to them. With
    // readCurs false the curves already held stay untouched, which is how BoolObj::WriteModifier
    // calls it.
    m_volumes.FreeVolumes();
    m_volumes.AllocVolumesUV(*m_elems, uv, true, true, false);
    return true;
}

void GObj::ResetGeom() {
    m_volumes.FreeVolumes();
    m_polys.Reset();
    m_curs.m_curs.Reset();
    m_curs.m_ownPnts.m_pnts.Reset();
    m_curs.m_ownPnts.m_topo.Reset();
    m_curs.m_ownPnts.m_uvs.Reset();
    m_groups.groups.Reset();
    m_groups.segCurve.Reset();
}

void GObj::ResetInElem() {
    m_polys.ClearElem();
    m_elems->ResetIn();
}

bool GObj::IsEmpty() const {
    // Groups are not counted because they exist only over curves. Loose points without a polygon
    // are enough to make the object non-empty.
    return m_curs.CurCount() == 0 && m_polys.m_pnts.Length() == 0 && m_polys.m_pols.Length() == 0 &&
           m_polys.m_surfs.Length() == 0 && m_polys.m_shpInsts.Length() == 0 &&
           m_volumes.objects.Length() == 0;
}

// ---- Frames and boxes --------------------------------------------------------------------------

// Only the object's tool owns a frame. The tool's frame query belongs to the tool framework,
// whose tools the scene knows only in their least form (no frame query yet), so no frame is
// handed out.
bool GObj::CalcObjRCSys(CSys<double>& cs) {
    // On this exit, and when there is no tool, cs keeps whatever the caller passed in, so the
    // result must be checked before the frame is used.
    if (CSysOwner() != 0) return false;
    BTool* tool = ToolM();
    return tool != nullptr && tool->CalcToolRCSys(cs);
}

bool GObj::SyncPlatfRCSys(CSys<double> const& frame, e_SyncNodeCSys mode) {
    if (CSysOwner() != 0) return false;
    // A missing tool and a tool that is not a UcsTool both come out of the cast as null and give
    // false.
    auto* tool = dynamic_cast<UcsTool*>(ToolM());
    return tool != nullptr && tool->SyncPlatfRCSys(frame, mode);
}

// Flat geometry comes from a construction tool whose "DepthType" holds 0 (no depth).
bool GObj::Is2d() const {
    if (!IsCsTool()) return false;
    BTool const* tool = ToolC();
    if (tool == nullptr) return false;
    int const depth = tool->FindTag("DepthType");
    // The index is tested first because a tool without that tag gives a negative one; such a tool
    // counts as having depth.
    return depth >= 0 && tool->TagC(depth).Int() == 0;
}

CSys<double> GObj::ParentRCSys() {
    Wrap* node = NodeM();
    if (node == nullptr) return Wrap::AxisSwapCSys();
    SSlave<Wrap> parent;
    // A node under a parent answers with the fixed axis-swap frame; only a node without one
    // answers with its own platform frame.
    if (node->ParentSL(parent) && parent.GetObj() != nullptr) return Wrap::AxisSwapCSys();
    return node->GetPlatfObjRCSys();
}

bool GObj::CalcOutBoxLocal(BBox<double>& box) {
    // Validity is asked before the box is fetched, so an outdated box is never handed out. The
    // caller then gets false and an empty box.
    BBox<double> const* out = m_elems->IsOutBoxValid() ? m_elems->OutBox() : nullptr;
    if (out == nullptr) {
        box = BBox<double>();
        box.SetEmpty();
        return false;
    }
    box = *out;
    return true;
}

bool GObj::CalcOutBoxWorld(BBox<double>& box, CSys<double> const& cs) const {
    BBox<double> const* out = m_elems->IsOutBoxValid() ? m_elems->OutBox() : nullptr;
    if (out == nullptr) {
        // An empty box at the frame's origin.
        box = BBox<double>();
        // Unlike the local query, failure here leaves a box of zero size at the frame's origin, so
        // code that ignores the result still has a position.
        box.min = box.max = cs.origin;
        return false;
    }
    CSys<double>::Corners corners;
    // The bits of c choose max or min per axis: c = 5 is binary 101, giving max x, min y, max z.
    // All eight corners are needed because a rotated frame can make any of them the extreme one in
    // world space.
    for (int c = 0; c < 8; ++c)
        corners[c] = Vec3<double>((c & 1) != 0 ? out->max[0] : out->min[0],
                                  (c & 2) != 0 ? out->max[1] : out->min[1],
                                  (c & 4) != 0 ? out->max[2] : out->min[2]);
    cs.CalcBoxCsToWorld(box, corners);
    return true;
}

// ---- Scene, drawing and writing ----------------------------------------------------------------

void GObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    Choice::Draw(vp, cs);
    Wrap* node = NodeM();
    if (node == nullptr) return;
    SSlave<Wrap> parent;
    if (!node->ParentSL(parent) || parent.GetObj() == nullptr) return;
    BBox<double> own;
    BBox<double> other;
    if (!node->CalcBoxWorld(own) || !parent.GetObj()->CalcBoxWorld(other)) return;
    // The dotted line joins the centres of the two world boxes: a side from 2 to 6 has its centre
    // at 4. Without a parent, or without either box, nothing is drawn.
    Vec3<double> const a = (own.min + own.max) * 0.5;
    Vec3<double> const b = (other.min + other.max) * 0.5;
    vp.DRAW_LINE_DOT(a, b, 10, static_cast<e_BrushSize>(0), static_cast<e_Col>(3));
}

void GObj::Snap(BEvent& ev, SSlave<Hnd> const& hnd, SSlave<Wrap> node, f_SnapMask mask) {
    if (node.GetObj() == nullptr) return;
    m_polys.CalcNearSnap(ev, hnd, node, Wrap::AxisSwapCSys(), mask);
}

void GObj::BuildPrimary() {
    // Refresh comes before the node check, so the object is up to date even when it has no node to
    // build into.
    Refresh();
    Wrap* node = NodeM();
    if (node == nullptr) return;
    m_elems->ResetIn();
    // Write must fall inside this pair, as BuildEnd carries out the removals the build asked for.
    // Materials follow once the elements are final.
    m_elems->BuildBegin(*node);
    Write();
    m_elems->BuildEnd();
    m_elems->WriteMat(*node);
}

bool GObj::BuildModifier(Wrap& parent, double tol) {
    Refresh();
    if (!parent.IsValid() || !parent.IsObjKind()) return false;
    // Object nodes (kinds 5 and 6) hold working objects.
    Obj* po = NodeObjM(parent);
    if (po == nullptr) return false;
    // The kind check above is what allows the cast to GObj. The target is the parent's elements,
    // not m_elems, so this object's own source is not written.
    Elements& target = *static_cast<GObj*>(po)->m_elems;
    // The modifier works on what the parent has just built.
    QuadElem::OutToInIfQuad(target);
    target.BuildBegin(parent);
    // Called with the parent's build already open, so an override adds its geometry without
    // opening or closing one.
    WriteModifier(parent, tol);
    target.BuildEnd();
    target.WriteMat(parent);
    return true;
}

// ---- The object as the scene reaches it ---------------------------------------------------------

bool GObj::WrapAlloc(Elements& elems, unsigned flags) {
    // The object reads only its own source.
    if (&elems != m_elems) return false;
    Alloc(static_cast<int>(flags));
    return true;
}

WrapObj* GObj::WrapNewGObj(Elements& elems) {
    // The new object holds no geometry yet; WrapAlloc must be given these same elements to fill
    // it, as it refuses others.
    return new GObj(elems);
}

void GObj::WrapSnap(BEvent& ev, SSlave<Hnd> const& hnd, SSlave<Wrap> const& node, f_SnapMask mask) {
    Snap(ev, hnd, node, mask);
}

void GObj::Log(char const* text) const {
    m_curs.Log(text);
    m_polys.Log(text);
}

SSlave<HCell> GObjTreeAutoParent(int tag) {
    Opt* const tree = g_opt.m_obj;
    // No tree, or a tag holding a cell of another class, both end in an empty reference, which
    // callers have to test.
    AutoParentOpt* const opt = tree != nullptr ? tree->TagAs<AutoParentOpt>(tag) : nullptr;
    return opt != nullptr ? SSlave<HCell>(opt) : SSlave<HCell>();
}

SSlave<HCell> GObj::AutoParentOptSL() const {
    return GObjTreeAutoParent(Opt::e_PickAutoParent);
}
