/*
 * Implements the scene node that wraps an object: its kind and id, the buffers it holds while
 * picked or focused, and the conversions that carry geometry between nodes. The constructors
 * derive the kind from the object's class key and install the pick callbacks. Buffers are made on
 * first need and dropped by EndWrapFocus or the destructor. Parents and children are reached
 * through shared references that can read null, so each is checked before use. Geometry taken from
 * a parent goes from its frame to world and then, where asked, into this node's frame.
 */
#include "scene/Wrap.h"

#include "mesh/boolean/CVolumes.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadElem.h"
#include "mesh/polys/WrapPick.h"
#include "scene/Choice.h"
#include "scene/NurbsCache.h"
#include "scene/Scene.h"
#include "scene/SceneOpt.h"
#include "scene/WrapFocusBuff.h"
#include "scene/WrapSnapBuff.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by both constructors and only ever counted up, so an id is not given out again after its
// node is gone.
int g_wrap_next_id = 0;

// Class keys are hashes of the class names, so each string must match the name its class is
// registered under.
constexpr unsigned long long c_wrap_vemro_skey = Crc64("VemroObj");
constexpr unsigned long long c_wrap_gobj_skey = Crc64("GObj");
constexpr unsigned long long c_wrap_nobj_skey = Crc64("NObj");

int WrapKindOf(Choice const* obj) {
    if (obj == nullptr) return e_WrapNone;
    unsigned long long const key = obj->CellSKey();
    if (key == c_wrap_vemro_skey) return e_WrapVemro;
    // The exact key is tested before inheritance, so the class itself and those derived from it
    // get different kinds. A key that passed both inheritance tests would count as NObj-derived,
    // as that test comes first.
    if (key == c_wrap_nobj_skey) return e_WrapNObj;
    if (Cell::IsSKeyInherited(key, c_wrap_nobj_skey)) return e_WrapNObjDer;
    if (Cell::IsSKeyInherited(key, c_wrap_gobj_skey)) return e_WrapGObj;
    return e_WrapOther;
}

// A pick made on a node keeps the node only when the node is alive, valid and wraps geometry;
// then the node's snap buffer is made and the pick carries the check value of what it picked.
void WrapPickBind(WrapPick& pick, SSlave<Wrap> const& wrap) {
    Wrap* w = wrap.GetObj();
    // On this return the pick is left exactly as it came in.
    if (w == nullptr || !w->IsValid() || w->Kind() == e_WrapNone) return;
    pick.m_wrap = wrap;
    w->SnapBuffDefer();
    // Computed last, when the pick already names its node and the snap buffer has been requested.
    pick.m_crc = pick.CalcCrc();
}

// Installed with the first node, before any pick can name one.
void WrapInstallPickBind() {
    // Every constructor call stores the same two functions again, so repeating the installation
    // changes nothing.
    WrapPick::s_bind = &WrapPickBind;
    WrapPick::s_validSnap = [](WrapPick const& pick) { return pick.IsValidSnap(); };
}

} // namespace

// A frame that exchanges y and z: the local point (1, 2, 3) becomes (1, 3, 2) in world. It is a
// mirror and not a rotation, and applying it twice gives the point back.
CSys<double> const& Wrap::AxisSwapCSys() {
    static CSys<double> const cs(Vec3<double>(1.0, 0.0, 0.0), Vec3<double>(0.0, 0.0, 1.0),
                                 Vec3<double>(0.0, 1.0, 0.0), Vec3<double>(0.0, 0.0, 0.0));
    return cs;
}

Wrap::Wrap() : m_master(this), m_kind(e_WrapNone), m_id(g_wrap_next_id++) {
    WrapInstallPickBind();
}

Wrap::Wrap(Scene& scene, SSlave<Choice> const& obj)
    : m_master(this), m_scene(&scene), m_id(g_wrap_next_id++) {
    WrapInstallPickBind();
    // The object is used only to find the kind, once, at construction. A null object gives
    // e_WrapNone, which WrapPickBind refuses.
    m_kind = WrapKindOf(obj.GetObj());
}

