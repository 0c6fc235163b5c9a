/*
 * Copies, cuts, deletes and pastes the selected elements, edges or points of NURBS objects. A copy
 * keeps one item per object, holding the geometry and the object's frame, and a paste carries each
 * item from that frame into the target's and selects what was added. Cut and delete go through
 * DeleteNurbs, which rebuilds the model without the selected parts. One selection kind is held at
 * a time, in m_kind, and it decides how a paste reads the items.
 */
#include "ntools/Clipboard.h"

#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "ntools/NObjCache.h"
#include "scene/Wrap.h"

// Shared by the whole program. The items hold their own geometry, so a paste still works after the
// source objects have been changed or deleted.
Clipboard g_clipboard;

namespace {

// The node's selection of a kind.
template <class SelT>
SelT const& CacheSel(NurbsCache<double> const& c);
// WriteVariant picks the selection list by cell type through these specialisations. The primary
// template has no body, so a new selection kind needs its own specialisation or the link fails.
template <>
DArElemICell const& CacheSel<DArElemICell>(NurbsCache<double> const& c) {
    return c.m_selElems;
}
template <>
DArSEtpCell const& CacheSel<DArSEtpCell>(NurbsCache<double> const& c) {
    return c.m_selEdgs;
}
template <>
DArPntICell const& CacheSel<DArPntICell>(NurbsCache<double> const& c) {
    return c.m_selPnts;
}

// Turns an index list into one flag per index below n. Entries out of range are skipped and
// duplicates do no harm: with n = 4 the list 2, 2, 7 sets only flag 2.
void FlagList(DynamicArray<bool>& flags, int n, DynamicArray<int> const& list) {
    flags.ReAlloc(n);
    for (int k = 0; k < n; ++k) flags[k] = false;
    for (int j = 0; j < list.Length(); ++j)
        if (list[j] >= 0 && list[j] < n) flags[list[j]] = true;
}

} // namespace

// ---- Clipboard ---------------------------------------------------------------------------------

Clipboard::~Clipboard() = default;

void Clipboard::Clear() {
    m_kind = e_ClipboardSelNone;
    m_items.Reset();
}

void Clipboard::WriteCopyCutDel(bool& changed, Wraps& wraps, e_ClipboardSel sel, e_ClipboardOp op) {
    // A delete leaves the clipboard as it was. A copy or cut empties it first, even when nothing
    // is then copied, and this also resets m_kind so that the new kind can be taken.
    if (op == e_ClipboardCopy || op == e_ClipboardCut) Clear();
    switch (sel) {
    case e_ClipboardSelElem:
        WriteCopyCutDelElem(changed, wraps, op);
        break;
    case e_ClipboardSelEdg:
        WriteCopyCutDelEdg(changed, wraps, op);
        break;
    case e_ClipboardSelPnt:
        WriteCopyCutDelPnt(changed, wraps, op);
        break;
    default:
        break;
    }
}

// The shared loop for the three selection kinds; only the cell type and the copy function differ.
// Objects that give no wrap, cache or model are skipped without ending the loop.
template <class SelT, class CopyFn>
void Clipboard::WriteVariant(bool& changed, Wraps& wraps, e_ClipboardOp op, e_ClipboardSel kind,
                             CopyFn copy) {
    if (op != e_ClipboardDel && op != e_ClipboardCopy && op != e_ClipboardCut) return;
    int const n = wraps.Count();
    for (int i = 0; i < n; ++i) {
        SSlave<Wrap> ref;
        if (!wraps.GetSL(ref, i)) continue;
        Wrap* w = ref.GetObj();
        if (w == nullptr) continue;
        NurbsCache<double>* c = NObjCacheM(*w);
        if (c == nullptr || c->ModelC() == nullptr) continue;
        Nurbs<double> const& model = *c->ModelC();
        SelT const& sel = CacheSel<SelT>(*c);
        if (op == e_ClipboardCopy || op == e_ClipboardCut) {
            // The first object copied fixes the kind, and items of another kind are not mixed in,
            // since a paste treats all items alike. An object with an empty selection still adds
            // an item; WritePaste allows for that.
            if (m_kind == e_ClipboardSelNone) m_kind = kind;
            if (m_kind == kind) {
                ClipboardItem& item = m_items.AddEmptyM(n);
                copy(item.m_a, model, sel.Val());
                item.m_b = w->GetPlatfObjCSys();
            }
        }
        // Removal comes after the copy, because writing the new model back takes the selected
        // parts out of the object.
        if (op == e_ClipboardCut || op == e_ClipboardDel) {
            // Nothing selected removes nothing: the object is left as it is.
            if (sel.Val().Length() == 0) continue;
            // The constructor builds only the replacement pieces, so the next call is needed to
            // bring in the rest of the object. Without it the write below would drop every
            // untouched element.
            DeleteNurbs del(model, sel);
            del.AddUntouchedPlatfNurbs();
            // The removed indexes are gone: the object's selection of the kind is cleared.
            w->WriteNurbsSel(new Nurbs<double>(*del.OutNurbs()), new SelT(), nullptr, true);
            changed = true;
        }
    }
}

