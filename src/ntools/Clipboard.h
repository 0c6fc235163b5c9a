#pragma once

// Clipboard: the module-wide store of copied pieces of NURBS objects between the clipboard
// actions of the NURBS tools. Copy and cut fill it from the selected elements, edges or points
// of the selected objects (one item per object: the copied part as a model in the object's own
// frame, with that frame); paste adds every item to one object, carried from the frame it was
// copied in into the target's frame, so that it lands where it was copied; delete and cut
// remove the selected parts from their objects.
//
// DeleteNurbs: the edit operation that removes a selection from a model. Its output follows the
// edit-operation rule (only the replacement pieces, the replaced elements listed); a caller that
// rewrites a whole object asks AddUntouchedPlatfNurbs for the complete remaining model.
//
// An empty selection removes nothing: deleting without a selection must never wipe an object.
//
// Host user-interface thread only; g_clipboard is not locked.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/PairObj.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "geom/elem/Nurbs.h"
#include "ntools/edit/EditNurbs.h"

class DArElemICell;
class DArPntICell;
class DArSEtpCell;
class Wrap;
class Wraps;

enum e_ClipboardOp : int {
    e_ClipboardDel = 0,
    e_ClipboardCopy = 1,
    e_ClipboardCut = 2,
    e_ClipboardPaste = 3,
};

enum e_ClipboardSel : int {
    e_ClipboardSelNone = -1, // nothing copied since the last clear
    e_ClipboardSelElem = 0,
    e_ClipboardSelEdg = 1,
    e_ClipboardSelPnt = 2,
};

using ClipboardItem = PairObj<Nurbs<double>, CSys<double>>;

class Clipboard : public HCell {
    CELL_IDENTITY(HCell, "Clipboard")
    static Clipboard* Create() { return new Clipboard(); }

    e_ClipboardSel m_kind = e_ClipboardSelNone;
    Container<ClipboardItem> m_items; // owned, one per copied object

    Clipboard() = default;
    ~Clipboard() override;

    bool IsContent() const { return m_items.Length() > 0; }
    // Kind -1, no items.
    void Clear();

    // Delete (0), copy (1) or cut (2) of the kind on every wrap of the list. changed is only
    // ever set.
    void WriteCopyCutDel(bool& changed, Wraps& wraps, e_ClipboardSel sel, e_ClipboardOp op);
    void WriteCopyCutDelElem(bool& changed, Wraps& wraps, e_ClipboardOp op);
    void WriteCopyCutDelEdg(bool& changed, Wraps& wraps, e_ClipboardOp op);
    void WriteCopyCutDelPnt(bool& changed, Wraps& wraps, e_ClipboardOp op);
    // Adds the content to the wrap's object; the stored kind decides, sel is not used.
    void WritePaste(bool& changed, Wrap& wrap, e_ClipboardSel sel);
    // model: base with every item added (carried into target); selection: the pasted part.
    // The caller owns both.
    bool CalcPasteNurbsSel(SObject<Nurbs<double>>& model, SObject<Cell>& selection,
                           Nurbs<double> const& base, CSys<double> const& target) const;

private:
    template <class SelT, class CopyFn>
    void WriteVariant(bool& changed, Wraps& wraps, e_ClipboardOp op, e_ClipboardSel kind,
                      CopyFn copy);
};

// The module's clipboard; made when the module loads, freed when it unloads.
extern Clipboard g_clipboard;

class DeleteNurbs : public EditNurbs<double> {
public:
    // Each takes a copy of the selection and computes at once.
    DeleteNurbs(Nurbs<double> const& model, DArElemICell const& sel);
    DeleteNurbs(Nurbs<double> const& model, DArSEtpCell const& sel);
    DeleteNurbs(Nurbs<double> const& model, DArPntICell const& sel);
    ~DeleteNurbs() override;

    void Alloc() override;
    // The output becomes the whole remaining model: the input's untouched elements and its
    // points that no element uses (less the deleted ones) join the pieces, sharing their stored
    // points as in the input.
    void AddUntouchedPlatfNurbs() override;

    SObject<Cell> m_selCell; // the copy of the selection

private:
    // The pieces (and, with whole, the untouched elements and free points) over the input.
    void AllocOut(bool whole);
};

void RegisterClipboardCells();
