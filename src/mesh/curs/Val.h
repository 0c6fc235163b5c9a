#pragma once

// Val<T>: a single value with the serialisable-value interface (copy, read, write, set), and
// the comparison of two values on a circle (angles in [0, period)).
//
// Header-only; used with double.

#include "base/MemBlock.h"

template <class T>
class Val {
public:
    T val = T(0);

    Val() = default;
    explicit Val(T v) : val(v) {}
    Val(Val const&) = default;
    Val& operator=(Val const&) = default;
    virtual ~Val() = default;

    virtual void Copy(Val const& src) { val = src.val; }
    // Reads one value; the version is not used.
    virtual bool Import(MemBlockR& reader, double /*version*/) { return reader.ReadNext(val); }
    // Writes the raw bytes of the value.
    virtual bool Export(MemBlockW& writer) const { return writer.WriteNextRaw(&val, sizeof(val)); }
    virtual void SetVal(T const& v) { val = v; }

    // Equality within thresh on a circle of period loop, one wrap only: with d this value and
    // c the other's, d - thresh <= c <= d + thresh, else (c < d) the same for c + loop, else
    // (c > d) c - thresh <= d + loop <= c + thresh.
    bool IsEqualThreshLoop(Val const& other, T loop, T thresh) const {
        T const d = val;
        T const c = other.val;
        if (d - thresh <= c && c <= d + thresh) return true;
        if (c < d) return d - thresh <= c + loop && c + loop <= d + thresh;
        if (c > d) return c - thresh <= d + loop && d + loop <= c + thresh;
        return false;
    }
};