void Clipboard::WriteCopyCutDelElem(bool& changed, Wraps& wraps, e_ClipboardOp op) {
    WriteVariant<DArElemICell>(
        changed, wraps, op, e_ClipboardSelElem,
        [](Nurbs<double>& out, Nurbs<double> const& m, DynamicArray<int> const& sel) {
            // The null last argument means no frame change: the geometry stays in the object's own
            // coordinates, and m_b records the frame for the paste.
            out.AddNurbs(m, &sel, nullptr);
        });
}

// Edges are stored as curves, so an edge copy holds elements and is pasted through AddNurbs like
// an element copy.
void Clipboard::WriteCopyCutDelEdg(bool& changed, Wraps& wraps, e_ClipboardOp op) {
    WriteVariant<DArSEtpCell>(changed, wraps, op, e_ClipboardSelEdg,
                              [](Nurbs<double>& out, Nurbs<double> const& m,
                                 DynamicArray<SurfEtp> const& sel) { out.AddEdgCurs(m, sel); });
}

void Clipboard::WriteCopyCutDelPnt(bool& changed, Wraps& wraps, e_ClipboardOp op) {
    WriteVariant<DArPntICell>(
        changed, wraps, op, e_ClipboardSelPnt,
        [](Nurbs<double>& out, Nurbs<double> const& m, DynamicArray<int> const& sel) {
            out.AddPoints(m, &sel, nullptr);
        });
}

void Clipboard::WritePaste(bool& changed, Wrap& wrap, e_ClipboardSel /*sel*/) {
    if (m_items.Length() == 0) return;
    bool any = false;
    // Items can be empty, so their number alone does not show that there is something to paste.
    // Points are tested too, because a point copy has no elements.
    for (int j = 0; j < m_items.Length() && !any; ++j)
        any = m_items[j]->m_a.m_elems.Length() > 0 || m_items[j]->m_a.m_points.Length() > 0;
    if (!any) return;
    NurbsCache<double>* c = NObjCacheM(wrap);
    if (c == nullptr) return;
    Nurbs<double> const empty;
    Nurbs<double> const& base = c->ModelC() != nullptr ? *c->ModelC() : empty;
    SObject<Nurbs<double>> model;
    SObject<Cell> selection;
    if (!CalcPasteNurbsSel(model, selection, base, wrap.GetPlatfObjCSys())) return;
    // Both pointers are detached from their holders before the call, as otherwise the holders
    // would free them on return while the wrap still uses them.
    Cell* sel = selection.m_obj;
    selection.m_obj = nullptr;
    Nurbs<double>* m = model.m_obj;
    model.m_obj = nullptr;
    // The wrap owns both from here on.
    wrap.WriteNurbsSel(m, sel, nullptr, true);
    changed = true;
}