Wrap::~Wrap() {
    // The buffers were made with a reference to this node, so they go first, while the node is
    // still whole. The master is cleared after them.
    m_nurbsCache.ResetObj();
    m_snapBuff.ResetObj();
    m_focusBuff.ResetObj();
    m_master.ClearObj();
}

int Wrap::NextId() {
    // Reads the counter without using up a number, so the ids handed out so far all lie below the
    // result.
    return g_wrap_next_id;
}

void Wrap::BeginWrapFocus() {
    // Repeated calls keep the first buffer until EndWrapFocus drops it.
    if (m_focusBuff.m_obj == nullptr) m_focusBuff.m_obj = WrapFocusBuff::CreateFocusBuff(*this);
}

void Wrap::EndWrapFocus() {
    // Also drops the snap buffer and the cache, which can exist without a focus. A pointer from
    // SnapBuffDefer must not be kept across this call.
    m_focusBuff.ResetObj();
    m_snapBuff.ResetObj();
    m_nurbsCache.ResetObj();
}

// Makes the buffer on first use, by the node's kind. The node keeps ownership of the returned
// pointer, which is null for a kind that is neither object nor NURBS.
WrapSnapBuff* Wrap::SnapBuffDefer() {
    if (m_snapBuff.m_obj == nullptr) {
        if (IsObjKind())
            m_snapBuff.m_obj = new GObjSnapBuff(*this);
        else if (IsNurbsKind())
            m_snapBuff.m_obj = new NurbsSnapBuff(*this);
    }
    return m_snapBuff.m_obj;
}

// Takes ownership of the model and the selection and destroys both, so the caller must not use
// them afterwards. Null is allowed for either.
void Wrap::WriteNurbsSel(Nurbs<double>* model, Cell const* sel, Tag const*, bool) {
    delete model;
    delete sel;
}

Choice* Wrap::WrapObjM() {
    // An invalid node takes the second path whatever its kind. WrapObjC makes the same choice for
    // const access, and the two must stay alike.
    if (IsValid() && IsObjKind()) {
        WrapObj* o = WrapGObjM();
        return o != nullptr ? o->WrapChoiceM() : nullptr;
    }
    return WrapNObjM();
}

Choice const* Wrap::WrapObjC() const {
    if (IsValid() && IsObjKind()) {
        WrapObj const* o = WrapGObjC();
        return o != nullptr ? o->WrapChoiceC() : nullptr;
    }
    return WrapNObjC();
}

bool Wrap::UndoChange(int change) {
    // Lets each change number through once and in rising order. With a stamp of 4, change 5
    // returns true, a second 5 returns false, and so does a later 3.
    if (change <= m_undoStamp) return false;
    m_undoStamp = change;
    return true;
}

bool Wrap::CalcNurbsWorkplane(CSys<double>& /*out*/) {
    // Fills the cache if needed but reports no work plane, and `out` stays untouched.
    ReadNurbsCacheDefer();
    return false;
}

bool Wrap::AttachChild(Wrap& child) {
    if (!IsValid() || !child.IsValid()) return false;
    // Both ends of the link are registered with the scene's undo. A node without a scene skips
    // this and still succeeds.
    if (m_scene != nullptr) {
        m_scene->UndoFullChange(*this);
        m_scene->UndoFullChange(child);
    }
    return true;
}

bool Wrap::DetachFromParent() {
    SSlave<Wrap> parent;
    // A node without a parent returns false here, before anything is registered for undo.
    if (!ParentSL(parent) || !IsValid()) return false;
    Wrap* p = parent.GetObj();
    if (p == nullptr) return false;
    if (m_scene != nullptr) {
        m_scene->UndoFullChange(*this);
        m_scene->UndoFullChange(*p);
    }
    return true;
}

bool Wrap::ImportPlatfMeshFromElemOut(Elements& elems) {
    return QuadElem::IsOutQuadValidFor(elems);
}

