#pragma once

// EditNurbs<T>: the root of every edit operation on a NURBS model (join, explode, divide,
// refine, offset, round, ...). The operation is its own output model: the Nurbs<T> it derives
// from holds the result, so whatever draws, copies, exports or writes a model does so with an
// operation's result. Next to the output it keeps a counted link to the model it reads (which
// reads null once that model is gone; the operation never changes it), an optional cell
// describing a selection on the output, and the list of input elements the output replaces.
//
// Committing an operation to the host removes each listed input element (-1 entries name
// none, the list keeps the recording order and may repeat an index) and then writes the output;
// input elements not listed stay in the host untouched, so the output holds only new and
// replacement elements.
//
// An operation streams exactly as a Nurbs<T> (its output model): the link, the output
// selection and the removal list are working state and never stored.
//
// Instanced for double and float (compiled once in EditNurbs.cpp).

#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Remap.h"

template <class T>
struct EditNurbsName;
template <>
struct EditNurbsName<double> {
    static constexpr char const* c_name = "EDITNURBD";
};
template <>
struct EditNurbsName<float> {
    static constexpr char const* c_name = "EDITNURBF";
};

template <class T>
class EditNurbs : public Nurbs<T> {
    CELL_IDENTITY(Nurbs<T>, EditNurbsName<T>::c_name)

    SSlave<Nurbs<T> const> m_in;    // the input model; null once it is gone
    SObject<Cell> m_sel_out;        // selection on the output, when the operation publishes one
    DynamicArray<int> m_edit_elems; // input elements the output replaces; -1: none

    // No input, an empty output, nothing replaced.
    EditNurbs() = default;
    // The given model as the input, an empty output, nothing replaced.
    explicit EditNurbs(Nurbs<T> const& in) : m_in(in) {}
    // The same; a null model leaves the operation without input.
    explicit EditNurbs(Nurbs<T> const* in) : m_in(in) {}
    EditNurbs(EditNurbs const&) = delete;
    EditNurbs& operator=(EditNurbs const&) = delete;
    ~EditNurbs() override;

    // The registry's factory: an operation with no input.
    static Cell* Create() { return new EditNurbs(); }

    // The output model's record; a record of a newer data version than this build writes is
    // refused.
    bool Import(MemBlockR& reader, double version) override;

    // A model of this real type (an operation too: it is a model) becomes the input when there
    // is no live input yet and it lies within the module's range (IsWithinRange); every other
    // cell is ignored. Nothing is computed here. The result is always empty.
    SSlave<Cell> Processing(Cell const& message) override;
    // Whether every stored point of the model is a number within c_typedLengthMax of the origin
    // in each axis: beyond it no tolerance of an operation means anything (a stored record with
    // one point at 1e73 halves its curves without end), so such a model is operated on by
    // none.
    static bool IsWithinRange(Nurbs<T> const& model);

    // The input model, or null when there is none (any more).
    Nurbs<T> const* InNurbs() const { return m_in.GetObj(); }

    // ---- Operations of edit operations, in slot order ------------------------------------------

    // Adds the input elements the operation left alone (those not on the removal list) to the
    // output, for callers that replace a whole model with it; call it once.
    virtual void AddUntouchedPlatfNurbs();
    // Whether committing removes the replaced input elements from the host first.
    virtual bool IsRemoveEditElemI() const { return true; }
    // The output model: the operation itself.
    virtual Nurbs<T> const* OutNurbs() const { return this; }
    virtual Nurbs<T>* OutNurbsM() { return this; }
    // The selection on the output, or null.
    virtual Cell const* OutSelP() const { return m_sel_out.m_obj; }

    // ---- Helpers of the operations -------------------------------------------------------------

