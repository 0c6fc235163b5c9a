/*
 * Computes seven NURBS edit commands, one work object at a time. The usual path through AddObj is
 * that WorkModel finds the model and builds its caches, ObjSel reads what the selection tool holds
 * on the object, OptSetOf finds the options, and the operation built from these goes to AddModify.
 * Join and explode leave that path under the object tool: they gather new models in m_new and
 * sources in m_del, which their Draw methods preview. When the element or edge tool holds nothing
 * on the object, offset and fillet add nothing, while the other commands take the whole model.
 */
#include "ntools/EditWrapsKinds.h"

#include "cell/ContainerCells.h"
#include "ntools/NObjCache.h"
#include "ntools/SelTools.h"
#include "ntools/edit/AllSEtp.h"
#include "ntools/edit/DivEdgNurbs.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/ExplodeNurbs.h"
#include "ntools/edit/JoinNurbs.h"
#include "ntools/edit/OffsetCurNurbs.h"
#include "ntools/edit/OptimizeNurbs.h"
#include "ntools/edit/Pt0ParamSel.h"
#include "ntools/edit/RefineNurbs.h"
#include "ntools/edit/RoundCornNurbs.h"
#include "options/DivEdgOpt.h"
#include "options/ExplodeOpt.h"
#include "options/JoinOpt.h"
#include "options/OCurOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/OptimizeOpt.h"
#include "options/RCornOpt.h"
#include "options/RefineOpt.h"
#include "options/RoundOptCell.h"
#include "scene/Wrap.h"
#include "tool/EdgTool.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The option set of the tree's tag, or a set of defaults kept here when there is no tree.
template <class O>
O& OptSetOf(int tag, std::unique_ptr<O>& fallback) {
    // Both steps can fail: there may be no tree, or a tree whose tag gives no set of type O.
    // Either way control falls through to the defaults.
    if (Opt* o = g_opt.m_obj)
        if (O* s = o->TagAs<O>(tag)) return *s;
    // The caller's pointer owns the defaults, so the returned reference is good only while that
    // pointer lives. Callers declare it in AddObj's own scope, which keeps it alive past
    // AddModify.
    fallback = std::make_unique<O>();
    return *fallback;
}

// What the active selection tool holds on one work object.
struct ObjSel {
    // e_None stays when the tool's class key is none of the four known ones; the commands then add
    // nothing for the object.
    enum e_Tool : int { e_None = -1, e_Obj, e_Elem, e_Edg, e_Pnt };
    e_Tool tool = e_None;
    bool whole = false;                  // object tool: the object is selected whole
    DArElemICell const* elems = nullptr; // element tool: the selection, when there is one
    DynamicArray<SurfEtp> const* edges = nullptr;
    DArPntICell const* pnts = nullptr;

    // The class key decides the cast, so each static_cast is reached only for the matching tool
    // class. At most one of the three pointers is set, and only when the tool reports a selection
    // on this index; a null pointer therefore means nothing is selected here or another kind of
    // tool is active. The arrays stay the tool's own and are only borrowed.
    ObjSel(EditTool& t, int index) {
        unsigned long long const k = t.CellSKey();
        if (k == ObjTool::c_skey) {
            tool = e_Obj;
            whole = static_cast<ObjTool&>(t).IsObjZoneCnt(index);
        } else if (k == ElemTool::c_skey) {
            tool = e_Elem;
            auto& et = static_cast<ElemTool&>(t);
            if (et.IsElemZoneCnt(index)) elems = et.ZoneElems(index);
        } else if (k == EdgTool::c_skey) {
            tool = e_Edg;
            auto& et = static_cast<EdgTool&>(t);
            if (et.IsEdgZoneCnt(index)) edges = et.ZoneEdges(index);
        } else if (k == PntTool::c_skey) {
            tool = e_Pnt;
            auto& pt = static_cast<PntTool&>(t);
            if (pt.IsPntZoneCnt(index)) pnts = pt.ZonePnts(index);
        }
    }
};