// Brings the parent's geometry into obj, either as a volume copied from its polygons or as a mesh
// passed through the element input, and then moves it to the frame transf asks for. It returns
// true even when the parent has no polygons to copy, so success does not promise a new volume.
bool Wrap::CalcParent_nvol(WrapObj& obj, bool /*unused*/, e_WrapTransf transf,
                           ec_WrapExportType const& typeCell) {
    int const type = typeCell.Int();
    SSlave<Wrap> parentRef;
    if (!ParentSL(parentRef)) return false;
    Wrap* parent = parentRef.GetObj();
    if (parent == nullptr) return false;
    Elements* elems = obj.WrapElemM();
    CVolumes* vols = obj.WrapVolumesM();
    if (elems == nullptr || vols == nullptr) return false;
    // Old input is dropped before the type is looked at, so an unknown type returns false with the
    // input already emptied.
    elems->ResetIn();
    if (type == e_WrapExportVolume) {
        WrapObj* po = parent->IsValid() && parent->IsObjKind() ? parent->WrapGObjM() : nullptr;
        Polys const* pp = po != nullptr ? po->WrapPolysC() : nullptr;
        if (pp != nullptr) {
            vols->AddObject(*pp, false, 16, nullptr);
            // Number the new volume's polygons in order.
            if (vols->objects.Length() > 0)
                if (Polys* vp = vols->objects[vols->objects.Length() - 1])
                    for (int j = 0; j < vp->m_pols.Length(); ++j)
                        if (Pol* pol = vp->m_pols[j]) pol->m_elemI = j;
        }
    } else if (type == e_WrapExportMesh) {
        // The export must come first, because the allocation after it works from the elements just
        // filled in.
        parent->ExportPlatfMeshToElemIn(*elems);
        obj.WrapAlloc(*elems, 0x18);
    } else {
        return false;
    }
    // Geometry arrives in the parent's frame and stays there for e_WrapTransfParent. Otherwise it
    // goes to world, and for e_WrapTransfNode on into this node's frame. With unrotated frames at
    // x = 10 for the parent and x = 4 for this node, a point at x = 1 goes to 11 and then to 7.
    if (transf != e_WrapTransfParent) {
        CSys<double> const pcs = parent->GetPlatfObjRCSys();
        CSys<double> const cs = GetPlatfObjRCSys();
        for (int v = 0; v < vols->objects.Length(); ++v) {
            Polys* vp = vols->objects[v];
            if (vp == nullptr) continue;
            vp->TransfCStoWORLD(pcs);
            if (transf == e_WrapTransfWorldFlip) {
                vp->Flip();
                vp->m_polTopo.AllocPntPolI();
            } else if (transf == e_WrapTransfNode) {
                vp->TransfWORLDtoCS(cs);
            }
            // The points have moved, so the volume's bounds are refreshed after the last
            // transformation.
            vols->RefreshBB(v);
        }
    }
    return true;
}