    // Moves elem (owned from now on; null moves nothing) into the output and records input
    // element src as replaced. step is the growth of both lists when full; when not positive,
    // the input's element count.
    void MoveElemDelete(Element<T>* elem, int src, int step);
    // Appends elem (owned from now on; null appends nothing) to the output.
    void AddOutElem(Element<T>* elem, int step);
    // Takes input element src off the removal list (its entries become -1): an element the
    // operation could not replace stays in the host as it was, rather than going without a
    // replacement.
    void KeepEditElem(int src);
    // Gives the output elements stored points of the output: every input point they use is
    // copied once (host points keep their host identity, marked unchanged; others become new
    // points) with its UV entries, and the references re-pointed to the copies. With flag bit 0
    // the UV-map names are compacted after (RemapUvMap). Called once, after the last output
    // element was added.
    void RemapPntUv(f_RemapFlag flags);
    // The same against another source model than the input: an operation whose output was
    // built on the points of an intermediate model (a stage of its own) resolves them there.
    void RemapPntUv(f_RemapFlag flags, Nurbs<T> const* src);
    // When the output has no UV-map names yet and the input has some, the output takes only the
    // input maps its UV entries use, numbered in order of first use, and the entries are
    // renumbered to match. An entry naming no input map is left without UV map (-1).
    void RemapUvMap();
    void RemapUvMap(Nurbs<T> const* src);
    // The output takes the input's UV-map names in full and in order (replacing any it had),
    // so that every UV entry keeps its map index; the compaction of RemapUvMap is then skipped.
    void CopyUvNames(Nurbs<T> const& in);
    // Every reference of the output that names a stored point of the output takes that point's
    // position as its cached one (the boxes of changed elements are refreshed): where several
    // references became one new point, they now agree with it.
    void RefreshCpFromPnts();
};

// The transform operations exist only as registered keys: creating one by key gives a plain
// model (the registry stores the plain model's factory). Move, rotate, scale and drag derive
// from modify.
template <class T>
struct TransformNurbsKeys;
template <>
struct TransformNurbsKeys<double> {
    static constexpr unsigned long long c_modify = 0x15d38682a19444bcull;
    static constexpr unsigned long long c_move = 0xe91d7780663b9e15ull;
    static constexpr unsigned long long c_rot = 0xf7e884f703c59dd6ull;
    static constexpr unsigned long long c_scale = 0x9e74ca0f9a4c3154ull;
    static constexpr unsigned long long c_drag = 0xa79645bf0f262f34ull;
};
template <>
struct TransformNurbsKeys<float> {
    static constexpr unsigned long long c_modify = 0x90324555f240299aull;
    static constexpr unsigned long long c_move = 0x6cfcb45735eff333ull;
    static constexpr unsigned long long c_rot = 0x720947205011f0f0ull;
    static constexpr unsigned long long c_scale = 0x1b9509d8c9985c72ull;
    static constexpr unsigned long long c_drag = 0x227786685cf24212ull;
};

template <class T>
class ModifyNurbs : public Nurbs<T> {
public:
    static constexpr unsigned long long c_skey = TransformNurbsKeys<T>::c_modify;
    static unsigned long long BaseCellSKeyStat() { return Nurbs<T>::c_skey; }
};

// One transform key below modify.
template <class T, unsigned long long Key>
class TransformNurbs : public ModifyNurbs<T> {
public:
    static constexpr unsigned long long c_skey = Key;
    static unsigned long long BaseCellSKeyStat() { return ModifyNurbs<T>::c_skey; }
};

template <class T>
class MoveNurbs : public TransformNurbs<T, TransformNurbsKeys<T>::c_move> {};
template <class T>
class RotNurbs : public TransformNurbs<T, TransformNurbsKeys<T>::c_rot> {};
template <class T>
class ScaleNurbs : public TransformNurbs<T, TransformNurbsKeys<T>::c_scale> {};
template <class T>
class DragNurbs : public TransformNurbs<T, TransformNurbsKeys<T>::c_drag> {};

// Registers both operation roots, the regression record, the transform keys, the edge
// parameter and corner selections and the operations (in EditNurbsCells.cpp).
void RegisterEditNurbsCells();

extern template class EditNurbs<double>;
extern template class EditNurbs<float>;