// The work object's model with the set's caches built; null without a NURBS object.
Nurbs<double>* WorkModel(Wrap& w, unsigned flags) {
    NurbsCache<double>* c = NObjCacheM(w);
    if (c == nullptr || c->m_model.m_obj == nullptr) return nullptr;
    // The flags come from the calling class's NurbsBuffFlag, so a command that needs more caches
    // overrides that method and they are built before its operation reads the model.
    c->m_model.m_obj->AllocBuff(flags);
    return c->m_model.m_obj;
}

// The carry of geometry in frame from into frame to (world position kept); null when the
// frames are the same.
CSys<double> const* CarryInto(CSys<double>& out, CSys<double> const& from, CSys<double> const& to) {
    // Null tells AddNurbs to take the geometry as it is. Otherwise the result points at the
    // caller's out, which has to outlive its use.
    if (CSys<double>::IsEqual(from, to)) return nullptr;
    CSys<double> inv;
    inv.Inv(to);
    // From local to world, then from world into the target frame. With equal axes and origins at x
    // = 5 (from) and x = 2 (to), a point at local x = 1 lies at world x = 6 and gets x = 4 in the
    // target.
    out.Mul(inv, from);
    return &out;
}

double const c_tol = EditWraps::c_tol;

} // namespace

// ---- Join --------------------------------------------------------------------------------------

void JoinWraps::AddObj(Wrap& w, EditTool& tool, int index, int /*count*/) {
    Nurbs<double>* m = WorkModel(w, NurbsBuffFlag());
    if (m == nullptr) return;
    ObjSel const s(tool, index);
    if (s.tool == ObjSel::e_None) return;
    CSys<double> const cs = w.GetPlatfObjCSys();
    if (s.tool == ObjSel::e_Obj) {
        // Recorded before the empty test, so an object without elements and points still counts as
        // a source although it adds no geometry.
        m_del.AddEmptyM(4) = SSlave<Wrap>(w);
        if (m->m_elems.Length() == 0 && m->m_points.Length() == 0) return;
        // The first object that has geometry starts the joined model and fixes its frame. With
        // three objects of which the first is empty, the second one starts it, m_del ends at 3 and
        // m_new at 1.
        if (m_new.Length() == 0) {
            auto* joined = new Nurbs<double>();
            joined->AddNurbs(*m, nullptr, nullptr);
            m_new.m_items = MoveItemToCont(m_new.m_items, m_new.m_count, m_new.m_capacity,
                                           new NewNurbsWrap(joined, cs), 4);
        } else {
            // Later objects go into the same model. Their frames may differ from the first one's,
            // so the geometry is carried over to keep its place in the world.
            NewNurbsWrap& first = *m_new[0];
            CSys<double> carry;
            first.m_model.m_obj->AddNurbs(*m, nullptr, CarryInto(carry, cs, first.m_cs));
        }
        AddBox(w);
        return;
    }
    std::unique_ptr<JoinOpt> def;
    JoinOpt const& opt = OptSetOf<JoinOpt>(Opt::e_Join, def);
    // The form of the operation follows the one selection pointer that is set. With none set, the
    // last form joins within the whole model.
    JoinNurbs<double>* op = nullptr;
    if (s.elems != nullptr)
        op = new JoinNurbs<double>(*m, *s.elems, opt);
    else if (s.edges != nullptr)
        op = new JoinNurbs<double>(*m, *s.edges, opt);
    else if (s.pnts != nullptr)
        op = new JoinNurbs<double>(*m, *s.pnts, opt);
    else
        op = new JoinNurbs<double>(*m, opt);
    // The operation is handed over here and not touched afterwards; this method never deletes it.
    AddModify(op, w);
}