// Builds a new object from the parent's geometry in this node's frame. Without a parent or a valid
// box it returns early and leaves both `out` and `tol` as they were.
void Wrap::CalcParentGObjCs_npol(SObject<WrapObj>& out, ec_WrapExportType const& typeCell,
                                 bool /*unused*/, double& tol) {
    int type = typeCell.Int();
    SSlave<Wrap> parentRef;
    if (!ParentSL(parentRef)) return;
    Wrap* parent = parentRef.GetObj();
    BBox<double> box;
    if (parent == nullptr || !parent->CalcBoxWorld(box) || !box.valid) return;
    // The tolerance follows the parent's size: a box diagonal of 50 gives 0.005. The lower limit
    // keeps it above zero for a box that is a single point.
    tol = std::max(1e-10, (box.max - box.min).Length() / 10000.0);
    bool const objParent = parent->IsValid() && parent->IsObjKind();
    // Only an object node has polygons to copy, so for any other parent the mesh path replaces the
    // requested type. The volume branch relies on this when it asks the parent for its object.
    if (!objParent) type = e_WrapExportMesh;
    WrapObj* own = WrapGObjM();
    Elements* elems = own != nullptr ? own->WrapElemM() : nullptr;
    if (elems == nullptr) return;
    elems->ResetIn();
    out.ResetObj();
    if (type == e_WrapExportVolume) {
        WrapObj* po = parent->WrapGObjM();
        Polys const* pp = po != nullptr ? po->WrapPolysC() : nullptr;
        if (pp == nullptr) return;
        out.m_obj = own->WrapNewGObj(*elems);
        if (out.m_obj != nullptr)
            if (Polys* ps = out.m_obj->WrapPolysM()) ps->AddPolysNurbsUV(*pp, true, false, false);
    } else {
        parent->ExportPlatfMeshToElemIn(*elems);
        out.m_obj = own->WrapNewGObj(*elems);
        if (out.m_obj != nullptr) out.m_obj->WrapAlloc(*elems, 0x14);
    }
    if (out.m_obj == nullptr) return;
    if (Polys* ps = out.m_obj->WrapPolysM()) {
        // Both branches leave points in the parent's frame, so one pair of transformations through
        // world serves them both.
        ps->TransfCStoWORLD(parent->GetPlatfObjRCSys());
        ps->TransfWORLDtoCS(GetPlatfObjRCSys());
    }
}

void Wrap::CalcPivotSnap(BEvent& event, SSlave<Hnd> const& hnd, f_SnapMask mask) {
    constexpr unsigned c_pivot = 0x20000;
    if ((static_cast<unsigned>(mask) & c_pivot) == 0) return;
    CSys<double> const& cs = AxisSwapCSys();
    Vec3<double> const pivot = cs.origin;
    Vec2<double> v;
    event.CalcPntVpt(v, pivot);
    // The pivot is marked whenever the mask asks for it, whether or not the pointer is near enough
    // to snap.
    event.m_marked.push_back(pivot);
    BaseViewport<double> const* vp = event.VptC();
    double const pix = vp != nullptr ? vp->PixSize() : 1.0;
    // The limit is a pixel count turned into view units: 10 pixels at a size of 0.05 reach 0.5.
    // Without a viewport one pixel counts as one unit.
    if (v.Dist(event.EventVpt()) <= SceneOpt::Cur().SnapPix() * pix)
        event.AddSnapPnt(hnd, static_cast<f_SnapMask>(c_pivot), nullptr, pivot, cs.k);
}

void Wrap::DrawStat(BaseViewport<double>& vp) {
    if (!IsValid()) return;
    SceneOpt const& opt = SceneOpt::Cur();
    if (opt.DrawSnapBuff() && m_snapBuff.m_obj != nullptr) m_snapBuff.m_obj->DrawSnapStat(vp);
    // The class key is compared before the cast below, because a focus buffer may be of another
    // class.
    if (opt.DrawDownBuff() && m_focusBuff.m_obj != nullptr &&
        m_focusBuff.m_obj->CellSKey() == WrapNurbsBuff::c_skey) {
        auto const* nb = static_cast<WrapNurbsBuff const*>(m_focusBuff.m_obj);
        if (nb->DownCacheC() != nullptr && nb->DownCacheC()->ModelC() != nullptr)
            nb->DrawDownStat(vp);
    }
}

// ---- Lists -------------------------------------------------------------------------------------

int Wraps::FindI(Wrap& w) {
    int const n = Count();
    for (int i = 0; i < n; ++i) {
        Wrap* x = GetM(i);
        // Compares with IsEqual and not by address, and the first match wins.
        if (x != nullptr && x->IsEqual(w)) return i;
    }
    return -1;
}

