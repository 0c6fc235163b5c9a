#pragma once

// Curve drag previews. While the user pulls picked points of curves (or changes their
// weights), the drag tool turns the current picks and the mouse position into a DragCurs: a
// curve set over a target store given by the caller, holding one DragCur per picked curve. A
// DragCur is a copy of its source curve over copies of the stored points it uses, with the
// picks applied. The preview is drawn as reference marks over the untouched sources and
// replaces the source host elements on WriteRemove.
//
// Point status rule: a stored point read from the host moves once and becomes modified; a
// modified point never moves again; a new point moves with every drag.
//
// Copies are told apart by their source curve itself, never by the source element index alone:
// curves made by the program all carry element -1 and must each keep their own copy.
//
// The source curve set and the target store must outlive the preview. Double only.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/elem/GeomPick.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"

class Elements;
template <class T>
class Remap;
template <class T>
class BaseViewport;

// A curve copy of the preview.
class DragCur : public Cur {
public:
    Cur const* m_src = nullptr;               // the picked curve of the source set; not owned
    Container<CurPick<double>> m_picks;       // clones of the picks applied, in order
    Container<DynamicArray<int>> m_movedPnts; // per source segment: moved control points

    // A copy of src over the map's target store (header with box, closed flag, segment
    // clones, sketch colour; element -1), its stored points copied through the map.
    DragCur(Remap<double>& map, Cur const& src);
    DragCur(DragCur const&) = delete;
    DragCur& operator=(DragCur const&) = delete;
    ~DragCur() override;

    // Position drag of one pick towards pos (control point, or curve point with dual = both
    // points of a straight segment).
    void DragPos(Points<double>& pts, CurPick<double> const& pick, Vec3<double> const& pos,
                 e_PAxis axis, bool dual);
    // Weight drag of one pick: a control-point pick sets the weight w (refused unless finite
    // and positive); a curve-point pick changes one weight so the curve follows pos.
    void DragWeight(CurPick<double> const& pick, Vec3<double> const& pos, double w, e_PAxis axis);
    // Crosses at the picked places, the source spans the drag changes, dots on moved points.
    using Cur::Draw;
    void Draw(BaseViewport<double>& vpt) const;
    // The weight guide of every curve-point pick whose segment has exactly one moved point.
    void DrawShift(BaseViewport<double>& vpt, Vec3<double> const& pos, e_PAxis axis) const;

    // The moved-point list of segment s; null when it has none.
    DynamicArray<int> const* MovedPnts(int s) const;

private:
    void AddMoved(int s, int cp);
    void AddPick(CurPick<double> const& pick);
};

// The drag preview of picked curves.
class DragCurs : public Curs {
public:
    Vec3<double> m_pos;           // the drag position
    e_PAxis m_axis = e_PAxisPosZ; // view axis of the drag
    bool m_weightMode = false;    // the picks change weights instead of positions

    // Builds the preview: one DragCur per distinct picked curve in order of first pick, every
    // pick applied in order. Picks that are not curve picks or name no curve are skipped.
    DragCurs(Points<double>& target, Curs const& src, Container<GeomPick<double>> const& picks,
             Vec3<double> const& pos, double weight, e_PAxis axis, bool dual, bool weightMode);
    ~DragCurs() override;

    DragCur const* DragCurAt(int k) const;

    void Draw(BaseViewport<double>& vpt) const;
    // Writes all copies with the target store, then removes the host element of every copy's
    // source (each once; element -1 is none).
    void WriteRemove(Elements& elements);
};