// The joined preview needs the object tool, exactly one new model and at least one source; in any
// other state the base class draws.
void JoinWraps::Draw(BaseViewport<double>& vp) {
    EditTool const* t = SelToolM();
    if (t == nullptr || t->CellSKey() != ObjTool::c_skey || m_new.Length() != 1 ||
        m_del.Length() == 0) {
        EditWraps::Draw(vp);
        return;
    }
    Nurbs<double> const* m = m_new[0]->m_model.m_obj;
    char text[128];
    // The object count is the number of sources, empty ones included, while elements and points
    // are counted in the joined model. snprintf cuts the text at the buffer's size.
    std::snprintf(text, sizeof text, "Join %d objects, %d elements, %d points", m_del.Length(),
                  m != nullptr ? m->m_elems.Length() : 0, m != nullptr ? m->m_points.Length() : 0);
    if (!m_box.valid) return;
    BBox2D<double> r = vp.CalcBoxPix(m_box);
    // Widens the frame by 5 pixels on each side, so that it doesn't lie on the geometry: a box
    // from 100 to 200 is drawn from 95 to 205.
    r.min.x -= 5;
    r.min.y -= 5;
    r.max.x += 5;
    r.max.y += 5;
    // Four cage points joined in a ring, the last back to the first, make the closed frame.
    Vec2<double> const c0 = r.CalcCagePnt(e_Cage9(0)), c1 = r.CalcCagePnt(e_Cage9(1)),
                       c2 = r.CalcCagePnt(e_Cage9(2)), c3 = r.CalcCagePnt(e_Cage9(3));
    vp.DRAW_LINE_PIX(c0, c1, e_Col(2));
    vp.DRAW_LINE_PIX(c1, c2, e_Col(2));
    vp.DRAW_LINE_PIX(c2, c3, e_Col(2));
    vp.DRAW_LINE_PIX(c3, c0, e_Col(2));
    vp.DRAW_TEXT_PIX(r.CalcCagePnt(e_Cage9(8)), text, e_Col(2), e_Cage9(8));
}

// ---- Explode -----------------------------------------------------------------------------------

void ExplodeWraps::AddObj(Wrap& w, EditTool& tool, int index, int /*count*/) {
    Nurbs<double>* m = WorkModel(w, NurbsBuffFlag());
    if (m == nullptr) return;
    ObjSel const s(tool, index);
    if (s.tool == ObjSel::e_None) return;
    std::unique_ptr<ExplodeOpt> def;
    ExplodeOpt const& opt = OptSetOf<ExplodeOpt>(Opt::e_Explode, def);
    if (s.tool == ObjSel::e_Obj) {
        // The source is listed once, however many pieces it yields below.
        m_del.AddEmptyM(4) = SSlave<Wrap>(w);
        CSys<double> const cs = w.GetPlatfObjCSys();
        // Takes over a new model and wraps it in the source's frame, which is why the pieces are
        // copied without a transform. The number is the length of m_new before the append, so it
        // runs on across objects: if the first gives pieces 0, 1 and 2, the next object starts at
        // 3.
        auto piece = [&](Nurbs<double>* model) {
            m_new.m_items =
                MoveItemToCont<NewNurbsWrap>(m_new.m_items, m_new.m_count, m_new.m_capacity,
                                             new ExplodeNurbsWrap(model, cs, m_new.Length()), 8);
        };
        // 0 makes one piece for each connected group of elements, 1 one for each element and 2 one
        // for each edge. Other values make no pieces.
        int const from = OptSetInt(opt, ExplodeOpt::e_ExplFrom, 0);
        int const ne = m->m_elems.Length();
        if (from == 0) {
            // Shared by all the CalcConnected calls to mark elements already placed in a group. If
            // elements 0 and 2 connect and 1 stands alone, i = 0 gives the group {0, 2}, i = 1
            // gives {1}, and i = 2 is skipped.
            DynamicArray<bool> flags(ne);
            for (int i = 0; i < ne; ++i) flags[i] = false;
            for (int i = 0; i < ne; ++i) {
                if (flags[i] || m->m_elems[i] == nullptr) continue;
                DynamicArray<int> group;
                m->CalcConnected(group, flags, f_ElemCurve, i);
                auto* part = new Nurbs<double>();
                part->AddNurbs(*m, &group, nullptr);
                piece(part);
            }
        } else if (from == 1) {
            for (int i = 0; i < ne; ++i) {
                if (m->m_elems[i] == nullptr) continue;
                DynamicArray<int> one;
                one.Add(i, 1);
                auto* part = new Nurbs<double>();
                part->AddNurbs(*m, &one, nullptr);
                piece(part);
            }
        } else if (from == 2) {
            DynamicArray<SurfEtp> all;
            EtpNurbs_CalcAllSEtpFnc(all, *m);
            for (int j = 0; j < all.Length(); ++j) {
                DynamicArray<SurfEtp> one;
                // A copy, so clearing the orientation leaves the entry in the full list as it was.
                SurfEtp e = all[j];
                e.m_orient = e_CwAcw(e_CwAcw::c_undecided);
                one.Add(e, 1);
                auto* part = new Nurbs<double>();
                part->AddEdgCurs(*m, one);
                piece(part);
            }
        }
        AddBox(w);
        return;
    }
    ExplodeNurbs<double>* op = nullptr;
    // The element and edge forms limit the operation to the selection; when the element or edge
    // tool holds nothing on this object, the whole model is exploded.
    if (s.elems != nullptr)
        op = new ExplodeNurbs<double>(*m, *s.elems, opt, c_tol);
    else if (s.edges != nullptr)
        op = new ExplodeNurbs<double>(*m, *s.edges, opt, c_tol);
    else if (s.tool == ObjSel::e_Pnt && s.pnts != nullptr)
        return; // exploding at points is the point operation's, which this build lacks
    else
        op = new ExplodeNurbs<double>(*m, opt, c_tol);
    AddModify(op, w);
}