void Wraps::RefreshGeomSelected(int const& mode) {
    m_geomSelected = false;
    int const n = Count();
    for (int i = 0; i < n; ++i) {
        Wrap* w = GetM(i);
        WrapFocusBuff const* fb = w != nullptr ? w->FocusBuffM() : nullptr;
        // Only nodes that hold a NURBS focus buffer can contribute. The key test also makes the
        // cast below valid.
        if (fb == nullptr || fb->CellSKey() != WrapNurbsBuff::c_skey) continue;
        NurbsCache<double> const* c = static_cast<WrapNurbsBuff const*>(fb)->DownCacheC();
        if (c == nullptr) continue;
        bool sel = false;
        // Mode 1 looks at elements, 2 at edges and 3 at points. Any other mode leaves the flag
        // false.
        if (mode == 1)
            sel = c->m_selElems.Val().Length() > 0;
        else if (mode == 2)
            sel = c->m_selEdgs.Val().Length() > 0;
        else if (mode == 3)
            sel = c->m_selPnts.Val().Length() > 0;
        // One node with a selection is enough to set the flag for the whole list.
        m_geomSelected = m_geomSelected || sel;
    }
}

AllWraps::AllWraps(Scene& scene) : m_cont(&scene.m_wraps) {
    Container<Wrap>& c = *m_cont;
    // Works directly on the scene's own list, dropping null and invalid nodes. Going from the end
    // means a deletion cannot shift an entry that is still to be visited.
    for (int i = c.Length() - 1; i >= 0; --i) {
        Wrap* w = c[i];
        if (w != nullptr && w->IsValid()) continue;
        c.DeleteFast(i);
    }
}

bool AllWraps::GetSL(SSlave<Wrap>& out, int i) const {
    // An index out of range clears `out`, so no earlier reference survives. An entry that holds no
    // node also returns false.
    if (i < 0 || i >= m_cont->Length()) {
        out = nullptr;
        return false;
    }
    out = (*m_cont)[i];
    return out.GetObj() != nullptr;
}

// ---- Conversions -------------------------------------------------------------------------------

namespace {

bool WrapListHas(Container<SSlave<Wrap>> const& list, Wrap const* w) {
    for (int j = 0; j < list.Length(); ++j)
        if (list[j] != nullptr && list[j]->GetObj() == w) return true;
    return false;
}

void WrapListAdd(Container<SSlave<Wrap>>& list, Wrap* w) {
    list.m_items = MoveItemToCont<SSlave<Wrap>>(list.m_items, list.m_count, list.m_capacity,
                                                new SSlave<Wrap>(w), 8);
}

// The object of a live object node; null for any other node.
WrapObj const* WrapObjOfNode(Wrap* w) {
    return w != nullptr && w->IsObjKind() ? w->WrapGObjC() : nullptr;
}

} // namespace

void Wrap::CalcIncidBuildModif(Container<SSlave<Wrap>>& build, Container<SSlave<Wrap>>& modif,
                               Container<SSlave<Wrap>> const& nodes) {
    // First step: sort the given nodes into the two lists, where one node may enter both. The
    // lists are added to and not cleared.
    for (int j = 0; j < nodes.Length(); ++j) {
        Wrap* n = nodes[j] != nullptr ? nodes[j]->GetObj() : nullptr;
        WrapObj const* o = WrapObjOfNode(n);
        if (o == nullptr) continue;
        if (o->IsBuild()) WrapListAdd(build, n);
        if (o->IsParentModifier()) WrapListAdd(modif, n);
    }
    // Second step: a modifier brings in the build node it sits under, unless that is already
    // listed.
    for (int j = 0; j < modif.Length(); ++j) {
        Wrap* m = modif[j]->GetObj();
        SSlave<Wrap> parentRef;
        if (m == nullptr || !m->ParentSL(parentRef)) continue;
        Wrap* p = parentRef.GetObj();
        WrapObj const* po = WrapObjOfNode(p);
        if (po != nullptr && po->IsBuild() && !WrapListHas(build, p)) WrapListAdd(build, p);
    }
    // Third step: build nodes bring in their modifier children. The list can grow during the walk
    // and its length is read on each pass, so new entries are visited too, and the duplicate
    // checks make it end. Given only modifier M under build node B, which also holds modifier N,
    // the result is B in build and M, N in modif.
    for (int j = 0; j < build.Length(); ++j) {
        Wrap* p = build[j]->GetObj();
        Container<SSlave<Wrap>> children;
        if (p == nullptr || !p->ChildrenSL(children)) continue;
        for (int k = 0; k < children.Length(); ++k) {
            Wrap* c = children[k] != nullptr ? children[k]->GetObj() : nullptr;
            WrapObj const* co = WrapObjOfNode(c);
            if (co == nullptr || !co->IsParentModifier()) continue;
            if (co->IsBuild() && !WrapListHas(build, c)) WrapListAdd(build, c);
            if (!WrapListHas(modif, c)) WrapListAdd(modif, c);
        }
    }
}

