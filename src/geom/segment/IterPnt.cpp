#include "geom/segment/IterPnt.h"

#include "base/Container.h"

#include <cmath>

namespace {

// A candidate's moved sample: its result and, always, its point.
template <class T>
void TakeSample(IterPos<T>& dst, IterPos<T> const& src) {
    dst.Copy(src);
    dst.pos = src.pos;
}

// Whether a candidate can be searched at all: exactly five functors, none missing.
template <class T>
bool IsWellFormed(Container<IterPos<T>> const* c) {
    if (c == nullptr || c->Length() != 5) return false;
    for (int i = 0; i < 5; ++i)
        if ((*c)[i] == nullptr) return false;
    return true;
}

} // namespace

template <class T>
bool IterPnt<T>::Iterate5PntMin(Container<Container<IterPos<T>>>& cands, DynamicArray<T> const& ts,
                                T tol) {
    // Initial sampling, from the last candidate down, so that a candidate moved into a freed
    // slot has already been sampled. The inner samples of a bracket are evaluated only when its
    // ends leave it in range: an excluded bracket costs two evaluations.
    for (int k = cands.Length() - 1; k >= 0; --k) {
        Container<IterPos<T>>* c = cands[k];
        if (!IsWellFormed(c) || k + 1 >= ts.Length()) {
            cands.DeleteFast(k);
            continue;
        }
        Container<IterPos<T>>& f = *c;
        T const a = ts[k];
        T const b = ts[k + 1];
        T const q = (b - a) * T(0.25);
        f[0]->Refresh(a);
        f[4]->Refresh(b);
        if (!f[0]->IsInRange(*f[4])) {
            cands.DeleteFast(k);
            continue;
        }
        T const t1 = a + q;
        T const t2 = t1 + q;
        T const t3 = t2 + q;
        f[1]->Refresh(t1);
        f[2]->Refresh(t2);
        f[3]->Refresh(t3);
    }
    if (cands.Length() == 0) return false;

    for (int sweep = 0; sweep < s_maxSteps; ++sweep) {
        for (int k = cands.Length() - 1; k >= 0; --k) {
            Container<IterPos<T>>& f = *cands[k];
            int r = 0;
            for (int i = 1; i < 5; ++i)
                if (f[r]->value > f[i]->value) r = i;
            // The new bracket is read from the samples' own parameters before any is moved.
            T a;
            T b;
            switch (r) {
            case 0:
                a = f[0]->t;
                b = f[1]->t;
                TakeSample(*f[4], *f[1]);
                break;
            case 1:
                a = f[0]->t;
                b = f[2]->t;
                TakeSample(*f[4], *f[2]);
                TakeSample(*f[2], *f[1]);
                break;
            case 2:
                a = f[1]->t;
                b = f[3]->t;
                TakeSample(*f[0], *f[1]);
                TakeSample(*f[4], *f[3]);
                break;
            case 3:
                a = f[2]->t;
                b = f[4]->t;
                TakeSample(*f[0], *f[2]);
                TakeSample(*f[2], *f[3]);
                break;
            default:
                a = f[3]->t;
                b = f[4]->t;
                TakeSample(*f[0], *f[3]);
                break;
            }
            T const q = (b - a) * T(0.25);
            T const t1 = a + q;
            T const t2 = t1 + q;
            T const t3 = t2 + q;
            f[1]->Refresh(t1);
            if (r == 0 || r == 4) f[2]->Refresh(t2);
            f[3]->Refresh(t3);
            // A collapsed bracket ends the pass: it cannot shrink further, and it is not
            // tested again.
            if (t1 == t3) break;
            if (!f[0]->IsInRange(*f[4])) {
                cands.DeleteFast(k);
                if (cands.Length() == 0) return false;
            }
        }
        if (cands.Length() == 1) {
            Container<IterPos<T>> const& f = *cands[0];
            if (std::abs(f[3]->value - f[1]->value) <= tol) return true;
        }
    }

    // Out of sweeps with several survivors: keep the better middle sample, first against last.
    while (cands.Length() > 1) {
        if ((*cands[0])[2]->IsThisBetter(*(*cands[cands.Length() - 1])[2]))
            cands.DeleteLast();
        else
            cands.DeleteFast(0);
    }
    return cands.Length() == 1;
}

template class IterPnt<double>;
template class IterPnt<float>;