void ExplodeWraps::Draw(BaseViewport<double>& vp) {
    EditTool const* t = SelToolM();
    if (t == nullptr || t->CellSKey() != ObjTool::c_skey) {
        EditWraps::Draw(vp);
        return;
    }
    for (int j = 0; j < m_new.Length(); ++j) {
        // The cast relies on AddObj, which under the object tool puts only ExplodeNurbsWrap items
        // into m_new.
        auto const* e = static_cast<ExplodeNurbsWrap const*>(m_new[j]);
        if (e == nullptr || e->m_model.m_obj == nullptr) continue;
        BBox<double> const local = e->m_model.m_obj->CalcBox();
        if (!local.valid) continue;
        CSys<double>::Corners corners;
        // The three low bits of c choose max or min for x, y and z, so 0 to 7 visit every corner
        // once: c = 5 gives max x, min y, max z.
        for (int c = 0; c < 8; ++c)
            corners.m_items[c] = Vec3<double>((c & 1) ? local.max.x : local.min.x,
                                              (c & 2) ? local.max.y : local.min.y,
                                              (c & 4) ? local.max.z : local.min.z);
        // All eight corners are carried to the world, because in a turned frame the two extreme
        // corners alone need not span the world box.
        BBox<double> world;
        e->m_cs.CalcBoxCsToWorld(world, corners);
        BBox2D<double> const r = vp.DRAW_FRAME(world, e_Col(2), 4);
        char text[16];
        std::snprintf(text, sizeof text, "%d", e->m_label);
        vp.DRAW_TEXT_VPT(r.CalcCagePnt(e_Cage9(8)), text, e_Col(2), e_Cage9(8));
    }
}

// ---- Refine, minimize, divide ------------------------------------------------------------------