void Wrap::ReconnectLeg(Wrap& repl, Wrap& old) {
    if (!repl.IsValid() || !old.IsValid()) return;
    SSlave<Wrap> parentRef;
    if (old.ParentSL(parentRef))
        if (Wrap* p = parentRef.GetObj()) {
            // The frame is read before attaching and written back after, so the replacement keeps
            // its place under the new parent.
            CSys<double> const cs = repl.GetPlatfObjRCSys();
            p->AttachChild(repl);
            repl.SetPlatfObjRCSys(cs, false);
        }
    // The children are gathered into a separate list first, so moving them does not depend on a
    // list that changes meanwhile.
    Container<SSlave<Wrap>> children;
    old.ChildrenSL(children);
    for (int k = 0; k < children.Length(); ++k) {
        Wrap* c = children[k] != nullptr ? children[k]->GetObj() : nullptr;
        if (c == nullptr) continue;
        CSys<double> const cs = c->GetPlatfObjRCSys();
        repl.AttachChild(*c);
        c->SetPlatfObjRCSys(cs, false);
    }
}

// Creates a new object under this node's name, gives it the axis-swapping frame, exports this
// node's mesh into its element input and builds the geometry from that. The export has to precede
// the build. Without a scene or a created node the result is an empty reference.
SSlave<Wrap> Wrap::CloneVemroObj() {
    if (m_scene == nullptr) return SSlave<Wrap>();
    DynamicString<char> name;
    CalcName(name);
    SSlave<Wrap> made = m_scene->CreateGObj(&name, Crc64("VemroObj"));
    Wrap* r = made.GetObj();
    if (r == nullptr) return SSlave<Wrap>();
    r->SetPlatfObjRCSys(AxisSwapCSys(), false);
    WrapObj* o = r->WrapGObjM();
    if (o != nullptr && o->WrapElemM() != nullptr) ExportPlatfMeshToElemIn(*o->WrapElemM());
    r->AllocVemroObjMeshFromInElem();
    return made;
}

void Wrap::AllocVemroObjMeshFromInElem() {
    WrapObj* o = WrapGObjM();
    if (o == nullptr) return;
    // Old geometry goes before the new is allocated, and the tags are refreshed last so that they
    // describe the new geometry.
    o->WrapResetGeom();
    if (Elements* e = o->WrapElemM()) o->WrapAlloc(*e, 0x14);
    o->WrapRefreshTagsFromGeom();
}

SSlave<Wrap> Wrap::ClonePlatfMesh(int hint) {
    WrapObj* o = WrapGObjM();
    // Unlike CloneVemroObj, this needs an object node with elements of its own, because the scene
    // builds the mesh straight from them.
    if (m_scene == nullptr || o == nullptr || o->WrapElemM() == nullptr) return SSlave<Wrap>();
    DynamicString<char> name;
    CalcName(name);
    SSlave<Wrap> made = m_scene->CreateMeshObj(&name, *o->WrapElemM(), hint);
    Wrap* r = made.GetObj();
    if (r == nullptr) return SSlave<Wrap>();
    r->SetPlatfObjRCSys(AxisSwapCSys(), false);
    // Materials are copied from this node as a separate last step, once the new node is known to
    // exist.
    r->CopyMaterials(*this);
    return made;
}
