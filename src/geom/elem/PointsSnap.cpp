// Snapping on the bare points of a store: the points a click, a rectangle or a lasso selects,
// whatever elements use them.

#include "geom/elem/PointsSnap.h"
#include "base/Container.h"
#include "base/PlanarPolygon.h"
#include "geom/elem/Event.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/Points.h"

template <class T>
void CalcSnapPntNoElem(Points<T> const& store, Container<EventPick<T>>& out,
                       Event<T> const& event) {
    int const n = store.Length();
    if (n <= 0) return;
    int const mode = event.MouseSelectMode();
    BBox2D<T> const& box = event.EventBoxVpt();
    DynamicArray<Vec2<T>> const& lasso = event.EventLassoVpt();
    // A gesture without its shape selects nothing: an unset rectangle or a lasso of fewer than
    // three corners encloses no area.
    if (mode == 1 && !box.valid) return;
    if (mode == 2 && lasso.Length() < 3) return;
    BaseViewport<T> const* view = event.VptC();
    T const radius = view != nullptr ? view->SnapSize() : event.PixSize() * T(8);
    T const r2 = radius * radius;
    Vec2<T> const& at = event.EventVpt();
    Vec3<T> const none(T(0), T(0), T(0));
    for (int j = 0; j < n; ++j) {
        Vec3<T> const& p = store.m_pnts[j].m_pos;
        Vec2<T> v;
        event.CalcPntVpt(v, p);
        bool hit = false;
        if (mode == 1)
            hit = box.min.x <= v.x && v.x <= box.max.x && box.min.y <= v.y && v.y <= box.max.y;
        else if (mode == 2)
            hit = IsPntInPolygonFnc(v, lasso, T(0)) == e_InOutEdgeIn;
        else
            hit = v.DistSq(at) <= r2;
        if (!hit) continue;
        EventPick<T>* c = event.CalcGeomEventPick(new PntPick<T>(j), f_SnapStoredPoint, p, v, none);
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, c, 16);
    }
}

template void CalcSnapPntNoElem(Points<double> const&, Container<EventPick<double>>&,
                                Event<double> const&);
template void CalcSnapPntNoElem(Points<float> const&, Container<EventPick<float>>&,
                                Event<float> const&);