void RefineWraps::AddObj(Wrap& w, EditTool& tool, int index, int /*count*/) {
    Nurbs<double>* m = WorkModel(w, NurbsBuffFlag());
    if (m == nullptr) return;
    ObjSel const s(tool, index);
    // An object the object tool doesn't hold whole is left alone; the other tools go on even with
    // nothing selected, and then cover the whole model.
    if (s.tool == ObjSel::e_None || (s.tool == ObjSel::e_Obj && !s.whole)) return;
    std::unique_ptr<RefineOpt> def;
    RefineOpt const& opt = OptSetOf<RefineOpt>(Opt::e_Refine, def);
    auto* op = new RefineNurbs<double>();
    op->m_tolerance = c_tol;
    op->Processing(*m);
    op->Processing(opt);
    // With the object tool no edge data is passed, and the operation has just the model and the
    // options.
    if (s.tool != ObjSel::e_Obj) {
        DynamicArray<SurfEtp> edges;
        // Whatever is selected is first turned into edges, since the refine data is built from
        // edges.
        if (s.elems != nullptr)
            m->CalcSEtp(edges, s.elems->Val());
        else if (s.edges != nullptr)
            edges = *s.edges;
        else if (s.pnts != nullptr)
            m->CalcPntsSEtp(edges, s.pnts->Val());
        RefineDataCell<double> data;
        // An empty list means no selection, or one that yields no edges, and stands for all edges
        // of the model.
        if (edges.Length() > 0)
            data.AllocSelEtp(*m, edges);
        else
            data.AllocAllEtp(*m);
        op->Processing(data);
    }
    // The operation is allocated only after the model, options and any edge data have been given
    // to it.
    op->Alloc();
    AddModify(op, w);
}

namespace {

// The element, edge or whole-model form of an operation built from a model, options and the
// tolerance; with the point tool the edges of the points (by edges), whole when there are none.
template <class Op, class O>
Op* MakeSelOp(Nurbs<double>& m, ObjSel const& s, O const& opt,
              void (Nurbs<double>::*pntEdges)(DynamicArray<SurfEtp>&, DynamicArray<int> const&)
                  const) {
    if (s.elems != nullptr) return new Op(m, *s.elems, opt, c_tol);
    if (s.edges != nullptr) return new Op(m, *s.edges, opt, c_tol);
    if (s.pnts != nullptr) {
        // Points have no form of their own, so they are turned into edges by the method the caller
        // names; minimize and divide pass different ones.
        DynamicArray<SurfEtp> edges;
        (m.*pntEdges)(edges, s.pnts->Val());
        if (edges.Length() > 0) return new Op(m, edges, opt, c_tol);
    }
    return new Op(m, opt, c_tol);
}

} // namespace

void MinimizeWraps::AddObj(Wrap& w, EditTool& tool, int index, int /*count*/) {
    Nurbs<double>* m = WorkModel(w, NurbsBuffFlag());
    if (m == nullptr) return;
    ObjSel const s(tool, index);
    if (s.tool == ObjSel::e_None || (s.tool == ObjSel::e_Obj && !s.whole)) return;
    std::unique_ptr<OptimizeOpt> def;
    OptimizeOpt const& opt = OptSetOf<OptimizeOpt>(Opt::e_ReduceEdg, def);
    // The options stand under the ReduceEdg tag, though the class and its operation have other
    // names.
    AddModify(MakeSelOp<OptimizeNurbs<double>>(*m, s, opt, &Nurbs<double>::CalcPntsIncidSEtp), w);
}

void DivideWraps::AddObj(Wrap& w, EditTool& tool, int index, int /*count*/) {
    Nurbs<double>* m = WorkModel(w, NurbsBuffFlag());
    if (m == nullptr) return;
    ObjSel const s(tool, index);
    if (s.tool == ObjSel::e_None || (s.tool == ObjSel::e_Obj && !s.whole)) return;
    std::unique_ptr<DivEdgOpt> def;
    DivEdgOpt const& opt = OptSetOf<DivEdgOpt>(Opt::e_DivEdg, def);
    AddModify(MakeSelOp<DivEdgNurbs<double>>(*m, s, opt, &Nurbs<double>::CalcPntsSEtp), w);
}

// ---- Offset ------------------------------------------------------------------------------------

