// EdgRail<T>: the legs of the cross-section at an end of a round edge.

#include "geom/offset/EdgRail.h"

#include "geom/segment/BaseSegment.h"

template <class T>
void EdgRail<T>::CalcCorn(Vec3<T>& p0, Vec3<T>& corner, Vec3<T>& p1, EdgRail const& rail0,
                          EdgRail const& rail1, BaseSegment<T> const& edge, e_FwdRev const& dir) {
    // d picks the entry of the two-entry fields for this end of the edge.
    int const d = dir == e_Fwd ? 0 : 1;
    p0 = rail0.CornMode[d] == 1 ? rail0.RailFoot[d] : rail0.EndP[d];
    p1 = rail1.CornMode[d] == 1 ? rail1.RailFoot[d] : rail1.EndP[d];
    // An undecided mode (-1) passes this test too, and then counts as not shortened.
    if (rail0.CornMode[d] != 0 && rail1.CornMode[d] != 0) {
        // Only rail0's class is read, as it already compares both feet. For class 0 the corner is
        // rail0's foot, or rail1's if rail0's mode is 1; classes 1 and -1 mirror this.
        int const g = rail0.EndClass[d];
        if (g == 3)
            corner = (rail0.EdgFoot[d] + rail1.EdgFoot[d]) * T(0.5);
        else if (g == 0)
            corner = rail0.CornMode[d] == 1 ? rail1.EdgFoot[d] : rail0.EdgFoot[d];
        else
            corner = rail1.CornMode[d] == 1 ? rail0.EdgFoot[d] : rail1.EdgFoot[d];
        return;
    }
    int const n = edge.Count();
    if (n <= 0) {
        corner = Unset();
        return;
    }
    edge.CalcCp(corner, d == 0 ? 0 : n - 1);
}

template struct EdgRail<double>;
template struct EdgRail<float>;
