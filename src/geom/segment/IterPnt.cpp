/*
 * Adapts a Container of candidates to the store interface of Iterate5PntMinOf and compiles IterPnt
 * for double and float; the adapter only refers to the caller's container, so candidates dropped
 * during the search disappear from that container too.
 */
#include "geom/segment/IterPnt.h"

#include "base/Container.h"

#include <cmath>

namespace {

// The candidates of the Container form, in the store shape of Iterate5PntMinOf.
template <class T>
struct IterPntContainerCands {
    Container<Container<IterPos<T>>>& c;

    int Length() const { return c.Length(); }
    // Exactly five functors, none missing.
    bool WellFormed(int k) const {
        Container<IterPos<T>> const* f = c[k];
        if (f == nullptr || f->Length() != 5) return false;
        for (int i = 0; i < 5; ++i)
            if ((*f)[i] == nullptr) return false;
        return true;
    }
    // Dereferences without a check, so k must have passed WellFormed; the search drops failing
    // candidates before it reads a functor.
    IterPos<T>& At(int k, int i) { return *(*c[k])[i]; }
    void DeleteFast(int k) { c.DeleteFast(k); }
    void DeleteLast() { c.DeleteLast(); }
};

} // namespace

template <class T>
bool IterPnt<T>::Iterate5PntMin(Container<Container<IterPos<T>>>& cands, DynamicArray<T> const& ts,
                                T tol) {
    IterPntContainerCands<T> store{cands};
    return Iterate5PntMinOf(store, ts, tol);
}

template class IterPnt<double>;
template class IterPnt<float>;