int OffsetWraps::CalcFlatAxis(BBox<double> const& box) {
    double const dx = box.max.x - box.min.x;
    double const dy = box.max.y - box.min.y;
    double const dz = box.max.z - box.min.z;
    // Extents 10, 4, 1 give 2, since min(10, 4) > 1; 10, 1, 4 give 1 and 1, 10, 4 give 0. The
    // comparisons are strict, so a cube falls through to 0.
    if (std::min(dx, dy) > dz) return 2;
    return dx > dy ? 1 : 0;
}

void OffsetWraps::AddObj(Wrap& w, EditTool& tool, int index, int /*count*/) {
    Nurbs<double>* m = WorkModel(w, NurbsBuffFlag());
    if (m == nullptr) return;
    std::unique_ptr<OCurOpt> def;
    OCurOpt& opt = OptSetOf<OCurOpt>(Opt::e_OffsetCur, def);
    // The offset works in the plane across the model's flattest extent.
    OptSetSetInt(opt, OCurOpt::e_Axis, CalcFlatAxis(m->BoxDefer()));
    ObjSel const s(tool, index);
    DynamicArray<SurfEtp> edges;
    switch (s.tool) {
    case ObjSel::e_Obj:
        if (s.whole) m->CalcSEtp(edges);
        break;
    case ObjSel::e_Elem:
        if (s.elems != nullptr) m->CalcSEtp(edges, s.elems->Val());
        break;
    case ObjSel::e_Edg:
        if (s.edges != nullptr) edges = *s.edges;
        break;
    default:
        // Offsetting points is the point operation's, which this build lacks.
        break;
    }
    // Unlike refine, minimize and divide, an empty list doesn't stand for the whole model here:
    // without selected edges there is no offset.
    if (edges.Length() == 0) return;
    EtpParamSel<double> sel;
    // One distance from the options serves all the edges gathered above.
    sel.AllocEtp(*m, edges, OptSetDbl(opt, OCurOpt::e_OffsetVal, 0.0));
    auto* op = new OffsetCurNurbs<double>();
    op->m_tolerance = c_tol;
    op->Processing(sel);
    op->Processing(*m);
    op->Processing(opt);
    op->Alloc();
    AddModify(op, w);
}

// ---- Fillet ------------------------------------------------------------------------------------

void FilletWraps::AddObj(Wrap& w, EditTool& tool, int index, int /*count*/) {
    Nurbs<double>* m = WorkModel(w, NurbsBuffFlag());
    if (m == nullptr) return;
    ObjSel const s(tool, index);
    std::unique_ptr<RCornOpt> def;
    RCornOpt& opt = OptSetOf<RCornOpt>(Opt::e_RoundCorn, def);
    double const angle = OptSetDbl(opt, RCornOpt::e_AngleThresh, 0.0);
    RoundOptCell const* round = opt.RoundC();
    // Without a round cell the fillet value is 0.
    double const value = round != nullptr ? OptSetDbl(*round, RoundOptCell::e_Val, 0.0) : 0.0;
    Pt0ParamSel<double> corners;
    // Only the object tool leaves all three pointers null while holding something, so it is tested
    // first. An object not selected whole falls through to the return.
    if (s.tool == ObjSel::e_Obj && s.whole)
        corners.AllocCurCornAll(*m, angle, value);
    else if (s.elems != nullptr)
        corners.AllocCurCornElem(*m, s.elems->Val(), angle, value);
    else if (s.edges != nullptr)
        corners.AllocCurCornSEtp(*m, *s.edges, angle, value);
    else if (s.pnts != nullptr)
        corners.AllocCurCornPnt(*m, s.pnts->Val(), angle, value);
    else
        return; // a fillet needs a selection
    auto* op = new RoundCornNurbs<double>();
    op->m_tolerance = c_tol;
    // The corners carry the angle threshold and value already read from the options; the model and
    // option set follow, and Alloc comes last.
    op->Processing(corners);
    op->Processing(*m);
    op->Processing(opt);
    op->Alloc();
    AddModify(op, w);
}
