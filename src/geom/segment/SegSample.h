#pragma once

// Sampling of segments and chains: the record of one iso division point of a chain, and the
// walk that turns an arc length along a chain into a segment and a parameter on it.
//
// The sampling operations themselves are members of BaseSegment<T> (declared in its
// "Sampling" block, compiled in SegSample.cpp). The chain-length walk CalcLengthSegISegT is a
// template over the chain's element type and is defined here, so that chains of elements
// that merely own a segment (the engraver's loft segments) can use it as well: an element
// type S describes itself to the walk by a specialisation of SegChainItem<S>.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/segment/BaseSegment.h"

// One iso division point of a chain: the segment's index within the chain, the parameter on
// that segment and the position there.
template <class T>
struct SegIsoDivFootPos {
    int m_seg = -1;
    T m_t = T(0);
    Vec3<T> m_pos;
};

// How a chain walk reads an element of type S: the segment it stands for (or none), its
// length along the chain, and the parameter of its segment at a length s along the chain
// measured from the element's start.
template <class S>
struct SegChainItem;

template <class T>
struct SegChainItem<BaseSegment<T>> {
    static BaseSegment<T> const* Seg(BaseSegment<T> const& e) { return &e; }
    static T Length(BaseSegment<T> const& e) { return e.CalcLength(); }
    static T LengthT(BaseSegment<T> const& e, T s) { return e.CalcLengthT(s); }
};

template <class T>
template <class S>
void BaseSegment<T>::CalcLengthSegISegT(Container<S> const& chain, int& seg, T& t, T length,
                                        DynamicArray<T> const* cum) {
    using Item = SegChainItem<S>;
    int const n = chain.Length();
    if (n <= 0) {
        // Callers name a chain of at least one segment; an empty one names no place.
        seg = -1;
        t = T(0);
        return;
    }
    // A null slot or an element without a segment counts as a piece of length 0 at 0.
    auto const len = [&chain](int k) {
        S const* e = chain[k];
        return e != nullptr ? Item::Length(*e) : T(0);
    };
    auto const at = [&chain](int k, T s) {
        S const* e = chain[k];
        return e != nullptr ? Item::LengthT(*e, s) : T(0);
    };
    auto const end = [&chain](int k, bool last) {
        S const* e = chain[k];
        BaseSegment<T> const* s = e != nullptr ? Item::Seg(*e) : nullptr;
        if (s == nullptr) return T(0);
        return last ? s->EndT() : s->StartT();
    };
    // A table of cumulative lengths is used only when it has one entry per joint, the chain's
    // start and end included; any other table could not name the chain's pieces.
    if (cum != nullptr && cum->Length() == n + 1) {
        DynamicArray<T> const& c = *cum;
        if (length < T(0)) {
            seg = 0;
            t = end(0, false);
            return;
        }
        if (length > c[n]) {
            seg = n - 1;
            t = end(n - 1, true);
            return;
        }
        // The last table entry at or below the length among the segments' starts: a length on
        // a joint belongs to the segment that starts there, the chain's total to the last one.
        int lo = 0;
        int hi = n - 1;
        while (lo < hi) {
            int const mid = (lo + hi + 1) / 2;
            if (c[mid] <= length)
                lo = mid;
            else
                hi = mid - 1;
        }
        seg = lo;
        t = at(lo, length - c[lo]);
        return;
    }
    T rem = length;
    for (int k = 0; k < n; ++k) {
        T const l = len(k);
        if (!(rem > l)) {
            seg = k;
            t = at(k, rem);
            return;
        }
        rem -= l;
    }
    seg = n - 1;
    t = end(n - 1, true);
}