bool Clipboard::CalcPasteNurbsSel(SObject<Nurbs<double>>& model, SObject<Cell>& selection,
                                  Nurbs<double> const& base, CSys<double> const& target) const {
    CSys<double> inv;
    inv.Inv(target);
    model.ResetObj();
    model.m_obj = new Nurbs<double>(base);
    Nurbs<double>& out = *model.m_obj;
    for (int j = 0; j < m_items.Length(); ++j) {
        ClipboardItem const& item = *m_items[j];
        // Into the target's frame: the item's frame first, then the inverse target (the
        // inverse applied last, so a pasted item lands in world where it was copied).
        CSys<double> carry;
        // With equal frames no transform is passed, which avoids the rounding of multiplying a
        // frame by its own inverse. For pure shifts, an item frame at x = 10 and a target at x = 4
        // take a local x of 1 to 11 in world and then to 7 in the target.
        bool const same = CSys<double>::IsEqual(item.m_b, target);
        if (!same) carry.Mul(inv, item.m_b);
        CSys<double> const* cs = same ? nullptr : &carry;
        if (m_kind == e_ClipboardSelPnt)
            out.AddPoints(item.m_a, nullptr, cs);
        else if (m_kind == e_ClipboardSelElem || m_kind == e_ClipboardSelEdg)
            out.AddNurbs(item.m_a, nullptr, cs);
    }
    selection.ResetObj();
    // The selection is the index range that the paste added behind the base: with 5 elements
    // before and 8 after, it is 5, 6 and 7. The old elements are not selected.
    if (m_kind == e_ClipboardSelElem) {
        auto* s = new DArElemICell();
        int const b = base.m_elems.Length();
        int const n = out.m_elems.Length();
        for (int k = b; k < n; ++k) s->ValM().Add(k, n - b);
        selection.m_obj = s;
    } else if (m_kind == e_ClipboardSelEdg) {
        auto* s = new DArSEtpCell();
        DynamicArray<int> pasted;
        int const b = base.m_elems.Length();
        int const n = out.m_elems.Length();
        for (int k = b; k < n; ++k) pasted.Add(k, n - b);
        out.CalcSEtp(s->ValM(), pasted);
        selection.m_obj = s;
    } else if (m_kind == e_ClipboardSelPnt) {
        auto* s = new DArPntICell();
        int const b = base.m_points.Length();
        int const n = out.m_points.Length();
        for (int k = b; k < n; ++k) s->ValM().Add(k, n - b);
        selection.m_obj = s;
    }
    return model.m_obj != nullptr;
}

// ---- DeleteNurbs -------------------------------------------------------------------------------

DeleteNurbs::DeleteNurbs(Nurbs<double> const& model, DArElemICell const& sel)
    : EditNurbs<double>(model) {
    // The selection is copied into a cell of its own, so AllocOut can read it again on a later
    // call. It must be set before Alloc, which produces nothing while m_selCell is empty.
    auto* c = new DArElemICell();
    c->ValM() = sel.Val();
    m_selCell.m_obj = c;
    Alloc();
}

DeleteNurbs::DeleteNurbs(Nurbs<double> const& model, DArSEtpCell const& sel)
    : EditNurbs<double>(model) {
    auto* c = new DArSEtpCell();
    c->ValM() = sel.Val();
    m_selCell.m_obj = c;
    Alloc();
}

DeleteNurbs::DeleteNurbs(Nurbs<double> const& model, DArPntICell const& sel)
    : EditNurbs<double>(model) {
    auto* c = new DArPntICell();
    c->ValM() = sel.Val();
    m_selCell.m_obj = c;
    Alloc();
}

DeleteNurbs::~DeleteNurbs() = default;

void DeleteNurbs::Alloc() {
    AllocOut(false);
}

// Rebuilds the output from the start, so the pieces made by the constructor are not doubled.
void DeleteNurbs::AddUntouchedPlatfNurbs() {
    AllocOut(true);
}

