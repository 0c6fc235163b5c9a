// The cut list rules shared by every cut edge: snapping a cut to the edge's ends (shared with
// the neighbour's end record), merging duplicates, and insertion in parameter order.

#include "geom/curve/CutEdg.h"

#include <cmath>

namespace {

// Growth steps of the record list: an end record grows it by 16 slots, an inner one by 4.
constexpr int c_endStep = 16;
constexpr int c_innerStep = 4;

} // namespace

template <class T>
bool CutEdg<T>::IsNear(Vec3<T> const& a, Vec3<T> const& b, T d) {
    return std::fabs(a.x - b.x) < d && std::fabs(a.y - b.y) < d && std::fabs(a.z - b.z) < d;
}

template <class T>
typename CutEdg<T>::Cut* CutEdg<T>::InsertCut(Cut const& cut, int i, int step) {
    Cut* const rec = new Cut(cut);
    cuts.m_items = InsertItemToCont(cuts.m_items, cuts.m_count, cuts.m_capacity, rec, i, step);
    return rec;
}

template <class T>
int CutEdg<T>::CheckDuplicated(int& insertAt, Vec3<T> const& p, T t, T thresh) const {
    insertAt = 0;
    bool const merge = thresh > T(0);
    for (int i = 0; i < cuts.Length(); ++i) {
        Cut const* const c = cuts[i];
        if (c == nullptr) continue;
        if (merge && IsNear(c->pos, p, thresh)) return i;
        if (c->t < t) insertAt = i + 1;
    }
    return -1;
}

template <class T>
typename CutEdg<T>::Cut* CutEdg<T>::AddFootCutThresh(Cut const& cut, T thresh) {
    if (thresh > T(0) && !IsClosed()) {
        Vec3<T> const s = StartPos();
        if (IsNear(cut.pos, s, thresh)) {
            T const st = StartT();
            int const n = cuts.Length();
            if (n > 0 && cuts[0] != nullptr && cuts[0]->t == st) return cuts[0];
            CutEdg* const prevEdg = PrevMP();
            if (prevEdg != nullptr && prevEdg->cuts.Length() > 0) {
                Cut* const last = prevEdg->cuts[prevEdg->cuts.Length() - 1];
                if (last != nullptr && last->t == prevEdg->EndT()) return last;
            }
            Cut rec;
            rec.t = st;
            rec.pos = s;
            return InsertCut(rec, 0, c_endStep);
        }
        Vec3<T> const e = EndPos();
        if (IsNear(cut.pos, e, thresh)) {
            T const et = EndT();
            int const n = cuts.Length();
            if (n > 0 && cuts[n - 1] != nullptr && cuts[n - 1]->t == et) return cuts[n - 1];
            CutEdg* const nextEdg = NextMP();
            if (nextEdg != nullptr && nextEdg->cuts.Length() > 0) {
                Cut* const first = nextEdg->cuts[0];
                if (first != nullptr && first->t == nextEdg->StartT()) return first;
            }
            Cut rec;
            rec.t = et;
            rec.pos = e;
            return InsertCut(rec, n, c_endStep);
        }
    }
    int insertAt = 0;
    int const dup = CheckDuplicated(insertAt, cut.pos, cut.t, thresh);
    if (dup >= 0) {
        Cut* const rec = cuts[dup];
        ++rec->hits;
        return rec;
    }
    return InsertCut(cut, insertAt, c_innerStep);
}

template class CutEdg<double>;
template class CutEdg<float>;