// Builds the output in stages: mark the input elements the selection touches, make the pieces that
// replace them, add the untouched elements if whole is set, then assign output points. The
// selection's cell key chooses how elements are marked.
void DeleteNurbs::AllocOut(bool whole) {
    m_elems.Reset();
    m_points.m_pnts.Reset();
    m_points.m_topo.Reset();
    m_points.m_uvs.Reset();
    m_edit_elems.Reset();
    Nurbs<double> const* in = InNurbs();
    Cell const* selCell = m_selCell.m_obj;
    if (in == nullptr || selCell == nullptr) return;
    Points<double> const& store = in->m_points;
    int const ne = in->m_elems.Length();
    int const np = store.Length();
    DynamicArray<bool> replaced;
    replaced.ReAlloc(ne);
    for (int k = 0; k < ne; ++k) replaced[k] = false;
    DynamicArray<bool> delPnt;
    delPnt.ReAlloc(np);
    for (int k = 0; k < np; ++k) delPnt[k] = false;
    // Pieces and untouched copies over the input's store; RemapPntUv gives them the output's
    // points, each input point once, so shared points stay shared.
    Container<Element<double>> pieces;

    unsigned long long const key = selCell->CellSKey();
    if (key == DArPntICell::c_skey) {
        DynamicArray<int> const& list = static_cast<DArPntICell const*>(selCell)->Val();
        FlagList(delPnt, np, list);
        for (int i = 0; i < ne; ++i) {
            Element<double> const* e = in->m_elems[i];
            if (e == nullptr || !e->IsPntBool(delPnt)) continue;
            replaced[i] = true;
            m_edit_elems.Add(i, ne);
            // A null clone means that nothing of the element is left without these points; it is
            // already marked as replaced and so disappears.
            if (Element<double>* c = e->CloneDelPntDirty(store, delPnt))
                pieces.m_items =
                    MoveItemToCont(pieces.m_items, pieces.m_count, pieces.m_capacity, c, ne);
        }
        m_sel_out.ResetObj();
    } else if (key == DArSEtpCell::c_skey) {
        DynamicArray<SurfEtp> const& list = static_cast<DArSEtpCell const*>(selCell)->Val();
        Container<DynamicArray<bool>> flags;
        flags.ReAllocNull(ne);
        for (int j = 0; j < list.Length(); ++j) {
            SurfEtp const& s = list[j];
            // Selection entries that no longer fit the model are skipped here and by the loop and
            // edge test below, before they are used as indexes.
            if (s.m_elem < 0 || s.m_elem >= ne || in->m_elems[s.m_elem] == nullptr) continue;
            Element<double> const& e = *in->m_elems[s.m_elem];
            if (s.m_ih < 0 || s.m_ih >= e.IhCount() || s.m_edg < 0 || s.m_edg >= e.EdgCount(s.m_ih))
                continue;
            if (flags[s.m_elem] == nullptr) {
                auto* f = new DynamicArray<bool>();
                int const n = e.CalcElemEdgCount();
                f->ReAlloc(n);
                for (int k = 0; k < n; ++k) (*f)[k] = false;
                flags[s.m_elem] = f;
            }
            // Flattens loop and edge into one position by adding the edge counts of the earlier
            // loops: with loops of 4 and 3 edges, edge 2 of loop 1 is at 4 + 2 = 6.
            int pos = s.m_edg;
            for (int ih = 0; ih < s.m_ih; ++ih) pos += e.EdgCount(ih);
            (*flags[s.m_elem])[pos] = true;
        }
        for (int i = 0; i < ne; ++i) {
            if (flags[i] == nullptr) continue;
            replaced[i] = true;
            m_edit_elems.Add(i, ne);
            auto const* cur = dynamic_cast<NurbsCurve<double> const*>(in->m_elems[i]);
            if (cur == nullptr) continue; // a surface with a selected edge goes whole
            Container<BaseCurve<double>>* left = cur->CloneDelEdgCur(store, *flags[i], nullptr);
            if (left == nullptr) continue;
            for (int k = 0; k < left->Length(); ++k) {
                // Ownership of the piece moves to the pieces container, so its slot is nulled
                // before the list is deleted.
                BaseCurve<double>* piece = (*left)[k];
                (*left)[k] = nullptr;
                if (piece == nullptr) continue;
                piece->DirtyPnt();
                pieces.m_items = MoveItemToCont<Element<double>>(pieces.m_items, pieces.m_count,
                                                                 pieces.m_capacity, piece, ne);
            }
            delete left;
        }
    } else if (key == DArElemICell::c_skey) {
        DynamicArray<int> const& list = static_cast<DArElemICell const*>(selCell)->Val();
        for (int j = 0; j < list.Length(); ++j) {
            int const i = list[j];
            if (i < 0 || i >= ne) continue;
            m_edit_elems.Add(i, list.Length());
            replaced[i] = true;
        }
    }

    for (int k = 0; k < pieces.Length(); ++k) {
        AddOutElem(pieces[k], pieces.Length());
        pieces[k] = nullptr;
    }
    // Untouched elements follow the pieces, so the order can change: if element 1 of 0, 1, 2 is
    // replaced by one piece, the output is piece, 0, 2. Old element indexes are not valid for the
    // output.
    if (whole) {
        for (int i = 0; i < ne; ++i)
            if (!replaced[i] && in->m_elems[i] != nullptr)
                AddOutElem(in->m_elems[i]->CloneDirtyPnt(store), ne);
    }
    RemapPntUv(static_cast<f_RemapFlag>(0));
    CopyUvNames(*in);
    if (!whole) return;
    // The object's free points (used by no element) stay unless they were deleted.
    DynamicArray<bool> used;
    // Points are marked from all input elements, including the removed ones. A point used only by
    // a deleted element thus counts as used and is not kept as a free point.
    used.ReAlloc(np);
    for (int k = 0; k < np; ++k) used[k] = false;
    for (int i = 0; i < ne; ++i) {
        Element<double> const* e = in->m_elems[i];
        if (e == nullptr) continue;
        PntTopo t;
        t.m_elem = i;
        do {
            int const p = e->Pnt(t);
            if (p >= 0 && p < np) used[p] = true;
        } while (e->IterElemP(t));
    }
    for (int k = 0; k < np; ++k)
        if (!used[k] && !delPnt[k]) m_points.AddPoint(store.m_pnts[k], np);
}

void RegisterClipboardCells() {
    RegisterCellClass<Clipboard>();
}
